// Mesh visibility groups and the enable switch with its monitor.
#include "engine/model/custom_mesh_visible.h"

#include "engine/object/component_type.h"
#include "engine/object/search_list.h"

namespace varo {

using varo::operator""_h;

namespace custom_mesh_detail {
// Applies mesh visibility records by group, and ties the display of one object to the readiness of
// another. Set-up records run either at registration or on the set-up message, whichever finds the
// model ready. The switch finds its target by name, keeps the search handle and checks it again on
// each update, while the monitor it plants on the target holds a handle back to the switch's
// object. Both sides store handles, not pointers, so either object can disappear and the lookup
// then answers null.
constexpr uint32_t kAllSearchLists = 0xFFFFFFFFu;
}

// clang-format off
VARO_PROPERTY_TABLE(CSetupMeshVisible::MESH_VISIBLE_INFO, nullptr){
    VARO_PROP(meshNameCrc),
    VARO_PROP(isVisible),
    VARO_PROP(groupId),
} VARO_PROPERTY_TABLE_END;

VARO_PROPERTY_TABLE(CSetupMeshVisible, CProperty::PropertyTable()){
    VARO_PROP_RECORD_ARRAY(m_pParams, m_paramsNum),
} VARO_PROPERTY_TABLE_END;

VARO_PROPERTY_TABLE(CObjEnableSwitch, CComponent::PropertyTable()){
    VARO_PROP(m_targetNameCrc),
} VARO_PROPERTY_TABLE_END;
// clang-format on

void CSetupMeshVisible::ApplyGroup(uint8_t group) {
    CModelObject* owner = GetOwnerObject();
    if (owner == nullptr || m_pParams == nullptr) return;
    for (uint32_t i = 0; i < m_paramsNum; ++i) {
        const MESH_VISIBLE_INFO& r = m_pParams[i];
        if (r.groupId == group) owner->GetModel().SetMeshVisible(r.meshNameCrc, r.isVisible);
    }
}

void CSetupMeshVisible::Register() {
    CModelObject* owner = GetOwnerObject();
    if (m_pParams == nullptr || owner == nullptr) return;
    const gmdCObjModel& model = owner->GetModel();
    // A model without bones or still busy is not ready for group 0; the set-up message handled in
    // OnMessage applies it later.
    if (model.GetBoneCount() != 0 && !model.IsBusy()) ApplyGroup(0);
}

bool CSetupMeshVisible::OnMessage(uint32_t hash, void* argument, int32_t count, const void*) {
    if (m_pParams == nullptr) return false;
    if (hash == "OnSetup_gmdObjModelComponent"_h) {
        ApplyGroup(0);
        return true;
    }
    if (hash == "Update_meshGroup"_h) {
        // Tested before the argument, so with no records the message counts as handled even when
        // it carries no group.
        if (m_paramsNum == 0) return true;
        if (count == 0 || argument == nullptr) return false;
        ApplyGroup(*static_cast<const uint8_t*>(argument));
        return true;
    }
    return false;
}

CComponentType* CObjEnableSwitch::StaticComponentType() {
    static CComponentType s_type("CObjEnableSwitch", kPhase02 | kPhase04);
    return &s_type;
}

void CObjEnableSwitch::Register() {
    CComponent::Register();
    if (m_targetNameCrc == 0) return;
    IObjectSearch* search = GetObjectSearch();
    // A result of 0 is no failure: UpdatePhase04 repeats the search while the handle is 0.
    m_targetHandle =
        search != nullptr ? search->FindByName(m_targetNameCrc, custom_mesh_detail::kAllSearchLists) : 0u;
}

void CObjEnableSwitch::UpdatePhase04() {
    IObjectSearch* search = GetObjectSearch();
    if (m_targetHandle == 0 && m_targetNameCrc != 0 && search != nullptr) {
        m_targetHandle = search->FindByName(m_targetNameCrc, custom_mesh_detail::kAllSearchLists);
    }
    bool ready = false;
    if (m_targetHandle != 0) {
        CObject* target = search != nullptr ? search->Get(m_targetHandle) : nullptr;
        if (target == nullptr) {
            // The target is gone, so the handle is dropped and the next update searches by name
            // again. In this update ready stays false and the switch's own object is shown.
            m_targetHandle = 0;
        } else {
            // Runs on each update that resolves the target, so the monitor is made again if it was
            // missing and its handle to this object stays current.
            if (CObjEnableSwitchMonitor* monitor = FindOrAddEnableSwitchMonitor(target)) {
                if (m_pObject != nullptr) monitor->m_watchedHandle = m_pObject->GetSearchHandle();
            }
            const gmdCObjModel* model = GetObjectModel(target);
            ready = model != nullptr && model->GetBoneCount() != 0 && !model->IsBusy() &&
                    !target->HasFlag(kObjectPendingDelete) && IsFlaggedUpChain4(target) &&
                    target->IsActiveInHierarchy();
        }
    }
    if (m_pObject != nullptr) m_pObject->SetFlag(kObjectDisplay, !ready);
}

// The watched object must be restored before the base Detach clears the owner. It is looked up by
// handle since it may have gone first, and then nothing is set.
void CObjEnableSwitchMonitor::Detach() {
    if (m_watchedHandle != 0) {
        IObjectSearch* search = GetObjectSearch();
        if (CObject* watched = search != nullptr ? search->Get(m_watchedHandle) : nullptr) {
            watched->SetFlag(kObjectEnabled | kObjectDisplay, true);
        }
    }
    CProperty::Detach();
}

CObjEnableSwitchMonitor* FindOrAddEnableSwitchMonitor(CObject* object) {
    if (object == nullptr) return nullptr;
    for (CObjectLink* link = object->GetFirstProperty(); link != nullptr; link = link->GetNextLink()) {
        // Reusing the first one found keeps the repeated calls from UpdatePhase04 from piling up
        // monitors on the target.
        if (auto* monitor = dynamic_cast<CObjEnableSwitchMonitor*>(link)) return monitor;
    }
    CProperty* made = CreateRegisteredObject(object, 0, "CObjEnableSwitchMonitor"_h);
    if (made == nullptr) {
        static ClassRegistration s_record;
        // The static record is filled on the first fallback and reused by later ones.
        if (s_record.m_creator == nullptr) {
            s_record.m_pName = "CObjEnableSwitchMonitor";
            s_record.m_nameHash = "CObjEnableSwitchMonitor"_h;
            s_record.m_creator = &CObjEnableSwitchMonitor::Create;
        }
        made = CreateFromClassPool(object, 0, &s_record, false, nullptr);
        // An object made straight from the pool is registered here by hand, and the shared null
        // link is kept out of that call.
        if (made != nullptr && made != GetNullLink()) made->Register();
    }
    return dynamic_cast<CObjEnableSwitchMonitor*>(made);
}

}  // namespace varo
