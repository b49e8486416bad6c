// Readers of what engine/menu/text/menu_naming.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/menu/text/menu_naming.h"

namespace varo {

struct MenuNamingSettingPeek {
    static uint16_t GetNameCapacity(const CMenuNamingSetting& o) { return o.m_nameCapacity; }
};

}  // namespace varo

namespace varo {

struct MenuAttachLocatorPeek {
    static bool IsDrivenByParent(const CMenuAttachLocator& o) { return o.m_drivenByParent != 0; }
};

}  // namespace varo
