// The compute pass that sorts the frame's point lights into 16 x 16 pixel screen tiles
// ("cs_light_tile"), over a fixed 1920 x 1088 grid whatever the screen size; the result stays in
// the pipeline's tile buffer, which the scene shaders read at buffer slot 17.
#pragma once

#include <cstdint>

namespace varo {

class CDrawContext;
class CRenderPipeline;
struct PipelineFrameValues;

// "cs_light_tile" among the block's compute shaders.
inline constexpr uint32_t kLightTileShaderSlot = 4;

inline constexpr uint32_t kLightTileGroupsX = 120;
inline constexpr uint32_t kLightTileGroupsY = 68;

struct LIGHT_TILE_BLOCK {
    float view[16];
    float projection[16];
    float nearZ;
    float farZ;
    float large;  // 1 when the screen is wider than 1920 or taller than 1080
    uint32_t zero;
    uint32_t width;
    uint32_t height;
    uint32_t unused[2];
};
static_assert(sizeof(LIGHT_TILE_BLOCK) == 160);

LIGHT_TILE_BLOCK MakeLightTileBlock(const PipelineFrameValues& values, uint32_t width, uint32_t height);

// Whether the block's "cs_light_tile" shader is loaded: the pre-depth segment appends the tile
// pass only then.
bool IsLightTileShaderLoaded(const CRenderPipeline& block);

void CullLightTilesCb(CDrawContext* context, CRenderPipeline* userBlock, uint64_t);

}  // namespace varo
