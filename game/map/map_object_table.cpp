// The field object table's handles and the door and gimmick managers' lookups.
#include "game/map/map_object_table.h"

#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"

namespace vesk {

// Resolves slot handles to field object records and answers lookups over the shared door and
// gimmick managers. Create builds a handle from a slot number and that slot's generation and
// stores it in the record; Find accepts a handle only while the record still stores the same
// value, and Delete goes through Find. The two managers are function-local statics, built on the
// first call.
MapObject* MapObjectTable::Find(uint32_t handle) {
    return const_cast<MapObject*>(static_cast<const MapObjectTable*>(this)->Find(handle));
}

const MapObject* MapObjectTable::Find(uint32_t handle) const {
    const SlotHandle h{handle};
    if (!h || h.Slot() >= kCapacity) return nullptr;
    const MapObject& record = m_records[h.Slot()];
    return record.slotHandle == handle ? &record : nullptr;
}

uint32_t MapObjectTable::Create(const MAP_OBJECT_CREATE_INFO& info) {
    for (uint16_t slot = 0; slot < kCapacity; ++slot) {
        MapObject& record = m_records[slot];
        if (record.slotHandle != 0) continue;
        record = MapObject{};
        // The generation moves on with each reuse, so a handle kept from the slot's previous
        // record differs from the new one and Find turns it away.
        m_generations[slot] = NextSlotGeneration(m_generations[slot]);
        record.slotHandle = SlotHandle::Make(slot, m_generations[slot]).value;
        if (info.name != nullptr) {
            std::strncpy(record.name, info.name, sizeof record.name - 1);
            // The hash is taken from the stored copy, so a name cut to fit the record hashes as
            // the cut text.
            record.nameHash = varo::CalcNameHash(record.name);
        }
        record.kind = info.kind;
        record.flags0 = info.flags0;
        record.flags1 = info.flags1;
        return record.slotHandle;
    }
    return 0;
}

bool MapObjectTable::Delete(uint32_t handle) {
    MapObject* record = Find(handle);
    if (record == nullptr) return false;
    *record = MapObject{};
    return true;
}

// Generations are left alone: resetting them would let handles from before the clear match new
// records.
void MapObjectTable::Clear() {
    for (MapObject& record : m_records) record = MapObject{};
}

MapDoorManager& GetMapDoorManager() {
    static MapDoorManager manager;
    return manager;
}

MapGimmickManager& GetMapGimmickManager() {
    static MapGimmickManager manager;
    return manager;
}

MAP_DOOR_INFO* FindNearestMapDoor(const varo::TVector3& position) {
    varo::IObjectSearch* search = varo::GetObjectSearch();
    if (search == nullptr) return nullptr;
    MAP_DOOR_INFO* best = nullptr;
    float bestDistance = 0.0f;
    for (MAP_DOOR_INFO& door : GetMapDoorManager().doors) {
        const varo::CObject* object = search->Get(door.objectHandle);
        if (object == nullptr) continue;
        const float dx = object->GetLocalPos().x - position.x;
        const float dz = object->GetLocalPos().z - position.z;
        const float distance = dx * dx + dz * dz;
        // Distances are compared squared and without height: offsets of 3 in x and 4 in z give 25.
        // The null test accepts the first live door at whatever distance, and the strict
        // comparison keeps the earlier door on a tie.
        if (best == nullptr || distance < bestDistance) {
            best = &door;
            bestDistance = distance;
        }
    }
    return best;
}

MAP_GIMMICK_INFO* FindMapGimmick(uint32_t id) {
    if (id == 0) return nullptr;
    return GetMapGimmickManager().gimmicks.FindByKey(id);
}

}  // namespace vesk
