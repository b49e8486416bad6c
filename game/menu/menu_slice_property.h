// CMenuSliceProperty: nine-slice scaling for window and frame meshes of menu layer models. For
// every node whose texture carries slice information it keeps the stretchable band's texture
// edges and the band's scale for the node's current size; at draw time the node's draw reads
// them as pixel uniform block 9. Without sliced nodes a zero default block (last value 1.0) is
// bound instead. The update runs on the main thread; the render query on draw-context workers
// reads what the last update wrote.
#pragma once

#include <cstdint>

#include "engine/model/model_object.h"
#include "engine/object/class_registry.h"
#include "engine/object/object_interface.h"
#include "engine/object/object_link.h"
#include "engine/render/res_texture.h"
#include "engine/render/uniform_block.h"

namespace varo {
class gmdCObjModel;
struct MODEL_RENDER_EVENT;
}  // namespace varo

namespace vesk {

// The 44 bytes of pixel uniform block 9: the band edges in texture coordinates, the same edges
// half a texel inwards, the band's scale per axis and a last value kept at 1.0.
struct SLICE_CONSTANTS {
    float uL = 0.0f;
    float vT = 0.0f;
    float uR = 0.0f;
    float vB = 0.0f;
    float uLInner = 0.0f;
    float vTInner = 0.0f;
    float uRInner = 0.0f;
    float vBInner = 0.0f;
    float scaleX = 0.0f;
    float scaleY = 0.0f;
    float last = 0.0f;
};
static_assert(sizeof(SLICE_CONSTANTS) == 44);

struct SLICE_RECORD {
    SLICE_CONSTANTS constants;
    uint16_t node = 0;
    uint16_t textureWidth = 0;
    uint16_t textureHeight = 0;
};

// The slice information a texture carries, in texels.
// The slice information of a node's texture (its atlas entry's; see engine/render/res_texture.h).
using MENU_SLICE_INFO = varo::TEXTURE_SLICE_INFO;

// One axis of the constants: band edges lo/hi (texels) on a texture `size` texels long, drawn on
// a node `nodeSize` long. Outputs the edges, the inward edges and the scale.
struct SLICE_AXIS {
    float lo = 0.0f;
    float hi = 0.0f;
    float loInner = 0.0f;
    float hiInner = 0.0f;
    float scale = 1.0f;
};
SLICE_AXIS ComputeSliceAxis(uint16_t size, uint16_t lo, uint16_t hi, float nodeSize);
// Both axes from the texture's information and the node's x and y size; an axis whose flag is
// clear keeps zero edges and scale 1.0. The last value is left as it was.
void ComputeSliceConstants(const MENU_SLICE_INFO& info, float sizeX, float sizeY, SLICE_CONSTANTS* out);

// Where the property reads a node's slice information and current size. A default-made source
// reads the model's own (the atlas entry of the texture the node is drawn with, and the node
// bone's scale, both of part 0); tests may install readers of their own; a null member reads as
// "none".
bool ReadModelNodeSlice(varo::gmdCObjModel& model, uint16_t node, MENU_SLICE_INFO* out);
bool ReadModelNodeSize(varo::gmdCObjModel& model, uint16_t node, float* x, float* y);
struct MenuSliceSource {
    bool (*nodeInfo)(varo::gmdCObjModel& model, uint16_t node, MENU_SLICE_INFO* out) = &ReadModelNodeSlice;
    bool (*nodeSize)(varo::gmdCObjModel& model, uint16_t node, float* x, float* y) = &ReadModelNodeSize;
};
void SetMenuSliceSource(const MenuSliceSource& source);
const MenuSliceSource& GetMenuSliceSource();

class CMenuSliceProperty
    : public varo::TAddPropertyCreator<CMenuSliceProperty,
                                       varo::TObjectInterface<varo::CModelObject, varo::CProperty>> {
public:
    static constexpr uint32_t kPixelSlot = 9;

    CMenuSliceProperty();
    ~CMenuSliceProperty() override;

    // Attach: the double render buffer (three 16-byte elements) when none is in use, events on, a
    // rebuild pending, the default block zero-filled and uploaded.
    void Register() override;
    // Frees the slice records, releases both render buffers and forgets its object.
    void Detach() override;
    // "uniBlockPropUpdate": Update; "gmdCObjectOnRender" with the draw record: OnRender. Both
    // answer true; anything else false.
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;

    // The per-frame update: records rebuilt once the model is ready, their constants from the
    // nodes' sizes, the default block uploaded once the main render target exists.
    void Update();
    // A draw of a primitive whose node has a slice record binds that record's constants as pixel
    // uniform block 9 and draws the primitive's sliced vertices (built in the context's frame
    // memory); any other draw binds the buffer in use (the default bytes when there are no
    // buffers).
    void OnRender(varo::MODEL_RENDER_EVENT& event);

    const SLICE_RECORD* GetSlice(uint16_t i) const { return i < m_sliceCount ? &m_pSlices[i] : nullptr; }
    const varo::CUniformBlock* GetBufferInUse() const { return m_buffers.current; }

private:
    void FreeSlices();
    void ReleaseBuffers();
    void UploadDefault();
    bool RebuildSlices(varo::gmdCObjModel& model);
    const SLICE_RECORD* FindSliceOfNode(uint16_t node) const;
    bool BuildSlicedDraw(varo::MODEL_RENDER_EVENT& event) const;

    varo::DoubleUniformBlock m_buffers;
    SLICE_CONSTANTS m_default;
    SLICE_RECORD* m_pSlices = nullptr;
    uint16_t m_sliceCount = 0;
    bool m_rebuildPending = true;
    friend struct MenuSlicePropertyPeek;  // read accessors only tests use
};

bool CompleteMenuSlicePropertyClass();

}  // namespace vesk
