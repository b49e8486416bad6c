// The kingdom people list's sort keys by building context, its exchange sort's tie rules and
// its blank rows, over a small kingdom with a screen that holds only the list layer.
#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "game/data/kingdom/kingdom_fields.h"
#include "game/menu/kingdom/kingdom_list_views.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/game_data_container.h"
#include "game/save/kingdom/kingdom_global_param.h"
#include "game/save/kingdom/kingdom_status.h"
#include "tests/support/kingdom_tables.h"
#include "tests/support/peek/game/menu/kingdom/kingdom_list_views_peek.h"

namespace vesk {
namespace {

using varo::CHandle;
using varo::operator""_h;

class PeopleListController final : public varo::IMenuController {
public:
    varo::CMenuObject* GetMenuObject(uint32_t menuId) override {
        return screen.IsInUse() && menuId == screen.m_menuId ? &screen : nullptr;
    }
    varo::CMenuObject screen;
};

class KingdomPeopleList : public ::testing::Test, public test::PlayDataRootFixture {
protected:
    void SetUp() override {
        SetKingdomGlobalParamDefaults();
        tables.AddBuilding("workshop", 2, 3);
        tables.AddBuilding("farm", 3, 2);
        tables.AddBuilding("camp", 1, kKingdomFunctionTraining);
        tables.AddBuilding("shrine", 4, 2);
        tables.AddPeopleSkill("tech", {}, {3}, {});
        test::KingdomPerson p;
        p.skill = "tech";
        for (uint32_t id = 1; id <= 4; ++id) {
            p.paramId = id;
            p.order = static_cast<int32_t>(10 * id);
            tables.AddPerson(p);
        }
        tables.Install();
        for (uint32_t id = 1; id <= 4; ++id) residents.push_back(tables.AddResident(id));
        previous = varo::GetCurrentMenuController();
        varo::SetCurrentMenuController(&controller);
        controller.screen.Reset("kingdom_menu_list"_h);
        list = controller.screen.AddLayerObject("kingdom_people_list"_h);
        ASSERT_NE(list, nullptr);
    }
    void TearDown() override {
        if (list != nullptr) list->m_listView = nullptr;
        controller.screen.Reset(0);
        varo::SetCurrentMenuController(previous);
    }
    CGDDKingdomStatus& K() { return Data().kingdomStatus; }
    void SetUpView(CMenuKingdomPeopleListView& view) {
        view.OnEvent(varo::CMenuListView::kEventSetupDone, "kingdom_menu_list"_h, "kingdom_people_list"_h, 0);
    }
    std::vector<uint16_t> Keys(const CMenuKingdomPeopleListView& view) {
        std::vector<uint16_t> keys;
        for (uint32_t i = 0; i < vesk::MenuKingdomPeopleListViewPeek::GetAvailableKeyCount(view); ++i)
            keys.push_back(view.GetAvailableKey(i));
        return keys;
    }
    // The residents in list order, as indices into `residents` (-1 for a blank row).
    std::vector<int> Order(const CMenuKingdomPeopleListView& view) {
        std::vector<int> order;
        for (uint32_t i = 0; view.GetItem(i) != nullptr; ++i) {
            int at = -1;
            for (size_t r = 0; r < residents.size(); ++r)
                if (view.GetItem(i)->resident == residents[r]) at = static_cast<int>(r);
            order.push_back(at);
        }
        return order;
    }

    test::KingdomTables tables{*this};
    std::vector<CHandle> residents;
    PeopleListController controller;
    varo::IMenuController* previous = nullptr;
    varo::CMenuLayerObject* list = nullptr;
};

TEST_F(KingdomPeopleList, TheContextBuildingChoosesTheSortKeysAndTheDefault) {
    const struct {
        const char* building;  // null: no building selected
        std::vector<uint16_t> keys;
        uint8_t defaultIndex;
    } cases[] = {
        {nullptr, {0, 7, 3, 4, 5, 6, 8}, 0},
        {"farm", {0, 7, 2}, 2},                 // kind 3
        {"workshop", {0, 7, 1}, 2},             // kind 2
        {"camp", {0, 7, 9, 10}, 3},             // the training function
        {"shrine", {}, CMenuKingdomPeopleListView::kNoSortKey},  // kind 4, no sort window
    };
    for (const auto& c : cases) {
        CHandle building;
        if (c.building != nullptr) {
            building = K().FindBuildingById(varo::CalcNameHash(c.building)) != nullptr
                           ? K().FindBuildingById(varo::CalcNameHash(c.building))->hdl
                           : K().CreateBuilding(varo::CalcNameHash(c.building));
        }
        K().SetSelectedBuilding(building);
        CMenuKingdomPeopleListView view;
        SetUpView(view);
        EXPECT_EQ(Keys(view), c.keys) << (c.building ? c.building : "no building");
        EXPECT_EQ(view.GetSortIndex(), c.defaultIndex) << (c.building ? c.building : "no building");
        EXPECT_EQ(view.GetItemCount(), 4);
        list->m_listView = nullptr;
    }
}

// Ranks 1, 1, 0, 1 with experience 500, 200, 900, 200: keys 8 and 9 put the higher rank first and,
// within a rank, the higher experience, then the lower sort order; key 10 the lower rank first
// and the lower experience.
TEST_F(KingdomPeopleList, RankKeysBreakTiesByExperienceThenSortOrder) {
    const uint8_t ranks[] = {1, 1, 0, 1};
    const uint32_t exps[] = {500, 200, 900, 200};
    for (size_t i = 0; i < residents.size(); ++i) {
        K().GetResident(residents[i])->rank = ranks[i];
        K().GetResident(residents[i])->exp = exps[i];
    }
    CMenuKingdomPeopleListView view;
    SetUpView(view);
    ASSERT_EQ(Keys(view), (std::vector<uint16_t>{0, 7, 3, 4, 5, 6, 8}));
    EXPECT_EQ(Order(view), (std::vector<int>{0, 1, 2, 3})) << "key 0: the sort order ascending";
    view.OnSortDecide(6);  // key 8
    const std::vector<int> byRank = Order(view);
    EXPECT_EQ(byRank, (std::vector<int>{0, 1, 3, 2}));
    list->m_listView = nullptr;

    K().SetSelectedBuilding(K().CreateBuilding("camp"_h));
    CMenuKingdomPeopleListView camp;
    SetUpView(camp);
    EXPECT_EQ(Order(camp), (std::vector<int>{2, 1, 3, 0})) << "key 10 by default";
    camp.OnSortDecide(2);  // key 9
    EXPECT_EQ(Order(camp), byRank) << "keys 8 and 9 sort alike";
}

// The power keys compare one power kind each, highest first; kinds 2 and 3 are the fourth and
// the third word of the rank's entry.
TEST_F(KingdomPeopleList, PowerKeysSortByTheirKindsWord) {
    const uint16_t words[4][4] = {{5, 0, 1, 9}, {6, 0, 9, 1}, {7, 0, 4, 4}, {8, 0, 0, 0}};
    CMenuKingdomPeopleListView view;
    SetUpView(view);
    ASSERT_EQ(Keys(view), (std::vector<uint16_t>{0, 7, 3, 4, 5, 6, 8}));
    for (size_t i = 0; i < residents.size(); ++i) {
        const CraftParamRecord* entry = kingdom::Entry(GetCharaStatusParam(K().GetResident(residents[i])->charaHdl));
        ASSERT_NE(entry, nullptr);
        for (int k = 0; k < 4; ++k) const_cast<CraftParamRecord*>(entry)->ranks[0][k] = words[i][k];
    }
    view.SetSkillFilter("tech"_h);  // the rows read again
    const struct {
        uint8_t index;  // into the available keys
        std::vector<int> order;
    } cases[] = {
        {2, {3, 2, 1, 0}},  // key 3, kind 0: the first word
        {4, {0, 2, 1, 3}},  // key 5, kind 2: the fourth word
        {5, {1, 2, 0, 3}},  // key 6, kind 3: the third word
    };
    for (const auto& c : cases) {
        view.OnSortDecide(c.index);
        EXPECT_EQ(Order(view), c.order) << "key " << view.GetAvailableKey(c.index);
    }
    // A rank past the entry's three has no powers to read: the row counts 0 for each kind.
    K().GetResident(residents[3])->rank = 3;
    view.SetSkillFilter("tech"_h);
    view.OnSortDecide(2);
    EXPECT_EQ(Order(view), (std::vector<int>{2, 1, 0, 3}));
    EXPECT_EQ(view.GetItem(3)->hasPowers, 0);
}

// A resident whose character parameter record goes missing after the aggregate was collected
// keeps its place in the count: its row is blank, at the end.
TEST_F(KingdomPeopleList, AResidentWithoutItsRecordsLeavesABlankRowAtTheEnd) {
    CMenuKingdomPeopleListView view;
    SetUpView(view);
    ASSERT_EQ(view.GetItemCount(), 4);
    VS_CHARA_STATUS_P* status = Data().charaStatus.GetCharaStatus(K().GetResident(residents[1])->charaHdl);
    ASSERT_NE(status, nullptr);
    status->param_id_crc = varo::hash32{999};
    EXPECT_EQ(view.SetSkillFilter("tech"_h), 4u);
    EXPECT_EQ(Order(view), (std::vector<int>{0, 2, 3, -1}));
    EXPECT_EQ(view.GetSelectedWorkplaceHandle(), CHandle{}) << "nothing under the cursor yet";
}

TEST_F(KingdomPeopleList, AnEmptyKingdomGivesAnEmptyList) {
    for (CHandle r : residents) K().GetResident(r)->hdl = CHandle{};
    CMenuKingdomPeopleListView view;
    SetUpView(view);
    EXPECT_EQ(view.GetItemCount(), 0);
    EXPECT_TRUE(view.OnListEvent("open_sort_menu"_h, 0)) << "taken, and nothing opens";
    EXPECT_EQ(view.GetAllDevelopPower(), 0u);
}

TEST(KingdomPeoplePowerFont, ComparesWithTheSelectedWorkersPower) {
    const struct {
        bool selected;
        uint32_t worker, power;
        const char* font;
    } cases[] = {
        {true, 40, 40, "list_s_name01_font"},
        {true, 40, 55, "info_s_para01_up_font"},
        {true, 40, 12, "info_s_para01_down_font"},
        {false, 0, 55, "list_s_name01_font"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(GetPeoplePowerFont(c.selected, c.worker, c.power), c.font) << c.worker << " against " << c.power;
}

}  // namespace
}  // namespace vesk
