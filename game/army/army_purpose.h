// The purpose an army battle shows in the field info window: a guide text with the mission's
// title, optionally with a countdown line of one of the battle's own timers; those timers (24, by
// id) queue trigger kind 208 when they run out while the battle has no result; and the eight
// position markers the mission's scripts keep. Main thread only.
#pragma once

#include <cstdint>

#include "game/timer/timer_list.h"

namespace vesk {

struct CArmyBattleData;

inline constexpr uint32_t kArmyPurposeTextCapacity = 1024;
inline constexpr uint32_t kArmyTimerCapacity = 24;
inline constexpr uint8_t kArmyTriggerTimerEnd = 208;

// What a script gives for the guide: the timer it counts with, the character named by the tag
// "TARGET_CHARA", the guide's text id and the text id of its countdown line (0: the default).
struct ArmyPurposeRecord {
    TimerHandle timer = kInvalidTimerHandle;
    uint32_t chara = 0;
    uint32_t textId = 0;
    uint32_t timerTextId = 0;
    float time = -1.0f;
    uint8_t shown = 0;
};

// The block's purpose: the full guide text and the record it came from.
struct ArmyPurposeBlock {
    char text[kArmyPurposeTextCapacity] = {};
    ArmyPurposeRecord record;
};

// The timer list and the purpose block made empty (the timer list created once, area 36) / the
// timer list given back.
void InitArmyPurpose(CArmyBattleData& data);
void TermArmyPurpose(CArmyBattleData& data);
// The step's share: in the fight the timers count down; a shown purpose with a timer puts its
// guide and countdown (at most 255 characters) on the info window's quest button.
void StepArmyTimers(CArmyBattleData& data, float dt);
void RefreshArmyPurpose(CArmyBattleData& data);

// The purpose countdown's last seconds show in the warning colour.
inline constexpr float kArmyPurposeTimerWarnSeconds = 10.0f;
inline constexpr const char* kArmyPurposeTimerWarnColour = "cd0000";

// Sets the guide from `record` (null keeps the current one): its text, through "TARGET_CHARA",
// into the info window with the mission title (each cut at 255 characters) and the full text kept
// here. Missing texts reset the purpose.
void SetQuestGuide(CArmyBattleData& data, const ArmyPurposeRecord* record);
// "guide\ntimer" into `out`; a purpose timer that is gone clears the guide and the purpose timer.
// Always true.
bool FormatPurposeTimerText(CArmyBattleData& data, char (&out)[kArmyPurposeTextCapacity]);
// A counting-down timer of that id for `seconds` (negative: 0) whose end queues trigger 208; the
// invalid handle when one with the id runs or the list is full.
TimerHandle StartBattleTimer(CArmyBattleData& data, uint32_t timerId, float seconds);
// The first timer of the id, or the invalid handle.
TimerHandle GetBattleTimer(const CArmyBattleData& data, uint32_t timerId);
// Ends every timer of the id without its end; unless `keepGuide`, the guide goes back to the
// default.
void EndPurposeTimer(CArmyBattleData& data, uint32_t timerId, bool keepGuide);

// The marker of `key` (or the first free one) set; nothing when all eight hold other keys or for
// key 0. RemoveMarker frees the marker of the key.
void SetMarker(CArmyBattleData& data, uint32_t key, const uint32_t (&position)[3], uint32_t word, float value);
void RemoveMarker(CArmyBattleData& data, uint32_t key);

// The mission's objective mark taken off every group and gimmick of the id (the marks a group's
// generation or a gimmick's placement gave); true when one carried it.
bool ClearArmyAiMark(CArmyBattleData& data, uint32_t id);

}  // namespace vesk
