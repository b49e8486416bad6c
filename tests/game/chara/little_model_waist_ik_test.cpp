// The small-model waist IK through the engine's frames over ground boxes: the waist kept its height
// above the ground and smoothed at a frame-rate independent rate, the rate's two ends, no ray
// without a length, no hit, a bone the skeleton lacks, and the component off.
#include "game/chara/little_model_waist_ik.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/foundation/math.h"
#include "engine/model/res_skeleton.h"
#include "engine/physics/physics_step.h"
#include "engine/physics/physx_manager.h"
#include "engine/physics/physx_scene_ops.h"
#include "platform/physics/physics_scene.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tests/support/little_model_waist_ik_peek.h"

namespace vesk {
namespace {

using namespace varo;
using varo::test::AllocatorTableScope;
using varo::test::CustomParamTest;
using varo::test::TestAllocator;

constexpr uint32_t kWaistIkGround = 8;  // the ground filter bit of m_ikFilterNo 0

// Fixture for the waist IK tests: SetUp builds the physics world, a three-bone skeleton and the
// scene object, then a test lays boxes with Ground, makes one model with Critter and steps it with
// Frames. WaistY and LegY read the result back from the model that m_critter points to, so Critter
// has to come before them.
class WaistIkTest : public CustomParamTest {
protected:
    void SetUp() override {
        CustomParamTest::SetUp();
        PhysXInitDesc desc;
        // Area 10 is the one m_areas maps to m_physicsArea, apart from the object heap; the two
        // numbers have to agree.
        desc.areaId = 10;
        desc.threadCount = 1;
        ASSERT_TRUE(PhysXManager::Init(desc));
        SetPhysicsManager(&GetPhysXManagerRecord());
        m_scene = GetPhysXManagerRecord().scene;
        m_material = CreatePhysXMaterial(0.5f, 0.5f, 0.0f);
        // The waist's animated height is 0 (the offset is its height), a leg hangs below it.
        assetwriter::SkeletonSpec body;
        // The order fixes the bone indices: root 0, waist 1, leg 2. WaistY and LegY use 1 and 2
        // directly, so a bone inserted earlier would make them read the wrong one.
        body.bones = {{.name = "root"},
                      {.name = "waist", .parent = 0},
                      {.name = "leg", .parent = 1, .translation = {0, -0.2f, 0}}};
        m_bodyImage = assetwriter::WriteSkeleton(body).Emit(false);
        ASSERT_TRUE(m_body.Setup(kAreaNotOwned, m_bodyImage.data(), static_cast<uint32_t>(m_bodyImage.size())));
        ASSERT_NE(MakeObject("scene"), nullptr);
    }
    void TearDown() override {
        // Objects go first, and the flush completes their deletion while the physics scene still
        // exists; only then are actors, material and manager released.
        if (CObject* root = GetRootObject()) CObject::Delete(root);
        FlushPendingDeletes();
        for (plat::physics::RigidActor* actor : m_actors) actor->Release();
        if (m_material != nullptr) m_material->Release();
        SetPhysicsManager(nullptr);
        PhysXManager::Term();
        CustomParamTest::TearDown();
    }

    // A ground box whose top lies at `height` under x and z in [-3, 3].
    void Ground(float height) {
        // The box is 0.5 in half height, so its centre sits that far below the wanted top: a
        // height of 0.2 gives a centre at -0.3 and a box from -0.8 to 0.2.
        const plat::physics::Pose pose{{0.0f, height - 0.5f, 0.0f}, plat::physics::Quat(0, 0, 0, 1)};
        plat::physics::RigidStatic* actor = plat::physics::RigidStatic::Create(pose);
        plat::physics::Shape* shape =
            actor->CreateShape(plat::physics::Geometry::Box({3.0f, 0.5f, 3.0f}), *m_material, 0x0B);
        shape->SetQueryFilterData({kWaistIkGround, 0, 0, 0});
        m_scene->AddActor(*actor);
        // Kept for the release in TearDown; a test may add several boxes, and none is removed
        // before then.
        m_actors.push_back(actor);
    }
    // Returns null if the object or the component can't be made, so callers assert on it. A second
    // call overwrites m_critter, so the earlier model has to be deleted first. The default
    // waistHeight of 0.3 over ground at 0.2 puts the waist at 0.5.
    CLittleModelWaistIkComp* Critter(float waistHeight = 0.3f, float calcHeight = 0.5f) {
        m_critter = CreateObjectInArea<CModelObject>(kArea, "critter", nullptr, 0);
        if (m_critter == nullptr) return nullptr;
        m_critter->GetModel().SetSkeleton(&m_body);
        EXPECT_TRUE(m_critter->GetModel().ResetPose(0));
        EXPECT_NE(CreateRegisteredObject(m_critter, 0, "gmdCObjModelComponent"_h), nullptr);
        auto* ik = dynamic_cast<CLittleModelWaistIkComp*>(
            CreateRegisteredObject(m_critter, 0, "CLittleModelWaistIkComp"_h));
        if (ik == nullptr) return nullptr;
        ik->m_waistBoneNameCrc = "waist"_h;
        ik->m_waistHeight = waistHeight;
        ik->m_calcHeight = calcHeight;
        // A rate of 1 reaches the goal in a single frame, so tests that aren't about smoothing can
        // compare exact heights.
        ik->m_intpRate = 1.0f;
        return ik;
    }
    float WaistY() {
        // The translation is column 3 of the bone matrix, in model space; the object's world
        // matrix then makes it a world height, so moving the object counts too.
        const TMatrix34& m = m_critter->GetModel().GetBoneMatrices()[1];
        return TransformPointByMatrix34(m_critter->GetWorldMatrix(), TVector3(m.m[0][3], m.m[1][3], m.m[2][3])).y;
    }
    float LegY() {
        const TMatrix34& m = m_critter->GetModel().GetBoneMatrices()[2];
        return TransformPointByMatrix34(m_critter->GetWorldMatrix(), TVector3(m.m[0][3], m.m[1][3], m.m[2][3])).y;
    }
    static void Frames(int count, float seconds = 1.0f / 60.0f) {
        for (int i = 0; i < count; ++i) RunFrame(seconds);
    }

    TestAllocator m_physicsArea;
    AllocatorTableScope m_areas{{{kArea, &m_heap}, {10, &m_physicsArea}}};
    plat::physics::Scene* m_scene = nullptr;
    plat::physics::Material* m_material = nullptr;
    std::vector<plat::physics::RigidActor*> m_actors;
    std::vector<uint8_t> m_bodyImage;
    CResSkeleton m_body;
    CModelObject* m_critter = nullptr;
};

TEST_F(WaistIkTest, TheWaistStaysItsHeightAboveTheGroundAndCarriesWhatHangsBelow) {
    Ground(0.2f);
    CLittleModelWaistIkComp* ik = Critter();
    ASSERT_NE(ik, nullptr);
    Frames(1);  // the set-up frame does nothing else
    ASSERT_TRUE(ik->IsSetUp());
    EXPECT_EQ(vesk::LittleModelWaistIkCompPeek::GetWaistBone(*ik), 1u);
    EXPECT_EQ(vesk::LittleModelWaistIkCompPeek::GetWaistParent(*ik), 0u);
    EXPECT_EQ(vesk::LittleModelWaistIkCompPeek::GetWaistOffset(*ik), 0.0f);  // the waist's bind height
    EXPECT_EQ(vesk::LittleModelWaistIkCompPeek::GetRayCount(*ik), 0u);
    Frames(1);
    EXPECT_EQ(vesk::LittleModelWaistIkCompPeek::GetRayCount(*ik), 1u);
    // Ground 0.2 plus waist height 0.3, less the animated height 0, gives 0.5.
    EXPECT_NEAR(vesk::LittleModelWaistIkCompPeek::GetWaistOffset(*ik), 0.5f, 1e-5f);
    EXPECT_NEAR(WaistY(), 0.5f, 1e-5f);
    // The leg hangs 0.2 below the waist, so it rises with it to 0.5 - 0.2 = 0.3.
    EXPECT_NEAR(LegY(), 0.3f, 1e-5f);
    // It holds there frame after frame (the offset never adds up) and follows the object.
    Frames(5);
    EXPECT_NEAR(WaistY(), 0.5f, 1e-5f);
    // Raising the object by 0.1 leaves the world goal at 0.5, so the offset has to shrink to 0.4.
    m_critter->SetLocalPos(TVector3(0.0f, 0.1f, 0.0f));
    Frames(2);
    EXPECT_NEAR(WaistY(), 0.5f, 1e-5f);
    EXPECT_NEAR(vesk::LittleModelWaistIkCompPeek::GetWaistOffset(*ik), 0.4f, 1e-5f);
    // The offset from data is taken off the goal.
    ik->m_calcOffsetY = 0.05f;
    Frames(1);
    EXPECT_NEAR(WaistY(), 0.45f, 1e-5f);
}

TEST_F(WaistIkTest, SmoothingIsFrameRateIndependentAndItsRateEndsSnapOrFreeze) {
    Ground(0.2f);
    CLittleModelWaistIkComp* ik = Critter();
    ASSERT_NE(ik, nullptr);
    ik->m_intpRate = 0.1f;
    Frames(1);
    // Each 60th of a second leaves 0.9 of the remaining distance: after four, 0.9^4 = 0.6561 is
    // left and the offset is 0.5 * 0.3439, about 0.172.
    Frames(4, 1.0f / 60.0f);
    const float at60 = vesk::LittleModelWaistIkCompPeek::GetWaistOffset(*ik);
    EXPECT_NEAR(at60, 0.5f * (1.0f - std::pow(0.9f, 4.0f)), 1e-5f);
    // The first model and its component must be gone before Critter builds the next, which starts
    // again from an offset of 0.
    CObject::Delete(m_critter);
    FlushPendingDeletes();
    ik = Critter();
    ASSERT_NE(ik, nullptr);
    ik->m_intpRate = 0.1f;
    Frames(1);
    // Two frames of 1/30 cover the same time as four of 1/60. Each has to leave 0.9^2 = 0.81 of
    // the distance; applying the plain rate once per frame would give 0.095 instead.
    Frames(2, 1.0f / 30.0f);
    EXPECT_NEAR(vesk::LittleModelWaistIkCompPeek::GetWaistOffset(*ik), at60, 1e-5f);
    // Rate 0: the offset stays where it is.
    ik->m_intpRate = 0.0f;
    const float frozen = vesk::LittleModelWaistIkCompPeek::GetWaistOffset(*ik);
    Frames(3);
    EXPECT_EQ(vesk::LittleModelWaistIkCompPeek::GetWaistOffset(*ik), frozen);
}

TEST_F(WaistIkTest, WithoutARayOrAHitTheOffsetDecaysToZero) {
    Ground(0.2f);
    CLittleModelWaistIkComp* ik = Critter();
    ASSERT_NE(ik, nullptr);
    ik->m_intpRate = 0.5f;
    // The first frame only sets up; the second goes half of the way from 0 to 0.5.
    Frames(2);
    EXPECT_NEAR(vesk::LittleModelWaistIkCompPeek::GetWaistOffset(*ik), 0.25f, 1e-5f);
    // The box ends at x = 3. With no hit the goal is an offset of 0, approached at the same rate:
    // 0.25 halves to 0.125.
    m_critter->SetLocalPos(TVector3(10.0f, 0.0f, 0.0f));  // off the ground: no hit
    Frames(1);
    EXPECT_NEAR(vesk::LittleModelWaistIkCompPeek::GetWaistOffset(*ik), 0.125f, 1e-5f);
    // No length at all: no ray.
    ik->m_waistHeight = 0.0f;
    ik->m_calcHeight = 0.0f;
    // The ray count is a running total, so an unchanged value shows that the next frame cast none,
    // while the offset still halves.
    const uint32_t rays = vesk::LittleModelWaistIkCompPeek::GetRayCount(*ik);
    Frames(1);
    EXPECT_EQ(vesk::LittleModelWaistIkCompPeek::GetRayCount(*ik), rays);
    EXPECT_NEAR(vesk::LittleModelWaistIkCompPeek::GetWaistOffset(*ik), 0.0625f, 1e-5f);
}

TEST_F(WaistIkTest, AMissingWaistBoneLeavesItIdleAndTurnedOffItKeepsItsOffset) {
    Ground(0.2f);
    CLittleModelWaistIkComp* ik = Critter();
    ASSERT_NE(ik, nullptr);
    ik->m_waistBoneNameCrc = "tail"_h;
    Frames(3);
    EXPECT_FALSE(ik->IsSetUp());
    EXPECT_EQ(vesk::LittleModelWaistIkCompPeek::GetRayCount(*ik), 0u);
    ik->m_waistBoneNameCrc = "waist"_h;  // set-up is tried again every update
    // One frame finds the bone and sets up, the next casts the ray and moves the waist.
    Frames(2);
    ASSERT_TRUE(ik->IsSetUp());
    EXPECT_NEAR(WaistY(), 0.5f, 1e-5f);
    ik->SetEnable(false);
    // A running component would now aim for 0.4 + 0.3 = 0.7, so an offset still at 0.5 shows that
    // the update is skipped and not merely that the goal is unchanged.
    Ground(0.4f);
    Frames(2);
    EXPECT_NEAR(vesk::LittleModelWaistIkCompPeek::GetWaistOffset(*ik), 0.5f, 1e-5f);
    EXPECT_NEAR(WaistY(), 0.0f, 1e-5f);  // nothing applied: the animation's waist
}

}  // namespace
}  // namespace vesk
