// Quest states over "QuestConfig" and the quest status.
#include "game/save/access/quest_queries.h"

#include "game/save/access/quest_texts.h"

#include "game/save/access/item_possession.h"
#include "game/save/access/item_queries.h"
#include "game/data/loaded_table.h"
#include "game/save/game_data_container.h"
#include "engine/foundation/hash.h"
#include "game/save/flags/flag_queries.h"
#include "game/data/events/npc_talk_config.h"
#include "game/data/items/quest_config.h"
#include "game/data/battle/special_monster_config.h"
#include "game/data/events/event_condition.h"
#include "game/save/npc_state_lists.h"
#include "game/save/play_notices.h"

namespace vesk {
namespace quest_queries_detail {

// Reads and changes quest states, which live in the quest status under a quest's kind and number,
// while the fixed quest data comes from the quest table by quest id. The periodic pass walks that
// table, starts quests by their condition and moves story quests on when the requirement checks
// pass. Its changes go through SetQuestRecordState, which stores the state first and then handles
// the new mark, the list change, the navigation and the notice. SetQuestState writes the bare
// state with none of these effects.
CGDDQuestStatus* Status() {
    GameDataTableSet* data = GetGameDataContainer();
    return data != nullptr ? &data->questStatus : nullptr;
}

const GDSQuestConfig* Quests() {
    return LoadedGameTable<GDSQuestConfig>(GameDataSlot::QuestConfig);
}

// The byte flag of `flagId` reaches the threshold (flag id 0: no test).
bool FlagTest(const QuestProgressRecord& r) {
    if (r.secondId == 0) return true;
    const auto flag = static_cast<uint32_t>(r.secondId);
    return GetGlobalByteFlag(&flag) >= r.amount;
}

// Tests one requirement by its kind. The caller also runs FlagTest on the same record, so kinds 3
// and 5 pass here when a second id is given and leave the decision to that flag. A kind without a
// case passes too, which makes the flag its only possible obstacle.
bool RequirementPasses(const QuestProgressRecord& r) {
    GameDataTableSet* data = GetGameDataContainer();
    switch (r.kind) {
    case 2: {  // the character has joined
        const CharaList* list = data != nullptr ? data->charaStatus.GetList(0) : nullptr;
        return list != nullptr && static_cast<bool>(FindCharaHandleOfParam(*list, r.id));
    }
    case 3:  // items held; with a flag id only the flag test counts
        // With amount 5, a flag at 4 and 9 items held, this passes but FlagTest then fails the
        // requirement; without a flag id the 9 held items decide and it is met.
        return r.secondId != 0 || (data != nullptr && data->inventoryStatus.GetItemCount(r.id, false, false) >= r.amount);
    case 4:
        return GetGlobalBitFlag(&r.id);
    case 5:
        return r.secondId != 0 || GetGlobalByteFlag(&r.id) >= r.amount;
    case 6:
        return data != nullptr && data->phaseStatus.GetCurrentPhaseNumber() >= r.id;
    case 7:
        return IsQuestCleared(r.id);
    case 8:
        return HasEquipmentOfLevel(r.amount);
    case 9:
        return HasEquipmentWithPassive(r.id, 0, false);
    case 11: {
        const GDSQuestConfig* quests = Quests();
        const QuestDataRecord* q = quests != nullptr ? quests->FindQuestRecord(r.id) : nullptr;
        // The amount is a quest state here: 1 asks that the other quest has been started, 255 that
        // it is cleared.
        return q != nullptr && GetQuestState(q->kind, q->number) >= r.amount;
    }
    case 12:
        return data == nullptr || data->playData.m_Permanent.m_clearSubQstNum >= r.amount;
    default:  // 10 and every other kind
        return true;
    }
}

}  // namespace quest_queries_detail

// Without a quest status the answer is 0, which reads the same as a quest not yet started.
uint8_t GetQuestState(int32_t kind, uint32_t number) {
    const CGDDQuestStatus* status = quest_queries_detail::Status();
    return status != nullptr ? status->GetQuestPhase(kind, number) : 0;
}

void SetQuestState(int32_t kind, uint32_t number, uint8_t state) {
    if (CGDDQuestStatus* status = quest_queries_detail::Status()) status->SetQuestPhase(kind, number, state);
}

void SetQuestValue(int32_t kind, uint32_t number, uint8_t value) {
    if (CGDDQuestStatus* status = quest_queries_detail::Status()) status->SetQuestNewFlag(kind, number, value);
}

// The early return for an unchanged state keeps repeated calls from setting the new mark again or
// showing the same notice twice.
void SetQuestRecordState(const QuestDataRecord* quest, uint8_t state) {
    if (quest == nullptr || GetQuestState(quest->kind, quest->number) == state) return;
    SetQuestState(quest->kind, quest->number, state);
    if (state == 1) SetQuestValue(quest->kind, quest->number, 1);
    // Steps between later purposes, such as 3 to 4, do not touch the quest list; only reaching 2
    // or 255 does.
    if (state == 2 || state == 255) {
        MarkPlayQuestListChanged();
    }
    if (state == 255) {
        // A cleared quest gets no notice; the navigation leaves it.
        CGDDQuestStatus* status = quest_queries_detail::Status();
        // Only the quest being tracked resets the navigation; clearing another one leaves it
        // alone.
        if (status != nullptr && status->m_Permanent.QuestNaviId == quest->questId) {
            status->m_Permanent.QuestNaviId = varo::hash32(0u);
        }
        return;
    }
    // The notice comes last, so a window that looks up the quest already finds the new state. The
    // window may be absent, and the state change stands without it.
    if (const IQuestInfoWindow* window = GetQuestInfoWindow()) window->ShowQuestProgress(quest, state, true);
}

void SetQuestStateById(uint32_t questId, uint8_t state) {
    const GDSQuestConfig* quests = quest_queries_detail::Quests();
    if (quests != nullptr) SetQuestRecordState(quests->FindQuestRecord(questId), state);
}

// An id without a quest record counts as not cleared.
bool IsQuestCleared(uint32_t questId) {
    const GDSQuestConfig* quests = quest_queries_detail::Quests();
    const QuestDataRecord* q = quests != nullptr ? quests->FindQuestRecord(questId) : nullptr;
    return q != nullptr && GetQuestState(q->kind, q->number) == 255;
}

// Finds the purpose record for the stored state and requires both checks to pass for each
// requirement. A purpose with no requirements is therefore met, while a state with no purpose
// record is not.
bool IsQuestRecordPurposeMet(const QuestDataRecord* quest, bool startedCounts) {
    const GDSQuestConfig* quests = quest_queries_detail::Quests();
    if (quests == nullptr || quest == nullptr) return false;
    const uint8_t state = GetQuestState(quest->kind, quest->number);
    if (state < (startedCounts ? 1 : 2)) return false;
    // Has to come before the purpose lookup, since a cleared quest counts as met whether or not a
    // record for state 255 exists.
    if (state == 255) return true;
    const QuestPhaseRecord* purpose = quests->FindQuestPhase(quest, state);
    if (purpose == nullptr) return false;
    for (uint32_t i = 0; i < purpose->progressCount; ++i) {
        // The index is cut to 16 bits, and an index that gives no record is skipped rather than
        // failing the purpose.
        const QuestProgressRecord* r = quests->m_progress.At16(static_cast<uint16_t>(purpose->firstProgress + i));
        if (r == nullptr) continue;
        if (!quest_queries_detail::RequirementPasses(*r) || !quest_queries_detail::FlagTest(*r)) return false;
    }
    return true;
}

bool IsQuestPurposeMet(uint32_t questId, bool startedCounts) {
    const GDSQuestConfig* quests = quest_queries_detail::Quests();
    return quests != nullptr && IsQuestRecordPurposeMet(quests->FindQuestRecord(questId), startedCounts);
}

// Makes one pass in table order, and changes take effect at once: a quest cleared early in the
// pass already satisfies a kind 7 requirement of a later record. A story quest moves at most one
// state per pass, and one started here is not tested for its purpose until the next pass.
void UpdateQuestStates() {
    const GDSQuestConfig* quests = quest_queries_detail::Quests();
    CGDDQuestStatus* status = quest_queries_detail::Status();
    if (quests == nullptr || status == nullptr) return;
    uint32_t bestId = 0;
    uint16_t bestPriority = 0;
    // Stops the walk at 32,768 records, so the index never goes above 32,767.
    const uint32_t count = quests->m_quests.GetCount() < 0x8000u ? quests->m_quests.GetCount() : 0x8000u;
    for (uint32_t i = 0; i < count; ++i) {
        const QuestDataRecord& q = *quests->m_quests.At(static_cast<int32_t>(i));
        const uint8_t state = GetQuestState(q.kind, q.number);
        // Quests of other kinds are only started here; their later states are set by other
        // callers.
        if (q.kind != 5) {
            if (state == 0 && EvaluateCondition(q.condition)) SetQuestRecordState(&q, 1);
            continue;
        }
        if (state == 255) continue;
        if (state == 0) {
            if (!EvaluateCondition(q.condition)) continue;
            SetQuestRecordState(&q, 1);
            // Because the best priority begins at 0 and equal values win, a quest of priority 0
            // can still be chosen and the later of two equals replaces the earlier. The opened
            // mark is set only when the new quest takes the lead at this point, and it stays set
            // even if a later record overtakes it.
            if (q.value3 >= bestPriority) {
                bestId = q.questId;
                bestPriority = q.value3;
                status->m_storyOpened = 1;
            }
            continue;
        }
        if (IsQuestRecordPurposeMet(&q, true)) {
            uint32_t next = state + 1u;
            // The second to last phase record holds the highest ordinary state. With a first phase
            // of 10 and 4 phases this reads record 12; if its state is 3, a quest at 2 goes to 3,
            // while one at 3 would reach 4 and is cleared with 255 instead.
            const QuestPhaseRecord* last =
                next != 255 ? quests->m_phases.At16(static_cast<uint16_t>(q.firstPhase + q.phaseCount - 2)) : nullptr;
            if (last != nullptr && next > last->state) next = 255;
            SetQuestRecordState(&q, static_cast<uint8_t>(next));
            // A quest cleared just now must not compete for the displayed story quest.
            if (next == 255) continue;
        }
        if (q.value3 >= bestPriority) {
            bestId = q.questId;
            bestPriority = q.value3;
        }
    }
    // Written on each full pass, so it drops to 0 once no story quest is open.
    status->m_storyQuestId = bestId;
}

int32_t CountSpecialMonstersWithFlag() {
    const auto* monsters = LoadedGameTable<GDSSpecialMonsterConfig>(GameDataSlot::SpecialMonsterConfig);
    return monsters != nullptr ? static_cast<int32_t>(monsters->CountSetSpecialMonsterFlags()) : 0;
}

// The names are CRC32 values, and the default is handed back as given.
uint32_t GetNpcQuestMarkName(uint32_t npcId, uint32_t defaultName) {
    GameDataTableSet* data = GetGameDataContainer();
    const CURRENT_NPC_TALK* entry = data != nullptr ? FindCurrentNpcTalk(data->npcLists, npcId) : nullptr;
    if (entry == nullptr || entry->talk == nullptr) return defaultName;
    switch (entry->talk->kind) {
        case 5: return varo::ConstCrc32("mm_quest_sub");
        case 19: return varo::ConstCrc32("mm_quest_sub_npc");
        default: return defaultName;
    }
}

}  // namespace vesk
