// The mover-level questions over the navigation meshes: point-in-node, the closest outline point,
// the node search near a hint, on-mesh and wall-distance tests, ground scans and keeping a moving
// position on the mesh. Each runs on its caller's thread and only reads the meshes.
#include <cfloat>
#include <cmath>

#include "engine/physics/navi_mesh.h"
#include "engine/physics/ray_query.h"
#include "game/save/game_data_container.h"
#include "game/data/maps/map_config.h"
#include "game/world/map/map_entry_table.h"
#include "game/world/navi/navi_mesh_manager.h"

namespace vesk {
namespace navi_query_detail {

// The tests on these bits ask for a non-zero result, so a vertex carrying either of the two counts
// as a wall vertex.
constexpr uint32_t kWallBits = 0x3;

// Reads corner i of the node as a position and, when asked, its vertex index. On failure nothing
// is written, so callers must check the result before using either. The index i is not wrapped
// here; callers that walk edges take (i + 1) modulo the corner count themselves.
bool Corner(const varo::NaviMeshView& view, const varo::NAVI_MESH_NODE& node, uint32_t i, varo::TVector3* out,
            uint32_t* index = nullptr) {
    const uint32_t v = view.GetNodeCorner(node, i);
    const varo::TVector4* p = view.GetVertex(v);
    if (p == nullptr) return false;
    *out = varo::TVector3(p->x, p->y, p->z);
    if (index != nullptr) *index = v;
    return true;
}

// The height of the node's triangle (first three corners) above (x, z); false outside it or for
// a degenerate triangle.
bool TriangleHeightAt(const varo::NaviMeshView& view, const varo::NAVI_MESH_NODE& node, float x, float z, float* y) {
    varo::TVector3 a, b, c;
    if (node.cornerCount < 3 || !Corner(view, node, 0, &a) || !Corner(view, node, 1, &b) || !Corner(view, node, 2, &c))
        return false;
    // The containment test is made in plan, which is why the height passed in is 0. It comes
    // before the weights because they would also yield a height outside the triangle, by extending
    // its plane.
    if (!view.NodeContains(node, varo::TVector3(x, 0.0f, z))) return false;
    // The common divisor of the corner weights, twice the signed area of the triangle in plan. Its
    // sign cancels in the divisions, so either winding works; 0 means the triangle has no area
    // seen from above and no single height exists.
    const float d = (b.z - c.z) * (a.x - c.x) + (c.x - b.x) * (a.z - c.z);
    if (d == 0.0f) return false;
    // Weights of a and b; c takes the rest, so they add up to 1. With a (0,1,0), b (4,5,0), c
    // (0,1,4) and the point (1,1), d is 16, l1 is 0.5, l2 is 0.25 and the height is 0.5 + 1.25 +
    // 0.25 = 2.
    const float l1 = ((b.z - c.z) * (x - c.x) + (c.x - b.x) * (z - c.z)) / d;
    const float l2 = ((c.z - a.z) * (x - c.x) + (a.x - c.x) * (z - c.z)) / d;
    *y = l1 * a.y + l2 * b.y + (1.0f - l1 - l2) * c.y;
    return true;
}

// Whether the edge of corners k and k + 1 is the edge of one of the node's links.
bool IsLinkEdge(const varo::NaviMeshView& view, const varo::NAVI_MESH_NODE& node, uint32_t va, uint32_t vb) {
    // Walks the link list directly instead of through the neighbour iterator, so no flags apply: a
    // link that a walk would refuse still keeps its edge from counting as a wall.
    for (uint32_t i = 0; i < node.linkCount; ++i) {
        const varo::NAVI_MESH_LINK* link = view.GetLink(view.GetNodeLink(node, i));
        if (link == nullptr) continue;
        // Both orders are compared because the link may store its edge against the direction in
        // which the corners are walked.
        if ((link->edge[0] == va && link->edge[1] == vb) || (link->edge[0] == vb && link->edge[1] == va)) return true;
    }
    return false;
}

}  // namespace navi_query_detail

using navi_query_detail::Corner;

bool CMapNaviMeshManager::IsPosInNaviNode(const varo::TVector3& position, float range, const varo::NAVI_MESH_NODE& node,
                                          const varo::NaviMeshView& view) {
    // A vertical segment through the position, `range` up and down, against the node's triangle.
    varo::TVector3 a, b, c;
    if (node.cornerCount < 3 || !Corner(view, node, 0, &a) || !Corner(view, node, 1, &b) || !Corner(view, node, 2, &c))
        return false;
    // The segment starts range above the position and runs down twice that length. For height 5
    // and range 2 it covers 7 down to 3, so a node above the position is found as well as one
    // below.
    const varo::TVector3 start(position.x, position.y + range, position.z);
    return varo::SegmentHitsTriangle(start, varo::TVector3(0.0f, -2.0f * range, 0.0f), a, b, c);
}

// Projects the position on the line of each outline edge, keeps the edge with the smallest
// distance and then limits that projection to the edge's ends. The return value tells whether an
// end was taken; *vertex is meaningful only then, since it is also 0 for a point along an edge.
bool CMapNaviMeshManager::GetNaviNodeClosestPoint(const varo::TVector3& p, const varo::NAVI_MESH_NODE& node,
                                             const varo::NaviMeshView& view, varo::TVector3* out, uint32_t* vertex) {
    float best = FLT_MAX;
    bool clampedBest = false;
    uint32_t bestVertex = 0;
    bool any = false;
    for (uint32_t i = 0; i < node.cornerCount; ++i) {
        varo::TVector3 a, b;
        uint32_t ia = 0, ib = 0;
        if (!Corner(view, node, i, &a, &ia) || !Corner(view, node, (i + 1) % node.cornerCount, &b, &ib)) return false;
        const float ex = b.x - a.x, ey = b.y - a.y, ez = b.z - a.z;
        const float length = ex * ex + ey * ey + ez * ez;
        // Position along the edge as a fraction: 0 is a, 1 is b, and values outside that range lie
        // beyond an end. An edge of zero length gets 0, which avoids the division and yields a.
        const float w = length > 0.0f ? ((p.x - a.x) * ex + (p.y - a.y) * ey + (p.z - a.z) * ez) / length : 0.0f;
        // Edges compare by the distance to the unclamped projection on their line.
        const float lx = a.x + ex * w - p.x, ly = a.y + ey * w - p.y, lz = a.z + ez * w - p.z;
        const float d = lx * lx + ly * ly + lz * lz;
        // Of equally distant edges the earlier one stays. The negated form also skips a distance
        // that is not a number.
        if (!(d < best)) continue;
        best = d;
        any = true;
        if (w < 0.0f) {
            *out = a;
            clampedBest = true;
            bestVertex = ia;
        } else if (w > 1.0f) {
            *out = b;
            clampedBest = true;
            bestVertex = ib;
        } else {
            *out = varo::TVector3(a.x + ex * w, a.y + ey * w, a.z + ez * w);
            clampedBest = false;
            bestVertex = 0;
        }
    }
    if (vertex != nullptr) *vertex = bestVertex;
    return any && clampedBest;
}

// Tests the hint, then its direct neighbours, then theirs, and returns the first node that passes.
// Results therefore favour few links from the hint, not the smallest height difference. An empty
// handle comes back when the hint is stale or no node in reach passes.
NAVI_MESH_NODE_HDL CMapNaviMeshManager::FindNaviNodeNear(const varo::TVector3& position, float range,
                                                         const NAVI_MESH_NODE_HDL& hint, uint8_t flags) const {
    if (hint.generation == 0 || GetNaviNode(hint) == nullptr) return NAVI_MESH_NODE_HDL{};
    auto passes = [&](const NAVI_MESH_NODE_HDL& h) {
        const varo::NAVI_MESH_NODE* node = GetNaviNode(h);
        varo::NaviMeshView view;
        if (node == nullptr || !ViewOf(h.mesh, &view)) return false;
        // Cheap rejections come first: height against the node centre, then the horizontal circle
        // around it. The triangle test runs only for nodes that survive both.
        if (std::fabs(position.y - node->centre[1]) > range) return false;
        const float dx = position.x - node->centre[0], dz = position.z - node->centre[2];
        return dx * dx + dz * dz <= node->radiusSq && IsPosInNaviNode(position, range, *node, view);
    };
    if (passes(hint)) return hint;
    NAVI_LINK_ITERATOR first;
    for (NAVI_LINK_ITERATOR* a = GetFirstNaviNeighbour(hint, &first, flags); a != nullptr; a = GetNextNaviNeighbour(hint, &first, flags)) {
        if (passes(first.neighbour)) return first.neighbour;
    }
    // A separate pass, so that all direct neighbours have been tried before a node two links away
    // can win. GetFirstNaviNeighbour restarts the same iterator from the first link.
    for (NAVI_LINK_ITERATOR* a = GetFirstNaviNeighbour(hint, &first, flags); a != nullptr; a = GetNextNaviNeighbour(hint, &first, flags)) {
        const NAVI_MESH_NODE_HDL near = first.neighbour;
        // The inner walk needs its own iterator; sharing the outer one would lose the place among
        // the hint's links.
        NAVI_LINK_ITERATOR second;
        for (NAVI_LINK_ITERATOR* b = GetFirstNaviNeighbour(near, &second, flags); b != nullptr; b = GetNextNaviNeighbour(near, &second, flags)) {
            if (passes(second.neighbour)) return second.neighbour;
        }
    }
    return NAVI_MESH_NODE_HDL{};
}

// Finds a start node, falling back to the nearest one when none holds the position, and gathers
// the smallest distance to marked vertices and wall edges around it. Without a start node the
// answer is false, which means no wall was found and not that the position is on the mesh.
bool CMapNaviMeshManager::IsNearNaviWall(const varo::TVector3& position, uint32_t mask, float margin) const {
    const NAVI_MESH_NODE_HDL start = SearchNaviPoint(position, 2.0f, NAVI_MESH_NODE_HDL{}, NAVI_MESH_NODE_HDL{}, true, 0);
    if (start.generation == 0) return false;
    // Holds a squared distance. The starting 0 is no real minimum, so it counts only once found is
    // set.
    float best = 0.0f;
    bool found = false;
    // Depth-first over the start node and the nodes within two links of it.
    auto visit = [&](auto&& self, const NAVI_MESH_NODE_HDL& at, const NAVI_MESH_NODE_HDL& previous,
                     uint32_t depth) -> void {
        const varo::NAVI_MESH_NODE* node = GetNaviNode(at);
        varo::NaviMeshView view;
        if (node == nullptr || !ViewOf(at.mesh, &view)) return;
        for (uint32_t i = 0; i < node->cornerCount; ++i) {
            varo::TVector3 a, b;
            uint32_t ia = 0, ib = 0;
            // An unmarked corner can be skipped together with the edge that starts at it, because
            // an edge counts only when both its ends are marked.
            if (!Corner(view, *node, i, &a, &ia) || (view.GetVertexFlags(ia) & mask) == 0) continue;
            float dx = position.x - a.x, dy = position.y - a.y, dz = position.z - a.z;
            float d = dx * dx + dy * dy + dz * dz;
            // Two marked ends are not enough for a wall: the edge may be a passage between nodes
            // whose ends both touch walls. For such an edge the distance to corner a stands alone.
            if (Corner(view, *node, (i + 1) % node->cornerCount, &b, &ib) && (view.GetVertexFlags(ib) & mask) != 0 &&
                !navi_query_detail::IsLinkEdge(view, *node, ia, ib)) {
                const float ex = b.x - a.x, ey = b.y - a.y, ez = b.z - a.z;
                const float length = ex * ex + ey * ey + ez * ez;
                // Decides which part of the edge is nearest: up to 0 the distance to a already in
                // d stays, from 1 on it is replaced by that to b, and in between the perpendicular
                // distance is used.
                const float t = length > 0.0f ? (dx * ex + dy * ey + dz * ez) / length : 0.0f;
                if (t <= 0.0f) {
                    // the nearer end is a
                } else if (t >= 1.0f) {
                    const float bx = position.x - b.x, by = position.y - b.y, bz = position.z - b.z;
                    d = bx * bx + by * by + bz * bz;
                } else {
                    // The cross product's squared length divided by the edge's squared length is
                    // the squared distance to the line. For an edge (4,0,0) and an offset (1,0,3)
                    // from a, that is 144 / 16 = 9, a distance of 3.
                    const float cx = dy * ez - dz * ey, cy = dz * ex - dx * ez, cz = dx * ey - dy * ex;
                    d = (cx * cx + cy * cy + cz * cz) / length;
                }
            }
            if (!found || d < best) {
                best = d;
                found = true;
            }
        }
        NAVI_LINK_ITERATOR it;
        for (NAVI_LINK_ITERATOR* l = GetFirstNaviNeighbour(at, &it, 0); l != nullptr; l = GetNextNaviNeighbour(at, &it, 0)) {
            // Stepping straight back to the node the walk came from would only repeat work, and
            // handles that no longer resolve are dropped.
            if (it.neighbour == previous || it.neighbour == at || GetNaviNode(it.neighbour) == nullptr) continue;
            if (depth + 1 <= 2) self(self, it.neighbour, at, depth + 1);
        }
    };
    visit(visit, start, start, 1);
    // The margin is squared to match best, and a wall exactly at the margin counts as near.
    return found && best <= margin * margin;
}

bool CMapNaviMeshManager::IsPosOnNaviMesh(const varo::TVector3& position, float margin) const {
    // This search runs without the nearest fallback, so a position off the mesh is refused here.
    // The wall test cannot do that, as it falls back to the nearest node.
    const NAVI_MESH_NODE_HDL node = SearchNaviPoint(position, 2.0f, NAVI_MESH_NODE_HDL{}, NAVI_MESH_NODE_HDL{}, false, 0);
    return node.generation != 0 && !IsNearNaviWall(position, navi_query_detail::kWallBits, margin);
}

// Scans the nodes of the slots that give a view, in slot and node order, and returns the first
// that the position's vertical segment of 10 up and down meets. Where floors lie closer together
// than that, the order decides and not the height.
NAVI_MESH_NODE_HDL CMapNaviMeshManager::FindGroundNode(const varo::TVector3& position) const {
    for (uint32_t slot = 0; slot < kNaviMeshSlots; ++slot) {
        varo::NaviMeshView view;
        if (!ViewOf(slot, &view)) continue;
        for (uint32_t n = 0; n < view.GetNodeCount(); ++n) {
            const varo::NAVI_MESH_NODE& node = *view.GetNode(n);
            if (std::fabs(position.y - node.centre[1]) > 10.0f) continue;
            const float dx = position.x - node.centre[0], dz = position.z - node.centre[2];
            // The handle is built with the slot's current generation, so it stops being valid once
            // the mesh is unregistered.
            if (dx * dx + dz * dz <= node.radiusSq && IsPosInNaviNode(position, 10.0f, node, view))
                return NAVI_MESH_NODE_HDL{n, static_cast<uint16_t>(slot), m_meshes[slot].generation};
        }
    }
    return NAVI_MESH_NODE_HDL{};
}

bool CMapNaviMeshManager::IsPosOnAnyNaviNode(const varo::TVector3& position) const {
    return FindGroundNode(position).generation != 0;
}

uint8_t CMapNaviMeshManager::GetNaviAttributeAt(const varo::TVector3& position) const {
    const varo::NAVI_MESH_NODE* node = GetNaviNode(FindGroundNode(position));
    // 0 stands both for no node under the position and for a node whose attribute is 0; callers
    // that need the difference must ask IsPosOnAnyNaviNode.
    return node != nullptr ? node->attribute : 0;
}

// Each step handles one node. If it holds the candidate, the position is pushed off its walls and
// the walk ends; otherwise the walk crosses the link at the nearest edge, or places the position
// back inside if that edge is a wall. *out starts as the candidate, so a false return leaves it
// unadjusted.
bool CMapNaviMeshManager::SlideOnNaviMesh(varo::TVector3* out, const varo::TVector3& candidate,
                                          const NAVI_MESH_NODE_HDL& start, float radius, uint32_t steps,
                                          uint8_t flags) const {
    *out = candidate;
    NAVI_MESH_NODE_HDL at = start;
    for (uint32_t step = 0; step < steps; ++step) {
        const varo::NAVI_MESH_NODE* node = GetNaviNode(at);
        varo::NaviMeshView view;
        if (node == nullptr || !ViewOf(at.mesh, &view) || node->cornerCount < 3) return false;
        // The height tolerance grows with the distance from the node centre but never falls below
        // 0.5. A candidate at 3 over a centre at 1 gives t = 2 and accepts triangle heights from
        // -1 to 7; one level with the centre accepts 1 either way.
        const float t = std::fmax(std::fabs(candidate.y - node->centre[1]), 0.5f);
        float height = 0.0f;
        const bool inside = navi_query_detail::TriangleHeightAt(view, *node, candidate.x, candidate.z, &height) &&
                            height <= candidate.y + 2.0f * t && height >= candidate.y - 2.0f * t;
        if (inside) {
            bool moved = false;
            for (uint32_t i = 0; i < 3; ++i) {
                varo::TVector3 a, b;
                uint32_t ia = 0, ib = 0;
                if (!Corner(view, *node, i, &a, &ia) || !Corner(view, *node, (i + 1) % 3, &b, &ib)) continue;
                if ((view.GetVertexFlags(ia) & navi_query_detail::kWallBits) == 0 ||
                    (view.GetVertexFlags(ib) & navi_query_detail::kWallBits) == 0 ||
                    navi_query_detail::IsLinkEdge(view, *node, ia, ib))
                    continue;
                const float ex = b.x - a.x, ez = b.z - a.z;
                const float length = ex * ex + ez * ez;
                if (length <= 0.0f) continue;
                // Measured from *out and not from the candidate, so in a corner the push from a
                // second wall builds on the first.
                const float w = ((out->x - a.x) * ex + (out->z - a.z) * ez) / length;
                const float px = a.x + ex * w, pz = a.z + ez * w;
                float nx = out->x - px, nz = out->z - pz;
                const float q = std::sqrt(nx * nx + nz * nz);
                if (!(q < radius)) continue;
                // The push runs from the edge toward the side the position is on and makes up what
                // is missing: at distance 0.3 with radius 0.5 it moves 0.2. At distance 0 there is
                // no direction to normalise, hence the other branch.
                if (q > 0.0f) {
                    nx /= q;
                    nz /= q;
                } else {
                    // On the edge: the perpendicular toward the node's centre.
                    const float inv = 1.0f / std::sqrt(length);
                    nx = -ez * inv;
                    nz = ex * inv;
                    // The perpendicular may point either way depending on the corner order; a
                    // negative dot product with the direction to the centre means it points out of
                    // the node and has to be turned.
                    if ((node->centre[0] - px) * nx + (node->centre[2] - pz) * nz < 0.0f) {
                        nx = -nx;
                        nz = -nz;
                    }
                }
                out->x += nx * (radius - q);
                out->z += nz * (radius - q);
                moved = true;
            }
            return moved;
        }
        // Outside: across the nearest edge, into the neighbour there or back off a wall.
        float best = FLT_MAX;
        uint32_t bestA = 0, bestB = 0;
        varo::TVector3 nearest;
        for (uint32_t i = 0; i < node->cornerCount; ++i) {
            varo::TVector3 a, b;
            uint32_t ia = 0, ib = 0;
            if (!Corner(view, *node, i, &a, &ia) || !Corner(view, *node, (i + 1) % node->cornerCount, &b, &ib)) continue;
            const float ex = b.x - a.x, ey = b.y - a.y, ez = b.z - a.z;
            const float length = ex * ex + ey * ey + ez * ez;
            float w = length > 0.0f
                          ? ((candidate.x - a.x) * ex + (candidate.y - a.y) * ey + (candidate.z - a.z) * ez) / length
                          : 0.0f;
            // Limited to the edge before distances are compared, so nearest is a real point of the
            // outline and can serve as the base for moving the position back.
            w = w < 0.0f ? 0.0f : (w > 1.0f ? 1.0f : w);
            const varo::TVector3 p(a.x + ex * w, a.y + ey * w, a.z + ez * w);
            const float dx = p.x - candidate.x, dy = p.y - candidate.y, dz = p.z - candidate.z;
            const float d = dx * dx + dy * dy + dz * dz;
            if (d < best) {
                best = d;
                bestA = ia;
                bestB = ib;
                nearest = p;
            }
        }
        bool crossed = false;
        NAVI_LINK_ITERATOR it;
        for (NAVI_LINK_ITERATOR* l = GetFirstNaviNeighbour(at, &it, flags); l != nullptr && !crossed; l = GetNextNaviNeighbour(at, &it, flags)) {
            // The iterator's position names the link just admitted, which gives access to its
            // edge. The neighbour is entered only if that edge is the nearest one, so the walk
            // heads for the candidate.
            const varo::NAVI_MESH_LINK* link = view.GetLink(view.GetNodeLink(*node, it.position));
            if (link != nullptr && ((link->edge[0] == bestA && link->edge[1] == bestB) ||
                                    (link->edge[0] == bestB && link->edge[1] == bestA))) {
                at = it.neighbour;
                crossed = true;
            }
        }
        // Crossing uses up a step, and the new node is examined only if another step remains. With
        // steps of 1 only the start node is ever tested.
        if (crossed) continue;
        if ((view.GetVertexFlags(bestA) & navi_query_detail::kWallBits) == 0 ||
            (view.GetVertexFlags(bestB) & navi_query_detail::kWallBits) == 0)
            return false;
        // Points from the candidate to the outline, so going on past the nearest point leads
        // inward. With a wall at x = 10, a candidate at x = 12 and radius 0.5, the result is x =
        // 9.5, at the height of the edge.
        float dx = nearest.x - candidate.x, dz = nearest.z - candidate.z;
        const float length = std::sqrt(dx * dx + dz * dz);
        if (length > 0.0f) {
            dx /= length;
            dz /= length;
            *out = varo::TVector3(nearest.x + dx * radius, nearest.y, nearest.z + dz * radius);
        }
        return true;
    }
    return false;
}

bool CheckGroundProbe(const NaviGroundProbe& probe, varo::RAY_HIT_RESULT* outHit, uint8_t* outFlag) {
    // No verdict without a field map, and on maps that use no ground test.
    const MapTables* tables = GetMapTables();
    if (tables == nullptr) return true;
    // An active map out of range or an unused entry only skips the exemption lookup, as does a
    // missing table or record below; the probe itself still goes ahead.
    if (tables->activeMap < kMapEntryCount && tables->entries[tables->activeMap].IsUsed()) {
        const GameDataRoot* root = GetGameDataRoot();
        const GDSMapConfig* maps = root != nullptr ? root->GetTable<GDSMapConfig>(GameDataSlot::MapConfig) : nullptr;
        const MAP_DATA_INFO* record =
            maps != nullptr && maps->IsLoaded() ? maps->FindMapRecord(tables->entries[tables->activeMap].dataId) : nullptr;
        if (record != nullptr && (record->kind == 4 || (static_cast<uint32_t>(record->flags) & 0x4u) != 0)) return true;
    }
    // The outputs are reset from here on. The returns above leave them as the caller passed them,
    // so the hit flag should be initialised before the call.
    if (outHit != nullptr) varo::ClearHitResult(*outHit);
    if (outFlag != nullptr) *outFlag = 0;
    if (!(probe.length > 0.0f)) return true;
    const uint32_t words[4] = {probe.mask, 0, 0, 0};
    varo::RAY_QUERY_INFO query;
    varo::InitRaycastQuery(query,
                           varo::TVector4(probe.position.x + probe.offset.x, probe.position.y + probe.offset.y,
                                          probe.position.z + probe.offset.z, 1.0f),
                           probe.direction, probe.length, words,
                           varo::kRayOutDistance | varo::kRayOutPosition | varo::kRayOutNormal | varo::kRayOutShapeWords,
                           0.0f);
    varo::RAY_HIT_SHAPE_INFO shape;
    varo::RAY_HIT_RESULT hit;
    varo::InitHitResult(hit);
    hit.shapeInfo = &shape;
    if (varo::RaycastQuery(query, &hit, 1) == 0) return true;
    // Bit 18 of the surface record's third word marks ground nothing may stand on.
    const bool unusable = (shape.attributeWords[2] & 0x40000u) != 0;
    const CMapNaviMeshManager& navi = GetNaviMeshManager();
    // With no mesh registered the surface mark decides alone. Otherwise the hit point must also
    // lie on the mesh and farther than 1 from its walls; the hit point is tested, not the probe's
    // start.
    const bool usable = navi.GetMeshCount() == 0
                            ? !unusable
                            : navi.IsPosOnNaviMesh(varo::TVector3(hit.position.x, hit.position.y, hit.position.z), 1.0f) &&
                                  !unusable;
    if (outHit != nullptr) {
        // The local hit points at the local shape record, which is gone after the return. The
        // caller's own pointer is saved over the copy and put back, and the shape data is copied
        // into its target when there is one.
        varo::RAY_HIT_SHAPE_INFO* keep = outHit->shapeInfo;
        *outHit = hit;
        outHit->shapeInfo = keep;
        if (keep != nullptr) *outHit->shapeInfo = shape;
    }
    // Set for unusable ground too: the flag reports that something was hit, the return value
    // whether it can be used.
    if (outFlag != nullptr) *outFlag = 1;
    return usable;
}

}  // namespace vesk
