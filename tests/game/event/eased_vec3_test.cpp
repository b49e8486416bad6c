// The eased position: landing at once without a time, a retarget mid-glide starting where the
// glide stands, and the rotation value keeping its Euler form through matrix writes.
#include "game/event/eased_vec3.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/foundation/math.h"

namespace vesk {
namespace {

void ExpectEasedAt(const varo::TVector3& p, float x, float y, float z) {
    EXPECT_NEAR(p.x, x, 1e-3f);
    EXPECT_NEAR(p.y, y, 1e-3f);
    EXPECT_NEAR(p.z, z, 1e-3f);
}

TEST(EasedVec3, InitStandsAndATargetWithoutTimeLandsAtOnce) {
    EasedVec3 v;
    // Set before Init so that the check below can tell a kept kind from a reset one.
    v.timer.kind = 3;
    v.Init(varo::TVector3(1.0f, 2.0f, 3.0f));
    ExpectEasedAt(v.GetPosition(), 1.0f, 2.0f, 3.0f);
    EXPECT_FLOAT_EQ(v.GetFraction(), 1.0f);
    EXPECT_EQ(v.timer.kind, 3) << "the ease kind is kept";
    // NaN fails every ordered comparison, so it has to land at once just like zero and negative
    // times.
    for (float seconds : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
        EXPECT_TRUE(v.SetTarget(varo::TVector3(5.0f, 6.0f, 7.0f), seconds)) << seconds;
        ExpectEasedAt(v.GetPosition(), 5.0f, 6.0f, 7.0f);
        EXPECT_TRUE(v.timer.Advance(0.1f)) << "a landed glide stays finished";
        // Puts the value back at the start, so the next duration can't pass on the position left
        // by this one.
        v.Init(varo::TVector3(1.0f, 2.0f, 3.0f));
    }
}

TEST(EasedVec3, ARetargetStartsFromWhereTheGlideStands) {
    EasedVec3 v;
    v.Init(varo::TVector3(0.0f, 0.0f, 0.0f));
    EXPECT_FALSE(v.SetTargetWithEase(0, varo::TVector3(10.0f, 0.0f, -10.0f), 1.0f));  // linear
    EXPECT_EQ(v.timer.kind, 0);
    EXPECT_FALSE(v.timer.Advance(0.5f));
    ExpectEasedAt(v.GetPosition(), 5.0f, 0.0f, -5.0f);
    // Retargeted at half way: x and z already equal the new target, so only y moves, from 0 to 4
    // over 2 seconds, and reads 2 after one second.
    EXPECT_FALSE(v.SetTarget(varo::TVector3(5.0f, 4.0f, -5.0f), 2.0f));
    ExpectEasedAt(v.start, 5.0f, 0.0f, -5.0f);
    ExpectEasedAt(v.GetPosition(), 5.0f, 0.0f, -5.0f);
    EXPECT_FALSE(v.timer.Advance(1.0f));
    ExpectEasedAt(v.GetPosition(), 5.0f, 2.0f, -5.0f);
    // Five seconds overshoot the one second left; the fraction stops at 1 and the position does
    // not pass the target.
    EXPECT_TRUE(v.timer.Advance(5.0f));
    ExpectEasedAt(v.GetPosition(), 5.0f, 4.0f, -5.0f);
    EXPECT_FLOAT_EQ(v.GetFraction(), 1.0f);
}

TEST(RotationValue, TheEulerMarkerStaysAndAnyOtherWGivesAQuaternion) {
    const varo::TMatrix34 yaw = varo::MakeRotationYMatrix34(0.5f);
    RotationValue euler{0.0f, 0.0f, 0.0f, RotationValue::kEulerMarker};
    // Written repeatedly because each write picks the form from w: a write that lost the marker
    // would turn the next one into a quaternion.
    for (int i = 0; i < 3; ++i) euler.SetFromMatrix(yaw);
    EXPECT_FLOAT_EQ(euler.w, 10.0f);
    EXPECT_NEAR(euler.y, 0.5f, 1e-5f);
    EXPECT_NEAR(euler.x, 0.0f, 1e-5f);

    RotationValue nan{0.0f, 0.0f, 0.0f, std::numeric_limits<float>::quiet_NaN()};
    nan.SetFromMatrix(yaw);
    EXPECT_FLOAT_EQ(nan.w, 10.0f) << "a w that is not a number takes the Euler form";

    RotationValue quat;  // w 1.0: a quaternion
    quat.SetFromMatrix(yaw);
    // A quaternion holds half the angle, so a yaw of 0.5 gives cos 0.25 and sin 0.25; signs are
    // dropped because q and -q are the same rotation.
    EXPECT_NEAR(std::fabs(quat.w), std::cos(0.25f), 1e-5f);
    EXPECT_NEAR(std::fabs(quat.y), std::sin(0.25f), 1e-5f);
    // A unit quaternion's w stays within -1 to 1, so a written result can't be mistaken for the
    // marker 10.
    quat.SetFromMatrix(yaw);
    EXPECT_NE(quat.w, 10.0f);
}

}  // namespace
}  // namespace vesk
