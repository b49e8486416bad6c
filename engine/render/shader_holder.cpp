// Shader holders on the render device and the vertex formats' input-layout caches.
#include "engine/render/shader_holder.h"

#include <cstring>

#include "engine/foundation/memory/allocator.h"
#include "engine/render/device/render_device.h"
#include "platform/gfx/gfx.h"

namespace varo {

namespace shader_holder_detail {

// Wraps device shaders in small allocated holders and builds input layouts on demand for each
// vertex format. Creation for the three stages runs through one routine that hands out a holder
// only once the device has made its shader, and release undoes both parts. A vertex format must be
// given its elements and cache size by Setup before GetInputLayout can fill a slot, after which
// GetCachedLayout finds it by shader number.
bool CreateShaderHolder(plat::gfx::Stage stage, const void* code, uint32_t size, SHADER_HOLDER** out) {
    if (out == nullptr) return false;
    *out = nullptr;
    auto* holder =
        static_cast<SHADER_HOLDER*>(AllocateFromAllocator(sizeof(SHADER_HOLDER), kAreaShader, {16, 0}));
    if (holder == nullptr) return false;
    holder->shader = nullptr;
    plat::gfx::Device* device = GetRenderDevice();
    if (device == nullptr || code == nullptr ||
        plat::gfx::Failed(device->CreateShader(stage, code, size, &holder->shader))) {
        holder->shader = nullptr;
        // The holder goes back to the same area it came from, and the caller's pointer is still
        // null from the start of the call.
        FreeToAllocator(holder, kAreaShader);
        return false;
    }
    *out = holder;
    return true;
}

void ReleaseShaderHolder(SHADER_HOLDER* holder) {
    if (holder == nullptr) return;
    // The device object is released while the holder still exists, since the holder has the
    // pointer to it.
    if (holder->shader != nullptr) holder->shader->Release();
    holder->shader = nullptr;
    FreeToAllocator(holder, kAreaShader);
}

}  // namespace shader_holder_detail

using namespace shader_holder_detail;

bool CreateVertexShaderObject(const void* code, uint32_t size, SHADER_HOLDER** out) {
    return CreateShaderHolder(plat::gfx::Stage::kVertex, code, size, out);
}
bool CreatePixelShaderObject(const void* code, uint32_t size, SHADER_HOLDER** out) {
    return CreateShaderHolder(plat::gfx::Stage::kPixel, code, size, out);
}
bool CreateGeometryShaderObject(const void* code, uint32_t size, SHADER_HOLDER** out) {
    return CreateShaderHolder(plat::gfx::Stage::kGeometry, code, size, out);
}
// A holder does not record its stage, so the three release functions do the same work.
void ReleaseVertexShaderObject(SHADER_HOLDER* holder) {
    ReleaseShaderHolder(holder);
}
void ReleasePixelShaderObject(SHADER_HOLDER* holder) {
    ReleaseShaderHolder(holder);
}
void ReleaseGeometryShaderObject(SHADER_HOLDER* holder) {
    ReleaseShaderHolder(holder);
}

void FillInputElement(const VERTEX_ELEMENT& element, plat::gfx::InputElementDesc* out) {
    if (out == nullptr) return;
    const VertexSemantic semantic = GetVertexSemantic(element.semantic);
    out->semantic = semantic.name;
    out->semanticIndex = semantic.index;
    out->format = static_cast<plat::gfx::Format>(element.format);
    out->inputSlot = element.inputSlot;
    out->alignedOffset = element.offset;
    out->perInstance = false;
    out->stepRate = 0;
}

// The old contents are dropped first, so a failed call leaves the format empty, not as it was. For
// that reason the elements passed in must not be the format's own array, which is cleared here.
bool VertexFormat::Setup(const VERTEX_ELEMENT* elements, uint16_t count, uint16_t shaderCount) {
    ReleaseInputLayouts();
    if (count > kMaxVertexElements || (elements == nullptr && count != 0)) return false;
    if (shaderCount != 0) {
        m_pCache = static_cast<plat::gfx::InputLayout**>(
            AllocateFromAllocator(sizeof(plat::gfx::InputLayout*) * shaderCount, kAreaShader, {16, 0}));
        if (m_pCache == nullptr) return false;
        // A null slot means that no layout has been made for that shader number, so the cache must
        // start zeroed.
        std::memset(m_pCache, 0, sizeof(plat::gfx::InputLayout*) * shaderCount);
    }
    if (count != 0) std::memcpy(m_elements, elements, sizeof(VERTEX_ELEMENT) * count);
    // The counts are set last, so they stay 0 if the cache cannot be allocated.
    m_elementCount = count;
    m_cacheCount = shaderCount;
    return true;
}

// The code is used only when the slot is empty, so a shader number must stand for the same vertex
// shader code for as long as the cache lives. A failed creation leaves the slot null and the next
// call tries again.
bool VertexFormat::GetInputLayout(const void* code, uint32_t size, uint16_t shaderNumber) {
    if (m_pCache == nullptr || shaderNumber >= m_cacheCount) return false;
    if (m_pCache[shaderNumber] != nullptr) return true;
    // Bounds the loop that fills the fixed array below.
    if (m_elementCount > kMaxVertexElements) return false;
    plat::gfx::Device* device = GetRenderDevice();
    if (device == nullptr) return false;
    plat::gfx::InputElementDesc descs[kMaxVertexElements];
    for (uint16_t i = 0; i < m_elementCount; ++i) FillInputElement(m_elements[i], &descs[i]);
    plat::gfx::InputLayout* layout = nullptr;
    if (plat::gfx::Failed(device->CreateInputLayout(descs, m_elementCount, code, size, &layout)))
        return false;
    m_pCache[shaderNumber] = layout;
    return true;
}

// Looks up without creating. The pointer belongs to the cache and is released by
// ReleaseInputLayouts, which Setup and the destructor also call.
plat::gfx::InputLayout* VertexFormat::GetCachedLayout(uint16_t shaderNumber) const {
    return m_pCache != nullptr && shaderNumber < m_cacheCount ? m_pCache[shaderNumber] : nullptr;
}

// Layouts are released before the array that holds them is freed. Clearing the pointer and counts
// makes a repeated call harmless, as when the destructor follows an explicit release.
void VertexFormat::ReleaseInputLayouts() {
    if (m_pCache != nullptr) {
        for (uint16_t i = 0; i < m_cacheCount; ++i) {
            if (m_pCache[i] != nullptr) m_pCache[i]->Release();
        }
        FreeToAllocator(m_pCache, kAreaShader);
    }
    m_pCache = nullptr;
    m_cacheCount = 0;
    m_elementCount = 0;
    std::memset(m_elements, 0, sizeof m_elements);
}

}  // namespace varo
