// Movement and turning of CCharaAction: every frame the playing action's wishes (a target to face
// or approach, a forced move along an arc, its own direction, the decision's goal) become the
// move direction, level and speed the movement controller applies, and the facing turns towards
// its goal at the action's turn speed. The goal is never passed: a step shorter than the speed
// allows slows to reach it exactly.
#include <cmath>

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/chara_collision.h"
#include "game/chara/chara_param.h"
#include "game/data/maps/route_table.h"
#include "game/save/kingdom/kingdom_status.h"
#include "game/world/game_world.h"
#include "game/world/map/map_queries.h"

namespace vesk {
using varo::operator""_h;

namespace action_movement_detail {

constexpr float kMovePi = 3.14159265f;
constexpr float kMoveTurnDone = 0.0523599f;  // 3 degrees
constexpr float kMoveWalkSpeed = 1.26f;
constexpr float kMoveRunSpeed = 5.7f;
constexpr float kMoveAheadDistance = 5.0f;
constexpr uint32_t kMoveCfgNoMoveWhileBlending = 0x8, kMoveCfgNoMove = 0x200;

varo::TVector3 MoveForward(float pitch, float yaw) {
    const float c = std::cos(pitch);
    return varo::TVector3(std::sin(yaw) * c, -std::sin(pitch), std::cos(yaw) * c);
}

float MoveCharaRadius(const CCharaParam* param) {
    return param != nullptr ? param->m_width : 0.0f;
}

}  // namespace action_movement_detail

using namespace action_movement_detail;

float GetActJumpMapFactor() {
    CScnGameWorld* world = GetScnGameWorld();
    return world != nullptr && IsMapKindOf248(world->GetWorldMapId()) ? kActJumpMapFactor248 : kActJumpMapFactor;
}

float GetActMapMoveSpeedFactor() {
    CScnGameWorld* world = GetScnGameWorld();
    const uint8_t kind = world != nullptr ? GetMapKind(world->GetWorldMapId()) : 0;
    if (kind == 3) {
        // The ability's value counts only while it is learned (0 otherwise).
        const int32_t value = SumKingdomTechEffects(&kActKingdomSpeedAbility, 1);
        return static_cast<float>(value + 100) * 0.01f;
    }
    return kind == 7 ? kActMap7SpeedFactor : 1.0f;
}

varo::TVector3 CCharaAction::RotateTowards(const varo::TVector3& goal, float speed, float dt) const {
    const CActCfg* config = GetReadyActCfg();
    if (m_turning != 0) {
        const float quick = config != nullptr ? config->m_settings.quickTurnSpeed : 0.0f;
        speed = std::fmax(quick, speed) * m_turnSpeedFactor;
    }
    const float step = speed * dt;
    const float from[3] = {m_frame.rotation.x, m_frame.rotation.y, m_frame.rotation.z};
    const float to[3] = {goal.x, goal.y, goal.z};
    float out[3];
    for (uint32_t i = 0; i < 3; ++i) {
        const float diff = varo::WrapAnglePi(to[i] - from[i]);
        if (step < std::fabs(diff)) {
            float sense = diff > 0.0f ? 1.0f : -1.0f;
            if (m_current.forceTurnSide == 1) sense = -1.0f;
            if (m_current.forceTurnSide == 2) sense = 1.0f;
            out[i] = varo::WrapAnglePi(from[i] + sense * step);
        } else {
            out[i] = to[i];
        }
    }
    return varo::TVector3(out[0], out[1], out[2]);
}

void CCharaAction::UpdateActionMovement(float dt) {
    ActionPart& part = m_current;
    CCharaActParam* p = m_pActParam;
    const CActCfg* config = GetReadyActCfg();
    const uint32_t cfgFlags = config != nullptr ? config->m_settings.flags : 0;
    const varo::TVector3 position = m_frame.position;
    const varo::TVector3 rotation = m_frame.rotation;
    part.arrivedLastFrame = part.arrived;
    // 1. The start.
    m_moveGoal = position;
    uint8_t level = m_frame.condition.moveLv != 0 ? m_frame.condition.moveLv : 1;
    varo::TVector3 vector = varo::SubVec3(m_frame.goalPosition, position);
    float facing = m_turning != 0 ? m_turnGoal : rotation.y;
    // 2. A one-shot turn to the target of the drivers.
    if (p != nullptr && p->m_turnToTargetRequest != 0) {
        part.turnToTarget = 1;
        part.rotationSpeed = p->m_turnToTargetRotSpeed;
        p->m_turnToTargetRequest = 0;
    }
    // 3. A target to face or approach; the drivers' own target point replaces the looked-up one.
    varo::TVector3 targetPosition;
    float targetRadius = 0.0f;
    bool hasTarget = GetPartTargetPosition(part, &targetPosition, &targetRadius);
    if ((part.turnToTarget != 0 || part.moveToTarget != 0) && p != nullptr && p->m_overrideTargetOn != 0) {
        targetPosition = p->m_overrideTarget;
        hasTarget = true;
    }
    bool moveToTarget = false;
    const float ownRadius = MoveCharaRadius(m_pCharaParam);
    if (hasTarget) {
        const varo::TVector3 to = varo::SubVec3(targetPosition, position);
        const varo::TVector3 flat(to.x, 0.0f, to.z);
        const float distance = varo::LengthVec3(flat);
        if (part.turnToTarget != 0) {
            facing = distance > 0.0f ? std::atan2(flat.x, flat.z) : rotation.y;
            if (m_turning != 0) m_turnGoal = facing;
        }
        if (part.moveToTarget != 0) {
            // Short of the target by both radii, never behind the character.
            const float reach = std::fmax(distance - (targetRadius + ownRadius), 0.0f);
            m_moveGoal = distance > 0.0f ? varo::AddVec3(position, varo::ScaleVec3(flat, reach / distance)) : position;
            moveToTarget = true;
        }
        // 4. The approach value, once an action, and the jump rate, once a jump.
        if (p != nullptr && p->m_approachOn != 0 && m_targetApproach == 0) {
            const float gap = (p->m_approachUseHeight != 0 ? varo::LengthVec3(to) : distance) - (targetRadius + ownRadius);
            // Without a usable speed the approach takes its longest value.
            const float value = p->m_approachSpeed > 0.0f ? gap / p->m_approachSpeed : p->m_approachMax;
            part.approach = std::fmin(std::fmax(value, p->m_approachMin), p->m_approachMax);
            part.approachOn = 1;
            m_targetApproach = 1;
        }
        const CBasicActData* data = part.actionData;
        if (part.jump != 0 && data != nullptr && data->jumpRateSet != 0 &&
            (m_jumpRateTaken == 0 || m_jumpRateSerial != part.serial)) {
            const float base = data->jumpRate[0];
            const float rate = base > 0.0f ? distance / base : data->jumpRate[2];
            m_jumpSpeedFactor = std::fmin(std::fmax(rate, data->jumpRate[1]), data->jumpRate[2]);
            m_jumpRateSerial = part.serial;
            m_jumpRateTaken = 1;
        }
    }
    if (part.jump != 0 && m_jumpRateTaken != 0 && m_jumpRateSerial == part.serial) m_jumpRate = m_jumpSpeedFactor;
    // 5. The drivers' hold time.
    TakeDriversHoldTime(part, p, moveToTarget);
    // 6.-7. The direction.
    bool forcedDone = false;
    bool controllerDriven = false;
    varo::TVector3 forcedDir;
    if (part.forcedMove != 0) {
        float e = part.forcedMoveDuration > 0.0f ? part.actionTime / part.forcedMoveDuration
                                                 : (m_mainMotion != 0 ? m_frame.motionProgress : 0.0f);
        bool stopped = false;
        if (e >= 1.0f) {
            static const SeqEndCheckFn kArrivedLoopEnd = FindSeqEndCheck("CheckEndSeqArrivedLoopEnd"_h);
            const bool check = part.endCheck == nullptr || part.endCheck != kArrivedLoopEnd ||
                               part.endCheck(*this, part, m_frame, dt);
            if (!check) {
                stopped = true;
                part.arrived = 1;
                e = 1.0f;
            } else if (part.routeId != 0 && StartNextRouteLeg(part)) {
                e = 0.0f;
            } else {
                part.cancelable = 1;
                e = 1.0f;
            }
        }
        const varo::TVector3 span = varo::SubVec3(part.destination, part.startPosition);
        varo::TVector3 point = varo::AddVec3(part.startPosition, varo::ScaleVec3(span, e));
        if (e < 1.0f) {
            float height = part.startPosition.y + span.y * e;
            if (part.forcedMoveExponent != 0.0f) height = part.startPosition.y + span.y * std::pow(e, part.forcedMoveExponent);
            if (part.forcedMoveArcHeight != 0.0f)
                height += part.forcedMoveArcHeight *
                          std::pow(1.0f - std::fabs(2.0f * e - 1.0f), part.forcedMoveExponent != 0.0f ? part.forcedMoveExponent : 1.0f);
            point.y = height;
        }
        vector = stopped ? varo::TVector3() : varo::SubVec3(point, position);
        // A zero step keeps the direction of the whole move.
        forcedDir = varo::LengthVec3(span) > 0.0f ? varo::NormalizeVec3(span) : MoveForward(0.0f, rotation.y);
        level = 3;
        m_turning = 0;
        m_turnGoal = 0.0f;
        m_turnSpeedFactor = 1.0f;
        forcedDone = true;
        if (varo::LengthVec3(vector) > 0.0f) {
            const varo::TVector3 flat(vector.x, 0.0f, vector.z);
            if (varo::LengthVec3(flat) > 0.0f) facing = std::atan2(flat.x, flat.z);
        }
    } else if (part.lockMove != 0) {
        vector = part.moveDir;
        level = part.condition.moveLv != 0 ? part.condition.moveLv : level;
        if (part.turnToTarget == 0 && varo::LengthVec3(vector) > 0.0f) facing = std::atan2(vector.x, vector.z);
    } else if (part.moveFront != 0) {
        vector = varo::ScaleVec3(MoveForward(rotation.x, rotation.y), kMoveAheadDistance);
        level = 3;
    } else if (part.updateAction != 0 && (part.category == kActCategoryHit || part.category == kActCategoryNamed)) {
        vector = varo::ScaleVec3(part.moveDir, kMoveAheadDistance);
        level = part.condition.moveLv != 0 ? part.condition.moveLv : level;
        facing = part.wantedRotation.y;
    } else {
        // The decision's goal; walking and running face where they go.
        if (level >= 2 && m_turning == 0) facing = m_frame.wantedRotation.y;
        controllerDriven = true;
    }
    if (!forcedDone && moveToTarget) {
        vector = varo::SubVec3(m_moveGoal, position);
        vector.y = 0.0f;
        level = 3;
    }
    // A forced move of the action before still carries the character while its motion blends out.
    const bool forceMove = part.forceMove != 0 || (m_previous.forceMove != 0 && m_frame.blending != 0);
    if (!forcedDone && level < 2 && forceMove) {
        vector = varo::ScaleVec3(MoveForward(0.0f, rotation.y), kMoveAheadDistance);
        level = 3;
    }
    if (part.betweenMotion != 0 && m_previous.condition.moveLv != 0) level = m_previous.condition.moveLv;
    // The controller's wish is followed at a bounded rate; a sharp reversal is aimed at whole.
    SampleControllerDirection(vector, level, controllerDriven && !moveToTarget && m_turning == 0, dt, &facing);
    // 8. The speed.
    float speed = 0.0f;
    // A gimmick's held speed comes before the action's own.
    const float heldSpeed = m_pActParam != nullptr ? m_pActParam->m_forcedMoveSpeed : -1.0f;
    if (heldSpeed >= 0.0f && level >= 2) {
        speed = heldSpeed;
    } else if (part.forcedMoveSpeed >= 0.0f && level >= 2) {
        speed = part.forcedMoveSpeed;
    } else if (part.moveSpeed > 0.0f) {
        speed = part.moveSpeed;
    } else {
        speed = level == 2 ? kMoveWalkSpeed : level == 3 ? kMoveRunSpeed : 0.0f;
    }
    // 9. The direction and its length.
    varo::TVector3 dir;
    float length = varo::LengthVec3(vector);
    bool hasDirection = false;
    if (forcedDone) {
        dir = length > 0.0f ? varo::ScaleVec3(vector, 1.0f / length) : forcedDir;
        hasDirection = true;
    } else if (length > 0.0f && level > 1) {
        dir = varo::ScaleVec3(vector, 1.0f / length);
        hasDirection = true;
    } else if (m_pCollision != nullptr && m_pCollision->IsLiftActive() && (p == nullptr || p->m_moveLocked == 0)) {
        dir = varo::LengthVec3(m_MoveDir) > 0.0f ? varo::NormalizeVec3(m_MoveDir) : MoveForward(0.0f, rotation.y);
        speed = 0.0f;
        length = 0.0f;
    } else {
        dir = MoveForward(0.0f, rotation.y);
        length = 0.0f;
    }
    // 10. A stop of the drivers holds the character in place; otherwise their speed override wins.
    if (p != nullptr && p->m_moveLocked != 0) {
        dir.x = 0.0f;
        dir.z = 0.0f;
    } else if (m_frame.moveSpeedOverride > 0.0f) {
        speed = m_frame.moveSpeedOverride;
    }
    // 11. A controlled character walks and runs at its map's pace.
    if ((part.actionId == kActIdWalk || part.actionId == kActIdRun) && p != nullptr && p->m_ctrlFlag != 0)
        speed *= GetActMapMoveSpeedFactor();
    // 12. The goal is not passed; a forced move covers this frame's step of its path.
    if (forcedDone) speed = dt > 0.0f ? length / dt : 0.0f;
    else if (hasDirection && dt > 0.0f && length < speed * dt) speed = length / dt;
    // 13. Turning ends within 3 degrees of its goal.
    if (m_turning != 0) {
        if (std::fabs(varo::WrapAnglePi(facing - rotation.y)) < kMoveTurnDone) {
            m_turning = 0;
            if (m_distanceScaleChanged != 0) {
                float scale[2] = {0.5f, 1.0f};
                if (varo::CObject* owner = GetObject()) owner->SendEvent("SetMaxDistanceScale"_h, scale, 2);
                m_distanceScaleChanged = 0;
            }
            m_turnSpeedFactor = 1.0f;
            part.quickTurn = 0;
        } else {
            m_turnGoal = facing;
            if (!hasDirection || level < 2) dir = MoveForward(0.0f, m_turnGoal);
        }
    }
    // 14. The acceleration: the speed takes the factor before it grows towards its end value.
    if (m_accelOn != 0) {
        speed *= m_accelValue;
        m_accelValue += m_accelSlope * dt;
        if ((m_accelSlope >= 0.0f && m_accelValue > m_accelEnd) || (m_accelSlope < 0.0f && m_accelValue < m_accelEnd))
            m_accelValue = m_accelEnd;
    }
    // 15. The results.
    m_MoveLevel = static_cast<char>(hasDirection ? level - 1 : 0);
    m_MoveDir = dir;
    m_MoveSpeed = hasDirection ? speed * m_moveSpeedRate : 0.0f;
    // 16. The turn speed.
    float rotationSpeed = m_frame.rotationSpeed;
    if (part.rotationSpeed >= 0.0f) {
        rotationSpeed = part.rotationTime > 0.0f && part.actionTime >= part.rotationTime ? 0.0f : part.rotationSpeed;
    } else if (config != nullptr && config->m_settings.defaultMoveTurnSpeed > 0.0f) {
        rotationSpeed = config->m_settings.defaultMoveTurnSpeed;
    }
    if (m_frame.blending != 0 && ((cfgFlags & kMoveCfgNoMoveWhileBlending) != 0 || part.blendStopsMove != 0)) {
        m_MoveSpeed = 0.0f;
        m_MoveLevel = 0;
        rotationSpeed = 0.0f;
    }
    // 17. A quick turn heads for the facing; no-turn flags hold the facing.
    if (part.quickTurn != 0) {
        m_turning = 1;
        m_turnGoal = facing;
    }
    if (part.rotMotTurn != 0 || part.noAttackTurn != 0 || m_frame.stopTurning != 0) {
        facing = rotation.y;
        m_turning = 0;
    }
    // 18. A set that never moves.
    if ((cfgFlags & kMoveCfgNoMove) != 0) {
        m_MoveSpeed = 0.0f;
        m_MoveLevel = 0;
        facing = rotation.y;
        m_turning = 0;
        part.quickTurn = 0;
        rotationSpeed = 0.0f;
    }
    // 19. The rotation step.
    m_CurrentRot = RotateTowards(varo::TVector3(rotation.x, facing, rotation.z), rotationSpeed, dt);
    m_rotationSpeedUsed = rotationSpeed;
}

bool CCharaAction::StartNextRouteLeg(ActionPart& part) {
    if (part.routeId == 0) return false;
    varo::TVector3 point;
    if (!GetRoutePointPosition(part.routeId, part.routeIndex, &point)) return false;
    // Points are placed relative to the route's origin and turned by its yaw (w); an origin of
    // all zeros places them as they stand.
    const varo::TVector4& o = part.routeOrigin;
    if (o.x != 0.0f || o.y != 0.0f || o.z != 0.0f || o.w != 0.0f) {
        const float c = std::cos(o.w), s = std::sin(o.w);
        point = varo::TVector3(o.x + point.x * c + point.z * s, o.y + point.y, o.z - point.x * s + point.z * c);
    }
    part.startPosition = m_frame.position;
    part.destination = point;
    part.fixedTarget = point;
    part.fixedTargetSet = 1;
    part.actionTime = 0.0f;
    ++part.routeIndex;
    return true;
}

void CCharaAction::SampleControllerDirection(const varo::TVector3& vector, uint8_t level, bool limit, float dt,
                                             float* facing) {
    DirectionSamples& samples = m_directionSamples;
    // A new action starts the samples afresh; a plain movement keeps its history across frames.
    const bool restart = m_current.serial != m_sampledSerial;
    m_sampledSerial = m_current.serial;
    samples.SetCurrentYaw(m_frame.rotation.y);
    const varo::TVector3 flat(vector.x, 0.0f, vector.z);
    const float length = varo::LengthVec3(flat);
    const bool moving = level >= 2 && length > 0.0f;
    const varo::TVector3 direction = moving ? varo::ScaleVec3(flat, 1.0f / length) : varo::TVector3();
    samples.Push(direction, static_cast<int8_t>(moving ? 1 : 0), *facing, dt, restart);
    varo::TVector3 limited;
    uint8_t mode = 0;
    float yaw = 0.0f;
    if (!samples.Read(&limited, &mode, &yaw, !limit)) return;
    if (limit && moving) *facing = yaw;
}

bool CCharaAction::GetPartTargetPosition(const ActionPart& part, varo::TVector3* position, float* radius) const {
    if (part.turnToTarget == 0 && part.moveToTarget == 0) return false;
    if (part.fixedTargetSet != 0) {
        *position = part.fixedTarget;
        *radius = 0.0f;
        return true;
    }
    if (part.target == 0) return false;
    varo::CObject* owner = GetObject();
    if (owner == nullptr) return false;
    ActTargetPoint target;
    if (!GetActTargetPoint(part.target, part.targetPart, part.targetMode != 0, owner->GetLocalPos(), m_frame.rotation.y,
                           &target))
        return false;
    *position = target.position;
    *radius = target.radius;
    return true;
}

void CCharaAction::ApplyKnockBackMove(float dt) {
    const CActCfg* config = GetReadyActCfg();
    KnockBack& k = m_knockBack;
    if (dt <= 0.0f || k.level == 0 || k.duration <= 0.0f || k.elapsed >= k.duration) return;
    if (config != nullptr && (config->m_settings.flags & kMoveCfgNoMove) != 0) return;
    const float p0 = k.elapsed / k.duration;
    k.elapsed += dt;
    const float p = std::fmin(k.elapsed / k.duration, 1.0f);
    const float eased = (1.0f - (1.0f - p) * (1.0f - p)) - (1.0f - (1.0f - p0) * (1.0f - p0));
    const float pushSpeed = eased / dt * k.distance;
    const varo::TVector3 push(std::sin(k.pushYaw) * pushSpeed, 0.0f, std::cos(k.pushYaw) * pushSpeed);
    const varo::TVector3 own = varo::ScaleVec3(m_MoveDir, m_MoveSpeed * p);
    const varo::TVector3 sum = varo::AddVec3(push, own);
    const float length = varo::LengthVec3(sum);
    m_MoveSpeed = length;
    if (length > 0.0f) m_MoveDir = varo::ScaleVec3(sum, 1.0f / length);
    m_keepMoving = 1;
}

void CCharaAction::FaceCurrentDirection() {
    m_current.turnToTarget = 0;
    m_current.rotationSpeed = 0.0f;
    m_current.forceRotationSpeed = 0;
    m_current.moveDir = MoveForward(m_frame.rotation.x, m_frame.rotation.y);
}

void CCharaAction::ClearActParamMoveLevel() {
    if (m_pActParam != nullptr) m_pActParam->m_moveState = 0;
}

uint8_t CCharaAction::GetDamageLevel() const {
    return m_current.actionId == kActIdDamage ? m_current.condition.damageLv : 0;
}

}  // namespace vesk
