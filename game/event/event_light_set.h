// EventLightSet: the lights one event part brings, built from its light list file
// ("light_list.cfg.bin", six lists of named entries). Each entry of the list becomes a record of
// the set while its file loads or once its object exists: property files of the map and character
// lights, animations of those lights, the point-light file and animated point-light models. The
// set is loaded once per part (a load while it is in use is refused) and released when the part
// ends; releasing a record cancels its pending load, frees what was loaded, stops its light
// animation and releases its model. A model release the model controller cannot take now (its
// request array is full) waits on a small deferred list and is retried every frame until it is
// taken. All lists are fixed at the record count of their configuration list and never grow.
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"
#include "engine/foundation/list_data_if.h"
#include "engine/foundation/memory/list_memory.h"
#include "game/data/events/event_data_config.h"
#include "game/model/model_controller.h"

namespace varo {
class CResProperty;
class PointLightPool;
struct POINT_LIGHT_DATA;
}

namespace vesk {

class CEventPlayer;
class GDSMapPointlightConfig;
class ILightAnimeSource;
class LightAnimeCtrl;

inline constexpr uint8_t kEventLightArea = 35;

// A property file of a map or character light.
struct EV_RES_PROP {
    uint32_t id = 0;  // the light entry's key
    uint8_t allocatorId = 0;
    uint32_t loadRequest = 0;  // 0: none pending
    varo::CResProperty** objects = nullptr;  // one per property record of the file; null until read
    uint32_t objectCount = 0;
    EV_RES_PROP() = default;
    EV_RES_PROP(const EV_RES_PROP&) = delete;
    EV_RES_PROP& operator=(const EV_RES_PROP&) = delete;
    ~EV_RES_PROP();
    static constexpr auto kListKey = &EV_RES_PROP::id;
};

// An animation of a map or character light.
struct EV_LIGHT_ANM {
    uint32_t id = 0;
    uint8_t allocatorId = 0;
    LightAnimeCtrl* lightAnimePlayer = nullptr;
    uint32_t playId = 0;  // 1-based entry of the light animation list; 0: not playing
    EV_LIGHT_ANM() = default;
    EV_LIGHT_ANM(const EV_LIGHT_ANM&) = delete;
    EV_LIGHT_ANM& operator=(const EV_LIGHT_ANM&) = delete;
    ~EV_LIGHT_ANM();
    static constexpr auto kListKey = &EV_LIGHT_ANM::id;
};

// The point-light file.
struct EV_PT_LIGHT {
    uint32_t id = 0;
    uint8_t allocatorId = 0;
    uint32_t loadRequest = 0;
    GDSMapPointlightConfig* pointLightConfig = nullptr;  // null until read
    EV_PT_LIGHT() = default;
    EV_PT_LIGHT(const EV_PT_LIGHT&) = delete;
    EV_PT_LIGHT& operator=(const EV_PT_LIGHT&) = delete;
    ~EV_PT_LIGHT();
    static constexpr auto kListKey = &EV_PT_LIGHT::id;
};

// An animated point-light model.
struct EV_PT_LIGHT_ANM {
    uint32_t id = 0;
    MDL_HANDLE modelHandle;  // serial 0, index -1: none
    EV_PT_LIGHT_ANM() = default;
    EV_PT_LIGHT_ANM(const EV_PT_LIGHT_ANM&) = delete;
    EV_PT_LIGHT_ANM& operator=(const EV_PT_LIGHT_ANM&) = delete;
    ~EV_PT_LIGHT_ANM();
    static constexpr auto kListKey = &EV_PT_LIGHT_ANM::id;
};

template <class T>
using EventLightList = varo::CListData<T, unsigned int, varo::CListDataMemory<1>, varo::CListDataRefIF<T, unsigned int, 1>>;

// What the lights need from the modules above the event code: the light animation list and the
// light-animation sources by name. Without an answer no animation record is made.
class IEventLightServices {
public:
    // The source of a light animation file, or null when there is none.
    virtual const ILightAnimeSource* FindLightAnimeSource(const char* fileName) const = 0;
    // The entry's removal from the light animation list (nothing for 0).
    virtual void RemoveLightAnime(uint32_t playId) const = 0;

protected:
    ~IEventLightServices() = default;
};

class EventLightSet {
public:
    static constexpr uint32_t kPointLightCapacity = 64;

    EventLightSet() = default;
    ~EventLightSet() { Release(); }
    EventLightSet(const EventLightSet&) = delete;
    EventLightSet& operator=(const EventLightSet&) = delete;

    // Starts loading the light list file into the set (allocator id 35). False for a null or empty
    // path, while the set is in use (what it holds is kept) and when the file cannot be requested.
    bool StartLoad(const char* path);
    // The light list file is still being read.
    bool IsLoading() const { return m_configRequest != 0; }
    // A load was started and the set has not been released since.
    bool IsInUse() const { return m_inUse != 0; }
    // The light list is read (the records exist, their files may still load).
    bool IsConfigLoaded() const { return m_config != nullptr && m_config->IsLoaded(); }
    // Any record file still loads (the light list included), or a point-light model is still
    // being made or read.
    bool HasPendingLoads() const;

    // The records from a loaded configuration (what the list file's completion does); false when
    // the configuration is not loaded (no records are made).
    bool Build(const GDSEventLightConfig& config);
    // Every record destroyed, the configuration released, the set free for another load.
    void Release();

    const GDSEventLightConfig* GetConfig() const { return IsConfigLoaded() ? m_config : nullptr; }
    EventLightList<EV_RES_PROP>& MapLightProps() { return m_mapProps; }
    EventLightList<EV_RES_PROP>& CharaLightProps() { return m_charaProps; }
    EventLightList<EV_LIGHT_ANM>& MapLightAnimes() { return m_mapAnimes; }
    EventLightList<EV_LIGHT_ANM>& CharaLightAnimes() { return m_charaAnimes; }
    EventLightList<EV_PT_LIGHT>& PointLights() { return m_pointLights; }
    EventLightList<EV_PT_LIGHT_ANM>& PointLightAnimes() { return m_pointAnimes; }
    // The point-light record of the id (the first added of equal ids), or null.
    EV_PT_LIGHT* FindPointLight(uint32_t id) const;

    // The lights of the point-light record `id` placed in the point-light pool in place of those
    // the set placed before (which go off first); false without a pool, for id 0 or without a
    // read record. Lights of one name are one pool entry with the later values. The lights stay
    // until the next set-up or the set's release; past 64 the rest are left out.
    bool PlacePointLights(uint32_t id);
    // The placed lights given back to the pool; the point-light models hidden and their custom
    // lights switched off.
    void FreePointLights();
    uint32_t GetPlacedPointLight(uint32_t i) const { return i < m_pointLightCount ? m_pointLightHandles[i] : 0xFFFFFFFFu; }

private:
    varo::POINT_LIGHT_DATA* FindPlacedPointLight(varo::PointLightPool& pool, uint32_t nameHash) const;
    static bool OnConfigLoaded(uint32_t requestId, void* buffer, uint32_t size, void* user);

    uint8_t m_allocatorId = kEventLightArea;
    GDSEventLightConfig* m_config = nullptr;  // the storage below once a load started
    uint32_t m_state = 0;
    uint32_t m_configRequest = 0;
    uint8_t m_inUse = 0;
    uint32_t m_pointLightHandles[kPointLightCapacity] = {};
    uint32_t m_pointLightCount = 0;
    EventLightList<EV_RES_PROP> m_mapProps;
    EventLightList<EV_RES_PROP> m_charaProps;
    EventLightList<EV_LIGHT_ANM> m_mapAnimes;
    EventLightList<EV_LIGHT_ANM> m_charaAnimes;
    EventLightList<EV_PT_LIGHT> m_pointLights;
    EventLightList<EV_PT_LIGHT_ANM> m_pointAnimes;
    GDSEventLightConfig m_configStorage;
    friend struct EventLightSetPeek;  // read accessors only tests use
};

// The point lights of the current part's point-light record `id` set up (PlacePointLights of its
// light set); false without a player's part, a record or its read file.
bool SetupEventPointLights(CEventPlayer& player, uint32_t id);

namespace EventLights {
// The model releases that waited for room: each is queued again; those still refused stay.
void RetryDeferredReleases();
uint32_t GetDeferredReleaseCount();
// Queues the model's release (kind 9) or keeps it on the deferred list when the controller
// cannot take it now. Nothing for serial 0.
void ReleaseModel(const MDL_HANDLE& handle);
// Drops the deferred list (the model controller's teardown deletes every model anyway).
void ClearDeferredReleases();
}  // namespace EventLights

}  // namespace vesk
