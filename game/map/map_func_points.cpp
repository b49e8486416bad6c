// The map's function points (see map_func_points.h).
#include "game/map/map_func_points.h"

#include "engine/effect/effect_manager.h"
#include "game/data/maps/func_point_config.h"
#include "game/data/loaded_table.h"
#include "game/save/access/area_path_queries.h"
#include "game/world/game_world.h"
#include "game/world/map/layout_records.h"
#include "game/world/map/map_layout_set.h"
#include "game/world/objects/map_object_tables.h"

namespace vesk {

namespace map_func_points_detail {

// Fills the second function-point array from the map's function point table, and offers two
// helpers that work on the finished arrays. Set-up clears the array, then appends the five record
// lists one after another, leaving out records that the secondary map data has switched off.
constexpr uint32_t kFuncPointArray = 1;
constexpr uint32_t kColPointArray = 2;

// Whether a record is wanted: with secondary map data listing its id, only while one of those
// entries is enabled (their conditions are evaluated by the data's own refresh).
bool FuncPointWanted(const MapLayoutSet* conditions, uint32_t id) {
    // One enabled entry is enough. An id listed twice, once disabled and once enabled, is wanted;
    // one listed just as disabled is not; one that is not listed at all is wanted.
    if (conditions == nullptr || conditions->funcPoints == nullptr) return true;
    bool listed = false;
    for (uint32_t i = 0; i < conditions->funcPointCount; ++i) {
        const MapFuncPointSlot& slot = conditions->funcPoints[i];
        if (slot.pointId != id) continue;
        if (slot.enabled != 0) return true;
        listed = true;
    }
    return !listed;
}

// Appends at the count, which doubles as the next free index, so the array must be filled without
// gaps from 0. The run type comes through a function because some record types have none.
template <class Record>
void AddFuncPoints(FuncPointTable& points, const varo::TRecordList<Record>& list, FuncPointSource source,
                   const MapLayoutSet* conditions, uint8_t (*runType)(const Record&)) {
    for (uint32_t r = 0; r < list.GetCount(); ++r) {
        const Record& record = list.Data()[r];
        const uint32_t id = record.name_crc.value;
        if (!FuncPointWanted(conditions, id)) continue;
        // The count stays at capacity, so later lists add nothing either.
        if (points.count >= FuncPointTable::kCapacity) return;
        FuncPointInfo& point = points.records[points.count++];
        point = FuncPointInfo{};
        const LayoutPoint* group = FindLayoutGroup(id);
        if (group == nullptr) continue;  // the point stays used up and free-looking
        if (group->kind != 0) {
            if (const AreaShape* shape = FindLayoutGroupOnly(id)) point.shape = *shape;
        }
        FillFuncPointRecord(point, source, runType(record), id);
    }
}

template <class Record>
uint8_t RunTypeOf(const Record& record) {
    return static_cast<uint8_t>(record.runType);
}
// Stands in for RunTypeOf with records that have no run type field.
template <class Record>
uint8_t NoRunType(const Record&) {
    return 0;
}

}  // namespace map_func_points_detail

using namespace map_func_points_detail;

void SetupMapFuncPoints(MapObjectTables& tables, const CScnGameWorld* world) {
    FuncPointTable& points = tables.funcPoints[kFuncPointArray];
    // Cleared before the table is looked up, so a missing table leaves an empty array and not the
    // previous map's points.
    for (FuncPointInfo& point : points.records) point = FuncPointInfo{};
    points.count = 0;
    const MapLayoutSet* conditions = world != nullptr ? world->GetSecondaryMapData() : nullptr;
    const auto* table = LoadedGameTable<GDSFuncPointConfig>(GameDataSlot::MapFuncPointConfig);
    if (table == nullptr) return;
    // The order of these calls decides who gets a slot when space runs out: map jumps come first,
    // door closes last.
    AddFuncPoints(points, table->m_mapJumps, kFuncPointMapJump, conditions, &RunTypeOf<MapJumpInfo>);
    AddFuncPoints(points, table->m_movePoints, kFuncPointMovePoint, conditions, &RunTypeOf<MovePointInfo>);
    AddFuncPoints(points, table->m_precedeLoads, kFuncPointPrecedeLoad, conditions, &NoRunType<PrecedeLoadInfo>);
    AddFuncPoints(points, table->m_doorOpens, kFuncPointDoorOpen, conditions, &RunTypeOf<DoorOpenFuncPointInfo>);
    AddFuncPoints(points, table->m_doorCloses, kFuncPointDoorClose, conditions, &NoRunType<DoorCloseFuncPointInfo>);
}

// Covers every function-point array, including the two kept by the effect point passes, whose
// shown flag decides whether a point's effect is held.
void HoldFuncPointEffects(MapObjectTables& tables) {
    varo::IEffectController* effects = varo::GetEffectController();
    if (effects == nullptr) return;
    for (const FuncPointTable& points : tables.funcPoints) {
        for (const FuncPointInfo& point : points.records) {
            if (point.id != 0 && point.effectHandle != 0 && point.effectFlag != 0) effects->SetFadeOut(point.effectHandle, 0.0f);
        }
    }
}

FuncPointInfo* FindOneplaceColPointById(MapObjectTables& tables, uint32_t id) {
    // Free slots carry id 0, so without this test a lookup of 0 would return an unused slot as if
    // it were a point.
    if (id == 0) return nullptr;
    for (FuncPointInfo& point : tables.funcPoints[kColPointArray].records) {
        if (point.id == id) return &point;
    }
    return nullptr;
}

}  // namespace vesk
