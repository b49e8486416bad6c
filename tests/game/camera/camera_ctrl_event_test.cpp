// The event camera over frames at 1/32 s: a rate of 1 warps (an unset target keeps the camera's),
// lower rates ease (the field of view upward too), switching off forgets every target, and the
// head framing of an event group made of scene objects: shift when a head sticks out, always
// centre, pull back, and nothing without a group.
#include "game/camera/camera_ctrl_event.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/foundation/math.h"
#include "game/map/camera_inputs.h"
#include "tests/engine/camera/camera_fixture.h"
#include "tests/support/peek/game/camera/camera_ctrl_event_peek.h"

namespace vesk {
namespace {

using namespace varo;
using varo::test::CameraTest;

class EventTest : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        m_event = AddCtrl<CCameraCtrlEvent>(m_cameras[0]);
        m_cameras[0]->SendWarpCamera(TVector3(0.0f, 1.0f, 10.0f), TVector3(0.0f, 1.0f, 0.0f), false);
    }
    void TearDown() override {
        SetEventCameraGroup(nullptr, 0);
        CameraTest::TearDown();
    }
    // An event group of one member whose head stands at `head`.
    void GroupWithHeadAt(const TVector3& head) {
        CObject* hero = Make("hero", m_root);
        hero->SetLocalPos(head);
        hero->GetWorldMatrix();
        const uint32_t names[1] = {"hero"_h};
        SetEventCameraGroup(names, 1);
    }
    CCameraCtrlEvent* m_event = nullptr;
};

TEST_F(EventTest, ARateOfOneWarpsAndLowerRatesEase) {
    CCamera& camera = *m_cameras[0];
    m_event->SetEye(TVector3(3.0f, 1.0f, 10.0f), 1.0f);  // the reference is not set: it stays
    RunCtrlFrame();
    EXPECT_FLOAT_EQ(camera.GetEye().x, 3.0f);
    EXPECT_FLOAT_EQ(camera.GetRef().y, 1.0f);
    EXPECT_EQ(m_event->GetActive(), 0u);

    m_event->SetRef(TVector3(4.0f, 1.0f, 0.0f), 0.5f);
    m_event->SetFov(1.2f, 0.5f);  // above the current 0.785: eased up like any other
    RunCtrlFrame();
    const float k = BlendFactor(0.5f, 1.875f);
    EXPECT_NEAR(camera.GetRef().x, 4.0f * k, 1e-5f);
    EXPECT_NEAR(camera.GetFov(), 0.7853982f + (1.2f - 0.7853982f) * k, 1e-5f);
    EXPECT_FLOAT_EQ(camera.GetEye().x, 3.0f);
    for (int i = 0; i < 3; ++i) RunCtrlFrame();
    EXPECT_GT(camera.GetFov(), 1.15f);
    EXPECT_LT(camera.GetFov(), 1.2f);
}

TEST_F(EventTest, SwitchingOffForgetsEveryTarget) {
    m_event->SetRef(TVector3(4.0f, 1.0f, 0.0f), 0.1f);
    m_event->SetNear(0.5f);
    m_event->SetFramingMode(CCameraCtrlEvent::kFramingCentre);
    RunCtrlFrame();
    EXPECT_FLOAT_EQ(m_cameras[0]->GetNear(), 0.5f);
    m_event->SetEnable(false);
    RunCtrlFrame();
    EXPECT_EQ(m_event->GetActive(), 0u);
    m_event->SetEnable(true);
    const TVector3 ref = m_cameras[0]->GetRef();
    for (int i = 0; i < 4; ++i) RunCtrlFrame();
    EXPECT_FLOAT_EQ(m_cameras[0]->GetRef().x, ref.x);
}

TEST_F(EventTest, AHeadSticksOutAtTheTopAndTheShotShiftsUp) {
    GroupWithHeadAt(TVector3(0.0f, 5.0f, 0.0f));
    m_event->SetEye(TVector3(0.0f, 1.0f, 10.0f), 0.1f);
    m_event->SetRef(TVector3(0.0f, 1.0f, 0.0f), 0.1f);
    m_event->SetFramingMode(CCameraCtrlEvent::kFramingShift);
    RunCtrlFrame();  // framing rate 1: the camera jumps by the head's height above the view line
    EXPECT_NEAR(m_cameras[0]->GetEye().y, 5.0f, 1e-4f);
    EXPECT_NEAR(m_cameras[0]->GetRef().y, 5.0f, 1e-4f);
    EXPECT_FLOAT_EQ(vesk::CameraCtrlEventPeek::GetEyeRate(*m_event), 1.0f);
    // Now inside the frame: mode 1 leaves it, mode 3 centres it again (already centred).
    RunCtrlFrame();
    EXPECT_NEAR(m_event->GetEyeTarget().y, 5.0f, 1e-4f);
}

TEST_F(EventTest, PullBackMovesTheEyeAlongTheViewLineUntilTheHeadFits) {
    GroupWithHeadAt(TVector3(0.0f, 5.0f, 0.0f));
    m_event->SetEye(TVector3(0.0f, 1.0f, 10.0f), 0.1f);
    m_event->SetRef(TVector3(0.0f, 1.0f, 0.0f), 0.1f);
    m_event->SetFramingMode(CCameraCtrlEvent::kFramingPullBack);
    RunCtrlFrame();
    const float t = std::tan(0.7853982f * 0.45f);
    EXPECT_NEAR(m_cameras[0]->GetEye().z, 4.1f / t, 1e-3f);
    EXPECT_NEAR(m_cameras[0]->GetEye().y, 1.0f, 1e-5f);

    // A head inside the frame: the targets stay.
    const TVector3 eye = m_event->GetEyeTarget();
    RunCtrlFrame();
    EXPECT_FLOAT_EQ(m_event->GetEyeTarget().z, eye.z);
}

TEST_F(EventTest, WithoutAGroupTheFramingDoesNothing) {
    m_event->SetEye(TVector3(0.0f, 1.0f, 10.0f), 0.1f);
    m_event->SetRef(TVector3(0.0f, 1.0f, 0.0f), 0.1f);
    m_event->SetFramingMode(CCameraCtrlEvent::kFramingCentre);
    RunCtrlFrame();
    EXPECT_FLOAT_EQ(m_event->GetEyeTarget().y, 1.0f);
    EXPECT_FLOAT_EQ(vesk::CameraCtrlEventPeek::GetEyeRate(*m_event), 0.1f);
}

}  // namespace
}  // namespace vesk
