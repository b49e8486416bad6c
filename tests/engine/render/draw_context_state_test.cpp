// Render states, samplers and transforms of the draw context: per-byte dirty bits, groups that
// become device state objects (read back from the deferred context), the save stacks, sampler
// filters with and without overrides, and the lazily derived transform kinds.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/foundation/math.h"
#include "tests/engine/render/draw_test_support.h"
#include "tests/support/peek/engine/render/draw/draw_context_peek.h"

namespace varo {
namespace {

using plat::gfx::CommandOp;

class DrawStatesTest : public test::DrawContextTest {
protected:
    void Commit() {
        m_context->CommitState();
        m_deferred->ClearLog();
    }
};

TEST_F(DrawStatesTest, StateBytesMarkOnlyChangesAndBecomeDeviceState) {
    Commit();  // everything dirty after construction is sent once
    m_context->SetRenderState(17, 1);  // already 1
    EXPECT_EQ(varo::DrawContextPeek::GetRenderStateDirtyMask(*m_context), 0u);
    m_context->SetRenderState(2, 7);  // no device state
    EXPECT_EQ(varo::DrawContextPeek::GetRenderStateDirtyMask(*m_context), 1u << 2);
    m_context->CommitState();
    EXPECT_TRUE(Log().empty());
    EXPECT_EQ(varo::DrawContextPeek::GetRenderStateDirtyMask(*m_context), 0u);

    // Depth-stencil bytes: stencil masks follow byte 8, the reference is sent only with byte 7.
    m_context->SetRenderState(7, 1);
    m_context->SetRenderState(10, 0x3C);
    m_context->SetRenderState(11, 9);
    m_context->SetRenderState(6, 4);
    m_context->SetRenderState(27, 1);  // cull none
    m_context->SetRenderState(28, 3);  // depth bias, sent negated
    m_context->SetRenderState(30, 1);
    m_context->CommitState();
    EXPECT_EQ(Log().Count(CommandOp::kSetDepthStencilState), 1u);
    EXPECT_EQ(Log().Count(CommandOp::kSetRasterizerState), 1u);
    const plat::gfx::BoundState& s = m_deferred->GetState();
    ASSERT_NE(s.depthStencil, nullptr);
    EXPECT_TRUE(s.depthStencil->GetDesc().stencilEnable);
    EXPECT_EQ(s.depthStencil->GetDesc().stencilReadMask, 0x3C);
    EXPECT_EQ(s.depthStencil->GetDesc().depthFunc, plat::gfx::Comparison::kLessEqual);
    EXPECT_EQ(s.stencilRef, 9u);
    ASSERT_NE(s.rasterizer, nullptr);
    EXPECT_EQ(s.rasterizer->GetDesc().cull, plat::gfx::CullMode::kNone);
    EXPECT_EQ(s.rasterizer->GetDesc().depthBias, -3);
    EXPECT_TRUE(s.rasterizer->GetDesc().scissor);
    EXPECT_TRUE(s.rasterizer->GetDesc().frontCounterClockwise);
    EXPECT_EQ(s.rasterizer->GetDesc().depthBiasClamp, 15.0f);

    // Blend of target 0 from bytes 15-22; independent blending on.
    m_context->SetRenderState(16, 1);
    m_context->SetRenderState(19, 2);
    m_context->CommitState();
    ASSERT_NE(s.blend, nullptr);
    EXPECT_TRUE(s.blend->GetDesc().independentBlend);
    EXPECT_TRUE(s.blend->GetDesc().targets[0].enable);
    EXPECT_EQ(s.blend->GetDesc().targets[0].src, plat::gfx::Blend::kOne);
    EXPECT_EQ(s.blendFactor[0], 1.0f);
    // The context keeps no state objects: only the deferred context's bindings remain.
    EXPECT_EQ(s.blend->GetRefCount(), 2u);  // the binding and the command log
}

TEST_F(DrawStatesTest, StateStacksRestoreWhatChanged) {
    Commit();
    m_context->PushRenderState();
    m_context->SetRenderState(27, 2);
    m_context->CommitState();
    EXPECT_TRUE(m_context->PopRenderState());
    EXPECT_EQ(varo::DrawContextPeek::GetRenderStateDirtyMask(*m_context), 1u << 27);
    EXPECT_EQ(m_context->GetRenderState(27), 3);
    // A full stack ignores the fifth push; an empty one answers false.
    for (int i = 0; i < 5; ++i) m_context->PushRenderState();
    EXPECT_EQ(m_context->GetRenderStateDepth(), 4);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(m_context->PopRenderState());
    EXPECT_FALSE(m_context->PopRenderState());

    // The blend record of colour target 1.
    m_context->SetTargetBlendEnable(0, 1);
    Commit();
    m_context->PushStateGroup();
    m_context->SetTargetBlendState(0, 16, 1);
    m_context->CommitState();
    EXPECT_TRUE(m_deferred->GetState().blend->GetDesc().targets[1].enable);
    m_context->PopStateGroup();
    m_context->CommitState();
    EXPECT_FALSE(m_deferred->GetState().blend->GetDesc().targets[1].enable);
}

TEST_F(DrawStatesTest, SamplerFiltersAndOverrides) {
    DrawSamplerStates overrides{};
    overrides.overrideFilterBits = 255;
    overrides.overrideAnisotropyFloor = 255;
    uint8_t record[sampler_state::kRecordSize];
    std::memcpy(record, sampler_state::kDefaults, sizeof record);
    EXPECT_EQ(MakeSamplerDescription(record, overrides).filter, 0x15u);
    overrides.overrideEnabled = 1;
    overrides.overrideAnisotropyFloor = 4;
    record[sampler_state::kMaxAnisotropy] = 2;
    SamplerDescription d = MakeSamplerDescription(record, overrides);
    EXPECT_EQ(d.filter, 0x55u);
    EXPECT_EQ(d.maxAnisotropy, 4u);
    record[sampler_state::kMaxAnisotropy] = 16;
    EXPECT_EQ(MakeSamplerDescription(record, overrides).maxAnisotropy, 16u);
    overrides.overrideEnabled = 0;
    record[sampler_state::kMagFilter] = 0;
    record[sampler_state::kComparison] = 4;
    record[sampler_state::kLodBias] = static_cast<uint8_t>(-5);
    d = MakeSamplerDescription(record, overrides);
    EXPECT_EQ(d.filter, 0x10u | 0x1u | 0x80u);
    EXPECT_EQ(d.comparison, 4);
    EXPECT_FLOAT_EQ(d.mipLodBias, -0.5f);
    EXPECT_FLOAT_EQ(d.maxLod, 25.5f);

    // A changed slot sends one sampler to all three stages; an unchanged write sends nothing.
    Commit();
    m_context->SetSamplerState(3, sampler_state::kAddressU, 1);
    m_context->SetSamplerState(5, sampler_state::kAddressU, 3);  // already clamp
    m_context->CommitState();
    EXPECT_EQ(Log().Count(CommandOp::kSetSamplers), 3u);
    EXPECT_EQ(m_deferred->GetState().stages[2].samplers[3]->GetDesc().addressU,
              plat::gfx::AddressMode::kWrap);

    // The sampler stack restores only the slots changed at its level.
    m_context->PushSamplerStates();
    m_context->SetSamplerState(7, sampler_state::kMinFilter, 0);
    m_context->PopSamplerStates();
    EXPECT_EQ(m_context->GetSamplerState(7, sampler_state::kMinFilter), 1);
    EXPECT_EQ(m_context->GetSamplerState(3, sampler_state::kAddressU), 1);
}

TEST_F(DrawStatesTest, DerivedTransformsFollowTheirSources) {
    TMatrix44 a = GetIdentityMatrix44();
    a.m[3][0] = 2.0f;
    TMatrix44 b = GetIdentityMatrix44();
    b.m[0][0] = 3.0f;
    m_context->CommitState();  // uploads both blocks once
    EXPECT_EQ(varo::DrawContextPeek::GetDirtyGroups(*m_context) & 0x3u, 0u);

    // Kind 0 marks only block 1; kind 9 (0 x 1 x 2) is computed after the last setting.
    m_context->SetTransform(0, b);
    m_context->SetTransform(0, a);
    EXPECT_EQ(varo::DrawContextPeek::GetDirtyGroups(*m_context) & 0x3u, 0x1u);
    EXPECT_EQ(varo::DrawContextPeek::GetTransformValidMask(*m_context) & (1u << 9), 0u);
    EXPECT_EQ(m_context->GetTransform(9).m[3][0], 2.0f);
    EXPECT_NE(varo::DrawContextPeek::GetTransformValidMask(*m_context) & (1u << 8), 0u);

    // Setting kind 1 leaves kind 7 current with the earlier product.
    (void)m_context->GetTransform(7);
    m_context->SetTransform(1, b);
    EXPECT_NE(varo::DrawContextPeek::GetTransformValidMask(*m_context) & (1u << 7), 0u);
    EXPECT_EQ(m_context->GetTransform(7).m[0][0], 1.0f);
    EXPECT_EQ(m_context->GetTransform(12).m[0][0], 1.0f / 3.0f);
    // Kind 15: the transposed 3x3 of kind 1, the other elements kept.
    EXPECT_EQ(m_context->GetTransform(15).m[0][0], 3.0f);

    // Pop after changing only kind 3: kind 2 alone is restored, kind 3 keeps its value.
    m_context->PushTransforms();
    m_context->SetTransform(3, b);
    m_context->SetTransform(2, b);
    m_context->PopTransforms();
    EXPECT_EQ(m_context->GetTransform(3).m[0][0], 3.0f);
    EXPECT_EQ(m_context->GetTransform(2).m[0][0], 1.0f);
    // Pop after changing kind 0: everything restored, both blocks marked.
    m_context->CommitState();
    m_context->PushTransforms();
    m_context->SetTransform(0, b);
    m_context->PopTransforms();
    EXPECT_EQ(m_context->GetTransform(0).m[3][0], 2.0f);
    EXPECT_EQ(varo::DrawContextPeek::GetTransformValidMask(*m_context), transform_kind::kValidAfterReset);
    EXPECT_EQ(varo::DrawContextPeek::GetDirtyGroups(*m_context) & 0x3u, 0x3u);
    // The derived-data marker goes stale when its depth is left.
    m_context->PushTransforms();
    m_context->SetDerivedMarker(1);
    m_context->PopTransforms();
    EXPECT_EQ(varo::DrawContextPeek::GetDerivedMarker(*m_context), transform_kind::kMarkerStale);
    m_context->PopTransforms();  // empty: nothing
    EXPECT_EQ(varo::DrawContextPeek::GetTransformDepth(*m_context), 0);
}

}  // namespace
}  // namespace varo
