// Readers of what engine/pipeline/model_draw_list.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/pipeline/model_draw_list.h"

namespace varo {

struct DrawObjectListPeek {
    static void* GetCallbackUser(const DrawObjectList& o) { return o.m_callbackUser; }
};

}  // namespace varo
