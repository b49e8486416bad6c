// The funya characters' movement: one frame's mode, speed, facing and steering from the move
// request and the character's own state, the wall and step probes ahead, and the result handed
// to the game character.
#include <cmath>

#include "engine/physics/physx_controller.h"
#include "engine/physics/physx_manager.h"
#include "engine/physics/ray_query.h"
#include "platform/physics/physics_query.h"
#include "game/chara/chara_collision.h"
#include "game/funya/funya_chara.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"

namespace vesk {

namespace funya_move_detail {

constexpr float kPi = 3.14159265f;
// Share of the gap to the wanted speed closed per second of frame time: at dt 1/60 the blend
// factor is 4.8 / 60 = 0.08.
constexpr float kSpeedSmoothing = 4.8f;
// Serves twice in FindStepHeight: as the length of the forward sweep and as the height above the
// feet from which the ray down starts.
constexpr float kStepReach = 0.55f;
constexpr float kStepRiseStart = 3.0f;
constexpr float kStepRiseGrowth = 10.0f;
// A quarter of pi, so 45 degrees; a slope of exactly that still passes.
constexpr float kMaxWallSlope = 0.7853982f;
constexpr float kTurnPerFrame = 0.13962634f;  // 8 degrees per 1/60 s
constexpr uint32_t kControllerFilter = 0x101;
// The scene's static geometry blocks the probes.
constexpr uint32_t kProbeFilter = 0x1;
constexpr float kStepHeadroom = 0.3f;

// Brings an angle into -pi..pi one full turn at a time, so that a difference of two yaws gives the
// short way round: 3.1 - (-3.1) = 6.2 becomes about -0.083.
float WrapAngle(float angle) {
    while (angle > kPi) angle -= 2.0f * kPi;
    while (angle < -kPi) angle += 2.0f * kPi;
    return angle;
}

bool IsZero3(const float (&v)[3]) {
    return v[0] == 0.0f && v[1] == 0.0f && v[2] == 0.0f;
}

// The yaw of `v` (x, z) turned about Y by `angle`.
float TurnedYaw(const float (&v)[3], float angle) {
    // The result is the yaw of v plus the angle, wrapped by atan2: v = (0, 0, 1) gives the angle
    // itself. A zero v has no yaw to turn, so the angle is lost.
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const float x = v[0] * c + v[2] * s;
    const float z = v[2] * c - v[0] * s;
    return std::atan2(x, z);
}

// A ray against the scene; true with the hit point on a hit.
bool ProbeRay(const float (&origin)[3], const float (&dir)[3], float length, float (&hit)[3]) {
    return varo::RaycastHitPoint(origin, dir, length, kProbeFilter, hit);
}

// The step test ahead of a moving character. The probe box is swept from just above the feet
// along the way; what it meets within the reach is a step when a ray down from the reach's height
// above the feet, just past the face it met, lands on a top above the feet.
struct StepProbe {
    float origin[3];
    float dir[3];
    float halfExtents[3];
    // Stays 0 through the sweep; the caller copies it from StepResult before CanStepOnto, which
    // measures its standing point from it.
    float reach = 0.0f;  // how far ahead the step's face stands, once found
};
struct StepResult {
    bool found = false;
    float reach = 0.0f;
    float top = 0.0f;
};

constexpr float kStepFaceMargin = 0.05f;  // past the face, so the ray down lands on the top

bool StepQueriesCanRun() {
    return varo::GetControllerWorld() != nullptr || varo::GetPhysXScene() != nullptr;
}

// False when the test cannot run (no physics scene to ask).
bool FindStepHeight(StepResult& result, const float (&pos)[3], const StepProbe& probe, float reach) {
    // Cleared before the early return, so a caller never reads a step left from an earlier test.
    result = StepResult{};
    if (!StepQueriesCanRun()) return false;
    plat::physics::QueryBuffer hits;
    plat::physics::QueryFilterData filter;
    filter.data.word0 = kProbeFilter;
    const plat::physics::Geometry box =
        plat::physics::Geometry::Box({probe.halfExtents[0], probe.halfExtents[1], probe.halfExtents[2]});
    const plat::physics::Pose pose{{probe.origin[0], probe.origin[1], probe.origin[2]}};
    const varo::TVector3 dir(probe.dir[0], probe.dir[1], probe.dir[2]);
    if (!varo::Sweep(hits, box, pose, dir, reach, &filter, nullptr, plat::physics::kHitDefault, nullptr) ||
        !hits.hasBlock) {
        return true;  // nothing ahead
    }
    // The face stands the box's extent along the way beyond the distance its centre moved.
    const float face = hits.block.distance + std::fabs(probe.dir[0]) * probe.halfExtents[0] +
                       std::fabs(probe.dir[2]) * probe.halfExtents[2];
    const float ahead = face + kStepFaceMargin;
    // The ray starts 0.55 above the feet and is as long as that, so it ends at foot level and only
    // finds tops within that band.
    const float from[3] = {pos[0] + probe.dir[0] * ahead, pos[1] + reach, pos[2] + probe.dir[2] * ahead};
    const float down[3] = {0.0f, -1.0f, 0.0f};
    float hit[3] = {};
    if (!ProbeRay(from, down, reach, hit)) return true;
    if (!(hit[1] > pos[1] + 0.01f)) return true;  // the ground itself, not a step
    result.found = true;
    // Kept without the margin, because CanStepOnto adds the margin itself.
    result.reach = face;
    result.top = hit[1];
    return true;
}

// Room on the step for the character: nothing of the character controllers' collision within a
// body's height above the step's top, where the character will stand.
bool CanStepOnto(const StepProbe& probe, const float (&pos)[3], float top) {
    const float ahead = probe.reach + kStepFaceMargin;
    // Raised 0.05 off the top so that the ray up does not start on the surface it stands on.
    const float origin[3] = {pos[0] + probe.dir[0] * ahead, top + 0.05f, pos[2] + probe.dir[2] * ahead};
    plat::physics::QueryBuffer hits;
    plat::physics::QueryFilterData filter;
    filter.data.word0 = kControllerFilter;
    filter.flags = plat::physics::kQueryStatic | plat::physics::kQueryDynamic;
    // The ray covers 0.05 to 0.35 above the top; a blocking hit there means no room.
    return !varo::Raycast(hits, varo::TVector3(origin[0], origin[1], origin[2]), varo::TVector3(0.0f, 1.0f, 0.0f),
                          kStepHeadroom, &filter, nullptr, plat::physics::kHitDefault, nullptr);
}

}  // namespace funya_move_detail

using namespace funya_move_detail;

// Later stages override earlier ones: the request sets a mode, the mode a velocity, then route,
// slide or jump may replace it, and placement, particle and added displacement adjust the output.
// Bits already in out.flags2 are kept and read further on, so out must be prepared by the caller.
// The return value is the step's rise, 0 when not climbing.
float ComputeFunyaMove(const CFunyaCharaManager& manager, const FUNYA_MOVE_INPUT& input, FUNYA_CHARA& chara,
                       FUNYA_MOVE_OUTPUT& out) {
    int32_t mode = chara.m_mode == kFunyaMoveNone ? kFunyaMoveStop : chara.m_mode;
    bool move = (chara.m_reqFlags & kFunyaReqMove) != 0;
    bool keepFacing = (chara.m_reqFlags & kFunyaReqKeepFacing) != 0;
    bool routeSteering = false;
    bool turnLimit = true;
    // A jump that is only requested does not count yet; the state must be past the request.
    const bool jumping = chara.m_jumpState > kFunyaJumpRequested;

    // Acting overrides the requested mode with a stop. Any motion then comes from the route branch
    // below, which either route input switches on; routeMove also releases the facing.
    if (input.acting != 0 && (!jumping || chara.m_jumpActive == 0) && chara.m_idleMotion == 0) {
        mode = kFunyaMoveStop;
        keepFacing = true;
        move = input.routeActive == 0;
        routeSteering = input.routeActive != 0;
        if (input.routeMove != 0) {
            routeSteering = true;
            keepFacing = false;
        }
    }
    const bool place = (chara.m_reqFlags & kFunyaReqPlace) != 0;
    if (place) {
        keepFacing = true;
        mode = kFunyaMoveStop;
    } else if (move && keepFacing) {
        mode = kFunyaMoveStop;
    }

    // A flattened copy is normalised because m_dir must stay intact: for a placement it holds the
    // position, which is written out further down.
    float dir[3] = {chara.m_dir[0], 0.0f, chara.m_dir[2]};
    const float length = std::sqrt(dir[0] * dir[0] + dir[2] * dir[2]);
    if (length > 0.0f) {
        dir[0] /= length;
        dir[2] /= length;
    } else if (mode == kFunyaMoveWalk || mode == kFunyaMoveRun) {
        // Without a direction there is nowhere to walk, but the character can still turn to its
        // target yaw.
        mode = kFunyaMoveTurn;
    }
    // Checked after the fallback above so that it also covers a walk turned into a turn. Within
    // 0.01 rad, about 0.6 degrees, the turn counts as done.
    if (mode == kFunyaMoveTurn && std::fabs(WrapAngle(chara.m_targetYaw - chara.m_yaw)) <= 0.01f) mode = kFunyaMoveStop;

    bool moving = false;
    bool turning = false;
    float wanted = 0.0f;
    switch (mode) {
    case kFunyaMoveWalk:
        moving = true;
        wanted = chara.m_walkSpeed;
        turning = !keepFacing;
        break;
    case kFunyaMoveRun:
        moving = true;
        wanted = chara.m_runSpeed;
        turning = !keepFacing;
        break;
    case kFunyaMoveTurn:
        turning = true;
        break;
    default:
        break;
    }
    if (chara.m_speed > 0.0f) wanted = chara.m_speed;  // in every mode: a stop keeps the pace ready
    const float k = kSpeedSmoothing * input.dt;
    // Moves the pace a fraction k towards the wanted speed. With k = 0.08 and a wanted 5, a start
    // from 0 gives 0.4, then 0.768. The blend needs k to stay at or below 1, which holds for dt up
    // to about 0.208.
    chara.m_moveSpeed = (1.0f - k) * chara.m_moveSpeed + k * wanted;

    float yaw = turning ? chara.m_targetYaw : chara.m_yaw;
    float vel[3] = {};
    if (moving) {
        vel[0] = dir[0] * chara.m_moveSpeed;
        vel[2] = dir[2] * chara.m_moveSpeed;
        // A zero velocity has no heading and atan2 would yield yaw 0, so the target yaw stays in
        // that case.
        if ((vel[0] != 0.0f || vel[2] != 0.0f) && turning) yaw = std::atan2(vel[0], vel[2]);
    }

    if (routeSteering) {
        // Lets ApplyFunyaMove set the route's yaw in one go instead of spreading the turn over
        // frames.
        turnLimit = false;
        if (input.routeActive != 0) moving = true;
        if (input.routeMove != 0) turning = true;
        const float angle = std::atan2(chara.m_playVecA[0], chara.m_playVecA[2]);
        yaw = angle;
        if (moving) {
            // The route vector is used at its own length; the smoothed m_moveSpeed does not scale
            // it.
            vel[0] = chara.m_playVecA[0];
            vel[1] = 0.0f;
            vel[2] = chara.m_playVecA[2];
        }
        if (turning) yaw = TurnedYaw(chara.m_playVecB, angle);
    } else if (chara.m_sliding != 0 && chara.m_stepping == 0) {
        moving = turning = true;
        const float nx = chara.m_groundNormal[0];
        const float nz = chara.m_groundNormal[2];
        const float n = std::sqrt(nx * nx + nz * nz);
        // Slides along the horizontal part of the ground normal, which points downhill, always at
        // length 1: a normal of (0.3, 0.9, 0.4) gives (0.6, 0, 0.8). A level normal gives no
        // motion.
        vel[0] = n > 0.0f ? nx / n : 0.0f;
        vel[1] = 0.0f;
        vel[2] = n > 0.0f ? nz / n : 0.0f;
    } else if (chara.m_jumpMove != 0 && jumping) {
        moving = turning = true;
        vel[0] = chara.m_jumpVec[0];
        // The jump's vertical part travels separately as out.riseSpeed, which ApplyFunyaMove
        // writes over the delta's y.
        vel[1] = 0.0f;
        vel[2] = chara.m_jumpVec[2];
        yaw = TurnedYaw(chara.m_playVecB, std::atan2(chara.m_jumpVec[0], chara.m_jumpVec[2]));
    }
    for (uint32_t i = 0; i < 3; ++i) chara.m_moveVel[i] = vel[i];

    out.flags = static_cast<uint8_t>((moving ? kFunyaOutMove : 0) | (turning ? kFunyaOutTurn : 0) |
                                     (turnLimit ? kFunyaOutTurnLimit : 0) | (place ? kFunyaOutPlace : 0) |
                                     ((chara.m_reqFlags & kFunyaReqSnap) != 0 ? kFunyaOutSnap : 0) |
                                     (jumping ? kFunyaOutJumping : 0));
    // With the place flag, out.vel carries a position rather than a velocity, and readers must
    // check kFunyaOutPlace before using it.
    for (uint32_t i = 0; i < 3; ++i) out.vel[i] = place ? chara.m_dir[i] : vel[i];
    out.yaw = place ? chara.m_targetYaw : yaw;
    out.mode = mode;
    out.riseSpeed = chara.m_jumpVec[1];
    out.curYaw = chara.m_yaw;
    const bool jumpAttack = jumping && chara.m_jumpActive != 0 && chara.m_jumpAttack != 0;
    if (jumpAttack || (chara.m_reqFlags & kFunyaReqFilterOff) != 0) out.flags2 |= kFunyaOut2FilterOff;
    if (jumpAttack || (chara.m_reqFlags & kFunyaReqClearPush) != 0) out.flags2 |= kFunyaOut2ClearPushA;

    // A thrown character follows its particle.
    if (chara.m_particleKey != 0) {
        const CFunyaCharaManager::PARTICLE_OBJ* particle = nullptr;
        // A lost particle is not looked up again: the key keeps the lost mark until other code
        // changes it, and the character moves by its own result meanwhile.
        if (chara.m_particleKey != kFunyaParticleLost) {
            particle = manager.GetParticleObj(chara.m_handle);
        }
        if (particle != nullptr) {
            out.flags |= kFunyaOutPlace;
            out.flags2 |= kFunyaOut2FilterOff;
            // A placement written this frame (the appear task's, held above its start) wins.
            if (!place) {
                for (uint32_t i = 0; i < 3; ++i) out.vel[i] = particle->position[i];
            }
        } else {
            chara.m_particleKey = kFunyaParticleLost;
        }
    }

    // The added displacement (the squad's spacing) while walking or running freely.
    const bool freeToAdd = input.acting == 0 || (jumping && chara.m_jumpActive != 0);
    // Last frame's mode counts too, so the displacement still applies on the first frame after a
    // walk or run ends.
    const bool walkOrRun = chara.m_lastMoveMode == kFunyaMoveWalk || chara.m_lastMoveMode == kFunyaMoveRun ||
                           mode == kFunyaMoveWalk || mode == kFunyaMoveRun;
    if ((chara.m_reqFlags & kFunyaReqIgnoreAddMove) == 0 && !IsZero3(chara.m_addMove) && freeToAdd &&
        (out.flags & kFunyaOutPlace) == 0 && chara.m_sliding == 0 && walkOrRun) {
        const float oldLength = std::sqrt(out.vel[0] * out.vel[0] + out.vel[2] * out.vel[2]);
        for (uint32_t i = 0; i < 3; ++i) out.vel[i] += chara.m_addMove[i];
        out.flags |= kFunyaOutMove;
        for (uint32_t i = 0; i < 3; ++i) chara.m_moveVel[i] = out.vel[i];
        const float newLength = std::sqrt(out.vel[0] * out.vel[0] + out.vel[2] * out.vel[2]);
        bool refused = false;
        // The facing follows only when the displacement lengthens the motion. From (0, 0, 1),
        // adding (1, 0, 0) turns the yaw to 45 degrees; adding (0, 0, -3) gives (0, 0, -2), which
        // points backwards and is refused.
        if (newLength > oldLength) {
            const float facing = std::atan2(out.vel[0], out.vel[2]);
            if (std::fabs(WrapAngle(facing - out.yaw)) >= kPi * 0.5f) {
                refused = true;
            } else {
                out.yaw = facing;
            }
        }
        // A result slower than a walk becomes a stop. Clearing the move flag also makes
        // ProbeFunyaStep end a climb, and the zeroed pace makes the next walk build up from rest.
        if (newLength < chara.m_walkSpeed || refused) {
            chara.m_moveVel[0] = chara.m_moveVel[1] = chara.m_moveVel[2] = 0.0f;
            chara.m_moveSpeed = 0.0f;
            out.flags = static_cast<uint8_t>(out.flags & ~(kFunyaOutMove | kFunyaOutTurn));
            out.mode = kFunyaMoveStop;
            if (refused) out.vel[0] = out.vel[1] = out.vel[2] = 0.0f;
        }
    }

    // Must run after everything above, since the probe takes its heading and its eligibility from
    // the final velocity and flags.
    const float rise = ProbeFunyaStep(input, chara, out);
    if (chara.m_stepping != 0) {
        out.vel[1] = rise;
        out.flags |= kFunyaOutStepping;
        out.flags2 |= kFunyaOut2NoGravity;
    }
    // Stored last so that it records a stop forced by the added displacement.
    chara.m_lastMoveMode = out.mode;
    return rise;
}

// Runs a climb over several frames. A found step sets m_stepTime and m_stepTopY, later frames
// raise the rate without probing again, and the climb ends once the feet pass the top or the
// character may no longer move freely.
float ProbeFunyaStep(const FUNYA_MOVE_INPUT& input, FUNYA_CHARA& chara, FUNYA_MOVE_OUTPUT& out) {
    const bool busy = input.acting != 0 || (chara.m_jumpState > kFunyaJumpRequested && chara.m_sliding == 0);
    const auto stop = [&chara]() {
        chara.m_stepping = 0;
        chara.m_stepTime = 0.0f;
        return 0.0f;
    };
    const auto result = [&chara, &input]() {
        if (chara.m_stepTime > 0.0f) {
            chara.m_stepping = 1;
            // m_stepTime holds a rise rate, not a time: it starts at 3 and a positive value means
            // a climb is on. At dt 1/60 the first rise is 0.05.
            return chara.m_stepTime * input.dt;
        }
        return 0.0f;
    };
    const bool eligible = (out.flags2 & kFunyaOut2SquadMoves) == 0 && (out.flags & kFunyaOutMove) != 0 &&
                          (out.flags & kFunyaOutPlace) == 0;
    if (!eligible) return stop();
    // Acting, or a jump in any state including a mere request, arms the wall test again.
    if (busy || chara.m_jumpState != kFunyaJumpNone) chara.m_stepBlocked = 0;
    if (busy) return stop();
    // Must come before the branch that continues a climb, or the rise would go on past the top.
    if (chara.m_stepTime > 0.0f && chara.m_pos[1] > chara.m_stepTopY) return stop();
    if (chara.m_stepping != 0) {
        // The rate grows by 10 per second: at dt 1/60 it goes from 3 to about 3.17, and the rise
        // from 0.05 to about 0.053.
        chara.m_stepTime += kStepRiseGrowth * input.dt;
        return result();
    }
    if (out.vel[0] == 0.0f && out.vel[1] == 0.0f && out.vel[2] == 0.0f) return result();
    const float h = std::sqrt(out.vel[0] * out.vel[0] + out.vel[2] * out.vel[2]);
    // Catches a purely vertical velocity, which would otherwise be divided by zero below.
    if (!(h > 0.0f)) return result();
    const float dir[3] = {out.vel[0] / h, 0.0f, out.vel[2] / h};
    const float* pos = chara.m_pos;

    // The wall test: once every four frames per character, in its own phase.
    if (input.framePhase == chara.m_probePhase && chara.m_jumpState == kFunyaJumpNone && chara.m_stepBlocked == 0) {
        const float origin[3] = {pos[0], pos[1] + 0.5f, pos[2]};
        float hitA[3] = {};
        if (ProbeRay(origin, dir, 1.0f, hitA)) {
            const float dl = std::sqrt(dir[0] * dir[0] + 0.25f + dir[2] * dir[2]);
            // Tilted down by 0.5 per 1 ahead. At length 1 it ends about 0.45 below the origin,
            // just above foot level, so it does not reach flat ground.
            const float down[3] = {dir[0] / dl, -0.5f / dl, dir[2] / dl};
            float hitB[3] = {};
            bool passable = false;
            if (ProbeRay(origin, down, 1.0f, hitB)) {
                const auto distance = [&origin](const float (&p)[3]) {
                    const float dx = p[0] - origin[0];
                    const float dy = p[1] - origin[1];
                    const float dz = p[2] - origin[2];
                    return std::sqrt(dx * dx + dy * dy + dz * dz);
                };
                const float dx = hitA[0] - hitB[0];
                const float dz = hitA[2] - hitB[2];
                const float horizontal = std::sqrt(dx * dx + dz * dz);
                // Two hits straight above each other mean an upright face, counted as 90 degrees.
                const float slope = horizontal > 0.0f ? std::fabs(std::atan((hitA[1] - hitB[1]) / horizontal)) : kPi * 0.5f;
                // A slope is met sooner by the tilted ray. On a 30 degree ramp rising from the
                // feet the level ray hits at 0.87 and the tilted one at 0.52, and the two points
                // give 30 degrees: passable. An upright wall is nearer to the level ray and fails.
                passable = distance(hitB) <= distance(hitA) && slope <= kMaxWallSlope;
            }
            if (!passable) {
                chara.m_stepBlocked = 1;
                return 0.0f;
            }
        }
    }
    // The step test, with the probe box of the way ahead.
    const float position[3] = {pos[0], pos[1], pos[2]};
    // The box spans 0.17 to 0.23 above the feet, so lower edges pass beneath it and start no
    // climb.
    StepProbe probe{{pos[0], pos[1] + 0.2f, pos[2]}, {dir[0], 0.0f, dir[2]}, {0.5f, 0.03f, 0.5f}};
    StepResult step;
    if (!FindStepHeight(step, position, probe, kStepReach)) return 0.0f;
    if (step.found) {
        // The extra 0.05 carries the feet clear of the edge before the climb is ended.
        chara.m_stepTopY = step.top + 0.05f;
        probe.reach = step.reach;
        // Set before result(), so the climb begins in this same frame.
        if (CanStepOnto(probe, position, step.top)) chara.m_stepTime = kStepRiseStart;
    }
    return result();
}

void ApplyFunyaMove(float dt, uint32_t charaHandle, const FUNYA_MOVE_OUTPUT& out) {
    CScnGameWorld* world = charaHandle != 0 ? GetScnGameWorld() : nullptr;
    MapObject* object = world != nullptr ? world->GetMapObjects().FindMapObjectByHandle(charaHandle) : nullptr;
    // A zero handle, no world and an unknown object all end here with nothing changed.
    if (object == nullptr) return;
    if (object->components.collision != nullptr) {
        // Written on every call, so the normal filter returns by itself once the flag is no longer
        // set.
        object->components.collision->SetCharaControllerFilter((out.flags2 & kFunyaOut2FilterOff) != 0 ? 0 : kControllerFilter);
        // A step's rise carries the character up the step: gravity waits while it climbs.
        object->components.collision->SetGravityOn((out.flags2 & kFunyaOut2NoGravity) == 0);
    }
    if ((out.flags & kFunyaOutPlace) != 0) {
        object->placed = 1;
        object->warpKeepGround = (out.flags & kFunyaOutSnap) != 0 ? 0 : 1;
        object->placedPosition = varo::TVector3(out.vel[0], out.vel[1], out.vel[2]);
        object->placedYaw = out.yaw;
        // A placement leaves the move and turn requests untouched.
        return;
    }
    // Filter and gravity are already applied at this point; only the movement itself is left to
    // others.
    if ((out.flags2 & kFunyaOut2SquadMoves) != 0) return;
    object->moveDelta = varo::TVector3();
    if ((out.flags & kFunyaOutMove) != 0) {
        object->moveRequest = 1;
        object->moveDelta = varo::TVector3(out.vel[0], out.vel[1], out.vel[2]);
    }
    if ((out.flags & kFunyaOutJumping) != 0) {
        object->moveRequest = 1;
        // Replaces only the vertical part, so a jump keeps the horizontal motion set above, or
        // none without the move flag.
        object->moveDelta.y = out.riseSpeed;
    }
    if ((out.flags & kFunyaOutTurn) != 0) {
        object->moveRequest = 1;
        float target = out.yaw;
        if ((out.flags & kFunyaOutTurnLimit) != 0) {
            // A current yaw outside -pi..pi, or one that is not a number, is taken as 0.
            const float current = out.curYaw >= -kPi && out.curYaw <= kPi ? out.curYaw : 0.0f;
            // Scales the per-frame limit to the frame's length: 8 degrees at dt 1/60, 16 at 1/30.
            const float limit = 60.0f * dt * kTurnPerFrame;
            const float delta = WrapAngle(out.yaw - current);
            // Turns the short way by at most the limit: from 3.0 towards -3.0 the difference wraps
            // to 0.283 and is cut to 0.14 at dt 1/60, giving 3.14. A zero dt holds the current
            // yaw.
            target = dt == 0.0f ? current : current + (delta > limit ? limit : (delta < -limit ? -limit : delta));
        }
        object->moveTargetYaw = target;
        object->moveKeepFacing = 1;
    }
}

}  // namespace vesk
