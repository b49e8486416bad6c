// The quest screens' commands: the list layer of the order board screen and the types its lists
// take, the slot it last decided on, the quest a notice tells of, and whether a scout has an army
// unit. Screens are named by their menu-name hash and checked by class before use; a screen of
// another class counts as absent.
#include <cstdint>

#include "engine/menu/menu_object.h"
#include "game/command/lua_command_menu_handlers.h"
#include "game/data/chara_tables.h"
#include "game/data/quest_config.h"
#include "game/data/record_lookups.h"
#include "game/menu/game_screens.h"

namespace vesk::cmd_menu {
namespace menu_game_quest_detail {

CMenuQuest* MenuQuestScreen(uint32_t menuHash) { return dynamic_cast<CMenuQuest*>(varo::GetMenuObject(menuHash)); }

// (screen, layer, offset, value): the list layer and one of its types.
bool SetMenuQuestListSetting(varo::LuaCommandContext* context, uint32_t argumentCount, uint32_t CMenuQuest::*setting) {
    if (argumentCount < 4) return false;
    CMenuQuest* screen = MenuQuestScreen(context->GetNumber(0));
    if (screen == nullptr) return false;
    screen->m_listLayer = context->GetNumber(1);
    screen->m_listLayerOffset = context->GetNumber(2);
    screen->*setting = context->GetNumber(3);
    return true;
}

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

bool CMND_SET_QUEST_LIST_TYPE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return SetMenuQuestListSetting(context, argumentCount, &CMenuQuest::m_listType);
}

bool CMND_SET_QUEST_SLOT_TYPE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return SetMenuQuestListSetting(context, argumentCount, &CMenuQuest::m_slotType);
}

bool CMND_SET_QUEST_ZADUZORAV_MENU_TYPE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return SetMenuQuestListSetting(context, argumentCount, &CMenuQuest::m_boardMenuType);
}

bool CMND_SET_CURRENT_QUEST_PHASE(varo::LuaCommandContext*, uint32_t) { return true; }

// (notice screen): the quest it tells of and the quest's kind.
bool CMND_GET_QUEST_NOTICE_ID_TYPE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const auto* notice = dynamic_cast<const CMenuQuestNotice*>(varo::GetMenuObject(context->GetNumber(0)));
    const QuestDataRecord* quest = notice != nullptr && notice->m_questId != 0 ? FindQuestRecord(notice->m_questId) : nullptr;
    if (quest == nullptr || !context->ReserveResults(2)) return false;
    context->PushUnsigned(quest->questId);
    return context->PushInt(quest->kind);
}

// (parameter id): whether the character's record names army unit data.
bool CMND_QUEST_SCOUT_CHARA_HAVE_ARMY_UNIT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount > 1) return false;
    const CHARA_PARAM_INFO* param = GetCharaParam(context->GetNumber(0));
    return context->PushBool(param != nullptr && param->armyBattleParams != nullptr);
}

}  // namespace vesk::cmd_menu
