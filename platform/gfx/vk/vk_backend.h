// The Vulkan 1.3 back end of plat::gfx (see gfx_backend_internal.h for the seam).
//
// Shader conventions (the project's GLSL is written against them):
//   - every stage uses descriptor set 0;
//   - constant-buffer slot N        -> binding N        (0-13, uniform blocks, std140);
//   - shader-resource slot N        -> binding 16+N     (16-143: separate `texture*` objects,
//                                      `samplerBuffer`-style texel buffers or read-only
//                                      storage blocks for structured and raw buffers);
//   - sampler slot N                -> binding 144+N    (144-159, separate `sampler` objects);
//   - unordered-access slot N       -> binding 160+N    (160-167, compute only: images,
//                                      texel buffers or storage blocks);
//   - vertex input location i       =  the i-th input of the blob's input list;
//   - fragment output location N    =  render-target slot N;
//   - clip space as the engine's math has it: x right, y up, depth 0 (near) to 1 (far); the
//     device flips y with the viewport, so texture row 0 is the image's top row and a triangle
//     wound clockwise on screen is the front face unless the rasterizer state says otherwise.
// Each stage binds its own slots, as the engine expects (a vertex and a pixel shader may bind
// different buffers to slot 0): the device moves a stage's bindings apart when it makes the
// module (geometry +256, pixel +512), so authors only ever write the numbers above.
// The blob's payload is the SPIR-V module. Its header (inputs, constant-buffer sizes) is checked
// against the module's own declarations, and a shader whose module disagrees is refused with its
// name. A blob whose payload is not SPIR-V (data made before the project's shaders were
// compiled for this device) is accepted, as the recorder accepts it, and draws with a plain
// stand-in (position from input 0, a flat grey): counted in BackendStats::drawsWithoutProgram.
// To see where a picture goes missing: VARO_GFX_TRACE_FRAME=N[,M...] writes every draw, clear,
// copy and present of those presents' frames to stderr (programs, targets, viewport, depth,
// blend, cull and scissor states, the pixel stage's textures), off by default.
#pragma once

#include <memory>
#include <string>

#include "platform/gfx/gfx_backend_internal.h"
#include "platform/gfx/gfx_device.h"

namespace plat::gfx::vk {

// Null (with *result and *why saying what is missing) when no device can be made.
std::unique_ptr<Backend> MakeVulkanBackend(Device* device, const DeviceSetting& setting, Result* result,
                                           std::string* why);

}  // namespace plat::gfx::vk
