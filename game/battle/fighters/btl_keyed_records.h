// The battle's keyed record lists: fixed-capacity keyed lists (`varo::CListData`) whose records
// are added at the tail and found by their key, the first of equal keys winning (a list without
// a key index walks its used chain from the head). The battle AI settings list is one (its
// records are VS_BTL_AI_DATA, btl_ai_config_list.h).
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"

namespace vesk {

// A copy of the record appended at the tail; null when the list is full or not made.
template <class List, class Record>
auto* AddBtlKeyedRecord(List& list, const Record& record) {
    return list.GetElement(list.CopyInsert(record));
}

// The first record of the key, or null.
template <class List, class Key>
auto* FindBtlKeyedRecord(const List& list, const Key& key) {
    return list.GetElement(list.Find(key));
}

}  // namespace vesk
