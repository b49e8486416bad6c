// The built program on damaged copies of the built sample data: for every file of the data
// folder, a copy of the folder in which that one file is cut to half its length, run headless
// through the README's road into the field with a frame cap. Each run must end on its own (no
// hang), without a crash or a sanitizer's report, and either be in the field's free movement when
// the frames run out or stop with a message that names the damaged file by its path in the data
// folder. The runs go
// side by side, each with its own copy, save folder and lock.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/runs/program_run.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_data.h"

namespace varo::test {
namespace {

namespace fs = std::filesystem;

// The road reaches free movement on the sample map at about frame 1,200.
constexpr const char* kFrameCap = "1260";

// The data files, relative to the data folder: what the build put there but the save folder
// of earlier runs and CMake's own files.
std::vector<std::string> DataFiles(const fs::path& data) {
    std::vector<std::string> files;
    for (auto it = fs::recursive_directory_iterator(data); it != fs::recursive_directory_iterator(); ++it) {
        const std::string relative = fs::relative(it->path(), data).string();
        if (it->is_directory() && (relative == "save" || relative == "CMakeFiles")) {
            it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file() && it->path().filename() != "cmake_install.cmake") files.push_back(relative);
    }
    std::sort(files.begin(), files.end());
    return files;
}

// A copy of the data folder (links to the built files) with `damaged` cut to half its bytes.
bool CopyWithHalfFile(const fs::path& data, const std::vector<std::string>& files, const std::string& damaged,
                      const fs::path& copy) {
    std::error_code error;
    for (const std::string& file : files) {
        const fs::path to = copy / file;
        fs::create_directories(to.parent_path(), error);
        if (file != damaged) {
            fs::create_hard_link(data / file, to, error);
            if (error) fs::copy_file(data / file, to, error);
            // Gone since the listing: one of the short-lived files that program-level tests
            // running beside this one put in the data folder (an enemy's AI settings), not data
            // the build made.
            if (error && !fs::exists(data / file)) continue;
            if (error) return false;
            continue;
        }
        std::ifstream in(data / file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream out(to, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 2));
        if (!out) return false;
    }
    return true;
}

TEST(DamagedData, EveryFileCutInHalfEndsInTheFieldOrInAStopThatNamesIt) {
    const fs::path data = BuildRootPath() + "/data";
    const std::vector<std::string> files = DataFiles(data);
    ASSERT_GT(files.size(), 50u);
    const TempFolder folder;
    std::vector<ProgramRun> runs;
    for (size_t i = 0; i < files.size(); ++i) {
        const fs::path run = fs::path(folder.Path()) / std::to_string(i);
        ASSERT_TRUE(CopyWithHalfFile(data, files, files[i], run / "data")) << files[i];
        runs.emplace_back(run.string(), std::vector<std::string>{"--data", (run / "data").string(), "--input",
                                                                 SourcePath() + "/data/input/new_game.txt",
                                                                 "--frames", kFrameCap});
    }
    RunAll(runs);
    for (size_t i = 0; i < files.size(); ++i) {
        const ProgramRunResult& r = runs[i].Result();
        SCOPED_TRACE(files[i] + " cut in half");
        EXPECT_FALSE(r.hung) << "the run did not end";
        EXPECT_EQ(r.signal, 0) << "ended by signal " << r.signal << "\n" << r.text;
        EXPECT_FALSE(r.HasSanitizerReport()) << r.text;
        if (r.EndedInFreeMovement()) continue;
        EXPECT_EQ(r.exitCode, 1) << "no free movement, and the run did not stop\n" << r.text;
        EXPECT_NE(r.text.find(files[i]), std::string::npos) << "the stop does not name the file\n" << r.text;
    }
}

}  // namespace
}  // namespace varo::test
