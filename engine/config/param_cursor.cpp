// CParamCursor and CParamValues: the out-of-line parts (the reader without an image, the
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

namespace {

void ReportBadEntryVa(CfgBinReader* reader, const char* format, va_list args) {
    if (reader == nullptr) return;
    char what[256];
    if (format != nullptr) {
        std::vsnprintf(what, sizeof(what), format, args);
    } else {
        what[0] = '\0';
    }
    reader->ReportBadEntry("%s", what);
}

}  // namespace

void ReportBadEntry(const CParamCursor& cursor, const char* format, ...) {
    va_list args;
    va_start(args, format);
    ReportBadEntryVa(cursor.GetReader(), format, args);
    va_end(args);
}

void ReportBadEntry(CParamValues values, const char* format, ...) {
    va_list args;
    va_start(args, format);
    ReportBadEntryVa(values.GetReader(), format, args);
    va_end(args);
}

}  // namespace varo
