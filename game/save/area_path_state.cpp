// The area path state: walker handles, occupancy and the route search.
#include "game/save/area_path_state.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "engine/foundation/memory/allocator.h"
#include "game/save/game_data_container.h"
#include "game/data/maps/map_area_path_config.h"
#include "game/data/maps/map_config.h"

namespace vesk {
namespace area_path_detail {

// Keeps the walkers, the per-area counters and the route search of a map's area paths in one
// AreaPathState that the caller owns. CreateAreaPathState makes the walker entries;
// BuildAreaOccupancy and InitRouteSearch size their arrays from the loaded graph, so they have to
// run again when the graph changes. SearchAreaRoute then works inside those arrays, reading edges
// from the graph and positions from the layout table, and appends the result to a walker.
// Releasing a walker lowers the counters of its start area.
const GDSMapAreaPathConfig* Graph() {
    GameDataRoot* root = GetGameDataRoot();
    const auto* table = root != nullptr ? root->GetTable<GDSMapAreaPathConfig>(GameDataSlot::MapAreaPathConfig) : nullptr;
    return table != nullptr && table->IsLoaded() ? table : nullptr;
}

const GDSLayoutConfig* Layouts() {
    GameDataRoot* root = GetGameDataRoot();
    const auto* table = root != nullptr ? root->GetTable<GDSLayoutConfig>(GameDataSlot::MapAreaPathLayoutConfig) : nullptr;
    return table != nullptr && table->IsLoaded() ? table : nullptr;
}

// Node numbers are 1-based so that 0 can mean none, as in AreaRouteNode::parent; number 5 is
// circle record 4.
const MapAreaPathCircle* Node(const GDSMapAreaPathConfig& graph, uint32_t number) {
    return number != 0 ? graph.m_circles.At(static_cast<int32_t>(number - 1)) : nullptr;
}

// A missing layout table, node or shape gives FLT_MAX, which puts a node without a position at the
// far end of the open list instead of failing the search.
float Distance(const MapAreaPathCircle* a, const MapAreaPathCircle* b) {
    const GDSLayoutConfig* layouts = Layouts();
    const AreaShape* pa = layouts != nullptr && a != nullptr ? layouts->FindLayoutPosRecord(a->shapeNameHash) : nullptr;
    const AreaShape* pb = layouts != nullptr && b != nullptr ? layouts->FindLayoutPosRecord(b->shapeNameHash) : nullptr;
    if (pa == nullptr || pb == nullptr) return FLT_MAX;
    const float dx = pa->x - pb->x, dy = pa->y - pb->y, dz = pa->z - pb->z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Both counters are unsigned 16-bit values, so each stops at 0 instead of wrapping to 65535. A
// start area of 0 or one without an entry changes nothing.
void LowerCounters(AreaPathState& state, uint32_t startArea) {
    if (AreaOccupancy* area = FindAreaOccupancy(state, startArea)) {
        if (area->startCounter != 0) --area->startCounter;
        if (area->walkers != 0) --area->walkers;
    }
}

// Inserts the node before the first open entry whose f is not below its own (or at the end); a
// full list takes nothing.
void InsertOpen(AreaPathState& state, uint16_t number) {
    // Entries carry just the node number; f is read from state.nodes at each comparison, so g and
    // h must be set before the call. On equal f the new node goes in front, which makes the search
    // try the newest of several equal nodes first.
    auto& open = state.open;
    if (!open.IsCreated()) return;
    varo::ListNode* fresh = open.PopFreeNode();
    if (fresh == nullptr) return;
    const AreaRouteNode& n = state.nodes[number - 1];
    const float f = n.g + n.h;
    varo::ListNode* after = nullptr;
    for (varo::ListNode* node = open.GetHeadNode(); node != nullptr; node = open.GetNextNode(node)) {
        const AreaRouteNode& o = state.nodes[open.GetElement(node)->handle.node - 1];
        if (o.g + o.h >= f) break;
        after = node;
    }
    open.GetElement(fresh)->handle.node = number;
    open.GetElement(fresh)->key = number - 1u;
    open.InsertNode(fresh, after);
}

}  // namespace area_path_detail

using namespace area_path_detail;

AreaPathNodeEdges GetAreaPathNodeEdges(const MapAreaPathCircle& node) {
    // The node view of the record: the edge run's first entry and count at bytes 16 and 20.
    AreaPathNodeEdges edges;
    // Copied bytewise, which reads the two values without relying on the record's declared field
    // types or alignment.
    const auto* bytes = reinterpret_cast<const uint8_t*>(&node);
    std::memcpy(&edges.first, bytes + 16, 4);
    std::memcpy(&edges.count, bytes + 20, 4);
    return edges;
}

bool CreateAreaPathState(AreaPathState& state) {
    // Runs before allocatorId is assigned, because the old arrays must go back to the allocator
    // they came from. The serial is not reset, so handles given out earlier do not match the new
    // walkers until the serial has wrapped round.
    DestroyAreaPathState(state);
    state.allocatorId = kPlayPartAreaId;
    state.walkers = static_cast<AreaPathWalker*>(
        varo::AllocateZeroedFromAllocator(sizeof(AreaPathWalker) * kAreaPathWalkers, state.allocatorId, {16}));
    state.walkerCount = state.walkers != nullptr ? kAreaPathWalkers : 0;
    return state.walkers != nullptr;
}

void DestroyAreaPathState(AreaPathState& state) {
    // With the occupancy gone first, ReleaseAllWalkers finds no area to lower and merely clears
    // the entries.
    ReleaseAreaOccupancy(state);
    FreeRouteSearch(state);
    ReleaseAllWalkers(state);
    if (state.walkers != nullptr) varo::FreeToAllocator(state.walkers, state.allocatorId);
    state.walkers = nullptr;
    state.walkerCount = 0;
}

void ReleaseAreaOccupancy(AreaPathState& state) {
    if (state.occupancy != nullptr) varo::FreeToAllocator(state.occupancy, state.allocatorId);
    state.occupancy = nullptr;
    state.occupancyCount = 0;
}

void BuildAreaOccupancy(AreaPathState& state) {
    ReleaseAreaOccupancy(state);
    const GDSMapAreaPathConfig* graph = Graph();
    const uint32_t areas = graph != nullptr ? graph->m_areas.GetCount() : 0;
    if (areas == 0) return;
    state.occupancy = static_cast<AreaOccupancy*>(
        varo::AllocateZeroedFromAllocator(sizeof(AreaOccupancy) * areas, state.allocatorId, {16}));
    if (state.occupancy == nullptr) return;
    state.occupancyCount = areas;
    // Each area starts with startCounter 3 and no walkers.
    for (uint32_t i = 0; i < areas; ++i) state.occupancy[i] = {graph->m_areas.At(static_cast<int32_t>(i))->id, 3, 0};
}

bool InitRouteSearch(AreaPathState& state) {
    FreeRouteSearch(state);
    const GDSMapAreaPathConfig* graph = Graph();
    const uint32_t count = graph != nullptr ? graph->m_circles.GetCount() : 0;
    // Node numbers are stored in 16 bits, so a larger graph is refused.
    if (count == 0 || count > 0xFFFF) return false;
    state.nodes = static_cast<AreaRouteNode*>(
        varo::AllocateZeroedFromAllocator(sizeof(AreaRouteNode) * count, state.allocatorId, {16}));
    if (state.nodes == nullptr) return false;
    state.nodeCount = count;
    if (!state.open.Create(state.allocatorId, count, true)) {
        FreeRouteSearch(state);
        return false;
    }
    return true;
}

void FreeRouteSearch(AreaPathState& state) {
    if (state.nodes != nullptr) varo::FreeToAllocator(state.nodes, state.allocatorId);
    state.nodes = nullptr;
    state.nodeCount = 0;
    state.open.Release();
}

// The handle joins the serial and the entry index: serial 5 and index 3 give 0x00050003. The
// serial skips 0 when it wraps, so the handle of entry 0 cannot be 0, the value for a free entry
// and for failure. The new walker has start area 0 and so counts in no area yet.
uint32_t AllocWalker(AreaPathState& state) {
    for (uint32_t i = 0; i < state.walkerCount; ++i) {
        AreaPathWalker& walker = state.walkers[i];
        if (walker.handle != 0) continue;
        walker = {};
        walker.handle = static_cast<uint32_t>(state.serial) << 16 | i;
        if (++state.serial == 0) state.serial = 1;
        return walker.handle;
    }
    return 0;
}

// The low 16 bits pick the entry, but the whole handle must match. A handle kept after its walker
// was released fails here even if the entry is in use again, since the serial has moved on.
AreaPathWalker* FindWalker(AreaPathState& state, uint32_t handle) {
    const uint32_t index = handle & 0xFFFFu;
    if (handle == 0 || index >= state.walkerCount) return nullptr;
    return state.walkers[index].handle == handle ? &state.walkers[index] : nullptr;
}

void ReleaseWalker(AreaPathState& state, uint32_t handle) {
    AreaPathWalker* walker = FindWalker(state, handle);
    if (walker == nullptr) return;
    LowerCounters(state, walker->startArea);
    *walker = {};
}

void ReleaseAllWalkers(AreaPathState& state) {
    for (uint32_t i = 0; i < state.walkerCount; ++i) {
        if (state.walkers[i].handle != 0) LowerCounters(state, state.walkers[i].startArea);
        state.walkers[i] = {};
    }
}

// The pointer goes into the occupancy array and is dead after BuildAreaOccupancy or
// ReleaseAreaOccupancy.
AreaOccupancy* FindAreaOccupancy(AreaPathState& state, uint32_t areaId) {
    if (areaId == 0) return nullptr;
    for (uint32_t i = 0; i < state.occupancyCount; ++i) {
        if (state.occupancy[i].areaId == areaId) return &state.occupancy[i];
    }
    return nullptr;
}

// walkerIndex is the entry index, the low half of a handle, not the handle itself. If start equals
// goal, the search loop is skipped and the route is that single node.
bool SearchAreaRoute(AreaPathState& state, uint16_t start, uint16_t goal, uint32_t walkerIndex, AreaRoute* route) {
    const GDSMapAreaPathConfig* graph = Graph();
    if (route != nullptr) route->count = 0;
    const uint32_t n = state.nodeCount;
    if (graph == nullptr || state.nodes == nullptr || start == 0 || start > n || goal == 0 || goal > n) return false;
    for (uint32_t i = 0; i < n; ++i) state.nodes[i] = {};
    state.open.Clear();
    const MapAreaPathCircle* goalNode = Node(*graph, goal);
    uint16_t cur = start;
    while (cur != goal) {
        AreaRouteNode& c = state.nodes[cur - 1];
        if (c.state != 2) {
            const MapAreaPathCircle* node = Node(*graph, cur);
            const AreaPathNodeEdges edges = node != nullptr ? GetAreaPathNodeEdges(*node) : AreaPathNodeEdges{0, 0};
            for (uint32_t e = 0; e < edges.count; ++e) {
                // The sum is taken in 64 bits, so a run reaching past the int32 range asks for
                // index -1 instead of wrapping round to some other entry.
                const MapAreaPathChain* edge = graph->m_chains.At(static_cast<int32_t>(uint64_t{edges.first} + e > 0x7FFFFFFF ? -1 : edges.first + e));
                if (edge == nullptr) break;
                // The low 16 bits of the weight hold the neighbour's 0-based index, and -1 ends
                // the run early. Low bits of 4 lead to node number 5; the cost of the step is
                // edge->value.
                const int16_t neighbour = static_cast<int16_t>(edge->weight & 0xFFFF);
                if (neighbour == -1) break;
                // A neighbour outside the graph is skipped.
                if (neighbour < 0 || static_cast<uint32_t>(neighbour) >= n) continue;
                const uint16_t nb = static_cast<uint16_t>(neighbour + 1);
                AreaRouteNode& b = state.nodes[nb - 1];
                if (b.state == 2) continue;
                const float g = c.g + edge->value;
                if (b.state == 0) {
                    // The distance to the goal is fixed, so it is worked out once, when the node
                    // is first seen.
                    b.h = Distance(Node(*graph, nb), goalNode);
                    b.parent = cur;
                    b.g = g;
                } else if (g < b.g) {
                    b.parent = cur;
                    b.g = g;
                }
                b.state = 1;
                // A node that is already open goes in as a second copy. The first copy taken
                // closes it, and the later ones are skipped below.
                InsertOpen(state, nb);
            }
        }
        c.state = 2;
        // The next open node that is not closed yet (a second copy of a closed node is passed).
        cur = 0;
        while (state.open.GetCount() != 0) {
            varo::ListNode* head = state.open.GetHeadNode();
            const uint16_t taken = state.open.GetElement(head)->handle.node;
            state.open.Remove(head);
            if (state.nodes[taken - 1].state != 2) {
                cur = taken;
                break;
            }
        }
        // The open list ran dry, so the goal cannot be reached from what was explored.
        if (cur == 0) return false;
    }
    // The parents from the goal back, at most one per node (a cycle cannot loop).
    uint16_t chain[kAreaRouteSteps + 1];
    uint32_t length = 0;
    for (uint16_t at = goal; at != 0; at = at == start ? 0 : state.nodes[at - 1].parent) {
        if (length == kAreaRouteSteps + 1) return false;
        chain[length++] = at;
    }
    if (chain[length - 1] != start) return false;
    AreaPathWalker* walker = walkerIndex < state.walkerCount ? &state.walkers[walkerIndex] : nullptr;
    // Tested before any node is written, so a refused route leaves the walker's steps as they
    // were. A walker holding 10 steps takes 6 more; a route of 7 makes 17 and is refused.
    if (walker != nullptr && walker->stepsRemaining + length > kAreaRouteSteps) return false;
    for (uint32_t i = 0; i < length; ++i) {
        // The chain runs from goal to start, so it is read backwards to give travel order.
        const uint16_t number = chain[length - 1 - i];
        if (route != nullptr) route->nodes[i] = number;
        if (walker != nullptr) {
            const MapAreaPathCircle* node = Node(*graph, number);
            walker->steps[walker->stepsRemaining++] = {node != nullptr ? node->id : 0, static_cast<int16_t>(number - 1)};
        }
    }
    if (route != nullptr) route->count = length;
    return true;
}

}  // namespace vesk
