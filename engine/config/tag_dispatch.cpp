// Tag tables: the sort-once rule, the bisection, and the process-wide dispatch globals.
// The globals are atomics: they are written at start-up and read by every walk.
#include "engine/config/tag_dispatch.h"

#include <atomic>
#include <mutex>

#include "engine/config/param_cursor.h"
#include "engine/config/tag_rows.h"
#include "engine/foundation/hash.h"

namespace varo {

namespace tag_dispatch_detail {

std::mutex g_sortLock;

int32_t ReadSortIndexEntry(CParamCursor& cursor);

constinit std::array g_fallbackRows = SortTagRows(std::to_array<TagDispatchRow>({
    {"__SORT_INDEX"_h, &ReadSortIndexEntry},
    {0, nullptr},
}));

std::atomic<const TagDispatchRow*> g_publishedRows{nullptr};
std::atomic<uint32_t> g_publishedCount{0};
std::atomic<DefaultTagReaderFn> g_defaultReader{nullptr};
std::atomic<SortIndexSinkFn> g_sortIndexSink{nullptr};

// The one "__SORT_INDEX" reader: 1 in all cases, the entry going to the sink when one is set.
int32_t ReadSortIndexEntry(CParamCursor& cursor) {
    SortIndexSinkFn sink = g_sortIndexSink.load(std::memory_order_acquire);
    if (sink != nullptr) sink(cursor);
    return 1;
}

}  // namespace tag_dispatch_detail

bool SortTagDispatchTable(TagDispatchRow* rows, uint16_t* count, uint8_t* sorted) {
    if (rows == nullptr || count == nullptr || sorted == nullptr) return false;
    // Fast path once sorted; the flag is published after the count and the rows.
    if (std::atomic_ref<uint8_t>(*sorted).load(std::memory_order_acquire) != 0) return true;
    std::lock_guard<std::mutex> lock(tag_dispatch_detail::g_sortLock);
    if (*count == 0 && *sorted == 0) {
        uint32_t n = 0;
        while (rows[n].hash != 0 && n < 0xFFFFu) ++n;
        *count = static_cast<uint16_t>(n);
    }
    if (*sorted != 0) return true;
    BubbleSortTagRows(rows, *count);
    std::atomic_ref<uint8_t>(*sorted).store(1, std::memory_order_release);
    return true;
}

const TagDispatchRow* FindTagRow(const TagDispatchRow* rows, uint32_t count, uint32_t hash) {
    if (rows == nullptr || count == 0) return nullptr;
    int64_t lo = 0;
    int64_t hi = static_cast<int64_t>(count) - 1;
    while (lo <= hi) {
        int64_t mid = lo + (hi - lo + 1) / 2;
        uint32_t h = rows[mid].hash;
        if (h == hash) return &rows[mid];
        if (hash < h) {
            hi = mid - 1;
        } else {
            lo = mid + 1;
        }
    }
    return nullptr;
}

DefaultTagReaderFn GetProcessDefaultTagReader() {
    return tag_dispatch_detail::g_defaultReader.load(std::memory_order_acquire);
}

void SetProcessDefaultTagReader(DefaultTagReaderFn reader) {
    tag_dispatch_detail::g_defaultReader.store(reader, std::memory_order_release);
}

int32_t DefaultTagReaderNoop(uint32_t, CParamCursor&) {
    return 1;
}

GlobalTagTableView GetGlobalTagTable() {
    // Count first: a reader that sees the rows also sees a count that belongs to them.
    uint32_t count = tag_dispatch_detail::g_publishedCount.load(std::memory_order_acquire);
    const TagDispatchRow* rows = tag_dispatch_detail::g_publishedRows.load(std::memory_order_acquire);
    if (rows == nullptr) count = 0;
    return {rows, count};
}

void RegisterGlobalTagTable() {
    using namespace tag_dispatch_detail;
    g_publishedCount.store(static_cast<uint32_t>(g_fallbackRows.size() - 1), std::memory_order_release);
    g_publishedRows.store(g_fallbackRows.data(), std::memory_order_release);
}

void UnregisterGlobalTagTable() {
    tag_dispatch_detail::g_publishedRows.store(nullptr, std::memory_order_release);
    tag_dispatch_detail::g_publishedCount.store(0, std::memory_order_release);
}

void SetSortIndexSink(SortIndexSinkFn sink) {
    tag_dispatch_detail::g_sortIndexSink.store(sink, std::memory_order_release);
}

void InitConfigReaderGlobals() {
    RegisterGlobalTagTable();
    SetProcessDefaultTagReader(&DefaultTagReaderNoop);
}

void ResetConfigReaderGlobals() {
    UnregisterGlobalTagTable();
    SetProcessDefaultTagReader(nullptr);
    SetSortIndexSink(nullptr);
}

}  // namespace varo
