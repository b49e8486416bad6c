// CParamCursor: the out-of-line parts (hashing a string value, the load context).
#include "engine/config/param_cursor.h"

#include <cstdarg>
#include <cstdio>

#include "engine/config/cfg_format.h"
#include "engine/config/cfg_reader.h"

namespace varo {

// Zero-initialised before its constructor runs, and answering null for every string lookup in
// either state.
CfgBinReader g_cursorWithoutReader;

hash32 CParamCursor::HashOf(uint8_t type, uint32_t word) const {
    if (type == kCfgInt) return hash32(word);
    if (type == kCfgFloat) return hash32(0);
    if (type == kCfgString) return hash32(m_reader->GetStringHash(word));
    const char* s = ResolveString(type, word);
    return hash32(s ? CalcNameHash(s) : 0u);
}

CfgLoadContext* CParamCursor::GetLoadContext() const {
    if (!m_reader->UserDataIsLoadContext()) return nullptr;
    return static_cast<CfgLoadContext*>(m_userData);
}

void ReportBadEntry(const CParamCursor& cursor, const char* format, ...) {
    CfgBinReader* reader = cursor.GetReader();
    if (reader == nullptr) return;
    char what[256];
    va_list args;
    va_start(args, format);
    if (format != nullptr) {
        std::vsnprintf(what, sizeof(what), format, args);
    } else {
        what[0] = '\0';
    }
    va_end(args);
    reader->ReportBadEntry("%s", what);
}

}  // namespace varo
