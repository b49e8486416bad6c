// The menu rows' bounded formatted print (see menu_format.h).
#include "game/menu/menu_format.h"

#include <cstdio>

#include "engine/app/app_init.h"

namespace vesk {

// vsnprintf answers the length the whole text would need, so a result equal to the capacity
// already means a lost character: in a buffer of 8, seven characters answer 7 and eight answer 8.
int32_t FormatFixedV(char* buffer, size_t capacity, const char* format, va_list args) {
    if (buffer == nullptr || capacity == 0) return 0;
    const int written = format != nullptr ? std::vsnprintf(buffer, capacity, format, args) : -1;
    if (written < 0 || static_cast<size_t>(written) >= capacity) {
        buffer[capacity - 1] = '\0';
        return static_cast<int32_t>(capacity);
    }
    return written;
}

void FormatDecimalForLanguage(char (&out)[256], const char* text, int32_t language) {
    uint32_t n = 0;
    // Stopping at 255 keeps the last element free for the terminator.
    for (; text != nullptr && text[n] != '\0' && n < 255; ++n) out[n] = language >= 2 && text[n] == '.' ? ',' : text[n];
    out[n] = '\0';
}

void FormatDecimalForLanguage(char (&out)[256], const char* text) {
    FormatDecimalForLanguage(out, text, varo::GetGameLanguage());
}

}  // namespace vesk
