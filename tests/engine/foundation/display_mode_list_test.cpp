/*
 * Checks the window and fullscreen size lists, the searches over such lists, and the fitting of a
 * requested window size to a monitor. The display setting is global state that the code under test
 * reads, so a test stores a fake setting first. The two lists are then built explicitly and read
 * back through their getters, while FitWindowSize is called straight after the setting is stored.
 * The sort and search tests pass in hand-made lists and need no monitor.
 */
#include "engine/foundation/display_mode_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/os/display.h"

namespace varo {
namespace {

class DisplayModeListTest : public ::testing::Test {
protected:
    // The setting outlives a test, so it is reset here; otherwise the next test would start with
    // this one's monitors.
    void TearDown() override { plat::os::ResetDisplaySetting(); }
    // One monitor whose desktop mode is the last of `modes`.
    static void SetMonitor(std::vector<plat::os::DisplayMode> modes) {
        // `modes` must not be empty, since back() and size() - 1 need a last element. Both are
        // read before the vector is moved from.
        plat::os::DisplaySetting setting;
        plat::os::MonitorSetting monitor;
        monitor.desktop = modes.back();
        monitor.desktopMode = static_cast<uint32_t>(modes.size() - 1);
        monitor.modes = std::move(modes);
        setting.monitors.push_back(monitor);
        plat::os::SetDisplaySetting(setting);
    }
    static std::vector<DisplaySize> Sizes(const DisplaySizeList& list) {
        return std::vector<DisplaySize>(list.sizes, list.sizes + list.count);
    }
    // Appends in the given order without sorting, so the indices the searches return can be read
    // off the braces.
    static DisplaySizeList Make(std::vector<DisplaySize> sizes) {
        DisplaySizeList list;
        for (DisplaySize s : sizes) list.sizes[list.count++] = s;
        return list;
    }
};

TEST_F(DisplayModeListTest, WindowSizesFitTheDesktopSorted) {
    SetMonitor({{1280, 720}, {1920, 1080}});
    BuildWindowSizeList();
    const std::vector<DisplaySize> expected = {{1024, 576}, {1024, 768},  {1152, 648}, {1280, 720},
                                               {1280, 800}, {1280, 960},  {1344, 576}, {1400, 1050},
                                               {1440, 900}, {1440, 1080}, {1512, 648}, {1600, 900},
                                               {1680, 720}, {1680, 1050}, {1920, 1080}};
    EXPECT_EQ(Sizes(GetWindowSizeList()), expected);

    // Without a usable desktop mode nothing is known to fit.
    plat::os::DisplaySetting none;
    // The list still holds the 15 sizes built above, so a count of 0 also shows that a rebuild
    // drops the old entries.
    plat::os::SetDisplaySetting(none);
    BuildWindowSizeList();
    EXPECT_EQ(GetWindowSizeList().count, 0u);
}

TEST_F(DisplayModeListTest, FullscreenListFiltersRepeatsAndCapsAt256) {
    // 800x600 is too narrow and 1024x575 one row too low for the 1024x576 minimum, and the second
    // 1920x1080 is a repeat. The desktop is the last mode, 1600x900, yet 1920x1080 stays: this
    // list is not limited to the desktop size, unlike the window list.
    SetMonitor({{1920, 1080}, {800, 600}, {1280, 720}, {1920, 1080}, {1024, 575}, {1280, 1024}, {1600, 900}});
    BuildFullscreenList();
    EXPECT_EQ(Sizes(GetFullscreenList()),
              (std::vector<DisplaySize>{{1280, 720}, {1280, 1024}, {1600, 900}, {1920, 1080}}));

    std::vector<plat::os::DisplayMode> many;
    // Widths run down from 4000 to 3701. The first 256 end at 4000 - 255 = 3745; sorting before
    // the cut would put 3701 in front instead.
    for (uint16_t i = 0; i < 300; ++i) many.push_back({static_cast<uint16_t>(4000 - i), 1000});
    SetMonitor(many);
    BuildFullscreenList();
    ASSERT_EQ(GetFullscreenList().count, 256u);
    EXPECT_EQ(GetFullscreenList().sizes[0], (DisplaySize{3745, 1000}));  // the first 256, sorted
    EXPECT_EQ(GetFullscreenList().sizes[255], (DisplaySize{4000, 1000}));
}

TEST_F(DisplayModeListTest, SortOrdersByWidthThenHeight) {
    DisplaySizeList list =
        Make({{1600, 900}, {1280, 800}, {1024, 768}, {1280, 720}, {1024, 576}, {1600, 900}});
    SortDisplaySizeList(list);
    EXPECT_EQ(Sizes(list),
              (std::vector<DisplaySize>{
                  {1024, 576}, {1024, 768}, {1280, 720}, {1280, 800}, {1600, 900}, {1600, 900}}));
}

TEST_F(DisplayModeListTest, NearestAndLargest) {
    const DisplaySizeList list = Make({{1280, 720}, {1280, 800}, {1600, 900}});
    DisplaySize out;
    // Widths 1280, 1280 and 1600 are 86, 86 and 234 away from 1366, so height decides between the
    // first two: 800 is 32 away from 768 and 720 is 48 away.
    EXPECT_EQ(FindNearestDisplaySize(list, {1366, 768}, &out), 1u);
    EXPECT_EQ(out, (DisplaySize{1280, 800}));
    EXPECT_EQ(FindNearestDisplaySize(list, {1600, 900}, &out), 2u);
    EXPECT_EQ(FindNearestDisplaySize(list, {1440, 760}, &out), 0u);  // width tie and height tie: earlier
    EXPECT_EQ(FindNearestDisplaySize(list, {0, 768}, &out), 2u);  // no stored size: the largest

    const DisplaySizeList ties = Make({{1920, 1080}, {1920, 1200}, {1280, 720}, {1920, 1200}});
    // 1920x1200 stands at 1 and 3; the earlier index wins.
    EXPECT_EQ(FindLargestDisplaySize(ties, &out), 1u);
    EXPECT_EQ(out, (DisplaySize{1920, 1200}));

    DisplaySizeList empty;
    // A marker value, to show that a failed search leaves the output alone.
    out = {7, 7};
    EXPECT_EQ(FindNearestDisplaySize(empty, {1280, 720}, &out), kDisplaySizeNone);
    EXPECT_EQ(FindLargestDisplaySize(empty, &out), kDisplaySizeNone);
    EXPECT_EQ(out, (DisplaySize{7, 7}));
}

TEST_F(DisplayModeListTest, FitWindowSize) {
    // Large enough that only the 65535x65535 case meets the monitor's limit; the others show the
    // shape and minimum rules alone.
    SetMonitor({{3840, 2160}});
    struct Case {
        DisplaySize requested;
        DisplaySize fitted;
    };
    // Too tall or too wide a shape keeps its width and changes its height: 1920 * 3 / 4 = 1440,
    // and 3000 * 9 / 21 = 1285 after truncation.
    const Case cases[] = {
        {{1920, 2000}, {1920, 1440}},  // taller than 4:3
        {{3000, 1000}, {3000, 1285}},  // wider than 21:9
        {{800, 450}, {1024, 576}},      {{0, 700}, {1024, 576}},  // a zero side: the smallest window, not a
                                                                  // division by zero
        {{1500, 0}, {1024, 576}},       {{1, 1}, {1024, 576}},   {{3, 1}, {1729, 576}},
        {{65535, 65535}, {2881, 2160}},  // 4:3 first, then scaled into the monitor
    };
    for (const Case& c : cases) {
        DisplaySize out;
        EXPECT_EQ(FitWindowSize(c.requested, &out), c.fitted.height)
            << c.requested.width << "x" << c.requested.height;
        EXPECT_EQ(out, c.fitted) << c.requested.width << "x" << c.requested.height;
    }
}

TEST_F(DisplayModeListTest, FitWindowSizeToTheWindowsMonitor) {
    plat::os::DisplaySetting setting;
    ASSERT_TRUE(plat::os::ParseMonitorSetting("1024x768*;1280x720,1920x1080*", &setting));
    // Puts the window on the second monitor with a frame of 16x40, which is taken off 1920x1080.
    // Height is the tighter limit: 1040 * 1920 / 1080 gives 1848 after truncation. The first
    // monitor's 1024x768 would not have room for this result.
    setting.window = {true, 1, {16, 40}};
    plat::os::SetDisplaySetting(setting);
    DisplaySize out;
    FitWindowSize({1920, 1080}, &out);  // room 1904 x 1040
    EXPECT_EQ(out, (DisplaySize{1848, 1040}));

    // The output cannot be asked: the adapter's desktop mode, less the frame.
    setting.monitors[1].desktop = {2560, 1440};
    // With the flag off, the 2560x1440 just stored must be ignored. If it were used, the room
    // would be 2544x1400 and the request would come back unchanged as 1920x1080.
    setting.monitors[1].desktopKnown = false;
    plat::os::SetDisplaySetting(setting);
    FitWindowSize({1920, 1080}, &out);
    EXPECT_EQ(out, (DisplaySize{1848, 1040}));

    // A monitor smaller than the minimum: the minimum wins.
    ASSERT_TRUE(plat::os::ParseMonitorSetting("800x600", &setting));
    setting.window = {};
    plat::os::SetDisplaySetting(setting);
    FitWindowSize({1920, 1080}, &out);
    EXPECT_EQ(out, (DisplaySize{1024, 576}));
}

}  // namespace
}  // namespace varo
