// The airship landing probe over a scene of boxes: open ground is a landing spot; water above the
// ground or a ledge just over the spot is not; outside the flying state nothing is cast.
#include "game/field/airship_probe.h"

#include <gtest/gtest.h>

#include <memory>

#include "engine/camera/camera_list.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/party/ride_records.h"
#include "tests/engine/physics/physics_record_fixture.h"
#include "tests/support/peek/platform/physics/physics_scene_peek.h"

namespace vesk {
namespace {

using plat::physics::Geometry;
using plat::physics::Pose;
using varo::TVector3;

// Runs the airship landing probe against a small physics scene and checks the record it leaves in
// the world's map objects. Set-up puts a flying airship at height 50 over a ground slab whose top
// face is at y 0. Probe() runs one update and returns the world's own record, so a test changes
// the airship or the scene first and then calls it again.
class AirshipProbeTest : public varo::test::PhysicsRecordFixture {
protected:
    void SetUp() override {
        PhysicsRecordFixture::SetUp();
        varo::CCamera* const cameras[varo::kCameraListSize] = {reinterpret_cast<varo::CCamera*>(&cameraStandIn), nullptr,
                                                               nullptr, nullptr};
        varo::SetUpCameraList(cameras);  // only its presence is asked
        AirShipInfo& airShip = *world.GetMapObjects().GetAirShip();
        airShip.present = 1;
        airShip.state = kAirshipStateFlying;
        airShip.position = TVector3(0.0f, 50.0f, 0.0f);
        AddStatic(Geometry::Box({50.0f, 0.5f, 50.0f}), Pose{{0.0f, -0.5f, 0.0f}}, {0x101});
    }
    void TearDown() override {
        varo::ClearCameraList();
        // The world goes before the base fixture is torn down; the reference `world` dangles from
        // here on.
        owned.reset();
        PhysicsRecordFixture::TearDown();
    }
    const AIRSHIP_LANDING_PROBE& Probe() {
        UpdateAirshipLandingProbe(world);
        return world.GetMapObjects().GetLandingProbe();
    }

    // Raw storage that gives the camera list a non-null pointer. No camera is ever constructed in
    // it, so nothing here may read through that pointer.
    alignas(16) unsigned char cameraStandIn[16] = {};
    std::unique_ptr<CScnGameWorld> owned = std::make_unique<CScnGameWorld>();
    CScnGameWorld& world = *owned;
};

TEST_F(AirshipProbeTest, OpenGroundAheadIsALandingSpot) {
    const AIRSHIP_LANDING_PROBE& probe = Probe();
    EXPECT_EQ(probe.valid, 1);
    EXPECT_FLOAT_EQ(probe.probe.z, 10.0f);  // "airShipEffectOfsXZ" ahead
    EXPECT_FLOAT_EQ(probe.probe.y, 52.0f);  // and "airShipEffectOfsY" up
    EXPECT_NEAR(probe.ground.y, 0.0f, 1e-4f);
    EXPECT_NEAR(probe.ground.z, 10.0f, 1e-4f);
    EXPECT_EQ(probe.shape.words[0], 0x101u);
}

TEST_F(AirshipProbeTest, WaterOrALedgeOverTheSpotIsNoLandingSpot) {
    // The slab covers z 5 to 15 and tops out at 1.1, so it lies between the probe point at (0, 52,
    // 10) and the ground.
    plat::physics::RigidActor* water = AddStatic(Geometry::Box({5.0f, 0.1f, 5.0f}), Pose{{0.0f, 1.0f, 10.0f}}, {0});
    plat::physics::Shape* shape = nullptr;
    water->GetShapes(&shape, 1);
    plat::physics::ShapeAttributes attributes;
    attributes.words[0] = 0x1000;
    shape->SetAttributes(attributes);
    EXPECT_EQ(Probe().valid, 0);
    // A refused spot leaves the shape word at 0, not the 0x101 of the ground below.
    EXPECT_EQ(Probe().shape.words[0], 0u);

    world.GetMapObjects().GetAirShip()->position = TVector3(100.0f, 50.0f, 0.0f);  // beside the water
    // The first ground slab ends at x 50, so the new position needs its own.
    AddStatic(Geometry::Box({50.0f, 0.5f, 50.0f}), Pose{{100.0f, -0.5f, 0.0f}}, {0x101});
    EXPECT_EQ(Probe().valid, 1);
    AddStatic(Geometry::Box({1.0f, 0.1f, 1.0f}), Pose{{100.0f, 2.5f, 10.0f}}, {0x2});  // a ledge 2.5 up
    EXPECT_EQ(Probe().valid, 0);
}

TEST_F(AirshipProbeTest, OutsideTheFlyingStateOnlyThePointIsKept) {
    world.GetMapObjects().GetAirShip()->state = 1;
    // Counted after set-up, so only queries made by the update could change it.
    const uint32_t queries = plat::physics::ScenePeek::GetQueryCount(*scene);
    const AIRSHIP_LANDING_PROBE& probe = Probe();
    EXPECT_EQ(plat::physics::ScenePeek::GetQueryCount(*scene), queries);
    EXPECT_FLOAT_EQ(probe.lastProbe.z, 10.0f);
    EXPECT_EQ(probe.valid, 0);
    world.GetMapObjects().GetAirShip()->present = 0;
    world.GetMapObjects().GetAirShip()->position = TVector3(0.0f, 0.0f, 99.0f);
    // An update would have given 99 + 10 = 109; the old 10 shows that the record was left alone.
    EXPECT_FLOAT_EQ(Probe().lastProbe.z, 10.0f);  // no airship: nothing
}

}  // namespace
}  // namespace vesk
