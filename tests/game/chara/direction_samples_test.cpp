// The action player's direction samples: an empty record reads nothing, the turn toward a target
// is limited to 480 degrees a second, a zero direction keeps the facing, and a sharp reversal or
// a start from standing holds the new yaw instead of sweeping.
#include "game/chara/movement/direction_samples.h"
#include "tests/support/direction_samples_peek.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vesk {
namespace {

constexpr float kDeg = 0.017453292f;
constexpr float kSampleDt = 1.0f / 60.0f;

varo::TVector3 Dir(float degrees) {
    return varo::TVector3(std::sin(degrees * kDeg), 0.0f, std::cos(degrees * kDeg));
}

// One frame as the action player runs it: push, read, and face what was read.
float Frame(DirectionSamples& s, float degrees, int8_t kind, bool restart = false) {
    s.Push(Dir(degrees), kind, degrees * kDeg, kSampleDt, restart);
    varo::TVector3 out;
    uint8_t mode = 0;
    float yaw = 0.0f;
    EXPECT_TRUE(s.Read(&out, &mode, &yaw, false));
    s.SetCurrentYaw(yaw);
    return yaw / kDeg;
}

TEST(DirectionSamplesTest, AResetRecordReadsNothingAndKindZeroSamplesAreNotKept) {
    DirectionSamples s;
    s.Reset();
    varo::TVector3 out;
    uint8_t mode = 9;
    float yaw = 0.0f;
    EXPECT_FALSE(s.Read(&out, &mode, &yaw, false));
    EXPECT_EQ(s.GetCurrentIndex(), DirectionSamples::kNoIndex);
    // The entries alternate 0, 1, 0 from a fresh record.
    s.Push(Dir(10.0f), 1, 0.0f, kSampleDt, false);
    EXPECT_EQ(s.GetCurrentIndex(), 0);
    EXPECT_EQ(vesk::DirectionSamplesPeek::GetPreviousIndex(s), DirectionSamples::kNoIndex);
    s.Push(Dir(20.0f), 0, 0.0f, kSampleDt, false);
    EXPECT_EQ(s.GetCurrentIndex(), 1);
    EXPECT_EQ(vesk::DirectionSamplesPeek::GetPreviousIndex(s), 0);
    EXPECT_NEAR(vesk::DirectionSamplesPeek::GetLastValid(s).yaw, 10.0f * kDeg, 1e-5f);  // the kind-0 sample left it alone
    s.Push(Dir(30.0f), 1, 0.0f, kSampleDt, false);
    EXPECT_EQ(s.GetCurrentIndex(), 0);
    EXPECT_NEAR(vesk::DirectionSamplesPeek::GetLastValid(s).yaw, 30.0f * kDeg, 1e-5f);
    // A kind-0 sample reads as no direction: the facing stays.
    s.SetCurrentYaw(0.5f);
    s.Push(Dir(90.0f), 0, 0.0f, kSampleDt, false);
    ASSERT_TRUE(s.Read(&out, &mode, &yaw, false));
    EXPECT_FLOAT_EQ(out.x, 0.0f);
    EXPECT_FLOAT_EQ(out.z, 0.0f);
    EXPECT_FLOAT_EQ(yaw, 0.5f);
}

TEST(DirectionSamplesTest, TheTurnIsLimitedPerFrameAndAZeroDirectionKeepsTheFacing) {
    DirectionSamples s;
    s.Reset();
    s.SetCurrentYaw(0.0f);
    EXPECT_NEAR(Frame(s, 30.0f, 1, true), 8.0f, 1e-3f);  // 480 degrees a second at 60 frames
    EXPECT_NEAR(Frame(s, 30.0f, 1), 16.0f, 1e-3f);
    EXPECT_NEAR(Frame(s, 30.0f, 1), 24.0f, 1e-3f);
    EXPECT_NEAR(Frame(s, 30.0f, 1), 30.0f, 1e-3f);  // within one step: the target itself
    // A turn the other way steps with its own sign.
    EXPECT_NEAR(Frame(s, 0.0f, 1), 22.0f, 1e-3f);

    DirectionSamples still;
    still.Reset();
    still.SetCurrentYaw(1.25f);
    still.Push(varo::TVector3(), 1, 1.25f, kSampleDt, true);
    EXPECT_FLOAT_EQ(still.GetEntry(0).yaw, 1.25f);
    varo::TVector3 out;
    uint8_t mode = 0;
    float yaw = 0.0f;
    ASSERT_TRUE(still.Read(&out, &mode, &yaw, false));
    EXPECT_FLOAT_EQ(yaw, 1.25f);
}

TEST(DirectionSamplesTest, AReversalHoldsTheNewYawAndSnapsInsteadOfSweeping) {
    DirectionSamples s;
    s.Reset();
    s.SetCurrentYaw(0.0f);
    EXPECT_NEAR(Frame(s, 0.0f, 1, true), 0.0f, 1e-4f);
    EXPECT_NEAR(Frame(s, 0.0f, 1), 0.0f, 1e-4f);
    // 150 degrees round in one frame: a hold on the target starts, and the yaw is the target.
    EXPECT_NEAR(Frame(s, 150.0f, 1), 150.0f, 1e-3f);
    EXPECT_GT(vesk::DirectionSamplesPeek::GetHoldTimer(s), 0.0f);
    EXPECT_NEAR(vesk::DirectionSamplesPeek::GetHeldYaw(s), 150.0f * kDeg, 1e-5f);
    // Facing it now, the hold ends and the samples are followed again.
    EXPECT_NEAR(Frame(s, 150.0f, 1), 150.0f, 1e-3f);
    EXPECT_FLOAT_EQ(vesk::DirectionSamplesPeek::GetHoldTimer(s), 0.0f);

    // A 100-degree change is no reversal: it sweeps.
    DirectionSamples sweep;
    sweep.Reset();
    sweep.SetCurrentYaw(0.0f);
    Frame(sweep, 0.0f, 1, true);
    Frame(sweep, 0.0f, 1);
    EXPECT_NEAR(Frame(sweep, 100.0f, 1), 8.0f, 1e-3f);
    EXPECT_FLOAT_EQ(vesk::DirectionSamplesPeek::GetHoldTimer(sweep), 0.0f);

    // Setting off from standing in a new direction faces it at once.
    DirectionSamples start;
    start.Reset();
    start.SetCurrentYaw(0.0f);
    start.Push(varo::TVector3(), 0, 0.0f, kSampleDt, true);
    EXPECT_NEAR(Frame(start, 90.0f, 1), 90.0f, 1e-3f);
    EXPECT_GT(vesk::DirectionSamplesPeek::GetHoldTimer(start), 0.0f);
}

}  // namespace
}  // namespace vesk
