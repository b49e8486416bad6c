// The door and gimmick managers' lists: making and releasing them (the gimmicks' own work is in
// map_gimmick_manager.cpp), listing a map's doors from their configuration rows, and a door's
// navigation block.
#include <cstring>

#include "engine/foundation/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/model/animation.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "engine/physics/physx_manager.h"
#include "game/data/access/loaded_table_internal.h"
#include "game/data/flag_queries.h"
#include "game/data/map_config.h"
#include "game/data/map_door_config.h"
#include "game/data/map_gimmick_config.h"
#include "game/event/event_condition.h"
#include "game/map/map_instance_overrides.h"
#include "game/map/map_object_manager.h"
#include "game/map/map_object_properties.h"
#include "game/map/navi_mesh_manager.h"

namespace vesk {
namespace map_doors_gimmicks_detail {

constexpr uint8_t kListArea = 7;
constexpr uint32_t kLoopFlags = 0;

// The first configuration record naming the door object (in table order).
const MapDoorRecord* FindDoorRecordOfObject(const GDSMapDoorConfig& table, uint32_t objectName) {
    for (uint32_t i = 0; i < table.m_doors.GetCount(); ++i) {
        const MapDoorRecord* record = table.m_doors.At(static_cast<int32_t>(i));
        if (record != nullptr && record->objectName == objectName) return record;
    }
    return nullptr;
}

// The door's loop motion for its state: the open loop of its side, else the closed loop.
uint32_t PlayDoorLoop(varo::CObject& object, const CMapDoor& door, bool open, bool reverse) {
    varo::gmdCAnimation* animation = varo::FindAnimation(&object);
    if (animation == nullptr) return 0;
    const uint32_t motion = !open ? door.m_animeCloseLoopNameCrc
                                  : (reverse ? door.m_animeRevOpenLoopNameCrc : door.m_animeOpenLoopNameCrc);
    uint32_t handle = 0;
    return animation->PlayAnime(&handle, motion, kLoopFlags, 0, 0, 0) != 0 ? handle : 0;
}

// The closed mesh and the first extra mesh stand while the door is closed; the open mesh and the
// second extra mesh while it is open; the reverse-open mesh and the third extra mesh while it is
// open from its back.
void SetDoorCollision(uint32_t objectName, const CMapDoor& door, bool open, bool reverse) {
    MapInstanceOverrides& overrides = GetMapInstanceOverrides();
    const struct {
        uint32_t mesh;
        bool on;
    } meshes[6] = {
        {door.m_colCloseMeshName, !open},          {door.m_exColName[0], !open},
        {door.m_colOpenMeshName, open && !reverse}, {door.m_exColName[1], open && !reverse},
        {door.m_colRevOpenMeshName, open && reverse}, {door.m_exColName[2], open && reverse},
    };
    for (const auto& m : meshes) {
        if (m.mesh != 0) overrides.SetCollisionOverride(objectName, m.mesh, m.on);
    }
    overrides.ApplyMoves(varo::GetPhysXScene(), 0, false);
}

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
    GetMapDoorManager().doors.Release();
    GetMapDoorManager().mode = 0;
}

// ---- doors ---------------------------------------------------------------------------------------

bool ApplyMapDoorType(CMapDoor& door, uint32_t typeNameHash) {
    const auto* types = LoadedGameTable<GDSMapDoorTypeConfig>(GameDataSlot::MapDoorTypeConfig);
    const MapDoorTypeRecord* type = types != nullptr ? types->FindMapDoorTypeRecord(typeNameHash) : nullptr;
    if (type == nullptr) return false;
    door.m_distanceOpen = type->distanceOpen;
    door.m_distanceClose = type->distanceClose;
    door.m_closeTime = type->closeTime;
    door.m_colChangeTiming = type->colChangeTiming;
    door.m_charAnimeOpenNameCrc = type->charaAnimes[0];
    door.m_charAnimeRevOpenNameCrc = type->charaAnimes[1];
    door.m_charAnimeCheckNameCrc = type->charaAnimes[2];
    door.m_charAnimeRevCheckNameCrc = type->charaAnimes[3];
    door.m_lockMessageId = type->lockMessage;
    door.m_distanceOpenMotion = type->distanceOpenMotion;
    door.m_lookAtHeight = type->lookAtHeight;
    door.m_isAuto = type->isAuto != 0;
    return true;
}

MAP_DOOR_INFO* SetupMapDoor(MapDoorList& list, varo::CObject& object, CMapDoor& door) {
    const uint32_t objectName = object.GetNameCrc();
    if (objectName == 0 || object.GetSearchHandle() == 0 || list.FindByKey(objectName) != nullptr) return nullptr;
    const auto* config = LoadedGameTable<GDSMapDoorConfig>(GameDataSlot::MapDoorConfig);
    const MapDoorRecord* record = config != nullptr ? FindDoorRecordOfObject(*config, objectName) : nullptr;
    bool opened = false;
    bool openedByRow = false;
    bool reverse = false;
    bool locked = false;
    const MapDoorTemplate* row = nullptr;
    for (int32_t i = 0; record != nullptr && i < record->templateCount && row == nullptr; ++i) {
        const MapDoorTemplate* candidate = config->GetDoorTemplate(record, i);
        if (candidate != nullptr && (candidate->condition == nullptr || EvaluateCondition(candidate->condition)))
            row = candidate;
    }
    if (row != nullptr) {
        ApplyMapDoorType(door, row->doorType);
        opened = openedByRow = row->opened != 0;
        locked = row->locked != 0;
        if (opened) {
            reverse = row->reversed != 0;
            SetMapDoorFlag(&record->flagName, 1);
            SetMapDoorFlagSecondBit(&record->flagName, reverse ? 1 : 0);
        }
    } else {
        ApplyMapDoorType(door, door.m_doorTypeName);
    }
    if (record != nullptr && !openedByRow) {
        opened = GetMapDoorFlag(&record->flagName);
        reverse = GetMapDoorFlagSecondBit(&record->flagName);
    }
    MAP_DOOR_INFO info;
    info.configId = record != nullptr ? record->id : 0;
    info.doorId = objectName;
    info.objectHandle = object.GetSearchHandle();
    info.door = &door;
    info.state = opened ? 1 : 0;
    info.autoOpenRequest = opened ? 1 : 0;
    const varo::TVector3& at = object.GetLocalPos();
    info.lookAt[0] = at.x;
    info.lookAt[1] = at.y + door.m_lookAtHeight;
    info.lookAt[2] = at.z;
    info.reverse = reverse ? 1 : 0;
    info.flagId = record != nullptr ? record->flagName : 0;
    info.locked = locked ? 1 : 0;
    info.animation = PlayDoorLoop(object, door, opened, reverse);
    if (!opened) SetDoorCollision(objectName, door, false, false);
    return list.GetElement(list.CopyInsert(info));
}

bool RemoveMapDoor(uint32_t objectNameHash) {
    MapDoorList& list = GetMapDoorManager().doors;
    return objectNameHash != 0 && list.FindByKey(objectNameHash) != nullptr && list.RemoveByKey(objectNameHash);
}

bool UpdateMapDoorNavi(const MAP_DOOR_INFO& door, bool blocked, uint32_t slot) {
    const varo::CObject* object = varo::FindObjectBySearchHandle(door.objectHandle);
    if (object == nullptr || door.door == nullptr) return false;
    const AreaShape area = CMapNaviMeshManager::MakeDoorArea(object->GetLocalPos(), object->GetLocalRot().y,
                                                             object->GetLocalScale().y, door.door->m_distanceOpen);
    CMapNaviMeshManager& navi = GetNaviMeshManager();
    if (slot != 0xFFFF) {
        navi.BlockNaviLinksInSlot(slot, area, 0.0f, blocked);
    } else {
        navi.BlockNaviLinksInShape(area, 0.0f, blocked);
    }
    return true;
}

}  // namespace vesk
