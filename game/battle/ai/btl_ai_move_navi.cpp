// The move unit's searches of the navigation meshes: a place to flee to a few cells away, and
// whether the way ahead out of the character's cell is closed.
#include <cmath>
#include <cstring>

#include "engine/physics/navi_mesh.h"
#include "game/battle/battle_manager.h"
#include "game/battle/ai/btl_ai_move.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/navi/navi_mesh_manager.h"

namespace vesk {
namespace btl_ai_navi_detail {

// Cells one flee search may visit (the depth bounds it long before a large mesh would); the
// farthest cells of a deep search over a large mesh are left out past it.
constexpr uint32_t kFleeVisitMax = 128;

// The handle's bytes are copied as they are, so that a cell can sit in plain 64-bit fields such as
// navLast and startCell. PackCell reads eight bytes out of the handle and UnpackCell writes the
// handle's own size, so the pair needs a trivially copyable handle of eight bytes.
uint64_t PackCell(const NAVI_MESH_NODE_HDL& cell) {
    uint64_t packed = 0;
    std::memcpy(&packed, &cell, sizeof packed);
    return packed;
}
NAVI_MESH_NODE_HDL UnpackCell(uint64_t packed) {
    NAVI_MESH_NODE_HDL cell;
    std::memcpy(&cell, &packed, sizeof cell);
    return cell;
}

// Null without a battle, a character or its object; both searches below answer false on it.
const MapObject* ObjectOfChara(uint32_t charaHandle) {
    CBattleManager* battle = GetBattleManager();
    const BtlCharaWork* chara = battle != nullptr ? battle->GetChara(charaHandle) : nullptr;
    return chara != nullptr ? GetBtlCharaMapObject(*chara) : nullptr;
}

// The handle may name no cell when the character stands off the meshes. FindFleePoint tests it
// with IsValidNode, IsPathBlocked through the null node it leads to.
NAVI_MESH_NODE_HDL CellUnder(const CMapNaviMeshManager& navi, const varo::TVector3& position) {
    return navi.SearchNaviPoint(position, 2.0f, NAVI_MESH_NODE_HDL{}, NAVI_MESH_NODE_HDL{}, false, 0);
}

// One search's work space. It keeps references to the query and the manager, so it must not
// outlive the call. The visited array is the queue of the walk and the list of seen cells at once.
struct FleeWalk {
    const CMapNaviMeshManager& navi;
    const BtlAiFleeQuery& query;
    varo::TVector3 ahead;  // unit horizontal direction, zero when any way will do
    NAVI_MESH_NODE_HDL visited[kFleeVisitMax];
    uint32_t visitedCount = 0;
    NAVI_MESH_NODE_HDL best;
    // Below any squared distance, so the first cell that passes is taken; still negative after the
    // walk means that none passed.
    float bestD2 = -1.0f;
    varo::TVector3 bestPoint;

    bool Seen(const NAVI_MESH_NODE_HDL& cell) const {
        for (uint32_t i = 0; i < visitedCount; ++i) {
            if (visited[i] == cell) return true;
        }
        return false;
    }
    // Heights play no part. With minDistance 5, a centre offset by (3, 4) gives d2 = 25, which is
    // not below 25, and passes.
    void Judge(const NAVI_MESH_NODE_HDL& cell) {
        const varo::NAVI_MESH_NODE* node = navi.GetNaviNode(cell);
        if (node == nullptr) return;
        const varo::TVector3 point(node->centre[0], node->centre[1], node->centre[2]);
        const float dx = point.x - query.reference.x;
        const float dz = point.z - query.reference.z;
        const float d2 = dx * dx + dz * dz;
        if (d2 < query.minDistance * query.minDistance) return;
        // A cell exactly sideways gives 0 and is refused. With anyDirection the `ahead` vector
        // stays zero, so the flag has to skip this test or no cell would pass.
        if (query.anyDirection == 0 && dx * ahead.x + dz * ahead.z <= 0.0f) return;
        // Strictly greater: of two equally far cells the earlier one stays, which is the one with
        // no more links from the start.
        if (d2 > bestD2) {
            bestD2 = d2;
            best = cell;
            bestPoint = point;
        }
    }
    // Breadth first, so that every cell is judged once, at its fewest links from the start.
    void Walk(const NAVI_MESH_NODE_HDL& start, uint32_t maxDepth) {
        uint8_t depth[kFleeVisitMax];
        visited[0] = start;
        depth[0] = 0;
        visitedCount = 1;
        // visitedCount grows inside the loop, as found cells join the end of the queue. Once the
        // array is full no more are added, but those already queued are still judged.
        for (uint32_t head = 0; head < visitedCount; ++head) {
            const NAVI_MESH_NODE_HDL cell = visited[head];
            Judge(cell);
            // Cells at the depth limit are judged but not expanded; with depth 0 only the start
            // cell is judged.
            if (depth[head] >= maxDepth) continue;
            NAVI_LINK_ITERATOR it;
            for (NAVI_LINK_ITERATOR* at = navi.GetFirstNaviNeighbour(cell, &it, 0);
                 at != nullptr && visitedCount < kFleeVisitMax; at = navi.GetNextNaviNeighbour(cell, &it, 0)) {
                if (Seen(it.neighbour)) continue;
                depth[visitedCount] = static_cast<uint8_t>(depth[head] + 1);
                visited[visitedCount++] = it.neighbour;
            }
        }
    }
};

}  // namespace btl_ai_navi_detail
using namespace btl_ai_navi_detail;

bool BtlAiMove::FindFleePoint(const BtlAiFleeQuery& query, varo::TVector3* out) {
    const CMapNaviMeshManager& navi = GetNaviMeshManager();
    NAVI_MESH_NODE_HDL start = UnpackCell(query.startCell);
    if (query.startCell == 0) {
        const MapObject* object = ObjectOfChara(charaHandle);
        if (object == nullptr) return false;
        start = CellUnder(navi, object->position);
    }
    if (!navi.IsValidNode(start)) return false;
    FleeWalk walk{navi, query, varo::TVector3()};
    const float length = std::sqrt(query.direction.x * query.direction.x + query.direction.z * query.direction.z);
    if (query.anyDirection == 0) {
        // Written as a negated comparison so that a NaN length is refused too.
        if (!(length > 0.0f)) return false;  // no way is ahead of a zero direction
        walk.ahead = varo::TVector3(query.direction.x / length, 0.0f, query.direction.z / length);
    }
    walk.Walk(start, query.depth);
    if (walk.bestD2 < 0.0f) return false;
    // navLast changes only on success; a failed search leaves the earlier cell in place.
    navLast = PackCell(walk.best);
    if (out != nullptr) *out = walk.bestPoint;
    return true;
}

// One closed edge ahead is enough for true, even when another edge ahead is open.
bool BtlAiMove::IsPathBlocked(const varo::TVector3& direction) const {
    const CMapNaviMeshManager& navi = GetNaviMeshManager();
    const MapObject* object = ObjectOfChara(charaHandle);
    if (object == nullptr) return false;
    const NAVI_MESH_NODE_HDL cell = CellUnder(navi, object->position);
    const varo::NAVI_MESH_NODE* node = navi.GetNaviNode(cell);
    const NaviMeshSlot* slot = node != nullptr ? navi.GetMesh(cell.mesh) : nullptr;
    if (slot == nullptr || slot->navi == nullptr) return false;
    const varo::NaviMeshView view = slot->navi->GetView();
    const uint32_t corners = node->cornerCount;
    for (uint32_t i = 0; i < corners; ++i) {
        const uint32_t a = view.GetNodeCorner(*node, i);
        // The modulo closes the outline: with four corners, edge 3 joins corner 3 to corner 0.
        const uint32_t b = view.GetNodeCorner(*node, (i + 1) % corners);
        const varo::TVector4* va = view.GetVertex(a);
        const varo::TVector4* vb = view.GetVertex(b);
        if (va == nullptr || vb == nullptr) continue;
        // An edge lies ahead when its midpoint does, seen from the cell's centre.
        const float mx = (va->x + vb->x) * 0.5f - node->centre[0];
        const float mz = (va->z + vb->z) * 0.5f - node->centre[2];
        if (mx * direction.x + mz * direction.z <= 0.0f) continue;
        bool open = false;
        // An edge that no link names keeps `open` false and so counts as a wall.
        for (uint32_t k = 0; k < node->linkCount && !open; ++k) {
            const varo::NAVI_MESH_LINK* link = view.GetLink(view.GetNodeLink(*node, k));
            if (link == nullptr) continue;
            // A link may name the two corners in either order.
            const bool sameEdge = (link->edge[0] == a && link->edge[1] == b) || (link->edge[0] == b && link->edge[1] == a);
            if (!sameEdge) continue;
            // A copy, because the call takes the mesh by pointer; cell.mesh must stay the same for
            // the next link.
            uint32_t mesh = cell.mesh;
            open = navi.GetNaviLinkTarget(&mesh, *node, *link, k, 0) != kNaviNoNode;
        }
        if (!open) return true;
    }
    return false;
}

}  // namespace vesk
