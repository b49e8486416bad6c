// COptionPresetParam: the three graphics-quality levels (0, 1, 2) as one global parameter set:
// shadow-map sizes, a texture row (mip filter, anisotropy floor, enabled byte) and an effect row
// (ambient-occlusion samples and softening, motion-blur loops and alpha, reflection samples) per
// level. The single instance starts with the built-in rows and is overwritten by loaded global
// parameter data through its 24 properties. A zero or negative effect value means "keep the
// light data's value".
#pragma once

#include <cstdint>

#include "engine/object/property/property.h"

namespace varo {

struct OPTION_TEXTURE_ROW {
    uint32_t texMipFilter;
    int8_t texAnisoParam;
    uint8_t enabled;  // not a property
};
static_assert(sizeof(OPTION_TEXTURE_ROW) == 8);

struct OPTION_EFFECT_ROW {
    uint32_t SSAO_samplingNum;
    int8_t SSAO_boke;
    uint32_t Blur_loopCount;
    float Blur_blurAlpha;
    float SSR_samplingNum;
};
static_assert(sizeof(OPTION_EFFECT_ROW) == 20);

struct COptionPresetParam {
    static constexpr uint32_t kLevelCount = 3;

    uint32_t m_shadowSize[kLevelCount];
    OPTION_TEXTURE_ROW m_texture[kLevelCount];
    OPTION_EFFECT_ROW m_effect[kLevelCount];

    // The 24 properties, "param<N>_<value>" (built once, thread-safe).
    static const PropertyDescTable* PropertyTable();
};
static_assert(sizeof(COptionPresetParam) == 96);

// The built-in rows.
COptionPresetParam MakeDefaultOptionPresetParam();
// The single instance (registered as "COptionPresetParam").
COptionPresetParam& GetOptionPresetParam();

// The texture row of a texture-quality option: levels 3 and above give {255, -1, 0} (no override).
OPTION_TEXTURE_ROW GetOptionTextureRow(const COptionPresetParam& param, uint32_t level);
// The sampler override a texture row gives: mip filter 0 -> 255 (none), 1 -> 0, 2 -> 1 (linear),
// any other value unchanged; anisotropy floor as stored (negative: none); off when not enabled.
struct SAMPLER_OVERRIDE {
    uint8_t mipFilter;
    int8_t anisotropyFloor;
    uint8_t enabled;
};
SAMPLER_OVERRIDE MakeSamplerOverride(const OPTION_TEXTURE_ROW& row);
// The shadow-map size of a shadow-quality option, or 0 for a level of 3 or more.
uint16_t GetOptionShadowSize(const COptionPresetParam& param, uint32_t level);

}  // namespace varo
