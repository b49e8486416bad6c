// LuaScriptSetDesc: what a script set is set up from (the script file's path, the memory areas
// of the script states and of the script resource, the load flag). A copy made with Assign owns
// its path: it points at the copy's own buffer, at most 255 characters and always terminated.
#pragma once

#include <cstdint>

namespace varo {

struct LuaScriptSetDesc {
    static constexpr uint32_t kPathCapacity = 256;  // 255 characters and the terminator

    char m_pathBuffer[kPathCapacity] = {};
    uint8_t m_scriptAreaId = 0;  // the area each script object makes its script state from
    uint8_t m_resourceAreaId = 0;  // the area the script resource is requested with
    const char* m_pPath = nullptr;  // may point anywhere; in a copy, at m_pathBuffer
    uint8_t m_loadFlag = 0;  // passed on to the script resource request

    // Makes `destination` a copy of `source` and returns it. A null source path copies as "".
    // Safe when both are the same record.
    static LuaScriptSetDesc& Assign(LuaScriptSetDesc& destination, const LuaScriptSetDesc& source);
};
static_assert(sizeof(LuaScriptSetDesc) == 280);

}  // namespace varo
