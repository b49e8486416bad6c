// Memory staff allocation groups: while a group is open, every allocation is carved out of the
// group's current container block; containers are chained through groupNext behind the group's
// first container (the only one marked as container), and releasing that first container
// releases the whole chain. Carved blocks have no header of their own.
#include "engine/foundation/memory/memory_staff.h"

namespace varo {

namespace memory_staff_group_detail {

// Sequential allocation inside heap blocks: opening a group picks a container, carving advances
// m_groupUsed through it, and closing cuts the container down to what was used. When a carve does
// not fit, the container first tries to grow into the untouched top or over the free space behind
// it; failing that, it is trimmed and a new container is chained after it. m_groupCurrent,
// m_groupUsed and m_groupCapacity describe the container being filled, and only one group can be
// open at a time. The block list, the free list and m_used are edited directly here, so they must
// agree again after each operation.
constexpr uint32_t kGroupReserve = 48;  // a header and the smallest payload step beyond it

// The sum is 64-bit so that sizes near the 32-bit limit do not wrap; 100 gives 112, and 112 stays
// 112.
inline uint64_t GroupRoundUp16(uint64_t value) {
    return (value + 15) & ~uint64_t{15};
}

// The alignment must be a power of two. Address 0x1050 is 16 past a 64-byte boundary and gives 48;
// for 0x1040 the inner term is 64, which the outer mask turns into 0.
inline uint32_t GroupPadTo(uintptr_t address, uint32_t alignment) {
    return static_cast<uint32_t>((alignment - (address & (alignment - 1))) & (alignment - 1));
}

}  // namespace memory_staff_group_detail

void CMemoryStaffBase::ClearGroupState() {
    m_groupFirst = m_groupCurrent = nullptr;
    m_groupUsed = m_groupRequestSize = m_groupCapacity = m_groupTag = m_groupBlocks = 0;
}

void* CMemoryStaffBase::BeginGroup(ALLOC_REQUEST& request) {
    return OpenGroup(static_cast<uint32_t>(request.size), nullptr);
}

bool CMemoryStaffBase::BeginGroupOn(void* pointer, ALLOC_REQUEST& request) {
    if (pointer == nullptr) return false;
    return OpenGroup(static_cast<uint32_t>(request.size), pointer) != nullptr;
}

// The walk stops at a block marked as container, because that one starts the next group. In the
// chain A (marked), a1, a2, B (marked), the answer for A is a2; a group with no further containers
// gives first itself.
STAFF_BLOCK_HEADER* CMemoryStaffBase::LastContainerOfChain(STAFF_BLOCK_HEADER* first) const {
    STAFF_BLOCK_HEADER* last = first;
    for (STAFF_BLOCK_HEADER* c = Block(first->groupNext);
         c != nullptr && (c->flags & kStaffBlockContainer) == 0; c = Block(c->groupNext)) {
        last = c;
    }
    return last;
}

void* CMemoryStaffBase::OpenGroup(uint32_t size, const void* existing) {
    if ((m_flags & kStaffGroupOpen) != 0 || m_alignedBase == 0) return nullptr;
    RecomputeFreeStats();
    const uint32_t available = Available();
    // This also applies when an existing block is given, although that takes no space yet. The
    // strict comparison means that a size of 0 still finds more than 48 bytes available, so the
    // subtraction below stays above zero.
    if (uint64_t{size} + memory_staff_group_detail::kGroupReserve >= available) return nullptr;

    STAFF_BLOCK_HEADER* first = nullptr;
    if (existing != nullptr) {
        first = HeaderOfPayload(existing);
        if (first == nullptr || (first->flags & kStaffBlockFree) != 0) return nullptr;
    } else {
        ALLOC_REQUEST request{size != 0 ? size : available - memory_staff_group_detail::kGroupReserve, 16, 0};
        first = AllocBlock(request, 16);
        if (first == nullptr) return nullptr;
    }

    first->flags |= kStaffBlockContainer;
    STAFF_BLOCK_HEADER* current = first;
    // A non-zero link means the block is already in the chain, so it must not be appended again.
    // Filling resumes in the last container of its own group, which may be the block itself when
    // the link leads to another group.
    if (first->groupNext != 0) {
        current = LastContainerOfChain(first);
    } else {
        // Append at the end of the group list, unless the block is already its tail (a group
        // opened again on a first container that has no further containers).
        STAFF_BLOCK_HEADER* tail = m_groupList;
        while (tail != nullptr && tail->groupNext != 0) tail = Block(tail->groupNext);
        if (tail == nullptr) {
            m_groupList = first;
        } else if (tail != first) {
            tail->groupNext = RefOf(first);
        }
    }

    m_groupFirst = first;
    m_groupCurrent = current;
    // An existing block counts as full, so nothing is carved over its present contents: the first
    // carve has to enlarge the block or start another container.
    m_groupUsed = existing != nullptr ? current->size : 0;
    m_groupCapacity = current->size;
    m_groupRequestSize = size == 0 ? 0
                                   : static_cast<uint32_t>(memory_staff_group_detail::GroupRoundUp16(size) +
                                                           memory_staff_group_detail::kGroupReserve);
    m_groupBlocks = 0;
    m_groupTag = 0;
    m_flags |= kStaffGroupOpen | (existing != nullptr ? kStaffGroupOnBlock : 0);
    return reinterpret_cast<void*>(PayloadOf(first));
}

// Valid only for the last block, since it extends into the space right behind it. It takes all of
// the top but the reserve, not just what is needed: capacity 256 with a top of 1000 gives 256 +
// 952 = 1208, rounded down to 1200. If that is still below need, nothing changes.
void CMemoryStaffBase::GrowContainerIntoTop(STAFF_BLOCK_HEADER* container, uint64_t need) {
    const uint32_t top = Top();
    const uint64_t grown =
        (uint64_t{m_groupCapacity} + (top >= 49 ? top - memory_staff_group_detail::kGroupReserve : 0)) &
        ~uint64_t{15};
    if (grown < need) return;
    // The container ends the used range, so m_used must rise by the same amount as its size.
    m_used += static_cast<uint32_t>(grown - m_groupCapacity);
    container->size = static_cast<uint32_t>(grown);
    m_groupCapacity = container->size;
}

// The first pass only measures, so a run of free blocks that is too short is left untouched. An
// absorbed block yields its payload and its header: capacity 128 followed by a free block of 64
// reaches 128 + 64 + 32 = 224.
void CMemoryStaffBase::AbsorbFollowingFree(STAFF_BLOCK_HEADER* container, uint64_t need) {
    uint64_t reach = m_groupCapacity;
    for (const STAFF_BLOCK_HEADER* b = Block(container->next);
         b != nullptr && (b->flags & kStaffBlockFree) != 0 && reach < need; b = Block(b->next)) {
        reach += uint64_t{b->size} + kStaffHeaderSize;
    }
    if (reach < need) return;
    bool recompute = false;
    while (m_groupCapacity < need) {
        STAFF_BLOCK_HEADER* b = Block(container->next);
        // Removing a block smaller than the largest leaves the largest-block figures valid, so the
        // full recount is needed only when a block of that size goes.
        recompute = recompute || b->size == m_largestFree;
        SetFreeLink(FreePredecessor(b), Block(b->nextFree));
        --m_freeCount;
        container->size = static_cast<uint32_t>(PayloadEnd(b) - PayloadOf(container));
        Unlink(b);
        --m_blockCount;
        m_groupCapacity = container->size;
    }
    if (recompute) RecomputeFreeStats();
}

// The padding is part of the carved amount. With the next position at 0x1050, alignment 64 and
// size 100, pad is 48 and carved is 148 rounded up to 160. Failure returns null but leaves the
// group open, with its current container possibly already trimmed.
void* CMemoryStaffBase::CarveFromGroup(ALLOC_REQUEST& request) {
    if (request.size == 0 || request.size > 0x7FFFFFF0u) return nullptr;
    const uint32_t size = static_cast<uint32_t>(request.size);
    const uint32_t alignClass = StaffAlignClass(request.alignment);
    const uint32_t g = StaffClassAlignment(alignClass);
    STAFF_BLOCK_HEADER* current = m_groupCurrent;

    uint32_t pad = 0;
    uintptr_t position = 0;
    if (current != nullptr) {
        position = PayloadOf(current) + m_groupUsed;
        pad = memory_staff_group_detail::GroupPadTo(position, g);
    }
    const uint64_t carved = memory_staff_group_detail::GroupRoundUp16(uint64_t{size} + pad);
    const uint64_t smallestContainer = memory_staff_group_detail::GroupRoundUp16(
        uint64_t{size} + pad + memory_staff_group_detail::kGroupReserve);

    if (current != nullptr) {
        const uint64_t need = uint64_t{m_groupUsed} + carved;
        if (current == m_lastBlock && m_groupCapacity < need) GrowContainerIntoTop(current, need);
        if (m_groupCapacity < need) AbsorbFollowingFree(current, need);
        if (m_groupCapacity >= need) {
            m_groupUsed = static_cast<uint32_t>(need);
            ++m_groupBlocks;
            request.size = carved;
            return reinterpret_cast<void*>(position + pad);
        }
        // The current container is full: give back what it does not use and start a new one.
        ShrinkContainer(current,
                        static_cast<uint32_t>(memory_staff_group_detail::GroupRoundUp16(m_groupUsed)));
    }

    uint64_t containerSize = 0;
    // Signed, because the alignment can exceed what is left at the top; a negative result then
    // fails both comparisons below.
    const int64_t topLessAlignment = int64_t{Top()} - g;
    const uint32_t largest = m_freeCount > 0 ? (m_largestFree & ~15u) : 0;
    if (current == nullptr && m_groupRequestSize >= smallestContainer) {
        containerSize = m_groupRequestSize;
    } else if (m_freeCount > 0 && largest >= smallestContainer) {
        containerSize = largest;
    } else if (int64_t{m_largestFree} < topLessAlignment &&
               topLessAlignment >= static_cast<int64_t>(smallestContainer)) {
        // Taking the reserve off still leaves room for the request, because smallestContainer is
        // exactly carved + 48: for carved 160 the least accepted value is 208, which becomes 160.
        containerSize = static_cast<uint64_t>(topLessAlignment);
        if (containerSize >= 49) containerSize -= memory_staff_group_detail::kGroupReserve;
    } else {
        return nullptr;
    }

    ALLOC_REQUEST containerRequest{containerSize, g, 0};
    STAFF_BLOCK_HEADER* container = AllocBlock(containerRequest, g);
    if (container == nullptr) return nullptr;
    if (current != nullptr) {
        // The new container goes directly behind the current one and inherits its link, so a
        // following group's first container stays reachable.
        container->groupNext = current->groupNext;
        current->groupNext = RefOf(container);
    } else if (m_groupFirst != nullptr) {
        STAFF_BLOCK_HEADER* last = LastContainerOfChain(m_groupFirst);
        container->groupNext = last->groupNext;
        last->groupNext = RefOf(container);
    }
    m_groupCurrent = container;
    ++m_groupBlocks;
    m_groupCapacity = container->size;
    m_groupUsed = static_cast<uint32_t>(carved);
    request.size = container->size;
    return reinterpret_cast<void*>(PayloadOf(container));
}

// The last block returns its tail to the top. Elsewhere the tail needs a header of its own, so a
// cut below 32 bytes is not made and the container keeps its size.
void CMemoryStaffBase::ShrinkContainer(STAFF_BLOCK_HEADER* container, uint32_t newSize) {
    const uint32_t oldSize = container->size;
    if (newSize < oldSize) {
        const uint32_t cut = oldSize - newSize;
        if (container == m_lastBlock) {
            container->size = newSize;
            m_used -= cut;
        } else if (cut >= kStaffHeaderSize) {
            STAFF_BLOCK_HEADER* next = Block(container->next);
            container->size = newSize;
            const uintptr_t at = PayloadOf(container) + newSize;
            if ((next->flags & kStaffBlockFree) != 0) {
                // The cut-off part and the free block after it become one free block, which
                // takes that block's place in both lists.
                STAFF_BLOCK_HEADER* predecessor = FreePredecessor(next);
                const uint32_t nextFree = next->nextFree;
                // The old header of the following block becomes payload too: a cut of 992 before a
                // free block of 64 gives 992 + 64 = 1056 bytes. One free block replaces another,
                // so neither block counter changes.
                const uint32_t merged = static_cast<uint32_t>(PayloadEnd(next) - (at + kStaffHeaderSize));
                Unlink(next);
                STAFF_BLOCK_HEADER* tail = NewHeader(at, merged, kStaffBlockFree);
                LinkAfter(container, tail);
                tail->nextFree = nextFree;
                SetFreeLink(predecessor, tail);
            } else {
                STAFF_BLOCK_HEADER* tail = NewHeader(at, cut - kStaffHeaderSize, kStaffBlockFree);
                LinkAfter(container, tail);
                FreeInsertOrdered(tail);
                ++m_blockCount;
                ++m_freeCount;
            }
        }
        if (container == m_groupCurrent) m_groupCapacity = container->size;
    }
    // Runs even when nothing was cut; CarveFromGroup relies on current figures when it sizes the
    // next container right after this call.
    RecomputeFreeStats();
}

// Returns the final size of the current container only, not of the whole chain; 0 can mean no open
// group or one in which nothing was carved.
uint32_t CMemoryStaffBase::EndGroup() {
    if ((m_flags & kStaffGroupOpen) == 0) return 0;
    uint32_t result = 0;
    if (STAFF_BLOCK_HEADER* current = m_groupCurrent) {
        // Must come before the state is cleared, since trimming needs m_groupUsed and
        // m_groupCurrent.
        ShrinkContainer(current,
                        static_cast<uint32_t>(memory_staff_group_detail::GroupRoundUp16(m_groupUsed)));
        result = current->size;
    }
    m_flags &= static_cast<uint8_t>(~(kStaffGroupOpen | kStaffGroupOnBlock));
    ClearGroupState();
    return result;
}

// Releases the further containers but not first, which leaves the chain as an ordinary used block
// for the caller to deal with.
void CMemoryStaffBase::ReleaseGroupChain(STAFF_BLOCK_HEADER* first) {
    STAFF_BLOCK_HEADER* c = Block(first->groupNext);
    while (c != nullptr && (c->flags & kStaffBlockContainer) == 0) {
        // The link is read before the block is released, because its header may not survive being
        // merged with free neighbours.
        STAFF_BLOCK_HEADER* next = Block(c->groupNext);
        c->groupNext = 0;
        if ((c->flags & kStaffBlockFree) == 0) ReleaseBlock(c);
        c = next;
    }
    // c is the next group's first container, or none.
    if (m_groupList == first) {
        m_groupList = c;
    } else {
        // The chain is singly linked, so the predecessor has to be searched from the head; it may
        // be the last container of the previous group.
        STAFF_BLOCK_HEADER* p = m_groupList;
        while (p != nullptr && Block(p->groupNext) != first) p = Block(p->groupNext);
        if (p != nullptr) p->groupNext = RefOf(c);
    }
    first->flags &= ~kStaffBlockContainer;
    first->groupNext = 0;
}

}  // namespace varo
