// The general window commands over real layer scripts: the window screen's script answers the
// window layer and keeps what it was handed; the owner screen's script is called back by the
// name its global gives (or the default name). Argument counts, defaults, the result read back and
// the number form's bounds.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <cstring>
#include <string>

#include "engine/file/res_list.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/menu/menu_object.h"
#include "engine/script/obj_lua.h"
#include "engine/script/res_script_kinds.h"
#include "game/command/general/lua_command_general.h"
#include "game/menu/common_menu.h"
#include "game/menu/lua_menu_object.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/menu/windows/menu_general_window.h"
#include "tests/support/peek/game/menu/common_menu_peek.h"
#include "tests/support/peek/game/menu/windows/menu_general_window_peek.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

// The window screen's script: every open answers the layer "win" and keeps its arguments.
constexpr const char* kWindowScript = R"(
args = {}
local function keep(...) args = {...} end
function OpenWindowSingle(...) keep(...) return 0x77 end
function OpenWindowYesNo(...) keep(...) return 0x77 end
function OpenWindowNumSelect(...) keep(...) return 0x77 end
function Arg(i) return args[i] or -1 end
btn = -1
bg = -1
function SetBtnPosOffset(v) btn = v end
function SetBGMeshVisible(v) bg = v end
)";
// The owner's script: what its callbacks were given.
constexpr const char* kOwnerScript = R"(
entered = -100
other = -100
changed = -100
function OnGeneralWindowEnter(v) entered = v end
function OtherEnter(v) other = v end
function OnGeneralWindowNumChange(v) changed = v end
)";

class GeneralWindowCommands : public ::testing::Test {
protected:
    static constexpr uint8_t kStateArea = 19;
    static constexpr uint8_t kChunkArea = 15;

    void SetUp() override {
        ASSERT_TRUE(CreateMenuController(7, 7, 8, 8));
        ASSERT_TRUE(list.CreateResourceList(7, 8));
        previousList = varo::TResListRegistry<varo::CResLua>::SetCurrentList(&list);
        previousManager = varo::CObjLuaManager::SetInstance(&manager);
        AddChunk("window.lua", kWindowScript);
        AddChunk("owner.lua", kOwnerScript);
        L = luaL_newstate();
        ASSERT_NE(L, nullptr);
        funcLuaCommand(L);
    }
    void TearDown() override {
        lua_close(L);
        if (window != nullptr) window->Term();
        if (owner != nullptr) owner->Term();
        DestroyMenuController();
        varo::CObjLuaManager::SetInstance(previousManager);
        varo::TResListRegistry<varo::CResLua>::SetCurrentList(previousList);
        list.Release();
    }
    void AddChunk(const char* name, const char* source) {
        varo::CResLua* chunk = list.AddWithKey(varo::CalcNameHash(name));
        ASSERT_NE(chunk, nullptr);
        const uint32_t size = static_cast<uint32_t>(std::strlen(source));
        void* bytes = varo::AllocateFromAllocator(size, kChunkArea);
        std::memcpy(bytes, source, size);
        ASSERT_TRUE(chunk->SetData(kChunkArea, bytes, size));
        chunk->SetLoadDone();
    }
    void OpenScreens() {
        ASSERT_TRUE(OpenMenuScreen("general_window_ctrl"_h, 1));
        window = GetGeneralWindowMenu(true);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(window->StartLayerScript("window.lua", kStateArea, kChunkArea));
        ASSERT_NE(window->AddLayerObject(0x77), nullptr);  // the layer its menu data would bring
        ASSERT_TRUE(OpenMenuScreen("owner_menu"_h, 1));
        owner = dynamic_cast<CLuaMenuObject*>(varo::GetMenuObject("owner_menu"_h));
        ASSERT_NE(owner, nullptr);
        ASSERT_TRUE(owner->StartLayerScript("owner.lua", kStateArea, kChunkArea));
    }
    // The command's pushed values, as text ("" for none).
    std::string Run(const char* command, const std::string& args) {
        const std::string code = "return funcLuaCommand(" + std::to_string(varo::CalcNameHash(command)) + args + ")";
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        std::string out;
        for (int i = 1; i <= lua_gettop(L); ++i) {
            if (!out.empty()) out += ",";
            if (lua_isboolean(L, i)) out += lua_toboolean(L, i) ? "true" : "false";
            else if (lua_isnumber(L, i)) out += std::to_string(static_cast<int64_t>(lua_tonumber(L, i)));
            else out += "?";
        }
        return out;
    }
    void SetOwnerGlobal() {
        lua_pushnumber(L, static_cast<lua_Number>("owner_menu"_h));
        lua_setglobal(L, "menuObj");
    }
    float WindowGlobal(const char* name) {
        const varo::ScriptValue value = window->GetLayerScript().GetGlobal(name);
        return value.type == varo::kScriptFloat ? value.value.f : static_cast<float>(value.value.i);
    }
    double WindowArg(int i) {
        varo::ScriptValue index = CLuaMenuObject::Integer(i);
        varo::ScriptValue result = varo::ScriptValue::None();
        EXPECT_TRUE(window->GetLayerScript().Call("Arg", &index, 1, &result, 1));
        return result.type == varo::kScriptFloat ? result.value.f : result.value.i;
    }
    int32_t OwnerValue(const char* name) {
        const varo::ScriptValue value = owner->GetLayerScript().GetGlobal(name);
        return value.type == varo::kScriptFloat ? static_cast<int32_t>(value.value.f) : value.value.i;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            window->Update();
            window->PostStep();
        }
    }
    // Closes the window's layer and lets its screen finish the close; the layer is there again
    // for the next window, as the screen's menu data would keep it.
    void FinishClose() {
        window->SendCloseLayer(window->GetWindowLayer());
        Frames(3);
        if (window->FindLayerObject(0x77, 0) == nullptr) { ASSERT_NE(window->AddLayerObject(0x77), nullptr); }
    }

    test::PlayDataRootFixture data;
    lua_State* L = nullptr;
    CMenuGeneralWindow* window = nullptr;
    CLuaMenuObject* owner = nullptr;

private:
    varo::TResList<varo::CResLua> list;
    varo::TResList<varo::CResLua>* previousList = nullptr;
    varo::CObjLuaManager manager;
    varo::CObjLuaManager* previousManager = nullptr;
};

// A "menuObj" that is no whole menu id (NaN, infinities, past 64 bits) names no owner.
TEST_F(GeneralWindowCommands, AMenuObjOutsideTheIdRangeIsNoOwner) {
    OpenScreens();
    for (const char* value : {"0/0", "1e300", "-1/0"}) {
        ASSERT_EQ(luaL_dostring(L, (std::string("menuObj = ") + value).c_str()), 0);
        EXPECT_EQ(Run("CMND_GENERAL_WINDOW_OPEN", ", false, 5, 6"), "true") << value;
        Frames(3);
        EXPECT_EQ(WindowArg(10), 0) << value;  // value 7: no owner
        FinishClose();
    }
}

TEST_F(GeneralWindowCommands, OpenFillsTheMessageWithItsDefaultsAndTheResultReadsBack) {
    EXPECT_EQ(Run("CMND_GET_GENERAL_WINDOW_RESULT", ""), "-1");  // no window menu
    EXPECT_EQ(Run("CMND_GENERAL_WINDOW_OPEN", ", true, 5, 6"), "false");
    OpenScreens();
    EXPECT_EQ(Run("CMND_GENERAL_WINDOW_OPEN", ", true, 5"), "false");  // too few arguments
    EXPECT_FALSE(window->IsWindowOpen());

    // No owner ("menuObj" is not a live screen): no callback, value 7 is 0.
    lua_pushnumber(L, 12345);
    lua_setglobal(L, "menuObj");
    EXPECT_EQ(Run("CMND_GENERAL_WINDOW_OPEN", ", false, 5, 6"), "true");
    Frames(3);
    ASSERT_TRUE(window->IsWindowOpen());
    EXPECT_TRUE(vesk::MenuGeneralWindowPeek::IsSingle(*window));
    EXPECT_EQ(WindowArg(1), 5);  // text id
    EXPECT_EQ(WindowArg(4), 6);  // value 1
    EXPECT_EQ(WindowArg(5), 0);  // value 2
    EXPECT_EQ(WindowArg(10), 0);  // value 7: no owner
    EXPECT_FLOAT_EQ(static_cast<float>(WindowArg(12)), 2.0f);  // the scale value
    EXPECT_EQ(Run("CMND_GET_GENERAL_WINDOW_RESULT", ""), "-1");  // still open
    EXPECT_EQ(Run("CMND_GENERAL_WINDOW_OPEN", ", false, 9, 9"), "true");  // refused while it waits
    EXPECT_EQ(WindowArg(1), 5);
    FinishClose();
    EXPECT_FALSE(window->IsWindowOpen());
    EXPECT_EQ(Run("CMND_GET_GENERAL_WINDOW_RESULT", ""), "1");  // a read message: the first button

    // A yes/no question of the owner closed without a choice: its callback gets the result when
    // cancelled (1 by default), which reads back as 0.
    SetOwnerGlobal();
    EXPECT_EQ(Run("CMND_GENERAL_WINDOW_OPEN", ", true, 5, 6, 7, 0, 1"), "true");
    Frames(3);
    ASSERT_TRUE(window->IsWindowOpen());
    EXPECT_FALSE(vesk::MenuGeneralWindowPeek::IsSingle(*window));
    // Value 7: the owner (the script's number read back through a float: compared to 512).
    EXPECT_NEAR(static_cast<double>(static_cast<uint32_t>(static_cast<int64_t>(WindowArg(11)))),
                static_cast<double>("owner_menu"_h), 512.0);
    EXPECT_EQ(WindowArg(4), 1);  // the initial cursor
    FinishClose();
    EXPECT_EQ(OwnerValue("entered"), 1);
    EXPECT_EQ(Run("CMND_GET_GENERAL_WINDOW_RESULT", ""), "0");

    // The global names another function of the owner; a number in it falls back to the default.
    varo::ScriptValue name = varo::ScriptValue::None();
    name.type = varo::kScriptString;
    name.value.s = "OtherEnter";
    ASSERT_TRUE(owner->GetLayerScript().SetGlobal("g_general_window_callback", name));
    EXPECT_EQ(Run("CMND_GENERAL_WINDOW_OPEN", ", true, 5, 6, 0, 0, 0, 0"), "true");
    Frames(3);
    FinishClose();
    EXPECT_EQ(OwnerValue("other"), 0);
    ASSERT_TRUE(owner->GetLayerScript().SetGlobal("g_general_window_callback", CLuaMenuObject::Integer(3)));
    EXPECT_EQ(Run("CMND_GENERAL_WINDOW_OPEN", ", true, 5, 6, 0, 0, 0, 0"), "true");
    Frames(3);
    FinishClose();
    EXPECT_EQ(OwnerValue("entered"), 0);
    EXPECT_EQ(Run("CMND_GET_GENERAL_WINDOW_RESULT", ""), "1");
}

TEST_F(GeneralWindowCommands, TheNumberSelectionOpensReplacingAndReportsItsNumber) {
    OpenScreens();
    SetOwnerGlobal();
    EXPECT_EQ(Run("CMND_GENERAL_NUM_SELECT_WINDOW_OPEN", ", 5, 1, 2, 3, 4"), "false");
    EXPECT_EQ(Run("CMND_GENERAL_WINDOW_OPEN", ", true, 5, 6"), "true");
    Frames(3);
    // Replaces the waiting question, which answers as cancelled (its back result 1) so that its
    // caller never waits for ever; initial number 3, up to 9.
    EXPECT_EQ(Run("CMND_GENERAL_NUM_SELECT_WINDOW_OPEN", ", 8, 1, 2, 3, 4, 9, false, 0, 0, 0, 3"), "true");
    Frames(3);
    ASSERT_TRUE(window->IsWindowOpen());
    EXPECT_EQ(window->GetKind(), CMenuGeneralWindow::kKindNumber);
    EXPECT_EQ(window->GetNumber(), 3u);
    EXPECT_EQ(WindowArg(1), 8);
    EXPECT_EQ(WindowArg(8), 9);  // the maximum
    EXPECT_EQ(OwnerValue("entered"), 1);
    window->OnEnter(window->GetWindowLayer());  // the number has the focus: on to the buttons
    window->OnFunction(window->GetWindowLayer(), "up"_h, 0);  // back to the number
    window->OnFunction(window->GetWindowLayer(), "right"_h, 0);
    EXPECT_EQ(window->GetNumber(), 4u);
    EXPECT_EQ(OwnerValue("changed"), 4);
    window->OnBack(window->GetWindowLayer());  // cancelled
    FinishClose();
    EXPECT_EQ(OwnerValue("entered"), -1);

    EXPECT_EQ(Run("CMND_GENERAL_WINDOW_CLOSE", ""), "false");  // no "window_ctrl"
}

TEST_F(GeneralWindowCommands, TheAppendFormsAttachTheOwnersLayers) {
    OpenScreens();
    ASSERT_NE(owner->AddLayerObject("owner_layer"_h), nullptr);
    const std::string layer = std::to_string("owner_layer"_h);
    EXPECT_EQ(Run("CMND_GENERAL_WINDOW_OPEN_APPEND", ", true, " + layer + ", 0, 3, 11, 12"), "false");  // no owner
    EXPECT_FALSE(window->IsWindowOpen());
    SetOwnerGlobal();
    EXPECT_EQ(Run("CMND_GENERAL_WINDOW_OPEN_APPEND", ", true, " + layer + ", 0, 3"), "false");  // too few
    EXPECT_EQ(Run("CMND_GENERAL_WINDOW_OPEN_APPEND", ", true, " + layer + ", 0, 3, 11, 12"), "true");
    Frames(3);
    ASSERT_TRUE(window->IsWindowOpen());
    EXPECT_EQ(window->GetAttached(0).screen, "owner_menu"_h);
    EXPECT_EQ(window->GetAttached(0).layer, "owner_layer"_h);
    EXPECT_EQ(window->GetAttached(0).windowNode, 11u);
    EXPECT_EQ(window->GetAttached(0).attachedNode, 12u);
    EXPECT_EQ(window->GetAttached(1).layer, 0u);
    EXPECT_FLOAT_EQ(WindowGlobal("bg"), 1.0f);  // no second layer: the window's own background
    EXPECT_EQ(WindowArg(1), 0);  // text id 0
    FinishClose();
    EXPECT_EQ(window->GetAttached(0).layer, 0u);  // forgotten with the window

    // The owner's layer as the background: the button offset of argument 2, or of argument 15.
    const std::string bgArgs = ", " + layer + ", 4.5, 21, 22, 8, 1, 2, 3, 4, 9, false, 0, 0, 0";
    EXPECT_EQ(Run("CMND_GENERAL_NUM_SELECT_WINDOW_OPEN_APPEND_BG_AND_MOVE_BTN_POS_Y", ", " + layer + ", 4.5, 21, 22, 8"),
              "false");
    EXPECT_EQ(Run("CMND_GENERAL_NUM_SELECT_WINDOW_OPEN_APPEND_BG_AND_MOVE_BTN_POS_Y", bgArgs), "true");
    ASSERT_TRUE(window->IsWindowOpen());
    EXPECT_FLOAT_EQ(WindowGlobal("btn"), 4.5f);
    EXPECT_FLOAT_EQ(WindowGlobal("bg"), 0.0f);
    EXPECT_EQ(window->GetAttached(1).layer, "owner_layer"_h);
    EXPECT_EQ(window->GetNumber(), 1u);
    EXPECT_EQ(Run("CMND_GENERAL_NUM_SELECT_WINDOW_OPEN_APPEND_BG_AND_MOVE_BTN_POS_Y", bgArgs + ", 7.25"), "true");
    EXPECT_FLOAT_EQ(WindowGlobal("btn"), 7.25f);  // replaced the open one
    Frames(3);
    FinishClose();
    EXPECT_EQ(OwnerValue("entered"), -1);  // closed without a decide: cancelled

    // On "window_ctrl", which is not open here: nothing opens and the command succeeds.
    EXPECT_EQ(Run("CMND_GENERAL_NUM_SELECT_WINDOW_OPEN_APPEND", ", 0, 8, 1, 2, 3, 4, 1, 9, " + layer + ", 31, 32"), "true");
    EXPECT_EQ(Run("CMND_GENERAL_NUM_SELECT_WINDOW_OPEN_APPEND", ", 0, 8, 1, 2, 3, 4, 1, 9, " + layer + ", 31"), "false");
}

// The common-menu argument (12th of the plain form, 7th of the append form) puts the common
// menu's background behind the window that opened; false, or a refused open, asks for none.
TEST_F(GeneralWindowCommands, TheCommonMenuArgumentPutsTheBackgroundBehindTheOpenedWindow) {
    OpenScreens();
    ASSERT_TRUE(OpenMenuScreen("common_menu"_h, 1));
    ASSERT_NE(GetCommonMenu(), nullptr);
    ASSERT_NE(GetCommonMenu()->AddLayerObject("cmn_bg"_h), nullptr);
    const std::string head = ", false, 5, 6, 0, 0, 0, 1, 0, 0, true, 0, ";
    EXPECT_EQ(Run("CMND_GENERAL_WINDOW_OPEN", head + "false"), "true");
    Frames(3);
    EXPECT_FALSE(IsCommonMenuBackgroundOpen());
    EXPECT_EQ(Run("CMND_GENERAL_WINDOW_OPEN", head + "true"), "true");  // refused: one is waiting
    EXPECT_FALSE(IsCommonMenuBackgroundOpen());
    FinishClose();
    ASSERT_FALSE(window->IsWindowOpen());
    EXPECT_EQ(vesk::CommonMenuPeek::GetBackgroundCount(*GetCommonMenu()), 0u);
    EXPECT_EQ(Run("CMND_GENERAL_WINDOW_OPEN", head + "true"), "true");
    ASSERT_TRUE(window->IsWindowOpen());
    EXPECT_TRUE(IsCommonMenuBackgroundOpen());
    EXPECT_EQ(
        vesk::CommonMenuPeek::GetBackground(*GetCommonMenu(),
                                            vesk::CommonMenuPeek::GetBackgroundCount(*GetCommonMenu()) - 1)
            .drawPriority,
        static_cast<int32_t>(window->FindLayerObject(window->GetWindowLayer(), 0)->GetDrawPriority()) - 1);
    EXPECT_EQ(vesk::CommonMenuPeek::GetBackgroundCount(*GetCommonMenu()), 1u);
    Frames(3);
    FinishClose();
    ASSERT_FALSE(window->IsWindowOpen());

    ASSERT_NE(owner->AddLayerObject("owner_layer"_h), nullptr);
    SetOwnerGlobal();
    const std::string layer = std::to_string("owner_layer"_h);
    EXPECT_EQ(Run("CMND_GENERAL_WINDOW_OPEN_APPEND", ", true, " + layer + ", 0, 3, 11, 12, true"), "true");
    ASSERT_TRUE(window->IsWindowOpen());
    EXPECT_EQ(vesk::CommonMenuPeek::GetBackgroundCount(*GetCommonMenu()), 2u)
        << "the append form asks for it too";
}

// The locator form finds its layer in the menu of argument 5, else in the script's owner; too few
// arguments, no menu or no such layer is refused. (Where the window goes is the menu's own test.)
TEST_F(GeneralWindowCommands, TheLocatorFormFindsItsLayerInTheNamedMenuOrTheOwner) {
    OpenScreens();
    ASSERT_NE(owner->AddLayerObject("owner_layer"_h), nullptr);
    const std::string layer = std::to_string("owner_layer"_h);
    const std::string menuId = std::to_string("owner_menu"_h);
    EXPECT_EQ(Run("CMND_GENERAL_WINDOW_SET_POS_LOCATOR", ", " + layer + ", 0, 3"), "false") << "three arguments";
    EXPECT_EQ(Run("CMND_GENERAL_WINDOW_SET_POS_LOCATOR", ", " + layer + ", 0, 3, 4"), "false") << "no owner";
    EXPECT_EQ(Run("CMND_GENERAL_WINDOW_SET_POS_LOCATOR", ", " + layer + ", 0, 3, 4, 12345"), "false") << "no such menu";
    EXPECT_EQ(Run("CMND_GENERAL_WINDOW_SET_POS_LOCATOR", ", " + layer + ", 0, 3, 4, " + menuId), "true");
    EXPECT_EQ(Run("CMND_GENERAL_WINDOW_SET_POS_LOCATOR", ", " + layer + ", 1, 3, 4, " + menuId), "false") << "offset 1";
    SetOwnerGlobal();
    EXPECT_EQ(Run("CMND_GENERAL_WINDOW_SET_POS_LOCATOR", ", " + layer + ", 0, 3, 4"), "true");
    EXPECT_EQ(Run("CMND_GENERAL_WINDOW_SET_POS_LOCATOR", ", 999, 0, 3, 4"), "false") << "no such layer";
    EXPECT_FALSE(window->IsWindowOpen());
}

// The end window is asked for once with the first call's mode (false without an argument); a
// second call while it is asked for changes nothing, and both answer true.
TEST_F(GeneralWindowCommands, TheEndWindowIsAskedForOnceWithTheFirstCallsMode) {
    const auto endWindows = [] {
        uint32_t count = 0;
        int32_t mode = -1;
        for (uint32_t i = 0; i < GetMenuOpenRequestCount(); ++i) {
            if (GetMenuOpenRequests()[i].nameHash != "end_window"_h) continue;
            ++count;
            mode = GetMenuOpenRequests()[i].value;
        }
        return std::to_string(count) + " " + std::to_string(mode);
    };
    ResetMenuOpenRequests();
    EXPECT_EQ(Run("CMND_END_WINDOW_OPEN", ", true"), "true");
    EXPECT_EQ(Run("CMND_END_WINDOW_OPEN", ", false"), "true");
    EXPECT_EQ(endWindows(), "1 1");
    ResetMenuOpenRequests();
    EXPECT_EQ(Run("CMND_END_WINDOW_OPEN", ""), "true");
    EXPECT_EQ(endWindows(), "1 0");
    ResetMenuOpenRequests();
}

}  // namespace
}  // namespace vesk
