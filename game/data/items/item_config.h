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
#include "game/data/events/event_condition.h"

namespace varo {
class CParamCursor;
struct NounInfoRecord;
}  // namespace varo

namespace vesk {

// Item kinds: the fourth value of every item header.
enum ItemKind : uint8_t {
    kItemConsume = 10,
    kItemImportant = 20,
    kItemEquipment = 30,
    kItemUnique = 40,
    kItemBattle = 50,
};

// The head every kind's record starts with. Names and descriptions are the item's word and
// text entries of the "ItemText" table, resolved while the record is read; the text ids stay
// beside them, so a record read while that table was not loaded (and every battle item, which is
// never resolved) has null entries and its ids, never an id in a pointer.
struct ItemHeader {
    uint32_t itemId;
    const varo::NounInfoRecord* nameText;
    const char* const* descText;  // the text entry: a reference to the text
    uint8_t kind;  // ItemKind
    uint8_t category;  // 60-62, 63-65, 90-93 group items; 92 and 93 are accessories
    uint8_t headByte;
    int32_t saleValue;  // what an owned item counts for when sold
    int32_t price;  // the shop price before a discount
    int16_t headWord1;  // -1 unless given
    uint16_t headWord2;  // the sixth head value (its low byte: the weapon code)
    uint16_t stackMax;  // 1 unless a consumable gives it
    uint8_t selector;  // accessories: the 1-based accessory added-parameter entry
    uint8_t flag1;
    uint8_t flag2;
    const char* string;
    uint32_t nameTextId;
    uint32_t descTextId;
    static uint64_t GetKey(const ItemHeader& r) { return r.itemId; }
};

// "ITEM_CONSUME_INFO" (kind 10).
struct ItemConsumeRecord {
    ItemHeader header;
    int32_t value8;
    int32_t values15[3];  // values 15 to 17
};
// "ITEM_IMPORTANT_INFO" (kind 20).
struct ItemImportantRecord {
    ItemHeader header;
    const ConditionBuffer* condition;  // null: none
};
// "ITEM_EQUIPMENT_INFO" (kind 30): the stat block is the item's share of a character's 25
// status values (the reader fills slots 2 to 7); the three keys name rank-up, rank-down and
// rate entries.
struct ItemEquipmentRecord {
    ItemHeader header;
    int32_t modelValues[4];
    int32_t stats[25];
    int32_t extra[8];  // extra values 1 to 8
    uint8_t rankUpKey;
    uint8_t rankDownKey;
    uint8_t rateKey;
    // Value 34, optional: the weapon trail id, which picks the trail variation of the locus
    // configuration drawn along this weapon (0: the character's own variation).
    uint32_t locusId;
};
// "ITEM_UNIQUE_INFO" (kind 40): built on the equipment `baseItemId`, whose name, description,
// selector, category and head words it takes after the load.
struct ItemUniqueRecord {
    ItemHeader header;
    uint32_t baseItemId;
    int32_t values3[2];  // values 3 and 4
    int32_t value9;
    int32_t value5;
    int32_t values6[2];  // values 6 and 7, never below 0
    uint8_t flag3;
    uint8_t value13;
    uint8_t value14;
};
// "ITEM_BATTLE_INFO" (kind 50).
struct ItemBattleRecord {
    ItemHeader header;
    int32_t value7;
};
// "ITEM_INDEX_INFO": where an item's record lies.
struct ItemIndexRecord {
    uint32_t itemId;
    int16_t position;
    uint8_t kind;
    static uint64_t GetKey(const ItemIndexRecord& r) { return r.itemId; }
};
// "ITEM_EX_PRM_INFO": value 1 the item id, value 2 the name hash of the item's global byte flag.
struct ItemExParamRecord {
    int32_t values[5];
    static uint64_t GetKey(const ItemExParamRecord& r) { return static_cast<uint32_t>(r.values[0]); }
};
// "ITEM_UNIQUE_EX_INFO": values 1, 2, 5 and 6 (3 and 4 are dropped).
struct ItemUniqueExRecord {
    int32_t values[4];
    static uint64_t GetKey(const ItemUniqueExRecord& r) { return static_cast<uint32_t>(r.values[0]); }
};
// "EQUIP_RANK_UP_INFO", "EQUIP_RANK_DOWN_INFO".
struct EquipRankRecord {
    uint8_t key;
    float value;
    static uint64_t GetKey(const EquipRankRecord& r) { return r.key; }
};
// "EQUIP_RATE_INFO".
struct EquipRateRecord {
    uint8_t key;
    int32_t values[5];
    static uint64_t GetKey(const EquipRateRecord& r) { return r.key; }
};
// "ITEM_ACC_ADD_PRM_INFO": one of the 18 entries, a value per quality rank 0 to 5.
struct ItemAccAddParamRecord {
    uint16_t values[6];
};
inline constexpr uint32_t kItemAccAddParamCount = 18;

// The twelve lists of an item table load, in the table's order.
struct ItemConfigLists {
    TRecordList<ItemConsumeRecord> consume;
    TRecordList<ItemImportantRecord> important;
    TRecordList<ItemEquipmentRecord> equipment;
    TRecordList<EquipRankRecord> rankUp;
    TRecordList<EquipRankRecord> rankDown;
    TRecordList<EquipRateRecord> rate;
    TRecordList<ItemUniqueRecord> unique;
    TRecordList<ItemBattleRecord> battle;
    TRecordList<ItemIndexRecord> index;
    TRecordList<ItemExParamRecord> exParam;
    TRecordList<ItemUniqueExRecord> uniqueEx;
    TRecordList<ItemAccAddParamRecord> accAddParam;  // 18 records

    template <class F>
    void ForEachList(F f) {
        f(consume);
        f(important);
        f(equipment);
        f(rankUp);
        f(rankDown);
        f(rate);
        f(unique);
        f(battle);
        f(index);
        f(exParam);
        f(uniqueEx);
        f(accAddParam);
    }
};

class GDSItemConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSItemConfig";

    ~GDSItemConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override;
    // Install: takes the lists (move rule) and the string table, then CopyUniqueBaseData.
    void AdoptLoadedLists(ItemConfigLists& lists, const char* strings);
    // Each unique record whose base item is equipment (through the index, inside the equipment
    // list) takes its name, description, selector, category and head words; others stay.
    void CopyUniqueBaseData();

    // The record of the id, whatever its kind (its header); null for 0, absent or a bad index.
    const ItemHeader* FindItem(const uint32_t& id) const;
    const ItemConsumeRecord* FindConsumeItem(const uint32_t& id) const;
    const ItemImportantRecord* FindImportantItem(const uint32_t& id) const;
    // With `followUnique`, a unique item's id stands for its base equipment.
    const ItemEquipmentRecord* FindEquipmentItem(const uint32_t& id, bool followUnique) const;
    const ItemUniqueRecord* FindKind40Item(const uint32_t& id) const;
    const ItemBattleRecord* FindBattleItem(const uint32_t& id) const;
    const ItemIndexRecord* FindItemIndex(const uint32_t& id) const { return FindTableRecord(*this, m_lists.index, id); }
    const ItemExParamRecord* FindItemExParam(const uint32_t& id) const {
        return FindTableRecord(*this, m_lists.exParam, id);
    }
    const ItemUniqueExRecord* FindUniqueEx(const uint32_t& id) const {
        return FindTableRecord(*this, m_lists.uniqueEx, id);
    }
    // The rank-up, rank-down and rate entries of an equipment key byte (0 is a key like any other).
    const EquipRankRecord* FindRankUp(uint8_t key) const;
    const EquipRankRecord* FindRankDown(uint8_t key) const;
    const EquipRateRecord* FindRate(uint8_t key) const;
    // The item's name (word entry) and description (text entry): the ones resolved at load, else,
    // when "ItemText" was loaded later, looked up now; null for text id 0, no such text, and for
    // battle items, whose texts are not in "ItemText".
    static const varo::NounInfoRecord* GetItemName(const ItemHeader& item);
    static const char* const* GetItemDescription(const ItemHeader& item);
    // The accessory added-parameter entry 1 to 18 (an accessory's selector byte); null otherwise.
    const ItemAccAddParamRecord* GetAccAddParam(uint32_t entry) const;
    template <class F>
    void ForEachList(F f) {
        m_lists.ForEachList(f);
    }
    static varo::ResDataLoadFn GetLoadCallback();

    ItemConfigLists m_lists;
    const char* m_pStringTable = nullptr;

private:
    // The record of the id in its kind's list when its kind is `kind` (0: any kind).
    const ItemHeader* FindOfKind(uint32_t id, uint8_t kind) const;
};

// Staged load from a binary image; names and descriptions resolve when "ItemText" is loaded at
// that time.
bool LoadItemConfig(GDSItemConfig* table, uint8_t areaId, const void* data, uint32_t size);

#define VESK_ITEM_CONFIG_READERS(X)                                                               \
    X(ITEM_EQUIPMENT_INFO_LIST_BEG) X(ITEM_EQUIPMENT_INFO) X(ITEM_EQUIPMENT_INFO_LIST_END)       \
    X(ITEM_UNIQUE_INFO_LIST_BEG) X(ITEM_UNIQUE_INFO) X(ITEM_UNIQUE_INFO_LIST_END)                \
    X(ITEM_CONSUME_INFO_LIST_BEG) X(ITEM_CONSUME_INFO) X(ITEM_CONSUME_INFO_LIST_END)             \
    X(ITEM_IMPORTANT_INFO_LIST_BEG) X(ITEM_IMPORTANT_INFO) X(ITEM_IMPORTANT_INFO_LIST_END)       \
    X(ITEM_BATTLE_INFO_LIST_BEG) X(ITEM_BATTLE_INFO) X(ITEM_BATTLE_INFO_LIST_END)                \
    X(ITEM_INDEX_INFO_LIST_BEG) X(ITEM_INDEX_INFO) X(ITEM_INDEX_INFO_LIST_END)                   \
    X(ITEM_EX_PRM_INFO_LIST_BEG) X(ITEM_EX_PRM_INFO) X(ITEM_EX_PRM_INFO_LIST_END)                \
    X(ITEM_UNIQUE_EX_INFO_LIST_BEG) X(ITEM_UNIQUE_EX_INFO) X(ITEM_UNIQUE_EX_INFO_LIST_END)       \
    X(ITEM_ACC_ADD_PRM_INFO_LIST_BEG) X(ITEM_ACC_ADD_PRM_INFO) X(EQUIP_RANK_UP_INFO_LIST_BEG)    \
    X(EQUIP_RANK_UP_INFO) X(EQUIP_RANK_UP_INFO_LIST_END) X(EQUIP_RANK_DOWN_INFO_LIST_BEG)        \
    X(EQUIP_RANK_DOWN_INFO) X(EQUIP_RANK_DOWN_INFO_LIST_END) X(EQUIP_RATE_INFO_LIST_BEG)         \
    X(EQUIP_RATE_INFO) X(EQUIP_RATE_INFO_LIST_END)
#define VESK_DECLARE_ITEM_CONFIG_READER(TAG) int32_t ReadItemConfig_##TAG(varo::CParamCursor& cursor);
VESK_ITEM_CONFIG_READERS(VESK_DECLARE_ITEM_CONFIG_READER)
#undef VESK_DECLARE_ITEM_CONFIG_READER

// ---- Item tables, DLC settings, rare drop rates -------------------------------------------------

// "ITBL_ITEMS": one weighted entry of a drop list.
struct ItemTableRow {
    int32_t itemId;  // the item's id hash; the hash of "lose" stands for no item
    int32_t count;
    uint8_t rate;  // the weight in a pick, and the percentage of "lose"
    uint8_t flag;  // the fifth value was greater than 0
    const ConditionBuffer* condition;  // null: none
};
// "ITBL_BASE": a named drop list, a run of ITBL_ITEMS entries.
struct ItemTableRecord {
    uint32_t tableId;
    uint16_t first;
    uint16_t count;
    const ItemTableRow* items;  // the first entry; null when `first` is not below the entry count
    static uint64_t GetKey(const ItemTableRecord& r) { return r.tableId; }
};

// The drop tables ("CommonItemTableConfig", "MapItemTableConfig"), read in place.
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
    // Entry `i` of the drop list: null past its count or past the entry list.
    const ItemTableRow* GetRow(const ItemTableRecord& table, uint32_t i) const;
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<ItemTableRecord> m_tables;  // "ITBL_BASE", sorted at its end
    TRecordList<ItemTableRow> m_rows;  // "ITBL_ITEMS", in file order
    const char* m_pStringTable = nullptr;
};

// "DLC_SETTING_INFO": an item that downloadable content adds.
struct DlcSettingRecord {
    uint32_t contentId;
    uint32_t flagHash;  // the global bit flag set once the item is handed out
    uint32_t itemId;  // 0: no item
    const ConditionBuffer* condition;  // when the item is offered; null: always
    static uint64_t GetKey(const DlcSettingRecord& r) { return r.contentId; }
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
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<DlcSettingRecord> m_settings;  // sorted by content id at its end
    const char* m_pStringTable = nullptr;
};

// In-place loads from binary images; condition texts are decoded into the table's string copy.
bool LoadItemTableConfig(GDSItemTableConfig* table, uint8_t areaId, const void* data, uint32_t size);
bool LoadDLCItemConfig(GDSDLCItemConfig* table, uint8_t areaId, const void* data, uint32_t size);

#define VESK_ITEM_TABLE_READERS(X)                                                                \
    X(ITBL_ITEMS_LIST_BEG) X(ITBL_ITEMS) X(ITBL_ITEMS_LIST_END) X(ITBL_BASE_LIST_BEG) X(ITBL_BASE)  \
    X(ITBL_BASE_LIST_END) X(ITBL_BASE_REF_ITEMS)
#define VESK_DECLARE_ITEM_TABLE_READER(TAG) int32_t ReadItemTableConfig_##TAG(varo::CParamCursor& cursor);
VESK_ITEM_TABLE_READERS(VESK_DECLARE_ITEM_TABLE_READER)
#undef VESK_DECLARE_ITEM_TABLE_READER
int32_t ReadDLCItemConfig_DLC_SETTING_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadDLCItemConfig_DLC_SETTING_INFO(varo::CParamCursor& cursor);
int32_t ReadDLCItemConfig_DLC_SETTING_INFO_LIST_END(varo::CParamCursor& cursor);

// ---- Item notes -------------------------------------------------------------------------------

// "ITEM_NOTE": one note of an item: the id of its text (a system text, else a word of the system or
// kingdom words), its type (2 and 3: where to find the item, the quest panels' hints) and the
// condition under which it is known (null: always).
struct ItemNoteRecord {
    uint32_t textId;
    uint8_t type;
    const ConditionBuffer* condition;
};
// "ITEM_NOTE_RANGE": an item's run {first, count} of notes.
struct ItemNoteRangeRecord {
    uint32_t itemId;
    uint16_t first;
    uint16_t count;
    static uint64_t GetKey(const ItemNoteRangeRecord& r) { return r.itemId; }
};

// The notes the item panels show under an item ("ItemNoteConfig"), staged.
class GDSItemNoteConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSItemNoteConfig";

    ~GDSItemNoteConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_notes.Clear();
        m_ranges.Clear();
        m_pStringTable = nullptr;
    }
    template <class F>
    void ForEachList(F f) {
        f(m_notes);
        f(m_ranges);
    }
    // The item's run of notes, cut to the notes there are; null for an item with none.
    const ItemNoteRangeRecord* FindItemNoteRange(uint32_t itemId) const;
    // The number of notes of the run that exist (its count cut at the note list's end).
    uint32_t GetNoteCount(const ItemNoteRangeRecord& range) const;
    // Note `index` of the list while its condition holds; null past the list, or while the
    // condition does not hold (the note is not known yet).
    const ItemNoteRecord* GetItemNote(uint32_t index) const;
    // Note `index` whether or not it is known; null past the list.
    const ItemNoteRecord* GetNoteRecord(uint32_t index) const {
        return IsLoaded() && index < m_notes.GetCount() ? m_notes.At(static_cast<int32_t>(index)) : nullptr;
    }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<ItemNoteRecord> m_notes;  // in file order
    TRecordList<ItemNoteRangeRecord> m_ranges;  // sorted by item id at its end
    const char* m_pStringTable = nullptr;
};

bool LoadItemNoteConfig(GDSItemNoteConfig* table, uint8_t areaId, const void* data, uint32_t size);
int32_t ReadItemNoteConfig_ITEM_NOTE_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadItemNoteConfig_ITEM_NOTE(varo::CParamCursor& cursor);
int32_t ReadItemNoteConfig_ITEM_NOTE_RANGE_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadItemNoteConfig_ITEM_NOTE_RANGE(varo::CParamCursor& cursor);
int32_t ReadItemNoteConfig_ITEM_NOTE_RANGE_LIST_END(varo::CParamCursor& cursor);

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
