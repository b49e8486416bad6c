// The built program on damaged copies of the built sample data, each run side by side with its own
// copy, save folder and lock. Each run must end on its own (no hang), without a crash or a
// sanitizer's report, and where it does not go as on the undamaged data, it must say so with a
// message that names the damaged file by its path in the data folder.
//
// - Every file the README's road opens, cut to half its length: the run is in the field's free
//   movement when the frames run out, or stops naming the file.
// - The start-up files removed or emptied: the start-up stops, naming the file.
// - A save folder the program cannot write: a headless run stops, naming the folder.
// - The files of the play roads (battle, army, kingdom, shop, menus; their tables, settings,
//   scripts, layouts and sequences) removed or emptied: the run either goes as on the undamaged
//   data, or names the file and then stops with an error or plays on to where the road's keys
//   leave the field (free movement or a menu they opened), never standing still in a state that
//   waits for a scene or a load. The ctest run takes a sample of each kind of file (see kModeSample);
//   with QUORVEL2_FULL_SWEEP=1, every file each road opens, in both forms (`./make.sh sweep`);
//   QUORVEL2_FULL_SWEEP=army_road.txt,shop_road.txt sweeps only the roads it names.
//
// Only the files a road opens are damaged: runs on undamaged copies first, watched for the files
// they open. The headless road is deterministic (the same script writes the same saves), so a run
// with one file damaged is the undamaged run until it first opens that file; one that never opens
// it is the undamaged run to its end, and running it would only repeat the reference runs. When
// the watch cannot be had or loses events, every file is damaged.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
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

enum class Damage { kHalf, kRemoved, kEmpty };

const char* DamageName(Damage damage) {
    return damage == Damage::kHalf ? "cut in half" : damage == Damage::kRemoved ? "removed" : "empty";
}

// A copy of the data folder (links to the built files) with `damaged` cut to half its bytes,
// removed or emptied.
bool CopyWithDamagedFile(const fs::path& data, const std::vector<std::string>& files, const std::string& damaged,
                         const fs::path& copy, Damage damage = Damage::kHalf) {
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
        if (damage == Damage::kRemoved) continue;
        std::ifstream in(data / file, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::ofstream out(to, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(damage == Damage::kEmpty ? 0 : bytes.size() / 2));
        if (!out) return false;
    }
    return true;
}

// The README's road, to free movement on the sample map.
std::vector<std::string> RoadArguments(const fs::path& data) {
    return {"--data", data.string(), "--input", SourcePath() + "/data/input/new_game.txt", "--frames", kFrameCap};
}

// A play road of data/input, to its end line.
std::vector<std::string> PlayRoadArguments(const std::string& road, const fs::path& data) {
    return {"--data", data.string(), "--input", SourcePath() + "/data/input/" + road};
}

using ArgumentsFn = std::vector<std::string> (*)(const std::string& road, const fs::path& data);
std::vector<std::string> ReadmeRoadArguments(const std::string&, const fs::path& data) {
    return RoadArguments(data);
}

// The files of the data folder that the road opens: the union over two undamaged runs, each on a
// copy whose folders are watched for opened files. All of `files` when a watch could not be set
// or lost events, or a run did not end in free movement.
std::set<std::string> FilesTheRoadOpens(const fs::path& data, const std::vector<std::string>& files,
                                        const fs::path& parent, const std::string& road = std::string(),
                                        ArgumentsFn arguments = &ReadmeRoadArguments,
                                        std::vector<ProgramRunResult>* references = nullptr) {
    const std::set<std::string> all(files.begin(), files.end());
    const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) return all;
    std::map<int, std::string> folders;  // watch -> folder relative to the data folder ("" the root)
    std::vector<ProgramRun> runs;
    bool watched = true;
    for (const char* name : {"reference_a", "reference_b"}) {
        const fs::path run = parent / name;
        if (!CopyWithDamagedFile(data, files, "", run / "data")) watched = false;
        for (auto it = fs::recursive_directory_iterator(run / "data"); watched && it != fs::recursive_directory_iterator(); ++it) {
            if (!it->is_directory()) continue;
            const int wd = inotify_add_watch(fd, it->path().c_str(), IN_OPEN);
            if (wd < 0) watched = false;
            else folders[wd] = fs::relative(it->path(), run / "data").string();
        }
        const int root = inotify_add_watch(fd, (run / "data").c_str(), IN_OPEN);
        if (root < 0) watched = false;
        else folders[root] = "";
        runs.emplace_back(run.string(), arguments(road, run / "data"));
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
    if (references != nullptr) {
        for (const ProgramRun& run : runs) references->push_back(run.Result());
    }
    const bool ended = std::all_of(runs.begin(), runs.end(),
                                   [](const ProgramRun& run) { return run.Result().EndedInFreeMovement(); });
    if (!watched || lost || !ended || opened.empty()) return all;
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
        ASSERT_TRUE(CopyWithDamagedFile(data, all, files[i], run / "data")) << files[i];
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

// The start-up files: each removed or emptied stops the start-up with a message naming it (the
// error code that follows names no file). The font style is the language's, else the Japanese one
// (the sample data has only that); the font's glyph file and texture are the default font's.
TEST(DamagedData, AStartUpFileRemovedOrEmptyStopsTheStartUpNamingIt) {
    const fs::path data = BuildRootPath() + "/data";
    const std::vector<std::string> all = DataFiles(data);
    const TempFolder folder;
    const char* const files[] = {
        "common/system/vsk_config.cfg.bin",
        "common/property/property_file_list.cfg.bin",
        "common/property/game_data_group.cfg.bin",
        "common/input/input_ctrl.cfg.bin",
        "common/font/font_style/ja/font_style.cfg.bin",
        "dx11/shader/shader_list.cfg.bin",
        "common/font/font/vsk_main_def/vsk_font.cfg.bin",
        "dx11/font/vsk_main_def/vsk_font.q7tx",
        "common/menu/config/menu_camera_config.cfg.bin",
    };
    struct Case {
        std::string file;
        Damage damage;
    };
    std::vector<Case> cases;
    std::vector<ProgramRun> runs;
    for (const char* file : files) {
        for (const Damage damage : {Damage::kRemoved, Damage::kEmpty}) {
            const fs::path run = fs::path(folder.Path()) / std::to_string(cases.size());
            ASSERT_TRUE(CopyWithDamagedFile(data, all, file, run / "data", damage)) << file;
            cases.push_back({file, damage});
            runs.emplace_back(run.string(), std::vector<std::string>{"--data", (run / "data").string(), "--frames", "300"});
        }
    }
    RunAll(runs);
    for (size_t i = 0; i < cases.size(); ++i) {
        const ProgramRunResult& r = runs[i].Result();
        SCOPED_TRACE(cases[i].file + " " + DamageName(cases[i].damage));
        EXPECT_FALSE(r.hung);
        EXPECT_FALSE(r.HasSanitizerReport()) << r.text;
        EXPECT_EQ(r.exitCode, 1) << r.text;
        const std::string* named = nullptr;
        for (const std::string& line : r.lines) {
            if (named == nullptr && line.rfind("bad data: ", 0) == 0 && line.find(cases[i].file) != std::string::npos)
                named = &line;
        }
        ASSERT_NE(named, nullptr) << "no report names the file\n" << r.text;
        EXPECT_NE(named->find(cases[i].damage == Damage::kEmpty ? "is empty" : "is missing"), std::string::npos) << *named;
        EXPECT_EQ(r.text.find("¥n"), std::string::npos) << r.text;
    }
}

// A save folder the program cannot write: a headless run has nobody to answer the title's question
// and stops with the folder's name and status 1, where it asked the same again for ever before.
// (A folder made read-only holds nothing back from root, so a file stands in the folder's place.)
TEST(DamagedData, AnUnwritableSaveFolderStopsAHeadlessRunNamingIt) {
    const TempFolder folder;
    ASSERT_TRUE(folder.Write("run/.keep", std::string()));
    ASSERT_TRUE(folder.Write("not_a_folder", std::string("x")));
    std::vector<ProgramRun> runs;
    runs.emplace_back(folder.Join("run"), std::vector<std::string>{"--data", BuildRootPath() + "/data", "--save",
                                                                    folder.Join("not_a_folder"), "--frames", "1200"});
    RunAll(runs);
    const ProgramRunResult& r = runs[0].Result();
    EXPECT_FALSE(r.hung);
    EXPECT_FALSE(r.HasSanitizerReport()) << r.text;
    EXPECT_EQ(r.exitCode, 1) << r.text;
    EXPECT_NE(r.FindLine("quorvel2: the save folder " + folder.Join("not_a_folder") + " cannot be written"), nullptr)
        << r.text;
    EXPECT_EQ(r.FindLine("scene: SceneTitle state 2"), nullptr) << "the title went on as if saved\n" << r.text;
}

// What a run tells of the play: its road, its field, its battle characters and its play data.
std::vector<std::string> PlayStory(const ProgramRunResult& r) {
    std::vector<std::string> story;
    for (const std::string& line : r.lines) {
        for (const char* prefix : {"quorvel2: road: ", "quorvel2: play data: ", "quorvel2: field ",
                                   "quorvel2: battle chara: ", "quorvel2: system save: "}) {
            if (line.rfind(prefix, 0) == 0) story.push_back(line);
        }
    }
    return story;
}

// What is wrong with a run on a copy with `file` damaged, against the undamaged run of its road:
// empty when the run went the same way, or went otherwise, named the file and then either
// stopped with an error or played on to where the road's keys leave the field.
std::string ModeRunFault(const ProgramRunResult& r, const ProgramRunResult& reference, const std::string& file) {
    if (r.hung) return "the run did not end";
    if (r.signal != 0) return "ended by signal " + std::to_string(r.signal);
    if (r.HasSanitizerReport()) return "a sanitizer's report";
    if (r.exitCode == reference.exitCode && PlayStory(r) == PlayStory(reference)) return std::string();
    if (r.text.find(file) == std::string::npos)
        return "the run went otherwise than on the undamaged data (exit status " + std::to_string(r.exitCode) +
               ") and no message names the file";
    // Named, and stopped with an error: what waited on the file did not go on.
    if (r.exitCode != 0) return std::string();
    // Named, and played on: the field must end where the road's keys leave it, free movement
    // or a menu they opened (a road that lost a trigger goes on otherwise, its keys landing
    // elsewhere), not in a state that waits for a scene or a load that never ends.
    const std::string* end = r.FindLine("quorvel2: field state: ");
    const std::string* referenceEnd = reference.FindLine("quorvel2: field state: ");
    // The keys may also lead it out of the field to the title's menu (a kingdom screen closed
    // early leaves its later keys to the field's system menu): the title's menu takes input too.
    const size_t lastTitle = r.text.rfind("scene SceneTitle begins");
    const bool atTitleMenu = lastTitle != std::string::npos && r.text.rfind("scene SceneRpg begins") < lastTitle &&
                             r.text.find("menu title_menu_win opens", lastTitle) != std::string::npos;
    const bool takesInput = end != nullptr && (*end == "quorvel2: field state: 3" ||
                                               *end == "quorvel2: field state: 8" ||
                                               (*end == "quorvel2: field state: none" && atTitleMenu));
    if (!takesInput && (end == nullptr || referenceEnd == nullptr || *end != *referenceEnd))
        return "the run named the file, played on and stood still (" + (end != nullptr ? *end : "no field state") +
               ", where the road ends in " + (referenceEnd != nullptr ? *referenceEnd : "no field state") +
               ") with exit status 0";
    return std::string();
}

// The ctest run's sample of the play roads' files, kept to three roads for CI's time: tables of
// the battle, army and kingdom modes, a map's trigger sequence, screens' settings and layouts.
// Each went unsaid once, and the three tables then left their road standing still, named but
// waiting for good (the battle without its hits, the army battle in its main state, the kingdom
// screen that never closed).
struct ModeCase {
    const char* road;
    const char* file;
    Damage damage;
};
constexpr ModeCase kModeSample[] = {
    {"battle_road.txt", "common/battle/battle_hit.cfg.bin", Damage::kRemoved},          // a battle table
    {"battle_road.txt", "common/map/sample_map/sample_map_trigger.seq.bin", Damage::kRemoved},  // a sequence
    {"army_road.txt", "common/army_battle/army_battle_cmd.cfg.bin", Damage::kRemoved},  // an army table
    {"army_road.txt", "common/menu/setting/caption_menu_setting.cfg.bin", Damage::kEmpty},  // a screen's settings
    {"kingdom_road.txt", "common/kingdom/kingdom_map_config.cfg.bin", Damage::kEmpty},  // a kingdom table
    // Three that went unsaid later: a screen's setting file removed (the screen ran without its
    // menu data), the caption's layout (the army start waited for the caption for good) and the
    // battle item list's layout (the item menu stood open without its list).
    {"kingdom_road.txt", "common/menu/setting/kingdom_menu_setting.cfg.bin", Damage::kRemoved},
    {"army_road.txt", "dx11/menu/caption/caption_menu.objb", Damage::kRemoved},
    {"battle_road.txt", "dx11/menu/battle_item/battle_item_list.objb", Damage::kRemoved},
    // The kingdom's map model: named, and then the screen stood without input for good once a
    // building was built, its parts being nowhere on the map.
    {"kingdom_road.txt", "dx11/map/k01/k01.objb", Damage::kRemoved},
};

void RunModeCases(const std::vector<ModeCase>& cases, const std::map<std::string, ProgramRunResult>& references,
                  const fs::path& parent, const std::vector<std::string>& all) {
    const fs::path data = BuildRootPath() + "/data";
    std::vector<ProgramRun> runs;
    for (size_t i = 0; i < cases.size(); ++i) {
        const fs::path run = parent / ("mode" + std::to_string(i));
        ASSERT_TRUE(CopyWithDamagedFile(data, all, cases[i].file, run / "data", cases[i].damage)) << cases[i].file;
        runs.emplace_back(run.string(), PlayRoadArguments(cases[i].road, run / "data"));
    }
    RunAll(runs);
    for (size_t i = 0; i < cases.size(); ++i) {
        const ProgramRunResult& r = runs[i].Result();
        const auto reference = references.find(cases[i].road);
        ASSERT_NE(reference, references.end()) << cases[i].road;
        EXPECT_EQ(ModeRunFault(r, reference->second, cases[i].file), "")
            << cases[i].road << ", " << cases[i].file << " " << DamageName(cases[i].damage) << "\n"
            << r.text;
    }
}

TEST(DamagedData, AModeFileRemovedOrEmptyIsNamedWhereTheRoadGoesOtherwise) {
    const fs::path data = BuildRootPath() + "/data";
    const std::vector<std::string> all = DataFiles(data);
    const TempFolder folder;
    std::map<std::string, ProgramRunResult> references;
    std::vector<ModeCase> cases;
    if (std::getenv("QUORVEL2_FULL_SWEEP") == nullptr) {
        // One undamaged run of each road the sample takes.
        std::vector<ProgramRun> runs;
        std::vector<std::string> roads;
        for (const ModeCase& c : kModeSample) {
            if (std::find(roads.begin(), roads.end(), c.road) != roads.end()) continue;
            roads.push_back(c.road);
            const fs::path run = fs::path(folder.Path()) / ("reference_" + std::to_string(roads.size()));
            ASSERT_TRUE(CopyWithDamagedFile(data, all, "", run / "data"));
            runs.emplace_back(run.string(), PlayRoadArguments(c.road, run / "data"));
        }
        RunAll(runs);
        for (size_t i = 0; i < roads.size(); ++i) references[roads[i]] = runs[i].Result();
        cases.assign(std::begin(kModeSample), std::end(kModeSample));
    } else {
        // Every file each road opens, removed and emptied.
        // Every road, or those QUORVEL2_FULL_SWEEP names (comma-separated) for a sweep of a part.
        static const std::vector<std::string> kRoads = {"battle_road.txt", "army_road.txt", "kingdom_road.txt",
                                                        "shop_road.txt", "main_menu_road.txt"};
        const std::string only = std::getenv("QUORVEL2_FULL_SWEEP");
        for (const std::string& road : kRoads) {
            if (only != "1" && ("," + only + ",").find("," + road + ",") == std::string::npos) continue;
            std::vector<ProgramRunResult> watched;
            const fs::path watch = fs::path(folder.Path()) / ("watch_" + road);
            fs::create_directories(watch);
            const std::set<std::string> opened = FilesTheRoadOpens(data, all, watch, road, &PlayRoadArguments, &watched);
            ASSERT_FALSE(watched.empty()) << road;
            references[road] = watched[0];
            for (const std::string& file : opened) {
                // The names live in `all` and kRoads for the whole test.
                const auto kept = std::find(all.begin(), all.end(), file);
                if (kept == all.end()) continue;
                for (const Damage damage : {Damage::kRemoved, Damage::kEmpty})
                    cases.push_back({road.c_str(), kept->c_str(), damage});
            }
        }
        std::printf("DamagedData: %zu runs of the play roads, each with one file removed or emptied\n", cases.size());
    }
    for (const auto& [road, reference] : references) {
        ASSERT_EQ(reference.exitCode, 0) << road << "\n" << reference.text;
    }
    RunModeCases(cases, references, fs::path(folder.Path()), all);
}

}  // namespace
}  // namespace varo::test
