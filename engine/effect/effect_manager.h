// The effect controller: the one interface through which engine and game code play, hold, find
// and release effects, its default manager, and the current controller. The manager keeps effect
// resources (in the effect resource list, reference counted), pre-builds them, names and creates
// one effect object per play request and starts it at once or queues a reservation that starts
// it once its resource is loaded and its delay has run out (dropped after 30 s). All of it runs
// on the main thread. The current controller is never null: null restores the do-nothing base.
#pragma once

#include <cstdint>

#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/list_data.h"
#include "engine/foundation/memory/list_memory.h"
#include "engine/foundation/math_types.h"

namespace varo {

class CObject;
class CResBase;
class CResEffectBase;

// A play request; InitEffectPlayParam fills the defaults before a caller sets its own fields.
struct EFFECT_PLAY_PARAM {
    uint32_t effectId = 0;  // the key of the effect resource
    TVector3 position{0.0f, 0.0f, 0.0f};
    TVector4 rotation{0.0f, 0.0f, 0.0f, 1.0f};  // quaternion x, y, z, w
    TVector3 scale{1.0f, 1.0f, 1.0f};
    float delay = 0.0f;  // seconds before the effect starts
    uint32_t tag = 0;  // the object's tag bits (the game's manager reads 0 as 1)
    EFFECT_MOTION_STAGE stages[3] = {{0, 0}, {0, 1}, {0, 2}};
    uint8_t startStage = 255;  // bit 7 set: the first stage whose motion is not 0
    uint8_t flagA = 0;  // passed through for the game's manager
    uint8_t flagB = 0;  // passed through for the game's manager
    uint8_t reduced = 0;  // 1: the effect's reduced form (a repeat on a target that shows it already)
    CObject* parent = nullptr;  // null: the current default parent
    uint32_t attachTarget = 0;  // name hash of the object to follow; 0: none
    uint32_t attachBone = 0;  // name hash of the target's bone
    uint32_t transformMode = 7;  // inherit flags given with an attach target
};

void InitEffectPlayParam(EFFECT_PLAY_PARAM* param);
// The three stages back to motion 0 with kinds 0, 1, 2.
void ResetEffectPlayStages(EFFECT_PLAY_PARAM* param);

// What PreBuild builds: the effect id and the file path ("q7pk*", "q7sk*" or an object file by
// extension); the load flag is the game's "watched" mark for its load list.
struct EFFECT_PREBUILD_KEY {
    uint32_t effectId = 0;
    const char* path = nullptr;
    uint8_t loadFlag = 0;
};

// The 22 operations in slot order. Defaults do nothing and answer 0, null or false.
class IEffectController {
public:
    virtual ~IEffectController() = default;  // 1
    virtual void Clear() {}  // 2
    virtual void UpdateResources(float /*frameTime*/) {}  // 3
    virtual void Update(float /*frameTime*/) {}  // 4
    virtual void PostUpdate() {}  // 5
    virtual void PreDraw() {}  // 6
    virtual CResEffectBase* PreBuild(const EFFECT_PREBUILD_KEY& /*key*/) { return nullptr; }  // 7
    virtual CEffectObjComponent* CreateEffect(const EFFECT_PLAY_PARAM& /*request*/) { return nullptr; }  // 8
    virtual CResEffectBase* FindEffectResource(uint32_t /*effectId*/) { return nullptr; }  // 9
    virtual CObject* GetEffectObject(uint32_t /*handle*/) { return nullptr; }  // 10
    virtual CEffectObjComponent* GetEffectComponent(uint32_t /*handle*/) { return nullptr; }  // 11
    virtual uint32_t GetReservedValue() { return 0; }  // 12: nothing calls it
    virtual bool PreBuildGroup(uint32_t /*groupId*/) { return false; }  // 13
    virtual CResEffectBase* PreBuildById(uint32_t /*effectId*/) { return nullptr; }  // 14
    virtual void ReleaseEffectResource(uint32_t /*effectId*/) {}  // 15
    virtual void ReleaseAllEffectResources() {}  // 16
    virtual void ReleaseEffectGroup(uint32_t /*groupId*/) {}  // 17
    virtual void SetFadeOut(uint32_t /*handle*/, float /*seconds*/) {}  // 18
    virtual void SetFlagsByTag(uint32_t /*flags*/, bool /*set*/, uint32_t /*tagMask*/) {}  // 19
    virtual bool QueryLoadState(uint32_t /*kind*/, uint32_t /*effectId*/) { return false; }  // 20
    virtual void DeleteByTag(uint32_t /*tagMask*/) {}  // 21
    virtual void SendEventByTag(uint32_t /*tagMask*/, uint32_t /*eventHash*/, void* /*argument*/,
                                int32_t /*count*/) {}  // 22
};

// The model layer's share of building an effect from a model file or pack. Until the model
// layer installs its own, every entry is null: the requests fail (PreBuild answers null) and
// effects of kinds 0 and 1 do not start.
struct EFFECT_MODEL_OPS {
    // A model pack by path with the two allocator ids (the second 0 when unused); *outData gets
    // the pack's data resource. Each with no reference taken; null when the request fails.
    CResBase* (*requestPack)(const char* path, uint8_t allocatorId, uint8_t secondAllocatorId,
                             CResBase** outData) = nullptr;
    // A model data resource by base name; null when the request fails.
    CResBase* (*requestData)(const char* baseName, uint8_t allocatorId) = nullptr;
    // Builds the object's model (its model component found or added in `area`) from the data
    // resource and the pack (null without one); false on failure.
    bool (*buildModel)(CObject* object, CResBase* data, CResBase* pack, uint8_t area,
                       uint8_t secondAllocatorId) = nullptr;
    // Finds or adds the object's animation component and gives it the pack; false when none.
    bool (*attachAnimation)(CObject* object, CResBase* pack) = nullptr;
    bool (*hasAnimation)(CObject* object) = nullptr;
    // True when the animation's motion table is empty or lists the motion on track 0.
    bool (*canPlayMotion)(CObject* object, uint32_t motionHash) = nullptr;
    // Plays the motion with the flags; the play handle, 0 when nothing plays.
    uint32_t (*playMotion)(CObject* object, uint32_t motionHash, uint32_t flags) = nullptr;
};
// Null restores the empty table.
void SetEffectModelOps(const EFFECT_MODEL_OPS* ops);
const EFFECT_MODEL_OPS& GetEffectModelOps();
// Plays the motion of the effect's current stage on its object through the model operations
// (looping for a loop stage, once for the others) and keeps the play handle; returns it (0 when
// the stage has no motion, the effect has no object, the motion is not found or no model
// operations are installed).
uint32_t PlayAnimeOnObject(CEffectObjComponent* effect);

class CEffectManagerDefault : public IEffectController {
public:
    static constexpr float kReserveTimeLimit = 30.0f;

    // A queued play request, keyed by the handle of the object already made for it.
    struct PLAY_RESERVE {
        uint32_t objectHandle = 0;
        EFFECT_PLAY_PARAM param;
        uint32_t effectId = 0;
        float waitTime = 0.0f;
        float timeLimit = kReserveTimeLimit;
        static constexpr auto kListKey = &PLAY_RESERVE::objectHandle;
    };
    using ReserveList = CListData<PLAY_RESERVE, unsigned int, CListDataMemory<1>,
                                  CListDataRefIF<PLAY_RESERVE, unsigned int, 0>>;

    CEffectManagerDefault() = default;
    // The manager is one global instance; Clear releases its contents.
    ~CEffectManagerDefault() override = default;

    // Allocator ids 24, 25, 23, pre-build tag 2, search list 1; the root object
    // "PreReadEffObjRoot" in area 23 under the world root; the reservation list (area 24, keyed).
    // Whether the list was created.
    bool Init(uint32_t reservationCapacity);
    // Makes this manager the current controller.
    void Attach();
    // Clear on the current controller, then no controller (the do-nothing base).
    static void Detach();

    // Deletes the root object (every pre-built object with it), releases the reservations and
    // sets the first two allocator ids to 0. Safe when never initialised and safe twice.
    void Clear() override;
    // Finishes the pre-built objects whose object resource has loaded.
    void UpdateResources(float frameTime) override;
    // Runs the reservations.
    void Update(float frameTime) override;
    void PostUpdate() override {}
    void PreDraw() override {}
    // Reference-counted pre-build: an existing entry gets one more reference; a new one is built
    // by the file's extension. Null when a request fails (the entry stays, unreferenced).
    CResEffectBase* PreBuild(const EFFECT_PREBUILD_KEY& key) override;
    // Creates the effect object and starts it, or reserves it; its component, or null.
    CEffectObjComponent* CreateEffect(const EFFECT_PLAY_PARAM& request) override;
    CResEffectBase* FindEffectResource(uint32_t effectId) override;
    CObject* GetEffectObject(uint32_t handle) override;
    CEffectObjComponent* GetEffectComponent(uint32_t handle) override;
    bool PreBuildGroup(uint32_t) override { return false; }
    CResEffectBase* PreBuildById(uint32_t) override { return nullptr; }
    // One reference off, never below 0.
    void ReleaseEffectResource(uint32_t effectId) override;
    void ReleaseAllEffectResources() override;
    void ReleaseEffectGroup(uint32_t) override {}
    // The component's hold time and hold flag; a stale handle does nothing.
    void SetFadeOut(uint32_t handle, float seconds) override;
    void SetFlagsByTag(uint32_t, bool, uint32_t) override {}
    bool QueryLoadState(uint32_t, uint32_t) override { return false; }
    void DeleteByTag(uint32_t) override {}
    void SendEventByTag(uint32_t, uint32_t, void*, int32_t) override {}

    // Creates the model object for a request under its parent, gives it its component, transform,
    // attach target and resource, and reserves the play unless it is ready. Null on failure.
    CObject* CreateEffectObject(const char* name, CResEffectBase* resource, const EFFECT_PLAY_PARAM& request,
                                bool* outReserved);
    // Starts the effect on the object by the resource's kind; the component, or null.
    CEffectObjComponent* SetupEffectObject(CObject* object, CResEffectBase* resource,
                                           const EFFECT_PLAY_PARAM& request);

    uint8_t GetAllocatorId() const { return m_allocatorId; }
    uint8_t GetSecondAllocatorId() const { return m_secondAllocatorId; }
    uint8_t GetObjectAllocatorId() const { return m_objectAllocatorId; }

protected:
    uint8_t m_allocatorId = 0;
    uint8_t m_secondAllocatorId = 0;
    uint8_t m_objectAllocatorId = 0;
    uint32_t m_objectCounter = 0;
    int32_t m_preBuildTag = 0;
    uint32_t m_rootHandle = 0;
    ReserveList m_reserveList;
    uint8_t m_searchList = 0;
    friend struct EffectManagerDefaultPeek;  // read accessors only tests use
};

// The component's stages from the request (kinds 0, 1, 2), or the resource's default motions
// when the request names none; the start stage as the request gives it (bit 7: the first stage
// with a motion, 0 when none has one).
void SelectMotionStages(CEffectObjComponent* component, const CResEffectBase* resource,
                        const EFFECT_PLAY_PARAM& request);

// The current controller (never null) and its setter (null: the do-nothing base); the setter
// returns the previous one.
IEffectController* GetEffectController();
IEffectController* SetEffectController(IEffectController* controller);
// True when a manager, not the do-nothing base, is current.
bool HasEffectController();

// The frame work of the component type "CEffectUtility": phase 0x1 UpdateResources, 0x2 Update
// (each with the step time), 0x4 PostUpdate, 0x8 PreDraw on the current controller.
bool EffectUtilityPhaseCallback(uint32_t phase, float stepTime);

// Forwarding to the current controller with the same arguments.
CResEffectBase* PreBuildEffect(const EFFECT_PREBUILD_KEY& key);
CEffectObjComponent* CreateEffect(const EFFECT_PLAY_PARAM& request);
CResEffectBase* FindEffectResource(const uint32_t* effectId);  // null id: null
CObject* GetEffectObject(uint32_t handle);
CEffectObjComponent* GetEffectComponent(uint32_t handle);
bool PreBuildEffectGroup(uint32_t groupId);
// Requests the effect's resource (its file from the effect table); null when it is not listed.
CResEffectBase* LoadEffectResource(uint32_t effectId);
void ReleaseEffectResource(const uint32_t* effectId);  // null id: nothing
void ReleaseAllEffectResources();
void ReleaseEffectGroup(uint32_t groupId);
void SetEffectFadeOut(uint32_t handle, float seconds);
void SetEffectFlagsByTag(uint32_t flags, bool set, uint32_t tagMask);
bool QueryEffectLoadState(uint32_t kind, uint32_t effectId);

// The effect manager the start-up starts. The game installs its own; without one the engine's
// default manager serves, initialised with the object count alone.
struct EFFECT_MANAGER_STARTUP {
    IEffectController* controller = nullptr;
    // (objects, resource groups, culling entries) -> whether the manager started.
    bool (*init)(uint32_t objectCount, uint32_t groupCount, uint32_t cullingCount) = nullptr;
};
// Null restores the engine's default manager.
void SetEffectManagerStartup(const EFFECT_MANAGER_STARTUP* startup);
// Start-up: initialises the manager when the effect resource list is current (false otherwise or
// when the initialisation failed), and publishes the manager as the current controller in every
// case.
bool StartEffectManager(uint32_t objectCount, uint32_t groupCount, uint32_t cullingCount);
// Teardown: Clear on the current controller, then no controller. Safe when nothing was started
// and safe twice.
void StopEffectManager();

}  // namespace varo
