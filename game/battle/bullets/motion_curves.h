// Simple motion curves for thrown objects, projectiles and moving effects: progress along a path
// with acceleration up to a speed limit, a ballistic launch, accelerated and plain lines, a spline
// through up to 48 points, a sideways sine wobble and a homing turn toward a target, and the
// launchers that spawn the command object of such a motion. Records are plain data advanced by
// the frame time (seconds). The spline is a Catmull-Rom curve through its points, travelled at an
// even speed along its length.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace vesk {

struct CmdObjNode;

struct MOTION_PROGRESS {
    float travelled = 0.0f;
    float length = 0.0f;
    float progress = 0.0f;  // 0..1
    float speed = 0.0f;
    float limit = 0.0f;
    float acceleration = 0.0f;
};

struct MOTION_PROGRESS_INIT {
    float length = 0.0f;
    float speed = 0.0f;
    float limit = 0.0f;
    float acceleration = 0.0f;
};

void InitProgress(MOTION_PROGRESS& record, const MOTION_PROGRESS_INIT& init);
// One step of dt: the speed grows by the acceleration up to the limit; progress at most 1 (1 for
// a path without length).
void AdvanceProgress(MOTION_PROGRESS& record, float dt);

struct BALLISTIC_REQUEST {
    varo::TVector3 start;
    varo::TVector3 target;
    float horizontalSpeed = 0.0f;
    float gravity = 0.0f;
    float verticalSpeedLimit = 0.0f;
};
struct BALLISTIC_LAUNCH {
    varo::TVector3 direction;  // horizontal, unit length
    float time = 0.0f;
    float verticalSpeed = 0.0f;
};
// False when start and target share x and z, or the horizontal speed is not above 0.
bool SolveBallisticLaunch(BALLISTIC_LAUNCH& out, const BALLISTIC_REQUEST& request);

struct ACCEL_LINE {
    float speed = 0.0f;
    float limit = 0.0f;
    float acceleration = 0.0f;
    uint8_t decelerating = 0;
};
void InitAcceleratedLine(ACCEL_LINE& record, float speed, float limit, float acceleration);
// out = start + direction x (v t + a t^2 / 2) with the stored speed v, which then moves by a t
// and stops at the limit.
void AdvanceAcceleratedLine(ACCEL_LINE& record, varo::TVector3& out, const varo::TVector3& start,
                            const varo::TVector3& direction, float t);

struct LINE_MOTION {
    MOTION_PROGRESS progress;
    varo::TVector3 start;
    varo::TVector3 end;
    varo::TVector3 third;
};
void InitLine(LINE_MOTION& record, const varo::TVector3& start, const varo::TVector3& end, const varo::TVector3& third,
              float speed, float limit, float acceleration);
// The position between start and end at the new progress; `point` for a line without length.
void AdvanceLine(LINE_MOTION& record, varo::TVector3& out, const varo::TVector3& point, float dt);

inline constexpr uint32_t kSplinePointCount = 48;
struct SPLINE_MOTION {
    MOTION_PROGRESS progress;
    varo::TVector4 points[kSplinePointCount];
    uint32_t pointCount = 0;
    uint8_t dirty = 0;
    float spanEnd[kSplinePointCount] = {};  // length along the curve at the end of each span
};
void InitSpline(SPLINE_MOTION& record, const varo::TVector4* points, uint32_t count, float speed, float limit,
                float acceleration);
// Stores the point (index below 48) and marks the curve for rebuilding when it changed.
void SetSplinePoint(SPLINE_MOTION& record, uint32_t index, const varo::TVector4& point);
void AdvanceSpline(SPLINE_MOTION& record, varo::TVector4& out, float dt);

struct WOBBLE_MOTION {
    float amplitude = 0.0f;
    float period = 0.0f;
    float elapsed = 0.0f;
};
// (0, sin(elapsed / period x 2 pi) x amplitude, 0, 0); the sine's argument is 0 without a period.
void GetWobble(const WOBBLE_MOTION& record, varo::TVector4& out);
void AdvanceWobble(WOBBLE_MOTION& record, varo::TVector4& out, float dt);

struct HOMING_MOTION {
    varo::TVector3 direction;  // unit
    float speed = 0.0f;
    float turnBase = 0.0f;
};
// Turns toward the target (turn base ^ exponent of the angle is kept: 0 aims straight at it, 1
// keeps the old direction), then moves dt x speed along the new direction. At the target itself
// the result is the target.
void AdvanceHoming(HOMING_MOTION& record, varo::TVector3& out, const varo::TVector3& position,
                   const varo::TVector3& target, float dt, float turnExponent);

// A launcher: up to three entries {value, resource}, the current one, the values handed to the
// spawned node and an optional lifetime (0: none). The second kind hands one value more.
struct LAUNCHER_ENTRY {
    float value = 0.0f;
    uint32_t resource = 0;
};
struct MOTION_LAUNCHER {
    LAUNCHER_ENTRY entries[3];
    uint8_t current = 0;
    float values[4] = {};
    float lifetime = 0.0f;
};
struct MOTION_LAUNCHER_EX : MOTION_LAUNCHER {
    float extraValue = 0.0f;
};
// Spawns the command object of the current entry (index 0-2 with a resource) with the
// launcher's values; a nonzero lifetime is given to the node with its lifetime flag. Null for
// another index, an entry without a resource or a full node pool.
CmdObjNode* SpawnFromLauncher(const MOTION_LAUNCHER& launcher);
CmdObjNode* SpawnFromLauncher(const MOTION_LAUNCHER_EX& launcher);

}  // namespace vesk
