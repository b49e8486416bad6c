// Reference-screen layout: how a logical screen (the reference size 2D layout is authored for)
// maps onto a render target of another size or aspect ratio. Holds the process-wide defaults
// (alignment 0x0A = centre/centre, fit mode 1) and the screen-fit switch (the global no-scaling
// flag), read by every draw context. Alignment bytes: horizontal code in bits 0-1, vertical in
// bits 2-3 (1 start, 2 centre, 3 end). Invariant: with the switch on, every mapping is identity.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace varo {

struct RenderTarget;

// The sizes of a target that layout reads: pixel size, reference size (0 = the pixel size) and
// scale mode (0 none; 1 the image stands for twice its width; 2 for twice width and height).
struct ScreenLayoutTarget {
    int32_t width = 0;
    int32_t height = 0;
    int32_t referenceWidth = 0;
    int32_t referenceHeight = 0;
    uint8_t scaleMode = 0;
};

inline constexpr uint8_t kDefaultScreenAlignment = 0x0A;
inline constexpr uint8_t kDefaultScreenFitMode = 1;

uint8_t GetDefaultScreenAlignment();
void SetDefaultScreenAlignment(uint8_t alignment);
uint8_t GetDefaultScreenFitMode();
void SetDefaultScreenFitMode(uint8_t mode);
// The screen-fit switch (global no-scaling flag): while on, layout leaves coordinates unscaled.
bool GetScreenFitSwitch();
void SetScreenFitSwitch(bool on);

ScreenLayoutTarget GetScreenLayoutTarget(const RenderTarget* target);

// Aspect factor k = (RH x W') / (RW x H'), W' = 2W for scale modes 1 and 2, H' = 2H for mode 2.
// 1 for a target without size.
float CalcScreenAspect(const ScreenLayoutTarget& target);
float CalcScreenAspect(const RenderTarget* target);

// The reference-screen mapping for alignment `alignment` and fit mode `mode` (0 take the
// defaults): scale (sx, sy), default (1, 1), and offset (ox, oy) in reference units, default 0.
struct ScreenFit {
    float scaleX = 1.0f, scaleY = 1.0f;
    float offsetX = 0.0f, offsetY = 0.0f;
};
ScreenFit CalcScreenFit(const ScreenLayoutTarget& target, uint8_t alignment, uint8_t mode);
ScreenFit CalcScreenFit(const RenderTarget* target, uint8_t alignment, uint8_t mode);

// The integer counterpart of CalcScreenFit that moves a position: out = in, then (unless the
// screen-fit switch is on or the target has no size; alignment and mode 0 take the defaults) mode
// 2 moves y up by (He Wd / We - Hd), mode 3 x left by (We Hd / He - Wd), mode 5 y up by (Hd - He)
// and x left by (Wd - We); each move halved for the centre code and left out for the start code.
// We, He are the effective sizes, Wd, Hd the reference size.
void ScreenFitPosition(const ScreenLayoutTarget& target, int32_t* outX, int32_t* outY, int32_t inX, int32_t inY,
                       uint8_t alignment, uint8_t mode);
void ScreenFitPosition(const RenderTarget* target, int32_t* outX, int32_t* outY, int32_t inX, int32_t inY,
                       uint8_t alignment, uint8_t mode);

// The edge terms of screen drawing for aspect factor `scale` (CalcScreenAspect): a = (1/k - 1)^2
// and b = 0 when k >= 1, else a = 0 and b = (k - 1)^2; the left code negates a and the centre code
// clears it, the top code negates b and the middle code clears it (alignment 0 takes the default).
// (0, 0) while the screen-fit switch is on.
void CalcAlignSquares(float* outA, float* outB, float scale, uint8_t alignment);

// Where a layout drawn at `scale` (1: full size) sits so that it keeps to the edge its alignment
// names (0 takes the default): with gx = Wd (1 - scale) / 2 fx and gy = Hd (1 - scale) / 2 fy
// (Wd, Hd the reference size), codes 5 (gx, -gy), 6 (0, -gy), 7 (-gx, -gy), 9 (gx, 0),
// 11 (-gx, 0), 13 (gx, gy), 14 (0, gy), 15 (-gx, gy); every other code, and a target without size,
// (0, 0).
void CalcAlignOffset(const ScreenLayoutTarget& target, float* outX, float* outY, float scale, uint8_t alignment,
                     float factorX, float factorY);
void CalcAlignOffset(const RenderTarget* target, float* outX, float* outY, float scale, uint8_t alignment,
                     float factorX, float factorY);

// Fits a projection made for the reference screen to the target for the alignment and fit mode
// (0 take the defaults), the 3D counterpart of the 2D mapping above: the x and y rows are divided
// by the fit's scale and the view is shifted so that the reference screen's centre lands where the
// 2D mapping puts it. Unchanged for an identity fit (screen-fit switch on, target without size).
void FitViewportToAspect(TMatrix44* projection, uint8_t alignment, uint8_t mode, const ScreenLayoutTarget& target);
void FitViewportToAspect(TMatrix44* projection, uint8_t alignment, uint8_t mode, const RenderTarget* target);

// Fits a 2D layout transform (x scale m[0][0], x offset m[0][3], y scale m[1][1], y offset
// m[1][3]) to the target for the alignment and fit mode (0 take the defaults). Unchanged while the
// screen-fit switch is on, for a target without size, and for modes other than 2, 3 and 5.
void AdjustLayoutTransform(TMatrix24* transform, uint8_t alignment, uint8_t mode,
                           const ScreenLayoutTarget& target);
void AdjustLayoutTransform(TMatrix24* transform, uint8_t alignment, uint8_t mode, const RenderTarget* target);

}  // namespace varo
