// The end window, inventory selection, skill list and tutorial commands of "funcLuaCommand": the
// end window opened once, an item selection armed on the main menu and the menu shown on its
// selection page, the calling screen's skill list filled from an equipment piece's passive skill,
// and tutorial pages and realtime hints queued, started, watched and ended on the field world's
// tutorial queue. Without a field there is no tutorial queue and the tutorial commands answer
// false.
#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/menu/text/grammar_text.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/text/menu_text_component.h"
#include "engine/file/res_text.h"
#include "game/command/general/lua_command_general_handlers.h"
#include "game/command/menu/menu_command_lookup.h"
#include "game/data/battle/battle_passive_skill.h"
#include "game/data/loaded_table.h"
#include "game/data/text_queries.h"
#include "game/field/hud/world_hud.h"
#include "game/menu/main/main_menu.h"
#include "game/menu/menu_access.h"
#include "game/save/access/item_queries.h"
#include "game/save/items/item_status.h"
#include "game/world/game_world.h"
#include "game/world/tutorial_queue.h"

namespace vesk::cmd_general {
namespace tutorial_cmd_detail {

// The selection kind that sends a piece over its category's capacity away.

bool ShowItemSelectScreen() { return CreateMenu(kMainMenuName, kItemSelectGroup); }

// The skill list of an equipment screen: a title layer and five line layers.
constexpr uint32_t kSkillTitleLayer = varo::ConstCrc32("grp_skill_name");
constexpr uint32_t kSkillTitleText = varo::ConstCrc32("_text_name00");
constexpr uint32_t kSkillLineLayer = varo::ConstCrc32("grp_skill_list_item");
constexpr uint32_t kSkillLineText = varo::ConstCrc32("text_grp_psv_skill");
constexpr uint32_t kSkillLineIcon = varo::ConstCrc32("_210_skill_ic01");
constexpr uint32_t kSkillLineCount = 5;
constexpr uint32_t kSkillTextCapacity = 256;

void SetSkillListText(varo::CMenuLayerObject& layer, uint32_t part, const char* text) {
    if (varo::CMenuText* shown = varo::FindMenuLayerTextPart(layer, part)) shown->SetString(text);
}

// A battle skill word as a singular noun; "" without the word.
void FormatSkillWord(char (&out)[kSkillTextCapacity], uint32_t textId) {
    out[0] = '\0';
    const WordEntry word = textId != 0 ? GetBattleSkillWord(textId) : nullptr;
    if (word != nullptr && !varo::FormatNameByGrammar(out, kSkillTextCapacity, word, nullptr)) out[0] = '\0';
}

}  // namespace tutorial_cmd_detail

using namespace tutorial_cmd_detail;

bool CMND_END_WINDOW_OPEN(varo::LuaCommandContext* context, uint32_t argumentCount) {
    // An end window already open keeps its mode.
    OpenEndWindow(argumentCount >= 1 && context->GetBool(0) ? 1 : 0);
    return true;
}

// ---- Inventory selection ---------------------------------------------------------------------------

bool CMND_INVENTORY_SELECT_OPEN(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const uint32_t item = context->HasMore() ? context->GetNumber() : 0;
    const uint8_t kind = static_cast<uint8_t>(context->HasMore() ? context->GetInt() : 0);
    const int32_t minLevel = context->HasMore() ? context->GetInt() : -1;
    const int32_t maxLevel = context->HasMore() ? context->GetInt() : -1;
    const int32_t required = context->HasMore() ? context->GetInt() : 0;
    const bool skipSpecial = context->HasMore() && context->GetBool();
    const uint32_t requestId = context->HasMore() ? context->GetNumber() : 0;
    const bool strict = context->HasMore() && context->GetBool();
    (void)argumentCount;
    if (FindMainMenu() == nullptr) return context->PushBool(false);
    return context->PushBool(OpenItemSelectMenuWithGroup(kItemSelectGroup, item, nullptr, nullptr, kind, minLevel,
                                                         maxLevel, required, skipSpecial ? 1 : 0, requestId, 0,
                                                         strict ? 1 : 0));
}

bool CMND_GET_INVENTORY_SELECT_DONE(varo::LuaCommandContext* context, uint32_t) {
    const CMainMenu* menu = FindMainMenu();
    if (menu == nullptr) return false;
    return context->PushBool(menu->IsItemSelectActive()) && context->PushUnsigned(menu->GetItemSelectResultHandle()) &&
           context->PushUnsigned(menu->GetItemSelectResultId());
}

bool CMND_EXE_THROW_MENU_TO_OVER_ITEM(varo::LuaCommandContext* context, uint32_t) {
    if (FindMainMenu() == nullptr || !OpenNewEquipmentSelect(0)) return context->PushBool(false);
    ShowItemSelectScreen();
    return context->PushBool(true);
}

// ---- Skill list --------------------------------------------------------------------------------------

// (equipment handle): the calling screen's skill title names the piece's passive skill (its curse
// while it carries one) and its lines show the skill's described effects in order, the lines
// past them hidden and empty. False without the screen, the piece, a layer, the lines' naming
// table or the skill (the title is written first).
bool CMND_UPDATE_PASSIVESKILL_INFO(varo::LuaCommandContext* context, uint32_t argumentCount) {
    varo::CMenuObject* owner = GetCallingMenu(context);
    const VS_INVINFO_EQUIPMENT_P* entry =
        argumentCount >= 1 ? GetEquipmentRecordOfHandle(ItemHandle{context->GetNumber(0)}) : nullptr;
    if (owner == nullptr || entry == nullptr) return false;
    const ITEM_STATUS& status = entry->status;
    const uint32_t passive = status.bCurce || status.bDLCCurce ? GetItemPassiveCurse(status) : status.skillId[0];
    const auto* passives = LoadedGameTable<GDSBattlePassiveSkill>(GameDataSlot::BattlePassiveSkill);
    const PassiveSkillRecord* skill =
        passives != nullptr && passive != 0 ? passives->FindBattlePassiveSkillRecord(passive) : nullptr;
    char text[kSkillTextCapacity] = {};
    if (skill != nullptr && LoadedGameTable<varo::CResText>(GameDataSlot::BattleSkillText) != nullptr) {
        FormatSkillWord(text, passive_fields::NameTextId(*skill));
    }
    varo::CMenuLayerObject* title = owner->FindLayerObject(kSkillTitleLayer, 0);
    if (title == nullptr) return false;
    SetSkillListText(*title, kSkillTitleText, text);

    const varo::CMenuLayerObject* first = owner->FindLayerObject(kSkillLineLayer, 0);
    const varo::CMenuNamingSetting* naming = first != nullptr ? varo::FindLayerNamingSetting(*first) : nullptr;
    if (naming == nullptr || skill == nullptr) return false;
    // Every line is named through the first line's table.
    const uint32_t named = naming->GetName(kSkillLineText, 0);
    const uint32_t part = named != 0 ? named : kSkillLineText;
    constexpr uint32_t kHidden = varo::CMenuLayerObject::kBitListHidden;
    for (uint32_t i = 0; i < kSkillLineCount; ++i) {
        varo::CMenuLayerObject* line = owner->FindLayerObject(kSkillLineLayer, i);
        if (line == nullptr) return false;
        line->SetNodeVisible(kSkillLineIcon, false);
        line->SetHidden(false, kHidden);
        SetSkillListText(*line, part, "");
    }
    uint32_t next = 0;
    for (uint32_t i = 0; i < skill->dataCount; ++i) {
        const uint32_t textId = passive_fields::LineTextId(*skill, i);
        if (textId == 0) continue;
        varo::CMenuLayerObject* line = owner->FindLayerObject(kSkillLineLayer, next++);
        if (line == nullptr) return false;
        line->SetHidden(true, kHidden);
        FormatSkillWord(text, textId);
        SetSkillListText(*line, part, text);
    }
    return true;
}

// ---- Tutorials ------------------------------------------------------------------------------------

bool CMND_START_TUTORIAL_WINDOW(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr || argumentCount < 1) return false;
    return context->PushUnsigned(QueueTutorialPage(*world, context->GetNumber(0)));
}

bool CMND_START_TUTORIAL_REALTIME(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr || argumentCount < 1) return false;
    return context->PushUnsigned(QueueRealtimeHint(*world, context->GetNumber(0), 0));
}

bool CMND_RUN_TUTORIAL(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return false;
    TutorialQueue& queue = world->GetTutorialQueue();
    // With its flag argument only a window tutorial whose request is still live starts, through
    // the menu scene when the flag is set.
    if (argumentCount == 1) {
        queue.StartHeadIfWindow(context->GetBool(0));
    } else {
        queue.StartHead();
    }
    return true;
}

bool CMND_IS_RUN_TUTORIAL(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return false;
    const uint32_t id = argumentCount >= 1 ? context->GetNumber(0) : 0;
    const TutorialQueue& queue = world->GetTutorialQueue();
    const uint32_t shown = queue.GetCurrent().tutorialId;
    return context->PushBool(shown != 0 && (id == 0 || shown == id) && queue.IsRunning({}));
}

bool CMND_END_TUTORIAL(varo::LuaCommandContext*, uint32_t) {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return false;
    CloseShownRealtimeHint(*world);  // the current request forgotten, the hint screen closed
    return true;
}

}  // namespace vesk::cmd_general
