// The display commands of a layer script on layers whose model objects sit in an object tree:
// hide reasons kept apart, transforms written only when they change, the scale forms and their
// short calls, stepping through the parent chain, the copies counted from the menu data, and the
// draw priority of a layer and of the whole screen with the screen fallback.
#include <gtest/gtest.h>
#include <lua.hpp>

#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_cursor.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/res_menu_data.h"
#include "engine/object/class_registry.h"
#include "engine/object/object_flags.h"
#include "game/command/menu/lua_command_menu.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Serves a single screen as the current menu controller, so layer commands can be run from a real
// Lua state without the full menu system. The fixture installs it, fills its screen with two
// copies of one layer and hangs their models under a shared parent object. Each test then sends a
// command through Run and checks both the Lua result and the state left on the layer, model or
// cursor. The screen is found by the id in the Lua global menuObj or by an id passed to the
// command.
class DisplayMenuController final : public varo::IMenuController {
public:
    // Gives null for an id other than the screen's own, or once the screen is not in use. The
    // tests for the screen fallback and for a missing screen depend on that null.
    varo::CMenuObject* GetMenuObject(uint32_t menuId) override {
        return screen.IsInUse() && menuId == screen.m_menuId ? &screen : nullptr;
    }
    varo::CMenuObject screen;
};

class MenuLayerDisplayCommands : public varo::test::CustomParamTest {
protected:
    void SetUp() override {
        varo::test::CustomParamTest::SetUp();
        cfgw::Writer w;
        w.Entry("MENU_LAYER_INFO_LIST_BEG").Int(1);
        // The closing 2 is the copy count that CMND_LAYER_GET_IDX_NUM reports later, and it
        // matches the two layer objects made below.
        w.Entry("MENU_LAYER_INFO").Hash("card").Str("card_obj").Str("").Int(2);
        w.Entry("MENU_LAYER_INFO_LIST_END");
        const std::vector<uint8_t> image = w.Build();
        ASSERT_TRUE(varo::CResMenuData::Parse(&data, kArea, image.data(), static_cast<uint32_t>(image.size())));
        // Kept so that TearDown can put back whichever controller was current before the test.
        previous = varo::GetCurrentMenuController();
        varo::SetCurrentMenuController(&controller);
        controller.screen.Reset("card_menu"_h);
        controller.screen.SetMenuData(&data);
        root = MakeObject("scene");
        ASSERT_NE(root, nullptr);
        parent = MakeObject("card_parent", root);
        for (int i = 0; i < 2; ++i) {
            cards[i] = controller.screen.AddLayerObject("card"_h);
            ASSERT_NE(cards[i], nullptr);
            // The commands pick a copy by this number, so cards[0] and cards[1] answer to copy
            // arguments 0 and 1.
            cards[i]->m_instance = static_cast<uint16_t>(i);
            cards[i]->m_model = MakeObject(i == 0 ? "card0" : "card1", parent);
            ASSERT_NE(cards[i]->m_model, nullptr);
        }
        L = luaL_newstate();
        ASSERT_NE(L, nullptr);
        // Called directly on the new state, this makes the function available under the global
        // name that Run's chunks call.
        funcLuaMenuCommand(L);
        lua_pushinteger(L, "card_menu"_h);
        lua_setglobal(L, "menuObj");
    }
    void TearDown() override {
        // SetUp may stop at a failed assertion, and TearDown still runs, so the state and the
        // cards can be null here.
        if (L != nullptr) lua_close(L);
        for (varo::CMenuLayerObject* card : cards) {
            // The pointers are cleared before the screen is reset, so the reset finds no model on
            // these layers.
            if (card != nullptr) card->m_model = nullptr;
        }  // the fixture's tree owns them
        controller.screen.Reset(0);
        // The screen was given a pointer to this data, so it is reset first and the data released
        // after it.
        data.Release();
        varo::SetCurrentMenuController(previous);
        varo::test::CustomParamTest::TearDown();
    }
    // The command's first result as a number (a bool as 0 or 1; -1 for none).
    double Run(const char* command, const std::string& args = "") {
        // The name goes in as its decimal hash and the arguments follow as Lua source, without a
        // leading comma. An args text of "3" gives return funcLuaMenuCommand(<hash>, 3).
        const std::string code = "return funcLuaMenuCommand(" + std::to_string(varo::CalcNameHash(command)) +
                                 (args.empty() ? "" : ", " + args) + ")";
        // Clearing the stack first means that afterwards it holds this call's results alone. Tests
        // that look at more than the first result read them from L after Run returns.
        lua_settop(L, 0);
        EXPECT_EQ(luaL_dostring(L, code.c_str()), 0) << lua_tostring(L, -1);
        if (lua_gettop(L) < 1) return -1.0;
        return lua_isboolean(L, 1) ? (lua_toboolean(L, 1) ? 1.0 : 0.0) : lua_tonumber(L, 1);
    }
    bool Drawn(int i) const { return cards[i]->m_model->HasFlag(varo::kObjectDisplay); }

    varo::CResMenuData data;
    DisplayMenuController controller;
    varo::IMenuController* previous = nullptr;
    varo::CObject* root = nullptr;
    varo::CObject* parent = nullptr;
    varo::CMenuLayerObject* cards[2] = {};
    lua_State* L = nullptr;
};

// Decimal text of the layer hash, ready to be joined into an argument list.
const std::string kCard = std::to_string("card"_h);

TEST_F(MenuLayerDisplayCommands, HideReasonsAreKeptApart) {
    // The arguments are the switch, the layer, the copy and a hide reason, so this hides copy 1
    // under reason 3.
    EXPECT_EQ(Run("CMND_SET_LAYER_DRAW_ENABLE", "false, " + kCard + ", 1, 3"), 1.0);
    EXPECT_FALSE(Drawn(1));
    EXPECT_TRUE(Drawn(0));
    // Showing through the scripts' own reason leaves the other reason in force.
    EXPECT_EQ(Run("CMND_SET_LAYER_DRAW_ENABLE", "true, " + kCard + ", 1"), 1.0);
    EXPECT_FALSE(Drawn(1));
    // Naming reason 3 lifts the last one in force, and only then does the copy show again.
    EXPECT_EQ(Run("CMND_SET_LAYER_DRAW_ENABLE", "true, " + kCard + ", 1, 3"), 1.0);
    EXPECT_TRUE(Drawn(1));
    // This form takes no copy number and hides both copies.
    EXPECT_EQ(Run("CMND_SET_LAYER_VISIBLE_ARRAY", kCard + ", false"), 1.0);
    EXPECT_FALSE(Drawn(0));
    EXPECT_FALSE(Drawn(1));
    // A model that cannot animate is left as it is, and does not count as visible.
    EXPECT_EQ(Run("CMND_SET_LAYER_VISIBLE", kCard + ", 0, true"), 1.0);
    // Still hidden by the array call above, although the command answered true.
    EXPECT_FALSE(Drawn(0));
    EXPECT_EQ(Run("CMND_IS_LAYER_VISIBLE", kCard + ", 0"), 0.0);
    EXPECT_EQ(Run("CMND_SET_LAYER_VISIBLE", kCard + ", 0"), 0.0);  // short
}

TEST_F(MenuLayerDisplayCommands, TransformsAndTheirArgumentForms) {
    const varo::CObject& model = *cards[1]->m_model;
    // The three coordinates come before the copy number, so the last 1 picks cards[1].
    EXPECT_EQ(Run("CMND_SET_LAYER_LOCAL_POS", kCard + ", 1, 2, 3, 1"), 1.0);
    EXPECT_FLOAT_EQ(model.GetLocalPos().y, 2.0f);
    EXPECT_EQ(Run("CMND_SET_LAYER_LOCAL_POS", kCard + ", 1, 2"), 0.0);  // short
    EXPECT_EQ(Run("CMND_SET_LAYER_LOCAL_ROT", kCard + ", 0.5, 0, 0, 1"), 1.0);
    // The 10 in w is not an argument: the script passed three angles and copy 1, and w marks the
    // value as angles rather than a quaternion.
    EXPECT_FLOAT_EQ(model.GetLocalRot().w, 10.0f);  // Euler angles
    EXPECT_FLOAT_EQ(model.GetLocalRot().x, 0.5f);

    const varo::CObject& first = *cards[0]->m_model;
    // One value scales all three axes and three values set one axis each. Two values fit neither
    // form, so the scale stays at 1.
    EXPECT_EQ(Run("CMND_SET_LAYER_LOCAL_SCALE", kCard + ", 2, 3"), 0.0);  // three arguments: nothing
    EXPECT_FLOAT_EQ(first.GetLocalScale().x, 1.0f);
    EXPECT_EQ(Run("CMND_SET_LAYER_LOCAL_SCALE", kCard + ", 2"), 1.0);
    EXPECT_FLOAT_EQ(first.GetLocalScale().z, 2.0f);
    EXPECT_EQ(Run("CMND_SET_LAYER_LOCAL_SCALE", kCard + ", 2, 3, 4"), 1.0);
    EXPECT_FLOAT_EQ(first.GetLocalScale().z, 4.0f);
    // Here the copy number comes before the values, and only x and y are given.
    EXPECT_EQ(Run("CMND_SET_LAYER_INDEX_LOCAL_SCALE", kCard + ", 1, 5, 6"), 1.0);
    EXPECT_FLOAT_EQ(model.GetLocalScale().x, 5.0f);
    EXPECT_FLOAT_EQ(model.GetLocalScale().z, 1.0f);  // always 1
    // Without a copy number the offset goes to the first copy.
    EXPECT_EQ(Run("CMND_SET_LAYER_LOCAL_POS_OFFSET", kCard + ", 7, 8, 9"), 1.0);
    EXPECT_FLOAT_EQ(first.GetLocalPosOffset().z, 9.0f);
}

TEST_F(MenuLayerDisplayCommands, SteppingFollowsTheParentChainAndCopiesComeFromTheData) {
    EXPECT_EQ(Run("CMND_IS_LAYER_STEP_ENABLE", kCard + ", 1"), 1.0);
    // Only the parent's flag changes. The card's own flags stay as they were, so the 0 below has
    // to come from walking up the chain.
    parent->SetFlag(varo::kObjectEnable2, false);
    EXPECT_EQ(Run("CMND_IS_LAYER_STEP_ENABLE", kCard + ", 1"), 0.0);
    EXPECT_EQ(Run("CMND_IS_LAYER_STEP_ENABLE", kCard + ", 2"), 0.0);  // no such copy
    // The sense is inverted: disabling the global step scale sets the time-independent flag, and
    // enabling it clears the flag.
    EXPECT_EQ(Run("CMND_SET_LAYER_ENABLE_GLOBAL_STEP_SCALE", kCard + ", 0, false"), 1.0);
    EXPECT_TRUE(cards[0]->m_model->HasFlag(varo::kObjectTimeIndependent));
    EXPECT_EQ(Run("CMND_SET_LAYER_ENABLE_GLOBAL_STEP_SCALE", kCard + ", 0, true"), 1.0);
    EXPECT_FALSE(cards[0]->m_model->HasFlag(varo::kObjectTimeIndependent));

    EXPECT_EQ(Run("CMND_LAYER_GET_IDX_NUM", kCard), 2.0);
    EXPECT_EQ(Run("CMND_LAYER_GET_IDX_NUM", std::to_string("other"_h)), 0.0);
    EXPECT_EQ(Run("CMND_LAYER_SET_NUM_FOCUS", kCard + ", 4"), 1.0);
    EXPECT_EQ(Run("CMND_LAYER_GET_NUM_FOCUS", kCard), 4.0);
    // Run turns a Lua true into 1.0, so this is the boolean and not a focus count of one.
    EXPECT_EQ(Run("CMND_LAYER_GET_NUM_FOCUS", std::to_string("other"_h)), 1.0);  // no layer: true
    // Without a locator component the attachment commands do nothing; without the layer, false.
    EXPECT_EQ(Run("CMND_SET_LAYER_ATTACH_LOCATOR_TRACE_ALL", kCard + ", 0, false"), 1.0);
    // Copy 5 does not exist, which is told apart from an existing copy that merely lacks the
    // component.
    EXPECT_EQ(Run("CMND_SET_LAYER_ATTACH_LOCATOR_TRACE_ALL", kCard + ", 5, false"), 0.0);
}

TEST_F(MenuLayerDisplayCommands, DrawPrioritiesOfALayerAndOfTheScreen) {
    // A menu id that names no screen falls back to the calling one.
    EXPECT_EQ(Run("CMND_LAYER_CHANGE_DRAW_TYPE", kCard + ", 7, 1, " + std::to_string("no_menu"_h)), 1.0);
    EXPECT_EQ(cards[1]->m_drawPriority, 7u);
    // The command named copy 1, so copy 0 keeps its priority.
    EXPECT_EQ(cards[0]->m_drawPriority, 0u);
    EXPECT_EQ(Run("CMND_LAYER_CHANGE_DRAW_TYPE", kCard), 0.0);  // short
    EXPECT_EQ(Run("CMND_LAYER_CHANGE_DRAW_TYPE", std::to_string("other"_h) + ", 7"), 0.0);  // no layer
    EXPECT_EQ(Run("CMND_LAYER_RESTORE_DRAW_TYPE", kCard + ", 1"), 1.0);
    EXPECT_EQ(cards[1]->m_drawPriority, 0u);
    // No menu id is passed, so the screen comes from menuObj, and both copies take the 3.
    EXPECT_EQ(Run("CMND_LAYER_CHANGE_DRAW_TYPE_ALL", "3"), 1.0);
    EXPECT_EQ(cards[0]->m_drawPriority, 3u);
    EXPECT_EQ(cards[1]->m_drawPriority, 3u);
    EXPECT_EQ(Run("CMND_LAYER_RESTORE_DRAW_TYPE_ALL", std::to_string("card_menu"_h)), 1.0);
    EXPECT_EQ(cards[0]->m_drawPriority, 0u);
    // With the global gone and no id argument, nothing is left to name a screen.
    lua_pushnil(L);
    lua_setglobal(L, "menuObj");
    EXPECT_EQ(Run("CMND_LAYER_RESTORE_DRAW_TYPE_ALL"), 0.0);  // no screen
}

TEST_F(MenuLayerDisplayCommands, AnimationCommandsNeverWaitOnNothingAndReadOnlyTheFiveRecords) {
    const std::string missing = std::to_string("other"_h);
    // A script that loops until the animation ends would never leave the loop if a missing layer
    // counted as still playing.
    EXPECT_EQ(Run("CMND_IS_END_ANIME", missing + ", 0, 0"), 1.0);  // a missing layer has ended
    EXPECT_EQ(Run("CMND_IS_END_ANIME", kCard + ", 0, 0"), 1.0);  // so has one without animation
    EXPECT_EQ(Run("CMND_CTRL_ANIME", "3, " + kCard + ", 0, 0"), 1.0);
    EXPECT_EQ(Run("CMND_CTRL_ANIME", "0, " + missing + ", 0, 0"), 0.0);
    // An animation set that does not exist still gives true, because the layer itself was found.
    EXPECT_EQ(Run("CMND_PLAY_ANIME", kCard + ", 0, " + std::to_string("no_set"_h)), 1.0);
    EXPECT_EQ(Run("CMND_SKIP_ANIME", kCard + ", 0"), 0.0);  // short

    // Puts record 1 alone into the held state, so it can be told from the idle records around it.
    cards[0]->m_tracks[1].state = varo::MENU_LAYER_TRACK::kHeld;
    // Run hands back only the first result, so this collects everything the call left on the
    // stack. A refused call gives the single value 0, and an accepted one gives two values.
    const auto state = [&](const std::string& args) {
        Run("CMND_GET_ANIME_STATE", args);
        std::vector<double> results;
        for (int i = 1; i <= lua_gettop(L); ++i) {
            results.push_back(lua_isboolean(L, i) ? (lua_toboolean(L, i) ? 1.0 : 0.0) : lua_tonumber(L, i));
        }
        return results;
    };
    EXPECT_EQ(state(kCard + ", 0"), (std::vector<double>{-1.0, 1.0}));  // idle
    EXPECT_EQ(state(kCard + ", 1"), (std::vector<double>{1.0, 1.0}));
    // Record 4 is the last of the five and is still accepted.
    EXPECT_EQ(state(kCard + ", 4"), (std::vector<double>{-1.0, 1.0}));
    // Record numbers past the five records, or below them, are refused.
    EXPECT_EQ(state(kCard + ", 5"), std::vector<double>{0.0});
    EXPECT_EQ(state(kCard + ", -1"), std::vector<double>{0.0});
    EXPECT_EQ(state(missing + ", 0"), std::vector<double>{0.0});
    Run("CMND_GET_OBJSTATE", kCard + ", " + std::to_string("Open"_h));
    // Two results come back even without an animation, so the 0 below is a real index and not a
    // bare false.
    EXPECT_EQ(lua_gettop(L), 2);
    EXPECT_EQ(lua_tonumber(L, 1), 0.0);  // no animation: index 0
}

TEST_F(MenuLayerDisplayCommands, CursorSwitchesLocksAndFocusSteps) {
    // The cursor is attached to copy 0's model only, which leaves copy 1 as the case without one.
    // The static cast relies on the class name passed to the registry.
    auto* cursor = static_cast<varo::CMenuCursorCtrl*>(
        varo::CreateRegisteredObject(cards[0]->m_model, 0, "CMenuCursorCtrl"_h));
    ASSERT_NE(cursor, nullptr);
    EXPECT_EQ(Run("CMND_SET_CSR_DRAW_ENABLE", kCard + ", 1, false"), 0.0);  // the second copy has no cursor
    EXPECT_EQ(Run("CMND_SET_CSR_DRAW_ENABLE", kCard + ", 0, false"), 1.0);
    EXPECT_FALSE(cursor->m_isDrawEnable);
    EXPECT_EQ(Run("CMND_PLAY_CSR_ANIME", kCard + ", 0, 2"), 1.0);
    EXPECT_EQ(Run("CMND_IS_PLAY_CSR_ANIME", kCard + ", 0"), 1.0);
    // Locked, a new animation kind is not taken.
    EXPECT_EQ(Run("CMND_SET_CSR_PLAY_CSR_ANIME_LOCK", kCard + ", 0, true"), 1.0);
    EXPECT_EQ(Run("CMND_PLAY_CSR_ANIME", kCard + ", 0, 1"), 1.0);
    // The locked request for kind 1 also answered true, but the cursor keeps the 2 set before the
    // lock.
    EXPECT_EQ(cursor->GetFlashMode(), 2u);
    EXPECT_EQ(Run("CMND_SET_CSR_COLOR_SWP", kCard + ", 0, 0.1, 0.2"), 0.0);  // short
    EXPECT_EQ(Run("CMND_SET_CSR_COLOR_SWP", kCard + ", 0, 0.1, 0.2, 0.3"), 1.0);
    EXPECT_FLOAT_EQ(cursor->m_vColorSwap.z, 0.3f);
    EXPECT_EQ(Run("CMND_SET_SWP_CSR_FOCUS_IDX", kCard + ", 0, 4"), 1.0);
    EXPECT_EQ(cursor->m_swapFocusIdx, 4);

    // The last of three positions moved on: with wrap to 0, without it stays and nothing changes.
    cards[1]->m_focusGroup = "card"_h;
    // Three positions with the cursor on 2, the last one, so one step forward would reach 3 and
    // pass the end.
    cards[1]->m_focusCount = 3;
    cards[1]->m_cursor = 2;
    EXPECT_EQ(Run("CMND_LAYER_MOVE_FOCUS", kCard + ", 1, 1, false"), 1.0);
    EXPECT_EQ(cards[1]->m_cursor, 2u);
    // A move that goes nowhere must not leave a focus change pending either.
    EXPECT_EQ(cards[1]->m_preloadFocusPending, 0u);
    EXPECT_EQ(Run("CMND_LAYER_MOVE_FOCUS", kCard + ", 1, 1, true"), 1.0);
    EXPECT_EQ(cards[1]->m_cursor, 0u);
    // While record 3 is busy a step is ignored but still answers true. Otherwise the cursor would
    // have gone from 0 to 1.
    cards[1]->m_tracks[3].state = varo::MENU_LAYER_TRACK::kHeld;  // a focus move under way
    EXPECT_EQ(Run("CMND_LAYER_MOVE_FOCUS", kCard + ", 1, 1, true"), 1.0);
    EXPECT_EQ(cards[1]->m_cursor, 0u);
    EXPECT_EQ(Run("CMND_LAYER_MOVE_FOCUS", std::to_string("other"_h) + ", 0, 1, true"), 0.0);
}

TEST_F(MenuLayerDisplayCommands, FocusPositionsAndANamingTableWithinItsCapacities) {
    cards[0]->m_focusGroup = "card"_h;
    cards[0]->m_focusCount = 4;
    // Of four positions, 6 goes to 0 and not to 6 modulo 4, which would be 2. Below the start, -1
    // goes to the last position, 3.
    EXPECT_EQ(Run("CMND_LAYER_SET_FOCUS", kCard + ", 6"), 1.0);  // past the end: round to 0
    EXPECT_EQ(Run("CMND_LAYER_GET_FOCUS", kCard), 0.0);
    EXPECT_EQ(Run("CMND_LAYER_SET_FOCUS", kCard + ", -1"), 1.0);
    EXPECT_EQ(Run("CMND_LAYER_GET_FOCUS", kCard), 3.0);
    EXPECT_EQ(Run("CMND_LAYER_GET_FOCUS", std::to_string("other"_h)), 0.0);
    EXPECT_EQ(Run("CMND_LAYER_GET_FOCUS_ID", kCard), 0.0);
    EXPECT_EQ(Run("CMND_LAYER_SET_FOCUS_CTRL_GROUP", kCard + ", 1, 5"), 1.0);
    EXPECT_EQ(cards[1]->m_focusCtrlGroup, 5u);
    EXPECT_EQ(Run("CMND_LAYER_SET_FOCUS_CTRL_GROUP", kCard + ", 2, 5"), 0.0);  // no such copy

    EXPECT_EQ(Run("CMND_MENU_NAMING_SETTING_SORT", kCard + ", 0"), 0.0);  // no table yet
    EXPECT_EQ(Run("CMND_MENU_NAMING_SETTING_INIT", kCard + ", 0"), 0.0);  // short
    // Sets room for two groups and three names in all, the limits the following calls fill
    // exactly.
    EXPECT_EQ(Run("CMND_MENU_NAMING_SETTING_INIT", kCard + ", 0, 2, 3"), 1.0);
    // A count of 2 starting from 1 expands the pattern to slot_01 and slot_02, using two of the
    // three names.
    EXPECT_EQ(Run("CMND_MENU_NAMING_SETTING_ADDDATA", kCard + ", 0, 'slot', 'slot_%02d', 2, 1"), 1.0);
    // Without a count the text is a single name, which brings the table to two groups and three
    // names.
    EXPECT_EQ(Run("CMND_MENU_NAMING_SETTING_ADDDATA", kCard + ", 0, 'icon', 'icon_a'"), 1.0);
    // A third group, or names past the three, are refused.
    EXPECT_EQ(Run("CMND_MENU_NAMING_SETTING_ADDDATA", kCard + ", 0, 'more', 'more_a'"), 0.0);
    EXPECT_EQ(Run("CMND_MENU_NAMING_SETTING_SORT", kCard + ", 0"), 1.0);
    // The table is looked up as a property of the copy's model, and the dynamic cast gives null if
    // the property is of another class.
    auto* naming =
        dynamic_cast<varo::CMenuNamingSetting*>(cards[0]->m_model->FindProperty("CMenuNamingSetting"_h, false));
    ASSERT_NE(naming, nullptr);
    // Lookup is by group and position within the group, so position 1 is slot_02 because the
    // numbering began at 1.
    EXPECT_EQ(naming->GetName("slot"_h, 1), "slot_02"_h);
    EXPECT_EQ(naming->GetName("icon"_h, 0), "icon_a"_h);
    // Still 2 + 1 names, so the refused group added nothing.
    EXPECT_EQ(naming->GetNameCount(), 3u);
}

}  // namespace
}  // namespace vesk
