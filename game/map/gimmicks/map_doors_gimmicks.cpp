// The door and gimmick managers' lists: making and releasing them. The doors' own work is the
// door controller's (map_door_controller.cpp), the gimmicks' the gimmick manager's
// (map_gimmick_manager.cpp).
#include <cmath>

#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/map/gimmicks/map_door_controller.h"
#include "game/map/gimmicks/map_gimmick_manager.h"
#include "game/map/arrangement/map_object_properties.h"
#include "game/world/objects/map_object_manager.h"

namespace vesk {
namespace map_doors_gimmicks_detail {

constexpr uint8_t kListArea = 7;

}  // namespace map_doors_gimmicks_detail

using namespace map_doors_gimmicks_detail;

// The static is built on the first call, and every caller then shares that one instance.
MapDoorManager& GetMapDoorManager() {
    static MapDoorManager manager;
    return manager;
}

bool InitMapDoorController() {
    MapDoorManager& manager = GetMapDoorManager();
    manager.currentMapId = 0;
    manager.nearestDoor = 0;
    manager.passage = MapDoorPassage{};
    // A list that already exists is kept with its entries and counts as success, so a repeated
    // call resets only the fields above.
    return manager.doors.IsCreated() || manager.doors.Create(kListArea, kMapDoorCapacity, true);
}

void TermMapDoorController() {
    // Runs before Release because it still works on the door list while emptying it.
    ResetMapDoorController();
    GetMapDoorManager().doors.Release();
    GetMapDoorManager().currentMapId = 0;
}

MAP_DOOR_INFO* FindNearestMapDoor(const varo::TVector3& position) {
    MapDoorManager& manager = GetMapDoorManager();
    // Cleared ahead of the early return, so a failed search leaves 0 and not the previous door.
    manager.nearestDoor = 0;
    varo::IObjectSearch* search = varo::GetObjectSearch();
    if (search == nullptr) return nullptr;
    MAP_DOOR_INFO* best = nullptr;
    float bestDistance = 0.0f;
    for (MAP_DOOR_INFO& door : manager.doors) {
        const varo::CObject* object = search->Get(door.objectHandle);
        // A door skipped here keeps the far byte from an earlier call.
        if (object == nullptr || door.door == nullptr) continue;
        const varo::TVector3& at = object->GetLocalPos();
        const float dx = at.x - position.x;
        const float dy = at.y - position.y;
        const float dz = at.z - position.z;
        const float distance = std::sqrt(dx * dx + dy * dy + dz * dz);
        const float closeDistance = door.door->m_distanceClose;
        // With a close distance of 5, an open door at 6 gets 1 and one at exactly 5 gets 0; a
        // close distance of 0 never sets it.
        door.far = closeDistance > 0.0f && distance > closeDistance && door.state == 1 ? 1 : 0;
        // Each door is tested against its own range: one 3 away with open distance 4 wins over one
        // 2 away with open distance 1.5.
        if (distance <= door.door->m_distanceOpen && (best == nullptr || distance < bestDistance)) {
            best = &door;
            bestDistance = distance;
        }
    }
    if (best != nullptr) manager.nearestDoor = best->doorId;
    return best;
}

}  // namespace vesk
