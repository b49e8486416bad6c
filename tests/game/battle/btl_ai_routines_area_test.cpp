// The leader-relative routines against a scene: the orbit's goal around the party leader, its
// timer, and the failures without a leader or a control component; the keep-away grid over the
// territory, its choice behind the character and its re-choice when nothing lies behind.
#include "game/battle/ai/btl_ai_routines_leader.h"
#include "game/battle/ai/btl_ai_routines_keepaway.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/foundation/hash.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/object/property/param_value.h"
#include "game/battle/battle_manager.h"
#include "game/battle/ai/btl_ai_move.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/action/chara_ctrl_action.h"
#include "game/chara/movement/chara_move_settings.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_tables.h"
#include "tests/engine/physics/object_physics_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;

varo::CObject* g_areaRoutineModel = nullptr;
varo::CObject* AreaRoutineOwnerModel(const BtlCharaWork&) {
    return g_areaRoutineModel;
}

class BtlAiLeaderRoutineTest : public varo::test::ObjectPhysicsFixture {
protected:
    void SetUp() override {
        ObjectPhysicsFixture::SetUp();
        world = std::make_unique<CScnGameWorld>();
        previousWorld = SetScnGameWorld(world.get());
        manager = std::make_unique<CBattleManager>();
        previousManager = SetBattleManager(manager.get());
    }
    void TearDown() override {
        if (previousModel != nullptr) SetBtlCmdOwnerModelSource(previousModel);
        g_areaRoutineModel = nullptr;
        SetBattleManager(previousManager);
        manager.reset();
        SetScnGameWorld(previousWorld);
        world.reset();
        ObjectPhysicsFixture::TearDown();
    }
    BtlCharaWork& AddAt(const varo::TVector3& position) {
        MAP_OBJECT_DESC info;
        info.name = "ai_leader_chara";
        const uint32_t object = world->GetMapObjects().CreateMapObject(info);
        world->GetMapObjects().FindMapObjectByHandle(object)->position = position;
        return *manager->GetChara(manager->AddEnemyChara(object, 0));
    }
    CCharaCtrlAction* GiveControl() {
        CompleteCharaCtrlActionClass();
        g_areaRoutineModel = MakeObject("ai_leader_model");
        g_areaRoutineModel->SetFlag(static_cast<uint16_t>(varo::kObjectEnabled | varo::kObjectEnable2), true);
        previousModel = SetBtlCmdOwnerModelSource(&AreaRoutineOwnerModel);
        return dynamic_cast<CCharaCtrlAction*>(varo::CreateRegisteredObject(g_areaRoutineModel, 7, "CCharaCtrlAction"_h));
    }
    int32_t Run(uint32_t handle, bool started) {
        BtlAiRoutineContext context{&move, handle, 1.0f / 30.0f, static_cast<uint8_t>(started ? 1 : 0)};
        return AiMoveCircleLeader(&context, params);
    }

    std::unique_ptr<CScnGameWorld> world;
    CScnGameWorld* previousWorld = nullptr;
    std::unique_ptr<CBattleManager> manager;
    CBattleManager* previousManager = nullptr;
    BtlAiMove move;
    varo::ParamValue params[4] = {};
    BtlCmdOwnerModelFn previousModel = nullptr;
};

TEST_F(BtlAiLeaderRoutineTest, CircleLeaderAimsAlongTheOrbitAtTheLeadersHeight) {
    const BtlCharaWork& leader = AddAt(varo::TVector3(1.0f, 2.0f, 1.0f));
    const BtlCharaWork& self = AddAt(varo::TVector3(1.0f, 0.0f, 4.0f));  // 3 away, heading 0
    move.Setup(0, self.inUse);
    params[0] = varo::ParamValue::Float(90.0f);
    params[1] = varo::ParamValue::Float(3.0f);

    EXPECT_EQ(Run(self.inUse, true), kAiMoveFailed);  // no control component
    CCharaCtrlAction* control = GiveControl();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(Run(self.inUse, true), kAiMoveFailed);  // the leader's slot holds no battle character

    // Without play data the controlled slot is slot 0.
    world->GetFieldPartySlot(0).battleCharaHandle = leader.inUse;
    ASSERT_EQ(Run(self.inUse, true), kAiMoveRunning);
    EXPECT_FLOAT_EQ(move.moveTimer, 3.0f);  // P3 not above 0
    ASSERT_EQ(control->GetRequestCount(), 1u);
    const auto& sent = *reinterpret_cast<const CtrlActMoveRequest*>(control->GetRequests().entries[0].payload);
    const float a = 3.14159265f / 60.0f;  // 90 degrees per second for one frame of 1/30 s
    EXPECT_NEAR(sent.x, 3.0f * std::sin(a), 1e-4f);
    EXPECT_NEAR(sent.y, 2.0f, 1e-4f);  // the goal keeps the leader's height
    EXPECT_NEAR(sent.z, 3.0f * std::cos(a) - 3.0f, 1e-4f);
    EXPECT_EQ(sent.targetHandle, 0u);
    EXPECT_EQ(sent.options[1], 1u);

    // The timer runs out: finished, nothing sent.
    control->ClearRequests();
    move.moveTimer = -0.1f;
    EXPECT_EQ(Run(self.inUse, false), kAiMoveFinished);
    EXPECT_EQ(control->GetRequestCount(), 0u);

    // With a movement component the first call gives its flight record P2; later calls leave it.
    auto* movement =
        dynamic_cast<CCharaMoveCtrl*>(varo::CreateRegisteredObject(g_areaRoutineModel, 7, "CCharaMoveCtrl"_h));
    ASSERT_NE(movement, nullptr);
    ASSERT_EQ(FindCharaMoveCtrl(g_areaRoutineModel), movement);
    params[2] = varo::ParamValue::Float(4.5f);
    ASSERT_EQ(Run(self.inUse, true), kAiMoveRunning);
    EXPECT_FLOAT_EQ(movement->GetFlightRecord().flightValue, 4.5f);
    params[2] = varo::ParamValue::Float(9.0f);
    ASSERT_EQ(Run(self.inUse, false), kAiMoveRunning);
    EXPECT_FLOAT_EQ(movement->GetFlightRecord().flightValue, 4.5f);
}

class BtlAiKeepAwayRoutineTest : public BtlAiLeaderRoutineTest {
protected:
    // The character at `own` facing +z with a capsule, its target at `foe`; the model has the
    // control-action and action components.
    const BtlCharaWork& Place(const varo::TVector3& own, const varo::TVector3& foe) {
        BtlCharaWork& self = AddAt(own);
        const BtlCharaWork& other = AddAt(foe);
        move.Setup(0, self.inUse);
        move.current.targetHandle = other.inUse;
        move.current.targetKind = 1;
        MapObject& object = *world->GetMapObjects().FindMapObjectByHandle(self.objectHandle);
        object.charaSize.valid = 1;
        object.charaSize.radius = 0.5f;
        object.charaSize.height = 1.8f;
        control = GiveControl();
        FindOrAddCharaAction(g_areaRoutineModel);
        return self;
    }
    // A flat floor whose top is at height 0, with a surface attribute.
    void AddFloor() {
        plat::physics::RigidActor* floor =
            AddStatic(plat::physics::Geometry::Box({60.0f, 1.0f, 60.0f}), plat::physics::Pose{{0.0f, -1.0f, 0.0f}}, {0x2});
        plat::physics::ShapeAttributes attributes;
        attributes.words[0] = 1;
        floor->GetShape(0)->SetAttributes(attributes);
    }
    int32_t RunKeepAway(uint32_t handle, bool started) {
        BtlAiRoutineContext context{&move, handle, 1.0f / 30.0f, static_cast<uint8_t>(started ? 1 : 0)};
        return AiMoveKeepAway(&context, params);
    }
    CCharaCtrlAction* control = nullptr;
};

TEST_F(BtlAiKeepAwayRoutineTest, NoStandingPointSendsNothingAndEnds) {
    const BtlCharaWork& self = Place(varo::TVector3(), varo::TVector3(0.0f, 0.0f, 5.0f));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(RunKeepAway(self.inUse, true), kAiMoveFinished);  // no floor under any grid point
    EXPECT_EQ(control->GetRequestCount(), 0u);
}

TEST_F(BtlAiKeepAwayRoutineTest, WalksToThePointFarthestBehindThenReChoosesWhenNothingIsBehind) {
    AddFloor();
    const BtlCharaWork& self = Place(varo::TVector3(), varo::TVector3(0.0f, 0.0f, 5.0f));
    ASSERT_NE(control, nullptr);
    ASSERT_EQ(RunKeepAway(self.inUse, true), kAiMoveRunning);
    // Heading 32 of 64 (straight back), outer ring: entry 32 x 4 + 3, 25 away around the origin.
    EXPECT_EQ(move.goalIndex, 131u);
    EXPECT_FLOAT_EQ(move.moveTimer, 5.0f);
    EXPECT_NEAR(move.swayStep, 6.2831853f / 60.0f, 1e-6f);  // one swing every 2 s at 30 frames a second
    ASSERT_EQ(control->GetRequestCount(), 1u);
    const auto& sent = *reinterpret_cast<const CtrlActMoveRequest*>(control->GetRequests().entries[0].payload);
    EXPECT_NEAR(sent.x, 0.0f, 1e-4f);
    EXPECT_NEAR(sent.z, -1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(move.goalHoldTime, 0.0f);

    // From outside the territory with the target beyond it, every point lies in front: a random
    // reachable point, held for 4 s.
    control->ClearRequests();
    MapObject& own = *world->GetMapObjects().FindMapObjectByHandle(self.objectHandle);
    own.position = varo::TVector3(0.0f, 0.0f, -30.0f);
    const BtlCharaWork* foe = manager->GetChara(move.current.targetHandle);
    world->GetMapObjects().FindMapObjectByHandle(foe->objectHandle)->position = varo::TVector3(0.0f, 0.0f, -20.0f);
    EXPECT_EQ(RunKeepAway(self.inUse, false), kAiMoveRunning);
    EXPECT_FLOAT_EQ(move.goalHoldTime, 4.0f);
    EXPECT_EQ(control->GetRequestCount(), 1u);
}

// Ground that the map marks unusable (behind the character here) takes no grid point: the
// character keeps away toward the ground it may stand on.
TEST_F(BtlAiKeepAwayRoutineTest, GridPointsOnUnusableGroundAreNotTaken) {
    for (float z : {30.0f, -30.0f}) {
        plat::physics::RigidActor* floor = AddStatic(plat::physics::Geometry::Box({60.0f, 1.0f, 30.0f}),
                                                     plat::physics::Pose{{0.0f, -1.0f, z}}, {0x103});
        plat::physics::ShapeAttributes attributes;
        attributes.words[0] = 1;
        if (z < 0.0f) attributes.words[2] = 0x40000;
        floor->GetShape(0)->SetAttributes(attributes);
    }
    const BtlCharaWork& self = Place(varo::TVector3(), varo::TVector3(0.0f, 0.0f, 5.0f));
    ASSERT_NE(control, nullptr);
    ASSERT_EQ(RunKeepAway(self.inUse, true), kAiMoveRunning);
    EXPECT_NE(move.goalIndex, 131u);  // straight back lies on the unusable ground
    const float heading = static_cast<float>(move.goalIndex / 4) * 6.2831853f / 64.0f;
    EXPECT_GT(std::cos(heading), -1e-3f);
}

}  // namespace
}  // namespace vesk
