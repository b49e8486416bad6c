// The program's trace of what a run passes through: off unless the program turns it on, then one
// line on stdout for each scene started or ended and each state a scene's machine enters, each
// event started and ended, each field talk opened and closed, each talk window shown and closed
// and each general window opened and closed with its answer ("<area>: <what>"). Any game module
// may write to it; nothing reads it back. Main thread only.
//
// The road trace, a second switch (the headless program turns it on): one line for each change a
// scripted road passes through, "quorvel2: road: <what>": a scene begins or ends, the field's
// machine enters a state, an event begins or ends, a battle or an army battle begins or ends
// (with its result), a game over begins or ends (with the choice carried out), a menu screen
// opens or closes, a battle item heals (with the hit points it found and left), a funya squad
// stands, leaves, is ordered (with the character an aimed order goes at) or gives an automatic
// support (with its technique), a map door opens or closes, the leader's passage through a door
// begins or ends. Written from the place that makes the change, into a buffer on
// the stack: nothing is allocated. When the program names its frame counter, each line carries
// the number of the frame it was written in: "quorvel2: road: [812] scene SceneRpg begins".
#pragma once

#include <cstdarg>
#include <cstdint>
#include <cstdio>

namespace vesk {

namespace run_trace_detail {
inline bool g_on = false;
inline bool g_road = false;
inline uint32_t (*g_frame)() = nullptr;
}  // namespace run_trace_detail

inline void SetRunTrace(bool on) {
    run_trace_detail::g_on = on;
}

inline bool IsRunTraceOn() {
    return run_trace_detail::g_on;
}

inline void SetRoadTrace(bool on) {
    run_trace_detail::g_road = on;
}

inline bool IsRoadTraceOn() {
    return run_trace_detail::g_road;
}

// The frame each road line names (null: none is named).
inline void SetRoadTraceFrameSource(uint32_t (*frame)()) {
    run_trace_detail::g_frame = frame;
}

// One road line: "quorvel2: road: ", `format` with its arguments, then a line break.
#if defined(__GNUC__)
__attribute__((format(printf, 1, 2)))
#endif
inline void TraceRoad(const char* format, ...) {
    if (!run_trace_detail::g_road) return;
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (run_trace_detail::g_frame != nullptr) std::printf("quorvel2: road: [%u] %s\n", run_trace_detail::g_frame(), line);
    else std::printf("quorvel2: road: %s\n", line);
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
