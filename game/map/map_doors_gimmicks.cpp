// The door and gimmick managers' lists: making and releasing them. The doors' own work is the
// door controller's (map_door_controller.cpp), the gimmicks' the gimmick manager's
// (map_gimmick_manager.cpp).
#include "game/map/map_door_controller.h"
#include "game/world/map_gimmick_manager.h"
#include "game/world/map_object_manager.h"

namespace vesk {
namespace map_doors_gimmicks_detail {

constexpr uint8_t kListArea = 7;

}  // namespace map_doors_gimmicks_detail

using namespace map_doors_gimmicks_detail;

MapDoorManager& GetMapDoorManager() {
    static MapDoorManager manager;
    return manager;
}

bool InitMapObjectManagers() {
    TermMapObjectManagers();
    const bool doors = GetMapDoorManager().doors.Create(kListArea, kMapDoorCapacity, true);
    const bool gimmicks = InitMapGimmickManager();
    return doors && gimmicks;
}

void TermMapObjectManagers() {
    TermMapGimmickManager();
    ResetMapDoorController();
    GetMapDoorManager().doors.Release();
    GetMapDoorManager().currentMapId = 0;
}

}  // namespace vesk
