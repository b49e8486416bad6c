// Interim small-block pool of the pooled heaps: fixed-size slots in one buffer taken from a
// memory area, a free chain (freed slots go to its tail, allocation takes its head) and a used
// mark per slot, so O(1) both ways and a second free of a slot is ignored. It stands in for
// the engine's list pool until the pooled heap is switched over; it does not clear slots.
#pragma once

#include <cstdint>

#include "engine/foundation/allocator.h"

namespace vesk {

class CSmallBlockSlotPool {
public:
    static constexpr uint32_t kMaxCapacity = 0xFFFF;
    static constexpr uint16_t kNoSlot = 0xFFFF;

    CSmallBlockSlotPool() = default;
    ~CSmallBlockSlotPool() { Release(); }
    CSmallBlockSlotPool(const CSmallBlockSlotPool&) = delete;
    CSmallBlockSlotPool& operator=(const CSmallBlockSlotPool&) = delete;

    // Takes one 16-byte aligned buffer from `allocator` for `capacity` slots of `elementSize`
    // bytes (zero-filled). Capacity 0 releases and succeeds. False (pool unchanged) when the pool
    // already has a buffer, the capacity is above 65,535, the element size is 0 or the
    // allocator is missing or refuses.
    bool Create(varo::IAllocator* allocator, uint32_t capacity, uint32_t elementSize);
    // Gives the buffer back to its allocator; live slots are forgotten.
    void Release();

    void* Alloc();  // null when every slot is in use
    // False, and nothing changes, unless the address is a slot in use.
    bool Free(void* address);
    // True when the address lies inside the slot area.
    bool Contains(const void* address) const;
    // True when the address is the start of a slot in use.
    bool IsAllocated(const void* address) const;

    uint32_t GetElementSize() const { return m_elementSize; }
    void SetElementSize(uint32_t size) {
        if (m_buffer == nullptr) m_elementSize = size;
    }
    uint32_t GetCapacity() const { return m_capacity; }
    uint32_t GetUsedCount() const { return m_usedCount; }
    uint32_t GetFreeCount() const { return m_capacity - m_usedCount; }
    const void* GetBuffer() const { return m_buffer; }

private:
    bool IsSlotStart(const void* address) const;
    uint16_t* NextLinks() const;
    uint8_t* UsedMarks() const;

    varo::IAllocator* m_allocator = nullptr;
    char* m_buffer = nullptr;
    uint32_t m_capacity = 0;
    uint32_t m_elementSize = 0;
    uint32_t m_usedCount = 0;
    uint16_t m_freeHead = kNoSlot;
    uint16_t m_freeTail = kNoSlot;
};

}  // namespace vesk
