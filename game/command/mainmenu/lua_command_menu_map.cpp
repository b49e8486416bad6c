// The map screen's "funcLuaMenuCommand" commands: the teleport cursor's flags and spot, the yes/no
// answer that becomes a map jump, the hand-over between the current map and the teleport map, the
// map list, floors and the map's state. Each finds the CMenuMap on the calling screen's
// "map_title" layer; without it the command answers false and changes nothing.
#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "engine/object/component_lookup.h"
#include "game/command/menu/lua_command_menu_handlers.h"
#include "game/command/menu/menu_command_lookup.h"
#include "game/data/menus/menu_tables.h"
#include "game/menu/map/menu_map.h"
#include "game/menu/map/menu_map_ctrl.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"

namespace vesk::cmd_menu {
namespace {

using varo::operator""_h;

CMenuMap* CallingMenuMap(const varo::LuaCommandContext* context) {
    const varo::CMenuLayerObject* layer = FindCallingLayer(context, "map_title"_h, 0);
    return layer != nullptr ? varo::FindComponent<CMenuMap>(layer->GetModelObject()) : nullptr;
}

// The map of a command that takes at most `maxArguments`; null (the command answers false) with
// more arguments or without the map.
CMenuMap* MapForCommand(const varo::LuaCommandContext* context, uint32_t argumentCount, uint32_t maxArguments) {
    return argumentCount <= maxArguments ? CallingMenuMap(context) : nullptr;
}

// The map of "map_title" when that layer is there and open, else the army briefing's.
CMenuMap* MapOrBriefing(const varo::LuaCommandContext* context, bool titleMustBeOpen) {
    const varo::CMenuLayerObject* title = FindCallingLayer(context, "map_title"_h, 0);
    if (title != nullptr && (!titleMustBeOpen || title->m_open != 0)) {
        if (CMenuMap* map = varo::FindComponent<CMenuMap>(title->GetModelObject())) return map;
    }
    const varo::CMenuLayerObject* briefing = FindCallingLayer(context, "army_briefing_title"_h, 0);
    return briefing != nullptr ? varo::FindComponent<CMenuMap>(briefing->GetModelObject()) : nullptr;
}

CMenuMap* BriefingMap(const varo::LuaCommandContext* context) {
    const varo::CMenuLayerObject* briefing = FindCallingLayer(context, "army_briefing_title"_h, 0);
    return briefing != nullptr ? varo::FindComponent<CMenuMap>(briefing->GetModelObject()) : nullptr;
}

bool MapCommandFlag(const varo::LuaCommandContext* context, uint32_t k) {
    return context->IsBool(k) ? context->GetBool(k) : context->GetInt(k) != 0;
}

}  // namespace

bool CMND_MAP_CAN_OPEN_TELEPORT_MESSAGE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const CMenuMap* map = MapForCommand(context, argumentCount, 0);
    return map != nullptr && map->m_canOpenMessage;
}

bool CMND_MAP_CAN_OPEN_TELESPOT_LIST(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const CMenuMap* map = MapForCommand(context, argumentCount, 0);
    return map != nullptr && map->m_canOpenList;
}

bool CMND_MAP_GET_TELESPOT_ID(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const CMenuMap* map = MapForCommand(context, argumentCount, 0);
    return map != nullptr && context->PushUnsigned(map->m_teleSpotId);
}

bool CMND_MAP_SET_TELESPOT_ID(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CMenuMap* map = MapForCommand(context, argumentCount, 1);
    if (map == nullptr) return false;
    map->m_teleSpotId = argumentCount >= 1 ? context->GetNumber(0) : 0;
    return true;
}

bool CMND_MAP_GET_TELESPOT_PROHIBIT_FLAG(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const CMenuMap* map = MapForCommand(context, argumentCount, 0);
    return map != nullptr && context->PushUnsigned(map->m_prohibit ? 1u : 0u);
}

// An answer below 1 is "yes": the jump to the teleport spot under the cursor.
bool CMND_MAP_CALLBACK_GENERAL_WINDOW_YN(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CMenuMap* map = MapForCommand(context, argumentCount, 1);
    if (map == nullptr) return false;
    map->ExecuteMapJump(argumentCount >= 1 && context->GetInt(0) < 1, true);
    return true;
}

bool CMND_MAP_GET_CURRENT_DISPLAY_IDX(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const CMenuMap* map = MapForCommand(context, argumentCount, 0);
    return map != nullptr && context->PushUnsigned(map->m_displayIndex);
}

bool CMND_MAP_OPEN_CURRENT_MAP(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CMenuMap* map = MapForCommand(context, argumentCount, 0);
    if (map == nullptr) return false;
    map->OpenCurrentMap();
    return true;
}

bool CMND_MAP_OPEN_TELESPOT_MAP(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CMenuMap* map = MapForCommand(context, argumentCount, 0);
    if (map == nullptr) return false;
    map->OpenTeleSpotMap();
    return true;
}

bool CMND_MAP_OPEN_MAP_LIST(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CMenuMap* map = MapForCommand(context, argumentCount, 0);
    if (map == nullptr) return false;
    map->OpenMapList();
    return true;
}

bool CMND_MAP_CHANGE_FLOOR(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CMenuMap* map = MapForCommand(context, argumentCount, 1);
    if (map == nullptr) return false;
    map->ChangeFloor(argumentCount >= 1 && MapCommandFlag(context, 0));
    return true;
}

bool CMND_MAP_SWITCH_CURRENT_MAP(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CMenuMap* map = MapForCommand(context, argumentCount, 0);
    if (map == nullptr) return false;
    float x = map->m_startX, z = map->m_startZ;
    CMenuMap::PlayerPosition(&x, &z);
    map->RecentreOnPlayer(x, z);
    return true;
}

bool CMND_MAP_TELESPOT_SET_CURSOR_NEAREST_ICON(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CMenuMap* map = MapForCommand(context, argumentCount, 1);
    if (map == nullptr) return false;
    const int32_t direction = argumentCount >= 1 ? context->GetInt(0) : -1;
    if (direction >= 0 && direction <= 3) map->MoveTeleSpotCursor(static_cast<uint32_t>(direction));
    return true;
}

bool CMND_MAP_GET_CURRENT_MAP_FLOOR_NUM(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const CMenuMap* map = MapForCommand(context, argumentCount, 0);
    return map != nullptr && context->PushUnsigned(map->CountFloors());
}

bool CMND_MAP_IS_STATE_RUNNING(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const CMenuMap* map = MapForCommand(context, argumentCount, 0);
    return map != nullptr && map->m_mapState == CMenuMap::kStateRunning;
}

bool CMND_MAP_IS_MAPJUMP_NOW(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const CMenuMap* map = MapForCommand(context, argumentCount, 0);
    return map != nullptr && map->m_mapJumpRunning;
}

bool CMND_MAP_CALC_POS_INTERP_VALUE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CMenuMap* map = argumentCount <= 2 ? MapOrBriefing(context, false) : nullptr;
    if (map == nullptr) return false;
    map->ScrollTo(argumentCount >= 1 ? context->GetFloat(0) : 0.0f, argumentCount >= 2 ? context->GetFloat(1) : 0.0f);
    return true;
}

bool CMND_MAP_GET_CHANGE_MOVE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const CMenuMap* map = argumentCount == 0 ? MapOrBriefing(context, true) : nullptr;
    return map != nullptr && map->m_moveSwitch;
}

bool CMND_MAP_GET_CHANGE_SCALE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const CMenuMap* map = argumentCount == 0 ? MapOrBriefing(context, true) : nullptr;
    return map != nullptr && map->m_zoomSwitch;
}

bool CMND_MAP_ARMY_BRIEFING_SET_ARMY_TYPE_ICON_VIEW(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CMenuMap* map = argumentCount <= 1 ? BriefingMap(context) : nullptr;
    if (map == nullptr) return false;
    map->m_armyTypeIconView = argumentCount >= 1 && MapCommandFlag(context, 0);
    return true;
}

bool CMND_MAP_ARMY_BRIEFING_GET_ARMY_TYPE_ICON_VIEW(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const CMenuMap* map = argumentCount == 0 ? BriefingMap(context) : nullptr;
    return map != nullptr && map->m_armyTypeIconView;
}

bool CMND_MAP_ARMY_BRIEFING_SET_MOVE_AMOUNT_FROM_POS(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CMenuMap* map = argumentCount <= 2 ? BriefingMap(context) : nullptr;
    if (map == nullptr) return false;
    map->m_scrollX = -(argumentCount >= 1 ? context->GetFloat(0) : 0.0f);
    map->m_scrollY = -(argumentCount >= 2 ? context->GetFloat(1) : 0.0f);
    return true;
}

// (entry index within the group, group key) -> true, the entry's map key, teleport spot id and
// kind; false for an unknown group or index, a town map without its own cursor match, or, over
// the current map, another map's entry.
bool CMND_MAP_GET_MAPJUMP_AVAILABLE_LIST_INFO(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const CMenuMap* map = MapForCommand(context, argumentCount, 2);
    varo::CMenuObject* menu = GetCallingMenu(context);
    const GDSMenuMapConfig* table = map != nullptr ? map->GetMapTable() : nullptr;
    if (menu == nullptr || table == nullptr || argumentCount < 2) return false;
    const MapRunGroup* group = table->FindMapListGroup(context->GetNumber(1));
    const int32_t index = context->GetInt(0);
    const MapListEntry* entry = group != nullptr && index >= 0 ? table->GetMapListEntry(group, static_cast<uint32_t>(index)) : nullptr;
    if (entry == nullptr) return false;
    const uint32_t key = static_cast<uint32_t>(entry->values8To9[0]);
    if (IsTownMapKey(key)) {
        const MapCursorMatch* match = table->FindCursorMatch(static_cast<int32_t>(key));
        if (match == nullptr || static_cast<uint32_t>(match->value2) != key) return false;
    } else if (menu->GetTopGroup() == "map_list_for_current"_h) {
        const CScnGameWorld* world = GetScnGameWorld();
        if (world == nullptr || world->GetWorldMapId() != key) return false;
    }
    context->ReserveResults(4);
    context->PushBool(true);
    context->PushUnsigned(key);
    context->PushUnsigned(static_cast<uint32_t>(entry->values3To4[0]));
    context->PushInt(entry->value2);
    return true;
}

// The stick input of the map's control: the one on the image layer of the map's mode ("map_image",
// the teleport map's "map_telespot_image"), on the map screen or, without an open "map_title",
// the army briefing; only when that control has a step of its own this frame.
bool CMND_MAP_EXEC_ANALOG_INPUT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    const CMenuMap* map = argumentCount == 0 ? MapOrBriefing(context, true) : nullptr;
    if (map == nullptr) return false;
    const varo::CMenuLayerObject* image = FindCallingLayer(context, map->ImageLayerName(), 0);
    CMenuMapCtrl* ctrl = image != nullptr ? varo::FindComponent<CMenuMapCtrl>(image->GetModelObject()) : nullptr;
    const float t = ctrl != nullptr ? ctrl->GetDeltaTime() : 0.0f;
    if (!(t > 0.0f)) return false;
    ctrl->ApplyAnalogInput(t);
    return true;
}

}  // namespace vesk::cmd_menu
