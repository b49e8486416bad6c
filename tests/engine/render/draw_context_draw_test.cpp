// Draws through the draw context, read from the recording device's log: the commit sends only
// what changed, techniques resolve by name, variant and fallback, pass state pairs are pushed and
// popped around a technique, counters count per pass, temporary buffers are made once per draw,
// constant registers and uniform blocks reach their slots with the caller's bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "engine/foundation/math.h"
#include "tests/engine/render/draw_test_support.h"
#include "tests/support/peek/engine/render/draw/draw_context_peek.h"

namespace varo {
namespace {

using plat::gfx::CommandOp;
using plat::gfx::Stage;
using plat::gfx::Topology;
using varo::operator""_h;

class DrawPassesTest : public test::DrawContextTest {
protected:
    void Select(const char* technique) {
        m_context->SetProgram(m_program);
        m_context->SetTechnique(CalcNameHash(technique), 1);
    }
    uint32_t Count(CommandOp op) const { return Log().Count(op); }
};

TEST_F(DrawPassesTest, ASecondDrawWithoutChangesSendsOnlyTheDraw) {
    Select("main");
    m_context->DrawPrimitives(Topology::kTriangleList, 3);
    EXPECT_EQ(Count(CommandOp::kDraw), 1u);
    EXPECT_EQ(ShaderName(Stage::kVertex), "basic");
    EXPECT_EQ(ShaderName(Stage::kPixel), "flat");
    EXPECT_EQ(Bound(Stage::kGeometry), nullptr);
    EXPECT_EQ(varo::DrawContextPeek::GetStageMask(*m_context), 5);
    EXPECT_NE(m_deferred->GetState().inputLayout, nullptr);
    // The first commit sent the states and samplers (all dirty after construction).
    EXPECT_EQ(Count(CommandOp::kSetBlendState), 8u);  // target 0, then the records of targets 1-7
    EXPECT_EQ(Count(CommandOp::kSetDepthStencilState), 1u);
    EXPECT_EQ(Count(CommandOp::kSetRasterizerState), 1u);
    EXPECT_EQ(Count(CommandOp::kSetSamplers), 3u * 16u);

    m_deferred->ClearLog();
    m_context->DrawPrimitives(Topology::kTriangleList, 6);
    EXPECT_EQ(Ops(), (std::vector<CommandOp>{CommandOp::kSetTopology, CommandOp::kDraw}));
    EXPECT_EQ(Log()[1].args[0], 6u);

    // A state byte set back to the value already sent costs no device call either.
    m_context->SetRenderState(27, 1);
    m_context->SetRenderState(27, 3);
    m_deferred->ClearLog();
    m_context->DrawPrimitives(Topology::kTriangleList, 3);
    EXPECT_EQ(Count(CommandOp::kSetRasterizerState), 0u);
}

TEST_F(DrawPassesTest, TechniquesResolveByVariantAndFallBackToError) {
    Select("twin");
    EXPECT_EQ(m_context->SetTechnique("twin"_h, 1), "twin"_h);  // unchanged: the hash
    struct Case {
        uint32_t variant;
        const char* pixelShader;
    };
    for (const Case& c : {Case{1, "tint"}, Case{5, "flat"}, Case{0, "flat"}}) {
        m_context->SetTechniqueVariant(c.variant);
        m_context->DrawPrimitives(Topology::kTriangleList, 3);
        EXPECT_EQ(ShaderName(Stage::kPixel), c.pixelShader) << c.variant;
    }
    const uint16_t resolved = varo::DrawContextPeek::GetTechniqueIndex(*m_context);
    EXPECT_EQ(m_context->SetTechnique("twin"_h, 1), "twin"_h);
    EXPECT_EQ(varo::DrawContextPeek::GetTechniqueIndex(*m_context), resolved);

    // A missing technique: "Error" with the fallback flag, nothing without it.
    EXPECT_EQ(m_context->SetTechnique("missing"_h, 1), 0xFFFFu);
    m_context->DrawPrimitives(Topology::kTriangleList, 3);
    EXPECT_EQ(ShaderName(Stage::kPixel), "tint");
    m_context->SetTechnique("missing"_h, 0);
    m_deferred->ClearLog();
    m_context->DrawPrimitives(Topology::kTriangleList, 3);
    EXPECT_TRUE(Log().empty());
    // No program at all: nothing either.
    m_context->SetProgram(nullptr);
    m_context->SetTechnique("main"_h, 1);
    m_context->DrawPrimitives(Topology::kTriangleList, 3);
    EXPECT_TRUE(Log().empty());
}

// The fixture's library has one effect, which is also its fallback: every draw that reaches the
// device is one the fallback drew and is counted with the technique asked for; a draw that finds
// no technique sends nothing and is not counted.
TEST_F(DrawPassesTest, DrawsWithTheFallbackEffectAreCounted) {
    ResetFallbackEffectDraws();
    Select("main");
    m_context->DrawPrimitives(Topology::kTriangleList, 3);
    m_context->DrawPrimitives(Topology::kTriangleList, 3);
    m_context->SetTechnique("missing"_h, 0);
    m_context->DrawPrimitives(Topology::kTriangleList, 3);
    uint32_t technique = 0;
    EXPECT_EQ(CountFallbackEffectDraws(&technique), 2u);
    EXPECT_EQ(technique, "main"_h);
    ResetFallbackEffectDraws();
    EXPECT_EQ(CountFallbackEffectDraws(&technique), 0u);
    EXPECT_EQ(technique, 0u);
}

TEST_F(DrawPassesTest, PassStatePairsAroundATechnique) {
    // Pairs only in the second pass stay in effect after the technique.
    Select("two_pass");
    m_context->DrawPrimitives(Topology::kTriangleList, 300);
    EXPECT_EQ(m_context->GetRenderState(16), 1);
    EXPECT_EQ(m_context->GetRenderStateDepth(), 0);
    // Two passes: two draws, 2 x 300 / 3 primitives; the pass shaders switch in between.
    EXPECT_EQ(m_context->GetDrawCount(), 2u);
    EXPECT_EQ(m_context->GetPrimitiveCount(), 200u);
    EXPECT_EQ(ShaderName(Stage::kPixel), "tint");

    // Pairs of the first pass are restored after the last pass.
    m_context->SetRenderState(16, 0);
    Select("restore");
    m_context->DrawPrimitives(Topology::kTriangleList, 3);
    EXPECT_EQ(m_context->GetRenderState(5), 1);
    EXPECT_EQ(m_context->GetRenderStateDepth(), 0);
    EXPECT_EQ(varo::DrawContextPeek::GetRenderStateDirtyMask(*m_context), 1u << 5);

    // With the stack already full the draw pushes nothing and so pops nothing of the caller's.
    for (int i = 0; i < 4; ++i) m_context->PushRenderState();
    m_context->SetRenderState(5, 1);
    m_context->DrawPrimitives(Topology::kTriangleList, 3);
    EXPECT_EQ(m_context->GetRenderStateDepth(), 4);
    EXPECT_EQ(m_context->GetRenderState(5), 0);  // the pass's pair stays: no level was its own
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(m_context->PopRenderState());
    EXPECT_FALSE(m_context->PopRenderState());
}

TEST_F(DrawPassesTest, GeometryPassesWidenTheStageMask) {
    Select("geo");
    m_context->DrawPrimitives(Topology::kPointList, 1);
    EXPECT_EQ(ShaderName(Stage::kGeometry), "expand");
    EXPECT_EQ(varo::DrawContextPeek::GetStageMask(*m_context), 7);
    Select("main");
    m_context->DrawPrimitives(Topology::kPointList, 1);
    EXPECT_EQ(Bound(Stage::kGeometry), nullptr);
    EXPECT_EQ(varo::DrawContextPeek::GetStageMask(*m_context), 5);
}

TEST_F(DrawPassesTest, ClientDataMakesOneTemporaryBufferPerDraw) {
    Select("two_pass");
    m_context->DrawPrimitives(Topology::kTriangleList, 3);  // sends every state made at construction
    m_deferred->ClearLog();
    const float vertices[9] = {0, 0, 0, 1, 0, 0, 0, 1, 0};
    m_context->SetVertexData(vertices, sizeof vertices, 12, 0);
    const uint64_t createdBefore = m_device.GetStats().created;
    m_context->DrawPrimitives(Topology::kTriangleList, 3);
    EXPECT_EQ(Count(CommandOp::kSetVertexBuffers), 1u);  // the second pass keeps the binding
    EXPECT_EQ(m_device.GetStats().created - createdBefore, 1u);
    plat::gfx::Buffer* bound = m_deferred->GetState().vertexBuffers[0];
    ASSERT_NE(bound, nullptr);
    EXPECT_EQ(std::memcmp(bound->GetBytes(), vertices, sizeof vertices), 0);
    EXPECT_EQ(m_deferred->GetState().strides[0], 12u);

    // Indexed client data: an R32 index buffer made, drawn per pass and released.
    const uint32_t indices[6] = {0, 1, 2, 2, 1, 0};
    m_deferred->ClearLog();
    m_context->DrawIndexedData(indices, 6);
    EXPECT_EQ(Count(CommandOp::kDrawIndexed), 2u);
    EXPECT_EQ(Count(CommandOp::kSetIndexBuffer), 2u);
    EXPECT_EQ(m_deferred->GetState().indexFormat, plat::gfx::Format::kR32Uint);
    EXPECT_EQ(std::memcmp(m_deferred->GetState().indexBuffer->GetBytes(), indices, sizeof indices), 0);
}

TEST_F(DrawPassesTest, ConstantRegistersReachSlotZero) {
    Select("main");
    const float data[6] = {1, 2, 3, 4, 5, 6};
    m_context->SetPixelConstants(0, data, 6);
    EXPECT_EQ(m_context->GetRegistersInUse(CDrawContext::kStagePixel), 2u);
    EXPECT_TRUE(varo::DrawContextPeek::GetDirtyGroups(*m_context) & CDrawContext::kDirtyPixelConstants);
    m_context->DrawPrimitives(Topology::kTriangleList, 3);
    EXPECT_FALSE(varo::DrawContextPeek::GetDirtyGroups(*m_context) & CDrawContext::kDirtyPixelConstants);
    plat::gfx::Buffer* buffer = m_deferred->GetState().stages[2].constantBuffers[0];
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->GetByteSize(), 32u);
    EXPECT_EQ(std::memcmp(buffer->GetBytes(), data, sizeof data), 0);

    // The same six floats again: no mark, no new buffer.
    m_context->SetPixelConstants(0, data, 6);
    EXPECT_FALSE(varo::DrawContextPeek::GetDirtyGroups(*m_context) & CDrawContext::kDirtyPixelConstants);
    // Past the 32 registers of a stage: refused.
    m_context->SetVertexConstants(31, data, 6);
    EXPECT_EQ(m_context->GetRegistersInUse(CDrawContext::kStageVertex), 0u);
}

TEST_F(DrawPassesTest, PendingRegistersReplaceABlockOnSlotZero) {
    Select("main");
    const float data[4] = {1, 2, 3, 4};
    const float other[8] = {9, 9, 9, 9, 9, 9, 9, 9};
    auto slot0 = [&] { return m_deferred->GetState().stages[2].constantBuffers[0]; };
    m_context->SetPixelConstants(0, data, 4);
    m_context->DrawPrimitives(Topology::kTriangleList, 3);
    EXPECT_TRUE(m_context->AreRegistersBound(CDrawContext::kStagePixel));

    // A pass binds its own block on slot 0 ...
    CUniformBlock* block = m_context->SetPixelUniformBlock(0, sizeof other, other);
    ASSERT_NE(block, nullptr);
    m_context->DrawPrimitives(Topology::kTriangleList, 3);
    ASSERT_NE(slot0(), nullptr);
    EXPECT_EQ(std::memcmp(slot0()->GetBytes(), other, sizeof other), 0);
    EXPECT_FALSE(m_context->AreRegistersBound(CDrawContext::kStagePixel));
    // ... and the next one sets the registers it had before: they are sent again.
    m_context->SetPixelConstants(0, data, 4);
    EXPECT_TRUE(varo::DrawContextPeek::GetDirtyGroups(*m_context) & CDrawContext::kDirtyPixelConstants);
    m_context->DrawPrimitives(Topology::kTriangleList, 3);
    EXPECT_EQ(std::memcmp(slot0()->GetBytes(), data, sizeof data), 0);

    // Registers pending when a block is set on slot 0: the commit sends the registers to slot 0
    // before it binds the uniform blocks, so the registers replace the block, whichever came first.
    const float later[4] = {5, 6, 7, 8};
    m_context->SetPixelConstants(0, later, 4);
    m_context->SetPixelUniformBlock(0, sizeof other, other);
    EXPECT_TRUE(varo::DrawContextPeek::GetDirtyGroups(*m_context) & CDrawContext::kDirtyPixelConstants);
    m_context->DrawPrimitives(Topology::kTriangleList, 3);
    ASSERT_NE(slot0(), nullptr);
    EXPECT_EQ(slot0()->GetByteSize(), 16u);
    EXPECT_EQ(std::memcmp(slot0()->GetBytes(), later, sizeof later), 0);
    m_context->SetPixelUniformBlock(0, sizeof other, other);
    m_context->SetPixelConstants(0, later, 4);
    m_context->DrawPrimitives(Topology::kTriangleList, 3);
    EXPECT_EQ(std::memcmp(slot0()->GetBytes(), later, sizeof later), 0);
    // Blocks on other slots leave the registers alone.
    m_context->SetPixelConstants(0, data, 4);
    m_context->DrawPrimitives(Topology::kTriangleList, 3);
    m_context->SetPixelUniformBlock(3, sizeof other, other);
    m_context->SetPixelConstants(0, data, 4);
    EXPECT_FALSE(varo::DrawContextPeek::GetDirtyGroups(*m_context) & CDrawContext::kDirtyPixelConstants);
}

TEST_F(DrawPassesTest, ResetConstantCountShrinksTheNextRegisterBuffer) {
    Select("main");
    const float eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    auto slot0 = [&](int stage) { return m_deferred->GetState().stages[stage].constantBuffers[0]; };
    m_context->SetVertexConstants(0, eight, 8);
    m_context->SetPixelConstants(0, eight, 8);
    m_context->DrawPrimitives(Topology::kTriangleList, 3);
    ASSERT_NE(slot0(2), nullptr);
    EXPECT_EQ(slot0(2)->GetByteSize(), 32u);

    m_context->ResetVertexConstantCount();
    m_context->ResetPixelConstantCount();
    EXPECT_EQ(m_context->GetRegistersInUse(CDrawContext::kStageVertex), 0u);
    EXPECT_EQ(m_context->GetRegistersInUse(CDrawContext::kStagePixel), 0u);
    // The first register with its old value: still sent, now alone.
    m_context->SetPixelConstants(0, eight, 4);
    EXPECT_TRUE(varo::DrawContextPeek::GetDirtyGroups(*m_context) & CDrawContext::kDirtyPixelConstants);
    m_context->DrawPrimitives(Topology::kTriangleList, 3);
    EXPECT_EQ(slot0(2)->GetByteSize(), 16u);
    EXPECT_EQ(std::memcmp(slot0(2)->GetBytes(), eight, 16), 0);
    // Without a write after the reset the stage keeps what it was sent.
    ASSERT_NE(slot0(0), nullptr);
    EXPECT_EQ(slot0(0)->GetByteSize(), 32u);
    m_context->ResetConstantCount(CDrawContext::kStageCount);  // a bad stage changes nothing
    EXPECT_EQ(m_context->GetRegistersInUse(CDrawContext::kStagePixel), 1u);
}

TEST_F(DrawPassesTest, UniformBlocksAndTransformBlocksCarryTheirBytes) {
    Select("main");
    const float block[5] = {9, 8, 7, 6, 5};
    CUniformBlock* made = m_context->SetVertexUniformBlock(4, sizeof block, block);
    ASSERT_NE(made, nullptr);
    TMatrix44 view = GetIdentityMatrix44();
    view.m[3][0] = 5.0f;
    m_context->SetTransform(0, view);
    m_context->DrawPrimitives(Topology::kTriangleList, 3);
    const plat::gfx::StageBindings& vs = m_deferred->GetState().stages[0];
    ASSERT_NE(vs.constantBuffers[4], nullptr);
    EXPECT_EQ(vs.constantBuffers[4]->GetByteSize(), 32u);
    EXPECT_EQ(std::memcmp(vs.constantBuffers[4]->GetBytes(), block, sizeof block), 0);
    // Block 1 on slot 1 of every stage in the mask: kinds 1, 0, 7, ... (kind 0 second).
    for (int stage : {0, 2}) {
        plat::gfx::Buffer* b1 = m_deferred->GetState().stages[stage].constantBuffers[1];
        ASSERT_NE(b1, nullptr) << stage;
        EXPECT_EQ(b1->GetByteSize(), 576u);
        EXPECT_EQ(std::memcmp(b1->GetBytes() + 64, &view, 64), 0);
        EXPECT_NE(m_deferred->GetState().stages[stage].constantBuffers[2], nullptr);
    }
    // The geometry stage is outside the mask: its slots stay dirty for later.
    EXPECT_EQ(m_deferred->GetState().stages[1].constantBuffers[1], nullptr);
    EXPECT_TRUE(m_context->GetUniformDirtyMask(CDrawContext::kStageGeometry) & 0x6u);
}

}  // namespace
}  // namespace varo
