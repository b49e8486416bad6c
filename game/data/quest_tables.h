// The quest-side tables beside the quest and phase files: requests, battle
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
#include "game/event/event_condition.h"

namespace vesk {

// ---- Requests and battle results ----------------------------------------------------------------

class GDSRequestConfig final : public TPendingTable<varo::CResDataMemory, 4> {
public:
    static constexpr const char* kClassName = "vesk::GDSRequestConfig";
    // REQUEST_INFO and SELECT_ITEM_TABLE_INFO (lists 0 and 2).
    const PendingRecord* FindRequest(const uint32_t& id) const {
        return FindTableRecord(*this, m_lists[0], id);
    }
    const PendingRecord* FindSelectItemTable(const uint32_t& id) const {
        return FindTableRecord(*this, m_lists[2], id);
    }
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSRequestConfig>; }
};

class GDSResultData final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSResultData";

    ~GDSResultData() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_results.Clear();
        m_items.Clear();
    }
    // RESULT_DATA and RESULT_ITEM; the class keeps no string table.
    void AdoptLoadedLists(TRecordList<PendingRecord>& results, TRecordList<PendingRecord>& items) {
        MoveRecordList(m_results, results);
        MoveRecordList(m_items, items);
    }
    const PendingRecord* FindResult(const uint32_t& id) const {
        return FindTableRecord(*this, m_results, id);
    }
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSResultData>; }

    TRecordList<PendingRecord> m_results;
    TRecordList<PendingRecord> m_items;
};

// ---- Shops --------------------------------------------------------------------------------------

// "SHOP_DISC_INFO".
struct ShopDiscountEntry {
    const ConditionBuffer* condition;  // null: holds
    int16_t discount;  // percent
};
// "SHOP_ITEM".
struct ShopItemRecord {
    const ShopDiscountEntry* discounts;  // the first of `discountCount` consecutive entries
    uint8_t discountCount;
    const ConditionBuffer* condition;  // null: on sale
    uint32_t itemId;
    int32_t price;  // above 0: replaces the item's base price
    int32_t values[3];
};
// "SHOP_CFG".
struct ShopSettings {
    uint32_t values[3];
};

class GDSShopConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSShopConfig";

    ~GDSShopConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_discounts.Clear();
        m_items.Clear();
        m_settings = {};
        m_pStringTable = nullptr;
    }
    // The settings, the item list, the discount list (each into its own list) and the strings.
    void AdoptLoadedLists(const ShopSettings& settings, TRecordList<ShopItemRecord>& items,
                          TRecordList<ShopDiscountEntry>& discounts, const char* strings) {
        m_settings = settings;
        MoveRecordList(m_items, items);
        MoveRecordList(m_discounts, discounts);
        m_pStringTable = strings;
    }
    // The best discount in percent among the item's entries whose condition holds; an entry
    // below the best found so far is passed over without its condition. 0 when none applies.
    static uint16_t GetShopItemDiscount(const ShopItemRecord* item);
    static bool IsShopItemAvailable(const ShopItemRecord* item);
    // The price of the item at a base price: discounted when a discount applies, else its own
    // price when above 0, else the base price.
    static int32_t GetShopItemPrice(const ShopItemRecord* item, int32_t basePrice);
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSShopConfig>; }

    TRecordList<ShopDiscountEntry> m_discounts;  // "SHOP_DISC_INFO"
    TRecordList<ShopItemRecord> m_items;  // "SHOP_ITEM"
    ShopSettings m_settings{};
    const char* m_pStringTable = nullptr;
};

// ---- Special monsters ---------------------------------------------------------------------------

// "SP_MONSTER_INFO".
struct SpecialMonsterRecord {
    uint32_t id;
    uint32_t flagNameHash;  // the global bit flag set when the monster is defeated
    static uint64_t GetKey(const SpecialMonsterRecord& r) { return r.id; }
};

class GDSSpecialMonsterConfig final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSSpecialMonsterConfig";

    ~GDSSpecialMonsterConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_monsters.Clear();
        m_rewards.Clear();
    }
    const SpecialMonsterRecord* FindSpecialMonster(const uint32_t& id) const {
        return FindTableRecord(*this, m_monsters, id);
    }
    // How many monsters have their flag set.
    uint32_t CountSetSpecialMonsterFlags() const;
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSSpecialMonsterConfig>; }

    TRecordList<SpecialMonsterRecord> m_monsters;  // "SP_MONSTER_INFO"
    TRecordList<PendingRecord> m_rewards;  // "SP_MONSTER_REWARD_INFO"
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
