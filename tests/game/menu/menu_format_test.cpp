// The list rows' fixed-size formatting: what fits, what is cut and a format that fails; the
// decimal mark by language.
#include "game/menu/menu_format.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace vesk {
namespace {

// The buffer's size comes from the array type. A result below that size means the text fitted; a
// result equal to it means the text was cut.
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
    // The string has 19 characters, yet the result is 16, the buffer size, and not the length
    // needed as snprintf would return.
    EXPECT_EQ(FormatFixed(sixteen, "%s", "0123456789abcdefXYZ"), 16);
    EXPECT_EQ(std::strlen(sixteen), 15u);
    char wide[128];
    EXPECT_EQ(FormatFixed(wide, ""), 0);
    EXPECT_STREQ(wide, "");
}

// Languages 0 and 1 keep the point, while 2, 3 and 4 turn every point into a comma, not just the
// first. A null text gives an empty string.
TEST(MenuFormatDecimal, TheDecimalMarkFollowsTheLanguageAndTheCopyIsBounded) {
    const struct {
        const char* text;
        int32_t language;
        const char* want;
    } cases[] = {
        {"1.5", 0, "1.5"}, {"1.5", 1, "1.5"}, {"1.5", 3, "1,5"}, {"0.25.1", 2, "0,25,1"}, {"", 5, ""}, {nullptr, 3, ""},
    };
    char out[256];
    for (const auto& c : cases) {
        FormatDecimalForLanguage(out, c.text, c.language);
        EXPECT_STREQ(out, c.want) << (c.text != nullptr ? c.text : "null") << " in " << c.language;
    }
    // Of the 300 points 255 are copied and changed, and the last byte of the buffer holds the
    // terminator.
    const std::string longText(300, '.');
    FormatDecimalForLanguage(out, longText.c_str(), 4);
    EXPECT_EQ(std::string(out), std::string(255, ','));
}

}  // namespace
}  // namespace vesk
