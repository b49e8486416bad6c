// The swap down-sample renderer: the device's screen pass that brings the final image into the
// swap chain's back buffer, set up once the shader library is published with its direct and
// BT.2020 effects; the error shader the library falls back to; and the flag that lets the device
// kick its draw contexts, raised only after the renderer is ready. Releasing is safe when nothing
// was set up and safe twice. Main thread only.
#pragma once

#include <cstdint>

namespace varo {

// False without a DX11 unit with a device, with a zero effect index, or when the screen pass
// cannot be made (nothing stays set up then).
bool SetupSwapDownSampleRenderer(uint16_t directShader, uint16_t bt2020Shader);
bool IsSwapDownSampleRendererReady();
// Forgets the renderer, its shaders and the kick permission.
void ReleaseSwapDownSampleRenderer();

// The effect index of the library's "Error" shader (0: none remembered).
void SetErrorShaderIndex(uint16_t index);
uint16_t GetErrorShaderIndex();

// Whether the device may kick its draw contexts (false until the start-up allows it).
void SetDrawKickAllowed(bool allowed);
bool IsDrawKickAllowed();

}  // namespace varo
