// Buffer: element area (capacity x element size, rounded up to 4), then one u16 free-chain link
// per slot, then one used byte per slot.
#include "game/memory/small_block_slot_pool.h"

#include <cstring>

namespace vesk {
namespace slot_pool_detail {
// Hands out fixed-size slots from one buffer, with the bookkeeping stored behind the elements.
// Create takes the buffer from an allocator and chains all slots; Alloc takes the head of the
// chain, Free appends to its tail, and the used bytes let Free turn down a slot that is already
// free. NextLinks and UsedMarks compute their addresses from capacity and element size, so both
// must be set before either is called.
uint64_t ElementBytes(uint32_t capacity, uint32_t elementSize) {
    return (uint64_t{capacity} * elementSize + 3) & ~uint64_t{3};
}
}  // namespace slot_pool_detail

uint16_t* CSmallBlockSlotPool::NextLinks() const {
    return reinterpret_cast<uint16_t*>(m_buffer + slot_pool_detail::ElementBytes(m_capacity, m_elementSize));
}

uint8_t* CSmallBlockSlotPool::UsedMarks() const {
    return reinterpret_cast<uint8_t*>(NextLinks() + m_capacity);
}

bool CSmallBlockSlotPool::Create(varo::IAllocator* allocator, uint32_t capacity, uint32_t elementSize) {
    // Capacity 0 is a valid request for an empty pool: it drops any buffer held and succeeds even
    // without an allocator.
    if (capacity == 0) {
        Release();
        return true;
    }
    if (m_buffer != nullptr || allocator == nullptr || elementSize == 0 || capacity > kMaxCapacity)
        return false;
    // The 3 extra bytes per slot are the 2-byte link and the used byte: 4 slots of 48 bytes need
    // 192 + 12 = 204.
    const uint64_t bytes = slot_pool_detail::ElementBytes(capacity, elementSize) + uint64_t{capacity} * 3;
    varo::ALLOC_REQUEST request{bytes, 16, 0};
    auto* buffer = static_cast<char*>(allocator->Allocate(request));
    if (buffer == nullptr) return false;
    m_allocator = allocator;
    m_buffer = buffer;
    m_capacity = capacity;
    m_elementSize = elementSize;
    m_usedCount = 0;
    std::memset(m_buffer, 0, static_cast<size_t>(bytes));
    uint16_t* next = NextLinks();
    // Links each slot to the next and ends the chain with kNoSlot; 3 slots give 1, 2, kNoSlot.
    for (uint32_t i = 0; i < capacity; ++i)
        next[i] = static_cast<uint16_t>(i + 1 < capacity ? i + 1 : kNoSlot);
    m_freeHead = 0;
    m_freeTail = static_cast<uint16_t>(capacity - 1);
    return true;
}

void CSmallBlockSlotPool::Release() {
    if (m_buffer != nullptr && m_allocator != nullptr) m_allocator->Free(m_buffer);
    m_allocator = nullptr;
    m_buffer = nullptr;
    m_capacity = 0;
    m_usedCount = 0;
    m_freeHead = m_freeTail = kNoSlot;
}

void* CSmallBlockSlotPool::Alloc() {
    if (m_freeHead == kNoSlot) return nullptr;
    const uint16_t slot = m_freeHead;
    uint16_t* next = NextLinks();
    m_freeHead = next[slot];
    // Taking the last free slot empties the chain, so the tail must go too, or Free would append
    // to a slot in use.
    if (m_freeHead == kNoSlot) m_freeTail = kNoSlot;
    next[slot] = kNoSlot;
    UsedMarks()[slot] = 1;
    ++m_usedCount;
    return m_buffer + uint64_t{slot} * m_elementSize;
}

bool CSmallBlockSlotPool::Contains(const void* address) const {
    if (m_buffer == nullptr) return false;
    const auto p = reinterpret_cast<uintptr_t>(address);
    const auto start = reinterpret_cast<uintptr_t>(m_buffer);
    return p >= start && p < start + uint64_t{m_capacity} * m_elementSize;
}

// Contains runs first and rejects a pool without a buffer, so the modulo is reached only with the
// element size Create accepted.
bool CSmallBlockSlotPool::IsSlotStart(const void* address) const {
    return Contains(address) &&
           (reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(m_buffer)) % m_elementSize ==
               0;
}

bool CSmallBlockSlotPool::IsAllocated(const void* address) const {
    if (!IsSlotStart(address)) return false;
    const auto offset = reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(m_buffer);
    return UsedMarks()[offset / m_elementSize] != 0;
}

bool CSmallBlockSlotPool::Free(void* address) {
    if (!IsSlotStart(address)) return false;
    const auto slot = static_cast<uint16_t>(
        (reinterpret_cast<uintptr_t>(address) - reinterpret_cast<uintptr_t>(m_buffer)) / m_elementSize);
    uint8_t* used = UsedMarks();
    // A slot freed twice stops here; linking it again would damage the chain.
    if (used[slot] == 0) return false;
    used[slot] = 0;
    uint16_t* next = NextLinks();
    next[slot] = kNoSlot;
    // Appending makes reuse first in, first out. With 3 slots, after two Allocs and a Free of slot
    // 0 the chain is 2, 0, so the next Alloc returns slot 2.
    if (m_freeTail != kNoSlot) {
        next[m_freeTail] = slot;
    } else {
        m_freeHead = slot;
    }
    m_freeTail = slot;
    --m_usedCount;
    return true;
}

}  // namespace vesk
