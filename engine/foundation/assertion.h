// Programmer-error assertions. VARO_ASSERT(condition, message) states an invariant that only a
// fault in our own code can break, never one that data can break (bad bytes are reported with
// ReportBadData and answered with the documented fallback). With VARO_ASSERTS (debug, sanitizer
// and fuzz builds) a failed assertion prints "file:line: assertion failed: condition: message"
// to stderr and aborts. Otherwise the condition is not evaluated and the code after the
// assertion keeps its own fallback.
#pragma once

namespace varo {

[[noreturn]] void AssertionFailed(const char* condition, const char* message, const char* file, int line);

}  // namespace varo

#if defined(VARO_ASSERTS) && VARO_ASSERTS
#define VARO_ASSERT(condition, message)                                 \
    (static_cast<bool>(condition) ? static_cast<void>(0)                \
                                  : ::varo::AssertionFailed(#condition, message, __FILE__, __LINE__))
#else
#define VARO_ASSERT(condition, message) static_cast<void>(sizeof(static_cast<bool>(condition)))
#endif
