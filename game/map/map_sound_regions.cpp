// The map's sound regions (see map_sound_regions.h).
#include "game/map/map_sound_regions.h"

#include <cmath>

#include "engine/object/map_controller.h"
#include "engine/object/object.h"
#include "game/data/events/event_condition.h"
#include "game/data/sound/guide_guardian_sound_config.h"
#include "game/data/maps/map_config.h"
#include "game/event/event_controller.h"
#include "game/map/map_effect_points.h"
#include "game/map/gimmicks/map_gimmick_ref.h"
#include "game/save/access/sound_queries.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/map/layout_records.h"
#include "game/world/map/map_config_set.h"
#include "game/world/map/map_entry_table.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"

namespace vesk {
namespace map_sound_region_detail {

// Keeps the map's sound regions in step with the configuration and finds the region the listener
// stands in. SyncWorldSoundAreas starts the update: SyncMapAreaSlots checks that the world map is
// the current one, then SyncSoundRegionsFrom drops regions that no longer apply and adds those
// that now do. GetMapSoundAreaRecord starts the query, which takes the listener's position and
// tests it against the regions' bounds and shapes. Both sides share the region table, where an id
// of 0 marks a free slot.
constexpr float kRegionReachSlack = 5.0f;
constexpr float kRegionPi = 3.14159265f;
constexpr uint32_t kRegionsCollected = 2;

// Asking for id 0 returns the first free slot, which is how the sync finds room for a new region.
SoundRegionInfo* FindSoundRegionById(SoundRegionTable& regions, uint32_t id) {
    for (SoundRegionInfo& region : regions.records) {
        if (region.id == id) return &region;
    }
    return nullptr;
}

bool SoundRegionHolds(const EnvSoundRangeRecord& record) {
    return record.condition == nullptr || EvaluateCondition(record.condition);
}

// The count is one past the highest used slot, not the number of regions: with only slots 0 and 3
// in use it is 4. Gaps are therefore still covered by a loop up to count.
void RecountSoundRegions(SoundRegionTable& regions) {
    uint32_t count = 0;
    for (uint32_t i = 0; i < SoundRegionTable::kCapacity; ++i) {
        if (regions.records[i].id != 0) count = i + 1;
    }
    regions.count = count;
}

float RegionHorizontalReach(const AreaShape& shape) {
    return shape.kind == AreaShape::kBox ? std::sqrt(shape.a * shape.a + shape.c * shape.c) : shape.a;
}

float RegionShapeVolume(const AreaShape& shape) {
    const float footprint = shape.kind == AreaShape::kBox ? shape.a * shape.c : kRegionPi * shape.a * shape.a;
    return shape.b * footprint;
}

bool RegionHolds(const SoundRegionInfo& region, const varo::TVector3& position) {
    const float dx = position.x - region.centre.x;
    const float dy = position.y - region.centre.y;
    const float dz = position.z - region.centre.z;
    // The squared distance to the centre is checked first, which spares the shape tests for
    // regions that are far away.
    if (dx * dx + dy * dy + dz * dz > region.reachSq) return false;
    for (uint32_t i = 0; i < region.shapeCount; ++i) {
        const AreaShape* shape = region.shapes[i];
        if (shape != nullptr && AreaShape::ContainsPoint(*shape, position, 0.0f)) return true;
    }
    return false;
}

// Where the listener stands for the region query: while an event runs, the map object the event
// names as its listener (a stale one: nowhere), else the party leader's built object; otherwise
// the leader's map object.
bool SoundRegionListener(CScnGameWorld& world, varo::TVector3* position) {
    // The position is written only on the paths that return true; after false the caller must not
    // use it.
    const bool eventRunning = GetEventController().IsEventRunning();
    if (eventRunning && world.GetEventListenerObject() != 0) {
        const MapObject* listener = world.GetMapObjects().FindMapObjectByHandle(world.GetEventListenerObject());
        if (listener == nullptr) return false;
        *position = listener->position;
        return true;
    }
    const MapObject* leader = FindControlledMember(world);
    if (leader == nullptr) return false;
    if (!eventRunning) {
        *position = leader->position;
        return true;
    }
    const varo::CObject* object = FindMapObjectCharaObject(*leader);
    if (object == nullptr) return false;
    *position = object->GetLocalPos();
    return true;
}

}  // namespace map_sound_region_detail

using namespace map_sound_region_detail;

void SyncMapAreaSlots(MapObjectTables& tables) {
    CScnGameWorld* world = GetScnGameWorld();
    varo::IMapController* maps = varo::GetMapController();
    if (world == nullptr || maps == nullptr) return;
    const uint32_t worldMap = world->GetWorldMapIndex();
    const MapTables& mapTables = world->GetMapTables();
    // While an event map is the current map the field map's regions stay as they are.
    if (worldMap >= kMapEntryCount || !mapTables.entries[worldMap].IsUsed() || maps->GetCurrentMap() != worldMap)
        return;
    // Without configuration data nothing is synced and the present regions stay as they are.
    if (const MapConfigSet* source = GetCurrentEventMapData()) SyncSoundRegionsFrom(tables, *source);
}

// Works in two passes: regions whose record is gone or whose condition no longer holds are
// released first, then records without a region are given one. Regions that still apply are not
// rebuilt, so they keep their slot, shapes and sound.
void SyncSoundRegionsFrom(MapObjectTables& tables, const MapConfigSet& source) {
    const GDSEnvSoundRange& records = source.envSoundRange;
    const GDSLayoutConfig& layout = source.envSoundRangeLayout;
    SoundRegionTable& regions = tables.soundRegions;
    for (SoundRegionInfo& region : regions.records) {
        if (region.id == 0) continue;
        const EnvSoundRangeRecord* record = records.FindEnvSound(region.id);
        if (record == nullptr || !SoundRegionHolds(*record)) FreeSoundRegionShapes(region);
    }
    const uint32_t recordCount = records.IsLoaded() ? records.m_ranges.GetCount() : 0;
    for (uint32_t r = 0; r < recordCount; ++r) {
        const EnvSoundRangeRecord& record = records.m_ranges.Data()[r];
        // A hash of 0 cannot be stored, since it would mark the slot as free. The search for an
        // existing region also stops a repeated record from taking a second slot.
        if (record.nameHash == 0 || !SoundRegionHolds(record) || FindSoundRegionById(regions, record.nameHash) != nullptr)
            continue;
        SoundRegionInfo* region = FindSoundRegionById(regions, 0);
        // With the table full the remaining records are passed over; a later sync tries them
        // again.
        if (region == nullptr) break;
        *region = SoundRegionInfo{};
        if (const LayoutGroupInfo* run = layout.FindLayoutDataRecord(record.nameHash)) {
            // The array belongs to the region, but its entries point at shapes found through the
            // layout, so the layout data must stay loaded while the region is in use. The
            // parentheses start every entry at null.
            region->shapes = new const AreaShape*[run->count > 0 ? run->count : 1]();
            region->shapeCount = run->count;
            for (uint32_t i = 0; i < run->count; ++i) {
                const LayoutGroupPoint* name = layout.GetGroupPoint(run, i);
                // A shape that cannot be found leaves a null entry, so each loop over the shapes
                // has to test for null.
                region->shapes[i] = name != nullptr ? layout.FindLayoutPosRecord(name->id) : nullptr;
            }
            ComputeAreaBounds(*region);
        }
        // The id is set even when the layout has no group for the record. Such a region has no
        // shapes and contains no position, but it holds its slot and is not built again at the
        // next sync.
        region->id = record.nameHash;
        region->sound = FindMapSoundEntry(record.value3);
    }
    RecountSoundRegions(regions);
}

void ComputeAreaBounds(SoundRegionInfo& region) {
    varo::TVector3 sum;
    float size = 0.0f;
    for (uint32_t i = 0; i < region.shapeCount; ++i) {
        const AreaShape* shape = region.shapes[i];
        if (shape == nullptr) continue;
        sum.x += shape->x;
        sum.y += shape->y;
        sum.z += shape->z;
        size += RegionShapeVolume(*shape);
    }
    // A missing shape still counts in the divisor; a region without any shape keeps its centre
    // at the origin (no division by 0).
    const float n = static_cast<float>(region.shapeCount);
    // The centre is the plain average of the shape positions, so it must be complete before the
    // second loop can measure the reach from it.
    region.centre = region.shapeCount != 0 ? varo::TVector3(sum.x / n, sum.y / n, sum.z / n) : varo::TVector3();
    region.size = size;
    float reach = -1.0f;
    for (uint32_t i = 0; i < region.shapeCount; ++i) {
        const AreaShape* shape = region.shapes[i];
        if (shape == nullptr) continue;
        const float dx = shape->x - region.centre.x;
        const float dy = shape->y - region.centre.y;
        const float dz = shape->z - region.centre.z;
        // Two round shapes of radius 2 at x 0 and x 10 have their centre at 5, so each edge is 5 +
        // 2 + 5 = 12 and reachSq becomes 144.
        const float edge = std::sqrt(dx * dx + dy * dy + dz * dz) + RegionHorizontalReach(*shape) + kRegionReachSlack;
        if (edge > reach) reach = edge;
    }
    // With no shape at all, reach is still -1 and its square is 1; RegionHolds answers false all
    // the same, because it finds no shape to test.
    region.reachSq = reach * reach;
}

// Collects at most two regions holding the position, in slot order, and returns the one with the
// smaller size. With sizes 100 and 40 the second wins; on equal sizes the earlier slot does. A
// third overlapping region is not looked at.
const SoundRegionInfo* FindMapSoundAreaAt(const MapObjectTables& tables, const varo::TVector3& position) {
    const SoundRegionInfo* found[kRegionsCollected] = {};
    uint32_t collected = 0;
    for (const SoundRegionInfo& region : tables.soundRegions.records) {
        if (region.id == 0 || !RegionHolds(region, position)) continue;
        found[collected++] = &region;
        if (collected == kRegionsCollected) break;
    }
    // With one match found[0] is the answer, and with none it is still null.
    if (collected < kRegionsCollected) return found[0];
    return found[1]->size < found[0]->size ? found[1] : found[0];
}

const SoundRegionInfo* FindMapSoundArea() {
    CScnGameWorld* world = GetScnGameWorld();
    CMapObjectManager* objects = world != nullptr ? &world->GetMapObjects() : nullptr;
    const MapObjectTables* tables = objects != nullptr && objects->IsCreated() ? objects->GetTables() : nullptr;
    varo::TVector3 position;
    // Tables can only be non-null when the world is, so testing them first makes the dereference
    // of world valid.
    if (tables == nullptr || !SoundRegionListener(*world, &position)) return nullptr;
    return FindMapSoundAreaAt(*tables, position);
}

// Null can mean that no region was found or that the region found has no sound entry.
const MapSoundRecord* GetMapSoundAreaRecord() {
    const SoundRegionInfo* region = FindMapSoundArea();
    return region != nullptr ? region->sound : nullptr;
}

void SyncWorldSoundAreas() {
    CScnGameWorld* world = GetScnGameWorld();
    CMapObjectManager* objects = world != nullptr ? &world->GetMapObjects() : nullptr;
    MapObjectTables* tables = objects != nullptr && objects->IsCreated() ? objects->GetTables() : nullptr;
    if (tables == nullptr) return;
    SyncEventMapObjects(*tables);
    SyncMapAreaSlots(*tables);
}

}  // namespace vesk
