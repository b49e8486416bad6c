// PXCL collision resources and plain collections (see res_physics_kinds.h).
#include "engine/physics/res_physics_kinds.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/file/class_path_resources.h"
#include "engine/file/res_request.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/text/path_text.h"
#include "engine/physics/physx_scene_ops.h"
#include "platform/physics/physics_objects.h"

namespace varo {
namespace res_physics_kinds_detail {

// Loads two kinds of physics resource: PXCL files, which are checked, byte-swapped when needed and
// deserialized into a collection, and plain collections, whose bytes are kept as they came. A
// request finds or creates the resource by its file name's hash, and the load's completion passes
// the bytes to that class's SetData. Both SetData methods call Release before taking the new
// block, and Release returns the old block to its area unless it is marked as not owned. An
// unloaded CResPhysxCol points at a shared default head instead of null, so its getters need no
// null test.
constexpr PXCL_HEADER MakeDefaultImage() {
    PXCL_HEADER h{};
    h.tag[0] = 'P';
    h.tag[1] = 'X';
    h.tag[2] = 'C';
    h.tag[3] = 'L';
    h.headerSize = 48;
    h.headByte = 1;
    h.dataOffset = 12;
    return h;
}
// Built at compile time, so a resource constructed during static initialization can already point
// at it.
constinit const PXCL_HEADER g_defaultImage = MakeDefaultImage();

uint16_t Swap16(uint16_t v) {
    // A head size of 48 stored in the other byte order reads as 0x3000 and comes back as 0x0030;
    // the cast drops the bits shifted past 16.
    return static_cast<uint16_t>((v >> 8) | (v << 8));
}
uint32_t Swap32(uint32_t v) {
    return __builtin_bswap32(v);
}

bool SetupPhysxCol(CResBase* resource, uint8_t areaId, void* data, uint32_t size) {
    return static_cast<CResPhysxCol*>(resource)->SetData(areaId, data, size);
}
bool SetupPxCollection(CResBase* resource, uint8_t areaId, void* data, uint32_t size) {
    return static_cast<CResPxCollection*>(resource)->SetData(areaId, data, size);
}
// The collection's completion also gives back the reference its load held.
bool PxCollectionLoaded(uint32_t requestId, void* buffer, uint32_t size, void* user) {
    auto* resource = static_cast<CResBase*>(user);
    CompleteResourceLoad(requestId, buffer, size, resource, &SetupPxCollection);
    // Pairs with the AddRef in RequestPxCollectionLoad. It comes last because dropping the
    // reference may end the resource's life.
    if (resource != nullptr) resource->DecRef();
    return true;
}

}  // namespace res_physics_kinds_detail

// ---- CResPhysxCol ----

const PXCL_HEADER& CResPhysxCol::GetDefaultImage() {
    return res_physics_kinds_detail::g_defaultImage;
}

CResPhysxCol::CResPhysxCol(uint32_t nameHash) : CResBase(nameHash), m_pImage(&GetDefaultImage()) {}

bool CResPhysxCol::IsLoaded() const {
    // Compares addresses, not contents: a loaded file whose head equals the default one still
    // counts as loaded.
    return m_pImage != &GetDefaultImage();
}

uint32_t CResPhysxCol::GetHeaderWord() const {
    uint32_t word = 0;
    std::memcpy(&word, m_pImage->tag, 4);
    return word;
}

uint32_t CResPhysxCol::GetDataSize() const {
    return m_pImage->dataSize;
}

const uint8_t* CResPhysxCol::GetCollectionBytes() const {
    // Both offsets count 4-byte words: a data offset of 12 and a collection offset of 4 give byte
    // 64.
    return reinterpret_cast<const uint8_t*>(m_pImage) + 4u * (uint32_t{m_pImage->dataOffset} + m_pImage->collectionOffset);
}

uint32_t CResPhysxCol::GetFilterWord(uint32_t index) const {
    // The default image has no table behind it; its word count of 0 makes each index return here.
    if (index >= m_filterWords) return 0;
    const uint8_t* table =
        reinterpret_cast<const uint8_t*>(m_pImage) + 4u * (uint32_t{m_pImage->dataOffset} + m_pImage->filterTableOffset);
    uint32_t word = 0;
    std::memcpy(&word, table + 4u * index, 4);
    return word;
}

bool CResPhysxCol::SetData(uint8_t areaId, void* image, uint32_t size) {
    using namespace res_physics_kinds_detail;
    if (image == nullptr) return false;
    char name[40];  // collections are known by their name hash
    std::snprintf(name, sizeof(name), "physics collection 0x%08X", GetNameHash());
    if (size < sizeof(PXCL_HEADER) || std::memcmp(image, "PXCL", 4) != 0) {
        ReportBadData({name, 0, "header"}, "no \"PXCL\" header in %u bytes", size);
        return false;
    }
    auto* header = static_cast<PXCL_HEADER*>(image);
    // Swapping works on a copy, so a file rejected by the range check below keeps its original
    // bytes.
    PXCL_HEADER h = *header;
    const bool swapped = h.byteOrder == 1;
    if (swapped) {
        h.headerSize = Swap16(h.headerSize);
        h.version = Swap16(h.version);
        h.dataOffset = Swap16(h.dataOffset);
        h.collectionOffset = Swap16(h.collectionOffset);
        h.filterTableOffset = Swap16(h.filterTableOffset);
        h.dataSize = Swap32(h.dataSize);
        h.collectionSize = Swap32(h.collectionSize);
    }
    // Every range the head gives lies inside the file.
    const uint64_t data = 4ull * h.dataOffset;
    const uint64_t collection = data + 4ull * h.collectionOffset;
    const uint64_t filters = data + 4ull * h.filterTableOffset;
    if (data > size || collection + h.collectionSize > size || filters > size) {
        ReportBadData({name, 0, "header"}, "data at %llu, collection at %llu (+%u), filters at %llu: past the %u bytes",
                      static_cast<unsigned long long>(data), static_cast<unsigned long long>(collection),
                      h.collectionSize, static_cast<unsigned long long>(filters), size);
        return false;
    }
    // Converted once, in place; the flag is left as it was.
    if (swapped) {
        *header = h;
        header->byteOrder = 1;
        auto* words = static_cast<uint8_t*>(image) + filters;
        // A table that lies before the collection is swapped only up to it, since the collection's
        // bytes must reach the deserializer unchanged. With filters at 48 and the collection at
        // 64, four words are swapped.
        const uint64_t filterEnd = filters < collection ? std::min<uint64_t>(collection, size) : size;
        for (uint64_t at = filters; at + 4 <= filterEnd; at += 4, words += 4) {
            uint32_t w;
            std::memcpy(&w, words, 4);
            w = Swap32(w);
            std::memcpy(words, &w, 4);
        }
    }
    // Runs only once the new file has passed the checks, so a rejected one leaves the current data
    // in place. The fields are set afterwards because Release resets them.
    Release();
    m_allocatorId = areaId;
    m_pImage = header;
    m_size = size;
    // Counts to the end of the file, whatever follows the table: 200 bytes with filters at 48 give
    // 38 words.
    m_filterWords = static_cast<uint32_t>((size - filters) / 4);
    m_pCollection = DeserializeCollection(&m_pRaw, static_cast<uint8_t*>(image) + collection, h.collectionSize);
    return true;
}

void CResPhysxCol::Release() {
    // The objects and the collection go before m_pRaw, the memory block they were deserialized
    // into.
    if (m_pCollection != nullptr) {
        plat::physics::ReleaseCollectionObjects(*m_pCollection);
        m_pCollection->Release();
        m_pCollection = nullptr;
    }
    FreePhysXBlock(m_pRaw);
    m_pRaw = nullptr;
    // Must be tested before m_pImage is reset below, as IsLoaded reads that pointer. The static
    // default image is thereby never handed to the allocator, nor is a block with area 0 or the
    // not-owned bit.
    if (IsLoaded() && m_allocatorId != 0 && (m_allocatorId & kResNotOwnedBit) == 0) {
        FreeToAllocator(const_cast<PXCL_HEADER*>(m_pImage), m_allocatorId & kAreaIdMask);
    }
    m_allocatorId = 0;
    m_pImage = &GetDefaultImage();
    m_size = 0;
    m_filterWords = 0;
}

// ---- CResPxCollection ----

bool CResPxCollection::SetData(uint8_t areaId, void* data, uint32_t size) {
    // Frees the bytes held so far while m_allocatorId still names their area. The new bytes are
    // taken unchecked; a null block leaves the resource reading as not loaded.
    Release();
    m_allocatorId = areaId;
    m_pData = static_cast<uint8_t*>(data);
    m_size = size;
    return true;
}

void CResPxCollection::Release() {
    if (m_pData != nullptr && m_allocatorId != 0 && (m_allocatorId & kResNotOwnedBit) == 0) {
        FreeToAllocator(m_pData, m_allocatorId & kAreaIdMask);
    }
    m_allocatorId = 0;
    m_pData = nullptr;
    m_size = 0;
}

// ---- requests ----

CResPhysxCol* RequestMapColLoad(const char* path) {
    if (path == nullptr || path[0] == '\0') return nullptr;
    // A map block without its collision mesh lets everything fall through its ground.
    ReportAbsentDataFileOnce(path, "the map's collision from it is not made");
    return RequestResourceByKey<CResPhysxCol>(CalcNameHash(FindFileName(path)), path, nullptr,
                                              &ResLoadCallback<&res_physics_kinds_detail::SetupPhysxCol>,
                                              kMapColLoadArea);
}

CResPxCollection* RequestPxCollectionLoad(uint8_t heap, const char* path) {
    if (path == nullptr || path[0] == '\0') return nullptr;
    const uint32_t key = CalcNameHash(FindFileName(path));
    bool needsLoad = false;
    CResPxCollection* resource = FindOrCreateResource<CResPxCollection>(key, &needsLoad);
    // A resource that needs no load is returned as it is, without a new request.
    if (resource == nullptr || !needsLoad) return resource;
    CResLoadManager* manager = CResLoadManager::GetCurrent();
    // With no load manager, or with a load already listed under this key, the resource is returned
    // without queuing another, so it may not be loaded yet.
    if (manager == nullptr || manager->Find(key) != nullptr) return resource;
    const uint32_t entry = manager->Add(resource, 0);
    if (entry == 0) return resource;
    // Taken before Load, so the completion's DecRef has a reference to drop however soon it runs,
    // and the resource outlives its load even if no caller holds it. The early returns above take
    // none.
    resource->AddRef();  // the load's own reference
    manager->Load(entry, path, &res_physics_kinds_detail::PxCollectionLoaded, heap, 0);
    return resource;
}

}  // namespace varo
