// Readers of what engine/file/res_effect_base.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/file/res_effect_base.h"

namespace varo {

struct ResEffectBasePeek {
    // The file's base name (empty when it did not fit in 31 characters).
    static const char* GetFileName(const CResEffectBase& o) { return o.m_fileName; }
};

}  // namespace varo
