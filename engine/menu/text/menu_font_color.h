// The menu font colours: the global parameter set "CMenuFontColorSetting" with twelve {r, g, b}
// entries named after their colour tags (0 until property data fills them), the per-language
// size offsets and the world-space text mip-map distance, and GetMenuFontColor, the named-colour
// lookup the style fonts use in place of the built-in colours.
#pragma once

#include <cstdint>

#include "engine/object/property/property.h"

namespace varo {

inline constexpr uint32_t kMenuFontColorCount = 12;

struct CMenuFontColorSetting {
    // The colours of the tag kinds 0..11, {r, g, b} each.
    uint32_t m_color_tag_BLACK[3] = {};
    uint32_t m_color_tag_WHITE[3] = {};
    uint32_t m_color_tag_RED[3] = {};
    uint32_t m_color_tag_YELLOW[3] = {};
    uint32_t m_color_tag_GREEN[3] = {};
    uint32_t m_color_tag_BLUE[3] = {};
    uint32_t m_color_tag_SKIN[3] = {};
    uint32_t m_color_tag_ORANGE[3] = {};
    uint32_t m_color_tag_BROWN[3] = {};
    uint32_t m_color_tag_VIOLET[3] = {};
    uint32_t m_color_tag_PINK[3] = {};
    uint32_t m_color_tag_L_YELLOW[3] = {};
    // Menu font size offsets by language; the low 16 bits are read as a signed value.
    uint32_t sizeOffsetJP = 0;
    uint32_t sizeOffsetRU = 0;
    uint32_t sizeOffsetOther = 0;
    // Distance at which world-space texts change their mip-map level.
    float fMipmapChangeLength3D = 0.0f;

    // Entry n (0..11) as {r, g, b}; null outside.
    uint32_t* Entry(uint32_t n);
    // Zeroes the colours and size offsets; the mip-map distance keeps its value.
    CMenuFontColorSetting& Reset();
    // The size offset of a game language (Japanese, Russian, any other), as the signed value of
    // its low 16 bits.
    int16_t SizeOffsetFor(int32_t language) const;

    static const PropertyDescTable* PropertyTable();
};

CMenuFontColorSetting& GetMenuFontColorSetting();

// A colour number below 12: ((r x 256) + g) x 256 + b of that entry; 12 and above: 0.
uint32_t GetMenuFontColor(uint8_t colour);

}  // namespace varo
