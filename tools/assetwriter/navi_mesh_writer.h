// Navigation mesh files ("NAVM") for tests, benchmarks and sample data: a spec of vertices,
// nodes and links written in the file layout, and a grid helper that lays square cells out with
// links between neighbours and optional border links on its left and right edges.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace assetwriter {

struct NaviNodeSpec {
    std::array<float, 3> centre{};
    float radiusSq = 0.0f;
    std::vector<uint32_t> corners;  // vertex numbers; the first three make the containment triangle
    std::vector<uint32_t> links;  // link numbers
    uint8_t sideBits = 0;  // bit i: across link i lies the link's node B
};

struct NaviLinkSpec {
    uint32_t nodeA = 0;
    uint32_t nodeB = 0;
    uint32_t edge[2] = {};
    float value = 1.0f;
    uint8_t flags = 0;
    uint16_t type = 0;
    uint16_t borderSlot = 0;
};

struct NaviMeshSpec {
    std::vector<std::array<float, 3>> vertices;
    std::vector<uint32_t> vertexFlags;  // one per vertex; missing ones are 0
    std::vector<NaviNodeSpec> nodes;
    std::vector<NaviLinkSpec> links;  // border links last
    uint32_t borderLinkCount = 0;
    uint16_t version = 102;
};

std::vector<uint8_t> WriteNaviMesh(const NaviMeshSpec& spec);

// cols x rows square cells of `size` from `origin` on the plane y = origin[1]; node j * cols + i
// is cell (i, j) with corners (i, j), (i + 1, j), (i + 1, j + 1), (i, j + 1) (x, z) and a link
// of value `size` to each neighbour. Border links (value 0, to be joined when registered) run
// along the left (x = origin) and right edges, one per row.
NaviMeshSpec MakeNaviGrid(uint32_t cols, uint32_t rows, float size, std::array<float, 3> origin, bool borderLeft,
                          bool borderRight);

}  // namespace assetwriter
