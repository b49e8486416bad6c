// The model component's frame work: the one-time set-up announcement, the shader-value event and
// the uniform-block refresh, and drawing preparation only for displayed objects.
#include "engine/model/model_component.h"

#include "engine/object/component_type.h"

namespace varo {

using varo::operator""_h;

CComponentType* gmdCObjModelComponent::StaticComponentType() {
    static CComponentType s_type("gmdCObjModelComponent", kPhase08);
    return &s_type;
}

void gmdCObjModelComponent::UpdatePhase08() {
    CModelObject* object = GetOwnerObject();
    if (object == nullptr) return;
    gmdCObjModel& model = object->GetModel();
    if (m_setupAnnounced == 0 && model.GetBoneCount() != 0 && !model.IsBusy()) {
        m_setupAnnounced = 1;
        object->SendEvent("OnSetup_gmdObjModelComponent"_h);
    }
    object->SendEvent("uniBlockPropUpdate"_h);
    ++m_refreshCount;
    if (m_changed != 0) ++m_changedRefreshCount;
    m_changed = 0;
    if (IsFlaggedUpChain4(object)) ++m_drawPrepareCount;
}

gmdCObjModelComponent* FindModelComponent(CObject* object) {
    if (object == nullptr) return nullptr;
    for (CObjectLink* link = object->GetFirstProperty(); link != nullptr; link = link->GetNextLink()) {
        if (auto* c = dynamic_cast<gmdCObjModelComponent*>(link)) return c;
    }
    return nullptr;
}

}  // namespace varo
