// Readers of what engine/menu/menu_object.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/menu/menu_object.h"

namespace varo {

struct MenuObjectPeek {
    // The opening stage the group waits for (0: none left). Members of "common" and of the current
    // group that open with the group and carry a stage above 0 are made with it but opened stage
    // by stage, the lowest first, each once all its copies are set up; a stage opens at the
    // earliest a step after the one before it.
    static int32_t GetOpenStage(const CMenuObject& o) { return o.m_openStage; }
};

}  // namespace varo
