// One fuzz target per harness file: VARO_FUZZ_TARGET(name) { ... } defines the function that
// takes one input. In the libFuzzer build it is the fuzzer's entry point; in the replay build
// (VARO_FUZZ_REPLAY, the normal test suite) it registers under its name so the test program can
// run every kept input of every harness through the same code.
#pragma once

#include <cstddef>
#include <cstdint>

namespace varo::fuzz {

using TargetFn = int (*)(const uint8_t* data, size_t size);

struct TargetRow {
    const char* name;
    TargetFn function;
    TargetRow* next;
};

// The registered targets (replay build only), in no particular order.
TargetRow* FirstTarget();
bool RegisterTarget(TargetRow* row);

}  // namespace varo::fuzz

#if defined(VARO_FUZZ_REPLAY)
#define VARO_FUZZ_TARGET(name)                                                              \
    static int VaroFuzzTarget_##name(const uint8_t* data, size_t size);                     \
    static ::varo::fuzz::TargetRow g_varoFuzzRow_##name{#name, &VaroFuzzTarget_##name, nullptr}; \
    [[maybe_unused]] static const bool g_varoFuzzRegistered_##name =                        \
        ::varo::fuzz::RegisterTarget(&g_varoFuzzRow_##name);                                \
    static int VaroFuzzTarget_##name(const uint8_t* data, size_t size)
#else
#define VARO_FUZZ_TARGET(name) extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
#endif
