// The render settings the pipeline reads each frame: the anti-aliasing mode and its thirteen
// floats, the three quality settings (ambient occlusion, motion blur, reflections; 0-2, 3 = off),
// four on/off setting bytes, and the 11 x 4 effect switch table whose column 0 holds the live
// switches. The owner of the post-effect global parameter set installs its record here; until
// then the pipeline uses a record with the start values.
#pragma once

#include <cstdint>

namespace varo {

enum PostEffectSwitch : uint32_t {
    kSwitchAA,
    kSwitchSSAO,
    kSwitchSSR,
    kSwitchToneMap,
    kSwitchDOF,
    kSwitchSunShaft,
    kSwitchVignette,
    kSwitchBloom,
    kSwitchLensFlare,
    kSwitchMotionBlur,
    kSwitchDyingEffect,
    kPostEffectSwitchCount,
};

struct POST_EFFECT_SETTINGS {
    uint8_t aaType = 0;
    float aaValues[13] = {1, 1, 1, 1, 0.5f, 0.5f, 0.5f, 1, 8, 1, 1, 0.1f, 16};
    uint8_t qualitySSAO = 1;
    uint8_t qualityMotionBlur = 1;
    uint8_t qualitySSR = 1;
    uint8_t qualityLevel = 0;  // the column of the switch table
    uint8_t settingAA = 1;  // 0 turns the switch off
    uint8_t settingBloom = 1;
    uint8_t settingDOF = 1;
    uint8_t settingSunShaft = 1;
    uint8_t switchTable[kPostEffectSwitchCount][4] = {
        {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1},
        {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1},
    };

    bool IsOn(PostEffectSwitch s) const { return s < kPostEffectSwitchCount && switchTable[s][0] != 0; }
    void SetSwitch(PostEffectSwitch s, uint8_t value) {
        if (s < kPostEffectSwitchCount) switchTable[s][0] = value;
    }
};

// Never null: the installed record or the built-in one.
POST_EFFECT_SETTINGS* GetPostEffectSettings();
// Null restores the built-in record.
void SetPostEffectSettings(POST_EFFECT_SETTINGS* settings);

}  // namespace varo
