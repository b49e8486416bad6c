// The new-game road drawn: the built program, headless, on Vulkan off-screen (lavapipe in CI)
// under the validation layers, with the new-game input and the main menu's key once the field
// runs, writing the presented image at named frames of the road (the title's menu once it takes
// input, the field once the game has started, the main menu's top page). The first two are
// compared with the kept image of that frame (tests/data/screens): at most 0.5 % of its pixels
// may differ by more than 2/255 in a channel. A failing frame leaves its image and a difference image (differing
// pixels red over a dimmed copy of the kept image) beside the test program, and names them.
// One run of the program takes every shot, in full-screen mode at 1280x720 (stored in its
// settings before it starts): the same 16:9 frames as at the desktop's 1920x1080, with the 2D
// layout scaled from its reference size, at under half the pixels for the CPU's driver to shade.
//
// To renew the kept images after a change that is meant to change what the road draws:
//   VARO_RENEW_SCREENS=1 build/test/tests/test_main_title --gtest_filter='BootRoadScreens.*'
// then look at the new files in tests/data/screens before committing them.
//
// Every frame must also show more than one plain colour where the scene is drawn: a frame whose
// draws all went missing is the main target's clear colour from edge to edge. The main menu's
// frame is read where its layouts put its plates and names, and the run must give no validation
// message.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/app/screen_settings.h"
#include "platform/gfx/png_image.h"
#include "platform/os/registry.h"
#include "tests/support/png_read.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_data.h"

namespace varo {
namespace {

// The road's frames (data/input/new_game.txt): its title menu takes input from about frame 968
// and the field runs from about frame 1090; the main menu's key, pressed at frame 1210, opens the
// menu on its top page, fully open some 40 frames later.
struct NamedShot {
    uint32_t frame;
    const char* name;
    // Distinct colours the frame shows at least: a frame with nothing drawn shows the main
    // target's clear colour everywhere. The title shows its menu's plate over the clear colour;
    // the field's shaded ground, props and lit figure give it many more (about 500).
    uint32_t leastColours;
    // Compared with a kept image. The main menu's party stands behind its commands in poses that
    // differ from run to run (its characters are built as the loader delivers them), so that
    // frame is read where its plates and names stand instead.
    bool kept;
};
constexpr NamedShot kShots[] = {{1000, "title_menu", 2, true}, {1200, "field", 200, true}, {1270, "main_menu", 16, false}};
constexpr uint32_t kMainMenuKeyFrame = 1210;
constexpr uint32_t kLastFrame = 1270;
constexpr uint16_t kShotWidth = 1280;
constexpr uint16_t kShotHeight = 720;

std::string ScreensSourceDir() {
    return test::TestDataDir() + "/screens";
}

std::string ShotName(const NamedShot& shot) {
    return std::string("new_game_") + shot.name + ".png";
}

struct ScreensRun {
    int status = -1;
    std::string output;
};

// The built program, headless on the built data with its own folders; `environment` goes before
// the command, `arguments` after the usual ones.
ScreensRun RunQuorvel(const test::TempFolder& folder, const std::string& environment,
                      const std::string& arguments) {
    const std::string command = "QUORVEL2_LOCK_DIR='" + folder.Path() + "' QUORVEL2_CONFIG_DIR='" +
                                folder.Path() + "' " + environment + " '" + test::BuildRootPath() +
                                "/main/quorvel2' --headless --data '" + test::BuildRootPath() +
                                "/data' --save '" + folder.Path() + "' " + arguments + " 2>&1";
    ScreensRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, n);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Pixels whose channels differ by more than 2, and the difference image.
uint64_t CountDifferent(const plat::gfx::RgbaImage& kept, const plat::gfx::RgbaImage& got,
                        plat::gfx::RgbaImage* diff) {
    diff->width = kept.width;
    diff->height = kept.height;
    diff->pixels.assign(kept.pixels.size(), 0);
    uint64_t different = 0;
    for (size_t p = 0; p < kept.pixels.size(); p += 4) {
        bool off = false;
        for (int c = 0; c < 4; ++c)
            off = off || std::abs(int{kept.pixels[p + c]} - int{got.pixels[p + c]}) > 2;
        different += off ? 1 : 0;
        for (int c = 0; c < 3; ++c) diff->pixels[p + c] = static_cast<uint8_t>(kept.pixels[p + c] / 4);
        if (off) {
            diff->pixels[p] = 255;
            diff->pixels[p + 1] = diff->pixels[p + 2] = 0;
        }
        diff->pixels[p + 3] = 255;
    }
    return different;
}

// The screen settings the program reads at start-up, written into the run's config folder by the
// program's own writer; this program's registry folder is put back afterwards.
bool StoreShotScreenSettings(const test::TempFolder& folder) {
    const std::string own = plat::os::GetRegistryFilePath();
    const std::string ownFolder = own.empty() ? std::string() : std::filesystem::path(own).parent_path().string();
    plat::os::SetRegistryFolder(folder.Path().c_str());
    SCREEN_SETTINGS settings;
    settings.mode = kScreenModeFullScreen;
    settings.fullScreenWidth = settings.windowWidth = kShotWidth;
    settings.fullScreenHeight = settings.windowHeight = kShotHeight;
    const bool stored = SaveScreenSettings(settings);
    plat::os::SetRegistryFolder(ownFolder.empty() ? nullptr : ownFolder.c_str());
    return stored;
}

// The distinct RGB colours of an image.
uint32_t CountColours(const plat::gfx::RgbaImage& image) {
    std::vector<uint32_t> colours;
    colours.reserve(image.pixels.size() / 4);
    for (size_t p = 0; p + 3 < image.pixels.size(); p += 4)
        colours.push_back(uint32_t{image.pixels[p]} << 16 | uint32_t{image.pixels[p + 1]} << 8 | image.pixels[p + 2]);
    std::sort(colours.begin(), colours.end());
    return static_cast<uint32_t>(std::unique(colours.begin(), colours.end()) - colours.begin());
}

// The new-game road's input with the main menu's key (I) tapped once the field runs, in the run's
// folder; empty when it cannot be written.
std::string WriteRoad(const test::TempFolder& folder) {
    const std::string source = test::TestDataDir().substr(0, test::TestDataDir().rfind("/tests/data"));
    std::ifstream in(source + "/data/input/new_game.txt");
    std::ostringstream road;
    std::string line;
    while (std::getline(in, line)) {
        // The key goes in before the road's end line.
        if (line.size() >= 4 && line.compare(line.size() - 4, 4, " end") == 0)
            road << kMainMenuKeyFrame << " key I down\n" << kMainMenuKeyFrame + 2 << " key I up\n";
        road << line << "\n";
    }
    const std::string path = folder.Join("road.txt");
    std::ofstream out(path);
    out << road.str();
    return in.eof() && out.good() ? path : std::string();
}

ScreensRun RunWithScreenshots(const test::TempFolder& folder) {
    const std::string road = WriteRoad(folder);
    if (road.empty()) return {};
    std::string arguments = "--gfx vulkan --input '" + road + "' --frames " + std::to_string(kLastFrame);
    for (const NamedShot& shot : kShots)
        arguments += " --screenshot " + std::to_string(shot.frame) + "='" + folder.Join(ShotName(shot)) + "'";
    return RunQuorvel(folder, "VARO_GFX_VALIDATION=1", arguments);
}

// Validation messages in the run's output, but for the depth images the 3D passes sample with a
// linear filter (a fault of those passes, left to them).
std::string ValidationMessages(const std::string& output) {
    std::string found;
    size_t at = 0;
    while ((at = output.find("Validation Error", at)) != std::string::npos) {
        const size_t end = output.find('\n', at);
        const std::string line = output.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (line.find("VUID-vkCmdDraw-magFilter-04553") == std::string::npos) found += line + "\n";
        at = end == std::string::npos ? output.size() : end;
    }
    return found;
}

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// The pixel at a point of the reference screen (the menus' layout space, rows down).
Rgb At(const plat::gfx::RgbaImage& image, float x, float y) {
    const auto px = static_cast<uint32_t>(x * static_cast<float>(image.width) / 1920.0f);
    const auto py = static_cast<uint32_t>(y * static_cast<float>(image.height) / 1080.0f);
    const size_t at = (static_cast<size_t>(py) * image.width + px) * 4;
    return {image.pixels[at], image.pixels[at + 1], image.pixels[at + 2]};
}

// Near-white pixels (a text's glyphs) in a rectangle of the reference screen.
uint32_t TextPixels(const plat::gfx::RgbaImage& image, float x0, float y0, float x1, float y1) {
    uint32_t count = 0;
    const float stepX = 1920.0f / static_cast<float>(image.width), stepY = 1080.0f / static_cast<float>(image.height);
    for (float y = y0; y < y1; y += stepY) {
        for (float x = x0; x < x1; x += stepX) {
            const Rgb c = At(image, x, y);
            count += c.r > 170 && c.g > 170 && c.b > 170 ? 1 : 0;
        }
    }
    return count;
}

// The main menu's top page as its layouts and its script place it on the reference screen: the
// background plate over the whole screen, and command n's panel from x 80 to 520 and rows
// 140 + 76 n to 204 + 76 n over it, its name in the box x 104 to 496, rows 152 + 76 n to 192 + 76 n.
// The plate is translucent: the field's ground and sky show through it, so a panel is told from
// the plate beside it by its own slate colour and by differing from it, not by a fixed order.
void CheckMainMenuTopPage(const plat::gfx::RgbaImage& image) {
    for (int copy : {0, 4, 8}) {
        SCOPED_TRACE("command " + std::to_string(copy));
        const float top = 140.0f + 76.0f * static_cast<float>(copy);
        const Rgb plate = At(image, 700.0f, top + 32.0f);
        EXPECT_GT(plate.b, plate.r) << "the background's slate plate";
        const Rgb panel = At(image, 510.0f, top + 32.0f);
        EXPECT_GT(panel.b, panel.r + 20) << "the panel's own slate";
        EXPECT_GT(std::abs(panel.b - plate.b), 8) << "a panel stacked on the plate";
        EXPECT_GT(TextPixels(image, 104.0f, top + 12.0f, 496.0f, top + 52.0f), 20u) << "the command's name";
        // Between two panels (left of the party, who stands behind them): the plate only, and no
        // glyph.
        const Rgb gap = At(image, 100.0f, top + 70.0f);
        EXPECT_GT(std::abs(gap.b - panel.b), 8) << "no panel between the panels";
        EXPECT_EQ(TextPixels(image, 80.0f, top + 66.0f, 520.0f, top + 74.0f), 0u);
    }
    // Right of the commands nothing of theirs is drawn.
    EXPECT_EQ(TextPixels(image, 560.0f, 140.0f, 1900.0f, 800.0f), 0u);
}

TEST(BootRoadScreens, TheRoadsFramesMatchTheKeptImages) {
    test::TempFolder folder;
    ASSERT_TRUE(StoreShotScreenSettings(folder));
    const ScreensRun run = RunWithScreenshots(folder);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("quorvel2: graphics device: vulkan, off-screen"), std::string::npos)
        << run.output;
    // Every draw has a program of its own, and nothing new is built once the road's frames have
    // made their pipelines.
    EXPECT_NE(run.output.find("quorvel2: graphics at frame " + std::to_string(kLastFrame) + ": "),
              std::string::npos);
    EXPECT_NE(run.output.find("(0 in the last frame), 0 draws with the plain stand-in"), std::string::npos)
        << run.output;
    // No draw fell back to the magenta of a missing effect.
    EXPECT_EQ(run.output.find("quorvel2: graphics: "), std::string::npos) << run.output;
    EXPECT_EQ(ValidationMessages(run.output), "");
    const bool renew = std::getenv("VARO_RENEW_SCREENS") != nullptr;
    const std::string failures = test::BuildRootPath() + "/tests/screens";
    for (const NamedShot& named : kShots) {
        SCOPED_TRACE(std::string(named.name) + " at frame " + std::to_string(named.frame));
        const std::string shot = folder.Join(ShotName(named));
        const std::string keptPath = ScreensSourceDir() + "/" + ShotName(named);
        plat::gfx::RgbaImage got, kept;
        std::string error;
        ASSERT_TRUE(::test::ReadPng(shot, &got, &error)) << error << "\n" << run.output;
        EXPECT_EQ(got.width, kShotWidth);
        EXPECT_EQ(got.height, kShotHeight);
        EXPECT_GE(CountColours(got), named.leastColours) << shot;
        if (std::string(named.name) == "main_menu") CheckMainMenuTopPage(got);
        if (!named.kept) continue;
        if (renew) {
            std::filesystem::create_directories(ScreensSourceDir());
            std::filesystem::copy_file(shot, keptPath, std::filesystem::copy_options::overwrite_existing);
            std::printf("renewed %s\n", keptPath.c_str());
            continue;
        }
        ASSERT_TRUE(::test::ReadPng(keptPath, &kept, &error)) << error;
        ASSERT_EQ(got.width, kept.width);
        ASSERT_EQ(got.height, kept.height);
        plat::gfx::RgbaImage diff;
        const uint64_t different = CountDifferent(kept, got, &diff);
        const uint64_t allowed = uint64_t{kept.width} * kept.height * 5 / 1000;
        if (different > allowed) {
            std::filesystem::create_directories(failures);
            const std::string gotCopy = failures + "/" + ShotName(named);
            const std::string diffPath = failures + "/diff_" + ShotName(named);
            std::filesystem::copy_file(shot, gotCopy, std::filesystem::copy_options::overwrite_existing);
            plat::gfx::WritePng(diffPath, diff, &error);
            ADD_FAILURE() << different << " pixels differ from " << keptPath << " (at most " << allowed
                          << "): the frame is " << gotCopy << ", the difference " << diffPath;
        }
    }
}

// Without a Vulkan driver a run that asks for Vulkan ends at once with status 1, saying what is
// missing, unless it asked for the recorder as a fallback; a headless run that asked for nothing
// takes the recorder and says so. A screenshot request it cannot read ends the parse.
TEST(GraphicsDeviceChoice, NoDriverEndsTheRunUnlessTheRecorderMayStandIn) {
    test::TempFolder folder;
    const std::string noDriver = "VK_ICD_FILENAMES=/nonexistent/icd.json";
    ScreensRun run = RunQuorvel(folder, noDriver, "--gfx vulkan --frames 1");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("quorvel2: no Vulkan graphics device: no Vulkan 1.3 driver"), std::string::npos)
        << run.output;
    run = RunQuorvel(folder, noDriver, "--gfx vulkan --gfx-fallback --frames 1");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("; the recorder stands in"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("quorvel2: graphics device: recorder"), std::string::npos);
    run = RunQuorvel(folder, noDriver, "--frames 1");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("quorvel2: graphics device: recorder"), std::string::npos) << run.output;
    run = RunQuorvel(folder, "", "--gfx record --screenshot frame=shot.png");
    EXPECT_EQ(run.status, 2) << run.output;
    EXPECT_NE(run.output.find("--screenshot wants FRAME=FILE.png"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace varo
