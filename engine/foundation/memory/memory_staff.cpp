// Memory staff: set-up, first-fit allocation, release with merging and the free-list
// statistics. The statistics (largest free block, its ties) are kept exact after every change
// so that a request no free block can hold skips the free-list walk.
#include "engine/foundation/memory/memory_staff.h"

#include <cstring>
#include <new>

namespace varo {

namespace memory_staff_detail {

// StaffAlignClass returns the first entry that is large enough, so the entries must stay in
// ascending order. A block's flags hold an index into this table, not the alignment itself.
constexpr uint32_t kClassAlignments[8] = {16, 32, 64, 128, 1024, 2048, 4096, 1u << 20};
constexpr char kDefaultName[] = "(no-name)";
constexpr uint64_t kLargestRequest = 0xFFFFFFF0u;  // larger sizes cannot be rounded into 32 bits

// Bytes to add to `address` to reach a multiple of `alignment` (a power of two).
inline uint32_t PadTo(uintptr_t address, uint32_t alignment) {
    // The outer mask turns a full step into 0: with alignment 16, address 40 gives 16 - 8 = 8,
    // while address 32 gives 16 & 15 = 0.
    return static_cast<uint32_t>((alignment - (address & (alignment - 1))) & (alignment - 1));
}

// Works in 64 bits so that adding 15 cannot wrap before AllocBlock narrows the result. 1 becomes
// 16 and 16 stays 16.
inline uint64_t RoundUp16(uint64_t value) {
    return (value + 15) & ~uint64_t{15};
}

}  // namespace memory_staff_detail

// An alignment between two entries takes the next larger one: 256 gives class 4, which is 1024. 0
// gives class 0, so 16 is the least alignment a block gets.
uint32_t StaffAlignClass(uint32_t alignment) {
    for (uint32_t c = 0; c < 8; ++c) {
        if (memory_staff_detail::kClassAlignments[c] >= alignment) return c;
    }
    return 0;
}

uint32_t StaffClassAlignment(uint32_t alignClass) {
    // The mask drops the other flag bits, so a block's whole flags word can be passed, as
    // CheckIntegrity does.
    return memory_staff_detail::kClassAlignments[alignClass & kStaffClassMask];
}

CMemoryStaffBase::CMemoryStaffBase() {
    SetName(nullptr);
}

void CMemoryStaffBase::SetName(const char* name) {
    if (name == nullptr) name = memory_staff_detail::kDefaultName;
    // One byte is held back from the copy, so the fill below writes at least one zero and the
    // stored name is terminated even when it was cut.
    size_t length = strnlen(name, sizeof(m_name) - 1);
    memcpy(m_name, name, length);
    memset(m_name + length, 0, sizeof(m_name) - length);
}

// Forgets the blocks without touching the buffer or the name. With m_alignedBase at 0, AllocBlock
// refuses requests until Initialise succeeds.
void CMemoryStaffBase::ClearState() {
    m_blockCount = 0;
    m_usableSize = 0;
    m_bufferSize = 0;
    m_used = 0;
    m_bufferStart = nullptr;
    m_alignedBase = 0;
    m_firstBlock = m_lastBlock = m_firstFree = m_groupList = nullptr;
    m_freeCount = m_largestFree = m_largestTies = m_largestClass = 0;
    m_flags = 0;
    m_topAllocations = m_releases = m_freeListAllocations = 0;
    ClearGroupState();
}

void CMemoryStaffBase::Reset() {
    ClearState();
}

int32_t CMemoryStaffBase::Initialise(void* buffer, int64_t size) {
    // Clearing comes before the argument checks, so a failed call leaves an empty heap and not the
    // previous buffer's state.
    ClearState();
    if (buffer == nullptr || size <= 0 || size > kStaffMaxBufferSize) return -1;
    const uintptr_t start = reinterpret_cast<uintptr_t>(buffer);
    const uint32_t lead = memory_staff_detail::PadTo(start, 16);
    // Keeps the subtraction of lead below from wrapping when the buffer ends before its first
    // aligned byte.
    if (size < lead) return -2;
    m_bufferStart = static_cast<uint8_t*>(buffer);
    m_alignedBase = start + lead;
    m_bufferSize = static_cast<uint32_t>(size);
    // Both ends are trimmed to 16. A 100-byte buffer at 0x1008 has lead 8, base 0x1010 and (100 -
    // 8) & ~15 = 80 usable bytes.
    m_usableSize = (m_bufferSize - lead) & ~15u;
    return 0;
}

// The larger of the top and the largest free block. The top's figure still includes the header and
// padding that AllocFromTop needs, so a request of exactly this size can fail there.
uint32_t CMemoryStaffBase::Available() const {
    const uint32_t top = Top();
    return (m_freeCount > 0 && m_largestFree >= top) ? m_largestFree : top;
}

uint32_t CMemoryStaffBase::GetLargestFree(uint32_t /*alignment*/) const {
    return Available();
}

STAFF_STATS CMemoryStaffBase::GetStats() const {
    // The values are matched to the fields of STAFF_STATS by position, so a change of order there
    // must be repeated here.
    return STAFF_STATS{m_blockCount, m_freeCount,      m_largestFree, m_largestTies,        m_largestClass,
                       Top(),        m_topAllocations, m_releases,    m_freeListAllocations};
}

// Writes a header at an address that must be 16-aligned with room for it. The block is in no list
// and in no count until the caller links and counts it.
STAFF_BLOCK_HEADER* CMemoryStaffBase::NewHeader(uintptr_t at, uint32_t size, uint32_t flags) {
    auto* block = new (reinterpret_cast<void*>(at)) STAFF_BLOCK_HEADER{};
    block->size = size;
    block->flags = flags;
    return block;
}

STAFF_BLOCK_HEADER* CMemoryStaffBase::HeaderOfPayload(const void* pointer) const {
    const uintptr_t q = reinterpret_cast<uintptr_t>(pointer);
    const uintptr_t start = reinterpret_cast<uintptr_t>(m_bufferStart);
    if (pointer == nullptr || m_bufferStart == nullptr) return nullptr;
    // Compared as integers, so a foreign pointer is turned away before any memory near it is read.
    if (q < start || q > start + m_bufferSize) return nullptr;
    // Inside the buffer, a header must also lie wholly inside the block list and be aligned, or
    // reading it would leave the heap's memory.
    if ((q & 15) != 0 || q < m_alignedBase + kStaffHeaderSize || q > m_alignedBase + m_used) return nullptr;
    return reinterpret_cast<STAFF_BLOCK_HEADER*>(q - kStaffHeaderSize);
}

// ---- block list -------------------------------------------------------------------------

void CMemoryStaffBase::LinkAfter(STAFF_BLOCK_HEADER* after, STAFF_BLOCK_HEADER* block) {
    // A null `after` means the front of the list. The old neighbour is read before any link
    // changes, and m_blockCount is left to the caller.
    STAFF_BLOCK_HEADER* next = after != nullptr ? Block(after->next) : m_firstBlock;
    block->prev = RefOf(after);
    block->next = RefOf(next);
    if (after != nullptr) {
        after->next = RefOf(block);
    } else {
        m_firstBlock = block;
    }
    if (next != nullptr) {
        next->prev = RefOf(block);
    } else {
        m_lastBlock = block;
    }
}

// Takes the block out of the address-ordered block list only. Its place in the free list and both
// counts must be settled by the caller.
void CMemoryStaffBase::Unlink(STAFF_BLOCK_HEADER* block) {
    STAFF_BLOCK_HEADER* prev = Block(block->prev);
    STAFF_BLOCK_HEADER* next = Block(block->next);
    if (prev != nullptr) {
        prev->next = block->next;
    } else {
        m_firstBlock = next;
    }
    if (next != nullptr) {
        next->prev = block->prev;
    } else {
        m_lastBlock = prev;
    }
    block->next = block->prev = 0;
}

void CMemoryStaffBase::UpdateUsedFromLast() {
    // Measured from the last payload's end, so padding that lay in front of a removed last block
    // returns to the top with it.
    m_used = m_lastBlock != nullptr ? static_cast<uint32_t>(PayloadEnd(m_lastBlock) - m_alignedBase) : 0;
}

// ---- free list --------------------------------------------------------------------------

STAFF_BLOCK_HEADER* CMemoryStaffBase::FreePredecessor(const STAFF_BLOCK_HEADER* block) const {
    // The free list is in address order, so the walk stops at the first entry not below `block`.
    // This works whether or not `block` is listed itself; null means that it belongs at the head.
    STAFF_BLOCK_HEADER* predecessor = nullptr;
    for (STAFF_BLOCK_HEADER* f = m_firstFree; f != nullptr && f < block; f = Block(f->nextFree)) {
        predecessor = f;
    }
    return predecessor;
}

void CMemoryStaffBase::SetFreeLink(STAFF_BLOCK_HEADER* predecessor, STAFF_BLOCK_HEADER* block) {
    if (predecessor != nullptr) {
        predecessor->nextFree = RefOf(block);
    } else {
        m_firstFree = block;
    }
}

void CMemoryStaffBase::FreeInsertOrdered(STAFF_BLOCK_HEADER* block) {
    STAFF_BLOCK_HEADER* predecessor = FreePredecessor(block);
    // The new link must be read before SetFreeLink overwrites it. Address order is what lets
    // ReleaseBlock join three neighbours without searching the list.
    block->nextFree = predecessor != nullptr ? predecessor->nextFree : RefOf(m_firstFree);
    SetFreeLink(predecessor, block);
}

// Called once m_freeCount already counts `block`.
void CMemoryStaffBase::NoteFreeAdded(const STAFF_BLOCK_HEADER* block) {
    // The count test matters for a lone free block of size 0, which would not exceed a largest
    // size of 0. Ties count the blocks beyond the first: sizes 64, 96, 96 give largest 96 and 1
    // tie.
    if (m_freeCount == 1 || block->size > m_largestFree) {
        m_largestFree = block->size;
        m_largestTies = 0;
        m_largestClass = block->flags & kStaffClassMask;
    } else if (block->size == m_largestFree) {
        ++m_largestTies;
    }
}

void CMemoryStaffBase::RecomputeFreeStats() {
    m_freeCount = 0;
    m_largestFree = m_largestTies = m_largestClass = 0;
    for (const STAFF_BLOCK_HEADER* f = m_firstFree; f != nullptr; f = Block(f->nextFree)) {
        // Counted before the call, because NoteFreeAdded recognises the first block by a count of
        // 1.
        ++m_freeCount;
        NoteFreeAdded(f);
    }
}

// ---- allocation -------------------------------------------------------------------------

void* CMemoryStaffBase::Alloc(ALLOC_REQUEST& request) {
    // While a group is open, requests are carved from its container and do not pass through
    // AllocBlock here.
    if ((m_flags & kStaffGroupOpen) != 0) return CarveFromGroup(request);
    STAFF_BLOCK_HEADER* block = AllocBlock(request, request.alignment);
    return block != nullptr ? reinterpret_cast<void*>(PayloadOf(block)) : nullptr;
}

STAFF_BLOCK_HEADER* CMemoryStaffBase::AllocBlock(ALLOC_REQUEST& request, uint32_t alignment) {
    if (request.size == 0 || request.size > memory_staff_detail::kLargestRequest) return nullptr;
    const uint32_t size = static_cast<uint32_t>(memory_staff_detail::RoundUp16(request.size));
    // The caller's request is changed in place, and it stays rounded even when the allocation then
    // fails.
    request.size = size;
    const uint32_t alignClass = StaffAlignClass(alignment);
    const uint32_t g = memory_staff_detail::kClassAlignments[alignClass];
    if (m_alignedBase == 0) return nullptr;

    if (m_freeCount > 0 && m_largestFree >= size) {
        // An exact fit is not searched for while the top is completely used; the request then
        // fails at the top as well.
        const bool exactWithFullTop = m_largestFree == size && Top() == 0;
        if (!exactWithFullTop) {
            if (STAFF_BLOCK_HEADER* block = TakeFirstFit(size, alignClass, g)) {
                ++m_freeListAllocations;
                // The block can be larger than asked: a request for 20 is rounded to 32, and
                // becomes 48 if it takes a 48-byte free block whose last 16 bytes cannot hold a
                // header.
                request.size = block->size;
                return block;
            }
        }
    }
    // Also reached when free blocks were large enough but none could be aligned.
    return AllocFromTop(size, alignClass, g);
}

STAFF_BLOCK_HEADER* CMemoryStaffBase::TakeFirstFit(uint32_t size, uint32_t alignClass, uint32_t g) {
    STAFF_BLOCK_HEADER* predecessor = nullptr;
    for (STAFF_BLOCK_HEADER* r = m_firstFree; r != nullptr; predecessor = r, r = Block(r->nextFree)) {
        const uint32_t f = r->size;
        if (f < size) continue;
        // Noted before r is resized. Shrinking or removing a block below the largest size leaves
        // the statistics valid; otherwise the list has to be walked again.
        const bool wasLargest = f == m_largestFree;
        const uintptr_t payload = PayloadOf(r);

        // A matching class proves the alignment without looking at the address, since a block's
        // payload keeps the alignment of its class, free or used. A different class can still fit
        // by address.
        if ((r->flags & kStaffClassMask) == alignClass || (payload & (g - 1)) == 0) {
            // In place: r itself becomes the used block.
            const uint32_t nextFree = r->nextFree;
            SetFreeLink(predecessor, Block(nextFree));
            --m_freeCount;
            r->flags = alignClass;
            r->nextFree = 0;
            r->groupNext = 0;
            // A remainder of exactly one header becomes a free block of size 0, which a later
            // merge can absorb. A smaller remainder stays in r, whose size is then still f.
            if (f - size >= kStaffHeaderSize) {
                r->size = size;
                STAFF_BLOCK_HEADER* rest =
                    NewHeader(payload + size, f - size - kStaffHeaderSize, kStaffBlockFree);
                LinkAfter(r, rest);
                // The remainder takes r's old place in the free list. It lies between r and the
                // next free block, so address order holds without a walk.
                rest->nextFree = nextFree;
                SetFreeLink(predecessor, rest);
                ++m_blockCount;
                ++m_freeCount;
                if (!wasLargest) NoteFreeAdded(rest);
            }
            if (wasLargest) RecomputeFreeStats();
            return r;
        }

        // r stays free as the padding in front of a new block whose payload is aligned.
        const uint32_t pad = memory_staff_detail::PadTo(payload + kStaffHeaderSize, g);
        // r's payload must hold the padding, a new header and the request; the 64-bit sum cannot
        // wrap. If payload plus header is 0x1030 and g is 64, pad is 16, r shrinks to 16 bytes and
        // the new payload starts at 0x1040.
        if (f > 31 && uint64_t{f} >= uint64_t{pad} + kStaffHeaderSize + size) {
            r->size = pad;
            STAFF_BLOCK_HEADER* taken = NewHeader(payload + pad, size, alignClass);
            LinkAfter(r, taken);
            ++m_blockCount;
            const uint32_t rest = f - pad - kStaffHeaderSize - size;
            if (rest < kStaffHeaderSize) {
                // Too little is left for another header, so the taken block keeps it and no bytes
                // are lost between blocks.
                taken->size = f - pad - kStaffHeaderSize;
            } else {
                STAFF_BLOCK_HEADER* tail =
                    NewHeader(PayloadEnd(taken), rest - kStaffHeaderSize, kStaffBlockFree);
                LinkAfter(taken, tail);
                // The tail goes directly behind r in the free list; the block between them in
                // memory is in use.
                tail->nextFree = r->nextFree;
                r->nextFree = RefOf(tail);
                ++m_blockCount;
                ++m_freeCount;
                if (!wasLargest) NoteFreeAdded(tail);
            }
            if (wasLargest) RecomputeFreeStats();
            return taken;
        }
    }
    return nullptr;
}

STAFF_BLOCK_HEADER* CMemoryStaffBase::AllocFromTop(uint32_t size, uint32_t alignClass, uint32_t g) {
    // A block also needs a header, so a size that alone reaches the end cannot fit. The refusals
    // here precede the first write, so a failed request leaves the heap as it was.
    if (uint64_t{m_used} + size >= m_usableSize) return nullptr;
    const uintptr_t end = m_alignedBase + m_used;  // end of the last block's payload
    const uint32_t pad = memory_staff_detail::PadTo(end + kStaffHeaderSize, g);
    if (uint64_t{Top()} < uint64_t{size} + kStaffHeaderSize + pad) return nullptr;

    // The gap's header sits at `end` and its payload stops where the new header begins. With g
    // 1024 and end plus header at 0x1040, pad is 960. Padding shorter than a header belongs to no
    // block and is only skipped.
    if (pad >= kStaffHeaderSize) {
        // The padding is large enough to be kept as a free block.
        STAFF_BLOCK_HEADER* gap = NewHeader(end, pad - kStaffHeaderSize, kStaffBlockFree);
        LinkLast(gap);
        FreeInsertOrdered(gap);
        ++m_blockCount;
        ++m_freeCount;
        // Must follow the count, and the gap cannot touch another free block because the last
        // block is never free.
        NoteFreeAdded(gap);
    }
    STAFF_BLOCK_HEADER* block = NewHeader(end + pad, size, alignClass);
    LinkLast(block);
    ++m_blockCount;
    // The padding counts as used too, so m_used stays the distance from the base to the last
    // payload's end.
    m_used += size + pad + kStaffHeaderSize;
    ++m_topAllocations;
    return block;
}

// ---- release ----------------------------------------------------------------------------

uint32_t CMemoryStaffBase::Release(void* pointer) {
    STAFF_BLOCK_HEADER* block = HeaderOfPayload(pointer);
    // A block that is already free releases nothing and reports 0.
    if (block == nullptr || (block->flags & kStaffBlockFree) != 0) return 0;
    // The open group's containers stay: the group goes on carving from them.
    if ((m_flags & kStaffGroupOpen) != 0 && (block == m_groupFirst || block == m_groupCurrent)) return 0;
    // Has to run first: ReleaseBlock clears the container flag and groupNext.
    if ((block->flags & kStaffBlockContainer) != 0) ReleaseGroupChain(block);
    return ReleaseBlock(block);
}

uint32_t CMemoryStaffBase::ReleaseBlock(STAFF_BLOCK_HEADER* block) {
    // Taken before merging can enlarge the block, so the result is the block's own size, without
    // its neighbours or the rest of a group chain.
    const uint32_t result = block->size;
    // Marked free before merging, so a header swallowed by a neighbour still reads as free if its
    // pointer is released again before the bytes are reused.
    block->flags = (block->flags & kStaffClassMask) | kStaffBlockFree;
    block->nextFree = 0;
    block->groupNext = 0;

    STAFF_BLOCK_HEADER* prev = Block(block->prev);
    STAFF_BLOCK_HEADER* next = Block(block->next);
    const bool prevFree = prev != nullptr && (prev->flags & kStaffBlockFree) != 0;
    const bool nextFree = next != nullptr && (next->flags & kStaffBlockFree) != 0;
    // When a free block that held the largest size changes, the statistics are walked again.
    bool recompute = false;
    STAFF_BLOCK_HEADER* merged = block;
    if (prevFree && nextFree) {
        // No free block lies between prev and next, so next follows prev in the free list.
        recompute = prev->size == m_largestFree || next->size == m_largestFree;
        prev->nextFree = next->nextFree;
        // Computed from addresses, not by adding sizes, so the swallowed headers and any padding
        // that no block owned are regained. Sizes 64, 32 and 16 with headers of H bytes and no
        // padding give 112 + 2H.
        prev->size = static_cast<uint32_t>(PayloadEnd(next) - PayloadOf(prev));
        Unlink(block);
        Unlink(next);
        m_blockCount -= 2;
        --m_freeCount;
        merged = prev;
    } else if (prevFree) {
        recompute = prev->size == m_largestFree;
        // prev keeps its header, its payload address and its place in the free list, so its class
        // and m_freeCount stay right.
        prev->size = static_cast<uint32_t>(PayloadEnd(block) - PayloadOf(prev));
        Unlink(block);
        --m_blockCount;
        merged = prev;
    } else if (nextFree) {
        recompute = next->size == m_largestFree;
        // Block replaces next in the free list, so next's predecessor is the one to relink. The
        // number of free blocks does not change.
        STAFF_BLOCK_HEADER* predecessor = FreePredecessor(next);
        block->nextFree = next->nextFree;
        SetFreeLink(predecessor, block);
        block->size = static_cast<uint32_t>(PayloadEnd(next) - PayloadOf(block));
        Unlink(next);
        --m_blockCount;
    } else if (block != m_lastBlock) {
        FreeInsertOrdered(block);
        ++m_freeCount;
    } else {
        // A lone last block goes straight back to the top.
        Unlink(block);
        // The block never entered the free list, so no free statistic changes. The block before it
        // is in use, or it would have merged above.
        --m_blockCount;
        UpdateUsedFromLast();
        ++m_releases;
        return result;
    }

    if (merged == m_lastBlock) {
        // The free block at the end gives its space back to the top.
        SetFreeLink(FreePredecessor(merged), Block(merged->nextFree));
        --m_freeCount;
        Unlink(merged);
        --m_blockCount;
        // Needs the Unlink above, which moves m_lastBlock back to a used block or to null.
        UpdateUsedFromLast();
        if (m_firstBlock == nullptr) m_firstFree = nullptr;
    } else if (!recompute) {
        // A merged block can become the largest without a walk: with largest 96, a 64-byte block
        // that grows to 160 simply takes over.
        NoteFreeAdded(merged);
    }
    // Left until the lists are final, because the walk counts what is linked at that moment.
    if (recompute) RecomputeFreeStats();
    ++m_releases;
    return result;
}

// ---- checks -----------------------------------------------------------------------------

bool CMemoryStaffBase::CheckIntegrity() const {
    if (m_alignedBase == 0) return m_firstBlock == nullptr && m_used == 0 && m_blockCount == 0;
    if (m_used > m_usableSize) return false;
    uint32_t blocks = 0;
    uint32_t freeBlocks = 0;
    const STAFF_BLOCK_HEADER* prev = nullptr;
    bool prevFree = false;
    for (const STAFF_BLOCK_HEADER* b = m_firstBlock; b != nullptr; prev = b, b = Block(b->next)) {
        // The count bounds the walk, so links that form a loop end in false and not in an endless
        // loop.
        if (++blocks > m_blockCount) return false;
        if (Block(b->prev) != prev) return false;
        // A gap before a block is allowed, since short padding belongs to no block; an overlap is
        // not.
        if (AddressOf(b) < (prev != nullptr ? PayloadEnd(prev) : m_alignedBase)) return false;
        if ((AddressOf(b) & 15) != 0 || (b->size & 15) != 0) return false;
        if (PayloadEnd(b) > m_alignedBase + m_used) return false;
        // Holds for free blocks as well, and TakeFirstFit relies on it when it accepts a block by
        // class alone.
        if ((PayloadOf(b) & (StaffClassAlignment(b->flags) - 1)) != 0) return false;
        if (b->zero[0] != 0 || b->zero[1] != 0) return false;
        const bool isFree = (b->flags & kStaffBlockFree) != 0;
        if (isFree && prevFree) return false;  // neighbours are always merged
        if (!isFree && b->nextFree != 0) return false;
        freeBlocks += isFree ? 1 : 0;
        prevFree = isFree;
    }
    if (blocks != m_blockCount || prev != m_lastBlock) return false;
    if (prevFree) return false;  // the last block is never free
    const uint32_t extent = prev != nullptr ? static_cast<uint32_t>(PayloadEnd(prev) - m_alignedBase) : 0;
    if (extent != m_used) return false;

    uint32_t listed = 0;
    uint32_t largest = 0;
    uint32_t ties = 0;
    uint32_t largestClass = 0;
    for (const STAFF_BLOCK_HEADER* f = m_firstFree; f != nullptr; f = Block(f->nextFree)) {
        if (++listed > freeBlocks) return false;
        if ((f->flags & kStaffBlockFree) == 0) return false;
        const STAFF_BLOCK_HEADER* next = Block(f->nextFree);
        // Strictly rising addresses rule out both loops and duplicates.
        if (next != nullptr && next <= f) return false;
        // Rebuilds the figures by the rule of NoteFreeAdded, including a first block of size 0.
        if (listed == 1 || f->size > largest) {
            largest = f->size;
            ties = 0;
            largestClass = f->flags & kStaffClassMask;
        } else if (f->size == largest) {
            ++ties;
        }
    }
    // Comparing with the flagged blocks catches a free block that is missing from the list.
    if (listed != freeBlocks || listed != m_freeCount) return false;
    if (largest != m_largestFree || ties != m_largestTies || largestClass != m_largestClass) return false;

    uint32_t chained = 0;
    for (const STAFF_BLOCK_HEADER* c = m_groupList; c != nullptr; c = Block(c->groupNext)) {
        if (++chained > m_blockCount) return false;  // a cycle
        if ((c->flags & kStaffBlockFree) != 0) return false;
    }
    return true;
}

}  // namespace varo
