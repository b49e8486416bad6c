// CParticleDrawObj's shader information list (the particle shaders in use, by name): exists
// before the main code, empty (capacity 0) until the particle draw code sizes it.
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"
#include "engine/foundation/list_data_if.h"
#include "engine/foundation/list_memory.h"

namespace varo {

class CParticleDrawObj {
public:
    struct PTL_SHADER_INFO {
        uint32_t nameHash = 0;
        void* shader = nullptr;
        static constexpr auto kListKey = &PTL_SHADER_INFO::nameHash;
    };
    using ShaderInfoList = varo::CListData<PTL_SHADER_INFO, uint32_t, varo::CListDataMemory<1>,
                                           varo::CListDataDataIF<PTL_SHADER_INFO>>;
    static ShaderInfoList& GetShaderInfoList();
};

}  // namespace varo
