// Byte-at-a-time table CRC-32. Pure functions: no allocation, no locking, any thread.
#include "engine/foundation/hash.h"

namespace varo {

uint32_t CalcNameCrc(const char* name, uint32_t position, uint32_t running) {
    const auto* p = reinterpret_cast<const uint8_t*>(name) + position;
    while (*p != 0) running = CrcStep(running, *p++);
    return running;
}

uint32_t CalcNameHash(const char* name) {
    const auto first = static_cast<uint8_t>(name[0]);
    if (first == 0) return 0;
    const uint32_t running = 0x00FFFFFFu ^ kCrcTable[first ^ 0xFFu];
    return ~CalcNameCrc(name, 1, running);
}

uint32_t* CalcCrc32(uint32_t* out, const char* text) {
    *out = ~CalcNameCrc(text, 0, 0xFFFFFFFFu);
    return out;
}

uint32_t* CalcCrc32Buffer(uint32_t* out, const void* data, uint32_t length, const uint32_t* previous) {
    uint32_t c = ~*previous;
    const auto* p = static_cast<const uint8_t*>(data);
    for (uint32_t i = 0; i < length; ++i) c = CrcStep(c, p[i]);
    *out = ~c;
    return out;
}

}  // namespace varo
