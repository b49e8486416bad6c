// Empty-data headers: a resource of these kinds points at its kind's header until its data has
// loaded, and counts as loaded once it points elsewhere. Each is all zero but for the tag at 0,
// the header size in bytes (u16) at 4, and at 8 the bytes 0x00 and 0x01 followed by the header
// size in 4-byte units (u16). The pack header of this shape is kDefaultPackHeader (pack_header.h).
#pragma once

#include <array>
#include <cstdint>

#include "engine/foundation/hash.h"

namespace varo {

template <std::size_t Size>
constexpr std::array<uint8_t, Size> MakeEmptyDataHeader(const char (&tag)[5]) {
    std::array<uint8_t, Size> bytes{};
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>(tag[i]);
    bytes[4] = static_cast<uint8_t>(Size & 0xFF);
    bytes[5] = static_cast<uint8_t>(Size >> 8);
    bytes[8] = 0x00;
    bytes[9] = 0x01;
    bytes[10] = static_cast<uint8_t>((Size / 4) & 0xFF);
    bytes[11] = static_cast<uint8_t>((Size / 4) >> 8);
    return bytes;
}

// The navigation mesh resource's empty header (96 bytes).
alignas(16) inline constexpr auto kEmptyNaviMeshHeader = MakeEmptyDataHeader<96>("NAVM");
// The reference animation resource's empty header (96 bytes).
alignas(16) inline constexpr auto kEmptyRefAnimeHeader = MakeEmptyDataHeader<96>("Q7RA");
// The extended animation resource's empty header (48 bytes).
alignas(16) inline constexpr auto kEmptyAnimeExtendHeader = MakeEmptyDataHeader<48>("Q7AI");

// The draw set-up looks the colour-conversion shader up by this hash.
inline constexpr hash32 kYcbcrShaderHash = "ycbcr"_h;

}  // namespace varo
