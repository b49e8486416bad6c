// The request of a resource by path, the shape every kind's request function has: find the
// resource by the CRC-32 of the path in the kind's list (or add it), and start its load through
// the resource load manager unless it is loaded, loading, or its last load is over. A request
// never blocks; the caller takes its own reference on what it gets.
#pragma once

#include <cstdint>

#include "engine/file/res_list.h"
#include "engine/file/res_load_manager.h"
#include "engine/foundation/hash.h"

namespace varo {

// The load completion of kind set-up `Setup` (user data: the resource as CResBase*).
template <ResSetupFn Setup>
bool ResLoadCallback(uint32_t requestId, void* buffer, uint32_t size, void* user) {
    return CompleteResourceLoad(requestId, buffer, size, static_cast<CResBase*>(user), Setup);
}

// The resource of `key` in the kind's list (the given one, else the current list), or a new empty
// one made there with that key; `*needsLoad` (when given) is true for a new one and for one
// found that is neither loaded, loading nor done with its last load. Null for key 0 (the empty
// name), without a list, and when the list is full.
template <class T>
T* FindOrCreateResource(uint32_t key, bool* needsLoad, TResList<T>* list = nullptr) {
    if (needsLoad != nullptr) *needsLoad = false;
    if (list == nullptr) list = TResListRegistry<T>::GetCurrentList();
    if (key == 0 || list == nullptr) return nullptr;
    if (T* found = list->FindByHash(key)) {
        if (needsLoad != nullptr) *needsLoad = found->NeedsLoad();
        return found;
    }
    T* made = list->AddWithKey(key);
    if (needsLoad != nullptr) *needsLoad = made != nullptr;
    return made;
}

// The resource of `key`, appended to the list when absent; no load is queued (skeletons, meshes
// and animations a model file brings along).
template <class T>
T* GetOrAddResource(uint32_t key, TResList<T>* list = nullptr) {
    return FindOrCreateResource<T>(key, nullptr, list);
}

// Null for an empty path (its hash would be 0, the load manager's empty key), without a list,
// and when the list is full. A full load manager returns the resource empty and not pending: the
// next request tries again. A resource whose load failed stays empty with its load-done byte set
// and is not loaded again until the sweep has destroyed it.
template <class T>
T* RequestResourceByKey(uint32_t nameHash, const char* path, TResList<T>* list, FileCompleteCallback callback,
                        uint8_t allocatorId);

template <class T>
T* RequestResource(const char* path, TResList<T>* list, FileCompleteCallback callback, uint8_t allocatorId) {
    if (path == nullptr || path[0] == '\0') return nullptr;
    return RequestResourceByKey<T>(CalcNameHash(path), path, list, callback, allocatorId);
}

// The same for a resource keyed by `nameHash` (a kind keyed by something other than the whole
// path's CRC-32); `path` is the file loaded. Null for key 0 or an empty path.
template <class T>
T* RequestResourceByKey(uint32_t nameHash, const char* path, TResList<T>* list, FileCompleteCallback callback,
                        uint8_t allocatorId) {
    if (path == nullptr || path[0] == '\0') return nullptr;
    bool needsLoad = false;
    T* resource = FindOrCreateResource<T>(nameHash, &needsLoad, list);
    if (resource == nullptr || !needsLoad) return resource;
    CResLoadManager* manager = CResLoadManager::GetCurrent();
    if (manager == nullptr || manager->Find(nameHash) != nullptr) return resource;
    const uint32_t entry = manager->Add(resource, 0);
    if (entry == 0) return resource;
    manager->Load(entry, path, callback, allocatorId, 0);
    return resource;
}

// The same with the kind's own set-up as completion.
template <class T, ResSetupFn Setup>
T* RequestResource(const char* path, uint8_t allocatorId, TResList<T>* list = nullptr) {
    return RequestResource<T>(path, list, &ResLoadCallback<Setup>, allocatorId);
}

// Adapts a kind's member set-up (allocator id, bytes, size) -> bool to ResSetupFn.
template <class T>
bool SetupResourceKind(CResBase* resource, uint8_t allocatorId, void* data, uint32_t size) {
    return static_cast<T*>(resource)->Setup(allocatorId, data, size);
}

}  // namespace varo
