/*
 * Hands out posix_memalign blocks and records each with its requested size in m_blocks, which Free
 * consults before it releases anything. The failure switches are tested before memory is taken, so
 * a forced failure adds no block. Both scope constructors fill a whole table and install it, and
 * the scope's destructor resets it, so an installed allocator has to outlive its scope.
 */
#include "tests/support/test_allocator.h"

#include <cstdlib>

namespace varo::test {

TestAllocator::~TestAllocator() {
    for (auto& [pointer, size] : m_blocks) std::free(pointer);
}

void* TestAllocator::Allocate(ALLOC_REQUEST& request) {
    ++m_allocCalls;
    m_lastSize = request.size;
    m_lastAlignment = request.alignment;
    bool fail = m_failing;
    if (!fail && m_failAfter) {
        // After FailAfter(2) the count goes 2, 1, 0 over two calls, and the third call fails.
        if (m_successesLeft == 0) {
            fail = true;
        } else {
            --m_successesLeft;
        }
    }
    if (fail) {
        ++m_failedAllocs;
        return nullptr;
    }
    size_t alignment = request.alignment ? request.alignment : GetDefaultAlignment();
    // posix_memalign refuses an alignment smaller than a pointer.
    if (alignment < alignof(void*)) alignment = alignof(void*);
    // A zero-byte request still takes one byte, but it is recorded as 0 so that m_liveBytes
    // follows what was asked for.
    const size_t size = request.size ? static_cast<size_t>(request.size) : 1u;
    void* pointer = nullptr;
    if (posix_memalign(&pointer, alignment, size) != 0) {
        ++m_failedAllocs;
        return nullptr;
    }
    m_blocks.emplace(pointer, request.size);
    m_liveBytes += request.size;
    return pointer;
}

uint32_t TestAllocator::Free(void* pointer) {
    ++m_freeCalls;
    auto it = m_blocks.find(pointer);
    if (it == m_blocks.end()) {
        if (pointer != nullptr) ++m_badFrees;
        return 0;
    }
    const uint64_t size = it->second;
    m_liveBytes -= size;
    m_blocks.erase(it);
    std::free(pointer);
    return static_cast<uint32_t>(size);
}

void TestAllocator::ResetCounters() {
    // Live blocks, live bytes and the failure switches are kept, so blocks still out can be freed
    // correctly afterwards.
    m_allocCalls = m_failedAllocs = m_freeCalls = m_badFrees = 0;
    m_lastSize = 0;
    m_lastAlignment = 0;
}

AllocatorTableScope::AllocatorTableScope(IAllocator* allocator, std::initializer_list<uint8_t> ids) {
    // Areas that no id names stay null in the installed table.
    IAllocator* entries[kAreaCount] = {};
    if (ids.size() == 0) {
        for (IAllocator*& entry : entries) entry = allocator;
    } else {
        for (uint8_t id : ids) {
            if (id < kAreaCount) entries[id] = allocator;
        }
    }
    InstallAllocatorTable(entries);
}

AllocatorTableScope::AllocatorTableScope(std::initializer_list<std::pair<uint8_t, IAllocator*>> areas) {
    IAllocator* entries[kAreaCount] = {};
    for (const auto& [id, allocator] : areas) {
        if (id < kAreaCount) entries[id] = allocator;
    }
    InstallAllocatorTable(entries);
}

AllocatorTableScope::~AllocatorTableScope() {
    ResetAllAllocators();
}

}  // namespace varo::test
