// Navigation meshes ("NAVM") as a map loads them: the input is one file, or two when a second
// "NAVM" magic follows the first (two maps side by side). Each file is taken by the resource as
// its load completion does, attached to a placed map object with a world copy, and registered
// with a navigation mesh manager, which joins the meshes at their border links. Every node's
// corners, links and height range are read, its links walked, and the point search run at its
// centre and corners. Then the meshes are removed and the objects and resources released, which
// must give back every block they took.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/object.h"
#include "engine/object/object_inline.h"
#include "engine/physics/navi_mesh.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_env.h"
#include "game/world/navi/navi_mesh_manager.h"

namespace fuzz_navi_mesh {

namespace {

using namespace varo;

constexpr uint8_t kObjectArea = 7;
constexpr uint8_t kLoadArea = 20;

void SetUpOnce() {
    static const bool done = [] {
        fuzz::SetUpEnvironment();
        if (RunStartupRegistration().status != StartupStatus::kOk) __builtin_trap();
        if (!InitObjectSystem(64, 16, 16)) __builtin_trap();
        return true;
    }();
    (void)done;
    fuzz::SetUpEnvironment();
}

// One mesh's file made a resource and attached to an object placed at `offset`.
struct Placed {
    CResNaviMesh* mesh = nullptr;
    CObject* object = nullptr;
    CMapMeshNavi* navi = nullptr;
    uint32_t slot = vesk::kNaviNoMesh;
};

bool Place(Placed* out, const uint8_t* data, size_t size, float offset) {
    if (size == 0) return false;
    void* bytes = AllocateFromAllocator(size, kLoadArea, {16, 0});
    if (bytes == nullptr) __builtin_trap();
    std::memcpy(bytes, data, size);
    out->mesh = new CResNaviMesh(1);
    if (!out->mesh->SetData(kLoadArea, bytes, static_cast<uint32_t>(size))) {
        FreeToAllocator(bytes, kLoadArea);  // refused bytes stay the caller's
        return false;
    }
    out->object = CreateObjectInArea<CObject>(kObjectArea, "navi", nullptr, 0);
    if (out->object == nullptr) __builtin_trap();
    out->object->SetLocalPos(TVector3{offset, 0.0f, 0.0f});
    out->navi = dynamic_cast<CMapMeshNavi*>(out->object->FindProperty(CalcNameHash("CMapMeshNavi"), true));
    if (out->navi == nullptr) __builtin_trap();
    out->navi->SetResource(out->mesh);
    out->navi->SetWorldCopy(true);
    return true;
}

void ReadNodes(const vesk::CMapNaviMeshManager& manager, const Placed& placed) {
    const NaviMeshView view = placed.navi->GetView();
    const uint32_t nodes = view.GetNodeCount();
    for (uint32_t n = 0; n < nodes && n < 4096; ++n) {
        const NAVI_MESH_NODE* node = view.GetNode(n);
        if (node == nullptr) __builtin_trap();
        // Positions of the link index past the view's bytes all answer "none" by one bound, and a
        // node may announce 65,535 links: every position inside the bytes is read, then the first
        // one past them and the node's last.
        const uint64_t indexStart = 4ull * view.GetHeader().base + 64ull * view.GetHeader().linkIndexOffset;
        const uint64_t inside = view.GetSize() > indexStart ? (view.GetSize() - indexStart) / 4 : 0;
        const uint64_t firstOutside = inside > node->firstLink ? inside - node->firstLink : 0;
        const uint32_t walked = static_cast<uint32_t>(std::min<uint64_t>(node->linkCount, firstOutside + 1));
        for (uint32_t i = 0; i < walked; ++i) {
            const uint32_t l = view.GetNodeLink(*node, i);
            if (l != 0xFFFFFFFFu && (i >= firstOutside || view.GetLink(l) == nullptr)) __builtin_trap();
        }
        if (walked < node->linkCount && view.GetNodeLink(*node, node->linkCount - 1u) != 0xFFFFFFFFu) __builtin_trap();
        const TVector3 centre{node->centre[0], node->centre[1], node->centre[2]};
        for (uint32_t i = 0; i < node->cornerCount; ++i) {
            const uint32_t v = view.GetNodeCorner(*node, i);
            if (v == 0xFFFFFFFFu) continue;
            const TVector4* vertex = view.GetVertex(v);
            if (vertex == nullptr) __builtin_trap();
            (void)view.GetVertexFlags(v);
            if (i < 2) (void)view.NodeContains(*node, TVector3{vertex->x, vertex->y, vertex->z});
        }
        (void)view.NodeContains(*node, centre);
        float low = 0.0f, high = 0.0f;
        view.NodeHeightRange(*node, &low, &high);
        if (placed.slot == vesk::kNaviNoMesh) continue;
        const vesk::NAVI_MESH_NODE_HDL handle{n, static_cast<uint16_t>(placed.slot),
                                              manager.GetMesh(placed.slot)->generation};
        if (manager.GetNaviNode(handle) != node) __builtin_trap();
        vesk::NAVI_LINK_ITERATOR it;
        uint32_t steps = 0;
        for (auto* at = manager.GetFirstNaviNeighbour(handle, &it, 0x80); at != nullptr && steps < 1024;
             at = manager.GetNextNaviNeighbour(handle, at, 0x80), ++steps) {
            (void)manager.GetNaviLinkCost(handle, *at);
            if (manager.IsValidNode(at->neighbour)) (void)manager.GetNaviNodeDistance(handle, at->neighbour);
        }
        if (n < 64) {
            const vesk::NAVI_MESH_NODE_HDL found = manager.SearchNaviPoint(centre, 1.0f, handle, {}, true, 0);
            if (found.IsValid() && !manager.IsValidNode(found)) __builtin_trap();
        }
    }
    for (uint32_t l = view.GetHeader().firstBorderLink; l < view.GetLinkCount(); ++l) (void)view.GetLink(l)->value;
}

}  // namespace

VARO_FUZZ_TARGET(navi_mesh) {
    SetUpOnce();
    const uint64_t before = fuzz::LiveBlocks();
    {
        // The manager works without its search queue: registration, the link walk and the
        // point search need none.
        vesk::CMapNaviMeshManager manager;
        const std::string_view text = fuzz::AsText(data, size);
        const size_t second = size > 4 ? text.find("NAVM", 4) : std::string_view::npos;
        const size_t firstSize = second == std::string_view::npos ? size : second;
        Placed placed[2];
        Place(&placed[0], data, firstSize, 0.0f);
        if (second != std::string_view::npos) Place(&placed[1], data + second, size - second, 0.0f);
        for (Placed& p : placed) {
            if (p.navi != nullptr) p.slot = manager.RegisterNaviMesh(p.navi);
        }
        for (const Placed& p : placed) {
            if (p.navi != nullptr) ReadNodes(manager, p);
        }
        if (placed[0].navi != nullptr) {
            // A move after load: the world copy is moved again in place.
            placed[0].object->SetLocalPos(TVector3{0.0f, 1.0f, 0.0f});
            placed[0].navi->ApplyTransform();
            ReadNodes(manager, placed[0]);
        }
        for (Placed& p : placed) {
            if (p.slot != vesk::kNaviNoMesh) manager.UnregisterNaviMesh(p.slot);
            if (p.object != nullptr) CObject::Delete(p.object);
        }
        FlushPendingDeletes();
        for (Placed& p : placed) {
            if (p.mesh == nullptr) continue;
            if (p.mesh->GetRefCount() != 0) __builtin_trap();  // the detached property let it go
            delete p.mesh;
        }
    }
    fuzz::ExpectLiveBlocks(before, "navigation mesh");
    return 0;
}

}  // namespace fuzz_navi_mesh
