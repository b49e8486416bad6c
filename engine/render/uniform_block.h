// CUniformBlock: a constant buffer, or a structured / raw buffer with a shader-resource view
// (kind 1) and an unordered-access view (kind 2), made on the render device. It gives up its
// three device references at most once (the released flag). CreateDoubleBuffer makes the pair
// that callers alternate from frame to frame. A block may also carry a CPU copy of its bytes
// (CreateConstant), which the draw context reads and compares until it binds device buffers.
#pragma once

#include <cstdint>

#include "engine/render/render_buffer.h"

namespace varo {

class CUniformBlock : public CRenderBuffer {
public:
    static constexpr uint8_t kKindConstant = 0;
    static constexpr uint8_t kKindShaderResource = 1;
    static constexpr uint8_t kKindUnorderedAccess = 2;

    CUniformBlock() = default;

    void Release() override;
    void ReleaseDeferred() override;
    // Kind 0: buffer; kind 1: buffer and shader-resource view; kind 2: buffer and both views.
    bool IsValid() const override;

    // n elements of s bytes: the buffer and the views of the kind (structured form). False at
    // once when the buffer or a view fails; what was made stays until Release. Like the vertex
    // and index buffers, a block made again gives up what it still holds and owns the new buffer
    // anew (its release counts again), so a block made after a Release is not kept forever.
    bool Create(uint8_t allocatorId, uint32_t elementCount, uint8_t kind, const void* data,
                uint32_t elementSize);
    // n 32-bit unsigned integers that allow raw views and serve as draw-indirect arguments.
    bool CreateRaw(uint8_t allocatorId, uint32_t elementCount, uint8_t kind, const void* data);

    // A constant block of elementCount x elementSize bytes whose CPU copy lives in `storage` (that
    // many bytes that outlive the block): the first `size` bytes of `data` (null: zeros), zeros
    // after. When a render device is installed an immutable constant buffer is made from the same
    // bytes (its failure fails the call). False for a block already created or released, no
    // storage, or `size` beyond the block.
    bool CreateConstant(uint8_t allocatorId, uint32_t elementCount, uint32_t elementSize, const void* data,
                        uint32_t size, void* storage);

    // Takes over every field of `other` (buffer, views, sizes, kind, raw flag, allocator id,
    // released flag) and leaves it empty. Used by builders that move blocks between keys.
    void MoveFrom(CUniformBlock& other);
    // Stamps the fields of a constant buffer made elsewhere (the builder's pooled buffers).
    void AdoptConstantBuffer(plat::gfx::Buffer* buffer, uint8_t allocatorId, uint32_t rows, uint32_t bytes);

    // The identity the draw context binds by: the CPU copy when there is one, else the device
    // buffer; null when there is neither.
    const void* GetBuffer() const {
        return m_pCpuData != nullptr ? m_pCpuData : static_cast<const void*>(m_pBuffer);
    }
    plat::gfx::ShaderResourceView* GetShaderResourceView() const { return m_pShaderView; }
    plat::gfx::UnorderedAccessView* GetUnorderedAccessView() const { return m_pUnorderedView; }
    uint32_t GetByteSize() const { return m_byteSize; }
    uint32_t GetElementCount() const { return m_elementCount; }
    uint8_t GetKind() const { return m_kind; }
    bool IsRaw() const { return m_raw != 0; }

private:
    // Before a creation: what the block holds is given up and the new objects are owned anew.
    void TakeFreshBlock();
    bool CreateViews(uint32_t elementCount, bool raw);

    plat::gfx::ShaderResourceView* m_pShaderView = nullptr;
    plat::gfx::UnorderedAccessView* m_pUnorderedView = nullptr;
    uint32_t m_byteSize = 0;
    uint32_t m_elementCount = 0;
    uint8_t m_kind = kKindConstant;
    uint8_t m_raw = 0;
    const void* m_pCpuData = nullptr;
    friend struct UniformBlockPeek;  // read accessors only tests use
};

// Two blocks and the current one (null when creation failed).
struct DoubleUniformBlock {
    CUniformBlock blocks[2];
    CUniformBlock* current = nullptr;

    // Makes the other block current (no change while none is).
    void Flip() {
        if (current != nullptr) current = current == &blocks[0] ? &blocks[1] : &blocks[0];
    }
};

// Both blocks with CUniformBlock::Create and no data; on the first failure both are released
// and current is null; on success current is the first block.
bool CreateDoubleBuffer(DoubleUniformBlock* pair, uint8_t allocatorId, uint32_t elementCount, uint8_t kind,
                        uint32_t elementSize);

}  // namespace varo
