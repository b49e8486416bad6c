// Readers of what game/menu/windows/menu_loading_screen.h holds, for tests (the program has no use for them).
#pragma once

#include "game/menu/windows/menu_loading_screen.h"

namespace vesk {

struct MenuLoadingPeek {
    static bool IsCaptionShown(const CMenuLoading& o) { return o.m_captionShown; }
    static bool IsSaveIconShown(const CMenuLoading& o) { return o.m_saveIconShown; }
    static bool IsCaptionAllowed(const CMenuLoading& o) { return o.m_captionAllowed; }
    static const varo::CResTexture* GetPicture(const CMenuLoading& o) { return o.m_picture; }
};

}  // namespace vesk
