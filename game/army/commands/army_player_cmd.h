// The player's command step of an army battle: once a frame it reads the army control's action
// bits and the stick, keeps the advance gauge and the special gauge, runs the skill mode, the
// dash and the tension, calls the special command, moves the player's character and hands the AI
// the frame's player command. Main thread.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "game/army/ai/army_ai_jobs.h"

namespace vesk {

struct ArmyCmdRecord;
struct CArmyBattleData;
struct ARMY_BTL_GROUP;
struct ARMY_BTL_UNIT;

// The bits of the army control's state word the step reads.
inline constexpr uint64_t kArmyBitSkillHeld = 1ull << 0;
inline constexpr uint64_t kArmyBitSkillPressed = 1ull << 1;
inline constexpr uint64_t kArmyBitSkillSlot3 = 1ull << 2;  // bits 2..5: the player slots 3, 2, 1, 0
inline constexpr uint64_t kArmyBitDashOn = 1ull << 6;
inline constexpr uint64_t kArmyBitDashOff = 1ull << 7;
inline constexpr uint64_t kArmyBitTensionOn = 1ull << 8;
inline constexpr uint64_t kArmyBitTensionOff = 1ull << 9;
inline constexpr uint64_t kArmyBitSpecial = 1ull << 10;
inline constexpr uint64_t kArmyBitSupportOn = 1ull << 12;
inline constexpr uint64_t kArmyBitSupportOff = 1ull << 13;
inline constexpr uint64_t kArmyBitTurnLeft = 1ull << 14;
inline constexpr uint64_t kArmyBitTurnRight = 1ull << 15;

// The feature switches, in the order of CArmyBattleData::m_features.
enum ArmyFeature : uint8_t {
    kArmyFeatureSkill = 0,
    kArmyFeatureGauge = 1,  // the advance gauge: dash, tension and the refill
    kArmyFeatureSpecial = 2,
    kArmyFeatureRebuild = 3,
    kArmyFeatureComeBack = 4,
};

// Skill mode states.
inline constexpr uint8_t kArmySkillModeOff = 0;
inline constexpr uint8_t kArmySkillModeOpening = 1;
inline constexpr uint8_t kArmySkillModeOpen = 2;

// The player's movement states handed to the army characters.
inline constexpr uint8_t kArmyMoveStand = 0;
inline constexpr uint8_t kArmyMoveWalk = 1;
inline constexpr uint8_t kArmyMoveRun = 2;

// What the step reads of one frame.
struct ArmyPlayerInput {
    uint64_t bits = 0;  // the army control's state word
    uint8_t toggleSkillMode = 0;  // "CMD_ARMY_BTL_TOGGLE_SKILL_MODE_DOWN"
    float stickX = 0.0f;  // the left stick; +y pushes forward
    float stickY = 0.0f;
    // The camera's horizontal heading (radians, 0 along +z); without a camera the stick is taken
    // along the world's axes.
    float cameraYaw = 0.0f;
};

// The player control block of the data block.
struct ArmyPlayerControl {
    uint32_t m_selectedSkillUnit = 0;
    uint32_t m_skillTarget = 0;
    uint32_t m_cursorEffect = 0;
    float m_turnInput = 0.0f;
    float m_moveHold = 0.0f;  // seconds, at most 2
    float m_moveSpeed = 0.0f;
    uint32_t m_actionState = 0;  // a name hash; 0 before the first step
    float m_actionRecast = 0.0f;
    float m_actionKeep = 0.0f;
    uint32_t m_specialCmd = 0;
    float m_specialTime = 0.0f;
    uint8_t m_skillMode = kArmySkillModeOff;
    uint8_t m_skillToggle = 0;  // the mode was opened with the toggle action
    uint8_t m_dash = 0;
    uint8_t m_tension = 0;
    uint8_t m_cmdIssued = 0;
    uint8_t m_specialJustUsed = 0;
    uint8_t skillTimeOn = 0;  // the slow motion of the skill mode is faded in
    float m_cursorYaw = 0.0f;
    // A push of the player's figure (a knock-back): it runs `m_pushDuration` seconds along
    // `m_pushDir` (horizontal, unit length), `m_pushTime` counting up.
    uint8_t m_push = 0;
    float m_pushTime = 0.0f;
    float m_pushDuration = 0.0f;
    varo::TVector3 m_pushDir;
    // The player's group's formation byte, as its set-up gives it. (Its top speed and turn speed
    // are the group's own `speed` and `turnStep`.)
    uint8_t groupFormation = 0;
    // The movement of the frame for the army characters: heading, velocity (dt x direction x
    // speed) and the move state.
    float heading = 0.0f;
    varo::TVector3 velocity;
    uint8_t moveState = kArmyMoveStand;
    // Rejected skill buttons (the "sy0003" sound) so far.
    uint32_t skillRejects = 0;
    // Rebuilding at the offered flag: its id (0 none), the force paid so far of its cost, and
    // whether the player's command holds the rebuild on.
    uint32_t m_rebuildTarget = 0;
    float m_rebuildPaid = 0.0f;
    float m_rebuildCost = 0.0f;
    uint8_t m_rebuilding = 0;
    // Healing and reviving by military force (the support button away from a flag): whether it is
    // held on, the heal command running, and whether this press was told the force is short for
    // a heal and for a revive.
    uint8_t m_healing = 0;
    uint32_t m_healCmd = 0;
    uint8_t m_healShortTold = 0;
    uint8_t m_reviveShortTold = 0;
};

// The talk that tells the player the military force is short (argument 1: for a heal, 2: for a
// revive, 4: for a rebuild).
inline constexpr uint8_t kArmyTalkForceShort = 207;
// The military force a command costs: its menu command's value (0 without one).
float GetArmyCommandCost(uint32_t cmdId);
// The command's cost times `count` paid out of the military force; a force too small becomes 0.
void PayCommandCost(CArmyBattleData& data, uint32_t cmdId, uint32_t count);

// The heading turn limit: 600 degrees a second.
inline constexpr float kArmyPlayerTurnRate = 10.471975f;

// True when the cost is 0 or below or not above the military force.
bool CanPayMilitaryForce(const CArmyBattleData& data, float cost);
// The force raised, not above its cap; lowered, not below 0.
void AddMilitaryForce(CArmyBattleData& data, float amount);
void SubMilitaryForce(CArmyBattleData& data, float amount);
// The advance gauge lowered by (100 - reduction)% of the amount, not below 0; the reduction is
// the best gauge-saving passive of the player's standing units plus the briefing's gauge bonus
// when that option was taken, within 0..100.
void DrainGauge(CArmyBattleData& data, float amount);
// The best column-0 value of the gauge-saving passive among the player's four standing units (0
// when none carries it).
float GetArmyPlayerGaugeDrainReduction(CArmyBattleData& data);
// The player's group follows the command state: its tension byte is the player's tension, and
// while the player dashes it moves at its base speed times `speedUpFactor` (else its base speed).
void ApplyArmyPlayerGroupBoosts(CArmyBattleData& data);
// The player heals through the military force.
bool IsHealingState(const CArmyBattleData& data);
// The skill of the unit chosen in skill mode (`m_selectedSkillUnit`, one of the player's own):
// its command from the unit's leader soldier at the chosen target unit, else at the player's
// group; once the pool takes it, the unit's recast starts and its cost is paid. False when the
// unit is not the chosen one, not the player's, has no skill command or the pool is full.
bool ExecuteUnitSkill(CArmyBattleData& data, const ARMY_BTL_GROUP& group, ARMY_BTL_UNIT& unit);
// The target rule of a skill aimed ahead of the player's group, and of one that heals the
// weakest member of its own side.
inline constexpr uint8_t kArmySkillTargetAhead = 4;
inline constexpr uint8_t kArmySkillTargetWeakest = 5;
inline constexpr uint8_t kArmyHitKindHeal = 4;  // a command record hit kind that heals
// The target of a skill aimed ahead: the nearest group of the side the skill hits (the player's
// when its hit side is 2, else the enemy's) within 45 degrees of the group's heading and nearer
// than the skill check range and a unit's size (measured to a troop's own leader, else to its
// first unit's); failing that the nearest active structure of that side there within the hit
// check range; failing that the group's own leader.
ARMY_CMD_ACTOR_REF FindArmySkillTarget(CArmyBattleData& data, const ARMY_BTL_GROUP& group, const ArmyCmdRecord& skill);
// The rebuild at the flag the gimmicks offer this frame: the support bits start and stop it; while
// it runs each frame pays dt x `rebuildSpeed` of the force (or the rest of the cost) until the
// cost is paid and the structure is rebuilt; a force too short for the frame's share stops it
// with the short-force talk. Leaving the flag gives back what was paid. The gimmick area's
// rebuild progress (paid of the cost) is what the heads-up rebuild gauge shows.
void StepPlayerRebuild(CArmyBattleData& data, float dt, uint64_t bits);
// Every unit's skill recast and knock-back cooldown run down by the frame time (never below 0).
void CountDownArmyUnitSkills(CArmyBattleData& data, float dt);
// A push of the player's figure along the horizontal part of `direction` for `duration` seconds,
// unless one runs already (or the direction has no horizontal part, or the duration is not above
// 0): false then. While it runs the player's step moves the figure at 10 x (1 - t / duration)^2
// metres a second instead of by the stick. A push that starts plays `hitAction` (0: none) on the
// player's figure.
bool PushArmyPlayer(CArmyBattleData& data, const varo::TVector3& direction, float duration, uint32_t hitAction = 0);
// The push speed at `t` seconds of a push lasting `duration`.
float ArmyPlayerPushSpeed(float t, float duration);

// The step with the frame's input given (the program's step reads it from the army control and
// the field's stick).
void StepPlayerCommandWith(CArmyBattleData& data, float dt, const ArmyPlayerInput& input, ARMY_PLAYER_CMD& out);
// The frame's step: the input read, then StepPlayerCommandWith.
void StepPlayerCommand(CArmyBattleData& data, float dt, ARMY_PLAYER_CMD& out);

}  // namespace vesk
