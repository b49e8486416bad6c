// The talk text's selection tag read from a tag body of a given length: the four-digit choice
// text and the two values, nothing read past the body, and anything short of a whole tag refused.
#include "engine/menu/menu_talk_win_text.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/foundation/hash.h"

namespace varo {
namespace {

TEST(TalkWinTextSelection, OnlyAWholeTagInsideItsBodyIsHandled) {
    TALK_TEXT_SELECTION tag;
    const char* whole = "SEL0012 1/2";
    ASSERT_TRUE(ReadTalkSelectionTag(whole, static_cast<uint32_t>(std::strlen(whole)), &tag));
    EXPECT_EQ(tag.choiceTextHash, CalcNameHash("sysmes_sel_0012"));
    EXPECT_EQ(tag.firstValue, 1);
    EXPECT_EQ(tag.secondValue, 2);
    EXPECT_EQ(tag.selected, 1u);

    struct Case {
        const char* body;
        uint32_t length;
    } const refused[] = {
        {"SEL", 3},          // the tag alone
        {"SEL0012 1/2", 9},  // the body ends before the second value (the rest lies past it)
        {"SEL12 1 2", 9},    // fewer than four digits
        {"SEL0012 x 2", 11},
        {"SEL00a2 1 2", 11},
        {"SLE0012 1 2", 11},
        {"SEL0012 1 2", 0},
    };
    for (const Case& c : refused) {
        TALK_TEXT_SELECTION untouched;
        untouched.firstValue = 7;
        EXPECT_FALSE(ReadTalkSelectionTag(c.body, c.length, &untouched)) << c.body << " " << c.length;
        EXPECT_EQ(untouched.firstValue, 7) << c.body;
        EXPECT_EQ(untouched.selected, 0u) << c.body;
    }
    EXPECT_FALSE(ReadTalkSelectionTag(nullptr, 4, &tag));
}

}  // namespace
}  // namespace varo
