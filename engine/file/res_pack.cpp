// The pack resource: image checks, other-byte-order conversion into a private copy, and the
// name lookups over the pack's tables.
#include "engine/file/res_pack.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "engine/foundation/memory/allocator.h"

namespace varo {

namespace {

// Checks a pack image, makes it readable in host order and answers name lookups over its tables.
// Setup goes through TakeOverImage and then settles who frees the file bytes; the lookups read
// through m_pHeader, which points into the lent image, the private copy or the default header.
// Because the default header stands in for no image, m_pHeader is never null and HasImage is a
// pointer comparison. Release drops the references and memory and returns to that state, which a
// pack must be in before it can take another image. The flag here is shared by all packs.
bool g_resPackShutdown = false;

// Copies the bytes because the address may not be 4-byte aligned, where a direct read would be
// undefined.
uint32_t ResPackRead32(const uint8_t* p) {
    uint32_t value;
    std::memcpy(&value, p, 4);
    return value;
}

// Converts the header and the three tables of a pack image whose header fields are still in
// the other byte order. The header must have passed ValidatePackHeader once converted.
void ConvertPackTables(uint8_t* image) {
    // The header goes first: the table positions and the entry count below are read from it and
    // mean nothing until it is in host order.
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
    if (HasImage() || image == nullptr) return false;
    char name[32];  // what bad-data reports call the image: packs are known by their name hash
    std::snprintf(name, sizeof(name), "pack 0x%08X", GetNameHash());
    // Too few bytes to copy a header from, so a default header is checked against the short size
    // instead of reading past the end.
    if (imageSize < kPackHeaderBytes) return ValidatePackHeader(PackHeader{}, imageSize, name);  // reports
    const uint8_t id = allocatorId & kAreaIdMask;

    PackHeader header;
    std::memcpy(&header, image, sizeof header);
    // The flag is a single byte, so it reads the same in either byte order and can be tested
    // before anything is converted.
    const bool otherOrder = header.swapFlag == 1;
    // Only the local header is swapped here; the caller's image stays untouched, and the header
    // checks run on host-order values before any memory is taken.
    if (otherOrder) SwapPackHeaderInPlace(&header);
    if (!ValidatePackHeader(header, imageSize, name)) return false;

    const void* usable = image;
    if (otherOrder) {
        m_pPrivateCopy = AllocateFromAllocator(imageSize, id, {16, 0});
        if (m_pPrivateCopy == nullptr) return false;
        std::memcpy(m_pPrivateCopy, image, static_cast<size_t>(imageSize));
        ConvertPackTables(static_cast<uint8_t*>(m_pPrivateCopy));
        usable = m_pPrivateCopy;
    }
    // Has to follow the conversion, since it looks at the image the pack will read from. On
    // failure the copy is freed with the local id, as m_allocatorId is not set yet.
    if (!ValidatePackImage(usable, imageSize, name)) {
        if (m_pPrivateCopy != nullptr) FreeToAllocator(m_pPrivateCopy, id);
        m_pPrivateCopy = nullptr;
        return false;
    }

    // Reached only after every check has passed. Setting m_pHeader is what makes HasImage true, so
    // a failed attempt leaves the pack empty and open to another.
    m_allocatorId = id;
    m_pHeader = static_cast<const PackHeader*>(usable);
    if (header.entryCount != 0) {
        const uint64_t bytes = uint64_t{header.entryCount} * sizeof(void*);
        m_pEntryPointers = static_cast<CResBase**>(AllocateFromAllocator(bytes, id, {16, 0}));
        // Running out of memory here is no failure: lookups still work, and BindEntry answers
        // false for want of an array.
        if (m_pEntryPointers != nullptr) std::memset(m_pEntryPointers, 0, static_cast<size_t>(bytes));
    }
    return true;
}

void CResPack::Release() {
    if (!g_resPackShutdown && m_pEntryPointers != nullptr) {
        // GetEntryCount reads the header, which may lie in the private copy or the owned file, so
        // this loop must run before those are freed. The test decrements after comparing, so 3
        // entries are visited as 2, 1, 0 without the unsigned index wrapping.
        for (uint32_t i = GetEntryCount(); i-- > 0;) {
            if (CResBase* entry = m_pEntryPointers[i]) {
                entry->DecRef();
                entry->Release();
            }
        }
    }
    if (m_pEntryPointers != nullptr) FreeToAllocator(m_pEntryPointers, m_allocatorId);
    if (m_pPrivateCopy != nullptr) FreeToAllocator(m_pPrivateCopy, m_allocatorId);
    if (m_pOwnedFile != nullptr) FreeToAllocator(m_pOwnedFile, m_allocatorId);
    if (m_pDependency != nullptr) m_pDependency->DecRef();
    m_pDependency = nullptr;
    m_pEntryPointers = nullptr;
    m_pPrivateCopy = nullptr;
    m_pOwnedFile = nullptr;
    // Both buffers the old pointer could lead into may be gone by now; the default header gives a
    // count of 0 and makes later lookups find nothing.
    m_pHeader = &kDefaultPackHeader;
    m_allocatorId = 0;
}

bool CResPack::Setup(uint8_t allocatorId, void* data, uint32_t size) {
    if (!TakeOverImage(allocatorId, data, size)) return false;
    // Bytes that are not owned are never recorded in m_pOwnedFile, so Release frees at most the
    // private copy made from them.
    if ((allocatorId & kResNotOwnedBit) != 0) return true;
    if (m_pPrivateCopy != nullptr) {
        // The converted copy is what the pack reads; the file bytes are not needed any more.
        FreeToAllocator(data, allocatorId & kAreaIdMask);
    } else {
        m_pOwnedFile = data;
    }
    return true;
}

uint32_t CResPack::GetHeaderWord() const {
    return ResPackRead32(reinterpret_cast<const uint8_t*>(m_pHeader));
}

uint32_t CResPack::GetDataSize() const {
    return uint32_t{m_pHeader->headerSize} + m_pHeader->dataSize;
}

// The cast gives direct access to the table in the image, so the pointer is good only until
// Release.
const uint32_t* CResPack::GetHashTable() const {
    return GetEntryCount() != 0 ? reinterpret_cast<const uint32_t*>(PackNameHashTable(m_pHeader)) : nullptr;
}

bool CResPack::BindEntry(uint32_t index, CResBase* resource) {
    if (m_pEntryPointers == nullptr || index >= GetEntryCount()) return false;
    // The new reference is taken before the old one is dropped. Rebinding the same resource at
    // count 1 goes 1, 2, 1 and never touches 0. A null resource just empties the slot.
    if (resource != nullptr) resource->AddRef();
    if (m_pEntryPointers[index] != nullptr) m_pEntryPointers[index]->DecRef();
    m_pEntryPointers[index] = resource;
    return true;
}

void CResPack::SetDependency(CResBase* resource) {
    // Same order as in BindEntry, so setting the current dependency again cannot drop its last
    // reference.
    if (resource != nullptr) resource->AddRef();
    if (m_pDependency != nullptr) m_pDependency->DecRef();
    m_pDependency = resource;
}

void CResPack::SetShutdown(bool shutdown) {
    g_resPackShutdown = shutdown;
}

// With keys {50, 10, 30, 40} and index {1, 2, 3, 0}, searching 30 passes the end checks against 10
// and 50, probes position 2 (40, too big), then position 1 (30), and returns 2, the place in keys
// rather than in the index.
uint32_t BinarySearchKeyIndex(const uint32_t* keys, const uint16_t* index, uint32_t count, uint32_t key,
                              uint32_t notFound) {
    if (keys == nullptr || index == nullptr || count == 0) return notFound;
    const uint32_t first = keys[index[0]];
    if (key <= first) return key == first ? index[0] : notFound;
    const uint32_t last = keys[index[count - 1]];
    if (key >= last) return key == last ? index[count - 1] : notFound;
    // keys[index[0]] < key < keys[index[count - 1]]: bisect the inner positions.
    int64_t low = 1;
    // Signed, so that high can fall below low: two keys give high = 0 and the loop is skipped, as
    // both ends have been compared already.
    int64_t high = int64_t{count} - 2;
    while (low <= high) {
        const int64_t probe = low + (high - low + 1) / 2;
        const uint32_t value = keys[index[probe]];
        if (value == key) return index[probe];
        if (value < key) {
            low = probe + 1;
        } else {
            high = probe - 1;
        }
    }
    return notFound;
}

const uint8_t* CResPack::GetEntry(uint32_t index) const {
    return index < GetEntryCount() ? PackEntry(m_pHeader, index) : nullptr;
}

uint32_t CResPack::FindEntry(uint32_t nameHash) const {
    const uint32_t count = GetEntryCount();
    // Without entries there is no position 0 for keyAt to read; the 0 returned equals the count
    // and so still means not found.
    if (count == 0) return count;
    // The tables need not be 4-byte aligned in a lent image: read them through copies.
    const uint8_t* hashes = PackNameHashTable(m_pHeader);
    const uint8_t* sorted = PackSortedIndexTable(m_pHeader);
    // Maps a sorted position to its entry number and that entry's hash, so one call serves both
    // the comparison and the answer.
    auto keyAt = [&](uint32_t position) {
        uint16_t entry;
        std::memcpy(&entry, sorted + 2u * position, 2);
        return std::pair<uint16_t, uint32_t>{entry, ResPackRead32(hashes + 4u * entry)};
    };
    const auto [firstEntry, first] = keyAt(0);
    if (nameHash <= first) return nameHash == first ? firstEntry : count;
    const auto [lastEntry, last] = keyAt(count - 1);
    if (nameHash >= last) return nameHash == last ? lastEntry : count;
    // The same bisection as BinarySearchKeyIndex, with both ends already ruled out.
    int64_t low = 1;
    int64_t high = int64_t{count} - 2;
    while (low <= high) {
        const int64_t probe = low + (high - low + 1) / 2;
        const auto [entry, value] = keyAt(static_cast<uint32_t>(probe));
        if (value == nameHash) return entry;
        if (value < nameHash) {
            low = probe + 1;
        } else {
            high = probe - 1;
        }
    }
    return count;
}

// Needs neither the sorted index nor the hash table, at the cost of visiting entries one by one;
// among duplicates the lowest entry number wins.
uint32_t CResPack::FindEntryLinear(uint32_t nameHash) const {
    const uint32_t count = GetEntryCount();
    // Entry data is left as stored, so in an image of the other byte order its leading name
    // hash is compared in that order.
    uint32_t wanted = nameHash;
    // Swapping the wanted hash once saves swapping every entry's. This relies on swapFlag still
    // being 1 in the header the pack kept after conversion.
    if (m_pHeader->swapFlag == 1) SwapCopy32(&wanted, &nameHash);
    for (uint32_t i = 0; i < count; ++i) {
        if (ResPackRead32(PackEntry(m_pHeader, i)) == wanted) return i;
    }
    return count;
}

}  // namespace varo
