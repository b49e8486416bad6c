// The achievement manager: the request queue worked one request per frame through the store
// layer's achievement file, the complete achievement unlocked once every other one is, refused
// requests repeated in order, and the pool's bounds.
#include "game/save/achievement_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "engine/save/user_achievement_controller.h"
#include "game/data/items/trophy_config.h"
#include "platform/store/store.h"
#include "tests/support/peek/game/save/achievement_manager_peek.h"
#include "tests/support/play_data_root.h"
#include "tests/support/temp_folder.h"

namespace vesk {
namespace {

TrophyGameConfigInfo Row(uint32_t id, const char* name, uint16_t kind) {
    TrophyGameConfigInfo r{};
    r.trophyId = id;
    r.name = name;
    r.kind = kind;
    return r;
}

// A controller whose answers the test sets: unlocked ids, error bits to report once each, and the
// calls it got.
class ScriptedController final : public varo::IUserAchievementController {
public:
    void Release() override {}
    void Update() override { ++updates; }
    bool Init(const varo::USER_ACHIEVEMENT_INIT& init) override { return init.count > 0 && acceptInit; }
    void Term() override { ++terms; }
    uint32_t GetState(uint32_t id) override {
        for (uint32_t u : unlocked) {
            if (u == id) return varo::kAchievementStateUnlocked;
        }
        return varo::kAchievementStateLocked;
    }
    bool RequestRefresh() override {
        calls.push_back(0);
        return true;
    }
    bool RequestUnlock(uint32_t id) override {
        calls.push_back(id);
        return true;
    }
    bool RequestClear(uint32_t) override { return false; }
    bool IsFinished(uint32_t mask, uint32_t* errors) override {
        if (busy > 0) {
            --busy;
            return false;
        }
        *errors = refuse & mask;
        refuse &= ~mask;
        if ((*errors & varo::kAchievementRequestUnlock) == 0 && !calls.empty() && calls.back() != 0)
            unlocked.push_back(calls.back());
        return true;
    }
    bool acceptInit = true;
    std::vector<uint32_t> unlocked;
    std::vector<uint32_t> calls;  // 0 a refresh, else the unlocked id
    uint32_t refuse = 0;
    uint32_t busy = 0;
    int updates = 0;
    int terms = 0;
};

class AchievementManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_rows = {Row(100, "ACH_A", 0), Row(200, "ACH_B", 0), Row(300, "ACH_ALL", 1)};
        auto& table = *m_data.Root().GetTable<GDSTrophyConfig>(GameDataSlot::TrophyConfig);
        table.m_infos.Init(m_rows.data(), static_cast<uint32_t>(m_rows.size()));
        table.m_infos.SortOnce();
        table.MarkLoaded(nullptr, 0);
    }
    void TearDown() override {
        m_manager.TermAchievements();
        varo::SetAchievementController(nullptr);
        m_data.Root().GetTable<GDSTrophyConfig>(GameDataSlot::TrophyConfig)->ClearLists();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) m_manager.UpdateAchievements();
    }

    test::PlayDataRootFixture m_data;
    std::vector<TrophyGameConfigInfo> m_rows;
    CAchievementManager m_manager;
    ScriptedController m_scripted;
    varo::CUserAchievementControllerSteam m_steam;
};

TEST_F(AchievementManagerTest, UnlocksGoThroughTheStoresFileAndCompleteFollows) {
    plat::store::ResetStore();
    varo::test::TempFolder folder;
    plat::store::StoreSetting setting;
    setting.saveFolder = folder.Join("remote");
    plat::store::SetStoreSetting(setting);
    ASSERT_TRUE(folder.Write("remote/stats.txt", std::string("a:ACH_A=1\n")));
    varo::SetAchievementController(&m_steam);

    ASSERT_TRUE(m_manager.InitAchievementRequests());
    EXPECT_EQ(vesk::AchievementManagerPeek::GetQueueLength(m_manager), 1u);  // the refresh
    EXPECT_FALSE(m_manager.RequestAchievementUnlock(200));  // no list before the game data is ready
    Frames(3);
    EXPECT_EQ(vesk::AchievementManagerPeek::GetQueueLength(m_manager),
              1u);  // not initialised: nothing is worked
    ASSERT_TRUE(m_manager.InitializeAchievements());
    Frames(4);
    EXPECT_EQ(vesk::AchievementManagerPeek::GetQueueLength(m_manager), 0u);
    EXPECT_EQ(m_manager.GetAchievementState(100), varo::kAchievementStateUnlocked);
    EXPECT_EQ(m_manager.GetAchievementState(200), varo::kAchievementStateLocked);
    EXPECT_EQ(m_manager.GetAchievementState(999), varo::kAchievementStateUndetermined);

    EXPECT_FALSE(m_manager.RequestAchievementUnlock(999));
    ASSERT_TRUE(m_manager.RequestAchievementUnlock(200));
    EXPECT_FALSE(m_manager.RequestAchievementUnlock(200));  // queued already
    Frames(8);
    EXPECT_EQ(vesk::AchievementManagerPeek::GetQueueLength(m_manager), 0u);
    EXPECT_EQ(m_manager.GetAchievementState(200), varo::kAchievementStateUnlocked);
    EXPECT_EQ(m_manager.GetAchievementState(300), varo::kAchievementStateUnlocked);  // every other one is
    bool achieved = false;
    ASSERT_TRUE(plat::store::GetAchievement("ACH_ALL", &achieved));
    EXPECT_TRUE(achieved);
    m_manager.TermAchievements();
    plat::store::ResetStore();
}

TEST_F(AchievementManagerTest, RefusedRequestsRepeatInOrderAndKnownUnlocksAreDropped) {
    ScriptedController& controller = m_scripted;
    varo::SetAchievementController(&controller);
    ASSERT_TRUE(m_manager.InitAchievementRequests());
    ASSERT_TRUE(m_manager.InitializeAchievements());
    controller.unlocked = {varo::CalcNameHash("ACH_A")};
    controller.refuse = varo::kAchievementRequestRefresh;
    ASSERT_TRUE(m_manager.RequestAchievementUnlock(100));  // the platform has it already
    ASSERT_TRUE(m_manager.RequestAchievementUnlock(200));
    EXPECT_EQ(vesk::AchievementManagerPeek::GetQueueLength(m_manager), 3u);
    Frames(1);  // the refresh is sent
    Frames(1);  // refused: sent again, the unlocks wait
    EXPECT_EQ(controller.calls, (std::vector<uint32_t>{0, 0}));
    controller.busy = 2;
    Frames(2);  // still working
    EXPECT_EQ(vesk::AchievementManagerPeek::GetQueueLength(m_manager), 3u);
    Frames(1);  // the refresh ends; ACH_A is dropped without a call; ACH_B is sent
    EXPECT_EQ(controller.calls, (std::vector<uint32_t>{0, 0, varo::CalcNameHash("ACH_B")}));
    EXPECT_EQ(vesk::AchievementManagerPeek::GetQueueLength(m_manager), 1u);
    Frames(1);  // ACH_B ends, and the complete achievement is queued and sent
    EXPECT_EQ(controller.calls.back(), varo::CalcNameHash("ACH_ALL"));
    Frames(1);
    EXPECT_EQ(vesk::AchievementManagerPeek::GetQueueLength(m_manager), 0u);
    EXPECT_EQ(m_manager.GetAchievementState(300), varo::kAchievementStateUnlocked);
    EXPECT_EQ(controller.updates, 7);

    // One queued unlock per achievement; Term drops the queue and stops the controller.
    controller.unlocked.clear();
    uint32_t queued = 0;
    for (uint32_t i = 0; i < 70; ++i) queued += m_manager.RequestAchievementUnlock(i % 2 == 0 ? 100 : 200) ? 1 : 0;
    EXPECT_EQ(queued, 2u);  // one per achievement
    m_manager.TermAchievements();
    EXPECT_EQ(vesk::AchievementManagerPeek::GetQueueLength(m_manager), 0u);
    EXPECT_EQ(controller.terms, 1);
    EXPECT_FALSE(m_manager.RequestAchievementUnlock(100));
    EXPECT_EQ(m_manager.GetAchievementState(100), varo::kAchievementStateUndetermined);
}

TEST_F(AchievementManagerTest, WithoutAWillingControllerNothingStarts) {
    ASSERT_TRUE(m_manager.InitAchievementRequests());
    EXPECT_FALSE(m_manager.InitializeAchievements());
    m_scripted.acceptInit = false;
    varo::SetAchievementController(&m_scripted);
    EXPECT_FALSE(m_manager.InitializeAchievements());
    EXPECT_FALSE(m_manager.IsInitialized());
    m_data.Unload(GameDataSlot::TrophyConfig);
    EXPECT_FALSE(m_manager.InitializeAchievements());  // no rows
}

TEST_F(AchievementManagerTest, RequestsDrainWhenTheControllerGoes) {
    varo::SetAchievementController(&m_scripted);
    ASSERT_TRUE(m_manager.InitAchievementRequests());
    ASSERT_TRUE(m_manager.InitializeAchievements());
    varo::SetAchievementController(nullptr);
    ASSERT_TRUE(m_manager.RequestAchievementUnlock(100));
    EXPECT_EQ(m_manager.GetAchievementState(100), varo::kAchievementStateUndetermined);
    Frames(1);  // the refresh moves to sent
    Frames(1);  // it ends; the unlock moves to sent
    Frames(1);
    EXPECT_EQ(vesk::AchievementManagerPeek::GetQueueLength(m_manager), 0u);
    EXPECT_TRUE(m_scripted.calls.empty());
}

// A second main scene after the first one ended starts the list afresh.
TEST_F(AchievementManagerTest, AnEndedManagerStartsAgain) {
    varo::SetAchievementController(&m_scripted);
    for (int scene = 0; scene < 2; ++scene) {
        ASSERT_TRUE(m_manager.InitAchievementRequests());
        ASSERT_TRUE(m_manager.InitializeAchievements());
        EXPECT_TRUE(m_manager.RequestAchievementUnlock(200)) << "scene " << scene;
        m_manager.TermAchievements();
        EXPECT_FALSE(m_manager.IsInitialized());
    }
}

}  // namespace
}  // namespace vesk
