// GameSystemGlobalParam: the game's system tuning values that the screen fades and effects read
// (fade times and kinds, the screen-effect time rate "overRate", the radial blur, Gaussian blur,
// filter and wipe settings, the encounter transition kinds, the body push-out's stop threshold),
// at fixed byte offsets, and the cursor speed step and experience curves of the game-data queries.
// One global record with the defaults; the engine reads "overRate" through the pointer the game
// systems install.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vesk {

struct GameSystemGlobalParam {
    float inFadeTime = 0.0f;
    uint8_t inFadeType = 0;
    float outFadeTime = 0.0f;
    uint8_t outFadeType = 0;
    float overRate = 0.5f;
    float posBlurPow = 0.0f;
    float posBlurAddColor = 0.0f;
    float posBlurAlpha = 0.0f;
    float posBlurColor[4] = {};
    float posBlurBrightnessBaseRate = 0.0f;
    float posBlurAddAlphaDelayRate = 0.0f;
    float posBlurRot = 0.0f;
    float gaussOffset[2] = {};
    float gaussDispersion = 0.0f;
    float snnOffset[2] = {};
    float snnWidthCount = 0.0f;
    float snnHeightCount = 0.0f;
    float posAlphaPow = 0.0f;
    float vecAlphaPow = 0.0f;
    float vecAlphaRough = 0.0f;
    float vecAlphaWidth = 0.0f;
    uint8_t encountStartOutFadeType = 0;
    uint8_t encountStartInFadeType = 0;
    uint8_t encountEndOutFadeType = 0;
    uint8_t encountEndInFadeType = 0;
    // Squared movement below which a body standing still is not pushed by a push-mask contact.
    float colStopCheckThreshold = 1e-07f;
    float cursorSpeedRate = 0.8f;  // the step of the cursor speed factor
    // The experience a level needs: n^expNext_param1 + n x expNext_param2 + expNext_param3 for
    // n = level - 1; the expAdd values are the same form for added experience.
    float expNext_param1 = 2.8f;
    float expNext_param2 = 2000.0f;
    float expNext_param3 = 200.0f;
    float expAdd_param1 = 2.1f;
    float expAdd_param2 = 2000.0f;
    float expAdd_param3 = 200.0f;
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
};
static_assert(offsetof(GameSystemGlobalParam, outFadeTime) == 8);
static_assert(offsetof(GameSystemGlobalParam, overRate) == 16);
static_assert(offsetof(GameSystemGlobalParam, posBlurColor) == 32);
static_assert(offsetof(GameSystemGlobalParam, gaussOffset) == 60);
static_assert(offsetof(GameSystemGlobalParam, snnOffset) == 72);
static_assert(offsetof(GameSystemGlobalParam, vecAlphaWidth) == 100);
static_assert(offsetof(GameSystemGlobalParam, encountStartOutFadeType) == 104);
static_assert(offsetof(GameSystemGlobalParam, encountEndInFadeType) == 107);

GameSystemGlobalParam& GetGameSystemGlobalParam();

}  // namespace vesk
