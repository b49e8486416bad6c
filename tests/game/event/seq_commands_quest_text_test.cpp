// The quest, travel and text sequence commands: the ship and airship request bytes (1 for true,
// 2 for false, 0 without the world), the hand-over item value, texts no table holds, and the
// argument rules of the quest progress.
#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "game/object/property_values.h"
#include "tests/game/event/seq_command_harness.h"
#include "tests/game/field/field_world_fixture.h"

namespace vesk {
namespace {

using test::SeqInt;
using test::SeqText;
using varo::operator""_h;
namespace sc = seq_cmd;

class SeqQuestTextCommandsTest : public test::FieldWorldFixture {
protected:
    test::SeqCommandHarness seq;
};

TEST_F(SeqQuestTextCommandsTest, VehicleRequestsTakeOneForTrueAndTwoForFalse) {
    EXPECT_EQ(seq.Run(sc::SetShipRequestCmd, {SeqInt(1)}), 1);
    EXPECT_EQ(world->GetShipRequest(), 1);
    EXPECT_EQ(seq.Run(sc::SetShipRequestCmd, {SeqInt(0)}), 1);
    EXPECT_EQ(world->GetShipRequest(), 2);
    EXPECT_EQ(seq.Run(sc::SetAirshipRequestCmd, {SeqInt(1)}), 1);
    EXPECT_EQ(world->GetAirshipRequest(), 1);
    EXPECT_EQ(seq.Run(sc::SetAirshipRequestCmd, {SeqInt(0)}), 1);
    EXPECT_EQ(world->GetAirshipRequest(), 2);
    // No argument, or no world: int 0 and nothing changes.
    EXPECT_EQ(seq.Run(sc::SetShipRequestCmd, {}), 0);
    EXPECT_FALSE(seq.Empty());
    SetScnGameWorld(nullptr);
    EXPECT_EQ(seq.Run(sc::SetAirshipRequestCmd, {SeqInt(1)}), 0);
    SetScnGameWorld(world.get());
    EXPECT_EQ(world->GetAirshipRequest(), 2);
}

TEST_F(SeqQuestTextCommandsTest, HandOverItemTextsAndQuestProgressArguments) {
    ASSERT_TRUE(PropertyValues::Create(4));
    EXPECT_EQ(seq.Run(sc::SetHandOverItemCmd, {SeqText("herb")}), 1);
    EXPECT_EQ(static_cast<uint32_t>(PropertyValues::GetInt("hand_over_questPurposeItem"_h)), "herb"_h);
    EXPECT_EQ(seq.Call(sc::SetHandOverItemCmd, {}), sc::kSeqCommandNotHandled);
    PropertyValues::Release();

    EXPECT_EQ(seq.Call(sc::GetTextCmd, {SeqText("no_text")}), sc::kSeqCommandDone);
    EXPECT_STREQ(seq.result.GetString(&seq.frame), "");
    EXPECT_EQ(seq.Call(sc::GetTextCmd, {}), sc::kSeqCommandNotHandled);

    EXPECT_EQ(seq.Run(sc::SetQuestProgressCmd, {SeqText("no_quest"), SeqInt(2)}), 1);
    EXPECT_EQ(seq.Call(sc::SetQuestProgressCmd, {SeqText("no_quest")}), sc::kSeqCommandNotHandled);
}

}  // namespace
}  // namespace vesk
