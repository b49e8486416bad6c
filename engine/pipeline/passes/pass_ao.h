// The ambient-occlusion pass: a half-size occlusion term in "RT_Work", darkened by box-shaped
// occluders under the characters' feet, softened, then multiplied into "RT_Main" colour 0 (its
// alpha unchanged). The foot-shadow boxes come from the frame's shape sources.
#pragma once

#include <cstdint>

namespace varo {

class CDrawContext;
struct PipelineFrameValues;
struct TMatrix44;

// The 56-value occlusion block. `projection` and `inverseView` are the draw context's transforms
// of kinds 0 and 12.
struct OcclusionBlock {
    float values[56];
};
static_assert(sizeof(OcclusionBlock) == 224);
void BuildOcclusionBlock(const PipelineFrameValues& frame, const TMatrix44& projection,
                         const TMatrix44& inverseView, float viewWidth, float viewHeight,
                         OcclusionBlock* out);

// One corner of a foot-shadow box after its instance transform.
struct FootShadowVertex {
    float position[4];
    uint32_t instance;
};
static_assert(sizeof(FootShadowVertex) == 20);

inline constexpr uint32_t kFootBoxCorners = 8;
inline constexpr uint32_t kFootBoxIndices = 36;
// The unit box's corners (x, y, z, w) and triangle list.
extern const float kFootBoxCorner[kFootBoxCorners][4];
extern const uint32_t kFootBoxIndex[kFootBoxIndices];

// Writes 8 vertices per instance (row r of M_i dotted with each corner) and 36 indices per
// instance (the box indices plus 8 i).
void BuildFootShadowGeometry(const TMatrix44* transforms, uint32_t count, FootShadowVertex* outVertices,
                             uint32_t* outIndices);

// The five-tap softening runs at most this many iterations (like the Gaussian blur).
inline constexpr uint32_t kOcclusionSoftenLimit = 32;
// The number of five-tap iterations for a softening count.
uint32_t GetOcclusionSoftenPasses(uint32_t bokeCount);
// The softening loop's result: the view that holds the softened term.
uint32_t GetOcclusionResultView(uint8_t bokeType, uint32_t bokeCount);

// User data: the pipeline block.
void DrawAmbientOcclusionCb(CDrawContext* context, uint64_t userData, uint64_t parameter);

}  // namespace varo
