// The cooking screen in the running program: its screen data opens the recipe list (made by its
// class name from the list's layout) beside the panels of the dish under the cursor; the screen
// script's cook command turns the materials into dishes, the shown dish's count and the cook's
// level follow at once, and the list's frames raise the cooked banner with the list's input held
// until a click closes it; a list closing at the kingdom's desk gives the common menu its own
// draw priorities back.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/menu_list_view.h"
#include "engine/menu/menu_object.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "game/command/kingdom/lua_command_kingdom.h"
#include "game/data/game_data_slots.h"
#include "game/data/kingdom/kingdom_tables.h"
#include "game/menu/common_menu.h"
#include "game/menu/game_screens.h"
#include "game/menu/kingdom/kingdom_list_views.h"
#include "game/menu/kingdom/kingdom_menus.h"
#include "game/menu/menu_access.h"
#include "game/save/access/item_grants.h"
#include "game/save/access/item_queries.h"
#include "game/save/access/play_counters.h"
#include "game/save/game_data_container.h"
#include "game/save/play_data.h"
#include "tests/support/lua_command_runner.h"
#include "tests/support/program_fixture.h"

namespace varo {
namespace {

using varo::operator""_h;

class CookingFrames : public test::ProgramFrames {
protected:
    CookingFrames() : ProgramFrames(test::ProgramRest::kField) {}
};

TEST_F(CookingFrames, TheScriptCooksTheDishAndTheBannerHoldsTheListUntilAClick) {
    ASSERT_NE(EnterField(), nullptr);
    vesk::GameDataRoot* root = vesk::GetGameDataRoot();
    ASSERT_NE(root, nullptr);
    auto* cook = root->GetTable<vesk::GDSCookDevConfig>(vesk::GameDataSlot::CookDevConfig);
    ASSERT_NE(cook, nullptr);
    if (cook->IsLoaded()) GTEST_SKIP() << "the sample data brings its own recipes";
    // One open recipe: a potion (1002) from two herbs (1001), at any cook level.
    vesk::CookListRecord recipe{nullptr, 1002, 0, 0, 0};
    vesk::CookMaterialInfo herbs{1001, 2};
    vesk::CookMaterialsRecord run{1002, 0, 1};
    cook->m_list.Init(&recipe, 1);
    cook->m_materials.Init(&herbs, 1);
    cook->m_materialRuns.Init(&run, 1);
    cook->MarkLoaded(nullptr, 0);
    vesk::CGDDPlayData* play = vesk::GetPlayData();
    ASSERT_NE(play, nullptr);
    struct Restore {
        vesk::GDSCookDevConfig* cook;
        vesk::CGDDPlayData* play;
        vesk::CGDDPlayData::PERMANENT kept;
        ~Restore() {
            cook->ClearLists();
            cook->ClearLoaded();
            play->m_Permanent = kept;
        }
    } restore{cook, play, play->m_Permanent};
    const uint32_t herbsHeld = vesk::GetItemCountResolved(1001, false, false, false);
    const uint32_t potionsHeld = vesk::GetItemCountResolved(1002, false, false, false);
    vesk::ResolveItemGrant(1001, 4, nullptr);
    ASSERT_EQ(vesk::GetItemCountResolved(1001, false, false, false), herbsHeld + 4);

    constexpr uint32_t kCook = "cook_menu"_h;
    ASSERT_TRUE(vesk::OpenMenuScreen(kCook, 0));
    CMenuObject* screen = nullptr;
    vesk::CMenuCookListView* list = nullptr;
    ASSERT_TRUE(RunUntil(
        [&] {
            screen = GetMenuObject(kCook);
            CMenuLayerObject* layer = screen != nullptr ? screen->FindLayerObject("cook_list"_h, 0) : nullptr;
            list = layer != nullptr ? dynamic_cast<vesk::CMenuCookListView*>(layer->m_listView) : nullptr;
            return list != nullptr && layer->IsFullyOpen() && list->IsSetUp();
        },
        "the recipe list set up beside its panels", 300));
    ASSERT_NE(dynamic_cast<vesk::CMenuCook*>(screen), nullptr) << "the cooking screen's class";
    EXPECT_EQ(list->GetItemCount(), 1);
    EXPECT_EQ(list->GetDishId(0), 1002u);
    ASSERT_TRUE(RunUntil([&] { return list->m_detailIndex == 0; }, "the dish under the cursor detailed"));
    const auto text = [&](uint32_t layer, const char* node) {
        const CMenuLayerObject* panel = screen->FindLayerObject(layer, 0);
        const MENU_LAYER_TEXT* entry = panel != nullptr ? FindMenuLayerText(*panel, CalcNameHash(node)) : nullptr;
        const CMenuTextObject* shown = entry != nullptr ? GetMenuText(entry->text) : nullptr;
        return shown != nullptr && shown->text != nullptr ? std::string(shown->text) : std::string();
    };
    char held[16];
    std::snprintf(held, sizeof held, "%3u", potionsHeld);
    EXPECT_EQ(text("cook_item_num"_h, "_text_count"), held) << "the count held of the dish under the cursor";
    EXPECT_EQ(text("cook_level_info"_h, "_text_cook_lv00"), "0") << "the cook's level";
    // A stale level panel, to see the cooking fill it again.
    SetMenuLayerText(*screen->FindLayerObject("cook_level_info"_h, 0), "_text_cook_lv00"_h, "stale");
    list->SetInputEnable(true);

    // The script's cook command: two potions from four herbs; the camp's cooked banner follows.
    const uint32_t cooked = play->m_Permanent.m_cookNum;
    vesk::test::LuaCommandRunner lua{&vesk::funcLuaKingdomCommand, "funcLuaKingdomCommand"};
    EXPECT_EQ(lua.Run("CMND_KG_DEV_COOK_EXECUTE_CREATE_COOK_ITEM", ", " + std::to_string("cook_list"_h.value) + ", 2, 1002"),
              "true");
    EXPECT_EQ(vesk::GetItemCountResolved(1001, false, false, false), herbsHeld);
    EXPECT_EQ(vesk::GetItemCountResolved(1002, false, false, false), potionsHeld + 2);
    EXPECT_EQ(play->m_Permanent.m_cookNum, cooked + 2);
    // The shown dish's panels follow at once, not at the cursor's next move.
    std::snprintf(held, sizeof held, "%3u", potionsHeld + 2);
    EXPECT_EQ(text("cook_item_num"_h, "_text_count"), held) << "the count held after the cooking";
    EXPECT_EQ(text("cook_level_info"_h, "_text_cook_lv00"), "0") << "the cook's level filled again";
    constexpr uint8_t kCampBanner = 6;
    ASSERT_TRUE(RunUntil([] { return vesk::IsKingdomTelopOpen(kCampBanner); }, "the cooked banner"));
    EXPECT_FALSE(list->IsInputEnabled()) << "the banner holds the list";
    EXPECT_TRUE(list->IsTelopBusy());
    const CMenuObject* banner = GetMenuObject(vesk::GetKingdomTelopMenuName(kCampBanner));
    ASSERT_NE(banner, nullptr);
    ASSERT_TRUE(RunUntil([&] {
        const CMenuLayerObject* base = banner->FindLayerObject("kingdom_telop_base_normal"_h, 0);
        return base != nullptr && base->IsOpened();
    }, "the banner's base layer open"));
    Frames(3);
    PressKey(0x01);  // the left mouse button
    ASSERT_TRUE(RunUntil([&] { return !list->IsTelopBusy(); }, "the banner closed"));
    EXPECT_FALSE(vesk::IsAnyKingdomTelopOpen());
    EXPECT_TRUE(list->IsInputEnabled()) << "the list given back";

    // At the kingdom's desk a closing list takes the common menu's layers back to their own
    // draw priority.
    vesk::CCommonMenu* common = vesk::GetCommonMenu();
    ASSERT_NE(common, nullptr) << "the resident common menu";
    CMenuLayerObject* commonLayer = nullptr;
    for (CMenuLayerObject& candidate : common->m_layers) {
        if (candidate.IsInUse() && candidate.m_drawPriority == 0) commonLayer = &candidate;
    }
    ASSERT_NE(commonLayer, nullptr) << "the common menu's background layers";
    commonLayer->m_drawPriority = 1;
    list->m_kingdomCookMode = 1;
    list->OnEvent(CMenuListView::kEventCloseStart, kCook, "cook_list"_h, 0);
    EXPECT_EQ(commonLayer->m_drawPriority, 0);
    list->m_kingdomCookMode = 0;

    EXPECT_TRUE(vesk::DeleteItem(1002, 2));
    ASSERT_TRUE(vesk::CloseMenuScreen(kCook));
    ASSERT_TRUE(RunUntil([] { return !vesk::IsMenuScreenOpen("cook_menu"_h); }, "the cooking screen closed"));
}

}  // namespace
}  // namespace varo
