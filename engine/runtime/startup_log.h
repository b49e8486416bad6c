// The start-up log: every step of the start-up and the teardown records its name here, in the
// order it ran, so the order can be printed and compared with the step lists. A step can be told
// to fail (by name) before the start-up runs, which drives each failure path on purpose. Names
// are string literals (kept by pointer). Main thread only; the log is fixed-size and drops the
// records that do not fit (the count still tells how many there were).
#pragma once

#include <cstdint>

namespace varo {

class StartupLog {
public:
    static constexpr uint32_t kCapacity = 512;
    static constexpr uint32_t kFailureCapacity = 8;

    // Records a step (and prints "start-up: <name>" / "teardown: <name>" when echo is on).
    static void Record(const char* step);
    // Marks the start of the teardown: later records print under "teardown".
    static void BeginTeardown();
    static uint32_t GetCount();
    // The i-th step name, or null past the end.
    static const char* At(uint32_t index);
    // Index of the first record with this name, or -1.
    static int32_t Find(const char* step);
    static void Clear();
    static void SetEcho(bool echo);

    // Failure injection: Fails(step) answers true once Inject(step) was called for that name.
    static bool Inject(const char* step);
    static bool Fails(const char* step);
    static void ClearInjections();
    // The injected names, in the order given (the start-up checks each names a step).
    static uint32_t GetInjectionCount();
    static const char* InjectionAt(uint32_t index);
};

}  // namespace varo
