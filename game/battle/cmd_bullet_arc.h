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

// A stand effect: a bullet that only lives out its time.
class CCmdBulletArmyStandComponent : public CCmdBulletComponent {};

CCmdBulletParabolaFixedHeight* AddCmdBulletParabolaFixedHeight(varo::CObject* object);
CCmdBulletParaboraHeightCalcComponent* AddCmdBulletParaboraHeightCalcComponent(varo::CObject* object);
CWaterBallFallComponent* AddCmdWaterBallFallComponent(varo::CObject* object);
CCmdBulletArmyStandComponent* AddCmdBulletArmyStandComponent(varo::CObject* object);

}  // namespace vesk
