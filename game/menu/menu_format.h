// Fixed-size text of the menu list rows: a bounded formatted print into a buffer of 8, 9, 16 or
// 128 characters. Output that does not fit (or a failed format) leaves the buffer terminated in
// its last character and answers the capacity; otherwise the count of characters written. Also
// the decimal mark of the game's language in a number's text.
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

// The text copied (at most 255 characters, always terminated); in the languages after Japanese
// and English (language number 2 and above) every "." becomes ",". Null text gives "".
void FormatDecimalForLanguage(char (&out)[256], const char* text, int32_t language);
// The same in the game's current language.
void FormatDecimalForLanguage(char (&out)[256], const char* text);

}  // namespace vesk
