// The game model controller (see model_controller.h). Path copies live in their request: the
// copy is freed when the request has run or when its push was refused, so no request leaks.
#include "game/model/model_controller.h"

#include <cstring>
#include <new>

#include "engine/file/res_list.h"
#include "engine/file/res_object.h"
#include "engine/file/res_object_setup.h"
#include "engine/file/res_pack.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/model/anime/animation.h"
#include "engine/model/model.h"
#include "engine/model/anime/play_anime.h"
#include "engine/model/anime/res_anime.h"
#include "engine/model/anime/res_mot_event.h"
#include "engine/model/model_component.h"
#include "engine/model/model_object.h"
#include "engine/model/model_object_pool.h"
#include "engine/model/model_requests.h"
#include "engine/model/res_mesh.h"
#include "engine/model/res_skeleton.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "engine/physics/map_mesh_collider.h"
#include "engine/physics/navi_mesh.h"
#include "engine/physics/res_physics_kinds.h"
#include "engine/render/res_texture.h"
#include "engine/model/res_sh_mesh.h"
#include "engine/file/res_message_queue.h"
#include "game/effect/motion_event_effects.h"
#include "game/system/game_system_registry.h"
#include "game/system/seam.h"

namespace vesk {

using varo::operator""_h;

namespace model_controller_detail {

// AddModel returns its address when no model could be made; being static, it can be pointed to at
// any time.
const MDL_HANDLE kEmptyHandle{};
// The published controller. This pointer does not own it: SetModelController exchanges it without
// deleting anything.
CModelController* g_controller = nullptr;

// Payloads, packed from the first byte.
struct PathPayload {
    // One layout serves the path, mesh and anime requests. The path is an owned copy; RemoveAnime
    // carries its selector in the row, and LoadMesh its install choice in the flag.
    char* path;
    int32_t row;
    uint32_t hash;
    uint8_t flag;
    uint8_t loadKind;
};
// Push copies a payload by the size it is given and does not check it, so this is the guard
// against writing past the request.
static_assert(sizeof(PathPayload) <= sizeof(ModelRequest::payload));

// The result is a copy that shares the path pointer with the request. The request remains the
// owner, so the pointer must not be freed through the copy alone.
PathPayload ReadPayload(const ModelRequest& request) {
    PathPayload p;
    std::memcpy(&p, request.payload, sizeof p);
    return p;
}

// Compares the first four characters, so "q7pkm" passes as "q7pk" too; RunRequest looks at the
// fifth character itself. A shorter extension fails at its end mark.
bool ExtensionIs(const char* ext, const char* want) {
    return std::strncmp(ext, want, 4) == 0;
}

// The {object, resource, secondary resource} allocators of an area; the area itself for any
// the table leaves 0.
void HeapSet(uint8_t area, uint8_t out[3]) {
    const uint8_t* related = varo::RelatedAreasOf(area);
    for (int i = 0; i < 3; ++i) out[i] = related[i] != 0 ? related[i] : area;
}

// The object's animation component (the first of its class), or null.
varo::gmdCAnimation* AnimationOf(varo::CObject* object) {
    return object != nullptr ? dynamic_cast<varo::gmdCAnimation*>(object->FindProperty("gmdCAnimation"_h)) : nullptr;
}

// The same, added (with allocator `allocatorId`) when the object has none.
varo::gmdCAnimation* AddAnimation(varo::CObject* object, uint8_t allocatorId) {
    if (varo::gmdCAnimation* found = AnimationOf(object)) return found;
    return dynamic_cast<varo::gmdCAnimation*>(varo::CreateRegisteredObject(object, allocatorId, "gmdCAnimation"_h));
}

// The result tells whether the entry is playing, not whether the output was written: an entry that
// exists but is inactive fills the output and still gives false. The output may be null when just
// the answer is wanted.
bool FillPlayState(MDL_PLAY_STATE* out, const varo::gmdCObjPlayAnime* player, uint32_t playHandle) {
    if (player == nullptr || playHandle == 0 || (playHandle & 0xFFFFu) == 0) return false;
    const varo::PLAY_MANAGE_INFO* entry = player->GetEntry(playHandle);
    if (entry == nullptr) return false;
    if (out != nullptr) {
        const float range = static_cast<float>(entry->m_endFrame) - static_cast<float>(entry->m_startFrame);
        out->motionHash = entry->m_motionHash;
        out->playHandle = playHandle;
        // From start frame 10 to end frame 50, frame 20 gives (20 - 10) / 40 = 0.25. A motion
        // whose start and end are equal gives 0 instead of a division by zero.
        out->progress = range != 0.0f ? (entry->m_frame - static_cast<float>(entry->m_startFrame)) / range : 0.0f;
        out->loopCount = entry->m_loopCount;
        out->endFlag = entry->m_reachedEnd;
        out->track = entry->m_track;
    }
    return entry->m_active != 0 && entry->m_motionHash != 0 && entry->m_void == 0;
}

}  // namespace model_controller_detail

using namespace model_controller_detail;

// Finds the file name and extension without copying: both results point into the caller's path and
// live as long as it does. "chr/body/c001.q7md" gives "c001.q7md" and "q7md". On failure the
// outputs are not written.
bool SplitModelPath(const char* path, const char** outName, const char** outExt) {
    if (path == nullptr) return false;
    const size_t length = std::strlen(path);
    const char* name = path;
    if (length >= 3) {
        // Searches backwards from the last character but one down to index 1, so a separator at
        // either end of the path is not taken. The length test above keeps the unsigned start
        // value from wrapping.
        for (size_t i = length - 2; i >= 1; --i) {
            if (path[i] == '/' || path[i] == '\\') {
                name = path + i + 1;
                break;
            }
        }
    }
    const size_t nameLength = std::strlen(name);
    // A name of fewer than two characters, or one that ends in a dot, has no usable extension.
    if (nameLength < 2 || name[nameLength - 1] == '.') return false;
    const char* dot = nullptr;
    // The last dot wins, so "a.b.objb" gives "objb". The search starts at 1 because a dot in front
    // belongs to the name: ".objb" alone is refused.
    for (size_t i = 1; i < nameLength; ++i) {
        if (name[i] == '.') dot = name + i;
    }
    if (dot == nullptr) return false;
    if (outName != nullptr) *outName = name;
    if (outExt != nullptr) *outExt = dot + 1;
    return true;
}

// The copy includes the end mark. Null comes back for a null text as well as for a failed
// allocation, and the copy must be freed with the same allocator id.
char* DuplicateString(const char* text, uint8_t allocatorId) {
    if (text == nullptr) return nullptr;
    const size_t size = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(varo::AllocateFromAllocator(size, allocatorId, varo::ALLOC_ALIGN{16, 0}));
    if (copy != nullptr) std::memcpy(copy, text, size);
    return copy;
}

CModelController* GetModelController() {
    return g_controller;
}

// Hands back the controller that was published before, so a caller can restore it. Null takes the
// current one out of use.
CModelController* SetModelController(CModelController* controller) {
    CModelController* previous = g_controller;
    g_controller = controller;
    return previous;
}

varo::CObject* GetModelObject(const MDL_HANDLE& handle) {
    return g_controller != nullptr ? g_controller->GetModelObject(handle) : nullptr;
}

void UpdateModelCallbacks() {
    if (g_controller != nullptr) g_controller->UpdateModelCallbacks();
}

// The model must exist when the callback is added. The same callback added twice takes two entries
// and runs twice per update; with no free entry the result is false.
bool CModelController::AddModelCallback(const MDL_HANDLE& handle, ModelObjectCallback callback, void* user) {
    if (callback == nullptr || Resolve(handle) == nullptr) return false;
    for (MDL_CALLBACK& entry : m_callbacks) {
        if (entry.callback == nullptr) {
            entry = MDL_CALLBACK{handle, callback, user};
            return true;
        }
    }
    return false;
}

void CModelController::UpdateModelCallbacks() {
    for (MDL_CALLBACK& entry : m_callbacks) {
        if (entry.callback == nullptr) continue;
        // The handle is resolved at every update, so a model deleted in the meantime just ends its
        // entry and the callback is not called with an old object.
        const MDL_OBJECT* model = Resolve(entry.handle);
        // A callback may delete its own model; it is looked up again at the next step.
        const bool keep = model != nullptr && model->object != nullptr && entry.callback(model->object, entry.user);
        // The entry still counts as taken during the call, so a callback that adds another one
        // gets a different entry. It ends when the callback returns false.
        if (!keep) entry = MDL_CALLBACK{};
    }
}

uint32_t CModelController::GetModelCallbackCount() const {
    uint32_t count = 0;
    for (const MDL_CALLBACK& entry : m_callbacks) count += entry.callback != nullptr ? 1 : 0;
    return count;
}

CModelController::~CModelController() {
    Term();
}

bool CModelController::Init(uint8_t allocatorId, uint16_t capacity, uint32_t requestCapacity) {
    // Starts from an empty state, so Init can be called again on a controller in use; models and
    // queued requests of the earlier run are dropped.
    Term();
    // Slot indices are compared as signed 16-bit numbers.
    if (capacity >= 0x8000) capacity = 0x7FFF;
    if (!m_models.Create(kListArea, capacity, true)) return false;
    m_allocatorId = allocatorId;
    // The path copies of all requests are made and freed with this id, so it must not change while
    // requests are queued.
    m_stringAllocatorId = allocatorId;
    m_pending = false;
    // With a request capacity of 0 there is no array, and Push refuses every request; models can
    // still be created.
    if (requestCapacity != 0) {
        // The size is worked out in 64 bits so that a large capacity does not wrap.
        void* block = varo::AllocateFromAllocator(uint64_t{requestCapacity} * sizeof(ModelRequest), kRequestArea,
                                                  varo::ALLOC_ALIGN{16, 0});
        if (block == nullptr) {
            // Without its request array the controller is of no use, so the model list made above
            // is given back too.
            m_models.Release();
            return false;
        }
        m_requests.items = static_cast<ModelRequest*>(block);
        // The block is raw memory. Push and Term read the fields of each item, so every item has
        // to be constructed before the array is used.
        for (uint32_t i = 0; i < requestCapacity; ++i) new (&m_requests.items[i]) ModelRequest();
        m_requests.capacity = requestCapacity;
        m_requests.allocatorId = kRequestArea;
    }
    m_requests.count = 0;
    return true;
}

// Queued requests are dropped without being run. Their path copies go first, while the array still
// exists, then the callbacks, and the models last, before the list that holds their entries is
// released. A second call finds nothing left to do.
void CModelController::Term() {
    if (m_requests.items != nullptr) {
        // Goes through the whole capacity and not just the count; an item without a path is left
        // alone by FreeRequestPath.
        for (uint32_t i = 0; i < m_requests.capacity; ++i) FreeRequestPath(m_requests.items[i]);
        if ((m_requests.allocatorId & 0x80) == 0) varo::FreeToAllocator(m_requests.items, m_requests.allocatorId);
    }
    m_requests = ModelRequestArray();
    for (MDL_CALLBACK& entry : m_callbacks) entry = MDL_CALLBACK{};
    DeleteAllModels();
    if (m_models.GetBuffer() != nullptr) m_models.Release();
    m_pending = false;
}

// Deletes the objects one by one and then empties the list in one go. An index that is not below
// the capacity ends the walk.
void CModelController::DeleteAllModels() {
    if (m_models.GetBuffer() == nullptr) return;
    for (uint16_t slot = m_models.GetUsedHead(); slot < m_models.GetCapacity();) {
        // The next index is read before the object is deleted, so the walk does not depend on the
        // links after that.
        const uint16_t next = m_models.GetLinks()[slot].next;
        MDL_OBJECT* entry = m_models.GetElementAt(slot);
        if (entry->object != nullptr) varo::CObject::Delete(entry->object);
        entry->object = nullptr;
        slot = next;
    }
    m_models.Clear();
}

// Turns a handle into its entry, or null. The serial is the hash of the model's name, so a slot
// now used under another name does not match an old handle. The same name created again in the
// same slot does match, as both fields are equal then.
MDL_OBJECT* CModelController::Resolve(const MDL_HANDLE& handle) const {
    // The range is tested first because the index is narrowed to 16 bits below; a negative or
    // oversized one could otherwise land on a real slot.
    if (handle.index < 0 || handle.index >= static_cast<int32_t>(m_models.GetCapacity()) ||
        m_models.GetBuffer() == nullptr)
        return nullptr;
    MDL_OBJECT* entry = m_models.GetElementAt(static_cast<uint16_t>(handle.index));
    if (entry == nullptr || entry->nameHash != handle.serial || entry->index != handle.index) return nullptr;
    return entry;
}

// Makes the entry and its object at once, without loading anything. The key is the hash of the
// name, so two names with the same hash count as one model and the second is refused.
MDL_OBJECT* CModelController::CreateModelEntry(const MDL_CREATE_INFO& info) {
    if (m_models.GetBuffer() == nullptr) return nullptr;
    const uint32_t key = varo::CalcNameHash(info.name);
    if (m_models.Find(key) != nullptr) return nullptr;  // one model per name
    varo::ListNode* node = m_models.InsertKey(key);
    if (node == nullptr) return nullptr;
    MDL_OBJECT* entry = m_models.GetElement(node);
    entry->nameHash = key;
    // The node's distance from the start of the link array is its slot number, which Resolve later
    // uses as the handle's index.
    entry->index = static_cast<int32_t>(node - m_models.GetLinks());
    entry->object = nullptr;
    uint8_t heaps[3];
    HeapSet(info.memoryArea, heaps);
    // The slot of a model whose object cannot be made goes back at once: the name stays free.
    entry->object = varo::CreatePooledModelObject(heaps[0], info.name, info.parent, 0);
    if (entry->object == nullptr) {
        m_models.Remove(node);
        return nullptr;
    }
    return entry;
}

char* CModelController::CopyPath(const char* path) const {
    return DuplicateString(path, m_stringAllocatorId);
}

// The kinds listed here carry a path copy. A new kind with a path has to be added to them, or its
// copy would never be freed.
void CModelController::FreeRequestPath(ModelRequest& request) const {
    switch (request.kind) {
        case kMdlRequestAddModel:
        case kMdlRequestLoadMesh:
        case kMdlRequestLoadTexture:
        case kMdlRequestLoadAnime:
        case kMdlRequestLoadCollision:
        case kMdlRequestLoadShMesh:
        case kMdlRequestLoadNaviMesh: {
            PathPayload p = ReadPayload(request);
            if (p.path != nullptr) varo::FreeToAllocator(p.path, m_stringAllocatorId);
            p.path = nullptr;
            // The payload was read into a local copy, so the cleared pointer has to be written
            // back. Otherwise a second call for this request would free the path twice.
            std::memcpy(request.payload, &p, sizeof p);
            break;
        }
        default:
            break;
    }
}

// Takes over the path copy in both outcomes: it goes into the queue with the request or is freed
// here on refusal. Callers therefore pass it once and must not free it themselves.
bool CModelController::Push(int32_t kind, const MDL_HANDLE& handle, const void* payload, uint32_t size,
                            char* pathCopy) {
    // The count points at the first free item only because ProcessRequests moves the kept ones
    // together; the test of the kind makes sure no waiting request is overwritten.
    if (m_requests.count < m_requests.capacity && m_requests.items[m_requests.count].kind == kMdlRequestFree) {
        ModelRequest& request = m_requests.items[m_requests.count++];
        request.kind = kind;
        request.serial = handle.serial;
        request.index = handle.index;
        // Clearing first means that a request without a payload reads as one with a null path, row
        // 0 and hash 0.
        std::memset(request.payload, 0, sizeof request.payload);
        if (payload != nullptr) std::memcpy(request.payload, payload, size);
        m_pending = true;
        return true;
    }
    if (pathCopy != nullptr) varo::FreeToAllocator(pathCopy, m_stringAllocatorId);
    return false;
}

// The model exists and its handle is valid when this returns; only its file waits for
// ProcessRequests. Further requests for the handle can be queued straight away and run after this
// one, in queue order.
const MDL_HANDLE* CModelController::AddModel(const MDL_CREATE_INFO& info) {
    MDL_OBJECT* entry = CreateModelEntry(info);
    if (entry == nullptr) return &kEmptyHandle;
    // A null path stays null in the payload; RunRequest then stops at SplitModelPath and the model
    // simply has no file.
    PathPayload p{CopyPath(info.path), 0, 0, info.loadFlag, info.loadKind};
    const MDL_HANDLE handle{entry->nameHash, entry->index};
    // The handle is built from the entry's two fields, so the request is matched by name hash and
    // slot when it runs.
    Push(kMdlRequestAddModel, handle, &p, sizeof p, p.path);
    // The entry starts with the handle's two fields.
    return reinterpret_cast<const MDL_HANDLE*>(entry);
}

bool CModelController::LoadMesh(const MDL_HANDLE& handle, const char* path, int32_t row, uint8_t install) {
    // Tested before the path is copied, so there is nothing to free on this way out.
    if (row < 0) return false;
    PathPayload p{CopyPath(path), row, 0, install, 0};
    return Push(kMdlRequestLoadMesh, handle, &p, sizeof p, p.path);
}

// The mesh is named by its hash and looked up when the request runs, so it may still be queued for
// loading now. The upper limit of the row is tested then as well, against the model's slot count.
bool CModelController::SetMesh(const MDL_HANDLE& handle, uint32_t meshHash, int32_t row) {
    if (row < 0) return false;
    PathPayload p{nullptr, row, meshHash, 0, 0};
    return Push(kMdlRequestSetMesh, handle, &p, sizeof p, nullptr);
}

// Gives back the one reference that a LoadMesh request took. It does not take the mesh out of a
// model's slot.
bool CModelController::ReleaseMesh(const MDL_HANDLE& handle, uint32_t meshHash) {
    PathPayload p{nullptr, 0, meshHash, 0, 0};
    return Push(kMdlRequestReleaseMesh, handle, &p, sizeof p, nullptr);
}

bool CModelController::LoadTexture(const MDL_HANDLE& handle, const char* path) {
    PathPayload p{CopyPath(path), 0, 0, 0, 0};
    return Push(kMdlRequestLoadTexture, handle, &p, sizeof p, p.path);
}

bool CModelController::LoadAnime(const MDL_HANDLE& handle, const char* path, uint8_t loadFlag) {
    PathPayload p{CopyPath(path), 0, 0, loadFlag, 0};
    return Push(kMdlRequestLoadAnime, handle, &p, sizeof p, p.path);
}

// The selector travels in the row field; its range of 0 to 5 is tested when the request runs.
bool CModelController::RemoveAnime(const MDL_HANDLE& handle, int32_t selector, uint32_t animeHash) {
    PathPayload p{nullptr, selector, animeHash, 0, 0};
    return Push(kMdlRequestRemoveAnime, handle, &p, sizeof p, nullptr);
}

bool CModelController::LoadCollision(const MDL_HANDLE& handle, const char* path) {
    PathPayload p{CopyPath(path), 0, 0, 0, 0};
    return Push(kMdlRequestLoadCollision, handle, &p, sizeof p, p.path);
}

// The model is not deleted here but when the queue runs. Requests queued before this one still
// reach it; those queued after it no longer find the entry and are dropped.
bool CModelController::ReleaseModel(const MDL_HANDLE& handle) {
    return QueueHandleRequest(kMdlRequestReleaseModel, handle);
}

bool CModelController::QueueHandleRequest(int32_t kind, const MDL_HANDLE& handle) {
    return Push(kind, handle, nullptr, 0, nullptr);
}

bool CModelController::LoadShMesh(const MDL_HANDLE& handle, const char* path) {
    PathPayload p{CopyPath(path), 0, 0, 0, 0};
    return Push(kMdlRequestLoadShMesh, handle, &p, sizeof p, p.path);
}

bool CModelController::LoadNaviMesh(const MDL_HANDLE& handle, const char* path, uint8_t loadFlag) {
    PathPayload p{CopyPath(path), 0, 0, loadFlag, 0};
    return Push(kMdlRequestLoadNaviMesh, handle, &p, sizeof p, p.path);
}

// ---- immediate operations ----

varo::CObject* CModelController::GetModelObject(const MDL_HANDLE& handle) const {
    const MDL_OBJECT* entry = Resolve(handle);
    return entry != nullptr ? entry->object : nullptr;
}

// Loading means that a resource is attached but its set-up flag is not there yet. An object
// without a resource does not count as loading, and neither does a file whose request is still
// queued; HasQueuedRequest answers for those.
bool CModelController::IsObjectLoading(const MDL_HANDLE& handle) const {
    const varo::CObject* object = GetModelObject(handle);
    return object != nullptr && object->m_pResObject != nullptr && !object->HasFlag(varo::kObjectResSetUp);
}

// The object's own file is asked first; after it, the model can still be busy with its parts.
bool CModelController::IsModelLoading(const MDL_HANDLE& handle) const {
    if (IsObjectLoading(handle)) return true;
    varo::CObject* object = GetModelObject(handle);
    const varo::gmdCObjModel* model = object != nullptr ? varo::GetObjectModel(object) : nullptr;
    return model != nullptr && model->IsBusy();
}

bool CModelController::IsAnimeLoading(const MDL_HANDLE& handle) const {
    varo::gmdCAnimation* animation = AnimationOf(GetModelObject(handle));
    return animation != nullptr && animation->IsLoading();
}

// One live entry on whatever track is enough. The test is the same as in FillPlayState: active,
// with a motion, and not void.
bool CModelController::IsAnimePlaying(const MDL_HANDLE& handle) const {
    varo::gmdCAnimation* animation = AnimationOf(GetModelObject(handle));
    const varo::gmdCObjPlayAnime* player = animation != nullptr ? animation->GetPlayer() : nullptr;
    if (player == nullptr) return false;
    for (const varo::PLAY_MANAGE_INFO* entry = player->FirstEntry(); entry != nullptr; entry = player->NextEntry(entry)) {
        if (entry->m_active != 0 && entry->m_motionHash != 0 && entry->m_void == 0) return true;
    }
    return false;
}

// The handle only has to name a live model. The mesh is looked up in the shared mesh list, so true
// does not mean that this model shows it.
bool CModelController::IsMeshLoaded(const MDL_HANDLE& handle, uint32_t meshHash) const {
    if (GetModelObject(handle) == nullptr) return false;
    varo::TResList<varo::CResMesh>* list = varo::TResListRegistry<varo::CResMesh>::GetCurrentList();
    if (list == nullptr) return false;
    const varo::CResMesh* mesh = list->FindByHash(meshHash);
    return mesh != nullptr && mesh->IsLoaded();
}

// Looks at the present state alone: a model just added, whose load request has not run yet, is not
// reported as loading.
bool CModelController::IsModelReady(const MDL_HANDLE& handle) const {
    return Resolve(handle) != nullptr && GetModelObject(handle) != nullptr && !IsModelLoading(handle);
}

// Sees requests up to the next ProcessRequests; once a request has run it is gone from the queue,
// although its file may still be loading.
bool CModelController::HasQueuedRequest(const MDL_HANDLE& handle, int32_t kind) const {
    for (uint32_t i = 0; i < m_requests.count && m_requests.items != nullptr; ++i) {
        const ModelRequest& request = m_requests.items[i];
        if (request.kind == kind && request.serial == handle.serial && request.index == handle.index) return true;
    }
    return false;
}

bool CModelController::HasAnyQueuedRequest(const MDL_HANDLE& handle) const {
    for (uint32_t i = 0; i < m_requests.count && m_requests.items != nullptr; ++i) {
        const ModelRequest& request = m_requests.items[i];
        if (request.kind != kMdlRequestFree && request.serial == handle.serial && request.index == handle.index)
            return true;
    }
    return false;
}

// Returns the play handle for GetPlayState, or 0 when the object has no animation component or the
// motion could not be started.
uint32_t CModelController::PlayAnime(const MDL_HANDLE& handle, uint32_t motionHash, int32_t flags, float blendTime,
                                     uint8_t track, int32_t startFrame) {
    varo::gmdCAnimation* animation = AnimationOf(GetModelObject(handle));
    if (animation == nullptr) return 0;
    // A cross-fade only from a base entry (track 0, motion set 0) that plays a motion.
    float blend = 0.0f;
    // This has to be looked at before the new motion starts, because that may replace the base
    // entry. With nothing playing there, a blend time of 8 becomes 0 and the motion starts without
    // a fade.
    if (varo::gmdCObjPlayAnime* player = animation->GetPlayer()) {
        uint32_t base = 0;
        const varo::PLAY_MANAGE_INFO* entry =
            varo::FindMotionPlayEntry(player, &base, 0, 0) != 0 ? player->GetEntry(base) : nullptr;
        if (entry != nullptr && entry->m_motionHash != 0) blend = blendTime;
    }
    uint32_t play = 0;
    animation->PlayAnime(&play, motionHash, static_cast<uint32_t>(flags), track, 0, 0);
    if (play == 0) return 0;
    if (varo::gmdCObjPlayAnime* player = animation->GetPlayer()) {
        // The fade belongs to the player and not to the entry, so a new call restarts it from 0
        // for the whole player.
        player->m_fadeElapsed = 0.0f;
        player->m_fadeLength = blend;
        // Takes bit 1 of the flags: 2 and 3 give 1, while 0 and 1 give 0.
        player->m_advanceDuringBlend = static_cast<uint8_t>((flags >> 1) & 1);
        varo::PLAY_MANAGE_INFO* entry = player->GetEntry(play);
        // Both frames are set together, so the jump to the start frame leaves no gap between the
        // previous and the current one. A start frame of 0 or less leaves the entry as PlayAnime
        // made it.
        if (entry != nullptr && startFrame > 0) entry->m_frame = entry->m_prevFrame = static_cast<float>(startFrame);
    }
    return play;
}

bool CModelController::GetPlayState(MDL_PLAY_STATE* out, const MDL_HANDLE& handle, uint32_t playHandle) const {
    varo::gmdCAnimation* animation = AnimationOf(GetModelObject(handle));
    return animation != nullptr && FillPlayState(out, animation->GetPlayer(), playHandle);
}

bool CModelController::GetMotionState(MDL_PLAY_STATE* out, const MDL_HANDLE& handle, uint32_t track) const {
    varo::gmdCAnimation* animation = AnimationOf(GetModelObject(handle));
    varo::gmdCObjPlayAnime* player = animation != nullptr ? animation->GetPlayer() : nullptr;
    // The track is narrowed to 8 bits below; without this test 256 would be taken for track 0.
    if (player == nullptr || track > 0xFF) return false;
    uint32_t entry = 0;
    if (varo::FindMotionPlayEntry(player, &entry, static_cast<uint8_t>(track), 0) == 0) return false;
    return FillPlayState(out, player, entry);
}

bool CModelController::RewindAnime(const MDL_HANDLE& handle) {
    varo::gmdCAnimation* animation = AnimationOf(GetModelObject(handle));
    varo::gmdCObjPlayAnime* player = animation != nullptr ? animation->GetPlayer() : nullptr;
    if (player == nullptr) return false;
    player->RewindAll();
    return true;
}

// A parent serial of 0 detaches the object. Otherwise the parent must be alive now, and it is
// stored by its name hash, not by its address.
bool CModelController::AttachTo(const MDL_HANDLE& handle, const MDL_HANDLE& parent, uint32_t boneHash) {
    varo::CObject* object = GetModelObject(handle);
    if (object == nullptr) return false;
    if (parent.serial == 0) {
        object->DropAttachment(false);
        return true;
    }
    if (GetModelObject(parent) == nullptr) return false;
    object->SetAttachKey(parent.serial, boneHash);
    return true;
}

// Works with the same key as AttachTo but does not test whether the parent exists, so a parent can
// be named here before it has been created.
bool CModelController::AttachToName(const MDL_HANDLE& handle, uint32_t parentHash, uint32_t boneHash) {
    varo::CObject* object = GetModelObject(handle);
    if (object == nullptr) return false;
    if (parentHash == 0) {
        object->DropAttachment(true);
        return true;
    }
    object->SetAttachKey(parentHash, boneHash);
    return true;
}

// Deletes the object before its entry goes back to the list. The entry pointer must not be used
// afterwards.
void CModelController::DeleteModelNow(MDL_OBJECT* entry) {
    if (entry == nullptr) return;
    if (entry->object != nullptr) varo::CObject::Delete(entry->object);
    entry->object = nullptr;
    m_models.RemoveElement(entry);
}

// ---- the frame's requests ----

bool CModelController::RunRequest(ModelRequest& request, MDL_OBJECT& entry) {
    varo::CObject* object = entry.object;
    // Handled before the test for an object, so that an entry without one is removed as well.
    if (request.kind == kMdlRequestReleaseModel) {
        DeleteModelNow(&entry);
        return false;
    }
    if (object == nullptr) return false;
    const PathPayload p = ReadPayload(request);
    uint8_t heaps[3];
    // The allocators follow the area the object itself was made in, so what is loaded for a model
    // goes with that model's memory area.
    HeapSet(object->GetMemHandle() & varo::kAreaIdMask, heaps);
    varo::gmdCObjModel* model = varo::GetObjectModel(object);
    const char* name = nullptr;
    const char* ext = nullptr;
    switch (request.kind) {
        case kMdlRequestAddModel: {
            if (!SplitModelPath(p.path, &name, &ext)) return false;
            // Load kind 0 takes an object file; other kinds build the model directly from a
            // skeleton or from a pack that contains one.
            if (p.loadKind == 0) {
                if (!ExtensionIs(ext, "objb")) return false;
                varo::CResObject* resource = varo::RequestObjectLoad(heaps[0], p.path, p.flag != 0);
                if (model != nullptr) {
                    // Set before the resource is attached, so the model already has its allocators
                    // when its set-up begins.
                    model->m_firstAllocatorId = heaps[1];
                    model->m_firstBufferAllocatorId = heaps[2];
                }
                varo::SetResObject(object, 0, 0, resource);
                return false;
            }
            if (model == nullptr) return false;
            varo::CResSkeleton* skeleton = nullptr;
            varo::CResPack* pack = nullptr;
            if (ExtensionIs(ext, "q7pk")) {
                // The fifth character tells "q7pkm" from "q7pk" and decides whether the third
                // allocator is handed on. It can be read without a length test, because four
                // characters have matched and at least the end mark follows.
                pack = varo::RequestPackAndSkeleton(heaps[1], ext[4] == 'm' ? heaps[2] : 0, p.path, &skeleton, true);
            } else if (ExtensionIs(ext, "q7sk")) {
                skeleton = varo::RequestSkeletonLoad(heaps[1], p.path);
            } else {
                return false;
            }
            // The model needs its component before Create; one that is already there is used
            // again.
            if (varo::FindModelComponent(object) == nullptr && varo::AddModelComponent(object, heaps[0]) == nullptr)
                return false;
            // Only a pack is registered as an animation source. A lone skeleton leaves the object
            // without an animation component.
            if (model->Create(heaps[0], heaps[2], 1, skeleton, pack, 8, nullptr) && pack != nullptr) {
                if (varo::gmdCAnimation* animation = AddAnimation(object, heaps[0]))
                    animation->AddAnimationResource(pack, pack->GetNameHash());
            }
            return false;
        }
        case kMdlRequestLoadMesh: {
            if (!SplitModelPath(p.path, &name, &ext) || !ExtensionIs(ext, "q7md") || model == nullptr) return false;
            // The texture is requested with the mesh's own path, and the result is handed to the
            // mesh load, so this order matters.
            varo::CResTexture* texture = varo::RequestTextureForModel(heaps[1], p.path, true);
            varo::CResMesh* mesh = varo::RequestMeshLoad(heaps[1], heaps[2], p.path, model->GetSkeleton(), texture);
            if (mesh == nullptr) return false;
            mesh->AddRef();  // the controller's reference, dropped by ReleaseMesh
            // Without the install flag the mesh is loaded and held but not shown; a later SetMesh
            // request can put it in a slot. The limit of 256 is there for the narrowing: row 256
            // would become slot 0.
            if (p.flag != 0 && varo::FindModelComponent(object) != nullptr && p.row < 256)
                model->SetMesh(static_cast<uint8_t>(p.row), mesh);
            return false;
        }
        case kMdlRequestSetMesh: {
            // The slot count is known only once the model has been created, so this test could not
            // be made when the request was queued.
            if (model == nullptr || p.row >= model->GetSlotCount() || varo::FindModelComponent(object) == nullptr)
                return false;
            varo::TResList<varo::CResMesh>* list = varo::TResListRegistry<varo::CResMesh>::GetCurrentList();
            if (list == nullptr) return false;
            model->SetMesh(static_cast<uint8_t>(p.row), list->FindByHash(p.hash));
            return false;
        }
        case kMdlRequestReleaseMesh: {
            varo::TResList<varo::CResMesh>* list = varo::TResListRegistry<varo::CResMesh>::GetCurrentList();
            varo::CResMesh* mesh = list != nullptr ? list->FindByHash(p.hash) : nullptr;
            // The count test keeps a release without a matching load from taking the count below
            // zero.
            if (mesh != nullptr && mesh->GetRefCount() != 0) mesh->DecRef();
            return false;
        }
        case kMdlRequestLoadTexture: {
            if (!SplitModelPath(p.path, &name, &ext) || !ExtensionIs(ext, "q7tx") || model == nullptr) return false;
            varo::CResTexture* texture = varo::RequestTextureLoad(heaps[1], p.path, true);
            varo::CResTexture* old = model->GetTexture();
            // When the same pack comes back there is nothing to change, and chaining it would make
            // it follow itself.
            if (texture == nullptr || texture == old) return false;
            // The old pack goes into the new one's chain: its textures stay shown until the new
            // pack has loaded.
            if (old != nullptr && texture->GetNext() == nullptr) texture->SetNext(old);
            model->SetTexture(texture);
            return false;
        }
        case kMdlRequestLoadAnime: {
            if (!SplitModelPath(p.path, &name, &ext)) return false;
            // The extension decides the kind of file: a motion with a list of its own, a pack of
            // motions, or motion events. Another extension is dropped without effect.
            const uint32_t slot = varo::AnimeExtensionSlot(ext);
            if (slot != varo::kNoAnimeExtensionSlot) {
                varo::CResAnime* anime = varo::RequestAnimeLoad(heaps[1], p.path, p.flag != 0);
                varo::gmdCAnimation* animation = anime != nullptr ? AddAnimation(object, heaps[0]) : nullptr;
                // Slot 4 is the object's own list, which holds whole files (a camera motion is no
                // kind of bone motion); slots 0-3 are the kind lists.
                if (animation != nullptr && slot == varo::gmdCAnimation::kOwnSlot) {
                    animation->AddAnimationResource(anime, anime->GetNameHash());
                } else if (animation != nullptr) {
                    animation->RegisterAnimeResource(slot, anime, 0, anime->GetNameHash());
                }
            } else if (ExtensionIs(ext, "q7pk")) {
                varo::CResPack* pack = varo::RequestPackLoad(heaps[1], p.path, 0, nullptr, p.flag != 0);
                varo::gmdCAnimation* animation = pack != nullptr ? AddAnimation(object, heaps[0]) : nullptr;
                if (animation != nullptr) animation->AddAnimationResource(pack, pack->GetNameHash());
            } else if (ExtensionIs(ext, "mevb")) {
                varo::CResMotEvent* events = varo::RequestMotionEventLoad(heaps[1], p.path, p.flag != 0);
                varo::gmdCAnimation* animation = events != nullptr ? AddAnimation(object, heaps[0]) : nullptr;
                // The message is posted only when the events were added, so effects are not
                // prepared for a file the component did not take.
                if (animation != nullptr && animation->AddMotionEventResource(events)) {
                    // The effects its events name are built once the file is ready.
                    varo::RES_MESSAGE_REQUEST prepare;
                    prepare.callback = &PrepareMotionEventEffects;
                    prepare.resource = events;
                    varo::GetResMessageQueue().Post(prepare);
                }
            }
            return false;
        }
        case kMdlRequestRemoveAnime: {
            varo::gmdCAnimation* animation = AnimationOf(object);
            if (animation == nullptr || p.row < 0 || p.row > 5) return false;
            // Selectors 0-3 name their own lists; 4 the motion events, 5 the packs.
            const uint32_t slot = p.row <= 3 ? static_cast<uint32_t>(p.row) : (p.row == 4 ? 5u : 4u);
            animation->RemoveAnimationResource(slot, p.hash);
            return false;
        }
        case kMdlRequestLoadCollision: {
            varo::CResPhysxCol* resource = varo::RequestMapColLoad(p.path);
            if (resource == nullptr) return false;
            // An object has one collider; a second load replaces its resource instead of adding
            // another component.
            auto* collider = dynamic_cast<varo::CPxMapMeshCollider*>(object->FindProperty("CPxMapMeshCollider"_h));
            if (collider == nullptr)
                collider = dynamic_cast<varo::CPxMapMeshCollider*>(
                    varo::CreateRegisteredObject(object, object->GetMemHandle(), "CPxMapMeshCollider"_h));
            if (collider == nullptr) return false;
            if (collider->m_pResource != resource) {
                // The new resource is held before the old one is let go, and a resource already in
                // place is skipped, so loading the same file twice adds no reference here.
                resource->AddRef();
                if (collider->m_pResource != nullptr) collider->m_pResource->DecRef();
                collider->m_pResource = resource;
            }
            return false;
        }
        case kMdlRequestLoadNaviMesh: {
            // Navigation meshes go on map blocks, which carry an annotation component.
            if (object->FindProperty("CMapAnnotateParam"_h) == nullptr) return false;
            varo::CResNaviMesh* resource = varo::RequestNaviMeshLoad(heaps[1], p.path);
            if (resource == nullptr) return false;
            resource->m_option = 0x800;
            // As with the collider, an existing component is used again and is given the new
            // resource.
            auto* navi = dynamic_cast<varo::CMapMeshNavi*>(object->FindProperty("CMapMeshNavi"_h));
            if (navi == nullptr)
                navi = dynamic_cast<varo::CMapMeshNavi*>(
                    varo::CreateRegisteredObject(object, object->GetMemHandle(), "CMapMeshNavi"_h));
            if (navi != nullptr) navi->SetResource(resource);
            return false;
        }
        case kMdlRequestLoadShMesh: {
            // Light probes belong to a map: only a map's annotated root takes them.
            const IMapLightProbes* probes = Seam<IMapLightProbes>::Get();
            // The extension is compared in full here, since "shm" has three letters and
            // ExtensionIs is made for four.
            if (probes == nullptr || !probes->TakesLightProbes(object) || !SplitModelPath(p.path, &name, &ext) ||
                std::strcmp(ext, "shm") != 0)
                return false;
            if (varo::CResShMesh* resource = varo::RequestShMeshLoad(heaps[1], p.path))
                probes->SetLightProbes(object, resource);
            return false;
        }
        default:
            return false;
    }
}

// Runs what was queued, in queue order, then closes the gaps. The pending flag makes a step
// without requests cost nothing.
void CModelController::ProcessRequests() {
    if (!m_pending || m_requests.items == nullptr) return;
    bool keep = false;
    // Goes to the capacity and not to the count, so a request pushed by one that is running lands
    // further back and is still reached in this pass.
    for (uint32_t i = 0; i < m_requests.capacity; ++i) {
        ModelRequest& request = m_requests.items[i];
        if (request.kind == kMdlRequestFree) continue;
        // The handle is resolved just before its request runs. If an earlier request of this pass
        // released the model, this one is skipped and its path is freed below.
        MDL_OBJECT* entry = Resolve({request.serial, request.index});
        if (entry != nullptr && RunRequest(request, *entry)) {
            keep = true;
            continue;
        }
        // The path is freed before the kind is cleared, because FreeRequestPath goes by the kind.
        FreeRequestPath(request);
        request.kind = kMdlRequestFree;
    }
    // Moves the remaining requests to the front and keeps their order: free, A, free, B becomes A,
    // B, free, free, with a count of 2. Push depends on this, as it writes at the count.
    uint32_t front = 0;
    for (uint32_t i = 0; i < m_requests.capacity; ++i) {
        if (m_requests.items[i].kind == kMdlRequestFree) continue;
        if (i != front) {
            m_requests.items[front] = m_requests.items[i];
            // The path now belongs to the moved request, so the old item is marked free without
            // freeing it.
            m_requests.items[i].kind = kMdlRequestFree;
        }
        ++front;
    }
    m_requests.count = front;
    // Pending stays set only when a request asked to be kept; the next Push sets it again.
    m_pending = keep;
}

// Game system 3: the field world (game system 1) makes the controller with its model list and
// publishes it, and gives it back with itself; the record says whether it is there.
namespace model_controller_detail {
// Follows the published pointer: true once SetModelController has been given a controller, and
// false again after it has been given null.
bool ModelControllerPublished() {
    return GetModelController() != nullptr;
}
const GAME_SYSTEM_HOOKS kModelControllerHooks{3, "model controller", &ModelControllerPublished, nullptr, nullptr};
const CGameSystemRegistrar g_modelControllerRegistrar(kModelControllerHooks);
}  // namespace model_controller_detail

}  // namespace vesk
