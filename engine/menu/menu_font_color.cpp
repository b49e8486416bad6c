// The menu font colour set, its property table and its registry binding.
#include "engine/menu/menu_font_color.h"

#include "engine/foundation/registration.h"
#include "engine/object/global_param.h"

namespace varo {

namespace menu_font_color_detail {

// Holds one constant-initialised colour set for the whole program. A start-up record binds its
// instance and table callbacks under the set's name hash, which gives property data a way to the
// twelve entries, and GetMenuFontColor turns the chosen entry into a single packed number.
constinit CMenuFontColorSetting g_menuFontColorSetting;

void* MenuFontColorInstance() {
    return &g_menuFontColorSetting;
}

const PropertyDescTable* MenuFontColorTable(void*) {
    return CMenuFontColorSetting::PropertyTable();
}

void BindMenuFontColorSetting() {
    BindGlobalParam("CMenuFontColorSetting"_h, &MenuFontColorInstance, &MenuFontColorTable);
}

VARO_STARTUP_RECORD(kMenuFontColorRecord, StartupKind::kGlobalParams, kStartupRankEngine,
                    &BindMenuFontColorSetting, nullptr, nullptr);

}  // namespace menu_font_color_detail

// clang-format off
VARO_PROPERTY_TABLE(CMenuFontColorSetting, nullptr){
    VARO_PROP(color00), VARO_PROP(color01), VARO_PROP(color02), VARO_PROP(color03),
    VARO_PROP(color04), VARO_PROP(color05), VARO_PROP(color06), VARO_PROP(color07),
    VARO_PROP(color08), VARO_PROP(color09), VARO_PROP(color10), VARO_PROP(color11),
} VARO_PROPERTY_TABLE_END;
// clang-format on

int32_t* CMenuFontColorSetting::Entry(uint32_t n) {
    int32_t* const entries[kMenuFontColorCount] = {color00, color01, color02, color03, color04, color05,
                                                   color06, color07, color08, color09, color10, color11};
    return n < kMenuFontColorCount ? entries[n] : nullptr;
}

CMenuFontColorSetting& GetMenuFontColorSetting() {
    return menu_font_color_detail::g_menuFontColorSetting;
}

// {255, 128, 0} gives (255 x 256 + 128) x 256 + 0 = 0xFF8000. The parts are not clamped: 256 in
// the last part carries into the middle one, so {0, 0, 256} packs the same as {0, 1, 0}, and a
// negative part wraps as unsigned.
uint32_t GetMenuFontColor(uint8_t colour) {
    const int32_t* entry = GetMenuFontColorSetting().Entry(colour);
    if (entry == nullptr) return 0;
    const uint32_t r = static_cast<uint32_t>(entry[0]);
    const uint32_t g = static_cast<uint32_t>(entry[1]);
    const uint32_t b = static_cast<uint32_t>(entry[2]);
    return ((r * 256u) + g) * 256u + b;
}

}  // namespace varo
