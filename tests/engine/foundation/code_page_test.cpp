// ConvertCodePage: counting, converting, and cutting on a character boundary inside the buffer.
#include "engine/foundation/text/code_page.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace varo {
namespace {

TEST(CodePage, ConvertsCountsAndNeverPassesTheBuffer) {
    const char* utf8 = "\xE3\x81\x82\xE3\x81\x84z";  // two kana (3 bytes each in UTF-8, 2 in CP932) and z
    EXPECT_EQ(GetAnsiCodePage(), kCodePageShiftJis);
    EXPECT_EQ(ConvertCodePage(nullptr, 0, utf8, kCodePageUtf8, kCodePageAnsi), 6u);  // 5 bytes + terminator
    char out[16];
    std::memset(out, 0x7F, sizeof out);
    EXPECT_EQ(ConvertCodePage(out, sizeof out, utf8, kCodePageUtf8, kCodePageAnsi), 5u);
    EXPECT_STREQ(out, "\x82\xA0\x82\xA2z");
    // Capacity 4 holds 3 bytes: the second character (2 bytes) does not fit whole.
    char cut[6];
    std::memset(cut, 0x7F, sizeof cut);
    EXPECT_EQ(ConvertCodePage(cut, 4, utf8, kCodePageUtf8, kCodePageAnsi), 2u);
    EXPECT_STREQ(cut, "\x82\xA0");
    EXPECT_EQ(cut[4], 0x7F);  // nothing written past the capacity
    // Back to UTF-8, and a Western code page as the ANSI setting.
    char back[16];
    EXPECT_EQ(ConvertCodePage(back, sizeof back, out, kCodePageAnsi, kCodePageUtf8), 7u);
    EXPECT_STREQ(back, utf8);
    SetAnsiCodePage(kCodePageWestern);
    EXPECT_EQ(ConvertCodePage(back, sizeof back, "caf\xC3\xA9", kCodePageUtf8, kCodePageAnsi), 4u);
    EXPECT_STREQ(back, "caf\xE9");
    SetAnsiCodePage(kCodePageAnsi);
    EXPECT_EQ(GetAnsiCodePage(), kCodePageShiftJis);
    EXPECT_EQ(ConvertCodePage(back, sizeof back, "\xFF\xFE", kCodePageUtf8, kCodePageAnsi),
              0u);  // invalid UTF-8
    EXPECT_EQ(ConvertCodePage(back, 1, utf8, kCodePageUtf8, kCodePageAnsi), 0u);  // only the terminator fits
    EXPECT_EQ(back[0], '\0');
}

}  // namespace
}  // namespace varo
