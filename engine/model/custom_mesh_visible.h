// Mesh visibility set-up and the enable switch. CSetupMeshVisible shows or hides named meshes of
// its model object, group 0 when the model is set up and other groups on "Update_meshGroup".
// CObjEnableSwitch keeps its own object displayed (flag 0x4) only while its target model object is
// not ready; the CObjEnableSwitchMonitor it puts on the target enables and shows the switch's
// object again when the target goes away.
#pragma once

#include <cstdint>

#include "engine/model/model_object.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "engine/object/property/custom_param_records.h"
#include "engine/object/object_interface.h"

namespace varo {

class CSetupMeshVisible
    : public TAddPropertyCreator<CSetupMeshVisible, TObjectInterface<CModelObject, CProperty>> {
public:
    struct MESH_VISIBLE_INFO {
        static constexpr bool kPropertyRecord = true;
        static const PropertyDescTable* PropertyTable();

        uint32_t meshNameCrc = 0;
        bool isVisible = false;
        uint8_t groupId = 0;  // 0: applied at set-up; others by "Update_meshGroup"
    };
    static_assert(sizeof(MESH_VISIBLE_INFO) == 8);

    VARO_PROPERTY_TABLE_DECLARE();

    CSetupMeshVisible() { m_receivesMessages = 1; }

    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    // The set-up hook: applies group 0 at once when the model is already set up.
    void Register() override;
    // Applies every record of group `group`, in order.
    void ApplyGroup(uint8_t group);

    bool ReserveRecords(uint32_t n) { return varo::ReserveRecords(this, &m_pParams, &m_paramsNum, n); }
    MESH_VISIBLE_INFO* GetRecords() const { return m_pParams; }
    uint32_t GetRecordCount() const { return m_paramsNum; }

private:
    MESH_VISIBLE_INFO* m_pParams = nullptr;
    uint32_t m_paramsNum = 0;
};

class CObjEnableSwitch : public TAddPropertyCreator<CObjEnableSwitch, TComponent<CObjEnableSwitch>> {
public:
    VARO_PROPERTY_TABLE_DECLARE();
    static CComponentType* StaticComponentType();

    // Joins the type, then looks the target up.
    void Register() override;
    void UpdatePhase04() override;

    uint32_t m_targetNameCrc = 0;  // 0: no target
    uint32_t GetTargetHandle() const { return m_targetHandle; }

private:
    uint32_t m_targetHandle = 0;
};

class CObjEnableSwitchMonitor : public TAddPropertyCreator<CObjEnableSwitchMonitor, CProperty> {
public:
    // Enables and displays the watched object (when it still exists), then clears the owner.
    void Detach() override;

    uint32_t m_watchedHandle = 0;  // search handle of the switch's owner
};

// The object's first CObjEnableSwitchMonitor, else a new one; null when none can be made.
CObjEnableSwitchMonitor* FindOrAddEnableSwitchMonitor(CObject* object);

}  // namespace varo
