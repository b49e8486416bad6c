// The rail camera over updates at 1/32 s on polyline rails: the frame found between bisectors on
// an open rail (and held at its ends), a closed loop walked around, the blend in over a second and
// back out to the chase camera, a leader mix of 0 looking only at the interest track, and the
// 128-key limit.
#include "game/camera/rail_camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "game/army/army_battle_manager.h"
#include "game/camera/camera_ctrl_chase.h"
#include "game/world/game_world.h"
#include "tests/engine/camera/camera_fixture.h"
#include "tests/support/peek/game/camera/rail_camera_peek.h"

namespace vesk {
namespace {

using namespace varo;
using varo::test::CameraTest;

// A rail animation of one clip "cam01": the interest track runs through `points` at frames
// first, first + step, ...; "cam_1" is it raised by 3 and moved 5 toward -z, "cam_2" the same.
class PolylineRail : public IRailAnimation, public IRailObject {
public:
    PolylineRail(std::vector<TVector3> points, int32_t first, int32_t step)
        : m_points(std::move(points)), m_first(first), m_step(step) {}
    const IRailAnimation* FindAnimation(uint32_t nameHash) const override {
        return nameHash == "cam01"_h ? this : nullptr;
    }
    bool FindClip(uint32_t nameHash, uint16_t* clip) const override {
        *clip = 0;
        return nameHash == "cam01"_h;
    }
    bool GetClipFrames(uint16_t, int32_t* first, int32_t* last) const override {
        *first = m_first;
        *last = m_first + m_step * static_cast<int32_t>(m_points.size() - 1);
        return true;
    }
    bool FindTrack(uint16_t, uint32_t nameHash, uint16_t* track) const override {
        if (nameHash == "int_1"_h) *track = 0;
        else if (nameHash == "cam_1"_h) *track = 1;
        else if (nameHash == "cam_2"_h) *track = 2;
        else return false;
        return true;
    }
    bool HasKeyAt(uint16_t, uint16_t track, int32_t frame) const override {
        return track == 0 && frame >= m_first && (frame - m_first) % m_step == 0 &&
               (frame - m_first) / m_step < static_cast<int32_t>(m_points.size());
    }
    TVector3 SampleTrack(uint16_t, uint16_t track, float frame) const override {
        const float u = std::clamp((frame - m_first) / m_step, 0.0f, static_cast<float>(m_points.size() - 1));
        const auto i = std::min(static_cast<size_t>(u), m_points.size() - 2);
        const float t = u - static_cast<float>(i);
        TVector3 p = LerpVec3(m_points[i], m_points[i + 1], t);
        if (track != 0) p = AddVec3(p, TVector3(0.0f, 3.0f, -5.0f));
        return p;
    }

private:
    std::vector<TVector3> m_points;
    int32_t m_first, m_step;
};

constexpr float kStep = 1.0f / 32.0f;

class RailTest : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        m_previousWorld = SetScnGameWorld(&m_world);
        m_chase = AddCtrl<CCameraCtrlChase>(m_cameras[0]);
        m_chase->SetTypeName("CCameraCtrlChase");  // as creation by class name names it
        RunCtrlFrame();  // the chase has run once (not placed at once)
        m_chase->SetEnable(false);
        ASSERT_TRUE(m_rail.Init(kArea));
    }
    void TearDown() override {
        m_rail.Release();
        SetScnGameWorld(m_previousWorld);
        CameraTest::TearDown();
    }
    void Use(const PolylineRail& rail, float leaderMix = 0.0f, float fov = 0.0f) {
        m_settings[0] = RAIL_SETTING{1, leaderMix, 0.2f, fov};
        m_rail.SetupBlock(RAIL_BLOCK{&rail, m_settings, 1});
    }
    void Updates(int n, const TVector3& leader, uint32_t rail = 1) {
        for (int i = 0; i < n; ++i) m_rail.Update(rail << 4, leader, kStep);
    }
    CScnGameWorld m_world;
    CScnGameWorld* m_previousWorld = nullptr;
    CCameraCtrlChase* m_chase = nullptr;
    CRailCamera m_rail;
    RAIL_SETTING m_settings[1];
};

PolylineRail StraightRail() {
    return PolylineRail({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}, {40, 0, 0}}, 1, 10);
}

TEST_F(RailTest, TheFrameFollowsTheLeaderAlongAnOpenRailAndStopsAtItsEnds) {
    const PolylineRail rail = StraightRail();
    Use(rail);
    Updates(1, TVector3(15.0f, 0.0f, 2.0f));
    EXPECT_FALSE(m_rail.IsClosed());
    EXPECT_EQ(vesk::RailCameraPeek::GetKeyFrameCount(m_rail), 5);
    Updates(40, TVector3(15.0f, 0.0f, 2.0f));
    EXPECT_NEAR(m_rail.GetFrame(), 16.0f, 1e-3f);
    EXPECT_FLOAT_EQ(m_rail.GetBlend(), 1.0f);
    // On the rail: the eye at cam_1, looking at the interest point (leader mix 0).
    EXPECT_NEAR(m_cameras[0]->GetEye().x, 15.0f, 1e-3f);
    EXPECT_NEAR(m_cameras[0]->GetEye().z, -5.0f, 1e-3f);
    EXPECT_NEAR(m_cameras[0]->GetRef().x, 15.0f, 1e-3f);
    EXPECT_NEAR(m_cameras[0]->GetRef().y, 0.0f, 1e-3f);
    EXPECT_TRUE(m_world.GetCameraFlags().railActive);

    Updates(4, TVector3(33.0f, 0.0f, -1.0f));
    EXPECT_NEAR(m_rail.GetFrame(), 34.0f, 1e-3f);
    Updates(4, TVector3(60.0f, 0.0f, 0.0f));  // beyond the last key
    EXPECT_NEAR(m_rail.GetFrame(), 41.0f, 1e-4f);
    Updates(4, TVector3(-9.0f, 0.0f, 0.0f));  // before the first
    EXPECT_NEAR(m_rail.GetFrame(), 1.0f, 1e-4f);
}

TEST_F(RailTest, EnteringBlendsOverASecondAndLeavingHandsBackToTheChaseCamera) {
    const PolylineRail rail = StraightRail();
    Use(rail, 0.0f, 1.2f);
    const float fov0 = m_cameras[0]->GetFov();
    Updates(16, TVector3(15.0f, 0.0f, 0.0f));
    EXPECT_NEAR(m_rail.GetBlend(), 0.5f, 1e-5f);
    EXPECT_NEAR(m_cameras[0]->GetFov(), (fov0 + 1.2f) * 0.5f, 1e-4f);
    Updates(16, TVector3(15.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(m_rail.GetBlend(), 1.0f);
    EXPECT_NEAR(m_cameras[0]->GetFov(), 1.2f, 1e-6f);

    m_chase->SetEnable(true);  // the field runs the chase camera again
    Updates(1, TVector3(15.0f, 0.0f, 0.0f), 0);
    EXPECT_EQ(vesk::RailCameraPeek::GetKeyFrameCount(m_rail), 0);
    EXPECT_TRUE(m_chase->IsTurning());  // told to look where the rail looked
    for (int i = 0; i < 40 && m_rail.GetBlend() > 0.0f; ++i) Updates(1, TVector3(15.0f, 0.0f, 0.0f), 0);
    EXPECT_LE(m_rail.GetBlend(), 0.0f);
    EXPECT_FLOAT_EQ(m_cameras[0]->GetFov(), fov0);
    EXPECT_EQ(m_rail.GetSetting(), nullptr);
}

// A still frame moves the rail camera only while an army mission runs (its pauses keep the
// camera on the battle).
TEST_F(RailTest, AStillFrameSetsTheRailUpOnlyWhileAnArmyMissionRuns) {
    const PolylineRail rail = StraightRail();
    Use(rail, 0.0f, 1.2f);
    m_rail.Update(1u << 4, TVector3(15.0f, 0.0f, 0.0f), 0.0f);
    EXPECT_EQ(m_rail.GetSetting(), nullptr);
    CArmyBattleData battle;
    GetArmyBattleManager().m_pData = &battle;
    m_rail.Update(1u << 4, TVector3(15.0f, 0.0f, 0.0f), 0.0f);
    GetArmyBattleManager().m_pData = nullptr;
    EXPECT_NE(m_rail.GetSetting(), nullptr);
    EXPECT_FLOAT_EQ(m_rail.GetBlend(), 0.0f);  // no time passed: the blend has not begun
    EXPECT_TRUE(m_world.GetCameraFlags().railActive);
}

// A map change puts the rail back to off while the camera stands on a rail: nothing of the rail
// left stays, and the next rail blends in afresh from the camera's own view.
TEST_F(RailTest, ResettingTheBlendLeavesTheRailOffAndTheNextRailBlendsInAfresh) {
    const PolylineRail rail = StraightRail();
    Use(rail, 0.0f, 1.2f);
    Updates(40, TVector3(15.0f, 0.0f, 0.0f));
    ASSERT_FLOAT_EQ(m_rail.GetBlend(), 1.0f);
    m_rail.RequestRestart();
    m_rail.ResetBlend();
    EXPECT_FLOAT_EQ(m_rail.GetBlend(), 0.0f);
    EXPECT_EQ(m_rail.GetSetting(), nullptr);
    EXPECT_EQ(vesk::RailCameraPeek::GetKeyFrameCount(m_rail), 0);
    EXPECT_FALSE(m_rail.IsRestartPending());
    EXPECT_TRUE(m_rail.IsStarted());  // the key frame list stays with the field
    const float fov = m_cameras[0]->GetFov();
    Updates(16, TVector3(15.0f, 0.0f, 0.0f));
    EXPECT_NEAR(m_rail.GetBlend(), 0.5f, 1e-5f);
    EXPECT_NEAR(m_cameras[0]->GetFov(), (fov + 1.2f) * 0.5f, 1e-4f);
}

TEST_F(RailTest, AClosedLoopCanBeWalkedAroundIndefinitely) {
    const PolylineRail loop({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}, {0, 0, 10}, {0, 0, 0}}, 1, 10);
    Use(loop);
    Updates(1, TVector3(5.0f, 0.0f, -1.0f));
    EXPECT_TRUE(m_rail.IsClosed());
    const TVector3 walk[] = {{5, 0, -1}, {11, 0, 5}, {5, 0, 11}, {-1, 0, 5}, {5, 0, -1}, {11, 0, 5}};
    const float expected[] = {6.0f, 16.0f, 26.0f, 36.0f, 6.0f, 16.0f};
    for (size_t i = 0; i < std::size(walk); ++i) {
        Updates(2, walk[i]);
        EXPECT_NEAR(m_rail.GetFrame(), expected[i], 0.05f) << i;
    }
}

TEST_F(RailTest, AtMost128KeyFramesAreKept) {
    std::vector<TVector3> points;
    for (int i = 0; i < 200; ++i) points.push_back(TVector3(static_cast<float>(i), 0.0f, 0.0f));
    const PolylineRail rail(points, 1, 1);
    Use(rail);
    Updates(1, TVector3(5.0f, 0.0f, 0.0f));
    EXPECT_EQ(vesk::RailCameraPeek::GetKeyFrameCount(m_rail), 128);
}

}  // namespace
}  // namespace vesk
