// Memory policies and the untyped pool. The pool's slot checks keep a second free, or a pointer
// that is not a slot start, from touching the chains.
#include "engine/foundation/memory/list_memory.h"

#include <cstdlib>

namespace varo {

template class CListDataMemory<0>;
template class CListDataMemory<1>;

bool CListDataHeapMemory::Alloc(uint32_t size) {
    // aligned_alloc wants a multiple of the alignment.
    const size_t rounded = (static_cast<size_t>(size) + 15u) & ~size_t{15};
    // A size of 20 is rounded up to 32. Size 0 never reaches aligned_alloc: it leaves null and
    // reports failure. The old pointer is overwritten, so an earlier buffer must be given back
    // first.
    m_pBuffer = rounded ? std::aligned_alloc(16, rounded) : nullptr;
    return m_pBuffer != nullptr;
}

void CListDataHeapMemory::Free() {
    std::free(m_pBuffer);
    m_pBuffer = nullptr;
}

template <class Mem>
bool CListDataPool<Mem>::Create(uint8_t id, uint32_t capacity) {
    // Checked before the policy is replaced, because the policy holds the only remembered pointer
    // through which a live buffer can be given back.
    if (IsCreated()) return false;
    m_memory = Mem(id);
    return CListDataBase::Create(ClampListCapacity(capacity), false);
}

template <class Mem>
bool CListDataPool<Mem>::Create(uint8_t id, uint32_t capacity, uint32_t elementSize) {
    if (IsCreated()) return false;
    // Set ahead of creation because CalcBufferSize reads it, and a size of 0 makes that return 0.
    m_elementSize = elementSize;
    return Create(id, capacity);
}

template <class Mem>
bool CListDataPool<Mem>::Create(const Mem& memory, uint32_t capacity, uint32_t elementSize) {
    if (IsCreated()) return false;
    m_memory = memory;
    m_elementSize = elementSize;
    return CListDataBase::Create(ClampListCapacity(capacity), false);
}

template <class Mem>
uint64_t CListDataPool<Mem>::CalcBufferSize(uint16_t capacity, bool /*keyed*/) const {
    if (m_elementSize == 0) return 0;  // refused by Create: a slot must have a size
    const uint64_t slots = uint64_t{capacity} * m_elementSize;
    // The links and the slot area share one buffer. Five slots of 7 bytes take 30 bytes of links
    // plus 35 rounded up to 36, so 66. The 64-bit products keep large capacities and element sizes
    // from wrapping.
    return uint64_t{capacity} * sizeof(ListNode) + ((slots + 3u) & ~uint64_t{3});
}

template <class Mem>
void* CListDataPool<Mem>::Alloc() {
    if (m_freeCount == 0) return nullptr;
    ListNode* node = PopFreeNode();
    if (node == nullptr) return nullptr;
    // A link's index in the link array is also its slot number, so no slot needs to store a
    // pointer to its link.
    const uint16_t slot = static_cast<uint16_t>(node - GetLinks());
    // Inserting after the tail keeps the used chain oldest first.
    InsertSlot(slot, m_usedTail);
    return m_pBuffer + uint64_t{slot} * m_elementSize;
}

template <class Mem>
uint16_t CListDataPool<Mem>::SlotOfAddress(const void* address) const {
    if (address == nullptr || m_pBuffer == nullptr || m_elementSize == 0) return kListNone;
    const auto p = reinterpret_cast<uintptr_t>(address);
    const auto base = reinterpret_cast<uintptr_t>(m_pBuffer);
    // Must precede the subtraction, which is unsigned and would wrap to a huge offset.
    if (p < base) return kListNone;
    const uintptr_t offset = p - base;
    // Also bounds the quotient below the capacity, so the narrowing to 16 bits loses nothing.
    if (offset >= uint64_t{m_capacity} * m_elementSize) return kListNone;
    // The slot area is below 4 GiB (Create checks it), so a 32-bit division will do.
    const uint32_t offset32 = static_cast<uint32_t>(offset);
    const uint32_t slot = offset32 / m_elementSize;
    // With 24-byte elements, offset 48 is slot 2, while offset 50 leaves 2 and is refused.
    if (offset32 - slot * m_elementSize != 0) return kListNone;
    return static_cast<uint16_t>(slot);
}

template <class Mem>
bool CListDataPool<Mem>::Free(void* address) {
    const uint16_t slot = SlotOfAddress(address);
    // The link's keyPos marks a live slot, so a second free stops here before RemoveSlot can
    // relink it.
    if (slot == kListNone || GetLinks()[slot].keyPos != kListNodeUsed) return false;
    RemoveSlot(slot);
    return true;
}

template <class Mem>
bool CListDataPool<Mem>::IsAllocated(const void* address) const {
    const uint16_t slot = SlotOfAddress(address);
    return slot != kListNone && IsUsedNode(GetNodeAt(slot));
}

template <class Mem>
bool CListDataPool<Mem>::Contains(const void* address) const {
    if (address == nullptr || m_pBuffer == nullptr) return false;
    const auto p = reinterpret_cast<uintptr_t>(address);
    const auto base = reinterpret_cast<uintptr_t>(m_pBuffer);
    // Addresses inside a slot and in free slots count too, unlike in IsAllocated.
    return p >= base && p - base < uint64_t{m_capacity} * m_elementSize;
}

template <class Mem>
void* CListDataPool<Mem>::GetElement(const ListNode* node) const {
    const uint16_t slot = GetSlot(node);
    return slot == kListNone ? nullptr : m_pBuffer + uint64_t{slot} * m_elementSize;
}

template <class Mem>
void* CListDataPool<Mem>::GetElementAt(uint16_t slot) const {
    // Only the range is checked, so a free slot also yields its address.
    return slot < m_capacity ? m_pBuffer + uint64_t{slot} * m_elementSize : nullptr;
}

// The member templates are defined in this source file, so a pool over another policy needs its
// own instantiation here.
template class CListDataPool<CListDataMemory<0>>;

}  // namespace varo
