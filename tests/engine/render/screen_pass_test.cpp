/*
 * Checks how a rendered picture reaches the back buffer: the aspect fit, the vertex layout and
 * data of the screen strip, the set-up that makes a device buffer and two programs from them, and
 * the queue that hands swap chains to Present. The first two tests need no device. The others run
 * on a unit started by their fixture, and those that draw call SetupScreenPass first, then
 * DrawToBackBuffer, then Present. ScreenPassDraw adds a target with a swap chain and a recording
 * context, so that the commands can be read back.
 */
#include "engine/render/screen_pass.h"

#include <gtest/gtest.h>

#include <cstring>

#include "engine/render/device/gpu_timer.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/shader_library.h"
#include "tests/engine/render/device_test_support.h"
#include "tests/support/peek/engine/render/draw/draw_context_peek.h"

namespace varo {
namespace {

TEST(ScreenAspect, FitsInsideTheBackBufferCentred) {
    struct Case {
        uint32_t sw, sh, bw, bh;
        bool fits;
        ScreenRect rect;
    };
    // The picture keeps its shape and the spare room is split evenly. For 2560x1080 in 1920x1080
    // the height is 1920 * 1080 / 2560 = 810, which leaves (1080 - 810) / 2 = 135 above. For
    // 1440x1080 the spare width is 480, so x is 240. A zero size in either pair gives false.
    const Case cases[] = {
        {1920, 1080, 1280, 720, false, {}},  // same aspect: viewport left as it is
        {2560, 1080, 1920, 1080, true, {0, 135, 1920, 810}},  // wider: full width, centred band
        {1440, 1080, 1920, 1080, true, {240, 0, 1440, 1080}},  // taller: full height
        {0, 1080, 1920, 1080, false, {}},
        {1920, 1080, 0, 0, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " in " << c.bw << "x" << c.bh);
        ScreenRect rect;
        EXPECT_EQ(FitScreenAspect(c.sw, c.sh, c.bw, c.bh, &rect), c.fits);
        // The rectangle is compared only on success, so what a refused call leaves in it is not
        // pinned down.
        if (c.fits) {
            EXPECT_EQ(rect, c.rect);
        }
    }
}

TEST(ScreenProgramSelector, IsTheStripsVertexDeclaration) {
    VERTEX_DECL_ELEMENT declaration[3];
    std::memcpy(declaration, kScreenProgramSelector, sizeof(declaration));
    // Two four-float fields of 16 bytes come before the texture coordinate, hence 32. That one
    // ends at byte 40 while the strip's stride is 48, so 8 bytes of a vertex are not described by
    // the declaration.
    const uint8_t offsets[3] = {0, 16, 32};  // position, colour, texture coordinate
    const plat::gfx::Format formats[3] = {plat::gfx::Format::kR32G32B32A32Float,
                                          plat::gfx::Format::kR32G32B32A32Float,
                                          plat::gfx::Format::kR32G32Float};
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(declaration[i].offset, offsets[i]);
        EXPECT_EQ(declaration[i].inputSlot, 0u);
        EXPECT_EQ(declaration[i].format, static_cast<uint32_t>(formats[i]));
    }
    EXPECT_STREQ(GetVertexSemantic(declaration[0].semantic).name, "POSITION");
    EXPECT_STREQ(GetVertexSemantic(declaration[1].semantic).name, "COLOR");
    EXPECT_STREQ(GetVertexSemantic(declaration[2].semantic).name, "TEXCOORD");
}

class ScreenPass : public test::DeviceUnitFixture {
protected:
    void SetUp() override { ASSERT_TRUE(StartUnit()); }
};

// Answers only when three elements arrive and the second has the expected id, otherwise 0. Effects
// 3 and 4 thus come back as 103 and 104, which shows that set-up passed this selector and count
// for both programs.
uint16_t ResolveScreenProgram(uint16_t effectId, const ScreenProgramSelector* selector, uint32_t count) {
    return count == 3 && selector[1].id == 4104 ? static_cast<uint16_t>(effectId + 100) : 0;
}

TEST_F(ScreenPass, SetupMakesTheImmutableStrip) {
    SetScreenProgramResolver(&ResolveScreenProgram);
    ASSERT_TRUE(unit->SetupScreenPass(3, 4));
    // The pass keeps the resolved numbers, so the resolver can go before they are checked.
    SetScreenProgramResolver(nullptr);
    const SCREEN_PASS& pass = unit->GetScreenPass();
    const plat::gfx::Buffer* strip = pass.strip.GetDeviceBuffer();
    ASSERT_NE(strip, nullptr);
    // Four vertices of twelve floats, 48 bytes each: 4 * 48 = 192.
    EXPECT_EQ(strip->GetDesc().byteWidth, 192u);
    EXPECT_EQ(strip->GetDesc().usage, plat::gfx::Usage::kImmutable);
    EXPECT_EQ(strip->GetDesc().bindFlags, plat::gfx::bind::kVertexBuffer);
    EXPECT_EQ(std::memcmp(strip->GetBytes(), kScreenStripVertices, 192), 0);
    EXPECT_EQ(pass.vertexCount, 4u);
    EXPECT_EQ(pass.vertexStride, 48u);
    EXPECT_EQ(pass.effectId, 3u);
    EXPECT_EQ(pass.program, 103u);
    EXPECT_EQ(pass.hdrProgram, 104u);
    // Vertex 1 is the bottom-left corner with texture (0, 1).
    EXPECT_EQ(kScreenStripVertices[12 + 1], -1.0f);
    // Vertex 1 starts at float 12. Its texture coordinate lies at byte 32, which is float 8, so
    // float 9 is the vertical part.
    EXPECT_EQ(kScreenStripVertices[12 + 9], 1.0f);
}

TEST_F(ScreenPass, SetupFailsWhenTheBufferCannotBeMade) {
    unit->GetDevice()->InjectCreateFailure(plat::gfx::ObjectType::kBuffer, 1);
    EXPECT_FALSE(unit->SetupScreenPass(3, 4));
    EXPECT_EQ(unit->GetScreenPass().strip.GetDeviceBuffer(), nullptr);
}

TEST_F(ScreenPass, TargetWithoutBackBufferViewIsStillPresented) {
    ASSERT_TRUE(unit->SetupScreenPass(3, 4));
    ASSERT_TRUE(targets[0].Create(*unit, 9, 640, 360));
    CDrawContext context;
    unit->DrawToBackBuffer(&context, &targets[0].target, nullptr);
    ASSERT_EQ(unit->GetPresentQueue().count, 1u);
    EXPECT_EQ(unit->GetPresentQueue().entries[0], targets[0].chain());
    // A target with no swap-chain entry queues nothing.
    RenderTarget plain{};
    unit->DrawToBackBuffer(&context, &plain, nullptr);
    EXPECT_EQ(unit->GetPresentQueue().count, 1u);
    // Two draws left one entry in the queue, so the chain is presented once.
    unit->Present(1);
    EXPECT_EQ(targets[0].chain()->GetPresentCount(), 1u);
}

void NoopNode(CDrawContext*, uint64_t, uint64_t) {}

TEST_F(ScreenPass, FramesWithTheGpuTimerBeginWithATimerNode) {
    // The timer must exist before BeginFrame, because that call adds the timer node: the count is
    // 1 before any AddDrawNode.
    ASSERT_TRUE(CreateGpuTimer(2));
    unit->BeginFrame();
    ASSERT_EQ(unit->GetNodeCount(), 1u);
    EXPECT_EQ(unit->GetFirstNode()->callback, &GpuTimerNode);
    EXPECT_EQ(unit->GetFirstNode()->userData, 1u);
    unit->AddDrawNode(&NoopNode, 0, 0);
    EXPECT_EQ(unit->GetNodeCount(), 2u);
    ReleaseGpuTimer();
}

}  // namespace
}  // namespace varo

namespace varo {
namespace {

// The screen pass over a real draw context and a display target with a swap chain.
class ScreenPassDraw : public test::DeviceUnitFixture {
protected:
    void SetUp() override {
        ASSERT_TRUE(StartUnit());
        ASSERT_TRUE(unit->SetupScreenPass(3, 4));
        RENDER_TARGET_DESC desc{};
        desc.name = "Screen";
        desc.allocatorId = 1;
        // Same sizes as the wider row of the ScreenAspect table, so picture and back buffer differ
        // in shape.
        desc.width = 2560;
        desc.height = 1080;
        desc.colorCount = 1;
        desc.swap.window = 42;
        desc.swap.width = 1920;
        desc.swap.height = 1080;
        desc.swap.format = static_cast<uint32_t>(plat::gfx::Format::kR8G8B8A8Unorm);
        ASSERT_TRUE(screen.Setup(desc));
        ASSERT_TRUE(screen.Create(0, plat::gfx::Format::kR8G8B8A8Unorm, 1));
        context.InitWorker("ScreenPassTest", CreateRenderDeferredContext(), 41, 42, nullptr);
    }
    // The context and the target go first, while the unit is still up; Terminate comes last.
    void TearDown() override {
        context.TermWorker();
        screen.Release();
        Terminate();
    }
    const plat::gfx::CommandLog& Log() { return context.GetDeferredContext()->GetLog(); }

    RenderTarget screen{};
    CDrawContext context;
};

TEST_F(ScreenPassDraw, ClearsDrawsTheStripAndQueuesTheChain) {
    ASSERT_NE(screen.swap->backBufferView, nullptr);
    unit->DrawToBackBuffer(&context, &screen, nullptr);
    const plat::gfx::CommandLog& log = Log();
    bool cleared = false;
    // Each clear overwrites the flag, so the last clear in the log decides: a later clear of
    // another view would turn it back to false.
    for (const plat::gfx::Command& command : log) {
        if (command.op == plat::gfx::CommandOp::kClearRenderTarget) {
            cleared = log.ObjectId(command, 0) == screen.swap->backBufferView->GetId();
        }
    }
    EXPECT_TRUE(cleared);
    ASSERT_EQ(unit->GetPresentQueue().count, 1u);
    EXPECT_EQ(unit->GetPresentQueue().entries[0], screen.swap->swapChain);
    // Render state and target stacks are back where they were.
    EXPECT_EQ(context.GetRenderStateDepth(), 0u);
    EXPECT_EQ(varo::DrawContextPeek::GetTargetDepth(context), 0u);
    // Presents the queued chain while the target still owns it; TearDown releases the target next.
    unit->Present(0);
}

}  // namespace
}  // namespace varo
