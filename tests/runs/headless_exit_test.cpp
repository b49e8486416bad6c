// How a headless run ends when its scripted input file is empty, cut before its end line or out
// of frame order, or a count on its command line is no count: refused with the file and the line
// (or the option and the text given), status 2, before anything starts. (A failed start-up's end
// is tested with the start-up's steps, in tests/engine/app.)
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "tests/runs/program_run.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_data.h"

namespace varo::test {
namespace {

TEST(HeadlessExit, AnInputScriptWithoutItsEndLineIsRefused) {
    const TempFolder folder;
    ASSERT_TRUE(folder.Write("empty.txt", std::string()));
    ASSERT_TRUE(folder.Write("cut.txt", std::string("# the README's road, cut\n900 key RETURN down\n902 key RETURN up\n")));
    ASSERT_TRUE(folder.Write("order.txt", std::string("900 key RETURN down\n902 key RETURN up\n901 key DOWN down\n990 end\n")));
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"empty.txt", "empty.txt: line 1: the file is empty, with no end line"},
        {"cut.txt", "cut.txt: line 3: the file ends without its end line"},
        {"order.txt", "order.txt: line 3: frame 901 comes after frame 902 (line 2)"},
    };
    std::vector<ProgramRun> runs;
    for (const auto& c : cases) {
        const std::string run = folder.Join(std::string(c.file) + ".run");
        ASSERT_TRUE(folder.Write(std::string(c.file) + ".run/.keep", std::string()));
        runs.emplace_back(run, std::vector<std::string>{"--data", BuildRootPath() + "/data", "--input", folder.Join(c.file)});
    }
    RunAll(runs);
    for (size_t i = 0; i < runs.size(); ++i) {
        const ProgramRunResult& r = runs[i].Result();
        SCOPED_TRACE(cases[i].file);
        EXPECT_EQ(r.exitCode, 2) << r.text;
        const std::string* refusal = r.FindLine("quorvel2: input script refused: ");
        ASSERT_NE(refusal, nullptr) << r.text;
        EXPECT_NE(refusal->find(folder.Join(cases[i].message)), std::string::npos) << *refusal;
        EXPECT_EQ(r.FindLine("start-up: "), nullptr) << "nothing starts";
    }
}

// A count read loosely would be 0 (a run that never ends) for a word or a sign, or cut to 32 bits.
TEST(HeadlessExit, ACountThatIsNoCountIsRefused) {
    const TempFolder folder;
    const struct {
        const char* option;
        const char* value;
    } cases[] = {
        {"--frames", "abc"},        {"--frames", "-5"},   {"--frames", "99999999999"}, {"--frames", "12x"},
        {"--frames", ""},           {"--map-jumps", "x"}, {"--map-jumps", "+3"},       {"--field-frames", "4294967296"},
        {"--field-frames", "0x10"},
    };
    std::vector<ProgramRun> runs;
    for (size_t i = 0; i < std::size(cases); ++i) {
        const std::string run = folder.Join("flag" + std::to_string(i));
        ASSERT_TRUE(folder.Write("flag" + std::to_string(i) + "/.keep", std::string()));
        runs.emplace_back(run, std::vector<std::string>{"--data", BuildRootPath() + "/data", cases[i].option, cases[i].value});
    }
    RunAll(runs);
    for (size_t i = 0; i < runs.size(); ++i) {
        const ProgramRunResult& r = runs[i].Result();
        SCOPED_TRACE(std::string(cases[i].option) + " '" + cases[i].value + "'");
        EXPECT_EQ(r.exitCode, 2) << r.text;
        const std::string message = std::string("quorvel2: ") + cases[i].option +
                                    " takes a whole number from 0 to 4294967295, not '" + cases[i].value + "'";
        EXPECT_NE(r.FindLine(message), nullptr) << r.text;
        EXPECT_EQ(r.FindLine("start-up: "), nullptr) << "nothing starts";
        // Returning from main runs the static destructors; the test witness among them is silent
        // unless a test asks it to speak.
        EXPECT_EQ(r.FindLine("static destructors ran"), nullptr) << r.text;
    }
}

}  // namespace
}  // namespace varo::test
