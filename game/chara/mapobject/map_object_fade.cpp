// The fade component of a field character (see map_object_fade.h).
#include "game/chara/mapobject/map_object_fade.h"

#include "game/world/objects/map_object.h"

namespace vesk {

void AddMapObjectFade(MapObject& object) {
    object.fade.present = 1;
}

bool HasMapObjectFade(const MapObject& object) {
    return object.fade.present != 0;
}

bool StartMapObjectFade(MapObject& object, bool showing, uint32_t effectId, float height) {
    if (object.fade.present == 0) return false;
    // A start over a running fade overwrites its direction, effect and height without going
    // through EndMapObjectFade, so the shown bit does not take the replaced direction.
    object.fade.running = 1;
    object.fade.showing = showing ? 1 : 0;
    object.fade.effectId = effectId;
    object.fade.height = height;
    return true;
}

void StopMapObjectFade(MapObject& object) {
    object.fade.running = 0;
}

void EndMapObjectFade(MapObject& object) {
    // After StopMapObjectFade, showing still holds the stopped fade's direction; without this test
    // a late end would still change the shown bit.
    if (object.fade.running == 0) return;
    object.fade.running = 0;
    object.flags0 = static_cast<uint8_t>(object.fade.showing != 0 ? object.flags0 | kMapObjectShown
                                                                  : object.flags0 & ~kMapObjectShown);
}

bool IsMapObjectFading(const MapObject& object) {
    return object.fade.running != 0;
}

int32_t GetMapObjectFadeDirection(const MapObject& object) {
    // Running is tested first because showing keeps its old value after a stop or an end.
    if (object.fade.running == 0) return -1;
    return object.fade.showing != 0 ? 1 : 0;
}

}  // namespace vesk
