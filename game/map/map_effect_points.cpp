// The map effect points and the one-place collision effect points (see map_effect_points.h).
#include "game/map/map_effect_points.h"

#include <cmath>
#include <cstdio>

#include "engine/effect/effect_manager.h"
#include "engine/object/object.h"
#include "game/save/access/area_path_queries.h"
#include "game/data/loaded_table.h"
#include "game/data/oneplace_config.h"
#include "game/data/event_condition.h"
#include "game/world/check_areas.h"
#include "game/world/game_world.h"
#include "game/world/map_col_meshes.h"
#include "game/map/map_refresh.h"
#include "game/map/crover_gimmicks.h"
#include "game/map/map_func_points.h"
#include "game/world/map_object_manager.h"
#include "game/world/map_object_lists.h"
#include "game/world/map_object_tables.h"

namespace vesk {

namespace map_effect_points_detail {

constexpr uint32_t kEffectPointList = 0;
constexpr uint32_t kCollisionPointList = 2;
// The one-place collision volumes' shape kinds.
constexpr uint32_t kOneplaceBox = 4;
constexpr uint32_t kOneplaceCapsule = 7;

const GDSOneplaceConfig* OneplaceTable() {
    return LoadedGameTable<GDSOneplaceConfig>(GameDataSlot::OneplaceConfig);
}

bool EffectPointHolds(const ConditionBuffer* condition) {
    return condition == nullptr || EvaluateCondition(condition);
}

uint32_t EffectIdOf(const OneplaceEffectRecord* effect) {
    return effect != nullptr ? effect->effectNameHash : 0;
}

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
    if (object == nullptr) {
        point.effectHandle = 0;
        return;
    }
    effect->SetHold(0.0f);
    point.effectHandle = object->GetSearchHandle();
}

// A point whose record no longer shows goes: its effect ends with it (a held effect would play
// on after its point left) and the reference its preload took is given back.
void DropEffectPoint(FuncPointInfo& point, uint32_t effectId) {
    if (varo::CObject* effect = point.effectHandle != 0 ? varo::GetEffectObject(point.effectHandle) : nullptr)
        effect->RequestDelete();
    if (effectId != 0) varo::ReleaseEffectResource(&effectId);
    point = FuncPointInfo{};
}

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
        if (points.records[i].id != 0) count = i + 1;
    }
    points.count = count;
}

// Where a point stands: the layout group's place, and its area when the group is a shape.
bool PlaceEffectPoint(FuncPointInfo& point, uint32_t groupId, bool takeArea) {
    const LayoutPoint* group = FindLayoutGroup(groupId);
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
        std::snprintf(entry.name, sizeof entry.name, "OpCollision_%08x", record.id);
    }
    entry.updateRequest = EffectPointHolds(record.condition) ? 1 : 0;
    InsertOrUpdateOneplace(list, entry);
}

}  // namespace map_effect_points_detail

using namespace map_effect_points_detail;

void SyncMapEffectSlots(MapObjectTables& tables) {
    const GDSOneplaceConfig* table = OneplaceTable();
    FuncPointTable& points = tables.funcPoints[kEffectPointList];
    for (FuncPointInfo& point : points.records) {
        if (point.id == 0) continue;
        const OneplaceFuncRecord* record = table != nullptr ? table->FindFuncPoint(point.id) : nullptr;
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
            if (record.effect == nullptr) continue;
            if (EffectPointHolds(record.effect->condition)) {
                if (!EffectPointEffectAlive(*held) && effectId != 0) StartEffectPointEffect(*held, effectId);
                held->effectFlag = 1;
            } else {
                held->effectFlag = 0;
            }
            continue;
        }
        FuncPointInfo* point = FindEffectPoint(points, 0);
        if (point == nullptr) {
            full = true;
            break;
        }
        FuncPointInfo placed;
        const LayoutPoint* group = FindLayoutGroup(record.nameHash);
        if (group == nullptr) continue;
        PlaceEffectPoint(placed, record.nameHash, group->kind != 0);
        placed.id = record.id;
        // The record's five bytes: the first says whether the point's effect shows.
        placed.effectFlag = record.flag4;
        placed.iconType = record.iconKind;
        placed.byteA = record.value5;
        placed.noPlayerFacing = record.flag7;
        placed.lookAt = record.flag9;
        placed.iconOffset = varo::TVector3(record.position[0], record.position[1], record.position[2]);
        placed.iconRange = record.value13 * record.value13;
        if (record.effect != nullptr && effectId != 0) {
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
    if (objects != nullptr && objects->GetTables() == &tables) SetupFunyaGimmickObjects(*objects, tables);
}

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
        if (group == nullptr || (group->kind == 0 && record.effect == nullptr)) continue;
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

}  // namespace vesk
