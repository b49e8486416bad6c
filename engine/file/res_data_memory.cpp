// Memory resources: allocation with a group at the first block, release, and file requests.
#include "engine/file/res_data_memory.h"

#include <cstring>

#include "engine/file/registered_resource.h"
#include "engine/foundation/allocator.h"
#include "engine/foundation/hash.h"

namespace varo {

CResDataMemory::~CResDataMemory() {
    // A table destroyed while loaded gives its memory back as a release would.
    EndAllocationGroup();
    Release();
}

void* CResDataMemory::Allocate(uint32_t size) {
    const uint8_t areaId = m_allocatorId & kAreaIdMask;
    void* block = AllocateFromAllocator(size, areaId);
    if (m_pFirstBlock == nullptr && block != nullptr) {
        m_pFirstBlock = block;
        // Areas that keep groups tie every later block to this one; the others refuse.
        if (m_groupOpen == 0 && BeginGroupOnBlock(areaId, block)) {
            m_groupOpen = 1;
            m_groupAreaId = areaId;
        }
    }
    m_dataSize += size;
    return block;
}

void* CResDataMemory::AllocateZeroed(uint32_t size) {
    void* block = Allocate(size);
    if (block != nullptr) std::memset(block, 0, size);
    return block;
}

void CResDataMemory::EndAllocationGroup() {
    if (m_groupOpen == 0) return;
    m_groupOpen = 0;
    EndGroupOnArea(m_groupAreaId);
}

void CResDataMemory::FreeMemory(uint8_t areaId) {
    EndAllocationGroup();
    if (m_pFirstBlock != nullptr) {
        if ((areaId & kAreaNotOwned) == 0) FreeToAllocator(m_pFirstBlock, areaId & kAreaIdMask);
        m_pFirstBlock = nullptr;
    }
}

void CResDataMemory::OnFileDelivered(bool accepted) {
    if (accepted && m_releaseCallback == nullptr && m_ready == 0) MarkLoaded(&ReleaseMemoryResource, m_dataSize);
}

void ReleaseMemoryResource(uint8_t areaId, CResData* resource) {
    if (resource == nullptr) return;
    resource->ClearLists();
    static_cast<CResDataMemory*>(resource)->FreeMemory(areaId);
    resource->ClearLoaded();
}

bool RequestResDataFile(uint8_t areaId, CResDataMemory* object, const char* fileName) {
    if (object == nullptr || fileName == nullptr || fileName[0] == '\0') return false;
    if (object->GetRefCount() == 0) object->SetNameHash(CalcNameHash(fileName));
    return AcquireResource(areaId, object, fileName);
}

}  // namespace varo
