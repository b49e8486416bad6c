// The army battle sequence commands built on the play data and the global values: the mission
// phase byte flag, and the victory condition texts' two overriding values.
#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "game/object/property_values.h"
#include "game/save/flag_queries.h"
#include "tests/game/event/seq_command_harness.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using test::SeqInt;
using test::SeqText;
using test::SeqUInt;
using varo::operator""_h;
namespace sc = seq_cmd;

class SeqArmyCommandsTest : public ::testing::Test, public test::PlayDataRootFixture {
protected:
    test::SeqCommandHarness seq;
};

TEST_F(SeqArmyCommandsTest, TheMissionPhaseAndTheVictoryConditionOverrides) {
    SetFlags(GameDataSlot::FlagConfig, kFlagListTempMissionByte, {{"mission_phase", 3}});
    constexpr uint32_t kPhase = "mission_phase"_h;
    EXPECT_EQ(seq.Run(sc::SetMissionPhaseCmd, {SeqInt(0x102)}), 1);  // the low 8 bits
    EXPECT_EQ(GetTempMissionByteFlag(&kPhase), 2);
    EXPECT_EQ(seq.Call(sc::SetMissionPhaseCmd, {}), sc::kSeqCommandNotHandled);

    ASSERT_TRUE(PropertyValues::Create(4));
    EXPECT_EQ(seq.Run(sc::SetArmyVictoryConditionCmd, {SeqText("hold_gate"), SeqUInt(5)}), 1);
    EXPECT_EQ(static_cast<uint32_t>(PropertyValues::GetInt("army_victory_condition_overwrite"_h)), "hold_gate"_h);
    EXPECT_EQ(PropertyValues::GetInt("army_victory_condition_overwrite2"_h), 5);
    EXPECT_EQ(PropertyValues::Get("army_victory_condition_overwrite2"_h)->m_value.m_type, varo::kParamUInt);
    EXPECT_EQ(seq.Call(sc::SetArmyVictoryConditionCmd, {SeqText("hold_gate")}), sc::kSeqCommandNotHandled);
    PropertyValues::Release();
}

}  // namespace
}  // namespace vesk
