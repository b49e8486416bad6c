// The step, wait and look routines against a scene: clearance probes around walls, the step
// commands of each side, the wait's random length, and the failures without a character or target.
#include "game/battle/ai/btl_ai_routines_step.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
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
#include "game/battle/ai/btl_ai_routines_backaway.h"
#include "game/battle/ai/btl_ai_routines_guard.h"
#include "game/battle/ai/btl_ai_routines_strafe.h"
#include "game/battle/ai/btl_ai_routines_sway.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/chara_collision.h"
#include "game/chara/chara_param.h"
#include "game/chara/action/chara_ctrl_action.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_tables.h"
#include "tests/engine/physics/object_physics_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;

varo::CObject* g_stepRoutineModel = nullptr;
varo::CObject* StepRoutineOwnerModel(const BtlCharaWork&) {
    return g_stepRoutineModel;
}

class BtlAiStepRoutineTest : public varo::test::ObjectPhysicsFixture {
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
        g_stepRoutineModel = nullptr;
        GetBtlAiManager().Clear();
        SetBattleManager(previousManager);
        manager.reset();
        SetScnGameWorld(previousWorld);
        world.reset();
        ObjectPhysicsFixture::TearDown();
    }
    // A character at the origin facing +z, with its AI record.
    BtlCharaWork& AddStepper(uint32_t side) {
        MAP_OBJECT_DESC info;
        info.name = "ai_step_chara";
        const uint32_t object = world->GetMapObjects().CreateMapObject(info);
        world->GetMapObjects().FindMapObjectByHandle(object)->position = varo::TVector3();
        BtlCharaWork& chara = *manager->GetChara(manager->AddEnemyChara(object, 0));
        chara.sideFlags = side;
        record = CreateAiRecord(chara.inUse);
        move.Setup(0, chara.inUse);
        return chara;
    }
    BtlAiChara* CreateAiRecord(uint32_t chara) {
        if (GetBtlAiManager().Create(BtlAiCreateRequest{0, chara, 0, 0}) == 0) return nullptr;
        return GetBtlAiManager().GetRecord(chara);
    }
    // A wall post 3 units tall standing at (x, z).
    void AddPost(float x, float z) {
        AddStatic(plat::physics::Geometry::Box({0.2f, 3.0f, 0.2f}), plat::physics::Pose{{x, 3.0f, z}}, {0x100});
    }
    int32_t Run(AiMoveRoutine routine, uint32_t handle, bool started = true) {
        BtlAiRoutineContext context{&move, handle, 1.0f / 30.0f, static_cast<uint8_t>(started ? 1 : 0)};
        return routine(&context, params);
    }
    // Every character's model: an object with the control-action component, enabled so that
    // requests pass the guard.
    CCharaCtrlAction* GiveControl() {
        CompleteCharaCtrlActionClass();  // already complete when the start-up ran
        g_stepRoutineModel = MakeObject("ai_step_model");
        g_stepRoutineModel->SetFlag(static_cast<uint16_t>(varo::kObjectEnabled | varo::kObjectEnable2), true);
        previousModel = SetBtlCmdOwnerModelSource(&StepRoutineOwnerModel);
        return dynamic_cast<CCharaCtrlAction*>(varo::CreateRegisteredObject(g_stepRoutineModel, 7, "CCharaCtrlAction"_h));
    }
    MapObject& ObjectOf(const BtlCharaWork& chara) {
        return *world->GetMapObjects().FindMapObjectByHandle(chara.objectHandle);
    }
    float ReservedAngle() const {
        float angle = 0.0f;
        std::memcpy(&angle, &record->think.reserved.param, sizeof angle);
        return angle;
    }
    // The side step's draw on channel 0 after seeding: 1 means left.
    static uint32_t SideDraw(uint32_t seed) {
        varo::SeedRandomChannels(seed);
        const uint32_t draw = varo::GetRandomChannel(0)->Rand(2);
        varo::SeedRandomChannels(seed);
        return draw;
    }

    std::unique_ptr<CScnGameWorld> world;
    CScnGameWorld* previousWorld = nullptr;
    std::unique_ptr<CBattleManager> manager;
    CBattleManager* previousManager = nullptr;
    BtlAiMove move;
    BtlAiChara* record = nullptr;
    varo::ParamValue params[4] = {};
    BtlCmdOwnerModelFn previousModel = nullptr;
};

// A sure reaction (guard level 6 with a full bonus) guards an attacker in front of a character
// that can guard, but not while it reels from a reflected guard, nor without its action controller.
TEST_F(BtlAiStepRoutineTest, AGuardIsDecidedUnlessTheCharacterReelsFromAReflectedGuard) {
    BtlCharaWork& enemy = AddStepper(kBtlSideStandard);
    ASSERT_NE(record, nullptr);
    record->guardLevel = 6;
    MAP_OBJECT_DESC info;
    info.name = "ai_guard_attacker";
    const uint32_t object = world->GetMapObjects().CreateMapObject(info);
    world->GetMapObjects().FindMapObjectByHandle(object)->position = varo::TVector3(0.0f, 0.0f, 2.0f);
    const BtlCharaWork& attacker = *manager->GetChara(manager->AddEnemyChara(object, 0));
    const BtlAiReactionBlock sure{100.0f, 0, 0};
    BtlAiReaction out;
    EXPECT_FALSE(DecideGuard(*record, enemy, attacker, sure, false, &out));  // no action controller
    g_stepRoutineModel = MakeObject("ai_guard_model");
    previousModel = SetBtlCmdOwnerModelSource(&StepRoutineOwnerModel);
    CCharaAction* action = FindOrAddCharaAction(g_stepRoutineModel);
    ASSERT_NE(action, nullptr);
    action->m_isEnableGuard = true;
    ASSERT_TRUE(DecideGuard(*record, enemy, attacker, sure, false, &out));
    EXPECT_EQ(out.actionId, "ai_cmd_guard_enemy"_h);
    EXPECT_EQ(out.kind, 0u);
    action->CurrentPart().actionId = kActIdGuardReactionReflect;
    EXPECT_FALSE(DecideGuard(*record, enemy, attacker, sure, false, &out));
    action->CurrentPart().actionId = kActIdGuardReaction;  // an ordinary guard reaction may react
    EXPECT_TRUE(DecideGuard(*record, enemy, attacker, sure, false, &out));
}

// The think cycle's reaction: a sure guard against the target's running attack, only while its
// blow is active (its action reports the hit about to land); a finished command draws none, and
// once the blow has passed the character may react to the next one.
bool ReactionCmdFacts(uint32_t id, BtlAiCmdFacts* out) {
    if (id != 0x7A1) return false;
    out->found = 1;
    out->category = 1;
    return true;
}

TEST_F(BtlAiStepRoutineTest, AReactionAnswersOnlyAnActiveBlowOfTheTargetsRunningAttack) {
    BtlCharaWork& enemy = AddStepper(kBtlSideStandard);
    ASSERT_NE(record, nullptr);
    record->guardLevel = 6;
    manager->m_aiTable.SetCmdLookup(&ReactionCmdFacts);
    MAP_OBJECT_DESC info;
    info.name = "ai_reaction_attacker";
    const uint32_t object = world->GetMapObjects().CreateMapObject(info);
    world->GetMapObjects().FindMapObjectByHandle(object)->position = varo::TVector3(0.0f, 0.0f, 2.0f);
    BtlCharaWork& attacker = *manager->GetChara(manager->AddEnemyChara(object, 0));
    enemy.target.handle = attacker.inUse;
    enemy.target.kind = kBtlTargetChara;
    BTL_CMD_INFO blow;
    InitCmdInfo(blow);
    blow.cmdId = 0x7A1;
    blow.owner = attacker.inUse;
    blow.state = 2;
    BTL_CMD_INFO* cmd = manager->m_cmdList.AddBtlCmdInfo(blow);
    ASSERT_NE(cmd, nullptr);
    attacker.lastCmd = cmd->handle;
    // One model stands for both: the reacting character's action can guard, the attacker's
    // parameters carry the hit-imminent byte.
    g_stepRoutineModel = MakeObject("ai_reaction_model");
    previousModel = SetBtlCmdOwnerModelSource(&StepRoutineOwnerModel);
    CCharaAction* action = FindOrAddCharaAction(g_stepRoutineModel);
    CCharaActParam* param = FindOrAddCharaActParam(g_stepRoutineModel);
    ASSERT_NE(action, nullptr);
    ASSERT_NE(param, nullptr);
    action->m_isEnableGuard = true;
    const auto react = [&] {
        attacker.aiReactionBonus = 100.0f;  // a sure draw
        enemy.aiReactionRecast = 0.0f;
        enemy.aiReactionRunning = 0;
        BtlAiAction out;
        return record->DecideReaction(&out) ? out.id : 0u;
    };
    EXPECT_EQ(react(), 0u);  // the blow is not active yet
    EXPECT_EQ(enemy.aiReactionSeen, 0);
    param->m_hitImminent = 1;
    EXPECT_EQ(react(), "ai_cmd_guard_enemy"_h.value);
    EXPECT_EQ(enemy.aiReactionSeen, 1);
    EXPECT_EQ(react(), 0u);  // this blow is answered
    param->m_hitImminent = 0;
    EXPECT_EQ(react(), 0u);
    EXPECT_EQ(enemy.aiReactionSeen, 0);  // it has passed: the next one may be answered
    param->m_hitImminent = 1;
    EXPECT_EQ(react(), "ai_cmd_guard_enemy"_h.value);
    cmd->state = 3;  // a finished command draws no reaction
    EXPECT_EQ(react(), 0u);
    // A command that carries either no-reaction byte is never answered.
    cmd->state = 2;
    for (uint32_t b = 0; b < 2; ++b) {
        cmd->noReaction[0] = cmd->noReaction[1] = 0;
        cmd->noReaction[b] = 1;
        enemy.aiReactionSeen = 0;
        EXPECT_EQ(react(), 0u) << b;
    }
    cmd->noReaction[1] = 0;
    enemy.aiReactionSeen = 0;
    EXPECT_EQ(react(), "ai_cmd_guard_enemy"_h.value);
}

TEST_F(BtlAiStepRoutineTest, FrontAndBackStepsReserveOnlyWhenTheWayIsClear) {
    const BtlCharaWork& enemy = AddStepper(kBtlSideStandard);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(Run(&AiMoveFrontStep, enemy.inUse), kAiMoveFinished);
    ASSERT_NE(record->think.reserved.id, 0u);
    EXPECT_EQ(record->think.reserved.id, "common_front_step"_h);
    EXPECT_EQ(record->think.reserved.kind, 1u);
    EXPECT_EQ(record->think.reserved.slotIndex, -1);
    EXPECT_EQ(record->think.reserved.force, 0u);
    // A pending reservation keeps its place: the back step is dropped.
    EXPECT_EQ(Run(&AiMoveBackStep, enemy.inUse), kAiMoveFinished);
    EXPECT_EQ(record->think.reserved.id, "common_front_step"_h);

    // A post 3 units ahead is within radius 0.5 + 3: no front step; behind stays clear.
    AddPost(0.0f, 3.0f);
    record->think.reserved = BtlAiAction{};
    EXPECT_EQ(Run(&AiMoveFrontStep, enemy.inUse), kAiMoveFinished);
    EXPECT_EQ(record->think.reserved.id, 0u);
    EXPECT_EQ(Run(&AiMoveBackStep, enemy.inUse), kAiMoveFinished);
    EXPECT_EQ(record->think.reserved.id, "common_back_step"_h);
    AddPost(0.0f, -3.0f);
    record->think.reserved = BtlAiAction{};
    EXPECT_EQ(Run(&AiMoveBackStep, enemy.inUse), kAiMoveFinished);
    EXPECT_EQ(record->think.reserved.id, 0u);
}

TEST_F(BtlAiStepRoutineTest, ASideStepTakesTheFreeSideWithEachSidesCommand) {
    struct Case {
        uint32_t side;
        uint32_t command;  // expected when only the right side is free
    };
    // Facing +z, the left step heads to -x (facing - 90 degrees) and the right step to +x.
    for (const Case& c : {Case{kBtlSideStandard, "common_right_step"_h}, Case{kBtlSideParty, "avoid_step_front"_h}}) {
        SCOPED_TRACE(c.side);
        GetBtlAiManager().Clear();
        const BtlCharaWork& chara = AddStepper(c.side);
        if (c.side == kBtlSideStandard) AddPost(-3.0f, 0.0f);  // wall on the left; stays for the party case
        // Whatever the draw, only the right side is free.
        for (uint32_t seed : {1u, 2u, 3u, 4u}) {
            SideDraw(seed);
            record->think.reserved = BtlAiAction{};
            EXPECT_EQ(Run(&AiMoveSideStep, chara.inUse), kAiMoveFinished);
            ASSERT_NE(record->think.reserved.id, 0u);
            EXPECT_EQ(record->think.reserved.id, c.command);
            if (c.side == kBtlSideParty) {
                EXPECT_NEAR(ReservedAngle(), 1.5707963f, 1e-5f);
                EXPECT_NE(record->think.reserved.noReplacement, 0u);
            }
        }
        world->GetMapObjects().FindMapObjectByHandle(chara.objectHandle)->position = varo::TVector3(0.0f, 0.0f, 20.0f);
    }
    // Without walls the drawn side is taken: left for a draw of 1.
    GetBtlAiManager().Clear();
    const BtlCharaWork& free = AddStepper(kBtlSideStandard);
    world->GetMapObjects().FindMapObjectByHandle(free.objectHandle)->position = varo::TVector3(20.0f, 0.0f, 20.0f);
    for (uint32_t seed : {1u, 2u, 3u, 4u, 5u}) {
        const uint32_t draw = SideDraw(seed);
        record->think.reserved = BtlAiAction{};
        EXPECT_EQ(Run(&AiMoveSideStep, free.inUse), kAiMoveFinished);
        EXPECT_EQ(record->think.reserved.id, draw == 1 ? "common_left_step"_h : "common_right_step"_h);
    }
    // Walls on both sides: nothing reserved.
    AddPost(23.0f, 20.0f);
    AddPost(17.0f, 20.0f);
    record->think.reserved = BtlAiAction{};
    EXPECT_EQ(Run(&AiMoveSideStep, free.inUse), kAiMoveFinished);
    EXPECT_EQ(record->think.reserved.id, 0u);
}

TEST_F(BtlAiStepRoutineTest, TheWaitLastsHalfToOneAndAHalfTimesItsTime) {
    const BtlCharaWork& enemy = AddStepper(kBtlSideStandard);
    for (float p0 : {0.0f, -1.0f, 4.0f}) {
        params[0] = varo::ParamValue::Float(p0);
        const float wait = p0 > 0.0f ? p0 : 2.0f;
        for (uint32_t seed : {7u, 8u, 9u}) {
            varo::SeedRandomChannels(seed);
            EXPECT_EQ(Run(&AiMoveWait, enemy.inUse), kAiMoveRunning);
            EXPECT_GE(move.moveTimer, wait * 0.5f);
            EXPECT_LT(move.moveTimer, wait * 1.5f);
        }
    }
    // Later calls keep the timer; it finishes once the unit's countdown took it below 0.
    const float timer = move.moveTimer;
    EXPECT_EQ(Run(&AiMoveWait, enemy.inUse, false), kAiMoveRunning);
    EXPECT_EQ(move.moveTimer, timer);
    move.moveTimer = -0.01f;
    EXPECT_EQ(Run(&AiMoveWait, enemy.inUse, false), kAiMoveFinished);
}

TEST_F(BtlAiStepRoutineTest, RoutinesFailWithoutTheirCharacterOrTarget) {
    const BtlCharaWork& enemy = AddStepper(kBtlSideStandard);
    for (AiMoveRoutine routine : {&AiMoveSideStep, &AiMoveBackStep, &AiMoveFrontStep, &AiMoveLookAt})
        EXPECT_EQ(Run(routine, enemy.inUse + 0x10000u), kAiMoveFailed);  // a stale handle
    // Look-at needs the object's control-action component; this scene object has none.
    EXPECT_EQ(Run(&AiMoveLookAt, enemy.inUse), kAiMoveFailed);
    // The table answers each type with its routine.
    EXPECT_EQ(FindAiMoveRoutine(AI_MOVE_SIDE_STEP), &AiMoveSideStep);
    EXPECT_EQ(FindAiMoveRoutine(AI_MOVE_WAIT), &AiMoveWait);
    EXPECT_EQ(FindAiMoveRoutine(AI_MOVE_LOOK_AT), &AiMoveLookAt);
}

TEST_F(BtlAiStepRoutineTest, TheCurrentTargetIsALiveCharacterOfTheTargetRecord) {
    BtlCharaWork& enemy = AddStepper(kBtlSideStandard);
    const BtlCharaWork& other = AddStepper(kBtlSideParty);
    EXPECT_EQ(GetBtlCharaCurrentTarget(enemy), nullptr);
    enemy.target.handle = other.inUse;
    enemy.target.kind = kBtlTargetCharaPart;
    EXPECT_EQ(GetBtlCharaCurrentTarget(enemy), &other);
    enemy.target.kind = kBtlTargetHitable;
    EXPECT_EQ(GetBtlCharaCurrentTarget(enemy), nullptr);
    enemy.target.kind = kBtlTargetChara;
    enemy.target.handle = other.inUse + 0x10000u;  // another generation
    EXPECT_EQ(GetBtlCharaCurrentTarget(enemy), nullptr);
}

TEST_F(BtlAiStepRoutineTest, GuardOrEvadeGuardsWhenFacingAndStepsToAFreeGroundedDirection) {
    BtlCharaWork& self = AddStepper(kBtlSideParty);
    MapObject& object = *world->GetMapObjects().FindMapObjectByHandle(self.objectHandle);
    // No capsule: nothing to probe with.
    EXPECT_EQ(Run(&AiMoveGuardOrEvade, self.inUse), kAiMoveFailed);
    object.charaSize.valid = 1;
    object.charaSize.radius = 0.5f;
    object.charaSize.height = 2.0f;
    MAP_OBJECT_DESC info;
    info.name = "ai_guard_target";
    MapObject& foe = *world->GetMapObjects().FindMapObjectByHandle(world->GetMapObjects().CreateMapObject(info));
    BtlCharaWork& target = *manager->GetChara(manager->AddEnemyChara(foe.handle, 0));
    self.target.handle = target.inUse;
    self.target.kind = kBtlTargetChara;
    auto clearReservation = [&] {
        record->think.reserved = BtlAiAction{};
    };

    // Guard: 4 degrees off is close enough; 6 degrees off needs a turn, which this object's
    // missing control-action component cannot take.
    params[0] = varo::ParamValue::Int(1);
    foe.position = varo::TVector3(5.0f * std::sin(0.0698f), 0.0f, 5.0f * std::cos(0.0698f));
    EXPECT_EQ(Run(&AiMoveGuardOrEvade, self.inUse), kAiMoveFinished);
    EXPECT_EQ(record->think.reserved.id, "normal_guard"_h);
    clearReservation();
    foe.position = varo::TVector3(5.0f * std::sin(0.1047f), 0.0f, 5.0f * std::cos(0.1047f));
    EXPECT_EQ(Run(&AiMoveGuardOrEvade, self.inUse), kAiMoveFailed);
    EXPECT_EQ(record->think.reserved.id, 0u);

    // Evade with the target straight ahead: no ground anywhere gives angle 0; with ground the
    // forward direction is skipped and 45 degrees comes first; a wall there moves it to -45.
    params[0] = varo::ParamValue::Int(0);
    foe.position = varo::TVector3(0.0f, 0.0f, 5.0f);
    struct Case {
        bool ground;
        bool wall;
        float angle;
    };
    for (const Case& c : {Case{false, false, 0.0f}, Case{true, false, 0.7853982f}, Case{true, true, -0.7853982f}}) {
        SCOPED_TRACE(c.angle);
        if (c.ground) AddStatic(plat::physics::Geometry::Box({50.0f, 0.5f, 50.0f}), plat::physics::Pose{{0.0f, -0.5f, 0.0f}}, {0x100});
        if (c.wall) AddPost(2.0f, 2.0f);
        clearReservation();
        EXPECT_EQ(Run(&AiMoveGuardOrEvade, self.inUse), kAiMoveFinished);
        ASSERT_NE(record->think.reserved.id, 0u);
        EXPECT_EQ(record->think.reserved.id, "avoid_step_front"_h);
        EXPECT_NEAR(ReservedAngle(), c.angle, 1e-5f);
    }
    // An enemy evades with its back step whatever is free.
    self.sideFlags = kBtlSideStandard;
    clearReservation();
    EXPECT_EQ(Run(&AiMoveGuardOrEvade, self.inUse), kAiMoveFinished);
    EXPECT_EQ(record->think.reserved.id, "common_back_step"_h);
    EXPECT_EQ(ReservedAngle(), 0.0f);
}

TEST_F(BtlAiStepRoutineTest, BackingAwayFacesTheTargetAndEndsOnDistanceWallsOrTheClosingStep) {
    BtlCharaWork& self = AddStepper(kBtlSideStandard);
    const BtlCharaWork& foe = AddStepper(kBtlSideParty);
    record = CreateAiRecord(self.inUse);
    move.Setup(0, self.inUse);
    MapObject& own = ObjectOf(self);
    MapObject& other = ObjectOf(foe);
    move.current.targetHandle = foe.inUse;
    move.current.targetKind = 1;
    // Without the control-action component nothing runs.
    EXPECT_EQ(Run(&AiMoveBackAwayStep, self.inUse), kAiMoveFailed);
    CCharaCtrlAction* control = GiveControl();
    ASSERT_NE(control, nullptr);

    // Facing +z with the target 3 ahead: backs straight away along -z at pace 0.3, style 8.
    other.position = varo::TVector3(0.0f, 0.0f, 3.0f);
    EXPECT_EQ(Run(&AiMoveBackAwayStep, self.inUse), kAiMoveRunning);
    EXPECT_GE(move.moveTimer, 1.25f);
    EXPECT_LT(move.moveTimer, 3.75f);
    ASSERT_EQ(control->GetRequestCount(), 1u);
    const auto& sent = *reinterpret_cast<const CtrlActMoveRequest*>(control->GetRequests().entries[0].payload);
    EXPECT_NEAR(sent.z, -0.3f, 1e-6f);
    EXPECT_EQ(sent.options[0], 8u);
    EXPECT_EQ(sent.options[3], 1u);
    EXPECT_EQ(sent.targetHandle, other.handle);

    // 40 degrees off the facing it goes on; 50 degrees off it ends.
    other.position = varo::TVector3(3.0f * std::sin(0.698f), 0.0f, 3.0f * std::cos(0.698f));
    EXPECT_EQ(Run(&AiMoveBackAwayStep, self.inUse, false), kAiMoveRunning);
    other.position = varo::TVector3(3.0f * std::sin(0.873f), 0.0f, 3.0f * std::cos(0.873f));
    EXPECT_EQ(Run(&AiMoveBackAwayStep, self.inUse, false), kAiMoveFinished);

    // Past the end distance both types end at once, after setting their timer.
    params[0] = varo::ParamValue::Float(12.0f);
    other.position = varo::TVector3(0.0f, 0.0f, 15.0f);
    EXPECT_EQ(Run(&AiMoveBackAwayWalk, self.inUse), kAiMoveFinished);
    EXPECT_GT(move.moveTimer, 0.0f);

    // A wall right behind ends the step variant on its first call.
    other.position = varo::TVector3(0.0f, 0.0f, 3.0f);
    AddPost(0.0f, -0.8f);
    EXPECT_EQ(Run(&AiMoveBackAwayStep, self.inUse), kAiMoveFinished);

    // A target that hugs the character past the first second, away from the wall: the closing
    // back step and the end.
    own.charaSize.valid = 1;
    own.charaSize.radius = 0.5f;
    own.charaSize.height = 2.0f;
    own.position = varo::TVector3(10.0f, 0.0f, 10.0f);
    other.position = varo::TVector3(10.0f, 0.0f, 10.5f);
    EXPECT_EQ(Run(&AiMoveBackAwayStep, self.inUse), kAiMoveRunning);  // within the first second
    move.moveTimer = move.timerStart - 1.2f;
    EXPECT_EQ(Run(&AiMoveBackAwayStep, self.inUse, false), kAiMoveFinished);
    EXPECT_EQ(record->think.reserved.id, "common_back_step"_h);

    // The look routine sends exactly one turn toward the target, unwrapped, and ends.
    ASSERT_NE(FindOrAddCharaAction(g_stepRoutineModel), nullptr);
    control->ClearRequests();
    own.rotation.y = 3.0f;
    other.position = varo::TVector3(9.0f, 0.0f, 9.0f);  // heading -135 degrees
    EXPECT_EQ(Run(&AiMoveLookAt, self.inUse), kAiMoveFinished);
    ASSERT_EQ(control->GetRequestCount(), 1u);
    const auto& turn = *reinterpret_cast<const CtrlActMoveRequest*>(control->GetRequests().entries[0].payload);
    EXPECT_NEAR(turn.yawOffset, -2.3561945f - 3.0f, 1e-5f);
    EXPECT_EQ(turn.x, 0.0f);
    EXPECT_EQ(turn.options[1], 1u);
}

TEST_F(BtlAiStepRoutineTest, SwayingEndsOnItsDistanceAndSwingsOnItsPeriod) {
    BtlCharaWork& self = AddStepper(kBtlSideParty);
    const BtlCharaWork& foe = AddStepper(kBtlSideStandard);
    record = CreateAiRecord(self.inUse);
    move.Setup(0, self.inUse);
    move.current.targetHandle = foe.inUse;
    move.current.targetKind = 1;
    MapObject& own = ObjectOf(self);
    MapObject& other = ObjectOf(foe);
    CCharaCtrlAction* control = GiveControl();
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(Run(&AiMoveSwayAway, self.inUse), kAiMoveFailed);  // no action component yet
    ASSERT_NE(FindOrAddCharaAction(g_stepRoutineModel), nullptr);
    params[0] = varo::ParamValue::Float(2.0f);

    struct Case {
        AiMoveRoutine routine;
        float distance;
        int32_t second;  // the second call's result
    };
    for (const Case& c : {Case{&AiMoveSwayAway, 3.0f, kAiMoveFinished}, Case{&AiMoveSwayAway, 1.0f, kAiMoveRunning},
                          Case{&AiMoveSwayToward, 1.0f, kAiMoveFinished}, Case{&AiMoveSwayToward, 3.0f, kAiMoveRunning}}) {
        SCOPED_TRACE(c.distance);
        other.position = varo::TVector3(0.0f, 0.0f, c.distance);
        control->ClearRequests();
        EXPECT_EQ(Run(c.routine, self.inUse), kAiMoveRunning);
        EXPECT_EQ(control->GetRequestCount(), 1u);
        EXPECT_EQ(move.moveTimer, 5.0f);
        EXPECT_EQ(Run(c.routine, self.inUse, false), c.second);
    }

    // The period: P2 hundreds of counts, 2 when not above 0.
    for (int32_t p2 : {0, 1, 3}) {
        params[2] = varo::ParamValue::Int(p2);
        Run(&AiMoveSwayAway, self.inUse);
        EXPECT_FLOAT_EQ(move.swayStep, 6.2831853f / static_cast<float>((p2 > 0 ? p2 : 2) * 100));
    }
    // A frame of dt 0 leaves the vector and the count; one later frame swings by sin(count x step).
    const uint32_t count = move.swayCount;
    const varo::TVector3 before = move.moveDir;
    BtlAiRoutineContext still{&move, self.inUse, 0.0f, 0};
    AiMoveSwayAway(&still, params);
    EXPECT_EQ(move.swayCount, count);
    EXPECT_EQ(move.moveDir.x, before.x);
    Run(&AiMoveSwayAway, self.inUse, false);
    EXPECT_EQ(move.swayCount, count + 1);
    const float angle = std::sin(static_cast<float>(count) * move.swayStep) * move.side;
    EXPECT_NEAR(std::atan2(move.moveDir.x, move.moveDir.z), std::atan2(0.0f, -1.0f) + angle - (angle > 0 ? 6.2831853f : 0.0f), 1e-4f);

    // An enemy whose next two steps leave its home circle ends at once.
    self.sideFlags = kBtlSideStandard;
    move.homeCentre = own.position;
    move.homeRadius = 1.0f;
    EXPECT_EQ(Run(&AiMoveSwayAway, self.inUse), kAiMoveFinished);
    move.homeRadius = 5.0f;
    EXPECT_EQ(Run(&AiMoveSwayAway, self.inUse), kAiMoveRunning);
}

// The character's model gets a collision body walked into a post, so that its last move touched
// something at its sides: a back step and a strafe then end at once, with nothing reserved or
// sent; a body in the open lets both run.
TEST_F(BtlAiStepRoutineTest, TouchingSomethingEndsABackStepAndAStrafeAtOnce) {
    BtlCharaWork& self = AddStepper(kBtlSideStandard);
    const BtlCharaWork& foe = AddStepper(kBtlSideParty);
    record = CreateAiRecord(self.inUse);
    move.Setup(0, self.inUse);
    move.current.targetHandle = foe.inUse;
    move.current.targetKind = 1;
    ObjectOf(foe).position = varo::TVector3(0.0f, 0.0f, 4.0f);
    ObjectOf(foe).rotation.y = 3.14159265f;
    CCharaCtrlAction* control = GiveControl();
    ASSERT_NE(control, nullptr);
    auto* param = dynamic_cast<CCharaParam*>(varo::CreateRegisteredObject(g_stepRoutineModel, 7, "CCharaParam"_h));
    ASSERT_NE(param, nullptr);
    param->m_width = 0.4f;
    param->m_height = 1.6f;
    AddStatic(plat::physics::Geometry::Box({20.0f, 0.5f, 20.0f}), plat::physics::Pose{{0.0f, -0.5f, 0.0f}}, {0x1});
    g_stepRoutineModel->SetLocalPos(varo::TVector3(10.0f, 0.2f, 0.0f));
    CCharaCollision* body = CreateCharaCollision(g_stepRoutineModel, 7);
    ASSERT_NE(body, nullptr);
    body->CreateController(1);
    body->SetCharaControllerFilter(kCharaColMaskDefault);
    body->SetAlwaysMove(true);
    auto walk = [&](float dx, int frames) {
        for (int i = 0; i < frames; ++i) {
            varo::TVector3 wanted = g_stepRoutineModel->GetLocalPos();
            wanted.x += dx;
            g_stepRoutineModel->SetLocalPos(wanted);
            body->SetTimes(1.0f / 30.0f, 1.0f);
            body->UpdatePhase02();
            body->PostMove();
        }
    };
    walk(0.0f, 20);  // settle on the floor, touching nothing at the sides
    ASSERT_FALSE(IsAiMoveCharaInContact(self));
    EXPECT_EQ(Run(&AiMoveBackStep, self.inUse), kAiMoveFinished);
    EXPECT_EQ(record->think.reserved.id, "common_back_step"_h);
    EXPECT_EQ(Run(&AiMoveStrafe, self.inUse), kAiMoveRunning);
    EXPECT_EQ(control->GetRequestCount(), 1u);

    // A wall face at x = 12: walking into it leaves the body touching it.
    AddStatic(plat::physics::Geometry::Box({0.5f, 2.0f, 5.0f}), plat::physics::Pose{{12.5f, 2.0f, 0.0f}}, {0x1});
    walk(0.1f, 40);
    ASSERT_TRUE(IsAiMoveCharaInContact(self));
    record->think.reserved = BtlAiAction{};
    control->ClearRequests();
    EXPECT_EQ(Run(&AiMoveBackStep, self.inUse), kAiMoveFinished);
    EXPECT_EQ(record->think.reserved.id, 0u);
    EXPECT_EQ(Run(&AiMoveStrafe, self.inUse), kAiMoveFinished);
    EXPECT_EQ(control->GetRequestCount(), 0u);
}

TEST_F(BtlAiStepRoutineTest, StrafingWalksOneSidewaysLineUnlessBehindTheTarget) {
    BtlCharaWork& self = AddStepper(kBtlSideStandard);
    const BtlCharaWork& foe = AddStepper(kBtlSideParty);
    record = CreateAiRecord(self.inUse);
    move.Setup(0, self.inUse);
    move.current.targetHandle = foe.inUse;
    move.current.targetKind = 1;
    MapObject& other = ObjectOf(foe);
    CCharaCtrlAction* control = GiveControl();
    ASSERT_NE(control, nullptr);
    // The target at (0, 0, 4) faces -z, towards the character: in front of it.
    other.position = varo::TVector3(0.0f, 0.0f, 4.0f);
    other.rotation.y = 3.14159265f;
    EXPECT_EQ(Run(&AiMoveStrafe, self.inUse), kAiMoveRunning);
    EXPECT_GE(move.moveTimer, 1.25f);
    EXPECT_LT(move.moveTimer, 3.75f);
    ASSERT_EQ(control->GetRequestCount(), 1u);
    const auto& sent = *reinterpret_cast<const CtrlActMoveRequest*>(control->GetRequests().entries[0].payload);
    // Sideways to the way to the target, at pace 0.3, with the side's walking style.
    EXPECT_NEAR(std::hypot(sent.x, sent.z), 0.3f, 1e-5f);
    EXPECT_NEAR(sent.z, 0.0f, 1e-5f);
    EXPECT_EQ(sent.options[0], move.side > 0.0f ? 2u : 1u);
    EXPECT_EQ(sent.options[2], 1u);
    // The line stays when the target moves; the time running out ends it.
    const varo::TVector3 line = move.moveDir;
    other.position = varo::TVector3(3.0f, 0.0f, 3.0f);
    EXPECT_EQ(Run(&AiMoveStrafe, self.inUse, false), kAiMoveRunning);
    EXPECT_EQ(move.moveDir.x, line.x);
    move.moveTimer = -0.01f;
    EXPECT_EQ(Run(&AiMoveStrafe, self.inUse, false), kAiMoveFinished);
    // Standing behind the target (it faces away): ends at once without a request.
    other.position = varo::TVector3(0.0f, 0.0f, 4.0f);
    other.rotation.y = 0.0f;
    control->ClearRequests();
    EXPECT_EQ(Run(&AiMoveStrafe, self.inUse), kAiMoveFinished);
    EXPECT_EQ(control->GetRequestCount(), 0u);
}

}  // namespace
}  // namespace vesk
