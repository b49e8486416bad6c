// The navigation mesh writer (see navi_mesh_writer.h).
#include "tools/assetwriter/navi_mesh_writer.h"

#include <cstring>

namespace assetwriter {
namespace {

// Writes a NaviMeshSpec as file bytes, and builds such specs for square grids. WriteNaviMesh
// gathers the corner and link lists of the nodes into two shared arrays, works out where each
// section starts, allocates the zeroed output once, and then copies values into it in the host's
// byte order. Put does not check its range, so the record sizes used for the layout and for the
// writing must stay equal. MakeNaviGrid adds vertices, nodes, inner links and border links in that
// order, since links refer to existing nodes and border links must come last.
template <class T>
void Put(std::vector<uint8_t>& out, size_t at, const T& value) {
    std::memcpy(out.data() + at, &value, sizeof(T));
}

// Rounds up to a multiple of 64 by clearing the low six bits after adding 63: 0 stays 0, 1 gives
// 64, 100 gives 128.
size_t Align64(size_t n) {
    return (n + 63) & ~size_t{63};
}

}  // namespace

std::vector<uint8_t> WriteNaviMesh(const NaviMeshSpec& spec) {
    constexpr size_t kBase = 96;  // sections count from the end of the head
    std::vector<uint32_t> vertexIndex, linkIndex;
    std::vector<uint32_t> firstCorner, firstLink;
    for (const NaviNodeSpec& n : spec.nodes) {
        // Taken before the node's corners are added, so it is where they begin: two four-cornered
        // nodes start at 0 and 4.
        firstCorner.push_back(static_cast<uint32_t>(vertexIndex.size()));
        vertexIndex.insert(vertexIndex.end(), n.corners.begin(), n.corners.end());
        firstLink.push_back(static_cast<uint32_t>(linkIndex.size()));
        linkIndex.insert(linkIndex.end(), n.links.begin(), n.links.end());
    }
    // Section offsets from the base, in 64-byte units (the vertex flags in 4-byte units).
    size_t at = 0;
    // A grid of two cells in one row has 8 corner entries, 2 link entries, 2 nodes, 1 link and 6
    // vertices. Its sections start at 0, 64, 128, 192 and 256, its flags at 384, and the file has
    // 96 + 408 = 504 bytes.
    const size_t vertexIndexAt = at;
    at = Align64(at + 4 * vertexIndex.size());
    const size_t linkIndexAt = at;
    at = Align64(at + 4 * linkIndex.size());
    const size_t nodeAt = at;
    at = Align64(at + 32 * spec.nodes.size());
    const size_t linkAt = at;
    at = Align64(at + 32 * spec.links.size());
    const size_t vertexAt = at;
    at = Align64(at + 16 * spec.vertices.size());
    const size_t flagAt = at;
    at += 4 * spec.vertices.size();

    // The zero fill also supplies the padding and the header and record bytes that are not written
    // below.
    std::vector<uint8_t> out(kBase + at, 0);
    std::memcpy(out.data(), "NAVM", 4);
    Put<uint16_t>(out, 4, 96);
    Put<uint16_t>(out, 6, spec.version);
    Put<uint16_t>(out, 10, kBase / 4);
    Put<uint32_t>(out, 12, static_cast<uint32_t>(out.size()));
    Put<uint32_t>(out, 40, static_cast<uint32_t>(spec.vertices.size()));
    Put<uint32_t>(out, 44, static_cast<uint32_t>(spec.nodes.size()));
    // Inner links are what remains after the border links, so borderLinkCount must not exceed the
    // number of links.
    Put<uint32_t>(out, 48, static_cast<uint32_t>(spec.links.size() - spec.borderLinkCount));
    Put<uint32_t>(out, 52, spec.borderLinkCount);
    Put<uint16_t>(out, 62, static_cast<uint16_t>(vertexIndexAt / 64));
    Put<uint16_t>(out, 64, static_cast<uint16_t>(linkIndexAt / 64));
    Put<uint16_t>(out, 66, static_cast<uint16_t>(nodeAt / 64));
    Put<uint16_t>(out, 68, static_cast<uint16_t>(linkAt / 64));
    Put<uint16_t>(out, 70, static_cast<uint16_t>(vertexAt / 64));
    // Positions are 16 bits. Counted in 4-byte units, the flags must start within 262140 bytes of
    // the base, which limits the size of the whole mesh well before the 64-byte units do.
    Put<uint16_t>(out, 76, static_cast<uint16_t>(flagAt / 4));
    for (size_t i = 0; i < vertexIndex.size(); ++i) Put(out, kBase + vertexIndexAt + 4 * i, vertexIndex[i]);
    for (size_t i = 0; i < linkIndex.size(); ++i) Put(out, kBase + linkIndexAt + 4 * i, linkIndex[i]);
    for (size_t i = 0; i < spec.nodes.size(); ++i) {
        const NaviNodeSpec& n = spec.nodes[i];
        const size_t p = kBase + nodeAt + 32 * i;
        for (int k = 0; k < 3; ++k) Put(out, p + 4 * k, n.centre[k]);
        Put(out, p + 12, n.radiusSq);
        Put(out, p + 16, firstCorner[i]);
        Put(out, p + 20, firstLink[i]);
        Put<uint16_t>(out, p + 24, static_cast<uint16_t>(n.links.size()));
        Put<uint8_t>(out, p + 26, static_cast<uint8_t>(n.corners.size()));
        Put<uint8_t>(out, p + 28, n.sideBits);
    }
    for (size_t i = 0; i < spec.links.size(); ++i) {
        const NaviLinkSpec& l = spec.links[i];
        const size_t p = kBase + linkAt + 32 * i;
        Put(out, p, l.nodeA);
        Put(out, p + 4, l.nodeB);
        Put(out, p + 8, l.edge[0]);
        Put(out, p + 12, l.edge[1]);
        Put(out, p + 16, l.value);
        // Put takes its width from the field's type, so a changed type in NaviLinkSpec would
        // change the file; byte 21 stays zero.
        Put(out, p + 20, l.flags);
        Put(out, p + 22, l.type);
        Put(out, p + 24, l.borderSlot);
    }
    for (size_t i = 0; i < spec.vertices.size(); ++i) {
        const size_t p = kBase + vertexAt + 16 * i;
        for (int k = 0; k < 3; ++k) Put(out, p + 4 * k, spec.vertices[i][k]);
        Put(out, p + 12, 1.0f);
        Put(out, kBase + flagAt + 4 * i, i < spec.vertexFlags.size() ? spec.vertexFlags[i] : 0u);
    }
    return out;
}

NaviMeshSpec MakeNaviGrid(uint32_t cols, uint32_t rows, float size, std::array<float, 3> origin, bool borderLeft,
                          bool borderRight) {
    NaviMeshSpec spec;
    // Each row has one vertex more than it has cells: with two columns, vertex (1, 1) is 1 * 3 + 1
    // = 4.
    const auto vertex = [cols](uint32_t i, uint32_t j) { return j * (cols + 1) + i; };
    for (uint32_t j = 0; j <= rows; ++j) {
        for (uint32_t i = 0; i <= cols; ++i)
            spec.vertices.push_back({origin[0] + size * i, origin[1], origin[2] + size * j});
    }
    for (uint32_t j = 0; j < rows; ++j) {
        for (uint32_t i = 0; i < cols; ++i) {
            NaviNodeSpec n;
            n.centre = {origin[0] + size * (i + 0.5f), origin[1], origin[2] + size * (j + 0.5f)};
            // The square of half the cell's diagonal, so the circle passes through all four
            // corners: size 2 gives 2.
            n.radiusSq = size * size * 0.5f;
            n.corners = {vertex(i, j), vertex(i + 1, j), vertex(i + 1, j + 1), vertex(i, j + 1)};
            spec.nodes.push_back(n);
        }
    }
    const auto join = [&spec, size](uint32_t a, uint32_t b, uint32_t e0, uint32_t e1) {
        const uint32_t l = static_cast<uint32_t>(spec.links.size());
        NaviLinkSpec link;
        link.nodeA = a;
        link.nodeB = b;
        link.edge[0] = e0;
        link.edge[1] = e1;
        link.value = size;
        spec.links.push_back(link);
        NaviNodeSpec& na = spec.nodes[a];
        // Must come before the push, while the list's length is still the new link's place in it.
        // The middle cell of a 3 by 3 grid gets the links from above and from the left first, then
        // its own two at places 2 and 3, so its bits are 4 + 8 = 12.
        na.sideBits |= static_cast<uint8_t>(1u << na.links.size());  // from A the way leads to B
        na.links.push_back(l);
        spec.nodes[b].links.push_back(l);  // from B to A: side bit 0
    };
    for (uint32_t j = 0; j < rows; ++j) {
        for (uint32_t i = 0; i < cols; ++i) {
            const uint32_t n = j * cols + i;
            // Each cell joins only its right and next-row neighbours, so a pair is linked once.
            if (i + 1 < cols) join(n, n + 1, vertex(i + 1, j), vertex(i + 1, j + 1));
            if (j + 1 < rows) join(n, n + cols, vertex(i, j + 1), vertex(i + 1, j + 1));
        }
    }
    // Both ends name the same node, and no side bit is set. Call it only after the last join,
    // because the border links are counted from the end of the list.
    const auto border = [&spec](uint32_t node, uint32_t e0, uint32_t e1) {
        const uint32_t l = static_cast<uint32_t>(spec.links.size());
        NaviLinkSpec link;
        link.nodeA = node;
        link.nodeB = node;
        link.edge[0] = e0;
        link.edge[1] = e1;
        link.value = 0.0f;  // closed until joined
        spec.links.push_back(link);
        spec.nodes[node].links.push_back(l);
        ++spec.borderLinkCount;
    };
    for (uint32_t j = 0; j < rows; ++j) {
        if (borderLeft) border(j * cols, vertex(0, j), vertex(0, j + 1));
        if (borderRight) border(j * cols + cols - 1, vertex(cols, j), vertex(cols, j + 1));
    }
    return spec;
}

}  // namespace assetwriter
