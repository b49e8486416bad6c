// The item configuration file read into GDSItemConfig: five kind lists in file order, the id
// index whose positions come from one running counter per kind, the side lists sorted once at
// their ends, and the fixed 18 accessory entries filled by number. Names and descriptions are
// resolved in "ItemText" while the records are read; the load ends with CopyUniqueBaseData.
#include "engine/config/param_cursor.h"
#include "engine/file/res_text.h"
#include "engine/foundation/hash.h"
#include "game/data/game_data_root.h"
#include "game/data/items/item_config.h"
#include "game/data/table_loader.h"
#include "game/data/tags/item_shop_tags.h"

namespace vesk {

namespace item_config_readers {
using varo::operator""_h;

// Holds everything the tag readers collect until the load moves it into the table. A list's
// opening reader sizes it, each record reader asks for the next record and fills it from the
// cursor in file order, and a closing reader ends it. The readers reach the same image through the
// cursor, so the running record index, the strings and the kind counters are shared between them.
// Once the lists are in the table, the two text getters at the end look up names and descriptions
// that were not resolved while reading.
struct ItemConfigImage : TableImage {
    static constexpr uint32_t kImageKind = "ItemConfigImage"_h;
    ItemConfigLists lists;
    int16_t kindPositions[5] = {};  // consume, important, equipment, unique, battle

    template <class F>
    void ForEachList(F f) {
        lists.ForEachList(f);
    }
    // Lists and strings go over in one call, so the table takes both from the same load.
    void MoveInto(GDSItemConfig& table) { table.AdoptLoadedLists(lists, strings); }
    // The running position of the kind (it advances), 0 for any other kind.
    int16_t NextItemKindPosition(uint8_t kind) {
        // Only whole tens within the two bounds pass, because the next line uses the kind as an
        // array index: 10 gives slot 0, 30 gives slot 2, 50 gives slot 4. A kind of 35 is turned
        // away here and does not share the counter of 30.
        if (kind % 10 != 0 || kind < kItemConsume || kind > kItemBattle) return 0;
        // Returns the old value and then advances, so index entries of kinds 10, 30, 10 get
        // positions 0, 0, 1. Entries of one kind must therefore stand in the same order as that
        // kind's records.
        return kindPositions[kind / 10 - 1]++;
    }
};

ItemConfigImage* IcImage(varo::CParamCursor& cursor) {
    return ImageOf<ItemConfigImage>(cursor);
}

// The member pointer lets one helper open any of the lists, and the form says how the count in the
// file is treated. A cursor without this image gives 0.
template <class T>
int32_t IcOpen(varo::CParamCursor& cursor, TRecordList<T> ItemConfigLists::* list, uint32_t form = kOpenUntestedCount) {
    ItemConfigImage* image = IcImage(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->lists.*list, form) : 0;
}

// Used for the side lists and the index, whose order may change at the end. The kind lists must
// not come through here, since index positions count their records in file order.
template <class T>
int32_t IcClose(varo::CParamCursor& cursor, TRecordList<T> ItemConfigLists::* list) {
    ItemConfigImage* image = IcImage(cursor);
    return image != nullptr ? CloseUnguarded(image->lists.*list) : 0;
}

// Ends a kind list without touching it: it only reports whether the image is there, and the
// records keep their file order.
int32_t IcTake(varo::CParamCursor& cursor) {
    return IcImage(cursor) != nullptr ? 1 : 0;
}

// Folds a missing image and a refused record into one null, so each reader needs a single test
// before it writes.
template <class T>
T* IcNext(ItemConfigImage* image, TRecordList<T> ItemConfigLists::* list) {
    return image != nullptr ? NextRecord(image->current, image->lists.*list) : nullptr;
}

// The head defaults: every field 0 but head word 1 (-1) and the stack maximum (1).
void ResetHead(ItemHeader& head) {
    head = {};
    head.headWord1 = -1;
    // Only the consumable reader replaces this with a value from the file; the other kinds keep 1.
    head.stackMax = 1;
}

// Reads the six values that open an equipment, consumable, important or battle record. Each GetInt
// takes the next value, so the order of these lines is the file layout, and moving one shifts the
// meaning of all that follow.
void ReadItemHead(varo::CParamCursor& cursor, ItemHeader& head) {
    head.itemId = static_cast<uint32_t>(cursor.GetInt());
    head.nameTextId = static_cast<uint32_t>(cursor.GetInt());
    head.descTextId = static_cast<uint32_t>(cursor.GetInt());
    head.kind = static_cast<uint8_t>(cursor.GetInt());
    head.category = static_cast<uint8_t>(cursor.GetInt());
    head.headWord2 = static_cast<uint16_t>(cursor.GetInt());
}

// The "ItemText" table when it is loaded now, or null.
const varo::CResText* LoadedItemText() {
    const GameDataRoot* root = GetGameDataRoot();
    // Fetched again on each call and not kept, so a text table that is loaded later is found by
    // the next lookup.
    const varo::CResText* text = root != nullptr ? root->GetTable<varo::CResText>(GameDataSlot::ItemText) : nullptr;
    return text != nullptr && text->IsLoaded() ? text : nullptr;
}

// Name and description from the "ItemText" table when it is loaded now; ids 0 give null.
void ResolveTexts(ItemHeader& head) {
    const varo::CResText* text = LoadedItemText();
    // Leaves both texts null as ResetHead set them. The ids stay in the head, so GetItemName and
    // GetItemDescription can still look them up later.
    if (text == nullptr) return;
    // Names go through FindWord and descriptions through Find, which return different types; the
    // two calls are not interchangeable.
    head.nameText = head.nameTextId != 0 ? text->FindWord(head.nameTextId, 0) : nullptr;
    head.descText = head.descTextId != 0 ? text->Find(head.descTextId, 0) : nullptr;
}

// Adapts LoadItemConfig to the general callback type. The cast is unchecked, so it may only be
// registered for a GDSItemConfig.
bool LoadItemConfigCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadItemConfig(static_cast<GDSItemConfig*>(table), areaId, data, size);
}

}  // namespace item_config_readers

using namespace item_config_readers;

// ---- Equipment ----------------------------------------------------------------------------------

int32_t ReadItemConfig_ITEM_EQUIPMENT_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return IcOpen(cursor, &ItemConfigLists::equipment);
}
// Fills one equipment record: a fixed part that is read without tests, then an optional tail. The
// tail is positional, so a value can only be left out if everything after it is left out too.
int32_t ReadItemConfig_ITEM_EQUIPMENT_INFO(varo::CParamCursor& cursor) {
    ItemEquipmentRecord* record = IcNext(IcImage(cursor), &ItemConfigLists::equipment);
    if (record == nullptr) return 0;
    *record = {};
    // Must follow the clear above, which would otherwise wipe the -1 and the 1 set here.
    ResetHead(record->header);
    ReadItemHead(cursor, record->header);
    for (int32_t& value : record->modelValues) value = cursor.GetInt();
    // The file gives slot 7 first and then slots 2 to 6: values 9, 1, 2, 3, 4, 5 put 9 in stats[7]
    // and 1 to 5 in stats[2] to stats[6]. Slots 0 and 1 are not filled from the file.
    record->stats[7] = cursor.GetInt();
    for (uint32_t slot = 2; slot <= 6; ++slot) record->stats[slot] = cursor.GetInt();
    // The optional tail starts here. The extra slots are also out of order: 7 comes first, then 0,
    // 1, 2 and 3 to 6, with head fields in between.
    if (cursor.HasValue()) record->extra[7] = cursor.GetInt();
    if (cursor.HasValue()) record->header.string = cursor.GetString();
    ResolveTexts(record->header);
    if (cursor.HasValue()) record->header.selector = static_cast<uint8_t>(cursor.GetInt());
    if (cursor.HasValue()) record->header.headWord1 = static_cast<int16_t>(cursor.GetInt());
    if (cursor.HasValue()) record->extra[0] = cursor.GetInt();
    if (cursor.HasValue()) record->extra[1] = cursor.GetInt();
    if (cursor.HasValue()) record->header.headByte = static_cast<uint8_t>(cursor.GetInt());
    if (cursor.HasValue()) record->extra[2] = cursor.GetInt();
    // One test covers all four reads, so the file must give slots 3 to 6 together or not at all.
    if (cursor.HasValue()) {
        for (uint32_t i = 3; i <= 6; ++i) record->extra[i] = cursor.GetInt();
    }
    if (cursor.HasValue()) {
        record->header.price = cursor.GetInt();
        record->header.saleValue = cursor.GetInt();
    }
    // The three keys also form one group behind a single test; a record that ends earlier keeps
    // them at their cleared values.
    if (cursor.HasValue()) {
        record->rankUpKey = static_cast<uint8_t>(cursor.GetInt());
        record->rankDownKey = static_cast<uint8_t>(cursor.GetInt());
        record->rateKey = static_cast<uint8_t>(cursor.GetInt());
    }
    if (cursor.HasValue()) record->locusId = static_cast<uint32_t>(cursor.GetInt());
    return 1;
}
int32_t ReadItemConfig_ITEM_EQUIPMENT_INFO_LIST_END(varo::CParamCursor& cursor) {
    return IcTake(cursor);
}

// ---- Unique equipment ---------------------------------------------------------------------------

int32_t ReadItemConfig_ITEM_UNIQUE_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    // The one IcOpen call that does not take the default form.
    return IcOpen(cursor, &ItemConfigLists::unique, kOpenRefusingCount);
}
// A unique record names a base item where the other kinds have text ids, kind and category. Its
// own text ids stay 0 here and no text is resolved while it is read.
int32_t ReadItemConfig_ITEM_UNIQUE_INFO(varo::CParamCursor& cursor) {
    ItemUniqueRecord* record = IcNext(IcImage(cursor), &ItemConfigLists::unique);
    if (record == nullptr) return 0;
    *record = {};
    ResetHead(record->header);
    record->header.itemId = static_cast<uint32_t>(cursor.GetInt());
    record->baseItemId = static_cast<uint32_t>(cursor.GetInt());
    for (int32_t& value : record->values3) value = cursor.GetInt();
    record->value5 = cursor.GetInt();
    for (int32_t& value : record->values6) {
        const int32_t read = cursor.GetInt();
        // Negative values are stored as 0: -5 becomes 0, while 12 stays 12.
        value = read < 0 ? 0 : read;
    }
    record->header.string = cursor.GetString();
    // The file does not carry the kind for these records, so it is set here.
    record->header.kind = kItemUnique;
    if (cursor.HasValue()) record->value9 = cursor.GetInt();
    if (cursor.HasValue()) {
        // Any positive number counts as set: 2 gives 1, while 0 and -1 give 0. The file order is
        // flag1, flag3, flag2, and the three come together.
        record->header.flag1 = cursor.GetInt() > 0 ? 1 : 0;
        record->flag3 = cursor.GetInt() > 0 ? 1 : 0;
        record->header.flag2 = cursor.GetInt() > 0 ? 1 : 0;
    }
    if (cursor.HasValue()) record->value13 = static_cast<uint8_t>(cursor.GetInt());
    if (cursor.HasValue()) record->value14 = static_cast<uint8_t>(cursor.GetInt());
    return 1;
}
int32_t ReadItemConfig_ITEM_UNIQUE_INFO_LIST_END(varo::CParamCursor& cursor) {
    return IcTake(cursor);
}

// ---- Consumables, important items, battle items -------------------------------------------------

int32_t ReadItemConfig_ITEM_CONSUME_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return IcOpen(cursor, &ItemConfigLists::consume);
}
int32_t ReadItemConfig_ITEM_CONSUME_INFO(varo::CParamCursor& cursor) {
    ItemConsumeRecord* record = IcNext(IcImage(cursor), &ItemConfigLists::consume);
    if (record == nullptr) return 0;
    *record = {};
    ResetHead(record->header);
    ReadItemHead(cursor, record->header);
    // Replaces the default of 1. It is part of the fixed values, so a consumable has to state it.
    record->header.stackMax = static_cast<uint16_t>(cursor.GetInt());
    record->value8 = cursor.GetInt();
    if (cursor.HasValue()) record->header.string = cursor.GetString();
    ResolveTexts(record->header);
    if (cursor.HasValue()) record->header.selector = static_cast<uint8_t>(cursor.GetInt());
    // Stands outside the HasValue test on purpose of covering both cases: a selector that is
    // absent and one written as 0 both become 1. The other kinds keep 0.
    if (record->header.selector == 0) record->header.selector = 1;
    if (cursor.HasValue()) record->header.headWord1 = static_cast<int16_t>(cursor.GetInt());
    if (cursor.HasValue()) {
        record->header.price = cursor.GetInt();
        record->header.saleValue = cursor.GetInt();
    }
    if (cursor.HasValue()) record->header.headByte = static_cast<uint8_t>(cursor.GetInt());
    for (int32_t& value : record->values15) {
        // Tested value by value, unlike the groups above: if two values are left, the first two
        // entries take them and the rest stay cleared.
        if (cursor.HasValue()) value = cursor.GetInt();
    }
    return 1;
}
int32_t ReadItemConfig_ITEM_CONSUME_INFO_LIST_END(varo::CParamCursor& cursor) {
    return IcTake(cursor);
}

int32_t ReadItemConfig_ITEM_IMPORTANT_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return IcOpen(cursor, &ItemConfigLists::important);
}
int32_t ReadItemConfig_ITEM_IMPORTANT_INFO(varo::CParamCursor& cursor) {
    // The image is kept in a variable because ReadCondition needs it as well. IcNext gives null
    // for a null image, so a record that passes the test below also proves the image is there.
    ItemConfigImage* image = IcImage(cursor);
    ItemImportantRecord* record = IcNext(image, &ItemConfigLists::important);
    if (record == nullptr) return 0;
    *record = {};
    ResetHead(record->header);
    ReadItemHead(cursor, record->header);
    if (cursor.HasValue()) record->header.string = cursor.GetString();
    ResolveTexts(record->header);
    if (cursor.HasValue()) record->header.selector = static_cast<uint8_t>(cursor.GetInt());
    // The condition stands between the selector and head word 1, so a record that wants head word
    // 1 must also give a condition value.
    if (cursor.HasValue()) record->condition = ReadCondition(*image, cursor);
    if (cursor.HasValue()) record->header.headWord1 = static_cast<int16_t>(cursor.GetInt());
    return 1;
}
int32_t ReadItemConfig_ITEM_IMPORTANT_INFO_LIST_END(varo::CParamCursor& cursor) {
    return IcTake(cursor);
}

// Battle items are never resolved: their names stay text ids.
int32_t ReadItemConfig_ITEM_BATTLE_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return IcOpen(cursor, &ItemConfigLists::battle);
}
int32_t ReadItemConfig_ITEM_BATTLE_INFO(varo::CParamCursor& cursor) {
    ItemBattleRecord* record = IcNext(IcImage(cursor), &ItemConfigLists::battle);
    if (record == nullptr) return 0;
    *record = {};
    ResetHead(record->header);
    ReadItemHead(cursor, record->header);
    record->value7 = cursor.GetInt();
    // Selector and head word 1 are read without a HasValue test here, so a battle record is
    // expected to carry all its values.
    record->header.selector = static_cast<uint8_t>(cursor.GetInt());
    record->header.headWord1 = static_cast<int16_t>(cursor.GetInt());
    return 1;
}
int32_t ReadItemConfig_ITEM_BATTLE_INFO_LIST_END(varo::CParamCursor& cursor) {
    return IcTake(cursor);
}

// ---- Index and side lists -----------------------------------------------------------------------

int32_t ReadItemConfig_ITEM_INDEX_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return IcOpen(cursor, &ItemConfigLists::index);
}
// A refused entry does not advance its kind's position.
int32_t ReadItemConfig_ITEM_INDEX_INFO(varo::CParamCursor& cursor) {
    ItemConfigImage* image = IcImage(cursor);
    ItemIndexRecord* record = IcNext(image, &ItemConfigLists::index);
    if (record == nullptr) return 0;
    record->itemId = static_cast<uint32_t>(cursor.GetInt());
    record->kind = static_cast<uint8_t>(cursor.GetInt());
    // Taken only after the record was granted, and set while the file order still holds. The later
    // sort by id moves whole records, so each id keeps the position it got here.
    record->position = image->NextItemKindPosition(record->kind);
    return 1;
}
int32_t ReadItemConfig_ITEM_INDEX_INFO_LIST_END(varo::CParamCursor& cursor) {
    // Sorting has to wait until the last entry is in, because NextItemKindPosition counts in
    // reading order.
    return IcClose(cursor, &ItemConfigLists::index);
}

int32_t ReadItemConfig_ITEM_EX_PRM_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return IcOpen(cursor, &ItemConfigLists::exParam);
}
int32_t ReadItemConfig_ITEM_EX_PRM_INFO(varo::CParamCursor& cursor) {
    ItemExParamRecord* record = IcNext(IcImage(cursor), &ItemConfigLists::exParam);
    if (record == nullptr) return 0;
    for (int32_t& value : record->values) value = cursor.GetInt();
    return 1;
}
int32_t ReadItemConfig_ITEM_EX_PRM_INFO_LIST_END(varo::CParamCursor& cursor) {
    return IcClose(cursor, &ItemConfigLists::exParam);
}

int32_t ReadItemConfig_ITEM_UNIQUE_EX_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return IcOpen(cursor, &ItemConfigLists::uniqueEx);
}
int32_t ReadItemConfig_ITEM_UNIQUE_EX_INFO(varo::CParamCursor& cursor) {
    ItemUniqueExRecord* record = IcNext(IcImage(cursor), &ItemConfigLists::uniqueEx);
    if (record == nullptr) return 0;
    record->values[0] = cursor.GetInt();
    record->values[1] = cursor.GetInt();
    // Passes over two values in the middle: of six file values, the first, second, fifth and sixth
    // land in slots 0 to 3.
    cursor.Skip(2);
    record->values[2] = cursor.GetInt();
    record->values[3] = cursor.GetInt();
    return 1;
}
int32_t ReadItemConfig_ITEM_UNIQUE_EX_INFO_LIST_END(varo::CParamCursor& cursor) {
    return IcClose(cursor, &ItemConfigLists::uniqueEx);
}

// Always 18 entries, whatever the file says; the running index is left alone. A failed request
// keeps the count with no records, so every entry is then refused.
int32_t ReadItemConfig_ITEM_ACC_ADD_PRM_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    ItemConfigImage* image = IcImage(cursor);
    if (image == nullptr) return 0;
    TRecordList<ItemAccAddParamRecord>& list = image->lists.accAddParam;
    // If the list is opened a second time, its earlier block is given back before Init replaces
    // the pointer.
    if (list.m_pRecords != nullptr) ReturnTableBlock(*image, list.m_pRecords);
    // The count is widened first, so the multiplication is done in 64 bits.
    void* block = TakeTableBlock(*image, uint64_t{kItemAccAddParamCount} * sizeof(ItemAccAddParamRecord));
    list.Init(static_cast<ItemAccAddParamRecord*>(block), kItemAccAddParamCount);
    return 1;
}
// Value 1 names the entry (1 to 18); a repeated number overwrites.
int32_t ReadItemConfig_ITEM_ACC_ADD_PRM_INFO(varo::CParamCursor& cursor) {
    ItemConfigImage* image = IcImage(cursor);
    if (image == nullptr) return 0;
    // The entry number comes from the line itself, so lines may stand in any order and leave gaps.
    const int32_t entry = cursor.GetInt();
    // Tested before the subtraction: the lowest int would wrap (undefined) into the top entry.
    if (entry < 1) return 0;
    // Entry 1 is index 0 and entry 18 is index 17. Entry 19 would ask for index 18, outside the
    // list, and ends at the null test below.
    ItemAccAddParamRecord* record = image->lists.accAddParam.At(entry - 1);
    if (record == nullptr) return 0;
    *record = {};
    for (uint16_t& value : record->values) {
        // A short line leaves its remaining values at 0 because the record was just cleared, even
        // if an earlier line had filled the same entry.
        if (cursor.HasValue()) value = static_cast<uint16_t>(cursor.GetInt());
    }
    return 1;
}

// ---- Rank and rate entries ----------------------------------------------------------------------

int32_t ReadItemConfig_EQUIP_RANK_UP_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return IcOpen(cursor, &ItemConfigLists::rankUp);
}
int32_t ReadItemConfig_EQUIP_RANK_UP_INFO(varo::CParamCursor& cursor) {
    EquipRankRecord* record = IcNext(IcImage(cursor), &ItemConfigLists::rankUp);
    if (record == nullptr) return 0;
    // Stored in eight bits, the same width as the rank and rate keys in an equipment record.
    record->key = static_cast<uint8_t>(cursor.GetInt());
    record->value = cursor.GetFloat();
    return 1;
}
int32_t ReadItemConfig_EQUIP_RANK_UP_INFO_LIST_END(varo::CParamCursor& cursor) {
    return IcClose(cursor, &ItemConfigLists::rankUp);
}
int32_t ReadItemConfig_EQUIP_RANK_DOWN_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return IcOpen(cursor, &ItemConfigLists::rankDown);
}
// Same layout as the rank-up entry but kept in its own list, so one key can appear in both with
// different values.
int32_t ReadItemConfig_EQUIP_RANK_DOWN_INFO(varo::CParamCursor& cursor) {
    EquipRankRecord* record = IcNext(IcImage(cursor), &ItemConfigLists::rankDown);
    if (record == nullptr) return 0;
    record->key = static_cast<uint8_t>(cursor.GetInt());
    record->value = cursor.GetFloat();
    return 1;
}
int32_t ReadItemConfig_EQUIP_RANK_DOWN_INFO_LIST_END(varo::CParamCursor& cursor) {
    return IcClose(cursor, &ItemConfigLists::rankDown);
}
int32_t ReadItemConfig_EQUIP_RATE_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return IcOpen(cursor, &ItemConfigLists::rate);
}
int32_t ReadItemConfig_EQUIP_RATE_INFO(varo::CParamCursor& cursor) {
    EquipRateRecord* record = IcNext(IcImage(cursor), &ItemConfigLists::rate);
    if (record == nullptr) return 0;
    record->key = static_cast<uint8_t>(cursor.GetInt());
    // The key comes first, and the array's size sets how many values must follow it.
    for (int32_t& value : record->values) value = cursor.GetInt();
    return 1;
}
int32_t ReadItemConfig_EQUIP_RATE_INFO_LIST_END(varo::CParamCursor& cursor) {
    return IcClose(cursor, &ItemConfigLists::rate);
}

// Names the staging image, the tag table and the release routine for this table type; the generic
// loader does the rest and its result is returned unchanged.
bool LoadItemConfig(GDSItemConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<ItemConfigImage>(table, areaId, data, size, GetItemConfigTagTable(), true,
                                            &ReleaseStagedTable<GDSItemConfig>);
}

varo::ResDataLoadFn GDSItemConfig::GetLoadCallback() {
    return &LoadItemConfigCallback;
}

const varo::NounInfoRecord* GDSItemConfig::GetItemName(const ItemHeader& item) {
    // A name resolved during the load wins. Without one, id 0 and battle items stop here, so
    // battle items get no lookup even though they hold a text id.
    if (item.nameText != nullptr || item.nameTextId == 0 || item.kind == kItemBattle) return item.nameText;
    const varo::CResText* text = LoadedItemText();
    // The result is not written back to the item, so an item left unresolved by the load is looked
    // up again on each call.
    return text != nullptr ? text->FindWord(item.nameTextId, 0) : nullptr;
}

// Follows the same steps as GetItemName, with Find in place of FindWord. Null means there is no
// description or the text table is not loaded yet.
const char* const* GDSItemConfig::GetItemDescription(const ItemHeader& item) {
    if (item.descText != nullptr || item.descTextId == 0 || item.kind == kItemBattle) return item.descText;
    const varo::CResText* text = LoadedItemText();
    return text != nullptr ? text->Find(item.descTextId, 0) : nullptr;
}

}  // namespace vesk
