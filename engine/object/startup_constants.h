// Blocks of static storage filled before the main code: the random vector table, the spline
// coefficient matrices, the default asset headers and small constants. Everything that can be
// constant data is; the random vector table is written once by a start-up record.
#pragma once

#include <array>
#include <cstdint>

#include "engine/foundation/math_types.h"

namespace varo {

// Spline coefficient matrices: rows are the four control points, columns the coefficients of
// t^3, t^2, t and 1.
using SplineMatrix = std::array<std::array<float, 4>, 4>;
inline constexpr SplineMatrix kSplineInnerSegment = {{{-0.5f, 1.0f, -0.5f, 0.0f},
                                                      {1.5f, -2.5f, 0.0f, 1.0f},
                                                      {-1.5f, 2.0f, 0.5f, 0.0f},
                                                      {0.5f, -0.5f, 0.0f, 0.0f}}};
inline constexpr SplineMatrix kSplineFirstSegment = {{{0.0f, 0.0f, 0.0f, 0.0f},
                                                      {0.0f, 0.5f, -1.5f, 1.0f},
                                                      {0.0f, -1.0f, 2.0f, 0.0f},
                                                      {0.0f, 0.5f, -0.5f, 0.0f}}};
inline constexpr SplineMatrix kSplineLastSegment = {{{0.0f, 0.5f, -0.5f, 0.0f},
                                                     {0.0f, -1.0f, 0.0f, 1.0f},
                                                     {0.0f, 0.5f, 0.5f, 0.0f},
                                                     {0.0f, 0.0f, 0.0f, 0.0f}}};

// The length of "data/".
inline constexpr uint32_t kDataPathLength = 5;

// Default asset headers: cleared, then the tag's characters in memory order in the first word,
// the block's size in the second and four given bytes in the third.
template <uint32_t Size>
consteval std::array<uint8_t, Size> MakeDefaultAssetHeader(const char (&tag)[5],
                                                           std::array<uint8_t, 4> third) {
    std::array<uint8_t, Size> block{};
    for (uint32_t i = 0; i < 4; ++i) block[i] = static_cast<uint8_t>(tag[i]);
    for (uint32_t i = 0; i < 4; ++i) block[4 + i] = static_cast<uint8_t>((Size >> (8 * i)) & 0xFFu);
    for (uint32_t i = 0; i < 4; ++i) block[8 + i] = third[i];
    return block;
}
inline constexpr auto kDefaultMaterialHeader = MakeDefaultAssetHeader<64>("Q7MT", {0x00, 0x01, 0x10, 0x00});
inline constexpr auto kDefaultSkeletonHeader = MakeDefaultAssetHeader<64>("Q7SK", {0x00, 0x01, 0x10, 0x00});
inline constexpr auto kDefaultModelHeader = MakeDefaultAssetHeader<160>("Q7MD", {0x00, 0x01, 0x28, 0x00});
inline constexpr auto kDefaultTextureHeader = MakeDefaultAssetHeader<96>("Q7TX", {0x00, 0x01, 0x18, 0x00});
inline constexpr auto kDefaultRefAnimeHeader = MakeDefaultAssetHeader<96>("Q7RA", {0x00, 0x01, 0x18, 0x00});
inline constexpr auto kDefaultShMeshHeader = MakeDefaultAssetHeader<64>("SHM\0", {0x00, 0x01, 0x10, 0x00});
inline constexpr auto kDefaultClothHeader = MakeDefaultAssetHeader<48>("PXCL", {0x00, 0x01, 0x0C, 0x00});
// The eighth block: 112 bytes, its first six bytes 6C 69 70 00 70 00 and its size as a 64-bit
// number at byte 8.
consteval std::array<uint8_t, 112> MakeLipHeader() {
    std::array<uint8_t, 112> block{};
    const uint8_t head[6] = {0x6C, 0x69, 0x70, 0x00, 0x70, 0x00};
    for (uint32_t i = 0; i < 6; ++i) block[i] = head[i];
    block[8] = 112;
    return block;
}
inline constexpr auto kDefaultLipHeader = MakeLipHeader();

// Random vector table: 65,536 pairs in [-1, 1) drawn from a default-state CPseudoRand.
inline constexpr uint32_t kRandomVectorCount = 65536;
struct RandomVector {
    float x;
    float y;
};
// The table (written by its start-up record; built on first use when the pass has not run).
const RandomVector* GetRandomVectorTable();
// Writes the table (the start-up record's work).
void BuildRandomVectorTable();

// Copies written by start-up records from the shared math constants: the draw code's identity
// matrix (a copy of the shared 4x4 identity) and its constant vectors (two copies for the render
// device and one for the pipeline of the shared point (0, 0, 0, 1), and three zero vectors).
struct StartupConstantVectors {
    TVector4 deviceOrigin[2];
    TVector4 pipelineOrigin;
    TVector4 zero[3];
};
const TMatrix44& GetStartupIdentityMatrix();
const StartupConstantVectors& GetStartupConstantVectors();
// Writes the copies (the record's work; tests call it directly).
void WriteStartupConstantCopies();

}  // namespace varo
