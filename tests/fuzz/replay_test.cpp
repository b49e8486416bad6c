// Replays every fuzz harness over its seed corpus and over the inputs that once broke its
// reader, one test per input ("<harness>/<file>"), so a regression in any reader fails the
// normal suite under its sanitizers. Every harness must have seeds.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/fuzz_target.h"

namespace {

namespace fs = std::filesystem;

// A directory that does not exist gives an empty list, so a harness without findings registers no
// finding tests, while one without seeds still fails its HasSeeds test. Subdirectories are not
// searched.
std::vector<fs::path> FilesIn(const fs::path& dir) {
    std::vector<fs::path> files;
    std::error_code error;
    if (!fs::is_directory(dir, error)) return files;
    for (const auto& entry : fs::directory_iterator(dir, error)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
    }
    // Directory iteration has no specified order; sorting registers the tests in the same order on
    // each run.
    std::sort(files.begin(), files.end());
    return files;
}

class ReplayInput : public testing::Test {
public:
    ReplayInput(varo::fuzz::TargetFn function, fs::path file) : m_function(function), m_file(std::move(file)) {}
    void TestBody() override {
        std::ifstream in(m_file, std::ios::binary);
        // A fatal failure returns from TestBody, so the harness never runs on an empty buffer
        // standing in for a file that did not open.
        ASSERT_TRUE(in) << m_file;
        // The extra parentheses keep this from being parsed as a function declaration.
        const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(m_function(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()), 0) << m_file;
    }

private:
    varo::fuzz::TargetFn m_function;
    fs::path m_file;
};

class HarnessHasSeeds : public testing::Test {
public:
    explicit HarnessHasSeeds(size_t count) : m_count(count) {}
    void TestBody() override { EXPECT_GT(m_count, 0u) << "a harness without a seed corpus"; }

private:
    size_t m_count;
};

// Only lists files and registers tests; the contents are read when each test runs.
void RegisterReplays() {
    for (varo::fuzz::TargetRow* row = varo::fuzz::FirstTarget(); row != nullptr; row = row->next) {
        const std::vector<fs::path> seeds = FilesIn(fs::path(VARO_FUZZ_CORPUS_DIR) / row->name);
        const size_t seedCount = seeds.size();
        // Both factories return testing::Test* because GoogleTest requires one fixture type per
        // suite, and two classes share this one. The count is captured by value since the factory
        // runs after this function has returned.
        testing::RegisterTest(row->name, "HasSeeds", nullptr, nullptr, __FILE__, __LINE__,
                              [seedCount]() -> testing::Test* { return new HarnessHasSeeds(seedCount); });
        const std::pair<const char*, std::vector<fs::path>> groups[] = {
            {"seed_", seeds}, {"finding_", FilesIn(fs::path(VARO_FUZZ_FINDINGS_DIR) / row->name)}};
        for (const auto& [prefix, files] : groups) {
            for (const fs::path& input : files) {
                // The prefix keeps names unique: a.bin in both folders becomes seed_a.bin and
                // finding_a.bin.
                const std::string name = prefix + input.filename().string();
                varo::fuzz::TargetFn function = row->function;
                testing::RegisterTest(row->name, name.c_str(), nullptr, nullptr, __FILE__, __LINE__,
                                      [function, input]() -> testing::Test* { return new ReplayInput(function, input); });
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    RegisterReplays();
    return RUN_ALL_TESTS();
}
