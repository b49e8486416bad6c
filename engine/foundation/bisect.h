// The two bisections the tables of this program use over keys in ascending order. They agree
// whenever the keys are distinct; over equal keys each lands where its own rule takes it, which
// the tables' data relies on, so each table uses the one its format names:
// - lower middle (lo + (hi - lo) / 2), ending without a match when the key lies below the middle
//   entry and the middle is the first entry: the sequence command tables;
// - upper middle (lo + (hi - lo + 1) / 2): the condition predicate registries and the record
//   lists.
// Both are the one `Bisect` with its rounding parameter. `keyAt(i)` gives entry i's key and
// `less(a, b)` the table's order; every search answers the index of an entry equal to `key`, or -1.
#pragma once

#include <cstdint>

namespace varo {

// Which middle a bisection probes between lo and hi.
enum class BisectRounding : uint8_t { kDown, kUp };

// The one bisection: probes lo + (hi - lo) / 2 rounded down or up, answers the index of an entry
// equal to `key` as soon as it probes one, or -1.
template <class Key, class KeyAt, class Less>
constexpr int32_t Bisect(int32_t count, const Key& key, KeyAt keyAt, Less less, BisectRounding rounding) {
    int32_t lo = 0;
    int32_t hi = count - 1;
    const int32_t up = rounding == BisectRounding::kUp ? 1 : 0;
    while (lo <= hi) {
        const int32_t mid = lo + (hi - lo + up) / 2;
        const Key k = keyAt(mid);
        if (less(key, k)) {
            hi = mid - 1;
        } else if (less(k, key)) {
            lo = mid + 1;
        } else {
            return mid;
        }
    }
    return -1;
}

template <class Key, class KeyAt, class Less>
constexpr int32_t BisectLowerMiddle(int32_t count, const Key& key, KeyAt keyAt, Less less) {
    return Bisect(count, key, keyAt, less, BisectRounding::kDown);
}

template <class Key, class KeyAt, class Less>
constexpr int32_t BisectUpperMiddle(int32_t count, const Key& key, KeyAt keyAt, Less less) {
    return Bisect(count, key, keyAt, less, BisectRounding::kUp);
}

}  // namespace varo
