// The scene's simulation: a body falls and comes to rest on the ground, a suppressed pair passes
// through, kinematic targets are reached at the fetch, pushes and velocity changes apply, contact
// events come as found, persisting and lost, removed actors report their loss, and the locks
// count a write or a pose read made while a step is in flight.
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

#include "tests/platform/physics/physics_test_scene.h"

namespace plat::physics {
namespace {

// Keeps pairs whose word 0 share a bit, with every notification.
uint32_t SharedBitShader(uint32_t, const FilterData& a, uint32_t, const FilterData& b, uint32_t* pairFlags,
                         const void*, uint32_t) {
    *pairFlags = kPairSolveContact | kPairDetectDiscreteContact | kPairNotifyTouchFound | kPairNotifyTouchPersists |
                 kPairNotifyTouchLost;
    return (a.word0 & b.word0) != 0 ? 0u : kFilterSuppress;
}

struct Event {
    RigidActor* actors[2];
    uint16_t header;
    uint16_t flags;
    uint16_t events;
};

class Events final : public SimulationEventCallback {
public:
    void OnContact(const ContactPairHeader& header, const ContactPair* pairs, uint32_t count) override {
        for (uint32_t i = 0; i < count; ++i)
            events.push_back({{header.actors[0], header.actors[1]}, header.flags, pairs[i].flags, pairs[i].events});
    }
    std::vector<Event> Take() { return std::exchange(events, {}); }
    std::vector<Event> events;
};

class PhysicsSimulation : public test::SceneFixture {
protected:
    PhysicsSimulation() {
        scene.SetFilter(&SharedBitShader, nullptr);
        scene.SetFlag(kSceneKinematicPairs, true);
        scene.SetSimulationEventCallback(&events);
    }
    void SetWord(RigidActor* actor, uint32_t word0) { actor->GetShape(0)->SetSimulationFilterData({word0}); }

    Events events;
};

TEST_F(PhysicsSimulation, BodiesFallToRestAndSuppressedPairsPassThrough) {
    RigidActor* ground = AddStatic(Geometry::Box({10, 0.5f, 10}), Pose{{0, -0.5f, 0}});
    RigidDynamic* resting = AddDynamic(Geometry::Box({0.5f, 0.5f, 0.5f}), Pose{{0, 2, 0}});
    RigidDynamic* ghost = AddDynamic(Geometry::Sphere(0.5f), Pose{{3, 2, 0}});
    SetWord(ground, 0x1);
    SetWord(resting, 0x1);
    SetWord(ghost, 0x2);
    for (int i = 0; i < 120; ++i) Step(1.0f / 60.0f);
    EXPECT_NEAR(resting->GetGlobalPose().p.y, 0.5f, 0.05f);
    EXPECT_LT(ghost->GetGlobalPose().p.y, -5.0f);
    EXPECT_NEAR(resting->GetLinearVelocity().Length(), 0.0f, 0.1f);
    // The query tree follows the simulated pose.
    QueryBuffer hits;
    ASSERT_TRUE(scene.Raycast({0, 5, 0}, {0, -1, 0}, 10.0f, hits));
    EXPECT_EQ(hits.block.actor, resting);
    EXPECT_NEAR(hits.block.distance, 4.0f, 0.05f);
    const std::vector<Event> seen = events.Take();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front().actors[0], ground);
    EXPECT_EQ(seen.front().events, kPairNotifyTouchFound);
    EXPECT_EQ(seen.front().flags, kContactPairActorFirstTouch);
    EXPECT_EQ(seen.back().events, kPairNotifyTouchPersists);
}

TEST_F(PhysicsSimulation, KinematicTargetsPushesAndVelocityChanges) {
    RigidDynamic* mover = AddDynamic(Geometry::Box({0.5f, 0.5f, 0.5f}), Pose{{0, 0, 0}}, true);
    mover->SetKinematicTarget(Pose{{1, 2, 3}});
    scene.SetGravity({0, 0, 0});
    RigidDynamic* body = AddDynamic(Geometry::Sphere(0.5f), Pose{{0, 0, 10}});
    SetWord(mover, 0x1);
    SetWord(body, 0x2);
    body->AddForce({0, 0, 6}, ForceMode::kVelocityChange);
    body->AddTorque({0, 10, 0}, ForceMode::kVelocityChange);
    Step(0.5f);
    EXPECT_EQ(mover->GetGlobalPose().p, (Vec3{1, 2, 3}));
    Pose target;
    EXPECT_FALSE(mover->GetKinematicTarget(&target));  // taken by the step
    EXPECT_NEAR(body->GetGlobalPose().p.z, 13.0f, 1e-3f);
    EXPECT_NEAR(body->GetAngularVelocity().y, 10.0f, 0.5f);
    // A target for a non-kinematic actor is ignored.
    body->SetKinematicTarget(Pose{{0, 0, 0}});
    EXPECT_FALSE(body->GetKinematicTarget(&target));
}

TEST_F(PhysicsSimulation, KinematicPairsTouchAndTheirLossIsReportedAlsoOnRemoval) {
    RigidDynamic* a = AddDynamic(Geometry::Box({1, 1, 1}), Pose{{0, 0, 0}}, true);
    RigidDynamic* b = AddDynamic(Geometry::Box({1, 1, 1}), Pose{{5, 0, 0}}, true);
    RigidDynamic* c = AddDynamic(Geometry::Box({1, 1, 1}), Pose{{-5, 0, 0}}, true);
    for (RigidDynamic* actor : {a, b, c}) SetWord(actor, 0x1);
    b->SetKinematicTarget(Pose{{1.5f, 0, 0}});
    c->SetKinematicTarget(Pose{{-1.5f, 0, 0}});
    Step(1.0f / 60.0f);
    std::vector<Event> seen = events.Take();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].actors[1], b);  // delivered in creation order
    EXPECT_EQ(seen[1].actors[1], c);
    // b moves away: its touch is lost; c leaves the scene: lost with the removed bits.
    b->SetKinematicTarget(Pose{{5, 0, 0}});
    scene.RemoveActor(*c);
    Step(1.0f / 60.0f);
    seen = events.Take();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].actors[1], b);
    EXPECT_EQ(seen[0].events, kPairNotifyTouchLost);
    EXPECT_EQ(seen[0].flags, kContactPairActorLostTouch);
    EXPECT_EQ(seen[1].actors[1], c);
    EXPECT_EQ(seen[1].header, kContactHeaderRemovedActor1);
    EXPECT_EQ(seen[1].flags, kContactPairActorLostTouch | kContactPairRemovedShape1);
    // Without the kinematic-pair flag such pairs are not considered.
    scene.SetFlag(kSceneKinematicPairs, false);
    b->SetKinematicTarget(Pose{{1.5f, 0, 0}});
    Step(1.0f / 60.0f);
    EXPECT_TRUE(events.Take().empty());
}

TEST_F(PhysicsSimulation, WritesAndPoseReadsWhileSimulatingAreCounted) {
    RigidDynamic* body = AddDynamic(Geometry::Sphere(0.5f), Pose{{0, 10, 0}});
    ASSERT_TRUE(scene.Simulate(0.1f, true, nullptr, nullptr, 0));
    EXPECT_FALSE(scene.Simulate(0.1f, true, nullptr, nullptr, 0));  // one at a time
    body->GetGlobalPose();
    scene.LockWrite(__FILE__, __LINE__);
    scene.UnlockWrite();
    ASSERT_TRUE(scene.FetchResults(true));
    EXPECT_EQ(scene.GetLockViolationCount(), 2u);
    // Between steps both are fine, and the fall is visible.
    EXPECT_LT(body->GetGlobalPose().p.y, 10.0f);
    scene.LockWrite();
    scene.UnlockWrite();
    EXPECT_EQ(scene.GetLockViolationCount(), 2u);
}

TEST_F(PhysicsSimulation, ActorsAreEnumeratedAndReleasedActorsLeaveTheScene) {
    AddStatic(Geometry::Sphere(1.0f), Pose{{0, 0, 0}});
    RigidDynamic* dynamic = AddDynamic(Geometry::Sphere(1.0f), Pose{{0, 5, 0}});
    AddStatic(Geometry::Sphere(1.0f), Pose{{0, 9, 0}});
    EXPECT_EQ(scene.GetNbActors(kActorStatic), 2u);
    EXPECT_EQ(scene.GetNbActors(kActorStatic | kActorDynamic), 3u);
    RigidActor* out[4] = {};
    EXPECT_EQ(scene.GetActors(kActorDynamic, out, 4), 1u);
    EXPECT_EQ(out[0], dynamic);
    EXPECT_EQ(scene.GetActors(kActorStatic, out, 4, 1), 1u);  // from the second static one
    EXPECT_EQ(out[0]->GetGlobalPose().p.y, 9.0f);
    // A dynamic actor given a pose from outside lands there at the next step.
    dynamic->SetGlobalPose(Pose{{20, 5, 0}});
    Step(1.0f / 60.0f);
    EXPECT_NEAR(dynamic->GetGlobalPose().p.x, 20.0f, 1e-4f);
    EXPECT_FALSE(scene.AddActor(*dynamic));  // already in it
    actors.erase(std::find(actors.begin(), actors.end(), dynamic));
    dynamic->Release();
    EXPECT_EQ(scene.GetNbActors(kActorDynamic), 0u);
    QueryBuffer hits;
    EXPECT_FALSE(scene.Raycast({20, 10, 0}, {0, -1, 0}, 10.0f, hits));
}

}  // namespace
}  // namespace plat::physics
