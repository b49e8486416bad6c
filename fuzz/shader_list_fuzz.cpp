// The shader list (either form), as the render start-up loads it into the shader library
// (`CShaderLibrary::Load`) on the graphics device: the list's LOAD_* entries read shader files and
// its SHADERFX entries effect files through the library's file reader, here a hook that serves a
// small blob of the right stage for ".vso", ".pso" and ".gso" paths and one effect description for
// ".cfxo" paths. Every effect is then found, its techniques, passes and programs looked up for a
// vertex declaration, and the library shut down with no device object or block left.
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/render/device/render_device.h"
#include "engine/render/shader_effect.h"
#include "engine/render/shader_library.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_env.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/shader_blob_writer.h"
#include "tools/cfgwriter/writer.h"

namespace fuzz_shader_list {

namespace {

using namespace varo;

constexpr uint8_t kArea = 9;

struct ServedFiles {
    std::vector<uint8_t> vertex, pixel, geometry, effect;
};

const ServedFiles& Files() {
    using namespace plat::gfx;
    static const ServedFiles files = [] {
        ServedFiles f;
        f.vertex = ShaderBlobWriter(Stage::kVertex, "basic").Input("POSITION").Input("BLENDWEIGHT").Build();
        f.pixel = ShaderBlobWriter(Stage::kPixel, "flat").Build();
        f.geometry = ShaderBlobWriter(Stage::kGeometry, "expand").Build();
        cfgw::Writer w;
        w.Entry("SHADERFX_MEMB_NUM").Int(2).Int(0).Int(0).Int(2).Int(3).Int(1);
        w.Entry("TEC_BGN").Str("Main");
        w.Entry("PASS_BGN").Str("P0");
        w.Entry("VS").Str("basic");
        w.Entry("PS").Str("flat");
        w.Entry("GS").Str("expand");
        w.Entry("STATE").Int(4).Int(1);
        w.Entry("PASS_END");
        w.Entry("TEC_END");
        w.Entry("TEC_BGN").Str("Main");
        w.Entry("PASS_BGN").Str("P1");
        w.Entry("VS").Str("skin_vb");
        w.Entry("PS").Str("flat");
        w.Entry("PASS_END");
        w.Entry("TEC_END");
        f.effect = w.Build();
        return f;
    }();
    return files;
}

bool EndsWith(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool ServeShaderFile(const char* path, IAllocator* allocator, void** outData, uint32_t* outSize) {
    const std::string_view name = path != nullptr ? path : "";
    const std::vector<uint8_t>* file = EndsWith(name, ".vso")    ? &Files().vertex
                                       : EndsWith(name, ".pso")  ? &Files().pixel
                                       : EndsWith(name, ".gso")  ? &Files().geometry
                                       : EndsWith(name, ".cfxo") ? &Files().effect
                                                                 : nullptr;
    if (file == nullptr) return false;
    ALLOC_REQUEST request{file->size(), 16, 0};
    void* data = allocator->Allocate(request);
    if (data == nullptr) return false;
    std::memcpy(data, file->data(), file->size());
    *outData = data;
    *outSize = static_cast<uint32_t>(file->size());
    return true;
}

}  // namespace

VARO_FUZZ_TARGET(shader_list) {
    fuzz::SetUpEnvironment();
    (void)Files();  // made once, outside any input's count
    const uint64_t before = fuzz::LiveBlocks();
    plat::gfx::DeviceSetting setting;
    setting.memoryBudget = fuzz::kDeviceMemoryBytes;
    plat::gfx::Device device(setting);
    plat::gfx::Factory* factory = nullptr;
    plat::gfx::CreateFactory(&factory);
    SetRenderDeviceObjects({&device, device.GetImmediateContext(), factory});
    SetShaderFileReader(&ServeShaderFile);
    {
        CShaderLibrary library;
        if (library.Load(kArea, data, static_cast<uint32_t>(size), CalcNameHash("Error"))) {
            const VERTEX_DECL_ELEMENT decl[2] = {{1, 0, 0, static_cast<uint32_t>(plat::gfx::Format::kR32G32B32Float)},
                                                 {5, 12, 0, static_cast<uint32_t>(plat::gfx::Format::kR32Float)}};
            for (uint16_t e = 1; e <= library.GetEffectCount(); ++e) {
                const SHADER_EFFECT* effect = library.GetEffect(e);
                if (effect == nullptr) __builtin_trap();
                const uint32_t hash = effect->nameHash;
                if (library.FindEffect(&hash) == 0) __builtin_trap();
                (void)CShaderLibrary::FindTechnique(effect, CalcNameHash("Main"), 1);
                for (uint16_t pass = 0; pass < 4; ++pass) {
                    (void)library.GetVertexShader(effect, pass);
                    (void)library.GetPixelShader(effect, pass);
                    (void)library.GetGeometryShader(effect, pass);
                }
                const uint16_t program = library.GetProgramIndex(effect, decl, 2);
                if (program != 0 && library.GetProgram(program) == nullptr) __builtin_trap();
            }
        }
        library.Shutdown();
    }
    SetShaderFileReader(nullptr);
    SetRenderDeviceObjects({});
    if (factory != nullptr) factory->Release();
    if (device.GetLiveCount() != 0) __builtin_trap();
    fuzz::ExpectLiveBlocks(before, "shader list");
    return 0;
}

}  // namespace fuzz_shader_list
