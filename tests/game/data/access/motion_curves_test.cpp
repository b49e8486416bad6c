// Motion curves: the worked progress example, launch and line limits, the spline's ends, the
// wobble and the homing turn; the launchers' command-object spawn.
#include "game/battle/bullets/motion_curves.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/battle/commands/cmd_obj_nodes.h"

namespace vesk {
namespace {

// Steps the motion calculations with small round numbers and compares speeds, distances and
// directions with results that can be worked out by hand. A motion is set up by an init call or by
// filling its struct, and the advance calls then keep their state in that struct and write the
// position to an output, so later steps in a test build on the earlier ones. Most of the cases
// with no length, no period or no direction are there because a plain formula would divide by
// zero. The launcher test works differently: it takes nodes from one shared pool and clears it
// before and after.
TEST(MotionCurves, ProgressAcceleratesToItsLimit) {
    MOTION_PROGRESS p;
    // Length 1000, start speed 0, limit 10, acceleration 2. A step covers the mean of the old and
    // new speed: (0 + 2) / 2 = 1, then (2 + 4) / 2 = 3, up to 9 when the speed reaches 10, and 10
    // from then on.
    InitProgress(p, {1000.0f, 0.0f, 10.0f, 2.0f});
    const float steps[7] = {1, 3, 5, 7, 9, 10, 10};
    float travelled = 0.0f;
    for (float step : steps) {
        AdvanceProgress(p, 1.0f);
        travelled += step;
        EXPECT_FLOAT_EQ(p.travelled, travelled);
    }
    EXPECT_FLOAT_EQ(p.speed, 10.0f);
    // The seven steps add up to 45, so the progress is 0.045.
    EXPECT_FLOAT_EQ(p.progress, travelled / 1000.0f);
    MOTION_PROGRESS empty;
    AdvanceProgress(empty, 1.0f);
    EXPECT_EQ(empty.progress, 1.0f);  // no length: at the end, never a division by zero
}

TEST(MotionCurves, LaunchesAndLinesKeepToTheirLimits) {
    BALLISTIC_LAUNCH launch;
    BALLISTIC_REQUEST request;
    request.start = varo::TVector3(1, 0, 2);
    // The target is straight above the start, so there is no horizontal direction to launch in and
    // no flight time to work out.
    request.target = varo::TVector3(1, 5, 2);
    request.horizontalSpeed = 4.0f;
    EXPECT_FALSE(SolveBallisticLaunch(launch, request));  // same x and z
    // 8 units along z at speed 4 take 2 seconds. To land at the same height the launch needs half
    // of 9.8 x 2 upwards, which is 9.8.
    request.target = varo::TVector3(1, 0, 10);
    request.gravity = -9.8f;
    request.verticalSpeedLimit = 100.0f;
    ASSERT_TRUE(SolveBallisticLaunch(launch, request));
    EXPECT_FLOAT_EQ(launch.time, 2.0f);
    EXPECT_FLOAT_EQ(launch.direction.z, 1.0f);
    EXPECT_FLOAT_EQ(launch.verticalSpeed, 9.8f);
    // A limit below the needed 9.8 cuts the vertical speed to 5; the call still reports success,
    // so a caller cannot tell from the result that the launch was cut.
    request.verticalSpeedLimit = 5.0f;
    ASSERT_TRUE(SolveBallisticLaunch(launch, request));
    EXPECT_FLOAT_EQ(launch.verticalSpeed, 5.0f);

    ACCEL_LINE line;
    // Speed falls from 10 by 4 a second towards 2: 6, then 2. A third full step would reach -2, so
    // it has to be held at the limit.
    InitAcceleratedLine(line, 10.0f, 2.0f, -4.0f);
    EXPECT_EQ(line.decelerating, 1);
    varo::TVector3 out;
    const float speeds[3] = {6.0f, 2.0f, 2.0f};
    for (float speed : speeds) {
        AdvanceAcceleratedLine(line, out, varo::TVector3(0, 0, 0), varo::TVector3(1, 0, 0), 1.0f);
        EXPECT_FLOAT_EQ(line.speed, speed);
    }

    LINE_MOTION segment;
    InitLine(segment, varo::TVector3(0, 0, 0), varo::TVector3(10, 0, 0), varo::TVector3(), 5.0f, 5.0f, 0.0f);
    AdvanceLine(segment, out, varo::TVector3(), 1.0f);
    EXPECT_FLOAT_EQ(out.x, 5.0f);
    // Six seconds at speed 5 would be 30 units, but the line is just 10 long.
    AdvanceLine(segment, out, varo::TVector3(), 5.0f);
    EXPECT_FLOAT_EQ(out.x, 10.0f);  // held at the end
    // Start and end are the same, so the line has no direction. The position handed to the advance
    // call comes out instead: y is 8, not 3.
    InitLine(segment, varo::TVector3(3, 3, 3), varo::TVector3(3, 3, 3), varo::TVector3(), 5.0f, 5.0f, 0.0f);
    AdvanceLine(segment, out, varo::TVector3(7, 8, 9), 1.0f);
    EXPECT_FLOAT_EQ(out.y, 8.0f);
}

TEST(MotionCurves, SplinesRunFromTheirFirstPointToTheirLast) {
    const varo::TVector4 points[3] = {{0, 0, 0, 0}, {5, 5, 0, 0}, {10, 0, 0, 0}};
    SPLINE_MOTION spline;
    InitSpline(spline, points, 3, 1.0f, 1.0f, 0.0f);
    ASSERT_GT(spline.progress.length, 14.0f);  // longer than the two chords' 14.14 less rounding
    varo::TVector4 out;
    // A tiny step shows the start of the curve without needing a separate call to read it.
    AdvanceSpline(spline, out, 0.001f);
    EXPECT_NEAR(out.x, 0.0f, 0.01f);
    // 100 units at speed 1 run far past the end, and the last point is held.
    AdvanceSpline(spline, out, 100.0f);
    EXPECT_NEAR(out.x, 10.0f, 1e-4f);
    EXPECT_NEAR(out.y, 0.0f, 1e-4f);
    const float before = spline.progress.length;
    SetSplinePoint(spline, 1, points[1]);
    EXPECT_EQ(spline.dirty, 0);  // the same point changes nothing
    // Raising the middle point makes the two chords about 11.18 each instead of 7.07. Setting it
    // just marks the spline dirty; the length is still the old one.
    SetSplinePoint(spline, 1, {5, 10, 0, 0});
    EXPECT_EQ(spline.dirty, 1);
    // A step of zero time is enough to have the length measured again.
    AdvanceSpline(spline, out, 0.0f);
    EXPECT_GT(spline.progress.length, before);
    SPLINE_MOTION single;
    InitSpline(single, points, 1, 1.0f, 1.0f, 0.0f);
    single.points[1] = {4, 4, 4, 4};
    AdvanceSpline(single, out, 1.0f);
    EXPECT_EQ(out.x, 4.0f);  // no length: the point at the point count
}

TEST(MotionCurves, WobbleAndHoming) {
    // Amplitude 2, period 4, time 0. One second is a quarter of the period, where the sine is 1,
    // so y is 2.
    WOBBLE_MOTION wobble{2.0f, 4.0f, 0.0f};
    varo::TVector4 w;
    AdvanceWobble(wobble, w, 1.0f);
    EXPECT_NEAR(w.y, 2.0f, 1e-5f);  // a quarter period
    // A zero period cannot be divided by; the wobble then gives no offset.
    wobble.period = 0.0f;
    GetWobble(wobble, w);
    EXPECT_EQ(w.y, 0.0f);

    HOMING_MOTION homing{varo::TVector3(1, 0, 0), 2.0f, 0.5f};
    varo::TVector3 out;
    AdvanceHoming(homing, out, varo::TVector3(0, 0, 0), varo::TVector3(10, 0, 0), 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(homing.direction.x, 1.0f);  // straight ahead: the direction stays
    EXPECT_FLOAT_EQ(out.x, 2.0f);
    HOMING_MOTION aim{varo::TVector3(1, 0, 0), 1.0f, 0.0f};
    AdvanceHoming(aim, out, varo::TVector3(0, 0, 0), varo::TVector3(0, 5, 0), 1.0f, 1.0f);
    EXPECT_NEAR(aim.direction.y, 1.0f, 1e-6f);  // turn base 0: straight at the target
    HOMING_MOTION keep{varo::TVector3(1, 0, 0), 1.0f, 1.0f};
    AdvanceHoming(keep, out, varo::TVector3(0, 0, 0), varo::TVector3(0, 5, 0), 1.0f, 1.0f);
    EXPECT_NEAR(keep.direction.x, 1.0f, 1e-6f);  // turn base 1: the old direction
    // Over one second a base of 0.5 weighs the old direction (1, 0) and the target direction (0,
    // 1) equally. Their sum is brought back to length 1, so both parts are about 0.707.
    HOMING_MOTION half{varo::TVector3(1, 0, 0), 1.0f, 0.5f};
    AdvanceHoming(half, out, varo::TVector3(0, 0, 0), varo::TVector3(0, 5, 0), 1.0f, 1.0f);
    EXPECT_NEAR(half.direction.x, std::sqrt(0.5f), 1e-5f);
    EXPECT_NEAR(half.direction.y, std::sqrt(0.5f), 1e-5f);
    // Position and target coincide, so the vector between them has no length and cannot be
    // normalised.
    AdvanceHoming(half, out, varo::TVector3(1, 1, 1), varo::TVector3(1, 1, 1), 1.0f, 1.0f);
    EXPECT_EQ(out.x, 1.0f);  // at the target: the target
}

TEST(MotionCurves, LaunchersSpawnTheirCurrentEntry) {
    // The pool is shared by its users, so nodes left from elsewhere would disturb the count up to
    // capacity below.
    CCmdObjNodePool& pool = GetCmdObjNodePool();
    pool.Clear();
    MOTION_LAUNCHER launcher;
    launcher.entries[1] = {2.5f, 0x77};
    launcher.values[3] = 9.0f;
    EXPECT_EQ(SpawnFromLauncher(launcher), nullptr);  // entry 0 has no resource
    launcher.current = 1;
    CmdObjNode* node = SpawnFromLauncher(launcher);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->param.resource, 0x77u);
    EXPECT_FLOAT_EQ(node->param.entryValue, 2.5f);
    EXPECT_FLOAT_EQ(node->param.values[3], 9.0f);
    EXPECT_EQ(node->lifetimeFlag, 0);
    EXPECT_EQ(node->param.hasExtraValue, 0);

    MOTION_LAUNCHER_EX second;
    second.entries[2] = {0.0f, 0x88};
    second.current = 2;
    second.lifetime = 4.0f;
    // A negative extra value still counts as given: the flag is set and -1 is passed on.
    second.extraValue = -1.0f;
    CmdObjNode* timed = SpawnFromLauncher(second);
    ASSERT_NE(timed, nullptr);
    EXPECT_FLOAT_EQ(timed->lifetime, 4.0f);
    EXPECT_EQ(timed->lifetimeFlag, 1);
    EXPECT_EQ(timed->param.hasExtraValue, 1);
    EXPECT_FLOAT_EQ(timed->param.extraValue, -1.0f);
    second.current = 3;
    EXPECT_EQ(SpawnFromLauncher(second), nullptr);

    // Released nodes go stale; a full pool spawns nothing.
    const uint32_t handle = node->handle;
    // The handle was copied out beforehand, so the lookup does not have to read a node that has
    // been given back.
    pool.Release(handle);
    EXPECT_EQ(pool.Find(handle), nullptr);
    while (pool.GetLiveCount() < CCmdObjNodePool::kCapacity) ASSERT_NE(SpawnFromLauncher(launcher), nullptr);
    EXPECT_EQ(SpawnFromLauncher(launcher), nullptr);
    // The pool is full at this point; leaving it so would make later spawns in the same run fail.
    pool.Clear();
}

}  // namespace
}  // namespace vesk
