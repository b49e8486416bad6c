// The army AI's frame: three engine jobs ("ArmyAiJob0" to "ArmyAiJob2") made when the battle is
// set up and deleted at its end. Each frame the active groups are dealt to the jobs (the first
// group, the player's, to job 0, which then sits out a few rounds), the jobs run the AI of their
// own groups on the worker threads and the frame returns only once all three have finished. A
// job the job manager refused or could not take runs on the calling thread instead, so no group
// loses its step. A group is stepped by exactly one job; only main-thread work (queuing
// triggers) waits until the jobs are joined.
#pragma once

#include <cstdint>

namespace vesk {

struct CArmyBattleData;

inline constexpr uint32_t kArmyAiJobCount = 3;
// How many dealing rounds job 0 sits out after the player's group.
inline constexpr uint8_t kArmyPlayerJobSkipCount = 4;

struct ArmyAiJobBlock {
    uint8_t enabled = 0;  // the AI runs only while set (the Main in-battle state owns it)
    uint8_t holdFlagActive = 0;
    uint32_t jobIds[kArmyAiJobCount] = {};  // 0: none
};

// The player's group command of the frame: move, turn with the camera, 0, formation.
struct ARMY_PLAYER_CMD {
    uint8_t bytes[4] = {};
};

// What one job is handed for one frame (valid until the jobs are joined).
struct ARMY_AI_JOB_ARG {
    float dt = 0.0f;
    ARMY_PLAYER_CMD playerCmd;
    uint64_t groupMask = 0;  // bit i: the job steps group slot i
};

// Clears the switches and makes the three jobs (a refused one keeps id 0).
void StartArmyAiJobs(ArmyAiJobBlock& block);
// Deletes the jobs that were made and zeroes their ids.
void StopArmyAiJobs(ArmyAiJobBlock& block);
// The frame: nothing while the AI is off; else the groups dealt, the three jobs posted and joined,
// then the route-end triggers of the groups queued.
void RunArmyAiFrame(ArmyAiJobBlock& block, float dt, const ARMY_PLAYER_CMD& playerCmd);
// The job body over the groups of its mask in the running battle's block; nothing for a null
// argument or without a battle.
void ArmyAiJobMain(const ARMY_AI_JOB_ARG* arg);
// The masks of the three jobs for the groups in use, as the frame deals them.
void DealArmyAiGroups(const CArmyBattleData& data, uint64_t masks[kArmyAiJobCount]);

}  // namespace vesk
