// Counters, the phase clock and dates over the live play data and the phase status: kingdom and
// Zaduzorav points with their clamps, the difficulty and version stamp, the values scripts pass
// through the play data, the time of day with its override, the map-change record, date
// arithmetic and the cursor speed factor. Without a game-data root every read gives 0 and every
// write does nothing. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

class CGDDPlayData;
struct PARTY_ARMY_INFO_P;

// A calendar date and time of day; the last byte stays 0.
struct GameDate {
    uint16_t year;
    uint8_t month;  // 1-12
    uint8_t day;  // 1-31
    uint8_t hour;
    uint8_t minute;
    uint8_t second;
    uint8_t zero;
};
static_assert(sizeof(GameDate) == 8);

int32_t GetMoney();
int32_t GetKingdomPoints();
int32_t GetZaduzoravPoints();
int32_t GetTensionPoints();
// Tension points over "tensionPointPerLv"; 0 when that parameter is 0 or below (it divides).
float GetTensionRatio();
// Points stay within 0..9,999,999; a gain of Zaduzorav points also adds to the coin total.
void AddKingdomPoints(int32_t delta);
void AddZaduzoravPoints(int32_t delta);
// The paid reset of the party's equalizer: its reset cost in kingdom points is taken, then every
// pick, enable flag and group level is cleared and the bonuses recomputed. False, with nothing
// taken or changed, while the points are below the cost.
bool PayEqualizerReset();
void SetGameDifficulty(uint8_t difficulty);
// Whether the loaded save was written by application version 3.01.
bool IsSavedByAppVersion301();
CGDDPlayData* GetPlayData();
void SetPlayDataQuad(int32_t a, int32_t b, int32_t c, int32_t d);
void SetPlayDataScriptByte(uint8_t value);
// The first value of the technique "bld_090" of the party leader's battle character, truncated;
// 0 without a battle manager, a battle record of the leader or the learnt technique.
int32_t GetLeaderBld090Value();
// The extra battle carry allowance of an item: the leader's "bld_090" value (the technique the
// kingdom building teaches), 0 when it is not learnt or negative.
uint32_t GetBattleItemBonus();

// The phase values are the phase status's event request and active event.
void SetPhaseValueA(int32_t value);
int32_t GetPhaseValueA();
void SetPhaseValueB(int32_t value);
int32_t GetPhaseValueB();
// Moves the override while it is set, else the time of day.
void AdvanceGameClock(float seconds);
void ClearGameClockOverride();
// The hour of the override while it is set, else of the time of day (truncated).
int32_t GetGameClockHour();
// Time A is the pending time of day, time B the pending override: h x 3,600 + m x 60 seconds.
void SetTimeA(uint32_t hours, uint32_t minutes);
void SetTimeB(uint32_t hours, uint32_t minutes);
// Records a change to map `id` with the kind of its "MAP_CHANGE_INFO" record when that record's
// condition holds (else kind 0): the current entry becomes the previous one.
void SetMapChangeInfo(uint32_t id);
// The byte of the map change entry of `id` while the entry's condition holds; 0 without the table,
// the entry, or while its condition fails.
uint8_t GetCommonLimitByte(uint32_t id);
void ClearPreviousMapChangeInfo();

// A talk the player has heard, kept in the phase status's history of the last 2,048 (0 and a
// talk already kept change nothing).
void RecordSeenTalk(uint32_t talkId);

// Seconds since year 0 by the every-fourth-year leap rule, in wrapping 32-bit arithmetic. A month
// outside 1-12 (saves carry dates) counts as the nearest of 1 and 12.
uint32_t DateToSeconds(const GameDate& date);
// The local date and time of the platform clock.
void GetCurrentDate(GameDate& out);
// (speed - 5) x ("cursorSpeedRate" x 0.2) + 1.
float GetCursorSpeedScale(uint8_t cursorSpeed);

// ---- Counts the play records show (0 without their table; a byte, at most 255) ----
// Field magics of the skill learning table (the list whose every record has a condition) whose
// condition holds.
uint8_t CountMetSkillLearnConditions();
// Important items (kind 20) of sub-kind 42 whose condition holds.
uint8_t CountMetItemConditions();
// Random dungeon entrances, the labyrinth "r11" aside, whose bit flag (the entrance's second
// name) is set.
uint8_t CountFoundDungeonEntrances();
// The entry of the party's army list with the most sorties; on equal counts one marked in the last
// battle first, then the one whose army parameters give the lower rank byte, then list order.
// Null when the list holds no unit.
const PARTY_ARMY_INFO_P* GetTopArmyUnit();

}  // namespace vesk
