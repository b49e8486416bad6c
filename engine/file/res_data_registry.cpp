// The resource-data registry, data-resource completion, kept-resource list and parameter values.
#include "engine/file/res_data_registry.h"

#include "engine/file/res_list.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/runtime/system_config.h"

namespace varo {
namespace res_data_registry_detail {

// These three lists and pointers are the state shared by the functions below. Creating and
// releasing act on the built-in registry, while registering, finding and removing go through the
// current pointer, which may name another registry or be null.
CResDataRegistry g_resDataBuiltIn;
CResDataRegistry* g_resDataCurrent = &g_resDataBuiltIn;
CSaveRes::List g_saveResList;

}  // namespace res_data_registry_detail

// The name hash is written only once a node is in hand, so a full list leaves the resource
// unchanged. It must be written before InsertNode, because the sorted place is found from the key
// read through the pointer. Inserting after the tail keeps the used chain in order of
// registration.
ListNode* CResDataRegistry::AddWithKey(CResData* resource, uint32_t key) {
    if (resource == nullptr || GetFreeCount() == 0) return nullptr;
    ListNode* node = PopFreeNode();
    if (node == nullptr) return nullptr;
    resource->SetNameHash(key);
    *GetElement(node) = resource;
    InsertNode(node, GetTailNode());
    return node;
}

CResData** CResDataRegistry::Insert(CResData* resource) {
    if (resource == nullptr) return nullptr;
    return GetElement(AddWithKey(resource, resource->GetNameHash()));
}

// Equal keys are allowed, so this may return a different resource from the one the caller
// registered. IsNamedResourceRegistered checks for one particular object.
CResData* CResDataRegistry::FindData(uint32_t key) const {
    CResData** element = GetElement(Find(key));
    return element != nullptr ? *element : nullptr;
}

CResDataRegistry& GetResDataRegistryBuiltIn() {
    using namespace res_data_registry_detail;
    return g_resDataBuiltIn;
}

CResDataRegistry* GetResDataRegistry() {
    using namespace res_data_registry_detail;
    return g_resDataCurrent;
}

// Ownership doesn't move: the caller keeps the returned pointer to put it back later. With null
// set, look-ups find nothing and RegisterNamedResource returns -1.
CResDataRegistry* SetResDataRegistry(CResDataRegistry* registry) {
    using namespace res_data_registry_detail;
    CResDataRegistry* previous = g_resDataCurrent;
    g_resDataCurrent = registry;
    return previous;
}

bool CreateResDataRegistry() {
    using namespace res_data_registry_detail;
    if (g_resDataBuiltIn.IsCreated()) return true;
    // The configured capacity counts only on the call that creates the list. A negative value
    // becomes 0, since a plain cast would turn -1 into 4294967295.
    const int32_t capacity = GetSystemConfigValue("RES_DATA_NUM"_h, kResDataDefaultCapacity);
    g_resDataBuiltIn.SetEqualKeyFirst(false);
    return g_resDataBuiltIn.Create(kResListAreaId, capacity < 0 ? 0u : static_cast<uint32_t>(capacity), true);
}

void ReleaseResDataRegistry() {
    using namespace res_data_registry_detail;
    g_resDataBuiltIn.Release();
}

// Compares pointers, not just names. If A and B share a hash and B is asked for, the walk passes
// A's entry and goes on to B's.
bool IsNamedResourceRegistered(const CResData* resource) {
    const CResDataRegistry* registry = GetResDataRegistry();
    if (registry == nullptr || resource == nullptr || !registry->IsCreated()) return false;
    for (const ListNode* node = registry->FindNodeByKey(resource->GetNameHash(), false); node != nullptr;
         node = registry->FindNextSameKey(node)) {
        CResData* const* element = registry->GetElement(node);
        if (element != nullptr && *element == resource) return true;
    }
    return false;
}

int32_t RegisterNamedResource(CResData* resource, uint32_t nameHash) {
    CResDataRegistry* registry = GetResDataRegistry();
    if (registry == nullptr || resource == nullptr) return -1;
    // This has to come before AddWithKey, which overwrites the hash that the check searches by. A
    // resource held under the same hash passes and gets a further entry.
    if (resource->GetNameHash() != nameHash && IsNamedResourceRegistered(resource)) return -1;
    const ListNode* node = registry->AddWithKey(resource, nameHash);
    return node != nullptr ? static_cast<int32_t>(registry->GetSlot(node)) : -1;
}

bool RemoveNamedResource(const CResData* resource) {
    CResDataRegistry* registry = GetResDataRegistry();
    if (registry == nullptr || resource == nullptr || !registry->IsCreated()) return false;
    // Entries of one name sit together in the key index: walk the equal keys from the first.
    for (ListNode* node = registry->FindNodeByKey(resource->GetNameHash(), false); node != nullptr;
         node = registry->FindNextSameKey(node)) {
        CResData* const* element = registry->GetElement(node);
        if (element != nullptr && *element == resource) return registry->Remove(node);
    }
    // A resource whose name hash changed since it registered: look along the used chain.
    for (uint16_t slot = registry->GetUsedHead(); slot < registry->GetCapacity();
         slot = registry->GetLinks()[slot].next) {
        // This pass compares pointers alone, so a changed key doesn't matter. It ends at the first
        // slot number outside the capacity.
        CResData* const* element = registry->GetElementAt(slot);
        if (element != nullptr && *element == resource) return registry->Remove(registry->GetNodeAt(slot));
    }
    return false;
}

// The completion set here serves one load: CompleteResDataLoad clears it, so the next load needs
// this call again.
bool SetupResDataRequest(CResData* resource, uint8_t areaId) {
    if (resource == nullptr) return false;
    resource->m_requestAreaId = areaId;
    resource->m_completion = &CompleteResDataLoad;
    resource->m_requestWords[0] = resource->m_requestWords[1] = 0;
    return true;
}

bool CompleteResDataLoad(uint8_t areaId, CResData* resource, void* data, uint32_t size) {
    if (resource == nullptr) return false;
    const bool parsed = data != nullptr && resource->Parse(data, size);
    if (resource->m_pFileBuffer != nullptr) {
        // Area id 0x87 has bit 7 set, so the buffer is left to its owner; with 0x07 it is freed
        // here. The pointer is dropped in both cases. Parse has already run, so it may read from
        // this buffer.
        if ((areaId & kResNotOwnedBit) == 0) FreeToAllocator(resource->m_pFileBuffer, areaId & kAreaIdMask);
        resource->m_pFileBuffer = nullptr;
    }
    resource->m_completion = nullptr;
    resource->m_requestWords[0] = resource->m_requestWords[1] = 0;
    return parsed;
}

void MarkResDataDone(CResData* resource) {
    if (resource != nullptr && resource->m_pFileBuffer != nullptr) {
        // Only the low byte changes: 0xAB05 becomes 0xAB01. Without a file buffer the flag stays
        // as it was.
        resource->m_requestWords[1] = (resource->m_requestWords[1] & ~0xFFu) | 1u;
    }
}

bool CSaveRes::Create(int32_t capacity) {
    using namespace res_data_registry_detail;
    if (g_saveResList.IsCreated()) return true;
    // Only a negative argument reads the configuration; an explicit 0 is kept. The configured
    // value may be negative too, hence the second check below.
    if (capacity < 0) capacity = GetSystemConfigValue("SAVE_RES_NUM"_h, kSaveResDefaultCapacity);
    g_saveResList.SetEqualKeyFirst(false);
    return g_saveResList.Create(kResListAreaId, capacity < 0 ? 0u : static_cast<uint32_t>(capacity), true);
}

bool CSaveRes::Add(CResBase* resource, uint32_t groupKey) {
    using namespace res_data_registry_detail;
    if (resource == nullptr) return false;
    ListNode* node = g_saveResList.InsertKey(groupKey);
    if (node == nullptr) return false;
    // The reference is taken only after the entry exists, so a full list leaves the count alone.
    // The element's destructor drops it again, and a resource added twice holds two references.
    resource->AddRef();
    g_saveResList.GetElement(node)->resource = resource;
    return true;
}

uint32_t CSaveRes::RemoveGroup(uint32_t groupKey) {
    using namespace res_data_registry_detail;
    uint32_t removed = 0;
    ListNode* node = g_saveResList.FindNodeByKey(groupKey, false);
    while (node != nullptr) {
        // The next node is used only to tell whether more entries follow, not as the place to
        // continue. With three entries, two removals each lead to a fresh look-up, and the third
        // finds no next and ends the loop. Dropping the references doesn't itself empty a
        // resource, as DecRef only lowers the count.
        ListNode* next = g_saveResList.FindNextSameKey(node);
        if (g_saveResList.Remove(node)) ++removed;
        // Removing shifts the key index down by one: the next of the same key is found afresh.
        node = next != nullptr ? g_saveResList.FindNodeByKey(groupKey, false) : nullptr;
    }
    return removed;
}

void CSaveRes::Clear() {
    using namespace res_data_registry_detail;
    g_saveResList.Clear();
}

void CSaveRes::Release() {
    using namespace res_data_registry_detail;
    // Clearing first lets each entry drop its reference before the list itself is given up.
    g_saveResList.Clear();
    g_saveResList.Release();
}

CSaveRes::List& CSaveRes::GetList() {
    using namespace res_data_registry_detail;
    return g_saveResList;
}

}  // namespace varo
