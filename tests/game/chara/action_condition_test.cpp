// Matching an action variant's condition against a character's state: the rules of the field
// kinds (equal, bit sets, limits, the combo number) and the default state.
#include "game/chara/action_condition.h"

#include <gtest/gtest.h>

#include <functional>

namespace vesk {
namespace {

// Checks MatchActCondition with a table in which each row edits one condition and one state. A
// row's condition starts as zeros with comboNum at 0xFFFF, which the first row shows matching the
// default state, so a refusal can come only from the fields the row sets. The state starts as a
// copy of what SetDefaultActState writes. Both are built anew for every row, so no row depends on
// an earlier one.
CActConditionData AnyCondition() {
    CActConditionData c{};
    c.comboNum = 0xFFFF;
    return c;
}

TEST(ActionConditionTest, EachFieldMatchesByItsRule) {
    // The defaults are pinned first because every row's state builds on them. The death byte holds
    // 1 and the critical byte 0, which is why the same condition value 1 matches the first and
    // refuses the second.
    CActConditionData defaults;
    SetDefaultActState(defaults);
    EXPECT_EQ(defaults.comboNum, 0xFFFF);
    EXPECT_EQ(defaults.flags[kActFlagDeath], 1);
    EXPECT_EQ(defaults.flags[kActFlagCritical], 0);
    // A row holds edits rather than finished records, so it names just the fields it is about. Bit
    // fields need one shared bit: moveDir 4 | 8 is 12, 12 & 8 is 8 and matches, 12 & 2 is 0 and
    // refuses.
    const struct {
        const char* what;
        std::function<void(CActConditionData&)> condition;
        std::function<void(CActConditionData&)> state;
        bool matches;
    } cases[] = {
        {"all 0 matches the default state", [](CActConditionData&) {}, [](CActConditionData&) {}, true},
        {"FLAG DEATH 0 matches the default state", [](CActConditionData& c) { c.flags[kActFlagDeath] = 1; },
         [](CActConditionData&) {}, true},
        {"FLAG CRITICAL 0 does not", [](CActConditionData& c) { c.flags[kActFlagCritical] = 1; },
         [](CActConditionData&) {}, false},
        {"an unnamed flag byte never counts", [](CActConditionData& c) { c.flags[kActFlagUnused7] = 2; },
         [](CActConditionData&) {}, true},
        {"HP_RATE 50 takes 50", [](CActConditionData& c) { c.hpRate = 50; }, [](CActConditionData& s) { s.hpRate = 50; }, true},
        {"HP_RATE 50 refuses 51", [](CActConditionData& c) { c.hpRate = 50; }, [](CActConditionData& s) { s.hpRate = 51; }, false},
        {"target length 1..3 takes 1", [](CActConditionData& c) { c.targetLength = 3.0f, c.targetLengthMin = 1.0f; },
         [](CActConditionData& s) { s.targetLength = 1.0f; }, true},
        {"target length 1..3 takes 3", [](CActConditionData& c) { c.targetLength = 3.0f, c.targetLengthMin = 1.0f; },
         [](CActConditionData& s) { s.targetLength = 3.0f; }, true},
        {"target length 1..3 refuses 3.5", [](CActConditionData& c) { c.targetLength = 3.0f, c.targetLengthMin = 1.0f; },
         [](CActConditionData& s) { s.targetLength = 3.5f; }, false},
        {"front or back takes back", [](CActConditionData& c) { c.moveDir = 4 | 8; }, [](CActConditionData& s) { s.moveDir = 8; }, true},
        {"front or back refuses left", [](CActConditionData& c) { c.moveDir = 4 | 8; }, [](CActConditionData& s) { s.moveDir = 2; }, false},
        {"a combo number must be equal", [](CActConditionData& c) { c.comboNum = 2; }, [](CActConditionData& s) { s.comboNum = 1; }, false},
        {"a state bit in common", [](CActConditionData& c) { c.state[0] = 0x400 | 0x1; }, [](CActConditionData& s) { s.state[0] = 0x400; }, true},
        {"no state bit in common", [](CActConditionData& c) { c.state[0] = 0x400; }, [](CActConditionData& s) { s.state[0] = 0x1; }, false},
        {"move level equal", [](CActConditionData& c) { c.moveLv = 2; }, [](CActConditionData& s) { s.moveLv = 3; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CActConditionData condition = AnyCondition();
        c.condition(condition);
        // A copy, because the row's edit writes into its argument and would otherwise change the
        // defaults for later rows.
        CActConditionData state = defaults;
        c.state(state);
        EXPECT_EQ(MatchActCondition(condition, state), c.matches);
    }
}

}  // namespace
}  // namespace vesk
