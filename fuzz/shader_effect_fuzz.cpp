// Shader effect descriptions (".cfxo", either form), as the shader library reads an effect file:
// over a library holding a few shaders, the description builds the effect's techniques, passes,
// states and shader list; each technique's passes are read back and the effect released.
#include "engine/foundation/hash.h"
#include "engine/render/shader_effect.h"
#include "engine/render/shader_library.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_env.h"

namespace fuzz_shader_effect {

namespace {

using namespace varo;

const uint8_t kByteCode[4] = {1, 2, 3, 4};

}  // namespace

VARO_FUZZ_TARGET(shader_effect) {
    fuzz::SetUpEnvironment();
    const uint64_t before = fuzz::LiveBlocks();
    {
        IAllocator* allocator = GetAllocator(kAreaShader);
        CShaderLibrary library;
        if (!library.Create(allocator, 8, 8, 8)) __builtin_trap();
        for (const char* name : {"2d_direct", "vs_a", "vs_b"})
            library.AddVertexShader(CalcNameHash(name), kByteCode, 4, 0);
        for (const char* name : {"2d_direct", "ps_a"}) library.AddPixelShader(CalcNameHash(name), kByteCode, 4);
        library.AddGeometryShader(CalcNameHash("gs_a"), kByteCode, 4);

        SHADER_EFFECT effect;
        InitShaderEffect(&effect);
        ReadShaderEffect(&effect, data, static_cast<uint32_t>(size), &library);
        for (uint32_t t = 0; effect.techniques != nullptr && t < effect.techniqueCapacity; ++t) {
            const uint32_t first = effect.techniques[t].firstPass;
            const uint32_t count = effect.techniques[t].passCount;
            if (count != 0 && first + count > effect.passCapacity) __builtin_trap();  // passes inside the array
        }
        for (uint32_t s = 0; s < GetEffectShaderCount(&effect); ++s) (void)GetEffectShaderList(&effect)[s];
        ReleaseShaderEffect(&effect, allocator);
        library.Release();
    }
    fuzz::ExpectLiveBlocks(before, "shader effect description");
    return 0;
}

}  // namespace fuzz_shader_effect
