// The two bisections the tables of this program use over keys in ascending order. They agree
// whenever the keys are distinct; over equal keys each lands where its own rule takes it, which
// the tables' data relies on, so each table uses the one its format names:
// - lower middle (lo + (hi - lo) / 2), ending without a match when the key lies below the middle
//   entry and the middle is the first entry: the sequence command tables;
// - upper middle (lo + (hi - lo + 1) / 2): the condition predicate registries and the record
//   lists.
// `keyAt(i)` gives entry i's key and `less(a, b)` the table's order; both searches answer the
// index of an entry equal to `key`, or -1.
#pragma once

#include <cstdint>

namespace varo {

template <class Key, class KeyAt, class Less>
constexpr int32_t BisectLowerMiddle(int32_t count, const Key& key, KeyAt keyAt, Less less) {
    int32_t lo = 0;
    int32_t hi = count - 1;
    while (hi >= lo) {
        const int32_t mid = lo + (hi - lo) / 2;
        const Key k = keyAt(mid);
        if (!less(key, k) && !less(k, key)) return mid;
        if (less(key, k)) {
            if (mid < 1) return -1;
            hi = mid - 1;
        } else {
            lo = mid + 1;
        }
    }
    return -1;
}

template <class Key, class KeyAt, class Less>
constexpr int32_t BisectUpperMiddle(int32_t count, const Key& key, KeyAt keyAt, Less less) {
    int32_t lo = 0;
    int32_t hi = count - 1;
    while (lo <= hi) {
        const int32_t mid = lo + (hi - lo + 1) / 2;
        const Key k = keyAt(mid);
        if (!less(key, k) && !less(k, key)) return mid;
        if (less(key, k)) {
            hi = mid - 1;
        } else {
            lo = mid + 1;
        }
    }
    return -1;
}

}  // namespace varo
