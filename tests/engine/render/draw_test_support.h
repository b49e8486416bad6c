// A draw context on a fresh recording device, with a shader library loaded from a list and one
// effect ("DrawTest") whose techniques the draw tests use, and small makers of render targets.
// Every device object a test makes must be gone when the fixture ends.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/render_target.h"
#include "engine/render/shader_library.h"
#include "platform/gfx/shader_blob_writer.h"
#include "tests/engine/render/render_test_support.h"
#include "tools/cfgwriter/writer.h"

namespace varo::test {

inline std::map<std::string, std::vector<uint8_t>>& DrawTestFiles() {
    static std::map<std::string, std::vector<uint8_t>> files;
    return files;
}

inline bool ReadDrawTestFile(const char* path, IAllocator* allocator, void** outData, uint32_t* outSize) {
    const auto it = DrawTestFiles().find(path);
    if (it == DrawTestFiles().end()) return false;
    ALLOC_REQUEST request{it->second.size(), 16, 0};
    void* data = allocator->Allocate(request);
    if (data == nullptr) return false;
    std::memcpy(data, it->second.data(), it->second.size());
    *outData = data;
    *outSize = static_cast<uint32_t>(it->second.size());
    return true;
}

// Techniques of the test effect, in table order:
//   "main": one pass (basic, flat); "twin" twice (flat, then tint); "two_pass": a pass without
//   state pairs, then one setting byte 16 to 1; "restore": a pass setting byte 5 to 0, then a
//   pass without pairs; "geo": one pass with a geometry shader; "Error": one pass (basic, tint).
inline std::vector<uint8_t> DrawTestEffect() {
    cfgw::Writer w;
    w.Entry("SHADERFX_MEMB_NUM").Int(2).Int(0).Int(0).Int(7).Int(9).Int(2);
    const auto pass = [&w](const char* name, const char* ps, int stateIndex, int stateValue, const char* gs) {
        w.Entry("PASS_BGN").Str(name);
        w.Entry("VS").Str("basic");
        w.Entry("PS").Str(ps);
        if (gs != nullptr) w.Entry("GS").Str(gs);
        if (stateIndex != 0) w.Entry("STATE").Int(stateIndex).Int(stateValue);
        w.Entry("PASS_END");
    };
    w.Entry("TEC_BGN").Str("main");
    pass("p", "flat", 0, 0, nullptr);
    w.Entry("TEC_END");
    w.Entry("TEC_BGN").Str("twin");
    pass("p", "flat", 0, 0, nullptr);
    w.Entry("TEC_END");
    w.Entry("TEC_BGN").Str("twin");
    pass("p", "tint", 0, 0, nullptr);
    w.Entry("TEC_END");
    w.Entry("TEC_BGN").Str("two_pass");
    pass("a", "flat", 0, 0, nullptr);
    pass("b", "tint", 16, 1, nullptr);
    w.Entry("TEC_END");
    w.Entry("TEC_BGN").Str("restore");
    pass("a", "flat", 5, 0, nullptr);
    pass("b", "tint", 0, 0, nullptr);
    w.Entry("TEC_END");
    w.Entry("TEC_BGN").Str("geo");
    pass("g", "flat", 0, 0, "expand");
    w.Entry("TEC_END");
    w.Entry("TEC_BGN").Str("Error");
    pass("e", "tint", 0, 0, nullptr);
    w.Entry("TEC_END");
    return w.Build();
}

class DrawContextTest : public RenderDeviceTest {
protected:
    DrawContextTest() : m_extraAreas(&m_alloc, {1, 2, 3, 9, 41, 42, 43, 44, 45, 46}) {
        auto& files = DrawTestFiles();
        files.clear();
        files["#/shader/basic.vso"] =
            plat::gfx::ShaderBlobWriter(plat::gfx::Stage::kVertex, "basic").Input("POSITION").Build();
        files["#/shader/flat.pso"] = plat::gfx::ShaderBlobWriter(plat::gfx::Stage::kPixel, "flat").Build();
        files["#/shader/tint.pso"] = plat::gfx::ShaderBlobWriter(plat::gfx::Stage::kPixel, "tint").Build();
        files["#/shader/expand.gso"] =
            plat::gfx::ShaderBlobWriter(plat::gfx::Stage::kGeometry, "expand").Build();
        files["#/shader/DrawTest.cfxo"] = DrawTestEffect();
        SetShaderFileReader(&ReadDrawTestFile);
        cfgw::Writer list;
        list.Entry("SHADER_NUM").Int(2).Int(2).Int(1);
        list.Entry("LOAD_VS").Str("#/shader/basic.vso").Int(1);
        list.Entry("LOAD_PS").Str("#/shader/flat.pso");
        list.Entry("LOAD_PS").Str("#/shader/tint.pso");
        list.Entry("LOAD_GS").Str("#/shader/expand.gso");
        list.Entry("SHADERFX_NUM").Int(1).Int(2);
        list.Entry("SHADERFX").Str("DrawTest").Str("#/shader/DrawTest.cfxo");
        const std::vector<uint8_t> image = list.Build();
        using varo::operator""_h;
        EXPECT_TRUE(m_library.Load(9, image.data(), static_cast<uint32_t>(image.size()), "DrawTest"_h));
        SetShaderLibrary(&m_library);
        const VERTEX_DECL_ELEMENT decl[1] = {
            {1, 0, 0, static_cast<uint32_t>(plat::gfx::Format::kR32G32B32Float)}};
        m_program = m_library.GetProgramFor(m_library.GetEffect(1), decl, 1);
        EXPECT_NE(m_program, nullptr);

        EXPECT_EQ(m_device.CreateDeferredContext(0, &m_deferred), plat::gfx::Result::kOk);
        m_context = std::make_unique<CDrawContext>();
        m_context->SetDeferredContext(m_deferred);
        m_context->SetFrameAreas(41, 42);
    }
    ~DrawContextTest() override {
        m_context.reset();
        for (RenderTarget& t : m_targets) t.Release();
        if (m_deferred != nullptr) m_deferred->Release();
        SetShaderLibrary(nullptr);
        m_library.Shutdown();
        SetShaderFileReader(nullptr);
        EXPECT_EQ(Live(), 0u);
    }

    const plat::gfx::CommandLog& Log() const { return m_deferred->GetLog(); }
    std::vector<plat::gfx::CommandOp> Ops() const {
        std::vector<plat::gfx::CommandOp> ops;
        for (const plat::gfx::Command& c : Log()) ops.push_back(c.op);
        return ops;
    }
    // The shader bound on a stage by the deferred context now (null: none).
    plat::gfx::Shader* Bound(plat::gfx::Stage stage) const { return m_deferred->GetShader(stage); }
    const std::string ShaderName(plat::gfx::Stage stage) const {
        plat::gfx::Shader* s = Bound(stage);
        return s != nullptr ? s->GetName() : std::string();
    }

    // A target of `colors` R8G8B8A8 colour entries and an optional D24S8 depth buffer; released
    // by the fixture.
    RenderTarget* MakeTarget(uint16_t width, uint16_t height, uint8_t colors, bool depth) {
        RenderTarget& t = m_targets.emplace_back();
        RENDER_TARGET_DESC desc{};
        desc.name = "RT_Test";
        desc.allocatorId = 1;
        desc.width = width;
        desc.height = height;
        desc.colorCount = colors;
        desc.hasDepth = depth ? 1 : 0;
        EXPECT_TRUE(t.Setup(desc));
        for (uint8_t i = 0; i < colors; ++i) EXPECT_TRUE(t.Create(i, plat::gfx::Format::kR8G8B8A8Unorm, 1));
        if (depth) {
            EXPECT_TRUE(t.CreateDepth(plat::gfx::Format::kD24UnormS8Uint, 1));
        }
        return &t;
    }

    AllocatorTableScope m_extraAreas;
    CShaderLibrary m_library;
    SHADER_PROGRAM* m_program = nullptr;
    plat::gfx::Context* m_deferred = nullptr;
    std::unique_ptr<CDrawContext> m_context;
    std::deque<RenderTarget> m_targets;
};

}  // namespace varo::test
