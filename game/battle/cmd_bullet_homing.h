// The bullet kinds that steer towards their target while they fly: the homing shot, the homing
// shot that ends with its shooter, the shot along a Hermite curve onto its target and the drain
// orb that rises from its victim and arcs back to the shooter. Made by CreateCmdBullet from the
// kind name of the bullet definition; main thread only, like every bullet.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "game/battle/cmd_bullet.h"

namespace varo {
class CObject;
}

namespace vesk {

class CCmdBulletHomingComponent : public CCmdBulletShotComponent {
public:
    void Move(float dt) override;

    varo::TVector4 m_refDir{0.0f, 0.0f, 1.0f, 0.0f};
    float m_baseTurnRate = 0.0f;  // radians per second
    float m_turnRate = 0.0f;
    float m_turnAccel = 0.0f;
    float m_arriveDist = 0.0f;
    float m_decayTime = 0.3f;
    float m_lostDist = 0.0f;
    varo::TVector4 m_launchDir{0.0f, 0.0f, 1.0f, 0.0f};
    bool m_passedBehind = false;
    bool m_flatten = false;
    bool m_approaching = false;
    bool m_overshot = false;
    bool m_overshootMode = false;

protected:
    // One homing step towards the aim point (the target point, or m_lostDist along the launch
    // direction when the target is gone).
    void HomingMove(float dt, const varo::TVector3* aimOffset);
};

// A homing shot that times out as soon as its shooter is dead, dying or gone.
class CCmdBulletHomingMonitoringOwnDeth : public CCmdBulletHomingComponent {
public:
    void FaceMoveDir() override {}
    void AdvanceTime(float dt) override;

    uint32_t m_ownBtlHandle = 0;
};

class CCmdBulletHomingHermiteComponent : public CCmdBulletShotComponent {
public:
    bool PrepareColParts() override;
    void Move(float dt) override;
    void FaceMoveDir() override {}

    float m_curveLen = 0.0f;
    float m_curveDone = 0.0f;
    varo::TVector4 m_startTan{0.0f, 0.0f, 1.0f, 0.0f};
    varo::TVector4 m_endTan{0.0f, 0.0f, 1.0f, 0.0f};
    varo::TVector4 m_curveStart{0.0f, 0.0f, 0.0f, 0.0f};
    float m_tanScale = 0.0f;
    bool m_curveFinished = false;
};

class CCmdBulletDrainComponent : public CCmdBulletComponent {
public:
    bool PrepareColParts() override;
    void Move(float dt) override;

    float m_tanLen = 0.0f;
    float m_riseTime = 0.0f;
    float m_hoverEnd = 0.0f;
    float m_riseHeight = 0.0f;
    bool m_drainFlag = false;
    float m_riseSpeed = 0.0f;
    float m_riseMaxSpeed = 0.0f;
    float m_riseAccel = 0.0f;
    bool m_riseDecel = false;
    float m_swayAmp = 0.0f;
    float m_swayPeriod = 0.0f;
    float m_swayTime = 0.0f;
    float m_flightDone = 0.0f;
    float m_flightLen = 0.0f;
    float m_flightT = 0.0f;
    float m_flightSpeed = 0.0f;
    float m_flightMaxSpeed = 0.0f;
    float m_flightAccel = 0.0f;
    varo::TVector4 m_tan0{0.0f, 0.0f, 0.0f, 0.0f};
    varo::TVector4 m_tan1{0.0f, 0.0f, 0.0f, 0.0f};
    varo::TVector4 m_flightStart{0.0f, 0.0f, 0.0f, 0.0f};
    varo::TVector4 m_riseOffset{0.0f, 0.0f, 0.0f, 0.0f};
    float m_flightSpeed0 = 0.0f;
    float m_flightAccel0 = 0.0f;
    float m_flightMaxSpeed0 = 0.0f;
    uint32_t m_drainPhase = 0;  // 0 rise, 1 hover, 2 flight, 3 arrived
};

// The share of the gap to the follow point that the drain orb keeps each 1/60 s: the orb moves
// by (1 - this^(60·frameDt)) of the gap, so it trails its victim smoothly at any frame rate.
inline constexpr float kCmdBulletDrainFollowKeep = 0.9f;

CCmdBulletHomingComponent* AddCmdBulletHomingComponent(varo::CObject* object);
CCmdBulletHomingMonitoringOwnDeth* AddCmdBulletHomingMonitoringOwnDeth(varo::CObject* object);
CCmdBulletHomingHermiteComponent* AddCmdBulletHomingHermiteComponent(varo::CObject* object);
CCmdBulletDrainComponent* AddCmdBulletDrainComponent(varo::CObject* object);

}  // namespace vesk
