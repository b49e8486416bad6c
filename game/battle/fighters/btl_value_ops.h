// Small questions the battle asks of plain records: whether a list of up to eight flagged ids
// has any flag raised among its used entries, whether an id names a kind alone (its index half
// is 0), whether an id list lets an id through for one of its two kinds, and how many party
// entries of a table are ready.
#pragma once

#include <cstdint>

namespace vesk {

// Eight {id, flag} entries and the number of them in use.
struct BtlFlaggedIdList {
    static constexpr uint32_t kCapacity = 8;
    struct Entry {
        uint32_t id = 0;
        uint8_t flag = 0;
    };
    Entry entries[kCapacity];
    uint32_t count = 0;
};

// True when one of the used entries (a count past the capacity reads all eight) has its flag.
inline bool HasAnyEntryFlag(const BtlFlaggedIdList& list) {
    const uint32_t used = list.count < BtlFlaggedIdList::kCapacity ? list.count : BtlFlaggedIdList::kCapacity;
    for (uint32_t i = 0; i < used; ++i) {
        if (list.entries[i].flag != 0) return true;
    }
    return false;
}

// A kind without an index: a non-zero id whose low 16 bits are 0.
inline bool IsKindOnlyId(uint32_t id) {
    return id != 0 && (id & 0xFFFFu) == 0;
}

// Eight {id, active, kind} entries; an active entry of id 0 stands for every id.
struct BtlIdKindList {
    static constexpr uint32_t kCapacity = 8;
    struct Entry {
        uint32_t id = 0;
        uint8_t active = 0;
        uint8_t kind = 0;
    };
    Entry entries[kCapacity];
};

inline bool HasIdEntryOfKind(const BtlIdKindList& list, uint32_t id, uint8_t kind) {
    for (const BtlIdKindList::Entry& e : list.entries) {
        if (e.active != 0 && e.kind == kind && (e.id == 0 || e.id == id)) return true;
    }
    return false;
}
inline bool HasIdEntryKind0(const BtlIdKindList& list, uint32_t id) { return HasIdEntryOfKind(list, id, 0); }
inline bool HasIdEntryKind1(const BtlIdKindList& list, uint32_t id) { return HasIdEntryOfKind(list, id, 1); }

// Seven party entries {first word, second word, flag}: ready while the first word names
// something, the flag is set and the second word is still 0.
struct BtlPartyEntryTable {
    static constexpr uint32_t kCapacity = 7;
    struct Entry {
        uint32_t first = 0;
        uint32_t second = 0;
        uint8_t flag = 0;
    };
    Entry entries[kCapacity];
};

inline uint8_t CountReadyPartyEntries(const BtlPartyEntryTable& table) {
    uint8_t n = 0;
    for (const BtlPartyEntryTable::Entry& e : table.entries) {
        if (e.first != 0 && e.flag != 0 && e.second == 0) ++n;
    }
    return n;
}

}  // namespace vesk
