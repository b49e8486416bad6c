// Compiled shader blobs, as the shader library makes shader objects from its files: the blob is
// parsed by the graphics layer, the engine makes vertex, pixel and geometry shader objects of
// it on the render device and a compute shader resource of it as its load completion does, and a
// vertex format builds its input layout against it; then
// everything is released and no device object or block is left.
#include <cstring>

#include "engine/render/device/compute_shader.h"
#include "engine/render/device/render_device.h"
#include "engine/render/shader_holder.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_env.h"
#include "platform/gfx/gfx.h"
#include "platform/gfx/shader_blob.h"

namespace fuzz_shader_blob {

VARO_FUZZ_TARGET(shader_blob) {
    using namespace varo;
    fuzz::SetUpEnvironment();
    plat::gfx::ShaderBlobInfo info;
    if (plat::gfx::ParseShaderBlob(data, size, &info) == plat::gfx::Result::kOk) {
        if (uint64_t{info.payloadOffset} + info.payloadSize > size) __builtin_trap();
    }
    const uint64_t before = fuzz::LiveBlocks();
    plat::gfx::DeviceSetting setting;
    setting.memoryBudget = fuzz::kDeviceMemoryBytes;
    plat::gfx::Device device(setting);
    plat::gfx::Factory* factory = nullptr;
    plat::gfx::CreateFactory(&factory);
    SetRenderDeviceObjects({&device, device.GetImmediateContext(), factory});
    {
        const uint32_t bytes = static_cast<uint32_t>(size);
        SHADER_HOLDER* holder = nullptr;
        if (CreateVertexShaderObject(data, bytes, &holder)) ReleaseVertexShaderObject(holder);
        holder = nullptr;
        if (CreatePixelShaderObject(data, bytes, &holder)) ReleasePixelShaderObject(holder);
        holder = nullptr;
        if (CreateGeometryShaderObject(data, bytes, &holder)) ReleaseGeometryShaderObject(holder);
        CResComputeShader compute;
        if (compute.CreateFromBytecode(data, bytes) && !compute.IsLoaded()) __builtin_trap();
        compute.Release();
        // POSITION and TEXCOORD0, as the 2D formats declare them.
        const VERTEX_ELEMENT elements[2] = {{0, 0, 0, 0, 2}, {1, 16, 0, 0, 16}};
        VertexFormat format;
        if (format.Setup(elements, 2, 2)) {
            format.GetInputLayout(data, bytes, 0);
            format.GetInputLayout(data, bytes, 1);
        }
        format.ReleaseInputLayouts();
    }
    SetRenderDeviceObjects({});
    if (factory != nullptr) factory->Release();
    if (device.GetLiveCount() != 0) __builtin_trap();
    fuzz::ExpectLiveBlocks(before, "shader blob");
    return 0;
}

}  // namespace fuzz_shader_blob
