// CMapNaviMeshManager: the map's navigation meshes as one graph. Meshes are registered in slots
// with generations, joined at their border links, walked through the link rules by the A*
// search, searched for the node under a position, and found node paths become routes. It owns
// the path-search queue. Registration, removal and the point search run on the main thread; the
// link walk, costs, distances and the route builder are read by the search jobs while no mesh is
// added or removed (the queue finishes running searches before a mesh goes).
//
// Route building is the least the search needs: the node path, its cost and one waypoint per
// node between the agent and the target position.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "game/data/maps/map_config.h"
#include "game/world/navi/navi_ex_edge.h"
#include "game/world/navi/navi_path_queue.h"
#include "game/world/navi/navi_types.h"

namespace varo {
struct RAY_HIT_RESULT;
class CMapMeshNavi;
class NaviMeshView;
struct NAVI_MESH_NODE;
struct NAVI_MESH_LINK;
}  // namespace varo

namespace vesk {

inline constexpr uint32_t kNaviMeshSlots = 64;
inline constexpr uint32_t kNaviBorderJoins = 8;
inline constexpr uint32_t kNaviNoMesh = 0xFFFF;
inline constexpr uint32_t kNaviNoNode = 0xFFFFFFFFu;

// One joined border of a slot: the other slot, the node there and its link index there; every
// field 0xFFFF while the join is free (a freed join is reused before a new one is taken).
struct NaviBorderJoin {
    uint32_t mesh = kNaviNoMesh;  // the other slot
    uint32_t node = kNaviNoMesh;
    uint32_t link = kNaviNoMesh;

    bool IsFree() const { return mesh == kNaviNoMesh; }
};

struct NaviMeshSlot {
    varo::CMapMeshNavi* navi = nullptr;
    NaviBorderJoin joins[kNaviBorderJoins];
    uint16_t generation = 0;  // 0: free slot
    uint16_t joinCount = 0;  // joins in use or freed (at most 8)
};
// Earlier names, kept for callers being moved over.
using NAVI_MESH_RECORD = NaviMeshSlot;

// The edge two consecutive path nodes share: its ends (A chosen by the earlier node's side bit),
// their wall marks, its horizontal length and the link's cost.
struct NaviPortal {
    varo::TVector4 a;
    varo::TVector4 b;
    uint32_t ia = 0;
    uint32_t ib = 0;
    uint16_t mesh = 0;
    bool wallA = false;
    bool wallB = false;
    float length = 0.0f;
    float cost = 0.0f;
};

// Where a link walk stands: the neighbour the last admitted link leads to and the link position.
struct NAVI_LINK_ITERATOR {
    NAVI_MESH_NODE_HDL neighbour;
    uint32_t position = 0;
};

class CMapNaviMeshManager {
public:
    static constexpr float kDefaultAgentHeight = 2.0f;

    // The queue with the given layout (the game uses NaviPathSearchQueueDesc's defaults).
    bool Init(const NaviPathSearchQueueDesc& desc);
    void Term();

    // Registers a mesh with a new generation (a freed slot first, else the next new one) and
    // joins its border links to the registered meshes. kNaviNoMesh when no slot is free, the mesh
    // has no loaded data or its own copy of the data cannot be had.
    uint16_t RegisterNaviMesh(varo::CMapMeshNavi* navi);
    // Nothing for a slot out of range or without a mesh. The neighbours' joined links become
    // walls again and their joins back to the slot are freed; every handle of the slot's old
    // generation is invalid from now on.
    void UnregisterNaviMesh(uint32_t slot);
    uint32_t GetMeshCount() const { return m_meshCount; }
    const NaviMeshSlot* GetMesh(uint32_t slot) const { return slot < kNaviMeshSlots ? &m_meshes[slot] : nullptr; }

    // The next admitted link of the node after the iterator's position (First: from the first
    // link); null at the end, for an invalid node or an unregistered or disabled mesh.
    NAVI_LINK_ITERATOR* GetFirstNaviNeighbour(const NAVI_MESH_NODE_HDL& node, NAVI_LINK_ITERATOR* it, uint8_t flags) const;
    NAVI_LINK_ITERATOR* GetNextNaviNeighbour(const NAVI_MESH_NODE_HDL& node, NAVI_LINK_ITERATOR* it, uint8_t flags) const;
    // The neighbour across link `position` of the node, or kNaviNoNode; *meshSlot is switched to
    // the other mesh for border links.
    uint32_t GetNaviLinkTarget(uint32_t* meshSlot, const varo::NAVI_MESH_NODE& node, const varo::NAVI_MESH_LINK& link,
                          uint32_t position, uint8_t flags) const;
    // The value of the node's link at the iterator's position; the largest float when it is gone.
    float GetNaviLinkCost(const NAVI_MESH_NODE_HDL& node, const NAVI_LINK_ITERATOR& it) const;
    // Distance between the node centres; the largest float when a mesh is gone.
    float GetNaviNodeDistance(const NAVI_MESH_NODE_HDL& a, const NAVI_MESH_NODE_HDL& b) const;
    // The node record of a valid handle, or null.
    const varo::NAVI_MESH_NODE* GetNaviNode(const NAVI_MESH_NODE_HDL& handle) const;
    const varo::NAVI_MESH_NODE* GetNode(const NAVI_MESH_NODE_HDL& handle) const { return GetNaviNode(handle); }
    bool IsValidNode(const NAVI_MESH_NODE_HDL& handle) const { return GetNaviNode(handle) != nullptr; }

    // The node under the position: hint nodes and their neighbours first, then every node whose
    // height range (widened by the radius) holds the position; with `nearest` the node with the
    // nearest centre when none holds it. Generation 0 when nothing is found.
    NAVI_MESH_NODE_HDL SearchNaviPoint(const varo::TVector3& position, float radius, const NAVI_MESH_NODE_HDL& hint1,
                                       const NAVI_MESH_NODE_HDL& hint2, bool nearest, uint8_t flags) const;

    // The request's route from the path (at most 64 nodes); nothing for an invalid handle.
    void BuildRoute(uint32_t requestHandle, const NAVI_MESH_NODE_HDL* path, uint32_t count);
    // A new request when a mesh is registered, else 0.
    uint32_t CreateNaviRequest();
    // Once per field frame: the queue dispatches, repairs its lists and re-plans.
    void UpdateNaviRequests();
    // The queue's search tables forget their start nodes and their lists.
    void ResetNaviSearchTables();
    // The request of a live handle (state not 0, stored handle equal), else null.
    NaviRouteRequest* GetNaviRequest(uint32_t handle);
    // The owner takes a finished request back (state 1); null while a job searches it.
    NaviRouteRequest* TakeNaviRequestResult(uint32_t handle) { return m_queue.Find(handle); }
    bool ReleaseNaviRequest(uint32_t handle) { return m_queue.Release(handle); }
    void ResetNaviRequests() { m_queue.ResetRequests(); }
    // Whether the request queue was made (the start-up step ran and found its memory).
    bool IsCreated() const { return m_queue.IsCreated(); }
    // Game start and map jumps: every mesh unregistered, every request, path and extra line gone
    // (running searches end first).
    void ResetNaviManager();
    // The mover's per-frame update: its position, the node under it (only while the first search
    // job is idle), its place on the path, and a re-entry point when it left the mesh.
    void UpdateNaviRequestGoal(uint32_t handle, const varo::TVector3& position, const NAVI_MESH_NODE_HDL& hint);
    // The first position of the node (else the mover node) in the path, forward from the current
    // index, then backward; nothing when it is not there.
    void UpdateNaviRequestPathIndex(NaviRouteRequest& request, const NAVI_MESH_NODE_HDL& node) const;
    bool IsNaviRequestOnPath(uint32_t handle);
    uint8_t GetNaviRequestDestinationAttribute(const NaviRouteRequest& request) const;
    // The first admitted link of the node that leads to the target.
    bool FindNaviLinkBetween(const NAVI_MESH_NODE_HDL& node, const NAVI_MESH_NODE_HDL& target, uint8_t flags,
                             NAVI_LINK_ITERATOR* out) const;
    // ---- Route waypoints (search jobs) ----
    // The portal between path positions k and k + 1; false without a link between them.
    bool GetPortal(const NaviRouteRequest& request, uint32_t k, NaviPortal* out) const;
    // The request's waypoints from its node path: the mover, corners kept the clearance radius
    // from wall ends of the portals, the destination; none for a one-node path or a path whose
    // nodes are not linked. Writes the path cost.
    void BuildNaviRouteWaypoints(NaviRouteRequest& request) const;
    // Whether the straight stretch between two waypoints leaves the corridor of the portals
    // between their path positions or passes a wall end closer than the clearance radius.
    bool IsNaviWaypointSegmentBlocked(const NaviRouteRequest& request, const NaviWaypoint& from,
                                      const NaviWaypoint& to) const;

    // ---- Mesh queries ----
    // The vertical segment through the position (range up and down) meets the node's triangle.
    static bool IsPosInNaviNode(const varo::TVector3& position, float range, const varo::NAVI_MESH_NODE& node,
                                const varo::NaviMeshView& view);
    // The closest point of the node's outline; true when it is one of its vertices (*vertex).
    static bool GetNaviNodeClosestPoint(const varo::TVector3& position, const varo::NAVI_MESH_NODE& node,
                                   const varo::NaviMeshView& view, varo::TVector3* out, uint32_t* vertex);
    // The node holding the position among the hint and the nodes within two links of it.
    NAVI_MESH_NODE_HDL FindNaviNodeNear(const varo::TVector3& position, float range, const NAVI_MESH_NODE_HDL& hint,
                                        uint8_t flags) const;
    // On a node and farther than the margin from every wall.
    bool IsPosOnNaviMesh(const varo::TVector3& position, float margin) const;
    bool IsPosOnNaviMeshDefault(const varo::TVector3& position) const { return IsPosOnNaviMesh(position, 1.0f); }
    // A wall vertex or wall edge (vertex flags under the mask) within the margin, searched over the
    // node under the position and the nodes within two links.
    bool IsNearNaviWall(const varo::TVector3& position, uint32_t mask, float margin) const;
    bool IsPosOnAnyNaviNode(const varo::TVector3& position) const;
    uint8_t GetNaviAttributeAt(const varo::TVector3& position) const;
    // Keeps a moving position on the mesh: walks at most `steps` nodes from `node` toward the
    // candidate and pushes it the radius off wall edges; true when it was adjusted.
    bool SlideOnNaviMesh(varo::TVector3* out, const varo::TVector3& candidate, const NAVI_MESH_NODE_HDL& node,
                         float radius, uint32_t steps, uint8_t flags) const;
    // The point of the node's outline closest to the position.
    bool GetNaviNodeClosestPointOf(const NAVI_MESH_NODE_HDL& node, const varo::TVector3& position,
                                 varo::TVector3* out) const;
    bool GetNaviNodeClosestPoint(const NAVI_MESH_NODE_HDL& node, const varo::TVector3& position,
                                 varo::TVector3* out) const {
        return GetNaviNodeClosestPointOf(node, position, out);
    }

    // Extra lines over the graph (finished routes record where they first cross one). The
    // changes wait for running searches first.
    bool AddNaviExLineLink(const varo::TVector4& start, const varo::TVector4& end, uint32_t id);
    void RemoveNaviExLineLink(uint32_t id);
    void ClearNaviExEdges();
    const CMapNaviExEdge& GetExEdges() const { return m_exEdges; }

    // Link blocking: the links of a mesh whose two end vertices lie in the area shape (widened by
    // the margin) get blocked bit 7 set or cleared; searches avoid blocked links unless their
    // flags permit them. Nothing for a slot without a mesh.
    void BlockNaviLinksInSlot(uint32_t slot, const AreaShape& shape, float margin, bool set);
    void BlockNaviLinksInShape(const AreaShape& shape, float margin, bool set);
    void ClearNaviLinkBlocks(uint32_t slot);
    // A door's area: a vertical cylinder of the door's open distance standing on the door's foot
    // (its position lowered by half its height) as high as the door (0: unbounded).
    static AreaShape MakeDoorArea(const varo::TVector3& position, float yaw, float height, float radius);

    NaviPathSearchQueue& GetQueue() { return m_queue; }
    void SetAgentHeight(float height) { m_agentHeight = height; }
    // The map's navigation cost factor: a map jump sets it by the destination's kind (wide maps
    // weigh more than towns and dungeons).
    void SetCostFactor(float factor) { m_costFactor = factor; }

private:
    bool ViewOf(uint32_t slot, varo::NaviMeshView* out) const;
    void WaitForSearches();
    NAVI_MESH_NODE_HDL FindGroundNode(const varo::TVector3& position) const;
    void ConnectBorderLinks(uint32_t slot);
    uint32_t TakeBorderJoin(uint32_t slot);
    bool NodeHolds(const varo::NaviMeshView& view, const varo::NAVI_MESH_NODE& node, const varo::TVector3& p) const;

    NaviMeshSlot m_meshes[kNaviMeshSlots];
    uint32_t m_meshCount = 0;
    uint32_t m_slotsInUse = 0;  // slots are taken from the front
    uint16_t m_freeSlots[kNaviMeshSlots] = {};  // freed slots, reused from the front
    uint32_t m_freeCount = 0;
    float m_agentHeight = kDefaultAgentHeight;
    float m_costFactor = 1.0f;
    NaviPathSearchQueue m_queue;
    CMapNaviExEdge m_exEdges;
    friend struct MapNaviMeshManagerPeek;  // read accessors only tests use
};

// Every node has at least three corners and every corner, link position, link node and edge
// vertex lies in the data.
bool IsNaviMeshGraphValid(const varo::NaviMeshView& view);

// One link: blocked bit set or cleared when both end vertices lie in the shape; true when it
// was changed.
bool BlockNaviLinkInShape(varo::NAVI_MESH_LINK& link, const AreaShape& shape, float margin,
                          const varo::NaviMeshView& vertices, bool set);

// A ground probe: a ray from position + offset along the direction (battle and army callers use
// offset (0, 0.5, 0), length 3, mask 257).
struct NaviGroundProbe {
    varo::TVector4 position;
    varo::TVector4 offset;
    varo::TVector4 direction{0.0f, -1.0f, 0.0f, 0.0f};
    float length = 0.0f;
    uint32_t mask = 0;
};
// False only when the probed ground is known to be unusable (marked so, or off the navigation
// meshes while meshes are registered); true without a field world, on maps without the test, for
// a length of 0 or less and when nothing is hit. The hit and a hit flag are written when given.
bool CheckGroundProbe(const NaviGroundProbe& probe, varo::RAY_HIT_RESULT* outHit, uint8_t* outFlag);

// The game's manager (one instance).
CMapNaviMeshManager& GetNaviMeshManager();
// Start-up: agent height 2.0 and the queue with areas 7 and 20, 3 workers, 512 requests, 64 cache
// entries of 32768 nodes and 64 mesh slots.
bool InitNaviManager();
void TermNaviManager();

}  // namespace vesk
