// The army battle sequence commands built on the play data and the global values: the mission
// phase byte flag, the victory condition texts' two overriding values, and the special gauge set
// within its bounds.
#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "game/army/army_battle_manager.h"
#include "game/object/property_values.h"
#include "game/save/flags/flag_queries.h"
#include "tests/game/event/seq_command_harness.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using test::SeqInt;
using test::SeqText;
using test::SeqUInt;
using varo::operator""_h;
namespace sc = seq_cmd;

// The play data root is a base class, so it is built before the harness and outlives it.
class SeqArmyCommandsTest : public ::testing::Test, public test::PlayDataRootFixture {
protected:
    test::SeqCommandHarness seq;
};

TEST_F(SeqArmyCommandsTest, TheMissionPhaseAndTheVictoryConditionOverrides) {
    SetFlags(GameDataSlot::FlagConfig, kFlagListTempMissionByte, {{"mission_phase", 3}});
    constexpr uint32_t kPhase = "mission_phase"_h;
    // 0x102 is 258, and its low byte is 258 - 256 = 2.
    EXPECT_EQ(seq.Run(sc::SetMissionPhaseCmd, {SeqInt(0x102)}), 1);  // the low 8 bits
    EXPECT_EQ(GetTempMissionByteFlag(&kPhase), 2);
    EXPECT_EQ(seq.Call(sc::SetMissionPhaseCmd, {}), sc::kSeqCommandNotHandled);

    // The global values must exist before the command writes to them, and they are released at the
    // end of the test.
    ASSERT_TRUE(PropertyValues::Create(4));
    EXPECT_EQ(seq.Run(sc::SetArmyVictoryConditionCmd, {SeqText("hold_gate"), SeqUInt(5)}), 1);
    // The text is stored as its name hash. GetInt returns it signed, so it is cast back before
    // comparing.
    EXPECT_EQ(static_cast<uint32_t>(PropertyValues::GetInt("army_victory_condition_overwrite"_h)), "hold_gate"_h);
    EXPECT_EQ(PropertyValues::GetInt("army_victory_condition_overwrite2"_h), 5);
    // The second value keeps its unsigned type, which GetInt alone would not show.
    EXPECT_EQ(PropertyValues::Get("army_victory_condition_overwrite2"_h)->m_value.m_type, varo::kParamUInt);
    EXPECT_EQ(seq.Call(sc::SetArmyVictoryConditionCmd, {SeqText("hold_gate")}), sc::kSeqCommandNotHandled);
    PropertyValues::Release();
}

TEST_F(SeqArmyCommandsTest, TheSpecialGaugeIsSetWithinItsBounds) {
    CArmyBattleData data;
    CArmyBattleData* previous = GetArmyBattleManager().m_pData;
    GetArmyBattleManager().m_pData = &data;
    struct Case {
        std::vector<varo::ExprValue> args;
        float gauge;
    };
    // The cases share one data object and run in order, so -5 brings the gauge from 100 down to 0.
    // The last then reaches 100 through its second argument, not through the 10.
    const Case cases[] = {
        {{test::SeqFloat(40.0f)}, 40.0f},
        {{test::SeqFloat(150.0f)}, 100.0f},
        {{test::SeqFloat(-5.0f)}, 0.0f},
        {{test::SeqFloat(10.0f), SeqInt(1)}, 100.0f},  // full
    };
    for (const Case& c : cases) {
        EXPECT_EQ(seq.Run(sc::SetArmyGaugeCmd, c.args), 1);
        EXPECT_FLOAT_EQ(data.m_specialGauge, c.gauge);
    }
    EXPECT_EQ(seq.Call(sc::SetArmyGaugeCmd, {}), sc::kSeqCommandNotHandled);
    // data is a local, so the manager must stop pointing at it before the test ends.
    GetArmyBattleManager().m_pData = previous;
    EXPECT_EQ(seq.Run(sc::SetArmyGaugeCmd, {test::SeqFloat(50.0f)}), 1);  // no army battle: still 1
}

}  // namespace
}  // namespace vesk
