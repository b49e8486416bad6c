// The control action's request queue and its frame: where an add lands and when it is refused,
// the owner test of jumps and commands, plain moves overridden by a priority move, short pushes
// held back for four frames (not under a script), a jump press turned into a release, and a
// command's turn into a forward move.
#include "game/chara/action/chara_ctrl_action.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/class_registry.h"
#include "engine/object/object_flags.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/action/chara_action.h"
#include "tests/engine/object/object_fixture.h"
#include "tests/support/peek/game/chara/action/chara_ctrl_action_peek.h"

namespace vesk {
namespace {

using varo::operator""_h;
using varo::TVector3;

class CtrlActionTest : public varo::test::ObjectSystemTest {
protected:
    void SetUp() override {
        // The class registry is filled by the start-up pass; without it nothing can be made.
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        varo::test::ObjectSystemTest::SetUp();
        CompleteCharaActParamClass();  // false when start-up did it
        CompleteCharaCtrlActionClass();
        CompleteCharaActionClass();
        owner = Make("chara");
        owner->SetLocalPos(TVector3(1.0f, 0.0f, 2.0f));
        owner->SetLocalRot(varo::TVector4(0.0f, 0.5f, 0.0f, varo::CObject::kEulerMarker));
        param = FindOrAddCharaActParam(owner);
        player = FindOrAddCharaAction(owner);
        action = dynamic_cast<CCharaCtrlAction*>(varo::CreateRegisteredObject(owner, kArea, "CCharaCtrlAction"_h));
        ASSERT_NE(param, nullptr);
        ASSERT_NE(player, nullptr);
        ASSERT_NE(action, nullptr);
        player->SetEnable(true);
    }
    static CtrlActMoveRequest Move(float x, float z, float speedScale = 0.0f) {
        CtrlActMoveRequest r;
        r.x = x;
        r.z = z;
        r.speedScale = speedScale;
        return r;
    }

    varo::CObject* owner = nullptr;
    CCharaActParam* param = nullptr;
    CCharaAction* player = nullptr;
    CCharaCtrlAction* action = nullptr;
};

TEST_F(CtrlActionTest, AddsTakeTheEntryAtTheCountOrTheFirstFreeAndAFullQueueOrUnknownKindRefuses) {
    CCharaCtrlAction::BtlAiReqList list;
    EXPECT_EQ(list.AddRequest(kCtrlActFree), nullptr);
    EXPECT_EQ(list.AddRequest(kCtrlActKindCount), nullptr);
    EXPECT_EQ(list.count, 0u);
    for (uint32_t i = 0; i < CCharaCtrlAction::kSlots; ++i) ASSERT_NE(list.AddRequest(kCtrlActStance), nullptr) << i;
    EXPECT_EQ(list.AddRequest(kCtrlActStance), nullptr);
    EXPECT_EQ(list.FindFreeRequest(), nullptr);
    // Below 32 counted, a taken entry at the count sends the add to the first free one.
    list.count = 1;
    list.entries[5].kind = kCtrlActFree;
    uint8_t* payload = list.AddRequest(kCtrlActJump);
    EXPECT_EQ(payload, list.entries[5].payload);
    EXPECT_EQ(list.entries[5].kind, kCtrlActJump);
    EXPECT_EQ(list.AddRequest(kCtrlActJump), nullptr);  // none free
    list.ClearRequests();
    EXPECT_EQ(list.count, 0u);
    EXPECT_EQ(list.FindFreeRequest(), &list.entries[0]);
}

TEST_F(CtrlActionTest, JumpsAndCommandsNeedALiveOwnerAndCommandsAlwaysGetASerial) {
    // Before the first update the action parameters are not found yet: no jump.
    EXPECT_FALSE(action->RequestJump(true, 0.5f, 0.0f));
    EXPECT_EQ(action->GetRequestCount(), 0u);
    action->UpdatePhase02();
    CtrlActCommandRequest command;
    command.commandId = 9;
    const uint32_t first = action->RequestCommand(command);
    EXPECT_EQ(action->RequestCommand(command), first + 1);
    EXPECT_TRUE(action->RequestJump(true, 0.5f, 0.0f));
    EXPECT_EQ(action->GetRequestCount(), 3u);

    owner->SetFlag(varo::kObjectEnable2, false);
    EXPECT_FALSE(action->RequestJump(true, 0.5f, 0.0f));
    EXPECT_EQ(action->RequestCommand(command), first + 2);  // not queued
    EXPECT_TRUE(action->AddMove(Move(1, 0)));  // plain adds do not test the owner
    EXPECT_EQ(action->GetRequestCount(), 4u);
}

TEST_F(CtrlActionTest, TheLastMoveWinsAPriorityMoveCancelsThePlainOnesAndNoRequestStands) {
    action->AddMove(Move(2, 0, 0.5f));
    action->AddMove(Move(0, 3));
    action->UpdatePhase02();
    EXPECT_EQ(param->m_moveState, kCharaMoveRun);
    EXPECT_FLOAT_EQ(param->m_moveSpeedRate, 1.0f);  // a speed scale not above 0 is 1
    EXPECT_FLOAT_EQ(param->m_refPosition.z, 5.0f);
    EXPECT_FLOAT_EQ(param->m_moveDir.z, 1.0f);
    EXPECT_FLOAT_EQ(param->m_moveRot.y, 0.0f);
    EXPECT_EQ(action->GetRequestCount(), 0u);

    action->AddMove(Move(0, 3));
    action->AddPriorityMove(Move(-2, 0, 2.0f));
    action->AddMove(Move(0, -3));
    action->UpdatePhase02();
    EXPECT_FLOAT_EQ(param->m_refPosition.x, -1.0f);
    EXPECT_FLOAT_EQ(param->m_refPosition.z, 2.0f);
    EXPECT_FLOAT_EQ(param->m_moveSpeedRate, 2.0f);
    EXPECT_NEAR(param->m_moveRot.y, -1.5707963f, 1e-6f);

    action->UpdatePhase02();
    EXPECT_EQ(param->m_moveState, kCharaMoveStand);
    EXPECT_FLOAT_EQ(param->m_moveRot.y, 0.5f);
    EXPECT_FLOAT_EQ(param->m_refPosition.x, 1.0f);
    EXPECT_FLOAT_EQ(param->m_moveSpeed, 0.0f);
}

TEST_F(CtrlActionTest, ShortPushesWaitFourFramesThenWalkUnlessAScriptDrives) {
    struct Case {
        uint8_t ctrlMode;
        uint8_t locked;
        float firstLength;  // the push of frame 1; the later frames push 0.5
        uint8_t states[6];
    };
    const Case cases[] = {
        {kCharaCtrlByRequests, 0, 0.5f, {1, 1, 1, 1, 2, 2}},
        {kCharaCtrlByRequests, 0, 1.0f, {3, 3, 3, 3, 3, 2}},  // a run keeps running on four short pushes
        {kCharaCtrlByScript, 1, 0.5f, {2, 2, 2, 2, 2, 2}},
        {kCharaCtrlByRequests, 1, 1.0f, {1, 1, 1, 1, 1, 1}},  // locked
    };
    for (const Case& c : cases) {
        param->m_ctrlMode = c.ctrlMode;
        param->m_moveLocked = c.locked;
        param->m_moveState = kCharaMoveStand;
        action->AddMove(Move(0, 0));  // resets the small-move count
        action->UpdatePhase02();
        for (int frame = 0; frame < 6; ++frame) {
            action->AddMove(Move(0, frame == 0 ? c.firstLength : 0.5f));
            action->UpdatePhase02();
            EXPECT_EQ(param->m_moveState, c.states[frame]) << int(c.ctrlMode) << " " << c.firstLength << " " << frame;
        }
    }
}

TEST_F(CtrlActionTest, AJumpPressWithoutAirPressesLeftIsARelease) {
    action->UpdatePhase02();  // finds the action parameters
    param->m_isWantJump = true;
    param->m_jumpCount = 0;
    ASSERT_TRUE(action->RequestJump(true, 0.0f, 2.5f));
    action->UpdatePhase02();
    EXPECT_EQ(param->m_jumpRequested, 0);
    EXPECT_FLOAT_EQ(param->m_jumpHeight, 2.5f);
    EXPECT_FLOAT_EQ(param->m_jumpTime, -1.0f);

    param->m_jumpCount = -1;
    action->RequestJump(true, 0.0f, 2.5f);
    action->UpdatePhase02();
    EXPECT_EQ(param->m_jumpRequested, 1);
    EXPECT_EQ(param->m_jumpCount, 0);

    // Grounded, without a jump wish: the press stands and the count starts again.
    param->m_isWantJump = false;
    param->m_charaColState = 1;
    param->m_jumpCount = 3;
    param->m_pendingJump = 1;  // a pending jump forces the power
    action->RequestJump(true, 1.0f, 0.0f);
    action->UpdatePhase02();
    EXPECT_EQ(param->m_jumpRequested, 1);
    EXPECT_EQ(param->m_jumpCount, 0);
    EXPECT_EQ(param->m_jumpForced, 1);
    EXPECT_FLOAT_EQ(param->m_jumpHeight, -1.0f);
}

TEST_F(CtrlActionTest, ACommandOverridesMovesAndItsYawOffsetTurnsIntoAForwardMove) {
    CtrlActCommandRequest command;
    command.commandId = 0;
    action->AddMove(Move(0, 3));
    action->RequestCommand(command);  // id 0: ignored, yet the plain move is cancelled
    action->UpdatePhase02();
    EXPECT_EQ(param->m_moveState, kCharaMoveStand);
    EXPECT_EQ(param->m_ctrlMode, kCharaCtrlByRequests);

    command.commandId = 7;
    command.actionId = 11;
    command.yawOffset = 0.25f;
    command.bytes[1] = 4;
    const uint32_t serial = action->RequestCommand(command);
    action->UpdatePhase02();
    EXPECT_EQ(param->m_ctrlMode, kCharaCtrlByCommand);
    EXPECT_EQ(param->m_cmdSerial, serial);
    EXPECT_EQ(param->m_actionTrigger, 4);
    EXPECT_EQ(param->m_ctrlCommand.actionId, 11u);
    EXPECT_NEAR(param->m_moveRot.y, 0.75f, 1e-6f);
    EXPECT_NEAR(param->m_refPosition.x, 1.0f + std::sin(0.75f), 1e-6f);
}

TEST_F(CtrlActionTest, AnInactiveOwnerAnActionPlayerThatIsOffOrAHoldDropsTheRequests) {
    action->AddMove(Move(0, 3));
    owner->SetFlag(varo::kObjectEnabled, false);
    action->UpdatePhase02();
    EXPECT_EQ(action->GetRequestCount(), 0u);
    EXPECT_EQ(action->GetRequests().entries[0].kind, kCtrlActFree);

    owner->SetFlag(varo::kObjectEnabled, true);
    player->SetEnable(false);
    action->AddMove(Move(0, 3));
    action->UpdatePhase02();
    EXPECT_EQ(action->GetRequestCount(), 0u);
    EXPECT_EQ(param->m_moveState, 0);  // the parameters are not touched
    player->SetEnable(true);
    action->AddMove(Move(0, 3));
    action->UpdatePhase02();
    EXPECT_EQ(param->m_moveState, kCharaMoveRun);

    // A script that holds the character: the moves are dropped and it stands where it is.
    action->m_moveCtrlEnable = 0;
    action->AddMove(Move(0, 3));
    action->UpdatePhase02();
    EXPECT_EQ(action->GetRequestCount(), 0u);
    EXPECT_EQ(param->m_moveState, kCharaMoveStand);
    action->m_moveCtrlEnable = 1;
}

// The command serials are the action player's: the first is 1 (its counter starts at none) and
// they count up across requests whether queued or not. A
// character without an action player gets no serial and nothing is queued; until it has its
// action parameters and player, the queue waits.
TEST_F(CtrlActionTest, CommandSerialsComeFromTheActionPlayerAndWithoutOneNothingIsQueued) {
    CtrlActCommandRequest command;
    command.commandId = 3;
    EXPECT_EQ(action->RequestCommand(command), 1u);
    EXPECT_EQ(player->NextCommandSerial(), 2u);
    EXPECT_EQ(action->RequestCommand(command), 3u);

    varo::CObject* bare = Make("bare");
    ASSERT_NE(FindOrAddCharaActParam(bare), nullptr);
    auto* lone = dynamic_cast<CCharaCtrlAction*>(varo::CreateRegisteredObject(bare, kArea, "CCharaCtrlAction"_h));
    ASSERT_NE(lone, nullptr);
    EXPECT_EQ(lone->RequestCommand(command), 0u);
    EXPECT_EQ(lone->GetRequestCount(), 0u);
    EXPECT_TRUE(lone->AddMove(Move(0, 3)));
    lone->UpdatePhase02();
    EXPECT_EQ(lone->GetRequestCount(), 1u);  // no action player: nothing is dispatched
    CCharaAction* late = FindOrAddCharaAction(bare);
    ASSERT_NE(late, nullptr);
    late->SetEnable(true);
    lone->UpdatePhase02();
    EXPECT_EQ(lone->GetRequestCount(), 0u);
    EXPECT_EQ(vesk::CharaCtrlActionPeek::GetAction(*lone), late);
    EXPECT_EQ(FindCharaActParam(bare)->m_moveState, kCharaMoveRun);
}

}  // namespace
}  // namespace vesk
