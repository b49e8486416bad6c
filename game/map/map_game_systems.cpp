// The map subsystem's world services in the game-system registry: the map and map actor
// controllers (21), the navigation manager (23), the door list (25), the collision override
// lists (27), the gimmick lists (32), the wind settings (41), the primitive collision shapes (42)
// and the block entries (43). Each list is made once at start-up in memory area 7 and given back
// at the end; only the block entries (and the navigation manager) are emptied between field
// scenes. A list that cannot be made stays absent and is skipped later.
#include "game/map/map_controller.h"
#include "game/map/gimmicks/map_door_controller.h"
#include "game/map/gimmicks/map_gimmick_manager.h"
#include "game/map/arrangement/map_instance_overrides.h"
#include "game/map/lights/map_point_light_fade.h"
#include "game/map/map_wind_manager.h"
#include "game/system/game_system_registry.h"
#include "game/world/objects/map_object_lists.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/navi/navi_mesh_manager.h"

namespace vesk {
namespace map_game_systems_detail {

bool MakeMapControllers() {
    InstallMapControllers();
    return true;
}

// The navigation manager is made by its own start-up step before the game systems (and ended by
// its teardown step); the registry resets it between field scenes.
bool NaviManagerMade() {
    return GetNaviMeshManager().IsCreated();
}
void ResetNaviManagerForField() {
    GetNaviMeshManager().ResetNaviManager();
}


bool MakeMapCollisionOverrides() {
    return InitMapInstanceOverrides();
}
// Both lists are emptied (the collisions they switched off come back) before they go.
void ReleaseMapCollisionOverrides() {
    ClearMapInstanceOverrideLists();
    ReleaseMapInstanceOverrides();
}

bool MakeMapGimmickLists() {
    return InitMapGimmickManager();
}

bool MakeColShapeList() {
    ColShapeList& list = GetColShapeList();
    return list.IsCreated() || list.Create(kGameSystemAreaId, kColShapeCapacity, true);
}
void ReleaseColShapeList() {
    ReleaseColShapes(GetColShapeList());
    GetColShapeList().Release();
}

bool MakePlBlockList() {
    PlBlockList& list = GetPlBlockList();
    return list.IsCreated() || list.Create(kGameSystemAreaId, kPlBlockCapacity, true);
}
void ClearPlBlockList() {
    ClearPLBlocks();
}
void ReleasePlBlockList() {
    GetPlBlockList().Release();
}

const GAME_SYSTEM_HOOKS kMapControllers{21, "map and map actor controllers", &MakeMapControllers, nullptr,
                                        &TermMapControllers};
const GAME_SYSTEM_HOOKS kNaviManager{23, "navigation mesh manager", &NaviManagerMade, &ResetNaviManagerForField,
                                     nullptr};
const GAME_SYSTEM_HOOKS kMapDoors{25, "map door list", &InitMapDoorController, nullptr,
                                  &TermMapDoorController};
const GAME_SYSTEM_HOOKS kMapCollisionOverrides{27, "collision data lists", &MakeMapCollisionOverrides, nullptr,
                                               &ReleaseMapCollisionOverrides};
const GAME_SYSTEM_HOOKS kMapGimmicks{32, "map gimmick lists", &MakeMapGimmickLists, nullptr, &TermMapGimmickManager};
const GAME_SYSTEM_HOOKS kWinds{kGameSystemWindSettings, "wind setting list", &CMapWindManager::InitWindList, nullptr,
                               &CMapWindManager::ReleaseWinds};
const GAME_SYSTEM_HOOKS kColShapes{42, "collision shape list", &MakeColShapeList, nullptr, &ReleaseColShapeList};
const GAME_SYSTEM_HOOKS kPlBlocks{43, "map block list", &MakePlBlockList, &ClearPlBlockList, &ReleasePlBlockList};
const CGameSystemRegistrar g_mapControllerRegistrar(kMapControllers);
const CGameSystemRegistrar g_naviManagerRegistrar(kNaviManager);
const CGameSystemRegistrar g_mapDoorRegistrar(kMapDoors);
const CGameSystemRegistrar g_collisionOverrideRegistrar(kMapCollisionOverrides);
const CGameSystemRegistrar g_mapGimmickRegistrar(kMapGimmicks);
const CGameSystemRegistrar g_windRegistrar(kWinds);
const CGameSystemRegistrar g_colShapeRegistrar(kColShapes);
const CGameSystemRegistrar g_plBlockRegistrar(kPlBlocks);

}  // namespace map_game_systems_detail
}  // namespace vesk
