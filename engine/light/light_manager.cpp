// The light manager's slot table and the published manager.
#include "engine/light/light_manager.h"

#include "engine/foundation/registration.h"
#include "engine/model/render_event.h"

namespace varo {
namespace light_manager_detail {

// Keeps lights in a static slot table, run by one manager that start-up publishes through a
// pointer. Adding fills the lowest free slot at once, while removing only sets a mark that Update
// later acts on, so an index stays valid until then. Most access goes through IsUsed, which turns
// stale or out-of-range indices into neutral answers. The free functions at the end fetch the
// published manager on each call and fall back to a fixed answer when there is none.
LIGHT_SLOT g_lightSlots[CLightManager::kCapacity];
CLightManager g_lightManager;
CLightManager* g_pLightManager = nullptr;

void StartLightManager() {
    InitLightManager();
}
// Only unpublishes the manager; the slots keep their contents, and the free functions then take
// their branches for a null manager.
void StopLightManager() {
    g_pLightManager = nullptr;
}

VARO_STARTUP_RECORD(kLightManagerRecord, StartupKind::kStaticObject, kStartupRankEngine, &StartLightManager,
                    &StopLightManager, nullptr);

}  // namespace light_manager_detail

void CLightManager::Reset(LIGHT_SLOT* slots, uint32_t capacity) {
    m_pSlots = slots;
    // A null array forces capacity 0, so the loops and the index checks against m_capacity never
    // reach m_pSlots.
    m_capacity = slots != nullptr ? capacity : 0;
    // Assumes that slot 0 is free, so the array has to be emptied before it is handed over.
    m_firstFree = m_capacity > 0 ? 0 : -1;
    m_hook = nullptr;
}

// Relies on every slot below from being used, since it never looks back. With from equal to the
// capacity, as after filling slot 127 of 128, the loop does not run and the table counts as full.
void CLightManager::AdvanceFirstFree(int32_t from) {
    for (uint32_t i = static_cast<uint32_t>(from); i < m_capacity; ++i) {
        if (m_pSlots[i].light.m_used == 0) {
            m_firstFree = static_cast<int32_t>(i);
            return;
        }
    }
    m_firstFree = -1;
}

LightIndex CLightManager::AddLight(int32_t key, const CLightObject& light) {
    if (m_firstFree < 0 || static_cast<uint32_t>(m_firstFree) >= m_capacity) return kLightIndexNone;
    const int32_t index = m_firstFree;
    LIGHT_SLOT& slot = m_pSlots[index];
    slot.key = key;
    slot.tag = 0xFFFF;
    // Copies every field, including m_removeRequest: a description that carries the mark would be
    // emptied at the next Update.
    slot.light = light;
    // Has to follow the copy, which overwrites m_used with the description's own value.
    slot.light.m_used = 1;
    // With slots 0, 1 and 3 used, the light goes into 2 and the search from 3 stops at 4.
    AdvanceFirstFree(index + 1);
    return static_cast<LightIndex>(index);
}

LightIndex CLightManager::AddLight(const LIGHT_ADD_DESC& desc, uint8_t enabled) {
    CLightObject light;
    light.m_pOwner = desc.owner;
    light.m_pPrevOwner = desc.owner;
    light.m_typeHash = desc.typeHash;
    light.m_id = desc.id;
    light.m_weight = 0.0f;
    light.m_enabled = enabled;
    light.m_timeFlag = 1;
    return AddLight(desc.key, light);
}

void CLightManager::RemoveLight(LightIndex index) {
    if (index == kLightIndexNone || index >= m_capacity) return;
    // The slot stays used until Update. A mark on a free slot is overwritten if AddLight fills
    // that slot first.
    m_pSlots[index].light.m_removeRequest = 1;
}

void CLightManager::RemoveLightsByKey(int32_t key) {
    for (uint32_t i = 0; i < m_capacity; ++i) {
        if (m_pSlots[i].light.m_used != 0 && m_pSlots[i].key == key) m_pSlots[i].light.m_removeRequest = 1;
    }
}

void CLightManager::RemoveAllLights() {
    for (uint32_t i = 0; i < m_capacity; ++i) {
        if (m_pSlots[i].light.m_used != 0) m_pSlots[i].light.m_removeRequest = 1;
    }
}

// An owner counts as gone only when its pointer is null, which ClearOwner sees to; the usual path
// is ClearOwner, this call, then Update.
void CLightManager::RemoveOrphanLights() {
    for (uint32_t i = 0; i < m_capacity; ++i) {
        if (m_pSlots[i].light.m_used != 0 && m_pSlots[i].light.m_pOwner == nullptr) {
            m_pSlots[i].light.m_removeRequest = 1;
        }
    }
}

void CLightManager::Update() {
    for (uint32_t i = 0; i < m_capacity; ++i) {
        LIGHT_SLOT& slot = m_pSlots[i];
        // The mark outranks holders and the persistent flag, as Clear resets those too. With the
        // first free index at 5 and slots 2 and 3 marked, slot 2 lowers it to 2 and slot 3 leaves
        // it there.
        if (slot.light.m_removeRequest != 0) {
            slot.Clear();
            // Compared as unsigned, so a full table (-1) always takes the freed slot.
            if (i < static_cast<uint32_t>(m_firstFree)) m_firstFree = static_cast<int32_t>(i);
        } else if (slot.light.m_used != 0) {
            slot.light.m_pPrevOwner = slot.light.m_pOwner;
        }
    }
}

namespace {
// One object shared by both GetLight overloads for every index that is not in use.
CLightObject& DefaultLightObject() {
    static CLightObject s_default;
    return s_default;
}
}  // namespace

bool CLightManager::IsUsed(LightIndex index) const {
    // The range test comes first, so the array is not read for an index past the table.
    return index < m_capacity && m_pSlots[index].light.m_used != 0;
}

const CLightObject* CLightManager::GetLight(LightIndex index) const {
    return IsUsed(index) ? &m_pSlots[index].light : &DefaultLightObject();
}

CLightObject* CLightManager::GetLight(LightIndex index) {
    if (IsUsed(index)) return &m_pSlots[index].light;
    // Callers may write through the answer; the default object is put back to its state each time.
    CLightObject& fallback = DefaultLightObject();
    // This also resets the object behind pointers handed out by earlier misses, so nothing written
    // there lasts.
    fallback = CLightObject{};
    return &fallback;
}

// Of the draw only its context is examined; the other conditions concern the slot.
bool CLightManager::AcceptsDraw(LightIndex index, const MODEL_RENDER_EVENT& draw) const {
    if (draw.context == nullptr || !IsUsed(index)) return false;
    const CLightObject& light = m_pSlots[index].light;
    return light.m_enabled != 0 && light.m_pOwner != nullptr && light.m_removeRequest == 0;
}

uint16_t CLightManager::GetLightTag(LightIndex index) const {
    return IsUsed(index) ? m_pSlots[index].tag : uint16_t{0xFFFF};
}

void CLightManager::SetLightTag(LightIndex index, uint16_t tag) {
    if (IsUsed(index)) m_pSlots[index].tag = tag;
}

int32_t CLightManager::AddLightRef(LightIndex index) {
    return IsUsed(index) ? ++m_pSlots[index].refCount : 0;
}

// An answer of 0 can mean that the last holder left or that the slot is not in use. Dropping the
// last reference does not remove the light, it only makes a slot that is not persistent unusable
// to borrowers.
int32_t CLightManager::ReleaseLightRef(LightIndex index) {
    if (!IsUsed(index)) return 0;
    LIGHT_SLOT& slot = m_pSlots[index];
    if (slot.refCount > 0) --slot.refCount;
    return slot.refCount;
}

int32_t CLightManager::GetLightRefCount(LightIndex index) const {
    return IsUsed(index) ? m_pSlots[index].refCount : 0;
}

void CLightManager::SetPersistent(LightIndex index, bool persistent) {
    if (IsUsed(index)) m_pSlots[index].persistent = persistent ? 1 : 0;
}

bool CLightManager::IsPersistent(LightIndex index) const {
    return IsUsed(index) && m_pSlots[index].persistent != 0;
}

bool CLightManager::IsUsable(LightIndex index) const {
    return IsUsed(index) && (m_pSlots[index].persistent != 0 || m_pSlots[index].refCount > 0);
}

bool CLightManager::SetShadowMatrices(LightIndex index, const TMatrix44& view, const TMatrix44& projection) {
    if (!IsUsed(index)) return false;
    m_pSlots[index].light.m_shadowView = view;
    m_pSlots[index].light.m_shadowProjection = projection;
    return true;
}

// Id 0 is what a default description carries, so it never counts as a match. A slot marked for
// removal is still found until Update empties it.
LightIndex CLightManager::FindLightById(uint32_t id) const {
    if (id == 0) return kLightIndexNone;
    for (uint32_t i = 0; i < m_capacity; ++i) {
        if (m_pSlots[i].light.m_used != 0 && m_pSlots[i].light.m_id == id) return static_cast<LightIndex>(i);
    }
    return kLightIndexNone;
}

void CLightManager::CallHook(void* a, void* b) {
    if (m_hook == nullptr) return;
    // The hook gets the whole table, free slots included, and must check m_used itself.
    m_hook(m_capacity >= 1 ? m_pSlots : nullptr, m_capacity, a, b);
}

// Leaves the slot used and m_pPrevOwner unchanged, so the old pointer can still be read there
// until the next Update copies the null over it.
void CLightManager::ClearOwner(const CObjectLink* owner, uint32_t typeHash) {
    if (owner == nullptr) return;
    for (uint32_t i = 0; i < m_capacity; ++i) {
        CLightObject& light = m_pSlots[i].light;
        if (light.m_used != 0 && light.m_typeHash == typeHash && light.m_pOwner == owner)
            light.m_pOwner = nullptr;
    }
}

void InitLightManager() {
    using namespace light_manager_detail;
    // Emptying comes before Reset, which takes slot 0 as free without looking. Calling this again
    // drops every light in the static table and publishes the built-in manager, even if another
    // one was installed.
    for (LIGHT_SLOT& slot : g_lightSlots) slot.Clear();
    g_lightManager.Reset(g_lightSlots, CLightManager::kCapacity);
    g_pLightManager = &g_lightManager;
}

CLightManager* GetLightManager() {
    return light_manager_detail::g_pLightManager;
}

// The previous manager and its slots are left as they are, so it can be put back later.
CLightManager* SetLightManager(CLightManager* manager) {
    CLightManager* previous = light_manager_detail::g_pLightManager;
    light_manager_detail::g_pLightManager = manager;
    return previous;
}

LightIndex AddOwnedLight(const LIGHT_ADD_DESC& desc, uint8_t flag) {
    CLightManager* lights = GetLightManager();
    return lights != nullptr ? lights->AddLight(desc, flag) : kLightIndexNone;
}

bool SetLightOwner(LightIndex slot, CObjectLink* owner, uint32_t value, uint8_t flag) {
    CLightManager* lights = GetLightManager();
    if (lights == nullptr || !lights->IsUsed(slot)) return true;
    SetLightOwnerNoFlag(slot, owner, value);
    // The IsUsed check above guarantees that this writes to the slot itself and not to the shared
    // default light.
    lights->GetLight(slot)->m_enabled = flag;
    return true;
}

bool SetLightOwnerNoFlag(LightIndex slot, CObjectLink* owner, uint32_t value) {
    CLightManager* lights = GetLightManager();
    if (lights == nullptr || !lights->IsUsed(slot)) return true;
    CLightObject* light = lights->GetLight(slot);
    light->m_pOwner = owner;
    // Both pointers change together, so the new owner does not show up as a change since the last
    // Update.
    light->m_pPrevOwner = owner;
    light->m_typeHash = value;
    return true;
}

bool SetLightTag(LightIndex slot, uint16_t tag) {
    if (CLightManager* lights = GetLightManager()) lights->SetLightTag(slot, tag);
    return true;
}

uint16_t GetLightTag(LightIndex slot) {
    const CLightManager* lights = GetLightManager();
    return lights != nullptr ? lights->GetLightTag(slot) : uint16_t{0xFFFF};
}

// Calls the overload that is not const, so a slot not in use yields the default light freshly
// reset.
CLightObject* GetLightSlot(LightIndex slot) {
    CLightManager* lights = GetLightManager();
    return lights != nullptr ? lights->GetLight(slot) : nullptr;
}

bool ReleaseLightGroup(int32_t group) {
    if (CLightManager* lights = GetLightManager()) lights->RemoveLightsByKey(group);
    return true;
}

bool ReleaseLight(LightIndex slot) {
    if (CLightManager* lights = GetLightManager()) lights->RemoveLight(slot);
    return true;
}

void ReleaseOrphanLights() {
    if (CLightManager* lights = GetLightManager()) lights->RemoveOrphanLights();
}

LightIndex FindLightById(uint32_t lightId) {
    const CLightManager* lights = GetLightManager();
    return lights != nullptr ? lights->FindLightById(lightId) : kLightIndexNone;
}

// Marked slots still take up room until this runs: with all 128 in use, an add fails even right
// after ReleaseLight.
void UpdateLights() {
    if (CLightManager* lights = GetLightManager()) lights->Update();
}

}  // namespace varo
