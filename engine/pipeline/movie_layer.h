// The movie layer: a full-screen image made of up to four plane textures (converted from Y'CbCr
// by the "ycbcr" program), fitted to the render target by one of five fit modes and drawn on top
// of everything in the UI stage. The movie component fills its frame record (planes, fit mode,
// fill byte) on the main thread each frame it shows a frame; the draw callback only reads them.
#pragma once

#include <cstdint>

#include "engine/movie/movie_frame.h"
#include "engine/pipeline/trail_ribbon.h"
#include "engine/render/render_buffer.h"
#include "engine/render/render_target.h"

namespace varo {

struct MovieLayer : MovieFrame {
    // The planes bound from the holders a movie component handed over (borrowed device objects:
    // the decoder's holders keep the references).
    CTextureView bindViews[kMoviePlaneCount];
    MOVIE_PLANE bindPlanes[kMoviePlaneCount];
    CVertexBuffer quad;  // 4 x TRAIL_VERTEX, a triangle strip over the whole target
    uint32_t vertexCount = 4;
    uint32_t stride = sizeof(TRAIL_VERTEX);
    uint16_t effectIndex = 0;
    uint16_t programYcbcr = 0;
    uint16_t programFill = 0;  // "2d_direct_nt"
};

MovieLayer& GetMovieLayer();
// Looks up the two programs and creates the quad in memory area `allocatorId`, and makes the
// layer the movie pass's frame record; false when the vertex buffer cannot be made.
bool SetupMovieLayer(MovieLayer* layer, uint8_t allocatorId = 1);
void ReleaseMovieLayer(MovieLayer* layer);

// The picture's half-size in clip units for a texture of w x h on a target of W x H.
void ComputeMovieFitScale(uint32_t fitMode, float w, float h, float targetW, float targetH, float* outX,
                          float* outY);

void MovieLayerCb(CDrawContext* context, const MovieLayer* layer);
// The typed draw-node form: (context, layer, unused).
void MovieLayerNode(CDrawContext* context, const MovieLayer* layer, uint64_t parameter);
// The holders a movie component handed over become the layer's planes, the display value its
// fit mode (the fill quad under any fit; 0 stretches the picture over the target); nothing when
// none was handed over this frame.
void BindMovieHolders(MovieLayer* layer);
// The "60_UI" stage in phase 0x80: the layer's planes bound from the frame's holders, then its
// node on the current device unit, on top of everything.
void AppendMovieLayerNode();

}  // namespace varo
