// Readers of what engine/menu/text/menu_text_component.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/menu/text/menu_text_component.h"

namespace varo {

struct MenuTextPeek {
    static uint32_t GetStringHandle(const CMenuText& o) { return o.m_stringHandle; }
    static const float* GetLastTranslation(const CMenuText& o) { return o.m_lastTranslation; }
};

}  // namespace varo
