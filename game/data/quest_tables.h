// The quest-side tables beside the quest and phase files: Zaduzorav orders, requests, battle
// results, shops with their discounts, special monsters and party placements. None sorts, links
// or indexes at load end: each install only moves the loader's lists in. A record's run of
// another list (discount entries, placement entries) is a pointer and a count that the reader
// bounded to that list.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "engine/file/res_data_memory.h"
#include "game/data/config_table.h"
#include "game/data/request_config.h"
#include "game/data/result_data.h"
#include "game/data/shop_config.h"
#include "game/data/special_monster_config.h"
#include "game/event/event_condition.h"

namespace vesk {

// ---- Zaduzorav orders ---------------------------------------------------------------------------

// "QUEST_ADD_VALID_INFO".
struct QuestAddValidEntry {
    const ConditionBuffer* condition;  // null: holds
};

class GDSZaduzoravQuestConfig final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSZaduzoravQuestConfig";

    ~GDSZaduzoravQuestConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override;
    // ZADUZORAV_ORDER_INFO; the three item and monster lists share one record form.
    const PendingRecord* FindZaduzoravQuestRecord(const uint32_t& id) const {
        return FindTableRecord(*this, m_orders, id);
    }
    const PendingRecord* FindConsumeItem(const uint32_t& id) const {
        return FindTableRecord(*this, m_consumeItems, id);
    }
    const PendingRecord* FindEquipItem(const uint32_t& id) const {
        return FindTableRecord(*this, m_equipItems, id);
    }
    const PendingRecord* FindDefeatMonster(const uint32_t& id) const {
        return FindTableRecord(*this, m_defeatMonsters, id);
    }
    // True when no QUEST_ADD_VALID_INFO entry's condition holds (an entry without one holds);
    // true for an empty list.
    bool NoQuestAddConditionHolds() const;
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSZaduzoravQuestConfig>; }

    TRecordList<PendingRecord> m_orders;  // "ZADUZORAV_ORDER_INFO"
    TRecordList<PendingRecord> m_orderData;  // "ZADUZORAV_ORDER_DATA"
    TRecordList<PendingRecord> m_orderRewards;  // "ZADUZORAV_ORDER_REWARD"
    TRecordList<PendingRecord> m_consumeItems;  // "COMSUME_ITEM_INFO"
    TRecordList<PendingRecord> m_equipItems;  // "EQUIP_ITEM_INFO"
    TRecordList<PendingRecord> m_defeatMonsters;  // "DEFEAT_MONSTER_INFO"
    TRecordList<QuestAddValidEntry> m_questAddValid;  // "QUEST_ADD_VALID_INFO"
    const char* m_pStringTable = nullptr;
};

// ---- Party placements ---------------------------------------------------------------------------

// "PARTY_PLACEMENT_CFG_DATA".
struct PartyPlacementEntry {
    uint32_t placements[3];
    uint32_t value4;
    uint8_t memberCount;  // how many of the three placements are not 0
};
// "PARTY_PLACEMENT_CFG_INFO".
struct PartyPlacementRecord {
    uint32_t id;
    uint8_t entryCount;
    const PartyPlacementEntry* entries;
    static uint64_t GetKey(const PartyPlacementRecord& r) { return r.id; }
};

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
    }
    const PartyPlacementRecord* FindPlacement(uint32_t id) const {
        return FindTableRecord(*this, m_placements, id);
    }
    // The placement's first entry for that many members; null without entries or a match.
    static const PartyPlacementEntry* FindPlacementForMemberCount(const PartyPlacementRecord* placement,
                                                                  uint8_t memberCount);
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSPartyPlacementConfig>; }

    TRecordList<PartyPlacementRecord> m_placements;  // "PARTY_PLACEMENT_CFG_INFO"
    TRecordList<PartyPlacementEntry> m_entries;  // "PARTY_PLACEMENT_CFG_DATA"
};

}  // namespace vesk
