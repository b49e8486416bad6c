// CLightManager: the process-wide registry of lights, a fixed table of slots naming the property
// that owns each light (told apart by the CRC-32 of its class name) with its state and a group key.
// Removal is deferred: a remove only marks a slot and Update empties the marked ones.
// Invariant: every slot below the first free index is used; the first free index is the lowest
// unused slot, or -1 when the table is full. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/light/light_types.h"

namespace varo {

class CObjectLink;
struct MODEL_RENDER_EVENT;

// The description of one light.
class CLightObject {
public:
    CLightObject() = default;
    virtual ~CLightObject() = default;
    CLightObject(const CLightObject&) = default;
    CLightObject& operator=(const CLightObject&) = default;

    CObjectLink* m_pOwner = nullptr;  // null once the owner has gone
    CObjectLink* m_pPrevOwner = nullptr;  // the owner as of the last Update
    uint32_t m_typeHash = 0;  // CRC-32 of the owner's class name
    // The kind of the light a slot holds: 0 the light as it was added, 1 a private copy that stands
    // in for it (a map block's copy, an event's copy). Its flags: bit 0, the copy keeps its own
    // light where the map would put its global light back. Both 0 in every description added.
    uint32_t m_kind = 0;
    uint32_t m_flags = 0;
    uint32_t m_id = 0;  // name hash of the owner's object
    float m_weight = 0.0f;
    uint8_t m_enabled = 0;
    uint8_t m_timeFlag = 1;  // the light receives the frame time
    uint8_t m_used = 0;
    uint8_t m_removeRequest = 0;
    // The shadow view and projection the render pipeline hands its main light each frame (its
    // main light pair: the view-projections of shadow cascades 0 and 1); zero until then.
    TMatrix44 m_shadowView;
    TMatrix44 m_shadowProjection;
};

// A manager slot: the light, its tag and the group key it was added with. Maps use the key as
// the owning map's id and the tag as the redirect: the slot that stands in for this one (a map
// block's private copy of its light). A slot is usable by those that borrow it while it is
// persistent or some holder has raised its reference count.
struct LIGHT_SLOT {
    CLightObject light;
    uint16_t tag = 0xFFFF;
    int32_t key = 0;
    uint8_t persistent = 0;
    int32_t refCount = 0;

    void Clear() { *this = LIGHT_SLOT{}; }
};

// The record of the general add operation.
struct LIGHT_ADD_DESC {
    CObjectLink* owner = nullptr;
    int32_t key = 0;
    uint32_t typeHash = 0;
    uint32_t id = 0;
};

class CLightManager {
public:
    static constexpr uint32_t kCapacity = 128;

    CLightManager() = default;
    virtual ~CLightManager() = default;
    CLightManager(const CLightManager&) = delete;
    CLightManager& operator=(const CLightManager&) = delete;

    // Hook called by CallHook: (slots or null, capacity, a, b).
    using HookFn = void (*)(LIGHT_SLOT* slots, uint32_t capacity, void* a, void* b);

    // Capacity, array, first free index 0 and no hook; the slots are not touched.
    void Reset(LIGHT_SLOT* slots, uint32_t capacity);

    // The slot at the first free index takes the key, tag 0xFFFF and every field of `light`, then
    // is marked used. kLightIndexNone when the table is full (nothing changes then).
    LightIndex AddLight(int32_t key, const CLightObject& light);
    // Builds the standard description (weight 0, time flag 1, both words 0) from `desc`.
    LightIndex AddLight(const LIGHT_ADD_DESC& desc, uint8_t enabled);

    // Marks a slot (used or not); kLightIndexNone and indices beyond the table are ignored.
    void RemoveLight(LightIndex index);
    void RemoveLightsByKey(int32_t key);
    void RemoveAllLights();
    void RemoveOrphanLights();
    // Empties the marked slots (lowering the first free index) and copies each used slot's owner
    // into its previous owner.
    void Update();

    // The used slot's light, else a static default light object (no owner, type hash 0).
    const CLightObject* GetLight(LightIndex index) const;
    CLightObject* GetLight(LightIndex index);
    bool IsUsed(LightIndex index) const;
    uint16_t GetLightTag(LightIndex index) const;
    void SetLightTag(LightIndex index, uint16_t tag);
    // Writes the shadow view and projection of a used slot; false (nothing written) for an
    // unused or out-of-range index, so the shared default light object is never changed.
    bool SetShadowMatrices(LightIndex index, const TMatrix44& view, const TMatrix44& projection);
    // The per-draw filter of map light references: the draw may be lit with the light of slot
    // `index` only when it has a draw context and the slot is in use, enabled, still owned and
    // not marked for removal (a light on its way out, or whose owner has gone, lights nothing).
    bool AcceptsDraw(LightIndex index, const MODEL_RENDER_EVENT& draw) const;
    // kLightIndexNone for id 0; else the lowest used slot with that id.
    LightIndex FindLightById(uint32_t id) const;

    // The holders of a used slot (unused or out-of-range indices answer 0 and change nothing).
    // Releasing never goes below 0. The persistent flag keeps a slot usable without holders.
    int32_t AddLightRef(LightIndex index);
    int32_t ReleaseLightRef(LightIndex index);
    int32_t GetLightRefCount(LightIndex index) const;
    void SetPersistent(LightIndex index, bool persistent);
    bool IsPersistent(LightIndex index) const;
    // Used, and persistent or held.
    bool IsUsable(LightIndex index) const;
    // The group key of a used slot (0 otherwise).
    int32_t GetLightKey(LightIndex index) const { return IsUsed(index) ? m_pSlots[index].key : 0; }

    void SetHook(HookFn hook) { m_hook = hook; }
    void CallHook(void* a, void* b);

    // Clears the owner of every used slot whose owner and type hash match.
    void ClearOwner(const CObjectLink* owner, uint32_t typeHash);

    const LIGHT_SLOT* GetSlot(LightIndex index) const {
        return index < m_capacity && m_pSlots != nullptr ? &m_pSlots[index] : nullptr;
    }
    LIGHT_SLOT* GetSlots() const { return m_pSlots; }
    uint32_t GetCapacity() const { return m_capacity; }

private:
    void AdvanceFirstFree(int32_t from);

    LIGHT_SLOT* m_pSlots = nullptr;
    uint32_t m_capacity = 0;
    int32_t m_firstFree = -1;
    HookFn m_hook = nullptr;
    friend struct LightManagerPeek;  // read accessors only tests use
};

// Start-up: empties the static array of 128 slots, resets the manager onto it and publishes it.
void InitLightManager();
// The published manager (null before InitLightManager).
CLightManager* GetLightManager();
// Replaces the published manager (tests); returns the previous one.
CLightManager* SetLightManager(CLightManager* manager);

// Slot access on the published manager for code that does not hold it. Without a manager every
// call changes nothing: the releases and owner writes answer true, the finds and adds answer
// kLightIndexNone, the tag reads 0xFFFF and the light reads the default light.
// Adds a light owned by desc.owner (also its previous owner) to the group desc.key with the value
// desc.typeHash, the id desc.id and the enable flag; the slot, or kLightIndexNone when full.
LightIndex AddOwnedLight(const LIGHT_ADD_DESC& desc, uint8_t flag);
// Rewrites owner (and previous owner), value and enable flag of a slot in use; a free slot or
// kLightIndexNone is left alone. True.
bool SetLightOwner(LightIndex slot, CObjectLink* owner, uint32_t value, uint8_t flag);
// The same, leaving the enable flag as it is.
bool SetLightOwnerNoFlag(LightIndex slot, CObjectLink* owner, uint32_t value);
// Stores the tag of a slot in use. True.
bool SetLightTag(LightIndex slot, uint16_t tag);
// The tag of a slot in use (also while it waits for its removal), else 0xFFFF.
uint16_t GetLightTag(LightIndex slot);
// The light of a slot in use, else the manager's default light (null without a manager).
CLightObject* GetLightSlot(LightIndex slot);
// Marks every light of the group for removal at the next UpdateLights. True.
bool ReleaseLightGroup(int32_t group);
// Marks the slot for removal at the next UpdateLights; kLightIndexNone and slots past the table
// are ignored. A released slot keeps answering (its tag, its light) until then.
bool ReleaseLight(LightIndex slot);
// Marks every slot in use whose owner is gone.
void ReleaseOrphanLights();
// The lowest slot in use with the light id; kLightIndexNone for id 0 or when none.
LightIndex FindLightById(uint32_t lightId);
// Runs the manager's update, which empties the marked slots.
void UpdateLights();

}  // namespace varo
