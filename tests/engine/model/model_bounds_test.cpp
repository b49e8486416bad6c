// Model bounds (negative boxes, the extra box, a box kept when no part is ready, the attach bone),
// the mesh check that refuses corrupt geometry, and the per-frame copies.
#include "engine/model/model_bounds.h"

#include <gtest/gtest.h>

#include <cstring>

#include <functional>

#include "tests/engine/model/skinning_test_support.h"

namespace varo::test {
namespace {

class ModelBoundsTest : public MeshRigTest {
protected:
    // The one vertex is three floats, 12 bytes, and the stride is 12 too, so the position element
    // fills it exactly. The tests below use this point as the valid starting mesh and add it
    // before MakeModel.
    void AddPoint() {
        const float p[3] = {0, 0, 0};
        m_prims.push_back(
            Primitive(AddVertices(p, 12), 1, 12, AddDecl({{mesh_semantic::kPosition, 0, 0, 3}})));
    }
};

TEST(MakeBoundsMatrix, MapsTheUnitCubeOntoTheBox) {
    // Half the extent goes on the diagonal and the centre in the last column: x from -3 to 1 gives
    // scale 2 and centre -1. The box is flat in z (2 to 2), so that scale is 0.
    const TMatrix34 m = MakeBoundsMatrix(TVector3(-3, 0, 2), TVector3(1, 4, 2));
    EXPECT_EQ(m.m[0][0], 2.0f);
    EXPECT_EQ(m.m[0][3], -1.0f);
    EXPECT_EQ(m.m[1][3], 2.0f);
    EXPECT_EQ(m.m[2][2], 0.0f);
    const TMatrix44 r = MakeBoundsMatrix44(TVector3(-3, 0, 2), TVector3(1, 4, 2));
    // The 4x4 form is transposed: the centre sits in row 3 instead of column 3.
    EXPECT_EQ(r.m[3][0], -1.0f);
    EXPECT_EQ(r.m[3][3], 1.0f);
    TMatrix34 a = m;
    AddMatrix34(a, m);
    // The sum is element by element, -1 + -1 = -2; a matrix product would give 2 * -1 - 1 = -3.
    EXPECT_EQ(a.m[0][3], -2.0f);
}

TEST_F(ModelBoundsTest, BoxesOfPartsAndTheExtraBox) {
    AddPoint();
    // The box excludes the origin, where the only vertex lies, so the results below can only come
    // from the stored box.
    m_data.geometry.boxMin = TVector3(-3, -2, -5);
    m_data.geometry.boxMax = TVector3(-1, -1, -4);
    gmdCObjModel& model = MakeModel();
    model.m_boxMin = TVector3(7, 7, 7);
    model.m_boxMax = TVector3(8, 8, 8);
    model.UpdateModelBounds();  // no part yet: the previous box stays
    EXPECT_EQ(model.m_boxMin.x, 7.0f);
    EXPECT_EQ(model.m_boxMax.z, 8.0f);

    ASSERT_TRUE(model.BindMeshPart(0, &m_mesh));
    model.UpdateModelBounds();
    EXPECT_EQ(model.m_boxMax.x, -1.0f);  // every part at negative x, y, z: negative maxima
    EXPECT_EQ(model.m_boxMax.y, -1.0f);
    EXPECT_EQ(model.m_boxMax.z, -4.0f);
    EXPECT_EQ(model.m_boxMin.z, -5.0f);

    model.m_extraCentre = TVector3(0, 0, 0);
    model.m_extraSize = TVector3(2, 2, 2);
    model.UpdateModelBounds();
    // A size of 2 around the origin spans -1 to 1, so the union moves the maximum x to 1 and
    // leaves the part's minimum of -3.
    EXPECT_EQ(model.m_boxMax.x, 1.0f);
    EXPECT_EQ(model.m_boxMin.x, -3.0f);

    // Centred on "arm", posed 5 up last frame: the part's box follows the bone.
    model.m_extraSize = TVector3(0, 0, 0);
    model.GetPart(0)->m_centreBone = 1;
    model.GetPrevBoneMatrices()[1] = Translation(0, 5, 0);
    model.UpdateModelBounds();
    // The stored y range -2 to -1 moves up by 5. An extra box of size 0 is left out; counted as a
    // point at the origin, it would pull this minimum down to 0.
    EXPECT_EQ(model.m_boxMin.y, 3.0f);
    EXPECT_EQ(model.m_boxMax.y, 4.0f);
    // The part's world matrix carries the centre of the moved box, (3 + 4) / 2.
    EXPECT_EQ(model.GetPart(0)->m_world.m[1][3], 3.5f);
}

TEST_F(ModelBoundsTest, CorruptGeometryIsRefused) {
    struct Case {
        const char* name;
        std::function<void(ModelBoundsTest&)> corrupt;
    };
    // Each entry breaks one limit, mostly by the smallest step: two vertices need 24 bytes where
    // 12 exist, and an element at offset 4 ends at 16 in a stride of 12. The overflowing offset
    // plus 12 wraps to 4 in 32 bits, so a sum of that width would pass the range check.
    const Case cases[] = {
        {"vertex range past the data", [](ModelBoundsTest& t) { t.m_prims[0].vertexCount = 2; }},
        {"offset overflowing 32 bits", [](ModelBoundsTest& t) { t.m_prims[0].vertexOffset = 0xFFFFFFF8u; }},
        {"declaration index", [](ModelBoundsTest& t) { t.m_prims[0].declIndex = 5; }},
        {"element past the stride", [](ModelBoundsTest& t) { t.m_decls[0].elements[0].offset = 4; }},
        {"too many elements", [](ModelBoundsTest& t) { t.m_decls[0].header.elementCount = 16; }},
        {"index range", [](ModelBoundsTest& t) { t.m_prims[0].indexCount = 4; }},
        {"index past the vertices", [](ModelBoundsTest& t) { t.m_indices[0] = 1; }},
        {"palette range", [](ModelBoundsTest& t) { t.m_prims[0].paletteCount = 2; }},
        {"palette bone", [](ModelBoundsTest& t) { t.m_palette[0] = 2; }},
        {"bone", [](ModelBoundsTest& t) { t.m_prims[0].boneIndex = 2; }},
        {"material", [](ModelBoundsTest& t) { t.m_prims[0].materialIndex = 2; }},
        {"texture", [](ModelBoundsTest& t) { t.m_prims[0].textures[0] = 9, t.m_prims[0].textureCount = 1; }},
        {"parameter blocks",
         [](ModelBoundsTest& t) { t.m_prims[0].firstParamBlock = 8, t.m_prims[0].paramBlockCount = 1; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case changed these shared arrays, so each pass rebuilds them.
        m_prims.clear();
        m_decls.clear();
        m_vertexBytes.clear();
        m_indices = {0, 0, 0};
        m_palette = {1};
        AddPoint();
        m_prims[0].indexCount = 3;
        m_prims[0].paletteCount = 1;
        c.corrupt(*this);
        // Counted before the model exists and compared after the refused bind, so anything the
        // bind kept would show.
        const uint32_t live = Live();
        gmdCObjModel& model = MakeModel();
        EXPECT_FALSE(model.BindMeshPart(0, &m_mesh));
        EXPECT_EQ(model.GetPart(0)->m_pGpu, nullptr);
        EXPECT_EQ(model.m_mergePending, 0u);  // refused, not retried
        EXPECT_EQ(Live(), live);
        m_model.reset();
    }
}

TEST_F(ModelBoundsTest, FrameCopiesAndMaterialReferences) {
    AddPoint();
    m_prims[0].flags = 0;  // hidden by default
    gmdCObjModel& model = MakeModel();
    ASSERT_TRUE(model.BindMeshPart(0, &m_mesh));
    MESH_PART_INFO& part = *model.GetPart(0);
    EXPECT_EQ(part.m_pVisibleBits[0] & 1u, 0u);
    EXPECT_EQ(m_material.GetRefCount(), 1u);  // the part's own table holds a reference
    // Binding has already made the table; a repeated call succeeds without taking a second
    // reference, which would upset the count of 0 expected at the end.
    EXPECT_TRUE(model.CopyPartMaterials(0));  // once
    EXPECT_EQ(m_material.GetRefCount(), 1u);

    part.m_pVisibleBits[0] = 1;
    model.GetBoneMatrices()[0] = Translation(1, 2, 3);
    // This copies the current visibility and bone matrices into the previous-frame ones, the
    // matrices UpdateModelBounds reads for a centre bone.
    model.RefreshModelFrame(0);
    EXPECT_EQ(part.m_pPrevVisibleBits[0], 1u);
    EXPECT_EQ(model.GetPrevBoneMatrices()[0].m[2][3], 3.0f);

    model.GetLocalPose()[1].translation.x = 9.0f;
    const float x = 4.0f;  // bone 1's bind translation x, written into the skeleton image
    // The offset skips bone 0's 48-byte pose and then 32 bytes to the translation. The reset must
    // read the image at the time of the call to give 4.
    std::memcpy(m_skeletonImage.data() + m_skeletonLayout.bindPose + 48 + 32, &x, 4);
    EXPECT_TRUE(model.ResetPoseToBind());
    EXPECT_EQ(model.GetLocalPose()[1].translation.x, 4.0f);

    m_model.reset();
    EXPECT_EQ(m_material.GetRefCount(), 0u);
}

}  // namespace
}  // namespace varo::test
