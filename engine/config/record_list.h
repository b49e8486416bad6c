// TRecordList<T>: the header of one record list of a data table (OwnedBuffer is its other name).
// It points at `count` records of type T that lie in the table's memory; it never allocates and
// never frees records. The only memory it can own is its index block (16-bit record positions,
// column after column), and only while the ownership byte names a memory area (1-127); 0 or bit
// 7 set owns nothing. Moving a list hands the block over: the source keeps its fields but no
// longer owns, so exactly one holder frees. Lookups bisect a sorted list with the upper middle,
// scan an unsorted one, and answer null for a list without records, never reading past count.
#pragma once

#include <concepts>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/bisect.h"

namespace varo {

// The 64-bit key of a record: T::GetKey (static, taking the record, or a member), or 0 for a
// record type without an id.
template <class T>
constexpr uint64_t GetRecordKey(const T& record) {
    if constexpr (requires { { T::GetKey(record) } -> std::convertible_to<uint64_t>; }) {
        return static_cast<uint64_t>(T::GetKey(record));
    } else if constexpr (requires { { record.GetKey() } -> std::convertible_to<uint64_t>; }) {
        return static_cast<uint64_t>(record.GetKey());
    } else {
        return 0;
    }
}

// The key forms of the record types, widened to the unsigned 64-bit key every lookup compares.
constexpr uint64_t KeyOfPair32(uint32_t first, uint32_t second) { return (uint64_t{first} << 32) | second; }
constexpr uint64_t MakeKey64(uint32_t high, uint32_t low) { return KeyOfPair32(high, low); }
constexpr uint64_t KeyOfPair16(uint16_t first, uint16_t second) { return (uint64_t{first} << 16) | second; }
constexpr uint64_t KeyOfIdByte(uint32_t id, uint8_t byte) { return (uint64_t{id} << 32) | byte; }
constexpr uint64_t KeyOfIdTwoBytes(uint32_t id, uint8_t first, uint8_t second) {
    return (uint64_t{id} << 32) | (uint64_t{first} << 24) | (uint64_t{second} << 16);
}

// Whether exchanging two elements changes nothing: they hold the same bytes.
template <class Elem>
bool SameElementBytes(const Elem& a, const Elem& b) {
    if constexpr (std::is_trivially_copyable_v<Elem>) {
        return std::memcmp(&a, &b, sizeof(Elem)) == 0;
    } else {
        return false;
    }
}

// The bidirectional bubble sort every list uses, in place, ascending by key (unsigned 64-bit).
// Neighbours are exchanged when the earlier key is greater than or equal to the later one, so
// records with equal keys do not keep their order (two equal records trade places).
//
// The sort stops once a pass moves nothing. An exchange of two elements `same` calls alike
// (by default: the same bytes) is left out, since it leaves the list as it was; a pass whose
// exchanges were all of that kind leaves the range in order with only such neighbours equal, so
// every later pass would move nothing either, and stopping there gives the order the full sort
// gives. This keeps a list cheap whose file announced many records and filled few: the
// zero-filled rest would otherwise trade places pass after pass.
template <class Elem, class KeyFn, class SameFn>
bool ShakerSortByKey(Elem* elements, uint32_t count, KeyFn key, SameFn same) {
    if (elements == nullptr || count == 0) return false;
    auto exchange = [&](int64_t k) {
        const uint64_t a = key(elements[k]);
        const uint64_t b = key(elements[k + 1]);
        if (a < b || (a == b && same(elements[k], elements[k + 1]))) return false;
        std::swap(elements[k], elements[k + 1]);
        return true;
    };
    int64_t lo = 0;
    int64_t hi = static_cast<int64_t>(count) - 1;
    while (lo + 1 <= hi) {
        bool swapped = false;
        for (int64_t k = lo; k < hi; ++k) swapped |= exchange(k);
        if (!swapped) break;
        --hi;
        if (hi - 1 < lo) break;
        swapped = false;
        for (int64_t k = hi - 1; k >= lo; --k) swapped |= exchange(k);
        if (!swapped) break;
        ++lo;
    }
    return true;
}

template <class Elem, class KeyFn>
bool ShakerSortByKey(Elem* elements, uint32_t count, KeyFn key) {
    return ShakerSortByKey(elements, count, key,
                           [](const Elem& a, const Elem& b) { return SameElementBytes(a, b); });
}

template <class T>
class TRecordList {
public:
    // Bit 7 of the ownership byte: the block is never freed.
    static constexpr uint8_t kNotOwnedBit = 0x80;

    constexpr TRecordList() = default;
    ~TRecordList() { Clear(); }
    TRecordList(const TRecordList&) = delete;
    TRecordList& operator=(const TRecordList&) = delete;

    // ---- Fields ---------------------------------------------------------------------------------
    T* m_pRecords = nullptr;
    uint32_t m_count = 0;
    uint16_t* m_pIndex = nullptr;  // the owned (index) block
    uint8_t m_indexColumns = 0;
    uint8_t m_sorted = 0;
    uint8_t m_ownerId = 0;  // memory area that frees the index block; 0 or bit 7: none

    // ---- Access ---------------------------------------------------------------------------------
    T* Data() const { return m_pRecords; }
    uint32_t GetCount() const { return m_count; }
    bool IsSorted() const { return m_sorted != 0; }
    bool HasRecords() const { return m_pRecords != nullptr && m_count != 0; }
    T* GetFirst() const { return m_count > 0 ? m_pRecords : nullptr; }
    // The record at index, or null below 0, at or past count, or without records.
    T* At(int32_t index) const {
        if (m_pRecords == nullptr || index < 0 || static_cast<uint32_t>(index) >= m_count) return nullptr;
        return m_pRecords + index;
    }
    // A 16-bit position is sign-extended first: 0x8000 and above are refused like negatives.
    T* At16(uint16_t position) const { return At(static_cast<int16_t>(position)); }
    // The index block and its column count.
    uint16_t* GetIndex() const { return m_pIndex; }
    uint8_t GetIndexColumns() const { return m_indexColumns; }

    // ---- Filling --------------------------------------------------------------------------------
    // Stores records and count and clears the sorted flag (a list begin).
    void Init(T* records, uint32_t count) {
        m_pRecords = records;
        m_count = count;
        m_sorted = 0;
    }
    // Stores records and count and clears the sorted flag: new records are not known to be in
    // key order, so a lookup scans them until their owner sorts them (or sets the flag itself).
    void Set(T* records, uint32_t count) {
        m_pRecords = records;
        m_count = count;
        m_sorted = 0;
    }
    // Forgets records and count; index, columns, sorted flag and ownership stay, nothing is freed.
    void Reset() {
        m_pRecords = nullptr;
        m_count = 0;
    }
    // Frees an owned index block, then stores the new one with its column count; the list owns
    // nothing afterwards (a block in the table's memory goes with the table).
    void AttachBlock(uint16_t* block, uint8_t columns) {
        FreeOwnedBlock();
        m_pIndex = block;
        m_indexColumns = columns;
        m_ownerId = 0;
    }
    // Empties the list: frees the index block when owned, then clears every field but the
    // ownership byte. A second Clear frees nothing.
    void Clear() {
        FreeOwnedBlock();
        m_pIndex = nullptr;
        m_indexColumns = 0;
        m_sorted = 0;
        m_pRecords = nullptr;
        m_count = 0;
    }

    // ---- Sorting --------------------------------------------------------------------------------
    // Sorts the records by key (the flag is not touched); false without records.
    bool Sort() {
        return ShakerSortByKey(m_pRecords, m_count, [](const T& r) { return GetRecordKey(r); });
    }
    // Sets the flag and sorts, once: false when the flag was set already.
    bool SortOnce() {
        if (m_sorted != 0) return false;
        m_sorted = 1;
        return Sort();
    }
    // Rebuilds column 0 of the index block as the record positions in ascending key order (the
    // records do not move); false without an index block or records. Positions of records with
    // the same bytes are taken as alike (see ShakerSortByKey): among such records a lookup may
    // answer another of them than the full sort's column would, never a record of other bytes.
    bool SortIndexBlock() {
        if (m_pIndex == nullptr || m_pRecords == nullptr || m_count == 0 || m_count > 0x10000u) return false;
        for (uint32_t i = 0; i < m_count; ++i) m_pIndex[i] = static_cast<uint16_t>(i);
        const T* records = m_pRecords;
        return ShakerSortByKey(
            m_pIndex, m_count, [records](uint16_t p) { return GetRecordKey(records[p]); },
            [records](uint16_t a, uint16_t b) { return SameElementBytes(records[a], records[b]); });
    }

private:
    void FreeOwnedBlock() {
        if (m_ownerId != 0 && m_pIndex != nullptr && (m_ownerId & kNotOwnedBit) == 0) {
            FreeToAllocator(m_pIndex, m_ownerId & kAreaIdMask);
        }
    }
};

// The other name of the same header.
template <class T>
using OwnedBuffer = TRecordList<T>;

// Copies every field of the source into the destination (whatever it held is overwritten, not
// freed) and clears the source's ownership byte, so that only the destination frees the block.
template <class T>
void MoveRecordList(TRecordList<T>& destination, TRecordList<T>& source) {
    destination.m_pRecords = source.m_pRecords;
    destination.m_count = source.m_count;
    destination.m_pIndex = source.m_pIndex;
    destination.m_indexColumns = source.m_indexColumns;
    destination.m_sorted = source.m_sorted;
    destination.m_ownerId = source.m_ownerId;
    source.m_ownerId = 0;
}

// The record of `count` at `records` whose key equals `key`, or null. Sorted records are bisected
// (lo 0, hi count - 1, middle lo + (hi - lo + 1) / 2, keys compared unsigned); unsorted ones are
// scanned from the first, the lowest position winning. Key 0 is a key like any other.
template <class T>
T* FindRecordInArray(T* records, uint32_t count, uint64_t key, bool sorted) {
    if (records == nullptr || count == 0) return nullptr;
    if (!sorted) {
        for (uint32_t i = 0; i < count; ++i) {
            if (GetRecordKey(records[i]) == key) return records + i;
        }
        return nullptr;
    }
    if (count > 0x7FFFFFFFu) return nullptr;
    const int32_t at = Bisect(
        static_cast<int32_t>(count), key, [records](int32_t i) { return GetRecordKey(records[i]); },
        [](uint64_t a, uint64_t b) { return a < b; }, BisectRounding::kUp);
    return at >= 0 ? records + at : nullptr;
}

// The same over a record list.
template <class T>
T* FindRecordById(const TRecordList<T>& list, uint64_t key, bool sorted) {
    return FindRecordInArray(list.m_pRecords, list.m_count, key, sorted);
}

template <class T>
T* FindRecordById(const TRecordList<T>& list, uint64_t key) {
    return FindRecordById(list, key, list.m_sorted != 0);
}

// The index entry (in column 0 of the index block) whose record has the key, or null. Positions
// at or past count never name a record: the search ends there without a match.
template <class T>
uint16_t* FindIndexEntryById(const TRecordList<T>& list, uint64_t key) {
    uint16_t* const index = list.m_pIndex;
    if (index == nullptr || list.m_pRecords == nullptr || list.m_count == 0 || list.m_count > 0x10000u)
        return nullptr;
    int32_t lo = 0;
    int32_t hi = static_cast<int32_t>(list.m_count) - 1;
    while (lo <= hi) {
        const int32_t mid = lo + (hi - lo + 1) / 2;
        const uint16_t position = index[mid];
        if (position >= list.m_count) return nullptr;
        const uint64_t k = GetRecordKey(list.m_pRecords[position]);
        if (k == key) return index + mid;
        if (key < k) {
            hi = mid - 1;
        } else {
            lo = mid + 1;
        }
    }
    return nullptr;
}

// The record found through the index block (the sorted flag is not looked at), or null.
template <class T>
T* FindRecordByIndex(const TRecordList<T>& list, uint64_t key) {
    const uint16_t* entry = FindIndexEntryById(list, key);
    if (entry == nullptr || *entry >= list.m_count) return nullptr;
    return list.m_pRecords + *entry;
}

template <class T>
T* FindIndexedRecordById(const TRecordList<T>& list, uint64_t key) {
    return FindRecordByIndex(list, key);
}

// The lookup family's other names for the list operations.
template <class T>
T* GetRecordAt(const TRecordList<T>& list, int32_t index) {
    return list.At(index);
}
template <class T>
T* GetFirstRecord(const TRecordList<T>& list) {
    return list.GetFirst();
}
template <class T>
bool HasRecords(const TRecordList<T>& list) {
    return list.HasRecords();
}
// Sets the sorted flag and sorts, once: false when the flag was set already or there is nothing
// to sort (an empty list is never written, so shared empty lists stay untouched).
template <class T>
bool SortRecordsByIdOnce(TRecordList<T>& list) {
    if (list.m_sorted != 0 || !list.HasRecords()) return false;
    return list.SortOnce();
}
template <class T>
bool SortRecordsById(TRecordList<T>& list) {
    return list.Sort();
}

}  // namespace varo
