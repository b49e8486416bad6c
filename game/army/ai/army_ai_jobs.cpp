// The army AI's jobs and frame (see army_ai_jobs.h).
#include "game/army/ai/army_ai_jobs.h"

#include <cassert>
#include <cstdio>
#include <cstring>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/runtime/job_manager.h"
#include "engine/runtime/random_channels.h"
#include "game/army/ai/army_ai_choice.h"
#include "game/army/army_battle_manager.h"
#include "game/army/commands/army_cmd_objs.h"
#include "game/army/units/army_charas.h"
#include "game/army/commands/army_cmds.h"
#include "game/army/army_global_param.h"
#include "game/army/ai/army_group_ai.h"
#include "game/army/ai/army_unit_ai.h"
#include "game/army/army_sensors.h"
#include "game/army/ai/army_soldier_ai.h"
#include "game/army/units/army_unit_services.h"
#include "game/data/army/army_ai_data.h"
#include "game/data/game_data_root.h"
#include "game/world/game_world.h"
#include "game/world/navi/navi_mesh_manager.h"
#include "game/world/navi/navi_path_queue.h"
#include "game/world/trigger_scripts.h"

namespace vesk {

namespace army_ai_jobs_detail {

constexpr uint8_t kArmyAiAreaId = 36;
constexpr uint16_t kArmyAiRandomChannel = 8;

void RunArmyAiJobCallback(uint64_t argument) {
    // The job carries the address of an argument on RunArmyAiFrame's stack; it stays valid because
    // that function waits for the jobs it posted.
    ArmyAiJobMain(reinterpret_cast<const ARMY_AI_JOB_ARG*>(static_cast<uintptr_t>(argument)));
}

// Pointer and capacity are reset together, so a repeated call frees nothing twice and no job sees
// a capacity without its list.
void FreeArmyAiChoiceBuffers(ArmyAiJobBlock& block) {
    for (ArmyAiJobScratch& scratch : block.scratch) {
        if (scratch.choiceBuffer != nullptr) varo::FreeToAllocator(scratch.choiceBuffer, kArmyAiAreaId);
        scratch.choiceBuffer = nullptr;
        scratch.choiceCapacity = 0;
    }
}

// The route ends the jobs noted, queued now that no job runs.
void QueueArmyRouteEnds(CArmyBattleData& data) {
    CScnGameWorld* world = GetScnGameWorld();
    for (uint32_t slot = 0; slot < data.groupHighWater && slot < kArmyGroupSlots; ++slot) {
        ARMY_BTL_GROUP& group = data.groups[slot];
        if (group.handle == 0 || group.routeEndPending == 0) continue;
        // The mark is cleared even when there is no world, so a route end noted then is dropped
        // and not queued later.
        group.routeEndPending = 0;
        if (world != nullptr) QueueTriggerCommand(*world, kArmyTriggerRouteEnd, group.groupId, 0);
    }
}

// Where an actor stands for the snapshot: units from their record, soldiers and gimmicks from
// their field objects (read here, on the main thread, before any job runs).
bool ArmyAiTargetPlace(CArmyBattleData& data, const ARMY_CMD_ACTOR_REF& ref, varo::TVector3* position) {
    // A missing or dead unit answers false and leaves the position as it was.
    if (ref.kind == kArmyActorUnit) {
        const ARMY_BTL_UNIT* unit = GetArmyUnit(data, ref.handle);
        if (unit == nullptr || unit->dead != 0) return false;
        *position = unit->position;
        return true;
    }
    float yaw = 0.0f;
    return ref.kind != kArmyActorNone && GetArmyActorPlace(data, ref, position, &yaw);
}

// Copies what the jobs need to know about units and groups other than their own. It must be
// complete before the first job is posted, since the groups themselves change while the jobs run.
void TakeArmyAiSnapshot(CArmyBattleData& data, ArmyAiSnapshot& snapshot) {
    for (uint32_t i = 0; i < kArmyUnitSlots; ++i) {
        const ARMY_BTL_UNIT& unit = data.unitTable.units[i];
        // Empty unit slots are copied as well; readers compare the whole handle, so such a slot
        // does not match a live one.
        snapshot.units[i] = ArmyAiUnitView{unit.handle, unit.dead, unit.position, unit.sideFlags};
    }
    for (uint32_t i = 0; i < kArmyGroupSlots; ++i) {
        ArmyAiGroupView& view = snapshot.groups[i];
        // Cleared before the skip below, so a slot whose group has gone since the last frame does
        // not keep its old view.
        view = ArmyAiGroupView{};
        ARMY_BTL_GROUP& group = data.groups[i];
        if (i >= data.groupHighWater || group.handle == 0) continue;
        view.handle = group.handle;
        view.side = group.side;
        view.position = group.position;
        view.target = group.target;
        // The answer is not needed: a target that has no place leaves the view's position at its
        // default.
        ArmyAiTargetPlace(data, group.target, &view.targetPos);
        if (group.target.kind == kArmyActorUnit) {
            // Set for unit targets alone. Soldier and gimmick targets leave it 0, which the ally
            // count in CheckArmyAiCondition takes as no common enemy group.
            if (const ARMY_BTL_UNIT* unit = GetArmyUnit(data, group.target.handle)) view.targetGroup = unit->group;
        }
        const ARMY_BTL_UNIT* lead = GetArmyUnit(data, group.leadUnit);
        if (lead == nullptr) lead = GetArmyUnit(data, group.members[0]);
        // The test relies on the order of the unit types: ranged ones must lie between
        // kArmyUnitArcher and kArmyUnitWand.
        view.leadRanged = lead != nullptr && lead->type >= kArmyUnitArcher && lead->type <= kArmyUnitWand ? 1 : 0;
    }
}

// Whether the actor a unit aims at is still there to fight.
bool IsArmyAiTargetStanding(CArmyBattleData& data, const ArmyAiSnapshot& snapshot, const ARMY_CMD_ACTOR_REF& ref) {
    switch (ref.kind) {
        case kArmyActorUnit: {
            // The slot finds the record and the whole handle confirms it, so a slot since given to
            // another unit does not pass for the old target. Death is judged as of the snapshot.
            const uint32_t slot = ArmySlotHandle{ref.handle}.Slot();
            return slot < kArmyUnitSlots && snapshot.units[slot].handle == ref.handle && snapshot.units[slot].dead == 0;
        }
        case kArmyActorSoldier: {
            // A soldier stands as long as its unit does: the soldier is looked up live, its unit
            // in the snapshot.
            const ARMY_BTL_SOLDIER* soldier = GetArmySoldier(data, ref.handle);
            if (soldier == nullptr) return false;
            const uint32_t slot = ArmySlotHandle{soldier->unit}.Slot();
            return slot < kArmyUnitSlots && snapshot.units[slot].handle == soldier->unit && snapshot.units[slot].dead == 0;
        }
        case kArmyActorGimmick:
            return true;  // the gimmick table keeps its own destroyed state
        default:
            return false;
    }
}

// The commands the jobs asked for, made in job order now that no job runs.
void StartArmyAiCmdRequests(CArmyBattleData& data, ArmyAiJobBlock& block) {
    for (ArmyAiJobScratch& scratch : block.scratch) {
        for (uint32_t i = 0; i < scratch.cmdRequestCount; ++i) {
            const ArmyAiCmdRequest& request = scratch.cmdRequests[i];
            // Requests hold handles, not pointers, so the soldier and its unit are looked up
            // again; a request whose soldier or unit is gone is passed over.
            ARMY_BTL_SOLDIER* soldier = GetArmySoldier(data, request.soldier);
            const ARMY_BTL_UNIT* unit = soldier != nullptr ? GetArmyUnit(data, soldier->unit) : nullptr;
            if (unit == nullptr) continue;
            if (request.cancel != 0) {
                // Cancelled only while the soldier still runs that very command, so a late request
                // cannot stop a newer one.
                if (soldier->runningCmd == request.cmdId) CancelArmyCmd(data.cmdPool, request.cmdId);
                continue;
            }
            if (request.secondary != 0) {
                ARMY_CMD_CREATE_INFO info;
                info.cmdId = request.cmdId;
                info.def = soldier->secondaryCmdDef;
                info.target = ARMY_CMD_ACTOR_REF{soldier->secondaryTarget, 0, kArmyActorSoldier, 8};
                info.source = ARMY_CMD_ACTOR_REF{soldier->handle, 0, kArmyActorSoldier, 8};
                // No handle is kept for a secondary command: runningCmd stays as it is, so this
                // one can run beside the soldier's main command.
                CreateArmyCmd(data, nullptr, info, 0);
                continue;
            }
            // One main command at a time: of two requests for the same soldier, the second is
            // passed over once the first has filled runningCmd.
            if (soldier->runningCmd != 0) continue;
            ARMY_CMD_CREATE_INFO info;
            info.cmdId = request.cmdId;
            info.def = soldier->choice.cmdDef;
            // Its own target when it holds one, else what its unit fights.
            info.target = soldier->hasTarget != 0 ? soldier->target : unit->target;
            info.source.handle = soldier->handle;
            info.source.kind = kArmyActorSoldier;
            info.source.part = 8;
            // A command that prepares on its way walks to where its group's target stood.
            const ARMY_BTL_GROUP* group = GetArmyTroop(data, soldier->group);
            // The target point is rewritten only when the command was made, so a refused one
            // leaves the old point in place.
            if (CreateArmyCmd(data, &soldier->runningCmd, info, 0) != 0 && group != nullptr)
                ArmyAiTargetPlace(data, group->target, &soldier->cmdTargetPoint);
        }
        scratch.cmdRequestCount = 0;
    }
}

// One step of a group from top to bottom: the group thinks, then each living member unit, then
// that unit's soldiers, so every level works with what the one above has just decided.
void StepArmyAiGroup(CArmyBattleData& data, ArmyAiJobBlock& block, const ARMY_AI_JOB_ARG& arg, ARMY_BTL_GROUP& group) {
    ArmyAiJobScratch& scratch = block.scratch[arg.job < kArmyAiJobCount ? arg.job : 0];
    const bool special = (group.side & kArmyGroupSpecial) != 0;
    ThinkArmyGroup(data, group, arg.dt, arg.playerCmd, &block.snapshot);
    // Groups of kind 2 step four member slots, all others just the first.
    const uint32_t memberSlots = group.kind == 2 ? 4u : 1u;
    for (uint32_t k = 0; k < memberSlots; ++k) {
        ARMY_BTL_UNIT* unit = GetArmyUnit(data, group.members[k]);
        if (unit == nullptr || unit->dead != 0) continue;
        // A target that has fallen is dropped before the unit thinks, so the unit does not plan
        // against it.
        if (unit->target.handle != 0 && !IsArmyAiTargetStanding(data, block.snapshot, unit->target))
            ClearArmyUnitTarget(*unit);
        // The per-pass bytes are this pass's: its soldiers raise them, and they stand until the
        // unit's next pass.
        std::memset(unit->passRequests, 0, sizeof unit->passRequests);
        ThinkArmyUnit(data, *unit, group, k, &block.snapshot);
        bool allInPlace = true;
        // With soldierSteps at 0 no soldier is stepped and livePass ends up 0.
        uint8_t live = unit->soldierSteps;
        if (unit->soldierSteps != 0) {
            live = 0;
            for (uint32_t l = 0; l < kArmyUnitSoldiers; ++l) {
                // Counted in a loop of its own so that each soldier's pass carries the full
                // number, not the number met so far.
                if (GetArmySoldier(data, unit->soldiers[l]) != nullptr) ++live;
            }
            // The soldiers take their places anew in every pass, so the marks of the last one must
            // go first.
            std::memset(unit->slotTaken, 0, sizeof unit->slotTaken);
            uint32_t followers = 0;
            for (uint32_t l = 0; l < kArmyUnitSoldiers; ++l) {
                ARMY_BTL_SOLDIER* soldier = GetArmySoldier(data, unit->soldiers[l]);
                ARMY_BTL_CHARA* chara = soldier != nullptr ? FindArmyChara(data, soldier->chara) : nullptr;
                // A figure still building or loading takes no AI step yet.
                if (chara == nullptr || chara->modelPending != 0 || chara->modelLoading != 0 || chara->actionLoading != 0)
                    continue;
                // Attack checks are spread over frames by soldier slot; soldiers of special groups
                // check in each pass.
                const bool attackCheck = block.attackCheckSlot[l] != 0 || special;
                // The count goes up before the pass is filled, so followers are numbered from 1. A
                // leader in slot 0 gets 0 and the two followers after it get 1 and 2.
                if (soldier->leader == 0) ++followers;
                ARMY_SOLDIER_PASS pass;
                pass.scratch = &scratch;
                pass.snapshot = &block.snapshot;
                pass.dt = arg.dt;
                pass.followerIndex = followers;
                pass.liveSoldiers = live;
                pass.attackCheck = attackCheck;
                ThinkArmySoldier(data, pass, *soldier, group, *unit);
                // A group's tension-up quickens its figures' motions for this frame.
                if (group.tensionUp != 0) chara->motionSpeed = GetArmyBattleGlobalParam().tensionUpAtkMotSpeedFactor;
                // The sensor is updated after the soldier has thought, so it works with the state
                // this pass has just set.
                UpdateArmySoldierSensor(data, *soldier, group, *unit, attackCheck);
                FinishArmySoldierPass(data, *soldier, *unit);
                if (attackCheck) {
                    // Cleared only at the end of a pass that checked attacks; in the frames
                    // between, both marks stay set.
                    soldier->contact = 0;
                    soldier->secondaryTrigger = 0;
                }
                // Slot 0 is exempt. Figures that are missing or still loading were skipped above,
                // so they do not count as out of place either.
                if (l != 0 && soldier->inSlot == 0) allInPlace = false;
            }
        }
        if ((unit->unitFlags & kArmyUnitKeepsEngagement) != 0) {
            if (unit->engaged != 0) {
                const ARMY_BTL_SOLDIER* leader = GetArmySoldier(data, unit->soldiers[0]);
                // Such a unit stays engaged until its first soldier runs or has just asked for a
                // command; other units lose the mark in every pass.
                if (leader != nullptr && (leader->runningCmd != 0 || leader->choice.cmdStartRequested != 0))
                    unit->engaged = 0;
            }
        } else {
            unit->engaged = 0;
        }
        unit->livePass = live;
        unit->allInPlace = allInPlace ? 1 : 0;
    }
    // Stored last, so that during the step a difference between the two still shows a change of
    // formation.
    group.prevFormation = group.formation;
}

// The motion the re-settle pass asked of a character taken at once, and its frame's request and
// move output cleared.
void PlaceArmyAiCharaNow(CArmyBattleData& data, uint32_t handle) {
    ARMY_BTL_CHARA* chara = FindArmyChara(data, handle);
    if (chara == nullptr) return;
    ApplyArmyCharaMotionNow(data, *chara);
    chara->moving = 0;
}

}  // namespace army_ai_jobs_detail

using namespace army_ai_jobs_detail;

// The flags are worked off in a fixed order: release, then ensure or refresh, then plan or move
// the goal. One request can therefore give up a route, take a new slot and plan it. The caller's
// handle is changed in place.
void ApplyArmyRouteRequest(ArmyAiJobBlock& block, uint32_t& routeHandle, const ARMY_ROUTE_REQUEST& request) {
    NaviPathSearchQueue* queue = block.routeQueue;
    if (queue == nullptr) return;
    assert(block.jobsRunning == 0 && "routes change only while no AI job runs");
    if ((request.flags & kArmyRouteRelease) != 0 && routeHandle != 0) {
        queue->Release(routeHandle);
        // A handle of 0 is what lets the ensure step below ask for a new slot.
        routeHandle = 0;
    }
    if ((request.flags & kArmyRouteEnsure) != 0) {
        if (routeHandle == 0) routeHandle = queue->Request();  // 0 while the queue is full
    } else if ((request.flags & kArmyRouteRefresh) != 0) {
        // A refresh keeps an existing route alive but does not create one.
        if (routeHandle == 0) return;
        queue->Find(routeHandle);  // moves it to the queue's recent end
    }
    if (!queue->IsValid(routeHandle)) return;
    CMapNaviMeshManager* navi = queue->GetManager();
    const varo::TVector3 start(request.start[0], request.start[1], request.start[2]);
    const varo::TVector3 goal(request.goal[0], request.goal[1], request.goal[2]);
    if ((request.flags & kArmyRoutePlan) != 0) {
        NaviRouteRequest* route = queue->Find(routeHandle);
        if (route == nullptr) return;  // its search still runs
        route->searchRadius = 2.0f;
        route->arrivalDistance = 1.5f;
        route->agentPosition = varo::TVector4(start.x, start.y, start.z, 1.0f);
        route->targetPosition = varo::TVector4(goal.x, goal.y, goal.z, 1.0f);
        // The start node is looked for within 2 units of the start position; without a manager the
        // route gets an empty node handle.
        route->start = navi != nullptr ? navi->SearchNaviPoint(start, 2.0f, NAVI_MESH_NODE_HDL{}, NAVI_MESH_NODE_HDL{},
                                                               false, 0)
                                       : NAVI_MESH_NODE_HDL{};
        route->currentPathIndex = 0;
        // Queued last, when all fields are filled, because from here on a search may read them.
        NaviPathSearchQueue::Queue(*route);  // waits for a search; its progress starts again
    } else if ((request.flags & kArmyRouteMoveGoal) != 0) {
        NaviRouteRequest* route = queue->GetSlot(NaviRequestHandle::Slot(routeHandle));
        // Read once, so that both tests below judge the same state even if a search changes it
        // meanwhile.
        const uint32_t state = route->state.load();
        if (state == kNaviRequestSearching) return;
        // A route already waiting in the queue picks up this goal when its turn comes and is not
        // queued a second time.
        route->targetPosition = varo::TVector4(goal.x, goal.y, goal.z, 1.0f);
        // A route no search is busy with plans again toward its new goal.
        if (state != kNaviRequestQueued && queue->IsWorkerIdle() && queue->Find(routeHandle) != nullptr)
            NaviPathSearchQueue::Queue(*route);
    }
}

// Goes through the common path, so a missing queue or a handle of 0 does nothing and the check on
// running jobs applies here too.
void ReleaseArmyRoute(ArmyAiJobBlock& block, uint32_t& routeHandle) {
    ARMY_ROUTE_REQUEST release;
    release.flags = kArmyRouteRelease;
    ApplyArmyRouteRequest(block, routeHandle, release);
}

// The soldiers, groups and units carry their wishes in their own records; this carries them out
// one after another on the shared queue. It must not run while the AI jobs do.
void ApplyArmyRouteRequests(CArmyBattleData& data) {
    ArmyAiJobBlock& block = data.ai;
    // Routes given up first, so that the requests below find their slots.
    for (ARMY_BTL_SOLDIER& soldier : data.unitTable.soldiers) {
        if (soldier.handle == 0 || (soldier.passFlags & 0x01) == 0) continue;
        ReleaseArmyRoute(block, soldier.routeHandle);
        // Only the release bit is cleared; the other pass flags keep their values.
        soldier.passFlags &= static_cast<uint8_t>(~0x01u);
    }
    for (uint32_t slot = 0; slot < data.groupHighWater && slot < kArmyGroupSlots; ++slot) {
        ARMY_BTL_GROUP& group = data.groups[slot];
        if (group.handle == 0) continue;
        ApplyArmyRouteRequest(block, group.routeHandle, group.routeRequest);
        // Emptied so that the request is carried out once and not again on the next call.
        group.routeRequest = ARMY_ROUTE_REQUEST{};
    }
    for (ARMY_BTL_UNIT& unit : data.unitTable.units) {
        if (unit.handle == 0) continue;
        ApplyArmyRouteRequest(block, unit.routeHandle, unit.routeRequest);
        unit.routeRequest = ARMY_ROUTE_REQUEST{};
    }
}

// Lets the first player group think again at once instead of in the next frame. The pass runs on
// the battle data's own AI block, so the block given here must be that one, and no AI job may be
// running.
void ResettlePlayerGroupAi(ArmyAiJobBlock& block) {
    CArmyBattleData* data = GetArmyBattleManager().m_pData;
    if (block.routeQueue == nullptr || data == nullptr) return;
    uint32_t slot = 0;
    // Stops at the first occupied slot whose group has the player mark; when there is none, the
    // slot runs past the end and the function returns.
    while (slot < data->groupHighWater && slot < kArmyGroupSlots &&
           (data->groups[slot].handle == 0 || (data->groups[slot].side & kArmyGroupPlayer) == 0))
        ++slot;
    if (slot >= data->groupHighWater || slot >= kArmyGroupSlots) return;
    ARMY_BTL_GROUP& group = data->groups[slot];
    ReleaseArmyRoute(block, group.routeHandle);
    for (const uint32_t member : group.members) {
        ARMY_BTL_UNIT* unit = GetArmyUnit(*data, member);
        if (unit == nullptr) continue;
        // Old targets and routes go before the pass, so it cannot carry on with plans made from
        // the former place.
        ClearArmyUnitTarget(*unit);
        for (const uint32_t handle : unit->soldiers) {
            if (ARMY_BTL_SOLDIER* soldier = GetArmySoldier(*data, handle)) ReleaseArmyRoute(block, soldier->routeHandle);
        }
    }
    // One pass of the group alone, here and now, from what stands after the warp.
    TakeArmyAiSnapshot(*data, block.snapshot);
    block.scratch[0].cmdRequestCount = 0;
    ARMY_AI_JOB_ARG arg;
    // A single bit limits the pass to this group: slot 3 gives the mask 8.
    arg.groupMask = uint64_t{1} << slot;
    // Called directly on this thread, so the command requests are complete when the next line
    // starts them.
    ArmyAiJobMain(&arg);
    StartArmyAiCmdRequests(*data, block);
    QueueArmyRouteEnds(*data);
    // The player's army character and then every soldier's take the motion the pass asked.
    if (const ARMY_BTL_SOLDIER* leader = GetArmySoldier(*data, data->groups[slot].leaderSoldier))
        PlaceArmyAiCharaNow(*data, leader->chara);
    for (const uint32_t member : data->groups[slot].members) {
        const ARMY_BTL_UNIT* unit = GetArmyUnit(*data, member);
        if (unit == nullptr) continue;
        ForEachArmyUnitSoldier(*data, *unit, [data](const ARMY_BTL_SOLDIER& soldier) { PlaceArmyAiCharaNow(*data, soldier.chara); });
    }
}

void FinishArmySoldierPass(CArmyBattleData& data, const ARMY_BTL_SOLDIER& soldier, ARMY_BTL_UNIT& unit) {
    using varo::operator""_h;
    // The byte is raised here and not lowered, so one soldier in this action is enough for the
    // whole unit. StepArmyAiGroup clears it before the unit's next pass.
    if (IsArmyCharaActionCurrent(data, soldier.chara, "通常攻撃"_h)) unit.passRequests[0] = 1;
}

// The low 16 bits are the slot, and the whole handle must match. For 0x00030005 slot 5 is read; if
// that slot now holds 0x00040005, the answer is null.
const ArmyAiGroupView* FindArmyAiGroupView(const ArmyAiSnapshot& snapshot, uint32_t handle) {
    const uint32_t slot = handle & 0xFFFFu;
    if (handle == 0 || slot >= kArmyGroupSlots) return nullptr;
    return snapshot.groups[slot].handle == handle ? &snapshot.groups[slot] : nullptr;
}

void StartArmyAiJobs(ArmyAiJobBlock& block) {
    // Until enabled is set, RunArmyAiFrame moves only the command objects, and those by zero time.
    block.enabled = 0;
    block.holdFlagActive = 0;
    FreeArmyAiChoiceBuffers(block);
    varo::IJobController& jobs = varo::GetJobController();
    for (uint32_t i = 0; i < kArmyAiJobCount; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "ArmyAiJob%u", i);
        // An id of 0 is allowed for: RunArmyAiFrame then does that job's share itself.
        block.jobIds[i] = jobs.CreateJob(&RunArmyAiJobCallback, name, 0, 0);
    }
}

void StopArmyAiJobs(ArmyAiJobBlock& block) {
    // The battle's routes go with it (the queue waits for running searches first).
    if (block.routeQueue != nullptr) block.routeQueue->ResetRequests();
    block.routeQueue = nullptr;
    FreeArmyAiChoiceBuffers(block);
    varo::IJobController& jobs = varo::GetJobController();
    for (uint32_t& id : block.jobIds) {
        if (id != 0) {
            // A job is waited for before it is deleted. Its id then becomes 0, so a second stop
            // passes over it.
            jobs.WaitJob(id, true);
            jobs.DeleteJob(id);
        }
        id = 0;
    }
    block.enabled = 0;
}

void InitArmyAiChoiceBuffer(ArmyAiJobBlock& block) {
    CMapNaviMeshManager& navi = GetNaviMeshManager();
    // Without a navigation mesh there is no queue, and ApplyArmyRouteRequest then ignores every
    // request.
    block.routeQueue = navi.IsCreated() ? &navi.GetQueue() : nullptr;
    FreeArmyAiChoiceBuffers(block);
    GameDataRoot* root = GetGameDataRoot();
    const auto* table = root != nullptr ? root->GetTable<GDSArmyBattleAiData>(GameDataSlot::ArmyBattleAiConfig) : nullptr;
    // Sized by the table's largest preset, because ChooseArmySoldierAction refuses to pick from a
    // group with more entries than its list can hold.
    const uint32_t capacity = table != nullptr ? table->GetLargestPresetDataCount() : 0;
    if (capacity == 0) return;
    // One list per job: the jobs choose at the same time.
    for (ArmyAiJobScratch& scratch : block.scratch) {
        void* memory = varo::AllocateZeroedFromAllocator(uint64_t{capacity} * sizeof(const BossPresetEntry*),
                                                         kArmyAiAreaId, {16, 0});
        // When memory runs out, this job and those after it keep a null list with capacity 0; the
        // lists already made stay in use.
        if (memory == nullptr) break;
        scratch.choiceBuffer = static_cast<const BossPresetEntry**>(memory);
        scratch.choiceCapacity = capacity;
    }
}

// With a cycle of 3 and a counter of 1, slots 1, 4, 7 and so on check in this frame. A cycle of 0
// marks no slot, and testing it first also avoids dividing by zero.
void MarkArmyAttackCheckSlots(ArmyAiJobBlock& block, uint32_t cycle, uint8_t counter) {
    for (uint32_t i = 0; i < kArmyUnitSoldiers; ++i)
        block.attackCheckSlot[i] = cycle != 0 && i % cycle == counter ? 1 : 0;
}

// Deals the occupied groups out in turn, each to exactly one job, so no two jobs step the same
// group. A mask has 64 bits, so there may be no more than 64 group slots.
void DealArmyAiGroups(const CArmyBattleData& data, uint64_t masks[kArmyAiJobCount]) {
    for (uint32_t i = 0; i < kArmyAiJobCount; ++i) masks[i] = 0;
    uint32_t job = 0;
    uint8_t skip = GetArmyBattleGlobalParam().playerJobSkipCount;
    for (uint32_t slot = 0; slot < data.groupHighWater && slot < kArmyGroupSlots; ++slot) {
        if (data.groups[slot].handle == 0) continue;
        masks[job] |= uint64_t{1} << slot;
        if (++job < kArmyAiJobCount) continue;
        // After the first round, job 0 is left out for as many rounds as the skip count says,
        // which lightens its load. With four jobs and a skip of 1, the groups go to jobs 0, 1, 2,
        // 3, 1, 2, 3, 0.
        if (skip != 0) {
            --skip;
            job = 1;
        } else {
            job = 0;
        }
    }
}

// Takes the snapshot, deals out the groups, posts the jobs, moves the command objects meanwhile,
// waits, and then makes the changes the jobs could only ask for. The snapshot must come before the
// posting and the requests after the last wait.
void RunArmyAiFrame(ArmyAiJobBlock& block, float dt, const ARMY_PLAYER_CMD& playerCmd) {
    CArmyBattleData* data = GetArmyBattleManager().m_pData;
    if (data == nullptr) return;
    if (block.enabled == 0) {
        UpdateArmyCmdObjs(*data, 0.0f);
        return;
    }
    MarkArmyAttackCheckSlots(block, GetArmyBattleGlobalParam().soldierAtkColCycle, data->colCycle[0]);
    TakeArmyAiSnapshot(*data, block.snapshot);
    ARMY_AI_JOB_ARG args[kArmyAiJobCount];
    uint64_t masks[kArmyAiJobCount];
    DealArmyAiGroups(*data, masks);
    for (uint32_t i = 0; i < kArmyAiJobCount; ++i) {
        // Seeded in job order from the army's channel: the draws do not depend on which job runs first.
        block.scratch[i].random.Seed(varo::NextInt(kArmyAiRandomChannel, 0));
        // Emptied before the posting, so the requests found after the wait all come from this
        // frame.
        block.scratch[i].cmdRequestCount = 0;
        args[i].dt = dt;
        args[i].playerCmd = playerCmd;
        args[i].groupMask = masks[i];
        args[i].job = i;
    }
    varo::IJobController& jobs = varo::GetJobController();
    bool posted[kArmyAiJobCount] = {};
    // While this is set, the assertion in ApplyArmyRouteRequest catches a route change that would
    // cross the running jobs.
    block.jobsRunning = 1;
    for (uint32_t i = 0; i < kArmyAiJobCount; ++i) {
        // False both for a job that was not created and for one the job system did not take; the
        // wait loop tells the two ways of running apart by it.
        posted[i] = block.jobIds[i] != 0 &&
                    jobs.PostJob(block.jobIds[i], static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&args[i])), 0);
    }
    // The command objects read nothing the jobs write.
    UpdateArmyCmdObjs(*data, dt);
    for (uint32_t i = 0; i < kArmyAiJobCount; ++i) {
        if (posted[i]) {
            // Every posted job must be waited for here, since its argument lies in this function's
            // args array.
            jobs.WaitJob(block.jobIds[i], true);
        } else {
            ArmyAiJobMain(&args[i]);  // no job to take it: the groups still get their step
        }
    }
    block.jobsRunning = 0;
    // Making commands changes the pool shared by all groups, so it has to wait until no job is
    // left running.
    StartArmyAiCmdRequests(*data, block);
    QueueArmyRouteEnds(*data);
    // The area sensors' marks of this frame have been read by the unit steps.
    for (ARMY_BTL_UNIT& unit : data->unitTable.units) {
        if (unit.handle != 0) std::memset(unit.areaContact, 0, sizeof unit.areaContact);
    }
}

void RunArmyAiFirstPass(CArmyBattleData& data) {
    // The switch is forced on because a disabled block would skip the thinking altogether, and
    // then put back. With zero time and an empty player command, timers do not advance and no
    // player order is carried out.
    const uint8_t enabled = data.ai.enabled;
    data.ai.enabled = 1;
    RunArmyAiFrame(data.ai, 0.0f, ARMY_PLAYER_CMD{});
    data.ai.enabled = enabled;
}

// Runs on a job's thread, or directly on the caller's for groups no job took and for the re-settle
// pass; it reaches the battle through the manager, not through the argument.
void ArmyAiJobMain(const ARMY_AI_JOB_ARG* arg) {
    CArmyBattleData* data = GetArmyBattleManager().m_pData;
    if (arg == nullptr || data == nullptr) return;
    for (uint32_t slot = 0; slot < data->groupHighWater && slot < kArmyGroupSlots; ++slot) {
        ARMY_BTL_GROUP& group = data->groups[slot];
        // The 1 is widened to 64 bits before the shift; as a plain int it could not reach a slot
        // such as 40.
        if (group.handle == 0 || (arg->groupMask & (uint64_t{1} << slot)) == 0) continue;
        StepArmyAiGroup(*data, data->ai, *arg, group);
    }
}

}  // namespace vesk
