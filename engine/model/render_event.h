// The record of "gmdCObjectOnRender": sent once for every mesh a model draws, first to the mesh's
// own object and then to the root object, so that properties can bind what the mesh's shaders
// read. The pointers live for the call only.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"

namespace varo {

class CDrawContext;
class gmdCObjModel;

// The view being drawn: its skip flag and its 16-bit view code (the pipeline's numbering).
struct MODEL_VIEW_RECORD {
    uint8_t skip = 0;
    uint8_t pad = 0;
    uint16_t viewCode = 0;
};

struct MODEL_RENDER_EVENT {
    CDrawContext* context = nullptr;
    const MODEL_VIEW_RECORD* view = nullptr;
    const TMatrix34* worldMatrix = nullptr;  // the drawn model's world matrix
    uint16_t meshIndex = 0;
    uint16_t subIndex = 0;
    uint16_t passCode = 0;  // the pass kind: 0 main, 1 depth, 2 pre-draw
    const gmdCObjModel* model = nullptr;  // the drawn model
    uint8_t mapLit = 1;  // cleared by receivers when the draw is not lit by its map
    uint8_t dither = 0;  // the draw is marked for alpha dithering
    uint8_t drawOff = 0;  // set by a receiver: this draw is skipped for the frame
    // Set by a receiver that built the draw's vertices itself (in the context's frame memory): the
    // draw then reads these as a plain list, without the mesh's buffers or index data.
    const void* vertexData = nullptr;
    uint32_t vertexBytes = 0;
    uint16_t vertexStride = 0;
    // Set by a receiver: the technique this draw uses (the default one when the shader lacks
    // it); the context's own technique is put back after the draw. 0: the context's.
    uint32_t technique = 0;
};

}  // namespace varo
