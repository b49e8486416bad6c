// The menu global parameter records, their property tables and their registry binding.
#include "game/menu/menu_global_params.h"

#include <cstddef>

#include "engine/object/global_param.h"
#include "engine/object/registration.h"

namespace vesk {
namespace menu_global_params_detail {

constinit CMenuGlobalParam g_menuGlobalParam;
constinit COptionPresetParam g_optionPresetParam;

// One entry of preset `n`: its member `field`, named "param<n>_<field>".
template <class T>
varo::PropertyDesc PresetEntry(const char* name, size_t offset) {
    return varo::MakePropEntry<T>(name, static_cast<uint32_t>(offset), sizeof(T), varo::CopyFieldOut,
                                  varo::CopyFieldIn);
}

#define VESK_PRESET_ENTRY(n, field)                                        \
    menu_global_params_detail::PresetEntry<decltype(OptionPreset::field)>( \
        "param" #n "_" #field,                                             \
        offsetof(VaroPropClass, m_presets) + (n) * sizeof(OptionPreset) + offsetof(OptionPreset, field))
#define VESK_PRESET_ENTRIES(n)                                                       \
    VESK_PRESET_ENTRY(n, shadowSize), VESK_PRESET_ENTRY(n, texMipFilter),            \
        VESK_PRESET_ENTRY(n, texAnisoParam), VESK_PRESET_ENTRY(n, SSAO_samplingNum), \
        VESK_PRESET_ENTRY(n, SSAO_boke), VESK_PRESET_ENTRY(n, Blur_loopCount),       \
        VESK_PRESET_ENTRY(n, Blur_blurAlpha), VESK_PRESET_ENTRY(n, SSR_samplingNum)

}  // namespace menu_global_params_detail

// clang-format off
VARO_PROPERTY_TABLE(CMenuGlobalParam, nullptr){
    VARO_PROP(mapMenuRenderTargetWidth),
    VARO_PROP(mapMenuRenderTargetHeight),
    VARO_PROP(bUseAnotherColor_Tag_HL),
} VARO_PROPERTY_TABLE_END;

VARO_PROPERTY_TABLE(COptionPresetParam, nullptr){
    VESK_PRESET_ENTRIES(0),
    VESK_PRESET_ENTRIES(1),
    VESK_PRESET_ENTRIES(2),
} VARO_PROPERTY_TABLE_END;
// clang-format on

#undef VESK_PRESET_ENTRIES
#undef VESK_PRESET_ENTRY

CMenuGlobalParam& GetMenuGlobalParam() {
    return menu_global_params_detail::g_menuGlobalParam;
}

COptionPresetParam& GetOptionPresetParam() {
    return menu_global_params_detail::g_optionPresetParam;
}

namespace menu_global_params_detail {

void* MenuGlobalParamInstance() {
    return &g_menuGlobalParam;
}
const varo::PropertyDescTable* MenuGlobalParamTable(void*) {
    return CMenuGlobalParam::PropertyTable();
}
void* OptionPresetParamInstance() {
    return &g_optionPresetParam;
}
const varo::PropertyDescTable* OptionPresetParamTable(void*) {
    return COptionPresetParam::PropertyTable();
}

void BindMenuGlobalParams() {
    using varo::operator""_h;
    varo::BindGlobalParam("CMenuGlobalParam"_h, &MenuGlobalParamInstance, &MenuGlobalParamTable);
    varo::BindGlobalParam("COptionPresetParam"_h, &OptionPresetParamInstance, &OptionPresetParamTable);
}

VARO_STARTUP_RECORD(kMenuGlobalParamsRecord, varo::StartupKind::kGlobalParams, varo::kStartupRankGame,
                    &BindMenuGlobalParams, nullptr, nullptr);

}  // namespace menu_global_params_detail
}  // namespace vesk
