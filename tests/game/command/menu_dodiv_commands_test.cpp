// The main menu's dodiv and skill page commands: the dodiv or skill id under a list's cursor
// (empty lists, id 0 and positions past the ids give 0), the focus moved to and from a dodiv
// list's cursor, the lists rebuilt for the selected member, and a character's style index,
// learned count and skill lists through the play data; the views made by class name on their
// list layer's model and bound by its set-up event.
#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "engine/file/res_text.h"
#include "engine/foundation/hash.h"
#include "engine/menu/text/font_utility.h"
#include "engine/menu/text/grammar_text.h"
#include "engine/menu/menu_cursor.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/text/menu_text_component.h"
#include "engine/menu/text/system_font.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "engine/object/class_registry.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"
#include "game/command/mainmenu/lua_command_main_menu.h"
#include "game/command/menu/lua_command_menu.h"
#include "game/data/battle/battle_config.h"
#include "game/data/chara/chara_skill_learn.h"
#include "game/menu/main/menu_dodiv_panels.h"
#include "game/menu/main/menu_dodiv_views.h"
#include "game/menu/main/menu_skill_view.h"
#include "game/menu/battle/battle_item_view.h"
#include "game/menu/kingdom/equip_dev_list_view.h"
#include "game/menu/kingdom/funya_grow_lists.h"
#include "game/menu/main/inventory_view.h"
#include "game/menu/kingdom/kingdom_list_views.h"
#include "game/menu/kingdom/kingdom_material_stock_view.h"
#include "game/menu/kingdom/disenchant_list_view.h"
#include "game/menu/books/menu_help_list_view.h"
#include "game/menu/books/menu_leaf_book_view.h"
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
#include "game/save/access/chara_status_queries.h"
#include "game/save/flags/flag_queries.h"
#include "tests/engine/object/custom_param_fixture.h"
#include "tests/support/lua_command_runner.h"
#include "tests/support/play_data_root.h"
#include "tests/support/written_words.h"

namespace vesk {
namespace {

using varo::operator""_h;

class DodivCmdController final : public varo::IMenuController {
public:
    varo::CMenuObject* GetMenuObject(uint32_t menuId) override {
        return screen.IsInUse() && menuId == screen.m_menuId ? &screen : nullptr;
    }
    varo::CMenuObject screen;
};

class MenuDodivListCommands : public varo::test::CustomParamTest {
protected:
    void SetUp() override {
        varo::test::CustomParamTest::SetUp();
        previous = varo::GetCurrentMenuController();
        varo::SetCurrentMenuController(&controller);
        controller.screen.Reset("main_menu"_h);
        list = controller.screen.AddLayerObject("member_dodiv_list"_h);
        ASSERT_NE(list, nullptr);
        list->m_model = MakeObject("dodiv_list_obj");
        ASSERT_NE(list->m_model, nullptr);
        runner.SetMenuObj("main_menu"_h);
    }
    void TearDown() override {
        if (list != nullptr) {
            list->m_listView = nullptr;
            list->m_model = nullptr;  // the fixture's tree owns it
        }
        controller.screen.Reset(0);
        varo::SetCurrentMenuController(previous);
        varo::test::CustomParamTest::TearDown();
    }
    static std::string Layer(uint32_t offset = 0) {
        return ", " + std::to_string("member_dodiv_list"_h) + ", " + std::to_string(offset);
    }

    DodivCmdController controller;
    varo::IMenuController* previous = nullptr;
    varo::CMenuLayerObject* list = nullptr;
    test::LuaCommandRunner runner{&funcLuaMenuCommand, "funcLuaMenuCommand"};
};

template <class T>
bool IsMadeAs(const varo::CObjectLink* link) {
    return dynamic_cast<const T*>(link) != nullptr;
}

// Menu data names a game list view on a list layer's model: the class registry makes it there as
// a list view component, the layer's set-up event binds it to its layer, and the screen's commands
// reach it; once its model goes, the layer no longer holds it.
TEST_F(MenuDodivListCommands, MenuDataMakesTheViewsByNameAndTheLayerEventBindsThem) {
    const struct {
        const char* name;
        bool (*isMadeAs)(const varo::CObjectLink*);
    } views[] = {{"CMenuOptionView", &IsMadeAs<CMenuOptionView>},
                 {"CMenuPlayDataMemoryListView", &IsMadeAs<CMenuPlayDataMemoryListView>},
                 {"CMenuDodivView", &IsMadeAs<CMenuDodivView>},
                 {"CMenuDodivSkillView", &IsMadeAs<CMenuDodivSkillView>},
                 {"CMenuSkillView", &IsMadeAs<CMenuSkillView>},
                 {"CMenuStrategyFunyaList", &IsMadeAs<CMenuStrategyFunyaList>},
                 {"CMenuMusicListView", &IsMadeAs<CMenuMusicListView>},
                 {"CMenuSaveLoadListView", &IsMadeAs<CMenuSaveLoadListView>},
                 {"CMenuInventoryEquipView", &IsMadeAs<CMenuInventoryEquipView>},
                 {"CMenuQuestListView", &IsMadeAs<CMenuQuestListView>},
                 {"CMenuBattleItemView", &IsMadeAs<CMenuBattleItemView>},
                 {"CMenuMapListView", &IsMadeAs<CMenuMapListView>},
                 {"CMenuShopListView", &IsMadeAs<CMenuShopListView>},
                 {"CMenuShopSellListView", &IsMadeAs<CMenuShopSellListView>},
                 {"CMenuFunyaDevListView", &IsMadeAs<CMenuFunyaDevListView>},
                 {"CMenuFunyaGrowListView", &IsMadeAs<CMenuFunyaGrowListView>},
                 {"CMenuFunyaGrowItemListView", &IsMadeAs<CMenuFunyaGrowItemListView>},
                 {"CMenuEquipDevListView", &IsMadeAs<CMenuEquipDevListView>},
                 {"CMenuKingdomPeopleListView", &IsMadeAs<CMenuKingdomPeopleListView>},
                 {"CMenuKingdomBuildingListView", &IsMadeAs<CMenuKingdomBuildingListView>},
                 {"CMenuKingdomAbilityListView", &IsMadeAs<CMenuKingdomAbilityListView>},
                 {"CMenuKingdomRecipeListView", &IsMadeAs<CMenuKingdomRecipeListView>},
                 {"CMenuKingdomMaterialListView", &IsMadeAs<CMenuKingdomMaterialListView>},
                 {"CMenuKingdomMaterialStockView", &IsMadeAs<CMenuKingdomMaterialStockView>},
                 {"CMenuDisenchantListView", &IsMadeAs<CMenuDisenchantListView>},
                 {"CMenuMagicDevListView", &IsMadeAs<CMenuMagicDevListView>},
                 {"CMenuDodivDevListView", &IsMadeAs<CMenuDodivDevListView>},
                 {"CMenuCookListView", &IsMadeAs<CMenuCookListView>},
                 {"CMenuHelpListView", &IsMadeAs<CMenuHelpListView>},
                 {"CMenuLeafBookView", &IsMadeAs<CMenuLeafBookView>},
                 {"CMenuSpecialMonsterView", &IsMadeAs<CMenuSpecialMonsterView>},
                 {"CMenuFunyaPictorialBook", &IsMadeAs<CMenuFunyaPictorialBook>},
                 {"CMenuTalentPictorialBook", &IsMadeAs<CMenuTalentPictorialBook>},
                 {"CMenuListView", &IsMadeAs<varo::CMenuListView>}};
    for (const auto& v : views) {
        varo::CObject* holder = MakeObject(v.name);
        ASSERT_NE(holder, nullptr);
        auto* view = dynamic_cast<varo::CMenuListView*>(
            varo::CreateRegisteredObject(holder, 0, varo::CalcNameHash(v.name)));
        ASSERT_NE(view, nullptr) << v.name;
        EXPECT_TRUE(v.isMadeAs(view)) << v.name;
        EXPECT_EQ(view->GetObject(), holder) << v.name;
        ASSERT_NE(view->GetComponentType(), nullptr);
        EXPECT_EQ(view->GetComponentType()->GetPhaseMask(), varo::CMenuListView::kPhaseMask) << v.name;
    }

    // The member's dodiv list, on a layer laid out by index (no layout model of its own).
    list->m_model = nullptr;
    varo::CObject* holder = MakeObject("member_dodiv_list_model");
    auto* view = dynamic_cast<CMenuDodivView*>(varo::CreateRegisteredObject(holder, 0, "CMenuDodivView"_h));
    ASSERT_NE(view, nullptr);
    view->AddDodivId(0x61);
    EXPECT_EQ(runner.Run("CMND_GET_NOW_DODIV_VIEW_DODIV_ID", Layer()), "0") << "not bound yet";
    uint32_t ids[3] = {"main_menu"_h, "member_dodiv_list"_h, 0};
    holder->SendEvent(varo::CMenuListView::kEventSetupDone, ids, 3);
    EXPECT_EQ(list->m_listView, view);
    EXPECT_EQ(runner.Run("CMND_GET_NOW_DODIV_VIEW_DODIV_ID", Layer()), "97");
    varo::CObject::Delete(holder);
    varo::FlushPendingDeletes();
    EXPECT_EQ(list->m_listView, nullptr) << "the view let its layer go with its model";
    EXPECT_EQ(runner.Run("CMND_GET_NOW_DODIV_VIEW_DODIV_ID", Layer()), "0");
}

TEST_F(MenuDodivListCommands, TheIdUnderTheCursorOrZero) {
    CMenuDodivView view;
    view.Scroll().lineNum = 2;
    for (const char* command : {"CMND_GET_NOW_DODIV_VIEW_DODIV_ID", "CMND_GET_NOW_DODIV_VIEW_DODIV02_ID"}) {
        EXPECT_EQ(runner.Run(command, ", 1"), "false") << command << ": short";
        EXPECT_EQ(runner.Run(command, Layer()), "0") << command << ": no view";
        list->m_listView = &view;
        EXPECT_EQ(runner.Run(command, Layer()), "0") << command << ": empty list";
        view.AddDodivId(0x51);
        view.AddDodivId(0);
        view.AddDodivId(0x53);
        const struct {
            int32_t row, column;
            const char* id;
        } cases[] = {{0, 0, "81"}, {0, 1, "0"}, {1, 0, "83"}, {1, 1, "0"}, {4, 0, "0"}};
        for (const auto& c : cases) {
            view.Scroll().cursorRow = c.row;
            view.Scroll().cursorColumn = c.column;
            EXPECT_EQ(runner.Run(command, Layer()), c.id) << command << " at " << c.row << "," << c.column;
        }
        EXPECT_EQ(runner.Run(command, Layer(1)), "0") << "no second copy";
        view.m_dodivCount = 0;
        list->m_listView = nullptr;
    }
}

TEST_F(MenuDodivListCommands, TheSkillListIsRebuiltForTheSelectedMember) {
    varo::CMenuLayerObject* skills = controller.screen.AddLayerObject("dodiv_skill_list"_h);
    ASSERT_NE(skills, nullptr);
    EXPECT_EQ(runner.Run("CMND_UPDATE_DODIV_SKILL_INFO"), "false") << "short";
    EXPECT_EQ(runner.Run("CMND_UPDATE_DODIV_SKILL_INFO", ", 0"), "true") << "no view";
    CMenuDodivSkillView view;
    view.m_charaHandle = 0x55;
    view.m_visibleCount = 3;
    view.Scroll().cursorRow = 2;
    skills->m_listView = &view;
    EXPECT_EQ(runner.Run("CMND_UPDATE_DODIV_SKILL_INFO", ", 0"), "true");
    EXPECT_EQ(view.m_charaHandle, 0u) << "no main menu: no member";
    EXPECT_EQ(view.m_visibleCount, 3u) << "no member: the list as it was";
    EXPECT_EQ(view.GetCursorIndex(), 0) << "reset to the top";
    skills->m_listView = nullptr;
}

TEST_F(MenuDodivListCommands, TheDodivListIsRebuiltForTheSelectedMember) {
    const std::string layer = ", " + std::to_string("member_dodiv_list"_h);
    EXPECT_EQ(runner.Run("CMND_UPDATE_DODIV_LIST_NAME"), "false") << "short";
    EXPECT_EQ(runner.Run("CMND_UPDATE_DODIV_LIST_NAME", layer), "true") << "no view";
    CMenuDodivView view;
    view.m_charaHandle = 0x55;
    view.AddDodivId(0x51);
    view.AddDodivId(0x52);
    view.Scroll().cursorRow = 1;
    list->m_listView = &view;
    EXPECT_EQ(runner.Run("CMND_UPDATE_DODIV_LIST_NAME", layer), "true");
    EXPECT_EQ(view.m_charaHandle, 0u) << "no main menu: no member";
    EXPECT_EQ(view.m_dodivCount, 2u) << "no member: the list as it was";
    EXPECT_EQ(view.GetCursorIndex(), 0) << "reset to the top";
    EXPECT_EQ(runner.Run("CMND_UPDATE_DODIV_LIST_NAME", ", 5"), "true") << "no layer";
    list->m_listView = nullptr;
}

TEST_F(MenuDodivListCommands, SkillListReadsAndTheTypeForTheNextRebuild) {
    CMenuSkillView view;
    EXPECT_EQ(runner.Run("CMND_GET_NOW_SKILL_VIEW_SKILL_ID", Layer()), "0") << "no view";
    EXPECT_EQ(runner.Run("CMND_GET_NOW_SKILL_VIEW_SKILL_ID", ", 1"), "0") << "short";
    list->m_listView = &view;
    EXPECT_EQ(runner.Run("CMND_GET_NOW_SKILL_VIEW_SKILL_ID", Layer()), "0") << "empty";
    view.m_skillIds[0] = 0x31;
    view.m_skillIds[1] = 0x32;
    view.m_skillCount = 2;
    view.Scroll().cursorRow = 1;
    EXPECT_EQ(runner.Run("CMND_GET_NOW_SKILL_VIEW_SKILL_ID", Layer()), "50");
    const std::string layer = ", " + std::to_string("member_dodiv_list"_h);
    EXPECT_EQ(runner.Run("CMND_SET_SKILL_VIEW_TYPE", layer + ", 257"), "true");
    EXPECT_EQ(view.m_viewType, 1) << "low 8 bits";
    EXPECT_EQ(view.m_skillCount, 2u) << "the shown list waits for the next rebuild";
    EXPECT_EQ(runner.Run("CMND_SEND_CHARA_HDL_TO_SKILL_VIEW", layer), "true");
    EXPECT_EQ(view.m_skillCount, 0u) << "no main menu: no member, an empty list";
    EXPECT_EQ(view.GetCursorIndex(), -1) << "an empty list has no current item";
    EXPECT_EQ(view.GetScroll().cursorRow, 0) << "its cursor reset to the top";
    EXPECT_EQ(runner.Run("CMND_SEND_CHARA_HDL_TO_SKILL_VIEW", ", 5"), "true") << "no layer";
}

TEST_F(MenuDodivListCommands, FocusMovesTheCursorAndItsRange) {
    auto* cursor =
        static_cast<varo::CMenuCursorCtrl*>(varo::CreateRegisteredObject(list->m_model, 0, "CMenuCursorCtrl"_h));
    ASSERT_NE(cursor, nullptr);
    const std::string layer = ", " + std::to_string("member_dodiv_list"_h);
    EXPECT_EQ(runner.Run("CMND_SET_NOW_DODIV_FOCUS", layer), "false") << "short";
    list->m_focusCount = 2;
    EXPECT_EQ(runner.Run("CMND_SET_NOW_DODIV_FOCUS", layer + ", false, 6"), "true");
    EXPECT_FALSE(cursor->m_isDrawEnable);
    EXPECT_EQ(list->m_focusCount, 2) << "turning the focus off keeps the range";
    EXPECT_EQ(runner.Run("CMND_SET_NOW_DODIV_FOCUS", layer + ", true, 5"), "true");
    EXPECT_TRUE(cursor->m_isDrawEnable);
    EXPECT_EQ(list->m_focusCount, 5);
    EXPECT_EQ(runner.Run("CMND_SET_NOW_DODIV_FOCUS", layer + ", true, 261"), "true");
    EXPECT_EQ(list->m_focusCount, 5) << "the low 8 bits";
    EXPECT_EQ(runner.Run("CMND_SET_NOW_DODIV_FOCUS", ", 5, true, 3"), "true") << "another layer: nothing";
    EXPECT_EQ(list->m_focusCount, 5);
    runner.SetMenuObj(-1);
    EXPECT_EQ(runner.Run("CMND_SET_NOW_DODIV_FOCUS", layer + ", false"), "true") << "no calling screen";
    EXPECT_TRUE(cursor->m_isDrawEnable) << "left as it was";
}

TEST(MenuDodivStyleCommands, StyleIndexAndLearnedCountOfACharacter) {
    test::PlayDataRootFixture data;
    data.SetCharaParams({{0x7301, 1, nullptr}});
    const CharaHandle hero = CreateCharaStatus(0, 0x7301, 1);
    ASSERT_TRUE(hero);
    test::LuaCommandRunner runner{&funcLuaMenuCommand, "funcLuaMenuCommand"};
    const std::string arg = ", " + std::to_string(hero.value);
    const struct {
        const char* style;
        const char* result;
    } cases[] = {{"dodiv_00_classic", "0"}, {"dodiv_01_maid", "1"}, {"dodiv_02_pedigree", "2"}, {"dodiv_03", "true"}};
    for (const auto& c : cases) {
        SetCharaDodivStyle(hero, varo::CalcNameHash(c.style));
        EXPECT_EQ(runner.Run("CMND_GET_DODIV_INDEX", arg), c.result) << c.style;
    }
    EXPECT_EQ(runner.Run("CMND_GET_DODIV_INDEX", ", 99"), "true") << "no character: nothing pushed";
    EXPECT_EQ(runner.Run("CMND_GET_DODIV_LEARN_NUM", ", 99"), "0");
    EXPECT_EQ(runner.Run("CMND_GET_DODIV_LEARN_NUM", arg), "0") << "nothing learned";

    // Three classic-style records, bits 0-2 of one flag: the first and the third learned.
    data.SetFlags(GameDataSlot::FlagConfig, kFlagListInt, {{"dodiv_cmd_bits", 0}});
    std::vector<DodivLearnCfgRecord> cfgs(3);
    const char* ids[] = {"bld_010", "bld_020", "dodiv_cmd_t3"};
    std::vector<DodivLearnIndexEntry> index;
    for (uint16_t i = 0; i < 3; ++i) {
        cfgs[i].id = static_cast<int32_t>(varo::CalcNameHash(ids[i]));
        cfgs[i].flagId = static_cast<int32_t>("dodiv_cmd_bits"_h);
        cfgs[i].value3 = i;
        cfgs[i].position = i;
        cfgs[i].values4[0] = 0x61 + 2 * i;  // the entry's two technique ids
        cfgs[i].values4[1] = 0x62 + 2 * i;
        index.push_back({(uint64_t{0x7301} << 32) | static_cast<uint32_t>(cfgs[i].id), i});
    }
    std::vector<DodivLearnInfoRecord> groups{{0x7301, "dodiv_00_classic"_h, 0, 0, 3}};
    auto& table = *data.Root().GetTable<GDSCharaSkillLearn>(GameDataSlot::CharaSkillLearn);
    table.m_lists.dodivCfgs.Init(cfgs.data(), 3);
    table.m_lists.dodivInfos.Init(groups.data(), 1);
    table.m_learnIndex.Init(index.data(), 3);
    table.m_learnIndex.SortOnce();
    table.MarkLoaded(nullptr, 0);
    const uint32_t bits = "dodiv_cmd_bits"_h;
    SetGlobalIntFlag(&bits, 0x5);
    SetCharaDodivStyle(hero, "dodiv_00_classic"_h);
    EXPECT_EQ(runner.Run("CMND_GET_DODIV_LEARN_NUM", arg), "2") << "two for each base dodiv learned";

    // The member's dodiv list: the two technique ids of each base entry learned in its own style.
    CMenuDodivView dodivView;
    dodivView.m_charaHandle = hero.value;
    ASSERT_TRUE(dodivView.BuildDodivList());
    ASSERT_EQ(dodivView.m_dodivCount, 2u) << "bld_020's bit is clear";
    EXPECT_EQ(dodivView.m_dodivIds[0], 0x61u);
    EXPECT_EQ(dodivView.m_dodivIds[1], 0x62u);
    SetCharaDodivStyle(hero, "dodiv_01_maid"_h);
    ASSERT_TRUE(dodivView.BuildDodivList());
    EXPECT_EQ(dodivView.m_dodivCount, 0u) << "learned in another style";
    dodivView.AddDodivId(0x70);
    dodivView.m_charaHandle = 0x99;
    EXPECT_FALSE(dodivView.BuildDodivList());
    EXPECT_EQ(dodivView.m_dodivCount, 1u) << "no character: the list as it was";
    SetCharaDodivStyle(hero, "dodiv_00_classic"_h);

    // The dodiv skill list scans a fixed number of the style's records: classic scans five, past
    // this three-record table, so the list is left as it was; a scan of three keeps the learned
    // first and third records, which close up.
    CMenuDodivSkillView view;
    EXPECT_EQ(view.m_scanCounts[0], 5);
    EXPECT_EQ(view.m_scanCounts[1], 12);
    EXPECT_EQ(view.m_scanCounts[2], 17);
    view.m_charaHandle = hero.value;
    view.BuildSkillList();
    EXPECT_EQ(view.m_visibleCount, 0u) << "no skill texts: nothing built";
    data.SetTexts(GameDataSlot::BattleSkillText, {});
    view.m_visibleCount = 1;
    view.BuildSkillList();
    EXPECT_EQ(view.m_visibleCount, 1u) << "the scan ran past the table: the list as it was";
    view.m_scanCounts[0] = 3;
    view.BuildSkillList();
    ASSERT_EQ(view.m_visibleCount, 2u);
    EXPECT_EQ(view.m_recordIndexes[0], 0u);
    EXPECT_EQ(view.m_recordIndexes[1], 2u);
    EXPECT_EQ(view.GetTechniqueId(1), static_cast<uint32_t>(cfgs[2].id));
    EXPECT_EQ(view.GetTechniqueId(2), 0u) << "past the list";
    SetCharaDodivStyle(hero, "dodiv_03"_h);
    view.m_visibleCount = 0;
    view.BuildSkillList();
    EXPECT_EQ(view.m_visibleCount, 2u) << "a style outside the table scans the first style's records";
    SetCharaDodivStyle(hero, "dodiv_01_maid"_h);
    view.BuildSkillList();
    EXPECT_EQ(view.m_visibleCount, 2u) << "no records of that style: the list as it was";
    data.Unload(GameDataSlot::BattleSkillText);

    // The skill list: learned skills of the run (type 0), filled skill slots (type 1).
    data.SetFlags(GameDataSlot::FlagConfig, kFlagListSkill, {{"dodiv_cmd_lrn_a", 0}, {"dodiv_cmd_lrn_b", 1}});
    std::vector<SkillLearnCfgRecord> skills(3);
    const char* learnFlags[] = {"dodiv_cmd_lrn_a", "dodiv_cmd_lrn_b", "dodiv_cmd_lrn_a"};
    for (int32_t i = 0; i < 3; ++i) {
        skills[i].skillId = 40 + i;
        skills[i].flagId = static_cast<int32_t>(varo::CalcNameHash(learnFlags[i]));
    }
    std::vector<SkillLearnInfoRecord> runs{{0x7301, 0, 3}};
    table.m_lists.skillCfgs.Init(skills.data(), 3);
    table.m_lists.skills.Init(runs.data(), 1);
    table.m_lists.skills.SortOnce();
    EXPECT_EQ(runner.Run("CMND_GET_SKILL_LEARN_NUM", arg), "0") << "nothing learnt";
    const uint32_t learnedA = "dodiv_cmd_lrn_a"_h;
    SetGlobalSkillLearnFlag(&learnedA);
    EXPECT_EQ(runner.Run("CMND_GET_SKILL_LEARN_NUM", arg), "2") << "two records keep their skill in one flag";
    EXPECT_EQ(runner.Run("CMND_GET_SKILL_LEARN_NUM", ", 99"), "0") << "no character";
    EXPECT_EQ(runner.Run("CMND_GET_SKILL_LEARN_NUM"), "0") << "no handle";
    CMenuSkillView skillView;
    skillView.m_charaHandle = hero.value;
    ASSERT_TRUE(skillView.BuildSkillList());
    ASSERT_EQ(skillView.m_skillCount, 2u);
    EXPECT_EQ(skillView.m_skillIds[0], 40u);
    EXPECT_EQ(skillView.m_skillIds[1], 42u);
    skillView.m_charaHandle = 0x99;
    EXPECT_FALSE(skillView.BuildSkillList());
    EXPECT_EQ(skillView.m_skillCount, 0u);

    table.m_lists.ForEachList([](auto& list) { list.Clear(); });
    table.m_learnIndex.Clear();
}

// A panel layer with text parts of the given names, each starting as "old".
struct DodivPanelTexts {
    DodivPanelTexts(varo::CMenuObject& screen, uint32_t layerHash, std::initializer_list<uint32_t> parts)
        : DodivPanelTexts(screen.AddLayerObject(layerHash), parts) {}
    DodivPanelTexts(varo::CMenuLayerObject* onLayer, std::initializer_list<uint32_t> parts) {
        layer = onLayer;
        texts.resize(parts.size());
        size_t i = 0;
        for (const uint32_t part : parts) {
            names.push_back(part);
            texts[i].SetFontId(0);
            texts[i].SetString("old");
            if (layer != nullptr) varo::AddMenuLayerTextPart(*layer, part, &texts[i]);
            ++i;
        }
    }
    ~DodivPanelTexts() {
        for (varo::CMenuText& text : texts) text.SetString(nullptr);
    }
    std::string Of(uint32_t part) const {
        for (size_t i = 0; i < names.size(); ++i) {
            if (names[i] == part) return texts[i].GetMessage() != nullptr ? texts[i].GetMessage() : "";
        }
        return "(no part)";
    }
    varo::CMenuLayerObject* layer = nullptr;
    std::vector<uint32_t> names;
    std::deque<varo::CMenuText> texts;
};

// The member's dodiv panels over a pedigree-style hero with two equipped techniques (one of them
// the special one) and a charge entry that raises the first one's level.
class MenuDodivPanels : public MenuDodivListCommands {
protected:
    void SetUp() override {
        MenuDodivListCommands::SetUp();
        // Text parts keep their strings through the system font, one string entry each.
        ASSERT_TRUE(varo::CreateGlyphCache(64, 7));
        ASSERT_TRUE(varo::CreateSystemFonts(1));
        ASSERT_TRUE(varo::GetSystemFont(0)->Setup({}, nullptr));
        data.SetCharaParams({{0x7301, 1, nullptr}});
        hero = CreateCharaStatus(0, 0x7301, 1);
        ASSERT_TRUE(hero);
        SetCharaDodivStyle(hero, "dodiv_02_pedigree"_h);
        SetCharaDodivSlot(hero, 0x901, 0);
        SetCharaDodivSlot(hero, 0x902, 1);
        technics = {{0x901, 0, "t_icon_slash"_h, "tn_slash"_h, "td_slash"_h},
                    {0x902, 0, "t_icon_nova"_h, "tecname_dodiv02_050"_h, 0},
                    {"dodiv01_010"_h, 0, 0, "tecname_dodiv01_010"_h, 0},
                    {"dodiv_02_pedigree"_h, 0, 0, "dodiv_02_pedigree"_h, 0}};
        GDSBattleTechnic& table = Technics();
        table.m_technics.Init(technics.data(), static_cast<uint32_t>(technics.size()));
        table.m_technics.SortOnce();
        table.MarkLoaded(nullptr, 0);
        data.SetTexts(GameDataSlot::BattleSkillText, {{"td_slash", "Cuts deep"}});
        const std::pair<const char*, const char*> nouns[] = {{"tn_slash", "Slash"},
                                                             {"tecname_dodiv02_050", "Nova"},
                                                             {"tecname_dodiv01_010", "Sweep"},
                                                             {"tecname_dodiv01_020", "Dust"},
                                                             {"dodiv_02_pedigree", "Pedigree"},
                                                             {"dodiv_01_maid", "Maid"}};
        for (const auto& [id, text] : nouns) {
            varo::NounInfoRecord word{};
            word.forms[0] = text;
            word.idHash = varo::CalcNameHash(id);
            words.push_back(word);
        }
        varo::CResText& texts = *data.Root().GetTable<varo::CResText>(GameDataSlot::BattleSkillText);
        texts.m_nouns.Init(words.data(), static_cast<uint32_t>(words.size()));
        texts.m_nouns.SortOnce();

        // "bld_011", learned in the pedigree style: its first technique 0x901, a step of 2.
        data.SetFlags(GameDataSlot::FlagConfig, kFlagListInt, {{"dodiv_panel_bits", 0}});
        // "bld_010", learned in the same style, lists the two equipped techniques.
        cfgs.resize(2);
        cfgs[0].id = static_cast<int32_t>("bld_011"_h);
        cfgs[0].flagId = static_cast<int32_t>("dodiv_panel_bits"_h);
        cfgs[0].values4[0] = 0x901;
        cfgs[0].floats[0] = 2.0f;
        cfgs[1].id = static_cast<int32_t>("bld_010"_h);
        cfgs[1].flagId = static_cast<int32_t>("dodiv_panel_bits"_h);
        cfgs[1].values4[0] = 0x901;
        cfgs[1].values4[1] = 0x902;
        cfgs[1].position = 1;
        index = {{(uint64_t{0x7301} << 32) | "bld_011"_h, 0}, {(uint64_t{0x7301} << 32) | "bld_010"_h, 1}};
        groups = {{0x7301, "dodiv_02_pedigree"_h, 0, 0, 2}};
        GDSCharaSkillLearn& learn = *data.Root().GetTable<GDSCharaSkillLearn>(GameDataSlot::CharaSkillLearn);
        learn.m_lists.dodivCfgs.Init(cfgs.data(), 2);
        learn.m_lists.dodivInfos.Init(groups.data(), 1);
        learn.m_learnIndex.Init(index.data(), 2);
        learn.MarkLoaded(nullptr, 0);
        const uint32_t bits = "dodiv_panel_bits"_h;
        SetGlobalIntFlag(&bits, 1);
    }
    void TearDown() override {
        GDSCharaSkillLearn& learn = *data.Root().GetTable<GDSCharaSkillLearn>(GameDataSlot::CharaSkillLearn);
        learn.m_lists.ForEachList([](auto& list) { list.Clear(); });
        learn.m_learnIndex.Clear();
        Technics().m_technics.Clear();
        data.Root().GetTable<varo::CResText>(GameDataSlot::BattleSkillText)->m_nouns.Clear();
        varo::ReleaseFontUtility();
        MenuDodivListCommands::TearDown();
    }
    GDSBattleTechnic& Technics() { return *data.Root().GetTable<GDSBattleTechnic>(GameDataSlot::BattleTechnic); }
    // What a word looks like once written into a sentence.
    std::string Named(const char* id) const {
        return test::WrittenWord(words, id);
    }

    test::PlayDataRootFixture data;
    CharaHandle hero;
    std::vector<TechnicRecord> technics;
    std::vector<varo::NounInfoRecord> words;
    std::vector<DodivLearnCfgRecord> cfgs;
    std::vector<DodivLearnIndexEntry> index;
    std::vector<DodivLearnInfoRecord> groups;
};

// The entry of one technique: id 0 and an id without a record leave it as it was; otherwise its
// id, the caller's value, the record's icon and its name and description (null where the record
// names none or the texts lack it).
TEST_F(MenuDodivPanels, ASkillInfoEntryTakesItsRecordsWordsOrNothing) {
    SkillInfoEntry entry;
    entry.level = 9;
    entry.techniqueId = 0x55;
    for (const uint32_t id : {0u, 0x999u}) {
        EXPECT_FALSE(FillSkillInfoEntry(entry, id, 4)) << id;
        EXPECT_EQ(entry.level, 9);
        EXPECT_EQ(entry.techniqueId, 0x55u);
    }
    ASSERT_TRUE(FillSkillInfoEntry(entry, 0x901, 4));
    EXPECT_EQ(entry.techniqueId, 0x901u);
    EXPECT_EQ(entry.level, 4);
    EXPECT_EQ(entry.iconId, "t_icon_slash"_h);
    ASSERT_NE(entry.name, nullptr);
    EXPECT_EQ(entry.name->idHash, "tn_slash"_h);
    EXPECT_STREQ(entry.description, "Cuts deep");
    ASSERT_TRUE(FillSkillInfoEntry(entry, "dodiv_02_pedigree"_h, 0));
    EXPECT_EQ(entry.description, nullptr) << "no description id";
    ASSERT_TRUE(FillSkillInfoEntry(entry, "dodiv01_010"_h, 0));
    EXPECT_EQ(entry.iconId, 0u);
    EXPECT_NE(entry.name, nullptr);
    data.Unload(GameDataSlot::BattleSkillText);
    ASSERT_TRUE(FillSkillInfoEntry(entry, 0x901, 1));
    EXPECT_EQ(entry.name, nullptr) << "no word table";
    EXPECT_EQ(entry.description, nullptr);
}

TEST_F(MenuDodivPanels, TheInfoPanelDescribesTheSlotsTechnique) {
    DodivPanelTexts panel(controller.screen, "member_dodiv_skill_info"_h,
                          {"_text_gkiname00"_h, "_text_gkinfo00"_h, "_text_para_title00"_h, "_text_para_title01"_h,
                           "_text_para_count00"_h, "_text_para_count01"_h});
    ASSERT_NE(panel.layer, nullptr);
    EXPECT_EQ(GetDodivLevel(hero.value, 0x901), 3) << "1 and the charge entry's step";
    EXPECT_EQ(GetDodivLevel(hero.value, 0x902), 1);

    ASSERT_TRUE(FillDodivInfoData(controller.screen, 0, hero.value));
    EXPECT_EQ(panel.Of("_text_gkiname00"_h), Named("tn_slash"));
    EXPECT_EQ(panel.Of("_text_gkinfo00"_h), "Cuts deep");
    EXPECT_EQ(panel.Of("_text_para_count01"_h), "3");
    EXPECT_EQ(panel.Of("_text_para_title01"_h), "") << "the screen has no texts of its own";
    EXPECT_EQ(panel.Of("_text_para_count00"_h), "");

    ASSERT_TRUE(FillDodivInfoData(controller.screen, 1, hero.value));
    EXPECT_EQ(panel.Of("_text_gkiname00"_h), Named("tecname_dodiv02_050"));
    EXPECT_EQ(panel.Of("_text_gkinfo00"_h), "") << "no description";
    EXPECT_EQ(panel.Of("_text_para_count00"_h), "400") << "the special technique's power";
    EXPECT_EQ(panel.Of("_text_para_count01"_h), "1");

    // A maid has its two fixed techniques whatever it equipped; slot 3 gives the first again.
    SetCharaDodivStyle(hero, "dodiv_01_maid"_h);
    ASSERT_TRUE(FillDodivInfoData(controller.screen, 3, hero.value));
    EXPECT_EQ(panel.Of("_text_gkiname00"_h), Named("tecname_dodiv01_010"));
    EXPECT_EQ(panel.Of("_text_para_count01"_h), "") << "no use count for the maid's techniques";
    ASSERT_TRUE(FillDodivInfoData(controller.screen, 1, hero.value));
    EXPECT_EQ(panel.Of("_text_gkiname00"_h), "") << "\"dodiv01_020\" has no technic record: all emptied";
    EXPECT_EQ(panel.Of("_text_para_count01"_h), "");

    // Nothing changes without the skill texts.
    SetCharaDodivStyle(hero, "dodiv_02_pedigree"_h);
    ASSERT_TRUE(FillDodivInfoData(controller.screen, 0, hero.value));
    data.Unload(GameDataSlot::BattleSkillText);
    EXPECT_FALSE(FillDodivInfoData(controller.screen, 1, hero.value));
    EXPECT_EQ(panel.Of("_text_gkiname00"_h), Named("tn_slash"));
}

TEST_F(MenuDodivPanels, TheCommandsFillThePanelsOfTheCallingScreen) {
    DodivPanelTexts panel(controller.screen, "member_dodiv_skill_info"_h, {"_text_gkiname00"_h, "_text_para_count01"_h});
    EXPECT_EQ(runner.Run("CMND_UPDATE_DODIV_INFO_DATA"), "false") << "short";
    EXPECT_EQ(runner.Run("CMND_UPDATE_DODIV_INFO_DATA", ", 0"), "true");
    EXPECT_EQ(panel.Of("_text_gkiname00"_h), "") << "no main menu: no member, no technique";

    DodivPanelTexts item(controller.screen, "member_dodiv_list_item"_h, {"_text_gkiname01"_h});
    std::vector<std::unique_ptr<DodivPanelTexts>> rows;
    for (int i = 0; i < 4; ++i) {
        rows.push_back(std::make_unique<DodivPanelTexts>(
            controller.screen, "member_dodiv_list_param"_h,
            std::initializer_list<uint32_t>{"_text_gkiname00"_h, "_text_gkiname01"_h, "_text_use_count02"_h}));
    }
    const std::string arg = ", " + std::to_string(hero.value);
    EXPECT_EQ(runner.Run("CMND_UPDATE_DODIV_NAME"), "false") << "short";
    EXPECT_EQ(runner.Run("CMND_UPDATE_DODIV_NAME", arg), "true");
    EXPECT_EQ(item.Of("_text_gkiname01"_h), Named("dodiv_02_pedigree"));
    // The pedigree rows: the four equipped slots, two of them empty.
    EXPECT_EQ(rows[0]->Of("_text_gkiname01"_h), Named("tn_slash"));
    EXPECT_EQ(rows[0]->Of("_text_use_count02"_h), "3");
    EXPECT_EQ(rows[1]->Of("_text_gkiname01"_h), Named("tecname_dodiv02_050"));
    EXPECT_EQ(rows[2]->Of("_text_gkiname01"_h), "");
    EXPECT_EQ(rows[3]->Of("_text_use_count02"_h), "");

    SetCharaDodivStyle(hero, "dodiv_01_maid"_h);
    EXPECT_EQ(runner.Run("CMND_UPDATE_DODIV_NAME", arg), "true");
    EXPECT_EQ(item.Of("_text_gkiname01"_h), Named("dodiv_01_maid"));
    EXPECT_EQ(rows[0]->Of("_text_gkiname00"_h), Named("tecname_dodiv01_010"));
    EXPECT_EQ(rows[1]->Of("_text_gkiname00"_h), Named("tecname_dodiv01_020"));
    EXPECT_EQ(rows[1]->Of("_text_gkiname01"_h), "");
    EXPECT_EQ(rows[2]->Of("_text_gkiname00"_h), "") << "the maid's rows 2 and 3 are emptied";

    // A style outside the three keeps the name and lays the rows out as the classic ones.
    SetCharaDodivStyle(hero, "dodiv_03_other"_h);
    EXPECT_EQ(runner.Run("CMND_UPDATE_DODIV_NAME", arg), "true");
    EXPECT_EQ(item.Of("_text_gkiname01"_h), Named("dodiv_01_maid"));
    EXPECT_EQ(rows[0]->Of("_text_gkiname00"_h), "");

    runner.SetMenuObj(-1);
    SetCharaDodivStyle(hero, "dodiv_02_pedigree"_h);
    EXPECT_EQ(runner.Run("CMND_UPDATE_DODIV_NAME", arg), "true") << "no calling screen";
    EXPECT_EQ(item.Of("_text_gkiname01"_h), Named("dodiv_01_maid")) << "nothing changed";
}

// The dodiv items of the member pages through the main menu's command: each copy of the list
// layer shows the entry of its own number, its part names from the naming table of copy 0.
TEST_F(MenuDodivPanels, TheMainMenuCommandFillsTheItemOfEachCopy) {
    varo::CMenuLayerObject* copies[3] = {list, controller.screen.AddLayerObject("member_dodiv_list"_h),
                                         controller.screen.AddLayerObject("member_dodiv_list"_h)};
    for (int i = 1; i < 3; ++i) {
        ASSERT_NE(copies[i], nullptr);
        copies[i]->m_model = MakeObject(i == 1 ? "dodiv_item_1" : "dodiv_item_2");
    }
    auto* naming = dynamic_cast<varo::CMenuNamingSetting*>(list->m_model->FindProperty("CMenuNamingSetting"_h, true));
    ASSERT_NE(naming, nullptr);
    ASSERT_TRUE(naming->Create(list->m_model->GetMemHandle(), 3, 3));
    ASSERT_TRUE(naming->AddGroup("text_skill"_h, "item_skill", 0, 0));
    ASSERT_TRUE(naming->AddGroup("text_power"_h, "item_power", 0, 0));
    ASSERT_TRUE(naming->AddGroup("text_mp"_h, "item_mp", 0, 0));
    naming->Sort();
    std::vector<std::unique_ptr<DodivPanelTexts>> items;
    for (varo::CMenuLayerObject* copy : copies) {
        items.push_back(std::make_unique<DodivPanelTexts>(
            copy, std::initializer_list<uint32_t>{"item_skill"_h, "item_power"_h, "item_mp"_h}));
    }
    DodivPanelTexts panel(controller.screen, "member_dodiv_skill_info"_h,
                          {"_text_gkiname00"_h, "_text_gkinfo00"_h, "_text_para_count00"_h, "_text_para_count01"_h});
    test::LuaCommandRunner mainMenu{&funcLuaMainMenuCommand, "funcLuaMainMenuCommand"};
    mainMenu.SetMenuObj("main_menu"_h);
    const auto run = [&](int copy) {
        return mainMenu.Run("UPDATE_MEMBER_DODIV_ITEM", Layer(copy) + ", " + std::to_string(hero.value));
    };
    EXPECT_EQ(mainMenu.Run("UPDATE_MEMBER_DODIV_ITEM", ", " + std::to_string("member_dodiv_list"_h)), "false") << "short";

    // Entry 0: "bld_010"'s first technique, its level raised by "bld_011".
    EXPECT_EQ(run(0), "true");
    EXPECT_EQ(items[0]->Of("item_skill"_h), Named("tn_slash"));
    EXPECT_EQ(items[0]->Of("item_mp"_h), "3");
    EXPECT_EQ(items[0]->Of("item_power"_h), "");
    EXPECT_EQ(panel.Of("_text_gkiname00"_h), Named("tn_slash"));
    EXPECT_EQ(panel.Of("_text_gkinfo00"_h), "Cuts deep");
    EXPECT_EQ(panel.Of("_text_para_count01"_h), "3");
    // Entry 1: the special technique's power on the item and the panel.
    EXPECT_EQ(run(1), "true");
    EXPECT_EQ(items[1]->Of("item_skill"_h), Named("tecname_dodiv02_050"));
    EXPECT_EQ(items[1]->Of("item_power"_h), "400");
    EXPECT_EQ(panel.Of("_text_para_count00"_h), "400");
    // Entry 2 is past the list: the item is emptied, the panel's counts too.
    EXPECT_EQ(run(2), "true");
    EXPECT_EQ(items[2]->Of("item_skill"_h), "");
    EXPECT_EQ(items[2]->Of("item_mp"_h), "");
    EXPECT_EQ(panel.Of("_text_para_count00"_h), "");
    EXPECT_EQ(panel.Of("_text_gkiname00"_h), Named("tecname_dodiv02_050")) << "the name stays";
    // Another style: the member lists nothing learned in it.
    SetCharaDodivStyle(hero, "dodiv_01_maid"_h);
    EXPECT_EQ(run(0), "true");
    EXPECT_EQ(items[0]->Of("item_skill"_h), "");

    // Any other layer lists the opened styles: none is open, so its items are emptied.
    varo::CMenuLayerObject* style = controller.screen.AddLayerObject("dodiv_style_list"_h);
    ASSERT_NE(style, nullptr);
    style->m_model = MakeObject("style_item");
    auto* styleNaming = dynamic_cast<varo::CMenuNamingSetting*>(style->m_model->FindProperty("CMenuNamingSetting"_h, true));
    ASSERT_NE(styleNaming, nullptr);
    ASSERT_TRUE(styleNaming->Create(style->m_model->GetMemHandle(), 1, 1));
    ASSERT_TRUE(styleNaming->AddGroup("text_skill"_h, "style_skill", 0, 0));
    DodivPanelTexts styleItem(style, {"style_skill"_h});
    EXPECT_EQ(mainMenu.Run("UPDATE_MEMBER_DODIV_ITEM", ", " + std::to_string("dodiv_style_list"_h) + ", 0"), "true");
    EXPECT_EQ(styleItem.Of("style_skill"_h), "");

    // No calling screen, or no such copy: nothing changes.
    items[0]->texts[0].SetString("kept");
    EXPECT_EQ(mainMenu.Run("UPDATE_MEMBER_DODIV_ITEM", Layer(3) + ", 1"), "true");
    mainMenu.SetMenuObj(-1);
    EXPECT_EQ(run(0), "true");
    EXPECT_EQ(items[0]->Of("item_skill"_h), "kept");
    for (varo::CMenuLayerObject* layer : {copies[1], copies[2], style}) layer->m_model = nullptr;  // the tree owns them
}

}  // namespace
}  // namespace vesk
