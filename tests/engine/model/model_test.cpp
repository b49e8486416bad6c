// The model start: texture-coordinate transforms, bone lookups, pose and material buffers, mesh
// visibility, pooled model objects and node matrices through the matrix cache.
#include "engine/model/model.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/foundation/math.h"
#include "engine/model/model_object_pool.h"
#include "engine/object/matrix_cache.h"
#include "tests/engine/object/custom_param_fixture.h"

namespace varo::test {
namespace {

TEST(MakeUvTransform, ScalesInvertedAndZeroScaleGivesAZeroRow) {
    UV_TRANSFORM t;
    MakeUvTransform(&t, 2.0f, 2.0f, 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(t.m[0][0], 0.5f);
    EXPECT_EQ(t.m[0][2], 0.0f);
    EXPECT_EQ(t.m[1][1], 0.5f);
    EXPECT_EQ(t.m[1][2], 0.5f);
    MakeUvTransform(&t, 0.0f, 1.0f, 0.5f, 0.0f, 0.0f);
    EXPECT_EQ(t.m[0][0], 0.0f);
    EXPECT_EQ(t.m[0][1], 0.0f);
    EXPECT_EQ(t.m[0][2], 0.0f);
    EXPECT_TRUE(std::isfinite(t.m[1][2]));
}

using ModelTest = CustomParamTest;

TEST_F(ModelTest, BonesPoseAndBuffers) {
    CModelObject* obj = MakeModel("m", nullptr, false);
    gmdCObjModel& model = obj->GetModel();
    EXPECT_EQ(model.GetBoneCount(), 3u);
    EXPECT_EQ(model.FindBoneIndex("head"_h), 2);
    EXPECT_EQ(model.FindBoneIndex("none"_h), 0xFFFF);
    EXPECT_EQ(model.FindBoneIndex("none"_h, 7), 7);
    EXPECT_EQ(obj->FindNode("arm"_h), 2u);
    EXPECT_EQ(obj->FindNode("none"_h), 0xFFFFu);
    EXPECT_FALSE(model.IsPoseReady());
    ASSERT_TRUE(model.ResetPose(0));
    EXPECT_EQ(model.GetLocalPose()[2].translation.x, 2.0f);
    EXPECT_EQ(model.FindMaterial(0, "cloth"_h), 1);
    EXPECT_EQ(model.FindMaterial(3, "cloth"_h), -1);
    EXPECT_FALSE(model.MakeMaterialBuffers(5));
    ASSERT_TRUE(model.MakeMaterialBuffers(0));
    EXPECT_EQ(model.GetPart(0)->m_pMaterialBase[9].x, 9.0f);
    model.SetMeshVisible("cape"_h, false);
    EXPECT_FALSE(model.IsMeshVisible(0, "cape"_h));
    EXPECT_TRUE(model.IsMeshVisible(0, "body"_h));

    // A skeleton still loading gives no bones and makes the model busy.
    CModelObject* loading = MakeModel("l", nullptr, false);
    m_skeleton.SetLoadHandle(1);
    loading->GetModel().SetSkeleton(&m_skeleton);
    EXPECT_EQ(loading->GetModel().GetBoneCount(), 0u);
    EXPECT_TRUE(loading->GetModel().IsBusy());
    EXPECT_FALSE(loading->GetModel().ResetPose(0));
    m_skeleton.SetLoadHandle(0);
}

TEST_F(ModelTest, PooledModelObjectsFallBackToTheArea) {
    ASSERT_TRUE(CreateModelObjectPool(kArea, 1));
    CModelObject* a = CreatePooledModelObject(kArea, "a", nullptr, 0);
    CModelObject* b = CreatePooledModelObject(kArea, "b", nullptr, 0);
    ASSERT_TRUE(a != nullptr && b != nullptr);
    EXPECT_EQ(a->GetPool(), &GetModelObjectPool());
    EXPECT_EQ(b->GetPool(), nullptr);
    a->GetModel().SetSkeleton(&m_skeleton);
    EXPECT_TRUE(a->GetModel().ResetPose(0));  // the model part works in the pooled slot
    CObject::Delete(a);
    EXPECT_EQ(GetModelObjectPool().GetCount(), 0u);
    CModelObject* c = CreatePooledModelObject(kArea, "c", nullptr, 0);
    EXPECT_EQ(c->GetPool(), &GetModelObjectPool());
    EXPECT_FALSE(CreateModelObjectPool(kArea, 4));  // made once
}

TEST_F(ModelTest, NodeMatricesFollowTheObject) {
    CModelObject* obj = MakeModel("m", nullptr, false);
    ASSERT_TRUE(obj->GetModel().ResetPose(0));
    obj->SetLocalPos(TVector3(0.0f, 5.0f, 0.0f));
    uint32_t cell = 0;
    const TMatrix34* head = obj->GetNodeWorldMatrix(&cell, "head"_h);
    EXPECT_NE(cell, 0u);
    EXPECT_EQ(head->m[0][3], 2.0f);
    EXPECT_EQ(head->m[1][3], 5.0f);
    obj->SetLocalPos(TVector3(0.0f, 7.0f, 0.0f));
    uint32_t word = 0;
    const TMatrix34* again = GetMatrixCache()->Resolve(&word, obj->GetNameCrc(), "head"_h);
    EXPECT_EQ(again->m[1][3], 7.0f);
    uint32_t own = 0;
    EXPECT_EQ(obj->GetNodeWorldMatrix(&own, 0)->m[1][3], 7.0f);
}

// Something attached by name to a node moves with the node: the node's matrix, made again once
// the object moved, moves the node's version, which its follower sees.
TEST_F(ModelTest, AFollowerOfANodeMovesWithTheObject) {
    CModelObject* obj = MakeModel("m", nullptr, false);
    ASSERT_TRUE(obj->GetModel().ResetPose(0));
    CObject* follower = CreateObjectInArea<CObject>(kArea, "follower", nullptr, 0);
    ASSERT_NE(follower, nullptr);
    follower->SetAttachKey(static_cast<uint32_t>(obj->GetNameCrc()), "head"_h);
    for (const float y : {5.0f, 7.0f, 7.0f}) {
        obj->SetLocalPos(TVector3(0.0f, y, 0.0f));
        obj->GetWorldMatrix();
        const TMatrix34& at = follower->GetWorldMatrix();
        EXPECT_EQ(at.m[0][3], 2.0f);
        EXPECT_EQ(at.m[1][3], y);
    }
}

// A node someone handed a maker of its own (a point that is no bone) is made by that maker
// alone, asked for by name or through the cache; before that it has its owner's.
TEST_F(ModelTest, ANodeWithAMakerOfItsOwnIsMadeByItAlone) {
    CModelObject* obj = MakeModel("m", nullptr, false);
    ASSERT_TRUE(obj->GetModel().ResetPose(0));
    obj->GetWorldMatrix();
    IMatrixCache* cache = GetMatrixCache();
    uint32_t point = 0;
    ASSERT_TRUE(cache->FindOrAddNode(obj->GetMatrixEntry(), "PT"_h, &point, true));
    EXPECT_EQ(cache->GetRecompute(&point), cache->GetRecompute(obj->GetMatrixEntry()));
    const MatrixRecomputeFn raised = [](uint32_t* cell, uint32_t, void* user, MatrixCacheEntry*) {
        TMatrix34 m = static_cast<CObject*>(user)->GetWorldMatrix();
        m.m[1][3] += 1.0f;
        return GetMatrixCache()->Store(cell, m, -1, true);
    };
    ASSERT_TRUE(cache->SetRecompute(&point, raised));
    for (const float y : {5.0f, 7.0f}) {
        obj->SetLocalPos(TVector3(0.0f, y, 0.0f));
        uint32_t byName = 0;
        EXPECT_EQ(obj->GetNodeWorldMatrix(&byName, "PT"_h)->m[1][3], y + 1.0f);
        EXPECT_EQ(MatrixCacheWord::Slot(byName), MatrixCacheWord::Slot(point));
        obj->SetLocalPos(TVector3(0.0f, y + 10.0f, 0.0f));
        uint32_t word = point;
        EXPECT_EQ(cache->Get(&word, true)->m[1][3], y + 11.0f);
    }
    uint32_t none = 0;
    EXPECT_FALSE(cache->SetRecompute(&none, raised));
    EXPECT_EQ(cache->GetRecompute(&none), nullptr);
}

// A model nothing has posed (no pose block of its own, as a map's model) gives its nodes where its
// skeleton's bind pose puts them, not the object's own place; a name the skeleton lacks still
// gives the object's matrix.
TEST_F(ModelTest, NodesOfAModelWithoutAPoseStandInTheBindPose) {
    CModelObject* obj = MakeModel("m", nullptr, false);
    ASSERT_FALSE(obj->GetModel().IsPoseReady());
    ASSERT_EQ(obj->GetModel().GetBoneMatrices(), nullptr);
    obj->SetLocalPos(TVector3(0.0f, 5.0f, 0.0f));
    obj->GetWorldMatrix();  // the object's own entry in the cache, which the node's hangs on
    uint32_t word = 0;
    const TMatrix34* head = GetMatrixCache()->Resolve(&word, obj->GetNameCrc(), "head"_h);
    EXPECT_EQ(head->m[0][3], 2.0f);
    EXPECT_EQ(head->m[1][3], 5.0f);
    uint32_t none = 0;
    const TMatrix34* missing = obj->GetNodeWorldMatrix(&none, "none"_h);
    EXPECT_EQ(missing->m[0][3], 0.0f);
    EXPECT_EQ(missing->m[1][3], 5.0f);
    TMatrix34 out;
    EXPECT_FALSE(obj->GetModel().GetBoneModelMatrix(3, out));
}

// A bone moved against its parent: a model with no pose of its own gets one, the moved bone's
// matrix follows at once, and moving the root carries its children along.
TEST_F(ModelTest, ABoneMovedAgainstItsParentShowsTheMoveInItsMatrixAtOnce) {
    CModelObject* obj = MakeModel("m", nullptr, false);
    gmdCObjModel& model = obj->GetModel();
    ASSERT_FALSE(model.IsPoseReady());
    const uint16_t arm = model.FindBoneIndex("arm"_h);
    ASSERT_TRUE(model.SetBoneLocalTranslation(arm, TVector3(1.0f, 3.0f, 0.0f)));
    EXPECT_TRUE(model.IsPoseReady());
    TMatrix34 m;
    ASSERT_TRUE(model.GetBoneModelMatrix(arm, m));
    EXPECT_EQ(m.m[1][3], 3.0f);
    EXPECT_EQ(model.GetLocalPose()[arm].translation.y, 3.0f);
    ASSERT_TRUE(model.SetBoneLocalTranslation(0, TVector3(0.0f, 0.0f, 5.0f)));
    ASSERT_TRUE(model.GetBoneModelMatrix(model.FindBoneIndex("head"_h), m));
    EXPECT_EQ(m.m[0][3], 2.0f);
    EXPECT_EQ(m.m[2][3], 5.0f);
    EXPECT_FALSE(model.SetBoneLocalTranslation(3, TVector3(0.0f, 0.0f, 0.0f)));  // no such bone
}

// A material's texture-coordinate transform set from outside: the part's arrays are made from
// the mesh's defaults first, the set entry is rebuilt at once and the others keep their defaults;
// a material or an index the part lacks is refused.
TEST_F(ModelTest, AMaterialsUvTransformIsSetAndRebuiltAtOnce) {
    CModelObject* obj = MakeModel("m", nullptr, false);
    gmdCObjModel& model = obj->GetModel();
    const uint16_t cloth = model.FindMaterialUvTransform(0, "cloth"_h);
    EXPECT_EQ(cloth, 2u);
    EXPECT_EQ(model.FindMaterialUvTransform(0, "none"_h), 0xFFFFu);
    EXPECT_EQ(model.FindNamedUvTransform(0, "none"_h), 0xFFFFu);  // a mesh without its file names none
    TexTransform set;
    set.scaleU = 2.0f;
    set.scaleV = 4.0f;
    set.offsetU = 0.25f;
    ASSERT_TRUE(model.SetUvTransform(0, cloth, set));
    const MESH_PART_INFO* part = model.GetPart(0);
    ASSERT_NE(part->m_pUvParams, nullptr);
    EXPECT_EQ(part->m_pUvParams[2].scaleV, 4.0f);
    EXPECT_EQ(part->m_pUvParams[1].offsetU, 0.5f);  // the mesh's default stays
    UV_TRANSFORM expected;
    MakeUvTransform(&expected, 2.0f, 4.0f, 0.0f, 0.25f, 0.0f);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(part->m_pUvTransforms[2].m[r][c], expected.m[r][c]);
    EXPECT_FALSE(model.SetUvTransform(0, 3, set));
    EXPECT_FALSE(model.SetUvTransform(4, 0, set));
}

// A bone turned against its parent: a quarter turn of the root about the vertical axis carries a
// child 2 along x onto -z at once; the turn back puts it where it was.
TEST_F(ModelTest, ABoneTurnedAgainstItsParentCarriesItsChildrenAtOnce) {
    CModelObject* obj = MakeModel("m", nullptr, false);
    gmdCObjModel& model = obj->GetModel();
    const float half = kPi * 0.25f;
    ASSERT_TRUE(model.SetBoneLocalRotation(0, TVector4(0.0f, std::sin(half), 0.0f, std::cos(half))));
    TMatrix34 m;
    ASSERT_TRUE(model.GetBoneModelMatrix(model.FindBoneIndex("head"_h), m));
    EXPECT_NEAR(m.m[0][3], 0.0f, 1e-5f);
    EXPECT_NEAR(m.m[2][3], -2.0f, 1e-5f);
    ASSERT_TRUE(model.SetBoneLocalRotation(0, TVector4(0.0f, 0.0f, 0.0f, 1.0f)));
    ASSERT_TRUE(model.GetBoneModelMatrix(model.FindBoneIndex("head"_h), m));
    EXPECT_NEAR(m.m[0][3], 2.0f, 1e-5f);
    EXPECT_FALSE(model.SetBoneLocalRotation(3, TVector4(0.0f, 0.0f, 0.0f, 1.0f)));  // no such bone
}

}  // namespace
}  // namespace varo::test
