// Draw interfaces and colour words: nodes recorded from an owner area and replayed in order,
// marks that count but are never called, reset and failed allocations; colour words packed and
// unpacked with the 1/255 factor and truncation.
#include "engine/render/draw/draw_interface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "engine/render/draw/draw_command.h"
#include "tests/support/peek/engine/render/draw/draw_interface_peek.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

// The node callback is a plain function pointer with no captures, so what it records has to land
// in static storage. The list outlives each test, which is why the fixture's constructor clears
// it.
std::vector<std::pair<uint64_t, uint64_t>>& Calls() {
    static std::vector<std::pair<uint64_t, uint64_t>> calls;
    return calls;
}

// Adds the context's address to the user data, so one recorded pair checks both arguments: context
// 0x100 with user data 1 is stored as 0x101.
void RecordInterfaceNode(CDrawContext* context, uint64_t userData, uint64_t parameter) {
    Calls().emplace_back(userData + reinterpret_cast<uintptr_t>(context), parameter);
}

class DrawIFTest : public ::testing::Test {
protected:
    DrawIFTest() {
        Calls().clear();
        m_drawIF.SetOwner(&m_alloc);
    }
    ~DrawIFTest() override {
        m_drawIF.Reset();
        // Nodes go back with their area (the interface never frees them).
        EXPECT_EQ(m_alloc.FreeCalls(), 0u);
    }
    // Declared before the interface that holds a pointer to it, so it is destroyed after that
    // interface.
    test::TestAllocator m_alloc;
    CDrawIF m_drawIF;
};

TEST_F(DrawIFTest, ReplaysCallbacksInOrderAndSkipsMarks) {
    m_drawIF.Invoke(nullptr);  // empty: nothing
    EXPECT_TRUE(Calls().empty());
    m_drawIF.AddCallback(&RecordInterfaceNode, 1, 10);
    m_drawIF.AddMark(77);
    m_drawIF.AddCallbackWithData(&RecordInterfaceNode, 2, 20, 0xABC);
    m_drawIF.AddMark2();
    m_drawIF.AddMark3();
    m_drawIF.AddMark4();
    // Two callbacks plus four marks: marks take nodes and count like callbacks.
    EXPECT_EQ(m_drawIF.GetNodeCount(), 6u);
    EXPECT_EQ(varo::DrawIFPeek::GetAddedCount(m_drawIF), 6u);
    EXPECT_EQ(m_alloc.LastRequestAlignment(), 16u);
    // A mark is a node with a null callback, which is how replay tells it apart. Its user data
    // holds the kind of mark, 1 for AddMark up to 4 for AddMark4, and AddMark's argument goes into
    // the parameter.
    const DRAW_NODE* mark = m_drawIF.GetFirstNode()->next;
    EXPECT_EQ(mark->callback, nullptr);
    EXPECT_EQ(mark->userData, 1u);
    EXPECT_EQ(mark->parameter, 77u);
    EXPECT_EQ(mark->next->extra, 0xABCu);
    EXPECT_EQ(m_drawIF.GetLastNode()->userData, 4u);
    EXPECT_EQ(m_drawIF.GetLastNode()->previous->userData, 3u);

    // The address is made up and is never dereferenced here, since the callback only does
    // arithmetic on it.
    m_drawIF.Invoke(reinterpret_cast<CDrawContext*>(uintptr_t{0x100}));
    EXPECT_EQ(Calls(), (std::vector<std::pair<uint64_t, uint64_t>>{{0x101, 10}, {0x102, 20}}));

    EXPECT_EQ(m_drawIF.Reset(), 0);
    EXPECT_EQ(m_drawIF.GetFirstNode(), nullptr);
    EXPECT_EQ(varo::DrawIFPeek::GetAddedCount(m_drawIF), 0u);
    Calls().clear();
    m_drawIF.Invoke(nullptr);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(DrawIFTest, AFailedAllocationChangesNothing) {
    m_drawIF.AddCallback(&RecordInterfaceNode, 1, 0);
    m_alloc.SetFailing(true);
    m_drawIF.AddCallback(&RecordInterfaceNode, 2, 0);
    m_drawIF.AddMark(5);
    // Both counters and both end pointers must still describe the single first node; a null next
    // shows that no half-made node was linked.
    EXPECT_EQ(m_drawIF.GetNodeCount(), 1u);
    EXPECT_EQ(varo::DrawIFPeek::GetAddedCount(m_drawIF), 1u);
    EXPECT_EQ(m_drawIF.GetFirstNode(), m_drawIF.GetLastNode());
    EXPECT_EQ(m_drawIF.GetLastNode()->next, nullptr);
    CDrawIF orphan;  // no owner: nothing is appended
    orphan.AddCallback(&RecordInterfaceNode, 1, 0);
    EXPECT_EQ(orphan.GetNodeCount(), 0u);
}

TEST(ColorWord, PacksAndUnpacksChannels) {
    const float red[4] = {1.0f, 0.0f, 0.0f, 1.0f};
    EXPECT_EQ(Float4ToColor(red), 0xFF0000FFu);
    // Each channel is scaled by 255 and cut: 127.5 gives 0x7F, 63.75 gives 0x3F, 0.765 gives 0 and
    // 254.745 gives 0xFE. Red is the top byte and alpha the lowest.
    EXPECT_EQ(Float4ToColor(0.5f, 0.25f, 0.003f, 0.999f), 0x7F3F00FEu);  // truncated
    const ColorFloat4 c = ColorToFloat4(0x80FF0040u);
    // Exact float comparison holds because the expected value uses the same factor; dividing by
    // 255 instead could differ in the last bit.
    EXPECT_EQ(c.r, 128.0f * kColorByteToFloat);
    EXPECT_EQ(c.g, 255.0f * kColorByteToFloat);
    EXPECT_EQ(c.b, 0.0f);
    EXPECT_EQ(c.a, 64.0f * kColorByteToFloat);
    EXPECT_EQ(GetColorRed(0x12345678u), 0x12u);
    EXPECT_EQ(GetColorGreen(0x12345678u), 0x34u);
    EXPECT_EQ(GetColorBlue(0x12345678u), 0x56u);
    EXPECT_EQ(GetColorAlpha(0x12345678u), 0x78u);
    EXPECT_EQ(GetColorAlphaFloat(0x000000FFu), 255.0f * kColorByteToFloat);
    // Out of range keeps the low 8 bits; NaN gives 0.
    EXPECT_EQ(FloatToColorByte(2.0f), static_cast<uint8_t>(510 & 0xFF));
    // C++ leaves converting NaN to an integer undefined, so a bare cast could not guarantee this
    // result.
    EXPECT_EQ(FloatToColorByte(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_STREQ(GetShaderPlatformName(), "dx11");
    EXPECT_EQ(MapPlatformMode(true), 2u);
    EXPECT_EQ(MapPlatformMode(false), 1u);
}

}  // namespace
}  // namespace varo
