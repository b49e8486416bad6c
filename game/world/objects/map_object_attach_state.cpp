// The attachment state of a field object record (see map_object_attach_state.h).
#include "game/world/objects/map_object_attach_state.h"

#include "game/model/model_controller.h"
#include "game/world/objects/map_object.h"

namespace vesk {

// Keeps a record's attach fields consistent: both attach functions detach an already attached
// record before writing the new target, and detaching clears the fields even when no model
// controller exists to unhook the model.
void DetachMapObject(MapObject& object) {
    if (IsMapObjectAttached(object)) {
        if (CModelController* models = GetModelController()) models->AttachTo(object.model, MDL_HANDLE{}, 0);
    }
    object.attachParent = 0;
    object.attachBone = 0;
    object.attachPending = 0;
    object.attachOwnVisibility = 0;
    // The kind must go back too: under kind 1 a parent of 0 is map entry 0, so the record would
    // still count as attached.
    object.attachKind = kMapObjectAttachToObject;
}

void AttachMapObjectTo(MapObject& object, uint32_t target, uint32_t boneHash) {
    if (IsMapObjectAttached(object)) DetachMapObject(object);
    object.attachKind = kMapObjectAttachToObject;
    object.attachParent = target;
    object.attachBone = boneHash;
    // Target 0 leaves the record unattached with nothing pending.
    object.attachPending = target != 0 ? 1 : 0;
}

void AttachMapObjectToActor(MapObject& object, uint32_t mapIndex, uint32_t boneHash, bool pending) {
    if (IsMapObjectAttached(object)) DetachMapObject(object);
    object.attachKind = kMapObjectAttachToMap;
    object.attachParent = mapIndex;
    object.attachBone = boneHash;
    object.attachPending = pending ? 1 : 0;
}

}  // namespace vesk
