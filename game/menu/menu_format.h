// Fixed-size text of the menu list rows: a bounded formatted print into a buffer of 8, 9, 16 or
// 128 characters. Output that does not fit (or a failed format) leaves the buffer terminated in
// its last character and answers the capacity; otherwise the count of characters written.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

namespace vesk {

int32_t FormatFixedV(char* buffer, size_t capacity, const char* format, va_list args);

template <size_t N>
    requires(N == 8 || N == 9 || N == 16 || N == 128)
int32_t FormatFixed(char (&buffer)[N], const char* format, ...) {
    va_list args;
    va_start(args, format);
    const int32_t written = FormatFixedV(buffer, N, format, args);
    va_end(args);
    return written;
}

}  // namespace vesk
