// The frame's node sequence on a recording unit: the post chain's choices, the character shadow
// parameter in the shadow segment, screen-copy requests, the three segments of a whole frame and
// the stage component types.
#include "engine/pipeline/frame_stage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/light/point_light.h"
#include "engine/menu/menu_render.h"
#include "engine/object/component.h"
#include "engine/object/component_type.h"
#include "engine/pipeline/light_tiles.h"
#include "engine/pipeline/scene_bindings.h"
#include "engine/render/device/compute_shader.h"
#include "engine/render/draw/draw_command.h"
#include "engine/render/occlusion.h"
#include "platform/gfx/shader_blob_writer.h"
#include "tests/engine/menu/drawn_menu_part.h"
#include "tests/engine/pipeline/frame_stage_test_support.h"
#include "tests/platform/gfx/gfx_test_support.h"
#include "tests/support/peek/engine/object/component_type_peek.h"

namespace varo {
namespace {

using test::DrawnMenuPart;
using test::RangeMark;
using test::RangeWord;
using test::RecordedNode;

constexpr uint64_t kAllOnes = ~0ull;

// Gives the priority mask with the bits from first up to but not including end cleared:
// Without(10, 20) clears bits 10 to 19. An empty range gives all ones. Bits must stay below 64,
// the width of the shifted value.
uint64_t Without(uint32_t first, uint32_t end) {
    uint64_t m = kAllOnes;
    for (uint32_t p = first; p < end; ++p) m &= ~(1ull << p);
    return m;
}

class FrameStage : public test::FrameStageTest {
protected:
    // The value under test is the second component; the others stay zero.
    void SetCharaShadow(float value) { SetLightFloats("charaShadowParam", {0.0f, value, 0.0f, 0.0f}); }
    void AllSwitches(uint8_t on) {
        for (uint32_t s = 0; s < kPostEffectSwitchCount; ++s) m_settings.SetRenderEffectEnable(PostEffectSwitch(s), on);
        // The single switches are set first and the effective ones worked out once afterwards.
        m_settings.UpdateEffectiveSwitches();
    }
    // Gives RT_Main a colour texture with `samples` samples.
    void MainSamples(uint32_t samples) {
        // Overwrites m_texture without releasing it, so a caller that loops has to release the
        // previous texture first. The target points at the member m_entry, which must outlive its
        // use there.
        plat::gfx::TextureDesc desc = plat::gfx::test::Texture2DDesc(
            16, 16, plat::gfx::Format::kR8G8B8A8Unorm, plat::gfx::bind::kRenderTarget);
        desc.samples.count = samples;
        m_texture = plat::gfx::test::MakeTexture(m_device, desc);
        m_entry.texture = m_texture;
        m_targets[kRT_Main].colors = &m_entry;
        m_targets[kRT_Main].colorCount = 1;
    }
    ~FrameStage() override {
        // m_entry ends with this object while the target table belongs to the base fixture, so the
        // pointer is removed before the base is torn down.
        m_targets[kRT_Main].colors = nullptr;
        if (m_texture != nullptr) m_texture->Release();
    }
    // Index of the first node at or after `from` with this callback (and user data / parameter
    // when given); the node count when none.
    static size_t Find(const std::vector<RecordedNode>& nodes, DrawNodeCallback cb, size_t from = 0) {
        for (size_t i = from; i < nodes.size(); ++i)
            if (nodes[i].callback == cb) return i;
        // Returning the node count lets callers test with ASSERT_LT or compare with size(), and a
        // search that starts from a failed result fails as well.
        return nodes.size();
    }
    static size_t Count(const std::vector<RecordedNode>& nodes, DrawNodeCallback cb) {
        return std::count_if(nodes.begin(), nodes.end(),
                             [cb](const RecordedNode& n) { return n.callback == cb; });
    }

    plat::gfx::Texture* m_texture = nullptr;
    TARGET_ENTRY m_entry{};
};

// With no effect on, the chain is four nodes: pop the target, reset the post state, copy the view,
// and set RT_Main again. The tests below rely on this frame, where index 2 is the anti-aliasing
// place and effects start at index 4.
TEST_F(FrameStage, PostChainWithEverySwitchOffCopiesTheMainImage) {
    AllSwitches(0);
    StagePostChain(*m_block);
    const auto nodes = Nodes();
    ASSERT_EQ(nodes.size(), 4u);
    EXPECT_EQ(nodes[0].callback, &PopRenderTargetNode);
    EXPECT_EQ(nodes[1].callback, test::MarkOf(FramePass::kResetPostState));
    EXPECT_EQ(nodes[2].callback, test::MarkOf(FramePass::kCopyView));
    EXPECT_EQ(nodes[2].parameter, 0x20007u);
    EXPECT_EQ(nodes[3].callback, kDrawNode<&SetRenderTargetNode>);
    EXPECT_EQ(nodes[3].userData, TargetWord(kRT_Main));
    EXPECT_EQ(nodes[3].parameter, 0x8001u);
}

TEST_F(FrameStage, AntiAliasingPassFollowsModeSwitchAndMultisampling) {
    struct Case {
        uint8_t mode;
        uint8_t aaSwitch;
        uint32_t samples;
        FramePass pass;
        uint64_t parameter;
    };
    // Modes 3 and 4 share the SMAA pass and differ in the parameter, 0 or 1. The plain copy stands
    // in for modes 0 and 7, for a switch that is off, and for a target with 4 samples even though
    // mode and switch ask for a pass.
    const Case cases[] = {
        {1, 1, 1, FramePass::kDrawTemporalAa, 0}, {2, 1, 1, FramePass::kDrawFxaa, 0},
        {3, 1, 1, FramePass::kDrawSmaa, 0},       {4, 1, 1, FramePass::kDrawSmaa, 1},
        {0, 1, 1, FramePass::kCopyView, 0x20007}, {7, 1, 1, FramePass::kCopyView, 0x20007},
        {1, 0, 1, FramePass::kCopyView, 0x20007}, {1, 1, 4, FramePass::kCopyView, 0x20007},
    };
    for (const Case& c : cases) {
        // Starts a new recording, so the count of four below holds for each case by itself.
        m_unit.BeginFrame();
        // The fixture's destructor releases the last texture; the one from the case before has to
        // go here.
        if (m_texture != nullptr) m_texture->Release();
        MainSamples(c.samples);
        // Everything is turned off first, so that the anti-aliasing switch alone decides what
        // stands at index 2.
        AllSwitches(0);
        m_settings.aaType = c.mode;
        m_settings.SetRenderEffectEnable(kSwitchAA, c.aaSwitch);
        m_settings.UpdateEffectiveSwitches();
        StagePostChain(*m_block);
        const auto nodes = Nodes();
        ASSERT_EQ(nodes.size(), 4u);
        EXPECT_EQ(nodes[2].callback, test::MarkOf(c.pass)) << int(c.mode) << " " << c.samples;
        EXPECT_EQ(nodes[2].parameter, c.parameter) << int(c.mode);
    }
}

TEST_F(FrameStage, PostChainEffectsStandInOrderAndNeedTheirResources) {
    AllSwitches(1);
    m_settings.aaType = 2;
    StagePostChain(*m_block);  // no sun, no vignette texture, no noise pack
    auto nodes = Nodes();
    std::vector<DrawNodeCallback> got;
    // The first four nodes are the fixed part of the chain; what follows are the effects in
    // drawing order.
    for (size_t i = 4; i < nodes.size(); ++i) got.push_back(nodes[i].callback);
    EXPECT_EQ(got, (std::vector<DrawNodeCallback>{test::MarkOf(FramePass::kDrawMotionBlur),
                                                  test::MarkOf(FramePass::kDrawDepthOfField),
                                                  test::MarkOf(FramePass::kDrawBloom)}));

    m_unit.BeginFrame();
    // A fourth component above zero brings in the sun shaft. The block is published before the
    // chain is staged again, so that the new value is the one in use.
    m_block->m_sunShaftColor[3] = 0.5f;
    m_block->PublishFrame();
    StagePostChain(*m_block);
    nodes = Nodes();
    // Index 5 is the second effect place, so the sun shaft goes in after the first effect and not
    // at the end of the chain.
    EXPECT_EQ(nodes[5].callback, test::MarkOf(FramePass::kDrawSunShaft));
}

TEST_F(FrameStage, ShadowSegmentFollowsTheCharacterShadowParameter) {
    // 0 and -1 take the separate route and 0.5 the shared one, so the limit lies at zero with zero
    // itself on the separate side.
    for (float param : {0.0f, -1.0f, 0.5f}) {
        m_unit.BeginFrame();
        SetCharaShadow(param);
        RunPipelineMainPhase(*m_block, kPhase20);
        RunPriorityStage(*m_block, PriorityStage::kZero, kPhase20);
        RunPriorityStage(*m_block, PriorityStage::kCharaBeforeEdge, kPhase20);
        RunPipelineEndPhase(*m_block, kPhase20);
        // The stage nodes were captured, not appended.
        const auto captured = Nodes(m_block->m_drawIF);
        // Separate means three captured nodes: the range without priorities 10 to 19, the shadow
        // depth copy, and then those priorities alone. Otherwise one range draws everything.
        const bool separate = param <= 0.0f;
        ASSERT_EQ(captured.size(), separate ? 3u : 1u) << param;
        EXPECT_EQ(captured[0].callback, &RangeMark);
        EXPECT_EQ(captured[0].userData, RangeWord(0, 25, 1, 1, false));
        // The mask leaves out just the priorities that the third node draws, so none of them is
        // drawn twice into the shadow map.
        EXPECT_EQ(captured[0].parameter, separate ? Without(10, 20) : kAllOnes);
        if (separate) {
            EXPECT_EQ(captured[1].callback, test::MarkOf(FramePass::kCopyShadowDepth));
            EXPECT_EQ(captured[2].userData, RangeWord(10, 20, 1, 1, false));
        }
        // Each cascade replays the captured list once into its own target.
        const auto nodes = Nodes();
        EXPECT_EQ(Count(nodes, kDrawNode<&InvokeDrawIFNode>), 2u);
        // The ranges live in the captured list; the unit's own list holds nodes that replay it,
        // one for each cascade.
        EXPECT_EQ(Count(nodes, &RangeMark), 0u);
        const size_t first = Find(nodes, kDrawNode<&SetCascadeCameraCb>);
        const size_t second = Find(nodes, kDrawNode<&SetCascadeCameraCb>, first + 1);
        // This covers first too: had the first search failed, the second would have started past
        // the end and returned the node count.
        ASSERT_LT(second, nodes.size());
        EXPECT_EQ(nodes[first + 1].userData, TargetWord(kRT_Shadow));
        EXPECT_EQ(nodes[second + 1].userData, TargetWord(kRT_ShadowCs1));
        EXPECT_EQ(nodes[first + 4].userData, reinterpret_cast<uint64_t>(&m_block->m_drawIF));
        EXPECT_EQ(m_unit.kicks.size(), 1u);
        // The capture list must be off the unit by the end of the phase, or later nodes would be
        // captured as well.
        EXPECT_EQ(m_unit.GetDrawIF(), nullptr);
    }
}

TEST_F(FrameStage, ScreenCopyRequestIsServedAndCountedOnce) {
    // The returned number equals the copy count reached once the request has been served, checked
    // below.
    EXPECT_EQ(m_block->RequestScreenCopy(0x55), 1u);
    StageScreenCopy(*m_block);
    // The second call finds the request already cleared and adds no capture, but it still sets the
    // camera, hence two camera nodes and one capture.
    StageScreenCopy(*m_block);
    const auto nodes = Nodes();
    ASSERT_EQ(Count(nodes, test::MarkOf(FramePass::kCaptureScreen)), 1u);
    EXPECT_EQ(nodes[0].parameter, 0x55u);
    EXPECT_EQ(m_block->m_screenCopyCount, 1u);
    EXPECT_EQ(m_block->m_screenCopyRequest, 0u);
    EXPECT_EQ(Count(nodes, &SetPipelineCameraCb), 2u);
}

// The occluder pass whose list a replay node replays (-1 for other nodes).
int OccluderPassOf(const test::RecordedNode& node) {
    // A replay node carries the address of its list as user data, so the pass is found by
    // comparing addresses. The loop must take the lists by reference, since a copy would have
    // another address.
    const OCCLUDER_PASSES& passes = GetOccluderPasses();
    for (int pass = 0; pass < static_cast<int>(kOccluderPassCount); ++pass) {
        for (const CDrawIF& list : passes.passes[pass].lists) {
            if (node.userData == reinterpret_cast<uint64_t>(&list)) return pass;
        }
    }
    return -1;
}

TEST_F(FrameStage, WholeFrameIsCutIntoThreeSegments) {
    m_block->m_occluderPasses = &GetOccluderPasses();
    // The tile pass needs its shader loaded.
    CResComputeShader tileShader;
    const std::vector<uint8_t> blob =
        plat::gfx::ShaderBlobWriter(plat::gfx::Stage::kCompute, "cs_light_tile").Build();
    ASSERT_TRUE(tileShader.CreateFromBytecode(blob.data(), static_cast<uint32_t>(blob.size()), &m_device));
    // The block keeps a plain pointer to this local shader, so the slot is cleared at the end of
    // the test before the shader is released.
    m_block->m_computeShaders[kLightTileShaderSlot] = &tileShader;
    // A value above zero selects the shared shadow route, without the depth copy.
    SetCharaShadow(1.0f);
    m_block->m_edgeActive = 1;

    // The order is that of the frame, not of the numbers: phase 0x20 records the shadow segment
    // and so runs before 0x10, which closes the pre-depth segment.
    const uint32_t phases[] = {kPhase08, kPhase20, kPhase10, kPhase40, kPhase80, kPhase100};
    for (uint32_t phase : phases) {
        RunPipelineMainPhase(*m_block, phase);
        // Each stage is called in each phase; a stage appends nothing in a phase outside its mask.
        for (uint32_t s = 0; s < kPriorityStageCount; ++s)
            RunPriorityStage(*m_block, PriorityStage(s), phase);
        RunPipelineEndPhase(*m_block, phase);
    }
    m_unit.EndFrame();
    const auto nodes = Nodes();
    ASSERT_EQ(m_unit.kicks.size(), 3u);
    // A kick stores the node count at that moment, so a segment ends just before its kick index.
    // The last kick equals the total, which shows that no node is left outside a segment.
    EXPECT_EQ(m_unit.kicks.back(), nodes.size());

    // Shadow segment: two cascades, each with its culling replays.
    EXPECT_EQ(nodes.front().callback, &ComputeHookBeginCb);
    EXPECT_EQ(OccluderPassOf(nodes[1]), 2);
    EXPECT_EQ(nodes[m_unit.kicks[0] - 1].callback, &PopCascadeStateCb);

    // Pre-depth segment: occlusion depth, the pre-pass targets, the depth pre-pass, light tiles.
    const size_t pre = m_unit.kicks[0];
    EXPECT_EQ(nodes[pre].callback, &ComputeHookBeginCb);
    const size_t occlusion = Find(nodes, &BeginOcclusionDepthCb, pre);
    EXPECT_EQ(nodes[occlusion + 1].callback, &ClearNode);
    EXPECT_EQ(nodes[occlusion + 1].parameter, 0xFFFF02u);
    const size_t push = Find(nodes, kDrawNode<&PushRenderTargetNode>, pre);
    EXPECT_EQ(nodes[push].userData, TargetWord(kRT_PreEdge));
    EXPECT_EQ(nodes[push + 1].parameter, 0x1607u);  // colour 0, depth, stencil; attachments 1, 2, 4
    EXPECT_EQ(nodes[push + 2].userData, 0x4C4C4C00u);
    const size_t prePass = Find(nodes, &RangeMark, pre);
    EXPECT_EQ(nodes[prePass].userData, RangeWord(0, 25, 2, 1, false));
    // The pre-pass leaves out priorities 16 to 19 and 22; the two masks are joined with a bitwise
    // and, so a bit cleared in either stays cleared.
    EXPECT_EQ(nodes[prePass].parameter, Without(16, 20) & Without(22, 23));
    EXPECT_EQ(nodes[prePass].segment, 1u);
    const size_t tiles = Find(nodes, kDrawNode<&CullLightTilesCb>, pre);
    EXPECT_EQ(nodes[tiles + 1].callback, kDrawNode<&ComputeHookCb>);
    // The compute hook is the last node before the second kick, so the node after it already
    // belongs to segment 2.
    EXPECT_EQ(nodes[tiles + 1].segment, 1u);
    EXPECT_EQ(nodes[tiles + 2].segment, 2u);  // StageBeginMain opens the main segment
    EXPECT_EQ(nodes[tiles + 2].callback, kDrawNode<&PushRenderTargetNode>);
    EXPECT_EQ(nodes[tiles + 2].parameter, 0x8017u);

    // Main segment: stage order, then the present copy last.
    const size_t edge = Find(nodes, test::MarkOf(FramePass::kDrawEdge), tiles);
    const size_t post = Find(nodes, test::MarkOf(FramePass::kResetPostState), tiles);
    const size_t maps = Find(nodes, kDrawNode<&DrawPowerVelocityMapCb>, tiles);
    EXPECT_LT(edge, post);
    EXPECT_LT(post, maps);
    // With the two checks above, this also proves that all three nodes were found, since a failed
    // search gives the node count.
    EXPECT_LT(maps, nodes.size());
    EXPECT_EQ(nodes[nodes.size() - 2].callback, kDrawNode<&ScreenPassNode>);
    EXPECT_EQ(nodes[nodes.size() - 2].userData, reinterpret_cast<uint64_t>(&m_block->m_views[38]));
    EXPECT_EQ(nodes.back().callback, &PopRenderTargetNode);
    // Colour ranges after the pre-pass carry the depth-read hook.
    const size_t mapBefore = Find(nodes, kDrawNode<&SetTarget1MaxBlendCb>, tiles);
    EXPECT_EQ(nodes[mapBefore + 1].userData, RangeWord(2, 10, 0, 1, true));
    // The order matters: the block lets go of the shader first, then the shader is released and
    // goes out of scope.
    m_block->m_computeShaders[kLightTileShaderSlot] = nullptr;
    tileShader.Release();
}

// The end component's phase-0x8 hook before the light block's writing.
std::vector<std::string> g_lightHookCalls;

TEST_F(FrameStage, PointLightsAreWrittenIntoTheOtherLightBlockInViewSpace) {
    ASSERT_TRUE(CreateDoubleBuffer(&m_block->m_lightUniforms, 2, 4, CUniformBlock::kKindShaderResource, 32));
    // Resets the whole matrix, because the loop below fills three rows and leaves the fourth
    // alone.
    m_block->m_view = TMatrix44();
    // The rows give x' = y + 5, y' = -x and z' = z - 2, so the light at (1, 2, 3) lands at (7, -1,
    // 1).
    const float rows[3][4] = {{0, 1, 0, 5}, {-1, 0, 0, 0}, {0, 0, 1, -2}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) m_block->m_view.m[r][c] = rows[r][c];
    PointLightPool pool;
    ASSERT_TRUE(pool.Init(4));
    // The current pool is global and this one is local, so the previous pointer is kept and put
    // back before the test ends.
    PointLightPool* const previous = SetPointLightPool(&pool);
    POINT_LIGHT_DESC light;
    light.position[0] = 1.0f;
    light.position[1] = 2.0f;
    light.position[2] = 3.0f;
    light.radius = 9.0f;
    light.color[0] = 0.25f;
    light.color[1] = 0.125f;
    light.color[2] = 0.0625f;
    light.intensity = 2.0f;
    light.kindMask = kPointLightViewList;
    light.enabled = 1;
    ASSERT_FALSE(pool.Alloc(light).IsNone());
    // The call log is a global that outlives a test run, so it is emptied before use.
    g_lightHookCalls.clear();
    FrameStageHooks hooks;
    // The snapshot the writer reads is taken before it, as the end component does.
    hooks.endPhase8Before = [](CRenderPipeline&) {
        g_lightHookCalls.push_back("before");
        // The check matters in the second run below, where the hook is called with no pool set.
        if (PointLightPool* pool = GetPointLightPool()) pool->Snapshot();
    };
    SetFrameStageHooks(hooks);

    RunPipelineEndPhase(*m_block, kPhase08);
    EXPECT_EQ(g_lightHookCalls, (std::vector<std::string>{"before"}));
    // The end phase switched from block 0 to block 1, so the block that was current before is not
    // the one written.
    ASSERT_EQ(m_block->m_lightUniforms.current, &m_block->m_lightUniforms.blocks[1]);
    // 32 floats are 128 bytes, room for four lights of eight floats: position, radius, colour and
    // intensity. The colour is multiplied by the intensity of 2, so 0.25, 0.125 and 0.0625 become
    // 0.5, 0.25 and 0.125.
    std::vector<float> got(32);
    std::memcpy(got.data(), m_block->m_lightUniforms.current->GetDeviceBuffer()->GetBytes(), 128);
    // Position moved into view space; radius, colour by intensity and intensity as exported; the
    // rest empty apart from the view's translation carried into the unused positions.
    EXPECT_EQ(std::vector<float>(got.begin(), got.begin() + 8),
              (std::vector<float>{7, -1, 1, 9, 0.5f, 0.25f, 0.125f, 2}));
    // An unused light has position zero, which the view matrix moves to its translation (5, 0,
    // -2). Radius, colour and intensity stay zero.
    EXPECT_EQ(std::vector<float>(got.begin() + 8, got.begin() + 16),
              (std::vector<float>{5, 0, -2, 0, 0, 0, 0, 0}));

    // The next frame writes the other block; without a pool the block stays zeroed.
    SetPointLightPool(nullptr);
    RunPipelineEndPhase(*m_block, kPhase08);
    EXPECT_EQ(m_block->m_lightUniforms.current, &m_block->m_lightUniforms.blocks[0]);
    std::memcpy(got.data(), m_block->m_lightUniforms.current->GetDeviceBuffer()->GetBytes(), 128);
    // Radius and red show that the light is gone. The position is not compared, since an unused
    // entry need not have zero there.
    EXPECT_EQ(got[3], 0.0f);
    EXPECT_EQ(got[4], 0.0f);
    SetPointLightPool(previous);
    pool.Term();
}

// The pre-depth segment's end: the tile pass and its compute hook stand after the pass-through
// pop and before the kick only when the tile shader is loaded (the hook, or the block's shader).
TEST_F(FrameStage, LightTilesFollowTheTileShaderCheck) {
    // Runs the end of phase 0x10 in a fresh frame and tells whether the tile pass was appended.
    // When it was, the nodes around it are checked too: the pop at index 0, the tiles at 1 and the
    // hook at 2, before the kick.
    const auto tilesInEnd = [this] {
        m_unit.BeginFrame();
        RunPipelineEndPhase(*m_block, kPhase10);
        const auto nodes = Nodes();
        const size_t tiles = Find(nodes, kDrawNode<&CullLightTilesCb>);
        if (tiles == nodes.size()) return false;
        EXPECT_EQ(tiles, 1u);
        EXPECT_EQ(nodes[0].callback, &PopRenderTargetNode);
        EXPECT_EQ(nodes[tiles].userData, BlockWord());
        EXPECT_EQ(nodes[tiles + 1].callback, kDrawNode<&ComputeHookCb>);
        EXPECT_EQ(nodes[tiles + 1].segment, 0u);
        return true;
    };
    EXPECT_FALSE(tilesInEnd());  // no shader

    CResComputeShader shader;
    // The shader object exists but has no bytecode yet, so a filled slot alone must not be enough
    // to add the pass.
    m_block->m_computeShaders[kLightTileShaderSlot] = &shader;
    EXPECT_FALSE(IsLightTileShaderLoaded(*m_block));
    EXPECT_FALSE(tilesInEnd());  // present but not loaded
    const std::vector<uint8_t> blob =
        plat::gfx::ShaderBlobWriter(plat::gfx::Stage::kCompute, "cs_light_tile").Build();
    ASSERT_TRUE(shader.CreateFromBytecode(blob.data(), static_cast<uint32_t>(blob.size()), &m_device));
    EXPECT_TRUE(IsLightTileShaderLoaded(*m_block));
    EXPECT_TRUE(tilesInEnd());

    m_block->m_computeShaders[kLightTileShaderSlot] = nullptr;
    shader.Release();
}

TEST_F(FrameStage, OneThirdObjectsTakePriorityOneOutOfTheGround) {
    m_block->m_oneThirdObjects = 1;
    m_block->PublishFrame();
    RunPriorityStage(*m_block, PriorityStage::kZero, kPhase40);
    const auto nodes = Nodes();
    const size_t begin = Find(nodes, kDrawNode<&BeginOneThirdObjectsCb>);
    // The furthest index used below is begin + 5, so this one check covers all the accesses.
    ASSERT_LT(begin + 5, nodes.size());
    // Priority 1 is drawn alone between the begin and end nodes, and the result is composited
    // before the ground is drawn.
    EXPECT_EQ(nodes[begin + 1].userData, RangeWord(1, 2, 0, 1, false));
    EXPECT_EQ(nodes[begin + 2].callback, kDrawNode<&EndOneThirdObjectsCb>);
    EXPECT_EQ(nodes[begin + 3].callback, kDrawNode<&CompositeOneThirdCb>);
    EXPECT_EQ(nodes[begin + 4].callback, kDrawNode<&BindLowResCb>);
    EXPECT_EQ(nodes[begin + 5].userData, RangeWord(0, 2, 0, 1, true));
    // The ground range still spans priorities 0 and 1, but the mask clears bit 1. Without it the
    // one-third objects would be drawn a second time.
    EXPECT_EQ(nodes[begin + 5].parameter, Without(1, 2));
}

TEST_F(FrameStage, EmptyPassSlotsAppendNothing) {
    // A slot with no callback must be skipped, not appended as a node with a null callback.
    SetFramePassCallback(FramePass::kDrawEdge, nullptr);
    RunPriorityStage(*m_block, PriorityStage::kCharaEdge, kPhase40);
    RunPriorityStage(*m_block, PriorityStage::kCharaEdge, kPhase80);  // outside its mask
    const auto nodes = Nodes();
    // The one node comes from phase 0x40, where the stage still turns the stencil off. The call in
    // phase 0x80 adds none.
    ASSERT_EQ(nodes.size(), 1u);
    EXPECT_EQ(nodes[0].callback, &DisableStencilCb);
}

// The first UI stage draws the menu's layer group 1, the stage after the post effects its
// depth-sorted group 4; the main and late passes and group 4's unsorted entries wait for their
// own phases.
TEST_F(FrameStage, TheUiStagesDrawTheMenuLayerGroupsOneAndFour) {
    CMenuRender render;
    ASSERT_TRUE(render.Setup(&GetMenuRenderStartupSetup()));
    std::string log;
    struct Part {
        char name;
        uint32_t pass;
        uint32_t depthEntry;
    };
    // Parts a and b are the ones the two stages draw. Part f is in group 1 but depth-sorted, and e
    // is in group 4 but unsorted, so they would show up in the log if a stage ignored the sorting
    // flag.
    const Part parts[] = {{'a', 1, 0}, {'b', 4, 1}, {'c', 2, 0}, {'d', 3, 0}, {'e', 4, 0}, {'f', 1, 1}};
    std::vector<std::unique_ptr<DrawnMenuPart>> owned;
    for (const Part& p : parts) {
        owned.push_back(std::make_unique<DrawnMenuPart>(&log, p.name));
        CMenuRender::RENDER_INIT_INFO info;
        info.m_pComponent = owned.back().get();
        info.m_pass = p.pass;
        info.m_depthEntry = p.depthEntry;
        ASSERT_TRUE(render.Append(info));
    }
    RunPriorityStage(*m_block, PriorityStage::kUiBefore, kPhase40);
    EXPECT_EQ(log, "a");
    RunPriorityStage(*m_block, PriorityStage::kUiDrawAfter, kPhase40);
    EXPECT_EQ(log, "ab");
    // These two calls draw c and d, the parts of groups 2 and 3.
    render.UpdatePhase80();
    render.UpdatePhase100();
    EXPECT_EQ(log, "abcd");
    // Without a current menu render the stages draw no menu group.
    render.Detach();
    // The same call drew "a" above, so the unchanged log shows that the stage depends on the
    // current menu render.
    RunPriorityStage(*m_block, PriorityStage::kUiBefore, kPhase40);
    EXPECT_EQ(log, "abcd");
}

TEST_F(FrameStage, StageTypesRunInTableOrderAndHaveNoWalk) {
    ASSERT_TRUE(RegisterPriorityStageTypes());
    // Walks the registered types in list order and notes the stage number of each one that is a
    // stage type; other types add nothing.
    std::vector<uint32_t> order;
    for (CComponentType* t = GetFirstComponentType(); t != nullptr;
         t = static_cast<CComponentType*>(t->GetNext())) {
        for (uint32_t s = 0; s < kPriorityStageCount; ++s) {
            if (GetPriorityStageType(PriorityStage(s)) == t) order.push_back(s);
        }
    }
    // The size check together with order[s] == s below means that each stage is registered once
    // and in table order.
    ASSERT_EQ(order.size(), kPriorityStageCount);
    for (uint32_t s = 0; s < kPriorityStageCount; ++s) {
        EXPECT_EQ(order[s], s);
        const CComponentType* type = GetPriorityStageType(PriorityStage(s));
        EXPECT_EQ(type->GetPhaseMask(), GetPriorityStageInfo(PriorityStage(s))->phaseMask);
        EXPECT_TRUE(varo::ComponentTypePeek::RunsWhenEmpty(*type));
    }
    // kCount is one past the last stage and has no table entry, so the lookup gives null.
    EXPECT_EQ(GetPriorityStageInfo(PriorityStage::kCount), nullptr);
    // The type list is global, so the stage types are taken out again for the tests that follow.
    DestroyPriorityStageTypes();
}

}  // namespace
}  // namespace varo
