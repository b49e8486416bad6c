// The character's collision body over the physics record: the controller made from the character
// parameters, the spawn snap with and without ground, falling onto the floor, a wall that stops a
// walk, a lift that meets a ceiling, a slide-off surface that holds briefly, the post-walk the
// type runs, and the callbacks of a move (hit report, filters, predicates, geometry helpers).
#include "game/chara/chara_collision.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/foundation/hash.h"
#include "engine/object/component_type.h"
#include "engine/object/property/property.h"
#include "engine/runtime/frame_clock.h"
#include "game/chara/chara_param.h"
#include "tests/engine/physics/object_physics_fixture.h"
#include "tests/support/controller_world_double.h"
#include "tests/support/peek/game/chara/chara_col_callbacks_peek.h"
#include "tests/support/peek/game/chara/chara_collision_peek.h"
#include "tests/support/peek/game/chara/chara_param_peek.h"
#include "tests/support/peek/platform/physics/character_controller_peek.h"

namespace vesk {
namespace {

using namespace plat::physics;
using varo::operator""_h;
using varo::TVector3;

constexpr float kDt = 1.0f / 64.0f;  // exact in binary

class CharaBodyTest : public varo::test::ObjectPhysicsFixture {
protected:
    // A character at `at` with a body made from its parameters (width 0.4, height 1.6).
    CCharaCollision* MakeBody(const char* name, const TVector3& at, uint8_t gravity, float height = 1.6f,
                              uint8_t shape = 0) {
        varo::CObject* owner = MakeObject(name);
        owner->SetLocalPos(at);
        auto* param = dynamic_cast<CCharaParam*>(varo::CreateRegisteredObject(owner, 7, "CCharaParam"_h));
        if (param == nullptr) return nullptr;
        param->m_width = 0.4f;
        param->m_height = height;
        param->m_colShapeType = shape;
        CCharaCollision* body = CreateCharaCollision(owner, 7);
        if (body == nullptr) return nullptr;
        body->CreateController(gravity);
        body->SetCharaControllerFilter(kCharaColMaskDefault);
        body->SetAlwaysMove(true);
        return body;
    }
    void Step(CCharaCollision* body, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            body->SetTimes(kDt, 1.0f);
            body->UpdatePhase02();
            body->PostMove();
        }
    }
    void Floor(const FilterData& words = {0x1}) { AddStatic(Geometry::Box({20, 0.5f, 20}), Pose{{0, -0.5f, 0}}, words); }
    static TVector3 Pos(const CCharaCollision* body) { return body->GetObject()->GetLocalPos(); }
};

TEST_F(CharaBodyTest, TheControllerTakesTheParameterSizesAndTheSetUpValues) {
    CCharaCollision* body = MakeBody("hero", TVector3(0, 1, 0), 0);
    ASSERT_NE(body, nullptr);
    ASSERT_NE(body->GetController(), nullptr);
    EXPECT_EQ(body->m_radius, 0.4f);
    EXPECT_EQ(body->m_height, 1.6f);
    EXPECT_EQ(body->m_slopeLimit, 1.2217305f);
    EXPECT_EQ(body->m_stepOffset, 0.1f);
    EXPECT_EQ(body->m_charaColState, kCharaColStateGrounded);
    EXPECT_FALSE(vesk::CharaCollisionPeek::IsGravityEnabled(*body));
    EXPECT_EQ(vesk::CharaCollisionPeek::GetGroundNormalMin(*body), 0.8660254f);
    // r cos(20) tan(70) - r (1 - sin(20)) - 0.001 for r = 0.4.
    EXPECT_NEAR(vesk::CharaCollisionPeek::GetProbeExtraLength(*body),
                0.4f * 0.9396926f * 2.7474775f - 0.4f * (1.0f - 0.3420201f) - 0.001f, 1e-5f);
    const Controller* c = body->GetController();
    EXPECT_EQ(c->GetType(), Controller::Type::kCapsule);
    EXPECT_FLOAT_EQ(plat::physics::ControllerPeek::GetRadius(*c), 0.4f);
    EXPECT_FLOAT_EQ(c->GetHeight(), 1.6f);
    EXPECT_NEAR(plat::physics::ControllerPeek::GetSlopeLimit(*c), std::cos(1.2217305f), 1e-6f);
    EXPECT_EQ(c->GetUserData(), body->GetObject());
    EXPECT_NEAR(c->GetFootPosition().y, 1.0, 1e-5);
    EXPECT_EQ(c->GetActor()->GetShape(0)->GetSimulationFilterData(), (FilterData{8, 0, 0, 0}));
    EXPECT_EQ(body->GetRecord().filterData, (FilterData{kCharaColMaskDefault, 0, 0, 0}));
    EXPECT_EQ(body->GetRecord().filterFlags, 7);
    body->SetSkipWallFilter(true);
    EXPECT_EQ(body->GetRecord().filterCallback, &GetSkipColWallCallback());
    body->SetSkipWallFilter(false);
    EXPECT_EQ(body->GetRecord().filterCallback, nullptr);

    // The table: 12 own entries after the component's, the slope limit in degrees.
    const varo::PropertyDescTable* table = CCharaCollision::PropertyTable();
    EXPECT_EQ(table->m_count, 12u);
    EXPECT_STREQ(table->m_entries[0].m_name, "m_shapeType");
    EXPECT_STREQ(table->m_entries[11].m_name, "m_bNearRadiusShape");
    float degrees = 0.0f;
    ASSERT_TRUE(table->GetRawByHash("m_slopeLimit"_h, body, &degrees, 4));
    EXPECT_NEAR(degrees, 70.0f, 1e-4f);
    const float in = 45.0f;
    ASSERT_TRUE(table->SetRawByHash("m_slopeLimit"_h, body, &in, 4));
    EXPECT_NEAR(body->m_slopeLimit, 0.7853982f, 1e-6f);

    // A low box: the step offset is half its height.
    CCharaCollision* crate = MakeBody("crate", TVector3(3, 1, 0), 0, 0.15f, 1);
    ASSERT_NE(crate->GetController(), nullptr);
    EXPECT_EQ(crate->GetController()->GetType(), Controller::Type::kBox);
    EXPECT_FLOAT_EQ(plat::physics::ControllerPeek::GetStepOffset(*crate->GetController()), 0.075f);
    EXPECT_FLOAT_EQ(plat::physics::ControllerPeek::GetHalfHeight(*crate->GetController()), 0.075f);
    EXPECT_FLOAT_EQ(vesk::CharaCollisionPeek::GetProbeExtraLength(*crate), 0.1f);

    // Detach lets go of the controller: the update then does nothing.
    const uint32_t before = record->controllerManager->GetNbControllers();
    crate->Detach();
    EXPECT_EQ(crate->GetController(), nullptr);
    EXPECT_EQ(record->controllerManager->GetNbControllers(), before - 1);
}

// A body that outlives the physics (its shut-down came first) forgets its controller instead of
// releasing it a second time.
TEST_F(CharaBodyTest, ABodyWhosePhysicsShutDownFirstOnlyForgetsItsController) {
    CCharaCollision* body = MakeBody("late", TVector3(0, 1, 0), 1);
    ASSERT_NE(body->GetController(), nullptr);
    material->Release();
    material = nullptr;
    varo::PhysXManager::Term();
    body->Detach();
    EXPECT_EQ(body->GetController(), nullptr);
}

TEST_F(CharaBodyTest, TheSpawnSnapLandsOnGroundOrLeavesTheCharacterAirborneWhereItWasPut) {
    Floor();
    CCharaCollision* body = MakeBody("hero", TVector3(1, 0.7f, 2), 0);
    body->RequestWarpToOwner();
    body->RequestGroundSnap(-1.0f);
    Step(body);
    EXPECT_NEAR(Pos(body).y, 0.0f, 1e-4f);
    EXPECT_EQ(Pos(body).x, 1.0f);
    EXPECT_EQ(body->GetCharaColState(), kCharaColStateGrounded);
    EXPECT_EQ(body->GetCollisionFlags(), varo::kMoveTouchedBelow);
    EXPECT_EQ(body->GetGroundNormal().y, 1.0f);
    EXPECT_NEAR(body->GetController()->GetFootPosition().y, 0.0, 1e-4);

    CCharaCollision* lost = MakeBody("lost", TVector3(100, 3, 0), 0);
    lost->RequestWarpToOwner();
    lost->RequestGroundSnap(-1.0f);
    Step(lost);
    EXPECT_EQ(Pos(lost).y, 3.0f);
    EXPECT_EQ(lost->GetCharaColState(), kCharaColStateAirborne);
    EXPECT_EQ(lost->GetGroundNormal().y, 0.0f);
    // Without gravity it stays there, frame after frame.
    Step(lost, 30);
    EXPECT_NEAR(Pos(lost).y, 3.0f, 1e-5f);
}

// A warp that keeps the body's state sets it down at its owner's new place, past a wall it could
// not have walked through, still standing with its floor contact; a plain warp there without a
// snap starts it afresh, in the air.
TEST_F(CharaBodyTest, AWarpKeepingTheStateMovesTheBodyAndLeavesItStanding) {
    Floor();
    AddStatic(Geometry::Box({0.5f, 2, 5}), Pose{{2.5f, 2, 0}}, {0x1});  // a wall across x = 2..3
    for (const bool keep : {true, false}) {
        CCharaCollision* body = MakeBody(keep ? "kept" : "fresh", TVector3(0, 0.2f, 0), 1);
        Step(body, 30);
        ASSERT_EQ(body->GetCharaColState(), kCharaColStateGrounded) << keep;
        body->GetObject()->SetLocalPos(TVector3(5, Pos(body).y, 0));
        if (keep) body->RequestWarpToOwnerKeepingState();
        else body->RequestWarpToOwner();
        Step(body);
        EXPECT_EQ(Pos(body).x, 5.0f) << keep;
        EXPECT_NEAR(body->GetController()->GetFootPosition().x, 5.0, 1e-4) << keep;
        EXPECT_FALSE(vesk::CharaCollisionPeek::IsWarpKeepingState(*body)) << keep;
        EXPECT_EQ(body->GetCharaColState(), keep ? kCharaColStateGrounded : kCharaColStateAirborne) << keep;
        EXPECT_EQ(body->GetCollisionFlags(), keep ? varo::kMoveTouchedBelow : 0u) << keep;
        Step(body, 30);  // and it walks on from there
        EXPECT_NEAR(Pos(body).x, 5.0f, 1e-3f) << keep;
        EXPECT_EQ(body->GetCharaColState(), kCharaColStateGrounded) << keep;
    }
}

TEST_F(CharaBodyTest, GravityBringsTheCharacterDownOntoTheFloorWhereItStandsGrounded) {
    Floor();
    CCharaCollision* body = MakeBody("hero", TVector3(0, 2, 0), 1);
    Step(body, 5);
    EXPECT_LT(Pos(body).y, 2.0f);
    EXPECT_EQ(body->GetCharaColState(), kCharaColStateAirborne);
    EXPECT_GT(body->GetFallSpeed(), 0.0f);
    float lowest = 10.0f;
    for (int i = 0; i < 90; ++i) {
        Step(body);
        lowest = std::min(lowest, Pos(body).y);
    }
    EXPECT_GT(lowest, -0.05f);
    EXPECT_NEAR(Pos(body).y, 0.0f, 0.05f);
    EXPECT_EQ(body->GetCharaColState(), kCharaColStateGrounded);
    EXPECT_EQ(body->GetFallSpeed(), 0.0f);
    EXPECT_TRUE(body->HasNearestHit());
    EXPECT_NEAR(body->GetGroundNormal().y, 1.0f, 1e-4f);
}

// The same bodies against a recording controller and a scripted query scene: what the update
// asks of the physics and what the post-walk makes of the answer, to the bit.
class CharaBodyExactTest : public CharaBodyTest {
protected:
    varo::test::ControllerWorldDouble world;
    using Query = varo::test::ScriptedQueryScene::Query;
};

TEST_F(CharaBodyExactTest, EachFallingFrameMovesByTheGravitysStepUntilTheFloorStopsIt) {
    world.scene.floors.push_back({0.0f, 0});
    CCharaCollision* body = MakeBody("hero", TVector3(0, 1, 0), 1);
    ASSERT_NE(body, nullptr);
    float speed = 0.0f;
    size_t frame = 0;
    for (; frame < 60; ++frame) {
        Step(body);
        ASSERT_EQ(world.controller.moves.size(), frame + 1);
        const auto& move = world.controller.moves[frame];
        speed = std::min(speed + 19.6f * 1.0f * kDt, 50.0f);
        EXPECT_EQ(move.displacement.x, 0.0f);
        EXPECT_EQ(move.displacement.z, 0.0f);
        EXPECT_EQ(move.displacement.y, -(kDt * speed)) << "frame " << frame;
        EXPECT_EQ(move.elapsedTime, kDt);
        // The post-walk writes the controller's resolved foot back as the owner's position.
        EXPECT_FLOAT_EQ(Pos(body).y, move.footAfter.y);
        if (move.flags == 0) {
            EXPECT_EQ(body->GetCharaColState(), kCharaColStateAirborne);
            EXPECT_EQ(body->GetFallSpeed(), speed);
        }
        if (body->GetCharaColState() == kCharaColStateGrounded) break;
    }
    ASSERT_LT(frame, 60u);
    EXPECT_GT(frame, 3u);
    EXPECT_EQ(world.controller.moves.back().flags, varo::kMoveTouchedBelow);
    EXPECT_EQ(Pos(body).y, 0.0f);
    EXPECT_EQ(body->GetFallSpeed(), 0.0f);
    EXPECT_EQ(body->GetGroundNormal().y, 1.0f);
    // Standing still on the floor, gravity's step is still asked for and the floor answers it.
    Step(body);
    EXPECT_EQ(world.controller.moves.back().displacement.y, -(kDt * (19.6f * 1.0f * kDt)));
    EXPECT_EQ(body->GetCharaColState(), kCharaColStateGrounded);
}

TEST_F(CharaBodyExactTest, AGroundedWalkFollowsTheGroundDownOnlyWhenTheProbeFindsIt) {
    struct Case {
        float dx;
        bool floor;
        float dy;  // the vertical part of the move asked of the controller
        uint8_t state;
    };
    const Case cases[] = {
        {0.1f, true, -(0.1f * 2.7474775f), kCharaColStateGrounded},  // the slope the body follows
        {0.02f, true, -0.1f, kCharaColStateGrounded},  // at least the step offset
        {0.1f, false, 0.0f, kCharaColStateAirborne},  // nothing under: walks off level
    };
    for (const Case& c : cases) {
        world.scene.floors.clear();
        if (c.floor) world.scene.floors.push_back({0.0f, kCharaColMaskDefault});
        world.scene.queries.clear();
        world.controller.moves.clear();
        CCharaCollision* body = MakeBody("walker", TVector3(0, 0, 0), 0);
        ASSERT_NE(body, nullptr);
        body->GetObject()->SetLocalPos(TVector3(c.dx, 0, 0));
        Step(body);
        ASSERT_EQ(world.controller.moves.size(), 1u) << c.dx;
        EXPECT_EQ(world.controller.moves[0].displacement.x, c.dx);
        EXPECT_EQ(world.controller.moves[0].displacement.y, c.dy) << c.dx;
        // One ground probe from the head down to past the feet, with the body's own mask.
        ASSERT_EQ(world.scene.queries.size(), 1u);
        const Query& q = world.scene.queries[0];
        EXPECT_EQ(q.kind, Query::kRay);
        EXPECT_EQ(q.origin.x, c.dx);
        EXPECT_EQ(q.origin.y, 1.6f);
        EXPECT_EQ(q.distance, 1.6f + vesk::CharaCollisionPeek::GetProbeExtraLength(*body));
        EXPECT_EQ(q.word0, kCharaColMaskDefault);
        EXPECT_EQ(body->GetCharaColState(), c.state) << c.dx;
        EXPECT_EQ(Pos(body).x, c.dx);
        EXPECT_EQ(Pos(body).y, 0.0f);
    }
}

TEST_F(CharaBodyExactTest, TheSpawnSnapPlacesTheCharacterOnTheGroundItsProbeMeetsWithoutAMove) {
    world.scene.floors.push_back({1.0f, kCharaColMaskDefault});
    CCharaCollision* body = MakeBody("spawn", TVector3(3, 5, 0), 0);
    body->RequestGroundSnap(-1.0f);  // 50 below
    body->RequestGroundSnapAndPlace();
    Step(body);
    EXPECT_TRUE(world.controller.moves.empty());
    ASSERT_EQ(world.scene.queries.size(), 1u);
    EXPECT_EQ(world.scene.queries[0].origin.y, 5.0f + 2.0f);  // from at least 2 above the owner
    EXPECT_EQ(world.scene.queries[0].distance, 50.0f + 2.0f);
    EXPECT_EQ(Pos(body).y, 1.0f);
    EXPECT_EQ(Pos(body).x, 3.0f);
    EXPECT_EQ(body->GetCharaColState(), kCharaColStateGrounded);
    EXPECT_EQ(body->GetController()->GetFootPosition().y, 1.0);

    // Out of the floor's reach the character stays where it was put, airborne.
    world.scene.floors[0].y = -60.0f;
    body->GetObject()->SetLocalPos(TVector3(3, 5, 0));
    body->RequestGroundSnap(-1.0f);
    body->RequestGroundSnapAndPlace();
    Step(body);
    EXPECT_TRUE(world.controller.moves.empty());
    EXPECT_EQ(Pos(body).y, 5.0f);
    EXPECT_EQ(body->GetCharaColState(), kCharaColStateAirborne);
}

TEST_F(CharaBodyTest, TheWantedPositionIsAMoveThatAWallStops) {
    Floor();
    AddStatic(Geometry::Box({0.5f, 2, 5}), Pose{{2.5f, 2, 0}}, {0x1});  // face at x = 2
    CCharaCollision* body = MakeBody("hero", TVector3(0, 0.2f, 0), 1);
    Step(body, 30);
    ASSERT_EQ(body->GetCharaColState(), kCharaColStateGrounded);
    bool side = false;
    for (int i = 0; i < 80; ++i) {
        TVector3 wanted = Pos(body);
        wanted.x += 0.05f;
        body->GetObject()->SetLocalPos(wanted);
        Step(body);
        side = side || body->IsSideHit();
    }
    EXPECT_TRUE(side);
    EXPECT_LT(Pos(body).x, 2.0f - 0.4f + 0.01f);
    EXPECT_GT(Pos(body).x, 1.4f);
    EXPECT_NEAR(Pos(body).y, 0.0f, 0.05f);  // still on the floor
}

// Skip-wall mode on a scripted scene: a wall whose query word 1 is 0 is walked through, one whose
// word 1 is set still stops the character, and the floor (word 1 set) holds it up throughout.
TEST_F(CharaBodyTest, InSkipWallModeOnlyShapesWithQueryWordOneStopTheCharacter) {
    Floor({0x1, 0x1});
    AddStatic(Geometry::Box({0.5f, 2, 5}), Pose{{2.5f, 2, 0}}, {0x1, 0});  // face at x = 2, passable
    AddStatic(Geometry::Box({0.5f, 2, 5}), Pose{{6.5f, 2, 0}}, {0x1, 0x80000000u});  // face at x = 6
    CCharaCollision* body = MakeBody("hero", TVector3(0, 0.2f, 0), 1);
    body->SetSkipWallFilter(true);
    EXPECT_EQ(body->GetRecord().filterFlags, 7u);
    Step(body, 30);
    ASSERT_EQ(body->GetCharaColState(), kCharaColStateGrounded);
    for (int i = 0; i < 200; ++i) {
        TVector3 wanted = Pos(body);
        wanted.x += 0.05f;
        body->GetObject()->SetLocalPos(wanted);
        Step(body);
    }
    EXPECT_GT(Pos(body).x, 3.0f);  // through the first wall
    EXPECT_LT(Pos(body).x, 6.0f - 0.4f + 0.01f);  // stopped by the second
    EXPECT_NEAR(Pos(body).y, 0.0f, 0.05f);
}

TEST_F(CharaBodyTest, ALiftRisesUntilItsCeilingEndsItAndTheFreezeMessageIsAnswered) {
    Floor();
    AddStatic(Geometry::Box({5, 0.5f, 5}), Pose{{0, 3.5f, 0}}, {0x1});  // ceiling at y = 3
    CCharaCollision* body = MakeBody("hero", TVector3(0, 0, 0), 1);
    Step(body, 10);
    ASSERT_EQ(body->GetCharaColState(), kCharaColStateGrounded);
    EXPECT_EQ(body->StartLift(5.0f, 4.0f), 0);
    ASSERT_TRUE(body->IsLiftActive());
    Step(body);
    EXPECT_GT(Pos(body).y, 0.1f);
    for (int i = 0; i < 60 && body->IsLiftRising(); ++i) Step(body);
    EXPECT_FALSE(body->IsLiftRising());
    EXPECT_EQ(vesk::CharaCollisionPeek::GetLiftTarget(*body), 0.0f);
    EXPECT_LT(Pos(body).y, 3.0f - 1.6f + 0.05f);
    // It comes down again and lands once.
    bool landed = false;
    for (int i = 0; i < 120 && !landed; ++i) {
        Step(body);
        landed = body->HasLiftLanded();
    }
    EXPECT_TRUE(landed);
    EXPECT_FALSE(body->IsLiftActive());

    EXPECT_TRUE(body->OnMessage("CharaStateFreeze"_h, nullptr, 0, nullptr));
    EXPECT_FALSE(body->OnMessage("CharaStateThaw"_h, nullptr, 0, nullptr));
}

TEST_F(CharaBodyTest, ASlideOffSurfaceHoldsTheCharacterBrieflyThenItSlides) {
    Floor({0x1, 0, kCharaSlideOffBit, 0});
    CCharaCollision* body = MakeBody("hero", TVector3(0, 0.05f, 0), 1);
    // Standing there from the spawn: held; landing on it from the air would slide at once.
    body->RequestWarpToOwner();
    body->RequestGroundSnap(-1.0f);
    Step(body);
    Step(body, 4);
    EXPECT_EQ(body->GetCharaColState(), kCharaColStateGrounded);
    EXPECT_FALSE(body->IsSlopeLimitOver());
    Step(body, 7);  // 0.17 s
    EXPECT_TRUE(body->IsSlopeLimitOver());
    EXPECT_GT(vesk::CharaCollisionPeek::GetSlideSurfaceTime(*body), 0.15f);
}

// Standing still, a character moves only when it can ride (mask bit 0x4000) and a platform is
// under it: the move it then makes every frame is what lets the platform carry it.
TEST_F(CharaBodyTest, AStillCharacterOverAPlatformStillMovesWhenItCanRide) {
    Floor({0x4001});
    const struct {
        uint32_t mask;
        float x;
        bool moves;
    } cases[] = {{kCharaColMaskRider, 0.0f, true}, {kCharaColMaskDefault, 2.0f, false}, {kCharaColMaskRider, 40.0f, false}};
    for (const auto& c : cases) {
        CCharaCollision* body = MakeBody("rider", TVector3(c.x, 0, 0), 0);
        body->SetAlwaysMove(false);
        body->SetCharaControllerFilter(c.mask);
        Step(body);
        // A move of nothing touches nothing; no move leaves the ground flag the update assumes.
        EXPECT_EQ(body->GetCollisionFlags() == 0, c.moves) << c.mask << " at " << c.x;
        body->Detach();
    }
}

TEST_F(CharaBodyTest, TheTypeRunsThePostWalkAfterItsUpdates) {
    Floor();
    CCharaCollision* body = MakeBody("hero", TVector3(0, 1, 0), 1);
    varo::SetFrameTime(kDt);
    for (int i = 0; i < 60; ++i) CCharaCollision::StaticComponentType()->UpdatePhase(varo::kPhase02);
    EXPECT_NEAR(Pos(body).y, 0.0f, 0.05f);
    EXPECT_EQ(body->GetCharaColState(), kCharaColStateGrounded);
    TVector3 move;
    float yaw = 1.0f;
    EXPECT_TRUE(body->TakeResolvedChange(&move, &yaw));
    EXPECT_EQ(yaw, 0.0f);
    EXPECT_FALSE(body->TakeResolvedChange(&move, &yaw));  // once per post-walk
    // A disabled body takes no part.
    body->SetEnable(false);
    const TVector3 wanted(0, 5, 0);
    body->GetObject()->SetLocalPos(wanted);
    CCharaCollision::StaticComponentType()->UpdatePhase(varo::kPhase02);
    EXPECT_EQ(Pos(body).y, 5.0f);
    varo::SetFrameTime(0.0f);
}

TEST_F(CharaBodyTest, APlatformIsAKinematicBodyWhoseMoveIsMeasuredFrameToFrame) {
    RigidDynamic* raft = record->physics->CreateRigidDynamic(Pose{{0, 0, 0}});
    ASSERT_NE(raft, nullptr);
    RigidActor* rock = AddStatic(Geometry::Box({1, 1, 1}), Pose{{5, 0, 0}});
    CharaPlatformTracker tracker;
    tracker.Reset();
    tracker.ConsiderContact(rock);  // static: no platform
    tracker.ConsiderContact(raft);  // not kinematic yet
    tracker.Update();
    EXPECT_EQ(tracker.platform, nullptr);
    raft->SetKinematic(true);
    tracker.ConsiderContact(raft);
    tracker.Update();
    EXPECT_EQ(tracker.platform, raft);
    EXPECT_EQ(tracker.moved, 0);
    EXPECT_EQ(tracker.candidate, nullptr);
    raft->SetGlobalPose(Pose{{1, 0, 0}, Quat::FromAxisAngle({0, 1, 0}, 0.5f)});
    tracker.ConsiderContact(raft);
    tracker.Update();
    EXPECT_EQ(tracker.moved, 1);
    EXPECT_NEAR(tracker.deltaTranslation.x, 1.0f, 1e-5f);
    EXPECT_NEAR(tracker.deltaRotation.y, std::sin(0.25f), 1e-5f);
    tracker.Update();  // nothing offered: no platform
    EXPECT_EQ(tracker.platform, nullptr);
    EXPECT_EQ(tracker.moved, 0);
    raft->Release();
}

// A character whose foot is inside the footprint of a box it touches (a moving-floor contact) is
// pushed out past the nearer edge by its radius; a foot exactly on an edge line (no direction to
// the edge, a distance of 0) goes the radius out along that edge's face normal, never to a
// position that is not a number.
TEST_F(CharaBodyTest, AFootInsideATouchedBoxIsPushedOutAndOneOnItsEdgeGoesOutAlongTheFace) {
    ASSERT_TRUE(varo::InitContactReports(10, 4));
    const struct {
        float footX;
        float expectX;
    } cases[] = {{0.8f, 1.4f}, {1.0f, 1.4f}, {1.2f, 1.4f}, {-1.0f, -1.4f}};
    for (const auto& c : cases) {
        CCharaCollision* body = MakeBody("hero", TVector3(c.footX, 0, 0), 0);
        ASSERT_NE(body->GetController(), nullptr);
        varo::ContactReportBuffer& front = *varo::GetContactReportStore().front;
        varo::PhysXContactEntry& entry = front.contacts.entries[0];
        entry = varo::PhysXContactEntry{};
        entry.sides[0].actor = body->GetController()->GetActor();
        entry.sides[1].shapeKind = varo::kContactShapeBox;
        entry.sides[1].size[0] = entry.sides[1].size[1] = entry.sides[1].size[2] = 1.0f;
        entry.sides[1].position[1] = -0.5f;
        entry.sides[1].filterWords[0] = kCharaMovingFloorBit;
        front.contacts.count = 1;
        Step(body);
        EXPECT_TRUE(std::isfinite(Pos(body).x)) << c.footX;
        EXPECT_NEAR(Pos(body).x, c.expectX, 1e-5f) << c.footX;
        EXPECT_EQ(Pos(body).z, 0.0f) << c.footX;
        front.contacts.count = 0;
        body->Detach();
    }
    varo::TermContactReports();
}

// ---- the callbacks of a move ----

TEST(CharaColHitReport, ResetRecordsAndTheGroundHitOfAFullList) {
    CCharaColHitReport report;
    EXPECT_FALSE(report.HasHits());
    EXPECT_EQ(report.GetGroundHit(), nullptr);
    const TVector3 foot(0, 1, 0);
    // Beyond the reach: kept, but no ground.
    report.AddHit(foot, TVector3(1, 1, 0), TVector3(0, 1, 0), nullptr, nullptr, 0.5);
    EXPECT_TRUE(report.HasHits());
    EXPECT_EQ(report.GetGroundHit(), nullptr);
    EXPECT_EQ(report.GetHit(0).distanceSq, 1.0);
    // The ship's reach takes it.
    report.AddHit(foot, TVector3(0.9f, 1, 0), TVector3(0, 1, 0), nullptr, nullptr, 1.0);
    ASSERT_NE(report.GetGroundHit(), nullptr);
    EXPECT_EQ(report.GetGroundHit(), &report.GetHit(1));
    // Fill up: nearer hits take the ground; a farther one after the list is full is dropped,
    // a nearer one replaces the ground hit.
    for (int i = 2; i < 16; ++i) report.AddHit(foot, TVector3(0, 0.5f, 0), TVector3(0, 1, 0), nullptr, nullptr, 0.5);
    EXPECT_EQ(report.GetHitCount(), 16u);
    EXPECT_EQ(report.GetGroundHit(), &report.GetHit(2));
    report.AddHit(foot, TVector3(0, 3, 0), TVector3(0, 1, 0), nullptr, nullptr, 0.5);
    EXPECT_EQ(report.GetHitCount(), 16u);
    EXPECT_EQ(report.GetGroundHit()->position.y, 0.5f);
    report.AddHit(foot, TVector3(0, 0.9f, 0), TVector3(1, 0, 0), nullptr, nullptr, 0.5);
    EXPECT_EQ(report.GetGroundHit(), &report.GetHit(2));
    EXPECT_EQ(report.GetGroundHit()->normal.x, 1.0f);
    EXPECT_NEAR(report.GetGroundHit()->heightDiff, 0.1, 1e-6);
    report.SetUseShapeRadius(true);
    report.ResetHits();
    EXPECT_FALSE(vesk::CharaColHitReportPeek::GetUseShapeRadius(report));
    EXPECT_EQ(report.GetHitCount(), 0u);
    EXPECT_EQ(report.GetGroundHit(), nullptr);
    for (uint32_t i = 0; i < 16; ++i) {
        const CHARA_HIT_INFO& h = report.GetHit(i);
        EXPECT_EQ(h.position.x, 0.0f);
        EXPECT_EQ(h.normal.y, 1.0f);
        EXPECT_EQ(h.distanceSq, -1.0);
        EXPECT_EQ(h.heightDiff, -1.0);
    }
}

TEST_F(CharaBodyTest, TheShipCountsGroundWithinOneAndShapesCarryTheirWords) {
    RigidActor* ground = AddStatic(Geometry::Box({5, 0.5f, 5}), Pose{{0, -0.5f, 0}}, {0x4001, 2, 3, 4});
    ground->SetName("deck");
    CCharaCollision* ship = MakeBody("ship", TVector3(0, 0, 0), 0);
    CCharaCollision* hero = MakeBody("hero", TVector3(3, 0, 0), 0);
    const CCharaColHitReport& report = vesk::CharaCollisionPeek::GetHitReport(*ship);
    EXPECT_EQ(report.GroundReachSq(ship->GetController()), 1.0);
    EXPECT_EQ(vesk::CharaCollisionPeek::GetHitReport(*hero).GroundReachSq(hero->GetController()), 0.5);
    ControllerShapeHit hit;
    hit.controller = ship->GetController();
    hit.actor = ground;
    hit.shape = ground->GetShape(0);
    hit.worldPos = {0.0, -0.8, 0.0};
    hit.worldNormal = {0, 1, 0};
    const_cast<CCharaColHitReport&>(report).OnShapeHit(hit);
    ASSERT_NE(report.GetGroundHit(), nullptr);  // 0.64 is within the ship's 1.0
    EXPECT_EQ(report.GetGroundHit()->actorNameHash, "deck"_h);
    EXPECT_EQ(report.GetGroundHit()->filterWords[0], 0x4001u);
    EXPECT_EQ(report.GetGroundHit()->filterWords[3], 4u);
    EXPECT_TRUE(ContactIsMovingFloor{}(varo::PhysXContactActorInfo{.filterWords = {0x4001}}));
}

TEST_F(CharaBodyTest, ControllersNeverBlockAndSkipWallPassesShapesWithoutWordOne) {
    CCharaCollision* a = MakeBody("a", TVector3(0, 0, 0), 0);
    CCharaCollision* b = MakeBody("b", TVector3(0.5f, 0, 0), 0);
    CCTFilter filter;
    EXPECT_FALSE(filter.Filter(*a->GetController(), *b->GetController()));
    EXPECT_FALSE(filter.Filter(*a->GetController(), *a->GetController()));
    EXPECT_EQ(SkipColWallCallback::PreFilterShape(nullptr), QueryHitType::kNone);
    EXPECT_EQ(GetSkipColWallCallback().PostFilter(FilterData{}, QueryHit{}), QueryHitType::kBlock);

    const struct {
        FilterData words;
        QueryHitType hit;
    } cases[] = {{{0, 1, 0, 0}, QueryHitType::kBlock},
                 {{0, 0x80000000u, 0, 0}, QueryHitType::kBlock},
                 {{0xFFFFFFFFu, 0, 0xFFFFFFFFu, 0xFFFFFFFFu}, QueryHitType::kNone},
                 {{0, 0, 0, 0}, QueryHitType::kNone}};
    float x = 10.0f;
    for (const auto& c : cases) {
        RigidActor* wall = AddStatic(Geometry::Box({1, 1, 1}), Pose{{x, 0, 0}}, c.words);
        x += 5.0f;
        EXPECT_EQ(GetSkipColWallCallback().PreFilter(FilterData{}, *wall->GetShape(0), *wall, nullptr), c.hit)
            << c.words.word1;
    }
}

TEST(CharaColPredicates, RecordsMatchTheirActorsAndTheMovingFloorBit) {
    auto* a = reinterpret_cast<RigidActor*>(0x1000);
    auto* b = reinterpret_cast<RigidActor*>(0x2000);
    varo::PhysXContactActorInfo contact;
    contact.actor = a;
    EXPECT_TRUE(ContactActorIs{a}(contact));
    EXPECT_FALSE(ContactActorIs{b}(contact));
    const struct {
        uint32_t word;
        bool floor;
    } words[] = {{0x4000, true}, {0xFFFFFFFFu, true}, {0x3FFF, false}, {0, false}};
    for (const auto& w : words) {
        contact.filterWords[0] = w.word;
        EXPECT_EQ(ContactIsMovingFloor{}(contact), w.floor) << w.word;
    }
    const varo::PhysxRemoveActorInfo removed{a, b};
    EXPECT_TRUE(RemovedActorIs{a}(removed));
    EXPECT_FALSE(RemovedActorIs{b}(removed));
    EXPECT_TRUE(RemovedTouchedActorIs{b}(removed));
    EXPECT_FALSE(RemovedTouchedActorIs{a}(removed));
}

TEST(CharaColGeometry, TheNearestPointOfALineAndPointsInsideATriangle) {
    const TVector3 p = ClosestPointOnLine(TVector3(0, 0, 0), TVector3(2, 0, 0), TVector3(5, 3, 1));
    EXPECT_FLOAT_EQ(p.x, 5.0f);
    EXPECT_FLOAT_EQ(p.y, 0.0f);
    EXPECT_FLOAT_EQ(p.z, 0.0f);
    const TVector3 a(0, 0, 0), b(0, 0, 2), c(2, 0, 0);
    EXPECT_TRUE(IsPointInTriangle(a, b, c, TVector3(0.5f, 0, 0.5f)));
    EXPECT_FALSE(IsPointInTriangle(a, b, c, TVector3(0, 0, 1)));  // on an edge
    EXPECT_FALSE(IsPointInTriangle(a, b, c, TVector3(1, 0, 1)));  // on the far edge
    EXPECT_FALSE(IsPointInTriangle(a, b, c, TVector3(2, 0, 2)));
}

// ---- the character parameters ----

TEST(CharaParam, TheTableOrderAndTheUnscaledSizes) {
    const varo::PropertyDescTable* table = CCharaParam::PropertyTable();
    const char* names[] = {"m_charaId",      "m_width",         "m_height",         "m_depth",
                           "m_colShapeType", "m_baseActNameCrc", "m_baseActInterp",  "m_isBaseActInterp",
                           "m_addBankRate",  "m_deltaBankRate", "m_showWeponDelay", "m_iconBoneNameCrc",
                           "m_iconOffset"};
    ASSERT_EQ(table->m_count, 13u);
    for (uint32_t i = 0; i < 13; ++i) EXPECT_STREQ(table->m_entries[i].m_name, names[i]);
    CCharaParam param;
    EXPECT_EQ(param.m_baseActNameCrc, varo::hash32(varo::ConstCrc32("立ち1L")));
    EXPECT_EQ(param.m_depth, 2.0f);

    const float pair[2] = {2.0f, 0.0f};
    const struct {
        varo::ParamValue value;
        bool given;
        float width, height;
    } cases[] = {
        {varo::ParamValue::Array32(varo::kParamFloat, pair, 2), true, 0.6f, 1.2f},  // 0 in y: unscaled
        {varo::ParamValue::Float(4.0f), true, 0.3f, 0.3f},  // a scalar divides both
        {varo::ParamValue::Int(2), true, 0.6f, 0.6f},
        {varo::ParamValue{}, false, 1.2f, 1.2f},  // no value: 1
    };
    for (const auto& c : cases) {
        CCharaParam p;
        p.ApplyLocalScale(c.given ? &c.value : nullptr);
        EXPECT_TRUE(vesk::CharaParamPeek::IsComputed(p));
        EXPECT_FLOAT_EQ(p.GetUnscaledWidth(), c.width);
        EXPECT_FLOAT_EQ(p.GetUnscaledHeight(), c.height);
        EXPECT_FLOAT_EQ(p.GetScaledWidth(), c.width);  // no owner: scale 1
    }
    // Asked before it was computed: no owner, no stored value.
    CCharaParam fresh;
    EXPECT_FLOAT_EQ(fresh.GetUnscaledHeight(), 1.2f);
}

}  // namespace
}  // namespace vesk
