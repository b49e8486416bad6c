// The screen-effect controller: modes waiting for their capture serial, effects drawn every frame
// after their capture and transitions only in the capture's frame, the radial blur's capture
// request, the 1/60 s step limit, the time rate, the uniform blocks with their guards, and on the
// recording device the programs, targets and views each draw callback uses.
#include "engine/pipeline/screen_effect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <utility>

#include "engine/pipeline/render_pipeline.h"
#include "tests/engine/pipeline/effect_pass_test_support.h"
#include "tests/engine/pipeline/screen_effect_test_support.h"
#include "tests/support/peek/engine/render/draw/draw_context_peek.h"

namespace varo {
namespace {

class ScreenEffectTest : public test::NodeRecordingTest {
protected:
    ScreenEffectTest() : m_block(std::make_unique<CRenderPipeline>()) {
        SetScreenEffectRateSource(&m_overRate);
        InitScreenEffects(&m_c, m_block.get());
    }
    ~ScreenEffectTest() override {
        SetScreenEffectRateSource(nullptr);
        m_block->Release();
    }
    // The pipeline's side of a frame: a pending request becomes a capture.
    void Capture() {
        if (m_block->m_screenCopyRequest != 0) {
            ++m_block->m_screenCopyCount;
            m_block->m_screenCopyRequest = 0;
        }
    }
    // Scene update then draw; answers the node appended this frame (null callback when none).
    test::NodeRecordingUnit::Node Frame(float dt = 1.0f / 60.0f) {
        m_unit.nodes.clear();
        UpdateScreenEffectsBy(&m_c, dt);
        DrawScreenEffects(&m_c);
        Capture();
        return m_unit.nodes.empty() ? test::NodeRecordingUnit::Node{} : m_unit.nodes.back();
    }

    float m_overRate = 0.5f;
    std::unique_ptr<CRenderPipeline> m_block;
    CScreenEffectController m_c{};
};

TEST_F(ScreenEffectTest, InitialAndResetState) {
    EXPECT_EQ(m_c.effectTween.GetValue(), 0.0f);
    EXPECT_EQ(m_c.transitionTween.GetValue(), 1.0f);
    EXPECT_FALSE(IsScreenEffectRunning(&m_c));
    EXPECT_EQ(m_c.posBlur.tint[1], 1.0f);
    EXPECT_EQ(m_c.gauss.iterationLimit, 12u);
    EXPECT_EQ(m_c.transitions[kTransitionCrossFade].record, m_c.effects[kEffectCapture].record);
    StartGaussEffect(&m_c, 1.0f, 1, 1, 2, 0);
    RequestEffectCapture(&m_c);
    Frame();
    Frame();
    EXPECT_EQ(m_c.activeMode, 1);
    ResetScreenEffects(&m_c);
    EXPECT_EQ(m_c.activeMode, 0);
    EXPECT_EQ(m_c.pendingMode, 0);
    EXPECT_EQ(m_c.effectTween.interp.progress, kEaseFinished);
    EXPECT_EQ(m_c.effectTween.interp.parameter, 2.0f);
    EXPECT_EQ(m_c.transitionTween.to, 1.0f);
}

TEST_F(ScreenEffectTest, EffectWaitsForItsCaptureThenDrawsEveryFrame) {
    StartGaussEffect(&m_c, 0.5f, 2.0f, 3.0f, 4.0f, 0);
    RequestEffectCapture(&m_c);
    EXPECT_EQ(m_block->m_screenCopyRequest, 1u);
    EXPECT_EQ(m_c.effectSerial, 1u);
    EXPECT_EQ(m_c.timeRate, 0.5f);
    // Frame 1: the capture has not happened when the effect updates: still pending, no node.
    EXPECT_EQ(Frame().callback, nullptr);
    EXPECT_EQ(m_c.pendingMode, 1);
    // Afterwards the effect is active and drawn in every frame, also after further captures.
    for (int i = 0; i < 5; ++i) {
        const auto node = Frame();
        EXPECT_EQ(node.callback, &DrawGaussBlurCb) << i;
        EXPECT_EQ(node.userData, reinterpret_cast<uint64_t>(&m_c.gauss));
        EXPECT_EQ(node.parameter, 0u);
        if (i == 2) m_block->m_screenCopyRequest = 1;
    }
    EXPECT_EQ(m_c.activeMode, 1);
    EXPECT_EQ(m_block->m_screenCopyRequest, 0u);  // the Gaussian blur asks for no new capture
}

TEST_F(ScreenEffectTest, EffectValueRunsTheTweenThenGrowsByTheTimeRate) {
    StartGaussEffect(&m_c, 0.0625f, 1, 1, 1, 0);
    m_c.effectSerial = 0;  // the capture the caller waits for has already been taken
    Frame(0.0625f);  // the step is limited to 1/60 s: the tween has not ended
    EXPECT_EQ(m_c.activeMode, 1);
    EXPECT_NEAR(m_c.gauss.value, 0.26666668f, 1e-5f);
    for (int i = 0; i < 3; ++i) Frame(kScreenEffectMaxStep);
    EXPECT_EQ(m_c.effectTween.GetValue(), 1.0f);  // 4/60 s > 0.0625 s: ended in the 4th frame
    const float afterEnd = m_c.effectTime;
    Frame(kScreenEffectMaxStep);
    EXPECT_FLOAT_EQ(m_c.effectTime - afterEnd, kScreenEffectMaxStep * 0.5f);
    EXPECT_FLOAT_EQ(m_c.gauss.value, 1.0f + m_c.effectTime);
    EXPECT_FLOAT_EQ(m_c.capture.value, 1.0f);  // the frozen picture value is the tween alone
    // A frame time of 0 or less changes nothing.
    const float before = m_c.effectTime;
    Frame(0.0f);
    Frame(-1.0f);
    EXPECT_EQ(m_c.effectTime, before);
}

TEST_F(ScreenEffectTest, RadialBlurRequestsACaptureEveryFrame) {
    POS_BLUR_START s{};
    s.duration = 1.0f;
    s.centerX = 0.5f;
    s.centerY = 0.5f;
    s.endValue = 2.0f;
    s.tint[0] = s.tint[1] = s.tint[2] = 1.0f;
    StartPosBlurEffect(&m_c, s);
    EXPECT_EQ(m_c.posBlur.centerU, 0.75f);
    EXPECT_EQ(m_c.posBlur.centerV, 0.25f);
    EXPECT_EQ(m_c.effectTween.to, 2.0f);
    RequestEffectCapture(&m_c);
    Frame();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Frame().callback, &DrawPosBlurCb);
        EXPECT_EQ(m_block->m_screenCopyCount, 2u + i);  // a capture in every frame
    }
}

TEST_F(ScreenEffectTest, TransitionDrawsOnlyInItsCaptureFrameAndEndsWithItsTween) {
    StartPosAlphaTransition(&m_c, 0.1f, 0.0f, -0.4f, 3.0f, 0);
    EXPECT_FLOAT_EQ(m_c.posAlpha.centerV, 0.7f);
    RequestTransitionCapture(&m_c);
    EXPECT_EQ(Frame().callback, nullptr);  // the capture is taken after this update
    EXPECT_EQ(m_c.pendingMode, 2);
    // Active from the next update; drawn while the count equals the serial.
    EXPECT_EQ(Frame().callback, &DrawPosAlphaCb);
    EXPECT_EQ(m_c.activeMode, 2);
    EXPECT_LT(m_c.posAlpha.value, 1.0f);
    m_block->m_screenCopyRequest = 1;  // someone else captures at the end of this frame
    EXPECT_EQ(Frame().callback, &DrawPosAlphaCb);
    EXPECT_EQ(Frame().callback, nullptr);  // the count moved past the serial: not drawn
    EXPECT_EQ(m_c.activeMode, 2);
    for (int i = 0; i < 3; ++i) Frame();  // 7 x 1/60 s > 0.1 s: the tween ended
    EXPECT_EQ(m_c.activeMode, 0);
    EXPECT_EQ(m_c.posAlpha.value, 0.0f);
    EXPECT_FALSE(IsScreenTransitionRunning(&m_c));
}

TEST_F(ScreenEffectTest, StartsReplaceRecordsAtOnceAndClampVectorWipeValues) {
    StartVecAlphaTransition(&m_c, 1.0f, 2.0f, -1.0f, -3.0f, 2);
    EXPECT_EQ(m_c.vecAlpha.roughness, 0.0f);
    EXPECT_EQ(m_c.vecAlpha.width, 0.0f);
    EXPECT_EQ(m_c.transitionTween.interp.kind, 2);
    EXPECT_EQ(m_c.transitionTween.from, 1.0f);
    m_overRate = 0.25f;
    StartSnnEffect(&m_c, 0.0f, 1, 1, 4, 5, 1);
    EXPECT_EQ(m_c.timeRate, 0.25f);
    EXPECT_EQ(m_c.pendingMode, 1);  // the later start decides what is awaited
    EXPECT_EQ(m_c.effectTween.interp.progress, kEaseFinished);  // duration 0 ends at once
    StartCaptureFade(&m_c, 1.0f);
    EXPECT_EQ(m_c.effectIndex, kEffectCapture);
    EXPECT_EQ(m_c.effectTween.interp.kind, 0);
}

TEST(ScreenEffectBlockTest, CircularWipeAndFilterBlocks) {
    POS_ALPHA_RECORD a{0, 0.25f, 0.5f, 0.5f, 3.0f};
    float block[8];
    BuildPosAlphaBlock(a, block);
    EXPECT_FLOAT_EQ(block[2], 1.0f / 0.70710678f);
    EXPECT_FLOAT_EQ(block[3], 0.5f * 0.70710678f);  // ((1 - 0.25) x 2 - 1) x e
    EXPECT_EQ(block[4], 3.0f);
    SNN_RECORD s{0, 2.0f, 3.0f, 4.0f, 5, 4};
    float snn[4];
    ASSERT_TRUE(BuildSnnBlock(s, snn));
    EXPECT_FLOAT_EQ(snn[0], 1.2f);
    EXPECT_FLOAT_EQ(snn[1], 2.0f);
    EXPECT_EQ(snn[2], 2.0f);
    EXPECT_EQ(snn[3], 2.0f);
    // Counts of 0 and a roughness of 0 would divide by zero: nothing is drawn.
    for (auto [w, h] : {std::pair{0u, 4u}, std::pair{4u, 0u}}) {
        s.widthCount = w;
        s.heightCount = h;
        EXPECT_FALSE(BuildSnnBlock(s, snn));
    }
    VEC_ALPHA_RECORD v{0, 0.5f, 0, 0, 2.0f, 0.0f, 8.0f};
    float vec[8];
    EXPECT_FALSE(BuildVecAlphaBlock(v, 1080.0f, vec));
    v.roughness = 4.0f;
    ASSERT_TRUE(BuildVecAlphaBlock(v, 1080.0f, vec));
    EXPECT_EQ(vec[4], 270.0f);
    EXPECT_EQ(vec[5], 4.0f);
}

TEST(ScreenEffectBlockTest, GaussRoundsStayWithinTheLimit) {
    struct Case {
        float value;
        uint32_t rounds;
    };
    // The value is the tween plus the effect time, which keeps growing after the tween ended.
    const Case cases[] = {{0.0f, 1}, {0.5f, 6}, {1.0f, 12}, {30.0f, 12}, {1e30f, 12}, {-5.0f, 0}};
    for (const Case& c : cases) {
        GAUSS_EFFECT_RECORD r{0, 0, c.value, 1, 1, 1, 12};
        EXPECT_EQ(GetGaussEffectIterations(r), c.rounds) << c.value;
    }
}

TEST(ScreenEffectBlockTest, RadialBlurBlockAndRotatedCopy) {
    POS_BLUR_RECORD r{};
    r.centerU = 0.0f;
    r.centerV = 0.0f;
    r.value = 0.5f;
    r.addColor = 2.0f;
    r.alpha = 0.8f;
    r.addAlphaDelay = 0.25f;
    r.tint[0] = r.tint[1] = r.tint[2] = 1.0f;
    float b[12];
    BuildPosBlurBlock(r, b);
    EXPECT_FLOAT_EQ(b[3], 1.0f / std::sqrt(2.0f));  // the corners are (+-1, +-1)
    EXPECT_FLOAT_EQ(b[4], (0.25f / 0.75f) * 2.0f);
    EXPECT_FLOAT_EQ(b[5], 0.4f);
    EXPECT_EQ(b[8], 1.0f);  // no rotation: identity
    r.rotation = 0.2f;
    BuildPosBlurBlock(r, b);
    EXPECT_EQ(b[9], -0.008726535f);
    ScreenEffectVertex q[4];
    ASSERT_TRUE(BuildPosBlurRotatedQuad(r, q));
    EXPECT_FLOAT_EQ(std::hypot(q[0].position[0], q[0].position[1]), 1.05f / std::cos(0.2f) * std::sqrt(2.0f));
    EXPECT_EQ(q[0].color[3], 0.5f);
    r.value = 0.0f;
    EXPECT_FALSE(BuildPosBlurRotatedQuad(r, q));
    r.value = 3.0f;  // c = 1: scale 1.01, half a degree
    r.rotation = 0.0f;
    ASSERT_TRUE(BuildPosBlurRotatedQuad(r, q));
    EXPECT_FLOAT_EQ(q[2].position[0], 1.01f);
    EXPECT_FLOAT_EQ(q[2].position[1], 1.01f);
}

// ---- the draw callbacks on the recording device ----------------------------------------------

class ScreenEffectDraw : public test::EffectPassTest {
protected:
    ScreenEffectDraw() { InitScreenEffects(&m_c, m_block.get()); }
    std::vector<test::PassDraw> Draw(DrawNodeCallback callback, const void* record) {
        return RunSteps(
            [&](CDrawContext* context) { callback(context, reinterpret_cast<uint64_t>(record), 0); });
    }
    // A draw's program, colour targets and the block view at pixel slot 0.
    static void Check(const test::PassDraw& d, const char* ps, const char* color, int32_t view,
                      const char* what) {
        EXPECT_EQ(d.ps, ps) << what;
        EXPECT_EQ(d.colors, std::vector<std::string>{color}) << what;
        EXPECT_EQ(d.depth, "") << what;
        const auto it = d.psViews.find(0);
        ASSERT_NE(it, d.psViews.end()) << what;
        EXPECT_EQ(it->second, view) << what;
    }
    // Every callback leaves the caller's target, no pushed state and slot 0 empty.
    void ExpectRestored(const char* what) {
        EXPECT_EQ(m_context->GetRenderTarget(), &m_targets[0]) << what;
        EXPECT_EQ(varo::DrawContextPeek::GetTargetDepth(*m_context), 1u) << what;
        EXPECT_EQ(m_context->GetRenderStateDepth(), 0u) << what;
        EXPECT_EQ(PixelSlotView(0), -1) << what;
    }

    CScreenEffectController m_c{};
};

// ("RT_Post" colour 0, the caller's target here, is the buffer of "RT_Main" colour 0.)
TEST_F(ScreenEffectDraw, SingleQuadEffectsDrawTheCapturedScreenIntoTheCallersTarget) {
    ASSERT_NE(m_c.capture.program, 0);
    m_c.capture.value = 0.5f;
    m_c.posAlpha.value = 0.5f;
    m_c.posAlpha.edgePower = 1.0f;
    m_c.vecAlpha.value = 0.5f;
    m_c.vecAlpha.roughness = 1.0f;
    m_c.snn.value = 1.0f;
    m_c.snn.widthCount = 2;
    m_c.snn.heightCount = 2;
    const struct {
        DrawNodeCallback callback;
        const void* record;
        const char* ps;
        bool block;
    } cases[] = {
        {&DrawCaptureCb, &m_c.capture, "2d_direct.main", false},
        {&DrawPosAlphaCb, &m_c.posAlpha, "PosAlpha.main", true},
        {&DrawVecAlphaCb, &m_c.vecAlpha, "VecAlpha.main", true},
        {&DrawSnnCb, &m_c.snn, "SNN.main", true},
    };
    for (const auto& c : cases) {
        const auto draws = Draw(c.callback, c.record);
        ASSERT_EQ(draws.size(), 1u) << c.ps;
        Check(draws[0], c.ps, "2/0", kCapturedScreenView, c.ps);
        EXPECT_EQ(draws[0].psBlocks.count(0), c.block ? 1u : 0u) << c.ps;
        ExpectRestored(c.ps);
    }
}

TEST_F(ScreenEffectDraw, RadialBlurDrawsTheRotatedCopyThenTheBlur) {
    m_c.posBlur.value = 0.5f;
    const auto draws = Draw(&DrawPosBlurCb, &m_c.posBlur);
    ASSERT_EQ(draws.size(), 2u);
    Check(draws[0], "2d_direct.main", "2/0", kCapturedScreenView, "rotated copy");
    Check(draws[1], "PosBlur.main", "2/0", kCapturedScreenView, "blur");
    ASSERT_EQ(draws[1].psBlocks.count(0), 1u);
    EXPECT_EQ(draws[1].psBlocks.at(0)[2], 0.5f);  // the value
    ExpectRestored("radial blur");
}

TEST_F(ScreenEffectDraw, GaussianBlurCopiesBlursBetweenWorkColoursAndComposites) {
    m_c.gauss.value = 0.0f;  // one round
    m_c.gauss.dispersion = 2.0f;
    m_c.gauss.offsetX = m_c.gauss.offsetY = 1.0f;
    const auto draws = Draw(&DrawGaussBlurCb, &m_c.gauss);
    ASSERT_EQ(draws.size(), 4u);
    Check(draws[0], "2d_direct.main", "6/1", kCapturedScreenView, "copy");
    Check(draws[1], "Gauss.main", "6/2", kWorkColor1View, "horizontal");
    Check(draws[2], "Gauss.main", "6/1", kWorkColor2View, "vertical");
    for (size_t i : {1u, 2u}) {
        EXPECT_EQ(draws[i].psBlocks.count(6), 1u);
        EXPECT_EQ(draws[i].vsBlocks.count(6), 1u);
    }
    Check(draws[3], "2d_direct.main", "2/0", kWorkColor1View, "composite");
    ExpectRestored("gauss");
}

}  // namespace
}  // namespace varo
