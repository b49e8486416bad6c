// The lens flare in the pipeline: where its query and draw nodes stand in the frame and when,
// what the two callbacks hand the recording device, and the main stage's per-frame update.
#include "engine/pipeline/passes/lens_flare_pass.h"

#include <algorithm>

#include "engine/light/light_data.h"
#include "engine/object/component.h"
#include "engine/pipeline/main_stage.h"
#include "engine/render/occlusion.h"
#include "tests/engine/pipeline/effect_pass_test_support.h"
#include "tests/engine/pipeline/frame_stage_test_support.h"
#include "tests/support/peek/engine/render/draw/draw_context_peek.h"

namespace varo {
namespace {

using varo::operator""_h;

// The tests in this fixture call stage functions directly and then search the node list the
// recorder unit kept. Each effect switch starts off, so the nodes of switchable effects appear
// only where a test turned them on.
class LensFlareNodes : public test::FrameStageTest {
protected:
    LensFlareNodes() {
        for (uint32_t s = 0; s < kPostEffectSwitchCount; ++s) m_settings.SetRenderEffectEnable(PostEffectSwitch(s), 0);
        // SceneStage() is not run in these tests, so the effective switches are recomputed by hand
        // after each change of a switch.
        m_settings.UpdateEffectiveSwitches();
    }
    // Sets the three inputs the node conditions depend on, then publishes so that the published
    // copy holds them too. BeginFrame() comes last and starts a new recording, so node positions
    // count from this case alone.
    void Flare(bool pack, uint8_t ready, uint8_t enable) {
        m_block->m_lensFlare.m_pFlarePack = pack ? &m_pack : nullptr;
        m_block->m_lensFlareReady = ready;
        m_block->m_lensFlareEnable = enable;
        m_block->PublishFrame();
        m_unit.BeginFrame();
    }
    // Returns the position of the first node with this callback, or the node count when there is
    // none. Callers therefore test presence with `Find(cb) < Nodes().size()`.
    size_t Find(DrawNodeCallback cb) const {
        const auto nodes = Nodes();
        for (size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].callback == cb) {
                // The node's user data must be the pipeline block. This has to be an EXPECT,
                // because a fatal ASSERT cannot be used in a function that returns a value.
                EXPECT_EQ(nodes[i].userData, BlockWord());
                return i;
            }
        return nodes.size();
    }
    // Stays empty: the node conditions need only a non-null pack pointer, not textures.
    CResTexture m_pack;
};

// The first case meets all three conditions and each other case takes away exactly one, so every
// condition is shown to be necessary by itself.
TEST_F(LensFlareNodes, QueryNodeFollowsThePopWhenBlockedReadyAndHeaderSet) {
    const struct {
        bool pack;
        uint8_t ready, enable;
        bool expected;
    } kCases[] = {{true, 1, 1, true}, {false, 1, 1, false}, {true, 0, 1, false}, {true, 1, 0, false}};
    for (const auto& c : kCases) {
        Flare(c.pack, c.ready, c.enable);
        RunPipelineEndPhase(*m_block, kPhase10);
        const size_t at = Find(&DrawLensFlareQueryCb);
        EXPECT_EQ(at < Nodes().size(), c.expected) << c.pack << int(c.ready) << int(c.enable);
        if (c.expected) {
            EXPECT_EQ(at, 1u);  // right after the pass-through pop
        }
    }
}

TEST_F(LensFlareNodes, DrawNodeStandsAfterDepthOfFieldWhenItsSwitchIsOn) {
    m_settings.SetRenderEffectEnable(kSwitchDOF, 1);
    // Bloom is on along with depth of field so that the flare node has a known neighbour on both
    // sides.
    m_settings.SetRenderEffectEnable(kSwitchBloom, 1);
    m_settings.UpdateEffectiveSwitches();
    // The enable byte is 0 throughout this test: unlike the query node, the draw node must appear
    // without it.
    Flare(true, 1, 0);
    StagePostChain(*m_block);
    EXPECT_EQ(Find(&DrawLensFlareCb), Nodes().size());  // switch off

    m_settings.SetRenderEffectEnable(kSwitchLensFlare, 1);
    m_settings.UpdateEffectiveSwitches();
    const struct {
        bool pack;
        uint8_t ready;
        bool expected;
    } kCases[] = {{true, 1, true}, {false, 1, false}, {true, 0, false}};
    for (const auto& c : kCases) {
        Flare(c.pack, c.ready, 0);
        StagePostChain(*m_block);
        const auto nodes = Nodes();
        const size_t at = Find(&DrawLensFlareCb);
        // Fatal on purpose, since the neighbour checks below index the list around `at` and a
        // missing node would put them out of range.
        ASSERT_EQ(at < nodes.size(), c.expected) << c.pack << int(c.ready);
        if (!c.expected) continue;
        EXPECT_EQ(nodes[at - 1].callback, test::MarkOf(FramePass::kDrawDepthOfField));
        EXPECT_EQ(nodes[at + 1].callback, test::MarkOf(FramePass::kDrawBloom));
    }
}

// Runs the two callbacks on the recording device. The programs are reset before the init and again
// at the end, so no test starts with programs left by another.
class LensFlareDraw : public test::EffectPassTest {
protected:
    LensFlareDraw() {
        ResetLensFlarePrograms();
        EXPECT_TRUE(InitLensFlarePrograms());
    }
    ~LensFlareDraw() override {
        ResetLensFlarePrograms();
        // Only the occlusion test creates this list, but the teardown runs after every test of the
        // fixture.
        ReleaseDrawingPredicationList();
    }
    // This is the pipeline's own flare, not the published copy, so the tests call Publish() after
    // editing it and before Run().
    CLensFlare& Flare() { return m_block->m_lensFlare; }
};

TEST_F(LensFlareDraw, ElementsWithAFoundTextureAreDrawnBlendedOverTheMainImage) {
    Publish();
    EXPECT_TRUE(Run(&DrawLensFlareCb).empty());  // no pack
    // The order of the names gives the texture indices: "ring" is 0 and "glow" is 1.
    CResTexture* pack = AddPack(CRenderPipeline::kPackLensFlare, {"ring", "glow"});
    Flare().m_pFlarePack = pack;
    Flare().m_elements[0].texNameHash = "glow"_h;
    Flare().m_elements[0].texIndex = 1;
    Flare().m_elements[1].texNameHash = "ring"_h;  // not looked up yet
    Flare().m_elements[1].texIndex = CLensFlare::kNoTexture;
    Flare().m_elements[2].texNameHash = 0;  // dropped
    // Index 0 is a valid texture here, so it must be the zero name hash that drops this element.
    Flare().m_elements[2].texIndex = 0;
    Flare().m_elements[3].texNameHash = "ring"_h;
    Flare().m_elements[3].texIndex = 0;
    // The copy is taken before the loop below sets v[9], and the loop stops at element 3, so
    // element 4 keeps the start value and is skipped.
    Flare().m_elements[4] = Flare().m_elements[3];  // faded out
    for (uint32_t i = 0; i < 4; ++i)
        for (auto& v : Flare().m_elements[i].vertex) v[9] = 0.5f;
    Publish();
    const auto draws = Run(&DrawLensFlareCb);
    // Of the five elements set up, only 0 and 3 have a name, a texture index and a non-zero v[9].
    ASSERT_EQ(draws.size(), 2u);
    for (const auto& d : draws) {
        // The tinting quads' effect: the plain copy would drop the colour and the fade in it.
        EXPECT_EQ(d.ps, "2d.main");
        EXPECT_EQ(d.colors, std::vector<std::string>{"2/0"});
        EXPECT_EQ(d.depth, "");
        EXPECT_EQ(d.count, 4u);
        EXPECT_TRUE(d.blend.enable);
        EXPECT_EQ(d.blend.src, plat::gfx::Blend::kSrcAlpha);
        EXPECT_EQ(d.blend.dest, plat::gfx::Blend::kInvSrcAlpha);
        // Source factor zero and destination factor one leave the alpha already in the target
        // unchanged, while the colour is blended normally.
        EXPECT_EQ(d.blend.srcAlpha, plat::gfx::Blend::kZero);
        EXPECT_EQ(d.blend.destAlpha, plat::gfx::Blend::kOne);
    }
    // Draws follow element order: element 0 uses texture 1 and element 3 uses texture 0. Swapped
    // indices or a reversed walk would fail here.
    EXPECT_EQ(draws[0].psObjects.at(0), pack->GetTexture(1)->m_pShaderView);
    EXPECT_EQ(draws[1].psObjects.at(0), pack->GetTexture(0)->m_pShaderView);
    // The callback must undo what it pushed: no render state is left and a single target entry
    // remains.
    EXPECT_EQ(m_context->GetRenderStateDepth(), 0);
    EXPECT_EQ(varo::DrawContextPeek::GetTargetDepth(*m_context), 1);
}

TEST_F(LensFlareDraw, OcclusionQuadIsCountedByTheCurrentTogglesQuery) {
    ASSERT_TRUE(CreateDrawingPredicationList(8));
    OcclusionQueryPool& list = GetPredicationList();
    const OcclusionHandle q0 = list.Create("lensflare0"_h, 25, kOcclusionQuery);
    const OcclusionHandle q1 = list.Create("lensflare1"_h, 25, kOcclusionQuery);
    ASSERT_TRUE(q0 && q1);
    Flare().m_querySlot[0] = q0.value;
    // The toggle selects slot 1, which is empty. Slot 0 holds a live query, so drawing with the
    // wrong slot would show up as a draw.
    Flare().m_querySlot[1] = 0;
    Flare().m_queryToggle = 1;
    Flare().m_sunDepth = 1.5f;
    Publish();
    EXPECT_TRUE(Run(&DrawLensFlareQueryCb).empty());  // no query in the current slot

    Flare().m_querySlot[1] = q1.value;
    Publish();
    const auto draws = Run(&DrawLensFlareQueryCb);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].ps, "2d_direct_nt.main");
    EXPECT_EQ(draws[0].colors, std::vector<std::string>{"2/0"});
    EXPECT_EQ(draws[0].depth, "2/d");
    EXPECT_EQ(draws[0].count, 4u);
    // No colour channel is written, so the quad stays invisible and serves only to have its
    // samples counted.
    EXPECT_EQ(draws[0].blend.writeMask, 0);
    // The draw stands between the begin and the end of the second slot's query.
    std::vector<std::pair<plat::gfx::CommandOp, const plat::gfx::Object*>> order;
    const plat::gfx::CommandLog& log = m_deferred->GetLog();
    // Only begin, end and draw commands are kept. Draws are stored with a null object, so the
    // comparison checks their place in the sequence and which query encloses them.
    for (const plat::gfx::Command& c : log) {
        if (c.op != plat::gfx::CommandOp::kBegin && c.op != plat::gfx::CommandOp::kEnd &&
            c.op != plat::gfx::CommandOp::kDraw)
            continue;
        const auto objects = log.Objects(c);
        order.push_back(
            {c.op, c.op == plat::gfx::CommandOp::kDraw || objects.empty() ? nullptr : objects[0].object});
    }
    const plat::gfx::Object* query = list.Get(q1)->object;
    EXPECT_EQ(order, (std::vector<std::pair<plat::gfx::CommandOp, const plat::gfx::Object*>>{
                         {plat::gfx::CommandOp::kBegin, query},
                         {plat::gfx::CommandOp::kDraw, nullptr},
                         {plat::gfx::CommandOp::kEnd, query}}));
    EXPECT_EQ(m_context->GetRenderStateDepth(), 0);
    EXPECT_EQ(varo::DrawContextPeek::GetTargetDepth(*m_context), 1);

    // The update reads a query's samples through the list.
    const LensFlareFrame frame = GetPipelineLensFlareFrame();
    uint64_t samples = 0;
    ASSERT_NE(frame.readQuery, nullptr);
    // The reader reports success by its return value and writes the count through the pointer; the
    // update must pass queryUser back with the slot's value.
    EXPECT_TRUE(frame.readQuery(q1.value, &samples, frame.queryUser));
    EXPECT_FALSE(frame.readQuery(7, &samples, frame.queryUser));
    EXPECT_EQ(frame.targetWidth, 160.0f);
    EXPECT_EQ(frame.targetHeight, 96.0f);
}

TEST_F(LensFlareDraw, MainStageAdvancesTheFlareByTheLightTimeStepAndSetsTheNodeSwitches) {
    AddPack(CRenderPipeline::kPackLensFlare, {"glow"});
    CLensFlare& source = GetCurrentLightData()->m_lensFlare;
    source.m_elements[0].texName = "glow";
    source.m_elements[0].width = 16.0f;
    source.m_elements[0].height = 16.0f;
    // 180 degrees is pi radians, so one 0.05 s step turns the element by 0.157 rad, which is 9
    // degrees.
    source.m_elements[0].rotSpeed = 180.0f;  // degrees per second in the data
    source.m_elements[0].color = TVector4(1.0f, 1.0f, 1.0f, 1.0f);
    source.SetupElements();
    source.flare_block = true;
    // The camera looks down -z, so this direction lies almost straight ahead and the sun is on
    // screen.
    SetLightFloats("lightDir", {0.05f, 0.05f, -1.0f});
    SetLightFloats("flare_enable", {1.0f});
    SetFrameTime(0.05f);

    m_block->SceneStage();
    const CLensFlare& flare = m_block->m_lensFlare;
    EXPECT_EQ(m_block->m_lensFlareReady, 1);
    EXPECT_EQ(m_block->m_lensFlareEnable, 1);
    EXPECT_NEAR(flare.m_elements[0].rotation, 3.14159265f * 0.05f, 1e-5f);
    EXPECT_EQ(flare.m_elements[0].texIndex, 0);
    m_block->SceneStage();  // the rotation survives the copy from the light data
    // Two steps add up to 0.314 rad. Had the copy from the light data overwritten the rotation, it
    // would be 0.157 again.
    EXPECT_NEAR(flare.m_elements[0].rotation, 3.14159265f * 0.1f, 1e-5f);
    {
        // The braces end the read before the next SceneStage() publishes again.
        PipelineFrameReadScope read(m_block->GetHandOver());
        ASSERT_NE(read.Get(), nullptr);
        EXPECT_EQ(read.Get()->m_lensFlare.m_sunInView, 1);
        EXPECT_EQ(read.Get()->m_lensFlareReady, 1);
    }

    // The sun leaves the screen: the nodes are off again.
    SetLightFloats("lightDir", {0.0f, 0.0f, 1.0f});
    m_block->SceneStage();
    EXPECT_EQ(m_block->m_lensFlareReady, 0);
    // The elements were edited in the current light data itself, not in a copy, so its flare is
    // set back to the default.
    source = CLensFlare();
}

}  // namespace
}  // namespace varo
