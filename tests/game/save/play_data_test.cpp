// The play data header: its block, the caps of money, points and counters, and the play clock
// measured on the game clock.
#include "game/save/play_data.h"

#include <gtest/gtest.h>

#include <cmath>

#include <climits>
#include <cstring>
#include <vector>

#include "engine/app/frame_loop.h"
#include "engine/foundation/clock.h"
#include "engine/foundation/hash.h"
#include "game/data/battle/battle_global_param.h"

namespace vesk {
namespace {

uint32_t PlayU32At(const std::vector<uint8_t>& b, size_t at) {
    uint32_t v;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}

// Sets the game clock for one test and restores it after.
class PlayDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedClock = varo::GetPlayTime();
        varo::SetPlayTime(1000.0);
    }
    void TearDown() override { varo::SetPlayTime(m_savedClock); }
    double m_savedClock = 0.0;
};

TEST_F(PlayDataTest, BlockListsTheSaveFieldsFirstAndRoundTrips) {
    CGDDPlayData part;
    EXPECT_EQ(part.GetControlledCharaIndex(), 255);
    EXPECT_TRUE(part.m_Permanent.m_QuestIsNonclearSort);
    part.m_Permanent.major_version = 1;
    part.m_Permanent.m_zozozHelpNum = 77;
    std::memcpy(part.m_Permanent.m_InventorySortType, "sorted by name", 15);
    part.m_Permanent.m_WalkLen = 12.5f;
    std::vector<uint8_t> block(2048);
    uint32_t written = 0;
    ASSERT_TRUE(part.Save(block.data(), 2048, written));
    ASSERT_EQ(written, 1301u);
    block.resize(written);
    EXPECT_EQ(PlayU32At(block, 4), 1289u);
    EXPECT_EQ(PlayU32At(block, 16), varo::CalcNameHash("major_version"));
    EXPECT_EQ(PlayU32At(block, 20), 2u);

    CGDDPlayData loaded;
    uint32_t used = 0;
    ASSERT_TRUE(loaded.Load(block.data(), written, used));
    EXPECT_EQ(std::memcmp(&loaded.m_Permanent, &part.m_Permanent, sizeof part.m_Permanent), 0);
    EXPECT_TRUE(loaded.IsMajorVersionOne());
}

TEST_F(PlayDataTest, MoneyAndPointsStayWithinTheirCaps) {
    struct Case {
        int32_t start;
        int32_t delta;
        int32_t money;
        uint32_t earned;
    };
    const Case cases[] = {
        {30, -50, 0, 0},
        {30, -30, 0, 0},
        {30, -29, 1, 0},
        {9999990, 20, 9999999, 20},
        {9999999, INT32_MAX, 9999999, 999999999},
        {5, INT32_MIN, 0, 0},
        {0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        CPlayData p;
        p.m_Permanent.money = c.start;
        p.AddMoney(c.delta);
        EXPECT_EQ(p.m_Permanent.money, c.money) << c.start << " " << c.delta;
        EXPECT_EQ(p.m_Permanent.m_GetMoney, c.earned) << c.start << " " << c.delta;
    }
    CPlayData p;
    p.m_Permanent.m_GetMoney = 999999990;
    p.AddMoney(100);
    EXPECT_EQ(p.m_Permanent.m_GetMoney, 999999999u);
    p.AddKingdomPoint(20000000);
    EXPECT_EQ(p.m_Permanent.m_kingdom_point, 9999999);
    p.AddKingdomPoint(-10000000);
    EXPECT_EQ(p.m_Permanent.m_kingdom_point, 0);
    p.AddZaduzoravPoint(7);
    p.AddZaduzoravPoint(-3);
    EXPECT_EQ(p.m_Permanent.m_zaduzorav_point, 4);
    EXPECT_EQ(p.m_Permanent.m_getZaduzoravCoinNum, 7u);

    const int32_t savedLimit = GetBattleGlobalParam().tensionPointPerLv;
    GetBattleGlobalParam().tensionPointPerLv = 100;
    p.AddTensionPoint(150);
    EXPECT_EQ(p.m_Permanent.m_tension_point, 100);
    p.AddTensionPoint(-101);
    EXPECT_EQ(p.m_Permanent.m_tension_point, 0);
    GetBattleGlobalParam().tensionPointPerLv = savedLimit;
}

TEST_F(PlayDataTest, CountersStopAtTheirCaps) {
    CPlayData p;
    p.m_Permanent.m_GetSoul = 9999;
    p.IncGetSoul();
    EXPECT_EQ(p.m_Permanent.m_GetSoul, 9999);
    p.m_Permanent.m_GetSoul = 12000;  // above the cap (a loaded value): brought down to it
    p.IncGetSoul();
    EXPECT_EQ(p.m_Permanent.m_GetSoul, 9999);
    p.m_Permanent.m_GetDropTBox = 999999999;
    p.IncGetDropTBox();
    EXPECT_EQ(p.m_Permanent.m_GetDropTBox, 999999999u);
    p.IncGetSoulGreen();
    EXPECT_EQ(p.m_Permanent.m_GetSoulGreen, 1u);
    // The eaten dishes: one more per call, held at the cap, a wrapped-looking save brought to it.
    const uint32_t dishCases[][2] = {{0, 1}, {999999998u, 999999999u}, {999999999u, 999999999u},
                                     {0xFFFFFFFFu, 999999999u}};
    for (const auto& c : dishCases) {
        p.m_Permanent.m_EatCookCnt = c[0];
        p.AddEatCookCount();
        EXPECT_EQ(p.m_Permanent.m_EatCookCnt, c[1]) << c[0];
    }

    CPlayData::AddCappedCount(p.m_Permanent.m_killEnemyNum, 0xFFFFFFFFu);
    EXPECT_EQ(p.m_Permanent.m_killEnemyNum, 999999999u);
    uint16_t small = 5;
    CPlayData::AddCapped(small, -9, 999);
    EXPECT_EQ(small, 0);
    CPlayData::AddCapped(small, 70000, 999);
    EXPECT_EQ(small, 999);
    float len = 1.0f;
    CPlayData::AddCapped(len, -2.0f, 100.0f);
    EXPECT_EQ(len, 0.0f);
    CPlayData::AddCapped(len, 250.0f, 100.0f);
    EXPECT_EQ(len, 100.0f);
    // The battle's statistics: a small count held at 9,999 and a total within [0, 999,999,999]
    // even where the 32-bit sum would wrap.
    uint16_t count = 9998;
    CPlayData::IncCountCapped9999(count);
    CPlayData::IncCountCapped9999(count);
    EXPECT_EQ(count, 9999);
    const struct {
        uint32_t total;
        int32_t value;
        uint32_t want;
    } totals[] = {{999999995u, 10, 999999999u}, {10, -20, 0}, {10, 5, 15}, {0xFFFFFFF0u, 0x7FFFFFFF, 999999999u}};
    for (const auto& c : totals) {
        uint32_t total = c.total;
        CPlayData::AddTotalCapped(total, c.value);
        EXPECT_EQ(total, c.want) << c.total << " + " << c.value;
    }
}

TEST_F(PlayDataTest, PlayTimeAddsTheRunningClockToTheLoadedBase) {
    CPlayData p;  // clock started at 1000 s
    varo::SetPlayTime(1065.9);
    EXPECT_EQ(p.GetRunningSeconds(), 65u);
    EXPECT_EQ(p.UpdatePlayTime(), 65u);

    // A load brings a play time; the clock restarts from it.
    p.m_Permanent.m_play_time = 3599990;
    p.StartPlayClock();
    EXPECT_EQ(p.GetPlayTimeBase(), 3599990u);
    varo::SetPlayTime(1065.9 + 5.0);
    EXPECT_EQ(p.UpdatePlayTime(), 3599995u);
    varo::SetPlayTime(1065.9 + 50.0);
    EXPECT_EQ(p.UpdatePlayTime(), kPlayTimeMax);  // 999:59:59

    p.SetRunningSeconds(30);
    EXPECT_EQ(p.GetRunningSeconds(), 30u);
    p.ResetPlayClock();
    EXPECT_EQ(p.GetClockSpan(), 0u);
    varo::SetPlayTime(10.0);  // the clock went back: nothing counts, the play time is kept
    EXPECT_EQ(p.GetRunningSeconds(), 0u);
    EXPECT_EQ(p.GetKingdomSeconds(), kPlayTimeMax) << "the kingdom's reading of a clock that went back";
}

// A clock span is clamped to [0, 999:59:59] and becomes whole seconds through the one truncating
// conversion: a negative or undefined span counts nothing, a huge one reads as the maximum.
TEST(PlayClockSpan, ClampsThenTruncatesOnce) {
    struct Case { double span; uint32_t seconds; };
    const Case cases[] = {{7200.0, 7200u}, {7200.9, 7200u}, {-0.5, 0u}, {4000000.0, kPlayTimeMax}, {-1.0, 0u},
                          {1e20, kPlayTimeMax}, {-1e20, 0u}, {std::nan(""), 0u}, {3599999.5, kPlayTimeMax}};
    for (const Case& c : cases) EXPECT_EQ(PlayClockSpanSeconds(c.span), c.seconds) << c.span;
}

// The kingdom reads the same span truncated and held to the maximum as an unsigned value: a
// clock that went back gives the maximum (the play time's own reading stays 0 for it).
TEST(KingdomClockSpan, ANegativeSpanReadsAsTheMaximum) {
    struct Case { double span; uint32_t seconds; };
    const Case cases[] = {{7200.0, 7200u},     {7200.9, 7200u},         {4000000.0, kPlayTimeMax},
                          {-1.0, kPlayTimeMax}, {-5000.0, kPlayTimeMax}, {-1e20, kPlayTimeMax},
                          {-0.5, 0u},           {1e20, kPlayTimeMax},    {std::nan(""), kPlayTimeMax}};
    for (const Case& c : cases) EXPECT_EQ(KingdomClockSpanSeconds(c.span), c.seconds) << c.span;
}

TEST_F(PlayDataTest, SaveDateComesFromTheLocalTime) {
    static const varo::ClockSource source = {[] { return uint64_t{0}; }, [] { return uint64_t{1000000000}; },
                                             [](varo::LocalDateTime* out) {
                                                 *out = {2031, 12, 24, 23, 58, 7};
                                                 return true;
                                             }};
    const varo::ClockSource* previous = varo::SetClockSource(&source);
    CPlayData p;
    p.SetSaveDateTime();
    varo::SetClockSource(previous);
    EXPECT_EQ(p.m_Permanent.m_save_year, 2031);
    EXPECT_EQ(p.m_Permanent.m_save_month, 12);
    EXPECT_EQ(p.m_Permanent.m_save_day, 24);
    EXPECT_EQ(p.m_Permanent.m_save_hour, 23);
    EXPECT_EQ(p.m_Permanent.m_save_minute, 58);
    EXPECT_EQ(p.m_Permanent.m_save_second, 7);
}

// The statistics counters stop at what the screens show, not at their type's limit.
TEST_F(PlayDataTest, RaisedCountersHoldAtTheirShownMaximum) {
    uint16_t small = 9998;
    for (int i = 0; i < 3; ++i) IncSaturatedCount16(small);
    EXPECT_EQ(small, 9999);
    uint32_t large = 999999998u;
    for (int i = 0; i < 3; ++i) IncSaturatedCount32(large);
    EXPECT_EQ(large, 999999999u);
    uint16_t fresh = 0;
    IncSaturatedCount16(fresh);
    EXPECT_EQ(fresh, 1);
}

}  // namespace
}  // namespace vesk
