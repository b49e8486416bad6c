// The resource load manager: entries, loads, removal, the per-frame sweep and the shared shape of
// the kinds' load completions.
#include "engine/file/res_load_manager.h"

#include "engine/file/file_load_manager.h"
#include "engine/foundation/memory/allocator.h"

namespace varo {

namespace res_load_detail {

// Tracks resources whose files are loading and ends each load together with its entry. Add makes
// the entry, Load queues a file for it and stores the request or group id as the resource's load
// handle, and CompleteResourceLoad removes the entry before it passes the bytes to the set-up.
// Whichever way an entry is removed, ReleaseEntry drops its reference and ends a load whose handle
// is still set. The current list and the file loader are process-wide pointers, read again at each
// use.
CResLoadManager g_builtInResLoadManager;
CResLoadManager* g_currentResLoadManager = &g_builtInResLoadManager;
FileLoadManager* g_resLoadFiles = nullptr;

void ResLoadEntryIF::Destroy(ResLoadEntry* entry) {
    CResLoadManager::ReleaseEntry(*entry);
}

}  // namespace res_load_detail

using namespace res_load_detail;

CResLoadManager* CResLoadManager::GetCurrent() {
    return g_currentResLoadManager;
}

CResLoadManager* CResLoadManager::SetCurrent(CResLoadManager* list) {
    CResLoadManager* previous = g_currentResLoadManager;
    g_currentResLoadManager = list;
    return previous;
}

// Returns the built-in list even when another list stays current.
CResLoadManager* CResLoadManager::UseBuiltIn() {
    if (g_currentResLoadManager == nullptr) g_currentResLoadManager = &g_builtInResLoadManager;
    return &g_builtInResLoadManager;
}

void CResLoadManager::DropBuiltIn() {
    if (g_currentResLoadManager == &g_builtInResLoadManager) g_currentResLoadManager = nullptr;
}

CResLoadManager& CResLoadManager::GetBuiltIn() {
    return g_builtInResLoadManager;
}

// A load handle is an id in the loader that made it, and every call looks the loader up again, so
// change it only while no entry has a load running.
FileLoadManager* CResLoadManager::SetFileLoadManager(FileLoadManager* files) {
    FileLoadManager* previous = g_resLoadFiles;
    g_resLoadFiles = files;
    return previous;
}

FileLoadManager& CResLoadManager::GetFiles() {
    return g_resLoadFiles != nullptr ? *g_resLoadFiles : GetFileLoadManager();
}

bool CResLoadManager::Create(uint8_t areaId, uint32_t capacity) {
    SetEqualKeyFirst(false);
    return CListData::Create(areaId, capacity, true);
}

// Entries are matched by name hash, so a different resource with the same hash is turned away too.
uint32_t CResLoadManager::Add(CResBase* resource, uint8_t groupMode) {
    if (resource == nullptr || Find(resource->GetNameHash()) != nullptr || GetFreeCount() == 0) return 0;
    ListNode* node = PopFreeNode();
    if (node == nullptr) return 0;
    RES* entry = GetElement(node);
    entry->resource = resource;
    entry->groupMode = groupMode != 0 ? 1 : 0;
    // The list reads the key through entry->resource, so the pointer has to be set before the node
    // goes in.
    InsertNode(node, GetTailNode());
    resource->AddRef();
    // Slot 0 becomes entry number 1, which leaves 0 free to mean failure; GetEntry takes the 1 off
    // again.
    return uint32_t{GetSlot(node)} + 1;
}

CResLoadManager::RES* CResLoadManager::Find(uint32_t nameHash) const {
    return GetElement(FindNodeByKey(nameHash, false));
}

uint32_t CResLoadManager::Load(uint32_t entryNumber, const char* path, FileCompleteCallback callback,
                               uint8_t allocatorId, uint32_t alignment) {
    RES* entry = GetEntry(entryNumber);
    if (entry == nullptr || !IsUsedNode(GetNode(entry)) || entry->resource == nullptr) return 0;
    CResBase* resource = entry->resource;
    FileLoadManager& files = GetFiles();
    FILE_LOAD_DESC desc;
    desc.completeCallback = callback;
    desc.userData = resource;
    desc.allocatorId = allocatorId != 0 ? allocatorId : kResDefaultDataArea;
    uint32_t requestId = 0;
    // The first call in group mode opens a group and later calls add their files to it, so one
    // resource can wait for several files. The group is opened even when the path is empty and 0
    // is returned.
    if (entry->groupMode != 0) {
        if (resource->GetLoadHandle() == 0) {
            resource->SetLoadHandle(files.OpenGroup());
            if (resource->IsLoaded()) resource->SetLoadDone();
        }
        if (resource->GetLoadHandle() == 0 || path == nullptr || path[0] == '\0') return 0;
        desc.groupId = resource->GetLoadHandle();
        requestId = files.Request(path, desc);
    } else {
        // A plain entry follows one request at a time: the earlier one is cancelled first. An
        // empty path then leaves the handle at 0, and the next Sweep drops the entry.
        if (resource->GetLoadHandle() != 0) files.Cancel(resource->GetLoadHandle());
        requestId = (path != nullptr && path[0] != '\0') ? files.Request(path, desc) : 0;
        resource->SetLoadHandle(requestId);
        if (resource->IsLoaded()) resource->SetLoadDone();
    }
    if (requestId != 0 && alignment != 0) files.SetAlignment(requestId, alignment);
    return requestId;
}

bool CResLoadManager::Remove(uint32_t nameHash, bool reset) {
    ListNode* node = FindNodeByKey(nameHash, false);
    RES* entry = GetElement(node);
    if (entry == nullptr) return false;
    // With the handle at 0, ReleaseEntry finds nothing to cancel or close; without reset it ends
    // the load itself.
    if (reset && entry->resource != nullptr) {
        entry->resource->SetLoadHandle(0);
        if (entry->resource->IsLoaded()) entry->resource->SetLoadDone();
    }
    return RemoveNode(node);
}

uint32_t CResLoadManager::Sweep() {
    FileLoadManager& files = GetFiles();
    uint32_t removed = 0;
    const ListNode* links = GetLinks();
    uint16_t slot = GetUsedHead();
    while (slot < GetCapacity()) {
        // Read before RemoveNode, which takes this slot out of the used chain.
        const uint16_t next = links[slot].next;
        const RES* entry = GetElementAt(slot);
        const CResBase* resource = entry->resource;
        bool keep = false;
        // The entry's own reference counts as 1, so at a count of 1 nobody else wants the resource
        // and the entry goes even while its file loads. At 2 with a handle set, it stays until the
        // group has nothing pending or the request is free.
        if (resource != nullptr && resource->GetRefCount() > 1 && resource->GetLoadHandle() != 0) {
            const uint32_t handle = resource->GetLoadHandle();
            keep = entry->groupMode != 0 ? files.GetGroupPendingCount(handle) != 0
                                         : files.GetState(handle) != kFileRequestFree;
        }
        if (!keep && RemoveNode(GetNodeAt(slot))) ++removed;
        slot = next;
    }
    return removed;
}

void CResLoadManager::ReleaseEntry(RES& entry) {
    CResBase* resource = entry.resource;
    if (resource != nullptr) {
        // The pointer is still used below: a count of 0 does not by itself destroy a listed
        // resource, its list's sweep does.
        resource->DecRef();
        if (const uint32_t handle = resource->GetLoadHandle(); handle != 0) {
            if (entry.groupMode != 0) {
                GetFiles().CloseGroup(handle);
            } else {
                GetFiles().Cancel(handle);
            }
            resource->SetLoadHandle(0);
            if (resource->IsLoaded()) resource->SetLoadDone();
        }
        // Other holders remain, and for them the load is over whether or not any data arrived.
        if (resource->GetRefCount() != 0) resource->SetLoadDone();
    }
    entry = RES();
}

void EndResourceLoadEntry(CResBase* resource) {
    CResLoadManager* manager = CResLoadManager::GetCurrent();
    if (resource == nullptr || manager == nullptr || manager->Find(resource->GetNameHash()) == nullptr)
        return;
    // Cleared before Remove, so that ReleaseEntry does not cancel the very request whose
    // completion is running.
    resource->SetLoadHandle(0);
    if (resource->IsLoaded()) resource->SetLoadDone();
    manager->Remove(resource->GetNameHash(), false);
}

bool CompleteResourceLoad(uint32_t requestId, void* buffer, uint32_t size, CResBase* resource,
                          ResSetupFn setup) {
    if (resource == nullptr) return true;
    const uint8_t allocatorId = CResLoadManager::GetFiles().GetAllocator(requestId);
    EndResourceLoadEntry(resource);
    // Without a buffer the set-up is not called; the entry is already gone and the result is still
    // true.
    if (buffer != nullptr) {
        const bool taken = setup != nullptr && setup(resource, allocatorId, buffer, size);
        // Bytes the set-up refused are not the resource's: give them back here, since the loader
        // leaves a buffer of a memory area to the completion that accepted the request.
        if (!taken && (allocatorId & kResNotOwnedBit) == 0)
            FreeToAllocator(buffer, allocatorId & kAreaIdMask);
        if (!taken) resource->SetLoadDone();
    }
    return true;
}

}  // namespace varo
