// The movie layer: a full-screen image made of up to four plane textures (converted from Y'CbCr
// by the "ycbcr" program), fitted to the render target by one of five fit modes and drawn on top
// of everything in the UI stage. The movie component fills the planes, the fit mode and the fill
// byte on the main thread each frame it shows a frame; the draw callback only reads them.
#pragma once

#include <cstdint>

#include "engine/pipeline/trail_ribbon.h"
#include "engine/render/render_buffer.h"

namespace varo {

class CTextureView;

// One plane texture of a movie frame.
struct MOVIE_PLANE {
    const void* texture = nullptr;
    const CTextureView* view = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
};

inline constexpr uint32_t kMoviePlaneCount = 4;

struct MovieLayer {
    CVertexBuffer quad;  // 4 x TRAIL_VERTEX, a triangle strip over the whole target
    uint32_t vertexCount = 4;
    uint32_t stride = sizeof(TRAIL_VERTEX);
    uint16_t effectIndex = 0;
    uint16_t programYcbcr = 0;
    uint16_t programFill = 0;  // "2d_direct_nt"
    const MOVIE_PLANE* planes[kMoviePlaneCount] = {};
    uint32_t fitMode = 0;  // 0 none, 1 contain, 2 fit width, 3 fit height, 4 cover, 5 pixel exact
    uint8_t fill = 0;  // draw the black quad under the picture
    // The UI stage appends the callback only when the first two planes are set.
    bool IsShowing() const { return planes[0] != nullptr && planes[1] != nullptr; }
    void ClearFrame() {
        for (const MOVIE_PLANE*& plane : planes) plane = nullptr;
        fitMode = 0;
        fill = 0;
    }
};

MovieLayer& GetMovieLayer();
// Looks up the two programs and creates the quad in memory area `allocatorId`; false when the
// vertex buffer cannot be made.
bool SetupMovieLayer(MovieLayer* layer, uint8_t allocatorId = 1);
void ReleaseMovieLayer(MovieLayer* layer);

// The picture's half-size in clip units for a texture of w x h on a target of W x H.
void ComputeMovieFitScale(uint32_t fitMode, float w, float h, float targetW, float targetH, float* outX,
                          float* outY);

void MovieLayerCb(CDrawContext* context, const MovieLayer* layer);
// The draw-node form: (context, layer, unused).
void MovieLayerNode(CDrawContext* context, uint64_t layer, uint64_t parameter);

}  // namespace varo
