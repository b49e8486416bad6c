// The graphics-quality parameter set: built-in rows, the property table in its published order
// and the registry binding.
#include "engine/pipeline/option_preset_param.h"

#include <cstddef>

#include "engine/foundation/registration.h"
#include "engine/object/property/global_param.h"

namespace varo {
namespace option_preset_param_detail {

// Supplies quality settings for three levels, from built-in rows that loaded parameter data can
// overwrite through a property table. The built-in function initialises the one global instance
// and also gives callers a fresh default set. The start-up record names the function that binds
// the instance and its table to the global parameters under a hashed name. Lookups take the set
// and a level, and a texture row then passes through MakeSamplerOverride to become sampler
// settings.
constexpr COptionPresetParam BuiltInOptionPresets() {
    COptionPresetParam p{};
    const uint32_t shadow[3] = {1024, 2048, 4096};
    // Through MakeSamplerOverride these rows become {0, -1, 1}, {1, -1, 1} and {255, 16, 1}, so
    // only level 2 sets an anisotropy floor.
    const OPTION_TEXTURE_ROW texture[3] = {{1, -1, 1}, {2, -1, 1}, {255, 16, 1}};
    // Values follow the field order of OPTION_EFFECT_ROW. Each value of level 1 is zero or
    // negative, so that level leaves the light data as it is.
    const OPTION_EFFECT_ROW effect[3] = {
        {1, 0, 1, 0.5f, 50.0f}, {0, -1, 0, -1.0f, 0.0f}, {12, 1, 15, 0.8f, 100.0f}};
    for (uint32_t n = 0; n < 3; ++n) {
        p.m_shadowSize[n] = shadow[n];
        p.m_texture[n] = texture[n];
        p.m_effect[n] = effect[n];
    }
    return p;
}

// constinit demands compile-time initialisation, so the rows are in place before any start-up code
// can read or bind them.
constinit COptionPresetParam g_optionPresetParam = BuiltInOptionPresets();

template <class T>
PropertyDesc OptionEntry(const char* name, size_t offset) {
    return MakePropEntry<T>(name, static_cast<uint32_t>(offset), sizeof(T), CopyFieldOut, CopyFieldIn);
}

#define VARO_OPTION_SHADOW(n)                                                   \
    option_preset_param_detail::OptionEntry<uint32_t>("param" #n "_shadowSize", \
                                                      offsetof(VaroPropClass, m_shadowSize) + (n)*4)
// The offset is array start, plus row, plus field: VARO_OPTION_FX(1, Blur_loopCount) gives 36 + 20
// + 8 = 64 under the name "param1_Blur_loopCount". Renaming a field therefore also renames its
// property.
#define VARO_OPTION_ROW(n, row, Row, field)                        \
    option_preset_param_detail::OptionEntry<decltype(Row::field)>( \
        "param" #n "_" #field, offsetof(VaroPropClass, row) + (n) * sizeof(Row) + offsetof(Row, field))
#define VARO_OPTION_TEX(n, field) VARO_OPTION_ROW(n, m_texture, OPTION_TEXTURE_ROW, field)
#define VARO_OPTION_FX(n, field) VARO_OPTION_ROW(n, m_effect, OPTION_EFFECT_ROW, field)

}  // namespace option_preset_param_detail

// clang-format off
VARO_PROPERTY_TABLE(COptionPresetParam, nullptr){
    // The texture rows' enabled byte has no entry, so loading through this table leaves it at its
    // built-in 1.
    VARO_OPTION_SHADOW(0), VARO_OPTION_SHADOW(1), VARO_OPTION_SHADOW(2),
    VARO_OPTION_TEX(0, texMipFilter), VARO_OPTION_TEX(0, texAnisoParam),
    VARO_OPTION_TEX(1, texMipFilter), VARO_OPTION_TEX(1, texAnisoParam),
    VARO_OPTION_TEX(2, texMipFilter), VARO_OPTION_TEX(2, texAnisoParam),
    VARO_OPTION_FX(0, SSAO_samplingNum), VARO_OPTION_FX(0, SSAO_boke),
    VARO_OPTION_FX(1, SSAO_samplingNum), VARO_OPTION_FX(1, SSAO_boke),
    VARO_OPTION_FX(2, SSAO_samplingNum), VARO_OPTION_FX(2, SSAO_boke),
    VARO_OPTION_FX(0, SSR_samplingNum), VARO_OPTION_FX(1, SSR_samplingNum), VARO_OPTION_FX(2, SSR_samplingNum),
    VARO_OPTION_FX(0, Blur_loopCount), VARO_OPTION_FX(0, Blur_blurAlpha),
    VARO_OPTION_FX(1, Blur_loopCount), VARO_OPTION_FX(1, Blur_blurAlpha),
    VARO_OPTION_FX(2, Blur_loopCount), VARO_OPTION_FX(2, Blur_blurAlpha),
} VARO_PROPERTY_TABLE_END;
// clang-format on

#undef VARO_OPTION_FX
#undef VARO_OPTION_TEX
#undef VARO_OPTION_ROW
#undef VARO_OPTION_SHADOW

COptionPresetParam MakeDefaultOptionPresetParam() {
    return option_preset_param_detail::BuiltInOptionPresets();
}

COptionPresetParam& GetOptionPresetParam() {
    return option_preset_param_detail::g_optionPresetParam;
}

OPTION_TEXTURE_ROW GetOptionTextureRow(const COptionPresetParam& param, uint32_t level) {
    // The zero enabled byte makes MakeSamplerOverride return its "off" result for such a level.
    if (level >= COptionPresetParam::kLevelCount) return {255, -1, 0};
    return param.m_texture[level];
}

SAMPLER_OVERRIDE MakeSamplerOverride(const OPTION_TEXTURE_ROW& row) {
    if (row.enabled == 0) return {255, -1, 0};
    // Filters of 3 and above keep their low byte, so 255 stays 255, the same value that filter 0
    // maps to.
    uint8_t mip = static_cast<uint8_t>(row.texMipFilter);
    if (row.texMipFilter == 0) {
        mip = 255;
    } else if (row.texMipFilter == 1) {
        mip = 0;
    } else if (row.texMipFilter == 2) {
        mip = 1;
    }
    return {mip, row.texAnisoParam, 1};
}

uint16_t GetOptionShadowSize(const COptionPresetParam& param, uint32_t level) {
    if (level >= COptionPresetParam::kLevelCount) return 0;
    // The stored 32-bit size is narrowed to 16 bits, so loaded sizes must stay at or below 65535;
    // the largest built-in one is 4096.
    return static_cast<uint16_t>(param.m_shadowSize[level]);
}

namespace option_preset_param_detail {

void* OptionPresetInstance() {
    return &g_optionPresetParam;
}
// The instance argument is ignored because one table describes the type.
const PropertyDescTable* OptionPresetTable(void*) {
    return COptionPresetParam::PropertyTable();
}
void BindOptionPresetParam() {
    BindGlobalParam("COptionPresetParam"_h, &OptionPresetInstance, &OptionPresetTable);
}

VARO_STARTUP_RECORD(kOptionPresetParamRecord, StartupKind::kGlobalParams, kStartupRankEngine,
                    &BindOptionPresetParam, nullptr, nullptr);

}  // namespace option_preset_param_detail
}  // namespace varo
