// The render resources the cloth runtime hands its geometry through: a global manager with fixed
// pools (made at start-up for "CLOTH_NUM" cloths: as many render resources and index buffers,
// twice as many vertex buffers, in one zeroed block of memory area 10) of vertex buffers (one
// block per semantic, its bytes per vertex from the data format), index buffers (32-bit indices,
// whole triangles) and render resources (their vertex buffers and an element list in the engine's
// semantic codes and device formats). Everything stays in CPU memory; the cloth's renderer copies
// it into device buffers. Creates answer null when a pool is used up.
#pragma once

#include <cstdint>

#include "platform/physics/clothing.h"

namespace varo {

// Bytes per vertex of a data format code, its device format (0: none) and the topology of a
// primitive code.
uint8_t GetClothFormatSize(uint8_t formatCode);
uint32_t GetClothDeviceFormat(uint8_t formatCode);
uint8_t GetClothSemanticCode(uint32_t semantic);  // engine semantic code of semantics 0-12
uint32_t GetClothTopology(uint32_t primitiveCode);

// Copies one vertex's value of a texture-coordinate semantic, flipping signs as the origin says.
using ClothVertexConvertFn = void (*)(void* dest, const void* source, uint32_t size);
ClothVertexConvertFn GetClothConvertFunction(uint32_t uvOrigin);

struct ClothVertexElement {
    uint8_t semanticCode = 0;  // the engine's semantic code
    uint8_t zero = 0;
    uint8_t elementIndex = 0;  // the cloth semantic the element is made from
    uint8_t size = 0;
    uint32_t deviceFormat = 0;
};
static_assert(sizeof(ClothVertexElement) == 8);

class CPhysicsRenderVertexBuffer final : public plat::physics::UserRenderVertexBuffer {
public:
    void WriteBuffer(const plat::physics::RenderVertexBufferData& data, uint32_t firstVertex,
                     uint32_t numVertices) override;
    // The block of a semantic (null when it has none).
    const uint8_t* GetBlock(uint32_t semantic) const;

    uint8_t m_areaId = 0;
    ClothVertexConvertFn m_convert = nullptr;
    uint8_t* m_pData = nullptr;
    uint32_t m_maxVerts = 0;
    uint8_t m_inUse = 0;
    uint8_t m_size[plat::physics::kSemanticCount] = {};
    uint8_t m_format[plat::physics::kSemanticCount] = {};
};

class CPhysicsRenderIndexBuffer final : public plat::physics::UserRenderIndexBuffer {
public:
    void WriteBuffer(const void* source, uint32_t sourceStride, uint32_t firstDestElement,
                     uint32_t numElements) override;

    uint8_t m_areaId = 0;
    uint32_t* m_pData = nullptr;
    uint32_t m_indexCount = 0;
    uint8_t m_inUse = 0;
};

class CPhysicsRenderResource final : public plat::physics::UserRenderResource {
public:
    void SetVertexBufferRange(uint32_t, uint32_t) override {}
    void SetIndexBufferRange(uint32_t first, uint32_t count) override {
        m_indexFirst = first;
        m_indexCount = count;
    }
    void SetBoneBufferRange(uint32_t, uint32_t) override {}
    void SetInstanceBufferRange(uint32_t, uint32_t) override {}
    void SetSpriteBufferRange(uint32_t, uint32_t) override {}
    void SetMaterial(void*) override {}
    uint32_t GetNbVertexBuffers() const override { return m_vertexBufferCount; }
    plat::physics::UserRenderVertexBuffer* GetVertexBuffer(uint32_t index) const override {
        return index < m_vertexBufferCount ? m_ppVertexBuffers[index] : nullptr;
    }
    plat::physics::UserRenderIndexBuffer* GetIndexBuffer() const override { return m_pIndexBuffer; }
    void* GetBoneBuffer() const override { return nullptr; }
    void* GetInstanceBuffer() const override { return nullptr; }
    void* GetSpriteBuffer() const override { return nullptr; }

    CPhysicsRenderVertexBuffer* GetVertexBufferAt(uint32_t index) const {
        return index < m_vertexBufferCount ? static_cast<CPhysicsRenderVertexBuffer*>(m_ppVertexBuffers[index])
                                           : nullptr;
    }
    CPhysicsRenderIndexBuffer* GetIndexBufferOf() const {
        return static_cast<CPhysicsRenderIndexBuffer*>(m_pIndexBuffer);
    }

    uint8_t m_areaId = 0;
    ClothVertexConvertFn m_convert = nullptr;
    plat::physics::UserRenderVertexBuffer** m_ppVertexBuffers = nullptr;  // in m_pBlock
    uint32_t m_vertexBufferCount = 0;
    plat::physics::UserRenderIndexBuffer* m_pIndexBuffer = nullptr;
    ClothVertexElement* m_pElements = nullptr;  // in m_pBlock
    uint32_t m_elementCount = 0;
    uint8_t m_stride = 0;
    uint32_t m_indexFirst = 0;
    uint32_t m_indexCount = 0;
    uint32_t m_topology = 0;
    uint8_t m_inUse = 0;
    void* m_pBlock = nullptr;
};

class CPhysicsRenderResourceManager final : public plat::physics::UserRenderResourceManager {
public:
    static constexpr uint8_t kArea = 10;

    // Makes the pools for `clothCount` cloths (an earlier set is freed first). Zero: none, true.
    bool CreatePools(uint32_t clothCount);
    void ReleasePools();
    // Objects in use now (for tests and leak checks).
    uint32_t GetResourceCount() const;

    plat::physics::UserRenderVertexBuffer* CreateVertexBuffer(const plat::physics::RenderVertexBufferDesc& desc) override;
    void ReleaseVertexBuffer(plat::physics::UserRenderVertexBuffer& buffer) override;
    plat::physics::UserRenderIndexBuffer* CreateIndexBuffer(const plat::physics::RenderIndexBufferDesc& desc) override;
    void ReleaseIndexBuffer(plat::physics::UserRenderIndexBuffer& buffer) override;
    plat::physics::UserRenderResource* CreateResource(const plat::physics::RenderResourceDesc& desc) override;
    void ReleaseResource(plat::physics::UserRenderResource& resource) override;

private:
    void* m_pBlock = nullptr;
    CPhysicsRenderResource* m_pResources = nullptr;
    CPhysicsRenderIndexBuffer* m_pIndexBuffers = nullptr;
    CPhysicsRenderVertexBuffer* m_pVertexBuffers = nullptr;
    uint32_t m_clothCount = 0;
    friend struct PhysicsRenderResourceManagerPeek;  // read accessors only tests use
};

CPhysicsRenderResourceManager& GetPhysicsRenderResourceManager();

}  // namespace varo
