// The two lower failure tiers: a programmer-error assertion that names file, line and message
// and aborts, and the bad-data report's line (source, offset, tag or record, what was wrong).
#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/assertion.h"
#include "engine/foundation/bad_data.h"

namespace varo {
namespace {

TEST(AssertionTest, HoldingConditionIsEvaluatedOnceAndPasses) {
    int evaluated = 0;
    VARO_ASSERT(++evaluated == 1, "a side effect runs once");
#if defined(VARO_ASSERTS) && VARO_ASSERTS
    EXPECT_EQ(evaluated, 1);
#else
    EXPECT_EQ(evaluated, 0);  // not evaluated where assertions are off
#endif
}

#if defined(VARO_ASSERTS) && VARO_ASSERTS
TEST(AssertionDeathTest, FailureNamesFileLineConditionAndMessage) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const int line = __LINE__ + 1;
    EXPECT_DEATH(VARO_ASSERT(1 + 1 == 3, "the sum is wrong"),
                 "failure_tiers_test\\.cpp:" + std::to_string(line) +
                     ": assertion failed: 1 \\+ 1 == 3: the sum is wrong");
}
#endif

std::string LastReport() {
    char line[512];
    CopyLastBadDataReport(line, sizeof(line));
    return line;
}

TEST(BadDataReportTest, LineSaysWhereWhichRecordAndWhat) {
    SetBadDataEcho(false);
    struct Case {
        DataPlace where;
        const char* expected;
    };
    const Case cases[] = {
        {{"common/a.cfg.bin", 0x1C, "PATH", 0x1234}, "common/a.cfg.bin at 0x1C, PATH: count 7 > 4"},
        {{"common/a.cfg.bin", 0, nullptr, 0xABCD0123}, "common/a.cfg.bin at 0x0, tag 0xABCD0123: count 7 > 4"},
        {{"pack", kNoDataOffset, nullptr, 0}, "pack: count 7 > 4"},
        {{}, "(unnamed data): count 7 > 4"},
    };
    for (const Case& c : cases) {
        const uint32_t before = GetBadDataReportCount();
        ReportBadData(c.where, "count %d > %d", 7, 4);
        EXPECT_EQ(GetBadDataReportCount(), before + 1);
        EXPECT_EQ(LastReport(), c.expected);
    }
    SetBadDataEcho(true);
}

// While a data file scope is open, a report of a reader that knows only what its bytes are
// names the file first; a source that already names the file stays as it is; scopes nest and
// end with their block.
TEST(BadDataReportTest, AnOpenDataFileScopeNamesTheFile) {
    SetBadDataEcho(false);
    {
        const CDataFileScope file("common/map/x_trigger.seq.bin");
        EXPECT_STREQ(GetCurrentDataFile(), "common/map/x_trigger.seq.bin");
        ReportBadData({"sequence 0x1234ABCD", 0, "header"}, "too short");
        EXPECT_EQ(LastReport(), "common/map/x_trigger.seq.bin (sequence 0x1234ABCD) at 0x0, header: too short");
        ReportBadData({}, "empty");
        EXPECT_EQ(LastReport(), "common/map/x_trigger.seq.bin (unnamed data): empty");
        ReportBadData({"map/x_trigger.seq.bin", 4}, "named");
        EXPECT_EQ(LastReport(), "map/x_trigger.seq.bin at 0x4: named");
        {
            const CDataFileScope inner("common/script/a.lua.bin");
            ReportBadData({"script chunk", kNoDataOffset, "05073A65"}, "'(' expected");
            EXPECT_EQ(LastReport(), "common/script/a.lua.bin (script chunk), 05073A65: '(' expected");
        }
        EXPECT_STREQ(GetCurrentDataFile(), "common/map/x_trigger.seq.bin");
    }
    EXPECT_EQ(GetCurrentDataFile(), nullptr);
    ReportBadData({"pack"}, "alone");
    EXPECT_EQ(LastReport(), "pack: alone");
    SetBadDataEcho(true);
}

TEST(BadDataReportTest, LongTextIsCutAndCopiesStayInsideTheirBuffer) {
    SetBadDataEcho(false);
    const std::string longName(2000, 'n');
    ReportBadData({longName.c_str(), 5}, "%s", longName.c_str());
    const std::string line = LastReport();
    EXPECT_EQ(line.size(), 511u);
    EXPECT_EQ(line, std::string(511, 'n'));
    char small[4] = {'x', 'x', 'x', 'x'};
    EXPECT_EQ(CopyLastBadDataReport(small, sizeof(small)), 511u);  // the full length
    EXPECT_STREQ(small, "nnn");
    SetBadDataEcho(true);
}

}  // namespace
}  // namespace varo
