// vesk::CEffectManager: the game's effect manager, one static instance built before the main code
// with its lists empty, started by the start-up (InitEffectManager) and published as the engine's
// effect controller. On top of the engine's default manager it keeps the load list (ids still
// loading, with a watched flag), the wait-to-play list, the resource-group list (whose entries
// give back their resource references when they go) and the culling list; Clear releases all
// four before the engine's part. Group and by-id pre-builds and the tag walks grow here.
#pragma once

#include <cstdint>

#include "engine/effect/effect_load_list.h"
#include "engine/effect/effect_manager.h"
#include "game/effect/effect_culling.h"

namespace varo {
class CObject;
}

namespace vesk {

// What the effect manager reads of the game's effect configuration; the data layer answers it.
class IEffectConfigRecords {
public:
    // The effect's file path (the table's base path and the definition's file name) into `path`
    // and the definition's three animation ids; false without the table or the definition, or
    // when the path does not fit.
    virtual bool FindEffectFile(uint32_t effectId, char* path, uint32_t capacity, uint32_t animationIds[3]) const = 0;
    // The effect ids of a group and their count; null without the table or the group.
    virtual const uint32_t* FindEffectGroup(uint32_t groupId, uint32_t* count) const = 0;

protected:
    ~IEffectConfigRecords() = default;
};

// The effects' motion sounds, answered by the module that reads the effect motion sound table.
class IEffectSoundLinks {
public:
    // Loads (reference counted) the sound bank of the effect's motion sound record when the
    // record names both a directory and a bank.
    virtual void LoadEffectSoundBank(uint32_t effectId) const = 0;
    // The object's motion sound component (added in `areaId` when missing) takes the effect's
    // record and plays its sounds to the end; nothing without a record.
    virtual void BindEffectMotionSounds(varo::CObject* object, uint32_t effectId, uint8_t areaId) const = 0;
    // Stops the sounds of the object's motion sound component with the fade; false without one.
    virtual bool StopObjectSounds(varo::CObject* object, float fadeTime) const = 0;

protected:
    ~IEffectSoundLinks() = default;
};

// The character module starts the fade-in of a created effect that carries a character fade
// (its own fade-in name, else "DefaultIn", at once); false when the object has no such fade or
// it does not start.
class IEffectCharaFadeStarter {
public:
    virtual bool StartFadeIn(varo::CObject* object) const = 0;

protected:
    ~IEffectCharaFadeStarter() = default;
};

class CEffectManager : public varo::CEffectManagerDefault {
public:
    struct WAIT_PLAY_INFO {
        uint32_t effectHandle = 0;
        float time = 30.0f;
        static constexpr auto kListKey = &WAIT_PLAY_INFO::effectHandle;
    };
    // Destroying an entry changes nothing.
    struct WaitPlayIF : varo::CListDataRefIF<WAIT_PLAY_INFO, unsigned int, 1> {
        static void Destroy(WAIT_PLAY_INFO*) {}
    };
    using WaitPlayList = varo::CListData<WAIT_PLAY_INFO, unsigned int, varo::CListDataMemory<1>, WaitPlayIF>;

    struct RES_GROUP_INFO {
        uint32_t groupKey = 0;
        uint32_t effectId = 0;
        uint32_t count = 0;
        static constexpr auto kListKey = &RES_GROUP_INFO::groupKey;
    };
    // Destroying an entry releases its effect resource once per count (nothing for id 0).
    struct ResGroupIF : varo::CListDataRefIF<RES_GROUP_INFO, unsigned int, 1> {
        static void Destroy(RES_GROUP_INFO* element);
    };
    using ResGroupList = varo::CListData<RES_GROUP_INFO, unsigned int, varo::CListDataMemory<1>, ResGroupIF>;

    static constexpr uint32_t kWaitPlayCapacity = 128;

    // What SetObjectFlagsByGroup changes: the flag bits, set (0: clear) and the tag mask.
    struct OBJECT_FLAGS_REQUEST {
        uint32_t flags = 0;
        uint8_t set = 0;
        uint32_t tagMask = 0;
    };
    struct STOP_SOUNDS_REQUEST {
        uint32_t effectHandle = 0;
        float fadeTime = 0.0f;
    };

    CEffectManager() = default;
    ~CEffectManager() override = default;

    using CEffectManagerDefault::Init;
    // The engine's part with the object count (false: nothing else is created), then the load
    // list (capacity of the effect resource list), the wait list (128, area 23), the group list
    // and the culling list (area 24), all keyed. True once the engine's part succeeded.
    bool Init(uint32_t objectCount, uint32_t groupCount, uint32_t cullingCount);

    // Releases the culling, group, load and wait lists, then the engine's part.
    void Clear() override;
    // Cleans the load list, then finishes pre-built objects.
    void UpdateResources(float frameTime) override;
    // The engine's pre-build; a resource it answers joins the load list with the key's flag, and
    // the effect's motion sound bank (when its record names a directory and a bank) is loaded.
    varo::CResEffectBase* PreBuild(const varo::EFFECT_PREBUILD_KEY& key) override;
    // Id 0, an id without a resource or no object: null. The object made (named
    // "eff_<id>_<serial>") gets the request's tag (1 when 0), a game effect component, its
    // particle object the same tag, a motion-event component, the effect's motion sound record
    // (unless the request says no), a fade monitor and a started fade-in when it has a
    // character fade, a fade-out time of 0.2 s when its own is not above 0, and the request's
    // map-light flag (kept for a reserved play until it starts). A reserved play answers the
    // object's effect component (null when it has none yet).
    varo::CEffectObjComponent* CreateEffect(const varo::EFFECT_PLAY_PARAM& request) override;
    // The definition of the id in the effect configuration, pre-built from its path with its
    // three animation ids set on the resource; null for id 0, without game data or a definition.
    varo::CResEffectBase* PreBuildById(uint32_t effectId) override;
    // PreBuildById for each effect of the group, in order; false when there is no such group.
    bool PreBuildGroup(uint32_t groupId) override;
    // ReleaseEffectResource for each effect of the group, in order.
    void ReleaseGroup(uint32_t groupId);
    void ReleaseEffectGroup(uint32_t groupId) final { ReleaseGroup(groupId); }
    // ReleaseEffectResource `count` times; nothing for id 0.
    void ReleaseEffectResourceTimes(uint32_t effectId, uint32_t count);
    // The culling pass, once a frame.
    void PreDraw() override { UpdateCulling(); }
    void UpdateCulling();
    // From the top root, children before their parent, every object whose tag shares a bit with
    // the mask receives the event with the arguments.
    void SendEventByGroup(uint32_t tagMask, uint32_t eventHash, void* argument, int32_t count);
    void SendEventByTag(uint32_t tagMask, uint32_t eventHash, void* argument, int32_t count) final {
        SendEventByGroup(tagMask, eventHash, argument, count);
    }
    // The object's effect light data (added when missing) takes the map-light flag; so do its
    // particle object and that object's children.
    void SetEffectMapLight(varo::CObject* object, uint8_t flag);
    // The component's three motion slots take the effect resource's three animation ids and the
    // slot is played; nothing without the component or the resource.
    void PlayResourceAnimation(varo::CEffectObjComponent* component, uint32_t effectId, uint8_t slot);
    // Id 0: nothing. One reference off, then the id leaves the load list once unreferenced.
    void ReleaseEffectResource(uint32_t effectId) override;
    // From the top root object down through all descendants, every object whose tag shares a bit
    // with the mask or with tag 1 (the field's effects, which every such call reaches) gets the
    // flag bits set or cleared; {kObjectEnabled, clear, 0} stops the field's effects where they
    // stand, as the picture behind a menu or the game over holds them.
    void SetObjectFlagsByGroup(const OBJECT_FLAGS_REQUEST& request);
    void SetFlagsByTag(uint32_t flags, bool set, uint32_t tagMask) final {
        SetObjectFlagsByGroup(OBJECT_FLAGS_REQUEST{flags, static_cast<uint8_t>(set ? 1 : 0), tagMask});
    }
    // Below the current scene root, every object whose tag shares a bit with the mask is queued
    // for deletion (its children are walked all the same; they go with it).
    void DeleteByGroup(uint32_t tagMask);
    void DeleteByTag(uint32_t tagMask) final { DeleteByGroup(tagMask); }
    // Stops the sounds the effect object's motion sound component holds, with the fade; false
    // without the object or the component.
    bool StopEffectSounds(const STOP_SOUNDS_REQUEST& request);
    // Asks the load list.
    bool QueryLoadState(uint32_t kind, uint32_t effectId) override {
        return m_loadList.Query(kind, effectId);
    }

    // The wait list, the effects scripts registered for the field states to wait on. A full list
    // ignores the handle.
    void RegisterWaitPlay(uint32_t effectHandle);
    // Drops every entry whose effect component is gone or ready (it shows); true while an entry
    // is left, that is while a registered effect is still on its way.
    bool IsWaitPlayBusy();
    // Empties the wait list.
    void ClearWaitPlay();

    ResGroupList& GetResGroupList() { return m_resGroupList; }
    const CEffectCullingManager& GetCullingManager() const { return m_culling; }
    CEffectCullingManager& GetCullingManager() { return m_culling; }
    // The running byte: set from construction, cleared when the game over freezes the field.
    uint8_t GetFlag() const { return m_flag; }
    void SetFlag(uint8_t flag) { m_flag = flag; }
    // The field's pause for a menu: the group mask of the effects it holds, the state record it
    // gave them ({kind, on, value}) and its paused flag, kept until the field resumes.
    void SetMenuPauseMask(uint32_t mask) { m_menuPauseMask = mask; }
    void SetMenuPauseState(uint32_t kind, uint32_t on, uint32_t value) {
        m_menuPauseState[0] = kind;
        m_menuPauseState[1] = on;
        m_menuPauseState[2] = value;
    }
    void SetMenuPaused(bool paused) { m_menuPaused = paused ? 1 : 0; }

private:
    varo::CLoadEffList m_loadList;
    WaitPlayList m_waitPlayList;
    ResGroupList m_resGroupList;
    CEffectCullingManager m_culling;
    uint8_t m_flag = 1;
    uint32_t m_menuPauseMask = 0;
    uint32_t m_menuPauseState[3] = {};
    uint8_t m_menuPaused = 0;
    friend struct EffectManagerPeek;  // read accessors only tests use
};

CEffectManager& GetEffectManager();

// Start-up: starts the game's manager with its three counts.
bool InitEffectManager(uint32_t objectCount, uint32_t groupCount, uint32_t cullingCount);
// Makes the game's manager the one the engine's start-up starts (a start-up record does this
// before the main code; tests call it directly). Uninstall restores the engine's default.
void InstallGameEffectManager();
void UninstallGameEffectManager();

// The global effect lock: set while the picture is frozen behind a menu or the game over, so that
// no effect starts meanwhile.
void SetGlobalEffectLock(bool locked);
bool IsGlobalEffectLocked();

}  // namespace vesk
