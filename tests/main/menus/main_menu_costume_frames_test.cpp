// The main menu's costume change over the program's frames: the party command of the top page
// (the sample has no party page) dresses the leader in its next costume, the sample hero's two
// costumes taking turns under their flag.
#include <gtest/gtest.h>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "game/menu/main/main_menu.h"
#include "game/menu/menu_access.h"
#include "game/save/flag_queries.h"
#include "tests/main/menus/main_menu_keys.h"
#include "tests/support/program_fixture.h"

namespace varo {
namespace {

using varo::operator""_h;

class MainMenuCostumeFrames : public test::ProgramFrames {
protected:
    MainMenuCostumeFrames() : ProgramFrames(test::ProgramRest::kField) {}
};

TEST_F(MainMenuCostumeFrames, ThePartyCommandDressesTheLeaderInItsNextCostume) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    const uint32_t flag = "hero_costume"_h;
    const uint8_t before = vesk::GetGlobalByteFlag(&flag);
    vesk::SetGlobalByteFlag(&flag, 0);
    {
        const test::MainMenuKeys keys;
        test::MainMenuKeys::Tap(0x49);  // I
        ASSERT_TRUE(RunUntil(
            [] {
                const CMenuLayerObject* commands = vesk::FindMenuLayerObject("main_menu"_h, "main_cmd"_h, 0);
                return commands != nullptr && commands->IsFullyOpen();
            },
            "the main menu's commands open"));
        Frames(100);
        const vesk::CMainMenu* menu = vesk::FindMainMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->GetWornCostume(), 2001u);
        EXPECT_EQ(menu->GetNextCostume(), 2002u);
        test::MainMenuKeys::Tap(0x0D);  // the party command, focused first
        ASSERT_TRUE(RunUntil([&] { return vesk::GetGlobalByteFlag(&flag) == 1; }, "the leader wears costume 1"));
        EXPECT_EQ(menu->GetWornCostume(), 2002u);
        test::MainMenuKeys::Tap(0x0D);
        ASSERT_TRUE(RunUntil([&] { return vesk::GetGlobalByteFlag(&flag) == 0; }, "and costume 0 again"));
        test::MainMenuKeys::Tap(0x1B);
        ASSERT_TRUE(RunUntil([] { return vesk::FindScene("SceneMenu"_h) == nullptr; }, "the main menu's scene ended"));
    }
    vesk::SetGlobalByteFlag(&flag, before);
    SettleField(*field);
}

}  // namespace
}  // namespace varo
