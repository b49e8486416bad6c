// CSoundManager: lists, request queue and the per-update dispatch.
#include "engine/sound/sound_manager.h"

#include "engine/foundation/allocator.h"
#include "engine/sound/sound_request.h"

namespace varo {

bool CSoundManager::Create(uint8_t allocatorId, uint16_t resources, uint16_t objects, uint16_t requests) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    Release();
    m_allocatorId = allocatorId;
    if (!m_resources.Create(allocatorId, resources, true) || !m_objects.Create(allocatorId, objects, true) ||
        !m_requests.Create(allocatorId, requests, false)) {
        Release();
        return false;
    }
    return true;
}

void CSoundManager::Release() {
    DropAllRequests();
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    m_requests.Release();
    m_objects.Release();
    m_resources.Release();
}

bool CSoundManager::AddResource(uint32_t nameHash, uint64_t bank) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_resources.CopyInsert(CResSound{nameHash, bank}) != nullptr;
}

const CResSound* CSoundManager::FindResource(uint32_t nameHash) const {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_resources.FindByKey(nameHash);
}

CSoundManager::PlayObject* CSoundManager::FindPlayObject(uint32_t handle) const {
    if (handle == 0) return nullptr;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_objects.FindByKey(handle);
}

bool CSoundManager::CopyPlayObject(uint32_t handle, PlayObject* out) const {
    if (handle == 0 || out == nullptr) return false;
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    const PlayObject* object = m_objects.FindByKey(handle);
    if (object == nullptr) return false;
    *out = *object;
    return true;
}

SoundObjectHandle CSoundManager::AddPlayObject(uint32_t cueId, uint32_t resourceHash, uint32_t category) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    PlayObject object;
    object.handle = m_nextHandle;
    object.cueId = cueId;
    object.resourceHash = resourceHash;
    object.category = category;
    if (m_objects.CopyInsert(object) == nullptr) return {};
    if (++m_nextHandle == 0) m_nextHandle = 1;
    return {object.handle};
}

bool CSoundManager::PushRequest(const CueData& request) {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_requests.CopyInsert(request) != nullptr;
}

uint32_t CSoundManager::GetQueuedCount() const {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    return m_requests.GetCount();
}

void CSoundManager::DropAllRequests() {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    while (ListNode* node = m_requests.GetHeadNode()) DropRequest(node);
}

void CSoundManager::DropRequest(ListNode* node) {
    CueData* request = m_requests.GetElement(node);
    if (request->kind == kSoundRequestPlay) FreeSoundRequestSources(*this, *request);
    m_requests.Remove(node);
}

void CSoundManager::Update() {
    std::lock_guard<std::recursive_mutex> lock(m_lock);
    ListNode* node = m_requests.GetHeadNode();
    while (node != nullptr) {
        ListNode* next = m_requests.GetNextNode(node);
        CueData* request = m_requests.GetElement(node);
        PlayObject* object = FindPlayObject(request->objectHandle);
        // A request whose object is done, or gone (a handle that names no object must not
        // become "every object"), or whose kind has no handler, is dropped unhandled.
        const SoundRequestHandlerFn handler = FindSoundRequestHandler(request->kind);
        const bool stale = request->objectHandle != 0 && object == nullptr;
        if (handler == nullptr || stale || (object != nullptr && object->done) ||
            handler(*this, object, *request)) {
            DropRequest(node);
        }
        node = next;
    }
}

bool CSoundManager::StartThread() {
    if (m_threadStarted) return true;
    if (m_wake.IsNone() && !CreateAutoEvent(&m_wake, "SoundThread")) return false;
    m_stopThread.store(false, std::memory_order_release);
    InitThreadInfo(&m_thread);
    if (!StartNamedThread(&m_thread, "SoundThread", 2, &CSoundManager::SoundThreadMain, this)) {
        CloseEvent(&m_wake);
        InitThreadInfo(&m_thread);
        return false;
    }
    m_threadStarted = true;
    return true;
}

void CSoundManager::Kick() {
    if (m_threadStarted) SignalEvent(m_wake);
}

void CSoundManager::StopRequestsAndThread() {
    DropAllRequests();
    if (m_threadStarted) {
        m_stopThread.store(true, std::memory_order_release);
        SignalEvent(m_wake);
        JoinThread(&m_thread);
        m_threadStarted = false;
    }
    if (!m_wake.IsNone()) CloseEvent(&m_wake);
}

// Each wake runs one Update; the stop flag is looked at only after it, so a Kick followed by a
// stop still gets its Update.
void CSoundManager::SoundThreadMain(void* argument) {
    auto* manager = static_cast<CSoundManager*>(argument);
    for (;;) {
        WaitEvent(manager->m_wake);
        manager->Update();
        manager->m_threadUpdates.fetch_add(1, std::memory_order_acq_rel);
        if (manager->m_stopThread.load(std::memory_order_acquire)) return;
    }
}

CSoundManager& GetSoundManager() {
    static CSoundManager manager;
    return manager;
}

}  // namespace varo
