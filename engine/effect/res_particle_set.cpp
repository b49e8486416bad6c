// The particle set resource: loading completion, texture binding, vertex programs and release.
#include "engine/effect/res_particle_set.h"

#include <cstring>
#include <new>

#include "engine/effect/particle_def.h"
#include "engine/file/file_load_manager.h"
#include "engine/file/res_request.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/render/shader_library.h"

namespace varo {

namespace res_particle_set_detail {

// {semantic, offset, stream, DXGI format} of vertexMask bits 0-5: position, colour, two texture
// coordinate sets, normal, tangent.
constexpr VERTEX_DECL_ELEMENT kVertexElements[kParticleVertexElementCount] = {
    {1, 0, 0, 6}, {8, 0, 1, 2}, {10, 0, 2, 16}, {11, 0, 3, 16}, {2, 0, 4, 6}, {3, 0, 5, 2},
};

// Nodes whose mask selects this many elements or fewer take their program from the draw
// object's shader table.
constexpr uint32_t kSharedProgramMaxElements = 2;

// The path of the load being completed (the completion's set-up has no path argument).
const char* g_completingPath = nullptr;

bool SetupParticleSet(CResBase* resource, uint8_t allocatorId, void* data, uint32_t size) {
    return static_cast<CResParticleSet*>(resource)->OnLoaded(allocatorId, data, g_completingPath, size);
}

bool OnParticleSetFileLoaded(uint32_t requestId, void* buffer, uint32_t size, void* user) {
    auto* set = static_cast<CResParticleSet*>(static_cast<CResBase*>(user));
    g_completingPath = CResLoadManager::GetFiles().GetPath(requestId);
    const bool result = CompleteResourceLoad(requestId, buffer, size, set, &SetupParticleSet);
    // A failed read still completes the set: it is loaded, with no nodes.
    if (buffer == nullptr && set != nullptr && !set->IsLoaded()) set->OnLoaded(0, nullptr, g_completingPath, 0);
    g_completingPath = nullptr;
    return result;
}

}  // namespace res_particle_set_detail

using namespace res_particle_set_detail;

const VERTEX_DECL_ELEMENT* GetParticleVertexElements() {
    return kVertexElements;
}

PTL_NODE_DATA* CResParticleSet::GetNode(uint32_t index) const {
    return m_pNodes != nullptr && index < m_completedCount ? &m_pNodes[index] : nullptr;
}

bool CResParticleSet::AllocateNodes(uint32_t count) {
    // A second node list replaces the first.
    for (uint32_t i = 0; i < m_allocatedCount; ++i) {
        ReleaseNodeAllocations(&m_pNodes[i]);
        m_pNodes[i].~PTL_NODE_DATA();
    }
    if (m_pNodes != nullptr) FreeToAllocator(m_pNodes, m_nodeAllocatorId);
    m_pNodes = nullptr;
    m_allocatedCount = 0;
    m_completedCount = 0;
    if (count == 0) return false;
    m_nodeAllocatorId = static_cast<uint8_t>(m_allocatorId & kAreaIdMask);
    void* block = AllocateFromAllocator(uint64_t{count} * sizeof(PTL_NODE_DATA), m_nodeAllocatorId,
                                        {alignof(PTL_NODE_DATA), 0});
    if (block == nullptr) return false;
    m_pNodes = static_cast<PTL_NODE_DATA*>(block);
    for (uint32_t i = 0; i < count; ++i) ::new (static_cast<void*>(&m_pNodes[i])) PTL_NODE_DATA();
    m_allocatedCount = count;
    return true;
}

bool CResParticleSet::OnLoaded(uint8_t allocatorId, void* image, const char* fileName, uint32_t size) {
    if (m_loaded) Release();  // a second completion replaces the contents instead of leaking them
    m_allocatorId = allocatorId;
    m_pImage = static_cast<uint8_t*>(image);
    m_fileSize = image != nullptr ? size : 0;
    if (image != nullptr) {
        PTL_READ_CONTEXT context;
        if (fileName != nullptr) {
            std::strncpy(context.fileName, fileName, sizeof context.fileName - 1);  // longer names are cut
        }
        ReadParticleSetDefinition(&context, image, size, this);
        BindTextures(fileName);
        SelectVertexPrograms();
    }
    m_loaded = true;
    return true;
}

void CResParticleSet::BindTextures(const char* fileName) {
    const uint8_t area = static_cast<uint8_t>(m_allocatorId & kAreaIdMask);
    for (uint32_t i = 0; i < m_completedCount; ++i) BindMaterialTextures(&m_pNodes[i].material, area, fileName);
}

void CResParticleSet::SelectVertexPrograms() {
    CShaderLibrary* library = GetShaderLibrary();
    for (uint32_t i = 0; i < m_completedCount; ++i) {
        PTL_NODE_DATA& node = m_pNodes[i];
        VERTEX_DECL_ELEMENT rows[kParticleVertexElementCount];
        uint32_t count = 0;
        for (uint32_t bit = 0; bit < kParticleVertexElementCount; ++bit) {
            if ((node.vertexMask & (1u << bit)) != 0) rows[count++] = kVertexElements[bit];
        }
        if (count <= kSharedProgramMaxElements || library == nullptr) continue;
        const SHADER_EFFECT* effect = library->GetEffect(node.material.shaderIndex);
        node.vertexLayout = library->GetProgramIndex(effect, rows, count);
    }
}

void CResParticleSet::Release() {
    if (m_pImage != nullptr && m_allocatorId != 0 && (m_allocatorId & kResNotOwnedBit) == 0)
        FreeToAllocator(m_pImage, m_allocatorId & kAreaIdMask);
    m_pImage = nullptr;
    for (uint32_t i = 0; i < m_completedCount; ++i) ReleaseMaterialTextures(&m_pNodes[i].material);
    AllocateNodes(0);
    m_fileSize = 0;
    m_loaded = false;
    m_allocatorId = 0;
}

CResParticleSet* RequestParticleSetLoad(uint8_t area, uint8_t requestFlag, const char* path) {
    if (path == nullptr || path[0] == '\0') return nullptr;
    TResList<CResParticleSet>* list = TResListRegistry<CResParticleSet>::GetCurrentList();
    const bool known = list != nullptr && list->FindByHash(CalcNameHash(path)) != nullptr;
    CResParticleSet* set = RequestResource<CResParticleSet>(path, list, &OnParticleSetFileLoaded, area);
    if (set != nullptr && !known) set->SetRequestFlag(requestFlag);  // kept from the first request
    return set;
}

}  // namespace varo
