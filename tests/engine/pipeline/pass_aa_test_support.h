// A stage for the screen-effect passes: the recording device with a current device unit whose
// display targets 1 "RT_Prev", 2 "RT_Main", 6 "RT_Work" and 21 "RT_MotionBlur" exist, the block's
// views of them, a shader library in which every full-screen program is an effect whose vertex
// shader is named "vs_<program>" and whose techniques each draw with a pixel shader named
// "ps_<technique>", and a draw context recording on a deferred context. Draws() replays the log
// into one record per draw: program, technique, target attachments, uniform values and views.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/pipeline/pipeline_setup.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/render/device/device_unit.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/device/render_device.h"
#include "engine/render/shader_library.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/shader_blob_writer.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace varo::test {

// Each name becomes one effect with its own vertex shader, so the vertex shader bound at a draw
// tells which program a pass chose.
inline const char* const kPassPrograms[] = {"2d_direct",    "2d_uvoffset", "Gauss", "Bloom",
                                            "DepthOfField", "TemporalAA",  "FXAA",  "SMAA",
                                            "MotionBlur",   "Mirage"};
// Every program gets this whole list, whether or not a pass asks it for that technique. The pixel
// shaders are shared by the programs, so a pixel shader identifies the technique alone.
inline const char* const kPassTechniques[] = {
    "main",           "one_frame",       "safe",     "edgeDetecte",   "blend",       "composi",
    "composi_reproj", "temporal_target", "Sublum",   "SublumComposi", "GaussX",      "GaussY",
    "Composite",      "dof_mirage",      "tile_max", "neighbor",      "reconstruct", "Error"};

// The file reader is a plain function without a user argument, so its files live in a
// function-local static that it can reach. LoadLibrary() empties and refills the map for each
// fixture.
inline std::map<std::string, std::vector<uint8_t>>& PassShaderFiles() {
    static std::map<std::string, std::vector<uint8_t>> files;
    return files;
}

// Stands in for disk access. The bytes are copied into memory from the caller's allocator, so the
// caller owns them and the map keeps its own. On an unknown path or a failed allocation it returns
// false and leaves both outputs untouched.
inline bool ReadPassShaderFile(const char* path, IAllocator* allocator, void** outData, uint32_t* outSize) {
    const auto it = PassShaderFiles().find(path);
    if (it == PassShaderFiles().end()) return false;
    ALLOC_REQUEST request{it->second.size(), 16, 0};
    void* data = allocator->Allocate(request);
    if (data == nullptr) return false;
    std::memcpy(data, it->second.data(), it->second.size());
    *outData = data;
    *outSize = static_cast<uint32_t>(it->second.size());
    return true;
}

// A display-target table the tests fill; everything else of the unit does nothing.
class PassTestDeviceUnit final : public CDeviceUnit {
public:
    // The overrides make the class concrete; reporting success here leaves nothing to set up.
    bool InitCompute() override { return true; }
    void Present(uint32_t) override {}
    void DrawToBackBuffer(CDrawContext*, RenderTarget*, CTextureView*) override {}
    void CopyTarget(CDrawContext*, RenderTarget*, RenderTarget*) override {}
};

// One draw as the device saw it.
struct PostPassDraw {
    std::string program;  // "vs_<program>" without the prefix
    std::string technique;  // "ps_<technique>" without the prefix
    std::vector<uint32_t> targets;  // target * 100 + colour attachment of each bound view
    std::map<uint32_t, std::vector<float>> vs;  // uniform slot -> the block's floats
    std::map<uint32_t, std::vector<float>> ps;
    std::map<uint32_t, int32_t> views;  // pixel texture slot -> block view number (-1: other)

    // Pixel slot `slot` holds view `view` (false when unbound).
    bool HasView(uint32_t slot, int32_t view) const {
        // An unbound slot has no entry, which is different from -1: that number means a texture is
        // bound but belongs to none of the block's views.
        const auto it = views.find(slot);
        return it != views.end() && it->second == view;
    }
};

class PostPassTest : public ::testing::Test {
protected:
    // Both sizes divide evenly by 16, so the half-size work target is 640 x 360 and the
    // motion-blur target 80 x 45, with no rounding.
    static constexpr uint16_t kScreenW = 1280;
    static constexpr uint16_t kScreenH = 720;

    // The areas in the list must exist before anything allocates from them: 1 is the allocator of
    // the render targets, and 41 and 42 are the draw context's frame areas. Checks here use
    // EXPECT, since ASSERT returns and can't be used in a constructor; the void helpers use
    // ASSERT.
    PostPassTest() : m_areas(&m_alloc, {1, 2, 3, 7, 8, 9, 41, 42}) {
        // The device goes in first, because the shaders, targets, views and buffers that follow
        // are created on it.
        SetRenderDeviceObjects({&m_device, m_device.GetImmediateContext(), nullptr});
        m_block = std::make_unique<CRenderPipeline>();
        LoadLibrary();
        // The table has its full length so that the kRT_ constants can index it. It is not resized
        // later, which keeps the pointer given to the unit valid.
        m_targets.resize(kDisplayTargetCount);
        // Entries that MakeTarget() does not fill stay zero. Their colorCount of 0 makes the
        // target search in Draws() pass over them.
        std::memset(m_targets.data(), 0, sizeof(RenderTarget) * m_targets.size());
        MakeTarget(kRT_Prev, "RT_Prev", kScreenW, kScreenH, 1, false);
        MakeTarget(kRT_Main, "RT_Main", kScreenW, kScreenH, 5, true);
        MakeTarget(kRT_Work, "RT_Work", kScreenW / 2, kScreenH / 2, 8, false);
        MakeTarget(kRT_MotionBlur, "RT_MotionBlur", kScreenW / 16, kScreenH / 16, 2, false);
        m_unit.SetDisplayTargets(m_targets.data(), static_cast<uint8_t>(m_targets.size()));
        SetCurrentDeviceUnit(&m_unit);

        // Each pair is a view number and the RT_Main colour attachment it reads. The numbers do
        // not follow the attachments: view 2 reads colour 3, which Draws() reports as 203 when it
        // is a target, and view 10 reads colour 4.
        const uint8_t mainViews[][2] = {{6, 0}, {7, 1}, {8, 2}, {2, 3}, {10, 4}};
        for (const auto& v : mainViews)
            EXPECT_TRUE(m_block->m_views[v[0]].SetColorTarget(Target(kRT_Main), v[1]));
        // Views 13 to 20 follow the work target's colours in order, so view 14 reads colour 1.
        for (uint8_t c = 0; c < 8; ++c)
            EXPECT_TRUE(m_block->m_views[13 + c].SetColorTarget(Target(kRT_Work), c));
        EXPECT_TRUE(m_block->m_views[29].SetColorTarget(Target(kRT_MotionBlur), 0));
        EXPECT_TRUE(m_block->m_views[30].SetColorTarget(Target(kRT_MotionBlur), 1));
        EXPECT_TRUE(m_block->m_views[39].SetColorTarget(Target(kRT_Prev), 0));
        EXPECT_TRUE(m_block->m_views[47].SetDepthTarget(Target(kRT_Main), 0));
        // The corners can all be zero because the tests look at recorded commands and not at
        // pixels. Each of the four vertices takes ten floats, or 40 bytes.
        const float quad[4][10] = {};
        EXPECT_TRUE(m_block->m_quadVertices.Create(2, quad, sizeof(quad[0]), 4));

        // The draw context records on this deferred context, whose log is what Mark() and Draws()
        // read.
        EXPECT_EQ(m_device.CreateDeferredContext(0, &m_deferred), plat::gfx::Result::kOk);
        m_context = std::make_unique<CDrawContext>();
        m_context->SetDeferredContext(m_deferred);
        m_context->SetFrameAreas(41, 42);
        // Passes are expected to leave this technique selected when they finish, which the tests
        // check through its hash.
        m_context->SetTechnique("main"_h, 1);
    }
    // Tears down users before what they use: the draw context before the deferred context it
    // records on, the block's views before the targets they look at, and the global device objects
    // last. The unit, library and reader are also taken out of their global places, so the next
    // fixture starts without pointers into this one.
    ~PostPassTest() override {
        m_context.reset();
        if (m_deferred != nullptr) m_deferred->Release();
        SetCurrentDeviceUnit(nullptr);
        m_unit.SetDisplayTargets(nullptr, 0);
        m_block->Release();
        for (RenderTarget& t : m_targets) t.Release();
        SetShaderLibrary(nullptr);
        m_library.Shutdown();
        SetShaderFileReader(nullptr);
        m_block.reset();
        SetRenderDeviceObjects({});
    }

    // The pointer refers into the table itself, so views made from it share the target that the
    // unit lists.
    RenderTarget* Target(uint32_t index) { return &m_targets[index]; }
    // Publishes the block's values for the passes to read.
    void Publish() { ASSERT_TRUE(m_block->PublishFrame()); }
    // Passes receive a 64-bit user value, and this one carries the address of the block they read.
    uint64_t User() const { return reinterpret_cast<uint64_t>(m_block.get()); }

    // The log position now: Draws(mark) keeps only the draws recorded after it (the state before
    // it still counts, since the context sends only changes).
    size_t Mark() const { return m_deferred->GetLog().size(); }
    // Whether pixel texture slot `slot` of the context is empty now.
    bool SlotEmpty(uint32_t slot) const {
        // A slot without a record counts as empty, as does one whose holder, texture and view are
        // all null.
        const CDrawContext::ResourceSlot* r = m_context->GetResourceSlot(CDrawContext::kStagePixel, slot);
        return r == nullptr || (r->holder == nullptr && r->texture == nullptr && r->view == nullptr);
    }

    // Replays the log from its first command and carries one running state along. A draw after the
    // mark therefore still shows a shader or view that was bound before it; `from` decides just
    // which draws are returned.
    std::vector<PostPassDraw> Draws(size_t from = 0) const {
        std::vector<PostPassDraw> draws;
        size_t index = 0;
        PostPassDraw state;
        const plat::gfx::CommandLog& log = m_deferred->GetLog();
        for (const plat::gfx::Command& c : log) {
            // The index counts every command and not just draws, because Mark() is a log size. The
            // command at position `from` is the first one kept.
            const bool keep = index++ >= from;
            const auto objects = log.Objects(c);
            switch (c.op) {
                case plat::gfx::CommandOp::kSetShader: {
                    auto* shader =
                        objects.empty() ? nullptr : static_cast<plat::gfx::Shader*>(objects[0].object);
                    // Binding no shader gives an empty name, so a stale program or technique does
                    // not carry over into the next draw.
                    const std::string name = shader != nullptr ? shader->GetName() : std::string();
                    if (c.stage == plat::gfx::Stage::kVertex)
                        state.program = name.size() > 3 ? name.substr(3) : name;
                    // The prefixes "vs_" and "ps_" are three characters long, so "ps_blend"
                    // becomes "blend". A name of three characters or fewer is kept whole.
                    if (c.stage == plat::gfx::Stage::kPixel)
                        state.technique = name.size() > 3 ? name.substr(3) : name;
                    break;
                }
                case plat::gfx::CommandOp::kSetConstantBuffers: {
                    auto& slots = c.stage == plat::gfx::Stage::kVertex ? state.vs : state.ps;
                    // Other stages leave here before the reference chosen above is used, so a
                    // compute buffer never lands in the pixel map.
                    if (c.stage != plat::gfx::Stage::kVertex && c.stage != plat::gfx::Stage::kPixel) break;
                    for (uint32_t i = 0; i < c.count && i < objects.size(); ++i) {
                        auto* buffer = static_cast<plat::gfx::Buffer*>(objects[i].object);
                        if (buffer == nullptr) {
                            // An unbound slot is removed, so that looking it up with at() throws
                            // instead of showing old values.
                            slots.erase(c.slot + i);
                            continue;
                        }
                        // The bytes are those the buffer holds when Draws() runs, read as floats
                        // whatever their real type. Integers have to be copied back out of them
                        // bit by bit.
                        std::vector<float> values(buffer->GetByteSize() / 4);
                        std::memcpy(values.data(), buffer->GetBytes(), values.size() * 4);
                        slots[c.slot + i] = values;
                    }
                    break;
                }
                case plat::gfx::CommandOp::kSetShaderResources: {
                    if (c.stage != plat::gfx::Stage::kPixel) break;
                    for (uint32_t i = 0; i < c.count && i < objects.size(); ++i) {
                        const plat::gfx::Object* view = objects[i].object;
                        if (view == nullptr) {
                            state.views.erase(c.slot + i);
                            continue;
                        }
                        int32_t number = -1;
                        // Finds the view number by comparing shader views. If two of the block's
                        // views shared one, the higher number would win.
                        for (uint32_t n = 0; n < kPipelineViewCount; ++n)
                            if (m_block->m_views[n].m_pShaderView == view) number = static_cast<int32_t>(n);
                        state.views[c.slot + i] = number;
                    }
                    break;
                }
                case plat::gfx::CommandOp::kSetRenderTargets:
                    // Each command replaces the whole set of targets. The search compares colour
                    // views alone, so a depth target is not reported.
                    state.targets.clear();
                    for (uint32_t i = 0; i < c.count && i < objects.size(); ++i) {
                        for (uint32_t t = 0; t < m_targets.size(); ++t)
                            for (uint32_t j = 0; j < m_targets[t].colorCount; ++j)
                                if (objects[i].object != nullptr &&
                                    m_targets[t].colors[j].view == objects[i].object)
                                    state.targets.push_back(t * 100 + j);
                    }
                    break;
                // Just the plain draw command produces a record; indexed draws fall under the
                // default case.
                case plat::gfx::CommandOp::kDraw:
                    // The whole state is copied, so later bindings do not alter draws that are
                    // already listed.
                    if (keep) draws.push_back(state);
                    break;
                default:
                    break;
            }
        }
        return draws;
    }

private:
    // Builds the shader binaries, the effect files and the list naming them in memory, then loads
    // the library through the same path-based reader that a real one would use.
    void LoadLibrary() {
        auto& files = PassShaderFiles();
        files.clear();
        cfgw::Writer list;
        // The counts come from the two arrays, here 10 vertex and 18 pixel shaders, so a name
        // added above needs no change in this function.
        list.Entry("SHADER_NUM").Int(std::size(kPassPrograms)).Int(std::size(kPassTechniques)).Int(1);
        for (const char* p : kPassPrograms) {
            const std::string vs = std::string("vs_") + p;
            // The vertex shader declares a POSITION input, to go with the quad's vertex layout
            // that the programs are looked up with below.
            files["#/shader/" + vs + ".vso"] =
                plat::gfx::ShaderBlobWriter(plat::gfx::Stage::kVertex, vs).Input("POSITION").Build();
            list.Entry("LOAD_VS").Str(("#/shader/" + vs + ".vso").c_str()).Int(1);
        }
        for (const char* t : kPassTechniques) {
            const std::string ps = std::string("ps_") + t;
            files["#/shader/" + ps + ".pso"] =
                plat::gfx::ShaderBlobWriter(plat::gfx::Stage::kPixel, ps).Build();
            list.Entry("LOAD_PS").Str(("#/shader/" + ps + ".pso").c_str());
        }
        list.Entry("SHADERFX_NUM").Int(std::size(kPassPrograms)).Int(2);
        for (const char* p : kPassPrograms) {
            cfgw::Writer fx;
            const int n = static_cast<int>(std::size(kPassTechniques));
            // Every technique has exactly one pass, so the number of techniques and the number of
            // passes are both n.
            fx.Entry("SHADERFX_MEMB_NUM").Int(1).Int(0).Int(0).Int(n).Int(n).Int(1);
            for (const char* t : kPassTechniques) {
                fx.Entry("TEC_BGN").Str(t);
                fx.Entry("PASS_BGN").Str("p");
                fx.Entry("VS").Str((std::string("vs_") + p).c_str());
                fx.Entry("PS").Str((std::string("ps_") + t).c_str());
                fx.Entry("PASS_END");
                fx.Entry("TEC_END");
            }
            const std::string path = std::string("#/shader/") + p + ".cfxo";
            files[path] = fx.Build();
            list.Entry("SHADERFX").Str(p).Str(path.c_str());
        }
        // The reader has to be in place before Load(), since the list holds just paths and the
        // contents come from the map.
        SetShaderFileReader(&ReadPassShaderFile);
        const std::vector<uint8_t> image = list.Build();
        ASSERT_TRUE(m_library.Load(9, image.data(), static_cast<uint32_t>(image.size()), "2d_direct"_h));
        SetShaderLibrary(&m_library);
        uint32_t declCount = 0;
        const VERTEX_DECL_ELEMENT* decl = GetQuadVertexLayout(&declCount);
        // Fills the block's program table as the passes expect to find it. Entries without a name,
        // or whose effect is not among kPassPrograms, keep the value the block gave them.
        for (uint32_t i = 0; i < kPipelineTechniqueCount; ++i) {
            const char* name = GetPipelineTechniqueName(i);
            if (name == nullptr) continue;
            const uint32_t hash = CalcNameHash(name);
            const SHADER_EFFECT* effect = m_library.GetEffect(m_library.FindEffect(&hash));
            if (effect != nullptr)
                m_block->m_programs[i] = m_library.GetProgramIndex(effect, decl, declCount);
        }
    }

    // Setup() fixes the size and the attachment counts, and must come before the attachments are
    // created. The depth attachment is made just when the description announced one.
    void MakeTarget(uint32_t index, const char* name, uint16_t w, uint16_t h, uint8_t colors, bool depth) {
        RenderTarget& t = m_targets[index];
        RENDER_TARGET_DESC desc{};
        desc.name = name;
        desc.allocatorId = 1;
        desc.width = w;
        desc.height = h;
        desc.colorCount = colors;
        desc.hasDepth = depth ? 1 : 0;
        ASSERT_TRUE(t.Setup(desc));
        for (uint8_t i = 0; i < colors; ++i) {
            ASSERT_TRUE(t.Create(i, plat::gfx::Format::kR16G16B16A16Float, 1));
        }
        if (depth) {
            ASSERT_TRUE(t.CreateDepth(plat::gfx::Format::kD24UnormS8Uint, 1));
        }
    }

protected:
    // Members are destroyed in reverse order, so the allocator, its areas and the device outlive
    // the library, targets and context declared after them.
    TestAllocator m_alloc;
    AllocatorTableScope m_areas;
    plat::gfx::Device m_device;
    std::unique_ptr<CRenderPipeline> m_block;
    CShaderLibrary m_library;
    PassTestDeviceUnit m_unit;
    std::vector<RenderTarget> m_targets;
    // A raw pointer that the destructor releases by hand, after the draw context using it is gone.
    plat::gfx::Context* m_deferred = nullptr;
    std::unique_ptr<CDrawContext> m_context;
};

}  // namespace varo::test
