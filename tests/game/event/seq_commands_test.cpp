// Sequence commands built for the story's start: the map jump request in its two forms, taken
// only while no jump waits (unless forced) and never over a running one; and the party join,
// which refuses without its argument and answers handle 0 for a character the tables lack.
#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "engine/foundation/seq/seq_context.h"
#include "game/command/sequence/seq_command_handlers.h"
#include "game/world/scene_state_trg.h"

namespace vesk {
namespace {

using varo::operator""_h;

varo::ExprValue Int(int32_t v) {
    varo::ExprValue e{};
    e.SetInt(v);
    return e;
}
varo::ExprValue Float(float v) {
    varo::ExprValue e{};
    e.SetFloat(v);
    return e;
}
varo::ExprValue Hash(uint32_t v) {
    varo::ExprValue e{};
    e.SetUnsigned(v);
    return e;
}

class SeqCommandsTest : public testing::Test {
protected:
    void SetUp() override { GetScnStateTrg().ResetSceneRequests(); }
    void TearDown() override { GetScnStateTrg().ResetSceneRequests(); }
    int32_t Jump(const std::vector<varo::ExprValue>& args) {
        result.Clear();
        EXPECT_EQ(seq_cmd::RequestMapJumpCmd(&result, frame, args.data(), static_cast<uint32_t>(args.size())),
                  seq_cmd::kSeqCommandDone);
        return result.ToInt();
    }
    varo::ExprContext frame;
    varo::ExprValue result{};
};

TEST_F(SeqCommandsTest, AMapJumpTakesAPositionOrAnArrivalPoint) {
    const MapJumpRequest& jump = GetScnStateTrg().m_mapJump;
    // Five arguments or more: the position form (facing in degrees, a block change).
    EXPECT_EQ(Jump({Hash("map_a"_h), Float(1.0f), Float(2.0f), Float(3.0f), Float(180.0f), Int(1)}), 1);
    EXPECT_EQ(jump.state, kRequestWaiting);
    EXPECT_EQ(jump.destinationMap, "map_a"_h);
    EXPECT_EQ(jump.hasPosition, 1);
    EXPECT_FLOAT_EQ(jump.position[2], 3.0f);
    EXPECT_FLOAT_EQ(jump.yaw, 3.1415927f);
    EXPECT_EQ(jump.parameters.jumpKind, 3);
    EXPECT_EQ(jump.facing, 1);  // the option flag's default
    // A second jump waits behind the first unless forced.
    EXPECT_EQ(Jump({Hash("map_b"_h), Hash("point"_h)}), 0);
    EXPECT_EQ(jump.destinationMap, "map_a"_h);
    // Four arguments: the arrival point form, forced over the waiting jump.
    EXPECT_EQ(Jump({Hash("map_b"_h), Hash("point"_h), Int(0), Int(1)}), 1);
    EXPECT_EQ(jump.destinationMap, "map_b"_h);
    EXPECT_EQ(jump.pointName, "point"_h);
    EXPECT_EQ(jump.hasPosition, 0);
    EXPECT_EQ(jump.parameters.jumpKind, -1);
    // Never over a running jump, forced or not.
    GetScnStateTrg().m_mapJump.state = kRequestRunning;
    EXPECT_EQ(Jump({Hash("map_c"_h), Hash("point"_h), Int(0), Int(1)}), 0);
    EXPECT_EQ(jump.destinationMap, "map_b"_h);
    GetScnStateTrg().m_mapJump.state = kRequestDone;
    EXPECT_EQ(Jump({Hash("map_c"_h)}), 1);
    // Without a map the command refuses.
    EXPECT_EQ(seq_cmd::RequestMapJumpCmd(&result, frame, nullptr, 0), seq_cmd::kSeqCommandNotHandled);
}

TEST_F(SeqCommandsTest, APartyJoinWithoutItsCharacterGivesHandleZero) {
    EXPECT_EQ(seq_cmd::JoinPartyCmd(&result, frame, nullptr, 0), seq_cmd::kSeqCommandNotHandled);
    const varo::ExprValue args[3] = {Hash("nobody"_h), Int(5), Int(1)};
    EXPECT_EQ(seq_cmd::JoinPartyCmd(&result, frame, args, 3), seq_cmd::kSeqCommandDone);
    EXPECT_EQ(result.Kind(), varo::kExprUnsigned);
    EXPECT_EQ(result.ToUnsigned(), 0u);
}

}  // namespace
}  // namespace vesk
