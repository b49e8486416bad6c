// The store platform layer: start-up with and without a client, remote files written whole and
// replaced atomically, achievements and stats read back from their file, action handles.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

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

// A write the folder cannot take (past a file-size limit, as on a full disk; into a "folder" that
// is a file) fails whole: the old file stays, no temporary file is left, nothing ends the process.
TEST_F(Store, AWriteTheFolderCannotTakeFailsAndKeepsTheOldFile) {
    ASSERT_TRUE(RemoteWrite("SYSTEM/data.bin", "old", 3));
    const std::vector<char> big(8192, 'x');
    rlimit kept{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &kept), 0);
    void (*const signalKept)(int) = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = kept;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool written = RemoteWrite("SYSTEM/data.bin", big.data(), static_cast<uint32_t>(big.size()));
    setrlimit(RLIMIT_FSIZE, &kept);
    std::signal(SIGXFSZ, signalKept);
    EXPECT_FALSE(written);
    char buffer[16] = {};
    EXPECT_EQ(RemoteRead("SYSTEM/data.bin", buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "old");
    EXPECT_FALSE(std::filesystem::exists(folder.Join("remote/SYSTEM/data.bin.tmp")));

    ASSERT_TRUE(folder.Write("a_file", std::string("x")));
    StoreSetting setting = GetStoreSetting();
    setting.saveFolder = folder.Join("a_file");
    SetStoreSetting(setting);
    EXPECT_FALSE(RemoteWrite("SYSTEM/data.bin", "new", 3));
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

// A stat whose stored value is no whole number in 32 bits is not loaded, and a store writes it
// back as the file had it, never cut to 32 bits; setting the stat replaces it. Stores through the
// pump write the same text.
TEST_F(Store, ADamagedStatValueIsKeptAsStoredUntilTheStatIsSet) {
    ASSERT_TRUE(folder.Write("remote/stats.txt",
                             std::string("s:big=99999999999\ns:battles=12\ns:word=twelve\ns:low=-2147483649\n")));
    int32_t value = 0;
    EXPECT_FALSE(GetStat("big", &value));
    EXPECT_FALSE(GetStat("word", &value));
    ASSERT_TRUE(GetStat("battles", &value));
    EXPECT_EQ(value, 12);
    StatsFileFault fault;
    ASSERT_TRUE(TakeStatsFileFault(&fault));
    EXPECT_EQ(fault.damagedLines, 3u);
    auto stored = [&] {
        std::ifstream in(folder.Join("remote/stats.txt"));
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    ASSERT_TRUE(SetStat("battles", 13));
    ASSERT_TRUE(StoreStats());
    EXPECT_EQ(stored(), "s:battles=13\ns:big=99999999999\ns:low=-2147483649\ns:word=twelve\n");
    ASSERT_TRUE(SetStat("big", 7));
    ASSERT_TRUE(StartStore());
    ASSERT_TRUE(StoreUserStats());
    RunStoreCallbacks();
    EXPECT_EQ(stored(), "s:battles=13\ns:big=7\ns:low=-2147483649\ns:word=twelve\n");
    ASSERT_TRUE(GetStat("big", &value));
    EXPECT_EQ(value, 7);
}

// Asynchronous work: nothing happens and nobody hears of it until the pump, and a withdrawn
// call result is never called.
struct Heard {
    std::vector<StoreEvent> events;
    static void On(void* context, const StoreEvent& event) { static_cast<Heard*>(context)->events.push_back(event); }
};

TEST_F(Store, RemoteCallsCompleteOnlyInThePumpAfterTheirLatency) {
    EXPECT_EQ(RemoteWriteAsync("USERDATA01/data.bin", "abc", 3), 0u);  // not started
    ASSERT_TRUE(StartStore());
    RemoteFaults faults;
    faults.latencyPumps = 1;
    SetRemoteFaults(faults);
    Heard heard;
    const uint64_t write = RemoteWriteAsync("USERDATA01/data.bin", "abc", 3);
    ASSERT_NE(write, 0u);
    ASSERT_TRUE(SetStoreCallResult(write, &Heard::On, &heard));
    EXPECT_EQ(RemoteSize("USERDATA01/data.bin"), -1);
    RunStoreCallbacks();
    EXPECT_TRUE(heard.events.empty());
    EXPECT_EQ(RemoteSize("USERDATA01/data.bin"), -1);
    RunStoreCallbacks();
    ASSERT_EQ(heard.events.size(), 1u);
    EXPECT_EQ(heard.events[0].kind, StoreEventKind::kRemoteWriteDone);
    EXPECT_EQ(heard.events[0].result, kStoreResultOk);
    EXPECT_EQ(RemoteSize("USERDATA01/data.bin"), 3);

    SetRemoteFaults({});
    EXPECT_EQ(RemoteReadAsync("USERDATA02/data.bin", 0, 3), 0u);  // missing
    const uint64_t read = RemoteReadAsync("USERDATA01/data.bin", 0, 8);
    ASSERT_TRUE(SetStoreCallResult(read, &Heard::On, &heard));
    char buffer[8] = {};
    EXPECT_FALSE(RemoteReadAsyncComplete(read, buffer, sizeof buffer));  // not yet
    const uint64_t withdrawn = RemoteReadAsync("USERDATA01/data.bin", 0, 3);
    ASSERT_TRUE(SetStoreCallResult(withdrawn, &Heard::On, &heard));
    CancelStoreCallResult(withdrawn);
    RunStoreCallbacks();
    ASSERT_EQ(heard.events.size(), 2u);
    EXPECT_EQ(heard.events[1].call, read);
    ASSERT_TRUE(RemoteReadAsyncComplete(read, buffer, sizeof buffer));
    EXPECT_STREQ(buffer, "abc");
    EXPECT_FALSE(RemoteReadAsyncComplete(read, buffer, sizeof buffer));  // handed out once
}

TEST_F(Store, InjectedFaultsRefuseFailOrStopBeforeTheRename) {
    ASSERT_TRUE(StartStore());
    ASSERT_TRUE(RemoteWrite("SYSTEM/data.bin", "old", 3));
    Heard heard;
    RemoteFaults faults;
    faults.refuseStarts = 1;
    faults.failCompletions = 1;
    faults.failCode = 25;
    SetRemoteFaults(faults);
    EXPECT_EQ(RemoteWriteAsync("SYSTEM/data.bin", "new", 3), 0u);
    const uint64_t failing = RemoteWriteAsync("SYSTEM/data.bin", "new", 3);
    SetStoreCallResult(failing, &Heard::On, &heard);
    RunStoreCallbacks();
    ASSERT_EQ(heard.events.size(), 1u);
    EXPECT_EQ(heard.events[0].result, 25);

    faults = {};
    faults.stopBeforeRename = true;
    SetRemoteFaults(faults);
    SetStoreCallResult(RemoteWriteAsync("SYSTEM/data.bin", "torn!", 5), &Heard::On, &heard);
    RunStoreCallbacks();
    ASSERT_EQ(heard.events.size(), 2u);
    EXPECT_EQ(heard.events[1].result, kStoreResultFail);
    char buffer[8] = {};
    EXPECT_EQ(RemoteRead("SYSTEM/data.bin", buffer, sizeof buffer), 3);
    EXPECT_STREQ(buffer, "old");
    // The temporary file the "crash" left is never listed, and a name cannot reach it.
    EXPECT_TRUE(std::filesystem::exists(folder.Join("remote/SYSTEM/data.bin.tmp")));
    ASSERT_EQ(GetRemoteFileCount(), 1u);
    EXPECT_FALSE(RemoteWrite("SYSTEM/data.bin.tmp", "x", 1));
    for (const char* bad : {"/abs", "a//b", "a/./b", "a/../b", "a\\b", ""}) EXPECT_FALSE(RemoteWrite(bad, "x", 1)) << bad;
}

TEST_F(Store, RemoteFilesListInPathOrderWithTheirSizes) {
    ASSERT_TRUE(RemoteWrite("USERDATA05/data.bin", "", 0));
    ASSERT_TRUE(RemoteWrite("AUTOSAVE/data.bin", "12", 2));
    ASSERT_TRUE(RemoteWrite("USERDATA00/data.bin", "1", 1));
    ASSERT_TRUE(StoreStats());  // the stats file is not a remote file
    ASSERT_EQ(GetRemoteFileCount(), 3u);
    std::string name;
    int32_t size = -1;
    ASSERT_TRUE(GetRemoteFileNameAndSize(0, &name, &size));
    EXPECT_EQ(name, "AUTOSAVE/data.bin");
    EXPECT_EQ(size, 2);
    ASSERT_TRUE(GetRemoteFileNameAndSize(2, &name, &size));
    EXPECT_EQ(name, "USERDATA05/data.bin");
    EXPECT_EQ(size, 0);
    EXPECT_FALSE(GetRemoteFileNameAndSize(3, &name, &size));
}

TEST_F(Store, StatsAndOverlayEventsReachListenersInThePump) {
    StoreSetting setting = GetStoreSetting();
    setting.appId = 0x1234567;
    setting.achievementNames = {"ACH_FIRST"};
    SetStoreSetting(setting);
    EXPECT_FALSE(RequestCurrentStats());  // not started
    ASSERT_TRUE(StartStore());
    Heard heard;
    const uint32_t listener = AddStoreListener(&Heard::On, &heard);
    FailNextStatsReceive(kStoreResultFail);
    ASSERT_TRUE(RequestCurrentStats());
    ASSERT_TRUE(RequestCurrentStats());
    SetOverlayActive(true);
    EXPECT_TRUE(heard.events.empty());
    RunStoreCallbacks();
    ASSERT_EQ(heard.events.size(), 3u);
    EXPECT_EQ(heard.events[0].result, kStoreResultFail);
    EXPECT_EQ(heard.events[1].result, kStoreResultOk);
    EXPECT_EQ(heard.events[1].gameId, 0x234567u);
    EXPECT_EQ(heard.events[1].userId, setting.userId);
    EXPECT_EQ(heard.events[2].kind, StoreEventKind::kOverlayActivated);
    EXPECT_EQ(heard.events[2].active, 1);

    EXPECT_FALSE(SetAchievement("ACH_UNKNOWN"));
    ASSERT_TRUE(SetAchievement("ACH_FIRST"));
    FailNextStatsStore(kStoreResultInvalidParam);
    ASSERT_TRUE(StoreUserStats());
    ASSERT_TRUE(StoreUserStats());
    RunStoreCallbacks();
    ASSERT_EQ(heard.events.size(), 5u);
    EXPECT_EQ(heard.events[3].result, kStoreResultInvalidParam);
    EXPECT_EQ(heard.events[4].result, kStoreResultOk);
    EXPECT_EQ(GetStatsStoreCount(), 1u);
    EXPECT_TRUE(std::filesystem::exists(folder.Join("remote/stats.txt")));
    RemoveStoreListener(listener);
    SetOverlayActive(false);
    RunStoreCallbacks();
    EXPECT_EQ(heard.events.size(), 5u);
}

TEST_F(Store, LanguageComesFromTheSettingOrTheLocale) {
    StoreSetting setting = GetStoreSetting();
    setting.language = "koreana";
    SetStoreSetting(setting);
    EXPECT_EQ(GetStoreGameLanguage(), "koreana");
    setting.language.clear();
    SetStoreSetting(setting);
    const char* saved = std::getenv("LC_ALL");
    const std::string keep = saved != nullptr ? saved : "";
    const struct {
        const char* locale;
        const char* name;
    } cases[] = {{"ja_JP.UTF-8", "japanese"}, {"pt_BR.UTF-8", "portuguese"}, {"xx_YY", "english"}};
    for (const auto& c : cases) {
        setenv("LC_ALL", c.locale, 1);
        EXPECT_EQ(GetStoreGameLanguage(), c.name) << c.locale;
    }
    if (saved != nullptr) setenv("LC_ALL", keep.c_str(), 1); else unsetenv("LC_ALL");
}

}  // namespace
}  // namespace plat::store
