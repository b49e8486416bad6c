// The target point of an action on a collision part: a named group's first part gives its centre
// and radius; in nearest-part mode the part in front of the reference wins, and a capsule's point
// slides along its axis towards the reference, at most one axis length.
#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "game/chara/action/chara_action.h"
#include "game/collision/col_collection.h"
#include "tests/engine/physics/object_physics_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;
using varo::TVector3;

class ActTargetPointTest : public varo::test::ObjectPhysicsFixture {};

TEST_F(ActTargetPointTest, ANearestCapsuleSlidesAlongItsAxisTowardsTheReference) {
    varo::CModelObject* target = MakeModel("target", {{.name = "root"},
                                                      {.name = "arm", .parent = 0, .translation = {2, 0, 0}},
                                                      {.name = "hand", .parent = 1, .translation = {0, 1, 0}},
                                                      {.name = "back", .parent = 0, .translation = {0, 0, 8}}});
    ASSERT_NE(target, nullptr);
    auto* parts = dynamic_cast<CColCollection*>(target->FindProperty("CColCollection"_h, true));
    ASSERT_NE(parts, nullptr);
    COL_PART_INFO& back = parts->m_ColPartInfo[0];
    back.partNameCrc = varo::hash32("back"_h);
    back.nullNameCrc = varo::hash32("back"_h);
    back.shapeType = 1;
    back.params[0] = 0.4f;
    COL_PART_INFO& cap = parts->m_ColPartInfo[1];
    cap.partNameCrc = varo::hash32("cap"_h);
    cap.nullNameCrc = varo::hash32("arm"_h);
    cap.endNullNameCrc = varo::hash32("hand"_h);
    cap.offsetEndPos = {0, 0.5f, 0, 0};  // the axis runs from (2, 0, 0) to (2, 1.5, 0)
    cap.shapeType = 7;
    cap.params[0] = 0.3f;
    COL_GROUP_INFO& group = parts->m_aColGroup[0];
    group.groupNameCrc = varo::hash32("body_col"_h);
    group.partNameCrc[0] = {varo::hash32("back"_h), 0};
    group.partNameCrc[1] = {varo::hash32("cap"_h), 0};
    parts->SetUp();
    const uint32_t handle = target->GetSearchHandle();

    ActTargetPoint point;
    ASSERT_TRUE(GetActTargetPoint(handle, "body_col"_h, false, TVector3(2, 1, -5), 0.0f, &point));
    EXPECT_NEAR(point.position.z, 8.0f, 1e-5f);  // no nearest mode: the group's first part
    EXPECT_FLOAT_EQ(point.radius, 0.4f);
    const struct {
        float referenceY;
        float y;  // the point found on the capsule's axis
    } cases[] = {{1.0f, 1.0f}, {0.0f, 0.0f}, {9.0f, 1.5f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.referenceY);
        // From (2, y, -5) facing +z the capsule lies ahead and the back part behind.
        ASSERT_TRUE(GetActTargetPoint(handle, "body_col"_h, true, TVector3(2, c.referenceY, -5), 0.0f, &point));
        EXPECT_NEAR(point.position.x, 2.0f, 1e-5f);
        EXPECT_NEAR(point.position.y, c.y, 1e-5f);
        EXPECT_NEAR(point.position.z, 0.0f, 1e-5f);
        EXPECT_FLOAT_EQ(point.radius, 0.3f);
    }
}

}  // namespace
}  // namespace vesk
