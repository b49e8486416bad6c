// Matching an action variant's condition against a character's state: the rules of the field
// kinds (equal, bit sets, limits, the combo number) and the default state.
#include "game/data/battle/act_condition.h"

#include <gtest/gtest.h>

#include <functional>

namespace vesk {
namespace {

// Clearing first leaves every field open, so a row constrains just the fields its edit sets. The
// first row relies on this: an untouched cleared condition must match the default state.
ActCondition AnyCondition() {
    ActCondition c;
    ClearActCondition(c);
    return c;
}

// Each row edits a cleared condition and a copy of the default state, then compares the verdict.
// Bit fields need one shared bit: moveDir 4 | 8 is 12, and 12 & 8 is nonzero, so 8 matches, while
// 12 & 2 is 0, so 2 is refused. Limits include their ends: hpRate 50 takes 50 but not 51.
TEST(ActionConditionTest, EachFieldMatchesByItsRule) {
    ActCondition defaults;
    SetDefaultActState(defaults);
    EXPECT_EQ(defaults.comboNum, -1);
    // The two FLAG rows leave the state untouched and depend on these unequal defaults: a
    // condition byte of 1 meets 1 for death and matches, but meets 0 for critical and fails.
    EXPECT_EQ(defaults.flags[kActFlagDeath], 1);
    EXPECT_EQ(defaults.flags[kActFlagCritical], 0);
    const struct {
        const char* what;
        std::function<void(ActCondition&)> condition;
        std::function<void(ActCondition&)> state;
        bool matches;
    } cases[] = {
        {"all 0 matches the default state", [](ActCondition&) {}, [](ActCondition&) {}, true},
        {"FLAG DEATH 0 matches the default state", [](ActCondition& c) { c.flags[kActFlagDeath] = 1; },
         [](ActCondition&) {}, true},
        {"FLAG CRITICAL 0 does not", [](ActCondition& c) { c.flags[kActFlagCritical] = 1; },
         [](ActCondition&) {}, false},
        {"an unnamed flag byte never counts", [](ActCondition& c) { c.flags[kActFlagUnused7] = 2; },
         [](ActCondition&) {}, true},
        {"HP_RATE 50 takes 50", [](ActCondition& c) { c.hpRate = 50; }, [](ActCondition& s) { s.hpRate = 50; }, true},
        {"HP_RATE 50 refuses 51", [](ActCondition& c) { c.hpRate = 50; }, [](ActCondition& s) { s.hpRate = 51; }, false},
        {"target length 1..3 takes 1", [](ActCondition& c) { c.targetLength = 3.0f, c.targetLengthMin = 1.0f; },
         [](ActCondition& s) { s.targetLength = 1.0f; }, true},
        {"target length 1..3 takes 3", [](ActCondition& c) { c.targetLength = 3.0f, c.targetLengthMin = 1.0f; },
         [](ActCondition& s) { s.targetLength = 3.0f; }, true},
        {"target length 1..3 refuses 3.5", [](ActCondition& c) { c.targetLength = 3.0f, c.targetLengthMin = 1.0f; },
         [](ActCondition& s) { s.targetLength = 3.5f; }, false},
        {"front or back takes back", [](ActCondition& c) { c.moveDir = 4 | 8; }, [](ActCondition& s) { s.moveDir = 8; }, true},
        {"front or back refuses left", [](ActCondition& c) { c.moveDir = 4 | 8; }, [](ActCondition& s) { s.moveDir = 2; }, false},
        {"a combo number must be equal", [](ActCondition& c) { c.comboNum = 2; }, [](ActCondition& s) { s.comboNum = 1; }, false},
        {"a state bit in common", [](ActCondition& c) { c.state[0] = 0x400 | 0x1; }, [](ActCondition& s) { s.state[0] = 0x400; }, true},
        {"no state bit in common", [](ActCondition& c) { c.state[0] = 0x400; }, [](ActCondition& s) { s.state[0] = 0x1; }, false},
        {"move level equal", [](ActCondition& c) { c.moveLv = 2; }, [](ActCondition& s) { s.moveLv = 3; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ActCondition condition = AnyCondition();
        c.condition(condition);
        // A fresh copy per row keeps one row's edits from leaking into the next.
        ActCondition state = defaults;
        c.state(state);
        // Both arguments have the same type, so swapping them would still compile. The hpRate row
        // of 50 against 51 would then test a limit of 51 against 50 and match.
        EXPECT_EQ(MatchActCondition(condition, state), c.matches);
    }
}

}  // namespace
}  // namespace vesk
