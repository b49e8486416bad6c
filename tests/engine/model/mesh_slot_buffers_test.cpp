// Mesh slot buffers on a bound part: bit operations with their bounds, the texture transform
// maker, override blocks, the attachment table, material constant records, instanced draw
// records with their upload, the ring advance, and the release of everything.
#include "engine/model/mesh_slot_buffers.h"

#include <gtest/gtest.h>

#include "engine/model/skinning_types.h"
#include "tests/engine/model/skinning_test_support.h"

namespace varo::test {
namespace {

class SlotBuffersTest : public MeshRigTest {
protected:
    // A bound part of `count` one-point primitives.
    gmdCObjModel& Bound(uint32_t count) {
        const uint16_t decl = AddDecl({{mesh_semantic::kPosition, 0, 0, 3}});
        for (uint32_t i = 0; i < count; ++i) {
            const float p[3] = {static_cast<float>(i), 0, 0};
            m_prims.push_back(Primitive(AddVertices(p, 12), 1, 12, decl));
        }
        gmdCObjModel& model = MakeModel();
        EXPECT_TRUE(model.BindMeshPart(0, &m_mesh));
        return model;
    }
};

TEST_F(SlotBuffersTest, BitsOfPrimitivesInsideTheirArrays) {
    gmdCObjModel& model = Bound(9);
    MESH_PART_INFO& part = *model.GetPart(0);
    for (uint32_t i = 0; i < 9; ++i) EXPECT_TRUE(IsPrimitiveVisible(part, i)) << i;
    EXPECT_FALSE(IsPrimitiveVisible(part, 9));
    EXPECT_FALSE(IsPrimitiveVisible(part, 20));
    SetPrimitiveVisible(part, 3, false);
    SetPrimitiveVisible(part, 40, false);  // out of range: nothing
    EXPECT_FALSE(IsPrimitiveVisible(part, 3));
    CopyVisibilityToRender(part);
    EXPECT_TRUE(IsPrimitiveRenderVisible(part, 2));
    EXPECT_FALSE(IsPrimitiveRenderVisible(part, 3));
    part.m_pWrittenBits[0] = 0x21;
    EXPECT_TRUE(IsPrimitiveFrameBit(part, 5));
    CopyFrameBitsToPrevious(part);
    ClearFrameBits(part);
    EXPECT_FALSE(IsPrimitiveFrameBit(part, 5));
    EXPECT_EQ(part.m_pPrevWrittenBits[0], 0x21u);
}

TEST_F(SlotBuffersTest, TextureTransformsFromTheirParameters) {
    UV_TRANSFORM m;
    MakeUvTransform(&m, TexTransform{2.0f, 2.0f, 0.0f, 0.0f, 0.0f});
    EXPECT_EQ(m.m[0][0], 0.5f);
    EXPECT_EQ(m.m[0][2], 0.0f);
    EXPECT_EQ(m.m[1][1], 0.5f);
    EXPECT_EQ(m.m[1][2], 0.5f);
    MakeUvTransform(&m, TexTransform{0.0f, 4.0f, 0.0f, 1.0f, 0.0f});
    EXPECT_EQ(m.m[0][0], 0.0f);  // a scale of 0 gives a zero row
    EXPECT_EQ(m.m[0][2], 0.0f);
}

TEST_F(SlotBuffersTest, BuffersMadeOnRequestAndReleasedWithThePart) {
    gmdCObjModel& model = Bound(3);
    MESH_PART_INFO& part = *model.GetPart(0);
    SetPrimitiveVisible(part, 1, false);
    ASSERT_TRUE(CreateOverrideBlock(model, 0, 1));
    EXPECT_FALSE(CreateOverrideBlock(model, 0, 3));
    const uint8_t* block = GetOverrideBlock(part, 1);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<const TMatrix34*>(block)[8].m[2][2], 1.0f);
    EXPECT_EQ(block[9 * 48], 0u);  // the enable bytes follow the primitive's visibility
    EXPECT_EQ(GetOverrideBlock(part, 0), nullptr);

    ASSERT_TRUE(CreateAttachmentTable(model, 0));
    for (uint32_t i = 0; i < kMeshAttachmentCount; ++i) EXPECT_EQ(part.m_pAttachments[i].id, -1);
    ASSERT_TRUE(CreateMaterialConstants(model, 0, 2));
    EXPECT_EQ(part.m_materialConstantCount, 2u);
    ASSERT_TRUE(CreateMaterialConstants(model, 0, 3));  // replaced wholesale
    EXPECT_EQ(part.m_materialConstantCount, 3u);

    ASSERT_TRUE(CreateInstancedDraws(model, 0, 4, 2));
    EXPECT_FALSE(CreateInstancedDraws(model, 0, 4, 2));  // made once
    EXPECT_TRUE(IsInstancedBit(part, 0, 0));
    EXPECT_FALSE(IsInstancedBit(part, 0, 1));  // a copy of the visibility
    EXPECT_FALSE(IsInstancedBit(part, 2, 0));
    SetInstancedBit(part, 1, 2, false);
    part.m_pInstanceMatrices[2].m[0][3] = 7.0f;
    part.m_pInstanced[0].workingStart = 2;
    part.m_pInstanced[0].workingCount = 2;
    part.m_pInstanced[1].mode = 2;  // not uploaded
    UploadInstancedDraws(part);
    const MESH_INSTANCED_DRAW& first = part.m_pInstanced[0];
    EXPECT_EQ(first.submittedStart, 2u);
    EXPECT_EQ(first.submittedCount, 2u);
    EXPECT_EQ(first.submittedBits[0] & 4u, 4u);
    EXPECT_EQ(part.m_pInstanced[1].submittedBits[0] & 4u, 0u);
    ASSERT_NE(first.blocks.current, nullptr);
    const uint8_t* uploaded = Bytes(*first.blocks.current);
    ASSERT_NE(uploaded, nullptr);
    EXPECT_EQ(reinterpret_cast<const float*>(uploaded)[3], 7.0f);  // instance 2 first
    EXPECT_EQ(first.copy[2].m[0][3], 7.0f);

    model.ReleasePartData(0);
    EXPECT_EQ(part.m_pInstanced, nullptr);
    EXPECT_EQ(part.m_pAttachments, nullptr);
    EXPECT_EQ(part.m_ppOverrideBlocks, nullptr);
    EXPECT_EQ(part.m_pMaterialConstants, nullptr);
}

// Per-instance parameters ride with the instanced upload: {instances, primitives, each
// primitive's first word or, when that is 0, its second}, in the record's own double buffer.
TEST_F(SlotBuffersTest, PerInstanceParametersAreUploadedWithTheInstancedDraws) {
    gmdCObjModel& model = Bound(5);
    MESH_PART_INFO& part = *model.GetPart(0);
    EXPECT_FALSE(CreateInstanceParams(model, 0));  // no instanced records yet
    ASSERT_TRUE(CreateInstancedDraws(model, 0, 3, 2));
    ASSERT_TRUE(CreateInstanceParams(model, 0));
    EXPECT_FALSE(CreateInstanceParams(model, 0));  // made once
    SetPrimitiveParamWords(part, 0, 11, 99);
    SetPrimitiveParamWords(part, 1, 0, 22);  // first word 0: the second goes up
    SetPrimitiveParamWords(part, 4, 44, 0);
    SetPrimitiveParamWords(part, 5, 1, 1);  // past the primitives: nothing
    part.m_pInstanced[1].mode = 2;  // not uploaded

    UploadInstancedDraws(part);
    EXPECT_EQ(part.m_uploadedRecordCount, 2u);
    EXPECT_EQ(part.m_pInstanceParams->uploaded, 1u);
    const MESH_INSTANCED_DRAW& first = part.m_pInstanced[0];
    ASSERT_NE(first.params.current, nullptr);
    const CUniformBlock* uploadedBlock = first.params.current;
    const auto* words = reinterpret_cast<const uint32_t*>(Bytes(*uploadedBlock));
    ASSERT_NE(words, nullptr);
    const uint32_t expected[8] = {3, 5, 11, 22, 0, 0, 44, 0};  // two float4 elements, zero-filled
    for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(words[i], expected[i]) << i;
    // The not-uploaded record's buffer stays where it was; the next upload writes the other block.
    EXPECT_EQ(part.m_pInstanced[1].params.current, &part.m_pInstanced[1].params.blocks[0]);
    UploadInstancedDraws(part);
    EXPECT_NE(first.params.current, uploadedBlock);

    uint32_t small[3] = {};
    EXPECT_EQ(BuildInstanceParamWords(part, small, 3), 7u);  // needs 7, wrote 3
    EXPECT_EQ(small[2], 11u);

    model.ReleasePartData(0);
    EXPECT_EQ(part.m_pInstanceParams, nullptr);
}

TEST_F(SlotBuffersTest, RingsAdvanceThroughTheirThreeBlocks) {
    const uint16_t decl = AddDecl({{mesh_semantic::kPosition, 0, 0, 3}});
    const float p[3] = {0, 0, 0};
    MESH_PRIMITIVE prim = Primitive(AddVertices(p, 12), 1, 12, decl);
    prim.paletteCount = 1;
    m_palette = {0};
    m_prims.push_back(prim);
    gmdCObjModel& model = MakeModel();
    ASSERT_TRUE(model.BindMeshPart(0, &m_mesh));
    MESH_PART_INFO& part = *model.GetPart(0);
    BONE_MATRIX_BLOCKS& ring = part.m_pGpu->primitives[0].bones;
    ASSERT_EQ(ring.current, &ring.blocks[0]);
    AdvancePrimitiveRings(part);
    EXPECT_EQ(ring.current, &ring.blocks[1]);
    AdvancePrimitiveRings(part);
    AdvancePrimitiveRings(part);
    EXPECT_EQ(ring.current, &ring.blocks[0]);
}

}  // namespace
}  // namespace varo::test
