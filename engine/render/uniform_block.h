// CUniformBlock: a block of shader constants as a draw context binds it. So far its contents live
// on the CPU: the buffer is the block's bytes, which the device buffer will be made from when the
// device joins (CreateConstant is that seam). A block is empty (no buffer, invalid) until created;
// a created block holds exactly m_byteSize bytes that stay unchanged until it is released.
#pragma once

#include <cstdint>

namespace varo {

class CUniformBlock {
public:
    static constexpr uint8_t kKindConstant = 0;

    CUniformBlock() = default;
    virtual ~CUniformBlock() = default;
    CUniformBlock(const CUniformBlock&) = delete;
    CUniformBlock& operator=(const CUniformBlock&) = delete;

    // Gives up the buffer once (the released flag is set) and forgets it in every case.
    virtual void Release();
    // Gives up the buffer once but keeps the pointer, so the block still compares by identity.
    virtual void ReleaseDeferred();
    // A constant block is valid while it has its buffer.
    virtual bool IsValid() const;

    // Makes a constant block of `elementCount` x `elementSize` bytes held in `storage` (that many
    // bytes that outlive the block): the first `size` bytes of `data` (null: zeros), zeros after.
    // The device buffer will be created here from the same bytes. False for a block that is
    // already created or released, for no storage, or when `size` exceeds the block.
    bool CreateConstant(uint8_t allocatorId, uint32_t elementCount, uint32_t elementSize, const void* data,
                        uint32_t size, void* storage);

    // The contents (the stand-in for the device buffer); null when there is none.
    const void* GetBuffer() const { return m_pBuffer; }
    uint32_t GetByteSize() const { return m_byteSize; }
    uint32_t GetElementCount() const { return m_elementCount; }
    uint8_t GetKind() const { return m_kind; }
    uint8_t GetAllocatorId() const { return m_allocatorId; }
    bool IsReleased() const { return m_released != 0; }

private:
    void* m_pBuffer = nullptr;
    uint8_t m_allocatorId = 0;
    uint8_t m_released = 0;
    uint32_t m_byteSize = 0;
    uint32_t m_elementCount = 0;
    uint8_t m_kind = kKindConstant;
    uint8_t m_raw = 0;
};

}  // namespace varo
