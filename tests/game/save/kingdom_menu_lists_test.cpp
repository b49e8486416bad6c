// The kingdom menus' resident and material lists: filters, the free-or-selected rule, the
// exchange sort's tie order and the dropping of empty stacks.
#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/hash.h"
#include "game/data/items/item_config.h"
#include "game/save/kingdom/kingdom_menu_lists.h"
#include "game/save/kingdom/kingdom_status.h"
#include "tests/support/kingdom_tables.h"

namespace vesk {
namespace {

using varo::CHandle;
using varo::operator""_h;

class KingdomMenuListsTest : public ::testing::Test, public test::PlayDataRootFixture {
protected:
    void SetUp() override {
        tables.AddBuilding("lab", 2, 3);
        tables.AddBuilding("hall", 2, 2);
        tables.AddPeopleSkill("tech", {}, {3}, {});
        test::KingdomPerson p;
        p.skill = "tech";
        p.paramId = 1;  // suited to the lab, technology skill at rank 0
        p.skills[1] = 1;
        p.order = 5;
        tables.AddPerson(p);
        p.paramId = 2;  // suited too, same power: ties by order
        p.order = 3;
        tables.AddPerson(p);
        p.paramId = 3;  // no skill that suits, a ministry skill
        p.skill = nullptr;
        p.skills[1] = 0;
        p.skills[0] = 1;
        p.order = 1;
        tables.AddPerson(p);
        p.paramId = 4;  // without the people mark: never listed
        p.people = false;
        tables.AddPerson(p);
        tables.Install();
        lab = K().CreateBuilding("lab"_h);
        hall = K().CreateBuilding("hall"_h);
        for (uint32_t id = 1; id <= 4; ++id) residents.push_back(tables.AddResident(id));
        K().SetSelectedBuilding(lab);
    }
    CGDDKingdomStatus& K() { return Data().kingdomStatus; }
    std::vector<uint32_t> Ids(const KingdomCharaAggregate& list) {
        std::vector<uint32_t> ids;
        for (uint32_t i = 0; i < list.GetCount(); ++i) ids.push_back(list.At(i)->paramId);
        return ids;
    }
    test::KingdomTables tables{*this};
    CHandle lab, hall;
    std::vector<CHandle> residents;
};

TEST_F(KingdomMenuListsTest, FiltersChooseBySkillSuitOrEveryone) {
    KingdomCharaAggregate list;
    list.BuildResidentList(K(), 31, false);
    EXPECT_EQ(Ids(list), (std::vector<uint32_t>{1, 2, 3}));
    list.Clear();
    list.BuildResidentList(K(), 16, false);
    EXPECT_EQ(Ids(list), (std::vector<uint32_t>{1, 2}));
    list.Clear();
    list.BuildResidentList(K(), 1, false);  // ministry skill at rank 0
    EXPECT_EQ(Ids(list), (std::vector<uint32_t>{3}));
}

TEST_F(KingdomMenuListsTest, ResidentsWorkingElsewhereAreLeftOutAndReported) {
    ASSERT_TRUE(K().SetBuildingWorker(hall, 0, residents[0]));
    KingdomCharaAggregate list;
    list.BuildResidentList(K(), 31, true);
    EXPECT_EQ(Ids(list), (std::vector<uint32_t>{2, 3}));
    EXPECT_EQ(list.suitedElsewhere, 1);
    // A filter with none of the five selecting bits returns at once: nothing listed, the mark kept.
    for (const uint8_t filter : {uint8_t{0}, uint8_t{0x20}, uint8_t{0xE0}}) {
        list.Clear();
        list.BuildResidentList(K(), filter, false);
        EXPECT_TRUE(Ids(list).empty()) << int{filter};
        EXPECT_EQ(list.suitedElsewhere, 1) << int{filter};
    }
    ASSERT_TRUE(K().SetBuildingWorker(hall, 0, residents[2]));  // resident 1 is free again
    list.Clear();
    list.BuildResidentList(K(), 31, true);
    EXPECT_EQ(Ids(list), (std::vector<uint32_t>{1, 2}));
    EXPECT_EQ(list.suitedElsewhere, 0);
}

TEST_F(KingdomMenuListsTest, EqualPrimariesKeepTheOrderFieldInEitherDirection) {
    KingdomCharaAggregate list;
    list.BuildResidentList(K(), 31, false);
    list.SortResidentList(K(), 6, true);  // suited: 3 first ascending, then 2 and 1 by order
    EXPECT_EQ(Ids(list), (std::vector<uint32_t>{3, 2, 1}));
    list.SortResidentList(K(), 6, false);
    EXPECT_EQ(Ids(list), (std::vector<uint32_t>{2, 1, 3}));
}

TEST_F(KingdomMenuListsTest, SortingMaterialsDropsEmptyStacks) {
    std::vector<ItemConsumeRecord> consume(3);
    std::vector<ItemIndexRecord> index;
    varo::NounInfoRecord name{};
    name.forms[0] = "n";
    for (uint32_t i = 0; i < 3; ++i) {  // the item table lists 12, 11, 10
        consume[i].header.itemId = 12 - i;
        consume[i].header.kind = kItemConsume;
        consume[i].header.nameText = &name;
        index.push_back({12 - i, static_cast<int16_t>(i), kItemConsume});
    }
    GDSItemConfig& items = *Root().GetTable<GDSItemConfig>(GameDataSlot::ItemConfig);
    items.m_lists.consume.Init(consume.data(), 3);
    items.m_lists.index.Init(index.data(), 3);
    items.m_lists.index.SortOnce();
    items.MarkLoaded(nullptr, 0);
    for (uint32_t id : {10u, 11u, 12u}) ASSERT_TRUE(K().AddMaterialStock(id));
    KingdomMatStockAggregate list;
    list.Gather(K());
    ASSERT_EQ(list.GetCount(), 3u);
    list.At(0)->count = 0;  // item 10 was used up meanwhile
    list.Sort(K(), 1, true);
    ASSERT_EQ(list.GetCount(), 2u);
    EXPECT_EQ(list.At(0)->itemId, 12u);  // position 0
    EXPECT_EQ(list.At(1)->itemId, 11u);
}

}  // namespace
}  // namespace vesk
