// Releasing, reloading and load tests of a field object's built model.
#include "game/chara/map_object_model.h"

#include "game/field/map_object.h"
#include "game/model/model_controller.h"

namespace vesk {
namespace map_object_model_detail {

// Requested (1), building (2) and staging (3) count as under way; none, ready and the failed -1 do
// not. Cancelling and the loading test both rest on this, for the record and its slots alike.
bool IsLoadingState(int64_t state) {
    return state == kMapObjectLoadRequested || state == kMapObjectLoadBuilding || state == kMapObjectLoadStaging;
}

}  // namespace map_object_model_detail

using map_object_model_detail::IsLoadingState;

void ReleaseMapObjectModel(MapObject& object) {
    if (object.model.serial != 0) {
        if (CModelController* models = GetModelController()) models->ReleaseModel(object.model);
    }
    // The handle goes at once though the release is only queued; StepModel holds back a new model
    // of the same name until that request has run.
    object.model = MDL_HANDLE{};
    // A caller that wants another state sets it after this call, as FailBuild does with -1.
    object.loadState = kMapObjectLoadNone;
    object.buildStep = 0;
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

// Only raises the request flag; the slots stay as they are, and CancelMapObjectLoad withdraws it.
void LoadMapObjectParts(MapObject& object) {
    object.partsReload = 1;
}

void LoadMapObjectEffectFiles(MapObject& object) {
    object.effectsReload = 1;
}

// Drops waiting work but keeps what finished: a record at 2 with a ready part goes to 0 and the
// part stays ready. The model handle is kept too; a later build releases it first.
void CancelMapObjectLoad(MapObject& object) {
    if (IsLoadingState(object.loadState)) object.loadState = kMapObjectLoadNone;
    for (MAP_OBJECT_PART_SLOT& part : object.parts.records) {
        if (IsLoadingState(part.loadState)) part.loadState = 0;
    }
    for (MAP_OBJECT_RES_SLOT& slot : object.resources.records) {
        if (IsLoadingState(slot.loadState)) slot.loadState = 0;
    }
    object.partsReload = 0;
    object.effectsReload = 0;
}

// A built record still counts while one slot loads, so BuildMapObjects goes on polling its slots.
bool IsMapObjectLoading(const MapObject& object) {
    if (IsLoadingState(object.loadState)) return true;
    for (const MAP_OBJECT_PART_SLOT& part : object.parts.records) {
        if (IsLoadingState(part.loadState)) return true;
    }
    for (const MAP_OBJECT_RES_SLOT& slot : object.resources.records) {
        if (IsLoadingState(slot.loadState)) return true;
    }
    return false;
}

}  // namespace vesk
