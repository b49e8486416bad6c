// The pack resource: image checks, other-byte-order conversion into a private copy, and the
// name lookups over the pack's tables.
#include "engine/file/res_pack.h"

#include <cstring>

#include "engine/foundation/allocator.h"

namespace varo {

namespace {

uint32_t ResPackRead32(const uint8_t* p) {
    uint32_t value;
    std::memcpy(&value, p, 4);
    return value;
}

// Converts the header and the three tables of a pack image whose header fields are still in
// the other byte order. The header must have passed ValidatePackHeader once converted.
void ConvertPackTables(uint8_t* image) {
    SwapPackHeaderInPlace(image);
    PackHeader header;
    std::memcpy(&header, image, sizeof header);
    uint8_t* offsets = const_cast<uint8_t*>(PackDataStart(image)) + 4u * uint32_t{header.offsetTablePos};
    uint8_t* hashes = const_cast<uint8_t*>(PackNameHashTable(image));
    uint8_t* sorted = const_cast<uint8_t*>(PackSortedIndexTable(image));
    for (uint32_t i = 0; i < header.entryCount; ++i) {
        SwapCopy32(offsets + 4u * i, offsets + 4u * i);
        SwapCopy32(hashes + 4u * i, hashes + 4u * i);
        SwapCopy16(sorted + 2u * i, sorted + 2u * i);
    }
}

}  // namespace

bool CResPack::TakeOverImage(uint8_t allocatorId, const void* image, uint64_t imageSize) {
    if (HasImage() || image == nullptr || imageSize < kPackHeaderBytes) return false;
    const uint8_t id = allocatorId & kAreaIdMask;

    PackHeader header;
    std::memcpy(&header, image, sizeof header);
    const bool otherOrder = header.swapFlag == 1;
    if (otherOrder) SwapPackHeaderInPlace(&header);
    if (!ValidatePackHeader(header, imageSize)) return false;

    const void* usable = image;
    if (otherOrder) {
        m_pPrivateCopy = AllocateFromAllocator(imageSize, id, {16, 0});
        if (m_pPrivateCopy == nullptr) return false;
        std::memcpy(m_pPrivateCopy, image, static_cast<size_t>(imageSize));
        ConvertPackTables(static_cast<uint8_t*>(m_pPrivateCopy));
        usable = m_pPrivateCopy;
    }
    if (!ValidatePackImage(usable, imageSize)) {
        if (m_pPrivateCopy != nullptr) FreeToAllocator(m_pPrivateCopy, id);
        m_pPrivateCopy = nullptr;
        return false;
    }

    m_allocatorId = id;
    m_pHeader = static_cast<const PackHeader*>(usable);
    if (header.entryCount != 0) {
        const uint64_t bytes = uint64_t{header.entryCount} * sizeof(void*);
        m_pEntryPointers = static_cast<void**>(AllocateFromAllocator(bytes, id, {16, 0}));
        if (m_pEntryPointers != nullptr) std::memset(m_pEntryPointers, 0, static_cast<size_t>(bytes));
    }
    return true;
}

void CResPack::Release() {
    if (m_pEntryPointers != nullptr) FreeToAllocator(m_pEntryPointers, m_allocatorId);
    if (m_pPrivateCopy != nullptr) FreeToAllocator(m_pPrivateCopy, m_allocatorId);
    m_pEntryPointers = nullptr;
    m_pPrivateCopy = nullptr;
    m_pHeader = &kDefaultPackHeader;
    m_allocatorId = 0;
}

const uint8_t* CResPack::GetEntry(uint32_t index) const {
    return index < GetEntryCount() ? PackEntry(m_pHeader, index) : nullptr;
}

uint32_t CResPack::FindEntryIndex(uint32_t nameHash) const {
    const uint32_t count = GetEntryCount();
    if (count == 0) return count;
    const uint8_t* hashes = PackNameHashTable(m_pHeader);
    const uint8_t* sorted = PackSortedIndexTable(m_pHeader);
    uint32_t lo = 0;
    uint32_t hi = count;
    while (lo < hi) {
        const uint32_t mid = lo + (hi - lo) / 2;
        uint16_t entry;
        std::memcpy(&entry, sorted + 2u * mid, 2);
        const uint32_t value = ResPackRead32(hashes + 4u * entry);
        if (value == nameHash) return entry;
        if (value < nameHash) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    return count;
}

uint32_t CResPack::FindEntryIndexLinear(uint32_t nameHash) const {
    const uint32_t count = GetEntryCount();
    // Entry data is left as stored, so in an image of the other byte order its leading name
    // hash is compared in that order.
    uint32_t wanted = nameHash;
    if (m_pHeader->swapFlag == 1) SwapCopy32(&wanted, &nameHash);
    for (uint32_t i = 0; i < count; ++i) {
        if (ResPackRead32(PackEntry(m_pHeader, i)) == wanted) return i;
    }
    return count;
}

}  // namespace varo
