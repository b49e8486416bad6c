// Memory staff heap: scenario tables of alloc/free/group steps with the offsets, sizes and
// statistics each step must leave, plus refusals and a randomised run against a shadow model.
#include "engine/foundation/memory/memory_staff.h"
#include "tests/support/peek/engine/foundation/memory/memory_staff_peek.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace varo {
namespace {

// Drives CMemoryStaffBase through its public calls and checks the bookkeeping that each call
// leaves behind. RunScenario gives a Scenario a fresh StaffBuffer and heap, plays its Step rows in
// order and compares the fields that a row sets; pointers travel from one row to a later one
// through numbered slots. Separate tests cover alignment classes, initialisation, names and
// refused calls. The last test mixes random calls with its own list of live blocks and compares
// their contents before release. MemoryStaffBasePeek supplies the aligned base from which payload
// offsets are measured.
constexpr uint32_t kAny = 0xFFFFFFFFu;
constexpr int64_t kNull = -1;
// Kept apart from kNull so that a row can demand a null pointer, which is different from not
// checking the pointer. Both are negative and so cannot be mistaken for a payload offset.
constexpr int64_t kAnyAt = -2;
constexpr size_t kBaseAlign = 1u << 20;  // payload alignment up to the largest class is visible

// A buffer whose start is `lead` bytes past a 1 MiB boundary.
class StaffBuffer {
public:
    // A lead that is not a multiple of 16 makes the heap skip bytes to reach its aligned base;
    // with lead 8 it skips 8.
    explicit StaffBuffer(size_t size, size_t lead = 0) : m_size(size) {
        // aligned_alloc is given a size that is a multiple of the alignment, so the sum is rounded
        // up: 512 + 8 becomes 1 MiB, while exactly 3 MiB stays 3 MiB.
        const size_t total = ((size + lead + kBaseAlign - 1) / kBaseAlign) * kBaseAlign;
        m_memory = static_cast<uint8_t*>(std::aligned_alloc(kBaseAlign, total));
        m_start = m_memory + lead;
    }
    // Frees m_memory and not m_start, which lies inside the allocation whenever lead is not 0.
    ~StaffBuffer() { std::free(m_memory); }
    // A copy would hold the same m_memory, and the second destructor would free it again.
    StaffBuffer(const StaffBuffer&) = delete;
    StaffBuffer& operator=(const StaffBuffer&) = delete;
    uint8_t* start() const { return m_start; }
    // Signed, to suit Initialise, which the tests also call with a negative size.
    int64_t size() const { return static_cast<int64_t>(m_size); }

private:
    size_t m_size;
    uint8_t* m_memory;
    uint8_t* m_start;
};

enum class Op { kAlloc, kFree, kBegin, kBeginOn, kEnd };

// One step; every expectation left at its default is not checked.
struct Step {
    Op op;
    uint64_t size = 0;  // kAlloc, kBegin: request size
    // The default 0 falls in the same class as 16, so rows without an alignment get 16-byte steps.
    uint32_t align = 0;  // kAlloc: effective alignment
    // Index into the 16 slots of RunScenario, with no range check. A release does not clear the
    // slot, and a later allocation may overwrite it.
    int slot = 0;  // kAlloc, kBegin: slot that keeps the pointer; kFree, kBeginOn: slot used
    int64_t at = kAnyAt;  // kAlloc, kBegin: payload offset from the aligned base, or kNull
    uint32_t result = kAny;  // kAlloc: request size afterwards; kFree, kEnd: result; kBeginOn: 1/0
    // End of the last block, measured from the aligned base with headers included. A free block in
    // the middle still counts: releasing the first of three blocks leaves 240 at 240.
    uint32_t used = kAny;
    // Blocks in use. A group container counts as one block however many pieces are carved from it,
    // so an allocation inside an open group need not change this figure.
    uint32_t count = kAny;  // GetBlockCount
    // Includes free blocks. Where a row gives all three figures, this equals count plus freeCount,
    // as in 4 + 3 = 7 at the end of the padding scenario.
    uint32_t list = kAny;  // blocks in the block list
    uint32_t freeCount = kAny;
    // Payload of the largest free block in the list, without its header. Room above the last block
    // is not included, so an emptied heap reports 0 here.
    uint32_t largest = kAny;
    // Payload size of the container that the group is carving from at the moment, not a total over
    // its chain. It reads 0 once the group has ended.
    uint32_t groupCap = kAny;
    // Bytes taken from the current container, alignment padding included. With 16 taken, 20 bytes
    // aligned to 64 need 16 of padding and 32 of payload, which brings it to 64.
    uint32_t groupUsed = kAny;
};

struct Scenario {
    const char* name;
    int64_t bufferSize;
    std::vector<Step> steps;
};

// Plays one scenario from an empty heap, so no scenario depends on another. A fatal assertion
// leaves this function at once and skips the remaining rows.
void RunScenario(const Scenario& scenario) {
    SCOPED_TRACE(scenario.name);
    StaffBuffer buffer(static_cast<size_t>(scenario.bufferSize));
    CMemoryStaffBase heap;
    ASSERT_EQ(heap.Initialise(buffer.start(), buffer.size()), 0);
    // Slots start as null, so a row that uses a slot before any row has filled it passes a null
    // pointer to the heap.
    void* slots[16] = {};
    int index = 0;
    for (const Step& s : scenario.steps) {
        SCOPED_TRACE(testing::Message() << "step " << index++);
        // Steps that return no pointer leave this at kAnyAt, so a row of such a kind must not set
        // its own expected offset.
        int64_t at = kAnyAt;
        uint32_t result = kAny;
        ALLOC_REQUEST request{s.size, s.align, 0};
        switch (s.op) {
            case Op::kAlloc:
            case Op::kBegin: {
                void* p = s.op == Op::kAlloc ? heap.Alloc(request) : heap.BeginGroup(request);
                slots[s.slot] = p;
                // An offset from the aligned base is the same on each run, unlike the address
                // itself, so the tables can hold plain numbers.
                at = p == nullptr ? kNull
                                  : static_cast<int64_t>(reinterpret_cast<uintptr_t>(p) -
                                                         varo::MemoryStaffBasePeek::GetAlignedBase(heap));
                // Read after the call because the heap writes the granted size back into the
                // request: 1 becomes 16 and 100 becomes 112. A failed call can change it too or
                // leave it alone, as the rows with a null offset show.
                result = static_cast<uint32_t>(request.size);
                break;
            }
            case Op::kFree:
                result = heap.Release(slots[s.slot]);
                break;
            case Op::kBeginOn:
                result = heap.BeginGroupOn(slots[s.slot], request) ? 1 : 0;
                break;
            case Op::kEnd:
                // Gives the bytes carved from the last container only. In the scenario with two
                // containers the result is 48, although the first one holds another 64.
                result = heap.EndGroup();
                break;
        }
        const STAFF_STATS stats = heap.GetStats();
        if (s.at != kAnyAt) {
            EXPECT_EQ(at, s.at);
        }
        // The size that BeginGroup leaves in the request is not compared, so a result in a kBegin
        // row would have no effect.
        if (s.result != kAny && s.op != Op::kBegin) {
            EXPECT_EQ(result, s.result);
        }
        if (s.used != kAny) {
            EXPECT_EQ(heap.GetUsedSize(), s.used);
        }
        if (s.count != kAny) {
            EXPECT_EQ(heap.GetBlockCount(), s.count);
        }
        if (s.list != kAny) {
            EXPECT_EQ(stats.listBlocks, s.list);
        }
        if (s.freeCount != kAny) {
            EXPECT_EQ(stats.freeCount, s.freeCount);
        }
        if (s.largest != kAny) {
            EXPECT_EQ(stats.largestFree, s.largest);
        }
        if (s.groupCap != kAny) {
            EXPECT_EQ(heap.GetGroupCapacity(), s.groupCap);
        }
        if (s.groupUsed != kAny) {
            EXPECT_EQ(heap.GetGroupUsed(), s.groupUsed);
        }
        // Fatal, because later rows on a damaged block list would only report failures that follow
        // from this one.
        ASSERT_TRUE(heap.CheckIntegrity());
    }
}

// The numbers follow from a 32-byte header and sizes rounded up to 16: a block starting at h has
// its payload at h + 32 and ends at h + 32 + size. After a block ending at 48, 100 bytes become
// 112, so the payload is at 80 and used is 192. Padding becomes a free block when a header fits
// into it: with the top at 208, a payload at 1024 has its header at 992, and 992 - 208 - 32 leaves
// 752.
const Scenario kAllocScenarios[] = {
    {"top allocation, release back to the top",
     4096,
     {
         {.op = Op::kAlloc, .size = 1, .slot = 0, .at = 32, .result = 16, .used = 48, .count = 1, .list = 1},
         {.op = Op::kAlloc, .size = 0, .slot = 3, .at = kNull, .result = 0, .used = 48, .count = 1},
         {.op = Op::kAlloc, .size = 100, .slot = 1, .at = 80, .result = 112, .used = 192, .count = 2},
         {.op = Op::kAlloc, .size = 16, .slot = 2, .at = 224, .result = 16, .used = 240, .count = 3},
         {.op = Op::kFree,
          .slot = 0,
          .result = 16,
          .used = 240,
          .count = 2,
          .list = 3,
          .freeCount = 1,
          .largest = 16},
         // The last block goes straight back to the top.
         {.op = Op::kFree, .slot = 2, .result = 16, .used = 192, .count = 1, .list = 2, .freeCount = 1},
         // Merged with the free block before it, and both return to the top.
         {.op = Op::kFree,
          .slot = 1,
          .result = 112,
          .used = 0,
          .count = 0,
          .list = 0,
          .freeCount = 0,
          .largest = 0},
         {.op = Op::kAlloc, .size = 16, .slot = 0, .at = 32, .used = 48},
     }},
    {"a block between two free blocks merges all three",
     4096,
     {
         {.op = Op::kAlloc, .size = 32, .slot = 0, .at = 32},
         {.op = Op::kAlloc, .size = 32, .slot = 1, .at = 96},
         {.op = Op::kAlloc, .size = 32, .slot = 2, .at = 160},
         {.op = Op::kAlloc, .size = 32, .slot = 3, .at = 224, .used = 256, .list = 4},
         {.op = Op::kFree, .slot = 0, .result = 32, .freeCount = 1, .largest = 32},
         {.op = Op::kFree, .slot = 2, .result = 32, .list = 4, .freeCount = 2, .largest = 32},
         {.op = Op::kFree,
          .slot = 1,
          .result = 32,
          .used = 256,
          .count = 1,
          .list = 2,
          .freeCount = 1,
          .largest = 160},
         // The merged block serves an exact request in place while the top has room.
         {.op = Op::kAlloc, .size = 160, .slot = 0, .at = 32, .result = 160, .list = 2, .freeCount = 0},
     }},
    {"a free block of 64 without and with a split",
     4096,
     {
         {.op = Op::kAlloc, .size = 64, .slot = 0, .at = 32},
         {.op = Op::kAlloc, .size = 16, .slot = 1, .at = 128, .used = 144},
         {.op = Op::kFree, .slot = 0, .result = 64, .freeCount = 1, .largest = 64},
         // Remainder 16 is too small for a header: the whole block is granted.
         {.op = Op::kAlloc, .size = 48, .slot = 0, .at = 32, .result = 64, .list = 2, .freeCount = 0},
         {.op = Op::kFree, .slot = 0, .result = 64},
         // Remainder 48: a free block of 64 - 16 - 32 follows.
         {.op = Op::kAlloc,
          .size = 16,
          .slot = 0,
          .at = 32,
          .result = 16,
          .used = 144,
          .list = 3,
          .freeCount = 1,
          .largest = 16},
         {.op = Op::kAlloc, .size = 16, .slot = 2, .at = 80, .result = 16, .list = 3, .freeCount = 0},
     }},
    {"an exact-size free block is refused while the top is full",
     256,
     {
         {.op = Op::kAlloc, .size = 64, .slot = 0, .at = 32},
         {.op = Op::kAlloc, .size = 128, .slot = 1, .at = 128, .used = 256},
         {.op = Op::kFree, .slot = 0, .result = 64, .freeCount = 1, .largest = 64},
         {.op = Op::kAlloc, .size = 64, .slot = 2, .at = kNull, .result = 64, .freeCount = 1},
         {.op = Op::kAlloc, .size = 48, .slot = 2, .at = 32, .result = 64, .freeCount = 0},
         {.op = Op::kAlloc, .size = 16, .slot = 3, .at = kNull},
     }},
    {"an exact-size free block is taken while the top has room",
     512,
     {
         {.op = Op::kAlloc, .size = 64, .slot = 0, .at = 32},
         {.op = Op::kAlloc, .size = 128, .slot = 1, .at = 128, .used = 256},
         {.op = Op::kFree, .slot = 0, .result = 64},
         {.op = Op::kAlloc, .size = 64, .slot = 2, .at = 32, .result = 64, .freeCount = 0},
         // The top needs room for the header as well.
         {.op = Op::kAlloc, .size = 240, .slot = 3, .at = kNull},
         {.op = Op::kAlloc, .size = 224, .slot = 3, .at = 288, .used = 512},
     }},
    {"alignment padding at the top",
     8192,
     {
         // 128-byte class: 96 bytes of padding become a free block of 64.
         {.op = Op::kAlloc,
          .size = 16,
          .align = 128,
          .slot = 0,
          .at = 128,
          .used = 144,
          .count = 1,
          .list = 2,
          .freeCount = 1,
          .largest = 64},
         // That free block's payload is 32-aligned: taken in place and split.
         {.op = Op::kAlloc,
          .size = 16,
          .align = 32,
          .slot = 1,
          .at = 32,
          .count = 2,
          .list = 3,
          .freeCount = 1,
          .largest = 16},
         // 32-byte class at the top: a 16-byte gap that belongs to no block.
         {.op = Op::kAlloc,
          .size = 48,
          .align = 32,
          .slot = 2,
          .at = 192,
          .used = 240,
          .count = 3,
          .list = 4},
         // The top comes back to the end of the block before the gap.
         {.op = Op::kFree, .slot = 2, .result = 48, .used = 144, .count = 2, .list = 3},
         {.op = Op::kAlloc, .size = 32, .slot = 3, .at = 176, .used = 208},
         {.op = Op::kFree, .slot = 0, .result = 16, .count = 2, .list = 3, .freeCount = 1, .largest = 64},
         // The free block cannot hold a 1024-aligned payload: padded from the top.
         {.op = Op::kAlloc,
          .size = 48,
          .align = 1024,
          .slot = 4,
          .at = 1024,
          .used = 1072,
          .count = 3,
          .list = 5,
          .freeCount = 2,
          .largest = 752},
         {.op = Op::kAlloc,
          .size = 16,
          .align = 4096,
          .slot = 5,
          .at = 4096,
          .result = 16,
          .count = 4,
          .list = 7,
          .freeCount = 3,
          .largest = 2960},
     }},
    {"first fit pads inside an unaligned free block",
     4096,
     {
         {.op = Op::kAlloc, .size = 16, .slot = 0, .at = 32},
         {.op = Op::kAlloc, .size = 512, .slot = 1, .at = 80},
         {.op = Op::kAlloc, .size = 16, .slot = 2, .at = 624, .used = 640},
         {.op = Op::kFree, .slot = 1, .result = 512, .freeCount = 1, .largest = 512},
         // 16 bytes stay free in front, the rest after the new block is split off.
         {.op = Op::kAlloc,
          .size = 64,
          .align = 128,
          .slot = 3,
          .at = 128,
          .result = 64,
          .used = 640,
          .count = 3,
          .list = 5,
          .freeCount = 2,
          .largest = 368},
         // In place with remainder 32: the split leaves a free block of size 0.
         {.op = Op::kAlloc,
          .size = 336,
          .slot = 4,
          .at = 224,
          .result = 336,
          .list = 6,
          .freeCount = 2,
          .largest = 16},
         {.op = Op::kFree, .slot = 3, .result = 64, .list = 5, .freeCount = 2, .largest = 112},
         // Both neighbours are free: the original 512 bytes come back.
         {.op = Op::kFree, .slot = 4, .result = 336, .list = 3, .freeCount = 1, .largest = 512},
     }},
    {"an aligned block takes a small rest of the free block",
     4096,
     {
         {.op = Op::kAlloc, .size = 16, .slot = 0, .at = 32},
         {.op = Op::kAlloc, .size = 96, .slot = 1, .at = 80},
         {.op = Op::kAlloc, .size = 16, .slot = 2, .at = 208},
         {.op = Op::kFree, .slot = 1, .result = 96},
         {.op = Op::kAlloc,
          .size = 32,
          .align = 128,
          .slot = 3,
          .at = 128,
          .result = 48,
          .list = 4,
          .freeCount = 1,
          .largest = 16},
     }},
};

// A container that grows into the top leaves 48 bytes there: from offset 32 in a buffer of 4096 it
// reaches 4048, a capacity of 4016. A new container made behind other blocks leaves 32 instead:
// with the top at 160, its payload starts at 192, ends at 4064 and holds 3872. Ending the group
// cuts the last container back to what was carved, so used drops to 192 + 48 = 240.
const Scenario kGroupScenarios[] = {
    {"a group grows into the top and gives it back",
     4096,
     {
         {.op = Op::kBegin,
          .size = 64,
          .slot = 0,
          .at = 32,
          .used = 96,
          .count = 1,
          .groupCap = 64,
          .groupUsed = 0},
         {.op = Op::kAlloc, .size = 16, .slot = 1, .at = 32, .result = 16, .groupUsed = 16},
         {.op = Op::kAlloc, .size = 20, .align = 64, .slot = 2, .at = 64, .result = 48, .groupUsed = 64},
         {.op = Op::kAlloc,
          .size = 100,
          .slot = 3,
          .at = 96,
          .result = 112,
          .used = 4048,
          .count = 1,
          .groupCap = 4016,
          .groupUsed = 176},
         {.op = Op::kEnd, .result = 176, .used = 208, .groupCap = 0, .groupUsed = 0},
         {.op = Op::kFree, .slot = 0, .result = 176, .used = 0, .count = 0, .list = 0},
     }},
    {"a full container is closed and a new one is made",
     4096,
     {
         {.op = Op::kAlloc, .size = 64, .slot = 0, .at = 32},
         {.op = Op::kAlloc, .size = 32, .slot = 1, .at = 128, .used = 160},
         {.op = Op::kBeginOn, .slot = 0, .result = 1, .groupCap = 64, .groupUsed = 64},
         {.op = Op::kAlloc,
          .size = 32,
          .slot = 2,
          .at = 192,
          .result = 3872,
          .used = 4064,
          .count = 3,
          .groupCap = 3872,
          .groupUsed = 32},
         {.op = Op::kAlloc, .size = 16, .slot = 3, .at = 224, .result = 16, .groupUsed = 48},
         {.op = Op::kEnd, .result = 48, .used = 240},
         // The first container takes its follower with it.
         {.op = Op::kFree,
          .slot = 0,
          .result = 64,
          .used = 160,
          .count = 1,
          .list = 2,
          .freeCount = 1,
          .largest = 64},
     }},
    {"a container absorbs the free block after it",
     4096,
     {
         {.op = Op::kAlloc, .size = 64, .slot = 0, .at = 32},
         {.op = Op::kAlloc, .size = 64, .slot = 1, .at = 128},
         {.op = Op::kAlloc, .size = 16, .slot = 2, .at = 224, .used = 240},
         {.op = Op::kFree, .slot = 1, .result = 64, .freeCount = 1},
         {.op = Op::kBeginOn, .slot = 0, .result = 1},
         {.op = Op::kAlloc,
          .size = 48,
          .slot = 3,
          .at = 96,
          .result = 48,
          .list = 2,
          .freeCount = 0,
          .groupCap = 160,
          .groupUsed = 112},
         // The unused 48 bytes are cut off as a free block of 16.
         {.op = Op::kEnd, .result = 112, .list = 3, .freeCount = 1, .largest = 16},
         {.op = Op::kFree, .slot = 2, .result = 16, .used = 144, .count = 1, .list = 1, .freeCount = 0},
         {.op = Op::kFree, .slot = 0, .result = 112, .used = 0, .count = 0},
     }},
    {"a group reopened on its first container keeps one chain",
     4096,
     {
         {.op = Op::kBegin, .size = 32, .slot = 0, .at = 32, .used = 64},
         {.op = Op::kEnd, .result = 0, .used = 32},
         {.op = Op::kBeginOn, .slot = 0, .result = 1, .groupCap = 0, .groupUsed = 0},
         {.op = Op::kAlloc, .size = 16, .slot = 1, .at = 32, .result = 16, .used = 4048},
         {.op = Op::kEnd, .result = 16, .used = 48},
         {.op = Op::kBeginOn, .slot = 0, .result = 1, .groupCap = 16, .groupUsed = 16},
         {.op = Op::kEnd, .result = 16, .used = 48},
         {.op = Op::kFree, .slot = 0, .result = 16, .used = 0, .count = 0},
     }},
    {"releasing a group stops at the next group's first container",
     4096,
     {
         {.op = Op::kAlloc, .size = 32, .slot = 0, .at = 32},
         {.op = Op::kAlloc, .size = 32, .slot = 1, .at = 96},
         {.op = Op::kAlloc, .size = 16, .slot = 2, .at = 160, .used = 176},
         {.op = Op::kBeginOn, .slot = 0, .result = 1},
         {.op = Op::kAlloc, .size = 16, .slot = 3, .at = 208, .result = 3856, .used = 4064},
         {.op = Op::kEnd, .result = 16, .used = 224},
         {.op = Op::kBeginOn, .slot = 1, .result = 1},
         {.op = Op::kAlloc, .size = 16, .slot = 4, .at = 256, .result = 3808, .used = 4064},
         {.op = Op::kEnd, .result = 16, .used = 272, .count = 5},
         {.op = Op::kFree,
          .slot = 0,
          .result = 32,
          .used = 272,
          .count = 3,
          .list = 5,
          .freeCount = 2,
          .largest = 32},
         {.op = Op::kFree,
          .slot = 1,
          .result = 32,
          .used = 176,
          .count = 1,
          .list = 2,
          .freeCount = 1,
          .largest = 96},
         {.op = Op::kFree, .slot = 2, .result = 16, .used = 0, .count = 0, .list = 0},
     }},
    {"no room for a new container",
     256,
     {
         {.op = Op::kAlloc, .size = 32, .slot = 0, .at = 32},
         {.op = Op::kAlloc, .size = 16, .slot = 1, .at = 96, .used = 112},
         {.op = Op::kBeginOn, .slot = 0, .result = 1},
         {.op = Op::kAlloc,
          .size = 128,
          .slot = 2,
          .at = kNull,
          .used = 112,
          .groupCap = 32,
          .groupUsed = 32},
         // top - 16 = 128 holds 32 + 48: the container gets 128 - 48 bytes.
         {.op = Op::kAlloc,
          .size = 32,
          .slot = 2,
          .at = 144,
          .result = 80,
          .used = 224,
          .groupCap = 80,
          .groupUsed = 32},
         {.op = Op::kEnd, .result = 32, .used = 176},
         {.op = Op::kFree, .slot = 0, .result = 32, .used = 112, .count = 1, .freeCount = 1, .largest = 32},
     }},
};

class MemoryStaffScenario : public testing::TestWithParam<Scenario> {};

// Each table entry runs as a test of its own, so one failing scenario does not hide the others;
// its name appears through the trace in RunScenario.
TEST_P(MemoryStaffScenario, Steps) {
    RunScenario(GetParam());
}

INSTANTIATE_TEST_SUITE_P(Alloc, MemoryStaffScenario, testing::ValuesIn(kAllocScenarios));
INSTANTIATE_TEST_SUITE_P(Group, MemoryStaffScenario, testing::ValuesIn(kGroupScenarios));

// An alignment between two classes goes up to the next one: 100 is served as 128 and 200 as 1024.
// The last class ends at 1 MiB; one byte more drops to class 0, which promises only 16.
TEST(MemoryStaff, AlignmentClasses) {
    struct Case {
        uint32_t alignment;
        uint32_t alignClass;
    } const cases[] = {
        {0, 0},      {16, 0},   {17, 1},   {32, 1},   {64, 2},   {100, 3},      {128, 3},
        {200, 4},    {1024, 4}, {2048, 5}, {4096, 6}, {4097, 7}, {1u << 20, 7}, {(1u << 20) + 1, 0},
        {2000000, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(StaffAlignClass(c.alignment), c.alignClass) << c.alignment;
    }
    EXPECT_EQ(StaffClassAlignment(7), 1u << 20);
}

// The base sits on a 1 MiB boundary and the small block ends at 48, so the first payload place
// with this alignment is offset 1 MiB. The buffer of 3 MiB leaves ample room behind it.
TEST(MemoryStaff, LargestClassAlignmentFromTheTop) {
    StaffBuffer buffer(3u << 20);
    CMemoryStaffBase heap;
    ASSERT_EQ(heap.Initialise(buffer.start(), buffer.size()), 0);
    ALLOC_REQUEST small{16, 16, 0};
    ASSERT_NE(heap.Alloc(small), nullptr);
    ALLOC_REQUEST big{64, 1u << 20, 0};
    void* p = heap.Alloc(big);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) - varo::MemoryStaffBasePeek::GetAlignedBase(heap), 1u << 20);
    // The padding in front of the big block becomes a free block with its header at 48 and its
    // payload at 80, a multiple of 16 but not of 32, which agrees with class 0.
    EXPECT_EQ((heap.GetStats().largestClass), 0u);
    EXPECT_TRUE(heap.CheckIntegrity());
}

TEST(MemoryStaff, InitialiseAndReferences) {
    StaffBuffer buffer(512, 8);  // the buffer starts 8 bytes before a 16-byte boundary
    CMemoryStaffBase heap;
    EXPECT_STREQ(heap.GetName(), "(no-name)");
    // Null, zero, negative and oversized buffers give -1. A buffer that ends before the first
    // 16-byte boundary gives -2: this one needs 8 bytes to reach it and 7 are offered.
    EXPECT_EQ(heap.Initialise(nullptr, 512), -1);
    EXPECT_EQ(heap.Initialise(buffer.start(), 0), -1);
    EXPECT_EQ(heap.Initialise(buffer.start(), -16), -1);
    EXPECT_EQ(heap.Initialise(buffer.start(), kStaffMaxBufferSize + 1), -1);
    EXPECT_EQ(heap.Initialise(buffer.start(), 7), -2);
    ALLOC_REQUEST request{16, 16, 0};
    // After failed attempts only, the heap still acts as uninitialised and hands out nothing.
    EXPECT_EQ(heap.Alloc(request), nullptr);

    // Exactly 8 bytes reach the boundary, so initialisation succeeds with nothing usable behind
    // it. The next call initialises the same heap again without a Reset in between.
    ASSERT_EQ(heap.Initialise(buffer.start(), 8), 0);
    EXPECT_EQ(varo::MemoryStaffBasePeek::GetUsableSize(heap), 0u);
    EXPECT_EQ(heap.Alloc(request), nullptr);

    // After the 8 skipped bytes, 112 remain, which the two blocks below fill exactly: 32 + 32 for
    // the first and 32 + 16 for the second.
    ASSERT_EQ(heap.Initialise(buffer.start(), 120), 0);
    EXPECT_EQ(heap.GetBase(), reinterpret_cast<uintptr_t>(buffer.start()));
    EXPECT_EQ(heap.GetSize(), 120u);
    EXPECT_EQ(varo::MemoryStaffBasePeek::GetAlignedBase(heap),
              reinterpret_cast<uintptr_t>(buffer.start()) + 8);
    EXPECT_EQ(varo::MemoryStaffBasePeek::GetUsableSize(heap), 112u);
    EXPECT_EQ(heap.GetLargestFree(0), 112u);

    // References are offsets from the buffer start (not the aligned base) with bit 31 set.
    ALLOC_REQUEST a{32, 16, 0};
    ALLOC_REQUEST b{1, 16, 0};
    auto* pa = static_cast<uint8_t*>(heap.Alloc(a));
    auto* pb = static_cast<uint8_t*>(heap.Alloc(b));
    ASSERT_NE(pb, nullptr);
    STAFF_BLOCK_HEADER ha;
    STAFF_BLOCK_HEADER hb;
    // The header lies directly in front of the payload. Copying it out gives a snapshot, so it has
    // to be copied again after the release to see the new flags.
    memcpy(&ha, pa - 32, sizeof ha);
    memcpy(&hb, pb - 32, sizeof hb);
    EXPECT_EQ(ha.size, 32u);
    EXPECT_EQ(ha.prev, 0u);
    // The second header follows 8 skipped bytes, a 32-byte header and 32 bytes of payload, hence
    // 72. A link of 0 means no neighbour, and bit 31 keeps a real reference distinct from that.
    EXPECT_EQ(ha.next, 0x80000000u | 72u);
    EXPECT_EQ(hb.prev, 0x80000000u | 8u);
    EXPECT_EQ(hb.next, 0u);
    EXPECT_EQ(hb.flags, 0u);
    EXPECT_EQ(heap.GetUsedSize(), 112u);
    EXPECT_EQ(heap.GetLargestFree(0), 0u);
    // The second block still lies behind this one, so its space cannot return to the top and the
    // header stays in the list, marked free.
    EXPECT_EQ(heap.Release(pa), 32u);
    memcpy(&ha, pa - 32, sizeof ha);
    EXPECT_EQ(ha.flags, kStaffBlockFree);
    EXPECT_EQ(heap.GetLargestFree(0), 32u);  // the free block is larger than the (empty) top

    // Afterwards the heap answers as it did before its first initialisation: no base, no blocks
    // and null from Alloc. An empty heap still counts as intact.
    heap.Reset();
    EXPECT_EQ(heap.GetBase(), 0u);
    EXPECT_EQ(heap.GetUsedSize(), 0u);
    EXPECT_EQ(heap.GetBlockCount(), 0u);
    EXPECT_EQ(heap.Alloc(request), nullptr);
    EXPECT_TRUE(heap.CheckIntegrity());
}

TEST(MemoryStaff, Names) {
    CMemoryStaffBase heap;
    heap.SetName("TEMPORARY");
    EXPECT_STREQ(heap.GetName(), "TEMPORARY");
    // Of the 40 characters the first 31 are kept, so a long name is cut instead of refused.
    heap.SetName("0123456789012345678901234567890123456789");
    EXPECT_STREQ(heap.GetName(), "0123456789012345678901234567890");
    heap.SetName(nullptr);
    EXPECT_STREQ(heap.GetName(), "(no-name)");
    EXPECT_TRUE(heap.SupportsGroups());
}

// Refused pointers leave every figure as it was.
TEST(MemoryStaff, ReleaseRefusals) {
    StaffBuffer buffer(1024);
    CMemoryStaffBase heap;
    ASSERT_EQ(heap.Initialise(buffer.start(), buffer.size()), 0);
    ALLOC_REQUEST r{64, 16, 0};
    auto* a = static_cast<uint8_t*>(heap.Alloc(r));
    auto* b = static_cast<uint8_t*>(heap.Alloc(r));
    // This third block keeps b away from the top. Without it b would merge back into the top, and
    // the list below would no longer contain a block that is marked free.
    ASSERT_NE(heap.Alloc(r), nullptr);
    ASSERT_EQ(heap.Release(b), 64u);
    // Taken after b is released, so these are the figures that each refused pointer must leave
    // unchanged: used stays at 3 · 96 = 288, with two blocks in use.
    const uint32_t used = heap.GetUsedSize();
    const uint32_t count = heap.GetBlockCount();
    uint8_t outside[64] = {};
    // Every entry fails for a different reason, as noted beside it. Offset 1008 is a multiple of
    // 16 inside the buffer, but the blocks end at 288, so no header can be expected in front of
    // it.
    void* const refused[] = {
        nullptr,
        outside + 32,
        b,  // already free
        buffer.start() + buffer.size() + 64,  // past the buffer
        buffer.start() + 16,  // inside, but no header fits in front of it
        a + 8,  // not on a 16-byte step
        buffer.start() + 1008,  // inside the buffer, beyond the used extent
    };
    for (void* p : refused) {
        EXPECT_EQ(heap.Release(p), 0u) << p;
        EXPECT_EQ(heap.GetUsedSize(), used);
        EXPECT_EQ(heap.GetBlockCount(), count);
        EXPECT_TRUE(heap.CheckIntegrity());
    }
}

TEST(MemoryStaff, GroupRefusals) {
    StaffBuffer buffer(1024);
    CMemoryStaffBase heap;
    ALLOC_REQUEST none{};
    EXPECT_EQ(heap.BeginGroup(none), nullptr);  // not initialised
    ASSERT_EQ(heap.Initialise(buffer.start(), buffer.size()), 0);
    EXPECT_EQ(heap.EndGroup(), 0u);
    EXPECT_FALSE(heap.BeginGroupOn(nullptr, none));

    // 976 is refused as an explicit size, although a request for size 0 is granted a capacity of
    // the same 976. The block count shows that the refusal leaves no half-made container.
    ALLOC_REQUEST tooBig{1024 - 48, 0, 0};
    EXPECT_EQ(heap.BeginGroup(tooBig), nullptr);
    EXPECT_EQ(heap.GetBlockCount(), 0u);

    // Size 0 takes all that is available less 48 bytes; ending the group gives it back.
    void* head = heap.BeginGroup(none);
    ASSERT_NE(head, nullptr);
    EXPECT_EQ(heap.GetGroupCapacity(), 1024u - 48);
    // Only the open bit is set; the second bit in the mask is absent because this group was not
    // started on an existing block.
    EXPECT_EQ(heap.GetFlags() & (kStaffGroupOpen | kStaffGroupOnBlock), kStaffGroupOpen);
    // Groups do not nest: while one is open, both ways of starting another are refused.
    EXPECT_EQ(heap.BeginGroup(none), nullptr);
    EXPECT_FALSE(heap.BeginGroupOn(head, none));
    ALLOC_REQUEST carve{40, 16, 0};
    // A group made by BeginGroup starts with nothing carved, so its first piece begins at the
    // container's own payload. The 40 bytes are rounded up to 48.
    EXPECT_EQ(heap.Alloc(carve), head);
    EXPECT_EQ(heap.GetGroupBlockCount(), 1u);
    // The open group's first container is not released, and nothing else is either.
    EXPECT_EQ(heap.Release(head), 0u);
    EXPECT_EQ(heap.GetBlockCount(), 1u);
    EXPECT_EQ(heap.EndGroup(), 48u);
    EXPECT_EQ(heap.GetFlags(), 0);
    // The container shrinks to its 48 carved bytes, which with the 32-byte header makes 80.
    EXPECT_EQ(heap.GetUsedSize(), 80u);

    // A free block cannot be adopted; a group on a block needs more than 48 bytes available.
    ALLOC_REQUEST r{16, 16, 0};
    void* b = heap.Alloc(r);
    // A block behind b, so that b stays in the list as a free block when it is released and does
    // not merge into the top.
    ASSERT_NE(heap.Alloc(r), nullptr);
    ASSERT_EQ(heap.Release(b), 16u);
    EXPECT_FALSE(heap.BeginGroupOn(b, none));
    // The same pointer that was refused while the group was open is accepted now that it has
    // ended.
    EXPECT_EQ(heap.Release(head), 48u);
    EXPECT_TRUE(heap.CheckIntegrity());

    // One block takes 32 + 16 = 48 of the 96 bytes and leaves exactly 48, so this pins the limit:
    // 48 is not yet enough.
    StaffBuffer small(96);
    CMemoryStaffBase full;
    ASSERT_EQ(full.Initialise(small.start(), small.size()), 0);
    ALLOC_REQUEST one{16, 16, 0};
    void* only = full.Alloc(one);
    ASSERT_NE(only, nullptr);
    EXPECT_FALSE(full.BeginGroupOn(only, none));  // 48 bytes left
}

// Random traffic with groups against a shadow model: every block keeps its fill pattern until it
// is released, and the heap passes its own checks after every step.
TEST(MemoryStaff, RandomTrafficKeepsBlocksApart) {
    // The lead of 8 puts the start of the buffer off the 16-byte grid, so the alignment checks
    // below also cover a base that the heap had to move.
    StaffBuffer buffer(256 * 1024, 8);
    CMemoryStaffBase heap;
    ASSERT_EQ(heap.Initialise(buffer.start(), buffer.size()), 0);
    struct Live {
        uint8_t* p;
        // Length of the fill pattern, which may be shorter than the granted size when the piece
        // belongs to a group.
        uint32_t bytes;
        uint8_t fill;
        int group;  // -1: an ordinary block; otherwise the group whose first container owns it
    };
    struct Group {
        // Set to null once the group is released. Entries stay in the vector, because Live::group
        // refers to them by index.
        uint8_t* head;
        bool open;
    };
    std::vector<Live> live;
    std::vector<Group> groups;
    // A fixed seed makes the engine deliver the same sequence on each run, so a reported step
    // number can be reproduced.
    std::mt19937 rng(1234);
    uint8_t nextFill = 1;
    int openGroup = -1;

    auto check = [](const Live& l) {
        for (uint32_t i = 0; i < l.bytes; ++i) {
            if (l.p[i] != l.fill) return false;
        }
        return true;
    };
    // Checks the pieces while their memory is still owned, then forgets them, and only then
    // releases the head, which takes the chained containers along. The ASSERT inside leaves just
    // this lambda, so the test itself goes on after such a failure.
    auto releaseGroup = [&](int g) {
        for (const Live& l : live) {
            if (l.group == g) {
                ASSERT_TRUE(check(l));
            }
        }
        std::erase_if(live, [&](const Live& l) { return l.group == g; });
        // The block count is compared because the size that Release returns can be 0 here, as for
        // a group that was opened and ended with nothing carved from it.
        const uint32_t before = heap.GetBlockCount();
        heap.Release(groups[g].head);  // 0 when nothing was carved from the first container
        EXPECT_LT(heap.GetBlockCount(), before);
        groups[g].head = nullptr;
    };

    for (int step = 0; step < 20000; ++step) {
        // Out of 100 values, 50 allocate, 40 release a block, 2 adopt one, 2 begin a group, 3 end
        // one and 3 release one. A step whose precondition does not hold does nothing but the
        // integrity check.
        const uint32_t action = rng() % 100;
        if (action < 50) {
            // Three quarters of the sizes are 1 to 256 and the rest 1 to 8192, so small blocks
            // often meet large holes. The added 1 keeps 0 out, which Alloc refuses.
            const uint32_t size = 1 + (rng() % 4 == 0 ? rng() % 8192 : rng() % 256);
            const uint32_t alignments[] = {16, 16, 16, 32, 64, 128, 1024};
            ALLOC_REQUEST request{size, alignments[rng() % 7], 0};
            auto* p = static_cast<uint8_t*>(heap.Alloc(request));
            // Null is an accepted outcome, since the random load can fill the buffer; the model
            // then records nothing.
            if (p != nullptr) {
                ASSERT_EQ(
                    reinterpret_cast<uintptr_t>(p) % StaffClassAlignment(StaffAlignClass(request.alignment)),
                    0u);
                ASSERT_GE(request.size, size);
                // Inside a group the granted size is no measure of the bytes behind the pointer:
                // it can include padding in front, 48 for 20 bytes aligned to 64, or report a
                // whole new container, 3872 for 32 bytes. Filling that much would overwrite other
                // pieces.
                const uint32_t bytes = openGroup >= 0 ? size : static_cast<uint32_t>(request.size);
                memset(p, nextFill, bytes);
                // While a group is open, the allocation belongs to it, so the piece is tied to
                // that group and is released with it.
                live.push_back({p, bytes, nextFill, openGroup});
                // Runs through 1 to 250 and back to 1, since 250 % 250 + 1 = 1. A fill is
                // therefore never 0, and neighbouring allocations carry different values.
                nextFill = static_cast<uint8_t>(nextFill % 250 + 1);
            }
        } else if (action < 90) {
            // Release an ordinary block (group members are never released on their own).
            if (!live.empty()) {
                const size_t i = rng() % live.size();
                // Picking a group member makes this step do nothing. Its pointer has no separate
                // header to release.
                if (live[i].group < 0) {
                    ASSERT_TRUE(check(live[i]));
                    // For an ordinary block bytes is the granted size, so the released size must
                    // match it exactly. The pattern is checked first, while the block is still
                    // owned.
                    EXPECT_EQ(heap.Release(live[i].p), live[i].bytes);
                    live.erase(live.begin() + static_cast<long>(i));
                }
            }
        } else if (action < 92) {
            // Adopt an ordinary block as the first container of a group.
            if (openGroup < 0 && !live.empty()) {
                const size_t i = rng() % live.size();
                ALLOC_REQUEST none{};
                if (live[i].group < 0 && heap.BeginGroupOn(live[i].p, none)) {
                    openGroup = static_cast<int>(groups.size());
                    groups.push_back({live[i].p, true});
                    // From here on the block counts as a member, which keeps the branch above from
                    // releasing it alone.
                    live[i].group = openGroup;
                    // An adopted block counts as fully used, because its old contents stay in
                    // place; later pieces go behind them.
                    EXPECT_EQ(heap.GetGroupUsed(), live[i].bytes);
                }
            }
        } else if (action < 94) {
            if (openGroup < 0) {
                // Half of the groups ask for size 0 and so take nearly all that is available; the
                // others ask for up to 2047 bytes and may have to grow.
                ALLOC_REQUEST request{rng() % 2 == 0 ? 0u : rng() % 2048, 0, 0};
                auto* head = static_cast<uint8_t*>(heap.BeginGroup(request));
                if (head != nullptr) {
                    openGroup = static_cast<int>(groups.size());
                    groups.push_back({head, true});
                }
            }
        } else if (action < 97) {
            if (openGroup >= 0) {
                heap.EndGroup();
                groups[openGroup].open = false;
                openGroup = -1;
            }
        } else {
            for (size_t g = 0; g < groups.size(); ++g) {
                // Takes the lowest-numbered closed group that still has a head, one for each step.
                // An open group is passed over, since the heap refuses to release its first
                // container.
                if (groups[g].head != nullptr && !groups[g].open) {
                    releaseGroup(static_cast<int>(g));
                    break;
                }
            }
        }
        // Checked after each step, including refused and idle ones, so a failure points at the
        // step that caused it.
        ASSERT_TRUE(heap.CheckIntegrity()) << "step " << step;
    }
    // The loop may stop with a group still open, and its head could not be released below until
    // the group has ended.
    if (openGroup >= 0) {
        heap.EndGroup();
        groups[openGroup].open = false;
    }
    for (size_t g = 0; g < groups.size(); ++g) {
        if (groups[g].head != nullptr) releaseGroup(static_cast<int>(g));
    }
    // With all groups gone, only ordinary blocks remain, and each of them must still hold its
    // pattern.
    for (const Live& l : live) {
        ASSERT_TRUE(check(l));
        EXPECT_GT(heap.Release(l.p), 0u);
    }
    // Reaching 0 shows that the free blocks merged and went back to the top, since one left in the
    // middle would keep the used extent up.
    EXPECT_EQ(heap.GetUsedSize(), 0u);
    EXPECT_EQ(heap.GetBlockCount(), 0u);
    EXPECT_TRUE(heap.CheckIntegrity());
}

}  // namespace
}  // namespace varo
