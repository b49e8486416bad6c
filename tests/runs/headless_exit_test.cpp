// How a headless run ends when its scripted input file is empty or cut before its end line:
// refused with the file and the line, status 2, before anything starts. (A failed start-up's end
// is tested with the start-up's steps, in tests/engine/app.)
#include <gtest/gtest.h>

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
    const struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"empty.txt", "empty.txt: line 1: the file is empty, with no end line"},
        {"cut.txt", "cut.txt: line 3: the file ends without its end line"},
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

}  // namespace
}  // namespace varo::test
