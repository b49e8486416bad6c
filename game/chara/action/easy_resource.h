// How easy-action and easy-route files are shared: a resource is keyed by the CRC-32 of its
// path's base name (so two folders with the same file name share one resource), found in its
// kind's global resource list or made there with its file load requested through the resource
// load manager. The caller takes its reference. Main thread only.
#pragma once

#include <cstdint>

#include "engine/file/file_load_request.h"
#include "engine/file/res_list.h"
#include "engine/file/res_load_manager.h"
#include "engine/foundation/hash.h"

namespace vesk {

// The characters after the last '/' or '\\' (searched from the second-to-last character back to
// the second, for paths of at least 3 characters); the whole path otherwise.
const char* EaResourceBaseName(const char* path);
inline uint32_t EaResourceKey(const char* path) {
    return path != nullptr ? varo::CalcNameHash(EaResourceBaseName(path)) : 0;
}

// The resource of the path: the one of its key, else a new one whose load is requested. Null
// without a resource list or when the list is full.
template <class T>
T* BindEaResource(const char* path, uint8_t areaId, varo::FileCompleteCallback completion) {
    if (path == nullptr || path[0] == '\0') return nullptr;
    varo::TResList<T>* list = varo::TResListRegistry<T>::GetCurrentList();
    if (list == nullptr) return nullptr;
    const uint32_t key = EaResourceKey(path);
    T* resource = list->FindByHash(key);
    if (resource != nullptr && !resource->NeedsLoad()) return resource;
    if (resource == nullptr) resource = list->AddWithKey(key);
    if (resource == nullptr) return nullptr;
    varo::CResLoadManager* manager = varo::CResLoadManager::GetCurrent();
    if (manager == nullptr || manager->Find(key) != nullptr) return resource;
    const uint32_t entry = manager->Add(resource, 0);
    if (entry != 0) manager->Load(entry, path, completion, areaId, 16);
    return resource;
}

// Registers `id` in a registry of {id, data} entries: an id already there answers at once; else,
// with a path, an entry bound to the file's resource (which gains the entry's reference). The id,
// or 0 (the entry is removed again when no resource can be had).
template <class T, class Registry>
uint32_t RegisterEaEntry(Registry& registry, uint32_t id, const char* path, uint8_t areaId,
                         varo::FileCompleteCallback completion) {
    if (id == 0 || !registry.IsCreated()) return 0;
    if (registry.FindByKey(id) != nullptr) return id;
    if (path == nullptr || path[0] == '\0') return 0;
    auto* entry = registry.GetElement(registry.InsertKey(id));
    if (entry == nullptr) return 0;
    T* data = BindEaResource<T>(path, areaId, completion);
    if (data == nullptr) {
        registry.RemoveByKey(id);
        return 0;
    }
    data->AddRef();
    entry->data = data;
    return id;
}

}  // namespace vesk
