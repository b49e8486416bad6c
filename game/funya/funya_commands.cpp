// The funya command system: the request list, the command list, the unit task queues, their
// frame passes and the handler tables. The tables hold the handlers of what the squads and the
// scenes produce so far (appear and hold requests, the appear command); every other entry is
// empty, so its requests, events, commands and tasks end as soon as they are reached.
#include "game/funya/funya_commands.h"

#include <cstring>
#include <iterator>

#include "engine/foundation/hash.h"
#include "game/funya/funya_manager.h"
#include "game/funya/funya_units.h"

namespace vesk {
using varo::operator""_h;

namespace funya_commands_detail {

constexpr uint16_t kNoNode = 0xFFFFu;

// {task, class, base priority}; the class is added to the base unless a request overrides it.
constexpr FUNYA_TASK_INFO kTaskTable[kFunyaTaskNone] = {
    {0, 0, 0},     {1, 0, 55},    {2, 0, 10},    {3, 0, 20},    {4, 0, 35},    {5, 0, 40},    {6, 0, 30},
    {7, 0, 30},    {8, 0, 50},    {9, 0, 60},    {10, 0, 8},    {11, 300, 10}, {12, 300, 10}, {13, 300, 5},
    {14, 300, 0},  {15, 100, 0},  {16, 100, 0},  {17, 100, 0},  {18, 100, 0},  {19, 100, 0},  {20, 100, 0},
    {21, 100, 0},  {22, 100, 0},  {23, 100, 0},  {24, 100, 0},  {25, 300, 10}, {26, 100, 0},
};
static_assert(std::size(kTaskTable) == 27);

void ResetTask(FUNYA_TASK& task) {
    task = FUNYA_TASK{};
}

void ResetNode(FUNYA_CMD_NODE& node) {
    node = FUNYA_CMD_NODE{};
}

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
        command.target = unit->followTarget.kind != kFunyaTargetNone ? unit->followTarget : manager.GetPartyLeaderTarget();
    }
    SetCmdParamVector(command.params, "POS"_h,
                      varo::TVector3(payload.position[0], payload.position[1], payload.position[2]));
    SetCmdParamFloat(command.params, "ROT"_h, payload.yaw);
    SetKeyedSlot12(command.params, "DIRECT"_h, payload.direct);
    if (payload.call != 0) SetKeyedSlot12(command.params, "CALL"_h, 1);
    IssueFunyaCommand(manager.GetCommandContext(), command);
}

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
    if (payload.hold != 0) {
        SetLeaderHold(unit, 1);
        manager.ResetOrderStateForHold();
    }
    if (payload.release != 0) SetLeaderHold(unit, 0);
}

constexpr RequestHandler kRequestHandlers[kFunyaRequestKindCount] = {
    nullptr, &RunAppearRequest, nullptr, nullptr, &RunHoldRequest, nullptr, nullptr, nullptr, nullptr,
};

// ---- command handlers: each queues the unit's tasks; the node is then returned ----

using CommandHandler = void (*)(FUNYA_CMD_CTX&, const FUNYA_CMD&);

// The task request of a command: its unit, target and parameters; "DELAY" as the delay.
FUNYA_TASK_REQ TaskFromCommand(const FUNYA_CMD& command, int32_t task, bool delayed) {
    FUNYA_TASK_REQ request;
    request.task = task;
    request.unit = command.unit;
    request.target = command.target;
    request.params = command.params;
    if (delayed) request.delay = GetCmdParamFloat(command.params, "DELAY"_h);
    return request;
}

void RunAppearCommand(FUNYA_CMD_CTX& context, const FUNYA_CMD& command) {
    IssueFunyaUnitTask(context, TaskFromCommand(command, kFunyaTaskAppear, true));
}

CommandHandler CommandHandlerOf(int32_t index) {
    return index == kFunyaCmdAppear ? &RunAppearCommand : nullptr;
}

// ---- event and task handlers: filled by the behaviour code as it lands ----

using EventHandler = void (*)(FUNYA_CMD_CTX&, const FUNYA_REQUEST&);
constexpr EventHandler kEventHandlers[kFunyaEventKindCount] = {};

using TaskHandler = int32_t (*)(FUNYA_CMD_CTX&, FUNYA_TASK&);
constexpr TaskHandler kTaskHandlers[kFunyaTaskNone] = {};

// The unit's funya character still plays the action the running task started.
bool IsFunyaUnitActing(const FUNYA_TASK_SLOT& slot) {
    const FUNYA_UNIT* unit = GetFunyaUnit(slot.unitHandle);
    if (unit == nullptr || slot.actionHandle == 0) return false;
    const CFunyaManager* manager = GetFunyaManager();
    return manager != nullptr && manager->GetCharaManager().IsActionPlaying(unit->charaHandle, slot.actionHandle);
}

}  // namespace funya_commands_detail

using namespace funya_commands_detail;

// ---- request list ----

bool FunyaRequestList::Push(int32_t kind, uint32_t unitHandle, const void* payload, uint32_t size) {
    if (m_count >= kCapacity || m_records[m_count].kind != kFunyaRequestNone || size > kFunyaRequestPayloadSize) {
        return false;
    }
    FUNYA_REQUEST_ENTRY& record = m_records[m_count];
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
    static_assert(sizeof(P) <= kFunyaRequestPayloadSize);
    P payload;
    std::memcpy(&payload, entry.payload, sizeof payload);
    return payload;
}
template FUNYA_APPEAR_REQ ReadFunyaRequestPayload<FUNYA_APPEAR_REQ>(const FUNYA_REQUEST_ENTRY&);
template FUNYA_HOLD_REQ ReadFunyaRequestPayload<FUNYA_HOLD_REQ>(const FUNYA_REQUEST_ENTRY&);

void RunFunyaRequests(CFunyaManager& manager) {
    FunyaRequestList& list = manager.GetRequests();
    if (list.GetCount() == 0) return;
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
    node.next = *link;
    *link = freeNode;
    return true;
}

uint32_t CountFunyaCommands(const FUNYA_CMD_CTX& context) {
    uint32_t count = 0;
    for (uint16_t n = context.head; n != kNoNode; n = context.nodes[n].next) ++count;
    return count;
}

const FUNYA_CMD* FindFunyaCommand(const FUNYA_CMD_CTX& context, int32_t index, uint32_t unit) {
    for (uint16_t n = context.head; n != kNoNode; n = context.nodes[n].next) {
        if (context.nodes[n].cmd.index == index && context.nodes[n].cmd.unit == unit) return &context.nodes[n].cmd;
    }
    return nullptr;
}

void TickSelfActTimer(FUNYA_CMD_CTX& context, float dt) {
    if (context.selfActTimer > 0.0f) {
        context.selfActTimer -= dt;
        if (context.selfActTimer < 0.0f) context.timerExpired = 1;
    }
}

void RunFunyaCommands(FUNYA_CMD_CTX& context, float dt) {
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
    return slot != nullptr && slot->unitHandle == unit ? slot : nullptr;
}

bool InsertFunyaTask(FUNYA_TASK_SLOT& slot, const FUNYA_TASK& task, int16_t priority, uint8_t update, float delay) {
    FUNYA_TASK* free = nullptr;
    for (FUNYA_TASK& queued : slot.tasks) {
        if (queued.inUse != 0 && queued.task == task.task && queued.unit == task.unit) {
            if (update != 0) {
                queued.target = task.target;
                queued.params = task.params;
                queued.firstRun = 1;
                return true;
            }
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
    free->next = *link;
    *link = index;
    return true;
}

bool IssueFunyaUnitTask(FUNYA_CMD_CTX& context, const FUNYA_TASK_REQ& request) {
    FUNYA_TASK_SLOT* slot = SlotOf(context, request.unit);
    const FUNYA_TASK_INFO* info = GetFunyaTaskInfo(request.task);
    if (slot == nullptr || info == nullptr) return false;
    if (slot->unitHandle != request.unit) {
        const uint8_t enabled = slot->tasksEnabled;
        ResetFunyaTaskSlot(*slot);
        slot->tasksEnabled = enabled;
        slot->unitHandle = request.unit;
    }
    context.tasksQueued = 1;
    const int32_t added = request.priorityOverride != -1 ? request.priorityOverride : info->taskClass;
    FUNYA_TASK task;
    task.task = request.task;
    task.unit = request.unit;
    task.target = request.target;
    task.params = request.params;
    return InsertFunyaTask(*slot, task, static_cast<int16_t>(info->basePriority + added), request.update, request.delay);
}

bool HasFunyaTask(const FUNYA_CMD_CTX& context, uint32_t unit, int32_t task) {
    const FUNYA_TASK_SLOT* slot = SlotOf(const_cast<FUNYA_CMD_CTX&>(context), unit);
    if (slot == nullptr || slot->unitHandle != unit) return false;
    for (const FUNYA_TASK& queued : slot->tasks) {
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
        if (context.suspendTasks != 0) {
            FreeFunyaTasks(slot);
            continue;
        }
        if (slot.head == kFunyaTaskEnd) continue;
        queued = true;  // still holds a task after this pass unless it ends the last one below
        if (slot.tasksEnabled == 0) continue;
        FUNYA_TASK& task = slot.tasks[slot.head];
        if (task.delay > 0.0f) {
            task.delay -= dt;
            if (task.delay > 0.0f) continue;
        }
        const FUNYA_TASK_INFO* info = GetFunyaTaskInfo(task.task);
        if ((info == nullptr || info->taskClass != 300) && IsFunyaUnitActing(slot)) continue;
        slot.actionHandle = 0;
        task.frameTime = dt;
        const TaskHandler handler = info != nullptr ? kTaskHandlers[task.task] : nullptr;
        const int32_t result = handler != nullptr ? handler(context, task) : kFunyaTaskFinished;
        task.firstRun = 0;
        if (result == kFunyaTaskFinished || result == kFunyaTaskFinishedDropRest) task.done = 1;
        if (task.done == 0) continue;
        PopFunyaHeadTask(slot);
        if (result == kFunyaTaskFinishedDropRest) FreeFunyaTasks(slot);
    }
    // A slot counted above may have emptied in its own pass; it is looked at again next frame,
    // which then finds every queue empty.
    if (queued) context.tasksQueued = 1;
}

}  // namespace vesk
