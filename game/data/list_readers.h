// The record-reader protocol every configuration table shares. A loader hands its readers one
// table image (TableImage and the table's own fields behind it) through the reader's load
// context; the readers open a list from its count (one zero-filled block sized exactly from the
// count), fill the record at the running index, link further values into the last record read,
// and close the list (nothing, a sort once, or an index sort). The steps come in the settled
// forms below; a table names the form of each reader. Counts are checked before anything is
// taken: a negative count never reaches an allocator, and a count whose block would not fit a
// 32-bit size is treated as a request that failed, so file data can never make a block smaller
// than the records written into it. A list takes the count its file gives, however few records
// follow: the rest stay zero-filled (the closing sort stays cheap over them, see
// ShakerSortByKey). A count the reader refuses, a negative count and a list opened again while
// it holds records are reported on the entry (ReportBadEntry); a block the memory area cannot
// serve is reported as bad data by TakeTableBlock and AllocateRecords.
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/config/cfg_types.h"
#include "engine/config/param_cursor.h"
#include "engine/config/record_list.h"
#include "engine/file/res_data_memory.h"
#include "engine/foundation/memory/allocator.h"
#include "game/data/events/event_condition.h"
#include "game/data/sort_index_stack.h"

namespace vesk {

// Degrees in the file, radians in the record: the single-precision value of pi/180.
inline constexpr float kDegreesToRadians = 0.017453292f;

// What every table image (staged loads) and load context (in-place loads) starts with.
struct TableImage {
    varo::CResData* table = nullptr;
    uint32_t byteTotal = 0;  // string-table copy and list blocks taken so far (staged loads)
    int32_t current = 0;  // the current item index of the shared running index
    uint8_t allocatorId = 0;
    bool direct = false;  // blocks come from the table's CResDataMemory::Allocate
    uint32_t imageSize = 0;  // bytes of the file
    char* strings = nullptr;  // the string-table copy, or null
    uint32_t stringBytes = 0;
    const char* name = "";  // the table class, for reports
    uint32_t sortIndexDepth = 0;  // the sort-index stack's depth when the walk began
};

// The context of an in-place load: a local of the loader, zero at the start, holding the table
// pointer and the shared fields above, followed by the table's own working fields (the current
// record, the cursor of the next record, ...) in the struct a table derives from this one.
struct TableLoadContext : TableImage {};

// The image of kind Image that the loader installed as the reader's load context, or null (no
// context, or one of another table type).
template <class Image>
Image* ImageOf(varo::CParamCursor& cursor) {
    varo::CfgLoadContext* context = cursor.GetLoadContext();
    if (context == nullptr || context->object == nullptr || context->flags != Image::kImageKind) return nullptr;
    return static_cast<Image*>(context->object);
}

// ---- Opening a list -----------------------------------------------------------------------------

// Forms of an opening; 0 is the default (skipping count, null list, zero-filled, index reset).
enum ListOpenForm : uint32_t {
    kOpenUntestedCount = 1u << 0,  // a count of 0 asks for 0 bytes (and gets no block)
    kOpenRefusingCount = 1u << 1,  // a count below 1 refuses the entry
    kOpen16BitCount = 1u << 2,  // the count keeps its low 16 bits, unsigned
    kOpenRefusingRequest = 1u << 3,  // a failed request refuses the entry; the list keeps what it had
    kOpenKeptList = 1u << 4,  // a failed or skipped request keeps the list as it was
    kOpenUnfilled = 1u << 5,  // the block is not zero-filled
    kOpenNoIndexReset = 1u << 6,  // the running index is not reset (per-list indices)
};

// Whether a block of `count` records of `recordSize` fits a 32-bit size (and the count is not
// negative).
inline bool ListCountFits(int64_t count, uint64_t recordSize) {
    return count >= 0 && static_cast<uint64_t>(count) <= 0xFFFFFFFFu &&
           static_cast<uint64_t>(count) * recordSize <= 0xFFFFFFFFu;
}

// A block of `bytes` for the image's table: from the table's Allocate (direct) or from the
// image's memory area at alignment 16 (staged, counted in the byte total whether or not it came
// back). Zero-filled unless asked not to. Null for 0 bytes; a request the memory (table or
// area) cannot serve answers null and is reported as bad data with the table's name.
void* TakeTableBlock(TableImage& image, uint64_t bytes, bool zero = true);
// Gives a staged block back (nothing for null, a direct table, or a not-owned area).
void ReturnTableBlock(TableImage& image, void* block);

// Opens `list` from the entry's first value (the record count) in the given form; the result is
// the reader's (1 taken, 0 refused). A staged list opened a second time gives its old block back
// before the new one replaces it.
template <class T>
int32_t OpenList(TableImage& image, varo::CParamCursor& cursor, varo::TRecordList<T>& list, uint32_t form = 0) {
    if ((form & kOpenNoIndexReset) == 0) image.current = 0;
    int64_t count = cursor.GetInt();
    if ((form & kOpen16BitCount) != 0) count = static_cast<uint16_t>(count);
    const bool untested = (form & (kOpenUntestedCount | kOpen16BitCount)) != 0;
    if (list.m_pRecords != nullptr) {
        // Taken as the form says (the old block is given back or stays with the table), but a file
        // that opens a list twice is not what its writer meant.
        varo::ReportBadEntry(cursor, "%s: list count %lld opens again a list that holds %u records", image.name,
                             static_cast<long long>(count), list.m_count);
    }
    if (count < 1) {
        const bool refused = (form & kOpenRefusingCount) != 0 || (untested && (form & kOpenRefusingRequest) != 0);
        if (refused || count < 0) {
            varo::ReportBadEntry(cursor, "%s: list count %lld %s", image.name, static_cast<long long>(count),
                                 refused ? "refused" : "taken as an empty list");
        }
        if (refused) return 0;
        if ((form & kOpenKeptList) != 0) return 1;
        if (list.m_pRecords != nullptr && !image.direct) ReturnTableBlock(image, list.m_pRecords);
        list.Init(nullptr, 0);
        return 1;
    }
    void* block = nullptr;
    if (ListCountFits(count, sizeof(T))) {
        block = TakeTableBlock(image, static_cast<uint64_t>(count) * sizeof(T), (form & kOpenUnfilled) == 0);
    } else {
        varo::ReportBadEntry(cursor, "%s: list count %lld refused: too large for a block", image.name,
                             static_cast<long long>(count));
    }
    if (block == nullptr) {
        if ((form & kOpenRefusingRequest) != 0) return 0;
        if ((form & kOpenKeptList) != 0) return 1;
    }
    if (list.m_pRecords != nullptr && !image.direct) ReturnTableBlock(image, list.m_pRecords);
    list.Init(static_cast<T*>(block), block != nullptr ? static_cast<uint32_t>(count) : 0);
    return 1;
}

// Whether a staged index block's bytes count in the byte total only when the block was placed
// (some tables count them always, others only then).
inline constexpr bool kIndexBytesWhenPlaced = true;

// The index block of a list just opened: value 2 is the column count (read only when present in
// the optional-columns form). Staged tables place the block behind the records only when the
// area groups it with them (it is then freed with them), direct tables take it from the table;
// the block is registered for the file's "__SORT_INDEX" entries and attached to the list.
template <class T>
int32_t OpenIndexBlock(TableImage& image, varo::CParamCursor& cursor, varo::TRecordList<T>& list,
                       bool optionalColumns = false, bool countOnlyPlaced = false) {
    if (optionalColumns && !cursor.HasValue()) return 1;
    const int32_t columns = cursor.GetInt();
    const uint32_t count = list.m_pRecords != nullptr ? list.m_count : 0;
    if (columns < 1 || count == 0 || count > 0x10000u) {
        list.AttachBlock(nullptr, static_cast<uint8_t>(columns));
        return 1;
    }
    const uint64_t bytes = uint64_t{count} * static_cast<uint32_t>(columns) * 2u;
    uint16_t* block = nullptr;
    if (bytes <= 0xFFFFFFFFu) {
        if (image.direct) {
            block = static_cast<uint16_t*>(TakeTableBlock(image, bytes));
        } else {
            const uint8_t area = image.allocatorId & varo::kAreaIdMask;
            varo::ScopedBlockGroup group(area, list.m_pRecords);
            if (group.IsOpen()) block = static_cast<uint16_t*>(varo::AllocateZeroedFromAllocator(bytes, area, {16, 0}));
            if (!countOnlyPlaced || group.IsOpen()) image.byteTotal += static_cast<uint32_t>(bytes);
        }
    }
    if (block != nullptr) PushSortIndex(static_cast<int32_t>(count), columns, block);
    list.AttachBlock(block, static_cast<uint8_t>(columns));
    return 1;
}

// Reports a block of `bytes` that the memory of table `name` could not serve.
void ReportUnservedBlock(const char* name, uint64_t bytes);

// A zero-filled block of `count` records from the table (its group), or null for a count below
// 1 or a failed request (reported).
template <class T>
T* AllocateRecords(varo::CResDataMemory* table, int32_t count) {
    if (table == nullptr || count < 1 || uint64_t{static_cast<uint32_t>(count)} * sizeof(T) > 0xFFFFFFFFu)
        return nullptr;
    const uint64_t bytes = uint64_t{static_cast<uint32_t>(count)} * sizeof(T);
    T* block = static_cast<T*>(table->AllocateZeroed(static_cast<uint32_t>(bytes)));
    if (block == nullptr) ReportUnservedBlock("configuration table", bytes);
    return block;
}

// ---- Records and links --------------------------------------------------------------------------

// Advance-first form: the record at the running index (which advances whether or not the entry
// is then taken), or null when that index lies outside the list.
template <class T, class Index>
T* NextRecord(Index& current, varo::TRecordList<T>& list) {
    const Index index = current;
    current = static_cast<Index>(index + 1);
    return list.At(static_cast<int32_t>(index));
}
// The record at the running index without advancing (advance-on-success and pair forms).
template <class T, class Index>
T* RecordAt(Index current, varo::TRecordList<T>& list) {
    return list.At(static_cast<int32_t>(current));
}
// Link form: the last record read (running index - 1), or null.
template <class T, class Index>
T* LastRecord(Index current, varo::TRecordList<T>& list) {
    return list.At(static_cast<int32_t>(current) - 1);
}

// ---- Closing ------------------------------------------------------------------------------------

// Guarded form: sorts once when a record was read and the last one read lies in the list.
template <class T>
int32_t CloseGuarded(int32_t current, varo::TRecordList<T>& list) {
    if (current != 0 && list.At(current - 1) != nullptr) list.SortOnce();
    return 1;
}
// Unguarded form: sorts once whenever the sorted flag is 0.
template <class T>
int32_t CloseUnguarded(varo::TRecordList<T>& list) {
    list.SortOnce();
    return 1;
}
// Refusing guarded form: 0 (nothing sorted) when no record was read or the last one read lies
// outside the list.
template <class T>
int32_t CloseRefusingGuarded(int32_t current, varo::TRecordList<T>& list) {
    if (current == 0 || list.At(current - 1) == nullptr) return 0;
    list.SortOnce();
    return 1;
}
// Refusing unguarded form: 0 when no record entry came since the opening.
template <class T>
int32_t CloseRefusingUnguarded(int32_t current, varo::TRecordList<T>& list) {
    if (current == 0) return 0;
    list.SortOnce();
    return 1;
}
// Index-sorting form: column 0 of the index block rebuilt in key order; the records stay put.
template <class T>
int32_t CloseIndexSorting(varo::TRecordList<T>& list) {
    list.SortIndexBlock();
    return 1;
}

// ---- Values -------------------------------------------------------------------------------------

inline float ReadAngle(varo::CParamCursor& cursor) {
    return cursor.GetFloat() * kDegreesToRadians;
}
// A string value that lies in the image's string-table copy, writable (conditions are decoded
// in place); null otherwise.
char* ReadCopiedString(const TableImage& image, varo::CParamCursor& cursor);
// A condition text: null when absent or empty (the record holds), the decoded condition, or for a
// text that does not decode, a condition that never holds (reported with the table's name).
const ConditionBuffer* ReadCondition(const TableImage& image, varo::CParamCursor& cursor);

}  // namespace vesk
