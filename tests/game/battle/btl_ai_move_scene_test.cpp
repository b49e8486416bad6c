// The move unit against a scene: point-move destinations on the ground, the avoid step's
// direction around walls, the reach test, and steering without navigation.
#include "game/battle/ai/btl_ai_move.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>

#include "engine/runtime/random_channels.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/ai/btl_ai_records.h"
#include "game/battle/fighters/btl_chara_parts.h"
#include "game/collision/col_info.h"
#include "game/data/battle/battle_ai_table.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_tables.h"
#include "tests/engine/physics/object_physics_fixture.h"

namespace vesk {
namespace {

class BtlAiMoveSceneTest : public varo::test::ObjectPhysicsFixture {
protected:
    void SetUp() override {
        ObjectPhysicsFixture::SetUp();
        world = std::make_unique<CScnGameWorld>();
        previousWorld = SetScnGameWorld(world.get());
        manager = std::make_unique<CBattleManager>();
        previousManager = SetBattleManager(manager.get());
        GetBtlAiManager().Clear();
    }
    void TearDown() override {
        GetBtlAiManager().Clear();
        SetBattleManager(previousManager);
        manager.reset();
        SetScnGameWorld(previousWorld);
        world.reset();
        ObjectPhysicsFixture::TearDown();
    }
    plat::physics::RigidActor* AddGround() {
        return AddStatic(plat::physics::Geometry::Box({50.0f, 0.5f, 50.0f}), plat::physics::Pose{{0.0f, -0.5f, 0.0f}},
                  {0x100});
    }
    BtlCharaWork& Add(float x, float z, float yaw) {
        MAP_OBJECT_DESC info;
        info.name = "ai_move_chara";
        const uint32_t object = world->GetMapObjects().CreateMapObject(info);
        MapObject* record = world->GetMapObjects().FindMapObjectByHandle(object);
        record->position = varo::TVector3(x, 0.0f, z);
        record->rotation.y = yaw;
        return *manager->GetChara(manager->AddEnemyChara(object, 0));
    }
    static BattleAiPointMoveSet Entry(uint32_t kind, std::initializer_list<float> values) {
        BattleAiPointMoveSet entry{};
        entry.value2 = kind;
        for (float v : values) entry.params[entry.paramCount++] = varo::ParamValue::Float(v);
        return entry;
    }

    std::unique_ptr<CScnGameWorld> world;
    CScnGameWorld* previousWorld = nullptr;
    std::unique_ptr<CBattleManager> manager;
    CBattleManager* previousManager = nullptr;
};

TEST_F(BtlAiMoveSceneTest, PointMoveDestinationsLandOnTheGroundAndFaceAsTheEntrySays) {
    BtlAiPointMoveContext context;
    context.targetPosition = varo::TVector3(0.0f, 0.0f, 10.0f);
    context.targetFacing = 3.14159265f / 2.0f;
    context.actorPosition = varo::TVector3(1.0f, 0.0f, 1.0f);
    context.actorFacing = 0.7f;
    BtlAiPointMoveGoal goal;
    // No ground: every kind but the ones that keep their height fails.
    EXPECT_FALSE(ComputePointMoveGoal(0, Entry(2, {3.0f, 2.0f, 4.0f}), &goal, context));
    plat::physics::RigidActor* ground = AddGround();
    ASSERT_NE(ground, nullptr);
    ASSERT_TRUE(ComputePointMoveGoal(0, Entry(2, {3.0f, 2.0f, 4.0f}), &goal, context));
    EXPECT_NEAR(goal.position.x, 3.0f, 1e-4f);
    EXPECT_NEAR(goal.position.y, 0.0f, 1e-3f);  // snapped down to the ground
    EXPECT_NEAR(goal.facing, std::atan2(-3.0f, 6.0f), 1e-4f);  // towards the target
    ASSERT_TRUE(ComputePointMoveGoal(0, Entry(2, {3.0f, 2.0f, 4.0f, 1.25f}), &goal, context));
    EXPECT_FLOAT_EQ(goal.facing, 1.25f);
    // Relative to the target, turned by its facing: (1, 0, 0) turned by 90 degrees is (0, 0, -1).
    ASSERT_TRUE(ComputePointMoveGoal(0, Entry(3, {1.0f, 0.0f, 0.0f}), &goal, context));
    EXPECT_NEAR(goal.position.x, 0.0f, 1e-4f);
    EXPECT_NEAR(goal.position.z, 9.0f, 1e-4f);
    // Too few parameters, a kind 1 without its generate group and an unknown kind fail.
    EXPECT_FALSE(ComputePointMoveGoal(0, Entry(2, {3.0f, 2.0f}), &goal, context));
    EXPECT_FALSE(ComputePointMoveGoal(7, Entry(1, {3.0f, 2.0f, 4.0f}), &goal, context));
    EXPECT_FALSE(ComputePointMoveGoal(0, Entry(9, {3.0f, 2.0f, 4.0f}), &goal, context));
    // Ground marked unusable refuses the destination; with the height kept (mode 4) a destination
    // with nothing below passes the ground check, as it did not before.
    plat::physics::ShapeAttributes unusable;
    unusable.words[2] = 0x40000;
    ground->GetShape(0)->SetAttributes(unusable);
    EXPECT_FALSE(ComputePointMoveGoal(0, Entry(2, {3.0f, 2.0f, 4.0f}), &goal, context));
    BattleAiPointMoveSet kept = Entry(2, {80.0f, 2.0f, 4.0f});
    kept.value3 = 4;
    ASSERT_TRUE(ComputePointMoveGoal(0, kept, &goal, context));
    EXPECT_FLOAT_EQ(goal.position.y, 2.0f);
    // Point group selection mode 1 keeps the group in the extra word; placement 1 stays in place.
    BattleAiPointMoveSet entry = Entry(4, {});
    entry.params[0] = varo::ParamValue::Int(77);
    entry.params[1] = varo::ParamValue::Int(1);
    entry.params[2] = varo::ParamValue::Int(1);
    entry.paramCount = 3;
    ASSERT_TRUE(ComputePointMoveGoal(0, entry, &goal, context));
    EXPECT_EQ(goal.extra, 77u);
    EXPECT_FLOAT_EQ(goal.position.x, 1.0f);
    EXPECT_FLOAT_EQ(goal.facing, 0.7f);
    // Another selection mode needs the point group in the tables.
    entry.params[1] = varo::ParamValue::Int(2);
    EXPECT_FALSE(ComputePointMoveGoal(0, entry, &goal, context));
}

TEST_F(BtlAiMoveSceneTest, TheAvoidStepTurnsAwayFromTheHitAndAroundAWall) {
    BtlCharaWork& defender = Add(0.0f, 0.0f, 0.0f);
    BtlCharaWork& attacker = Add(0.0f, 4.0f, 0.0f);
    defender.sideFlags = kBtlSideParty;
    BtlAiChara* record = GetBtlAiManager().Get(GetBtlAiManager().Create(BtlAiCreateRequest{0, defender.inUse, 0, 0}));
    ASSERT_NE(record, nullptr);
    record->active = 1;
    record->canAct = [](uint32_t) { return true; };
    GetBattleGlobalParam().partyDamageAvoidRateBase = 100.0f;
    auto angleOf = [](const BtlAiChara& r) {
        float angle = 0.0f;
        std::memcpy(&angle, &r.think.reserved.param, sizeof angle);
        return angle;
    };
    // Hit from the right (+x): away is -x, towards the attacker +z; their mean points to -x+z.
    ASSERT_TRUE(TryAvoid(*record, defender, &attacker, varo::TVector3(1.0f, 0.0f, 0.0f)));
    EXPECT_NEAR(angleOf(*record), std::atan2(-1.0f, 1.0f), 1e-4f);
    EXPECT_EQ(record->think.reserved.targetHandle, attacker.inUse);
    // A wall on that side: straight away from the hit.
    AddStatic(plat::physics::Geometry::Box({0.1f, 3.0f, 0.1f}), plat::physics::Pose{{-1.0f, 2.0f, 1.0f}}, {0x100});
    record->think.reserved = BtlAiAction{};
    record->avoidTimer = 0.0f;
    ASSERT_TRUE(TryAvoid(*record, defender, &attacker, varo::TVector3(1.0f, 0.0f, 0.0f)));
    EXPECT_NEAR(angleOf(*record), std::atan2(-1.0f, 0.0f), 1e-4f);
    SetBattleGlobalParamDefaults();
}

TEST_F(BtlAiMoveSceneTest, ReachNeedsTheReferenceAheadAndWithinItsRadiusPlusMargins) {
    BtlCharaWork& other = Add(0.0f, 2.0f, 0.0f);
    BtlAiMove move;
    const varo::TVector3 origin;
    const varo::TVector3 ahead(0.0f, 0.0f, 1.0f);
    EXPECT_TRUE(move.IsInReach(origin, 0.5f, ahead, &other, 0, 1.0f));  // 0.5 + 0.5 + 1.0 >= 2
    EXPECT_FALSE(move.IsInReach(origin, 0.4f, ahead, &other, 0, 1.0f));
    EXPECT_FALSE(move.IsInReach(origin, 5.0f, varo::TVector3(0.0f, 0.0f, -1.0f), &other, 0, 1.0f));  // behind
    EXPECT_FALSE(move.IsInReach(origin, 5.0f, ahead, nullptr, 0, 1.0f));
    // A part with a sphere at (0, 0, 4) of radius 0.25 is reached there; an unknown part at the body.
    ASSERT_TRUE(manager->CreateLists(7));
    CBattleCharaPartData* part = manager->m_partDataList.Add(other.inUse);
    ASSERT_NE(part, nullptr);
    part->partId = 0x77;
    HIT_COL_REGIST_INFO sphere;
    sphere.shapeKind = kColSphere;
    InitHitColRegistInfo(&sphere);
    sphere.transform.m[2][3] = 4.0f;
    sphere.params[0] = 0.25f;
    uint32_t key = 0;
    ASSERT_NE(manager->m_colList.AddShapes(&key, &sphere, 1), 0u);
    part->colKey = key;
    EXPECT_TRUE(move.IsInReach(origin, 2.0f, ahead, &other, 0, 1.0f));
    EXPECT_FALSE(move.IsInReach(origin, 2.0f, ahead, &other, 0x77, 1.0f));  // 0.25 + 2 + 1 < 4
    EXPECT_TRUE(move.IsInReach(origin, 2.75f, ahead, &other, 0x77, 1.0f));
    EXPECT_TRUE(move.IsInReach(origin, 2.0f, ahead, &other, 0x78, 1.0f));
    // Without navigation the wanted direction stands as the steering direction.
    move.Steer(manager->GetChara(other.inUse)->objectHandle, varo::TVector3(), varo::TVector3(2.0f, 0.0f, 0.0f), true,
               false, false);
    EXPECT_FLOAT_EQ(move.steerDir.x, 2.0f);
}

}  // namespace
}  // namespace vesk
