// The funya command system: the request list, the command list, the unit task queues, their
// frame passes and the handler tables. Requests become commands (or direct state changes),
// commands check their unit and queue its tasks: they alone map a command's keywords to a task's
// priority and delay. An empty entry ends its request, event, command or task as soon as it is
// reached.
#include "game/funya/funya_commands.h"
#include "game/funya/funya_task_helpers.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "engine/foundation/hash.h"
#include "engine/runtime/random_channels.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_chara_parts.h"
#include "game/battle/btl_orb_watch.h"
#include "game/collision/col_info.h"
#include "game/data/battle/battle_global_param.h"
#include "game/funya/funya_manager.h"
#include "game/funya/funya_units.h"
#include "game/save/game_data_container.h"
#include "game/save/access/play_counters.h"
#include "game/save/play_data.h"
#include "game/system/run_trace.h"
#include "game/world/party/field_party.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/trigger_scripts.h"

namespace vesk {
using varo::operator""_h;

namespace funya_commands_detail {

// Ends the command list and also stands for no free node. Links are 16-bit indexes into the node
// array, not pointers, so the array must stay smaller than this value.
constexpr uint16_t kNoNode = 0xFFFFu;

// {task, class, base priority}; the class is added to the base unless a request overrides it.
constexpr FUNYA_TASK_INFO kTaskTable[kFunyaTaskNone] = {
    {0, 0, 0},     {1, 0, 55},    {2, 0, 10},    {3, 0, 20},    {4, 0, 35},    {5, 0, 40},    {6, 0, 30},
    {7, 0, 30},    {8, 0, 50},    {9, 0, 60},    {10, 0, 8},    {11, 300, 10}, {12, 300, 10}, {13, 300, 5},
    {14, 300, 0},  {15, 100, 0},  {16, 100, 0},  {17, 100, 0},  {18, 100, 0},  {19, 100, 0},  {20, 100, 0},
    {21, 100, 0},  {22, 100, 0},  {23, 100, 0},  {24, 100, 0},  {25, 300, 10}, {26, 100, 0},
};
// Tasks index this table by number, and each row repeats its own number first. A new task number
// without a row would be zero-filled silently, since the array takes its size from the enum; this
// check stops the build instead.
static_assert(std::size(kTaskTable) == 27);

// A default record is what the queue takes for a free one: InsertFunyaTask looks for inUse 0.
// Freeing a task therefore means resetting it as a whole.
void ResetTask(FUNYA_TASK& task) {
    task = FUNYA_TASK{};
}

void ResetNode(FUNYA_CMD_NODE& node) {
    node = FUNYA_CMD_NODE{};
}

// The low 16 bits of a unit handle are its slot index, so 0x00030005 uses slot 5. The slot may
// still hold another unit with the same index; callers that read tasks must compare unitHandle, as
// GetFunyaTaskSlot does.
FUNYA_TASK_SLOT* SlotOf(FUNYA_CMD_CTX& context, uint32_t unit) {
    const uint32_t index = unit & 0xFFFFu;
    return unit != 0 && index < kFunyaUnitCount ? &context.slots[index] : nullptr;
}

// ---- request handlers: each handles its record once ----

using RequestHandler = void (*)(CFunyaManager&, const FUNYA_REQUEST_ENTRY&, FUNYA_UNIT*);

void RunAppearRequest(CFunyaManager& manager, const FUNYA_REQUEST_ENTRY& entry, FUNYA_UNIT* unit) {
    if (unit == nullptr) return;
    const FUNYA_APPEAR_REQ payload = ReadFunyaRequestPayload<FUNYA_APPEAR_REQ>(entry);
    FUNYA_CMD command;
    command.index = kFunyaCmdAppear;
    command.unit = unit->unitHandle;
    if (payload.noFollow == 0) {
        // The unit's own follow target wins and the party leader is the fallback. With noFollow
        // set the command goes out without a target, and the appear task then places the unit at
        // POS instead of throwing it out of a source object.
        command.target = unit->followTarget.kind != kFunyaTargetNone ? unit->followTarget : manager.GetPartyLeaderTarget();
    }
    SetCmdParamVector(command.params, "POS"_h,
                      varo::TVector3(payload.position[0], payload.position[1], payload.position[2]));
    SetCmdParamFloat(command.params, "ROT"_h, payload.yaw);
    SetKeyedSlot12(command.params, "DIRECT"_h, payload.direct);
    if (payload.call != 0) SetKeyedSlot12(command.params, "CALL"_h, 1);
    IssueFunyaCommand(manager.GetCommandContext(), command);
}

// A null unit means all squad leaders here, so a caller holding a stale handle must stop before
// this call, as RunHoldRequest does.
void SetLeaderHold(FUNYA_UNIT* unit, uint8_t value) {
    if (unit != nullptr) {
        unit->hold = value;
        return;
    }
    for (uint32_t i = 0; i < kFunyaUnitCount; ++i) {
        FUNYA_UNIT& leader = *GetFunyaUnitRecord(i);
        if (leader.unitHandle != 0 && FunyaMemberHandle{leader.memberHandle}.IsLeader()) leader.hold = value;
    }
}

void RunHoldRequest(CFunyaManager& manager, const FUNYA_REQUEST_ENTRY& entry, FUNYA_UNIT* unit) {
    const FUNYA_HOLD_REQ payload = ReadFunyaRequestPayload<FUNYA_HOLD_REQ>(entry);
    if (payload.onlyInMode != 0 && manager.GetPlayModeValue() == 0) return;
    // A record naming a unit that has gone holds or releases nobody (not every leader).
    if (unit == nullptr && entry.unitHandle != 0) return;
    // Hold is handled before release. A request carrying both therefore resets the order state and
    // still leaves the leader free at the end.
    if (payload.hold != 0) {
        SetLeaderHold(unit, 1);
        manager.ResetOrderStateForHold();
    }
    if (payload.release != 0) SetLeaderHold(unit, 0);
}

void RunSquadMotionRequest(CFunyaManager& manager, const FUNYA_REQUEST_ENTRY& entry, FUNYA_UNIT* /*unit*/) {
    const FUNYA_SQUAD_MOTION_REQ payload = ReadFunyaRequestPayload<FUNYA_SQUAD_MOTION_REQ>(entry);
    // Squads are numbered from 1, so 0 and negative numbers are refused before the number is
    // turned into an unsigned one.
    if (payload.squad < 1 || payload.squad > static_cast<int16_t>(kFunyaSquadCount)) return;
    const FUNYA_SQUAD* squad = manager.GetSquad(static_cast<uint32_t>(payload.squad));
    FUNYA_UNIT* leader = squad != nullptr && squad->slot != 0 ? GetFunyaUnit(squad->members[0]) : nullptr;
    if (leader == nullptr) return;
    // Cancelling only clears the leader's order fields, which makes room for the next motion
    // order. A squad motion command or task that is already listed is not taken out here.
    if (payload.cancel != 0) {
        leader->motionOrderId = 0;
        leader->motionOrderState = 0;
        return;
    }
    if (leader->motionOrderState != 0) return;  // one squad motion at a time
    FUNYA_CMD command;
    command.index = kFunyaCmdSquadMotion;
    command.unit = leader->unitHandle;
    command.target.value = static_cast<uint32_t>(payload.battleChara);
    command.target.kind = kFunyaTargetBattleChara;
    FUNYA_CMD_PARAMS& params = command.params;
    SetKeyedSlot12(params, "MOT_ENTER"_h, static_cast<int32_t>(payload.enter));
    SetKeyedSlot12(params, "MOT_LOOP"_h, static_cast<int32_t>(payload.loop));
    SetKeyedSlot12(params, "MOT_END"_h, static_cast<int32_t>(payload.end));
    SetKeyedSlot12(params, "MOT_ENTER2"_h, static_cast<int32_t>(payload.enter2));
    SetKeyedSlot12(params, "MOT_LOOP2"_h, static_cast<int32_t>(payload.loop2));
    SetKeyedSlot12(params, "MOT_END2"_h, static_cast<int32_t>(payload.end2));
    SetKeyedSlot12(params, "ACTOR"_h, static_cast<int32_t>(payload.actor));
    SetKeyedSlot12(params, "CMDID"_h, static_cast<int32_t>(payload.cmdId));
    SetCmdParamFloat(params, "LOOP_TIME"_h, payload.loopTime);
    SetKeyedSlot12(params, "ORDER"_h, payload.order != 0 ? 1 : 0);
    SetKeyedSlot12(params, "MIMIC"_h, payload.mimic != 0 ? 1 : 0);
    // The order is marked pending only when its command was listed: a refused command (a full
    // pool) must not leave the squad waiting for a motion that never comes.
    if (!IssueFunyaCommand(manager.GetCommandContext(), command)) return;
    leader->motionOrderState = 1;
    leader->motionOrderId = payload.orderId;
}

// The player's order to a squad: its order byte (1 return, 2 go, 0 clear), the ordering
// character first, the ordered target second, the order's command value as the extra value. The
// leader answers the first (it turns to whoever gave the order) and its command goes at the
// second: the other way round an aimed order struck the player who gave it.
void RunSquadOrderRequest(CFunyaManager& manager, const FUNYA_REQUEST_ENTRY& entry, FUNYA_UNIT* /*unit*/) {
    const FunyaOrderRequest payload = ReadFunyaRequestPayload<FunyaOrderRequest>(entry);
    FUNYA_SQUAD_ORDER order;
    order.pending = 1;
    // Kind 0 leaves the order byte, both targets and the extra value at their defaults and sends
    // only the pending mark. It also goes to slot 0 below, whatever squad the payload names.
    if (payload.kind != 0) {
        order.order = payload.kind;
        order.first.value = payload.orderer;
        order.first.kind = kFunyaTargetBattleChara;
        order.second.value = payload.target;
        order.second.kind = kFunyaTargetBattleChara;
        order.extra = static_cast<int32_t>(payload.command);
    }
    const uint32_t slot = payload.kind == 0 ? 0u : payload.squad;
    manager.ForwardSquadTargets(order, slot);
    if (slot >= 1 && slot <= kFunyaSquadCount) {
        // An aimed order names whom it goes at: the target's character id.
        CBattleManager* battle = GetBattleManager();
        const BtlCharaWork* target = battle != nullptr && payload.target != 0 ? battle->GetChara(payload.target) : nullptr;
        if (target != nullptr) {
            TraceRoad("funya squad %u ordered to %s at character 0x%08X", slot, payload.kind == 1 ? "return" : "go",
                      target->charaId);
        } else {
            TraceRoad("funya squad %u ordered to %s", slot, payload.kind == 1 ? "return" : "go");
        }
    }
}

void RunWalkRequest(CFunyaManager& manager, const FUNYA_REQUEST_ENTRY& entry, FUNYA_UNIT* unit) {
    if (unit == nullptr) return;
    const FUNYA_WALK_REQ payload = ReadFunyaRequestPayload<FUNYA_WALK_REQ>(entry);
    FUNYA_CMD command;
    command.index = kFunyaCmdWalk;
    command.unit = unit->unitHandle;
    SetCmdParamVector(command.params, "POS"_h,
                      varo::TVector3(payload.position[0], payload.position[1], payload.position[2]));
    SetCmdParamFloat(command.params, "ROT"_h, payload.yaw);
    // END turns the command round: RunWalkCommand then marks the unit's walk tasks as finished and
    // queues nothing, so the position and yaw written above go unread.
    SetKeyedSlot12(command.params, "END"_h, payload.end != 0 ? 1 : 0);
    IssueFunyaCommand(manager.GetCommandContext(), command);
}

// Indexed by request kind. Kinds 0, 2, 3 and 8 have no handler; RunFunyaRequests passes over the
// null and still clears the record, so such a request ends without effect.
constexpr RequestHandler kRequestHandlers[kFunyaRequestKindCount] = {
    nullptr,      &RunAppearRequest,      nullptr,         nullptr, &RunHoldRequest, &RunSquadMotionRequest,
    &RunSquadOrderRequest, &RunWalkRequest, nullptr,
};

// ---- command handlers: each queues the unit's tasks; the node is then returned ----

using CommandHandler = void (*)(FUNYA_CMD_CTX&, const FUNYA_CMD&);

// The task request of a command: its unit, target and parameters; "DELAY" as the delay.
FUNYA_TASK_REQ TaskFromCommand(const FUNYA_CMD& command, int32_t task, bool delayed) {
    // The whole parameter set travels with the task, so a task handler can read keywords that the
    // command handler never looks at. The priority override is left alone; handlers that need one
    // set it afterwards.
    FUNYA_TASK_REQ request;
    request.task = task;
    request.unit = command.unit;
    request.target = command.target;
    request.params = command.params;
    if (delayed) request.delay = GetCmdParamFloat(command.params, "DELAY"_h);
    return request;
}

// A uniform draw in [0, 1] from random channel 5 (0 without the channel).
float CommandDraw5() {
    varo::IRand* random = varo::GetRandomChannel(5);
    return random != nullptr ? random->RandFloat() : 0.0f;
}

// A unit outside a squad has slot 0 and is never a leader here, even if its member handle would
// say so.
bool IsLeaderUnit(const FUNYA_UNIT& unit) {
    const FunyaMemberHandle member{unit.memberHandle};
    return member.Slot() != 0 && member.IsLeader();
}

// The plain rows: the unit must be valid; the task copies the command.
template <int32_t Task, bool Delayed>
void QueueCopy(FUNYA_CMD_CTX& context, const FUNYA_CMD& command) {
    // The two template arguments fill whole rows of the command table: the task to queue, and
    // whether DELAY is taken over. A command whose unit has gone in the meantime is dropped.
    if (GetFunyaUnit(command.unit) == nullptr) return;
    IssueFunyaUnitTask(context, TaskFromCommand(command, Task, Delayed));
}

void RunTechniqueCommand(FUNYA_CMD_CTX& context, const FUNYA_CMD& command) {
    if (GetFunyaUnit(command.unit) == nullptr) return;
    // The same command becomes one of two tasks. They have their own rows in the task table, so an
    // ordered technique and a freely chosen one can differ in priority and may both sit in one
    // queue.
    const int32_t task = GetCmdParamInt(command.params, "ORDER"_h) != 0 ? kFunyaTaskOrderedCmd : kFunyaTaskTechnique;
    IssueFunyaUnitTask(context, TaskFromCommand(command, task, true));
}

void RunRangedOrLeapCommand(FUNYA_CMD_CTX& context, const FUNYA_CMD& command) {
    if (GetFunyaUnit(command.unit) == nullptr) return;
    // Only the task at the head counts. A ranged or absorb task waiting further back does not stop
    // a new attack from being queued.
    const int32_t head = GetFunyaHeadTask(context, command.unit);
    if (head == kFunyaTaskRanged || head == kFunyaTaskAbsorb) return;
    IssueFunyaUnitTask(context, TaskFromCommand(command, kFunyaTaskRangedOrLeap, false));
}

void RunKnockOverCommand(FUNYA_CMD_CTX& context, const FUNYA_CMD& command) {
    const FUNYA_UNIT* unit = GetFunyaUnit(command.unit);
    if (unit == nullptr || (IsLeaderUnit(*unit) && unit->hold != 0)) return;
    if (GetCmdParamFloat(command.params, "DIST"_h) > 0.0f) return;
    const int32_t head = GetFunyaHeadTask(context, command.unit);
    if (head == kFunyaTaskWalk || head == kFunyaTaskSquadMotion) return;
    if (GetCmdParamInt(command.params, "SELF"_h) != 0) {
        // The timer belongs to the context and not to the unit, so one self-started action
        // silences all funya for the next 2 to 4 seconds. It is restarted only after the other
        // refusals, so a refused command costs nothing.
        if (!IsSelfActAllowed(context)) return;
        RestartSelfActTimer(context);
    }
    IssueFunyaUnitTask(context, TaskFromCommand(command, kFunyaTaskKnockOver, false));
}

void RunSurpriseCommand(FUNYA_CMD_CTX& context, const FUNYA_CMD& command) {
    if (GetFunyaUnit(command.unit) == nullptr || GetFunyaHeadTask(context, command.unit) == kFunyaTaskSquadMotion) return;
    IssueFunyaUnitTask(context, TaskFromCommand(command, kFunyaTaskSurprise, true));
}

void RunNothing(FUNYA_CMD_CTX& /*context*/, const FUNYA_CMD& /*command*/) {}

// The squad in `slot` is refreshed in the play data; the squads follow when it changed.
void RefreshSquadAfterBlow(uint16_t slot) {
    CFunyaManager* manager = GetFunyaManager();
    if (manager != nullptr && manager->RefreshSquadStatus(slot)) manager->UpdatePartyFunyaSquads(true);
}

void RunStrongBlowCommand(FUNYA_CMD_CTX& context, const FUNYA_CMD& command) {
    const FUNYA_UNIT* unit = GetFunyaUnit(command.unit);
    if (unit == nullptr) return;
    const int32_t element = GetCmdParamInt(command.params, "ELEMENT"_h);
    const uint16_t slot = FunyaMemberHandle{unit->memberHandle}.Slot();
    // A blow of the unit's own element may refresh its squad's status, with the leader's rateC as
    // the chance: 0.25 passes for draws up to 0.25. This is decided before the resistance test, so
    // it can happen even when no blow task follows.
    if (element == unit->element && slot != 0) {
        CFunyaManager* manager = GetFunyaManager();
        const FUNYA_SQUAD* squad = manager != nullptr ? manager->GetSquad(slot) : nullptr;
        const FUNYA_UNIT* leader = squad != nullptr ? GetFunyaUnit(squad->members[0]) : nullptr;
        if (leader != nullptr && leader->sums.rateC > 0.0f && CommandDraw5() <= leader->sums.rateC) RefreshSquadAfterBlow(slot);
    }
    // A unit that resists the element wholly takes no blow.
    int64_t resistance = 0;
    if (element >= 0 && element < static_cast<int32_t>(kFunyaElementCount)) {
        // The sum is made in 64 bits, so two large values cannot overflow, and the bonus is read
        // as signed, so it can lower the resistance. An element outside the table leaves the
        // resistance at 0.
        resistance = int64_t{unit->stats[11 + element]} + static_cast<int32_t>(unit->bonusStats[11 + element]);
    }
    // 80 from the stats and 20 from the bonus give 100 and a factor of 0, so no task is queued. 70
    // and 20 leave a factor of about 0.1, and the blow goes through.
    if (static_cast<float>(100 - resistance) * 0.01f <= 0.0f) return;
    IssueFunyaUnitTask(context, TaskFromCommand(command, kFunyaTaskStrongBlow, false));
}

void RunLeaveAndReturnCommand(FUNYA_CMD_CTX& context, const FUNYA_CMD& command) {
    // An appear task already in the queue means that the unit is on its way back, so a second
    // round of leaving and returning is not stacked on top.
    if (GetFunyaUnit(command.unit) == nullptr || HasFunyaTask(context, command.unit, kFunyaTaskAppear)) return;
    const int32_t priority = GetCmdParamInt(command.params, "SUBACT"_h) != 0 ? 200 : -1;
    FUNYA_TASK_REQ leave;
    InitFunyaTaskReq(leave);
    leave.task = kFunyaTaskDisappear;
    leave.unit = command.unit;
    leave.target = command.target;
    leave.priorityOverride = priority;
    // Without this keyword the disappear task would end by dropping the rest of the queue, and the
    // appear task queued right below would be lost with it.
    SetKeyedSlot12(leave.params, "NOT_RESET"_h, 1);
    CopyCmdParam(leave.params, "BTL"_h, command.params);
    IssueFunyaUnitTask(context, leave);
    // Both tasks have the same class and base priority, and equal priorities keep their order of
    // insertion. The unit therefore leaves first and returns second, which makes the order of
    // these two calls matter.
    FUNYA_TASK_REQ back = TaskFromCommand(command, kFunyaTaskAppear, false);
    back.priorityOverride = priority;
    IssueFunyaUnitTask(context, back);
}

void RunAttackResponseCommand(FUNYA_CMD_CTX& context, const FUNYA_CMD& command) {
    FUNYA_UNIT* unit = GetFunyaUnit(command.unit);
    if (unit == nullptr) return;
    // The old order is wiped before the new one is read, so a command without ORDER serves as a
    // cancel and leaves no stale target or skill behind.
    unit->orderedCmdId = 0;
    unit->orderTarget = FUNYA_TARGET{};
    unit->triggerTarget = FUNYA_TARGET{};
    unit->skillFlag = 0;
    const int32_t order = GetCmdParamInt(command.params, "ORDER"_h);
    if (order == 0) return;
    unit->orderedCmdId = static_cast<uint32_t>(order);
    unit->skillFlag = static_cast<uint32_t>(GetCmdParamInt(command.params, "SKILL"_h));
    // A target of another kind is stored as value 0 but still marked as a battle character, so the
    // kind alone does not show that there is somebody to go at.
    unit->orderTarget.value = command.target.kind == kFunyaTargetBattleChara ? command.target.value : 0;
    unit->orderTarget.kind = kFunyaTargetBattleChara;
    if (const int32_t trigger = GetCmdParamInt(command.params, "CMD_TRG"_h); trigger != 0) {
        unit->triggerTarget.value = static_cast<uint32_t>(trigger);
        unit->triggerTarget.kind = kFunyaTargetBattleChara;
    }
    const CFunyaManager* manager = GetFunyaManager();
    // The order itself has been stored by now. A funya that is not active in the field keeps it
    // and just plays no answering motion.
    if (manager == nullptr || !manager->GetCharaManager().IsObjectActive(unit->charaHandle)) return;
    FUNYA_CMD motion;
    motion.index = kFunyaCmdPlayMotion;
    motion.unit = unit->unitHandle;
    SetKeyedSlot12(motion.params, "MOT"_h, static_cast<int32_t>("攻撃応答"_h));
    SetKeyedSlot12(motion.params, "WAIT"_h, 1);
    // The leader answers first, its members within 0.35 s.
    const float delay = IsLeaderUnit(*unit) ? 0.0f : 0.3f * CommandDraw5() + 0.05f;
    SetCmdParamFloat(motion.params, "DELAY"_h, delay);
    // Issued from within a command handler, this motion command is reached in the same pass of
    // RunFunyaCommands, since that loop goes on until the list is empty.
    IssueFunyaCommand(context, motion);
}

void RunWalkCommand(FUNYA_CMD_CTX& context, const FUNYA_CMD& command) {
    if (GetFunyaUnit(command.unit) == nullptr) return;
    if (GetCmdParamInt(command.params, "END"_h) != 0) {
        // The walk is only marked as done. It leaves the queue through the normal task pass, which
        // may mean one more run of its handler.
        FinishFunyaTasks(context, command.unit, kFunyaTaskWalk);
        return;
    }
    IssueFunyaUnitTask(context, TaskFromCommand(command, kFunyaTaskWalk, false));
}

void RunAbsorbCommand(FUNYA_CMD_CTX& context, const FUNYA_CMD& command) {
    const FUNYA_UNIT* unit = GetFunyaUnit(command.unit);
    const CFunyaManager* manager = GetFunyaManager();
    if (unit == nullptr || manager == nullptr) return;
    const CFunyaCharaManager& charas = manager->GetCharaManager();
    // A character that is active in the field and busy with an action refuses the absorb. An
    // inactive one accepts it, since it has nothing on screen to interrupt.
    if (charas.IsObjectActive(unit->charaHandle) && charas.IsActionBusy(unit->charaHandle)) return;
    FUNYA_TASK_REQ request;
    InitFunyaTaskReq(request);
    request.task = kFunyaTaskAbsorb;
    request.unit = command.unit;
    request.target = command.target;
    CopyCmdParam(request.params, "NON_ACT"_h, command.params);
    request.delay = GetCmdParamFloat(command.params, "DELAY"_h);
    // With update set, a second absorb for the same unit renews the queued task's target and
    // parameters and starts it afresh, instead of adding another.
    request.update = 1;
    IssueFunyaUnitTask(context, request);
}

void RunHitAwayCommand(FUNYA_CMD_CTX& context, const FUNYA_CMD& command) {
    FUNYA_UNIT* unit = GetFunyaUnit(command.unit);
    // Only units marked for removal or in battle mode 4 go on. The battle state is reset before
    // the task is queued, so the task already finds the unit outside its battle.
    if (unit == nullptr || (unit->remove == 0 && unit->battleMode != 4)) return;
    ResetFunyaUnitBattle(*unit);
    FUNYA_TASK_REQ request = TaskFromCommand(command, kFunyaTaskHitAway, true);
    request.update = 1;
    IssueFunyaUnitTask(context, request);
}

void RunPlayActCommand(FUNYA_CMD_CTX& context, const FUNYA_CMD& command) {
    if (GetFunyaUnit(command.unit) == nullptr) return;
    FUNYA_TASK_REQ request = TaskFromCommand(command, kFunyaTaskPlayAct, true);
    // A newer act replaces the one still waiting: the queued task gets the new parameters but
    // keeps its place and its old delay.
    request.update = 1;
    IssueFunyaUnitTask(context, request);
}

// Indexes 3, 6, 14, 19 and 25 are never produced.
constexpr CommandHandler kCommandHandlers[kFunyaCmdNone] = {
    &QueueCopy<kFunyaTaskAttackRequest, false>,  // 0
    &RunTechniqueCommand,                         // 1
    &RunRangedOrLeapCommand,                      // 2
    nullptr,                                      // 3
    &RunKnockOverCommand,                         // 4
    &RunSurpriseCommand,                          // 5
    nullptr,                                      // 6
    &RunNothing,                                  // 7
    &QueueCopy<kFunyaTaskHeight, true>,           // 8
    &QueueCopy<kFunyaTaskPlayMotion, true>,       // 9
    &QueueCopy<kFunyaTaskAppear, true>,           // 10
    &QueueCopy<kFunyaTaskDisappear, true>,        // 11
    &QueueCopy<kFunyaTaskCall, false>,            // 12
    &QueueCopy<kFunyaTaskClearCall, false>,       // 13
    nullptr,                                      // 14
    &RunStrongBlowCommand,                        // 15
    &QueueCopy<kFunyaTaskDeath, false>,           // 16
    &RunLeaveAndReturnCommand,                    // 17
    &QueueCopy<kFunyaTaskSquadMotion, false>,     // 18
    nullptr,                                      // 19
    &RunAttackResponseCommand,                    // 20
    &RunWalkCommand,                              // 21
    &RunAbsorbCommand,                            // 22
    &RunHitAwayCommand,                           // 23
    &RunPlayActCommand,                           // 24
    nullptr,                                      // 25
};

CommandHandler CommandHandlerOf(int32_t index) {
    // The range test keeps a bad index from reading past the table. Both a bad index and an empty
    // row give null, and the caller drops the command.
    return index >= 0 && index < kFunyaCmdNone ? kCommandHandlers[index] : nullptr;
}

// ---- event handlers: each picks the units concerned and issues their commands ----

using EventHandler = void (*)(FUNYA_CMD_CTX&, const FUNYA_REQUEST&);

// An event's words: {subject, target value, 0, target kind, kind}.
FUNYA_TARGET EventTarget(const FUNYA_REQUEST& event) {
    // In these events the count field carries the target's kind and not a number of units; the
    // number of units comes from the NUM parameter.
    return FUNYA_TARGET{event.otherId, event.count};
}
uint32_t EventBattleChara(const FUNYA_REQUEST& event) {
    return event.count == kFunyaTargetBattleChara ? event.otherId : 0;
}
bool IsBusyWithRangedOrAbsorb(const FUNYA_CMD_CTX& context, uint32_t unit) {
    const int32_t head = GetFunyaHeadTask(context, unit);
    return head == kFunyaTaskRanged || head == kFunyaTaskAbsorb;
}
// Engaged with the event's battle character and not marked for removal.
bool IsEngagedWith(const FUNYA_UNIT& unit, const FUNYA_REQUEST& event) {
    // An event aimed at something other than a battle character compares against 0 and so matches
    // units whose engagedChara is 0.
    return unit.remove == 0 && unit.engagedChara == EventBattleChara(event);
}
// The priority is left at its default. Commands built here therefore run in the order in which
// they were issued, because equal priorities queue up behind one another.
FUNYA_CMD CommandFor(int32_t index, uint32_t unit) {
    FUNYA_CMD command;
    command.index = index;
    command.unit = unit;
    return command;
}
// "NUM" as a unit count: absent or 0 means every unit.
uint32_t EventUnitCount(const FUNYA_REQUEST& event) {
    const int32_t count = GetCmdParamInt(event.params, "NUM"_h);
    // The full unit count serves as no limit, since no loop over the records can handle more than
    // that.
    return count > 0 ? static_cast<uint32_t>(count) : kFunyaUnitCount;
}

void RunKnockOverReportEvent(FUNYA_CMD_CTX& context, const FUNYA_REQUEST& event) {
    if (GetFunyaUnit(event.subjectId) == nullptr) return;
    // Command 7 maps to RunNothing, so the report travels through the command list like any other
    // command and ends there without a task.
    FUNYA_CMD command = CommandFor(7, event.subjectId);
    command.target = FUNYA_TARGET{event.subjectId, kFunyaTargetUnit};
    IssueFunyaCommand(context, command);
}

void RunSurpriseAllEvent(FUNYA_CMD_CTX& context, const FUNYA_REQUEST& event) {
    for (uint32_t i = 0; i < kFunyaUnitCount; ++i) {
        const FUNYA_UNIT& unit = *GetFunyaUnitRecord(i);
        if (unit.unitHandle == 0) continue;
        FUNYA_CMD command = CommandFor(kFunyaCmdSurprise, unit.unitHandle);
        command.target = EventTarget(event);
        command.params = event.params;
        // Each unit draws its own delay of up to 0.3 seconds, so the crowd does not start at the
        // same moment. It is written after the event's parameters are copied and so replaces any
        // DELAY among them.
        SetCmdParamFloat(command.params, "DELAY"_h, 0.3f * CommandDraw5());
        IssueFunyaCommand(context, command);
    }
}

void RunStrongBlowEvent(FUNYA_CMD_CTX& context, const FUNYA_REQUEST& event) {
    if (GetFunyaUnit(event.subjectId) == nullptr || IsBusyWithRangedOrAbsorb(context, event.subjectId)) return;
    FUNYA_CMD command = CommandFor(kFunyaCmdStrongBlow, event.subjectId);
    command.target = EventTarget(event);
    command.params = event.params;
    IssueFunyaCommand(context, command);
}

void RunKnockOverEvent(FUNYA_CMD_CTX& context, const FUNYA_REQUEST& event) {
    if (GetFunyaUnit(event.subjectId) == nullptr || IsBusyWithRangedOrAbsorb(context, event.subjectId)) return;
    FUNYA_CMD command = CommandFor(kFunyaCmdKnockOver, event.subjectId);
    command.flag = 1;
    IssueFunyaCommand(context, command);
}

void RunNoEvent(FUNYA_CMD_CTX& /*context*/, const FUNYA_REQUEST& /*event*/) {}

// A present unit that neither leaves nor dies engages the event's battle character (none for a
// target of another kind), or has its blow bytes refreshed when it fights that one already.
void RunEngageEvent(FUNYA_CMD_CTX& /*context*/, const FUNYA_REQUEST& event) {
    FUNYA_UNIT* unit = GetFunyaUnit(event.subjectId);
    if (unit == nullptr || unit->present == 0 || unit->leaving != 0 || unit->dying != 0) return;
    // Turns a parameter into a 0 or 1 byte. The comparison happens before the cast, so a value
    // such as 256 still counts as set and does not get cut to 0.
    const auto on = [&event](uint32_t key) { return static_cast<uint8_t>(GetCmdParamInt(event.params, key) != 0); };
    EngageFunyaUnit(*unit, EventBattleChara(event), on("FORCE"_h), on("TRANS"_h), on("SKILL"_h));
}

// The area blow's handling of one picked unit; false when the unit is passed over.
bool AreaBlowUnit(FUNYA_CMD_CTX& context, const FUNYA_REQUEST& event, FUNYA_UNIT& unit, bool moveNearLeader) {
    const int32_t cmdHandle = GetCmdParamInt(event.params, "CMD_HDL"_h);
    // With a command handle the unit is only reserved: the handle is noted, no command goes out,
    // and the unit still counts as handled toward NUM.
    if (cmdHandle != 0) {
        unit.pendingCmdHandle = static_cast<uint32_t>(cmdHandle);
        return true;
    }
    // A unit reserved by an earlier event is left for the command that holds it, unless FORCE is
    // above zero. Returning false lets the caller look for another unit to fill the count.
    if (unit.pendingCmdHandle != 0 && GetCmdParamFloat(event.params, "FORCE"_h) <= 0.0f) return false;
    unit.pendingCmdHandle = 0;
    FUNYA_CMD command = CommandFor(kFunyaCmdHitAway, unit.unitHandle);
    varo::TVector3 position = GetCmdParamVector(event.params, "POS"_h);
    int32_t disableBlow = 0;
    if (moveNearLeader) {
        // Thrown off next to its leader when the leader's game character is known.
        CFunyaManager* manager = GetFunyaManager();
        const uint16_t slot = FunyaMemberHandle{unit.memberHandle}.Slot();
        const FUNYA_SQUAD* squad = manager != nullptr && slot != 0 ? manager->GetSquad(slot) : nullptr;
        const FUNYA_UNIT* leader = squad != nullptr ? GetFunyaUnit(squad->members[0]) : nullptr;
        varo::TVector3 leaderPosition;
        if (leader != nullptr && manager->GetCharaManager().GetObjectPosition(leader->charaHandle, leaderPosition)) {
            // The landing point lies 0.5 to 1.2 away from the leader in a random direction and 0.5
            // to 0.9 above it. Draws of 0.5, 0 and 0.5 give a distance of 0.85, angle 0 and a
            // height of 0.7, so the point is (x + 0.85, y + 0.7, z).
            const float d = 0.5f + 0.7f * CommandDraw5();
            const float a = 6.2831855f * CommandDraw5();
            const float h = 0.5f + 0.4f * CommandDraw5();
            position = varo::TVector3(leaderPosition.x + std::cos(a) * d, leaderPosition.y + h, leaderPosition.z + std::sin(a) * d);
            disableBlow = 1;
        }
    }
    SetCmdParamVector(command.params, "POS"_h, position);
    CopyCmdParam(command.params, "VEC"_h, event.params);
    CopyCmdParam(command.params, "POW"_h, event.params);
    // A unit thrown off near its leader ignores the event's own DISABLE_BLOW: it gets 1 when the
    // leader's position was found and 0 when it was not. The units picked in turns take the
    // event's value as it is.
    if (moveNearLeader) {
        SetKeyedSlot12(command.params, "DISABLE_BLOW"_h, disableBlow);
    } else {
        CopyCmdParam(command.params, "DISABLE_BLOW"_h, event.params);
    }
    IssueFunyaCommand(context, command);
    return true;
}

bool IsAreaBlowCandidate(const FUNYA_UNIT& unit, const FUNYA_REQUEST& event, bool withHandle) {
    // blows[1] shuts a unit out whatever its mode. Battle mode 4 is enough for any area blow,
    // while mode 3 is accepted only when the event carries a command handle, which means the unit
    // is just reserved.
    if (unit.unitHandle == 0 || unit.blows[1] != 0 || !IsEngagedWith(unit, event)) return false;
    return unit.battleMode == 4 || (withHandle && unit.battleMode == 3);
}

void RunAreaBlowEvent(FUNYA_CMD_CTX& context, const FUNYA_REQUEST& event) {
    const int32_t element = GetCmdParamInt(event.params, "ELEMENT"_h);
    const bool withHandle = GetCmdParamInt(event.params, "CMD_HDL"_h) != 0;
    const uint32_t wanted = EventUnitCount(event);
    const bool numGiven = GetCmdParamInt(event.params, "NUM"_h) > 0;
    uint32_t handled = 0;
    // A nonzero element, or an event without NUM, takes the units in record order. Element 6
    // matches every element; element 0 without a count matches just the units of element 0. The
    // pick by turns below needs both element 0 and a count.
    if (element != 0 || !numGiven) {
        for (uint32_t i = 0; i < kFunyaUnitCount && handled < wanted; ++i) {
            FUNYA_UNIT& unit = *GetFunyaUnitRecord(i);
            if (!IsAreaBlowCandidate(unit, event, withHandle)) continue;
            if (element != 6 && unit.element != element) continue;
            if (AreaBlowUnit(context, event, unit, true)) ++handled;
        }
        return;
    }
    // Element 0 with a count: units in turns by element, 0 to 5 and round again.
    bool picked[kFunyaUnitCount] = {};
    uint32_t current = 0;
    uint32_t emptyRun = 0;
    // Stops when enough units are handled or when a full round over the elements finds nobody.
    // With three wanted and units of elements 0, 0 and 2, the picks are 0, then 2, then after
    // three empty turns the second 0.
    while (handled < wanted && emptyRun < kFunyaElementCount) {
        bool found = false;
        for (uint32_t i = 0; i < kFunyaUnitCount; ++i) {
            FUNYA_UNIT& unit = *GetFunyaUnitRecord(i);
            if (picked[i] || unit.element != current || !IsAreaBlowCandidate(unit, event, withHandle)) continue;
            // The unit is marked before the blow is tried, so one that AreaBlowUnit passes over is
            // not offered again. Without the mark the loop would pick the same refused unit
            // forever.
            picked[i] = true;
            found = true;
            if (AreaBlowUnit(context, event, unit, false)) ++handled;
            break;
        }
        emptyRun = found ? 0 : emptyRun + 1;
        current = (current + 1) % kFunyaElementCount;
    }
}

void RunElementBlowEvent(FUNYA_CMD_CTX& context, const FUNYA_REQUEST& event) {
    const int32_t element = GetCmdParamInt(event.params, "ELEMENT"_h);
    const uint32_t wanted = EventUnitCount(event);
    uint32_t handled = 0;
    for (uint32_t i = 0; i < kFunyaUnitCount && handled < wanted; ++i) {
        const FUNYA_UNIT& unit = *GetFunyaUnitRecord(i);
        if (unit.unitHandle == 0 || unit.blows[0] != 0 || unit.blows[1] != 0) continue;
        // Unlike the area blow, this event needs both blow bytes clear and accepts battle modes 3
        // and 4 without asking for a command handle.
        if ((unit.battleMode != 3 && unit.battleMode != 4) || !IsEngagedWith(unit, event)) continue;
        if (element != 6 && unit.element != element) continue;
        FUNYA_CMD command = CommandFor(kFunyaCmdHitAway, unit.unitHandle);
        CopyCmdParam(command.params, "POS"_h, event.params);
        CopyCmdParam(command.params, "DISABLE_BLOW"_h, event.params);
        IssueFunyaCommand(context, command);
        ++handled;
    }
}

void RunBattleEndEvent(FUNYA_CMD_CTX& context, const FUNYA_REQUEST& event) {
    const int32_t count = GetCmdParamInt(event.params, "NUM"_h);
    const bool keepLeaders = GetCmdParamInt(event.params, "NO_LEADER_DEL"_h) != 0;
    const bool withAbsorbed = GetCmdParamInt(event.params, "ABSORB_RESERV_DEL"_h) != 0;
    const bool forceDelete = GetCmdParamInt(event.params, "FORCE_DEL"_h) != 0;
    int32_t finished = 0;
    for (uint32_t i = 0; i < kFunyaUnitCount; ++i) {
        FUNYA_UNIT& unit = *GetFunyaUnitRecord(i);
        if (unit.unitHandle == 0 || (keepLeaders && IsLeaderUnit(unit))) continue;
        // Normally only units in battle mode 4 are concerned. With ABSORB_RESERV_DEL the test
        // becomes any mode above 2, so mode 3 is taken in as well.
        if ((withAbsorbed ? unit.battleMode <= 2 : unit.battleMode != 4) || !IsEngagedWith(unit, event)) continue;
        FUNYA_CMD command = CommandFor(kFunyaCmdHitAway, unit.unitHandle);
        // NUM limits the deaths, not the units sent away. With NUM 2 and five engaged units, all
        // five get the command and only the first two carry DEAD; a NUM of 0 or less marks them
        // all.
        const bool dead = count <= 0 || finished < count;
        if (dead) {
            ++finished;
            SetKeyedSlot12(command.params, "DEAD"_h, 1);
            // The mark is set directly on the unit before its command is handled, and
            // RunHitAwayCommand accepts a marked unit whatever its battle mode.
            if (forceDelete) unit.remove = 1;
        }
        IssueFunyaCommand(context, command);
    }
}

// Another ready leader may copy the order; true when one did.
bool MimicFunyaOrder(FUNYA_CMD_CTX& context, const FUNYA_REQUEST& event, const FUNYA_UNIT& unit, CFunyaManager& manager) {
    const uint32_t rate = GetBattleGlobalParam().funyaMimicSkillRate;
    for (uint32_t slot = 1; slot <= kFunyaSquadCount; ++slot) {
        const FUNYA_SQUAD* squad = manager.GetSquad(slot);
        FUNYA_UNIT* leader = squad != nullptr && squad->slot != 0 ? GetFunyaUnit(squad->members[0]) : nullptr;
        if (leader == nullptr || leader == &unit || leader->present == 0 || leader->leaving != 0) continue;
        // The leader's pairB must be switched on and its cooldown must have run out. The giver of
        // the original order is skipped above, so a squad cannot copy itself.
        if (leader->sums.pairB.flag == 0 || leader->mimicCooldown > 0.0f) continue;
        varo::IRand* random = varo::GetRandomChannel(1);
        const uint32_t roll = random != nullptr ? random->Rand(100) : 0;
        // A roll equal to the rate still passes: with a rate of 30, rolls from 0 to 30 do. A
        // leader that fails does not end the search; the next one gets a roll of its own.
        if (roll > rate) continue;
        FUNYA_CMD command = CommandFor(kFunyaCmdTechnique, leader->unitHandle);
        command.target = EventTarget(event);
        SetKeyedSlot12(command.params, "CMDID"_h, GetCmdParamInt(event.params, "CMDID"_h));
        SetKeyedSlot12(command.params, "ORDER"_h, 1);
        // This mark stops a chain of copies: RunOrderReportEvent does not look for a mimic when
        // the reported order carries MIMIC itself.
        SetKeyedSlot12(command.params, "MIMIC"_h, 1);
        SetCmdParamFloat(command.params, "DELAY"_h, 2.0f);
        IssueFunyaCommand(context, command);
        leader->mimicCooldown = leader->sums.pairB.value;
        return true;
    }
    return false;
}

// A unit with automatic support asks another squad for the support the party's state calls for,
// while no order stands; the squad that gives it waits out its automatic support interval.
void StartAutomaticFunyaSupport(const FUNYA_UNIT& unit, CFunyaManager& manager) {
    if (unit.sums.pairD.flag == 0 || unit.autoSupportCooldown > 0.0f) return;
    if (manager.GetOrderState().orderedSlot != 0) return;
    FUNYA_SUPPORT_ASK ask;
    ask.askingSlot = FunyaMemberHandle{unit.memberHandle}.Slot();
    FUNYA_SUPPORT_PICK pick;
    // No pick, or a slot outside 1 to kFunyaSquadCount, ends the attempt without starting a
    // cooldown, so the next report may try again.
    if (!ChooseFunyaSupport(pick, ask) || pick.slot < 1 || pick.slot > kFunyaSquadCount) return;
    FUNYA_SUPPORT_REQ request;
    request.slot = pick.slot;
    request.value = pick.techniqueId;
    request.time = pick.range;
    // The cooldown below is reached only when this call reports success. It is charged to the
    // leader of the squad that gives the support, while the test at the top reads the cooldown of
    // the unit that reported.
    if (!manager.FindFunyaSupportSquad(request)) return;
    const FUNYA_SQUAD* squad = manager.GetSquad(pick.slot);
    if (FUNYA_UNIT* giver = squad != nullptr ? GetFunyaUnit(squad->members[0]) : nullptr) {
        giver->autoSupportCooldown = giver->sums.pairD.value;
    }
}

constexpr uint8_t kFunyaOrderReportTrigger = 175;

void RunOrderReportEvent(FUNYA_CMD_CTX& context, const FUNYA_REQUEST& event) {
    const FUNYA_UNIT* unit = GetFunyaUnit(event.subjectId);
    // Reports of commands that were not ordered stop here, before they reach the trigger scripts,
    // the play counters or the battle missions.
    if (unit == nullptr || GetCmdParamInt(event.params, "ORDER"_h) == 0) return;
    // The order is reported to the trigger scripts by the funya and its command; the big orders
    // ("fac_9900" to "fac_9903") are counted in the play data.
    const uint32_t commandId = static_cast<uint32_t>(GetCmdParamInt(event.params, "CMDID"_h));
    if (CScnGameWorld* world = GetScnGameWorld()) QueueTriggerCommand(*world, kFunyaOrderReportTrigger, unit->charaParamId, commandId);
    if (commandId == "fac_9900"_h || commandId == "fac_9901"_h || commandId == "fac_9902"_h || commandId == "fac_9903"_h) {
        if (GameDataTableSet* data = GetGameDataContainer()) IncSaturatedCount32(data->playData.m_Permanent.m_useBigOrderNum);
    }
    // The battle's missions count the funya's orders.
    if (CBattleManager* battle = GetBattleManager()) CountOrbFunyaRun(*battle);
    CFunyaManager* manager = GetFunyaManager();
    if (manager == nullptr) return;
    // A copied order and an order of a wild funya are not copied again. Both still go on to the
    // automatic support below.
    const bool mayMimic = GetCmdParamInt(event.params, "MIMIC"_h) == 0 && unit->wild == 0;
    // One report brings at most one of the two reactions: once a leader copies the order, the
    // automatic support is not tried.
    if (mayMimic && MimicFunyaOrder(context, event, *unit, *manager)) return;
    StartAutomaticFunyaSupport(*unit, *manager);
}

// Each leader whose passive support is switched on and ready gives its passive support
// technique for the event's target.
void RunSupportCommandsEvent(FUNYA_CMD_CTX& context, const FUNYA_REQUEST& event) {
    CFunyaManager* manager = GetFunyaManager();
    if (manager == nullptr) return;
    for (uint32_t slot = 1; slot <= kFunyaSquadCount; ++slot) {
        const FUNYA_SQUAD* squad = manager->GetSquad(slot);
        const FUNYA_UNIT* leader = squad != nullptr && squad->slot != 0 ? GetFunyaUnit(squad->members[0]) : nullptr;
        // Every leader that meets the conditions gives its support; the loop does not stop at the
        // first. The cooldown is only read here, not started.
        if (leader == nullptr || leader->sums.pairC.flag == 0 || leader->passiveSupportCooldown > 0.0f) continue;
        const uint32_t commandId = GetFunyaPassiveSupportCmd(leader->unitHandle);
        if (commandId == 0) continue;
        FUNYA_CMD command = CommandFor(kFunyaCmdTechnique, leader->unitHandle);
        command.target = EventTarget(event);
        SetKeyedSlot12(command.params, "CMDID"_h, static_cast<int32_t>(commandId));
        SetKeyedSlot12(command.params, "SUPPORT"_h, 1);
        SetKeyedSlot12(command.params, "PASSIVE"_h, 1);
        IssueFunyaCommand(context, command);
    }
}

// Kinds 0, 4, 5, 7, 9 and 12 are never posted.
constexpr EventHandler kEventHandlers[kFunyaEventKindCount] = {
    nullptr,                   // 0
    &RunKnockOverReportEvent,  // 1
    &RunSurpriseAllEvent,      // 2
    &RunStrongBlowEvent,       // 3
    nullptr,                   // 4
    nullptr,                   // 5
    &RunKnockOverEvent,        // 6
    nullptr,                   // 7
    &RunNoEvent,               // 8
    nullptr,                   // 9
    &RunEngageEvent,           // 10
    &RunAreaBlowEvent,         // 11
    nullptr,                   // 12
    &RunElementBlowEvent,      // 13
    &RunBattleEndEvent,        // 14
    &RunOrderReportEvent,      // 15
    &RunSupportCommandsEvent,  // 16
};

// ---- task handlers: each returns finished, finished dropping the rest, or running ----

using TaskHandler = int32_t (*)(FUNYA_CMD_CTX&, FUNYA_TASK&);
bool ResolveTask(FUNYA_CMD_CTX& context, const FUNYA_TASK& task, TaskSubject& out) {
    CFunyaManager* manager = GetFunyaManager();
    out.unit = GetFunyaUnit(task.unit);
    out.slot = GetFunyaTaskSlot(context, task.unit);
    out.charas = manager != nullptr ? &manager->GetCharaManager() : nullptr;
    out.chara = out.charas != nullptr && out.unit != nullptr ? out.charas->GetChara(out.unit->charaHandle) : nullptr;
    // A true result covers all the fields: the character is found through the unit and the
    // manager, so neither is null when it is set. On false the unit or slot may still be filled
    // in, but must not be relied on.
    return out.chara != nullptr && out.slot != nullptr;
}
// Busy: an action that carries a jump plays.
bool IsCharaBusy(const FUNYA_CHARA& chara) {
    // UpdateJump sets this id back to 0 once the action has stopped playing. That step runs only
    // for active characters.
    return chara.m_jumpPlayId != 0;
}
FUNYA_ACTION_REQ ActionNamed(uint32_t action) {
    FUNYA_ACTION_REQ request;
    request.actionId = action;
    return request;
}
// Plays the action and makes it the slot's current action, which later tasks wait for.
void PlayTaskAction(TaskSubject& subject, uint32_t action) {
    // If the action cannot be started and the handle is 0, IsFunyaUnitActing reports nothing
    // playing, so the queue goes on at the next pass instead of waiting.
    subject.slot->actionHandle = subject.charas->PlayAction(subject.unit->charaHandle, ActionNamed(action));
}

MapObject* FieldObjectOf(uint32_t handle) {
    CScnGameWorld* world = handle != 0 ? GetScnGameWorld() : nullptr;
    return world != nullptr ? world->GetMapObjects().FindMapObjectByHandle(handle) : nullptr;
}

// Follow distances: start walking, keep walking, keep running, start running, too close.
constexpr float kFollowStartWalk = 1.5f;
// Each pace has a lower limit for keeping it than for starting it, which stops the unit from
// flickering at the edge. At a distance of 1.2 a walking funya walks on while a standing one
// stays; between 2.0 and 2.5 the same holds for running.
constexpr float kFollowKeepWalk = 1.0f;
constexpr float kFollowKeepRun = 2.0f;
constexpr float kFollowStartRun = 2.5f;
constexpr float kFollowTooClose = 0.9f;

int32_t RunFollowTask(FUNYA_CMD_CTX& context, FUNYA_TASK& task) {
    TaskSubject subject;
    if (!ResolveTask(context, task, subject)) return kFunyaTaskFinished;
    const MapObject* self = FieldObjectOf(subject.chara->m_charaHandle);
    if (self == nullptr) return kFunyaTaskFinished;
    // The followed object: a field object, another funya (whose pace it may take), else the
    // party's leading member.
    const MapObject* followed = nullptr;
    int32_t capMode = kFunyaMoveNone;
    float followedSpeed = -1.0f;
    if (task.target.kind == kFunyaTargetFieldObject) {
        followed = FieldObjectOf(static_cast<uint32_t>(task.target.value));
    } else if (task.target.kind == kFunyaTargetUnit) {
        const FUNYA_UNIT* unit = GetFunyaUnit(static_cast<uint32_t>(task.target.value));
        const FUNYA_CHARA* chara = unit != nullptr ? subject.charas->GetChara(unit->charaHandle) : nullptr;
        if (chara != nullptr) {
            followed = FieldObjectOf(chara->m_charaHandle);
            capMode = chara->m_lastMoveMode;
            followedSpeed = chara->m_moveSpeed;
        }
    } else {
        CScnGameWorld* world = GetScnGameWorld();
        followed = world != nullptr ? FieldObjectOf(GetControlledPartyHandle(*world)) : nullptr;
    }
    // With nothing to follow this frame the task stays queued and sends no movement, so the unit
    // takes up following again when the object returns.
    if (followed == nullptr) return kFunyaTaskRunning;

    float dx = followed->position.x - self->position.x;
    float dz = followed->position.z - self->position.z;
    const float d = std::sqrt(dx * dx + dz * dz);
    const int32_t last = subject.chara->m_lastMoveMode;
    int32_t mode = kFunyaMoveStop;
    float speed = -1.0f;
    if ((d > kFollowStartWalk && last == kFunyaMoveStop) || (d > kFollowKeepWalk && last != kFunyaMoveStop)) {
        mode = kFunyaMoveWalk;
    }
    if ((d > kFollowStartRun && last != kFunyaMoveRun) || (d > kFollowKeepRun && last == kFunyaMoveRun)) {
        mode = kFunyaMoveRun;
        // The speed grows with the distance and stops at 6: at 3 units it is 4.5, and from 4 units
        // on it is 6. A walk keeps -1, which leaves the speed to the movement code.
        speed = std::min(1.5f * d, 6.0f);
    }
    // Too close overrides the choice above: the unit walks, and the direction is turned round
    // further down so that it steps away from the followed object.
    const bool backOff = d < kFollowTooClose;
    if (backOff) {
        mode = kFunyaMoveWalk;
        speed = -1.0f;
    }
    // Keeping pace with a followed funya.
    const bool takeWalk = capMode == kFunyaMoveWalk && last < kFunyaMoveRun;
    // A run is copied from standing or running, not from walking; a walking unit has to reach the
    // run distance first. The copied run follows the leader's speed: at distance 2 behind a speed
    // of 4 it is 0.6 + 3.2 = 3.8.
    const bool takeRun = capMode == kFunyaMoveRun && (last == kFunyaMoveStop || last == kFunyaMoveRun);
    if ((takeWalk || takeRun) && d > 1.2f) {
        mode = capMode;
        speed = takeRun ? 0.3f * d + 0.8f * followedSpeed : -1.0f;
    }
    // The spacing eases toward the pace's own.
    const bool leads = IsLeaderUnit(*subject.unit);
    const bool running = mode == kFunyaMoveRun;
    const float c = leads ? (running ? 1.2f : 0.7f) : (running ? 1.0f : 0.4f);
    // Moves five percent of the way to the target on each run of the task: from 0.4 toward 1.0 the
    // first step gives 0.43. The step is not scaled by the frame time, so the easing depends on
    // the frame rate.
    subject.unit->spacingRadius = 0.95f * subject.unit->spacingRadius + 0.05f * c;

    if (backOff) {
        dx = -dx;
        dz = -dz;
    }
    FUNYA_MOVE_REQ request;
    request.m_pos[0] = self->position.x;
    request.m_pos[1] = self->position.y;
    request.m_pos[2] = self->position.z;
    request.m_yaw = self->rotation.y;
    request.m_dir[0] = dx;
    request.m_dir[2] = dz;
    // The x difference comes first, so yaw 0 faces along +z and a target along +x gives a quarter
    // turn. The request is sent even when standing, since MoveChara wipes it after each frame.
    request.m_targetYaw = std::atan2(dx, dz);
    request.m_speed = speed;
    request.m_mode = mode;
    subject.charas->SetMoveRequest(subject.unit->charaHandle, request);
    return kFunyaTaskRunning;
}

// Never finishes: the unit plays its death, and two seconds on it is marked for removal (the
// think step dismisses it).
int32_t RunDeathTask(FUNYA_CMD_CTX& context, FUNYA_TASK& task) {
    TaskSubject subject;
    if (!ResolveTask(context, task, subject)) return kFunyaTaskFinished;
    FUNYA_UNIT& unit = *subject.unit;
    // The dying mark makes a renewed death task leave the timer alone; InsertFunyaTask may set
    // firstRun again, and without the mark the two seconds would start over.
    if (task.firstRun != 0 && unit.dying == 0) {
        unit.dying = 1;
        subject.slot->taskTimer = 2.0f;
        if (!IsCharaBusy(*subject.chara)) subject.charas->PlayJumpAction(unit.charaHandle, ActionNamed("死"_h));
    }
    // The countdown waits while a jump that has started is still under way, so the unit is not
    // taken away in mid-air.
    if (IsCharaBusy(*subject.chara) && subject.chara->m_jumpState > kFunyaJumpRequested) return kFunyaTaskRunning;
    // A negative timer means that the unit has been marked already. The task then only keeps the
    // head of the queue, so tasks of lower priority do not run on a dead unit.
    if (subject.slot->taskTimer < 0.0f) return kFunyaTaskRunning;
    subject.slot->taskTimer -= task.frameTime;
    // The test is for below zero: with a step of 0.5 the timer reads 0 after the fourth run, and
    // the fifth marks the unit.
    if (subject.slot->taskTimer < 0.0f) unit.remove = 1;
    return kFunyaTaskRunning;
}

int32_t RunSurpriseTask(FUNYA_CMD_CTX& context, FUNYA_TASK& task) {
    TaskSubject subject;
    if (!ResolveTask(context, task, subject)) return kFunyaTaskFinished;
    if (!IsCharaBusy(*subject.chara)) {
        subject.slot->actionHandle = subject.charas->PlayJumpAction(subject.unit->charaHandle, ActionNamed("驚く"_h));
    }
    return kFunyaTaskFinished;
}

int32_t RunHeightTask(FUNYA_CMD_CTX& context, FUNYA_TASK& task) {
    TaskSubject subject;
    if (!ResolveTask(context, task, subject)) return kFunyaTaskFinished;
    FUNYA_CHARA& chara = *subject.chara;
    // The task leaves nothing waiting: a funya that is busy or already in a jump skips it. What it
    // sets below is only a request, which UpdateJump picks up and drops if another action is
    // playing.
    if (IsCharaBusy(chara) || chara.m_jumpActive != 0) return kFunyaTaskFinished;
    // Straight up.
    chara.m_jumpState = kFunyaJumpRequested;
    chara.m_jumpVec[0] = 0.0f;
    chara.m_jumpVec[1] = GetCmdParamFloat(task.params, "HEIGHT"_h);
    chara.m_jumpVec[2] = 0.0f;
    chara.m_jumpMove = 0;
    chara.m_jumpAttack = 0;
    return kFunyaTaskFinished;
}

// The field object a task's target names: a field object, a funya unit's game character, or a
// battle character's.
MapObject* TargetObject(const CFunyaCharaManager& charas, const FUNYA_TARGET& target) {
    if (target.kind == kFunyaTargetFieldObject) return FieldObjectOf(static_cast<uint32_t>(target.value));
    if (target.kind == kFunyaTargetUnit) {
        const FUNYA_UNIT* unit = GetFunyaUnit(static_cast<uint32_t>(target.value));
        const FUNYA_CHARA* chara = unit != nullptr ? charas.GetChara(unit->charaHandle) : nullptr;
        return chara != nullptr ? FieldObjectOf(chara->m_charaHandle) : nullptr;
    }
    if (target.kind == kFunyaTargetBattleChara) {
        CBattleManager* battle = GetBattleManager();
        const BtlCharaWork* work = battle != nullptr ? battle->GetChara(static_cast<uint32_t>(target.value)) : nullptr;
        return work != nullptr ? FieldObjectOf(work->objectHandle) : nullptr;
    }
    return nullptr;
}

int32_t RunAppearTask(FUNYA_CMD_CTX& context, FUNYA_TASK& task) {
    TaskSubject subject;
    if (!ResolveTask(context, task, subject)) return kFunyaTaskFinished;
    FUNYA_UNIT& unit = *subject.unit;
    FUNYA_CHARA& chara = *subject.chara;
    CFunyaCharaManager& charas = *subject.charas;
    const bool reset = GetCmdParamInt(task.params, "RESET"_h) != 0;
    const MapObject* source = TargetObject(charas, task.target);
    if (task.firstRun != 0) {
        // This has to be read before the bytes below are changed. A unit that was already there
        // ends the task, unless RESET asks for a new entrance.
        const bool wasThere = unit.present != 0 && unit.leaving == 0;
        if (GetCmdParamInt(task.params, "AWAY"_h) != 0) {
            unit.leaving = 0;
        } else {
            unit.present = 1;
        }
        // A unit needs both present set and leaving clear to be seen. AWAY clears only the leaving
        // mark, so a unit that is not present stays hidden after it.
        if (unit.present == 0 || unit.leaving != 0 || (wasThere && !reset)) return kFunyaTaskFinished;
        if (GetCmdParamInt(task.params, "CALL"_h) != 0) {
            unit.called = 1;
            FUNYA_TASK_REQ follow;
            InitFunyaTaskReq(follow);
            follow.task = kFunyaTaskFollow;
            follow.unit = unit.unitHandle;
            follow.target = task.target;
            // The follow task has a lower priority than this one and waits behind it in the same
            // slot. Task records sit in a fixed array, so the reference to the running task stays
            // valid through the insertion.
            IssueFunyaUnitTask(context, follow);
        }
        if (source != nullptr) {
            // Thrown out of the source: a given direction, else a random hop outward.
            const varo::TVector3 from = source->position;
            subject.slot->jumpStart[0] = from.x;
            subject.slot->jumpStart[1] = from.y;
            subject.slot->jumpStart[2] = from.z;
            FUNYA_THROW_REQ toss;
            toss.position[0] = from.x;
            toss.position[1] = from.y + 0.3f;
            toss.position[2] = from.z;
            if (FindCmdArg(task.params, "DIR"_h) != nullptr) {
                const varo::TVector3 dir = GetCmdParamVector(task.params, "DIR"_h);
                toss.velocity[0] = dir.x;
                toss.velocity[1] = dir.y;
                toss.velocity[2] = dir.z;
            } else {
                float x = 2.0f * CommandDraw5() - 1.0f;
                float z = 2.0f * CommandDraw5() - 1.0f;
                const float length = std::sqrt(x * x + z * z);
                // The random direction is brought to length one, so the horizontal speed is 2.5
                // whatever was drawn. A draw of exactly zero length falls back to +x instead of
                // dividing by zero.
                x = length > 0.0f ? x / length : 1.0f;
                z = length > 0.0f ? z / length : 0.0f;
                toss.velocity[0] = x * 2.5f;
                // The upward speed lies between 5 and 10: a draw of 0.5 gives (1 + 2) * 2.5 = 7.5.
                toss.velocity[1] = (2.0f * CommandDraw5() + 2.0f) * 2.5f;
                toss.velocity[2] = z * 2.5f;
            }
            toss.life = FindCmdArg(task.params, "TIME"_h) != nullptr ? GetCmdParamFloat(task.params, "TIME"_h)
                                                                     : 1.5f * CommandDraw5() + 0.5f;
            charas.ThrowAsParticle(unit.charaHandle, toss);
        } else {
            // Placed at its point.
            const varo::TVector3 at = GetCmdParamVector(task.params, "POS"_h);
            FUNYA_MOVE_REQ place;
            place.m_dir[0] = at.x;
            place.m_dir[1] = at.y;
            place.m_dir[2] = at.z;
            place.m_targetYaw = GetCmdParamFloat(task.params, "ROT"_h);
            place.m_reqFlags = kFunyaReqPlace;
            charas.SetMoveRequest(unit.charaHandle, place);
        }
    }
    // In flight: the character is placed on its particle, never below the point it was thrown
    // from (it must not sink through the floor it left), facing as the source faces.
    if (const CFunyaCharaManager::PARTICLE_OBJ* particle = charas.GetParticleObj(unit.charaHandle)) {
        FUNYA_MOVE_REQ place;
        // With the place flag set, m_dir carries a world position and not a direction. The request
        // is renewed on each run as long as the particle exists, because MoveChara clears it every
        // frame.
        place.m_dir[0] = particle->position[0];
        place.m_dir[1] = std::max(particle->position[1], subject.slot->jumpStart[1]);
        place.m_dir[2] = particle->position[2];
        const MapObject* self = FieldObjectOf(chara.m_charaHandle);
        place.m_targetYaw = source != nullptr ? source->rotation.y : (self != nullptr ? self->rotation.y : 0.0f);
        place.m_mode = kFunyaMoveNone;
        place.m_reqFlags = kFunyaReqPlace;
        charas.SetMoveRequest(unit.charaHandle, place);
        return kFunyaTaskRunning;
    }
    // A reset on a character that is already active ends here: it has been moved, and it is not
    // shown or animated a second time.
    if (reset && charas.IsObjectActive(unit.charaHandle)) return kFunyaTaskFinished;
    charas.RequestShow(unit.charaHandle);
    chara.m_active = 1;
    if (GetCmdParamInt(task.params, "DIRECT"_h) == 0) {
        PlayTaskAction(subject, GetCmdParamInt(task.params, "BTL"_h) != 0 ? "出現2"_h : "出現"_h);
        if (unit.wild != 0) {
            // This command is issued from a task, so the next command pass turns it into a task,
            // which then waits in the queue until the appearing action has ended.
            FUNYA_CMD act = CommandFor(kFunyaCmdPlayAct, unit.unitHandle);
            SetKeyedSlot12(act.params, "ACT"_h, static_cast<int32_t>("野良フニャ出現"_h));
            IssueFunyaCommand(context, act);
        }
    }
    charas.HoldAction(unit.charaHandle);
    return kFunyaTaskFinished;
}

int32_t RunDisappearTask(FUNYA_CMD_CTX& context, FUNYA_TASK& task) {
    TaskSubject subject;
    if (!ResolveTask(context, task, subject)) return kFunyaTaskFinished;
    FUNYA_UNIT& unit = *subject.unit;
    const bool away = GetCmdParamInt(task.params, "AWAY"_h) != 0;
    if (task.firstRun != 0) {
        const bool wasThere = unit.present != 0 && unit.leaving == 0;
        if (away) {
            unit.leaving = 1;
        } else {
            unit.present = 0;
        }
        // A unit that was not visible needs no vanishing action. The presence bytes have been
        // changed all the same, so the request still counts.
        if (!wasThere) return kFunyaTaskFinished;
        if (GetCmdParamInt(task.params, "RECALL"_h) != 0) {
            unit.called = 0;
            // Sums in 64 bits and clamps to the range of the 16-bit field: 32000 with a bonus of
            // 1000 gives 33000 and is stored as 32767, and a negative sum becomes 0.
            const int64_t full = int64_t{unit.stats[0]} + static_cast<int32_t>(unit.bonusStats[0]);
            unit.hitPoints = static_cast<int16_t>(full < 0 ? 0 : (full > 32767 ? 32767 : full));
        }
        PlayTaskAction(subject, GetCmdParamInt(task.params, "BTL"_h) != 0 ? "消え2"_h : "消え"_h);
        // The second run comes only after the action started above has stopped, because the task
        // pass holds back tasks of this class while their action plays. That is why the code below
        // can hide the character at once.
        return kFunyaTaskRunning;
    }
    // The vanishing action has ended.
    subject.chara->m_showState = kFunyaHideRequested;
    subject.chara->m_active = 0;
    if (away && unit.wild != 0) unit.remove = 1;
    // A real disappearance empties the queue, since what is left was meant for a funya in the
    // field. Going away for a time, or NOT_RESET, keeps the tasks that follow.
    const bool keepQueue = away || GetCmdParamInt(task.params, "NOT_RESET"_h) != 0;
    return keepQueue ? kFunyaTaskFinished : kFunyaTaskFinishedDropRest;
}

int32_t RunCallTask(FUNYA_CMD_CTX& context, FUNYA_TASK& task) {
    TaskSubject subject;
    // ResolveTask has to come first, because the two tests after it read the unit it fills in. A
    // unit that has already been called ends here, so the calling action is not repeated.
    if (!ResolveTask(context, task, subject) || !IsLeaderUnit(*subject.unit) || subject.unit->called != 0) {
        return kFunyaTaskFinished;
    }
    // Running keeps the task at the head, so the call is made after the jump action instead of
    // being lost.
    if (IsCharaBusy(*subject.chara)) return kFunyaTaskRunning;
    PlayTaskAction(subject, "呼び出し"_h);
    subject.unit->called = 1;
    return kFunyaTaskFinished;
}

int32_t RunClearCallTask(FUNYA_CMD_CTX& context, FUNYA_TASK& task) {
    TaskSubject subject;
    if (ResolveTask(context, task, subject) && IsLeaderUnit(*subject.unit)) subject.unit->called = 0;
    return kFunyaTaskFinished;
}

int32_t RunPlayActTask(FUNYA_CMD_CTX& context, FUNYA_TASK& task) {
    TaskSubject subject;
    if (!ResolveTask(context, task, subject)) return kFunyaTaskFinished;
    if (IsCharaBusy(*subject.chara)) return kFunyaTaskRunning;
    // The parameter holds the action's hash as a signed int; the cast gives back the same 32 bits.
    PlayTaskAction(subject, static_cast<uint32_t>(GetCmdParamInt(task.params, "ACT"_h)));
    return kFunyaTaskFinished;
}

// ---- ranged and leap attacks ----


float WrapFunyaAngle(float angle) {
    while (angle > kFunyaTaskPi) angle -= 2.0f * kFunyaTaskPi;
    while (angle < -kFunyaTaskPi) angle += 2.0f * kFunyaTaskPi;
    return angle;
}

// Writes a turn in place to `yaw` unless the unit already faces it; true when facing.
bool TurnTowardYaw(TaskSubject& subject, const MapObject& self, float yaw) {
    // The difference is wrapped to the half circle first. From a rotation of -3.0 to a yaw of 3.0
    // the plain difference is 6.0, but the wrapped one is about -0.28, which is the real angle
    // between the two.
    if (std::fabs(WrapFunyaAngle(yaw - self.rotation.y)) <= kFacingTolerance) return true;
    FUNYA_MOVE_REQ request;
    request.m_pos[0] = self.position.x;
    request.m_pos[1] = self.position.y;
    request.m_pos[2] = self.position.z;
    request.m_yaw = self.rotation.y;
    request.m_targetYaw = yaw;
    request.m_mode = kFunyaMoveTurn;
    subject.charas->SetMoveRequest(subject.unit->charaHandle, request);
    return false;
}

// Writes a turn in place toward (x, z) unless the unit already faces it; true when facing.
bool TurnTowardPoint(TaskSubject& subject, const MapObject& self, float x, float z) {
    return TurnTowardYaw(subject, self, std::atan2(x - self.position.x, z - self.position.z));
}

// The field object of a task's battle-character target while that character is active; null
// otherwise.
MapObject* ActiveBattleTargetObject(const FUNYA_TARGET& target) {
    CBattleManager* battle = target.kind == kFunyaTargetBattleChara ? GetBattleManager() : nullptr;
    const BtlCharaWork* work = battle != nullptr ? battle->GetChara(static_cast<uint32_t>(target.value)) : nullptr;
    return work != nullptr && work->active != 0 ? FieldObjectOf(work->objectHandle) : nullptr;
}

bool FunyaPartObstaclePosition(CBattleManager& battle, const CBattleCharaPartData& part, varo::TVector3& out) {
    if (part.disabled != 0 || part.colKey == 0) return false;
    // A breakable part stops counting once it is broken or if it has no hit points to lose. A part
    // with a target priority counts regardless of that.
    const bool breakable = part.breakable != 0 && part.broken == 0 && part.maxHp > 0;
    const bool targetable = part.targetPriority != 0;
    if (!breakable && !targetable) return false;
    const COL_INFO* shape = battle.m_colList.FindEntry(part.colKey);
    if (shape == nullptr) return false;
    // The fourth column of the 3x4 transform is its translation, so this is the place of the
    // part's shape in the world.
    out = varo::TVector3(shape->transform.m[0][3], shape->transform.m[1][3], shape->transform.m[2][3]);
    return true;
}

bool FunyaAimPoint(const FUNYA_TARGET& target, varo::TVector3& out) {
    const MapObject* object = ActiveBattleTargetObject(target);
    if (object == nullptr) return false;
    out = object->position;
    CBattleManager* battle = GetBattleManager();
    const BtlCharaWork* work = battle != nullptr ? battle->GetChara(static_cast<uint32_t>(target.value)) : nullptr;
    const CBattleCharaPartData* part = work != nullptr ? PickBtlTargetPart(*battle, *work) : nullptr;
    varo::TVector3 place;
    // The character's own position is the default, and the chosen part's shape replaces it only
    // when that part qualifies. The function fails only when the target has no object to aim at.
    if (part != nullptr && FunyaPartObstaclePosition(*battle, *part, place)) out = place;
    return true;
}

float HorizontalDistanceSquared(const MapObject& a, const MapObject& b) {
    const float dx = b.position.x - a.position.x;
    const float dz = b.position.z - a.position.z;
    return dx * dx + dz * dz;
}

int32_t RunRangedAttack(FUNYA_CMD_CTX& context, FUNYA_TASK& task, TaskSubject& subject, int32_t type) {
    const FUNYA_UNIT& unit = *subject.unit;
    const FUNYA_UNIT* leader = GetFunyaSquadLeaderOf(unit);
    const FUNYA_CHARA* leaderChara = leader != nullptr ? subject.charas->GetChara(leader->charaHandle) : nullptr;
    if (unit.present == 0 || unit.leaving != 0 || IsCharaBusy(*subject.chara) || leaderChara == nullptr ||
        leaderChara->m_lastMoveMode == kFunyaMoveRun) {
        return kFunyaTaskFinished;
    }
    const MapObject* target = ActiveBattleTargetObject(task.target);
    const MapObject* self = FieldObjectOf(subject.chara->m_charaHandle);
    if (target == nullptr || self == nullptr) return kFunyaTaskFinished;
    // Keep near the leader, shooting only from a stand.
    FUNYA_TASK follow = task;
    // The copy is pointed at the leader while the queued task keeps the enemy as its target.
    // RunFollowTask then steers the unit, and its result is not used here.
    follow.target = FUNYA_TARGET{leader->unitHandle, kFunyaTargetUnit};
    RunFollowTask(context, follow);
    // This mode is the one the character last moved with, not the one just requested, so the unit
    // fires only after it has really come to a stand or turned in place.
    const int32_t mode = subject.chara->m_lastMoveMode;
    if (mode != kFunyaMoveStop && mode != kFunyaMoveTurn) return kFunyaTaskRunning;
    const MapObject* leaderObject = FieldObjectOf(leaderChara->m_charaHandle);
    // Distances are compared squared, so 9 stands for three units from the leader.
    if (leaderObject == nullptr || HorizontalDistanceSquared(*self, *leaderObject) > 9.0f) return kFunyaTaskRunning;
    // A turn writes a new move request after the one RunFollowTask sent in this run, and the shot
    // waits until the unit faces its target.
    if (!TurnTowardPoint(subject, *self, target->position.x, target->position.z)) return kFunyaTaskRunning;
    // About two draws in three end in a waiting action with a value between 1.0 and 1.5. The queue
    // holds the task while that action plays and then draws again, so the shots come at uneven
    // intervals.
    if (CommandDraw5() > 0.35f) {
        FUNYA_ACTION_REQ wait = ActionNamed("攻撃遠待機1L"_h);
        wait.value = 0.5f * CommandDraw5() + 1.0f;
        subject.slot->actionHandle = subject.charas->PlayAction(unit.charaHandle, wait);
        return kFunyaTaskRunning;
    }
    // Type 2 always uses the first of these two actions, and no draw is made for it. Type 1 picks
    // one of the two at even odds.
    const uint32_t action = type == 2 || CommandDraw5() <= 0.5f ? "攻撃遠2"_h : "攻撃遠1"_h;
    subject.slot->actionHandle = subject.charas->PlayAction(unit.charaHandle, ActionNamed(action));
    CFunyaManager* manager = GetFunyaManager();
    // The shot is fired only when its action has started, so nothing leaves a funya that could not
    // play the attack.
    if (subject.slot->actionHandle != 0 && manager != nullptr) {
        FUNYA_WEAPON_REQ shot;
        shot.kind = type == 1 ? kFunyaWeaponProjectile : kFunyaWeaponMagic;
        shot.unitHandle = unit.unitHandle;
        shot.targetHandle = target->handle;
        shot.targetPosition[0] = target->position.x;
        shot.targetPosition[1] = target->position.y;
        shot.targetPosition[2] = target->position.z;
        if (target->charaSize.valid != 0) {
            shot.targetHeight = target->charaSize.height;
            shot.targetRadius = target->charaSize.radius;
        }
        manager->GetWeapons().Fire(shot);
    }
    return kFunyaTaskRunning;
}

// Tells a parameter that was given from one that is missing. RunLeapAttack needs this because a
// POS at the origin is a valid point and could not be told apart by its value.
bool HasCmdParam(const FUNYA_CMD_PARAMS& params, uint32_t nameHash) {
    for (const FUNYA_CMD_PARAM& entry : params.entries) {
        if (entry.nameHash == nameHash && entry.set != 0) return true;
    }
    return false;
}

// A jump attack onto "POS" or the target character, once the unit no longer runs; until it
// leaps it keeps its battle distance from the target.
int32_t RunLeapAttack(FUNYA_CMD_CTX& context, TaskSubject& subject, const FUNYA_TASK& task) {
    const FUNYA_UNIT* leader = GetFunyaSquadLeaderOf(*subject.unit);
    if (IsCharaBusy(*subject.chara) || leader == nullptr || subject.charas->GetChara(leader->charaHandle) == nullptr) {
        return kFunyaTaskFinished;
    }
    const float t = 3.0f * CommandDraw5() + 9.0f;
    varo::TVector3 point;
    if (HasCmdParam(task.params, "POS"_h)) {
        point = GetCmdParamVector(task.params, "POS"_h);
    } else if (!FunyaAimPoint(task.target, point)) {
        return kFunyaTaskFinished;
    }
    const MapObject* self = FieldObjectOf(subject.chara->m_charaHandle);
    if (self == nullptr) return kFunyaTaskFinished;
    FUNYA_TASK steer = task;
    // Runs on a copy, so the battle movement can change its task record without touching the
    // queued one.
    RunBattleMoveTask(context, steer);
    if (subject.chara->m_lastMoveMode == kFunyaMoveRun) return kFunyaTaskRunning;
    float dx = point.x - self->position.x;
    float dz = point.z - self->position.z;
    const float length = std::sqrt(dx * dx + dz * dz);
    // Longer leaps are cut to 10 units with their direction kept: an offset of 12 and 16 has
    // length 20 and becomes 6 and 8. The jump vector then carries 9 and 12, and its height lies
    // between 0.2 and about 0.27.
    if (length > 10.0f) {
        dx *= 10.0f / length;
        dz *= 10.0f / length;
    }
    const float vector[3] = {1.5f * dx, t / 45.0f, 1.5f * dz};
    subject.charas->RequestJump(subject.unit->charaHandle, vector);
    // Its element trails it while it flies.
    if (CFunyaManager* manager = GetFunyaManager()) manager->SpawnFunyaUnitEffect(subject.unit->unitHandle, 0, false);
    return kFunyaTaskFinished;
}

// Task 7: the attack of "ATK_TYPE" (1 thrown, 2 magic, 3 leap); a new type starts afresh.
int32_t RunRangedOrLeapTask(FUNYA_CMD_CTX& context, FUNYA_TASK& task) {
    TaskSubject subject;
    if (!ResolveTask(context, task, subject)) return kFunyaTaskFinished;
    if (const CFunyaManager* manager = GetFunyaManager(); manager != nullptr && manager->attackBlocked != 0) {
        return kFunyaTaskFinished;
    }
    const int32_t type = GetCmdParamInt(task.params, "ATK_TYPE"_h);
    // The slot remembers the attack type between runs. A parameter refresh can change the type of
    // a queued task, and the first-run mark then makes the new attack begin from its start.
    if (type != subject.slot->lastAttackType) {
        subject.slot->lastAttackType = type;
        task.firstRun = 1;
    }
    int32_t result = kFunyaTaskFinished;
    if (type == 1 || type == 2) result = RunRangedAttack(context, task, subject, type);
    else if (type == 3) result = RunLeapAttack(context, subject, task);
    // Forgetting the type at the end makes the next attack start afresh even when it is of the
    // same type.
    if (result == kFunyaTaskFinished) subject.slot->lastAttackType = 0;
    return result;
}

// Task 24: the absorb shot leaves the funya's body (mode 1), the funya vanishes into the battle
// character (mode 2), and it waits while the battle holds it.
int32_t RunAbsorbTask(FUNYA_CMD_CTX& context, FUNYA_TASK& task) {
    TaskSubject subject;
    if (!ResolveTask(context, task, subject)) return kFunyaTaskFinished;
    FUNYA_UNIT& unit = *subject.unit;
    MapObject* self = FieldObjectOf(subject.chara->m_charaHandle);
    CFunyaManager* manager = GetFunyaManager();
    // Each battle mode is one step, and returning after a change of mode puts a pass between them:
    // stopping the action and starting the absorb in one, hiding the funya in a later one.
    if (unit.battleMode == 1) {
        subject.charas->StopAction(unit.charaHandle, false, 0);
        if (self != nullptr) StartFunyaAbsorbFromMotion(*self);
        unit.battleMode = 2;
        return kFunyaTaskRunning;
    }
    if (unit.battleMode == 2) {
        CBattleManager* battle = task.target.kind == kFunyaTargetBattleChara ? GetBattleManager() : nullptr;
        // If the battle character has gone before the funya vanished into it, the task ends here
        // and the funya stays visible and active.
        if (battle == nullptr || battle->GetChara(static_cast<uint32_t>(task.target.value)) == nullptr) {
            return kFunyaTaskFinished;
        }
        if (self != nullptr) self->flags0 = static_cast<uint8_t>(self->flags0 & ~kMapObjectVisible);
        subject.chara->m_active = 0;
        if (CGDDPlayData* play = GetPlayData()) IncSaturatedCount32(play->m_Permanent.m_AbsorbFunyaNum);
        unit.battleMode = 3;
        return kFunyaTaskRunning;
    }
    const FUNYA_ABSORB* record = manager != nullptr ? GetFunyaAbsorb(manager->GetAbsorbs(), unit.unitHandle) : nullptr;
    // The record must name this very unit, since a record taken over by another unit says nothing
    // about this one. Only the lost state ends the wait early; otherwise it lasts until the battle
    // mode returns to 0.
    if (record != nullptr && record->unitHandle == unit.unitHandle && record->state == kFunyaAbsorbLost) {
        return kFunyaTaskFinished;
    }
    return unit.battleMode != 0 ? kFunyaTaskRunning : kFunyaTaskFinished;
}

// The other tasks come with the rest of the funya's behaviour; until then they end at once.
constexpr TaskHandler kTaskHandlers[kFunyaTaskNone] = {
    &RunFollowTask,                                                                   // 0
    &RunWalkAndFaceTask,                                                              // 1
    &RunHeldAttackTask,                                                               // 2
    &RunBattleMoveTask,                                                               // 3
    &RunAttackRequestTask,                                                            // 4
    &RunOrderedCommandTask, &RunOrderedCommandTask,                                   // 5-6
    &RunRangedOrLeapTask,                                                             // 7
    nullptr,                                                                          // 8
    nullptr, nullptr,                                                                 // 9-10
    &RunStrongBlowTask,                                                               // 11
    &RunDeathTask,                                                                    // 12
    &RunKnockOverTask,                                                                // 13
    &RunSurpriseTask,                                                                 // 14
    nullptr, nullptr,                                                                 // 15-16
    &RunHeightTask,                                                                   // 17
    &RunPlayMotionTask,                                                               // 18
    &RunAppearTask,                                                                   // 19
    &RunDisappearTask,                                                                // 20
    &RunCallTask,                                                                     // 21
    &RunClearCallTask,                                                                // 22
    &RunSquadMotionTask,                                                              // 23
    &RunAbsorbTask,                                                                   // 24
    &RunHitAwayTask,                                                                  // 25
    &RunPlayActTask,                                                                  // 26
};

// The unit's funya character still plays the action the running task started.
bool IsFunyaUnitActing(const FUNYA_TASK_SLOT& slot) {
    // A zero handle means that the task started no action, so nothing has to be waited for.
    // Otherwise it must be this very action that plays; another one on the same character does not
    // count.
    const FUNYA_UNIT* unit = GetFunyaUnit(slot.unitHandle);
    if (unit == nullptr || slot.actionHandle == 0) return false;
    const CFunyaManager* manager = GetFunyaManager();
    return manager != nullptr && manager->GetCharaManager().IsActionPlaying(unit->charaHandle, slot.actionHandle);
}

}  // namespace funya_commands_detail

using namespace funya_commands_detail;

// ---- request list ----

bool FunyaRequestList::Push(int32_t kind, uint32_t unitHandle, const void* payload, uint32_t size) {
    // Records are appended at m_count, and that record must also be free: a kind of none is what
    // marks it so. The size test keeps the copy below inside the payload.
    if (m_count >= kCapacity || m_records[m_count].kind != kFunyaRequestNone || size > kFunyaRequestPayloadSize) {
        return false;
    }
    FUNYA_REQUEST_ENTRY& record = m_records[m_count];
    // Wiping the record first means that a payload shorter than the last one leaves no old bytes
    // behind it.
    record = FUNYA_REQUEST_ENTRY{};
    record.kind = kind;
    ++m_count;
    record.unitHandle = unitHandle;
    if (payload != nullptr && size != 0) std::memcpy(record.payload, payload, size);
    return true;
}

void FunyaRequestList::Compact() {
    uint32_t kept = 0;
    for (uint32_t i = 0; i < kCapacity; ++i) {
        if (m_records[i].kind == kFunyaRequestNone) continue;
        // A record already in its place must be left alone, since the copy followed by the reset
        // would erase it. Records at 0, 2 and 5 end up at 0, 1 and 2 in the same order, with a
        // count of 3.
        if (i != kept) {
            m_records[kept] = m_records[i];
            m_records[i] = FUNYA_REQUEST_ENTRY{};
        }
        ++kept;
    }
    m_count = kept;
}

void FunyaRequestList::Clear() {
    for (FUNYA_REQUEST_ENTRY& record : m_records) record = FUNYA_REQUEST_ENTRY{};
    m_count = 0;
}

template <class P>
P ReadFunyaRequestPayload(const FUNYA_REQUEST_ENTRY& entry) {
    // The payload is copied out byte by byte, so the record needs no special alignment, but P has
    // to be a plain type that can be copied this way. The check makes sure that the read stays
    // inside the record.
    static_assert(sizeof(P) <= kFunyaRequestPayloadSize);
    P payload;
    std::memcpy(&payload, entry.payload, sizeof payload);
    return payload;
}
// The template's body lives in this source file, so each payload type that other sources read
// needs a line here; without one the program does not link.
template FUNYA_APPEAR_REQ ReadFunyaRequestPayload<FUNYA_APPEAR_REQ>(const FUNYA_REQUEST_ENTRY&);
template FUNYA_HOLD_REQ ReadFunyaRequestPayload<FUNYA_HOLD_REQ>(const FUNYA_REQUEST_ENTRY&);
template FUNYA_SQUAD_MOTION_REQ ReadFunyaRequestPayload<FUNYA_SQUAD_MOTION_REQ>(const FUNYA_REQUEST_ENTRY&);
template FunyaOrderRequest ReadFunyaRequestPayload<FunyaOrderRequest>(const FUNYA_REQUEST_ENTRY&);
template FUNYA_WALK_REQ ReadFunyaRequestPayload<FUNYA_WALK_REQ>(const FUNYA_REQUEST_ENTRY&);

void RunFunyaRequests(CFunyaManager& manager) {
    FunyaRequestList& list = manager.GetRequests();
    if (list.GetCount() == 0) return;
    // The loop covers the whole capacity and not just the count at the start. A request that a
    // handler adds goes behind the ones already listed and is therefore still handled in this
    // pass.
    for (uint32_t i = 0; i < FunyaRequestList::kCapacity; ++i) {
        FUNYA_REQUEST_ENTRY& entry = list.At(i);
        if (entry.kind == kFunyaRequestNone) continue;
        const int32_t kind = entry.kind;
        if (kind > 0 && kind < kFunyaRequestKindCount && kRequestHandlers[kind] != nullptr) {
            kRequestHandlers[kind](manager, entry, GetFunyaUnit(entry.unitHandle));
        }
        entry.kind = kFunyaRequestNone;  // every request is handled once
    }
    list.Compact();
}

// ---- command list ----

bool IssueFunyaCommand(FUNYA_CMD_CTX& context, const FUNYA_CMD& command) {
    uint16_t freeNode = kNoNode;
    for (uint16_t n = context.head; n != kNoNode; n = context.nodes[n].next) {
        const FUNYA_CMD& listed = context.nodes[n].cmd;
        // A command counts as listed already when its index, unit and target match. Its parameters
        // are not compared, so the first one stays and the newer parameters are lost; the caller
        // sees this as false.
        if (listed.index == command.index && listed.unit == command.unit && listed.target == command.target) {
            return false;
        }
    }
    for (uint16_t n = 0; n < std::size(context.nodes); ++n) {
        if (context.nodes[n].inUse == 0) {
            freeNode = n;
            break;
        }
    }
    if (freeNode == kNoNode) return false;
    FUNYA_CMD_NODE& node = context.nodes[freeNode];
    node.cmd = command;
    node.inUse = 1;
    node.next = kNoNode;
    // Before the first listed node of lower priority, else at the end.
    uint16_t* link = &context.head;
    while (*link != kNoNode && context.nodes[*link].cmd.priority >= command.priority) link = &context.nodes[*link].next;
    // Inserting 3 into priorities 5, 3, 1 puts it behind the existing 3, so equals run in order of
    // issue. Walking a pointer to the link makes the head no special case.
    node.next = *link;
    *link = freeNode;
    return true;
}

uint32_t CountFunyaCommands(const FUNYA_CMD_CTX& context) {
    uint32_t count = 0;
    for (uint16_t n = context.head; n != kNoNode; n = context.nodes[n].next) ++count;
    return count;
}

// The pointer leads into the list's own node. It is good only until that command is handled,
// because the node is then reset and may be given to another command.
const FUNYA_CMD* FindFunyaCommand(const FUNYA_CMD_CTX& context, int32_t index, uint32_t unit) {
    for (uint16_t n = context.head; n != kNoNode; n = context.nodes[n].next) {
        if (context.nodes[n].cmd.index == index && context.nodes[n].cmd.unit == unit) return &context.nodes[n].cmd;
    }
    return nullptr;
}

void RestartSelfActTimer(FUNYA_CMD_CTX& context) {
    varo::IRand* random = varo::GetRandomChannel(0);
    context.selfActTimer = 2.0f * (random != nullptr ? random->RandFloat() : 0.0f) + 2.0f;
    // The expiry mark has to be cleared together with the timer, because IsSelfActAllowed accepts
    // either of the two.
    context.timerExpired = 0;
}

bool IsSelfActAllowed(const FUNYA_CMD_CTX& context) {
    // The timer starts at -1, so the first self-initiated action is allowed at once.
    return context.timerExpired != 0 || context.selfActTimer <= 0.0f;
}

void TickSelfActTimer(FUNYA_CMD_CTX& context, float dt) {
    if (context.selfActTimer > 0.0f) {
        context.selfActTimer -= dt;
        // Stepping exactly onto zero does not set the mark, but IsSelfActAllowed also accepts a
        // timer of zero or less, so no frame is lost.
        if (context.selfActTimer < 0.0f) context.timerExpired = 1;
    }
}

void RunFunyaCommands(FUNYA_CMD_CTX& context, float dt) {
    // The order of the pass matters: the timer first, so that commands see its new state, then the
    // events, whose handlers issue commands, then the command list, which queues the tasks.
    TickSelfActTimer(context, dt);
    // Events: one pass, reaching those that handlers post meanwhile; the queue is empty after.
    FunyaRequestQueue& events = GetFunyaRequestQueue();
    FUNYA_REQUEST event;
    while (events.Pop(&event)) {
        if (event.kind < kFunyaEventKindCount && kEventHandlers[event.kind] != nullptr) kEventHandlers[event.kind](context, event);
    }
    // Commands: every handler returns "done", so each listed node is handled once and returned;
    // commands issued meanwhile are appended and reached in the same walk.
    while (context.head != kNoNode) {
        const uint16_t n = context.head;
        // The command is copied and its node released before the handler runs. The handler can
        // then issue the same command again without being refused as a duplicate, and can use the
        // node. The loop ends only on an empty list, so no handler may keep reissuing its own
        // command.
        const FUNYA_CMD command = context.nodes[n].cmd;
        context.head = context.nodes[n].next;
        ResetNode(context.nodes[n]);
        if (command.index >= 0 && command.index < kFunyaCmdNone) {
            if (CommandHandler handler = CommandHandlerOf(command.index)) handler(context, command);
        }
    }
}

// ---- unit tasks ----

const FUNYA_TASK_INFO* GetFunyaTaskInfo(int32_t task) {
    return task >= 0 && task < kFunyaTaskNone ? &kTaskTable[task] : nullptr;
}

FUNYA_TASK_SLOT* GetFunyaTaskSlot(FUNYA_CMD_CTX& context, uint32_t unit) {
    FUNYA_TASK_SLOT* slot = SlotOf(context, unit);
    // A slot still holding another unit's tasks is treated as none, so a stale handle cannot reach
    // the unit that took its place.
    return slot != nullptr && slot->unitHandle == unit ? slot : nullptr;
}

bool InsertFunyaTask(FUNYA_TASK_SLOT& slot, const FUNYA_TASK& task, int16_t priority, uint8_t update, float delay) {
    FUNYA_TASK* free = nullptr;
    for (FUNYA_TASK& queued : slot.tasks) {
        if (queued.inUse != 0 && queued.task == task.task && queued.unit == task.unit) {
            // An update renews the first queued task of the same number for this unit, whatever
            // its target, and makes it start afresh. Its priority, delay and place in the queue
            // stay as they were.
            if (update != 0) {
                queued.target = task.target;
                queued.params = task.params;
                queued.firstRun = 1;
                return true;
            }
            // Without update, a task with the same target only takes the new parameters, and the
            // result is false because nothing was added. A different target falls through and gets
            // a record of its own.
            if (queued.target == task.target) {
                queued.params = task.params;
                return false;
            }
        }
        if (queued.inUse == 0 && free == nullptr) free = &queued;
    }
    if (free == nullptr) return false;
    *free = task;
    free->delay = delay;
    free->priority = priority;
    free->firstRun = 1;
    free->done = 0;
    free->inUse = 1;
    const uint8_t index = static_cast<uint8_t>(free - slot.tasks);
    uint8_t* link = &slot.head;
    while (*link != kFunyaTaskEnd && slot.tasks[*link].priority >= priority) link = &slot.tasks[*link].next;
    // A new task goes behind those of equal priority: 100 added to 310, 100, 40 comes between 100
    // and 40. One with a higher priority than the head takes over at the next pass, and the
    // interrupted task stays queued and goes on afterwards.
    free->next = *link;
    *link = index;
    return true;
}

bool CopyCmdParam(FUNYA_CMD_PARAMS& destination, uint32_t nameHash, const FUNYA_CMD_PARAMS& source) {
    // The whole entry is copied, so the value keeps its type. If the source lacks the name or the
    // destination has no slot for it, the destination is left unchanged.
    const CMD_ARG_ENTRY* entry = nameHash != 0 ? FindCmdArg(source, nameHash) : nullptr;
    if (entry == nullptr) return false;
    CMD_ARG_ENTRY* slot = destination.FindSlot(nameHash);
    if (slot == nullptr) return false;
    *slot = *entry;
    return true;
}

void InitFunyaTaskReq(FUNYA_TASK_REQ& request) {
    request = FUNYA_TASK_REQ{};
}

bool FinishFunyaTasks(FUNYA_CMD_CTX& context, uint32_t unit, int32_t task) {
    FUNYA_TASK_SLOT* slot = GetFunyaUnit(unit) != nullptr ? SlotOf(context, unit) : nullptr;
    if (slot == nullptr) return false;
    // A slot that holds another unit has no tasks of this one, so there is nothing left to finish
    // and that counts as success.
    if (slot->unitHandle != unit) return true;
    for (FUNYA_TASK& queued : slot->tasks) {
        if (queued.inUse != 0 && queued.task == task) queued.done = 1;
    }
    return true;
}

bool IssueFunyaUnitTask(FUNYA_CMD_CTX& context, const FUNYA_TASK_REQ& request) {
    FUNYA_TASK_SLOT* slot = SlotOf(context, request.unit);
    const FUNYA_TASK_INFO* info = GetFunyaTaskInfo(request.task);
    if (slot == nullptr || info == nullptr) return false;
    if (slot->unitHandle != request.unit) {
        // The slot changes hands: the former unit's tasks are dropped, but the enabled switch is
        // carried over, since the reset would put it back to its default.
        const uint8_t enabled = slot->tasksEnabled;
        ResetFunyaTaskSlot(*slot);
        slot->tasksEnabled = enabled;
        slot->unitHandle = request.unit;
    }
    context.tasksQueued = 1;
    // An override replaces the class, not the base priority. Task 11 normally gets 10 + 300 = 310;
    // with an override of 200 it would get 210. An override of -1 means none, so that value cannot
    // be used as a priority.
    const int32_t added = request.priorityOverride != -1 ? request.priorityOverride : info->taskClass;
    FUNYA_TASK task;
    task.task = request.task;
    task.unit = request.unit;
    task.target = request.target;
    task.params = request.params;
    return InsertFunyaTask(*slot, task, static_cast<int16_t>(info->basePriority + added), request.update, request.delay);
}

bool HasFunyaTask(const FUNYA_CMD_CTX& context, uint32_t unit, int32_t task) {
    // SlotOf takes a context it may write to, hence the cast; nothing is changed through it here.
    const FUNYA_TASK_SLOT* slot = SlotOf(const_cast<FUNYA_CMD_CTX&>(context), unit);
    if (slot == nullptr || slot->unitHandle != unit) return false;
    for (const FUNYA_TASK& queued : slot->tasks) {
        // Tasks already marked as done count as well, as long as they have not left the queue.
        if (queued.inUse != 0 && queued.task == task) return true;
    }
    return false;
}

int32_t GetFunyaHeadTask(const FUNYA_CMD_CTX& context, uint32_t unit) {
    const FUNYA_TASK_SLOT* slot = SlotOf(const_cast<FUNYA_CMD_CTX&>(context), unit);
    if (slot == nullptr || slot->unitHandle != unit || slot->head == kFunyaTaskEnd) return kFunyaTaskNone;
    return slot->tasks[slot->head].task;
}

void PopFunyaHeadTask(FUNYA_TASK_SLOT& slot) {
    if (slot.head == kFunyaTaskEnd) return;
    FUNYA_TASK& head = slot.tasks[slot.head];
    // The link must be read before the record is reset, since the reset wipes it.
    slot.head = head.next;
    ResetTask(head);
}

void FreeFunyaTasks(FUNYA_TASK_SLOT& slot) {
    for (FUNYA_TASK& task : slot.tasks) ResetTask(task);
    slot.head = kFunyaTaskEnd;
}

void ResetFunyaTaskSlot(FUNYA_TASK_SLOT& slot) {
    slot = FUNYA_TASK_SLOT{};
}

void ResetFunyaCommandContext(FUNYA_CMD_CTX& context) {
    for (FUNYA_TASK_SLOT& slot : context.slots) ResetFunyaTaskSlot(slot);
    for (FUNYA_CMD_NODE& node : context.nodes) ResetNode(node);
    context.head = kNoNode;
    // A negative timer allows the first self-started action at once, with no expiry mark needed.
    context.selfActTimer = -1.0f;
    context.timerExpired = 0;
    context.suspendTasks = 0;
    context.tasksQueued = 0;
}

void RunFunyaUnitTasks(FUNYA_CMD_CTX& context, float dt) {
    // Nothing issued since every queue was last seen empty: no slot has a task to run or free
    // (a task leaves its queue only as a reset record).
    if (context.tasksQueued == 0) return;
    context.tasksQueued = 0;  // a task issued during the pass sets it again
    bool queued = false;
    for (FUNYA_TASK_SLOT& slot : context.slots) {
        // While tasks are suspended the queues are emptied, not paused, so nothing comes back when
        // the suspension ends.
        if (context.suspendTasks != 0) {
            FreeFunyaTasks(slot);
            continue;
        }
        if (slot.head == kFunyaTaskEnd) continue;
        queued = true;  // still holds a task after this pass unless it ends the last one below
        // A disabled slot keeps its tasks and their delays as they are and takes them up again
        // once it is enabled.
        if (slot.tasksEnabled == 0) continue;
        // A task finished from outside (FinishFunyaTasks) still waits out its delay and its action
        // and runs once more; it leaves the queue after that run.
        FUNYA_TASK& task = slot.tasks[slot.head];
        if (task.delay > 0.0f) {
            // Only the head's delay runs down, so a task behind others starts its wait when it
            // gets to the front. A delay of 0.03 with steps of 0.02 is spent on the second pass,
            // and the task runs in that same pass.
            task.delay -= dt;
            if (task.delay > 0.0f) continue;
        }
        const FUNYA_TASK_INFO* info = GetFunyaTaskInfo(task.task);
        // Tasks of class 300 break in on a playing action; the others wait until the action
        // started by an earlier run has ended.
        if ((info == nullptr || info->taskClass != 300) && IsFunyaUnitActing(slot)) continue;
        // Cleared before the handler runs, so afterwards the handle names an action only if this
        // run started one.
        slot.actionHandle = 0;
        task.frameTime = dt;
        const TaskHandler handler = info != nullptr ? kTaskHandlers[task.task] : nullptr;
        // A task number without a handler counts as finished at once, so it cannot block the
        // queue.
        const int32_t result = handler != nullptr ? handler(context, task) : kFunyaTaskFinished;
        task.firstRun = 0;
        if (result == kFunyaTaskFinished || result == kFunyaTaskFinishedDropRest) task.done = 1;
        if (task.done == 0) continue;
        // This removes whatever is at the head, so the running task must still be there. A handler
        // may therefore queue for its own unit only tasks that do not rank above itself, as the
        // appear task does with its follow task.
        PopFunyaHeadTask(slot);
        if (result == kFunyaTaskFinishedDropRest) FreeFunyaTasks(slot);
    }
    // A slot counted above may have emptied in its own pass; it is looked at again next frame,
    // which then finds every queue empty.
    if (queued) context.tasksQueued = 1;
}

}  // namespace vesk
