/*
 * Checks the display setting shared by the monitor and window queries, first in its reset state,
 * then filled from a parsed text and adjusted by hand before being installed.
 */
#include "platform/os/display.h"

#include <gtest/gtest.h>

namespace plat::os {
namespace {

// Resets on every way out of a test, including the early return of a failed ASSERT, so an
// installed setting doesn't reach the next test.
struct DisplaySettingScope {
    ~DisplaySettingScope() { ResetDisplaySetting(); }
};

TEST(Display, DefaultIsOneMonitorWithoutWindow) {
    ResetDisplaySetting();
    EXPECT_EQ(GetMonitorCount(), 1u);
    EXPECT_EQ(GetCurrentMonitor(), 0u);
    DisplayMode desktop;
    ASSERT_TRUE(GetMonitorDesktopSize(0, &desktop));
    EXPECT_EQ(desktop.width, 1920);
    EXPECT_EQ(desktop.height, 1080);
    DisplayMode frame;
    EXPECT_FALSE(GetWindowFrameSize(&frame));
    EXPECT_FALSE(GetMonitorDesktopSize(1, &desktop));
    EXPECT_EQ(GetDisplayModes(1, nullptr, 0, nullptr), 0u);
}

TEST(Display, TextSettingAndQueries) {
    DisplaySettingScope scope;
    DisplaySetting setting;
    // Semicolons part monitors, commas part modes and a star marks the desktop mode, so monitor 0
    // gets three modes with index 1 as its desktop.
    ASSERT_TRUE(ParseMonitorSetting("1280x720,1920x1080*,800x600;2560x1440", &setting));
    ASSERT_EQ(setting.monitors.size(), 2u);
    EXPECT_EQ(setting.monitors[0].desktopMode, 1u);
    EXPECT_EQ(setting.monitors[1].desktopMode, 0u);  // none marked: the first
    EXPECT_EQ(setting.monitors[1].desktop.width, 2560);
    setting.window = {true, 1, {16, 39}};
    // Monitor 1 still exists with its parsed 2560x1440, yet its size query must now fail.
    setting.monitors[1].desktopKnown = false;
    SetDisplaySetting(setting);

    EXPECT_EQ(GetCurrentMonitor(), 1u);
    DisplayMode modes[2];
    // Starts at an index no mode has, so reading 1 afterwards proves the call wrote it.
    uint32_t desktopMode = 9;
    EXPECT_EQ(GetDisplayModes(0, modes, 2, &desktopMode), 3u);  // count beyond the capacity
    EXPECT_EQ(desktopMode, 1u);
    EXPECT_EQ(modes[1].width, 1920);
    DisplayMode size;
    EXPECT_FALSE(GetMonitorDesktopSize(1, &size));
    ASSERT_TRUE(GetWindowFrameSize(&size));
    EXPECT_EQ(size.height, 39);

    const char* bad[] = {"",           "1920",     "1920x",      "x1080",    "1920x1080*,1280x720*",
                         "1920x1080;", "70000x10", "1920x1080,", "19a0x1080"};
    for (const char* text : bad) EXPECT_FALSE(ParseMonitorSetting(text, &setting)) << text;
}

}  // namespace
}  // namespace plat::os
