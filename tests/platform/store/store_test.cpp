// The store platform layer: start-up with and without a client, remote files written whole and
// replaced atomically, achievements and stats read back from their file, action handles.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/os/process_list.h"
#include "platform/store/store.h"
#include "tests/support/temp_folder.h"

namespace plat::store {
namespace {

class Store : public ::testing::Test {
protected:
    void SetUp() override {
        ResetStore();
        StoreSetting setting;
        setting.saveFolder = folder.Join("remote");
        SetStoreSetting(setting);
    }
    void TearDown() override {
        ResetStore();
        plat::os::ResetVirtualProcesses();
    }
    varo::test::TempFolder folder;
};

TEST_F(Store, StartsOnlyWithARunningClient) {
    StoreSetting setting = GetStoreSetting();
    setting.clientRunning = false;
    SetStoreSetting(setting);
    EXPECT_FALSE(StartStore());
    EXPECT_FALSE(StartStoreController());
    EXPECT_EQ(GetActionSetHandle("InGameControls"), 0u);
    setting.clientRunning = true;
    SetStoreSetting(setting);
    ASSERT_TRUE(StartStore());
    const uint32_t client = GetStoreClientProcess();
    ASSERT_NE(client, 0u);
    std::vector<std::string> modules;
    ASSERT_TRUE(plat::os::GetProcessModuleNames(client, &modules));
    EXPECT_EQ(modules, std::vector<std::string>{"steam.exe"});
    ASSERT_TRUE(StartStoreController());
    const uint64_t set = GetActionSetHandle("InGameControls");
    EXPECT_NE(set, 0u);
    EXPECT_EQ(GetActionSetHandle("InGameControls"), set);
    EXPECT_NE(GetDigitalActionHandle("btn_a"), GetDigitalActionHandle("btn_b"));
    EXPECT_TRUE(EndStoreClient());
    EXPECT_EQ(plat::os::WaitProcessEnd(client, 0), 0);
}

// The install directory is known only to a started store with an application id, and never
// overruns the caller's buffer.
TEST_F(Store, InstallDirectoryNeedsAStartedStoreWithAnAppId) {
    StoreSetting setting = GetStoreSetting();
    setting.installDirectory = "/games/quorvel2";
    SetStoreSetting(setting);
    char out[256] = "junk";
    EXPECT_EQ(GetStoreInstallDirectory(out, sizeof out), 0u);  // not started
    EXPECT_STREQ(out, "");
    ASSERT_TRUE(StartStore());
    EXPECT_EQ(GetStoreInstallDirectory(out, sizeof out), 0u);  // application id 0
    setting.appId = 4242;
    SetStoreSetting(setting);
    EXPECT_EQ(GetStoreInstallDirectory(out, sizeof out), 15u);
    EXPECT_STREQ(out, "/games/quorvel2");
    char small[8];
    EXPECT_EQ(GetStoreInstallDirectory(small, sizeof small), 7u);
    EXPECT_STREQ(small, "/games/");
    EXPECT_EQ(GetStoreInstallDirectory(nullptr, 16), 0u);
    EXPECT_EQ(GetStoreInstallDirectory(small, 0), 0u);
}

TEST_F(Store, RemoteFilesAreReplacedWhole) {
    EXPECT_EQ(RemoteSize("SYSTEM"), -1);
    ASSERT_TRUE(RemoteWrite("SYSTEM", "first", 5));
    ASSERT_TRUE(RemoteWrite("SYSTEM", "2nd", 3));
    char buffer[16] = {};
    EXPECT_EQ(RemoteRead("SYSTEM", buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "2nd");
    EXPECT_FALSE(std::filesystem::exists(folder.Join("remote/SYSTEM.tmp")));
    EXPECT_FALSE(RemoteWrite("../escape", "x", 1));
    EXPECT_TRUE(RemoteDelete("SYSTEM"));
    EXPECT_FALSE(RemoteExists("SYSTEM"));
}

TEST_F(Store, AchievementsAndStatsComeBackFromTheirFile) {
    ASSERT_TRUE(SetAchievement("ACH_FIRST"));
    ASSERT_TRUE(SetStat("battles", 12));
    ASSERT_TRUE(StoreStats());
    StoreSetting setting = GetStoreSetting();
    ResetStore();  // forgets what it held: the file is read again
    SetStoreSetting(setting);
    bool achieved = false;
    ASSERT_TRUE(GetAchievement("ACH_FIRST", &achieved));
    EXPECT_TRUE(achieved);
    ASSERT_TRUE(GetAchievement("ACH_OTHER", &achieved));
    EXPECT_FALSE(achieved);
    int32_t value = 0;
    ASSERT_TRUE(GetStat("battles", &value));
    EXPECT_EQ(value, 12);
    EXPECT_FALSE(TakeStatsFileFault(nullptr));  // a file the layer wrote has no damage
}

// Damaged lines are skipped (or kept as read) as before, and the first one's offset and reason
// are handed out once for each read of the file.
TEST_F(Store, DamagedStatsLinesAreHandedOutOnceForEachRead) {
    struct Case {
        const char* text;
        uint64_t offset;
        const char* what;
        uint32_t lines;
    };
    const Case cases[] = {
        {"a:ACH_FIRST=1\ngarbage\ns:battles=12\n", 14, "not a name=value line", 1},
        {"s:battles=12\nx:other=3\n\na:=1\n", 13, "unknown kind (not a: or s:)", 1},
        {"a:ACH_FIRST=1\ns:battles=twelve\ns:big=99999999999\n", 14, "value is not a whole number", 2},
        {"s:big=4294967296\r\n", 0, "value is outside 32 bits", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ResetStore();
        StoreSetting setting;
        setting.saveFolder = folder.Join("remote");
        SetStoreSetting(setting);
        ASSERT_TRUE(folder.Write("remote/stats.txt", std::string(c.text)));
        EXPECT_FALSE(TakeStatsFileFault(nullptr));  // nothing read yet
        int32_t value = 0;
        GetStat("battles", &value);
        StatsFileFault fault;
        ASSERT_TRUE(TakeStatsFileFault(&fault));
        EXPECT_EQ(fault.path, folder.Join("remote/stats.txt"));
        EXPECT_EQ(fault.offset, c.offset);
        EXPECT_STREQ(fault.what, c.what);
        EXPECT_EQ(fault.damagedLines, c.lines);
        EXPECT_FALSE(TakeStatsFileFault(&fault));
        GetStat("battles", &value);  // handed out once: the file is not read again
        EXPECT_FALSE(TakeStatsFileFault(&fault));
    }
    // What the sound lines held is read as it always was.
    bool achieved = false;
    ResetStore();
    StoreSetting setting;
    setting.saveFolder = folder.Join("remote");
    SetStoreSetting(setting);
    ASSERT_TRUE(folder.Write("remote/stats.txt", std::string("a:ACH_FIRST=1\ngarbage\ns:battles=12\n")));
    ASSERT_TRUE(GetAchievement("ACH_FIRST", &achieved));
    EXPECT_TRUE(achieved);
    int32_t value = 0;
    ASSERT_TRUE(GetStat("battles", &value));
    EXPECT_EQ(value, 12);
}

}  // namespace
}  // namespace plat::store
