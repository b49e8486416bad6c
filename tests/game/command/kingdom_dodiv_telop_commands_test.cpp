// The laboratory's dodiv point telops, one tree a call: a closed tree and one whose item count
// was shown already are passed, and so is one whose key item the table lacks; a changed count is
// recorded as shown and waits for its telop's end before the next tree. Only from the
// laboratory's script.
#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "game/command/menu/lua_command_menu.h"
#include "game/data/items/item_config.h"
#include "game/menu/game_screens.h"
#include "game/save/flags/flag_queries.h"
#include "tests/support/lua_command_runner.h"
#include "tests/support/peek/game/menu/game_screens_peek.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

class DodivTelopController final : public varo::IMenuController {
public:
    varo::CMenuObject* GetMenuObject(uint32_t menuId) override {
        return screen != nullptr && screen->m_menuId == menuId ? screen : nullptr;
    }
    varo::CMenuObject* screen = nullptr;
};

class KingdomDodivTelopTest : public ::testing::Test {
protected:
    void SetUp() override {
        previous = varo::GetCurrentMenuController();
        varo::SetCurrentMenuController(&controller);
        laboratory.m_menuId = CMenuKingdomLaboratory::kName;
        controller.screen = &laboratory;
        root.SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalBit, {{"flg_dodiv_01_open", 1}, {"flg_dodiv_02_open", 2}});
        root.SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalByte,
                      {{"flg_changed_gokuipoint_ouke", 1}, {"flg_itemcount_ouke", 2},
                       {"flg_changed_gokuipoint_eichi", 3}, {"flg_itemcount_eichi", 4}});
        m_key.header.itemId = "key_ouke"_h;
        m_key.header.kind = kItemImportant;
        m_key.header.headWord2 = 2240;
    }
    void TearDown() override {
        Items().ClearLists();
        varo::SetCurrentMenuController(previous);
    }
    GDSItemConfig& Items() { return *root.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig); }
    std::string Run() {
        lua.SetMenuObj(static_cast<long long>(CMenuKingdomLaboratory::kName));
        return lua.Run("CMND_OPEN_DODIV_DEV_DODIV_POINT_GET");
    }
    static uint8_t Byte(const char* name) {
        const uint32_t hash = varo::CalcNameHash(name);
        return GetGlobalByteFlag(&hash);
    }

    test::PlayDataRootFixture root;
    DodivTelopController controller;
    varo::IMenuController* previous = nullptr;
    CMenuKingdomLaboratory laboratory;
    ItemImportantRecord m_key{};
    test::LuaCommandRunner lua{&funcLuaMenuCommand, "funcLuaMenuCommand"};
};

TEST_F(KingdomDodivTelopTest, TreesArePassedOrShownInTurn) {
    EXPECT_EQ(lua.Run("CMND_OPEN_DODIV_DEV_DODIV_POINT_GET"), "false");  // not from the laboratory
    const uint32_t open = "flg_dodiv_01_open"_h;
    SetGlobalBitFlag(&open, 1);
    const uint32_t open2 = "flg_dodiv_02_open"_h;
    SetGlobalBitFlag(&open2, 1);
    const uint32_t count = "flg_itemcount_ouke"_h;
    SetGlobalByteFlag(&count, 3);
    const uint32_t count2 = "flg_itemcount_eichi"_h;
    SetGlobalByteFlag(&count2, 1);
    EXPECT_EQ(Run(), "true");  // the item table is not ready: nothing changes
    EXPECT_EQ(vesk::MenuKingdomLaboratoryPeek::GetDodivTelopStep(laboratory), 0);
    Items().m_lists.important.Init(&m_key, 1);  // school 1's key item only
    Items().MarkLoaded(nullptr, 0);
    EXPECT_EQ(Run(), "true");  // school 0 is closed: passed
    EXPECT_EQ(vesk::MenuKingdomLaboratoryPeek::GetDodivTelopStep(laboratory), 1);
    EXPECT_EQ(Run(), "true");  // its telop is asked for; the school waits for the telop's end
    EXPECT_EQ(Byte("flg_changed_gokuipoint_ouke"), 3);
    EXPECT_EQ(vesk::MenuKingdomLaboratoryPeek::GetDodivTelopStep(laboratory), 1);
    EXPECT_TRUE(vesk::MenuKingdomLaboratoryPeek::IsBackgroundPushed(laboratory));
    EXPECT_EQ(Run(), "true");  // shown already: passed
    EXPECT_EQ(vesk::MenuKingdomLaboratoryPeek::GetDodivTelopStep(laboratory), 2);
    EXPECT_EQ(Run(), "true");  // school 2 changed, but the table has no key item of it: passed
    EXPECT_EQ(vesk::MenuKingdomLaboratoryPeek::GetDodivTelopStep(laboratory), 3);
    EXPECT_EQ(Byte("flg_changed_gokuipoint_eichi"), 0);  // nothing shown, nothing recorded
    EXPECT_TRUE(vesk::MenuKingdomLaboratoryPeek::IsBackgroundPushed(laboratory));
    EXPECT_EQ(Run(), "true");  // the sequence is over: the background goes, and it stays over
    EXPECT_FALSE(vesk::MenuKingdomLaboratoryPeek::IsBackgroundPushed(laboratory));
    EXPECT_EQ(Run(), "true");
    EXPECT_EQ(vesk::MenuKingdomLaboratoryPeek::GetDodivTelopStep(laboratory), 3);
}

}  // namespace
}  // namespace vesk
