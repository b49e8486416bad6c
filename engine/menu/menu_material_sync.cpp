// The material sync component of menu layer models (see menu_material_sync.h).
#include "engine/menu/menu_material_sync.h"

#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/menu/menu_cursor.h"
#include "engine/menu/menu_object.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "engine/model/res_mesh.h"
#include "engine/object/component_type.h"

namespace varo {
namespace menu_material_sync_detail {

void CompleteMenuMaterialSyncClass() {
    using varo::operator""_h;
    CompleteAndBindClass<CMenuRefMaterialSync>("CMenuRefMaterialSync"_h);
}

VARO_STARTUP_RECORD(kMenuMaterialSyncClassRecord, StartupKind::kClassRegistration, kStartupRankEngine,
                    &CompleteMenuMaterialSyncClass, nullptr, nullptr);

// The first mesh part's material blocks, made now when the mesh is bound without them.
MESH_PART_INFO* SyncMaterialPart(gmdCObjModel* model) {
    MESH_PART_INFO* part = model != nullptr ? model->GetPart(0) : nullptr;
    if (part == nullptr || part->m_pMesh == nullptr) return nullptr;
    if (part->m_pMaterialParams == nullptr && !model->MakeMaterialBuffers(0)) return nullptr;
    return part->m_pMaterialParams != nullptr ? part : nullptr;
}

// The material number of a name in the mesh's sorted name table, or -1.
int32_t FindMaterial(const MESH_RES_DATA& data, uint32_t nameHash) {
    // A lower-bound search, so the hashes must be in ascending order. With hashes 10, 20, 30 and a
    // search for 20, the range 0..3 narrows to 0..1 at mid 1, then low becomes 1 and the entry
    // there matches. A search for 25 ends on 30 and one for 40 ends at 3; both give -1.
    if (data.materialNameHashes == nullptr) return -1;
    uint32_t low = 0, high = data.materialCount;
    while (low < high) {
        const uint32_t mid = low + (high - low) / 2;
        if (data.materialNameHashes[mid] < nameHash) low = mid + 1;
        else high = mid;
    }
    if (low >= data.materialCount || data.materialNameHashes[low] != nameHash) return -1;
    // The position in the sorted table is not the material number when the mesh brings an index
    // table: with materialIndex 2, 0, 1 a match at position 1 is material 0.
    return data.materialIndex != nullptr ? data.materialIndex[low] : static_cast<int32_t>(low);
}

}  // namespace menu_material_sync_detail

// clang-format off
VARO_PROPERTY_TABLE(CMenuRefMaterialSync, CComponent::PropertyTable()){
    VARO_PROP(m_refMenuObjName),
    VARO_PROP(m_refLayerName),
    VARO_PROP(m_refMaterialName),
    VARO_PROP(m_matIdx),
    VARO_PROP(m_syncType),
    VARO_PROP(m_isSyncInOutOnly),
} VARO_PROPERTY_TABLE_END;
// clang-format on

CComponentType* CMenuRefMaterialSync::StaticComponentType() {
    static CComponentType s_type("CMenuRefMaterialSync", kPhaseMask);
    return &s_type;
}

bool CMenuRefMaterialSync::OnMessage(uint32_t hash, void* argument, int32_t count, const void*) {
    if (hash == "ReserveInitMaterial"_h) {
        m_resetRequested = true;
        return true;
    }
    if (hash != "CMenuLayerObjectSetupDone"_h) return false;
    const auto* args = static_cast<const uint32_t*>(argument);
    if (args == nullptr || count < 2) return false;
    // Setup refuses to run while m_ownerMenuId is 0, so nothing is synced before this event has
    // come. A sender that gives only two values means copy 0.
    m_ownerMenuId = args[0];
    m_ownerLayer = args[1];
    m_ownerCopy = count >= 3 ? args[2] : 0;
    return true;
}

// A layer or menu of 0 keeps the one set before, so the material can be changed alone. Clearing
// m_found is what makes UpdatePhase04 search again; otherwise m_matIdx would go on naming the old
// material's number.
void CMenuRefMaterialSync::SetReference(uint32_t material, uint32_t layer, uint32_t menu) {
    m_refMaterialName = material;
    if (layer != 0) m_refLayerName = layer;
    if (menu != 0) m_refMenuObjName = menu;
    m_found = false;
}

gmdCObjModel* CMenuRefMaterialSync::OwnerModel() const {
    return m_pObject != nullptr ? GetObjectModel(m_pObject) : nullptr;
}

gmdCObjModel* CMenuRefMaterialSync::ReferenceModel() const {
    if (m_refLayerName != 0) {
        // A reference layer without a screen name is looked for on the owner's screen.
        CMenuObject* menu = GetMenuObject(m_refMenuObjName != 0 ? m_refMenuObjName : m_ownerMenuId);
        CMenuLayerObject* layer = menu != nullptr ? menu->FindLayerObject(m_refLayerName, 0) : nullptr;
        if (layer != nullptr && layer->m_pModel != nullptr) return layer->m_pModel;
    }
    return OwnerModel();
}

const CMenuLayerObject* CMenuRefMaterialSync::GateLayer() const {
    const uint32_t menuId = m_refLayerName != 0 && m_refMenuObjName != 0 ? m_refMenuObjName : m_ownerMenuId;
    CMenuObject* menu = GetMenuObject(menuId);
    if (menu == nullptr) return nullptr;
    if (m_refLayerName != 0) return menu->FindLayerObject(m_refLayerName, 0);
    return menu->FindLayerObject(m_ownerLayer, m_ownerCopy);
}

bool CMenuRefMaterialSync::Setup() {
    using namespace menu_material_sync_detail;
    // Each failure here leaves m_found false, so UpdatePhase04 tries again at its next call. That
    // covers a mesh still on its way as well as a name the mesh does not have.
    if (m_ownerMenuId == 0 || m_refMaterialName == 0) return false;
    gmdCObjModel* model = ReferenceModel();
    if (model == nullptr || !model->IsSlotMeshReady(0)) return false;
    const MESH_PART_INFO* part = SyncMaterialPart(model);
    const MESH_RES_DATA* data = part != nullptr ? part->m_pMesh->GetMeshData() : nullptr;
    if (data == nullptr) return false;
    const int32_t material = FindMaterial(*data, m_refMaterialName);
    // The number comes from the mesh data, but the blocks it will index belong to the part. It is
    // checked against the part's count before it is kept as 16 bits.
    if (material < 0 || material >= part->m_materialCount) return false;
    m_matIdx = static_cast<uint16_t>(material);
    m_found = true;
    return true;
}

void CMenuRefMaterialSync::UpdatePhase04() {
    using namespace menu_material_sync_detail;
    if (!m_found && !Setup()) return;
    gmdCObjModel* reference = ReferenceModel();
    gmdCObjModel* owner = OwnerModel();
    if (m_isSyncInOutOnly) {
        const CMenuLayerObject* gate = GateLayer();
        // Open state 1 is the one in which the sync rests. A gate layer that cannot be found does
        // not hold it back.
        if (gate != nullptr && GetMenuLayerOpenState(*gate) == 1) return;
    }
    const MESH_PART_INFO* source = SyncMaterialPart(reference);
    MESH_PART_INFO* target = SyncMaterialPart(owner);
    // The material count may have changed under a new mesh: never read past the reference blocks.
    if (source == nullptr || target == nullptr || m_matIdx >= source->m_materialCount) return;
    // Read once before the loop, since source and target may be the same part. The alpha is the w
    // of the first vector of a material's block, and the blocks lie kMaterialParamVectors apart.
    const float alpha = source->m_pMaterialParams[size_t{m_matIdx} * kMaterialParamVectors].w;
    if (m_syncType != kSyncMultiply && m_syncType != kSyncCopy && m_syncType != kSyncMultiplyToo) return;
    for (uint16_t i = 0; i < target->m_materialCount; ++i) {
        // On a shared model the reference material must keep its own alpha, or a multiply would
        // square it and the next call would start from the changed value.
        if (reference == owner && i == m_matIdx) continue;
        float& a = target->m_pMaterialParams[size_t{i} * kMaterialParamVectors].w;
        // With a reference alpha of 0.5 and a target alpha of 0.8, a copy gives 0.5 and both
        // multiply types give 0.4.
        a = m_syncType == kSyncCopy ? alpha : a * alpha;
    }
}

void CMenuRefMaterialSync::ApplyInitMaterial() {
    // A request made before the reference material is found stays set and is carried out by the
    // first call after it.
    if (!m_found || !m_resetRequested) return;
    gmdCObjModel* model = ReferenceModel();
    for (uint8_t slot = 0; model != nullptr && slot < model->GetMeshPartCount(); ++slot) {
        MESH_PART_INFO* part = model->GetPart(slot);
        if (part == nullptr || part->m_pMesh == nullptr || part->m_pMaterialParams == nullptr) continue;
        const MESH_RES_DATA* data = part->m_pMesh->GetMeshData();
        if (data == nullptr || data->materialValues == nullptr) continue;
        // The smaller count bounds the copy on both sides: a part with 3 blocks under a mesh with
        // 5 materials takes the first 3.
        const uint16_t n = part->m_materialCount < data->materialCount ? part->m_materialCount : data->materialCount;
        std::memcpy(static_cast<void*>(part->m_pMaterialParams), data->materialValues,
                    size_t{n} * kMaterialParamVectors * sizeof(TVector4));
    }
    m_resetRequested = false;
}

}  // namespace varo
