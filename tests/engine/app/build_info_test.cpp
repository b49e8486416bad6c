/*
 * Checks the version texts and the numbers reported beside them, then compares several versions
 * with the app's own 3.01.
 */
#include "engine/app/build_info.h"

#include <gtest/gtest.h>

namespace varo {
namespace {

TEST(BuildInfo, TextsPartsAndVersionCompare) {
    EXPECT_STREQ(GetAppVersionText(), "3.01");
    EXPECT_STREQ(GetSystemVersionTextForScript(), "0.48.00.04");
    EXPECT_EQ(GetAppVersionMajor(), 3u);
    EXPECT_EQ(GetAppVersionMinor(), 1u);
    EXPECT_EQ(GetRevisionNumber(), 0u);
    EXPECT_EQ(GetSystemVersionPart1(), 48u);
    // The last pair passes only if the major's upper 16 bits are ignored: 0x10003 then counts as
    // 3, so 3.1 matches.
    const struct {
        uint32_t major, minor;
        bool atMost;
    } cases[] = {{3, 1, true}, {2, 99, true}, {3, 0, true}, {3, 2, false}, {4, 0, false}, {0x10003, 1, true}};
    for (const auto& c : cases)
        EXPECT_EQ(IsAppVersionAtMost(c.major, c.minor), c.atMost) << c.major << "." << c.minor;
}

}  // namespace
}  // namespace varo
