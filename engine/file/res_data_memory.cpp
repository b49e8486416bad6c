// Memory resources: allocation with a group at the first block, release, and file requests.
#include "engine/file/res_data_memory.h"

#include <cstring>

#include "engine/file/registered_resource.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"

namespace varo {

CResDataMemory::~CResDataMemory() {
    // A table destroyed while loaded gives its memory back as a release would.
    EndAllocationGroup();
    Release();
}

// Blocks after the first on an area without groups carry a link to the block taken before them
// in front of the caller's bytes (kChainPrefix keeps the 16-byte alignment).
namespace {
constexpr uint32_t kChainPrefix = 16;
}

void* CResDataMemory::Allocate(uint32_t size) {
    const uint8_t areaId = m_allocatorId & kAreaIdMask;
    void* block = nullptr;
    if (m_pFirstBlock != nullptr && m_ownChain != 0) {
        // The area keeps no group: the resource chains its blocks itself so that the release
        // gives every one of them back, as a group would.
        if (size <= 0xFFFFFFFFu - kChainPrefix) {
            auto* raw = static_cast<char*>(AllocateFromAllocator(uint64_t{size} + kChainPrefix, areaId, {16, 0}));
            if (raw != nullptr) {
                std::memcpy(raw, &m_pChain, sizeof(m_pChain));
                m_pChain = raw;
                block = raw + kChainPrefix;
            }
        }
    } else {
        block = AllocateFromAllocator(size, areaId);
    }
    if (m_pFirstBlock == nullptr && block != nullptr) {
        m_pFirstBlock = block;
        m_chainAreaId = areaId;
        // Areas that keep groups tie every later block to this one; the others refuse.
        if (m_groupOpen == 0 && BeginGroupOnBlock(areaId, block)) {
            m_groupOpen = 1;
            m_groupAreaId = areaId;
            m_ownChain = 0;
        } else {
            m_ownChain = 1;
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

void CResDataMemory::FinishLoad() {
    if (m_pFirstBlock == nullptr) return;
    EndAllocationGroup();
    m_ready = 1;
}

void CResDataMemory::EndAllocationGroup() {
    if (m_groupOpen == 0) return;
    m_groupOpen = 0;
    EndGroupOnArea(m_groupAreaId);
}

void CResDataMemory::FreeMemory(uint8_t areaId) {
    EndAllocationGroup();
    const bool owned = (areaId & kAreaNotOwned) == 0;
    while (m_pChain != nullptr) {
        void* raw = m_pChain;
        std::memcpy(&m_pChain, raw, sizeof(m_pChain));
        if (owned) FreeToAllocator(raw, m_chainAreaId);
    }
    if (m_pFirstBlock != nullptr) {
        if (owned) FreeToAllocator(m_pFirstBlock, areaId & kAreaIdMask);
        m_pFirstBlock = nullptr;
    }
    m_ownChain = 0;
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
