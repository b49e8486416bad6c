// Army engagement: sight with its hysteresis, the wall's shorter range, the special groups'
// gimmick priority, the groups in battle at once, near without sight, and the type-advantage
// links and the tension and dash effects.
#include "game/army/army_engagement.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/army/commands/army_gimmicks.h"
#include "game/army/army_global_param.h"
#include "game/army/army_groups.h"
#include "tests/support/army_ai_fixture.h"

namespace vesk {
namespace {

class ArmyEngagementTest : public test::ArmyAiFixture {
protected:
    void SetUp() override {
        test::ArmyAiFixture::SetUp();
        GetArmyBattleGlobalParam().playInBattleRange = 5.0f;
        GetArmyBattleGlobalParam().wallTargetBattleRange = 20.0f;
        GetArmyBattleGlobalParam().ARMY_BTL_BATTLE_HIT_COL_CHECK_RANGE = 50.0f;
    }
    void TearDown() override {
        GetArmyBattleGlobalParam() = CArmyBattleGlobalParam{};
        test::ArmyAiFixture::TearDown();
    }
    // A group with one member at `z` (its position and where it heads), seeing `sight` far.
    ARMY_BTL_GROUP& AddSightGroup(uint32_t id, uint8_t side, float z, float sight = 0.0f) {
        ARMY_BTL_GROUP& group = AddGroup(id, side, {0.0f, 0.0f, z});
        group.memberCount = 1;
        group.members[0] = 0x10000 | (40 + id);
        group.sightRadius = sight;
        return group;
    }
};

TEST_F(ArmyEngagementTest, AGroupInBattleSeesFurtherUntilTheEnemyLeavesTheWiderSight) {
    ARMY_BTL_GROUP& group = AddSightGroup(1, 0x04, 0.0f, 30.0f);
    ARMY_BTL_GROUP& enemy = AddSightGroup(2, 0x02, 33.0f);
    UpdateArmyEngagement(*data);
    EXPECT_EQ(group.inBattle, 0);
    EXPECT_EQ(group.nearEnemy, 1);  // within the hit-check range all the same
    enemy.position = enemy.movePoint = {0.0f, 0.0f, 29.0f};
    UpdateArmyEngagement(*data);
    EXPECT_EQ(group.inBattle, 1);
    enemy.position = enemy.movePoint = {0.0f, 0.0f, 34.0f};  // beyond the sight, inside it + 5
    UpdateArmyEngagement(*data);
    EXPECT_EQ(group.inBattle, 1);
    EXPECT_EQ(group.wasInBattle, 1);
    enemy.position = enemy.movePoint = {0.0f, 0.0f, 36.0f};
    UpdateArmyEngagement(*data);
    EXPECT_EQ(group.inBattle, 0);
    UpdateArmyEngagement(*data);
    EXPECT_EQ(group.wasInBattle, 0);
    // The enemy group does not see (no sight of its own) but is near.
    EXPECT_EQ(enemy.inBattle, 0);
    EXPECT_EQ(enemy.nearEnemy, 1);
}

TEST_F(ArmyEngagementTest, WallsCountOnlyCloseAndSpecialGroupsIgnoreLowPriorityGimmicks) {
    ARMY_BTL_GROUP& group = AddSightGroup(1, 0x04, 0.0f, 40.0f);
    ARMY_BTL_GIMMICK& wall = AddGimmick(3, kArmyGimmickWall, 0x20, {0.0f, 0.0f, 25.0f});
    UpdateArmyEngagement(*data);
    EXPECT_EQ(group.inBattle, 0);
    wall.position.z = 19.0f;
    UpdateArmyEngagement(*data);
    EXPECT_EQ(group.inBattle, 1);

    // A special group counts gimmicks from priority 1: a wall (0) never, a kind-1 gimmick does.
    wall.position.z = 5.0f;
    group.side = 0x14;
    UpdateArmyEngagement(*data);
    EXPECT_EQ(group.inBattle, 0);
    EXPECT_EQ(group.nearEnemy, 0);
    AddGimmick(4, 1, 0x20, {0.0f, 0.0f, 10.0f});
    UpdateArmyEngagement(*data);
    EXPECT_EQ(group.inBattle, 1);
}

TEST_F(ArmyEngagementTest, SomeGroupsAreInBattleAtOnceAndOrdersKeepOthersFromSeeing) {
    ARMY_BTL_GROUP& fighter = AddSightGroup(1, 0x04 | 0x08, 0.0f);
    ARMY_BTL_GROUP& far = AddSightGroup(2, 0x02, 500.0f);
    ARMY_BTL_GROUP& builder = AddSightGroup(3, 0x02, 10.0f, 40.0f);
    builder.buildOrder = 1;
    UpdateArmyEngagement(*data);
    EXPECT_EQ(fighter.inBattle, 1);
    EXPECT_EQ(far.inBattle, 1);  // an opposing group that always fights puts it in battle
    EXPECT_EQ(builder.inBattle, 1);
    fighter.side = 0x04;
    fighter.sightRadius = 40.0f;
    UpdateArmyEngagement(*data);
    EXPECT_EQ(far.inBattle, 0);
    EXPECT_EQ(fighter.inBattle, 1);  // it sees the builder
    EXPECT_EQ(builder.inBattle, 0);  // the builder cannot see, only be near
    EXPECT_EQ(builder.nearEnemy, 1);
    // Nor can a group its route holds before a locked point.
    builder.buildOrder = 0;
    builder.moveLocked = 1;
    UpdateArmyEngagement(*data);
    EXPECT_EQ(builder.inBattle, 0);
    EXPECT_EQ(builder.nearEnemy, 1);
    builder.moveLocked = 0;
    UpdateArmyEngagement(*data);
    EXPECT_EQ(builder.inBattle, 1);
    builder.buildOrder = 1;

    // A gimmick with a sight of its own sees the group; an empty group takes no part.
    ARMY_BTL_GIMMICK& tower = AddGimmick(5, 3, 0x40, {0.0f, 0.0f, 20.0f});
    tower.sightRadius = 15.0f;
    UpdateArmyEngagement(*data);
    EXPECT_EQ(tower.engaged, 1);
    EXPECT_EQ(tower.hittable, 1);
    builder.memberCount = 0;
    UpdateArmyEngagement(*data);
    EXPECT_EQ(tower.engaged, 0);
}

TEST_F(ArmyEngagementTest, TheLinkEffectStretchesWithTheDistance) {
    const float cases[][3] = {{10.0f, 1.0f, 1.0f}, {30.0f, 1.5f, 3.0f}, {5.0f, 0.925f, 0.5f}, {0.5f, 0.7293f, 0.1f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "at " << c[0]);
        const ArmyLinkEffectPose pose =
            ArmyLinkEffectPoseOf({0.0f, 0.0f, 0.0f}, 1.0f, {0.0f, 0.5f, c[0]}, 0.0f, {0.0f, 0.0f, 0.0f}, true);
        EXPECT_EQ(pose.scale.x, 1.0f);
        EXPECT_NEAR(pose.scale.y, c[1], 1e-4f);
        EXPECT_NEAR(pose.scale.z, c[2], 1e-4f);
        EXPECT_EQ(pose.position.y, 1.0f);  // raised by the unit's body size
        EXPECT_EQ(pose.pitch, 0.0f);  // 0.5 above the linked unit is level with the effect
        EXPECT_EQ(pose.roll, 0.0f);  // along the group's own line
    }
    // Seen from a group off to the side, a player-side link rolls, at most 0.025 x the distance.
    const ArmyLinkEffectPose bent =
        ArmyLinkEffectPoseOf({0.0f, 0.0f, 0.0f}, 0.0f, {0.0f, 0.0f, 10.0f}, 0.0f, {10.0f, 0.0f, 0.0f}, true);
    EXPECT_NEAR(std::fabs(bent.roll), 0.25f, 1e-5f);
    EXPECT_LT(bent.pitch, 0.0f);
    EXPECT_EQ(ArmyLinkEffectPoseOf({}, 0.0f, {0.0f, 0.0f, 10.0f}, 0.0f, {10.0f, 0.0f, 0.0f}, false).roll, 0.0f);
}

TEST_F(ArmyEngagementTest, AUnitInBattleLinksToTheNearestEnemyAndEngagesItClose) {
    ARMY_BTL_GROUP& mine = AddSightGroup(1, 0x01, 0.0f);
    ARMY_BTL_GROUP& theirs = AddSightGroup(2, 0x04, 6.0f);
    ARMY_BTL_UNIT& sword = data->unitTable.units[10];
    sword.handle = ArmySlotHandle::Make(1, 10).value;
    sword.group = mine.handle;
    sword.sideFlags = 0x01;
    sword.type = kArmyUnitSword;
    mine.members[0] = sword.handle;
    ARMY_BTL_UNIT& hammer = data->unitTable.units[11];
    hammer.handle = ArmySlotHandle::Make(1, 11).value;
    hammer.group = theirs.handle;
    hammer.sideFlags = 0x04;
    hammer.type = kArmyUnitHammer;
    hammer.position = {0.0f, 0.0f, 6.0f};
    theirs.members[0] = hammer.handle;
    mine.inBattle = theirs.inBattle = 1;

    UpdateArmyUnitLinkEffects(*data, 1.0f / 60.0f);
    EXPECT_EQ(sword.linkUnit, hammer.handle);
    EXPECT_EQ(sword.engagedUnit, hammer.handle);  // within 7: engaged, so no link effect starts
    EXPECT_EQ(hammer.engagedBy, sword.handle);
    EXPECT_EQ(sword.linkSearchTimer, 0.0f);
    EXPECT_EQ(hammer.linkUnit, sword.handle);  // the enemy links back, never engaged

    // Further off the link is new and the sword has the advantage: the search waits a second.
    hammer.position = {0.0f, 0.0f, 12.0f};
    sword.linkUnit = sword.prevLinkUnit = 0;
    UpdateArmyUnitLinkEffects(*data, 1.0f / 60.0f);
    EXPECT_EQ(sword.linkUnit, hammer.handle);
    EXPECT_EQ(sword.engagedUnit, 0u);
    EXPECT_EQ(hammer.engagedBy, 0u);
    EXPECT_EQ(sword.linkSearchTimer, 1.0f);

    // Out of battle the link goes.
    mine.inBattle = 0;
    UpdateArmyUnitLinkEffects(*data, 1.0f / 60.0f);
    EXPECT_EQ(sword.linkUnit, 0u);
}

TEST_F(ArmyEngagementTest, ThePlayersTensionAndDashRestartTheirEffectsOncePerInterval) {
    GetArmyBattleGlobalParam().tensionUpEffectInterval = 1.0f;
    GetArmyBattleGlobalParam().speedUpEffectInterval = 0.5f;
    ARMY_BTL_GROUP& player = AddGroup(1, 0x01);
    ASSERT_EQ(player.handle & 0xFFFFu, 0u);
    ARMY_BTL_UNIT& unit = AddUnit(10, player, kArmyUnitSword);
    ARMY_BTL_SOLDIER& soldier = data->unitTable.soldiers[10];
    ARMY_BTL_GROUP& other = AddGroup(2, 0x04);
    ARMY_BTL_UNIT& enemy = AddUnit(11, other, kArmyUnitSword);

    data->player.m_tension = 1;
    UpdateArmyStateEffects(*data, 0.25f);
    EXPECT_EQ(unit.tensionEffectCooldown, 1.0f);  // started
    EXPECT_EQ(enemy.tensionEffectCooldown, 0.0f);  // the player's tension is the player's group's only
    EXPECT_EQ(soldier.speedUpEffectCooldown, 0.0f);
    UpdateArmyStateEffects(*data, 0.25f);
    EXPECT_EQ(unit.tensionEffectCooldown, 0.75f);  // not started again before the interval is over

    data->player.m_tension = 0;
    data->player.m_dash = 1;
    other.tensionUp = 1;  // a group's own tension byte
    UpdateArmyStateEffects(*data, 0.25f);
    EXPECT_EQ(unit.tensionEffectCooldown, 0.5f);
    EXPECT_EQ(soldier.speedUpEffectCooldown, 0.5f);
    EXPECT_EQ(enemy.tensionEffectCooldown, 1.0f);
    unit.dead = 1;
    unit.tensionEffect = 7;
    UpdateArmyUnitTensionEffect(*data, true, unit, true);
    EXPECT_EQ(unit.tensionEffect, 0u);  // a fallen unit lets its effect go
}

}  // namespace
}  // namespace vesk
