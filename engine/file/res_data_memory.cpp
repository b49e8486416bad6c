// Requests of data resources whose file goes to their owner's completion function.
#include "engine/file/res_data_memory.h"

#include "engine/file/file_load_manager.h"
#include "engine/file/res_load_manager.h"
#include "engine/foundation/allocator.h"
#include "engine/foundation/hash.h"

namespace varo {

namespace res_data_memory_detail {
// Bit 2 of a file request's flags (a file-queue hint the data requests always clear).
constexpr uint32_t kResDataRequestFlagBit2 = 0x4;
}  // namespace res_data_memory_detail

bool RequestResDataFile(uint8_t areaId, CResDataMemory* object, const char* fileName) {
    if (object == nullptr || fileName == nullptr || fileName[0] == '\0') return false;
    if (object->GetRefCount() != 0) {
        object->AddRef();
        return true;
    }
    // The name hash is the load manager's key: it is recorded before the entry is made.
    const uint32_t nameHash = CalcNameHash(fileName);
    object->SetNameHash(nameHash);
    CResLoadManager* manager = CResLoadManager::GetCurrent();
    if (manager != nullptr && manager->Find(nameHash) == nullptr) {
        if (const uint32_t entry = manager->Add(object, 0); entry != 0) {
            object->m_requestAreaId = areaId;
            object->SetLoadDone(false);
            const uint32_t requestId = manager->Load(entry, fileName, &OnResDataFileLoaded, areaId, 0);
            if (FileLoadRequest* request = CResLoadManager::GetFiles().GetRequest(requestId)) {
                request->m_flags &= ~res_data_memory_detail::kResDataRequestFlagBit2;
            }
        }
    }
    object->AddRef();
    return true;
}

bool OnResDataFileLoaded(uint32_t requestId, void* buffer, uint32_t size, void* user) {
    CResDataMemory* object = static_cast<CResDataMemory*>(user);
    if (object == nullptr) return true;
    const uint8_t allocatorId = CResLoadManager::GetFiles().GetAllocator(requestId);
    if (CResLoadManager* manager = CResLoadManager::GetCurrent()) {
        if (manager->Find(object->GetNameHash()) != nullptr) {
            object->SetLoadHandle(0);
            if (object->IsLoaded()) object->SetLoadDone();
            manager->Remove(object->GetNameHash(), false);
        }
    }
    if (buffer != nullptr) {
        const bool accepted =
            object->m_completion != nullptr && object->m_completion(allocatorId, object, buffer, size);
        object->MarkAccepted(accepted);
        if ((allocatorId & kResNotOwnedBit) == 0) FreeToAllocator(buffer, allocatorId & kAreaIdMask);
    }
    object->SetLoadDone();
    return true;
}

}  // namespace varo
