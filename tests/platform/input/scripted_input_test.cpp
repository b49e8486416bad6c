// The scripted input file: every change kind applied at its frame in file order, and malformed
// files (frames out of order among them) refused whole with the line that failed.
#include "platform/input/scripted_input.h"

#include <gtest/gtest.h>

#include "platform/input/input_devices.h"
#include "platform/os/window.h"
#include "tests/support/temp_folder.h"

namespace plat::input {
namespace {

class ScriptedInputTest : public ::testing::Test {
protected:
    void SetUp() override { ResetInputDevices(); }
    void TearDown() override { ResetInputDevices(); }
    ScriptedInput script;
};

TEST_F(ScriptedInputTest, ChangesApplyAtTheirFramesInFileOrder) {
    const std::string text =
        "# a menu run\n"
        "2 xinput 1 connect\n"
        "2 xinput 1 button A down\n"
        "2 xinput 1 axis lx -32768\n"
        "2 xinput 1 axis rt 255\n"
        "3 key RETURN down   # decide\n"
        "3 key 0x0D up\n"
        "4 mouse left down\n"
        "4 cursor 10 -20\n"
        "5 key q down\n"
        "\n";
    std::string error;
    ASSERT_TRUE(script.Parse(text, &error)) << error;
    EXPECT_EQ(script.GetEventCount(), 9u);
    EXPECT_EQ(script.ApplyUpTo(1), 0u);
    EXPECT_EQ(script.ApplyUpTo(2), 4u);
    const XInputSlot slot = GetXInputSlot(1);
    EXPECT_TRUE(slot.connected);
    EXPECT_EQ(slot.gamepad.buttons, xinput_button::kA);
    EXPECT_EQ(slot.gamepad.thumbLX, -32768);
    EXPECT_EQ(slot.gamepad.rightTrigger, 255);
    EXPECT_EQ(script.ApplyUpTo(3), 2u);
    // Down then up in one frame: released, but still seen once by the next query.
    EXPECT_FALSE(IsKeyDown(0x0D));
    EXPECT_EQ(GetAsyncKeyState(0x0D), 0x0001);
    EXPECT_EQ(script.ApplyUpTo(10), 3u);
    EXPECT_TRUE(IsKeyDown(0x01));
    EXPECT_TRUE(IsKeyDown('Q'));
    int32_t x = 0, y = 0;
    ASSERT_TRUE(GetCursorPos(&x, &y));
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, -20);
    EXPECT_TRUE(script.IsFinished());
    EXPECT_FALSE(script.HasEnd());
}

TEST_F(ScriptedInputTest, AnEndLineNamesTheLastFrameOfTheRun) {
    std::string error;
    ASSERT_TRUE(script.Parse("9 end\n2 key A down\n9 key A up\n", &error)) << error;
    EXPECT_EQ(script.GetEventCount(), 2u);  // the end is no change
    ASSERT_TRUE(script.HasEnd());
    EXPECT_EQ(script.GetEndFrame(), 9u);
    EXPECT_EQ(script.ApplyUpTo(9), 2u);
    EXPECT_TRUE(script.IsFinished());
}

TEST_F(ScriptedInputTest, MalformedFilesAreRefusedWhole) {
    struct Case {
        const char* text;
        const char* error;
    };
    const Case cases[] = {
        {"1 key RETURN down\nkey A down\n", "line 2: a frame number"},
        {"1 key NOPE down\n", "line 1: unknown key 'NOPE'"},
        {"1 key 256 down\n", "line 1: unknown key '256'"},
        {"1 key A sideways\n", "line 1: expected down or up"},
        {"1 key A\n", "line 1: 'key' takes 2 values"},
        {"1 mouse wheel down\n", "line 1: unknown mouse button"},
        {"1 xinput 4 connect\n", "line 1: xinput needs a user"},
        {"1 xinput 0 axis lt 256\n", "line 1: axis value out of range"},
        {"1 xinput 0 axis lx 40000\n", "line 1: axis value out of range"},
        {"1 xinput 0 button Z down\n", "line 1: unknown pad button"},
        {"1 gamepad 0\n", "line 1: unknown device 'gamepad'"},
        {"-1 key A down\n", "line 1: a frame number"},
        {"99999999999 key A down\n", "line 1: a frame number"},
        {"1 cursor 1.5 2\n", "line 1: cursor x and y"},
        {"1 end now\n", "line 1: 'end' takes 0 values"},
        {"5 end\n7 end\n", "line 2: a second end line"},
        {"2 key A down\n3 end\n4 key A up\n", "line 3: a change after the end line (line 2)"},
        {"2 key A down\n5 key A up\n4 key B down\n", "line 3: frame 4 comes after frame 5 (line 2)"},
        {"# header\n9 key A down\n\n# later\n0 key A up\n", "line 5: frame 0 comes after frame 9 (line 2)"},
        {"1 window open\n", "line 1: unknown window change 'open'"},
        {"1 window\n", "line 1: 'window' takes 1 values"},
    };
    ASSERT_TRUE(script.Parse("1 key A down\n", nullptr));
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(script.Parse(c.text, &error)) << c.text;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave: " << error;
        EXPECT_EQ(script.GetEventCount(), 1u) << "the previous script stays";
    }
    std::string error;
    EXPECT_FALSE(script.LoadFile("/nonexistent/replay.txt", &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

// A file is a whole run: one that is empty or stops before its end line (written half, cut) is
// refused with its name and the line after which the end line is missing; the script loaded
// before stays.
TEST_F(ScriptedInputTest, AFileWithoutItsEndLineIsRefused) {
    const varo::test::TempFolder folder;
    ASSERT_TRUE(folder.Write("good.txt", std::string("2 key A down\n3 key A up\n9 end\n")));
    std::string error;
    ASSERT_TRUE(script.LoadFile(folder.Join("good.txt").c_str(), &error)) << error;
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"", ": line 1: the file is empty, with no end line"},
        {"# a run\n2 key A down\n", ": line 2: the file ends without its end line"},
        {"2 key A down\n3 key A up", ": line 2: the file ends without its end line"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(folder.Write("cut.txt", std::string(c.text)));
        EXPECT_FALSE(script.LoadFile(folder.Join("cut.txt").c_str(), &error)) << c.text;
        EXPECT_EQ(error.rfind(folder.Join("cut.txt") + c.error, 0), 0u) << c.text << " gave: " << error;
        EXPECT_EQ(script.GetEventCount(), 2u) << "the previous script stays";
        EXPECT_EQ(script.GetEndFrame(), 9u);
    }
}

// The close button of a script reaches the game window as the window system's close command.
std::vector<uint64_t> g_scriptedCommands;
int64_t RecordCommands(uint64_t window, uint32_t message, uint64_t wParam, int64_t lParam) {
    if (message == os::kMsgSysCommand) g_scriptedCommands.push_back(wParam);
    return os::DefWindowProc(window, message, wParam, lParam);
}

TEST_F(ScriptedInputTest, WindowCloseIsTheCloseButton) {
    os::ResetWindowSystem();
    ASSERT_TRUE(os::RegisterWindowClass({"ScriptedClose", 0, &RecordCommands}));
    const uint64_t window = os::CreateWindowOfClass("ScriptedClose", "t", 0, 0, 0, 100, 100, 0);
    ASSERT_NE(window, 0u);
    ASSERT_TRUE(script.Parse("2 window close\n3 end\n", nullptr));
    script.ApplyUpTo(2);
    g_scriptedCommands.clear();
    os::WindowMessage message;
    while (os::PeekWindowMessage(&message)) os::DispatchWindowMessage(message);
    EXPECT_EQ(g_scriptedCommands, std::vector<uint64_t>{os::kSysCommandClose});
    os::ResetWindowSystem();
}

// A press no query saw before its release is reported once; one a query saw, or one still
// held, is not.
TEST_F(ScriptedInputTest, UnreadKeyPressesAreReportedOnce) {
    SetKeyDown('A', true);
    SetKeyDown('A', false);
    SetKeyDown('B', true);
    GetAsyncKeyState('B');
    SetKeyDown('B', false);
    SetKeyDown('C', true);
    uint8_t keys[256];
    ASSERT_TRUE(GetKeyboardState(keys));
    SetKeyDown('C', false);
    SetKeyDown('D', true);  // still down: it may yet be read
    EXPECT_EQ(TakeUnreadKeyPresses(), std::vector<uint32_t>{'A'});
    EXPECT_TRUE(TakeUnreadKeyPresses().empty());
    SetKeyDown('D', false);
    EXPECT_EQ(TakeUnreadKeyPresses(), std::vector<uint32_t>{'D'});
    char name[12];
    FormatScriptKey(0x0D, name);
    EXPECT_STREQ(name, "RETURN");
    FormatScriptKey('Q', name);
    EXPECT_STREQ(name, "Q");
    FormatScriptKey(0x7C, name);
    EXPECT_STREQ(name, "0x7C");
}

}  // namespace
}  // namespace plat::input
