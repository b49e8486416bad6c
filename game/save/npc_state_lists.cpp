// NPC presence and current talks over the NPC, base talk and talk tables.
#include "game/save/npc_state_lists.h"

#include <vector>

#include "engine/runtime/random_channels.h"
#include "game/save/game_data_container.h"
#include "game/data/events/npc_talk_config.h"
#include "game/data/table_query.h"
#include "game/save/random_dungeon_view.h"
#include "game/system/seam.h"

namespace vesk {
namespace npc_state_detail {

// Works out which NPCs appear and what they say, from the loaded tables and the conditions that
// hold at the time of the call. ApplyNpcPresence settles the weighted layout groups first and
// marks the entries they decide, so that its later pass over the presets leaves those alone.
// UpdateCurrentNpcTalks rebuilds the talk list on its own: base talks by story phase, then
// conditional talks on top. Entries point into the table data, so they hold only while that data
// stays in place.
template <class T>
const T* Table(GameDataSlot slot) {
    GameDataRoot* root = GetGameDataRoot();
    const T* table = root != nullptr ? root->GetTable<T>(slot) : nullptr;
    return table != nullptr && table->IsLoaded() ? table : nullptr;
}

// A created list is emptied and keeps the size it has; the capacity counts only when the list has
// to be created. A capacity of 0 creates nothing and gives false.
template <class T>
bool Ready(PlayStateList<T>& list, uint32_t capacity) {
    if (list.IsCreated()) {
        list.Clear();
        return true;
    }
    return capacity != 0 && list.Create(kNpcListAreaId, capacity, true);
}

// Searches before inserting, so an id already listed keeps its one entry. Gives null for a list
// that was not created, and the callers skip a null entry.
template <class T>
T* FindOrAdd(PlayStateList<T>& list, uint32_t npcId) {
    if (!list.IsCreated()) return nullptr;
    if (T* found = list.FindByKey(npcId)) return found;
    return list.GetElement(list.InsertKey(npcId));
}

// The NPC ids of the active random dungeon floor's slots (ended by 0); false without a floor.
bool CollectFloorNpcIds(uint32_t (&ids)[kRandomDungeonNpcSlots + 1]) {
    const IRandomDungeonView* view = Seam<IRandomDungeonView>::Get();
    return view != nullptr && view->CollectFloorNpcIds(ids);
}

}  // namespace npc_state_detail

using namespace npc_state_detail;

// Releases first, so earlier entries and pointers to them are gone even when the capacity is 0 and
// the call gives false.
bool SetupNpcListCapacity(PlayStateList<DATA_EXIST_NPC>& list, uint32_t capacity) {
    list.Release();
    return capacity != 0 && list.Create(kNpcListAreaId, capacity, true);
}

bool SetupNpcListCapacity(PlayStateList<CURRENT_NPC_TALK>& list, uint32_t capacity) {
    list.Release();
    return capacity != 0 && list.Create(kNpcListAreaId, capacity, true);
}

void ClearNpcList(PlayStateList<DATA_EXIST_NPC>& list) {
    if (list.IsCreated()) list.Clear();
}

void ReleaseNpcStateLists(NpcStateLists& lists) {
    lists.present.Release();
    lists.talks.Release();
}

DATA_EXIST_NPC* UpdateNpcPresence(PlayStateList<DATA_EXIST_NPC>& list, const NpcPresetRecord& npc,
                                  DATA_EXIST_NPC* entry, uint8_t decidedByLayout, bool hide) {
    if (entry == nullptr) entry = FindOrAdd(list, npc.presetId);
    if (entry == nullptr) return nullptr;
    // The old state is read before the entry is overwritten; the changed mark below is worked out
    // from it.
    const bool wasPresent = entry->presence != nullptr;
    const uint32_t oldId = entry->presenceId;
    entry->presence = nullptr;
    entry->presenceId = 0;
    entry->changed = 0;
    entry->decidedByLayout = decidedByLayout;
    const GDSNpcConfig* table = Table<GDSNpcConfig>(GameDataSlot::NpcConfig);
    if (!hide && table != nullptr) {
        // The first record whose condition holds wins, so table order is priority. The limit of
        // 256 keeps the index within the uint8_t that GetPresetAppear is given.
        for (uint32_t i = 0; i < npc.count && i < 256; ++i) {
            const NpcAppearRecord* record = table->GetPresetAppear(&npc, static_cast<uint8_t>(i));
            if (record == nullptr || !ConditionHolds(record->condition)) continue;
            entry->presence = record;
            entry->presenceId = record->position;
            break;
        }
    }
    const bool present = entry->presence != nullptr;
    // Set when the NPC appears, vanishes or moves to another position id: from 5 to 7 gives 1,
    // from 5 to 5 gives 0, and absent before and after gives 0.
    entry->changed = wasPresent != present || (present && oldId != entry->presenceId) ? 1 : 0;
    return entry;
}

void ApplyNpcPresence(PlayStateList<DATA_EXIST_NPC>& list, const uint32_t* floorNpcs) {
    const GDSNpcConfig* table = Table<GDSNpcConfig>(GameDataSlot::NpcConfig);
    if (table == nullptr) return;
    uint32_t activeFloorNpcs[kRandomDungeonNpcSlots + 1] = {};
    // Ids from the caller take precedence over the active floor's. If neither exists, floorNpcs
    // stays null and the whole preset table is processed.
    if (floorNpcs == nullptr && CollectFloorNpcIds(activeFloorNpcs)) floorNpcs = activeFloorNpcs;
    const uint32_t npcCount = table->m_presets.GetCount();
    if (!list.IsCreated() && !SetupNpcListCapacity(list, npcCount)) return;
    // The random layout groups: one variant of each present, the others' NPCs absent.
    std::vector<const NpcGroupCell*> collected;
    collected.reserve(npcCount);
    for (uint32_t g = 0; g < table->m_groups.GetCount(); ++g) {
        const NpcGroupRecord& group = *table->m_groups.At(static_cast<int32_t>(g));
        if (!ConditionHolds(group.condition) || group.cellCount == 0 || group.cells == nullptr) continue;
        collected.clear();
        uint32_t sum = 0;
        // At most as many cells as there are NPCs are collected: more could not all be shown.
        for (uint32_t c = 0; c < group.cellCount && collected.size() < npcCount; ++c) {
            if (!ConditionHolds(group.cells[c].condition)) continue;
            collected.push_back(&group.cells[c]);
            sum += group.cells[c].weight;
        }
        // With no weight to draw from, the group decides nothing and its NPCs are left to the
        // preset pass below.
        if (sum == 0) continue;
        varo::IRand* random = varo::GetRandomChannel(0);
        // A sum of 1 has a single outcome and needs no draw. Without a random source r is 0, which
        // picks the first collected cell that has weight.
        const uint32_t r = sum == 1 || random == nullptr ? 0 : random->Rand(sum);
        const NpcGroupCell* chosen = nullptr;
        uint32_t running = 0;
        for (const NpcGroupCell* cell : collected) {
            // Weights 2, 3, 5 with r = 4: the running sum goes 2, then 5, and 5 > 4 picks the
            // second cell. A cell of weight 0 cannot be picked, since it does not raise the sum.
            running += cell->weight;
            if (running > r) {
                chosen = cell;
                break;
            }
        }
        // Goes over all cells of the group, also those whose condition failed, so that the NPCs of
        // variants not chosen are hidden.
        for (uint32_t c = 0; c < group.cellCount; ++c) {
            const NpcGroupCell& cell = group.cells[c];
            for (uint32_t n = 0; cell.npcIds != nullptr && n < cell.npcCount; ++n) {
                const NpcPresetRecord* npc = table->FindNpcPreset(cell.npcIds[n]);
                if (npc == nullptr) continue;
                // Cells are told apart by address; chosen points into the same array. A null entry
                // is added by the call, and the 1 marks it as decided here.
                UpdateNpcPresence(list, *npc, list.FindByKey(npc->presetId), 1, &cell != chosen);
            }
        }
    }
    for (uint32_t i = 0; i < npcCount; ++i) {
        const NpcPresetRecord& npc = *table->m_presets.At(static_cast<int32_t>(i));
        DATA_EXIST_NPC* entry = list.FindByKey(npc.presetId);
        // With floor ids, an NPC in a slot is recomputed even if a layout group has just decided
        // it, and the others keep the entry they have.
        if (floorNpcs != nullptr) {
            bool onFloor = false;
            for (uint32_t s = 0; s < kRandomDungeonNpcSlots && floorNpcs[s] != 0; ++s) onFloor |= floorNpcs[s] == npc.presetId;
            if (onFloor) UpdateNpcPresence(list, npc, entry, 0, false);
            continue;
        }
        // The group's decision stands. The mark is used up here, so the next call starts afresh.
        if (entry != nullptr && entry->decidedByLayout != 0) {
            entry->decidedByLayout = 0;
            continue;
        }
        UpdateNpcPresence(list, npc, entry, 0, false);
    }
}

void UpdateCurrentNpcTalks(NpcStateLists& lists) {
    const GDSNpcBaseTalkConfig* base = Table<GDSNpcBaseTalkConfig>(GameDataSlot::NpcBaseTalkConfig);
    const GDSNpcTalkConfig* talks = Table<GDSNpcTalkConfig>(GameDataSlot::NpcTalkConfig);
    GameDataTableSet* c = GetGameDataContainer();
    if (c == nullptr) return;
    // Room for the worst case, in which no key is shared between the two tables.
    const uint32_t capacity = (base != nullptr ? base->m_infos.GetCount() : 0) + (talks != nullptr ? talks->m_infos.GetCount() : 0);
    if (!Ready(lists.talks, capacity)) return;
    const PHASE_INFO& phase = c->phaseStatus.m_Parmanent.m_currentPhase;
    // Chapter 3 with sub phase 20 gives 30020. A result of 0 skips the base talks altogether.
    const uint32_t phaseNumber = phase.chapter_no * 10000u + phase.sub_phase_no;
    if (phaseNumber != 0 && base != nullptr) {
        for (uint32_t i = 0; i < base->m_infos.GetCount(); ++i) {
            const BaseTalkInfo& info = *base->m_infos.At(static_cast<int32_t>(i));
            CURRENT_NPC_TALK* entry = FindOrAdd(lists.talks, static_cast<uint32_t>(info.npcId));
            if (entry == nullptr) continue;
            const BaseTalkConfigRecord* config = base->FindBaseTalkConfig(&info, phaseNumber);
            // An NPC without a base talk for this phase still has an entry, with a null talk.
            entry->talk = config != nullptr ? &config->talk : nullptr;
        }
    }
    if (talks == nullptr) return;
    for (uint32_t i = 0; i < talks->m_infos.GetCount(); ++i) {
        const TalkInfo& info = *talks->m_infos.At(static_cast<int32_t>(i));
        // Uses the same list as the base talks: if the key is already there, a line found below
        // replaces the base talk, and if no line qualifies the base talk remains.
        CURRENT_NPC_TALK* entry = FindOrAdd(lists.talks, info.infoId);
        if (entry == nullptr) continue;
        for (uint32_t t = 0; t < info.count && t < 256; ++t) {
            const TalkLine* line = talks->GetTalkLine(&info, static_cast<uint8_t>(t));
            if (line == nullptr || line->kind != 1 || !ConditionHolds(line->condition)) continue;
            entry->talk = line;
            entry->text = GDSNpcBaseTalkConfig::PickTalkText(*line);
            entry->info = &info;
            entry->number = static_cast<uint8_t>(t);
            // Needs talk and text set first, because the id may come from the text variant. A talk
            // without an id counts as new.
            const uint32_t id = GetCurrentNpcTalkTextId(entry);
            entry->isNew = id != 0 && !c->phaseStatus.IsNpcTalkNew(id) ? 0 : 1;
            break;
        }
    }
}

CURRENT_NPC_TALK* FindCurrentNpcTalk(NpcStateLists& lists, uint32_t npcId) {
    // Gives null before the list is first created, so it can be asked before any update.
    return lists.talks.IsCreated() ? lists.talks.FindByKey(npcId) : nullptr;
}

uint32_t GetCurrentNpcTalkTextId(const CURRENT_NPC_TALK* entry) {
    if (entry == nullptr || entry->talk == nullptr) return 0;
    if (entry->talk->textId != 0) return entry->talk->textId;
    return entry->text != nullptr ? entry->text->textId : 0;
}

}  // namespace vesk
