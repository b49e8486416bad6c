// Reference operations of registered resources and their load completion.
#include "engine/file/registered_resource.h"

#include <cstring>

#include "engine/config/tag_table_load.h"
#include "engine/file/file_load_manager.h"
#include "engine/file/res_data_registry.h"
#include "engine/file/res_load_manager.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"

namespace varo {

namespace registered_resource_detail {
// Bit 2 of a file request's flags: a file-queue hint that loads of registered resources clear.
constexpr uint32_t kRequestFlagBit2 = 0x4;
}  // namespace registered_resource_detail

// Id 0 is refused before the look-up because it is the default name hash of a resource nobody has
// named, so it can't identify one.
CResData* FindResource(uint32_t id) {
    const CResDataRegistry* registry = GetResDataRegistry();
    return (id != 0 && registry != nullptr) ? registry->FindData(id) : nullptr;
}

bool AcquireResource(uint8_t allocatorId, CResData* object, const char* path) {
    if (object == nullptr) return false;
    const uint32_t pathHash = (path != nullptr) ? CalcNameHash(path) : 0;
    // A resource already held is shared as it is: path and allocator id are ignored, and true
    // doesn't mean the load has finished.
    if (object->GetRefCount() >= 1) {
        object->AddRef();
        return true;
    }
    CResLoadManager* manager = CResLoadManager::GetCurrent();
    // The look-up goes by name hash, so an entry for another object of the same name also blocks
    // this load.
    if (manager == nullptr || manager->Find(object->GetNameHash()) != nullptr) return false;
    const uint32_t entry = manager->Add(object, 0);  // the entry's reference
    if (entry == 0) return false;
    // The area id and the cleared done flag must be in place before Load, since the completion
    // passes on the first and sets the second.
    object->m_requestAreaId = allocatorId;
    object->SetLoadDone(false);
    const uint32_t requestId = manager->Load(entry, path, &OnResourceLoaded, allocatorId, 0);
    if (FileLoadRequest* request = CResLoadManager::GetFiles().GetRequest(requestId)) {
        request->m_flags &= ~registered_resource_detail::kRequestFlagBit2;
    }
    object->AddRef();  // the caller's
    object->m_pathHash = pathHash;
    return true;
}

bool AcquireResourceById(uint8_t allocatorId, uint32_t id, const char* path) {
    CResData* object = FindResource(id);
    return object != nullptr && AcquireResource(allocatorId, object, path);
}

// Releasing straight after a first acquisition takes the count from 2 to 1, so the contents stay
// while the load entry still holds its reference.
uint32_t ReleaseResourceReference(CResData* object) {
    if (object == nullptr || object->GetRefCount() == 0) return 0;
    object->DecRef();
    if (object->GetRefCount() == 0) object->Release();
    return object->GetRefCount();
}

bool DeliverResourceFile(uint32_t requestId, void* data, uint32_t size, CResData* object) {
    if (object == nullptr) return false;
    const uint8_t loadAreaId = CResLoadManager::GetFiles().GetAllocator(requestId);
    // What the readers report about the bytes names the file they came from.
    const FileLoadRequest* request = CResLoadManager::GetFiles().GetRequest(requestId);
    char path[kFileRequestPathCapacity] = {};
    // Copying one byte less than the capacity into a zeroed array keeps the path terminated, even
    // when the source fills its field.
    if (request != nullptr) std::memcpy(path, request->m_path, sizeof path - 1);
    // This runs before the data check so that a failed read gives back its entry too.
    EndResourceLoadEntry(object);
    bool accepted = false;
    if (data != nullptr) {
        const ConfigSourceScope source(path);
        // Two area ids are in play: the completion gets the one the resource was acquired with,
        // while the file bytes are freed with the one the request reports.
        accepted = object->m_completion != nullptr &&
                   object->m_completion(object->m_requestAreaId, object, data, size);
        // The completion function reads the bytes; they are never kept past it.
        if ((loadAreaId & kResNotOwnedBit) == 0) FreeToAllocator(data, loadAreaId & kAreaIdMask);
        object->OnFileDelivered(accepted);
    }
    // Done is set for failed and refused loads too, so success has to be read from IsLoaded.
    object->SetLoadDone();
    return accepted;
}

bool OnResourceLoaded(uint32_t requestId, void* data, uint32_t size, void* object) {
    DeliverResourceFile(requestId, data, size, static_cast<CResData*>(object));
    return true;
}

}  // namespace varo
