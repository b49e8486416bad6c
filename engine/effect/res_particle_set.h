// CResParticleSet: one particle set definition file after loading: its image, the node records
// read from it, the textures its nodes draw with (one reference per slot) and the vertex programs
// of nodes that need their own. Requested by path (RequestParticleSetLoad), shared by reference
// count, released at the last reference by the resource sweep. Main thread only.
#pragma once

#include <cstdint>

#include "engine/file/res_base.h"

namespace varo {

struct PTL_NODE_DATA;
struct VERTEX_DECL_ELEMENT;

// The vertex element of each vertexMask bit 0-5, in bit order.
const VERTEX_DECL_ELEMENT* GetParticleVertexElements();
inline constexpr uint32_t kParticleVertexElementCount = 6;

class CResParticleSet : public CResBase {
public:
    explicit CResParticleSet(uint32_t nameHash = 0) : CResBase(nameHash) {}
    ~CResParticleSet() override { Release(); }

    // The completion of the file load: keeps the image (area `allocatorId`, not owned with bit
    // 7), reads the definition, binds the nodes' textures and selects their vertex programs, and
    // is loaded from then on, also without an image (then with no nodes). True.
    bool OnLoaded(uint8_t allocatorId, void* image, const char* fileName, uint32_t size);

    // ReleaseContents: the image (when owned), the texture references, the curves' keys and
    // custom shader blocks, and the node array.
    void Release() override;
    bool IsLoaded() const override { return m_loaded; }
    uint32_t GetHeaderWord() const override { return 0; }
    uint32_t GetDataSize() const override { return m_fileSize; }

    uint32_t GetCompletedNodeCount() const { return m_completedCount; }
    uint32_t GetAllocatedNodeCount() const { return m_allocatedCount; }
    PTL_NODE_DATA* GetNodes() const { return m_pNodes; }
    PTL_NODE_DATA* GetNode(uint32_t index) const;  // null past the completed nodes
    const uint8_t* GetImage() const { return m_pImage; }
    uint8_t GetRequestFlag() const { return m_requestFlag; }
    void SetRequestFlag(uint8_t flag) { m_requestFlag = flag; }

    // The definition reader's side: a fresh array of `count` initialised records (false, and no
    // records, when the allocation fails), and the count of nodes whose blocks have ended.
    bool AllocateNodes(uint32_t count);
    void SetCompletedNodeCount(uint32_t count) { m_completedCount = count <= m_allocatedCount ? count : m_allocatedCount; }

private:
    void BindTextures(const char* fileName);
    void SelectVertexPrograms();

    uint8_t* m_pImage = nullptr;
    uint32_t m_completedCount = 0;
    PTL_NODE_DATA* m_pNodes = nullptr;
    uint32_t m_allocatedCount = 0;
    uint32_t m_fileSize = 0;
    bool m_loaded = false;
    uint8_t m_requestFlag = 0;
    uint8_t m_nodeAllocatorId = 0;  // area of the node array and its curves (the image's area)
};

// The particle set of the path's CRC-32 in the current list, created and queued for loading when
// new (its completion is CResParticleSet::OnLoaded); null for an empty path or a full list.
CResParticleSet* RequestParticleSetLoad(uint8_t area, uint8_t requestFlag, const char* path);

}  // namespace varo
