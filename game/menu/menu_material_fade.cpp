// The material fade and colour components of menu layer models (see menu_material_fade.h).
#include "game/menu/menu_material_fade.h"

#include <cstring>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/menu/menu_object.h"
#include "engine/model/mesh_data.h"
#include "engine/model/model.h"
#include "engine/model/model_object.h"
#include "engine/model/res_mesh.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "engine/object/property/res_property.h"
#include "engine/pipeline/screen_fade.h"

namespace vesk {

using varo::operator""_h;

namespace material_fade_detail {

void CompleteMaterialFadeClasses() {
    varo::CompleteAndBindClass<CMenuAlphaFadeComponent>("CMenuAlphaFadeComponent"_h);
    varo::CompleteAndBindClass<CMenuChangeMaterialColor>("CMenuChangeMaterialColor"_h);
    varo::CompleteAndBindClass<CMenuRefModelFadeCtrl>("CMenuRefModelFadeCtrl"_h);
}
// Hands the function above to the class registration stage of startup, so the three classes are
// bound by name hash there and not by a direct call from this code.
VARO_STARTUP_RECORD(kMaterialFadeClassRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteMaterialFadeClasses, nullptr, nullptr);

// The allocator id carries a flag beside the id itself: a block marked as not owned is left alone,
// and the mask strips the flag bits before the id is used. Null is accepted, so callers may free
// twice as long as they clear their pointer.
void FreeFadeBlock(void* block, uint8_t allocatorId) {
    if (block != nullptr && (allocatorId & varo::kAreaNotOwned) == 0)
        varo::FreeToAllocator(block, allocatorId & varo::kAreaIdMask);
}

// The layer's model object and model on a screen, or null.
varo::CMenuLayerObject* FadeLayer(uint32_t menuId, uint32_t layerHash, uint32_t offset) {
    // Zero stands for an id that has not been given yet, which is the state before the layer's
    // set-up message arrives.
    if (menuId == 0 || layerHash == 0) return nullptr;
    varo::CMenuObject* menu = varo::GetMenuObject(menuId);
    return menu != nullptr ? menu->FindLayerObject(layerHash, offset) : nullptr;
}

// The first part's material colour vectors (made now when the part is bound without them), with
// their count; null while the model, its first part or its mesh is not there.
varo::TVector4* FadeMaterialColours(varo::gmdCObjModel* model, uint16_t* count) {
    varo::MESH_PART_INFO* part = model != nullptr ? model->GetPart(0) : nullptr;
    if (part == nullptr || part->m_pMesh == nullptr) return nullptr;
    // The buffers are made on first use, and the pointer is then read from the part again. The
    // count is written only on success, so callers start it at 0.
    if (part->m_pMaterialParams == nullptr && !model->MakeMaterialBuffers(0)) return nullptr;
    *count = part->m_materialCount;
    return part->m_pMaterialParams;
}

// The colour of one material by name, or null when the model or the material is missing.
varo::TVector4* FadeMaterialColour(varo::gmdCObjModel* model, uint32_t materialHash) {
    uint16_t count = 0;
    varo::TVector4* colours = FadeMaterialColours(model, &count);
    if (colours == nullptr) return nullptr;
    const int32_t material = model->FindMaterial(0, materialHash);
    // FindMaterial's result is checked at both ends: a negative index means no such material, and
    // the upper bound keeps the access inside the part's colour vectors.
    if (material < 0 || material >= count) return nullptr;
    // Each material owns a run of kMaterialParamVectors vectors and its colour is the first of
    // them, so material 2 starts at 2 * kMaterialParamVectors. Indexing by the material number
    // alone would land inside another material's run.
    return &colours[size_t(material) * varo::kMaterialParamVectors];
}

// The tests go from the model down to the mesh data, each one guarding the next. Only slot 0 is
// looked at, as the fades work on the first part alone.
bool FadeModelReady(const varo::gmdCObjModel* model) {
    if (model == nullptr || model->IsBusy() || !model->IsSlotMeshReady(0)) return false;
    const varo::MESH_PART_INFO* part = model->GetPart(0);
    return part != nullptr && part->m_pMesh != nullptr && part->m_pMesh->GetMeshData() != nullptr;
}

// The top-level records of the menu data's list for the component (members of a record are
// skipped with it).
template <class Fn>
void ForEachListedValue(const varo::CResProperty* resource, Fn&& fn) {
    if (resource == nullptr) return;
    const varo::ParamValueTable& table = resource->GetAppliedValues();
    for (uint32_t i = 0; table.m_pRecords != nullptr && i < table.m_count; ++i) {
        const varo::PropertyValueRecord& record = table.m_pRecords[i];
        fn(record);
        // Together with the loop's own step this lands on the next top-level record: a record at
        // index 0 with 2 descendants moves i to 2, and the increment makes it 3.
        i += record.m_descendantCount;
    }
}

}  // namespace material_fade_detail

using namespace material_fade_detail;

// ---- CMenuAlphaFadeComponent ----

varo::CComponentType* CMenuAlphaFadeComponent::StaticComponentType() {
    // The type object is made once, on the first call, and shared by all instances. Its phase mask
    // has to match the update method the class overrides, here UpdatePhase02.
    static varo::CComponentType s_type("CMenuAlphaFadeComponent", varo::kPhase02);
    return &s_type;
}

bool CMenuAlphaFadeComponent::OnMessage(uint32_t hash, void* argument, int32_t count, const void*) {
    if (hash != "CMenuLayerObjectSetupDone"_h) return false;
    const auto* args = static_cast<const uint32_t*>(argument);
    // The first two arguments must both be present and non-zero; the third is optional and counts
    // as 0 when it is left out.
    if (args == nullptr || count < 2 || args[0] == 0 || args[1] == 0) return false;
    Setup(args[0], args[1], count >= 3 ? args[2] : 0);
    return true;
}

void CMenuAlphaFadeComponent::ApplyResProperty(varo::CResProperty* resProperty) {
    varo::CProperty::ApplyResProperty(resProperty);
    // Starting again from 0 makes a second call replace the list instead of adding to it. Only the
    // record names are used, as material hashes; Setup later turns them into entries.
    m_listedCount = 0;
    ForEachListedValue(resProperty, [&](const varo::PropertyValueRecord& record) {
        if (m_listedCount < kListCapacity) m_listed[m_listedCount++] = record.m_nameHash;
    });
}

void CMenuAlphaFadeComponent::Setup(uint32_t menuId, uint32_t layerHash, uint32_t layerOffset) {
    m_menuId = menuId;
    m_layerHash = layerHash;
    m_layerOffset = layerOffset;
    varo::CMenuLayerObject* layer = FadeLayer(menuId, layerHash, layerOffset);
    // The ids above are stored even when the layer is not found. Existing entries are kept, so a
    // repeated set-up message does not throw away running fades or held alphas.
    if (layer == nullptr || m_entries != nullptr) return;
    const uint32_t count = m_listedCount;
    if (count == 0) return;
    // The entries come from the menu's layer heap when the layer has a menu, otherwise from the
    // constant area. The choice is stored in m_entryAllocator, because FreeEntries must return the
    // block to the same place.
    const uint8_t area = layer->m_menu != nullptr ? layer->m_menu->m_layerHeapId : varo::kAreaConstant;
    auto* entries = static_cast<ALPHA_FADE_ENTRY*>(
        varo::AllocateZeroedFromAllocator(uint64_t{count} * sizeof(ALPHA_FADE_ENTRY), area, {16, 0}));
    if (entries == nullptr) return;
    // Each entry starts idle with a held alpha of -1, so UpdatePhase02 leaves the material's alpha
    // alone until a fade is started.
    for (uint32_t n = 0; n < count; ++n)
        entries[n] = ALPHA_FADE_ENTRY{m_listed[n], 0.0f, 0.0f, -1.0f, 0.0f, 0.0f, false};
    m_entries = entries;
    m_entryCount = static_cast<uint16_t>(count);
    m_entryAllocator = area;
}

varo::gmdCObjModel* CMenuAlphaFadeComponent::Model() const {
    return m_pObject != nullptr ? varo::GetObjectModel(m_pObject) : nullptr;
}

void CMenuAlphaFadeComponent::StartMaterialFade(float targetAlpha, float duration, uint32_t materialHash) {
    varo::gmdCObjModel* model = Model();
    const bool ready = FadeModelReady(model);
    for (uint16_t i = 0; i < m_entryCount; ++i) {
        ALPHA_FADE_ENTRY& entry = m_entries[i];
        // Hash 0 selects every entry; otherwise entries with another hash are passed over, and
        // duplicates of the same hash are all started.
        if (materialHash != 0 && entry.materialHash != materialHash) continue;
        entry.targetAlpha = targetAlpha;
        entry.duration = duration;
        entry.elapsed = 0.0f;
        if (!ready) continue;
        // A fade begun in the middle of another one starts from the alpha on screen at that
        // moment, so there is no jump. Reading it needs the model's material, which is why the
        // ready test comes first.
        if (const varo::TVector4* colour = FadeMaterialColour(model, entry.materialHash)) entry.startAlpha = colour->w;
        entry.active = true;
    }
}

bool CMenuAlphaFadeComponent::IsMaterialFading(uint32_t materialHash) const {
    for (uint16_t i = 0; i < m_entryCount; ++i) {
        if (materialHash == 0) {
            if (m_entries[i].active) return true;
        } else if (m_entries[i].materialHash == materialHash) {
            // For a named material the first matching entry decides; a hash that is not listed
            // counts as not fading.
            return m_entries[i].active;
        }
    }
    return false;
}

void CMenuAlphaFadeComponent::ResetMaterialFade(uint32_t materialHash) {
    for (uint16_t i = 0; i < m_entryCount; ++i) {
        ALPHA_FADE_ENTRY& entry = m_entries[i];
        if (materialHash != 0 && entry.materialHash != materialHash) continue;
        // Everything but the hash goes back to the idle state. The held alpha of -1 matters most:
        // without it UpdatePhase02 would go on writing the old target into the material.
        entry = ALPHA_FADE_ENTRY{entry.materialHash, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f, false};
    }
}

void CMenuAlphaFadeComponent::UpdatePhase02() {
    varo::gmdCObjModel* model = Model();
    const float t = GetDeltaTime();
    for (uint16_t i = 0; i < m_entryCount; ++i) {
        ALPHA_FADE_ENTRY& entry = m_entries[i];
        if (entry.active) {
            // Time is counted before the material is looked up, so a fade whose material is
            // missing for some frames still runs on and shows the alpha due at that time once the
            // material is back.
            entry.elapsed += t;
            varo::TVector4* colour = FadeMaterialColour(model, entry.materialHash);
            if (colour == nullptr) continue;
            // This test comes before the division below, so a duration of 0 ends on the first
            // update and never divides by zero. The exact target is written, which avoids
            // overshooting on a long frame.
            if (entry.elapsed >= entry.duration) {
                colour->w = entry.targetAlpha;
                // The target moves into heldAlpha, the fourth value, and the entry becomes idle.
                // From the next update on the other branch rewrites that alpha, provided it is not
                // negative.
                entry = ALPHA_FADE_ENTRY{entry.materialHash, 0.0f, 0.0f, entry.targetAlpha, 0.0f, 0.0f, false};
            } else {
                // A fade from 1 to 0 over 0.5 seconds has k = 0.25 after 0.125 seconds, which
                // gives 0.75 * 1 + 0.25 * 0 = 0.75.
                const float k = entry.elapsed / entry.duration;
                colour->w = (1.0f - k) * entry.startAlpha + k * entry.targetAlpha;
            }
        } else if (entry.heldAlpha >= 0.0f) {
            // A finished fade stays applied over anything else that writes the alpha.
            if (varo::TVector4* colour = FadeMaterialColour(model, entry.materialHash)) colour->w = entry.heldAlpha;
        }
    }
}

// Clearing the pointer and the count lets both Detach and the destructor call this, stops the
// entry loops at once, and allows Setup to build new entries later.
void CMenuAlphaFadeComponent::FreeEntries() {
    FreeFadeBlock(m_entries, m_entryAllocator);
    m_entries = nullptr;
    m_entryCount = 0;
}

void CMenuAlphaFadeComponent::Detach() {
    FreeEntries();
    varo::CComponent::Detach();
}

// ---- CMenuChangeMaterialColor ----

namespace material_fade_detail {

// The colour of a group written into each of its materials (alpha untouched).
void WriteGroupColour(varo::gmdCObjModel* model, const CMenuChangeMaterialColor::COLOUR_GROUP& group,
                      const float rgb[4]) {
    // Materials that the model does not have are skipped one by one, so the rest of the group is
    // still coloured. The fourth value of rgb is not read.
    for (uint32_t i = 0; i < group.materialCount; ++i) {
        if (varo::TVector4* colour = FadeMaterialColour(model, group.materials[i])) {
            colour->x = rgb[0];
            colour->y = rgb[1];
            colour->z = rgb[2];
        }
    }
}

}  // namespace material_fade_detail

varo::CComponentType* CMenuChangeMaterialColor::StaticComponentType() {
    // Two phases are named because the work is split: UpdatePhase01 restores the loaded materials
    // and UpdatePhase04 writes the group colours.
    static varo::CComponentType s_type("CMenuChangeMaterialColor", varo::kPhase01 | varo::kPhase04);
    return &s_type;
}

void CMenuChangeMaterialColor::Register() {
    varo::CComponent::Register();
    m_receivesMessages = 1;
}

bool CMenuChangeMaterialColor::OnMessage(uint32_t hash, void* argument, int32_t count, const void*) {
    if (hash == "ReserveInitMaterial"_h) {
        // Only the request is noted here. UpdatePhase01 does the copying once the component is set
        // up and the model can be found, so the message may arrive early.
        m_initRequested = true;
        return true;
    }
    if (hash != "CMenuLayerObjectSetupDone"_h) return false;
    const auto* args = static_cast<const uint32_t*>(argument);
    if (args != nullptr && count >= 2) {
        m_menuId = args[0];
        m_layerHash = args[1];
        m_layerOffset = static_cast<uint16_t>(count >= 3 ? args[2] : 0);
    }
    return true;
}

// The model is looked up through menu and layer on every call instead of being kept, so a layer
// that has gone gives null and not an old pointer.
varo::gmdCObjModel* CMenuChangeMaterialColor::LayerModel() const {
    varo::CMenuLayerObject* layer = FadeLayer(m_menuId, m_layerHash, m_layerOffset);
    return layer != nullptr && layer->GetModelObject() != nullptr ? varo::GetObjectModel(layer->GetModelObject())
                                                                 : nullptr;
}

// Nothing is written to the model here; UpdatePhase04 picks the colour up. It needs no slots, so
// it may be called before Setup has succeeded.
void CMenuChangeMaterialColor::SetCurrentColor(uint32_t groupKey, float r, float g, float b) {
    m_currentColour[0] = r;
    m_currentColour[1] = g;
    m_currentColour[2] = b;
    m_currentGroup = groupKey;
}

void CMenuChangeMaterialColor::ApplyResProperty(varo::CResProperty* resProperty) {
    varo::CProperty::ApplyResProperty(resProperty);
    // The list is kept here: the menu data's values are only lent while the component is made.
    m_groupCount = 0;
    ForEachListedValue(resProperty, [&](const varo::PropertyValueRecord& record) {
        // Groups keep their list order, and a group's index here is also its index in m_slots. A
        // group without materials therefore still takes a place.
        if (m_groupCount >= kGroupCapacity) return;
        COLOUR_GROUP& group = m_groups[m_groupCount++];
        group = COLOUR_GROUP{};
        group.key = record.m_nameHash;
        const varo::ParamValue& value = record.m_value;
        // Text, pointer and empty values hold no material hashes, so the group is kept with its
        // key and no materials, and FindGroup and UpdatePhase04 pass over it.
        if (value.m_type == varo::kParamText || value.m_type == varo::kParamPointer ||
            value.m_type == varo::kParamNone)
            return;
        // Surplus materials are cut off: a value with 10 hashes fills the group with its first 8.
        for (uint32_t i = 0; i < value.m_count && group.materialCount < kGroupMaterialCapacity; ++i)
            group.materials[group.materialCount++] = static_cast<uint32_t>(value.GetInt64(i));
    });
}

int32_t CMenuChangeMaterialColor::FindGroup(uint32_t groupKey) const {
    // Both limits are needed: the first keeps to listed groups, the second makes the result a
    // valid index into m_slots. Before Setup the slot count is 0, so the answer is -1.
    for (uint32_t i = 0; i < m_groupCount && i < m_slotCount; ++i) {
        if ((groupKey == 0 || m_groups[i].key == groupKey) && m_groups[i].materialCount != 0)
            return static_cast<int32_t>(i);
    }
    return -1;
}

void CMenuChangeMaterialColor::SetGroupColor(uint32_t groupKey, float r, float g, float b) {
    // Key 0 is refused here, although FindGroup would take it as the first group with materials.
    // The colour is only stored; it shows once ApplyGroup has marked the slot.
    const int32_t index = groupKey != 0 && m_slots != nullptr ? FindGroup(groupKey) : -1;
    if (index < 0) return;
    m_slots[index].colour[0] = r;
    m_slots[index].colour[1] = g;
    m_slots[index].colour[2] = b;
}

void CMenuChangeMaterialColor::ApplyGroup(uint32_t groupKey) {
    if (!m_setUp || m_slots == nullptr) return;
    const int32_t index = FindGroup(groupKey);
    if (index < 0) return;
    // The mark stays set until the slots are freed, so several groups can be applied side by side,
    // each with its own colour.
    m_slots[index].apply = true;
    // UpdatePhase04 tests the current group before the slots, so a current group left in place
    // would hide the slot colour just applied.
    m_currentGroup = 0;
}

bool CMenuChangeMaterialColor::Setup() {
    if (m_menuId == 0 || m_layerHash == 0) return false;
    varo::gmdCObjModel* model = LayerModel();
    // Any failure up to here changes nothing, and UpdatePhase04 tries again on its next call.
    if (model == nullptr || model->GetMeshPartCount() == 0 || !FadeModelReady(model)) return false;
    FreeSlots();
    // At least one slot is made, so a component without listed groups still gets a block and
    // counts as set up, which the material reset in UpdatePhase01 depends on.
    const uint32_t count = m_groupCount > 0 ? m_groupCount : 1;
    const uint8_t area = model->GetAllocatorId();
    m_slots = static_cast<MATERIAL_COLOR_SLOT*>(varo::AllocateZeroedFromAllocator(
        uint64_t{count} * sizeof(MATERIAL_COLOR_SLOT), area & varo::kAreaIdMask, {16, 0}));
    if (m_slots == nullptr) return false;
    m_slotCount = count;
    m_slotAllocator = area;
    m_setUp = true;
    return true;
}

void CMenuChangeMaterialColor::UpdatePhase01() {
    // The request stays pending until set-up is done and the model is found; it is cleared only
    // after the loop over the parts.
    if (!m_setUp || !m_initRequested) return;
    varo::gmdCObjModel* model = LayerModel();
    if (model == nullptr) return;
    for (uint8_t slot = 0; slot < model->GetMeshPartCount(); ++slot) {
        varo::MESH_PART_INFO* part = model->GetPart(slot);
        if (part == nullptr || part->m_pMesh == nullptr || part->m_pMaterialParams == nullptr) continue;
        const varo::MESH_RES_DATA* data = part->m_pMesh->GetMeshData();
        if (data == nullptr || data->materialValues == nullptr) continue;
        // The smaller count bounds the copy on both sides: with 6 materials in the part and 4 in
        // the mesh data, 4 are restored. Whole runs of parameter vectors are copied, so alpha goes
        // back to its loaded value too.
        const uint16_t n = part->m_materialCount < data->materialCount ? part->m_materialCount : data->materialCount;
        std::memcpy(static_cast<void*>(part->m_pMaterialParams), data->materialValues,
                    size_t{n} * varo::kMaterialParamVectors * sizeof(varo::TVector4));
    }
    m_initRequested = false;
}

void CMenuChangeMaterialColor::UpdatePhase04() {
    if (!m_setUp && !Setup()) return;
    m_layerModel = LayerModel();
    if (m_layerModel == nullptr) return;
    for (uint32_t slot = 0; slot < m_groupCount; ++slot) {
        const COLOUR_GROUP& group = m_groups[slot];
        if (group.materialCount == 0) continue;
        // The current group wins over a marked slot of the same group. A group that matches
        // neither test is not written, so its materials keep whatever colour they have.
        if (group.key == m_currentGroup) {
            WriteGroupColour(m_layerModel, group, m_currentColour);
        } else if (slot < m_slotCount && m_slots[slot].apply) {
            WriteGroupColour(m_layerModel, group, m_slots[slot].colour);
        }
    }
}

void CMenuChangeMaterialColor::FreeSlots() {
    FreeFadeBlock(m_slots, m_slotAllocator);
    m_slots = nullptr;
    m_slotCount = 0;
}

void CMenuChangeMaterialColor::Detach() {
    FreeSlots();
    // With the flag down, the next UpdatePhase04 runs Setup again and makes new slots instead of
    // working without any.
    m_setUp = false;
    m_layerModel = nullptr;
    varo::CComponent::Detach();
}

// ---- CMenuRefModelFadeCtrl ----

// clang-format off
VARO_PROPERTY_TABLE(CMenuRefModelFadeCtrl, varo::CComponent::PropertyTable()){
    VARO_PROP(m_refMeshNameCrc),
    VARO_PROP(m_matInfoIdx),
    VARO_PROP(m_fadeType),
    VARO_PROP(m_bSetup),
} VARO_PROPERTY_TABLE_END;
// clang-format on

varo::CComponentType* CMenuRefModelFadeCtrl::StaticComponentType() {
    static varo::CComponentType s_type("CMenuRefModelFadeCtrl", varo::kPhase02);
    return &s_type;
}

bool CMenuRefModelFadeCtrl::Setup() {
    varo::gmdCObjModel* model = m_pObject != nullptr ? varo::GetObjectModel(m_pObject) : nullptr;
    if (model == nullptr || model->GetMeshPartCount() == 0) return false;
    varo::MESH_PART_INFO* part = model->GetPart(0);
    const varo::MESH_RES_DATA* data =
        part != nullptr && part->m_pMesh != nullptr ? part->m_pMesh->GetMeshData() : nullptr;
    const varo::MESH_GEOMETRY* geometry = model->GetPartGeometry(0);
    // Data is non-null only when the part and its mesh are, so this test also covers the uses of
    // part further down.
    if (data == nullptr || data->nodeNameHashes == nullptr || geometry == nullptr) return false;
    // The node count serves as the "not found" value, since valid indices end one below it. The
    // first node with the wanted hash is taken.
    uint32_t node = data->nodeCount;
    for (uint32_t i = 0; i < data->nodeCount; ++i) {
        if (data->nodeNameHashes[i] == m_refMeshNameCrc) {
            node = i;
            break;
        }
    }
    // The node index is also used as a primitive index below, so it has to lie inside both lists.
    if (node >= data->nodeCount || node >= geometry->primitiveCount || part->m_nodeCount == 0) return false;
    // Visibility is one bit per node in 32-bit words: node 37 is bit 5 of word 1. Clearing it
    // hides the carrier, whose material is still read for its colour.
    if (node < part->m_nodeCount && part->m_pVisibleBits != nullptr) part->m_pVisibleBits[node / 32] &= ~(1u << (node % 32));
    m_matInfoIdx = geometry->primitives[node].materialIndex;
    m_bSetup = true;
    return true;
}

void CMenuRefModelFadeCtrl::GetColor(float out[4]) const {
    // Zeroing first gives every early return below a defined result, which GetAlpha and
    // UpdatePhase02 rely on.
    out[0] = out[1] = out[2] = out[3] = 0.0f;
    if (!m_bSetup || m_pObject == nullptr) return;
    uint16_t count = 0;
    const varo::TVector4* colours = FadeMaterialColours(varo::GetObjectModel(m_pObject), &count);
    if (colours == nullptr || m_matInfoIdx >= count) return;
    const varo::TVector4& c = colours[size_t{m_matInfoIdx} * varo::kMaterialParamVectors];
    out[0] = c.x;
    out[1] = c.y;
    out[2] = c.z;
    out[3] = c.w;
}

float CMenuRefModelFadeCtrl::GetAlpha() const {
    float colour[4];
    GetColor(colour);
    return colour[3];
}

void CMenuRefModelFadeCtrl::UpdatePhase02() {
    varo::FADE_SLOT_SET* fades = varo::GetFadeSlotSet();
    if (fades == nullptr) return;
    float carrier[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    // Setup is tried on each update until it succeeds. Until then the carrier stays all zero,
    // which the line below turns into opaque black, so the screen is covered while the carrier is
    // missing.
    if (m_bSetup || Setup()) GetColor(carrier);
    // An opaque carrier leaves the screen clear; a transparent one covers it with its colour.
    const float colour[4] = {carrier[0], carrier[1], carrier[2], 1.0f - carrier[3]};
    // Start and end colour are the same and the duration is 0, so the fade takes the value without
    // a transition. A carrier alpha of 0.25 gives a cover of 0.75.
    varo::StartFade(fades, varo::kFadeSlotMain, colour, colour, 0.0f, true);
}

CMenuAlphaFadeComponent* FindMenuAlphaFade(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    // The property is found by its name hash and then checked by type; the cast gives null both
    // for a missing property and for one of another class.
    return dynamic_cast<CMenuAlphaFadeComponent*>(object->FindProperty("CMenuAlphaFadeComponent"_h, false));
}

CMenuChangeMaterialColor* FindMenuChangeMaterialColor(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    return dynamic_cast<CMenuChangeMaterialColor*>(object->FindProperty("CMenuChangeMaterialColor"_h, false));
}

}  // namespace vesk
