// CResLoadManager: one entry per resource whose file is being loaded. An entry holds one reference
// on its resource and owns the resource's file load request (or load group); removing the entry,
// by the kind's completion, the per-frame sweep or Remove, drops both. An entry never outlives
// its request's need: the sweep keeps it only while someone besides the manager holds the
// resource and the load still runs. Main thread only; completions run inside
// FileLoadManager::Update.
#pragma once

#include <cstdint>

#include "engine/file/file_load_request.h"
#include "engine/file/res_base.h"
#include "engine/foundation/list_data.h"

namespace varo {

class FileLoadManager;

// Resource data comes from this area when a kind asks for no other: the resource must own its
// bytes, and buffers of the loader's own area are freed when the completion returns.
inline constexpr uint8_t kResDefaultDataArea = 5;

class CResLoadManager;

namespace res_load_detail {
struct ResLoadEntry {
    CResBase* resource = nullptr;
    uint8_t groupMode = 0;  // 1: the load handle is a load group id
};
// Key: the resource's name hash, read through the pointer (0 for an empty entry); destroying an
// entry releases it (CResLoadManager::ReleaseEntry).
struct ResLoadEntryIF {
    static void Construct(ResLoadEntry* entry) { ::new (static_cast<void*>(entry)) ResLoadEntry(); }
    static void Destroy(ResLoadEntry* entry);
    static unsigned int GetKey(const ResLoadEntry& entry) {
        return entry.resource != nullptr ? entry.resource->GetNameHash() : 0u;
    }
};
}  // namespace res_load_detail

class CResLoadManager : public CListData<res_load_detail::ResLoadEntry, unsigned int, CListDataMemory<1>,
                                         res_load_detail::ResLoadEntryIF> {
public:
    using RES = res_load_detail::ResLoadEntry;

    // The current manager list, through which every user reaches it.
    static CResLoadManager* GetCurrent();
    // Installs `list` and returns the previous one.
    static CResLoadManager* SetCurrent(CResLoadManager* list);
    // Installs the built-in list when none is current.
    static CResLoadManager* UseBuiltIn();
    // Clears the pointer when it points at the built-in list.
    static void DropBuiltIn();
    static CResLoadManager& GetBuiltIn();

    // The file loader every entry's request lives in (null: the process's one). Returns the
    // previous setting.
    static FileLoadManager* SetFileLoadManager(FileLoadManager* files);
    static FileLoadManager& GetFiles();

    // Creates the list with a key index in the memory area. False when no buffer can be had.
    bool Create(uint8_t areaId, uint32_t capacity);
    // Entry number (slot + 1), 0 when the resource already has an entry, is null, or the list is
    // full. On success the resource gains a reference.
    uint32_t Add(CResBase* resource, uint8_t groupMode);
    // The entry of a name hash, or null.
    RES* Find(uint32_t nameHash) const;
    // Queues the path for the entry's resource; the request id, 0 when nothing was queued.
    // Allocator id 0 means kResDefaultDataArea; alignment in bytes (0: the loader's default).
    uint32_t Load(uint32_t entryNumber, const char* path, FileCompleteCallback callback, uint8_t allocatorId,
                  uint32_t alignment);
    // Removes the entry of the name hash; with `reset` the resource's load handle is cleared
    // first (and its load-done byte set when it is loaded). False when there is no entry.
    bool Remove(uint32_t nameHash, bool reset);
    // Drops entries nobody waits for any more; the number removed.
    uint32_t Sweep();
    // The element destroy operation: drops the reference, ends the load, clears the entry.
    static void ReleaseEntry(RES& entry);

    RES* GetEntry(uint32_t entryNumber) const {
        return entryNumber != 0 ? GetElementAt(static_cast<uint16_t>(entryNumber - 1)) : nullptr;
    }
};

// The bookkeeping every load completion starts with: when the current manager has an entry for
// the resource's name hash, the resource's load handle is cleared (its load-done byte set when it
// is loaded) and the entry removed, which drops the entry's reference. Nothing without an entry.
void EndResourceLoadEntry(CResBase* resource);

// The load completion of a kind (the shape every kind's callback has): finds and removes the
// resource's manager entry, then, when bytes arrived, hands them to `setup` with the request's
// allocator id. A set-up that refuses the bytes leaves the resource empty; the buffer is freed.
using ResSetupFn = bool (*)(CResBase* resource, uint8_t allocatorId, void* data, uint32_t size);
bool CompleteResourceLoad(uint32_t requestId, void* buffer, uint32_t size, CResBase* resource,
                          ResSetupFn setup);

}  // namespace varo
