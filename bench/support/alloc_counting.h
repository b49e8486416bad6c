// Allocation counting for a benchmark program: a memory-area allocator over the C heap that counts
// every block it hands out, and (outside the sanitizer builds, whose own replacement forbids it)
// a replacement of the global operator new that counts while counting is switched on. Include
// it from the one source file of a benchmark program: the replacement operators are defined here.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

#include "engine/foundation/allocator.h"

namespace bench_alloc {

inline std::atomic<uint64_t> g_areaAllocations{0};
inline std::atomic<uint64_t> g_heapAllocations{0};
inline std::atomic<bool> g_countHeap{false};

#if defined(VARO_SANITIZER_HEAP)
inline constexpr bool kHeapCounted = false;
#else
inline constexpr bool kHeapCounted = true;
#endif

class CountingAreaAllocator : public varo::IAllocator {
public:
    void* Allocate(varo::ALLOC_REQUEST& r) override {
        ++g_areaAllocations;
        return std::aligned_alloc(16, (r.size + 15) & ~uint64_t{15});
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

// Every memory area on the counting allocator.
inline void InstallCountingAllocators() {
    static CountingAreaAllocator allocator;
    varo::IAllocator* entries[varo::kAreaCount] = {};
    for (varo::IAllocator*& e : entries) e = &allocator;
    varo::InstallAllocatorTable(entries);
}

}  // namespace bench_alloc

#if !defined(VARO_SANITIZER_HEAP)
void* operator new(std::size_t size) {
    if (bench_alloc::g_countHeap.load(std::memory_order_relaxed)) ++bench_alloc::g_heapAllocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    std::abort();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#endif
