// The army group's step: warps, the player's command, the tactic's mode and lead unit, the
// route target, the rush, the approach, keep-away and face-target modes, and the tail's motion
// request and relocation.
#include "game/army/ai/army_group_ai.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/foundation/hash.h"
#include "game/army/ai/army_ai_jobs.h"
#include "game/army/units/army_charas.h"
#include "game/army/commands/army_gimmicks.h"
#include "game/army/army_groups.h"
#include "game/army/army_statuses.h"
#include "game/data/army/army_ai_data.h"
#include "tests/support/army_ai_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;

constexpr float kPi = 3.14159265f;

class ArmyGroupAiTest : public test::ArmyAiFixture {
protected:
    static ARMY_CMD_ACTOR_REF UnitRef(const ARMY_BTL_UNIT& unit) {
        return ARMY_CMD_ACTOR_REF{unit.handle, 0, kArmyActorUnit, 8};
    }
};

TEST_F(ArmyGroupAiTest, AWarpSetsTheMovePointAndTurnsATwoUnitFormationAQuarterTurn) {
    struct Case {
        uint8_t side;
        uint8_t units;
        float formationYaw;
        uint32_t pathRoute;  // a warp with a path route notes it in the route events
    };
    const Case cases[] = {{0x04, 2, 0.5f - 0.5f * kPi, 0}, {0x03, 2, 0.5f + 0.5f * kPi, 0}, {0x04, 3, 0.5f, 0x10003}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "side " << int(c.side) << " units " << int(c.units));
        ARMY_BTL_GROUP& group = AddGroup(9, c.side);
        group.kind = 2;
        for (uint32_t k = 0; k < c.units; ++k) AddUnit(10 + k, group, kArmyUnitSword, {});
        group.mode = 1;
        group.turnLeft = 1;
        group.warpRequest[0] = group.warpRequest[1] = 1;
        group.warpPoint = {3.0f, 0.0f, 4.0f};
        group.warpYaw = 0.5f;
        group.routeHandle = c.pathRoute;
        group.routeId = 5;  // an easy route alone is no path route
        ThinkArmyGroup(*data, group, 1.0f / 60.0f, ARMY_PLAYER_CMD{}, nullptr);
        EXPECT_EQ(group.routeEvents, c.pathRoute != 0 ? 1 : 0);
        group.routeHandle = 0;
        EXPECT_EQ(group.movePoint.z, 4.0f);
        EXPECT_EQ(group.moveYaw, 0.5f);
        EXPECT_NEAR(group.formationYaw, c.formationYaw, 1e-5f);
        EXPECT_EQ(group.mode, 0);
        EXPECT_EQ(group.turnLeft, 0);
        EXPECT_EQ(group.warpRequest[0], 0);
        EXPECT_EQ(group.warpedThisPass, 1);
        EXPECT_EQ(data->unitTable.soldiers[10].warpRequest[0], 1);
        EXPECT_EQ(data->unitTable.soldiers[10].warpRequest[1], 1);
        RemoveGroup(group, 10, c.units);
    }
}

TEST_F(ArmyGroupAiTest, ThePlayersNewFormationIsLedByTheMemberStraightAhead) {
    ARMY_BTL_GROUP& group = AddGroup(1, 0x03);
    group.kind = 2;
    group.yaw = 0.5f * kPi;  // facing +x
    AddUnit(10, group, kArmyUnitSword, {0.0f, 0.0f, 3.0f});
    const ARMY_BTL_UNIT& ahead = AddUnit(11, group, kArmyUnitSword, {3.0f, 0.0f, 0.2f});
    AddUnit(12, group, kArmyUnitSword, {-3.0f, 0.0f, 0.0f});
    group.formationYaw = 1.0f;
    ARMY_PLAYER_CMD cmd;
    cmd.bytes[0] = 1;  // moving
    cmd.bytes[3] = 1;
    ThinkArmyGroup(*data, group, 1.0f / 60.0f, cmd, nullptr);
    EXPECT_EQ(group.frontUnit, ahead.handle);
    EXPECT_EQ(group.formationChangePending, 1);
    EXPECT_FLOAT_EQ(group.formationChangeYaw, 0.5f * kPi);
    EXPECT_EQ(group.formationYaw, 0.0f);  // formations 1 and 3 start straight
    EXPECT_EQ(group.formation, 1);
    EXPECT_EQ(group.mode, 1);

    // Formation 2 keeps its turn; the camera turn turns it.
    group.formationYaw = 1.0f;
    data->player.m_turnInput = 0.25f;
    cmd = ARMY_PLAYER_CMD{};
    cmd.bytes[1] = 1;
    cmd.bytes[3] = 2;
    ThinkArmyGroup(*data, group, 1.0f / 60.0f, cmd, nullptr);
    EXPECT_FLOAT_EQ(group.formationYaw, 1.25f);
    EXPECT_EQ(group.mode, 3);
    EXPECT_EQ(group.turnWithCamera, 1);
}

TEST_F(ArmyGroupAiTest, TheTacticChoosesTheModeAndALeaderGroupReturnsHome) {
    ArmyAiData entries[1] = {};
    ArmyAiRecord record{"ai_probe"_h, entries, 1};
    ARMY_BTL_GROUP& enemy = AddGroup(2, 0x02, {0.0f, 0.0f, 20.0f});
    const ARMY_BTL_UNIT& foe = AddUnit(20, enemy, kArmyUnitSword, {0.0f, 0.0f, 20.0f});
    struct Case {
        uint8_t kind;
        uint8_t standStill;
        uint8_t advanceOnly;
        uint8_t requestA;
        uint8_t mode;
    };
    const Case cases[] = {
        {1, 0, 1, 0, 1}, {2, 0, 1, 0, 3}, {1, 1, 0, 0, 0}, {2, 0, 0, 1, 2}, {1, 0, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << int(c.kind) << " still " << int(c.standStill) << " advance "
                                        << int(c.advanceOnly) << " A " << int(c.requestA));
        entries[0].flag8 = c.standStill;
        entries[0].flag7 = c.advanceOnly;
        entries[0].value2 = 4.0f;
        ARMY_BTL_GROUP& group = AddGroup(9, 0x04);
        group.kind = c.kind;
        group.routeMode = 1;
        group.aiRecord = &record;
        ARMY_BTL_UNIT& unit = AddUnit(10, group, kArmyUnitSword, {});
        unit.passRequests[0] = c.requestA;
        ThinkArmyGroup(*data, group, 1.0f / 60.0f, ARMY_PLAYER_CMD{}, nullptr);
        EXPECT_EQ(group.currentTactic, &entries[0]);
        EXPECT_EQ(group.mode, c.mode);
        EXPECT_EQ(group.leadUnit, unit.handle);
        EXPECT_EQ(group.target.handle, foe.handle);  // the nearest enemy unit
        RemoveGroup(group, 10, 1);
    }

    // The figure "cb00000" leads a group that always heads home, whatever its mode did.
    ARMY_BTL_GROUP& group = AddGroup(9, 0x04);
    group.routeMode = 1;
    group.leaderCharaId = "cb00000"_h;
    group.homePoint = {7.0f, 0.0f, 7.0f};
    AddUnit(10, group, kArmyUnitSword, {});
    ThinkArmyGroup(*data, group, 1.0f / 60.0f, ARMY_PLAYER_CMD{}, nullptr);
    EXPECT_EQ(group.mode, 1);
    EXPECT_EQ(group.movePoint.x, 7.0f);
    EXPECT_EQ(group.movePoint.z, 7.0f);
}

TEST_F(ArmyGroupAiTest, TheLeadUnitFollowsThePreferredCodesThenFacesTheTarget) {
    ArmyAiData tactic{};
    ARMY_BTL_GROUP& group = AddGroup(9, 0x04);
    group.kind = 2;
    group.currentTactic = &tactic;
    ARMY_BTL_UNIT& sword = AddUnit(10, group, kArmyUnitSword, {}, kPi);
    ARMY_BTL_UNIT& archer = AddUnit(11, group, kArmyUnitArcher, {}, 0.1f);
    ARMY_BTL_UNIT& shield = AddUnit(12, group, kArmyUnitShield, {}, 1.5f);
    ARMY_BTL_GROUP& enemy = AddGroup(2, 0x02);
    const ARMY_BTL_UNIT& hammer = AddUnit(20, enemy, kArmyUnitHammer, {0.0f, 0.0f, 10.0f});
    group.target = UnitRef(hammer);

    tactic.value3 = 3;  // ranged first
    EXPECT_EQ(PickArmyLeadUnit(*data, group, nullptr), archer.handle);
    tactic.value3 = 4;
    EXPECT_EQ(PickArmyLeadUnit(*data, group, nullptr), shield.handle);
    // The archer is too hurt for the tactic; the code takes nobody else, so the unit facing the
    // target (straight ahead, +z) leads: the shield unit faces 1.5 off, the sword unit backwards.
    tactic.value3 = 3;
    tactic.value6 = 50;
    archer.hp = 50.0f;
    EXPECT_EQ(PickArmyLeadUnit(*data, group, nullptr), shield.handle);
    // A type advantage over the target unit: sword over hammer.
    tactic.value3 = 1;
    EXPECT_EQ(PickArmyLeadUnit(*data, group, nullptr), sword.handle);
    // Without a tactic the first standing member leads.
    group.currentTactic = nullptr;
    sword.dead = 1;
    EXPECT_EQ(PickArmyLeadUnit(*data, group, nullptr), archer.handle);
}

TEST_F(ArmyGroupAiTest, TheRouteTargetIsTheNearestEnemyUnitOrANearerGimmickOfEnoughPriority) {
    ARMY_BTL_GROUP& group = AddGroup(9, 0x04);
    const ARMY_BTL_UNIT& lead = AddUnit(10, group, kArmyUnitSword, {});
    group.leadUnit = lead.handle;
    ARMY_BTL_GROUP& near = AddGroup(2, 0x02);
    const ARMY_BTL_UNIT& nearUnit = AddUnit(20, near, kArmyUnitSword, {0.0f, 0.0f, 8.0f});
    ARMY_BTL_GROUP& far = AddGroup(3, 0x02);
    AddUnit(21, far, kArmyUnitSword, {0.0f, 0.0f, 12.0f});
    ARMY_CMD_ACTOR_REF out;
    PickArmyRouteTarget(*data, group, nullptr, &out);
    EXPECT_EQ(out.handle, nearUnit.handle);
    EXPECT_EQ(out.kind, kArmyActorUnit);

    // A nearer gimmick of the other side takes it; a still nearer one of lower priority does not.
    const ARMY_BTL_GIMMICK& tower = AddGimmick(3, 3, 0x02, {0.0f, 0.0f, 5.0f});
    AddGimmick(4, 1, 0x02, {0.0f, 0.0f, 2.0f});
    PickArmyRouteTarget(*data, group, nullptr, &out);
    EXPECT_EQ(out.handle, tower.handle);
    EXPECT_EQ(out.kind, kArmyActorGimmick);

    // An ordinary group keeps its lead unit's standing target.
    data->unitTable.units[10].target = UnitRef(data->unitTable.units[21]);
    PickArmyRouteTarget(*data, group, nullptr, &out);
    EXPECT_EQ(out.handle, data->unitTable.units[21].handle);
}

TEST_F(ArmyGroupAiTest, TheApproachTimerFollowsTheSpeedWithinItsBounds) {
    ARMY_BTL_GROUP& enemy = AddGroup(2, 0x02);
    const ARMY_BTL_UNIT& foe = AddUnit(20, enemy, kArmyUnitSword, {4.0f, 0.0f, 3.0f});
    const float cases[][2] = {{0.5f, 10.0f}, {20.0f, 1.5f}, {2.0f, 5.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "speed " << c[0]);
        ARMY_BTL_GROUP& group = AddGroup(9, 0x04);
        const ARMY_BTL_UNIT& lead = AddUnit(10, group, kArmyUnitSword, {});
        group.leadUnit = lead.handle;
        group.target = UnitRef(foe);
        group.speed = c[0];
        group.modeEntered = 1;
        ArmyGroupApproach(*data, 1.0f / 60.0f, group, nullptr);
        EXPECT_EQ(group.modeTimer, c[1]);
        EXPECT_EQ(group.nextMode, 1);
        EXPECT_EQ(group.movePoint.x, 4.0f);  // straight at the target
        EXPECT_FLOAT_EQ(group.moveYaw, std::atan2(4.0f, 3.0f));
        RemoveGroup(group, 10, 1);
    }
}

TEST_F(ArmyGroupAiTest, ApproachSteersAlongAnObstacleAndStopsWithoutItsTarget) {
    ARMY_BTL_GROUP& enemy = AddGroup(2, 0x02);
    ARMY_BTL_UNIT& foe = AddUnit(20, enemy, kArmyUnitSword, {0.0f, 0.0f, 10.0f});
    ARMY_BTL_GROUP& group = AddGroup(9, 0x04);
    const ARMY_BTL_UNIT& lead = AddUnit(10, group, kArmyUnitSword, {});
    group.leadUnit = lead.handle;
    group.target = UnitRef(foe);
    group.speed = 1.0f;
    group.modeEntered = 1;
    // A wall ahead whose face looks back at the group (-z): the detour runs along it.
    group.blocked = 1;
    group.obstacleNormal[0] = 0.0f;
    group.obstacleNormal[1] = -1.0f;
    ArmyGroupApproach(*data, 1.0f / 60.0f, group, nullptr);
    EXPECT_EQ(group.avoiding, 1);
    EXPECT_NEAR(std::fabs(group.detourYaw), 0.5f * kPi, 1e-5f);
    EXPECT_NEAR(std::fabs(group.movePoint.x), 1.7f, 1e-5f);
    EXPECT_NEAR(group.movePoint.z, 0.0f, 1e-5f);

    foe.dead = 1;
    ArmyGroupApproach(*data, 1.0f / 60.0f, group, nullptr);
    EXPECT_EQ(group.avoiding, 0);
    EXPECT_EQ(group.nextMode, 0);
    EXPECT_EQ(group.movePoint.x, group.position.x);
}

TEST_F(ArmyGroupAiTest, KeepAwayEndsAtADistanceThatDependsOnTheLeadUnit) {
    ARMY_BTL_GROUP& enemy = AddGroup(2, 0x02);
    const ARMY_BTL_UNIT& foe = AddUnit(20, enemy, kArmyUnitSword, {});
    struct Case {
        uint8_t type;
        float distance;
        uint8_t requestA;
        uint8_t nextMode;
    };
    const Case cases[] = {
        {kArmyUnitRifle, 14.0f, 0, 2}, {kArmyUnitRifle, 15.0f, 1, 0},
        {kArmyUnitSword, 9.0f, 1, 2},  {kArmyUnitSword, 10.0f, 1, 0}, {kArmyUnitSword, 5.0f, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << int(c.type) << " at " << c.distance);
        ARMY_BTL_GROUP& group = AddGroup(9, 0x04, {0.0f, 0.0f, c.distance});
        const ARMY_BTL_UNIT& lead = AddUnit(10, group, c.type, {0.0f, 0.0f, c.distance});
        group.leadUnit = lead.handle;
        group.target = UnitRef(foe);
        group.speed = 2.0f;
        group.unitRequest[0] = c.requestA;
        group.modeEntered = 1;
        ArmyGroupKeepAway(*data, 1.0f / 60.0f, group, nullptr);
        EXPECT_EQ(group.nextMode, c.nextMode);
        EXPECT_EQ(group.modeTimer, 2.5f);
        EXPECT_EQ(group.movePoint.z, c.distance + 2.0f);  // straight away from the enemy group
        RemoveGroup(group, 10, 1);
    }
}

TEST_F(ArmyGroupAiTest, FacingTheTargetTurnsUntilTheLeadUnitLooksAtItThenApproaches) {
    ARMY_BTL_GROUP& enemy = AddGroup(2, 0x02);
    const ARMY_BTL_UNIT& foe = AddUnit(20, enemy, kArmyUnitSword, {10.0f, 0.0f, 0.0f});
    ARMY_BTL_GROUP& group = AddGroup(9, 0x04);
    group.kind = 2;
    ARMY_BTL_UNIT& lead = AddUnit(10, group, kArmyUnitSword, {}, 0.0f);
    group.leadUnit = lead.handle;
    group.target = UnitRef(foe);
    group.modeEntered = 1;
    ArmyGroupFaceTarget(*data, 1.0f / 60.0f, group, nullptr);
    EXPECT_FLOAT_EQ(group.moveYaw, 0.5f * kPi);
    EXPECT_EQ(group.turnLeft, 1);  // the target lies to the left of +z as the yaw grows toward +x
    EXPECT_EQ(group.nextMode, 3);
    EXPECT_EQ(group.modeTimer, 3.0f);

    group.modeEntered = 0;
    lead.yaw = 0.5f * kPi;
    ArmyGroupFaceTarget(*data, 1.0f / 60.0f, group, nullptr);
    EXPECT_EQ(group.modePhase, 2);
    ArmyGroupFaceTarget(*data, 1.0f / 60.0f, group, nullptr);
    EXPECT_EQ(group.nextMode, 1);
    EXPECT_EQ(group.turnLeft, 0);
    EXPECT_EQ(group.modePhase, 0);
    // A ranged lead unit with a command keeps away instead once its place of this pass (not
    // where it stood) is within 7.5 of the target.
    lead.type = kArmyUnitArcher;
    data->unitTable.soldiers[10].attackCmd = 1;
    lead.movePoint = {4.0f, 0.0f, 0.0f};
    group.modePhase = 2;
    ArmyGroupFaceTarget(*data, 1.0f / 60.0f, group, nullptr);
    EXPECT_EQ(group.nextMode, 2);
    lead.movePoint = {};
    group.modePhase = 2;
    ArmyGroupFaceTarget(*data, 1.0f / 60.0f, group, nullptr);
    EXPECT_EQ(group.nextMode, 1);
}

TEST_F(ArmyGroupAiTest, ARushTakesAUnitBeforeAnyGimmickElseRushesBlindFarAhead) {
    // The player's group in slot 0 facing +z aims the rush of an allied group whose first unit
    // runs the rush skill.
    ARMY_BTL_GROUP& playerGroup = AddGroup(1, 0x03);
    ASSERT_EQ(playerGroup.handle & 0xFFFFu, 0u);
    ARMY_BTL_GROUP& group = AddGroup(9, 0x02);
    ARMY_BTL_UNIT& first = AddUnit(10, group, kArmyUnitSword, {});
    first.statusRecord = CreateUnitStatus(data->statuses, first.handle);
    ARMY_BTL_UNIT_STATUS* status = GetUnitStatus(data->statuses, first.statusRecord);
    ASSERT_NE(status, nullptr);
    status->entries[0].handle = 1;
    status->entries[0].statusId = "skill_rush_01"_h;
    group.rushSkillAllowed = 1;
    group.speed = 2.0f;
    auto rush = [&] {
        group.aimFromPlayerGroup = 1;
        group.target = ARMY_CMD_ACTOR_REF{};
        ThinkArmyGroup(*data, group, 1.0f / 60.0f, ARMY_PLAYER_CMD{}, nullptr);
    };

    // Nothing within the cone: blind, at a point 5000 ahead of the player's group.
    ARMY_BTL_GROUP& enemy = AddGroup(2, 0x04);
    ARMY_BTL_UNIT& aside = AddUnit(20, enemy, kArmyUnitSword, {20.0f, 0.0f, 0.0f});  // 90 degrees off
    rush();
    EXPECT_EQ(group.rushing, 1);
    EXPECT_EQ(group.rushBlind, 1);
    EXPECT_EQ(group.rushFarPoint, 1);
    EXPECT_EQ(group.rushPoint.z, 5000.0f);
    EXPECT_EQ(group.target.kind, kArmyActorNone);
    // At speed 2 the blind rush heads for the far point, 2 along.
    EXPECT_NEAR(group.movePoint.z, 2.0f, 1e-4f);

    // A siege gimmick straight ahead and a unit further off the facing inside the cone: the unit.
    const ARMY_BTL_GIMMICK& tower = AddGimmick(2, 3, 0x04, {0.0f, 0.0f, 10.0f});
    rush();
    EXPECT_EQ(group.target.handle, tower.handle);
    EXPECT_EQ(group.targetSource, 2);
    EXPECT_EQ(group.rushBlind, 0);
    EXPECT_EQ(group.rushFarPoint, 0);
    aside.position = {10.0f, 0.0f, 10.0f};  // 45 degrees off
    rush();
    EXPECT_EQ(group.target.kind, kArmyActorSoldier);
    EXPECT_EQ(group.target.handle, aside.soldiers[0]);
    EXPECT_EQ(group.rushPoint.x, 10.0f);
    EXPECT_EQ(data->unitTable.units[10].target.handle, aside.soldiers[0]);  // the first unit takes it
}

TEST_F(ArmyGroupAiTest, TheTailSteersTheLeaderAndEndsARelocation) {
    ARMY_BTL_GROUP& group = AddGroup(9, 0x04);
    group.kind = 2;
    const ARMY_BTL_UNIT& unit = AddUnit(10, group, kArmyUnitSword);
    group.leaderSoldier = unit.soldiers[0];
    ARMY_BTL_CHARA& chara = data->charas[10];
    group.homePoint = {2.0f, 0.0f, 3.0f};
    group.homeYaw = 0.4f;
    group.speed = 1.5f;
    ThinkArmyGroup(*data, group, 1.0f / 60.0f, ARMY_PLAYER_CMD{}, nullptr);
    EXPECT_EQ(chara.request.kind, kArmyMotionMove);
    EXPECT_EQ(chara.request.vector[0], 2.0f);  // the character stands at the origin
    EXPECT_EQ(chara.request.vector[2], 3.0f);
    EXPECT_EQ(chara.request.yaw, 0.4f);
    EXPECT_EQ(chara.request.targetSpeed, 1.5f);
    EXPECT_EQ(chara.request.flags[0], 1);

    // A warped leader is placed; a leaving one is left alone.
    ARMY_BTL_SOLDIER& leader = data->unitTable.soldiers[10];
    leader.warpRequest[0] = 1;
    ThinkArmyGroup(*data, group, 1.0f / 60.0f, ARMY_PLAYER_CMD{}, nullptr);
    EXPECT_EQ(chara.request.kind, kArmyMotionPlace);
    EXPECT_EQ(leader.warpRequest[0], 0);
    chara.request = ARMY_CHARA_MOTION_REQUEST{};
    chara.leaving = 1;
    ThinkArmyGroup(*data, group, 1.0f / 60.0f, ARMY_PLAYER_CMD{}, nullptr);
    EXPECT_EQ(chara.request.kind, kArmyMotionNone);

    // A relocation heads for its point; out of time the group stays, and that is its home.
    group.relocatingForSummon = 1;
    group.relocationPoint = {0.0f, 0.0f, 9.0f};
    group.relocationTimer = 0.02f;
    ThinkArmyGroup(*data, group, 1.0f / 60.0f, ARMY_PLAYER_CMD{}, nullptr);
    EXPECT_EQ(group.movePoint.z, 9.0f);
    EXPECT_EQ(group.relocatingForSummon, 1);
    ThinkArmyGroup(*data, group, 1.0f / 60.0f, ARMY_PLAYER_CMD{}, nullptr);
    EXPECT_EQ(group.relocatingForSummon, 0);
    EXPECT_EQ(group.homePoint.z, group.position.z);
}

}  // namespace
}  // namespace vesk
