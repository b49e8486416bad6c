// The quest screens' commands: the slot the order board last decided on, its phase, whether a
// scout has an army unit, an order's purpose text, the notice's quest taken as the guided one and
// the board's empty-list check (the board's list presets and the notice's quest are read in
// lua_command_menu_quest_screens.cpp). Screens are named by their menu-name hash and checked by
// class before use; a screen of another class counts as absent.
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/menu/menu_object.h"
#include "game/command/menu/lua_command_menu_handlers.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/items/quest_config.h"
#include "game/data/record_lookups.h"
#include "game/command/menu/menu_command_lookup.h"
#include "game/menu/game_screens.h"
#include "game/menu/menu_access.h"
#include "game/menu/town/menu_quest_list.h"
#include "game/menu/windows/rpg_info_window.h"
#include "game/save/quest_status.h"
#include "game/save/access/quest_texts.h"

namespace vesk::cmd_menu {
namespace menu_game_quest_detail {

CMenuQuest* MenuQuestScreen(uint32_t menuHash) { return dynamic_cast<CMenuQuest*>(varo::GetMenuObject(menuHash)); }

}  // namespace menu_game_quest_detail

using namespace menu_game_quest_detail;

// (screen): the decided order slot (-1 arrives as 4294967295) and 3 when it came from the
// accepted orders, else 0.
bool CMND_GET_CURRENT_QUEST_IDX_TYPE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const CMenuQuest* screen = argumentCount >= 1 ? MenuQuestScreen(context->GetNumber(0)) : nullptr;
    if (screen == nullptr || !context->ReserveResults(2)) return false;
    context->PushUnsigned(static_cast<uint32_t>(static_cast<int32_t>(screen->m_decidedSlot)));
    return context->PushUnsigned(screen->m_decidedFromAccepted ? 3u : 0u);
}

bool CMND_SET_CURRENT_QUEST_PHASE(varo::LuaCommandContext*, uint32_t) { return true; }

// (parameter id): whether the character's record names army unit data.
bool CMND_QUEST_SCOUT_CHARA_HAVE_ARMY_UNIT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount > 1) return false;
    const CHARA_PARAM_INFO* param = GetCharaParam(context->GetNumber(0));
    return context->PushBool(param != nullptr && param->armyBattleParams != nullptr);
}

// (order id, frame text id, purpose text id; 0: the order type's own): the order's purpose line,
// placed in the frame text when there is one; the empty text when it cannot be built.
bool CMND_GET_PURPOSE_TEXT_ZADUZORAV_QUEST(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) return false;
    char text[kQuestLineCapacity];
    if (!BuildZaduzoravPurposeText(text, context->GetNumber(0), nullptr, context->GetNumber(2), context->GetNumber(1))) {
        text[0] = '\0';
    }
    return context->PushString(text);
}

// The quest the notice announces becomes the navigated one (also none); a quest of the table has
// its title written as the info window's guide line, the window's guide texts cleared first, and
// the quest button refreshed. True for a quest of the table.
bool CMND_QUEST_ORDER_ASSIGN_GUIDE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount > 0) return false;
    const auto* notice = dynamic_cast<const CMenuQuestNotice*>(FindNamedMenu("quest_notice"));
    CGDDQuestStatus* status = GetQuestStatus();
    if (notice == nullptr || status == nullptr) return false;
    const uint32_t questId = notice->m_questId;
    status->m_Permanent.QuestNaviId = varo::hash32(questId);
    const QuestDataRecord* quest = questId != 0 ? FindQuestRecord(questId) : nullptr;
    if (quest == nullptr) return false;
    // Without the window there is no guide line to write (the navigation is set all the same).
    if (RPG_INFO_WINDOW_DATA* window = GetRpgInfoWindowData()) {
        const char* title = GetQuestTitleText(quest);
        std::memset(window->titleLine, 0, sizeof window->titleLine);
        std::memset(window->progressLine, 0, sizeof window->progressLine);
        std::snprintf(window->titleLine, sizeof window->titleLine, "%s", title != nullptr ? title : "");
        GetRpgInfoQuestButton(false);
    }
    return context->PushBool(true);
}

// Whether the info window holds a quest title caption that waits to update its quest area (the
// telop flag a waiting title banner raises); false without the window.
bool CMND_IS_RESERVE_QUEST_CAPTION_UPDATE(varo::LuaCommandContext* context, uint32_t) {
    if (GetRpgInfoWindowData() == nullptr) return false;
    return context->PushBool(GetRpgInfoTelopFlag() != 0);
}

// (screen, layer): the layer's quest list rebuilt and sorted; an empty list opens the board's
// "nothing to show" message. True when the layer has a quest list.
bool CMND_CHECK_EXEC_ZADUZORAV_LIST_EMPTY_WIN(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    varo::CMenuLayerObject* layer = FindNamedLayer(context->GetNumber(0), context->GetNumber(1), 0);
    auto* list = layer != nullptr ? dynamic_cast<CMenuQuestListView*>(layer->m_listView) : nullptr;
    if (list == nullptr) return false;
    list->RebuildAndCheckEmpty();
    return true;
}

}  // namespace vesk::cmd_menu
