// The table loading frame. A table is filled from one tagged configuration file in one of two
// forms, fixed by its class:
// - staged (classes on varo::CResData): the readers build the lists in the table's image on the
//   loader's stack, taking blocks from the memory area at alignment 16; only a walk that
//   succeeded moves the lists and the string-table copy into the table, and the table's own
//   release callback frees them block by block. A failed load gives back everything it took.
// - in place (classes on varo::CResDataMemory): the readers allocate through the table, so every
//   block of one load forms one allocation group that ReleaseGroupedTable frees with the first.
// Tables whose records keep strings read them from a copy of the file's string table in table
// memory, so no pointer into the file image outlives the load; when that copy cannot be made the
// load fails. An in-place table with strings that reads the text form keeps every statement's
// strings in one block of its group instead of the parser's per-statement buffer. Main thread only: one file is read at a time, and the "__SORT_INDEX" receivers a
// load pushed are popped when its walk ends.
#pragma once

#include <cstdint>
#include <type_traits>

#include "engine/config/cfg_reader.h"
#include "engine/config/cfg_types.h"
#include "engine/file/res_data.h"
#include "engine/file/res_data_memory.h"
#include "game/data/config_table.h"
#include "game/data/list_readers.h"

namespace vesk {

// The release callback every in-place table shares: ClearLists, then the whole group freed
// through its first block (unless bit 7 of the allocator id is set), then not loaded.
inline void ReleaseGroupedTable(uint8_t areaId, varo::CResData* table) {
    varo::ReleaseMemoryResource(areaId, table);
}

// Gives a staged list's records block back through the area and clears the list.
template <class T>
void FreeListRecords(varo::TRecordList<T>& list, uint8_t areaId) {
    FreeTableBlock(list.m_pRecords, areaId);
    list.Clear();
}

namespace table_loader_detail {

// Opens the reader over the image; false when there is no table of tags or the image is not
// binary and `binaryOnly` is set.
bool OpenReader(varo::CfgBinReader& reader, varo::TagDispatchTable& tags, const void* data, uint32_t size,
                const char* name);
// A table that reads only the binary form refuses a text image: reported (unless the reader
// already reported an image of neither form); false.
bool RefuseTextForm(const varo::CfgBinReader& reader);
// Copies the string table into `image` through TakeTableBlock and points the reader at the copy.
// True when there is no string table, or the copy was made; false when it could not be.
// Text form: takes the block that keeps the statements' strings (as large as the text, which
// bounds them) and makes it the image's strings; false when it could not be taken.
bool CopyStrings(varo::CfgBinReader& reader, TableImage& image);
// Walks every entry with the image as load context of `kind`; the receivers the walk left on
// the "__SORT_INDEX" stack are popped. False without entries to walk. A text walk with the
// image's strings set parses each statement's strings into that block, behind the ones before.
bool WalkImage(varo::CfgBinReader& reader, TableImage& image, uint32_t kind);

}  // namespace table_loader_detail

template <class Table>
void ReleaseStagedTable(uint8_t areaId, varo::CResData* resource);

// Staged load of `table`: Image derives from TableImage and has
//   static constexpr uint32_t kImageKind;          the load-context tag of its readers
//   template <class F> void ForEachList(F f);      every list it builds (freed on failure)
//   void MoveInto(Table& table);                   the lists (MoveRecordList) and copy handed over
//   void FreeNestedBlocks(uint8_t areaId);         (optional) blocks its records own, on failure
// An image without FreeNestedBlocks whose table has one hands a failed walk's lists to the table,
// whose release gives them back with the blocks under their records.
// False, with the table untouched, for a null table, allocator id 0, no data, a text-form file, a
// loaded table, a failed string-table copy or a walk that failed.
template <class Image, class Table>
bool LoadStagedTable(Table* table, uint8_t areaId, const void* data, uint32_t size, varo::TagDispatchTable& tags,
                     bool copyStrings, varo::ResDataReleaseFn release) {
    using namespace table_loader_detail;
    if (!CanLoadTable(table, areaId, data, size) || table->IsLoaded()) return false;
    varo::CfgBinReader reader;
    if (!OpenReader(reader, tags, data, size, Table::kClassName)) return false;
    if (!reader.IsBinary()) return RefuseTextForm(reader);
    Image image;
    image.table = table;
    image.allocatorId = areaId;
    image.imageSize = size;
    image.name = Table::kClassName;
    image.byteTotal = reader.GetStringTableSize();
    bool ok = !copyStrings || CopyStrings(reader, image);
    if (ok) ok = WalkImage(reader, image, Image::kImageKind);
    if (!ok) {
        if constexpr (!requires { image.FreeNestedBlocks(areaId); } && requires { table->FreeNestedBlocks(areaId); }) {
            // The blocks the records own are known to the table's release only: the lists go to
            // the (unloaded) table, which gives everything back and is left empty.
            char* strings = image.strings;
            image.MoveInto(*table);
            bool stringsMoved = false;
            if constexpr (requires { table->m_pStringTable; }) stringsMoved = table->m_pStringTable == strings;
            ReleaseStagedTable<Table>(areaId, table);
            if (!stringsMoved) FreeTableBlock(strings, areaId);
            return false;
        }
        if constexpr (requires { image.FreeNestedBlocks(areaId); }) image.FreeNestedBlocks(areaId);
        image.ForEachList([&](auto& list) { FreeListRecords(list, areaId); });
        FreeTableBlock(image.strings, areaId);
        return false;
    }
    table->SetAllocatorId(areaId);
    table->MarkLoaded(release, image.byteTotal);
    image.MoveInto(*table);
    return true;
}

// The release of a staged table: when the allocator id owns its memory, the class's nested
// blocks (FreeNestedBlocks, when it has them), every list's records and the string-table copy
// (when the class keeps one) go back to the area; then the table is not loaded and ClearLists
// empties its headers.
template <class Table>
void ReleaseStagedTable(uint8_t areaId, varo::CResData* resource) {
    auto* table = static_cast<Table*>(resource);
    if (table == nullptr) return;
    if ((areaId & varo::kAreaNotOwned) == 0) {
        if constexpr (requires { table->FreeNestedBlocks(areaId); }) table->FreeNestedBlocks(areaId);
        table->ForEachList([&](auto& list) { FreeListRecords(list, areaId); });
        if constexpr (requires { table->m_pStringTable; }) {
            FreeTableBlock(const_cast<char*>(table->m_pStringTable), areaId);
        }
    }
    table->ClearLoaded();
    table->ClearLists();
}

// How an in-place table treats its file.
struct InPlaceForm {
    bool copyStrings;  // the string table (text form: the statements' strings) is kept in the group
    bool refuseText;  // the text form is refused
};

// In-place load of `table` (a varo::CResDataMemory class); Context derives from TableLoadContext and
// has kImageKind. `post` (optional) runs after the walk with the context and the walk's result.
// The table gets ReleaseGroupedTable before any entry is read and becomes ready when the load
// took at least one block. False for no data, a refused text form, a loaded table or a string
// table that could not be copied (what was taken is given back then).
template <class Context, class Table, class Post>
bool LoadInPlaceTable(Table* table, uint8_t areaId, const void* data, uint32_t size, varo::TagDispatchTable& tags,
                      InPlaceForm form, Post post) {
    using namespace table_loader_detail;
    static_assert(std::is_base_of_v<TableLoadContext, Context>, "an in-place load runs on a TableLoadContext");
    if (table == nullptr || data == nullptr || size == 0 || table->IsLoaded()) return false;
    varo::CfgBinReader reader;
    if (!OpenReader(reader, tags, data, size, Table::kClassName)) return false;
    if (!reader.IsBinary() && form.refuseText) return RefuseTextForm(reader);
    Context context;
    context.table = table;
    context.allocatorId = areaId;
    context.direct = true;
    context.imageSize = size;
    context.name = Table::kClassName;
    table->m_releaseCallback = &ReleaseGroupedTable;
    table->SetAllocatorId(areaId);
    table->m_dataSize = 0;
    table->m_ready = 0;
    if (form.copyStrings && !CopyStrings(reader, context)) {
        table->ClearLists();
        table->FreeMemory(areaId);
        table->ClearLoaded();
        return false;
    }
    const bool ok = WalkImage(reader, context, Context::kImageKind);
    post(context, ok);
    table->EndAllocationGroup();
    table->FinishLoad();
    return ok;
}

template <class Context, class Table>
bool LoadInPlaceTable(Table* table, uint8_t areaId, const void* data, uint32_t size, varo::TagDispatchTable& tags,
                      InPlaceForm form) {
    return LoadInPlaceTable<Context>(table, areaId, data, size, tags, form, [](Context&, bool) {});
}

}  // namespace vesk
