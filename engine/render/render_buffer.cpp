// GPU buffers: release rules, the device-buffer creation table and the write-discard map scope.
// An object never owns more than one reference to its device buffer and gives it up once.
#include "engine/render/render_buffer.h"

#include "engine/render/device/render_device.h"
#include "platform/gfx/gfx.h"

namespace varo {

using namespace plat::gfx;

void CRenderBuffer::Release() {
    // The flag stops a second release after ReleaseDeferred, which leaves the pointer set. An
    // empty holder does not set it, so IsReleased stays false there.
    if (m_pBuffer != nullptr && m_released == 0) {
        m_pBuffer->Release();
        m_released = 1;
    }
    m_pBuffer = nullptr;
}

void CRenderBuffer::ReleaseDeferred() {
    // The pointer stays set, so IsValid still returns true afterwards; IsReleased tells that the
    // reference is gone.
    if (m_pBuffer != nullptr && m_released == 0) {
        m_pBuffer->Release();
        m_released = 1;
    }
}

void CRenderBuffer::TakeFreshBuffer() {
    // The qualified call skips any override of Release. After ReleaseDeferred it only clears the
    // pointer.
    CRenderBuffer::Release();
    m_released = 0;
}

bool CRenderBuffer::IsValid() const {
    return m_pBuffer != nullptr;
}

namespace render_buffer_detail {

// Immutable with the data, dynamic with CPU write access without it.
bool CreateTableBuffer(Buffer** out, const void* data, uint64_t bytes, uint32_t bindFlags) {
    if (out == nullptr) return false;
    *out = nullptr;
    Device* device = GetRenderDevice();
    // The upper limit is what the 32-bit byteWidth can hold. Stride 16 with 0x10000000 elements is
    // 4 GiB, which would wrap to 0 in 32 bits; the 64-bit product is refused instead.
    if (device == nullptr || bytes == 0 || bytes > 0xFFFFFFFFu) return false;
    BufferDesc desc;
    desc.byteWidth = static_cast<uint32_t>(bytes);
    desc.usage = data != nullptr ? Usage::kImmutable : Usage::kDynamic;
    desc.bindFlags = bindFlags;
    desc.cpuAccess = data != nullptr ? 0 : cpu_access::kWrite;
    SubresourceData initial{data, 0, 0};
    return Succeeded(device->CreateBuffer(desc, data != nullptr ? &initial : nullptr, out)) &&
           *out != nullptr;
}

}  // namespace render_buffer_detail

bool CreateDeviceVertexBuffer(Buffer** out, const void* data, uint32_t stride, uint32_t count) {
    return render_buffer_detail::CreateTableBuffer(out, data, uint64_t{stride} * count, bind::kVertexBuffer);
}

bool CreateDeviceIndexBuffer(Buffer** out, const void* data, uint32_t indexSize, uint32_t count) {
    return render_buffer_detail::CreateTableBuffer(out, data, uint64_t{indexSize} * count,
                                                   bind::kIndexBuffer);
}

bool CVertexBuffer::Create(uint8_t allocatorId, const void* data, uint16_t stride, uint32_t count) {
    // The old buffer goes before the new one is tried. On failure the holder is empty while stride
    // and count keep their earlier values, so check IsValid before using them.
    TakeFreshBuffer();
    Buffer* buffer = nullptr;
    if (!CreateDeviceVertexBuffer(&buffer, data, stride, count)) return false;
    m_pBuffer = buffer;
    m_allocatorId = allocatorId;
    m_stride = stride;
    m_vertexCount = count;
    return true;
}

bool CIndexBuffer::Create(uint8_t allocatorId, const void* data, uint32_t count, Format format) {
    TakeFreshBuffer();
    // Set before the creation because the byte size depends on it; a failed call therefore still
    // changes the index size.
    m_indexSize = format == Format::kR16Uint ? 2 : 4;
    Buffer* buffer = nullptr;
    if (!CreateDeviceIndexBuffer(&buffer, data, m_indexSize, count)) return false;
    m_pBuffer = buffer;
    m_allocatorId = allocatorId;
    m_indexCount = count;
    return true;
}

MapBufferScope::~MapBufferScope() {
    UnmapBufferScope(this);
}

bool MapBufferWriteDiscard(MapBufferScope* scope) {
    if (scope == nullptr || scope->holder == nullptr || scope->holder->GetDeviceBuffer() == nullptr)
        return false;
    // The chosen context is stored in the scope because the unmap must go through the same one.
    if (scope->context == nullptr) scope->context = GetRenderImmediateContext();
    if (scope->context == nullptr) return false;
    MappedSubresource mapped;
    if (Failed(
            scope->context->Map(scope->holder->GetDeviceBuffer(), 0, MapKind::kWriteDiscard, 0, &mapped)) ||
        mapped.data == nullptr) {
        return false;
    }
    // The base marks the map as open and stays at the start, while write may be advanced by the
    // caller.
    scope->write = scope->base = static_cast<uint8_t*>(mapped.data);
    return true;
}

void UnmapBufferScope(MapBufferScope* scope) {
    if (scope == nullptr || scope->base == nullptr) return;
    // The buffer is read from the holder again, so the holder must outlive the scope and must not
    // be released or recreated while mapped.
    scope->context->Unmap(scope->holder->GetDeviceBuffer(), 0);
    scope->base = scope->write = nullptr;
}

}  // namespace varo
