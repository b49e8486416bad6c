// The menu rows' bounded formatted print (see menu_format.h).
#include "game/menu/menu_format.h"

#include <cstdio>

namespace vesk {

int32_t FormatFixedV(char* buffer, size_t capacity, const char* format, va_list args) {
    if (buffer == nullptr || capacity == 0) return 0;
    const int written = format != nullptr ? std::vsnprintf(buffer, capacity, format, args) : -1;
    if (written < 0 || static_cast<size_t>(written) >= capacity) {
        buffer[capacity - 1] = '\0';
        return static_cast<int32_t>(capacity);
    }
    return written;
}

}  // namespace vesk
