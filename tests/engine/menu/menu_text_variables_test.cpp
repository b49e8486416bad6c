// The menu text variables: replacing a name, dropping the oldest when full, removal, long texts.
#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/hash.h"
#include "engine/menu/text/menu_text_variables.h"

namespace varo {
namespace {

// The variable list is reached through free functions and outlives the fixture, so clearing it in
// the destructor keeps one test's names out of the next test's counts.
class MenuTextVariablesTest : public ::testing::Test {
protected:
    ~MenuTextVariablesTest() override { ClearMenuTextVariables(); }
};

TEST_F(MenuTextVariablesTest, ANameHoldsOneTextAndAFullListDropsItsOldest) {
    EXPECT_FALSE(SetMenuTextVariable(0, 3, 1, "x"));
    EXPECT_FALSE(SetMenuTextVariable("a"_h, 3, 1, nullptr));
    ASSERT_TRUE(SetMenuTextVariable("a"_h, 3, 1, "first"));
    ASSERT_TRUE(SetMenuTextVariable("a"_h, 3, 1, "second"));
    EXPECT_EQ(GetMenuTextVariableCount(), 1u);
    EXPECT_STREQ(FindMenuTextVariableText("a"_h), "second");
    EXPECT_EQ(FindMenuTextVariable("a"_h)->kind, 3);

    // The loop starts at 1 because "a" already takes one slot, so the list ends exactly full with
    // "a" as its oldest name. The next new name, "b", must then push "a" out and leave 1001 in
    // place.
    for (uint32_t i = 1; i < kMenuTextVariableCapacity; ++i) ASSERT_TRUE(SetMenuTextVariable(1000 + i, 3, 1, "n"));
    EXPECT_EQ(GetMenuTextVariableCount(), kMenuTextVariableCapacity);
    ASSERT_TRUE(SetMenuTextVariable("b"_h, 3, 1, "newest"));
    EXPECT_EQ(FindMenuTextVariable("a"_h), nullptr) << "the oldest went first";
    EXPECT_STREQ(FindMenuTextVariableText("b"_h), "newest");
    EXPECT_NE(FindMenuTextVariable(1001), nullptr);

    // Of the two removals only 1001 is held, so the count falls by one, and the absent name
    // changes nothing.
    RemoveMenuTextVariable(1001);
    RemoveMenuTextVariable("absent"_h);
    EXPECT_EQ(FindMenuTextVariable(1001), nullptr);
    EXPECT_EQ(GetMenuTextVariableCount(), kMenuTextVariableCapacity - 1);
    EXPECT_STREQ(FindMenuTextVariableText("b"_h), "newest");

    // The stored text is cut to kTextSize - 1 characters, which leaves the last byte for the
    // terminator.
    const std::string longText(400, 'x');
    ASSERT_TRUE(SetMenuTextVariable("long"_h, 3, 1, longText.c_str()));
    EXPECT_EQ(std::string(FindMenuTextVariableText("long"_h)).size(), MENU_TEXT_VARIABLE::kTextSize - 1);
}

}  // namespace
}  // namespace varo
