// CShaderLibrary: the render device's shader library. It keeps the vertex, pixel and geometry
// shaders in three lists keyed by name hash; a shader number is the element's slot, which for
// these append-only lists is its position in load order. It owns the memory area from which
// effect and program blocks are taken, and creates and releases per-program shader variants.
// Loading shader packs and effects from the library's configuration is still to come.
#pragma once

#include <cstdint>

#include "engine/foundation/list_data.h"

namespace varo {

class IAllocator;
struct SHADER_PROGRAM;

inline constexpr uint16_t kShaderNone = 0xFFFF;

// What the library tells about one vertex shader: its byte code and the define bits of the
// programs that use it (0: every program).
struct SHADER_DESC {
    const void* data;
    uint32_t size;
    uint32_t defineMask;
};

class CShaderLibrary {
public:
    struct VS {
        uint32_t nameHash = 0;
        const void* data = nullptr;
        uint32_t size = 0;
        uint32_t defineMask = 0;
        static constexpr auto kListKey = &VS::nameHash;
    };
    struct PS {
        uint32_t nameHash = 0;
        const void* data = nullptr;
        uint32_t size = 0;
        static constexpr auto kListKey = &PS::nameHash;
    };
    struct GS {
        uint32_t nameHash = 0;
        const void* data = nullptr;
        uint32_t size = 0;
        static constexpr auto kListKey = &GS::nameHash;
    };
    using VSList = CListData<VS, uint32_t, CListDataMemory<0>, CListDataDataIF<VS, uint32_t>>;
    using PSList = CListData<PS, uint32_t, CListDataMemory<0>, CListDataDataIF<PS, uint32_t>>;
    using GSList = CListData<GS, uint32_t, CListDataMemory<0>, CListDataDataIF<GS, uint32_t>>;

    CShaderLibrary() = default;
    ~CShaderLibrary() = default;  // the owner calls Release while the areas still exist

    // Takes the three lists' buffers from `allocator`, which also serves effect and program
    // blocks. False (nothing kept) when a list cannot be created.
    bool Create(IAllocator* allocator, uint16_t vsCapacity, uint16_t psCapacity, uint16_t gsCapacity);
    void Release();
    IAllocator* GetAllocator() const { return m_allocator; }
    // A byte handed to every effect description read (kept there for diagnostics).
    uint8_t GetDescriptionByte() const { return m_descriptionByte; }
    void SetDescriptionByte(uint8_t value) { m_descriptionByte = value; }

    // Shader registration; the shader number, or kShaderNone when the list is full.
    uint16_t AddVertexShader(uint32_t nameHash, const void* data, uint32_t size, uint32_t defineMask);
    uint16_t AddPixelShader(uint32_t nameHash, const void* data, uint32_t size);
    uint16_t AddGeometryShader(uint32_t nameHash, const void* data, uint32_t size);

    const VSList& GetVertexShaders() const { return m_vs; }
    const PSList& GetPixelShaders() const { return m_ps; }
    const GSList& GetGeometryShaders() const { return m_gs; }

    // The description of vertex shader `number`; false when the number names no shader.
    bool GetShaderDesc(uint16_t number, SHADER_DESC* out) const;
    // Creates the variant of a shader for `program` in the variant slot `position`. False when
    // the shader has no byte code, the slot is outside the program or already holds a variant.
    bool CreateProgramVariant(SHADER_PROGRAM* program, const void* data, uint32_t size, uint16_t position);
    // Frees the program's block (its variants with it) and clears the program.
    void ReleaseProgram(SHADER_PROGRAM* program);
    uint32_t GetLiveVariantCount() const { return m_liveVariants; }

private:
    IAllocator* m_allocator = nullptr;
    VSList m_vs;
    PSList m_ps;
    GSList m_gs;
    uint64_t m_nextVariant = 1;
    uint32_t m_liveVariants = 0;
    uint8_t m_descriptionByte = 0;
};

// Lookups by name hash: the element, or null.
const CShaderLibrary::VS* FindVertexShader(const CShaderLibrary& library, uint32_t nameHash);
const CShaderLibrary::PS* FindPixelShader(const CShaderLibrary& library, uint32_t nameHash);
const CShaderLibrary::GS* FindGeometryShader(const CShaderLibrary& library, uint32_t nameHash);
// The shader number of an element of the library's list, or kShaderNone for any other pointer.
uint16_t IndexOfVertexShader(const CShaderLibrary& library, const CShaderLibrary::VS* element);
uint16_t IndexOfPixelShader(const CShaderLibrary& library, const CShaderLibrary::PS* element);
uint16_t IndexOfGeometryShader(const CShaderLibrary& library, const CShaderLibrary::GS* element);

}  // namespace varo
