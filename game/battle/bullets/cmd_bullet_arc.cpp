// The launch-time courses: parabolas, the falling water ball and the still stand effect.
#include "game/battle/bullets/cmd_bullet_arc.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <new>

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "engine/runtime/random_channels.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/chara_param.h"
#include "game/data/loaded_table.h"
#include "game/data/maps/map_config.h"

namespace vesk {

namespace cmd_bullet_arc_detail {

// These bullet components each fly a course of their own, set up from numbers in the bullet
// definition. PrepareColParts runs once and copies m_extParams into speeds, gravity and lifetime;
// the meaning of an index differs from class to class. Move then advances the owner object each
// frame, and some classes turn it in FaceMoveDir. Most courses share the shot's m_dir, m_vSpeed
// and m_prevPos, and a Move that tests walls does so before it writes the new position, because
// the test may pull that position back. Setting m_lifeTime to 0 leaves a course no time to fly.
varo::TVector3 ArcWorldPos(varo::CObject* object) {
    const varo::TMatrix34& m = object->GetWorldMatrix();
    return varo::TVector3(m.m[0][3], m.m[1][3], m.m[2][3]);
}

// The point a bullet aims at, when its target object is there (mode 3: the fixed point).
bool ArcTargetPoint(varo::TVector3& out, const CMD_BULLET_END_POINT& point) {
    if (point.mode != kCmdBulletPointFixed && FindCmdBulletEndPointObject(point) == nullptr) return false;
    return GetCmdBulletEndPointPos(out, point);
}

// The shortest-arc rotation from (0, 0, 1) to `d` (identity when parallel or zero).
varo::TVector4 ArcFromForward(const varo::TVector4& d) {
    // The axis is (0, 0, 1) crossed with d, which has no z part. For d = (1, 0, 0) it is (0, 1,
    // 0), the half angle is 45 degrees and the result is about (0, 0.707, 0, 0.707).
    const float ax = -d.y;
    const float ay = d.x;
    const float axisLength = std::sqrt(ax * ax + ay * ay);
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    if (!(axisLength > 0.0f) || !(length > 0.0f)) return varo::TVector4(0.0f, 0.0f, 0.0f, 1.0f);
    const float c = d.z / length;
    // Rounding can push the cosine slightly past 1, where acos would give NaN, so it is clamped
    // first.
    const float half = std::acos(c < -1.0f ? -1.0f : (c > 1.0f ? 1.0f : c)) * 0.5f;
    const float sn = std::sin(half);
    return varo::TVector4(ax / axisLength * sn, ay / axisLength * sn, 0.0f, std::cos(half));
}

}  // namespace cmd_bullet_arc_detail

using namespace cmd_bullet_arc_detail;

// The adders from here to the surround component follow one pattern: the class is the template
// argument and its name is repeated as a string, so a renamed class has to be changed in both
// places.
CCmdBulletParabolaFixedHeight* AddCmdBulletParabolaFixedHeight(varo::CObject* object) {
    return varo::AddUnlistedProperty<CCmdBulletParabolaFixedHeight>(object, "CCmdBulletParabolaFixedHeight");
}
CCmdBulletParaboraHeightCalcComponent* AddCmdBulletParaboraHeightCalcComponent(varo::CObject* object) {
    return varo::AddUnlistedProperty<CCmdBulletParaboraHeightCalcComponent>(
        object, "CCmdBulletParaboraHeightCalcComponent");
}
CWaterBallFallComponent* AddCmdWaterBallFallComponent(varo::CObject* object) {
    return varo::AddUnlistedProperty<CWaterBallFallComponent>(object, "CWaterBallFallComponent");
}
CCmdBulletArmyStandComponent* AddCmdBulletArmyStandComponent(varo::CObject* object) {
    return varo::AddUnlistedProperty<CCmdBulletArmyStandComponent>(object, "CCmdBulletArmyStandComponent");
}
CCmdBulletDragonBreathComponent* AddCmdBulletDragonBreathComponent(varo::CObject* object) {
    return varo::AddUnlistedProperty<CCmdBulletDragonBreathComponent>(object,
                                                                      "CCmdBulletDragonBreathComponent");
}
CTornadoComponent* AddCmdTornadoComponent(varo::CObject* object) {
    return varo::AddUnlistedProperty<CTornadoComponent>(object, "CTornadoComponent");
}
CCmdBulletParaboraRandomEndCalcComponent* AddCmdBulletParaboraRandomEndCalcComponent(varo::CObject* object) {
    return varo::AddUnlistedProperty<CCmdBulletParaboraRandomEndCalcComponent>(
        object, "CCmdBulletParaboraRandomEndCalcComponent");
}
CCmdBulletFunyaCanonComponent* AddCmdBulletFunyaCanonComponent(varo::CObject* object) {
    return varo::AddUnlistedProperty<CCmdBulletFunyaCanonComponent>(object, "CCmdBulletFunyaCanonComponent");
}
CCmdBulletLaserComponent* AddCmdBulletLaserComponent(varo::CObject* object) {
    return varo::AddUnlistedProperty<CCmdBulletLaserComponent>(object, "CCmdBulletLaserComponent");
}
CCmdBulletShotOffsetRotComponent* AddCmdBulletShotOffsetRotComponent(varo::CObject* object) {
    return varo::AddUnlistedProperty<CCmdBulletShotOffsetRotComponent>(object,
                                                                       "CCmdBulletShotOffsetRotComponent");
}
CMantiCoreFireBallComponent* AddCmdMantiCoreFireBallComponent(varo::CObject* object) {
    return varo::AddUnlistedProperty<CMantiCoreFireBallComponent>(object, "CMantiCoreFireBallComponent");
}
CCmdBulletParaboraXRollingComponent* AddCmdBulletParaboraXRollingComponent(varo::CObject* object) {
    return varo::AddUnlistedProperty<CCmdBulletParaboraXRollingComponent>(
        object, "CCmdBulletParaboraXRollingComponent");
}
CWaterBallWaitComponent* AddCmdWaterBallWaitComponent(varo::CObject* object) {
    return varo::AddUnlistedProperty<CWaterBallWaitComponent>(object, "CWaterBallWaitComponent");
}
CSurroundPosComponent* AddCmdSurroundPosComponent(varo::CObject* object) {
    return varo::AddUnlistedProperty<CSurroundPosComponent>(object, "CSurroundPosComponent");
}

// ---- Fire breath.

bool CCmdBulletDragonBreathComponent::PrepareColParts() {
    // Speeds, acceleration and gravity grow with the bullet's scale, while lifetime and start
    // delay do not. With a scale of 2, a speed parameter of 5 becomes 10.
    m_lifeTime = m_extParams[0];
    m_speed = m_scale * m_extParams[1];
    m_accel = m_scale * m_extParams[2];
    m_maxSpeed = m_scale * m_extParams[3];
    m_gravity = m_scale * m_extParams[4];
    m_useGravity = m_gravity != 0.0f;
    const float flat = m_extParams[5];
    m_delay = m_extParams[6];
    const varo::TVector3 forward(0.0f, 0.0f, 1.0f);
    // The shooter's facing is set first because it is both the fallback when no aim is possible
    // and the reference for the test of a target behind.
    if (varo::CObject* shooter = FindCmdBulletEndPointObject(m_ownPoint)) {
        const varo::TVector3 f =
            varo::RotateVectorByMatrix(varo::RotationToMatrix34(shooter->GetLocalRot()), forward);
        SetDirection(varo::TVector4(f.x, f.y, f.z, 0.0f));
    }
    varo::CObject* owner = GetObject();
    varo::CObject* target = FindCmdBulletEndPointObject(m_targetPoint);
    if (owner == nullptr || target == nullptr) return true;
    const varo::TVector3 from = ArcWorldPos(owner);
    const varo::TVector3 to = ArcWorldPos(target);
    const CCharaParam* size = FindCharaParam(target);
    // The aim is at half the target's height, so a height of 2 aims 1 above its origin; a target
    // without a size record gets 0.7.
    const float raise = size != nullptr ? size->m_height * 0.5f : 0.7f;
    // A positive sixth parameter drops the height difference and keeps the breath level.
    varo::TVector3 aim(to.x - from.x, flat > 0.0f ? 0.0f : to.y + raise - from.y, to.z - from.z);
    const float length = std::sqrt(aim.x * aim.x + aim.y * aim.y + aim.z * aim.z);
    if (!(length > 0.0f)) return true;
    aim = varo::TVector3(aim.x / length, aim.y / length, aim.z / length);
    // A target behind is not aimed at: the breath keeps the shooter's facing.
    if (!(aim.x * m_dir.x + aim.y * m_dir.y + aim.z * m_dir.z > 0.0f)) return true;
    const float u = static_cast<float>(static_cast<double>(varo::NextInt(2, 0)) * (1.0 / 4294967296.0));
    // The constant turns degrees into radians, so the aim is spread by up to one degree to either
    // side: u = 0 gives -1 degree and u = 0.75 gives +0.5.
    const float yaw = (2.0f * u - 1.0f) * 0.017453292f;
    const float c = std::cos(yaw);
    const float s = std::sin(yaw);
    // Turning about the vertical axis leaves the y part and the unit length as they were.
    SetDirection(varo::TVector4(aim.x * c + aim.z * s, aim.y, -aim.x * s + aim.z * c, 0.0f));
    return true;
}

// ---- Whirlwind.

bool CTornadoComponent::PrepareColParts() {
    m_lifeTime = m_extParams[0];
    m_delay = m_extParams[1];
    m_accel = m_extParams[2];
    m_maxSpeed = m_extParams[3];
    m_yawAccel = m_extParams[4];
    m_yawMax = m_extParams[5];
    // The limit angle is stored as (1 - cos) / 2, which runs from 0 for the same direction to 1
    // for the opposite one, so that FaceMoveDir can compare it with a dot product and needs no
    // acos. A limit of 60 degrees becomes 0.25 and one of 90 becomes 0.5.
    m_wanderLimit = 0.5f - 0.5f * std::cos(m_extParams[6] * 0.017453292f);
    // The wander is measured from this direction, so m_dir has to hold the launch direction by
    // now.
    m_initDir = m_dir;
    return true;
}

void CTornadoComponent::Move(float dt) {
    // FaceMoveDir gets no frame time of its own, so Move leaves it here and has to run first in
    // the frame.
    m_stepDt = dt;
    CCmdBulletShotComponent::Move(dt);
}

void CTornadoComponent::FaceMoveDir() {
    if (m_delay > 0.0f) return;
    const float dt = m_stepDt;
    const float a = m_yawSpeed;
    float turn = a;
    if (a < m_yawMax) {
        // The turn uses the mean yaw speed of the frame. From 10 with an acceleration of 20 and a
        // frame of 0.1, it turns at 11 and keeps 12 for the next frame. The kept speed is held to
        // the maximum.
        turn = a + 0.5f * m_yawAccel * dt;
        const float next = a + m_yawAccel * dt;
        m_yawSpeed = next < m_yawMax ? next : m_yawMax;
    }
    m_faceDir = m_dir;
    const float angle = turn * dt * 0.017453292f;
    const float c = std::cos(angle);
    const float s = std::sin(angle);
    const varo::TVector4 turned(m_dir.x * c + m_dir.z * s, m_dir.y, -m_dir.x * s + m_dir.z * c, 0.0f);
    const float dot = turned.x * m_initDir.x + turned.y * m_initDir.y + turned.z * m_initDir.z;
    // A turn that would leave the allowed cone is dropped whole and the whirlwind keeps its
    // direction, although the yaw speed has already advanced. With a 60 degree limit, a result 61
    // degrees off gives about 0.258, above 0.25.
    if (0.5f - 0.5f * dot > m_wanderLimit) return;
    m_dir = turned;
}

// ---- Parabola to a fixed height.

bool CCmdBulletParabolaFixedHeight::PrepareColParts() {
    varo::CObject* owner = GetObject();
    if (owner == nullptr) return false;
    m_lifeTime = m_extParams[0];
    const float height = m_extParams[1];
    m_gravity = m_extParams[2];
    const float dMin = m_extParams[3];
    const float dMax = m_extParams[4];
    // Without a rise and a downward pull there is no arc to fly.
    if (!(height > 0.0f) || !(m_gravity < 0.0f)) {
        m_lifeTime = 0.0f;
        return false;
    }
    const varo::TVector3 pos = ArcWorldPos(owner);
    varo::TVector3 land;
    if (!ArcTargetPoint(land, m_targetPoint)) {
        // With no target to land on, the course ends ahead of the shooter, or of the bullet itself
        // when there is no shooter, at the middle of the allowed range: limits of 4 and 10 give 7.
        const float ahead = (dMin + dMax) * 0.5f;
        varo::TVector3 from = pos;
        varo::TVector3 facing(0.0f, 0.0f, 1.0f);
        if (varo::CObject* shooter = FindCmdBulletEndPointObject(m_ownPoint)) {
            from = ArcWorldPos(shooter);
            const varo::TVector3 f =
                varo::RotateVectorByMatrix(varo::RotationToMatrix34(shooter->GetLocalRot()), facing);
            const float h = std::sqrt(f.x * f.x + f.z * f.z);
            // The facing is flattened and made unit length again, so a shooter that looks up or
            // down does not shorten the throw. A purely vertical facing keeps the default +z.
            if (h > 0.0f) facing = varo::TVector3(f.x / h, 0.0f, f.z / h);
        }
        land = varo::TVector3(from.x + facing.x * ahead, from.y, from.z + facing.z * ahead);
    }
    float hx = land.x - pos.x;
    float hz = land.z - pos.z;
    // Only the level distance is held between dMin and dMax. With a maximum of 10, an offset of
    // (0, 20) is halved to (0, 10); with no offset at all, the bullet goes dMin along +z.
    const float length = std::sqrt(hx * hx + hz * hz);
    if (length > dMax && length > 0.0f) {
        hx *= dMax / length;
        hz *= dMax / length;
    } else if (length < dMin) {
        if (length > 0.0f) {
            hx *= dMin / length;
            hz *= dMin / length;
        } else {
            hx = 0.0f;
            hz = dMin;
        }
    }
    // This is the launch speed that just reaches the wanted height. A height of 5 under a gravity
    // of -10 gives 10, and the flight time below comes to 2 for the way up and back down to the
    // launch level.
    const float vUp = std::sqrt(-2.0f * m_gravity * height);
    m_speed = m_maxSpeed = vUp;
    const float flight = 2.0f * std::sqrt(-2.0f * height / m_gravity);
    // Unlike in the other courses, m_dir holds units per second here and must not be multiplied by
    // m_speed. A level distance of 8 over a flight of 2 gives 4.
    m_dir = varo::TVector4(hx / flight, vUp, hz / flight, 0.0f);  // a velocity
    m_vSpeed = vUp;
    m_useGravity = true;
    return true;
}

void CCmdBulletParabolaFixedHeight::Move(float dt) {
    varo::CObject* owner = GetObject();
    if (owner == nullptr) return;
    const varo::TVector3 pos = owner->GetLocalPos();
    m_prevPos = varo::TVector4(pos.x, pos.y, pos.z, 0.0f);
    varo::TVector3 next(pos.x + dt * m_dir.x, pos.y + dt * m_dir.y, pos.z + dt * m_dir.z);
    // Gravity is applied after the step, so each frame moves at the speed it began with: 10 under
    // -10 with a frame of 0.1 rises 1.0 and leaves 9.
    m_dir.y += dt * m_gravity;
    CheckWallHit(next, pos);
    owner->SetLocalPos(next);
}

// ---- Parabola from a horizontal speed.

bool CCmdBulletParaboraHeightCalcComponent::SetUpCourse(float offsetX, float offsetZ) {
    varo::CObject* owner = GetObject();
    if (owner == nullptr) return false;
    m_lifeTime = m_extParams[0];
    m_speed = m_maxSpeed = m_extParams[1];
    m_gravity = m_extParams[2];
    const float vMax = m_extParams[3];
    // A course needs a forward speed and a downward pull (the flight time divides by the speed).
    if (!(m_speed > 0.0f) || !(m_gravity < 0.0f)) {
        m_lifeTime = 0.0f;
        return false;
    }
    const varo::TVector3 pos = ArcWorldPos(owner);
    // The landing point starts as the bullet's own position and the lookup's answer is not
    // checked, so if nothing is written, only the offsets remain as a course.
    varo::TVector3 land = pos;
    GetCmdBulletEndPointPos(land, m_targetPoint);
    land.x += offsetX;
    land.z += offsetZ;
    const float dx = land.x - pos.x;
    const float dz = land.z - pos.z;
    // d is the squared level distance; the root is taken only once it is known to be above 0.
    const float d = dx * dx + dz * dz;
    float vy = 1.0f;
    bool flown = false;
    if (d > 0.0f) {
        const float root = std::sqrt(d);
        const float t = root / m_speed;
        // Solves the fall equation for the upward speed that meets the landing height at time t. A
        // distance of 20 at speed 10 takes 2, and level ground with a gravity of -10 then needs
        // 10. If vMax cuts that to 8, the bullet is 4 too low when it gets there.
        vy = (land.y - pos.y) / t - 0.5f * m_gravity * t;
        if (vy > vMax) vy = vMax;
        m_dir = varo::TVector4(dx / root, 0.0f, dz / root, 0.0f);
        flown = true;
    } else {
        // With no level distance there is no heading, so the bullet takes +z and the upward speed
        // of 1 set above, and the answer is false.
        m_dir = varo::TVector4(0.0f, 0.0f, 1.0f, 0.0f);
    }
    // Move flies by these separate horizontal fields and not by m_speed. Here the start equals the
    // maximum and the acceleration is 0, so the horizontal speed stays constant.
    m_hSpeed = m_speed;
    m_hMaxSpeed = m_maxSpeed;
    m_hAccel = 0.0f;
    m_hCapFromBelow = m_hMaxSpeed < m_hSpeed;
    m_faceDir = m_dir;
    m_vSpeed = vy;
    m_useGravity = true;
    return flown;
}

void CCmdBulletParaboraHeightCalcComponent::Move(float dt) {
    varo::CObject* owner = GetObject();
    if (owner == nullptr) return;
    const varo::TVector3 pos = owner->GetLocalPos();
    m_prevPos = varo::TVector4(pos.x, pos.y, pos.z, 0.0f);
    const float s = m_hSpeed;
    m_hSpeed += m_hAccel * dt;
    // The flag tells from which side the limit is approached. A start at or below the maximum is
    // held from above, and a start over it may slow down but not drop under it.
    if (!m_hCapFromBelow && m_hSpeed > m_hMaxSpeed) m_hSpeed = m_hMaxSpeed;
    if (m_hCapFromBelow && m_hSpeed < m_hMaxSpeed) m_hSpeed = m_hMaxSpeed;
    // The distance uses the speed from before the update plus half the acceleration term, which is
    // exact for a constant acceleration as long as the limit is not reached within the frame.
    const float d = s * dt + 0.5f * m_hAccel * dt * dt;
    // The vertical part follows the same rule: a speed of 10 under -10 with a frame of 0.1 rises
    // 0.95, and 9 is left for the next frame. That keeps the flown arc on the one solved at
    // launch, whatever the frame rate.
    varo::TVector3 next(pos.x + d * m_dir.x, pos.y + d * m_dir.y + (0.5f * m_gravity * dt + m_vSpeed) * dt,
                        pos.z + d * m_dir.z);
    m_vSpeed += m_gravity * dt;
    m_speed += m_accel * dt;
    m_speed = m_speed < 0.0f ? 0.0f : (m_speed > m_maxSpeed ? m_maxSpeed : m_speed);
    CheckWallHit(next, pos);
    owner->SetLocalPos(next);
}

// ---- Random-end parabola.

bool CCmdBulletParaboraRandomEndCalcComponent::PrepareColParts() {
    // A negative or huge range from data is kept to what an int holds.
    const float range = m_extParams[4];
    // The fraction is cut off, so 3.9 gives 3, and zero, negative or NaN ranges give 0. The two
    // offsets are drawn separately, so the end points scatter over a square of whole units and not
    // over a circle.
    const int32_t n = range > 0.0f ? (range < 1.0e6f ? static_cast<int32_t>(range) : 1000000) : 0;
    const int32_t a = varo::GetRandomIntRange(2, -n, n);
    const int32_t b = varo::GetRandomIntRange(2, -n, n);
    return SetUpCourse(static_cast<float>(a), static_cast<float>(b));
}

// ---- Funya cannon.

bool CCmdBulletFunyaCanonComponent::PrepareColParts() {
    m_lifeTime = m_extParams[0];
    const float range = m_extParams[1];
    const int32_t n = range > 0.0f ? (range < 1.0e6f ? static_cast<int32_t>(range) : 1000000) : 0;
    const int32_t a = varo::GetRandomIntRange(2, -n, n);
    const int32_t b = varo::GetRandomIntRange(2, -n, n);
    // One fraction shrinks both offsets together, which draws the scatter in towards the target:
    // offsets of 4 and -2 with f = 0.5 become 2 and -1.
    const float f = static_cast<float>(static_cast<double>(varo::NextInt(2, 0)) * (1.0 / 4294967296.0));
    varo::TVector3 aim(0.0f, 0.0f, 0.0f);
    GetCmdBulletEndPointPos(aim, m_targetPoint);
    aim.x += static_cast<float>(a) * f;
    aim.z += static_cast<float>(b) * f;
    varo::TVector3 from(0.0f, 0.0f, 0.0f);
    // When the shooter's end point cannot be placed, the aim is measured from the bullet's own
    // position.
    if (!GetCmdBulletEndPointPos(from, m_ownPoint)) {
        if (varo::CObject* owner = GetObject()) from = ArcWorldPos(owner);
    }
    const varo::TVector3 d(aim.x - from.x, aim.y - from.y, aim.z - from.z);
    const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    const varo::TVector4 dir = length > 0.0f ? varo::TVector4(d.x / length, d.y / length, d.z / length, 0.0f)
                                             : varo::TVector4(0.0f, 0.0f, 0.0f, 0.0f);
    // SetDirection keeps the old direction when given a zero one, so m_dir is written here first;
    // a shot without any distance to its aim then really holds a zero direction.
    m_dir = dir;
    SetDirection(dir);
    return true;
}

// ---- Laser.

void CCmdBulletLaserComponent::Move(float) {
    varo::CObject* owner = GetObject();
    if (owner == nullptr) return;
    // A laser is placed each frame and not flown, so the frame time is unused and no wall is
    // tested. While it follows its launcher, the position comes from the placed end point and the
    // rotation from the launcher object; if either lookup fails, that part stays as it was.
    if (m_followLauncher) {
        varo::TVector3 at;
        if (GetCmdBulletEndPointPos(at, m_ownPoint)) {
            const varo::TVector3& pos = owner->GetLocalPos();
            if (pos.x != at.x || pos.y != at.y || pos.z != at.z) owner->SetLocalPos(at);
        }
        if (varo::CObject* launcher = FindCmdBulletEndPointObject(m_ownPoint)) {
            const varo::TVector4& rot = launcher->GetLocalRot();
            const varo::TVector4& mine = owner->GetLocalRot();
            if (rot.x != mine.x || rot.y != mine.y || rot.z != mine.z || rot.w != mine.w)
                owner->SetLocalRot(rot);
        }
        return;
    }
    // A free beam is turned onto m_beamDir unless it is told to keep its orientation, and its
    // position is left alone.
    if (m_keepOrientation) return;
    const varo::TVector4 rot = ArcFromForward(m_beamDir);
    const varo::TVector4& mine = owner->GetLocalRot();
    if (rot.x != mine.x || rot.y != mine.y || rot.z != mine.z || rot.w != mine.w) owner->SetLocalRot(rot);
}

// ---- Offset-rotation shots.

void CCmdBulletShotOffsetRotComponent::Move(float dt) {
    varo::CObject* owner = GetObject();
    if (owner == nullptr) return;
    const varo::TVector3 prev = owner->GetLocalPos();
    m_prevPos = varo::TVector4(prev.x, prev.y, prev.z, 0.0f);
    varo::TVector3 next = prev;
    if (m_delay > 0.0f) {
        // The frame in which the delay runs out still does not move, and the time left over is not
        // carried on: a delay of 0.05 with a frame of 0.1 ends at -0.05 and flight starts on the
        // next frame.
        m_delay -= dt;
    } else {
        float dist = StepShotSpeed(dt);
        // A braking shot stops and does not fly backwards, and the distance of the stopping frame
        // is dropped. Gravity below still acts on it.
        if (!(m_speed > 0.0f)) {
            m_speed = 0.0f;
            dist = 0.0f;
        }
        next = varo::TVector3(prev.x + dist * m_dir.x, prev.y + dist * m_dir.y, prev.z + dist * m_dir.z);
        if (m_useGravity) {
            next.y += m_vSpeed * dt + 0.5f * m_gravity * dt * dt;
            m_vSpeed += m_gravity * dt;
        }
    }
    // A bullet that has not moved, as during its delay, needs neither a wall test nor a write.
    if (next.x == prev.x && next.y == prev.y && next.z == prev.z) return;
    CheckWallHit(next, prev);
    owner->SetLocalPos(next);
}

void CCmdBulletShotOffsetRotComponent::FaceMoveDir() {
    varo::CObject* owner = GetObject();
    if (owner == nullptr) return;
    varo::TVector4 facing = m_dir;
    // The first call faces along m_dir because no step has been flown yet. After that, a shot
    // under gravity faces along its last step, since m_dir does not include the fall.
    if (m_offsetApplied && m_useGravity) {
        // An all-zero m_prevPos is its starting value and is read as no step taken yet.
        if (m_prevPos.x == 0.0f && m_prevPos.y == 0.0f && m_prevPos.z == 0.0f) return;
        const varo::TVector3& now = owner->GetLocalPos();
        const varo::TVector3 d(now.x - m_prevPos.x, now.y - m_prevPos.y, now.z - m_prevPos.z);
        const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        if (!(length > 0.0f)) return;  // no step: no facing
        facing = varo::TVector4(d.x / length, d.y / length, d.z / length, 0.0f);
    }
    if (m_offsetApplied) {
        const bool zero = facing.x == 0.0f && facing.y == 0.0f && facing.z == 0.0f;
        const bool same = facing.x == m_faceDir.x && facing.y == m_faceDir.y && facing.z == m_faceDir.z;
        // This check is skipped on the first call, so the offset is applied even when the facing
        // already equals m_faceDir.
        if (zero || same) return;
    }
    m_offsetApplied = true;
    // The offset acts first, then the turn onto the facing.
    const varo::TVector4 offset = varo::QuatFromEulerYXZ(m_offsetRot.x, m_offsetRot.y, m_offsetRot.z);
    owner->SetLocalRot(varo::QuatMultiply(ArcFromForward(facing), offset));
    m_faceDir = facing;
}

bool CMantiCoreFireBallComponent::PrepareColParts() {
    m_lifeTime = m_extParams[0];
    m_speed = m_scale * m_extParams[1];
    m_accel = m_scale * m_extParams[2];
    m_maxSpeed = m_scale * m_extParams[3];
    m_gravity = m_scale * m_extParams[4];
    m_useGravity = m_gravity != 0.0f;
    if (varo::CObject* owner = GetObject()) {
        // The object's rotation is replaced by the offset alone and not combined with what it had.
        const varo::TVector4 rot = varo::QuatFromEulerYXZ(m_offsetRot.x, m_offsetRot.y, m_offsetRot.z);
        const varo::TVector4& now = owner->GetLocalRot();
        if (rot.x != now.x || rot.y != now.y || rot.z != now.z || rot.w != now.w) owner->SetLocalRot(rot);
    }
    return true;
}

// ---- Rolling arc.

void CCmdBulletParaboraXRollingComponent::Move(float dt) {
    varo::CObject* owner = GetObject();
    if (owner == nullptr) return;
    m_stepDt = dt;
    const varo::TVector3 pos = owner->GetLocalPos();
    m_prevPos = varo::TVector4(pos.x, pos.y, pos.z, 0.0f);
    m_speed += m_accel * dt;
    m_speed = m_speed < 0.0f ? 0.0f : (m_speed > m_maxSpeed ? m_maxSpeed : m_speed);
    // The rise and fall of this course has its own speed and acceleration, added to the flight
    // along m_dir. Both speeds are updated before the move: 10 with an acceleration of 20 and a
    // frame of 0.1 moves at 12.
    m_rollVSpeed += m_rollVAccel * dt;
    varo::TVector3 next(pos.x + dt * m_speed * m_dir.x, pos.y + dt * m_speed * m_dir.y + m_rollVSpeed * dt,
                        pos.z + dt * m_speed * m_dir.z);
    CheckWallHit(next, pos);
    owner->SetLocalPos(next);
}

void CCmdBulletParaboraXRollingComponent::FaceMoveDir() {
    // The shot's facing comes first and the roll is multiplied onto the result; in the other order
    // the facing could overwrite the roll.
    CCmdBulletShotComponent::FaceMoveDir();
    varo::CObject* owner = GetObject();
    const float angle = m_rollSpeed * m_stepDt;
    // up x dir: the level axis across the course.
    const varo::TVector3 axis(m_dir.z, 0.0f, -m_dir.x);
    // A course along +z rolls about +x. A vertical course has no level axis, so it does not roll.
    const float length = std::sqrt(axis.x * axis.x + axis.z * axis.z);
    if (owner == nullptr || angle == 0.0f || !(length > 0.0f)) return;
    const varo::TVector4 roll =
        varo::AxisAngleToQuat(varo::TVector3(axis.x / length, 0.0f, axis.z / length), angle);
    // The object's rotation may be held as angles: as a quaternion first.
    const varo::TVector4 current = varo::MatrixToQuat(varo::RotationToMatrix34(owner->GetLocalRot()));
    owner->SetLocalRot(varo::QuatMultiply(roll, current));
}

// ---- Waiting water ball.

bool CWaterBallWaitComponent::PrepareColParts() {
    m_lifeTime = m_extParams[0];
    m_waitSpeed0 = m_extParams[1];
    m_waitMinSpeed = m_extParams[2];
    m_waitAccel = m_extParams[3];
    // The place where the ball waits is remembered because its flight direction is measured to
    // this point once it is released.
    if (varo::CObject* owner = GetObject()) m_waitStart = ArcWorldPos(owner);
    m_waitStarted = false;
    return true;
}

void CWaterBallWaitComponent::Move(float dt) {
    varo::CObject* owner = GetObject();
    if (owner == nullptr) return;
    const varo::TVector3 pos = owner->GetLocalPos();
    m_prevPos = varo::TVector4(pos.x, pos.y, pos.z, 0.0f);
    if (!m_waitStarted) {
        varo::CObject* launcher = FindCmdBulletEndPointObject(m_ownPoint);
        const CCharaActParam* act = launcher != nullptr ? FindCharaActParam(launcher) : nullptr;
        // The ball hangs still until the launcher's motion event sets waitEffMoveStart. The
        // launcher is looked up every frame, and while it cannot be found the wait simply goes on.
        if (act == nullptr || act->m_motEvent.waitEffMoveStart == 0) return;
        m_waitStarted = true;
        const varo::TVector3 from = ArcWorldPos(launcher);
        // The direction is fixed once, from where the launcher stands at release through the
        // waiting place, so the ball flies away from the launcher. If the two coincide, the
        // direction is zero and the ball stays put.
        const varo::TVector3 d(m_waitStart.x - from.x, m_waitStart.y - from.y, m_waitStart.z - from.z);
        const float length = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        m_waitDir = length > 0.0f ? varo::TVector3(d.x / length, d.y / length, d.z / length)
                                  : varo::TVector3(0.0f, 0.0f, 0.0f);
        m_waitSpeed = m_waitSpeed0;
    }
    m_waitSpeed += m_waitAccel * dt;
    // The minimum lets a negative acceleration slow the ball without stopping it. From 10 with
    // -20, a minimum of 4 and frames of 0.1, it moves at 8, 6, 4 and then stays at 4.
    if (m_waitSpeed < m_waitMinSpeed) m_waitSpeed = m_waitMinSpeed;
    varo::TVector3 next(pos.x + m_waitDir.x * m_waitSpeed * dt, pos.y + m_waitDir.y * m_waitSpeed * dt,
                        pos.z + m_waitDir.z * m_waitSpeed * dt);
    CheckWallHit(next, pos);
    owner->SetLocalPos(next);
}

// ---- Falling water ball.

bool CWaterBallFallComponent::PrepareColParts() {
    m_lifeTime = m_extParams[0];
    m_maxSpeed = m_extParams[1];
    m_gravity = m_extParams[2];
    return true;
}

void CWaterBallFallComponent::Move(float dt) {
    varo::CObject* owner = GetObject();
    if (owner == nullptr) return;
    const varo::TVector3 pos = owner->GetLocalPos();
    m_prevPos = varo::TVector4(pos.x, pos.y, pos.z, 0.0f);
    // The ball drops straight down, and this frame moves at the speed from before gravity is
    // added.
    varo::TVector3 next(pos.x, pos.y + m_vSpeed * dt, pos.z);
    m_vSpeed += m_gravity * dt;
    // m_maxSpeed is a positive size while falling is negative: with a limit of 20, a speed of -21
    // is set to -20. Upward speed is not limited.
    if (m_vSpeed < -m_maxSpeed) m_vSpeed = -m_maxSpeed;
    CheckWallHit(next, pos);
    owner->SetLocalPos(next);
}

// ---- Surround ball.

bool FindSurroundLayoutCentre(int32_t index, varo::TVector3& centre) {
    const GDSLayoutConfig* table = LoadedGameTable<GDSLayoutConfig>(GameDataSlot::LayoutConfig);
    // A negative index has to be refused here, because it is cast to unsigned further down.
    if (table == nullptr || index < 0) return false;
    char name[32];
    // The name is padded to two digits before it is hashed, so index 3 looks for
    // "layout_effect_03".
    std::snprintf(name, sizeof(name), "layout_effect_%02d", static_cast<int>(index));
    const LayoutGroupInfo* group = table->FindLayoutDataRecord(varo::CalcNameHash(name));
    if (group == nullptr) return false;
    // The entry is counted from the group's start but only the table bounds it.
    const uint64_t position = uint64_t{group->first} + static_cast<uint32_t>(index);
    if (position >= table->m_groupPoints.GetCount()) return false;
    const LayoutGroupPoint* entry = table->m_groupPoints.At(static_cast<int32_t>(position));
    const LayoutPoint* point = entry != nullptr ? table->FindLayoutOrFlag(entry->id, nullptr) : nullptr;
    if (point == nullptr) return false;
    centre = varo::TVector3(point->x, point->y, point->z);
    return true;
}

bool CSurroundPosComponent::PrepareColParts() {
    m_lifeTime = m_extParams[0];
    m_angMaxFactor = m_extParams[1];
    m_shrink = m_extParams[2];
    m_layoutIndex = static_cast<int32_t>(m_extParams[3]);
    if (varo::CObject* owner = GetObject()) m_start = ArcWorldPos(owner);
    // Without a layout point the centre falls back to the start, which makes the radius 0, and the
    // first Move then ends the lifetime.
    if (!FindSurroundLayoutCentre(m_layoutIndex, m_centre)) m_centre = m_start;
    const float dx = m_centre.x - m_start.x;
    const float dy = m_centre.y - m_start.y;
    const float dz = m_centre.z - m_start.z;
    m_radius = std::sqrt(dx * dx + dy * dy + dz * dz);
    m_angle = std::atan2(dx, dz);
    return true;
}

void CSurroundPosComponent::Move(float /*dt*/) {
    varo::CObject* owner = GetObject();
    if (owner == nullptr) return;
    // A per-frame course: the angle and the radius step by frames, not by time.
    const varo::TVector3 next(m_radius * std::cos(m_angle), ArcWorldPos(owner).y, m_radius * std::sin(m_angle));
    m_angle += m_angSpeed;
    // Dividing by the radius makes the ball turn faster as it closes in: a radius of 2 gives about
    // 0.0063 and a radius of 1 about 0.0126. A zero radius is replaced by 1 to avoid the division.
    const float step = 0.012566371f / (m_radius != 0.0f ? m_radius : 1.0f);
    m_angStep = step;
    // The angular speed grows by one step per frame up to step times the factor, so at a steady
    // radius a factor of 10 is reached after 10 frames from rest. The new speed counts from the
    // next frame, since the angle has already moved.
    m_angSpeed = std::min(m_angSpeed + step, step * m_angMaxFactor);
    // A shrink value of 5 takes 0.1 off the radius per frame. Once the radius is below 1 the
    // lifetime is set to 0, though this frame's position is still written.
    m_radius -= m_shrink * 0.02f;
    if (m_radius < 1.0f) m_lifeTime = 0.0f;
    owner->SetLocalPos(next);
}

}  // namespace vesk
