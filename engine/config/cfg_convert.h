// Conversions of configuration values with defined results for every input: a float becomes an
// integer by truncation toward zero, and NaN or a value outside the signed 32-bit range reads as
// INT32_MIN (the value x86 conversion yields, which data already relies on).
#pragma once

#include <cstdint>

namespace varo {

constexpr int32_t CfgFloatToInt(float f) {
    // The range test is false for NaN, so NaN takes the out-of-range answer too.
    if (f > -2147483648.0f && f < 2147483648.0f) return static_cast<int32_t>(f);
    return INT32_MIN;
}

}  // namespace varo
