// The two bisections: every key of a sorted table is found, a missing key gives -1, and over equal
// keys each lands on its own middle (the lower middle also stops at the first entry).
#include "engine/foundation/bisect.h"

#include <gtest/gtest.h>

#include <vector>

namespace varo {
namespace {

int32_t Lower(const std::vector<int32_t>& keys, int32_t key) {
    return BisectLowerMiddle(
        static_cast<int32_t>(keys.size()), key, [&](int32_t i) { return keys[i]; },
        [](int32_t a, int32_t b) { return a < b; });
}
int32_t Upper(const std::vector<int32_t>& keys, int32_t key) {
    return BisectUpperMiddle(
        static_cast<int32_t>(keys.size()), key, [&](int32_t i) { return keys[i]; },
        [](int32_t a, int32_t b) { return a < b; });
}

TEST(Bisect, DistinctKeysAgreeAndMissingKeysAreNotFound) {
    const std::vector<int32_t> keys = {-40, -3, 0, 7, 2000, 19900, 30000};
    for (int32_t i = 0; i < static_cast<int32_t>(keys.size()); ++i) {
        EXPECT_EQ(Lower(keys, keys[i]), i);
        EXPECT_EQ(Upper(keys, keys[i]), i);
    }
    for (int32_t missing : {-41, -4, 1, 2002, 25000, 30001}) {
        EXPECT_EQ(Lower(keys, missing), -1) << missing;
        EXPECT_EQ(Upper(keys, missing), -1) << missing;
    }
    EXPECT_EQ(Lower({}, 5), -1);
    EXPECT_EQ(Upper({}, 5), -1);
}

TEST(Bisect, EqualKeysLandOnEachVariantsMiddle) {
    struct Case {
        std::vector<int32_t> keys;
        int32_t key;
        int32_t lower;
        int32_t upper;
    };
    const Case cases[] = {
        {{5, 5}, 5, 0, 1},
        {{5, 5, 5, 5}, 5, 1, 2},
        {{1, 5, 5, 5, 5, 9}, 5, 2, 3},
        {{5, 5, 5, 9}, 5, 1, 2},
        {{1, 2, 3, 4, 5, 5}, 5, 4, 5},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Lower(c.keys, c.key), c.lower);
        EXPECT_EQ(Upper(c.keys, c.key), c.upper);
    }
}

}  // namespace
}  // namespace varo
