// The line operation parameter of an effect object and the line effect's activation.
#include "engine/effect/line_operate_param.h"

#include "engine/effect/effect_controller.h"
#include "engine/effect/line_eff_root.h"
#include "engine/foundation/hash.h"
#include "engine/object/object.h"

namespace varo {

// Gives an effect object its line settings property and passes activation and mode changes on to
// the trails. The find functions walk the object's property list, adding the property through the
// class registry when asked. The operations then take that property and look up the line-effect
// root by the handle stored in it, so they reach trails only while that handle finds a root.
CEffObjLineOperateParam* FindLineOperateParam(CObject* object) {
    if (object == nullptr) return nullptr;
    for (CObjectLink* link = object->GetFirstProperty(); link != nullptr; link = link->GetNextLink()) {
        if (auto* param = dynamic_cast<CEffObjLineOperateParam*>(link)) return param;
    }
    return nullptr;
}

CEffObjLineOperateParam* FindOrAddLineOperateParam(CObject* object) {
    if (object == nullptr) return nullptr;
    if (CEffObjLineOperateParam* found = FindLineOperateParam(object)) return found;
    CProperty* made = CreateRegisteredObject(object, 0, "CEffObjLineOperateParam"_h);
    if (made == nullptr) {
        // Used when creation by name gives nothing. The record is static, so it is filled once and
        // outlives the call that hands out its address.
        static ClassRegistration s_record;
        if (s_record.m_creator == nullptr) {
            s_record.m_pName = "CEffObjLineOperateParam";
            s_record.m_nameHash = "CEffObjLineOperateParam"_h;
            s_record.m_creator = &CEffObjLineOperateParam::Create;
        }
        made = CreateFromClassPool(object, 0, &s_record, false, nullptr);
        if (made != nullptr && made != GetNullLink()) made->Register();
    }
    return dynamic_cast<CEffObjLineOperateParam*>(made);
}

void ActivateLineEffect(CEffObjLineOperateParam* param) {
    if (param == nullptr) return;
    // Stored before the root is looked up, so the choice is kept even when no root is found yet.
    param->m_linesActive = 1;
    if (CLineEffRootComponent* root = FindLineEffectRoot(param->m_lineObjectHandle))
        root->SetLinesActive(true);
}

void DeactivateLineEffect(CEffObjLineOperateParam* param) {
    if (param == nullptr) return;
    param->m_linesActive = 0;
    if (CLineEffRootComponent* root = FindLineEffectRoot(param->m_lineObjectHandle))
        root->SetLinesActive(false);
}

void SetLineEffectMode(CEffObjLineOperateParam* param, uint8_t mode) {
    if (param == nullptr) return;
    // Unlike the active flag, the mode is not stored in the parameter: without a root the call has
    // no effect.
    if (CLineEffRootComponent* root = FindLineEffectRoot(param->m_lineObjectHandle)) root->SetLinesMode(mode);
}

}  // namespace varo
