// The cloth render-resource pools: the format tables, vertex and index buffer writes (whole
// triangles, ranges checked), the element list a render resource builds, refusals, and pool reuse.
#include "engine/physics/cloth_render_resources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/support/test_allocator.h"

namespace varo {
namespace {

using namespace plat::physics;

// Checks the four lookup functions against literal tables, so a changed entry fails here before it
// shows up as a wrong element layout in the resource test below.
TEST(ClothRenderTables, FormatSizesDeviceFormatsSemanticsAndTopologies) {
    struct Row {
        uint8_t code;
        uint8_t size;
        uint32_t device;
    };
    // Size and device format are independent: codes 3, 7, 45 and 46 have a byte size but device
    // format 0. Codes 50 and 200 must give 0 for both.
    const Row rows[] = {{0, 0, 0},   {1, 1, 62},  {2, 2, 50},  {3, 3, 0},   {4, 4, 30},  {7, 6, 0},
                        {8, 8, 12},  {13, 4, 42}, {15, 12, 7}, {16, 16, 3}, {42, 8, 16}, {43, 12, 6},
                        {44, 16, 2}, {45, 48, 0}, {46, 36, 0}, {49, 8, 13}, {50, 0, 0},  {200, 0, 0}};
    for (const Row& r : rows) {
        // The cast to int makes a failure print the code as a number; a uint8_t would be streamed
        // as a character.
        EXPECT_EQ(GetClothFormatSize(r.code), r.size) << int(r.code);
        EXPECT_EQ(GetClothDeviceFormat(r.code), r.device) << int(r.code);
    }
    // Semantics 9 and 10 map to 6 and 5, the same codes the resource test expects for the two
    // added elements. The last two inputs, 11 and 12, give 0.
    const uint8_t semantics[13] = {1, 2, 3, 4, 8, 10, 11, 12, 13, 6, 5, 0, 0};
    for (uint32_t s = 0; s < 13; ++s) EXPECT_EQ(GetClothSemanticCode(s), semantics[s]);
    const uint32_t topologies[6] = {0, 4, 5, 2, 3, 1};
    for (uint32_t p = 0; p < 6; ++p) EXPECT_EQ(GetClothTopology(p), topologies[p]);
}

TEST(ClothRenderTables, ConversionFlipsTheSignsTheOriginNames) {
    const float uv[2] = {0.25f, 0.5f};
    // Bit 0 of the origin negates the first coordinate and bit 1 the second, so origin 2 turns
    // (0.25, 0.5) into (0.25, -0.5) and origin 3 negates both.
    const float expected[4][2] = {{0.25f, 0.5f}, {-0.25f, 0.5f}, {0.25f, -0.5f}, {-0.25f, -0.5f}};
    for (uint32_t origin = 0; origin < 4; ++origin) {
        float out[2];
        GetClothConvertFunction(origin)(out, uv, 8);
        EXPECT_EQ(out[0], expected[origin][0]) << origin;
        EXPECT_EQ(out[1], expected[origin][1]) << origin;
    }
}

class ClothRenderPools : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(manager.CreatePools(1)); }
    // Tests may leave buffers and resources unreleased: ReleasePools has to give back every block
    // they hold, with no bad free, or the two checks fail.
    void TearDown() override {
        manager.ReleasePools();
        EXPECT_EQ(area.LiveBlocks(), 0u);
        EXPECT_EQ(area.BadFrees(), 0u);
    }
    // Makes a buffer with two 12-byte semantics, position and normal. The result is null once the
    // pool is used up, and the cast keeps it null.
    CPhysicsRenderVertexBuffer* Positions(uint32_t verts) {
        RenderVertexBufferDesc desc;
        desc.maxVerts = verts;
        desc.formats[kSemanticPosition] = kFormatFloat3;
        desc.formats[kSemanticNormal] = kFormatFloat3;
        return static_cast<CPhysicsRenderVertexBuffer*>(manager.CreateVertexBuffer(desc));
    }

    test::TestAllocator area;
    // Member order matters: members are destroyed in reverse, so the manager goes first, then the
    // table scope, and the allocator they point to last.
    test::AllocatorTableScope scope{&area, {CPhysicsRenderResourceManager::kArea}};
    CPhysicsRenderResourceManager manager;
};

TEST_F(ClothRenderPools, VertexWritesLandInTheirSemanticBlocksInsideTheBuffer) {
    CPhysicsRenderVertexBuffer* vb = Positions(4);
    ASSERT_NE(vb, nullptr);
    EXPECT_EQ(vb->m_size[kSemanticPosition], 12);
    const float positions[6] = {1, 2, 3, 4, 5, 6};
    RenderVertexBufferData data;
    data.semantics[kSemanticPosition] = {positions, 12};
    // Starts at vertex 2 for two vertices. With three floats per vertex they fill floats 6 to 11
    // of the position block.
    vb->WriteBuffer(data, 2, 2);
    const auto* block = reinterpret_cast<const float*>(vb->GetBlock(kSemanticPosition));
    EXPECT_EQ(block[6], 1.0f);
    EXPECT_EQ(block[11], 6.0f);
    EXPECT_EQ(reinterpret_cast<const float*>(vb->GetBlock(kSemanticNormal))[0], 0.0f);  // not written
    // A range past the buffer writes nothing.
    const float other[6] = {9, 9, 9, 9, 9, 9};
    data.semantics[kSemanticPosition] = {other, 12};
    // Vertices 3 and 4 are asked for but the last is 3. The whole write is refused, so even vertex
    // 3, which would fit, keeps its 4.0.
    vb->WriteBuffer(data, 3, 2);
    EXPECT_EQ(block[9], 4.0f);
    // A source stride wider than the semantic copies only the semantic's bytes per vertex.
    const float wide[8] = {7, 7, 7, 70, 8, 8, 8, 80};
    // With a 16-byte stride the second source vertex starts at wide[4], so its 8 lands in block[3]
    // and the 70 before it is skipped.
    data.semantics[kSemanticPosition] = {wide, 16};
    vb->WriteBuffer(data, 0, 2);
    EXPECT_EQ(block[2], 7.0f);
    EXPECT_EQ(block[3], 8.0f);
    EXPECT_EQ(block[6], 1.0f);  // vertex 2 untouched
}

TEST_F(ClothRenderPools, IndexWritesCopyWholeTrianglesAndAnEmptyBufferIsNotPooled) {
    RenderIndexBufferDesc desc;
    desc.maxIndices = 9;
    auto* ib = static_cast<CPhysicsRenderIndexBuffer*>(manager.CreateIndexBuffer(desc));
    ASSERT_NE(ib, nullptr);
    const uint32_t source[7] = {1, 2, 3, 4, 5, 6, 7};
    // Seven indices are cut down to two triangles, so six are copied.
    ib->WriteBuffer(source, 4, 0, 7);
    EXPECT_EQ(ib->m_pData[5], 6u);
    EXPECT_EQ(ib->m_pData[6], 0u);  // the seventh index is no whole triangle
    ib->WriteBuffer(source, 4, 6, 2);  // fewer than three: nothing
    EXPECT_EQ(ib->m_pData[6], 0u);
    // Indices 6 to 11 would be needed but the buffer ends at 8, and nothing is copied, not even
    // the triangle that fits.
    ib->WriteBuffer(source, 4, 6, 6);  // past the end: nothing
    EXPECT_EQ(ib->m_pData[6], 0u);
    manager.ReleaseIndexBuffer(*ib);

    desc.maxIndices = 0;
    auto* empty = static_cast<CPhysicsRenderIndexBuffer*>(manager.CreateIndexBuffer(desc));
    ASSERT_NE(empty, nullptr);
    // An empty request still returns an object, so a null test alone does not show that there is
    // index storage behind it.
    EXPECT_EQ(empty->m_inUse, 0);
    EXPECT_EQ(empty->m_pData, nullptr);
}

TEST_F(ClothRenderPools, ResourceElementsAddTheTwoPositionCompanions) {
    CPhysicsRenderVertexBuffer* vb = Positions(3);
    RenderIndexBufferDesc ibDesc;
    ibDesc.maxIndices = 3;
    UserRenderIndexBuffer* ib = manager.CreateIndexBuffer(ibDesc);
    UserRenderVertexBuffer* buffers[1] = {vb};
    RenderResourceDesc desc;
    desc.vertexBuffers = buffers;
    desc.numVertexBuffers = 1;
    desc.indexBuffer = ib;
    desc.primitives = kPrimitiveTriangleList;
    auto* r = static_cast<CPhysicsRenderResource*>(manager.CreateResource(desc));
    ASSERT_NE(r, nullptr);
    ASSERT_EQ(r->m_elementCount, 4u);
    const uint8_t codes[4] = {1, 2, 6, 5};  // position, normal, semantics 9 and 10
    for (uint32_t i = 0; i < 4; ++i) {
        EXPECT_EQ(r->m_pElements[i].semanticCode, codes[i]);
        EXPECT_EQ(r->m_pElements[i].size, 12);
        EXPECT_EQ(r->m_pElements[i].deviceFormat, 6u);
    }
    // Four elements of 12 bytes each: the two companions count towards the stride although the
    // vertex buffer holds only position and normal.
    EXPECT_EQ(r->m_stride, 48);
    EXPECT_EQ(r->m_topology, 4u);
    EXPECT_EQ(r->m_indexCount, 3u);
    EXPECT_EQ(r->GetVertexBuffer(0), vb);
    EXPECT_EQ(r->GetVertexBuffer(1), nullptr);
    // The pool holds one resource for one cloth.
    EXPECT_EQ(manager.CreateResource(desc), nullptr);
    // Releasing opens the single slot again, so the next create succeeds, and the count below
    // includes only the new resource.
    manager.ReleaseResource(*r);
    EXPECT_NE(manager.CreateResource(desc), nullptr);
    EXPECT_EQ(manager.GetResourceCount(), 3u);  // a vertex buffer, the index buffer, the resource
}

TEST_F(ClothRenderPools, RefusedDescriptionsAndUsedUpPools) {
    // The entries are all null, so the accepted case with 254 also shows that creation takes null
    // vertex buffers. Only the count separates it from the refused 255.
    std::vector<UserRenderVertexBuffer*> many(255, nullptr);
    RenderResourceDesc desc;
    desc.vertexBuffers = many.data();
    desc.numVertexBuffers = 255;
    EXPECT_EQ(manager.CreateResource(desc), nullptr);
    desc.numVertexBuffers = 254;
    UserRenderResource* r = manager.CreateResource(desc);
    ASSERT_NE(r, nullptr);
    // The pool has room for one resource. Without this release the next refusal could come from a
    // full pool instead of the bad bone buffer count.
    manager.ReleaseResource(*r);
    desc.numVertexBuffers = 0;
    desc.numBoneBuffers = 1;  // a count without its buffer
    EXPECT_EQ(manager.CreateResource(desc), nullptr);

    // Two vertex buffers per cloth.
    EXPECT_NE(Positions(1), nullptr);
    EXPECT_NE(Positions(1), nullptr);
    EXPECT_EQ(Positions(1), nullptr);
}

}  // namespace
}  // namespace varo
