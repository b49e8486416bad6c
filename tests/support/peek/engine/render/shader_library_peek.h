// Readers of what engine/render/shader_library.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/render/shader_library.h"

namespace varo {

struct ShaderLibraryPeek {
    static uint16_t GetProgramCapacity(const CShaderLibrary& o) { return o.m_programCapacity; }
    static uint32_t GetLiveVariantCount(const CShaderLibrary& o) { return o.m_liveVariants; }
};

}  // namespace varo
