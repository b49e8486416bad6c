// What the game data harnesses share: the lookups the game makes on the start-up tables, the walk
// over the nested NPC and behaviour tables, the walks over a battle AI table and a map's
// configuration set, and the small helpers the table walks use. Answers are not checked, only
// that the reads stay inside what the loads left.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "game/data/battle/battle_ai_table.h"
#include "game/data/table_query.h"

namespace vesk {
struct MapConfigSet;
struct MapLayoutSet;
}  // namespace vesk

namespace varo::fuzz {

// 1 when the condition holds or there is none.
uint32_t Holds(const vesk::ConditionBuffer* condition);

// A record list read whole: each record handed to `f`, at most 64 of them.
template <class T, class F>
void EachRecord(const TRecordList<T>& list, F f) {
    for (uint32_t i = 0; i < list.GetCount() && i < 64; ++i)
        if (const T* record = list.At(static_cast<int32_t>(i))) f(*record);
}

// System texts, character parameters and bases, quests and their titles, by a few ids.
void ReadStartupTables();
// The nested tables as the field walks them: an NPC group's cells and ids, a preset's
// appearances, a behaviour's targets, executions and events, with their conditions.
void ReadNestedTables();
// A battle AI table as the battle AI reads it: command sets with their command ids, command
// infos with their data, rates and conditions, move infos likewise, phases with their sets,
// point moves with theirs and the balance parameters. Nothing for null or a table not loaded.
void ReadBattleAI(const vesk::GDSBattleAI* table);
// A map's configuration tables as the map code reads them: every record, its runs through the
// tables' own accessors (one past each run too), the lookups by key and the conditions; then the
// layout set built over the set as the arrangement builds it (the set must have ended its loads),
// refreshed, looked up and cleared.
void ReadMapConfigSet(const vesk::MapConfigSet& config, vesk::MapLayoutSet& layout);

}  // namespace varo::fuzz
