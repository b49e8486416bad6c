// CUniformBlockProperty: a property whose data goes to the render device as one uniform block
// (character light, image-based lighting, character edit and sky parameters derive from it, each
// bound through TAddPropertyCreator<T, CUniformBlockProperty>). The data is allocated once and
// kept until detached; the block made from it is kept until the data changes, and only for the
// draw context and frame it was made in, since draw contexts hand out blocks per frame.
#pragma once

#include <cstdint>

#include "engine/object/object_link.h"

namespace varo {

class CDrawContext;
class CUniformBlock;

class CUniformBlockProperty : public CProperty {
public:
    // Stage kinds of Bind: 0 vertex, 1 pixel, 2 the third stage (device stage 1).
    static constexpr uint32_t kBindVertex = 0;
    static constexpr uint32_t kBindPixel = 1;
    static constexpr uint32_t kBindGeometry = 2;

    CUniformBlockProperty() = default;
    ~CUniformBlockProperty() override { FreeData(); }

    // Frees the data (FreeData), then clears the owner.
    void Detach() override;

    // True at once when there is data (the first allocation and size are kept); otherwise, for a
    // size above 0, allocates it (16-byte aligned, uninitialised) from the area of `allocatorId`
    // and keeps the id. The result is whether there is data.
    bool AllocData(uint8_t allocatorId, uint32_t size);
    // Frees the data to its area (not when bit 7 of its id is set) and clears data, size, id and
    // the block made from it; the owner stays.
    void FreeData();
    // Copies `length` bytes (at most the data's size) into the data when there is data, and drops
    // the block so that the next Bind makes a new one.
    void SetData(const void* source, uint32_t length);
    // Binds the data to `slot` of the stage of `stageKind` on `context`: through the block made
    // from the data (made when missing), else through the stage's direct per-frame form. Another
    // stage kind binds nothing.
    void Bind(CDrawContext* context, uint32_t stageKind, uint32_t slot);

    void* GetData() const { return m_pData; }
    uint32_t GetSize() const { return m_size; }

protected:
    CUniformBlock* m_pUniformBlock = nullptr;
    void* m_pData = nullptr;
    uint32_t m_size = 0;
    uint8_t m_allocatorId = 0;
    // Where the block was made: a block is only bound again on that context in that frame.
    const CDrawContext* m_pBlockContext = nullptr;
    uint32_t m_blockFrame = 0;
    friend struct UniformBlockPropertyPeek;  // read accessors only tests use
};

}  // namespace varo
