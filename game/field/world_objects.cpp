// The field world's object access while the map object table is not in the tree: no handle names
// a live object.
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

}  // namespace vesk
