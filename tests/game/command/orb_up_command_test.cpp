// The orb-up presentation run from a layer script: the calling screen's layer is shown and the
// orb mission state's part starts, a restart starts it again, a layer that cannot animate is
// hidden and done at the next step, and a missing layer or a script without a screen changes
// nothing.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "game/command/lua_command_menu.h"
#include "game/save/orb_mission_state.h"

namespace vesk {
namespace {

using varo::operator""_h;

class OneScreenController final : public varo::IMenuController {
public:
    varo::CMenuObject* GetMenuObject(uint32_t menuId) override { return menuId == screen.m_menuId ? &screen : nullptr; }
    varo::CMenuObject screen;
};

TEST(OrbUpCommand, TheCallingScreensLayerIsShownThenHiddenAndTheStepDone) {
    OneScreenController controller;
    varo::IMenuController* previous = varo::GetCurrentMenuController();
    varo::SetCurrentMenuController(&controller);
    controller.screen.Reset("orb_result_menu"_h);
    varo::CMenuLayerObject* layer = controller.screen.AddLayerObject("orb_up"_h);
    ASSERT_NE(layer, nullptr);
    layer->m_setupPending = 0;
    layer->SetHidden(false, varo::CMenuLayerObject::kBitListHidden);
    OrbMissionState& state = GetOrbMissionState();
    const OrbMissionState kept = state;
    state.menuPartDone = 1;
    state.menuPartState = 5;

    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    funcLuaMenuCommand(L);
    const auto run = [&](const std::string& args) {
        const std::string code = "return funcLuaMenuCommand(" +
                                 std::to_string(varo::CalcNameHash("CMND_PLAY_ORBUP_EFFECT")) + args + ")";
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        return lua_gettop(L) >= 1 && lua_toboolean(L, 1) != 0;
    };
    const std::string orbUp = ", " + std::to_string("orb_up"_h);

    // Without a calling screen nothing starts.
    EXPECT_TRUE(run(orbUp + ", 9, true"));
    EXPECT_EQ(state.menuPartDone, 1u);
    lua_pushinteger(L, controller.screen.m_menuId);
    lua_setglobal(L, "menuObj");
    EXPECT_TRUE(run(", " + std::to_string("missing"_h) + ", 9, true"));
    EXPECT_EQ(state.menuPartDone, 1u);
    EXPECT_FALSE(run(orbUp));  // the value is required

    EXPECT_TRUE(run(orbUp + ", 9.7, true"));
    EXPECT_EQ(state.menuPartValue, 9u);
    EXPECT_EQ(state.menuPartDone, 0u);
    EXPECT_EQ(state.menuPartState, 1u);
    EXPECT_EQ(layer->m_drawOffBits & varo::CMenuLayerObject::kBitListHidden, 0u);  // shown
    EXPECT_TRUE(run(orbUp + ", 4, true"));  // a restart under way begins again
    EXPECT_EQ(state.menuPartValue, 4u);
    EXPECT_EQ(state.menuPartState, 1u);
    EXPECT_TRUE(run(orbUp + ", 0"));  // no model: "Open" cannot run, so the part ends
    EXPECT_EQ(state.menuPartDone, 1u);
    EXPECT_EQ(state.menuPartValue, 0u);
    EXPECT_NE(layer->m_drawOffBits & varo::CMenuLayerObject::kBitListHidden, 0u);  // hidden again

    lua_close(L);
    state = kept;
    controller.screen.Reset(0);
    varo::SetCurrentMenuController(previous);
}

}  // namespace
}  // namespace vesk
