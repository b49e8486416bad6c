// The circling routine against a scene: turning toward the target first, the ends behind it or
// close to it, the side chosen by the probe beside the character, and the steps about the target.
#include "game/battle/ai/btl_ai_routines_approach.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "engine/foundation/hash.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/object/property/param_value.h"
#include "engine/runtime/random_channels.h"
#include "game/battle/battle_manager.h"
#include "game/battle/ai/btl_ai_move.h"
#include "game/battle/ai/btl_ai_records.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/chara/action/chara_ctrl_action.h"
#include "game/world/behavior_geometry.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_tables.h"
#include "tests/engine/physics/object_physics_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;

varo::CObject* g_approachRoutineModel = nullptr;
varo::CObject* ApproachRoutineOwnerModel(const BtlCharaWork&) {
    return g_approachRoutineModel;
}

class BtlAiApproachRoutineTest : public varo::test::ObjectPhysicsFixture {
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
        if (previousModel != nullptr) SetBtlCmdOwnerModelSource(previousModel);
        g_approachRoutineModel = nullptr;
        GetBtlAiManager().Clear();
        SetBattleManager(previousManager);
        manager.reset();
        SetScnGameWorld(previousWorld);
        world.reset();
        ObjectPhysicsFixture::TearDown();
    }
    // A character at the origin facing +z.
    BtlCharaWork& AddMover(uint32_t side) {
        MAP_OBJECT_DESC info;
        info.name = "ai_approach_chara";
        const uint32_t object = world->GetMapObjects().CreateMapObject(info);
        world->GetMapObjects().FindMapObjectByHandle(object)->position = varo::TVector3();
        BtlCharaWork& chara = *manager->GetChara(manager->AddEnemyChara(object, 0));
        chara.sideFlags = side;
        return chara;
    }
    // The character and its target: the target stands at (0, 0, 4) facing the character.
    void Pair() {
        self = &AddMover(kBtlSideStandard);
        foe = &AddMover(kBtlSideParty);
        move.Setup(0, self->inUse);
        move.current.targetHandle = foe->inUse;
        move.current.targetKind = 1;
        ObjectOf(*foe).position = varo::TVector3(0.0f, 0.0f, 4.0f);
        ObjectOf(*foe).rotation.y = 3.14159265f;
        control = GiveControl();
        ASSERT_NE(control, nullptr);
    }
    // A wall post 3 units tall standing at (x, z), seen by the walkers' rays.
    void AddWallPost(float x, float z) {
        AddStatic(plat::physics::Geometry::Box({0.2f, 3.0f, 0.2f}), plat::physics::Pose{{x, 3.0f, z}},
                  {kBehaviorRayFilter});
    }
    int32_t Run(AiMoveRoutine routine, bool started = true) {
        BtlAiRoutineContext context{&move, self->inUse, 1.0f / 30.0f, static_cast<uint8_t>(started ? 1 : 0)};
        return routine(&context, params);
    }
    CCharaCtrlAction* GiveControl() {
        CompleteCharaCtrlActionClass();
        g_approachRoutineModel = MakeObject("ai_approach_model");
        g_approachRoutineModel->SetFlag(static_cast<uint16_t>(varo::kObjectEnabled | varo::kObjectEnable2), true);
        previousModel = SetBtlCmdOwnerModelSource(&ApproachRoutineOwnerModel);
        return dynamic_cast<CCharaCtrlAction*>(varo::CreateRegisteredObject(g_approachRoutineModel, 7, "CCharaCtrlAction"_h));
    }
    MapObject& ObjectOf(const BtlCharaWork& chara) {
        return *world->GetMapObjects().FindMapObjectByHandle(chara.objectHandle);
    }
    const CtrlActMoveRequest& Sent(uint32_t index) const {
        return *reinterpret_cast<const CtrlActMoveRequest*>(control->GetRequests().entries[index].payload);
    }

    std::unique_ptr<CScnGameWorld> world;
    CScnGameWorld* previousWorld = nullptr;
    std::unique_ptr<CBattleManager> manager;
    CBattleManager* previousManager = nullptr;
    BtlAiMove move;
    BtlCharaWork* self = nullptr;
    BtlCharaWork* foe = nullptr;
    CCharaCtrlAction* control = nullptr;
    varo::ParamValue params[4] = {};
    BtlCmdOwnerModelFn previousModel = nullptr;
};

TEST_F(BtlAiApproachRoutineTest, CirclingFailsWithoutItsCharacterOrTarget) {
    BtlCharaWork& lone = AddMover(kBtlSideStandard);
    move.Setup(0, lone.inUse);
    self = &lone;
    EXPECT_EQ(Run(&AiMoveCircleTarget), kAiMoveFailed);  // no control-action component
    control = GiveControl();
    EXPECT_EQ(Run(&AiMoveCircleTarget), kAiMoveFailed);  // no target
    EXPECT_EQ(FindAiMoveRoutine(AI_MOVE_CIRCLE_TARGET), &AiMoveCircleTarget);
}

TEST_F(BtlAiApproachRoutineTest, CirclingTurnsFirstAndEndsBehindOrCloseToTheTarget) {
    Pair();
    // The target 90 degrees off the facing: one turn request toward it, then 2.
    ObjectOf(*self).rotation.y = 1.5707963f;
    EXPECT_EQ(Run(&AiMoveCircleTarget), kAiMoveFinished);
    ASSERT_EQ(control->GetRequestCount(), 1u);
    EXPECT_NEAR(Sent(0).yawOffset, -1.5707963f, 1e-4f);
    EXPECT_EQ(Sent(0).targetHandle, ObjectOf(*foe).handle);
    EXPECT_EQ(Sent(0).options[1], 0u);
    ObjectOf(*self).rotation.y = 0.0f;
    control->ClearRequests();

    struct Case {
        float targetYaw;
        float targetZ;
        int32_t expected;
    };
    // Facing the character: it stands in front; facing away: behind; 2.4 away: too close.
    const Case cases[] = {{3.14159265f, 4.0f, kAiMoveRunning}, {0.0f, 4.0f, kAiMoveFinished},
                          {3.14159265f, 2.4f, kAiMoveFinished}};
    for (const Case& c : cases) {
        ObjectOf(*foe).rotation.y = c.targetYaw;
        ObjectOf(*foe).position = varo::TVector3(0.0f, 0.0f, c.targetZ);
        EXPECT_EQ(Run(&AiMoveCircleTarget), c.expected) << c.targetYaw << " " << c.targetZ;
    }
    // The first call only sets up: no request.
    EXPECT_EQ(control->GetRequestCount(), 0u);
}

TEST_F(BtlAiApproachRoutineTest, CirclingTakesTheSideByItsProbeAndStepsAboutTheTarget) {
    Pair();
    // Nothing beside the character: it goes round with the step of +2 degrees.
    varo::SeedRandomChannels(7);
    EXPECT_EQ(Run(&AiMoveCircleTarget), kAiMoveRunning);
    EXPECT_EQ(move.side, -1.0f);
    EXPECT_NEAR(move.swayStep, 0.034906585f, 1e-7f);
    EXPECT_GE(move.moveTimer, 1.25f);
    EXPECT_LT(move.moveTimer, 3.75f);

    // A later call walks toward the offset turned about the target, at pace 0.3, sideways.
    EXPECT_EQ(Run(&AiMoveCircleTarget, false), kAiMoveRunning);
    ASSERT_EQ(control->GetRequestCount(), 1u);
    const CtrlActMoveRequest& sent = Sent(0);
    const float step = 0.034906585f;
    const varo::TVector3 point(-4.0f * std::sin(step), 0.0f, 4.0f - 4.0f * std::cos(step));
    const float length = std::hypot(point.x, point.z);
    EXPECT_NEAR(sent.x, 0.3f * point.x / length, 1e-5f);
    EXPECT_NEAR(sent.z, 0.3f * point.z / length, 1e-5f);
    EXPECT_EQ(sent.options[0], 1u);
    EXPECT_EQ(sent.options[1], 0u);
    EXPECT_EQ(sent.options[2], 1u);
    EXPECT_EQ(sent.targetHandle, ObjectOf(*foe).handle);
    move.moveTimer = -0.01f;
    EXPECT_EQ(Run(&AiMoveCircleTarget, false), kAiMoveFinished);

    // A wall on the probed side (its left, -x, 1 unit off) turns it the other way round.
    AddWallPost(-0.9f, 0.0f);
    EXPECT_EQ(Run(&AiMoveCircleTarget), kAiMoveRunning);
    EXPECT_EQ(move.side, 1.0f);
    EXPECT_NEAR(move.swayStep, -0.034906585f, 1e-7f);
}

}  // namespace
}  // namespace vesk
