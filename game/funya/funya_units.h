// The funya manager's 105 unit records, one per funya creature in the world, addressed by unit
// handles (slot in the low 16 bits, a generation that skips 0 above it; 0 = record free). A
// record is in use exactly when its handle is set, and the handle's slot is the record's index;
// generations come from one counter shared by all units, so a reused record never answers an old
// handle. Each record holds the member handle of its squad place (funya_types.h) and the squad
// character (for a leader), its funya character, its data and its flags. Main thread only.
#pragma once

#include <cstdint>

#include "game/funya/funya_types.h"

namespace vesk {

inline constexpr uint32_t kFunyaStatCount = 25;
inline constexpr uint32_t kFunyaElementCount = 6;
inline constexpr uint32_t kFunyaDamageMultiplierCount = 10;

struct PassiveSkillRecord;

// A passive skill a unit holds: its id and its record in the passive skill table.
struct FUNYA_PASSIVE_REF {
    uint32_t id = 0;
    const PassiveSkillRecord* record = nullptr;
};

// One switch with its interval in seconds.
struct FUNYA_PASSIVE_PAIR {
    uint8_t flag = 0;
    float value = 0.0f;
};

// A unit's passive sums (own, bonus and effective): the four switches (A automatic squad
// refresh, B mimicry, C passive support, D automatic support), three rates, three multipliers
// (A the squad motion time, B the order cooldown, C the support cooldown) and sum D.
struct FUNYA_PASSIVE_SUMS {
    FUNYA_PASSIVE_PAIR pairA;
    FUNYA_PASSIVE_PAIR pairB;
    FUNYA_PASSIVE_PAIR pairC;
    FUNYA_PASSIVE_PAIR pairD;
    float rateA = 0.0f;
    float rateB = 0.0f;
    float rateC = 0.0f;  // the squad refresh chance
    float multiplierA = 0.0f;
    float multiplierB = 0.0f;
    float multiplierC = 0.0f;
    float sumD = 0.0f;
};

// A technique a unit can use: its id, its battle command and that command's kind and value.
struct FUNYA_TECHNIQUE {
    uint32_t id = 0;
    uint32_t commandId = 0;
    uint8_t commandKind = 0;
    int32_t commandValue = 0;
};

struct FUNYA_UNIT {
    uint32_t squadChara = 0;  // a leader: its squad's character handle; 0 for followers
    uint32_t unitHandle = 0;  // 0: free
    uint32_t memberHandle = 0;  // FunyaMemberHandle; 0: in no squad
    uint32_t charaHandle = 0;  // its funya character; 0: none
    uint32_t worldObject = 0;  // its record in the object world; 0: none
    uint32_t charaBaseId = 0;
    uint32_t charaParamId = 0;
    uint32_t stats[kFunyaStatCount] = {};
    uint32_t bonusStats[kFunyaStatCount] = {};
    int16_t hitPoints = 0;
    float blinkInterval = 0.0f;
    float blinkTimer = 0.0f;
    uint8_t blinkFlag = 0;
    float bodyRadius = 0.0f;
    float avoidDistance = 0.0f;
    float viewHalfAngle = 0.0f;
    float spacingRadius = 0.0f;
    FUNYA_TARGET followTarget;  // kind 0: the party leader
    uint8_t hold = 0;
    uint8_t called = 0;  // summoned and its appear request queued
    uint8_t present = 0;
    uint8_t leaving = 0;
    uint8_t ready = 0;
    uint8_t dying = 0;
    uint8_t remove = 0;
    uint8_t wild = 0;  // belongs to the summoned squad of slot 5
    uint8_t level = 0;
    uint8_t ordered = 0;
    // ---- from the unit's data ----
    uint8_t element = 0;
    uint8_t attackStyle = 0;
    float motionBaseTime = 0.0f;  // the squad motion's base time
    float doubleChance = 0.0f;  // a leader's chance that a nice ball counts two funya for its squad
    uint32_t kindPair[2] = {};  // the two kinds a squad can stand for in a set bonus
    FUNYA_PASSIVE_REF extraPassive;
    FUNYA_PASSIVE_REF passives[2];
    FUNYA_TECHNIQUE techniques[4];
    FUNYA_PASSIVE_SUMS ownSums;
    FUNYA_PASSIVE_SUMS bonusSums;
    FUNYA_PASSIVE_SUMS sums;  // effective: own merged with bonus
    // ---- cooldowns (seconds; ready at or below 0) ----
    float supportCooldown = 0.0f;
    float orderCooldown = 0.0f;
    float motionTime = 0.0f;  // the squad motion's time
    float refreshCooldown = 0.0f;
    float mimicCooldown = 0.0f;
    float passiveSupportCooldown = 0.0f;
    float autoSupportCooldown = 0.0f;
    // ---- the squad motion order ----
    uint32_t motionOrderId = 0;
    uint32_t motionOrderState = 0;  // 0 none, 1 asked for, then the squad motion task's states
    // ---- battle ----
    uint8_t battleMode = 0;  // 0 out of battle, 1 engaged, 2 and above fighting, 3 absorbed, 4 hit away
    uint32_t engagedChara = 0;  // the battle character it is engaged with; 0 none
    float battleTimers[2] = {-1.0f, -1.0f};
    uint32_t pendingCmdHandle = 0;
    uint8_t battleCounter = 0;
    uint8_t blows[2] = {};
    // ---- the order it answers ----
    uint32_t orderedCmdId = 0;
    FUNYA_TARGET orderTarget;
    FUNYA_TARGET triggerTarget;
    uint32_t skillFlag = 0;
    uint8_t attackRequested = 0;  // set by the attack request task, taken by the squad status
    // ---- what battle scripts read and set by funya kind ----
    uint32_t kindWord = 0;  // the funya kind in the high 16 bits
    uint32_t leaderFunyaChara = 0;  // the FUNYA_CHARA of the unit's leader; 0: none
    uint32_t skillId = 0;
    uint8_t skillUseCount = 0;

    uint32_t FunyaKind() const { return kindWord >> 16; }
};

// The battle fields back to out of battle: mode 0, no engaged character, both timers -1, no
// pending command, the counter and both blow bytes 0.
void ResetFunyaUnitBattle(FUNYA_UNIT& unit);

// Runs the unit's timers down by dt. A leaving unit runs down only its squad motion time;
// otherwise the support, order, mimic, passive support and automatic support cooldowns run down,
// and while the unit is present its blink timer and refresh cooldown too. A timer above 0 loses
// dt (it may end below 0); one at or below 0 keeps its value.
void TickFunyaUnitTimers(FUNYA_UNIT& unit, float dt);
// The support blink of a leader: its flag stays set for its blink interval, then clear (the
// leader can be chosen for a support or attack) for one second, and so on.
void StepFunyaSupportBlink(FUNYA_UNIT& unit);

// The record of unit number `index` (below 105), else null.
FUNYA_UNIT* GetFunyaUnitRecord(uint32_t index);
// The record holding the handle: null for 0, a number of 105 or more, or another handle there.
FUNYA_UNIT* GetFunyaUnit(uint32_t unitHandle);
// Whether the unit holds its squad place under the member handle `key` (0 never).
bool IsFunyaSquadMember(const FUNYA_UNIT& unit, uint32_t key);
// The first free record, given a handle of the next generation; null when all 105 are in use.
FUNYA_UNIT* AllocFunyaUnitRecord();
// One record back to free: every handle, the data, the working fields and the flags cleared.
void ResetFunyaUnit(FUNYA_UNIT& unit);
// Every record free (the manager's construction and reset).
void ClearFunyaUnits();
// The shared generation counter, for tests of its wrap.
uint16_t GetFunyaUnitGeneration();
void SetFunyaUnitGeneration(uint16_t generation);

// A Funya unit reference: the reference word (unit number in its low 16 bits) and the key word
// of the squad membership it was taken with.
struct FUNYA_UNIT_REF {
    uint32_t reference = 0;
    uint32_t key = 0;
};
// True only when the reference is set, names one of the 105 units, the Funya manager's record of
// that unit holds the same reference, the key is set and the manager's membership test accepts
// the record with that key.
bool IsFunyaUnitUsable(const FUNYA_UNIT_REF& unit);

}  // namespace vesk
