// The random command draw: group rows keep only their highest priority, rows that need earlier
// draws wait for them, zero weights still draw the first eligible row, the streak grows and resets
// by the drawn row, the draw count stops at 64, and the support lists count their draws.
#include "game/battle/commands/btl_cmd_draw.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/random.h"
#include "engine/runtime/random_channels.h"
#include "game/battle/battle_manager.h"
#include "game/data/battle/battle_config.h"
#include "game/save/access/play_counters.h"
#include "game/save/play_data.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

using varo::operator""_h;

// Answers the roll it is given (below the range asked for) and keeps the last range.
class DrawTestRand final : public varo::IRand {
public:
    uint32_t Rand(uint32_t n) override {
        lastRange = n;
        return n != 0 && roll >= n ? n - 1 : roll;
    }
    float RandFloat() override { return 0.0f; }
    uint32_t GetDrawCount() const override { return 0; }
    uint32_t roll = 0;
    uint32_t lastRange = 0;
};

RandomEffectRecord Row(uint32_t result, int32_t weight, int8_t group = -1, int8_t priority = 0) {
    RandomEffectRecord row{};
    row.value1 = result;
    row.value2 = static_cast<uint32_t>(weight);
    row.value7 = static_cast<uint8_t>(group);
    row.value8 = static_cast<uint8_t>(priority);
    return row;
}

TEST(BtlCmdDraw, AGroupKeepsItsHighestPriorityRowAndOnATieTheEarlierOne) {
    const RandomEffectRecord rows[] = {Row(1, 5), Row(2, 5, 3, 1), Row(3, 5, 3, 4), Row(4, 5, 3, 4), Row(5, 5, 7, 0),
                                       Row(6, 5, 7, 0)};
    RandomEffectRecord out[8];
    ASSERT_EQ(BuildRandomCandidates(rows, 6, out, 8), 3u);
    EXPECT_EQ(out[0].value1, 1u);
    EXPECT_EQ(out[1].value1, 3u);  // took the place of row 2, and row 4's equal priority lost
    EXPECT_EQ(out[2].value1, 5u);
    EXPECT_EQ(BuildRandomCandidates(rows, 6, out, 2), 2u);  // the room given is never exceeded
}

TEST(BtlCmdDraw, TheRollWalksTheEligibleWeights) {
    RandomEffectRecord late = Row(9, 100);
    late.value3 = 3;  // only from the fourth draw on
    const RandomEffectRecord zero[] = {Row(1, 0), Row(2, 0)};
    const RandomEffectRecord weighted[] = {late, Row(1, 10), Row(2, 20)};
    struct Case {
        const char* name;
        const RandomEffectRecord* rows;
        uint32_t count;
        uint8_t drawCount;
        uint32_t roll;
        uint32_t drawn;
        uint32_t range;  // what the generator was asked for (0: not asked)
    };
    const Case cases[] = {
        {"zero weights draw the first row", zero, 2, 0, 0, 1, 0},
        {"roll on the first weight", weighted, 3, 0, 10, 1, 31},
        {"roll past the first weight", weighted, 3, 0, 11, 2, 31},
        {"roll at the total", weighted, 3, 0, 30, 2, 31},
        {"a row waiting for three draws", weighted, 3, 2, 0, 1, 31},
        {"that row from the fourth draw", weighted, 3, 3, 0, 9, 131},
        {"no rows", weighted, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BtlCharaWork owner;
        owner.randomDrawCount = c.drawCount;
        DrawTestRand random;
        random.roll = c.roll;
        EXPECT_EQ(DrawRandomCommandFrom(c.rows, c.count, 0.0f, false, &owner, &random), c.drawn);
        EXPECT_EQ(random.lastRange, c.range);
        EXPECT_EQ(owner.randomDrawCount, c.drawCount + 1);
    }
}

TEST(BtlCmdDraw, TheStreakGrowsOnStreakRowsResetsOnResetRowsAndTheCountStopsAt64) {
    RandomEffectRecord streakRow = Row(1, 0);
    streakRow.flag5 = true;
    streakRow.value4 = 10;  // heavier with each streak
    RandomEffectRecord resetRow = Row(2, 5);
    resetRow.flag6 = true;
    const RandomEffectRecord rows[] = {streakRow, resetRow};
    BtlCharaWork owner;
    owner.randomDrawCount = 63;
    DrawTestRand random;
    EXPECT_EQ(DrawRandomCommandFrom(rows, 2, 0.0f, false, &owner, &random), 1u);
    EXPECT_EQ(owner.randomDrawStreak, 1);
    EXPECT_EQ(owner.randomDrawCount, 64);
    EXPECT_EQ(DrawRandomCommandFrom(rows, 2, 0.0f, false, &owner, &random), 1u);
    EXPECT_EQ(random.lastRange, 16u);  // 1 x 10 + 0, and 5
    EXPECT_EQ(owner.randomDrawStreak, 2);
    EXPECT_EQ(owner.randomDrawCount, 64);
    random.roll = 25;  // past the streak row's 20
    EXPECT_EQ(DrawRandomCommandFrom(rows, 2, 0.0f, false, &owner, &random), 2u);
    EXPECT_EQ(owner.randomDrawStreak, 0);
    // Without an owner the draw still answers, from a count and streak of 0.
    EXPECT_EQ(DrawRandomCommandFrom(rows, 2, 0.0f, false, nullptr, &random), 2u);
}

TEST(BtlCmdDraw, TheTechnologyBonusWeighsNonStreakRowsAndSupportDrawsAreCounted) {
    test::PlayDataRootFixture data;
    CGDDPlayData* play = GetPlayData();
    ASSERT_NE(play, nullptr);
    play->m_Permanent.m_zozozHelpNum = 0;
    RandomEffectRecord boosted = Row(1, 0);
    boosted.value9 = 2.0f;
    RandomEffectRecord streakRow = Row(2, 0);
    streakRow.flag5 = true;
    streakRow.value9 = 2.0f;  // streak rows take no bonus
    const RandomEffectRecord rows[] = {streakRow, boosted};
    DrawTestRand random;
    EXPECT_EQ(DrawRandomCommandFrom(rows, 2, 3.5f, true, nullptr, &random), 2u);
    EXPECT_EQ(random.lastRange, 8u);  // 0 and (int)(3.5 x 2)
    EXPECT_EQ(play->m_Permanent.m_zozozHelpNum, 0u);  // a streak row is not counted
    random.roll = 7;
    EXPECT_EQ(DrawRandomCommandFrom(rows, 2, 3.5f, true, nullptr, &random), 1u);
    EXPECT_EQ(play->m_Permanent.m_zozozHelpNum, 1u);
    play->m_Permanent.m_zozozHelpNum = kLifetimeMax;
    EXPECT_EQ(DrawRandomCommandFrom(rows, 2, 3.5f, true, nullptr, &random), 1u);
    EXPECT_EQ(play->m_Permanent.m_zozozHelpNum, kLifetimeMax);
    EXPECT_EQ(DrawRandomCommandFrom(rows, 2, 3.5f, false, nullptr, &random), 1u);
    EXPECT_TRUE(IsSupportRandomList("c39001000_support_random_04"_h));
    EXPECT_FALSE(IsSupportRandomList("c39001000_support_random_02"_h));
    EXPECT_EQ(DrawRandomCommand("missing_list"_h, BtlCmdRequest{}), 0u);  // no table loaded
}

// A list of the loaded technic table draws from its own run of rows (a run past the row list's end
// reads as no rows and is reported); an unknown list draws nothing; the draw's random channel
// repeats itself from a seed.
TEST(BtlCmdDraw, ALoadedListDrawsFromItsOwnRunOfRows) {
    test::PlayDataRootFixture data;
    std::vector<RandomEffectRecord> rows = {Row(1, 5), Row(2, 0), Row(3, 7), Row(4, 9)};
    std::vector<RandomEffectData> lists(2);
    lists[0] = {"list_a"_h, nullptr, 1, 2};
    lists[1] = {"list_cut"_h, nullptr, 3, 5};
    GDSBattleTechnic& table = *data.Root().GetTable<GDSBattleTechnic>(GameDataSlot::BattleTechnic);
    table.m_randomEffectInfos.Init(rows.data(), static_cast<uint32_t>(rows.size()));
    table.m_randomEffects.Init(lists.data(), static_cast<uint32_t>(lists.size()));
    for (RandomEffectData& list : lists) list.effect = table.m_randomEffectInfos.At(list.refIndex);
    table.MarkLoaded(nullptr, 0);
    CBattleManager manager;
    CBattleManager* previous = SetBattleManager(&manager);
    BtlCmdRequest request;
    request.actor = 0;  // no battle character: nothing is kept
    varo::IRand* channel = varo::GetRandomChannel(0);
    ASSERT_NE(channel, nullptr);
    // Rows 2 and 3 (weights 0 and 7): any roll from 0 to 7 lands on one of them.
    for (int i = 0; i < 8; ++i) {
        const uint32_t drawn = DrawRandomCommand("list_a"_h, request);
        EXPECT_TRUE(drawn == 2u || drawn == 3u) << drawn;
    }
    const uint32_t reports = varo::GetBadDataReportCount();
    EXPECT_EQ(DrawRandomCommand("list_cut"_h, request), 0u);  // rows 3..7 of four
    EXPECT_EQ(varo::GetBadDataReportCount(), reports + 1);
    EXPECT_EQ(DrawRandomCommand("list_b"_h, request), 0u);
    uint32_t first[8];
    channel->Seed(41);
    for (uint32_t& drawn : first) drawn = DrawRandomCommand("list_a"_h, request);
    channel->Seed(41);
    for (const uint32_t drawn : first) EXPECT_EQ(DrawRandomCommand("list_a"_h, request), drawn);
    SetBattleManager(previous);
}

}  // namespace
}  // namespace vesk
