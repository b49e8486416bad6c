// The arranged map's lights: the global, local and extra light objects loaded from the map's
// files and registered with the light manager under the map's id, the blocks' private copies
// ("%s_inst") with the redirect from the slot they stand in for, re-binding light data to slots,
// and the light an actor in a block is lit by.
#include <cstdio>
#include <cstring>

#include "engine/file/res_object.h"
#include "engine/file/res_object_setup.h"
#include "engine/foundation/hash.h"
#include "engine/light/light_data.h"
#include "engine/light/light_manager.h"
#include "engine/model/model_requests.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "engine/pipeline/render_pipeline.h"
#include "game/map/arrangement/map_arrangement.h"
#include "game/event/event_light_override.h"
#include "game/world/map/map_entry_table.h"
#include "game/map/lights/map_light_data.h"

namespace vesk {

using varo::operator""_h;

namespace arrangement_lights_detail {

// Characters dropped from the front of a node name before it goes into a path: "light_l_a01"
// leaves "a01".
constexpr uint32_t kLightNamePrefix = 8;  // "light_g_", "light_l_", "light_s_"

// Walks the object's property links and returns the first that is light data. Null for a null
// object or one without light data, so the result needs a check before use.
varo::CLightData* FindLightDataOf(varo::CObject* object) {
    if (object == nullptr) return nullptr;
    for (varo::CObjectLink* link = object->GetFirstProperty(); link != nullptr; link = link->GetNextLink()) {
        if (auto* data = dynamic_cast<varo::CLightData*>(link)) return data;
    }
    return nullptr;
}

// Points a used slot's light object at `data` again. An unused slot or null data changes nothing.
// The two switches say what is reset besides the owner: ApplyLights clears both fields for the
// map's own lights, only the flags for copies (their kind 1 must survive), and neither for the
// default light.
void Bind(varo::CLightManager& lights, uint16_t slot, varo::CLightData* data, bool clearKind, bool clearFlags) {
    if (!lights.IsUsed(slot) || data == nullptr) return;
    varo::CLightObject* light = lights.GetLight(slot);
    light->m_pOwner = data;
    if (clearKind) light->m_kind = 0;
    if (clearFlags) light->m_flags = 0;
}

// Both tests are needed because CreateBlockLights hands the slot's light data straight to the copy
// as its source.
bool IsUsableWithData(const varo::CLightManager& lights, uint16_t slot) {
    return lights.IsUsable(slot) && varo::FindSlotLightData(slot) != nullptr;
}

}  // namespace arrangement_lights_detail

using namespace arrangement_lights_detail;

// Requests the light resource of one arrangement node and makes the object that carries it. The
// resource is only stored here; RegisterAllLights applies it later, after AreLightsLoading has
// turned false. Null when the node index is out of range, the map has no data or owner, or the
// path, the request or the object fails.
varo::CObject* CMapArrangementParam::LoadBlockLight(uint16_t node) {
    if (m_data == nullptr || node >= m_data->count || m_owner == nullptr) return nullptr;
    const char* full = m_data->nodes[node].name;
    // A name of eight characters or fewer gives an empty string, which keeps the pointer inside
    // the name.
    const char* name = std::strlen(full) > kLightNamePrefix ? full + kLightNamePrefix : "";
    char path[256];
    if (!BuildBlockNamedPath(path, sizeof path, "MapBlockLight"_h, m_basePath, "LIGHT_NAME"_h, name)) return nullptr;
    varo::CResObject* resource = varo::RequestObjectLoad(m_allocatorId, path, false);
    if (resource == nullptr) return nullptr;
    char objectName[64];
    std::snprintf(objectName, sizeof objectName, "light_%s", name);
    varo::CObject* object = varo::CreatePooledObject(m_allocatorId, objectName, m_owner, 0);
    if (object == nullptr) return nullptr;
    // The object's pointer gets a reference of its own, taken before the pointer is stored.
    resource->AddRef();
    object->m_pResObject = resource;  // applied once every light resource has loaded
    return object;
}

// True as soon as one light object of the map (global, block or extra) has a resource still
// pending. A ref without an object or without a resource counts as done, so a light that could not
// be created never holds up the map. The private copies are not asked, since they are filled from
// light data and not from a resource.
bool CMapArrangementParam::AreLightsLoading() const {
    auto loading = [](const ArrangeLightRef& ref) {
        const auto* resource = ref.object != nullptr ? static_cast<const varo::CResObject*>(ref.object->m_pResObject) : nullptr;
        return resource != nullptr && resource->IsLoadPending();
    };
    if (loading(m_globalLight)) return true;
    for (uint32_t i = 0; i < m_blockCount; ++i) {
        if (loading(m_blocks[i].light)) return true;
    }
    for (uint32_t i = 0; i < m_extraLightCount; ++i) {
        if (loading(m_extraLights[i])) return true;
    }
    return false;
}

bool CMapArrangementParam::PrepareGlobalLight() {
    if (m_globalLightNode != 0xFFFF) {
        const varo::CObject* object = m_globalLight.object;
        const auto* resource = object != nullptr ? static_cast<const varo::CResObject*>(object->m_pResObject) : nullptr;
        return resource == nullptr || !resource->IsLoadPending();
    }
    if (m_globalLight.object != nullptr) return true;
    const varo::LightIndex fallback = varo::GetDefaultLightIndex();
    varo::CLightData* source = varo::FindSlotLightData(fallback);
    if (source == nullptr || m_owner == nullptr) return false;  // no default light yet
    varo::CObject* object = varo::CreatePooledObject(m_allocatorId, "light_tmp", m_owner, 0);
    varo::CLightData* copy = object != nullptr ? varo::GetOrAddLightData(object) : nullptr;
    if (copy == nullptr) {
        if (object != nullptr) varo::CObject::Delete(object);
        return false;
    }
    varo::CopyObjectParamBlock(source, copy);
    m_globalLight.object = object;
    return true;
}

// Registers the ref's light data with the light manager. Slot and data are written into the ref
// only on success, so a failed ref keeps the slot it had, and a slot of 0xFFFF goes on meaning
// "not registered" to the other methods.
bool CMapArrangementParam::RegisterLightRef(ArrangeLightRef& ref, bool persistent) {
    varo::CLightManager* lights = varo::GetLightManager();
    varo::CLightData* data = FindLightDataOf(ref.object);
    if (lights == nullptr || data == nullptr) return false;
    varo::LIGHT_ADD_DESC desc;
    desc.owner = data;
    // The map id is the key of the map's lights; ReleaseAllLights passes the same id to release
    // them as a group.
    desc.key = static_cast<int32_t>(m_mapId);
    desc.typeHash = varo::CLightData::GetLightDataTypeHash();
    desc.id = ref.object->GetNameCrc();
    const varo::LightIndex slot = varo::AddOwnedLight(desc, 1);
    if (slot == varo::kLightIndexNone) return false;
    lights->SetPersistent(slot, persistent);
    ref.slot = slot;
    ref.data = data;
    return true;
}

// Applies each loaded resource to its object and then registers the light. The order matters:
// RegisterLightRef looks for light data among the object's properties, and the setup from the
// resource comes first so that it can supply them. Only the global light is made persistent.
void CMapArrangementParam::RegisterAllLights() {
    // A light whose resource did not apply stays unregistered (its block has no local light).
    auto apply = [](ArrangeLightRef& ref) {
        varo::CObject* object = ref.object;
        // An object without a resource passes as already set up, a null object fails.
        if (object == nullptr || object->m_pResObject == nullptr) return object != nullptr;
        return varo::SetupFromResource(object, static_cast<varo::CResObject*>(object->m_pResObject));
    };
    if (apply(m_globalLight)) RegisterLightRef(m_globalLight, true);
    for (uint32_t i = 0; i < m_blockCount; ++i) {
        if (m_blocks[i].light.object != nullptr && apply(m_blocks[i].light)) RegisterLightRef(m_blocks[i].light, false);
    }
    for (uint32_t i = 0; i < m_extraLightCount; ++i) {
        if (apply(m_extraLights[i])) RegisterLightRef(m_extraLights[i], false);
    }
}

// The global light's private copy while there is one, otherwise the global light itself. The
// result is 0xFFFF when neither is registered, so callers have to test the slot.
uint16_t CMapArrangementParam::GetCurrentGlobalSlot() const {
    return m_instanceLight.slot != 0xFFFF ? m_instanceLight.slot : m_globalLight.slot;
}

// Hands the slot to the block's parameter object; a block that has none is skipped.
void CMapArrangementParam::AttachBlockLight(const ArrangementBlock& block, uint16_t slot) const {
    if (CMapBlockParam* param = GetBlockParam(block)) param->AttachLight(slot);
}

// A private copy of a light under the map root, registered (not persistent) as a slot of
// kind 1 (a copy); false (and nothing left behind) when it cannot be made.
static bool MakeInstanceLight(CMapArrangementParam& self, ArrangeLightRef& instance, const char* name,
                              varo::CLightData* base, varo::CObject* parent, uint8_t allocatorId,
                              bool (CMapArrangementParam::*registerRef)(ArrangeLightRef&, bool)) {
    char objectName[64];
    // Names too long for the buffer are cut to 63 characters, the "_inst" ending included.
    std::snprintf(objectName, sizeof objectName, "%s_inst", name);
    varo::CObject* object = varo::CreatePooledObject(allocatorId, objectName, parent, 0);
    varo::CLightData* data = object != nullptr ? varo::GetOrAddLightData(object) : nullptr;
    if (data == nullptr) {
        if (object != nullptr) varo::CObject::Delete(object);
        return false;
    }
    // The values are copied before registration, so the new slot never shows an unfilled light.
    varo::CopyObjectParamBlock(base, data);
    instance.object = object;
    // On failure the object is deleted at once and the ref reset, which leaves the slot at 0xFFFF
    // and lets a later CreateBlockLights try again.
    if (!(self.*registerRef)(instance, false)) {
        varo::CObject::Delete(object);
        instance = ArrangeLightRef();
        return false;
    }
    if (varo::CLightManager* lights = varo::GetLightManager()) lights->GetLight(instance.slot)->m_kind = 1;
    return true;
}

// Makes the private copies for the listed blocks, or for every block when `ids` is null; a list
// with count 0 matches no block. Returns true when at least one copy was made by this call. Blocks
// that already have a copy are passed over, so it can be called again as more blocks become ready.
bool CMapArrangementParam::CreateBlockLights(const uint32_t* ids, uint32_t count) {
    varo::CLightManager* lights = varo::GetLightManager();
    if (!IsReady() || lights == nullptr) return false;
    bool made = false;
    for (uint32_t i = 0; i < m_blockCount; ++i) {
        ArrangementBlock& block = m_blocks[i];
        if (ids != nullptr) {
            bool listed = false;
            for (uint32_t k = 0; k < count && !listed; ++k) listed = ids[k] == block.id;
            if (!listed) continue;
        }
        const varo::ActiveMapRecord* record = GetActiveRecord(block);
        const bool live = record != nullptr && record->ready != 0;
        // A block qualifies when its map record is ready or it has a light of its own, and it has
        // no copy yet. A block that is not live but owns slot 12 gets a copy; a live one that
        // already has copy 30 does not.
        if (!(live || block.light.slot != 0xFFFF) || block.instance.slot != 0xFFFF) continue;
        // A block without its own light copies the current global one. The global copy is made
        // after this loop, so the first call takes the original global slot and later calls take
        // its copy.
        const uint16_t base = block.light.slot != 0xFFFF ? block.light.slot : GetCurrentGlobalSlot();
        if (!IsUsableWithData(*lights, base)) continue;
        if (!MakeInstanceLight(*this, block.instance, block.name, varo::FindSlotLightData(base), m_owner, m_allocatorId,
                               &CMapArrangementParam::RegisterLightRef))
            continue;
        // Only a block's own slot is redirected to the copy. A block that borrowed the global
        // light must not redirect the global slot, which serves the whole map; ChooseActorLight
        // finds such a copy through the block instead.
        if (block.light.slot != 0xFFFF) lights->SetLightTag(block.light.slot, block.instance.slot);
        AttachBlockLight(block, block.instance.slot);
        made = true;
    }
    // The global light's copy does not depend on `ids`. It gets no redirect either; users reach it
    // through GetCurrentGlobalSlot.
    if (m_instanceLight.slot == 0xFFFF && IsUsableWithData(*lights, m_globalLight.slot)) {
        const char* name = m_globalLight.object != nullptr ? m_globalLight.object->GetName() : "global";
        made |= MakeInstanceLight(*this, m_instanceLight, name, varo::FindSlotLightData(m_globalLight.slot), m_owner,
                                  m_allocatorId, &CMapArrangementParam::RegisterLightRef);
    }
    return made;
}

// Undoes CreateBlockLights: redirects are cleared, copies removed and the blocks attached to their
// own slots again. Returns whether there was any copy to release.
bool CMapArrangementParam::ReleaseBlockLights() {
    varo::CLightManager* lights = varo::GetLightManager();
    bool existed = false;
    auto release = [&](ArrangeLightRef& instance) {
        // The slot goes first because its light object points at light data held by the object
        // that is deleted next.
        if (lights != nullptr) lights->RemoveLight(instance.slot);
        if (instance.object != nullptr) instance.object->RequestDelete();
        instance = ArrangeLightRef();
        existed = true;
    };
    for (uint32_t i = 0; i < m_blockCount; ++i) {
        ArrangementBlock& block = m_blocks[i];
        if (block.instance.slot == 0xFFFF) continue;
        // The redirect is cleared before the copy's slot is removed, so no lookup is led to a slot
        // that is gone.
        if (lights != nullptr && lights->IsUsed(block.light.slot)) lights->SetLightTag(block.light.slot, 0xFFFF);
        release(block.instance);
        // A block without its own light is attached to 0xFFFF, meaning no slot.
        AttachBlockLight(block, block.light.slot);
    }
    if (m_instanceLight.slot != 0xFFFF) release(m_instanceLight);
    return existed;
}

// Binds the map's slots to their light data again and either refreshes the copies from their
// originals or, with `release`, drops them first. The blocks are told last, when every slot is in
// its final state.
void CMapArrangementParam::ApplyLights(bool release) {
    varo::CLightManager* lights = varo::GetLightManager();
    if (lights == nullptr) return;
    // The wait has to stay ahead of the first change to slots or light data below.
    WaitForMapLightReaders();
    if (release) ReleaseBlockLights();
    Bind(*lights, varo::GetDefaultLightIndex(), varo::GetRenderPipeline().m_lightData, false, false);
    Bind(*lights, m_globalLight.slot, m_globalLight.data, true, true);
    // Brings one copy back in line with its base. Its kind stays, its flags are cleared, and the
    // values are copied only while the base slot is usable.
    auto refresh = [&](ArrangeLightRef& instance, const ArrangeLightRef& base) {
        if (release || instance.slot == 0xFFFF) return;
        Bind(*lights, instance.slot, instance.data, false, true);
        if (lights->IsUsable(base.slot)) varo::CopyObjectParamBlock(base.data, instance.data);
    };
    refresh(m_instanceLight, m_globalLight);
    for (uint32_t i = 0; i < m_blockCount; ++i) {
        ArrangementBlock& block = m_blocks[i];
        Bind(*lights, block.light.slot, block.light.data, true, true);
        // A block without its own light is refreshed from the original global light, not from the
        // global copy.
        refresh(block.instance, block.light.slot != 0xFFFF ? block.light : m_globalLight);
    }
    for (uint32_t i = 0; i < m_extraLightCount; ++i) Bind(*lights, m_extraLights[i].slot, m_extraLights[i].data, true, true);
    const uint32_t hash = "OnApplyBlockLight"_h;
    if (varo::IMapController* maps = varo::GetMapController()) {
        for (uint32_t i = 0; i < m_blockCount; ++i) {
            // Blocks without a map slot have nobody to receive the event.
            if (m_blocks[i].slot != varo::kInvalidMapIndex) maps->SendMapEvent(m_blocks[i].slot, &hash, nullptr, 0, 0);
        }
    }
}

// Switches the global light and the own lights of blocks that hold a map slot. Copies and extra
// lights keep their state, and unused slots are skipped.
void CMapArrangementParam::SetLightsEnabled(bool on) {
    varo::CLightManager* lights = varo::GetLightManager();
    if (lights == nullptr) return;
    auto set = [&](uint16_t slot) {
        if (lights->IsUsed(slot)) lights->GetLight(slot)->m_enabled = on ? 1 : 0;
    };
    set(m_globalLight.slot);
    for (uint32_t i = 0; i < m_blockCount; ++i) {
        if (m_blocks[i].slot != varo::kInvalidMapIndex) set(m_blocks[i].light.slot);
    }
}

void CMapArrangementParam::ReleaseAllLights() {
    // The slots are released before the refs are reset, since the refs hold the only slot numbers
    // used here.
    varo::ReleaseLight(m_globalLight.slot);
    varo::ReleaseLight(m_instanceLight.slot);
    varo::ReleaseLightGroup(static_cast<int32_t>(m_mapId));
    m_globalLight = ArrangeLightRef();
    m_instanceLight = ArrangeLightRef();
    for (ArrangeLightRef& extra : m_extraLights) extra = ArrangeLightRef();
    m_extraLightCount = 0;
}

// Picks the slot an actor is lit by in two steps: first the slot meant for it (the layout's
// choice, else the block's own light, else the current global one), then the copy that stands in
// for that slot.
void CMapArrangementParam::ChooseActorLight(MapActorEntry& actor, const ArrangementBlock* block) const {
    const varo::CLightManager* lights = varo::GetLightManager();
    uint16_t slot = block != nullptr && block->light.slot != 0xFFFF ? block->light.slot : GetCurrentGlobalSlot();
    bool fromLayout = false;
    // A negative layout index means no layout entry; it is ruled out before the cast, which would
    // turn it into a huge number.
    if (m_layout != nullptr && actor.layoutIndex >= 0 && static_cast<uint32_t>(actor.layoutIndex) < MapLayoutSet::kEnvPerGroup) {
        const MapEnvSlot& env = m_layout->env[0][actor.layoutIndex];
        if (env.enabled != 0 && env.light >= 0) {
            slot = static_cast<uint16_t>(env.light);
            fromLayout = true;
        }
    }
    // The slot's redirect wins, then the block's copy. With own slot 12 redirected to 30 the actor
    // gets 30; a block on global slot 3 without a redirect but with copy 31 gives 31.
    uint16_t substitute = lights != nullptr ? lights->GetLightTag(slot) : uint16_t{0xFFFF};
    if (substitute == 0xFFFF && block != nullptr) substitute = block->instance.slot;
    const bool eventOverride = IsEventLightOverride();
    const bool keepsGlobal = substitute != 0xFFFF && lights != nullptr && (lights->GetLight(substitute)->m_flags & 1u) != 0;
    // When the layout names the global light itself, the actor gets the global copy and not the
    // block's. With global 3, its copy 9 and block copy 31, layout light 3 gives 9; during an
    // event override, or when bit 0 is set in the substitute's flags, it gives 31.
    if (fromLayout && slot == m_globalLight.slot && !eventOverride && !keepsGlobal) {
        actor.result.lightSlot = GetCurrentGlobalSlot();
    } else {
        actor.result.lightSlot = substitute != 0xFFFF ? substitute : slot;
    }
}

}  // namespace vesk
