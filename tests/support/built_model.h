// A field object with a built model for tests that need one without the field's character build:
// its model object made in the world's model list and the object marked ready, as the build
// leaves it. The world's model list must be running (Init, published).
#pragma once

#include "game/chara/mapobject/map_object_build.h"
#include "game/model/model_controller.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"

namespace vesk::test {

inline void BuildFieldObjectModel(CScnGameWorld& world, MapObject& object, const char* path) {
    MDL_CREATE_INFO model;
    model.name = object.name;
    model.path = path;
    model.loadKind = 1;
    model.memoryArea = kMapObjectModelArea;
    if (const MDL_HANDLE* handle = world.GetModelController().AddModel(model)) object.model = *handle;
    world.GetModelController().ProcessRequests();
    object.loadState = kMapObjectLoadReady;
}

}  // namespace vesk::test
