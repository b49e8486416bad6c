// The start-up and the teardown of the built program, run as child processes on the sample data:
// the order of the recorded steps against the step tables, exit codes of every kind of failure,
// a missing boot file, and the start-up's value rules.
#include "engine/app/app_init.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/app_term.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_data.h"

namespace varo {
namespace {

struct ProgramRun {
    int exitCode = -1;
    std::string out;
    std::string err;
    // The step names printed under `prefix` ("start-up" or "teardown"), in order.
    std::vector<std::string> Steps(const std::string& prefix) const {
        std::vector<std::string> steps;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind(prefix + ": ", 0) == 0) steps.push_back(line.substr(prefix.size() + 2));
        }
        return steps;
    }
};

ProgramRun RunProgram(const test::TempFolder& folder, const std::string& arguments,
                      const std::string& data = {}) {
    const std::string build = test::BuildRootPath();
    const std::string command = "QUORVEL2_LOCK_DIR=" + folder.Path() + " " + build +
                                "/main/quorvel2 --headless --gfx record " + arguments + " --data " +
                                (data.empty() ? build + "/data" : data) + " >" + folder.Join("out.txt") +
                                " 2>" + folder.Join("err.txt") + " </dev/null";
    ProgramRun run;
    const int status = std::system(command.c_str());
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::stringstream o, e;
    o << std::ifstream(folder.Join("out.txt")).rdbuf();
    e << std::ifstream(folder.Join("err.txt")).rdbuf();
    run.out = o.str();
    run.err = e.str();
    return run;
}

std::vector<std::string> InitNames(uint32_t upTo = UINT32_MAX) {
    uint32_t count = 0;
    const AppStepRow* rows = GetAppInitSteps(&count);
    std::vector<std::string> names;
    for (uint32_t i = 0; i < count && i <= upTo; ++i) names.emplace_back(rows[i].name);
    return names;
}

int32_t InitIndex(const char* name) {
    uint32_t count = 0;
    const AppStepRow* rows = GetAppInitSteps(&count);
    for (uint32_t i = 0; i < count; ++i) {
        if (std::string(rows[i].name) == name) return static_cast<int32_t>(i);
    }
    return -1;
}

TEST(AppInitProcess, RunsEveryStepInOrderThenFramesAndExitsZero) {
    test::TempFolder folder;
    // Enough frames for the background file loader to finish the common packs on a busy machine.
    const ProgramRun run = RunProgram(folder, "--frames 1000");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.Steps("start-up"), InitNames());
    EXPECT_TRUE(run.Steps("teardown").empty());  // a normal end is the quick exit
    EXPECT_NE(run.out.find("quorvel2: shut down after 1000 frames"), std::string::npos) << run.out;
    // The set-up registered the twelve draw-priority stage types and bound the pipeline, so the
    // frames ran the pipeline's phases.
    EXPECT_NE(run.out.find("quorvel2: 12 draw-priority types, pipeline bound"), std::string::npos) << run.out;
    // The file layer steps every frame, so the common texture packs requested by the set-up have
    // arrived before the last frame.
    EXPECT_NE(run.out.find("quorvel2: 4 common texture packs loaded"), std::string::npos) << run.out;
    // A loaded pack is handed to the pipeline in the next frame's set-up.
    EXPECT_NE(run.out.find("quorvel2: 4 common texture packs bound in the pipeline"), std::string::npos)
        << run.out;
    // The first scene comes after the scene manager and before the main component's set-up.
    EXPECT_LT(InitIndex("SceneManager"), InitIndex("FirstScene"));
    EXPECT_EQ(InitIndex("MainComponentSetUp"), InitIndex("FirstScene") + 1);
}

// Each fatal step ends the process with 1 at once, showing its code; nothing after it starts and
// no teardown runs.
TEST(AppInitProcess, FatalStepsEndWithOne) {
    uint32_t count = 0;
    const AppStepRow* rows = GetAppInitSteps(&count);
    std::vector<const char*> fatal;
    for (uint32_t i = 0; i < count; ++i) {
        if (rows[i].failure == StepFailure::kFatal) fatal.push_back(rows[i].name);
    }
    EXPECT_EQ(fatal.size(), 11u);  // memory, jobs, store, texts, archives, platform, swap renderer,
                                   // menu cameras, input controls, PhysX, APEX
    for (const char* step : fatal) {
        test::TempFolder folder;
        const ProgramRun run = RunProgram(folder, std::string("--fail ") + step);
        EXPECT_EQ(run.exitCode, 1) << step;
        EXPECT_EQ(run.Steps("start-up"), InitNames(static_cast<uint32_t>(InitIndex(step)))) << step;
        EXPECT_TRUE(run.Steps("teardown").empty()) << step;
        EXPECT_NE(run.err.find("ERROR CODE"), std::string::npos) << step << run.err;
    }
}

// A step whose failure makes the start-up answer false runs the whole teardown in its order and
// ends with 0.
// The teardown runs in order; the entry answers 0 as after any failed start-up, and the headless
// program then ends with status 1 (so that a script or CI can tell it from a good run), naming
// the step that failed.
TEST(AppInitProcess, FailedStartUpTearsDownInOrderAndEndsAHeadlessRunWithOne) {
    uint32_t termCount = 0;
    const AppTermRow* term = GetAppTermSteps(&termCount);
    std::vector<std::string> termNames;
    for (uint32_t i = 0; i < termCount; ++i) termNames.emplace_back(term[i].name);
    for (const char* step :
         {"ObjectPools", "ShaderList", "FontPool", "FontsAndBootTextures", "MainRenderTarget"}) {
        test::TempFolder folder;
        const ProgramRun run = RunProgram(folder, std::string("--fail ") + step);
        EXPECT_EQ(run.exitCode, 1) << step << run.err;
        EXPECT_EQ(run.Steps("start-up"), InitNames(static_cast<uint32_t>(InitIndex(step)))) << step;
        EXPECT_EQ(run.Steps("teardown"), termNames) << step;
        EXPECT_NE(run.err.find(std::string("quorvel2: start-up failed at step ") + step + ", torn down"),
                  std::string::npos)
            << run.err;
        EXPECT_EQ(run.err.find("ERROR CODE"), std::string::npos) << run.err;
        // The render device ends in the teardown, after everything made through it was released.
        EXPECT_EQ(run.err.find("alive at device shut-down"), std::string::npos) << step << run.err;
    }
}

TEST(AppInitProcess, MissingBootFilesAndOptionalOnes) {
    test::TempFolder folder;
    namespace fs = std::filesystem;
    const fs::path data = fs::path(folder.Path()) / "data";
    fs::create_directories(data / "common/system");
    fs::copy_file(test::BuildRootPath() + "/data/common/system/vsk_config.cfg.bin",
                  data / "common/system/vsk_config.cfg.bin");
    // No archive list (the store runs, its install directory is unknown): loose files are used.
    // The boot files then stop the start-up one after another, each with the fatal code.
    const struct {
        const char* missingStep;
        const char* copied;  // copied before the next run
    } kBootFiles[] = {
        {"PropertyFileList", "common/property/property_file_list.cfg.bin"},
        {"ShaderList", "dx11/shader"},
        {"MenuCameras", nullptr},
    };
    ProgramRun run;
    for (const auto& boot : kBootFiles) {
        run = RunProgram(folder, "--frames 1", data.string());
        EXPECT_EQ(run.exitCode, 1) << boot.missingStep;
        EXPECT_EQ(run.Steps("start-up").back(), boot.missingStep);
        EXPECT_NE(run.err.find("ERROR CODE"), std::string::npos) << boot.missingStep;
        if (boot.copied == nullptr) continue;
        const fs::path to = data / boot.copied;
        fs::create_directories(to.parent_path());
        fs::copy(test::BuildRootPath() + "/data/" + boot.copied, to, fs::copy_options::recursive);
    }
    // With both required files (the glyph configuration may stay absent; the input controls must
    // hold at least one control, or the game could take no input) the start-up reaches the fonts,
    // which need their style file, textures and glyph files.
    fs::create_directories(data / "common/menu/config");
    fs::create_directories(data / "common/input");
    std::ofstream(data / "common/menu/config/menu_camera_config.cfg.bin") << "x";
    fs::copy(test::BuildRootPath() + "/data/common/input/input_ctrl.cfg.bin", data / "common/input/input_ctrl.cfg.bin");
    run = RunProgram(folder, "--frames 1", data.string());
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(run.Steps("start-up").back(), "FontsAndBootTextures");
    EXPECT_NE(run.err.find("ERROR CODE"), std::string::npos);
    fs::copy(test::BuildRootPath() + "/data/common/font", data / "common/font", fs::copy_options::recursive);
    fs::create_directories(data / "dx11");
    fs::copy(test::BuildRootPath() + "/data/dx11/font", data / "dx11/font", fs::copy_options::recursive);
    // The start-up then succeeds; the main scene's first frames find no game data at all (no
    // property file names a data group), so the menu creation table it waits for can never come
    // and the game stops, saying so.
    run = RunProgram(folder, "--frames 1", data.string());
    EXPECT_NE(run.out.find("quorvel2: started"), std::string::npos) << run.err;
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_NE(run.err.find("MenuCreateConfig: the menu creation table did not load"), std::string::npos) << run.err;
    // Without the system configuration the step of the memory areas, which it defines, ends the
    // start-up with its code, after a report that names the file (the open error is a line of its
    // own, so the next step's line is no longer glued to it).
    fs::remove(data / "common/system/vsk_config.cfg.bin");
    run = RunProgram(folder, "--frames 1", data.string());
    EXPECT_EQ(run.exitCode, 1);
    const std::vector<std::string> steps = run.Steps("start-up");
    ASSERT_GE(steps.size(), 2u);
    EXPECT_EQ(steps[steps.size() - 2], "SystemConfig");
    EXPECT_EQ(steps.back(), "MemoryAreas");
    EXPECT_NE(run.err.find("common/system/vsk_config.cfg.bin: the file is missing"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("ERROR CODE"), std::string::npos);
}

TEST(AppInitValues, GameLanguageFromStoreAndLocale) {
    struct Case {
        bool store;
        int32_t number;
        const char16_t* locale;
        int32_t language;
        int32_t variant;
    };
    const Case cases[] = {
        {true, 3, u"es-MX", 3, 0},    {true, 3, u"es-mx", 3, 0},  {true, 3, u"es-ES", 3, -1},
        {true, 3, u"es", 3, -1},      {true, 3, nullptr, 3, -1},  {true, 5, u"nl-NL", 1, -1},
        {true, 12, u"ru-RU", 12, -1}, {true, 0, u"ja-JP", 0, -1}, {false, 0, u"ja-JP", 1, -1},
        {true, -1, nullptr, 1, -1},
    };
    for (const Case& c : cases) {
        int32_t count = 0;
        if (c.locale != nullptr) {
            while (c.locale[count] != 0) ++count;
            ++count;
        }
        int32_t language = 99, variant = 99;
        SelectGameLanguage(c.store, c.number, c.locale, count, &language, &variant);
        EXPECT_EQ(language, c.language) << c.number;
        EXPECT_EQ(variant, c.variant) << c.number;
    }
}

TEST(AppInitValues, PhysicsWorkers) {
    EXPECT_EQ(PhysicsWorkerCount(8), 4u);
    EXPECT_EQ(PhysicsWorkerCount(3), 2u);
    EXPECT_EQ(PhysicsWorkerCount(0), 2u);
    EXPECT_EQ(PhysicsWorkerCount(5), 3u);
}

}  // namespace
}  // namespace varo
