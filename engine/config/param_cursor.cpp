// CParamCursor: the out-of-line parts (hashing values other than numbers and table strings, the
// bad-entry report).
#include "engine/config/param_cursor.h"

#include <cstdarg>
#include <cstdio>

#include "engine/config/cfg_format.h"
#include "engine/config/cfg_reader.h"

namespace varo {

// Zero-initialised before its constructor runs, and answering null for every string lookup in
// either state.
CfgBinReader g_cursorWithoutReader;

// Floats hash to 0; text-form strings are hashed as they are met (the text parser's buffer is
// reused by every statement).
hash32 CParamCursor::HashOfOther(uint8_t type, uint32_t word) const {
    if (type == kCfgFloat) return hash32(0);
    const char* s = ResolveString(type, word);
    return hash32(s ? CalcNameHash(s) : 0u);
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
