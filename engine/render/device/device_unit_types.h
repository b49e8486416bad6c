// Light types of the device unit: the draw node (draw_node.h), output indices, mode sizes and
// forward declarations. Other modules include this, not device_unit.h.
// Invariant: plain records only; nothing here owns a device object.
#pragma once

#include <cstdint>

#include "engine/render/draw/draw_node.h"

namespace plat::gfx {
class Device;
class Context;
class Query;
class SwapChain;
}  // namespace plat::gfx

namespace varo {

class CDrawContext;
class CDrawIF;
class CDeviceUnit;
class CDeviceUnitWin;
class CDeviceUnitDX11;
struct RenderTarget;

// Output index of the adapter's outputs; -1 is none.
inline constexpr int32_t kOutputNone = -1;

// Width then height of a display mode.
struct ModeSize {
    uint16_t width = 0;
    uint16_t height = 0;
    friend bool operator==(ModeSize, ModeSize) = default;
};
static_assert(sizeof(ModeSize) == 4);

}  // namespace varo
