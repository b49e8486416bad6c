// The door and gimmick managers' lists: making and releasing them, and listing a map's gimmicks
// with their name copies (the doors' own work is the door controller's). Every name copy a
// gimmick record holds is freed when the record goes.
#include <cstring>

#include "engine/foundation/allocator.h"
#include "engine/foundation/hash.h"
#include "game/data/access/loaded_table_internal.h"
#include "game/data/flag_queries.h"
#include "game/data/map_gimmick_config.h"
#include "game/map/map_door_controller.h"
#include "game/map/map_object_manager.h"

namespace vesk {
namespace map_doors_gimmicks_detail {

constexpr uint8_t kListArea = 7;
constexpr uint8_t kNameArea = 19;

void FreeName(MAP_GIMMICK_INFO& gimmick) {
    if (gimmick.name != nullptr) varo::FreeToAllocator(gimmick.name, kNameArea);
    gimmick.name = nullptr;
}

uint32_t PositionOf(const MapGimmickList& list, const MAP_GIMMICK_INFO* element) {
    const MAP_GIMMICK_INFO* first = list.GetElementAt(0);
    return element != nullptr && first != nullptr ? static_cast<uint32_t>(element - first) : 0;
}

}  // namespace map_doors_gimmicks_detail

using namespace map_doors_gimmicks_detail;

MapDoorManager& GetMapDoorManager() {
    static MapDoorManager manager;
    return manager;
}

MapGimmickManager& GetMapGimmickManager() {
    static MapGimmickManager manager;
    return manager;
}

bool InitMapObjectManagers() {
    TermMapObjectManagers();
    const bool doors = GetMapDoorManager().doors.Create(kListArea, kMapDoorCapacity, true);
    const bool gimmicks = GetMapGimmickManager().gimmicks.Create(kListArea, kMapGimmickCapacity, true);
    return doors && gimmicks;
}

void TermMapObjectManagers() {
    MapGimmickManager& gimmicks = GetMapGimmickManager();
    for (MAP_GIMMICK_INFO& gimmick : gimmicks.gimmicks) FreeName(gimmick);
    gimmicks.gimmicks.Release();
    gimmicks.activated = 0;
    gimmicks.initStarted = 0;
    ResetMapDoorController();
    GetMapDoorManager().doors.Release();
    GetMapDoorManager().currentMapId = 0;
}

// ---- gimmicks ------------------------------------------------------------------------------------

MAP_GIMMICK_INFO* FindMapGimmick(uint32_t id) {
    if (id == 0) return nullptr;
    MapGimmickList& list = GetMapGimmickManager().gimmicks;
    if (MAP_GIMMICK_INFO* gimmick = list.FindByKey(id)) return gimmick;
    const auto* config = LoadedGameTable<GDSMapGimmickConfig>(GameDataSlot::MapGimmickConfig);
    const MapGimmickRecord* aliased = config != nullptr ? config->FindGimmickByName(id) : nullptr;
    return aliased != nullptr && aliased->id != 0 ? list.FindByKey(aliased->id) : nullptr;
}

uint32_t AddMapGimmick(uint32_t id, uint32_t objectHandle, const char* typeName) {
    if (id == 0) return 0;
    MapGimmickList& list = GetMapGimmickManager().gimmicks;
    const auto* config = LoadedGameTable<GDSMapGimmickConfig>(GameDataSlot::MapGimmickConfig);
    const MapGimmickRecord* record = config != nullptr ? config->FindMapGimmickRecord(id) : nullptr;
    const uint32_t flagId = record != nullptr && record->flagName != 0 ? record->flagName : id;
    const char* name = typeName != nullptr ? typeName : "";
    const size_t length = std::strlen(name);
    auto* copy = static_cast<char*>(varo::AllocateFromAllocator(length + 1, kNameArea, {16}));
    if (copy == nullptr) return 0;
    std::memcpy(copy, name, length + 1);
    // A gimmick listed under the same id is replaced (its script, if any, runs to its end).
    if (MAP_GIMMICK_INFO* old = list.FindByKey(id)) {
        FreeName(*old);
        list.RemoveByKey(id);
    }
    MAP_GIMMICK_INFO gimmick;
    gimmick.id = id;
    gimmick.objectHandle = objectHandle;
    gimmick.name = copy;
    gimmick.globalFlag = GetGlobalMapGimmickFlag(&flagId);
    MAP_GIMMICK_INFO* added = list.GetElement(list.CopyInsert(gimmick));
    if (added == nullptr) {
        varo::FreeToAllocator(copy, kNameArea);
        return 0;
    }
    return PositionOf(list, added) + 1;
}

bool RemoveMapGimmick(uint32_t id) {
    MapGimmickList& list = GetMapGimmickManager().gimmicks;
    MAP_GIMMICK_INFO* gimmick = id != 0 ? list.FindByKey(id) : nullptr;
    if (gimmick == nullptr) return false;
    FreeName(*gimmick);
    return list.RemoveByKey(id);
}

}  // namespace vesk
