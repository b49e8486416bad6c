// The event light set: its four record kinds with what destroying each gives back, the loads of
// the light list file and of the files its entries name, and the deferred model releases.
#include "game/event/event_light_set.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "engine/file/file_load_manager.h"
#include "engine/file/res_load_manager.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/light/point_light.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/object/property/property_class_data.h"
#include "engine/object/property/property_file.h"
#include "game/data/maps/map_point_light_config.h"
#include "game/event/event_player.h"
#include "game/light/light_anime_ctrl.h"
#include "game/system/seam.h"

namespace vesk {
namespace event_light_set_detail {

constexpr uint32_t kDeferredReleaseCapacity = 32;
MDL_HANDLE g_deferredReleases[kDeferredReleaseCapacity];
uint32_t g_deferredCount = 0;

void FreeOwned(void* pointer, uint8_t allocatorId) {
    if (pointer != nullptr && (allocatorId & 0x80u) == 0) varo::FreeToAllocator(pointer, allocatorId);
}

void CancelLoad(uint32_t& request) {
    if (request != 0) varo::CResLoadManager::GetFiles().Cancel(request);
    request = 0;
}

// The list of a configuration list's record count (none for an empty list).
template <class T>
bool CreateLightList(EventLightList<T>& list, uint8_t allocatorId, const TRecordList<EventLightRecord>* records) {
    const uint32_t count = records != nullptr ? records->GetCount() : 0;
    return count != 0 && list.Create(allocatorId, count, true);
}

template <class T>
T* AddRecord(EventLightList<T>& list, uint32_t id) {
    if (!list.IsCreated()) return nullptr;
    varo::ListNode* node = list.InsertKey(id);
    return node != nullptr ? list.GetElement(node) : nullptr;
}

// A file request whose completion gets `user`; 0 when the ring is full.
uint32_t RequestLightFile(const char* path, varo::FileCompleteCallback completion, void* user, uint8_t allocatorId) {
    if (path == nullptr || path[0] == '\0') return 0;
    // Paths stay UTF-8 on this system: the system code page conversion is the identity.
    varo::FILE_LOAD_DESC desc;
    desc.userData = user;
    desc.completeCallback = completion;
    desc.allocatorId = allocatorId;
    desc.alignShift = 4;
    return varo::CResLoadManager::GetFiles().Request(path, desc);
}

uint8_t ImageAllocator(uint32_t requestId) {
    return varo::CResLoadManager::GetFiles().GetAllocator(requestId);
}

// A property file: each property record of the file becomes a resource property of the record.
bool OnPropertyFileLoaded(uint32_t requestId, void* buffer, uint32_t size, void* user) {
    auto* record = static_cast<EV_RES_PROP*>(user);
    const uint8_t imageArea = ImageAllocator(requestId);
    record->loadRequest = 0;
    if (buffer != nullptr && record->objects == nullptr) {
        varo::PropertyDataSet set;
        if (set.Load(record->allocatorId, buffer, size) && set.GetClassCount() != 0) {
            const uint32_t count = set.GetClassCount();
            auto** objects = static_cast<varo::CResProperty**>(
                varo::AllocateFromAllocator(sizeof(varo::CResProperty*) * count, record->allocatorId));
            if (objects != nullptr) {
                uint32_t made = 0;
                varo::CResPropertyManager* manager = varo::GetResPropertyManager();
                for (uint32_t i = 0; i < count && manager != nullptr; ++i) {
                    if (varo::CResProperty* data = manager->CreateData(record->allocatorId, set.GetClass(i)))
                        objects[made++] = data;
                }
                record->objects = objects;
                record->objectCount = made;
            }
        }
    }
    FreeOwned(buffer, imageArea);
    return true;
}

bool OnPointLightFileLoaded(uint32_t requestId, void* buffer, uint32_t size, void* user) {
    auto* record = static_cast<EV_PT_LIGHT*>(user);
    const uint8_t imageArea = ImageAllocator(requestId);
    record->loadRequest = 0;
    if (buffer != nullptr && record->pointLightConfig == nullptr) {
        void* memory = varo::AllocateFromAllocator(sizeof(GDSMapPointlightConfig), record->allocatorId);
        if (memory != nullptr) {
            auto* config = ::new (memory) GDSMapPointlightConfig();
            config->SetNameHash(record->id);
            if (LoadMapPointlightConfig(config, record->allocatorId, buffer, size)) {
                record->pointLightConfig = config;
            } else {
                std::destroy_at(config);
                FreeOwned(memory, record->allocatorId);
            }
        }
    }
    FreeOwned(buffer, imageArea);
    return true;
}

bool PushModelRelease(const MDL_HANDLE& handle) {
    CModelController* models = GetModelController();
    return models != nullptr && models->QueueHandleRequest(kMdlRequestReleaseModel, handle);
}

void ApplyModelName(char (&name)[128], const EventLightRecord& record) {
    std::snprintf(name, sizeof name, "%s_%s", record.strings[0] != nullptr ? record.strings[0] : "",
                  record.strings[1] != nullptr ? record.strings[1] : "");
}

}  // namespace event_light_set_detail

using namespace event_light_set_detail;

// ---- Records ------------------------------------------------------------------------------------

EV_RES_PROP::~EV_RES_PROP() {
    if (objects != nullptr) {
        for (uint32_t i = 0; i < objectCount; ++i) {
            if (objects[i] != nullptr) varo::CResPropertyManager::ReleaseData(objects[i], allocatorId);
        }
        FreeOwned(objects, allocatorId);
    }
    CancelLoad(loadRequest);
    objects = nullptr;
    objectCount = 0;
    id = 0;
    allocatorId = 0;
}

EV_LIGHT_ANM::~EV_LIGHT_ANM() {
    if (playId != 0) {
        if (const IEventLightServices* services = Seam<IEventLightServices>::Get()) services->RemoveLightAnime(playId);
    }
    if (lightAnimePlayer != nullptr) {
        lightAnimePlayer->ClearResource();
        std::destroy_at(lightAnimePlayer);
        FreeOwned(lightAnimePlayer, allocatorId);
    }
    lightAnimePlayer = nullptr;
    playId = 0;
    id = 0;
    allocatorId = 0;
}

EV_PT_LIGHT::~EV_PT_LIGHT() {
    if (pointLightConfig != nullptr) {
        pointLightConfig->Release();
        std::destroy_at(pointLightConfig);
        FreeOwned(pointLightConfig, allocatorId);
    }
    CancelLoad(loadRequest);
    pointLightConfig = nullptr;
    id = 0;
    allocatorId = 0;
}

EV_PT_LIGHT_ANM::~EV_PT_LIGHT_ANM() {
    if (modelHandle.serial != 0) {
        // Its custom point lights go dark at once, even while the release itself waits.
        if (varo::CObject* model = GetModelObject(modelHandle)) {
            using varo::operator""_h;
            uint8_t visible = 0;
            model->SendEvent("customPointLightVisible"_h, &visible, 1);
        }
        EventLights::ReleaseModel(modelHandle);
    }
    id = 0;
    modelHandle = MDL_HANDLE{};
}

// ---- The set ------------------------------------------------------------------------------------

bool EventLightSet::StartLoad(const char* path) {
    if (path == nullptr || path[0] == '\0' || m_inUse != 0) return false;
    m_allocatorId = kEventLightArea;
    m_state = 0;
    m_configStorage.Release();
    m_configStorage.ClearLists();
    m_config = &m_configStorage;
    m_configRequest = RequestLightFile(path, &EventLightSet::OnConfigLoaded, this, m_allocatorId);
    if (m_configRequest == 0) {
        m_config = nullptr;
        return false;
    }
    m_inUse = 1;
    return true;
}

bool EventLightSet::OnConfigLoaded(uint32_t requestId, void* buffer, uint32_t size, void* user) {
    auto* set = static_cast<EventLightSet*>(user);
    const uint8_t imageArea = ImageAllocator(requestId);
    set->m_configRequest = 0;
    // A list that does not parse leaves the configuration not loaded and the set without records.
    if (buffer != nullptr && LoadEventLightConfig(&set->m_configStorage, set->m_allocatorId, buffer, size))
        set->Build(set->m_configStorage);
    FreeOwned(buffer, imageArea);
    return true;
}

bool EventLightSet::HasPendingLoads() const {
    if (m_configRequest != 0) return true;
    for (const EventLightList<EV_RES_PROP>* list : {&m_mapProps, &m_charaProps}) {
        for (const EV_RES_PROP& record : *list) {
            if (record.loadRequest != 0) return true;
        }
    }
    for (const EV_PT_LIGHT& record : m_pointLights) {
        if (record.loadRequest != 0) return true;
    }
    // A point-light model counts until the model controller has made it and read its files (its
    // add request still queued, its model or its animation still loading). A model that plays its
    // animation is not waited for: a looping light would hold the part's build wait for ever.
    const CModelController* models = GetModelController();
    if (models == nullptr) return false;
    for (const EV_PT_LIGHT_ANM& record : m_pointAnimes) {
        if (record.modelHandle.serial == 0) continue;
        if (models->HasQueuedRequest(record.modelHandle, kMdlRequestAddModel) ||
            models->IsModelLoading(record.modelHandle) || models->IsAnimeLoading(record.modelHandle))
            return true;
    }
    return false;
}

bool EventLightSet::Build(const GDSEventLightConfig& config) {
    if (!config.IsLoaded()) return false;
    const uint8_t area = m_allocatorId;
    // Property files of the map light (list 0) and the character light (list 2).
    for (uint32_t number : {0u, 2u}) {
        const TRecordList<EventLightRecord>* records = config.GetLightList(number);
        EventLightList<EV_RES_PROP>& list = number == 0 ? m_mapProps : m_charaProps;
        if (!CreateLightList(list, area, records)) continue;
        for (uint32_t i = 0; i < records->GetCount(); ++i) {
            const EventLightRecord& entry = records->Data()[i];
            EV_RES_PROP* record = AddRecord(list, entry.key);
            if (record == nullptr) break;
            record->allocatorId = area;
            record->loadRequest = RequestLightFile(entry.strings[2], &OnPropertyFileLoaded, record, area);
            // A full file-load ring leaves the entry out.
            if (record->loadRequest == 0) list.RemoveElement(record);
        }
    }
    // Animations of the map light (list 1) and the character light (list 3).
    const IEventLightServices* services = Seam<IEventLightServices>::Get();
    for (uint32_t number : {1u, 3u}) {
        const TRecordList<EventLightRecord>* records = config.GetLightList(number);
        EventLightList<EV_LIGHT_ANM>& list = number == 1 ? m_mapAnimes : m_charaAnimes;
        if (!CreateLightList(list, area, records)) continue;
        for (uint32_t i = 0; i < records->GetCount(); ++i) {
            const EventLightRecord& entry = records->Data()[i];
            const ILightAnimeSource* source =
                services != nullptr && entry.strings[2] != nullptr ? services->FindLightAnimeSource(entry.strings[2])
                                                                   : nullptr;
            if (source == nullptr) continue;
            void* memory = varo::AllocateFromAllocator(sizeof(LightAnimeCtrl), area);
            if (memory == nullptr) continue;
            auto* player = ::new (memory) LightAnimeCtrl();
            player->Init();
            player->SetResource(source);
            EV_LIGHT_ANM* record = AddRecord(list, entry.key);
            if (record == nullptr) {
                std::destroy_at(player);
                FreeOwned(memory, area);
                break;
            }
            record->allocatorId = area;
            record->lightAnimePlayer = player;
        }
    }
    // The point-light file (list 4).
    if (const TRecordList<EventLightRecord>* records = config.GetLightList(4);
        CreateLightList(m_pointLights, area, records)) {
        for (uint32_t i = 0; i < records->GetCount(); ++i) {
            const EventLightRecord& entry = records->Data()[i];
            EV_PT_LIGHT* record = AddRecord(m_pointLights, entry.key);
            if (record == nullptr) break;
            record->allocatorId = area;
            record->loadRequest = RequestLightFile(entry.strings[2], &OnPointLightFileLoaded, record, area);
            if (record->loadRequest == 0) m_pointLights.RemoveElement(record);
        }
    }
    // Point-light models (list 5), hidden until a light command shows them.
    if (const TRecordList<EventLightRecord>* records = config.GetLightList(5);
        CreateLightList(m_pointAnimes, area, records)) {
        CModelController* models = GetModelController();
        for (uint32_t i = 0; i < records->GetCount() && models != nullptr; ++i) {
            const EventLightRecord& entry = records->Data()[i];
            char name[128];
            ApplyModelName(name, entry);
            MDL_CREATE_INFO info;
            info.name = name;
            info.path = entry.strings[2];
            // The set's own area: area 0 is no area, so a model asked of it is never made (or,
            // where something answers for 0, its object could never be given back).
            info.memoryArea = area;
            const MDL_HANDLE* handle = models->AddModel(info);
            if (handle == nullptr || handle->serial == 0) continue;
            const MDL_HANDLE made = *handle;
            if (varo::CObject* object = models->GetModelObject(made)) object->SetFlag(varo::kObjectDisplay, false);
            EV_PT_LIGHT_ANM* record = AddRecord(m_pointAnimes, entry.key);
            if (record == nullptr) {
                EventLights::ReleaseModel(made);
                break;
            }
            record->modelHandle = made;
        }
    }
    return true;
}

EV_PT_LIGHT* EventLightSet::FindPointLight(uint32_t id) const {
    return m_pointLights.IsCreated() ? m_pointLights.FindByKey(id) : nullptr;
}

bool EventLightSet::PlacePointLights(uint32_t id) {
    // The lights in force go off first, even when the new set cannot be placed.
    FreePointLights();
    const EV_PT_LIGHT* record = FindPointLight(id);
    const GDSMapPointlightConfig* config = record != nullptr ? record->pointLightConfig : nullptr;
    varo::PointLightPool* pool = varo::GetPointLightPool();
    if (id == 0 || config == nullptr || !config->IsLoaded() || pool == nullptr) return false;
    const uint32_t count = config->m_lights.GetCount();
    for (uint32_t i = 0; i < count; ++i) {
        const varo::POINT_LIGHT_DESC desc = DescribeMapPointLight(*config->m_lights.At(static_cast<int32_t>(i)));
        // Two lights of the set under one name are one light with the later one's values. Only
        // the set's own lights are matched: a map light of that name is not taken over (the set
        // would free it at its end).
        if (varo::POINT_LIGHT_DATA* placed = FindPlacedPointLight(*pool, desc.nameHash)) {
            static_cast<varo::POINT_LIGHT_DESC&>(*placed) = desc;
            continue;
        }
        if (m_pointLightCount >= kPointLightCapacity) continue;
        const varo::POINT_LIGHT_HDL handle = pool->Alloc(desc);
        if (handle.IsNone()) break;  // the pool is full
        m_pointLightHandles[m_pointLightCount++] = handle.value;
    }
    return true;
}

varo::POINT_LIGHT_DATA* EventLightSet::FindPlacedPointLight(varo::PointLightPool& pool, uint32_t nameHash) const {
    if (nameHash == 0) return nullptr;  // unnamed lights are never the same light
    for (uint32_t i = 0; i < m_pointLightCount; ++i) {
        varo::POINT_LIGHT_DATA* light = pool.Get(varo::POINT_LIGHT_HDL{m_pointLightHandles[i]});
        if (light != nullptr && light->nameHash == nameHash) return light;
    }
    return nullptr;
}

void EventLightSet::FreePointLights() {
    varo::PointLightPool* pool = varo::GetPointLightPool();
    for (uint32_t i = 0; i < m_pointLightCount; ++i) {
        if (pool != nullptr) pool->Free(varo::POINT_LIGHT_HDL{m_pointLightHandles[i]});
        m_pointLightHandles[i] = 0;
    }
    m_pointLightCount = 0;
    // The animated point-light models go dark and out of sight with them.
    if (!m_pointAnimes.IsCreated()) return;
    for (EV_PT_LIGHT_ANM& model : m_pointAnimes) {
        varo::CObject* object = model.modelHandle.serial != 0 ? GetModelObject(model.modelHandle) : nullptr;
        if (object == nullptr) continue;
        using varo::operator""_h;
        uint8_t visible = 0;
        object->SendEvent("customPointLightVisible"_h, &visible, 1);
        object->SetFlag(varo::kObjectDisplay, false);
    }
}

bool SetupEventPointLights(CEventPlayer& player, uint32_t id) {
    return player.GetCurrentPart().lights.PlacePointLights(id);
}

void EventLightSet::Release() {
    CancelLoad(m_configRequest);
    FreePointLights();
    m_mapProps.Release();
    m_charaProps.Release();
    m_mapAnimes.Release();
    m_charaAnimes.Release();
    m_pointLights.Release();
    m_pointAnimes.Release();
    m_configStorage.Release();
    m_configStorage.ClearLists();
    m_config = nullptr;
    m_state = 0;
    m_inUse = 0;
}

// ---- Deferred model releases --------------------------------------------------------------------

namespace EventLights {

void ReleaseModel(const MDL_HANDLE& handle) {
    if (handle.serial == 0) return;
    if (PushModelRelease(handle)) return;
    // The controller cannot take it now: kept and retried each frame, so the model is not lost.
    // Only when this list is full as well is the release dropped.
    if (g_deferredCount < kDeferredReleaseCapacity) g_deferredReleases[g_deferredCount++] = handle;
}

void RetryDeferredReleases() {
    uint32_t kept = 0;
    for (uint32_t i = 0; i < g_deferredCount; ++i) {
        // A request for a model that has gone meanwhile is dropped by the controller's step.
        const MDL_HANDLE handle = g_deferredReleases[i];
        if (!PushModelRelease(handle)) g_deferredReleases[kept++] = handle;
    }
    g_deferredCount = kept;
}

uint32_t GetDeferredReleaseCount() {
    return g_deferredCount;
}

void ClearDeferredReleases() {
    g_deferredCount = 0;
}

}  // namespace EventLights

}  // namespace vesk
