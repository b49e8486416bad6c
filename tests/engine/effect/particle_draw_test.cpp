// The particle draw path on the recording device: each stage call draws only its priority (one
// instanced quad strip per node whose shader offers "InstanceDraw", processor quads otherwise),
// tells whether a higher priority is still queued and leaves the context's states as it found
// them; with the instancing switch off every node is drawn as quads; the material presets; the
// indexed draw's plain and instanced forms.
#include "engine/effect/particle_draw_obj.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/effect/particle_def.h"
#include "engine/effect/res_particle_set.h"
#include "engine/foundation/hash.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/shader_library.h"
#include "platform/gfx/shader_blob_writer.h"
#include "tests/engine/render/render_test_support.h"
#include "tests/support/peek/engine/effect/particle_draw_obj_peek.h"
#include "tests/support/peek/engine/render/draw/draw_context_peek.h"
#include "tools/cfgwriter/writer.h"

namespace varo {
namespace {

using plat::gfx::CommandOp;
using varo::operator""_h;

std::map<std::string, std::vector<uint8_t>>& PtlDrawFiles() {
    static std::map<std::string, std::vector<uint8_t>> files;
    return files;
}

bool ReadPtlDrawFile(const char* path, IAllocator* allocator, void** outData, uint32_t* outSize) {
    const auto it = PtlDrawFiles().find(path);
    if (it == PtlDrawFiles().end()) return false;
    ALLOC_REQUEST request{it->second.size(), 16, 0};
    void* data = allocator->Allocate(request);
    if (data == nullptr) return false;
    std::memcpy(data, it->second.data(), it->second.size());
    *outData = data;
    *outSize = static_cast<uint32_t>(it->second.size());
    return true;
}

// "Effect_T1" with a "main" and an "InstanceDraw" technique of one pass each.
std::vector<uint8_t> ParticleEffectFile() {
    cfgw::Writer w;
    w.Entry("SHADERFX_MEMB_NUM").Int(2).Int(0).Int(0).Int(2).Int(2).Int(0);
    for (const char* technique : {"main", "InstanceDraw"}) {
        w.Entry("TEC_BGN").Str(technique);
        w.Entry("PASS_BGN").Str("p");
        w.Entry("VS").Str("ptl");
        w.Entry("PS").Str("ptl");
        w.Entry("PASS_END");
        w.Entry("TEC_END");
    }
    return w.Build();
}

class ParticleDrawTest : public test::RenderDeviceTest {
protected:
    ParticleDrawTest() : m_extraAreas(&m_alloc, {1, 2, 3, 9, 24, 41, 42}) {
        auto& files = PtlDrawFiles();
        files.clear();
        files["#/shader/ptl.vso"] = plat::gfx::ShaderBlobWriter(plat::gfx::Stage::kVertex, "ptl")
                                        .Input("POSITION")
                                        .Input("COLOR")
                                        .Input("TEXCOORD")
                                        .Build();
        files["#/shader/ptl.pso"] = plat::gfx::ShaderBlobWriter(plat::gfx::Stage::kPixel, "ptl").Build();
        files["#/shader/Effect_T1.cfxo"] = ParticleEffectFile();
        SetShaderFileReader(&ReadPtlDrawFile);
        cfgw::Writer list;
        list.Entry("SHADER_NUM").Int(1).Int(1).Int(1);
        list.Entry("LOAD_VS").Str("#/shader/ptl.vso").Int(1);
        list.Entry("LOAD_PS").Str("#/shader/ptl.pso");
        list.Entry("SHADERFX_NUM").Int(1).Int(2);
        list.Entry("SHADERFX").Str("Effect_T1").Str("#/shader/Effect_T1.cfxo");
        const std::vector<uint8_t> image = list.Build();
        EXPECT_TRUE(m_library.Load(9, image.data(), static_cast<uint32_t>(image.size()), "PtlDraw"_h));
        SetShaderLibrary(&m_library);
        EXPECT_EQ(m_device.CreateDeferredContext(0, &m_deferred), plat::gfx::Result::kOk);
        m_context = std::make_unique<CDrawContext>();
        m_context->SetDeferredContext(m_deferred);
        m_context->SetFrameAreas(41, 42);
        EXPECT_TRUE(m_draw.Initialize(3));

        for (PTL_NODE_DATA* node : {&m_instancedNode, &m_quadNode}) node->material.shaderIndex = FindShaderEffect("Effect_T1"_h);
        m_instancedNode.material.priority = 10;
        m_quadNode.material.priority = 12;
        for (PTL_DRAW_RECORD& r : m_records) {
            r = PTL_DRAW_RECORD{};
            r.rotation = TVector4(0.0f, 0.0f, 0.0f, 1.0f);
            r.scale = TVector3(1.0f, 1.0f, 1.0f);
            r.colour = TVector4(1.0f, 1.0f, 1.0f, 1.0f);
            r.uv0 = TVector4(0.0f, 0.0f, 1.0f, 1.0f);
        }
        m_work.drawRecords = m_records;
        m_work.drawCount = 2;
        EXPECT_TRUE(m_instances.Create(24, 4));
        EXPECT_TRUE(m_instances.Build(m_work, m_instancedNode, PTL_CAMERA_VIEW{}));
    }
    ~ParticleDrawTest() override {
        m_work.drawRecords = nullptr;
        m_instances.Release();
        m_draw.Shutdown();
        m_context.reset();
        if (m_deferred != nullptr) m_deferred->Release();
        SetShaderLibrary(nullptr);
        m_library.Shutdown();
        SetShaderFileReader(nullptr);
        EXPECT_EQ(Live(), 0u);
    }

    // Queues both nodes and publishes the list to every context (serial 0: this test's context
    // draws on the test's own thread, never kicked).
    void QueueBoth(bool instancing, bool publish = true) {
        m_draw.BeginFrame(instancing);
        ASSERT_TRUE(m_draw.AddInstancedNode(m_instances, m_work, m_instancedNode, nullptr, nullptr));
        ASSERT_TRUE(m_draw.AddNode(m_work, m_quadNode, nullptr, nullptr));
        if (publish) ASSERT_TRUE(m_draw.Publish(0));
        m_context->SetTechnique("main"_h, 1);
    }
    bool Stage(uint16_t priority) {
        m_deferred->ClearLog();
        PTL_STAGE_PARAMS params;
        params.context = m_context.get();
        params.uniformSlot = kParticleConstantSlot;
        params.priority = priority;
        return m_draw.StageCallback(params);
    }
    uint32_t Count(CommandOp op) const { return m_deferred->GetLog().Count(op); }
    const plat::gfx::Command* Find(CommandOp op) const {
        for (const plat::gfx::Command& c : m_deferred->GetLog())
            if (c.op == op) return &c;
        return nullptr;
    }

    test::AllocatorTableScope m_extraAreas;
    CShaderLibrary m_library;
    plat::gfx::Context* m_deferred = nullptr;
    std::unique_ptr<CDrawContext> m_context;
    CParticleDrawObj m_draw;
    PTL_NODE_DATA m_instancedNode;
    PTL_NODE_DATA m_quadNode;
    PTL_DRAW_RECORD m_records[2];
    PTL_EMITTER_WORK m_work;
    PTL_INSTANCE_BUFFER m_instances;
};

TEST_F(ParticleDrawTest, EachStageDrawsItsPriorityAndTellsWhetherMoreIsQueued) {
    QueueBoth(true);
    EXPECT_TRUE(Stage(10));
    const plat::gfx::Command* instanced = Find(CommandOp::kDrawIndexedInstanced);
    ASSERT_NE(instanced, nullptr);
    EXPECT_EQ(instanced->args[0], 4u);  // one quad strip
    EXPECT_EQ(instanced->args[1], 2u);  // per particle
    EXPECT_EQ(Count(CommandOp::kDrawIndexed), 0u);
    EXPECT_EQ(m_context->GetTechniqueHash(), "main"_h);
    EXPECT_EQ(m_context->GetInstanceCount(), 1u);

    // Nothing of priority 11: no device call at all, but 12 is still to come.
    EXPECT_TRUE(Stage(11));
    EXPECT_EQ(m_deferred->GetLog().size(), 0u);

    EXPECT_FALSE(Stage(12));
    const plat::gfx::Command* quads = Find(CommandOp::kDrawIndexed);
    ASSERT_NE(quads, nullptr);
    EXPECT_EQ(quads->args[0], 12u);  // two quads of two triangles
    EXPECT_EQ(Count(CommandOp::kDrawIndexedInstanced), 0u);
    EXPECT_EQ(m_context->GetRenderStateDepth(), 0u);
    EXPECT_EQ(varo::DrawContextPeek::GetTransformDepth(*m_context), 0u);

    // Disabled (from the next publication on): nothing.
    m_draw.SetDisabled(true);
    QueueBoth(true);
    EXPECT_FALSE(Stage(10));
    EXPECT_EQ(m_deferred->GetLog().size(), 0u);
    m_draw.SetDisabled(false);
}

// The draw side reads only a published list, and only from a range kicked at or after the
// publication; the published list takes no further node until the next frame starts over.
TEST_F(ParticleDrawTest, OnlyAPublishedListIsDrawnAndOnlyByRangesKickedAfterIt) {
    QueueBoth(true, false);
    EXPECT_FALSE(Stage(10));
    EXPECT_EQ(m_deferred->GetLog().size(), 0u);

    // Published for the next kick: this context's range was never kicked, so it is earlier.
    ASSERT_TRUE(m_draw.Publish(GetNextDrawKickSerial()));
    EXPECT_EQ(m_draw.GetPublishedList(*m_context), nullptr);
    EXPECT_FALSE(Stage(10));
    EXPECT_EQ(m_deferred->GetLog().size(), 0u);
    // The first publication of a frame holds, and the list is closed to appends.
    EXPECT_FALSE(m_draw.Publish(0));
    EXPECT_FALSE(m_draw.AddNode(m_work, m_quadNode, nullptr, nullptr));
    EXPECT_EQ(m_draw.GetNodeCount(), 2u);

    // A new frame withdraws the publication and opens the list again.
    m_draw.BeginFrame(true);
    EXPECT_FALSE(varo::ParticleDrawObjPeek::IsPublished(m_draw));
    ASSERT_TRUE(m_draw.AddNode(m_work, m_quadNode, nullptr, nullptr));
    ASSERT_TRUE(m_draw.Publish(0));
    const PTL_DRAW_LIST* list = m_draw.GetPublishedList(*m_context);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count, 1u);
    EXPECT_EQ(list->first, m_draw.GetFirstNode());
    EXPECT_EQ(list->minPriority, 12u);
    EXPECT_EQ(list->maxPriority, 13u);
    EXPECT_FALSE(Stage(12));
    EXPECT_EQ(Count(CommandOp::kDrawIndexed), 1u);
}

TEST_F(ParticleDrawTest, WithTheInstancingSwitchOffInstancedNodesAreDrawnAsQuads) {
    QueueBoth(false);
    EXPECT_TRUE(Stage(10));
    EXPECT_EQ(Count(CommandOp::kDrawIndexedInstanced), 0u);
    const plat::gfx::Command* quads = Find(CommandOp::kDrawIndexed);
    ASSERT_NE(quads, nullptr);
    EXPECT_EQ(quads->args[0], 12u);
    // The same with the switch on when the technique is not "main".
    QueueBoth(true);
    m_context->SetTechnique("shadow"_h, 1);
    Stage(10);
    EXPECT_EQ(Count(CommandOp::kDrawIndexedInstanced), 0u);
}

// The processor path's scratch arrays serve every node of one call: a node whose program reads
// normals and tangents gets those streams although the node before it, with more quads, read
// neither.
TEST_F(ParticleDrawTest, AQuadNodeGetsEveryStreamItsProgramReadsAfterALargerNodeThatReadFewer) {
    m_draw.BeginFrame(false);
    PTL_NODE_DATA smoke = m_quadNode;
    smoke.vertexLayout = m_library.GetProgramIndex(m_library.GetEffect(m_quadNode.material.shaderIndex),
                                                   GetParticleVertexElements(), 6);
    ASSERT_NE(smoke.vertexLayout, 0u);
    PTL_EMITTER_WORK one;
    one.drawRecords = m_records;
    one.drawCount = 1;
    ASSERT_TRUE(m_draw.AddNode(m_work, m_quadNode, nullptr, nullptr));
    ASSERT_TRUE(m_draw.AddNode(one, smoke, nullptr, nullptr));
    ASSERT_TRUE(m_draw.Publish(0));
    m_context->SetTechnique("main"_h, 1);
    EXPECT_FALSE(Stage(12));
    ASSERT_EQ(Count(CommandOp::kDrawIndexed), 2u);
    // The streams bound between the two draws, by slot.
    bool bound[6] = {};
    bool afterFirst = false;
    for (const plat::gfx::Command& c : m_deferred->GetLog()) {
        if (c.op == CommandOp::kDrawIndexed) {
            if (afterFirst) EXPECT_EQ(c.args[0], 6u);
            afterFirst = true;
        }
        if (!afterFirst || c.op != CommandOp::kSetVertexBuffers) continue;
        for (uint32_t i = 0; i < c.count; ++i)
            if (c.slot + i < 6 && m_deferred->GetLog().ObjectId(c, i) != 0) bound[c.slot + i] = true;
    }
    EXPECT_TRUE(bound[0]);
    EXPECT_TRUE(bound[4]);
    EXPECT_TRUE(bound[5]);
    one.drawRecords = nullptr;  // the fixture's records
}

TEST_F(ParticleDrawTest, MaterialPresetsSetBlendingCullingAndDepth) {
    namespace rs = render_state;
    struct Case {
        uint8_t preset;
        uint8_t blend, op, src, dst;
    } cases[] = {{2, 1, 0, 5, 6}, {3, 1, 1, 5, 2}, {4, 1, 3, 5, 2}, {1, 0, 0, 0, 0}};
    m_draw.BeginFrame(true);
    ASSERT_TRUE(m_draw.AddNode(m_work, m_quadNode, nullptr, nullptr));
    for (const Case& c : cases) {
        m_quadNode.material.blendPreset = c.preset;
        m_quadNode.material.cullFaceEnable = c.preset != 4;
        m_quadNode.material.depthMaskEnable = c.preset == 2;
        m_context->SetRenderState(rs::kBlendOp, 0);
        m_context->SetRenderState(rs::kSrcBlend, 0);
        m_context->SetRenderState(rs::kDestBlend, 0);
        m_draw.SetupMaterial(*m_context, *m_draw.GetFirstNode());
        EXPECT_EQ(m_context->GetRenderState(rs::kBlendEnable), c.blend) << int(c.preset);
        EXPECT_EQ(m_context->GetRenderState(rs::kBlendOp), c.op) << int(c.preset);
        EXPECT_EQ(m_context->GetRenderState(rs::kSrcBlend), c.src) << int(c.preset);
        EXPECT_EQ(m_context->GetRenderState(rs::kDestBlend), c.dst) << int(c.preset);
        EXPECT_EQ(m_context->GetRenderState(rs::kCullMode), c.preset != 4 ? 3 : 1);
        EXPECT_EQ(m_context->GetRenderState(rs::kDepthWrite), c.preset == 2 ? 0 : 1);
        EXPECT_EQ(m_context->GetRenderState(rs::kDepthFunc), 2);
    }
    // The shader's row gives the program; its effect becomes the context's.
    ASSERT_NE(m_context->GetProgram(), nullptr);
    EXPECT_EQ(m_context->GetEffect(), m_library.GetEffect(FindShaderEffect("Effect_T1"_h)));
}

TEST_F(ParticleDrawTest, IndexedDrawsArePlainBelowTwoInstancesAndInstancedFromTwo) {
    m_context->SetShader(CParticleDrawObj::GetShaderInfoList().FindByKey(FindShaderEffect("Effect_T1"_h))->programIndex);
    m_context->SetTechnique("main"_h, 1);
    m_deferred->ClearLog();
    m_context->DrawIndexedPrimitives(plat::gfx::Topology::kTriangleStrip, 4, m_draw.m_quadIndices);
    const plat::gfx::Command* plain = Find(CommandOp::kDrawIndexed);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->args[0], 4u);
    EXPECT_EQ(m_deferred->GetState().indexFormat, plat::gfx::Format::kR16Uint);
    m_context->SetInstanceCount(3);
    m_deferred->ClearLog();
    m_context->DrawIndexedPrimitives(plat::gfx::Topology::kTriangleStrip, 4, m_draw.m_quadIndices);
    const plat::gfx::Command* instanced = Find(CommandOp::kDrawIndexedInstanced);
    ASSERT_NE(instanced, nullptr);
    EXPECT_EQ(instanced->args[1], 3u);
    EXPECT_EQ(Count(CommandOp::kDrawIndexed), 0u);
}

}  // namespace
}  // namespace varo
