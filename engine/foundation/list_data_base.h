// Untyped base of the fixed-capacity lists and pools: one buffer holding C elements, C link
// records {prev, next, keyPos} and, for keyed lists, C u16 slot numbers sorted by key. Every slot
// is on exactly one of the used and free chains (used + free = capacity); slot numbers at or
// above the capacity (0xFFFF in particular) mean "none". Nothing is allocated per element.
// A used node's stored keyPos is a hint: an insertion or removal that shifts a long run of the
// index leaves the shifted nodes' hints behind, so that keyed changes cost a move of the index
// and not a renumbering of it; GetKeyPos gives the exact position (the hint when it still
// names the node's slot, else a search by key). A list that is looked up by node far more often
// than it changes (a pool walked every frame) keeps every hint exact instead, so that a lookup
// costs the same however full the list is (SetKeyPositionsExact).
#pragma once

#include <cstdint>

#include "engine/foundation/dont_copy.h"

namespace varo {

class IListDataMemory;

inline constexpr uint16_t kListNone = 0xFFFF;
inline constexpr uint32_t kListMaxCapacity = 0xFFFF;

// A slot's link record. A node handle is the address of one of these inside the buffer.
struct ListNode {
    uint16_t prev;
    uint16_t next;
    uint16_t keyPos;  // key-index position hint (see GetKeyPos); kListNodeUsed without an index
};
static_assert(sizeof(ListNode) == 6);

// keyPos of a used node in a list without key index. Free nodes always hold 0xFFFF there, so a
// node handed back twice (double free) can be told from a live one in O(1).
inline constexpr uint16_t kListNodeUsed = 0xFFFE;

// Clamps a capacity read from configuration to the u16 slot range. A value with bit 31 set can
// only be a negative setting read as unsigned and gives 0. Both corrections are logged.
uint16_t ClampListCapacity(uint32_t requested);

// Receives the warnings of the list code; null (the default) writes them to stderr.
using ListWarningFn = void (*)(const char* message);
ListWarningFn SetListWarningHook(ListWarningFn hook);

class CListDataBase : public CDontCopy {
public:
    CListDataBase() = default;
    // Does not release: the owner calls Release first (allocators may be gone at exit time).
    virtual ~CListDataBase() = default;

    // Destroys every element along the used chain and gives the buffer back. The peak count
    // stays. Does nothing when no buffer is held.
    virtual void Release();
    // Base version: false when the memory policy cannot hand out a new buffer; otherwise raises
    // the request to the count and returns true without re-creating anything.
    virtual bool Resize(uint16_t& capacity);
    virtual uint64_t CalcBufferSize(uint16_t capacity, bool keyed) const = 0;
    virtual void ClearElement(uint16_t slot) = 0;
    // True when ClearElement writes nothing but zero bytes, so a zero-filled buffer already holds
    // cleared elements.
    virtual bool ElementsStartAsZeros() const { return false; }
    virtual void DestroyElement(uint16_t slot) = 0;
    // False when DestroyElement does nothing, so a release need not visit the elements.
    virtual bool ElementsNeedDestroy() const { return true; }
    virtual uint16_t KeyPosition(const ListNode* node) = 0;
    virtual IListDataMemory* GetMemory() = 0;

    // Allocates and lays out the buffer; the free chain is 0..C-1. Capacity 0 releases and
    // returns true. A list that already holds a buffer is refused (false, nothing changes):
    // re-creating a live list is what Resize does.
    bool Create(uint16_t capacity, bool keyed);

    ListNode* PopFreeNode();
    // Appends a free node at the tail of the free chain. A used node is refused.
    void PushFreeNode(ListNode* node);
    // Links a node taken from the free chain after `after` (at the head when null), enters it in
    // the key index and returns the new count. A node that is not a free node of this list is
    // refused and the count returned unchanged.
    uint16_t InsertNode(ListNode* node, ListNode* after);
    // Unlinks a used node, destroys and re-clears its element and puts it at the free tail.
    // False (nothing done) for null, foreign or already free nodes.
    bool RemoveNode(ListNode* node);
    void Clear();
    void LinkAfter(ListNode* a, ListNode* b);
    void InsertKeyIndex(ListNode* node);
    void RemoveKeyIndex(uint16_t position);

    // Header access.
    bool IsCreated() const { return m_pBuffer != nullptr; }
    uint8_t* GetBuffer() const { return m_pBuffer; }
    bool IsKeyed() const { return m_keyIndexOffset != 0; }
    uint16_t GetCapacity() const { return m_capacity; }
    uint16_t GetCount() const { return m_usedCount; }
    uint16_t GetFreeCount() const { return m_freeCount; }
    uint16_t GetPeakCount() const { return m_peakCount; }
    bool IsFull() const { return m_freeCount == 0; }
    uint16_t GetUsedHead() const { return m_usedHead; }
    uint16_t GetFreeHead() const { return m_freeHead; }

    // Nodes and slots.
    ListNode* GetLinks() const {
        return m_pBuffer ? reinterpret_cast<ListNode*>(m_pBuffer + m_linkOffset) : nullptr;
    }
    bool IsValidSlot(uint16_t slot) const { return slot < m_capacity; }
    ListNode* GetNodeAt(uint16_t slot) const { return slot < m_capacity ? GetLinks() + slot : nullptr; }
    // Slot of a node of this list, or 0xFFFF for null or an address that is not a link record.
    // Inline: every element access by node goes through it.
    uint16_t GetSlot(const ListNode* node) const {
        const ListNode* links = GetLinks();
        if (node == nullptr || links == nullptr) return kListNone;
        const auto address = reinterpret_cast<uintptr_t>(node);
        const auto first = reinterpret_cast<uintptr_t>(links);
        if (address < first) return kListNone;
        const uintptr_t offset = address - first;
        if (offset % sizeof(ListNode) != 0 || offset / sizeof(ListNode) >= m_capacity) return kListNone;
        return static_cast<uint16_t>(offset / sizeof(ListNode));
    }
    // True for a node of this list that is on the used chain.
    bool IsUsedNode(const ListNode* node) const {
        if (GetSlot(node) == kListNone) return false;
        // Free nodes always hold 0xFFFF; a used node of a keyed list holds a position hint below
        // the capacity (at most 0xFFFE).
        if (IsKeyed()) return node->keyPos != kListNone;
        return node->keyPos == kListNodeUsed;
    }
    ListNode* GetHeadNode() const { return GetNodeAt(m_usedHead); }
    ListNode* GetTailNode() const { return GetNodeAt(m_usedTail); }
    ListNode* GetNextNode(const ListNode* node) const { return node ? GetNodeAt(node->next) : nullptr; }
    ListNode* GetPrevNode(const ListNode* node) const { return node ? GetNodeAt(node->prev) : nullptr; }

    // Key index (keyed lists): slot at a position, and iteration in key order. Null while the
    // index is deferred.
    uint16_t* GetKeyIndex() const {
        return (m_pBuffer && m_keyIndexOffset && !m_indexDeferred)
                   ? reinterpret_cast<uint16_t*>(m_pBuffer + m_keyIndexOffset)
                   : nullptr;
    }
    // A keyed list filled in bulk (a file's records) defers its key index: until the typed list's
    // BuildKeyIndex, additions are linked into the chain only, and lookups by key walk the chain.
    // False for a list that is not created or not keyed.
    bool DeferKeyIndex();
    bool IsKeyIndexDeferred() const { return m_indexDeferred; }
    // With `exact`, every insertion and removal renumbers the positions it shifts, so that a used
    // node's keyPos always is its key-index position and GetKeyPos never searches (a change then
    // costs a write per shifted node). Takes effect from the next change; kept across Release and
    // re-creation (a property of the list, not of its buffer).
    void SetKeyPositionsExact(bool exact) { m_exactKeyPositions = exact; }
    // The scratch words the typed list's BuildKeyIndex sorts `count` records in.
    static constexpr uint32_t KeyIndexScratchWords(uint32_t count) { return 2u * count + (count + 3u) / 4u; }
    // Relinks the used chain in the order of `slots`, which must name every used slot once
    // (count = the count); false, nothing changed, otherwise. The key index is not touched.
    bool RelinkUsedChain(const uint16_t* slots, uint16_t count);
    ListNode* GetNodeAtKeyPos(uint16_t position) const;
    ListNode* GetNextNodeInKeyOrder(const ListNode* node) const;
    // Exact key-index position of a used node of a keyed list; 0xFFFF for anything else.
    uint16_t GetKeyPos(const ListNode* node) const;

protected:
    // Allocates a new buffer and lays it out whether or not one is held (Resize keeps the old
    // one in hand). On failure nothing changes.
    bool CreateBuffer(uint16_t capacity, bool keyed);
    // Unchecked forms of the chain operations for callers that have validated the slot:
    // InsertSlot takes a popped slot (after: a used slot, or none for the head), RemoveSlot a
    // used one, PushFreeSlot one that is on neither chain.
    uint16_t InsertSlot(uint16_t slot, uint16_t afterSlot);
    void RemoveSlot(uint16_t slot);
    // RemoveSlot for a slot whose key-index position the caller already knows.
    void RemoveSlotAt(uint16_t slot, uint16_t keyPosition);
    // Key-index position of a used slot whose hint is stale: the base scans the index, keyed
    // lists search by key.
    virtual uint16_t FindKeyPosOfSlot(uint16_t slot) const;
    void PushFreeSlot(uint16_t slot);
    void ResetHeader();
    void RaisePeak() {
        if (m_usedCount > m_peakCount) m_peakCount = m_usedCount;
    }

    uint8_t* m_pBuffer = nullptr;
    uint16_t m_usedHead = 0;
    uint16_t m_usedTail = 0;
    uint16_t m_usedCount = 0;
    uint16_t m_freeHead = 0;
    uint16_t m_freeTail = 0;
    uint16_t m_freeCount = 0;
    uint32_t m_linkOffset = 0;
    uint32_t m_keyIndexOffset = 0;
    uint16_t m_capacity = 0;
    uint16_t m_peakCount = 0;
    // Index position of the latest key-index insertion: files list records of one key one after
    // the other, so the next insertion usually lands beside it (a hint, checked before use).
    uint16_t m_lastKeyPos = kListNone;
    bool m_indexDeferred = false;
    bool m_exactKeyPositions = false;
    friend struct ListDataBasePeek;  // read accessors only tests use
};

}  // namespace varo
