// The kingdom commands that lead out of the kingdom screen: the building jump window refused for
// a handle that names no configured building, its yes recording the jump of the building it
// offered on the kingdom screen (any other answer records nothing), and the return-to-room flag
// read from the field world.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "game/command/kingdom/lua_command_kingdom.h"
#include "game/menu/game_screens.h"
#include "game/menu/kingdom/kingdom_menus.h"
#include "game/menu/kingdom/menu_kingdom.h"
#include "game/save/kingdom/kingdom_status.h"
#include "game/world/game_world.h"
#include "tests/support/kingdom_tables.h"
#include "tests/support/lua_command_runner.h"
#include "tests/support/peek/game/menu/kingdom/menu_kingdom_peek.h"

namespace vesk {
namespace {

using varo::operator""_h;

class KingdomJumpController final : public varo::IMenuController {
public:
    varo::CMenuObject* GetMenuObject(uint32_t menuId) override {
        return screen != nullptr && screen->m_menuId == menuId ? screen : nullptr;
    }
    varo::CMenuObject* screen = nullptr;
};

class KingdomJumpCommandsTest : public ::testing::Test, public test::PlayDataRootFixture {
protected:
    void SetUp() override {
        tables.AddBuilding("lab", 2, 3);
        tables.Install();
        lab = Data().kingdomStatus.CreateBuilding("lab"_h);
        previous = varo::GetCurrentMenuController();
        varo::SetCurrentMenuController(&controller);
        kingdom.m_menuId = CMenuKingdom::kName;
        controller.screen = &kingdom;
    }
    void TearDown() override { varo::SetCurrentMenuController(previous); }
    std::string Run(const char* command, const std::string& args = "") { return lua.Run(command, args); }

    test::KingdomTables tables{*this};
    test::LuaCommandRunner lua{&funcLuaKingdomCommand, "funcLuaKingdomCommand"};
    KingdomJumpController controller;
    varo::IMenuController* previous = nullptr;
    CMenuKingdom kingdom;
    varo::CHandle lab;
};

TEST_F(KingdomJumpCommandsTest, TheJumpWindowsYesRecordsTheOfferedBuilding) {
    EXPECT_EQ(Run("CMND_KG_SHOW_BUILDING_JUMP_WINDOW", ", 1"), "0");  // too few arguments
    EXPECT_FALSE(ShowKingdomBuildingJumpWindow(5, 0));
    EXPECT_FALSE(ShowKingdomBuildingJumpWindow(5, lab.value + 1));  // a slot that holds another handle
    EXPECT_EQ(Run("CMND_KG_SHOW_BUILDING_JUMP_WINDOW", ", " + std::to_string(lab.value) + ", 5"), "true");
    // No window screen is open here, so the window stays shut; its answer still names the
    // building it was asked for.
    OnKingdomBuildingJumpWindowClosed(1, nullptr);  // no
    EXPECT_FALSE(vesk::MenuKingdomPeek::IsReturnToFree(kingdom));
    EXPECT_EQ(kingdom.GetRequests().focus, 0);
    OnKingdomBuildingJumpWindowClosed(0, nullptr);  // yes
    EXPECT_TRUE(vesk::MenuKingdomPeek::IsReturnToFree(kingdom));
    EXPECT_EQ(kingdom.GetRequests().focus, static_cast<int32_t>(lab.value));
}

TEST_F(KingdomJumpCommandsTest, TheReturnToTheKingdomRoomIsTheFieldWorldsFlag) {
    EXPECT_EQ(Run("CMND_KG_IS_ENABLE_RETURN_KINGDOM_ROOM"), "0");  // no field world
    auto world = std::make_unique<CScnGameWorld>();
    SetScnGameWorld(world.get());
    world->SetKingdomExit(0, 1);
    EXPECT_EQ(Run("CMND_KG_IS_ENABLE_RETURN_KINGDOM_ROOM"), "1");
    SetScnGameWorld(nullptr);
}

}  // namespace
}  // namespace vesk
