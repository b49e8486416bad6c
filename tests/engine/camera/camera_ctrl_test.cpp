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
    EXPECT_FLOAT_EQ(m_cameras[0]->GetSavedState().eye.x, 2.0f);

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

// A camera animation set: two animations ("pan" frames 10..20 at 30 fps, "zoom" 0..5) with the
// table the controller reads, evaluated linearly: eye (frame, 0, 5), reference (frame, 1, 0),
// and "zoom" also sets the field of view to 0.5.
class AnimeSet : public CResBase {
public:
    AnimeSet() {
        data.assign(108, 0);
        Put16(10, 16);  // table at byte 64
        Put16(32, 2);
        Put16(42, 8);  // hashes at 64 + 32
        Put16(46, 10);  // index at 64 + 40
        Put16(64, 10), Put16(66, 20), data[64 + 9] = 30;
        Put16(80, 0), Put16(82, 5), data[80 + 9] = 60;
        const uint32_t pan = "pan"_h, zoom = "zoom"_h;
        Put32(96, pan), Put32(100, zoom);
        const bool panFirst = pan < zoom;
        Put16(104, panFirst ? 0 : 1), Put16(106, panFirst ? 1 : 0);
    }
    void Release() override { loaded = false; }
    bool IsLoaded() const override { return loaded; }
    uint32_t GetHeaderWord() const override { return 0; }
    uint32_t GetDataSize() const override { return static_cast<uint32_t>(data.size()); }
    void Put16(size_t at, uint16_t v) { std::memcpy(&data[at], &v, 2); }
    void Put32(size_t at, uint32_t v) { std::memcpy(&data[at], &v, 4); }

    std::vector<uint8_t> data;
    bool loaded = true;
};

const uint8_t* SetData(const CResBase* set, uint32_t* size) {
    const auto* s = static_cast<const AnimeSet*>(set);
    if (!s->loaded) return nullptr;
    *size = static_cast<uint32_t>(s->data.size());
    return s->data.data();
}

void SetEvaluate(const CResBase*, CAMERA_ANIME_RECORD* record, uint16_t anime, float frame) {
    record->eye = TVector4(frame, 0.0f, 5.0f, 0.0f);
    record->ref = TVector4(frame, 1.0f, 0.0f, 0.0f);
    if (anime == 1) record->fov = 0.5f;
}

class CameraAnimeTest : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        m_previous = GetCameraAnimeAccess();
        SetCameraAnimeAccess(CameraAnimeAccess{&SetData, &SetEvaluate});
        m_ctrl = AddCtrl<CCameraAnimeCtrl>(m_cameras[0]);
        m_ctrl->SetResource(&m_set);
    }
    void TearDown() override {
        SetCameraAnimeAccess(m_previous);
        CameraTest::TearDown();
    }
    CameraAnimeAccess m_previous;
    AnimeSet m_set;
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
    EXPECT_EQ(m_ctrl->GetAttr(), 0);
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
    EXPECT_TRUE(camera.IsProjectionDirty());
}

}  // namespace
}  // namespace varo
