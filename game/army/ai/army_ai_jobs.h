// The army AI's frame: three engine jobs ("ArmyAiJob0" to "ArmyAiJob2") made when the battle is
// set up and deleted at its end. Each frame the active groups are dealt to the jobs (the first
// group, the player's, to job 0, which then sits out a few rounds), the jobs run the AI of their
// own groups on the worker threads while the main thread steps the command objects, and the
// frame returns only once all three have finished. A job the job manager refused or could not
// take runs on the calling thread instead, so no group loses its step.
//
// The frame is the same whatever the scheduling: before posting, the main thread takes a
// snapshot of what jobs read of groups that are not theirs (positions, sides, targets, alive
// state), and seeds each job's own random stream from the army's random channel in job order.
// A job writes only the records of its own groups; what must reach shared lists (trigger
// queues) is left on the group and handed on by the main thread after the join.
#pragma once

#include <cstdint>

#include "engine/foundation/math_types.h"
#include "engine/foundation/random.h"
#include "game/army/army_groups.h"
#include "game/army/units/army_units.h"

namespace vesk {

struct CArmyBattleData;
struct BossPresetEntry;
class NaviPathSearchQueue;

inline constexpr uint32_t kArmyAiJobCount = 3;

// How another job's group looks to a job this frame.
struct ArmyAiGroupView {
    uint32_t handle = 0;  // 0: no group in the slot
    uint8_t side = 0;
    varo::TVector3 position;
    varo::TVector3 targetPos;  // where its target stands (the origin without one)
    uint32_t targetGroup = 0;  // the group of its target unit; 0 for any other target
    ARMY_CMD_ACTOR_REF target;  // its target as it stood
    uint8_t leadRanged = 0;  // its lead unit shoots from afar (archers, rifles, wands)
};
struct ArmyAiUnitView {
    uint32_t handle = 0;
    uint8_t dead = 0;
    varo::TVector3 position;
    uint32_t sideFlags = 0;
};
struct ArmyAiSnapshot {
    ArmyAiGroupView groups[kArmyGroupSlots];
    ArmyAiUnitView units[kArmyUnitSlots];
};
// The view of the group of `handle`, or null when the snapshot has no such group.
const ArmyAiGroupView* FindArmyAiGroupView(const ArmyAiSnapshot& snapshot, uint32_t handle);

// A command a soldier of a job's group is ready to start: made on the main thread after the
// join, in job order, so the command pool fills the same way whatever the scheduling.
struct ArmyAiCmdRequest {
    uint32_t soldier = 0;
    uint32_t cmdId = 0;
    // Its secondary command, at the soldier it named: made without becoming its running command.
    uint8_t secondary = 0;
    // Instead the soldier's running command (`cmdId` holds its handle) is cut short in its
    // action's cancel window, so its follow-up comes at once.
    uint8_t cancel = 0;
};
inline constexpr uint32_t kArmyAiCmdRequestCapacity = 64;

// One job's own working state: its scratch list for the action choice, its random stream and
// its list of commands to start.
struct ArmyAiJobScratch {
    const BossPresetEntry** choiceBuffer = nullptr;
    uint32_t choiceCapacity = 0;
    varo::CPseudoRand random;
    ArmyAiCmdRequest cmdRequests[kArmyAiCmdRequestCapacity];
    uint32_t cmdRequestCount = 0;
};

struct ArmyAiJobBlock {
    uint8_t enabled = 0;  // the AI runs only while set (the Main in-battle state owns it)
    uint8_t holdFlagActive = 0;
    uint32_t jobIds[kArmyAiJobCount] = {};  // 0: none
    // Set from posting to the join: the army tables must not change meanwhile.
    uint8_t jobsRunning = 0;
    // Which of the ten soldier slots of every unit may run its attack check this frame.
    uint8_t attackCheckSlot[kArmyUnitSoldiers] = {};
    ArmyAiJobScratch scratch[kArmyAiJobCount];
    ArmyAiSnapshot snapshot;
    // The engine's path-search queue, fixed when the choice lists are made (null: the battle
    // runs without path routes).
    NaviPathSearchQueue* routeQueue = nullptr;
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
    uint32_t job = 0;  // which job's scratch it uses
};

// Clears the switches, frees the choice lists and makes the three jobs (a refused one keeps id 0).
void StartArmyAiJobs(ArmyAiJobBlock& block);
// Frees the choice lists and deletes the jobs that were made, zeroing their ids.
void StopArmyAiJobs(ArmyAiJobBlock& block);
// One choice list per job, sized by the largest pattern group of the army AI table (area 36,
// zero-filled); none when the table holds no entries.
void InitArmyAiChoiceBuffer(ArmyAiJobBlock& block);
// The frame: while the AI is off only the command objects are stepped (with 0). Else the attack
// slots of the cycle are marked, the snapshot taken and the streams seeded, the groups dealt and
// posted, the command objects stepped with dt meanwhile, the jobs joined, and then the route-end
// triggers of the groups queued and the units' area contacts cleared.
void RunArmyAiFrame(ArmyAiJobBlock& block, float dt, const ARMY_PLAYER_CMD& playerCmd);
// The pass before the battle starts, forced on once with dt 0 so every unit and soldier gets its
// first positions.
void RunArmyAiFirstPass(CArmyBattleData& data);
// The job body over the groups of its mask in the running battle's block; nothing for a null
// argument or without a battle.
void ArmyAiJobMain(const ARMY_AI_JOB_ARG* arg);
// The masks of the three jobs for the groups in use, as the frame deals them.
void DealArmyAiGroups(const CArmyBattleData& data, uint64_t masks[kArmyAiJobCount]);
// The end of a soldier's step in the pass: its unit's request A is raised while the soldier's
// army character plays (or has queued) its normal attack.
void FinishArmySoldierPass(CArmyBattleData& data, const ARMY_BTL_SOLDIER& soldier, ARMY_BTL_UNIT& unit);
// A route request applied to the route handle of a group, unit or soldier (main thread, no job
// running): release; then make sure one is held (a full queue leaves the handle 0) or refresh
// it; then, on a live route, plan it anew from the start (snapped to the mesh within 2.0) to the
// goal, or move its goal. Nothing without a route queue.
void ApplyArmyRouteRequest(ArmyAiJobBlock& block, uint32_t& routeHandle, const ARMY_ROUTE_REQUEST& request);
// The route of the handle released (the handle zeroed); nothing without one.
void ReleaseArmyRoute(ArmyAiJobBlock& block, uint32_t& routeHandle);
// The unit table's part of the frame: the route of every soldier whose pass flags ask for it
// released, then the route request of every group and unit applied and cleared.
void ApplyArmyRouteRequests(CArmyBattleData& data);
// The player's group after a warp: its route and its units' targets and soldiers' routes
// dropped, one pass of the job body run here for it alone with dt 0, and the motions that pass
// asked of the player's army character and of every soldier's taken at once. Nothing without a
// route queue or without a group the player steers.
void ResettlePlayerGroupAi(ArmyAiJobBlock& block);
// The attack slots of the frame: slot i when i modulo `cycle` is `counter`; none for cycle 0.
void MarkArmyAttackCheckSlots(ArmyAiJobBlock& block, uint32_t cycle, uint8_t counter);

}  // namespace vesk
