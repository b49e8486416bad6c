// The target-seeking bullet kinds: steering, arrival, the turn-rate decay once the target is
// passed, the Hermite approach and the drain orb's rise, hover and return. Zero-length vectors are
// never normalised: the previous value is kept.
#include "game/battle/bullets/cmd_bullet_homing.h"

#include <cmath>
#include <cstdint>
#include <new>

#include "engine/foundation/curve.h"
#include "engine/foundation/hash.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "engine/runtime/frame_clock.h"
#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/math.h"
#include "engine/runtime/random_channels.h"
#include "game/battle/battle_manager.h"
#include "game/battle/bullets/cmd_eff_place.h"
#include "game/chara/chara_param.h"
#include "game/data/battle/cmd_eff_config.h"
#include "game/data/loaded_table.h"

namespace vesk {

namespace cmd_bullet_homing_detail {

varo::TVector3 HomingVec3(const varo::TVector4& v) { return varo::TVector3(v.x, v.y, v.z); }
// w is written as 0, so whatever the fourth component of a stored vector held is lost in a round
// trip through HomingVec3.
varo::TVector4 HomingVec4(const varo::TVector3& v) { return varo::TVector4(v.x, v.y, v.z, 0.0f); }
float HomingDot(const varo::TVector3& a, const varo::TVector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
float HomingLength(const varo::TVector3& v) { return std::sqrt(HomingDot(v, v)); }
varo::TVector3 HomingSub(const varo::TVector3& a, const varo::TVector3& b) {
    return varo::TVector3(a.x - b.x, a.y - b.y, a.z - b.z);
}
varo::TVector3 HomingAdd(const varo::TVector3& a, const varo::TVector3& b) {
    return varo::TVector3(a.x + b.x, a.y + b.y, a.z + b.z);
}
varo::TVector3 HomingScale(const varo::TVector3& a, float s) { return varo::TVector3(a.x * s, a.y * s, a.z * s); }

// The shot speed rule: accelerate, cap at the maximum, and the distance of this step.
float AdvanceHomingSpeed(float& speed, float accel, float maxSpeed, float dt) {
    // The distance uses the speed from before this step plus the acceleration term. With speed 10,
    // accel 20 and dt 0.1 the speed becomes 12 and the step is 1 + 0.1 = 1.1. A step that reaches
    // the cap covers maxSpeed * dt instead.
    const float s = speed;
    speed = s + accel * dt;
    if (speed > maxSpeed) {
        speed = maxSpeed;
        return maxSpeed * dt;
    }
    return s * dt + 0.5f * accel * dt * dt;
}

// A uniform draw in [0, 1] of random channel 2.
float HomingUnitRandom() {
    // The factor is 2^-32. The product is formed in double and narrowed last, and that rounding
    // can lift the largest draws to exactly 1.0, which is why the upper end belongs to the range.
    return static_cast<float>(static_cast<double>(varo::NextInt(2, 0)) * (1.0 / 4294967296.0));
}

// Reads the translation column of the world matrix. The object must not be null; callers here
// check it first.
varo::TVector3 HomingWorldPos(varo::CObject* object) {
    const varo::TMatrix34& m = object->GetWorldMatrix();
    return varo::TVector3(m.m[0][3], m.m[1][3], m.m[2][3]);
}

// Plays an effect where a bullet is, turned and scaled as the bullet.
void PlayHomingEffectAt(varo::CObject* bullet, uint32_t effect, const varo::TVector3& at) {
    varo::EFFECT_PLAY_PARAM request;
    // The defaults must go in before the fields below, or they would overwrite them.
    varo::InitEffectPlayParam(&request);
    request.effectId = effect;
    request.position = at;
    varo::CEffectObjComponent* played = varo::CreateEffect(request);
    // Creation may yield no component or no object; the effect is then left without the bullet's
    // rotation and scale.
    if (varo::CObject* object = played != nullptr ? played->GetObject() : nullptr) {
        object->SetLocalRot(bullet->GetLocalRot());
        object->SetLocalScale(bullet->GetLocalScale());
    }
}

}  // namespace cmd_bullet_homing_detail

using namespace cmd_bullet_homing_detail;

// Each of these Add functions names its class twice, as the template argument and as a string, so
// a renamed class has to be changed in both places.
CCmdBulletHomingComponent* AddCmdBulletHomingComponent(varo::CObject* object) {
    return varo::AddUnlistedProperty<CCmdBulletHomingComponent>(object, "CCmdBulletHomingComponent");
}
CCmdBulletHomingMonitoringOwnDeth* AddCmdBulletHomingMonitoringOwnDeth(varo::CObject* object) {
    return varo::AddUnlistedProperty<CCmdBulletHomingMonitoringOwnDeth>(object, "CCmdBulletHomingMonitoringOwnDeth");
}
CCmdBulletHomingHermiteComponent* AddCmdBulletHomingHermiteComponent(varo::CObject* object) {
    return varo::AddUnlistedProperty<CCmdBulletHomingHermiteComponent>(object, "CCmdBulletHomingHermiteComponent");
}
CCmdBulletDrainComponent* AddCmdBulletDrainComponent(varo::CObject* object) {
    return varo::AddUnlistedProperty<CCmdBulletDrainComponent>(object, "CCmdBulletDrainComponent");
}
CCmdBulletDelayHomingShotComponent* AddCmdBulletDelayHomingShotComponent(varo::CObject* object) {
    return varo::AddUnlistedProperty<CCmdBulletDelayHomingShotComponent>(object,
                                                                         "CCmdBulletDelayHomingShotComponent");
}
CCmdBulletVudorariSoulBallComponent* AddCmdBulletVudorariSoulBallComponent(varo::CObject* object) {
    return varo::AddUnlistedProperty<CCmdBulletVudorariSoulBallComponent>(object,
                                                                          "CCmdBulletVudorariSoulBallComponent");
}
CChudainFireBallComponent* AddCmdChudainFireBallComponent(varo::CObject* object) {
    return varo::AddUnlistedProperty<CChudainFireBallComponent>(object, "CChudainFireBallComponent");
}

// ---- Homing.

void CCmdBulletHomingComponent::Move(float dt) { HomingMove(dt, nullptr); }

// One homing step: find the aim point, advance speed and turn rate, stop if arrived, otherwise
// turn m_dir by at most the turn rate and move along it. aimOffset may be null; it shifts the aim
// only when a target object is found and the point is not a fixed one.
void CCmdBulletHomingComponent::HomingMove(float dt, const varo::TVector3* aimOffset) {
    varo::CObject* owner = GetObject();
    if (owner == nullptr) return;
    const varo::TVector3 pos = owner->GetLocalPos();
    // Stored before any early return, so even an arriving step leaves the place it started from.
    m_prevPos = HomingVec4(pos);
    varo::TVector3 aim;
    const bool fixed = m_targetPoint.mode == kCmdBulletPointFixed;
    if (FindCmdBulletEndPointObject(m_targetPoint) != nullptr && GetCmdBulletEndPointPos(aim, m_targetPoint)) {
        if (aimOffset != nullptr && !fixed) aim = HomingAdd(aim, *aimOffset);
    } else if (fixed) {
        aim = m_targetPoint.fixedPos;
    } else {
        // With no target the aim is m_lostDist along the launch direction, measured from the
        // current position. It moves along with the bullet, so the bullet bends back to its launch
        // course and flies on rather than reaching a point.
        aim = HomingAdd(pos, HomingScale(HomingVec3(m_launchDir), m_lostDist));
    }

    m_speed += m_accel * dt;
    if (m_speed > m_maxSpeed) m_speed = m_maxSpeed;
    // m_turnAccel may be negative; the clamp keeps the rate from turning the bullet away from its
    // target.
    m_turnRate += m_turnAccel * dt;
    if (m_turnRate < 0.0f) m_turnRate = 0.0f;

    const varo::TVector3 gap = HomingSub(aim, pos);
    const float dist = HomingLength(gap);
    // The second test catches a zero distance even when m_arriveDist is negative, since 1 / dist
    // follows. On arrival the bullet is put exactly on the aim point and m_dir keeps its last
    // value.
    if (dist <= m_arriveDist || !(dist > 0.0f)) {
        owner->SetLocalPos(aim);
        return;
    }
    const varo::TVector3 t = HomingScale(gap, 1.0f / dist);
    varo::TVector3 dir = HomingVec3(m_dir);
    // In overshoot mode the sign of the dot product tells whether the target lies ahead or behind.
    // m_approaching stays set once the target has been ahead, so a bullet launched away from its
    // target does not lose turn rate before it has first faced it. Facing the target again clears
    // m_overshot and stops the decay.
    if (m_overshootMode) {
        const float ahead = HomingDot(t, dir);
        if (ahead > 0.0f) {
            m_approaching = true;
            m_overshot = false;
        } else if (ahead < 0.0f) {
            m_overshot = true;
        }
    } else if (HomingDot(t, HomingVec3(m_refDir)) < -0.8f) {
        m_passedBehind = true;
    }
    // A decay time of 0 or less means no decay (it would divide by it).
    if ((m_passedBehind && m_decayTime > 0.0f) || (m_approaching && m_overshot && m_decayTime > 0.0f)) {
        // Linear decay that takes the base rate to zero in m_decayTime. With a base of 3 rad/s, a
        // decay time of 0.5 s and dt 1/60, each step removes 0.1, so the rate is used up after 30
        // steps if m_turnAccel is 0.
        m_turnRate -= m_baseTurnRate * dt / m_decayTime;
        if (m_turnRate < 0.0f) m_turnRate = 0.0f;
    }

    const float dirLength = HomingLength(dir);
    // The dot product below is a cosine only when both vectors have unit length.
    if (dirLength > 0.0f) dir = HomingScale(dir, 1.0f / dirLength);
    float c = HomingDot(t, dir);
    // Rounding can push the dot product just past 1 or -1, where acos returns NaN.
    c = c < -1.0f ? -1.0f : (c > 1.0f ? 1.0f : c);
    // r is the angle still left after this step's turn. A target 0.5 rad off, with a turn rate of
    // 3 rad/s and dt 0.1, gives r = 0.2: the bullet turns 0.3 and ends 0.2 short. At zero or less
    // the turn covers the whole gap and the bullet points straight at the target.
    const float r = std::acos(c) - m_turnRate * dt;
    if (r > 0.0f) {
        // t turned back towards the old direction by what the turn rate does not cover; a target
        // straight ahead or straight behind gives no axis, and the direction stays.
        const varo::TVector3 axis(t.y * dir.z - t.z * dir.y, t.z * dir.x - t.x * dir.z, t.x * dir.y - t.y * dir.x);
        if (HomingLength(axis) > 0.0f) {
            const varo::TVector3 turned = RotateDirTowards(t, dir, r);
            const float length = HomingLength(turned);
            if (length > 0.0f) dir = HomingScale(turned, 1.0f / length);
        }
    } else {
        dir = t;
    }
    if (m_flatten) {
        // A vertical direction has nothing to flatten: the previous one is kept.
        const float h = std::sqrt(dir.x * dir.x + dir.z * dir.z);
        // m_dir has not been written yet in this step, so it still holds the previous direction.
        // Rescaling by h keeps the full speed in the horizontal plane.
        dir = h > 0.0f ? varo::TVector3(dir.x / h, 0.0f, dir.z / h) : HomingVec3(m_dir);
    }
    m_dir = HomingVec4(dir);

    varo::TVector3 next = HomingAdd(pos, HomingScale(dir, m_speed * dt));
    // The wall check gets both ends of the step before the owner is moved.
    CheckWallHit(next, pos);
    owner->SetLocalPos(next);
}

void CCmdBulletHomingMonitoringOwnDeth::AdvanceTime(float dt) {
    if (CBattleManager* battle = GetBattleManager()) {
        // A zero handle, a shooter that can't be found, and a dead or dying one are all treated
        // alike: the elapsed time jumps to the full life time. Without a battle manager the test
        // is skipped and time advances normally.
        const BtlCharaWork* shooter = m_ownBtlHandle != 0 ? battle->GetChara(m_ownBtlHandle) : nullptr;
        if (shooter == nullptr || shooter->dead != 0 || shooter->dying != 0) {
            m_elapsed = m_lifeTime;
            return;
        }
    }
    CCmdBulletHomingComponent::AdvanceTime(dt);
}

// ---- Fire ball.

bool CChudainFireBallComponent::PrepareColParts() {
    constexpr float kDegToRad = 0.017453292f;
    // Slot 8 selects the kind of ball and has to be read first, because slot 5 means turn
    // acceleration for a homing ball and aim spread for a straight one. Speeds and acceleration
    // grow with m_scale, times and angles don't.
    m_homing = m_extParams[8] > 0.0f;
    m_lifeTime = m_extParams[0];
    m_speed = m_scale * m_extParams[1];
    m_accel = m_scale * m_extParams[2];
    m_maxSpeed = m_scale * m_extParams[3];
    // A homing ball sets out along its own facing, a straight one along its shooter's.
    varo::CObject* facing = nullptr;
    if (m_homing) {
        // The table holds degrees and the steering works in radians, so 90 becomes about 1.571.
        // m_baseTurnRate keeps the starting value for the decay in HomingMove.
        m_baseTurnRate = m_turnRate = m_extParams[4] * kDegToRad;
        m_turnAccel = m_extParams[5] * kDegToRad;
        facing = GetObject();
    } else {
        m_spread = m_extParams[5];
        // The shooter is looked up by character handle first and by search handle second. If
        // neither finds an object, the direction already set stands.
        facing = m_ownPoint.charaHandle != 0 ? GetMapObjectEngineObject(m_ownPoint.charaHandle) : nullptr;
        if (facing == nullptr && m_ownPoint.searchHandle != 0) {
            facing = varo::FindObjectBySearchHandle(m_ownPoint.searchHandle);
        }
    }
    if (facing != nullptr) {
        // Facing is the local +Z axis turned by the object's local rotation.
        const varo::TVector3 f = varo::RotateVectorByMatrix(varo::RotationToMatrix34(facing->GetLocalRot()),
                                                            varo::TVector3(0.0f, 0.0f, 1.0f));
        SetDirection(HomingVec4(f));
    }
    m_delay = m_extParams[6];
    // Without a re-aim time of its own the ball re-aims as the delay runs out. With a delay of 1.0
    // and a re-aim time of 0.4 it turns to the target while still waiting. If the re-aim time
    // outlasts the delay by more than a step, the timer stops above zero and the launch direction
    // stands.
    m_reaimTimer = m_extParams[7] > 0.0f ? m_extParams[7] : m_extParams[6];
    // HomingMove judges whether the target has been passed against this direction.
    m_refDir = m_dir;
    return true;
}

void CChudainFireBallComponent::Move(float dt) {
    // The step that uses up the delay still only waits. Re-aiming at the end of that step
    // therefore comes before the first movement.
    if (m_delay > 0.0f) {
        // The re-aim timer runs only while the ball waits.
        m_delay -= dt;
        m_reaimTimer -= dt;
    } else {
        varo::CObject* owner = GetObject();
        // Clearing the id makes the start effect play once, on the first step after the wait.
        if (m_startEffect != 0 && owner != nullptr) {
            PlayHomingEffectAt(owner, m_startEffect, HomingWorldPos(owner));
            m_startEffect = 0;
        }
        if (m_homing) {
            HomingMove(dt, nullptr);
        } else {
            CCmdBulletShotComponent::Move(dt);
        }
    }
    if (!m_reaimed && !(m_reaimTimer > 0.0f)) Reaim();
}

void CChudainFireBallComponent::Reaim() {
    // Set before the lookups, so a missing target uses up the single re-aim too.
    m_reaimed = true;
    varo::CObject* owner = GetObject();
    varo::CObject* target = FindCmdBulletEndPointObject(m_targetPoint);
    if (owner == nullptr || target == nullptr) return;
    const varo::TVector3 from = HomingWorldPos(owner);
    varo::TVector3 to = HomingWorldPos(target);
    if (m_homing) {
        const varo::TVector3 d = HomingSub(to, from);
        const float length = HomingLength(d);
        // The reference direction moves along with the new course; otherwise the passed-target
        // test would still measure from the old one.
        if (length > 0.0f) m_refDir = m_dir = HomingVec4(HomingScale(d, 1.0f / length));
        return;
    }
    const CCharaParam* size = FindCharaParam(target);
    // A straight ball aims at half the target's height, or 0.7 above its origin when it has no
    // character parameters.
    to.y += size != nullptr ? size->m_height * 0.5f : 0.7f;
    // Maps the draw from [0, 1] to [-1, 1]: a draw of 0.75 with a spread of 2 shifts the aim by
    // +1. Only x and z are spread, each with its own draw.
    to.x += (2.0f * HomingUnitRandom() - 1.0f) * m_spread;
    to.z += (2.0f * HomingUnitRandom() - 1.0f) * m_spread;
    // SetDirection keeps the direction for a zero vector.
    SetDirection(HomingVec4(HomingSub(to, from)));
}

// ---- Hermite.

bool CCmdBulletHomingHermiteComponent::PrepareColParts() {
    varo::TVector3 to;
    // Without a target position the curve length and tangents keep the values they had.
    if (!GetCmdBulletEndPointPos(to, m_targetPoint)) return true;
    const varo::TVector3 start = HomingVec3(m_curveStart);
    varo::TVector3 from = start;
    if (varo::CObject* owner = GetObject()) from = owner->GetLocalPos();
    const float length = HomingLength(HomingSub(to, from));
    // This is the straight distance, not the arc length, so m_speed sets how fast the curve
    // parameter runs rather than the exact speed along the bend.
    if (length > 0.0f) m_curveLen = length;
    m_dir = m_startTan;
    const varo::TVector3 d = HomingSub(to, start);
    const float dl = HomingLength(d);
    // The end tangent is the straight line from curve start to target, so the bullet comes in
    // along that line however it set out.
    m_endTan = dl > 0.0f ? HomingVec4(HomingScale(d, 1.0f / dl)) : m_startTan;
    return true;
}

void CCmdBulletHomingHermiteComponent::Move(float dt) {
    varo::CObject* owner = GetObject();
    if (owner == nullptr) return;
    if (!m_curveFinished) {
        varo::TVector3 to;
        // A fixed point only needs a position. Any other kind must also still have its object, so
        // that a vanished target is noticed.
        const bool haveTarget = m_targetPoint.mode == kCmdBulletPointFixed
                                    ? GetCmdBulletEndPointPos(to, m_targetPoint)
                                    : FindCmdBulletEndPointObject(m_targetPoint) != nullptr &&
                                          GetCmdBulletEndPointPos(to, m_targetPoint);
        if (!haveTarget) {
            // The target is gone: fly on straight.
            m_curveFinished = true;
            const float length = HomingLength(HomingVec3(m_dir));
            // The curve steps leave m_dir with the length of the last step, so it is brought to
            // unit length before straight flight uses it.
            if (length > 0.0f) m_dir = HomingVec4(HomingScale(HomingVec3(m_dir), 1.0f / length));
            CCmdBulletShotComponent::Move(dt);
            return;
        }
        const varo::TVector3 pos = owner->GetLocalPos();
        m_prevPos = HomingVec4(pos);
        m_speed += m_accel * dt;
        if (m_speed > m_maxSpeed) m_speed = m_maxSpeed;
        m_curveDone += m_speed * dt;
        if (m_curveDone > m_curveLen) m_curveDone = m_curveLen;
        // The length was fixed at preparation while the target position is read anew each step: a
        // moving target bends the curve but does not change when it ends. With 2.5 done of 10, t
        // is 0.25. An empty curve goes straight to its end.
        const float t = m_curveLen > 0.0f ? m_curveDone / m_curveLen : 1.0f;
        varo::TVector3 next = varo::CalcHermite(HomingVec3(m_curveStart), to,
                                                HomingScale(HomingVec3(m_startTan), m_tanScale),
                                                HomingScale(HomingVec3(m_endTan), m_tanScale), t);
        const varo::TVector3 step = HomingSub(next, pos);
        if (HomingLength(step) > 0.0f) m_dir = HomingVec4(step);
        // The curve ends by passing the target's position, and later steps fly on straight along
        // m_endTan.
        if (!(m_curveDone < m_curveLen)) {
            m_curveFinished = true;
            m_dir = m_endTan;
        }
        CheckWallHit(next, pos);
        owner->SetLocalPos(next);
        return;
    }
    CCmdBulletShotComponent::Move(dt);
}

// ---- Drain.

bool CCmdBulletDrainComponent::PrepareColParts() {
    // Constant speed that covers the height in the given time: 2 units in 0.5 s gives 4. With no
    // rise time the speeds already set are kept.
    if (m_riseTime > 0.0f) m_riseSpeed = m_riseMaxSpeed = m_riseHeight / m_riseTime;
    return true;
}

void CCmdBulletDrainComponent::Move(float dt) {
    varo::CObject* owner = GetObject();
    // Phases run 0 rise, 1 hover, 2 flight back, 3 finished; in the last the orb no longer moves.
    if (owner == nullptr || m_drainPhase >= 3) return;
    const varo::TVector3 pos = owner->GetLocalPos();
    // The follow point trails the victim: each 1/60 s the orb keeps kCmdBulletDrainFollowKeep of
    // the gap and closes the rest.
    auto follow = [&]() {
        varo::TVector3 victim = pos;
        GetCmdBulletEndPointPos(victim, m_targetPoint);
        const varo::TVector3 goal = HomingAdd(victim, HomingVec3(m_riseOffset));
        // The exponent makes the trailing independent of frame rate: at 30 frames per second it is
        // 2, so a keep of 0.9 becomes 0.81, the same as two steps at 60.
        const float keep = std::pow(kCmdBulletDrainFollowKeep, 60.0f * varo::GetFrameTime());
        return HomingAdd(pos, HomingScale(HomingSub(goal, pos), 1.0f - keep));
    };
    if (m_drainPhase == 0) {
        const float over = m_elapsed + dt - m_riseTime;
        // h is the part of the step that still belongs to the rise. With a rise time of 0.5,
        // elapsed 0.49 and dt 0.02, over is 0.01 and only 0.01 s of climbing is added, so the
        // height does not depend on the frame length.
        const float h = over > 0.0f ? (dt - over > 0.0f ? dt - over : 0.0f) : dt;
        const float s = m_riseSpeed;
        m_riseSpeed += m_riseAccel * h;
        // m_riseMaxSpeed is a ceiling for a speeding-up rise and a floor for a slowing one.
        if (!m_riseDecel && m_riseSpeed > m_riseMaxSpeed) m_riseSpeed = m_riseMaxSpeed;
        if (m_riseDecel && m_riseSpeed < m_riseMaxSpeed) m_riseSpeed = m_riseMaxSpeed;
        m_riseOffset.y += s * h + 0.5f * m_riseAccel * h * h;
        owner->SetLocalPos(follow());
        if (!(m_elapsed + dt < m_riseTime)) {
            m_drainPhase = 1;
            // The sway reaches a quarter of the rise height: 0.5 for a rise of 2.
            m_swayAmp = m_riseHeight * 0.25f;
        }
        return;
    }
    if (m_drainPhase == 1) {
        m_swayTime += dt;
        constexpr float kTwoPi = 6.2831855f;
        const float y = m_swayPeriod > 0.0f ? std::sin(kTwoPi * m_swayTime / m_swayPeriod) : 0.0f;
        varo::TVector3 at = follow();
        at.y += y * m_swayAmp;
        owner->SetLocalPos(at);
        // m_hoverEnd is compared with the total elapsed time, so it includes the rise.
        if (m_elapsed + dt < m_hoverEnd) return;
        // Up at the start and down at the end: the orb leaves the victim upwards and drops onto
        // its goal from above.
        m_tan0 = varo::TVector4(0.0f, m_tanLen, 0.0f, 0.0f);
        m_tan1 = varo::TVector4(0.0f, -m_tanLen, 0.0f, 0.0f);
        m_flightStart = HomingVec4(at);
        varo::TVector3 end = at;
        ResolveOwnPoint(&end, nullptr, FindCmdBulletEndPointObject(m_ownPoint),
                        FindCmdBulletEndPointObject(m_targetPoint));
        // Measured once, here. The flight below divides by it, and a length of 0 makes the orb
        // finish on its next step.
        m_flightLen = HomingLength(HomingSub(end, at));
        m_flightSpeed = m_flightSpeed0;
        m_flightMaxSpeed = m_flightMaxSpeed0;
        m_flightAccel = m_flightAccel0;
        m_drainPhase = 2;
        return;
    }
    // Flight back to the shooter's end point as it stands this frame (where the orb is when the
    // shooter is gone).
    varo::TVector3 end = pos;
    ResolveOwnPoint(&end, nullptr, FindCmdBulletEndPointObject(m_ownPoint), FindCmdBulletEndPointObject(m_targetPoint));
    if (m_flightLen > 0.0f) {
        m_flightDone += AdvanceHomingSpeed(m_flightSpeed, m_flightAccel, m_flightMaxSpeed, dt);
        // Progress is a fraction of the starting distance, 6 of 8 giving 0.75, while the end point
        // follows the shooter. The clamp stops the curve from running past its end.
        m_flightT = m_flightDone / m_flightLen;
        if (m_flightT > 1.0f) m_flightT = 1.0f;
        owner->SetLocalPos(varo::CalcHermite(HomingVec3(m_flightStart), end, HomingVec3(m_tan0), HomingVec3(m_tan1),
                                             m_flightT));
    } else {
        owner->SetLocalPos(end);
    }
    if (m_flightLen > 0.0f && m_flightT < 1.0f) return;
    // The hit flag is set before FinishByHit runs. Phase 3 then keeps a later Move from finishing
    // the orb a second time.
    m_hitTarget = true;
    FinishByHit();
    m_elapsed = m_lifeTime;
    m_drainPhase = 3;
}

// ---- Delayed homing shots.

CmdBulletApproachSet& GetCmdBulletApproachSet(bool soulBall) {
    // The two sets live for the whole program and are handed out by reference, so a change made
    // through one caller is seen by all later ones. They start zeroed, which makes their first
    // lengths 0.
    static CmdBulletApproachSet s_sets[2] = {};
    static const bool s_made = [] {
        for (CmdBulletApproachSet& set : s_sets) set.length = HomingLength(set.endOffset);
        return true;
    }();
    (void)s_made;
    return s_sets[soulBall ? 1 : 0];
}

void ApplyCmdBulletBeforeShot(CmdBulletApproachSet& set, int32_t index) {
    static const uint32_t kBeforeShots[2] = {varo::CalcNameHash("golem_before_shot"),
                                             varo::CalcNameHash("rock_crush_before_shot")};
    // An index other than 0 or 1, a table that isn't loaded or an entry that isn't found leaves
    // the set as it was.
    if (index != 0 && index != 1) return;
    const GDSCmdEffConfig* config = LoadedGameTable<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig);
    const CmdEffBulletInfo* def = config != nullptr ? config->FindCmdEffBulletInfo(kBeforeShots[index]) : nullptr;
    if (def == nullptr) return;
    set.accel = CmdBulletParamOf(*def, 0);
    set.maxSpeed = CmdBulletParamOf(*def, 1);
    // The tangents and the end offset have no x part, so the approach stays in the vertical plane
    // of its y and z axes.
    set.tan0 = varo::TVector3(0.0f, CmdBulletParamOf(*def, 2), CmdBulletParamOf(*def, 3));
    set.tan1 = varo::TVector3(0.0f, CmdBulletParamOf(*def, 4), CmdBulletParamOf(*def, 5));
    set.endOffset = varo::TVector3(0.0f, CmdBulletParamOf(*def, 6), CmdBulletParamOf(*def, 7));
    set.speed = CmdBulletParamOf(*def, 8);
    // The length has to follow every change of endOffset, as approach progress is measured against
    // it. An offset of (0, 3, 4) gives 5.
    set.length = HomingLength(set.endOffset);
}

void CCmdBulletDelayHomingShotComponent::PlayNextBulletEffect() {
    const GDSCmdEffConfig* config = LoadedGameTable<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig);
    const CmdEffBulletInfo* next = config != nullptr ? config->FindCmdEffBulletInfo(m_nextBulletId) : nullptr;
    varo::CObject* owner = GetObject();
    // An effect value of 0 means the next bullet has none to play.
    if (next == nullptr || CmdBulletEffectOf(*next) == 0 || owner == nullptr) return;
    varo::EFFECT_PLAY_PARAM request;
    varo::InitEffectPlayParam(&request);
    request.effectId = GetCmdBulletEffectName(CmdBulletEffectOf(*next), 0);
    const varo::TMatrix34& m = owner->GetWorldMatrix();
    request.position = m_useEffectPos ? HomingVec3(m_effectPos) : varo::TVector3(m.m[0][3], m.m[1][3], m.m[2][3]);
    varo::CEffectObjComponent* effect = varo::CreateEffect(request);
    if (varo::CObject* played = effect != nullptr ? effect->GetObject() : nullptr) {
        played->SetLocalRot(owner->GetLocalRot());
        played->SetLocalScale(owner->GetLocalScale());
    }
}

void CCmdBulletDelayHomingShotComponent::Move(float dt) {
    // Kept for FaceMoveDir, which is not given the time step.
    m_stepDt = dt;
    varo::CObject* owner = GetObject();
    if (owner == nullptr) return;
    const varo::TVector3 pos = owner->GetLocalPos();
    if (m_skipApproach && m_phase == 0) {
        m_phase = 1;
        // A skipped approach hovers around the spot where the shot already is.
        m_hoverCentre = HomingVec4(pos);
    }
    // Until homing begins the shot keeps turning to its target. A found, non-fixed target wins
    // over the launch direction, and +Z serves when that is zero too. m_refDir is set along with
    // it, so HomingMove starts from the last aim.
    if (m_phase < 2) {
        varo::TVector3 d(0.0f, 0.0f, 1.0f);
        if (m_launchDir.x != 0.0f || m_launchDir.y != 0.0f || m_launchDir.z != 0.0f) d = HomingVec3(m_launchDir);
        varo::TVector3 to;
        if (m_targetPoint.mode != kCmdBulletPointFixed && FindCmdBulletEndPointObject(m_targetPoint) != nullptr &&
            GetCmdBulletEndPointPos(to, m_targetPoint)) {
            d = HomingSub(to, pos);
        }
        const float length = HomingLength(d);
        if (length > 0.0f) d = HomingScale(d, 1.0f / length);
        m_refDir = m_dir = HomingVec4(d);
    }
    if (m_phase == 0) {
        // With no approach length the shot is put at the end point in a single step, which also
        // avoids the division below.
        varo::TVector3 next = HomingVec3(m_approachEnd);
        if (m_approachLen > 0.0f) {
            m_approachDone += AdvanceHomingSpeed(m_approachSpeed, m_approachAccel, m_approachMaxSpeed, dt);
            m_approachT = m_approachDone / m_approachLen;
            if (m_approachT > 1.0f) m_approachT = 1.0f;
            next = varo::CalcHermite(HomingVec3(m_approachStart), HomingVec3(m_approachEnd), HomingVec3(m_approachTan0),
                                     HomingVec3(m_approachTan1), m_approachT);
        }
        CheckWallHit(next, pos);
        owner->SetLocalPos(next);
        if (!(m_approachLen > 0.0f) || m_approachT >= 1.0f) {
            // Read back after the move, so the hover is centred on where the shot really is.
            m_hoverCentre = HomingVec4(owner->GetLocalPos());
            m_phase = 1;
        }
        return;
    }
    if (m_phase == 1) {
        m_hoverTime += dt;
        // The sine starts at 0, so the hover begins without a jump. With a period of 2 s the shot
        // is m_hoverAmp above the centre after 0.5 s. A period of 0 holds it still.
        const float y = m_hoverPeriod > 0.0f ? std::sin(6.2831853f * m_hoverTime / m_hoverPeriod) : 0.0f;
        varo::TVector3 next = HomingAdd(HomingVec3(m_hoverCentre), varo::TVector3(0.0f, y * m_hoverAmp, 0.0f));
        CheckWallHit(next, pos);
        owner->SetLocalPos(next);
        m_hoverLeft -= dt;
        if (m_hoverLeft > 0.0f) return;
        m_hoverLeft = 0.0f;
        // The effect plays once, as the hover ends; homing starts with the next step.
        PlayNextBulletEffect();
        m_phase = 2;
        return;
    }
    HomingMove(dt, HomingAimOffset());
}

void CCmdBulletDelayHomingShotComponent::FaceMoveDir() {
    varo::CObject* owner = GetObject();
    const varo::TVector3 dir = HomingVec3(m_dir);
    // up x dir: the level axis across the course.
    const varo::TVector3 axis(dir.z, 0.0f, -dir.x);
    const float length = HomingLength(axis);
    const float angle = m_spinSpeed * m_stepDt;
    if (owner == nullptr || angle == 0.0f || !(length > 0.0f)) return;
    const varo::TVector4 spin = varo::AxisAngleToQuat(HomingScale(axis, 1.0f / length), angle);
    const varo::TVector4 current = varo::MatrixToQuat(varo::RotationToMatrix34(owner->GetLocalRot()));
    // The small turn is added to the current rotation, so the roll builds up from step to step.
    owner->SetLocalRot(varo::QuatMultiply(spin, current));
}

void CCmdBulletVudorariSoulBallComponent::RandomizeTargetOffset() {
    // Both draws are taken in separate statements, which fixes their order in the random channel:
    // x first, then z.
    const float ux = HomingUnitRandom();
    const float uz = HomingUnitRandom();
    // The shift is added to the offset already there, so repeated calls add up. Each call moves x
    // and z by at most m_offsetRange; a draw of 0.5 adds nothing.
    m_targetOffset.x += (2.0f * ux - 1.0f) * m_offsetRange;
    m_targetOffset.z += (2.0f * uz - 1.0f) * m_offsetRange;
}

}  // namespace vesk
