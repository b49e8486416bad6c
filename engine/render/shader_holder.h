// Shader objects and vertex input layouts: device shaders made from compiled shader code, each in
// an 8-byte holder from the shader area so that a shader can be named before its object exists,
// and the per-vertex-format cache of input layouts, one per vertex shader number. A format has
// at most 16 elements: a larger one is refused and makes no layout. Main thread only.
#pragma once

#include <cstdint>

#include "engine/render/shader_library.h"

namespace plat::gfx {
struct InputElementDesc;
class InputLayout;
}  // namespace plat::gfx

namespace varo {

// A vertex element as the vertex formats store it.
struct VERTEX_ELEMENT {
    uint8_t semantic;  // index into the semantic table (GetVertexSemantic)
    uint8_t offset;  // byte offset in the vertex
    uint8_t inputSlot;  // vertex buffer number
    uint8_t reserved;
    uint32_t format;  // a plat::gfx::Format number
};
static_assert(sizeof(VERTEX_ELEMENT) == 8);

inline constexpr uint16_t kMaxVertexElements = 16;

// A holder with the device's shader, or false (no holder) when the holder or the shader cannot be
// made.
bool CreateVertexShaderObject(const void* code, uint32_t size, SHADER_HOLDER** out);
bool CreatePixelShaderObject(const void* code, uint32_t size, SHADER_HOLDER** out);
bool CreateGeometryShaderObject(const void* code, uint32_t size, SHADER_HOLDER** out);
// Releases the device object, clears it and frees the holder.
void ReleaseVertexShaderObject(SHADER_HOLDER* holder);
void ReleasePixelShaderObject(SHADER_HOLDER* holder);
void ReleaseGeometryShaderObject(SHADER_HOLDER* holder);

// Semantic name and index from the table, format, slot and offset from the record; per-vertex
// data, step rate 0.
void FillInputElement(const VERTEX_ELEMENT& element, plat::gfx::InputElementDesc* out);

class VertexFormat {
public:
    VertexFormat() = default;
    ~VertexFormat() { ReleaseInputLayouts(); }
    VertexFormat(const VertexFormat&) = delete;
    VertexFormat& operator=(const VertexFormat&) = delete;

    // Copies the elements (false, nothing kept, for more than 16) and sizes the cache for
    // `shaderCount` vertex shader numbers (memory from the shader area).
    bool Setup(const VERTEX_ELEMENT* elements, uint16_t count, uint16_t shaderCount);
    // True at once when the cache holds the number's layout; else creates it against the vertex
    // shader code. False for a number beyond the cache or when the device refuses.
    bool GetInputLayout(const void* code, uint32_t size, uint16_t shaderNumber);
    plat::gfx::InputLayout* GetCachedLayout(uint16_t shaderNumber) const;
    // Releases every cached layout, frees the cache and clears the elements and both counts.
    void ReleaseInputLayouts();

    uint16_t GetElementCount() const { return m_elementCount; }
    const VERTEX_ELEMENT* GetElements() const { return m_elements; }

private:
    VERTEX_ELEMENT m_elements[kMaxVertexElements] = {};
    uint16_t m_elementCount = 0;
    plat::gfx::InputLayout** m_pCache = nullptr;
    uint16_t m_cacheCount = 0;
    friend struct VertexFormatPeek;  // read accessors only tests use
};

}  // namespace varo
