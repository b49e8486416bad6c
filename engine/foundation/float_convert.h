// Float-to-integer conversion of data values with a defined result for every input: truncation
// toward zero, and NaN or a value outside the signed 32-bit range gives INT32_MIN (the value the
// x86 conversion yields, which data already relies on). Every data path converts through here.
#pragma once

#include <cstdint>

namespace varo {

constexpr int32_t TruncToI32(float f) {
    // The range test is false for NaN, so NaN takes the out-of-range answer too.
    if (f > -2147483648.0f && f < 2147483648.0f) return static_cast<int32_t>(f);
    return INT32_MIN;
}

constexpr int32_t TruncToI32(double d) {
    if (d > -2147483649.0 && d < 2147483648.0) return static_cast<int32_t>(d);
    return INT32_MIN;
}

}  // namespace varo
