// The quest screens' "funcLuaMenuCommand" commands: the quest the notice screen presents and the
// kind of that quest, the list presets of the zaduzorav board, and the detail and scout panels of
// a quest chosen by id or by its place in the quest table.
#include <cstdint>

#include "engine/menu/menu_object.h"
#include "game/command/menu/lua_command_menu_handlers.h"
#include "game/data/items/quest_config.h"
#include "game/data/record_lookups.h"
#include "game/data/game_data_slots.h"
#include "game/data/loaded_table.h"
#include "game/menu/game_screens.h"
#include "game/menu/town/quest_detail_panel.h"
#include "game/save/quest_status.h"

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

// The quest of the id argument `idArg` when it is given and not 0, else the record at the index
// argument (a signed 16-bit place in the quest table); null without the table or the quest.
const QuestDataRecord* SelectQuestOfCommand(varo::LuaCommandContext* context, uint32_t argumentCount, int32_t idArg) {
    const auto* config = LoadedGameTable<GDSQuestConfig>(GameDataSlot::QuestConfig);
    if (config == nullptr) return nullptr;
    const uint32_t id = static_cast<int32_t>(argumentCount) > idArg ? context->GetNumber(idArg) : 0u;
    if (id != 0) return config->FindQuestRecord(id);
    const auto index = static_cast<int16_t>(context->GetInt(2));
    if (index < 0 || static_cast<uint32_t>(index) >= config->m_quests.GetCount()) return nullptr;
    return config->m_quests.At(index);
}

}  // namespace

// (menu, layer, quest index, source, quest id): the detail panel of the quest; source 3 takes the
// order just offered (and forgets it). False when no quest was found.
bool CMND_SET_QUEST_DETAIL_INFO(varo::LuaCommandContext* context, uint32_t argumentCount) {
    constexpr uint32_t kSourcePendingOrder = 3;
    if (argumentCount < 4) return false;
    QUEST_INFO info;
    if (context->GetNumber(3) == kSourcePendingOrder) {
        CGDDQuestStatus* status = GetQuestStatus();
        const QUEST_PENDING_ORDER pending = status != nullptr ? status->m_pendingQuest : QUEST_PENDING_ORDER{};
        if (status != nullptr) status->m_pendingQuest = {};
        BuildQuestInfo(pending.questId, info, &pending.order);
    } else {
        const QuestDataRecord* quest = SelectQuestOfCommand(context, argumentCount, 4);
        if (quest == nullptr) return false;
        BuildQuestInfo(quest->questId, info, nullptr);
    }
    SetupQuestDetailPanel(context->GetNumber(0), context->GetNumber(1), info, 0);
    return true;
}

// (menu, layer, quest index, quest id): the scout panel of the quest; the scout's CharaParam id
// (0 when none), false when no quest was found. No table gives the scouts' ranks: rank 0.
bool CMND_SET_QUEST_SCOUT_INFO(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) return false;
    const QuestDataRecord* quest = SelectQuestOfCommand(context, argumentCount, 3);
    if (quest == nullptr) return false;
    QUEST_INFO info;
    BuildQuestInfo(quest->questId, info, nullptr);
    SetupQuestScoutPanel(context->GetNumber(0), context->GetNumber(1), info, 0);
    return context->PushUnsigned(info.scoutCharaId);
}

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
