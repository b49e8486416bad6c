// The achievement controller over the store layer: a damaged stats file is reported as bad data
// (file, offset of the first damaged line, why) once for each read, and the sound lines still
// count.
#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/bad_data.h"
#include "engine/save/save_controller_steam.h"
#include "platform/store/store.h"
#include "tests/support/temp_folder.h"

namespace varo {
namespace {

class AchievementController : public ::testing::Test {
protected:
    void SetUp() override {
        plat::store::ResetStore();
        plat::store::StoreSetting setting;
        setting.saveFolder = folder.Join("remote");
        plat::store::SetStoreSetting(setting);
    }
    void TearDown() override { plat::store::ResetStore(); }
    std::string LastReport() const {
        char line[512];
        CopyLastBadDataReport(line, sizeof line);
        return line;
    }
    test::TempFolder folder;
    CUserAchievementControllerSteam controller;
};

TEST_F(AchievementController, ADamagedStatsFileIsReportedOnceAndItsSoundLinesCount) {
    ASSERT_TRUE(folder.Write("remote/stats.txt", std::string("a:ACH_FIRST=1\ns:x\na:ACH_TWO=two\n")));
    const uint32_t before = GetBadDataReportCount();
    EXPECT_TRUE(controller.IsUnlocked("ACH_FIRST"));
    ASSERT_EQ(GetBadDataReportCount(), before + 1);
    const std::string report = LastReport();
    EXPECT_NE(report.find("stats.txt at 0xE, stats line: not a name=value line (2 damaged line(s))"),
              std::string::npos)
        << report;
    EXPECT_FALSE(controller.IsUnlocked("ACH_TWO"));  // "two" reads as 0, as it always did
    EXPECT_TRUE(controller.Unlock("ACH_TWO"));  // the rewritten file is sound
    EXPECT_EQ(GetBadDataReportCount(), before + 1);
    plat::store::StoreSetting setting = plat::store::GetStoreSetting();
    plat::store::ResetStore();
    plat::store::SetStoreSetting(setting);
    EXPECT_TRUE(controller.IsUnlocked("ACH_TWO"));
    EXPECT_EQ(GetBadDataReportCount(), before + 1);
}

}  // namespace
}  // namespace varo
