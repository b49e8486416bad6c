// The game's list views as the class registry makes them: menu data names a view on a list layer's
// model, and the registry makes it there as a list view component. Their lines are completed with
// their creators at start-up, before anything is made by name.
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/class_registry.h"
#include "game/menu/army/army_soldier_view.h"
#include "game/menu/battle/battle_item_view.h"
#include "game/menu/kingdom/equip_dev_list_view.h"
#include "game/menu/kingdom/funya_grow_lists.h"
#include "game/menu/main/inventory_view.h"
#include "game/menu/kingdom/kingdom_list_views.h"
#include "game/menu/kingdom/kingdom_material_stock_view.h"
#include "game/menu/kingdom/disenchant_list_view.h"
#include "game/menu/books/menu_help_list_view.h"
#include "game/menu/books/menu_leaf_book_view.h"
#include "game/menu/main/menu_dodiv_views.h"
#include "game/menu/main/menu_skill_view.h"
#include "game/menu/map/menu_map_list_view.h"
#include "game/menu/books/menu_music_list_view.h"
#include "game/menu/options/menu_option_view.h"
#include "game/menu/books/menu_pictorial_books.h"
#include "game/menu/main/menu_play_data_view.h"
#include "game/menu/town/menu_quest_list.h"
#include "game/menu/books/menu_special_monster_view.h"
#include "game/menu/kingdom/menu_strategy_funya_list.h"
#include "game/menu/windows/save_load_menu.h"
#include "game/menu/town/shop_views.h"

namespace vesk {
namespace menu_list_view_classes_detail {

using varo::operator""_h;

// Each line gives its class twice, as a type and as the hash of its name. The compiler checks only
// the type: a misspelt string still builds and ties the class to another hash. A new list view
// needs its header among the includes, because the template works on the full class, and one line
// here.
void CompleteListViewClassesAtStartup() {
    // No line uses the result of another, so their order within the function carries no meaning.
    varo::CompleteAndBindClass<CMenuOptionView>("CMenuOptionView"_h);
    varo::CompleteAndBindClass<CMenuPlayDataMemoryListView>("CMenuPlayDataMemoryListView"_h);
    varo::CompleteAndBindClass<CMenuDodivView>("CMenuDodivView"_h);
    varo::CompleteAndBindClass<CMenuDodivSkillView>("CMenuDodivSkillView"_h);
    // Classes that share a stem still need a line each: this one does nothing for
    // CMenuSkillEffectView, just as the line of CMenuShopListView does nothing for
    // CMenuShopSellListView.
    varo::CompleteAndBindClass<CMenuSkillView>("CMenuSkillView"_h);
    varo::CompleteAndBindClass<CMenuSkillEffectView>("CMenuSkillEffectView"_h);
    varo::CompleteAndBindClass<CMenuStrategyFunyaList>("CMenuStrategyFunyaList"_h);
    varo::CompleteAndBindClass<CMenuMusicListView>("CMenuMusicListView"_h);
    varo::CompleteAndBindClass<CMenuSaveLoadListView>("CMenuSaveLoadListView"_h);
    varo::CompleteAndBindClass<CMenuInventoryEquipView>("CMenuInventoryEquipView"_h);
    varo::CompleteAndBindClass<CMenuQuestListView>("CMenuQuestListView"_h);
    varo::CompleteAndBindClass<CMenuBattleItemView>("CMenuBattleItemView"_h);
    varo::CompleteAndBindClass<CMenuMapListView>("CMenuMapListView"_h);
    varo::CompleteAndBindClass<CMenuShopListView>("CMenuShopListView"_h);
    varo::CompleteAndBindClass<CMenuShopSellListView>("CMenuShopSellListView"_h);
    // The three funya list views differ only in Dev, Grow and GrowItem. Exchanging the strings of
    // two such lines would still build, but each name would then stand for the other's class.
    varo::CompleteAndBindClass<CMenuFunyaDevListView>("CMenuFunyaDevListView"_h);
    varo::CompleteAndBindClass<CMenuFunyaGrowListView>("CMenuFunyaGrowListView"_h);
    varo::CompleteAndBindClass<CMenuFunyaGrowItemListView>("CMenuFunyaGrowItemListView"_h);
    varo::CompleteAndBindClass<CMenuEquipDevListView>("CMenuEquipDevListView"_h);
    varo::CompleteAndBindClass<CMenuKingdomPeopleListView>("CMenuKingdomPeopleListView"_h);
    varo::CompleteAndBindClass<CMenuKingdomBuildingListView>("CMenuKingdomBuildingListView"_h);
    varo::CompleteAndBindClass<CMenuKingdomAbilityListView>("CMenuKingdomAbilityListView"_h);
    varo::CompleteAndBindClass<CMenuKingdomRecipeListView>("CMenuKingdomRecipeListView"_h);
    varo::CompleteAndBindClass<CMenuKingdomMaterialListView>("CMenuKingdomMaterialListView"_h);
    varo::CompleteAndBindClass<CMenuKingdomMaterialStockView>("CMenuKingdomMaterialStockView"_h);
    varo::CompleteAndBindClass<CMenuDisenchantListView>("CMenuDisenchantListView"_h);
    varo::CompleteAndBindClass<CMenuMagicDevListView>("CMenuMagicDevListView"_h);
    varo::CompleteAndBindClass<CMenuDodivDevListView>("CMenuDodivDevListView"_h);
    varo::CompleteAndBindClass<CMenuCookListView>("CMenuCookListView"_h);
    varo::CompleteAndBindClass<CMenuHelpListView>("CMenuHelpListView"_h);
    varo::CompleteAndBindClass<CMenuArmySoldierView>("CMenuArmySoldierView"_h);
    varo::CompleteAndBindClass<CMenuSpecialMonsterView>("CMenuSpecialMonsterView"_h);
    // The news page, CMenuLeafBookNewsView, is not part of this list: its own source file
    // completes it through a record of its own, so a line for it here would complete it a second
    // time.
    varo::CompleteAndBindClass<CMenuLeafBookView>("CMenuLeafBookView"_h);
    varo::CompleteAndBindClass<CMenuFunyaPictorialBook>("CMenuFunyaPictorialBook"_h);
    varo::CompleteAndBindClass<CMenuTalentPictorialBook>("CMenuTalentPictorialBook"_h);
}

// Nothing in this file calls the function above; the record carries its address, and start-up
// reaches it that way. Without the record the function would still compile, but these lines would
// not run. Kind and rank are the same as in the records of the news page and the texture swap, so
// these two values set no order among the three.
VARO_STARTUP_RECORD(kListViewClassesRecord, varo::StartupKind::kClassRegistration, varo::kStartupRankGame,
                    &CompleteListViewClassesAtStartup, nullptr, nullptr);

}  // namespace menu_list_view_classes_detail
}  // namespace vesk
