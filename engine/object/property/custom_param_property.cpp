// The parameter-set property: set-up makes the owner's set and its parameters; detach deletes them.
#include "engine/object/property/custom_param_property.h"

#include "engine/object/property/custom_param.h"
#include "engine/object/object.h"

namespace varo {

// clang-format off
VARO_PROPERTY_TABLE(CCustomParamProperty::CUSTOM_PARAM, nullptr){
    VARO_PROP(name),
    VARO_PROP(param),
} VARO_PROPERTY_TABLE_END;

VARO_PROPERTY_TABLE(CCustomParamProperty, CProperty::PropertyTable()){
    VARO_PROP_RECORD_ARRAY(m_pParams, m_paramsNum),
} VARO_PROPERTY_TABLE_END;
// clang-format on

void CCustomParamProperty::Register() {
    ICustomParamCtrl* ctrl = GetCustomParamCtrl();
    if (m_pParams == nullptr || ctrl == nullptr || m_pObject == nullptr) return;
    m_setHandle = ctrl->FindOrCreateSet(m_pObject->GetName(), 0);
    for (uint32_t i = 0; i < m_paramsNum; ++i) {
        CUSTOM_PARAM& r = m_pParams[i];
        r.nameCrc = r.name != nullptr ? CalcNameHash(r.name) : 0u;
        // Searching first means that two records with the same name share one parameter: the
        // second adds nothing, keeps its paramHandle, and its value overwrites the first one's.
        uint32_t p = ctrl->FindParam(r.nameCrc, m_setHandle);
        if (p == 0) {
            p = ctrl->AddParam(r.name, m_setHandle);
            r.paramHandle = p;
        }
        ICustomParamCtrl::ParamData* data = p != 0 ? ctrl->GetParam(p) : nullptr;
        // Reached with null when AddParam refused, for example for a null name or a full list; the
        // remaining records are still handled.
        if (data == nullptr) continue;
        data->m_desc = kCustomParamDescStored;
        // Points into the parameter's own slot, so the pointer is good only until the set is
        // deleted.
        data->m_pValue = &data->m_value;
        data->m_value = r.param;
    }
}

void CCustomParamProperty::Detach() {
    if (m_setHandle != 0) {
        if (ICustomParamCtrl* ctrl = GetCustomParamCtrl()) ctrl->DeleteSet(m_setHandle);
        // Clearing the handle keeps a second Detach from deleting again, which matters because the
        // freed slot may by then hold another owner's set.
        m_setHandle = 0;
    }
    CProperty::Detach();
}

}  // namespace varo
