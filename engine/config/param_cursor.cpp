// CParamCursor: the out-of-line parts (hashing a string value, the load context).
#include "engine/config/param_cursor.h"

#include "engine/config/cfg_format.h"
#include "engine/config/cfg_reader.h"

namespace varo {

hash32 CParamCursor::HashOf(uint8_t type, uint32_t word) const {
    if (type == kCfgInt) return hash32(word);
    if (type == kCfgFloat) return hash32(0);
    const char* s = ResolveString(type, word);
    return hash32(s ? CalcNameHash(s) : 0u);
}

CfgLoadContext* CParamCursor::GetLoadContext() const {
    if (m_view == nullptr || m_view->reader == nullptr || !m_view->reader->UserDataIsLoadContext()) {
        return nullptr;
    }
    return static_cast<CfgLoadContext*>(m_view->userData);
}

}  // namespace varo
