// The item tables. GDSItemConfig keeps each of the five item kinds in a list of its own and an
// index from item id to {kind, position}; every query goes through the index and checks the
// position against its kind's list. At install, each unique item takes the name, description and
// display values of the equipment it is built on. The item tables, DLC settings and rare drop
// rates are plain lookups beside it.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "engine/file/res_data_memory.h"
#include "engine/file/res_text.h"
#include "game/data/config_table.h"

namespace vesk {

// Item kinds: the fourth value of every item header.
enum ItemKind : uint8_t {
    kItemConsume = 10,
    kItemImportant = 20,
    kItemEquipment = 30,
    kItemUnique = 40,
    kItemBattle = 50,
};

// The first values of every kind's record; the texts are references into the "ItemText" table.
struct ItemHeader {
    uint32_t itemId;
    const varo::TextInfoRecord* nameText;
    const varo::TextInfoRecord* descText;
    uint8_t kind;
    uint8_t displayByte;
    uint16_t displayWord;
    static uint64_t GetKey(const ItemHeader& r) { return r.itemId; }
};

// "ITEM_CONSUME_INFO", "ITEM_IMPORTANT_INFO", "ITEM_BATTLE_INFO".
struct ItemConsumeRecord {
    ItemHeader header;
    uint32_t value0;
};
struct ItemImportantRecord {
    ItemHeader header;
    uint32_t value0;
};
struct ItemBattleRecord {
    ItemHeader header;
    uint32_t value0;
};
// "ITEM_EQUIPMENT_INFO": the header, a string value and the two values after it.
struct ItemEquipmentRecord {
    ItemHeader header;
    const char* string;
    uint8_t afterStringByte;
    uint16_t afterStringWord;
};
// "ITEM_UNIQUE_INFO": built on the equipment `baseEquipmentId`, whose texts and display values
// it shows.
struct ItemUniqueRecord {
    ItemHeader header;
    uint32_t baseEquipmentId;
    uint8_t equipByte;
    uint16_t equipWord;
};
// "ITEM_INDEX_INFO": where an item's record lies.
struct ItemIndexRecord {
    uint32_t itemId;
    int16_t position;
    uint8_t kind;
    static uint64_t GetKey(const ItemIndexRecord& r) { return r.itemId; }
};
// The side lists, looked up by their first word.
struct ItemSideRecord {
    uint32_t id;
    static uint64_t GetKey(const ItemSideRecord& r) { return r.id; }
};

// The twelve lists of an item table load, in file order.
struct ItemConfigLists {
    TRecordList<ItemConsumeRecord> consume;
    TRecordList<ItemImportantRecord> important;
    TRecordList<ItemEquipmentRecord> equipment;
    TRecordList<ItemSideRecord> rankUp;
    TRecordList<ItemSideRecord> rankDown;
    TRecordList<ItemSideRecord> rate;
    TRecordList<ItemUniqueRecord> unique;
    TRecordList<ItemBattleRecord> battle;
    TRecordList<ItemIndexRecord> index;
    TRecordList<ItemSideRecord> exParam;
    TRecordList<ItemSideRecord> uniqueEx;
    TRecordList<ItemSideRecord> accAddParam;  // 18 records
};

class GDSItemConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSItemConfig";

    ~GDSItemConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override;
    // Install: takes the lists (move rule) and the string table, then links the unique items.
    void AdoptLoadedLists(ItemConfigLists& lists, const char* strings);

    // The record of the id, whatever its kind (its header); null for 0, absent or a bad index.
    const ItemHeader* FindItem(const uint32_t& id) const;
    const ItemConsumeRecord* FindConsumeItem(const uint32_t& id) const;
    const ItemImportantRecord* FindImportantItem(const uint32_t& id) const;
    // With `followUnique`, a unique item's id stands for its base equipment.
    const ItemEquipmentRecord* FindEquipmentItem(const uint32_t& id, bool followUnique) const;
    const ItemUniqueRecord* FindKind40Item(const uint32_t& id) const;
    const ItemBattleRecord* FindBattleItem(const uint32_t& id) const;
    const ItemIndexRecord* FindItemIndex(const uint32_t& id) const { return FindTableRecord(*this, m_lists.index, id); }
    const ItemSideRecord* FindItemExParam(const uint32_t& id) const {
        return FindTableRecord(*this, m_lists.exParam, id);
    }
    const ItemSideRecord* FindUniqueEx(const uint32_t& id) const { return FindTableRecord(*this, m_lists.uniqueEx, id); }
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSItemConfig>; }

    ItemConfigLists m_lists;
    const char* m_pStringTable = nullptr;

private:
    // The record of the id in its kind's list when its kind is `kind` (0: any kind).
    const ItemHeader* FindOfKind(uint32_t id, uint8_t kind) const;
    void LinkUniqueItems();
};

// ---- Item tables, DLC settings, rare drop rates -------------------------------------------------

// "ITBL_BASE": an item table, a run of ITBL_ITEMS rows.
struct ItemTableRecord {
    uint32_t tableId;
    uint16_t first;
    uint16_t count;
    static uint64_t GetKey(const ItemTableRecord& r) { return r.tableId; }
};
struct ItemTableRow {
    uint32_t itemId;
    uint32_t value;
};

class GDSItemTableConfig final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSItemTableConfig";

    ~GDSItemTableConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_tables.Clear();
        m_rows.Clear();
        m_pStringTable = nullptr;
    }
    const ItemTableRecord* FindItemTable(const uint32_t& id) const { return FindTableRecord(*this, m_tables, id); }
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSItemTableConfig>; }

    TRecordList<ItemTableRecord> m_tables;  // "ITBL_BASE"
    TRecordList<ItemTableRow> m_rows;  // "ITBL_ITEMS"
    const char* m_pStringTable = nullptr;
};

// "DLC_SETTING_INFO".
struct DlcSettingRecord {
    uint32_t id;
    static uint64_t GetKey(const DlcSettingRecord& r) { return r.id; }
};

class GDSDLCItemConfig final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSDLCItemConfig";

    ~GDSDLCItemConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_settings.Clear();
        m_pStringTable = nullptr;
    }
    const DlcSettingRecord* FindDlcSetting(const uint32_t& id) const { return FindTableRecord(*this, m_settings, id); }
    static varo::ResDataLoadFn GetLoadCallback() { return &LoadPendingTable<GDSDLCItemConfig>; }

    TRecordList<DlcSettingRecord> m_settings;
    const char* m_pStringTable = nullptr;
};

// "RARE_DROP_RATE_INFO": 19-byte rows, a threshold then the rates of columns 1-18, in ascending
// threshold order.
struct RareDropRateRow {
    uint8_t threshold;
    uint8_t rates[18];
};
static_assert(sizeof(RareDropRateRow) == 19);

class GDSRareDropRateConfig final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSRareDropRateConfig";

    ~GDSRareDropRateConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_rows.Clear();
        m_pStringTable = nullptr;
    }
    // The rate of column 1-18 in the last row whose threshold is not above the value; 0 below
    // the first threshold, for other columns or while not loaded.
    uint8_t GetRareDropRate(uint32_t column, int32_t value) const;
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<RareDropRateRow> m_rows;
    const char* m_pStringTable = nullptr;
};

}  // namespace vesk
