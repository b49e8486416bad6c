// The main menu's dodiv page commands: the dodiv id under a list's cursor, the focus moved between
// the member's dodiv list and the style list (with the list title), the index of a character's
// style and the number of dodiv it has learned, and the panels that describe a member's dodiv.
#include <cstdint>

#include "engine/file/res_text.h"
#include "engine/foundation/hash.h"
#include "engine/menu/text/grammar_text.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_object.h"
#include "game/command/menu/lua_command_menu_handlers.h"
#include "game/command/menu/menu_command_lookup.h"
#include "game/data/chara/chara_skill_learn.h"
#include "game/data/game_data_root.h"
#include "game/data/text_queries.h"
#include "game/menu/lua_menu_object.h"
#include "game/menu/main/main_menu.h"
#include "game/menu/main/menu_dodiv_panels.h"
#include "game/menu/main/menu_dodiv_views.h"
#include "game/menu/menu_text_resolve.h"
#include "game/save/access/chara_skills.h"

namespace vesk::cmd_menu {

using varo::operator""_h;

namespace {

// (layer, offset): the dodiv id at the cursor of the layer's dodiv list, 0 for anything missing.
bool DodivCmdPushCurrentId(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    varo::CMenuLayerObject* layer = FindCallingLayer(context, context->GetNumber(0), context->GetNumber(1));
    const auto* view = layer != nullptr ? dynamic_cast<const CMenuDodivView*>(layer->m_listView) : nullptr;
    return context->PushUnsigned(view != nullptr ? view->GetCurrentDodivId() : 0u);
}

}  // namespace

bool CMND_GET_NOW_DODIV_VIEW_DODIV_ID(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return DodivCmdPushCurrentId(context, argumentCount);
}

bool CMND_GET_NOW_DODIV_VIEW_DODIV02_ID(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return DodivCmdPushCurrentId(context, argumentCount);
}

// (list layer, enable, focus count): the focus moved to or from a dodiv list; enabling first puts
// that list's title into the "dodiv_list" layer, and a screen whose texts lack the title keeps
// everything as it was.
bool CMND_SET_NOW_DODIV_FOCUS(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    const uint32_t listLayer = context->GetNumber(0);
    const bool enable = context->GetBool(1);
    const uint8_t focusCount = argumentCount >= 3 ? static_cast<uint8_t>(context->GetNumber(2)) : 0;
    varo::CMenuObject* menu = GetCallingMenu(context);
    if (menu == nullptr) return true;
    const bool memberList = listLayer == "member_dodiv_list"_h;
    if (enable) {
        const auto* screen = dynamic_cast<const CLuaMenuObject*>(menu);
        const varo::CResText* texts = screen != nullptr ? screen->GetTextResource() : nullptr;
        if (texts != nullptr) {
            const uint32_t title = memberList ? "dodiv_list_title_02"_h : "dodiv_list_title_01"_h;
            const char* const* entry = texts->Find(title, 0);
            if (entry == nullptr) return true;
            if (varo::CMenuLayerObject* layer = menu->FindLayerObject("dodiv_list"_h, 0))
                varo::SetMenuLayerText(*layer, "_text_neme1"_h, *entry != nullptr ? *entry : "");
        }
    }
    SetDodivListFocus(menu->m_menuId, listLayer, enable, focusCount, enable && !memberList);
    return true;
}

// (any value): the "dodiv_skill_list" layer's list rebuilt for the main menu's selected member,
// its cursor and scroll back at the top.
bool CMND_UPDATE_DODIV_SKILL_INFO(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    varo::CMenuLayerObject* layer = FindCallingLayer(context, "dodiv_skill_list"_h, 0);
    auto* view = layer != nullptr ? dynamic_cast<CMenuDodivSkillView*>(layer->m_listView) : nullptr;
    if (view == nullptr) return true;
    const CMainMenu* mainMenu = FindMainMenu();
    view->SetChara(mainMenu != nullptr ? mainMenu->GetSelectedMemberHandle() : 0);
    return true;
}

// (dodiv number): the dodiv description panel of the calling screen for the main menu's selected
// member and that dodiv slot.
bool CMND_UPDATE_DODIV_INFO_DATA(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const uint16_t slot = static_cast<uint16_t>(context->GetNumber(0));
    varo::CMenuObject* menu = GetCallingMenu(context);
    if (menu == nullptr) return true;
    const CMainMenu* mainMenu = FindMainMenu();
    FillDodivInfoData(*menu, slot, mainMenu != nullptr ? mainMenu->GetSelectedMemberHandle() : 0);
    return true;
}

// (character): its style's name on the "member_dodiv_list_item" layer of the calling screen, and
// the overview rows laid out for that style (the classic ones for any other style, the name then
// left as it was).
bool CMND_UPDATE_DODIV_NAME(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const uint32_t handle = context->GetNumber(0);
    varo::CMenuObject* menu = GetCallingMenu(context);
    varo::CMenuLayerObject* layer = FindCallingLayer(context, "member_dodiv_list_item"_h, 0);
    if (menu == nullptr || layer == nullptr || GetGameDataRoot() == nullptr) return true;
    const int32_t style = FindDodivStyleIndex(GetCharaDodivStyle(CharaHandle{handle}));
    uint32_t index = 0;
    if (style >= 0) {
        char name[256] = {};
        varo::FormatNameByGrammar(name, sizeof name, GetBattleSkillWord(GetMasteryStyleHash(static_cast<uint32_t>(style))),
                                  nullptr);
        name[sizeof name - 1] = '\0';
        CopyMenuLayerText(*layer, "_text_gkiname01"_h, name);
        index = static_cast<uint32_t>(style);
    }
    FillDodivNameRows(*menu, layer, index, handle);
    return true;
}

// (character): the index 0-2 of its style; nothing (the script gets true) for any other style or
// without the game data.
bool CMND_GET_DODIV_INDEX(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1 || GetGameDataRoot() == nullptr) return true;
    const int32_t index = FindDodivStyleIndex(GetCharaDodivStyle(CharaHandle{context->GetNumber(0)}));
    return index >= 0 ? context->PushUnsigned(static_cast<uint32_t>(index)) : true;
}

// (character): 0 for a handle that names no character.
bool CMND_GET_DODIV_LEARN_NUM(varo::LuaCommandContext* context, uint32_t) {
    return context->PushUnsigned(CountDodivLearned(context->GetNumber(0)));
}

// (list layer): the layer's dodiv list rebuilt for the main menu's selected member, its cursor and
// scroll back at the top; nothing without the layer or its view.
bool CMND_UPDATE_DODIV_LIST_NAME(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    varo::CMenuLayerObject* layer = FindCallingLayer(context, context->GetNumber(0), 0);
    auto* view = layer != nullptr ? dynamic_cast<CMenuDodivView*>(layer->m_listView) : nullptr;
    if (view == nullptr) return true;
    const CMainMenu* mainMenu = FindMainMenu();
    view->SetChara(mainMenu != nullptr ? mainMenu->GetSelectedMemberHandle() : 0);
    return true;
}

// (character): how many skills of its learning run it has learnt; 0 for a handle that names no
// character or one without a run.
bool CMND_GET_SKILL_LEARN_NUM(varo::LuaCommandContext* context, uint32_t) {
    return context->PushUnsigned(CountLearnableSkills(CharaHandle{context->GetNumber(0)}));
}

}  // namespace vesk::cmd_menu
