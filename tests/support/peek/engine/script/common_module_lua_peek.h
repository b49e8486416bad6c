// Readers of what engine/script/common_module_lua.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/script/common_module_lua.h"

namespace varo {

struct CommonModuleLuaPeek {
    static uint32_t GetIncludeHoldCount(const CCommonModuleLua& o) { return o.m_includeHoldCount; }
};

}  // namespace varo
