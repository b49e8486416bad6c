// The kingdom's material stock page over the program's frames: the kingdom's lists opened on
// their stock page list the stacks the buildings gathered, with the count held of the stack under
// the cursor; taking everything asks first, moves the stacks into the inventory, says so, and the
// emptied page leaves.
#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_object.h"
#include "game/menu/kingdom/kingdom_material_stock_view.h"
#include "game/menu/menu_access.h"
#include "game/menu/windows/menu_general_window.h"
#include "game/save/access/item_grants.h"
#include "game/save/access/item_queries.h"
#include "game/save/game_data_container.h"
#include "game/save/kingdom/kingdom_status.h"
#include "game/save/play_data.h"
#include "tests/main/menus/main_menu_keys.h"
#include "tests/support/program_fixture.h"

namespace varo {
namespace {

using varo::operator""_h;

// Puts stock straight into the kingdom status, then drives the list view with an event and key
// taps, waiting on polled conditions between steps. The text and window helpers look their objects
// up afresh on each call, so a wait can poll them before the panel or window exists. The inventory
// and play data are shared save state, so the test notes their values first, checks differences
// against them and puts them back at the end.
class KingdomStockFrames : public test::ProgramFrames {
protected:
    KingdomStockFrames() : ProgramFrames(test::ProgramRest::kField) {}

    // A missing panel, entry or text object gives an empty string, so an empty result does not
    // tell a missing panel from a blank text.
    static std::string Text(uint32_t layer, const char* node) {
        const CMenuLayerObject* panel = vesk::FindMenuLayerObject("kingdom_menu_list"_h, layer, 0);
        const MENU_LAYER_TEXT* entry = panel != nullptr ? FindMenuLayerText(*panel, CalcNameHash(node)) : nullptr;
        const CMenuTextObject* text = entry != nullptr ? GetMenuText(entry->text) : nullptr;
        return text != nullptr && text->text != nullptr ? std::string(text->text) : std::string();
    }
    // Asks for the window's layer to be opened as well as the window itself, so a key tapped after
    // this holds does not come while the layer is still opening.
    static bool WindowOpen() {
        vesk::CMenuGeneralWindow* windows = vesk::GetGeneralWindowMenu(true);
        const CMenuLayerObject* shown = windows != nullptr && windows->IsWindowOpen()
                                            ? windows->FindLayerObject(windows->GetWindowLayer(), 0)
                                            : nullptr;
        return shown != nullptr && shown->IsOpened();
    }
};

TEST_F(KingdomStockFrames, TakingTheWholeStockMovesItIntoTheInventoryAndThePageLeaves) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::CGDDKingdomStatus& kingdom = vesk::GetGameDataContainer()->kingdomStatus;
    // The row count and the gain of three checked below hold only when the stock starts empty.
    for (const vesk::KINGDOM_MAT_STOCK_P& stack : kingdom.m_Parmanent.m_materialStock)
        ASSERT_FALSE(stack.handle) << "a new game's stock is empty";
    vesk::CGDDPlayData* play = vesk::GetPlayData();
    ASSERT_NE(play, nullptr);
    // A copy, not a reference: it has to keep the old counter while the take changes the live one.
    const vesk::CGDDPlayData::PERMANENT kept = play->m_Permanent;
    constexpr uint32_t kHerb = 1001;
    const uint32_t held = vesk::GetItemCountResolved(kHerb, false, false, false);
    // Three adds of one item share a stack: one row in the list, but three items for the
    // inventory.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(kingdom.AddMaterialStock(kHerb));

    test::MainMenuKeys keys;
    ASSERT_TRUE(vesk::OpenMenuScreenInGroup("kingdom_menu_list"_h, "kingdom_get_mat_top"_h));
    vesk::CMenuKingdomMaterialStockView* list = nullptr;
    ASSERT_TRUE(RunUntil(
        [&] {
            // Looked up again on every poll; a non-null list implies a non-null layer, so the list
            // test must come first.
            CMenuLayerObject* layer = vesk::FindMenuLayerObject("kingdom_menu_list"_h, "kingdom_get_mat_list"_h, 0);
            list = layer != nullptr ? dynamic_cast<vesk::CMenuKingdomMaterialStockView*>(layer->m_listView) : nullptr;
            return list != nullptr && layer->IsFullyOpen() && list->IsSetUp();
        },
        "the stock list set up beside its panels", 300));
    EXPECT_EQ(list->GetItemCount(), 1) << "one stack of three";
    ASSERT_TRUE(RunUntil([&] { return Text("kingdom_get_mat_item_num"_h, "_text_count") == std::to_string(held); },
                         "the count held of the stack under the cursor"));

    EXPECT_TRUE(list->OnListEvent("allget"_h, 0));
    ASSERT_TRUE(RunUntil([] { return WindowOpen(); }, "the question", 200));
    EXPECT_EQ(list->GetLastWindow().kind, vesk::INVENTORY_VIEW_WINDOW::kYesNo);
    test::MainMenuKeys::Tap(0x0D);  // yes
    // The question's window may still be up, so the text tells the message apart from it.
    ASSERT_TRUE(RunUntil([&] { return list->GetLastWindow().text == "mtbox_sys_txt_05"_h && WindowOpen(); },
                         "everything taken, said", 200));
    EXPECT_EQ(vesk::GetItemCountResolved(kHerb, false, false, false), held + 3);
    EXPECT_EQ(list->GetItemCount(), 0);
    EXPECT_EQ(play->m_Permanent.m_KingdomMaterialCnt, kept.m_KingdomMaterialCnt + 3);
    test::MainMenuKeys::Tap(0x0D);  // the message closed: the emptied page leaves
    ASSERT_TRUE(RunUntil([] { return !vesk::IsMenuScreenOpen("kingdom_menu_list"_h); }, "the lists closed", 300));

    EXPECT_TRUE(vesk::DeleteItem(kHerb, 3));
    // Written back after the deletion, so it also overrides anything the deletion changed there.
    play->m_Permanent = kept;
}

}  // namespace
}  // namespace varo
