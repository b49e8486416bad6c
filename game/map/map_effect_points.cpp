// The map effect points and the one-place collision effect points (see map_effect_points.h).
#include "game/map/map_effect_points.h"

#include <cmath>
#include <cstdio>

#include "engine/effect/effect_manager.h"
#include "engine/object/object.h"
#include "game/save/access/area_path_queries.h"
#include "game/data/loaded_table.h"
#include "game/data/maps/oneplace_config.h"
#include "game/data/events/event_condition.h"
#include "game/world/map/check_areas.h"
#include "game/world/game_world.h"
#include "game/world/map/map_col_meshes.h"
#include "game/map/map_refresh.h"
#include "game/map/gimmicks/crover_gimmicks.h"
#include "game/map/map_func_points.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_lists.h"
#include "game/world/objects/map_object_tables.h"
#include "engine/foundation/hash.h"
#include "engine/object/map_controller.h"
#include "game/event/event_controller.h"
#include "game/map/arrangement/map_layout_registry.h"
#include "game/world/map/map_config_set.h"
#include "game/world/map/map_entry_table.h"
#include "game/world/map/map_layout_set.h"

namespace vesk {

namespace map_effect_points_detail {

// Brings the map's effect points, collision volumes and sound areas into line with the conditions
// of their data records. The three passes share one shape: first entries whose record stopped
// holding are cleared, then records that now hold take a free slot, so a slot freed early in a
// pass can be reused in the same pass. An id of 0 marks a free slot, and slots are not compacted.
// A new point loads its effect's resource once, and that reference is given back either when the
// point is dropped or by the release functions on leaving the map.
constexpr uint32_t kEffectPointList = 0;
// FindOneplaceColPointById searches this same array through its own constant in
// map_func_points.cpp, so the two indices have to change together.
constexpr uint32_t kCollisionPointList = 2;
// The one-place collision volumes' shape kinds.
constexpr uint32_t kOneplaceBox = 4;
constexpr uint32_t kOneplaceCapsule = 7;

const GDSOneplaceConfig* OneplaceTable() {
    return LoadedGameTable<GDSOneplaceConfig>(GameDataSlot::OneplaceConfig);
}

// A record without a condition counts as holding, so unconditional points stay on through each
// pass.
bool EffectPointHolds(const ConditionBuffer* condition) {
    return condition == nullptr || EvaluateCondition(condition);
}

uint32_t EffectIdOf(const OneplaceEffectRecord* effect) {
    return effect != nullptr ? effect->effectNameHash : 0;
}

// A non-zero handle is not enough, because the effect object may be gone while the point still
// keeps its handle; the lookup tells the two cases apart.
bool EffectPointEffectAlive(const FuncPointInfo& point) {
    return point.effectHandle != 0 && varo::GetEffectObject(point.effectHandle) != nullptr;
}

// The point's effect, played at its place until the point goes.
void StartEffectPointEffect(FuncPointInfo& point, uint32_t effectId) {
    varo::EFFECT_PLAY_PARAM request;
    varo::InitEffectPlayParam(&request);
    request.effectId = effectId;
    request.position = point.position;
    varo::CEffectObjComponent* effect = varo::CreateEffect(request);
    varo::CObject* object = effect != nullptr ? effect->GetObject() : nullptr;
    // A failed start leaves the handle at 0, which EffectPointEffectAlive reads as not alive, so
    // the next pass tries again while the effect's condition holds.
    if (object == nullptr) {
        point.effectHandle = 0;
        return;
    }
    effect->SetHold(0.0f);
    // The point keeps a handle rather than the pointer, so that a later lookup can find the object
    // gone instead of following a stale address.
    point.effectHandle = object->GetSearchHandle();
}

// A point whose record no longer shows goes: its effect ends with it (a held effect would play
// on after its point left) and the reference its preload took is given back.
void DropEffectPoint(FuncPointInfo& point, uint32_t effectId) {
    if (varo::CObject* effect = point.effectHandle != 0 ? varo::GetEffectObject(point.effectHandle) : nullptr)
        effect->RequestDelete();
    // The caller passes the effect id from the record because the point stores just the handle.
    // The id must be the one the point was made with, or the reference given back is not the one
    // that was loaded.
    if (effectId != 0) varo::ReleaseEffectResource(&effectId);
    // This comes last: the reset wipes the handle used above, and the cleared id makes the slot
    // free for the adding loop.
    point = FuncPointInfo{};
}

// Serves two purposes: with a record's id it finds the point made for it, and with 0 it finds the
// first free slot. Null then means no such point, or a full array.
FuncPointInfo* FindEffectPoint(FuncPointTable& points, uint32_t id) {
    for (FuncPointInfo& point : points.records) {
        if (point.id == id) return &point;
    }
    return nullptr;
}

// The count covers every point in use.
void RecountEffectPoints(FuncPointTable& points) {
    uint32_t count = 0;
    for (uint32_t i = 0; i < FuncPointTable::kCapacity; ++i) {
        // The count is the last used index plus one, not the number of points, since dropping
        // leaves gaps. With slots 0 and 3 in use it is 4, so a loop up to the count still has to
        // pass over ids of 0.
        if (points.records[i].id != 0) count = i + 1;
    }
    points.count = count;
}

// Where a point stands: the layout group's place, and its area when the group is a shape.
bool PlaceEffectPoint(FuncPointInfo& point, uint32_t groupId, bool takeArea) {
    const LayoutPoint* group = FindLayoutGroup(groupId);
    // Without the group the point is left as it was, so a caller has to check the result or look
    // the group up beforehand, as the effect point and collision passes do.
    if (group == nullptr) return false;
    if (takeArea) {
        if (const AreaShape* shape = FindLayoutGroupOnly(groupId)) point.shape = *shape;
    }
    point.position = varo::TVector3(group->x, group->y, group->z);
    point.yaw = group->yaw;
    return true;
}

// The record's volume in the one-place collision list: a listed one only follows the record's
// condition; a new one stands at the group, turned by its yaw, an upright capsule for a
// cylinder and a box otherwise (a full list adds nothing).
void DescribeOneplaceCollision(const OneplaceCollisionRecord& record, const LayoutPoint& group) {
    OneplaceColList& list = GetOneplaceColList();
    if (!list.IsCreated() || record.id == 0) return;
    ONEPLACE_COL_INFO entry;
    entry.id = record.id;
    entry.position[0] = group.x;
    entry.position[1] = group.y;
    entry.position[2] = group.z;
    entry.rotation[0] = 0.0f;
    // A quaternion for a turn about the vertical axis, hence the half angle: a yaw of pi/2 gives y
    // = sin(pi/4), about 0.707, and w the same, while a yaw of 0 gives the identity (0, 0, 0, 1).
    entry.rotation[1] = std::sin(group.yaw * 0.5f);
    entry.rotation[2] = 0.0f;
    entry.rotation[3] = std::cos(group.yaw * 0.5f);
    if (const AreaShape* shape = FindLayoutGroupOnly(record.nameHash)) {
        entry.size[0] = shape->a;
        entry.size[1] = shape->b;
        entry.size[2] = shape->c;
    }
    entry.word = group.kind == AreaShape::kCylinder ? kOneplaceCapsule : kOneplaceBox;
    // The body's name: the record's own, else one made of the id (cut to the field).
    if (record.text != nullptr && record.text[0] != '\0') {
        std::snprintf(entry.name, sizeof entry.name, "%s", record.text);
    } else {
        // The id is padded to eight hex digits, so id 0x1a2b gives "OpCollision_00001a2b".
        std::snprintf(entry.name, sizeof entry.name, "OpCollision_%08x", record.id);
    }
    // The condition travels as a request instead of deciding whether the entry is handed over, so
    // a volume whose condition fails is still described and can be switched off.
    entry.updateRequest = EffectPointHolds(record.condition) ? 1 : 0;
    AddOnePlaceCollision(list, entry);
}

}  // namespace map_effect_points_detail

using namespace map_effect_points_detail;

// Runs in two loops, dropping before adding. Points that persist keep their slot, place and
// resource reference; for them just the effect and its shown flag are brought up to date.
void SyncMapEffectSlots(MapObjectTables& tables) {
    const GDSOneplaceConfig* table = OneplaceTable();
    FuncPointTable& points = tables.funcPoints[kEffectPointList];
    for (FuncPointInfo& point : points.records) {
        if (point.id == 0) continue;
        const OneplaceFuncRecord* record = table != nullptr ? table->FindFuncPoint(point.id) : nullptr;
        // A point whose id has no record in the table, or a pass without the table, leaves the
        // point in place; it takes a record with a failing condition to drop it.
        if (record != nullptr && record->id != 0 && !EffectPointHolds(record->condition))
            DropEffectPoint(point, EffectIdOf(record->effect));
    }
    const uint32_t recordCount = table != nullptr ? table->m_funcs.GetCount() : 0;
    bool full = false;
    for (uint32_t r = 0; r < recordCount; ++r) {
        const OneplaceFuncRecord& record = table->m_funcs.Data()[r];
        if (record.id == 0 || !EffectPointHolds(record.condition)) continue;
        const uint32_t effectId = EffectIdOf(record.effect);
        if (FuncPointInfo* held = FindEffectPoint(points, record.id)) {
            // Without an effect record there is nothing to refresh, and the shown flag keeps the
            // value it got from the record when the point was made.
            if (record.effect == nullptr) continue;
            if (EffectPointHolds(record.effect->condition)) {
                // Restarts an effect that ended or failed to start. No resource is loaded here,
                // because the point's reference dates from its creation and a second load would
                // leave one too many after the drop.
                if (!EffectPointEffectAlive(*held) && effectId != 0) StartEffectPointEffect(*held, effectId);
                held->effectFlag = 1;
            } else {
                // The running effect is not deleted here; with the flag at 0, HoldFuncPointEffects
                // passes over the point.
                held->effectFlag = 0;
            }
            continue;
        }
        FuncPointInfo* point = FindEffectPoint(points, 0);
        if (point == nullptr) {
            full = true;
            break;
        }
        // The point is built in a local and copied at the end, so a record whose layout group is
        // missing leaves the free slot untouched.
        FuncPointInfo placed;
        const LayoutPoint* group = FindLayoutGroup(record.nameHash);
        if (group == nullptr) continue;
        // A group of kind 0 has no shape, so the area is taken for the other kinds.
        PlaceEffectPoint(placed, record.nameHash, group->kind != 0);
        placed.id = record.id;
        // The record's five bytes: the first says whether the point's effect shows.
        placed.effectFlag = record.flag4;
        placed.iconType = record.iconKind;
        placed.byteA = record.value5;
        placed.noPlayerFacing = record.flag7;
        placed.lookAt = record.flag9;
        placed.iconOffset = varo::TVector3(record.position[0], record.position[1], record.position[2]);
        // Stored squared, so a record value of 5 becomes 25; a reader has to compare it with a
        // squared distance.
        placed.iconRange = record.value13 * record.value13;
        if (record.effect != nullptr && effectId != 0) {
            // Loaded even when the effect's own condition fails at the moment: a later pass can
            // then start it without loading, and DropEffectPoint finds exactly one reference to
            // give back.
            varo::LoadEffectResource(effectId);
            if (EffectPointHolds(record.effect->condition)) StartEffectPointEffect(placed, effectId);
            else placed.effectFlag = 0;
        }
        *point = placed;
    }
    RecountEffectPoints(points);
    // A full array ends the pass before the funya gimmick objects are placed.
    if (full) return;
    CMapObjectManager* objects = GetMapObjectManager();
    // The gimmick objects belong to the object manager, so they are set up just when the tables
    // passed in are the manager's own.
    if (objects != nullptr && objects->GetTables() == &tables) SetupFunyaGimmickObjects(*objects, tables);
}

// Handles two things per record: the collision volume, which needs no effect, and the effect
// point, which does. The bodies are rebuilt once at the end, after the volumes have been
// described.
void SyncMapCollisionOps(MapObjectTables& tables) {
    const GDSOneplaceConfig* table = OneplaceTable();
    FuncPointTable& points = tables.funcPoints[kCollisionPointList];
    for (FuncPointInfo& point : points.records) {
        if (point.id == 0) continue;
        const OneplaceCollisionRecord* record = table != nullptr ? table->FindCollision(point.id) : nullptr;
        if (record != nullptr && record->id != 0 && !EffectPointHolds(record->condition))
            DropEffectPoint(point, EffectIdOf(record->effect));
    }
    const uint32_t recordCount = table != nullptr ? table->m_collisions.GetCount() : 0;
    for (uint32_t r = 0; r < recordCount; ++r) {
        const OneplaceCollisionRecord& record = table->m_collisions.Data()[r];
        const LayoutPoint* group = FindLayoutGroup(record.nameHash);
        // A group without a shape can still carry an effect, but with neither shape nor effect the
        // record has nothing to place.
        if (group == nullptr || (group->kind == 0 && record.effect == nullptr)) continue;
        // Done before the record's condition is tested below, so that a record which stopped
        // holding still passes its switched-off state to the volume.
        DescribeOneplaceCollision(record, *group);
        if (record.id == 0 || record.effect == nullptr || !EffectPointHolds(record.condition)) continue;
        const uint32_t effectId = EffectIdOf(record.effect);
        const bool shows = EffectPointHolds(record.effect->condition);
        if (FuncPointInfo* held = FindOneplaceColPointById(tables, record.id)) {
            if (shows && !EffectPointEffectAlive(*held) && effectId != 0) StartEffectPointEffect(*held, effectId);
            held->effectFlag = shows ? 1 : 0;
            continue;
        }
        FuncPointInfo* point = FindEffectPoint(points, 0);
        // A full array ends the pass before the bodies are rebuilt.
        if (point == nullptr) return;
        FuncPointInfo placed;
        // An effect-only record (a group without a shape) still takes the group's area.
        PlaceEffectPoint(placed, record.nameHash, true);
        placed.id = record.id;
        // The shown byte: the one-place step holds the point's effect while it is set.
        placed.effectFlag = shows ? 1 : 0;
        if (effectId != 0) {
            varo::LoadEffectResource(effectId);
            if (shows) StartEffectPointEffect(placed, effectId);
        }
        *point = placed;
    }
    RecountEffectPoints(points);
    // The volumes' bodies follow what the pass switched on and off.
    SyncGimmickCollisions(GetOneplaceColList(), GetMapColMeshList(), &GetColShapeList());
}

// The tables are not changed, so the points keep their ids and a second call would give the same
// references back again. Call it once per map, while the ids and the one-place table are still
// there, since the effect ids are found through them.
void ReleaseMapEffectPointEffects(const MapObjectTables& tables) {
    const GDSOneplaceConfig* table = OneplaceTable();
    if (table == nullptr) return;
    for (const FuncPointInfo& point : tables.funcPoints[kEffectPointList].records) {
        const OneplaceFuncRecord* record = point.id != 0 ? table->FindFuncPoint(point.id) : nullptr;
        uint32_t effectId = record != nullptr ? EffectIdOf(record->effect) : 0;
        if (effectId != 0) varo::ReleaseEffectResource(&effectId);
    }
}

void ReleaseCollisionPointEffects(const MapObjectTables& tables) {
    const GDSOneplaceConfig* table = OneplaceTable();
    if (table == nullptr) return;
    for (const FuncPointInfo& point : tables.funcPoints[kCollisionPointList].records) {
        const OneplaceCollisionRecord* record = point.id != 0 ? table->FindCollision(point.id) : nullptr;
        uint32_t effectId = record != nullptr ? EffectIdOf(record->effect) : 0;
        if (effectId != 0) varo::ReleaseEffectResource(&effectId);
    }
}

namespace map_effect_points_detail {
MapObjectTables* WorldMapTables() {
    CScnGameWorld* world = GetScnGameWorld();
    CMapObjectManager* objects = world != nullptr ? &world->GetMapObjects() : nullptr;
    return objects != nullptr && objects->IsCreated() ? objects->GetTables() : nullptr;
}

}  // namespace map_effect_points_detail

void SyncWorldMapEffectSlots() {
    if (MapObjectTables* tables = WorldMapTables()) SyncMapEffectSlots(*tables);
}

void SyncWorldMapCollisionOps() {
    if (MapObjectTables* tables = WorldMapTables()) SyncMapCollisionOps(*tables);
}

// ---- Sound areas --------------------------------------------------------------------------------

namespace map_sound_area_detail {

bool SoundAreaHolds(const ConditionBuffer* condition) {
    return condition == nullptr || EvaluateCondition(condition);
}

// The first sound entry of the object whose condition holds; null when none does.
const SoundObjEntry* HoldingSoundVariant(const SoundObjRecord* record) {
    if (record == nullptr || record->entries == nullptr) return nullptr;
    for (int32_t i = 0; i < record->entryCount; ++i) {
        if (SoundAreaHolds(record->entries[i].condition)) return &record->entries[i];
    }
    return nullptr;
}

SoundAreaInfo* FindSoundAreaById(SoundAreaTable& areas, uint32_t id) {
    for (SoundAreaInfo& area : areas.records) {
        if (area.id == id) return &area;
    }
    return nullptr;
}

// A point name of the layout: among its points first, then among its shapes.
const LayoutPoint* FindSoundAreaPoint(const GDSLayoutConfig& layout, uint32_t id) {
    if (const LayoutPoint* point = layout.FindLayoutRecord(id)) return point;
    return layout.FindLayoutPosRecord(id);
}

// The area's points: one per name of its group run (a name the layout lacks stays a zero
// point), or one zero point without a run.
void FillSoundAreaPoints(SoundAreaInfo& area, const GDSLayoutConfig& layout, uint32_t id) {
    const LayoutGroupInfo* run = layout.FindLayoutDataRecord(id);
    // There is at least one point, so readers of the area find a valid array even when the run is
    // absent or empty.
    const uint32_t count = run != nullptr && run->count > 0 ? run->count : 1;
    // The trailing parentheses zero the points. With three names and the second unknown, the area
    // still has three points, the middle one at the origin, and the others keep their indices.
    SoundAreaPoint* points = new SoundAreaPoint[count]();
    for (uint32_t i = 0; run != nullptr && i < run->count; ++i) {
        const LayoutGroupPoint* name = layout.GetGroupPoint(run, i);
        const LayoutPoint* point = name != nullptr ? FindSoundAreaPoint(layout, name->id) : nullptr;
        if (point == nullptr) continue;
        points[i].position = varo::TVector3(point->x, point->y, point->z);
        points[i].angleB = point->yaw;
        points[i].angleA = point->secondAngle;
    }
    area.ownedPoints = points;
    area.points = points;
    area.pointCount = count;
}

void RecountSoundAreas(SoundAreaTable& areas) {
    uint32_t count = 0;
    for (uint32_t i = 0; i < SoundAreaTable::kCapacity; ++i) {
        if (areas.records[i].id != 0) count = i + 1;
    }
    areas.count = count;
}

}  // namespace map_sound_area_detail

const MapConfigSet* GetCurrentEventMapData() {
    if (GetScnGameWorld() == nullptr) return nullptr;
    const MapLayoutSet* data = GetCurrentMapLayoutData();
    return data != nullptr ? data->config : nullptr;
}

const MapConfigSet* FindSoundAreaSource() {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return nullptr;
    const MapConfigSet* source = GetCurrentEventMapData();
    // Outside events the current map is the source; a null one is returned as it is, even during
    // an event.
    if (source == nullptr || !GetEventController().IsEventRunning()) return source;
    varo::IMapController* maps = varo::GetMapController();
    const uint32_t eventMapName = varo::CalcNameHash("EvMap_OnSetup");
    const uint32_t index = maps != nullptr ? maps->FindMapByName(&eventMapName) : varo::kInvalidMapIndex;
    const MapTables& mapTables = world->GetMapTables();
    // With no used entry for an event map the event plays on the current map, so that map's data
    // stays the source.
    if (index >= kMapEntryCount || !mapTables.entries[index].IsUsed()) return source;
    const MapLayoutSet* eventMap = FindMapLayoutSet(mapTables.entries[index].dataId);
    // Once an event map is in use there is no fallback to the current map. A null here makes
    // SyncEventMapObjects leave the existing areas as they are.
    return eventMap != nullptr ? eventMap->config : nullptr;
}

void SyncEventMapObjects(MapObjectTables& tables) {
    if (const MapConfigSet* source = FindSoundAreaSource()) SyncSoundAreasFrom(tables, *source);
}

void SyncSoundAreasFrom(MapObjectTables& tables, const MapConfigSet& source) {
    using namespace map_sound_area_detail;
    const GDSSoundObjConfig& objects = source.soundObj;
    SoundAreaTable& areas = tables.soundAreas;
    for (SoundAreaInfo& area : areas.records) {
        if (area.id == 0) continue;
        const SoundObjEntry* variant = HoldingSoundVariant(objects.FindSoundObj(area.id));
        // A change of cue, say from A to B because another entry now holds, clears the area here
        // and the loop below makes it again with B in the same pass.
        if (variant == nullptr || variant->nameHash != area.cueId) FreeSoundAreaPoints(area);
    }
    const uint32_t recordCount = objects.IsLoaded() ? objects.m_objects.GetCount() : 0;
    for (uint32_t r = 0; r < recordCount; ++r) {
        const SoundObjRecord& record = objects.m_objects.Data()[r];
        const SoundObjEntry* variant = HoldingSoundVariant(&record);
        if (record.nameHash == 0 || variant == nullptr || FindSoundAreaById(areas, record.nameHash) != nullptr)
            continue;
        SoundAreaInfo* area = FindSoundAreaById(areas, 0);
        if (area == nullptr) break;
        *area = SoundAreaInfo{};
        FillSoundAreaPoints(*area, source.soundObjLayout, record.nameHash);
        // The cone is optional; without one the distances and angles keep the defaults from the
        // reset above.
        if (const LayoutCone* cone = source.soundObjLayout.FindCone(record.nameHash)) {
            area->minDistance = cone->length1;
            area->maxDistance = cone->length2;
            area->innerAngle = cone->angle1;
            area->outerAngle = cone->angle2;
        }
        area->id = record.nameHash;
        area->cueId = variant->nameHash;
    }
    RecountSoundAreas(areas);
}

}  // namespace vesk
