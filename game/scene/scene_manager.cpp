// The scene manager's queue, its per-frame processing and stepping, and its teardown (see
// scene_manager.h).
#include "game/scene/scene_manager.h"

#include <cstdio>
#include <cstring>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/object/object.h"
#include "game/system/run_trace.h"

namespace vesk {

namespace scene_manager_detail {
// The manager object has static storage, but callers reach it only through g_published. That
// pointer is null before StartSceneManager and after ReleaseSceneManager, which turns the free
// functions below into harmless no-ops.
CSceneManager g_manager;
CSceneManager* g_published = nullptr;
void Trace(const varo::CObject* root, const char* what) {
    TraceRun("scene: %s %s", root != nullptr ? root->GetName() : "(unnamed)", what);
}
// The road trace's line of a scene that begins or ends.
void TraceRoadScene(const varo::CObject* root, const char* what) {
    TraceRoad("scene %s %s", root != nullptr ? root->GetName() : "(unnamed)", what);
}
}  // namespace scene_manager_detail

void SetSceneTrace(bool on) {
    SetRunTrace(on);
}

void TraceSceneState(const char* sceneName, uint8_t state) {
    TraceRun("scene: %s state %u", sceneName, state);
}

CScene::CScene() {
    // Only the types are cleared; type 0 is enough to make ReadSceneParamInt ignore the value when
    // an integer code is expected.
    for (SceneParam& param : m_params) param.type = 0;
}

bool CScene::OnSceneMessage(const uint32_t*, const void*, bool) {
    return false;
}

// Truncation goes toward zero: a type 3 entry of 2.9 gives 2 and one of -2.9 gives -2 when
// takeFloat is set. An entry of type 2 read with intType 1 gives 0, whatever its value.
int32_t ReadSceneParamInt(const SceneParam& param, int32_t intType, bool takeFloat) {
    if (param.type == intType) return param.value.i;
    if (takeFloat && param.type == 3) return static_cast<int32_t>(param.value.f);
    return 0;
}

SceneRequest* MakeRemoveSceneRequest(SceneRequest* out, uint32_t nameHash) {
    *out = {};
    out->kind = SceneRequestKind::kRemove;
    out->nameHash = nameHash;
    return out;
}

SceneRequest* MakeSuspendSceneRequest(SceneRequest* out, uint32_t nameHash) {
    *out = {};
    out->kind = SceneRequestKind::kSuspend;
    out->nameHash = nameHash;
    return out;
}

// Overwrites the slots without ending what they hold, so it must run only while no scene exists.
// StartSceneManager ensures this by calling it only when there is no root object.
bool CSceneManager::InitSceneManager() {
    m_allocatorId = kDefaultAllocatorId;
    for (CScene*& slot : m_slots) slot = nullptr;
    m_current = {};
    m_requestCount = 0;
    m_logoFlag = 1;
    if (m_pRootScene == nullptr) {
        m_pRootScene = varo::CreateObjectInArea<varo::CObject>(m_allocatorId & 0x7F, "RootScene",
                                                               varo::GetRootObject(), 0);
    }
    return m_pRootScene != nullptr;
}

CScene* CSceneManager::CurrentScene() const {
    // The bound check also covers the empty reference, whose slot is 255.
    return m_current.slot < kSlotCount ? m_slots[m_current.slot] : nullptr;
}

bool CSceneManager::QueueSceneRequest(const SceneRequest& request) {
    // The count returns to 0 only at the end of ProcessSceneRequests, so requests queued during a
    // pass share the capacity with those already handled in it. A full queue drops the request and
    // answers false.
    if (m_requestCount >= kRequestCapacity) return false;
    m_requests[m_requestCount++] = request;
    return true;
}

bool CSceneManager::RequestRemoveSceneByName(uint32_t nameHash) {
    SceneRequest request;
    MakeRemoveSceneRequest(&request, 0);
    if (CScene* scene = FindScene(nameHash)) {
        // Both hash and slot are recorded now. RemoveScenes compares them again later, so a newer
        // scene that took over the slot in the meantime is left alone.
        request.nameHash = scene->m_nameHash;
        request.slot = scene->m_slot;
    }
    return QueueSceneRequest(request);
}

bool CSceneManager::RequestRemoveScene(const SceneRef& ref) {
    // A reference whose scene is gone (empty slot, another scene, or the empty reference) names
    // nothing to remove: queuing it would end the current chain instead.
    if (GetLiveScene(ref) == nullptr) return true;
    SceneRequest request;
    MakeRemoveSceneRequest(&request, ref.nameHash);
    request.slot = ref.slot;
    return QueueSceneRequest(request);
}

// Names no scene, so RemoveScenes picks the one that is current when the request is processed,
// which may differ from the one current at this call.
bool CSceneManager::RequestPopScene() {
    SceneRequest request;
    MakeRemoveSceneRequest(&request, 0);
    return QueueSceneRequest(request);
}

uint8_t CSceneManager::FindFreeSceneSlot() const {
    for (uint8_t i = 0; i < kSlotCount; ++i) {
        if (m_slots[i] == nullptr) return i;
    }
    return kNoSceneSlot;
}

// Two scenes can share a name for a while, such as the old and new field after RestartFieldScene;
// the lowest slot wins. Scenes that are created but not yet started are found too.
CScene* CSceneManager::FindScene(uint32_t nameHash) const {
    for (CScene* scene : m_slots) {
        if (scene != nullptr && scene->m_nameHash == nameHash) return scene;
    }
    return nullptr;
}

// Checks the slot only and may therefore return a newer scene than the one the reference was made
// for. GetLiveScene adds the hash comparison.
CScene* CSceneManager::GetSceneByRef(const SceneRef& ref) const {
    return ref.slot < kSlotCount ? m_slots[ref.slot] : nullptr;
}

CScene* CSceneManager::GetLiveScene(const SceneRef& ref) const {
    CScene* scene = GetSceneByRef(ref);
    return scene != nullptr && scene->m_nameHash == ref.nameHash ? scene : nullptr;
}

void CSceneManager::SetSceneHiddenByName(uint32_t nameHash, bool hidden) {
    if (CScene* scene = FindScene(nameHash)) scene->SetHidden(hidden);
}

bool CSceneManager::BroadcastSceneMessage(const uint32_t* key, const void* value, bool apply) {
    bool taken = false;
    for (CScene* scene : m_slots) {
        // There is no early exit: the message reaches the scenes in the remaining slots even after
        // one has taken it, and suspended or unstarted scenes get it as well.
        if (scene != nullptr && scene->OnSceneMessage(key, value, apply)) taken = true;
    }
    return taken;
}

bool CSceneManager::AttachObjectToScene(varo::CObject* object, uint32_t nameHash) {
    CScene* scene = FindScene(nameHash);
    if (object == nullptr || scene == nullptr) return false;
    object->SetAttach(scene->m_pRootObject, false, 0, false);
    object->SetFlag(0x100, true);
    return true;
}

void CSceneManager::SetSceneRootFlag(uint32_t nameHash, uint16_t bit, bool on) {
    CScene* scene = FindScene(nameHash);
    // The root object is created in StartScene, so a scene still waiting for its start has none
    // and the call does nothing.
    if (scene != nullptr && scene->m_pRootObject != nullptr) scene->m_pRootObject->SetFlag(bit, on);
}

// Registers the scene at once but only queues its start: FindScene sees it right away, while
// OnStart, the root object and the parent link come with the request. The manager takes charge of
// the scene's memory when this succeeds.
SceneRef CSceneManager::AddScene(CScene* scene, const char* name, const SceneParam* params, uint32_t flags) {
    const uint8_t slot = FindFreeSceneSlot();
    if (scene == nullptr || slot == kNoSceneSlot) return {};
    scene->m_nameHash = name != nullptr ? varo::CalcNameHash(name) : 0;
    scene->m_slot = slot;
    // Copies all 8 entries of 20 bytes, 160 in total, so params must point to a full array even if
    // few entries are used.
    if (params != nullptr) std::memcpy(scene->m_params, params, sizeof scene->m_params);
    m_slots[slot] = scene;
    SceneRequest request;
    request.kind = SceneRequestKind::kStart;
    request.nameHash = scene->m_nameHash;
    request.slot = slot;
    request.flags = flags;
    // A long name is cut here, which affects only the root object's name: the hash above was taken
    // from the full string.
    if (name != nullptr) std::strncpy(request.name, name, sizeof request.name - 1);
    if (!QueueSceneRequest(request)) {
        // The scene has not started, so it is dropped without OnEnd.
        DiscardScene(scene);
        return {};
    }
    return {scene->m_nameHash, slot};
}

// For scenes that have not started: no OnEnd and no root object to delete. The destructor is
// called by hand because the scene was built in place, and the memory is given back only when the
// manager owns it.
void CSceneManager::DiscardScene(CScene* scene) {
    if (scene->m_slot < kSlotCount && m_slots[scene->m_slot] == scene) m_slots[scene->m_slot] = nullptr;
    scene->~CScene();
    if ((m_allocatorId & kMemoryNotOwned) == 0) varo::FreeToAllocator(scene, m_allocatorId & 0x7F);
}

void CSceneManager::StartScene(const SceneRequest& request) {
    CScene* scene = request.slot < kSlotCount ? m_slots[request.slot] : nullptr;
    // A second start of a started scene would make it its own parent: skipped.
    if (scene == nullptr || scene->m_started != 0) return;
    CScene* current = CurrentScene();
    // Without the keep-active flag the scene below is suspended before the new one starts. It
    // stays the parent, and RemoveScenes resumes it once it is current again.
    if ((request.flags & kSceneKeepActive) == 0 && current != nullptr && current->m_active != 0) {
        current->m_active = 0;
        current->OnSuspend();
    }
    scene->m_pRootObject =
        varo::CreateObjectInArea<varo::CObject>(m_allocatorId & 0x7F, request.name, m_pRootScene, 0);
    scene->m_active = 1;
    // StepScenesForPhase skips the scene until IsReady has answered true, which is polled at the
    // end of ProcessSceneRequests, at the earliest in this same pass.
    scene->m_ready = 0;
    scene->m_started = 1;
    scene->m_pParent = current;
    // Set before OnStart, so the scene already finds itself as the current one there.
    m_current = {scene->m_nameHash, scene->m_slot};
    scene_manager_detail::Trace(scene->m_pRootObject, "started");
    scene_manager_detail::TraceRoadScene(scene->m_pRootObject, "begins");
    scene->OnStart();
}

void CSceneManager::EndScene(CScene* scene, bool callEnd) {
    // OnEnd comes first, while the scene still has its root object, name hash and slot.
    if (callEnd) scene->OnEnd();
    if (scene->m_started != 0) {
        scene_manager_detail::Trace(scene->m_pRootObject, "ended");
        scene_manager_detail::TraceRoadScene(scene->m_pRootObject, "ends");
    }
    if (scene->m_pRootObject != nullptr) {
        scene->m_pRootObject->RequestDelete();
        scene->m_pRootObject = nullptr;
    }
    // Saved before the fields are reset and the memory released, because the slot entry is cleared
    // last.
    const uint8_t slot = scene->m_slot;
    scene->m_nameHash = 0;
    scene->m_slot = kNoSceneSlot;
    scene->m_started = scene->m_active = scene->m_ready = 0;
    scene->~CScene();
    if ((m_allocatorId & kMemoryNotOwned) == 0) varo::FreeToAllocator(scene, m_allocatorId & 0x7F);
    if (slot < kSlotCount && m_slots[slot] == scene) m_slots[slot] = nullptr;
}

// Ends a scene together with everything stacked above it. With main, field and menu on the chain,
// removing the field ends the menu, then the field, and leaves main current.
void CSceneManager::RemoveScenes(const SceneRequest& request) {
    CScene* target = request.slot < kSlotCount ? m_slots[request.slot] : nullptr;
    if (request.slot < kSlotCount && (target == nullptr || target->m_nameHash != request.nameHash)) {
        // The named scene ended (and its slot may hold a newer scene) since the request was
        // queued: nothing left to remove.
        return;
    }
    // Reached with a null target only when the request carries no valid slot, which is how
    // RequestPopScene asks for the top scene.
    if (target == nullptr) target = CurrentScene();
    if (target == nullptr) return;
    bool onChain = false;
    for (const CScene* s = CurrentScene(); s != nullptr; s = s->m_pParent) {
        if (s == target) onChain = true;
    }
    if (!onChain) {
        // A scene off the current chain (created, not yet started): it alone goes.
        EndScene(target, target->m_started != 0);
        return;
    }
    for (CScene* s = CurrentScene(); s != nullptr;) {
        // The parent must be read before EndScene destroys the scene.
        CScene* parent = s->m_pParent;
        const bool last = s == target;
        // The chain is moved down before OnEnd runs, so CurrentScene no longer returns the scene
        // that is ending.
        m_current = parent != nullptr ? parent->GetRef() : SceneRef{};
        EndScene(s, true);
        if (last) break;
        s = parent;
    }
    // A parent that was kept active has nothing to resume, so OnResume goes only to one that was
    // suspended.
    if (CScene* current = CurrentScene(); current != nullptr && current->m_active == 0) {
        current->m_active = 1;
        current->OnResume();
    }
}

void CSceneManager::ProcessSceneRequests() {
    // The count is read again each time: a request queued by OnStart runs in this pass.
    for (uint32_t i = 0; i < m_requestCount; ++i) {
        const SceneRequest request = m_requests[i];
        CScene* scene = request.slot < kSlotCount ? m_slots[request.slot] : nullptr;
        switch (request.kind) {
            case SceneRequestKind::kStart:
                StartScene(request);
                break;
            case SceneRequestKind::kRemove:
                RemoveScenes(request);
                break;
            case SceneRequestKind::kSuspend:
                // Acting only when the flag changes means a repeated suspend or resume request
                // does not call the scene twice. Neither request alters the chain or the current
                // scene.
                if (scene != nullptr && scene->m_active != 0) {
                    scene->m_active = 0;
                    scene->OnSuspend();
                }
                break;
            case SceneRequestKind::kResume:
                if (scene != nullptr && scene->m_active == 0) {
                    scene->m_active = 1;
                    scene->OnResume();
                }
                break;
        }
    }
    // Reset before the ready poll, so a request queued from IsReady is kept for the next pass.
    m_requestCount = 0;
    for (CScene* scene : m_slots) {
        // The poll covers the slots and not just the chain, and a suspended scene can become ready
        // too.
        if (scene != nullptr && scene->m_started != 0 && scene->m_ready == 0 && scene->IsReady()) {
            scene->m_ready = 1;
            scene_manager_detail::Trace(scene->m_pRootObject, "ready");
        }
    }
}

// Answers false for a phase that scenes have no step for; true means the phase is known, even if
// no scene was stepped.
bool CSceneManager::StepScenesForPhase(uint32_t phase, float dt) {
    void (CScene::*step)(float) = nullptr;
    switch (phase) {
        case 0x1: step = &CScene::UpdatePhase1; break;
        case 0x2: step = &CScene::UpdatePhase2; break;
        case 0x4: step = &CScene::UpdatePhase4; break;
        case 0x8: step = &CScene::UpdatePhase8; break;
        case 0x40: step = &CScene::UpdatePhase40; break;
        case 0x80: step = &CScene::UpdatePhase80; break;
        case 0x100: step = &CScene::UpdatePhase100; break;
        default: return false;
    }
    // Runs from the top scene down to the bottom one. A suspended or unready scene is skipped, but
    // its parents are still stepped. Following m_pParent after the step works because removals are
    // queued and not carried out inside it.
    for (CScene* s = CurrentScene(); s != nullptr; s = s->m_pParent) {
        if (s->m_started != 0 && s->m_ready != 0 && s->m_active != 0) (s->*step)(dt);
    }
    return true;
}

// Ends the chain from the top down with OnEnd, as a normal removal would, but without resuming the
// parents in between.
bool CSceneManager::DestroyAllScenes() {
    for (CScene* s = CurrentScene(); s != nullptr;) {
        CScene* parent = s->m_pParent;
        EndScene(s, true);
        s = parent;
    }
    // EndScene has emptied the slots of the chain, so what remains here are scenes off it, such as
    // those whose start was still queued.
    for (CScene* scene : m_slots) {
        if (scene != nullptr) DiscardScene(scene);
    }
    for (CScene*& slot : m_slots) slot = nullptr;
    if (m_pRootScene != nullptr) {
        varo::CObject::Delete(m_pRootScene);
        m_pRootScene = nullptr;
    }
    m_current = {};
    // Requests still waiting are dropped, since the scenes they name are gone.
    m_requestCount = 0;
    return true;
}

CSceneManager* GetSceneManager() {
    return scene_manager_detail::g_published;
}

bool StartSceneManager() {
    CSceneManager& manager = scene_manager_detail::g_manager;
    bool made = true;
    // An existing root object means the manager is already set up, so a second call keeps its
    // scenes and only publishes it again.
    if (manager.m_pRootScene == nullptr) made = manager.InitSceneManager();
    scene_manager_detail::g_published = &manager;
    return made;
}

void ReleaseSceneManager() {
    CSceneManager* manager = scene_manager_detail::g_published;
    if (manager == nullptr) return;
    // Done while the manager is still published and its allocator id still set: the scenes' OnEnd
    // can reach it through the free functions, and their memory goes back to the right area.
    manager->DestroyAllScenes();
    manager->m_allocatorId = 0;
    scene_manager_detail::g_published = nullptr;
}

void ProcessSceneRequests() {
    if (CSceneManager* m = GetSceneManager()) m->ProcessSceneRequests();
}
// The free functions that report success answer false without a manager, the same answer as for a
// full queue.
bool RequestRemoveSceneByName(uint32_t nameHash) {
    CSceneManager* m = GetSceneManager();
    return m != nullptr && m->RequestRemoveSceneByName(nameHash);
}
bool RequestRemoveScene(const SceneRef& ref) {
    CSceneManager* m = GetSceneManager();
    return m != nullptr && m->RequestRemoveScene(ref);
}
bool RequestPopScene() {
    CSceneManager* m = GetSceneManager();
    return m != nullptr && m->RequestPopScene();
}
bool QueueSceneRequest(const SceneRequest& request) {
    CSceneManager* m = GetSceneManager();
    return m != nullptr && m->QueueSceneRequest(request);
}
uint8_t FindFreeSceneSlot() {
    CSceneManager* m = GetSceneManager();
    return m != nullptr ? m->FindFreeSceneSlot() : kNoSceneSlot;
}
CScene* FindScene(uint32_t nameHash) {
    CSceneManager* m = GetSceneManager();
    return m != nullptr ? m->FindScene(nameHash) : nullptr;
}
CScene* GetSceneByRef(const SceneRef& ref) {
    CSceneManager* m = GetSceneManager();
    return m != nullptr ? m->GetSceneByRef(ref) : nullptr;
}
CScene* GetLiveScene(const SceneRef& ref) {
    CSceneManager* m = GetSceneManager();
    return m != nullptr ? m->GetLiveScene(ref) : nullptr;
}
bool HasPendingSceneRequests() {
    CSceneManager* m = GetSceneManager();
    return m != nullptr && m->HasPendingSceneRequests();
}
void SetSceneHiddenByName(uint32_t nameHash, bool hidden) {
    if (CSceneManager* m = GetSceneManager()) m->SetSceneHiddenByName(nameHash, hidden);
}
bool BroadcastSceneMessage(const uint32_t* key, const void* value, bool apply) {
    CSceneManager* m = GetSceneManager();
    return m != nullptr && m->BroadcastSceneMessage(key, value, apply);
}
bool AttachObjectToScene(varo::CObject* object, uint32_t nameHash) {
    CSceneManager* m = GetSceneManager();
    return m != nullptr && m->AttachObjectToScene(object, nameHash);
}
void SetSceneRootFlag(uint32_t nameHash, uint16_t bit, bool on) {
    if (CSceneManager* m = GetSceneManager()) m->SetSceneRootFlag(nameHash, bit, on);
}
uint8_t GetSceneLogoFlag() {
    CSceneManager* m = GetSceneManager();
    // Without a manager the answer is 1, the value InitSceneManager also starts with.
    return m != nullptr ? m->m_logoFlag : 1;
}
void SetSceneLogoFlag(uint8_t value) {
    if (CSceneManager* m = GetSceneManager()) m->m_logoFlag = value;
}

// Returns the static array itself by reference, so callers can clear the bytes as well as read
// them.
uint8_t (&GetSceneChangedBytes())[2] {
    static uint8_t bytes[2] = {};
    return bytes;
}
void SetSceneChangedBytes() {
    uint8_t(&bytes)[2] = GetSceneChangedBytes();
    bytes[0] = bytes[1] = 1;
}

}  // namespace vesk
