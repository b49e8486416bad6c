// The movement component's frame over a physics record: the speed's approach to its target (snap,
// instant and per-second rates, the start speed), the lift a jump starts by its height, the wall
// probe's steepness and height limits, a climb over a low step with room on top, and the hover
// height held over a floor.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/foundation/hash.h"
#include "engine/object/class_registry.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/chara_collision.h"
#include "game/chara/chara_param.h"
#include "game/chara/movement/chara_move_settings.h"
#include "platform/physics/physics_objects.h"
#include "tests/engine/physics/object_physics_fixture.h"
#include "tests/support/peek/game/chara/chara_collision_peek.h"
#include "tests/support/peek/game/chara/movement/chara_move_settings_peek.h"

namespace vesk {
namespace {

using namespace plat::physics;
using varo::operator""_h;
using varo::TVector3;

constexpr float kMoveDt = 1.0f / 64.0f;

class CharaMoveCtrlTest : public varo::test::ObjectPhysicsFixture {
protected:
    // A character at `at` with its parameters and movement (its first update only finds them).
    CCharaMoveCtrl* MakeMover(const TVector3& at, bool withBody = false) {
        owner = MakeObject("mover");
        owner->SetLocalPos(at);
        auto* chara = dynamic_cast<CCharaParam*>(varo::CreateRegisteredObject(owner, 7, "CCharaParam"_h));
        if (chara == nullptr) return nullptr;
        chara->m_width = 0.3f;
        chara->m_height = 1.6f;
        param = FindOrAddCharaActParam(owner);
        if (withBody) {
            body = CreateCharaCollision(owner, 7);
            if (body == nullptr) return nullptr;
            body->CreateController(0);
            body->SetCharaControllerFilter(kCharaColMaskDefault);
        }
        auto* move = dynamic_cast<CCharaMoveCtrl*>(varo::CreateRegisteredObject(owner, 7, "CCharaMoveCtrl"_h));
        if (move == nullptr || param == nullptr) return nullptr;
        Step(move);
        return move;
    }
    static void Step(CCharaMoveCtrl* move, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            move->SetTimes(kMoveDt, 1.0f);
            move->UpdatePhase02();
        }
    }
    // A step 0.4 high whose front faces -z at z = 0.5 and whose top reaches to z = 2.5.
    void AddStepMesh(float top) {
        TriangleMesh* mesh = TriangleMesh::Create(
            {{-2, 0, 0.5f}, {2, 0, 0.5f}, {2, top, 0.5f}, {-2, top, 0.5f}, {2, top, 2.5f}, {-2, top, 2.5f}},
            {0, 2, 1, 0, 3, 2, 3, 4, 2, 3, 5, 4});
        ASSERT_NE(mesh, nullptr);
        AddStatic(Geometry::Mesh(mesh), Pose{}, FilterData{0x1});
        mesh->Release();  // the shape keeps its own reference
    }

    varo::CObject* owner = nullptr;
    CCharaActParam* param = nullptr;
    CCharaCollision* body = nullptr;
};

TEST_F(CharaMoveCtrlTest, TheSpeedSnapsJumpsOrApproachesItsTargetByTheRates) {
    struct Case {
        float target, current, accel, decel, initSpeed, expected;
    };
    const Case cases[] = {
        {5.0f, 4.995f, 2.0f, 2.0f, 0.01f, 5.0f},  // within 0.01: the target
        {6.0f, 2.0f, 1.0f, 2.0f, 0.01f, 6.0f},  // a rate of exactly 1: at once
        {6.0f, 2.0f, 2.0f, 1.0f, 0.01f, 2.0f + 4.0f * kMoveDt * 2.0f},  // per second
        {0.0f, 6.0f, 1.0f, 4.0f, 0.01f, 6.0f - 6.0f * kMoveDt * 4.0f},
        {6.0f, 0.0f, 1.0f, 1.0f, 0.5f, 0.5f},  // from rest: the start speed first
    };
    CCharaMoveCtrl* move = MakeMover(TVector3(0, 0, 0));
    ASSERT_NE(move, nullptr);
    for (const Case& c : cases) {
        owner->SetLocalPos(TVector3(0, 0, 0));
        param->m_moveDir = TVector3(1, 0, 0);
        param->m_moveSpeed = c.target;
        param->m_moveAccelWait = c.accel;
        param->m_moveDecelWait = c.decel;
        param->m_moveAccelInitSpeed = c.initSpeed;
        move->m_currentSpeed = c.current;
        Step(move);
        EXPECT_NEAR(vesk::CharaMoveCtrlPeek::GetCurrentSpeed(*move), c.expected, 1e-5f)
            << c.target << " from " << c.current;
        EXPECT_NEAR(owner->GetLocalPos().x, c.expected * kMoveDt, 1e-6f);
    }
    // A broken rate leaves the character standing.
    param->m_moveSpeed = NAN;
    const TVector3 before = owner->GetLocalPos();
    Step(move);
    EXPECT_EQ(owner->GetLocalPos().x, before.x);
}

TEST_F(CharaMoveCtrlTest, AJumpStartsTheBodysLiftWithFramesByItsHeight) {
    CCharaMoveCtrl* move = nullptr;
    for (const float height : {2.0f, 4.0f}) {
        move = MakeMover(TVector3(height, 1, 0), true);
        ASSERT_NE(move, nullptr);
        Step(move);
        ASSERT_FALSE(body->IsLiftActive());
        param->m_isWantJump = true;
        param->m_jumpHeight = height;
        Step(move);
        EXPECT_TRUE(body->IsLiftActive());
        EXPECT_FLOAT_EQ(vesk::CharaCollisionPeek::GetLiftTarget(*body), height);
        EXPECT_NEAR(vesk::CharaCollisionPeek::GetLiftFrames(*body), height == 2.0f ? 4.5f : 6.1f, 1e-5f);
    }
    // A cancel stops the rise and clears the jump's heights.
    param->m_liftCancel = 1;
    Step(move);
    EXPECT_FALSE(body->IsLiftRising());
    EXPECT_FLOAT_EQ(param->m_jumpHeight, 0.0f);
}

TEST_F(CharaMoveCtrlTest, AJumpAttackStepsAlongTheFacingAtItsRateAndStopsWhenItEnds) {
    CCharaMoveCtrl* move = MakeMover(TVector3(0, 1, 0), true);
    ASSERT_NE(move, nullptr);
    owner->SetLocalRot(varo::TVector4(0.0f, 0.5f, 0.0f, varo::CObject::kEulerMarker));
    param->m_moveDir = TVector3(1, 0, 0);  // not followed during the attack
    param->m_moveSpeed = 4.0f;
    param->m_instantSpeed = 1;
    param->m_jumpAttack = 1;
    param->m_jumpAttackStepTime = 0.5f;
    Step(move);
    // The step time is over at once (the attack's clock starts at 8 s): the end rate, 0.05 while
    // the last frame had no jump height.
    const float s = 0.05f * kMoveDt * 4.0f;
    EXPECT_NEAR(owner->GetLocalPos().x, std::sin(0.5f) * s, 1e-6f);
    EXPECT_NEAR(owner->GetLocalPos().z, std::cos(0.5f) * s, 1e-6f);
    // Without a step time the attack holds the character.
    param->m_jumpAttackStepTime = 0.0f;
    const TVector3 held = owner->GetLocalPos();
    Step(move);
    EXPECT_FLOAT_EQ(owner->GetLocalPos().z, held.z);
    // The frame the attack ends also stands still, and the walk goes on after it.
    param->m_jumpAttack = 0;
    Step(move);
    EXPECT_FLOAT_EQ(owner->GetLocalPos().x, held.x);
    Step(move);
    EXPECT_NEAR(owner->GetLocalPos().x, held.x + 4.0f * kMoveDt, 1e-5f);
}

TEST_F(CharaMoveCtrlTest, TheWallProbeTakesOnlySteepMeshFacesBelowTheLimit) {
    CCharaMoveCtrl* move = MakeMover(TVector3(0, 0, 0));
    ASSERT_NE(move, nullptr);
    AddStepMesh(0.4f);
    ClimbProbeRequest request;
    request.origin = TVector3(0, 0.1f, 0);
    request.direction = TVector3(0, 0, 1);
    request.length = 1.0f;
    ClimbProbeResult result;
    ASSERT_TRUE(move->ClimbWallProbe(&result, TVector3(0, 0, 0), request, 0.55f));
    EXPECT_EQ(result.found, 1);
    EXPECT_NEAR(result.distance, 0.5f, 1e-4f);
    EXPECT_NEAR(result.wallTop, 0.4f, 1e-5f);
    // The same top too high for the limit.
    ASSERT_TRUE(move->ClimbWallProbe(&result, TVector3(0, 0, 0), request, 0.4f));
    EXPECT_EQ(result.found, 0);
    // Looking down on the step's top: a face too flat to climb.
    request.origin = TVector3(0, 1.0f, 1.0f);
    request.direction = TVector3(0, -1, 0);
    EXPECT_FALSE(move->ClimbWallProbe(&result, TVector3(0, 0, 0), request, 0.55f));
    // Nothing ahead.
    request.origin = TVector3(0, 0.1f, 0);
    request.direction = TVector3(0, 0, -1);
    EXPECT_FALSE(move->ClimbWallProbe(&result, TVector3(0, 0, 0), request, 0.55f));
}

TEST_F(CharaMoveCtrlTest, AWalkIntoALowStepClimbsItAfterTheCheckTime) {
    CCharaMoveCtrl* move = MakeMover(TVector3(0, 0, 0));
    ASSERT_NE(move, nullptr);
    AddStepMesh(0.4f);
    param->m_moveDir = TVector3(0, 0, 1);
    param->m_moveSpeed = 3.0f;
    move->m_currentSpeed = 3.0f;
    Step(move, 5);  // 0.078 s: not yet pushed long enough
    EXPECT_FLOAT_EQ(owner->GetLocalPos().y, 0.0f);
    EXPECT_EQ(param->m_climbing, 0);
    Step(move, 3);
    EXPECT_GT(owner->GetLocalPos().y, 0.0f);
    EXPECT_EQ(param->m_climbing, 1);
    EXPECT_GT(param->m_climbTime, 0.0f);
    // The climb ends above the wall's top (without a body the character counts as grounded, so
    // the end is cleared at once) and the walk goes on over the top.
    Step(move, 20);
    EXPECT_EQ(param->m_climbing, 0);
    EXPECT_FLOAT_EQ(move->GetClimbSpeed(), 0.0f);
    const float top = owner->GetLocalPos().y;
    EXPECT_GT(top, 0.45f);
    Step(move, 10);
    EXPECT_FLOAT_EQ(owner->GetLocalPos().y, top);
}

// The climb's expected time to the wall's top: rising from the start speed at the climb
// acceleration, or at the start speed alone when the acceleration is 0 or below (never a
// division by it).
TEST_F(CharaMoveCtrlTest, TheClimbTimeRisesToTheTopAtTheAccelerationOrAtTheStartSpeedWithoutOne) {
    for (const float accel : {10.0f, 0.0f, -2.0f}) {
        CCharaMoveCtrl* move = MakeMover(TVector3(0, 0, 0));
        ASSERT_NE(move, nullptr);
        if (accel == 10.0f) AddStepMesh(0.4f);
        move->m_climb_over_wall_accel_speed = accel;
        param->m_moveDir = TVector3(0, 0, 1);
        param->m_moveSpeed = 3.0f;
        move->m_currentSpeed = 3.0f;
        for (int i = 0; i < 20 && param->m_climbing == 0; ++i) Step(move);
        ASSERT_EQ(param->m_climbing, 1) << accel;
        // The first climb frame rose by the start speed; the rest is 0.45 (top + 0.05) above.
        const float s = move->m_climb_over_wall_init_speed;
        const float h = 0.45f - owner->GetLocalPos().y;
        const float expected = accel > 0.0f ? (std::sqrt(2.0f * accel * h + s * s) - s) / accel : h / s;
        EXPECT_TRUE(std::isfinite(param->m_climbTime)) << accel;
        EXPECT_NEAR(param->m_climbTime, expected, 1e-5f) << accel;
        owner->SetLocalPos(TVector3(0, 0, -10));  // away from the step for the next mover
    }
}

TEST_F(CharaMoveCtrlTest, HoverHoldsItsHeightAboveTheFloor) {
    CCharaMoveCtrl* move = MakeMover(TVector3(0, 1, 0));
    ASSERT_NE(move, nullptr);
    AddStatic(Geometry::Box({20, 0.5f, 20}), Pose{{0, -0.5f, 0}}, FilterData{0x1});
    param->m_hover = 1;
    param->m_hoverHeight = 2.0f;
    Step(move);
    EXPECT_NEAR(vesk::CharaMoveCtrlPeek::GetHoverCorrection(*move), 1.0f * kMoveDt, 1e-5f);
    EXPECT_NEAR(owner->GetLocalPos().y, 1.0f + kMoveDt, 1e-5f);
    param->m_hover = 0;
    Step(move);
    EXPECT_FLOAT_EQ(vesk::CharaMoveCtrlPeek::GetHoverCorrection(*move), 0.0f);
}

// Each update leaves its velocity (the move over the frame time) and the flight record's state
// switches: on the ground ([0]) and hovering ([2]).
TEST_F(CharaMoveCtrlTest, EachUpdateLeavesItsVelocityAndTheFlightSwitches) {
    CCharaMoveCtrl* move = MakeMover(TVector3(0, 1, 0));  // no body: counts as on the ground
    ASSERT_NE(move, nullptr);
    ASSERT_EQ(FindCharaMoveCtrl(owner), move);
    param->m_moveDir = TVector3(1, 0, 0);
    param->m_moveSpeed = 4.0f;
    param->m_moveAccelWait = 1.0f;
    param->m_moveDecelWait = 1.0f;
    param->m_hover = 1;
    move->m_currentSpeed = 4.0f;
    Step(move);
    EXPECT_NEAR(move->GetVelocity().x, 4.0f, 1e-3f);
    EXPECT_EQ(move->GetFlightRecord().switches[0], 1);
    EXPECT_EQ(move->GetFlightRecord().switches[2], 1);
    param->m_hover = 0;
    param->m_moveSpeed = 0.0f;
    Step(move);
    EXPECT_FLOAT_EQ(move->GetVelocity().x, 0.0f);
    EXPECT_EQ(move->GetFlightRecord().switches[2], 0);
}

}  // namespace
}  // namespace vesk
