// Chain and key-index algorithms of the fixed-capacity lists, shared by every typed list and by
// the pools. Slots move between the used and free chains; nothing here allocates except Create.
#include <cstdio>
#include <cstring>

#include "engine/foundation/list_data_base.h"
#include "engine/foundation/memory/list_memory.h"

namespace varo {

namespace list_data_detail {
ListWarningFn g_warningHook = nullptr;

// ClampListCapacity passes a buffer on its own stack, so a hook that wants to keep the text must
// copy it before returning.
void Warn(const char* message) {
    if (g_warningHook != nullptr) {
        g_warningHook(message);
    } else {
        std::fprintf(stderr, "[list] %s\n", message);
    }
}
}  // namespace list_data_detail

// Returns the hook that was set before, so a caller can put it back; null restores the stderr
// output.
ListWarningFn SetListWarningHook(ListWarningFn hook) {
    ListWarningFn previous = list_data_detail::g_warningHook;
    list_data_detail::g_warningHook = hook;
    return previous;
}

uint16_t ClampListCapacity(uint32_t requested) {
    char message[96];
    // This test has to come before the maximum: a caller's -1 arrives as 0xFFFFFFFF and would
    // otherwise be clamped to the largest capacity instead of giving 0.
    if (requested & 0x80000000u) {
        std::snprintf(message, sizeof message, "negative list capacity %d read as 0",
                      static_cast<int32_t>(requested));
        list_data_detail::Warn(message);
        return 0;
    }
    if (requested > kListMaxCapacity) {
        std::snprintf(message, sizeof message, "list capacity %u clamped to %u", requested, kListMaxCapacity);
        list_data_detail::Warn(message);
        return static_cast<uint16_t>(kListMaxCapacity);
    }
    return static_cast<uint16_t>(requested);
}

// Forgets the buffer without freeing it. The heads become 0, not kListNone, yet no slot looks
// valid, because walks and links test slot < m_capacity and the capacity is 0 here.
void CListDataBase::ResetHeader() {
    m_pBuffer = nullptr;
    m_usedHead = m_usedTail = m_usedCount = 0;
    m_freeHead = m_freeTail = m_freeCount = 0;
    m_linkOffset = m_keyIndexOffset = 0;
    m_capacity = 0;
    m_lastKeyPos = kListNone;
    m_indexDeferred = false;
}

// Destroys the elements in the used chain only; removed ones were already destroyed by
// RemoveSlotAt or Clear. The links live in the same buffer as the elements, so the walk must
// finish before the memory is freed, and the header is reset last.
void CListDataBase::Release() {
    if (m_pBuffer == nullptr) return;
    ListNode* links = GetLinks();
    if (ElementsNeedDestroy()) {
        for (uint16_t slot = m_usedHead; slot < m_capacity; slot = links[slot].next) DestroyElement(slot);
    }
    if (IListDataMemory* memory = GetMemory()) memory->Free();
    ResetHeader();
}

// Moves nothing: it tells whether memory is available and raises the requested capacity to the
// number of used nodes, so that none would be dropped. With 10 nodes used, a request for 4 comes
// back as 10.
bool CListDataBase::Resize(uint16_t& capacity) {
    IListDataMemory* memory = GetMemory();
    if (memory == nullptr || !memory->IsAvailable()) return false;
    if (capacity < m_usedCount) capacity = m_usedCount;
    return true;
}

// Capacity 0 means release and succeeds even on an empty list. A list that already has a buffer
// refuses any other capacity, so it must be released first.
bool CListDataBase::Create(uint16_t capacity, bool keyed) {
    if (capacity == 0) {
        Release();
        return true;
    }
    if (m_pBuffer != nullptr) return false;
    return CreateBuffer(capacity, keyed);
}

// Lays out one buffer as elements, then 6 bytes of links per slot, then, for a keyed list, 2 bytes
// of key index per slot. The sizes are computed in 64 bits so that a total beyond 32 bits is
// refused instead of wrapping. The header is written only after the allocation has succeeded.
bool CListDataBase::CreateBuffer(uint16_t capacity, bool keyed) {
    IListDataMemory* memory = GetMemory();
    const uint64_t size = CalcBufferSize(capacity, keyed);
    const uint64_t tables = uint64_t{capacity} * (keyed ? 8u : 6u);
    if (memory == nullptr || capacity == 0 || size > 0xFFFFFFFFu || size < tables) return false;
    if (!memory->Alloc(static_cast<uint32_t>(size))) return false;
    uint8_t* buffer = static_cast<uint8_t*>(memory->GetBuffer());
    if (buffer == nullptr) return false;

    const uint32_t total = static_cast<uint32_t>(size);
    m_pBuffer = buffer;
    m_capacity = capacity;
    // The two tables are placed backwards from the end of the buffer. For 10 slots and a total of
    // 240 bytes, a keyed list gets its index at 220 and its links at 160; an unkeyed one gets its
    // links at 180.
    m_keyIndexOffset = keyed ? total - 2u * capacity : 0u;
    m_linkOffset = (keyed ? m_keyIndexOffset : total) - 6u * capacity;
    std::memset(buffer, 0, m_linkOffset);
    std::memset(buffer + m_linkOffset, 0xFF, total - m_linkOffset);

    ListNode* links = GetLinks();
    // Elements whose construction writes zeros are made by the fill above.
    const bool constructed = ElementsStartAsZeros();
    // All slots start in the free chain in ascending order; with capacity 3 it reads 0, 1, 2, with
    // kListNone at both ends.
    for (uint32_t i = 0; i < capacity; ++i) {
        links[i].prev = i == 0 ? kListNone : static_cast<uint16_t>(i - 1);
        links[i].next = i + 1 == capacity ? kListNone : static_cast<uint16_t>(i + 1);
        links[i].keyPos = kListNone;
        if (!constructed) ClearElement(static_cast<uint16_t>(i));
    }
    m_freeHead = 0;
    m_freeTail = static_cast<uint16_t>(capacity - 1);
    m_freeCount = capacity;
    m_usedHead = m_usedTail = kListNone;
    m_usedCount = 0;
    return true;
}

// The stored keyPos is only a hint, since a long shift of the index may leave it stale. It is
// believed only if the index entry there still names this slot; otherwise the slot is searched
// for. A node with no position gives kListNone.
uint16_t CListDataBase::GetKeyPos(const ListNode* node) const {
    const uint16_t* index = GetKeyIndex();
    const uint16_t slot = GetSlot(node);
    if (index == nullptr || slot == kListNone || node->keyPos == kListNone) return kListNone;
    if (node->keyPos < m_usedCount && index[node->keyPos] == slot) return node->keyPos;
    return FindKeyPosOfSlot(slot);
}

// Linear in the number of used nodes, which is why GetKeyPos tries the hint first.
uint16_t CListDataBase::FindKeyPosOfSlot(uint16_t slot) const {
    const uint16_t* index = GetKeyIndex();
    if (index == nullptr) return kListNone;
    for (uint32_t p = 0; p < m_usedCount; ++p) {
        if (index[p] == slot) return static_cast<uint16_t>(p);
    }
    return kListNone;
}

// Takes the head of the free chain, while PushFreeSlot appends at the tail, so a slot just freed
// is reused after those already waiting. The node then belongs to neither chain until the caller
// inserts it or pushes it back; its old links mean nothing. Returns null when no slot is free.
ListNode* CListDataBase::PopFreeNode() {
    if (m_freeCount == 0 || m_freeHead >= m_capacity) return nullptr;
    ListNode* links = GetLinks();
    const uint16_t slot = m_freeHead;
    if (slot == m_freeTail) {
        m_freeHead = m_freeTail = kListNone;
    } else {
        m_freeHead = links[slot].next;
        if (m_freeHead < m_capacity) links[m_freeHead].prev = kListNone;
    }
    --m_freeCount;
    return links + slot;
}

void CListDataBase::PushFreeNode(ListNode* node) {
    const uint16_t slot = GetSlot(node);
    if (slot == kListNone || IsUsedNode(node)) return;
    PushFreeSlot(slot);
}

// Does no checks: the slot must be valid and in neither chain. An empty free chain makes it both
// head and tail.
void CListDataBase::PushFreeSlot(uint16_t slot) {
    ListNode* links = GetLinks();
    ListNode& node = links[slot];
    node.next = kListNone;
    if (m_freeTail < m_capacity && m_freeCount != 0) {
        links[m_freeTail].next = slot;
        node.prev = m_freeTail;
    } else {
        node.prev = kListNone;
        m_freeHead = slot;
    }
    m_freeTail = slot;
    ++m_freeCount;
}

// Returns the used count after the insertion. A refusal returns the count unchanged, so a caller
// detects it by comparing with the count before. A null `after` puts the node at the front.
uint16_t CListDataBase::InsertNode(ListNode* node, ListNode* after) {
    const uint16_t slot = GetSlot(node);
    if (slot == kListNone || IsUsedNode(node)) return m_usedCount;
    uint16_t afterSlot = kListNone;
    if (after != nullptr) {
        if (!IsUsedNode(after)) return m_usedCount;
        afterSlot = GetSlot(after);
    }
    return InsertSlot(slot, afterSlot);
}

// An afterSlot outside the capacity, such as kListNone, means the front. In the chain 3, 5,
// inserting 7 after 3 gives 3, 7, 5; inserting it at the front gives 7, 3, 5.
uint16_t CListDataBase::InsertSlot(uint16_t slot, uint16_t afterSlot) {
    ListNode* links = GetLinks();
    ListNode& node = links[slot];
    if (afterSlot < m_capacity) {
        ListNode& after = links[afterSlot];
        node.next = after.next;
        if (node.next < m_capacity) {
            links[node.next].prev = slot;
        } else {
            node.next = kListNone;
        }
        after.next = slot;
        node.prev = afterSlot;
        if (m_usedTail == afterSlot) m_usedTail = slot;
    } else {
        if (m_usedHead < m_capacity && m_usedCount != 0) {
            node.next = m_usedHead;
            links[m_usedHead].prev = slot;
        } else {
            node.next = kListNone;
            m_usedTail = slot;
        }
        m_usedHead = slot;
        node.prev = kListNone;
    }
    // The index must be updated before m_usedCount grows and before the node is marked used:
    // InsertKeyIndex takes the count as the old number of entries and ignores a node that is
    // already used.
    if (IsKeyed() && !m_indexDeferred) {
        InsertKeyIndex(&node);
    } else {
        // Marks the node as used without giving it a position in the index.
        node.keyPos = kListNodeUsed;
    }
    ++m_usedCount;
    RaisePeak();
    return m_usedCount;
}

bool CListDataBase::RemoveNode(ListNode* node) {
    if (node == nullptr || m_usedCount == 0 || !IsUsedNode(node)) return false;
    RemoveSlot(GetSlot(node));
    return true;
}

void CListDataBase::RemoveSlot(uint16_t slot) {
    RemoveSlotAt(slot, IsKeyed() ? GetKeyPos(GetLinks() + slot) : kListNone);
}

// keyPosition must be the slot's current place in the key index; it is ignored for an unkeyed
// list. The index entry goes first, because RemoveKeyIndex needs the count that still includes
// this node.
void CListDataBase::RemoveSlotAt(uint16_t slot, uint16_t keyPosition) {
    ListNode* links = GetLinks();
    ListNode& node = links[slot];
    if (IsKeyed()) RemoveKeyIndex(keyPosition);

    const uint16_t prev = node.prev;
    const uint16_t next = node.next;
    if (prev < m_capacity) {
        links[prev].next = next;
        if (next < m_capacity) links[next].prev = prev;
    } else {
        m_usedHead = next;
        if (next < m_capacity) links[next].prev = kListNone;
    }
    if (m_usedTail == slot) m_usedTail = prev < m_capacity ? prev : kListNone;
    --m_usedCount;

    // The neighbours are already joined, so the node's own links can be wiped. The slot joins the
    // free chain last, because PushFreeSlot writes those links anew.
    DestroyElement(slot);
    node.prev = node.next = node.keyPos = kListNone;
    ClearElement(slot);
    PushFreeSlot(slot);
}

// Joins two nodes only; heads, tails and counts are left to the caller. A null b ends the chain at
// a.
void CListDataBase::LinkAfter(ListNode* a, ListNode* b) {
    if (a == nullptr) return;
    if (b == nullptr) {
        a->next = kListNone;
        return;
    }
    ListNode* links = GetLinks();
    a->next = static_cast<uint16_t>(b - links);
    b->prev = static_cast<uint16_t>(a - links);
}

// Empties the list by appending the whole used chain to the free chain in one splice. With free
// slots 4, 5 and used slots 1, 2, the free chain becomes 4, 5, 1, 2.
void CListDataBase::Clear() {
    if (m_pBuffer == nullptr || m_usedCount == 0) return;
    ListNode* links = GetLinks();
    for (uint16_t slot = m_usedHead; slot < m_capacity;) {
        ListNode& link = links[slot];
        const uint16_t prev = link.prev;
        const uint16_t next = link.next;
        DestroyElement(slot);
        // The links are reset while the element is cleared, then restored, because the splice
        // below still needs the chain intact. keyPos stays kListNone, so the node no longer counts
        // as used.
        link.prev = link.next = link.keyPos = kListNone;
        ClearElement(slot);
        link.prev = prev;
        link.next = next;
        slot = next;
    }
    if (m_freeCount != 0 && m_freeTail < m_capacity) {
        LinkAfter(links + m_freeTail, links + m_usedHead);
        m_freeTail = m_usedTail;
        m_freeCount = static_cast<uint16_t>(m_freeCount + m_usedCount);
    } else {
        m_freeHead = m_usedHead;
        m_freeTail = m_usedTail;
        m_freeCount = m_usedCount;
    }
    m_usedHead = m_usedTail = kListNone;
    m_usedCount = 0;
    if (uint16_t* index = GetKeyIndex()) std::memset(index, 0xFF, sizeof(uint16_t) * m_capacity);
}

namespace list_data_detail {
// Position hints of a shifted run up to this length are rewritten at once; longer runs keep
// their stale hints (GetKeyPos finds the nodes by key) unless the list keeps them exact.
constexpr uint32_t kEagerRenumber = 64;
}  // namespace list_data_detail

// Opens a gap at the key's position and writes the slot there. With index 4, 1, 6 and slot 2
// belonging at position 1, the result is 4, 2, 1, 6. m_usedCount must still be the count without
// this node.
void CListDataBase::InsertKeyIndex(ListNode* node) {
    uint16_t* index = GetKeyIndex();
    const uint16_t slot = GetSlot(node);
    if (index == nullptr || slot == kListNone || IsUsedNode(node)) return;  // already indexed
    const uint16_t count = m_usedCount;
    const uint16_t position = KeyPosition(node);
    if (position > count || count >= m_capacity) return;
    std::memmove(index + position + 1, index + position, sizeof(uint16_t) * (count - position));
    index[position] = slot;
    m_lastKeyPos = position;
    ListNode* links = GetLinks();
    links[slot].keyPos = position;
    // count - position is the number of entries shifted. With 100 entries, inserting at 36 shifts
    // 64 and renumbers them; inserting at 35 shifts 65 and leaves their hints stale unless exact
    // positions are kept.
    if (m_exactKeyPositions || uint32_t{count} - position <= list_data_detail::kEagerRenumber) {
        for (uint32_t i = position + 1u; i <= count; ++i) links[index[i]].keyPos = static_cast<uint16_t>(i);
    }
}

// Closes the gap and empties the last entry: removing position 1 from 4, 2, 1, 6 leaves 4, 1, 6
// and kListNone. It must run before m_usedCount is lowered. A position at or past the count
// changes nothing.
void CListDataBase::RemoveKeyIndex(uint16_t position) {
    uint16_t* index = GetKeyIndex();
    const uint16_t count = m_usedCount;
    if (index == nullptr || position >= count) return;
    std::memmove(index + position, index + position + 1, sizeof(uint16_t) * (count - 1 - position));
    index[count - 1] = kListNone;
    if (m_exactKeyPositions || uint32_t{count} - 1u - position <= list_data_detail::kEagerRenumber) {
        ListNode* links = GetLinks();
        for (uint32_t i = position; i + 1 < count; ++i) links[index[i]].keyPos = static_cast<uint16_t>(i);
    }
}

// Stops index upkeep on insertion: the used nodes lose their positions but stay marked as used,
// and InsertSlot then skips the index. Calling it again is harmless and returns true; a list
// without a buffer or without keys returns false.
bool CListDataBase::DeferKeyIndex() {
    if (m_pBuffer == nullptr || !IsKeyed()) return false;
    if (m_indexDeferred) return true;
    ListNode* links = GetLinks();
    for (uint16_t slot = m_usedHead; slot < m_capacity; slot = links[slot].next) links[slot].keyPos = kListNodeUsed;
    m_indexDeferred = true;
    m_lastKeyPos = kListNone;
    return true;
}

// Puts the used chain into the order of `slots`, leaving elements and key index alone. The array
// must name the used slots exactly once each. Everything is checked before the first link is
// written, so a false result leaves the chain as it was.
bool CListDataBase::RelinkUsedChain(const uint16_t* slots, uint16_t count) {
    if (m_pBuffer == nullptr || count != m_usedCount || (count != 0 && slots == nullptr)) return false;
    ListNode* links = GetLinks();
    uint64_t seen[(kListMaxCapacity + 64) / 64] = {};
    for (uint32_t i = 0; i < count; ++i) {
        const uint16_t slot = slots[i];
        if (slot >= m_capacity || !IsUsedNode(links + slot)) return false;
        // One bit per slot finds duplicates: slot 70 is bit 6 of word 1. No duplicates, used slots
        // only and a matching count together prove that none is missing.
        uint64_t& word = seen[slot / 64];
        const uint64_t bit = uint64_t{1} << (slot % 64);
        if (word & bit) return false;
        word |= bit;
    }
    if (count == 0) return true;
    // For slots 5, 2, 9, node 2 gets prev 5 and next 9, while 5 and 9 get kListNone on their outer
    // sides.
    for (uint32_t i = 0; i < count; ++i) {
        links[slots[i]].prev = i == 0 ? kListNone : slots[i - 1];
        links[slots[i]].next = i + 1 == count ? kListNone : slots[i + 1];
    }
    m_usedHead = slots[0];
    m_usedTail = slots[count - 1];
    return true;
}

ListNode* CListDataBase::GetNodeAtKeyPos(uint16_t position) const {
    const uint16_t* index = GetKeyIndex();
    if (index == nullptr || position >= m_usedCount) return nullptr;
    return GetNodeAt(index[position]);
}

// After the last node, position + 1 equals the used count, which GetNodeAtKeyPos answers with
// null, so a walk in key order ends there.
ListNode* CListDataBase::GetNextNodeInKeyOrder(const ListNode* node) const {
    if (!IsUsedNode(node) || !IsKeyed()) return nullptr;
    const uint16_t position = GetKeyPos(node);
    return position == kListNone ? nullptr : GetNodeAtKeyPos(static_cast<uint16_t>(position + 1));
}

}  // namespace varo
