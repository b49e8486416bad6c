// The navigation mesh manager (see navi_mesh_manager.h).
#include "game/world/navi/navi_mesh_manager.h"

#include <cfloat>
#include <cmath>

#include "engine/foundation/bad_data.h"
#include "engine/foundation/math.h"
#include "engine/physics/navi_mesh.h"

namespace vesk {
namespace navi_manager_detail {

// Keeps the registered navigation meshes in numbered slots, joins their borders, walks their links
// and keeps route requests in step with their agents. Registration checks a mesh, gives it a slot
// and a fresh generation, then pairs its border links with those of meshes already present;
// unregistering turns the pairs back into walls. A walk goes through GetFirstNaviNeighbour and
// GetNextNaviNeighbour, which ask GetNaviLinkTarget whether a link is open and where it leads.
// BuildRoute stores a path in its request, then derives waypoints and the extra-line crossing from
// it. Changing extra lines, changing link blocks and unregistering first wait for running search
// jobs, which read the same data.
CMapNaviMeshManager g_manager;
uint16_t g_meshGeneration = 0;

uint16_t NextGeneration() {
    ++g_meshGeneration;
    // Generation 0 marks a free slot, so the counter steps over it when it wraps: 65535 is
    // followed by 1.
    if (g_meshGeneration == 0) g_meshGeneration = 1;
    return g_meshGeneration;
}

varo::TVector3 Centre(const varo::NAVI_MESH_NODE& node) {
    return varo::TVector3{node.centre[0], node.centre[1], node.centre[2]};
}

// Fetches one end (0 or 1) of the link's edge; on false the output is left untouched.
bool EdgeEnd(const varo::NaviMeshView& view, const varo::NAVI_MESH_LINK& link, int end, varo::TVector3* out) {
    const varo::TVector4* v = view.GetVertex(link.edge[end]);
    if (v == nullptr) return false;
    *out = varo::TVector3{v->x, v->y, v->z};
    return true;
}

}  // namespace navi_manager_detail

CMapNaviMeshManager& GetNaviMeshManager() {
    return navi_manager_detail::g_manager;
}

bool InitNaviManager() {
    NaviPathSearchQueueDesc desc;
    desc.manager = &GetNaviMeshManager();
    return GetNaviMeshManager().Init(desc);
}

void TermNaviManager() {
    GetNaviMeshManager().Term();
}

// The caller's manager field is replaced by this object. Both parts are set up even when the extra
// lines fail, because their result is kept and tested only after the queue's Init has run.
bool CMapNaviMeshManager::Init(const NaviPathSearchQueueDesc& desc) {
    m_agentHeight = kDefaultAgentHeight;
    NaviPathSearchQueueDesc d = desc;
    d.manager = this;
    const bool lines = m_exEdges.InitNaviExEdge(desc.recordArea);
    return m_queue.Init(d) && lines;
}

// The queue ends first, since its jobs read the lines and slots cleared after it. Slots are
// dropped without undoing their joins in the mesh data; RegisterNaviMesh wipes such leftovers if a
// mesh comes back.
void CMapNaviMeshManager::Term() {
    m_queue.Term();
    m_exEdges.ReleaseNaviExEdges();
    m_slotsInUse = 0;
    m_freeCount = 0;
    for (NaviMeshSlot& record : m_meshes) record = NaviMeshSlot{};
    m_meshCount = 0;
}

// The gate through which the methods here reach mesh data: false for a slot out of range, free or
// without a usable view. It ignores whether the mesh is enabled, so callers that care must ask
// IsEnabled themselves.
bool CMapNaviMeshManager::ViewOf(uint32_t slot, varo::NaviMeshView* out) const {
    if (slot >= kNaviMeshSlots) return false;
    const NaviMeshSlot& record = m_meshes[slot];
    if (record.generation == 0 || record.navi == nullptr) return false;
    *out = record.navi->GetView();
    return out->IsValid();
}

const varo::NAVI_MESH_NODE* CMapNaviMeshManager::GetNaviNode(const NAVI_MESH_NODE_HDL& handle) const {
    // The generation must match too: once a slot is given to another mesh, a handle from the
    // earlier one yields null instead of a node of the new mesh.
    if (!handle.IsValid() || handle.mesh >= kNaviMeshSlots || m_meshes[handle.mesh].generation != handle.generation)
        return nullptr;
    varo::NaviMeshView view;
    if (!ViewOf(handle.mesh, &view)) return nullptr;
    return view.GetNode(handle.node);
}

// ---- extra lines and link blocking ----

void CMapNaviMeshManager::WaitForSearches() {
    // Callable before the queue exists or after it has ended; there is then nothing to wait for.
    if (m_queue.IsCreated()) m_queue.WaitAll();
}

bool CMapNaviMeshManager::AddNaviExLineLink(const varo::TVector4& start, const varo::TVector4& end, uint32_t id) {
    WaitForSearches();  // the search jobs read the lines
    return m_exEdges.AddNaviExLineLink(start, end, id);
}

void CMapNaviMeshManager::RemoveNaviExLineLink(uint32_t id) {
    WaitForSearches();
    m_exEdges.RemoveNaviExLineLink(id);
}

void CMapNaviMeshManager::ClearNaviExEdges() {
    WaitForSearches();
    m_exEdges.ClearNaviExEdges();
}

// Sets or clears the block flag when both ends of the link's edge lie in the shape; an edge with
// one end outside is left alone. True means the link was matched, even if its flag already had the
// wanted value.
bool BlockNaviLinkInShape(varo::NAVI_MESH_LINK& link, const AreaShape& shape, float margin,
                          const varo::NaviMeshView& vertices, bool set) {
    const varo::TVector4* a = vertices.GetVertex(link.edge[0]);
    const varo::TVector4* b = vertices.GetVertex(link.edge[1]);
    if (a == nullptr || b == nullptr) return false;
    if (!AreaShape::ContainsPoint(shape, varo::TVector3(a->x, a->y, a->z), margin) ||
        !AreaShape::ContainsPoint(shape, varo::TVector3(b->x, b->y, b->z), margin))
        return false;
    // The block is a single bit without a count. Where two shapes overlap, clearing by one also
    // opens the links that the other had blocked.
    link.flags = set ? static_cast<uint8_t>(link.flags | varo::kNaviLinkFlag7)
                     : static_cast<uint8_t>(link.flags & ~varo::kNaviLinkFlag7);
    return true;
}

// Reaches the links of this slot alone. A border joined to another mesh has a second link record
// over there, with its own flag.
void CMapNaviMeshManager::BlockNaviLinksInSlot(uint32_t slot, const AreaShape& shape, float margin, bool set) {
    varo::NaviMeshView view;
    if (!ViewOf(slot, &view)) return;
    WaitForSearches();  // the search jobs read the link flags
    // The inner links, then the border links (the last ones of the section).
    for (uint32_t l = 0; l < view.GetLinkCount(); ++l) {
        if (varo::NAVI_MESH_LINK* link = view.GetLink(l)) BlockNaviLinkInShape(*link, shape, margin, view, set);
    }
}

// Going through all slots covers both link records of a joined border, so that it closes or opens
// in both directions.
void CMapNaviMeshManager::BlockNaviLinksInShape(const AreaShape& shape, float margin, bool set) {
    for (uint32_t slot = 0; slot < kNaviMeshSlots; ++slot) BlockNaviLinksInSlot(slot, shape, margin, set);
}

// The shape takes a half height: position.y 10 with height 3 gives b 1.5 and spans 8.5 to 11.5.
AreaShape CMapNaviMeshManager::MakeDoorArea(const varo::TVector3& position, float yaw, float height, float radius) {
    AreaShape area{};
    area.kind = AreaShape::kCylinder;
    area.x = position.x;
    area.y = position.y;  // the middle of a cylinder from position.y - height / 2 up by height
    area.z = position.z;
    area.yaw = yaw;
    area.a = radius;
    area.b = height * 0.5f;
    return area;
}

// Opens the links of the slot whichever shape blocked them, so blocks still wanted must be set
// again afterwards.
void CMapNaviMeshManager::ClearNaviLinkBlocks(uint32_t slot) {
    varo::NaviMeshView view;
    if (!ViewOf(slot, &view)) return;
    WaitForSearches();
    for (uint32_t l = 0; l < view.GetLinkCount(); ++l) {
        if (varo::NAVI_MESH_LINK* link = view.GetLink(l))
            link->flags = static_cast<uint8_t>(link->flags & ~varo::kNaviLinkFlag7);
    }
}

// ---- registration ----

bool IsNaviMeshGraphValid(const varo::NaviMeshView& view) {
    if (!view.IsValid()) return false;
    const uint32_t nodes = view.GetNodeCount(), vertices = view.GetVertexCount();
    for (uint32_t n = 0; n < nodes; ++n) {
        const varo::NAVI_MESH_NODE* node = view.GetNode(n);
        // A node is a polygon, so fewer than three corners enclose nothing.
        if (node == nullptr || node->cornerCount < 3) return false;
        for (uint32_t k = 0; k < node->cornerCount; ++k) {
            if (view.GetNodeCorner(*node, k) == 0xFFFFFFFFu) return false;
        }
        for (uint32_t k = 0; k < node->linkCount; ++k) {
            if (view.GetNodeLink(*node, k) == 0xFFFFFFFFu) return false;
        }
    }
    for (uint32_t l = 0; l < view.GetLinkCount(); ++l) {
        const varo::NAVI_MESH_LINK* link = view.GetLink(l);
        // Both nodes are tested even on border links, whose far side lies in another mesh; the
        // field must still hold an index inside this one.
        if (link == nullptr || link->nodeA >= nodes || link->nodeB >= nodes || link->edge[0] >= vertices ||
            link->edge[1] >= vertices)
            return false;
    }
    return true;
}

// Returns the slot, or kNaviNoMesh on refusal. The slot is chosen early but taken only after the
// last step that can fail, so a refusal leaves the slot bookkeeping as it was. The pointer is kept
// in the record, so the mesh must stay alive until it is unregistered.
uint16_t CMapNaviMeshManager::RegisterNaviMesh(varo::CMapMeshNavi* navi) {
    if (navi == nullptr || !navi->GetView().IsValid()) return kNaviNoMesh;
    // Every index the searches follow must name something in the data: a mesh that does not is
    // refused whole.
    if (!IsNaviMeshGraphValid(navi->GetView())) {
        varo::ReportBadData({"navigation mesh", varo::kNoDataOffset, nullptr,
                             navi->GetResource() != nullptr ? navi->GetResource()->GetNameHash() : 0u},
                            "a node or link names a vertex, node or link outside the data");
        return kNaviNoMesh;
    }
    // Freed slots first (the front of the free stack), else the next slot never used.
    uint32_t slot = kNaviNoMesh;
    if (m_freeCount != 0) {
        slot = m_freeSlots[0];
    } else if (m_slotsInUse < kNaviMeshSlots) {
        slot = m_slotsInUse;
    }
    // Catches a full table, where slot still holds kNaviNoMesh, and a slot that is still occupied.
    if (slot >= kNaviMeshSlots || m_meshes[slot].generation != 0) return kNaviNoMesh;
    // Joins are written into the mesh data: the property's own copy, never a shared resource.
    if (!navi->MakeOwnCopy()) return kNaviNoMesh;
    if (m_freeCount != 0) {
        // The last free entry fills the gap at the front: from 4, 7, 9 slot 4 is taken and 9, 7
        // remain.
        m_freeSlots[0] = m_freeSlots[--m_freeCount];
    } else {
        ++m_slotsInUse;
    }
    {
        // Border joins of an earlier registration name joins that no longer exist.
        const varo::NaviMeshView view = navi->GetView();
        // Links from firstBorderLink to the end are the border section. A leftover border type
        // would make ConnectBorderLinks skip the link and GetNaviLinkTarget follow a join slot
        // that now means something else.
        for (uint32_t l = view.GetHeader().firstBorderLink; l < view.GetLinkCount(); ++l) {
            varo::NAVI_MESH_LINK* link = view.GetLink(l);
            if (link == nullptr || link->type != varo::kNaviLinkBorder) continue;
            link->type = 0;
            link->value = 0.0f;
            link->borderSlot = 0;
        }
    }
    NaviMeshSlot& record = m_meshes[slot];
    record = NaviMeshSlot{};
    record.navi = navi;
    // Must be set before ConnectBorderLinks, because ViewOf treats generation 0 as a free slot and
    // would end the joining at once.
    record.generation = navi_manager_detail::NextGeneration();
    ++m_meshCount;
    ConnectBorderLinks(slot);
    // The queue knows the mesh by generation in the high half and slot in the low half: generation
    // 3 in slot 2 is 0x00030002. UnregisterNaviMesh builds the same value.
    if (m_queue.IsCreated())
        m_queue.RegisterMesh(uint32_t{record.generation} << 16 | slot, navi->GetView().GetNodeCount());
    return static_cast<uint16_t>(slot);
}

// A join of the slot for a new border: the first freed one, else a new one while fewer than
// eight exist; kNaviNoMesh when there is none.
uint32_t CMapNaviMeshManager::TakeBorderJoin(uint32_t slot) {
    NaviMeshSlot& record = m_meshes[slot];
    for (uint32_t j = 0; j < record.joinCount && j < kNaviBorderJoins; ++j) {
        if (record.joins[j].IsFree()) return j;
    }
    if (record.joinCount >= kNaviBorderJoins) return kNaviNoMesh;
    // The count is the number of entries ever opened, not of those in use; entries freed in
    // between are found by the loop above.
    return record.joinCount++;
}

// Compares each unjoined border link of the slot with those of the other slots and joins it to the
// first whose edge ends meet its own. Both link records and one join entry per mesh are written,
// so that a walk can cross either way. Disabled meshes are joined as well.
void CMapNaviMeshManager::ConnectBorderLinks(uint32_t slot) {
    using navi_manager_detail::EdgeEnd;
    // Ends closer than 0.1 (squared below 0.010000001) meet, either way round.
    auto meet = [](const varo::TVector3& p, const varo::TVector3& q0, const varo::TVector3& q1) {
        const varo::TVector3 e0 = varo::SubVec3(p, q0), e1 = varo::SubVec3(p, q1);
        const float d0 = varo::DotVec3(e0, e0), d1 = varo::DotVec3(e1, e1);
        // The smaller squared distance decides: ends 0.08 apart give 0.0064 and meet, ends 0.12
        // apart give 0.0144 and do not.
        return (d0 < d1 ? d0 : d1) < 0.010000001f;
    };
    varo::NaviMeshView view;
    if (!ViewOf(slot, &view)) return;
    const varo::NAVI_MESH_HEADER& header = view.GetHeader();
    for (uint32_t l = header.firstBorderLink; l < view.GetLinkCount(); ++l) {
        varo::NAVI_MESH_LINK* link = view.GetLink(l);
        varo::TVector3 a, b;
        // A link that already has a partner is passed over, which keeps joins strictly one to one.
        if (link == nullptr || link->type == varo::kNaviLinkBorder || !EdgeEnd(view, *link, 0, &a) ||
            !EdgeEnd(view, *link, 1, &b))
            continue;
        bool joined = false;
        for (uint32_t other = 0; other < kNaviMeshSlots && !joined; ++other) {
            varo::NaviMeshView otherView;
            if (other == slot || !ViewOf(other, &otherView)) continue;
            for (uint32_t k = otherView.GetHeader().firstBorderLink; k < otherView.GetLinkCount() && !joined; ++k) {
                varo::NAVI_MESH_LINK* far = otherView.GetLink(k);
                varo::TVector3 c, d;
                if (far == nullptr || far->type == varo::kNaviLinkBorder || !EdgeEnd(otherView, *far, 0, &c) ||
                    !EdgeEnd(otherView, *far, 1, &d))
                    continue;
                // Each end of this edge must lie near some end of the other; the order of c and d
                // does not matter, as meet takes the nearer.
                if (!meet(a, d, c) || !meet(b, c, d)) continue;
                const varo::NAVI_MESH_NODE* nodeA = view.GetNode(link->nodeA);
                const varo::NAVI_MESH_NODE* nodeB = otherView.GetNode(far->nodeA);
                if (nodeA == nullptr || nodeB == nullptr) continue;
                // Both slots need a join, or the pair stays two walls.
                const uint32_t mineEntry = TakeBorderJoin(slot);
                if (mineEntry == kNaviNoMesh) return;  // this mesh has no join left for any border
                const uint32_t theirEntry = TakeBorderJoin(other);
                if (theirEntry == kNaviNoMesh) {
                    // Gives back an entry just opened: with 3 entries, index 3 was taken and the
                    // count became 4, so it returns to 3. A reused entry in the middle needs
                    // nothing, as it was not written and still reads as free.
                    if (mineEntry + 1 == m_meshes[slot].joinCount) --m_meshes[slot].joinCount;
                    continue;
                }
                // The cost of crossing is the straight distance between the two node centres,
                // stored on both links so that either direction costs the same.
                const float distance = varo::LengthVec3(
                    varo::SubVec3(navi_manager_detail::Centre(*nodeA), navi_manager_detail::Centre(*nodeB)));
                // Each entry names the other side: its slot, the node to arrive in, and the link
                // index that UnregisterNaviMesh needs to find the partner link.
                m_meshes[slot].joins[mineEntry] = {other, far->nodeA, k};
                m_meshes[other].joins[theirEntry] = {slot, link->nodeA, l};
                link->type = varo::kNaviLinkBorder;
                link->value = distance;
                link->borderSlot = static_cast<uint16_t>(mineEntry);
                far->type = varo::kNaviLinkBorder;
                far->value = distance;
                far->borderSlot = static_cast<uint16_t>(theirEntry);
                joined = true;
            }
        }
    }
}

// Does nothing for a free or out-of-range slot, which lets ResetNaviManager call it for each slot
// in turn. The mesh's own border links keep their type; they are reset if it is registered again.
void CMapNaviMeshManager::UnregisterNaviMesh(uint32_t slot) {
    if (slot >= kNaviMeshSlots || m_meshes[slot].generation == 0 || m_meshes[slot].navi == nullptr) return;
    NaviMeshSlot& record = m_meshes[slot];
    if (m_queue.IsCreated()) {
        // No search may walk the mesh while it goes.
        m_queue.WaitAll();
        // Needs the generation, so it comes before the record is cleared.
        m_queue.UnregisterMesh(uint32_t{record.generation} << 16 | slot);
    }
    --m_meshCount;
    for (uint32_t j = 0; j < record.joinCount && j < kNaviBorderJoins; ++j) {
        NaviBorderJoin& join = record.joins[j];
        varo::NaviMeshView view;
        if (join.IsFree() || join.mesh >= kNaviMeshSlots || !ViewOf(join.mesh, &view)) {
            join = NaviBorderJoin{};
            continue;
        }
        // The neighbour's link into this mesh is a wall again.
        if (varo::NAVI_MESH_LINK* link = view.GetLink(join.link)) {
            // Type 0 with value 0 is what GetNaviLinkTarget takes for a wall, and
            // ConnectBorderLinks may pair the link anew.
            link->type = 0;
            link->value = 0.0f;
        }
        NaviMeshSlot& theirs = m_meshes[join.mesh];
        for (uint32_t k = 0; k < theirs.joinCount && k < kNaviBorderJoins; ++k) {
            // Frees all entries of this neighbour that lead here, not just the partner of the
            // current join. Further joins to the same neighbour still need their own turn, since
            // each names a different link to close.
            if (theirs.joins[k].mesh == slot) theirs.joins[k] = NaviBorderJoin{};
        }
        join = NaviBorderJoin{};
    }
    record = NaviMeshSlot{};
    // Clearing the record set the generation to 0, the state RegisterNaviMesh demands of a slot
    // taken from this stack.
    if (m_freeCount < kNaviMeshSlots) m_freeSlots[m_freeCount++] = static_cast<uint16_t>(slot);
    // With no mesh left, numbering starts again at slot 0 and the free stack is no longer needed.
    if (m_meshCount == 0) {
        m_slotsInUse = 0;
        m_freeCount = 0;
    }
}

// ---- the link walk ----

uint32_t CMapNaviMeshManager::GetNaviLinkTarget(uint32_t* meshSlot, const varo::NAVI_MESH_NODE& node,
                                           const varo::NAVI_MESH_LINK& link, uint32_t position, uint8_t flags) const {
    // Bit number position of sideBits tells which end of the link is the far one. With sideBits 5
    // (binary 101), links 0 and 2 lead to nodeB and the rest to nodeA; positions from 8 up have no
    // bit and count as nodeA.
    const bool toB = position < 8 && ((node.sideBits >> position) & 1u) != 0;
    // The restrictions are directional: RestrictA concerns going to nodeA, RestrictB going to
    // nodeB, so a link may be restricted one way and free the other.
    const bool restricted = ((link.flags & varo::kNaviLinkRestrictA) != 0 && !toB) ||
                            ((link.flags & varo::kNaviLinkRestrictB) != 0 && toB);
    if (restricted && (flags & kNaviSearchRestrictedPass) == 0) {
        if ((flags & kNaviSearchRestrictedByHeight) == 0) return kNaviNoNode;
        bool passes = m_agentHeight >= link.value;
        if (!passes) {
            varo::NaviMeshView view;
            float low = 0.0f, high = 0.0f;
            if (ViewOf(*meshSlot, &view)) view.NodeHeightRange(node, &low, &high);
            passes = high - low <= m_agentHeight;
        }
        if (!passes) return kNaviNoNode;
    }
    // The bit set by BlockNaviLinkInShape closes the link in both directions unless the search
    // carries the matching flag.
    if ((link.flags & varo::kNaviLinkFlag7) != 0 && (flags & kNaviSearchFlag7) == 0) return kNaviNoNode;
    if (link.type == varo::kNaviLinkBorder) {
        if (*meshSlot >= kNaviMeshSlots || link.borderSlot >= kNaviBorderJoins) return kNaviNoNode;
        const NaviBorderJoin& c = m_meshes[*meshSlot].joins[link.borderSlot];
        // Tested before the slot is written, so a freed join does not change the caller's mesh.
        if (c.mesh >= kNaviMeshSlots || m_meshes[c.mesh].generation == 0) return kNaviNoNode;
        *meshSlot = c.mesh;
        return c.node;
    }
    // A value of 0 means a wall, as on border links without a partner. Joined borders have
    // returned above, so this does not apply to their distance.
    if (link.value == 0.0f) return kNaviNoNode;
    return toB ? link.nodeB : link.nodeA;
}

NAVI_LINK_ITERATOR* CMapNaviMeshManager::GetFirstNaviNeighbour(const NAVI_MESH_NODE_HDL& node, NAVI_LINK_ITERATOR* it,
                                                   uint8_t flags) const {
    if (it == nullptr) return nullptr;
    // Adding 1 to the largest 32-bit value wraps to 0.
    it->position = 0xFFFFFFFFu;  // GetNextNaviNeighbour starts after it: at link 0
    return GetNextNaviNeighbour(node, it, flags);
}

NAVI_LINK_ITERATOR* CMapNaviMeshManager::GetNextNaviNeighbour(const NAVI_MESH_NODE_HDL& node, NAVI_LINK_ITERATOR* it,
                                                  uint8_t flags) const {
    if (it == nullptr) return nullptr;
    // Cleared first, so that a walk that ends or fails leaves an invalid handle rather than the
    // previous neighbour.
    it->neighbour = NAVI_MESH_NODE_HDL{};
    const varo::NAVI_MESH_NODE* record = GetNaviNode(node);
    varo::NaviMeshView view;
    // A disabled mesh cannot be walked from: its nodes have no neighbours.
    if (record == nullptr || !ViewOf(node.mesh, &view) || !m_meshes[node.mesh].navi->IsEnabled()) return nullptr;
    for (uint32_t i = it->position + 1; i < record->linkCount; ++i) {
        const varo::NAVI_MESH_LINK* link = view.GetLink(view.GetNodeLink(*record, i));
        if (link == nullptr) continue;
        uint32_t mesh = node.mesh;
        const uint32_t neighbour = GetNaviLinkTarget(&mesh, *record, *link, i, flags);
        if (neighbour == kNaviNoNode) continue;
        varo::NaviMeshView target;
        if (!ViewOf(mesh, &target) || neighbour >= target.GetNodeCount()) continue;
        it->neighbour = NAVI_MESH_NODE_HDL{neighbour, static_cast<uint16_t>(mesh), m_meshes[mesh].generation};
        // Remembered for the next step and for GetNaviLinkCost, which looks up the same link by
        // this position.
        it->position = i;
        return it;
    }
    // Parks the iterator past the last link, so another call with it also returns null.
    it->position = record->linkCount;
    return nullptr;
}

// Must be given the node the iterator was walked from, as the position counts within that node's
// links. FLT_MAX stands for a link that cannot be resolved.
float CMapNaviMeshManager::GetNaviLinkCost(const NAVI_MESH_NODE_HDL& node, const NAVI_LINK_ITERATOR& it) const {
    const varo::NAVI_MESH_NODE* record = GetNaviNode(node);
    varo::NaviMeshView view;
    if (record == nullptr || !ViewOf(node.mesh, &view)) return FLT_MAX;
    const varo::NAVI_MESH_LINK* link = view.GetLink(view.GetNodeLink(*record, it.position));
    return link != nullptr ? link->value : FLT_MAX;
}

float CMapNaviMeshManager::GetNaviNodeDistance(const NAVI_MESH_NODE_HDL& a, const NAVI_MESH_NODE_HDL& b) const {
    const varo::NAVI_MESH_NODE* na = GetNaviNode(a);
    const varo::NAVI_MESH_NODE* nb = GetNaviNode(b);
    if (na == nullptr || nb == nullptr) return FLT_MAX;
    return varo::LengthVec3(varo::SubVec3(navi_manager_detail::Centre(*na), navi_manager_detail::Centre(*nb)));
}

// ---- the point search ----

bool CMapNaviMeshManager::NodeHolds(const varo::NaviMeshView& view, const varo::NAVI_MESH_NODE& node,
                                    const varo::TVector3& p) const {
    // The horizontal circle around the centre is a cheap test that spares most distant nodes the
    // polygon test.
    const float dx = p.x - node.centre[0], dz = p.z - node.centre[2];
    return dx * dx + dz * dz <= node.radiusSq && view.NodeContains(node, p);
}

// Tries the neighbourhood of the hints, then scans the enabled meshes. The first node in slot and
// index order that holds the point wins; only without one does nearest decide between the closest
// centre and an invalid handle.
NAVI_MESH_NODE_HDL CMapNaviMeshManager::SearchNaviPoint(const varo::TVector3& position, float radius,
                                                        const NAVI_MESH_NODE_HDL& hint1,
                                                        const NAVI_MESH_NODE_HDL& hint2, bool nearest,
                                                        uint8_t flags) const {
    // The hints first: each hint node and the nodes within two links of it.
    for (const NAVI_MESH_NODE_HDL* hint : {&hint1, &hint2}) {
        const NAVI_MESH_NODE_HDL near = FindNaviNodeNear(position, radius, *hint, flags);
        if (near.generation != 0) return near;
    }
    NAVI_MESH_NODE_HDL best;
    float bestDistance = FLT_MAX;
    for (uint32_t slot = 0; slot < kNaviMeshSlots; ++slot) {
        varo::NaviMeshView view;
        if (!ViewOf(slot, &view) || !m_meshes[slot].navi->IsEnabled()) continue;
        for (uint32_t n = 0; n < view.GetNodeCount(); ++n) {
            const varo::NAVI_MESH_NODE& node = *view.GetNode(n);
            float low = 0.0f, high = 0.0f;
            view.NodeHeightRange(node, &low, &high);
            // radius widens the height range only: a node from 10 to 12 with radius 1 accepts
            // heights 9 to 13. Nodes outside it cannot become the nearest one either.
            if (position.y < low - radius || position.y > high + radius) continue;
            const NAVI_MESH_NODE_HDL handle{n, static_cast<uint16_t>(slot), m_meshes[slot].generation};
            if (NodeHolds(view, node, position)) return handle;
            const float d = varo::LengthVec3(varo::SubVec3(navi_manager_detail::Centre(node), position));
            if (d < bestDistance) {
                bestDistance = d;
                best = handle;
            }
        }
    }
    return nearest ? best : NAVI_MESH_NODE_HDL{};
}

// ---- routes ----

void CMapNaviMeshManager::BuildRoute(uint32_t requestHandle, const NAVI_MESH_NODE_HDL* path, uint32_t count) {
    if (!m_queue.IsValid(requestHandle)) return;
    NaviRouteRequest& request = *m_queue.GetSlot(NaviRequestHandle::Slot(requestHandle));
    // Emptied before the path is looked at, so a null or empty path leaves an empty route instead
    // of the old one.
    request.pathCount = 0;
    request.waypointCount = 0;
    request.routeCost = 0.0f;
    if (path == nullptr || count == 0) return;
    // A path longer than the request can hold loses its far end; the route then stops short of the
    // goal.
    const uint32_t n = count < kNaviRouteNodes ? count : kNaviRouteNodes;
    for (uint32_t i = 0; i < n; ++i) request.path[i] = path[i];
    request.pathCount = static_cast<uint16_t>(n);
    BuildNaviRouteWaypoints(request);
    // Comes after the waypoints are built, because the crossing is looked for along them.
    CheckNaviRouteExLineCrossing(m_exEdges, request);
}

uint32_t CMapNaviMeshManager::CreateNaviRequest() {
    // Without a registered mesh no request is made and the handle is 0.
    return m_meshCount != 0 ? m_queue.Request() : 0u;
}

NaviRouteRequest* CMapNaviMeshManager::GetNaviRequest(uint32_t handle) {
    return m_queue.IsValid(handle) ? m_queue.GetSlot(NaviRequestHandle::Slot(handle)) : nullptr;
}

void CMapNaviMeshManager::ResetNaviManager() {
    WaitForSearches();  // nothing may walk the slots or the tables while they go
    // Unregistering one by one, rather than just wiping the records, also tells the queue and
    // resets the neighbours' links in the mesh data.
    for (uint32_t slot = 0; slot < kNaviMeshSlots; ++slot) UnregisterNaviMesh(slot);
    for (NaviMeshSlot& record : m_meshes) record = NaviMeshSlot{};
    m_meshCount = 0;
    m_slotsInUse = 0;
    m_freeCount = 0;
    if (m_queue.IsCreated()) m_queue.ResetRequests();
    ResetNaviSearchTables();
    m_exEdges.ClearNaviExEdges();
}

void CMapNaviMeshManager::ResetNaviSearchTables() {
    if (!m_queue.IsCreated()) return;
    m_queue.WaitAll();  // a running search writes its table
    m_queue.ResetPathCache();
}

void CMapNaviMeshManager::UpdateNaviRequests() {
    if (m_queue.IsCreated()) m_queue.Update();
}

// Sets currentPathIndex to the place of the node on the path; an invalid node stands for
// request.start. If the node is not on the path, the index stays as it was.
void CMapNaviMeshManager::UpdateNaviRequestPathIndex(NaviRouteRequest& request, const NAVI_MESH_NODE_HDL& node) const {
    const NAVI_MESH_NODE_HDL wanted = node.generation != 0 ? node : request.start;
    const int32_t count = request.pathCount < kNaviRouteNodes ? request.pathCount : kNaviRouteNodes;
    if (count == 0) return;
    const int32_t from = request.currentPathIndex < 0 ? 0 : request.currentPathIndex;
    // Looks ahead before looking back, so a node that occurs twice is taken at the current place
    // or later: on the path A B C B D at index 2, B gives 3, while A is found going back, at 0.
    for (int32_t i = from; i < count; ++i) {
        if (request.path[i] == wanted) {
            request.currentPathIndex = static_cast<int16_t>(i);
            return;
        }
    }
    // Starts just before the current index, or at the last node when that index lies beyond a path
    // that has become shorter.
    for (int32_t i = (from < count ? from : count) - 1; i >= 0; --i) {
        if (request.path[i] == wanted) {
            request.currentPathIndex = static_cast<int16_t>(i);
            return;
        }
    }
}

bool CMapNaviMeshManager::IsNaviRequestOnPath(uint32_t handle) {
    const NaviRouteRequest* request = GetNaviRequest(handle);
    if (request == nullptr || request->start.generation == 0) return false;
    const uint32_t count = request->pathCount < kNaviRouteNodes ? request->pathCount : kNaviRouteNodes;
    for (uint32_t i = 0; i < count; ++i) {
        if (request->path[i] == request->start) return true;
    }
    return false;
}

// A goal that no longer resolves gives 0, the same as a node whose attribute is 0.
uint8_t CMapNaviMeshManager::GetNaviRequestDestinationAttribute(const NaviRouteRequest& request) const {
    const varo::NAVI_MESH_NODE* node = GetNaviNode(request.goal);
    return node != nullptr ? node->attribute : 0;
}

// Uses the same open-link rules as a walk with these flags, so a link blocked for them is not
// found. The output is written on success only and can be passed to GetNaviLinkCost with the same
// node.
bool CMapNaviMeshManager::FindNaviLinkBetween(const NAVI_MESH_NODE_HDL& node, const NAVI_MESH_NODE_HDL& target,
                                              uint8_t flags, NAVI_LINK_ITERATOR* out) const {
    NAVI_LINK_ITERATOR it;
    for (NAVI_LINK_ITERATOR* at = GetFirstNaviNeighbour(node, &it, flags); at != nullptr; at = GetNextNaviNeighbour(node, &it, flags)) {
        if (it.neighbour == target) {
            if (out != nullptr) *out = it;
            return true;
        }
    }
    return false;
}

bool CMapNaviMeshManager::GetNaviNodeClosestPointOf(const NAVI_MESH_NODE_HDL& handle, const varo::TVector3& position,
                                                  varo::TVector3* out) const {
    const varo::NAVI_MESH_NODE* node = GetNaviNode(handle);
    varo::NaviMeshView view;
    if (node == nullptr || !ViewOf(handle.mesh, &view)) return false;
    *out = position;
    GetNaviNodeClosestPoint(position, *node, view, out, nullptr);
    return true;
}

// Takes the agent's new position: finds the node it stands in and moves start and path index
// along. If it has left the mesh, either the route is ended or one re-entry waypoint is put in its
// way.
void CMapNaviMeshManager::UpdateNaviRequestGoal(uint32_t handle, const varo::TVector3& position,
                                                const NAVI_MESH_NODE_HDL& hint) {
    NaviRouteRequest* found = GetNaviRequest(handle);
    if (found == nullptr) return;
    NaviRouteRequest& request = *found;
    // While the state is searching, the request is left alone entirely, agent position included.
    if (request.state.load(std::memory_order_acquire) == kNaviRequestSearching) return;
    request.agentPosition = varo::TVector4{position.x, position.y, position.z, 1.0f};
    // The position is already stored; finding the node waits for a later call when a worker exists
    // and is idle.
    if (request.start.generation == 0 || m_queue.GetWorkerCount() == 0 || !m_queue.IsWorkerIdle()) return;
    // Nearest is off, so an invalid result means no node holds the position, not that none is
    // close.
    const NAVI_MESH_NODE_HDL node =
        SearchNaviPoint(position, request.searchRadius, request.start, request.goal, false, request.searchFlags);
    if (node.generation != 0) {
        request.start = node;
        UpdateNaviRequestPathIndex(request, NAVI_MESH_NODE_HDL{});
        return;
    }
    if (request.waypointCount <= 2) {
        UpdateNaviRequestPathIndex(request, NAVI_MESH_NODE_HDL{});
        return;
    }
    // Off the mesh: on the last leg the route ends here; otherwise a re-entry point on the
    // outline of the node left, pushed inside by the clearance radius.
    if (request.currentWaypoint + 1u >= request.waypointCount) {
        const varo::NAVI_MESH_NODE* goal = GetNaviNode(request.goal);
        varo::NaviMeshView view;
        const varo::TVector3 target(request.targetPosition.x, request.targetPosition.y, request.targetPosition.z);
        if (goal == nullptr || !ViewOf(request.goal.mesh, &view) || !NodeHolds(view, *goal, target)) {
            // With the target outside the goal node there is nothing to return to. The cleared
            // start makes later calls stop at the generation test above.
            request.start = NAVI_MESH_NODE_HDL{};
            return;
        }
    }
    const NAVI_MESH_NODE_HDL used =
        hint.generation != 0 ? hint : request.start;
    if (used.mesh >= kNaviMeshSlots || m_meshes[used.mesh].navi == nullptr ||
        m_meshes[used.mesh].generation != request.start.generation)
        return;
    varo::TVector3 closest;
    if (!GetNaviNodeClosestPointOf(used, position, &closest)) return;
    // The re-entry point overwrites the waypoint before the current one, so there must be one; the
    // pending mark stops further calls from placing it again.
    if (request.currentWaypoint == 0 || request.reentryPending != 0) return;
    request.reentryPending = 1;
    float dx = closest.x - position.x, dz = closest.z - position.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    // An agent exactly on the outline gives length 0; it then gets no push, which avoids a
    // division by zero.
    if (length > 0.0f) {
        dx /= length;
        dz /= length;
    } else {
        dx = dz = 0.0f;
    }
    const float radius = request.arrivalDistance > 0.0f ? request.arrivalDistance : 0.0f;  // negative: no radius
    // Must run before the waypoint is filled, which copies the updated index.
    UpdateNaviRequestPathIndex(request, used);
    NaviWaypoint& point = request.waypoints[request.currentWaypoint - 1];
    // The push continues the line from agent to outline. Agent at (0, 0), closest point (3, 4) and
    // radius 0.5 give direction (0.6, 0.8) and the point (3.3, 4.4).
    point.position = varo::TVector4{closest.x + dx * radius, closest.y, closest.z + dz * radius, 1.0f};
    point.pathIndex = request.currentPathIndex;
    point.flags[0] = 1;  // corner
    point.flags[1] = 0;  // turn side
    point.flags[2] = 1;  // fixed
}

}  // namespace vesk
