// The look-at component through the engine's frames: angle wrapping, the spread of a turn over a
// chain of joints, pitch, the follow speed at two frame rates, the view cone with its margin,
// returning to rest, cross-fade timing, and joints whose bones are absent.
#include "engine/model/anime/look_at.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/model/anime/animation.h"
#include "engine/object/matrix_cache.h"
#include "engine/runtime/frame_clock.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tests/support/peek/engine/model/anime/look_at_peek.h"

namespace varo::test {
namespace {

constexpr float kDeg = 0.017453292f;

class LookAtTest : public CustomParamTest {
protected:
    void SetUp() override {
        CustomParamTest::SetUp();
        // A chain "root" - "spine" - "neck" - "head", one unit apart along y.
        assetwriter::SkeletonSpec chain;
        chain.bones = {{.name = "root"},
                       {.name = "spine", .parent = 0, .translation = {0, 1, 0}},
                       {.name = "neck", .parent = 1, .translation = {0, 1, 0}},
                       {.name = "head", .parent = 2, .translation = {0, 1, 0}}};
        m_chainImage = assetwriter::WriteSkeleton(chain).Emit(false);
        ASSERT_TRUE(m_chain.Setup(kAreaNotOwned, m_chainImage.data(), static_cast<uint32_t>(m_chainImage.size())));
        m_object = CreateObjectInArea<CModelObject>(kArea, "looker", nullptr, 0);
        ASSERT_NE(m_object, nullptr);
        m_object->GetModel().SetSkeleton(&m_chain);
        ASSERT_TRUE(m_object->GetModel().ResetPose(0));
        ASSERT_NE(CreateRegisteredObject(m_object, 0, "gmdCObjModelComponent"_h), nullptr);
        m_lookAt = dynamic_cast<gmdCLookAtComponent*>(CreateRegisteredObject(m_object, 0, "gmdCLookAtComponent"_h));
        ASSERT_NE(m_lookAt, nullptr);
        m_target = MakeObject("target");
    }
    // One preset "p0" of the given joints (bone hash, axis, rot_type, weight_p = weight_m).
    struct JointSpec {
        const char* bone;
        uint32_t axis;
        int8_t rotType;
        float weight;
    };
    gmdCLookAtComponent::ResLookAtInfo& Preset(uint16_t index) { return m_lookAt->GetPresets()[index]; }
    void FillPreset(uint16_t index, const char* name, std::initializer_list<JointSpec> joints, float speed = 1.0f,
                    float viewLimit = 3.0f) {
        gmdCLookAtComponent::ResLookAtInfo& p = Preset(index);
        p.resInfoNameCrc = CalcNameHash(name);
        p.axis_speed = speed;
        p.axis_reset_speed = 1.0f;
        p.view_limit = viewLimit;
        p.JointNum = 0;
        for (const JointSpec& j : joints) {
            gmdCLookAtComponent::LOOK_AT_JOINT_INFO& info = p.aJoint[p.JointNum++];
            info.boneNameCrc = CalcNameHash(j.bone);
            info.axis_type = j.axis;
            info.rot_type = j.rotType;
            info.weight_p = info.weight_m = j.weight;
            info.limit_p = 3.0f;
            info.limit_m = -3.0f;
        }
    }
    void Aim(float x, float y, float z) {
        m_target->SetLocalPos(TVector3(x, y, z));
        m_target->GetWorldMatrix();
        m_lookAt->SetTargetHandle(*m_target->GetMatrixEntry());
    }
    static void Frames(int count, float seconds = 1.0f / 60.0f) {
        for (int i = 0; i < count; ++i) RunFrame(seconds);
    }

    std::vector<uint8_t> m_chainImage;
    CResSkeleton m_chain;
    CModelObject* m_object = nullptr;
    gmdCLookAtComponent* m_lookAt = nullptr;
    CObject* m_target = nullptr;
};

TEST(LookAtWrap, AnglesFoldIntoOneTurnAroundZero) {
    const float cases[][2] = {{0.5f, 0.5f}, {4.0f, 4.0f - 6.2831855f}, {-4.0f, -4.0f + 6.2831855f},
                              {7.0f, 7.0f - 6.2831855f}, {-3.1415927f, 3.1415927f}};
    for (const auto& c : cases) EXPECT_NEAR(WrapLookAtAngle(c[0]), c[1], 1e-5f) << c[0];
}

TEST_F(LookAtTest, AYawSpreadsOverAChainAndAPitchLooksUp) {
    ASSERT_TRUE(m_lookAt->SetupPresets(1, 0));
    FillPreset(0, "p0", {{"spine", 1, 0, 1.0f}, {"neck", 1, 0, 1.0f}, {"head", 1, 0, 1.0f}, {"head", 0, 1, 1.0f},
                         {"tail", 1, 0, 1.0f}});
    Frames(1);  // initialises
    ASSERT_TRUE(m_lookAt->IsInitialised());
    EXPECT_EQ(Preset(0).aJoint[4].idxBone, 0xFFFF);  // no such bone: skipped
    EXPECT_EQ(Preset(0).normaliser[0], 3.0f);  // three yaw joints on one chain

    Aim(5.0f, 5.0f, 0.0f);  // to the side (yaw 90 degrees) and 45 degrees up from the object
    m_lookAt->SetState(gmdCLookAtComponent::kFollowUnlimited);
    Frames(1);
    const float* angles = varo::gmdCLookAtComponentPeek::GetJointAngles(*m_lookAt);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(angles[i], 30.0f * kDeg, 1e-4f) << i;
    EXPECT_NEAR(angles[3], -45.0f * kDeg, 1e-4f);  // above: a negative pitch
    EXPECT_EQ(angles[4], 0.0f);
    // The head's local rotation carries both turns; the world matrices followed.
    const BONE_POSE& head = m_object->GetModel().GetLocalPose()[3];
    EXPECT_GT(std::fabs(head.rotation.y), 0.2f);

    // Straight ahead at the base's height: no turn.
    m_object->GetModel().ResetPose(0);
    Aim(0.0f, 0.0f, 5.0f);
    Frames(1);
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(angles[i], 0.0f, 1e-5f) << i;
}

TEST_F(LookAtTest, TheFollowSpeedCoversItsShareOfTheDistancePerSixtiethOfASecond) {
    ASSERT_TRUE(m_lookAt->SetupPresets(1, 0));
    FillPreset(0, "p0", {{"head", 1, 0, 1.0f}}, 0.2f);
    Frames(1);
    Aim(5.0f, 0.0f, 0.0f);  // goal 90 degrees
    m_lookAt->SetState(gmdCLookAtComponent::kFollowUnlimited);
    Frames(1, 1.0f / 60.0f);
    EXPECT_NEAR(varo::gmdCLookAtComponentPeek::GetJointAngles(*m_lookAt)[0], 0.2f * 90.0f * kDeg, 1e-4f);
    // Reset the angle by idling, then one frame of 1/30 s covers 36 percent.
    m_lookAt->SetState(gmdCLookAtComponent::kIdle);
    Frames(1);
    EXPECT_EQ(varo::gmdCLookAtComponentPeek::GetJointAngles(*m_lookAt)[0], 0.0f);
    m_lookAt->SetState(gmdCLookAtComponent::kFollowUnlimited);
    Frames(1, 1.0f / 30.0f);
    EXPECT_NEAR(varo::gmdCLookAtComponentPeek::GetJointAngles(*m_lookAt)[0], 0.36f * 90.0f * kDeg, 1e-4f);
}

TEST_F(LookAtTest, TheViewConeLetsGoPastItsMarginAndResumesInsideIt) {
    ASSERT_TRUE(m_lookAt->SetupPresets(1, 0));
    FillPreset(0, "p0", {{"head", 1, 0, 1.0f}}, 1.0f, 60.0f * kDeg);
    Frames(1);
    m_lookAt->SetState(gmdCLookAtComponent::kFollow);
    struct Step {
        float degrees;
        int32_t state;
    };
    const Step steps[] = {{65, 1}, {75, 3}, {55, 3}, {45, 1}, {-69, 1}, {-71, 3}};
    for (const Step& s : steps) {
        Aim(10.0f * std::sin(s.degrees * kDeg), 0.0f, 10.0f * std::cos(s.degrees * kDeg));
        Frames(1);
        EXPECT_EQ(m_lookAt->GetState(), s.state) << s.degrees;
    }
    // Returning to rest drives the joint back to 0.
    EXPECT_NEAR(varo::gmdCLookAtComponentPeek::GetJointAngles(*m_lookAt)[0], 0.0f, 1e-5f);

    // A target within sqrt(0.1) of the owner: following (2) stops (4), then idles (0) at rest.
    m_lookAt->SetState(gmdCLookAtComponent::kFollowUnlimited);
    Aim(0.2f, 0.0f, 0.2f);
    Frames(1);
    EXPECT_EQ(m_lookAt->GetState(), gmdCLookAtComponent::kIdle);
}

TEST_F(LookAtTest, ACrossFadeTakesAtLeastThreeTenthsOfASecondAndKeepsMatchingAngles) {
    ASSERT_TRUE(m_lookAt->SetupPresets(2, 0));
    FillPreset(0, "calm", {{"head", 1, 0, 1.0f}});
    FillPreset(1, "alert", {{"neck", 1, 0, 1.0f}, {"head", 1, 0, 1.0f}});
    Frames(1);
    Aim(5.0f, 0.0f, 0.0f);
    m_lookAt->SetState(gmdCLookAtComponent::kFollowUnlimited);
    Frames(1);
    EXPECT_NEAR(varo::gmdCLookAtComponentPeek::GetJointAngles(*m_lookAt)[0], 90.0f * kDeg, 1e-4f);
    EXPECT_FALSE(m_lookAt->StartCrossFade("missing"_h, -1.0f, 0.0f));
    ASSERT_TRUE(m_lookAt->StartCrossFade("alert"_h, -1.0f, 0.0f));  // 0 becomes 0.3 s
    Frames(15);  // 0.25 s
    EXPECT_EQ(m_lookAt->GetCurrentPreset(), 0);
    EXPECT_LE(varo::gmdCLookAtComponentPeek::GetJointCount(*m_lookAt), gmdCLookAtComponent::kMaxJoints);
    Frames(4);  // past 0.3 s
    EXPECT_EQ(m_lookAt->GetCurrentPreset(), 1);
    ASSERT_EQ(varo::gmdCLookAtComponentPeek::GetJointCount(*m_lookAt), 2);
    Frames(1);
    EXPECT_NEAR(varo::gmdCLookAtComponentPeek::GetJointAngles(*m_lookAt)[0], 45.0f * kDeg, 1e-4f);
    EXPECT_NEAR(varo::gmdCLookAtComponentPeek::GetJointAngles(*m_lookAt)[1], 45.0f * kDeg, 1e-4f);
}

// A preset changed away from the requested one holds while its hold time lasts; a game wait
// given meanwhile becomes both hold values, and when the hold runs out the requested preset
// comes back (hold -1 from then on). A reset gives both hold values the component's defaults.
TEST_F(LookAtTest, WhenTheHoldRunsOutTheRequestedPresetComesBack) {
    ASSERT_TRUE(m_lookAt->SetupPresets(2, 0));
    FillPreset(0, "calm", {{"head", 1, 0, 1.0f}});
    FillPreset(1, "alert", {{"neck", 1, 0, 1.0f}});
    Frames(1);
    ASSERT_TRUE(m_lookAt->StartCrossFade("alert"_h, -1.0f, 0.0f));
    Frames(20);  // 0.33 s: changed, and held for good
    ASSERT_EQ(m_lookAt->GetCurrentPreset(), 1);
    Frames(30);
    EXPECT_EQ(m_lookAt->GetCurrentPreset(), 1);
    m_lookAt->SetHoldTimes(0.25f);
    EXPECT_FLOAT_EQ(varo::gmdCLookAtComponentPeek::GetHoldLength(*m_lookAt), 0.25f);
    Frames(12);  // 0.2 s
    EXPECT_EQ(m_lookAt->GetCurrentPreset(), 1);
    Frames(4);  // run out: the cross-fade back starts
    Frames(20);
    EXPECT_EQ(m_lookAt->GetCurrentPreset(), 0);
    EXPECT_FLOAT_EQ(m_lookAt->GetHoldTime(), -1.0f);
    m_lookAt->m_default_hold_time = 0.5f;
    m_lookAt->m_default_hold_length = 0.75f;
    m_lookAt->ResetHoldTimes();
    EXPECT_FLOAT_EQ(m_lookAt->GetHoldTime(), 0.5f);
    EXPECT_FLOAT_EQ(varo::gmdCLookAtComponentPeek::GetHoldLength(*m_lookAt), 0.75f);
}

TEST_F(LookAtTest, PresetsAreMadeOnceAndWithoutPresetsTheFirstFrameMakesOne) {
    EXPECT_FALSE(m_lookAt->IsInitialised());
    Frames(1);
    ASSERT_TRUE(m_lookAt->IsInitialised());
    ASSERT_NE(m_lookAt->GetPresets(), nullptr);
    EXPECT_EQ(m_lookAt->m_ResInfoNum, 1);
    EXPECT_FALSE(m_lookAt->SetupPresets(3, 0));
    // A value given to the preset pointer itself in data leaves the owned block where it is.
    gmdCLookAtComponent::ResLookAtInfo* const presets = m_lookAt->GetPresets();
    PropertyValueRecord record;
    record.m_nameHash = "m_ResInfo"_h;
    record.m_value = ParamValue::Text("not a pointer");
    ApplyPropertyValues(m_lookAt->GetPropertyTable(), m_lookAt, &record, 1);
    EXPECT_EQ(m_lookAt->GetPresets(), presets);
    EXPECT_EQ(varo::gmdCLookAtComponentPeek::GetJointCount(*m_lookAt), 0);
    Aim(5.0f, 0.0f, 0.0f);
    m_lookAt->SetState(gmdCLookAtComponent::kFollowUnlimited);
    Frames(2);  // no joints: nothing to turn, nothing read
    EXPECT_EQ(m_lookAt->FindPreset(0), 0);
}

// The default preset makes the owner's animation keep a copy of its pose; without an animation
// component only the preset is chosen.
TEST_F(LookAtTest, TheDefaultPresetMakesTheAnimationKeepAPoseCopy) {
    Frames(1);
    m_lookAt->m_DefaultResCrc = 0;
    m_lookAt->UseDefaultPreset();  // no animation component: nothing else happens
    gmdCAnimation* animation = FindAnimation(m_object, true);
    ASSERT_NE(animation, nullptr);
    EXPECT_EQ(animation->m_keepPoseCopy, 0u);
    m_lookAt->UseDefaultPreset();
    EXPECT_EQ(animation->m_keepPoseCopy, 1u);
}

}  // namespace
}  // namespace varo::test
