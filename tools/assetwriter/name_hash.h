// The name hash the asset files store: CRC-32 (IEEE 802.3, reflected, initial all ones, final
// complement) of the name's bytes, 0 for the empty name. The writer keeps its own copy.
#pragma once

#include <cstdint>
#include <string_view>

namespace varo::assetwriter {

inline uint32_t NameHash(std::string_view name) {
    if (name.empty()) return 0;
    uint32_t c = 0xFFFFFFFFu;
    for (const char ch : name) {
        c ^= static_cast<uint8_t>(ch);
        for (int k = 0; k < 8; ++k) c = (c & 1u) ? (c >> 1) ^ 0xEDB88320u : (c >> 1);
    }
    return ~c;
}

}  // namespace varo::assetwriter
