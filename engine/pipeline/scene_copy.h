// Scene copies and the screen capture: small passes that copy images between the pipeline's
// targets for later draws (the shadow map without characters, "RT_Main" colour or depth into
// "RT_Work", the tone-mapped image), the capture of the finished frame into "RT_Work" colour 6
// (blurred on request) and the fitted redraw of the captured image. They plug into the frame
// stages' pass slots; user data is the pipeline block. Invariant: every callback pops what it
// pushed.
#pragma once

#include <cstdint>

namespace varo {

class CDrawContext;

// Installs the six callbacks into their frame pass slots (start-up, main thread).
void InstallSceneCopyPasses();

void CopyShadowDepthCb(CDrawContext* context, uint64_t block, uint64_t);
// Parameter non-zero: with depth.
void CopyMainToWorkCb(CDrawContext* context, uint64_t block, uint64_t withDepth);
// Parameter 0: copy and bind; else bind only.
void CopyWorkDepthCb(CDrawContext* context, uint64_t block, uint64_t bindOnly);
void CopyToneMapToWorkCb(CDrawContext* context, uint64_t block, uint64_t);
// Parameter: the screen-copy request (1 plain, 2 blurred).
void CaptureScreenCb(CDrawContext* context, uint64_t block, uint64_t request);
void DrawCapturedImageCb(CDrawContext* context, uint64_t block, uint64_t);

// The shadow copy for the current shadow target: 11 -> (15, view 32), 13 -> (16, view 34), any
// other -> (17, view 35).
struct ShadowCopy {
    uint32_t destination;
    uint32_t sourceView;
};
ShadowCopy GetShadowCopy(uint32_t currentTarget);

// The capture's downscale constants for a source of w x h: false (plain copy) up to 1080 lines;
// otherwise c0 = {(h / 1080 - 0.5) / w, (h / 1080 - 0.5) / h, 0, 0}.
bool GetCaptureDownscale(float w, float h, float c0[4]);

// Texture coordinates {left, right, top, bottom} that fit a captured image of sw x sh into half
// extents tw x th keeping its aspect (outside 0..1 shows the black border).
void GetCapturedImageFit(float sw, float sh, float tw, float th, float out[4]);

}  // namespace varo
