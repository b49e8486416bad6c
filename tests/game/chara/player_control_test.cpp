// The field's player control on a small field world: timed and kept look-ats of the controlled
// member, the move smoothing (the short hold after a release, blended small turns, held sharp
// turns), the walk halving only without a deflected stick, the gates of the frame, and the jump
// request's power and payload, the support gauge held in a battle, the battle control's avoid
// and guard and its hand-over to another member, the attacks, the lock and its side keys, the
// palette buttons, the funya order, the rules that block a change or allow a follow-up, and the
// change after a fall.
#include <gtest/gtest.h>

#include <utility>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/camera/camera.h"
#include "engine/camera/camera_ctrl.h"
#include "engine/camera/camera_list.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/object/object_flags.h"
#include "engine/physics/physics_step.h"
#include "engine/physics/physx_manager.h"
#include "engine/physics/physx_scene_ops.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/commands/battle_player_orders.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/data/battle/battle_add_status.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/mapobject/map_object_build.h"
#include "game/chara/action/chara_ctrl_action.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/battle/battle_config.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/effect/status_eff_visuals.h"
#include "game/field/party/player_control.h"
#include "game/funya/funya_manager.h"
#include "game/model/model_controller.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/control_input_state.h"
#include "game/save/flags/funya_ctrl_flags.h"
#include "game/save/party/party_status.h"
#include "game/world/party/field_party.h"
#include "game/world/party/player_control.h"
#include "platform/physics/physics_scene.h"
#include "tests/game/field/field_world_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;
using varo::TVector3;

class FieldPlayerCtrlTest : public test::FieldWorldFixture {
protected:
    void SetUp() override {
        test::FieldWorldFixture::SetUp();
        input.Init();
    }
    MapObject& Member() { return Object(player); }
    // One frame of move input (x right, y forward) through the move reading.
    void Step(float x, float y, float dt = 0.03f, bool walking = false) {
        input.moveX = x;
        input.moveY = y;
        ctrl.moving = ctrl.ReadMove(*world, Member(), input, walking, true, dt) ? 1 : 0;
    }
    void ExpectMove(float x, float z) {
        EXPECT_EQ(Member().drive.moving, 1);
        EXPECT_NEAR(Member().drive.moveVector.x, x, 1e-4f);
        EXPECT_NEAR(Member().drive.moveVector.z, z, 1e-4f);
    }

    FieldPlayerCtrl ctrl;
    PlayerInputState input;
};

TEST_F(FieldPlayerCtrlTest, ATimedLookAtRunsItsTimeThenTheKeptLookComesBack) {
    const TVector3 kept(1.0f, 2.0f, 3.0f), timed(-4.0f, 0.0f, 5.0f);
    ctrl.LookAtPosition(*world, kept, true, 0, 0.0f);
    ctrl.Update(*world, input, 0.02f);
    EXPECT_EQ(Member().drive.lookAtMode, kCharaLookAtPoint);
    EXPECT_FLOAT_EQ(Member().drive.lookAtPoint.z, 3.0f);

    ctrl.LookAtPosition(*world, timed, false, 3, 0.05f);
    for (int frame = 0; frame < 2; ++frame) {
        ctrl.Update(*world, input, 0.02f);
        EXPECT_FLOAT_EQ(Member().drive.lookAtPoint.x, -4.0f) << frame;
        EXPECT_EQ(Member().drive.lookAtOption, 3);
    }
    ctrl.Update(*world, input, 0.02f);
    EXPECT_EQ(Member().drive.lookAtMode, kCharaLookAtPoint);
    EXPECT_FLOAT_EQ(Member().drive.lookAtPoint.x, 1.0f);
    EXPECT_EQ(ctrl.lookTime, 0.0f);

    // An object look is kept in place of the position look; without any look the head rests.
    const uint32_t other = AddObject("other", TVector3(0.0f, 0.0f, 4.0f));
    EXPECT_EQ(ctrl.LookAtObject(*world, other, true, 0, 0.0f), "c_head"_h);
    EXPECT_EQ(ctrl.keepPosLook, 0);
    ctrl.Update(*world, input, 0.02f);
    EXPECT_EQ(Member().drive.lookAtMode, kCharaLookAtObject);
    EXPECT_EQ(Member().drive.lookAtTarget, other);
    ctrl.ResetLook();
    ctrl.Update(*world, input, 0.02f);
    ctrl.Update(*world, input, 0.02f);
    EXPECT_EQ(Member().drive.lookAtMode, kCharaLookAtNone);

    // A stale member handle: nothing is looked at and nothing breaks.
    world->GetFieldPartySlot(0).objectHandle = 0xDEAD0001u;
    EXPECT_EQ(ctrl.LookAtObject(*world, other, true, 0, 0.0f), 0u);
    ctrl.Update(*world, input, 0.02f);
}

TEST_F(FieldPlayerCtrlTest, ReleasingKeepsTheLastDirectionBrieflySmallTurnsBlendSharpTurnsWait) {
    Step(0.0f, 1.0f);
    ExpectMove(0.0f, 1.0f);
    EXPECT_EQ(Member().drive.moveBits, 4);
    // Let go: 0.1 s more in the last direction (three frames of 0.03 s), then a stop.
    for (int frame = 0; frame < 3; ++frame) {
        Step(0.0f, 0.0f);
        ExpectMove(0.0f, 1.0f);
    }
    Step(0.0f, 0.0f);
    EXPECT_EQ(Member().drive.moving, 0);
    EXPECT_EQ(ctrl.moving, 0);

    // A 45 degree turn blends at once: k = 0.03 / 0.07.
    Step(0.0f, 1.0f);
    const float s = std::sqrt(0.5f);
    Step(s, s);
    const float k = 0.03f / 0.07f;
    const TVector3 w(s * k, 0.0f, 1.0f + (s - 1.0f) * k);
    ExpectMove(w.x, w.z);  // magnitude max(|w|, 0.707) = |w|
    EXPECT_EQ(Member().drive.moveBits, 1 | 4);

    // A turn of 90 degrees keeps the old way while the hold lasts, then takes the new one.
    Step(0.0f, 1.0f);
    for (int i = 0; i < 10; ++i) Step(0.0f, 1.0f);
    const TVector3 before = Member().drive.moveVector;
    for (int frame = 0; frame < 3; ++frame) {
        Step(-1.0f, 0.0f);
        ExpectMove(before.x, before.z);
    }
    Step(-1.0f, 0.0f);
    ExpectMove(-1.0f, 0.0f);
    EXPECT_EQ(Member().drive.moveBits, 2);

    // Walking halves the move; a small stick push below 0.1 sets no direction bit.
    for (int frame = 0; frame < 4; ++frame) Step(0.0f, 0.0f);
    ASSERT_EQ(ctrl.moving, 0);
    Step(-0.05f, 0.5f, 0.03f, true);
    EXPECT_NEAR(varo::LengthVec3(Member().drive.moveVector), 0.5f, 1e-5f);
    EXPECT_EQ(Member().drive.moveBits, 4);
}

TEST_F(FieldPlayerCtrlTest, TheWalkKeyHalvesOnlyWithoutADeflectedStickAndTheFrameNeedsControl) {
    world->GetSceneState().shipRiding = 1;  // a ride lets a member without control action through
    input.actions[kCmdMoveWalk].on = 1;
    input.actions[kCmdMoveWalk].off = 0;
    input.moveY = 1.0f;
    ctrl.Update(*world, input, 0.03f);
    EXPECT_EQ(Member().drive.moving, 0);  // not enabled
    ctrl.enabled = 1;
    ctrl.suspended = 1;
    ctrl.Update(*world, input, 0.03f);
    EXPECT_EQ(Member().drive.moving, 0);
    ctrl.suspended = 0;
    ctrl.Update(*world, input, 0.03f);
    EXPECT_EQ(ctrl.walk, 1);
    EXPECT_NEAR(varo::LengthVec3(Member().drive.moveVector), 0.5f, 1e-5f);
    EXPECT_EQ(ctrl.moving, 1);
    ctrl.controlOff = 1;  // a script took the control away
    ctrl.Update(*world, input, 0.03f);
    EXPECT_EQ(ctrl.moving, 0);
    ctrl.controlOff = 0;
    Member().control.takeOver = 1;  // a door passage walks the member
    ctrl.Update(*world, input, 0.03f);
    EXPECT_EQ(ctrl.moving, 0);
    Member().control.takeOver = 0;
    input.moveStickActive = 1;
    ctrl.Update(*world, input, 0.03f);
    EXPECT_EQ(ctrl.walk, 0);
    EXPECT_NEAR(varo::LengthVec3(Member().drive.moveVector), 1.0f, 1e-5f);
    // The field state's override move stands for the stick.
    input.overrideMove = 1;
    input.overrideMoveX = 0.5f;
    ctrl.Update(*world, input, 0.5f);
    ExpectMove(0.5f, 0.0f);
    // Without ride or control action the member gets nothing.
    world->GetSceneState().shipRiding = 0;
    Member().drive.moving = 0;
    ctrl.Update(*world, input, 0.03f);
    EXPECT_EQ(Member().drive.moving, 0);
}

// Records the recalculations the main camera is sent.
class RecalcRecorder final : public varo::CCameraCtrl {
public:
    void OnRecalcCamera(varo::CCamera&, bool, bool reverse) override {
        ++count;
        reversed = reverse;
    }
    int count = 0;
    bool reversed = false;
};

// The world's event lock stops the whole step: no timed look runs down, no move, no camera key.
// Without it the camera reset key recalculates the main camera behind the member and the
// reverse key turns it round, except on a kingdom map (kind 7); neither while the battle's
// camera shot holds the camera.
TEST_F(FieldPlayerCtrlTest, TheEventLockStopsTheStepAndTheCameraKeysWaitForTheBattlesShot) {
    varo::CCamera* cameras[varo::kCameraListSize] = {};
    for (varo::CCamera*& camera : cameras) camera = varo::CreateObjectInArea<varo::CCamera>(7, "camera", nullptr, 0);
    varo::SetUpCameraList(cameras);
    void* memory = varo::AllocateFromAllocator(sizeof(RecalcRecorder), 7, {16, 0});
    auto* recorder = ::new (memory) RecalcRecorder();
    recorder->SetMemHandle(7);
    cameras[0]->PushProperty(recorder);
    recorder->Register();
    auto battle = std::make_unique<CBattleManager>();
    CBattleManager* before = SetBattleManager(battle.get());
    SetWorldMap(0x5100, 1);
    world->GetSceneState().shipRiding = 1;  // a ride lets a member without control action through
    ctrl.enabled = 1;
    const auto press = [&](uint32_t action, bool on) {
        input.actions[action].pressed = on ? 1 : 0;
        input.actions[action].on = on ? 1 : 0;
        input.actions[action].off = on ? 0 : 1;
    };

    world->GetSceneState().eventLock = 1;
    ctrl.LookAtPosition(*world, TVector3(1.0f, 0.0f, 0.0f), false, 0, 0.5f);
    input.moveY = 1.0f;
    press(kCmdCameraReset, true);
    ctrl.Update(*world, input, 0.1f);
    EXPECT_FLOAT_EQ(ctrl.lookTime, 0.5f);
    EXPECT_EQ(ctrl.moving, 0);
    EXPECT_EQ(recorder->count, 0);
    world->GetSceneState().eventLock = 0;
    ctrl.Update(*world, input, 0.1f);
    EXPECT_FLOAT_EQ(ctrl.lookTime, 0.4f);
    EXPECT_EQ(ctrl.moving, 1);
    EXPECT_EQ(recorder->count, 1);
    EXPECT_FALSE(recorder->reversed);
    press(kCmdCameraReset, false);

    struct Case {
        uint8_t mapKind, shotHolds;
        int recalcs;
    };
    const Case cases[] = {{1, 0, 1}, {7, 0, 0}, {1, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.mapKind) << "/" << int(c.shotHolds));
        SetWorldMap(0x5100, c.mapKind);
        battle->m_superModeActive = c.shotHolds;
        recorder->count = 0;
        press(kCmdCameraReverse, true);
        ctrl.Update(*world, input, 0.02f);
        press(kCmdCameraReverse, false);
        EXPECT_EQ(recorder->count, c.recalcs);
        if (c.recalcs != 0) EXPECT_TRUE(recorder->reversed);
        press(kCmdCameraReset, true);
        ctrl.Update(*world, input, 0.02f);
        press(kCmdCameraReset, false);
        EXPECT_EQ(recorder->count, c.shotHolds != 0 ? 0 : c.recalcs + 1);
    }
    battle->m_superModeActive = 0;
    SetBattleManager(before);
    varo::ClearCameraList();
}

// The pedigree fighting style, stored as its name, gives the controlled battle character the
// palette's second page; another style none. The member's party record keeps the page while the
// character is in control, and a character taking the control again starts on the kept page
// (the first page when its style has no second one).
TEST_F(FieldPlayerCtrlTest, ThePedigreeStyleGivesTheSecondPalettePage) {
    auto battle = std::make_unique<CBattleManager>();
    CBattleManager* before = SetBattleManager(battle.get());
    const uint32_t chara = battle->AddEnemyChara(player, 0);
    ASSERT_NE(chara, 0u);
    world->GetSceneState().shipRiding = 1;  // a ride lets a member without control action through
    ctrl.enabled = 1;
    const CharaHandle status = CreateCharaStatus(0, 1, 1);
    ASSERT_NE(status.value, 0u);
    battle->GetChara(chara)->charaHandle = status;
    for (const uint32_t style : {"dodiv_02_pedigree"_h, "dodiv_01_maid"_h}) {
        SetCharaDodivStyle(status, style);
        ctrl.Update(*world, input, 0.03f);
        EXPECT_EQ(input.pedigreeStyle, style == "dodiv_02_pedigree"_h ? 1 : 0) << style;
    }
    PartyMemberWork& record = root.Data().partyStatus.work.members[0];
    record.handle = status;
    record.palletPage = 1;
    struct Case {
        uint32_t style;
        bool newChara;  // another character held the control meanwhile
        uint8_t pageBefore;
        uint8_t page;  // after the step
        uint8_t kept;  // the record's page after the step
    };
    const Case cases[] = {
        {"dodiv_02_pedigree"_h, true, 0, 1, 1},   // taken from the record
        {"dodiv_02_pedigree"_h, false, 0, 0, 0},  // turned by the player: kept
        {"dodiv_02_pedigree"_h, false, 1, 1, 1},
        {"dodiv_01_maid"_h, true, 1, 0, 1},       // no second page: the record stays for later
        {"dodiv_01_maid"_h, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.style << " " << c.newChara << " " << int{c.pageBefore});
        SetCharaDodivStyle(status, c.style);
        if (c.newChara) ctrl.palletChara = 0;
        input.palletPage = c.pageBefore;
        ctrl.Update(*world, input, 0.03f);
        EXPECT_EQ(input.palletPage, c.page);
        EXPECT_EQ(record.palletPage, c.kept);
        EXPECT_EQ(ctrl.palletChara, chara);
    }
    record = PartyMemberWork{};
    FreeCharaStatus(status);
    battle->DeleteChara(chara);
    world->GetSceneState().shipRiding = 0;
    SetBattleManager(before);
}

// A battle character held by its binding task blocks the palette and change inputs and takes no
// move input; let go, the stick moves the member again. A character without the pedigree style
// has no second palette page.
TEST_F(FieldPlayerCtrlTest, ABoundBattleCharacterTakesNoMoveInputAndHasNoSecondPalettePage) {
    auto battle = std::make_unique<CBattleManager>();
    CBattleManager* before = SetBattleManager(battle.get());
    const uint32_t chara = battle->AddEnemyChara(player, 0);
    ASSERT_NE(chara, 0u);
    world->GetSceneState().shipRiding = 1;  // a ride lets a member without control action through
    ctrl.enabled = 1;
    input.moveY = 1.0f;
    input.palletPage = 1;
    battle->GetChara(chara)->unable = 1;
    EXPECT_TRUE(battle->IsCharaTargetValid(chara));
    ctrl.Update(*world, input, 0.03f);
    EXPECT_EQ(input.inputBlocked, 1);
    EXPECT_EQ(Member().drive.moving, 0);
    EXPECT_EQ(input.pedigreeStyle, 0);
    EXPECT_EQ(input.palletPage, 0);
    EXPECT_EQ(ctrl.palletChara, chara);
    battle->GetChara(chara)->unable = 0;
    ctrl.Update(*world, input, 0.03f);
    EXPECT_EQ(input.inputBlocked, 0);
    ExpectMove(0.0f, 1.0f);
    EXPECT_FALSE(battle->IsCharaTargetValid(0xDEAD0001u));
    // The battle character gone while it was bound: the block goes with it.
    battle->GetChara(chara)->unable = 1;
    ctrl.Update(*world, input, 0.03f);
    EXPECT_EQ(input.inputBlocked, 1);
    ASSERT_TRUE(battle->DeleteChara(chara));
    ctrl.Update(*world, input, 0.03f);
    EXPECT_EQ(input.inputBlocked, 0);
    world->GetSceneState().shipRiding = 0;
    SetBattleManager(before);
}

// The control-reversing battle status (id 5) is read from the battle character's own status
// record: while it holds, the stick is turned round.
TEST_F(FieldPlayerCtrlTest, TheReversingStatusOfTheBattleCharactersDataTurnsTheStickRound) {
    static const AddStatusRecord* (*const findReversing)(uint32_t) = [](uint32_t id) -> const AddStatusRecord* {
        static AddStatusParam row = [] {
            AddStatusParam r{};
            r.value1 = 5;
            r.value6 = 100.0f;
            return r;
        }();
        static const AddStatusRecord record{"reversing"_h, 0, &row, 1};
        return id == record.id ? &record : nullptr;
    };
    auto battle = std::make_unique<CBattleManager>();
    auto data = std::make_unique<CBtlCharaDataTable>();
    auto statuses = std::make_unique<BtlAddStatusTable>();
    statuses->SetSource({findReversing, nullptr});
    CBattleManager* beforeBattle = SetBattleManager(battle.get());
    CBtlCharaDataTable* beforeData = SetBtlCharaDataTable(data.get());
    BtlAddStatusTable* beforeStatuses = SetBtlAddStatusTable(statuses.get());
    const uint32_t chara = battle->AddEnemyChara(player, 0);
    ASSERT_NE(chara, 0u);
    constexpr uint16_t kSlot = 7;
    battle->GetChara(chara)->dataHandle = kSlot;
    data->m_slots[kSlot].handle = SlotHandle{kSlot};
    ASSERT_NE(statuses->AllocChara(kSlot - 1), 0u);  // another character's record comes first
    data->m_slots[kSlot].addStatusSlot = statuses->AllocChara(kSlot);
    ASSERT_NE(data->m_slots[kSlot].addStatusSlot, 0u);
    ASSERT_NE(data->m_slots[kSlot].addStatusSlot, chara);  // the record is not named by the character's handle
    world->GetSceneState().shipRiding = 1;  // a ride lets a member without control action through
    ctrl.enabled = 1;
    input.moveY = 1.0f;
    ctrl.Update(*world, input, 0.03f);
    EXPECT_EQ(ctrl.reverseStick, 0);
    ExpectMove(0.0f, 1.0f);
    BTL_ADD_STATUS_REQ request;
    request.addStatusId = "reversing"_h;
    ASSERT_TRUE(statuses->AddStatus(data->m_slots[kSlot].addStatusSlot, request, true));
    for (int i = 0; i < 10; ++i) ctrl.Update(*world, input, 0.03f);  // past the turn's short hold
    EXPECT_EQ(ctrl.reverseStick, 1);
    ExpectMove(0.0f, -1.0f);
    world->GetSceneState().shipRiding = 0;
    SetBtlAddStatusTable(beforeStatuses);
    SetBtlCharaDataTable(beforeData);
    SetBattleManager(beforeBattle);
}

// The direction bits of the stick: both axes past 0.1 normally; strafing round a locked target a
// single bit, forward or back past 0.7 and the side otherwise; strafing without a lock, forward.
TEST_F(FieldPlayerCtrlTest, TheDirectionBitsOfAStrafingMemberFollowItsLock) {
    struct Case {
        float x, y;
        bool strafing, locked;
        uint8_t bits;
    };
    const Case cases[] = {
        {0.5f, 0.5f, false, false, 1 | 4}, {-0.5f, -0.5f, false, true, 2 | 8}, {0.05f, 0.0f, false, false, 0},
        {0.0f, -0.8f, true, true, 8},      {0.3f, 0.8f, true, true, 4},        {0.9f, 0.6f, true, true, 1},
        {-0.2f, -0.7f, true, true, 2},     {0.0f, 0.0f, true, true, 0},        {-0.9f, -0.9f, true, false, 4},
        {0.0f, 0.0f, true, false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FieldPlayerCtrl::MoveDirectionBits(c.x, c.y, c.strafing, c.locked), c.bits)
            << c.x << ", " << c.y << (c.strafing ? " strafing" : "") << (c.locked ? " locked" : "");
    }
}

// A bound battle character struggles: the stick's change since the last frame (0.1 a unit) and
// each face button pressed (0.05) take time off its bind, whose end comes with the status timers;
// a character without the bind loses nothing.
TEST_F(FieldPlayerCtrlTest, StrugglingWorksABoundCharacterLooseFromItsBind) {
    static const AddStatusRecord* (*const findBind)(uint32_t) = [](uint32_t id) -> const AddStatusRecord* {
        static AddStatusParam row = [] {
            AddStatusParam r{};
            r.value1 = kBindStatusId;
            r.value2 = kAddStatusStackSeparate;
            r.value3 = 1;  // timed
            r.value4 = 2.0f;  // seconds
            r.value6 = 100.0f;
            return r;
        }();
        static const AddStatusRecord record{"bind"_h, 0, &row, 1};
        return id == record.id ? &record : nullptr;
    };
    auto battle = std::make_unique<CBattleManager>();
    auto data = std::make_unique<CBtlCharaDataTable>();
    auto statuses = std::make_unique<BtlAddStatusTable>();
    statuses->Init();
    ASSERT_TRUE(statuses->IsTimerListCreated());
    statuses->SetSource({findBind, nullptr});
    CBattleManager* beforeBattle = SetBattleManager(battle.get());
    CBtlCharaDataTable* beforeData = SetBtlCharaDataTable(data.get());
    BtlAddStatusTable* beforeStatuses = SetBtlAddStatusTable(statuses.get());
    const uint32_t chara = battle->AddEnemyChara(player, 0);
    ASSERT_NE(chara, 0u);
    constexpr uint16_t kSlot = 9;
    battle->GetChara(chara)->dataHandle = kSlot;
    data->m_slots[kSlot].handle = SlotHandle{kSlot};
    const uint32_t record = data->m_slots[kSlot].addStatusSlot = statuses->AllocChara(kSlot);
    ASSERT_NE(record, 0u);
    ctrl.StruggleAgainstBind(*world, input);  // not bound: nothing to work loose
    BTL_ADD_STATUS_REQ request;
    request.addStatusId = "bind"_h;
    ASSERT_TRUE(statuses->AddStatus(record, request, true));
    statuses->Update(0.0f);  // its timer starts with the table's frame
    ASSERT_TRUE(statuses->HasStatus(record, kBindStatusId));
    const auto remaining = [&] {
        for (const BTL_ADD_STATUS_ENTRY& entry : statuses->GetChara(record)->entries) {
            if (entry.handle == 0 || entry.statusId != kBindStatusId) continue;
            const TIMER_INFO* timer = statuses->GetTimers().Get(entry.timer);
            return timer != nullptr ? timer->remaining : -1.0f;
        }
        return -1.0f;
    };
    const float start = remaining();
    ASSERT_GT(start, 0.0f);
    // No change and no button: nothing.
    ctrl.StruggleAgainstBind(*world, input);
    EXPECT_FLOAT_EQ(remaining(), start);
    // The stick thrown from (0, 0) to (1, -1) and two face buttons: 2 * 0.1 + 2 * 0.05.
    input.prevMoveX = input.prevMoveY = 0.0f;
    input.moveX = 1.0f;
    input.moveY = -1.0f;
    input.actions[kCmdJump].pressed = 1;
    input.actions[kCmdAvoid].pressed = 1;
    input.actions[kCmdSubAttack].pressed = 1;  // not a face button
    ctrl.StruggleAgainstBind(*world, input);
    EXPECT_NEAR(remaining(), start - 0.3f, 1e-5f);
    // Through the move reading: without allowed input the struggle runs and the member stays.
    ctrl.moving = ctrl.ReadMove(*world, Member(), input, false, false, 0.03f) ? 1 : 0;
    EXPECT_NEAR(remaining(), start - 0.6f, 1e-5f);
    EXPECT_EQ(ctrl.moving, 0);
    EXPECT_EQ(Member().drive.moving, 0);
    // Struggled out: the timers end the bind.
    for (int i = 0; i < 6; ++i) ctrl.StruggleAgainstBind(*world, input);
    statuses->Update(0.02f);
    statuses->Update(0.02f);
    EXPECT_FALSE(statuses->HasStatus(record, kBindStatusId));
    SetBtlAddStatusTable(beforeStatuses);
    SetBtlCharaDataTable(beforeData);
    SetBattleManager(beforeBattle);
    statuses->Term();
}

// The player's jumps and moves go into the control action's request queue: a jump only with
// action parameters, its power from the held fraction between the heights (no map: the pair at
// 0.7) unless a power is given, its pressed byte kept; a move as a plain move request.
TEST_F(FieldPlayerCtrlTest, AJumpRequestQueuesItsPowerAndPressedByteOnlyWithActionParameters) {
    varo::CObject* owner = varo::CreateObjectInArea<varo::CObject>(7, "chara", nullptr, 0);
    ASSERT_NE(owner, nullptr);
    owner->SetFlag(varo::kObjectEnable2, true);
    CCharaCtrlAction action;
    action.SetObject(owner);
    EXPECT_FALSE(action.RequestJump(true, 0.0f, 0.0f));  // no action parameters yet
    CCharaActParam* param = FindOrAddCharaActParam(owner);
    ASSERT_NE(param, nullptr);
    EXPECT_FALSE(action.RequestJump(true, 0.0f, 0.0f));  // not found by an update yet
    action.UpdatePhase02();
    param->m_jumpHeightTune = 10.0f;
    param->m_jumpHeightRow = 2.0f;
    struct Case {
        bool pressed;
        float t, power, expected;
    };
    const Case cases[] = {{false, 1.0f, 0.0f, 7.0f}, {true, 0.5f, 0.0f, 4.2f}, {false, 0.5f, -1.0f, -1.0f}};
    for (const Case& c : cases) {
        action.ClearRequests();
        ASSERT_TRUE(action.RequestJump(c.pressed, c.t, c.power));
        ASSERT_EQ(action.GetRequestCount(), 1u);
        const CtrlActRequest& entry = action.GetRequests().entries[0];
        EXPECT_EQ(entry.kind, kCtrlActJump);
        CtrlActJumpRequest jump;
        std::memcpy(&jump, entry.payload, sizeof jump);
        EXPECT_FLOAT_EQ(jump.power, c.expected) << c.t;
        EXPECT_EQ(jump.pressed, c.pressed ? 1 : 0);
    }
    action.ClearRequests();
    CtrlActMoveRequest move;
    move.z = 2.0f;
    ASSERT_TRUE(action.AddMove(move));
    EXPECT_EQ(action.GetRequests().entries[0].kind, kCtrlActMove);
    action.ClearRequests();
    action.SetObject(nullptr);
}

// The support gauge rises by the frame time while the order button is held (thirty times that
// while boosted), never above its maximum, and only for a player battle character that may act
// and runs no command; the manager notes who filled it in that frame. A surfing partner turns the
// press into its order.
TEST_F(FieldPlayerCtrlTest, TheSupportGaugeFillsWhileTheOrderIsHeldWithinItsMaximum) {
    auto battle = std::make_unique<CBattleManager>();
    CBattleManager* before = SetBattleManager(battle.get());
    const uint32_t chara = battle->AddEnemyChara(player, 0);  // any battle character of the member
    ASSERT_NE(chara, 0u);
    battle->supportGaugeOn = 1;
    const auto hold = [&](bool on) {
        input.actions[kCmdBtlOrderFunyaSuport].on = on ? 1 : 0;
        input.actions[kCmdBtlOrderFunyaSuport].off = on ? 0 : 1;
    };
    struct Case {
        const char* name;
        bool held;
        uint8_t boost;
        float start, dt, expected;
    };
    const Case cases[] = {
        {"one second held", true, 0, 0.0f, 1.0f, 1.0f},
        {"boosted", true, 1, 0.0f, 0.5f, 15.0f},
        {"capped", true, 1, 19.0f, 1.0f, kSupportGaugeMax},
        {"released", false, 0, 3.0f, 1.0f, 3.0f},
    };
    for (const Case& c : cases) {
        hold(c.held);
        battle->supportBoost = c.boost;
        battle->supportGauge = c.start;
        battle->supportChara = 0;
        EXPECT_EQ(ctrl.UpdateSupportGauge(input, c.dt), c.held) << c.name;
        EXPECT_FLOAT_EQ(battle->supportGauge, c.expected) << c.name;
        EXPECT_EQ(battle->supportCharging, c.held ? 1 : 0) << c.name;
        EXPECT_EQ(battle->supportChara, c.held ? chara : 0u) << c.name;
    }
    // Held, but the gauge is off, or the character is down, or it runs a command.
    hold(true);
    battle->supportGauge = 0.0f;
    battle->supportBoost = 0;
    battle->supportGaugeOn = 0;
    EXPECT_FALSE(ctrl.UpdateSupportGauge(input, 1.0f));
    battle->supportGaugeOn = 1;
    battle->GetChara(chara)->down = 1;
    EXPECT_FALSE(ctrl.UpdateSupportGauge(input, 1.0f));
    battle->GetChara(chara)->down = 0;
    battle->m_cmds[3].handle = (1u << 16) | 3u;
    battle->m_cmds[3].owner = chara;
    EXPECT_EQ(FindRunningBtlCmd(*battle, chara), &battle->m_cmds[3]);
    EXPECT_FALSE(ctrl.UpdateSupportGauge(input, 1.0f));
    EXPECT_EQ(battle->supportGauge, 0.0f);

    // With a live surfing partner the press is the surfing support order (the frame's command);
    // a partner handle gone stale gives none.
    battle->m_cmds[3] = BTL_CMD_INFO{};
    battle->supportGaugeOn = 0;
    input.actions[kCmdBtlOrderFunyaSuport].pressed = 1;
    battle->surfingPartnerOn = 1;
    battle->surfingPartner = battle->AddEnemyChara(AddObject("surfer", TVector3(2.0f, 0.0f, 0.0f)), 0);
    const uint32_t partner = battle->surfingPartner;
    ASSERT_TRUE(battle->DeleteChara(partner));
    EXPECT_EQ(ctrl.UpdateBattle(*world, input, 0.02f), 0u);
    battle->surfingPartner = battle->AddEnemyChara(AddObject("surfer2", TVector3(2.0f, 0.0f, 0.0f)), 0);
    EXPECT_EQ(ctrl.UpdateBattle(*world, input, 0.02f), 1u);
    const BTL_CMD_INFO* order = FindRunningBtlCmd(*battle, chara);
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->cmdId, "surfing_support_order"_h);
    SetBattleManager(before);
}

// The hand-over moves the controlled mark to the new member's battle character and records the
// change (the running battle's leader-change mark too); a member without a battle character takes
// nothing.
TEST_F(FieldPlayerCtrlTest, HandingOverTheBattleControlMovesTheControlledMark) {
    CBattleManager battle;
    const uint32_t other = AddObject("other", TVector3(3.0f, 0.0f, 0.0f));
    const uint32_t lone = AddObject("lone", TVector3(6.0f, 0.0f, 0.0f));
    const uint32_t first = battle.AddEnemyChara(player, 0);
    const uint32_t second = battle.AddEnemyChara(other, 0);
    battle.GetChara(first)->sideFlags |= kBtlSideControlled;
    EXPECT_FALSE(HandOverBattleControl(battle, 2, TVector3(6.0f, 0.0f, 0.0f), player, lone));
    EXPECT_NE(battle.GetChara(first)->sideFlags & kBtlSideControlled, 0u);
    battle.orbMarks.running = 1;
    EXPECT_EQ(battle.orbMarks.leaderChange, 0);
    ASSERT_TRUE(HandOverBattleControl(battle, 1, TVector3(3.0f, -0.5f, 0.0f), player, other));
    EXPECT_EQ(battle.orbMarks.leaderChange, 1);  // the battle's leader missions no longer count
    EXPECT_EQ(battle.GetChara(first)->sideFlags & kBtlSideControlled, 0u);
    EXPECT_NE(battle.GetChara(second)->sideFlags & kBtlSideControlled, 0u);
    EXPECT_EQ(battle.charaChangeDirection, 1);
    EXPECT_EQ(battle.charaChangeChara, second);
    EXPECT_FLOAT_EQ(battle.charaChangeGround[1], -0.5f);
}

// The battle control tries the avoid before the guard: both pressed in one frame give the avoid
// (result 4) and no guard; the guard alone gives 2 when pressed and 3 while held, and none while
// the character's own guard runs. The manager takes a command only from a live, able
// character with a free record.
TEST_F(FieldPlayerCtrlTest, TheBattleControlTriesTheAvoidBeforeTheGuard) {
    auto battle = std::make_unique<CBattleManager>();
    CBattleManager* before = SetBattleManager(battle.get());
    const uint32_t chara = battle->AddEnemyChara(player, 0);
    ASSERT_NE(chara, 0u);
    constexpr uint32_t kGuard = 21;  // "CMD_GUARD"
    const auto set = [&](uint32_t action, bool pressed, bool on) {
        input.actions[action].pressed = pressed ? 1 : 0;
        input.actions[action].on = on ? 1 : 0;
        input.actions[action].off = on ? 0 : 1;
    };
    const auto running = [&]() -> uint32_t {
        const BTL_CMD_INFO* cmd = FindRunningBtlCmd(*battle, chara);
        return cmd != nullptr ? cmd->cmdId : 0;
    };
    const auto endCommands = [&] {
        for (BTL_CMD_INFO& cmd : battle->m_cmds) cmd = BTL_CMD_INFO{};
    };
    set(kCmdAvoid, true, true);
    set(kGuard, true, true);
    EXPECT_EQ(ctrl.UpdateBattle(*world, input, 0.02f), 4u);
    EXPECT_EQ(running(), "avoid_step_front"_h);
    endCommands();
    set(kCmdAvoid, false, false);
    EXPECT_EQ(ctrl.UpdateBattle(*world, input, 0.02f), 2u);
    EXPECT_EQ(running(), "normal_guard"_h);
    set(kGuard, false, true);
    EXPECT_EQ(ctrl.UpdateBattle(*world, input, 0.02f), 0u);  // its guard still runs
    endCommands();
    EXPECT_EQ(ctrl.UpdateBattle(*world, input, 0.02f), 3u);
    endCommands();
    battle->GetChara(chara)->down = 1;
    set(kCmdAvoid, true, true);
    EXPECT_EQ(ctrl.UpdateBattle(*world, input, 0.02f), 0u);
    EXPECT_EQ(running(), 0u);
    battle->GetChara(chara)->down = 0;
    endCommands();

    BtlCmdRequest request;
    InitBtlCmdRequest(request);
    EXPECT_EQ(request.target.handle, 0xFFFFFFFFu);
    request.cmdId = "normal_guard"_h;
    uint32_t cmd = 7;
    EXPECT_FALSE(battle->CheckCmdRequest(&cmd, request));  // no actor
    EXPECT_EQ(cmd, 0u);
    request.actor = chara;
    ASSERT_TRUE(battle->CheckCmdRequest(&cmd, request));
    EXPECT_EQ(battle->GetCmdInfo(cmd), FindRunningBtlCmd(*battle, chara));
    EXPECT_NE(cmd >> 16, 0u);
    endCommands();
    for (BTL_CMD_INFO& other : battle->m_cmds) other.handle = 1;  // every record taken
    EXPECT_FALSE(battle->CheckCmdRequest(&cmd, request));
    endCommands();
    SetBattleManager(before);
}

// The change is blocked by control flag bit 5, a member that is not live or whose object forbids
// it, a running command of any kind but 0 and 3, and a lift; the follow-up rule takes actions 14
// and 15, and 24 only in its fourth step, never while held or with the window closed.
TEST(PlayerControlTest, TheChangeBlockingChecksAndTheFollowUpActions) {
    struct ChangeCase {
        const char* name;
        CharaChangeState state;
        bool blocked;
    };
    const ChangeCase changes[] = {
        {"free", {0, true, false, -1, false}, false},
        {"flag bit 5", {1u << 5, true, false, -1, false}, true},
        {"other flag bits", {(1u << 4) | (1u << 6), true, false, -1, false}, false},
        {"member gone", {0, false, false, -1, false}, true},
        {"object forbids", {0, true, true, -1, false}, true},
        {"command kind 0", {0, true, false, 0, false}, false},
        {"command kind 3", {0, true, false, 3, false}, false},
        {"command kind 1", {0, true, false, 1, false}, true},
        {"command kind 26", {0, true, false, 26, false}, true},
        {"lifted", {0, true, false, -1, true}, true},
    };
    for (const ChangeCase& c : changes) EXPECT_EQ(IsCharaChangeBlocked(c.state), c.blocked) << c.name;

    struct FollowCase {
        FollowUpState state;
        bool allowed;
    };
    const FollowCase follows[] = {
        {{14, 0, false, true}, true},  {{15, 2, false, true}, true},  {{24, 4, false, true}, true},
        {{24, 3, false, true}, false}, {{14, 0, true, true}, false},  {{15, 0, false, false}, false},
        {{22, 4, false, true}, false}, {{0, 0, false, true}, false},
    };
    for (const FollowCase& c : follows)
        EXPECT_EQ(IsFollowUpAction(c.state), c.allowed) << int(c.state.actionId) << "/" << int(c.state.stepIndex);
}

// The attack press requests the table's attack at the locked target; a stick pointed away from
// it turns the attack away, a stick within the dead zone points nothing; the hard attack takes
// its own command; a character held by a task marks the manager. During an encounter the weapon
// type key cycles the mode 0, 1, 2, 0; outside one it changes nothing.
TEST_F(FieldPlayerCtrlTest, TheAttackKeysRequestTheTablesCommandsAndTheWeaponKeyCyclesTheMode) {
    auto battle = std::make_unique<CBattleManager>();
    CBattleManager* before = SetBattleManager(battle.get());
    const uint32_t chara = battle->AddEnemyChara(player, 0);
    const uint32_t enemy = battle->AddEnemyChara(AddObject("enemy", TVector3(0.0f, 0.0f, 5.0f)), 0);
    ASSERT_NE(chara, 0u);
    ASSERT_NE(enemy, 0u);
    battle->GetChara(chara)->target = BTL_CHARA_TARGET{enemy, 3, 1};
    const auto press = [&](uint32_t action, bool on) {
        input.actions[action].pressed = on ? 1 : 0;
        input.actions[action].on = on ? 1 : 0;
        input.actions[action].off = on ? 0 : 1;
    };
    const auto endCommands = [&] {
        for (BTL_CMD_INFO& cmd : battle->m_cmds) cmd = BTL_CMD_INFO{};
    };
    const PlayerAttackTable table = GetDefaultPlayerAttackTable();
    struct Case {
        const char* name;
        uint32_t key;
        float stickY;
        uint32_t expected;
    };
    const Case cases[] = {
        {"plain", kCmdAttack, 0.0f, table.attack},
        {"towards the target", kCmdAttack, 1.0f, table.attack},
        {"away from the target", kCmdAttack, -1.0f, table.turnAway},
        {"away within the dead zone", kCmdAttack, -0.6f, table.attack},
        {"hard", kCmdHardAttack, 0.0f, table.hard},
    };
    for (const Case& c : cases) {
        press(c.key, true);
        input.moveY = c.stickY;
        EXPECT_EQ(ctrl.UpdateBattle(*world, input, 0.02f), 1u) << c.name;
        const BTL_CMD_INFO* cmd = FindRunningBtlCmd(*battle, chara);
        ASSERT_NE(cmd, nullptr) << c.name;
        EXPECT_EQ(cmd->cmdId, c.expected) << c.name;
        EXPECT_EQ(cmd->values[0], enemy) << c.name;
        press(c.key, false);
        endCommands();
    }
    input.moveY = 0.0f;
    // A character with basic commands of its own attacks with them: word A for the plain attack,
    // word B for the hard one.
    battle->GetChara(chara)->cmdWords[0] = "own_attack"_h;
    battle->GetChara(chara)->cmdWords[1] = "own_hard"_h;
    for (const auto& [key, expected] : {std::pair{kCmdAttack, "own_attack"_h}, std::pair{kCmdHardAttack, "own_hard"_h}}) {
        press(key, true);
        EXPECT_EQ(ctrl.UpdateBattle(*world, input, 0.02f), 1u);
        ASSERT_NE(FindRunningBtlCmd(*battle, chara), nullptr);
        EXPECT_EQ(FindRunningBtlCmd(*battle, chara)->cmdId, expected);
        press(key, false);
        endCommands();
    }
    battle->GetChara(chara)->cmdWords[0] = battle->GetChara(chara)->cmdWords[1] = 0;
    // A refused attack (the character down) issues nothing.
    battle->GetChara(chara)->down = 1;
    press(kCmdAttack, true);
    EXPECT_EQ(ctrl.UpdateBattle(*world, input, 0.02f), 0u);
    EXPECT_EQ(FindRunningBtlCmd(*battle, chara), nullptr);
    battle->GetChara(chara)->down = 0;
    press(kCmdAttack, false);

    constexpr uint32_t kWeaponType = 24;  // "CMD_WEAPON_CHANGE_TYPE"
    SetPlayerWeaponMode(kWeaponModeManual);
    root.Data().partyStatus.work.battle.encounterId = 0;
    press(kWeaponType, true);
    ctrl.UpdateBattle(*world, input, 0.02f);
    EXPECT_EQ(GetPlayerWeaponMode(), kWeaponModeManual);
    root.Data().partyStatus.work.battle.encounterId = 7;
    const uint8_t cycle[] = {1, 2, 0, 1};
    for (uint8_t expected : cycle) {
        ctrl.UpdateBattle(*world, input, 0.02f);
        EXPECT_EQ(GetPlayerWeaponMode(), expected);
    }
    SetPlayerWeaponMode(kWeaponModeManual);
    root.Data().partyStatus.work.battle.encounterId = 0;
    SetBattleManager(before);
}

// The lock key locks the automatic target (the nearest) and lets it go when released; while
// locked the side keys move the lock to the nearest target on that side of the screen and keep
// it where there is none; a locked target that leaves the table releases the lock.
TEST_F(FieldPlayerCtrlTest, TheLockKeyLocksTheAutomaticTargetAndTheSideKeysMoveIt) {
    auto battle = std::make_unique<CBattleManager>();
    CBattleManager* before = SetBattleManager(battle.get());
    BuildModel(player);  // a lock waits for the player's body
    const uint32_t chara = battle->AddEnemyChara(player, 0);
    ASSERT_NE(chara, 0u);
    battle->GetChara(chara)->sideFlags = kBtlSideParty | kBtlSideControlled;
    uint32_t foes[3] = {};
    const float xs[3] = {3.0f, 0.0f, -3.0f};  // facing +z, the screen's right lies along -x
    for (uint32_t i = 0; i < 3; ++i) {
        foes[i] = battle->AddEnemyChara(AddObject(i == 0 ? "left" : i == 1 ? "mid" : "right",
                                                  TVector3(xs[i], 0.0f, 5.0f)),
                                        0);
        ASSERT_NE(foes[i], 0u);
        battle->GetChara(foes[i])->active = 1;
    }
    const auto set = [&](uint32_t action, bool pressed, bool on) {
        input.actions[action].pressed = pressed ? 1 : 0;
        input.actions[action].on = on ? 1 : 0;
        input.actions[action].off = on ? 0 : 1;
    };
    constexpr uint32_t kLockOn = 12, kLeft = 14, kRight = 15;
    root.Data().systemSaveData.m_TargetSwitch = false;  // the held lock key (no lock switch)
    const auto frame = [&] {
        battle->UpdateTargets(0.02f);
        ctrl.UpdateBattle(*world, input, 0.02f);
        set(kLeft, false, false);
        set(kRight, false, false);
        return battle->GetChara(chara)->target.handle;
    };
    EXPECT_EQ(frame(), 0u);  // not held: no lock
    set(kLockOn, true, true);
    EXPECT_EQ(frame(), foes[1]);  // the nearest
    EXPECT_EQ(FieldPlayerCtrl::GetTargetRecord(*battle->GetChara(chara), false).handle, foes[1]);
    set(kRight, true, true);
    EXPECT_EQ(frame(), foes[2]);
    set(kRight, true, true);
    EXPECT_EQ(frame(), foes[2]);  // nothing further right
    set(kLeft, true, true);
    EXPECT_EQ(frame(), foes[1]);
    set(kLeft, true, true);
    EXPECT_EQ(frame(), foes[0]);
    EXPECT_EQ(battle->GetCurrentTargetId(), foes[0]);
    // The locked one leaves: the lock moves on to the automatic target, the nearest.
    ASSERT_TRUE(battle->DeleteChara(foes[0]));
    battle->UpdateTargets(0.02f);
    EXPECT_TRUE(SearchBattleTarget(*battle, kBtlSearchKeep));
    EXPECT_EQ(battle->GetChara(chara)->target.handle, foes[1]);
    EXPECT_EQ(FieldPlayerCtrl::GetTargetRecord(*battle->GetChara(chara), false).handle, foes[1]);
    EXPECT_EQ(FieldPlayerCtrl::GetTargetRecord(*battle->GetChara(chara), true).handle, foes[1]);
    // Released key: the lock taken again is let go.
    EXPECT_EQ(frame(), foes[1]);
    set(kLockOn, false, false);
    EXPECT_EQ(frame(), 0u);
    root.Data().systemSaveData.m_TargetSwitch = true;
    SetBattleManager(before);
}

// With the system option's lock switch the lock toggles on each press of "CMD_TARGET_LOCK_DOWN"
// (the held lock key does nothing then); in an encounter whose group locks for the player an
// automatic lock made earlier is dropped and the flag cleared.
TEST_F(FieldPlayerCtrlTest, TheLockSwitchTogglesByPressAndALockingGroupDropsTheAutomaticLock) {
    auto battle = std::make_unique<CBattleManager>();
    CBattleManager* before = SetBattleManager(battle.get());
    BuildModel(player);  // a lock waits for the player's body
    const uint32_t chara = battle->AddEnemyChara(player, 0);
    ASSERT_NE(chara, 0u);
    battle->GetChara(chara)->sideFlags = kBtlSideParty | kBtlSideControlled;
    const uint32_t foe = battle->AddEnemyChara(AddObject("foe", TVector3(0.0f, 0.0f, 5.0f)), 0);
    ASSERT_NE(foe, 0u);
    battle->GetChara(foe)->active = 1;
    const auto set = [&](uint32_t action, bool pressed, bool on) {
        input.actions[action].pressed = pressed ? 1 : 0;
        input.actions[action].on = on ? 1 : 0;
        input.actions[action].off = on ? 0 : 1;
    };
    constexpr uint32_t kLockOn = 12, kLockDown = 13;
    const auto frame = [&] {
        battle->UpdateTargets(0.02f);
        ctrl.UpdateBattle(*world, input, 0.02f);
        return battle->GetChara(chara)->target.handle;
    };
    root.Data().systemSaveData.m_TargetSwitch = true;
    set(kLockOn, true, true);
    EXPECT_EQ(frame(), 0u);  // the held key is not the switch's
    set(kLockOn, false, false);
    set(kLockDown, true, true);
    EXPECT_EQ(frame(), foe);
    set(kLockDown, false, true);
    EXPECT_EQ(frame(), foe);  // held: stays
    set(kLockDown, true, true);
    EXPECT_EQ(frame(), 0u);  // pressed again: let go
    set(kLockDown, false, false);
    root.Data().systemSaveData.m_TargetSwitch = false;  // the held lock key below

    constexpr uint32_t kEncounter = 0x5EC9;
    EnemyGenerateManager& enemies = GetEnemyGenerateManagerInstance();
    GENERATE_GROUP_INFO* group = enemies.AddGenerateGroup(kEncounter, kGenerateGroupField);
    ASSERT_NE(group, nullptr);
    group->lockOnMode = GENERATE_GROUP_INFO::kLockOnAuto;
    root.Data().partyStatus.work.battle.encounterId = kEncounter;
    set(kLockOn, true, true);
    EXPECT_EQ(frame(), foe);  // the player's own lock
    ctrl.autoLocked = 1;  // as if the battle had locked it
    EXPECT_EQ(frame(), 0u);  // dropped
    EXPECT_EQ(ctrl.autoLocked, 0);
    EXPECT_EQ(frame(), foe);  // the held key locks again
    set(kLockOn, false, false);
    EXPECT_EQ(frame(), 0u);
    root.Data().partyStatus.work.battle.encounterId = 0;
    enemies.DropGroup(kEncounter);
    root.Data().systemSaveData.m_TargetSwitch = true;
    SetBattleManager(before);
}

// The palette's command mode: the palette shown on its first page on a battle map, or else the
// member's action in anything but standing, idling, walking, running or turning.
TEST_F(FieldPlayerCtrlTest, ThePaletteCommandModeHoldsForTheShownPaletteOrAnActingMember) {
    EXPECT_FALSE(ctrl.IsPalletCommandMode(*world, input));  // no action component
    ASSERT_TRUE(world->GetModelController().Init(7, 8, 8));
    CModelController* previousModels = SetModelController(&world->GetModelController());
    MDL_CREATE_INFO info;
    info.name = Member().name;
    info.path = "chr/figure.q7sk";
    info.loadKind = 1;
    info.memoryArea = kMapObjectModelArea;
    Member().model = *world->GetModelController().AddModel(info);
    world->GetModelController().ProcessRequests();
    CompleteCharaActParamClass();
    CompleteCharaActionClass();
    CCharaAction* action = FindOrAddCharaAction(GetModelObject(Member().model));
    ASSERT_NE(action, nullptr);
    struct Case {
        uint8_t actionId;
        bool mode;
    };
    const Case cases[] = {{0, true},         {kActIdStand, false}, {kActIdIdle, false}, {kActIdWalkIn, true},
                          {kActIdWalk, false}, {kActIdWalkOut, true}, {kActIdRunIn, true},  {kActIdRun, false},
                          {kActIdRunOut, true}, {kActIdRunTurn, false}, {kActIdTurn, false}, {kActIdCircle, true},
                          {kActIdAttack, true}};
    for (const Case& c : cases) {
        action->CurrentPart().actionId = c.actionId;
        EXPECT_EQ(ctrl.IsPalletCommandMode(*world, input), c.mode) << int{c.actionId};
    }
    // The first page shown on a battle map: command mode whatever the member does.
    action->CurrentPart().actionId = kActIdStand;
    input.palletShown = 1;
    SetWorldMap(0x51, 2);
    EXPECT_TRUE(ctrl.IsPalletCommandMode(*world, input));
    input.palletPage = 1;
    EXPECT_FALSE(ctrl.IsPalletCommandMode(*world, input));
    input.palletPage = 0;
    SetWorldMap(0x51, 3);
    EXPECT_FALSE(ctrl.IsPalletCommandMode(*world, input));
    world->GetModelController().Term();
    SetModelController(previousModels);
}

// The palette's buttons choose slots 0-3: the directions up, right, down, left, and the number
// buttons, which win when both are pressed in one frame.
// The command mode's weapon: the first charged set of the command's kind, never for a command
// without a weapon, nor while the set in hand is of the kind already; it waits while a set of
// the kind still charges.
TEST(PlayerControlTest, TheCommandModeTakesTheFirstChargedWeaponOfTheCommandsKind) {
    const struct {
        const char* name;
        WeaponSetChoice sets[3];
        uint8_t kind;
        uint32_t equipped;
        int32_t chosen;
        bool waits;  // nothing chosen yet, but a set of the kind still charges
    } kCases[] = {
        {"bow in set 2", {{2, true}, {3, true}, {6, true}}, 6, 0, 2, false},
        {"first of two", {{2, true}, {6, true}, {6, true}}, 6, 0, 1, false},
        {"uncharged skipped", {{2, true}, {6, false}, {6, true}}, 6, 0, 2, true},
        {"none charged", {{2, true}, {6, false}, {0, false}}, 6, 0, -1, true},
        {"no such kind", {{2, true}, {3, true}, {0, false}}, 6, 0, -1, false},
        {"no weapon use", {{0, false}, {0, true}, {2, true}}, 0, 1, -1, false},
        {"in hand already", {{6, false}, {6, true}, {2, true}}, 6, 0, -1, false},
        {"no set in hand", {{2, true}, {6, true}, {2, true}}, 6, 255, 1, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChooseCommandWeaponSet(c.sets, c.kind, c.equipped), c.chosen);
        EXPECT_EQ(IsCommandWeaponCharging(c.sets, c.kind, c.equipped), c.waits);
    }
}

// A palette command goes in while nothing runs, or into a running combo step whose combo lists
// it next; never into a step that is ending, into a command that is no combo step, nor for a
// character whose actions keep no combo.
TEST(PlayerControlTest, APaletteCommandCutsOnlyIntoAComboStepThatListsIt) {
    constexpr uint32_t kSkill = "pallet_slash"_h;
    const struct {
        const char* name;
        bool running;
        uint8_t comboStep;
        uint8_t ending;
        uint8_t present;
        uint32_t listed;
        bool may;
    } kCases[] = {
        {"nothing runs", false, 0, 0, 0, 0, true},
        {"listed by the step", true, 1, 0, 1, kSkill, true},
        {"another command listed", true, 1, 0, 1, "normal_attack"_h, false},
        {"the step is ending", true, 1, 1, 1, kSkill, false},
        {"no combo step", true, 0, 0, 1, kSkill, false},
        {"no combo kept", true, 1, 0, 0, kSkill, false},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        BtlCharaWork chara;
        chara.combo.present = c.present;
        if (c.listed != 0) chara.combo.allowedNext[chara.combo.allowedCount++] = c.listed;
        BTL_CMD_INFO running;
        running.comboStep = c.comboStep;
        running.endRequested = c.ending;
        EXPECT_EQ(PaletteCommandMayStart(chara, c.running ? &running : nullptr, kSkill), c.may);
    }
}

TEST(PlayerControlTest, ThePaletteNumberButtonsWinOverTheDirections) {
    constexpr uint32_t kUp = 25, kDown = 26, kLeft = 27, kRight = 28, k01 = 29, k02 = 30, k04 = 32;
    struct Case {
        std::vector<uint32_t> pressed;
        int32_t slot;
    };
    const Case cases[] = {
        {{}, -1},          {{kUp}, 0},         {{kRight}, 1},       {{kDown}, 2},   {{kLeft}, 3},
        {{k01}, 0},        {{k04}, 3},         {{k02, kUp}, 1},     {{kLeft, k01}, 0},
    };
    for (const Case& c : cases) {
        PlayerInputState input;
        input.Init();
        for (uint32_t action : c.pressed) input.actions[action].pressed = 1;
        EXPECT_EQ(FieldPlayerCtrl::ChoosePaletteSlot(input), c.slot) << c.pressed.size();
    }
}

// A press of the support order sends the player's squad leader the order (kind 6, the player as
// orderer, kind byte 2, the squad's slot), counts it and requests the player's "funya_order";
// with a surfing partner present the press is the surfing order and no funya order goes out. An
// aimed order without the player's target takes the nearest fitting enemy within 200 units.
TEST_F(FieldPlayerCtrlTest, TheSupportPressOrdersThePlayersSquadUnlessASurfingPartnerTakesIt) {
    auto battle = std::make_unique<CBattleManager>();
    CBattleManager* before = SetBattleManager(battle.get());
    ASSERT_TRUE(CreateFunyaManager());
    CFunyaManager* funya = GetFunyaManager();
    const uint32_t chara = battle->AddEnemyChara(player, 0);
    ASSERT_NE(chara, 0u);
    battle->GetChara(chara)->sideFlags = kBtlSideParty;
    FUNYA_UNIT* unit = AllocFunyaUnitRecord();
    ASSERT_NE(unit, nullptr);
    ASSERT_NE(funya->SetFunyaSquadLeader(*funya->GetSquad(2), 2, unit->unitHandle), 0u);
    input.actions[kCmdBtlOrderFunyaSuport].pressed = 1;
    const uint32_t ordersBefore = root.Data().playData.m_Permanent.m_OrderFunyaCnt;
    // Only a squad near the leader with its attack request started and the funya input flag up
    // takes the order; of two such, the nearer (a slot without a leading unit takes none).
    funya->GetFunyaSquadSlot(2)->stateBits = 0x01 | 0x10;
    EXPECT_EQ(ctrl.UpdateBattle(*world, input, 0.02f), 0u);
    EXPECT_EQ(funya->GetRequests().GetCount(), 0u);
    funya->GetFunyaSquadSlot(3)->stateBits = 0x1F;
    funya->GetFunyaSquadSlot(3)->ranking = 1.0f;
    EXPECT_EQ(ctrl.UpdateBattle(*world, input, 0.02f), 0u);
    EXPECT_EQ(funya->GetRequests().GetCount(), 0u);
    funya->GetFunyaSquadSlot(2)->stateBits = 0x19;
    funya->GetFunyaSquadSlot(2)->ranking = 0.5f;

    EXPECT_EQ(ctrl.UpdateBattle(*world, input, 0.02f), 1u);
    FunyaRequestList& requests = funya->GetRequests();
    ASSERT_EQ(requests.GetCount(), 1u);
    EXPECT_EQ(requests.At(0).kind, kFunyaRequestSquadOrder);
    EXPECT_EQ(requests.At(0).unitHandle, unit->unitHandle);
    FunyaOrderRequest order;
    std::memcpy(&order, requests.At(0).payload, sizeof order);
    EXPECT_EQ(order.orderer, chara);
    EXPECT_EQ(order.kind, 2);
    EXPECT_EQ(order.squad, 2);
    EXPECT_EQ(root.Data().playData.m_Permanent.m_OrderFunyaCnt, ordersBefore + 1);
    const BTL_CMD_INFO* own = FindRunningBtlCmd(*battle, chara);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->cmdId, "funya_order"_h);
    *FindRunningBtlCmd(*battle, chara) = BTL_CMD_INFO{};

    battle->surfingPartnerOn = 1;
    battle->surfingPartner = battle->AddEnemyChara(AddObject("surfer", TVector3(2.0f, 0.0f, 0.0f)), 0);
    EXPECT_EQ(ctrl.UpdateBattle(*world, input, 0.02f), 1u);
    EXPECT_EQ(requests.GetCount(), 1u);
    ASSERT_NE(FindRunningBtlCmd(*battle, chara), nullptr);
    EXPECT_EQ(FindRunningBtlCmd(*battle, chara)->cmdId, "surfing_support_order"_h);
    battle->DeleteChara(battle->surfingPartner);
    battle->surfingPartnerOn = 0;

    // The nearest fitting enemy: not beyond 200 units, not down or untargetable, not the party;
    // of two at one distance the later slot.
    EXPECT_EQ(FindNearestFunyaOrderTarget(*world, *battle, Member().position), 0u);
    const uint32_t far = battle->AddEnemyChara(AddObject("far", TVector3(0.0f, 0.0f, 200.5f)), 0);
    EXPECT_EQ(FindNearestFunyaOrderTarget(*world, *battle, Member().position), 0u);
    const uint32_t edge = battle->AddEnemyChara(AddObject("edge", TVector3(0.0f, 0.0f, 200.0f)), 0);
    EXPECT_EQ(FindNearestFunyaOrderTarget(*world, *battle, Member().position), edge);
    const uint32_t nearA = battle->AddEnemyChara(AddObject("nearA", TVector3(30.0f, 0.0f, 0.0f)), 0);
    const uint32_t nearB = battle->AddEnemyChara(AddObject("nearB", TVector3(-30.0f, 0.0f, 0.0f)), 0);
    EXPECT_EQ(FindNearestFunyaOrderTarget(*world, *battle, Member().position), nearB);
    battle->GetChara(nearB)->untargetable = 1;
    EXPECT_EQ(FindNearestFunyaOrderTarget(*world, *battle, Member().position), nearA);
    battle->GetChara(nearA)->down = 1;
    EXPECT_EQ(FindNearestFunyaOrderTarget(*world, *battle, Member().position), edge);
    (void)far;
    DestroyFunyaManager();
    SetBattleManager(before);
}

// A squad ordered as a support carries the technique it gives as its order value: the order is
// aimed when that technique's battle command is of the aimed type (26), and goes at the nearest
// battle character of the command's target class (an enemy unless the class is 2-7); a technique
// of another command type is sent without a target.
TEST_F(FieldPlayerCtrlTest, AnOrderCarryingAnAimedTechniqueGoesAtTheNearestOfItsTargetClass) {
    auto battle = std::make_unique<CBattleManager>();
    CBattleManager* before = SetBattleManager(battle.get());
    ASSERT_TRUE(CreateFunyaManager());
    CFunyaManager* funya = GetFunyaManager();
    std::vector<TechnicRecord> technics = {{0x700, 0x800, 0, 0, 0}, {0x701, 0x801, 0, 0, 0}, {0x702, 0x802, 0, 0, 0},
                                           {0x703, 0x803, 0, 0, 0}};
    std::vector<BtlCmdRecord> commands(4);
    commands[0].cmdId = 0x800;
    commands[0].cmdType = 26;
    commands[1].cmdId = 0x801;
    commands[1].cmdType = 5;
    commands[2].cmdId = 0x802;  // aimed at the party side (target class 2)
    commands[2].cmdType = 26;
    commands[3].cmdId = 0x803;  // a class outside 2-7 aims at an enemy
    commands[3].cmdType = 26;
    for (BtlCmdRecord& command : commands) command.baseIndex = command.firstSteffIndex = command.hitIndex = -1;
    std::vector<BtlCmdBaseRecord> bases(2);
    bases[0].value2 = 2;
    bases[1].value2 = 9;
    commands[2].baseIndex = 0;
    commands[3].baseIndex = 1;
    std::vector<uint16_t> index(commands.size());
    GDSBattleCmd& cmdTable = *root.Root().GetTable<GDSBattleCmd>(GameDataSlot::BattleCmd);
    cmdTable.m_bases.Init(bases.data(), static_cast<uint32_t>(bases.size()));
    cmdTable.m_commands.Init(commands.data(), static_cast<uint32_t>(commands.size()));
    cmdTable.m_commands.AttachBlock(index.data(), static_cast<uint32_t>(index.size()));
    cmdTable.m_commands.SortIndexBlock();
    cmdTable.MarkLoaded(nullptr, 0);
    GDSBattleTechnic& technicTable = *root.Root().GetTable<GDSBattleTechnic>(GameDataSlot::BattleTechnic);
    technicTable.m_technics.Init(technics.data(), static_cast<uint32_t>(technics.size()));
    technicTable.MarkLoaded(nullptr, 0);

    const uint32_t chara = battle->AddEnemyChara(player, 0);
    ASSERT_NE(chara, 0u);
    battle->GetChara(chara)->sideFlags = kBtlSideParty;
    const uint32_t foe = battle->AddEnemyChara(AddObject("foe", TVector3(3.0f, 0.0f, 0.0f)), 0);
    FUNYA_UNIT* unit = AllocFunyaUnitRecord();
    ASSERT_NE(unit, nullptr);
    ASSERT_NE(funya->SetFunyaSquadLeader(*funya->GetSquad(1), 1, unit->unitHandle), 0u);
    funya->GetFunyaSquadSlot(1)->stateBits = 0x19;
    input.actions[kCmdBtlOrderFunyaSuport].pressed = 1;
    FunyaRequestList& requests = funya->GetRequests();
    // The player locked on the foe: an order of class 2 passes over it for the nearest of the party
    // side (the player itself here); orders without a class of 2-7 keep the foe.
    struct Case {
        uint32_t technique;
        bool locked;
        uint32_t target;
    };
    const Case cases[] = {{0x700u, false, foe}, {0x701u, false, 0u},  {0x702u, false, chara},
                          {0x702u, true, chara}, {0x703u, true, foe}, {0x703u, false, foe}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << c.technique << (c.locked ? " locked" : ""));
        requests.Clear();
        if (BTL_CMD_INFO* own = FindRunningBtlCmd(*battle, chara)) *own = BTL_CMD_INFO{};
        battle->GetChara(chara)->target.kind = c.locked ? 1 : 0;
        battle->GetChara(chara)->target.handle = c.locked ? foe : 0;
        funya->GetFunyaSquadSlot(1)->orderValue = c.technique;
        EXPECT_EQ(ctrl.UpdateBattle(*world, input, 0.02f), 1u);
        ASSERT_EQ(requests.GetCount(), 1u);
        FunyaOrderRequest order;
        std::memcpy(&order, requests.At(0).payload, sizeof order);
        EXPECT_EQ(order.command, c.technique);
        EXPECT_EQ(order.target, c.target);
        EXPECT_EQ(order.found, c.target != 0 ? 1 : 0);
    }
    requests.Clear();
    cmdTable.m_commands.Clear();
    cmdTable.m_bases.Clear();
    technicTable.m_technics.Clear();
    DestroyFunyaManager();
    SetBattleManager(before);
}

// With no other member to take over, the change after a fall fails and sets the member-lost
// request; while control flag bit 5 forbids changes nothing is tried and nothing is set.
TEST_F(FieldPlayerCtrlTest, AFallWithNoMemberToTakeOverSetsTheMemberLostRequest) {
    const uint32_t flags = GetFunyaCtrlFlagWord();
    SetFunyaCtrlFlagWord(flags | (1u << 5));
    ctrl.ChangeCharaAfterFall(*world);
    EXPECT_EQ(ctrl.memberLostRequest, 0);
    SetFunyaCtrlFlagWord(flags & ~(1u << 5));
    const uint32_t controlled = FindControlledMember(*world) != nullptr ? FindControlledMember(*world)->handle : 0;
    ctrl.ChangeCharaAfterFall(*world);
    EXPECT_EQ(ctrl.memberLostRequest, 1);
    const MapObject* now = FindControlledMember(*world);
    EXPECT_EQ(now != nullptr ? now->handle : 0u, controlled);
    SetFunyaCtrlFlagWord(flags);
}

// The guard lasts while its button is held: held, the running guard stays; once the button is
// up the guard command ends. Another running command is left alone.
TEST_F(FieldPlayerCtrlTest, ReleasingTheGuardButtonEndsTheGuard) {
    auto battle = std::make_unique<CBattleManager>();
    CBattleManager* before = SetBattleManager(battle.get());
    const uint32_t chara = battle->AddEnemyChara(player, 0);
    ASSERT_NE(chara, 0u);
    constexpr uint32_t kGuard = 21;  // "CMD_GUARD"
    input.actions[kGuard].pressed = 1;
    input.actions[kGuard].on = 1;
    input.actions[kGuard].off = 0;
    EXPECT_EQ(ctrl.UpdateBattle(*world, input, 0.02f), 2u);
    input.actions[kGuard].pressed = 0;
    EXPECT_EQ(ctrl.UpdateBattle(*world, input, 0.02f), 0u);
    ASSERT_NE(FindRunningBtlCmd(*battle, chara), nullptr);
    input.actions[kGuard].on = 0;
    input.actions[kGuard].off = 1;
    ctrl.UpdateBattle(*world, input, 0.02f);
    ASSERT_NE(FindRunningBtlCmd(*battle, chara), nullptr);
    EXPECT_EQ(FindRunningBtlCmd(*battle, chara)->endRequested, 1);  // the command list's next update ends it
    battle->m_cmdList.Update(0.0f);
    EXPECT_EQ(FindRunningBtlCmd(*battle, chara), nullptr);
    BtlCmdRequest other;
    InitBtlCmdRequest(other);
    other.actor = chara;
    other.cmdId = "normal_attack"_h;
    ASSERT_TRUE(battle->CheckCmdRequest(nullptr, other));
    ctrl.UpdateBattle(*world, input, 0.02f);
    ASSERT_NE(FindRunningBtlCmd(*battle, chara), nullptr);
    EXPECT_EQ(FindRunningBtlCmd(*battle, chara)->cmdId, "normal_attack"_h);
    SetBattleManager(before);
}

// Behind a running attack the avoid and the guard are cancelling chains and the attacks combo
// steps that chain on. A held guard asks again each frame but never queues a second guard, a
// second avoid press while the first still waits to cut in adds none, and the guard button's
// release ends the guard also when another command of the character comes first.
TEST_F(FieldPlayerCtrlTest, TheAvoidAndGuardCutInAsCancellingChainsWithoutQueueingUp) {
    auto battle = std::make_unique<CBattleManager>();
    CBattleManager* before = SetBattleManager(battle.get());
    const uint32_t chara = battle->AddEnemyChara(player, 0);
    ASSERT_NE(chara, 0u);
    constexpr uint32_t kGuard = 21;  // "CMD_GUARD"
    const auto set = [&](uint32_t action, bool pressed, bool on) {
        input.actions[action].pressed = pressed ? 1 : 0;
        input.actions[action].on = on ? 1 : 0;
        input.actions[action].off = on ? 0 : 1;
    };
    const auto records = [&](uint32_t cmdId) {
        uint32_t count = 0;
        for (const BTL_CMD_INFO& cmd : battle->m_cmds) count += cmd.handle != 0 && cmd.cmdId == cmdId ? 1 : 0;
        return count;
    };
    set(kCmdAttack, true, true);
    ASSERT_EQ(ctrl.UpdateBattle(*world, input, 0.02f), 1u);
    set(kCmdAttack, false, false);
    const BTL_CMD_INFO* attack = FindRunningBtlCmd(*battle, chara);
    ASSERT_NE(attack, nullptr);
    EXPECT_EQ(attack->comboStep, 1);
    EXPECT_EQ(attack->chain, 1);
    EXPECT_EQ(attack->guardCancel, 0);

    set(kGuard, true, true);
    EXPECT_EQ(ctrl.UpdateBattle(*world, input, 0.02f), 2u);  // requested behind the attack
    const BTL_CMD_INFO* guard = FindBtlCmdOfCharaById(*battle, chara, "normal_guard"_h, true);
    ASSERT_NE(guard, nullptr);
    EXPECT_EQ(guard->chain, 1);
    EXPECT_EQ(guard->guardCancel, 1);
    EXPECT_EQ(guard->isCutIn, 1);
    set(kGuard, false, true);
    for (int frame = 0; frame < 3; ++frame) EXPECT_EQ(ctrl.UpdateBattle(*world, input, 0.02f), 0u) << frame;
    EXPECT_EQ(records("normal_guard"_h), 1u);
    set(kGuard, false, false);
    ctrl.UpdateBattle(*world, input, 0.02f);
    EXPECT_EQ(guard->endRequested, 1);
    EXPECT_EQ(attack->endRequested, 0);

    set(kCmdAvoid, true, true);
    EXPECT_EQ(ctrl.UpdateBattle(*world, input, 0.02f), 4u);
    EXPECT_EQ(ctrl.UpdateBattle(*world, input, 0.02f), 0u);  // pressed again while it waits
    EXPECT_EQ(records("avoid_step_front"_h), 1u);
    const BTL_CMD_INFO* avoid = FindBtlCmdOfCharaById(*battle, chara, "avoid_step_front"_h, true);
    ASSERT_NE(avoid, nullptr);
    EXPECT_EQ(avoid->guardCancel, 1);
    SetBattleManager(before);
}

// The character change on a physics ground: the party hands the control to the next member,
// which must stand within 50 units over ground within 10 units below. A change shows the
// "chrChange" visual on the new member, counts the change and forgets the weapon choice; a
// member too far or over no ground refuses it, the party's own selection left as it made it.
class FieldPlayerCtrlChangeTest : public FieldPlayerCtrlTest {
protected:
    void SetUp() override {
        FieldPlayerCtrlTest::SetUp();
        varo::PhysXInitDesc desc;
        desc.areaId = 10;
        desc.threadCount = 1;
        ASSERT_TRUE(varo::PhysXManager::Init(desc));
        varo::SetPhysicsManager(&varo::GetPhysXManagerRecord());
        m_material = varo::CreatePhysXMaterial(0.5f, 0.5f, 0.0f);
        // Ground from -60 to 60 on x and z (its top at y = 0).
        plat::physics::RigidStatic* ground = plat::physics::RigidStatic::Create(plat::physics::Pose{{0.0f, -0.5f, 0.0f}});
        ground->CreateShape(plat::physics::Geometry::Box({60.0f, 0.5f, 60.0f}), *m_material, 0x0B)->SetQueryFilterData({0x1});
        varo::GetPhysXManagerRecord().scene->AddActor(*ground);
        m_ground = ground;
        Party().Reset();
        Bind(0, player, true);
    }
    void TearDown() override {
        ClearCharaStatusEffVisuals();
        if (m_ground != nullptr) m_ground->Release();
        if (m_material != nullptr) m_material->Release();
        varo::SetPhysicsManager(nullptr);
        varo::PhysXManager::Term();
        FieldPlayerCtrlTest::TearDown();
    }
    CGDDPartyStatus& Party() { return root.Data().partyStatus; }
    // Party member i (a present regular member) with the field object `handle`, in slot i.
    void Bind(uint32_t i, uint32_t handle, bool leader) {
        const CharaHandle chara = CharaHandle::Make(i, 0);
        PARTY_CHARA_INFO_P& member = Party().m_InfoPermanent.partyList.m_buffer[i];
        member = PARTY_CHARA_INFO_P{};
        member.charaHdl = chara;
        member.partyType = kPartyCharaRegular;
        member.isMain = true;
        member.isLeader = leader;
        Party().m_Collection.handles[i] = chara;
        PartyMemberWork& work = Party().work.members[i];
        work = PartyMemberWork{};
        work.handle = chara;
        work.words[kMemberObjectHandle] = handle;
        world->GetFieldPartySlot(i).objectHandle = handle;
    }
    uint32_t Controlled() {
        const MapObject* member = FindControlledMember(*world);
        return member != nullptr ? member->handle : 0u;
    }
    plat::physics::Material* m_material = nullptr;
    plat::physics::RigidActor* m_ground = nullptr;
};

TEST_F(FieldPlayerCtrlChangeTest, TheChangeGoesToANearMemberOverGroundAndShowsItsVisual) {
    const uint32_t other = AddObject("other", TVector3(3.0f, 0.0f, 0.0f));
    Bind(1, other, false);
    ASSERT_EQ(Controlled(), player);
    input.actions[kCmdCharaChangeU].pressed = 1;
    ctrl.weaponSlot = 2;
    ctrl.weaponMember = player;
    ctrl.weaponPending = 1;  // its switch display still runs
    ctrl.weaponTimer = 0.5f;
    const uint16_t changes = root.Data().playData.m_Permanent.m_ChangeChara;
    EXPECT_TRUE(ctrl.ChangeChara(*world, input));
    EXPECT_EQ(Controlled(), other);
    EXPECT_NE(FindCharaStatusEffVisual(other, "chrChange"_h), nullptr);
    EXPECT_EQ(FindCharaStatusEffVisual(player, "chrChange"_h), nullptr);
    EXPECT_EQ(root.Data().playData.m_Permanent.m_ChangeChara, changes + 1);
    EXPECT_EQ(ctrl.weaponSlot, -1);
    EXPECT_EQ(ctrl.weaponMember, 0u);
    EXPECT_EQ(GetPlayerWeaponSlot(), 255);
    EXPECT_EQ(ctrl.weaponPending, 0);
    EXPECT_EQ(ctrl.weaponTimer, 0.0f);

    // Neither key pressed: nothing.
    input.actions[kCmdCharaChangeU].pressed = 0;
    EXPECT_FALSE(ctrl.ChangeChara(*world, input));
    EXPECT_EQ(Controlled(), other);
}

TEST_F(FieldPlayerCtrlChangeTest, AMemberTooFarOrOverNoGroundRefusesTheChange) {
    struct Case {
        const char* name;
        TVector3 at;
    };
    const Case cases[] = {{"beyond 50 units", TVector3(0.0f, 0.0f, 50.5f)},
                          {"no ground within 10 below", TVector3(3.0f, 11.5f, 0.0f)}};
    for (const Case& c : cases) {
        const uint32_t other = AddObject(c.name, c.at);
        Bind(0, player, true);
        Bind(1, other, false);
        SelectFieldPartyMembers(*world);
        ASSERT_EQ(Controlled(), player) << c.name;
        input.actions[kCmdCharaChangeD].pressed = 1;
        EXPECT_FALSE(ctrl.ChangeChara(*world, input)) << c.name;
        EXPECT_EQ(Controlled(), other) << c.name;  // the party's own selection stands
        EXPECT_EQ(FindCharaStatusEffVisual(other, "chrChange"_h), nullptr) << c.name;
        world->GetMapObjects().DeleteMapObject(other);
    }
}

// A battle command table the held follow-ups read: an aiming shot whose follow-up is a burst
// (aim index 2), a held skill whose release is a blast that lights its slot, and a plain command.
class FieldPlayerCtrlHeldCmdTest : public FieldPlayerCtrlTest {
protected:
    void SetUp() override {
        FieldPlayerCtrlTest::SetUp();
        commands.resize(3);
        for (BtlCmdRecord& command : commands) command.baseIndex = command.firstSteffIndex = command.hitIndex = -1;
        commands[0].cmdId = static_cast<int32_t>("aim_shot"_h);
        commands[0].followUpCmd = static_cast<int32_t>("aim_burst"_h);
        commands[0].aimIndex = 2;
        commands[1].cmdId = static_cast<int32_t>("charge_skill"_h);
        commands[1].releaseCmd = static_cast<int32_t>("charge_blast"_h);
        commands[1].releaseHighlight = 1;
        commands[1].cmdType = kHeldCmdStopsClickType;
        commands[2].cmdId = static_cast<int32_t>("plain_skill"_h);
        index.resize(commands.size());
        GDSBattleCmd& table = Table();
        table.m_commands.Init(commands.data(), static_cast<uint32_t>(commands.size()));
        table.m_commands.AttachBlock(index.data(), static_cast<uint32_t>(index.size()));
        table.m_commands.SortIndexBlock();
        table.MarkLoaded(nullptr, 0);
        before = SetBattleManager(battle.get());
        chara = battle->AddEnemyChara(player, 0);
        ASSERT_NE(chara, 0u);
        battle->GetChara(chara)->sideFlags = kBtlSideParty | kBtlSideControlled;
    }
    void TearDown() override {
        Table().m_commands.Clear();
        SetBattleManager(before);
        FieldPlayerCtrlTest::TearDown();
    }
    GDSBattleCmd& Table() { return *root.Root().GetTable<GDSBattleCmd>(GameDataSlot::BattleCmd); }
    void Hold(uint32_t action, bool on) {
        input.actions[action].pressed = on ? 1 : 0;
        input.actions[action].on = on ? 1 : 0;
        input.actions[action].off = on ? 0 : 1;
    }
    // The command started and running, as the list leaves it once its start has gone through.
    BTL_CMD_INFO* Run(uint32_t cmdId, int32_t slot) {
        BtlCmdRequest request;
        InitBtlCmdRequest(request);
        request.actor = chara;
        request.cmdId = cmdId;
        request.slot = slot;
        uint32_t handle = 0;
        if (!battle->CheckCmdRequest(&handle, request)) return nullptr;
        BTL_CMD_INFO* cmd = battle->GetCmdInfo(handle);
        if (cmd != nullptr) cmd->state = kBtlCmdRunning;
        return cmd;
    }
    const BTL_CMD_INFO* Listed(uint32_t cmdId) { return FindBtlCmdOfCharaById(*battle, chara, cmdId, false); }

    std::unique_ptr<CBattleManager> battle = std::make_unique<CBattleManager>();
    CBattleManager* before = nullptr;
    uint32_t chara = 0;
    std::vector<BtlCmdRecord> commands;
    std::vector<uint16_t> index;
};

// While the second weapon's held shot runs, the aim marks up to its aim level of targets (index
// 2: six); the follow-up waits while "CMD_SUB_ATTACK" is held and goes once it is up, taking the
// shot's place, once per shot. A command without a follow-up aims at nothing.
TEST_F(FieldPlayerCtrlHeldCmdTest, TheSecondWeaponsHeldShotLetsItsFollowUpGoOnceTheButtonIsUp) {
    BTL_CMD_INFO* shot = Run("aim_shot"_h, -1);
    ASSERT_NE(shot, nullptr);
    Hold(kCmdSubAttack, true);
    EXPECT_FALSE(ctrl.UpdateAimedFollowUp(*world, input));
    EXPECT_EQ(battle->m_targetManager.multiLockLimit, GetBtlCmdAimLevel(2));
    EXPECT_EQ(battle->m_targetManager.multiLockLimit, 6u);
    EXPECT_EQ(Listed("aim_burst"_h), nullptr);
    Hold(kCmdSubAttack, false);
    EXPECT_TRUE(ctrl.UpdateAimedFollowUp(*world, input));
    EXPECT_EQ(shot->endRequested, 1);
    ASSERT_NE(Listed("aim_burst"_h), nullptr);
    EXPECT_FALSE(ctrl.UpdateAimedFollowUp(*world, input));  // one follow-up per shot

    for (BTL_CMD_INFO& cmd : battle->m_cmds) cmd = BTL_CMD_INFO{};
    battle->m_targetManager.SetMultiLockLimit(0);
    ASSERT_NE(Run("plain_skill"_h, -1), nullptr);
    EXPECT_FALSE(ctrl.UpdateAimedFollowUp(*world, input));
    EXPECT_EQ(battle->m_targetManager.multiLockLimit, 0u);
}

// A held palette command with a release command charges while either button of its slot (slot
// 1: "CMD_BTL_SKILL_RIGHT" and "CMD_BTL_SKILL_02") is held; with both up the charge display is
// cleared, the release goes in the held command's place with the slot, and the slot is lit. The
// battle frame reports the release as a command; a palette command without one is left alone.
TEST_F(FieldPlayerCtrlHeldCmdTest, AHeldPaletteCommandReleasesOnceBothItsButtonsAreUp) {
    constexpr uint32_t kRight = 28, k02 = 30;
    BTL_CMD_INFO* held = Run("charge_skill"_h, 1);
    ASSERT_NE(held, nullptr);
    for (uint32_t button : {k02, kRight}) {
        Hold(button, true);
        input.battle.ClearPalletRequests();
        EXPECT_FALSE(ctrl.UpdateSkillRelease(*world, input)) << button;
        EXPECT_EQ(input.battle.chargeSlot, 1) << button;
        EXPECT_EQ(input.battle.chargeFlag, 0) << button;
        EXPECT_EQ(input.battle.chargeStopClick, 1) << button;  // a held command of kind 1
        EXPECT_EQ(Listed("charge_blast"_h), nullptr) << button;
        Hold(button, false);
    }
    EXPECT_EQ(ctrl.UpdateBattle(*world, input, 0.02f), 1u);
    EXPECT_EQ(input.battle.chargeFlag, 1);
    EXPECT_EQ(input.battle.chargeStopClick, 0);
    EXPECT_EQ(input.battle.decidedSlot, 1);
    EXPECT_EQ(held->endRequested, 1);
    const BTL_CMD_INFO* release = Listed("charge_blast"_h);
    ASSERT_NE(release, nullptr);
    EXPECT_EQ(release->menuSlot, 1);
    EXPECT_FALSE(ctrl.UpdateSkillRelease(*world, input));  // once per held command

    for (BTL_CMD_INFO& cmd : battle->m_cmds) cmd = BTL_CMD_INFO{};
    ASSERT_NE(Run("plain_skill"_h, 2), nullptr);
    input.battle.ClearPalletRequests();
    EXPECT_FALSE(ctrl.UpdateSkillRelease(*world, input));
    EXPECT_EQ(input.battle.chargeSlot, BTL_PLAYER_INPUT::kNoChargeSlot);
}

// Each battle frame asks the palettes afresh: the one whose page is shown expands (page 0 the
// skills, page 1 the second style) unless input is held back; and the party panels' hold byte is
// cleared.
TEST_F(FieldPlayerCtrlHeldCmdTest, TheBattleFrameExpandsThePaletteOfTheShownPageAndLetsThePanelsGo) {
    struct Case {
        uint8_t shown, page, blocked;
        uint8_t skills, style;
    };
    const Case cases[] = {{0, 0, 0, 0, 0}, {1, 0, 0, 2, 0}, {1, 1, 0, 0, 2}, {1, 0, 1, 0, 0}, {1, 1, 1, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.shown) << int(c.page) << int(c.blocked));
        input.palletShown = c.shown;
        input.palletPage = c.page;
        input.inputBlocked = c.blocked;
        input.battle.decidedSlot = 3;
        battle->m_hudBridge.playerStatusHold = 1;
        ctrl.UpdateBattle(*world, input, 0.02f);
        EXPECT_EQ(input.battle.palletMode[0], c.skills);
        EXPECT_EQ(input.battle.palletMode[1], c.style);
        EXPECT_EQ(input.battle.decidedSlot, -1);
        EXPECT_EQ(battle->m_hudBridge.playerStatusHold, 0);
    }
    input.palletShown = input.palletPage = input.inputBlocked = 0;
}

}  // namespace
}  // namespace vesk
