// Camera pushback against boxes in the physics scene: a general wall pulls the eye in front of
// it (never onto the reference), a camera-group blocker with nothing closed behind it is crossed,
// and an eye on its reference stays.
#include "engine/camera/camera_pushback.h"

#include <gtest/gtest.h>

#include "engine/foundation/math.h"
#include "tests/engine/physics/physics_record_fixture.h"

namespace varo {
namespace {

using namespace plat::physics;

class CameraPushback : public test::PhysicsRecordFixture {
protected:
    static constexpr float kRadius = 0.1f;
    TVector3 m_ref{0.0f, 0.0f, 0.0f};
    TVector3 m_eye{10.0f, 0.0f, 0.0f};
};

TEST_F(CameraPushback, AGeneralWallPullsTheEyeInFrontOfIt) {
    AddStatic(Geometry::Box({0.25f, 1, 1}), Pose{{5, 0, 0}}, {0x2});  // near face at x = 4.75
    TVector3 out = m_eye;
    ASSERT_TRUE(PushCameraOutOfWalls(&out, m_ref, m_eye, kRadius, 0.0f));
    EXPECT_NEAR(out.x, 4.65f, 0.02f);
    EXPECT_FLOAT_EQ(out.y, 0.0f);

    // Nothing in the way: the eye stays.
    TVector3 clear = m_eye;
    EXPECT_FALSE(PushCameraOutOfWalls(&clear, m_ref, TVector3(-10.0f, 0.0f, 0.0f), kRadius, 0.0f));
}

TEST_F(CameraPushback, AWallAtTheReferenceStillLeavesAMinimumDistance) {
    AddStatic(Geometry::Box({1, 1, 1}), Pose{{0.5f, 0, 0}}, {0x2});  // the reference is inside it
    TVector3 out = m_eye;
    ASSERT_TRUE(PushCameraOutOfWalls(&out, m_ref, m_eye, 0.0f, 0.0f));
    EXPECT_GT(out.x, 0.0f);
    EXPECT_LE(out.x, 0.01f + 1e-6f);
}

TEST_F(CameraPushback, ACameraBlockerWithOpenSpaceBehindIsCrossed) {
    AddStatic(Geometry::Box({0.25f, 1, 1}), Pose{{20, 0, 0}}, {0x2});  // beyond the eye: no effect
    AddStatic(Geometry::Box({0.25f, 1, 1}), Pose{{5, 0, 0}}, {0x400});
    TVector3 out = m_eye;
    PushCameraOutOfWalls(&out, m_ref, m_eye, kRadius, 0.0f);
    EXPECT_NEAR(out.x, 10.0f, 1e-4f);
}

TEST_F(CameraPushback, AnEyeOnItsReferenceIsLeftAlone) {
    TVector3 out(1.0f, 2.0f, 3.0f);
    EXPECT_FALSE(PushCameraOutOfWalls(&out, m_ref, m_ref, kRadius, 5.0f));
    EXPECT_FLOAT_EQ(out.x, 1.0f);
}

}  // namespace
}  // namespace varo
