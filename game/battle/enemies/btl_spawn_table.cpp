// The play data's spawn table: the summon records, summon tables and their character pairs of the
// command expansion table, seen as spawn entries and spawn chara lists. A record that names a
// summon routine spawns through it, once for each spawn of the hit.
#include <cstring>

#include "game/battle/battle_manager.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/battle/hits/btl_spawn_on_hit.h"
#include "game/battle/enemies/btl_summons.h"
#include "game/data/battle/battle_cmd_expansion.h"
#include "game/data/loaded_table.h"

namespace vesk {
namespace btl_spawn_table_detail {

const GDSBattleCmdExpansion* ExpansionTable() {
    return LoadedGameTable<GDSBattleCmdExpansion>(GameDataSlot::BattleCmdExpansion);
}

BTL_SPAWN_PARAM SpawnParamOf(const BtlHookParam& param) {
    BTL_SPAWN_PARAM out;
    if (param.type == 2) {
        std::memcpy(&out.value, &param.f, sizeof out.value);
        out.type = 2;
    } else {
        out.value = static_cast<uint32_t>(param.i);
    }
    return out;
}

// The summon routine of the record the entry came from, run for spawn `index` of `total`.
bool RunRecordSummon(const BTL_SPAWN_ENTRY&, BtlCharaWork& spawner, varo::CObject*, const void* params, uint8_t,
                     uint32_t index, uint32_t, uint32_t total) {
    const auto* record = static_cast<const SummonInfoRecord*>(params);
    return record != nullptr && RunSummonInfo(*record, &spawner, GetBtlCharaMapObject(spawner), index, total);
}

}  // namespace btl_spawn_table_detail

using namespace btl_spawn_table_detail;

BTL_SPAWN_ENTRY SpawnEntryOfSummonRecord(const SummonInfoRecord& record) {
    BTL_SPAWN_ENTRY entry;
    entry.id = static_cast<uint32_t>(record.values[0]);
    entry.count = {static_cast<uint32_t>(record.values[1]), static_cast<uint32_t>(record.values[2])};
    entry.level = {static_cast<uint32_t>(record.values[3]), static_cast<uint32_t>(record.values[4])};
    entry.charaListId = static_cast<uint32_t>(record.values[5]);
    entry.charaMode = static_cast<uint32_t>(record.values[6]);
    // A record without a spot line spawns where its spawner stands.
    entry.placeKind = record.spotByte != 0 ? record.spotByte : 1;
    const uint32_t spots = record.spotParamCount < kSummonSpotParamSlots ? record.spotParamCount : kSummonSpotParamSlots;
    for (uint32_t i = 0; i < spots; ++i) entry.placeParams[i] = SpawnParamOf(record.spotParams[i]);
    if (record.hook != nullptr) {
        entry.placeCallback = &RunRecordSummon;
        entry.callbackParams = &record;
    }
    return entry;
}

const BTL_SPAWN_ENTRY* FindPlayDataSpawnEntry(uint32_t spawnId) {
    static BTL_SPAWN_ENTRY s_entry;
    const GDSBattleCmdExpansion* table = ExpansionTable();
    const SummonInfoRecord* record = table != nullptr && spawnId != 0 ? table->FindSummonInfo(spawnId) : nullptr;
    if (record == nullptr) return nullptr;
    s_entry = SpawnEntryOfSummonRecord(*record);
    return &s_entry;
}

const BTL_SPAWN_CHARA_LIST* FindPlayDataSpawnList(uint32_t listId) {
    static BTL_SPAWN_CHARA_LIST s_list;
    const GDSBattleCmdExpansion* table = ExpansionTable();
    const SummonTableRecord* record = table != nullptr ? table->FindSummonTable(listId) : nullptr;
    if (record == nullptr || record->firstEntry < 0 || record->entryCount < 0) return nullptr;
    s_list = {static_cast<uint32_t>(record->id), static_cast<uint32_t>(record->firstEntry),
              static_cast<uint32_t>(record->entryCount)};
    return &s_list;
}

const BTL_SPAWN_CHARA* PlayDataSpawnCharaAt(uint32_t index) {
    static BTL_SPAWN_CHARA s_chara;
    const GDSBattleCmdExpansion* table = ExpansionTable();
    if (table == nullptr || index > static_cast<uint32_t>(INT32_MAX)) return nullptr;
    const SummonTableEntry* pair = table->m_summonTableData.At(static_cast<int32_t>(index));
    if (pair == nullptr) return nullptr;
    s_chara = {pair->hash1, pair->hash2};
    return &s_chara;
}

}  // namespace vesk
