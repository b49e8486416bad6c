// The map screen's and the army briefing map's commands over the map component (CMenuMap) on the
// calling screen's "map_title" or "army_briefing_title" layer: the shown floor and floor count,
// floor changes, the map list, scrolling to a point, and the state reads. A command gives false
// for more arguments than it takes, or without the layer or its component.
#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "engine/object/component_lookup.h"
#include "game/command/lua_command_menu_handlers.h"
#include "game/command/menu_command_lookup.h"
#include "game/menu/menu_map.h"

namespace vesk::cmd_menu {
namespace menu_game_map_detail {

using varo::operator""_h;

constexpr uint32_t kMenuMapTitleLayer = "map_title"_h;
constexpr uint32_t kMenuBriefingTitleLayer = "army_briefing_title"_h;

CMenuMap* MenuMapOfLayer(varo::CMenuLayerObject* layer) {
    return layer != nullptr ? varo::FindComponent<CMenuMap>(layer->GetModelObject()) : nullptr;
}

// The map screen's component.
CMenuMap* CallingMenuMap(const varo::LuaCommandContext* context) {
    return MenuMapOfLayer(FindCallingLayer(context, kMenuMapTitleLayer, 0));
}

// The map screen's component while its title layer is open, else the briefing map's.
CMenuMap* CallingMapOrBriefing(const varo::LuaCommandContext* context) {
    varo::CMenuLayerObject* title = FindCallingLayer(context, kMenuMapTitleLayer, 0);
    if (title != nullptr && title->m_open != 0) return MenuMapOfLayer(title);
    return MenuMapOfLayer(FindCallingLayer(context, kMenuBriefingTitleLayer, 0));
}

}  // namespace menu_game_map_detail

using namespace menu_game_map_detail;

bool CMND_MAP_GET_CURRENT_DISPLAY_IDX(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CMenuMap* map = argumentCount == 0 ? CallingMenuMap(context) : nullptr;
    return map != nullptr && context->PushUnsigned(map->m_displayIndex);
}

bool CMND_MAP_OPEN_MAP_LIST(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CMenuMap* map = argumentCount == 0 ? CallingMenuMap(context) : nullptr;
    if (map == nullptr) return false;
    map->OpenMapList();
    return true;
}

// (upward flag): one floor up or down.
bool CMND_MAP_CHANGE_FLOOR(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CMenuMap* map = argumentCount <= 1 ? CallingMenuMap(context) : nullptr;
    if (map == nullptr) return false;
    map->ChangeFloor(context->GetBool(0));
    return true;
}

bool CMND_MAP_GET_CURRENT_MAP_FLOOR_NUM(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CMenuMap* map = argumentCount == 0 ? CallingMenuMap(context) : nullptr;
    return map != nullptr && context->PushUnsigned(map->CountFloors());
}

// (x, y): the map scrolls to that point.
bool CMND_MAP_CALC_POS_INTERP_VALUE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount > 2) return false;
    varo::CMenuLayerObject* title = FindCallingLayer(context, kMenuMapTitleLayer, 0);
    CMenuMap* map = MenuMapOfLayer(title != nullptr ? title : FindCallingLayer(context, kMenuBriefingTitleLayer, 0));
    if (map == nullptr) return false;
    map->ScrollTo(context->GetFloat(0), context->GetFloat(1));
    return true;
}

// Whether the map follows the player (its move switch) and may zoom (its zoom switch).
bool CMND_MAP_GET_CHANGE_MOVE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CMenuMap* map = argumentCount == 0 ? CallingMapOrBriefing(context) : nullptr;
    return map != nullptr && context->PushBool(map->m_moveSwitch);
}

bool CMND_MAP_GET_CHANGE_SCALE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CMenuMap* map = argumentCount == 0 ? CallingMapOrBriefing(context) : nullptr;
    return map != nullptr && context->PushBool(map->m_zoomSwitch);
}

bool CMND_MAP_IS_STATE_RUNNING(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CMenuMap* map = argumentCount == 0 ? CallingMenuMap(context) : nullptr;
    return map != nullptr && context->PushBool(map->m_mapState == CMenuMap::kStateRunning);
}

bool CMND_MAP_IS_MAPJUMP_NOW(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CMenuMap* map = argumentCount == 0 ? CallingMenuMap(context) : nullptr;
    return map != nullptr && context->PushBool(map->m_mapJumpRunning);
}

}  // namespace vesk::cmd_menu
