// The script set description's copy.
#include "engine/object/script_set_desc.h"

namespace varo {

LuaScriptSetDesc& LuaScriptSetDesc::Assign(LuaScriptSetDesc& destination, const LuaScriptSetDesc& source) {
    // Read everything first: the source may be the destination, or its path may lie inside it.
    const char* path = source.m_pPath != nullptr ? source.m_pPath : "";
    const uint8_t scriptAreaId = source.m_scriptAreaId;
    const uint8_t resourceAreaId = source.m_resourceAreaId;
    const uint8_t loadFlag = source.m_loadFlag;
    // Forward copy, one character at a time: an overlapping path only ever moves down.
    uint32_t length = 0;
    while (length < kPathCapacity - 1 && path[length] != '\0') {
        destination.m_pathBuffer[length] = path[length];
        ++length;
    }
    destination.m_pathBuffer[length] = '\0';
    destination.m_pPath = destination.m_pathBuffer;
    destination.m_scriptAreaId = scriptAreaId;
    destination.m_resourceAreaId = resourceAreaId;
    destination.m_loadFlag = loadFlag;
    return destination;
}

}  // namespace varo
