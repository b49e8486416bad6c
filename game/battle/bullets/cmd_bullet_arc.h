// Bullet kinds that fly a fixed course worked out once at launch: the parabolas, the falling
// water ball, the cannon, the beam, the offset-rotation shots and the stand effect that does not
// move. Their Setup reads the kind parameters copied into m_extParams; a course that
// cannot be flown (no height, no speed, gravity that does not pull down) gives lifetime 0.
#pragma once

#include "game/battle/bullets/cmd_bullet.h"

namespace varo {
class CObject;
}

namespace vesk {

class CCmdBulletParabolaFixedHeight : public CCmdBulletShotComponent {
public:
    bool PrepareColParts() override;
    void Move(float dt) override;
};

class CCmdBulletParaboraHeightCalcComponent : public CCmdBulletShotComponent {
public:
    bool PrepareColParts() override { return SetUpCourse(0.0f, 0.0f); }
    void Move(float dt) override;

    float m_hSpeed = 0.0f;
    float m_hMaxSpeed = 0.0f;
    float m_hAccel = 0.0f;
    bool m_hCapFromBelow = false;

protected:
    // The course onto the target point moved by (dx, 0, dz).
    bool SetUpCourse(float dx, float dz);
};

class CWaterBallFallComponent : public CCmdBulletShotComponent {
public:
    bool PrepareColParts() override;
    void Move(float dt) override;
};

// Fire breath: a shot aimed once at launch along the shooter's facing, then at the target (with a
// degree of scatter) when the target stands in front.
class CCmdBulletDragonBreathComponent : public CCmdBulletShotComponent {
public:
    bool PrepareColParts() override;
};

// A whirlwind: a shot whose course wanders sideways, turning ever faster up to its yaw limit, but
// never further than its wander angle from where it set out. The object itself is not turned.
class CTornadoComponent : public CCmdBulletShotComponent {
public:
    bool PrepareColParts() override;
    void Move(float dt) override;
    void FaceMoveDir() override;

    varo::TVector4 m_initDir{0.0f, 0.0f, 1.0f, 0.0f};
    float m_yawSpeed = 0.0f;  // degrees per second
    float m_yawAccel = 0.0f;
    float m_yawMax = 0.0f;
    float m_wanderLimit = 0.0f;  // (1 - cos of the wander angle) / 2

private:
    float m_stepDt = 0.0f;  // the frame time of the step, for the wander that follows the move
};

// The height-calculated parabola onto a landing point displaced by a random whole offset in x and
// z, each in [-n, n] with n the fifth kind parameter.
class CCmdBulletParaboraRandomEndCalcComponent : public CCmdBulletParaboraHeightCalcComponent {
public:
    bool PrepareColParts() override;
};

// The funya cannon: a ballistic shot aimed at a randomly offset point of its target; its speeds
// and gravity come from the creation.
class CCmdBulletFunyaCanonComponent : public CCmdBulletShotComponent {
public:
    bool PrepareColParts() override;
};

// A beam held at its launcher: it does not move by itself, it takes the launcher point's position
// and rotation every frame (follow launcher), or is turned to its beam direction unless it keeps
// its orientation.
class CCmdBulletLaserComponent : public CCmdBulletComponent {
public:
    void Move(float dt) override;

    bool m_followLauncher = false;
    bool m_keepOrientation = false;
    varo::TVector4 m_beamDir{0.0f, 0.0f, 1.0f, 0.0f};
};

// A straight shot whose object carries an extra rotation (Euler angles, radians, applied before
// the turn onto the facing).
class CCmdBulletShotOffsetRotComponent : public CCmdBulletShotComponent {
public:
    void Move(float dt) override;
    void FaceMoveDir() override;

    varo::TVector3 m_offsetRot{0.0f, 0.0f, 0.0f};
    bool m_offsetApplied = false;
};

// The fire ball of the offset-rotation family: its Setup reads its speeds and gravity from the
// kind values and turns its object by the offset rotation at once.
class CMantiCoreFireBallComponent : public CCmdBulletShotOffsetRotComponent {
public:
    bool PrepareColParts() override;
};

// A rolling arc: its own vertical law (speed and acceleration) on a level course, its object
// rolled about the level axis across the course as it flies.
class CCmdBulletParaboraXRollingComponent : public CCmdBulletShotComponent {
public:
    void Move(float dt) override;
    void FaceMoveDir() override;

    float m_rollSpeed = 0.0f;  // radians per second
    float m_rollVSpeed = 0.0f;
    float m_rollVAccel = 0.0f;

private:
    float m_stepDt = 0.0f;
};

// A water ball that waits where it was made until its launcher's action releases it (the motion
// event that starts waiting effects), then flies away from the launcher through its start point,
// speeding up by its acceleration and never slower than its minimum speed.
class CWaterBallWaitComponent : public CCmdBulletShotComponent {
public:
    bool PrepareColParts() override;
    void Move(float dt) override;

    float m_waitSpeed0 = 0.8f;
    float m_waitMinSpeed = 0.1f;
    float m_waitAccel = 3.0f;
    float m_waitSpeed = 0.0f;
    float m_spare = 0.0f;
    varo::TVector3 m_waitStart{0.0f, 0.0f, 0.0f};
    varo::TVector3 m_waitDir{0.0f, 0.0f, 0.0f};
    bool m_waitStarted = false;
};

// A ball that circles the map point its layout entry names ("layout_effect_NN"), speeding up to a
// cap and closing in by its shrink rate each frame; it ends once its radius falls below 1. The
// circle is taken in the bullet's own parent space around the origin, the start angle measured
// from the centre's offset. Without a layout entry its centre is its own start point: radius 0, so
// it ends on its first move.
class CSurroundPosComponent : public CCmdBulletComponent {
public:
    bool PrepareColParts() override;
    void Move(float dt) override;

    float m_angStep = 0.001f;
    float m_angMaxFactor = 5.0f;
    float m_shrink = 2.0f;
    int32_t m_layoutIndex = 1;
    float m_radius = 0.0f;
    varo::TVector3 m_centre{0.0f, 0.0f, 0.0f};
    float m_angle = 0.0f;
    float m_angSpeed = 0.0f;
    varo::TVector3 m_start{0.0f, 0.0f, 0.0f};
};

// The centre a surround ball circles: entry `index` past the start of the layout group
// "layout_effect_<index>" in the loaded layout table. False when the table, the group, the entry
// or its placement is missing.
bool FindSurroundLayoutCentre(int32_t index, varo::TVector3& centre);

// A stand effect: a bullet that only lives out its time.
class CCmdBulletArmyStandComponent : public CCmdBulletComponent {};

CCmdBulletParabolaFixedHeight* AddCmdBulletParabolaFixedHeight(varo::CObject* object);
CCmdBulletParaboraHeightCalcComponent* AddCmdBulletParaboraHeightCalcComponent(varo::CObject* object);
CWaterBallFallComponent* AddCmdWaterBallFallComponent(varo::CObject* object);
CCmdBulletArmyStandComponent* AddCmdBulletArmyStandComponent(varo::CObject* object);
CCmdBulletDragonBreathComponent* AddCmdBulletDragonBreathComponent(varo::CObject* object);
CTornadoComponent* AddCmdTornadoComponent(varo::CObject* object);
CCmdBulletParaboraRandomEndCalcComponent* AddCmdBulletParaboraRandomEndCalcComponent(varo::CObject* object);
CCmdBulletFunyaCanonComponent* AddCmdBulletFunyaCanonComponent(varo::CObject* object);
CCmdBulletLaserComponent* AddCmdBulletLaserComponent(varo::CObject* object);
CCmdBulletShotOffsetRotComponent* AddCmdBulletShotOffsetRotComponent(varo::CObject* object);
CMantiCoreFireBallComponent* AddCmdMantiCoreFireBallComponent(varo::CObject* object);
CCmdBulletParaboraXRollingComponent* AddCmdBulletParaboraXRollingComponent(varo::CObject* object);
CWaterBallWaitComponent* AddCmdWaterBallWaitComponent(varo::CObject* object);
CSurroundPosComponent* AddCmdSurroundPosComponent(varo::CObject* object);

}  // namespace vesk
