// Controllers made from the flat record (capsule and box settings, the material's release), their
// moves with the record's filters and cache flag, the flag mapping, the shape's yaw and filter
// words, and the query wrappers with their cache.
#include "engine/physics/physx_controller.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/physics/physics_record_fixture.h"
#include "tests/support/peek/platform/physics/character_controller_peek.h"
#include "tests/support/peek/platform/physics/physics_scene_peek.h"

namespace varo {
namespace {

using namespace plat::physics;

// Creates character controllers from a ControllerSetup inside the fixture's physics record and
// checks what reaches the controller, its shape and its actor. CapsuleSetup gives the base
// settings, which the first test also turns into a box. A ControllerRecord carries filter words
// and a one-shot cache flag from call to call, so the order of steps in the move test matters.
// Controllers are released inside each test, before the fixture ends the record they came from.
// The last test needs no controller: it queries one static box and follows a QueryCache through
// refusals, hits and a miss.
class PhysXController : public test::PhysicsRecordFixture {
protected:
    ControllerSetup CapsuleSetup() {
        ControllerSetup s;
        s.position[1] = 1.5f;
        s.size0 = 0.4f;
        s.size1 = 1.0f;
        s.slopeLimit = 0.7f;
        s.stepOffset = 0.3f;
        s.density = 5.0f;
        s.scaleCoeff = 0.9f;
        s.staticFriction = 1.0f;
        s.dynamicFriction = 0.5f;
        return s;
    }
};

TEST_F(PhysXController, CapsuleAndBoxSettingsAndTheMaterialsRelease) {
    ControllerRecord capsule;
    capsule.filterData = {1, 2, 3, 4};
    CreateController(&capsule, CapsuleSetup(), record->controllerManager);
    ASSERT_NE(capsule.controller, nullptr);
    // CreateController clears the filter words set above, so a caller has to fill them in after
    // creation, as the move test does.
    EXPECT_EQ(capsule.filterData, FilterData{});
    const ControllerDesc& d = capsule.controller->GetDesc();
    EXPECT_EQ(plat::physics::ControllerPeek::GetContactOffset(*capsule.controller), 0.03f);
    EXPECT_EQ(plat::physics::ControllerPeek::GetClimbingMode(*capsule.controller),
              ClimbingMode::kConstrained);
    EXPECT_EQ(d.maxJumpHeight, 1.0f);
    EXPECT_EQ(d.volumeGrowth, 1.5f);
    EXPECT_EQ(d.density, 5.0f);
    EXPECT_EQ(d.reportCallback, &GetDefaultCCTHitReport());
    EXPECT_EQ(d.behaviorCallback, &GetDefaultCCTBehavior());
    EXPECT_EQ(plat::physics::ControllerPeek::GetRadius(*capsule.controller), 0.4f);
    Material* m = capsule.controller->GetShape()->GetMaterial(0);
    EXPECT_EQ(m->GetStaticFriction(), 1.0f);
    EXPECT_FALSE(m->IsReleasable());  // the controller's shape holds the only reference

    ControllerSetup boxSetup = CapsuleSetup();
    // size0 changes its meaning with isBox: it is the radius of a capsule but the half height of a
    // box, so the sizes copied from CapsuleSetup are replaced here.
    boxSetup.isBox = 1;
    boxSetup.size0 = 1.0f;  // half height
    boxSetup.size1 = 0.3f;  // half forward extent
    boxSetup.size2 = 0.6f;  // half side extent
    ControllerRecord box;
    CreateController(&box, boxSetup, record->controllerManager);
    ASSERT_NE(box.controller, nullptr);
    // A box does not get the capsule's values: its contact offset is 0.1 instead of 0.03, and it
    // ends with density 10 and scaleCoeff 0.8 although boxSetup still holds 5 and 0.9 from
    // CapsuleSetup.
    EXPECT_EQ(plat::physics::ControllerPeek::GetContactOffset(*box.controller), 0.1f);
    EXPECT_EQ(box.controller->GetDesc().density, 10.0f);
    EXPECT_EQ(box.controller->GetDesc().scaleCoeff, 0.8f);
    EXPECT_EQ(plat::physics::ControllerPeek::GetHalfSideExtent(*box.controller), 0.6f);
    EXPECT_EQ(plat::physics::ControllerPeek::GetHalfForwardExtent(*box.controller), 0.3f);
    ReleaseController(&box.controller);
    EXPECT_EQ(box.controller, nullptr);
    ReleaseController(&capsule.controller);
    // A null address is accepted too; the calls above pass the address of a live pointer, which is
    // set to null.
    ReleaseController(nullptr);
}

TEST_F(PhysXController, MovesMapTheFlagsAndInvalidateTheCacheOnce) {
    // Bits 0 and 1 trade places and bit 2 stays: 0x6 (bits 1 and 2) becomes 0x5 (bits 0 and 2),
    // while 0x7 maps to itself.
    const struct {
        uint8_t layer;
        uint32_t program;
    } flags[] = {{0x6, 0x5}, {0x1, 0x2}, {0x7, 0x7}, {0x2, 0x1}, {0, 0}};
    for (const auto& f : flags) EXPECT_EQ(RemapControllerFlags(f.layer), f.program) << int(f.layer);

    // The box is 0.5 high on each side of y = -0.5, so the ground's top lies at y = 0.
    AddStatic(Geometry::Box({20, 0.5f, 20}), Pose{{0, -0.5f, 0}});
    ControllerRecord c;
    CreateController(&c, CapsuleSetup(), record->controllerManager);
    c.filterFlags = kQueryStatic | kQueryDynamic | kQueryPrefilter;
    c.invalidateCache = 1;
    // The position starts at y = 1.5, so a free move of -2 would end at -0.5, under the ground's
    // top; the ground stops it and is reported as touched below.
    EXPECT_EQ(MoveController(c, {0, -2, 0}, 0.1f, nullptr), kMoveTouchedBelow);
    EXPECT_EQ(c.invalidateCache, 0);
    // The first move has reset invalidateCache to 0, so this one leaves the invalidation count at
    // 1.
    MoveController(c, {0, -1, 0}, 0.1f, nullptr);
    EXPECT_EQ(plat::physics::ControllerPeek::GetCacheInvalidationCount(*c.controller), 1u);
    // The record's words choose what blocks: a query word that shares nothing with the ground's.
    c.filterData = {0x8};
    SetControllerFootPosition(c, {0, 0.5f, 0});
    MoveController(c, {0, -1, 0}, 0.1f, nullptr);
    // From a foot height of 0.5 an unblocked move of -1 ends near -0.5, while landing on the
    // ground would leave the foot near 0.
    EXPECT_LT(c.controller->GetFootPosition().y, -0.4);  // fell through
    SetControllerPosition(c, {3, 4, 5});
    EXPECT_EQ(c.controller->GetPosition().x, 3.0);
    int user = 0;
    SetControllerUserData(c, &user);
    EXPECT_EQ(c.controller->GetUserData(), &user);
    SetControllerQueryFilterData(c, {0x400});
    SetControllerSimulationFilterData(c, {0x4001});
    Shape* shape = c.controller->GetActor()->GetShape(0);
    EXPECT_EQ(shape->GetQueryFilterData().word0, 0x400u);
    EXPECT_EQ(shape->GetSimulationFilterData().word0, 0x4001u);
    // Two more than at the check above, although the test has not set invalidateCache again: they
    // come from the calls made in between.
    EXPECT_EQ(plat::physics::ControllerPeek::GetCacheInvalidationCount(*c.controller), 3u);
    // Euler form: a quarter turn about the controller's up axis (the shape's X axis).
    const float yaw[4] = {0.0f, 1.5707964f, 0.0f, 10.0f};
    SetControllerShapeYaw(c, yaw);
    const Quat q = shape->GetLocalPose().q;
    // A turn by angle a about X has the quaternion x = sin(a/2) and w = cos(a/2); half of
    // 1.5707964 is 0.7853982.
    EXPECT_NEAR(q.x, std::sin(0.7853982f), 1e-5f);
    EXPECT_NEAR(q.w, std::cos(0.7853982f), 1e-5f);
    EXPECT_EQ(shape->GetLocalPose().p, (Vec3{}));
    ReleaseController(&c.controller);
}

TEST_F(PhysXController, QueriesKeepTheCacheUpToDate) {
    RigidActor* wall = AddStatic(Geometry::Box({1, 1, 1}), Pose{{0, 0, 5}});
    QueryBuffer hits;
    QueryCache cache;
    cache.actor = wall;
    cache.faceIndex = 7;
    // No length or no direction: nothing asked, the cache untouched.
    EXPECT_FALSE(Raycast(hits, {0, 0, 0}, {0, 0, 1}, 0.0f, nullptr, nullptr, kHitDefault, &cache));
    EXPECT_FALSE(Raycast(hits, {0, 0, 0}, {0, 0, 0}, 10.0f, nullptr, nullptr, kHitDefault, &cache));
    EXPECT_EQ(cache.faceIndex, 7u);
    const uint32_t queries = plat::physics::ScenePeek::GetQueryCount(*scene);
    ASSERT_TRUE(Raycast(hits, {0, 0, 0}, {0, 0, 1}, 10.0f, nullptr, nullptr, kHitDefault, &cache));
    EXPECT_EQ(plat::physics::ScenePeek::GetQueryCount(*scene), queries + 1);
    EXPECT_EQ(cache.shape, wall->GetShape(0));
    EXPECT_EQ(cache.actor, wall);  // kept as it was
    // The ray points away from the wall. A miss empties the whole cache, the actor included, so
    // that a later query does not start from an old hit.
    EXPECT_FALSE(Raycast(hits, {0, 0, 0}, {0, 0, -1}, 10.0f, nullptr, nullptr, kHitDefault, &cache));
    EXPECT_EQ(cache.shape, nullptr);
    EXPECT_EQ(cache.actor, nullptr);
    EXPECT_EQ(cache.faceIndex, 0xFFFFFFFFu);
    ASSERT_TRUE(SphereSweep(hits, {0, 0, 0}, {0, 0, 1}, 10.0f, 0.5f, nullptr, nullptr, kHitDefault, &cache));
    // The wall's near face is at z = 4 (centre 5, half extent 1), and the sphere's centre stops
    // one radius before it: 4 - 0.5 = 3.5.
    EXPECT_NEAR(hits.block.distance, 3.5f, 2e-3f);
    EXPECT_EQ(cache.shape, wall->GetShape(0));
    // The wall is static, so a query limited to dynamic actors passes it by on the same path that
    // hit it above.
    const QueryFilterData onlyDynamic{{}, kQueryDynamic};
    EXPECT_FALSE(Sweep(hits, Geometry::Sphere(0.5f), Pose{}, {0, 0, 1}, 10.0f, &onlyDynamic, nullptr, kHitDefault,
                       nullptr));
    // At z = 4.2 the sphere reaches from 3.7 to 4.7 and crosses the face at 4; at z = 2 it ends at
    // 2.5, short of the wall.
    EXPECT_TRUE(Overlap(hits, Geometry::Sphere(0.5f), Pose{{0, 0, 4.2f}}, nullptr));
    EXPECT_FALSE(Overlap(hits, Geometry::Sphere(0.5f), Pose{{0, 0, 2}}, nullptr));
    // Without a published record nothing is queried.
    SetPhysicsManager(nullptr);
    EXPECT_FALSE(Raycast(hits, {0, 0, 0}, {0, 0, 1}, 10.0f, nullptr, nullptr, kHitDefault, nullptr));
    SetPhysicsManager(record);
}

}  // namespace
}  // namespace varo
