// Counters, the phase clock and dates over the game-data container's play parts.
#include "game/save/access/play_counters.h"

#include "engine/foundation/clock.h"
#include "engine/foundation/float_convert.h"
#include "engine/foundation/hash.h"
#include "game/data/battle/battle_global_param.h"
#include "game/save/access/chara_skills.h"
#include "game/data/chara/chara_skill_learn.h"
#include "game/data/loaded_table.h"
#include "game/save/game_data_container.h"
#include "game/save/party/party_battle_data.h"
#include "game/data/limit_config.h"
#include "game/data/events/event_condition.h"
#include "game/data/game_system_global_param.h"
#include "game/data/army/army_config.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/items/item_config.h"
#include "game/data/dungeon/random_dungeon_entrance_config.h"
#include "game/data/record_lookups.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/party/party_status.h"

namespace vesk {
namespace play_counters_detail {

// Reads and changes the counters, story clock, event ids and dates of the current game, and counts
// the records whose conditions or flags are met. The accessors go through the one game-data
// container: GetPlayData and Phase return a pointer into it, or null while there is none, in which
// case getters answer 0 or false and setters do nothing. The clock has two stores, the saved time
// and an override that takes its place while set. The counting functions walk loaded tables and
// cap their totals to a byte.
CGDDPhaseStatus* Phase() {
    GameDataTableSet* data = GetGameDataContainer();
    return data != nullptr ? &data->phaseStatus : nullptr;
}

// An exact comparison works because the marker is assigned as it is by ClearGameClockOverride, not
// reached by arithmetic.
bool IsTimeSet(float t) {
    return t != kGameTimeNone;
}

float TimeOfDay(uint32_t hours, uint32_t minutes) {
    return static_cast<float>(hours) * 3600.0f + static_cast<float>(minutes) * 60.0f;
}

}  // namespace play_counters_detail

CGDDPlayData* GetPlayData() {
    GameDataTableSet* data = GetGameDataContainer();
    return data != nullptr ? &data->playData : nullptr;
}

int32_t GetMoney() {
    const CGDDPlayData* play = GetPlayData();
    return play != nullptr ? play->m_Permanent.money : 0;
}
int32_t GetKingdomPoints() {
    const CGDDPlayData* play = GetPlayData();
    return play != nullptr ? play->m_Permanent.m_kingdom_point : 0;
}
int32_t GetZaduzoravPoints() {
    const CGDDPlayData* play = GetPlayData();
    return play != nullptr ? play->m_Permanent.m_zaduzorav_point : 0;
}
int32_t GetTensionPoints() {
    const CGDDPlayData* play = GetPlayData();
    return play != nullptr ? play->m_Permanent.m_tension_point : 0;
}

float GetTensionRatio() {
    const int32_t perLevel = GetBattleGlobalParam().tensionPointPerLv;
    // Covers a zero or negative setting, which would otherwise divide by zero or turn the sign.
    // With 100 points per level, 250 points give 2.5, so the fraction is progress towards the next
    // level.
    if (perLevel <= 0) return 0.0f;
    return static_cast<float>(GetTensionPoints()) / static_cast<float>(perLevel);
}

void AddKingdomPoints(int32_t delta) {
    if (CGDDPlayData* play = GetPlayData()) play->AddKingdomPoint(delta);
}
void AddZaduzoravPoints(int32_t delta) {
    if (CGDDPlayData* play = GetPlayData()) play->AddZaduzoravPoint(delta);
}
bool PayEqualizerReset() {
    GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr) return false;
    CGDDPartyStatus& party = data->partyStatus;
    const uint32_t cost = party.GetEqualizerResetCost();
    // Everything is checked before anything is paid or cleared.
    if (int64_t{data->playData.m_Permanent.m_kingdom_point} < int64_t{cost}) return false;
    // The check above bounds the cost by the points held, a 32-bit signed value, so the cast and
    // the negation cannot overflow.
    data->playData.AddKingdomPoint(-static_cast<int32_t>(cost));
    party.ClearEqualizer();
    // The bonuses are derived from the picks, so they are recomputed after the clearing; otherwise
    // those of the cleared picks would stay in force.
    party.RecalcEqualizerBonuses();
    return true;
}
void SetGameDifficulty(uint8_t difficulty) {
    if (CGDDPlayData* play = GetPlayData()) play->m_Permanent.m_GameDifficulty = difficulty;
}
bool IsSavedByAppVersion301() {
    const CGDDPlayData* play = GetPlayData();
    // Both numbers must match exactly, so a save from a later minor version answers false too.
    return play != nullptr && play->m_Permanent.release_app_version == 3 && play->m_Permanent.minor_app_version == 1;
}
void SetPlayDataQuad(int32_t a, int32_t b, int32_t c, int32_t d) {
    if (CGDDPlayData* play = GetPlayData()) {
        play->m_scriptQuad[0] = a;
        play->m_scriptQuad[1] = b;
        play->m_scriptQuad[2] = c;
        play->m_scriptQuad[3] = d;
    }
}
void SetPlayDataScriptByte(uint8_t value) {
    if (CGDDPlayData* play = GetPlayData()) play->m_scriptByte = value;
}


int32_t GetLeaderBld090Value() {
    const IPartyBattleData* battle = GetPartyBattleData();
    return battle != nullptr ? battle->GetLeaderBld090Value() : 0;
}

uint32_t GetBattleItemBonus() {
    const int32_t value = GetLeaderBld090Value();
    // A negative value must become 0 before the cast, since -1 as an unsigned number would be
    // 4294967295.
    return value > 0 ? static_cast<uint32_t>(value) : 0u;
}

void SetPhaseValueA(int32_t value) {
    // The value is kept in the unsigned event id field. A negative one survives the round trip: -1
    // is stored as 0xFFFFFFFF and GetPhaseValueA returns -1.
    if (CGDDPhaseStatus* phase = play_counters_detail::Phase()) phase->m_requestedEventId = static_cast<uint32_t>(value);
}
int32_t GetPhaseValueA() {
    const CGDDPhaseStatus* phase = play_counters_detail::Phase();
    return phase != nullptr ? static_cast<int32_t>(phase->m_requestedEventId) : 0;
}
void SetPhaseValueB(int32_t value) {
    if (CGDDPhaseStatus* phase = play_counters_detail::Phase()) phase->m_activeEventId = static_cast<uint32_t>(value);
}
int32_t GetPhaseValueB() {
    const CGDDPhaseStatus* phase = play_counters_detail::Phase();
    return phase != nullptr ? static_cast<int32_t>(phase->m_activeEventId) : 0;
}

void AdvanceGameClock(float seconds) {
    CGDDPhaseStatus* phase = play_counters_detail::Phase();
    if (phase == nullptr) return;
    // Only one of the two times moves. While the override is set the saved time stands still, and
    // it goes on from there once ClearGameClockOverride has run. Neither is wrapped at the end of
    // a day here.
    if (play_counters_detail::IsTimeSet(phase->m_timeOverride)) {
        phase->m_timeOverride += seconds;
    } else {
        phase->m_Parmanent.m_EnvInfo.m_game_time += seconds;
    }
}

void ClearGameClockOverride() {
    if (CGDDPhaseStatus* phase = play_counters_detail::Phase()) phase->m_timeOverride = kGameTimeNone;
}

int32_t GetGameClockHour() {
    const CGDDPhaseStatus* phase = play_counters_detail::Phase();
    if (phase == nullptr) return 0;
    // The fraction is cut off, not rounded: 45000 seconds is 12.5 hours and gives 12.
    return varo::TruncToI32(phase->GetGameTime() * (1.0f / 3600.0f));
}

void SetTimeA(uint32_t hours, uint32_t minutes) {
    if (CGDDPhaseStatus* phase = play_counters_detail::Phase()) {
        // Written to the pending field only, so the running clock is not changed by this call. 7
        // hours 30 minutes is stored as 27000 seconds.
        phase->m_pendingTime = play_counters_detail::TimeOfDay(hours, minutes);
    }
}
void SetTimeB(uint32_t hours, uint32_t minutes) {
    if (CGDDPhaseStatus* phase = play_counters_detail::Phase()) {
        phase->m_pendingOverride = play_counters_detail::TimeOfDay(hours, minutes);
    }
}

void SetMapChangeInfo(uint32_t id) {
    CGDDPhaseStatus* phase = play_counters_detail::Phase();
    if (phase == nullptr) return;
    // The byte is worked out before SetCurrentMap runs, so the record's condition is judged while
    // the previous map is still the current one.
    phase->SetCurrentMap(id, GetCommonLimitByte(id));
}

uint8_t GetCommonLimitByte(uint32_t id) {
    const auto* limits = LoadedGameTable<GDSCommonLimitConfig>(GameDataSlot::CommonLimitConfig);
    const MapChangeRecord* record = limits != nullptr ? limits->FindMapChange(id) : nullptr;
    // A missing record and a condition that fails both give 0, so a caller cannot tell them apart
    // from a stored 0.
    return record != nullptr && EvaluateCondition(record->condition) ? record->value3 : 0;
}

void ClearPreviousMapChangeInfo() {
    if (CGDDPhaseStatus* phase = play_counters_detail::Phase()) phase->ClearPreviousMap();
}

void RecordSeenTalk(uint32_t talkId) {
    if (CGDDPhaseStatus* phase = play_counters_detail::Phase()) phase->AddNpcTalked(talkId);
}

uint32_t DateToSeconds(const GameDate& date) {
    static constexpr uint32_t kMonthDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const uint32_t year = date.year;
    uint32_t days = year * 365u + year / 4u;
    // Clamping keeps the table index in range for a damaged date: month 0 counts as January and 13
    // as December.
    const uint32_t month = date.month < 1 ? 1u : (date.month > 12 ? 12u : date.month);
    for (uint32_t m = 1; m < month; ++m) {
        days += kMonthDays[m - 1];
        if (m == 2 && year % 4u == 0) days += 1;
    }
    // The day is added as it stands, so the first of a month counts as 1. For year 1, 1 March at
    // midnight: 365 + 31 + 28 + 1 = 425 days, or 36720000 seconds.
    days += date.day;
    return ((days * 24u + date.hour) * 60u + date.minute) * 60u + date.second;
}

void GetCurrentDate(GameDate& out) {
    out = GameDate{};
    const uint32_t packedDate = varo::GetPackedDate();
    uint32_t packedTime = varo::GetPackedTime();
    if (packedTime == 0xFFFFFFFFu) packedTime = 0;  // unreadable: midnight, not hour 31
    // The date packs the day in bits 0-4, the month in bits 5-8 and the year above them; the time
    // packs seconds and minutes in 6 bits each and the hour in 5. 13:45:30 is 13 * 4096 + 45 * 64
    // + 30 = 56158.
    out.day = static_cast<uint8_t>(packedDate & 0x1F);
    out.month = static_cast<uint8_t>((packedDate >> 5) & 0xF);
    out.year = static_cast<uint16_t>(packedDate >> 9);
    out.second = static_cast<uint8_t>(packedTime & 0x3F);
    out.minute = static_cast<uint8_t>((packedTime >> 6) & 0x3F);
    out.hour = static_cast<uint8_t>((packedTime >> 12) & 0x1F);
}

float GetCursorSpeedScale(uint8_t cursorSpeed) {
    const float rate = GetGameSystemGlobalParam().cursorSpeedRate;
    // Setting 5 is neutral and gives 1.0 whatever the rate. With a rate of 0.5 each step is worth
    // 0.1, so 10 gives 1.5 and 0 gives 0.5.
    return static_cast<float>(static_cast<int32_t>(cursorSpeed) - 5) * (rate * 0.2f) + 1.0f;
}

// ---- Counts the play records show ----

namespace play_counters_detail {
uint8_t CountByte(uint32_t count) {
    // Capped before narrowing, because a plain cast would turn 256 into 0.
    return static_cast<uint8_t>(count > 255 ? 255 : count);
}
}  // namespace play_counters_detail

uint8_t CountMetSkillLearnConditions() {
    const auto* learn = LoadedGameTable<GDSCharaSkillLearn>(GameDataSlot::CharaSkillLearn);
    const auto* magics = learn != nullptr ? learn->m_lists.fieldMagic.Data() : nullptr;
    uint32_t met = 0;
    // The null test comes first in the loop condition, so the table pointer is not followed when
    // the table is not loaded.
    for (uint32_t i = 0; magics != nullptr && i < learn->m_lists.fieldMagic.GetCount(); ++i) {
        met += EvaluateCondition(magics[i].condition) ? 1u : 0u;
    }
    return play_counters_detail::CountByte(met);
}

uint8_t CountMetItemConditions() {
    const GDSItemConfig* items = LoadedGameTable<GDSItemConfig>(GameDataSlot::ItemConfig);
    const ItemImportantRecord* important = items != nullptr ? items->m_lists.important.Data() : nullptr;
    uint32_t met = 0;
    for (uint32_t i = 0; important != nullptr && i < items->m_lists.important.GetCount(); ++i) {
        const ItemImportantRecord& item = important[i];
        // The category is tested first, so conditions are evaluated only for items of category 42.
        met += item.header.category == 42 && EvaluateCondition(item.condition) ? 1u : 0u;
    }
    return play_counters_detail::CountByte(met);
}

uint8_t CountFoundDungeonEntrances() {
    const auto* table = LoadedGameTable<GDSRandomDungeonEntrancePlacementConfig>(
        GameDataSlot::RandomDungeonEntrancePlacementConfig);
    const RandomDungeonEntrance* entrances = table != nullptr ? table->m_entrances.Data() : nullptr;
    constexpr uint32_t kLabyrinth = varo::ConstCrc32("r11");
    uint32_t found = 0;
    for (uint32_t i = 0; entrances != nullptr && i < table->m_entrances.GetCount(); ++i) {
        // The entrance whose id is the hash of "r11" is left out even when its flag is set; the
        // others count by the global bit flag named in their own record.
        found += entrances[i].id != kLabyrinth && GetGlobalBitFlag(&entrances[i].hash2) ? 1u : 0u;
    }
    return play_counters_detail::CountByte(found);
}

const PARTY_ARMY_INFO_P* GetTopArmyUnit() {
    GameDataTableSet* data = GetGameDataContainer();
    if (data == nullptr) return nullptr;
    // The rank byte of a unit's army parameters; units without them rank last.
    auto rank = [data](const PARTY_ARMY_INFO_P& unit) -> uint32_t {
        const CharaListEntry* status = data->charaStatus.GetCharaStatusEntryOfHandle(unit.charaHdl);
        const CHARA_PARAM_INFO* param =
            status != nullptr && status->status != nullptr ? GetCharaParam(status->status->param_id_crc) : nullptr;
        return param != nullptr && param->armyBattleParams != nullptr ? param->armyBattleParams->value15 : 0x100u;
    };
    // The order is highest sortie count, then a set last-battle mark, then lowest rank value. On a
    // full tie the earlier unit in the list stays. The result points into the party's own list, so
    // it shows later changes to that entry.
    const PARTY_ARMY_INFO_P* top = nullptr;
    for (const PARTY_ARMY_INFO_P& unit : data->partyStatus.m_InfoPermanent.partyArmyList.m_buffer) {
        if (!unit.charaHdl) continue;
        if (top == nullptr || unit.sortieCount > top->sortieCount) {
            top = &unit;
            continue;
        }
        if (unit.sortieCount != top->sortieCount) continue;
        const bool marked = unit.lastBattleMark != 0;
        const bool topMarked = top->lastBattleMark != 0;
        // The mark decides only between equal sortie counts: with 5 sorties each, a marked unit
        // beats an unmarked one whatever their ranks.
        if (marked != topMarked) {
            if (marked) top = &unit;
            continue;
        }
        // Ranks are looked up only when count and mark are both equal. The strict comparison keeps
        // the earlier unit when they match, including two units without army parameters, which
        // both rank 0x100.
        if (rank(unit) < rank(*top)) top = &unit;
    }
    return top;
}

}  // namespace vesk
