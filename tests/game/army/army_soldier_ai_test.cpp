// The army soldier step: the layout tables (ranks, battle line, ring), the command a soldier asks
// for when it touches what its unit fights, its cool-downs, the motion request it writes and its
// recovery when stuck.
#include "game/army/ai/army_soldier_ai.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/foundation/math.h"
#include "engine/physics/physics_step.h"
#include "engine/physics/physx_manager.h"
#include "engine/physics/physx_scene_ops.h"
#include "game/army/ai/army_ai_jobs.h"
#include "game/army/units/army_charas.h"
#include "game/army/units/army_chara_move.h"
#include "game/army/commands/army_cmds.h"
#include "game/army/army_global_param.h"
#include "game/army/army_statuses.h"
#include "game/data/army/army_cmd_data.h"
#include "game/world/objects/map_object_manager.h"
#include "platform/physics/physics_scene.h"
#include "tests/game/field/field_world_fixture.h"
#include "tests/support/army_ai_fixture.h"
#include "tests/support/army_fight.h"

namespace vesk::test {
namespace {

using varo::TVector3;

TEST(ArmySoldierLayout, RanksAndTheBattleLinePlaceFollowersByTheirTables) {
    struct RankCase {
        uint32_t formation, soldiers, follower;
        float side, forward;
    };
    // Ten soldiers in formation 1: ranks of 3, 2 and 4 around the leader's rank (rank 1, whose
    // centre stays free); formation 0 and others read table B (4, 2, 3).
    for (const RankCase& c : {RankCase{1, 10, 1, 0.0f, 0.8f}, RankCase{1, 10, 2, 0.75f, 0.8f},
                              RankCase{1, 10, 3, -0.75f, 0.8f}, RankCase{1, 10, 4, -0.75f, 0.0f},
                              RankCase{1, 10, 5, 0.75f, 0.0f}, RankCase{1, 10, 6, -0.375f, -0.8f},
                              RankCase{1, 10, 9, 1.125f, -0.8f}, RankCase{3, 10, 4, 1.125f, 0.8f},
                              RankCase{3, 10, 5, -0.75f, 0.0f}}) {
        const TVector3 at = ArmyRankSlotOffset(c.formation, c.soldiers, c.follower);
        EXPECT_FLOAT_EQ(at.x, c.side) << c.formation << " " << c.follower;
        EXPECT_FLOAT_EQ(at.z, c.forward) << c.formation << " " << c.follower;
    }
    // Eight soldiers on the battle line: ranks of 5 and 2, the even rank shifted by 0.4.
    struct LineCase {
        uint32_t slot;
        bool there;
        float side, forward;
    };
    for (const LineCase& c : {LineCase{0, true, 0.0f, 1.0f}, LineCase{1, true, -0.8f, 1.0f},
                              LineCase{2, true, 0.8f, 1.0f}, LineCase{4, true, 1.6f, 1.0f},
                              LineCase{5, true, 0.4f, 2.0f}, LineCase{6, true, -0.4f, 2.0f},
                              LineCase{7, false, 0.0f, 0.0f}}) {
        TVector3 at;
        EXPECT_EQ(ArmyBattleLineSlot(8, c.slot, &at), c.there) << c.slot;
        if (!c.there) continue;
        EXPECT_FLOAT_EQ(at.x, c.side) << c.slot;
        EXPECT_FLOAT_EQ(at.z, c.forward) << c.slot;
    }
}

class ArmySoldierAiTest : public ArmyAiFixture {
protected:
    void SetUp() override {
        ArmyAiFixture::SetUp();
        data->m_battleRunning = 1;
        blow.cmdId = 0xB10Bu;
        blow.values.v21 = 2.0f;  // its recast time
    }
    // A follower of the unit in soldier slot `index`, shown by its own character.
    ARMY_BTL_SOLDIER& AddFollower(ARMY_BTL_UNIT& unit, uint32_t soldierSlot, uint32_t index) {
        ARMY_BTL_SOLDIER& soldier = data->unitTable.soldiers[soldierSlot];
        soldier.handle = ArmySlotHandle::Make(1, soldierSlot).value;
        soldier.unit = unit.handle;
        soldier.group = unit.group;
        soldier.chara = ArmySlotHandle::Make(1, soldierSlot).value;
        data->charas[soldierSlot].handle = soldier.chara;
        unit.soldiers[index] = soldier.handle;
        return soldier;
    }
    ARMY_SOLDIER_PASS Pass(uint32_t follower = 0) {
        ARMY_SOLDIER_PASS pass;
        pass.scratch = &scratch;
        pass.snapshot = &snapshot;
        pass.dt = 1.0f / 60.0f;
        pass.followerIndex = follower;
        pass.liveSoldiers = 10;
        return pass;
    }
    ArmyCmdRecord blow{};
    ArmyAiJobScratch scratch;
    ArmyAiSnapshot snapshot;
};

// The leader heads for its unit's point; a follower of a unit at rest takes its ring place, the
// first at bearing 0 whatever the unit's facing, at the unit's size.
TEST_F(ArmySoldierAiTest, TheLeaderGoesToItsUnitsPointAndAFollowerToItsRingPlace) {
    ARMY_BTL_GROUP& group = AddGroup(9, 0x04);
    group.speed = 4.0f;
    ARMY_BTL_UNIT& unit = AddUnit(10, group, kArmyUnitSword);
    unit.movePoint = TVector3(2.0f, 0.0f, 3.0f);
    unit.moveYaw = 1.0f;
    ARMY_BTL_SOLDIER& leader = data->unitTable.soldiers[10];
    leader.leader = 1;
    ThinkArmySoldier(*data, Pass(), leader, group, unit);
    const ARMY_BTL_CHARA& leaderChara = data->charas[10];
    EXPECT_EQ(leaderChara.request.kind, kArmyMotionMove);
    EXPECT_FLOAT_EQ(leaderChara.request.vector[0], 2.0f);  // the figure stands at the origin
    EXPECT_FLOAT_EQ(leaderChara.request.vector[2], 3.0f);
    EXPECT_FLOAT_EQ(leaderChara.request.yaw, 1.0f);
    EXPECT_FLOAT_EQ(leaderChara.request.targetSpeed, 4.0f);
    EXPECT_EQ(leaderChara.request.flags[kArmyMoveFreeTurn], 1);

    ARMY_BTL_SOLDIER& follower = AddFollower(unit, 200, 1);
    ThinkArmySoldier(*data, Pass(1), follower, group, unit);
    const ARMY_BTL_CHARA& chara = data->charas[200];
    const float size = GetArmyBattleGlobalParam().ARMY_BTL_UNIT_SIZE;
    EXPECT_NEAR(chara.request.vector[0], 2.0f, 1e-5f);
    EXPECT_NEAR(chara.request.vector[2], 3.0f + size, 1e-5f);
    EXPECT_EQ(follower.inSlot, 0);
    // With a target the follower takes the battle line's nearest free slot instead.
    unit.target = ARMY_CMD_ACTOR_REF{unit.handle, 0, kArmyActorUnit, 8};
    unit.moveYaw = 0.0f;
    ThinkArmySoldier(*data, Pass(1), follower, group, unit);
    EXPECT_EQ(follower.inSlot, 1);
    EXPECT_EQ(unit.slotTaken[follower.lineSlot], 1);
    EXPECT_FLOAT_EQ(chara.request.vector[2], 4.0f);  // the first rank, 1 ahead of the point
}

// Touching what its unit fights, a soldier of an ordinary group asks for its unit's normal
// command, once its cool-downs have run out and it faces its way; a finished command starts its
// cool-down within 20 % of the recast time.
TEST_F(ArmySoldierAiTest, ASoldierInContactAsksForItsUnitsCommandAfterItsCoolDown) {
    ARMY_BTL_GROUP& group = AddGroup(9, 0x04);
    ARMY_BTL_UNIT& unit = AddUnit(10, group, kArmyUnitSword);
    unit.cmdSlots[1] = ARMY_BTL_UNIT_CMD_SLOT{blow.cmdId, &blow};
    ARMY_BTL_SOLDIER& soldier = data->unitTable.soldiers[10];
    soldier.leader = 1;
    auto touch = [&] {
        unit.engaged = 1;
        soldier.contact = 1;
        ThinkArmySoldier(*data, Pass(), soldier, group, unit);
    };

    soldier.cooldownA = 0.5f;
    touch();
    EXPECT_EQ(scratch.cmdRequestCount, 0u);
    EXPECT_EQ(soldier.choice.cmdId, blow.cmdId);  // its unit's command, also sizing its sensor
    EXPECT_EQ(soldier.choice.cmdDef, &blow);
    EXPECT_NEAR(soldier.cooldownA, 0.5f - 1.0f / 60.0f, 1e-6f);

    soldier.cooldownA = 0.0f;
    unit.moveYaw = 2.0f;  // not yet facing its way: it only turns
    touch();
    EXPECT_EQ(scratch.cmdRequestCount, 0u);
    EXPECT_EQ(data->charas[10].request.flags[kArmyMoveQuickTurn], 1);
    EXPECT_EQ(data->charas[10].request.vector[0], 0.0f);

    unit.moveYaw = 0.0f;
    touch();
    ASSERT_EQ(scratch.cmdRequestCount, 1u);
    EXPECT_EQ(scratch.cmdRequests[0].soldier, soldier.handle);
    EXPECT_EQ(scratch.cmdRequests[0].cmdId, blow.cmdId);
    // Not engaged: nothing to act on.
    scratch.cmdRequestCount = 0;
    unit.engaged = 0;
    soldier.contact = 1;
    ThinkArmySoldier(*data, Pass(), soldier, group, unit);
    EXPECT_EQ(scratch.cmdRequestCount, 0u);

    // A command handle that no longer runs: its recast on cool-down A.
    scratch.random.Seed(7);
    soldier.runningCmd = 0x12345u;
    ThinkArmySoldier(*data, Pass(), soldier, group, unit);
    EXPECT_EQ(soldier.runningCmd, 0u);
    EXPECT_GE(soldier.cooldownA, 2.0f * 0.8f - 1.0f / 60.0f);
    EXPECT_LE(soldier.cooldownA, 2.0f * 1.2f);
}

// An archer unit's recast-reduction status shortens the recast of its own commands by its
// percentage (at most all of it); a sword unit's is not cut.
TEST_F(ArmySoldierAiTest, AnArcherUnitsRecastReductionShortensItsOwnCommandsRecast) {
    struct Case {
        uint8_t type;
        float reduction;
        float cooldown;  // cool-down B the primary command's end sets
    };
    for (const Case& c : {Case{kArmyUnitArcher, 25.0f, 1.5f}, Case{kArmyUnitArcher, 150.0f, 0.0f},
                          Case{kArmyUnitArcher, 0.0f, 2.0f}, Case{kArmyUnitSword, 25.0f, 2.0f}}) {
        SCOPED_TRACE(testing::Message() << "type " << int(c.type) << " reduction " << c.reduction);
        ARMY_BTL_GROUP& group = AddGroup(9, 0x04);
        ARMY_BTL_UNIT& unit = AddUnit(10, group, c.type);
        unit.cmdSlots[0] = ARMY_BTL_UNIT_CMD_SLOT{blow.cmdId, &blow};
        unit.passRequests[0] = 1;  // the primary command is the unit's choice
        unit.statusRecord = CreateUnitStatus(data->statuses, unit.handle);
        ARMY_BTL_UNIT_STATUS* status = GetUnitStatus(data->statuses, unit.statusRecord);
        ASSERT_NE(status, nullptr);
        status->entries[0].handle = 1;
        status->entries[0].statusId = 211901146u;
        status->entries[0].value = c.reduction;
        ARMY_BTL_SOLDIER& soldier = data->unitTable.soldiers[10];
        soldier.leader = 1;
        soldier.runningCmd = 0x12345u;  // ended
        ThinkArmySoldier(*data, Pass(), soldier, group, unit);
        EXPECT_NEAR(soldier.cooldownB, std::fmax(c.cooldown - 1.0f / 60.0f, 0.0f), 1e-5f);  // counted this pass
        ClearUnitStatus(data->statuses, *status);
        RemoveGroup(group, 10, 1);
    }
}

// A group that puts its soldiers home by warp asks each figure for a warp to the group's point,
// until the figure reports it done.
TEST_F(ArmySoldierAiTest, AGroupThatWarpsItsSoldiersHomeAsksForAWarpUntilItIsDone) {
    ARMY_BTL_GROUP& group = AddGroup(9, 0x04);
    group.warpSoldiersHome = 1;
    group.movePoint = TVector3(7.0f, 1.0f, -3.0f);
    group.moveYaw = 0.75f;
    ARMY_BTL_UNIT& unit = AddUnit(10, group, kArmyUnitSword);
    ARMY_BTL_SOLDIER& soldier = data->unitTable.soldiers[10];
    soldier.leader = 1;
    ARMY_BTL_CHARA& chara = data->charas[10];
    ThinkArmySoldier(*data, Pass(), soldier, group, unit);
    EXPECT_EQ(chara.request.kind, kArmyMotionWarp);
    EXPECT_FLOAT_EQ(chara.request.vector[0], 7.0f);  // a position, not a move
    EXPECT_FLOAT_EQ(chara.request.vector[2], -3.0f);
    EXPECT_FLOAT_EQ(chara.request.yaw, 0.75f);
    chara.request = ARMY_CHARA_MOTION_REQUEST{};
    chara.warpDone = 1;
    ThinkArmySoldier(*data, Pass(), soldier, group, unit);
    EXPECT_EQ(chara.request.kind, kArmyMotionMove);
}

// A follower that runs on the spot far from its unit's point counts its stuck time and is warped
// to its unit leader after 3.5 s, dropping a target of its own; one whose unit runs a command
// never is.
TEST_F(ArmySoldierAiTest, AFollowerRunningOnTheSpotFarFromItsUnitsPointIsWarpedAfterItsStuckTime) {
    for (const bool command : {false, true}) {
        ARMY_BTL_GROUP& group = AddGroup(9, 0x04);
        group.speed = 4.0f;
        ARMY_BTL_UNIT& unit = AddUnit(10, group, kArmyUnitSword);
        data->unitTable.soldiers[10].leader = 1;
        unit.unitCommand = command ? 1u : 0u;
        const float far = GetArmyBattleGlobalParam().moveHungUnitTargetLen + 1.0f;
        ARMY_BTL_SOLDIER& follower = AddFollower(unit, 200, 1);
        follower.freeLastPass = 1;
        follower.target = ARMY_CMD_ACTOR_REF{unit.soldiers[0], 0, kArmyActorSoldier, 8};
        follower.hasTarget = 1;
        follower.targetTimer = 100.0f;
        ARMY_BTL_CHARA& chara = data->charas[200];
        chara.move.lastState = kArmyLocoRun;
        chara.speed = GetArmyBattleGlobalParam().RUN_ACT_SPEED + 1.0f;
        chara.moving = 1;
        int warpedAt = -1;
        for (int i = 0; i < 240 && warpedAt < 0; ++i) {
            unit.movePoint = TVector3(far, 0.0f, 0.0f);  // the figure stands still at the origin
            chara.request = ARMY_CHARA_MOTION_REQUEST{};
            ThinkArmySoldier(*data, Pass(1), follower, group, unit);
            if (chara.request.kind == kArmyMotionPlace) warpedAt = i;
        }
        if (command) {
            EXPECT_EQ(warpedAt, -1);
            EXPECT_EQ(follower.stuckTimer, 0.0f);
        } else {
            EXPECT_NEAR(warpedAt, 209, 1);  // 3.5 s of 1/60 s passes (give or take the float sum)
            // It is placed at its unit leader, which stands at the origin like it.
            EXPECT_FLOAT_EQ(chara.request.vector[0], 0.0f);
            EXPECT_EQ(follower.stuckTimer, 0.0f);
            EXPECT_EQ(follower.advancedLastPass, 1);  // the next pass does not count it stuck
            EXPECT_EQ(follower.hasTarget, 0);
            EXPECT_EQ(follower.target.handle, 0u);
        }
        RemoveGroup(group, 10, 1);
        data->unitTable.soldiers[200] = ARMY_BTL_SOLDIER{};
        data->charas[200] = ARMY_BTL_CHARA{};
    }
}

// A running command that prepares with its route check walks its soldier to where the group's
// target stood (while the character's action data allows it); in any other state it holds it.
TEST_F(ArmySoldierAiTest, APreparingCommandWithItsRouteCheckWalksTheSoldierToItsTargetPoint) {
    ARMY_BTL_GROUP& group = AddGroup(9, 0x04);
    ARMY_BTL_UNIT& unit = AddUnit(10, group, kArmyUnitSword);
    ARMY_BTL_SOLDIER& soldier = data->unitTable.soldiers[10];
    soldier.leader = 1;
    unit.movePoint = TVector3(1.0f, 0.0f, 0.0f);
    ArmyCmdRecord walk{};
    walk.values.f40 = 1;  // its route check
    ARMY_BTL_CMD& cmd = data->cmdPool.cmds[3];
    cmd.handle = ArmySlotHandle::Make(1, 3).value;
    cmd.def = &walk;
    soldier.runningCmd = cmd.handle;
    soldier.cmdTargetPoint = TVector3(5.0f, 0.0f, 6.0f);
    ARMY_BTL_CHARA& chara = data->charas[10];
    struct Case {
        uint8_t state, dataFlag2, routeCheck;
        float x;
        uint8_t freeTurn;
    };
    for (const Case& c : {Case{kArmyCmdPrepare, 1, 1, 5.0f, 1}, Case{kArmyCmdPrepare, 0, 1, 1.0f, 0},
                          Case{kArmyCmdPrepare, 1, 0, 1.0f, 0}, Case{kArmyCmdExecute, 1, 1, 1.0f, 0}}) {
        cmd.state = c.state;
        chara.dataFlag2 = c.dataFlag2;
        walk.values.f40 = c.routeCheck;
        chara.request = ARMY_CHARA_MOTION_REQUEST{};
        ThinkArmySoldier(*data, Pass(), soldier, group, unit);
        EXPECT_FLOAT_EQ(chara.request.vector[0], c.x) << int{c.state} << int{c.dataFlag2} << int{c.routeCheck};
        EXPECT_EQ(chara.request.flags[kArmyMoveFreeTurn], c.freeTurn) << int{c.state};
    }
}

// In its action's cancel window a soldier cuts short a running command whose definition has a
// follow-up for its end: the request goes through the frame's list and the command finishes
// after the join. Without the window, or with follow-ups for other phases only, it runs on.
TEST_F(ArmySoldierAiTest, TheCancelWindowCutsShortACommandWithAnEndFollowUp) {
    ARMY_BTL_GROUP& group = AddGroup(9, 0x04);
    ARMY_BTL_UNIT& unit = AddUnit(10, group, kArmyUnitSword);
    ARMY_BTL_SOLDIER& soldier = data->unitTable.soldiers[10];
    soldier.leader = 1;
    ArmyLinkCmdData followUp{};
    followUp.v1 = 0xF011u;
    ArmyLinkCmdRecord link{};
    link.data = &followUp;
    link.dataCount = 1;
    ArmyCmdRecord combo{};
    combo.link = &link;
    ARMY_BTL_CHARA& chara = data->charas[10];
    struct Case {
        uint8_t window, phase;
        bool cancelled;
    };
    for (const Case& c : {Case{1, kArmyCmdPhaseEnd, true}, Case{0, kArmyCmdPhaseEnd, false},
                          Case{1, kArmyCmdPhaseExecute, false}, Case{1, kArmyCmdPhasePrepare, false}}) {
        followUp.v3 = c.phase;
        ARMY_BTL_CMD& cmd = data->cmdPool.cmds[3];
        cmd = ARMY_BTL_CMD{};
        cmd.handle = ArmySlotHandle::Make(1, 3).value;
        cmd.def = &combo;
        cmd.state = kArmyCmdExecute;
        soldier.runningCmd = cmd.handle;
        chara.cancelWindow = c.window;
        scratch.cmdRequestCount = 0;
        ThinkArmySoldier(*data, Pass(), soldier, group, unit);
        const bool asked = scratch.cmdRequestCount == 1 && scratch.cmdRequests[0].cancel != 0 &&
                           scratch.cmdRequests[0].cmdId == cmd.handle;
        EXPECT_EQ(asked, c.cancelled) << int{c.window} << " " << int{c.phase};
        // The frame's own pass (the jobs run inline here) asks the same and drains it after the join.
        data->ai.enabled = 1;
        RunArmyAiFrame(data->ai, 0.0f, ARMY_PLAYER_CMD{});
        data->ai.enabled = 0;
        EXPECT_EQ(cmd.state == kArmyCmdFinish, c.cancelled) << int{c.window} << " " << int{c.phase};
    }
    soldier.runningCmd = 0;
    data->cmdPool.cmds[3] = ARMY_BTL_CMD{};
}

// A contact that raises the secondary trigger asks for the unit's secondary command at the soldier
// it named, once per the command's recast time (counted down with the other cool-downs).
TEST_F(ArmySoldierAiTest, TheSecondaryTriggerAsksForTheSecondaryCommandOncePerItsRecast) {
    ARMY_BTL_GROUP& group = AddGroup(9, 0x04);
    ARMY_BTL_UNIT& unit = AddUnit(10, group, kArmyUnitSword);
    unit.cmdSlots[2] = ARMY_BTL_UNIT_CMD_SLOT{blow.cmdId, &blow};
    ARMY_BTL_SOLDIER& soldier = data->unitTable.soldiers[10];
    soldier.leader = 1;
    soldier.secondaryTarget = 0x5151;
    uint32_t asked = 0;
    for (int i = 0; i < 3; ++i) {
        soldier.secondaryTrigger = 1;
        scratch.cmdRequestCount = 0;
        ThinkArmySoldier(*data, Pass(), soldier, group, unit);
        for (uint32_t r = 0; r < scratch.cmdRequestCount; ++r) {
            EXPECT_EQ(scratch.cmdRequests[r].secondary, 1);
            EXPECT_EQ(scratch.cmdRequests[r].cmdId, blow.cmdId);
            ++asked;
        }
    }
    EXPECT_EQ(asked, 1u);
    EXPECT_NEAR(soldier.secondaryCooldown, 2.0f - 3.0f / 60.0f, 1e-5f);
    EXPECT_EQ(soldier.secondaryCmdDef, &blow);
}

// An advanced follower is placed (not walked): a little inside its ring place, or with the
// follow byte 5 to 7 further out along its unit's facing, turned back toward it; the follow ends
// once its time is up.
TEST_F(ArmySoldierAiTest, AnAdvancedFollowerIsPlacedInsideItsPlaceOrOutAheadWhenItFollows) {
    ARMY_BTL_GROUP& group = AddGroup(9, 0x04);
    ARMY_BTL_UNIT& unit = AddUnit(10, group, kArmyUnitSword);
    data->unitTable.soldiers[10].leader = 1;
    unit.soldierSteps = 2;  // one follower: its ring place at bearing 0
    ARMY_BTL_SOLDIER& follower = AddFollower(unit, 200, 1);
    ARMY_BTL_CHARA& chara = data->charas[200];
    const float size = GetArmyBattleGlobalParam().ARMY_BTL_UNIT_SIZE;

    follower.advance[0] = 1;
    ThinkArmySoldier(*data, Pass(1), follower, group, unit);
    EXPECT_EQ(chara.request.kind, kArmyMotionPlace);
    EXPECT_NEAR(chara.request.vector[2], 0.8f * (size + follower.spreadDistance), 1e-5f);
    EXPECT_EQ(follower.advance[0], 0);  // spent by the pass

    follower.advance[0] = follower.advance[1] = 1;
    follower.advanceTimer = 1.0f;
    chara.request = ARMY_CHARA_MOTION_REQUEST{};
    ThinkArmySoldier(*data, Pass(1), follower, group, unit);
    EXPECT_EQ(chara.request.kind, kArmyMotionPlace);
    EXPECT_GE(chara.request.vector[2], size + 4.0f);
    EXPECT_LE(chara.request.vector[2], size + 7.2f);
    EXPECT_NEAR(std::fabs(varo::WrapAnglePi(chara.request.yaw)), 3.14159f, 0.1f);
    EXPECT_EQ(follower.advance[1], 1);  // it follows on

    follower.advanceTimer = 0.0f;
    chara.request = ARMY_CHARA_MOTION_REQUEST{};
    ThinkArmySoldier(*data, Pass(1), follower, group, unit);
    EXPECT_EQ(follower.advance[1], 0);
    EXPECT_EQ(chara.request.kind, kArmyMotionMove);
}

// A placed soldier stands on the ground under its place, not at the height its unit's point has.
TEST_F(ArmySoldierAiTest, AnAdvancedSoldiersPlaceIsSetOnTheGround) {
    using namespace plat::physics;
    varo::PhysXInitDesc desc;
    desc.areaId = 10;
    desc.threadCount = 1;
    ASSERT_TRUE(varo::PhysXManager::Init(desc));
    varo::PhysXManager* record = &varo::GetPhysXManagerRecord();
    varo::SetPhysicsManager(record);
    Material* material = varo::CreatePhysXMaterial(0.5f, 0.5f, 0.0f);
    RigidStatic* ground = RigidStatic::Create(Pose{{0.0f, -0.5f, 0.0f}});
    ground->CreateShape(Geometry::Box({8.0f, 0.5f, 8.0f}), *material, 0x0B)->SetQueryFilterData({0x100});
    record->scene->AddActor(*ground);

    ARMY_BTL_GROUP& group = AddGroup(9, 0x04);
    ARMY_BTL_UNIT& unit = AddUnit(10, group, kArmyUnitSword);
    unit.movePoint = TVector3(1.0f, 1.5f, 1.0f);
    ARMY_BTL_SOLDIER& leader = data->unitTable.soldiers[10];
    leader.leader = 1;
    leader.advance[0] = 1;
    ThinkArmySoldier(*data, Pass(), leader, group, unit);
    const ARMY_BTL_CHARA& chara = data->charas[10];
    EXPECT_EQ(chara.request.kind, kArmyMotionPlace);
    EXPECT_NEAR(chara.request.vector[1], 0.0f, 1e-4f);  // the figure at the origin, the ground at 0
    EXPECT_FLOAT_EQ(chara.request.vector[0], 1.0f);

    ground->Release();
    material->Release();
    varo::SetPhysicsManager(nullptr);
    varo::PhysXManager::Term();
}

// A status whose hold flag (the record's flag B) is up holds the unit's soldiers: no free move,
// no command however ready; once it goes they ask again.
TEST_F(ArmySoldierAiTest, AHoldingStatusKeepsTheSoldiersFromMovingFreelyAndFromTheirCommands) {
    ARMY_BTL_GROUP& group = AddGroup(9, 0x04);
    ARMY_BTL_UNIT& unit = AddUnit(10, group, kArmyUnitSword);
    unit.cmdSlots[1] = ARMY_BTL_UNIT_CMD_SLOT{blow.cmdId, &blow};
    unit.statusRecord = CreateUnitStatus(data->statuses, unit.handle);
    ARMY_BTL_UNIT_STATUS* record = GetUnitStatus(data->statuses, unit.statusRecord);
    ASSERT_NE(record, nullptr);
    ARMY_BTL_SOLDIER& soldier = data->unitTable.soldiers[10];
    soldier.leader = 1;
    for (const uint8_t hold : {uint8_t{1}, uint8_t{0}}) {
        record->flagB = hold;
        unit.engaged = 1;
        soldier.contact = 1;
        scratch.cmdRequestCount = 0;
        ThinkArmySoldier(*data, Pass(), soldier, group, unit);
        EXPECT_EQ(data->charas[10].request.flags[kArmyMoveFreeTurn], hold != 0 ? 0 : 1) << int{hold};
        EXPECT_EQ(scratch.cmdRequestCount, hold != 0 ? 0u : 1u) << int{hold};
    }
}

// Outside the fight's main state a soldier in contact neither chooses nor starts a command; in it,
// it does.
TEST_F(ArmySoldierAiTest, ASoldierStartsCommandsOnlyInTheMainStateOfTheFight) {
    ARMY_BTL_GROUP& group = AddGroup(9, 0x04);
    ARMY_BTL_UNIT& unit = AddUnit(10, group, kArmyUnitSword);
    unit.cmdSlots[1] = ARMY_BTL_UNIT_CMD_SLOT{blow.cmdId, &blow};
    ARMY_BTL_SOLDIER& soldier = data->unitTable.soldiers[10];
    soldier.leader = 1;
    for (const uint32_t state : {uint32_t{kArmyStateMain} + 1u, uint32_t{kArmyStateMain}}) {
        data->currentState = state;
        unit.engaged = 1;
        soldier.contact = 1;
        scratch.cmdRequestCount = 0;
        ThinkArmySoldier(*data, Pass(), soldier, group, unit);
        EXPECT_EQ(scratch.cmdRequestCount, state == kArmyStateMain ? 1u : 0u) << state;
    }
}

// A special group's soldier keeps the command it let go (ended, or chosen and timed out) as its
// previous one.
TEST_F(ArmySoldierAiTest, ASpecialGroupsSoldierKeepsTheCommandItLetGoAsItsPreviousOne) {
    ARMY_BTL_GROUP& group = AddGroup(9, 0x04 | kArmyGroupSpecial);
    ARMY_BTL_UNIT& unit = AddUnit(10, group, kArmyUnitSword);
    ARMY_BTL_SOLDIER& soldier = data->unitTable.soldiers[10];
    soldier.leader = 1;
    // Its running command ended.
    soldier.choice.cmdId = 0xA1u;
    soldier.choice.cmdKind3 = 1;
    soldier.runningCmd = 0x12345u;
    ThinkArmySoldier(*data, Pass(), soldier, group, unit);
    EXPECT_EQ(soldier.prevCmdId, 0xA1u);
    EXPECT_EQ(soldier.choice.cmdId, 0u);
    EXPECT_EQ(soldier.choice.cmdKind3, 0);
    // A chosen command that never started, past its time.
    soldier.choice.cmdId = 0xA2u;
    soldier.choice.cmdKind3 = 1;
    soldier.choice.cmdTimeout = 0.01f;
    ThinkArmySoldier(*data, Pass(), soldier, group, unit);
    EXPECT_EQ(soldier.prevCmdId, 0xA2u);
    EXPECT_EQ(soldier.choice.cmdId, 0u);
    EXPECT_EQ(soldier.choice.cmdKind3, 0);
}

// A group setting off delays its soldiers' start (no free moves while it runs); an advancing
// soldier goes at once and keeps its acceleration. A figure whose field object has gone takes no
// step at all.
TEST_F(ArmySoldierAiTest, TheStartDelaySparesAnAdvancingSoldierAndAGoneFigureTakesNoStep) {
    ARMY_BTL_GROUP& group = AddGroup(9, 0x04);
    group.mode = 1;
    ARMY_BTL_UNIT& unit = AddUnit(10, group, kArmyUnitSword);
    ARMY_BTL_SOLDIER& soldier = data->unitTable.soldiers[10];
    soldier.leader = 1;
    ARMY_BTL_CHARA& chara = data->charas[10];
    for (const bool advancing : {false, true}) {
        soldier.wasMoving = 0;
        soldier.startDelay = 0.0f;
        soldier.advance[0] = advancing ? 1 : 0;
        chara.request = ARMY_CHARA_MOTION_REQUEST{};
        ThinkArmySoldier(*data, Pass(), soldier, group, unit);
        EXPECT_EQ(chara.request.flags[kArmyMoveFreeTurn], advancing ? 1 : 0) << advancing;
        EXPECT_EQ(soldier.freeLastPass, advancing ? 1 : 0) << advancing;
        EXPECT_EQ(chara.request.flags[kArmyMoveKeepAccel], advancing ? 1 : 0) << advancing;
        EXPECT_EQ(soldier.startDelay > 0.0f, !advancing) << advancing;
    }
    chara.objHandle = 0x7777u;  // no such field object
    chara.request = ARMY_CHARA_MOTION_REQUEST{};
    soldier.advance[0] = 1;
    ThinkArmySoldier(*data, Pass(), soldier, group, unit);
    EXPECT_EQ(chara.request.kind, 0u);
    EXPECT_EQ(soldier.advance[0], 1);  // untouched until its figure is back
    chara.objHandle = 0;
}

// The player's unit's soldiers on field objects, the player's own character (group 0's leader) at
// the origin.
class ArmySoldierAvoidTest : public FieldWorldFixture {
protected:
    void SetUp() override {
        FieldWorldFixture::SetUp();
        ASSERT_TRUE(CreateArmyBattleData());
        data = GetArmyBattleManager().m_pData;
        StartArmyFight(*data);
        group = GetArmyTroop(*data, AddArmyGroup(*data, 7, {}, 0.0f));
        ASSERT_EQ(group, &data->groups[0]);
        group->side = kArmyGroupPlayer;
        for (uint32_t slot = 1; slot <= 2; ++slot) {
            ARMY_BTL_UNIT& unit = data->unitTable.units[slot];
            unit.handle = ArmySlotHandle::Make(1, slot).value;
            unit.group = group->handle;
            unit.sideFlags = kArmyGroupPlayer;
            ARMY_BTL_SOLDIER& soldier = data->unitTable.soldiers[slot];
            soldier.handle = ArmySlotHandle::Make(1, slot).value;
            soldier.unit = unit.handle;
            soldier.leader = 1;
            soldier.chara = ArmySlotHandle::Make(1, slot).value;
            data->charas[slot].handle = soldier.chara;
            MAP_OBJECT_DESC desc;
            desc.name = "army_soldier";
            data->charas[slot].objHandle = world->GetMapObjects().CreateMapObject(desc);
            unit.soldiers[0] = soldier.handle;
        }
        group->leaderSoldier = data->unitTable.soldiers[1].handle;
    }
    void TearDown() override {
        ReleaseArmyBattleData();
        FieldWorldFixture::TearDown();
    }
    void Place(uint32_t slot, TVector3 at) {
        world->GetMapObjects().FindMapObjectByHandle(data->charas[slot].objHandle)->position = at;
    }
    CArmyBattleData* data = nullptr;
    ARMY_BTL_GROUP* group = nullptr;
};

// A soldier of one of the player's own units that is set down or warped comes along at once: the
// unit leader onto the player's figure, a follower onto its leader; a unit not of the party stays.
TEST_F(ArmySoldierAvoidTest, ThePlayersOwnUnitsAreSetDownOnThePlayerAndTheirLeaders) {
    ARMY_BTL_UNIT& unit = data->unitTable.units[2];
    ARMY_BTL_SOLDIER& leader = data->unitTable.soldiers[2];
    ARMY_BTL_SOLDIER& follower = data->unitTable.soldiers[3];
    follower.handle = ArmySlotHandle::Make(1, 3).value;
    follower.unit = unit.handle;
    follower.chara = ArmySlotHandle::Make(1, 3).value;
    data->charas[3].handle = follower.chara;
    MAP_OBJECT_DESC desc;
    desc.name = "army_follower";
    data->charas[3].objHandle = world->GetMapObjects().CreateMapObject(desc);
    unit.soldiers[1] = follower.handle;
    auto at = [&](uint32_t slot) { return world->GetMapObjects().FindMapObjectByHandle(data->charas[slot].objHandle)->position; };
    ArmyAiJobScratch scratch;
    ArmyAiSnapshot snapshot;
    ARMY_SOLDIER_PASS pass;
    pass.scratch = &scratch;
    pass.snapshot = &snapshot;
    pass.dt = 1.0f / 60.0f;
    Place(1, {4.0f, 0.0f, 5.0f});  // the player
    Place(2, {-3.0f, 0.0f, 0.0f});
    Place(3, {9.0f, 0.0f, 9.0f});
    leader.warpRequest[0] = 1;
    follower.snapRequest = 1;
    ThinkArmySoldier(*data, pass, leader, *group, unit);  // not of the party: it stays
    EXPECT_FLOAT_EQ(at(2).x, -3.0f);
    unit.charaStatus = 1;
    leader.warpRequest[0] = 1;
    ThinkArmySoldier(*data, pass, leader, *group, unit);
    EXPECT_FLOAT_EQ(at(2).x, 4.0f);
    EXPECT_FLOAT_EQ(at(2).z, 5.0f);
    pass.followerIndex = 1;
    ThinkArmySoldier(*data, pass, follower, *group, unit);
    EXPECT_FLOAT_EQ(at(3).x, 4.0f);
    EXPECT_EQ(follower.snapRequest, 0);  // spent
    // The pass leaves its bookkeeping on the figure: where it stood, and bit 1 while its group is
    // under no relocation order.
    const MAP_OBJECT_DRIVE& drive = world->GetMapObjects().FindMapObjectByHandle(data->charas[3].objHandle)->drive;
    EXPECT_FLOAT_EQ(drive.armyPrevPosition.x, 4.0f);
    EXPECT_EQ(drive.armyMoveFlags & 0x02, 0x02);
    group->relocating = 1;
    ThinkArmySoldier(*data, pass, follower, *group, unit);
    EXPECT_EQ(drive.armyMoveFlags & 0x02, 0);
    group->relocating = 0;
    unit.charaStatus = 0;
}

// A soldier whose way leads through the player close by bends round it by a third of the bearing
// away from the player and keeps its acceleration; farther off, with no avoidance running, it goes
// straight.
TEST_F(ArmySoldierAvoidTest, ASoldierOfThePlayersUnitSteersRoundThePlayer) {
    ARMY_BTL_UNIT& unit = data->unitTable.units[2];
    ARMY_BTL_SOLDIER& soldier = data->unitTable.soldiers[2];
    ARMY_BTL_CHARA& chara = data->charas[2];
    ARMY_SOLDIER_PASS pass;
    pass.dt = 1.0f / 60.0f;
    struct Case {
        TVector3 at;
        float avoidTimer;
        float x, z;
        uint8_t keepAccel;
    };
    // From 0.5 to the side of the player toward (-2.5, 0, 4): the move (-3, 0, 4) bends to
    // 5 x ((-0.6, 0, 0.8) + (1, 0, 0) / 3); from 3 off it stays as it is.
    for (const Case& c : {Case{TVector3(0.5f, 0.0f, 0.0f), 0.0f, -4.0f / 3.0f, 4.0f, 1},
                          Case{TVector3(3.0f, 0.0f, 0.0f), 0.0f, -5.5f, 4.0f, 0}}) {
        Place(2, c.at);
        unit.movePoint = TVector3(-2.5f, 0.0f, 4.0f);
        soldier.avoidTimer = c.avoidTimer;
        chara.request = ARMY_CHARA_MOTION_REQUEST{};
        ThinkArmySoldier(*data, pass, soldier, *group, unit);
        EXPECT_NEAR(chara.request.vector[0], c.x, 1e-4f) << c.at.x;
        EXPECT_NEAR(chara.request.vector[2], c.z, 1e-4f) << c.at.x;
        EXPECT_EQ(chara.request.flags[kArmyMoveKeepAccel], c.keepAccel) << c.at.x;
        EXPECT_FLOAT_EQ(soldier.avoidTimer, c.keepAccel != 0 ? 0.5f : 0.0f) << c.at.x;
    }
}

// During an army event (the AI's hold switch on) a soldier whose figure the event has taken over
// asks for no move and does not move freely; outside events, or with its figure its own, it walks.
TEST_F(ArmySoldierAvoidTest, AFigureAnEventHasTakenOverHoldsStillOnlyDuringTheEvent) {
    ARMY_BTL_UNIT& unit = data->unitTable.units[2];
    ARMY_BTL_SOLDIER& soldier = data->unitTable.soldiers[2];
    ARMY_BTL_CHARA& chara = data->charas[2];
    MapObject& object = *world->GetMapObjects().FindMapObjectByHandle(chara.objHandle);
    Place(2, TVector3(20.0f, 0.0f, 20.0f));  // far from the player
    ARMY_SOLDIER_PASS pass;
    pass.dt = 1.0f / 60.0f;
    struct Case {
        uint8_t holdActive, taken;
        bool held;
    };
    for (const Case& c : {Case{1, 1, true}, Case{0, 1, false}, Case{1, 0, false}}) {
        data->ai.holdFlagActive = c.holdActive;
        object.eventControlled = c.taken;
        unit.movePoint = TVector3(25.0f, 0.0f, 24.0f);
        chara.request = ARMY_CHARA_MOTION_REQUEST{};
        ThinkArmySoldier(*data, pass, soldier, *group, unit);
        const float moved = std::fabs(chara.request.vector[0]) + std::fabs(chara.request.vector[2]);
        EXPECT_EQ(moved == 0.0f, c.held) << int{c.holdActive} << int{c.taken};
        EXPECT_EQ(chara.request.flags[kArmyMoveFreeTurn], c.held ? 0 : 1)
            << int{c.holdActive} << int{c.taken};
    }
    data->ai.holdFlagActive = 0;
    object.eventControlled = 0;
}

// The giant's soldier, while its action data holds it, stands on its group's home point with no
// move of its own and its yaw within the tuned limits; advancing, it is placed as any other.
TEST_F(ArmySoldierAvoidTest, TheGiantHoldsItsGroundAtItsGroupsHomeWithinItsTurnLimits) {
    ARMY_BTL_UNIT& unit = data->unitTable.units[2];
    ARMY_BTL_SOLDIER& soldier = data->unitTable.soldiers[2];
    ARMY_BTL_CHARA& chara = data->charas[2];
    MapObject& object = *world->GetMapObjects().FindMapObjectByHandle(chara.objHandle);
    unit.leaderCharaId = "cb00000"_h;
    unit.movePoint = TVector3(5.0f, 0.0f, 5.0f);
    group->homePoint = TVector3(2.0f, 0.0f, 3.0f);
    chara.dataFlag1 = 1;
    ARMY_SOLDIER_PASS pass;
    pass.dt = 1.0f / 60.0f;
    const float upper = GetArmyBattleGlobalParam().golaUpperLimitRot * 3.14159265f / 180.0f;
    const float under = GetArmyBattleGlobalParam().golaUnderLimitRot * 3.14159265f / 180.0f;
    struct Case {
        float yaw, expected;
    };
    for (const Case& c : {Case{3.0f, upper}, Case{-3.0f, under}, Case{0.2f, 0.2f}}) {
        object.position = TVector3(1.0f, 0.0f, 1.0f);
        object.rotation.y = c.yaw;
        chara.request = ARMY_CHARA_MOTION_REQUEST{};
        ThinkArmySoldier(*data, pass, soldier, *group, unit);
        EXPECT_EQ(chara.request.vector[0], 0.0f) << c.yaw;
        EXPECT_EQ(chara.request.vector[2], 0.0f) << c.yaw;
        EXPECT_FLOAT_EQ(object.position.x, 2.0f) << c.yaw;
        EXPECT_FLOAT_EQ(object.position.z, 3.0f) << c.yaw;
        EXPECT_FLOAT_EQ(object.rotation.y, c.expected) << c.yaw;
    }
    // Advancing (or without the hold of its action data) it goes to its place.
    object.position = TVector3(1.0f, 0.0f, 1.0f);
    chara.dataFlag1 = 0;
    chara.request = ARMY_CHARA_MOTION_REQUEST{};
    ThinkArmySoldier(*data, pass, soldier, *group, unit);
    EXPECT_FLOAT_EQ(chara.request.vector[0], 4.0f);
    EXPECT_FLOAT_EQ(object.position.x, 1.0f);
}

// A soldier with a target of its own stands facing it while its time lasts and counts as
// touching what it fights; when the time is up the target goes and it walks to its place again.
TEST_F(ArmySoldierAvoidTest, ASoldiersOwnTargetHoldsItFacingTheTargetForItsTime) {
    ARMY_BTL_UNIT& unit = data->unitTable.units[2];
    ARMY_BTL_SOLDIER& soldier = data->unitTable.soldiers[2];
    ARMY_BTL_CHARA& chara = data->charas[2];
    data->m_battleRunning = 1;  // before, the player's soldiers face their group's way
    Place(1, TVector3(3.0f, 0.0f, 4.0f));  // the target: the player's figure, 5 off
    Place(2, TVector3());
    unit.movePoint = TVector3(-2.0f, 0.0f, -2.0f);
    soldier.target = ARMY_CMD_ACTOR_REF{data->unitTable.soldiers[1].handle, 0, kArmyActorSoldier, 3};
    soldier.hasTarget = 1;
    soldier.targetTimer = 1.5f / 60.0f;  // two passes
    ARMY_SOLDIER_PASS pass;
    pass.dt = 1.0f / 60.0f;
    ThinkArmySoldier(*data, pass, soldier, *group, unit);
    EXPECT_EQ(chara.request.vector[0], 0.0f);
    EXPECT_EQ(chara.request.vector[2], 0.0f);
    EXPECT_NEAR(chara.request.yaw, std::atan2(3.0f, 4.0f), 1e-5f);
    EXPECT_EQ(soldier.contact, 1);
    EXPECT_EQ(soldier.hasTarget, 1);

    soldier.contact = 0;
    chara.request = ARMY_CHARA_MOTION_REQUEST{};
    ThinkArmySoldier(*data, pass, soldier, *group, unit);
    EXPECT_EQ(soldier.hasTarget, 0);
    EXPECT_EQ(soldier.target.kind, kArmyActorNone);
    EXPECT_EQ(soldier.target.handle, 0u);
    EXPECT_EQ(soldier.target.part, 8u);
    EXPECT_EQ(soldier.contact, 0);

    chara.request = ARMY_CHARA_MOTION_REQUEST{};
    ThinkArmySoldier(*data, pass, soldier, *group, unit);
    EXPECT_FLOAT_EQ(chara.request.vector[0], -2.0f);
    EXPECT_FLOAT_EQ(chara.request.vector[2], -2.0f);
}

}  // namespace
}  // namespace vesk::test
