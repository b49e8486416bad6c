// The laboratory's equipment development list: prices and levels, the make tabs with their
// conditions, discounts and new marks, the exchange sort and its ties, the sort choices, making
// with its counters and developed flags, and the owned lists of the enhance and awaken modes.
#include <gtest/gtest.h>

#include <deque>

#include <string>
#include <vector>

#include "engine/file/res_text.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/random.h"
#include "game/data/kingdom/equip_development_config.h"
#include "game/data/events/event_condition.h"
#include "game/data/items/item_config.h"
#include "game/menu/kingdom/equip_dev_list_view.h"
#include "game/save/access/chara_status_queries.h"
#include "game/save/access/item_queries.h"
#include "game/save/access/kingdom_queries.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/party/chara_status.h"
#include "game/save/items/inventory_status.h"
#include "game/save/items/item_status.h"
#include "game/save/party/party_status.h"
#include "game/save/play_data.h"
#include "tests/support/condition_text.h"
#include "tests/support/kingdom_tables.h"
#include "tests/support/play_data_root.h"
#include "tests/support/single_screen_controller.h"
#include "engine/menu/text/font_utility.h"
#include "engine/menu/menu_layer_parts.h"
#include "engine/menu/text/menu_naming.h"
#include "engine/menu/menu_object.h"
#include "engine/menu/text/menu_text_component.h"
#include "engine/menu/text/system_font.h"
#include "tests/engine/object/custom_param_fixture.h"

namespace vesk {
namespace {

using varo::operator""_h;

// The view with its sort work memory under the test's control.
class EquipDevListUnderTest final : public CMenuEquipDevListView {
public:
    bool failSortWork = false;
    void OwnBy(uint32_t menu) { m_owner = menu; }
    std::vector<EquipDevEntry> Tab(uint32_t tab) const {
        std::vector<EquipDevEntry> out;
        for (const EquipDevEntry* e : GetTabOrder(tab)) out.push_back(*e);
        return out;
    }

protected:
    void* AllocateSortWork(size_t bytes) override {
        return failSortWork ? nullptr : CMenuEquipDevListView::AllocateSortWork(bytes);
    }
};

struct ItemSpec {
    const char* id;
    uint8_t category;
    uint8_t rank;
    uint16_t nameNumber;
};

// Weapons: three swords (category 60, list indexes 1, 2 and 5) and a bow (63) with ranks and name numbers for the sort
// keys, a sword whose design never opens, and a unique sword (kind 40) with qualities 7 and 7.
// Armor: one piece for each of the four armor tabs (90-93).
class EquipDevListTest : public varo::test::CustomParamTest, public test::PlayDataRootFixture {
protected:
    void SetUp() override {
        // The object system first: the panels' layouts are its objects.
        varo::test::CustomParamTest::SetUp();
        SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalBit, {{"t_discount", 1}, {"t_grade", 2}});
        SetFlags(GameDataSlot::FlagConfig, kFlagListNew, {{"seen_s1", 1}, {"seen_s2", 2}, {"seen_bow", 3}, {"seen_hid", 4}});
        SetFlags(GameDataSlot::FlagConfig, kFlagListEquipDev, {{"seen_s1", 1}, {"seen_s2", 2}, {"seen_bow", 3}, {"seen_body", 4}, {"seen_ring", 5}});
        SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalByte, {{"sort_weapon_prod", 1}, {"sort_protect_prod_accessory", 2}});
        tables.AddAbility("ktech1003_01", nullptr, "t_discount", 25);
        tables.AddAbility("ktech1004_01", nullptr, "t_grade", 1);
        tables.Install();

        // "pad" takes list index 0, which the unique sword has in its own list.
        const ItemSpec specs[] = {{"pad", 60, 0, 0}, {"s1", 60, 1, 2}, {"s2", 60, 1, 2}, {"bow", 63, 0, 1}, {"hid", 60, 0, 0},
                                  {"s3", 60, 2, 1}, {"body", 90, 0, 0}, {"head", 91, 0, 0}, {"ring", 92, 0, 0},
                                  {"neck", 93, 0, 0}};
        names.resize(std::size(specs) + 1);
        for (const ItemSpec& spec : specs) {
            ItemEquipmentRecord record{};
            record.header.itemId = varo::CalcNameHash(spec.id);
            record.header.kind = kItemEquipment;
            record.header.category = spec.category;
            record.header.headByte = spec.rank;
            names[equipment.size()].number = spec.nameNumber;
            record.header.nameText = &names[equipment.size()];
            equipment.push_back(record);
        }
        unique.resize(1);
        unique[0].header = equipment[1].header;
        unique[0].header.itemId = "uniq"_h;
        unique[0].header.headByte = 0;
        unique[0].header.kind = kItemUnique;
        unique[0].baseItemId = "s1"_h;
        unique[0].values6[0] = unique[0].values6[1] = 7;
        for (uint32_t i = 0; i < equipment.size(); ++i)
            index.push_back({equipment[i].header.itemId, static_cast<int16_t>(i), kItemEquipment});
        index.push_back({"uniq"_h, 0, kItemUnique});
        GDSItemConfig& items = *Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig);
        items.m_lists.equipment.Init(equipment.data(), static_cast<uint32_t>(equipment.size()));
        items.m_lists.unique.Init(unique.data(), 1);
        items.m_lists.index.Init(index.data(), static_cast<uint32_t>(index.size()));
        items.m_lists.index.SortOnce();
        items.MarkLoaded(nullptr, 0);

        never = test::ConditionTextPushing(0);
        weapons = {Design("s1", 1001, "seen_s1", 2), Design("s2", 200, "seen_s2"), Design("bow", 300, "seen_bow"),
                   Design("hid", 400, "seen_hid"), Design("s3", 500, nullptr), Design("uniq", 600, nullptr, 2)};
        weapons[3].condition = DecodeConditionText(never.data(), never.data());
        armor = {Design("body", 10, "seen_body"), Design("head", 20, nullptr), Design("ring", 30, "seen_ring"),
                 Design("neck", 40, nullptr)};
        Install(GameDataSlot::WeaponDevelopConfig, weapons);
        Install(GameDataSlot::ArmorDevelopConfig, armor);
    }
    void TearDown() override {
        for (GameDataSlot slot : {GameDataSlot::WeaponDevelopConfig, GameDataSlot::ArmorDevelopConfig})
            Root().GetTable<GDSEquipDevelopmentConfig>(slot)->ClearLists();
        Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig)->ClearLists();
        varo::test::CustomParamTest::TearDown();
    }
    static MakeEquipRecord Design(const char* item, int32_t price, const char* flag, uint8_t step = 1) {
        MakeEquipRecord r{};
        r.id = static_cast<int32_t>(varo::CalcNameHash(item));
        r.value3 = price;
        r.value4 = static_cast<int32_t>(varo::CalcNameHash(item)) ^ 1;  // its material set
        r.value6 = step;
        r.value7 = flag != nullptr ? static_cast<int32_t>(varo::CalcNameHash(flag)) : 0;
        return r;
    }
    void Install(GameDataSlot slot, std::vector<MakeEquipRecord>& designs) {
        GDSEquipDevelopmentConfig& table = *Root().GetTable<GDSEquipDevelopmentConfig>(slot);
        table.m_makeEquips.Init(designs.data(), static_cast<uint32_t>(designs.size()));
        table.m_gradeUps.Init(gradeUps.data(), static_cast<uint32_t>(gradeUps.size()));
        table.m_gradeUpCosts.Init(gradeUpCosts.data(), static_cast<uint32_t>(gradeUpCosts.size()));
        table.MarkLoaded(nullptr, 0);
    }
    static void SetBit(const char* flag) {
        const uint32_t h = varo::CalcNameHash(flag);
        SetGlobalBitFlag(&h, 1);
    }
    static std::vector<uint32_t> Items(const std::vector<EquipDevEntry>& entries) {
        std::vector<uint32_t> out;
        for (const EquipDevEntry& e : entries) out.push_back(e.item);
        return out;
    }
    ItemHandle Own(const char* id, uint8_t lv0, uint8_t lv1, bool cursed = false, uint32_t awakening = 0) {
        ITEM_STATUS status{};
        EXPECT_TRUE(RollItemStatus(&status, varo::CalcNameHash(id), 0, nullptr));
        status.lv[0] = lv0;
        status.lv[1] = lv1;
        status.bCurce = cursed;
        status.skillId[1] = awakening;
        status.releaseSkill = false;
        return AddItemToInventory(varo::CalcNameHash(id), 1, &status);
    }

    test::KingdomTables tables{*this};
    std::vector<varo::NounInfoRecord> names;
    std::vector<ItemEquipmentRecord> equipment;
    std::vector<ItemUniqueRecord> unique;
    std::vector<ItemIndexRecord> index;
    std::vector<MakeEquipRecord> weapons, armor;
    std::vector<EquipGradeUpRecord> gradeUps;
    std::vector<EquipGradeUpCost> gradeUpCosts;
    std::string never;
    EquipDevListUnderTest view;
};

TEST(EquipDevArithmetic, DiscountsStayInRangeAndLevelsStayBelowTen) {
    const struct {
        uint32_t price;
        int32_t discount;
        uint32_t expected;
    } prices[] = {{1001, 25, 750}, {999, 10, 899}, {1000, 0, 1000}, {1000, 150, 0}, {1000, -5, 1000},
                  {0xFFFFFFFFu, 1, 4252017622u}};
    for (const auto& c : prices)
        EXPECT_EQ(ApplyDevelopDiscount(c.price, c.discount), c.expected) << c.price << " at " << c.discount;
    const struct {
        int64_t wanted;
        uint32_t base;
        uint8_t expected;
    } levels[] = {{7, 7, 3}, {1, 0, 1}, {0, 0, 0}, {5, 12, 0}, {5, 10, 0}, {-3, 0, 0}, {int64_t{1} << 40, 2, 8}};
    for (const auto& c : levels)
        EXPECT_EQ(ClampEquipDevLevel(c.wanted, c.base), c.expected) << c.wanted << " over " << c.base;
    EXPECT_TRUE(IsEquipDevKeyAscending(19));
    EXPECT_TRUE(IsEquipDevKeyAscending(5));
    EXPECT_FALSE(IsEquipDevKeyAscending(20));
    EXPECT_FALSE(IsEquipDevKeyAscending(99));
}

TEST_F(EquipDevListTest, MakeTabsListOpenDesignsWithDiscountGradeAndNewMarks) {
    view.BuildMakeList();
    // Tab 0: the swords and the unique sword; the design whose condition fails is not listed.
    EXPECT_EQ(view.GetTabEntryCount(0), 4u);
    EXPECT_EQ(view.GetTabEntryCount(1), 1u);
    for (const EquipDevEntry& e : view.Tab(0)) EXPECT_NE(e.item, "hid"_h);
    EquipDevEntry s1 = view.Tab(0)[0];
    for (const EquipDevEntry& e : view.Tab(0))
        if (e.item == "s1"_h) s1 = e;
    EXPECT_EQ(s1.price, 1001u) << "no discount reached";
    EXPECT_EQ(s1.gradeBonus, 0u);
    EXPECT_EQ(s1.designIndex, 0u);
    EXPECT_EQ(s1.levelStep, 2u);
    EXPECT_EQ(s1.materialSet, "s1"_h ^ 1u);

    SetBit("t_discount");
    SetBit("t_grade");
    view.BuildMakeList();
    for (const EquipDevEntry& e : view.Tab(0)) {
        if (e.item != "s1"_h) continue;
        EXPECT_EQ(e.price, 750u) << "25 percent off 1,001";
        EXPECT_EQ(e.gradeBonus, 1u);
    }

    // Seen marks: the bow tab has nothing new once its only design is seen; the design whose
    // condition fails cannot keep a tab new.
    EXPECT_TRUE(view.TabHasNew(1));
    const uint32_t seenBow = "seen_bow"_h;
    SetGlobalNewFlag(&seenBow);
    view.BuildMakeList();
    EXPECT_FALSE(view.TabHasNew(1));
    EXPECT_TRUE(view.TabHasNew(0)) << "designs without a flag are always new";
    view.m_currentTab = 0;
    EXPECT_EQ(view.GetDevEntry(view.GetTabEntryCount(0)), nullptr) << "one past the tab";
    view.m_currentTab = 4;
    EXPECT_EQ(view.GetItemCount(), 0);
    EXPECT_EQ(view.GetSelectedRecord(), nullptr) << "no tab 4";
}

TEST_F(EquipDevListTest, ArmorTabsFollowTheProductsCategory) {
    view.m_kind = CMenuEquipDevListView::kArmor;
    view.BuildMakeList();
    const uint32_t expected[4] = {"body"_h, "head"_h, "ring"_h, "neck"_h};
    for (uint32_t tab = 0; tab < 4; ++tab) {
        ASSERT_EQ(view.GetTabEntryCount(tab), 1u) << tab;
        EXPECT_EQ(view.Tab(tab)[0].item, expected[tab]);
    }
}

TEST_F(EquipDevListTest, TheExchangeSortOrdersTiesAsThePlayerSeesThem) {
    view.BuildMakeList();
    view.SortMakeTab(0, 19, true);
    EXPECT_EQ(Items(view.Tab(0)), (std::vector<uint32_t>{"uniq"_h, "s1"_h, "s2"_h, "s3"_h})) << "by list index";
    // Rank, descending: s3 (2) first; the rank-1 swords by their list index; then rank 0.
    view.SortMakeTab(0, 20, false);
    EXPECT_EQ(Items(view.Tab(0)), (std::vector<uint32_t>{"s3"_h, "s1"_h, "s2"_h, "uniq"_h}));
    view.SortMakeTab(0, 20, true);
    EXPECT_EQ(Items(view.Tab(0)), (std::vector<uint32_t>{"uniq"_h, "s1"_h, "s2"_h, "s3"_h}))
        << "ties by the list index in both directions";
    // Name numbers uniq 2, s1 2, s2 2, s3 1: key 5 takes no second key, so the exchange that
    // brings s3 forward sends the unique sword behind the other equal names.
    view.SortMakeTab(0, 19, true);
    view.SortMakeTab(0, 5, true);
    EXPECT_EQ(Items(view.Tab(0)), (std::vector<uint32_t>{"s3"_h, "s1"_h, "s2"_h, "uniq"_h}));

    // Without work memory the order stays as it was.
    const std::vector<uint32_t> before = Items(view.Tab(0));
    view.failSortWork = true;
    view.SortMakeTab(0, 20, false);
    EXPECT_EQ(Items(view.Tab(0)), before);
}

TEST_F(EquipDevListTest, SortChoicesPersistInByteFlagsAndIgnoreEntriesPastTheTab) {
    varo::CMenuLayerObject list;
    view.OnSetup(list);
    EXPECT_EQ(view.m_sortIndices[0], 4) << "flag 0: the make default";
    view.m_currentTab = 0;
    view.OnSortDecided(0);
    const uint32_t flag = "sort_weapon_prod"_h;
    EXPECT_EQ(GetGlobalByteFlag(&flag), 1);
    EXPECT_EQ(view.m_sortIndices[1], 0) << "the partner tab follows";

    view.m_kind = CMenuEquipDevListView::kArmor;
    view.OnSetup(list);
    EXPECT_EQ(view.m_sortIndices[2], 3) << "the accessory default";
    view.m_currentTab = 2;
    view.OnSortDecided(5);
    EXPECT_EQ(view.m_sortIndices[2], 3) << "entry 5 does not exist on an accessory tab";
    view.OnSortDecided(1);
    const uint32_t accessory = "sort_protect_prod_accessory"_h;
    EXPECT_EQ(GetGlobalByteFlag(&accessory), 2);
    EXPECT_EQ(view.m_sortIndices[3], 1);
}

TEST_F(EquipDevListTest, MakingCountsEveryPieceButFlagsTheDesignOnce) {
    // A made piece takes a quality roll, which bounds its levels: the roll is seeded so the piece
    // is the same whatever ran before.
    varo::IRand* roll = varo::GetRandomChannel(7);
    ASSERT_NE(roll, nullptr);
    roll->Seed(1);
    SetBit("t_grade");
    view.BuildMakeList();
    view.SortMakeTab(0, 19, true);  // uniq, s1, s2, s3
    view.m_currentTab = 0;
    view.m_currentIndex = 0;  // the unique sword: qualities 7, step 2
    ASSERT_EQ(view.GetSelectedRecord()->item, "uniq"_h);
    ASSERT_TRUE(view.MakeEquipItem(3));
    const VS_INVINFO_EQUIPMENT_P* piece = GetEquipmentRecordOfHandle(ItemHandle{view.m_devItemHandle});
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->status.lv[0], 3) << "3 x 2 + 1 lowered from 7 to what 7 leaves below 10";
    EXPECT_EQ(piece->status.lv[1], 3);

    view.m_currentIndex = 1;  // s1, developed by "seen_s1"
    ASSERT_TRUE(view.MakeEquipItem(0));
    piece = GetEquipmentRecordOfHandle(ItemHandle{view.m_devItemHandle});
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->status.lv[0], 1) << "no materials: the grade bonus";
    CPlayData::PERMANENT& counts = Data().playData.m_Permanent;
    EXPECT_EQ(counts.m_createWeaponNum, 2u);
    EXPECT_EQ(counts.m_createWeaponTypeNum, 1u);
    const uint32_t developed = "seen_s1"_h;
    EXPECT_TRUE(GetGlobalEquipDevFlag(&developed));
    counts.m_createWeaponTypeNum = 40;  // a second make must not count the design again
    ASSERT_TRUE(view.MakeEquipItem(0));
    EXPECT_EQ(counts.m_createWeaponNum, 3u);
    EXPECT_EQ(counts.m_createWeaponTypeNum, 40u);
    counts.m_createWeaponNum = 999999999;
    ASSERT_TRUE(view.MakeEquipItem(0));
    EXPECT_EQ(counts.m_createWeaponNum, 999999999u);

    view.m_currentIndex = 4;
    EXPECT_FALSE(view.MakeEquipItem(1)) << "no entry";
}

TEST_F(EquipDevListTest, ArmorDesignsCountByTheirTab) {
    view.m_kind = CMenuEquipDevListView::kArmor;
    view.BuildMakeList();
    CPlayData::PERMANENT& counts = Data().playData.m_Permanent;
    view.m_currentTab = 2;
    view.m_currentIndex = 0;
    ASSERT_TRUE(view.MakeEquipItem(0));
    EXPECT_EQ(counts.m_createAccessoryTypeNum, 1u);
    EXPECT_EQ(counts.m_createArmorTypeNum, 0u);
    view.m_currentTab = 0;
    ASSERT_TRUE(view.MakeEquipItem(0));
    EXPECT_EQ(counts.m_createArmorTypeNum, 1u);
    EXPECT_EQ(counts.m_createAccessoryNum, 2u) << "armor made";
}

TEST_F(EquipDevListTest, OwnedListsPriceTheNextLevelAndLeaveOutWhatCannotGrow) {
    EquipGradeUpRecord set{};
    set.id = "s1"_h;
    for (uint32_t l = 0; l < 11; ++l) set.hashes[l] = 100 + l;
    gradeUps = {set};
    EquipGradeUpCost cost{};
    for (uint32_t l = 0; l < 11; ++l) cost.costs[l] = static_cast<int32_t>(1000 * (l + 1));
    cost.grade = 1;
    gradeUpCosts = {cost};
    Install(GameDataSlot::WeaponDevelopConfig, weapons);

    view.m_mode = CMenuEquipDevListView::kEnhance;
    view.BuildOwnedList();
    EXPECT_EQ(view.GetItemCount(), 0);
    EXPECT_TRUE(view.m_emptyNoticePending) << "nothing owned: the notice waits for the list";

    const ItemHandle low = Own("s1", 1, 1);
    const ItemHandle full = Own("s1", 3, 2);  // level maximum 5
    Own("s1", 0, 0, true);  // cursed: not listed
    view.m_emptyNoticePending = false;
    view.m_currentTab = 0;
    view.BuildOwnedList();
    ASSERT_EQ(view.GetItemCount(), 2);
    for (uint32_t i = 0; i < 2; ++i) {
        const EquipDevEntry* e = view.GetDevEntry(i);
        if (e->item == low.value) {
            EXPECT_EQ(e->materialSet, 102u);
            EXPECT_EQ(e->price, 3000u);
        } else {
            EXPECT_EQ(e->item, full.value);
            EXPECT_EQ(e->price, 0u) << "at the level maximum";
            EXPECT_EQ(e->materialSet, 0u);
        }
    }
    EXPECT_FALSE(view.m_emptyNoticePending);

    view.m_mode = CMenuEquipDevListView::kAwaken;
    const ItemHandle awakable = Own("s2", 0, 0, false, 77);
    view.BuildOwnedList();
    ASSERT_EQ(view.GetItemCount(), 1) << "only a piece with an awakening not yet released";
    EXPECT_EQ(view.GetDevEntry(0)->item, awakable.value);
}

// The compare view makes way for the material panel and comes back when the panel is left;
// without materials the panel does not open, and a view still moving does not turn.
TEST_F(EquipDevListTest, TheMaterialPanelClosesAnOpenCompareViewAndReopensIt) {
    test::SingleScreenScope scope("kingdom_laboratory"_h);
    varo::CMenuObject& screen = scope.Screen();
    varo::CMenuLayerObject* compare = screen.AddLayerObject("shop_party_equip_list"_h);
    ASSERT_NE(compare, nullptr);
    view.OwnBy("kingdom_laboratory"_h);
    view.BuildMakeList();
    view.m_currentIndex = 0;
    EXPECT_TRUE(view.OnListEvent("mat_info_ctrl_start"_h, 0));
    EXPECT_FALSE(view.m_compareViewWasOpen) << "no materials: nothing entered";

    compare->m_tracks[0].state = varo::MENU_LAYER_TRACK::kHeld;  // the compare view is open
    view.m_materialIds[0] = "s1"_h;
    view.OnListEvent("mat_info_ctrl_start"_h, 0);
    EXPECT_TRUE(view.m_compareViewWasOpen);
    EXPECT_EQ(compare->m_closing, 1) << "closed for the panel";
    compare->m_tracks[0].state = varo::MENU_LAYER_TRACK::kIdle;
    compare->m_open = 0;
    view.OnListEvent("mat_info_ctrl_end"_h, 0);
    EXPECT_EQ(compare->m_open, 1) << "reopened on leaving";
    EXPECT_EQ(compare->m_closing, 0);
    EXPECT_FALSE(view.m_compareViewWasOpen);

    compare->m_tracks[0].state = varo::MENU_LAYER_TRACK::kPlayingIn;
    compare->m_open = 0;
    EXPECT_TRUE(view.ToggleCompareView());
    EXPECT_EQ(compare->m_open, 0) << "still opening: the toggle waits";
    view.OwnBy(0);
    EXPECT_FALSE(view.OnListEvent("mat_info_ctrl_start"_h, 0)) << "no laboratory";
}

// The compare view's page flips only while the view is open (or moving) and an entry is under the
// cursor; the entry's piece is the owned one in enhance mode; swapping without compare rows
// equips nothing.
TEST_F(EquipDevListTest, TheComparePageFlipsOnlyOnAnOpenViewWithAnEntry) {
    test::SingleScreenScope scope("kingdom_laboratory"_h);
    varo::CMenuLayerObject* compare = scope.Screen().AddLayerObject("shop_party_equip_list"_h);
    ASSERT_NE(compare, nullptr);
    view.OwnBy("kingdom_laboratory"_h);
    view.m_mode = CMenuEquipDevListView::kEnhance;
    const ItemHandle owned = Own("s1", 1, 0);
    view.BuildOwnedList();
    ASSERT_EQ(view.GetItemCount(), 1);
    view.m_currentIndex = 0;
    VS_INVINFO_EQUIPMENT_P piece;
    ASSERT_TRUE(view.GetEntryInstance(*view.GetDevEntry(0), piece));
    EXPECT_EQ(piece.handle.value, owned.value);
    EXPECT_EQ(piece.status.lv[0], 1);

    EXPECT_FALSE(view.OnListEvent("swap_page"_h, 0)) << "the compare view is closed";
    EXPECT_EQ(view.m_comparePage, 0);
    compare->m_tracks[0].state = varo::MENU_LAYER_TRACK::kHeld;
    EXPECT_TRUE(view.OnListEvent("swap_page"_h, 0));
    EXPECT_EQ(view.m_comparePage, 1);
    EXPECT_TRUE(view.OnListEvent("swap_page"_h, 0));
    EXPECT_EQ(view.m_comparePage, 0);

    view.m_devItemHandle = owned.value;
    EXPECT_FALSE(view.OnListEvent("swap_equip"_h, 0)) << "no compare rows to equip from";
    EXPECT_EQ(GetInventory()->GetEquipmentRecordOfHandle(owned)->equipment_num, 0);
    view.OwnBy(0);
}

// A preview of a made armour piece fills the compare rows: one per counted party member, the
// rows past them hidden.
TEST_F(EquipDevListTest, APreviewFillsTheCompareRowsForEachMember) {
    test::SingleScreenScope scope("kingdom_laboratory"_h);
    varo::CMenuLayerObject* rows[6] = {};
    for (varo::CMenuLayerObject*& row : rows) {
        row = scope.Screen().AddLayerObject("shop_party_equip_listitem"_h);
        ASSERT_NE(row, nullptr);
        row->m_setupPending = 0;
    }
    SetCharaParams({{0x7301, 0x6301, nullptr}, {0x7302, 0x6302, nullptr}});
    SetCharaBases({0x6301, 0x6302});
    CGDDPartyStatus& party = Data().partyStatus;
    CharaHandle members[2];
    for (uint32_t i = 0; i < 2; ++i) {
        members[i] = CreateCharaStatus(0, 0x7301 + i, 1);
        ASSERT_TRUE(members[i]);
        ASSERT_TRUE(party.m_Collection.Add(members[i]));
        ASSERT_TRUE(party.AddPartyMember(members[i], kPartyCharaRegular));
    }
    view.OwnBy("kingdom_laboratory"_h);
    view.m_kind = CMenuEquipDevListView::kArmor;
    view.BuildMakeList();
    view.m_currentTab = 0;
    view.m_currentIndex = 0;
    ASSERT_NE(view.GetSelectedRecord(), nullptr);
    ASSERT_TRUE(view.UpdateEquipDevInfo(0));
    EXPECT_EQ(view.m_compareRows.count, 2);
    EXPECT_EQ(view.m_compareRows.category, 3);
    EXPECT_EQ(view.m_compareRows.rows[0].member, members[0].value);
    EXPECT_EQ(view.m_compareRows.rows[1].member, members[1].value);
    for (uint32_t r = 0; r < 6; ++r) EXPECT_EQ(rows[r]->m_visible, r < 2 ? 1 : 0) << r;
    view.OwnBy(0);
}

// An empty enhance list tells the player once; with no window to wait for, the laboratory gets
// its input back at once rather than staying without it.
TEST_F(EquipDevListTest, AnEmptyEnhanceListNoticesOnceAndGivesTheInputBack) {
    test::SingleScreenScope scope("kingdom_laboratory"_h);
    view.OwnBy("kingdom_laboratory"_h);
    view.m_mode = CMenuEquipDevListView::kEnhance;
    view.BuildEquipDevList();
    EXPECT_TRUE(view.m_emptyNoticePending);
    EXPECT_EQ(scope.Screen().m_inputEnable, 0);
    view.Update(1.0f / 60);
    EXPECT_FALSE(view.m_emptyNoticePending);
    EXPECT_EQ(scope.Screen().m_inputEnable, 1);
}

TEST_F(EquipDevListTest, SuspendingAnAccessoryTabOnlyAsksForTheCompareNotice) {
    test::SingleScreenScope scope("kingdom_laboratory"_h);
    view.OwnBy("kingdom_laboratory"_h);
    view.m_kind = CMenuEquipDevListView::kArmor;
    view.BuildMakeList();
    view.m_currentTab = 2;
    view.OnListEvent("suspend_list"_h, 1);
    EXPECT_TRUE(view.m_compareNoticePending);
    EXPECT_EQ(scope.Screen().m_inputEnable, 1) << "the screen keeps its input";
    view.m_compareNoticePending = false;
    view.m_currentTab = 0;
    // The list and its side layers (a material row among them) stand aside, and come back.
    varo::CMenuLayerObject* list = scope.Screen().AddLayerObject(CMenuEquipDevListView::kListLayer);
    varo::CMenuLayerObject* rows[2] = {scope.Screen().AddLayerObject("mat_info_baseitem"_h),
                                       scope.Screen().AddLayerObject("mat_info_baseitem"_h)};
    ASSERT_NE(list, nullptr);
    ASSERT_NE(rows[1], nullptr);
    rows[1]->m_instance = 1;
    view.OnListEvent("suspend_list"_h, 1);
    EXPECT_FALSE(view.m_compareNoticePending);
    EXPECT_EQ(scope.Screen().m_inputEnable, 0);
    for (const varo::CMenuLayerObject* layer : {list, rows[0], rows[1]}) EXPECT_EQ(layer->m_tracks[1].request, 1);
    view.OnListEvent("suspend_list"_h, 0);
    EXPECT_TRUE(view.m_compareNoticePending) << "resuming asks for the notice";
    for (const varo::CMenuLayerObject* layer : {list, rows[0], rows[1]}) EXPECT_EQ(layer->m_tracks[1].request, 0);
}

// "equip_info_equip" with its naming table naming the two enhancement counts and the
// enhancement texts of the enhance mode. A made preview is compared with the product made with
// nothing added (its first count differs: the font that marks a change); an enhanced preview with
// the piece as it is (only the raised count differs); the entry's own panel writes the owned
// piece's enhancement sum.
TEST_F(EquipDevListTest, ThePreviewPanelIsComparedWithWhatTheDevelopmentStartsFrom) {
    ASSERT_TRUE(varo::CreateGlyphCache(64, 7));
    ASSERT_TRUE(varo::CreateSystemFonts(1));
    ASSERT_TRUE(varo::GetSystemFont(0)->Setup({}, nullptr));
    std::deque<varo::CMenuText> texts;
    {
        test::SingleScreenScope scope("kingdom_laboratory"_h);
        varo::CMenuLayerObject* info = scope.Screen().AddLayerObject("equip_info_equip"_h);
        ASSERT_NE(info, nullptr);
        info->m_setupPending = 0;
        info->m_model = MakeObject("equip_info_layout");
        auto* naming = dynamic_cast<varo::CMenuNamingSetting*>(info->m_model->FindProperty("CMenuNamingSetting"_h, true));
        ASSERT_NE(naming, nullptr);
        ASSERT_TRUE(naming->Create(info->m_model->GetMemHandle(), 8, 8));
        auto addText = [&](const char* node) {
            varo::CMenuText& text = texts.emplace_back();
            text.SetFontId(0);
            text.SetString("old");
            EXPECT_NE(varo::AddMenuLayerTextPart(*info, varo::CalcNameHash(node), &text), 0u);
            return &text;
        };
        ASSERT_TRUE(naming->AddGroup("text_enhance_phy"_h, "_text_enhance_phy", 0, 0));
        ASSERT_TRUE(naming->AddGroup("text_enhance_mgc"_h, "_text_enhance_mgc", 0, 0));
        naming->Sort();
        const varo::CMenuText* physical = addText("_text_enhance_phy");
        const varo::CMenuText* magical = addText("_text_enhance_mgc");
        const varo::CMenuText* sum = addText("_text_enhance_num00");
        view.OwnBy("kingdom_laboratory"_h);

        view.BuildMakeList();
        view.m_currentTab = 0;
        for (view.m_currentIndex = 0; view.GetSelectedRecord() != nullptr && view.GetSelectedRecord()->item != "s1"_h;)
            ++view.m_currentIndex;
        const EquipDevEntry* made = view.GetSelectedRecord();
        ASSERT_NE(made, nullptr);
        ASSERT_TRUE(view.UpdateEquipDevInfo(1));  // one added material: the level step of 2 more
        ASSERT_GT(view.m_preview.lv[0], made->gradeBonus) << "the roll left the piece room to grow";
        EXPECT_EQ(physical->m_fontstyle, "kdm_info_count02_font"_h);

        view.m_mode = CMenuEquipDevListView::kEnhance;
        const ItemHandle owned = Own("s1", 2, 3);
        view.BuildOwnedList();
        view.m_currentIndex = 0;
        const EquipDevEntry* enhanced = view.GetSelectedRecord();
        ASSERT_NE(enhanced, nullptr);
        ASSERT_EQ(enhanced->item, owned.value);
        ASSERT_TRUE(view.UpdateEquipDevInfo(0));
        EXPECT_EQ(view.m_preview.lv[0], 3);
        EXPECT_EQ(physical->m_fontstyle, "kdm_info_count02_font"_h);
        EXPECT_EQ(magical->m_fontstyle, "info_count02_font"_h);
        ASSERT_TRUE(view.FillEntryStatus(*info, false, *enhanced, nullptr));
        EXPECT_STREQ(sum->GetMessage(), "5");
        EXPECT_EQ(physical->m_fontstyle, "info_count02_font"_h) << "nothing compared";

        view.OwnBy(0);
        info->m_model = nullptr;  // the fixture's tree owns it
        varo::ReleaseMenuLayerTexts(*info);
    }
    for (varo::CMenuText& t : texts) t.Detach();
    varo::ReleaseFontUtility();
}

// The material panel's focus: entering at a position past the materials focuses the first, the
// production pane takes the guide line's place, leaving gives the guide line back.
TEST_F(EquipDevListTest, TheMaterialPanelFocusesAMaterialAndTheProductionPaneStandsInForTheGuide) {
    test::SingleScreenScope scope("kingdom_laboratory"_h);
    varo::CMenuObject& screen = scope.Screen();
    varo::CMenuLayerObject* materials = screen.AddLayerObject("equip_dev_material_list"_h);
    varo::CMenuLayerObject* production = screen.AddLayerObject("mat_info_production"_h);
    varo::CMenuLayerObject* guide = screen.AddLayerObject("labo_text"_h);
    ASSERT_NE(materials, nullptr);
    ASSERT_NE(production, nullptr);
    ASSERT_NE(guide, nullptr);
    materials->m_focusGroup = 1;
    materials->m_focusCount = 5;
    materials->m_cursor = 1;
    production->m_visible = 0;
    guide->m_visible = 1;
    view.OwnBy("kingdom_laboratory"_h);
    view.BuildMakeList();
    view.m_currentIndex = 0;
    view.m_materialIds[0] = "s1"_h;
    view.m_materialIds[1] = "s2"_h;
    ASSERT_TRUE(view.OnListEvent("mat_info_ctrl_start"_h, 4));  // past the two materials
    EXPECT_EQ(materials->m_cursor, 0u);
    EXPECT_EQ(production->m_visible, 1);
    EXPECT_EQ(guide->m_visible, 0);
    ASSERT_TRUE(view.OnListEvent("mat_info_ctrl_end"_h, 0));
    EXPECT_EQ(production->m_visible, 0);
    EXPECT_EQ(guide->m_visible, 1);

    // On the making tabs the add list and its rows come forward and take the pointer while the
    // panel is entered, and go back locked when it is left; an accessory tab leaves them alone.
    varo::CMenuLayerObject* add[3] = {screen.AddLayerObject("equip_dev_material_add_list"_h),
                                      screen.AddLayerObject("equip_dev_material_add_listitem"_h),
                                      screen.AddLayerObject("equip_dev_material_add_listitem"_h)};
    for (varo::CMenuLayerObject* layer : add) ASSERT_NE(layer, nullptr);
    add[2]->m_instance = 1;
    for (varo::CMenuLayerObject* layer : add) layer->m_pointerEnabled = 0;
    ASSERT_TRUE(view.OnListEvent("mat_info_ctrl_start"_h, 0));
    for (varo::CMenuLayerObject* layer : add) {
        EXPECT_EQ(layer->m_drawPriority, 3);
        EXPECT_EQ(layer->m_pointerEnabled, 1);
    }
    ASSERT_TRUE(view.OnListEvent("mat_info_ctrl_end"_h, 0));
    for (varo::CMenuLayerObject* layer : add) {
        EXPECT_EQ(layer->m_drawPriority, 0);
        EXPECT_EQ(layer->m_pointerEnabled, 0);
    }
    view.m_currentTab = 2;
    ASSERT_TRUE(view.OnListEvent("mat_info_ctrl_start"_h, 0));
    EXPECT_EQ(add[1]->m_drawPriority, 0) << "the accessory tabs have no add list";
    EXPECT_EQ(add[1]->m_pointerEnabled, 0);
    view.m_currentTab = 0;
    view.OwnBy(0);
}

}  // namespace
}  // namespace vesk
