// What the record readers of every table file share: the three readers of a list (the list
// begin takes exactly count x record size bytes once, each item fills the next record, the list
// end sorts once), in the staged form (the loader's stage holds the lists until the whole file
// was read) and in the memory-table form (blocks from the table's Allocate), and the list begin
// of lists that carry a sort index filled by the file's "__SORT_INDEX" entries. Counts are
// checked before anything is taken: a count of 0 or less, one the file cannot hold (every record
// needs an entry of its own) and a size past 32 bits are refused, so file data can never make a
// block smaller than the records written into it. Every refusal of the file's values is reported
// on the entry (ReportBadEntry) before the reader answers 0.
#pragma once

#include <cstdint>
#include <cstring>

#include "engine/config/param_cursor.h"
#include "engine/config/record_list.h"
#include "engine/file/res_data_memory.h"
#include "engine/foundation/allocator.h"
#include "game/data/sort_index_stack.h"

namespace vesk {

// The fields of a loader's stage that the list readers use.
struct ListStage {
    varo::CResData* table = nullptr;
    uint32_t totalBytes = 0;  // string table and record blocks taken so far
    uint32_t fillCounter = 0;  // the next record an item reader fills
    uint8_t allocatorId = 0;
    uint32_t imageSize = 0;  // bytes of the file: the bound on every count
};

// The byte size of `count` records of `recordSize`, or 0 when the count is refused.
inline uint32_t CheckedListBytes(int32_t count, uint32_t recordSize, uint32_t imageSize) {
    if (count <= 0 || static_cast<uint32_t>(count) > imageSize) return 0;
    const uint64_t bytes = uint64_t{static_cast<uint32_t>(count)} * recordSize;
    return bytes <= 0xFFFFFFFFu ? static_cast<uint32_t>(bytes) : 0;
}

// The list begin's checks of the file's values, reported on the entry: a count the file cannot
// hold, and a second begin of a list that holds records. The byte size, or 0 when refused.
inline uint32_t CheckListBegin(varo::CParamCursor& cursor, int32_t count, uint32_t recordSize,
                               uint32_t imageSize, bool listHoldsRecords) {
    const uint32_t bytes = CheckedListBytes(count, recordSize, imageSize);
    if (bytes == 0) {
        varo::ReportBadEntry(cursor, "list count %d refused (records of %u bytes, file of %u bytes)", count,
                             recordSize, imageSize);
        return 0;
    }
    if (listHoldsRecords) {
        varo::ReportBadEntry(cursor, "list begun again while it holds its records");
        return 0;
    }
    return bytes;
}

// List begin, staged form: the fill counter restarts, `count` zero-filled records are taken
// (alignment 16) from the stage's area and the list is opened unsorted. A second begin of a
// list that holds records is refused (its block would be lost). 1 when the list was opened.
template <class T>
int32_t BeginStagedList(ListStage* stage, varo::CParamCursor& cursor, varo::TRecordList<T>& list) {
    if (stage == nullptr) return 0;
    stage->fillCounter = 0;
    const int32_t count = cursor.GetInt();
    const uint32_t bytes =
        CheckListBegin(cursor, count, sizeof(T), stage->imageSize, list.m_pRecords != nullptr);
    if (bytes == 0) return 0;
    void* block = varo::AllocateZeroedFromAllocator(bytes, stage->allocatorId & varo::kAreaIdMask, {16, 0});
    stage->totalBytes += bytes;
    if (block == nullptr) return 0;
    list.Init(static_cast<T*>(block), bytes / static_cast<uint32_t>(sizeof(T)));
    return 1;
}

// List begin, memory-table form: the records come from the table's Allocate (zero-filled).
template <class T>
int32_t BeginMemoryList(varo::CResDataMemory* table, uint32_t imageSize, uint32_t* fillCounter,
                        varo::CParamCursor& cursor, varo::TRecordList<T>& list) {
    if (table == nullptr) return 0;
    if (fillCounter != nullptr) *fillCounter = 0;
    const int32_t count = cursor.GetInt();
    const uint32_t bytes = CheckListBegin(cursor, count, sizeof(T), imageSize, list.m_pRecords != nullptr);
    if (bytes == 0) return 0;
    void* block = table->AllocateZeroed(bytes);
    if (block == nullptr) return 0;
    list.Init(static_cast<T*>(block), bytes / static_cast<uint32_t>(sizeof(T)));
    return 1;
}

// Item reader, steps 1-3: the record the entry fills, or null when the entry is ignored (no
// stage, the list is full or has no records). The counter advances either way.
template <class T>
T* NextStagedRecord(uint32_t* fillCounter, varo::TRecordList<T>& list) {
    if (fillCounter == nullptr) return nullptr;
    const uint32_t index = (*fillCounter)++;
    return index < 0x80000000u ? list.At(static_cast<int32_t>(index)) : nullptr;
}

// List end: sorted once by key (the sorted flag keeps a second end from sorting again).
template <class T>
int32_t EndList(varo::TRecordList<T>& list) {
    list.SortOnce();
    return 1;
}

// List begin of a list with a sort index (values: record count, column count). The records are
// taken as BeginStagedList does; when the area starts a group at them, the index buffer (count x
// columns x 2 bytes) is taken inside that group, so it is freed with the records, and a receiver
// is pushed for the file's "__SORT_INDEX" entries. The list holds the buffer without owning it.
template <class T>
int32_t BeginStagedListWithSortIndex(ListStage* stage, varo::CParamCursor& cursor, varo::TRecordList<T>& list) {
    if (stage == nullptr) return 0;
    const int32_t count = cursor.PeekInt();
    if (BeginStagedList(stage, cursor, list) == 0) return 0;
    const int32_t columns = cursor.GetInt();
    if (columns <= 0 || columns > 0xFF) return 1;
    const uint64_t indexBytes = uint64_t{static_cast<uint32_t>(count)} * static_cast<uint32_t>(columns) * 2u;
    uint16_t* buffer = nullptr;
    const uint8_t areaId = stage->allocatorId & varo::kAreaIdMask;
    if (indexBytes <= 0xFFFFFFFFu) {
        varo::ScopedBlockGroup group(areaId, list.m_pRecords);
        if (group.IsOpen()) {
            buffer = static_cast<uint16_t*>(varo::AllocateZeroedFromAllocator(indexBytes, areaId, {16, 0}));
        }
    }
    if (buffer != nullptr) {
        PushSortIndex(count, columns, buffer);
        stage->totalBytes += static_cast<uint32_t>(indexBytes);
    }
    list.AttachBlock(buffer, static_cast<uint8_t>(columns));
    return 1;
}

}  // namespace vesk
