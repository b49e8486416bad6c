// The fixed-capacity list: at most C elements of T in one buffer from a memory policy, chained
// by u16 slot numbers, with an optional u16 key index kept sorted by key (equal keys in
// insertion order by default). Adding takes a slot from the free chain and removing gives it
// back; a free slot always holds a default element. A full list refuses additions.
#pragma once

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <type_traits>
#include <utility>

#include "engine/foundation/list_data_base.h"
#include "engine/foundation/list_data_if.h"
#include "engine/foundation/memory/list_memory.h"

namespace varo {

template <class T, class Key, class Mem, class IF>
class CListData : public CListDataBase {
    static_assert(alignof(T) <= 16, "list buffers are 16-byte aligned");
    static_assert(std::is_base_of_v<IListDataMemory, Mem>);

public:
    using Element = T;
    using KeyType = Key;
    using Memory = Mem;
    using Interface = IF;

    CListData() = default;

    // Creation from a memory area (bit 7 of the id ignored) or with the allocator of another
    // policy. The capacity is clamped to 0..65535 (see ClampListCapacity); 0 releases the list.
    // A created list is not re-created (false): Resize does that.
    bool Create(uint8_t id, uint32_t capacity, bool keyed) {
        const uint16_t c = ClampListCapacity(capacity);
        if (!PrepareCreate(c)) return c == 0;
        m_memory = Mem(id);
        return CListDataBase::Create(c, keyed);
    }
    bool Create(const Mem& memory, uint32_t capacity, bool keyed) {
        const uint16_t c = ClampListCapacity(capacity);
        if (!PrepareCreate(c)) return c == 0;
        if constexpr (requires { memory.GetAllocator(); }) {
            m_memory = Mem();
            m_memory.SetAllocator(memory.GetAllocator());
        } else {
            m_memory = Mem();
        }
        return CListDataBase::Create(c, keyed);
    }
    // Re-creation with the allocator the policy already holds (after a Release).
    using CListDataBase::Create;

    // Appends a copy of `value` at the tail. Null when the list is full or not created.
    ListNode* CopyInsert(const T& value) { return InsertValue(value); }
    ListNode* CopyInsert(T&& value) { return InsertValue(std::move(value)); }
    // Appends a default element whose key member is `key`; the caller fills it in place.
    ListNode* InsertKey(const Key& key) requires requires(T& e, const Key& k) { IF::SetKey(e, k); }
    {
        ListNode* node = PopFreeNode();
        if (node == nullptr) return nullptr;
        const uint16_t slot = static_cast<uint16_t>(node - GetLinks());
        IF::SetKey(*ElementAt(slot), key);
        InsertSlot(slot, m_usedTail);
        return node;
    }

    bool Remove(ListNode* node) { return RemoveNode(node); }
    bool RemoveElement(const T* element) { return RemoveNode(GetNode(element)); }
    // Removes the first element with the key (the oldest of equal keys); false when absent.
    bool RemoveByKey(const Key& key) {
        if (GetKeyIndex() == nullptr) return RemoveNode(FindNodeByKey(key, false));
        const uint16_t position = FindKeyIndexPos(key, nullptr, false);
        if (position >= m_usedCount) return false;
        const uint16_t slot = GetKeyIndex()[position];
        if (slot >= m_capacity) return false;
        RemoveSlotAt(slot, position);
        return true;
    }

    // Position in the key index of the first (last = false) or last element with `key`, or
    // 0xFFFF when none has it. On a miss the position where the search ended is written to
    // `outPosition` (when given); with `outPosition` given, a hit is returned without stepping
    // over equal neighbours.
    uint16_t FindKeyIndexPos(const Key& key, uint16_t* outPosition, bool last) const;
    // First (or last) element with the key: in index order for keyed lists, in chain order
    // (from the head, or back from the tail) otherwise.
    ListNode* FindNodeByKey(const Key& key, bool last = false) const;
    T* FindByKey(const Key& key) const {
        if (const uint16_t* index = GetKeyIndex()) {  // the slot at the position, without the node
            const uint16_t position = FindKeyIndexPos(key, nullptr, false);
            return position < m_usedCount ? GetElementAt(index[position]) : nullptr;
        }
        return GetElement(FindNodeByKey(key, false));
    }
    // The link record of the first element with the key: through the key index when the list
    // has one (the first of equal keys), else along the used chain. Every position and index
    // read on the way is checked against the key count and the capacity; null when absent.
    ListNode* Find(const Key& key) const {
        if (m_pBuffer == nullptr) return nullptr;
        if (const uint16_t* index = GetKeyIndex()) {
            const uint16_t position = FindKeyIndexPos(key, nullptr, false);
            if (position == kListNone || position >= m_usedCount) return nullptr;
            const uint16_t slot = index[position];
            return slot < m_capacity ? GetLinks() + slot : nullptr;
        }
        for (uint16_t slot = m_usedHead; slot < m_capacity; slot = GetLinks()[slot].next) {
            if (ListKeyBits(IF::GetKey(*ElementAt(slot))) == ListKeyBits(key)) return GetLinks() + slot;
        }
        return nullptr;
    }
    // The next element with the same key as `node` (next index position in keyed lists, next in
    // chain order otherwise), or null.
    ListNode* FindNextSameKey(const ListNode* node) const;

    // Element access. Null for null, foreign or out-of-range arguments.
    T* GetElement(const ListNode* node) const {
        const uint16_t slot = GetSlot(node);
        return slot == kListNone ? nullptr : ElementAt(slot);
    }
    T* GetElementAt(uint16_t slot) const { return slot < m_capacity ? ElementAt(slot) : nullptr; }
    ListNode* GetNode(const T* element) const;
    Key GetKey(const ListNode* node) const {
        const T* element = GetElement(node);
        return element ? IF::GetKey(*element) : Key{};
    }
    bool SetElement(ListNode* node, const T& value) {
        T* element = GetElement(node);
        if (element == nullptr) return false;
        *element = value;
        return true;
    }
    // Ends a deferral of the key index (DeferKeyIndex): the index is made at once from the used
    // chain, sorted by key with equal keys in chain order, and each node's position is exact.
    // With `scratch` of KeyIndexScratchWords(count) words and keys of at most 32 bits, a radix
    // sort makes it; otherwise each node is entered as an insertion enters it, in chain order.
    // `keysBySlot`, when given with the scratch, holds each used slot's key bits (ListKeyBits of
    // its key), which the sort then reads instead of the elements: an owner that noted the keys
    // as it listed the elements spares the sort a pass over a buffer that is no longer in cache.
    void BuildKeyIndex(uint64_t* scratch, uint32_t scratchWords, const uint32_t* keysBySlot = nullptr);
    // Where new keys go among equal ones: after them (false, the default) or before them.
    void SetEqualKeyFirst(bool first) { m_equalKeyFirst = first; }
    bool GetEqualKeyFirst() const { return m_equalKeyFirst; }
    Mem& GetMemoryPolicy() { return m_memory; }
    const Mem& GetMemoryPolicy() const { return m_memory; }

    // Iteration in chain order (insertion order for lists that only append).
    template <class V>
    class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = V*;
        using reference = V&;
        Iterator() = default;
        Iterator(const CListData* list, uint16_t slot) : m_list(list), m_slot(list->Normal(slot)) {}
        reference operator*() const { return *m_list->ElementAt(m_slot); }
        pointer operator->() const { return m_list->ElementAt(m_slot); }
        Iterator& operator++() {
            m_slot = m_list->Normal(m_list->GetLinks()[m_slot].next);
            return *this;
        }
        Iterator operator++(int) {
            Iterator copy = *this;
            ++*this;
            return copy;
        }
        ListNode* Node() const { return m_list->GetNodeAt(m_slot); }
        friend bool operator==(const Iterator& a, const Iterator& b) { return a.m_slot == b.m_slot; }

    private:
        const CListData* m_list = nullptr;
        uint16_t m_slot = kListNone;
    };
    using iterator = Iterator<T>;
    using const_iterator = Iterator<const T>;
    iterator begin() { return iterator(this, m_usedHead); }
    iterator end() { return iterator(this, kListNone); }
    const_iterator begin() const { return const_iterator(this, m_usedHead); }
    const_iterator end() const { return const_iterator(this, kListNone); }

    // Re-creates the list with another capacity (raised to the count and written back) and
    // moves the elements over in chain order; they then sit in slots 0..count-1. False when
    // the policy cannot hand out a new buffer or the allocation fails: the list is unchanged.
    bool Resize(uint16_t& capacity) override;
    uint64_t CalcBufferSize(uint16_t capacity, bool keyed) const override {
        // The element area is rounded to 2 bytes so that the u16 link records stay aligned.
        const uint64_t elements = (uint64_t{capacity} * sizeof(T) + 1u) & ~uint64_t{1};
        return elements + uint64_t{capacity} * (keyed ? 8u : 6u);
    }
    void ClearElement(uint16_t slot) override { IF::Construct(ElementAt(slot)); }
    bool ElementsStartAsZeros() const override {
        if constexpr (requires { IF::kConstructsZeros; }) {
            return IF::kConstructsZeros;
        } else {
            return false;
        }
    }
    void DestroyElement(uint16_t slot) override { IF::Destroy(ElementAt(slot)); }
    bool ElementsNeedDestroy() const override {
        if constexpr (requires { IF::kDestroyDoesNothing; }) {
            return &IF::Destroy != IF::kDestroyDoesNothing;
        } else {
            return true;
        }
    }
    uint16_t KeyPosition(const ListNode* node) override;
    IListDataMemory* GetMemory() override { return &m_memory; }

protected:
    uint16_t FindKeyPosOfSlot(uint16_t slot) const override;

private:
    T* ElementAt(uint16_t slot) const { return reinterpret_cast<T*>(m_pBuffer + size_t{slot} * sizeof(T)); }
    uint16_t Normal(uint16_t slot) const { return slot < m_capacity ? slot : kListNone; }
    auto KeyBitsAtPos(uint32_t position) const {
        return ListKeyBits(IF::GetKey(*ElementAt(GetKeyIndex()[position])));
    }
    // First index position whose key is not below (upper: is above) `k`; the count when none.
    // A branch-free bisection: the same answer as stepping over equal keys, in log2(n) probes.
    // Each probe reads an element through the index, two dependent loads; while one probe is
    // compared, the elements of both probes that can follow it are fetched, so the next compare
    // waits for one load at most.
    template <class Bits>
    uint32_t KeyBound(Bits k, bool upper) const {
        const uint16_t* index = GetKeyIndex();
        uint32_t base = 0;
        uint32_t length = m_usedCount;
        if (length == 0) return 0;
        while (length > 1) {
            const uint32_t half = length / 2;
            // The next probe is at base + next - 1 or base + half + next - 1 (the last compare,
            // with one position left, reads base or base + half): both below the count.
            const uint32_t rest = length - half;
            const uint32_t next = rest > 1 ? rest / 2 : 1;
            __builtin_prefetch(ElementAt(index[base + next - 1]));
            __builtin_prefetch(ElementAt(index[base + half + next - 1]));
            const Bits probe = ListKeyBits(IF::GetKey(*ElementAt(index[base + half - 1])));
            if (upper ? probe <= k : probe < k) base += half;
            length -= half;
        }
        const Bits last = ListKeyBits(IF::GetKey(*ElementAt(index[base])));
        return base + ((upper ? last <= k : last < k) ? 1u : 0u);
    }
    // False when the list holds a buffer: it is released first when the new capacity is 0.
    bool PrepareCreate(uint16_t capacity) {
        if (IsCreated()) {
            if (capacity == 0) Release();
            return false;
        }
        m_equalKeyFirst = false;
        return true;
    }
    template <class V>
    ListNode* InsertValue(V&& value) {
        if (m_freeCount == 0) return nullptr;
        ListNode* node = PopFreeNode();
        if (node == nullptr) return nullptr;
        const uint16_t slot = static_cast<uint16_t>(node - GetLinks());
        *ElementAt(slot) = std::forward<V>(value);
        InsertSlot(slot, m_usedTail);
        return node;
    }

    Mem m_memory;
    bool m_equalKeyFirst = false;
};

template <class T, class Key, class Mem, class IF>
ListNode* CListData<T, Key, Mem, IF>::GetNode(const T* element) const {
    if (element == nullptr || m_pBuffer == nullptr) return nullptr;
    const auto p = reinterpret_cast<uintptr_t>(element);
    const auto base = reinterpret_cast<uintptr_t>(m_pBuffer);
    if (p < base || (p - base) % sizeof(T) != 0 || (p - base) / sizeof(T) >= m_capacity) return nullptr;
    return GetLinks() + (p - base) / sizeof(T);
}

template <class T, class Key, class Mem, class IF>
uint16_t CListData<T, Key, Mem, IF>::FindKeyIndexPos(const Key& key, uint16_t* outPosition, bool last) const {
    const uint32_t n = m_usedCount;
    if (n == 0 || GetKeyIndex() == nullptr) return kListNone;
    const auto k = ListKeyBits(key);
    const bool step = outPosition == nullptr;
    if (step) {
        // Without an out position the answer is the first (last) equal key: a plain bound.
        if (last) {
            const uint32_t after = KeyBound(k, true);
            return after != 0 && KeyBitsAtPos(after - 1) == k ? static_cast<uint16_t>(after - 1) : kListNone;
        }
        const uint32_t first = KeyBound(k, false);
        return first < n && KeyBitsAtPos(first) == k ? static_cast<uint16_t>(first) : kListNone;
    }
    uint32_t probe = 0;

    const auto first = KeyBitsAtPos(0);
    if (k < first) {
        probe = 0;
    } else if (k == first) {
        uint32_t i = 0;
        if (last && step) {
            while (i + 1 < n && KeyBitsAtPos(i + 1) == k) ++i;
        }
        return static_cast<uint16_t>(i);
    } else {
        const auto lastKey = KeyBitsAtPos(n - 1);
        if (k > lastKey) {
            probe = n - 1;
        } else if (k == lastKey) {
            uint32_t i = n - 1;
            if (!last && step) {
                while (i > 0 && KeyBitsAtPos(i - 1) == k) --i;
            }
            return static_cast<uint16_t>(i);
        } else if (n <= 2) {
            probe = 0;
        } else {
            // key(0) < k < key(n-1): bisect the inner positions.
            int32_t lo = 1;
            int32_t hi = static_cast<int32_t>(n) - 2;
            while (lo <= hi) {
                const int32_t mid = lo + (hi - lo) / 2;
                const auto m = KeyBitsAtPos(static_cast<uint32_t>(mid));
                if (m == k) {
                    uint32_t i = static_cast<uint32_t>(mid);
                    if (step && !last) {
                        while (KeyBitsAtPos(i - 1) == k) --i;  // key(0) < k stops it
                    } else if (step) {
                        while (KeyBitsAtPos(i + 1) == k) ++i;  // key(n-1) > k stops it
                    }
                    return static_cast<uint16_t>(i);
                }
                probe = static_cast<uint32_t>(mid);
                if (k < m) {
                    hi = mid - 1;
                } else {
                    lo = mid + 1;
                }
            }
        }
    }
    if (outPosition != nullptr) *outPosition = static_cast<uint16_t>(probe);
    return kListNone;
}

// Before the first equal key when equal keys go first, else after the last one; among
// different keys, where the key belongs. (The bisection with an out position, stepped over
// equal neighbours, lands on the same place.)
template <class T, class Key, class Mem, class IF>
uint16_t CListData<T, Key, Mem, IF>::KeyPosition(const ListNode* node) {
    if (m_usedCount == 0) return 0;
    const T* element = GetElement(node);
    if (element == nullptr || GetKeyIndex() == nullptr) return kListNone;
    const auto k = ListKeyBits(IF::GetKey(*element));
    const bool upper = !m_equalKeyFirst;
    // Beside the latest insertion (after it, or before it when equal keys go first): the answer
    // when the neighbours there bound the key as the bisection would.
    if (m_lastKeyPos != kListNone) {
        const uint32_t p = upper ? m_lastKeyPos + 1u : m_lastKeyPos;
        const uint32_t n = m_usedCount;
        if (p <= n) {
            const bool lowOk = p == 0 || (upper ? KeyBitsAtPos(p - 1) <= k : KeyBitsAtPos(p - 1) < k);
            const bool highOk = p == n || (upper ? KeyBitsAtPos(p) > k : KeyBitsAtPos(p) >= k);
            if (lowOk && highOk) return static_cast<uint16_t>(p);
        }
    }
    return static_cast<uint16_t>(KeyBound(k, upper));
}

template <class T, class Key, class Mem, class IF>
uint16_t CListData<T, Key, Mem, IF>::FindKeyPosOfSlot(uint16_t slot) const {
    const uint16_t* index = GetKeyIndex();
    if (index == nullptr || slot >= m_capacity) return kListNone;
    const auto k = ListKeyBits(IF::GetKey(*ElementAt(slot)));
    for (uint32_t p = KeyBound(k, false); p < m_usedCount && KeyBitsAtPos(p) == k; ++p) {
        if (index[p] == slot) return static_cast<uint16_t>(p);
    }
    return CListDataBase::FindKeyPosOfSlot(slot);  // keys changed in place: look at every entry
}

template <class T, class Key, class Mem, class IF>
ListNode* CListData<T, Key, Mem, IF>::FindNodeByKey(const Key& key, bool last) const {
    if (m_usedCount == 0) return nullptr;
    if (const uint16_t* index = GetKeyIndex()) {
        const uint16_t position = FindKeyIndexPos(key, nullptr, last);
        return position < m_usedCount ? GetNodeAt(index[position]) : nullptr;
    }
    const auto k = ListKeyBits(key);
    const ListNode* links = GetLinks();
    uint16_t slot = last ? m_usedTail : m_usedHead;
    while (slot < m_capacity) {
        if (ListKeyBits(IF::GetKey(*ElementAt(slot))) == k) return GetNodeAt(slot);
        slot = last ? links[slot].prev : links[slot].next;
    }
    return nullptr;
}

template <class T, class Key, class Mem, class IF>
ListNode* CListData<T, Key, Mem, IF>::FindNextSameKey(const ListNode* node) const {
    if (!IsUsedNode(node)) return nullptr;
    const auto k = ListKeyBits(IF::GetKey(*GetElement(node)));
    if (GetKeyIndex() != nullptr) {
        const uint32_t next = uint32_t{GetKeyPos(node)} + 1;
        if (next >= m_usedCount || KeyBitsAtPos(next) != k) return nullptr;
        return GetNodeAt(GetKeyIndex()[next]);
    }
    const ListNode* links = GetLinks();
    for (uint16_t slot = node->next; slot < m_capacity; slot = links[slot].next) {
        if (ListKeyBits(IF::GetKey(*ElementAt(slot))) == k) return GetNodeAt(slot);
    }
    return nullptr;
}

template <class T, class Key, class Mem, class IF>
void CListData<T, Key, Mem, IF>::BuildKeyIndex(uint64_t* scratch, uint32_t scratchWords,
                                               const uint32_t* keysBySlot) {
    if (!m_indexDeferred) return;
    m_indexDeferred = false;
    uint16_t* const index = GetKeyIndex();
    if (index == nullptr) return;
    ListNode* const links = GetLinks();
    const uint32_t n = m_usedCount;
    std::fill(index, index + m_capacity, kListNone);
    m_lastKeyPos = kListNone;
    using Bits = decltype(ListKeyBits(std::declval<const Key&>()));
    if constexpr (std::is_integral_v<Bits> && sizeof(Bits) <= 4) {
        if (scratch != nullptr && scratchWords >= KeyIndexScratchWords(n)) {
            // The chain in runs of one key (a file lists the records of one key together): each
            // run is its key, its first chain position and its length, and the runs are sorted,
            // 8 bits of the key a pass, each pass stable, so equal keys keep chain order. A pass
            // whose byte is the same for every run is skipped.
            uint64_t* from = scratch;
            uint64_t* to = scratch + n;
            auto* chain = reinterpret_cast<uint16_t*>(scratch + 2u * n);
            uint32_t count = 0;
            uint32_t runs = 0;
            Bits runKey{};
            for (uint16_t slot = m_usedHead; slot < m_capacity && count < n; slot = links[slot].next) {
                const Bits key = keysBySlot != nullptr ? static_cast<Bits>(keysBySlot[slot])
                                                       : ListKeyBits(IF::GetKey(*ElementAt(slot)));
                if (runs == 0 || key != runKey) {
                    from[runs++] = (uint64_t{key} << 32) | (uint64_t{count} << 16);
                    runKey = key;
                }
                ++from[runs - 1];  // the run's length in the low bits
                chain[count++] = slot;
            }
            for (uint32_t shift = 32; shift < 32 + 8 * sizeof(Bits) && runs > 1; shift += 8) {
                uint32_t buckets[256] = {};
                for (uint32_t i = 0; i < runs; ++i) ++buckets[(from[i] >> shift) & 0xFFu];
                if (buckets[(from[0] >> shift) & 0xFFu] == runs) continue;
                uint32_t sum = 0;
                for (uint32_t& b : buckets) {
                    const uint32_t here = b;
                    b = sum;
                    sum += here;
                }
                for (uint32_t i = 0; i < runs; ++i) to[buckets[(from[i] >> shift) & 0xFFu]++] = from[i];
                std::swap(from, to);
            }
            uint32_t p = 0;
            for (uint32_t r = 0; r < runs; ++r) {
                const uint32_t start = static_cast<uint32_t>(from[r] >> 16) & 0xFFFFu;
                const uint32_t length = static_cast<uint32_t>(from[r]) & 0xFFFFu;
                for (uint32_t i = start; i < start + length; ++i, ++p) {
                    index[p] = chain[i];
                    links[chain[i]].keyPos = static_cast<uint16_t>(p);
                }
            }
            return;
        }
    }
    // One node after the other, as insertions at the tail would have entered them.
    const uint16_t used = m_usedCount;
    m_usedCount = 0;
    for (uint16_t slot = m_usedHead; slot < m_capacity && m_usedCount < used; slot = links[slot].next) {
        links[slot].keyPos = kListNone;
        InsertKeyIndex(links + slot);
        ++m_usedCount;
    }
    m_usedCount = used;
}

template <class T, class Key, class Mem, class IF>
bool CListData<T, Key, Mem, IF>::Resize(uint16_t& capacity) {
    if (!m_memory.IsAvailable()) return false;
    if (capacity < m_usedCount) capacity = m_usedCount;
    if (capacity == 0) return true;
    if constexpr (!std::is_move_assignable_v<T>) {
        return false;  // elements that cannot be moved keep their buffer
    } else {
        uint8_t* const oldBuffer = m_pBuffer;
        const ListNode* const oldLinks = GetLinks();
        const uint16_t oldHead = m_usedHead;
        const uint16_t oldCapacity = m_capacity;
        const bool keyed = IsKeyed();
        m_equalKeyFirst = false;

        // The policy remembers one buffer; keep a copy that remembers the old one.
        Mem oldMemory(m_memory);
        if (!CreateBuffer(capacity, keyed)) {
            m_memory = oldMemory;
            return false;
        }
        if (oldBuffer != nullptr) {
            for (uint16_t slot = oldHead; slot < oldCapacity; slot = oldLinks[slot].next) {
                ListNode* node = PopFreeNode();
                *ElementAt(GetSlot(node)) =
                    std::move(*reinterpret_cast<T*>(oldBuffer + size_t{slot} * sizeof(T)));
                InsertNode(node, GetTailNode());
            }
        }
        oldMemory.Free();
        return true;
    }
}

}  // namespace varo
