// Counts the allocations a benchmark makes: the heap's, by replacing the global operator new, and
// the memory areas', through a counting allocator over the C heap that every area can be put on.
// Include it in exactly one file of a benchmark program (each program is one file): the
// replacement is a definition, and a program holds one.
//
// The address sanitizer replaces operator new itself and does not let a program do it again, so a
// sanitized build (VARO_SANITIZER_HEAP) keeps the sanitizer's and counts nothing: kHeapCounted is
// false there and a benchmark reports its heap figure as -1.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/foundation/memory/allocator.h"

namespace varo::bench {

#if defined(VARO_SANITIZER_HEAP)
inline constexpr bool kHeapCounted = false;
#else
inline constexpr bool kHeapCounted = true;
#endif

// Allocations are counted only while counting is on, so the benchmark's own set-up (and the
// framework's) stays out of the figure.
inline std::atomic<bool> g_heapCounting{false};
inline std::atomic<uint64_t> g_heapAllocations{0};

// Counts the allocations made between its start and its end (or Stop). Scopes do not nest.
class HeapCountScope {
public:
    HeapCountScope() : m_before(g_heapAllocations.load(std::memory_order_relaxed)) {
        g_heapCounting.store(true, std::memory_order_relaxed);
    }
    ~HeapCountScope() { Stop(); }
    HeapCountScope(const HeapCountScope&) = delete;
    HeapCountScope& operator=(const HeapCountScope&) = delete;

    // The allocations counted so far; stops counting.
    uint64_t Stop() {
        g_heapCounting.store(false, std::memory_order_relaxed);
        if (!m_stopped) m_made = g_heapAllocations.load(std::memory_order_relaxed) - m_before;
        m_stopped = true;
        return m_made;
    }

private:
    uint64_t m_before;
    uint64_t m_made = 0;
    bool m_stopped = false;
};

// Every block a memory area hands out on the counting allocator.
inline std::atomic<uint64_t> g_areaAllocations{0};

class CountingAreaAllocator : public IAllocator {
public:
    void* Allocate(ALLOC_REQUEST& r) override {
        g_areaAllocations.fetch_add(1, std::memory_order_relaxed);
        const uint64_t alignment = r.alignment > 16 ? r.alignment : 16;
        return std::aligned_alloc(alignment, (r.size + alignment - 1) & ~(alignment - 1));
    }
    uint32_t Free(void* p) override {
        std::free(p);
        return 1;
    }
    const char* GetName() const override { return "BENCH"; }
    uintptr_t GetBase() const override { return 0; }
    uint32_t GetSize() const override { return 0xFFFFFFFFu; }
    uint32_t GetUsedSize() const override { return 0; }
    uint32_t GetBlockCount() const override { return 0; }
    uint32_t GetLargestFree(uint32_t) const override { return 0xFFFFFFFFu; }
    uint32_t GetReserved1() const override { return 0; }
    uint32_t GetReserved2() const override { return 0; }
};

// Puts every memory area on the counting allocator.
inline void InstallCountingAllocators() {
    static CountingAreaAllocator allocator;
    IAllocator* entries[kAreaCount] = {};
    for (IAllocator*& e : entries) e = &allocator;
    InstallAllocatorTable(entries);
}

// The figure a benchmark reports: allocations per unit of work, or -1 where nothing is counted.
inline double HeapPer(uint64_t allocations, double units) {
    if (!kHeapCounted) return -1.0;
    return units > 0.0 ? static_cast<double>(allocations) / units : 0.0;
}

}  // namespace varo::bench

#if !defined(VARO_SANITIZER_HEAP)
void* operator new(std::size_t size) {
    if (varo::bench::g_heapCounting.load(std::memory_order_relaxed))
        varo::bench::g_heapAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    std::abort();  // a benchmark that runs out of memory has nothing to report
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
#endif
