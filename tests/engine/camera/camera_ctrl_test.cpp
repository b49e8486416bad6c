// The controller base (phase gate, break, saved state, walk order), the shared angle helpers and
// the camera animation controller on a small animation set with a linear evaluation stand-in.
#include "engine/camera/camera_ctrl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/camera/camera_anime_ctrl.h"
#include "engine/file/res_base.h"
#include "engine/foundation/math.h"
#include "tests/engine/camera/camera_fixture.h"
#include "tests/support/peek/engine/camera/camera_anime_ctrl_peek.h"
#include "tests/support/peek/engine/camera/camera_peek.h"

namespace varo {
namespace {

using test::CameraTest;

// Moves the eye's x to its own mark and counts its updates; can stop the later controllers.
class MarkCtrl : public CCameraCtrl {
public:
    void Update(CCamera& camera) override {
        ++updates;
        camera.SetEye(TVector3(mark, 0.0f, 10.0f));
        if (breaks) camera.SetCtrlBreak(true);
    }
    float mark = 0.0f;
    bool breaks = false;
    int updates = 0;
};

TEST_F(CameraTest, ControllersRunInTypeOrderOnlyWhenEnabledActiveAndNotBroken) {
    auto* first = AddCtrl<MarkCtrl>(m_cameras[0]);
    auto* second = AddCtrl<MarkCtrl>(m_cameras[0]);
    first->mark = 1.0f;
    second->mark = 2.0f;
    second->SetPriority(1);  // walks after the first
    RunCtrlFrame();
    EXPECT_EQ(first->updates, 1);
    EXPECT_EQ(second->updates, 1);
    EXPECT_FLOAT_EQ(m_cameras[0]->GetEye().x, 2.0f);  // the later one's result shows
    // The hook saved the state before the walk of phase 0x8, after the controllers moved it.
    EXPECT_FLOAT_EQ(varo::CameraPeek::GetSavedState(*m_cameras[0]).eye.x, 2.0f);

    first->breaks = true;
    RunCtrlFrame();
    EXPECT_EQ(second->updates, 1);  // stopped by the break
    EXPECT_FALSE(m_cameras[0]->GetCtrlBreak());  // cleared again before phase 0x8
    first->breaks = false;

    first->SetEnable(false);
    RunCtrlFrame();
    EXPECT_EQ(first->updates, 2);
    EXPECT_EQ(second->updates, 2);

    auto* hidden = AddCtrl<MarkCtrl>(m_cameras[1]);
    SetCameraActive(1, false);
    RunCtrlFrame();
    EXPECT_EQ(hidden->updates, 0);
}

TEST(CameraMath, AngleHelpers) {
    struct Case {
        float a, min, max, expected;
    };
    const Case clamps[] = {
        {0.4f, -0.5f, 0.3f, 0.3f}, {-0.6f, -0.5f, 0.3f, -0.5f}, {0.1f, -0.5f, 0.3f, 0.1f},
        {3.0f, 2.5f, -2.5f, 3.0f},  // a range across ±pi: inside
        {2.0f, 2.5f, -2.5f, 2.5f},  // nearer to min
        {-2.0f, 2.5f, -2.5f, -2.5f},
    };
    for (const Case& c : clamps) EXPECT_FLOAT_EQ(ClampAngleRange(c.a, c.min, c.max), c.expected) << c.a;
    EXPECT_NEAR(std::fabs(LerpCameraAngle(3.0f, -3.0f, 0.5f)), kPi, 1e-5f);  // the short way over ±pi
    EXPECT_FLOAT_EQ(BlendFactor(0.5f, 2.0f), 0.75f);
    EXPECT_FLOAT_EQ(BlendFactorForStep(0.5f, 1.0f / 30.0f), 0.75f);
    EXPECT_NEAR(AddAngle(3.0f, 1.0f), 4.0f - kTwoPi, 1e-5f);
}

class CameraAnimeTest : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        m_previous = GetCameraAnimeAccess();
        SetCameraAnimeAccess(test::CameraAnimeSet::Access());
        m_ctrl = AddCtrl<CCameraAnimeCtrl>(m_cameras[0]);
        m_ctrl->SetResource(&m_set);
    }
    void TearDown() override {
        SetCameraAnimeAccess(m_previous);
        CameraTest::TearDown();
    }
    CameraAnimeAccess m_previous;
    test::CameraAnimeSet m_set;
    CCameraAnimeCtrl* m_ctrl = nullptr;
};

TEST_F(CameraAnimeTest, LookUpStartAndEnd) {
    EXPECT_EQ(m_set.GetRefCount(), 1u);
    EXPECT_EQ(m_ctrl->FindAnime("zoom"_h), 1u);
    EXPECT_EQ(m_ctrl->FindAnime("pan"_h), 0u);
    EXPECT_EQ(m_ctrl->FindAnime("tilt"_h), 2u);  // the count
    EXPECT_FALSE(m_ctrl->SetAnime(2, 0));
    ASSERT_TRUE(m_ctrl->SetAnime(0, 0));
    EXPECT_FLOAT_EQ(m_ctrl->GetFrame(), 10.0f);
    EXPECT_FLOAT_EQ(m_ctrl->GetStartFrame(), 10.0f);
    EXPECT_FLOAT_EQ(m_ctrl->GetEndFrame(), 20.0f);
    EXPECT_FALSE(m_ctrl->IsEnd());

    // A table reaching past the data counts as no set; so does a set not loaded yet.
    m_set.Put16(46, 200);
    EXPECT_FALSE(m_ctrl->SetAnime(0, 0));
    EXPECT_TRUE(m_ctrl->IsEnd());
    EXPECT_FLOAT_EQ(m_ctrl->GetEndFrame(), -1.0f);
    m_set.Put16(46, 10);
    m_set.loaded = false;
    EXPECT_EQ(m_ctrl->FindAnime("zoom"_h), 0u);
    EXPECT_FALSE(m_ctrl->SetAnime(1, 0));
}

TEST_F(CameraAnimeTest, PlaysHoldsLoopsAndStopsOnTheEnd) {
    CCamera& camera = *m_cameras[0];
    ASSERT_TRUE(m_ctrl->SetAnime(0, CCameraAnimeCtrl::kAttrHold));
    RunCtrlFrame();
    EXPECT_FLOAT_EQ(m_ctrl->GetFrame(), 10.0f);  // held once, bit cleared
    EXPECT_EQ(varo::CameraAnimeCtrlPeek::GetAttr(*m_ctrl), 0);
    EXPECT_FLOAT_EQ(camera.GetEye().x, 10.0f);
    EXPECT_FLOAT_EQ(camera.GetRef().y, 1.0f);
    RunCtrlFrame();  // 30 fps · 1/32 s
    EXPECT_FLOAT_EQ(m_ctrl->GetFrame(), 10.9375f);
    for (int i = 0; i < 12; ++i) RunCtrlFrame();
    EXPECT_FLOAT_EQ(m_ctrl->GetFrame(), 20.0f);  // not looping: exactly the end
    EXPECT_TRUE(m_ctrl->IsEnd());

    ASSERT_TRUE(m_ctrl->SetAnime(0, CCameraAnimeCtrl::kAttrLoop));
    m_ctrl->SetFrame(19.5f);
    RunCtrlFrame();  // 20.4375 -> as far past the start
    EXPECT_FLOAT_EQ(m_ctrl->GetFrame(), 10.4375f);
}

TEST_F(CameraAnimeTest, OffsetsScalesTurnAndFieldOfView) {
    CCamera& camera = *m_cameras[0];
    ASSERT_TRUE(m_ctrl->SetAnime(1, CCameraAnimeCtrl::kAttrHold));  // frame 0
    m_ctrl->SetBaseRef(TVector3(0.0f, 0.0f, 1.0f));
    m_ctrl->SetRefScale(TVector3(1.0f, 2.0f, 1.0f));
    m_ctrl->SetBaseRotY(kHalfPi);
    camera.GetProjection();
    RunCtrlFrame();
    EXPECT_FLOAT_EQ(camera.GetRef().y, 2.0f);
    EXPECT_FLOAT_EQ(camera.GetRef().z, 1.0f);
    // Eye (0, 0, 5) about the reference (0, 1, 0): +Z turns toward +X.
    EXPECT_NEAR(camera.GetEye().x, 5.0f, 1e-5f);
    EXPECT_NEAR(camera.GetEye().z, 1.0f, 1e-5f);
    EXPECT_FLOAT_EQ(camera.GetFov(), 0.5f);
    EXPECT_TRUE(varo::CameraPeek::IsProjectionDirty(camera));
}

}  // namespace
}  // namespace varo
