// The shake's events, its fading oscillation through the frame's phase 0x4, the freeze, and the
// last update that leaves the offset at 0.
#include "engine/model/shake_component.h"

#include <gtest/gtest.h>

#include <cmath>

#include "tests/engine/object/custom_param_fixture.h"
#include "tests/support/peek/engine/model/shake_component_peek.h"

namespace varo::test {
namespace {

using ShakeComponentTest = CustomParamTest;

constexpr float kDt = 1.0f / 30.0f;

TEST_F(ShakeComponentTest, ShakeArgumentsAndDefaults) {
    CObject* obj = MakeObject("shaker");
    auto* shake = CreateWith<CShakeComponent>(obj, "CShakeComponent"_h, {});
    ASSERT_NE(shake, nullptr);
    EXPECT_TRUE(shake->GetEnable());
    EXPECT_EQ(shake->m_rotTime, 0.1f);
    struct Case {
        std::vector<float> args;
        float duration, height;
    };
    const Case cases[] = {{{}, 0.15f, 0.05f}, {{0.5f}, 0.5f, 0.05f}, {{0.3f, 0.2f}, 0.3f, 0.2f}};
    for (const Case& c : cases) {
        shake->m_nowRadian = 1.0f;
        shake->SetEnable(false);
        std::vector<float> args = c.args;
        EXPECT_TRUE(obj->SendEvent("Shake"_h, args.empty() ? nullptr : args.data(), static_cast<int32_t>(args.size())));
        EXPECT_EQ(shake->m_fadeTime, c.duration);
        EXPECT_EQ(varo::ShakeComponentPeek::GetRemainingTime(*shake), c.duration);
        EXPECT_EQ(shake->m_height, c.height);
        EXPECT_EQ(shake->m_nowRadian, 0.0f);
        EXPECT_TRUE(shake->GetEnable());
    }
    EXPECT_FALSE(obj->SendEvent("Other"_h));
}

TEST_F(ShakeComponentTest, OscillatesUnderAFadingEnvelopeUntilItEnds) {
    CObject* obj = MakeObject("shaker");
    obj->SetLocalPosOffset(TVector3(3.0f, 0.0f, 4.0f));
    auto* shake = CreateWith<CShakeComponent>(obj, "CShakeComponent"_h, {});
    ASSERT_NE(shake, nullptr);
    float args[2] = {0.25f, 2.0f};
    ASSERT_TRUE(obj->SendEvent("Shake"_h, args, 2));
    // Computed here in double: the phase steps by 2 pi / 3 (period 0.1 s at 30 updates a second).
    double remaining = 0.25, phase = 0.0;
    for (int frame = 0; frame < 7; ++frame) {
        RunFrame(kDt);
        remaining = std::max(0.0, remaining - kDt);
        phase = std::fmod(phase + kDt * 2 * M_PI / 0.1, 2 * M_PI);
        const double spent = 1.0 - remaining / 0.25;
        const double expected = (1.0 - spent * spent) * 2.0 * std::sin(phase);
        EXPECT_NEAR(shake->m_nowRadian, phase, 1e-4) << frame;
        EXPECT_NEAR(obj->GetLocalPosOffset().y, expected, 1e-4) << frame;
        EXPECT_EQ(obj->GetLocalPosOffset().x, 3.0f);
        EXPECT_EQ(obj->GetLocalPosOffset().z, 4.0f);
    }
    // The eighth update used up the time: offset 0, and the component stays enabled but idle.
    RunFrame(kDt);
    EXPECT_EQ(varo::ShakeComponentPeek::GetRemainingTime(*shake), 0.0f);
    EXPECT_EQ(obj->GetLocalPosOffset().y, 0.0f);
    EXPECT_TRUE(shake->GetEnable());
    const float idlePhase = shake->m_nowRadian;
    RunFrame(kDt);
    EXPECT_EQ(shake->m_nowRadian, idlePhase);
}

TEST_F(ShakeComponentTest, AFrozenUpdateHoldsTheOffsetButRunsTheClock) {
    CObject* obj = MakeObject("shaker");
    auto* shake = CreateWith<CShakeComponent>(obj, "CShakeComponent"_h, {});
    ASSERT_NE(shake, nullptr);
    float args[2] = {1.0f, 1.0f};
    ASSERT_TRUE(obj->SendEvent("Shake"_h, args, 2));
    RunFrame(kDt);
    const float held = obj->GetLocalPosOffset().y;
    EXPECT_NE(held, 0.0f);
    EXPECT_TRUE(obj->SendEvent("CharaStateFreeze"_h));
    RunFrame(kDt);
    EXPECT_EQ(obj->GetLocalPosOffset().y, held);
    EXPECT_NEAR(shake->m_nowRadian, 2 * 2 * M_PI / 3, 1e-4);
    EXPECT_NEAR(varo::ShakeComponentPeek::GetRemainingTime(*shake), 1.0f - 2 * kDt, 1e-6);
    EXPECT_FALSE(shake->IsFrozen());
    RunFrame(kDt);  // one update only
    EXPECT_NE(obj->GetLocalPosOffset().y, held);
}

// Edited properties that would divide by zero or never wrap: no amplitude, no phase step.
TEST_F(ShakeComponentTest, ZeroPeriodOrFadeTimeStaysFinite) {
    CObject* obj = MakeObject("shaker");
    auto* shake = CreateWith<CShakeComponent>(obj, "CShakeComponent"_h, {});
    ASSERT_NE(shake, nullptr);
    ASSERT_TRUE(obj->SendEvent("Shake"_h));
    shake->m_rotTime = 0.0f;
    shake->m_fadeTime = 0.0f;
    RunFrame(kDt);
    EXPECT_EQ(obj->GetLocalPosOffset().y, 0.0f);
    EXPECT_EQ(shake->m_nowRadian, 0.0f);
    EXPECT_FALSE(shake->GetEnable());  // no fade time: it disables itself

    // A period so small that the step overflows holds the phase where it was.
    shake->m_rotTime = 0.1f;
    ASSERT_TRUE(obj->SendEvent("Shake"_h));
    RunFrame(kDt);
    const float phase = shake->m_nowRadian;
    ASSERT_GT(phase, 0.0f);
    shake->m_rotTime = 1e-44f;
    RunFrame(kDt);
    EXPECT_EQ(shake->m_nowRadian, phase);
}

}  // namespace
}  // namespace varo::test
