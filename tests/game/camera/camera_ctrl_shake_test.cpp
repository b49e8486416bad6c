// The shake camera over frames at 1/32 s: a preset's two waves on the first frame, the end of a
// shake, refusal of a weaker request, distance weakening and the requests that are ignored.
#include "game/camera/camera_ctrl_shake.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "engine/foundation/math.h"
#include "tests/engine/camera/camera_fixture.h"
#include "tests/support/peek/game/camera/camera_ctrl_shake_peek.h"

namespace vesk {
namespace {

using namespace varo;
using varo::test::CameraTest;

// Message arguments travel as 64-bit words, so a float goes in as its raw bits in the low half,
// with the high half zero. Converting the value instead would send 1 for 1.0f rather than its bit
// pattern.
uint64_t ShakeWord(float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    return bits;
}

class ShakeTest : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        m_shake = AddCtrl<CCameraCtrlShake>(m_cameras[0]);
        m_shake->SetEnable(false);  // as the field scene makes it
        m_cameras[0]->UpdateView();
    }
    // The word count selects the form of the request: two words are duration and preset, a third
    // adds a pointer to a position, and seven describe both waves in full. The block holds eight
    // words and nothing checks the list against that. The tests judge a request by the
    // controller's state afterwards.
    bool Send(std::initializer_list<uint64_t> words) {
        uint64_t block[8] = {};
        int32_t n = 0;
        for (uint64_t w : words) block[n++] = w;
        return m_cameras[0]->SendEvent("CameraCtrlShake"_h, block, n);
    }
    CCameraCtrlShake* m_shake = nullptr;
};

TEST_F(ShakeTest, APresetShakesSidewaysFromZeroAndVerticallyFromFull) {
    Send({ShakeWord(1.0f), 4});
    ASSERT_TRUE(m_shake->IsPlaying());
    EXPECT_TRUE(m_shake->GetEnable());
    RunCtrlFrame();
    const float t = 1.0f / 32.0f;
    // With t = 0.03125 the side wave gives about 0.999 · 0.3 · 0.782 = 0.234, and the vertical one
    // 0.969 · 0.25 · 0.168 = 0.041.
    const float side = (1.0f - t * t) * 0.3f * std::sin(kTwoPi * t / 0.0875f);
    const float up = (1.0f - t) * 0.25f * std::cos(kTwoPi * t / 0.14f);
    const TVector3& eye = m_cameras[0]->GetEye();
    EXPECT_NEAR(eye.x, -side, 1e-5f);  // the side axis is up x forward = -X here
    EXPECT_NEAR(eye.y, up, 1e-5f);
    EXPECT_NEAR(m_cameras[0]->GetRef().y, up, 1e-5f);  // eye and reference move together

    // With the first frame this makes 33 frames, about 1.03 s, just past the duration of 1 s.
    for (int i = 0; i < 32; ++i) RunCtrlFrame();
    EXPECT_FALSE(m_shake->IsPlaying());
    EXPECT_FALSE(m_shake->GetEnable());
}

TEST_F(ShakeTest, AWeakerRequestWaitsUntilTheRunningShakeDecays) {
    SHAKE_WAVE h{0.1f, 0.1f, 0}, strong{0.5f, 0.1f, 4}, weak{0.2f, 0.1f, 0};
    ASSERT_TRUE(m_shake->Start(1.0f, h, strong));
    EXPECT_FALSE(m_shake->Start(1.0f, h, weak));  // 0.5 · (1 - 0) > 0.2
    // Twenty is the smallest count that works: after 19 frames the running wave still has 0.5 ·
    // 0.406 = 0.203, above 0.2.
    for (int i = 0; i < 20; ++i) RunCtrlFrame();  // t = 0.625: 0.5 · 0.375 < 0.2
    EXPECT_TRUE(m_shake->Start(1.0f, h, weak));
    m_shake->Stop();
    EXPECT_FALSE(m_shake->IsPlaying());
}

TEST_F(ShakeTest, PositionedShakesWeakenWithDistance) {
    const float atRef[3] = {0.0f, 0.0f, 0.0f};
    Send({ShakeWord(1.0f), 0, reinterpret_cast<uintptr_t>(atRef)});
    EXPECT_FLOAT_EQ(vesk::CameraCtrlShakePeek::GetStrength(*m_shake), 1.0f);
    // Stopping first leaves no running shake that could refuse the next, weaker request.
    m_shake->Stop();
    const float halfway[3] = {0.0f, 50.0f, 0.0f};
    Send({ShakeWord(1.0f), 0, reinterpret_cast<uintptr_t>(halfway)});
    EXPECT_FLOAT_EQ(vesk::CameraCtrlShakePeek::GetStrength(*m_shake), 0.5f);
    m_shake->Stop();
    const float far[3] = {0.0f, 0.0f, 250.0f};
    Send({ShakeWord(1.0f), 0, reinterpret_cast<uintptr_t>(far)});
    EXPECT_FLOAT_EQ(vesk::CameraCtrlShakePeek::GetStrength(*m_shake), 0.0f);
    RunCtrlFrame();
    EXPECT_FLOAT_EQ(m_cameras[0]->GetEye().y, 0.0f);  // runs, moves nothing
}

TEST_F(ShakeTest, UnusableRequestsAreIgnored) {
    Send({ShakeWord(0.0f), 4});  // no duration
    Send({ShakeWord(1.0f), 12});  // no such preset
    Send({ShakeWord(1.0f), ShakeWord(0.1f), ShakeWord(0.1f), 8, ShakeWord(0.1f), ShakeWord(0.1f),
          0});  // envelope
    Send({ShakeWord(1.0f), ShakeWord(0.1f), ShakeWord(0.0f), 0, ShakeWord(0.1f), ShakeWord(0.1f),
          0});  // period 0
    // One check covers all four requests, since any accepted one would still be playing.
    EXPECT_FALSE(m_shake->IsPlaying());
    // Envelope 7 is accepted where 8 was refused above, which marks the upper bound.
    Send({ShakeWord(1.0f), ShakeWord(0.1f), ShakeWord(0.1f), 1, ShakeWord(0.1f), ShakeWord(0.1f), 7});
    EXPECT_TRUE(m_shake->IsPlaying());
    EXPECT_FLOAT_EQ(CCameraCtrlShake::Envelope(7, 0.5f), 1.0f);
    // Halfway, 1 - 0.5 · 0.5 = 0.75.
    EXPECT_FLOAT_EQ(CCameraCtrlShake::Envelope(3, 0.5f), 0.75f);
}

}  // namespace
}  // namespace vesk
