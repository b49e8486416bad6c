// CPU skinning: blended skin matrices (4 and 8 influences, the zero weight that ends a list,
// influences naming nothing), compact normals, the skinned buffers of a bound part and the
// bone-matrix blocks of GPU-skinned primitives.
#include "engine/model/skinning.h"

#include <gtest/gtest.h>

#include <cstring>

#include "tests/engine/model/skinning_test_support.h"

namespace varo::test {
namespace {

// Position (float3), normal and tangent (4 x s16 norm), weights, indices.
struct SkinVertex {
    // Byte offsets are 0, 12, 20, 28 and 44, and SkinDecl repeats them as literals. A change to a
    // member here must be made there too.
    float position[3];
    int16_t normal[4];
    int16_t tangent[4];
    uint16_t weights[8];
    uint8_t indices[8];
};
// 12 + 8 + 8 + 16 + 8 = 52: no padding, which would shift the offsets away from the declaration.
static_assert(sizeof(SkinVertex) == 52);

// The layout stays the same for four and eight influences. Only the formats of weights and indices
// differ, and with them how much of the two arrays is read.
MESH_VERTEX_DECL SkinDecl(int32_t weightFormat, int32_t indexFormat) {
    MESH_VERTEX_DECL d{};
    d.header.elementCount = 5;
    d.elements[0] = {mesh_semantic::kPosition, 0, 0, 3};
    d.elements[1] = {mesh_semantic::kNormal, 12, 0, kVertexFormatS16Norm4};
    d.elements[2] = {mesh_semantic::kTangent, 20, 0, kVertexFormatS16Norm4};
    d.elements[3] = {mesh_semantic::kBlendWeight, 28, 0, weightFormat};
    d.elements[4] = {mesh_semantic::kBlendIndex, 44, 0, indexFormat};
    return d;
}

TEST(SkinPrimitiveVertices, BlendsInfluencesUpToTheFirstZeroWeight) {
    // Bone 0 turns a quarter about z and moves by 10 in x; bone 1 moves by 20 in y.
    TMatrix34 skin[2] = {};
    // Takes (1, 0, 0) to (10, 1, 0): the turn gives (0, 1, 0), then x moves by 10.
    skin[0].m[0][1] = -1.0f;
    skin[0].m[1][0] = 1.0f;
    skin[0].m[2][2] = 1.0f;
    skin[0].m[0][3] = 10.0f;
    // No turn, so (1, 0, 0) becomes (1, 20, 0).
    skin[1].m[0][0] = skin[1].m[1][1] = skin[1].m[2][2] = 1.0f;
    skin[1].m[1][3] = 20.0f;
    // Both tables map each number to itself, so a vertex's index is directly the bone number.
    const uint16_t remap[2] = {0, 1};
    const uint16_t palette[2] = {0, 1};

    struct Case {
        const char* name;
        bool eight;
        uint16_t weights[8];
        uint8_t indices[8];
        float x, y;  // skinned position of (1, 0, 0)
    };
    // For "two bones" the weights are 0.2 and 0.8, giving x = 0.2 x 10 + 0.8 x 1 = 2.8 and y = 0.2
    // x 1 + 0.8 x 20 = 16.2. With eight influences bone 0 sums to 32767 and bone 1 to 32768. Had
    // the zero weight not ended its list, bone 1 would be added in full, giving (11, 21).
    const Case cases[] = {
        {"one bone", false, {65535}, {0}, 10.0f, 1.0f},
        {"two bones",
         false,
         {13107, 52428},
         {0, 1},
         (13107.0f * 10.0f + 52428.0f) / 65535.0f,
         (13107.0f + 52428.0f * 20.0f) / 65535.0f},
        {"zero weight ends the list", false, {65535, 0, 65535}, {0, 0, 1}, 10.0f, 1.0f},
        {"index past the palette is skipped", false, {65535, 65535}, {5, 1}, 1.0f, 20.0f},
        {"eight influences",
         true,
         {10923, 10922, 10922, 10923, 10922, 10923},
         {0, 1, 0, 1, 0, 1},
         (32768.0f + 10.0f * 32767.0f) / 65535.0f,
         (32767.0f + 20.0f * 32768.0f) / 65535.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MESH_VERTEX_DECL decl = c.eight ? SkinDecl(32, kVertexFormatU16x4) : SkinDecl(16, 8);
        SkinVertex v{};
        v.position[0] = 1.0f;
        // 32767 stands for 1.0 in the signed normalised format, so the normal is (0, 1, 0) and the
        // tangent (1, 0, 0) with -1 as fourth component.
        v.normal[1] = 32767;
        v.tangent[0] = 32767;
        v.tangent[3] = -32767;
        std::memcpy(v.weights, c.weights, sizeof(v.weights));
        std::memcpy(v.indices, c.indices, sizeof(v.indices));
        MESH_PRIMITIVE prim{};
        prim.vertexCount = 1;
        prim.vertexStride = sizeof(SkinVertex);
        prim.paletteCount = 2;
        // Room for one output vertex: position, normal and tangent, one vector each.
        TVector4 out[3];
        ASSERT_EQ(SkinPrimitiveVertices(reinterpret_cast<uint8_t*>(out), kSkinOutputPnt,
                                        reinterpret_cast<const uint8_t*>(&v), prim, decl, skin, 2, remap, 2,
                                        palette),
                  1u);
        EXPECT_NEAR(out[0].x, c.x, 1e-5f);
        EXPECT_NEAR(out[0].y, c.y, 1e-4f);
        EXPECT_EQ(out[0].w, 1.0f);
        EXPECT_EQ(out[1].w, 0.0f);
        // Holds for the cases where bone 0 alone acts on the vertex, so the direction is a plain
        // quarter turn without blending.
        if (c.indices[0] == 0 && c.weights[1] == 0) {
            EXPECT_FLOAT_EQ(out[1].x, -1.0f);  // the normal (0, 1, 0) turned, no translation
            EXPECT_FLOAT_EQ(out[1].y, 0.0f);
            EXPECT_FLOAT_EQ(out[2].y, 1.0f);  // the tangent (1, 0, 0) turned
            EXPECT_FLOAT_EQ(out[2].w, -1.0f);  // its fourth component kept
        }
    }
}

class SkinningTest : public MeshRigTest {
protected:
    // One primitive of two vertices on mesh bone 1 ("arm"); with or without a tangent.
    void AddSkinnedPrimitive(bool tangent) {
        // Both declarations use the same offsets. Without a tangent, bytes 24 to 39 are simply not
        // described, so one vertex layout serves both.
        const uint16_t decl =
            tangent ? AddDecl({{1, 0, 0, 3}, {2, 12, 0, 3}, {3, 24, 0, 4}, {5, 40, 0, 16}, {6, 48, 0, 8}})
                    : AddDecl({{1, 0, 0, 3}, {2, 12, 0, 3}, {5, 40, 0, 16}, {6, 48, 0, 8}});
        uint8_t bytes[2][52] = {};
        const float p[2][3] = {{1, 2, 3}, {4, 5, 6}};
        const float n[3] = {0, 0, 1};
        for (int i = 0; i < 2; ++i) {
            std::memcpy(bytes[i], p[i], 12);
            std::memcpy(bytes[i] + 12, n, 12);
            // Only the first weight is set. The zero after it ends the list, and the zeroed index
            // picks palette entry 0, which is mesh bone 1.
            const uint16_t w = 65535;
            std::memcpy(bytes[i] + 40, &w, 2);
        }
        MESH_PRIMITIVE prim = Primitive(AddVertices(bytes, sizeof(bytes)), 2, 52, decl);
        // Taken before the push below, so it points at the entry about to be added.
        prim.firstPalette = static_cast<uint16_t>(m_palette.size());
        prim.paletteCount = 1;
        m_palette.push_back(1);
        m_prims.push_back(prim);
        // This mark on the mesh is not enough by itself: with CpuSkinningEnabled at 0 the part
        // gets bone blocks for the GPU instead.
        m_data.geometry.cpuSkinning = 1;
    }
};

TEST_F(SkinningTest, BoundPartSkinsIntoTheBufferOfTheFrame) {
    AddSkinnedPrimitive(false);
    m_meshBind[1] = Translation(0, -1, 0);
    gmdCObjModel& model = MakeModel();
    // Set before BindMeshPart, which creates the buffers for the chosen way of skinning.
    CpuSkinningEnabled = 1;
    ASSERT_TRUE(model.BindMeshPart(0, &m_mesh));
    MESH_PART_INFO& part = *model.GetPart(0);
    ASSERT_NE(part.m_pGpu, nullptr);
    const SKIN_PRIMITIVE& skin = part.m_pGpu->primitives[0].skin;
    EXPECT_EQ(skin.stride, 32u);  // normal without tangent
    // 2 vertices x 32 bytes.
    EXPECT_EQ(skin.buffers[0].GetDeviceBuffer()->GetDesc().byteWidth, 64u);
    EXPECT_FLOAT_EQ(part.m_scale, 1.3f);

    // Skin matrix = pose (up 5) x mesh bind (down 1): up 4.
    model.GetBoneMatrices()[1] = Translation(0, 5, 0);
    SkinMeshPart(model, 0);
    // Each call moves on to the other of the two buffers: this one writes buffer 1, the next takes
    // buffer 0.
    EXPECT_EQ(part.m_pGpu->skinBufferIndex, 1u);
    const auto* out = reinterpret_cast<const float*>(Bytes(skin.buffers[1]));
    ASSERT_NE(out, nullptr);
    // Two vertices of position and normal: y goes from 2 to 6 and from 5 to 9, while the normals,
    // with w = 0, are not moved.
    const float expected[16] = {1, 6, 3, 1, 0, 0, 1, 0, 4, 9, 6, 1, 0, 0, 1, 0};
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(out[i], expected[i]) << i;
    // The bit of primitive 0 tells that its vertices were written by this call.
    EXPECT_EQ(part.m_pWrittenBits[0] & 1u, 1u);

    // A hidden primitive is not written; the other buffer takes this frame.
    part.m_pVisibleBits[0] = 0;
    // Would give y = 2 + 50 - 1 = 51 if the hidden primitive were skinned after all.
    model.GetBoneMatrices()[1] = Translation(0, 50, 0);
    SkinMeshPart(model, 0);
    // The index moves on even when no primitive is written, and the written bit is cleared, so the
    // bit has to be checked before the current buffer is used.
    EXPECT_EQ(part.m_pGpu->skinBufferIndex, 0u);
    EXPECT_EQ(part.m_pWrittenBits[0] & 1u, 0u);
    // The first vertex's y in buffer 1 is still the one from the first call.
    EXPECT_FLOAT_EQ(reinterpret_cast<const float*>(Bytes(skin.buffers[1]))[1], 6.0f);
}

TEST_F(SkinningTest, TangentGivesFortyEightByteVerticesAndGpuSkinningGetsBoneBlocks) {
    AddSkinnedPrimitive(true);
    m_prims[0].blockFlags = 1;  // six rows per palette entry
    gmdCObjModel& model = MakeModel();
    CpuSkinningEnabled = 0;
    ASSERT_TRUE(model.BindMeshPart(0, &m_mesh));
    const PRIMITIVE_GPU& gpu = model.GetPart(0)->m_pGpu->primitives[0];
    // No skinned vertices are kept on this path, so the stride stays 0.
    EXPECT_EQ(gpu.skin.stride, 0u);
    ASSERT_EQ(gpu.bones.current, &gpu.bones.blocks[0]);
    // One palette entry x 6 rows x 16 bytes = 96 bytes in each block.
    for (const CUniformBlock& b : gpu.bones.blocks) EXPECT_EQ(b.GetByteSize(), 6u * 16u);
    EXPECT_FLOAT_EQ(model.GetPart(0)->m_scale, 1.0f);
    // Drops the first model before the switch changes. `model` and `gpu` refer into it and must
    // not be used below.
    m_model.reset();

    CpuSkinningEnabled = 1;
    gmdCObjModel& cpu = MakeModel();
    ASSERT_TRUE(cpu.BindMeshPart(0, &m_mesh));
    // Position, normal and tangent at 16 bytes each.
    EXPECT_EQ(cpu.GetPart(0)->m_pGpu->primitives[0].skin.stride, 48u);
}

TEST_F(SkinningTest, FailedCreationsLeaveNothingBehind) {
    // Taken before anything is created, so both failures are measured against the same count.
    const uint32_t live = Live();
    BONE_MATRIX_BLOCKS blocks;
    m_device.FailNextCreates(1);
    EXPECT_FALSE(CreateBoneMatrixBlocks(&blocks, 1, 3));
    // A failed creation leaves `current` null, so it cannot point at a block that was never
    // finished.
    EXPECT_EQ(blocks.current, nullptr);
    EXPECT_EQ(Live(), live);

    AddSkinnedPrimitive(false);
    gmdCObjModel& model = MakeModel();
    CpuSkinningEnabled = 1;
    // One failed creation is enough to refuse the whole part: no GPU data stays attached, the
    // model is not marked as CPU-skinned, and the live count returns to where it began.
    m_device.FailNextCreates(1);
    EXPECT_FALSE(model.BindMeshPart(0, &m_mesh));
    EXPECT_EQ(model.GetPart(0)->m_pGpu, nullptr);
    EXPECT_EQ(model.m_cpuSkinned, 0u);
    EXPECT_EQ(Live(), live);
}

}  // namespace
}  // namespace varo::test
