// Area path and walker queries over AreaPathState.
#include "game/save/access/area_path_queries.h"

#include <cmath>
#include <cstring>

#include "engine/runtime/random_channels.h"
#include "game/save/game_data_container.h"
#include "game/data/maps/map_area_path_config.h"
#include "game/data/maps/map_config.h"
#include "game/save/area_path_state.h"

namespace vesk {
namespace area_path_query_detail {

// Null while the game-data container does not exist. The pointer leads into the container itself,
// so changes made through it are changes to the game data.
AreaPathState* State() {
    GameDataTableSet* c = GetGameDataContainer();
    return c != nullptr ? &c->areaPath : nullptr;
}

template <class T>
const T* Table(GameDataSlot slot) {
    // A missing root, an empty slot and a table that is not loaded yet all give null, so callers
    // need one test only.
    GameDataRoot* root = GetGameDataRoot();
    const T* table = root != nullptr ? root->GetTable<T>(slot) : nullptr;
    return table != nullptr && table->IsLoaded() ? table : nullptr;
}

AreaPathWalker* Walker(uint32_t handle) {
    AreaPathState* state = State();
    // A non-null result also proves that the state exists. MoveWalker, RemoveWalker and
    // PlanWalkerRoute rely on this when they use State() without testing it again.
    return state != nullptr ? FindWalker(*state, handle) : nullptr;
}

uint32_t RandomBelow(uint32_t n) {
    // For n of 0 or 1 the answer is 0 and no random number is drawn, so the channel's sequence
    // does not move on.
    return n > 1 ? varo::NextInt(0, n) : 0;
}

// Looks up a step relative to the current one. Negative offsets reach steps already passed, while
// positive ones must stay below stepsRemaining. With routePosition 2 and stepsRemaining 3, offsets
// -2 to 2 are valid and name steps 0 to 4. With no steps remaining, offset 0 gives null.
const AreaPathWalker::Step* StepAt(const AreaPathWalker& w, int32_t offset) {
    const int32_t at = w.routePosition + offset;
    if (offset >= static_cast<int32_t>(w.stepsRemaining) || at < 0 || at >= static_cast<int32_t>(kAreaRouteSteps))
        return nullptr;
    return &w.steps[at];
}

// Keeps the walker counts in step with currentArea: one less in the old area, one more in the new.
// Writing currentArea directly would leave the walker counted in the area it left. An area without
// an occupancy entry is skipped, and startCounter is not touched.
void MoveWalker(AreaPathWalker& w, uint32_t area) {
    if (w.currentArea == area) return;
    AreaPathState* state = State();
    if (AreaOccupancy* old = FindAreaOccupancy(*state, w.currentArea)) {
        // The count is unsigned in effect here: it stops at 0 instead of being taken below it.
        if (old->walkers != 0) --old->walkers;
    }
    if (AreaOccupancy* now = FindAreaOccupancy(*state, area)) ++now->walkers;
    w.currentArea = area;
}

uint32_t OtherArea(const MapAreaPathCircle& path, uint32_t area) {
    // For a path between areas 4 and 5, area 4 gives 5 and area 5 gives 4. An area that is neither
    // end gives the first end.
    return path.areaIds[0] != area ? path.areaIds[0] : path.areaIds[1];
}

// The two general layout tables, in search order.
constexpr GameDataSlot kLayoutSlots[2] = {GameDataSlot::LayoutConfig, GameDataSlot::MapLayoutConfig};

}  // namespace area_path_query_detail

using namespace area_path_query_detail;

const LayoutPoint* FindLayoutGroup(uint32_t id) {
    if (id == 0) return nullptr;
    // Both kinds of record are tried in one table before the next, so a point in LayoutConfig wins
    // over a shape of the same id in MapLayoutConfig.
    for (GameDataSlot slot : kLayoutSlots) {
        const auto* table = Table<GDSLayoutConfig>(slot);
        if (table == nullptr) continue;
        if (const AreaShape* shape = table->FindLayoutPosRecord(id)) return shape;
        if (const LayoutPoint* point = table->FindLayoutRecord(id)) return point;
    }
    return nullptr;
}

const LayoutPoint* FindLayoutPoint(uint32_t id) {
    if (id == 0) return nullptr;
    for (GameDataSlot slot : kLayoutSlots) {
        const auto* table = Table<GDSLayoutConfig>(slot);
        if (const LayoutPoint* point = table != nullptr ? table->FindLayoutRecord(id) : nullptr) return point;
    }
    return nullptr;
}

const AreaShape* FindLayoutGroupOnly(uint32_t id) {
    if (id == 0) return nullptr;
    for (GameDataSlot slot : kLayoutSlots) {
        const auto* table = Table<GDSLayoutConfig>(slot);
        if (const AreaShape* shape = table != nullptr ? table->FindLayoutPosRecord(id) : nullptr) return shape;
    }
    return nullptr;
}

const MapAreaPathCircle* PickAreaPath(const AreaPathGroup* group, uint32_t preferredId) {
    if (group == nullptr || group->entries == nullptr || group->first >= group->entryCount) return nullptr;
    // The sum is taken in 64 bits so that a huge count cannot wrap round, then cut to the list.
    // With first 3, count 5 and 6 entries in the list, end is 6 and entries 3 to 5 are read.
    const uint64_t wanted = uint64_t{group->first} + group->count;
    const uint32_t end = wanted < group->entryCount ? static_cast<uint32_t>(wanted) : group->entryCount;
    const MapAreaPathCircle* candidates[kAreaPathGroupCapacity];
    uint32_t count = 0, seen = 0;
    const MapAreaPathCircle* preferred = nullptr;
    for (uint32_t i = group->first; i < end && seen < kAreaPathGroupCapacity; ++i) {
        const AreaPathGroupEntry& entry = group->entries[i];
        const MapAreaPathCircle* path = entry.inUse != 0 ? GetAreaPath(entry.pathIndex) : nullptr;
        if (path == nullptr) continue;
        // The preferred path counts towards the 32 as well, so candidates cannot overflow. Entries
        // out of use or without a record do not count.
        ++seen;
        if (path->id == preferredId) preferred = path;
        else candidates[count++] = path;
    }
    if (count == 0) return preferred;
    // A single candidate is taken without drawing a random number.
    return candidates[count >= 2 ? RandomBelow(count) : 0];
}

uint32_t FindMapAreaPathAt(const varo::TVector3& position) {
    const auto* paths = Table<GDSMapAreaPathConfig>(GameDataSlot::MapAreaPathConfig);
    const auto* layouts = Table<GDSLayoutConfig>(GameDataSlot::MapAreaPathLayoutConfig);
    if (paths == nullptr || layouts == nullptr) return 0;
    // Where area shapes overlap, the earlier area in the list wins. The answer is the area's id,
    // not its index.
    for (uint32_t i = 0; i < paths->m_areas.GetCount(); ++i) {
        const MapAreaPathArea* area = paths->m_areas.At(static_cast<int32_t>(i));
        const AreaShape* shape = layouts->FindLayoutPosRecord(area->nameHash);
        if (shape != nullptr && AreaShape::ContainsPoint(*shape, position, 0.0f)) return area->id;
    }
    return 0;
}

int32_t FindNearestAreaPath(uint32_t areaId, const varo::TVector3& position) {
    return FindNearestAreaPathCircle(areaId, position);
}

const MapAreaPathCircle* GetAreaPath(int32_t index) {
    const auto* paths = Table<GDSMapAreaPathConfig>(GameDataSlot::MapAreaPathConfig);
    return paths != nullptr ? paths->m_circles.At(index) : nullptr;
}

const MapAreaPathCircle* FindAreaPathById(uint32_t id) {
    const auto* paths = Table<GDSMapAreaPathConfig>(GameDataSlot::MapAreaPathConfig);
    return paths != nullptr ? paths->FindCircle(id) : nullptr;
}

uint32_t CommonArea(const MapAreaPathCircle* a, const MapAreaPathCircle* b) {
    if (a == nullptr) return 0;
    // Without a second path the area is certain only when both ends of the first lie in the same
    // one.
    if (b == nullptr) return a->areaIds[0] == a->areaIds[1] ? a->areaIds[0] : 0;
    for (uint32_t area : a->areaIds) {
        if (area == b->areaIds[0] || area == b->areaIds[1]) return area;
    }
    return 0;
}

uint32_t CommonAreaOfPaths(uint32_t a, uint32_t b) {
    return CommonArea(FindAreaPathById(a), b != 0 ? FindAreaPathById(b) : nullptr);
}

float GetAreaOccupancy(uint32_t areaId) {
    AreaPathState* state = area_path_query_detail::State();
    const AreaOccupancy* area = state != nullptr ? FindAreaOccupancy(*state, areaId) : nullptr;
    // The counter is the divisor, so 0 must be caught first. The ratio is not capped: 3 walkers
    // over a counter of 2 give 1.5.
    if (area == nullptr || area->startCounter == 0) return 0.0f;
    return static_cast<float>(area->walkers) / static_cast<float>(area->startCounter);
}

void RandomPointAroundLayout(varo::TVector3* out, const AreaShape& point) {
    if (out == nullptr) return;
    // The angle is drawn before the radius, and both run from 0.00 to 0.99 of their full value, so
    // the rim itself is not reached. Draws of 25 and 50 with a radius of 4 give a quarter turn at
    // distance 2, which is x + 2 with z nearly unchanged. The height stays the shape's.
    const float angle = static_cast<float>(RandomBelow(100)) * 0.01f * 6.2831855f;
    const float radius = static_cast<float>(RandomBelow(100)) * 0.01f * point.a;
    *out = {point.x + std::sin(angle) * radius, point.y, point.z + std::cos(angle) * radius};
}

void InitAreaPathWalkers() {
    if (AreaPathState* state = area_path_query_detail::State()) BuildAreaOccupancy(*state);
}

void InitAreaPathRoutes() {
    if (AreaPathState* state = area_path_query_detail::State()) InitRouteSearch(*state);
}

uint32_t AllocWalker() {
    AreaPathState* state = area_path_query_detail::State();
    return state != nullptr ? AllocWalker(*state) : 0;
}

bool RemoveWalker(uint32_t walker) {
    // The handle is tested first, since ReleaseWalker is given the state by reference and needs it
    // to exist.
    if (Walker(walker) == nullptr) return false;
    ReleaseWalker(*area_path_query_detail::State(), walker);
    return true;
}

bool HasWalkerRoute(uint32_t walker) {
    const AreaPathWalker* w = Walker(walker);
    return w != nullptr && w->stepsRemaining != 0;
}

uint32_t GetWalkerRoutePath(uint32_t walker, int32_t offset) {
    const AreaPathWalker* w = Walker(walker);
    const AreaPathWalker::Step* step = w != nullptr ? StepAt(*w, offset) : nullptr;
    return step != nullptr ? step->areaPathId : 0;
}

const MapAreaPathCircle* GetWalkerCurrentPath(uint32_t walker) {
    const AreaPathWalker* w = Walker(walker);
    const AreaPathWalker::Step* step = w != nullptr ? StepAt(*w, 0) : nullptr;
    return step != nullptr ? GetAreaPath(step->nodeIndex) : nullptr;
}

const AreaShape* GetWalkerCurrentPoint(uint32_t walker) {
    const MapAreaPathCircle* path = GetWalkerCurrentPath(walker);
    const auto* layouts = Table<GDSLayoutConfig>(GameDataSlot::MapAreaPathLayoutConfig);
    return path != nullptr && layouts != nullptr ? layouts->FindLayoutPosRecord(path->shapeNameHash) : nullptr;
}

uint32_t GetWalkerArea(uint32_t walker) {
    const AreaPathWalker* w = Walker(walker);
    if (w == nullptr) return 0;
    if (w->currentArea != 0) return w->currentArea;
    // A walker with no area set is taken to stand between the path it passed last and the one it
    // heads for, so the area is the one both share.
    return CommonAreaOfPaths(GetWalkerRoutePath(walker, -1), GetWalkerRoutePath(walker, 0));
}

void SetWalkerArea(uint32_t walker, uint32_t area) {
    if (AreaPathWalker* w = Walker(walker)) MoveWalker(*w, area);
}

void ClearWalkerRoute(uint32_t walker) {
    AreaPathWalker* w = Walker(walker);
    if (w == nullptr) return;
    // Only the route goes. currentArea, startArea and the occupancy counts stay, as the walker
    // still stands where it was.
    w->stepsRemaining = 0;
    w->routePosition = 0;
    std::memset(w->steps, 0, sizeof w->steps);
}

void AdvanceWalker(uint32_t walker) {
    AreaPathWalker* w = Walker(walker);
    // The current path must be read before the position moves, as it decides which area the walker
    // enters. A non-null path also means that at least one step remains, so the decrement below
    // cannot wrap.
    const MapAreaPathCircle* path = GetWalkerCurrentPath(walker);
    if (w == nullptr || path == nullptr) return;
    MoveWalker(*w, OtherArea(*path, w->currentArea));
    --w->stepsRemaining;
    ++w->routePosition;
}

// True means that both ends were found and the search was run; HasWalkerRoute tells whether steps
// remain. A route under way is continued from its current path, not from the position.
bool PlanWalkerRoute(uint32_t walker, const varo::TVector3& position, uint32_t targetArea) {
    AreaPathWalker* w = Walker(walker);
    AreaPathState* state = area_path_query_detail::State();
    const auto* paths = Table<GDSMapAreaPathConfig>(GameDataSlot::MapAreaPathConfig);
    if (w == nullptr || paths == nullptr) return false;
    const AreaPathWalker::Step* current = StepAt(*w, 0);
    const int32_t currentNode = current != nullptr ? current->nodeIndex : -1;
    if (w->stepsRemaining == 0) ClearWalkerRoute(walker);
    if (w->currentArea == 0) {
        const uint32_t area = FindMapAreaPathAt(position);
        w->currentArea = area;
        if (area != 0) {
            AreaOccupancy* occupancy = FindAreaOccupancy(*state, area);
            // startArea is set once, so a walker raises startCounter for its first area only,
            // while the walker count rises each time it is placed from area 0.
            if (w->startArea == 0) {
                w->startArea = area;
                if (occupancy != nullptr) ++occupancy->startCounter;
            }
            if (occupancy != nullptr) ++occupancy->walkers;
        }
    }
    const uint32_t count = paths->m_circles.GetCount();
    const int32_t from = currentNode >= 0 ? currentNode : FindNearestAreaPath(w->currentArea, position);
    // The nearest path of the target area is measured from where the walker stands now. With no
    // target, any path index from 0 to count - 1 may come up; an empty list gives 0 here, which is
    // why count is tested below.
    const int32_t to = targetArea != 0 ? FindNearestAreaPath(targetArea, position)
                                       : static_cast<int32_t>(RandomBelow(count));
    if (count == 0 || from < 0 || to < 0) return false;
    // The walker is already at the path that leads to its target, so it is moved to the other side
    // of it before the search.
    if (from == to && targetArea != 0) {
        if (const MapAreaPathCircle* path = GetAreaPath(from)) MoveWalker(*w, OtherArea(*path, w->currentArea));
    }
    // The search takes node numbers one higher than the path indices, and the low 16 bits of the
    // handle to name the walker. The tests above keep -1 from turning into node 0.
    SearchAreaRoute(*state, static_cast<uint16_t>(from + 1), static_cast<uint16_t>(to + 1), walker & 0xFFFFu, nullptr);
    if (w->stepsRemaining > 1 && w->routePosition + 1 < static_cast<int32_t>(kAreaRouteSteps)) {
        const MapAreaPathCircle* first = GetAreaPath(w->steps[w->routePosition].nodeIndex);
        const MapAreaPathCircle* second = GetAreaPath(w->steps[w->routePosition + 1].nodeIndex);
        // If the first two paths share the area the walker is in, the first need not be crossed.
        // In area 5, with paths 4-5 and 5-6, the first is dropped; otherwise AdvanceWalker would
        // take the walker back to area 4.
        if (first != nullptr && second != nullptr && CommonArea(first, second) == w->currentArea) {
            --w->stepsRemaining;
            ++w->routePosition;
        }
    }
    return true;
}

}  // namespace vesk
