// Render targets and screen layout of the draw context: the target stack and its limits, views
// sent only when they change, textures unbound from shader inputs when they become targets, the
// swap chain's back buffer for selection 0, clears, the viewport and its aspect fit,
// reference-screen scissors and layout transforms, and the clear nodes' target masks.
#include <gtest/gtest.h>

#include "engine/foundation/math.h"
#include "engine/render/draw/draw_command.h"
#include "engine/render/draw/draw_worker.h"
#include "engine/render/screen_layout.h"
#include "platform/gfx/gfx.h"
#include "tests/engine/render/draw_test_support.h"
#include "tests/support/peek/engine/render/draw/draw_context_peek.h"

namespace varo {
namespace {

using plat::gfx::CommandOp;

class DrawTargetsTest : public test::DrawContextTest {};

TEST_F(DrawTargetsTest, StackLimitsAndTheTargetApply) {
    RenderTarget* t = MakeTarget(64, 32, 2, true);
    EXPECT_EQ(m_context->PopRenderTarget(), nullptr);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(m_context->PushRenderTarget(t, 1, true));
    EXPECT_FALSE(m_context->PushRenderTarget(t, 3, false));
    EXPECT_EQ(varo::DrawContextPeek::GetTargetDepth(*m_context), 4);
    EXPECT_EQ(m_context->GetRenderTargetSelection(), 0x8001);

    m_context->CommitState();
    EXPECT_EQ(Log().Count(CommandOp::kSetRenderTargets), 1u);
    EXPECT_EQ(m_deferred->GetState().targets[0], t->colors[0].view);
    EXPECT_EQ(m_deferred->GetState().depthView, t->depth->view);
    const plat::gfx::Viewport expected{0, 0, 64, 32, 0, 1};
    EXPECT_EQ(m_deferred->GetState().viewports[0], expected);
    // The same views again: nothing is sent.
    m_context->SetRenderTarget(t, 1, false);
    m_context->SetRenderTarget(t, 1, true);
    m_deferred->ClearLog();
    m_context->CommitState();
    EXPECT_EQ(Log().Count(CommandOp::kSetRenderTargets), 0u);
    // Selecting both colour targets collects both views in order.
    m_context->SetRenderTarget(t, 3, false);
    m_context->CommitState();
    EXPECT_EQ(m_deferred->GetState().targets[1], t->colors[1].view);
    EXPECT_EQ(m_deferred->GetState().depthView, nullptr);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(m_context->PopRenderTarget(), t);
    EXPECT_EQ(m_context->PopRenderTarget(), nullptr);
}

TEST_F(DrawTargetsTest, FrameResetEmptiesLevelsARunLeftPushed) {
    RenderTarget* start = MakeTarget(32, 32, 1, true);
    RenderTarget* other = MakeTarget(16, 16, 1, false);
    SetDrawFrameStartTarget(start);
    for (int run = 0; run < 3; ++run) {
        m_context->ResetFrameState();
        EXPECT_EQ(varo::DrawContextPeek::GetTargetDepth(*m_context), 1) << run;
        EXPECT_EQ(m_context->GetRenderTarget(), start);
        EXPECT_EQ(m_context->GetRenderTargetSelection(), 0x8001);
        // A callback that forgets its pops, including an embedded record.
        EXPECT_TRUE(m_context->PushRenderTarget(other, 1, false));
        EXPECT_TRUE(m_context->PushCustomRenderTarget(true));
        m_context->PopRenderTarget();  // the worker pops one level at the end of the run
    }
    m_context->ResetFrameState();
    EXPECT_EQ(varo::DrawContextPeek::GetTargetDepth(*m_context), 1);
    EXPECT_TRUE(m_context->PushRenderTarget(other, 1, false));  // room left
    m_context->PopRenderTarget();
    m_context->PopRenderTarget();
    SetDrawFrameStartTarget(nullptr);
}

TEST_F(DrawTargetsTest, ATextureBecomingATargetLeavesTheShaderInputs) {
    RenderTarget* t = MakeTarget(16, 16, 1, false);
    CTextureView view;
    ASSERT_TRUE(view.SetColorTarget(t, 0));
    m_context->SetPixelTexture(3, &view, view.m_pTexture);
    EXPECT_EQ(varo::DrawContextPeek::GetBoundTextureCount(*m_context), 1u);
    m_context->PushRenderTarget(t, 1, false);
    m_context->CommitState();
    m_context->BindShaderResources();
    EXPECT_EQ(m_context->GetResourceSlot(CDrawContext::kStagePixel, 3)->holder, nullptr);
    EXPECT_EQ(varo::DrawContextPeek::GetBoundTextureCount(*m_context), 0u);
    EXPECT_EQ(Log().Count(CommandOp::kSetShaderResources), 0u);
    EXPECT_EQ(m_deferred->GetStats().hazards, 0u);
    view.Release();
}

TEST_F(DrawTargetsTest, SelectionZeroBindsTheBackBuffer) {
    RenderTarget& t = m_targets.emplace_back();
    RENDER_TARGET_DESC desc{};
    desc.allocatorId = 1;
    desc.width = 64;
    desc.height = 64;
    desc.colorCount = 1;
    desc.swap.window = 1;
    desc.swap.width = 40;
    desc.swap.height = 30;
    desc.swap.format = static_cast<uint32_t>(plat::gfx::Format::kR8G8B8A8Unorm);
    ASSERT_TRUE(t.Setup(desc));
    ASSERT_TRUE(t.Create(0, plat::gfx::Format::kR8G8B8A8Unorm, 1));
    m_context->PushRenderTarget(&t, 0, false);
    m_context->CommitState();
    EXPECT_EQ(m_deferred->GetState().targets[0], t.swap->backBufferView);
    EXPECT_EQ(m_deferred->GetState().targets[1], nullptr);
    EXPECT_EQ(m_deferred->GetState().viewports[0].width, 40.0f);
    EXPECT_EQ(m_deferred->GetState().viewports[0].height, 30.0f);
}

TEST_F(DrawTargetsTest, ClearsGiveTheColourToTheFirstSelectedTarget) {
    RenderTarget* t = MakeTarget(8, 8, 3, true);
    const float red[4] = {1, 0, 0, 1};
    m_context->Clear(t, red, 0x301);
    ASSERT_EQ(Log().Count(CommandOp::kClearRenderTarget), 2u);
    EXPECT_EQ(Log().ObjectId(Log()[0], 0), t->colors[0].view->GetId());
    EXPECT_EQ(Log().ObjectId(Log()[1], 0), t->colors[1].view->GetId());
    const auto colour = [&](size_t i) {
        float c[4];
        std::memcpy(c, Log().Data(Log()[i]).data(), sizeof c);
        return c[0];
    };
    EXPECT_EQ(colour(0), 1.0f);
    EXPECT_EQ(colour(1), 0.0f);
    m_deferred->ClearLog();
    m_context->Clear(t, red, 0x6);
    ASSERT_EQ(Log().Count(CommandOp::kClearDepthStencil), 1u);
    EXPECT_EQ(Log()[0].args[0], plat::gfx::clear_flags::kDepth | plat::gfx::clear_flags::kStencil);
    // A target without depth ignores the depth bits.
    m_deferred->ClearLog();
    m_context->Clear(MakeTarget(8, 8, 1, false), red, 0x2);
    EXPECT_TRUE(Log().empty());
}

TEST(DrawClearNode, TargetMasksCountBoundTargets) {
    struct Case {
        uint32_t selection, mask, expected;
    };
    for (const Case& c : {Case{0x7, 0, 0x7}, Case{0x7, 0xFFFF, 0x7}, Case{0x7, 0b10, 0b10},
                          Case{0x7, 0b101, 0b101}, Case{0b1010, 0b10, 0b1000}, Case{0x8003, 0b1, 0b1}}) {
        EXPECT_EQ(NarrowClearSelection(c.selection, c.mask), c.expected) << c.selection << " " << c.mask;
    }
}

TEST_F(DrawTargetsTest, ClearNodeNarrowsTheCurrentSelection) {
    RenderTarget* t = MakeTarget(8, 8, 3, false);
    m_context->PushRenderTarget(t, 0x7, false);
    ClearNode(m_context.get(), 0xFF0000FFu, (0b10u << 8) | 1u);
    ASSERT_EQ(Log().Count(CommandOp::kClearRenderTarget), 1u);
    EXPECT_EQ(Log().ObjectId(Log()[0], 0), t->colors[1].view->GetId());
}

TEST_F(DrawTargetsTest, AspectFitAndScissors) {
    RenderTarget* t = MakeTarget(1920, 1200, 1, false);
    m_context->PushRenderTarget(t, 1, false);
    m_context->SetViewportAspectFit(1920, 1080, 0x0A);
    EXPECT_EQ(m_context->GetViewport(), (CDrawContext::Rect32{0, 60, 1920, 1080}));
    m_context->SetViewportAspectFit(1920, 1080, 0x06);
    EXPECT_EQ(m_context->GetViewport(), (CDrawContext::Rect32{0, 0, 1920, 1080}));
    m_context->SetViewportAspectFit(1600, 1200, 0x0B);  // wider target: pillar box at the end
    EXPECT_EQ(m_context->GetViewport(), (CDrawContext::Rect32{320, 0, 1600, 1200}));
    // A viewport of its own reaches the device at commit; the next target change replaces it.
    m_context->SetViewport(480, 0, 480, 1200);
    m_context->CommitState();
    EXPECT_EQ(m_deferred->GetState().viewports[0], (plat::gfx::Viewport{480, 0, 480, 1200, 0, 1}));
    RenderTarget* small = MakeTarget(64, 32, 1, false);
    m_context->PushRenderTarget(small, 1, false);
    EXPECT_EQ(m_context->GetViewport(), (CDrawContext::Rect32{0, 0, 64, 32}));
    m_context->PopRenderTarget();
    EXPECT_EQ(m_context->GetViewport(), (CDrawContext::Rect32{0, 0, 1920, 1200}));

    // Reference size equal to the size, scale mode 0, fit mode 2: the rectangle, rounded.
    m_context->SetScissorVirtual(10.4f, 20.6f, 100.5f, 50.2f, 0, 2);
    EXPECT_EQ(m_context->GetScissor(), (CDrawContext::Rect32{10, 21, 101, 50}));
    EXPECT_EQ(m_context->GetRenderState(30), 1);
    m_context->ResetScissor();
    EXPECT_EQ(m_context->GetScissor(), (CDrawContext::Rect32{0, 0, 1920, 1200}));
    EXPECT_EQ(m_context->GetRenderState(30), 0);

    // A wide target with a 1920 x 1080 reference: the centred logical screen is pillar-boxed.
    RenderTarget* wide = MakeTarget(2560, 1080, 1, false);
    wide->referenceWidth = 1920;
    wide->referenceHeight = 1080;
    m_context->PushRenderTarget(wide, 1, false);
    m_context->SetScissorVirtual(0, 0, 1920, 1080, 0x0A, 1);
    EXPECT_EQ(m_context->GetScissor(), (CDrawContext::Rect32{320, 0, 1920, 1080}));
    m_context->SetScissor(1, 2, 3, 4);
    m_context->CommitState();
    EXPECT_EQ(m_deferred->GetState().scissors[0], (plat::gfx::Rect{1, 2, 4, 6}));
}

TEST(ScreenLayout, AspectFitAndLayoutTransforms) {
    const ScreenLayoutTarget same{1920, 1080, 0, 0, 0};
    EXPECT_FLOAT_EQ(CalcScreenAspect(same), 1.0f);
    const ScreenLayoutTarget wide{2560, 1080, 1920, 1080, 0};
    EXPECT_FLOAT_EQ(CalcScreenAspect(wide), 2560.0f / 1920.0f);
    EXPECT_FLOAT_EQ(CalcScreenAspect(ScreenLayoutTarget{960, 1080, 1920, 1080, 1}), 1.0f);
    EXPECT_FLOAT_EQ(CalcScreenAspect(ScreenLayoutTarget{0, 0, 0, 0, 0}), 1.0f);  // no size: no division
    for (const ScreenLayoutTarget& empty : {ScreenLayoutTarget{0, 1080, 0, 0, 0}, ScreenLayoutTarget{1920, 0, 0, 0, 0}}) {
        const ScreenFit identity = CalcScreenFit(empty, 0x0A, 5);
        EXPECT_EQ(identity.scaleX, 1.0f);
        EXPECT_EQ(identity.scaleY, 1.0f);
        EXPECT_EQ(identity.offsetX, 0.0f);
        EXPECT_EQ(identity.offsetY, 0.0f);
    }

    ScreenFit fit = CalcScreenFit(wide, 0x0A, 1);  // mode 1 on a wide target: by height (3)
    EXPECT_FLOAT_EQ(fit.scaleX, 2560.0f / 1920.0f);
    EXPECT_FLOAT_EQ(fit.offsetX, 320.0f);
    EXPECT_FLOAT_EQ(CalcScreenFit(wide, 0x0B, 3).offsetX, 640.0f);
    EXPECT_FLOAT_EQ(CalcScreenFit(wide, 0x09, 3).offsetX, 0.0f);

    TMatrix24 t = {};
    t.m[0][0] = 1.0f;
    t.m[1][1] = 1.0f;
    AdjustLayoutTransform(&t, 0x0A, 1, wide);  // mode 3: x scale / k, centred
    EXPECT_FLOAT_EQ(t.m[0][0], 1920.0f / 2560.0f);
    EXPECT_FLOAT_EQ(t.m[0][3], 0.0f);  // h = 0 for the centre code
    TMatrix24 left = {};
    left.m[0][0] = 1.0f;
    AdjustLayoutTransform(&left, 0x09, 3, wide);  // start: offset (W - RW x H / RH) x -1 / (W k)
    EXPECT_FLOAT_EQ(left.m[0][3], -640.0f / (2560.0f * (2560.0f / 1920.0f)));

    SetScreenFitSwitch(true);
    TMatrix24 untouched = {};
    untouched.m[0][0] = 1.0f;
    AdjustLayoutTransform(&untouched, 0x0A, 3, wide);
    EXPECT_FLOAT_EQ(untouched.m[0][0], 1.0f);
    EXPECT_FLOAT_EQ(CalcScreenFit(wide, 0x0A, 3).scaleX, 1.0f);
    SetScreenFitSwitch(false);
}

// A projection for the 1920x1080 reference on a 2560x1080 target, fitted by height: its x row
// narrows to 3/4 and the reference screen keeps to the edge the alignment names (left: device x
// -1..0.5, centre: -0.75..0.75, right: -0.5..1); a target of the reference's own shape, or the
// screen-fit switch, leaves it as it is.
TEST(ScreenLayout, FittedProjectionsNarrowAndKeepToTheirAlignedEdge) {
    const ScreenLayoutTarget wide{2560, 1080, 1920, 1080, 0};
    const ScreenLayoutTarget same{1920, 1080, 0, 0, 0};
    struct Case {
        ScreenLayoutTarget target;
        uint8_t alignment;
        bool fitSwitch;
        float scaleX, shiftX;
    } cases[] = {{wide, 0x09, false, 0.75f, -0.25f}, {wide, 0x0A, false, 0.75f, 0.0f},
                 {wide, 0x0B, false, 0.75f, 0.25f},  {same, 0x09, false, 1.0f, 0.0f},
                 {wide, 0x09, true, 1.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        SetScreenFitSwitch(c.fitSwitch);
        TMatrix44 projection = GetIdentityMatrix44();
        FitViewportToAspect(&projection, c.alignment, 3, c.target);
        EXPECT_FLOAT_EQ(projection.m[0][0], c.scaleX);
        EXPECT_NEAR(projection.m[0][3], c.shiftX, 1e-6f);
        EXPECT_FLOAT_EQ(projection.m[1][1], 1.0f);
        EXPECT_NEAR(projection.m[1][3], 0.0f, 1e-6f);
    }
    SetScreenFitSwitch(false);
}

// The integer position fit: 1920x1080 shown on a 1440x1080 display (aspect 4/3, automatic mode
// by height) moves x left by (1920 x 1080 / 1080 - 1440) = 480, half of it centred; a tall target
// by width moves y; mode 5 moves by the plain size differences; zero sizes and the switch leave
// the position alone.
TEST(ScreenLayout, PositionFitMovesByWholePixels) {
    const ScreenLayoutTarget narrow{1920, 1080, 1440, 1080, 0};
    const ScreenLayoutTarget tall{1080, 1920, 1080, 1080, 0};
    struct Case {
        ScreenLayoutTarget target;
        uint8_t alignment, mode;
        int32_t x, y;
    } cases[] = {
        {narrow, 0x0A, 1, 100 - 240, 50},  // centre: half of 480
        {narrow, 0x0B, 1, 100 - 480, 50},  // right: all of it
        {narrow, 0x09, 1, 100, 50},  // left: none
        {narrow, 0, 0, 100 - 240, 50},  // 0 takes the defaults (centre, automatic)
        {tall, 0x0A, 1, 100, 50 - (1920 * 1080 / 1080 - 1080) / 2},  // aspect < 1: by width
        {tall, 0x05, 2, 100, 50},  // top: none
        {narrow, 0x0F, 5, 100 - (1440 - 1920), 50},  // right, bottom: x by Wd - We, y by Hd - He = 0
        {ScreenLayoutTarget{0, 1080, 1440, 1080, 0}, 0x0F, 5, 100, 50},
        {ScreenLayoutTarget{1920, 0, 0, 0, 0}, 0x0F, 2, 100, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.alignment) << " mode " << int(c.mode));
        int32_t x = 0, y = 0;
        ScreenFitPosition(c.target, &x, &y, 100, 50, c.alignment, c.mode);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, c.y);
    }
    SetScreenFitSwitch(true);
    int32_t x = 0, y = 0;
    ScreenFitPosition(narrow, &x, &y, 100, 50, 0x0B, 3);
    EXPECT_EQ(x, 100);
    SetScreenFitSwitch(false);
}

TEST(ScreenLayout, AlignSquaresFollowTheAspectAndTheEdge) {
    struct Case {
        float k;
        uint8_t alignment;
        float a, b;
    } cases[] = {
        {0.5f, 0x0F, 0.0f, 0.25f},  // k < 1: b = (k - 1)^2, bottom keeps it
        {0.5f, 0x05, 0.0f, -0.25f},  // top negates it
        {0.5f, 0x0A, 0.0f, 0.0f},  // middle clears it
        {2.0f, 0x0F, 0.25f, 0.0f},  // k >= 1: a = (1/k - 1)^2, right keeps it
        {2.0f, 0x0D, -0.25f, 0.0f},  // left negates it
        {2.0f, 0, 0.0f, 0.0f},  // the default (centre) clears it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.k << " " << int(c.alignment));
        float a = 9.0f, b = 9.0f;
        CalcAlignSquares(&a, &b, c.k, c.alignment);
        EXPECT_FLOAT_EQ(a, c.a);
        EXPECT_FLOAT_EQ(b, c.b);
    }
    SetScreenFitSwitch(true);
    float a = 9.0f, b = 9.0f;
    CalcAlignSquares(&a, &b, 0.5f, 0x0F);
    EXPECT_EQ(a, 0.0f);
    EXPECT_EQ(b, 0.0f);
    SetScreenFitSwitch(false);
}

TEST(ScreenLayout, AlignOffsetsKeepAScaledLayoutToItsEdge) {
    const ScreenLayoutTarget target{1920, 1080, 0, 0, 0};
    // Scale 0.5 with factors 1 and 0.5: gx = 1920 x 0.5 x 0.5 = 480, gy = 1080 x 0.5 x 0.5 x 0.5 = 135.
    struct Case {
        uint8_t code;
        float x, y;
    } cases[] = {{5, 480, -135}, {6, 0, -135}, {7, -480, -135}, {9, 480, 0},   {10, 0, 0}, {11, -480, 0},
                 {13, 480, 135}, {14, 0, 135}, {15, -480, 135}, {0, 0, 0},     {4, 0, 0}};
    for (const Case& c : cases) {
        float x = -1.0f, y = -1.0f;
        CalcAlignOffset(target, &x, &y, 0.5f, c.code, 1.0f, 0.5f);
        EXPECT_FLOAT_EQ(x, c.x) << int{c.code};
        EXPECT_FLOAT_EQ(y, c.y) << int{c.code};
    }
    float x = -1.0f, y = -1.0f;
    CalcAlignOffset(ScreenLayoutTarget{0, 0, 0, 0, 0}, &x, &y, 0.5f, 5, 1.0f, 1.0f);  // no size
    EXPECT_EQ(x, 0.0f);
    EXPECT_EQ(y, 0.0f);
    CalcAlignOffset(ScreenLayoutTarget{1920, 1080, 1440, 1080, 0}, &x, &y, 0.0f, 13, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ(x, 720.0f);  // the display width, not the target's
    EXPECT_FLOAT_EQ(y, 540.0f);
}

}  // namespace
}  // namespace varo
