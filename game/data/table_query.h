// The shapes of the table queries: each class's queries are one of these over one of its lists,
// with the rule for 0 keys, bounds and ties fixed here once. Keys are compared as unsigned
// 64-bit values; a list without records answers null; positions outside a list or a range name
// no record. Conditions are decoded conditions {kind byte, 16-bit length, bytecode}: a null
// condition holds, one whose kind is not 0 never does, and the bytecode of kind 0 is asked of
// the condition evaluator (until one is installed, such a condition holds).
#pragma once

#include <cstdint>
#include <cstdio>

#include "engine/config/record_list.h"
#include "engine/foundation/random.h"
#include "game/data/events/event_condition.h"

namespace vesk {

// 1. Lookup by id: 0 is no id.
template <class T>
T* FindById(const varo::TRecordList<T>& list, uint32_t id) {
    return id != 0 ? varo::FindRecordById(list, id) : nullptr;
}
// Indexed lookup: through the list's index block when it has one, else by the list itself.
template <class T>
T* FindIndexedOrListed(const varo::TRecordList<T>& list, uint64_t key) {
    return list.GetIndex() != nullptr ? varo::FindIndexedRecordById(list, key) : varo::FindRecordById(list, key);
}
// 2. Lookup by key: 0 is a key like any other.
template <class T>
T* FindByKey(const varo::TRecordList<T>& list, uint64_t key) {
    return varo::FindRecordById(list, key);
}
// 3. Byte-key lookup: the low 8 bits of the argument; the guarded form refuses a 0 byte.
template <class T>
T* FindByByteKey(const varo::TRecordList<T>& list, uint32_t key, bool guardZero) {
    const uint8_t byte = static_cast<uint8_t>(key);
    if (guardZero && byte == 0) return nullptr;
    return varo::FindRecordById(list, byte);
}
// 4. Composite lookup: (first << 32) | second; the guarded form refuses a first part of 0.
template <class T>
T* FindComposite(const varo::TRecordList<T>& list, uint32_t first, uint32_t second, bool guardZero) {
    if (guardZero && first == 0) return nullptr;
    return varo::FindRecordById(list, (uint64_t{first} << 32) | second);
}
// 5. Fallback lookup: the id in the first list, else in the second.
template <class T>
T* FindWithFallback(const varo::TRecordList<T>& first, const varo::TRecordList<T>& second, uint32_t id) {
    T* record = FindById(first, id);
    return record != nullptr ? record : FindById(second, id);
}
// 6. Element by position: 32-bit, 16-bit (sign-extended) and 8-bit positions.
template <class T>
T* GetAt(const varo::TRecordList<T>& list, int32_t position) {
    return list.At(position);
}
template <class T>
T* GetAt16(const varo::TRecordList<T>& list, uint16_t position) {
    return list.At16(position);
}
template <class T>
T* GetAt8(const varo::TRecordList<T>& list, uint8_t position) {
    return list.At(position);
}

// 7. Range search: the first child of {first, count} whose key field equals `key`; positions
// outside the child list are skipped.
template <class T, class KeyFn>
T* FindInRange(const varo::TRecordList<T>& children, int32_t first, uint32_t count, uint64_t key, KeyFn keyOf) {
    for (uint32_t i = 0; i < count; ++i) {
        T* child = children.At(static_cast<int32_t>(static_cast<int64_t>(first) + i));
        if (child != nullptr && static_cast<uint64_t>(keyOf(*child)) == key) return child;
    }
    return nullptr;
}

// 8. Stepped rows over {rows, count} ordered by ascending threshold: the last row whose
// threshold is not above the value; the walk stops at the first row above it.
enum class SteppedForm : uint8_t {
    kClamped,  // below the first threshold: the first row
    kStrict,  // below the first threshold: none
};
template <class T, class ThresholdFn>
int32_t FindSteppedPosition(const T* rows, uint32_t count, int64_t value, ThresholdFn thresholdOf) {
    if (rows == nullptr) return -1;
    int32_t applying = -1;
    for (uint32_t i = 0; i < count; ++i) {
        if (value < static_cast<int64_t>(thresholdOf(rows[i]))) return applying;
        applying = static_cast<int32_t>(i);
    }
    return applying;
}
template <class T, class ThresholdFn>
const T* FindSteppedRow(const T* rows, uint32_t count, int64_t value, SteppedForm form, ThresholdFn thresholdOf) {
    if (rows == nullptr || count == 0) return nullptr;
    const int32_t position = FindSteppedPosition(rows, count, value, thresholdOf);
    if (position >= 0) return rows + position;
    return form == SteppedForm::kClamped ? rows : nullptr;
}

// A decoded condition as the tables hold it (null: the record holds).
using DecodedCondition = ConditionBuffer;
// Whether a condition holds (EvaluateCondition).
bool ConditionHolds(const DecodedCondition* condition);

// 9. Condition pick: the first record whose condition holds.
template <class T, class ConditionFn>
T* PickFirstHolding(T* records, uint32_t count, ConditionFn conditionOf) {
    for (uint32_t i = 0; records != nullptr && i < count; ++i) {
        if (ConditionHolds(conditionOf(records[i]))) return records + i;
    }
    return nullptr;
}
// 10. All-conditions test over a range (an empty range holds), and its negation (none holds).
template <class T, class ConditionFn>
bool AllConditionsHold(const T* records, uint32_t count, ConditionFn conditionOf) {
    for (uint32_t i = 0; records != nullptr && i < count; ++i) {
        if (!ConditionHolds(conditionOf(records[i]))) return false;
    }
    return true;
}
template <class T, class ConditionFn>
bool NoConditionHolds(const T* records, uint32_t count, ConditionFn conditionOf) {
    for (uint32_t i = 0; records != nullptr && i < count; ++i) {
        if (ConditionHolds(conditionOf(records[i]))) return false;
    }
    return true;
}

// 11. Weighted pick among the entries whose condition holds, in proportion to their weights,
// with one draw of `random` (Rand(n) in [0, n)). Null when no weight is left (a zero total).
template <class T, class WeightFn, class ConditionFn>
T* PickWeighted(T* entries, uint32_t count, varo::IRand& random, WeightFn weightOf, ConditionFn conditionOf) {
    uint64_t total = 0;
    for (uint32_t i = 0; entries != nullptr && i < count; ++i) {
        if (ConditionHolds(conditionOf(entries[i]))) total += weightOf(entries[i]);
    }
    if (total == 0 || total > 0xFFFFFFFFu) return nullptr;
    uint64_t draw = random.Rand(static_cast<uint32_t>(total));
    for (uint32_t i = 0; i < count; ++i) {
        if (!ConditionHolds(conditionOf(entries[i]))) continue;
        const uint64_t weight = weightOf(entries[i]);
        if (draw < weight) return entries + i;
        draw -= weight;
    }
    return nullptr;
}

// 12. Path builder: the table's path prefix followed by the record's file name ("%s%s"). False,
// writing nothing, when the file name is missing or the buffer cannot hold the path.
inline bool BuildTablePath(char* out, uint32_t capacity, const char* prefix, const char* fileName) {
    if (out == nullptr || capacity == 0 || fileName == nullptr) return false;
    const int written = std::snprintf(nullptr, 0, "%s%s", prefix != nullptr ? prefix : "", fileName);
    if (written < 0 || static_cast<uint32_t>(written) >= capacity) return false;
    std::snprintf(out, capacity, "%s%s", prefix != nullptr ? prefix : "", fileName);
    return true;
}

// 14. Release, reset form: records, count and sorted flag cleared, nothing freed.
template <class T>
void ResetList(varo::TRecordList<T>& list) {
    list.m_pRecords = nullptr;
    list.m_count = 0;
    list.m_sorted = 0;
}

}  // namespace vesk
