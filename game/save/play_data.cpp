// The play data header's field table, counters and play clock.
#include "game/save/play_data.h"

#include <algorithm>

#include "engine/app/frame_loop.h"
#include "engine/foundation/clock.h"
#include "engine/foundation/float_convert.h"
#include "game/data/battle/battle_global_param.h"

namespace vesk {

// The table lists the version and save fields first, then the counters at the record's start.
// clang-format off
VARO_PROPERTY_TABLE(CPlayData::PERMANENT, nullptr){
    VARO_PROP(major_version),
    VARO_PROP(minor_version),
    VARO_PROP(release_app_version),
    VARO_PROP(minor_app_version),
    VARO_PROP(m_save_year),
    VARO_PROP(m_save_month),
    VARO_PROP(m_save_day),
    VARO_PROP(m_save_hour),
    VARO_PROP(m_save_minute),
    VARO_PROP(m_save_second),
    VARO_PROP(m_save_map_field_type),
    VARO_PROP(m_save_story_qid),
    VARO_PROP(m_pos),
    VARO_PROP(m_play_time),
    VARO_PROP(m_map_id),
    VARO_PROP(m_env_id),
    VARO_PROP(m_vis_map_id),
    VARO_PROP(money),
    VARO_PROP(m_kingdom_point),
    VARO_PROP(m_zaduzorav_point),
    VARO_PROP(m_tension_point),
    VARO_PROP(m_safe_pos),
    VARO_PROP(m_safe_map_id),
    VARO_PROP(m_saveMode),
    VARO_PROP(m_SpecialMonsterSortType),
    VARO_PROP(m_QuestSortType),
    VARO_PROP(m_LeafBookSortType),
    VARO_PROP(m_LeafBookSortRefine),
    VARO_PROP(m_EditArmySoldierSortType),
    VARO_PROP(m_InventorySortType),
    VARO_PROP(m_StrategyFunyaSortType),
    VARO_PROP(m_SpecialMonsterIsCompleteSort),
    VARO_PROP(m_QuestIsNonclearSort),
    VARO_PROP(m_bOpenPallet),
    VARO_PROP(m_changeWeaponType),
    VARO_PROP(m_GameDifficulty),
    VARO_PROP(m_ship_pos),
    VARO_PROP(m_BattleTime),
    VARO_PROP(m_GetMoney),
    VARO_PROP(m_GetTBox),
    VARO_PROP(m_GetKiraKira),
    VARO_PROP(m_TranceCnt),
    VARO_PROP(m_GetSoul),
    VARO_PROP(m_GetSoulGreen),
    VARO_PROP(m_GetSoulBlue),
    VARO_PROP(m_GetSoulGold),
    VARO_PROP(m_GetSoulNice),
    VARO_PROP(m_GetMomodama),
    VARO_PROP(m_EncBtlCnt),
    VARO_PROP(m_ChangeChara),
    VARO_PROP(m_GetDropTBox),
    VARO_PROP(m_GetStone),
    VARO_PROP(m_MonuCnt),
    VARO_PROP(m_RandomDangeonCnt),
    VARO_PROP(m_WalkLen),
    VARO_PROP(m_SeaLen),
    VARO_PROP(m_SkyLen),
    VARO_PROP(m_DamageMax),
    VARO_PROP(m_AbsorbFunyaNum),
    VARO_PROP(m_OrderFunyaCnt),
    VARO_PROP(m_SupportFunyaCnt),
    VARO_PROP(m_WeaponCreateNum_Near),
    VARO_PROP(m_WeaponCreateNum_Far),
    VARO_PROP(m_ArmorCreateNum),
    VARO_PROP(m_EquipEnhanceNum),
    VARO_PROP(m_KingdomPresentCnt),
    VARO_PROP(m_KingdomMaterialCnt),
    VARO_PROP(m_SitKingdomThroneCnt),
    VARO_PROP(m_EatCookCnt),
    VARO_PROP(m_DevelopAbilityCnt),
    VARO_PROP(m_DevelopBuildingCnt),
    VARO_PROP(m_RankupBuildingCnt),
    VARO_PROP(m_GetKingdomScout),
    VARO_PROP(m_RankupKingdomScout),
    VARO_PROP(m_zozozHelpNum),
    VARO_PROP(m_clearZaduzoravQstNum),
    VARO_PROP(m_getZaduzoravCoinNum),
    VARO_PROP(m_jumpNum),
    VARO_PROP(m_killEnemyNum),
    VARO_PROP(m_allDamage),
    VARO_PROP(m_maxOneDamage),
    VARO_PROP(m_partsBreakNum),
    VARO_PROP(m_runSkillNum),
    VARO_PROP(m_callFunyaGodNum),
    VARO_PROP(m_teleportNum),
    VARO_PROP(m_cookNum),
    VARO_PROP(m_dispelNum),
    VARO_PROP(m_createWeaponNum),
    VARO_PROP(m_updateWeaponNum),
    VARO_PROP(m_createAccessoryNum),
    VARO_PROP(m_updateAccessoryNum),
    VARO_PROP(m_updateMagicNum),
    VARO_PROP(m_weaponTranceNum),
    VARO_PROP(m_listenMusicNum),
    VARO_PROP(m_clearArmyMissionNum),
    VARO_PROP(m_killEnemyArmyNum),
    VARO_PROP(m_breakBuildingNum),
    VARO_PROP(m_useArmyTacticsNum),
    VARO_PROP(m_useBigOrderNum),
    VARO_PROP(m_clearInfiniteLabyrinthNum),
    VARO_PROP(m_clearUnknownInfiniteLabyrinthNum),
    VARO_PROP(m_dangerLevelFiveNum),
    VARO_PROP(m_getFunyaCandy),
    VARO_PROP(m_clearSubQstNum),
    VARO_PROP(m_cookTypeNum),
    VARO_PROP(m_createWeaponTypeNum),
    VARO_PROP(m_createArmorTypeNum),
    VARO_PROP(m_createAccessoryTypeNum),
    VARO_PROP(m_lerningMagicNum),
    VARO_PROP(m_createFunyaTypeNum),
    VARO_PROP(m_levelupFunyaNum),
} VARO_PROPERTY_TABLE_END;

// Only the permanent record is listed; the clock values, resume position and script values that
// Reset also sets are not in this table.
VARO_PROPERTY_TABLE(CPlayData, nullptr){
    VARO_PROP(m_Permanent),
} VARO_PROPERTY_TABLE_END;
// clang-format on

namespace play_data_detail {

// value + delta in 64 bits: floor 0 for a negative delta, else capped at `max`.
int32_t AddPoints(int32_t value, int32_t delta, int32_t max) {
    // Widening first keeps the sum from overflowing: 2,000,000,000 + 2,000,000,000 does not fit in
    // 32 bits but is capped correctly here.
    const int64_t sum = int64_t{value} + delta;
    // Taking away more than is held empties the balance: 100 with a delta of -150 gives 0, not
    // -50.
    if (delta < 0) return sum <= 0 ? 0 : static_cast<int32_t>(std::min<int64_t>(sum, max));
    return static_cast<int32_t>(std::min<int64_t>(sum, max));
}

// Requires delta >= 0, since the cast to unsigned would turn a negative one into a huge number.
// The callers test the sign before they come here.
uint32_t AddTotal(uint32_t total, int32_t delta) {
    return static_cast<uint32_t>(
        std::min<uint64_t>(uint64_t{total} + static_cast<uint64_t>(delta), kLifetimeMax));
}

// The test comes before the addition, so a counter at its limit cannot wrap to 0, and a value
// already above the limit is pulled back to it.
void Increment(uint32_t& value, uint32_t max) {
    value = value >= max ? max : value + 1;
}


}  // namespace play_data_detail

// Whole seconds of a clock span, clamped to [0, kPlayTimeMax] before the one truncating
// conversion: a clock that went back (or an undefined span) counts nothing rather than filling
// the play time, and a span past the maximum reads as the maximum.
uint32_t PlayClockSpanSeconds(double span) {
    // The negated comparison also catches NaN, for which span <= 0.0 would be false.
    if (!(span > 0.0)) return 0;
    if (span >= static_cast<double>(kPlayTimeMax)) return kPlayTimeMax;
    // The fraction is dropped: 59.9 counts as 59 seconds.
    return static_cast<uint32_t>(varo::TruncToI32(span));
}

uint32_t KingdomClockSpanSeconds(double span) {
    if (span >= static_cast<double>(kPlayTimeMax)) return kPlayTimeMax;
    const auto seconds = static_cast<uint32_t>(varo::TruncToI32(span));
    return seconds > kPlayTimeMax ? kPlayTimeMax : seconds;
}

void CPlayData::Reset() {
    // The whole record is replaced here, so the non-zero default for m_QuestIsNonclearSort has to
    // be set after this line.
    m_Permanent = PERMANENT{};
    m_loaded = 0;
    m_playTimeBase = 0;
    for (float& f : m_resumePos) f = 0.0f;
    m_useResumePos = 0;
    m_stateFlags = 0;
    // With the base at 0 and the clock restarted, the next UpdatePlayTime counts from zero.
    ResetPlayClock();
    m_controlledCharaIndex = 255;
    m_Permanent.m_QuestIsNonclearSort = true;
    for (int32_t& v : m_scriptQuad) v = 0;
    m_scriptByte = 0;
    m_playEventCount = 0;
    m_pendingMomodama = 0;
    m_gameProgress = 0;
}

// The balance and the lifetime total part ways on spending: from zero, +500 then -200 leaves money
// at 300 and m_GetMoney at 500. A gain that the balance cap cuts off still counts in full towards
// the total.
void CPlayData::AddMoney(int32_t delta) {
    m_Permanent.money = play_data_detail::AddPoints(m_Permanent.money, delta, kMoneyMax);
    if (delta >= 0) m_Permanent.m_GetMoney = play_data_detail::AddTotal(m_Permanent.m_GetMoney, delta);
}

// Shares the money cap but keeps no lifetime total, unlike AddMoney and AddZaduzoravPoint.
void CPlayData::AddKingdomPoint(int32_t delta) {
    m_Permanent.m_kingdom_point = play_data_detail::AddPoints(m_Permanent.m_kingdom_point, delta, kMoneyMax);
}

void CPlayData::AddZaduzoravPoint(int32_t delta) {
    m_Permanent.m_zaduzorav_point =
        play_data_detail::AddPoints(m_Permanent.m_zaduzorav_point, delta, kMoneyMax);
    // Spending leaves the lifetime coin count alone, and AddTotal accepts no negative delta.
    if (delta >= 0) {
        m_Permanent.m_getZaduzoravCoinNum =
            play_data_detail::AddTotal(m_Permanent.m_getZaduzoravCoinNum, delta);
    }
}

void CPlayData::AddTensionPoint(int32_t delta) {
    // A negative parameter becomes a cap of 0, because AddPoints would otherwise return the
    // negative cap as the balance. The cap is read on each call, so a lowered parameter cuts the
    // stored points at the next change.
    const int32_t max = std::max(GetBattleGlobalParam().tensionPointPerLv, 0);
    m_Permanent.m_tension_point = play_data_detail::AddPoints(m_Permanent.m_tension_point, delta, max);
}

// Both ends are limited: 9.5 plus 1 with a maximum of 10 gives 10, and a sum below zero gives 0.
void CPlayData::AddCapped(float& value, float delta, float max) {
    const float sum = value + delta;
    value = sum < 0.0f ? 0.0f : (sum > max ? max : sum);
}

// The sum is clamped before it is narrowed: 250 + 10 with a maximum of 255 stays at 255, where
// 8-bit arithmetic would wrap to 4. Negative deltas stop at 0.
void CPlayData::AddCapped(uint8_t& value, int32_t delta, uint8_t max) {
    value = static_cast<uint8_t>(std::clamp<int64_t>(int64_t{value} + delta, 0, max));
}

void CPlayData::AddCapped(uint16_t& value, int32_t delta, uint16_t max) {
    value = static_cast<uint16_t>(std::clamp<int64_t>(int64_t{value} + delta, 0, max));
}

// The delta is unsigned, so only the upper end needs a limit. The 64-bit sum keeps two large
// values from wrapping below the cap.
void CPlayData::AddCappedCount(uint32_t& value, uint32_t delta) {
    value = static_cast<uint32_t>(std::min<uint64_t>(uint64_t{value} + delta, kLifetimeMax));
}

// A count already above 9999 is brought down to 9999 by the clamp.
void CPlayData::IncCountCapped9999(uint16_t& count) {
    AddCapped(count, 1, 9999);
}

// Accepts a negative value, unlike AddTotal, and stops at 0: a total of 10 with -25 becomes 0.
void CPlayData::AddTotalCapped(uint32_t& total, int32_t value) {
    total = static_cast<uint32_t>(std::clamp<int64_t>(int64_t{total} + value, 0, kLifetimeMax));
}

// This counter is 16 bits wide and cannot bind to the 32-bit reference Increment takes, so the
// same limit test is written out here.
void CPlayData::IncGetSoul() {
    uint16_t& v = m_Permanent.m_GetSoul;
    v = v >= kGetSoulMax ? kGetSoulMax : static_cast<uint16_t>(v + 1);
}
// The colour counters are independent of m_GetSoul; counting a soul in both takes a call to each
// method.
void CPlayData::IncGetSoulGreen() {
    play_data_detail::Increment(m_Permanent.m_GetSoulGreen, kLifetimeMax);
}
void CPlayData::IncGetSoulBlue() {
    play_data_detail::Increment(m_Permanent.m_GetSoulBlue, kLifetimeMax);
}
void CPlayData::IncGetSoulGold() {
    play_data_detail::Increment(m_Permanent.m_GetSoulGold, kLifetimeMax);
}
void CPlayData::IncGetSoulNice() {
    play_data_detail::Increment(m_Permanent.m_GetSoulNice, kLifetimeMax);
}
void CPlayData::IncGetDropTBox() {
    play_data_detail::Increment(m_Permanent.m_GetDropTBox, kLifetimeMax);
}

void CPlayData::AddEatCookCount() {
    play_data_detail::Increment(m_Permanent.m_EatCookCnt, kLifetimeMax);
}
void CPlayData::AddListenMusicCount() {
    play_data_detail::Increment(m_Permanent.m_listenMusicNum, kLifetimeMax);
}

// The total is computed afresh from the base rather than added to the stored time, so repeated
// calls do not count a second twice. With a base of 3600 and 120 seconds running it stores 3720.
uint32_t CPlayData::UpdatePlayTime() {
    const uint64_t total = uint64_t{GetRunningSeconds()} + m_playTimeBase;
    m_Permanent.m_play_time = static_cast<uint32_t>(std::min<uint64_t>(total, kPlayTimeMax));
    return m_Permanent.m_play_time;
}

// The stored play time becomes the new base before the clock restarts. Seconds run since the last
// UpdatePlayTime are not in it, so call that first if they should count.
void CPlayData::StartPlayClock() {
    m_playTimeBase = m_Permanent.m_play_time;
    ResetPlayClock();
}

void CPlayData::ResetPlayClock() {
    // The clock is read once and copied, so start and mark are exactly equal and GetClockSpan
    // gives 0 after a reset.
    m_clockStart = varo::GetPlayTime();
    m_clockMark = m_clockStart;
}

// Moves the start back instead of storing a count: 90 puts it 90 seconds before now, and the
// running time goes on from there. The base and the mark stay as they are, so GetClockSpan shifts
// as well.
void CPlayData::SetRunningSeconds(uint32_t seconds) {
    m_clockStart = varo::GetPlayTime() - static_cast<double>(seconds);
}

uint32_t CPlayData::GetRunningSeconds() const {
    return PlayClockSpanSeconds(varo::GetPlayTime() - m_clockStart);
}

uint32_t CPlayData::GetKingdomSeconds() const {
    return KingdomClockSpanSeconds(varo::GetPlayTime() - m_clockStart);
}

// Measures up to the mark, not up to now, so the result does not grow as time passes. A start
// later than the mark gives 0, as after SetRunningSeconds(0) some time after a reset.
uint32_t CPlayData::GetClockSpan() const {
    return PlayClockSpanSeconds(m_clockMark - m_clockStart);
}

void CPlayData::SetSaveDateTime() {
    const uint32_t date = varo::GetPackedDate();
    const uint32_t time = varo::GetPackedTime();
    // The packed date holds the day in the low 5 bits, the month in the next 4 and the year above:
    // 1036399 unpacks to 2024, 3 and 15.
    m_Permanent.m_save_year = static_cast<uint16_t>(date >> 9);
    m_Permanent.m_save_month = static_cast<uint8_t>(date >> 5 & 0xFu);
    m_Permanent.m_save_day = static_cast<uint8_t>(date & 0x1Fu);
    // The packed time holds 6 bits of seconds, 6 of minutes, then 5 of hours: 56158 unpacks to 13,
    // 45 and 30.
    m_Permanent.m_save_hour = static_cast<uint8_t>(time >> 12 & 0x1Fu);
    m_Permanent.m_save_minute = static_cast<uint8_t>(time >> 6 & 0x3Fu);
    m_Permanent.m_save_second = static_cast<uint8_t>(time & 0x3Fu);
}

}  // namespace vesk
