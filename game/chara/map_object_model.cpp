// Releasing a field object's built model.
#include "game/chara/map_object_model.h"

#include "game/field/map_object.h"
#include "game/model/model_controller.h"

namespace vesk {

void ReleaseMapObjectModel(MapObject& object) {
    if (object.model.serial != 0) {
        if (CModelController* models = GetModelController()) models->ReleaseModel(object.model);
    }
    object.model = MDL_HANDLE{};
    object.loadState = kMapObjectLoadNone;
    object.charaSize = CHARA_COLLISION_SIZE{};
    for (MAP_OBJECT_PART_SLOT& part : object.parts.records) part = MAP_OBJECT_PART_SLOT{};
    object.parts.Clear();
    for (MAP_OBJECT_RES_SLOT& slot : object.resources.records) slot = MAP_OBJECT_RES_SLOT{};
    object.resources.Clear();
}

void UnloadMapObject(MapObject& object) {
    ReleaseMapObjectModel(object);
    object.loadState = kMapObjectLoadRequested;
}

bool IsMapObjectLoading(const MapObject& object) {
    const auto loading = [](int64_t state) { return state >= kMapObjectLoadRequested && state <= kMapObjectLoadStaging; };
    if (loading(object.loadState)) return true;
    for (const MAP_OBJECT_PART_SLOT& part : object.parts.records) {
        if (loading(part.loadState)) return true;
    }
    for (const MAP_OBJECT_RES_SLOT& slot : object.resources.records) {
        if (loading(slot.loadState)) return true;
    }
    return false;
}

}  // namespace vesk
