// Memory staff: a first-fit heap over one fixed buffer. Blocks sit one after another from the
// first 16-byte boundary, each behind a 32-byte STAFF_BLOCK_HEADER; free blocks never touch each
// other, sit in an address-ordered free list, and the last block is never free (its space goes
// back to the untouched top). Allocation groups carve blocks out of container blocks.
// Invariant: used == end of the last block's payload - aligned base (0 with no blocks).
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/foundation/memory/allocator.h"

namespace varo {

// Header in front of every payload. Every reference is (address - buffer start) | 0x80000000;
// a word below 0x80000000 means none.
struct STAFF_BLOCK_HEADER {
    uint32_t size;  // payload bytes, a multiple of 16 (0 allowed for free blocks)
    uint32_t nextFree;  // free blocks: next free block in address order; 0 for used blocks
    uint32_t next;  // next block in the block list
    uint32_t prev;  // previous block in the block list
    uint32_t flags;  // kStaffClassMask | kStaffBlockFree | kStaffBlockContainer
    uint32_t groupNext;  // next container in the chain of group containers
    uint32_t zero[2];
};
static_assert(sizeof(STAFF_BLOCK_HEADER) == 32);
static_assert(offsetof(STAFF_BLOCK_HEADER, nextFree) == 4);
static_assert(offsetof(STAFF_BLOCK_HEADER, next) == 8);
static_assert(offsetof(STAFF_BLOCK_HEADER, prev) == 12);
static_assert(offsetof(STAFF_BLOCK_HEADER, flags) == 16);
static_assert(offsetof(STAFF_BLOCK_HEADER, groupNext) == 20);

inline constexpr uint32_t kStaffHeaderSize = 32;
inline constexpr uint32_t kStaffRefBit = 0x80000000u;
inline constexpr uint32_t kStaffClassMask = 0x7;  // header flags bits 0-2: alignment class
inline constexpr uint32_t kStaffBlockFree = 0x8;  // header flags bit 3
inline constexpr uint32_t kStaffBlockContainer = 0x10;  // header flags bit 4: first container of a group
inline constexpr uint8_t kStaffGroupOpen = 0x10;  // heap flags bit 4
inline constexpr uint8_t kStaffGroupOnBlock = 0x20;  // heap flags bit 5: opened on an existing block
// Offsets are stored in 31 bits, so a buffer may not be larger than this.
inline constexpr int64_t kStaffMaxBufferSize = 0x7FFFFFFF;

// Alignment class of a requested alignment: the first of 16, 32, 64, 128, 1024, 2048, 4096,
// 1 MiB that is at least the alignment; alignments above 1 MiB fall back to class 0.
uint32_t StaffAlignClass(uint32_t alignment);
uint32_t StaffClassAlignment(uint32_t alignClass);

// Free-list statistics and counters, for tools and tests.
struct STAFF_STATS {
    uint32_t listBlocks;  // blocks in the block list, used and free
    uint32_t freeCount;
    uint32_t largestFree;
    uint32_t largestTies;  // further free blocks of exactly the largest size
    uint32_t largestClass;  // alignment class recorded in the (first) largest free block
    uint32_t top;  // usable size - used
    uint32_t topAllocations;
    uint32_t releases;
    uint32_t freeListAllocations;
};

class CMemoryStaffBase {
public:
    CMemoryStaffBase();
    CMemoryStaffBase(const CMemoryStaffBase&) = delete;
    CMemoryStaffBase& operator=(const CMemoryStaffBase&) = delete;

    // Takes `size` bytes at `buffer` (not owned). 0, or -1 for a null buffer, a size not above 0
    // or above kStaffMaxBufferSize, -2 when the size does not reach the first 16-byte boundary.
    // Forgets any earlier blocks; on failure the heap has no space and every allocation is null.
    int32_t Initialise(void* buffer, int64_t size);
    // At most 31 characters are kept; null gives "(no-name)".
    void SetName(const char* name);

    // Memory-kind interface used by TAllocator (the alignment is already the effective one).
    void* Alloc(ALLOC_REQUEST& request);  // writes the granted size back into request.size
    uint32_t Release(void* pointer);  // size of the released block, or 0 when refused
    void* BeginGroup(ALLOC_REQUEST& request);
    bool BeginGroupOn(void* pointer, ALLOC_REQUEST& request);
    uint32_t EndGroup();
    bool SupportsGroups() const { return true; }
    void Reset();  // forgets everything but the name; Initialise is needed again
    void Update() {}
    const char* GetName() const { return m_name; }
    uintptr_t GetBase() const { return reinterpret_cast<uintptr_t>(m_bufferStart); }
    uint32_t GetSize() const { return m_bufferSize; }
    uint32_t GetUsedSize() const { return m_used; }
    uint32_t GetBlockCount() const { return m_topAllocations + m_freeListAllocations - m_releases; }
    uint32_t GetLargestFree(uint32_t alignment) const;  // the alignment is not looked at
    uint32_t GetGroupCapacity() const { return m_groupCapacity; }
    uint32_t GetGroupUsed() const { return m_groupUsed; }
    uint32_t GetGroupBlockCount() const { return m_groupBlocks; }

    uint8_t GetFlags() const { return m_flags; }
    STAFF_STATS GetStats() const;
    // Walks both lists and the group chain and checks every invariant the heap keeps.
    bool CheckIntegrity() const;

private:
    STAFF_BLOCK_HEADER* Block(uint32_t ref) const {
        return ref < kStaffRefBit
                   ? nullptr
                   : reinterpret_cast<STAFF_BLOCK_HEADER*>(m_bufferStart + (ref & ~kStaffRefBit));
    }
    uint32_t RefOf(const STAFF_BLOCK_HEADER* block) const {
        return block == nullptr
                   ? 0
                   : static_cast<uint32_t>(reinterpret_cast<const uint8_t*>(block) - m_bufferStart) |
                         kStaffRefBit;
    }
    static uintptr_t AddressOf(const STAFF_BLOCK_HEADER* block) { return reinterpret_cast<uintptr_t>(block); }
    static uintptr_t PayloadOf(const STAFF_BLOCK_HEADER* block) {
        return AddressOf(block) + kStaffHeaderSize;
    }
    static uintptr_t PayloadEnd(const STAFF_BLOCK_HEADER* block) { return PayloadOf(block) + block->size; }
    static STAFF_BLOCK_HEADER* NewHeader(uintptr_t at, uint32_t size, uint32_t flags);

    void ClearState();
    uint32_t Top() const { return m_usableSize - m_used; }
    uint32_t Available() const;
    // The header of a payload this heap handed out, or null when the pointer cannot be one.
    STAFF_BLOCK_HEADER* HeaderOfPayload(const void* pointer) const;

    // Block list.
    void LinkAfter(STAFF_BLOCK_HEADER* after, STAFF_BLOCK_HEADER* block);
    void LinkLast(STAFF_BLOCK_HEADER* block) { LinkAfter(m_lastBlock, block); }
    void Unlink(STAFF_BLOCK_HEADER* block);
    void UpdateUsedFromLast();

    // Free list (address order). A null predecessor means the head.
    STAFF_BLOCK_HEADER* FreePredecessor(const STAFF_BLOCK_HEADER* block) const;
    void SetFreeLink(STAFF_BLOCK_HEADER* predecessor, STAFF_BLOCK_HEADER* block);
    void FreeInsertOrdered(STAFF_BLOCK_HEADER* block);
    void NoteFreeAdded(const STAFF_BLOCK_HEADER* block);
    void RecomputeFreeStats();

    STAFF_BLOCK_HEADER* AllocBlock(ALLOC_REQUEST& request, uint32_t alignment);
    STAFF_BLOCK_HEADER* TakeFirstFit(uint32_t size, uint32_t alignClass, uint32_t alignment);
    STAFF_BLOCK_HEADER* AllocFromTop(uint32_t size, uint32_t alignClass, uint32_t alignment);
    uint32_t ReleaseBlock(STAFF_BLOCK_HEADER* block);

    // Groups (memory_staff_group.cpp).
    void* OpenGroup(uint32_t size, const void* existing);
    void* CarveFromGroup(ALLOC_REQUEST& request);
    void GrowContainerIntoTop(STAFF_BLOCK_HEADER* container, uint64_t need);
    void AbsorbFollowingFree(STAFF_BLOCK_HEADER* container, uint64_t need);
    void ShrinkContainer(STAFF_BLOCK_HEADER* container, uint32_t newSize);
    void ReleaseGroupChain(STAFF_BLOCK_HEADER* first);
    STAFF_BLOCK_HEADER* LastContainerOfChain(STAFF_BLOCK_HEADER* first) const;
    void ClearGroupState();

    char m_name[32];
    uint32_t m_blockCount = 0;
    uint32_t m_usableSize = 0;
    uint32_t m_bufferSize = 0;
    uint32_t m_used = 0;
    uint8_t* m_bufferStart = nullptr;
    uintptr_t m_alignedBase = 0;
    STAFF_BLOCK_HEADER* m_firstBlock = nullptr;
    STAFF_BLOCK_HEADER* m_lastBlock = nullptr;
    STAFF_BLOCK_HEADER* m_firstFree = nullptr;
    STAFF_BLOCK_HEADER* m_groupList = nullptr;
    uint32_t m_freeCount = 0;
    uint32_t m_largestFree = 0;
    uint32_t m_largestTies = 0;
    uint32_t m_largestClass = 0;
    uint8_t m_flags = 0;
    uint32_t m_topAllocations = 0;
    uint32_t m_releases = 0;
    uint32_t m_freeListAllocations = 0;
    STAFF_BLOCK_HEADER* m_groupFirst = nullptr;
    STAFF_BLOCK_HEADER* m_groupCurrent = nullptr;
    uint32_t m_groupUsed = 0;
    uint32_t m_groupRequestSize = 0;
    uint32_t m_groupCapacity = 0;
    uint32_t m_groupTag = 0;
    uint32_t m_groupBlocks = 0;
    friend struct MemoryStaffBasePeek;  // read accessors only tests use
};

}  // namespace varo
