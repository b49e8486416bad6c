// The effect-pass fixture's library, packs and log reader.
#include "tests/engine/pipeline/effect_pass_test_support.h"

#include "tools/texpack/texture_pack_writer.h"

namespace varo::test {

using plat::gfx::CommandOp;
using plat::gfx::Stage;

namespace {

// Every program the screen-effect passes select, with the techniques they ask for.
struct LibraryEffect {
    const char* name;
    std::vector<const char*> techniques;
    // Adds a second technique that is also called "main", with a pixel shader name ending in
    // ".main.v1".
    bool variant1;
};
// Built once, on first use. LoadLibrary walks it for the files and again for the list entries, so
// a new row reaches both.
const std::vector<LibraryEffect>& LibraryEffects() {
    static const std::vector<LibraryEffect> effects = {
        {"2d", {}, false},
        {"2d_direct", {}, false},
        {"2d_direct_nt", {}, false},
        {"2d_direct_cutout", {}, false},
        {"2d_direct_depth", {}, false},
        {"2d_direct_noalpha", {}, false},
        {"2d_depth_ms", {}, false},
        {"2d_multi5", {"noalpha"}, false},
        {"Gauss", {}, false},
        {"Edge", {}, true},
        {"EdgeTone", {}, true},
        {"EdgeComposi", {}, false},
        {"Tonemap", {}, false},
        {"Vignette", {}, false},
        {"SSAO", {"downsampling", "ssao"}, false},
        {"SSR", {}, false},
        {"SSRComposi", {}, false},
        {"ScatterOcclusion", {"upsampling"}, false},
        {"SunShaft", {}, false},
        {"RadialBlur", {}, false},
        {"FootShadowAO", {}, false},
        {"DyingEffect", {}, false},
        {"Fringe", {}, false},
        {"PosBlur", {}, false},
        {"SNN", {}, false},
        {"PosAlpha", {}, false},
        {"VecAlpha", {}, false},
    };
    return effects;
}

// Writes one effect image and appends its pixel shader names in technique order, so that the
// caller can make a shader file for each. "SSAO" gives four: SSAO.main, SSAO.downsampling,
// SSAO.ssao and SSAO.Error.
std::vector<uint8_t> EffectImage(const LibraryEffect& e, std::vector<std::string>* pixelShaders) {
    std::vector<std::pair<std::string, std::string>> techniques;  // name, pixel shader
    techniques.push_back({"main", std::string(e.name) + ".main"});
    if (e.variant1) techniques.push_back({"main", std::string(e.name) + ".main.v1"});
    for (const char* t : e.techniques) techniques.push_back({t, std::string(e.name) + "." + t});
    techniques.push_back({"Error", std::string(e.name) + ".Error"});
    cfgw::Writer w;
    // The header states the count ahead of the entries, so the technique list must be complete by
    // now. "Edge" has 3: two "main" entries and "Error".
    const int32_t n = static_cast<int32_t>(techniques.size());
    w.Entry("SHADERFX_MEMB_NUM").Int(2).Int(0).Int(0).Int(n).Int(n).Int(1);
    for (const auto& [name, ps] : techniques) {
        w.Entry("TEC_BGN").Str(name.c_str());
        w.Entry("PASS_BGN").Str("p");
        // The techniques share one vertex shader, so a test recognises a technique by its pixel
        // shader.
        w.Entry("VS").Str("basic");
        w.Entry("PS").Str(ps.c_str());
        w.Entry("PASS_END");
        w.Entry("TEC_END");
        pixelShaders->push_back(ps);
    }
    return w.Build();
}

}  // namespace

// Fills the in-memory files, loads a list that names them, installs the library and then looks up
// the block's programs. The lookups come last because they need the loaded effects.
void EffectPassTest::LoadLibrary() {
    auto& files = EffectPassFiles();
    // The file map is static and outlives a fixture, so entries of an earlier test are dropped
    // first.
    files.clear();
    files["#/shader/basic.vso"] =
        plat::gfx::ShaderBlobWriter(Stage::kVertex, "basic").Input("POSITION").Build();
    std::vector<std::string> pixelShaders;
    for (const LibraryEffect& e : LibraryEffects())
        files[std::string("#/shader/") + e.name + ".cfxo"] = EffectImage(e, &pixelShaders);
    for (const std::string& ps : pixelShaders)
        files["#/shader/" + ps + ".pso"] = plat::gfx::ShaderBlobWriter(Stage::kPixel, ps).Build();
    // The list built below holds paths and not contents, so the reader has to be in place before
    // Load.
    SetShaderFileReader(&ReadEffectPassFile);

    cfgw::Writer list;
    list.Entry("SHADER_NUM").Int(2).Int(static_cast<int32_t>(pixelShaders.size())).Int(1);
    list.Entry("LOAD_VS").Str("#/shader/basic.vso").Int(1);
    for (const std::string& ps : pixelShaders) list.Entry("LOAD_PS").Str(("#/shader/" + ps + ".pso").c_str());
    list.Entry("SHADERFX_NUM").Int(static_cast<int32_t>(LibraryEffects().size())).Int(24);
    for (const LibraryEffect& e : LibraryEffects())
        list.Entry("SHADERFX").Str(e.name).Str((std::string("#/shader/") + e.name + ".cfxo").c_str());
    const std::vector<uint8_t> image = list.Build();
    // A failed load returns from this function at once, leaving the library uninstalled and the
    // programs not looked up.
    ASSERT_TRUE(
        m_library.Load(9, image.data(), static_cast<uint32_t>(image.size()), CalcNameHash("2d_multi5")));
    SetShaderLibrary(&m_library);

    uint32_t quadCount = 0;
    uint32_t footCount = 0;
    const VERTEX_DECL_ELEMENT* quad = GetQuadVertexLayout(&quadCount);
    const VERTEX_DECL_ELEMENT* foot = GetFootShadowVertexLayout(&footCount);
    for (uint32_t t = 0; t < kPipelineTechniqueCount; ++t) {
        const char* name = GetPipelineTechniqueName(t);
        const uint32_t hash = CalcNameHash(name);
        const SHADER_EFFECT* effect = m_library.GetEffect(m_library.FindEffect(&hash));
        // A technique whose effect is not in the library leaves its program entry as it was.
        if (effect == nullptr) continue;
        const bool isFoot = t == kTechFootShadowAO;
        m_block->m_programs[t] =
            m_library.GetProgramIndex(effect, isFoot ? foot : quad, isFoot ? footCount : quadCount);
        EXPECT_NE(m_block->m_programs[t], 0) << name;
    }
}

CResTexture* EffectPassTest::AddPack(CRenderPipeline::PackSlot slot, std::vector<std::string> names) {
    TexPackWriter w;
    for (const std::string& name : names) w.AddImage(name, 4, 4);
    const std::vector<uint8_t> image = w.Build();
    void* data = AllocateFromAllocator(image.size(), 1, {16, 0});
    // Setup gets a copy from the engine allocator because the local image ends with this function
    // while the pack lives on.
    std::memcpy(data, image.data(), image.size());
    // m_packs owns the pack and the block gets a raw pointer, which stays valid when the vector
    // grows because the object itself is on the heap.
    auto& pack = m_packs.emplace_back(std::make_unique<CResTexture>());
    if (!pack->Setup(1, data, static_cast<uint32_t>(image.size()))) {
        FreeToAllocator(data, 1);
        // ADD_FAILURE does not return: the test is marked as failed, but the pack is still stored
        // in the slot.
        ADD_FAILURE() << "pack set-up";
    }
    m_block->SetPack(slot, pack.get());
    return pack.get();
}

// Replays the log from its start, keeping the bindings that the set commands leave behind, and
// copies them into a record at each draw or dispatch. Clears go to m_clears, which is only
// appended to here; RunSteps empties it beforehand.
std::vector<PassDraw> EffectPassTest::ReadDraws() {
    const plat::gfx::CommandLog& log = m_deferred->GetLog();
    std::vector<PassDraw> draws;
    std::string shaders[4];
    std::map<uint32_t, const plat::gfx::Object*> buffers[4];
    std::map<uint32_t, const plat::gfx::Object*> views[4];
    std::map<uint32_t, const plat::gfx::Object*> unordered;
    std::vector<const plat::gfx::Object*> colors;
    const plat::gfx::Object* depth = nullptr;
    plat::gfx::TargetBlendDesc blend;
    for (const plat::gfx::Command& c : log) {
        const auto objects = log.Objects(c);
        // The mask keeps the index inside the four-entry arrays for whatever stage value a command
        // carries.
        const uint32_t stage = static_cast<uint32_t>(c.stage) & 3;
        switch (c.op) {
            case CommandOp::kSetShader: {
                const auto* shader =
                    static_cast<const plat::gfx::Shader*>(objects.empty() ? nullptr : objects[0].object);
                shaders[stage] = shader != nullptr ? shader->GetName() : std::string();
                break;
            }
            case CommandOp::kSetConstantBuffers:
                // Slots outside the range keep their bindings: slot 3 with count 2 changes 3 and
                // 4. A null object is stored as null and marks the slot as unbound.
                for (uint32_t i = 0; i < c.count && i < objects.size(); ++i)
                    buffers[stage][c.slot + i] = objects[i].object;
                break;
            case CommandOp::kSetShaderResources:
                for (uint32_t i = 0; i < c.count && i < objects.size(); ++i)
                    views[stage][c.slot + i] = objects[i].object;
                break;
            case CommandOp::kSetUnorderedViews:
                for (uint32_t i = 0; i < c.count && i < objects.size(); ++i)
                    unordered[c.slot + i] = objects[i].object;
                break;
            case CommandOp::kSetRenderTargets:
                // Unlike the slot maps, a target command replaces the whole set of colours and the
                // depth.
                colors.clear();
                // Null entries are dropped, so a position in this list need not be the bound slot.
                for (uint32_t i = 0; i < c.count && i < objects.size(); ++i)
                    if (objects[i].object != nullptr) colors.push_back(objects[i].object);
                // The depth view follows the colours: with count 2 it is objects[2], and with just
                // two objects there is none.
                depth = objects.size() > c.count ? objects[c.count].object : nullptr;
                break;
            case CommandOp::kSetBlendState: {
                const auto* state =
                    static_cast<const plat::gfx::BlendState*>(objects.empty() ? nullptr : objects[0].object);
                blend = state != nullptr ? state->GetDesc().targets[0] : plat::gfx::TargetBlendDesc{};
                break;
            }
            case CommandOp::kClearRenderTarget:
                m_clears.push_back({TargetName(objects.empty() ? nullptr : objects[0].object)});
                break;
            case CommandOp::kDraw:
            case CommandOp::kDrawIndexed:
            case CommandOp::kDispatch: {
                PassDraw d;
                d.op = c.op;
                d.count = c.args[0];
                std::memcpy(d.args, c.args, sizeof(d.args));
                d.blend = blend;
                if (c.op == CommandOp::kDispatch) {
                    d.cs = shaders[static_cast<uint32_t>(Stage::kCompute)];
                    d.csResources = views[static_cast<uint32_t>(Stage::kCompute)];
                    d.csUnordered = unordered;
                    // find leaves the map unchanged when slot 0 was not bound, and csBlock0 then
                    // stays empty.
                    const auto cb = buffers[static_cast<uint32_t>(Stage::kCompute)].find(0);
                    if (cb != buffers[static_cast<uint32_t>(Stage::kCompute)].end() &&
                        cb->second != nullptr) {
                        const auto* b = static_cast<const plat::gfx::Buffer*>(cb->second);
                        d.csBlock0.assign(b->GetBytes(), b->GetBytes() + b->GetByteSize());
                    }
                    draws.push_back(std::move(d));
                    break;
                }
                d.vs = shaders[static_cast<uint32_t>(Stage::kVertex)];
                d.ps = shaders[static_cast<uint32_t>(Stage::kPixel)];
                for (const plat::gfx::Object* v : colors) d.colors.push_back(TargetName(v));
                d.depth = depth != nullptr ? TargetName(depth) : std::string();
                for (const auto& [slot, v] : views[static_cast<uint32_t>(Stage::kPixel)]) {
                    // Unbound slots are left out, so a test can check for a missing key.
                    if (v == nullptr) continue;
                    // A view that is not one of the block's gets -1 here; psObjects keeps the
                    // pointer to tell such views apart.
                    d.psViews[slot] = ViewNumber(v);
                    d.psObjects[slot] = v;
                }
                for (const auto& [slot, b] : buffers[static_cast<uint32_t>(Stage::kPixel)])
                    if (b != nullptr) d.psBlocks[slot] = Floats(b);
                for (const auto& [slot, b] : buffers[static_cast<uint32_t>(Stage::kVertex)])
                    if (b != nullptr) d.vsBlocks[slot] = Floats(b);
                // The bindings are not reset, so a second draw without new set commands records
                // the same state.
                draws.push_back(std::move(d));
                break;
            }
            default:
                break;
        }
    }
    return draws;
}

}  // namespace varo::test
