// Writes skeleton files ("Q7SK", header 64 bytes): bind-pose world matrices at the data area
// start, then matrix table B, the local bind pose, name hashes, parents, the name order, bone
// flags and tables E, F, G and H, each at a 4-byte word offset; optionally the node-name block
// (a u32 byte length, then the names back to back, each zero-terminated). The world matrices are the plain
// products of the local poses, computed here.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tools/assetwriter/asset_image.h"

namespace varo::assetwriter {

struct SkeletonBone {
    std::string name{};
    int parent = -1;  // ignored for bone 0
    uint8_t flags = 1;  // bit 0 marker, bits 1-4 camera-facing kind
    std::array<float, 3> scale{1, 1, 1};
    std::array<float, 4> rotation{0, 0, 0, 1};
    std::array<float, 3> translation{0, 0, 0};
    std::array<float, 12> matrixB{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0};
    uint16_t tableE = 0;
};

struct SkeletonTableF {
    uint32_t a[4] = {};
    uint16_t b[2] = {};
    uint32_t c[5] = {};
    uint16_t d[2] = {};
    uint8_t bytes[20] = {};
};
struct SkeletonTableG {
    uint16_t a = 0, b = 0;
};
struct SkeletonTableH {
    uint16_t a = 0, b = 0;
    uint32_t c[3] = {};
};

struct SkeletonSpec {
    uint16_t version = 103;
    uint8_t flags = 0;  // bit 0 non-uniform scale, bit 1 camera-facing bones
    std::vector<SkeletonBone> bones{};
    std::vector<SkeletonTableF> tableF{};
    std::vector<SkeletonTableG> tableG{};
    std::vector<SkeletonTableH> tableH{};
    // Writes the node-name block (header field 0x3A): the bones' names, each zero-terminated.
    bool withNames = false;
};

// Section positions of a written skeleton (bytes from the file start), for tests that corrupt it.
struct SkeletonLayout {
    size_t dataStart = 0, matrixB = 0, bindPose = 0, hashes = 0, parents = 0, nameOrder = 0, flags = 0,
           tableE = 0, tableF = 0, tableG = 0, tableH = 0, names = 0;
};

AssetImage WriteSkeleton(const SkeletonSpec& spec, SkeletonLayout* layout = nullptr);

// The 3x4 matrix (rows of four) of scale, rotation quaternion and translation.
std::array<float, 12> PoseMatrix(const std::array<float, 3>& s, const std::array<float, 4>& q,
                                 const std::array<float, 3>& t);
std::array<float, 12> MulAffine(const std::array<float, 12>& a, const std::array<float, 12>& b);

}  // namespace varo::assetwriter
