// A model rig for the mesh-part tests: a recording render device, a two-bone skeleton, and a mesh
// whose primitives, declarations, vertex bytes and materials a test fills before binding. The
// arrays live in the fixture, so the mesh data points into them for the whole test.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/model/model.h"
#include "engine/model/res_model_kinds.h"
#include "engine/model/primitive_batch.h"
#include "engine/model/skinning.h"
#include "tests/engine/render/render_test_support.h"
#include "tools/assetwriter/skeleton_writer.h"

namespace varo::test {

class MeshRigTest : public RenderDeviceTest {
protected:
    static constexpr uint8_t kModelArea = kAreaDevice;

    MeshRigTest() : m_moreAreas(&m_alloc, {1, 2, 3, 7, 8, 9}) {
        using varo::operator""_h;
        // Bones "root" (0) and "arm" (1); names sorted by hash with their bone numbers.
        m_boneHashes[0] = "root"_h;
        m_boneHashes[1] = "arm"_h;
        assetwriter::SkeletonSpec skeleton;
        skeleton.bones = {{.name = "root"}, {.name = "arm", .parent = 0}};
        m_skeletonImage = assetwriter::WriteSkeleton(skeleton, &m_skeletonLayout).Emit(false);
        EXPECT_TRUE(m_skeleton.Setup(kAreaNotOwned, m_skeletonImage.data(),
                                     static_cast<uint32_t>(m_skeletonImage.size())));
        m_material.m_ready = 1;
        m_materialInfo[0] = MESH_MATERIAL_INFO{};
        m_materialInfo[1] = MESH_MATERIAL_INFO{};
        m_data.materialCount = 2;
        m_data.materials = m_materialInfo;
        m_table[0] = MATERIAL_TABLE_ENTRY{&m_material, 1, kMaterialEntryMaterial, {}};
        m_table[1] = MATERIAL_TABLE_ENTRY{&m_texture, 2, kMaterialEntryTexture, {}};
        MESH_GEOMETRY& g = m_data.geometry;
        g.boneCount = 2;
        g.boneNameHashes = m_boneHashes;
        g.bindMatrices = m_meshBind;
        for (TMatrix34& m : m_meshBind) m = Identity();
        g.materialTableCount = 2;
        g.materialTable = m_table;
        g.boxMin = TVector3(-1, -1, -1);
        g.boxMax = TVector3(1, 1, 1);
        m_texture.Setup(0x80, m_textureBytes, sizeof(m_textureBytes));
    }
    ~MeshRigTest() override { CpuSkinningEnabled = 0; }

    static TMatrix34 Identity() {
        TMatrix34 m;
        m.m[0][0] = m.m[1][1] = m.m[2][2] = 1.0f;
        return m;
    }
    static TMatrix34 Translation(float x, float y, float z) {
        TMatrix34 m = Identity();
        m.m[0][3] = x;
        m.m[1][3] = y;
        m.m[2][3] = z;
        return m;
    }

    // Appends a declaration and returns its index.
    uint16_t AddDecl(std::initializer_list<MD4_VERTEX_DECL> elements) {
        MESH_VERTEX_DECL& d = m_decls.emplace_back();
        std::memset(&d, 0, sizeof(d));
        d.header.elementCount = static_cast<uint8_t>(elements.size());
        uint32_t i = 0;
        for (const MD4_VERTEX_DECL& e : elements) d.elements[i++] = e;
        return static_cast<uint16_t>(m_decls.size() - 1);
    }
    // Appends vertex bytes and returns their offset.
    uint32_t AddVertices(const void* bytes, size_t size) {
        const auto offset = static_cast<uint32_t>(m_vertexBytes.size());
        const auto* p = static_cast<const uint8_t*>(bytes);
        m_vertexBytes.insert(m_vertexBytes.end(), p, p + size);
        return offset;
    }
    uint32_t AddIndices(std::initializer_list<uint16_t> indices) {
        const auto offset = static_cast<uint32_t>(m_indices.size());
        m_indices.insert(m_indices.end(), indices);
        return offset;
    }
    static MESH_PRIMITIVE Primitive(uint32_t vertexOffset, uint32_t vertexCount, uint16_t stride,
                                    uint16_t decl) {
        MESH_PRIMITIVE p{};
        p.vertexOffset = vertexOffset;
        p.vertexCount = vertexCount;
        p.vertexStride = stride;
        p.declIndex = decl;
        p.materialIndex = 0;
        p.boneIndex = kMeshIndexNone;
        p.flags = kPrimitiveVisible;
        p.levelMask = 0xFF;
        for (uint16_t& t : p.textures) t = kMeshIndexNone;
        return p;
    }

    // Points the mesh data at the arrays and makes the model with the skeleton and the mesh.
    gmdCObjModel& MakeModel() {
        MESH_GEOMETRY& g = m_data.geometry;
        g.primitiveCount = static_cast<uint32_t>(m_prims.size());
        g.primitives = m_prims.data();
        g.declCount = static_cast<uint16_t>(m_decls.size());
        g.decls = m_decls.empty() ? nullptr : &m_decls[0];
        g.vertexData = m_vertexBytes.data();
        g.vertexDataSize = m_vertexBytes.size();
        g.indexData = m_indices.data();
        g.indexDataCount = static_cast<uint32_t>(m_indices.size());
        g.paletteSize = static_cast<uint32_t>(m_palette.size());
        g.palette = m_palette.data();
        m_data.nodeCount = static_cast<uint16_t>(m_prims.size());
        m_mesh.m_pMeshData = &m_data;
        m_model = std::make_unique<gmdCObjModel>(kModelArea);
        m_model->SetSkeleton(&m_skeleton);
        EXPECT_TRUE(m_model->ResetPose(0));
        return *m_model;
    }

    // The bytes the device holds for a buffer.
    static const uint8_t* Bytes(const CRenderBuffer& buffer) {
        return buffer.GetDeviceBuffer() != nullptr ? buffer.GetDeviceBuffer()->GetBytes() : nullptr;
    }

public:  // the rig's arrays, which case tables edit
    AllocatorTableScope m_moreAreas;
    uint32_t m_boneHashes[2] = {};
    std::vector<uint8_t> m_skeletonImage;  // "root" and "arm", identity bind pose, used in place
    assetwriter::SkeletonLayout m_skeletonLayout;
    TMatrix34 m_meshBind[2];
    CResSkeleton m_skeleton;
    CResMaterial m_material;
    CResRawData m_texture;
    uint8_t m_textureBytes[4] = {1, 2, 3, 4};
    MESH_MATERIAL_INFO m_materialInfo[2];
    MATERIAL_TABLE_ENTRY m_table[2];
    std::vector<MESH_VERTEX_DECL> m_decls;
    std::vector<uint8_t> m_vertexBytes;
    std::vector<uint16_t> m_indices;
    std::vector<uint16_t> m_palette;
    std::vector<MESH_PRIMITIVE> m_prims;
    MESH_RES_DATA m_data;
    CResMesh m_mesh;
    std::unique_ptr<gmdCObjModel> m_model;
};

}  // namespace varo::test
