// The character's movement and collision body together on an analytic scene, as a field frame
// runs them (movement, then the body's move, then its post-walk): a flat floor, a gentle and a
// steep ramp, a step below the step offset, a low wall climbed over, a moving and turning platform
// that carries what stands on it, and a slide-off surface that holds for a moment. The
// controller's own numerics are the physics layer's, so positions are checked with tolerances.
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

namespace vesk {
namespace {

using namespace plat::physics;
using varo::operator""_h;
using varo::TVector3;

constexpr float kBodySceneDt = 1.0f / 64.0f;  // exact in binary
constexpr float kTan30 = 0.57735027f;
constexpr FilterData kGround{0x1, 0, 0, 0};

class CharaBodySceneTest : public varo::test::ObjectPhysicsFixture {
protected:
    struct Walker {
        varo::CObject* owner = nullptr;
        CCharaActParam* param = nullptr;
        CCharaMoveCtrl* move = nullptr;
        CCharaCollision* body = nullptr;
        TVector3 Pos() const { return owner->GetLocalPos(); }
        float Yaw() const { return GetRotationYaw(owner->GetLocalRot()); }
    };

    // A character (radius 0.3, height 1.6) at `at` with gravity, its movement and its body.
    Walker Make(const char* name, const TVector3& at, uint32_t mask = kCharaColMaskDefault) {
        Walker w;
        w.owner = MakeObject(name);
        w.owner->SetLocalPos(at);
        auto* chara = dynamic_cast<CCharaParam*>(varo::CreateRegisteredObject(w.owner, 7, "CCharaParam"_h));
        if (chara == nullptr) return w;
        chara->m_width = 0.3f;
        chara->m_height = 1.6f;
        w.param = FindOrAddCharaActParam(w.owner);
        w.body = CreateCharaCollision(w.owner, 7);
        if (w.body == nullptr || w.param == nullptr) return w;
        w.body->CreateController(1);
        w.body->SetCharaControllerFilter(mask);
        w.body->SetAlwaysMove(true);
        w.body->RequestWarpToOwner();
        w.move = dynamic_cast<CCharaMoveCtrl*>(varo::CreateRegisteredObject(w.owner, 7, "CCharaMoveCtrl"_h));
        return w;
    }
    // One field frame of the character: its movement writes the wanted position, the body moves
    // its controller there and settles it.
    static void Frame(const Walker& w, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            w.move->SetTimes(kBodySceneDt, 1.0f);
            w.move->UpdatePhase02();
            w.body->SetTimes(kBodySceneDt, 1.0f);
            w.body->UpdatePhase02();
            w.body->PostMove();
        }
    }
    static void Walk(const Walker& w, float speed, float dirX = 1.0f, float dirZ = 0.0f) {
        w.param->m_moveDir = TVector3(dirX, 0, dirZ);
        w.param->m_moveSpeed = speed;
    }
    // A triangle mesh of quads {a, b, c, d} (counter-clockwise seen from the front).
    void AddQuads(std::initializer_list<Vec3> corners) {
        std::vector<Vec3> vertices(corners);
        std::vector<uint32_t> indices;
        for (uint32_t q = 0; q + 3 < vertices.size(); q += 4) indices.insert(indices.end(), {q, q + 2, q + 1, q, q + 3, q + 2});
        TriangleMesh* mesh = TriangleMesh::Create(std::move(vertices), std::move(indices));
        ASSERT_NE(mesh, nullptr);
        AddStatic(Geometry::Mesh(mesh), Pose{}, kGround);
        mesh->Release();  // the shape keeps its own reference
    }
    RigidDynamic* AddKinematicBox(const Vec3& half, const Pose& pose, const FilterData& query) {
        RigidDynamic* actor = RigidDynamic::Create(pose);
        actor->SetKinematic(true);
        Shape* shape = actor->CreateShape(Geometry::Box(half), *material, 0x0B);
        shape->SetQueryFilterData(query);
        scene->AddActor(*actor);
        actors.push_back(actor);
        return actor;
    }
    void SetUp() override {
        varo::test::ObjectPhysicsFixture::SetUp();
        AddStatic(Geometry::Box({40, 0.5f, 40}), Pose{{0, -0.5f, 0}}, kGround);  // the floor, top at 0
    }
};

TEST_F(CharaBodySceneTest, AWalkOnTheFloorKeepsItsSpeedAndItsFootOnTheGround) {
    const Walker w = Make("flat", TVector3(-3, 0.05f, 0));
    ASSERT_NE(w.move, nullptr);
    Frame(w, 8);
    ASSERT_EQ(w.body->GetCharaColState(), kCharaColStateGrounded);
    Walk(w, 3.0f);
    Frame(w, 64);
    // The first frame starts at the start speed (0.01), then 3 a second.
    EXPECT_NEAR(w.Pos().x, -3.0f + 63.0f * 3.0f * kBodySceneDt, 0.05f);
    EXPECT_NEAR(w.Pos().y, 0.0f, 0.02f);
    EXPECT_NEAR(w.Pos().z, 0.0f, 1e-4f);
    EXPECT_EQ(w.body->GetCharaColState(), kCharaColStateGrounded);
    EXPECT_FALSE(w.body->IsSlopeLimitOver());
    EXPECT_NEAR(w.body->GetGroundNormal().y, 1.0f, 1e-3f);
}

TEST_F(CharaBodySceneTest, AGentleRampIsWalkedUpAndASteepOneStopsTheWalk) {
    // 30 degrees up from x = 0 over 8 (lane z 4..8), 75 degrees up to 3 from x = 0 (lane z 10..14).
    const float top30 = 8.0f * kTan30;
    AddQuads({{0, 0, 4}, {8, top30, 4}, {8, top30, 8}, {0, 0, 8}});
    const float run75 = 3.0f / 3.7320508f;
    AddQuads({{0, 0, 10}, {run75, 3, 10}, {run75, 3, 14}, {0, 0, 14}});
    const Walker gentle = Make("gentle", TVector3(-1, 0.05f, 6));
    const Walker steep = Make("steep", TVector3(-1, 0.05f, 12));
    ASSERT_NE(gentle.move, nullptr);
    ASSERT_NE(steep.move, nullptr);
    Frame(gentle, 8);
    Frame(steep, 8);
    Walk(gentle, 3.0f);
    Walk(steep, 3.0f);
    for (int i = 0; i < 96; ++i) {
        Frame(gentle);
        Frame(steep);
        if (gentle.Pos().x > 0.5f) {
            EXPECT_EQ(gentle.body->GetCharaColState(), kCharaColStateGrounded) << i;
            EXPECT_FALSE(gentle.body->IsSlopeLimitOver()) << i;
        }
    }
    EXPECT_GT(gentle.Pos().x, 2.0f);
    EXPECT_NEAR(gentle.Pos().y, gentle.Pos().x * kTan30, 0.1f);
    EXPECT_NEAR(gentle.body->GetGroundNormal().y, 0.8660254f, 0.02f);
    // The steep face is a wall: the walk ends at it, below its top.
    EXPECT_LT(steep.Pos().x, 0.3f);
    EXPECT_LT(steep.Pos().y, 0.6f);
    EXPECT_TRUE(steep.body->IsSideHit() || steep.body->IsSlopeLimitOver());
}

TEST_F(CharaBodySceneTest, AStepBelowTheStepOffsetIsWalkedOnto) {
    AddStatic(Geometry::Box({2, 0.04f, 2}), Pose{{2, 0.04f, 18}}, kGround);  // 0.08 high from x = 0
    const Walker step = Make("step", TVector3(-1, 0.05f, 18));
    ASSERT_NE(step.move, nullptr);
    Frame(step, 8);
    Walk(step, 3.0f);
    Frame(step, 96);
    EXPECT_GT(step.Pos().x, 2.0f);
    EXPECT_NEAR(step.Pos().y, 0.08f, 0.02f);
    EXPECT_EQ(step.body->GetCharaColState(), kCharaColStateGrounded);
}

// A wall 0.4 high (below the climbable 0.5) is pushed against and climbed onto: the climb goes
// on while the rise has taken the character off the ground.
TEST_F(CharaBodySceneTest, ALowWallIsClimbed) {
    // The face (normal -x) stands at x = 0, the top runs to x = 3.
    AddQuads({{0, 0, 22}, {0, 0.4f, 22}, {0, 0.4f, 26}, {0, 0, 26}, {0, 0.4f, 22}, {3, 0.4f, 22}, {3, 0.4f, 26}, {0, 0.4f, 26}});
    const Walker wall = Make("wall", TVector3(-1, 0.05f, 24));
    ASSERT_NE(wall.move, nullptr);
    Frame(wall, 8);
    Walk(wall, 3.0f);
    int climbingAirborne = 0;
    for (int i = 0; i < 96; ++i) {
        Frame(wall);
        if (wall.param->m_climbing != 0 && wall.body->GetCharaColState() != kCharaColStateGrounded) ++climbingAirborne;
    }
    EXPECT_GT(climbingAirborne, 4);
    EXPECT_GT(wall.Pos().x, 0.5f);
    EXPECT_NEAR(wall.Pos().y, 0.4f, 0.05f);
    EXPECT_EQ(wall.body->GetCharaColState(), kCharaColStateGrounded);
}

// A character standing still on a kinematic platform (filter word 0x4000) moves every frame, so
// the platform carries it; the platform's turn turns the character's facing with it.
TEST_F(CharaBodySceneTest, AMovingPlatformCarriesAndTurnsTheCharacterStandingOnIt) {
    RigidDynamic* raft =
        AddKinematicBox({2, 0.25f, 2}, Pose{{0, 0.75f, -10}}, FilterData{kCharaMovingFloorBit | 0x1, 0, 0, 0});
    const Walker rider = Make("rider", TVector3(0.5f, 1.05f, -10), kCharaColMaskRider);
    ASSERT_NE(rider.move, nullptr);
    rider.body->SetAlwaysMove(false);  // standing still: only the platform makes it move
    Frame(rider, 16);
    ASSERT_EQ(rider.body->GetCharaColState(), kCharaColStateGrounded);
    ASSERT_NEAR(rider.Pos().y, 1.0f, 0.02f);
    float x = 0.0f;
    for (int i = 0; i < 64; ++i) {
        x += 0.02f;
        raft->SetGlobalPose(Pose{{x, 0.75f, -10}});
        Frame(rider);
    }
    EXPECT_NEAR(rider.Pos().x, 0.5f + x, 0.03f);
    EXPECT_NEAR(rider.Pos().y, 1.0f, 0.03f);
    EXPECT_EQ(vesk::CharaCollisionPeek::GetPlatformTracker(*rider.body).platform, raft);
    EXPECT_NEAR(rider.Yaw(), 0.0f, 1e-4f);
    // Turning about its centre, the platform takes the character round and turns it as much.
    float yaw = 0.0f;
    for (int i = 0; i < 32; ++i) {
        yaw += 0.01f;
        raft->SetGlobalPose(Pose{{x, 0.75f, -10}, Quat::FromAxisAngle({0, 1, 0}, yaw)});
        Frame(rider);
    }
    EXPECT_NEAR(rider.Yaw(), yaw, 0.02f);
    EXPECT_NEAR(rider.Pos().x, x + 0.5f * std::cos(yaw), 0.03f);
    EXPECT_NEAR(rider.Pos().z, -10.0f - 0.5f * std::sin(yaw), 0.03f);
}

// Ground whose query word 2 has bit 0x80000 holds a character that walks onto it for 0.15 s,
// then it slides.
TEST_F(CharaBodySceneTest, ASlideOffSurfaceHoldsTheCharacterBrieflyThenItSlides) {
    AddStatic(Geometry::Box({2, 0.04f, 2}), Pose{{2, 0.04f, 30}}, FilterData{0x1, 0, kCharaSlideOffBit, 0});
    const Walker w = Make("slider", TVector3(-1, 0.05f, 30));
    ASSERT_NE(w.move, nullptr);
    Frame(w, 8);
    ASSERT_EQ(w.body->GetCharaColState(), kCharaColStateGrounded);
    Walk(w, 3.0f);
    int heldFrames = 0;
    bool over = false;
    for (int i = 0; i < 64 && !over; ++i) {
        Frame(w);
        if (w.Pos().y < 0.06f) continue;  // not on the surface yet
        over = w.body->IsSlopeLimitOver();
        if (!over && w.body->GetCharaColState() == kCharaColStateGrounded) ++heldFrames;
    }
    ASSERT_TRUE(over);
    EXPECT_GE(heldFrames, 1);
    EXPECT_LE(static_cast<float>(heldFrames) * kBodySceneDt, 0.15f + 2.0f * kBodySceneDt);
    EXPECT_NE(w.body->GetCharaColState(), kCharaColStateGrounded);
}

}  // namespace
}  // namespace vesk
