// The walking routines and their shared steering against a scene: the turn toward an object, the
// avoid and unstick steps, the command-object obstacle, the approach and its stuck handling, the
// curve, the arc, the close-in, the leader runs, the healing-area walk and the turn to the target.
#include "game/battle/ai/btl_ai_routines_steer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/object/property/param_value.h"
#include "engine/runtime/random_channels.h"
#include "game/battle/commands/battle_cmd_obj.h"
#include "game/battle/battle_manager.h"
#include "game/battle/ai/btl_ai_move.h"
#include "game/battle/ai/btl_ai_records.h"
#include "game/battle/ai/btl_ai_routines_approach.h"
#include "game/battle/ai/btl_ai_routines_flight.h"
#include "game/battle/ai/btl_ai_routines_heal.h"
#include "game/battle/ai/btl_ai_routines_leader.h"
#include "game/battle/ai/btl_ai_routines_step.h"
#include "game/battle/ai/btl_ai_routines_strafe.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/commands/cmd_obj_model.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/action/chara_ctrl_action.h"
#include "game/chara/movement/chara_move_settings.h"
#include "game/collision/col_collection.h"
#include "game/data/maps/map_config.h"
#include "game/system/seam.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_tables.h"
#include "tests/engine/physics/object_physics_fixture.h"
#include "tests/game/funya/funya_fixture.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

varo::CObject* g_walkRoutineModel = nullptr;
varo::CObject* WalkRoutineOwnerModel(const BtlCharaWork&) {
    return g_walkRoutineModel;
}

class BtlAiWalkRoutineTest : public varo::test::ObjectPhysicsFixture {
protected:
    void SetUp() override {
        ObjectPhysicsFixture::SetUp();
        world = std::make_unique<CScnGameWorld>();
        previousWorld = SetScnGameWorld(world.get());
        manager = std::make_unique<CBattleManager>();
        ASSERT_TRUE(manager->CreateLists(7));
        previousManager = SetBattleManager(manager.get());
        GetBtlAiManager().Clear();
        varo::SeedRandomChannels(11);
    }
    void TearDown() override {
        if (previousModel != nullptr) SetBtlCmdOwnerModelSource(previousModel);
        g_walkRoutineModel = nullptr;
        GetBtlAiManager().Clear();
        SetBattleManager(previousManager);
        manager.reset();
        SetScnGameWorld(previousWorld);
        world.reset();
        ObjectPhysicsFixture::TearDown();
    }
    // A character at (x, 0, z) facing +z, with a capsule of radius 0.5 and height 2.
    BtlCharaWork& AddWalker(uint32_t side, float x = 0.0f, float z = 0.0f) {
        MAP_OBJECT_DESC info;
        info.name = "ai_walk_chara";
        const uint32_t object = world->GetMapObjects().CreateMapObject(info);
        MapObject& placed = *world->GetMapObjects().FindMapObjectByHandle(object);
        placed.position = varo::TVector3(x, 0.0f, z);
        placed.charaSize.valid = 1;
        placed.charaSize.radius = 0.5f;
        placed.charaSize.height = 2.0f;
        BtlCharaWork& chara = *manager->GetChara(manager->AddEnemyChara(object, 0));
        chara.sideFlags = side;
        return chara;
    }
    // The acting character (with its AI record, model, control-action and action components) and
    // its target standing at (tx, 0, tz).
    void Pair(uint32_t side, float tx, float tz) {
        self = &AddWalker(side);
        foe = &AddWalker(side == kBtlSideStandard ? kBtlSideParty : kBtlSideStandard, tx, tz);
        ASSERT_NE(GetBtlAiManager().Create(BtlAiCreateRequest{0, self->inUse, 0, 0}), 0u);
        record = GetBtlAiManager().GetRecord(self->inUse);
        move.Setup(0, self->inUse);
        move.current.targetHandle = foe->inUse;
        move.current.targetKind = 1;
        CompleteCharaCtrlActionClass();
        g_walkRoutineModel = MakeObject("ai_walk_model");
        g_walkRoutineModel->SetFlag(static_cast<uint16_t>(varo::kObjectEnabled | varo::kObjectEnable2), true);
        const BtlCmdOwnerModelFn replaced = SetBtlCmdOwnerModelSource(&WalkRoutineOwnerModel);
        if (previousModel == nullptr) previousModel = replaced;  // a second pair keeps the first one's
        control = dynamic_cast<CCharaCtrlAction*>(
            varo::CreateRegisteredObject(g_walkRoutineModel, 7, "CCharaCtrlAction"_h));
        action = FindOrAddCharaAction(g_walkRoutineModel);
        ASSERT_NE(control, nullptr);
        ASSERT_NE(action, nullptr);
    }
    // A wall post 3 units tall at (x, z), seen by the probes.
    void AddPost(float x, float z) {
        AddStatic(plat::physics::Geometry::Box({0.2f, 3.0f, 0.2f}), plat::physics::Pose{{x, 3.0f, z}},
                  {0x101});
    }
    int32_t Run(AiMoveRoutine routine, bool started, float dt = 1.0f / 30.0f) {
        BtlAiRoutineContext context{&move, self->inUse, dt, static_cast<uint8_t>(started ? 1 : 0)};
        return routine(&context, params);
    }
    MapObject& ObjectOf(const BtlCharaWork& chara) {
        return *world->GetMapObjects().FindMapObjectByHandle(chara.objectHandle);
    }
    const CtrlActMoveRequest& Sent(uint32_t index) const {
        return *reinterpret_cast<const CtrlActMoveRequest*>(control->GetRequests().entries[index].payload);
    }
    const CtrlActMoveRequest& LastSent() const { return Sent(control->GetRequestCount() - 1); }
    float ReservedAngle() const {
        float angle = 0.0f;
        std::memcpy(&angle, &record->think.reserved.param, sizeof angle);
        return angle;
    }
    // An active command object owned by `owner` with a sphere of `radius` at (x, 0, z).
    void AddZone(const BtlCharaWork& owner, float x, float z, float radius, uint8_t areaB = 0) {
        BTL_CMD_OBJ_REQ r;
        InitBtlCmdObjReq(r);
        r.key = "walk_zone"_h;
        r.owner = owner.inUse;
        r.sideFlags = owner.sideFlags;
        r.mask = kCmdObjMaskBothSides;
        r.active = 1;
        r.areaB = areaB;
        r.shapes[0].x = x;
        r.shapes[0].z = z;
        r.shapes[0].kind = kColSphere;
        r.shapes[0].size[0] = radius;
        r.shapeCount = 1;
        ASSERT_NE(SpawnBtlCmdObj(*manager, r), nullptr);
    }

    std::unique_ptr<CScnGameWorld> world;
    CScnGameWorld* previousWorld = nullptr;
    std::unique_ptr<CBattleManager> manager;
    CBattleManager* previousManager = nullptr;
    BtlAiMove move;
    BtlAiChara* record = nullptr;
    BtlCharaWork* self = nullptr;
    BtlCharaWork* foe = nullptr;
    CCharaCtrlAction* control = nullptr;
    CCharaAction* action = nullptr;
    varo::ParamValue params[4] = {};
    BtlCmdOwnerModelFn previousModel = nullptr;
};

TEST_F(BtlAiWalkRoutineTest, OnlyThePartyTurnsToAnObjectAndTakesItsSteps) {
    Pair(kBtlSideParty, 4.0f, 4.0f);
    // 45 degrees to the right: a turn request with the wrapped angle and the goal's id.
    EXPECT_TRUE(AddTurnToObjectRequest(*self, &ObjectOf(*self), &ObjectOf(*foe), true));
    ASSERT_EQ(control->GetRequestCount(), 1u);
    EXPECT_NEAR(Sent(0).yawOffset, 0.7853982f, 1e-5f);
    EXPECT_EQ(Sent(0).targetHandle, ObjectOf(*foe).handle);
    EXPECT_FALSE(AddTurnToObjectRequest(*self, &ObjectOf(*self), &ObjectOf(*foe), false));  // not party side
    ObjectOf(*self).rotation.y = 0.7853982f - 0.05f;  // within 5 degrees
    EXPECT_FALSE(AddTurnToObjectRequest(*self, &ObjectOf(*self), &ObjectOf(*foe), true));
    EXPECT_EQ(control->GetRequestCount(), 1u);

    // The avoid step toward a direction: no target, angle from the facing, wrapped.
    ObjectOf(*self).rotation.y = 0.0f;
    ReserveAvoidStepToward(*self, ObjectOf(*self), varo::TVector3(0.0f, 0.0f, -1.0f));
    EXPECT_EQ(record->think.reserved.id, "avoid_step_front"_h);
    EXPECT_EQ(record->think.reserved.targetHandle, 0u);
    EXPECT_NEAR(std::fabs(ReservedAngle()), 3.14159265f, 1e-5f);
    EXPECT_NE(record->think.reserved.noReplacement, 0u);

    // The unstick step: a wall on both sides of the way leaves the step straight back.
    record->think.reserved = BtlAiAction{};
    AddPost(-2.0f, 0.0f);
    AddPost(2.0f, 0.0f);
    ReserveUnstickStep(*self, ObjectOf(*self), varo::TVector3(0.0f, 0.0f, 1.0f));
    EXPECT_NEAR(std::fabs(ReservedAngle()), 3.14159265f, 1e-5f);
    // Across a way 45 degrees to the right only the left side (-45 degrees) is free, whatever the
    // draw.
    AddPost(2.0f, -2.0f);
    for (uint32_t seed : {1u, 2u, 3u}) {
        varo::SeedRandomChannels(seed);
        record->think.reserved = BtlAiAction{};
        ReserveUnstickStep(*self, ObjectOf(*self), varo::TVector3(1.0f, 0.0f, 1.0f));
        EXPECT_NEAR(ReservedAngle(), -0.7853982f, 1e-5f);
    }
    // An enemy never takes the unstick step.
    self->sideFlags = kBtlSideStandard;
    record->think.reserved = BtlAiAction{};
    ReserveUnstickStep(*self, ObjectOf(*self), varo::TVector3(0.0f, 0.0f, 1.0f));
    EXPECT_EQ(record->think.reserved.id, 0u);
}

TEST_F(BtlAiWalkRoutineTest, AnOpposingCommandObjectAheadDeflectsOrBlocks) {
    Pair(kBtlSideParty, 0.0f, 10.0f);
    const varo::TVector3 ahead(0.0f, 0.0f, 1.0f);
    varo::TVector3 out;
    // An object of the own side is no obstacle.
    AddZone(*self, 0.6f, 2.0f, 1.0f);
    EXPECT_FALSE(move.AvoidObstacle(ObjectOf(*self), *self, ahead, 0.0f, &out));
    // The foe's object a little right of the way: the way out leads left of it (-x).
    AddZone(*foe, 0.6f, 2.0f, 1.0f);
    ASSERT_TRUE(move.AvoidObstacle(ObjectOf(*self), *self, ahead, 0.0f, &out));
    EXPECT_EQ(move.blocked, 0u);
    EXPECT_LT(out.x, 0.0f);
    EXPECT_NEAR(out.x * out.x + out.z * out.z, 1.0f, 1e-4f);
    // Straight through its centre: no way out, blocked.
    AddZone(*foe, 0.0f, 2.0f, 1.0f);
    BtlAiMove centred;
    ASSERT_TRUE(centred.AvoidObstacle(ObjectOf(*self), *self, ahead, 0.0f, &out));
    EXPECT_EQ(centred.blocked, 1u);
}

// An avoid point 5 ahead: a way within 60 degrees of it turns square to it, to the given side;
// a way wider of it, or no avoid point, is left alone.
TEST_F(BtlAiWalkRoutineTest, AWayTowardTheAvoidPointTurnsSquareToIt) {
    Pair(kBtlSideParty, 0.0f, 10.0f);
    varo::TVector3 out;
    const varo::TVector3 ahead(0.0f, 0.0f, 1.0f);
    self->avoidPoint[2] = 5.0f;
    EXPECT_FALSE(move.AvoidObstacle(ObjectOf(*self), *self, ahead, 0.0f, &out));  // not active
    self->avoidPointActive = 1;
    ASSERT_TRUE(move.AvoidObstacle(ObjectOf(*self), *self, ahead, 0.0f, &out));
    EXPECT_NEAR(out.z, 0.0f, 1e-5f);
    EXPECT_NEAR(std::fabs(out.x), 1.0f, 1e-5f);
    const float sideOne = out.x;
    ASSERT_TRUE(move.AvoidObstacle(ObjectOf(*self), *self, ahead, 1.0f, &out));
    EXPECT_NEAR(out.x, sideOne, 1e-5f);  // side 0 turns as side 1
    ASSERT_TRUE(move.AvoidObstacle(ObjectOf(*self), *self, ahead, -1.0f, &out));
    EXPECT_NEAR(out.x, -sideOne, 1e-5f);
    // 50 degrees off still leads toward it; 70 degrees does not.
    const float d50 = 50.0f * 3.14159265f / 180.0f, d70 = 70.0f * 3.14159265f / 180.0f;
    EXPECT_TRUE(move.AvoidObstacle(ObjectOf(*self), *self, varo::TVector3(std::sin(d50), 0.0f, std::cos(d50)), 0.0f, &out));
    EXPECT_FALSE(move.AvoidObstacle(ObjectOf(*self), *self, varo::TVector3(std::sin(d70), 0.0f, std::cos(d70)), 0.0f, &out));
}

TEST_F(BtlAiWalkRoutineTest, TheApproachEndsOnArrivalAndFailsWithoutATarget) {
    Pair(kBtlSideStandard, 0.0f, 10.0f);
    params[0] = varo::ParamValue::Float(3.0f);
    EXPECT_EQ(Run(&AiMoveApproach, true), kAiMoveRunning);
    // Off the path, the walk goes at pace 0.3 straight at the target.
    ASSERT_EQ(control->GetRequestCount(), 1u);
    EXPECT_NEAR(LastSent().z, 0.3f, 1e-5f);
    EXPECT_NEAR(LastSent().x, 0.0f, 1e-5f);
    EXPECT_EQ(LastSent().targetHandle, ObjectOf(*foe).handle);
    // P1 = 0: a time drawn from 4.0 x [0.5, 1.5) on the first call, and then only arrival ends it.
    EXPECT_GE(move.moveTimer, 2.0f);
    EXPECT_LT(move.moveTimer, 6.0f);
    move.moveTimer = -1.0f;
    EXPECT_EQ(Run(&AiMoveApproach, false), kAiMoveRunning);
    // Within P0 + 0.5 of the target: arrived, whatever the draw.
    ObjectOf(*foe).position = varo::TVector3(0.0f, 0.0f, 3.4f);
    EXPECT_EQ(Run(&AiMoveApproach, false), kAiMoveFinished);
    params[1] = varo::ParamValue::Float(2.0f);
    ObjectOf(*foe).position = varo::TVector3(0.0f, 0.0f, 10.0f);
    EXPECT_EQ(Run(&AiMoveApproach, true), kAiMoveRunning);
    move.moveTimer = -1.0f;
    EXPECT_EQ(Run(&AiMoveApproach, false), kAiMoveFinished);  // its time is up
    move.current.targetKind = 0;  // and the character's own target is none either
    EXPECT_EQ(Run(&AiMoveApproach, true), kAiMoveFailed);
}

TEST_F(BtlAiWalkRoutineTest, AStuckPartyWalkerStepsAsideOnceThenSlidesAlongTheWall) {
    Pair(kBtlSideParty, 0.0f, 10.0f);
    action->CurrentPart().actionId = kActIdWalk;
    AddPost(0.0f, 1.5f);  // the wall ahead, within the slide's probe
    EXPECT_EQ(Run(&AiMoveApproach, true), kAiMoveRunning);
    int32_t result = kAiMoveRunning;
    for (int i = 0; i < 20 && result == kAiMoveRunning; ++i) result = Run(&AiMoveApproach, false, 0.1f);
    EXPECT_EQ(result, kAiMoveFinished);
    EXPECT_EQ(record->think.reserved.id, "avoid_step_front"_h);
    EXPECT_EQ(move.unstickTried, 1u);
    // Stuck again in the next definition: the wall slide takes over and keeps it running.
    record->think.reserved = BtlAiAction{};
    move.stuckMode = 0;
    control->ClearRequests();
    EXPECT_EQ(Run(&AiMoveApproach, true), kAiMoveRunning);
    for (int i = 0; i < 5; ++i) result = Run(&AiMoveApproach, false, 0.1f);
    EXPECT_EQ(move.stuckMode, 1u);
    EXPECT_EQ(result, kAiMoveRunning);
    EXPECT_EQ(record->think.reserved.id, 0u);
    // The slide runs across the wall's normal (-z here), so sideways.
    EXPECT_NEAR(LastSent().z, 0.0f, 1e-4f);
    EXPECT_NEAR(std::fabs(LastSent().x), 1.0f, 1e-4f);
}

TEST_F(BtlAiWalkRoutineTest, TheCurveEndsOnlyCloseAndFacingAndRunAwayStartsAlongTheFacing) {
    Pair(kBtlSideStandard, 6.0f, 0.0f);  // 90 degrees to the right
    move.current.id = "move_run_away"_h;
    EXPECT_EQ(Run(&AiMoveCurveApproach, true, 0.1f), kAiMoveRunning);
    // Along the facing, turned toward the target by 90 degrees a second for 0.1 s.
    ASSERT_EQ(control->GetRequestCount(), 1u);
    EXPECT_NEAR(std::atan2(LastSent().x, LastSent().z), 0.15707964f, 1e-4f);
    EXPECT_NEAR(move.moveTimer, 3.0f, 1e-6f);
    // Close but 90 degrees off: keeps going; close and facing: ends, with the attack distance.
    move.approachRequest = 1;
    move.attackDistance = 2.5f;
    ObjectOf(*foe).position = varo::TVector3(2.2f, 0.0f, 0.0f);
    EXPECT_EQ(Run(&AiMoveCurveApproach, false), kAiMoveRunning);
    ObjectOf(*foe).position = varo::TVector3(0.0f, 0.0f, 2.2f);
    EXPECT_EQ(Run(&AiMoveCurveApproach, false), kAiMoveFinished);
    ObjectOf(*foe).position = varo::TVector3(0.0f, 0.0f, 3.0f);
    EXPECT_EQ(Run(&AiMoveCurveApproach, false), kAiMoveRunning);  // beyond 2.5
}

TEST_F(BtlAiWalkRoutineTest, TheArcAwayEndsBeyondItsRangeAndTheCloseInOnlyTurnsNearby) {
    Pair(kBtlSideStandard, 0.0f, 4.0f);
    params[0] = varo::ParamValue::Float(10.0f);
    params[2] = varo::ParamValue::Float(1.0f);  // away
    EXPECT_EQ(Run(&AiMoveArc, true), kAiMoveRunning);
    EXPECT_NEAR(move.moveTimer, 2.5f, 1e-6f);
    // 4 away the bend is 75 degrees off the way away from the target (-z).
    const float heading = std::atan2(LastSent().x, LastSent().z);
    EXPECT_NEAR(std::fabs(heading), 3.14159265f - 1.3089969f, 0.05f);
    EXPECT_EQ(Run(&AiMoveArc, false), kAiMoveRunning);
    ObjectOf(*foe).position = varo::TVector3(0.0f, 0.0f, 10.5f);
    EXPECT_EQ(Run(&AiMoveArc, false), kAiMoveFinished);

    // Close-in started 3 away and 40 degrees off: one turn request, then finished.
    control->ClearRequests();
    ObjectOf(*foe).position = varo::TVector3(3.0f * std::sin(0.6981317f), 0.0f, 3.0f * std::cos(0.6981317f));
    EXPECT_EQ(Run(&AiMoveCloseIn, true), kAiMoveFinished);
    ASSERT_EQ(control->GetRequestCount(), 1u);
    EXPECT_NEAR(Sent(0).yawOffset, 0.6981317f, 1e-4f);
    EXPECT_EQ(Sent(0).targetHandle, 0u);
    // From afar it walks for 5 s at full pace.
    ObjectOf(*foe).position = varo::TVector3(0.0f, 0.0f, 8.0f);
    EXPECT_EQ(Run(&AiMoveCloseIn, true), kAiMoveRunning);
    EXPECT_NEAR(move.moveTimer, 5.0f, 1e-6f);
    EXPECT_NEAR(LastSent().z, 1.0f, 1e-5f);
}

TEST_F(BtlAiWalkRoutineTest, AnArcStartedOutOfSightHeadsStraightForTheTargetForSixSeconds) {
    struct Case {
        uint32_t side;
        bool sightTested;  // side bits 4 and 5 skip the sight test
    };
    for (const Case& c : {Case{kBtlSideStandard, true}, Case{kBtlSideBoss, false}}) {
        SCOPED_TRACE(c.side);
        GetBtlAiManager().Clear();
        Pair(c.side, 0.0f, 8.0f);
        if (c.side == kBtlSideStandard) AddPost(0.0f, 4.0f);  // between the two; stays for the second case
        EXPECT_EQ(Run(&AiMoveArc, true), kAiMoveRunning);
        EXPECT_EQ(move.sightBlocked, c.sightTested ? 1u : 0u);
        EXPECT_NEAR(move.moveTimer, c.sightTested ? 6.0f : 2.5f, 1e-6f);
        const float heading = std::atan2(LastSent().x, LastSent().z);
        if (c.sightTested) {
            EXPECT_NEAR(heading, 0.0f, 1e-4f);  // steered at the target, not bent
        } else {
            EXPECT_GT(std::fabs(heading), 1.0f);  // bent 90 degrees off the target
        }
    }
}

TEST_F(BtlAiWalkRoutineTest, LeaderRunsStopNearTheLeaderOrItsTarget) {
    Pair(kBtlSidePartyRole1, 8.0f * std::sin(0.0349f), 8.0f * std::cos(0.0349f));
    // The foe is the leader here; its own target a third character.
    world->GetFieldPartySlot(0).battleCharaHandle = foe->inUse;
    BtlCharaWork& enemy = AddWalker(kBtlSideStandard, 0.0f, 6.0f);
    foe->target.handle = enemy.inUse;
    foe->target.kind = kBtlTargetCharaPart;
    // 8 away and 2 degrees off: straight at the leader from the first call; the leader's target
    // 6 away keeps it running, 3 away ends it.
    EXPECT_EQ(Run(&AiMoveRunToLeader, true), kAiMoveRunning);
    EXPECT_NEAR(std::atan2(LastSent().x, LastSent().z), 0.0349f, 1e-3f);
    EXPECT_EQ(LastSent().targetHandle, ObjectOf(*foe).handle);
    ObjectOf(enemy).position = varo::TVector3(0.0f, 0.0f, 3.0f);
    EXPECT_EQ(Run(&AiMoveRunToLeader, true), kAiMoveFinished);
    // The return run ends at once within P0 (2.0) of the leader.
    ObjectOf(*foe).position = varo::TVector3(0.0f, 0.0f, 1.5f);
    control->ClearRequests();
    EXPECT_EQ(Run(&AiMoveReturnToLeader, true), kAiMoveFinished);
    EXPECT_EQ(control->GetRequestCount(), 0u);
    // The arc started 12 away is a straight line; it ends beyond 15, not on the first call.
    ObjectOf(*foe).position = varo::TVector3(0.0f, 0.0f, 16.0f);
    EXPECT_EQ(Run(&AiMoveArcToLeader, true), kAiMoveRunning);
    EXPECT_EQ(move.side, 0.0f);
    EXPECT_EQ(Run(&AiMoveArcToLeader, false), kAiMoveFinished);
    // Without a leader: failed.
    world->GetFieldPartySlot(0).battleCharaHandle = 0;
    EXPECT_EQ(Run(&AiMoveRunToLeader, true), kAiMoveFailed);
}

TEST_F(BtlAiWalkRoutineTest, TheAreaWalkGoesInTurnsToTheTargetAndEndsWhenTheAreaIsGone) {
    Pair(kBtlSideParty, 0.0f, -5.0f);  // the target behind
    // No area: nothing moves, and the run ends once 0.3 s have passed.
    EXPECT_EQ(Run(&AiMoveEnterArea, true, 0.125f), kAiMoveRunning);
    EXPECT_EQ(Run(&AiMoveEnterArea, false, 0.125f), kAiMoveRunning);
    EXPECT_EQ(Run(&AiMoveEnterArea, false, 0.125f), kAiMoveFinished);
    // An area of the second flag 6 ahead: walks into it.
    AddZone(*self, 0.0f, 6.0f, 2.0f, 1);
    control->ClearRequests();
    EXPECT_EQ(Run(&AiMoveEnterArea, true), kAiMoveRunning);
    ASSERT_EQ(control->GetRequestCount(), 1u);
    EXPECT_NEAR(LastSent().z, 1.0f, 1e-5f);
    EXPECT_GE(move.areaFactor, 0.3f);
    EXPECT_LE(move.areaFactor, 0.85f);
    // Deep inside: it turns toward the target, and ends once facing it within 2 degrees.
    ObjectOf(*self).position = varo::TVector3(0.0f, 0.0f, 6.0f);
    ObjectOf(*foe).position = varo::TVector3(0.0f, 0.0f, 12.0f);
    ObjectOf(*self).rotation.y = 1.0f;
    EXPECT_EQ(Run(&AiMoveEnterArea, false), kAiMoveRunning);
    EXPECT_NEAR(LastSent().yawOffset, -1.0f, 1e-5f);
    ObjectOf(*self).rotation.y = 0.0174533f;
    EXPECT_EQ(Run(&AiMoveEnterArea, false), kAiMoveFinished);
    // The guard in an area of neither flag reserves "normal_guard" facing the target.
    AddZone(*self, 0.0f, 6.0f, 2.0f, 0);
    record->think.reserved = BtlAiAction{};
    EXPECT_EQ(Run(&AiMoveGuardInArea, true), kAiMoveFinished);
    EXPECT_EQ(record->think.reserved.id, "normal_guard"_h);
    EXPECT_NE(record->think.reserved.holdAction, 0u);
}

// The loop flight over a layout group of gates; the game-data root holds the layout table.
class BtlAiLoopFlightTest : public BtlAiWalkRoutineTest {
protected:
    // The root's memory areas go in first and come out last, around the scene's own.
    void SetUp() override {
        root = std::make_unique<test::PlayDataRootFixture>();
        BtlAiWalkRoutineTest::SetUp();
    }
    void TearDown() override {
        BtlAiWalkRoutineTest::TearDown();
        GDSLayoutConfig& layouts = Layouts();
        layouts.m_points.Clear();
        layouts.m_groupPoints.Clear();
        layouts.m_groupInfos.Clear();
        layouts.ClearLoaded();
        root.reset();
    }
    GDSLayoutConfig& Layouts() { return *root->Root().GetTable<GDSLayoutConfig>(GameDataSlot::LayoutConfig); }
    // Group 0x300 lists the gates given (ids 0x10, 0x11, ...) and one id without a point.
    void SetGates(const std::vector<LayoutPoint>& gates) {
        points = gates;
        ids.clear();
        for (const LayoutPoint& p : points) ids.push_back({p.id});
        ids.push_back({0x99});
        groups = {{0x300, 0, static_cast<uint32_t>(ids.size())}};
        GDSLayoutConfig& layouts = Layouts();
        layouts.m_points.Init(points.data(), static_cast<uint32_t>(points.size()));
        layouts.m_groupPoints.Init(ids.data(), static_cast<uint32_t>(ids.size()));
        layouts.m_groupInfos.Init(groups.data(), static_cast<uint32_t>(groups.size()));
        layouts.MarkLoaded(nullptr, 0);
    }
    static LayoutPoint Gate(uint32_t id, float x, float y, float z, float yaw) {
        LayoutPoint p{};
        p.id = id;
        p.x = x;
        p.y = y;
        p.z = z;
        p.yaw = yaw;
        return p;
    }

    CCharaMoveCtrl* GiveMovement() {
        return dynamic_cast<CCharaMoveCtrl*>(varo::CreateRegisteredObject(g_walkRoutineModel, 7, "CCharaMoveCtrl"_h));
    }

    std::unique_ptr<test::PlayDataRootFixture> root;
    std::vector<LayoutPoint> points;
    std::vector<LayoutGroupPoint> ids;
    std::vector<LayoutGroupInfo> groups;
};

TEST_F(BtlAiLoopFlightTest, GatesOffersBothSidesOfEachGateOutsideTheRadiusAndWithinTheCone) {
    SetGates({Gate(0x10, 0.0f, 5.0f, 20.0f, 0.0f), Gate(0x11, 1.0f, 0.0f, 1.0f, 0.0f),
              Gate(0x12, 0.0f, 0.0f, -20.0f, 0.0f)});
    varo::TMatrix44 q;
    varo::MakeRotationYMatrix44(q, 1.5707964f);
    LoopFlightCandidate out[8];
    const varo::TVector3 facing(0.0f, 0.0f, 1.0f);
    // Ahead within 30 degrees: only the far gate; the near one lies within the radius 3.
    ASSERT_EQ(BuildLoopFlightCandidates(groups[0], Layouts(), q, out, 8, varo::TVector3(), facing, 3.0f,
                                        0.5235988f),
              2u);
    EXPECT_FLOAT_EQ(out[0].side, 1.0f);
    EXPECT_NEAR(out[0].centre.x, 3.0f, 1e-5f);
    EXPECT_NEAR(out[1].centre.x, -3.0f, 1e-5f);
    EXPECT_FLOAT_EQ(out[1].gate.y, 5.0f);
    // The whole circle adds the gate behind; the capacity bounds what is written.
    EXPECT_EQ(BuildLoopFlightCandidates(groups[0], Layouts(), q, out, 8, varo::TVector3(), facing, 3.0f,
                                        3.1415927f),
              4u);
    EXPECT_EQ(BuildLoopFlightCandidates(groups[0], Layouts(), q, out, 3, varo::TVector3(), facing, 3.0f,
                                        3.1415927f),
              3u);
}

TEST_F(BtlAiLoopFlightTest, TheFlightTurnsNoFasterThanItsSpeedAllowsAndEndsThroughTheGate) {
    Pair(kBtlSideStandard, 0.0f, 30.0f);
    SetGates({Gate(0x10, 6.0f, 5.0f, 20.0f, 0.0f)});
    params[0] = varo::ParamValue::Int(0x300);
    params[1] = varo::ParamValue::Float(0.0f);
    EXPECT_EQ(Run(&AiMoveLoopFlight, true), kAiMoveFailed);  // no loop radius
    params[1] = varo::ParamValue::Float(3.0f);
    params[3] = varo::ParamValue::Float(10.0f);  // the gate lies outside this cone: the whole circle
    params[0] = varo::ParamValue::Int(0x301);
    EXPECT_EQ(Run(&AiMoveLoopFlight, true), kAiMoveFailed);  // no such layout record
    params[0] = varo::ParamValue::Int(0x300);
    EXPECT_EQ(Run(&AiMoveLoopFlight, true), kAiMoveFailed);  // no movement component (no flight record)
    ASSERT_NE(GiveMovement(), nullptr);
    ASSERT_EQ(Run(&AiMoveLoopFlight, true), kAiMoveRunning);
    EXPECT_NEAR(move.moveTimer, 60.0f, 1e-6f);
    EXPECT_NEAR(move.flightGate.x, 6.0f, 1e-6f);
    // A top speed of 0 steps 5.7 a second: the turn is at most 2 asin(step / 2a).
    const float maxTurn = 2.0f * std::asin(5.7f / 30.0f / 6.0f);
    const float heading = std::atan2(LastSent().x, LastSent().z);
    EXPECT_GT(std::fabs(heading), 0.0f);
    EXPECT_LE(std::fabs(heading), maxTurn + 1e-5f);
    EXPECT_FLOAT_EQ(LastSent().y, 0.0f);  // far from the gate: no climb yet
    // Near the gate ahead on the turn: speed and height blend toward the gate's.
    params[2] = varo::ParamValue::Float(8.0f);
    ObjectOf(*self).position = varo::TVector3(move.flightCentre.x - 3.0f * move.flightSide, 0.0f, 18.0f);
    EXPECT_EQ(Run(&AiMoveLoopFlight, false), kAiMoveRunning);
    EXPECT_GT(LastSent().y, 0.0f);
    EXPECT_GT(action->GetCurrentPart().moveSpeed, 0.0f);
    // At the gate and aligned with it: through.
    ObjectOf(*self).position = varo::TVector3(6.0f, 5.0f, 19.9f);
    EXPECT_EQ(Run(&AiMoveLoopFlight, false), kAiMoveFinished);
}

// A flyer hovering off the ground swings faster by its own speed times the record's blend, and
// near the gate the blend follows the share of the way left; on the ground neither happens.
TEST_F(BtlAiLoopFlightTest, AHoveringFlyerAddsItsOwnSpeedByTheBlendAndNearTheGateTakesTheWayLeft) {
    Pair(kBtlSideStandard, 0.0f, 30.0f);
    SetGates({Gate(0x10, 6.0f, 5.0f, 20.0f, 0.0f)});
    params[0] = varo::ParamValue::Int(0x300);
    params[1] = varo::ParamValue::Float(3.0f);
    params[3] = varo::ParamValue::Float(10.0f);
    CCharaMoveCtrl* movement = GiveMovement();
    ASSERT_NE(movement, nullptr);
    CharaFlightRecord& flight = movement->GetFlightRecord();
    movement->m_velocity = varo::TVector3(30.0f, 0.0f, 0.0f);
    flight.blend = 0.1f;
    const float plainTurn = 2.0f * std::asin(5.7f / 30.0f / 6.0f);
    // Standing (switch 0 set): the plain turn limit.
    flight.switches[0] = 1;
    flight.switches[2] = 1;
    ASSERT_EQ(Run(&AiMoveLoopFlight, true), kAiMoveRunning);
    EXPECT_LE(std::fabs(std::atan2(LastSent().x, LastSent().z)), plainTurn + 1e-5f);
    // Hovering: the step grows by 30 x 0.1 and the turn it allows with it.
    flight.switches[0] = 0;
    ASSERT_EQ(Run(&AiMoveLoopFlight, true), kAiMoveRunning);
    const float turn = std::fabs(std::atan2(LastSent().x, LastSent().z));
    EXPECT_GT(turn, plainTurn + 1e-3f);
    EXPECT_LE(turn, 2.0f * std::asin((5.7f / 30.0f + 3.0f) / 6.0f) + 1e-5f);
    // Near the gate ahead on the turn the blend becomes the way left over twice the radius (a
    // blend of 0 keeps the step short of passing the gate at once).
    flight.blend = 0.0f;
    ObjectOf(*self).position = varo::TVector3(move.flightCentre.x - 3.0f * move.flightSide, 0.0f, 18.0f);
    const float c = std::hypot(move.flightGate.x - ObjectOf(*self).position.x, move.flightGate.z - 18.0f);
    ASSERT_EQ(Run(&AiMoveLoopFlight, false), kAiMoveRunning);
    EXPECT_NEAR(flight.blend, std::min(c / 6.0f, 1.0f), 1e-5f);
    flight.switches[2] = 0;  // not hovering: the blend stays
    flight.blend = 0.7f;
    ASSERT_EQ(Run(&AiMoveLoopFlight, false), kAiMoveRunning);
    EXPECT_FLOAT_EQ(flight.blend, 0.7f);
}

// The turn (type 13): an action that walks to the front takes one turn request and ends at once;
// any other turns for 2 s while the character stays in the turning action. The wait with its turn
// switch turns on every call: with its threshold, a front walker's turn beyond the action's turn
// limit ends at once (the drawn wait stays), one within it holds the plain wait.
TEST_F(BtlAiWalkRoutineTest, TheTurnEndsAtOnceForAFrontWalkerElseHoldsWhileTurning) {
    Pair(kBtlSideStandard, 4.0f, 4.0f);  // 45 degrees off the facing
    EXPECT_EQ(FindAiMoveRoutine(AI_MOVE_TURN), &AiMoveTurn);
    CBasicActData frontWalk{};
    frontWalk.attributes = kActAttrMoveFront;
    action->CurrentPart().actionData = &frontWalk;
    EXPECT_EQ(Run(&AiMoveTurn, true), kAiMoveFinished);
    ASSERT_EQ(control->GetRequestCount(), 1u);
    EXPECT_NEAR(std::fabs(LastSent().yawOffset), 0.7853982f, 1e-5f);
    EXPECT_EQ(LastSent().targetHandle, ObjectOf(*foe).handle);
    EXPECT_EQ(LastSent().x, 0.0f);

    action->CurrentPart().actionData = nullptr;
    EXPECT_EQ(Run(&AiMoveTurn, true), kAiMoveRunning);
    EXPECT_EQ(move.moveTimer, 2.0f);
    EXPECT_EQ(control->GetRequestCount(), 2u);
    struct Later {
        uint32_t actionId;
        float timer;
        int32_t result;
    };
    for (const Later& c : {Later{kActIdTurn, 1.0f, kAiMoveRunning}, Later{kActIdWalk, 1.0f, kAiMoveFinished},
                           Later{kActIdTurn, -0.01f, kAiMoveFinished}}) {
        action->CurrentPart().actionId = c.actionId;
        move.moveTimer = c.timer;
        const uint32_t before = control->GetRequestCount();
        EXPECT_EQ(Run(&AiMoveTurn, false), c.result) << c.actionId << " " << c.timer;
        EXPECT_EQ(control->GetRequestCount(), before + (c.result == kAiMoveRunning ? 1u : 0u));
    }
    // No target: nothing to turn to.
    move.current.targetKind = 0;
    EXPECT_EQ(Run(&AiMoveTurn, true), kAiMoveFailed);
    move.current.targetKind = 1;

    params[0] = varo::ParamValue::Float(3.0f);
    params[1] = varo::ParamValue::Float(1.0f);
    action->CurrentPart().actionData = &frontWalk;
    uint32_t before = control->GetRequestCount();
    EXPECT_EQ(Run(&AiMoveWait, true), kAiMoveRunning);
    EXPECT_EQ(control->GetRequestCount(), before + 1);
    EXPECT_GE(move.moveTimer, 1.5f);  // the drawn wait: 45 degrees is beyond the 30-degree limit
    EXPECT_LT(move.moveTimer, 4.5f);
    ObjectOf(*foe).position = varo::TVector3(0.2f, 0.0f, 4.0f);  // about 3 degrees off
    before = control->GetRequestCount();
    EXPECT_EQ(Run(&AiMoveWait, true), kAiMoveRunning);
    EXPECT_EQ(move.moveTimer, 3.0f);
    EXPECT_EQ(control->GetRequestCount(), before + 1);
    params[1] = varo::ParamValue::Float(0.0f);  // no turn switch: no request
    before = control->GetRequestCount();
    EXPECT_EQ(Run(&AiMoveWait, true), kAiMoveRunning);
    EXPECT_EQ(control->GetRequestCount(), before);
}

// The routines aim at the move's target part: the first shape of the collision set of that name
// on the target's model; a part the model has no set for leaves the target's position.
TEST_F(BtlAiWalkRoutineTest, TheRoutinesAimAtTheTargetPart) {
    Pair(kBtlSideStandard, 0.0f, 4.0f);  // straight ahead
    auto* parts = dynamic_cast<CColCollection*>(g_walkRoutineModel->FindProperty("CColCollection"_h, true));
    ASSERT_NE(parts, nullptr);
    COL_GROUP_INFO& set = parts->m_aColGroup[0];
    set.groupNameCrc = varo::hash32("head"_h);
    COL_PART_INFO& part = parts->m_ColPartInfo[0];
    part.partNameCrc = varo::hash32("skull"_h);
    part.shapeType = kColSphere;
    part.params[0] = 0.5f;
    part.offsetPos = varo::TVector4(4.0f, 1.0f, 4.0f, 0.0f);  // unbound: at its offset
    set.partNameCrc[0] = {varo::hash32("skull"_h), 0};
    parts->SetUp();
    struct Case {
        uint32_t part;
        float rel;
    };
    for (const Case& c : {Case{0, 0.0f}, Case{"head"_h, 0.7853982f}, Case{"tail"_h, 0.0f}}) {
        move.current.targetPart = c.part;
        EXPECT_EQ(Run(&AiMoveTurn, true), kAiMoveRunning);
        EXPECT_NEAR(LastSent().yawOffset, c.rel, 1e-4f) << c.part;
        EXPECT_EQ(Run(&AiMoveLookAt, true), kAiMoveFinished);
        EXPECT_NEAR(LastSent().yawOffset, c.rel, 1e-4f) << c.part;
    }
    // The walking routines head for the part as well: the approach at pace 0.3 toward (4, 4).
    move.current.targetPart = "head"_h;
    params[0] = varo::ParamValue::Float(3.0f);
    EXPECT_EQ(Run(&AiMoveApproach, true), kAiMoveRunning);
    EXPECT_NEAR(LastSent().x, 0.3f * 0.7071068f, 1e-4f);
    EXPECT_NEAR(LastSent().z, 0.3f * 0.7071068f, 1e-4f);
}

}  // namespace
// A move aimed at a companion creature unit goes for that creature's field object; when the unit
// is gone, the other routines fall back to the character's own target, while an approach has no
// target at all.
class BtlAiFunyaTargetTest : public test::FunyaFixture {
protected:
    void SetUp() override {
        FunyaFixture::SetUp();
        ASSERT_TRUE(manager->CreateLists(7));
        previousManager = SetBattleManager(manager.get());
    }
    void TearDown() override {
        SetBattleManager(previousManager);
        manager.reset();
        FunyaFixture::TearDown();
    }
    BtlCharaWork& Chara(const char* name) {
        MAP_OBJECT_DESC info;
        info.name = name;
        return *manager->GetChara(manager->AddEnemyChara(world->GetMapObjects().CreateMapObject(info), 0));
    }
    std::unique_ptr<CBattleManager> manager = std::make_unique<CBattleManager>();
    CBattleManager* previousManager = nullptr;
};

TEST_F(BtlAiFunyaTargetTest, AMoveAtACreatureUnitFindsItsObjectAndAGoneUnitFallsBackButNotForTheApproach) {
    const CharaHandle squad = PlaceSquad(1, 2);
    funya->UpdatePartyFunyaSquads(false);
    const uint32_t unit = LeaderOf(squad);
    ASSERT_NE(unit, 0u);
    uint32_t unitObject = 0;
    ASSERT_TRUE(Seam<IFunyaSquadLeaders>::Get()->GetUnitObject(unit, unitObject));
    BtlCharaWork& self = Chara("funya_hunter");
    BtlCharaWork& own = Chara("own_target");
    self.target.handle = own.inUse;
    self.target.kind = kBtlTargetChara;
    BtlAiMove move;
    move.Setup(0, self.inUse);
    move.current.targetKind = kBtlAiTargetFunya;
    move.current.targetHandle = unit;
    BtlCharaWork* targetChara = &self;
    const MapObject* found = FindAiMoveTargetObject(move, self, &targetChara);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->handle, unitObject);
    EXPECT_EQ(targetChara, nullptr);  // a creature is no battle character
    move.current.targetHandle = unit ^ 0x10000u;  // a stale unit handle
    found = FindAiMoveTargetObject(move, self, &targetChara);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->handle, own.objectHandle);
    BtlAiRoutineContext context{&move, self.inUse, 1.0f / 30.0f, 1};
    varo::ParamValue params[4] = {};
    EXPECT_EQ(AiMoveApproach(&context, params), kAiMoveFailed);
}

}  // namespace vesk
