// Bullet kinds that hold their place in the field and give the world a collision area while they
// live: the reflector, which waits, rises and then bobs, and the magma bomb, whose animation glows
// faster towards the end of its time. Each owns one entry of the field world's part-collision
// registry from Setup until it is detached (the magma bomb also gives it up once its effect-hit
// callback has run). Also the smog ball, which drifts where the light at it points. Made by
// CreateCmdBullet from the kind name; main thread only.
#pragma once

#include <cstdint>

#include "game/battle/bullets/cmd_bullet.h"

namespace varo {
class CObject;
}

namespace vesk {

class CReflectBaseComponent : public CCmdBulletComponent {
public:
    void Detach() override;
    bool PrepareColParts() override;
    void Move(float dt) override;

    float m_vSpeed = 0.0f;
    float m_vSpeedLimit = 0.0f;
    float m_vAccel = 0.0f;
    bool m_limitFromBelow = false;
    float m_bobAmp = 0.0f;
    float m_bobPeriod = 0.0f;
    float m_bobTime = 0.0f;
    bool m_noBounce = false;
    float m_wait = 0.0f;
    float m_riseTime = 0.0f;
    uint32_t m_areaHandle = 0;
    uint32_t m_state = 0;  // 0 wait, 1 rise, 2 bob
};

class CMagmaBombComponent : public CCmdBulletComponent {
public:
    void Detach() override;
    bool PrepareColParts() override;
    void Move(float dt) override;
    void AdvanceTime(float dt) override;
    void OnEffHitFinished() override;

    uint32_t m_areaHandle = 0;
    float m_waitTime = 0.0f;  // how long its effect took to start
};

// A ball of smog carried along the light: each frame it moves by the light direction at its place
// (the owner's character light and the point lights) times 0.004 plus a steady drift along the
// last direction the light gave. Without the owner's light data or the point light list it stays.
class CSmogBallComponent : public CCmdBulletComponent {
public:
    bool PrepareColParts() override;
    void Move(float dt) override;

    float m_smogP1 = 0.8f;
    float m_drift = 0.1f;
    float m_smogP3 = 20.0f;
    varo::TVector3 m_smogStart{0.0f, 0.0f, 0.0f};
    varo::TVector3 m_smogDir{0.0f, 0.0f, 0.0f};
};

// The owner's collision shapes as an area entry of the field world (kind 2, count 1); 0 when the
// owner has none or there is no field world.
uint32_t RegisterCmdBulletArea(varo::CObject* owner);
// Gives up the entry and clears the handle (nothing for 0).
void ReleaseCmdBulletArea(uint32_t& handle);

CReflectBaseComponent* AddCmdReflectBaseComponent(varo::CObject* object);
CMagmaBombComponent* AddCmdMagmaBombComponent(varo::CObject* object);
CSmogBallComponent* AddCmdSmogBallComponent(varo::CObject* object);

}  // namespace vesk
