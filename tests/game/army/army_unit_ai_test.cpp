// The army unit's step: formation places, the ring radius and its fall-back, the facing toward
// a target or a sibling's, pushes ahead, a special figure taking its group's target, a finished
// unit command let go, and a wall pulling a place back.
#include "game/army/ai/army_unit_ai.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/physics/physics_step.h"
#include "engine/physics/physx_manager.h"
#include "engine/physics/physx_scene_ops.h"
#include "game/army/commands/army_cmds.h"
#include "platform/physics/physics_scene.h"
#include "tests/support/army_ai_fixture.h"

namespace vesk {
namespace {

constexpr float kUnitAiPi = 3.14159265f;
constexpr float kUnitAiDeg = kUnitAiPi / 180.0f;

class ArmyUnitAiTest : public test::ArmyAiFixture {
protected:
    // The unit's place and facing in its group's formation, seen from the origin.
    std::pair<varo::TVector3, float> Place(const ARMY_BTL_UNIT& unit, const ARMY_BTL_GROUP& group, float circle = 0.0f) {
        std::pair<varo::TVector3, float> out;
        PlaceArmyUnitInFormation(*data, unit, group, {}, circle, &out.first, &out.second);
        return out;
    }
};

TEST_F(ArmyUnitAiTest, FormationPlacesFollowTheFormationCountedFromTheFrontUnit) {
    struct Case {
        uint8_t formation;
        uint32_t units;
        uint32_t h;  // counted from the front unit
        float angle;  // degrees
        float distance;
        float facing;  // degrees
    };
    const Case cases[] = {
        {1, 4, 0, -17.8f, 4.3f, 0.0f},     {1, 4, 1, 17.8f, 4.3f, 0.0f},   {1, 4, 2, 68.5f, 2.8f, -10.0f},
        {1, 4, 3, -68.5f, 2.8f, 10.0f},    {1, 2, 1, 30.0f, 3.0f, -20.0f}, {1, 3, 2, -41.5f, 4.0f, 10.0f},
        {3, 3, 2, 180.0f, 3.3f, 180.0f},   {3, 4, 3, 207.5f, 3.3f, 193.0f}, {3, 4, 0, -27.5f, 3.3f, -13.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "formation " << int(c.formation) << " of " << c.units << " place " << c.h);
        ARMY_BTL_GROUP& group = AddGroup(9, 0x04, {}, 2);
        ARMY_BTL_UNIT* units[4] = {};
        for (uint32_t k = 0; k < c.units; ++k) units[k] = &AddUnit(10 + k, group, kArmyUnitSword);
        // The second member leads, so the places count round from it.
        const uint32_t front = 1;
        group.frontUnit = units[front]->handle;
        group.formation = c.formation;
        group.formationChangeYaw = 0.25f;
        const auto [place, facing] = Place(*units[(front + c.h) % c.units], group);
        const float a = 0.25f + c.angle * kUnitAiDeg;
        EXPECT_NEAR(place.x, c.distance * std::sin(a), 1e-4f);
        EXPECT_NEAR(place.z, c.distance * std::cos(a), 1e-4f);
        EXPECT_NEAR(std::remainder(facing - (0.25f + c.facing * kUnitAiDeg), 2.0f * kUnitAiPi), 0.0f, 1e-4f);
        RemoveGroup(group, 10, c.units);
    }
}

TEST_F(ArmyUnitAiTest, WithoutItsFrontUnitTheGroupStandsOnItsRing) {
    ARMY_BTL_GROUP& group = AddGroup(9, 0x04, {}, 2);
    ARMY_BTL_UNIT& front = AddUnit(10, group, kArmyUnitSword);
    ARMY_BTL_UNIT& other = AddUnit(11, group, kArmyUnitSword);
    group.frontUnit = front.handle;
    group.formation = 1;
    front.dead = 1;
    // Ten soldiers: 10 x 0.7 x 0.1 + 2.3 = 3.0 on the circle angle, facing along it.
    auto [place, facing] = Place(other, group, 0.5f);
    EXPECT_NEAR(place.x, 3.0f * std::sin(0.5f), 1e-4f);
    EXPECT_NEAR(place.z, 3.0f * std::cos(0.5f), 1e-4f);
    EXPECT_FLOAT_EQ(facing, 0.5f);
    other.soldierSteps = 0;
    group.turnWithCamera = 1;
    place = Place(other, group).first;
    EXPECT_NEAR(place.z, 2.3f * 1.15f, 1e-4f);

    // A line abreast stands 2.5 ahead, the second unit 1.8 to its side (+90 degrees: +x).
    front.dead = 0;
    group.formation = 4;
    group.turnWithCamera = 0;
    place = Place(other, group).first;
    EXPECT_NEAR(place.x, 1.8f, 1e-4f);
    EXPECT_NEAR(place.z, 2.5f, 1e-4f);
}

TEST_F(ArmyUnitAiTest, TheUnitFacesItsTargetElseASiblingsAndIsPushedAhead) {
    ARMY_BTL_GROUP& enemy = AddGroup(2, 0x02, {}, 1);
    ARMY_BTL_UNIT& foe = AddUnit(20, enemy, kArmyUnitSword, {10.0f, 0.0f, 0.0f});
    ARMY_BTL_GROUP& group = AddGroup(9, 0x04, {}, 1);
    ARMY_BTL_UNIT& unit = AddUnit(10, group, kArmyUnitSword);
    group.movePoint = {0.0f, 0.0f, 4.0f};
    group.moveYaw = 0.3f;
    ThinkArmyUnit(*data, unit, group, 0, nullptr);
    EXPECT_EQ(unit.movePoint.z, 4.0f);  // one unit takes the group's point and facing
    EXPECT_FLOAT_EQ(unit.moveYaw, 0.3f);
    EXPECT_EQ(unit.formationOffset.z, 4.0f);

    unit.target = ARMY_CMD_ACTOR_REF{foe.handle, 0, kArmyActorUnit, 8};
    ThinkArmyUnit(*data, unit, group, 0, nullptr);
    EXPECT_FLOAT_EQ(unit.moveYaw, 0.5f * kUnitAiPi);

    // Without a target of its own the unit looks at its sibling's target for two seconds.
    ARMY_BTL_GROUP& four = AddGroup(8, 0x04, {}, 2);
    ARMY_BTL_UNIT& a = AddUnit(11, four, kArmyUnitSword);
    ARMY_BTL_UNIT& b = AddUnit(12, four, kArmyUnitSword, {0.0f, 0.0f, 10.0f});
    b.target = ARMY_CMD_ACTOR_REF{foe.handle, 0, kArmyActorUnit, 8};
    ThinkArmyUnit(*data, a, four, 0, nullptr);
    EXPECT_FLOAT_EQ(a.moveYaw, 0.5f * kUnitAiPi);
    EXPECT_EQ(a.watchTarget.handle, foe.handle);
    EXPECT_EQ(a.watchTimer, 2.0f);

    // The leader's two advance bytes take the unit 5 further along its facing.
    ARMY_BTL_SOLDIER& leader = data->unitTable.soldiers[10];
    leader.advance[0] = leader.advance[1] = 1;
    ThinkArmyUnit(*data, unit, group, 0, nullptr);
    EXPECT_NEAR(unit.movePoint.x, 5.0f, 1e-4f);
    EXPECT_NEAR(unit.movePoint.z, 4.0f, 1e-4f);
    leader.advance[0] = 0;

    // A player unit of a moving group leads its place by 2 along the group's yaw.
    unit.sideFlags = 0x03;
    group.mode = 1;
    ThinkArmyUnit(*data, unit, group, 0, nullptr);
    EXPECT_NEAR(unit.movePoint.z, 6.0f, 1e-4f);
    group.unitRequest[0] = 1;  // a unit attacking holds the push
    ThinkArmyUnit(*data, unit, group, 0, nullptr);
    EXPECT_NEAR(unit.movePoint.z, 4.0f, 1e-4f);
}

TEST_F(ArmyUnitAiTest, ASpecialFigureTakesItsGroupsTargetAndAFinishedCommandIsLetGo) {
    ARMY_BTL_GROUP& enemy = AddGroup(2, 0x02, {}, 1);
    ARMY_BTL_UNIT& foe = AddUnit(20, enemy, kArmyUnitSword);
    ARMY_BTL_GROUP& group = AddGroup(9, 0x14, {}, 1);
    ARMY_BTL_UNIT& unit = AddUnit(10, group, kArmyUnitSword);
    group.target = ARMY_CMD_ACTOR_REF{foe.handle, 0, kArmyActorUnit, 8};
    ThinkArmyUnit(*data, unit, group, 0, nullptr);
    EXPECT_EQ(unit.target.handle, foe.handle);
    EXPECT_GT(unit.targetResetTimer, 0.0f);

    // A command handle past the pool, or one whose slot is free, is let go.
    unit.unitCommand = 0x10000 | 300;
    ThinkArmyUnit(*data, unit, group, 0, nullptr);
    EXPECT_EQ(unit.unitCommand, 0u);
    ARMY_BTL_CMD& cmd = data->cmdPool.cmds[7];
    const ARMY_BTL_CMD saved = cmd;
    cmd.handle = 0x20007;
    cmd.state = kArmyCmdExecute;
    unit.unitCommand = cmd.handle;
    ThinkArmyUnit(*data, unit, group, 0, nullptr);
    EXPECT_EQ(unit.unitCommand, 0x20007u);
    cmd.state = kArmyCmdFinish;
    ThinkArmyUnit(*data, unit, group, 0, nullptr);
    EXPECT_EQ(unit.unitCommand, 0u);
    cmd = saved;
}

TEST_F(ArmyUnitAiTest, AWallBetweenTheGroupAndAPlacePullsThePlaceBackToIt) {
    // A published scene with a wall whose face at z = 1.75 stands across the ring place at z = 3.
    varo::PhysXInitDesc desc;
    desc.areaId = 10;
    desc.threadCount = 1;
    ASSERT_TRUE(varo::PhysXManager::Init(desc));
    varo::PhysXManager* record = &varo::GetPhysXManagerRecord();
    varo::SetPhysicsManager(record);
    plat::physics::Material* material = varo::CreatePhysXMaterial(0.5f, 0.5f, 0.0f);
    plat::physics::RigidStatic* wall = plat::physics::RigidStatic::Create(plat::physics::Pose{{0, 0, 2}});
    plat::physics::Shape* shape = wall->CreateShape(plat::physics::Geometry::Box({5, 5, 0.25f}), *material, 0x0B);
    shape->SetQueryFilterData({0x2});
    record->scene->AddActor(*wall);

    ARMY_BTL_GROUP& group = AddGroup(9, 0x04, {}, 2);
    ARMY_BTL_UNIT& unit = AddUnit(10, group, kArmyUnitSword);
    ThinkArmyUnit(*data, unit, group, 0, nullptr);
    EXPECT_NEAR(unit.movePoint.x, 0.0f, 1e-4f);
    EXPECT_NEAR(unit.movePoint.z, 1.25f, 1e-3f);  // half a normal off the face

    wall->Release();
    material->Release();
    varo::SetPhysicsManager(nullptr);
    varo::PhysXManager::Term();
    ThinkArmyUnit(*data, unit, group, 0, nullptr);
    EXPECT_NEAR(unit.movePoint.z, 3.0f, 1e-4f);
}

}  // namespace
}  // namespace vesk
