// The program's trace of what a run passes through: off unless the program turns it on, then one
// line on stdout for each scene started or ended and each state a scene's machine enters, each
// event started and ended, each field talk opened and closed, each talk window shown and closed
// and each general window opened and closed with its answer ("<area>: <what>"). Any game module
// may write to it; nothing reads it back. Main thread only.
#pragma once

#include <cstdarg>
#include <cstdio>

namespace vesk {

namespace run_trace_detail {
inline bool g_on = false;
}  // namespace run_trace_detail

inline void SetRunTrace(bool on) {
    run_trace_detail::g_on = on;
}

inline bool IsRunTraceOn() {
    return run_trace_detail::g_on;
}

// One line: `format` with its arguments, then a line break.
#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
inline void TraceRun(const char* format, ...) {
    if (!run_trace_detail::g_on) return;
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    std::printf("%s\n", line);
}

}  // namespace vesk
