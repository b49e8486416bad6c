// CShaderLibrary: the shader lists, their lookups and the program variants.
#include "engine/render/shader_library.h"

#include <cstring>

#include "engine/foundation/allocator.h"
#include "engine/foundation/shader_effect.h"

namespace varo {

bool CShaderLibrary::Create(IAllocator* allocator, uint16_t vsCapacity, uint16_t psCapacity,
                            uint16_t gsCapacity) {
    Release();
    const CListDataMemory<0> memory(allocator);
    if (allocator == nullptr || !m_vs.Create(memory, vsCapacity, true) ||
        !m_ps.Create(memory, psCapacity, true) || !m_gs.Create(memory, gsCapacity, true)) {
        Release();
        return false;
    }
    m_allocator = allocator;
    return true;
}

void CShaderLibrary::Release() {
    m_vs.Release();
    m_ps.Release();
    m_gs.Release();
    m_allocator = nullptr;
}

namespace {
template <class List, class T>
uint16_t AddLibraryShader(List& list, const T& value) {
    ListNode* node = list.CopyInsert(value);
    return node ? list.GetSlot(node) : kShaderNone;
}
template <class List, class T>
uint16_t LibraryShaderSlot(const List& list, const T* element) {
    ListNode* node = list.GetNode(element);
    return list.IsUsedNode(node) ? list.GetSlot(node) : kShaderNone;
}
}  // namespace

uint16_t CShaderLibrary::AddVertexShader(uint32_t nameHash, const void* data, uint32_t size,
                                         uint32_t defineMask) {
    return AddLibraryShader(m_vs, VS{nameHash, data, size, defineMask});
}
uint16_t CShaderLibrary::AddPixelShader(uint32_t nameHash, const void* data, uint32_t size) {
    return AddLibraryShader(m_ps, PS{nameHash, data, size});
}
uint16_t CShaderLibrary::AddGeometryShader(uint32_t nameHash, const void* data, uint32_t size) {
    return AddLibraryShader(m_gs, GS{nameHash, data, size});
}

bool CShaderLibrary::GetShaderDesc(uint16_t number, SHADER_DESC* out) const {
    if (!m_vs.IsUsedNode(m_vs.GetNodeAt(number))) return false;
    const VS* vs = m_vs.GetElementAt(number);
    *out = SHADER_DESC{vs->data, vs->size, vs->defineMask};
    return true;
}

bool CShaderLibrary::CreateProgramVariant(SHADER_PROGRAM* program, const void* data, uint32_t size,
                                          uint16_t position) {
    if (program == nullptr || program->block == nullptr || position >= program->shaderCount) return false;
    if (data == nullptr || size == 0) return false;  // a device refuses empty byte code
    uint64_t& slot = program->block[position];
    if (slot != 0) return false;
    slot = m_nextVariant++;
    ++m_liveVariants;
    return true;
}

void CShaderLibrary::ReleaseProgram(SHADER_PROGRAM* program) {
    if (program == nullptr) return;
    if (program->block != nullptr) {
        for (uint16_t i = 0; i < program->shaderCount; ++i) {
            if (program->block[i] != 0) --m_liveVariants;
        }
        if (m_allocator != nullptr) m_allocator->Free(program->block);
    }
    std::memset(program, 0, sizeof *program);
}

const CShaderLibrary::VS* FindVertexShader(const CShaderLibrary& library, uint32_t nameHash) {
    return library.GetVertexShaders().FindByKey(nameHash);
}
const CShaderLibrary::PS* FindPixelShader(const CShaderLibrary& library, uint32_t nameHash) {
    return library.GetPixelShaders().FindByKey(nameHash);
}
const CShaderLibrary::GS* FindGeometryShader(const CShaderLibrary& library, uint32_t nameHash) {
    return library.GetGeometryShaders().FindByKey(nameHash);
}
uint16_t IndexOfVertexShader(const CShaderLibrary& library, const CShaderLibrary::VS* element) {
    return LibraryShaderSlot(library.GetVertexShaders(), element);
}
uint16_t IndexOfPixelShader(const CShaderLibrary& library, const CShaderLibrary::PS* element) {
    return LibraryShaderSlot(library.GetPixelShaders(), element);
}
uint16_t IndexOfGeometryShader(const CShaderLibrary& library, const CShaderLibrary::GS* element) {
    return LibraryShaderSlot(library.GetGeometryShaders(), element);
}

}  // namespace varo
