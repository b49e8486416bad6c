// Memory policies of the fixed-capacity lists and the untyped object pool built on them. A
// policy hands out one buffer and remembers it until it is given back; lists and pools never
// allocate anything else. A pool serves fixed-size slots in O(1), reusing freed slots oldest
// first, and never clears a reused slot.
#pragma once

#include <cstdint>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/list_data_base.h"

namespace varo {

class IListDataMemory {
public:
    virtual ~IListDataMemory() = default;
    // Obtains a buffer of `size` bytes (16-byte aligned) and remembers it.
    virtual bool Alloc(uint32_t size) = 0;
    // Gives the remembered buffer back; the remembered pointer becomes null.
    virtual void Free() = 0;
    virtual void* GetBuffer() const = 0;
    // True when a new buffer may be handed out while the list lives (Resize needs it).
    virtual bool IsAvailable() const { return false; }
};

// Buffers from the allocator of one memory area. Both values of N behave the same.
template <int N>
class CListDataMemory : public IListDataMemory {
public:
    CListDataMemory() = default;
    // The allocator of the area `id` names (bit 7 ignored); none when the entry is empty.
    explicit CListDataMemory(uint8_t id) : m_pAllocator(::varo::GetAllocator(id & kAreaIdMask)) {}
    explicit CListDataMemory(IAllocator* allocator) requires(N == 0) : m_pAllocator(allocator) {}
    CListDataMemory(const CListDataMemory& other) = default;
    CListDataMemory& operator=(const CListDataMemory& other) = default;

    bool Alloc(uint32_t size) override {
        m_pBuffer = nullptr;
        if (m_pAllocator == nullptr) return false;
        ALLOC_REQUEST request{size, 16, 0};
        m_pBuffer = m_pAllocator->Allocate(request);
        return m_pBuffer != nullptr;
    }
    void Free() override {
        if (m_pBuffer != nullptr && m_pAllocator != nullptr) m_pAllocator->Free(m_pBuffer);
        m_pBuffer = nullptr;
    }
    void* GetBuffer() const override { return m_pBuffer; }
    bool IsAvailable() const override { return true; }

    IAllocator* GetAllocator() const { return m_pAllocator; }
    // Takes another allocator (a list's typed creation does this before creating).
    void SetAllocator(IAllocator* allocator) { m_pAllocator = allocator; }

private:
    IAllocator* m_pAllocator = nullptr;
    void* m_pBuffer = nullptr;
};

extern template class CListDataMemory<0>;
extern template class CListDataMemory<1>;

// Buffers from the standard runtime heap, for the configuration loader's own record list,
// which exists before any memory area does. It cannot be resized.
class CListDataHeapMemory : public IListDataMemory {
public:
    CListDataHeapMemory() = default;
    CListDataHeapMemory(const CListDataHeapMemory& other) = default;
    CListDataHeapMemory& operator=(const CListDataHeapMemory& other) = default;

    bool Alloc(uint32_t size) override;
    void Free() override;
    void* GetBuffer() const override { return m_pBuffer; }
    bool IsAvailable() const override { return false; }

private:
    void* m_pBuffer = nullptr;
};

// Untyped pool of fixed-size slots over the list chains. Slot i lives at buffer + i * size;
// the used chain lists the live slots oldest first. Freeing an address that is not a live slot
// of this pool (a second free, a foreign or shifted pointer) is ignored.
template <class Mem = CListDataMemory<0>>
class CListDataPool : public CListDataBase {
public:
    CListDataPool() = default;
    // A pool that knows its element size before it has a buffer.
    constexpr explicit CListDataPool(uint32_t elementSize) : m_elementSize(elementSize) {}

    // Creates the pool from the allocator of area `id` (bit 7 ignored) with the element size
    // already set by the owner (SetElementSize), or with the size given.
    bool Create(uint8_t id, uint32_t capacity);
    bool Create(uint8_t id, uint32_t capacity, uint32_t elementSize);
    // The allocator is taken from `memory`.
    bool Create(const Mem& memory, uint32_t capacity, uint32_t elementSize);

    // A slot's memory, or null when every slot is in use or the pool was never created. The
    // memory is zero the first time a slot is used and holds the last occupant's bytes after.
    void* Alloc();
    // Returns a slot whose object the caller has already destroyed. False (and nothing done)
    // for null, for an address that is not the start of a slot and for a slot already free.
    bool Free(void* address);

    // True when `address` is the start of a live slot of this pool.
    bool IsAllocated(const void* address) const;
    // True when `address` lies inside the slot area.
    bool Contains(const void* address) const;
    void* GetElement(const ListNode* node) const;
    void* GetElementAt(uint16_t slot) const;
    uint32_t GetElementSize() const { return m_elementSize; }
    void SetElementSize(uint32_t size) { m_elementSize = size; }
    const Mem& GetMemoryPolicy() const { return m_memory; }

    // Size: 6 bytes of link per slot plus the slot area rounded up to a multiple of 4; pools
    // have no key index, so `keyed` is ignored.
    uint64_t CalcBufferSize(uint16_t capacity, bool keyed) const override;
    void ClearElement(uint16_t) override {}
    void DestroyElement(uint16_t) override {}
    uint16_t KeyPosition(const ListNode*) override { return kListNone; }
    IListDataMemory* GetMemory() override { return &m_memory; }

private:
    uint16_t SlotOfAddress(const void* address) const;

    Mem m_memory;
    uint32_t m_elementSize = 0;
};

extern template class CListDataPool<CListDataMemory<0>>;

}  // namespace varo
