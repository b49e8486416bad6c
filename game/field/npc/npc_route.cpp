// Route stepping, the arrival test, the curved path and the route-walk kind.
#include "game/field/npc/npc_route.h"

#include <cmath>

#include "engine/foundation/math.h"
#include "game/field/npc/npc_motion.h"
#include "game/field/npc/npc_step.h"
#include "game/world/behavior_geometry.h"

namespace vesk {

namespace npc_route_detail {

// Walks an NPC along its route points, steering it on a smoothed curve between them.
// RunNpcRouteWalk takes the next point, tests arrival and answers with the kind to run; FollowPath
// has BuildNpcPath gather nodes and SteerNpcPath turn them into target and yaw. The NPC's
// routeIndex names the last point reached, not the goal, which StepNpcRouteIndex derives from it,
// the direction flag and the route type. At the end, type 0 wraps round, type 2 turns back and
// type 3 warps to its first point.
bool HasYaw(const NpcRoutePoint& point) {
    return (point.flags & kNpcPointHasYaw) != 0;
}

// The point before `index` in the direction of travel, or -1.
int32_t PreviousIndex(const CNpcData& npc, uint16_t index) {
    const uint32_t last = npc.GetLastRoutePointIndex();
    // Mirrors StepNpcRouteIndex: walking backwards, the point before is index + 1. Going forwards
    // from index 0 of a five-point route, type 0 gives 4 and the other types give -1.
    if ((npc.flags & kNpcBackwards) != 0) return index < last ? index + 1 : -1;
    if (index > 0) return index - 1;
    return npc.routeType == 0 ? static_cast<int32_t>(last) : -1;
}

// The curve passes through p1 at t = 0 and p2 at t = 1; p0 and p3 only shape its direction there.
// On one axis, 0, 1, 2, 3 at t = 0.5 gives 1.5.
varo::TVector3 CatmullRom(const varo::TVector3& p0, const varo::TVector3& p1, const varo::TVector3& p2,
                          const varo::TVector3& p3, float t) {
    const float t2 = t * t;
    const float t3 = t2 * t;
    const auto axis = [&](float a, float b, float c, float d) {
        return 0.5f * (2.0f * b + (-a + c) * t + (2.0f * a - 5.0f * b + 4.0f * c - d) * t2 +
                       (-a + 3.0f * b - 3.0f * c + d) * t3);
    };
    return varo::TVector3(axis(p0.x, p1.x, p2.x, p3.x), axis(p0.y, p1.y, p2.y, p3.y), axis(p0.z, p1.z, p2.z, p3.z));
}

// An end control point farther than three segment lengths from its neighbour is pulled in.
varo::TVector3 PullIn(const varo::TVector3& end, const varo::TVector3& neighbour, float segment) {
    const varo::TVector3 d = Sub3(end, neighbour);
    const float length = std::sqrt(LengthSq3(d));
    const float limit = segment * 3.0f;
    // For a segment of 2 the limit is 6, so an end 10 away is scaled by 0.6. Coinciding points
    // return here, before the division.
    if (length <= limit || length == 0.0f) return end;
    return Add3(neighbour, Scale3(d, limit / length));
}

// The route point's target with its yaw, and the steering of the path from the current index.
void FollowPath(NpcStepInfo& info, uint16_t current, bool keepTarget) {
    CNpcData& npc = *info.npc;
    // Walking on ends a route point's temporary motion set, so the saved one is restored before
    // steering.
    RestoreNpcActType(*info.controller, npc);
    NpcPath path;
    BuildNpcPath(npc, info.position, info.yaw, current, path);
    // A single node gives no direction; the target set by the caller stays.
    if (path.count <= 1) return;
    NpcSteering steering;
    if (!SteerNpcPath(path, steering)) {
        if (!keepTarget) info.target = info.position;
        return;
    }
    info.target = steering.target;
    if (steering.yawValid != 0) {
        // Turns by three tenths of the difference, wrapped so the NPC takes the short way: from
        // 3.0 to -3.0 the difference is about 0.28, not -6. This replaces the yaw the caller took
        // from the point.
        info.targetYaw = varo::WrapAnglePi(info.yaw + 0.3f * varo::WrapAnglePi(steering.yaw - info.yaw));
        info.turn = 1;
    }
}

// Kind 1 towards point n, not arrived yet.
uint32_t WalkTowards(NpcStepInfo& info, uint16_t n) {
    CNpcData& npc = *info.npc;
    const NpcRoutePoint& point = *npc.GetRoutePoint(n);
    npc.stand.arrived = 0;
    info.target = NpcPointPosition(point);
    if (HasYaw(point)) info.targetYaw = point.yaw;
    if ((point.flags & kNpcPointRun) != 0) info.slot = kNpcSlotRun;
    // The path starts at the point last reached, not at n, because the NPC is on the segment
    // between them. The target set above remains if the path cannot steer.
    FollowPath(info, npc.routeIndex, true);
    return kNpcKindRoute;
}

bool Arrived(const NpcStepInfo& info, const NpcRoutePoint& point) {
    const CNpcData& npc = *info.npc;
    return HasNpcArrived(info.position, Scale3(npc.moveVector, npc.currentSpeed), info.dt, NpcPointPosition(point),
                         point.radius);
}

}  // namespace npc_route_detail

using namespace npc_route_detail;

// Getting the same index back means the route ends here, and callers rely on that. With four
// points, index 3 leads to 0 on type 0 and stays 3 otherwise; backwards, index 0 stays 0 on every
// type.
uint16_t StepNpcRouteIndex(const CNpcData& npc, uint16_t index) {
    if (npc.GetRoutePointCount() < 2) return index;
    const uint16_t last = npc.GetLastRoutePointIndex();
    if (index > last) return last;
    if ((npc.flags & kNpcBackwards) != 0) return index > 0 ? static_cast<uint16_t>(index - 1) : index;
    if (index < last) return static_cast<uint16_t>(index + 1);
    return npc.routeType == 0 ? 0 : index;
}

bool HasNpcArrived(const varo::TVector3& position, const varo::TVector3& velocity, float dt,
                   const varo::TVector3& centre, float radius) {
    const float d = DistSqXZ(position, centre);
    if (d <= radius * radius) return true;
    const varo::TVector3 predicted = Add3(position, Scale3(velocity, dt));
    const float e = DistSqXZ(predicted, centre);
    // Counts as arrived even outside the radius, so the result depends on the movement direction
    // passed in. A standing NPC has d equal to e and is not caught by this.
    if (d < e) return true;  // moving away
    // Passed the centre within the frame: the ways to it from before and after point apart.
    return e > 0.0f && DotXZ(Sub3(centre, position), Sub3(centre, predicted)) < 0.0f;
}

void BuildNpcPath(const CNpcData& npc, const varo::TVector3& position, float yaw, uint16_t current, NpcPath& path) {
    path = NpcPath();
    path.position = position;
    path.flags = kNpcPathFlat | ((npc.flags & kNpcFollowNodeYaws) != 0 ? kNpcPathNodeYaws : 0);
    const NpcRoutePoint* currentPoint = npc.GetRoutePoint(current);
    if (currentPoint == nullptr) return;
    uint16_t index = current;
    // Starting one point earlier gives the curve a real control point behind the current one;
    // path.current is then 1. A current point flagged as path end starts the path itself.
    if ((currentPoint->flags & kNpcPointPathEnd) == 0 && npc.GetRoutePointCount() >= 2) {
        const int32_t previous = PreviousIndex(npc, current);
        if (previous >= 0 && npc.GetRoutePoint(static_cast<uint32_t>(previous)) != nullptr)
            index = static_cast<uint16_t>(previous);
    }
    bool reached = false;
    uint32_t after = 0;
    while (path.count < kNpcPathNodes) {
        const NpcRoutePoint& point = *npc.GetRoutePoint(index);
        const varo::TVector3 node = NpcPointPosition(point);
        // The first node has no predecessor, so it takes the NPC's own yaw.
        path.yaws[path.count] = path.count == 0 ? yaw : NpcHeading(path.nodes[path.count - 1], node);
        path.nodes[path.count++] = node;
        if (reached) {
            ++after;
        } else if (index == current) {
            reached = true;
            path.current = static_cast<uint8_t>(path.count - 1);
        }
        // Collects at most eight nodes past the current one, fewer at a path end. This and the
        // node limit also stop a type 0 route, whose index never stops advancing.
        if (reached && ((point.flags & kNpcPointPathEnd) != 0 || after >= 8)) break;
        const uint16_t next = StepNpcRouteIndex(npc, index);
        if (next == index) break;
        index = next;
    }
}

bool SteerNpcPath(const NpcPath& path, NpcSteering& out) {
    out = NpcSteering();
    const uint32_t c = path.current;
    if (c >= path.count) return false;
    const bool nodeYaws = (path.flags & kNpcPathNodeYaws) != 0;
    const bool flat = (path.flags & kNpcPathFlat) != 0;
    const varo::TVector3& from = path.position;
    if (c + 1 >= path.count) {
        out.target = path.nodes[c];
    } else {
        const varo::TVector3& p1 = path.nodes[c];
        const varo::TVector3& p2 = path.nodes[c + 1];
        const varo::TVector3 segment = Sub3(p2, p1);
        const float lengthSq = LengthSq3(segment);
        const float length = std::sqrt(lengthSq);
        // At the ends of the path the NPC's position stands in for the missing p0, and p2 for the
        // missing p3.
        const varo::TVector3 p0 = PullIn(c == 0 ? path.position : path.nodes[c - 1], p1, length);
        const varo::TVector3 p3 = PullIn(c + 2 < path.count ? path.nodes[c + 2] : p2, p2, length);
        out.sampleCount = path.samples < kNpcPathSamples ? path.samples : static_cast<uint8_t>(kNpcPathSamples);
        for (uint32_t k = 0; k < out.sampleCount; ++k) {
            // A single sample sits at t = 0, which avoids dividing by zero.
            const float t = out.sampleCount > 1 ? static_cast<float>(k) / static_cast<float>(out.sampleCount - 1) : 0.0f;
            out.samples[k] = lengthSq > 0.0f ? CatmullRom(p0, p1, p2, p3, t) : Add3(p1, Scale3(segment, t));
        }
        float t = 1.0f;
        if (lengthSq > 0.0f) {
            // Projects the NPC onto the segment: 4 along a length of 10 gives 40 / 100 = 0.4.
            // Clamping keeps positions before or past the segment at its ends.
            t = Dot3(Sub3(from, p1), segment) / lengthSq;
            t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
        }
        out.t = t;
        if (nodeYaws) {
            out.yaw = varo::WrapAnglePi(path.yaws[c] + varo::WrapAnglePi(path.yaws[c + 1] - path.yaws[c]) * t);
            out.yawValid = 1;
        }
        // The segment's end stays the target when no sample qualifies below.
        out.target = p2;
        const float lookAheadSq = path.lookAhead * path.lookAhead;
        // Starts past the NPC's own place on the curve: with 16 samples and t = 0.4 the search
        // begins at sample 7. The sample must be at least the look-ahead away and lie forwards
        // along the segment.
        for (uint32_t k = static_cast<uint32_t>(static_cast<float>(out.sampleCount) * t + 1.0f); k < out.sampleCount; ++k) {
            const varo::TVector3& sample = out.samples[k];
            if (DistSqXZ(sample, from) >= lookAheadSq && Dot3(Sub3(sample, from), segment) > 0.0f) {
                out.target = sample;
                break;
            }
        }
    }
    varo::TVector3 toTarget = Sub3(out.target, from);
    if (flat) toTarget.y = 0.0f;
    if (!nodeYaws) {
        out.yaw = AngleOf(toTarget);
        out.yawValid = 1;
    }
    const float distance = std::sqrt(LengthSq3(toTarget));
    // A target that is too near is pushed out in the same direction: at distance 0.5 with a
    // look-ahead of 2 the offset is multiplied by 4. Flat paths keep the target's height.
    if (distance < path.lookAhead && distance > 0.0f) {
        const varo::TVector3 pushed = Add3(from, Scale3(toTarget, path.lookAhead / distance));
        out.target = flat ? varo::TVector3(pushed.x, out.target.y, pushed.z) : pushed;
    }
    return true;
}

uint32_t RunNpcRouteWalk(NpcStepInfo& info) {
    CNpcData& npc = *info.npc;
    info.slot = kNpcSlotWalk;
    const uint32_t count = npc.GetRoutePointCount();
    if (count == 0) return kNpcKindRoute;
    const bool warped = (npc.flags2 & kNpcWarp) != 0;
    // The warp mark is read and cleared at once, so it affects one step only.
    npc.flags2 &= ~kNpcWarp;
    if (count == 1) {
        const NpcRoutePoint& point = *npc.GetRoutePoint(0);
        npc.flags |= kNpcRouteFinished;
        npc.routeIndex = 0;
        info.target = NpcPointPosition(point);
        if (HasYaw(point)) info.targetYaw = point.yaw;
        return kNpcKindStand;
    }
    // Brings an index beyond the route back to its last point, since points are dereferenced below
    // without a null test.
    if (npc.routeIndex > npc.GetLastRoutePointIndex()) npc.routeIndex = npc.GetLastRoutePointIndex();
    // After a type 3 warp the first point is itself the goal; stepping would skip to point 1.
    uint16_t n = warped && npc.routeIndex == 0 && npc.routeType == 3 ? 0 : StepNpcRouteIndex(npc, npc.routeIndex);
    // A route that turns back may meet coinciding points at its end: the test runs at most twice.
    for (int pass = 0; pass < 2; ++pass) {
        const NpcRoutePoint& point = *npc.GetRoutePoint(n);
        if (!Arrived(info, point)) return WalkTowards(info, n);
        npc.stand.arrived = 1;
        // The index moves on only at arrival, so until then each call aims at the same point.
        npc.routeIndex = n;
        const uint16_t m = StepNpcRouteIndex(npc, n);
        if (point.actionSet != 0) SwitchNpcActType(*info.controller, npc, point.actionSet);
        if (point.waitTime > 0.0f) {
            info.turn = HasYaw(point) ? 1 : 0;
            if (HasYaw(point)) info.targetYaw = point.yaw;
            // At the end of a type 2 route the direction flips before the wait, so the target is
            // already the way back: at point 3 of 0 to 3 it becomes point 2.
            if (npc.routeType == 2 && m == n) {
                npc.flags ^= kNpcBackwards;
                info.target = NpcPointPosition(*npc.GetRoutePoint(StepNpcRouteIndex(npc, n)));
            }
            npc.stand.waitTime = point.waitTime;
            return kNpcKindStand;
        }
        // No wait and more route ahead: the NPC passes through without standing, and its own
        // position is the target if steering fails.
        if (m != n) {
            info.target = info.position;
            FollowPath(info, npc.routeIndex, false);
            return kNpcKindRoute;
        }
        if (npc.routeType == 2 && pass == 0) {
            npc.flags ^= kNpcBackwards;
            n = StepNpcRouteIndex(npc, npc.routeIndex);
            // The arrival test reads the movement direction. With the old heading the NPC would
            // seem to move away from the new goal and count as arrived at once.
            npc.moveVector = UnitOrZero3(Sub3(NpcPointPosition(*npc.GetRoutePoint(n)), info.position));
            continue;
        }
        if (npc.routeType == 3) {
            const NpcRoutePoint& first = *npc.GetRoutePoint(0);
            npc.flags2 |= kNpcWarp;
            info.target = NpcPointPosition(first);
            if (HasYaw(first)) info.targetYaw = first.yaw;
            npc.routeIndex = 0;
            return kNpcKindRoute;
        }
        // The remaining routes end here: the NPC stands on the last point and the route is marked
        // finished.
        info.target = NpcPointPosition(point);
        if (HasYaw(point)) info.targetYaw = point.yaw;
        if (!(point.waitTime > 0.0f)) npc.flags |= kNpcRouteFinished;
        return kNpcKindStand;
    }
    info.target = info.position;  // both tests arrived: it stands this frame
    return kNpcKindStand;
}

}  // namespace vesk
