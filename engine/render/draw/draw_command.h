// Frame-level draw commands and packed colour words. Each Add* function appends one draw node to
// the current device unit; the node's callback carries the command out later on the draw context
// that records it. Colour words hold red in bits 24-31, green 16-23, blue 8-15, alpha 0-7.
// Invariant: a node's parameter word keeps the exact layout its callback decodes (clear: flags in
// bits 0-7, target mask in 8-23; targets: selection bits 0-14, depth bit 15).
#pragma once

#include <cstdint>

#include "engine/render/draw/draw_node.h"

namespace varo {

class CDrawIF;
class CTextureView;
struct RenderTarget;

// ---- colour words ------------------------------------------------------------------------------

inline constexpr float kColorByteToFloat = 0.003921569f;  // 1/255

struct ColorFloat4 {
    float r, g, b, a;
};

ColorFloat4 ColorToFloat4(uint32_t color);
void ColorToFloat4(uint32_t color, float out[4]);
uint32_t Float4ToColor(float r, float g, float b, float a);
uint32_t Float4ToColor(const float color[4]);
// One channel as an integer 0-255.
uint32_t GetColorRed(uint32_t color);
uint32_t GetColorGreen(uint32_t color);
uint32_t GetColorBlue(uint32_t color);
uint32_t GetColorAlpha(uint32_t color);
// One channel as a float 0..1.
float GetColorRedFloat(uint32_t color);
float GetColorGreenFloat(uint32_t color);
float GetColorBlueFloat(uint32_t color);
float GetColorAlphaFloat(uint32_t color);
// value x 255 truncated towards zero, low 8 bits kept (NaN and out-of-range values give 0 after
// the float-to-integer rule of the foundation).
uint8_t FloatToColorByte(float value);

// ---- node callbacks (run on the recording context's worker) ------------------------------------

void ClearNode(CDrawContext* context, uint64_t color, uint64_t clearParameter);
void SetRenderTargetNode(CDrawContext* context, RenderTarget* target, uint64_t targetParameter);
void PushRenderTargetNode(CDrawContext* context, RenderTarget* target, uint64_t targetParameter);
void PopRenderTargetNode(CDrawContext* context, uint64_t, uint64_t);
void ScreenPassNode(CDrawContext* context, CTextureView* view, uint64_t);
void CopyPassNode(CDrawContext* context, RenderTarget* target, uint64_t);
void InvokeDrawIFNode(CDrawContext* context, CDrawIF* drawIF, uint64_t);
// Two distinct empty callbacks that mark places in a node list.
void EmptyNodeA(CDrawContext* context, uint64_t, uint64_t);
void EmptyNodeB(CDrawContext* context, uint64_t, uint64_t);

// The selection a clear node hands to CDrawContext::Clear: `selection` narrowed by the target
// mask `mask` (0 and 0xFFFF keep every bound target).
uint32_t NarrowClearSelection(uint32_t selection, uint32_t mask);

// ---- appending (main thread, between the device unit's BeginFrame and EndFrame) ----------------

void AddClear(const float color[4], uint8_t clearFlags, uint16_t targetMask);
void AddClearPacked(uint32_t color, uint32_t clearParameter);
void AddSetTarget(RenderTarget* target, uint16_t selection, bool depth);
void AddSetDisplayTarget(uint8_t displayIndex, uint16_t selection, bool depth);
void AddPushTarget(RenderTarget* target, uint16_t selection);
void AddPushDisplayTarget(uint8_t displayIndex, uint16_t selection);
void AddPopTarget();
void AddScreenPass(CTextureView* view);
void AddCopyPass(RenderTarget* target);
void AddInvokeDrawIF(CDrawIF* drawIF);
void AddEmptyNode(uint64_t userData);
void AddNode(DrawNodeCallback callback, uint64_t userData, uint16_t parameter);

// Sums over every draw context of the current unit its draw and primitive counts of the frame;
// both start at 0 (no unit: both stay 0).
void GetDrawStats(uint32_t* outDraws, uint32_t* outPrimitives);

// ---- fixed answers of the platform layer -------------------------------------------------------

const char* GetShaderPlatformName();  // "dx11"
inline constexpr uint32_t MapPlatformMode(bool value) {
    return value ? 2u : 1u;
}
inline constexpr uint32_t kPlatformConstantA = 4;
inline constexpr uint32_t kPlatformConstantB = 16;

// ---- the global file layer's two helpers -------------------------------------------------------

// Forgets the installed file operate object (the data root stays).
void ClearFileOperate();
// The installed object's last error code; 0 when none is installed.
uint32_t GetFileErrorCode();

}  // namespace varo
