// The battle frame's super-mode camera pass against a real transformation-shot controller: a
// request waits while the shot does not play; once it plays, the request's sides are held and
// every record's protection bytes are saved and raised; the first frame the shot has stopped
// gives the saved bytes back, once, to every record whatever its side.
#include <gtest/gtest.h>

#include <memory>

#include "game/battle/battle_manager.h"
#include "game/camera/camera_ctrl_super_saiyan.h"
#include "tests/game/camera/camera_target_fixture.h"

namespace vesk {
namespace {

class SuperModeCameraTest : public test::ProductionCameraTest {
protected:
    void SetUp() override {
        ProductionCameraTest::SetUp();
        m_shot = AddCtrl<CCameraCtrlSuperSaiyan>(m_cameras[0]);
        m_shot->SetEnable(false);
        m_shot->SetTypeName("CCameraCtrlSuperSaiyan");  // as the class registry names it
        manager = std::make_unique<CBattleManager>();
        BtlCharaWork& boss = manager->m_charas[0];
        boss.inUse = 0x10000;
        boss.sideFlags = kBtlSideBoss;
        boss.protect[1] = 1;
        BtlCharaWork& member = manager->m_charas[1];
        member.inUse = 0x10001;
        member.sideFlags = kBtlSideParty;
    }
    CCameraCtrlSuperSaiyan* m_shot = nullptr;
    std::unique_ptr<CBattleManager> manager;
};

TEST_F(SuperModeCameraTest, ARequestWaitsForTheShotAndTheSavedBytesComeBackOnce) {
    BtlCharaWork& boss = manager->m_charas[0];
    BtlCharaWork& member = manager->m_charas[1];
    manager->m_superMode = CBattleManager::SUPER_MODE_REQUEST{kBtlSideEnemyMask, 1, 0, 1};
    manager->Update(0.0f);
    EXPECT_EQ(manager->m_superMode.pending, 1);  // the shot does not play yet
    EXPECT_EQ(boss.cameraHold, 0);

    m_shot->SetEnable(true);
    ASSERT_TRUE(m_shot->IsRunningShot());
    manager->Update(0.0f);
    EXPECT_EQ(manager->m_superMode.pending, 0);
    EXPECT_EQ(manager->m_superModeActive, 1);
    EXPECT_EQ(boss.cameraHold, 1);
    EXPECT_EQ(member.cameraHold, 0);
    for (uint8_t b : boss.protect) EXPECT_EQ(b, 1);
    for (uint8_t b : member.protect) EXPECT_EQ(b, 1);
    manager->Update(0.0f);  // playing: nothing given back
    EXPECT_EQ(member.protect[0], 1);

    m_shot->SetEnable(false);
    manager->Update(0.0f);
    EXPECT_EQ(manager->m_superModeActive, 0);
    EXPECT_EQ(boss.cameraHold, 0);
    const uint8_t bossBytes[5] = {0, 1, 0, 0, 0};
    for (uint32_t i = 0; i < 5; ++i) {
        EXPECT_EQ(boss.protect[i], bossBytes[i]) << i;
        EXPECT_EQ(member.protect[i], 0) << i;
    }
    member.protect[3] = 7;
    manager->Update(0.0f);
    EXPECT_EQ(member.protect[3], 7);  // given back once
}

}  // namespace
}  // namespace vesk
