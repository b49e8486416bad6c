// Attachments of field characters (see map_object_attach.h).
#include "game/chara/mapobject/map_object_attach.h"

#include "engine/foundation/hash.h"
#include "engine/object/object.h"
#include "game/chara/attach_interp_component.h"
#include "game/chara/action/chara_act_param.h"
#include "game/model/model_controller.h"
#include "game/world/map/map_entry_table.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"

namespace vesk {

void ProcessMapObjectAttach(MapObject& object, CMapObjectManager& objects, MapTables& maps) {
    if (object.attachPending == 0) return;
    if (!IsMapObjectAttached(object)) {
        object.attachPending = 0;
        return;
    }
    MDL_HANDLE parent;
    if (object.attachKind == kMapObjectAttachToObject) {
        const MapObject* target = objects.FindMapObjectByHandle(object.attachParent);
        if (target == nullptr) {  // the target went away: nothing left to hang on
            object.attachPending = 0;
            return;
        }
        parent = target->model;
    } else {
        const MapEntry* entry = object.attachParent < kMapEntryCount ? &maps.entries[object.attachParent] : nullptr;
        if (entry == nullptr || !entry->IsUsed()) {
            object.attachPending = 0;
            return;
        }
        parent = entry->model;
    }
    CModelController* models = GetModelController();
    // Either model may still be on its way: the attachment waits for both.
    if (models == nullptr || models->GetModelObject(object.model) == nullptr || models->GetModelObject(parent) == nullptr)
        return;
    if (!models->AttachTo(object.model, parent, object.attachBone)) return;
    object.attachPending = 0;
    // A character that trails its node (the builder gave it the component) starts on the node.
    varo::CObject* parentObject = models->GetModelObject(parent);
    // A character carrying the object knows it by its handle.
    if (CCharaActParam* carrier = object.attachKind == kMapObjectAttachToObject ? FindCharaActParam(parentObject) : nullptr)
        carrier->m_linkedObject = models->GetModelObject(object.model)->GetSearchHandle();
    if (CAttachInterpComponent* trail = FindAttachInterpComponent(models->GetModelObject(object.model)))
        CAttachInterpComponent::SetAttachTarget(
            trail, ATTACH_TARGET_INFO{varo::CalcNameHash(parentObject->GetName()), object.attachBone, 0.0f, 0.0f});
}

}  // namespace vesk
