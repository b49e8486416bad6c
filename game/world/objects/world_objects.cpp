// The field world's object access through the world's map-object manager: a handle that names
// no live object (or no world) answers false and changes nothing; no vehicle is present while
// the manager has no tables.
#include "game/world/objects/world_objects.h"

#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"
#include "game/world/party/ride_records.h"

namespace vesk {
namespace world_objects_detail {

// Looks the handle up afresh on each call, so callers here hold a record pointer no longer than
// one access and a stale handle shows up as null.
MapObject* Live(uint32_t handle) {
    CMapObjectManager* manager = GetMapObjectManager();
    return manager != nullptr ? manager->FindMapObjectByHandle(handle) : nullptr;
}

const MapObjectTables* Tables() {
    const CMapObjectManager* manager = GetMapObjectManager();
    return manager != nullptr ? manager->GetTables() : nullptr;
}

// The operands are widened to int, hence the cast back. Clearing bit 0x04 in 0x05 leaves 0x01; the
// other flags in the byte are kept.
void SetBit(uint8_t& flags, uint8_t bit, bool on) {
    flags = static_cast<uint8_t>(on ? flags | bit : flags & ~bit);
}

}  // namespace world_objects_detail

using world_objects_detail::Live;

// The yaw output is optional and may be null; the position is copied out by value, so it does not
// follow later moves.
bool GetMapObjectPlace(uint32_t handle, float (&position)[3], float* yaw) {
    const MapObject* object = Live(handle);
    if (object == nullptr) return false;
    position[0] = object->position.x;
    position[1] = object->position.y;
    position[2] = object->position.z;
    if (yaw != nullptr) *yaw = object->GetYaw();
    return true;
}

bool SetMapObjectPlace(uint32_t handle, const float (&position)[3], float yaw) {
    MapObject* object = Live(handle);
    if (object == nullptr) return false;
    object->position = varo::TVector3(position[0], position[1], position[2]);
    // Just the y rotation is replaced; the other two axes keep their values.
    object->rotation.y = yaw;
    // Copied after the position has been assigned, so that the placed copy and the current place
    // agree.
    object->placedPosition = object->position;
    object->placedYaw = yaw;
    object->placed = 1;
    return true;
}

bool IsMapObjectLive(uint32_t handle) {
    return Live(handle) != nullptr;
}

// Changes the flag bit alone; nothing is loaded, released or registered by this call.
bool SetMapObjectShown(uint32_t handle, bool shown) {
    MapObject* object = Live(handle);
    if (object == nullptr) return false;
    world_objects_detail::SetBit(object->flags0, kMapObjectShown, shown);
    return true;
}

bool SetMapObjectCollision(uint32_t handle, bool on) {
    MapObject* object = Live(handle);
    if (object == nullptr) return false;
    world_objects_detail::SetBit(object->flags1, kMapObjectCollision, on);
    return true;
}

// Either output may be null when the caller needs just one of them. The record stores the full
// height, so 1.8 is answered as 0.9.
bool GetMapObjectCollisionSize(uint32_t handle, float* radius, float* halfHeight) {
    const MapObject* object = Live(handle);
    if (object == nullptr || object->charaSize.valid == 0) return false;
    if (radius != nullptr) *radius = object->charaSize.radius;
    if (halfHeight != nullptr) *halfHeight = object->charaSize.height * 0.5f;
    return true;
}

// An actorId of -1 in a live record means it has no map actor, so a caller cannot tell that case
// from a stale handle.
int32_t GetMapObjectActorIndex(uint32_t handle) {
    const MapObject* object = Live(handle);
    return object != nullptr ? object->actorId : -1;
}

bool IsShipPresent() {
    const MapObjectTables* tables = world_objects_detail::Tables();
    return tables != nullptr && tables->ship.present != 0;
}

// The checks run before the first write, which is what keeps the output untouched on failure.
bool GetMooredShipPosition(float (&position)[3]) {
    const MapObjectTables* tables = world_objects_detail::Tables();
    if (tables == nullptr || tables->ship.present == 0 || tables->ship.aboard != 0) return false;
    // A handle of 0 skips the lookup. A handle whose object is gone gives null as well, and both
    // cases fall through to the placement kept in the ride record.
    if (const MapObject* object =
            tables->ship.objectHandle != 0 ? Live(tables->ship.objectHandle) : nullptr) {
        position[0] = object->position.x;
        position[1] = object->position.y;
        position[2] = object->position.z;
        return true;
    }
    position[0] = tables->ship.position.x;
    position[1] = tables->ship.position.y;
    position[2] = tables->ship.position.z;
    return true;
}

bool IsAirshipPresent() {
    // Reads the record's own mark without looking for a live object, so the answer does not depend
    // on one having been made.
    const MapObjectTables* tables = world_objects_detail::Tables();
    return tables != nullptr && tables->airShip.present != 0;
}

}  // namespace vesk
