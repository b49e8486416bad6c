// The pictorial book and play data memory files' readers and their in-place loaders: 16-bit list
// counts, openings that get no block refused with the list kept, records cleared before their
// values. The memory list carries an index block that the file's "__SORT_INDEX" entries fill.
#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/menus/menu_tables.h"
#include "game/data/table_loader.h"
#include "game/data/tags/input_option_menu_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Adds no state of its own: the table, the list position and the allocation state that the readers
// use come from TableLoadContext. Its kind hash differs from MemoryContext's because the two names
// differ.
struct BookContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "PictorialBookConfigContext"_h;
};

struct MemoryContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "PlayDataMemoryConfigContext"_h;
};

// Opens the list of one book. The index goes into m_books without a check here, so callers pass
// one of the table's own book constants. What OpenList answers becomes the entry's result.
int32_t OpenBook(varo::CParamCursor& cursor, uint32_t book) {
    BookContext* context = ImageOf<BookContext>(cursor);
    if (context == nullptr) return 0;
    auto* table = static_cast<GDSPictorialBookConfig*>(context->table);
    return OpenList(*context, cursor, table->m_books[book], kOpen16BitCount | kOpenRefusingRequest);
}

// Fills the next record of the given book. The position is the context's single current field,
// whichever book is being read, so the entries of the two books cannot be interleaved.
int32_t ReadBookEntry(varo::CParamCursor& cursor, uint32_t book) {
    BookContext* context = ImageOf<BookContext>(cursor);
    PictorialBookEntry* record =
        context != nullptr
            ? NextRecord(context->current, static_cast<GDSPictorialBookConfig*>(context->table)->m_books[book])
            : nullptr;
    // Covers both a missing context and a list with no record left to give. Leaving here means
    // that no column has been read and no record touched.
    if (record == nullptr) return 0;
    *record = {};
    // The columns are taken in file order, the hashes first, so these reads cannot be reordered
    // without shifting the values after them.
    for (uint32_t& hash : record->hashes) hash = cursor.GetHash();
    // Keeps the low 16 bits: 65537 in the file would be stored as 1.
    record->value5 = static_cast<uint16_t>(cursor.GetInt());
    // The human book alone has a condition column. For the other book, or when the column is
    // absent, the condition keeps its cleared value and the entry still succeeds.
    if (book == GDSPictorialBookConfig::kHumanBook && cursor.HasValue()) record->condition = ReadCondition(*context, cursor);
    return 1;
}

// Closing a book changes nothing in the table. It just answers whether the cursor carries a book
// context.
int32_t AcceptBookEntry(varo::CParamCursor& cursor) {
    return ImageOf<BookContext>(cursor) != nullptr ? 1 : 0;
}

// Adapts the loader to the generic callback signature. The downcast is unchecked, so this callback
// must be paired with a GDSPictorialBookConfig.
bool LoadBookCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadPictorialBookConfig(static_cast<GDSPictorialBookConfig*>(table), areaId, data, size);
}

bool LoadMemoryCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadPlayDataMemoryConfig(static_cast<GDSPlayDataMemoryConfig*>(table), areaId, data, size);
}

}  // namespace

// The tag itself selects the book. This reader and its entry reader must name the same constant,
// or records would be counted for one list and written to the other.
int32_t ReadPictorialBookConfig_FUNYA_PICTORIAL_BOOK_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenBook(cursor, GDSPictorialBookConfig::kFunyaBook);
}
int32_t ReadPictorialBookConfig_FUNYA_PICTORIAL_BOOK_INFO(varo::CParamCursor& cursor) {
    return ReadBookEntry(cursor, GDSPictorialBookConfig::kFunyaBook);
}
int32_t ReadPictorialBookConfig_FUNYA_PICTORIAL_BOOK_INFO_LIST_END(varo::CParamCursor& cursor) {
    return AcceptBookEntry(cursor);
}
int32_t ReadPictorialBookConfig_HUMAN_PICTORIAL_BOOK_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenBook(cursor, GDSPictorialBookConfig::kHumanBook);
}
int32_t ReadPictorialBookConfig_HUMAN_PICTORIAL_BOOK_INFO(varo::CParamCursor& cursor) {
    return ReadBookEntry(cursor, GDSPictorialBookConfig::kHumanBook);
}
int32_t ReadPictorialBookConfig_HUMAN_PICTORIAL_BOOK_INFO_LIST_END(varo::CParamCursor& cursor) {
    return AcceptBookEntry(cursor);
}

// Opens the list first and its index block second, as the block is opened for the list just set
// up.
int32_t ReadPlayDataMemoryConfig_PLAY_DATA_MEMORY_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    MemoryContext* context = ImageOf<MemoryContext>(cursor);
    if (context == nullptr) return 0;
    auto* table = static_cast<GDSPlayDataMemoryConfig*>(context->table);
    // A refused list ends the entry here, before an index block is requested for it.
    if (OpenList(*context, cursor, table->m_memories, kOpen16BitCount | kOpenRefusingRequest) == 0) return 0;
    return OpenIndexBlock(*context, cursor, table->m_memories);
}
// Reads two hashes and then an optional condition. An entry that ends after the second hash is
// complete and keeps the cleared condition.
int32_t ReadPlayDataMemoryConfig_PLAY_DATA_MEMORY_INFO(varo::CParamCursor& cursor) {
    MemoryContext* context = ImageOf<MemoryContext>(cursor);
    PlayDataMemoryEntry* record =
        context != nullptr
            ? NextRecord(context->current, static_cast<GDSPlayDataMemoryConfig*>(context->table)->m_memories)
            : nullptr;
    if (record == nullptr) return 0;
    *record = {};
    record->id = cursor.GetHash();
    record->value2 = cursor.GetHash();
    if (cursor.HasValue()) record->condition = ReadCondition(*context, cursor);
    return 1;
}
int32_t ReadPlayDataMemoryConfig_PLAY_DATA_MEMORY_INFO_LIST_END(varo::CParamCursor& cursor) {
    return ImageOf<MemoryContext>(cursor) != nullptr ? 1 : 0;
}

// The context type and the tag table belong together: the readers ask the cursor for a
// BookContext, so a table with another file's tags would lead to readers that look for a different
// context.
bool LoadPictorialBookConfig(GDSPictorialBookConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadInPlaceTable<BookContext>(table, areaId, data, size, GetPictorialBookConfigTagTable(), {true, false});
}

bool LoadPlayDataMemoryConfig(GDSPlayDataMemoryConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadInPlaceTable<MemoryContext>(table, areaId, data, size, GetPlayDataMemoryConfigTagTable(),
                                           {true, false});
}

// Hands out the type-erased callback, not LoadPictorialBookConfig itself, whose first parameter is
// the concrete table type.
varo::ResDataLoadFn GDSPictorialBookConfig::GetLoadCallback() {
    return &LoadBookCallback;
}

varo::ResDataLoadFn GDSPlayDataMemoryConfig::GetLoadCallback() {
    return &LoadMemoryCallback;
}

}  // namespace vesk
