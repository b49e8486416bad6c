// The screen pass: the final image drawn into a swap chain's back buffer with a four-vertex
// strip, letterboxed to the image's aspect ratio, with the HDR program while HDR output is on;
// the present queue of swap chains it fills; and the aspect-fit arithmetic. Invariant: a target
// with a swap chain is queued for presentation whether or not anything was drawn.
#pragma once

#include <cstdint>

#include "engine/render/render_buffer.h"

namespace plat::gfx {
class SwapChain;
}  // namespace plat::gfx

namespace varo {

inline constexpr uint32_t kScreenStripVertexCount = 4;
inline constexpr uint32_t kScreenStripStride = 48;
inline constexpr uint32_t kScreenStripBytes = kScreenStripVertexCount * kScreenStripStride;
// Position xyzw, colour rgba, texture u v 0 0, per vertex.
extern const float kScreenStripVertices[kScreenStripVertexCount * 12];

// The fixed program selector of the screen programs: three (id, value) pairs.
struct ScreenProgramSelector {
    uint32_t id;
    uint32_t value;
};
inline constexpr ScreenProgramSelector kScreenProgramSelector[3] = {{1, 2}, {4104, 2}, {8202, 16}};
inline constexpr uint16_t kScreenProgramNone = 0;

// The strip's vertex buffer: made directly on the device (immutable, stride 48), then held
// like any vertex buffer so the draw context can bind it.
class CScreenStripBuffer : public CVertexBuffer {
public:
    void Adopt(plat::gfx::Buffer* buffer) { m_pBuffer = buffer; }
};

// Resolves a screen program: the program index of the effect for the selector, 0 when none.
// By default the shader library answers (the effect by id, then its program for the selector
// read as the strip's vertex declaration); tests may install their own.
using ScreenProgramResolver = uint16_t (*)(uint16_t effectId, const ScreenProgramSelector* selector,
                                           uint32_t count);
void SetScreenProgramResolver(ScreenProgramResolver resolver);

struct SCREEN_PASS {
    CScreenStripBuffer strip;  // immutable vertex buffer of the strip
    uint32_t vertexOffset = 0;
    uint32_t vertexCount = 0;
    uint32_t vertexStride = 0;
    uint16_t effectId = 0;
    uint16_t program = kScreenProgramNone;
    uint16_t hdrProgram = kScreenProgramNone;
};

// Swap chains queued by the screen pass since the last present, in order. Fixed capacity; a
// full queue drops the entry (the frame is then not presented on that chain).
struct PresentQueue {
    static constexpr uint32_t kCapacity = 8;
    plat::gfx::SwapChain* entries[kCapacity] = {};
    uint32_t count = 0;
    bool Append(plat::gfx::SwapChain* swapChain) {
        if (count >= kCapacity) return false;
        entries[count++] = swapChain;
        return true;
    }
};

// A viewport rectangle in pixels.
struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
    friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

// Fits a source of the given size inside the back buffer, centred: a wider source gets full
// width and a band of height = source height x back width / source width; a taller one full
// height and the matching width. False (out untouched) for an equal aspect ratio or a zero size.
bool FitScreenAspect(uint32_t sourceWidth, uint32_t sourceHeight, uint32_t backWidth, uint32_t backHeight,
                     ScreenRect* out);

}  // namespace varo
