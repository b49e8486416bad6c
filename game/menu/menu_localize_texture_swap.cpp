// The language texture swap of menu models (see menu_localize_texture_swap.h).
#include "game/menu/menu_localize_texture_swap.h"

#include "engine/file/class_path_resources.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "engine/model/model_requests.h"
#include "engine/model/res_mesh.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/render/res_texture.h"
#include "game/data/data_groups.h"

namespace vesk {

using varo::operator""_h;

namespace localize_swap_detail {

void CompleteLocalizeSwapClass() {
    varo::CompleteAndBindClass<CMenuLocalizeTextureSwap>("CMenuLocalizeTextureSwap"_h);
}
VARO_STARTUP_RECORD(kLocalizeSwapClassRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteLocalizeSwapClass, nullptr, nullptr);

constexpr uint32_t kLocalizePathCapacity = 255;

}  // namespace localize_swap_detail

// clang-format off
VARO_PROPERTY_TABLE(CMenuLocalizeTextureSwap, varo::CComponent::PropertyTable()){
    VARO_PROP(m_pTexturePath),
    VARO_PROP(m_swapTextureName),
    VARO_PROP(m_dummyTextureName),
} VARO_PROPERTY_TABLE_END;
// clang-format on

varo::CComponentType* CMenuLocalizeTextureSwap::StaticComponentType() {
    static varo::CComponentType s_type("CMenuLocalizeTextureSwap", varo::kPhase02);
    return &s_type;
}

// A component at kStepNew falls into the default case of the update and does nothing, so this step
// change is what starts the work.
void CMenuLocalizeTextureSwap::Register() {
    varo::TComponent<CMenuLocalizeTextureSwap>::Register();
    m_step = kStepLoad;
}

void CMenuLocalizeTextureSwap::Detach() {
    DropPack();
    varo::TComponent<CMenuLocalizeTextureSwap>::Detach();
}

// Clearing the pointer lets Detach and the destructor both call this while the one reference is
// given back only once.
void CMenuLocalizeTextureSwap::DropPack() {
    if (m_pack != nullptr) m_pack->DecRef();
    m_pack = nullptr;
}

// Returning early is not retried: the caller moves on to the remove step whatever happened here,
// and the model then keeps its placeholders.
void CMenuLocalizeTextureSwap::Apply() {
    varo::gmdCObjModel* model = varo::GetObjectModel(GetObject());
    if (model == nullptr || m_pack == nullptr || !m_pack->IsLoaded()) return;
    const uint32_t count = m_pack->GetTextureCount();
    // With both names zero the whole pack is matched by name; otherwise a single texture is
    // replaced.
    if (m_swapTextureName == 0 && m_dummyTextureName == 0) {
        // Every texture of the pack over the model texture of its name: the model's names that
        // the pack holds.
        const varo::MESH_PART_INFO* part = model->GetPart(0);
        const varo::CResMesh* mesh = part != nullptr ? part->m_pMesh : nullptr;
        if (mesh == nullptr || !mesh->IsLoaded()) return;
        for (uint32_t slot = 0; slot < mesh->GetTextureSlotCount(); ++slot) {
            const uint32_t name = mesh->GetTextureSlotName(slot);
            const uint32_t index = m_pack->FindTextureIndex(name);
            // An index at or above the count means the pack lacks that name. The test also comes
            // before the narrowing to 16 bits, which could turn a large index into a valid one.
            if (index < count) model->ReplaceTextureByName(name, m_pack, static_cast<uint16_t>(index));
        }
        return;
    }
    uint32_t index = m_pack->FindTextureIndex(m_swapTextureName);
    // If the pack lacks the swap name, its texture under the placeholder's own name is taken
    // instead. In both cases the model texture replaced is the one named by m_dummyTextureName.
    if (index >= count) index = m_pack->FindTextureIndex(m_dummyTextureName);
    if (index >= count) return;
    model->ReplaceTextureByName(m_dummyTextureName, m_pack, static_cast<uint16_t>(index));
}

void CMenuLocalizeTextureSwap::UpdatePhase02() {
    using namespace localize_swap_detail;
    varo::CObject* owner = GetObject();
    switch (m_step) {
    case kStepLoad: {
        // Stays at the load step until the owner has a model, asking again each frame.
        if (varo::GetObjectModel(owner) == nullptr) return;
        if (m_pTexturePath != nullptr && m_pTexturePath[0] != '\0') {
            char path[kLocalizePathCapacity];
            TextTagArgs tags;
            if (varo::ExpandPathTemplate(path, sizeof path, m_pTexturePath, &InitTextTagArgs(tags))) {
                // A second Register returns to this step, perhaps with a pack still held; its
                // reference must go before the pointer is overwritten.
                DropPack();
                m_pack = varo::RequestTextureLoad(owner->GetMemHandle(), path, true);
                if (m_pack != nullptr) m_pack->AddRef();
            }
        }
        // Reached even with an empty path or a failed expansion or request. With no pack held, the
        // remaining steps run without a swap and the component still removes itself.
        m_step = kStepWait;
        return;
    }
    case kStepWait: {
        const varo::gmdCObjModel* model = varo::GetObjectModel(owner);
        // Waits for the end of the load, not for its success; Apply tests IsLoaded itself. A busy
        // model also holds the step back, but only when there is a pack to apply.
        if (m_pack != nullptr && (m_pack->IsLoadPending() || (model != nullptr && model->IsBusy()))) return;
        m_step = kStepApply;
        return;
    }
    case kStepApply:
        Apply();
        m_step = kStepRemove;
        return;
    case kStepRemove:
        // Its last use: the removal destroys it.
        if (owner != nullptr) owner->RemoveProperty(this);
        return;
    default:
        return;
    }
}

}  // namespace vesk
