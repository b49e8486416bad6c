// The two gimmick motion components on a real object: a slide pushed by its acceleration within
// its horizontal speed limit and braked to a stop (which switches it off), and a float dropped
// half a unit, eased back up and then bobbing on its sine.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/class_registry.h"
#include "game/map/arrangement/map_object_properties.h"
#include "tests/engine/object/object_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;

class GimmickMotionTest : public varo::test::ObjectSystemTest {
protected:
    void SetUp() override {
        ObjectSystemTest::SetUp();
        ASSERT_EQ(varo::RunStartupRegistration().status, varo::StartupStatus::kOk);
        m_object = Make("slider");
        ASSERT_NE(m_object, nullptr);
    }
    template <class T>
    T* Add(uint32_t classHash) {
        return dynamic_cast<T*>(varo::CreateRegisteredObject(m_object, kArea, classHash));
    }
    varo::CObject* m_object = nullptr;
};

TEST_F(GimmickMotionTest, ASlideKeepsToItsSpeedLimitAndBrakesToAStopThatSwitchesItOff) {
    auto* accel = Add<CCharaAccelVec>("CCharaAccelVec"_h);
    ASSERT_NE(accel, nullptr);
    SetCharaAccel(*accel, varo::TVector3());  // no push: the component stays off
    EXPECT_FALSE(accel->m_isUpdate);
    accel->m_maxSpeed = 1.0f;
    SetCharaAccel(*accel, varo::TVector3(1.0f, 2.0f, 0.0f));
    accel->SetTimes(0.5f, 1.0f);
    const float expectedX[] = {0.25f, 0.75f, 1.25f};
    for (const float x : expectedX) {
        accel->UpdatePhase02();
        EXPECT_NEAR(m_object->GetLocalPos().x, x, 1e-5f);
    }
    EXPECT_NEAR(accel->m_velocity.x, 1.0f, 1e-5f);  // held at the limit
    EXPECT_NEAR(accel->m_velocity.y, 3.0f, 1e-5f);  // the vertical speed is not limited

    // Braking over long frames takes 90 % of the velocity times the factor each update, then
    // stops below a speed of 0.1.
    accel->m_accelerating = 0;
    accel->m_braking = 1;
    accel->m_brakeFactor = 0.8f;
    accel->SetTimes(2.0f, 1.0f);
    accel->UpdatePhase02();
    EXPECT_NEAR(accel->m_velocity.x, 0.28f, 1e-5f);
    EXPECT_EQ(accel->m_velocity.y, 0.0f);
    EXPECT_TRUE(accel->m_isUpdate);
    const varo::TVector3 at = m_object->GetLocalPos();
    accel->UpdatePhase02();
    EXPECT_FALSE(accel->m_isUpdate);
    EXPECT_EQ(accel->m_velocity.x, 0.0f);
    EXPECT_EQ(accel->m_braking, 0u);
    EXPECT_EQ(m_object->GetLocalPos().x, at.x);  // stopped where it was
}

TEST_F(GimmickMotionTest, AFloatDropsEasesBackUpAndThenBobs) {
    auto* floating = Add<CMapGimmickFloatObj>("CMapGimmickFloatObj"_h);
    ASSERT_NE(floating, nullptr);
    floating->SetTimes(0.1f, 1.0f);
    floating->UpdatePhase02();  // not active: nothing
    EXPECT_EQ(floating->m_stage, 0u);
    floating->m_initPos = varo::TVector3(1.0f, 5.0f, 0.0f);
    floating->m_maxDelta = 1.0f;
    floating->m_active = 1;
    floating->UpdatePhase02();
    EXPECT_EQ(floating->m_stage, 1u);
    EXPECT_LT(m_object->GetLocalPos().y, 5.0f);
    EXPECT_GT(m_object->GetLocalPos().y, 4.5f);  // dropped, then eased up in the same update
    for (int i = 0; i < 10 && floating->m_stage != 2; ++i) floating->UpdatePhase02();
    ASSERT_EQ(floating->m_stage, 2u);
    floating->m_nowDeltaSin = 0.5f;
    floating->UpdatePhase02();
    EXPECT_FLOAT_EQ(m_object->GetLocalPos().y, 5.0f + std::sin(0.5f));
    EXPECT_FLOAT_EQ(m_object->GetLocalPos().x, 1.0f);
    EXPECT_FLOAT_EQ(floating->m_nowDeltaSin, 0.6f);
}

}  // namespace
}  // namespace vesk
