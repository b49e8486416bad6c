// The battle's keyed record list: records {key, byte, word, 64-bit word, word, byte} in a
// fixed-capacity list with a key index, added at the tail and found by their key, the first of
// equal keys winning (without a key index the used chain is walked from its head).
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"

namespace vesk {

struct BtlKeyedRecord {
    int32_t key = 0;
    uint8_t flag = 0;
    int32_t value = 0;
    uint64_t wide = 0;
    int32_t extra = 0;
    uint8_t tail = 0;
    static constexpr auto kListKey = &BtlKeyedRecord::key;
};

using BtlKeyedRecordList =
    varo::CListData<BtlKeyedRecord, int32_t, varo::CListDataMemory<1>, varo::CListDataDataIF<BtlKeyedRecord>>;

// A copy of the six fields appended at the tail; null when the list is full or not made.
inline BtlKeyedRecord* AddBtlKeyedRecord(BtlKeyedRecordList& list, const BtlKeyedRecord& record) {
    return list.GetElement(list.CopyInsert(record));
}

// The first record of the key, or null.
inline const BtlKeyedRecord* FindBtlKeyedRecord(const BtlKeyedRecordList& list, int32_t key) {
    return list.GetElement(list.Find(key));
}

}  // namespace vesk
