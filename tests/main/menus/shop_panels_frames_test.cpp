// The shop's buy list over the program's frames: the sample item shop's goods (the potion, the
// herb, the sword) with the list's two info panels beside them, named by the list's script. The
// potion under the cursor fills the item panel with the number held and its notes from the item
// note table, the party rows hidden; down
// to the sword, the equipment panel shows a fresh piece of it, the item panel is hidden and the
// party rows show the hero, whose second weapon kind is the sword's, in the first row alone; a
// sword bought and put on from that row goes to the hero's second weapon place and the field
// party is made again.
#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/text/menu_naming.h"
#include "game/command/menu/menu_command_lookup.h"
#include "game/data/data_groups.h"
#include "game/data/items/shop_config.h"
#include "game/data/loaded_table.h"
#include "game/menu/game_screens.h"
#include "game/menu/menu_access.h"
#include "game/menu/town/shop_views.h"
#include "game/menu/windows/menu_general_window.h"
#include "game/save/game_data_container.h"
#include "game/save/items/inventory_status.h"
#include "game/save/party/chara_status.h"
#include "game/world/game_world.h"
#include "tests/main/menus/main_menu_keys.h"
#include "tests/support/peek/game/menu/game_screens_peek.h"
#include "tests/support/peek/game/menu/town/shop_views_peek.h"
#include "tests/support/peek/game/world/game_world_peek.h"
#include "tests/support/program_fixture.h"

namespace varo {
namespace {

using varo::operator""_h;

class ShopPanelsFrames : public test::ProgramFrames {
protected:
    ShopPanelsFrames() : ProgramFrames(test::ProgramRest::kField) {}

    static const CMenuLayerObject* Panel(uint32_t layer, uint32_t copy = 0) {
        return vesk::FindMenuLayerObject("shop_menu"_h, layer, copy);
    }
    // The shown text of one of a panel's text nodes ("" when the node or its text is absent).
    static std::string PanelText(uint32_t layer, const char* node) {
        const CMenuLayerObject* panel = Panel(layer);
        const MENU_LAYER_TEXT* entry = panel != nullptr ? FindMenuLayerText(*panel, CalcNameHash(node)) : nullptr;
        const CMenuTextObject* text = entry != nullptr ? GetMenuText(entry->text) : nullptr;
        return text != nullptr && text->text != nullptr ? std::string(text->text) : std::string();
    }
    // The sample item shop's goods asked for and run until loaded; false when they do not come.
    static bool LoadShopGoods() {
        vesk::TextTagArgs tags;
        vesk::InitTextTagArgs(tags);
        tags.Add("SHOP"_h, "shop_item_01");
        if (!vesk::RequestGameDataShop(&tags)) return false;
        return RunUntil([] { return vesk::LoadedGameTable<vesk::GDSShopConfig>(vesk::GameDataSlot::ShopConfig) != nullptr; },
                        "the shop's goods loaded");
    }
    static bool IsNumber(const std::string& text) {
        if (text.empty()) return false;
        for (char c : text)
            if (!std::isdigit(static_cast<unsigned char>(c))) return false;
        return true;
    }
};

TEST_F(ShopPanelsFrames, TheBuyListsCursorFillsTheItemPanelThenTheEquipmentPanel) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    ASSERT_NE(data, nullptr);
    const uint32_t potionsBefore = data->inventoryStatus.GetItemCount(1002, false, false);
    const vesk::ItemHandle potions = data->inventoryStatus.AddItem(1002, 2, nullptr);
    ASSERT_TRUE(potions);
    const uint32_t held = potionsBefore + 2;

    ASSERT_TRUE(LoadShopGoods());
    {
        const test::MainMenuKeys keys;
        ASSERT_TRUE(vesk::CreateMenuScreen("shop_menu"_h, "shop_buy"_h, false));
        ASSERT_TRUE(RunUntil([&] { return PanelText("shop_info_item"_h, "_text_itemcount") == std::to_string(held); },
                             "the item panel shows the potions held"));
        const CMenuLayerObject* itemPanel = Panel("shop_info_item"_h);
        ASSERT_NE(itemPanel, nullptr);
        const CMenuNamingSetting* naming = FindLayerNamingSetting(*itemPanel);
        ASSERT_NE(naming, nullptr);
        EXPECT_EQ(naming->GetName("text_itemcount"_h, 0), "_text_itemcount"_h);
        // The potion's first two notes that are not hints, under its description.
        EXPECT_EQ(PanelText("shop_info_item"_h, "_text_subdescinfo00"), "Restores a little health.");
        EXPECT_EQ(PanelText("shop_info_item"_h, "_text_subdescinfo01"), "Sold at the item shop.");
        EXPECT_EQ(itemPanel->m_visible, 1);
        ASSERT_NE(Panel("shop_info_equip"_h), nullptr);
        EXPECT_EQ(Panel("shop_info_equip"_h)->m_visible, 0);
        auto* shop = dynamic_cast<vesk::CMenuShop*>(GetMenuObject("shop_menu"_h));
        ASSERT_NE(shop, nullptr);
        ASSERT_NE(vesk::MenuShopPeek::GetBuyView(*shop), nullptr);
        EXPECT_EQ(vesk::MenuShopPeek::GetBuyView(*shop)->GetItemCount(),
                  4);  // the potion, the herb, the sword, the stew
        for (uint32_t r = 0; r < 6; ++r) {
            ASSERT_NE(Panel("shop_party_equip_listitem"_h, r), nullptr) << r;
            EXPECT_EQ(Panel("shop_party_equip_listitem"_h, r)->m_visible, 0) << r;
        }

        test::MainMenuKeys::Tap(0x28);  // down to the herb, then the sword
        test::MainMenuKeys::Tap(0x28);
        ASSERT_TRUE(RunUntil([] { return Panel("shop_info_equip"_h)->m_visible == 1; }, "the equipment panel shown"));
        EXPECT_EQ(vesk::MenuShopListViewPeek::GetCurrentRow(*vesk::MenuShopPeek::GetBuyView(*shop)), 2);
        EXPECT_TRUE(IsNumber(PanelText("shop_info_equip"_h, "_text_para01"))) << PanelText("shop_info_equip"_h, "_text_para01");
        EXPECT_TRUE(IsNumber(PanelText("shop_info_equip"_h, "_text_para02")));
        EXPECT_EQ(PanelText("shop_info_equip"_h, "_text_para01_diff"), "");  // nothing compared
        EXPECT_EQ(Panel("shop_info_item"_h)->m_visible, 0);
        const vesk::CharaHandle hero = data->partyStatus.m_Collection.handles[0];
        ASSERT_NE(hero.value, 0u);
        for (uint32_t r = 0; r < 6; ++r) EXPECT_EQ(Panel("shop_party_equip_listitem"_h, r)->m_visible, r == 0 ? 1 : 0) << r;

        // Bought, and put on the hero from the first row: the field party is made again.
        const int32_t moneyBefore = data->playData.m_Permanent.money;
        data->playData.m_Permanent.money = 100000;
        vesk::CMenuShopListView& view = *vesk::MenuShopPeek::GetBuyView(*shop);
        view.BuyEquipment(0);
        const vesk::ItemHandle sword{vesk::MenuShopListViewPeek::GetLastEquipment(view)};
        ASSERT_TRUE(sword);
        view.OnEquipNowAnswer(0);
        vesk::CScnGameWorld* world = vesk::GetScnGameWorld();
        ASSERT_NE(world, nullptr);
        world->SetPartyRebuilt(false);
        EXPECT_TRUE(view.OnListEvent("swap_equip"_h, 0));
        const vesk::VS_CHARA_STATUS_P* status = data->charaStatus.GetCharaStatus(hero);
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->wepon_slotHdl_sub[0].value, sword.value);
        EXPECT_TRUE(vesk::ScnGameWorldPeek::IsPartyRebuilt(*world));
        view.EndEquipControl(1);
        if (vesk::CMenuGeneralWindow* window = vesk::GetGeneralWindowMenu(false)) window->CloseWindow();
        data->charaStatus.UnequipCharaItem(hero, sword);
        data->inventoryStatus.RemoveItem(sword, 1);
        data->playData.m_Permanent.money = moneyBefore;

        ASSERT_TRUE(vesk::CloseMenuScreen("shop_menu"_h));
        ASSERT_TRUE(RunUntil([] { return GetMenuObject("shop_menu"_h) == nullptr; }, "the shop closed"));
    }
    vesk::ReleaseGameDataShop();
    data->inventoryStatus.RemoveItem(potions, 2);
    SettleField(*field);
}

// The stew, last of the goods, is a dish: the item panel names the passive skill its meal grants
// on the first note line (through its battle command's added status), its own note on the second,
// and the meal's time (125 s) as minutes and seconds.
TEST_F(ShopPanelsFrames, ADishsPanelNamesItsMealsSkillAndTime) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    ASSERT_TRUE(LoadShopGoods());
    {
        const test::MainMenuKeys keys;
        ASSERT_TRUE(vesk::CreateMenuScreen("shop_menu"_h, "shop_buy"_h, false));
        ASSERT_TRUE(RunUntil([] { return Panel("shop_info_item"_h) != nullptr && Panel("shop_info_item"_h)->m_visible == 1; },
                             "the item panel shown"));
        // The potion first: no time.
        ASSERT_TRUE(RunUntil([] { return PanelText("shop_info_item"_h, "_text_subdescinfo00") == "Restores a little health."; },
                             "the potion's notes"));
        EXPECT_EQ(PanelText("shop_info_item"_h, "_text_cooktime"), "");
        for (int i = 0; i < 3; ++i) test::MainMenuKeys::Tap(0x28);  // down to the stew
        ASSERT_TRUE(RunUntil([] { return PanelText("shop_info_item"_h, "_text_cooktime") == "2:05"; }, "the stew's time"));
        auto* shop = dynamic_cast<vesk::CMenuShop*>(GetMenuObject("shop_menu"_h));
        ASSERT_NE(shop, nullptr);
        EXPECT_EQ(vesk::MenuShopListViewPeek::GetCurrentRow(*vesk::MenuShopPeek::GetBuyView(*shop)), 3);
        EXPECT_EQ(Panel("shop_info_item"_h)->m_visible, 1);
        EXPECT_EQ(PanelText("shop_info_item"_h, "_text_subdescinfo00"), "Vigour");
        EXPECT_EQ(PanelText("shop_info_item"_h, "_text_subdescinfo01"), "A hearty stew of roots.");
        ASSERT_TRUE(vesk::CloseMenuScreen("shop_menu"_h));
        ASSERT_TRUE(RunUntil([] { return GetMenuObject("shop_menu"_h) == nullptr; }, "the shop closed"));
    }
    vesk::ReleaseGameDataShop();
    SettleField(*field);
}

}  // namespace
}  // namespace varo
