// Readers of what engine/menu/text/system_font.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/menu/text/system_font.h"

namespace varo {

struct FontPeek {
    static FontColorFn GetColorCallback(const CFont& o) { return o.m_colorCallback; }
};

}  // namespace varo

namespace varo {

struct SystemFontPeek {
    static int16_t GetSizeReduction(const CSystemFont& o) { return o.m_sizeReduction; }
    static int16_t GetHeightReduction(const CSystemFont& o) { return o.m_heightReduction; }
    static const char* GetOpenTag(const CSystemFont& o) { return o.m_openTag; }
    static const char* GetCloseTag(const CSystemFont& o) { return o.m_closeTag; }
};

}  // namespace varo
