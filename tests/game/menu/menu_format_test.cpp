// The list rows' fixed-size formatting: what fits, what is cut and a format that fails.
#include "game/menu/menu_format.h"

#include <gtest/gtest.h>

#include <cstring>

namespace vesk {
namespace {

TEST(MenuFormatFixed, FitsCutsOrFailsWithinItsBuffer) {
    char eight[8];
    EXPECT_EQ(FormatFixed(eight, "%d", 1234567), 7);
    EXPECT_STREQ(eight, "1234567");
    EXPECT_EQ(FormatFixed(eight, "%d", 12345678), 8);  // seven digits kept, terminated
    EXPECT_STREQ(eight, "1234567");
    char nine[9];
    EXPECT_EQ(FormatFixed(nine, "x%07u", 42u), 8);
    EXPECT_STREQ(nine, "x0000042");
    char sixteen[16];
    EXPECT_EQ(FormatFixed(sixteen, "%s", "0123456789abcdefXYZ"), 16);
    EXPECT_EQ(std::strlen(sixteen), 15u);
    char wide[128];
    EXPECT_EQ(FormatFixed(wide, ""), 0);
    EXPECT_STREQ(wide, "");
}

}  // namespace
}  // namespace vesk
