// Three screen effects drawn over the finished scene image: the vignette (a darkening texture),
// the dying effect (a tinted, colour-fringed, wavy lens distortion) and the sun shafts (streaks
// radially blurred from the sun's screen position at quarter size, added to the scene).
#pragma once

#include <cstdint>

namespace varo {

class CDrawContext;
struct PipelineFrameValues;

// The dying effect's two pixel blocks (fringe: 8 values; lens: 24 values). A lens radius or a
// wave frequency of 0 sends 0 where its reciprocal would stand.
struct DyingFringeBlock {
    float values[8];
};
struct DyingLensBlock {
    float values[24];
};
static_assert(sizeof(DyingFringeBlock) == 32);
static_assert(sizeof(DyingLensBlock) == 96);
void BuildDyingFringeBlock(const PipelineFrameValues& frame, DyingFringeBlock* out);
void BuildDyingLensBlock(const PipelineFrameValues& frame, DyingLensBlock* out);

// The radial blur runs at most this many times; the composite reads "RT_Quarter" colour
// GetSunShaftResultColor(count).
inline constexpr uint32_t kSunShaftBlurLimit = 32;
uint32_t GetSunShaftBlurPasses(int32_t blurCount);
uint32_t GetSunShaftResultColor(int32_t blurCount);

// User data: the pipeline block; no parameter. Each draws into the current target.
void DrawVignetteCb(CDrawContext* context, uint64_t userData, uint64_t parameter);
void DrawDyingEffectCb(CDrawContext* context, uint64_t userData, uint64_t parameter);
void DrawSunShaftCb(CDrawContext* context, uint64_t userData, uint64_t parameter);

}  // namespace varo
