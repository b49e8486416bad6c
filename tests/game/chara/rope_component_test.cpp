// The rope component's settings: the table, the array set-ups from data, the counts that data can
// never raise past the arrays, the weight setter, the type and the creation by class name.
#include "game/chara/rope_component.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/app/frame_loop.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/model/bone_pose.h"
#include "engine/object/component_type.h"
#include "engine/object/property/param_value.h"
#include "engine/object/property/property.h"
#include "game/chara/chara_mot_event.h"
#include "tests/engine/physics/object_physics_fixture.h"
#include "tests/support/peek/game/chara/rope_component_peek.h"

namespace vesk {
namespace {

using varo::operator""_h;
using varo::ParamValue;
using varo::PropertyValueRecord;

PropertyValueRecord RopeRec(uint32_t hash, ParamValue value, uint16_t descendants = 0, uint16_t element = 0) {
    PropertyValueRecord r;
    r.m_nameHash = hash;
    r.m_value = value;
    r.m_descendantCount = descendants;
    r.m_elementIndex = element;
    return r;
}

class RopeComponentTest : public varo::test::ObjectPhysicsFixture {
protected:
    void SetUp() override {
        ObjectPhysicsFixture::SetUp();
        varo::assetwriter::SkeletonBone root;
        root.name = "root";
        model = MakeModel("roped", {root});
        ASSERT_NE(model, nullptr);
        rope = CreateRopeComponent(model, 7);
        ASSERT_NE(rope, nullptr);
    }
    void Apply(std::vector<PropertyValueRecord> records) {
        varo::ApplyPropertyValues(rope->GetPropertyTable(), rope, records.data(),
                                  static_cast<uint32_t>(records.size()));
    }
    varo::CModelObject* model = nullptr;
    CRopeComponent* rope = nullptr;
};

TEST(RopeComponentSettings, TheTableOrderTheDefaultsAndTheType) {
    ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
    const varo::PropertyDescTable* table = CRopeComponent::PropertyTable();
    EXPECT_EQ(table->m_base, varo::CComponent::PropertyTable());
    const std::vector<std::string> names = {
        "m_globalWeight", "m_limitGravityVeloY", "m_veloYRate",   "m_groundIntpRate",    "m_isEnableGravity",
        "m_groundRotLimit", "m_isSetGround",     "SetupInfoNum",  "m_keyInfo",           "m_keyInfoNum",
        "SetupGroundInfoNum", "m_groundInfo",    "m_groundInfoNum"};
    ASSERT_EQ(table->m_count, names.size());
    for (uint32_t i = 0; i < table->m_count; ++i) EXPECT_EQ(table->m_entries[i].m_name, names[i]) << i;
    // The set-up entries take a value but keep none; the arrays take no value of their own.
    for (const char* writeOnly : {"SetupInfoNum", "SetupGroundInfoNum"}) {
        const varo::PropertyDesc* d = table->Find(varo::CalcNameHash(writeOnly));
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->m_copyOut, nullptr);
        EXPECT_NE(d->m_copyIn, nullptr);
    }
    for (const char* array : {"m_keyInfo", "m_groundInfo"}) EXPECT_TRUE(table->Find(varo::CalcNameHash(array))->IsReadOnly());
    EXPECT_EQ(CRopeComponent::KEY_INFO::PropertyTable()->m_count, 6u);
    EXPECT_EQ(CRopeComponent::GROUND_INFO::PropertyTable()->m_count, 3u);

    CRopeComponent rope;
    EXPECT_FLOAT_EQ(rope.m_veloYRate, 0.5f);
    EXPECT_FLOAT_EQ(rope.m_groundIntpRate, 0.5f);
    EXPECT_FLOAT_EQ(rope.m_groundRotLimit, 0.1f);
    EXPECT_EQ(rope.m_globalWeight, 0.0f);
    EXPECT_EQ(rope.GetKeyInfo(), nullptr);
    EXPECT_FALSE(rope.m_isEnableGravity);
    EXPECT_STREQ(rope.GetComponentType()->GetName(), "CRopeComponent");
    EXPECT_EQ(rope.GetComponentType()->GetPhaseMask(), varo::kPhase04);
    // The weight is never negative (nor NaN) and has no upper limit.
    const struct {
        float in, stored;
    } weights[] = {{-0.5f, 0.0f}, {2.0f, 2.0f}, {NAN, 0.0f}, {0.0f, 0.0f}};
    for (const auto& w : weights) {
        rope.SetGlobalWeight(w.in);
        EXPECT_EQ(rope.GetGlobalWeight(), w.stored) << w.in;
    }
    ASSERT_NE(varo::FindClassRegistration("CRopeComponent"_h), nullptr);
    EXPECT_FALSE(varo::IsClassCreatorPending(varo::FindClassRegistration("CRopeComponent"_h)));
}

TEST_F(RopeComponentTest, DataSetsTheArraysUpOnceAndFillsTheirRecords) {
    EXPECT_EQ(FindRopeComponent(model), rope);
    EXPECT_TRUE(rope->IsInTypeList());
    Apply({RopeRec("SetupInfoNum"_h, ParamValue::Int(3)), RopeRec("SetupGroundInfoNum"_h, ParamValue::Int(2))});
    ASSERT_NE(rope->GetKeyInfo(), nullptr);
    ASSERT_NE(vesk::RopeComponentPeek::GetGroundInfo(*rope), nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(rope->GetKeyInfo()) % 16, 0u);
    EXPECT_EQ(vesk::RopeComponentPeek::GetKeyInfoNum(*rope), 3u);
    EXPECT_EQ(vesk::RopeComponentPeek::GetGroundInfoNum(*rope), 2u);
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rope->GetKeyInfo()[i].limitRot, -1.0f);
        EXPECT_EQ(rope->GetKeyInfo()[i].limitRotZ, -1.0f);
        EXPECT_EQ(rope->GetKeyInfo()[i].boneIndex, 0xFFFF);
    }
    for (uint32_t i = 0; i < 2; ++i)
        EXPECT_EQ(vesk::RopeComponentPeek::GetGroundInfo(*rope)[i].boneIndex, 0xFFFF);
    for (uint32_t i = 0; i < 2; ++i)
        EXPECT_EQ(vesk::RopeComponentPeek::GetGroundInfo(*rope)[i].parentEntry, 0xFFFF);
    // A second set-up of an array does nothing.
    Apply({RopeRec("SetupInfoNum"_h, ParamValue::Int(5))});
    EXPECT_EQ(vesk::RopeComponentPeek::GetKeyInfoNum(*rope), 3u);
    EXPECT_EQ(vesk::RopeComponentPeek::GetKeyInfoCapacity(*rope), 3u);

    // Elements are written through their own tables; one past the count is not reached.
    Apply({RopeRec("m_keyInfo"_h, ParamValue::Int(0), 2, 1), RopeRec("boneNameCrc"_h, ParamValue::UInt("tail_1"_h)),
           RopeRec("weight"_h, ParamValue::Float(0.25f)), RopeRec("m_groundInfo"_h, ParamValue::Int(0), 1, 1),
           RopeRec("height"_h, ParamValue::Float(0.3f)), RopeRec("m_keyInfo"_h, ParamValue::Int(0), 1, 3),
           RopeRec("weight"_h, ParamValue::Float(9.0f)), RopeRec("m_globalWeight"_h, ParamValue::Float(0.75f))});
    EXPECT_EQ(rope->GetKeyInfo()[1].boneNameCrc, "tail_1"_h);
    EXPECT_FLOAT_EQ(rope->GetKeyInfo()[1].weight, 0.25f);
    EXPECT_FLOAT_EQ(vesk::RopeComponentPeek::GetGroundInfo(*rope)[1].height, 0.3f);
    for (uint32_t i = 0; i < 3; ++i) EXPECT_NE(rope->GetKeyInfo()[i].weight, 9.0f) << i;
    EXPECT_FLOAT_EQ(rope->m_globalWeight, 0.75f);
    // The array pointer itself takes no value from data.
    CRopeComponent::KEY_INFO* keys = rope->GetKeyInfo();
    Apply({RopeRec("m_keyInfo"_h, ParamValue::Text("not a record"))});
    EXPECT_EQ(rope->GetKeyInfo(), keys);
}

TEST_F(RopeComponentTest, ACountWrittenByDataNeverPassesItsArray) {
    // Before the set-up there is nothing to count.
    Apply({RopeRec("m_keyInfoNum"_h, ParamValue::Int(40)), RopeRec("m_groundInfoNum"_h, ParamValue::Int(7))});
    EXPECT_EQ(vesk::RopeComponentPeek::GetKeyInfoNum(*rope), 0u);
    EXPECT_EQ(vesk::RopeComponentPeek::GetGroundInfoNum(*rope), 0u);
    Apply({RopeRec("SetupInfoNum"_h, ParamValue::Int(2)), RopeRec("m_keyInfoNum"_h, ParamValue::Int(40)),
           RopeRec("SetupGroundInfoNum"_h, ParamValue::Int(4)), RopeRec("m_groundInfoNum"_h, ParamValue::Int(1))});
    EXPECT_EQ(vesk::RopeComponentPeek::GetKeyInfoNum(*rope), 2u);  // clamped
    EXPECT_EQ(vesk::RopeComponentPeek::GetGroundInfoNum(*rope), 1u);  // a lower count is taken
    // An element past the lowered count is out of reach, and comes back with the count.
    Apply({RopeRec("m_groundInfo"_h, ParamValue::Int(0), 1, 2), RopeRec("gravity"_h, ParamValue::Float(3.0f))});
    EXPECT_EQ(vesk::RopeComponentPeek::GetGroundInfo(*rope)[2].gravity, 0.0f);
    Apply({RopeRec("m_groundInfoNum"_h, ParamValue::Int(4)), RopeRec("m_groundInfo"_h, ParamValue::Int(0), 1, 2),
           RopeRec("gravity"_h, ParamValue::Float(3.0f))});
    EXPECT_FLOAT_EQ(vesk::RopeComponentPeek::GetGroundInfo(*rope)[2].gravity, 3.0f);
    // Set-ups that take nothing.
    CRopeComponent other;
    EXPECT_FALSE(other.SetupKeyInfo(0));
    EXPECT_FALSE(other.SetupGroundInfo(0x10000));
    EXPECT_EQ(other.GetKeyInfo(), nullptr);
}

// ---- the chains ----

// A chain "root" - "a" - "b" - "c" hanging one unit per bone below the root, which is the key bone.
class RopeChainTest : public varo::test::ObjectPhysicsFixture {
protected:
    void SetUp() override {
        ObjectPhysicsFixture::SetUp();
        std::vector<varo::assetwriter::SkeletonBone> bones(4);
        const char* names[] = {"root", "a", "b", "c"};
        for (int i = 0; i < 4; ++i) {
            bones[i].name = names[i];
            bones[i].parent = i - 1;
            if (i > 0) bones[i].translation = {0, -1, 0};
        }
        model = MakeModel("rope", bones);
        ASSERT_NE(model, nullptr);
        rope = CreateRopeComponent(model, 7);
        ASSERT_NE(rope, nullptr);
        ASSERT_TRUE(rope->SetupKeyInfo(2));
        rope->GetKeyInfo()[0].boneNameCrc = "root"_h;
        rope->GetKeyInfo()[1].boneNameCrc = "no_such_bone"_h;
        rope->SetGlobalWeight(1.0f);
    }
    // The program's frames: the component runs in its phase of each.
    static void Frames(int count) {
        for (int i = 0; i < count; ++i) varo::RunFrame(1.0f / 60.0f);
    }
    varo::TVector3 Stored(uint16_t bone) const {
        const varo::TVector4& p = vesk::RopeComponentPeek::GetStoredPositions(*rope)[bone];
        return varo::TVector3(p.x, p.y, p.z);
    }
    void Roll(float angle) {
        model->SetLocalRot(varo::TVector4(0.0f, 0.0f, std::sin(angle * 0.5f), std::cos(angle * 0.5f)));
    }
    varo::CModelObject* model = nullptr;
    CRopeComponent* rope = nullptr;
};

TEST_F(RopeChainTest, TheFirstFrameBuildsTheChainsBelowTheKeyBonesAndSkipsMissingOnes) {
    Frames(1);
    ASSERT_TRUE(rope->IsReady());
    EXPECT_EQ(rope->GetKeyInfo()[0].boneIndex, 0);
    EXPECT_EQ(rope->GetKeyInfo()[1].boneIndex, 0xFFFF);
    ASSERT_EQ(vesk::RopeComponentPeek::GetChainCount(*rope), 3);
    for (uint16_t i = 0; i < 3; ++i) {
        EXPECT_EQ(rope->GetChainBone(i), i + 1);
        EXPECT_EQ(rope->GetChainKey(i), 0);
        EXPECT_EQ(rope->GetChainDepth(i), i);
    }
    EXPECT_EQ(rope->GetChainBone(3), 0xFFFF);
    EXPECT_NEAR(Stored(3).y, -3.0f, 1e-5f);
    EXPECT_EQ(rope->FindKeyInfo(0), &rope->GetKeyInfo()[0]);
    EXPECT_EQ(rope->FindKeyInfo(2), nullptr);
}

// Rolled by 1 radian, a chain of weight 0 keeps where it hung as far as its limit allows, a chain
// of full weight follows the animation, and a global weight of 0 leaves the pose as it is.
TEST_F(RopeChainTest, AChainTrailsWithinItsLimitByItsWeightAndTheGlobalWeight) {
    struct Case {
        float weight;
        float limit;
        float global;
        float hangAngle;  // the first chain bone's angle from straight down, after the roll
    } cases[] = {{0.0f, 0.25f, 1.0f, 0.75f}, {1.0f, 0.25f, 1.0f, 1.0f}, {0.0f, 0.25f, 0.0f, 1.0f},
                 {0.0f, -1.0f, 1.0f, 0.0f}};
    for (const Case& c : cases) {
        Roll(0.0f);
        model->GetModel().ResetPose();
        rope->GetKeyInfo()[0].weight = c.weight;
        rope->GetKeyInfo()[0].limitRot = c.limit;
        // Settled hanging straight down (no model component animates the pose here, so the
        // settling frames leave it untouched).
        rope->SetGlobalWeight(0.0f);
        Frames(2);
        ASSERT_TRUE(rope->IsReady());
        rope->SetGlobalWeight(c.global);
        const varo::BONE_POSE before = model->GetModel().GetLocalPose()[1];
        Roll(1.0f);
        Frames(1);
        const varo::TVector3 a = Stored(1);
        EXPECT_NEAR(std::atan2(a.x, -a.y), c.hangAngle, 2e-3f) << c.weight << " " << c.limit << " " << c.global;
        EXPECT_NEAR(varo::LengthVec3(a), 1.0f, 1e-4f);
        if (c.global == 0.0f) {
            const varo::BONE_POSE& after = model->GetModel().GetLocalPose()[1];
            EXPECT_EQ(after.translation.y, before.translation.y);
            EXPECT_EQ(after.rotation.w, before.rotation.w);
        }
    }
}

// A bone below its ground radius is lifted by the ground rate's share of the depth each frame.
TEST_F(RopeChainTest, ABoneUnderTheGroundIsLiftedByTheRateOfItsDepth) {
    AddStatic(plat::physics::Geometry::Box({10, 0.5f, 10}), plat::physics::Pose{{0, -2.0f, 0}},
              plat::physics::FilterData{0x1, 0, 0, 0});  // top at -1.5
    rope->GetKeyInfo()[0].weight = 1.0f;
    ASSERT_TRUE(rope->SetupGroundInfo(1));
    vesk::RopeComponentPeek::GetGroundInfo(*rope)[0].boneNameCrc = "c"_h;
    vesk::RopeComponentPeek::GetGroundInfo(*rope)[0].height = 0.2f;
    rope->m_isSetGround = true;
    rope->m_groundIntpRate = 0.5f;
    Frames(1);
    ASSERT_TRUE(rope->IsReady());
    EXPECT_EQ(vesk::RopeComponentPeek::GetGroundInfo(*rope)[0].boneIndex, 3);
    Frames(1);
    // c hangs at -3, 1.5 under the ground: it rises by (0.2 + 1.5) * 0.5.
    EXPECT_EQ(vesk::RopeComponentPeek::GetGroundInfo(*rope)[0].grounded, 1);
    EXPECT_NEAR(vesk::RopeComponentPeek::GetGroundInfo(*rope)[0].groundHeight, -1.5f, 1e-3f);
    EXPECT_NEAR(Stored(3).y, -3.0f + 0.85f, 2e-3f);
    EXPECT_NEAR(Stored(2).y, -2.0f, 1e-4f);  // b is no ground bone
}

TEST(RopeMath, AnglesBetweenVectorsAndTheWrappedLerp) {
    using varo::TVector3;
    struct Angle {
        TVector3 a, b;
        float angle;
    } angles[] = {{{1, 0, 0}, {0, 2, 0}, 1.5707964f},  {{1, 0, 0}, {1, 1, 0}, 0.7853982f},
                  {{1, 0, 0}, {3, 0, 0}, 0.0f},        {{1, 0, 0}, {-1, 0, 0}, 0.0f},
                  {{1e-4f, 0, 0}, {0, 1e-4f, 0}, 0.0f}};
    for (const Angle& c : angles) EXPECT_NEAR(AngleBetween(c.a, c.b), c.angle, 1e-5f) << c.angle;
    // Toward b along the shorter arc, across the wrap.
    EXPECT_NEAR(LerpAngleWrapped(0.0f, 1.0f, 0.25f), 0.25f, 1e-6f);
    EXPECT_NEAR(LerpAngleWrapped(3.0f, -3.0f, 0.5f), 3.0f + (6.2831853f - 6.0f) * 0.5f, 1e-5f);
    EXPECT_NEAR(LerpAngleWrapped(-3.0f, 3.0f, 1.0f), -3.0f - (6.2831853f - 6.0f), 1e-5f);
}

// A motion key moves the rope's weight towards its target so that the target is reached at the
// key's end, sets the two flags it gives, and stores no negative weight.
TEST_F(RopeComponentTest, TheRopeWeightMotionEventReachesItsTargetAtTheKeysEnd) {
    CCharaMotEvent events;
    events.SetObject(model);
    const auto send = [&events](std::vector<ParamValue> params, float current, float previous, float end) {
        const float timing[5] = {current, 1.0f, 0.0f, end, previous};
        ParamValue args[3] = {
            params.empty() ? ParamValue{0, varo::kParamArray, 0}
                           : ParamValue::Values(params.data(), static_cast<uint32_t>(params.size())),
            ParamValue::UInt("attack"_h), ParamValue::Array32(varo::kParamFloat, timing, 5)};
        return events.SendEvent("OnEventSetRopeWeight"_h, args, 3);
    };
    rope->SetGlobalWeight(1.0f);
    EXPECT_FALSE(send({}, 0.5f, 0.4f, 0.8f));
    // Halfway from the previous ratio to the end: half of the way to the target.
    ASSERT_TRUE(send({ParamValue::Float(0.0f)}, 0.6f, 0.4f, 0.8f));
    EXPECT_FLOAT_EQ(rope->GetGlobalWeight(), 0.5f);
    EXPECT_FALSE(rope->m_isEnableGravity);
    ASSERT_TRUE(send({ParamValue::Float(0.0f), ParamValue::Int(1), ParamValue::Int(1)}, 0.8f, 0.6f, 0.8f));
    EXPECT_FLOAT_EQ(rope->GetGlobalWeight(), 0.0f);
    EXPECT_TRUE(rope->m_isEnableGravity);
    EXPECT_TRUE(rope->m_isSetGround);
    // Past the end (or a key ending where the last frame stood): the target at once.
    ASSERT_TRUE(send({ParamValue::Float(2.0f), ParamValue::Int(0)}, 0.9f, 0.7f, 0.8f));
    EXPECT_FLOAT_EQ(rope->GetGlobalWeight(), 2.0f);
    EXPECT_FALSE(rope->m_isEnableGravity);
    EXPECT_TRUE(rope->m_isSetGround);
    ASSERT_TRUE(send({ParamValue::Float(-1.0f)}, 0.5f, 0.5f, 0.5f));
    EXPECT_FLOAT_EQ(rope->GetGlobalWeight(), 0.0f);
    events.SetObject(nullptr);
}

}  // namespace
}  // namespace vesk
