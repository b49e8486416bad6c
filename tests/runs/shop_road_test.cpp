// The shop road (data/input/shop_road.txt), as the built program plays it on the built sample
// data from an empty save folder: a new game (whose purse is 500), the walk to the shopkeeper, the
// talk key in front of it (its talk ends in setting up the item shop and asking for the reception
// counter), the counter over the field: a potion and a herb bought through the buy list and the
// general window's number choice, the potion sold back through the sell list; then the walk to
// the innkeeper by way of the quest road's area, whose trap stings the leader (120 to 91 hit
// points), and the innkeeper's counter, whose stay pays the night and rests the party. The road runs twice side
// by side: both must print the same road and write the same saves, byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/runs/program_run.h"
#include "tests/runs/road_checks.h"
#include "tests/runs/road_suite.h"

namespace varo::test {
namespace {

constexpr char kShopRoadInput[] = "shop_road.txt";

using ShopRoad = RoadSuite<kShopRoadInput>;

TEST_F(ShopRoad, TheRoadEndsAfterTheScriptInFreeMovement) {
    for (size_t i = 0; i < 2; ++i) {
        const ProgramRunResult& r = Run(i);
        EXPECT_EQ(r.RoadEndFault(56), "") << r.text;
    }
}

// Into the field as the new game goes; the shopkeeper's talk in free movement, then the field's
// menu state for the counter's menu scene: the buy list over the counter, each purchase asking
// how many (1) and telling what changed hands, each question on a window screen of its own; the
// sell list the same way for the sale; the scene ends once the counter has been left, and free
// movement comes back. The innkeeper's talk opens the inn's counter the same way; the stay asks
// nothing and closes it. Each count's question says its range: 1 up to what the money buys
// (16 herbs, 23 potions) or what is held (the one sword). The buy list names its goods, the
// equipment among them, with their prices (the shop's own for the herb and the sword, the item's
// for the others), and each trade names what changed hands and for how much.
TEST_F(ShopRoad, TheCountersOpenFromTheTalksAndTheirTradesAskInTheGeneralWindow) {
    // A purchase changes hands once the count is given, before its message; a sale as its
    // message opens.
    const auto trade = [](uint32_t most, const std::string& hands, bool sale) {
        std::vector<std::string> lines = {
            "menu general_window_ctrl opens",
            "window: number opened",
            "window number asks text 0x00000066: 1 to " + std::to_string(most) + ", from 1",
            "window: number closed with 1",
            "window: message opened",
            "window: message closed with 0",
            "menu general_window_ctrl closes",
        };
        lines.insert(lines.begin() + (sale ? 5 : 4), hands);
        return lines;
    };
    std::vector<std::string> expected = {
        "scene SceneRpg begins",     "field state 1 (Init)",          "field state 6 (PhaseUpdate)",
        "field state 3 (MoveMain)",  "field state 4 (PreMapJump)",    "field state 5 (MapJump)",
        "field state 2 (MapInit)",   "field state 3 (MoveMain)",      "talk ev_talk_shop begins",
        "menu talk_window_wevent opens", "menu talk_window opens", "talk ev_talk_shop ends",    "field state 8 (Menu)",
        "scene SceneMenu begins",    "menu general_reception_menu opens", "menu shop_menu opens",
        "shop lists: Potion 30, Herb 20, Sword 100, Stew 40",
    };
    const auto add = [&expected](const std::vector<std::string>& lines) {
        expected.insert(expected.end(), lines.begin(), lines.end());
    };
    add(trade(16, "shop sells Potion x1 for 30", false));
    add(trade(23, "shop sells Herb x1 for 20", false));
    add({"menu shop_menu closes", "menu shop_menu opens"});
    add(trade(1, "shop buys back Potion x1 for 15", true));
    add({"menu shop_menu closes", "menu general_reception_menu closes", "scene SceneMenu ends",
         "field state 3 (MoveMain)", "talk ev_talk_inn begins", "talk ev_talk_inn ends", "field state 8 (Menu)",
         "scene SceneMenu begins", "menu general_reception_menu opens", "menu general_reception_menu closes",
         "scene SceneMenu ends", "field state 3 (MoveMain)"});
    EXPECT_EQ(FieldRoad(Run(0), true), expected) << Run(0).text;
    EXPECT_EQ(FieldRoad(Run(1), true), expected);
}

// The play data the road leaves: 500 - 30 (the potion) - 20 (the herb) + 15 (the potion sold
// back) - 50 (the night at the inn); the herb held, the potion sold but the quest road's potion
// held; the quest road's area was walked through (its quest taken, so its trap stung the leader
// on the way to the inn), and the party is back at full HP and MP, which only the stay gives; the
// leader in front of the innkeeper.
TEST_F(ShopRoad, ThePlayDataHoldsTheTradesAndTheNightPaid) {
    for (size_t i = 0; i < 2; ++i) {
        const ProgramRunResult& r = Run(i);
        EXPECT_NE(r.FindLine("quorvel2: play data: money 415"), nullptr) << r.text;
        EXPECT_NE(r.FindLine("quorvel2: play data: items 1001 x1, 1002 x1, 3001 x0"), nullptr) << r.text;
        EXPECT_NE(r.FindLine("quorvel2: play data: story quest 1002 step 2"), nullptr) << r.text;
        EXPECT_NE(r.FindLine("quorvel2: play data: member 1 HP 120/120, MP 1/1"), nullptr) << r.text;
        EXPECT_NE(r.FindLine("quorvel2: field leader at (0.23, 0.00, 19.64), facing 0.36"), nullptr) << r.text;
    }
}

TEST_F(ShopRoad, TwoRunsFromEmptySaveFoldersWriteTheSameSaves) {
    EXPECT_TRUE(SaveFoldersMatch(SaveFolder(0), SaveFolder(1)));
}

TEST_F(ShopRoad, TheHeapStaysFlatOverTheLast600Frames) {
    for (size_t i = 0; i < 2; ++i) EXPECT_TRUE(HeapFlatOverTheLast600Frames(Run(i).lines)) << i;
}

}  // namespace
}  // namespace varo::test
