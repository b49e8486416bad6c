// CMenuRefMaterialSync: the component on a menu layer's model whose materials follow the alpha of
// one material of a reference model (another layer, possibly of another screen, or the owner
// model itself), and which can reset the reference model's materials to their loaded values once
// on request. It finds its screen and reference by name every frame; until the reference material
// is found it retries each frame. Main thread only.
#pragma once

#include <cstdint>

#include "engine/object/class_registry.h"
#include "engine/object/component.h"

namespace varo {

class CComponentType;
class CMenuLayerObject;
class gmdCObjModel;

class CMenuRefMaterialSync : public TAddPropertyCreator<CMenuRefMaterialSync, TComponent<CMenuRefMaterialSync>> {
public:
    static constexpr uint32_t kPhaseMask = kPhase01 | kPhase04;
    enum SyncType : uint8_t { kSyncMultiply = 0, kSyncCopy = 1, kSyncMultiplyToo = 2 };

    VARO_PROPERTY_TABLE_DECLARE();
    static CComponentType* StaticComponentType();

    CMenuRefMaterialSync() { m_receivesMessages = 1; }

    // "ReserveInitMaterial" asks for the material reset; "CMenuLayerObjectSetupDone" {menu id,
    // layer hash, copy index} names the owner's screen, layer and copy. Other events: not handled.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    // Phase 0x1: the requested reset, once the reference material is found.
    void UpdatePhase01() override { ApplyInitMaterial(); }
    // Phase 0x4: set-up while not found, then the alpha sync.
    void UpdatePhase04() override;

    void ReserveInitMaterial() { m_resetRequested = true; }
    // Copies the loaded material values of every mesh of the reference model into its material
    // blocks when set up and a reset was requested; the request is then cleared.
    void ApplyInitMaterial();
    // A new reference material (and layer and screen when non-zero); set-up runs again.
    void SetReference(uint32_t material, uint32_t layer, uint32_t menu);
    // Finds the reference material; true when found.
    bool Setup();

    uint32_t GetOwnerMenuId() const { return m_ownerMenuId; }

    uint32_t m_refMenuObjName = 0;
    uint32_t m_refLayerName = 0;
    uint32_t m_refMaterialName = 0;
    uint16_t m_matIdx = 0;
    uint8_t m_syncType = kSyncMultiply;
    bool m_isSyncInOutOnly = false;

private:
    // Copy 0 of the reference layer, or the owner model when no layer is named or it is missing.
    gmdCObjModel* ReferenceModel() const;
    gmdCObjModel* OwnerModel() const;
    // The layer whose open state gates the sync: the reference layer, else the owner's own copy.
    const CMenuLayerObject* GateLayer() const;

    uint32_t m_ownerMenuId = 0;
    uint32_t m_ownerLayer = 0;
    uint32_t m_ownerCopy = 0;
    bool m_found = false;
    bool m_resetRequested = false;
    friend struct MenuRefMaterialSyncPeek;  // read accessors only tests use
};

}  // namespace varo
