// Process heap over posix_memalign (aligned_alloc would need the size to be a multiple of the
// alignment). Counters and the failure switch are atomics: the heap is used from any thread.
#include "engine/foundation/memory/process_heap.h"

#include <atomic>
#include <cstdlib>

namespace varo {
namespace process_heap_detail {
// Larger requests are refused before the C library sees them (1 TiB, more than any machine has).
constexpr uint64_t kProcessHeapMaxSize = uint64_t{1} << 40;
std::atomic<uint64_t> g_allocations{0};
std::atomic<uint64_t> g_failures{0};
std::atomic<uint64_t> g_frees{0};
std::atomic<uint64_t> g_failCountdown{0};

// True when an injected failure is due for this allocation.
bool TakeInjectedFailure() {
    uint64_t left = g_failCountdown.load(std::memory_order_relaxed);
    while (left != 0) {
        if (g_failCountdown.compare_exchange_weak(left, left - 1, std::memory_order_relaxed))
            return left == 1;
    }
    return false;
}
}  // namespace process_heap_detail

void* ProcessHeapAlloc(uint64_t size, uint32_t alignment) {
    using namespace process_heap_detail;
    if (alignment < 16) alignment = 16;
    const bool badRequest = (alignment & (alignment - 1)) != 0 || size > kProcessHeapMaxSize;
    void* p = nullptr;
    if (badRequest || TakeInjectedFailure() ||
        posix_memalign(&p, alignment, size == 0 ? 1 : static_cast<size_t>(size)) != 0) {
        g_failures.fetch_add(1, std::memory_order_relaxed);
        return nullptr;
    }
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    return p;
}

void ProcessHeapFree(void* pointer) {
    if (pointer == nullptr) return;
    process_heap_detail::g_frees.fetch_add(1, std::memory_order_relaxed);
    std::free(pointer);
}

ProcessHeapCounters GetProcessHeapCounters() {
    using namespace process_heap_detail;
    ProcessHeapCounters c;
    c.allocations = g_allocations.load(std::memory_order_relaxed);
    c.failures = g_failures.load(std::memory_order_relaxed);
    c.frees = g_frees.load(std::memory_order_relaxed);
    c.live = static_cast<int64_t>(c.allocations - c.frees);
    return c;
}

void SetProcessHeapFailure(uint64_t nth) {
    process_heap_detail::g_failCountdown.store(nth, std::memory_order_relaxed);
}

void* CHeapAllocatorBase::Alloc(ALLOC_REQUEST& request) {
    const uint32_t alignment = request.alignment < 16 ? 16 : request.alignment;
    void* p = ProcessHeapAlloc(request.size, alignment);
    if (p != nullptr) ++m_liveBlocks;
    return p;
}

uint32_t CHeapAllocatorBase::Release(void* pointer) {
    if (pointer == nullptr) return 0;
    ProcessHeapFree(pointer);
    RemoveLiveBlock();
    return 0;
}

}  // namespace varo
