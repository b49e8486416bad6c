// Pose, bone and random custom parameters: additions to bones over frames, the one-entry bone
// cache (bone hash 0 acts on bone 0), quarter turns, bone reads into value components, the
// evaluate-once rule between "customParamUpdate" and "uniBlockPropUpdate", and stepped randoms.
#include "engine/model/custom_param_pose.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "engine/foundation/euler.h"
#include "engine/foundation/math.h"
#include "engine/object/property/custom_param_property.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tests/support/peek/engine/model/custom_param_pose_peek.h"

namespace varo::test {
namespace {

// Moves values between custom parameters and a model's bones in both directions and checks the
// results frame by frame. The fixture gives the object zeroed parameters "p", "q" and "r". Pose
// records add them to the local pose during RunFrame, bone references write bone data back into
// them on a message or a direct Evaluate, and random records refill them when a motion event
// arrives. As in set-up here, the parameters come first and the properties that name them follow.
class CustomPoseTest : public CustomParamTest {
protected:
    void SetUp() override {
        CustomParamTest::SetUp();
        m_obj = MakeModel("model");
        ASSERT_NE(m_obj, nullptr);
        static const float zero[4] = {0, 0, 0, 0};
        std::vector<StoredValue> values = {{"ParamsNum", ParamValue::UInt(3)}};
        const char* names[3] = {"p", "q", "r"};
        for (uint16_t i = 0; i < 3; ++i) {
            values.push_back(Group(i, 2));
            values.push_back({"name", ParamValue::Text(names[i])});
            values.push_back({"param", ParamValue::Array32(kParamFloat, zero, 4)});
        }
        ASSERT_NE(CreateWith<CCustomParamProperty>(m_obj, "CCustomParamProperty"_h, values), nullptr);
    }
    // Sets are keyed by the owner's name hash, so the owner picks the set and the name picks the
    // parameter inside it. Both must exist, because the result is dereferenced without a check.
    TVector4& Value(CObject* owner, const char* name) {
        const uint32_t set = Ctrl().FindSet(owner->GetNameCrc());
        return Ctrl().GetParam(Ctrl().FindParam(CalcNameHash(name), set))->m_value;
    }
    // Type 1 adds to the translation, 2 to the scale, and 3 turns the bone by angles in degrees.
    // The bone is passed as a hash, not as a name, so that a test can pass 0. Mask bits 0 to 2
    // stand for x, y and z.
    static std::vector<StoredValue> PoseRecord(uint16_t element, uint32_t bone, uint8_t type,
                                               const char* param, uint8_t mask) {
        return {Group(element, 4),
                {"nameCrc", ParamValue::UInt(bone)},
                {"setType", ParamValue::UInt(type)},
                {"refParamNameCrc", ParamValue::UInt(CalcNameHash(param))},
                {"refParamType", ParamValue::UInt(mask)}};
    }
    // ParamsNum is taken from the list's size, while the element numbers are already inside the
    // records, so callers number them from 0 without gaps.
    CCustomAddPose* MakePose(const std::vector<std::vector<StoredValue>>& records) {
        std::vector<StoredValue> values = {
            {"ParamsNum", ParamValue::UInt(static_cast<uint32_t>(records.size()))}};
        for (const auto& r : records) values.insert(values.end(), r.begin(), r.end());
        return CreateWith<CCustomAddPose>(m_obj, "CCustomAddPose"_h, values);
    }
    // Needs an existing local pose, which a frame or ResetPose makes. Without a skeleton the pose
    // pointer stays null.
    BONE_POSE& Bone(uint16_t i) { return m_obj->GetModel().GetLocalPose()[i]; }

    CModelObject* m_obj = nullptr;
};

TEST_F(CustomPoseTest, ScaleAndTranslationAddOverFramesWithOneLookupPerBone) {
    // Mask 5 is binary 101, so the 9 that "p" holds in y must never reach the scale.
    auto* pose = MakePose({PoseRecord(0, "arm"_h, 2, "p", 5),  // scale x and z only
                           PoseRecord(1, "arm"_h, 1, "q", 7), PoseRecord(2, "nobone"_h, 1, "q", 7)});
    ASSERT_NE(pose, nullptr);
    EXPECT_FALSE(pose->ReceivesMessages());
    Value(m_obj, "p") = TVector4(0.5f, 9.0f, 0.25f, 0.0f);
    Value(m_obj, "q") = TVector4(1.0f, 2.0f, 3.0f, 0.0f);
    const uint16_t arm = m_obj->GetModel().FindBoneIndex("arm"_h);
    ASSERT_EQ(arm, 1);
    for (int frame = 1; frame <= 3; ++frame) {
        RunFrame(1.0f / 30.0f);
        // After frame 3 the scale is 1 + 3 * 0.5 = 2.5 in x and 1 + 3 * 0.25 = 1.75 in z, and the
        // translation is 3 * 2 = 6 in y.
        EXPECT_FLOAT_EQ(Bone(arm).scale.x, 1.0f + 0.5f * frame);
        EXPECT_FLOAT_EQ(Bone(arm).scale.y, 1.0f);
        EXPECT_FLOAT_EQ(Bone(arm).scale.z, 1.0f + 0.25f * frame);
        EXPECT_FLOAT_EQ(Bone(arm).translation.y, 2.0f * frame);
    }
    // Sorted by bone hash: the two "arm" records share one lookup, the missing bone has its own.
    EXPECT_EQ(varo::CustomAddPosePeek::GetBoneLookupCount(*pose), 3u * 2u);
    EXPECT_EQ(FindModelComponent(m_obj)->m_changedRefreshCount, 3u);
}

TEST_F(CustomPoseTest, RotationIsAQuarterTurnOnTheRightAndBoneHashZeroMeansBoneZero) {
    ASSERT_NE(MakePose({PoseRecord(0, "head"_h, 3, "p", 7), PoseRecord(1, 0, 1, "q", 1)}), nullptr);
    RunFrame(1.0f / 30.0f);  // values 0: the pose is made, nothing moves
    const uint16_t head = m_obj->GetModel().FindBoneIndex("head"_h);
    // A copy, not a reference, because the next frame changes the bone in place.
    const TVector4 before = Bone(head).rotation;
    Value(m_obj, "p") = TVector4(0.0f, 90.0f, 0.0f, 0.0f);
    Value(m_obj, "q") = TVector4(4.0f, 0.0f, 0.0f, 0.0f);
    RunFrame(1.0f / 30.0f);
    const TVector4 quarterY = MakeQuatFromEulerZYX(0.0f, 90.0f * 0.017453292f, 0.0f);
    // A quaternion holds half the angle, so a 90 degree turn about y has y = sin(45 degrees),
    // about 0.7071. This checks the expected value itself before it is used.
    EXPECT_NEAR(quarterY.y, std::sin(kPi / 4), 1e-6f);
    // The old rotation stands on the left, so the turn is made about the bone's own axes; swapping
    // the operands would turn it about the parent's.
    const TVector4 expected = QuatMultiply(before, quarterY);
    EXPECT_FLOAT_EQ(Bone(head).rotation.y, expected.y);
    EXPECT_FLOAT_EQ(Bone(head).rotation.w, expected.w);
    EXPECT_FLOAT_EQ(Bone(0).translation.x, 0.0f + 4.0f);  // bone hash 0 acted on bone 0
}

// Covers two owners: a plain object that has no model at all, and a model whose skeleton is
// removed before the frame runs.
TEST_F(CustomPoseTest, APoseWithoutModelOrSkeletonDoesNothing) {
    CObject* plain = MakeObject("plain");
    auto* pose = CreateWith<CCustomAddPose>(
        plain, "CCustomAddPose"_h,
        {{"ParamsNum", ParamValue::UInt(1)}, Group(0, 1), {"nameCrc", ParamValue::UInt("arm"_h)}});
    ASSERT_NE(pose, nullptr);
    m_obj->GetModel().SetSkeleton(nullptr);
    ASSERT_NE(MakePose({PoseRecord(0, "arm"_h, 1, "p", 7)}), nullptr);
    RunFrame(1.0f / 30.0f);
    EXPECT_EQ(m_obj->GetModel().GetLocalPose(), nullptr);
}

// Adds builders for records that read a bone into a parameter. The inherited "p", "q" and "r"
// become the targets here instead of the sources.
class CustomRefBoneTest : public CustomPoseTest {
protected:
    CCustomParamRefBone* MakeRefBone(CObject* owner, const std::vector<std::vector<StoredValue>>& records) {
        std::vector<StoredValue> values = {
            {"ParamsNum", ParamValue::UInt(static_cast<uint32_t>(records.size()))}};
        for (const auto& r : records) values.insert(values.end(), r.begin(), r.end());
        return CreateWith<CCustomParamRefBone>(owner, "CCustomParamRefBone"_h, values);
    }
    // The low four bits of refType are the component mask and the bits above them the kind: 1
    // translation, 2 scale, 4 the z axis. The selected components are written one after another
    // from index setType. An obj of 0 means the owner's own model. Space 0 reads the local pose, 1
    // is model space, and 2 also applies the owner's world matrix.
    static std::vector<StoredValue> Ref(uint16_t element, const char* param, uint32_t obj, uint32_t bone,
                                        uint32_t refType, uint8_t setType, uint8_t space) {
        return {Group(element, 6),
                {"nameCrc", ParamValue::UInt(CalcNameHash(param))},
                {"setType", ParamValue::UInt(setType)},
                {"objNameCrc", ParamValue::UInt(obj)},
                {"boneNameCrc", ParamValue::UInt(bone)},
                {"boneSpace", ParamValue::UInt(space)},
                {"boneRefType", ParamValue::UInt(refType)}};
    }
};

TEST_F(CustomRefBoneTest, BoneValuesLandInTheSelectedComponents) {
    // Makes the pose without running a frame, so that bone 2, the head, can be given known values.
    ASSERT_TRUE(m_obj->GetModel().ResetPose(0));
    m_obj->GetModel().GetLocalPose()[2].translation = TVector4(5.0f, 6.0f, 7.0f, 0.0f);
    m_obj->GetModel().GetLocalPose()[2].scale = TVector4(2.0f, 3.0f, 4.0f, 0.0f);
    auto* ref = MakeRefBone(m_obj, {Ref(0, "p", 0, "head"_h, 0x16, 1, 0),  // kind 1, mask 0110
                                    Ref(1, "q", 0, "head"_h, 0x2F, 2, 0),  // kind 2, mask 1111 from 2
                                    Ref(2, "r", 0, "head"_h, 0x47, 0, 1)});  // kind 4: z axis, model space
    ASSERT_NE(ref, nullptr);
    // The -1 marks components that the records must leave alone.
    Value(m_obj, "p") = TVector4(-1, -1, -1, -1);
    Value(m_obj, "q") = TVector4(-1, -1, -1, -1);
    EXPECT_TRUE(m_obj->SendEventToLink(ref, "customParamUpdate"_h, nullptr, 0));
    const TVector4& p = Value(m_obj, "p");
    EXPECT_EQ(p.x, -1.0f);
    // Mask 0110 picks y and z of (5, 6, 7), and writing from index 1 puts 6 in y and 7 in z.
    EXPECT_EQ(p.y, 6.0f);
    EXPECT_EQ(p.z, 7.0f);
    EXPECT_EQ(p.w, -1.0f);
    const TVector4& q = Value(m_obj, "q");
    EXPECT_EQ(q.y, -1.0f);
    // The scale (2, 3, 4) is written from index 2: 2 goes to z, 3 to w, and the rest is dropped
    // instead of running past the vector.
    EXPECT_EQ(q.z, 2.0f);  // only two components fit from index 2
    EXPECT_EQ(q.w, 3.0f);
    const TVector4& r = Value(m_obj, "r");  // bind matrix is identity: z axis (0, 0, 1)
    EXPECT_EQ(r.x, 0.0f);
    EXPECT_EQ(r.z, 1.0f);
}

TEST_F(CustomRefBoneTest, EvaluatedOncePerFrameWhenAskedFirst) {
    auto* ref = MakeRefBone(m_obj, {Ref(0, "p", 0, "arm"_h, 0x11, 0, 1)});
    ASSERT_NE(ref, nullptr);
    EXPECT_TRUE(ref->ReceivesMessages());
    m_obj->GetModel().ResetPose(0);
    RunFrame(1.0f / 30.0f);  // "uniBlockPropUpdate" alone evaluates
    RunFrame(1.0f / 30.0f);
    // With no earlier request, each of the two frames evaluates once.
    EXPECT_EQ(varo::CustomParamRefBonePeek::GetEvaluationCount(*ref), 2u);
    EXPECT_EQ(Value(m_obj, "p").x, 1.0f);  // arm's model-space translation x
    // A light asks first in the frame: the model component's request is skipped once.
    EXPECT_TRUE(m_obj->SendEvent("customParamUpdate"_h));
    RunFrame(1.0f / 30.0f);
    EXPECT_EQ(varo::CustomParamRefBonePeek::GetEvaluationCount(*ref), 3u);
    // The mark has to be gone after the frame, or the next one would be skipped as well.
    EXPECT_FALSE(varo::CustomParamRefBonePeek::IsEvaluated(*ref));
    EXPECT_FALSE(m_obj->SendEventToLink(ref, "other"_h, nullptr, 0));
}

TEST_F(CustomRefBoneTest, OtherObjectsBonesAndMissingObjects) {
    CModelObject* other = MakeModel("other", nullptr, false);
    ASSERT_TRUE(other->GetModel().ResetPose(0));
    // The two objects are moved along different axes, so the result shows whose world matrix was
    // used.
    other->SetLocalPos(TVector3(0.0f, 10.0f, 0.0f));
    m_obj->SetLocalPos(TVector3(0.0f, 0.0f, 100.0f));
    auto* ref =
        MakeRefBone(m_obj, {Ref(0, "p", "other"_h, "head"_h, 0x17, 0, 1),
                            Ref(1, "q", "other"_h, "head"_h, 0x17, 0, 2),  // through the owner's world
                            Ref(2, "r", "ghost"_h, "head"_h, 0x17, 0, 0)});
    ASSERT_NE(ref, nullptr);
    Value(m_obj, "r") = TVector4(-5, -5, -5, -5);
    ASSERT_TRUE(ref->Evaluate());
    // Model space ignores both objects' positions, which leaves the bind translation alone.
    EXPECT_EQ(Value(m_obj, "p").x, 2.0f);  // head's bind matrix: translation x 2
    EXPECT_EQ(Value(m_obj, "q").z, 100.0f);  // carried through the owner's world matrix
    EXPECT_EQ(Value(m_obj, "r").x, -5.0f);  // no object: nothing read
    // The other object goes: its handle is stale and its bone is not read.
    Value(m_obj, "p") = TVector4(-5, -5, -5, -5);
    CObject::Delete(other);
    // Still returns true with its source objects gone; the records concerned are passed over and
    // their parameters keep the old values.
    ASSERT_TRUE(ref->Evaluate());
    EXPECT_EQ(Value(m_obj, "p").x, -5.0f);
}

TEST_F(CustomPoseTest, RandomValuesFollowTheStepsAndTheMotion) {
    // The three random floats are minimum, maximum and step, and the setType bits choose the
    // components: 0x9 is binary 1001, x and w. The last two records share "r" but write different
    // components, so neither disturbs the other.
    auto* random = CreateWith<CCustomAnimeRandom>(
        m_obj, "CCustomAnimeRandom"_h,
        {{"ParamsNum", ParamValue::UInt(4)},
         Group(0, 3),
         {"nameCrc", ParamValue::UInt("p"_h)},
         {"setType", ParamValue::UInt(0x9)},
         {"random", ParamValue::Array32(kParamFloat, (const float[]){0.0f, 10.0f, 2.5f}, 3)},
         Group(1, 4),
         {"nameCrc", ParamValue::UInt("q"_h)},
         {"setType", ParamValue::UInt(0x1)},
         {"animeNameCrc", ParamValue::UInt("walk"_h)},
         {"random", ParamValue::Array32(kParamFloat, (const float[]){3.0f, 3.0f, 1.0f}, 3)},
         Group(2, 3),
         {"nameCrc", ParamValue::UInt("r"_h)},
         {"setType", ParamValue::UInt(0x2)},
         {"random", ParamValue::Array32(kParamFloat, (const float[]){4.0f, 8.0f, 0.0f}, 3)},
         Group(3, 3),
         {"nameCrc", ParamValue::UInt("r"_h)},
         {"setType", ParamValue::UInt(0x4)},
         {"random", ParamValue::Array32(kParamFloat, (const float[]){1.0f, 9.0f, -2.0f}, 3)}});
    ASSERT_NE(random, nullptr);
    std::set<float> seen;
    // With five possible values, 200 draws make it extremely unlikely that one never turns up.
    for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(m_obj->SendEvent("gmdCObjectOnMotion"_h));  // no arguments: only "any motion"
        const TVector4& p = Value(m_obj, "p");
        // One draw serves all the components a record selects.
        EXPECT_EQ(p.x, p.w);
        seen.insert(p.x);
    }
    // (10 - 0) / 2.5 gives 4 steps and therefore five values, with the maximum included.
    EXPECT_EQ(seen, (std::set<float>{0.0f, 2.5f, 5.0f, 7.5f, 10.0f}));
    EXPECT_EQ(Value(m_obj, "q").x, 0.0f);  // a motion-specific record was not touched
    EXPECT_EQ(Value(m_obj, "r").y, 4.0f);  // step 0: the minimum
    EXPECT_EQ(Value(m_obj, "r").z, 1.0f);  // negative step: the minimum
    uint32_t walk = "walk"_h;
    ASSERT_TRUE(m_obj->SendEvent("gmdCObjectOnMotion"_h, &walk, 1));
    // Minimum and maximum are both 3, so the result is certain once the motion's hash matches.
    EXPECT_EQ(Value(m_obj, "q").x, 3.0f);
    EXPECT_FALSE(m_obj->SendEventToLink(random, "other"_h, nullptr, 0));
    // The quotient, about 1e60, is far beyond the range of a float or an integer count, so 0 steps
    // is the answer.
    EXPECT_EQ(CountRandomSteps(0.0f, 1e30f, 1e-30f), 0u);  // beyond any count: the minimum
    EXPECT_EQ(CountRandomSteps(0.0f, 10.0f, std::nanf("")), 0u);
}

}  // namespace
}  // namespace varo::test
