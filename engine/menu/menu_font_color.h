// The menu font colours: the global parameter set "CMenuFontColorSetting" with twelve {r, g, b}
// entries (0 until property data fills them) and GetMenuFontColor, the named-colour lookup the
// style fonts use in place of the built-in colours.
#pragma once

#include <cstdint>

#include "engine/object/property.h"

namespace varo {

inline constexpr uint32_t kMenuFontColorCount = 12;

struct CMenuFontColorSetting {
    int32_t color00[3] = {};
    int32_t color01[3] = {};
    int32_t color02[3] = {};
    int32_t color03[3] = {};
    int32_t color04[3] = {};
    int32_t color05[3] = {};
    int32_t color06[3] = {};
    int32_t color07[3] = {};
    int32_t color08[3] = {};
    int32_t color09[3] = {};
    int32_t color10[3] = {};
    int32_t color11[3] = {};

    // Entry n (0..11) as {r, g, b}; null outside.
    int32_t* Entry(uint32_t n);

    static const PropertyDescTable* PropertyTable();
};

CMenuFontColorSetting& GetMenuFontColorSetting();

// A colour number below 12: ((r x 256) + g) x 256 + b of that entry; 12 and above: 0.
uint32_t GetMenuFontColor(uint8_t colour);

}  // namespace varo
