// Readers of what engine/model/model_component.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/model/model_component.h"

namespace varo {

struct gmdCObjModelComponentPeek {
    static uint16_t GetFadeProgress(const gmdCObjModelComponent& o) { return o.m_fadeProgress; }
};

}  // namespace varo
