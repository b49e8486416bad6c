// Tag tables: sorting once, the process-wide default reader and the global fallback table that
// every file's lookup falls back to (the "__SORT_INDEX" row). The program's own tables are sorted
// by the compiler (tag_rows.h); a table built at run time is counted and sorted on its first use
// under a lock. Neither changes afterwards, so lookups read it without locking.
#pragma once

#include <cstdint>

#include "engine/config/cfg_types.h"

namespace varo {

// Counts the rows (when the count is 0 and the table is not sorted yet), then sorts them by
// unsigned hash with a stable bidirectional bubble sort, once. False only for a null table.
bool SortTagDispatchTable(TagDispatchRow* rows, uint16_t* count, uint8_t* sorted);
inline bool SortTagDispatchTable(TagDispatchTable& table) {
    return SortTagDispatchTable(table.rows, &table.count, &table.sorted);
}

// Bisection over sorted rows [0, count); null when the hash has no row.
const TagDispatchRow* FindTagRow(const TagDispatchRow* rows, uint32_t count, uint32_t hash);

// The process-wide default reader that CfgBinReader::Init captures; null until start-up installs
// DefaultTagReaderNoop.
DefaultTagReaderFn GetProcessDefaultTagReader();
void SetProcessDefaultTagReader(DefaultTagReaderFn reader);
int32_t DefaultTagReaderNoop(uint32_t tagHash, CParamCursor& cursor);

// The published fallback table {rows, count}; empty until RegisterGlobalTagTable.
struct GlobalTagTableView {
    const TagDispatchRow* rows;
    uint32_t count;
};
GlobalTagTableView GetGlobalTagTable();

// Publishes the built-in fallback table ("__SORT_INDEX"), sorted by the compiler.
void RegisterGlobalTagTable();
// Withdraws the published table (teardown and tests).
void UnregisterGlobalTagTable();

// The "__SORT_INDEX" row hands its cursor to this sink (the sort-index builder stack owns it).
// Without a sink the entry is ignored (answer 0).
using SortIndexSinkFn = int32_t (*)(CParamCursor& cursor);
void SetSortIndexSink(SortIndexSinkFn sink);

// Start-up: publishes the fallback table and installs DefaultTagReaderNoop.
void InitConfigReaderGlobals();
// Back to the state before InitConfigReaderGlobals (teardown and tests).
void ResetConfigReaderGlobals();

}  // namespace varo
