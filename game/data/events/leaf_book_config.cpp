// The leaf book file's readers and its in-place loader. News items are sorted by id at their
// closing entry; each keeps its place in file order. Comment runs are attached by news id, so the
// comment settings may come before or after the news list is sorted.
#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/menus/menu_tables.h"
#include "game/data/table_loader.h"
#include "game/data/tags/input_option_menu_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Unlike a context with one index per list, this one fills both the news and the comments through
// the inherited current.
struct LeafBookContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "LeafBookConfigContext"_h;
    // Kept as an id and not as a record pointer: closing the news list reorders the records, and a
    // pointer would then name another item.
    uint32_t newsId = 0;  // set by "LEAFBOOK_COMMENT_CFG"
};

LeafBookContext* LeafBookContextOf(varo::CParamCursor& cursor) {
    return ImageOf<LeafBookContext>(cursor);
}
GDSLeafBookConfig& LeafBookTableOf(LeafBookContext& context) {
    return *static_cast<GDSLeafBookConfig*>(context.table);
}

// Because the lists share one running index, the entries of one must be finished before the other
// is opened.
template <class T>
int32_t OpenLeafBookList(varo::CParamCursor& cursor, TRecordList<T> GDSLeafBookConfig::*list) {
    LeafBookContext* context = LeafBookContextOf(cursor);
    if (context == nullptr) return 0;
    return OpenList(*context, cursor, LeafBookTableOf(*context).*list, kOpen16BitCount | kOpenRefusingRequest);
}

// For entries that carry nothing to store: they succeed whenever the cursor belongs to a leaf book
// load.
int32_t AcceptLeafBookEntry(varo::CParamCursor& cursor) {
    return LeafBookContextOf(cursor) != nullptr ? 1 : 0;
}

// The downcast is unchecked, so the callback must be paired with a GDSLeafBookConfig.
bool LoadLeafBookCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadLeafBookConfig(static_cast<GDSLeafBookConfig*>(table), areaId, data, size);
}

}  // namespace

int32_t ReadLeafBookConfig_LEAFBOOK_NEWS_CFG_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenLeafBookList(cursor, &GDSLeafBookConfig::m_news);
}

// Seven values come first (id, five hashes, condition), followed by two optional groups, values 8
// to 12 and 13 to 14. The reset clears the comment run too, so a run can only be attached after
// its news entry has been read.
int32_t ReadLeafBookConfig_LEAFBOOK_NEWS_CFG(varo::CParamCursor& cursor) {
    LeafBookContext* context = LeafBookContextOf(cursor);
    LeafBookNewsRecord* record = context != nullptr ? NextRecord(context->current, LeafBookTableOf(*context).m_news) : nullptr;
    if (record == nullptr) return 0;
    *record = {};
    record->id = cursor.GetHash();
    // The order of this list is the order of values 2 to 6 in the entry.
    for (uint32_t* hash : {&record->h2, &record->h3, &record->h4, &record->h5, &record->h6}) *hash = cursor.GetHash();
    record->condition = ReadCondition(*context, cursor);
    // One value left is enough to read the whole group; the presence of the other four is not
    // tested.
    if (cursor.HasValue()) {
        record->image = ReadCopiedString(*context, cursor);
        record->secondImage = ReadCopiedString(*context, cursor);
        record->h10 = cursor.GetHash();
        record->h11 = cursor.GetHash();
        record->value12 = static_cast<uint16_t>(cursor.GetInt());
    }
    // Reached with values left only if the first group was complete, so an entry cannot give h13
    // while leaving out value 12. An entry of 13 values sets h13 and reads h14 as 0.
    if (cursor.HasValue()) {
        record->h13 = cursor.GetHash();
        record->h14 = cursor.GetHash();
    }
    // NextRecord has already advanced current, hence the minus 1: the first item gets key 0, the
    // third key 2. It has to be stored now, since sorting by id loses the file position.
    record->key = static_cast<uint16_t>(context->current - 1);
    return 1;
}

int32_t ReadLeafBookConfig_LEAFBOOK_NEWS_CFG_LIST_END(varo::CParamCursor& cursor) {
    LeafBookContext* context = LeafBookContextOf(cursor);
    return context != nullptr ? CloseUnguarded(LeafBookTableOf(*context).m_news) : 0;
}

int32_t ReadLeafBookConfig_LEAFBOOK_COMMENT_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenLeafBookList(cursor, &GDSLeafBookConfig::m_comments);
}

// Style and c5 are optional but positional: c5 can only be given after a style. Left out, they
// keep the values of the reset record.
int32_t ReadLeafBookConfig_LEAFBOOK_COMMENT_DATA(varo::CParamCursor& cursor) {
    LeafBookContext* context = LeafBookContextOf(cursor);
    LeafBookComment* record = context != nullptr ? NextRecord(context->current, LeafBookTableOf(*context).m_comments) : nullptr;
    if (record == nullptr) return 0;
    *record = {};
    record->c1 = cursor.GetHash();
    record->c2 = cursor.GetHash();
    record->condition = ReadCondition(*context, cursor);
    if (cursor.HasValue()) record->style = static_cast<uint8_t>(cursor.GetInt());
    if (cursor.HasValue()) record->c5 = cursor.GetHash();
    return 1;
}

// No sort here: a news item's run addresses comments by their position in the file.
int32_t ReadLeafBookConfig_LEAFBOOK_COMMENT_DATA_LIST_END(varo::CParamCursor& cursor) {
    return AcceptLeafBookEntry(cursor);
}

// The settings have no list of their own, so there is nothing to allocate; their runs are written
// into the news records.
int32_t ReadLeafBookConfig_LEAFBOOK_COMMENT_CFG_LIST_BEG(varo::CParamCursor& cursor) {
    return AcceptLeafBookEntry(cursor);
}

// The id is not looked up yet, so an unknown one is accepted here and refused at the run entry
// that follows.
int32_t ReadLeafBookConfig_LEAFBOOK_COMMENT_CFG(varo::CParamCursor& cursor) {
    LeafBookContext* context = LeafBookContextOf(cursor);
    if (context == nullptr) return 0;
    context->newsId = cursor.GetHash();
    return 1;
}

// The run is stored as written without consulting m_comments, so the comment data may also come
// later in the file. A second run entry under the same setting replaces the first. Before any
// setting, newsId is 0 and the lookup is for id 0.
int32_t ReadLeafBookConfig_LEAFBOOK_COMMENT_CFG_REF_DATA(varo::CParamCursor& cursor) {
    LeafBookContext* context = LeafBookContextOf(cursor);
    if (context == nullptr) return 0;
    LeafBookNewsRecord* news = FindRecordById(LeafBookTableOf(*context).m_news, context->newsId);
    if (news == nullptr) return 0;
    news->firstComment = cursor.GetInt();
    news->commentCount = cursor.GetInt();
    return 1;
}

int32_t ReadLeafBookConfig_LEAFBOOK_COMMENT_CFG_LIST_END(varo::CParamCursor& cursor) {
    return AcceptLeafBookEntry(cursor);
}

bool LoadLeafBookConfig(GDSLeafBookConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadInPlaceTable<LeafBookContext>(table, areaId, data, size, GetLeafBookConfigTagTable(), {true, false});
}

varo::ResDataLoadFn GDSLeafBookConfig::GetLoadCallback() {
    return &LoadLeafBookCallback;
}

}  // namespace vesk
