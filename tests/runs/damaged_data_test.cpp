// The built program on damaged copies of the built sample data: for every file of the data
// folder, a copy of the folder in which that one file is cut to half its length, run headless
// through the README's road into the field with a frame cap. Each run must end on its own (no
// hang), without a crash or a sanitizer's report, and either be in the field's free movement when
// the frames run out or stop with a message that names the damaged file by its path in the data
// folder. The runs go
// side by side, each with its own copy, save folder and lock.
//
// Only the files the road opens are cut: two runs on undamaged copies first, watched for the
// files they open. The headless road is deterministic (the same script writes the same saves), so
// a run with one file cut is the undamaged run until it first opens that file; one that never
// opens it is the undamaged run to its end, and running it would only repeat the reference runs.
// The road opens about a third of the data folder, so this spares two thirds of the runs. When
// the watch cannot be had or loses events, every file is cut.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <thread>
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

std::vector<std::string> RoadArguments(const fs::path& data) {
    return {"--data", data.string(), "--input", SourcePath() + "/data/input/new_game.txt", "--frames", kFrameCap};
}

// The files of the data folder that the road opens: the union over two undamaged runs, each on a
// copy whose folders are watched for opened files. All of `files` when a watch could not be set
// or lost events, or a run did not end in free movement.
std::set<std::string> FilesTheRoadOpens(const fs::path& data, const std::vector<std::string>& files,
                                        const fs::path& parent) {
    const std::set<std::string> all(files.begin(), files.end());
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) return all;
    std::map<int, std::string> folders;  // watch -> folder relative to the data folder ("" the root)
    std::vector<ProgramRun> runs;
    bool watched = true;
    for (const char* name : {"reference_a", "reference_b"}) {
        const fs::path run = parent / name;
        if (!CopyWithHalfFile(data, files, "", run / "data")) watched = false;
        for (auto it = fs::recursive_directory_iterator(run / "data"); watched && it != fs::recursive_directory_iterator(); ++it) {
            if (!it->is_directory()) continue;
            const int wd = inotify_add_watch(fd, it->path().c_str(), IN_OPEN);
            if (wd < 0) watched = false;
            else folders[wd] = fs::relative(it->path(), run / "data").string();
        }
        const int root = inotify_add_watch(fd, (run / "data").c_str(), IN_OPEN);
        if (root < 0) watched = false;
        else folders[root] = "";
        runs.emplace_back(run.string(), RoadArguments(run / "data"));
    }
    std::set<std::string> opened;
    bool lost = false;
    auto drain = [&] {
        alignas(inotify_event) char buffer[64 * 1024];
        for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
                if ((event->mask & IN_Q_OVERFLOW) != 0) lost = true;
                if ((event->mask & IN_ISDIR) != 0 || event->len == 0) continue;
                const auto folder = folders.find(event->wd);
                if (folder == folders.end()) continue;
                const fs::path file = fs::path(folder->second) / event->name;
                opened.insert(file.lexically_normal().string());
            }
        }
    };
    // A run that was never started reads as ended, so every started one is waited for.
    for (ProgramRun& run : runs) watched = watched && run.Start();
    for (bool done = false; !done;) {
        drain();
        done = std::all_of(runs.begin(), runs.end(), [](ProgramRun& run) { return run.Poll(); });
        if (!done) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    drain();
    close(fd);
    const bool road = std::all_of(runs.begin(), runs.end(),
                                  [](const ProgramRun& run) { return run.Result().EndedInFreeMovement(); });
    if (!watched || lost || !road || opened.empty()) return all;
    std::set<std::string> known;
    std::set_intersection(opened.begin(), opened.end(), all.begin(), all.end(), std::inserter(known, known.end()));
    return known;
}

TEST(DamagedData, EveryFileCutInHalfEndsInTheFieldOrInAStopThatNamesIt) {
    const fs::path data = BuildRootPath() + "/data";
    const std::vector<std::string> all = DataFiles(data);
    ASSERT_GT(all.size(), 50u);
    const TempFolder folder;
    const std::set<std::string> opened = FilesTheRoadOpens(data, all, fs::path(folder.Path()));
    std::vector<std::string> files;
    std::copy_if(all.begin(), all.end(), std::back_inserter(files),
                 [&](const std::string& file) { return opened.count(file) != 0; });
    // The road reads its start-up and field data: a watch that saw far fewer files saw wrong.
    ASSERT_GT(files.size(), 50u) << "of " << all.size() << " files";
    std::printf("DamagedData: %zu of %zu data files opened by the road, each cut in turn\n", files.size(),
                all.size());
    std::vector<ProgramRun> runs;
    for (size_t i = 0; i < files.size(); ++i) {
        const fs::path run = fs::path(folder.Path()) / std::to_string(i);
        ASSERT_TRUE(CopyWithHalfFile(data, all, files[i], run / "data")) << files[i];
        runs.emplace_back(run.string(), RoadArguments(run / "data"));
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
