// Light types of the device unit: the draw node every frame list and draw interface is made of,
// its callback shape, and forward declarations. Other modules include this, not device_unit.h.
// Invariant: a DRAW_NODE is a plain 56-byte record linked both ways; nothing frees one alone.
#pragma once

#include <cstdint>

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

// Runs on the worker of the draw context that records the node.
using DrawNodeCallback = void (*)(CDrawContext* context, uint64_t userData, uint64_t parameter);

struct DRAW_NODE {
    uint64_t tag;  // 0 when appended by the unit
    DrawNodeCallback callback;  // may be null in a draw-interface list
    uint64_t userData;
    uint64_t parameter;
    uint64_t extra;  // the extra pointer of CDrawIF::AddCallbackWithData, else 0
    DRAW_NODE* prev;
    DRAW_NODE* next;
};
static_assert(sizeof(DRAW_NODE) == 56);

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
