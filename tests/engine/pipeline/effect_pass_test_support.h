// A pipeline block on the recording device, ready for the screen-effect passes: the 26 display
// targets (small sizes) on a stand-in device unit, the block's views, quad and programs, a shader
// library whose every technique has its own pixel shader named "<effect>.<technique>[.v1]", a
// draw context on a deferred context with a compute device, and a reader that turns the deferred
// context's log into one record per draw or dispatch (shaders, targets, views, uniform bytes,
// blend state), so tests check what reached the device.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/pipeline/pipeline_setup.h"
#include "engine/render/device/compute_device.h"
#include "engine/render/device/compute_shader.h"
#include "engine/render/device/device_unit.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/res_texture.h"
#include "engine/render/shader_library.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/shader_blob_writer.h"
#include "tests/engine/pipeline/pipeline_test_support.h"
#include "tests/support/peek/engine/render/draw/draw_context_peek.h"
#include "tools/cfgwriter/writer.h"

namespace varo::test {

// A device unit with nothing but the display-target table.
class EffectPassUnit final : public CDeviceUnit {
public:
    bool InitCompute() override { return false; }
    void Present(uint32_t) override {}
    void DrawToBackBuffer(CDrawContext*, RenderTarget*, CTextureView*) override {}
    void CopyTarget(CDrawContext*, RenderTarget*, RenderTarget*) override {}
};

// What one draw or dispatch saw.
struct PassDraw {
    plat::gfx::CommandOp op;
    std::string vs, ps, cs;
    std::vector<std::string> colors;  // "target/colour" per bound colour view
    std::string depth;  // "target/d" or empty
    std::map<uint32_t, int32_t> psViews;  // slot -> view number (-1: another resource)
    std::map<uint32_t, std::vector<float>> psBlocks;  // slot -> buffer contents as floats
    std::map<uint32_t, std::vector<float>> vsBlocks;
    std::map<uint32_t, const plat::gfx::Object*> psObjects;  // slot -> bound view object
    std::map<uint32_t, const plat::gfx::Object*> csResources;
    std::map<uint32_t, const plat::gfx::Object*> csUnordered;
    std::vector<uint8_t> csBlock0;
    plat::gfx::TargetBlendDesc blend;
    uint32_t count = 0;  // vertices or indices; dispatch: x
    uint32_t args[3] = {};
};

struct PassClear {
    std::string target;
};

inline std::map<std::string, std::vector<uint8_t>>& EffectPassFiles() {
    static std::map<std::string, std::vector<uint8_t>> files;
    return files;
}

inline bool ReadEffectPassFile(const char* path, IAllocator* allocator, void** outData, uint32_t* outSize) {
    const auto it = EffectPassFiles().find(path);
    if (it == EffectPassFiles().end()) return false;
    ALLOC_REQUEST request{it->second.size(), 16, 0};
    void* data = allocator->Allocate(request);
    if (data == nullptr) return false;
    std::memcpy(data, it->second.data(), it->second.size());
    *outData = data;
    *outSize = static_cast<uint32_t>(it->second.size());
    return true;
}

class EffectPassTest : public PipelineTest {
protected:
    struct EffectSpec {
        const char* name;
        std::vector<const char*> techniques;  // besides "main" and "Error"
        bool variant1 = false;  // "main" has a second variant
    };

    // The areas of the base fixture and those of the shader library and the draw context (a scope
    // installs a whole table).
    EffectPassTest() : m_moreAreas(&m_alloc, {1, 2, 3, 7, 8, 9, 37, 41, 42}) {
        // Display targets and the stand-in unit.
        DisplayTargetParams params{};
        params.width = 160;
        params.height = 96;
        params.shadowSize = 32;
        EXPECT_TRUE(SetupDisplayTargets(m_targets, params));
        m_unit.SetDisplayTargets(m_targets, kDisplayTargetCount);
        SetCurrentDeviceUnit(&m_unit);
        EXPECT_TRUE(BuildTargetViews(*m_block));
        const uint8_t white[4] = {255, 255, 255, 255};
        EXPECT_TRUE(m_block->m_views[kViewWhite].CreateTexture(1, 1, plat::gfx::Format::kR8G8B8A8Unorm, white,
                                                               4, 4, CTextureView::kModeImmutable));
        const float quad[4][10] = {};
        EXPECT_TRUE(m_block->m_quadVertices.Create(2, quad, 40, 4));
        const float half[64] = {0.5f};
        for (CUniformBlock& u : m_block->m_luminanceUniforms)
            EXPECT_TRUE(u.Create(2, 1, CUniformBlock::kKindUnorderedAccess, half, 4));
        EXPECT_TRUE(m_block->m_luminanceBuffer.Create(2, 64, CUniformBlock::kKindUnorderedAccess, half, 4));

        LoadLibrary();
        EXPECT_EQ(m_device.CreateDeferredContext(0, &m_deferred), plat::gfx::Result::kOk);
        m_context = std::make_unique<CDrawContext>();
        m_context->SetDeferredContext(m_deferred);
        m_context->SetFrameAreas(41, 42);
        EXPECT_TRUE(m_compute.Init(1, 2, 3, m_deferred));
        m_context->SetComputeDevice(&m_compute);
        while (varo::DrawContextPeek::GetTargetDepth(*m_context) > 0) m_context->PopRenderTarget();
        m_context->ResetFrameState();  // display target 0 pushed: depth 1
        m_deferred->ClearLog();
    }
    ~EffectPassTest() override {
        for (CResComputeShader*& shader : m_block->m_computeShaders) shader = nullptr;
        m_compute.Release();
        m_context.reset();
        if (m_deferred != nullptr) m_deferred->Release();
        m_block->Release();
        for (auto& shader : m_shaders) shader->Release();
        for (auto& pack : m_packs) pack->Release();
        SetCurrentDeviceUnit(nullptr);
        m_unit.SetDisplayTargets(nullptr, 0);
        ReleaseDisplayTargets(m_targets);
        SetShaderLibrary(nullptr);
        m_library.Shutdown();
        SetShaderFileReader(nullptr);
    }

    // Publishes the block's values, as the main stage does at the end of phase 0x8.
    void Publish() { ASSERT_TRUE(m_block->PublishFrame()); }

    // Runs `callback` with the block as user data at the start of a worker run (a frame) and
    // returns the draws it made.
    std::vector<PassDraw> Run(DrawNodeCallback callback, uint64_t parameter = 0) {
        return RunSteps([&](CDrawContext* context) {
            callback(context, reinterpret_cast<uint64_t>(m_block.get()), parameter);
        });
    }
    // The same for any steps on the context (a target pushed first, a callback with other user
    // data, ...).
    std::vector<PassDraw> RunSteps(const std::function<void(CDrawContext*)>& steps) {
        while (varo::DrawContextPeek::GetTargetDepth(*m_context) > 0) m_context->PopRenderTarget();
        m_context->ResetFrameState();  // display target 0 pushed: depth 1
        m_deferred->ClearLog();
        m_clears.clear();
        steps(m_context.get());
        return ReadDraws();
    }
    // The block view a pixel texture slot holds for the next draw; -1 for none or another view.
    int32_t PixelSlotView(uint32_t slot) const {
        const CDrawContext::ResourceSlot* bound = m_context->GetResourceSlot(CDrawContext::kStagePixel, slot);
        for (uint32_t n = 0; bound != nullptr && bound->holder != nullptr && n < kPipelineViewCount; ++n)
            if (bound->holder == &m_block->m_views[n]) return static_cast<int32_t>(n);
        return -1;
    }

    // A loaded compute shader resource in block slot `index`.
    void AddComputeShader(uint32_t index, const char* name) {
        const std::vector<uint8_t> blob =
            plat::gfx::ShaderBlobWriter(plat::gfx::Stage::kCompute, name).Build();
        auto& shader = m_shaders.emplace_back(std::make_unique<CResComputeShader>());
        ASSERT_TRUE(shader->CreateFromBytecode(blob.data(), static_cast<uint32_t>(blob.size()), &m_device));
        m_block->m_computeShaders[index] = shader.get();
    }

    // A texture pack with 4x4 images of the given names, stored in the block's pack slot.
    CResTexture* AddPack(CRenderPipeline::PackSlot slot, std::vector<std::string> names);

    // "target/colour" of a render-target view, "target/d" of a depth view. A shared buffer is named
    // after its first owner from "RT_Main" on ("RT_Main" colour 0 is also "RT_Post" colour 0,
    // "RT_PreEdge" colour 2 is "RT_Main" colour 3).
    std::string TargetName(const plat::gfx::Object* view) const {
        for (uint32_t k = 0; k < kDisplayTargetCount; ++k) {
            const uint32_t t = (k + kRT_Main) % kDisplayTargetCount;
            const RenderTarget& rt = m_targets[t];
            for (uint32_t c = 0; c < rt.colorCount; ++c)
                if (rt.colors[c].view == view) return std::to_string(t) + "/" + std::to_string(c);
            if (rt.depth != nullptr && rt.depth->view == view) return std::to_string(t) + "/d";
        }
        return "?";
    }
    int32_t ViewNumber(const plat::gfx::Object* view) const {
        for (uint32_t n = 0; n < kPipelineViewCount; ++n)
            if (view != nullptr && m_block->m_views[n].m_pShaderView == view) return static_cast<int32_t>(n);
        return -1;
    }
    static std::vector<float> Floats(const plat::gfx::Object* buffer) {
        const auto* b = static_cast<const plat::gfx::Buffer*>(buffer);
        std::vector<float> out(b->GetByteSize() / 4);
        std::memcpy(out.data(), b->GetBytes(), out.size() * 4);
        return out;
    }

    std::vector<PassDraw> ReadDraws();

    AllocatorTableScope m_moreAreas;
    RenderTarget m_targets[kDisplayTargetCount] = {};
    EffectPassUnit m_unit;
    CShaderLibrary m_library;
    plat::gfx::Context* m_deferred = nullptr;
    std::unique_ptr<CDrawContext> m_context;
    CComputeDeviceDX11 m_compute;
    std::vector<std::unique_ptr<CResComputeShader>> m_shaders;
    std::vector<std::unique_ptr<CResTexture>> m_packs;
    std::vector<PassClear> m_clears;

private:
    void LoadLibrary();
};

}  // namespace varo::test
