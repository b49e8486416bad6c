// GPU buffers: CRenderBuffer holds one reference to one device buffer and gives it up at most
// once (the released flag); CVertexBuffer and CIndexBuffer add their counts. The device-buffer
// makers follow one rule: with initial data a buffer is immutable, without it dynamic with CPU
// write access. MapBufferScope maps a buffer for write-discard and unmaps it when it ends.
#pragma once

#include <cstdint>

#include "platform/gfx/gfx_types.h"

namespace varo {

class CRenderBuffer {
public:
    CRenderBuffer() = default;
    virtual ~CRenderBuffer() = default;
    CRenderBuffer(const CRenderBuffer&) = delete;
    CRenderBuffer& operator=(const CRenderBuffer&) = delete;

    // Gives up the device buffer's reference once and forgets the pointer in every case.
    virtual void Release();
    // Gives up the reference once but keeps the pointer (identity comparisons still work).
    virtual void ReleaseDeferred();
    virtual bool IsValid() const;

    plat::gfx::Buffer* GetDeviceBuffer() const { return m_pBuffer; }
    uint8_t GetAllocatorId() const { return m_allocatorId; }
    bool IsReleased() const { return m_released != 0; }

protected:
    // Before a creation: a buffer still held is given up, and the one about to be made is owned
    // anew (its release counts again), so a buffer made again after a release is not kept forever.
    void TakeFreshBuffer();

    plat::gfx::Buffer* m_pBuffer = nullptr;
    uint8_t m_allocatorId = 0;
    uint8_t m_released = 0;
};

class CVertexBuffer : public CRenderBuffer {
public:
    // Creates the device buffer (stride x count bytes; `data` null: dynamic), then keeps the
    // allocator id, stride and count. False when the device refuses or the size is 0.
    bool Create(uint8_t allocatorId, const void* data, uint16_t stride, uint32_t count);
    uint32_t GetVertexCount() const { return m_vertexCount; }
    uint16_t GetStride() const { return m_stride; }

private:
    uint32_t m_vertexCount = 0;
    uint16_t m_stride = 0;
};

class CIndexBuffer : public CRenderBuffer {
public:
    // Index size 2 for R16_UINT (57), 4 for any other format.
    bool Create(uint8_t allocatorId, const void* data, uint32_t count, plat::gfx::Format format);
    uint32_t GetIndexCount() const { return m_indexCount; }
    uint16_t GetIndexSize() const { return m_indexSize; }
    plat::gfx::Format GetIndexFormat() const {
        return m_indexSize == 2 ? plat::gfx::Format::kR16Uint : plat::gfx::Format::kR32Uint;
    }

private:
    uint32_t m_indexCount = 0;
    uint16_t m_indexSize = 2;
};

// Device buffers of the creation table (initial data, when given, is the whole content). The
// byte size is computed in 64 bits; a size of 0 or above 4 GiB is refused.
bool CreateDeviceVertexBuffer(plat::gfx::Buffer** out, const void* data, uint32_t stride, uint32_t count);
bool CreateDeviceIndexBuffer(plat::gfx::Buffer** out, const void* data, uint32_t indexSize, uint32_t count);

// A write-discard map of a buffer held by `holder`. Without a context the device unit's
// immediate context is used. The destructor unmaps when a pointer was obtained.
struct MapBufferScope {
    const CRenderBuffer* holder = nullptr;
    uint8_t* write = nullptr;
    uint8_t* base = nullptr;
    plat::gfx::Context* context = nullptr;

    MapBufferScope(const CRenderBuffer* h, plat::gfx::Context* c) : holder(h), context(c) {}
    ~MapBufferScope();
    MapBufferScope(const MapBufferScope&) = delete;
    MapBufferScope& operator=(const MapBufferScope&) = delete;
};
bool MapBufferWriteDiscard(MapBufferScope* scope);
// Ends the map early (the destructor then does nothing).
void UnmapBufferScope(MapBufferScope* scope);

}  // namespace varo
