// The orb-up presentation run from a layer script: the calling screen's layer is shown and the
// orb mission state's part starts, a restart starts it again, a layer that cannot animate is
// hidden and done at the next step, and a missing layer or a script without a screen changes
// nothing. On a layout model the part stays up while its open animation plays.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_anime.h"
#include "engine/menu/menu_object.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/anime_context.h"
#include "engine/model/anime/play_anime.h"
#include "engine/model/anime/share_anime_list.h"
#include "game/command/menu/lua_command_menu.h"
#include "game/save/orb_mission_state.h"
#include "tests/engine/object/custom_param_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Runs the orb-up command from Lua source against a controller that knows one screen, then reads
// the outcome from the shared orb mission state and the layer's hidden bit. The first test's layer
// has no model, so its part ends within a single call. The second gives the layer a live animation
// and steps the player by hand between calls. The current controller and the mission state outlive
// a test, so both tests keep the old ones and put them back.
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
    // No setup step runs in this test, so the pending mark is cleared by hand before the command
    // uses the layer.
    layer->m_setupPending = 0;
    layer->SetHidden(false, varo::CMenuLayerObject::kBitListHidden);
    OrbMissionState& state = GetOrbMissionState();
    const OrbMissionState kept = state;
    // A start writes done 0 and state 1. Beginning from 1 and 5 makes a call that starts nothing
    // visible as an unchanged done flag.
    state.menuPartDone = 1;
    state.menuPartState = 5;

    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    funcLuaMenuCommand(L);
    const auto run = [&](const std::string& args) {
        const std::string code = "return funcLuaMenuCommand(" +
                                 std::to_string(varo::CalcNameHash("CMND_PLAY_ORBUP_EFFECT")) + args + ")";
        // An emptied stack leaves only this call's results, so index 1 is the command's first
        // answer. A call that returns nothing counts as false.
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        return lua_gettop(L) >= 1 && lua_toboolean(L, 1) != 0;
    };
    const std::string orbUp = ", " + std::to_string("orb_up"_h);

    // Without a calling screen nothing starts.
    EXPECT_TRUE(run(orbUp + ", 9, true"));
    EXPECT_EQ(state.menuPartDone, 1u);
    // The command learns its calling screen from this global. It is set only now, so the call
    // above ran without one.
    lua_pushinteger(L, controller.screen.m_menuId);
    lua_setglobal(L, "menuObj");
    // The answer is true here just as it is for a real start, so only the done flag tells the two
    // apart.
    EXPECT_TRUE(run(", " + std::to_string("missing"_h) + ", 9, true"));
    EXPECT_EQ(state.menuPartDone, 1u);
    EXPECT_FALSE(run(orbUp));  // the value is required

    // The value loses its fraction instead of being rounded: 9.7 is stored as 9, not 10.
    EXPECT_TRUE(run(orbUp + ", 9.7, true"));
    EXPECT_EQ(state.menuPartValue, 9u);
    EXPECT_EQ(state.menuPartDone, 0u);
    EXPECT_EQ(state.menuPartState, 1u);
    EXPECT_EQ(layer->m_drawOffBits & varo::CMenuLayerObject::kBitListHidden, 0u);  // shown
    EXPECT_TRUE(run(orbUp + ", 4, true"));  // a restart under way begins again
    EXPECT_EQ(state.menuPartValue, 4u);
    EXPECT_EQ(state.menuPartState, 1u);
    // Without the third argument this is a further step, not a restart. It still stores its value,
    // so 0 replaces the 4.
    EXPECT_TRUE(run(orbUp + ", 0"));  // no model: "Open" cannot run, so the part ends
    EXPECT_EQ(state.menuPartDone, 1u);
    EXPECT_EQ(state.menuPartValue, 0u);
    EXPECT_NE(layer->m_drawOffBits & varo::CMenuLayerObject::kBitListHidden, 0u);  // hidden again

    lua_close(L);
    state = kept;
    controller.screen.Reset(0);
    // The controller is a local, so the previous one must be current again before this scope ends,
    // or the global pointer would dangle.
    varo::SetCurrentMenuController(previous);
}

// Supplies a model with an animation and the lists its player works on, so that "Open" can really
// start on a layer.
class OrbUpOnAModel : public varo::test::CustomParamTest {
protected:
    void SetUp() override {
        varo::test::CustomParamTest::SetUp();
        ASSERT_NE(MakeObject("scene"), nullptr);
        ASSERT_TRUE(varo::CreatePlayAnimeLists(kArea, 8, 64));
        const uint32_t caps[4] = {16, 16, 16, 16};
        ASSERT_TRUE(varo::GetShareObjAnimeListManager().Init(kArea, 16, caps, 16, 16));
        // The context is given pointers to the player lists and the shared lists, so both must
        // exist before it is created.
        varo::CreateAnimationContext(nullptr, &varo::GetPlayAnimeLists().players,
                                     &varo::GetShareObjAnimeListManager().GetLists());
        object = MakeModel("orb_up_layer");
        ASSERT_NE(object, nullptr);
        animation = varo::FindAnimation(object, true);
        ASSERT_NE(animation, nullptr);
        ASSERT_NE(varo::CreateRegisteredObject(object, 0, "CMenuAnimation"_h), nullptr);
    }
    void TearDown() override {
        if (varo::CObject* root = varo::GetRootObject()) varo::CObject::Delete(root);
        // Deletes are queued until this flush. It has to come before the context and the lists are
        // released, while the objects being destroyed can still reach them.
        varo::FlushPendingDeletes();
        varo::ReleaseAnimationContext();
        varo::ReleasePlayAnimeLists();
        varo::GetShareObjAnimeListManager().Term();
        varo::test::CustomParamTest::TearDown();
    }
    varo::CModelObject* object = nullptr;
    varo::gmdCAnimation* animation = nullptr;
};

TEST_F(OrbUpOnAModel, ThePartWaitsForItsOpenAnimation) {
    OneScreenController controller;
    varo::IMenuController* previous = varo::GetCurrentMenuController();
    varo::SetCurrentMenuController(&controller);
    controller.screen.Reset("orb_result_menu"_h);
    varo::CMenuLayerObject* layer = controller.screen.AddLayerObject("orb_up"_h);
    ASSERT_NE(layer, nullptr);
    layer->m_setupPending = 0;
    // The layer only borrows the fixture's model, so it must let go of it before the screen is
    // reset.
    layer->m_model = object;
    OrbMissionState& state = GetOrbMissionState();
    const OrbMissionState kept = state;
    lua_State* L = luaL_newstate();
    ASSERT_NE(L, nullptr);
    funcLuaMenuCommand(L);
    lua_pushinteger(L, controller.screen.m_menuId);
    lua_setglobal(L, "menuObj");
    const auto run = [&](const char* restart) {
        const std::string code = "return funcLuaMenuCommand(" +
                                 std::to_string(varo::CalcNameHash("CMND_PLAY_ORBUP_EFFECT")) + ", " +
                                 std::to_string("orb_up"_h) + ", 3, " + restart + ")";
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        lua_settop(L, 0);
    };

    run("true");
    varo::PLAY_MANAGE_INFO* open = animation->GetPlayer()->FindEntryOn(0, 0);
    ASSERT_NE(open, nullptr);  // "Open" started
    // An end set by hand gives the entry a length the test controls, so the next step surely finds
    // it running.
    open->m_endFrame = 30;
    // A call with false polls the part under way; with true it would begin again and never reach
    // the end.
    run("false");
    EXPECT_EQ(state.menuPartDone, 0u);  // still opening
    EXPECT_EQ(state.menuPartValue, 3u);
    animation->GetPlayer()->Update(1.0f, 1.0f, 0xFFFF);  // past the end
    run("false");
    EXPECT_EQ(state.menuPartDone, 1u);
    EXPECT_NE(layer->m_drawOffBits & varo::CMenuLayerObject::kBitListHidden, 0u);

    lua_close(L);
    state = kept;
    layer->m_model = nullptr;  // the fixture owns the model
    controller.screen.Reset(0);
    varo::SetCurrentMenuController(previous);
}

}  // namespace
}  // namespace vesk
