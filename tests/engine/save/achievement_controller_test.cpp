// The achievement controller over the store layer: requests pending until the next Update,
// error bits for unknown ids and names the platform does not know, states read back, the stats
// store asked for after an unlock, and a damaged stats file reported as bad data once.
#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/bad_data.h"
#include "engine/save/steam_utility.h"
#include "engine/save/user_achievement_controller.h"
#include "platform/store/store.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

constexpr uint8_t kArea = 7;

class AchievementController : public ::testing::Test {
protected:
    void SetUp() override {
        plat::store::ResetStore();
        plat::store::StoreSetting setting;
        setting.saveFolder = folder.Join("remote");
        setting.achievementNames = {"ACH_FIRST", "ACH_TWO"};  // "ACH_GONE" is unknown
        plat::store::SetStoreSetting(setting);
        GetSteamUtility().m_statsStoreRequested = 0;
    }
    void TearDown() override {
        controller.Term();
        plat::store::ResetStore();
    }
    bool InitThree() {
        static const uint32_t ids[] = {30, 10, 20};
        static const char* const names[] = {"ACH_TWO", "ACH_FIRST", "ACH_GONE"};
        return controller.Init({kArea, ids, 3, names});
    }
    std::string LastReport() const {
        char line[512];
        CopyLastBadDataReport(line, sizeof line);
        return line;
    }
    test::TestAllocator alloc;
    test::AllocatorTableScope scope{&alloc, {kArea}};
    test::TempFolder folder;
    CUserAchievementControllerSteam controller;
};

TEST_F(AchievementController, RequestsArePendingUntilUpdate) {
    uint32_t errors = 99;
    EXPECT_FALSE(controller.RequestUnlock(10));  // empty list
    EXPECT_FALSE(controller.RequestRefresh());
    ASSERT_TRUE(folder.Write("remote/stats.txt", std::string("a:ACH_FIRST=1\n")));
    ASSERT_TRUE(InitThree());
    EXPECT_FALSE(controller.IsFinished(1, &errors));  // Init asked for a refresh
    EXPECT_EQ(controller.GetState(10), kAchievementStateUndetermined);
    controller.Update();
    EXPECT_TRUE(controller.IsFinished(1, &errors));
    EXPECT_EQ(errors, 0u);
    EXPECT_EQ(controller.GetState(10), kAchievementStateUnlocked);
    EXPECT_EQ(controller.GetState(30), kAchievementStateLocked);
    EXPECT_EQ(controller.GetState(20), kAchievementStateUndetermined);  // unknown to the platform
    EXPECT_EQ(controller.GetState(99), kAchievementStateUndetermined);

    EXPECT_FALSE(controller.RequestUnlock(0xFFFFFFFFu));
    ASSERT_TRUE(controller.RequestUnlock(99));
    ASSERT_TRUE(controller.RequestUnlock(30));  // replaces 99
    EXPECT_FALSE(controller.IsFinished(2, &errors));
    EXPECT_EQ(GetSteamUtility().m_statsStoreRequested, 0);
    controller.Update();
    EXPECT_TRUE(controller.IsFinished(2, &errors));
    EXPECT_EQ(errors, 0u);
    EXPECT_EQ(controller.GetState(30), kAchievementStateUnlocked);
    EXPECT_EQ(GetSteamUtility().m_statsStoreRequested, 1);

    // An id not in the list sets the error bit; a nameless record does nothing.
    ASSERT_TRUE(controller.RequestClear(77));
    controller.Update();
    EXPECT_TRUE(controller.IsFinished(4, &errors));
    EXPECT_EQ(errors, 4u);
    ASSERT_TRUE(controller.RequestClear(20));  // a new request clears the error bit
    controller.Update();
    EXPECT_TRUE(controller.IsFinished(4, &errors));
    EXPECT_EQ(errors, 0u);
    EXPECT_EQ(controller.GetState(20), kAchievementStateUndetermined);
    ASSERT_TRUE(controller.RequestClear(10));
    controller.Update();
    EXPECT_EQ(controller.GetState(10), kAchievementStateLocked);
}

TEST_F(AchievementController, ADamagedStatsFileIsReportedOnceAndItsSoundLinesCount) {
    ASSERT_TRUE(folder.Write("remote/stats.txt", std::string("a:ACH_FIRST=1\ns:x\na:ACH_TWO=two\n")));
    const uint32_t before = GetBadDataReportCount();
    ASSERT_TRUE(InitThree());
    controller.Update();
    ASSERT_EQ(GetBadDataReportCount(), before + 1);
    const std::string report = LastReport();
    EXPECT_NE(report.find("stats.txt at 0xE, stats line: not a name=value line (2 damaged line(s))"),
              std::string::npos)
        << report;
    EXPECT_EQ(controller.GetState(10), kAchievementStateUnlocked);
    EXPECT_EQ(controller.GetState(30), kAchievementStateLocked);  // "two" reads as 0
    controller.Update();
    EXPECT_EQ(GetBadDataReportCount(), before + 1);
}

}  // namespace
}  // namespace varo
