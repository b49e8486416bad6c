// The bullet kinds that steer towards their target while they fly: the homing shot, the homing
// shot that ends with its shooter, the fire ball that may home or re-aim once, the shot along a Hermite curve onto its target and the drain
// orb that rises from its victim and arcs back to the shooter. Made by CreateCmdBullet from the
// kind name of the bullet definition; main thread only, like every bullet.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "game/battle/bullets/cmd_bullet.h"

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

// A fire ball that waits out its delay, plays its start effect once as it sets off and then homes
// in (its eighth kind value positive) or flies straight. During the delay a re-aim timer runs; when
// it has run out the ball turns once onto its target (straight at it when homing, at a point half
// the target's height up with a random sideways spread otherwise).
class CChudainFireBallComponent : public CCmdBulletHomingComponent {
public:
    bool PrepareColParts() override;
    void Move(float dt) override;

    bool m_homing = false;
    bool m_reaimed = false;
    float m_reaimTimer = 0.0f;
    float m_spread = 0.0f;
    uint32_t m_startEffect = 0;  // effect name, 0: none (or already played)

private:
    void Reaim();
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

// A shot that first curves out from its shooter along a Hermite approach, hovers bobbing for its
// hover time (the next bullet record's effect plays as the hover ends) and then homes in, spinning
// as it flies. Until it homes it keeps facing its target.
class CCmdBulletDelayHomingShotComponent : public CCmdBulletHomingComponent {
public:
    void Move(float dt) override;
    void FaceMoveDir() override;

    uint32_t m_phase = 0;  // 0 approach, 1 hover, 2 homing
    uint32_t m_nextBulletId = 0;
    float m_spinSpeed = 0.0f;  // radians per second about up x m_dir
    varo::TVector4 m_effectPos{0.0f, 0.0f, 0.0f, 0.0f};
    bool m_useEffectPos = false;
    float m_approachDone = 0.0f;
    float m_approachLen = -1.0f;
    float m_approachT = 0.0f;
    float m_approachSpeed = 0.0f;
    float m_approachMaxSpeed = 0.0f;
    float m_approachAccel = 0.0f;
    varo::TVector4 m_approachTan0{1.0f, 1.0f, 1.0f, 0.0f};
    varo::TVector4 m_approachTan1{1.0f, 1.0f, 1.0f, 0.0f};
    varo::TVector4 m_approachStart{0.0f, 0.0f, 0.0f, 0.0f};
    varo::TVector4 m_approachEnd{0.0f, 0.0f, 0.0f, 0.0f};
    float m_hoverAmp = 0.0f;
    float m_hoverPeriod = 0.0f;
    float m_hoverTime = 0.0f;
    varo::TVector4 m_hoverCentre{0.0f, 0.0f, 0.0f, 0.0f};
    float m_hoverLeft = 0.0f;
    bool m_skipApproach = false;
    float m_stepDt = 0.0f;  // the step's frame time, for the spin that follows the move

protected:
    // What the homing phase adds to the target point (nothing for this kind).
    virtual const varo::TVector3* HomingAimOffset() const { return nullptr; }
    // Plays the next bullet record's effect where the hover ends.
    void PlayNextBulletEffect();
};

// The delayed homing shot that aims at an offset from its target and does not spin.
class CCmdBulletVudorariSoulBallComponent : public CCmdBulletDelayHomingShotComponent {
public:
    void FaceMoveDir() override {}
    // Widens the target offset on x and z by up to the offset range each way.
    void RandomizeTargetOffset();

    float m_offsetRange = 0.0f;
    varo::TVector3 m_targetOffset{0.0f, 0.0f, 0.0f};

protected:
    const varo::TVector3* HomingAimOffset() const override { return &m_targetOffset; }
};

// The approach curve both delayed homing kinds start from, one set per kind, made once. A
// "before shot" bullet definition (index 0 or 1) replaces the values, and the replaced values stay
// for the later bullets of that kind.
struct CmdBulletApproachSet {
    float accel = 60.0f;
    float maxSpeed = 30.0f;
    float speed = 0.0f;
    varo::TVector3 endOffset{0.0f, 1.0f, 1.8f};
    varo::TVector3 tan0{0.0f, 0.0f, 1.0f};
    varo::TVector3 tan1{0.0f, 1.0f, 0.0f};
    float length = 0.0f;  // |endOffset|, set when made
};
CmdBulletApproachSet& GetCmdBulletApproachSet(bool soulBall);
// Reads the "before shot" definition `index` names (0 "golem_before_shot", 1
// "rock_crush_before_shot") into `set`; other indices, or a missing definition, leave it as it is.
void ApplyCmdBulletBeforeShot(CmdBulletApproachSet& set, int32_t index);

// The share of the gap to the follow point that the drain orb keeps each 1/60 s: the orb moves
// by (1 - this^(60·frameDt)) of the gap, so it trails its victim smoothly at any frame rate.
inline constexpr float kCmdBulletDrainFollowKeep = 0.9f;

CCmdBulletHomingComponent* AddCmdBulletHomingComponent(varo::CObject* object);
CCmdBulletHomingMonitoringOwnDeth* AddCmdBulletHomingMonitoringOwnDeth(varo::CObject* object);
CCmdBulletHomingHermiteComponent* AddCmdBulletHomingHermiteComponent(varo::CObject* object);
CCmdBulletDrainComponent* AddCmdBulletDrainComponent(varo::CObject* object);
CCmdBulletDelayHomingShotComponent* AddCmdBulletDelayHomingShotComponent(varo::CObject* object);
CCmdBulletVudorariSoulBallComponent* AddCmdBulletVudorariSoulBallComponent(varo::CObject* object);
CChudainFireBallComponent* AddCmdChudainFireBallComponent(varo::CObject* object);

}  // namespace vesk
