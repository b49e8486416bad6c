#include "engine/foundation/memory/double_buffer_memory.h"
#include "tests/support/peek/engine/foundation/memory/double_buffer_memory_peek.h"

#include <gtest/gtest.h>

#include <cstring>

namespace varo {
namespace {

class DoubleBufferTest : public ::testing::Test {
protected:
    void SetUp() override { memory.Setup(buffer, 1000); }

    // Offset of a block from the buffer start, or -1 for null.
    long Take(uint32_t size, uint32_t alignment = 16) {
        ALLOC_REQUEST request{size, alignment, 0};
        void* p = memory.Alloc(request);
        return p ? static_cast<char*>(p) - buffer : -1;
    }

    alignas(16) char buffer[1024] = {};
    CDoubleBufferMemoryBase memory;
};

// Frames of 600, then 300 (+200 refused), then the top remainder and the wrap below 600.
TEST_F(DoubleBufferTest, BlocksSurviveTheNextFrameAndWrap) {
    EXPECT_EQ(Take(600), 0);
    memory.Update();
    EXPECT_EQ(varo::DoubleBufferMemoryBasePeek::GetLimit(memory), 1000u);
    EXPECT_EQ(varo::DoubleBufferMemoryBasePeek::GetFrameStart(memory), 600u);
    EXPECT_EQ(Take(300), 608);
    EXPECT_EQ(Take(200), -1);  // may not wrap below a limit equal to the size
    memory.Update();
    EXPECT_EQ(varo::DoubleBufferMemoryBasePeek::GetLimit(memory), 600u);
    EXPECT_EQ(varo::DoubleBufferMemoryBasePeek::GetFrameStart(memory), 908u);
    EXPECT_EQ(Take(88), 912);
    EXPECT_EQ(Take(601), -1);  // would reach into the previous frame
    EXPECT_EQ(varo::DoubleBufferMemoryBasePeek::GetTopGap(memory), 1000u);
    EXPECT_EQ(Take(600), 0);
    EXPECT_EQ(memory.GetUsedSize(), 300u + 88 + 600);
    EXPECT_EQ(memory.GetBlockCount(), 3u);
    EXPECT_EQ(varo::DoubleBufferMemoryBasePeek::GetPeakBytes(memory), 988u);
}

TEST_F(DoubleBufferTest, TopGapIsFilledAfterTheFrameWrapped) {
    EXPECT_EQ(Take(500), 0);
    memory.Update();  // limit 1000, frame start 500
    EXPECT_EQ(Take(400), 512);
    memory.Update();  // limit 500, frame start 912
    EXPECT_EQ(Take(200), 0);  // top too small: wraps, the gap starts at 912
    EXPECT_EQ(varo::DoubleBufferMemoryBasePeek::GetTopGap(memory), 912u);
    EXPECT_EQ(Take(40), 912);  // gap block: count grows, cursor and bytes stay
    EXPECT_EQ(varo::DoubleBufferMemoryBasePeek::GetTopGap(memory), 952u);
    EXPECT_EQ(memory.GetCursor(), 200u);
    EXPECT_EQ(memory.GetBlockCount(), 3u);
    EXPECT_EQ(memory.GetUsedSize(), 600u);
    EXPECT_EQ(Take(32), 960);  // still fits the gap
    EXPECT_EQ(Take(100), 208);  // 960 + 100 passes the end: from the cursor
    EXPECT_EQ(Take(200), -1);  // 320 + 200 passes the limit 500
    EXPECT_EQ(Take(176), 320);
}

// A frame that fills the top exactly continues at the start; an older gap position from a
// refused wrap must not be handed out again over the blocks just given.
TEST_F(DoubleBufferTest, ExactFillOfTheTopLeavesNoGap) {
    EXPECT_EQ(Take(400), 0);
    memory.Update();  // limit 1000, start 400
    EXPECT_EQ(Take(96), 400);
    memory.Update();  // limit 400, start 496
    EXPECT_EQ(Take(600), -1);  // top refuses, wrap refuses (600 > 400)
    EXPECT_EQ(Take(504), 496);  // fills the top exactly: cursor goes to 0
    EXPECT_EQ(memory.GetCursor(), 0u);
    EXPECT_EQ(varo::DoubleBufferMemoryBasePeek::GetTopGap(memory), 1000u);
    EXPECT_EQ(Take(16), 0);
}

TEST_F(DoubleBufferTest, FrameWithoutAllocationDoesNotFlip) {
    EXPECT_EQ(Take(600), 0);
    memory.Update();
    memory.Update();
    memory.Update();
    EXPECT_EQ(varo::DoubleBufferMemoryBasePeek::GetLimit(memory), 1000u);
    EXPECT_EQ(varo::DoubleBufferMemoryBasePeek::GetFrameStart(memory), 600u);
    EXPECT_EQ(memory.GetUsedSize(), 600u);
    EXPECT_EQ(Take(500), -1);  // the first frame's 600 bytes are still protected
}

TEST_F(DoubleBufferTest, AlignmentFollowsTheBaseAddress) {
    CDoubleBufferMemoryBase odd;
    odd.Setup(buffer + 8, 512);
    ALLOC_REQUEST r{10, 64, 0};
    auto* p = static_cast<char*>(odd.Alloc(r));
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 64, 0u);
    EXPECT_LT(p - (buffer + 8), 64);
}

TEST_F(DoubleBufferTest, LargestFree) {
    EXPECT_EQ(memory.GetLargestFree(16), 1000u);
    Take(600);
    memory.Update();
    EXPECT_EQ(memory.GetLargestFree(16), 1000u - 608);
    Take(300);
    memory.Update();  // limit 600, cursor 908: the top keeps 88, the start 600
    EXPECT_EQ(memory.GetLargestFree(16), 600u);
    Take(550);  // wraps: gap from 908, cursor 550
    EXPECT_EQ(memory.GetLargestFree(16), 88u);
}

TEST(DoubleBuffer, ReleaseAndResetDoNothingAndNoBufferGivesNull) {
    CDoubleBufferMemoryBase memory;
    EXPECT_STREQ(memory.GetName(), "DoubleBufferMemory");
    ALLOC_REQUEST r{16, 16, 0};
    EXPECT_EQ(memory.Alloc(r), nullptr);
    memory.Setup(nullptr, 4096);
    EXPECT_EQ(memory.Alloc(r), nullptr);
    EXPECT_EQ(memory.GetSize(), 0u);
    alignas(16) char buffer[64];
    memory.Setup(buffer, 64);
    void* p = memory.Alloc(r);
    EXPECT_EQ(memory.Release(p), 0u);
    memory.Reset();
    EXPECT_EQ(memory.GetBlockCount(), 1u);
    ALLOC_REQUEST huge{uint64_t{1} << 32, 16, 0};
    EXPECT_EQ(memory.Alloc(huge), nullptr);
}

}  // namespace
}  // namespace varo
