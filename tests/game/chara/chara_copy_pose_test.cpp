// The copy-pose component's class and type, and the row transform its copy uses.
#include "game/chara/chara_copy_pose.h"

#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/object/component_type.h"
#include "tests/engine/physics/object_physics_fixture.h"
#include "tests/support/find_property.h"
#include "tests/support/peek/game/chara/chara_copy_pose_peek.h"

namespace vesk {
namespace {

using varo::operator""_h;
using varo::TVector4;

// Checks a component created through the class registry on a one-bone model, then separately the
// row arithmetic of TransformPointRows, which needs no object system and so runs without this
// fixture.
class CharaCopyPoseTest : public varo::test::ObjectPhysicsFixture {};

TEST_F(CharaCopyPoseTest, MadeByClassNameOnAModelWithoutARemapTable) {
    varo::assetwriter::SkeletonBone root;
    root.name = "root";
    varo::CModelObject* model = MakeModel("follower", {root});
    ASSERT_NE(model, nullptr);
    // The cast gives null both when nothing was created and when the hash names another class, so
    // the assert below covers either case.
    auto* copy = dynamic_cast<CCharaCopyPoseComp*>(varo::CreateRegisteredObject(model, 7, "CCharaCopyPoseComp"_h));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(test::FindFirstProperty<CCharaCopyPoseComp>(model), copy);
    EXPECT_EQ(copy->GetOwnerObject(), model);
    EXPECT_EQ(vesk::CharaCopyPoseCompPeek::GetBoneRemap(*copy), nullptr);
    EXPECT_TRUE(copy->GetEnable());
    EXPECT_TRUE(copy->IsInTypeList());
    EXPECT_STREQ(copy->GetComponentType()->GetName(), "CCharaCopyPoseComp");
    EXPECT_EQ(copy->GetComponentType()->GetPhaseMask(), varo::kPhase04);
    // The component answers with the base class's property table, not one of its own.
    EXPECT_EQ(copy->GetPropertyTable(), varo::CComponent::PropertyTable());
}

TEST(CharaCopyPoseRows, RowsAreCarriedAsRowVectorsWithTheirWAddingToTheTranslation) {
    varo::TMatrix34 m;
    const float rows[3][4] = {{0, 1, 0, 10}, {-1, 0, 0, 20}, {0, 0, 2, 30}};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 4; ++c) m.m[r][c] = rows[r][c];
    TVector4 in[3] = {TVector4(1, 0, 0, 0), TVector4(0, 1, 0, 1), TVector4(1, 2, 3, 0.5f)};
    TVector4 out[3];
    TransformPointRows(out, in, m);
    // Each result is x*rows[0] + y*rows[1] + z*rows[2], with the input's w added to the last
    // column. For the third row, w is 1*10 + 2*20 + 3*30 + 0.5 = 140.5.
    const float expected[3][4] = {{0, 1, 0, 10}, {-1, 0, 0, 21}, {-2, 1, 6, 140.5f}};
    for (int r = 0; r < 3; ++r) {
        EXPECT_FLOAT_EQ(out[r].x, expected[r][0]) << r;
        EXPECT_FLOAT_EQ(out[r].y, expected[r][1]) << r;
        EXPECT_FLOAT_EQ(out[r].z, expected[r][2]) << r;
        EXPECT_FLOAT_EQ(out[r].w, expected[r][3]) << r;
    }
    // With output and input the same array, a row's components must all be read before its first
    // write; overwriting them one by one would give w 120.5 here.
    TransformPointRows(in, in, m);  // in place
    EXPECT_FLOAT_EQ(in[2].w, 140.5f);
}

}  // namespace
}  // namespace vesk
