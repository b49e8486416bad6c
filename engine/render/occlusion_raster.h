// The CPU occluder rasterizer: board items of a pass drawn into a float depth buffer. Triangles are
// clipped in clip space against the six planes (-w <= x, y, z <= w), divided by w, mapped to
// pixels and scanned at pixel centres, keeping the nearest depth. Every write lands inside the
// buffer: bounds are clamped to the target before a triangle is scanned. Also the frame's own
// buffer, filled once a frame and read by the culling of instanced geometry.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace varo {

struct OCCLUDER_PASSES;

// The camera's side of the rasterizer: its view-projection (row-vector convention) and its CPU
// depth target.
struct OCCLUSION_CAMERA {
    TMatrix44 viewProjection{};
    float* depth = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
};

struct CLIP_TRIANGLE {
    TVector4 v[3];
};

// Most triangles one input triangle may produce.
inline constexpr uint32_t kClipTriangleCapacity = 32;

// Clips `triangle` against planes `plane` to 5 and appends what is left to `out` (*count grows;
// nothing beyond `capacity` is written).
void ClipTriangle(CLIP_TRIANGLE* out, uint32_t* count, uint32_t capacity, const CLIP_TRIANGLE& triangle,
                  uint32_t plane);
// Scans the pixel centres inside `bounds` {min x, min y, max x, max y} (upper bounds exclusive, the
// caller keeps them inside the buffer) and stores the interpolated depth where it is nearer.
// `triangle` is three (x, y, z) in pixels. A zero-area triangle writes nothing.
void RasterizeTriangle(float* depth, uint32_t width, const float triangle[3][3], const float bounds[4]);
// Draws the board items of the pass's current list into the camera's depth buffer; returns the
// number of items visited.
uint32_t RasterizeOccluders(const OCCLUDER_PASSES* passes, uint8_t passIndex, const OCCLUSION_CAMERA& camera);

// An axis-aligned box in its object's space: minimum corner, then maximum corner.
struct OCCLUSION_BOX {
    float min[3];
    float max[3];
};

// True when the box (placed by `world`, row-vector convention) cannot be seen from the camera: it
// lies outside the view, or every depth texel it covers is nearer than its nearest corner. A box
// with a corner on or behind the eye plane (w <= a small epsilon) cannot be projected and counts
// as visible, so geometry crossing the near plane is never culled. A camera without a depth
// buffer culls only by the view.
bool IsBoxOccluded(const OCCLUSION_CAMERA& camera, const OCCLUSION_BOX& box, const TMatrix44& world);

// ---- the frame's depth buffer ---------------------------------------------------------------
// One processor-side depth buffer for the whole program: at the end of each frame, before the
// occluder passes flip, the board occluders of "OccludeBoards" (pass 0) are drawn into it from the
// frame's camera; the map's instances are tested against it while the next frame is updated.
// Main thread only.
inline constexpr uint32_t kFrameOcclusionWidth = 256;
inline constexpr uint32_t kFrameOcclusionHeight = 128;
inline constexpr uint8_t kFrameOcclusionPass = 0;

// Clears the buffer to the far depth (1), keeps the camera (`view` and `projection` in the
// pipeline's column-vector form) and draws the boards of pass 0's current list into it. Returns
// the boards drawn; without passes the buffer is left cleared.
uint32_t FillFrameOcclusion(const OCCLUDER_PASSES* passes, const TMatrix44& view, const TMatrix44& projection);
// The buffer as last filled; its depth is null before the first fill and after a reset.
const OCCLUSION_CAMERA& GetFrameOcclusion();
// Forgets the camera and the depths (teardown): nothing is culled until the next fill.
void ResetFrameOcclusion();
// True when the box (placed by `world`, row-vector convention) is culled by the frame's buffer;
// false before any fill.
bool IsBoxOccludedInFrame(const OCCLUSION_BOX& box, const TMatrix44& world);

}  // namespace varo
