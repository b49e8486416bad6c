// The map menu's render target "RT_MAP": one process-wide record, made at start-up at the size
// the menu global parameters hold (read once: a later change does not resize it), with one
// R8G8B8A8 colour buffer in the menu areas. Releasing returns the record to zero; it is safe when
// the target was never made, and twice.
#pragma once

#include <cstdint>

namespace varo {
struct RenderTarget;
}

namespace vesk {

inline constexpr const char* kMapRenderTargetName = "RT_MAP";
// The code the start-up passes with the target: its entries' area in the low byte (27, the menu
// objects) and its textures' tag in the high byte (29, the menu resources).
inline constexpr uint16_t kMapRenderTargetCode = 7451;
// The colour buffer: slot 0, format 28 (R8G8B8A8_UNORM), one sample.
inline constexpr uint32_t kMapRenderTargetFormat = 28;

// Releases any previous target first. False without a render device, with a zero size or when a
// buffer cannot be made (the record is empty then).
bool CreateMapRenderTarget(uint16_t width, uint16_t height);
// The record (always the same one; all zero while no target exists).
varo::RenderTarget& GetMapRenderTarget();
bool IsMapRenderTargetReady();
void ReleaseMapRenderTarget();

}  // namespace vesk
