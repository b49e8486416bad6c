// The managed heap: one process-heap block per allocation, each led by a MANAGED_BLOCK_HEADER
// whose check (CRC-32 of the heap's address and the user pointer) proves that a pointer is a
// live block of this heap before anything is released. Blocks form one list in allocation
// order; a group ties blocks to a head block so that releasing the head releases them all.
// No release happens while a group is open.
#pragma once

#include <cstdint>

#include "engine/foundation/memory/allocator.h"

namespace varo {

struct MANAGED_BLOCK_HEADER {
    uint32_t check;  // CRC-32 of {heap address, user pointer}, 64-bit LE each
    uint32_t total;  // requested size + header length
    MANAGED_BLOCK_HEADER* next;  // block list, allocation order
    MANAGED_BLOCK_HEADER* prev;
    MANAGED_BLOCK_HEADER* groupNext;  // next member in the group chain
    uint32_t headerLength;
    uint8_t groupMember;  // 1: allocated into a group, released only through its head
    uint8_t padding[3];
    // Zero bytes follow up to the header length; its last four bytes repeat the length.
};
static_assert(sizeof(MANAGED_BLOCK_HEADER) == 40);

class CManagedHeapMemoryBase {
public:
    static constexpr uint32_t kNameCapacity = 64;
    // Alignments above this are refused: the header of a block is as long as its alignment,
    // and a header length read from a foreign pointer is believed only up to this bound.
    static constexpr uint32_t kMaxAlignment = 65536;

    CManagedHeapMemoryBase();
    CManagedHeapMemoryBase(const CManagedHeapMemoryBase&) = delete;
    CManagedHeapMemoryBase& operator=(const CManagedHeapMemoryBase&) = delete;

    // Null for size 0, a size whose total does not fit 32 bits, an alignment that is not a power
    // of two or above kMaxAlignment, a refused process-heap block, or an unusable group head.
    void* Alloc(ALLOC_REQUEST& request);
    // Bytes released (the totals of the block and its group chain), or 0 when nothing was.
    uint32_t Release(void* pointer);
    // Opens a group on a new 1-byte head; null when a group is open or the head is refused.
    void* BeginGroup(ALLOC_REQUEST& request);
    // Opens a group on a live block of this heap; false when a group is open or the pointer is
    // not such a block.
    bool BeginGroupOn(void* pointer, ALLOC_REQUEST& request);
    // Closes the group; the number of blocks allocated into it, 0 when none was open.
    uint32_t EndGroup();
    bool SupportsGroups() const { return true; }
    // Forgets every block and statistic (blocks are not given back).
    void Reset();
    void Update() {}

    void SetName(const char* name);  // cut to 63 characters
    const char* GetName() const { return m_name; }
    uintptr_t GetBase() const { return 0; }
    uint32_t GetSize() const { return 0xFFFFFFFFu; }
    uint32_t GetUsedSize() const { return m_used; }
    uint32_t GetBlockCount() const { return m_count; }
    uint32_t GetLargestFree(uint32_t) const { return 0xFFFFFFFFu - m_used; }
    uint32_t GetGroupCapacity() const { return 0xFFFFFFFFu - m_used; }
    uint32_t GetGroupUsed() const { return m_groupBytes; }
    uint32_t GetGroupBlockCount() const { return m_groupCount; }

    uint8_t GetKind() const { return m_kind; }
    uint32_t GetPeakCount() const { return m_peakCount; }
    bool IsGroupOpen() const { return m_groupOpen != 0; }
    const MANAGED_BLOCK_HEADER* GetFirstBlock() const { return m_first; }
    // The header of a live block of this heap, or null when the pointer is not one.
    MANAGED_BLOCK_HEADER* FindHeader(const void* pointer) const;

    // Header length for an effective alignment (the larger of 16 and the request's).
    static uint32_t HeaderLength(uint32_t alignment);

protected:
    void SetKind(uint8_t kind) { m_kind = kind; }

private:
    uint32_t Check(const void* user) const;
    void* AllocBlock(uint32_t size, uint32_t alignment);
    void OpenGroup(void* head, MANAGED_BLOCK_HEADER* headHeader);
    void FreeBlock(MANAGED_BLOCK_HEADER* header);

    int32_t m_marker = -1;
    uint32_t m_liveBlocks = 0;
    uint8_t m_kind = 0;
    char m_name[kNameCapacity] = {};
    uint32_t m_used = 0;
    uint32_t m_count = 0;
    uint32_t m_peakUsed = 0;
    uint32_t m_peakCount = 0;
    uint8_t m_groupOpen = 0;
    void* m_groupHead = nullptr;
    uint32_t m_groupBytes = 0;
    uint32_t m_groupCount = 0;
    MANAGED_BLOCK_HEADER* m_first = nullptr;
    MANAGED_BLOCK_HEADER* m_last = nullptr;
    // Last header of the open group's chain, so appending a member does not walk the chain.
    MANAGED_BLOCK_HEADER* m_groupTail = nullptr;
    friend struct ManagedHeapMemoryBasePeek;  // read accessors only tests use
};

}  // namespace varo
