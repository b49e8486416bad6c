// The object resource: contents, function resolution, memory size, release and the loader hook.
#include "engine/file/res_object.h"

#include "engine/foundation/memory/allocator.h"

namespace varo {

namespace {

// Turns the bytes of an object file into a filled resource and gives its memory back.
// SetupFromFile passes the bytes to the one hook shared by all object resources, the hook hands
// its parsed contents to Setup, and Release undoes what Setup stored. Setup refuses a resource
// that is already loaded, so Release has to come before a second Setup.
CResObject::LoaderHook g_resObjectLoaderHook = nullptr;

// Counts 32 bytes per record, plus the elements of a value that has more than one. An int value of
// 3 elements gives 32 + 3 * 4 = 44, and one of a 16-byte type 32 + 3 * 16 = 80. A list without
// records gives 0 whatever its count says.
uint64_t ResObjectListBytes(const ResObjectPropertyList& list) {
    uint64_t bytes = 0;
    for (uint32_t i = 0; list.records != nullptr && i < list.count; ++i) {
        const ParamValue& value = list.records[i].value;
        bytes += 32;
        if (value.m_count > 1) {
            const bool small = value.m_type == kParamInt || value.m_type == kParamFloat;
            bytes += uint64_t{value.m_count} * (small ? 4u : 16u);
        }
    }
    return bytes;
}

// Id 0 and ids with the not-owned bit mark memory that is not this resource's to free, so both are
// passed over.
void FreeResObjectMemory(void* pointer, uint8_t allocatorId) {
    if (pointer != nullptr && allocatorId != 0 && (allocatorId & kResNotOwnedBit) == 0) {
        FreeToAllocator(pointer, allocatorId & kAreaIdMask);
    }
}

}  // namespace

bool CResObject::Setup(uint8_t allocatorId, const ResObjectContents& contents) {
    if (IsLoaded()) return false;
    ResObjectEntry* entries = contents.entryCount != 0 ? contents.entries : nullptr;
    // Both lookups come before any member is written, so a false answer leaves the resource as it
    // was.
    const ResObjectFunction skeletonType = FindFunction(contents.skeletonTypeHash);
    const ResObjectFunction setup = FindFunction(contents.setupHash);
    if (entries == nullptr && skeletonType == nullptr && setup == nullptr) return false;
    m_allocatorId = allocatorId;
    m_pEntries = entries;
    m_entryCount = entries != nullptr ? contents.entryCount : 0;
    m_skeletonType = skeletonType;
    m_setup = setup;
    m_lists[0] = contents.lists[0];
    m_lists[1] = contents.lists[1];
    m_pListBlock = contents.listBlock;
    uint64_t bytes = 0;
    for (uint32_t i = 0; i < m_entryCount; ++i) {
        const ResObjectEntry& entry = m_pEntries[i];
        bytes += ResObjectListBytes(entry.properties) + uint64_t{entry.blockCount} * 32 + entry.byteCount;
    }
    for (const ResObjectPropertyList& list : m_lists) bytes += ResObjectListBytes(list) + list.byteCount;
    // The sum runs in 64 bits and is capped here, since a plain cast would wrap a large total to a
    // small one.
    m_memorySize = bytes > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<uint32_t>(bytes);
    return true;
}

bool CResObject::SetupFromFile(CResBase* resource, uint8_t allocatorId, void* data, uint32_t size) {
    CallLoaderHook(static_cast<CResObject*>(resource), data, size);
    // The hook copies what it keeps: the file bytes are done with either way.
    FreeResObjectMemory(data, allocatorId);
    return true;
}

CResObject::LoaderHook CResObject::SetLoaderHook(LoaderHook hook) {
    const LoaderHook previous = g_resObjectLoaderHook;
    g_resObjectLoaderHook = hook;
    return previous;
}

bool CResObject::CallLoaderHook(CResObject* resource, const void* data, uint32_t size) {
    return resource != nullptr && data != nullptr && g_resObjectLoaderHook != nullptr &&
           g_resObjectLoaderHook(resource, data, size);
}

ResObjectFunction CResObject::FindFunction(uint32_t nameHash) {
    return FindSetupCallback(nameHash);
}

void CResObject::Release() {
    // The blocks are reached through the entry array, so they go before it.
    for (uint32_t i = 0; m_pEntries != nullptr && i < m_entryCount; ++i) {
        ResObjectEntry& entry = m_pEntries[i];
        entry.properties = ResObjectPropertyList{};
        FreeResObjectMemory(entry.block, entry.blockAllocatorId);
        entry.block = nullptr;
        entry.blockCount = 0;
    }
    FreeResObjectMemory(m_pEntries, m_allocatorId);
    m_pEntries = nullptr;
    m_entryCount = 0;
    m_skeletonType = nullptr;
    m_setup = nullptr;
    m_lists[0] = m_lists[1] = ResObjectPropertyList{};
    FreeResObjectMemory(m_pListBlock, m_allocatorId);
    m_pListBlock = nullptr;
    m_memorySize = 0;
    // Cleared last, because both the entry array and the list block are freed by this id.
    m_allocatorId = 0;
}

const ResObjectEntry* CResObject::FindEntry(uint32_t nameHash) const {
    // With duplicate hashes the first entry in file order wins.
    for (uint32_t i = 0; m_pEntries != nullptr && i < m_entryCount; ++i) {
        if (m_pEntries[i].nameHash == nameHash) return &m_pEntries[i];
    }
    return nullptr;
}

}  // namespace varo
