// The menu commands of the laboratory, the game-over choice, the title's difficulty and the play
// data's point counters, run from a screen's script ("menuObj") or from none.
#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "game/command/kingdom/lua_command_kingdom.h"
#include "game/command/menu/lua_command_menu.h"
#include "game/menu/game_screens.h"
#include "game/object/property_values.h"
#include "tests/support/lua_command_runner.h"
#include "tests/support/peek/game/menu/game_screens_peek.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Runs menu and kingdom commands as a script would and checks both the answer, returned as text,
// and the state left behind. The fixture owns three screens and installs a controller that finds
// them by menu id, so a command that looks up its calling screen reaches one of these objects.
// SetMenuObj on a runner picks that calling screen, and until it is called no screen runs the
// script. The controller and the property values are global, so SetUp installs them and TearDown
// takes them down again for each test.
class ScreenByIdController final : public varo::IMenuController {
public:
    varo::CMenuObject* GetMenuObject(uint32_t menuId) override {
        for (varo::CMenuObject* s : screens) {
            // A screen is found by the id it holds at the time of the call, so changing m_menuId
            // or resetting a screen changes what a command can reach. Empty slots are skipped.
            if (s != nullptr && s->m_menuId == menuId) return s;
        }
        return nullptr;
    }
    varo::CMenuObject* screens[3] = {};
};

class KingdomMenuCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = varo::GetCurrentMenuController();
        // The controller is a member of the fixture, so the global pointer has to go back to the
        // previous one before the fixture is destroyed.
        varo::SetCurrentMenuController(&controller);
        laboratory.m_menuId = CMenuKingdomLaboratory::kName;
        gameOver.m_menuId = "gameover_menu"_h;
        controller.screens[0] = &laboratory;
        controller.screens[1] = &gameOver;
        // Registered without an id here: the kingdom screen can't be found as "kingdom_menu" until
        // a test resets it to that name.
        controller.screens[2] = &kingdom;
        PropertyValues::Create(PropertyValues::kDefaultCapacity);
    }
    void TearDown() override {
        PropertyValues::Release();
        varo::SetCurrentMenuController(previous);
    }
    std::string Run(const char* command, const std::string& args = "") { return lua.Run(command, args); }

    test::PlayDataRootFixture root;
    ScreenByIdController controller;
    varo::IMenuController* previous = nullptr;
    CMenuKingdomLaboratory laboratory;
    varo::CMenuObject gameOver;
    varo::CMenuObject kingdom;
    test::LuaCommandRunner lua{&funcLuaMenuCommand, "funcLuaMenuCommand"};
    test::LuaCommandRunner kingdomLua{&funcLuaKingdomCommand, "funcLuaKingdomCommand"};
};

// The game-over screen is registered and can be found, so the refusal from it comes from the kind
// of screen, not from a failed lookup.
TEST_F(KingdomMenuCommandsTest, TheLaboratoryCommandsWorkOnlyFromTheLaboratory) {
    EXPECT_EQ(Run("CMND_SET_LABO_TOP_IDX", ", 3"), "false");  // no screen runs the script
    lua.SetMenuObj(gameOver.m_menuId);
    EXPECT_EQ(Run("CMND_GET_LABO_TOP_IDX"), "false");
    lua.SetMenuObj(laboratory.m_menuId);
    // 258 is 256 + 2, so keeping one byte leaves 2, which the next command reads back.
    EXPECT_EQ(Run("CMND_SET_LABO_TOP_IDX", ", 258"), "true");  // the low byte
    EXPECT_EQ(Run("CMND_GET_LABO_TOP_IDX"), "2");
    EXPECT_FALSE(vesk::MenuKingdomLaboratoryPeek::IsTelopClosePending(laboratory));
    EXPECT_EQ(Run("CMND_CLOSE_LABO_TELOP_LAYER"), "true");
    EXPECT_TRUE(vesk::MenuKingdomLaboratoryPeek::IsTelopClosePending(laboratory));
    laboratory.Step();  // no telop layer remembered: nothing to wait for
    EXPECT_FALSE(vesk::MenuKingdomLaboratoryPeek::IsTelopClosePending(laboratory));
    EXPECT_FALSE(laboratory.OpenTelopLayers(0, "telop_b"_h));  // both layers are needed
    // Asks for the close again so that a wait is pending when the layers open; otherwise the last
    // check would pass without the opening having ended anything.
    EXPECT_EQ(Run("CMND_CLOSE_LABO_TELOP_LAYER"), "true");
    EXPECT_TRUE(laboratory.OpenTelopLayers("telop_a"_h, "telop_b"_h));  // opening again ends the close wait
    EXPECT_FALSE(vesk::MenuKingdomLaboratoryPeek::IsTelopClosePending(laboratory));
}

TEST_F(KingdomMenuCommandsTest, TheGameOverChoiceIsStoredOnlyFromItsScreen) {
    constexpr uint32_t kType = "GameOverExecuteType"_h;
    lua.SetMenuObj(laboratory.m_menuId);
    EXPECT_EQ(Run("CMND_DECIDE_GAMEOVER_EXECUTE", ", 2"), "false");
    // The refused call must not leave an entry behind, not even an empty one.
    EXPECT_EQ(PropertyValues::Get(kType), nullptr);
    lua.SetMenuObj(gameOver.m_menuId);
    EXPECT_EQ(Run("CMND_DECIDE_GAMEOVER_EXECUTE", ", 2"), "true");
    EXPECT_EQ(Run("CMND_DECIDE_GAMEOVER_EXECUTE", ", 5"), "true");
    EXPECT_EQ(PropertyValues::GetInt(kType), 5);
    EXPECT_TRUE(PropertyValues::Remove(kType));
    EXPECT_FALSE(PropertyValues::Remove(kType));  // one entry, holding the last choice
}

TEST_F(KingdomMenuCommandsTest, PointCountersStayWithinTheirBounds) {
    // A reference into the play data: the test sets the starting value through it and sees what
    // the command stored.
    int32_t& points = root.Data().playData.m_Permanent.m_kingdom_point;
    points = 30;
    // 30 - 50 would be -20; the counter stops at 0 and the command still answers true.
    EXPECT_EQ(Run("CMND_ADD_KINGDOM_POINT", ", -50"), "true");
    EXPECT_EQ(Run("CMND_GET_KINGDOM_POINT"), "0");
    points = 9999950;
    // 9999950 + 100 would be 10000050; the counter stops at 9999999.
    EXPECT_EQ(Run("CMND_ADD_KINGDOM_POINT", ", 100"), "true");
    EXPECT_EQ(points, 9999999);
    EXPECT_EQ(Run("CMND_ADD_KINGDOM_POINT"), "false");
    root.Data().playData.m_Permanent.money = 12;
    EXPECT_EQ(Run("CMND_GET_MONEY"), "12");
    EXPECT_EQ(Run("CMND_CHANGE_DIFFICULTY_TITLE", ", 2"), "true");
    EXPECT_EQ(root.Data().playData.m_Permanent.m_GameDifficulty, 2);
    EXPECT_EQ(Run("CMND_IS_RUNNING_KINGDOM_TELOP", ", 4"), "false");
    const std::string money = ", " + std::to_string("money_layer"_h);
    EXPECT_EQ(Run("CMND_UPDATE_MONEY_LAYER_TEXT", money), "false");  // no screen runs the script
    lua.SetMenuObj(laboratory.m_menuId);
    EXPECT_EQ(Run("CMND_UPDATE_MONEY_LAYER_TEXT", money), "true");  // a missing layer shows nothing
    ASSERT_NE(laboratory.AddLayerObject("money_layer"_h), nullptr);
    EXPECT_EQ(Run("CMND_UPDATE_MONEY_LAYER_TEXT", money), "true");
    // The layer exists by now, so the false comes from the missing argument alone.
    EXPECT_EQ(Run("CMND_UPDATE_MONEY_LAYER_TEXT"), "false");
    laboratory.Reset(0);
}

// No calling screen is ever set on kingdomLua, so the command has to find the kingdom screen by
// its own id.
TEST_F(KingdomMenuCommandsTest, TheDescriptionTextNeedsTheKingdomScreensTextLayer) {
    EXPECT_EQ(kingdomLua.Run("CMND_KG_SET_DESC_TEXT", ", 0, true"), "false");  // no kingdom screen
    // Gives the screen its id, which moves the failure from the missing screen to the missing
    // layer.
    kingdom.Reset("kingdom_menu"_h);
    EXPECT_EQ(kingdomLua.Run("CMND_KG_SET_DESC_TEXT", ", 0, true"), "false");  // no text layer
    ASSERT_NE(kingdom.AddLayerObject("kingdom_menu_text"_h), nullptr);
    EXPECT_EQ(kingdomLua.Run("CMND_KG_SET_DESC_TEXT", ", 0, true"), "true");
    EXPECT_EQ(kingdomLua.Run("CMND_KG_SET_DESC_TEXT"), "false");
    EXPECT_EQ(kingdomLua.Run("CMND_KG_TELOP_IS_EXIST", ", 0"), "false");
    EXPECT_EQ(kingdomLua.Run("CMND_KG_TELOP_IS_EXIST", ", 19"), "false");
    EXPECT_EQ(kingdomLua.Run("CMND_KG_TELOP_IS_EXIST"), "false");
    kingdom.Reset(0);
}

}  // namespace
}  // namespace vesk
