// The walkers' navigation probe over the mesh manager's slide.
#include "game/world/navi/navi_clamp.h"

#include "game/world/navi/navi_mesh_manager.h"

namespace vesk {

// Slides a walker from its node toward the target and then looks up the node under the point
// reached; the mode has no effect on the result.
bool ClampToNaviMesh(varo::TVector3* out, const varo::TVector3& target, NAVI_MESH_NODE_HDL* node, float radius,
                     uint32_t mode, uint8_t kind) {
    (void)mode;
    *out = target;
    if (node == nullptr || !node->IsValid()) return false;
    const CMapNaviMeshManager& manager = GetNaviMeshManager();
    if (!manager.IsValidNode(*node)) return false;
    constexpr uint32_t kSteps = 8;
    const bool clamped = manager.SlideOnNaviMesh(out, target, *node, radius, kSteps, kind);
    const NAVI_MESH_NODE_HDL reached = manager.SearchNaviPoint(*out, radius, *node, NAVI_MESH_NODE_HDL{}, true, kind);
    // The old node stays when the search finds none, so the walker keeps a usable start for its
    // next move.
    if (reached.IsValid()) *node = reached;
    return clamped;
}

}  // namespace vesk
