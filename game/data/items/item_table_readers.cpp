// The drop tables and the content item table, read in place: each list's count is refused below
// 1, records are taken at their own cursors (the drop lists keep theirs until their entry run is
// given), condition texts are decoded into the table's string copy, and the keyed lists are
// sorted once at their ends.
#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/items/item_config.h"
#include "game/data/table_loader.h"
#include "game/data/tags/field_common_tags.h"
#include "game/data/tags/item_shop_tags.h"

namespace vesk {

namespace item_table_readers {
using varo::operator""_h;

// Load state for the drop tables. Rows and drop lists advance separate cursors, so reading entries
// of one list does not disturb the position in the other. Each cursor goes back to 0 when its own
// list opens.
struct ItemTableContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "ItemTableContext"_h;
    int32_t nextRow = 0;  // the cursor of the next ITBL_ITEMS entry
    int32_t nextTable = 0;  // the cursor of the current ITBL_BASE record
    // The cast is unchecked. It holds because LoadItemTableConfig pairs this context type with a
    // GDSItemTableConfig.
    GDSItemTableConfig* Table() { return static_cast<GDSItemTableConfig*>(table); }
};

struct DlcContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "DlcItemContext"_h;
    GDSDLCItemConfig* Table() { return static_cast<GDSDLCItemConfig*>(table); }
};

// Shared by the three list openings of both tables, so they refuse input on the same terms.
constexpr uint32_t kItemTableOpenForm = kOpenRefusingCount | kOpenRefusingRequest;

// Adapts the typed loader to the untyped callback signature. The table is cast without a check, so
// this callback belongs to GDSItemTableConfig alone, whose GetLoadCallback hands it out.
bool LoadItemTableCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadItemTableConfig(static_cast<GDSItemTableConfig*>(table), areaId, data, size);
}
bool LoadDlcCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadDLCItemConfig(static_cast<GDSDLCItemConfig*>(table), areaId, data, size);
}

}  // namespace item_table_readers

using namespace item_table_readers;

int32_t ReadItemTableConfig_ITBL_ITEMS_LIST_BEG(varo::CParamCursor& cursor) {
    ItemTableContext* context = ImageOf<ItemTableContext>(cursor);
    // The null test has to come first, because Table() is called on the context. When the list is
    // refused, nextRow keeps its old value.
    if (context == nullptr || OpenList(*context, cursor, context->Table()->m_rows, kItemTableOpenForm) == 0) return 0;
    context->nextRow = 0;
    return 1;
}
int32_t ReadItemTableConfig_ITBL_ITEMS(varo::CParamCursor& cursor) {
    ItemTableContext* context = ImageOf<ItemTableContext>(cursor);
    ItemTableRow* row = context != nullptr ? NextRecord(context->nextRow, context->Table()->m_rows) : nullptr;
    if (row == nullptr) return 0;
    *row = {};
    // Values are taken by position, so the order of these statements is the order in the file and
    // must not change.
    row->itemId = cursor.GetInt();
    row->count = cursor.GetInt();
    // The cast keeps the low 8 bits: 255 stays 255, while 300 would be stored as 44.
    row->rate = static_cast<uint8_t>(cursor.GetInt());
    row->condition = ReadCondition(*context, cursor);
    // Optional last value; without it the flag stays as the reset above left it. Any positive
    // number becomes 1, zero and negatives become 0.
    if (cursor.HasValue()) row->flag = cursor.GetInt() > 0 ? 1 : 0;
    return 1;
}
// Leaves the rows in file order. The drop lists name their rows by position, so sorting here would
// make those runs point at other rows.
int32_t ReadItemTableConfig_ITBL_ITEMS_LIST_END(varo::CParamCursor& cursor) {
    return ImageOf<ItemTableContext>(cursor) != nullptr ? 1 : 0;
}

int32_t ReadItemTableConfig_ITBL_BASE_LIST_BEG(varo::CParamCursor& cursor) {
    ItemTableContext* context = ImageOf<ItemTableContext>(cursor);
    if (context == nullptr || OpenList(*context, cursor, context->Table()->m_tables, kItemTableOpenForm) == 0) return 0;
    context->nextTable = 0;
    return 1;
}
// The id of the drop list at the cursor; its entry run (which moves the cursor on) follows.
int32_t ReadItemTableConfig_ITBL_BASE(varo::CParamCursor& cursor) {
    ItemTableContext* context = ImageOf<ItemTableContext>(cursor);
    // Reads the cursor without moving it, because ITBL_BASE_REF_ITEMS must still find this record.
    // With nextTable at 0, this fills the id of record 0, the REF tag fills its run and moves on,
    // and the next ITBL_BASE gets record 1. Without the REF tag between them, the second ITBL_BASE
    // would write over the first.
    ItemTableRecord* record = context != nullptr ? RecordAt(context->nextTable, context->Table()->m_tables) : nullptr;
    if (record == nullptr) return 0;
    record->tableId = cursor.GetHash();
    return 1;
}
int32_t ReadItemTableConfig_ITBL_BASE_REF_ITEMS(varo::CParamCursor& cursor) {
    ItemTableContext* context = ImageOf<ItemTableContext>(cursor);
    if (context == nullptr) return 0;
    GDSItemTableConfig* table = context->Table();
    ItemTableRecord* record = NextRecord(context->nextTable, table->m_tables);
    if (record == nullptr) return 0;
    record->first = static_cast<uint16_t>(cursor.GetHash());
    record->count = static_cast<uint16_t>(cursor.GetHash());
    // Points into m_rows, so the row list has to be open before this tag is read and its storage
    // must stay put afterwards. GetRow treats a null here as a drop list without rows.
    record->items = table->m_rows.At(record->first);
    return 1;
}
int32_t ReadItemTableConfig_ITBL_BASE_LIST_END(varo::CParamCursor& cursor) {
    ItemTableContext* context = ImageOf<ItemTableContext>(cursor);
    return context != nullptr ? CloseUnguarded(context->Table()->m_tables) : 0;
}

int32_t ReadDLCItemConfig_DLC_SETTING_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    DlcContext* context = ImageOf<DlcContext>(cursor);
    return context != nullptr ? OpenList(*context, cursor, context->Table()->m_settings, kItemTableOpenForm) : 0;
}
int32_t ReadDLCItemConfig_DLC_SETTING_INFO(varo::CParamCursor& cursor) {
    DlcContext* context = ImageOf<DlcContext>(cursor);
    // The content table has a single list, so the context's inherited index is enough and no
    // separate cursor is kept.
    DlcSettingRecord* record = context != nullptr ? NextRecord(context->current, context->Table()->m_settings) : nullptr;
    if (record == nullptr) return 0;
    *record = {};
    record->contentId = cursor.GetHash();
    record->flagHash = cursor.GetHash();
    record->itemId = cursor.GetHash();
    // The condition may be missing here, whereas ITBL_ITEMS calls ReadCondition without asking
    // first.
    if (cursor.HasValue()) record->condition = ReadCondition(*context, cursor);
    return 1;
}
int32_t ReadDLCItemConfig_DLC_SETTING_INFO_LIST_END(varo::CParamCursor& cursor) {
    DlcContext* context = ImageOf<DlcContext>(cursor);
    return context != nullptr ? CloseUnguarded(context->Table()->m_settings) : 0;
}

// The tag readers write straight into the table's own lists through the context, so there is no
// separate move step as in the quest loader.
bool LoadItemTableConfig(GDSItemTableConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadInPlaceTable<ItemTableContext>(table, areaId, data, size, GetItemTableConfigTagTable(), {true, false},
                                              [](ItemTableContext& context, bool) {
                                                  // Hands the context's string pointer to the table,
                                                  // where it stays reachable after the context is
                                                  // gone.
                                                  context.Table()->m_pStringTable = context.strings;
                                              });
}

bool LoadDLCItemConfig(GDSDLCItemConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadInPlaceTable<DlcContext>(table, areaId, data, size, GetDLCItemConfigTagTable(), {true, false},
                                        [](DlcContext& context, bool) {
                                            context.Table()->m_pStringTable = context.strings;
                                        });
}

varo::ResDataLoadFn GDSItemTableConfig::GetLoadCallback() {
    return &LoadItemTableCallback;
}

varo::ResDataLoadFn GDSDLCItemConfig::GetLoadCallback() {
    return &LoadDlcCallback;
}

// Here i counts within the drop list, not within m_rows. With first 40 and count 3, i = 2 reads
// row 42 and i = 3 gives null. The row is fetched through m_rows.At rather than from the items
// pointer, which serves here just as a null test.
const ItemTableRow* GDSItemTableConfig::GetRow(const ItemTableRecord& table, uint32_t i) const {
    if (!IsLoaded() || table.items == nullptr || i >= table.count) return nullptr;
    return m_rows.At(static_cast<int32_t>(table.first + i));
}

}  // namespace vesk
