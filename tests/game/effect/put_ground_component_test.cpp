// Ground snapping against a physics box whose top lies at y = 1: the first update snaps, only
// sideways moves snap again, a miss moves the object m_rayMax below the last ground and deletes an
// effect object unless told not to, a ray length of 0 fails at once, and AttachCalc takes the
// object off its target and follows the target itself.
#include "game/effect/put_ground_component.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/hash.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/object/search_list.h"
#include "tests/engine/physics/object_physics_fixture.h"
#include "tests/support/peek/game/effect/put_ground_component_peek.h"

namespace vesk {
namespace {

using varo::operator""_h;
using varo::TVector3;

class PutGroundTest : public varo::test::ObjectPhysicsFixture {
protected:
    void SetUp() override {
        ObjectPhysicsFixture::SetUp();
        // Ground 10 x 10 around the origin, top at y = 1, in the ground bits of the default ray.
        AddStatic(plat::physics::Geometry::Box({5.0f, 0.5f, 5.0f}), plat::physics::Pose{{0.0f, 0.5f, 0.0f}},
                  {0x2});
    }
    CPutGroundComponent* Snapper(varo::CObject* object) {
        return dynamic_cast<CPutGroundComponent*>(
            varo::CreateRegisteredObject(object, 7, "CPutGroundComponent"_h));
    }
    // An object carrying an effect object component (as a played effect does).
    varo::CObject* EffectObject(const char* name) {
        varo::CObject* object = MakeObject(name);
        EXPECT_NE(varo::CreateRegisteredObject(object, 7, "CEffectObjComponent"_h), nullptr);
        return object;
    }
};

TEST_F(PutGroundTest, SnapsOnceThenOnlyAfterSidewaysMoves) {
    varo::CObject* object = MakeObject("fx");
    object->SetLocalPos(TVector3(1.0f, 1.8f, 2.0f));
    CPutGroundComponent* ground = Snapper(object);
    ASSERT_NE(ground, nullptr);
    EXPECT_EQ(ground->m_attr0, 0x6402u);
    ground->UpdatePhase02();
    EXPECT_TRUE(ground->IsSetUp());
    EXPECT_NEAR(object->GetLocalPos().y, 1.0f, 1e-4f);
    EXPECT_NEAR(vesk::PutGroundComponentPeek::GetGroundHeight(*ground), 1.0f, 1e-4f);
    // Vertical moves only: never snapped again.
    object->SetLocalPos(TVector3(1.0f, 3.0f, 2.0f));
    ground->UpdatePhase02();
    EXPECT_FLOAT_EQ(object->GetLocalPos().y, 3.0f);
    // A sideways move snaps from the last ground height.
    object->SetLocalPos(TVector3(2.0f, 3.0f, 2.0f));
    ground->UpdatePhase02();
    EXPECT_NEAR(object->GetLocalPos().y, 1.0f, 1e-4f);
    EXPECT_FLOAT_EQ(object->GetLocalPos().x, 2.0f);
}

TEST_F(PutGroundTest, AMissSinksTheObjectAndDeletesTheEffectUnlessTold) {
    struct Case {
        bool disableDelete;
        float rayMax;
        bool deleted;
    };
    const Case cases[] = {{false, 10.0f, true}, {true, 10.0f, false}, {false, 0.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rayMax);
        varo::CObject* object = EffectObject("fx_off");
        object->SetLocalPos(TVector3(20.0f, 2.0f, 0.0f));  // beside the ground
        CPutGroundComponent* ground = Snapper(object);
        ASSERT_NE(ground, nullptr);
        ground->m_disableFailedDelete = c.disableDelete;
        ground->m_rayMax = c.rayMax;
        const uint32_t handle = object->GetSearchHandle();
        ground->UpdatePhase02();
        EXPECT_NEAR(object->GetLocalPos().y, 2.0f - c.rayMax, 1e-4f);
        varo::FlushPendingDeletes();
        EXPECT_EQ(varo::FindObjectBySearchHandle(handle) == nullptr, c.deleted);
    }
    // A plain object (no effect component) is only moved.
    varo::CObject* plain = MakeObject("plain");
    plain->SetLocalPos(TVector3(20.0f, 2.0f, 0.0f));
    Snapper(plain)->UpdatePhase02();
    varo::FlushPendingDeletes();
    EXPECT_NE(varo::FindObjectBySearchHandle(plain->GetSearchHandle()), nullptr);
}

TEST_F(PutGroundTest, AttachCalcLeavesTheTargetAndFollowsItByHand) {
    varo::CObject* chara = MakeObject("chara");
    chara->SetLocalPos(TVector3(1.0f, 1.0f, 1.0f));
    varo::CObject* object = MakeObject("fx_att");
    object->SetAttachKey(chara->GetNameCrc(), 0);
    object->SetInheritFlags(varo::kInheritOwnerTranslation | varo::kInheritOwnerRotation);
    CPutGroundComponent* ground = Snapper(object);
    ground->m_attachCalc = true;
    ground->UpdatePhase02();
    EXPECT_EQ(object->GetAttachTargetCrc(), 0u);
    EXPECT_EQ(vesk::PutGroundComponentPeek::GetParentHandle(*ground), chara->GetSearchHandle());
    EXPECT_EQ(vesk::PutGroundComponentPeek::GetAttachFlags(*ground),
              static_cast<uint32_t>(varo::kInheritOwnerTranslation | varo::kInheritOwnerRotation));
    chara->SetLocalPos(TVector3(3.0f, 4.0f, -2.0f));
    chara->SetLocalRot(varo::TVector4(0.0f, std::sqrt(0.5f), 0.0f, std::sqrt(0.5f)));
    ground->UpdatePhase02();
    EXPECT_NEAR(std::fabs(object->GetLocalRot().y), std::sqrt(0.5f), 1e-5f);  // the target's turn, no scale taken
    EXPECT_FLOAT_EQ(object->GetLocalScale().x, 1.0f);
    EXPECT_FLOAT_EQ(object->GetLocalPos().x, 3.0f);
    EXPECT_FLOAT_EQ(object->GetLocalPos().z, -2.0f);
    EXPECT_NEAR(object->GetLocalPos().y, 1.0f, 1e-4f);  // the height still comes from the ground
    // Without a target at the first update nothing is followed later.
    varo::CObject* lone = MakeObject("fx_lone");
    CPutGroundComponent* loneGround = Snapper(lone);
    loneGround->m_attachCalc = true;
    loneGround->UpdatePhase02();
    EXPECT_EQ(vesk::PutGroundComponentPeek::GetParentHandle(*loneGround), 0u);
}

// The pose version: placed on a 45-degree slope, turned by 45 degrees about the horizontal axis
// across it; a miss keeps the object (only lower) and a ray length of 0 changes nothing.
TEST_F(PutGroundTest, ThePoseVersionTiltsToTheSlopeAndNeverDeletes) {
    // A slab turned 45 degrees about z, far from the flat ground, its surface through (30, 0, 0).
    const float h = std::sqrt(0.5f);
    AddStatic(plat::physics::Geometry::Box({5.0f, 0.5f, 5.0f}),
              plat::physics::Pose{{30.0f + 0.5f * h, -0.5f * h, 0.0f}, {0.0f, 0.0f, 0.3826834f, 0.9238795f}}, {0x1});
    varo::CObject* object = EffectObject("pose");
    object->SetLocalPos(TVector3(30.0f, 1.0f, 0.0f));
    auto* pose = dynamic_cast<CPutGroundPoseComponent*>(
        varo::CreateRegisteredObject(object, 7, "CPutGroundPoseComponent"_h));
    ASSERT_NE(pose, nullptr);
    pose->UpdatePhase02();
    EXPECT_NEAR(object->GetLocalPos().y, 0.0f, 1e-3f);
    const varo::TVector4& q = object->GetLocalRot();
    // 45 degrees about z: (0, 0, sin 22.5, cos 22.5).
    EXPECT_NEAR(std::fabs(q.z), 0.3826834f, 1e-3f);
    EXPECT_NEAR(q.w, 0.9238795f, 1e-3f);
    EXPECT_NEAR(q.x, 0.0f, 1e-4f);

    object->SetLocalPos(TVector3(60.0f, 0.0f, 0.0f));  // over nothing
    EXPECT_FALSE(pose->PutOnGroundPose(TVector3(60.0f, 0.0f, 0.0f), TVector3(60.0f, 0.0f, 0.0f)));
    EXPECT_NEAR(object->GetLocalPos().y, -10.0f, 1e-3f);
    EXPECT_EQ(object->GetFlags() & varo::kObjectPendingDelete, 0u);
    pose->m_rayMax = 0.0f;
    EXPECT_FALSE(pose->PutOnGroundPose(TVector3(60.0f, 0.0f, 0.0f), TVector3(60.0f, -10.0f, 0.0f)));
    EXPECT_NEAR(object->GetLocalPos().y, -10.0f, 1e-3f);
}

}  // namespace
}  // namespace vesk
