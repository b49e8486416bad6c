// Orb missions: the weighted walk, one mission per group, the slot order, the reports and their
// orbs, an empty draw, the battle's watchers and the menu part's opening.
#include <gtest/gtest.h>

#include <iterator>
#include <vector>

#include "engine/foundation/hash.h"
#include "game/data/flag_config.h"
#include "game/save/flags/flag_queries.h"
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
    EXPECT_EQ(state.kindZero, 1);
    EXPECT_EQ(SumOrbMissionWeights(state, 2), 0u);
    EXPECT_EQ(state.kindZero, 0);  // any kind but 0 leaves kind 0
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

// Every mission drawn into a slot of its own (the state holds as many slots as the test needs:
// each report is checked on the entry's achieved byte).
class OrbMissionReports : public OrbMissions {
protected:
    void SetUp() override {
        Catalogue({});
        for (uint32_t i = 0; i < OrbMissionState::kMissions; ++i) {
            state.entries[i].active = 1;
            state.entries[i].excluded = 0;
        }
    }
    std::vector<uint32_t> Achieved() const {
        std::vector<uint32_t> out;
        for (uint32_t i = 0; i < OrbMissionState::kMissions; ++i) {
            if (state.entries[i].achieved != 0) out.push_back(i);
        }
        return out;
    }
};

// The report operations of the run's state: each reaches its own mission and no other.
TEST_F(OrbMissionReports, EachReportOperationReachesItsOwnMission) {
    void (*const reports[])() = {&AchieveOrbMission00, &AchieveOrbMission01, &AchieveOrbMission02, &AchieveOrbMission03, &AchieveOrbMission04, &AchieveOrbMission05, &AchieveOrbMission06, &AchieveOrbMission07, &AchieveOrbMission08, &AchieveOrbMission09, &AchieveOrbMission10, &AchieveOrbMission11, &AchieveOrbMission12, &AchieveOrbMission13, &AchieveOrbMission14, &AchieveOrbMission15, &AchieveOrbMission16, &AchieveOrbMission17, &AchieveOrbMission18, &AchieveOrbMission19, &AchieveOrbMission20, &AchieveOrbMission21, &AchieveOrbMission22, &AchieveOrbMission23, &AchieveOrbMission24, &AchieveOrbMission25, &AchieveOrbMission26, &AchieveOrbMission27, &AchieveOrbMission28, &AchieveOrbMission29, &AchieveOrbMission30, &AchieveOrbMission31, &AchieveOrbMission32, &AchieveOrbMission33, &AchieveOrbMission34};
    static_assert(std::size(reports) == OrbMissionState::kMissions);
    OrbMissionState& live = GetOrbMissionState();
    const OrbMissionState kept = live;
    for (uint32_t i = 0; i < OrbMissionState::kMissions; ++i) {
        for (ORB_MISSION_ENTRY& e : live.entries) e = ORB_MISSION_ENTRY{0, 0, 0, {1, 1}, {0, 0}, {1, 1}, 0, 0, 1};
        reports[i]();
        for (uint32_t j = 0; j < OrbMissionState::kMissions; ++j) EXPECT_EQ(live.entries[j].achieved, i == j ? 1 : 0) << i;
    }
    live = kept;
}

TEST_F(OrbMissionReports, LeavingBattleModeReportsTheFieldsMissions) {
    using varo::operator""_h;
    ORB_BATTLE_MARKS marks;
    EnterOrbBattleMode(state, marks, "cp00060"_h.value, false, true);
    EXPECT_EQ(marks.running, 1);
    EXPECT_EQ(marks.kindMarkA, 1);  // kind 0 in use outside the arena
    EXPECT_EQ(marks.kindMarkB, 0);
    // The second setting adds to the first: {kind 0 in use, in the arena, listed} -> {A, B}.
    const struct {
        uint8_t kindZero;
        bool inArena, listed;
        uint8_t a, b;
    } kinds[] = {{1, true, true, 1, 1},  {1, true, false, 1, 0}, {1, false, true, 1, 0},
                 {0, true, true, 0, 1},  {0, true, false, 1, 1}, {0, false, true, 1, 1}};
    for (const auto& k : kinds) {
        ORB_BATTLE_MARKS arena;
        state.kindZero = k.kindZero;
        EnterOrbBattleMode(state, arena, "cp00060"_h.value, k.inArena, k.listed);
        EXPECT_EQ(arena.kindMarkA, k.a) << int{k.kindZero} << k.inArena << k.listed;
        EXPECT_EQ(arena.kindMarkB, k.b) << int{k.kindZero} << k.inArena << k.listed;
    }
    state.kindZero = 1;
    marks.marks[1] = 1;  // mark 2: mission 0 fails
    marks.marks[3] = 1;  // mark 4: mission 26
    ReportOrbMissionsOnBattleLeave(state, marks);
    EXPECT_EQ(Achieved(), (std::vector<uint32_t>{1, 2, 4, 26, 31}));
    // A skipped battle, or one whose leader changed, reports nothing of that.
    SetUp();
    marks.skip = 1;
    ReportOrbMissionsOnBattleLeave(state, marks);
    EXPECT_TRUE(Achieved().empty());
    marks.skip = 0;
    marks.leaderChange = 1;
    state.paletteMark = 1;  // mission 1 fails too
    ReportOrbMissionsOnBattleLeave(state, marks);
    EXPECT_EQ(Achieved(), (std::vector<uint32_t>{2, 4, 26}));
}

TEST_F(OrbMissionReports, TheBattlesWatchersReportAtTheirCounts) {
    using varo::operator""_h;
    for (uint32_t n = 1; n <= 7; ++n) ReportOrbEventCount(state, n);
    for (uint32_t n = 1; n <= 5; ++n) ReportOrbFunyaRun(state, n);
    EXPECT_EQ(Achieved(), (std::vector<uint32_t>{5, 6, 7, 8, 9, 10}));
    SetUp();
    ReportOrbHit(state, 1u << 3, true, 1);  // kind 3 is none of mission 12's
    EXPECT_TRUE(Achieved().empty());
    ReportOrbHit(state, 1u << 10, false, 3);
    EXPECT_EQ(Achieved(), (std::vector<uint32_t>{12, 18}));
    ReportOrbHit(state, 1u << 10, true, 5);
    EXPECT_EQ(Achieved(), (std::vector<uint32_t>{12, 13, 18, 19}));
    SetUp();
    ReportOrbDefeat(state, {"dodiv02_031_04"_h.value, 1, 1, 0, "ce22001"_h.value, 100});
    EXPECT_EQ(Achieved(), (std::vector<uint32_t>{11, 16, 17, 23, 24}));
    ReportOrbDefeat(state, {"dodiv02_051"_h.value, 0, 0, 1, 0, 101});
    EXPECT_EQ(Achieved(), (std::vector<uint32_t>{11, 15, 16, 17, 21, 23, 24}));
}

TEST_F(OrbMissions, TheReadersAndTheMenuPartsOpening) {
    Catalogue({{1, 1}});
    state.entries[0].rank[1] = 4;
    state.ranks[0] = {2, {7, 9}};
    DrawOrbMission(state, 0, 0, 0);
    AchieveOrbMission(state, 0);
    EXPECT_EQ(GetOrbMissionSlotOrbs(state, 0), 7u);
    EXPECT_EQ(GetOrbMissionSlotFulfilled(state, 0), 1);
    EXPECT_EQ(GetOrbMissionSlotRank(state, 0, false), 2);
    EXPECT_EQ(GetOrbMissionSlotRank(state, 0, true), 4);
    EXPECT_EQ(GetOrbMissionSlotOrbs(state, 3), 0u);
    struct Part final : IOrbMissionMenuPart {
        void SetShown(bool on) override { shown = on; }
        void PlayOpen() override { playing = true; }
        bool IsOpenPlaying() const override { return playing; }
        bool shown = false, playing = false;
    } part;
    PlayOrbMissionOpen(state, &part, 5, true);
    EXPECT_TRUE(part.shown && part.playing);
    EXPECT_EQ(state.menuPartValue, 5u);
    PlayOrbMissionOpen(state, &part, 0, false);
    EXPECT_EQ(IsOrbMissionMenuPartDone(state), 0);  // "Open" still runs
    part.playing = false;
    PlayOrbMissionOpen(state, &part, 0, false);
    EXPECT_FALSE(part.shown);
    EXPECT_EQ(IsOrbMissionMenuPartDone(state), 1);
    EXPECT_EQ(state.menuPartValue, 0u);
}

// Without the story's flags, the battle kind or the gimmick marks the missions that need them are
// left out; each one given lets its missions in again.
TEST_F(OrbMissions, TheExclusionFollowsTheStoryFlagsTheBattleKindAndTheGimmickMarks) {
    const auto excluded = [&](uint32_t battleKind) {
        for (ORB_MISSION_ENTRY& e : state.entries) e.excluded = 0;
        ExcludeUnavailableOrbMissions(state, battleKind);
        std::vector<uint32_t> out;
        for (uint32_t i = 0; i < OrbMissionState::kMissions; ++i) {
            if (state.entries[i].excluded != 0) out.push_back(i);
        }
        return out;
    };
    EXPECT_EQ(excluded(0),
              (std::vector<uint32_t>{13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 32, 33}));
    state.gimmickMarks[0] = state.gimmickMarks[1] = state.gimmickMarks[2] = 1;
    EXPECT_EQ(excluded(27), (std::vector<uint32_t>{12, 13, 14, 15, 16, 17, 18, 19, 20, 32, 33}));
    SetFlags(GameDataSlot::FlagConfig, kFlagListGlobalBit, {{"ev05_2570", 1}, {"ev06_0500", 2}});
    const uint32_t story = varo::CalcNameHash("ev06_0500");
    SetGlobalBitFlag(&story, 1);
    EXPECT_EQ(excluded(0), (std::vector<uint32_t>{13, 14, 15, 16, 17, 18, 19, 20, 32}));
}

// A new state holds no drawn mission, is valid, and names its missions "orb_mission_00" to
// "orb_mission_34" in order.
TEST(OrbMissionStateTest, ANewStateHasNoActiveOrbAndNamesItsThirtyFiveMissions) {
    const OrbMissionState fresh;
    EXPECT_FALSE(HasOrbMissionSlots(fresh));
    for (const ORB_MISSION_SLOT& slot : fresh.slots) EXPECT_EQ(slot.missionId, 0u);
    EXPECT_EQ(fresh.kindZero, 1u);
    EXPECT_EQ(fresh.nameHashes[0], varo::CalcNameHash("orb_mission_00"));
    EXPECT_EQ(fresh.nameHashes[OrbMissionState::kMissions - 1], varo::CalcNameHash("orb_mission_34"));
}

}  // namespace
}  // namespace vesk
