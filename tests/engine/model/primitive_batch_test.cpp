// Merged batches (index buffers only where the indices are not 0 .. N - 1, 16 or 32-bit indices,
// members of another layout filled with 0x55), nine-slice sprites with their zero-size guard, and
// the per-primitive data records.
#include "engine/model/primitive_batch.h"

#include <gtest/gtest.h>

#include <cstring>
#include <numeric>

#include "tests/engine/model/skinning_test_support.h"

namespace varo::test {
namespace {

class PrimitiveBatchTest : public MeshRigTest {
protected:
    PrimitiveBatchTest() { m_material.m_mergeKey = 7; }

    // `count` primitives of `vertices` float3 positions each (12-byte stride), indexed with
    // `indices` when given (the same list for each).
    void AddPositionPrimitives(uint32_t count, uint32_t vertices, const std::vector<uint16_t>& indices) {
        const uint16_t decl = AddDecl({{mesh_semantic::kPosition, 0, 0, 3}});
        for (uint32_t p = 0; p < count; ++p) {
            std::vector<float> xyz(size_t{vertices} * 3);
            for (uint32_t v = 0; v < vertices; ++v) xyz[v * 3] = static_cast<float>(p * 1000 + v);
            MESH_PRIMITIVE prim = Primitive(AddVertices(xyz.data(), xyz.size() * 4), vertices, 12, decl);
            if (!indices.empty()) {
                prim.indexOffset = static_cast<uint32_t>(m_indices.size());
                prim.indexCount = static_cast<uint32_t>(indices.size());
                m_indices.insert(m_indices.end(), indices.begin(), indices.end());
            }
            m_prims.push_back(prim);
        }
    }
    const MESH_PART_GPU& Gpu() { return *m_model->GetPart(0)->m_pGpu; }
};

TEST_F(PrimitiveBatchTest, IndexBufferOnlyWhenIndicesAreNotSequential) {
    struct Case {
        const char* name;
        std::vector<uint16_t> indices;
        bool indexBuffer;
    };
    const Case cases[] = {
        {"not indexed", {}, false},
        {"indexed in order", {0, 1, 2}, false},
        {"as many indices as vertices, reordered", {2, 1, 0}, true},
        {"more indices than vertices", {0, 1, 2, 2, 1, 0}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_prims.clear();
        m_indices.clear();
        m_vertexBytes.clear();
        m_decls.clear();
        AddPositionPrimitives(3, 3, c.indices);
        gmdCObjModel& model = MakeModel();
        ASSERT_TRUE(model.BindMeshPart(0, &m_mesh));
        ASSERT_EQ(Gpu().batchCount, 1u);
        const MERGED_BATCH& batch = Gpu().batches[0];
        EXPECT_EQ(batch.memberCount, 3u);
        EXPECT_EQ(batch.vertexCount, 9u);
        EXPECT_EQ(Gpu().assignedBits[0], 7u);
        EXPECT_EQ(batch.indices.GetDeviceBuffer() != nullptr, c.indexBuffer);
        if (c.indexBuffer) {
            EXPECT_EQ(batch.indices.GetIndexSize(), 2u);
            const auto* idx = reinterpret_cast<const uint16_t*>(Bytes(batch.indices));
            // The second member's indices are offset by the three vertices before it.
            EXPECT_EQ(idx[c.indices.size()], c.indices[0] + 3);
        }
        const auto* xyz = reinterpret_cast<const float*>(Bytes(batch.vertices));
        EXPECT_EQ(xyz[3 * 4], 1001.0f);  // vertex 4 = second member's vertex 1
        const auto* ids = reinterpret_cast<const uint16_t*>(Bytes(batch.ids));
        EXPECT_EQ(ids[2 * 7 + 1], 2u);  // vertex 7 belongs to member 2
        m_model.reset();
    }
}

TEST_F(PrimitiveBatchTest, LargeBatchesTakeThirtyTwoBitIndices) {
    std::vector<uint16_t> reversed(21846);
    std::iota(reversed.rbegin(), reversed.rend(), uint16_t{0});
    AddPositionPrimitives(3, 21846, reversed);
    gmdCObjModel& model = MakeModel();
    ASSERT_TRUE(model.BindMeshPart(0, &m_mesh));
    const MERGED_BATCH& batch = Gpu().batches[0];
    EXPECT_EQ(batch.vertexCount, 65538u);
    EXPECT_EQ(batch.indices.GetIndexSize(), 4u);
    const auto* idx = reinterpret_cast<const uint32_t*>(Bytes(batch.indices));
    EXPECT_EQ(idx[2 * 21846], 2u * 21846u + 21845u);  // the last member's first index, past 65535
}

TEST_F(PrimitiveBatchTest, MembersOfAnotherLayoutGetFillBytesWhereTheyLackAnElement) {
    // Batch layout: position + texcoord (20 bytes); the first member has position + normal (24).
    const uint16_t wide = AddDecl({{mesh_semantic::kPosition, 0, 0, 3}, {mesh_semantic::kNormal, 12, 0, 3}});
    const uint16_t narrow =
        AddDecl({{mesh_semantic::kPosition, 0, 0, 3}, {mesh_semantic::kTexCoord, 12, 0, 2}});
    const float a[6] = {1, 2, 3, 0, 0, 1};
    const float b[5] = {4, 5, 6, 0.5f, 0.25f};
    m_prims.push_back(Primitive(AddVertices(a, sizeof(a)), 1, 24, wide));
    m_prims.push_back(Primitive(AddVertices(b, sizeof(b)), 1, 20, narrow));
    m_prims.push_back(Primitive(AddVertices(b, sizeof(b)), 1, 20, narrow));
    gmdCObjModel& model = MakeModel();
    ASSERT_TRUE(model.BindMeshPart(0, &m_mesh));
    const uint8_t* bytes = Bytes(Gpu().batches[0].vertices);
    EXPECT_EQ(Gpu().batches[0].vertices.GetStride(), 20u);
    float position[3];
    std::memcpy(position, bytes, 12);
    EXPECT_EQ(position[2], 3.0f);
    for (int i = 12; i < 20; ++i) EXPECT_EQ(bytes[i], 0x55) << i;
    float uv[2];
    std::memcpy(uv, bytes + 20 + 12, 8);
    EXPECT_EQ(uv[1], 0.25f);
    // The batch program layout: position widened to four floats, the id stream in the next slot.
    EXPECT_EQ(Gpu().batches[0].layoutCount, 3u);
}

TEST_F(PrimitiveBatchTest, SliceSpriteGridAndZeroSizes) {
    const uint16_t decl =
        AddDecl({{mesh_semantic::kPosition, 0, 0, 3}, {mesh_semantic::kTexCoord, 12, 0, 2}});
    const float quad[4][5] = {{0, 0, 0, 1, 0}, {0, 0, 0, 0, 0}, {0, 0, 0, 1, 1}, {0, 0, 0, 0, 1}};
    MESH_PRIMITIVE prim = Primitive(AddVertices(quad, sizeof(quad)), 4, 20, decl);
    prim.boneIndex = 0;
    m_prims.push_back(prim);
    m_material.m_sliceSprite = 1;
    m_material.m_slice = {64, 64, 16, 48, 16, 48, 0, 0};
    gmdCObjModel& model = MakeModel();
    ASSERT_TRUE(model.BindMeshPart(0, &m_mesh));
    ASSERT_EQ(Gpu().batchCount, 1u);  // a sprite is a batch of its own
    EXPECT_EQ(Gpu().batches[0].indexCount, 54u);

    uint8_t out[16 * 20];
    model.GetBoneMatrices()[0].m[0][0] = 100.0f;  // sprite size 100 x 100
    model.GetBoneMatrices()[0].m[1][1] = 100.0f;
    ASSERT_EQ(BuildSliceSpriteVertices(model, 0, out, 0, m_decls[decl], 20), 320u);
    float v[5];
    std::memcpy(v, out + 20 * 5, 20);  // row 1, column 1
    EXPECT_FLOAT_EQ(v[0], 0.84f);
    EXPECT_FLOAT_EQ(v[1], -0.16f);
    EXPECT_FLOAT_EQ(v[3], 0.75f);
    EXPECT_FLOAT_EQ(v[4], 0.25f);
    std::memcpy(v, out, 20);
    EXPECT_EQ(v[0], 1.0f);  // column 0 at the right edge with the first corner's u
    EXPECT_EQ(v[3], 1.0f);

    // A zero sprite or texture size would divide by zero: nothing is written.
    model.GetBoneMatrices()[0].m[0][0] = 0.0f;
    EXPECT_EQ(BuildSliceSpriteVertices(model, 0, out, 0, m_decls[decl], 20), 0u);
    model.GetBoneMatrices()[0].m[0][0] = 100.0f;
    m_material.m_slice.textureWidth = 0.0f;
    EXPECT_EQ(BuildSliceSpriteVertices(model, 0, out, 0, m_decls[decl], 20), 0u);
}

TEST_F(PrimitiveBatchTest, PrimitiveDataRecords) {
    TVector4 values[16];
    for (int i = 0; i < 16; ++i) values[i] = TVector4(static_cast<float>(i), 0, 0, 0);
    m_data.materialValues = values;
    const MESH_TEXTURE_RECT rects[2] = {{}, {64, 32, 16, 8, 48, 24}};
    m_data.geometry.textureRects = rects;
    AddPositionPrimitives(1, 3, {});
    m_prims[0].boneIndex = 1;
    m_prims[0].firstParamBlock = 1;
    m_prims[0].paramBlockCount = 1;
    m_prims[0].textureCount = 2;
    m_prims[0].textures[1] = 1;
    gmdCObjModel& model = MakeModel();
    model.AttachMesh(0, &m_mesh);
    ASSERT_TRUE(model.MakeMaterialBuffers(0));
    model.GetBoneMatrices()[1] = Translation(7, 0, 0);
    ASSERT_TRUE(model.BindMeshPart(0, &m_mesh));
    UpdatePrimitiveData(model, 0);
    const auto* record = reinterpret_cast<const float*>(Bytes(*Gpu().primitiveData.current));
    ASSERT_NE(record, nullptr);
    EXPECT_FLOAT_EQ(record[3], 0.0019607844f);
    EXPECT_EQ(record[4 + 3], 7.0f);  // the bone's matrix, translation of row 0
    EXPECT_EQ(record[16], 2.0f);  // material block 1 starts with vector 2
    EXPECT_EQ(record[64 + 4], 0.25f);  // texture entry 1: 16 / 64
    EXPECT_EQ(record[64 + 5], 0.25f);  // 8 / 32
    EXPECT_EQ(record[64 + 7], 0.75f);
}

}  // namespace
}  // namespace varo::test
