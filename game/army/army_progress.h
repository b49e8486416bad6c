// How an army battle ties into the player's progress: the level scaling of hard mode (units and
// gimmicks made from mission data rise by as many levels as the party stands above the mission's
// recommended level, plus the mission's own bonus) and the kingdom research entries that
// strengthen the army. Every query answers 0, "not researched" or the level unchanged while the
// tables it needs are missing. Main thread only.
#pragma once

#include <cstdint>

#include "game/data/army/army_mission_info.h"

namespace vesk {

// The fields of a mission record the army's progress reads, named where the record keeps them
// by position: the recommended level (#13), the hard-mode level bonus (#14), the reward switch
// (#21; 0: the mission gives no reward items) and the reward rank (#31, its low byte).
inline uint8_t ArmyMissionRecommendedLevel(const ArmyBattleMissionRecord& record) { return record.v13; }
inline uint8_t ArmyMissionHardModeBonus(const ArmyBattleMissionRecord& record) { return record.v14; }
inline uint8_t ArmyMissionRewardSwitch(const ArmyBattleMissionRecord& record) { return record.f21; }
inline uint8_t ArmyMissionRewardRank(const ArmyBattleMissionRecord& record) {
    return static_cast<uint8_t>(record.v31 & 0xFFu);
}
// The briefing's texts: the mission name (#3), the victory condition's text and character (#15,
// #16), the defeat condition's (#29, #30), the time limit in seconds (#4) and the flag that keeps
// the mission out of hard mode (#20).
inline uint32_t ArmyMissionNameText(const ArmyBattleMissionRecord& record) { return record.v3; }
inline uint32_t ArmyMissionWinText(const ArmyBattleMissionRecord& record) { return record.v15; }
inline uint32_t ArmyMissionWinChara(const ArmyBattleMissionRecord& record) { return record.v16; }
inline uint32_t ArmyMissionLoseText(const ArmyBattleMissionRecord& record) { return record.v29; }
inline uint32_t ArmyMissionLoseChara(const ArmyBattleMissionRecord& record) { return record.v30; }
inline uint32_t ArmyMissionTimeLimit(const ArmyBattleMissionRecord& record) { return record.v4; }
inline uint8_t ArmyMissionHardModeDisabled(const ArmyBattleMissionRecord& record) { return record.f20; }
// Until the mission is first cleared every generation sends its first variant (the first of the
// three trailing flags).
inline uint8_t ArmyMissionFirstPlayFixed(const ArmyBattleMissionRecord& record) { return record.f32; }

// base + (party - recommended, when the party is higher) + bonus, kept within 1..99.
uint8_t CalcArmyScaledLevel(uint8_t base, uint8_t partyLevel, uint8_t recommendedLevel, uint8_t bonus);
// The record of the manager's current mission; null without one or for id 0.
const ArmyBattleMissionRecord* GetArmyCurrentMission();
// In hard mode (a running battle whose block has the hard-mode flag, with a current mission
// record) the scaled level; otherwise the level unchanged.
uint8_t GetArmyMissionLevel(uint8_t level);
// The mean level (integer division) of the party members in party slots 0-3 whose character
// handle is valid; 1 without any, at most 99.
uint8_t CalcArmyPartyLevel();

// Whether the kingdom research entry of the name hash is researched, and its value (0 when it
// is not, or the entry or the kingdom table is missing).
bool IsArmyResearchDone(uint32_t textIdHash, float* value = nullptr);
// The researched values of "ktech1102_01" and "ktech1102_02", summed.
float GetArmyGaugeRateResearchBonus();
// 2 with "ktech1105_02" researched, else 1 with "ktech1105_01", else 0.
uint32_t GetArmyGaugeStockResearchLevel();
// 2 with "ktech1101_02" researched, else 1 with "ktech1101_01", else 0.
uint32_t GetArmyTacticsResearchLevel();

}  // namespace vesk
