/*
 * Tests a heap that puts a header in front of every block it hands out and links the headers in
 * allocation order. To get from a user pointer to its header, the heap reads the header length
 * stored in the four bytes before the pointer, steps back by it and compares a checksum. Blocks
 * taken while a group is open are chained to the group's head and are released only through it.
 * Used bytes, block counts and peaks are compared after each phase, some of them through a peek
 * helper.
 */
#include "engine/foundation/memory/managed_heap.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/foundation/memory/process_heap.h"
#include "tests/support/peek/engine/foundation/memory/managed_heap_peek.h"

namespace varo {
namespace {

// Pins the header layout at compile time. The offsets assume 8-byte pointers: next, prev and
// groupNext sit at 8, 16 and 24.
static_assert(offsetof(MANAGED_BLOCK_HEADER, total) == 4);
static_assert(offsetof(MANAGED_BLOCK_HEADER, next) == 8);
static_assert(offsetof(MANAGED_BLOCK_HEADER, prev) == 16);
static_assert(offsetof(MANAGED_BLOCK_HEADER, groupNext) == 24);
static_assert(offsetof(MANAGED_BLOCK_HEADER, headerLength) == 32);
static_assert(offsetof(MANAGED_BLOCK_HEADER, groupMember) == 36);

// Returns null when the heap refuses the request, which several tests rely on.
void* Take(CManagedHeapMemoryBase& heap, uint64_t size, uint32_t alignment = 16) {
    ALLOC_REQUEST request{size, alignment, 0};
    return heap.Alloc(request);
}

TEST(ManagedHeap, HeaderLengthFollowsTheAlignment) {
    struct Case {
        // The header is 48 bytes rounded up to a multiple of the alignment, so that the user
        // pointer behind it is aligned too: 32 gives 64, 128 gives 128.
        uint32_t alignment, header;
    } const cases[] = {{0, 48}, {1, 48}, {16, 48}, {32, 64}, {64, 64}, {128, 128}, {256, 256}, {4096, 4096}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alignment);
        EXPECT_EQ(CManagedHeapMemoryBase::HeaderLength(c.alignment), c.header);
        CManagedHeapMemoryBase heap;
        void* p = Take(heap, 100, c.alignment);
        ASSERT_NE(p, nullptr);
        // Alignments below 16, zero included, count as 16.
        const uint32_t effective = c.alignment < 16 ? 16 : c.alignment;
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % effective, 0u);
        const MANAGED_BLOCK_HEADER* header = heap.FindHeader(p);
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(reinterpret_cast<const char*>(header) + c.header, p);
        // The total covers header and payload, for example 100 + 64 = 164 at alignment 32, and
        // Release returns the same number.
        EXPECT_EQ(header->total, 100 + c.header);
        uint32_t trailing = 0;
        std::memcpy(&trailing, static_cast<char*>(p) - 4, 4);
        EXPECT_EQ(trailing, c.header);
        EXPECT_EQ(heap.GetUsedSize(), 100 + c.header);
        EXPECT_EQ(heap.Release(p), 100 + c.header);
        EXPECT_EQ(heap.GetUsedSize(), 0u);
        EXPECT_EQ(varo::ManagedHeapMemoryBasePeek::GetLiveBlocks(heap), 0u);
    }
}

TEST(ManagedHeap, CheckIsCrcOfHeapAndUserPointer) {
    CManagedHeapMemoryBase heap;
    void* p = Take(heap, 8);
    // The checksum covers the heap's address and then the user pointer, 16 bytes in that order. It
    // ties a block to one heap and one address, so neither another heap nor a shifted pointer
    // matches.
    const uint64_t words[2] = {reinterpret_cast<uintptr_t>(&heap), reinterpret_cast<uintptr_t>(p)};
    uint32_t zero = 0, expected = 0;
    CalcCrc32Buffer(&expected, words, 16, &zero);
    EXPECT_EQ(heap.FindHeader(p)->check, expected);
    heap.Release(p);
}

TEST(ManagedHeap, RefusesSizesAlignmentsAndProcessHeapFailures) {
    CManagedHeapMemoryBase heap;
    EXPECT_EQ(Take(heap, 0), nullptr);
    EXPECT_EQ(Take(heap, uint64_t{1} << 32), nullptr);
    // With the 48-byte header the total would be exactly 2^32, one more than 32 bits can hold.
    EXPECT_EQ(Take(heap, 0xFFFFFFFFu - 47), nullptr);  // total would not fit 32 bits
    EXPECT_EQ(Take(heap, 8, 24), nullptr);  // not a power of two
    EXPECT_EQ(Take(heap, 8, CManagedHeapMemoryBase::kMaxAlignment * 2), nullptr);
    SetProcessHeapFailure(1);
    EXPECT_EQ(Take(heap, 8), nullptr);
    // A failed request must leave neither a count nor a list entry behind.
    EXPECT_EQ(heap.GetBlockCount(), 0u);
    EXPECT_EQ(varo::ManagedHeapMemoryBasePeek::GetLiveBlocks(heap), 0u);
    void* p = Take(heap, 8);  // the failure was a single one
    ASSERT_NE(p, nullptr);
    heap.Release(p);
}

TEST(ManagedHeap, BlockListKeepsAllocationOrderThroughUnlinks) {
    CManagedHeapMemoryBase heap;
    void* a = Take(heap, 10);
    void* b = Take(heap, 20);
    void* c = Take(heap, 30);
    EXPECT_EQ(heap.GetFirstBlock(), heap.FindHeader(a));
    EXPECT_EQ(varo::ManagedHeapMemoryBasePeek::GetLastBlock(heap), heap.FindHeader(c));
    EXPECT_EQ(heap.GetPeakCount(), 3u);
    // Unlinking the middle block joins its neighbours in both directions: a's next becomes c and
    // c's prev becomes a.
    EXPECT_EQ(heap.Release(b), 20u + 48);
    EXPECT_EQ(heap.GetFirstBlock()->next, heap.FindHeader(c));
    EXPECT_EQ(varo::ManagedHeapMemoryBasePeek::GetLastBlock(heap)->prev, heap.FindHeader(a));
    // Removing the tail moves the last pointer back to a; removing a then empties both ends.
    EXPECT_EQ(heap.Release(c), 30u + 48);
    EXPECT_EQ(varo::ManagedHeapMemoryBasePeek::GetLastBlock(heap), heap.FindHeader(a));
    EXPECT_EQ(heap.Release(a), 10u + 48);
    EXPECT_EQ(heap.GetFirstBlock(), nullptr);
    EXPECT_EQ(varo::ManagedHeapMemoryBasePeek::GetLastBlock(heap), nullptr);
    // The peak of 60 + 144 = 204 bytes stays after the blocks are gone.
    EXPECT_EQ(varo::ManagedHeapMemoryBasePeek::GetPeakUsed(heap), 60u + 3 * 48);
    EXPECT_EQ(heap.GetLargestFree(16), 0xFFFFFFFFu);
}

// Foreign and shifted pointers are refused without reading outside memory the test owns.
TEST(ManagedHeap, ReleaseRefusesPointersThatAreNotItsBlocks) {
    CManagedHeapMemoryBase heap, other;
    void* mine = Take(heap, 256);
    void* theirs = Take(other, 256);
    EXPECT_EQ(heap.Release(theirs), 0u);
    EXPECT_EQ(heap.Release(nullptr), 0u);
    // A plausible header length planted inside the block does not pass the check.
    const uint32_t planted = 48;
    // Releasing mine + 64 now reads a length of 48 and looks for a header at mine + 16, still
    // inside the block, where only the checksum can reject it.
    std::memcpy(static_cast<char*>(mine) + 64 - 4, &planted, 4);
    for (int shift : {-16, -8, -4, -1, 1, 4, 8, 16, 32, 64, 128}) {
        SCOPED_TRACE(shift);
        EXPECT_EQ(heap.Release(static_cast<char*>(mine) + shift), 0u);
    }
    // A length that no header can have is not followed (it would point far before the block).
    alignas(64) unsigned char fake[128] = {};
    const uint32_t huge = 0x40000000u;
    std::memcpy(fake + 60, &huge, 4);
    EXPECT_EQ(heap.Release(fake + 64), 0u);
    // None of the refused calls changed the heap, so the real pointer still works.
    EXPECT_EQ(heap.GetBlockCount(), 1u);
    EXPECT_EQ(heap.Release(mine), 256u + 48);
    EXPECT_EQ(other.Release(theirs), 256u + 48);
}

TEST(ManagedHeap, GroupHeadReleasesEveryMember) {
    CManagedHeapMemoryBase heap;
    ALLOC_REQUEST none{};
    void* head = heap.BeginGroup(none);
    ASSERT_NE(head, nullptr);
    // The head made by BeginGroup is a block with one payload byte: 48 + 1 = 49.
    EXPECT_EQ(heap.FindHeader(head)->total, 49u);
    EXPECT_EQ(heap.BeginGroup(none), nullptr);  // one group at a time
    void* m1 = Take(heap, 100);
    void* m2 = Take(heap, 10, 64);
    // Headers count, the head does not: 100 + 48 for m1 and 10 + 64 for m2, whose alignment needs
    // the longer header.
    EXPECT_EQ(heap.GetGroupUsed(), 148u + 74);
    EXPECT_EQ(heap.GetGroupBlockCount(), 2u);
    EXPECT_EQ(heap.GetGroupCapacity(), 0xFFFFFFFFu - heap.GetUsedSize());
    EXPECT_EQ(heap.FindHeader(m1)->groupMember, 1);
    EXPECT_EQ(heap.FindHeader(head)->groupMember, 0);
    // Nothing is released while the group is open, members and strangers alike.
    void* outside = nullptr;
    EXPECT_EQ(heap.Release(head), 0u);
    EXPECT_EQ(heap.Release(m1), 0u);
    // Returns the number of members and closes the group; a second call finds none open and
    // returns 0.
    EXPECT_EQ(heap.EndGroup(), 2u);
    EXPECT_EQ(heap.EndGroup(), 0u);
    EXPECT_EQ(heap.GetGroupUsed(), 0u);
    // Taken after the group was closed, so it outlives the head's release.
    outside = Take(heap, 8);
    EXPECT_EQ(heap.FindHeader(outside)->groupMember, 0);
    EXPECT_EQ(heap.Release(m2), 0u);  // members go only with their head
    EXPECT_EQ(heap.GetBlockCount(), 4u);
    // One call frees the head and both members, 271 bytes in total, and leaves only the outside
    // block.
    EXPECT_EQ(heap.Release(head), 49u + 148 + 74);
    EXPECT_EQ(heap.GetBlockCount(), 1u);
    EXPECT_EQ(heap.Release(outside), 56u);
    EXPECT_EQ(heap.GetUsedSize(), 0u);
}

TEST(ManagedHeap, GroupOnExistingBlockAppendsBehindOlderMembers) {
    CManagedHeapMemoryBase heap;
    ALLOC_REQUEST none{};
    void* head = Take(heap, 32);
    ASSERT_TRUE(heap.BeginGroupOn(head, none));
    EXPECT_FALSE(heap.BeginGroupOn(head, none));
    void* a = Take(heap, 16);
    EXPECT_EQ(heap.EndGroup(), 1u);
    // A closed group can be opened again on the same head. New members go behind a, and EndGroup
    // counts just the two added this time.
    ASSERT_TRUE(heap.BeginGroupOn(head, none));
    void* b = Take(heap, 16);
    void* c = Take(heap, 16);
    EXPECT_EQ(heap.EndGroup(), 2u);
    const MANAGED_BLOCK_HEADER* h = heap.FindHeader(head);
    EXPECT_EQ(h->groupNext, heap.FindHeader(a));
    EXPECT_EQ(h->groupNext->groupNext, heap.FindHeader(b));
    EXPECT_EQ(h->groupNext->groupNext->groupNext, heap.FindHeader(c));
    // The head has 32 + 48 = 80 bytes and each member 16 + 48 = 64, so 272 bytes go at once.
    EXPECT_EQ(heap.Release(head), 80u + 3 * 64);
    EXPECT_EQ(heap.GetBlockCount(), 0u);
}

TEST(ManagedHeap, GroupOnPointerThatIsNotABlockIsRefused) {
    CManagedHeapMemoryBase heap, other;
    ALLOC_REQUEST none{};
    void* theirs = Take(other, 16);
    EXPECT_FALSE(heap.BeginGroupOn(nullptr, none));
    // This block has a valid header, but its checksum was made with the other heap's address.
    EXPECT_FALSE(heap.BeginGroupOn(theirs, none));
    EXPECT_FALSE(heap.IsGroupOpen());
    other.Release(theirs);
}

TEST(ManagedHeap, LongGroupChainIsReleasedWithoutDeepRecursion) {
    CManagedHeapMemoryBase heap;
    ALLOC_REQUEST none{};
    void* head = heap.BeginGroup(none);
    // Long enough that a release with one nested call per member could exhaust the stack.
    for (int i = 0; i < 20000; ++i) ASSERT_NE(Take(heap, 1), nullptr);
    EXPECT_EQ(heap.EndGroup(), 20000u);
    EXPECT_EQ(heap.Release(head), 49u * 20001);
    EXPECT_EQ(heap.GetBlockCount(), 0u);
    EXPECT_EQ(varo::ManagedHeapMemoryBasePeek::GetLiveBlocks(heap), 0u);
}

TEST(ManagedHeap, ResetForgetsStateAndKeepsName) {
    CManagedHeapMemoryBase heap;
    EXPECT_STREQ(heap.GetName(), "CManagedHeapMemory");
    // The marker is -1 after construction and 0 after Reset, so the two states can be told apart.
    EXPECT_EQ(varo::ManagedHeapMemoryBasePeek::GetMarker(heap), -1);
    heap.SetName(std::string(80, 'x').c_str());
    // Longer names are cut to 63 characters, and Reset keeps the cut name.
    EXPECT_EQ(std::strlen(heap.GetName()), 63u);
    std::vector<void*> blocks;
    ALLOC_REQUEST none{};
    blocks.push_back(heap.BeginGroup(none));
    blocks.push_back(Take(heap, 8));
    // Called with a group still open: Reset closes it and forgets the blocks, head included.
    heap.Reset();
    EXPECT_EQ(varo::ManagedHeapMemoryBasePeek::GetMarker(heap), 0);
    EXPECT_FALSE(heap.IsGroupOpen());
    EXPECT_EQ(heap.GetUsedSize(), 0u);
    EXPECT_EQ(heap.GetBlockCount(), 0u);
    EXPECT_EQ(varo::ManagedHeapMemoryBasePeek::GetPeakUsed(heap), 0u);
    EXPECT_EQ(heap.GetFirstBlock(), nullptr);
    EXPECT_EQ(std::strlen(heap.GetName()), 63u);
    // Reset does not give blocks back; the test does, to keep the leak checker quiet.
    for (void* p : blocks) ProcessHeapFree(static_cast<char*>(p) - 48);
}

}  // namespace
}  // namespace varo
