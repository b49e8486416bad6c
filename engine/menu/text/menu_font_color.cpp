// The menu font colour set, its property table and its registry binding.
#include "engine/menu/text/menu_font_color.h"

#include "engine/foundation/text/language_code.h"
#include "engine/foundation/registration.h"
#include "engine/object/property/global_param.h"

namespace varo {

namespace menu_font_color_detail {

// Holds the one menu font colour set and registers it as a global parameter, so property data can
// fill it by field name. The object is constant-initialised, so it exists before the startup
// record below binds it. Binding hands over two callbacks, one for the object and one for its
// property table. Readers go through GetMenuFontColorSetting, and GetMenuFontColor packs one entry
// into a single number.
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
    VARO_PROP(m_color_tag_BLACK), VARO_PROP(m_color_tag_WHITE), VARO_PROP(m_color_tag_RED),
    VARO_PROP(m_color_tag_YELLOW), VARO_PROP(m_color_tag_GREEN), VARO_PROP(m_color_tag_BLUE),
    VARO_PROP(m_color_tag_SKIN), VARO_PROP(m_color_tag_ORANGE), VARO_PROP(m_color_tag_BROWN),
    VARO_PROP(m_color_tag_VIOLET), VARO_PROP(m_color_tag_PINK), VARO_PROP(m_color_tag_L_YELLOW),
    VARO_PROP(sizeOffsetJP), VARO_PROP(sizeOffsetRU), VARO_PROP(sizeOffsetOther),
    VARO_PROP(fMipmapChangeLength3D),
} VARO_PROPERTY_TABLE_END;
// clang-format on

uint32_t* CMenuFontColorSetting::Entry(uint32_t n) {
    // The position in this list is the colour number that callers pass, so the order must match
    // the tag kinds 0 to 11: 2 gives red, 11 gives L_YELLOW.
    uint32_t* const entries[kMenuFontColorCount] = {
        m_color_tag_BLACK, m_color_tag_WHITE, m_color_tag_RED,    m_color_tag_YELLOW,
        m_color_tag_GREEN, m_color_tag_BLUE,  m_color_tag_SKIN,   m_color_tag_ORANGE,
        m_color_tag_BROWN, m_color_tag_VIOLET, m_color_tag_PINK, m_color_tag_L_YELLOW};
    return n < kMenuFontColorCount ? entries[n] : nullptr;
}

CMenuFontColorSetting& CMenuFontColorSetting::Reset() {
    // Saved first because the assignment below puts every field back to its default.
    const float distance = fMipmapChangeLength3D;
    *this = CMenuFontColorSetting{};
    fMipmapChangeLength3D = distance;
    return *this;
}

int16_t CMenuFontColorSetting::SizeOffsetFor(int32_t language) const {
    const uint32_t value = language == kGameLanguageJapanese  ? sizeOffsetJP
                           : language == kGameLanguageRussian ? sizeOffsetRU
                                                              : sizeOffsetOther;
    // Going through uint16_t keeps the sign bit of the low half: 0xFFFD becomes -3, and 0x00010002
    // becomes 2.
    return static_cast<int16_t>(static_cast<uint16_t>(value & 0xFFFFu));
}

CMenuFontColorSetting& GetMenuFontColorSetting() {
    return menu_font_color_detail::g_menuFontColorSetting;
}

uint32_t GetMenuFontColor(uint8_t colour) {
    const uint32_t* entry = GetMenuFontColorSetting().Entry(colour);
    if (entry == nullptr) return 0;
    // {255, 128, 0} gives 0xFF8000. Components are not masked, so each must stay within 0..255; a
    // green of 256 would add 1 to red.
    return ((entry[0] * 256u) + entry[1]) * 256u + entry[2];
}

}  // namespace varo
