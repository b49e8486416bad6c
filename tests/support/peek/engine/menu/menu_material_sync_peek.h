// Readers of what engine/menu/menu_material_sync.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/menu/menu_material_sync.h"

namespace varo {

struct MenuRefMaterialSyncPeek {
    static bool IsFound(const CMenuRefMaterialSync& o) { return o.m_found; }
    static bool IsResetRequested(const CMenuRefMaterialSync& o) { return o.m_resetRequested; }
};

}  // namespace varo
