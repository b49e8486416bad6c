// The offset camera over frames at 1/32 s with the held-function list walked after each frame as
// the program walks it: a field-of-view offset's ramp, hold and fade, the restore one frame after
// it ends, keys, the closest distance and refused slots.
#include "game/camera/camera_ctrl_offset.h"

#include <gtest/gtest.h>

#include "engine/foundation/math.h"
#include "game/system/hold_func.h"
#include "tests/engine/camera/camera_fixture.h"

namespace vesk {
namespace {

using namespace varo;
using varo::test::CameraTest;

class OffsetTest : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        CreateHoldFuncList(&m_list, 16);
        m_previousList = SetHoldFuncList(&m_list);
        m_offset = AddCtrl<CCameraCtrlOffset>(m_cameras[0]);
        m_offset->SetEnable(false);
        m_cameras[0]->UpdateView();
    }
    void TearDown() override {
        SetHoldFuncList(m_previousList);
        m_list.Release();
        CameraTest::TearDown();
    }
    void Frame() {
        RunCtrlFrame();
        UpdateHoldFuncs(&m_list);
    }
    static CAMERA_OFFSET_RECORD Record(uint32_t key, float target, float in, int32_t inEase, float hold, float out,
                                       int32_t outEase) {
        CAMERA_OFFSET_RECORD r;
        r.key = key, r.target = target, r.inTime = in, r.inEase = inEase, r.holdTime = hold, r.outTime = out;
        r.outEase = outEase;
        return r;
    }
    HoldFuncList m_list;
    HoldFuncList* m_previousList = nullptr;
    CCameraCtrlOffset* m_offset = nullptr;
};

TEST_F(OffsetTest, AFieldOfViewOffsetRampsHoldsFadesAndIsRestoredAFrameLater) {
    const float base = m_cameras[0]->GetFov();
    ASSERT_TRUE(m_offset->Play(Record(1, 1.0f, 0.2f, 4, 1.0f, 0.3f, 2), 2));
    EXPECT_TRUE(m_offset->GetEnable());
    for (int i = 0; i < 7; ++i) Frame();
    EXPECT_LT(m_cameras[0]->GetFov(), 1.0f);  // still ramping
    Frame();  // 0.2 s in: the hold
    EXPECT_NEAR(m_cameras[0]->GetFov(), 1.0f, 1e-6f);
    int frames = 8;
    while (m_offset->GetEnable() && frames < 100) {
        Frame();
        ++frames;
    }
    EXPECT_EQ(frames, 48);  // 1.5 s
    EXPECT_GT(m_cameras[0]->GetFov(), base);  // the last frame leaves the fov as it was
    Frame();  // the held entry is not refreshed: the base comes back
    EXPECT_FLOAT_EQ(m_cameras[0]->GetFov(), base);
}

TEST_F(OffsetTest, KeysTheClosestDistanceAndRefusedSlots) {
    ASSERT_TRUE(m_offset->Play(Record(5, 0.0f, 0.0f, 0, 1.0f, 0.0f, 0), 0));  // distance 0 at once
    EXPECT_FALSE(m_offset->Play(Record(3, 2.0f, 0.0f, 0, 1.0f, 0.0f, 0), 0));
    EXPECT_TRUE(m_offset->Play(Record(5, 0.0f, 0.0f, 0, 1.0f, 0.0f, 0), 0));
    Frame();
    EXPECT_NEAR(LengthVec3(SubVec3(m_cameras[0]->GetEye(), m_cameras[0]->GetRef())), 0.1f, 1e-5f);
    EXPECT_FALSE(m_offset->Play(Record(9, 0.0f, 0.0f, 0, 1.0f, 0.0f, 0), 3));
    EXPECT_FALSE(m_offset->Play(Record(9, 0.0f, 0.1f, 6, 1.0f, 0.0f, 0), 1));
}

}  // namespace
}  // namespace vesk
