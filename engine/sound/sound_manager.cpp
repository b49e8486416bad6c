// CSoundManager: lists, request queue and the per-update dispatch.
#include "engine/sound/sound_manager.h"

#include "engine/foundation/allocator.h"
#include "engine/foundation/sound_request.h"

namespace varo {

bool CSoundManager::Create(uint8_t allocatorId, uint16_t resources, uint16_t objects, uint16_t requests) {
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
    while (ListNode* node = m_requests.GetHeadNode()) DropRequest(node);
    m_requests.Release();
    m_objects.Release();
    m_resources.Release();
}

bool CSoundManager::AddResource(uint32_t nameHash, uint64_t bank) {
    return m_resources.CopyInsert(CResSound{nameHash, bank}) != nullptr;
}

SoundObjectHandle CSoundManager::AddPlayObject(uint32_t cueId, uint32_t resourceHash, uint32_t category) {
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
    return m_requests.CopyInsert(request) != nullptr;
}

void CSoundManager::DropRequest(ListNode* node) {
    CueData* request = m_requests.GetElement(node);
    if (request->kind == kSoundRequestPlay) FreeSoundRequestSources(*this, *request);
    m_requests.Remove(node);
}

void CSoundManager::Update() {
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

}  // namespace varo
