// A test allocator over malloc/free that counts its calls and can be told to fail, plus a scope
// that installs it into the area table and clears the table again. Every block it hands out is
// tracked, so a test can check that nothing leaked and that frees match allocations.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <unordered_map>
#include <utility>

#include "engine/foundation/memory/allocator.h"

namespace varo::test {

class TestAllocator : public IAllocator {
public:
    explicit TestAllocator(const char* name = "TEST") : m_name(name) {}
    ~TestAllocator() override;

    void* Allocate(ALLOC_REQUEST& request) override;
    // Frees a block of this allocator; an unknown pointer is counted in BadFrees and left alone.
    uint32_t Free(void* pointer) override;
    const char* GetName() const override { return m_name; }
    uint32_t GetId() const override { return m_id; }
    void SetId(uint32_t id) override { m_id = id; }
    uintptr_t GetBase() const override { return 0; }
    uint32_t GetSize() const override { return 0xFFFFFFFFu; }
    uint32_t GetUsedSize() const override { return static_cast<uint32_t>(m_liveBytes); }
    uint32_t GetBlockCount() const override { return static_cast<uint32_t>(m_blocks.size()); }
    uint32_t GetLargestFree(uint32_t) const override { return 0xFFFFFFFFu; }
    uint32_t GetReserved1() const override { return 0; }
    uint32_t GetReserved2() const override { return 0; }
    bool Contains(const void* pointer) const override {
        return m_blocks.count(const_cast<void*>(pointer)) != 0;
    }

    // Failure switch: every allocation fails while set.
    void SetFailing(bool failing) {
        m_failing = failing;
        if (!failing) m_failAfter = false;
    }
    // Lets `successes` more allocations through, then fails every one after (until cleared by
    // SetFailing(false) or another FailAfter).
    void FailAfter(uint32_t successes) {
        m_failAfter = true;
        m_successesLeft = successes;
    }

    uint32_t AllocCalls() const { return m_allocCalls; }  // every call, failed ones included
    uint32_t FailedAllocs() const { return m_failedAllocs; }
    uint32_t FreeCalls() const { return m_freeCalls; }
    uint32_t BadFrees() const { return m_badFrees; }
    uint64_t LiveBlocks() const { return m_blocks.size(); }
    uint64_t LiveBytes() const { return m_liveBytes; }
    uint64_t LastRequestSize() const { return m_lastSize; }
    uint32_t LastRequestAlignment() const { return m_lastAlignment; }
    void ResetCounters();

private:
    const char* m_name;
    uint32_t m_id = 0;
    bool m_failing = false;
    bool m_failAfter = false;
    uint32_t m_successesLeft = 0;
    uint32_t m_allocCalls = 0;
    uint32_t m_failedAllocs = 0;
    uint32_t m_freeCalls = 0;
    uint32_t m_badFrees = 0;
    uint64_t m_lastSize = 0;
    uint32_t m_lastAlignment = 0;
    uint64_t m_liveBytes = 0;
    std::unordered_map<void*, uint64_t> m_blocks;
};

// Installs one allocator into the given area ids (all 47 when the list is empty), or one allocator
// per area, and resets the table when it goes out of scope.
class AllocatorTableScope {
public:
    explicit AllocatorTableScope(IAllocator* allocator, std::initializer_list<uint8_t> ids = {});
    // One allocator per area id: {{id, allocator}, ...}, so a block shows which area it came from.
    explicit AllocatorTableScope(std::initializer_list<std::pair<uint8_t, IAllocator*>> areas);
    ~AllocatorTableScope();
    AllocatorTableScope(const AllocatorTableScope&) = delete;
    AllocatorTableScope& operator=(const AllocatorTableScope&) = delete;
};

}  // namespace varo::test
