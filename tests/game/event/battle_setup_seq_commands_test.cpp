// The battle set-up family's sequence commands: the hold on the battle's end marks the outcome
// record only during an encounter, sets the wait time only for seconds above 0, and answers 0
// without its argument.
#include <gtest/gtest.h>

#include "engine/foundation/seq_context.h"
#include "game/command/seq_command_handlers.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

TEST(BattleSetupSeqCommands, TheVictoryHoldMarksTheOutcomeOnlyDuringAnEncounter) {
    test::PlayDataRootFixture fixture;
    GameDataTableSet& data = fixture.Data();
    struct Case {
        uint32_t encounterId;
        int argc;
        float seconds;
        int32_t result;
        uint8_t wait;
        float waitTime;
    };
    const Case cases[] = {
        {7, 0, 0.0f, 0, 0, 1.5f},  // no argument: nothing held
        {0, 1, 3.0f, 1, 0, 1.5f},  // no encounter: nothing held
        {7, 1, 3.0f, 1, 1, 3.0f},
        {7, 1, 0.0f, 1, 1, 1.5f},  // 0 seconds: held, the time left as it was
        {7, 1, -2.0f, 1, 1, 1.5f},
    };
    for (const Case& c : cases) {
        data.partyStatus.work.battle.encounterId = c.encounterId;
        data.battleOutcome.eventWait = 0;
        data.battleOutcome.eventWaitTime = 1.5f;
        varo::ExprValue arg{};
        arg.SetFloat(c.seconds);
        varo::ExprValue result{};
        varo::ExprContext frame;
        EXPECT_EQ(seq_cmd::HoldVictoryWaitCmd(&result, frame, &arg, static_cast<uint32_t>(c.argc)),
                  seq_cmd::kSeqCommandDone);
        EXPECT_EQ(result.ToInt(), c.result) << c.encounterId << " " << c.argc << " " << c.seconds;
        EXPECT_EQ(data.battleOutcome.eventWait, c.wait) << c.encounterId << " " << c.seconds;
        EXPECT_FLOAT_EQ(data.battleOutcome.eventWaitTime, c.waitTime) << c.seconds;
    }
    data.partyStatus.work.battle.encounterId = 0;
}

}  // namespace
}  // namespace vesk
