// What every configuration table of the game shares: the table-level lookup (null while the
// table is not loaded and for id 0), the record type of lists whose file readers are not written
// yet, the table form over such lists, and the loaders and release callbacks that the load
// callbacks are built from. A table whose class has no record readers yet still loads: its file
// is walked with its tag table, nothing is kept, the log says so, and the table answers every
// lookup with null like an empty table. Main thread only (one file is parsed at a time).
#pragma once

#include <cstdint>
#include <type_traits>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "engine/file/res_data_memory.h"

namespace vesk {

using varo::FindRecordById;
using varo::MoveRecordList;
using varo::TRecordList;

// The record of a list whose reader is still to come: its key is its first word.
struct PendingRecord {
    uint32_t id;
    static uint64_t GetKey(const PendingRecord& r) { return r.id; }
};

// Lookup by id through a table: null without searching while the table is not loaded or for id
// 0; otherwise the list's own sorted flag decides between bisection and scan.
template <class T>
T* FindTableRecord(const varo::CResData& table, const TRecordList<T>& list, uint32_t id) {
    if (!table.IsLoaded() || id == 0) return nullptr;
    return FindRecordById(list, id);
}

// The forms a table takes its memory in.
enum class TableForm : uint8_t {
    kListOwning,  // each list holds its own records block (varo::CResData)
    kMemory,  // every block comes from the table's Allocate (varo::CResDataMemory)
};

// A table over `ListCount` lists whose records no reader fills yet. Construction leaves every
// list empty; destruction releases what a load left and clears every list.
template <class Base, uint32_t ListCount>
class TPendingTable : public Base {
public:
    static constexpr uint32_t kListCount = ListCount;

    TPendingTable() = default;
    ~TPendingTable() override {
        this->Release();
        ClearLists();
    }
    void ClearLists() override {
        for (TRecordList<PendingRecord>& list : m_lists) list.Clear();
        m_pStringTable = nullptr;
    }
    TRecordList<PendingRecord>& GetList(uint32_t index) { return m_lists[index < ListCount ? index : 0]; }
    const TRecordList<PendingRecord>& GetList(uint32_t index) const {
        return m_lists[index < ListCount ? index : 0];
    }

    TRecordList<PendingRecord> m_lists[ListCount];
    const char* m_pStringTable = nullptr;
};

// ---- Load and release steps ---------------------------------------------------------------------

// The common checks of every loader: a table, a memory area, data and a size.
inline bool CanLoadTable(const varo::CResData* table, uint8_t areaId, const void* data, uint32_t size) {
    return table != nullptr && (areaId & varo::kAreaIdMask) != 0 && data != nullptr && size != 0;
}

// Walks the file with the tag table listed under `className` and loads the table empty, with
// `release` as its release callback: entries of readers still to come are counted and reported
// once per load. False when the checks fail or the table is loaded already (its memory would be
// lost); the table is unchanged then.
bool LoadTableWithoutReaders(const char* className, varo::CResData* table, uint8_t areaId, const void* data,
                             uint32_t size, varo::ResDataReleaseFn release);
// How many entries the last LoadTableWithoutReaders left to readers still to come.
uint32_t GetLastUnreadEntryCount();

// Release callbacks. A list-owning table's memory is given back by its ClearLists-less form
// here (each list frees nothing; the records blocks belong to the table's release); the pending
// tables hold no records, so both forms clear the loaded state and the lists.
void ReleaseListOwningTable(uint8_t areaId, varo::CResData* table);
inline void ReleaseMemoryTable(uint8_t areaId, varo::CResData* table) {
    varo::ReleaseMemoryResource(areaId, table);
}

// The load callback of a pending table class.
template <class Table>
bool LoadPendingTable(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    constexpr bool kMemory = std::is_base_of_v<varo::CResDataMemory, Table>;
    return LoadTableWithoutReaders(Table::kClassName, table, areaId, data, size,
                                   kMemory ? &ReleaseMemoryTable : &ReleaseListOwningTable);
}

// Frees a block of a list-owning table's load (nothing for null or a not-owned area).
void FreeTableBlock(void* block, uint8_t areaId);

}  // namespace vesk
