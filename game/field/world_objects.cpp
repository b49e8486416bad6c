// The field world's object access while the map object table and the ride records are not in the
// tree: no handle names a live object and no vehicle is present.
#include "game/field/world_objects.h"

namespace vesk {

bool GetMapObjectPlace(uint32_t, float (&)[3], float*) {
    return false;
}
bool SetMapObjectPlace(uint32_t, const float (&)[3], float) {
    return false;
}
bool IsMapObjectLive(uint32_t) {
    return false;
}
bool SetMapObjectShown(uint32_t, bool) {
    return false;
}
bool SetMapObjectCollision(uint32_t, bool) {
    return false;
}
bool GetMapObjectCollisionSize(uint32_t, float*, float*) {
    return false;
}
int32_t GetMapObjectActorIndex(uint32_t) {
    return -1;
}
bool IsShipPresent() {
    return false;
}
bool IsAirshipPresent() {
    return false;
}

}  // namespace vesk
