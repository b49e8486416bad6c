// Character state rules: the mask groups, the levels' exclusions and their order.
#include "game/funya/chara_state_rules.h"

#include <gtest/gtest.h>

#include "game/chara/look/chara_hide_rules.h"
#include "game/system/seam.h"

namespace vesk {
namespace {

CHARA_STATE_RULE Rule(std::initializer_list<std::pair<uint32_t, uint32_t>> levels) {
    CHARA_STATE_RULE rule;
    for (const auto& [level, mask] : levels) rule.levels[level] = {1, mask};
    return rule;
}

TEST(CharaStateRules, MasksMeetTheirStateGroupsAndAZeroMaskMeetsEveryState) {
    struct Case {
        uint32_t state;
        uint32_t mask;
        bool meets;
    };
    const Case cases[] = {
        {1u << 16, 0x1, true}, {1u << 24, 0x2, true}, {0x40, 0x4, true}, {1u << 8, 0x8, true},
        {1u << 26, 0x10, true}, {1u << 3, 0x1F, false}, {0, 0x1, false}, {0, 0, true},
        {1u << 5, 0xE0, false},  // bits 5-7 of a mask are not groups
    };
    for (const Case& c : cases) EXPECT_EQ(TestCharaStateRuleMask(c.state, c.mask), c.meets) << c.state << " " << c.mask;
}

TEST(CharaStateRules, LevelsAreTriedFromThreeDownAndSkipTheirExcludedStates) {
    EXPECT_EQ(MatchCharaStateRule(CHARA_STATE_RULE{}, 0), 0u);  // nothing present
    uint8_t level = 9;
    const CHARA_STATE_RULE first = Rule({{1, 0}});
    EXPECT_EQ(MatchCharaStateRule(first, 1u << 3, &level), 1u);
    EXPECT_EQ(level, 1);
    EXPECT_EQ(MatchCharaStateRule(first, 1u << 4), 0u);
    EXPECT_EQ(MatchCharaStateRule(first, 1u << 20), 0u);
    const CHARA_STATE_RULE both = Rule({{0, 0}, {3, 0xAB00 | 0x1}});
    EXPECT_EQ(MatchCharaStateRule(both, 1u << 16, &level), 0xAB01u);
    EXPECT_EQ(level, 3);
    EXPECT_EQ(MatchCharaStateRule(both, 1u << 10, &level), 1u);  // level 3 misses; level 0 takes it
    EXPECT_EQ(level, 0);
    EXPECT_EQ(MatchCharaStateRule(Rule({{2, 0}}), 1u << 10), 0u);
    EXPECT_EQ(MatchCharaStateRule(Rule({{0, 0}}), 1u << 2), 0u);
}

// The hide tables' seam names the tables that hold a present level, so its callers skip the rest;
// a table stays named while any of its levels is present.
TEST(CharaStateRules, TheHideSeamNamesTheTablesThatHoldARule) {
    const ICharaHideRules* rules = Seam<ICharaHideRules>::Get();
    ASSERT_NE(rules, nullptr);
    ResetCharaHideRules();
    EXPECT_EQ(rules->TablesInUse(), 0u);
    SetCharaHideRuleLevel(kCharaHideDraw, 1, true, 0);
    SetCharaHideRuleLevel(kCharaHideDraw, 3, true, 0);
    SetCharaHideRuleLevel(kCharaHideAnimate, 0, true, 0);
    EXPECT_EQ(rules->TablesInUse(), (1u << kCharaHideDraw) | (1u << kCharaHideAnimate));
    SetCharaHideRuleLevel(kCharaHideDraw, 1, false, 0);
    SetCharaHideRuleLevel(kCharaHideAnimate, 0, false, 0);
    EXPECT_EQ(rules->TablesInUse(), 1u << kCharaHideDraw);
    EXPECT_TRUE(rules->Match(kCharaHideDraw, 0, nullptr));
    ResetCharaHideRules();
    EXPECT_EQ(rules->TablesInUse(), 0u);
}

}  // namespace
}  // namespace vesk
