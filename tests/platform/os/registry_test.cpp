// The registry file: typed values under keys, names and paths without regard to case, escapes in
// texts, deletes, and values read back by a later process (the file is the only state).
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <fstream>

#include "platform/os/registry.h"
#include "tests/support/temp_folder.h"

namespace plat::os {
namespace {

class Registry : public ::testing::Test {
protected:
    void SetUp() override { SetRegistryFolder(folder.Path().c_str()); }
    void TearDown() override { SetRegistryFolder(nullptr); }
    varo::test::TempFolder folder;
};

TEST_F(Registry, ValuesKeepTheirTypesAndSurviveInTheFile) {
    EXPECT_FALSE(RegistryOpenKey(2, "Software\\A", false));  // missing, not created
    ASSERT_TRUE(RegistryOpenKey(2, "Software/A", true));
    const char text[] = "1x2=3%\nnext";
    const uint32_t dword = 7;
    const uint64_t qword = uint64_t{1} << 40;
    ASSERT_TRUE(RegistrySetValue(2, "software\\a", "Text", RegistryType::kString, text, sizeof text));
    ASSERT_TRUE(RegistrySetValue(2, "Software\\A", "Small", RegistryType::kDword, &dword, 4));
    ASSERT_TRUE(RegistrySetValue(2, "Software\\A", "Large", RegistryType::kQword, &qword, 8));
    EXPECT_FALSE(
        RegistrySetValue(3, "Software\\A", "Other", RegistryType::kDword, &dword, 4));  // no such key

    char buffer[64];
    uint32_t size = sizeof buffer;
    RegistryType type = RegistryType::kNone;
    ASSERT_TRUE(RegistryQueryValue(2, "Software\\A", "TEXT", &type, buffer, &size));
    EXPECT_EQ(type, RegistryType::kString);
    EXPECT_EQ(size, sizeof text);
    EXPECT_STREQ(buffer, text);
    uint64_t number = 0;
    size = sizeof number;
    ASSERT_TRUE(RegistryQueryValue(2, "Software\\A", "Large", &type, &number, &size));
    EXPECT_EQ(type, RegistryType::kQword);
    EXPECT_EQ(number, qword);
    size = 2;
    EXPECT_FALSE(RegistryQueryValue(2, "Software\\A", "Small", &type, buffer, &size));  // too small
    EXPECT_EQ(size, 4u);

    std::ifstream file(GetRegistryFilePath());
    std::string line;
    uint32_t lines = 0;
    while (std::getline(file, line)) ++lines;
    EXPECT_EQ(lines, 4u);  // the key and three values, one line each

    ASSERT_TRUE(RegistryDeleteValue(2, "Software\\A", "Small"));
    EXPECT_FALSE(RegistryQueryValue(2, "Software\\A", "Small", nullptr, nullptr, nullptr));
    ASSERT_TRUE(RegistryDeleteKey(2, "Software/A"));
    EXPECT_FALSE(RegistryOpenKey(2, "Software\\A", false));
}

// A value set to what it holds writes nothing (the file stays the same file); a change writes it.
TEST_F(Registry, TheFileIsWrittenOncePerChange) {
    ASSERT_TRUE(RegistryOpenKey(2, "Software\\A", true));
    const uint32_t first = 7, second = 8;
    ASSERT_TRUE(RegistrySetValue(2, "Software\\A", "Small", RegistryType::kDword, &first, 4));
    struct stat before {};
    ASSERT_EQ(stat(GetRegistryFilePath().c_str(), &before), 0);
    ASSERT_TRUE(RegistrySetValue(2, "Software\\A", "Small", RegistryType::kDword, &first, 4));
    ASSERT_TRUE(RegistryOpenKey(2, "Software\\A", true));
    struct stat same {};
    ASSERT_EQ(stat(GetRegistryFilePath().c_str(), &same), 0);
    EXPECT_EQ(same.st_ino, before.st_ino) << "rewritten (a rename brings a new file) with nothing changed";
    ASSERT_TRUE(RegistrySetValue(2, "Software\\A", "Small", RegistryType::kDword, &second, 4));
    struct stat changed {};
    ASSERT_EQ(stat(GetRegistryFilePath().c_str(), &changed), 0);
    EXPECT_NE(changed.st_ino, before.st_ino);
}

// The default folder: the program's own variable, the XDG config home, HOME, the account's home;
// never a shared temporary folder, so with none of them there is no folder.
TEST(RegistryFolder, TheBaseDirectoriesInTurnAndNoSharedFallback) {
    const struct {
        const char* ours;
        const char* xdg;
        const char* home;
        const char* account;
        const char* folder;
    } cases[] = {
        {"/o", "/x", "/h", "/a", "/o"},
        {"", "/x", "/h", "/a", "/x/quorvel2"},
        {nullptr, "relative", "/h", "/a", "/h/.config/quorvel2"},
        {nullptr, nullptr, nullptr, "/a", "/a/.config/quorvel2"},
        {nullptr, "", "", "/a", "/a/.config/quorvel2"},
        {nullptr, nullptr, nullptr, "/", ""},
        {nullptr, nullptr, nullptr, "", ""},
        {nullptr, nullptr, nullptr, nullptr, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChooseRegistryFolder(c.ours, c.xdg, c.home, c.account), c.folder)
            << (c.ours ? c.ours : "-") << " " << (c.xdg ? c.xdg : "-") << " " << (c.home ? c.home : "-") << " "
            << (c.account ? c.account : "-");
    }
}

TEST_F(Registry, OpenFailureRefusesEveryKey) {
    SetRegistryOpenFailure(true);
    EXPECT_FALSE(RegistryOpenKey(2, "Software\\A", true));
    SetRegistryOpenFailure(false);
    EXPECT_TRUE(RegistryOpenKey(2, "Software\\A", true));
}

}  // namespace
}  // namespace plat::os
