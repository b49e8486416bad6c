// Float-to-integer conversion of data values with a defined result for every input: truncation
// toward zero, and NaN or a value outside the signed 32-bit range gives INT32_MIN (the value the
// x86 conversion yields, which data already relies on). Every data path converts through here.
#pragma once

#include <cstdint>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace varo {

// At run time on x86 the truncating conversion instruction itself: it answers INT32_MIN for NaN
// and for every value out of range, exactly as the test below, and needs no branch.
constexpr int32_t TruncToI32(float f) {
#if defined(__SSE2__)
    if (!std::is_constant_evaluated()) return _mm_cvttss_si32(_mm_set_ss(f));
#endif
    // The range test is false for NaN, so NaN takes the out-of-range answer too.
    if (f > -2147483648.0f && f < 2147483648.0f) return static_cast<int32_t>(f);
    return INT32_MIN;
}

constexpr int32_t TruncToI32(double d) {
#if defined(__SSE2__)
    if (!std::is_constant_evaluated()) return _mm_cvttsd_si32(_mm_set_sd(d));
#endif
    if (d > -2147483649.0 && d < 2147483648.0) return static_cast<int32_t>(d);
    return INT32_MIN;
}

// Truncation toward zero through a 64-bit integer, keeping the low 32 bits: every value up to
// 4294967295 survives (name hashes carried as numbers), negatives wrap (-1 gives 0xFFFFFFFF).
// NaN or a value outside the signed 64-bit range gives 0 (the low half of INT64_MIN).
constexpr uint32_t TruncToU32(double d) {
    if (d > -9223372036854775808.0 && d < 9223372036854775808.0) {
        return static_cast<uint32_t>(static_cast<uint64_t>(static_cast<int64_t>(d)));
    }
    return 0;
}

// Truncation toward zero to a signed 64-bit integer; NaN or a value outside the range gives
// INT64_MIN (whose low 32 bits are 0, the answer TruncToU32 gives for the same input).
constexpr int64_t TruncToI64(double d) {
    if (d > -9223372036854775808.0 && d < 9223372036854775808.0) return static_cast<int64_t>(d);
    return INT64_MIN;
}

constexpr uint32_t TruncToU32(float f) {
    return TruncToU32(static_cast<double>(f));
}

}  // namespace varo
