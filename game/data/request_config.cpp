// The request file's readers and in-place loader. Openings take any count (0 gives no block). A
// request or item table entry remembers its position as the link index before the checks, so a
// link after a refused entry is refused too; links do not advance anything.
#include "game/data/request_config.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/tags/talk_quest_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;
using ReqTable = GDSRequestConfig;

// State shared by the tag readers during one load. The readers reach it through the cursor and
// write straight into the lists of the table it points to, so there is no separate copy to move
// over at the end.
struct RequestContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "RequestConfigContext"_h;
    // Position of the entry that the next link fills. It is kept apart from current, which
    // NextRecord moves on to the following entry.
    int32_t linkIndex = 0;
};

// The list is named by a pointer to member, so one body serves all four lists of the table.
template <class T>
int32_t ReqOpen(varo::CParamCursor& cursor, TRecordList<T> ReqTable::*member) {
    RequestContext* context = ImageOf<RequestContext>(cursor);
    if (context == nullptr) return 0;
    // Positions start over with each list; a value left from the previous list would point a link
    // at an unrelated entry.
    context->linkIndex = 0;
    return OpenList(*context, cursor, static_cast<ReqTable*>(context->table)->*member, kOpenUntestedCount);
}
// Entries of the two plain id lists take no link, so linkIndex stays untouched.
int32_t ReqReadId(varo::CParamCursor& cursor, TRecordList<int32_t> ReqTable::*member) {
    RequestContext* context = ImageOf<RequestContext>(cursor);
    if (context == nullptr) return 0;
    int32_t* record = NextRecord(context->current, static_cast<ReqTable*>(context->table)->*member);
    if (record == nullptr) return 0;
    *record = cursor.GetInt();
    return 1;
}
template <class T>
T* ReqNextLinked(varo::CParamCursor& cursor, TRecordList<T> ReqTable::*member) {
    RequestContext* context = ImageOf<RequestContext>(cursor);
    if (context == nullptr) return nullptr;
    // Has to be saved before NextRecord changes current. For the entry at position 4, linkIndex
    // stays 4 and the following link finds that entry again.
    context->linkIndex = context->current;
    return NextRecord(context->current, static_cast<ReqTable*>(context->table)->*member);
}
// Reads the start and then the length of a run, in that order. Both are cut to 16 bits, so neither
// can exceed 65535.
template <class T>
int32_t ReqLink(varo::CParamCursor& cursor, TRecordList<T> ReqTable::*member) {
    RequestContext* context = ImageOf<RequestContext>(cursor);
    if (context == nullptr) return 0;
    T* record = RecordAt(context->linkIndex, static_cast<ReqTable*>(context->table)->*member);
    if (record == nullptr) return 0;
    record->first = static_cast<uint16_t>(cursor.GetInt());
    record->count = static_cast<uint16_t>(cursor.GetInt());
    return 1;
}
// Sorting moves the entries, while linkIndex holds a position in file order. All links of a list
// must therefore be read before its end tag.
template <class T>
int32_t ReqCloseSorting(varo::CParamCursor& cursor, TRecordList<T> ReqTable::*member) {
    RequestContext* context = ImageOf<RequestContext>(cursor);
    return context != nullptr ? CloseUnguarded(static_cast<ReqTable*>(context->table)->*member) : 0;
}
// The id lists must keep their file order: runs refer to them by position, and sorting would make
// each run cover other ids.
int32_t ReqCloseNothing(varo::CParamCursor& cursor) {
    return ImageOf<RequestContext>(cursor) != nullptr ? 1 : 0;
}

bool ReqLoadRequestCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadRequestConfig(static_cast<ReqTable*>(table), areaId, data, size);
}

}  // namespace

int32_t ReadRequestConfig_REQUEST_ID_LIST_LIST_BEG(varo::CParamCursor& cursor) {
    return ReqOpen(cursor, &ReqTable::m_requestIds);
}
int32_t ReadRequestConfig_REQUEST_ID_LIST(varo::CParamCursor& cursor) {
    return ReqReadId(cursor, &ReqTable::m_requestIds);
}
int32_t ReadRequestConfig_REQUEST_ID_LIST_LIST_END(varo::CParamCursor& cursor) {
    return ReqCloseNothing(cursor);
}
int32_t ReadRequestConfig_REQUEST_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return ReqOpen(cursor, &ReqTable::m_requests);
}
// The cursor hands out values one after another, so the order of the reads below is the file's
// column order. It differs from the field order of RequestRecord: value2 comes right after the id.
int32_t ReadRequestConfig_REQUEST_INFO(varo::CParamCursor& cursor) {
    RequestRecord* record = ReqNextLinked(cursor, &ReqTable::m_requests);
    if (record == nullptr) return 0;
    *record = {};
    record->value3 = 0xFFFF;
    record->value4 = 0xFFFF;
    // Stays in place until the link supplies the real count; first starts at 0 from the clearing
    // above.
    record->count = 0xFFFF;
    record->id = static_cast<uint32_t>(cursor.GetInt());
    record->value2 = static_cast<uint8_t>(cursor.GetInt());
    record->value3 = static_cast<uint16_t>(cursor.GetInt());
    record->value4 = static_cast<uint16_t>(cursor.GetInt());
    record->value5 = static_cast<uint8_t>(cursor.GetInt());
    // Any positive number counts as set: 3 is stored as 1, while 0 and -1 are stored as 0.
    record->flag6 = cursor.GetInt() > 0 ? 1 : 0;
    record->flag7 = cursor.GetInt() > 0 ? 1 : 0;
    // The last column is optional, so its presence is tested before it is read.
    record->value8 = cursor.HasValue() ? cursor.GetInt() : 0;
    return 1;
}
int32_t ReadRequestConfig_REQUEST_INFO_REF_ID_LIST(varo::CParamCursor& cursor) {
    return ReqLink(cursor, &ReqTable::m_requests);
}
int32_t ReadRequestConfig_REQUEST_INFO_LIST_END(varo::CParamCursor& cursor) {
    return ReqCloseSorting(cursor, &ReqTable::m_requests);
}
int32_t ReadRequestConfig_SELECT_ITEM_TABLE_ID_LIST_LIST_BEG(varo::CParamCursor& cursor) {
    return ReqOpen(cursor, &ReqTable::m_itemTableIds);
}
int32_t ReadRequestConfig_SELECT_ITEM_TABLE_ID_LIST(varo::CParamCursor& cursor) {
    return ReqReadId(cursor, &ReqTable::m_itemTableIds);
}
int32_t ReadRequestConfig_SELECT_ITEM_TABLE_ID_LIST_LIST_END(varo::CParamCursor& cursor) {
    return ReqCloseNothing(cursor);
}
int32_t ReadRequestConfig_SELECT_ITEM_TABLE_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return ReqOpen(cursor, &ReqTable::m_selectItemTables);
}
// The clearing leaves first and count at 0, so an item table without a link has an empty run,
// unlike a request, whose count starts at 0xFFFF.
int32_t ReadRequestConfig_SELECT_ITEM_TABLE_INFO(varo::CParamCursor& cursor) {
    SelectItemTableRecord* record = ReqNextLinked(cursor, &ReqTable::m_selectItemTables);
    if (record == nullptr) return 0;
    *record = {};
    record->id = static_cast<uint32_t>(cursor.GetInt());
    return 1;
}
int32_t ReadRequestConfig_SELECT_ITEM_TABLE_INFO_REF_ID_LIST(varo::CParamCursor& cursor) {
    return ReqLink(cursor, &ReqTable::m_selectItemTables);
}
int32_t ReadRequestConfig_SELECT_ITEM_TABLE_INFO_LIST_END(varo::CParamCursor& cursor) {
    return ReqCloseSorting(cursor, &ReqTable::m_selectItemTables);
}

bool GDSRequestConfig::GetRequestId(const RequestRecord* request, uint32_t n, int32_t* out) const {
    if (out != nullptr) *out = 0;
    if (!IsLoaded() || request == nullptr || n >= request->count) return false;
    // With first 10 and count 3, n from 0 to 2 reads positions 10 to 12. The run is not checked
    // against the id list while loading, so the null test below catches positions past its end.
    const int32_t* id = m_requestIds.At(static_cast<int32_t>(request->first + n));
    if (id == nullptr) return false;
    if (out != nullptr) *out = *id;
    return true;
}

// Takes a position in the whole list, not within a run. A caller walking an item table's run adds
// its first and keeps to its count itself.
bool GDSRequestConfig::GetItemTableId(uint32_t position, int32_t* out) const {
    if (out != nullptr) *out = 0;
    // The pointer is formed only after the loaded and range tests have passed.
    const int32_t* id = IsLoaded() && position < m_itemTableIds.GetCount() ? m_itemTableIds.Data() + position : nullptr;
    if (id == nullptr) return false;
    if (out != nullptr) *out = *id;
    return true;
}

bool LoadRequestConfig(GDSRequestConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadInPlaceTable<RequestContext>(table, areaId, data, size, GetRequestConfigTagTable(), {false, true});
}

varo::ResDataLoadFn GDSRequestConfig::GetLoadCallback() {
    return &ReqLoadRequestCallback;
}

}  // namespace vesk
