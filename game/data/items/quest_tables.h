// The quest-side tables beside the quest and phase files: requests, battle
// results, shops with their discounts, special monsters and party placements. None sorts, links
// or indexes at load end: each install only moves the loader's lists in. A record's run of
// another list (discount entries, placement entries) is a pointer and a count that the reader
// bounded to that list.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "engine/file/res_data_memory.h"
#include "game/data/config_table.h"
#include "game/data/events/event_condition.h"
#include "game/data/request_config.h"
#include "game/data/result_data.h"
#include "game/data/items/shop_config.h"
#include "game/data/battle/special_monster_config.h"

namespace vesk {

// ---- Party placements ---------------------------------------------------------------------------

// "PARTY_PLACEMENT_CFG_DATA".
struct PartyPlacementEntry {
    uint32_t placements[3];
    uint32_t value4;
    uint8_t memberCount;  // how many of the three placements are not 0
};
// "PARTY_PLACEMENT_CFG_INFO", its fields in the file's order.
struct PartyPlacementRecord {
    int32_t value1;
    uint32_t id;  // the order value: the key, 0 for the default placement
    uint8_t value;  // REF_DATA's second value (low 8 bits): the number of its entries, as the file says
    const PartyPlacementEntry* entries;  // REF_DATA's entry; null when its index lies outside the list
    static uint64_t GetKey(const PartyPlacementRecord& r) { return r.id; }
};
static_assert(offsetof(PartyPlacementRecord, id) == 4 && offsetof(PartyPlacementRecord, value) == 8 &&
              offsetof(PartyPlacementRecord, entries) == 16);

class GDSPartyPlacementConfig final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSPartyPlacementConfig";

    ~GDSPartyPlacementConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_placements.Clear();
        m_entries.Clear();
        m_default = nullptr;
    }
    const PartyPlacementRecord* FindPlacement(uint32_t id) const {
        return FindTableRecord(*this, m_placements, id);
    }
    // The first of the placement's entries (its value counts them; the walk stops at the end of
    // the entry list) with that many members; null without entries or a match.
    const PartyPlacementEntry* FindPlacementForMemberCount(const PartyPlacementRecord* placement,
                                                           uint8_t memberCount) const;
    // The placement whose order value is 0; null while there is none.
    const PartyPlacementRecord* GetDefaultPlacement() const { return IsLoaded() ? m_default : nullptr; }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<PartyPlacementRecord> m_placements;  // "PARTY_PLACEMENT_CFG_INFO"
    TRecordList<PartyPlacementEntry> m_entries;  // "PARTY_PLACEMENT_CFG_DATA"
    const PartyPlacementRecord* m_default = nullptr;
};

}  // namespace vesk
