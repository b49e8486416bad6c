// Bullet kinds that fly a fixed course worked out once at launch: the parabola to a fixed
// height, the parabola from a horizontal speed, the falling water ball and the stand effect that
// does not move. Their Setup reads the kind parameters copied into m_extParams; a course that
// cannot be flown (no height, no speed, gravity that does not pull down) gives lifetime 0.
#pragma once

#include "game/battle/cmd_bullet.h"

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
    bool PrepareColParts() override;
    void Move(float dt) override;

    float m_hSpeed = 0.0f;
    float m_hMaxSpeed = 0.0f;
    float m_hAccel = 0.0f;
    bool m_hCapFromBelow = false;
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

// A stand effect: a bullet that only lives out its time.
class CCmdBulletArmyStandComponent : public CCmdBulletComponent {};

CCmdBulletParabolaFixedHeight* AddCmdBulletParabolaFixedHeight(varo::CObject* object);
CCmdBulletParaboraHeightCalcComponent* AddCmdBulletParaboraHeightCalcComponent(varo::CObject* object);
CWaterBallFallComponent* AddCmdWaterBallFallComponent(varo::CObject* object);
CCmdBulletArmyStandComponent* AddCmdBulletArmyStandComponent(varo::CObject* object);
CCmdBulletDragonBreathComponent* AddCmdBulletDragonBreathComponent(varo::CObject* object);
CTornadoComponent* AddCmdTornadoComponent(varo::CObject* object);

}  // namespace vesk
