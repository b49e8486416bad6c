// Motion curves.
#include "game/battle/bullets/motion_curves.h"

#include <algorithm>
#include <cmath>

#include "game/battle/commands/cmd_obj_nodes.h"

namespace vesk {
namespace motion_curves_detail {

// The file-local helpers here assume that their caller has checked the input. SpanPoint in
// particular needs a record with at least two points, since it computes pointCount - 1 unsigned.
constexpr float kTwoPi = 6.28318530718f;
// Each span is measured as eight straight chords, so a curved span comes out slightly shorter than
// its true arc. Raising this makes travel more even, but lengthens each rebuild.
constexpr uint32_t kSpanSamples = 8;

float Length(float x, float y, float z) {
    return std::sqrt(x * x + y * y + z * z);
}

// Catmull-Rom between p1 and p2 at u (0..1), endpoints repeated at the ends.
varo::TVector4 CatmullRom(const varo::TVector4& p0, const varo::TVector4& p1, const varo::TVector4& p2,
                          const varo::TVector4& p3, float u) {
    const float u2 = u * u;
    const float u3 = u2 * u;
    // The result is b at u = 0 and c at u = 1; a and d only shape the tangents, which are (c - a)
    // / 2 at b and (d - b) / 2 at c. Neighbouring spans therefore join without a kink. With a = b
    // = 0 and c = d = 1, u = 0.5 gives 0.5 x (0.5 + 0.75 - 0.25) = 0.5.
    auto blend = [&](float a, float b, float c, float d) {
        return 0.5f * (2.0f * b + (-a + c) * u + (2.0f * a - 5.0f * b + 4.0f * c - d) * u2 +
                       (-a + 3.0f * b - 3.0f * c + d) * u3);
    };
    return varo::TVector4(blend(p0.x, p1.x, p2.x, p3.x), blend(p0.y, p1.y, p2.y, p3.y), blend(p0.z, p1.z, p2.z, p3.z),
                          blend(p0.w, p1.w, p2.w, p3.w));
}

varo::TVector4 SpanPoint(const SPLINE_MOTION& r, uint32_t span, float u) {
    // Span n runs from point n to point n + 1. With three points, span 0 blends points 0, 0, 1, 2
    // and span 1 blends points 0, 1, 2, 2.
    const uint32_t last = r.pointCount - 1;
    const varo::TVector4& p0 = r.points[span > 0 ? span - 1 : 0];
    const varo::TVector4& p1 = r.points[span];
    const varo::TVector4& p2 = r.points[std::min(span + 1, last)];
    const varo::TVector4& p3 = r.points[std::min(span + 2, last)];
    return CatmullRom(p0, p1, p2, p3, u);
}

// The span lengths by sampling; the path length is the last span's end.
void BuildSpline(SPLINE_MOTION& r) {
    // Cleared before the early return as well, so a record with fewer than two points is not
    // rebuilt on every advance.
    r.dirty = 0;
    if (r.pointCount < 2) {
        // The zero length makes AdvanceSpline return before it looks for a span.
        r.progress.length = 0.0f;
        return;
    }
    float total = 0.0f;
    for (uint32_t span = 0; span + 1 < r.pointCount; ++span) {
        varo::TVector4 previous = r.points[span];
        for (uint32_t s = 1; s <= kSpanSamples; ++s) {
            const varo::TVector4 p = SpanPoint(r, span, static_cast<float>(s) / kSpanSamples);
            // Only x, y and z count toward the length. The w component is interpolated along the
            // curve but does not affect how fast it is travelled.
            total += Length(p.x - previous.x, p.y - previous.y, p.z - previous.z);
            previous = p;
        }
        // The ends are cumulative: spans of length 2 and 3 store 2 and 5.
        r.spanEnd[span] = total;
    }
    // A rebuild in mid-flight keeps the distance travelled and the speed. After 5 units, a path
    // that grows from 10 to 20 drops from progress 0.5 to 0.25 before the next step is added, so
    // the position can jump.
    r.progress.length = total;
}

}  // namespace motion_curves_detail

void InitProgress(MOTION_PROGRESS& record, const MOTION_PROGRESS_INIT& init) {
    // The distance and progress go back to 0 too, so a used record can be started again.
    record = MOTION_PROGRESS{};
    record.length = init.length;
    record.speed = init.speed;
    record.limit = init.limit;
    record.acceleration = init.acceleration;
}

void AdvanceProgress(MOTION_PROGRESS& record, float dt) {
    const float v = record.speed;
    const float next = v + record.acceleration * dt;
    // Below the limit, the step is the exact distance under constant acceleration, using the speed
    // from before the update: speed 2, acceleration 4 and dt 0.5 give 1 + 0.5 = 1.5 and leave
    // speed 4. A step whose new speed would pass the limit is travelled at the limit throughout.
    float step = 0.0f;
    if (next > record.limit) {
        record.speed = record.limit;
        step = record.limit * dt;
    } else {
        record.speed = next;
        step = v * dt + 0.5f * record.acceleration * dt * dt;
    }
    // The distance is not capped, only the progress derived from it: 12 travelled on a length of
    // 10 still reads as progress 1.
    record.travelled += step;
    // A path without length counts as travelled.
    record.progress = record.length > 0.0f ? std::min(record.travelled / record.length, 1.0f) : 1.0f;
}

bool SolveBallisticLaunch(BALLISTIC_LAUNCH& out, const BALLISTIC_REQUEST& request) {
    const float dx = request.target.x - request.start.x;
    const float dz = request.target.z - request.start.z;
    const float squared = dx * dx + dz * dz;
    // Written as negated comparisons so that NaN is rejected as well. On false, `out` is left
    // untouched.
    if (!(squared > 0.0f) || !(request.horizontalSpeed > 0.0f)) return false;
    const float distance = std::sqrt(squared);
    out.direction = varo::TVector3(dx / distance, 0.0f, dz / distance);
    out.time = distance / request.horizontalSpeed;
    const float t = out.time;
    // Solves height = v t + gravity t^2 / 2 for v, so gravity is signed and a downward pull is
    // negative. For 10 units of ground at speed 5, t is 2; with a rise of 4 and gravity -10, v = 4
    // / 2 + 10 = 12. When the limit cuts v, the flight is below the target's height at time t.
    out.verticalSpeed =
        std::min((request.target.y - request.start.y) / t - request.gravity * 0.5f * t, request.verticalSpeedLimit);
    return true;
}

void InitAcceleratedLine(ACCEL_LINE& record, float speed, float limit, float acceleration) {
    record.speed = speed;
    record.limit = limit;
    record.acceleration = acceleration;
    // Decides once whether the limit is a floor or a ceiling for the speed. The acceleration's
    // sign has to match: going from 10 down to 4 needs a negative one.
    record.decelerating = limit < speed ? 1 : 0;
}

void AdvanceAcceleratedLine(ACCEL_LINE& record, varo::TVector3& out, const varo::TVector3& start,
                            const varo::TVector3& direction, float t) {
    const float v = record.speed;
    const float next = v + record.acceleration * t;
    record.speed = record.decelerating != 0 ? std::max(next, record.limit) : std::min(next, record.limit);
    // The distance uses the speed from before this call and covers this t only. The record keeps
    // no position, so a caller stepping frame by frame passes the place reached so far as `start`.
    // With speed 10, acceleration -3, limit 5 and t 2, it moves 14 and leaves speed 5.
    const float distance = v * t + 0.5f * record.acceleration * t * t;
    out = varo::TVector3(start.x + direction.x * distance, start.y + direction.y * distance,
                         start.z + direction.z * distance, start.pad);
}

void InitLine(LINE_MOTION& record, const varo::TVector3& start, const varo::TVector3& end, const varo::TVector3& third,
              float speed, float limit, float acceleration) {
    // The length comes from the end points given here; changing start or end in the record later
    // would leave it stale and alter the real speed.
    const float length = motion_curves_detail::Length(end.x - start.x, end.y - start.y, end.z - start.z);
    InitProgress(record.progress, {length, speed, limit, acceleration});
    record.start = start;
    record.end = end;
    record.third = third;
}

void AdvanceLine(LINE_MOTION& record, varo::TVector3& out, const varo::TVector3& point, float dt) {
    AdvanceProgress(record.progress, dt);
    // Without length the progress is already 1, but start and end coincide, so the caller's point
    // decides the position.
    if (!(record.progress.length > 0.0f)) {
        out = point;
        return;
    }
    const float p = record.progress.progress;
    out = varo::TVector3(record.start.x + (record.end.x - record.start.x) * p,
                         record.start.y + (record.end.y - record.start.y) * p,
                         record.start.z + (record.end.z - record.start.z) * p, record.start.pad);
}

void InitSpline(SPLINE_MOTION& record, const varo::TVector4* points, uint32_t count, float speed, float limit,
                float acceleration) {
    record = SPLINE_MOTION{};
    // Points beyond the 48th are dropped, and a null array gives an empty curve whatever the
    // count.
    record.pointCount = points != nullptr ? std::min(count, kSplinePointCount) : 0;
    for (uint32_t i = 0; i < record.pointCount; ++i) record.points[i] = points[i];
    record.progress.speed = speed;
    record.progress.limit = limit;
    record.progress.acceleration = acceleration;
    // Has to come after the points are copied: it samples them to fill the span ends and the path
    // length, which is why no length is passed in.
    motion_curves_detail::BuildSpline(record);
}

void SetSplinePoint(SPLINE_MOTION& record, uint32_t index, const varo::TVector4& point) {
    if (index >= kSplinePointCount) return;
    varo::TVector4& stored = record.points[index];
    // The exact comparison lets a caller resubmit the same point every frame without a rebuild,
    // which can cost 47 x 8 = 376 samples. pointCount is not changed here, so a point stored past
    // it does not lengthen the path.
    if (stored.x == point.x && stored.y == point.y && stored.z == point.z && stored.w == point.w) return;
    stored = point;
    // The rebuild waits for the next AdvanceSpline, so moving several points in one frame costs
    // only one.
    record.dirty = 1;
}

void AdvanceSpline(SPLINE_MOTION& record, varo::TVector4& out, float dt) {
    if (record.dirty != 0) motion_curves_detail::BuildSpline(record);
    // Checked before advancing, so speed and distance stand still while the curve has no length.
    if (!(record.progress.length > 0.0f)) {
        out = record.points[std::min(record.pointCount, kSplinePointCount - 1)];
        return;
    }
    AdvanceProgress(record.progress, dt);
    const float target = record.progress.progress * record.progress.length;
    // Finds the span holding the target distance. With span ends 2 and 5 and progress 0.7, the
    // target is 3.5: span 1, which begins at 2 and is 3 long, so u = 0.5. The loop bound stops at
    // the last span even if rounding puts the target past its end.
    uint32_t span = 0;
    while (span + 2 < record.pointCount && record.spanEnd[span] < target) ++span;
    const float begin = span > 0 ? record.spanEnd[span - 1] : 0.0f;
    const float spanLength = record.spanEnd[span] - begin;
    // A span between two equal points can have no length; u = 1 then avoids a division by zero.
    const float u = spanLength > 0.0f ? std::clamp((target - begin) / spanLength, 0.0f, 1.0f) : 1.0f;
    out = motion_curves_detail::SpanPoint(record, span, u);
}

void GetWobble(const WOBBLE_MOTION& record, varo::TVector4& out) {
    // A quarter of the period gives the full amplitude: period 2 and elapsed 0.5 make the argument
    // pi / 2.
    const float argument = record.period > 0.0f ? record.elapsed / record.period * motion_curves_detail::kTwoPi : 0.0f;
    out = varo::TVector4(0.0f, std::sin(argument) * record.amplitude, 0.0f, 0.0f);
}

void AdvanceWobble(WOBBLE_MOTION& record, varo::TVector4& out, float dt) {
    // Time moves first, so the first call already returns the offset at dt, not 0.
    record.elapsed += dt;
    GetWobble(record, out);
}

void AdvanceHoming(HOMING_MOTION& record, varo::TVector3& out, const varo::TVector3& position,
                   const varo::TVector3& target, float dt, float turnExponent) {
    using motion_curves_detail::Length;
    const float tx = target.x - position.x;
    const float ty = target.y - position.y;
    const float tz = target.z - position.z;
    const float distance = Length(tx, ty, tz);
    // The stored direction is kept here, so the next call turns from the old heading.
    if (!(distance > 0.0f)) {
        out = target;
        return;
    }
    const float to[3] = {tx / distance, ty / distance, tz / distance};
    const varo::TVector3& d = record.direction;
    // The axis to x direction: rotating `to` about it moves it toward the old direction.
    float k[3] = {to[1] * d.z - to[2] * d.y, to[2] * d.x - to[0] * d.z, to[0] * d.y - to[1] * d.x};
    const float axisLength = Length(k[0], k[1], k[2]);
    // No axis exists when the direction and the line to the target are parallel; the direction
    // then stays as it is for this step.
    if (axisLength > 0.0f) {
        for (float& c : k) c /= axisLength;
        // Rounding can push the dot product of two unit vectors just past 1, where acos would
        // return NaN.
        const float cosine = std::clamp(d.x * to[0] + d.y * to[1] + d.z * to[2], -1.0f, 1.0f);
        // This is the angle left over after the turn. At 90 degrees with base 0.5, exponent 1
        // leaves 45 and exponent 2 leaves 22.5. Since powers multiply, an exponent proportional to
        // the frame time makes the turn independent of the frame rate.
        const float angle = std::acos(cosine) * std::pow(record.turnBase, turnExponent);
        const float c = std::cos(angle);
        const float s = std::sin(angle);
        const float kxTo[3] = {k[1] * to[2] - k[2] * to[1], k[2] * to[0] - k[0] * to[2], k[0] * to[1] - k[1] * to[0]};
        float n[3];
        // Rodrigues' rotation without its third term, which is zero because the axis is
        // perpendicular to `to`.
        for (int i = 0; i < 3; ++i) n[i] = to[i] * c + kxTo[i] * s;
        const float nl = Length(n[0], n[1], n[2]);
        // Normalised on each turn so that rounding errors do not build up and change the real
        // speed.
        if (nl > 0.0f) record.direction = varo::TVector3(n[0] / nl, n[1] / nl, n[2] / nl, d.pad);
    }
    const float step = dt * record.speed;
    out = varo::TVector3(position.x + record.direction.x * step, position.y + record.direction.y * step,
                         position.z + record.direction.z * step, position.pad);
}

namespace motion_curves_launch {

CmdObjNode* Spawn(const MOTION_LAUNCHER& launcher, const float* extraValue) {
    if (launcher.current > 2) return nullptr;
    const LAUNCHER_ENTRY& entry = launcher.entries[launcher.current];
    if (entry.resource == 0) return nullptr;
    CMD_OBJ_SPAWN_PARAM param;
    param.resource = entry.resource;
    param.entryValue = entry.value;
    for (uint32_t i = 0; i < 4; ++i) param.values[i] = launcher.values[i];
    // The flag, not the value, tells the node that an extra value was given, so an extra value of
    // 0 still counts.
    if (extraValue != nullptr) {
        param.extraValue = *extraValue;
        param.hasExtraValue = 1;
    }
    CmdObjNode* node = GetCmdObjNodePool().Spawn(param);
    // With lifetime 0, the node keeps the lifetime and flag the pool gave it.
    if (node != nullptr && launcher.lifetime != 0.0f) {
        node->lifetime = launcher.lifetime;
        node->lifetimeFlag = 1;
    }
    return node;
}

}  // namespace motion_curves_launch

CmdObjNode* SpawnFromLauncher(const MOTION_LAUNCHER& launcher) {
    return motion_curves_launch::Spawn(launcher, nullptr);
}

CmdObjNode* SpawnFromLauncher(const MOTION_LAUNCHER_EX& launcher) {
    // The overload is picked by static type: an extended launcher passed as a MOTION_LAUNCHER
    // reference takes the other one and spawns without its extra value.
    return motion_curves_launch::Spawn(launcher, &launcher.extraValue);
}

}  // namespace vesk
