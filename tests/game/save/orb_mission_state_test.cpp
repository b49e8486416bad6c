// Orb missions: the weighted walk, one mission per group, the slot order, the reports and their
// orbs, and an empty draw.
#include <gtest/gtest.h>

#include "game/save/orb_mission_state.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

class OrbMissions : public ::testing::Test, public test::PlayDataRootFixture {
protected:
    // Entries 0..n-1 drawable in kind 0 with the given groups and weights; the rest excluded.
    void Catalogue(std::initializer_list<std::pair<uint8_t, uint8_t>> groupAndWeight) {
        for (ORB_MISSION_ENTRY& e : state.entries) e = {};
        uint32_t i = 0;
        for (ORB_MISSION_ENTRY& e : state.entries) e.excluded = 1;
        for (const auto& [group, weight] : groupAndWeight) {
            ORB_MISSION_ENTRY& e = state.entries[i];
            e = {};
            e.id = state.nameHashes[i];
            e.group = group;
            e.enabled[0] = 1;
            e.weight[0] = weight;
            e.rank[0] = 2;
            ++i;
        }
    }
    OrbMissionState state;
};

TEST_F(OrbMissions, TheRollWalksTheWeightsInCatalogueOrder) {
    EXPECT_FALSE(ResetOrbMissions(state));  // no mission table loaded
    const struct {
        uint32_t roll;
        uint32_t chosen;
    } cases[] = {{0, 0}, {10, 0}, {11, 2}, {15, 2}};
    for (const auto& c : cases) {
        Catalogue({{1, 10}, {2, 0}, {3, 5}});
        EXPECT_EQ(SumOrbMissionWeights(state, 0), 15u);
        DrawOrbMission(state, 0, 0, c.roll);
        EXPECT_EQ(state.slots[0].missionId, state.nameHashes[c.chosen]) << c.roll;
        EXPECT_EQ(state.entries[c.chosen].active, 1);
    }
    // Nothing left to draw: the slot stays empty rather than taking entry 0 again.
    Catalogue({});
    DrawOrbMission(state, 1, 0, 0);
    EXPECT_EQ(state.slots[1].missionId, 0u);
    EXPECT_EQ(SumOrbMissionWeights(state, 2), 0u);
}

TEST_F(OrbMissions, ThreeDifferentGroupsInGroupOrder) {
    Catalogue({{3, 1}, {3, 1}, {1, 1}, {1, 1}, {2, 1}});
    DrawOrbMission(state, 0, 0, 0);  // group 3
    ExcludeDrawnGroups(state, 0);
    EXPECT_EQ(state.entries[1].excluded, 1);
    DrawOrbMission(state, 1, 0, 0);  // group 1
    ExcludeDrawnGroups(state, 1);
    DrawOrbMission(state, 2, 0, 0);  // group 2
    SortOrbMissionSlots(state);
    EXPECT_EQ(state.slots[0].group, 1);
    EXPECT_EQ(state.slots[1].group, 2);
    EXPECT_EQ(state.slots[2].group, 3);
    EXPECT_TRUE(HasOrbMissionSlots(state));
}

TEST_F(OrbMissions, AReportCountsOnceForADrawnMission) {
    Catalogue({{1, 1}, {2, 1}});
    state.ranks[0] = {2, {7, 9}};
    DrawOrbMission(state, 0, 0, 0);
    AchieveOrbMission(state, 1);  // not drawn: nothing
    EXPECT_EQ(state.entries[1].achieved, 0);
    AchieveOrbMission(state, 0);
    EXPECT_EQ(state.slots[0].fulfilled, 1);
    EXPECT_EQ(state.slots[0].orbs, 7u);
    state.ranks[0].orbs[0] = 99;
    AchieveOrbMission(state, 0);  // a second report changes nothing
    EXPECT_EQ(state.slots[0].orbs, 7u);
    AchieveOrbMission(state, 35);
}

}  // namespace
}  // namespace vesk
