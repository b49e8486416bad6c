// The army AI's jobs and frame (see army_ai_jobs.h).
#include "game/army/army_ai_jobs.h"

#include <cstdio>

#include "engine/runtime/job_manager.h"
#include "game/army/army_battle_manager.h"
#include "game/army/army_groups.h"
#include "game/world/game_world.h"
#include "game/world/trigger_scripts.h"

namespace vesk {

namespace army_ai_jobs_detail {

// Unpacks the 64-bit job argument that RunArmyAiFrame packed from the address of one of its local
// `args` entries. The pointer is good only until that frame has joined the job.
void RunArmyAiJobCallback(uint64_t argument) {
    ArmyAiJobMain(reinterpret_cast<const ARMY_AI_JOB_ARG*>(static_cast<uintptr_t>(argument)));
}

// The route ends the jobs noted, queued now that no job runs.
void QueueArmyRouteEnds(CArmyBattleData& data) {
    CScnGameWorld* world = GetScnGameWorld();
    for (uint32_t slot = 0; slot < data.groupHighWater && slot < kArmyGroupSlots; ++slot) {
        ARMY_BTL_GROUP& group = data.groups[slot];
        if (group.handle == 0 || group.routeEndPending == 0) continue;
        // Cleared even when there is no world, so a route end noted at such a moment is dropped
        // rather than queued later.
        group.routeEndPending = 0;
        if (world != nullptr) QueueTriggerCommand(*world, kArmyTriggerRouteEnd, group.groupId, 0);
    }
}

}  // namespace army_ai_jobs_detail

using namespace army_ai_jobs_detail;

void StartArmyAiJobs(ArmyAiJobBlock& block) {
    block.enabled = 0;
    block.holdFlagActive = 0;
    varo::IJobController& jobs = varo::GetJobController();
    for (uint32_t i = 0; i < kArmyAiJobCount; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "ArmyAiJob%u", i);
        block.jobIds[i] = jobs.CreateJob(&RunArmyAiJobCallback, name, 0, 0);
    }
}

void StopArmyAiJobs(ArmyAiJobBlock& block) {
    varo::IJobController& jobs = varo::GetJobController();
    for (uint32_t& id : block.jobIds) {
        if (id != 0) {
            // The wait comes before the delete, so a job still running finishes before its id is
            // given up.
            jobs.WaitJob(id, true);
            jobs.DeleteJob(id);
        }
        id = 0;
    }
    block.enabled = 0;
}

// Empty slots take no turn. With fourteen groups in use, job 0 gets the 1st, jobs 1 and 2 share
// the 2nd to the 11th in turn (the four skipped rounds), and job 0 comes back for the 12th.
void DealArmyAiGroups(const CArmyBattleData& data, uint64_t masks[kArmyAiJobCount]) {
    for (uint32_t i = 0; i < kArmyAiJobCount; ++i) masks[i] = 0;
    uint32_t job = 0;
    uint8_t skip = kArmyPlayerJobSkipCount;
    for (uint32_t slot = 0; slot < data.groupHighWater && slot < kArmyGroupSlots; ++slot) {
        if (data.groups[slot].handle == 0) continue;
        // The slot number is the bit number, so this needs kArmyGroupSlots to be at most 64.
        masks[job] |= uint64_t{1} << slot;
        if (++job < kArmyAiJobCount) continue;
        if (skip != 0) {
            --skip;
            job = 1;
        } else {
            job = 0;
        }
    }
}

void RunArmyAiFrame(ArmyAiJobBlock& block, float dt, const ARMY_PLAYER_CMD& playerCmd) {
    CArmyBattleData* data = GetArmyBattleManager().m_pData;
    if (block.enabled == 0 || data == nullptr) return;
    // These live on this stack frame and the jobs read them through raw pointers, so the function
    // must not return before the join loop below has finished.
    ARMY_AI_JOB_ARG args[kArmyAiJobCount];
    uint64_t masks[kArmyAiJobCount];
    DealArmyAiGroups(*data, masks);
    varo::IJobController& jobs = varo::GetJobController();
    bool posted[kArmyAiJobCount] = {};
    for (uint32_t i = 0; i < kArmyAiJobCount; ++i) {
        args[i].dt = dt;
        args[i].playerCmd = playerCmd;
        args[i].groupMask = masks[i];
        posted[i] = block.jobIds[i] != 0 &&
                    jobs.PostJob(block.jobIds[i], static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&args[i])), 0);
    }
    // Waiting starts after the whole posting loop, so the posted jobs can overlap. Returning or
    // joining earlier would lose that or leave a job reading dead arguments.
    for (uint32_t i = 0; i < kArmyAiJobCount; ++i) {
        if (posted[i]) {
            jobs.WaitJob(block.jobIds[i], true);
        } else {
            ArmyAiJobMain(&args[i]);  // no job to take it: the groups still get their step
        }
    }
    QueueArmyRouteEnds(*data);
}

void ArmyAiJobMain(const ARMY_AI_JOB_ARG* arg) {
    CArmyBattleData* data = GetArmyBattleManager().m_pData;
    if (arg == nullptr || data == nullptr) return;
    for (uint32_t slot = 0; slot < data->groupHighWater && slot < kArmyGroupSlots; ++slot) {
        ARMY_BTL_GROUP& group = data->groups[slot];
        // The masks share no bit, so two jobs never step the same group at once.
        if (group.handle == 0 || (arg->groupMask & (uint64_t{1} << slot)) == 0) continue;
        StepArmyGroupRoute(*data, group);
    }
}

}  // namespace vesk
