// CGameSystemGlobalParam: the game-wide tuning values of the field and the scenes around it
// (screen fades and filters, light refresh, the low-health alert, listener weights, menu mouse
// feel, jumping and gravity, the game-over sequence, drop rates, ship and airship handling, the
// experience curves). One record with the defaults from process start; game code reads the
// fields directly, tools and scripts by name through the global parameter registry. The record
// holds "posBlurRot" in radians; by name it is seen and set in degrees. The field order is the
// descriptor order, and the engine reads the fade block at fixed byte offsets.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/object/property/property.h"

namespace vesk {

struct CGameSystemGlobalParam {
    // Screen fades and filters.
    float inFadeTime = 1.0f;
    uint8_t inFadeType = 0;
    float outFadeTime = 1.0f;
    uint8_t outFadeType = 0;
    float overRate = 0.5f;  // the screen effects' time rate
    float posBlurPow = 2.5f;
    float posBlurAddColor = 0.05f;
    float posBlurAlpha = 0.2f;
    varo::TVector3 posBlurColor{1.0f, 1.0f, 1.0f};
    float posBlurBrightnessBaseRate = 0.3f;
    float posBlurAddAlphaDelayRate = 0.3f;
    float posBlurRot = 0.034906585f;  // radians (2 degrees)
    varo::CVector2 gaussOffset{1.0f, 1.0f};
    float gaussDispersion = 10.0f;
    varo::CVector2 snnOffset{0.01f, 0.01f};
    uint32_t snnWidthCount = 9;
    uint32_t snnHeightCount = 9;
    float posAlphaPow = 2.0f;
    float vecAlphaPow = 1.0f;
    float vecAlphaRough = 1.0f;
    float vecAlphaWidth = 1.0f;
    int8_t encountStartOutFadeType = 0;
    int8_t encountStartInFadeType = 2;
    int8_t encountEndOutFadeType = 2;
    int8_t encountEndInFadeType = 1;
    // Lights.
    float lightUpdateRate = 1.0f;
    bool isLightUpdateForce = false;
    bool isReserveLightUpdateForce = false;
    bool isReserveCharaLightUpdateForce = false;
    float camGroundHeightRate = 0.3f;
    float camGroundHeightInterpTime = 0.1f;
    // Low-health alert.
    float dyingAlertHP = 20.0f;
    float dyingAlertFadeTime = 0.8f;
    float dyingAlertAmplitude = 0.1f;
    float surFadeTime = 2.0f;
    // Fade durations: index 1 to 5 for fade kinds 1 to 5, index 0 for the other kinds.
    float fadeTypeTime[6] = {0.5f, 0.05f, 0.2f, 0.5f, 1.0f, 3.0f};
    float kingdomMoveSpeedUpRate = 1.0f;
    float listener_rate_rpg = 0.0f;
    float listener_rate_field = 0.0f;
    float listener_rate_event = 1.0f;
    float listener_rate_btl_event = 1.0f;
    float menuMouseDefaultScale = 2.0f;
    float menuMouseFocusScale = 2.4f;
    float menuMouseFocusKeepTime = 0.2f;
    float menuMouseScaleInterpRate = 0.4f;
    // Jumping and character movement.
    float townJumpRate = 0.7f;
    float jumpUpSpeed = 4.5f;
    float jumpDownSpeed = 0.9f;
    float jumpMoveSpeed = 6.0f;
    float jumpMoveAccelRate = 3.0f;
    float jumpMoveDecelRate = 3.0f;
    float jumpStopDecelRate = 6.0f;
    bool isJumpDownMotChange = true;
    bool isDisableMoveOutMotion = true;
    float cursorSpeedRate = 0.8f;  // the step of the cursor speed factor
    float cameraSpeedMouseRate = 0.8f;
    float cameraSpeedPadRate = 0.8f;
    float charaCollisionGravity = 19.6f;
    float gravityAccelLimit = 50.0f;
    float slopeAccelLimit = 50.0f;
    // Game over.
    float gameOver_UISuspend = 2.0f;
    float gameOver_WaitCapture = 1.0f;
    float gameOver_CapFadeTime = 0.3f;
    float gameOver_Dispersion = 0.8f;
    float gameOver_BlackFadeVal = 0.6f;
    // Items and skills.
    uint32_t sealSkillLevel = 30;
    uint32_t treasureDropRate = 20;
    uint32_t goldTreasureDropRate[3] = {0, 0, 0};
    uint32_t blueParpleTreasureDropRate[3] = {0, 10, 20};
    uint32_t parpleTreasureDropRate[3] = {20, 40, 70};
    uint32_t redTreasureDropRate[3] = {40, 110, 180};
    uint32_t blueTreasureDropRate[3] = {150, 250, 350};
    float fieldItemDiffBoostRate[3] = {1.0f, 1.0f, 1.0f};
    // Ship and airship.
    float shipSpeedScaleFast = 1.0f;
    float shipMiniMapScale = 1.0f;
    float airShipMiniMapScale = 1.0f;
    float airShipLandingCameraRefXZOfs = 3.0f;
    float airShipLandingCameraRefYOfs = 2.0f;
    float airShipLandingCameraLen = 20.0f;
    float airShipLandingCameraAngleX = 75.0f;
    float airShipLandingCameraAngleY = 0.0f;
    float airShipEffectOfsXZ = 10.0f;
    float airShipEffectOfsY = 2.0f;
    float airShipLandDownTime = 1.4f;
    float airShipLandingUpTime = 1.6f;
    float airShipPlayerLandingOnRate = 0.96f;
    float airShipPlayerLandingOffRate = 0.96f;
    float airShipJumpStartDelay = 0.15f;
    float menuMinVolume = 0.3f;
    // The experience a level needs: n^expNext_param1 + n x expNext_param2 + expNext_param3 for
    // n = level - 1; the expAdd values are the same form for added experience.
    float expNext_param1 = 2.8f;
    float expNext_param2 = 2000.0f;
    float expNext_param3 = 200.0f;
    float expAdd_param1 = 2.1f;
    float expAdd_param2 = 2000.0f;
    float expAdd_param3 = 200.0f;
    bool weekPointLightEnable = true;
    bool isReserveWeekPointLightForce = false;
    bool charaEdgeFadeEnable = true;
    // Squared movement below which a body standing still is not pushed by a push-mask contact.
    float colStopCheckThreshold = 1e-07f;
    float movieEdPlusDelayTime = 210.73f;
    // Equipment rarity tiers: the thresholds (out of 1000) of tiers 5 down to 1, per rarity row
    // (the game difficulty), and the passive level below which skill slot 1 comes released.
    uint32_t equipTierT5[3] = {0, 0, 0};
    uint32_t equipTierT4[3] = {0, 10, 20};
    uint32_t equipTierT3[3] = {20, 40, 70};
    uint32_t equipTierT2[3] = {40, 110, 180};
    uint32_t equipTierT1[3] = {150, 250, 350};
    uint32_t equipSkill1ReleaseLevel = 30;
    // The map drop weight factor of each game difficulty.
    float dropFactor[3] = {1.0f, 1.0f, 1.0f};

    static constexpr uint32_t kPropertyCount = 100;
    static const varo::PropertyDescTable* PropertyTable();
};
static_assert(offsetof(CGameSystemGlobalParam, outFadeTime) == 8);
static_assert(offsetof(CGameSystemGlobalParam, overRate) == 16);
static_assert(offsetof(CGameSystemGlobalParam, posBlurColor) == 32);
static_assert(offsetof(CGameSystemGlobalParam, gaussOffset) == 60);
static_assert(offsetof(CGameSystemGlobalParam, snnOffset) == 72);
static_assert(offsetof(CGameSystemGlobalParam, vecAlphaWidth) == 100);
static_assert(offsetof(CGameSystemGlobalParam, encountStartOutFadeType) == 104);
static_assert(offsetof(CGameSystemGlobalParam, encountEndInFadeType) == 107);

CGameSystemGlobalParam& GetGameSystemGlobalParam();

}  // namespace vesk
