// The long road (data/input/long_road.txt), as the built program plays it on the built sample
// data from an empty save folder: a new game; the guide's talk, whose first answer leaves the west
// road open; the walk west past the guide out to the world map
// and on down to the village, whose entry saves automatically; back to the title through the
// system menu and the load of that save, which brings the field back in the village; the way back
// up to the world map and on to the kingdom's map, whose entry makes the smith and the sage
// residents and grants the treasury's points; then the kingdom screen's commands, each choosing on
// its list (the building built, the resident set to work, the development started). The road is run twice side by side: both must print the same road, arrive on the
// same maps in the same order, leave the same play data, write the same save files, byte for
// byte, and keep their heap flat over their last 600 frames. The same way out with the guide's
// question answered "not now" finds the west road closed.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/foundation/hash.h"

#include "tests/runs/program_run.h"
#include "tests/runs/road_checks.h"
#include "tests/runs/road_suite.h"
#include "tests/support/temp_folder.h"
#include "tests/support/test_data.h"

namespace varo::test {
namespace {

constexpr char kLongRoadInput[] = "long_road.txt";

// A name as the run's reports print it: its name hash in hex.
std::string LongRoadId(const char* name) {
    char text[11];
    std::snprintf(text, sizeof text, "0x%08X", varo::CalcNameHash(name));
    return text;
}

class LongRoad : public RoadSuite<kLongRoadInput> {
protected:
    // The maps the field arrived on, in order, as the run reports them.
    static std::vector<std::string> Arrivals(const ProgramRunResult& r) {
        const std::string prefix = "quorvel2: field arrives on map ";
        std::vector<std::string> maps;
        for (const std::string& line : r.lines) {
            if (line.rfind(prefix, 0) == 0) maps.push_back(line.substr(prefix.size()));
        }
        return maps;
    }
    // Whether the bytes hold the 32-bit word anywhere (a save's blocks are packed, unaligned).
    static bool HoldsWord(const std::vector<char>& bytes, uint32_t word) {
        for (size_t at = 0; at + 4 <= bytes.size(); ++at) {
            uint32_t value;
            std::memcpy(&value, bytes.data() + at, 4);
            if (value == word) return true;
        }
        return false;
    }
};

TEST_F(LongRoad, TheRoadEndsAfterTheScriptInFreeMovementOnTheKingdomsMap) {
    for (size_t i = 0; i < 2; ++i) {
        const ProgramRunResult& r = Run(i);
        EXPECT_EQ(r.RoadEndFault(64), "") << r.text;
        EXPECT_NE(r.FindLine("quorvel2: field map: k01"), nullptr) << r.text;
    }
}

// The village's gate after the load: the load brings the leader back to the village's arrival
// point (where the automatic save made on the village's entry put it, not where it stood on the
// world map before the jump down), in front of the gate's back; the talk key there starts the
// passage through the door, which opens and gives the leader back, and only then does the way
// out lead up to the world map.
TEST_F(LongRoad, TheLeaderOpensTheVillagesGateFromWhereTheLoadPutItAndOnlyThenLeavesTheVillage) {
    const std::string gate = LongRoadId("model_r_gate_v01");
    const std::vector<std::string> expected = {
        "door " + gate + " passage begins from its back",
        "door " + gate + " opening",
        "door " + gate + " open",
        "door " + gate + " passage ends",
    };
    for (size_t i = 0; i < 2; ++i) {
        std::vector<std::string> door;
        // The title ends twice: for the new game, then for the load.
        size_t titleEnds = 0;
        size_t jumpsAfter = 0;
        for (const std::string& line : Run(i).RoadLines(false)) {
            if (line == "scene SceneTitle ends") ++titleEnds;
            if (titleEnds < 2) continue;
            if (line.rfind("door " + gate + " p", 0) == 0 || line == "door " + gate + " opening" ||
                line == "door " + gate + " open")
                door.push_back(line);
            // The jump out of the village comes after the gate has opened.
            if (line == "field state 4 (PreMapJump)" && door.size() == expected.size()) ++jumpsAfter;
        }
        EXPECT_EQ(door, expected) << Run(i).text;
        EXPECT_GE(jumpsAfter, 1u) << Run(i).text;
    }
}

// The way from map to map: the sample map of the new game, the world map (kind 3) its west road
// leads out to, the village (kind 1) below it; the village again when the load brings the field
// back where its save was made; the world map on the way back up, and the kingdom's map (kind 7).
// Each road area leads where its trigger says only on its own map: a trigger of the wrong map,
// or a load that came back elsewhere, changes the order.
TEST_F(LongRoad, TheFieldGoesOutOverTheWorldMapToTheVillageAndBackToTheKingdom) {
    const std::vector<std::string> expected = {
        "sample_map (kind 1)", "w01 (kind 3)", "v01 (kind 1)", "v01 (kind 1)", "w01 (kind 3)", "k01 (kind 7)",
    };
    for (size_t i = 0; i < 2; ++i) EXPECT_EQ(Arrivals(Run(i)), expected) << Run(i).text;
}

// The load in the middle: the system menu back to the title, the load screen and its question,
// then the field started again from the loaded game (the init state goes straight to the map
// jump to the saved map: no new game's phase update).
TEST_F(LongRoad, TheLoadStartsTheFieldAgainFromTheSavedGame) {
    const std::vector<std::string> road = Run(0).RoadLines(false);
    const std::vector<std::string> load = {
        "scene SceneRpg ends",          "scene SceneTitle begins",    "scene SceneTitle ends",
        "scene SceneRpg begins",        "field state 1 (Init)",       "field state 4 (PreMapJump)",
        "field state 5 (MapJump)",      "field state 2 (MapInit)",    "field state 3 (MoveMain)",
    };
    std::vector<std::string> field;
    bool after = false;
    for (const std::string& line : road) {
        after = after || line == "scene SceneRpg ends";
        if (after && (line.rfind("scene SceneRpg", 0) == 0 || line.rfind("scene SceneTitle", 0) == 0 ||
                      line.rfind("field state ", 0) == 0))
            field.push_back(line);
        if (field.size() == load.size()) break;
    }
    EXPECT_EQ(field, load) << Run(0).text;
    EXPECT_EQ(Run(1).RoadLines(), Run(0).RoadLines());
}

// What the slice leaves: the party on the kingdom's map; the flags of the guide's talk, the world
// map, the village,
// its errand and the kingdom's founding set; the errand taken before the village's save and
// reported after its load, with its reward (the new game's 500 and 500 more, two potions, and
// 120 experience, which the hero holds once the party walks on from the village: short of the
// 2201 its level 2 needs, so still at level 1); the
// kingdom as the choices on its screen leave it (500 points granted, 150 paid for the tower, 40
// for its development); and the village's automatic save made there (its map id in the save).
// The errand earns the first-quest trophy and the first resident's recruitment the first-resident one;
// with every other trophy unlocked the complete one follows by itself: the store's file holds
// all three.
TEST_F(LongRoad, ThePlayDataHoldsTheMapsFlagsAndKingdomTheRoadReached) {
    const std::string tower = LongRoadId("kbd_tower");
    const std::string sage = LongRoadId("para_kingdom_sage");
    for (size_t i = 0; i < 2; ++i) {
        const ProgramRunResult& r = Run(i);
        EXPECT_NE(r.FindLine("quorvel2: play data: map k01 (0x355BCB1A), kind 7"), nullptr) << r.text;
        EXPECT_NE(r.FindLine("quorvel2: play data: global bit flags set: 19 16 15 3 13 14 12"), nullptr) << r.text;
        EXPECT_NE(r.FindLine("quorvel2: play data: quest 1001 step 255"), nullptr) << r.text;
        EXPECT_NE(r.FindLine("quorvel2: play data: money 1000"), nullptr) << r.text;
        EXPECT_NE(r.FindLine("quorvel2: play data: member 0x4B3B12E8 level 1, experience 120"), nullptr) << r.text;
        EXPECT_NE(r.FindLine("quorvel2: play data: items 1001 x0, 1002 x2, 3001 x0"), nullptr) << r.text;
        EXPECT_NE(r.FindLine("quorvel2: play data: kingdom points 310"), nullptr) << r.text;
        EXPECT_NE(r.FindLine("quorvel2: play data: kingdom building " + tower + " level 1, workers: " + sage +
                             ", developing " + LongRoadId("kab_tower_charm")),
                  nullptr)
            << r.text;
        EXPECT_TRUE(HoldsWord(SlotData(i, "AUTOSAVE"), varo::CalcNameHash("v01"))) << i;
        const std::vector<char> stats = SaveBytes(i, "stats.txt");
        EXPECT_EQ(std::string(stats.begin(), stats.end()), "a:ACH_COMPLETE=1\na:ACH_FIRST_ERRAND=1\na:ACH_FIRST_RESIDENT=1\n") << i;
    }
}

// The world map's screen is uncovered round the leader as it walks (its floor 1, the one its
// ground block reports): the cells along the two crossings, a small part of the 256 x 256 grid,
// kept through the village's save and load. No other map of the road has a mask.
TEST_F(LongRoad, WalkingTheWorldMapUncoversItsMapScreenRoundTheLeader) {
    const std::string prefix = "quorvel2: play data: map screen of ";
    for (size_t i = 0; i < 2; ++i) {
        const ProgramRunResult& r = Run(i);
        std::vector<std::string> masks;
        for (const std::string& line : r.lines) {
            if (line.rfind(prefix, 0) == 0) masks.push_back(line.substr(prefix.size()));
        }
        ASSERT_EQ(masks.size(), 1u) << r.text;
        const std::string head = "w01 floor 1: ";
        ASSERT_EQ(masks[0].rfind(head, 0), 0u) << masks[0];
        const unsigned long cells = std::stoul(masks[0].substr(head.size()));
        EXPECT_GT(cells, 500u) << masks[0];
        EXPECT_LT(cells, 256u * 256u / 8u) << masks[0];
    }
}

TEST_F(LongRoad, TwoRunsFromEmptySaveFoldersWriteTheSameSavesAndKeepTheHeapFlat) {
    for (const char* slot : {"AUTOSAVE", "SYSTEM"}) EXPECT_FALSE(SlotData(0, slot).empty()) << slot;
    EXPECT_TRUE(SaveFoldersMatch(SaveFolder(0), SaveFolder(1)));
    for (size_t i = 0; i < 2; ++i) EXPECT_TRUE(HeapFlatOverTheLast600Frames(Run(i).lines)) << i;
}

// The guide's question answered "not now": its flag is set, and the west road's trigger leads
// nowhere: the leader walks on through its area and stays on the sample map.
TEST(GuidePutOff, TheSecondAnswerKeepsTheWestRoadClosed) {
    const TempFolder folder;
    ASSERT_TRUE(folder.Write("run/.keep", std::string()));
    std::vector<ProgramRun> runs;
    runs.emplace_back(folder.Join("run"), std::vector<std::string>{"--data", BuildRootPath() + "/data", "--input",
                                                                    TestDataDir() + "/input/guide_put_off.txt"});
    RunAll(runs);
    const ProgramRunResult& r = runs[0].Result();
    EXPECT_EQ(r.RoadEndFault(20), "") << r.text;
    // FLAG_GUIDE_LATER (6) beside the talk's own flag (3) and the gate's (19).
    EXPECT_NE(r.FindLine("quorvel2: play data: global bit flags set: 19 6 3"), nullptr) << r.text;
    EXPECT_NE(r.FindLine("quorvel2: play data: map sample_map (0xC30CFD0A), kind 1"), nullptr) << r.text;
    EXPECT_EQ(r.FindLine("quorvel2: field arrives on map w01"), nullptr) << r.text;
    const std::string* leader = r.FindLine("quorvel2: field leader at (-");
    ASSERT_NE(leader, nullptr) << r.text;
    // Beyond the west road's area (x = -25, radius 1.5).
    EXPECT_LT(std::stof(leader->substr(std::string("quorvel2: field leader at (").size())), -26.5f) << *leader;
}

}  // namespace
}  // namespace varo::test
