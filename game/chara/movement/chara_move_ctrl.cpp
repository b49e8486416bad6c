// The movement component's frame: the smoothed speed, the root motion of the playing animation,
// jumps started and shaped through the collision body's lift, the jump attack's step, climbing
// over low walls and the hover height; the result is the owner's wanted position, which the
// collision body resolves. The probes skip the character's own body.
#include <algorithm>
#include <cmath>

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/model/anime/animation.h"
#include "engine/object/object.h"
#include "engine/physics/physx_controller.h"
#include "engine/physics/physx_scene_ops.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/chara_collision.h"
#include "game/chara/movement/chara_move_settings.h"
#include "game/chara/chara_param.h"
#include "platform/physics/physics_objects.h"
#include "platform/physics/physics_query.h"

namespace vesk {

using varo::operator""_h;

namespace chara_move_ctrl_detail {

// A gap to the target smaller than this is closed in one frame, because the blend rate then keeps
// its starting value of 1.
constexpr float kMoveCtrlSnapSpeed = 0.01f;
// Upper limit for the vertical part of a wall's normal. 0.643 is about the cosine of 50 degrees,
// so a face must be steeper than roughly 50 degrees to count as a wall.
constexpr float kMoveCtrlSteepWall = 0.643f;
constexpr uint32_t kMoveCtrlFilterWord = 0x101;

// Null until one is set. It is called after the owner's position has been written, with the
// displacement of that frame.
CharaMoveCtrlMovedHook g_moveCtrlMovedHook = nullptr;

// Blocks on shapes sharing a bit of the query's word 0, never on the character's own actor.
class MoveCtrlRayFilter final : public plat::physics::QueryFilterCallback {
public:
    // A null actor is allowed and simply excludes nothing.
    explicit MoveCtrlRayFilter(const plat::physics::RigidActor* own) : m_own(own) {}
    plat::physics::QueryHitType PreFilter(const plat::physics::FilterData& queryData, const plat::physics::Shape& shape,
                                          const plat::physics::RigidActor& actor, uint32_t*) override {
        // Tested before the filter words, since rays start within the character's own capsule and
        // could otherwise stop on it.
        if (&actor == m_own) return plat::physics::QueryHitType::kNone;
        if ((shape.GetQueryFilterData().word0 & queryData.word0) == 0) return plat::physics::QueryHitType::kNone;
        return plat::physics::QueryHitType::kBlock;
    }
    // MoveCtrlRay requests only the prefilter stage; this override answers the same way for a hit
    // that has already passed it.
    plat::physics::QueryHitType PostFilter(const plat::physics::FilterData&, const plat::physics::QueryHit&) override {
        return plat::physics::QueryHitType::kBlock;
    }

private:
    const plat::physics::RigidActor* m_own;
};

// Null without a collision component or before it has a controller, so callers need no check of
// their own.
const plat::physics::RigidActor* MoveCtrlOwnActor(const CCharaCollision* collision) {
    if (collision == nullptr || collision->GetController() == nullptr) return nullptr;
    return collision->GetController()->GetActor();
}

// The nearest blocking hit of a ray, or false.
bool MoveCtrlRay(const CCharaCollision* collision, const varo::TVector3& from, const varo::TVector3& dir, float length,
                 plat::physics::QueryHit* out) {
    // Written as a negated comparison so that a NaN length is refused along with zero and negative
    // ones.
    if (!(length > 0.0f)) return false;
    MoveCtrlRayFilter filter(MoveCtrlOwnActor(collision));
    plat::physics::QueryFilterData data;
    data.data.word0 = kMoveCtrlFilterWord;
    data.flags = plat::physics::kQueryStatic | plat::physics::kQueryDynamic | plat::physics::kQueryPrefilter;
    plat::physics::QueryBuffer hits;
    // The lock reports whether it was taken, and the unlock after the query runs only in that
    // case, so the two stay paired.
    const bool locked = varo::LockPhysXSceneRead();
    varo::Raycast(hits, from, dir, length, &data, &filter, plat::physics::kHitDefault, nullptr);
    if (locked) varo::UnlockPhysXSceneRead();
    // On a miss the caller's hit is left untouched, so it may be read only after a true result.
    if (!hits.hasBlock) return false;
    *out = hits.block;
    return true;
}

float MoveCtrlWrap(float angle) {
    return varo::WrapAnglePi(angle);
}

// A zero, infinite or NaN length gives the zero vector, which callers use to mean no direction.
varo::TVector3 MoveCtrlUnit(const varo::TVector3& v) {
    const float length = varo::LengthVec3(v);
    return length > 0.0f && std::isfinite(length) ? varo::ScaleVec3(v, 1.0f / length) : varo::TVector3();
}

// Positive angles turn +Z towards +X: (0, 0, 1) turned by 90 degrees becomes (1, 0, 0). This
// matches the yaw taken from atan2(x, z) in the root motion step.
varo::TVector3 MoveCtrlRotateY(const varo::TVector3& v, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    return varo::TVector3(v.x * c + v.z * s, v.y, v.z * c - v.x * s);
}

}  // namespace chara_move_ctrl_detail

using namespace chara_move_ctrl_detail;

void SetCharaMoveCtrlMovedHook(CharaMoveCtrlMovedHook hook) {
    g_moveCtrlMovedHook = hook;
}

// Carries a direction and a distance for this frame, step, through the stages; later stages may
// replace either. They are joined into one wanted position, which climbing and hovering then
// adjust before it is written once at the end. The speed and jump attack state saved on the last
// lines feed the next frame.
void CCharaMoveCtrl::UpdatePhase02() {
    varo::CObject* owner = GetObject();
    if (owner == nullptr) return;
    // 1. The siblings; the update that first finds the parameters stops there.
    if (m_pActParam == nullptr) {
        m_pActParam = FindCharaActParam(owner);
        if (m_pActParam == nullptr) return;
        m_pParam = FindCharaParam(owner);
        m_pCollision = FindCharaCollision(owner);
        return;
    }
    // The body is looked up again each frame until it exists. Until then the frame runs without
    // lift and counts as grounded.
    if (m_pCollision == nullptr) m_pCollision = FindCharaCollision(owner);
    CCharaActParam& p = *m_pActParam;
    CCharaCollision* col = m_pCollision;
    const float dt = GetDeltaTime();
    const bool liftActive = col != nullptr && col->IsLiftActive();

    // 2.-3. The speed towards the target, by the acceleration or deceleration rate.
    const float target = p.m_moveSpeed * p.m_moveSpeedRate;
    float accel = p.m_moveAccelWait;
    float decel = p.m_moveDecelWait;
    if (p.m_liftRateSwitch != 0 && liftActive) {
        // A lift rate of zero or below counts as not set and leaves the ordinary rate in force.
        if (p.m_liftAccelWait > 0.0f) accel = p.m_liftAccelWait;
        if (p.m_liftDecelWait > 0.0f) decel = p.m_liftDecelWait;
    }
    float speed = target;
    if (p.m_instantSpeed == 0) {
        float current = m_currentSpeed;
        float rate = 1.0f;
        if (std::fabs(target - current) >= kMoveCtrlSnapSpeed) {
            if (target < current) {
                // A rate of exactly 1 means at once; other values close a share of the gap per
                // second. With dt 0.05, a deceleration of 4, speed 10 and target 0, the share is
                // 0.2 and the new speed is 8.
                rate = decel == 1.0f ? 1.0f : dt * decel;
            } else if (current < p.m_moveAccelInitSpeed) {
                // Starting from below the initial speed skips the slow first part. The zero rate
                // makes the result exactly this value: from 0 towards 5 with an initial speed of
                // 2, the frame ends at 2, and a target of 1 would cap it at 1.
                current = std::fmin(target, p.m_moveAccelInitSpeed);
                rate = 0.0f;
            } else {
                rate = accel == 1.0f ? 1.0f : dt * accel;
            }
            // Keeps a long frame from carrying the speed past its target.
            rate = std::fmin(rate, 1.0f);
        }
        speed = current + (target - current) * rate;
    }
    float step = dt * speed;
    varo::TVector3 direction = p.m_moveDir;

    // 4. Root motion of the "c_gbl" node, for a character whose action asks for it.
    if (p.m_rootKeepRotation == 0 || p.m_rootKeepTranslation == 0) {
        if (varo::gmdCAnimation* anim = varo::FindAnimation(owner, false)) {
            const uint8_t keepVertical = p.m_rootInPlace != 0 ? 0 : 1;
            // The root bone is set again only when the vertical setting changes; the member
            // remembers what was last passed.
            if (m_rootKeepVertical != keepVertical) {
                anim->SetRootBone("c_gbl"_h.value, keepVertical);
                m_rootKeepVertical = keepVertical;
            }
            m_rootTranslation = varo::SubVec3(anim->m_curRootTranslation, anim->m_prevRootTranslation);
            const varo::TVector4 rot = owner->GetLocalRot();
            float ownerYaw = GetRotationYaw(rot);
            if (p.m_rootKeepRotation == 0) {
                float delta = MoveCtrlWrap(anim->m_curYaw - anim->m_prevYaw);
                // Here and for the two distance scales below, a negative value means not set and
                // leaves the motion unscaled, while zero removes it.
                if (p.m_rootRotationScale >= 0.0f) delta *= p.m_rootRotationScale;
                const float yaw = MoveCtrlWrap(ownerYaw + delta);
                // X and Z are written as zero with the new yaw, so this rotation keeps only the
                // heading. It is skipped when the yaw did not change.
                if (yaw != ownerYaw) owner->SetLocalRot(varo::TVector4(0.0f, yaw, 0.0f, varo::CObject::kEulerMarker));
                // The translation below must be turned by the heading after this frame's rotation,
                // not by the old one.
                ownerYaw = yaw;
            }
            if (p.m_rootKeepTranslation == 0) {
                // Only the X scale is used, so the distance assumes a uniformly scaled owner. The
                // length is taken before turning, which does not alter it.
                float r = owner->GetLocalScale().x * varo::LengthVec3(m_rootTranslation);
                const float yaw = p.m_faceMoveDirection != 0 ? std::atan2(direction.x, direction.z) : ownerYaw;
                m_rootTranslation = MoveCtrlRotateY(m_rootTranslation, MoveCtrlWrap(yaw));
                // With no wanted speed on the ground, the old move direction is dropped so that
                // the animation alone decides where the character goes.
                if (!liftActive && target == 0.0f) direction = varo::TVector3();
                if (p.m_rootDistanceScale >= 0.0f) r *= p.m_rootDistanceScale;
                if (p.m_rootSpeedScale >= 0.0f) r *= p.m_rootSpeedScale;
                const varo::TVector3 unitRoot = MoveCtrlUnit(m_rootTranslation);
                if (p.m_rootReplaceDirection != 0) {
                    // In this mode the animation's distance counts even when it is zero, which
                    // stops the character whatever its speed.
                    step = r;
                    if (r != 0.0f) direction = unitRoot;
                } else if (p.m_rootAddToSpeed == 0) {
                    direction = varo::AddVec3(direction, unitRoot);
                    // An animation without root movement in this frame leaves the distance from
                    // the speed in place.
                    if (r != 0.0f) step = r;
                } else {
                    // Both distances add up here, for example 0.1 from the speed and 0.05 from the
                    // root give 0.15. The directions are blended and made unit length again, so
                    // the blend changes only the heading.
                    step += r;
                    const float scale = p.m_rootDistanceScale >= 0.0f ? p.m_rootDistanceScale : 1.0f;
                    direction = MoveCtrlUnit(varo::AddVec3(direction, varo::ScaleVec3(unitRoot, scale)));
                }
            }
        }
    }

    // 5.-6. Jumps through the body's lift, and the jump attack's step.
    m_junmp_y = 0.0f;
    const uint8_t state = col != nullptr ? col->GetCharaColState() : kCharaColStateGrounded;
    if (col != nullptr) {
        m_factors[3] = 1.0f;
        // A request during an active lift is ignored, so a jump cannot restart in the air.
        if (!col->IsLiftActive() && p.m_isWantJump) {
            const float h = p.m_jumpHeightInput != 0.0f ? p.m_jumpHeightInput : p.m_jumpHeight;
            if (h > 0.0f) {
                // Jumps up to a height of 2 use 4.5 frames, and each further unit adds 0.8. A
                // height of 3 gives 5.3.
                const float frames = 4.5f + (h > 2.0f ? (h - 2.0f) * 0.8f : 0.0f);
                col->SetLiftFallGravityScale(0.9f);
                if (p.m_jumpHeight > 0.0f) col->StartLift(p.m_jumpHeight, frames);
                m_atkMoveIntrTime = JUMP_ATK_MOVE_INTR_TIME;
                // A jump ends a climb. (Cleared every frame, a climb could never go on once the
                // character left the ground, and no low wall could be climbed.)
                p.m_climbing = 0;
                p.m_climbTime = 0.0f;
                m_climbBlocked = 0;
            }
        }
        if (col->IsLiftActive()) {
            // Refreshed while rising, so a height changed after take-off still reaches the lift.
            if (col->IsLiftRising()) col->SetLiftTarget(p.m_jumpHeight);
            // The heights are cleared along with the lift; otherwise a jump request that is still
            // set would start a new lift on the next frame.
            if (p.m_liftCancel != 0) {
                col->CancelLift();
                p.m_jumpHeightInput = 0.0f;
                p.m_jumpHeight = 0.0f;
                p.m_jumpFlag = 0;
                m_atkMoveIntrTime = 0.0f;
            }
        }
        if (p.m_jumpAttack == 0) {
            // The first frame after a jump attack. Speed is zeroed as well as the step because it
            // is saved below, so the next frame accelerates from rest instead of resuming the old
            // speed.
            if (m_prevJumpAttack != 0) {
                col->SetLiftFallGravityScale(0.9f);
                step = 0.0f;
                speed = 0.0f;
                m_atkMoveIntrTime = JUMP_ATK_MOVE_INTR_TIME * 0.01f;
            }
        } else {
            // Nearly suspends the fall during the attack; the frame after its end puts back 0.9.
            col->SetLiftFallGravityScale(0.05f);
            const float v = p.m_rootSpeedScale > 0.0f ? 6.5f : speed;
            // Replaces the direction chosen by input or root motion: the attack travels where the
            // owner faces.
            direction = GetRotationForward(owner->GetLocalRot());
            m_factors[3] = m_prevJumpY <= 0.0f ? 0.05f : JUMP_ATK_STEP_RATE_UP;
            const float stepTime = p.m_jumpAttackStepTime;
            // A step time of zero or below means no travel, and also keeps the division below from
            // dividing by zero.
            if (stepTime <= 0.0f) {
                step = 0.0f;
            } else {
                m_atkMoveIntrTime = std::fmin(m_atkMoveIntrTime + dt, stepTime);
                // The square makes the blend from m_factors[2] to m_factors[3] start slowly. At
                // half the step time q is 0.25, so the first factor still weighs 0.75.
                const float q = (m_atkMoveIntrTime / stepTime) * (m_atkMoveIntrTime / stepTime);
                step = ((1.0f - q) * m_factors[2] + q * m_factors[3]) * dt * v;
                if (p.m_rootSpeedScale > 0.0f) step *= p.m_rootSpeedScale;
            }
        }
    }
    // 7.-8. The wanted position.
    if (p.m_isFallOff) m_junmp_y = 0.0f;
    const varo::TVector3 position = owner->GetLocalPos();
    varo::TVector3 wanted = varo::AddVec3(position, varo::ScaleVec3(direction, step));
    wanted.y += m_junmp_y;
    // Zero means not set, so a height of exactly 0 cannot be requested this way. The vertical
    // speed below is added on top of this height.
    if (p.m_absoluteHeight != 0.0f) wanted.y = p.m_absoluteHeight;
    if (p.m_verticalSpeedOn != 0) wanted.y += dt * p.m_verticalSpeed;

    // 9. Climbing over a low wall.
    if (dt > 0.0f && (state == kCharaColStateGrounded || (p.m_climbing != 0 && state != 3))) {
        const uint8_t kind = p.m_actionKind;
        const bool still = kind == 3 || kind == 5 || kind == 6 || kind == 8 || kind == 9;
        // A zero distance for these action kinds makes the call drop any climb in progress and
        // return false.
        if (!ClimbOverWall(&wanted, direction, still ? 0.0f : step)) {
            // A failed climb is closed only after landing. Clearing the block here is what allows
            // the next wall to be tried.
            if (p.m_climbing != 0 && state == kCharaColStateGrounded) {
                p.m_climbing = 0;
                p.m_climbTime = 0.0f;
                m_climbBlocked = 0;
            }
        } else if (p.m_climbing == 0) {
            p.m_climbing = 1;
            // Stays zero for a climb of 0.25 or less.
            p.m_climbTime = 0.0f;
            const float h = m_wallTop - wanted.y;
            const float a = m_climb_over_wall_accel_speed;
            const float s = m_climb_over_wall_init_speed;
            // The time to rise h from speed s at acceleration a; without an acceleration (a
            // setting of 0 or below) the climb rises at its start speed.
            if (h > 0.25f) {
                if (a > 0.0f) {
                    // Solves h = s * t + a * t * t / 2 for t. With h 1, s 3 and a 8 the root is 5,
                    // so t is (5 - 3) / 8 = 0.25.
                    p.m_climbTime = (std::sqrt(2.0f * a * h + s * s) - s) / a;
                } else if (s > 0.0f) {
                    p.m_climbTime = h / s;
                }
            }
            p.m_climbDir = direction;
        }
    }

    // 10. What the body reports and whether it pulls the character down.
    if (col != nullptr) {
        p.m_colNormal = col->GetGroundNormal();
        // Any one of the three conditions is enough to switch gravity off; it is set again each
        // frame, so it returns once none holds.
        col->SetGravityOn(!(p.m_hover != 0 || p.m_rootInPlace != 0 || p.m_isFallOff));
    }
    // 11. The hover height above whatever lies below.
    m_hoverCorrection = 0.0f;
    if (p.m_hover != 0) {
        plat::physics::QueryHit hit;
        // Measured from the wanted position, not the current one. With nothing within 50 units
        // below, the height is left alone.
        if (MoveCtrlRay(col, wanted, varo::TVector3(0.0f, -1.0f, 0.0f), 50.0f, &hit)) {
            const float m = varo::LengthVec3(varo::SubVec3(varo::TVector3(hit.position.x, hit.position.y, hit.position.z), wanted));
            // Closes the gap gradually instead of snapping: a hover height of 2, a distance of 1.5
            // and dt 0.02 raise the character by 0.01.
            m_hoverCorrection = (p.m_hoverHeight - m) * dt;
            wanted.y += m_hoverCorrection;
        }
    }
    // 12.
    // A non-finite result (a broken rate or direction) leaves the character where it stands.
    const varo::TVector3 moved = varo::SubVec3(wanted, position);
    const bool finite = std::isfinite(wanted.x) && std::isfinite(wanted.y) && std::isfinite(wanted.z);
    if (finite && (moved.x != 0.0f || moved.y != 0.0f || moved.z != 0.0f)) {
        owner->SetLocalPos(wanted);
        if (g_moveCtrlMovedHook != nullptr) g_moveCtrlMovedHook(owner, moved);
    }
    // This is the velocity asked for, before the collision body resolves it. A paused or
    // non-finite frame reports zero.
    m_velocity = finite && dt > 0.0f ? varo::ScaleVec3(moved, 1.0f / dt) : varo::TVector3();
    m_flight.switches[0] = state == kCharaColStateGrounded ? 1 : 0;
    m_flight.switches[2] = p.m_hover != 0 ? 1 : 0;
    m_prevJumpY = m_junmp_y;
    // A NaN stored here would enter every later blend and never leave, so it is reset to zero.
    m_currentSpeed = std::isfinite(speed) ? speed : 0.0f;
    m_prevWantJump = p.m_isWantJump ? 1 : 0;
    m_prevJumpAttack = p.m_jumpAttack;
}

CCharaMoveCtrl* FindCharaMoveCtrl(varo::CObject* object) {
    return object != nullptr ? dynamic_cast<CCharaMoveCtrl*>(object->FindProperty("CCharaMoveCtrl"_h, false)) : nullptr;
}

// Works in three states held in the members: probing while the climb speed is zero, rising while
// it is positive, and blocked after a climb has ended. It returns true only in frames where it
// raised the position.
bool CCharaMoveCtrl::ClimbOverWall(varo::TVector3* position, const varo::TVector3& direction, float distance) {
    varo::CObject* owner = GetObject();
    if (owner == nullptr || position == nullptr) return false;
    const float dt = GetDeltaTime();
    const bool ceiling = m_pCollision != nullptr && m_pCollision->IsCeilingHit();
    // A climb ends when the feet pass the stored wall top or the head meets a ceiling. The block
    // then stays until UpdatePhase02 clears it on landing or on a new jump.
    if (m_climbBlocked == 0 && m_climbSpeed > 0.0f && (m_wallTop < owner->GetLocalPos().y || ceiling)) {
        m_climbBlocked = 1;
        m_climbSpeed = 0.0f;
        m_wallContactTime = 0.0f;
    }
    // Standing still cancels the climb without blocking it, so probing may start again as soon as
    // there is movement.
    if (m_climbBlocked != 0 || !(distance > 0.0f)) {
        m_climbSpeed = 0.0f;
        m_wallContactTime = 0.0f;
        return false;
    }
    if (m_climbSpeed > 0.0f) {
        m_climbSpeed += m_climb_over_wall_accel_speed * dt;
    } else {
        const varo::TVector3 flat = MoveCtrlUnit(varo::TVector3(direction.x, 0.0f, direction.z));
        if (varo::LengthVec3(flat) == 0.0f || !(dt > 0.0f)) return false;
        const float h = m_climb_over_wall_height + 0.05f;
        ClimbProbeRequest request;
        request.origin = owner->GetLocalPos();
        // Starts the ray just above the feet, at most 0.1 up and never above half the height
        // limit, so that low walls are still struck.
        request.origin.y += std::fmin(h * 0.5f, 0.1f);
        request.direction = flat;
        if (m_pCollision != nullptr && m_pCollision->m_radius > 0.0f) {
            request.radius = m_pCollision->m_radius;
            request.height = m_pCollision->m_height;
        } else if (m_pParam != nullptr) {
            request.radius = m_pParam->m_width;
            request.height = m_pParam->m_height;
        }
        // Looks as far ahead as the character gets in the check time, at most 0.7, plus the radius
        // because the ray starts at the centre. A distance of 0.05 in dt 0.02 is 2.5 per second;
        // with a check time of 0.2 and radius 0.3 the length is 0.8.
        request.length = std::fmin(distance / dt * m_climb_over_wall_check_time, 0.7f) + request.radius;
        ClimbProbeResult wall;
        if (!ClimbWallProbe(&wall, owner->GetLocalPos(), request, h)) {
            m_wallContactTime = 0.0f;
            return false;
        }
        if (wall.found != 0) {
            // The margin makes the climb continue until the feet are slightly above the edge.
            m_wallTop = wall.wallTop + 0.05f;
            // Walls within 0.02 of the capsule count half as fast again: a check time of 0.3 is
            // then reached after 0.2 seconds.
            m_wallContactTime += wall.distance <= request.radius + 0.02f ? 1.5f * dt : dt;
            if (m_wallContactTime >= m_climb_over_wall_check_time) {
                // Shortened to the wall's distance so that the next probe looks directly behind
                // the face.
                request.length = wall.distance;
                const bool room = ClimbTopProbe(request, m_wallTop, kMoveCtrlFilterWord);
                // Reset whether or not there is room, so a wall without room is tested again only
                // after another full wait.
                m_wallContactTime = 0.0f;
                if (room) m_climbSpeed = m_climb_over_wall_init_speed;
            }
        } else {
            m_wallContactTime = 0.0f;
        }
    }
    if (m_climbSpeed > 0.0f) {
        position->y += m_climbSpeed * dt;
        return true;
    }
    return false;
}

// True means a mesh wall was hit, not that it can be climbed; found is set only when its top is
// under the limit. A false result leaves the cleared values, unless result itself is null.
bool CCharaMoveCtrl::ClimbWallProbe(ClimbProbeResult* result, const varo::TVector3& foot, const ClimbProbeRequest& request,
                                    float heightLimit) const {
    if (result == nullptr) return false;
    *result = ClimbProbeResult{};
    plat::physics::QueryHit hit;
    if (!MoveCtrlRay(m_pCollision, request.origin, request.direction, request.length, &hit)) return false;
    // Only triangle meshes qualify, because the top is read from the corners of the face that was
    // hit.
    if (!(std::fabs(hit.normal.y) < kMoveCtrlSteepWall) || hit.shape == nullptr ||
        hit.shape->GetGeometryType() != plat::physics::GeometryType::kTriangleMesh) {
        return false;
    }
    // The highest corner of the hit face, in world space.
    const plat::physics::Geometry& g = hit.shape->GetGeometry();
    if (g.mesh == nullptr || hit.faceIndex >= g.mesh->GetNbTriangles()) return false;
    uint32_t corners[3];
    g.mesh->GetTriangle(hit.faceIndex, corners);
    const plat::physics::Pose world = hit.shape->GetWorldPose();
    float top = -INFINITY;
    for (uint32_t index : corners) {
        const plat::physics::Vec3 v = g.mesh->GetVertices()[index];
        // Vertices are scaled in mesh space before the pose is applied; the other order would
        // misplace the corners of a rotated shape.
        top = std::fmax(top, world.Transform({v.x * g.scale.x, v.y * g.scale.y, v.z * g.scale.z}).y);
    }
    result->wallTop = top;
    // Height is relative to the feet: with feet at 1.0 and a limit of 0.65, a top at 1.6 passes
    // and one at 1.7 does not.
    if (top - foot.y < heightLimit) {
        result->found = 1;
        result->distance = hit.distance;
    }
    return true;
}

// First finds ground behind the edge, then tests whether the character's capsule would fit
// standing on it.
bool CCharaMoveCtrl::ClimbTopProbe(const ClimbProbeRequest& request, float wallTop, uint32_t filterWord) const {
    varo::TVector3 from = varo::AddVec3(request.origin, varo::ScaleVec3(request.direction, request.length + 0.1f));
    // From 0.1 above the top with a length of 0.2, the ray accepts ground no more than 0.1 above
    // or below it.
    from.y = wallTop + 0.1f;
    plat::physics::QueryHit ground;
    if (!MoveCtrlRay(m_pCollision, from, varo::TVector3(0.0f, -1.0f, 0.0f), 0.2f, &ground)) return false;
    // A standing capsule (its axis turned from X to Y) on the found top.
    const float r = request.radius;
    // The straight part of the capsule, shortened by the 0.1 it is lifted off the ground. Height
    // 1.8 and radius 0.3 give 1.1, and the capsule's top ends exactly 1.8 above the ground. A
    // short, wide body becomes a sphere.
    const float rise = std::fmax(request.height - 2.0f * r - 0.1f, 0.0f);
    const float base = ground.position.y + r + 0.1f;
    const plat::physics::Pose pose({from.x, base + rise * 0.5f, from.z},
                                   plat::physics::Quat::FromAxisAngle({0.0f, 0.0f, 1.0f}, varo::kHalfPi));
    plat::physics::QueryFilterData data;
    data.data.word0 = filterWord;
    plat::physics::QueryHit touches[4];
    plat::physics::QueryBuffer hits(touches, 4);
    const bool locked = varo::LockPhysXSceneRead();
    // No filter callback is passed here, so the character's own actor can be among the results and
    // is sorted out below.
    varo::Overlap(hits, plat::physics::Geometry::Capsule(r, rise * 0.5f), pose, &data);
    if (locked) varo::UnlockPhysXSceneRead();
    const plat::physics::RigidActor* own = MoveCtrlOwnActor(m_pCollision);
    if (hits.hasBlock && hits.block.actor != own) return false;
    // Any other actor touching the capsule means there is no room; the buffer holds up to four
    // touches.
    for (uint32_t i = 0; i < hits.nbTouches; ++i) {
        if (touches[i].actor != own) return false;
    }
    return true;
}

}  // namespace vesk
