// CAttachPlayerComponent: drives a companion turret object beside the player in battle. Each frame
// (phase 0x4) the turret hovers between the player and the point the camera aims at, bobs, keeps
// above the ground, turns toward the aim point (yaw by its own rotation, pitch by a bone offset on
// its "c_c2" node), plays hover motions chosen by the gauge status of the battle character it
// stands for and switches that character's AI on and off on a fixed rhythm. Nothing moves while
// a seam it needs (field object, player, camera, model) is missing. Main thread.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "engine/object/component_type.h"

namespace vesk {

struct BtlCharaWork;

// The turret's gauge: a live status entry of the gauge kind, its seconds left and its duration.
struct TurretGauge {
    uint8_t found = 0;
    float secondsLeft = 0.0f;
    float duration = 0.0f;
};

class CAttachPlayerComponent
    : public varo::TAddPropertyCreator<CAttachPlayerComponent, varo::TComponent<CAttachPlayerComponent>> {
public:
    static varo::CComponentType* StaticComponentType();
    // The status id whose entry is the turret's gauge.
    static constexpr int32_t kGaugeStatusId = 60;

    CAttachPlayerComponent() = default;
    // Gives the chase camera back the parameter set it had and gives back the "c_c2" bone offset.
    ~CAttachPlayerComponent() override;

    VARO_PROPERTY_TABLE_DECLARE();

    // After the base: the current camera's chase controller takes the turret's parameter set
    // "CCameraCtrlChase_FunyaTurret", its own set kept to give back; without either, no change.
    void ApplyResProperty(varo::CResProperty* resProperty) override;

    void UpdatePhase04() override;
    // The hover motions and the AI rhythm of the represented battle character.
    void UpdatePose(float dt);

    // The place beside the player: the side candidate nearer to `reference`, raised by the offset's
    // height and moved back by its depth, never below the player's height plus the limit.
    varo::TVector3 ComputeRestPosition(const varo::TVector3& player, const varo::TVector3& facing,
                                       const varo::TVector3& reference) const;
    // The hover point before the ground check for the aim point, the player and the frame count.
    varo::TVector3 ComputeHoverPoint(const varo::TVector3& aim, const varo::TVector3& player,
                                     uint32_t frame) const;
    // One step of the AI rhythm on the flag (timers count down by dt); the pose step runs it on
    // the turret's battle character's AI flag byte (BtlCharaWork::aiFlags).
    void StepAiRhythm(uint8_t* aiOn, float dt);

    uint8_t IsReady() const { return m_ready; }
    uint32_t GetBoneOffsetHandle() const { return m_boneOffset; }
    uint32_t GetFrameCounter() const { return m_frameCounter; }
    // The point the turret aimed at in its last frame.
    const varo::TVector3& GetAimPoint() const { return m_aim; }
    float GetLimitHeight() const { return m_limitHeight; }

private:
    uint32_t m_nodeHandle = 0;
    varo::TVector3 m_turretPosOffset{1.5f, 1.3f, 0.0f};
    float m_shotLength = 30.0f;
    float m_posLerpRate = 0.015f;
    float m_offsetPosLerpRate = 0.01f;
    float m_posLerpRateY = 0.02f;
    float m_rotLerpRate = 0.4f;
    float m_limitHeight = 1.1f;
    uint32_t m_frameCounter = 0;
    float m_MoveParamBaseHeight = 1.2f;
    float m_MoveParamLimitLength = 6.0f;
    float m_MoveParamLimit = 4.0f;
    float m_MoveParamPosRate = 0.8f;
    float m_GaugeColorChangeSec = 10.0f;
    float m_PropellerStepScale = 1.0f;
    float m_MoveParamHeight = 3.0f;
    float m_MoveParamWidth = 4.0f;
    float m_MoveParamCntRateX = 5.5f;
    float m_MoveParamCntRateY = 4.2f;
    float m_AiRecast = 2.0f;
    float m_AiRecastInterval = 5.0f;
    float m_aiOnTimer = 0.0f;
    float m_aiOffTimer = 0.0f;
    float m_startDelay = 2.0f;
    varo::TVector3 m_offsetTarget{0.0f, 2.1f, 0.0f};
    uint32_t m_boneOffset = 0;
    uint8_t m_ready = 0;
    varo::TVector3 m_aim;
    varo::CResProperty* m_pSavedCameraParams = nullptr;  // the chase camera's set before the switch
    uint8_t m_cameraSwitched = 0;
    friend struct AttachPlayerComponentPeek;  // read accessors only tests use
};

bool CompleteAttachPlayerComponentClass();

// The pose motion's frame for the gauge: start + (end - start) * (1 - left / duration), a zero
// duration counting as 1.
float ComputeTurretPoseFrame(float start, float end, const TurretGauge& gauge);
// True when the first state motion plays: no gauge, or at least `changeSeconds` left.
bool IsTurretFirstStateMotion(const TurretGauge& gauge, float changeSeconds);
// The gauge entry of the battle character's status record, when it has one.
TurretGauge FindTurretGauge(const BtlCharaWork& chara);

CAttachPlayerComponent* FindAttachPlayerComponent(varo::CObject* object);

}  // namespace vesk
