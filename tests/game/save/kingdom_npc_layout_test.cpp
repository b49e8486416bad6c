// The kingdom map's characters: the entry marks, the layout index, workers at their building's
// spots (capacity, masks, the first 48 spots), the spread over the areas, and the end of the
// passes.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/runtime/random_channels.h"
#include "game/save/kingdom/kingdom_status.h"
#include "tests/support/kingdom_tables.h"

namespace vesk {
namespace {

using varo::CHandle;
using varo::operator""_h;

class KingdomNpcLayoutTest : public ::testing::Test, public test::PlayDataRootFixture {
protected:
    CGDDKingdomStatus& K() { return Data().kingdomStatus; }
    // People 1..n (attribute mask 0 unless given), each a resident.
    void People(uint32_t n, uint32_t mask = 0) {
        for (uint32_t id = 1; id <= n; ++id) {
            test::KingdomPerson p;
            p.paramId = id;
            p.mask = mask;
            tables.AddPerson(p);
        }
    }
    void Residents(uint32_t n) {
        for (uint32_t id = 1; id <= n; ++id) residents.push_back(tables.AddResident(id));
    }
    test::KingdomTables tables{*this};
    std::vector<CHandle> residents;
};

TEST_F(KingdomNpcLayoutTest, EntriesKeepTheirMarksByTheRules) {
    People(2);
    tables.Install();
    Residents(2);
    EXPECT_EQ(K().GetOrAddNpcEntry(1, 0, 0, true), nullptr);  // no list memory yet
    ASSERT_TRUE(K().SetUpNpcList());
    DATA_EXIST_KINGDOM_NPC* e = K().GetOrAddNpcEntry(1, "spot_a"_h, 0, false);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->changed, 1);
    EXPECT_EQ(e->assigned, 1);
    e->present = 1;
    e = K().GetOrAddNpcEntry(1, "spot_a"_h, 0, false);  // the same spot again: not changed
    EXPECT_EQ(e->changed, 0);
    EXPECT_EQ(K().RegisterLayoutNpc(99, "x"_h), nullptr);  // not a resident
    ASSERT_NE(K().RegisterLayoutNpc(2, 0), nullptr);
    EXPECT_EQ(K().FindNpcEntry(2)->fixed, 1);
    K().ResetNpcMarks();
    EXPECT_EQ(K().FindNpcEntry(1)->changed, 1);  // it was present
    EXPECT_EQ(K().FindNpcEntry(1)->present, 0);
    EXPECT_EQ(K().FindNpcEntry(2)->changed, 0);
}

TEST_F(KingdomNpcLayoutTest, TheLayoutIndexIsTheChainPlaceOfAnElementWithASpot) {
    People(3);
    tables.Install();
    Residents(3);
    ASSERT_TRUE(K().SetUpNpcList());
    EXPECT_EQ(K().GetNpcLayoutIndex(3), -1);  // no element yet
    ASSERT_NE(K().RegisterLayoutNpc(3, "k_gate"_h), nullptr);  // chain 0, with its spot
    ASSERT_NE(K().RegisterLayoutNpc(1, 0), nullptr);  // chain 1, the kingdom's to place
    DATA_EXIST_KINGDOM_NPC* two = K().GetOrAddNpcEntry(2, "k_well"_h, 0, false);  // chain 2
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(K().GetNpcLayoutIndex(3), 0);
    EXPECT_EQ(K().GetNpcLayoutIndex(1), -1);
    EXPECT_EQ(K().GetNpcLayoutIndex(2), 2);
    EXPECT_TRUE(K().IsNpcHeldByLayout(1));  // new: to be placed
    EXPECT_FALSE(K().IsNpcHeldByLayout(3));  // the map placed it
    CGDDKingdomStatus::ReleaseNpcPlace(*two);
    EXPECT_EQ(K().GetNpcLayoutIndex(2), -1);
    EXPECT_FALSE(K().IsNpcHeldByLayout(2));
    EXPECT_EQ(two->spotHash, 0u);
    K().EmptyNpcList();
    EXPECT_EQ(K().GetNpcList().GetCount(), 0u);
    EXPECT_NE(K().GetOrAddNpcEntry(1, 0, 0, false), nullptr);  // the memory stays
}

TEST_F(KingdomNpcLayoutTest, WorkersFillTheirBuildingUpToItsCapacityOnFittingSpots) {
    varo::SeedRandomChannels(11);
    People(3);
    tables.AddBuilding("hall", 2, 2);
    tables.AddArea("area_1");
    tables.AddArea("area_last");
    tables.AddFacility("hall", "area_1", "hall_spots", 2);
    tables.AddSpotList("hall_spots", "area_1", {{"s_a", 1, 0}, {"s_b", 5, 2}, {"s_c", 1, 0}});
    tables.Install();
    Residents(3);
    const CHandle hall = K().CreateBuilding("hall"_h);
    for (uint32_t w = 0; w < 3; ++w) ASSERT_TRUE(K().SetBuildingWorker(hall, w, residents[w]));
    ASSERT_TRUE(K().SetUpNpcList());
    for (uint32_t id = 1; id <= 3; ++id) K().GetOrAddNpcEntry(id, 0, 0, true);
    K().DistributeNpcs();
    uint32_t assigned = 0;
    std::set<uint32_t> spots;
    for (uint32_t id = 1; id <= 3; ++id) {
        const DATA_EXIST_KINGDOM_NPC* e = K().FindNpcEntry(id);
        EXPECT_EQ(e->area, "area_1"_h);
        if (e->assigned == 0) continue;
        ++assigned;
        EXPECT_NE(e->spotHash, "s_b"_h);  // needs an attribute nobody has
        spots.insert(e->spotHash);
    }
    EXPECT_EQ(assigned, 2u);
    EXPECT_EQ(spots, (std::set<uint32_t>{"s_a"_h, "s_c"_h}));
}

TEST_F(KingdomNpcLayoutTest, ABuildingOffersOnlyItsFirstFortyEightSpots) {
    People(1);
    tables.AddBuilding("hall", 2, 2);
    tables.AddArea("area_1");
    tables.AddArea("area_last");
    tables.AddFacility("hall", "area_1", "many", 1);
    std::vector<test::KingdomSpot> many;
    std::vector<std::string> names;
    names.reserve(60);
    for (int i = 0; i < 60; ++i) names.push_back("m" + std::to_string(i));
    for (int i = 0; i < 60; ++i) many.push_back({names[i].c_str(), static_cast<uint16_t>(i < 48 ? 0 : 100), 0});
    tables.AddSpotList("many", "elsewhere", many);  // not a spot of any area's free draw
    tables.Install();
    Residents(1);
    const CHandle hall = K().CreateBuilding("hall"_h);
    ASSERT_TRUE(K().SetBuildingWorker(hall, 0, residents[0]));
    ASSERT_TRUE(K().SetUpNpcList());
    K().GetOrAddNpcEntry(1, 0, 0, true);
    K().DistributeNpcs();
    // The first 48 weigh nothing and the heavy ones lie past them: no spot can be drawn.
    EXPECT_EQ(K().FindNpcEntry(1)->assigned, 0);
}

TEST_F(KingdomNpcLayoutTest, FreeResidentsSpreadOverTheAreasOneSpotEach) {
    varo::SeedRandomChannels(5);
    People(4);
    tables.AddArea("area_1");
    tables.AddArea("area_2");
    tables.AddArea("area_last");  // takes no part
    tables.AddSpotList("l1", "area_1", {{"a1"}, {"a2"}});
    tables.AddSpotList("l2", "area_2", {{"b1"}, {"b2"}});
    tables.AddSpotList("l3", "area_last", {{"c1"}});
    tables.Install();
    Residents(4);
    ASSERT_TRUE(K().SetUpNpcList());
    K().GetOrAddNpcEntry(1, 0, 0, true);
    K().DistributeNpcs();
    std::set<uint32_t> spots;
    for (uint32_t id = 1; id <= 4; ++id) {
        const DATA_EXIST_KINGDOM_NPC* e = K().FindNpcEntry(id);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->assigned, 1) << id;
        spots.insert(e->spotHash);
    }
    EXPECT_EQ(spots, (std::set<uint32_t>{"a1"_h, "a2"_h, "b1"_h, "b2"_h}));
}

TEST_F(KingdomNpcLayoutTest, WithoutFreeSpotsNobodyIsPlacedAndThePassesEnd) {
    People(3);
    tables.AddArea("area_1");
    tables.AddArea("area_2");
    tables.AddArea("area_last");
    tables.AddSpotList("l1", "area_1", {{"a1"}});
    tables.Install();
    Residents(3);
    ASSERT_TRUE(K().SetUpNpcList());
    K().GetOrAddNpcEntry(1, "a1"_h, 1, false);  // the map's own character holds the only spot
    K().DistributeNpcs();
    EXPECT_EQ(K().FindNpcEntry(2)->assigned, 0);
    EXPECT_EQ(K().FindNpcEntry(3)->assigned, 0);
}

}  // namespace
}  // namespace vesk
