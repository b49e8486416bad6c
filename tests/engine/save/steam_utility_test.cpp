// The platform layer: start-up failure, the language table, the stats request and the
// rate-limited store driven by the per-frame step on a test clock, the callbacks' game-id
// filter, and the controller slots' settle time and overlay pause.
#include <gtest/gtest.h>

#include "engine/foundation/clock.h"
#include "engine/save/steam_utility.h"
#include "platform/store/store.h"
#include "platform/store/store_controller.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_allocator.h"

namespace varo {
namespace {

constexpr uint8_t kUtilityArea = 7;
uint64_t g_ticks = 0;
uint64_t Ticks() {
    return g_ticks;
}
uint64_t Frequency() {
    return 1000;  // milliseconds
}
bool NoLocalTime(LocalDateTime*) {
    return false;
}
const ClockSource kTestClock{&Ticks, &Frequency, &NoLocalTime};

class SteamUtility : public ::testing::Test {
protected:
    void SetUp() override {
        previous = SetClockSource(&kTestClock);
        InitPerformanceClock();
        g_ticks = 1;
        plat::store::ResetStore();
        plat::store::StoreSetting setting;
        setting.saveFolder = folder.Join("remote");
        setting.appId = 0x5000123;
        plat::store::SetStoreSetting(setting);
    }
    void TearDown() override {
        ShutdownPlatform();
        plat::store::ResetStore();
        SetClockSource(previous);
        InitPerformanceClock();
    }
    bool Init() { return InitPlatform({kUtilityArea, 3.0f}) == 0; }
    // One frame `ms` milliseconds after the previous one.
    void Frame(uint64_t ms) {
        g_ticks += ms;
        RunPlatformFrame();
    }
    const ClockSource* previous = nullptr;
    test::TestAllocator alloc;
    test::AllocatorTableScope scope{&alloc, {kUtilityArea}};
    test::TempFolder folder;
};

TEST_F(SteamUtility, LanguageNamesGiveTheGameLanguage) {
    const struct {
        const char* name;
        int32_t language;
    } cases[] = {{"brazilian", 4}, {"portuguese", 4}, {"koreana", 18}, {"thai", -1},   {"czech", -1},
                 {"ukrainian", -1}, {"", -1},          {"japanese", 0}, {"schinese", 17}, {"korean", -1}};
    for (const auto& c : cases) EXPECT_EQ(FindPlatformLanguage(c.name), c.language) << c.name;
    EXPECT_EQ(FindPlatformLanguage(nullptr), -1);
    plat::store::StoreSetting setting = plat::store::GetStoreSetting();
    setting.language = "brazilian";
    plat::store::SetStoreSetting(setting);
    EXPECT_EQ(GetPlatformGameLanguage(), -1);  // not initialised
    ASSERT_TRUE(Init());
    EXPECT_EQ(GetPlatformGameLanguage(), 4);
}

TEST_F(SteamUtility, WithoutTheClientInitFailsAndNothingIsUsable) {
    plat::store::StoreSetting setting = plat::store::GetStoreSetting();
    setting.clientRunning = false;
    plat::store::SetStoreSetting(setting);
    EXPECT_EQ(InitPlatform({kUtilityArea, 3.0f}), 2);
    EXPECT_FALSE(IsPlatformInitialised());
    EXPECT_EQ(GetPlatformGameLanguage(), -1);
    EXPECT_FALSE(IsOverlayActive());
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

TEST_F(SteamUtility, StatsAreStoredAtMostOncePerIntervalAndOnlyOnceReceived) {
    ASSERT_TRUE(Init());
    plat::store::FailNextStatsReceive(plat::store::kStoreResultFail);
    RequestStatsStore();  // before the stats arrived: waits
    Frame(0);  // request; the failed answer arrives in this frame's pump
    EXPECT_EQ(GetSteamUtility().m_statsUser, 0u);
    Frame(16);  // asked again; received
    EXPECT_NE(GetSteamUtility().m_statsUser, 0u);
    EXPECT_EQ(plat::store::GetStatsStoreCount(), 0u);
    Frame(16);  // the waiting store goes out, done in the same pump
    EXPECT_EQ(plat::store::GetStatsStoreCount(), 1u);
    RequestStatsStore();
    RequestStatsStore();  // merged
    for (int i = 0; i < 10; ++i) Frame(250);  // 2.5 s: still cooling down
    EXPECT_EQ(plat::store::GetStatsStoreCount(), 1u);
    Frame(600);
    EXPECT_EQ(plat::store::GetStatsStoreCount(), 2u);
    Frame(3100);
    EXPECT_EQ(plat::store::GetStatsStoreCount(), 2u);  // nothing asked

    // A rejected store (stats reverted) makes the next frame fetch the stats again.
    plat::store::FailNextStatsStore(plat::store::kStoreResultInvalidParam);
    RequestStatsStore();
    Frame(16);
    EXPECT_EQ(GetSteamUtility().m_statsUser, 0u);
    EXPECT_EQ(GetSteamUtility().m_statsRequested, 0);
    Frame(16);
    EXPECT_NE(GetSteamUtility().m_statsUser, 0u);
}

TEST_F(SteamUtility, ControllersSettleForASecondAndPauseUnderTheOverlay) {
    ASSERT_TRUE(Init());
    plat::store::ConnectController(11, 1);
    ASSERT_TRUE(InitControllers());
    uint64_t handle = 0;
    ASSERT_TRUE(ClaimController(handle));  // present at start: at once
    EXPECT_EQ(handle, 11u);
    EXPECT_TRUE(IsControllerClaimed(11));
    EXPECT_FALSE(ClaimController(handle));
    Frame(16);  // the first frame measures no time
    plat::store::ConnectController(22, 1);
    Frame(500);
    EXPECT_FALSE(ClaimController(handle));
    plat::store::SetOverlayActive(true);
    Frame(16);  // the overlay event arrives after this frame's slot update
    EXPECT_TRUE(IsOverlayActive());
    Frame(2000);  // paused: no time passes for the slots
    EXPECT_FALSE(ClaimController(handle));
    plat::store::SetOverlayActive(false);
    Frame(16);
    Frame(500);
    ASSERT_TRUE(ClaimController(handle));
    EXPECT_EQ(handle, 22u);
    ReleaseController(11);
    EXPECT_FALSE(IsControllerClaimed(11));
    plat::store::DisconnectController(22);
    Frame(16);
    EXPECT_FALSE(IsControllerClaimed(22));  // gone while claimed
}

TEST_F(SteamUtility, StatsEventsOfAnotherGameAreIgnored) {
    ASSERT_TRUE(Init());
    plat::store::StoreSetting setting = plat::store::GetStoreSetting();
    setting.appId = 0x999;  // the platform now answers for another game id
    plat::store::SetStoreSetting(setting);
    Frame(0);
    Frame(16);
    EXPECT_EQ(GetSteamUtility().m_statsUser, 0u);
    EXPECT_EQ(GetSteamUtility().m_statsRequested, 1);  // still waiting for its own answer
}

// The layer's other queries answer only while it is initialised; its controller shut-down ends
// the platform's controller interface.
TEST_F(SteamUtility, TheOfferedQueriesAndTheControllerShutDown) {
    plat::store::StoreSetting setting = plat::store::GetStoreSetting();
    setting.installDirectory = "/games/common/Quorvel Two/";
    setting.userId = 77;
    plat::store::SetStoreSetting(setting);
    char folderName[256] = "x";
    EXPECT_EQ(GetPlatformInstallFolder(folderName, sizeof folderName, false), 0u);
    EXPECT_STREQ(folderName, "");
    EXPECT_FALSE(IsPlatformUserSignedIn());
    EXPECT_EQ(GetPlatformAppId(), 0u);
    ASSERT_TRUE(Init());
    EXPECT_EQ(GetPlatformInstallFolder(folderName, sizeof folderName, false), 26u);
    EXPECT_STREQ(folderName, "/games/common/Quorvel Two/");
    GetPlatformInstallFolder(folderName, sizeof folderName, true);
    EXPECT_STREQ(folderName, "Quorvel Two");
    char small[6];
    EXPECT_EQ(GetPlatformInstallFolder(small, sizeof small, true), 5u);
    EXPECT_STREQ(small, "Quorv");
    EXPECT_TRUE(IsPlatformUserSignedIn());
    EXPECT_EQ(GetPlatformAppId(), 0x5000123u);
    EXPECT_EQ(GetPlatformStatsUser(), 0u);
    Frame(16);  // the stats request
    Frame(16);  // its answer
    EXPECT_EQ(GetPlatformStatsUser(), 77u);

    ASSERT_TRUE(InitControllers());
    EXPECT_TRUE(plat::store::IsStoreControllerStarted());
    ShutdownControllers();
    EXPECT_FALSE(plat::store::IsStoreControllerStarted());
}

}  // namespace
}  // namespace varo
