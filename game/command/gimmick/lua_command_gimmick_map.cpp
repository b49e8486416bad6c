// The map gimmick commands that read the layout data's points and groups, the current map, its
// function points and the scene's map jump and event requests, and the one that refreshes the map's condition-driven points after a script
// changed flags.
#include "engine/object/component_lookup.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/command/lua_command_args.h"
#include "game/command/gimmick/lua_command_gimmick_handlers.h"
#include "game/data/loaded_table.h"
#include "game/data/maps/map_config.h"
#include "game/map/arrangement/map_annotate_param.h"
#include "game/map/map_effect_points.h"
#include "game/map/map_sound_regions.h"
#include "game/world/map/check_areas.h"
#include "game/world/game_world.h"
#include "game/world/map/layout_records.h"
#include "game/world/map/map_entry_table.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"
#include "game/world/scene_state_trg.h"

namespace vesk::cmd_gimmick {
namespace gimmick_map_commands_detail {

// The map effect points, then the map's own function points.
constexpr uint32_t kSearchedPointLists = 2;
// The only request state GimIsExecuteMapJump answers true for; it is matched exactly, so a request
// in another state reads as not executing.
constexpr int32_t kMapJumpExecuting = 2;
// The two states in which no event is running. GimIsEvent tests for neither of them, so any
// further state value counts as a running event.
constexpr int32_t kEventIdle = 0;
constexpr int32_t kEventFinished = 3;

// Null when the map table is not loaded, when the id is 0 or when the table has no such record;
// callers test the result before reading it.
const MAP_DATA_INFO* MapRecordOf(uint32_t mapId) {
    const auto* maps = LoadedGameTable<GDSMapConfig>(GameDataSlot::MapConfig);
    return maps != nullptr && mapId != 0 ? maps->FindMapRecord(mapId) : nullptr;
}

// Null while the layout table is not loaded, so each layout command checks it before a lookup.
const GDSLayoutConfig* GimmickLayoutTable() {
    return LoadedGameTable<GDSLayoutConfig>(GameDataSlot::LayoutConfig);
}

// Four results in the fixed order x, y, z, yaw, with room for all of them reserved before the
// first push. GimGetLayoutGroupPosR passes an area shape here, so only the point part of a shape
// reaches the script.
bool PushLayoutPoint(varo::LuaCommandContext* context, const LayoutPoint& point) {
    context->ReserveResults(4);
    context->PushFloat(point.x);
    context->PushFloat(point.y);
    context->PushFloat(point.z);
    return context->PushFloat(point.yaw);
}

// Null until both the world and its object manager exist; commands that need the tables go through
// here instead of repeating the two checks.
MapObjectTables* WorldMapTables() {
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr || !world->GetMapObjects().IsCreated()) return nullptr;
    return world->GetMapObjects().GetTables();
}

// Also used with zeros for "nothing found", so a script that unpacks three numbers gets three in
// either case.
bool PushPosition(varo::LuaCommandContext* context, float x, float y, float z) {
    context->ReserveResults(3);
    context->PushFloat(x);
    context->PushFloat(y);
    return context->PushFloat(z);
}

}  // namespace gimmick_map_commands_detail

using namespace gimmick_map_commands_detail;

// () → the code text of the active map, not its number. Missing tables are given the index
// kMapEntryCount, one past the last entry, so they fail the same range check as an active index
// that names no entry; both end as id 0, for which MapRecordOf finds no record.
bool GimGetActMapId(varo::LuaCommandContext* context, uint32_t) {
    const MapTables* tables = GetMapTables();
    const uint32_t index = tables != nullptr ? tables->activeMap : kMapEntryCount;
    const uint32_t mapId = index < kMapEntryCount ? tables->entries[index].dataId : 0;
    const MAP_DATA_INFO* record = MapRecordOf(mapId);
    // No map: a null text, which the script receives as nil.
    return context->PushString(record != nullptr ? record->code : nullptr);
}

// (_, _, [object]): whether the map model the object carries has finished building; false for
// an object that is no map model.
bool GimIsBuiltMapObj(varo::LuaCommandContext* context, uint32_t argc) {
    // A third argument that is present is used even when it is 0; the gimmick's own object stands
    // in only for an argument that was left out.
    const uint32_t handle = argc > 2 ? context->GetNumber(2) : ReadLuaHandleGlobal(context, "thisObjHdl");
    varo::IObjectSearch* search = varo::GetObjectSearch();
    const varo::CObject* object = search != nullptr && handle != 0 ? search->Get(handle) : nullptr;
    const CMapAnnotateParam* annotate = varo::FindComponent<CMapAnnotateParam>(object);
    return context->PushBool(annotate != nullptr && annotate->IsComplete());
}

// (point id) → x, y, z. The lists are searched in order and the first match ends the search, so a
// map effect point hides a function point with the same id.
bool GimGetFuncPointPos(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    const uint32_t id = GetLuaHashArg(context, 0);
    // Free points carry id 0: a lookup of 0 would find one of them, so it finds nothing.
    if (MapObjectTables* tables = id != 0 ? WorldMapTables() : nullptr) {
        for (uint32_t list = 0; list < kSearchedPointLists; ++list) {
            for (const FuncPointInfo& point : tables->funcPoints[list].records) {
                if (point.id == id) return PushPosition(context, point.position.x, point.position.y, point.position.z);
            }
        }
    }
    // An unknown id, an id of 0 and missing tables all end here. The script cannot tell this
    // answer from a point that lies at the origin.
    return PushPosition(context, 0.0f, 0.0f, 0.0f);
}

// () → tele spot id, destination map, in that order. The request's state is not looked at, so the
// script receives what the request holds at the moment, executing or not.
bool GimGetMapJumpTeleSpotId(varo::LuaCommandContext* context, uint32_t) {
    const MapJumpRequest& jump = GetScnStateTrg().m_mapJump;
    context->ReserveResults(2);
    context->PushUnsigned(jump.teleSpotId);
    return context->PushUnsigned(jump.destinationMap);
}

// ([second]) → the request's point name, or its layout group when the argument is true. Either is
// pushed as an unsigned number, not as text.
bool GimGetMapJumpPointName(varo::LuaCommandContext* context, uint32_t argc) {
    const MapJumpRequest& jump = GetScnStateTrg().m_mapJump;
    const bool second = argc >= 1 && context->GetBool(0);
    return context->PushUnsigned(second ? jump.layoutGroup : jump.pointName);
}

// () → the start position the map table gives for the destination map, whereas GimGetMapJumpPos
// answers the position carried by the request itself. Zeros when the destination has no record.
bool GimGetMapJumpInitPos(varo::LuaCommandContext* context, uint32_t) {
    const MAP_DATA_INFO* record = MapRecordOf(GetScnStateTrg().m_mapJump.destinationMap);
    if (record == nullptr) return PushPosition(context, 0.0f, 0.0f, 0.0f);
    return PushPosition(context, record->initialPosition[0], record->initialPosition[1], record->initialPosition[2]);
}

// The position fields count only while hasPosition is set; otherwise zeros are pushed instead of
// whatever the fields contain.
bool GimGetMapJumpPos(varo::LuaCommandContext* context, uint32_t) {
    const MapJumpRequest& jump = GetScnStateTrg().m_mapJump;
    if (jump.hasPosition == 0) return PushPosition(context, 0.0f, 0.0f, 0.0f);
    return PushPosition(context, jump.position[0], jump.position[1], jump.position[2]);
}

bool GimIsExecuteMapJump(varo::LuaCommandContext* context, uint32_t) {
    return context->PushBool(GetScnStateTrg().m_mapJump.state == kMapJumpExecuting);
}

// For example, state 1 or 2 answers true, 0 and 3 answer false.
bool GimIsEvent(varo::LuaCommandContext* context, uint32_t) {
    const int32_t state = GetScnStateTrg().m_event.state;
    return context->PushBool(state != kEventIdle && state != kEventFinished);
}

// Four syncs work on the map's tables, then the trigger areas are collected from the world.
// Without a world or tables nothing runs and the script still gets true.
bool GimUpdateFuncPoint(varo::LuaCommandContext*, uint32_t) {
    CScnGameWorld* world = GetScnGameWorld();
    MapObjectTables* tables = WorldMapTables();
    if (world == nullptr || tables == nullptr) return true;
    SyncMapEffectSlots(*tables);
    SyncMapCollisionOps(*tables);
    SyncEventMapObjects(*tables);
    SyncMapAreaSlots(*tables);
    CollectTriggerAreas(*world, false);
    return true;
}

// After a script changed flags: the map's sound areas, and with them its sound regions.
bool GimUpdateSoundObject(varo::LuaCommandContext*, uint32_t) {
    // The same two syncs, in the same order, as in GimUpdateFuncPoint; the effect, collision and
    // trigger area steps are left out.
    if (MapObjectTables* tables = WorldMapTables()) {
        SyncEventMapObjects(*tables);
        SyncMapAreaSlots(*tables);
    }
    return true;
}

// (point id) → x, y, z, yaw. An unknown id pushes no numbers and returns true, unlike
// GimGetFuncPointPos, which answers zeros.
bool GimGetLayoutData(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    const GDSLayoutConfig* table = GimmickLayoutTable();
    const uint32_t id = GetLuaHashArg(context, 0);
    const LayoutPoint* point = table != nullptr && id != 0 ? table->FindLayoutRecord(id) : nullptr;
    return point != nullptr ? PushLayoutPoint(context, *point) : true;
}

// (group id) → first, count. The first value serves as the base for GimGetLayoutGroupPosR: with
// first 10 and count 3, offsets 0 to 2 read entries 10, 11 and 12. An unknown group makes the
// command return false.
bool GimGetLayoutGroupInfo(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    const GDSLayoutConfig* table = GimmickLayoutTable();
    const uint32_t id = GetLuaHashArg(context, 0);
    const LayoutGroupInfo* group = table != nullptr && id != 0 ? table->FindLayoutDataRecord(id) : nullptr;
    if (group == nullptr) return false;
    context->PushUnsigned(group->first);
    return context->PushUnsigned(group->count);
}

// The position that entry (base + offset) of the groups' id list names.
bool GimGetLayoutGroupPosR(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 2) return false;
    const GDSLayoutConfig* table = GimmickLayoutTable();
    // Summed in 64 bits because two large script numbers could overflow 32: 2147483647 + 1 stays
    // 2147483648 and fails the upper bound. Only the sum is checked, so a negative offset is
    // accepted as long as the result lies within the list.
    const int64_t index = int64_t{context->GetInt(0)} + int64_t{context->GetInt(1)};
    if (table == nullptr || index < 0 || index >= int64_t{table->m_groupPoints.GetCount()}) return false;
    const uint32_t id = table->m_groupPoints.At(static_cast<int32_t>(index))->id;
    // The list entry holds just an id, which is resolved here. An id of 0 or one without a shape
    // gives true and no numbers, while an index outside the list gave false above.
    const AreaShape* shape = id != 0 ? table->FindLayoutPosRecord(id) : nullptr;
    return shape != nullptr ? PushLayoutPoint(context, *shape) : true;
}

}  // namespace vesk::cmd_gimmick
