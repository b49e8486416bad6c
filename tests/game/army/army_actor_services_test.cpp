// The army's actor-reference queries against a battle block's tables (a gimmick that is down, a
// unit, a soldier with and without its figure), the army-type relation, the thrown shots'
// parabola and the status handler lookup.
#include "game/army/army_actor_services.h"

#include <gtest/gtest.h>

#include "engine/physics/physics_step.h"
#include "engine/physics/physx_manager.h"
#include "engine/physics/physx_scene_ops.h"
#include "game/army/army_battle_manager.h"
#include "platform/physics/physics_scene.h"
#include "tests/game/field/field_world_fixture.h"

namespace vesk {
namespace {

class ArmyActorServicesTest : public test::FieldWorldFixture {
protected:
    void SetUp() override {
        FieldWorldFixture::SetUp();
        ASSERT_TRUE(CreateArmyBattleData());
        data = GetArmyBattleManager().m_pData;
    }
    void TearDown() override {
        ReleaseArmyBattleData();
        FieldWorldFixture::TearDown();
    }
    CArmyBattleData* data = nullptr;
};

// A down gimmick's position is written but only counts with the down flag; a down unit gives
// nothing without it; a soldier stands while its record resolves and is found through its
// figure; a stale handle is none of them.
TEST_F(ArmyActorServicesTest, ReferencesAnswerByKindAndTheDownFlag) {
    ARMY_BTL_GIMMICK& gimmick = data->gimmicks.records[2];
    gimmick.handle = ArmyGimmickHandle::Make(1, 2);
    gimmick.position = varo::TVector3(4.0f, 0.0f, 9.0f);
    gimmick.side = 0x04;
    gimmick.destroyed = 1;
    data->gimmicks.highWater = 3;
    const ARMY_CMD_ACTOR_REF gimmickRef{gimmick.handle, 0, kArmyActorGimmick, 8};
    varo::TVector3 at(1.0f, 1.0f, 1.0f);
    EXPECT_FALSE(GetArmyActorPos(*data, gimmickRef, &at, false));
    EXPECT_FLOAT_EQ(at.z, 9.0f);
    EXPECT_TRUE(GetArmyActorPos(*data, gimmickRef, &at, true));
    EXPECT_FALSE(IsArmyActorAlive(*data, gimmickRef));
    EXPECT_EQ(GetArmyActorSide(*data, gimmickRef), 0x04u);

    ARMY_BTL_UNIT& unit = data->unitTable.units[3];
    unit.handle = ArmySlotHandle::Make(2, 3).value;
    unit.position = varo::TVector3(7.0f, 0.0f, 0.0f);
    unit.yaw = 1.5f;
    unit.dead = 1;
    const ARMY_CMD_ACTOR_REF unitRef{unit.handle, 0, kArmyActorUnit, 8};
    EXPECT_FALSE(GetArmyActorPos(*data, unitRef, &at, false));
    EXPECT_FLOAT_EQ(at.x, 0.0f);  // reset to the origin
    EXPECT_TRUE(GetArmyActorPos(*data, unitRef, &at, true));
    EXPECT_FLOAT_EQ(at.x, 7.0f);
    EXPECT_FLOAT_EQ(GetArmyActorYaw(*data, unitRef), 1.5f);
    EXPECT_FALSE(IsArmyActorAlive(*data, unitRef));

    ARMY_BTL_SOLDIER& soldier = data->unitTable.soldiers[5];
    soldier.handle = ArmySlotHandle::Make(2, 5).value;
    const ARMY_CMD_ACTOR_REF soldierRef{soldier.handle, 0, kArmyActorSoldier, 3};
    EXPECT_TRUE(IsArmyActorAlive(*data, soldierRef));
    EXPECT_FALSE(GetArmyActorPos(*data, soldierRef, &at, true));  // no figure yet
    ARMY_BTL_CHARA& figure = data->charas[8];
    figure.handle = ArmySlotHandle::Make(2, 8).value;
    figure.objHandle = AddObject("army_figure", varo::TVector3(2.0f, 0.0f, 6.0f), 0.25f);
    soldier.chara = figure.handle;
    EXPECT_TRUE(GetArmyActorPos(*data, soldierRef, &at, false));
    EXPECT_FLOAT_EQ(at.z, 6.0f);
    EXPECT_FLOAT_EQ(GetArmyActorYaw(*data, soldierRef), 0.25f);
    unit.soldiers[0] = soldier.handle;
    EXPECT_EQ(GetArmyUnitLeader(*data, unit), &soldier);

    const ARMY_CMD_ACTOR_REF stale{ArmySlotHandle::Make(9, 5).value, 0, kArmyActorSoldier, 8};
    EXPECT_FALSE(IsArmyActorAlive(*data, stale));
    EXPECT_EQ(GetArmyActorSide(*data, stale), 0u);
    EXPECT_FLOAT_EQ(GetArmyActorBodySize(*data, stale), 0.0f);
    figure = ARMY_BTL_CHARA{};
}

TEST(ArmyTypeRelationTest, TheTypeTableAndTheRangedTypes) {
    struct Case {
        uint8_t attacker, target;
        int32_t relation;
    };
    for (const Case& c : {Case{1, 3, 1}, Case{1, 2, -1}, Case{2, 1, 1}, Case{2, 3, -1}, Case{3, 1, -1}, Case{3, 2, 1},
                          Case{3, 7, 1}, Case{7, 3, 0}, Case{6, 7, 1}, Case{4, 1, 0}, Case{0, 0, 0}})
        EXPECT_EQ(GetArmyTypeRelation(c.attacker, c.target), c.relation) << int(c.attacker) << " " << int(c.target);
    for (uint8_t type = 0; type <= 7; ++type) EXPECT_EQ(IsArmyRangedType(type), type >= 4 && type <= 6) << int(type);
}

// The same spot fails with (0, 0); a flat shot 10 down starts level and lands; an ordinary shot
// flies over the apex its distance gives.
TEST(ArmyParabolaTest, ShotsReachTheirTargetOrFailWithZeroSpeeds) {
    float v[2] = {1.0f, 1.0f};
    EXPECT_FALSE(SolveArmyParabola(v, varo::TVector3(1.0f, 0.0f, 1.0f), varo::TVector3(1.0f, 5.0f, 1.0f), false, false));
    EXPECT_EQ(v[0], 0.0f);
    EXPECT_EQ(v[1], 0.0f);

    ASSERT_TRUE(SolveArmyParabola(v, varo::TVector3(0.0f, 10.0f, 0.0f), varo::TVector3(6.0f, 0.0f, 8.0f), false, true));
    EXPECT_FLOAT_EQ(v[1], 0.0f);
    const float time = std::sqrt(78.4f * 9.5f) / 39.2f;
    EXPECT_NEAR(v[0], 10.0f / time, 1e-3f);

    ASSERT_TRUE(SolveArmyParabola(v, varo::TVector3(), varo::TVector3(10.0f, 0.0f, 0.0f), false, false));
    const float apex = 10.0f * 0.3f + 0.5f;
    EXPECT_NEAR(v[1], std::sqrt(apex * 78.4f), 1e-4f);
    // Up and down again over the flight: the flight time is twice the rise time.
    EXPECT_NEAR(10.0f / v[0], 2.0f * v[1] / 39.2f, 1e-4f);
}

int ArmyHandlerA() { return 1; }
int ArmyHandlerB() { return 2; }
int ArmyHandlerDefault() { return 0; }

TEST(ArmyStatusHandlerTest, TheSortedTableIsBisectedAndAMissGivesTheDefault) {
    using Handler = int (*)();
    const ArmyStatusHandlerEntry<Handler> table[3] = {{10, &ArmyHandlerA}, {20, &ArmyHandlerB}, {30, &ArmyHandlerA}};
    for (const uint32_t key : {10u, 20u, 30u, 15u, 0u, 40u}) {
        const int expected = key == 20 ? 2 : (key == 10 || key == 30) ? 1 : 0;
        EXPECT_EQ(FindArmyStatusHandler<Handler>(key, table, 3, &ArmyHandlerDefault)(), expected) << key;
    }
    EXPECT_EQ(FindArmyStatusHandler<Handler>(10, table, 0, &ArmyHandlerDefault)(), 0);
}

// The ground snap lands on the ground the filter names, through a body standing on the spot
// (a character's capsule, which the filter does not name and which only touches the ray); with
// no ground below either start the position stays as it was.
TEST_F(ArmyActorServicesTest, TheGroundSnapLandsOnTheGroundNotOnABodyStandingThere) {
    using namespace plat::physics;
    varo::PhysXInitDesc desc;
    desc.areaId = 10;
    desc.threadCount = 1;
    ASSERT_TRUE(varo::PhysXManager::Init(desc));
    varo::PhysXManager* record = &varo::GetPhysXManagerRecord();
    varo::SetPhysicsManager(record);
    Material* material = varo::CreatePhysXMaterial(0.5f, 0.5f, 0.0f);
    RigidStatic* ground = RigidStatic::Create(Pose{{0.0f, -0.5f, 0.0f}});
    ground->CreateShape(Geometry::Box({4.0f, 0.5f, 4.0f}), *material, 0x0B)->SetQueryFilterData({0x100});
    record->scene->AddActor(*ground);
    RigidDynamic* body = RigidDynamic::Create(Pose{{0.0f, 1.8f, 0.0f}, Quat::FromAxisAngle({0.0f, 0.0f, 1.0f}, 1.5707964f)});
    body->SetKinematic(true);
    body->CreateShape(Geometry::Capsule(0.3f, 1.5f), *material, 0x0B);
    record->scene->AddActor(*body);

    static constexpr uint32_t kFilter[4] = {0x101u, 0u, 0u, 0u};
    varo::TVector3 out;
    SnapArmyPosToGround(&out, varo::TVector3(0.0f, 0.2f, 0.0f), kFilter);
    EXPECT_NEAR(out.y, 0.0f, 1e-4f);  // not the capsule's top at 3.6
    SnapArmyPosToGround(&out, varo::TVector3(0.0f, 14.0f, 0.0f), kFilter);  // from the second start
    EXPECT_NEAR(out.y, 0.0f, 1e-4f);
    SnapArmyPosToGround(&out, varo::TVector3(9.0f, 0.5f, 0.0f), kFilter);  // off the ground
    EXPECT_FLOAT_EQ(out.x, 9.0f);
    EXPECT_FLOAT_EQ(out.y, 0.5f);

    body->Release();
    ground->Release();
    material->Release();
    varo::SetPhysicsManager(nullptr);
    varo::PhysXManager::Term();
}

}  // namespace
}  // namespace vesk
