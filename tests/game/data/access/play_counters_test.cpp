// Points and their clamps, the phase clock with its override, the map-change record, date
// arithmetic and the cursor speed factor.
#include "game/save/access/play_counters.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/foundation/clock.h"
#include "engine/foundation/hash.h"
#include "game/data/battle/battle_global_param.h"
#include "game/battle/battle_manager.h"
#include "game/save/access/chara_status_queries.h"
#include "game/data/chara/chara_skill_learn.h"
#include "game/save/flags/flag_queries.h"
#include "game/world/game_world.h"
#include "game/data/limit_config.h"
#include "game/data/game_system_global_param.h"
#include "tests/support/play_data_root.h"

namespace vesk {
namespace {

// A condition that does not hold, at namespace scope so that a record can keep pointing to it.
const ConditionBuffer kPlayCountersNever{1, 0, 0, {0}};

GameDate D(uint16_t y, uint8_t mo, uint8_t d, uint8_t h = 0, uint8_t mi = 0, uint8_t s = 0) {
    return GameDate{y, mo, d, h, mi, s, 0};
}

class PlayCountersTest : public ::testing::Test {
protected:
    CPlayData::PERMANENT& Play() { return m_data.Data().playData.m_Permanent; }
    CGDDPhaseStatus& Phase() { return m_data.Data().phaseStatus; }
    test::PlayDataRootFixture m_data;
};

TEST_F(PlayCountersTest, PointsStayWithinTheirClamps) {
    struct Case {
        int32_t points, delta, expected;
    };
    // Kingdom points stay within 0 and 9999999. 5 + INT32_MAX does not fit in 32 bits, so the
    // clamp must not depend on a wrapped sum.
    const Case cases[] = {{100, -100, 0}, {100, -150, 0}, {100, -99, 1}, {9999990, 20, 9999999}, {5, INT32_MAX, 9999999}};
    for (const Case& c : cases) {
        Play().m_kingdom_point = c.points;
        AddKingdomPoints(c.delta);
        EXPECT_EQ(GetKingdomPoints(), c.expected) << c.points << " + " << c.delta;
    }
    // A gain raises both the points and the running coin total, which has its own cap: 999999990 +
    // 20 stops at 999999999.
    Play().m_zaduzorav_point = 100;
    Play().m_getZaduzoravCoinNum = 999999990;
    AddZaduzoravPoints(20);
    EXPECT_EQ(GetZaduzoravPoints(), 120);
    EXPECT_EQ(Play().m_getZaduzoravCoinNum, 999999999u);
    Play().m_getZaduzoravCoinNum = 10;
    AddZaduzoravPoints(-50);  // only the points go down
    EXPECT_EQ(GetZaduzoravPoints(), 70);
    EXPECT_EQ(Play().m_getZaduzoravCoinNum, 10u);
}

TEST_F(PlayCountersTest, TensionRatioVersionAndScriptValues) {
    Play().m_tension_point = 30;
    GetBattleGlobalParam().tensionPointPerLv = 120;
    EXPECT_FLOAT_EQ(GetTensionRatio(), 0.25f);
    GetBattleGlobalParam().tensionPointPerLv = 0;  // would divide by zero
    EXPECT_EQ(GetTensionRatio(), 0.0f);
    SetBattleGlobalParamDefaults();

    // The two parts are compared as separate numbers, so minor version 10 does not pass for 1.
    Play().release_app_version = 3;
    Play().minor_app_version = 1;
    EXPECT_TRUE(IsSavedByAppVersion301());
    Play().minor_app_version = 10;
    EXPECT_FALSE(IsSavedByAppVersion301());

    SetGameDifficulty(2);
    SetPlayDataQuad(1, -2, 3, -4);
    SetPlayDataScriptByte(9);
    EXPECT_EQ(Play().m_GameDifficulty, 2);
    EXPECT_EQ(GetPlayData()->m_scriptQuad[1], -2);
    EXPECT_EQ(GetPlayData()->m_scriptByte, 9);
    SetPhaseValueA(-7);
    SetPhaseValueB(8);
    EXPECT_EQ(GetPhaseValueA(), -7);
    EXPECT_EQ(GetPhaseValueB(), 8);
}

TEST_F(PlayCountersTest, ClockFollowsTheOverrideWhileItIsSet) {
    // The clock is in seconds and the hour is the truncated quotient by 3600: 18000 is hour 5,
    // 21599 still is, 21600 is hour 6.
    Phase().m_Parmanent.m_EnvInfo.m_game_time = 5.0f * 3600.0f;
    EXPECT_EQ(GetGameClockHour(), 5);
    Phase().m_timeOverride = 7200.0f;
    EXPECT_EQ(GetGameClockHour(), 2);
    AdvanceGameClock(3600.0f);  // moves the override only
    EXPECT_EQ(GetGameClockHour(), 3);
    // Back to 5: the 3600 seconds added meanwhile went to the override and are lost with it.
    ClearGameClockOverride();
    EXPECT_EQ(GetGameClockHour(), 5);
    AdvanceGameClock(3599.0f);
    EXPECT_EQ(GetGameClockHour(), 5);
    AdvanceGameClock(1.0f);
    EXPECT_EQ(GetGameClockHour(), 6);

    // Hours and minutes become seconds in the two pending fields: 6 * 3600 + 30 * 60 = 23400 and
    // 23 * 3600 + 59 * 60 = 86340.
    SetTimeA(6, 30);
    SetTimeB(23, 59);
    EXPECT_EQ(Phase().m_pendingTime, 23400.0f);
    EXPECT_EQ(Phase().m_pendingOverride, 86340.0f);
}

TEST_F(PlayCountersTest, MapChangeTakesTheKindOfItsRecordWhenTheConditionHolds) {
    // A null condition counts as met, so map 10 gets its kind 7; map 20's kind 3 is withheld and
    // reads 0.
    std::vector<MapChangeRecord> records{{10, 7, nullptr}, {20, 3, &kPlayCountersNever}};
    auto& limits = *m_data.Root().GetTable<GDSCommonLimitConfig>(GameDataSlot::CommonLimitConfig);
    limits.m_mapChanges.Init(records.data(), 2);
    limits.m_mapChanges.SortOnce();
    limits.MarkLoaded(nullptr, 0);
    SetMapChangeInfo(10);
    SetMapChangeInfo(20);
    EXPECT_EQ(Phase().m_previousMap.mapId, 10u);
    EXPECT_EQ(Phase().m_previousMap.mapKind, 7);
    EXPECT_EQ(Phase().m_currentMap.mapId, 20u);
    EXPECT_EQ(Phase().m_currentMap.mapKind, 0);  // its condition does not hold
    ClearPreviousMapChangeInfo();
    EXPECT_EQ(Phase().m_previousMap.mapId, 0u);
    limits.m_mapChanges.Clear();
}

TEST_F(PlayCountersTest, LeaderTechniqueValueThroughItsBattleRecord) {
    using varo::operator""_h;
    constexpr uint32_t kHero = 0x100;
    m_data.SetCharaParams({{kHero, 1, nullptr}});
    m_data.SetFlags(GameDataSlot::FlagConfig, kFlagListInt, {{"tech_bits", 0}});
    std::vector<DodivLearnCfgRecord> cfgs(1);
    cfgs[0].id = static_cast<int32_t>("bld_090"_h);
    cfgs[0].flagId = static_cast<int32_t>("tech_bits"_h);
    cfgs[0].value3 = 33;  // bit 1
    cfgs[0].floats[0] = -7.9f;
    std::vector<DodivLearnInfoRecord> groups{{static_cast<int32_t>(kHero), "dodiv_00_classic"_h, 0, 0, 1}};
    // The index key holds the character id in the upper 32 bits and the skill id in the lower;
    // without the 64-bit type the shift by 32 would be undefined.
    std::vector<DodivLearnIndexEntry> index{{(uint64_t{kHero} << 32) | "bld_090"_h, 0}};
    GDSCharaSkillLearn& table = *m_data.Root().GetTable<GDSCharaSkillLearn>(GameDataSlot::CharaSkillLearn);
    table.m_lists.dodivCfgs.Init(cfgs.data(), 1);
    table.m_lists.dodivInfos.Init(groups.data(), 1);
    table.m_learnIndex.Init(index.data(), 1);
    table.m_learnIndex.SortOnce();
    table.MarkLoaded(nullptr, 0);
    const CharaHandle hero = CreateCharaStatus(0, kHero, 3);
    const uint32_t bits = "tech_bits"_h;
    SetGlobalIntFlag(&bits, 0x2);

    CScnGameWorld world;
    // The value is reached in steps: controlled index 2 gives party handle 55, the battle record
    // with handle 55 gives the status handle, and that leads to the learnt skill. The record sits
    // at position 3, so it has to be found by handle, not by party index.
    world.SetPartyHandle(2, 55);
    CScnGameWorld* previousWorld = SetScnGameWorld(&world);
    CBattleManager battle;
    battle.m_charas[3] = BtlCharaWork{1, hero, 55, kHero, 0, 0, 1, 0};
    m_data.Data().playData.m_controlledCharaIndex = 2;
    EXPECT_EQ(GetLeaderBld090Value(), 0);  // no battle
    SetBattleManager(&battle);
    EXPECT_EQ(GetLeaderBld090Value(), -7);  // truncated toward zero
    SetGlobalIntFlag(&bits, 0);
    EXPECT_EQ(GetLeaderBld090Value(), 0);  // not learnt
    SetGlobalIntFlag(&bits, 0x2);
    // As a signed byte 0x80 is -128. Slot 0 has no handle yet, so the value is 0 until 55 is set
    // there.
    m_data.Data().playData.m_controlledCharaIndex = 0x80;  // a negative slot counts as slot 0
    EXPECT_EQ(GetLeaderBld090Value(), 0);
    world.SetPartyHandle(0, 55);
    EXPECT_EQ(GetLeaderBld090Value(), -7);
    // The bonus is unsigned, so -7 must become 0 before conversion or it would turn into a huge
    // count; 2.5 is cut to 2.
    EXPECT_EQ(GetBattleItemBonus(), 0u);  // no allowance below 0
    // The change shows without a new Init, so the table reads this test's own vector; the lists
    // must be cleared before the vectors go out of scope.
    cfgs[0].floats[0] = 2.5f;
    EXPECT_EQ(GetBattleItemBonus(), 2u);
    SetBattleManager(nullptr);
    SetScnGameWorld(previousWorld);
    table.m_lists.ForEachList([](auto& list) { list.Clear(); });
    table.m_learnIndex.Clear();
}

TEST_F(PlayCountersTest, ASeenTalkIsKeptOnceInThePhaseHistory) {
    // Id 0 takes no entry and a repeated id adds none: after three calls 0x55 is in entry 0 and
    // the next index is 1.
    RecordSeenTalk(0);
    RecordSeenTalk(0x55);
    RecordSeenTalk(0x55);
    const PHASE_INFO_P& info = Phase().m_Parmanent;
    EXPECT_EQ(info.m_NpcTalkIdArrayP[0].value, 0x55u);
    EXPECT_EQ(info.m_NpcTalkIdArrayP[1].value, 0u);
    EXPECT_EQ(info.m_NpcTalkIdArrayIdx, 1u);
}

TEST(DateToSecondsTest, LeapYearsByTheFourYearRuleAndMonthsClamped) {
    // Unsigned subtraction gives the right distance even though the seconds of such years have
    // wrapped past 32 bits.
    const auto days = [](const GameDate& a, const GameDate& b) { return (DateToSeconds(b) - DateToSeconds(a)) / 86400u; };
    EXPECT_EQ(days(D(2016, 2, 1), D(2016, 3, 1)), 29u);
    EXPECT_EQ(days(D(2100, 2, 1), D(2100, 3, 1)), 29u);  // only the year mod 4 counts
    EXPECT_EQ(days(D(2017, 2, 1), D(2017, 3, 1)), 28u);
    EXPECT_EQ(DateToSeconds(D(0, 1, 0, 1, 2, 3)), 3723u);
    // The days are 2016 * 365, then 504 (2016 / 4) leap days and 1 for the day itself; the
    // unsigned constants wrap just like the result.
    EXPECT_EQ(DateToSeconds(D(2016, 1, 1)), (2016u * 365u + 504u + 1u) * 86400u);
    // A month out of range from a save reads as 1 or 12, never past the month table.
    EXPECT_EQ(DateToSeconds(D(2016, 0, 1)), DateToSeconds(D(2016, 1, 1)));
    EXPECT_EQ(DateToSeconds(D(2016, 200, 1)), DateToSeconds(D(2016, 12, 1)));
    // Large years wrap in 32 bits rather than failing.
    EXPECT_EQ(DateToSeconds(D(65535, 12, 31, 23, 59, 59)),
              static_cast<uint32_t>((((65535ull * 365 + 16383 + 334 + 31) * 24 + 23) * 60 + 59) * 60 + 59));
}

TEST(CurrentDateTest, UnpacksTheLocalClock) {
    static const varo::ClockSource source = {[] { return uint64_t{0}; }, [] { return uint64_t{1000000000}; },
                                             [](varo::LocalDateTime* out) {
                                                 *out = {2031, 12, 24, 23, 58, 7};
                                                 return true;
                                             }};
    const varo::ClockSource* previous = varo::SetClockSource(&source);
    GameDate date;
    // Filled with 0xAB so that a field GetCurrentDate leaves unwritten is noticed, the trailing
    // zero field included.
    std::memset(&date, 0xAB, sizeof date);
    GetCurrentDate(date);
    varo::SetClockSource(previous);
    EXPECT_EQ(date.year, 2031);
    EXPECT_EQ(date.month, 12);
    EXPECT_EQ(date.day, 24);
    EXPECT_EQ(date.hour, 23);
    EXPECT_EQ(date.minute, 58);
    EXPECT_EQ(date.second, 7);
    EXPECT_EQ(date.zero, 0);
}

// With a rate of 0.8 each step away from 5 changes the scale by 0.8 / 5 = 0.16, so speed 1 gives 1
// - 4 * 0.16 = 0.36. At 5 the rate drops out and 3.0 still yields 1. The rate is global, so 0.8 is
// set again at the end.
TEST(CursorSpeedTest, ScaleAroundTheMiddleSpeed) {
    EXPECT_FLOAT_EQ(GetCursorSpeedScale(1), 0.36f);
    EXPECT_FLOAT_EQ(GetCursorSpeedScale(5), 1.0f);
    EXPECT_FLOAT_EQ(GetCursorSpeedScale(9), 1.64f);
    EXPECT_FLOAT_EQ(GetCursorSpeedScale(10), 1.8f);
    GetGameSystemGlobalParam().cursorSpeedRate = 3.0f;
    EXPECT_FLOAT_EQ(GetCursorSpeedScale(5), 1.0f);
    GetGameSystemGlobalParam().cursorSpeedRate = 0.8f;
}

// No fixture here, so there is no play data: the writers have to return without touching anything
// and the reads give 0 or null.
TEST(PlayCountersWithoutRootTest, ReadsZeroAndWritesNothing) {
    AddKingdomPoints(5);
    AdvanceGameClock(1.0f);
    SetMapChangeInfo(3);
    RecordSeenTalk(7);
    EXPECT_EQ(GetKingdomPoints(), 0);
    EXPECT_EQ(GetGameClockHour(), 0);
    EXPECT_EQ(GetPlayData(), nullptr);
}

}  // namespace
}  // namespace vesk
