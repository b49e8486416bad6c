// The random dungeon's sequence commands: each one's argument read (signed or low bytes, unsigned
// caps), its result, "not handled" without arguments, and the neutral answers outside a dungeon.
#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/seq/seq_context.h"
#include "game/command/sequence/seq_command_handlers.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/save/flags/flag_queries.h"
#include "tests/game/map/random_dungeon_fixture.h"

namespace vesk {
namespace {

using test::RandomDungeonFixture;
using varo::operator""_h;
using Command = int32_t (*)(varo::ExprValue*, varo::ExprContext&, const varo::ExprValue*, uint32_t);

// Calls the sequence command handlers directly, as a script would, and checks both answers each
// one gives: the returned code says whether the command was handled, and `result` holds the value
// for the script. Run turns plain integers into arguments and clears `result` first; tests that
// call a handler without Run clear it themselves when an old answer could mislead. Effects are
// read from the floor returned by Enter, and a test that skips Enter sees the behaviour outside a
// dungeon.
class RandomDungeonSeqCommandsTest : public RandomDungeonFixture {
protected:
    // Runs the command with integer arguments; the handler's answer, the result in `result`.
    int32_t Run(Command command, std::vector<int32_t> ints) {
        std::vector<varo::ExprValue> args(ints.size());
        for (size_t i = 0; i < ints.size(); ++i) args[i].SetInt(ints[i]);
        // A fresh result keeps the answer of an earlier command from passing as this one's.
        result = varo::ExprValue{};
        return command(&result, frame, args.data(), static_cast<uint32_t>(args.size()));
    }

    varo::ExprContext frame{};
    varo::ExprValue result{};
};

TEST_F(RandomDungeonSeqCommandsTest, ArgumentCommandsAreNotHandledWithoutArguments) {
    // Inside a dungeon, the refusals below can only come from the missing arguments.
    Enter("rd"_h);
    for (Command c : {Command{seq_cmd::AddDangerGaugeCmd}, Command{seq_cmd::ShiftDangerLevelCmd},
                      Command{seq_cmd::AddMomodamaCmd}, Command{seq_cmd::SetMomodamaCmd},
                      Command{seq_cmd::SetDangerLevelCmd}, Command{seq_cmd::SetDangerGaugeCmd},
                      Command{seq_cmd::SetMomodamaBankCmd}, Command{seq_cmd::OpenDungeonEntranceCmd}}) {
        EXPECT_EQ(Run(c, {}), seq_cmd::kSeqCommandNotHandled);
    }
}

TEST_F(RandomDungeonSeqCommandsTest, DangerGaugeAndLevelCommandsReadTheirBytes) {
    RandomDungeonFloor& floor = Enter("rd"_h);
    struct Case {
        int32_t gauge;
        float expected;
    };
    // The gauge takes a signed byte: 250 is -6.
    for (const Case& c : {Case{-5, 0.0f}, Case{250, 0.0f}, Case{120, 100.0f}, Case{40, 40.0f}}) {
        ASSERT_EQ(Run(seq_cmd::SetDangerGaugeCmd, {c.gauge}), seq_cmd::kSeqCommandDone);
        EXPECT_EQ(result.ToInt(), 1);
        EXPECT_FLOAT_EQ(floor.dangerGauge, c.expected) << c.gauge;
    }
    // The sum 210 holds two full hundreds, so the level goes from 1 to 3 with 10 left. As a signed
    // byte 170 would be -86, so this command does not read its argument as the setter does.
    Run(seq_cmd::AddDangerGaugeCmd, {170});  // 40 + 170: two levels up, 10 left
    EXPECT_EQ(floor.dangerLevel, 3);
    EXPECT_FLOAT_EQ(floor.dangerGauge, 10.0f);

    // 260 has the low byte 4. Setting the level also empties the gauge, which still held 10.
    Run(seq_cmd::SetDangerLevelCmd, {256 + 4});  // the low byte
    EXPECT_EQ(floor.dangerLevel, 4);
    EXPECT_FLOAT_EQ(floor.dangerGauge, 0.0f);
    // The result is the shift itself, -1, and not the new level 3.
    Run(seq_cmd::ShiftDangerLevelCmd, {255});  // -1 as a signed byte
    EXPECT_EQ(result.ToInt(), -1);
    EXPECT_EQ(floor.dangerLevel, 3);
}

TEST_F(RandomDungeonSeqCommandsTest, MomodamaCommandsKeepTheirLimits) {
    RandomDungeonFloor& floor = Enter("rd"_h);
    Run(seq_cmd::SetMomodamaCmd, {5000});
    EXPECT_EQ(floor.momodama, 999);
    // As an unsigned number -1 is 4294967295, far above the cap, so it gives 999 and not 0.
    Run(seq_cmd::SetMomodamaCmd, {-1});  // compared unsigned
    EXPECT_EQ(floor.momodama, 999);
    Run(seq_cmd::SetMomodamaCmd, {12});
    // Adding is signed: 12 - 2000 stops at 0 and does not wrap round to a large count.
    Run(seq_cmd::AddMomodamaCmd, {-2000});
    EXPECT_EQ(floor.momodama, 0);
    Run(seq_cmd::AddMomodamaCmd, {30});
    EXPECT_EQ(floor.momodama, 30);

    // The amount keeps its low byte, 356 to 100; the second argument is the npc's hash.
    ASSERT_EQ(Run(seq_cmd::SetMomodamaBankCmd, {256 + 100, "npc"_h}), seq_cmd::kSeqCommandDone);
    EXPECT_EQ(floor.bank.npcId, "npc"_h);
    EXPECT_EQ(floor.bank.value, 100);
    EXPECT_EQ(floor.bank.state, MomodamaBank::kOffered);
    // Only the range 1 to 3 is checked, with no fixed type expected.
    EXPECT_GE(floor.bank.type, 1);
    EXPECT_LE(floor.bank.type, 3);

    result = varo::ExprValue{};
    ASSERT_EQ(seq_cmd::GetMomodamaRateCmd(&result, frame, nullptr, 0), seq_cmd::kSeqCommandDone);
    EXPECT_FLOAT_EQ(result.ToFloat(), 1.0f);  // a rate byte of 0 reads as 1
    // This field is the rate byte; any test of a rate other than 1 has to set it.
    floor.zeroByte = 3;
    seq_cmd::GetMomodamaRateCmd(&result, frame, nullptr, 0);
    EXPECT_FLOAT_EQ(result.ToFloat(), 3.0f);
}

TEST_F(RandomDungeonSeqCommandsTest, AnEntranceOpensOnceAndAnUnknownOneGivesOne) {
    SetDungeonRecord("rd"_h, 2, {10});
    const uint32_t openFlag = "rd_open"_h;
    // The flag has to be in the flag list before the command can set it and the test read it back.
    data.SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalBit, {{"rd_open", 1}});
    // The record lives in the fixture's own vector; its open flag named here.
    const_cast<RandomDungeonEntrance*>(Dungeons().FindEntrance("rd"_h))->hash7 = openFlag;
    Run(seq_cmd::OpenDungeonEntranceCmd, {static_cast<int32_t>("rd"_h)});
    EXPECT_EQ(result.ToInt(), 1);
    EXPECT_TRUE(GetGlobalBitFlag(&openFlag));
    // The flag is already set, so the second call answers 0.
    Run(seq_cmd::OpenDungeonEntranceCmd, {static_cast<int32_t>("rd"_h)});
    EXPECT_EQ(result.ToInt(), 0);
    // An unknown id and id 0 both answer 1, the same as a real opening, so 1 alone does not prove
    // that an entrance was opened.
    Run(seq_cmd::OpenDungeonEntranceCmd, {static_cast<int32_t>("nowhere"_h)});
    EXPECT_EQ(result.ToInt(), 1);
    Run(seq_cmd::OpenDungeonEntranceCmd, {0});
    EXPECT_EQ(result.ToInt(), 1);
}

TEST_F(RandomDungeonSeqCommandsTest, OutsideADungeonTheCommandsStillAnswer) {
    // There is no Enter in this test. The shift reports 0 because no level moved, while setting
    // momodama still answers 1.
    Run(seq_cmd::ShiftDangerLevelCmd, {1});
    EXPECT_EQ(result.ToInt(), 0);
    Run(seq_cmd::SetMomodamaCmd, {5});
    EXPECT_EQ(result.ToInt(), 1);
    result = varo::ExprValue{};
    ASSERT_EQ(seq_cmd::GetMomodamaRateCmd(&result, frame, nullptr, 0), seq_cmd::kSeqCommandDone);
    // Outside a dungeon the rate is 0, unlike a rate byte of 0 on a floor, which reads as 1.
    EXPECT_FLOAT_EQ(result.ToFloat(), 0.0f);
    ASSERT_EQ(seq_cmd::RefreshDungeonHudCmd(&result, frame, nullptr, 0), seq_cmd::kSeqCommandDone);
    EXPECT_EQ(result.ToInt(), 1);
}

}  // namespace
}  // namespace vesk
