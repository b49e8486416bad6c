// Character controllers: a capsule walking onto a step lower than its step offset, stopped by a
// higher one, sliding along a wall, climbing a gentle ramp but not a steep one, landing, bumping
// a ceiling, and reporting what it touched; box controllers and position accessors.
#include "platform/physics/character_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/platform/physics/physics_test_scene.h"
#include "tests/support/peek/platform/physics/character_controller_peek.h"

namespace plat::physics {
namespace {

class Recorder final : public ControllerHitReport {
public:
    void OnShapeHit(const ControllerShapeHit& hit) override { shapes.push_back(hit.actor); }
    void OnControllerHit(const ControllersHit& hit) override { controllers.push_back(hit.other); }
    std::vector<RigidActor*> shapes;
    std::vector<Controller*> controllers;
};

class CharacterController : public test::SceneFixture {
protected:
    CharacterController() : manager(scene) {
        // The ground: a wide quad at y = 0.
        ground = AddStatic(Geometry::Mesh(MakeQuad(50.0f)), Pose{{0, 0, 0}});
    }
    Controller* MakeCapsule(const Vec3& foot, ClimbingMode mode = ClimbingMode::kConstrained) {
        CapsuleControllerDesc desc;
        desc.radius = 0.4f;
        desc.height = 1.0f;
        desc.stepOffset = 0.5f;
        desc.contactOffset = 0.03f;
        desc.slopeLimit = std::cos(0.7853982f);  // 45 degrees
        desc.climbingMode = mode;
        desc.material = material;
        desc.reportCallback = &recorder;
        desc.position = {foot.x, foot.y + 0.9f + 0.03f, foot.z};
        return manager.CreateController(desc);
    }
    // Walks `frames` moves of `step` sideways with gravity's fall.
    uint8_t Walk(Controller* c, const Vec3& step, int frames) {
        uint8_t flags = 0;
        for (int i = 0; i < frames; ++i) flags = c->Move(step + Vec3{0, -0.2f, 0}, 0.0f, 1.0f / 60.0f, {});
        return flags;
    }
    float FootY(Controller* c) const { return static_cast<float>(c->GetFootPosition().y); }

    Recorder recorder;
    ControllerManager manager;
    RigidActor* ground = nullptr;
};

TEST_F(CharacterController, LandsAndReportsTheGroundBelow) {
    Controller* c = MakeCapsule({0, 1.0f, 0});
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetActor()->GetScene(), &scene);
    EXPECT_TRUE(c->GetActor()->IsKinematic());
    uint8_t flags = 0;
    for (int i = 0; i < 10; ++i) flags = c->Move({0, -0.2f, 0}, 0.0f, 1.0f / 60.0f, {});
    EXPECT_EQ(flags, kControllerCollisionDown);
    EXPECT_NEAR(FootY(c), 0.0f, 0.01f);
    EXPECT_EQ(plat::physics::ControllerPeek::GetGroundShape(*c)->GetActor(), ground);
    ASSERT_FALSE(recorder.shapes.empty());
    EXPECT_EQ(recorder.shapes.back(), ground);
    // The actor follows the controller (for other controllers' and the game's queries).
    EXPECT_NEAR(c->GetActor()->GetGlobalPose().p.y, static_cast<float>(c->GetPosition().y), 1e-5f);
}

TEST_F(CharacterController, StepsOntoLowStepsAndNotOntoHighOnes) {
    AddStatic(Geometry::Box({1, 0.15f, 5}), Pose{{3, 0.15f, 0}});  // 0.3 high, from x = 2
    AddStatic(Geometry::Box({1, 0.4f, 5}), Pose{{3, 0.4f, 20}});  // 0.8 high, from x = 2
    Controller* low = MakeCapsule({0, 0.05f, 0});
    Controller* high = MakeCapsule({0, 0.05f, 20});
    Walk(low, {0, 0, 0}, 3);  // settle on the ground
    Walk(high, {0, 0, 0}, 3);
    Walk(low, {0.05f, 0, 0}, 60);
    Walk(high, {0.05f, 0, 0}, 60);
    EXPECT_NEAR(FootY(low), 0.3f, 0.02f);
    EXPECT_GT(low->GetPosition().x, 2.5);
    EXPECT_NEAR(FootY(high), 0.0f, 0.02f);
    EXPECT_LT(high->GetPosition().x, 2.0 - 0.4 + 0.01);
    EXPECT_NE(Walk(high, {0.05f, 0, 0}, 1) & kControllerCollisionSides, 0);
}

TEST_F(CharacterController, SlidesAlongAWall) {
    AddStatic(Geometry::Box({0.5f, 2, 20}), Pose{{2.5f, 2, 0}});  // wall face at x = 2
    Controller* c = MakeCapsule({0, 0.05f, 0});
    Walk(c, {0, 0, 0}, 3);
    const uint8_t flags = Walk(c, {0.1f, 0, 0.1f}, 40);
    EXPECT_NE(flags & kControllerCollisionSides, 0);
    EXPECT_NE(flags & kControllerCollisionDown, 0);
    EXPECT_NEAR(c->GetPosition().x, 2.0 - 0.4 - 0.03, 0.01);  // against the wall
    EXPECT_GT(c->GetPosition().z, 3.5);  // still moving along it
}

TEST_F(CharacterController, ClimbsGentleRampsAndIsStoppedBySteepOnes) {
    // Ramps rising along +X from x = 2: 20 degrees (walkable) and 60 degrees (too steep).
    auto ramp = [&](float degrees, float z) {
        const float a = degrees * 0.017453292f;
        const Quat tilt = Quat::FromAxisAngle({0, 0, 1}, a);
        const float halfLength = 5.0f;
        const Vec3 centre{2.0f + halfLength * std::cos(a), halfLength * std::sin(a), z};
        AddStatic(Geometry::Box({halfLength, 0.01f, 2}), Pose{centre, tilt});
    };
    ramp(20.0f, 0.0f);
    ramp(60.0f, 20.0f);
    Controller* gentle = MakeCapsule({0, 0.05f, 0});
    Controller* steep = MakeCapsule({0, 0.05f, 20});
    Walk(gentle, {0, 0, 0}, 3);
    Walk(steep, {0, 0, 0}, 3);
    Walk(gentle, {0.05f, 0, 0}, 100);
    Walk(steep, {0.05f, 0, 0}, 100);
    EXPECT_GT(FootY(gentle), 0.8f);  // well up the ramp
    EXPECT_LT(FootY(steep), 0.35f);  // no higher than the rounded foot reaches
    EXPECT_LT(steep->GetPosition().x, 2.5);
}

TEST_F(CharacterController, CeilingsStopTheRiseAndControllersMeetEachOther) {
    AddStatic(Geometry::Box({5, 0.1f, 5}), Pose{{0, 3.0f, 0}});  // underside at 2.9
    Controller* c = MakeCapsule({0, 0.05f, 0});
    const uint8_t flags = c->Move({0, 2.0f, 0}, 0.0f, 1.0f / 60.0f, {});
    EXPECT_EQ(flags, kControllerCollisionUp);
    EXPECT_NEAR(c->GetPosition().y + 0.9 + 0.03, 2.9, 0.01);
    Controller* other = MakeCapsule({3, 0.05f, 0});
    c->SetFootPosition({0, 0.01, 0});
    Walk(c, {0.1f, 0, 0}, 40);
    ASSERT_FALSE(recorder.controllers.empty());
    EXPECT_EQ(recorder.controllers.back(), other);
    EXPECT_NEAR(c->GetPosition().x, 3.0 - 0.8 - 0.03, 0.02);  // only the mover keeps its offset
    // A controller filter that lets them pass through each other.
    class Pass final : public ControllerFilterCallback {
        bool Filter(const Controller&, const Controller&) override { return false; }
    } pass;
    ControllerFilters filters;
    filters.cctFilterCallback = &pass;
    for (int i = 0; i < 40; ++i) c->Move({0.1f, -0.2f, 0}, 0.0f, 1.0f / 60.0f, filters);
    EXPECT_GT(c->GetPosition().x, 4.0);
}

// A controller on a rideable body is carried by how the body moved and turned since the last
// move; without the ride flag, or once the body is released, it is carried no more.
TEST_F(CharacterController, ARideableBodyCarriesWhatStandsOnItUntilItGoes) {
    class Ride final : public ControllerBehaviorCallback {
    public:
        uint32_t GetBehaviorFlags(const Shape&, const RigidActor&) override { return flags; }
        uint32_t GetBehaviorFlags(const Controller&) override { return 0; }
        uint32_t GetObstacleBehaviorFlags() override { return 0; }
        uint32_t flags = kBehaviorCanRideOnObject;
    } ride;
    RigidDynamic* raft = AddDynamic(Geometry::Box({2, 0.25f, 2}), Pose{{20, 0.75f, 0}}, true);  // top at 1
    CapsuleControllerDesc desc;
    desc.radius = 0.4f;
    desc.height = 1.0f;
    desc.stepOffset = 0.3f;
    desc.contactOffset = 0.03f;
    desc.slopeLimit = std::cos(0.7853982f);
    desc.material = material;
    desc.behaviorCallback = &ride;
    desc.position = {21, 1.0f + 0.9f + 0.03f + 0.05f, 0};
    Controller* c = manager.CreateController(desc);
    ASSERT_NE(c, nullptr);
    for (int i = 0; i < 3; ++i) c->Move({0, -0.2f, 0}, 0.0f, 1.0f / 60.0f, {});
    ASSERT_EQ(plat::physics::ControllerPeek::GetRiddenActor(*c), raft);
    const double y = c->GetFootPosition().y;
    EXPECT_NEAR(y, 1.0, 0.01);
    // A quarter turn about the raft's centre and a shift of 0.5 in z: the foot one unit east of the
    // centre goes one unit south of it (a turn of +90 degrees about y takes +x to -z).
    raft->SetGlobalPose(Pose{{20, 0.75f, 0.5f}, Quat::FromAxisAngle({0, 1, 0}, 1.5707964f)});
    c->Move({0, -0.01f, 0}, 0.0f, 1.0f / 60.0f, {});
    EXPECT_NEAR(c->GetFootPosition().x, 20.0, 0.01);
    EXPECT_NEAR(c->GetFootPosition().z, 0.5 - 1.0, 0.01);
    EXPECT_NEAR(c->GetFootPosition().y, y, 0.01);
    // Not rideable: the raft moves away under the controller.
    ride.flags = 0;
    c->Move({0, -0.01f, 0}, 0.0f, 1.0f / 60.0f, {});
    EXPECT_EQ(plat::physics::ControllerPeek::GetRiddenActor(*c), nullptr);
    raft->SetGlobalPose(Pose{{20.5f, 0.75f, 0.5f}, Quat::FromAxisAngle({0, 1, 0}, 1.5707964f)});
    c->Move({0, -0.01f, 0}, 0.0f, 1.0f / 60.0f, {});
    EXPECT_NEAR(c->GetFootPosition().x, 20.0, 0.01);
    // A released body carries nothing (and is not read).
    ride.flags = kBehaviorCanRideOnObject;
    c->Move({0, -0.01f, 0}, 0.0f, 1.0f / 60.0f, {});
    ASSERT_EQ(plat::physics::ControllerPeek::GetRiddenActor(*c), raft);
    actors.erase(std::find(actors.begin(), actors.end(), raft));
    raft->Release();
    const ExtendedVec3 before = c->GetFootPosition();
    c->Move({0, 0, 0}, 0.0f, 1.0f / 60.0f, {});
    EXPECT_NEAR(c->GetFootPosition().x, before.x, 1e-6);
    EXPECT_NEAR(c->GetFootPosition().z, before.z, 1e-6);
    EXPECT_EQ(plat::physics::ControllerPeek::GetRiddenActor(*c), nullptr);
}

TEST_F(CharacterController, BoxControllersAndDescriptionsThatAreRefused) {
    BoxControllerDesc box;
    box.material = material;
    box.halfHeight = 1.0f;
    box.halfSideExtent = 0.5f;
    box.halfForwardExtent = 0.25f;
    box.position = {0, 1.2, 0};
    Controller* c = manager.CreateController(box);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetType(), Controller::Type::kBox);
    EXPECT_EQ(plat::physics::ControllerPeek::GetContactOffset(*c), 0.1f);  // the description's default
    EXPECT_EQ(c->GetShape()->GetGeometry().halfExtents, (Vec3{1.0f, 0.5f, 0.25f}));
    EXPECT_EQ(c->Move({0, -1, 0}, 0.0f, 0.1f, {}), kControllerCollisionDown);
    EXPECT_NEAR(c->GetFootPosition().y, 0.0, 0.01);
    EXPECT_TRUE(c->SetFootPosition({5, 2, 5}));
    EXPECT_NEAR(c->GetPosition().y, 2.0 + 1.0 + 0.1, 1e-6);
    EXPECT_FALSE(c->SetPosition({NAN, 0, 0}));

    CapsuleControllerDesc bad;
    bad.material = material;
    bad.radius = 0.5f;  // no height
    EXPECT_EQ(manager.CreateController(bad), nullptr);
    bad.height = 1.0f;
    bad.material = nullptr;
    EXPECT_EQ(manager.CreateController(bad), nullptr);
    EXPECT_EQ(manager.GetNbControllers(), 1u);
    c->InvalidateCache();
    EXPECT_EQ(plat::physics::ControllerPeek::GetCacheInvalidationCount(*c), 1u);
    c->Release();
    EXPECT_EQ(manager.GetNbControllers(), 0u);
    EXPECT_EQ(scene.GetNbActors(kActorDynamic), 0u);
}

}  // namespace
}  // namespace plat::physics
