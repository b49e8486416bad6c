// The shop's info panels: the current goods fill the equipment panel (and hide the item panel)
// or the item panel (and hide the equipment panel), the held-count panel shows what is held, the
// dodiv trees' key items their tree's count flag; a row whose goods cannot be bought is drawn
// inactive; the set-up waits for the side layers the screen has.
#include "game/menu/town/shop_views.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/text/font_utility.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/text/menu_text_component.h"
#include "engine/menu/text/system_font.h"
#include "game/data/items/item_config.h"
#include "game/data/items/shop_config.h"
#include "game/save/access/money_queries.h"
#include "game/save/access/play_counters.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/items/inventory_status.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tests/support/peek/game/menu/town/shop_views_peek.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

class ShopPanelScreens final : public varo::IMenuController {
public:
    varo::CMenuObject* GetMenuObject(uint32_t menuId) override {
        return screen != nullptr && screen->IsInUse() && menuId == screen->m_menuId ? screen : nullptr;
    }
    varo::CMenuObject* screen = nullptr;
};

class ShopListOnScreen final : public CMenuShopListView {
public:
    void OwnBy(uint32_t menu) { m_owner = menu; }
};

// Goods: the sword (a weapon whose first parameter, 1500, shows capped at 999), the potion, the
// key item of series 2230 (the first dodiv tree's). The screen has the two info panels (each a
// model whose naming table names "_<group>" texts) and the held-count panel.
class ShopPanelsTest : public varo::test::CustomParamTest {
protected:
    void SetUp() override {
        varo::test::CustomParamTest::SetUp();
        ASSERT_TRUE(varo::CreateGlyphCache(64, 7));
        ASSERT_TRUE(varo::CreateSystemFonts(1));
        ASSERT_TRUE(varo::GetSystemFont(0)->Setup({}, nullptr));
        ItemEquipmentRecord sword{};
        sword.header = Header("sword", kItemEquipment, 60, 100);
        sword.stats[2] = 1500;
        m_equipment = {sword};
        ItemConsumeRecord potion{};
        potion.header = Header("potion", kItemConsume, 1, 30);
        potion.header.stackMax = 99;
        m_consume = {potion};
        ItemImportantRecord key{};
        key.header = Header("key", kItemImportant, 0, 10);
        key.header.headWord2 = 2230;
        m_keys = {key};
        m_index = {{"sword"_h, 0, kItemEquipment}, {"potion"_h, 0, kItemConsume}, {"key"_h, 0, kItemImportant}};
        GDSItemConfig& items = *data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig);
        items.m_lists.equipment.Init(m_equipment.data(), 1);
        items.m_lists.consume.Init(m_consume.data(), 1);
        items.m_lists.important.Init(m_keys.data(), 1);
        items.m_lists.index.Init(m_index.data(), static_cast<uint32_t>(m_index.size()));
        items.m_lists.index.SortOnce();
        items.MarkLoaded(nullptr, 0);
        data.SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalByte, {{"flg_itemcount_kihan", 1}});
        for (const char* id : {"sword", "potion", "key"}) {
            ShopItemRecord goods{};
            goods.itemId = static_cast<int32_t>(varo::CalcNameHash(id));
            goods.stock = static_cast<uint16_t>(-1);
            m_goods.push_back(goods);
        }
        GDSShopConfig& shop = *data.Root().GetTable<GDSShopConfig>(GameDataSlot::ShopConfig);
        shop.m_items.Init(m_goods.data(), static_cast<uint32_t>(m_goods.size()));
        shop.MarkLoaded(nullptr, 0);

        screen.Reset("shop_menu"_h);
        screens.screen = &screen;
        previous = varo::GetCurrentMenuController();
        varo::SetCurrentMenuController(&screens);
        equipInfo = Panel("shop_info_equip", {"text_para01", "text_itemcount"});
        itemInfo = Panel("shop_info_item", {"text_itemcount", "text_itemdesc"});
        held = Panel("shop_item_num", {});
        AddText(*held, "_text_count");
        AddText(*held, "_text_title");
        view.OwnBy(screen.m_menuId);
        view.BindList();
    }
    void TearDown() override {
        for (varo::CMenuLayerObject* layer : {equipInfo, itemInfo, held}) layer->m_model = nullptr;  // the fixture's tree owns them
        for (varo::CMenuLayerObject* layer : {equipInfo, itemInfo, held}) varo::ReleaseMenuLayerTexts(*layer);
        varo::SetCurrentMenuController(previous);
        screen.Reset(0);
        for (varo::CMenuText& t : parts) t.Detach();
        varo::ReleaseFontUtility();
        data.Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig)->ClearLists();
        data.Root().GetTable<GDSShopConfig>(GameDataSlot::ShopConfig)->ClearLists();
        varo::test::CustomParamTest::TearDown();
    }
    ItemHeader Header(const char* id, uint8_t kind, uint8_t category, int32_t price) {
        ItemHeader h{};
        h.itemId = varo::CalcNameHash(id);
        h.kind = kind;
        h.category = category;
        h.price = price;
        h.stackMax = 1;
        h.headByte = 1;
        return h;
    }
    void AddText(varo::CMenuLayerObject& layer, const std::string& node) {
        varo::CMenuText& text = parts.emplace_back();
        text.SetFontId(0);
        text.SetString("old");
        ASSERT_NE(varo::AddMenuLayerTextPart(layer, varo::CalcNameHash(node.c_str()), &text), 0u);
        texts.push_back({&layer, node, &text});
    }
    varo::CMenuLayerObject* Panel(const char* name, std::vector<const char*> groups) {
        varo::CMenuLayerObject* layer = screen.AddLayerObject(varo::CalcNameHash(name));
        EXPECT_NE(layer, nullptr);
        layer->m_setupPending = 0;
        layer->m_model = MakeObject(name);
        auto* table = dynamic_cast<varo::CMenuNamingSetting*>(layer->m_model->FindProperty("CMenuNamingSetting"_h, true));
        EXPECT_TRUE(table->Create(layer->m_model->GetMemHandle(), 16, 16));
        for (const char* group : groups) {
            const std::string node = std::string("_") + group;
            EXPECT_TRUE(table->AddGroup(varo::CalcNameHash(group), node.c_str(), 0, 0));
            AddText(*layer, node);
        }
        table->Sort();
        return layer;
    }
    std::string Message(const varo::CMenuLayerObject* layer, const std::string& node) {
        for (const auto& t : texts)
            if (t.layer == layer && t.node == node) return t.text->GetMessage() != nullptr ? t.text->GetMessage() : "";
        return "(none)";
    }
    void ShowGoods(int32_t row) {
        view.SetCurrentRow(row);
        ASSERT_NE(view.GetGoods(row), nullptr);
        view.FillCurrentGoodsPanels(*view.GetGoods(row));
    }

    struct PanelText {
        varo::CMenuLayerObject* layer;
        std::string node;
        varo::CMenuText* text;
    };
    test::PlayDataRootFixture data;
    std::vector<ItemEquipmentRecord> m_equipment;
    std::vector<ItemConsumeRecord> m_consume;
    std::vector<ItemImportantRecord> m_keys;
    std::vector<ItemIndexRecord> m_index;
    std::vector<ShopItemRecord> m_goods;
    varo::CMenuObject screen;
    ShopPanelScreens screens;
    varo::IMenuController* previous = nullptr;
    varo::CMenuLayerObject* equipInfo = nullptr;
    varo::CMenuLayerObject* itemInfo = nullptr;
    varo::CMenuLayerObject* held = nullptr;
    std::deque<varo::CMenuText> parts;
    std::vector<PanelText> texts;
    ShopListOnScreen view;
};

TEST_F(ShopPanelsTest, EquipmentGoodsFillTheEquipmentPanelOtherGoodsTheItemPanel) {
    ASSERT_EQ(view.GetItemCount(), 3);
    data.Data().inventoryStatus.AddItem("potion"_h, 3, nullptr);

    ShowGoods(0);  // the sword: a fresh piece of it
    EXPECT_EQ(Message(equipInfo, "_text_para01"), "999");
    EXPECT_EQ(Message(equipInfo, "_text_itemcount"), "");
    EXPECT_EQ(equipInfo->m_visible, 1);
    EXPECT_EQ(itemInfo->m_visible, 0);
    EXPECT_EQ(Message(held, "_text_count"), "  0");  // three places for equipment
    EXPECT_EQ(Message(itemInfo, "_text_itemcount"), "old") << "the item panel is left alone";

    ShowGoods(1);  // the potion: held 3
    EXPECT_EQ(Message(itemInfo, "_text_itemcount"), "3");
    EXPECT_EQ(itemInfo->m_visible, 1);
    EXPECT_EQ(equipInfo->m_visible, 0);
    EXPECT_EQ(Message(held, "_text_count"), "3");

    // A key item of the first dodiv tree shows the tree's count flag, not what is held.
    const uint32_t flag = "flg_itemcount_kihan"_h;
    SetGlobalByteFlag(&flag, 7);
    ShowGoods(2);
    EXPECT_EQ(Message(held, "_text_count"), "7");
    EXPECT_EQ(view.GetShownHeldCount("potion"_h), 3u);
}

// The display mode of the party rows flips for equipment goods only.
TEST_F(ShopPanelsTest, TheComparisonModeFlipsOnlyOnEquipment) {
    const uint8_t mode = vesk::MenuShopListViewPeek::GetCompareMode(view);
    view.SetCurrentRow(1);  // the potion
    ASSERT_TRUE(view.OnListEvent("change_show_info"_h, 0));
    EXPECT_EQ(vesk::MenuShopListViewPeek::GetCompareMode(view), mode);
    view.SetCurrentRow(0);  // the sword
    view.OnListEvent("change_show_info"_h, 0);
    EXPECT_NE(vesk::MenuShopListViewPeek::GetCompareMode(view), mode);
}

// A row's own panel is the item panel, grayed (the grayed name font) while the goods cannot be
// bought; without money the potion's row is inactive.
TEST_F(ShopPanelsTest, ARowThatCannotBeBoughtIsDrawnInactive) {
    varo::CMenuLayerObject* row = Panel("shop_list_item", {"text_itemname"});
    const varo::CMenuText* name = texts.back().text;
    AddMoney(100 - GetMoney());
    view.SetupItem(*row, 1, true);
    EXPECT_EQ(name->m_fontstyle, "rare01_01_font"_h);
    AddMoney(-GetMoney());
    view.SetupItem(*row, 1, true);
    EXPECT_EQ(name->m_fontstyle, "rare01_01_font_gy"_h);
    row->m_model = nullptr;
    varo::ReleaseMenuLayerTexts(*row);
}

// A row's price goes onto its layout's price node by that node's name; an index past the goods
// empties the row's texts.
TEST_F(ShopPanelsTest, ARowsPriceGoesOntoItsLayoutsPriceNode) {
    varo::CMenuLayerObject* row = Panel("shop_list_item", {"text_itemname", "text_price", "text_money"});
    AddMoney(100 - GetMoney());
    view.SetupItem(*row, 1, true);
    EXPECT_EQ(Message(row, "_text_price"), std::to_string(view.GetUnitPrice(1)));
    EXPECT_NE(Message(row, "_text_price"), "");
    view.SetupItem(*row, 99, true);
    EXPECT_EQ(Message(row, "_text_price"), "");
    EXPECT_EQ(Message(row, "_text_itemname"), "");
    row->m_model = nullptr;
    varo::ReleaseMenuLayerTexts(*row);
}

// The set-up holds while a side layer the screen has is still setting up; the screen's own
// layers ready, it titles the held-count panel (the system text absent here: empty).
TEST_F(ShopPanelsTest, TheSetUpWaitsForTheSideLayersTheScreenHas) {
    varo::CMenuLayerObject* list = screen.AddLayerObject("shop_buy_list"_h);
    ASSERT_NE(list, nullptr);
    itemInfo->m_setupPending = 1;
    EXPECT_FALSE(view.OnSetupEnd(*list));
    EXPECT_EQ(Message(held, "_text_title"), "old");
    itemInfo->m_setupPending = 0;
    EXPECT_TRUE(view.OnSetupEnd(*list));
    EXPECT_EQ(Message(held, "_text_title"), "");
    EXPECT_EQ(view.GetItemCount(), 3);
}

}  // namespace
}  // namespace vesk
