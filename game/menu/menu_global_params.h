// Global parameter sets of the menus whose start-up defaults are fixed before any data is
// applied: the menu layout values (bound here) and, through the render pipeline's set, the three
// graphics presets of the options. Data and scripts change them by name.
#pragma once

#include <cstdint>

#include "engine/object/property.h"
#include "engine/pipeline/option_preset_param.h"

namespace vesk {

struct CMenuGlobalParam {
    uint16_t mapMenuRenderTargetWidth = 1920;
    uint16_t mapMenuRenderTargetHeight = 1080;
    bool bUseAnotherColor_Tag_HL = false;

    static const varo::PropertyDescTable* PropertyTable();
};

// The graphics presets are the render pipeline's quality parameter set.
using varo::COptionPresetParam;

CMenuGlobalParam& GetMenuGlobalParam();
COptionPresetParam& GetOptionPresetParam();

}  // namespace vesk
