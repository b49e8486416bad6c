// PreLoadManager: request bookkeeping per category and the shared, reference-counted preloaded
// objects. A request slot records a model id only once its object exists, so releases always
// match the references taken.
#include "engine/file/preload_manager.h"

#include <cstdio>
#include <cstring>

namespace varo {

namespace preload_detail {

// Writes "%s%s" style joins into a path buffer, cut at 127 characters.
void JoinPreloadText(char* out, const char* a, const char* b) {
    std::snprintf(out, kPreLoadPathCapacity, "%s%s", a != nullptr ? a : "", b != nullptr ? b : "");
}

// Splits "folder/name.ext" at the last '.' of the last path component: returns the extension
// (empty when the last component has none, or the text is shorter than 2 characters) and cuts
// the text at that '.'.
const char* CutPreloadExtension(char* text) {
    const size_t length = std::strlen(text);
    if (length < 2) return "";
    size_t componentStart = 0;
    for (size_t i = 0; i < length; ++i) {
        if (text[i] == '/' || text[i] == '\\') componentStart = i + 1;
    }
    // Searching from the last component keeps a dot in a folder name from being taken for the
    // extension: "data.v1/a.mod" is cut to "data.v1/a" and "mod" is returned. The result points
    // into the same buffer, so it lasts only as long as the text does.
    char* dot = std::strrchr(text + componentStart, '.');
    if (dot == nullptr) return "";
    *dot = '\0';
    return dot + 1;
}

// The last component of a folder path (after the last '/' or '\'); the whole folder when it is
// shorter than 3 characters.
const char* PreloadFolderName(const char* folder) {
    if (std::strlen(folder) < 3) return folder;
    const char* name = folder;
    for (const char* p = folder; *p != '\0'; ++p) {
        if (*p == '/' || *p == '\\') name = p + 1;
    }
    return name;
}

}  // namespace preload_detail

void PreLoadManager::SetServices(IPreLoadGameData* gameData, IPreLoadModelControl* models) {
    m_gameData = gameData;
    m_models = models;
}

bool PreLoadManager::CreateObjectList(uint8_t areaId, uint32_t capacity) {
    if (m_objects.IsCreated()) return false;
    // The area is kept for Initialize, which makes the request list in it, so this call has to
    // come first.
    m_areaId = areaId;
    return m_objects.Create(areaId, capacity, true);
}

bool PreLoadManager::Initialize() {
    if (!m_objects.IsCreated()) return false;
    for (uint32_t& count : m_counts) count = 0;
    if (m_requests.IsCreated()) return true;
    return m_requests.Create(m_areaId, kPreLoadRequestCapacity, true);
}

void PreLoadManager::Finalize() {
    if (m_requests.IsCreated()) m_requests.Release();
    for (uint32_t& count : m_counts) count = 0;
}

void PreLoadManager::ReleaseObjectList() {
    if (m_objects.IsCreated()) m_objects.Release();
}

const PRE_LOAD_DATA* PreLoadManager::FindObject(uint32_t modelId) const {
    return m_objects.FindByKey(modelId);
}

bool PreLoadManager::PreloadObject(uint32_t modelId, const char* path, uint32_t kind) {
    if (modelId == 0) return false;
    if (PRE_LOAD_DATA* existing = m_objects.FindByKey(modelId)) {
        ++existing->referenceCount;
        return true;
    }
    if (m_models == nullptr) return false;
    // The entry is inserted before the object is created, so a failed insert ends the call with no
    // object to undo. If the new handle then does not resolve, the entry is taken out again and no
    // reference remains.
    ListNode* node = m_objects.InsertKey(modelId);
    if (node == nullptr) return false;
    PRE_LOAD_DATA* entry = m_objects.GetElement(node);
    entry->referenceCount = 1;
    entry->isNew = 1;
    char name[32];
    std::snprintf(name, sizeof(name), "preload_obj_%u", modelId);
    const PreLoadObjectHandle handle = m_models->CreateObject(name, path, kind);
    entry->objectHandle = handle.handle;
    entry->objectHandleCheck = handle.check;
    if (!m_models->ResolveObject(handle)) {
        m_objects.Remove(node);
        return false;
    }
    m_models->ClearObjectFlags(handle, 0x6);
    if (kind == kPreLoadKindModel) m_models->SetAnimationPreloadFlag(handle);
    return true;
}

void PreLoadManager::ReleaseObject(uint32_t modelId) {
    ListNode* node = m_objects.FindNodeByKey(modelId);
    PRE_LOAD_DATA* entry = m_objects.GetElement(node);
    if (entry == nullptr) return;
    // From 2 the count drops to 1 and the object stays; from 1 the object is destroyed. The handle
    // is read from the entry, so the destroy has to come before the entry's removal.
    if (entry->referenceCount < 2) {
        if (m_models != nullptr) m_models->DestroyObject({entry->objectHandle, entry->objectHandleCheck});
        m_objects.Remove(node);
    } else {
        --entry->referenceCount;
    }
}

bool PreLoadManager::LoadIntoObject(uint32_t modelId, const char* path) {
    const PRE_LOAD_DATA* entry = m_objects.FindByKey(modelId);
    if (entry == nullptr || m_models == nullptr || !m_models->HasCommandRoom()) return false;
    return m_models->QueueCommand(kModelCommandLoadPath, {entry->objectHandle, entry->objectHandleCheck},
                                  path, 1);
}

PRE_LOAD_MNG_DATA* PreLoadManager::Find(uint32_t id, uint32_t category) const {
    // With id 12 requested in categories 0 and 5 there are two nodes of one key, so Find(12, 5)
    // must walk past the category 0 record if it comes first.
    for (ListNode* node = m_requests.FindNodeByKey(id); node != nullptr;
         node = m_requests.FindNextSameKey(node)) {
        PRE_LOAD_MNG_DATA* request = m_requests.GetElement(node);
        if (request != nullptr && request->category == category) return request;
    }
    return nullptr;
}

bool PreLoadManager::CanAdd(uint32_t category) const {
    // The range test comes first because it guards both array reads. The eight limits add up to
    // 122, the capacity of the request list, so requests within their limits fit.
    return category < kPreLoadCategoryCount && m_counts[category] < kPreLoadCategoryLimits[category];
}

bool PreLoadManager::IsLoading(uint32_t category) const {
    if (m_models == nullptr) return false;
    for (const PRE_LOAD_MNG_DATA& request : m_requests) {
        if (request.category != category) continue;
        for (uint32_t modelId : request.modelIds) {
            const PRE_LOAD_DATA* object = modelId != 0 ? FindObject(modelId) : nullptr;
            if (object == nullptr) continue;
            const PreLoadObjectHandle handle{object->objectHandle, object->objectHandleCheck};
            // A handle that no longer resolves counts as not loading, and a slot without an object
            // is passed over, so neither can keep this true.
            if (m_models->ResolveObject(handle) && m_models->IsObjectLoading(handle)) return true;
        }
    }
    return false;
}

PRE_LOAD_MNG_DATA* PreLoadManager::AppendRequest(uint32_t id, uint32_t category, uint32_t firstModel) {
    ListNode* node = m_requests.InsertKey(id);
    PRE_LOAD_MNG_DATA* request = m_requests.GetElement(node);
    if (request == nullptr) return nullptr;
    request->category = category;
    request->modelIds[0] = firstModel;
    request->modelIds[1] = 0;
    return request;
}

void PreLoadManager::RemoveRequest(PRE_LOAD_MNG_DATA* request, bool bothModels) {
    // Copied now because the record is gone after RemoveElement, while its category's count is
    // still to be lowered.
    const uint32_t category = request->category;
    for (uint32_t i = 0; i < (bothModels ? 2u : 1u); ++i) {
        if (request->modelIds[i] != 0) ReleaseObject(request->modelIds[i]);
        request->modelIds[i] = 0;
    }
    m_requests.RemoveElement(request);
    if (category < kPreLoadCategoryCount && m_counts[category] > 0) --m_counts[category];
}

void PreLoadManager::PreloadModel(uint32_t id, uint32_t index, uint32_t modelId, bool withSecondExtra) {
    if (m_gameData == nullptr || !m_gameData->IsModelTableReady()) return;
    const char* name = m_gameData->GetModelName(modelId);
    if (name == nullptr) return;
    char path[kPreLoadPathCapacity];
    preload_detail::JoinPreloadText(path, m_gameData->GetModelFolderPrefix(), name);
    // The object must exist before the extra paths are queued, since LoadIntoObject finds it by
    // model id. An object that was already shared gets them too, as they depend on the request's
    // id and index. The path buffer is reused for each text.
    if (!PreloadObject(modelId, path, kPreLoadKindModel)) return;
    if (m_gameData->GetExtraModelPath(id, index, 0, path)) LoadIntoObject(modelId, path);
    if (withSecondExtra && m_gameData->GetExtraModelPath(id, index, 1, path)) LoadIntoObject(modelId, path);
}

bool PreLoadManager::Add(uint32_t id, uint32_t category) {
    if (category >= kPreLoadCategoryCount || category == 3 || category == 4 || category == 7) return false;
    // With no game data, or an id without models, both stay 0, and an existing request then gives
    // up the models in the slots handled below.
    uint32_t models[2] = {0, 0};
    if (m_gameData != nullptr) m_gameData->GetModelIds(id, models);
    const uint32_t firstIndex = category == 5 ? 1 : 0;
    PRE_LOAD_MNG_DATA* request = Find(id, category);
    if (request != nullptr) {
        // An existing request is brought up to date even when its category is full: holding 10 and
        // 20 with the new ids 10 and 30, it releases 20, keeps 10 without a second reference and
        // then tries to preload 30.
        for (uint32_t i = firstIndex; i < 2; ++i) {
            if (request->modelIds[i] != 0 && request->modelIds[i] != models[i]) {
                ReleaseObject(request->modelIds[i]);
                request->modelIds[i] = 0;
            }
        }
    } else {
        if (!CanAdd(category)) return false;
        request = AppendRequest(id, category, 0);
        if (request == nullptr) return false;
        ++m_counts[category];
    }
    for (uint32_t i = firstIndex; i < 2; ++i) {
        if (models[i] == request->modelIds[i]) continue;
        PreloadModel(id, i, models[i], i == 0 && category != 5);
        // Only a model whose object now exists is held, so every later release matches a reference.
        if (FindObject(models[i]) != nullptr) request->modelIds[i] = models[i];
    }
    // True means the request is recorded, even if no model could be preloaded; a later Add of the
    // same id tries the empty slots again.
    return true;
}

bool PreLoadManager::AddByPath(uint32_t id, uint32_t category) {
    // Both categories have a limit of 1, so CanAdd refuses a second request, the same id included,
    // until the first is removed.
    if ((category != 3 && category != 4) || !CanAdd(category) || m_gameData == nullptr) return false;
    const char* path = nullptr;
    const char* suffix = nullptr;
    if (!m_gameData->FindPreLoadPath(id, &path, &suffix)) return false;
    if (path == nullptr || path[0] == '\0' || std::strlen(path) >= kPreLoadPathCapacity) return false;
    char text[kPreLoadPathCapacity];
    preload_detail::JoinPreloadText(text, path, suffix);
    PRE_LOAD_MNG_DATA* request = AppendRequest(id, category, 0);
    if (request == nullptr) return false;
    // With path "a/b12" and suffix ".mod" the joined text is cut to "a/b12", the extension is
    // "mod", the folder becomes "a/b12g001" and the object path "a/b12g001/b12g001.mod". The
    // extension points into text, so text must not change before the last join.
    const char* extension = preload_detail::CutPreloadExtension(text);
    char folder[kPreLoadPathCapacity];
    std::snprintf(folder, sizeof(folder), "%sg001", text);
    char objectPath[kPreLoadPathCapacity];
    std::snprintf(objectPath, sizeof(objectPath), "%s/%s.%s", folder,
                  preload_detail::PreloadFolderName(folder), extension);
    // The request id serves as the object's model id. If the object fails, slot 0 stays 0 and the
    // request still counts, so Remove has nothing to release but frees the place.
    if (PreloadObject(id, objectPath, kPreLoadKindPath)) request->modelIds[0] = id;
    ++m_counts[category];
    return true;
}

bool PreLoadManager::AddObject(uint32_t id) {
    // Unlike in Add, a repeated id is refused rather than refreshed.
    if (Find(id, 7) != nullptr || !CanAdd(7)) return false;
    PRE_LOAD_MNG_DATA* request = AppendRequest(id, 7, 0);
    if (request == nullptr) return false;
    ++m_counts[7];
    char path[kPreLoadPathCapacity];
    if (m_gameData != nullptr && m_gameData->GetObjectPath(id, path) &&
        PreloadObject(id, path, kPreLoadKindModel)) {
        request->modelIds[0] = id;
    }
    return true;
}

void PreLoadManager::Remove(uint32_t id, uint32_t category) {
    if (PRE_LOAD_MNG_DATA* request = Find(id, category)) RemoveRequest(request, true);
}

void PreLoadManager::RemoveObject(uint32_t id) {
    if (PRE_LOAD_MNG_DATA* request = Find(id, 7)) RemoveRequest(request, false);
}

void PreLoadManager::ClearRequests() {
    for (PRE_LOAD_MNG_DATA& request : m_requests) {
        for (uint32_t& modelId : request.modelIds) {
            // ReleaseObject changes only the object list, so calling it while walking the requests
            // does not disturb the walk. A shared model loses one reference for each slot that
            // holds it.
            if (modelId != 0) ReleaseObject(modelId);
            modelId = 0;
        }
    }
    if (m_requests.IsCreated()) m_requests.Clear();
    for (uint32_t& count : m_counts) count = 0;
}

void PreLoadManager::ClearObjects() {
    // Reference counts are not consulted: every object goes, however many requests hold it.
    // Without a controller only the list is emptied.
    for (const PRE_LOAD_DATA& entry : m_objects) {
        if (m_models == nullptr) break;
        const PreLoadObjectHandle handle{entry.objectHandle, entry.objectHandleCheck};
        // A full command queue must not leak the object: destroy it at once instead.
        if (!m_models->HasCommandRoom() ||
            !m_models->QueueCommand(kModelCommandDestroy, handle, nullptr, 0)) {
            m_models->DestroyObject(handle);
        }
    }
    if (m_objects.IsCreated()) m_objects.Clear();
}

void PreLoadManager::Update() {
    if (m_models == nullptr) return;
    for (PRE_LOAD_DATA& entry : m_objects) {
        // A new object is left alone for one pass: its first Update only clears the mark, and from
        // the second on mask 0x1 is cleared on each pass in which the handle resolves and loading
        // is over.
        if (entry.isNew != 0) {
            entry.isNew = 0;
            continue;
        }
        const PreLoadObjectHandle handle{entry.objectHandle, entry.objectHandleCheck};
        if (m_models->ResolveObject(handle) && !m_models->IsObjectLoading(handle)) {
            m_models->ClearObjectFlags(handle, 0x1);
        }
    }
}

PreLoadManager& GetPreLoadManager() {
    static PreLoadManager manager;
    return manager;
}

}  // namespace varo
