// The strategy list's entries from the held funya, its exchange sorts and the squads' total cost.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <vector>

#include "engine/file/res_text.h"
#include "engine/foundation/hash.h"
#include "engine/menu/menu_input.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/res_menu_data.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/game_data_slots.h"
#include "game/menu/kingdom/menu_strategy_funya_list.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/party/chara_status.h"
#include "game/save/access/play_counters.h"
#include "game/save/party/party_status.h"
#include "game/save/play_data.h"
#include "tests/support/play_data_root.h"
#include "tests/support/test_allocator.h"
#include "tools/cfgwriter/writer.h"

namespace vesk {
namespace {

using varo::operator""_h;

class StrategyFunyaListTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (uint32_t i = 0; i < 4; ++i) {
            funya[i] = {};
            funya[i].value4 = static_cast<int32_t>(costs[i]);
        }
        data.SetCharaParams({{0x7701, 0x71, nullptr, nullptr, nullptr, &funya[0], nullptr, nullptr},
                             {0x7702, 0x71, nullptr, nullptr, nullptr, &funya[1], nullptr, nullptr},
                             {0x7703, 0x71, nullptr, nullptr, nullptr, &funya[2], nullptr, nullptr},
                             {0x7704, 0x72, nullptr, nullptr, nullptr, &funya[3], nullptr, nullptr}});
        data.SetCharaBases({0x71, 0x72});
        word.forms[0] = "Tama";
        data.Root().GetTable<GDSCharaBase>(GameDataSlot::CharaBase)->m_records.At(0)->nameText = &word;
    }
    void TearDown() override {
        for (uint32_t i = 0; i < 5; ++i) Squads()[i] = {};
        data.Data().partyStatus.m_FunyaCollection = {};
    }
    PARTY_FUNYA_INFO_P* Squads() { return data.Data().partyStatus.m_InfoPermanent.partyFunyaList.m_buffer; }
    static std::vector<uint32_t> Order(const CMenuStrategyFunyaList& list) {
        std::vector<uint32_t> handles;
        for (uint32_t i = 0; i < list.m_entryCount; ++i) handles.push_back(list.m_entries[i].handle);
        return handles;
    }

    test::PlayDataRootFixture data;
    const uint8_t costs[4] = {3, 3, 2, 4};
    FunyaParamRecord funya[4] = {};
    varo::NounInfoRecord word{};
};

TEST_F(StrategyFunyaListTest, SortsKeepTheExchangeOrderOfEqualKeys) {
    const CharaHandle a = CreateCharaStatus(1, 0x7701, 5);
    const CharaHandle b = CreateCharaStatus(1, 0x7702, 9);
    const CharaHandle c = CreateCharaStatus(1, 0x7703, 9);
    ASSERT_TRUE(a && b && c);
    const struct {
        uint8_t kind;
        std::vector<uint32_t> order;
    } cases[] = {
        {2, {b.value, c.value, a.value}},  // level, descending: 9 (book 2), 9 (book 7), 5
        {0, {b.value, a.value, c.value}},  // book number, ascending: 2, 4, 7
        {1, {b.value, a.value, c.value}},  // cost 3, 3, 2: equal costs by ascending book
        {6, {a.value, b.value, c.value}},  // no such kind: the held order stays
    };
    for (const auto& k : cases) {
        CMenuStrategyFunyaList list;
        for (CharaHandle h : {a, b, c}) list.AddEntry(h.value);
        list.m_entries[0].book = 4;
        list.m_entries[1].book = 2;
        list.m_entries[2].book = 7;
        list.m_sortKind = k.kind;
        list.SortEntries();
        EXPECT_EQ(Order(list), k.order) << static_cast<int>(k.kind);
    }
}

TEST_F(StrategyFunyaListTest, EntriesComeFromTheHeldFunyaOnce) {
    const CharaHandle a = CreateCharaStatus(1, 0x7701, 2);
    const CharaHandle summoned = CreateCharaStatus(1, 0x7702, 3);
    const CharaHandle b = CreateCharaStatus(1, 0x7703, 4);
    const CharaHandle person = CreateCharaStatus(0, 0x7701, 1);
    ASSERT_TRUE(a && summoned && b && person);
    auto& held = data.Data().partyStatus.m_FunyaCollection;
    held.handles[1] = a;
    held.handles[2] = summoned;  // place 2's squad record is the summoned squad
    held.handles[3] = person;  // not a funya
    held.handles[7] = b;
    held.count = 4;
    Squads()[2] = {summoned, 5};
    CMenuStrategyFunyaList list;
    list.BuildEntries();
    EXPECT_EQ(Order(list), (std::vector<uint32_t>{a.value, b.value}));
    EXPECT_EQ(list.m_entries[1].level, 4u);
    held.handles[8] = CreateCharaStatus(1, 0x7701, 1);
    list.BuildEntries();
    EXPECT_EQ(list.m_entryCount, 2u) << "built once";

    // A held funya whose parameter has no name word leaves the list empty.
    held.handles[0] = CreateCharaStatus(1, 0x7704, 1);
    CMenuStrategyFunyaList unnamed;
    unnamed.BuildEntries();
    EXPECT_EQ(unnamed.m_entryCount, 0u);
}

TEST_F(StrategyFunyaListTest, TheTotalCostCountsSlotsOneToFourAndPreviewsAReplacement) {
    const uint32_t params[] = {0x7701, 0x7702, 0x7703, 0x7704};
    for (uint16_t slot = 1; slot <= 4; ++slot) Squads()[slot - 1] = {CreateCharaStatus(1, params[slot - 1], 1), slot};
    Squads()[4] = {CreateCharaStatus(1, 0x7704, 1), 5};  // the summoned squad does not count
    CMenuStrategyFunyaList list;
    EXPECT_EQ(list.CalcTotalCost(false, 0), 12u);
    list.m_selectedIndex = 3;
    EXPECT_EQ(list.CalcTotalCost(true, 2), 10u) << "the cost-4 funya replaced by a cost-2 one";
    Squads()[1].charaHdl = CharaHandle{};
    EXPECT_EQ(list.CalcTotalCost(false, 0), 9u) << "an empty slot costs nothing";
}

// Deciding a funya for the edited slot: an exchange with a funya of another slot, a move into an
// empty slot, a new funya placed, the slot emptied.
TEST_F(StrategyFunyaListTest, AssigningASquadSwapsMovesPlacesOrRemoves) {
    const CharaHandle a = CreateCharaStatus(1, 0x7701, 1);
    const CharaHandle c = CreateCharaStatus(1, 0x7703, 1);
    const CharaHandle d = CreateCharaStatus(1, 0x7704, 1);
    ASSERT_TRUE(a && c && d);
    Squads()[0] = {a, 1};
    Squads()[1] = {c, 3};
    varo::CMenuObject screen;
    CMenuStrategyFunyaList list;
    list.RefreshSquadSlots();
    using Slots = std::vector<uint32_t>;
    const auto slots = [&] { return Slots(std::begin(list.m_squadHandles), std::end(list.m_squadHandles)); };
    ASSERT_EQ(slots(), (Slots{a.value, 0, c.value, 0}));
    list.AssignSquad(screen, c.value, 0);  // slot 1 is occupied: the two exchange
    EXPECT_EQ(slots(), (Slots{c.value, 0, a.value, 0}));
    list.AssignSquad(screen, a.value, 1);  // slot 2 is empty: the funya moves there
    EXPECT_EQ(slots(), (Slots{c.value, a.value, 0, 0}));
    list.AssignSquad(screen, d.value, 0);  // a funya of no slot takes slot 1
    EXPECT_EQ(slots(), (Slots{d.value, a.value, 0, 0}));
    list.AssignSquad(screen, 0, 1);
    EXPECT_EQ(slots(), (Slots{d.value, 0, 0, 0}));
    list.AssignSquad(screen, c.value, 4);  // no fifth slot here
    EXPECT_EQ(slots(), (Slots{d.value, 0, 0, 0}));
}

class StrategyListController final : public varo::IMenuController {
public:
    varo::CMenuObject* GetMenuObject(uint32_t menuId) override {
        return screen.IsInUse() && menuId == screen.m_menuId ? &screen : nullptr;
    }
    varo::CMenuObject screen;
};

// The main menu's list events and the decide, on a list owned by the main menu screen.
TEST_F(StrategyFunyaListTest, ListEventsAndDecideEditTheSquadsOnTheMainMenuOnly) {
    StrategyListController controller;
    varo::IMenuController* previous = varo::GetCurrentMenuController();
    varo::SetCurrentMenuController(&controller);
    controller.screen.Reset("main_menu"_h);
    const CharaHandle a = CreateCharaStatus(1, 0x7701, 1);
    const CharaHandle c = CreateCharaStatus(1, 0x7703, 1);
    Squads()[0] = {a, 1};
    CMenuStrategyFunyaList list;
    list.OnEvent(varo::CMenuListView::kEventSetupDone, "main_menu"_h, "strategy_funya_list"_h, 0);
    list.RefreshSquadSlots();

    EXPECT_FALSE(list.OnListEvent("updateFunyaCost"_h, 0));
    EXPECT_EQ(list.m_totalCost, 3);
    EXPECT_FALSE(list.OnListEvent("changeFunyaInfo"_h, 0)) << "no entries";
    EXPECT_FALSE(list.OnListEvent("other_event"_h, 0));
    EXPECT_TRUE(list.OnListEvent("removeFunya"_h, 0));
    EXPECT_EQ(list.m_squadHandles[0], 0u);
    EXPECT_EQ(list.m_totalCost, 0);
    EXPECT_TRUE(list.OnListEvent("removeFunya"_h, 0)) << "an empty slot still takes the event";

    EXPECT_FALSE(list.OnDecide()) << "no entries";
    list.AddEntry(c.value);
    list.m_selectedIndex = 1;
    EXPECT_TRUE(list.OnDecide());
    EXPECT_EQ(list.m_squadHandles[1], c.value);

    controller.screen.Reset("other_menu"_h);
    CMenuStrategyFunyaList other;
    other.OnEvent(varo::CMenuListView::kEventSetupDone, "other_menu"_h, "strategy_funya_list"_h, 0);
    EXPECT_FALSE(other.OnListEvent("removeFunya"_h, 1)) << "another screen";
    other.RefreshSquadSlots();
    EXPECT_EQ(other.m_squadHandles[1], c.value);
    controller.screen.Reset(0);
    varo::SetCurrentMenuController(previous);
}

// The sort kind comes back from the play data when the list is bound; a new kind chosen in the
// sort window sorts again and is saved, the current kind or a cancel (choice 6) changes nothing.
TEST_F(StrategyFunyaListTest, TheSortWindowsChoiceSortsAndIsSaved) {
    StrategyListController controller;
    varo::IMenuController* previous = varo::GetCurrentMenuController();
    varo::SetCurrentMenuController(&controller);
    controller.screen.Reset("main_menu"_h);
    CGDDPlayData* play = GetPlayData();
    ASSERT_NE(play, nullptr);
    play->m_Permanent.m_StrategyFunyaSortType = 2;
    varo::CMenuLayerObject* layer = controller.screen.AddLayerObject("strategy_funya_list"_h);
    ASSERT_NE(layer, nullptr);
    CMenuStrategyFunyaList list;
    EXPECT_TRUE(list.SetupList(*layer));
    EXPECT_EQ(list.m_sortKind, 2u);

    const CharaHandle a = CreateCharaStatus(1, 0x7701, 5);
    const CharaHandle b = CreateCharaStatus(1, 0x7702, 9);
    for (CharaHandle h : {a, b}) list.AddEntry(h.value);
    list.m_entries[0].book = 1;
    list.m_entries[1].book = 2;
    list.OnSortDecide(2);  // the current kind: no sort
    EXPECT_EQ(Order(list), (std::vector<uint32_t>{a.value, b.value}));
    list.OnSortDecide(6);  // cancelled
    EXPECT_EQ(list.m_sortKind, 2u);
    list.OnSortDecide(5);  // equal name sort numbers: the higher book goes first
    EXPECT_EQ(Order(list), (std::vector<uint32_t>{b.value, a.value}));
    EXPECT_EQ(play->m_Permanent.m_StrategyFunyaSortType, 5);
    list.OnSortDecide(0);  // book number, ascending
    EXPECT_EQ(Order(list), (std::vector<uint32_t>{a.value, b.value}));
    list.OnSortDecide(2);  // level, descending
    EXPECT_EQ(Order(list), (std::vector<uint32_t>{b.value, a.value}));
    EXPECT_EQ(play->m_Permanent.m_StrategyFunyaSortType, 2);
    play->m_Permanent.m_StrategyFunyaSortType = 0;
    controller.screen.Reset(0);
    varo::SetCurrentMenuController(previous);
}

// The assist window's decide gives the targeted party member its assist order; a cancel (choice 3)
// leaves it.
TEST_F(StrategyFunyaListTest, TheAssistChoiceBecomesTheMembersAssistOrder) {
    const CharaHandle member = CreateCharaStatus(0, 0x7701, 1);
    ASSERT_TRUE(member);
    auto& party = data.Data().partyStatus;
    party.m_Collection.handles[2] = member;
    party.m_InfoPermanent.partyList.m_buffer[5].charaHdl = member;
    CMenuStrategyFunyaList list;
    list.m_assistMember = 2;
    list.OnAssistDecide(1);
    EXPECT_EQ(party.m_InfoPermanent.partyList.m_buffer[5].assistType, 1u);
    EXPECT_EQ(list.m_assistChoice, 1u);
    list.OnAssistDecide(3);
    EXPECT_EQ(party.m_InfoPermanent.partyList.m_buffer[5].assistType, 1u);
    party.m_Collection.handles[2] = CharaHandle{};
    party.m_InfoPermanent.partyList.m_buffer[5] = {};
}

// Without a window screen to open the choices on, neither window opens, and the assist window's
// backdrop is not opened for a window that never came.
std::vector<uint32_t> g_strategyScreenEvents;

TEST_F(StrategyFunyaListTest, ChoiceWindowsThatCannotOpenLeaveNoLayerOpen) {
    constexpr uint8_t kArea = 28;
    varo::test::TestAllocator alloc{"STRATWIN"};
    data.InstallAreas({{kArea, &alloc}});
    cfgw::Writer w;
    w.Entry("MENU_LAYER_INFO_LIST_BEG").Int(1);
    w.Entry("MENU_LAYER_INFO").Hash("main_list_hide_bg").Str("hide_bg").Str("").Int(1);
    w.Entry("MENU_LAYER_INFO_LIST_END");
    const std::vector<uint8_t> image = w.Build();
    varo::CResMenuData menuData;
    ASSERT_TRUE(varo::CResMenuData::Parse(&menuData, kArea, image.data(), static_cast<uint32_t>(image.size())));
    StrategyListController controller;
    varo::IMenuController* previous = varo::GetCurrentMenuController();
    varo::SetCurrentMenuController(&controller);
    controller.screen.Reset("main_menu"_h);
    controller.screen.SetMenuData(&menuData);
    // The screen's events, as its owner hears them: the backdrop's open would be one.
    controller.screen.m_eventCallback = [](uint32_t event, varo::CMenuObject*, uint32_t, uint32_t, uint32_t) {
        g_strategyScreenEvents.push_back(event);
    };
    g_strategyScreenEvents.clear();
    {
        CMenuStrategyFunyaList list;
        list.OnEvent(varo::CMenuListView::kEventSetupDone, "main_menu"_h, "strategy_funya_list"_h, 0);
        EXPECT_FALSE(list.OpenSortWindow());
        EXPECT_FALSE(list.OpenAssistWindow());
        EXPECT_TRUE(list.OnListEvent("open_assist"_h, 0)) << "the event is the list's even when nothing opens";
        EXPECT_EQ(std::count(g_strategyScreenEvents.begin(), g_strategyScreenEvents.end(), varo::kMevOpenLayer), 0);
        // A choice that answers cancelled closes the backdrop, so a window that went unseen leaves
        // nothing behind.
        list.OnAssistDecide(3);
        EXPECT_EQ(std::count(g_strategyScreenEvents.begin(), g_strategyScreenEvents.end(), varo::kMevCloseLayer), 1);
    }
    controller.screen.Reset(0);
    menuData.Release();
    varo::SetCurrentMenuController(previous);
    data.InstallAreas();
    EXPECT_EQ(alloc.LiveBlocks(), 0u);
}

}  // namespace
}  // namespace vesk
