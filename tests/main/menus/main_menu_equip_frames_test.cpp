// The main menu's equipment and item pages over the program's frames: the equipment page lists
// what fits the first member's main weapon slot, and its info panel ("inventory_item_info_equip",
// named by the page's script) shows the piece under the list's cursor, filled by the equipment
// panel; the item page's panel ("inventory_item_info") shows the entry under its cursor, filled
// by the item panel.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/camera/camera_setting.h"
#include "engine/foundation/hash.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/menu_render.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/menu/main/equip_status_panel.h"
#include "game/menu/menu_access.h"
#include "game/save/game_data_container.h"
#include "game/save/access/party_operations.h"
#include "game/save/items/inventory_status.h"
#include "game/save/party/party_battle_data.h"
#include "game/save/items/item_status.h"
#include "tests/main/menus/main_menu_keys.h"
#include "tests/support/program_fixture.h"

namespace varo {
namespace {

using varo::operator""_h;

class MainMenuEquipFrames : public test::ProgramFrames {
protected:
    MainMenuEquipFrames() : ProgramFrames(test::ProgramRest::kField) {}

    static const CMenuLayerObject* InfoPanel(uint32_t layer = "inventory_item_info_equip"_h) {
        return vesk::FindMenuLayerObject("main_menu"_h, layer, 0);
    }
    // The shown text of one of the panel's text nodes ("" when the node or its text is absent).
    static std::string PanelText(const char* node, uint32_t layer = "inventory_item_info_equip"_h, uint32_t copy = 0) {
        const CMenuLayerObject* panel = vesk::FindMenuLayerObject("main_menu"_h, layer, copy);
        const MENU_LAYER_TEXT* entry = panel != nullptr ? FindMenuLayerText(*panel, CalcNameHash(node)) : nullptr;
        const CMenuTextObject* text = entry != nullptr ? GetMenuText(entry->text) : nullptr;
        return text != nullptr && text->text != nullptr ? std::string(text->text) : std::string();
    }
    // The main menu opened by its key (the caller holds the keys) and the top page's command
    // `downs` rows below the first decided; false when the commands never opened.
    bool OpenPage(int downs) {
        test::MainMenuKeys::Tap(0x49);  // I
        const bool open = RunUntil(
            [] {
                const CMenuLayerObject* commands = vesk::FindMenuLayerObject("main_menu"_h, "main_cmd"_h, 0);
                return commands != nullptr && commands->IsFullyOpen();
            },
            "the main menu's commands open");
        if (!open) return false;
        Frames(100);
        for (int i = 0; i < downs; ++i) test::MainMenuKeys::Tap(0x28);
        test::MainMenuKeys::Tap(0x0D);
        return true;
    }
};

// The blade (sample piece 3002, a main weapon) given to the party: the equipment page opens on it
// and its info panel shows the blade's two parameters and critical rate from the blade's own stat
// block, no change (the leader wears no main weapon to compare with); the page and the menu close
// again and the blade is taken back.
TEST_F(MainMenuEquipFrames, TheEquipmentPagesInfoPanelShowsTheBladeUnderTheCursor) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    ASSERT_NE(data, nullptr);
    const vesk::CharaHandle leader = data->partyStatus.m_Collection.handles[0];
    ASSERT_TRUE(leader);
    ASSERT_EQ(data->charaStatus.GetCharaEquipItem(leader, 0, -1).value, 0u);
    const vesk::ItemHandle blade = data->inventoryStatus.AddItem(3002, 1, nullptr);
    ASSERT_TRUE(blade);
    const vesk::VS_INVINFO_EQUIPMENT_P* entry = data->inventoryStatus.GetEquipmentRecordOfHandle(blade);
    ASSERT_NE(entry, nullptr);
    int32_t block[25] = {};
    ASSERT_TRUE(vesk::CalcItemStatBlock(entry->status, block, nullptr));
    const vesk::EQUIP_PANEL_PARAMS params = vesk::CalcEquipPanelParams(1, block, nullptr, false);
    char critical[24];
    std::snprintf(critical, sizeof critical, "%d %%", params.critical);

    {
        const test::MainMenuKeys keys;
        ASSERT_TRUE(OpenPage(4));  // the equipment
        ASSERT_TRUE(RunUntil([&] { return PanelText("_text_para01") == std::to_string(params.param1); },
                             "the info panel shows the blade"));
        const CMenuLayerObject* panel = InfoPanel();
        ASSERT_NE(panel, nullptr);
        const CMenuNamingSetting* naming = FindLayerNamingSetting(*panel);
        ASSERT_NE(naming, nullptr);
        EXPECT_EQ(naming->GetName("text_para01"_h, 0), "_text_para01"_h);
        EXPECT_EQ(PanelText("_text_para02"), std::to_string(params.param2));
        EXPECT_EQ(PanelText("_text_crtparam"), critical);
        EXPECT_EQ(PanelText("_text_para01_diff"), "");
        EXPECT_EQ(PanelText("_text_para02_diff"), "");
        const CMenuLayerObject* list = vesk::FindMenuLayerObject("main_menu"_h, "equip_list"_h, 0);
        ASSERT_NE(list, nullptr);
        ASSERT_NE(list->m_listView, nullptr);
        EXPECT_EQ(list->m_listView->GetItemCount(), 1);
        // The top page's commands are closed, not destroyed, while the page shows.
        const CMenuLayerObject* commands = vesk::FindMenuLayerObject("main_menu"_h, "main_cmd"_h, 0);
        ASSERT_NE(commands, nullptr);
        EXPECT_NE(commands->m_closedMark, 0);

        test::MainMenuKeys::Tap(0x1B);  // back to the top page, its focus still on the equipment
        ASSERT_TRUE(RunUntil(
            [] {
                const CMenuLayerObject* commands = vesk::FindMenuLayerObject("main_menu"_h, "main_cmd"_h, 0);
                return commands != nullptr && commands->IsFullyOpen();
            },
            "the top page back"));
        EXPECT_EQ(vesk::FindMenuLayerObject("main_menu"_h, "main_cmd"_h, 0), commands) << "the same layer opened again";
        EXPECT_EQ(commands->m_cursor, 4u);
        EXPECT_EQ(vesk::FindMenuLayerObject("main_menu"_h, "equip_list"_h, 0), list) << "the page left stays made";
        // Each command of the top list shows its name on its layout's text node, one under the
        // other on the screen, and is seen through the 2D menu camera.
        static constexpr const char* kCommands[] = {"Party", "Inventory", "Database", "Save", "Equipment",
                                                    "Items", "Quest log", "Options", "Map"};
        for (uint32_t copy = 0; copy < 9; ++copy) {
            SCOPED_TRACE(copy);
            const CMenuLayerObject* command = vesk::FindMenuLayerObject("main_menu"_h, "main_cmd"_h, copy);
            ASSERT_NE(command, nullptr);
            EXPECT_EQ(PanelText("_text_cmd", "main_cmd"_h, copy), kCommands[copy]);
            ASSERT_NE(command->m_model, nullptr);
            EXPECT_FLOAT_EQ(command->m_model->GetLocalPos().y, -140.0f - 76.0f * static_cast<float>(copy));
            const auto* render =
                dynamic_cast<const CMenuRenderComponent*>(command->m_model->FindProperty("CMenuRenderComponent"_h));
            ASSERT_NE(render, nullptr);
            const auto* camera = static_cast<const CAMERA_SETTING*>(render->GetRequest().m_pCameraSetting);
            ASSERT_NE(camera, nullptr);
            EXPECT_EQ(camera->kindHash, "2d"_h);
        }
        Frames(10);
        test::MainMenuKeys::Tap(0x1B);
        ASSERT_TRUE(RunUntil([] { return vesk::FindScene("SceneMenu"_h) == nullptr; }, "the main menu's scene ended"));
    }
    EXPECT_EQ(data->charaStatus.GetCharaEquipItem(leader, 0, -1).value, 0u);
    data->inventoryStatus.RemoveItem(blade, 1);
    SettleField(*field);
}

// Three potions (sample item 1002, the first tab's kind) given to the party: the item page opens
// on the first tab and its panel shows the potions held; the list's right key moves to the main
// weapons' tab, which hides the item panel, and left back; decide uses a potion on the hurt
// leader, after which the party's status panel shows the leader's HP; the page and the menu close
// and the potions and the leader's HP go back.
TEST_F(MainMenuEquipFrames, TheItemPagesPanelsShowTheEntryUnderTheCursorAndTheLeaderAfterAUse) {
    vesk::CSceneRpg* field = EnterField();
    ASSERT_NE(field, nullptr);
    vesk::GameDataTableSet* data = vesk::GetGameDataContainer();
    ASSERT_NE(data, nullptr);
    const uint32_t before = data->inventoryStatus.GetItemCount(1002, false, false);
    const vesk::ItemHandle potions = data->inventoryStatus.AddItem(1002, 3, nullptr);
    ASSERT_TRUE(potions);
    const std::string held = std::to_string(data->inventoryStatus.GetItemCount(1002, false, false));
    constexpr uint32_t kItemInfo = "inventory_item_info"_h;
    constexpr uint32_t kStatusPanel = "inventory_chara_statusitem"_h;
    constexpr uint32_t kViewHidden = 0x80;
    const vesk::CharaHandle leader = data->partyStatus.m_Collection.handles[0];
    ASSERT_TRUE(leader);
    const uint32_t slot = vesk::GetMemberBattleSlot(leader);
    vesk::BtlCharaData* battle = vesk::GetBtlCharaDataTable()->GetBtlCharaData(slot);
    ASSERT_NE(battle, nullptr);
    const uint32_t fullHp = battle->curHp;
    const uint32_t hurt = battle->maxHp / 2;
    battle->curHp = hurt;
    {
        const test::MainMenuKeys keys;
        ASSERT_TRUE(OpenPage(5));  // the items
        ASSERT_TRUE(RunUntil([&] { return PanelText("_text_itemcount", kItemInfo) == held; },
                             "the item panel shows the potions held"));
        const CMenuLayerObject* panel = InfoPanel(kItemInfo);
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->m_drawOffBits & kViewHidden, 0u);
        test::MainMenuKeys::Tap(0x27);  // the main weapons' tab
        Frames(4);
        EXPECT_NE(panel->m_drawOffBits & kViewHidden, 0u);
        test::MainMenuKeys::Tap(0x25);
        Frames(4);
        EXPECT_EQ(panel->m_drawOffBits & kViewHidden, 0u) << "back on the first tab";
        EXPECT_EQ(PanelText("_text_itemcount", kStatusPanel), "") << "filled only after a use";
        test::MainMenuKeys::Tap(0x0D);
        ASSERT_TRUE(RunUntil([&] { return battle->curHp > hurt; }, "the potion heals the leader"));
        ASSERT_TRUE(RunUntil([&] { return PanelText("_text_itemcount", kStatusPanel) == std::to_string(battle->curHp); },
                             "the status panel shows the leader's HP"));
        Frames(30);
        test::MainMenuKeys::Tap(0x0D);  // the use's window
        Frames(30);

        test::MainMenuKeys::Tap(0x1B);
        Frames(10);
        test::MainMenuKeys::Tap(0x1B);
        ASSERT_TRUE(RunUntil([] { return vesk::FindScene("SceneMenu"_h) == nullptr; }, "the main menu's scene ended"));
    }
    data->inventoryStatus.RemoveItem(potions, 2);
    EXPECT_EQ(data->inventoryStatus.GetItemCount(1002, false, false), before);
    battle->curHp = fullHp;
    vesk::GetPartyBattleData()->WriteBack(slot);
    SettleField(*field);
}

}  // namespace
}  // namespace varo
