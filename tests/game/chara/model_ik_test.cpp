// The model IK component on a two-leg skeleton standing over ground boxes through the engine's
// frames: feet on flat ground, one foot lower (the base sinks, the other knee bends within its
// limits), a tilted floor (the feet follow its normal), the base rising at its own rate, the snap
// of "ResetIK", an unreachable target, fading a chain out, the pivot foot, counts from data that
// pass the arrays, and the same results with the solves on job workers.
#include "game/chara/model_ik.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/foundation/math.h"
#include "engine/model/res_skeleton.h"
#include "engine/object/component_type.h"
#include "engine/object/property/param_value.h"
#include "engine/object/shared_job_queues.h"
#include "engine/physics/physics_step.h"
#include "engine/physics/physx_manager.h"
#include "engine/physics/physx_scene_ops.h"
#include "engine/runtime/app_run_flag.h"
#include "engine/runtime/job_manager.h"
#include "engine/runtime/thread_utility.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/chara_mot_event.h"
#include "platform/physics/physics_scene.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tests/support/peek/game/chara/model_ik_peek.h"

namespace vesk {
namespace {

using namespace varo;
using varo::test::AllocatorTableScope;
using varo::test::CustomParamTest;
using varo::test::TestAllocator;

constexpr uint32_t kGround = 8;  // the ground filter bit of m_ikFilterNo 0

class ModelIkTest : public CustomParamTest {
protected:
    void SetUp() override {
        CustomParamTest::SetUp();
        PhysXInitDesc desc;
        desc.areaId = 10;
        desc.threadCount = 1;
        ASSERT_TRUE(PhysXManager::Init(desc));
        SetPhysicsManager(&GetPhysXManagerRecord());
        m_scene = GetPhysXManagerRecord().scene;
        m_material = CreatePhysXMaterial(0.5f, 0.5f, 0.0f);

        // The pelvis 1.0 above the root; each leg thigh - shin - foot, 0.45 apart, the foot (the
        // ankle) standing 0.1 above the ground.
        assetwriter::SkeletonSpec legs;
        legs.bones = {{.name = "root"},
                      {.name = "pelvis", .parent = 0, .translation = {0, 1, 0}},
                      {.name = "thigh_l", .parent = 1, .translation = {0.2f, 0, 0}},
                      {.name = "shin_l", .parent = 2, .translation = {0, -0.45f, 0}},
                      {.name = "foot_l", .parent = 3, .translation = {0, -0.45f, 0}},
                      {.name = "thigh_r", .parent = 1, .translation = {-0.2f, 0, 0}},
                      {.name = "shin_r", .parent = 5, .translation = {0, -0.45f, 0}},
                      {.name = "foot_r", .parent = 6, .translation = {0, -0.45f, 0}}};
        m_legsImage = assetwriter::WriteSkeleton(legs).Emit(false);
        ASSERT_TRUE(m_legs.Setup(kAreaNotOwned, m_legsImage.data(), static_cast<uint32_t>(m_legsImage.size())));
        ASSERT_NE(MakeObject("scene"), nullptr);
    }
    void TearDown() override {
        if (CObject* root = GetRootObject()) CObject::Delete(root);
        FlushPendingDeletes();
        for (plat::physics::RigidActor* actor : m_actors) actor->Release();
        if (m_material != nullptr) m_material->Release();
        SetPhysicsManager(nullptr);
        PhysXManager::Term();
        CustomParamTest::TearDown();
    }

    // A ground box whose top lies at `height` under the x range [x0, x1], optionally tilted about
    // the x axis (the floor rises towards +z).
    void Ground(float height, float x0 = -3.0f, float x1 = 3.0f, float tilt = 0.0f) {
        plat::physics::Quat q(std::sin(-tilt * 0.5f), 0.0f, 0.0f, std::cos(tilt * 0.5f));
        const plat::physics::Pose pose{{(x0 + x1) * 0.5f, height - 0.5f * std::cos(tilt), 0.5f * std::sin(tilt)}, q};
        plat::physics::RigidStatic* actor = plat::physics::RigidStatic::Create(pose);
        plat::physics::Shape* shape =
            actor->CreateShape(plat::physics::Geometry::Box({(x1 - x0) * 0.5f, 0.5f, 3.0f}), *m_material, 0x0B);
        shape->SetQueryFilterData({kGround, 0, 0, 0});
        m_scene->AddActor(*actor);
        m_actors.push_back(actor);
    }

    // The walker with its model component and an IK of the two legs (chains "leg_l", "leg_r").
    gmdCObjModelIK* Walker(float footWidth = 0.0f) {
        m_walker = CreateObjectInArea<CModelObject>(kArea, "walker", nullptr, 0);
        if (m_walker == nullptr) return nullptr;
        m_walker->GetModel().SetSkeleton(&m_legs);
        EXPECT_TRUE(m_walker->GetModel().ResetPose(0));
        EXPECT_NE(CreateRegisteredObject(m_walker, 0, "gmdCObjModelComponent"_h), nullptr);
        auto* ik = dynamic_cast<gmdCObjModelIK*>(CreateRegisteredObject(m_walker, 0, "gmdCObjModelIK"_h));
        if (ik == nullptr || !ik->SetupJointNum(2, 6, 0)) return nullptr;
        const char* names[2][3] = {{"thigh_l", "shin_l", "foot_l"}, {"thigh_r", "shin_r", "foot_r"}};
        for (uint16_t c = 0; c < 2; ++c) {
            CModelIK::RES_JOINT_LIST& list = ik->m_pResJointList[c];
            list.nameCrc = CalcNameHash(c == 0 ? "leg_l" : "leg_r");
            list.jointIdx = static_cast<uint16_t>(c * 3);
            list.jointNum = 3;
            list.footWidth = footWidth;
            for (int j = 0; j < 3; ++j) {
                CModelIK::RES_JOINT& joint = ik->m_pResJoint[c * 3 + j];
                joint.boneName = CalcNameHash(names[c][j]);
                // The thigh swings, the knee bends one way, the foot tilts.
                const float lo[3][3] = {{-1.5f, -0.3f, -0.5f}, {0.0f, 0.0f, 0.0f}, {-0.8f, -0.2f, -0.8f}};
                const float hi[3][3] = {{1.5f, 0.3f, 0.5f}, {2.5f, 0.0f, 0.0f}, {0.8f, 0.2f, 0.8f}};
                for (int k = 0; k < 3; ++k) {
                    joint.angleMin[k] = lo[j][k];
                    joint.angleMax[k] = hi[j][k];
                }
            }
        }
        ik->m_baseBoneName = "pelvis"_h;
        return ik;
    }

    // A bone's position in the world after the frame (the object's matrix times its bone matrix).
    TVector3 Bone(const char* name) {
        const uint16_t bone = m_legs.FindBone(CalcNameHash(name));
        const TMatrix34& m = m_walker->GetModel().GetBoneMatrices()[bone];
        return TransformPointByMatrix34(m_walker->GetWorldMatrix(), TVector3(m.m[0][3], m.m[1][3], m.m[2][3]));
    }
    // The foot's up axis in the world.
    TVector3 FootUp(const char* name) {
        const uint16_t bone = m_legs.FindBone(CalcNameHash(name));
        const TMatrix34& m = m_walker->GetModel().GetBoneMatrices()[bone];
        return NormalizeVec3(TVector3(m.m[0][1], m.m[1][1], m.m[2][1]));
    }
    // The knee's Euler x relative to the bind pose.
    float KneeBend(const char* name) {
        const BONE_POSE& pose = m_walker->GetModel().GetLocalPose()[m_legs.FindBone(CalcNameHash(name))];
        TMatrix34 m{};
        QuatToMatrix34(m, pose.rotation);
        return std::atan2(m.m[2][1], m.m[2][2]);
    }
    void Snap() { m_walker->SendEvent("ResetIK"_h); }
    static void Frames(int count, float seconds = 1.0f / 60.0f) {
        for (int i = 0; i < count; ++i) RunFrame(seconds);
    }

    TestAllocator m_physicsArea;
    // The whole table: the fixture's own area, the physics area and the job queue's nodes.
    AllocatorTableScope m_areas{{{kArea, &m_heap}, {10, &m_physicsArea}, {ParallelJobQueue::kNodeAreaId, &m_heap}}};
    plat::physics::Scene* m_scene = nullptr;
    plat::physics::Material* m_material = nullptr;
    std::vector<plat::physics::RigidActor*> m_actors;
    std::vector<uint8_t> m_legsImage;
    CResSkeleton m_legs;
    CModelObject* m_walker = nullptr;
};

TEST_F(ModelIkTest, FeetStandOnFlatGroundAndEachChainResolvesItsBones) {
    Ground(0.0f);
    gmdCObjModelIK* ik = Walker();
    ASSERT_NE(ik, nullptr);
    Frames(1);
    ASSERT_TRUE(ik->IsWorkReady());
    EXPECT_EQ(ik->m_enableJointListFlag, 3u);
    EXPECT_EQ(ik->m_baseBoneIdx, m_legs.FindBone("pelvis"_h));
    EXPECT_EQ(vesk::gmdCObjModelIKPeek::GetUsedFeet(*ik), 3u);
    EXPECT_EQ(vesk::gmdCObjModelIKPeek::GetPlantedFeet(*ik), 3u);  // both feet at their standing height
    EXPECT_FLOAT_EQ(ik->GetChainNowRate(0), 1.0f);
    Frames(10);
    EXPECT_NEAR(ik->m_baseOffset.y, 0.0f, 1e-5f);
    EXPECT_NEAR(Bone("foot_l").y, 0.1f, 1e-4f);
    EXPECT_NEAR(Bone("foot_r").y, 0.1f, 1e-4f);
    // The probe starts did not move: no further ground query after the first.
    const uint32_t probes = ik->GetProbeCount();
    Frames(3);
    EXPECT_EQ(ik->GetProbeCount(), probes);
}

TEST_F(ModelIkTest, ALowerFootSinksTheBaseAndTheOtherKneeBendsWithinItsLimit) {
    Ground(-0.2f, 0.0f, 3.0f);  // under the left foot (x = 0.2)
    Ground(0.0f, -3.0f, 0.0f);  // under the right foot
    gmdCObjModelIK* ik = Walker();
    ASSERT_NE(ik, nullptr);
    Frames(1);
    Snap();
    Frames(1);
    // The snap takes the base straight to the lower foot's reach.
    EXPECT_NEAR(ik->m_baseOffset.y, -0.2f, 1e-4f);
    // The bent leg eases in over a few frames; the solver stops turning a joint by less than
    // its threshold angle, so the foot settles within a few millimetres.
    Frames(4);
    EXPECT_NEAR(Bone("pelvis").y, 0.8f, 1e-4f);
    EXPECT_NEAR(Bone("foot_l").y, -0.1f, 2e-3f);
    EXPECT_NEAR(Bone("foot_r").y, 0.1f, 5e-3f);
    EXPECT_NEAR(Bone("foot_r").x, -0.2f, 0.05f);
    const float bend = KneeBend("shin_r");
    EXPECT_GT(bend, 0.3f);
    EXPECT_LE(bend, 2.5f + 1e-4f);
    EXPECT_NEAR(KneeBend("shin_l"), 0.0f, 1e-3f);  // the straight leg stays straight
}

TEST_F(ModelIkTest, FeetFollowATiltedFloorsNormal) {
    const float tilt = 0.2f;
    Ground(0.0f, -3.0f, 3.0f, tilt);
    gmdCObjModelIK* ik = Walker();
    ASSERT_NE(ik, nullptr);
    Frames(1);
    Snap();
    Frames(2);
    const TVector3 up = FootUp("foot_l");
    EXPECT_NEAR(up.y, std::cos(tilt), 2e-3f);
    EXPECT_NEAR(up.z, -std::sin(tilt), 2e-3f);
    EXPECT_NEAR(FootUp("foot_r").z, -std::sin(tilt), 2e-3f);
}

TEST_F(ModelIkTest, ARisingBaseUsesTheRisingRate) {
    // Ground 0.1 above standing under both feet: the base rises (both feet planted) at 0.3 per
    // 60 Hz frame whatever its own rate is.
    Ground(0.1f);
    gmdCObjModelIK* ik = Walker();
    ASSERT_NE(ik, nullptr);
    ik->m_baseOffsetInterpRate = 0.05f;
    Frames(1);
    EXPECT_NEAR(ik->m_baseOffset.y, 0.1f * 0.3f, 1e-5f);
    Frames(1);
    EXPECT_NEAR(ik->m_baseOffset.y, 0.03f + 0.07f * 0.3f, 1e-5f);
    // Sinking runs at the base's own rate.
    ik->m_forceDisableBaseOffset = true;
    const float before = ik->m_baseOffset.y;
    Frames(1);
    EXPECT_NEAR(ik->m_baseOffset.y, before - before * 0.05f, 1e-5f);
}

TEST_F(ModelIkTest, AFootAboveItsStandingHeightKeepsTheBaseFromRising) {
    Ground(0.1f);
    gmdCObjModelIK* ik = Walker();
    ASSERT_NE(ik, nullptr);
    // The left foot stands 0.05 above the ground: 5 cm above its standing height, so it is free.
    ik->m_pResJointList[0].baseLocalHeight = 0.05f;
    Frames(1);
    EXPECT_EQ(vesk::gmdCObjModelIKPeek::GetPlantedFeet(*ik), 2u);
    EXPECT_EQ(vesk::gmdCObjModelIKPeek::GetUsedFeet(*ik), 3u);
    Frames(5);
    EXPECT_EQ(ik->m_baseOffset.y, 0.0f);
}

TEST_F(ModelIkTest, AChainWhoseRateGoesToZeroEasesBackToTheAnimation) {
    Ground(-0.2f, 0.0f, 3.0f);
    Ground(0.0f, -3.0f, 0.0f);
    gmdCObjModelIK* ik = Walker();
    ASSERT_NE(ik, nullptr);
    Frames(1);
    Snap();
    Frames(2);
    ASSERT_GT(KneeBend("shin_r"), 0.3f);
    EXPECT_EQ(ik->m_enableCalcFlag & 2u, 2u);
    EXPECT_FALSE(ik->SetChainIkRate("no_such_leg"_h, 0.0f, false));
    ASSERT_TRUE(ik->SetChainIkRate("leg_r"_h, 0.0f, true));
    EXPECT_FALSE(ik->IsChainAutomatic(1));
    EXPECT_TRUE(ik->IsChainForced(1));
    EXPECT_TRUE(ik->IsChainAutomatic(0));
    Frames(1);
    const float first = KneeBend("shin_r");
    EXPECT_GT(first, 0.0f);
    Frames(80);
    EXPECT_NEAR(KneeBend("shin_r"), 0.0f, 1e-3f);
    EXPECT_EQ(ik->m_enableCalcFlag & 2u, 0u);
    // "ALL" reaches every chain; the automatic mask can be set back whole.
    ASSERT_TRUE(ik->SetChainIkRate("ALL"_h, 1.0f, false));
    EXPECT_EQ(ik->m_autoJointListFlag & 3u, 0u);
    ik->SetAllChainsAutomatic(true);
    EXPECT_EQ(ik->m_autoJointListFlag, 3u);
}

TEST_F(ModelIkTest, ThePivotFootTurnsThePositionAboutThePlantedFoot) {
    Ground(0.0f, 0.0f, 3.0f);  // only under the left foot
    gmdCObjModelIK* ik = Walker();
    ASSERT_NE(ik, nullptr);
    TVector3 p(9, 9, 9);
    EXPECT_FALSE(ik->GetPivotFootPosition(&p, 1.0f));  // no frame yet: the object's position
    EXPECT_EQ(p.x, 0.0f);
    Frames(1);
    ASSERT_EQ(vesk::gmdCObjModelIKPeek::GetUsedFeet(*ik), 1u);
    ik->m_constraintFootRate = 0.0f;
    ASSERT_TRUE(ik->GetPivotFootPosition(&p, 0.0f));
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.z, 0.0f);
    ASSERT_TRUE(ik->GetPivotFootPosition(&p, kHalfPi));
    EXPECT_NEAR(p.x, 0.16f, 1e-5f);
    EXPECT_NEAR(p.y, 0.0f, 1e-6f);
    EXPECT_NEAR(p.z, 0.16f, 1e-5f);
    // Both feet on the ground: no pivot.
    Ground(0.0f, -3.0f, 0.0f);
    m_walker->SetLocalPos(TVector3(0.0f, 0.0f, 0.5f));
    Frames(1);
    ASSERT_EQ(vesk::gmdCObjModelIKPeek::GetUsedFeet(*ik), 3u);
    EXPECT_FALSE(ik->GetPivotFootPosition(&p, kHalfPi));
    EXPECT_FLOAT_EQ(p.z, 0.5f);
}

TEST_F(ModelIkTest, CountsFromDataNeverPassTheArraysAndBadChainsStayInvalid) {
    m_walker = CreateObjectInArea<CModelObject>(kArea, "walker", nullptr, 0);
    ASSERT_NE(m_walker, nullptr);
    m_walker->GetModel().SetSkeleton(&m_legs);
    ASSERT_TRUE(m_walker->GetModel().ResetPose(0));
    const uint32_t counts[3] = {40, 6, 1};
    auto* ik = CreateWith<gmdCObjModelIK>(m_walker, "gmdCObjModelIK"_h,
                                          {{"SetupJointNum", ParamValue::Array32(kParamUInt, counts, 3)},
                                           {"m_jointListNum", ParamValue::Int(99)},
                                           {"m_jointNum", ParamValue::Int(1000)},
                                           {"m_linkPoseNum", ParamValue::Int(7)}});
    ASSERT_NE(ik, nullptr);
    EXPECT_EQ(vesk::gmdCObjModelIKPeek::GetJointListCapacity(*ik), 32u);  // the chain masks' width
    EXPECT_EQ(ik->m_jointListNum, 32u);
    EXPECT_EQ(ik->m_jointNum, 6u);
    EXPECT_EQ(ik->m_linkPoseNum, 1u);
    EXPECT_FALSE(ik->SetupJointNum(2, 2, 0));  // the arrays exist
    EXPECT_FLOAT_EQ(ik->m_pLinkPose[0].rate, 1.0f);
    EXPECT_FLOAT_EQ(ik->m_pResJointList[31].footWidth, 0.05f);
    // Three chains: one plain, one continuing after it, one running past the joint array; one
    // without joints.
    ik->SetJointListNum(4);
    const char* bones[6] = {"thigh_l", "shin_l", "foot_l", "thigh_r", "shin_r", "foot_r"};
    for (int j = 0; j < 6; ++j) ik->m_pResJoint[j].boneName = CalcNameHash(bones[j]);
    ik->m_pResJointList[0].jointIdx = 0;
    ik->m_pResJointList[0].jointNum = 3;
    ik->m_pResJointList[1].jointNum = 3;  // jointIdx 0xFFFF: after chain 0
    ik->m_pResJointList[2].jointNum = 2;  // after chain 1: 6 + 2 joints past the array
    ik->m_pResJointList[3].jointIdx = 1;  // no joints
    ik->m_pLinkPose[0].boneName = "root"_h;
    ik->m_pLinkPose[0].jointIdx = 9;  // no such joint: skipped
    Frames(1);
    ASSERT_TRUE(ik->IsWorkReady());
    EXPECT_EQ(ik->m_pResJointList[1].jointIdx, 3u);
    EXPECT_EQ(ik->m_enableJointListFlag, 3u);
    EXPECT_EQ(ik->m_pLinkPose[0].boneIdx, m_legs.GetBoneCount());
    // Counts written after the work was set up stay within it.
    ik->SetJointListNum(30);
    EXPECT_EQ(ik->m_jointListNum, 4u);
    Frames(2);
}

TEST_F(ModelIkTest, AChainWhoseBonesAreNotAParentChainIsNeverSolved) {
    Ground(0.0f);
    gmdCObjModelIK* ik = Walker();
    ASSERT_NE(ik, nullptr);
    ik->m_pResJoint[4].boneName = "shin_l"_h;  // the right leg's knee is the left one's
    Frames(3);
    EXPECT_EQ(ik->m_enableJointListFlag, 1u);
    EXPECT_EQ(vesk::gmdCObjModelIKPeek::GetUsedFeet(*ik), 1u);
}

// The same scene as a whole crowd solved on two job workers gives the inline results.
TEST_F(ModelIkTest, SolvesOnJobWorkersMatchTheInlineSolves) {
    Ground(-0.2f, 0.0f, 3.0f);
    Ground(0.0f, -3.0f, 0.0f);
    gmdCObjModelIK* inlineIk = Walker();
    ASSERT_NE(inlineIk, nullptr);
    Frames(1);
    Snap();
    Frames(3);
    const float knee = KneeBend("shin_r");
    const TVector3 foot = Bone("foot_r");
    CObject::Delete(m_walker);
    FlushPendingDeletes();

    ASSERT_TRUE(InitThreadSystem());
    ASSERT_TRUE(CreateGlobalJobManager(16, 2, 16));
    ParallelJobQueue& queue = GetModelIkJobQueue();
    ASSERT_TRUE(queue.Init("gmdCObjModelIkJob", kArea, nullptr));
    queue.SetHandOffNs(0);  // every item is worth a worker
    SetAppRunFlag(true);
    std::vector<CModelObject*> crowd;
    for (int i = 0; i < 8; ++i) {
        ASSERT_NE(Walker(), nullptr);
        crowd.push_back(m_walker);
    }
    Frames(1);
    for (CModelObject* w : crowd) w->SendEvent("ResetIK"_h);
    Frames(3);
    EXPECT_GT(queue.GetWorkerPostCount(), 0u);
    for (CModelObject* w : crowd) {
        m_walker = w;
        EXPECT_FLOAT_EQ(KneeBend("shin_r"), knee);
        EXPECT_FLOAT_EQ(Bone("foot_r").y, foot.y);
    }
    SetAppRunFlag(false);
    queue.Term();
    DestroyGlobalJobManager();
    TermThreadSystem();
}

// A motion key sets a chain's rate by name ("ALL" for every chain): the chain leaves the automatic
// mask and is forced as the third value says, which a key of two values leaves clear.
TEST_F(ModelIkTest, TheIkRateMotionEventSetsTheNamedChains) {
    gmdCObjModelIK* ik = Walker();
    ASSERT_NE(ik, nullptr);
    Frames(1);  // the rate arrays come with the work set-up
    ASSERT_TRUE(ik->IsWorkReady());
    CCharaMotEvent events;
    events.SetObject(m_walker);
    const auto send = [&events](std::initializer_list<ParamValue> list) {
        std::vector<ParamValue> params(list);
        ParamValue args[1] = {ParamValue::Values(params.data(), static_cast<uint32_t>(params.size()))};
        return events.SendEvent("OnEventIkRate"_h, args, 1);
    };
    EXPECT_FALSE(send({ParamValue::Text("leg_r")}));  // no rate
    EXPECT_FALSE(send({ParamValue::Text("no_such_leg"), ParamValue::Float(0.5f), ParamValue::Int(1)}));
    EXPECT_TRUE(ik->IsChainAutomatic(1));
    ASSERT_TRUE(send({ParamValue::Text("leg_r"), ParamValue::Float(0.5f), ParamValue::Int(1)}));
    EXPECT_FLOAT_EQ(ik->GetChainRate(1), 0.5f);
    EXPECT_FALSE(ik->IsChainAutomatic(1));
    EXPECT_TRUE(ik->IsChainForced(1));
    EXPECT_TRUE(ik->IsChainAutomatic(0));
    ASSERT_TRUE(send({ParamValue::Text("ALL"), ParamValue::Float(0.25f)}));
    for (uint32_t c = 0; c < 2; ++c) {
        EXPECT_FLOAT_EQ(ik->GetChainRate(c), 0.25f) << c;
        EXPECT_FALSE(ik->IsChainForced(c)) << c;
        EXPECT_FALSE(ik->IsChainAutomatic(c)) << c;
    }
    events.SetObject(nullptr);
}

// Starting an action hands its part's IK wishes to the owner's foot IK: the weight, every chain
// automatic or none, the base offset only with both flags, and no forced chain.
TEST_F(ModelIkTest, AnActionsStartGivesTheIkItsWeightAndChains) {
    gmdCObjModelIK* ik = Walker();
    ASSERT_NE(ik, nullptr);
    ik->m_forceJointListFlag = 0x2;
    CCharaAction* action = FindOrAddCharaAction(m_walker);
    ASSERT_NE(action, nullptr);
    ActionPart& part = action->CurrentPart();
    InitActionPart(part);
    part.motion = "idle"_h;
    part.ikWeight = 0.5f;
    part.ikFlags[0] = 1;
    part.ikFlags[1] = 0;
    action->StartPartAction(part, 0.0f, 1, -1.0f);
    EXPECT_FLOAT_EQ(ik->m_ikRate, 0.5f);
    EXPECT_TRUE(ik->IsChainAutomatic(0));
    EXPECT_TRUE(ik->IsChainAutomatic(1));
    EXPECT_FALSE(ik->IsChainAutomatic(2));  // only the two chains there are
    EXPECT_FALSE(ik->m_enableBaseOffset);
    EXPECT_FALSE(ik->IsChainForced(1));
    part.ikWeight = 1.0f;
    part.ikFlags[0] = 0;
    part.ikFlags[1] = 1;
    action->StartPartAction(part, 0.0f, 1, -1.0f);
    EXPECT_FLOAT_EQ(ik->m_ikRate, 1.0f);
    EXPECT_FALSE(ik->IsChainAutomatic(0));
    EXPECT_FALSE(ik->m_enableBaseOffset);
    part.ikFlags[0] = 1;
    action->StartPartAction(part, 0.0f, 1, -1.0f);
    EXPECT_TRUE(ik->m_enableBaseOffset);
}

}  // namespace
}  // namespace vesk
