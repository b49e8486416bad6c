// The menu global parameter records, their property tables and their registry binding.
#include "game/menu/menu_global_params.h"

#include <cstddef>

#include "engine/foundation/registration.h"
#include "engine/object/global_param.h"

namespace vesk {
namespace menu_global_params_detail {

constinit CMenuGlobalParam g_menuGlobalParam;

}  // namespace menu_global_params_detail

// clang-format off
VARO_PROPERTY_TABLE(CMenuGlobalParam, nullptr){
    VARO_PROP(mapMenuRenderTargetWidth),
    VARO_PROP(mapMenuRenderTargetHeight),
    VARO_PROP(bUseAnotherColor_Tag_HL),
} VARO_PROPERTY_TABLE_END;

// clang-format on

CMenuGlobalParam& GetMenuGlobalParam() {
    return menu_global_params_detail::g_menuGlobalParam;
}

COptionPresetParam& GetOptionPresetParam() {
    return varo::GetOptionPresetParam();
}

namespace menu_global_params_detail {

void* MenuGlobalParamInstance() {
    return &g_menuGlobalParam;
}
const varo::PropertyDescTable* MenuGlobalParamTable(void*) {
    return CMenuGlobalParam::PropertyTable();
}

void BindMenuGlobalParams() {
    using varo::operator""_h;
    varo::BindGlobalParam("CMenuGlobalParam"_h, &MenuGlobalParamInstance, &MenuGlobalParamTable);
}

VARO_STARTUP_RECORD(kMenuGlobalParamsRecord, varo::StartupKind::kGlobalParams, varo::kStartupRankGame,
                    &BindMenuGlobalParams, nullptr, nullptr);

}  // namespace menu_global_params_detail
}  // namespace vesk
