// The funya command system inside the funya manager: requests (kinds 1-8, a list of 512 records
// in push order, each handled once by the next frame step), commands (indexes 0-25, a pool of
// 256 nodes on one priority-ordered list, each handled once), and unit tasks (indexes 0-26, eight
// per unit in a priority queue whose head alone runs, possibly over many frames). Events come
// from the event queue (funya_request_queue.h) and are handed out in the same pass as commands.
// Handlers are reached by indexing tables; an index without a handler is dropped at once. All
// storage is fixed; a full list, pool or queue refuses the new item and keeps what it holds.
// Main thread only.
#pragma once

#include <cstdint>

#include "game/funya/funya_types.h"
#include "game/world/funya_request_queue.h"

namespace vesk {

class CFunyaManager;

// ---- requests ----

enum FunyaRequestKind : int32_t {
    kFunyaRequestNone = 0,
    kFunyaRequestAppear = 1,
    kFunyaRequestHold = 4,
    kFunyaRequestSquadMotion = 5,
    kFunyaRequestSquadOrder = 6,
    kFunyaRequestWalk = 7,
    kFunyaRequestKindCount = 9,  // kinds 1-8
};

struct FUNYA_APPEAR_REQ {
    float position[3] = {};
    float yaw = 0.0f;
    uint8_t noFollow = 0;
    uint8_t direct = 0;
    uint8_t call = 0;
};
// Hold or release squad leaders; only-in-mode != 0 acts only while the play state's mode is set.
struct FUNYA_HOLD_REQ {
    uint8_t hold = 0;
    uint8_t release = 0;
    uint16_t onlyInMode = 0;
};
static_assert(sizeof(FUNYA_HOLD_REQ) == 4);

// An order to a squad (kind 6): the ordering battle character, the order's command value, its
// target (a battle character handle, 0 none), the kind byte (the order: 1 return, 2 go, 0 clear
// every squad's order), the squad slot (0: all five) and whether a target was found. It becomes
// the slot's squad order {order, {orderer, kind 3}, {target, kind 3}, extra = command value}.
struct FunyaOrderRequest {
    uint32_t orderer = 0;
    uint32_t command = 0;
    uint32_t target = 0;
    uint8_t kind = 2;
    uint8_t squad = 0;
    uint8_t found = 0;
};

// A squad's motion (kind 5): the leader is sent the squad motion command against the battle
// character, or its pending motion order is cancelled.
struct FUNYA_SQUAD_MOTION_REQ {
    int16_t squad = 0;  // party squad slot 1-5
    uint32_t actor = 0;  // name hash
    int32_t battleChara = 0;
    uint32_t cmdId = 0;
    uint32_t orderId = 0;
    uint32_t enter = 0;
    uint32_t enter2 = 0;
    uint32_t loop = 0;
    uint32_t loop2 = 0;
    uint32_t end = 0;
    uint32_t end2 = 0;
    float loopTime = 0.0f;
    uint8_t order = 0;
    uint8_t mimic = 0;
    uint8_t cancel = 0;
};
// Walk to a place and face a yaw (kind 7); `end` ends the unit's walks instead.
struct FUNYA_WALK_REQ {
    float position[3] = {};
    float yaw = 0.0f;
    uint8_t end = 0;
};

inline constexpr uint32_t kFunyaRequestPayloadSize = 64;  // room for the largest payload

struct FUNYA_REQUEST_ENTRY {
    int32_t kind = kFunyaRequestNone;  // 0: empty record
    uint32_t unitHandle = 0;  // 0: every unit, or none
    alignas(4) uint8_t payload[kFunyaRequestPayloadSize] = {};
};

class FunyaRequestList {
public:
    static constexpr uint32_t kCapacity = 512;

    // Writes the record at the count when fewer than 512 are listed and that record is empty;
    // false (nothing stored) otherwise.
    bool Push(int32_t kind, uint32_t unitHandle, const void* payload, uint32_t size);
    template <class P>
    bool Push(int32_t kind, uint32_t unitHandle, const P& payload) {
        static_assert(sizeof(P) <= kFunyaRequestPayloadSize);
        return Push(kind, unitHandle, &payload, sizeof payload);
    }
    // Moves the records whose kind is not 0 to the front in their order; the count follows.
    void Compact();
    void Clear();
    uint32_t GetCount() const { return m_count; }
    FUNYA_REQUEST_ENTRY& At(uint32_t index) { return m_records[index]; }
    const FUNYA_REQUEST_ENTRY& At(uint32_t index) const { return m_records[index]; }

private:
    uint32_t m_count = 0;
    FUNYA_REQUEST_ENTRY m_records[kCapacity];
};

// The payload of a record, as the kind's record type.
template <class P>
P ReadFunyaRequestPayload(const FUNYA_REQUEST_ENTRY& entry);

// ---- commands ----

inline constexpr int32_t kFunyaCmdNone = 26;
enum FunyaCommandIndex : int32_t {
    kFunyaCmdAttackRequest = 0,
    kFunyaCmdTechnique = 1,
    kFunyaCmdRangedOrLeap = 2,
    kFunyaCmdKnockOver = 4,
    kFunyaCmdSurprise = 5,
    kFunyaCmdHeight = 8,
    kFunyaCmdPlayMotion = 9,
    kFunyaCmdAppear = 10,
    kFunyaCmdDisappear = 11,
    kFunyaCmdCall = 12,
    kFunyaCmdClearCall = 13,
    kFunyaCmdStrongBlow = 15,
    kFunyaCmdDeath = 16,
    kFunyaCmdLeaveAndReturn = 17,
    kFunyaCmdSquadMotion = 18,
    kFunyaCmdAttackResponse = 20,
    kFunyaCmdWalk = 21,
    kFunyaCmdAbsorb = 22,
    kFunyaCmdHitAway = 23,
    kFunyaCmdPlayAct = 24,
};

struct FUNYA_CMD {
    int32_t index = kFunyaCmdNone;
    int16_t priority = 0;  // higher runs first
    uint32_t unit = 0;
    FUNYA_TARGET target;
    uint8_t flag = 0;
    FUNYA_CMD_PARAMS params;
};

struct FUNYA_CMD_NODE {
    FUNYA_CMD cmd;
    uint8_t inUse = 0;
    uint16_t next = 0xFFFFu;  // node index; 0xFFFF: the end
};

// ---- unit tasks ----

inline constexpr int32_t kFunyaTaskNone = 27;
enum FunyaTaskIndex : int32_t {
    kFunyaTaskFollow = 0,
    kFunyaTaskWalk = 1,
    kFunyaTaskHeldAttack = 2,
    kFunyaTaskBattleMove = 3,
    kFunyaTaskAttackRequest = 4,
    kFunyaTaskOrderedCmd = 5,
    kFunyaTaskTechnique = 6,
    kFunyaTaskRangedOrLeap = 7,
    kFunyaTaskRanged = 9,
    kFunyaTaskStrongBlow = 11,
    kFunyaTaskDeath = 12,
    kFunyaTaskKnockOver = 13,
    kFunyaTaskSurprise = 14,
    kFunyaTaskHeight = 17,
    kFunyaTaskPlayMotion = 18,
    kFunyaTaskAppear = 19,
    kFunyaTaskDisappear = 20,
    kFunyaTaskCall = 21,
    kFunyaTaskClearCall = 22,
    kFunyaTaskSquadMotion = 23,
    kFunyaTaskAbsorb = 24,
    kFunyaTaskHitAway = 25,
    kFunyaTaskPlayAct = 26,
};
inline constexpr uint32_t kFunyaTasksPerUnit = 8;
inline constexpr uint8_t kFunyaTaskEnd = 0xFFu;

struct FUNYA_TASK_INFO {
    int32_t task;
    int16_t taskClass;  // 300 may interrupt the unit's running action; 0 and 100 wait for it
    int16_t basePriority;
};
const FUNYA_TASK_INFO* GetFunyaTaskInfo(int32_t task);

struct FUNYA_TASK_REQ {
    int32_t task = kFunyaTaskNone;
    uint32_t unit = 0;
    FUNYA_TARGET target;
    FUNYA_CMD_PARAMS params;
    int32_t priorityOverride = -1;  // -1: the task's class
    float delay = -1.0f;  // -1: none
    uint8_t update = 0;  // a queued task of the same index takes the new target and restarts
};

struct FUNYA_TASK {
    int32_t task = kFunyaTaskNone;  // 27: free
    uint32_t unit = 0;
    FUNYA_TARGET target;
    FUNYA_CMD_PARAMS params;
    uint8_t firstRun = 0;
    uint8_t done = 0;
    float frameTime = 0.0f;
    float delay = -1.0f;
    int16_t priority = 0;
    uint8_t next = kFunyaTaskEnd;
    uint8_t inUse = 0;
};

struct FUNYA_TASK_SLOT {
    uint32_t unitHandle = 0;
    uint32_t actionHandle = 0;  // the action the running task started; cleared before each call
    uint32_t callActionHandle = 0;
    float jumpStart[3] = {};
    float steerDirection[3] = {};
    float taskTimer = -1.0f;
    int32_t lastAttackType = 0;
    uint8_t approaching = 0;
    uint8_t backingOff = 0;
    uint8_t faced = 0;  // the walk's goal reached and faced: its wait action started
    uint8_t tasksEnabled = 0;  // from the unit's creation to its release
    FUNYA_TASK tasks[kFunyaTasksPerUnit];
    uint8_t head = kFunyaTaskEnd;
};

// Results of a task handler.
enum FunyaTaskResult : int32_t {
    kFunyaTaskFinished = 0,
    kFunyaTaskFinishedDropRest = 1,
    kFunyaTaskRunning = 2,
};

struct FUNYA_CMD_CTX {
    FUNYA_TASK_SLOT slots[kFunyaUnitCount];
    FUNYA_CMD_NODE nodes[256];
    uint16_t head = 0xFFFFu;
    float selfActTimer = -1.0f;
    uint8_t timerExpired = 0;
    uint8_t suspendTasks = 0;  // while set, every unit's queue is emptied each frame
    // Set by every task issued, cleared by the unit-task pass that leaves every queue empty: while
    // clear, no slot holds a task and the pass returns at once.
    uint8_t tasksQueued = 0;
};

bool IssueFunyaCommand(FUNYA_CMD_CTX& context, const FUNYA_CMD& command);
uint32_t CountFunyaCommands(const FUNYA_CMD_CTX& context);
// The listed command of that index and unit, first in list order; null when none.
const FUNYA_CMD* FindFunyaCommand(const FUNYA_CMD_CTX& context, int32_t index, uint32_t unit);

// The entry of that name copied from `source` as a set would write it; false when the source
// lacks the name or the destination has no room for it.
bool CopyCmdParam(FUNYA_CMD_PARAMS& destination, uint32_t nameHash, const FUNYA_CMD_PARAMS& source);

// A task request as handlers start from: no task, target or parameters, no priority override,
// no delay, no update in place.
void InitFunyaTaskReq(FUNYA_TASK_REQ& request);
bool IssueFunyaUnitTask(FUNYA_CMD_CTX& context, const FUNYA_TASK_REQ& request);
// Every queued task of that index marked done (each leaves its queue when it would next run);
// false only for an invalid unit handle.
bool FinishFunyaTasks(FUNYA_CMD_CTX& context, uint32_t unit, int32_t task);
bool InsertFunyaTask(FUNYA_TASK_SLOT& slot, const FUNYA_TASK& task, int16_t priority, uint8_t update, float delay);
bool HasFunyaTask(const FUNYA_CMD_CTX& context, uint32_t unit, int32_t task);
// The head task's index, 27 when the queue is empty or the unit invalid.
int32_t GetFunyaHeadTask(const FUNYA_CMD_CTX& context, uint32_t unit);
FUNYA_TASK_SLOT* GetFunyaTaskSlot(FUNYA_CMD_CTX& context, uint32_t unit);
void PopFunyaHeadTask(FUNYA_TASK_SLOT& slot);
// Every task of the slot freed and its queue empty; its unit and enabled mark stay.
void FreeFunyaTasks(FUNYA_TASK_SLOT& slot);
void ResetFunyaTaskSlot(FUNYA_TASK_SLOT& slot);
void ResetFunyaCommandContext(FUNYA_CMD_CTX& context);

// The self-action timer runs down by dt; its expired flag is set as it passes 0.
void TickSelfActTimer(FUNYA_CMD_CTX& context, float dt);
// The next self-initiated action (for all units together) is allowed in 2 to 4 seconds (random
// channel 0).
void RestartSelfActTimer(FUNYA_CMD_CTX& context);
// A self-initiated action may start: the timer has expired, or was never started.
bool IsSelfActAllowed(const FUNYA_CMD_CTX& context);
// The frame step's first three passes, in this order.
void RunFunyaRequests(CFunyaManager& manager);
void RunFunyaCommands(FUNYA_CMD_CTX& context, float dt);
void RunFunyaUnitTasks(FUNYA_CMD_CTX& context, float dt);

}  // namespace vesk
