// The menus' input over real devices and screens with menu data: the event queue's "new" rules,
// a screen's set-up from its data (start group, control entries, focus moves, decide, back), and
// the frame's translation: only the top priority gets commands, a button one screen used is not
// used again, a named group's enter hides the default one, and the default group reaches every
// focus group that takes input.
#include "engine/menu/menu_input.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <utility>
#include <vector>

#include "engine/file/res_list.h"
#include "engine/foundation/hash.h"
#include "engine/input/input_ctrl_list.h"
#include "engine/input/input_device_set.h"
#include "engine/input/res_input_ctrl.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/res_menu_data.h"
#include "tests/engine/input/input_test_support.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace varo {
namespace {

constexpr uint8_t kArea = 28;
constexpr uint32_t kDecideBit = 12;  // a raw pad button of the command tables

// The 25 system events in their order: rising ids, each of its family, each name hashed.
TEST(MenuEventTable, TwentyFiveEventsWithTheirIdsInOrder) {
    uint32_t count = 0;
    const MENU_EVENT_NAME* table = GetMenuEventTable(&count);
    const uint32_t ids[] = {0x10000, 0x10001, 0x10002, 0x10003, 0x10004, 0x10005, 0x10100, 0x10101, 0x10102,
                            0x10103, 0x10104, 0x10105, 0x10106, 0x10107, 0x10200, 0x10201, 0x10202, 0x10203,
                            0x10204, 0x10205, 0x10206, 0x10250, 0x10280, 0x10300, 0x10301};
    ASSERT_EQ(count, 25u);
    for (uint32_t i = 0; i < count; ++i) {
        EXPECT_EQ(table[i].id, ids[i]) << i;
        EXPECT_NE(static_cast<uint32_t>(table[i].nameHash), 0u) << i;
        for (uint32_t j = 0; j < i; ++j) EXPECT_NE(table[i].nameHash, table[j].nameHash) << i << " " << j;
    }
    EXPECT_EQ(table[11].nameHash, static_cast<uint32_t>("MEV_SYS_DECIDE_SUB_FOCUS"_h));
    EXPECT_EQ(table[24].nameHash, static_cast<uint32_t>("MEV_SYS_PRELOAD_FOCUS"_h));
}

TEST(MenuEventQueue, AScreenGetsOneEnterAndOneBackAndNoCopyPerDrain) {
    test::TestAllocator alloc;
    test::AllocatorTableScope areas{&alloc, {kArea}};
    CMenuEventQueue queue;
    ASSERT_TRUE(queue.Init(kArea, 8));
    struct Case {
        MENU_EVENT_DATA record;
        bool added;
    };
    const Case cases[] = {
        {{1, 10, kMevInputCmnd, kCmdEnter, 0, 0, 0}, true},
        {{1, 11, kMevInputCmnd, kCmdEnter, 0, 0, 0}, false},  // a second enter, other target
        {{2, 10, kMevInputCmnd, kCmdEnter, 0, 0, 0}, true},  // another screen
        {{1, 10, kMevDecideFocus, kCmdEnter, 0, 0, 0}, false},  // enter with a decide
        {{1, 10, kMevInputFocus, kCmdFcsNext, 0, 0, 0}, true},
        {{1, 10, kMevInputFocus, kCmdFcsNext, 0, 0, 1}, false},  // a copy (the flag is not compared)
        {{1, 12, kMevInputFocus, kCmdFcsNext, 0, 0, 0}, true},
        {{1, 10, kMevInputCmnd, kCmdBack, 0, 0, 0}, true},
        {{1, 12, kMevInputCmnd, kCmdBack, 5, 0, 0}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(queue.AddIfNew(c.record), c.added) << c.record.target;
    EXPECT_EQ(queue.GetCount(), 5u);
    // Drained, the same records are new again; a full ring refuses.
    while (queue.GetCount() != 0) queue.PopFront();
    for (uint32_t i = 0; i < 8; ++i) EXPECT_TRUE(queue.Add({1, i, kMevFunction, 0, 0, 0, 0}));
    EXPECT_FALSE(queue.Add({1, 9, kMevFunction, 0, 0, 0, 0}));
    EXPECT_EQ(queue.At(7)->target, 7u);
    EXPECT_EQ(queue.At(8), nullptr);
    // Across the ring's end the lookups follow the records: a popped one is new again, a queued
    // one is not, and a screen's enter counts only while it is queued.
    queue.PopFront();
    queue.PopFront();
    EXPECT_TRUE(queue.IsNew({1, 0, kMevFunction, 0, 0, 0, 0}));
    EXPECT_FALSE(queue.IsNew({1, 2, kMevFunction, 0, 0, 0, 0}));
    EXPECT_TRUE(queue.Add({1, 10, kMevInputCmnd, kCmdEnter, 0, 0, 0}));
    EXPECT_FALSE(queue.IsNew({1, 11, kMevInputCmnd, kCmdEnter, 0, 0, 0}));
    ASSERT_EQ(queue.GetCount(), 7u);
    EXPECT_EQ(queue.At(6)->target, 10u);
    while (queue.GetCount() != 0) queue.PopFront();
    EXPECT_TRUE(queue.IsNew({1, 11, kMevInputCmnd, kCmdEnter, 0, 0, 0}));
    EXPECT_TRUE(queue.AddIfNew({2, 11, kMevDecideFocus, kCmdEnter, 0, 0, 0}));
    // The focus commands become focus records, the others command records.
    queue.Clear();
    EXPECT_TRUE(QueueInputEvent(queue, 3, 1, kCmdFcsBack, 0, 0, 0));
    EXPECT_TRUE(QueueInputEvent(queue, 3, 1, kCmdFcsChange, 0, 0, 0));
    EXPECT_TRUE(QueueInputEvent(queue, 3, 1, "CMD_OTHER"_h, 0, 0, 0));
    EXPECT_EQ(queue.At(0)->event, kMevInputFocus);
    EXPECT_EQ(queue.At(1)->event, kMevChangeFocus);
    EXPECT_EQ(queue.At(2)->event, kMevInputCmnd);
    EXPECT_EQ(FindMenuEventId("MEV_SYS_DECIDE_FOCUS"_h), kMevDecideFocus);
    queue.Term();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

// A controller with a few screens and the menus' input, as the engine sees the game's.
class TestController final : public IMenuController {
public:
    CMenuObject* GetMenuObject(uint32_t menuId) override {
        for (CMenuObject& screen : screens) {
            if (screen.m_menuId == menuId && menuId != 0) return &screen;
        }
        return nullptr;
    }
    CMenuInput* GetMenuInput() override { return &input; }
    CMenuObject screens[3];
    CMenuInput input;
};

std::vector<MENU_EVENT_DATA> g_events;
void RecordEvent(uint32_t event, CMenuObject* owner, uint32_t arg0, uint32_t a, uint32_t b) {
    g_events.push_back({owner->m_menuId, arg0, event, 0, a, b, 0});
}

struct COMMAND_TOLD {
    uint32_t layer;
    uint32_t instance;
    uint32_t command;
    uint32_t a;
    int32_t b;
    bool operator==(const COMMAND_TOLD&) const = default;
};
std::vector<COMMAND_TOLD> g_commands;
void RecordCommand(CMenuObject*, CMenuLayerObject* layer, uint32_t command, uint32_t a, int32_t b) {
    g_commands.push_back({layer->m_nameHash, layer->m_instance, command, a, b});
}

// A screen: the layer "list" of three copies and the layer "side", both controlled and opened
// with the group "top" (over "common"); focus tables of both; commands by `commands`.
std::vector<uint8_t> ScreenImage(const std::vector<std::vector<int32_t>>& commands, bool namedEnter = false) {
    cfgw::Writer w;
    w.Entry("MENU_LAYER_INFO_LIST_BEG").Int(2);
    w.Entry("MENU_LAYER_INFO").Hash("list").Str("list").Str("list.objb").Int(3);
    w.Entry("MENU_LAYER_INFO").Hash("side").Str("side").Str("side.objb").Int(1);
    w.Entry("MENU_LAYER_INFO_LIST_END");
    w.Entry("MENU_LAYER_GROUP_BASE_LIST_BEG").Int(2);
    w.Entry("MENU_LAYER_GROUP_BASE").Hash("list").Int(1).Int(1).Int(0);
    w.Entry("MENU_LAYER_GROUP_BASE").Hash("side").Int(1).Int(1).Int(0);
    w.Entry("MENU_LAYER_GROUP_LIST_BEG").Int(2);
    w.Entry("MENU_LAYER_GROUP").Hash("common").Str("common").Int(0);
    w.Entry("MENU_LAYER_GROUP_REF_LAYER_GROUP_BASE").Int(1).Int(1);
    w.Entry("MENU_LAYER_GROUP").Hash("top").Str("top").Int(0);
    w.Entry("MENU_LAYER_GROUP_REF_LAYER_GROUP_BASE").Int(0).Int(1);
    w.Entry("MENU_FOCUS_BASE_INFO_LIST_BEG").Int(4);
    w.Entry("MENU_FOCUS_BASE_INFO").Hash("f0").Int(0).Int(0);
    w.Entry("MENU_FOCUS_BASE_INFO").Hash("f1").Hash("sub").Int(0);
    w.Entry("MENU_FOCUS_BASE_INFO").Hash("f2").Int(0).Int(0);
    w.Entry("MENU_FOCUS_BASE_INFO").Hash("s0").Int(0).Int(0);
    w.Entry("MENU_FOCUS_GROUP_LIST_BEG").Int(2);
    w.Entry("MENU_FOCUS_GROUP").Hash("list").Int(1);
    w.Entry("MENU_FOCUS_GROUP_REF_FOCUS_BASE_INFO").Int(0).Int(3);
    w.Entry("MENU_FOCUS_GROUP").Hash("side").Int(1);
    w.Entry("MENU_FOCUS_GROUP_REF_FOCUS_BASE_INFO").Int(3).Int(1);
    w.Entry("MENU_CMD_INFO_LIST_BEG").Int(static_cast<int32_t>(commands.size() + (namedEnter ? 1 : 0)));
    if (namedEnter) w.Entry("MENU_CMD_INFO").Hash("side").Int(200).Int(20).Str("CMD_ENTER").Int(0).Int(0);
    for (const std::vector<int32_t>& c : commands) {
        // {key input, pad input, command: 0 enter, 1 focus next}
        w.Entry("MENU_CMD_INFO").Int(0).Int(c[0]).Int(c[1]).Str(c[2] == 0 ? "CMD_ENTER" : "CMD_FCS_NEXT").Int(0).Int(0);
    }
    return w.Build();
}

class MenuInputTest : public test::InputWindowTest {
protected:
    void SetUp() override {
        InputWindowTest::SetUp();
        ASSERT_TRUE(GetInputCtrlList().Create(kAreaConstant, 4, true));
        ASSERT_TRUE(TResListRegistry<CResInputCtrl>::CreateResourceList(kAreaConstant, 2));
        CResInputCtrl* mapping = TResListRegistry<CResInputCtrl>::GetGlobalList().AddWithKey(CMenuInput::kMenuCtrlKey);
        ASSERT_NE(mapping, nullptr);
        INPUT_CMD_INFO next{};
        next.actionHash = "CMD_DOWN"_h;
        next.padPressed = 1u << 6;
        next.flags = INPUT_CMD_HAS_PAD;
        ASSERT_TRUE(mapping->SetData({CMenuInput::kMenuCtrlKey, 0x8, 10, 1, &next}));
        pads[0] = &pad;
        array.SetPads(pads, 1);
        arrays[0] = &array;
        InputDeviceSetDesc desc;
        desc.padArrays = arrays;
        desc.padArrayCount = 1;
        SetInputDeviceSource(&desc);
        ASSERT_TRUE(InputDevicesStart());
        ASSERT_TRUE(controller.input.Init(kArea, 8));
        ASSERT_TRUE(controller.input.SetInputCtrl(CMenuInput::kMenuCtrlKey, CMenuInput::kMenuCtrlKey));
        ASSERT_TRUE(queue.Init(kArea, 32));
        SetCurrentMenuController(&controller);
        g_events.clear();
    }
    void TearDown() override {
        for (CMenuObject& screen : controller.screens) screen.Reset(0);
        SetCurrentMenuController(nullptr);
        controller.input.Term();
        queue.Term();
        for (CResMenuData& d : data) d.Release();
        data.clear();
        GetInputCtrlList().Release();
        TResListRegistry<CResInputCtrl>::ReleaseList();
        InputDevicesStop();
        SetInputDeviceSource(nullptr);
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
        InputWindowTest::TearDown();
    }
    // Screen i as menu `id` of the priority and order, on the menu data of `image`, run up.
    CMenuObject& Screen(uint32_t i, uint32_t id, uint16_t priority, uint16_t order, const std::vector<uint8_t>& image) {
        CResMenuData& menu = data.emplace_back();
        EXPECT_TRUE(CResMenuData::Parse(&menu, kArea, image.data(), static_cast<uint32_t>(image.size())));
        CMenuObject& screen = controller.screens[i];
        screen.Reset(id);
        screen.m_ctrlPriority = priority;
        screen.m_ctrlOrder = order;
        screen.SetMenuData(&menu);
        return screen;
    }
    // One frame: the devices and controls, the screens' steps, the translation.
    void Frame(uint32_t held = 0) {
        pad.buttons = held;
        InputDevicesUpdate(1.0f / 60.0f);
        GetInputCtrlList().UpdateAll(1.0f / 60.0f);
        for (CMenuObject& screen : controller.screens) {
            if (screen.IsInUse()) screen.Update();
        }
        queue.Clear();
        controller.input.Translate(queue, false);
    }
    std::vector<MENU_EVENT_DATA> Queued() const {
        std::vector<MENU_EVENT_DATA> records;
        for (uint32_t i = 0; i < queue.GetCount(); ++i) records.push_back(*queue.At(i));
        return records;
    }

    test::TestAllocator alloc{"MENUINPUT"};
    test::AllocatorTableScope areas{&alloc, {kAreaConstant, kAreaTemporary, kInputTimerAllocatorId, kArea}};
    std::deque<CResMenuData> data;
    TestController controller;
    CMenuEventQueue queue;
    test::ScriptPad pad;
    CPad* pads[1] = {};
    CPadArray array;
    CPadArray* arrays[1] = {};
};

TEST_F(MenuInputTest, AScreenOpensItsStartGroupMovesItsFocusDecidesAndGoesBack) {
    CMenuObject& screen = Screen(0, "menu"_h, 0, 0, ScreenImage({}));
    screen.m_eventCallback = &RecordEvent;
    Frame();
    ASSERT_EQ(g_events.size(), 1u);
    EXPECT_EQ(g_events[0].event, kMevSetupMenu);
    screen.OnSetupMenu();  // as the owner's dispatch of the event does
    EXPECT_EQ(screen.GetTopGroup(), "top"_h);
    ASSERT_NE(screen.FindLayerInstance("list"_h, 2), nullptr);  // every copy
    EXPECT_NE(screen.FindLayerInstance("side"_h, 0), nullptr);  // opened with "common"
    EXPECT_FALSE(screen.IsCtrlTakingInput("list"_h));
    Frame();
    Frame();
    EXPECT_TRUE(screen.IsRunning());
    // Activated, the controlled layers take input; a screen of priority 0 never registers.
    EXPECT_TRUE(screen.IsCtrlTakingInput("list"_h));
    EXPECT_TRUE(screen.IsCtrlTakingInput("side"_h));
    EXPECT_TRUE(screen.CanAcceptCommand());
    EXPECT_FALSE(controller.input.IsRegistered("menu"_h));

    // Focus over three entries: with wrap the ends meet, without it they hold. Every input the
    // screen acts on is told to the command callback with the layer it acted on.
    screen.m_commandCallback = &RecordCommand;
    g_commands.clear();
    EXPECT_TRUE(screen.MoveFocusDec("list"_h, true));
    EXPECT_EQ(screen.FindLayerInstance("list"_h, 0)->m_cursor, 2u);
    EXPECT_FALSE(screen.MoveFocusInc("list"_h, false));
    EXPECT_TRUE(screen.MoveFocusInc("list"_h, true));
    EXPECT_TRUE(screen.MoveFocusInc("list"_h, true));
    EXPECT_EQ(screen.FindLayerInstance("list"_h, 0)->m_cursor, 1u);
    // Deciding the copy that holds the focus; its entry names the group "sub". The copy plays
    // its decide first (tracks 3 and 4); its end is the decide.
    g_events.clear();
    screen.OnEnter("list"_h);
    EXPECT_TRUE(g_events.empty());
    const CMenuLayerObject* decided = screen.FindLayerInstance("list"_h, 1);
    EXPECT_EQ(decided->m_tracks[3].request, 1);
    EXPECT_EQ(decided->m_tracks[4].request, 1);
    auto decideTold = [] {
        for (const auto& told : g_events) {
            if (told.event == kMevDecideFocus) return true;
        }
        return false;
    };
    for (int32_t step = 0; step < 8 && !decideTold(); ++step) screen.PostStep();
    ASSERT_TRUE(decideTold());
    while (g_events.back().event != kMevDecideFocus) g_events.pop_back();
    EXPECT_EQ(g_events.back().event, kMevDecideFocus);
    EXPECT_EQ(g_events.back().value2, 1u);
    screen.OnDecideFocus("list"_h, 1);
    EXPECT_EQ(g_events.back().event, kMevChangeLayerGroup);
    EXPECT_EQ(g_events.back().value1, "sub"_h);
    screen.OnFunction("side"_h, 4, 5);
    screen.OnFunction("none"_h, 4, 5);  // no layer: nothing told
    const std::vector<COMMAND_TOLD> told = {
        {"list"_h, 0, "CMD_FCS_BACK"_h, 0, 0}, {"list"_h, 0, "CMD_FCS_NEXT"_h, 0, 0},
        {"list"_h, 0, "CMD_FCS_NEXT"_h, 0, 0}, {"list"_h, 1, "CMD_ENTER"_h, 0, 0},
        {"list"_h, 1, "CMD_DECIDE"_h, 0, 0},   {"side"_h, 0, "CMD_FUNCTION"_h, 4, 5},
    };
    EXPECT_EQ(g_commands, told);
    // A control layer asked to close lets go of the input as its close starts, while it is still
    // there playing out; opened again, it takes the input back.
    screen.CloseLayerOnEvent("side"_h, 0);
    ASSERT_NE(screen.FindLayerInstance("side"_h, 0), nullptr);
    EXPECT_FALSE(screen.IsCtrlTakingInput("side"_h));
    EXPECT_TRUE(screen.IsCtrlTakingInput("list"_h));
    screen.OpenLayerOnEvent("side"_h, 0);
    EXPECT_TRUE(screen.IsCtrlTakingInput("side"_h));
    // Back with one group on the stack closes the screen: once its layers left it ends.
    g_events.clear();
    g_commands.clear();
    screen.OnBack("list"_h);
    EXPECT_EQ(g_commands, (std::vector<COMMAND_TOLD>{{"list"_h, 0, "CMD_BACK"_h, 0, 0}}));
    Frame();
    EXPECT_EQ(screen.FindLayerInstance("list"_h, 0), nullptr);
    ASSERT_FALSE(g_events.empty());
    EXPECT_EQ(g_events.back().event, kMevEndMenu);
}

// Layers "list" (group "top"), "a" ("sub") and "b" ("other"), and "side" in "common".
std::vector<uint8_t> GroupStackImage() {
    cfgw::Writer w;
    const char* const layers[] = {"list", "side", "a", "b"};
    w.Entry("MENU_LAYER_INFO_LIST_BEG").Int(4);
    for (const char* name : layers) w.Entry("MENU_LAYER_INFO").Hash(name).Str(name).Str("none.objb").Int(1);
    w.Entry("MENU_LAYER_INFO_LIST_END");
    w.Entry("MENU_LAYER_GROUP_BASE_LIST_BEG").Int(4);
    for (const char* name : layers) w.Entry("MENU_LAYER_GROUP_BASE").Hash(name).Int(0).Int(1).Int(0);
    w.Entry("MENU_LAYER_GROUP_LIST_BEG").Int(4);
    const char* const groups[] = {"top", "common", "sub", "other"};
    for (int32_t g = 0; g < 4; ++g) {
        w.Entry("MENU_LAYER_GROUP").Hash(groups[g]).Str(groups[g]).Int(0);
        w.Entry("MENU_LAYER_GROUP_REF_LAYER_GROUP_BASE").Int(g).Int(1);
    }
    // The list's second entry prepares "sub" while it is focused (mode 1).
    w.Entry("MENU_FOCUS_BASE_INFO_LIST_BEG").Int(2);
    w.Entry("MENU_FOCUS_BASE_INFO").Int(0).Int(0).Int(0);
    w.Entry("MENU_FOCUS_BASE_INFO").Int(0).Hash("sub").Int(1);
    w.Entry("MENU_FOCUS_GROUP_LIST_BEG").Int(1);
    w.Entry("MENU_FOCUS_GROUP").Hash("list").Int(1);
    w.Entry("MENU_FOCUS_GROUP_REF_FOCUS_BASE_INFO").Int(0).Int(2);
    return w.Build();
}

// The groups a screen enters become its group objects: the one opened last is current and
// shows; a close end leaves another group shown only while one of its members still shows.
TEST_F(MenuInputTest, TheGroupOpenedLastIsCurrentAndAGroupLeftStopsShowingWithItsLayers) {
    CMenuObject& screen = Screen(0, "menu"_h, 0, 0, GroupStackImage());
    auto frame = [&] {
        Frame();
        screen.PostStep();
    };
    frame();
    screen.OnSetupMenu();
    for (int i = 0; i < 3; ++i) frame();
    ASSERT_NE(screen.FindGroup("top"_h), nullptr);
    EXPECT_EQ(screen.GetCurrentGroup(), screen.FindGroup("top"_h));
    EXPECT_EQ(screen.FindGroup("top"_h)->m_shown, 1);
    EXPECT_EQ(screen.FindGroup("sub"_h), nullptr);  // never prepared
    screen.ChangeLayerGroup("sub"_h);
    for (int i = 0; i < 2; ++i) frame();
    EXPECT_EQ(screen.GetCurrentGroup(), screen.FindGroup("sub"_h));
    screen.OnCloseEndLayer("list"_h, 0);  // as the owner's dispatch of the close end does
    EXPECT_EQ(screen.FindGroup("top"_h)->m_shown, 0) << "no member of it shows any more";
    EXPECT_EQ(screen.FindGroup("sub"_h)->m_shown, 1);
    screen.ResetLayerGroups();
    EXPECT_EQ(screen.GetCurrentGroup(), nullptr);
    EXPECT_EQ(screen.FindGroup("sub"_h)->m_shown, 0);
}

// A group makes every member as it opens, those that do not open with it closed (a window or
// list item waits for its owner to open it); opening one later takes that object. The screen
// ends once its last layer that was asked to open has left, the closed members with it; a screen
// kept when empty parks instead, and asking one of its closed members to open wakes it.
TEST_F(MenuInputTest, AGroupMakesEveryMemberAndTheScreenEndsWhenItsLastShownLayerLeaves) {
    cfgw::Writer w;
    const char* const layers[] = {"w1", "w2", "w3"};
    w.Entry("MENU_LAYER_INFO_LIST_BEG").Int(3);
    for (const char* name : layers)
        w.Entry("MENU_LAYER_INFO").Hash(name).Str(name).Str("none.objb").Int(name[1] == '3' ? 2 : 1);
    w.Entry("MENU_LAYER_INFO_LIST_END");
    w.Entry("MENU_LAYER_GROUP_BASE_LIST_BEG").Int(3);
    for (const char* name : layers)
        w.Entry("MENU_LAYER_GROUP_BASE").Hash(name).Int(0).Int(name[1] == '1' ? 1 : 0).Int(0);
    w.Entry("MENU_LAYER_GROUP_LIST_BEG").Int(1);
    w.Entry("MENU_LAYER_GROUP").Hash("win").Str("win").Int(0);
    w.Entry("MENU_LAYER_GROUP_REF_LAYER_GROUP_BASE").Int(0).Int(3);
    const std::vector<uint8_t> image = w.Build();
    const auto ended = [] {
        return std::any_of(g_events.begin(), g_events.end(),
                           [](const MENU_EVENT_DATA& e) { return e.event == kMevEndMenu; });
    };
    for (const uint8_t kept : {0, 1}) {
        SCOPED_TRACE(kept);
        CMenuObject& screen = Screen(kept, kept != 0 ? "kept"_h : "menu"_h, 0, 0, image);
        screen.m_eventCallback = &RecordEvent;
        screen.m_keepWhenEmpty = kept;
        Frame();
        screen.OnSetupMenu();
        for (const auto& [name, copy] : {std::pair{"w1"_h, 0u}, {"w2"_h, 0u}, {"w3"_h, 0u}, {"w3"_h, 1u}})
            ASSERT_NE(screen.FindLayerInstance(name, copy), nullptr) << std::hex << name << " " << copy;
        EXPECT_EQ(screen.FindLayerInstance("w1"_h, 0)->m_open, 1);
        EXPECT_EQ(screen.FindLayerInstance("w2"_h, 0)->m_open, 0) << "made closed";
        for (int i = 0; i < 3; ++i) Frame();
        ASSERT_TRUE(screen.IsRunning());
        const CMenuLayerObject* w2 = screen.FindLayerInstance("w2"_h, 0);
        ASSERT_TRUE(screen.SetLayerOpen("w2"_h, 0, true));
        EXPECT_EQ(screen.FindLayerInstance("w2"_h, 0), w2) << "the member made with the group opens";
        g_events.clear();
        ASSERT_TRUE(screen.SetLayerOpen("w1"_h, 0, false));
        Frame();
        EXPECT_FALSE(ended()) << "w2 still shows";
        ASSERT_TRUE(screen.SetLayerOpen("w2"_h, 0, false));
        Frame();
        const CMenuLayerObject* w3 = screen.FindLayerInstance("w3"_h, 1);
        ASSERT_NE(w3, nullptr);
        EXPECT_EQ(ended(), kept == 0) << "only closed members are left";
        EXPECT_EQ(screen.m_parked, kept);
        if (kept == 0) continue;
        ASSERT_TRUE(screen.SetLayerOpen("w3"_h, 1, true));
        EXPECT_EQ(screen.m_parked, 0);
        EXPECT_EQ(screen.FindLayerInstance("w3"_h, 1), w3);
        for (int i = 0; i < 3; ++i) Frame();
        EXPECT_TRUE(screen.IsRunning());
    }
}

// Entering a group keeps the one left as a popped group until another is entered: Back
// re-enters the group below, and entering a third group destroys the layers only the popped
// group held. A full stack refuses a push.
TEST_F(MenuInputTest, TheGroupStackTrimsThePoppedGroupsLayersAndRefusesAPushWhenFull) {
    CMenuObject& screen = Screen(0, "menu"_h, 0, 0, GroupStackImage());
    Frame();
    screen.OnSetupMenu();
    ASSERT_EQ(screen.GetTopGroup(), "top"_h);
    // Focusing the entry of mode 1 makes the target group's layer, not opened.
    ASSERT_TRUE(screen.MoveFocusInc("list"_h, false));
    screen.OnChangeFocus("list"_h, 0);
    const CMenuLayerObject* prepared = screen.FindLayerInstance("a"_h, 0);
    ASSERT_NE(prepared, nullptr);
    EXPECT_EQ(prepared->m_open, 0);
    screen.ChangeLayerGroup("sub"_h);
    EXPECT_EQ(screen.FindLayerInstance("a"_h, 0), prepared);
    EXPECT_EQ(prepared->m_open, 1);
    EXPECT_EQ(screen.GetTopGroup(), "sub"_h);
    EXPECT_EQ(screen.GetPrevGroup(), "top"_h);
    ASSERT_NE(screen.FindLayerInstance("a"_h, 0), nullptr);
    // Back: both entries drop below the count, the group below is asked for (no owner here, so
    // the screen changes group at once).
    screen.OnBack("a"_h);
    EXPECT_EQ(screen.GetTopGroup(), "top"_h);
    EXPECT_EQ(screen.GetPoppedGroup(), "sub"_h);
    EXPECT_NE(screen.FindLayerInstance("a"_h, 0), nullptr);  // closing, still there
    screen.ChangeLayerGroup("other"_h);
    EXPECT_EQ(screen.FindLayerInstance("a"_h, 0), nullptr);  // only "sub" held it
    EXPECT_NE(screen.FindLayerInstance("side"_h, 0), nullptr);
    EXPECT_EQ(screen.GetTopGroup(), "other"_h);
    EXPECT_EQ(screen.GetPoppedGroup(), 0u);

    while (screen.m_groupStackCount < CMenuObject::kGroupStackCapacity)
        ASSERT_TRUE(screen.PushGroup(screen.m_groupStackCount + 1u));
    const uint32_t top = screen.GetTopGroup();
    EXPECT_FALSE(screen.PushGroup("sub"_h));
    EXPECT_FALSE(screen.OpenGroup("sub"_h));
    EXPECT_EQ(screen.GetTopGroup(), top);
    screen.SetStartGroup("top"_h);  // another group on top: the stack starts again
    EXPECT_EQ(screen.m_groupStackCount, 0u);
}

// A group change closes the layers the new group lacks but keeps them: Back re-enters their group
// with the same layers, their focus where it was; entering the group by decide starts it at the
// first position.
TEST_F(MenuInputTest, BackReentersAGroupWithTheFocusItsLayersHadAndADecideStartsAtTheTop) {
    CMenuObject& screen = Screen(0, "menu"_h, 0, 0, GroupStackImage());
    Frame();
    screen.OnSetupMenu();
    Frame();
    ASSERT_TRUE(screen.MoveFocusInc("list"_h, false));
    auto enter = [&](uint32_t group, uint8_t byDecide) {
        screen.m_enteredByDecide = byDecide;
        screen.ChangeLayerGroup(group);
        Frame();
    };
    const CMenuLayerObject* list = screen.FindLayerInstance("list"_h, 0);
    ASSERT_NE(list, nullptr);
    enter("sub"_h, 1);
    ASSERT_EQ(screen.FindLayerInstance("list"_h, 0), list) << "closed, not destroyed";
    EXPECT_NE(list->m_closedMark, 0);
    screen.OnBack("a"_h);  // no owner: the group below is entered at once
    Frame();
    EXPECT_EQ(screen.FindLayerInstance("list"_h, 0), list);
    EXPECT_EQ(list->m_closedMark, 0);
    EXPECT_EQ(list->m_cursor, 1u);
    enter("sub"_h, 1);
    enter("top"_h, 1);
    EXPECT_EQ(screen.FindLayerInstance("list"_h, 0), list);
    EXPECT_EQ(list->m_cursor, 0u);
}

TEST_F(MenuInputTest, ALayerOpenedBeforeTheDataArrivedTakesItsCopiesAndFocusTable) {
    CMenuObject& screen = Screen(0, "menu"_h, 0, 0, ScreenImage({}));
    CResMenuData* menu = screen.GetMenuData();
    screen.m_eventCallback = &RecordEvent;  // the set-up event waits for the owner's dispatch
    screen.SetMenuData(nullptr);  // still on its way
    ASSERT_TRUE(screen.SetLayerOpen("list"_h, 0, true));
    EXPECT_EQ(screen.FindLayerInstance("list"_h, 1), nullptr);
    screen.SetMenuData(menu);
    Frame();
    for (uint32_t copy = 0; copy < 3; ++copy) {
        const CMenuLayerObject* layer = screen.FindLayerInstance("list"_h, copy);
        ASSERT_NE(layer, nullptr) << copy;
        EXPECT_EQ(layer->m_focusCount, 3) << copy;
    }
    // Running before the owner dispatched the set-up (its model ready at once), the layer has no
    // group to take its control from; its group, when it comes, gives it.
    Frame();
    Frame();
    ASSERT_NE(screen.FindLayerInstance("list"_h, 0)->m_activated, 0);
    EXPECT_EQ(screen.GetTopGroup(), 0u);
    EXPECT_FALSE(screen.IsCtrlTakingInput("list"_h));
    screen.OnSetupMenu();
    EXPECT_TRUE(screen.IsCtrlTakingInput("list"_h));
}

TEST_F(MenuInputTest, OnlyTheTopPriorityGetsCommandsAndAButtonServesOneScreen) {
    const std::vector<uint8_t> image = ScreenImage({{0, static_cast<int32_t>(kDecideBit), 0}});
    CMenuObject& low = Screen(0, "low"_h, 3, 9, image);
    CMenuObject& second = Screen(1, "second"_h, 5, 1, image);
    CMenuObject& first = Screen(2, "first"_h, 5, 2, image);
    for (CMenuObject* screen : {&low, &second, &first}) screen->OnSetupMenu();
    Frame();
    Frame();
    Frame();
    ASSERT_TRUE(first.IsRunning());
    EXPECT_TRUE(controller.input.IsRegistered("low"_h));
    Frame(1u << kDecideBit);
    EXPECT_EQ(controller.input.GetTopPriority(), 5);
    const std::vector<MENU_EVENT_DATA> records = Queued();
    // The higher order took the button: one enter, for the first of its input-taking layers.
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].menu, "first"_h);
    EXPECT_EQ(records[0].command, kCmdEnter);
    EXPECT_EQ(records[0].event, kMevInputCmnd);
    // A screen below the top priority is told it takes no input.
    EXPECT_FALSE(low.CanAcceptCommand());
    // Held, the button is not pressed again; the lock silences everything.
    Frame(1u << kDecideBit);
    EXPECT_TRUE(Queued().empty());
    controller.input.SetInputLock(1);
    Frame();
    Frame(1u << kDecideBit);
    EXPECT_TRUE(Queued().empty());
    controller.input.SetInputLock(0);
    // A screen that left is unregistered at the next translation.
    first.Reset(0);
    Frame();
    Frame(1u << kDecideBit);
    EXPECT_FALSE(controller.input.IsRegistered("first"_h));
    ASSERT_EQ(Queued().size(), 1u);
    EXPECT_EQ(Queued()[0].menu, "second"_h);
    // The top screen leaving while input is locked no longer holds the one under it back: the
    // first press after the lock reaches it.
    controller.input.SetInputLock(1);
    Frame();
    second.Reset(0);
    Frame();
    EXPECT_FALSE(controller.input.IsRegistered("second"_h));
    EXPECT_EQ(controller.input.GetTopPriority(), 3);
    controller.input.SetInputLock(0);
    Frame(1u << kDecideBit);
    ASSERT_EQ(Queued().size(), 1u);
    EXPECT_EQ(Queued()[0].menu, "low"_h);
}

TEST_F(MenuInputTest, ANamedEnterHidesTheDefaultEnterAndTheDefaultFocusReachesEveryLayer) {
    // The action "CMD_DOWN" of the menu control moves the focus; the raw bit decides.
    CMenuObject& screen = Screen(0, "menu"_h, 5, 0,
                                  ScreenImage({{0, static_cast<int32_t>(kDecideBit), 0}, {static_cast<int32_t>("CMD_DOWN"_h), 0, 1}}, true));
    screen.OnSetupMenu();
    Frame();
    Frame();
    Frame();
    Frame((1u << kDecideBit) | (1u << 6));
    const std::vector<MENU_EVENT_DATA> records = Queued();
    // No enter: the group "side" names its own (on inputs that did not fire) and hides the
    // default one. The focus move goes to both layers that take input.
    ASSERT_EQ(records.size(), 2u);
    for (const MENU_EVENT_DATA& r : records) {
        EXPECT_EQ(r.command, kCmdFcsNext);
        EXPECT_EQ(r.event, kMevInputFocus);
    }
    EXPECT_NE(records[0].target, records[1].target);
}

}  // namespace
}  // namespace varo
