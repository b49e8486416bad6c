// The movement settings: the movement component's property table and defaults, the U-turn
// record whose writes recompute its derived values (through the global parameter registry), and
// the rotation conversions.
#include "game/chara/movement/chara_move_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/foundation/euler.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/object/class_registry.h"
#include "engine/object/component_type.h"
#include "engine/object/property/global_param.h"

namespace vesk {
namespace {

using varo::operator""_h;

TEST(CharaMoveCtrlSettings, ThirteenFloatPropertiesWithTheirDefaultsAfterTheComponentTable) {
    // Start-up registration has to succeed before the property table or the class registry is
    // read, so a failure ends the test here.
    ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
    const varo::PropertyDescTable* table = CCharaMoveCtrl::PropertyTable();
    // A fatal check, because the loop below indexes both the table and the expected list up to 12.
    ASSERT_EQ(table->m_count, 13u);
    EXPECT_EQ(table->m_base, varo::CComponent::PropertyTable());
    // The order matters: entry i of the table is compared with element i of this list.
    const std::vector<std::pair<std::string, float>> expected = {
        {"m_junmp_y", 0.0f},
        {"m_jump_time", 0.0f},
        {"m_jump_origin_y", 0.0f},
        {"m_jump_velocity_y", 0.0f},
        {"m_climb_over_wall_accel_speed", 10.0f},
        {"m_climb_over_wall_init_speed", 3.0f},
        {"m_climb_over_wall_height", 0.5f},
        {"m_climb_over_wall_check_time", 0.1f},
        {"JUMP_ATK_STEP_RATE_UP", 0.3f},
        {"JUMP_ATK_STEP_RATE_DOWN", 0.3f},
        {"JUMP_ATK_STEP_RATE_RATE", 10.0f},
        {"JUMP_ATK_INTR_TIME", 16.0f},
        {"JUMP_ATK_MOVE_INTR_TIME", 8.0f},
    };
    CCharaMoveCtrl ctrl;
    for (uint32_t i = 0; i < 13; ++i) {
        const varo::PropertyDesc& d = table->m_entries[i];
        EXPECT_EQ(d.m_name, expected[i].first);
        // No expected default is -1, so a read that reports success but writes nothing still fails
        // the comparison.
        float value = -1.0f;
        // The entry is taken by index but its value is read by name hash, so this also proves that
        // the hash leads to the field with that entry's default.
        ASSERT_TRUE(table->GetRawByHash(d.m_nameHash, &ctrl, &value, sizeof value));
        EXPECT_FLOAT_EQ(value, expected[i].second) << d.m_name;
    }
    EXPECT_FLOAT_EQ(ctrl.m_atkIntrTime, 16.0f);
    EXPECT_FLOAT_EQ(ctrl.m_factors[3], 1.0f);
    EXPECT_EQ(ctrl.m_pCollision, nullptr);
    EXPECT_TRUE(ctrl.GetEnable());
    varo::CComponentType* type = ctrl.GetComponentType();
    EXPECT_STREQ(type->GetName(), "CCharaMoveCtrl");
    EXPECT_EQ(type->GetPhaseMask(), varo::kPhase02);

    // Made by name once the game has completed its class line; the registry counts it.
    varo::ClassRegistration* reg = varo::FindClassRegistration("CCharaMoveCtrl"_h);
    ASSERT_NE(reg, nullptr);
    EXPECT_FALSE(varo::IsClassCreatorPending(reg));
    // ctrl is still alive here, so the count is compared with this starting value and not with
    // zero.
    const uint32_t before = reg->m_liveCount;
    {
        // The inner scope destroys this second component before the last check, which must see the
        // count back at its start.
        CCharaMoveCtrl counted;
        EXPECT_EQ(reg->m_liveCount, before + 1);
    }
    EXPECT_EQ(reg->m_liveCount, before);
}

// The parameters live in one shared instance that outlasts a test. TearDown therefore writes the
// defaults back through the registry, the same path the tests use, so the derived cosines and
// radians are recomputed too.
class CharaCalcMoveParamTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk); }
    void TearDown() override {
        Set("m_standUturnDeg"_h, 165.0f);
        Set("m_runUturnDeg"_h, 150.0f);
        Set("m_uturnOffBankDeg"_h, 10.0f);
    }
    // The first argument is the hash of the property's name, and the second is the number to
    // store.
    static bool Set(uint32_t value, float degrees) {
        return varo::SetGlobalParamValue("CCharaCalcMoveParam"_h, value, varo::ParamValue::Float(degrees));
    }
};

TEST_F(CharaCalcMoveParamTest, DefaultsHoldTheirDerivedValuesFromTheStart) {
    const CharaCalcMoveParam& p = GetCharaCalcMoveParam();
    EXPECT_FLOAT_EQ(p.m_standUturnDeg, 165.0f);
    EXPECT_FLOAT_EQ(p.m_runUturnDeg, 150.0f);
    EXPECT_FLOAT_EQ(p.m_uturnOffBankDeg, 10.0f);
    // Angles are kept as cosines and the bank limit as radians: cos 165° = -0.9659, cos 150° =
    // -0.8660 and 10° = 0.1745 rad.
    EXPECT_FLOAT_EQ(p.standUturnCos, -0.9659258f);
    EXPECT_FLOAT_EQ(p.runUturnCos, -0.8660254f);
    EXPECT_FLOAT_EQ(p.uturnOffBankRad, 0.17453292f);
    const varo::GlobalParamRegistration* r = varo::FindGlobalParam("CCharaCalcMoveParam"_h);
    ASSERT_NE(r, nullptr);
    // The registry must hand out the very object the accessor returns, or writes by name would
    // never reach the values read here.
    EXPECT_EQ(r->m_getInstance(), &GetCharaCalcMoveParam());
    EXPECT_EQ(CharaCalcMoveParam::PropertyTable()->m_count, 3u);
}

TEST_F(CharaCalcMoveParamTest, AWrittenAngleTakesEffectAtOnce) {
    const CharaCalcMoveParam& p = GetCharaCalcMoveParam();
    // 180: only an input exactly opposite the facing is a U-turn from standing.
    ASSERT_TRUE(Set("m_standUturnDeg"_h, 180.0f));
    EXPECT_FLOAT_EQ(p.standUturnCos, -1.0f);
    EXPECT_TRUE(IsUturnAngle(p, -1.0f, 0.0f, false));
    // A cosine of -0.999 is about 177.4°, just short of the 180° now required.
    EXPECT_FALSE(IsUturnAngle(p, -0.999f, 0.0f, false));
    // Running keeps its own angle.
    EXPECT_TRUE(IsUturnAngle(p, -0.87f, 0.0f, true));
    ASSERT_TRUE(Set("m_runUturnDeg"_h, 120.0f));
    // The cosine is steep at 120°, so rounding in the degree conversion can show and a tolerance
    // is used. At 180° it is flat.
    EXPECT_NEAR(p.runUturnCos, -0.5f, 1e-6f);
    // A bank limit of 0: every bank, even 0, is at or above it, so nothing is a U-turn.
    EXPECT_TRUE(IsUturnAngle(p, -1.0f, 0.1f, false));
    // The bank of 0.1 rad above passed because it is below the default limit of 0.1745 rad.
    ASSERT_TRUE(Set("m_uturnOffBankDeg"_h, 0.0f));
    EXPECT_FLOAT_EQ(p.uturnOffBankRad, 0.0f);
    EXPECT_FALSE(IsUturnAngle(p, -1.0f, 0.0f, false));
    // An input of -1 meets the running limit of -0.5 too, so only the bank limit can refuse it.
    EXPECT_FALSE(IsUturnAngle(p, -1.0f, 0.0f, true));
}

TEST(CharaRotationConversions, TheTenMarkerPicksEulerAnglesOverAQuaternion) {
    // A unit quaternion's w lies between -1 and 1, so 10 cannot be mistaken for one.
    const varo::TVector4 euler(0.5f, 0.2f, 0.1f, 10.0f);
    const varo::TVector4 q = RotationToQuat(euler);
    const varo::TVector4 want = varo::MakeQuatFromEulerZYX(0.5f, 0.2f, 0.1f);
    EXPECT_FLOAT_EQ(q.x, want.x);
    EXPECT_FLOAT_EQ(q.w, want.w);
    const varo::TVector4 identity = RotationToQuat(varo::TVector4(0.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(identity.w, 1.0f);
    EXPECT_EQ(identity.x, 0.0f);
    // Both forms of one rotation read back as the same angles.
    const varo::TVector3 fromEuler = RotationToMatrixAngles(euler);
    // This w is a real quaternion component, so the call takes the other branch than the Euler
    // form did.
    const varo::TVector3 fromQuat = RotationToMatrixAngles(want);
    EXPECT_NEAR(fromEuler.x, 0.5f, 1e-5f);
    EXPECT_NEAR(fromEuler.y, 0.2f, 1e-5f);
    EXPECT_NEAR(fromEuler.z, 0.1f, 1e-5f);
    EXPECT_NEAR(fromQuat.x, 0.5f, 1e-5f);
    EXPECT_NEAR(fromQuat.y, 0.2f, 1e-5f);
    EXPECT_NEAR(fromQuat.z, 0.1f, 1e-5f);
}

TEST(CharaRotationConversions, YawPitchRollAndTheLargestComponent) {
    const varo::TVector3 zero = MatrixToYawPitchRoll(varo::GetIdentityMatrix34());
    EXPECT_EQ(zero.x, 0.0f);
    EXPECT_EQ(zero.y, 0.0f);
    EXPECT_EQ(zero.z, 0.0f);
    // Row 1, column 2 exactly 1: straight pitch, no yaw, the roll from row 0.
    varo::TMatrix34 pole;
    pole.m[1][2] = 1.0f;
    pole.m[0][0] = 1.0f;
    // Together these are the nonzero entries of a -90° turn about x: -sin(-90°) = 1 in row 1 and
    // sin(-90°) = -1 in row 2.
    pole.m[2][1] = -1.0f;
    const varo::TVector3 a = MatrixToYawPitchRoll(pole);
    EXPECT_FLOAT_EQ(a.x, -varo::kHalfPi);
    // At straight pitch, yaw and roll turn about the same line and cannot be told apart, so yaw is
    // fixed at 0 and roll takes the whole turn.
    EXPECT_EQ(a.y, 0.0f);
    EXPECT_FLOAT_EQ(a.z, 0.0f);
    // A plain yaw reads back as itself.
    const varo::TVector3 yaw = MatrixToYawPitchRoll(varo::MakeRotationYMatrix34(0.7f));
    EXPECT_NEAR(yaw.y, 0.7f, 1e-6f);
    EXPECT_NEAR(yaw.x, 0.0f, 1e-6f);
    EXPECT_FLOAT_EQ(MaxComponent(varo::TVector3(-1.0f, 3.0f, 2.0f)), 3.0f);
    // With all components negative, a maximum that started from 0 would fail, and so would one
    // that compared magnitudes, which would pick -5.
    EXPECT_FLOAT_EQ(MaxComponent(varo::TVector3(-5.0f, -3.0f, -4.0f)), -3.0f);
}

}  // namespace
}  // namespace vesk
