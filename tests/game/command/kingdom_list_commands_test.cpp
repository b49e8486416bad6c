// The kingdom screens' list commands over a calling screen with people, building, ability, recipe
// and material lists, and the laboratory's and cooking screen's lists named by their screens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "game/command/kingdom/lua_command_kingdom.h"
#include "game/command/menu/lua_command_menu.h"
#include "game/data/chara/chara_skill_learn.h"
#include "game/data/kingdom/kingdom_mode_config.h"
#include "game/save/access/play_counters.h"
#include "game/menu/kingdom/kingdom_list_views.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/kingdom/kingdom_global_param.h"
#include "game/save/kingdom/kingdom_status.h"
#include "tests/support/kingdom_tables.h"
#include "tests/support/lua_command_runner.h"

namespace vesk {
namespace {

using varo::CHandle;
using varo::operator""_h;

// Stands in as the current menu controller, so commands reach the three screens by menu id. A
// lookup needs the screen to be in use and its id to match; otherwise it answers nullptr, which is
// how the tests act out a closed laboratory.
class KgListCmdController final : public varo::IMenuController {
public:
    varo::CMenuObject* GetMenuObject(uint32_t menuId) override {
        for (varo::CMenuObject* screen : {&kingdom, &laboratory, &cook})
            if (screen->IsInUse() && menuId == screen->m_menuId) return screen;
        return nullptr;
    }
    varo::CMenuObject kingdom, laboratory, cook;
};

// A list view owned by the calling screen's layer, as its set-up on that layer makes it.
template <class View>
struct OwnedList : View {
    // Writes the owner and layer names straight into the view, for tests that read a selection
    // without running the list's own set-up first.
    void Own(uint32_t menu, uint32_t layer) {
        this->m_owner = menu;
        this->m_listLayer = layer;
    }
};

// The screens' layers hold plain pointers to the views below. Members are destroyed in reverse
// order, so the views go before the controller and its screens, and TearDown has to detach them
// beforehand.
class KingdomListCommands : public ::testing::Test, public test::PlayDataRootFixture {
protected:
    void SetUp() override {
        SetKingdomGlobalParamDefaults();
        tables.AddBuilding("lab", 2, 3);
        tables.AddPeopleSkill("tech", {}, {3}, {});
        test::KingdomPerson p;
        p.skill = "tech";
        p.skills[1] = 1;
        for (uint32_t id : {1u, 2u}) {
            p.paramId = id;
            // Gives 40 for id 1 and 50 for id 2, so the second resident ranks above the first
            // wherever the list sorts by power.
            p.powers[0][1] = static_cast<uint16_t>(30 + 10 * id);
            tables.AddPerson(p);
        }
        p.paramId = 3;
        // The struct is reused, so this person keeps the power of 50 from the loop and differs
        // only in id and in having no skill. That is what the skill filter must leave out.
        p.skill = nullptr;
        tables.AddPerson(p);
        tables.AddAbility("ability_a", "lab", "learned_a", 0, 1000, 50, 7);
        tables.AddItemRow("lab", 501, 1, 1);
        tables.AddItemRow("lab", 502, 2, 1);  // from level 2 on
        tables.AddItemRow("lab", 503, 1, 1);
        // All table rows are added before this call; the building and the residents are created
        // after it.
        tables.Install();
        lab = K().CreateBuilding("lab"_h);
        // Level 1 counts as built, while level 0 hides the building's abilities. It also keeps
        // item 502 out of the material list until a test raises the level.
        K().GetBuilding(lab)->level = 1;
        // Index and id differ by one: residents[0] has id 1, and residents[1] has id 2 and the
        // higher power.
        for (uint32_t id = 1; id <= 3; ++id) residents.push_back(tables.AddResident(id));

        previous = varo::GetCurrentMenuController();
        varo::SetCurrentMenuController(&controller);
        controller.kingdom.Reset("kingdom_menu"_h);
        controller.laboratory.Reset("kingdom_laboratory"_h);
        controller.cook.Reset("cook_menu"_h);
        // The order of these calls fixes the indices into layers: 0 is the people list, 1 the
        // buildings, 2 the abilities. Tests pick their layer by these numbers, so a new list
        // belongs at the end.
        Attach(controller.kingdom, "people"_h, &people);
        Attach(controller.kingdom, "buildings"_h, &buildings);
        Attach(controller.kingdom, "abilities"_h, &abilities);
        Attach(controller.kingdom, "recipes"_h, &recipes);
        Attach(controller.kingdom, "materials"_h, &materials);
        Attach(controller.laboratory, "magic_dev_list"_h, &magic);
        Attach(controller.laboratory, "dodiv_dev_list"_h, &dodiv);
        Attach(controller.cook, "cook_list"_h, &cooking);
        // The recipe list never goes through OnSetup here, and the building and ability lists do
        // so only in their own tests, so their owner and layer are named by hand.
        buildings.Own("kingdom_menu"_h, "buildings"_h);
        abilities.Own("kingdom_menu"_h, "abilities"_h);
        recipes.Own("kingdom_menu"_h, "recipes"_h);
        lua.SetMenuObj("kingdom_menu"_h);
    }
    void Attach(varo::CMenuObject& screen, uint32_t name, varo::CMenuListView* view) {
        varo::CMenuLayerObject* layer = screen.AddLayerObject(name);
        // A failed assertion leaves this helper only, not SetUp, and adds nothing to layers.
        ASSERT_NE(layer, nullptr);
        layer->m_listView = view;
        layers.push_back(layer);
    }
    void TearDown() override {
        // The views are detached before the screens are reset, so no layer still refers to a view
        // the fixture owns. The controller is restored last because the current one is a global
        // pointer to a member of this fixture.
        for (varo::CMenuLayerObject* layer : layers) layer->m_listView = nullptr;
        for (varo::CMenuObject* screen : {&controller.kingdom, &controller.laboratory, &controller.cook}) screen->Reset(0);
        varo::SetCurrentMenuController(previous);
    }
    CGDDKingdomStatus& K() { return Data().kingdomStatus; }
    std::string Run(const char* command, const std::string& args = "") { return lua.Run(command, args); }
    // Builds the argument text with its leading comma, the layer's hash in decimal and then the
    // rest, which brings its own comma: a rest of ", 5" gives ", <hash>, 5".
    static std::string L(uint32_t layer, const std::string& rest = "") { return ", " + std::to_string(layer) + rest; }

    test::KingdomTables tables{*this};
    test::LuaCommandRunner lua{&funcLuaKingdomCommand, "funcLuaKingdomCommand"};
    CHandle lab;
    std::vector<CHandle> residents;
    KgListCmdController controller;
    varo::IMenuController* previous = nullptr;
    std::vector<varo::CMenuLayerObject*> layers;
    CMenuKingdomPeopleListView people;
    OwnedList<CMenuKingdomBuildingListView> buildings;
    OwnedList<CMenuKingdomAbilityListView> abilities;
    OwnedList<CMenuKingdomRecipeListView> recipes;
    CMenuKingdomMaterialListView materials;
    CMenuMagicDevListView magic;
    CMenuDodivDevListView dodiv;
    CMenuCookListView cooking;
};

// Pins the exact answer of each command when an argument or the list is missing. The answers are
// not uniform: several commands say "true" for a layer that does not exist, so a script cannot
// take "true" as proof that a list was found.
TEST_F(KingdomListCommands, ShortCallsAndMissingLists) {
    const struct {
        const char* command;
        std::string args;
        const char* answer;
    } cases[] = {
        {"CMND_KG_SET_SELECT_BUILDING_WORKER_HANDLE", L("people"_h), "0"},
        {"CMND_KG_SET_SELECT_BUILDING_WORKER_HANDLE", L("nowhere"_h, ", 5"), "true"},
        {"CMND_KG_GET_SELECTING_BUILDING_HDL", L("people"_h), "false"},
        {"CMND_KG_GET_SELECTING_BUILDING_HDL", L("buildings"_h, ", 0"), "0"},  // another list's kind
        {"CMND_KG_GET_SELECTING_BUILDING_HDL", L("people"_h, ", 3"), "0"},
        {"CMND_KG_PEOPLE_LIST_UPDATE_AGG", L("people"_h), "0"},
        {"CMND_KG_PEOPLE_LIST_UPDATE_AGG", L("nowhere"_h, ", 31"), "true"},
        {"CMND_KG_PEOPLE_LIST_GET_HANDLE", "", "0"},
        {"CMND_KG_PEOPLE_LIST_GET_HANDLE", L("nowhere"_h), "0"},
        {"CMND_KG_PEOPLE_LIST_SET_SKILL_ID", L("people"_h), "false"},
        {"CMND_KG_PEOPLE_LIST_SET_SKILL_ID", L("nowhere"_h, ", 1"), "0"},
        {"CMND_KG_PEOPLE_LIST_UPDATE_RANKUP_ICON", "", "0"},
        {"CMND_KG_PEOPLE_LIST_UPDATE_RANKUP_ICON", L("nowhere"_h), "false"},
        {"CMND_KG_ABILITY_LIST_GET_ABILITY_ID", L("nowhere"_h), "0"},
        {"CMND_KG_ABILITY_LIST_UPDATE_LAYER", L("people"_h), "0"},
        {"CMND_KG_ABILITY_LIST_UPDATE_LAYER", L("abilities"_h), "true"},
        {"CMND_KG_SET_ABILITY_ID_TO_RECIPE", L("recipes"_h), "0"},
        {"CMND_KG_SET_ABILITY_ID_TO_RECIPE", L("nowhere"_h, ", 1"), "true"},
        {"CMND_KG_GET_SELECT_ITEM_PARAM_ID", L("nowhere"_h), "true"},
        {"CMND_KG_GET_MATERIAL_NUM", L("nowhere"_h), "0"},
        {"CMND_KG_DEV_COOK_IS_KG_COOK_MODE", "", "false"},
    };
    for (const auto& c : cases) EXPECT_EQ(Run(c.command, c.args), c.answer) << c.command << c.args;
    // Without a calling screen the answer can differ from that for a missing layer:
    // CMND_KG_GET_SELECT_ITEM_PARAM_ID says "true" for an unknown layer above, but "0" here.
    lua.SetMenuObj(-1);
    for (const char* command : {"CMND_KG_PEOPLE_LIST_GET_HANDLE", "CMND_KG_GET_MATERIAL_NUM", "CMND_KG_GET_SELECT_ITEM_PARAM_ID"})
        EXPECT_EQ(Run(command, L("people"_h)), "0") << command << ": no calling screen";
}

// The people list set up on the calling screen: the script refills and filters it, names the
// worker about to be replaced, reads the resident under the cursor and where it works, and
// previews the building's power with that resident in the worker's place.
TEST_F(KingdomListCommands, ThePeopleListFiltersSelectsAndPreviewsThePower) {
    // The stronger resident works in the laboratory from the start. The later checks of where a
    // resident works, and of the building's unchanged power, rest on this.
    ASSERT_TRUE(K().SetBuildingWorker(lab, 0, residents[1]));
    people.OnEvent(varo::CMenuListView::kEventSetupDone, "kingdom_menu"_h, "people"_h, 0);
    EXPECT_EQ(people.GetItemCount(), 3) << "every resident, without a building context";
    EXPECT_EQ(Run("CMND_KG_PEOPLE_LIST_UPDATE_AGG", L("people"_h, ", 31")), "true");
    EXPECT_EQ(people.GetItemCount(), 3);
    // The command answers the number of rows left after filtering: two residents have the skill
    // and the third has none. An id that nobody has, such as 12345, empties the list.
    EXPECT_EQ(Run("CMND_KG_PEOPLE_LIST_SET_SKILL_ID", L("people"_h, ", " + std::to_string("tech"_h))), "2");
    EXPECT_EQ(people.GetItemCount(), 2);
    EXPECT_EQ(Run("CMND_KG_PEOPLE_LIST_SET_SKILL_ID", L("people"_h, ", 12345")), "0");
    EXPECT_EQ(people.GetItemCount(), 0);
    EXPECT_EQ(Run("CMND_KG_PEOPLE_LIST_GET_ALL_DEVPOWER", L("people"_h)), "0") << "no building selected";

    // In the laboratory's context the list sorts by the power for it, highest first.
    K().SetSelectedBuilding(lab);
    // The last filter left the list empty, so it is cleared before OnSetup runs again with a
    // building selected.
    people.SetSkillFilter(0);
    people.OnSetup(*layers[0]);
    EXPECT_EQ(Run("CMND_KG_PEOPLE_LIST_UPDATE_AGG", L("people"_h, ", 31")), "true");
    ASSERT_EQ(people.GetItemCount(), 3);
    // The expected powers are asked of the kingdom status instead of being written as figures.
    // They must differ, since equal powers would not settle which of the two comes first.
    const uint32_t one = K().GetResidentDevPower(residents[0], 1, "lab"_h);
    const uint32_t two = K().GetResidentDevPower(residents[1], 1, "lab"_h);
    ASSERT_GT(two, one);
    EXPECT_EQ(people.GetItem(0)->resident, residents[1]);
    EXPECT_EQ(people.GetItem(1)->resident, residents[0]);

    // The rows need a layer to be set up on. It is appended after the eight attached ones, so the
    // indices used elsewhere keep their meaning.
    varo::CMenuLayerObject* item = controller.kingdom.AddLayerObject("people_item"_h);
    ASSERT_NE(item, nullptr);
    layers.push_back(item);
    // Moving the cursor takes two steps in this test: the index is set, then the row is set up as
    // the selected one. The commands that follow read the resident of that row.
    people.SetSelectIndex(0);
    people.SetupItem(*item, 0, true);
    EXPECT_EQ(Run("CMND_KG_PEOPLE_LIST_GET_HANDLE", L("people"_h)), std::to_string(residents[1].value));
    // The last argument says which kind of list the layer holds: 0 for people, 1 for buildings, 2
    // for abilities. For people the answer is the building where the resident under the cursor
    // works, or 0 when it works nowhere.
    EXPECT_EQ(Run("CMND_KG_GET_SELECTING_BUILDING_HDL", L("people"_h, ", 0")), std::to_string(lab.value));
    // Names resident 2 as the worker to be replaced. It is also under the cursor now, so the
    // preview swaps it for itself and must equal the present power; with the cursor on resident 1
    // the same preview falls to that resident's power.
    EXPECT_EQ(Run("CMND_KG_SET_SELECT_BUILDING_WORKER_HANDLE", L("people"_h, ", " + std::to_string(residents[1].value))),
              "true");
    EXPECT_EQ(Run("CMND_KG_PEOPLE_LIST_GET_ALL_DEVPOWER", L("people"_h)), std::to_string(two)) << "the worker itself";

    people.SetSelectIndex(1);
    people.SetupItem(*item, 1, true);
    EXPECT_EQ(Run("CMND_KG_PEOPLE_LIST_GET_HANDLE", L("people"_h)), std::to_string(residents[0].value));
    EXPECT_EQ(Run("CMND_KG_GET_SELECTING_BUILDING_HDL", L("people"_h, ", 0")), "0") << "works nowhere";
    EXPECT_EQ(Run("CMND_KG_PEOPLE_LIST_GET_ALL_DEVPOWER", L("people"_h)), std::to_string(one)) << "in the worker's place";
    EXPECT_EQ(K().GetDevPower(lab), two) << "nothing changed";
    EXPECT_EQ(Run("CMND_KG_PEOPLE_LIST_GET_ALL_DEVPOWER", L("nowhere"_h)), "0");

    EXPECT_EQ(Run("CMND_KG_PEOPLE_LIST_UPDATE_RANKUP_ICON", L("people"_h)), "true");
}

TEST_F(KingdomListCommands, BuildingAbilityRecipeAndMaterialSelections) {
    // The selections are written straight into the views, without a cursor. Kind 1 turns the
    // building's id into its handle; kind 2 goes from the selected ability to the building it
    // belongs to, here also the laboratory.
    buildings.m_selectedBuildingId = "lab"_h;
    EXPECT_EQ(Run("CMND_KG_GET_SELECTING_BUILDING_HDL", L("buildings"_h, ", 1")), std::to_string(lab.value));
    EXPECT_EQ(Run("CMND_KG_GET_SELECTING_BUILDING_HDL", L("abilities"_h, ", 2")), "0") << "nothing selected";
    abilities.m_selectedAbilityId = "ability_a"_h;
    EXPECT_EQ(Run("CMND_KG_ABILITY_LIST_GET_ABILITY_ID", L("abilities"_h)), std::to_string("ability_a"_h));
    EXPECT_EQ(Run("CMND_KG_GET_SELECTING_BUILDING_HDL", L("abilities"_h, ", 2")), std::to_string(lab.value));

    EXPECT_EQ(Run("CMND_KG_SET_ABILITY_ID_TO_RECIPE", L("recipes"_h, ", " + std::to_string("ability_a"_h))), "0")
        << "an ability without a recipe";
    // The ability id is kept even though the answer was 0, because that answer is the number of
    // recipe rows and not a sign of refusal.
    EXPECT_EQ(recipes.m_abilityId, static_cast<uint32_t>("ability_a"_h));
    // Ids are answered in decimal, so 0x501 comes back as "1281". It is unrelated to the table's
    // item 501.
    recipes.m_selectedItemId = 0x501;
    EXPECT_EQ(Run("CMND_KG_GET_SELECT_ITEM_PARAM_ID", L("recipes"_h)), std::to_string(0x501));
    // Only the count is set and the id list stays empty, which shows that the command answers from
    // the count.
    materials.m_materialCount = 4;
    EXPECT_EQ(Run("CMND_KG_GET_MATERIAL_NUM", L("materials"_h)), "4");
}

TEST_F(KingdomListCommands, TheLaboratoryAndCookingListsNamedByTheirScreens) {
    // A stage without characters hides nothing; the hiding itself is the list's own test.
    EXPECT_EQ(Run("CMND_KG_DEV_MAGIC_HIDE_MENU_CHARA"), "true");
    EXPECT_EQ(Run("CMND_KG_DEV_DODIV_HIDE_MENU_CHARA"), "true");

    // The calling screen is still the kingdom menu, yet the cooking list is found, because this
    // command looks on the cooking screen itself. For the same reason a layer of the kingdom
    // screen, such as the people list, does not answer to it.
    EXPECT_EQ(Run("CMND_KG_DEV_COOK_IS_KG_COOK_MODE", L("cook_list"_h)), "false");
    cooking.m_kingdomCookMode = 1;
    EXPECT_EQ(Run("CMND_KG_DEV_COOK_IS_KG_COOK_MODE", L("cook_list"_h)), "true") << "the flag is the answer";
    EXPECT_EQ(Run("CMND_KG_DEV_COOK_IS_KG_COOK_MODE", L("people"_h)), "false") << "not on the cooking screen";
    EXPECT_EQ(Run("CMND_KG_DEV_COOK_EXECUTE_CREATE_COOK_ITEM", L("cook_list"_h, ", 1, 5")), "true")
        << "a cooking nothing covers changes nothing";
    EXPECT_EQ(Run("CMND_KG_DEV_COOK_EXECUTE_CREATE_COOK_ITEM", L("cook_list"_h, ", 1")), "false") << "short";
    EXPECT_EQ(Run("CMND_KG_DEV_COOK_EXECUTE_CREATE_COOK_ITEM", L("people"_h, ", 1, 5")), "false") << "no cooking list";
    EXPECT_EQ(Run("CMND_KG_DEV_MATERIAL_LIST_UPDATE", L("magic_dev_list"_h, ", 5")), "true");
    EXPECT_EQ(Run("CMND_KG_DEV_MATERIAL_LIST_UPDATE", L("magic_dev_list"_h)), "false") << "short";
    EXPECT_EQ(Run("CMND_KG_DEV_COOK_VALUE_UPDATE", ", 2, 5"), "0") << "no number window";
    EXPECT_EQ(Run("CMND_KG_DEV_COOK_VALUE_UPDATE", ", 2"), "false") << "short";

    // The views are detached and the pointers dropped before the laboratory is reset, so TearDown
    // does not touch layers of a screen that was reset in the middle of the test.
    for (varo::CMenuLayerObject* layer : layers) layer->m_listView = nullptr;
    layers.clear();
    controller.laboratory.Reset(0);
    EXPECT_EQ(Run("CMND_KG_DEV_MAGIC_HIDE_MENU_CHARA"), "false") << "no laboratory";
    EXPECT_EQ(Run("CMND_KG_DEV_DODIV_HIDE_MENU_CHARA"), "false");
    EXPECT_EQ(Run("CMND_KG_DEV_MATERIAL_LIST_UPDATE", L("magic_dev_list"_h, ", 5")), "0") << "no laboratory";
}

TEST_F(KingdomListCommands, TheLaboratorysDevelopmentListsCharacterAndUsedPoints) {
    SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalByte, {{"dodiv_points_used", 1}});
    // These commands belong to another dispatcher, so they need a second runner, which has its own
    // calling screen to set.
    test::LuaCommandRunner menu{&funcLuaMenuCommand, "funcLuaMenuCommand"};
    menu.SetMenuObj("kingdom_laboratory"_h);
    EXPECT_EQ(menu.Run("CMND_SET_MAGIC_DEV_CHARA_IDX", ", 4"), "true");
    EXPECT_EQ(magic.m_charaIndex, 4u);
    EXPECT_EQ(menu.Run("CMND_SET_DODIV_DEV_CHARA_IDX", ", 2"), "true");
    EXPECT_EQ(dodiv.m_charaIndex, 2u);
    // The two development lists keep separate character indices: setting the second to 2 leaves
    // the first at 4.
    EXPECT_EQ(magic.m_charaIndex, 4u);

    dodiv.m_usedPointsFlag = "dodiv_points_used"_h;
    const uint32_t flag = "dodiv_points_used"_h;
    SetGlobalByteFlag(&flag, 7);
    EXPECT_EQ(menu.Run("CMND_GET_DODIV_DEV_UESD_POINT"), "7");
    SetCharaParams({{0x7401, 1, nullptr}});
    const CharaHandle chara = CreateCharaStatus(0, 0x7401, 1);
    ASSERT_TRUE(chara);
    dodiv.m_charaHandle = chara.value;
    dodiv.m_style = 1;
    // The first figure is the price, 5,000 for each used point: 7 points give 35,000. The third is
    // the character's id, the fourth the used points and the fifth the hash of the tree's name.
    // Asking also stores the price in the list.
    EXPECT_EQ(menu.Run("CMND_GET_DODIV_DEV_RESET_PARAM"),
              "35000 0 " + std::to_string(0x7401) + " 7 " + std::to_string("dodiv_01_maid"_h));
    EXPECT_EQ(dodiv.m_resetCost, 35000u);
    dodiv.m_style = 3;
    dodiv.m_charaHandle = 0;
    SetGlobalByteFlag(&flag, 0);
    EXPECT_EQ(menu.Run("CMND_GET_DODIV_DEV_RESET_PARAM"), "0 0 0 0 0") << "past the trees, no character, no points";

    menu.SetMenuObj("kingdom_menu"_h);  // a screen without the development layers
    for (const char* command : {"CMND_SET_MAGIC_DEV_CHARA_IDX", "CMND_SET_DODIV_DEV_CHARA_IDX", "CMND_GET_DODIV_DEV_UESD_POINT",
                                "CMND_GET_DODIV_DEV_RESET_PARAM"})
        EXPECT_EQ(menu.Run(command, ", 1"), "false") << command;
    menu.SetMenuObj(-1);
    EXPECT_EQ(menu.Run("CMND_GET_DODIV_DEV_UESD_POINT"), "false") << "no calling screen";
}

// Resetting the character's third tree: paid in kingdom points first, then every technique of the
// tree's run unlearnt, its levels and the tree's used points cleared and the four slots emptied.
// Short of points, or without the tree's run, nothing changes.
TEST_F(KingdomListCommands, ResettingADodivTreeIsPaidAndUnlearnsItsRun) {
    SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalByte, {{"reset_used", 1}, {"reset_lv_a", 2}, {"reset_lv_b", 3}});
    SetFlags(GameDataSlot::FlagConfig, kFlagListInt, {{"reset_bits", 0}, {"other_bits", 1}});
    SetCharaParams({{0x7402, 1, nullptr}});
    const CharaHandle chara = CreateCharaStatus(0, 0x7402, 1);
    ASSERT_TRUE(chara);
    // Twenty rows are just enough for a run that starts at row 3 and is scanned up to and
    // including row 19. Both ends carry a level flag of their own, so a scan that starts late or
    // stops early leaves one of them set.
    std::vector<DodivLearnCfgRecord> rows(20);
    for (DodivLearnCfgRecord& row : rows) row.flagId = static_cast<int32_t>("other_bits"_h);
    rows[3].flagId = static_cast<int32_t>("reset_bits"_h);  // the tree's run starts at row 3
    rows[3].values4[0] = static_cast<int32_t>("reset_lv_a"_h);
    rows[19].values4[0] = static_cast<int32_t>("reset_lv_b"_h);  // row 3 + 16: the last scanned
    std::vector<DodivLearnInfoRecord> trees{{0x7402, "dodiv_02_pedigree"_h, static_cast<int32_t>("reset_used"_h), 3, 4}};
    auto& learn = *Root().GetTable<GDSCharaSkillLearn>(GameDataSlot::CharaSkillLearn);
    // The lists are given local vectors, so they are cleared at the end of the test, while the
    // vectors still exist. The tree list is sorted before the first lookup.
    learn.m_lists.dodivCfgs.Init(rows.data(), static_cast<uint32_t>(rows.size()));
    learn.m_lists.dodivInfos.Init(trees.data(), 1);
    learn.m_lists.dodivInfos.SortOnce();
    learn.MarkLoaded(nullptr, 0);
    const uint32_t used = "reset_used"_h, lvA = "reset_lv_a"_h, lvB = "reset_lv_b"_h, bits = "reset_bits"_h,
                   other = "other_bits"_h;
    // Puts every value a reset clears back to its learnt state, so the second half of the test
    // starts from the same state as the first.
    const auto learnAll = [&] {
        SetGlobalByteFlag(&used, 4);
        SetGlobalByteFlag(&lvA, 2);
        SetGlobalByteFlag(&lvB, 3);
        SetGlobalIntFlag(&bits, 0x7);
        SetGlobalIntFlag(&other, 0x9);
        GetCharaStatus(chara)->status->dodiv_02_id_list[1] = varo::hash32(0x55u);
    };
    learnAll();
    dodiv.m_charaHandle = chara.value;
    dodiv.m_style = 2;
    dodiv.m_usedPointsFlag = used;
    test::LuaCommandRunner menu{&funcLuaMenuCommand, "funcLuaMenuCommand"};
    menu.SetMenuObj("kingdom_laboratory"_h);
    // Four used points cost 20,000. The compared text includes the space after the figure, so a
    // longer number would not pass.
    ASSERT_EQ(menu.Run("CMND_GET_DODIV_DEV_RESET_PARAM").substr(0, 6), "20000 ");

    // One point short of the price. The command still answers "true", so its answer does not tell
    // whether the tree was reset; the points and the flags do.
    AddKingdomPoints(19999);
    EXPECT_EQ(menu.Run("CMND_SET_DODIV_DEV_RESET_SKILLTREE"), "true");
    EXPECT_EQ(GetKingdomPoints(), 19999) << "short of the cost: nothing taken";
    EXPECT_EQ(GetGlobalByteFlag(&used), 4u);
    EXPECT_EQ(GetGlobalIntFlag(&bits), 0x7);

    // The balance now equals the price exactly, which is enough and leaves nothing.
    AddKingdomPoints(1);
    EXPECT_EQ(menu.Run("CMND_SET_DODIV_DEV_RESET_SKILLTREE"), "true");
    EXPECT_EQ(GetKingdomPoints(), 0);
    EXPECT_EQ(GetGlobalByteFlag(&used), 0u);
    EXPECT_EQ(GetGlobalByteFlag(&lvA), 0u);
    EXPECT_EQ(GetGlobalByteFlag(&lvB), 0u);
    EXPECT_EQ(GetGlobalIntFlag(&bits), 0);
    EXPECT_EQ(GetGlobalIntFlag(&other), 0) << "the run's rows share it";
    EXPECT_EQ(GetCharaStatus(chara)->status->dodiv_02_id_list[1].value, 0u);

    // The cost is the one of the points used at the reset, not a figure asked for earlier: four
    // points used after a free quote still cost 20,000.
    learnAll();
    // Imitates an earlier quote of nothing. The balance is 0 after the paid reset, so the call
    // fails only because it works out the price again, and it stores the 20,000 it found.
    dodiv.m_resetCost = 0;
    EXPECT_FALSE(dodiv.ResetSkillTree());
    EXPECT_EQ(GetGlobalByteFlag(&used), 4u) << "nothing reset for free";
    EXPECT_EQ(dodiv.m_resetCost, 20000u);

    // More than the price, so the refusals below cannot come from a lack of points. They come from
    // a tree without a run, a style past the last tree and a missing character, and none of them
    // takes points or clears a level.
    AddKingdomPoints(50000);
    dodiv.m_style = 0;  // the character has no run in the first tree
    EXPECT_FALSE(dodiv.ResetSkillTree());
    dodiv.m_style = 3;
    EXPECT_FALSE(dodiv.ResetSkillTree());
    dodiv.m_style = 2;
    dodiv.m_charaHandle = 0;
    EXPECT_FALSE(dodiv.ResetSkillTree());
    EXPECT_EQ(GetKingdomPoints(), 50000);
    EXPECT_EQ(GetGlobalByteFlag(&lvA), 2u);
    menu.SetMenuObj("kingdom_menu"_h);
    EXPECT_EQ(menu.Run("CMND_SET_DODIV_DEV_RESET_SKILLTREE"), "false") << "no development layer";
    learn.ClearLists();
    learn.ClearLoaded();
}

// The ability list is filled from the kingdom table: the built buildings' abilities, or the
// selected building's; the ability under the cursor is the one the commands read.
TEST_F(KingdomListCommands, TheAbilityListHoldsTheBuiltBuildingsAbilities) {
    varo::CMenuLayerObject& list = *layers[2];
    ASSERT_TRUE(abilities.OnSetup(list));
    ASSERT_EQ(abilities.GetItemCount(), 1);
    EXPECT_EQ(abilities.m_abilityIds[0], static_cast<uint32_t>("ability_a"_h));
    EXPECT_EQ(abilities.m_contextBuildingId, 0u);
    // Setting up the row as the selected one is what picks the ability; the test does not write
    // the selection itself.
    abilities.SetupItem(list, 0, true);
    EXPECT_EQ(Run("CMND_KG_ABILITY_LIST_GET_ABILITY_ID", L("abilities"_h)), std::to_string("ability_a"_h));

    K().SetSelectedBuilding(lab);
    ASSERT_TRUE(abilities.OnSetup(list));
    EXPECT_EQ(abilities.m_contextBuildingId, static_cast<uint32_t>("lab"_h));
    EXPECT_EQ(abilities.GetItemCount(), 1);

    // With no building selected the list goes back to all built buildings. OnSetup still succeeds
    // when none qualifies and the list is empty; it fails only once the table itself is gone.
    K().SetSelectedBuilding(CHandle{});
    K().GetBuilding(lab)->level = 0;  // not built: none of its abilities
    ASSERT_TRUE(abilities.OnSetup(list));
    EXPECT_EQ(abilities.GetItemCount(), 0);
    Unload(GameDataSlot::KingdomModeConfig);
    EXPECT_FALSE(abilities.OnSetup(list)) << "no kingdom table";
}

// The building list takes the records within the used building slots that the castle level opens;
// the building under the cursor is the selected one.
TEST_F(KingdomListCommands, TheBuildingListHoldsTheOpenBuildingsOfTheUsedSlots) {
    varo::CMenuLayerObject& list = *layers[1];
    ASSERT_TRUE(buildings.OnSetup(list));
    ASSERT_EQ(buildings.GetItemCount(), 1) << "one slot in use";
    EXPECT_EQ(buildings.m_buildingIds[0], static_cast<uint32_t>("lab"_h));
    // The cursor's row selects its building (the program test moves the cursor): the command
    // answers the slot handle of that building's entry.
    buildings.m_selectedBuildingId = buildings.m_buildingIds[0];
    EXPECT_EQ(buildings.GetSelectedBuildingHandle(), lab);
    EXPECT_EQ(Run("CMND_KG_GET_SELECTING_BUILDING_HDL", L("buildings"_h, ", 1")), std::to_string(lab.value));
}

// The recipe list's cursor element is read from the ability's run of recipe elements.
TEST_F(KingdomListCommands, TheRecipeListsCursorElementIsTheSelectedItem) {
    // The run starts at element 1 and has two rows, so row 0 reads 0x201 and row 1 reads 0x202,
    // while 0x100 lies before the run.
    KingdomRecipeRecord recipe{"ability_a"_h, 1, 1, 2};
    uint32_t elements[] = {0x100, 0x201, 0x202};
    auto& mode = *Root().GetTable<GDSKingdomModeConfig>(GameDataSlot::KingdomModeConfig);
    mode.m_recipes.Init(&recipe, 1);
    mode.m_recipeData.Init(elements, 3);
    EXPECT_EQ(Run("CMND_KG_SET_ABILITY_ID_TO_RECIPE", L("recipes"_h, ", " + std::to_string("ability_a"_h))), "2");
    EXPECT_EQ(recipes.m_recipeKind, 1);
    EXPECT_EQ(recipes.GetElementId(0), 0x201u);
    EXPECT_EQ(recipes.GetElementId(1), 0x202u);
    EXPECT_EQ(recipes.GetElementId(2), 0u) << "past the rows";
    // The table refers to this local record instead of a copy, so the change is seen by the next
    // command. Row 2 now maps to element 3 of a table holding elements 0 to 2 and reads as 0,
    // though the row count is still 3.
    recipe.count = 3;  // a run reaching past the element table draws nothing there
    EXPECT_EQ(Run("CMND_KG_SET_ABILITY_ID_TO_RECIPE", L("recipes"_h, ", " + std::to_string("ability_a"_h))), "3");
    EXPECT_EQ(recipes.GetElementId(2), 0u);
    EXPECT_EQ(Run("CMND_KG_SET_ABILITY_ID_TO_RECIPE", L("recipes"_h, ", 77")), "0") << "no recipe";
    EXPECT_EQ(recipes.GetItemCount(), 3) << "nothing else changed";
    recipes.m_selectedItemId = 0x201;  // the cursor's element (the program test moves the cursor)
    EXPECT_EQ(Run("CMND_KG_GET_SELECT_ITEM_PARAM_ID", L("recipes"_h)), std::to_string(0x201));
    // Both tables point at locals of this test and are emptied before those go out of scope.
    mode.m_recipes.Reset();
    mode.m_recipeData.Reset();
}

TEST_F(KingdomListCommands, MaterialListFollowsTheSelectedBuildingsLevel) {
    EXPECT_TRUE(materials.RebuildMaterialIds());  // no building selected: nothing to list
    EXPECT_EQ(materials.m_materialCount, 0u);
    K().SetSelectedBuilding(lab);
    ASSERT_TRUE(materials.RebuildMaterialIds());
    EXPECT_EQ(materials.m_materialIds, (std::vector<uint32_t>{501, 503}));
    // The list is rebuilt only when the level differs from the last one used, so the marker
    // survives the second call. Raising the level to 2 drops it and lets item 502 in.
    materials.m_materialIds.push_back(9);  // a marker: the same level keeps the list
    ASSERT_TRUE(materials.RebuildMaterialIds());
    EXPECT_EQ(materials.m_materialIds.size(), 3u);
    K().GetBuilding(lab)->level = 2;
    ASSERT_TRUE(materials.RebuildMaterialIds());
    EXPECT_EQ(materials.m_materialIds, (std::vector<uint32_t>{501, 502, 503}));
    EXPECT_EQ(Run("CMND_KG_GET_MATERIAL_NUM", L("materials"_h)), "3");
}

}  // namespace
}  // namespace vesk
