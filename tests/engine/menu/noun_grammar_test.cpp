// Item-name grammar: outputs cut only at whole characters and the other-name template with and
// without an epithet.
#include "engine/menu/text/noun_grammar.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/file/res_text.h"

namespace varo {
namespace {

TEST(NounGrammarTest, CopiesCutAtWholeCharacters) {
    // Six bytes leave five for text: "ab" and one 3-byte character fill them exactly, and the
    // second character is dropped whole. With a capacity of 4 only three are free, so just "ab"
    // stays.
    char out[6];
    EXPECT_TRUE(CopyWholeChars(out, sizeof out, "abc"));
    EXPECT_STREQ(out, "abc");
    EXPECT_FALSE(CopyWholeChars(out, sizeof out, "ab\xE3\x81\x82\xE3\x81\x84"));  // "ab" + two 3-byte characters
    EXPECT_STREQ(out, "ab\xE3\x81\x82");
    EXPECT_FALSE(CopyWholeChars(out, 4, "ab\xE3\x81\x82"));
    EXPECT_STREQ(out, "ab");
    // A null source counts as an empty text and succeeds, while a null destination fails.
    EXPECT_TRUE(CopyWholeChars(out, sizeof out, nullptr));
    EXPECT_STREQ(out, "");
    EXPECT_FALSE(CopyWholeChars(nullptr, 4, "x"));
}

TEST(NounGrammarTest, OtherNamesAndEpithets) {
    char out[kItemOtherNameCapacity];
    ASSERT_TRUE(ExpandItemOtherName(out, "<OTHER_NAME> of <ITEM_NAME>", "Blade", "Storms"));
    EXPECT_STREQ(out, "Storms of Blade");
    // With an empty epithet the template is passed over, since filling it would leave " of Blade".
    ASSERT_TRUE(ExpandItemOtherName(out, "<OTHER_NAME> of <ITEM_NAME>", "Blade", ""));
    EXPECT_STREQ(out, "Blade");
    EXPECT_FALSE(ExpandItemOtherName(out, nullptr, "Blade", "x"));

    char text[16];
    ASSERT_TRUE(WriteSingularNounName(text, sizeof text, nullptr));
    EXPECT_STREQ(text, "");
}

}  // namespace
}  // namespace varo
