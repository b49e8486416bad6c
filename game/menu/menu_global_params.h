// Global parameter sets of the menus whose start-up defaults are fixed before any data is
// applied: the menu layout values and the three graphics presets of the options. Both are static
// records bound to their registry entries at start-up; data and scripts change them by name.
#pragma once

#include <cstdint>

#include "engine/object/property.h"

namespace vesk {

struct CMenuGlobalParam {
    uint16_t mapMenuRenderTargetWidth = 1920;
    uint16_t mapMenuRenderTargetHeight = 1080;
    bool bUseAnotherColor_Tag_HL = false;

    static const varo::PropertyDescTable* PropertyTable();
};

// One graphics preset. The byte behind texAnisoParam has no property name.
struct OptionPreset {
    uint32_t shadowSize;
    uint32_t texMipFilter;
    int8_t texAnisoParam;
    uint8_t m_reserved;  // 1 in every preset
    uint32_t SSAO_samplingNum;
    int8_t SSAO_boke;
    uint32_t Blur_loopCount;
    float Blur_blurAlpha;
    float SSR_samplingNum;
};

// Properties are named "param<N>_<value>", for example "param1_shadowSize".
struct COptionPresetParam {
    OptionPreset m_presets[3] = {
        {1024, 1, -1, 1, 1, 0, 1, 0.5f, 50.0f},
        {2048, 2, -1, 1, 0, -1, 0, -1.0f, 0.0f},
        {4096, 255, 16, 1, 12, 1, 15, 0.8f, 100.0f},
    };

    static const varo::PropertyDescTable* PropertyTable();
};

CMenuGlobalParam& GetMenuGlobalParam();
COptionPresetParam& GetOptionPresetParam();

}  // namespace vesk
