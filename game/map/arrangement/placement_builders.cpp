// The placement builders' shared steps, the single points, boxes, gathering points, breakables,
// battle ranges, the dispatch by kind and the hooks of the floor assembly.
#include "game/map/arrangement/placement_builders.h"

#include <algorithm>
#include <new>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/float_convert.h"
#include "engine/runtime/random_channels.h"
#include "game/data/battle/encount_config.h"
#include "game/data/events/event_condition.h"
#include "game/data/loaded_table.h"
#include "game/data/maps/oneplace_config.h"
#include "game/map/arrangement/placement_builders_internal.h"
#include "game/save/access/kingdom_research.h"
#include "game/save/access/random_dungeon_queries.h"

namespace vesk {
namespace placement_detail {

// A count of 0 is raised to 1, so callers can pass the size of an empty table and still get a
// usable buffer. When the allocation fails the members keep their defaults, which is why the
// builders test Ok() before they use Data().
CandidateBuffer::CandidateBuffer(uint32_t capacity) {
    if (capacity == 0) capacity = 1;
    void* block =
        varo::AllocateZeroedFromAllocator(uint64_t{capacity} * sizeof(PlacementCandidate), kBufferAreaId);
    if (block == nullptr) return;
    m_block = {block, static_cast<int8_t>(kBufferAreaId)};
    m_pData = static_cast<PlacementCandidate*>(block);
    // Zeroed memory is not yet a set of objects: this starts their lifetime and applies the
    // defaults of PlacementCandidate, which need not be zero.
    for (uint32_t i = 0; i < capacity; ++i) ::new (&m_pData[i]) PlacementCandidate();
    m_capacity = capacity;
}

// Gives back the block without running the candidates' destructors, so PlacementCandidate must not
// come to own anything.
CandidateBuffer::~CandidateBuffer() {
    m_block.Free();
}

// Without the random channel each draw is 0. All keys are then equal, and SortByRandomKey leaves
// the lists in table order.
uint32_t Draw(uint32_t n) {
    varo::IRand* random = varo::GetRandomChannel(kChannel);
    return random != nullptr ? random->Rand(n) : 0;
}

// The mask clears the sign bit, so a key lies between 0 and 0x7FFFFFFF; a draw of 0xFFFFFFFF
// becomes 0x7FFFFFFF. BuildTreasureBoxes relies on this when it marks used points with -1.
int32_t RandomKey() {
    return static_cast<int32_t>(Draw(0) & 0x7FFFFFFFu);
}

// An upper bound for what SelectEnemyGroups can return, and so a fitting capacity for its buffer.
uint32_t EnemyGroupCount() {
    const auto* table = LoadedGameTable<GDSEnemyPlacementConfig>(GameDataSlot::EnemyPlacementConfig);
    return table != nullptr ? table->m_configs.GetCount() : 0;
}

// Collects the enemy groups whose condition holds and whose marks fit the filter, each with a
// random key. The list comes back in table order; a caller that wants a random pick has to sort it
// by key.
uint32_t SelectEnemyGroups(RandomDungeonFloor& floor, MarkFilter filter, CandidateBuffer& out) {
    const auto* table = LoadedGameTable<GDSEnemyPlacementConfig>(GameDataSlot::EnemyPlacementConfig);
    if (table == nullptr || table->m_configs.Data() == nullptr || !out.Ok()) return 0;
    uint32_t n = 0;
    for (uint32_t i = 0; i < table->m_configs.GetCount() && n < out.Capacity(); ++i) {
        const EnemyPlacementRecord& group = table->m_configs.Data()[i];
        uint8_t(&marks)[4] = floor.monsterMarks;
        // Evaluating a group's condition can set marks on the floor as a side effect. They are
        // cleared before, so that what is read afterwards belongs to this group alone.
        for (uint8_t& mark : marks) mark = 0;
        const bool holds = EvaluateCondition(group.condition);
        const bool special = marks[kMarkSpecial] != 0;
        const bool large = marks[kMarkLarge] != 0;
        const bool extra = marks[kMarkExtra] != 0;
        const bool gimmick = marks[kMarkGimmick] != 0;
        // Cleared again before the first exit from the iteration, so no group's marks stay behind
        // on the floor after the loop.
        for (uint8_t& mark : marks) mark = 0;
        if (!holds) continue;
        bool match = false;
        // A filter accepts a group that has its one mark and no other. A group marked both large
        // and gimmick therefore fits none of the four filters.
        switch (filter) {
            case MarkFilter::kNone:
                match = !special && !large && !extra && !gimmick;
                break;
            case MarkFilter::kGimmickOnly:
                match = gimmick && !special && !large && !extra;
                break;
            case MarkFilter::kExtraOnly:
                match = extra && !special && !large && !gimmick;
                break;
            case MarkFilter::kLargeOnly:
                match = large && !special && !extra && !gimmick;
                break;
        }
        if (!match) continue;
        // The loop condition keeps n below the capacity, so this write stays inside the buffer;
        // further groups are not looked at once it is full.
        PlacementCandidate& c = out.Data()[n++];
        c = PlacementCandidate{};
        c.objectId = static_cast<uint32_t>(group.id);
        c.key = RandomKey();
    }
    return n;
}

// The result points into the live layout and is not a copy, so it must be used before the array is
// rebuilt. The stored count is limited to the array's capacity to keep readers inside it.
ExcludedEntries Excluding(const FloorObjectLayout& layout, FloorArray array) {
    return {layout.Array(array),
            std::min<uint32_t>(layout.counts[array], FloorObjectLayout::Capacity(array))};
}

ExcludedEntries ExcludingPoint(const FloorObjectLayout& layout, FloorPoint point) {
    return {&layout.points[point], 1};
}

// Floor 0 is treated as floor 1, so the placement draws get a floor number of at least 1.
uint8_t FloorOf(const RandomDungeonFloor& floor) {
    return std::max<uint8_t>(floor.floorNumber, 1);
}

uint32_t DungeonOf() {
    return GetRandomDungeonState().dungeonId;
}

// Resets the whole array and not just the counted entries, so a shorter list built later leaves no
// old entries behind its end.
void ClearArray(FloorObjectLayout& layout, FloorArray array) {
    FloorObjectEntry* entries = layout.Array(array);
    for (uint16_t i = 0; i < FloorObjectLayout::Capacity(array); ++i) entries[i] = FloorObjectEntry{};
    layout.counts[array] = 0;
}

// The last floor counts even when none of the three boss marks is set.
bool IsBossLike(const RandomDungeonFloor& floor) {
    return floor.floorNumber == floor.lastFloor || floor.bossFloorA != 0 || floor.bossFloorB != 0 ||
           floor.bossFloor != 0;
}

namespace {

const GDSOneplaceConfig* Oneplace() {
    return LoadedGameTable<GDSOneplaceConfig>(GameDataSlot::OneplaceConfig);
}

// Placed objects of a kind byte whose condition holds, as group candidates.
uint32_t SelectPlacedObjects(uint8_t kind, CandidateBuffer& out) {
    const GDSOneplaceConfig* oneplace = Oneplace();
    if (oneplace == nullptr || oneplace->m_boxes.Data() == nullptr || !out.Ok()) return 0;
    uint32_t n = 0;
    for (uint32_t i = 0; i < oneplace->m_boxes.GetCount() && n < out.Capacity(); ++i) {
        const OneplaceBoxRecord& object = oneplace->m_boxes.Data()[i];
        // The kind is compared first, so the conditions of other kinds are not evaluated.
        if (object.value4 != kind || !EvaluateCondition(object.condition)) continue;
        out.Data()[n] = PlacementCandidate{};
        out.Data()[n].objectId = object.id;
        out.Data()[n].key = RandomKey();
        ++n;
    }
    return n;
}

// Counts the boxes of all kinds and is thus large enough for any single kind that
// SelectPlacedObjects picks out.
uint32_t PlacedObjectCount() {
    const GDSOneplaceConfig* oneplace = Oneplace();
    return oneplace != nullptr ? oneplace->m_boxes.GetCount() : 0;
}

// Clears the entry, then places it at a random point outside the excluded rooms.
bool PlaceSinglePoint(FloorPoint point, const FloorPlacement* records, uint32_t n,
                      const ExcludedEntries* excluded, uint32_t m) {
    RandomDungeonFloor* floor = GetRandomDungeonFloor();
    if (floor == nullptr) return false;
    // PlaceOneAtRandom leaves its target alone on failure, so the entry is cleared here; otherwise
    // the previous point would remain when no place is found.
    floor->layout.points[point] = FloorObjectEntry{};
    return PlaceOneAtRandom(floor->layout.points[point], records, n, excluded, m);
}

}  // namespace
}  // namespace placement_detail

using namespace placement_detail;

// ---- Shared steps ----------------------------------------------------------------------------

void SortByRandomKey(PlacementCandidate* candidates, uint32_t n) {
    if (candidates == nullptr) return;
    // Written as i + 1 < n because n - 1 would wrap around for an empty list. The work grows with
    // the square of n, which suits the short lists used here.
    for (uint32_t i = 0; i + 1 < n; ++i) {
        for (uint32_t j = i + 1; j < n; ++j) {
            if (candidates[j].key > candidates[i].key) std::swap(candidates[i], candidates[j]);
        }
    }
}

// Copies the points that are not in an excluded room, gives them random keys and sorts them, so
// that taking points from the front is a random choice without repeats. `out` must have room for n
// entries. The result may be smaller than n, or 0 when all the points are barred.
uint32_t ShufflePoints(const FloorPlacement* records, uint32_t n, const ExcludedEntries* excluded, uint32_t m,
                       PlacementCandidate* out) {
    if (records == nullptr || out == nullptr) return 0;
    uint32_t count = 0;
    for (uint32_t i = 0; i < n; ++i) {
        const FloorPlacement& record = records[i];
        bool barred = false;
        // A single entry in the same room block bars the point. With m = 0 the list is not read,
        // so callers may pass null for it.
        for (uint32_t e = 0; e < m && !barred; ++e) {
            for (uint32_t k = 0; k < excluded[e].count && !barred; ++k) {
                barred = excluded[e].entries[k].roomBlockId == record.blockId;
            }
        }
        if (barred) continue;
        PlacementCandidate& c = out[count++];
        c = PlacementCandidate{};
        c.roomBlockId = record.blockId;
        for (int k = 0; k < 3; ++k) c.position[k] = record.position[k];
        c.position[3] = record.yaw;
        c.pointByte = record.rangeIndex;
        c.key = RandomKey();
    }
    // Sorts just the entries written, since those behind `count` hold no point from this call.
    SortByRandomKey(out, count);
    return count;
}

uint32_t PairGroupsWithPoints(FloorObjectEntry* target, uint32_t capacity, uint32_t requested,
                              const PlacementCandidate* groups, uint32_t g, const PlacementCandidate* points,
                              uint32_t p) {
    if (target == nullptr || requested == 0) return 0;
    // The smallest limit wins: 5 requested, 8 groups, 3 points and a capacity of 10 give 3
    // entries. A null list sets no limit and leaves its part of the entry at the default.
    uint32_t count = requested;
    if (groups != nullptr) count = std::min(count, g);
    if (points != nullptr) count = std::min(count, p);
    count = std::min(count, capacity);
    // Group i goes with point i, so a group or a point is used at most once per call. The choice
    // is random just because both lists were sorted by their random keys before.
    for (uint32_t i = 0; i < count; ++i) {
        FloorObjectEntry& entry = target[i];
        entry = FloorObjectEntry{};
        entry.objectId = groups != nullptr ? groups[i].objectId : 0;
        if (points != nullptr) {
            entry.roomBlockId = points[i].roomBlockId;
            for (int k = 0; k < 4; ++k) entry.position[k] = points[i].position[k];
        }
    }
    return count;
}

bool PlaceOneAtRandom(FloorObjectEntry& target, const FloorPlacement* records, uint32_t n,
                      const ExcludedEntries* excluded, uint32_t m) {
    if (records == nullptr || n == 0) return false;
    // Sized for n because ShufflePoints may keep all the records. Until a point has been found the
    // target is not changed.
    CandidateBuffer points(n);
    if (!points.Ok()) return false;
    const uint32_t count = ShufflePoints(records, n, excluded, m, points.Data());
    if (count == 0) return false;
    target = FloorObjectEntry{};
    target.roomBlockId = points.Data()[0].roomBlockId;
    for (int k = 0; k < 4; ++k) target.position[k] = points.Data()[0].position[k];
    return true;
}

// ---- Single points -------------------------------------------------------------------------------

void BuildArrivalPoint(const FloorPlacement* records, uint32_t n) {
    RandomDungeonFloor* floor = GetRandomDungeonFloor();
    if (floor == nullptr) return;
    // The arrival avoids rooms that hold enemies, so it sees just those enemies already in the
    // layout: they have to be built before this. If enemies stand in all the candidate rooms, the
    // point stays empty.
    const ExcludedEntries enemies = Excluding(floor->layout, kFloorEnemies);
    PlaceSinglePoint(kFloorArrival, records, n, &enemies, 1);
}

void BuildExitPoint(const FloorPlacement* records, uint32_t n) {
    RandomDungeonFloor* floor = GetRandomDungeonFloor();
    // The marker below copies the placed point, so it is added just when a point was found. The
    // marker kind then tells the door to the next floor from the one on the last floor.
    if (floor == nullptr || !PlaceSinglePoint(kFloorExit, records, n, nullptr, 0)) return;
    const uint32_t kind = floor->floorNumber == floor->lastFloor ? kFloorMarkerLastExit : kFloorMarkerExit;
    AddFloorMarker(floor->layout.points[kFloorExit], kind);
}

// Takes any of the points, without regard to enemies, and adds no floor marker.
void BuildEscapePoint(const FloorPlacement* records, uint32_t n) {
    PlaceSinglePoint(kFloorEscape, records, n, nullptr, 0);
}

void BuildHealingStatue(const FloorPlacement* records, uint32_t n) {
    RandomDungeonFloor* floor = GetRandomDungeonFloor();
    if (floor == nullptr) return;
    // Cleared before the tests, so a floor that is refused a statue does not keep an earlier one.
    floor->layout.points[kFloorStatue] = FloorObjectEntry{};
    floor->layout.statueCount = 0;
    if (floor->statueAllowed == 0) return;
    const uint32_t r = Draw(0);
    // The draw is reduced to 0..99 and compared with the chance. With a chance of 30, a draw of
    // 145 becomes 45 and there is no statue; a draw of 212 becomes 12 and there is one.
    if (floor->statueChance < r % 100u) return;
    // The chance is spent as soon as the draw succeeds, even if no point is then found for the
    // statue.
    floor->statueChance = 0;
    if (!PlaceOneAtRandom(floor->layout.points[kFloorStatue], records, n, nullptr, 0)) return;
    AddFloorMarker(floor->layout.points[kFloorStatue], kFloorMarkerHealingStatue);
    // Set last, so a count of 1 means that the point and its marker are both in place.
    floor->layout.statueCount = 1;
}

// ---- Boxes, gathering points, breakables -----------------------------------------------------------

void BuildTreasureBoxes(const FloorPlacement* records, uint32_t n) {
    RandomDungeonFloor* floor = GetRandomDungeonFloor();
    if (floor == nullptr || records == nullptr || n == 0 || Oneplace() == nullptr) return;
    FloorObjectLayout& layout = floor->layout;
    CandidateBuffer normal(PlacedObjectCount());
    CandidateBuffer locked(PlacedObjectCount());
    // ShufflePoints may write n entries, so the buffer must hold at least that many.
    CandidateBuffer points(std::max<uint32_t>(n, 70));
    if (!normal.Ok() || !locked.Ok() || !points.Ok()) return;
    const uint32_t normalCount = SelectPlacedObjects(1, normal);
    const uint32_t lockedCount = SelectPlacedObjects(2, locked);
    if (normalCount == 0 && lockedCount == 0) return;
    // Both box kinds draw from this one shuffled list, which is what keeps a locked and a normal
    // box off the same point.
    const uint32_t pointCount = ShufflePoints(records, n, nullptr, 0, points.Data());
    uint32_t unused = pointCount;
    const uint8_t f = FloorOf(*floor);
    const uint32_t d = DungeonOf();
    if (lockedCount != 0) {
        SortByRandomKey(locked.Data(), lockedCount);
        ClearArray(layout, kFloorLockedBoxes);
        const uint32_t wanted = DrawPlacementCount(d, f, 8);
        if (wanted != 0) {
            const uint32_t count =
                PairGroupsWithPoints(layout.lockedBoxes, FloorObjectLayout::Capacity(kFloorLockedBoxes),
                                     wanted, locked.Data(), lockedCount, points.Data(), unused);
            layout.counts[kFloorLockedBoxes] = static_cast<uint16_t>(count);
            for (uint32_t j = 0; j < count; ++j) {
                // Numbering runs on from the gathering points counted at this moment, so the
                // result depends on which of the two was built first.
                layout.lockedBoxes[j].index = static_cast<int32_t>(j + layout.counts[kFloorGathering]);
                points.Data()[j].key = -1;  // used: sorted behind every free point
            }
            // Moves the used points to the end and leaves the free ones in front. With 10 points
            // and 2 locked boxes, the first 8 are free afterwards and `unused` drops to 8.
            SortByRandomKey(points.Data(), pointCount);
            unused -= count;
        }
    }
    if (unused > 0 && normalCount != 0) {
        SortByRandomKey(normal.Data(), normalCount);
        ClearArray(layout, kFloorBoxes);
        // While this happening is active its tuned rate replaces the drawn one; the research bonus
        // below is added in both cases.
        float rate = TestHappeningFlag(2) ? GetDungeonTuning4() : DrawPlacementRate(d, 3, f);
        // The researched values count as percent: 10 and 5 add 0.15 to the rate.
        rate +=
            static_cast<float>(GetResearchedValue("ktech4103_01"_h) + GetResearchedValue("ktech4103_02"_h)) *
            0.01f;
        // The share is taken from the points left over by the locked boxes, with the rate capped
        // at 1, and cut to a whole number: 8 free points at 0.45 give 3.
        const int32_t share = varo::TruncToI32(static_cast<float>(unused) * std::min(rate, 1.0f));
        // At least one normal box is asked for, however small the rate. PairGroupsWithPoints can
        // still return fewer when objects run short.
        const uint32_t requested = static_cast<uint32_t>(std::max(share, 1));
        const uint32_t count =
            PairGroupsWithPoints(layout.boxes, FloorObjectLayout::Capacity(kFloorBoxes), requested,
                                 normal.Data(), normalCount, points.Data(), unused);
        layout.counts[kFloorBoxes] = static_cast<uint16_t>(count);
        for (uint32_t j = 0; j < count; ++j) {
            // Continues behind the locked boxes and the gathering points: with 2 and 3 of them,
            // the first normal box gets index 5.
            layout.boxes[j].index =
                static_cast<int32_t>(layout.counts[kFloorLockedBoxes] + layout.counts[kFloorGathering] + j);
        }
        if (TestHappeningFlag(2) && unused <= 4) floor->topicOverride = 1;
    }
}

void BuildGatheringPoints(const FloorPlacement* records, uint32_t n) {
    RandomDungeonFloor* floor = GetRandomDungeonFloor();
    if (floor == nullptr || records == nullptr || n == 0 || Oneplace() == nullptr) return;
    FloorObjectLayout& layout = floor->layout;
    CandidateBuffer objects(PlacedObjectCount());
    CandidateBuffer points(std::max<uint32_t>(n, 30));
    if (!objects.Ok() || !points.Ok()) return;
    // Kind 4 in the box table marks gathering points. When none is available the function returns
    // before the array is cleared.
    const uint32_t objectCount = SelectPlacedObjects(4, objects);
    if (objectCount == 0) return;
    SortByRandomKey(objects.Data(), objectCount);
    const uint32_t pointCount = ShufflePoints(records, n, nullptr, 0, points.Data());
    ClearArray(layout, kFloorGathering);
    float rate = DrawPlacementRate(DungeonOf(), 6, FloorOf(*floor));
    rate += static_cast<float>(GetResearchedValue("ktech4102_01"_h) + GetResearchedValue("ktech4102_02"_h)) *
            0.01f;
    // The share is taken from n, the full number of records, and may be 0, since gathering points
    // have no minimum of one: 10 records at 0.25 give 2.
    const int32_t requested = varo::TruncToI32(static_cast<float>(n) * std::min(rate, 1.0f));
    // A negative request is raised to 0 before the cast, where it would otherwise turn into a huge
    // unsigned number.
    const uint32_t count =
        PairGroupsWithPoints(layout.gathering, FloorObjectLayout::Capacity(kFloorGathering),
                             static_cast<uint32_t>(std::max(requested, 0)), objects.Data(), objectCount,
                             points.Data(), pointCount);
    layout.counts[kFloorGathering] = static_cast<uint16_t>(count);
    for (uint32_t j = 0; j < count; ++j) {
        // Continues behind the boxes counted so far, the counterpart of the numbering in
        // BuildTreasureBoxes.
        layout.gathering[j].index =
            static_cast<int32_t>(layout.counts[kFloorBoxes] + layout.counts[kFloorLockedBoxes] + j);
    }
}

void BuildBreakables(const FloorPlacement* records, uint32_t n) {
    RandomDungeonFloor* floor = GetRandomDungeonFloor();
    const GDSOneplaceConfig* oneplace = Oneplace();
    if (floor == nullptr || records == nullptr || n == 0 || oneplace == nullptr ||
        oneplace->m_hitables.Data() == nullptr) {
        return;
    }
    FloorObjectLayout& layout = floor->layout;
    // Breakables come from their own table and not from the boxes, so the buffer is sized by that
    // table's count.
    CandidateBuffer objects(oneplace->m_hitables.GetCount());
    CandidateBuffer points(n);
    if (!objects.Ok() || !points.Ok()) return;
    uint32_t objectCount = 0;
    for (uint32_t i = 0; i < oneplace->m_hitables.GetCount() && objectCount < objects.Capacity(); ++i) {
        const OneplaceHitableRecord& object = oneplace->m_hitables.Data()[i];
        if (!EvaluateCondition(object.condition)) continue;
        objects.Data()[objectCount] = PlacementCandidate{};
        objects.Data()[objectCount].objectId = object.id;
        objects.Data()[objectCount].key = RandomKey();
        ++objectCount;
    }
    if (objectCount == 0) return;
    SortByRandomKey(objects.Data(), objectCount);
    const uint32_t pointCount = ShufflePoints(records, n, nullptr, 0, points.Data());
    ClearArray(layout, kFloorBreakables);
    const float rate = DrawPlacementRate(DungeonOf(), 7, FloorOf(*floor));
    // The rate is not capped here. At 1.5 with 10 records 15 are requested, and the number of
    // points then limits the result to 10.
    const int32_t requested = varo::TruncToI32(rate * static_cast<float>(n));
    const uint32_t count =
        PairGroupsWithPoints(layout.breakables, FloorObjectLayout::Capacity(kFloorBreakables),
                             static_cast<uint32_t>(std::max(requested, 0)), objects.Data(), objectCount,
                             points.Data(), pointCount);
    layout.counts[kFloorBreakables] = static_cast<uint16_t>(count);
    // Breakables are numbered from 0 in a series of their own, apart from boxes and gathering
    // points.
    for (uint32_t j = 0; j < count; ++j) layout.breakables[j].index = static_cast<int32_t>(j);
}

void BuildBattleRanges(const FloorPlacement* records, uint32_t n) {
    RandomDungeonFloor* floor = GetRandomDungeonFloor();
    if (floor == nullptr || records == nullptr || n == 0) return;
    FloorObjectLayout& layout = floor->layout;
    CandidateBuffer points(n);
    if (!points.Ok()) return;
    // There are no groups to pair here. The shuffle decides which ranges are kept when there are
    // more points than the array can hold.
    const uint32_t pointCount = ShufflePoints(records, n, nullptr, 0, points.Data());
    ClearArray(layout, kFloorBattleRanges);
    const uint32_t count = std::min<uint32_t>(pointCount, FloorObjectLayout::Capacity(kFloorBattleRanges));
    for (uint32_t i = 0; i < count; ++i) {
        const PlacementCandidate& point = points.Data()[i];
        FloorObjectEntry& entry = layout.battleRanges[i];
        entry.roomBlockId = point.roomBlockId;
        for (int k = 0; k < 4; ++k) entry.position[k] = point.position[k];  // the fourth: the range's size
        // The index is the range number from the placement record, not the position in this array,
        // because the shuffle has changed the order.
        entry.index = point.pointByte;
    }
    layout.counts[kFloorBattleRanges] = static_cast<uint16_t>(count);
}

void BuildBossTreasure(const FloorPlacement* records, uint32_t n) {
    RandomDungeonFloor* floor = GetRandomDungeonFloor();
    if (floor == nullptr || records == nullptr || n == 0 || Oneplace() == nullptr) return;
    FloorObjectLayout& layout = floor->layout;
    CandidateBuffer objects(PlacedObjectCount());
    CandidateBuffer points(n);
    if (!objects.Ok() || !points.Ok()) return;
    const uint32_t objectCount = SelectPlacedObjects(7, objects);
    if (objectCount == 0) return;
    const uint32_t pointCount = ShufflePoints(records, n, nullptr, 0, points.Data());
    SortByRandomKey(objects.Data(), objectCount);
    ClearArray(layout, kFloorBoxes);
    // Asks for a single box of kind 7 and puts it in the normal box array, which was cleared just
    // above. Boxes built there earlier are replaced.
    const uint32_t count = PairGroupsWithPoints(layout.boxes, FloorObjectLayout::Capacity(kFloorBoxes), 1,
                                                objects.Data(), objectCount, points.Data(), pointCount);
    layout.counts[kFloorBoxes] = static_cast<uint16_t>(count);
    for (uint32_t j = 0; j < count; ++j) layout.boxes[j].index = static_cast<int32_t>(j);
}

// ---- Dispatch and hooks ----------------------------------------------------------------------------

void BuildPlacementKind(uint16_t kind, const FloorPlacement* records, uint32_t n) {
    const RandomDungeonFloor* floor = GetRandomDungeonFloor();
    if (floor == nullptr || records == nullptr || n == 0) return;
    switch (kind) {
        // The kinds of a group share one entry of the layout. The builder clears it first, so if a
        // floor has records for several of them, the last call decides.
        case 0:
        case 15:
        case 19:
            BuildArrivalPoint(records, n);
            break;
        case 14:
            // The same exit builder as for the kinds below, but run just on floors with the
            // special exit mark.
            if (floor->specialExitFloor != 0) BuildExitPoint(records, n);
            break;
        case 1:
        case 16:
        case 20:
            BuildExitPoint(records, n);
            break;
        case 2:
            BuildEscapePoint(records, n);
            break;
        case 3:
        case 17:
        case 21:
            BuildHealingStatue(records, n);
            break;
        case 4:
            BuildTreasureBoxes(records, n);
            break;
        case 5:
            BuildGatheringPoints(records, n);
            break;
        case 6:
            BuildBreakables(records, n);
            break;
        case 7:
            BuildPlayerSideNpcs(records, n);
            break;
        case 8:
        case 18:
            BuildEnemies(records, n);
            break;
        case 9:
            // Records of this kind are ignored unless the strong enemy happening is running.
            if (IsStrongEnemyHappening()) BuildStrongEnemy(records, n);
            break;
        case 10:
            BuildGimmickEnemies(records, n);
            break;
        case 11:
            BuildExtraEnemies(records, n);
            break;
        case 12:
            BuildLargeEnemies(records, n);
            break;
        case 13:
            BuildBattleRanges(records, n);
            break;
        case 22:
            // One set of records serves both builders: first the characters of the boss encounter,
            // then its treasure.
            BuildBossEncounterNpcs(records, n);
            BuildBossTreasure(records, n);
            break;
        // Unknown kinds change nothing in the layout.
        default:
            break;
    }
}

}  // namespace vesk
