// CResDataMemory: a data resource whose memory is handed out by the resource itself. Every block
// its loader takes through Allocate comes from the resource's memory area; the first one opens
// an allocation group in that area, so that freeing the first block at release gives all of
// them back at once. On an area that keeps no groups the resource chains the later blocks
// itself, with the same result: the release gives back every block the load took. A group is never opened on a null block, and the loader ends the group
// (EndAllocationGroup) on every exit of its load. The release callback of memory resources
// (ReleaseMemoryResource) runs the class's ClearLists, frees the first block and clears the
// loaded state. Main thread only (one file is parsed at a time).
#pragma once

#include <cstdint>

#include "engine/file/res_data.h"

namespace varo {

class CResDataMemory : public CResData {
public:
    explicit CResDataMemory(uint32_t nameHash = 0) : CResData(nameHash) {}
    ~CResDataMemory() override;

    // A block of `size` bytes from the area of the allocator id (bit 7 ignored), not cleared.
    // The first block since the last release is recorded and opens the area's group. The data
    // size grows by `size` whether or not a block came back. Null when the area gives none.
    void* Allocate(uint32_t size);
    // Allocate, then zero-filled.
    void* AllocateZeroed(uint32_t size);
    // Ends the group the first block opened (once); safe when none is open.
    void EndAllocationGroup();
    // Ends an open group and frees the first block (a failed load gives its memory back).
    void FreeMemory(uint8_t areaId);
    // The end of an in-place load: with a first block, the group is ended and the resource is
    // ready; without one (the load took nothing) nothing changes.
    void FinishLoad();

    void* GetFirstBlock() const { return m_pFirstBlock; }
    bool IsGroupOpen() const { return m_groupOpen != 0; }

    // The owner's completion: (allocator id, this object, bytes, size) -> accepted.
    void SetCompletion(ResDataCompletionFn completion) { m_completion = completion; }
    // A completion that only reads the file and keeps nothing of it leaves no release callback:
    // the resource still counts as loaded, with the shared memory release.
    void OnFileDelivered(bool accepted) override;

protected:
    void* m_pFirstBlock = nullptr;
    uint8_t m_groupOpen = 0;
    uint8_t m_groupAreaId = 0;

private:
    void* m_pChain = nullptr;  // the last later block on an area without groups (its raw start)
    uint8_t m_ownChain = 0;  // 1: the first block's area refused a group
    uint8_t m_chainAreaId = 0;
};

// The shared release callback of memory resources: ClearLists, then the first block freed
// through areaId (unless bit 7 is set), then the loaded state cleared.
void ReleaseMemoryResource(uint8_t areaId, CResData* resource);

// Requests the file into the object on the memory area: an object nobody holds is first named
// by the CRC-32 of the file name (its load manager key), then acquired as a registered resource
// (engine/file/registered_resource.h), whose completion hands the bytes to the object's
// completion function. False for a null object or an empty name, and as AcquireResource is.
bool RequestResDataFile(uint8_t areaId, CResDataMemory* object, const char* fileName);

}  // namespace varo
