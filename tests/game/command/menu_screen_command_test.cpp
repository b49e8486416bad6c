// The menu engine's script commands over screens and their layers, run as a layer script runs
// them (through "funcLuaMenuCommand" with "menuObj" naming the calling screen): the shared lookups
// (a stale or missing "menuObj", copies past the last, signed hashes, one-shot property values),
// whole screens through the menu controller, the focus tables of the menu data, the group history,
// the one-frame input lock, and layers created, opened, closed and asked about.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_input.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/res_menu_data.h"
#include "game/command/menu/lua_command_menu.h"
#include "game/command/menu/menu_command_lookup.h"
#include "game/menu/menu_controller.h"
#include "game/object/property_values.h"
#include "game/world/scene_state_trg.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using varo::operator""_h;

// A layer script's state: the menu commands and, once set, "menuObj".
class MenuScriptState {
public:
    // Called directly with a state, funcLuaMenuCommand makes itself known there under its own
    // name; without this call the chunks in Run would call a nil value.
    MenuScriptState() : L(luaL_newstate()) { funcLuaMenuCommand(L); }
    // The object owns its state and closes it here, so it must not be copied: two copies would
    // close the same state twice.
    ~MenuScriptState() { lua_close(L); }
    void SetCallingMenu(uint32_t menuId) {
        lua_pushinteger(L, menuId);
        lua_setglobal(L, "menuObj");
    }
    // The command's results, each as a number (a bool as 0 or 1).
    std::vector<double> Run(const char* command, const std::string& args = "") {
        // The comma is written only with arguments, so a command without any becomes a call with
        // just its hash, which the checks for short calls need.
        const std::string code = "return funcLuaMenuCommand(" + std::to_string(varo::CalcNameHash(command)) +
                                 (args.empty() ? "" : ", " + args) + ")";
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        std::vector<double> results;
        for (int i = 1; i <= lua_gettop(L); ++i) {
            // lua_tonumber gives 0 for nil and for text that is no number, so such a result can't
            // be told from false or 0 here.
            results.push_back(lua_isboolean(L, i) ? (lua_toboolean(L, i) ? 1.0 : 0.0) : lua_tonumber(L, i));
        }
        return results;
    }
    // No result at all reads as -1, which keeps it apart from false (0) and true (1).
    double First(const char* command, const std::string& args = "") {
        const std::vector<double> results = Run(command, args);
        return results.empty() ? -1.0 : results[0];
    }
    lua_State* L;
};

std::string MenuCmdHashArg(const char* name) {
    return std::to_string(varo::CalcNameHash(name));
}

struct SentEvent {
    uint32_t event;
    uint32_t a;
    uint32_t b;
    bool operator==(const SentEvent&) const = default;
};
// The screen's event callback captures nothing, so the events it receives are collected here.
// SetUp and the tests clear the list, so that a check sees only the events of its own step.
std::vector<SentEvent> g_menuCmdEvents;

class OneMenuController final : public varo::IMenuController {
public:
    varo::CMenuObject* GetMenuObject(uint32_t menuId) override {
        return screen.IsInUse() && menuId == screen.m_menuId ? &screen : nullptr;
    }
    varo::CMenuObject screen;
};

// One screen with menu data: "list" has three copies and a focus table of three entries, "back"
// one copy; groups "common" (back) and "top" (list).
class MenuScreenCommands : public ::testing::Test {
protected:
    // The menu data is parsed into this allocator area, and the same number is given to the area
    // table below; the two must agree for the leak check in TearDown to see the blocks.
    static constexpr uint8_t kArea = 28;
    void SetUp() override {
        cfgw::Writer w;
        // Each list starts with the number of its entries, so a layer, group or focus entry added
        // here needs the count raised too.
        w.Entry("MENU_LAYER_INFO_LIST_BEG").Int(2);
        w.Entry("MENU_LAYER_INFO").Hash("list").Str("list_obj").Str("").Int(3);
        w.Entry("MENU_LAYER_INFO").Hash("back").Str("back_obj").Str("").Int(1);
        w.Entry("MENU_LAYER_INFO_LIST_END");
        w.Entry("MENU_LAYER_GROUP_BASE_LIST_BEG").Int(2);
        // Groups refer to these entries by first index and count. Entry 0 is "back" and entry 1 is
        // "list", so the reference 0, 1 gives "common" the back layer and 1, 1 gives "top" the
        // list. Changing the order here changes what the groups hold.
        w.Entry("MENU_LAYER_GROUP_BASE").Hash("back").Int(0).Int(1).Int(0);
        w.Entry("MENU_LAYER_GROUP_BASE").Hash("list").Int(0).Int(1).Int(0);
        w.Entry("MENU_LAYER_GROUP_BASE_LIST_END");
        w.Entry("MENU_LAYER_GROUP_LIST_BEG").Int(2);
        w.Entry("MENU_LAYER_GROUP").Hash("common").Str("common").Int(0);
        w.Entry("MENU_LAYER_GROUP_REF_LAYER_GROUP_BASE").Int(0).Int(1);
        w.Entry("MENU_LAYER_GROUP").Hash("top").Str("top").Int(1);
        w.Entry("MENU_LAYER_GROUP_REF_LAYER_GROUP_BASE").Int(1).Int(1);
        w.Entry("MENU_LAYER_GROUP_LIST_END");
        w.Entry("MENU_FOCUS_BASE_INFO_LIST_BEG").Int(3);
        // The second hash is where the focus entry leads. The focus group of "list" refers to
        // first index 0 and count 3, so its positions 0, 1 and 2 lead to to_first, to_second and
        // to_third.
        w.Entry("MENU_FOCUS_BASE_INFO").Hash("fcs0").Hash("to_first").Int(1);
        w.Entry("MENU_FOCUS_BASE_INFO").Hash("fcs1").Hash("to_second").Int(1);
        w.Entry("MENU_FOCUS_BASE_INFO").Hash("fcs2").Hash("to_third").Int(1);
        w.Entry("MENU_FOCUS_BASE_INFO_LIST_END");
        w.Entry("MENU_FOCUS_GROUP_LIST_BEG").Int(1);
        w.Entry("MENU_FOCUS_GROUP").Hash("list").Int(5);
        w.Entry("MENU_FOCUS_GROUP_REF_FOCUS_BASE_INFO").Int(0).Int(3);
        w.Entry("MENU_FOCUS_GROUP_LIST_END");
        const std::vector<uint8_t> image = w.Build();
        ASSERT_TRUE(varo::CResMenuData::Parse(&data, kArea, image.data(), static_cast<uint32_t>(image.size())));
        previous = varo::GetCurrentMenuController();
        varo::SetCurrentMenuController(&controller);
        // Reset gives the screen its id and comes before the data and the callback are attached.
        // The script gets the same id at the end, as a lookup through menuObj must match it.
        screen().Reset("test_menu"_h);
        screen().SetMenuData(&data);
        screen().m_eventCallback = [](uint32_t event, varo::CMenuObject*, uint32_t, uint32_t a, uint32_t b) {
            g_menuCmdEvents.push_back({event, a, b});
        };
        screen().Update();  // takes its data: the control entries are made
        g_menuCmdEvents.clear();
        script.SetCallingMenu(screen().m_menuId);
    }
    void TearDown() override {
        // The screen holds a pointer to the data, so it is reset before the data is released. Only
        // after both can the allocator be expected to have no live blocks.
        screen().Reset(0);
        data.Release();
        varo::SetCurrentMenuController(previous);
        EXPECT_EQ(alloc.LiveBlocks(), 0u);
    }
    varo::CMenuObject& screen() { return controller.screen; }

    // Declared ahead of the area table and the data that use it, so it is destroyed after them.
    varo::test::TestAllocator alloc{"MENUCMD"};
    varo::test::AllocatorTableScope areas{&alloc, {kArea}};
    varo::CResMenuData data;
    OneMenuController controller;
    varo::IMenuController* previous = nullptr;
    MenuScriptState script;
};

TEST_F(MenuScreenCommands, LookupsNeedALiveCallingScreenAndCountCopiesFromTheFirst) {
    // One call makes all three copies named in the menu data, numbered 0 to 2; copy 3 therefore
    // doesn't exist.
    ASSERT_TRUE(screen().CreateLayer("list"_h));
    EXPECT_NE(FindNamedLayer("test_menu"_h, "list"_h, 2), nullptr);
    EXPECT_EQ(FindNamedLayer("test_menu"_h, "list"_h, 3), nullptr);  // past the last copy: none, not the first
    EXPECT_EQ(FindNamedMenu("test_menu"), &screen());
    EXPECT_EQ(FindNamedMenu("other_menu"), nullptr);
    // A hash passed as a negative signed number is the same hash.
    const int64_t negative = static_cast<int64_t>("list"_h) - (int64_t{1} << 32);
    EXPECT_EQ(script.First("CMND_IS_EXIST_LAYER", std::to_string(negative)), 1.0);
    EXPECT_EQ(script.First("CMND_IS_EXIST_LAYER", MenuCmdHashArg("list")), 1.0);

    MenuScriptState eventScript;  // no "menuObj": an event script
    EXPECT_EQ(eventScript.First("CMND_IS_EXIST_LAYER", MenuCmdHashArg("list")), 0.0);
    EXPECT_EQ(eventScript.Run("CMND_GET_MENU_OBJECT_NAME_NOW"), std::vector<double>{0.0});
    eventScript.SetCallingMenu("closed_menu"_h);  // a screen that is gone
    EXPECT_EQ(eventScript.First("CMND_IS_EXIST_LAYER", MenuCmdHashArg("list")), 0.0);
    // The name comes back as its hash, not as text; every 32-bit hash fits a double exactly, so
    // equality works.
    EXPECT_EQ(script.Run("CMND_GET_MENU_OBJECT_NAME_NOW"), std::vector<double>{"test_menu"_h});
}

TEST(MenuCommandLookups, APropertyValueIsTakenOnce) {
    varo::test::TestAllocator alloc;
    varo::test::AllocatorTableScope scope{&alloc, {PropertyValues::kAreaId}};
    ASSERT_TRUE(PropertyValues::Create(8));
    ASSERT_TRUE(PropertyValues::Put("kept"_h, 0, varo::ParamValue::Int(5)));
    // Taking a value that was never put gives 0 and adds no entry: the count is still 1, for
    // "kept".
    EXPECT_EQ(TakePropValue("never_set"), 0);
    EXPECT_EQ(PropertyValues::GetList()->GetCount(), 1u);
    // A float is cut to a whole number, not rounded: 2.7 gives 2. Taking it removes only this
    // entry, so "kept" still reads 5 afterwards.
    ASSERT_TRUE(PropertyValues::Put("rate"_h, 0, varo::ParamValue::Float(2.7f)));
    EXPECT_EQ(TakePropValue("rate"), 2);
    EXPECT_EQ(TakePropValue("rate"), 0);  // consumed
    EXPECT_EQ(PropertyValues::GetInt("kept"_h), 5);
    PropertyValues::Release();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

TEST_F(MenuScreenCommands, FocusTablesLeadToGroupsAndPositionsPastTheEndReadTheFirst) {
    EXPECT_EQ(script.Run("CMND_GET_NEXT_MENU_GROUP", MenuCmdHashArg("list") + ", 1"), std::vector<double>{"to_second"_h});
    // Three entries have positions 0 to 2, so 3 falls back to the first. A layer without a focus
    // table gives 0 instead.
    EXPECT_EQ(script.Run("CMND_GET_NEXT_MENU_GROUP", MenuCmdHashArg("list") + ", 3"), std::vector<double>{"to_first"_h});
    EXPECT_EQ(script.Run("CMND_GET_NEXT_MENU_GROUP", MenuCmdHashArg("nothing") + ", 0"), std::vector<double>{0.0});
    EXPECT_EQ(script.Run("CMND_GET_NEXT_MENU_GROUP", "0, 0"), std::vector<double>{0.0});
}

TEST_F(MenuScreenCommands, HistoryInputAndSuspensionOfTheCallingScreen) {
    EXPECT_EQ(script.First("CMND_CLEAR_HISTORY"), 1.0);  // an empty history stays empty
    ASSERT_TRUE(screen().PushGroup("top"_h));
    ASSERT_TRUE(screen().PushGroup("second"_h));
    // The pop leaves "top" on the stack, while "second" can still be read through GetPoppedGroup.
    // That is why both the count and the popped group are checked after the clear.
    screen().PopGroup();
    EXPECT_EQ(script.First("CMND_CLEAR_HISTORY"), 1.0);
    EXPECT_EQ(screen().m_groupStackCount, 0u);
    EXPECT_EQ(screen().GetPoppedGroup(), 0u);  // the whole array is cleared

    // The lock holds the input back until the screen's next step.
    screen().m_cmdInputReady = 1;
    ASSERT_TRUE(screen().CanAcceptCommand());
    EXPECT_EQ(script.First("CMND_SET_INPUT_LOCK_ONE_FRAME", "true"), 1.0);
    EXPECT_FALSE(screen().CanAcceptCommand());
    screen().Update();
    EXPECT_EQ(screen().m_inputLock, 0u);

    // Without the flag the call is refused, whereas an unknown menu with a flag answers true
    // further down; true here doesn't mean that a screen was changed.
    EXPECT_EQ(script.First("CMND_SET_INPUT_ENABLE_MENU_OBJECT", MenuCmdHashArg("test_menu")), 0.0);  // short
    EXPECT_EQ(script.First("CMND_SET_INPUT_ENABLE_MENU_OBJECT", MenuCmdHashArg("test_menu") + ", false"), 1.0);
    EXPECT_EQ(screen().m_inputEnable, 0u);
    EXPECT_EQ(script.First("CMND_SET_INPUT_ENABLE_MENU_OBJECT", MenuCmdHashArg("no_menu") + ", true"), 1.0);

    // Not instant: the owner is told; instant: the screen suspends itself.
    EXPECT_EQ(script.First("CMND_SUSPEND_MENU_OBJECT", MenuCmdHashArg("test_menu")), 1.0);
    // The plain form only sends the event and leaves the suspension to whoever handles it, so the
    // screen still runs. With true as second argument the screen's state changes within the call.
    EXPECT_EQ(g_menuCmdEvents, (std::vector<SentEvent>{{varo::kMevSuspendMenu, 0, 0}}));
    EXPECT_FALSE(screen().IsSuspended());
    EXPECT_EQ(script.First("CMND_SUSPEND_MENU_OBJECT", MenuCmdHashArg("test_menu") + ", true"), 1.0);
    EXPECT_TRUE(screen().IsSuspended());
    EXPECT_EQ(script.First("CMND_RESUME_MENU_OBJECT", MenuCmdHashArg("test_menu") + ", true"), 1.0);
    EXPECT_FALSE(screen().IsSuspended());
    EXPECT_EQ(script.First("CMND_RESUME_MENU_OBJECT", MenuCmdHashArg("no_menu")), 1.0);
    EXPECT_EQ(script.First("CMND_RESUME_MENU_OBJECT"), 0.0);  // short

    EXPECT_EQ(script.First("CMND_IS_RUNNING_MENU_OBJECT", MenuCmdHashArg("no_menu")), 0.0);
    EXPECT_EQ(script.First("CMND_IS_RUNNING_MENU_OBJECT", MenuCmdHashArg("test_menu")), 1.0);
    // Without game data the limit checks push nothing.
    EXPECT_EQ(script.First("CMND_IS_CHECK_MENU_DISABLE", MenuCmdHashArg("test_menu")), 1.0);
}

TEST_F(MenuScreenCommands, LayersAreCreatedOnceAndOpenedAndClosedByEvents) {
    // A script that waits for loading to end has to create the layer first, since one that doesn't
    // exist counts as loading.
    EXPECT_EQ(script.First("CMND_IS_LOADING_LAYER", MenuCmdHashArg("list")), 1.0);  // never created: true
    EXPECT_EQ(script.First("CMND_CREATE_LAYER", MenuCmdHashArg("list")), 1.0);
    // The third copy carries instance number 2. Creating the layer again, or one the menu data
    // doesn't know, also answers true, so the objects themselves are checked.
    EXPECT_EQ(screen().FindLayerObject("list"_h, 2)->m_instance, 2u);
    EXPECT_EQ(script.First("CMND_CREATE_LAYER", MenuCmdHashArg("list")), 1.0);  // no second set of copies
    EXPECT_EQ(screen().FindLayerObject("list"_h, 3), nullptr);
    EXPECT_EQ(script.First("CMND_CREATE_LAYER", MenuCmdHashArg("unknown")), 1.0);
    EXPECT_EQ(screen().FindLayerObject("unknown"_h, 0), nullptr);

    // Sends one open event for each copy, in order, with the layer hash and the copy number as its
    // two values.
    EXPECT_EQ(script.First("CMND_OPEN_LAYER_ARRAY", MenuCmdHashArg("list")), 1.0);
    const std::vector<SentEvent> opened = {{varo::kMevOpenLayer, "list"_h, 0},
                                           {varo::kMevOpenLayer, "list"_h, 1},
                                           {varo::kMevOpenLayer, "list"_h, 2}};
    EXPECT_EQ(g_menuCmdEvents, opened);
    g_menuCmdEvents.clear();
    // A menu id that names no screen falls back to the calling screen for an open...
    EXPECT_EQ(script.First("CMND_OPEN_LAYER", MenuCmdHashArg("list") + ", 1, " + MenuCmdHashArg("no_menu")), 1.0);
    EXPECT_EQ(g_menuCmdEvents, (std::vector<SentEvent>{{varo::kMevOpenLayer, "list"_h, 1}}));
    g_menuCmdEvents.clear();
    // ...but not for a close, which then sends nothing.
    EXPECT_EQ(script.First("CMND_CLOSE_LAYER", MenuCmdHashArg("list") + ", 1, " + MenuCmdHashArg("no_menu")), 0.0);
    EXPECT_TRUE(g_menuCmdEvents.empty());
    // A close is sent for a layer without an object too.
    EXPECT_EQ(script.First("CMND_CLOSE_LAYER", MenuCmdHashArg("back")), 1.0);
    EXPECT_EQ(g_menuCmdEvents, (std::vector<SentEvent>{{varo::kMevCloseLayer, "back"_h, 0}}));
    MenuScriptState eventScript;
    EXPECT_EQ(eventScript.First("CMND_OPEN_LAYER", MenuCmdHashArg("list")), 0.0);

    // The open events above went to the test's callback, which only records them, so no copy is
    // open yet. SetLayerOpen then opens copy 0 alone, and copy 1 still answers 0.
    EXPECT_EQ(script.First("CMND_IS_OPEN_LAYER", MenuCmdHashArg("list")), 0.0);
    ASSERT_TRUE(screen().SetLayerOpen("list"_h, 0, true));
    EXPECT_EQ(script.First("CMND_IS_OPEN_LAYER", MenuCmdHashArg("list")), 1.0);
    EXPECT_EQ(script.First("CMND_IS_OPEN_LAYER", MenuCmdHashArg("list") + ", 1"), 0.0);

    // The suspend flag follows the offset.
    varo::CMenuLayerObject* second = screen().FindLayerObject("list"_h, 1);
    EXPECT_EQ(script.First("CMND_SET_LAYER_SUSPEND_ENABLE", MenuCmdHashArg("list") + ", 1, false"), 1.0);
    EXPECT_EQ(second->m_canSuspend, 0u);
    EXPECT_EQ(script.First("CMND_SET_LAYER_SUSPEND_ENABLE", MenuCmdHashArg("list") + ", 1, true"), 1.0);
    EXPECT_EQ(second->m_canSuspend, 1u);
    // Leaving out the flag switches the setting off, unlike CMND_SET_INPUT_ENABLE_MENU_OBJECT,
    // which refuses a call without one.
    EXPECT_EQ(script.First("CMND_SET_LAYER_SUSPEND_ENABLE", MenuCmdHashArg("list") + ", 1"), 1.0);  // absent: false
    EXPECT_EQ(second->m_canSuspend, 0u);
    EXPECT_EQ(script.First("CMND_IS_LAYER_SUSPEND", MenuCmdHashArg("missing")), 0.0);
    EXPECT_EQ(script.First("CMND_ACTIVE_LAYER"), 0.0);  // short

    // The control layer of "list": switched off and on, and toggled.
    EXPECT_EQ(script.First("CMND_SET_ENABLE_CTRL_FOCUS", MenuCmdHashArg("list") + ", true"), 1.0);
    EXPECT_EQ(script.First("CMND_IS_CTRL_FOCUS_ACTIVE", MenuCmdHashArg("list")), 1.0);
    EXPECT_EQ(script.First("CMND_CHANGE_CTRL_FOCUS", MenuCmdHashArg("list")), 1.0);
    EXPECT_EQ(script.First("CMND_IS_CTRL_FOCUS_ACTIVE", MenuCmdHashArg("list")), 0.0);
    EXPECT_EQ(script.First("CMND_IS_CTRL_FOCUS_ACTIVE", MenuCmdHashArg("back")), 0.0);  // no control layer
}

// Whole screens through the game's menu controller.
class MenuScreenLifecycleCommands : public ::testing::Test {
protected:
    void SetUp() override {
        // The first two numbers are the allocator areas for the screens and for the work data, and
        // must be the two listed in the area table below.
        ASSERT_TRUE(controller.Init(27, 29, 4, 16));
        previous = GetMenuController();
        SetMenuController(&controller);
        // Scene requests are global and one left waiting would refuse the next, so they are
        // cleared before and after each test.
        GetScnStateTrg().ResetSceneRequests();
    }
    void TearDown() override {
        GetScnStateTrg().ResetSceneRequests();
        SetMenuController(previous);
        // Shut down after the previous controller is back in place; both areas must then be empty,
        // which catches a screen that was opened and not freed.
        controller.Shutdown();
        EXPECT_EQ(objectArea.LiveBlocks(), 0u);
        EXPECT_EQ(workArea.LiveBlocks(), 0u);
    }
    varo::test::TestAllocator objectArea{"MENU"};
    varo::test::TestAllocator workArea{"MENU_WORK"};
    varo::test::AllocatorTableScope areas{{27, &objectArea}, {29, &workArea}};
    CMenuController controller;
    CMenuController* previous = nullptr;
    MenuScriptState script;
};

TEST_F(MenuScreenLifecycleCommands, OpenReusesAScreenAndDeleteRemovesIt) {
    EXPECT_EQ(script.First("CMND_OPEN_MENU_OBJECT"), 0.0);  // short
    EXPECT_EQ(script.First("CMND_IS_EXIST_MENU_OBJECT", MenuCmdHashArg("option_menu")), 0.0);
    // The second argument is the group the screen starts with. Opening the same menu again
    // replaces just that and makes no new screen, so the pointer stays equal and the count stays
    // 1.
    EXPECT_EQ(script.First("CMND_OPEN_MENU_OBJECT", MenuCmdHashArg("option_menu") + ", " + MenuCmdHashArg("top")), 1.0);
    varo::CMenuObject* screen = varo::GetMenuObject("option_menu"_h);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->m_startGroup, "top"_h);
    EXPECT_EQ(script.First("CMND_OPEN_MENU_OBJECT", MenuCmdHashArg("option_menu") + ", " + MenuCmdHashArg("sound")), 1.0);
    EXPECT_EQ(varo::GetMenuObject("option_menu"_h), screen);  // the same screen, the new start group
    EXPECT_EQ(screen->m_startGroup, "sound"_h);
    EXPECT_EQ(controller.GetOpenScreenCount(), 1u);
    EXPECT_EQ(script.First("CMND_IS_EXIST_MENU_OBJECT", MenuCmdHashArg("option_menu")), 1.0);
    // Existing and open are different states: the screen was made by the open command, yet it
    // doesn't count as open at this point.
    EXPECT_EQ(script.First("CMND_IS_OPEN_MENU_OBJECT", MenuCmdHashArg("option_menu") + ", 0"), 0.0);
    EXPECT_EQ(script.First("CMND_BUILD_MENU_OBJECT", MenuCmdHashArg("system_menu")), 0.0);  // short
    EXPECT_EQ(script.First("CMND_BUILD_MENU_OBJECT", MenuCmdHashArg("system_menu") + ", 0"), 1.0);
    EXPECT_EQ(controller.GetOpenScreenCount(), 2u);
    // Takes effect within the call, as the next query shows. The screen pointer taken above must
    // not be used after this.
    EXPECT_EQ(script.First("CMND_DELETE_MENU_OBJECT", MenuCmdHashArg("option_menu")), 1.0);
    EXPECT_EQ(script.First("CMND_IS_EXIST_MENU_OBJECT", MenuCmdHashArg("option_menu")), 0.0);
    EXPECT_EQ(script.First("CMND_CLOSE_MENU_OBJECT", MenuCmdHashArg("option_menu")), 1.0);  // none: nothing
}

TEST_F(MenuScreenLifecycleCommands, AMenuSceneRequestWaitsUntilTheFirstIsDone) {
    // The menu hash goes to words[0], 4 to words[1], 5 to words[2] and 6 to words[4]; words[3] is
    // skipped and stays 0.
    EXPECT_EQ(script.First("CMND_RESERVE_MENU_OBJECT", MenuCmdHashArg("main_menu") + ", 4, 5, 6"), 1.0);
    // A reference to the live request, so the later checks see what the second and third calls did
    // to it.
    const MENU_SCENE_REQUEST& request = GetScnStateTrg().m_menu;
    EXPECT_EQ(request.state, 1);
    EXPECT_EQ(request.words[0], "main_menu"_h);
    EXPECT_EQ(request.words[1], 4u);
    EXPECT_EQ(request.words[2], 5u);
    EXPECT_EQ(request.words[3], 0u);
    EXPECT_EQ(request.words[4], 6u);
    EXPECT_EQ(script.First("CMND_RESERVE_MENU_OBJECT", MenuCmdHashArg("option_menu")), 0.0);  // busy: the first stays
    EXPECT_EQ(request.words[0], "main_menu"_h);
    // Set by hand, since no scene runs here to take the request. State 1 refused a new request;
    // state 3 lets one in.
    GetScnStateTrg().m_menu.state = 3;  // taken and done
    EXPECT_EQ(script.First("CMND_RESERVE_MENU_OBJECT", MenuCmdHashArg("option_menu")), 1.0);
    // The missing argument is written as 0, so the 4 of the first request doesn't linger.
    EXPECT_EQ(request.words[1], 0u);
}

}  // namespace
}  // namespace vesk
