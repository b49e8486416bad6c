// The quest screens' "funcLuaMenuCommand" commands: the quest the notice screen presents and the
// kind of that quest, and the list presets of the zaduzorav board.
#include <cstdint>

#include "engine/menu/menu_object.h"
#include "game/command/lua_command_menu_handlers.h"
#include "game/data/quest_config.h"
#include "game/data/record_lookups.h"
#include "game/menu/game_screens.h"

namespace vesk::cmd_menu {

// (menu id): the notice's quest id and its kind (5 story, 1 scout, 0 or 2 other); false without
// the notice screen or a quest record.
bool CMND_GET_QUEST_NOTICE_ID_TYPE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const auto* notice = dynamic_cast<const CMenuQuestNotice*>(varo::GetMenuObject(context->GetNumber(0)));
    const QuestDataRecord* quest = notice != nullptr && notice->m_questId != 0 ? FindQuestRecord(notice->m_questId) : nullptr;
    if (quest == nullptr) return false;
    context->PushUnsigned(notice->m_questId);
    return context->PushInt(quest->kind);
}

namespace {

// (board screen, layer hash, copy, value): the preset stored; false with fewer arguments or
// without the board screen.
template <void (CMenuQuest::*Setter)(uint32_t, uint32_t, uint32_t)>
bool PresetQuestList(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 4) return false;
    auto* board = dynamic_cast<CMenuQuest*>(varo::GetMenuObject(context->GetNumber(0)));
    if (board == nullptr) return false;
    (board->*Setter)(context->GetNumber(1), context->GetNumber(2), context->GetNumber(3));
    return true;
}

}  // namespace

bool CMND_SET_QUEST_LIST_TYPE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return PresetQuestList<&CMenuQuest::SetListType>(context, argumentCount);
}

bool CMND_SET_QUEST_SLOT_TYPE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return PresetQuestList<&CMenuQuest::SetSlotType>(context, argumentCount);
}

bool CMND_SET_QUEST_ZADUZORAV_MENU_TYPE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    return PresetQuestList<&CMenuQuest::SetZaduzoravMenuType>(context, argumentCount);
}

}  // namespace vesk::cmd_menu
