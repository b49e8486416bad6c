// The behaviour world's containers: entities and their parts, commands, messages, task groups
// and events, and the world's place among the game systems.
#include "game/field/behavior/behavior_world.h"

#include <cstring>
#include <new>

#include "engine/foundation/memory/allocator.h"
#include "engine/runtime/random_channels.h"
#include "game/data/events/behavior_trigger_config.h"
#include "game/field/behavior/behavior_reactions.h"
#include "game/system/game_system_registry.h"

namespace vesk {

namespace behavior_world_detail {

// Hands out entity handles and runs handlers looked up by number over what was queued. Commands
// and messages wait in world-wide tables until the Dispatch and Deliver methods pass them on,
// while events and tasks wait on their own entity. Entities are named by handles that FindEntity
// resolves, and an entity's slot is emptied by ReleaseObjectParts, which DestroyEntity delays
// while that entity's tasks run. Init must succeed before entities can be added, and AllocScratch
// follows it because it takes its size from the entity table. The hooks near the end create, reset
// and release the world held in g_world.
CBehaviorWorld* g_world = nullptr;
// Shared by every world and left alone by Reset and Release, so handles from before a reset do not
// match the entities made right after it.
uint16_t g_generation = 0;

// 0 marks a type with no structure here, and GetOrAddObjectPart then refuses it. A new part type
// needs its case in this switch before it can be added to an entity.
uint32_t PartSize(uint32_t type) {
    switch (type) {
        case kBehaviorBody: return sizeof(BEHAVIOR_BODY);
        case kBehaviorSteer: return sizeof(BEHAVIOR_STEER);
        case kBehaviorSight: return sizeof(BEHAVIOR_SIGHT);
        case kBehaviorTalk: return sizeof(BEHAVIOR_TALK);
        case kBehaviorVisit: return sizeof(BEHAVIOR_VISIT);
        case kBehaviorWatch: return sizeof(BEHAVIOR_WATCH);
        case kBehaviorRoute: return sizeof(BEHAVIOR_ROUTE);
        case kBehaviorAvoid: return sizeof(BEHAVIOR_AVOID);
        case kBehaviorHome: return sizeof(BEHAVIOR_HOME);
        case kBehaviorGuide: return sizeof(BEHAVIOR_GUIDE);
        default: return 0;
    }
}

// Puts the slot back to its default state, whose serial 0 is what AddTaskAt looks for when it
// searches for a free slot.
void ClearTask(BEHAVIOR_TASK& task) {
    task = BEHAVIOR_TASK();
}

// Serial 0 means a free task slot, so the count steps from 0xFFFFFFFF to 1 and skips 0.
uint32_t NextSerial(BEHAVIOR_TASK_LIST& list) {
    list.lastSerial = list.lastSerial == 0xFFFFFFFFu ? 1u : list.lastSerial + 1u;
    if (list.lastSerial == 0) list.lastSerial = 1;
    return list.lastSerial;
}

}  // namespace behavior_world_detail

using namespace behavior_world_detail;

CBehaviorWorld* GetBehaviorWorld() {
    return g_world;
}

// The previous world is handed back, not released, so its end stays with the caller.
CBehaviorWorld* SetBehaviorWorld(CBehaviorWorld* world) {
    CBehaviorWorld* previous = g_world;
    g_world = world;
    return previous;
}

uint16_t GetBehaviorGeneration() {
    return g_generation;
}

void SetBehaviorGeneration(uint16_t generation) {
    g_generation = generation;
}

// The upper bound passed on is n - 1, so n = 3 asks for 0 to 2. For n of 1 or less the answer is 0
// and nothing is drawn from the channel.
int32_t BehaviorRandom(int32_t n) {
    if (n <= 1) return 0;
    return varo::GetRandomIntRange(0, 0, n - 1);
}

// ---- life ----

bool CBehaviorWorld::Init(const BehaviorWorldDesc& desc) {
    // Comes before the new area id is stored, since the blocks of an earlier Init must go back to
    // the area they were taken from.
    Release();
    m_areaId = desc.areaId;
    m_allocatorId = desc.allocatorId;
    // A world with no entities or no commands counts as a failure, not as an empty world.
    bool made = desc.entities != 0 && desc.commands != 0;
    if (made) {
        m_entities = static_cast<BEHAVIOR_ENTITY*>(
            varo::AllocateZeroedFromAllocator(uint64_t{desc.entities} * sizeof(BEHAVIOR_ENTITY), m_areaId, {16}));
        m_commands = static_cast<BEHAVIOR_COMMAND*>(
            varo::AllocateZeroedFromAllocator(uint64_t{desc.commands} * sizeof(BEHAVIOR_COMMAND), m_areaId, {16}));
        made = m_entities != nullptr && m_commands != nullptr;
    }
    if (made) {
        // The zero fill is not enough: AddTaskAt recognises an empty task list by a negative tail,
        // which has to come from the entity's default values.
        for (uint32_t i = 0; i < desc.entities; ++i) ::new (static_cast<void*>(&m_entities[i])) BEHAVIOR_ENTITY();
        m_entityCapacity = desc.entities;
        m_commandCapacity = desc.commands;
        // The chain stops at the first container that cannot be made, and the failure branch below
        // then releases those before it.
        made = m_interests.CreateInterestLists(m_allocatorId, desc.interestObjects, desc.interestLayouts, desc.interestLayouts) &&
               m_requests.Create(m_areaId, desc.requestQueue) && m_replies.Create(m_areaId, desc.replyQueue);
    }
    // No entity owns parts, events or tasks yet, so the two tables are freed directly. With the
    // pointers null, Release skips them and clears the remaining containers and counts.
    if (!made) {
        if (m_entities != nullptr) varo::FreeToAllocator(m_entities, m_areaId);
        if (m_commands != nullptr) varo::FreeToAllocator(m_commands, m_areaId);
        m_entities = nullptr;
        m_commands = nullptr;
        Release();
        return false;
    }
    m_commandHandlers = &GetBehaviorCommandTable();
    m_messageHandlers = &GetBehaviorMessageTable();
    return true;
}

// Keeps the tables and the scratch allocated, so the world can be filled again without another
// Init.
void CBehaviorWorld::Reset() {
    m_interests.ClearInterestLists();
    // Clears the kind of every record, not just the count, because AddCommand refuses a record
    // whose kind is still set.
    for (uint32_t i = 0; i < m_commandCapacity; ++i) m_commands[i].kind = 0;
    m_commandCount = 0;
    for (uint32_t i = 0; i < m_entityCapacity; ++i) ReleaseObjectParts(m_entities[i]);
    if (m_requests.IsCreated()) m_requests.Reset();
    if (m_replies.IsCreated()) m_replies.Reset();
}

// Can be called on a world that was never created or is already released, as the tables are tested
// for null and their pointers cleared. Init, on entry and on failure, and the destructor rely on
// this.
void CBehaviorWorld::Release() {
    m_interests.ReleaseInterestLists();
    if (m_commands != nullptr) varo::FreeToAllocator(m_commands, m_areaId);
    m_commands = nullptr;
    m_commandCapacity = 0;
    m_commandCount = 0;
    if (m_entities != nullptr) {
        // The events, tasks and parts are separate blocks reachable only through the entities, so
        // they go before the table itself.
        for (uint32_t i = 0; i < m_entityCapacity; ++i) ReleaseObjectParts(m_entities[i]);
        varo::FreeToAllocator(m_entities, m_areaId);
    }
    m_entities = nullptr;
    m_entityCapacity = 0;
    m_requests.Release();
    m_replies.Release();
    FreeScratch();
    m_commandHandlers = nullptr;
    m_messageHandlers = nullptr;
}

// All three blocks are made or none is kept. A second call changes nothing while the scratch
// exists, so a different entity capacity needs FreeScratch first.
bool CBehaviorWorld::AllocScratch() {
    if (m_scratch != nullptr) return true;
    // One entry per entity slot, or 256 when the world has no entity table yet.
    const uint32_t capacity = m_entityCapacity != 0 ? m_entityCapacity : 256;
    m_scratch = static_cast<BEHAVIOR_SCRATCH*>(
        varo::AllocateZeroedFromAllocator(uint64_t{capacity} * sizeof(BEHAVIOR_SCRATCH), m_areaId, {16}));
    m_predictions = static_cast<BEHAVIOR_PREDICTION*>(
        varo::AllocateZeroedFromAllocator(uint64_t{capacity} * sizeof(BEHAVIOR_PREDICTION), m_areaId, {16}));
    // For 256 walkers PairGridWords gives 2 * (4096 + 1 + 256) + 256 + 8 = 8970 words.
    m_pairGrid = static_cast<uint32_t*>(
        varo::AllocateZeroedFromAllocator(PairGridWords(capacity) * sizeof(uint32_t), m_areaId, {16}));
    if (m_scratch == nullptr || m_predictions == nullptr || m_pairGrid == nullptr) {
        FreeScratch();
        return false;
    }
    m_scratchCapacity = capacity;
    return true;
}

// Also cleans up after a partly failed AllocScratch, so each block is tested on its own.
void CBehaviorWorld::FreeScratch() {
    if (m_scratch != nullptr) varo::FreeToAllocator(m_scratch, m_areaId);
    if (m_predictions != nullptr) varo::FreeToAllocator(m_predictions, m_areaId);
    if (m_pairGrid != nullptr) varo::FreeToAllocator(m_pairGrid, m_areaId);
    m_scratch = nullptr;
    m_predictions = nullptr;
    m_pairGrid = nullptr;
    m_scratchCapacity = 0;
}

// ---- entities ----

uint32_t CBehaviorWorld::AddWorldObject(uint32_t ownerType) {
    // Keeps generation 0 out of handles. Otherwise slot 0 would get handle 0, which means a free
    // slot here and no entity to callers.
    if (g_generation == 0) g_generation = 1;
    for (uint32_t slot = 0; slot < m_entityCapacity; ++slot) {
        BEHAVIOR_ENTITY& entity = m_entities[slot];
        if (entity.handle != 0) continue;
        auto* events = static_cast<BEHAVIOR_EVENT*>(
            varo::AllocateZeroedFromAllocator(kBehaviorEventCapacity * sizeof(BEHAVIOR_EVENT), m_areaId, {16}));
        auto* tasks = static_cast<BEHAVIOR_TASK*>(
            varo::AllocateZeroedFromAllocator(kBehaviorTaskCapacity * sizeof(BEHAVIOR_TASK), m_areaId, {16}));
        // Whichever block was obtained goes back, and the slot and the generation stay as they
        // were, so the next call can try the same slot.
        if (events == nullptr || tasks == nullptr) {
            if (events != nullptr) varo::FreeToAllocator(events, m_areaId);
            if (tasks != nullptr) varo::FreeToAllocator(tasks, m_areaId);
            return 0;
        }
        // The generation fills the upper 16 bits and the slot the lower 16: generation 5 in slot 3
        // gives 0x00050003. Slots therefore have to stay below 65536.
        const uint32_t handle = uint32_t{g_generation} << 16 | slot;
        ++g_generation;  // wraps through 0; the next creation turns 0 into 1
        entity = BEHAVIOR_ENTITY();
        entity.ownerType = ownerType;
        entity.handle = handle;
        entity.flags = kBehaviorEntityActive;
        entity.parts.allocatorId = m_areaId;
        // The list keeps the area its block came from, and ReleaseObjectParts frees it by that id.
        entity.events = BEHAVIOR_EVENT_LIST{m_areaId, events, kBehaviorEventCapacity, 0};
        for (uint32_t i = 0; i < kBehaviorTaskCapacity; ++i) ::new (static_cast<void*>(&tasks[i])) BEHAVIOR_TASK();
        entity.tasks.allocatorId = m_areaId;
        entity.tasks.tasks = tasks;
        entity.tasks.capacity = kBehaviorTaskCapacity;
        entity.handleCopy = handle;
        return handle;
    }
    return 0;
}

// Does nothing harmful to an empty slot, which lets Reset and Release run it over the whole table.
// Setting the entity back to its defaults at the end frees the slot and makes its old handle
// stale.
void CBehaviorWorld::ReleaseObjectParts(BEHAVIOR_ENTITY& entity) {
    if (entity.events.events != nullptr) varo::FreeToAllocator(entity.events.events, entity.events.allocatorId);
    if (entity.tasks.tasks != nullptr) varo::FreeToAllocator(entity.tasks.tasks, entity.tasks.allocatorId);
    BEHAVIOR_PART_NODE* node = entity.parts.head;
    while (node != nullptr) {
        // Read before the node is freed, since the link lives inside the node.
        BEHAVIOR_PART_NODE* next = node->next;
        if (node->data != nullptr) varo::FreeToAllocator(node->data, entity.parts.allocatorId);
        varo::FreeToAllocator(node, entity.parts.allocatorId);
        node = next;
    }
    entity = BEHAVIOR_ENTITY();
}

void CBehaviorWorld::DestroyEntity(uint32_t handle) {
    BEHAVIOR_ENTITY* entity = FindEntity(handle);
    if (entity == nullptr) return;
    // RunTasks still holds references into this entity's task list, so freeing it here would leave
    // them dangling. The flag makes RunTasks stop and release the entity itself.
    if (handle == m_runningEntity) {
        m_destroyRunning = 1;  // its task walk ends first
        return;
    }
    ReleaseObjectParts(*entity);
}

// Compares the whole handle, not just the slot. If slot 3 was 0x00050003 and is reused as
// 0x00090003, the old handle finds nothing.
BEHAVIOR_ENTITY* CBehaviorWorld::FindEntity(uint32_t handle) const {
    if (handle == 0 || m_entities == nullptr) return nullptr;
    const uint32_t slot = handle & 0xFFFFu;
    if (slot >= m_entityCapacity || m_entities[slot].handle != handle) return nullptr;
    return &m_entities[slot];
}

void CBehaviorWorld::SetOwnerType(uint32_t handle, uint32_t value) {
    if (BEHAVIOR_ENTITY* entity = FindEntity(handle)) entity->ownerType = value;
}

uint32_t CBehaviorWorld::GetOwnerType(uint32_t handle) const {
    const BEHAVIOR_ENTITY* entity = FindEntity(handle);
    return entity != nullptr ? entity->ownerType : 0;
}

// Looks through the slots, not the links, so tasks of every group count, running or waiting.
// Serial 0 is skipped because a free slot holds no task.
bool CBehaviorWorld::HasTask(uint32_t handle, uint32_t taskId) const {
    const BEHAVIOR_ENTITY* entity = FindEntity(handle);
    if (entity == nullptr || entity->tasks.tasks == nullptr) return false;
    for (uint32_t i = 0; i < entity->tasks.capacity; ++i) {
        const BEHAVIOR_TASK& task = entity->tasks.tasks[i];
        if (task.serial != 0 && task.id == taskId) return true;
    }
    return false;
}

// ---- parts ----

void* CBehaviorWorld::GetOrAddObjectPart(BEHAVIOR_ENTITY* entity, uint32_t type) {
    if (entity == nullptr) return nullptr;
    BEHAVIOR_PART_LIST& parts = entity->parts;
    // The mask has a bit for each type in the list, so a missing type is known without a walk. An
    // entity holds at most one part of a type, and asking again returns the same block.
    if ((parts.typeMask & type) != 0) {
        for (BEHAVIOR_PART_NODE* node = parts.head; node != nullptr; node = node->next) {
            if (node->type == type) return node->data;
        }
        return nullptr;
    }
    const uint32_t size = PartSize(type);
    if (size == 0) return nullptr;
    auto* node = static_cast<BEHAVIOR_PART_NODE*>(
        varo::AllocateZeroedFromAllocator(sizeof(BEHAVIOR_PART_NODE), parts.allocatorId, {16}));
    if (node == nullptr) return nullptr;
    void* data = varo::AllocateZeroedFromAllocator(size, parts.allocatorId, {16});
    // The node is linked and the mask set only after both blocks exist, so a failure leaves the
    // list as it was.
    if (data == nullptr) {
        varo::FreeToAllocator(node, parts.allocatorId);
        return nullptr;
    }
    node->type = type;
    node->data = data;
    node->next = parts.head;
    parts.head = node;
    parts.typeMask |= type;
    return data;
}

void* CBehaviorWorld::FindPart(uint32_t handle, uint32_t type) const {
    const BEHAVIOR_ENTITY* entity = FindEntity(handle);
    if (entity == nullptr || (entity->parts.typeMask & type) == 0) return nullptr;
    for (const BEHAVIOR_PART_NODE* node = entity->parts.head; node != nullptr; node = node->next) {
        if (node->type == type) return node->data;
    }
    return nullptr;
}

// ---- commands ----

BEHAVIOR_COMMAND* CBehaviorWorld::AddCommand(int32_t kind) {
    if (m_commands == nullptr || m_commandCount >= m_commandCapacity) return nullptr;
    BEHAVIOR_COMMAND& command = m_commands[m_commandCount];
    // The record after the last one must be free. DispatchCommands keeps this true by closing the
    // gaps at the end of its pass.
    if (command.kind != 0) return nullptr;
    command = BEHAVIOR_COMMAND();
    command.kind = kind;
    ++m_commandCount;
    return &command;
}

// A handler that returns true keeps its command for the next dispatch; false, or a kind without a
// handler, drops it. Kept commands may move to a lower index, so a pointer from AddCommand should
// not be held across this call.
void CBehaviorWorld::DispatchCommands() {
    if (m_commandHandlers == nullptr || m_commandCount == 0) return;
    // Runs over the whole capacity, not the count at entry, so a command that a handler appends is
    // still dispatched in this pass.
    for (uint32_t i = 0; i < m_commandCapacity; ++i) {
        BEHAVIOR_COMMAND& command = m_commands[i];
        if (command.kind == 0) continue;
        const BehaviorCommandHandler handler =
            FindBehaviorHandler(m_commandHandlers, static_cast<uint32_t>(command.kind));
        if (handler == nullptr || !handler(&command)) command.kind = 0;
    }
    // Closes the gaps and keeps the order: kinds 5, 0, 7 become 5, 7 with a count of 2, and the
    // next AddCommand writes to index 2.
    uint32_t kept = 0;
    for (uint32_t i = 0; i < m_commandCapacity; ++i) {
        if (m_commands[i].kind == 0) continue;
        if (i != kept) {
            m_commands[kept] = m_commands[i];
            m_commands[i].kind = 0;
        }
        ++kept;
    }
    m_commandCount = kept;
}

// ---- messages ----

BEHAVIOR_MESSAGE* CBehaviorWorld::PostMessage(uint32_t queue, uint32_t id) {
    return GetQueue(queue).Post(id);
}

// Target 0 addresses every entity, so such a message is offered on each call until a handler
// consumes it. An id without a handler gets the same answer as a consumed message.
void CBehaviorWorld::DeliverRequests(uint32_t entityHandle) {
    const uint32_t slot = entityHandle & 0xFFFFu;
    const BehaviorHandlerTable<BehaviorMessageHandler>* table = m_messageHandlers;
    m_requests.Walk([&](BEHAVIOR_MESSAGE& message) {
        // Addressed by slot: the handler checks the whole handles itself.
        if (message.target != 0 && (message.target & 0xFFFFu) != slot) return false;
        const BehaviorMessageHandler handler = FindBehaviorHandler(table, message.id);
        return handler == nullptr || handler(&message) == kMessageConsumed;
    });
}

void CBehaviorWorld::DeliverReplies(uint32_t entityHandle, uint32_t mask) {
    const uint32_t slot = entityHandle & 0xFFFFu;
    const BehaviorHandlerTable<BehaviorMessageHandler>* table = m_messageHandlers;
    m_replies.Walk([&](BEHAVIOR_MESSAGE& message) {
        // Stricter than for requests: a reply needs a target, and its id must contain every bit of
        // the mask. With mask 6, id 7 passes and id 5 does not; mask 0 lets every id through.
        if ((message.id & mask) != mask || message.target == 0 || (message.target & 0xFFFFu) != slot) return false;
        const BehaviorMessageHandler handler = FindBehaviorHandler(table, message.id);
        // Here any result other than 0 finishes the message, where a request needs
        // kMessageConsumed.
        return handler == nullptr || handler(&message) != 0;
    });
}

void CBehaviorWorld::AgeQueue(uint32_t queue) {
    GetQueue(queue).Age();
}

// ---- tasks ----

bool CBehaviorWorld::AddTaskAt(BEHAVIOR_ENTITY* entity, uint32_t id, BehaviorTaskHandler handler, void* user,
                               uint32_t serial, bool makeCurrent) {
    if (entity == nullptr || handler == nullptr) return false;
    BEHAVIOR_TASK_LIST& list = entity->tasks;
    if (list.tasks == nullptr || list.count >= list.capacity) return false;
    int32_t index = -1;
    for (uint32_t i = 0; i < list.capacity; ++i) {
        if (list.tasks[i].serial == 0) {
            index = static_cast<int32_t>(i);
            break;
        }
    }
    if (index < 0) return false;
    if (serial == 0) serial = NextSerial(list);
    BEHAVIOR_TASK& task = list.tasks[index];
    task = BEHAVIOR_TASK();
    task.user = user;
    task.id = id;
    task.handler = handler;
    task.serial = serial;
    // An empty list also gets its cursor here; a later add leaves the cursor alone, so the tasks
    // already waiting keep their turn.
    if (list.tail < 0) {
        list.head = list.tail = list.cursor = index;
    } else {
        list.tasks[list.tail].next = static_cast<int16_t>(index);
        task.previous = static_cast<int16_t>(list.tail);
        list.tail = index;
    }
    ++list.count;
    // RunTasks prefers the current task to the cursor, so this one runs next, ahead of older
    // tasks.
    if (makeCurrent) list.current = index;
    return true;
}

bool CBehaviorWorld::AddTask(BEHAVIOR_ENTITY* entity, uint32_t id, BehaviorTaskHandler handler, void* user,
                             uint32_t serial) {
    return AddTaskAt(entity, id, handler, user, serial, false);
}

bool CBehaviorWorld::AddCurrentTask(BEHAVIOR_ENTITY* entity, uint32_t id, void* user) {
    return AddTaskAt(entity, id, FindBehaviorTaskHandler(id), user, 0, true);
}

bool CBehaviorWorld::AddCurrentTask(BEHAVIOR_ENTITY* entity, uint32_t id, BehaviorTaskHandler handler, void* user) {
    return AddTaskAt(entity, id, handler, user, 0, true);
}

// With the reversed flag, ids A, B, C are added as C, B, A and A ends up current. Tasks added
// before a failure stay in the list, so false can mean a partly added group.
bool CBehaviorWorld::PushTasks(BEHAVIOR_ENTITY* entity, const BehaviorTaskIdList& ids, void* user) {
    if (entity == nullptr || entity->tasks.tasks == nullptr || ids.items == nullptr || ids.count == 0) return false;
    const uint32_t serial = NextSerial(entity->tasks);
    bool all = true;
    for (uint32_t k = 0; k < ids.count; ++k) {
        const uint32_t id = ids.reversed != 0 ? ids.items[ids.count - 1 - k] : ids.items[k];
        // Every failed add counts, in both orders.
        all = AddTaskAt(entity, id, FindBehaviorTaskHandler(id), user, serial, ids.reversed != 0) && all;
    }
    return all;
}

bool CBehaviorWorld::PushTask(uint32_t handle, uint32_t taskId, void* user) {
    const uint32_t ids[1] = {taskId};
    return PushTasks(FindEntity(handle), BehaviorTaskIdList{ids, 1, 0}, user);
}

void CBehaviorWorld::RemoveTask(BEHAVIOR_ENTITY* entity, int32_t index) {
    BEHAVIOR_TASK_LIST& list = entity->tasks;
    BEHAVIOR_TASK& task = list.tasks[index];
    // The neighbours and both list ends are updated while the task's links are intact; ClearTask
    // wipes them.
    if (task.previous >= 0) list.tasks[task.previous].next = task.next;
    if (task.next >= 0) list.tasks[task.next].previous = task.previous;
    if (list.head == index) list.head = task.next;
    if (list.tail == index) list.tail = task.previous;
    ClearTask(task);
    if (list.count > 0) --list.count;
    // Drops the current choice whichever task was removed, so the next run starts from the cursor.
    // While tasks remain the cursor may still name the freed slot, and the caller has to set it
    // again.
    list.current = -1;
    if (list.count == 0) list.head = list.tail = list.cursor = -1;
}

// Runs one group per call: the tasks linked one after another that share the starting task's
// serial. With serials 1, 1, 2 in the links, no current task and all continuing, the first call
// runs the first two and leaves the cursor on the third; the next call runs the third and returns
// the cursor to the head.
void CBehaviorWorld::RunTasks(BEHAVIOR_ENTITY* entity, float dt) {
    if (entity == nullptr || entity->tasks.tasks == nullptr) return;
    BEHAVIOR_TASK_LIST& list = entity->tasks;
    if (list.count == 0) return;
    // Waiting tasks gain time too, so a handler receives the time since its last run: three steps
    // of 0.02 without a turn, then its own, give about 0.08.
    for (uint32_t i = 0; i < list.capacity; ++i) list.tasks[i].elapsed += dt;
    if (list.cursor < 0) return;
    int32_t index = list.current >= 0 ? list.current : list.cursor;
    const uint32_t serial = list.tasks[index].serial;
    const uint32_t handle = entity->handle;
    m_runningEntity = handle;
    m_destroyRunning = 0;
    while (index >= 0 && serial != 0 && list.tasks[index].serial == serial) {
        BEHAVIOR_TASK& task = list.tasks[index];
        const BehaviorTaskHandler handler = task.handler;
        const int32_t result = handler != nullptr ? handler(&entity->handleCopy, task.user, task.elapsed) : 0;
        task.elapsed = 0.0f;
        // Tested before the result, because the whole entity is released after the walk and its
        // list needs no more upkeep.
        if (m_destroyRunning != 0) break;
        // A finished task ends the walk even if others of its group follow, and the next run
        // starts again from the head.
        if (result == 0 || result == kTaskFinished || handler == nullptr) {
            RemoveTask(entity, index);
            list.cursor = list.head;
            break;
        }
        if (result != kTaskContinue) break;  // 2 (and anything else) holds the cursor
        const int32_t next = task.next;
        // Moved before the serial test, so the cursor already names the next group when the walk
        // stops at a group's end.
        list.cursor = next >= 0 ? next : list.head;
        if (next < 0 || list.tasks[next].serial != serial) break;
        index = next;
    }
    m_runningEntity = 0;
    if (m_destroyRunning != 0) {
        m_destroyRunning = 0;
        // Resolved again by handle, so an entity that a handler already released by another way,
        // such as Reset, is not released twice.
        if (BEHAVIOR_ENTITY* gone = FindEntity(handle)) ReleaseObjectParts(*gone);
    }
}

// Chooses as RunTasks does, the current task first and then the cursor, so this is the task the
// next run starts with.
BEHAVIOR_TASK* CBehaviorWorld::GetCurrentTask(BEHAVIOR_ENTITY* entity) const {
    if (entity == nullptr || entity->tasks.count == 0) return nullptr;
    const int32_t index = entity->tasks.current >= 0 ? entity->tasks.current : entity->tasks.cursor;
    return index >= 0 ? &entity->tasks.tasks[index] : nullptr;
}

BEHAVIOR_TASK* CBehaviorWorld::GetHeadTask(BEHAVIOR_ENTITY* entity) const {
    if (entity == nullptr || entity->tasks.count == 0 || entity->tasks.head < 0) return nullptr;
    return &entity->tasks.tasks[entity->tasks.head];
}

BEHAVIOR_TASK* CBehaviorWorld::GetTailTask(BEHAVIOR_ENTITY* entity) const {
    if (entity == nullptr || entity->tasks.count == 0 || entity->tasks.tail < 0) return nullptr;
    return &entity->tasks.tasks[entity->tasks.tail];
}

// ---- events ----

bool CBehaviorWorld::PushEvent(BEHAVIOR_ENTITY* entity, int32_t triggerKind, const BEHAVIOR_COMMAND* command,
                               const BehaviorTriggerArgs& args) {
    if (entity == nullptr || entity->events.events == nullptr) return false;
    // The reactions are chosen now, from the owner type at this moment; a later SetOwnerType does
    // not change an event already queued. With no matching reactions nothing is stored.
    const BehaviorExecution* reactions = FindReactionChoice(triggerKind, entity->ownerType, args);
    if (reactions == nullptr) return false;
    BEHAVIOR_EVENT_LIST& list = entity->events;
    if (list.count >= list.capacity) return false;
    BEHAVIOR_EVENT& event = list.events[list.count++];
    event = BEHAVIOR_EVENT();
    event.handle = entity->handle;
    event.triggerKind = triggerKind;
    event.args = args;
    // Copied because the command's record can be cleared or overwritten before the event is
    // dispatched. The event's payload must be at least as large as the command's.
    if (command != nullptr) std::memcpy(event.payload, command->payload, sizeof(command->payload));
    event.reactions = reactions;
    return true;
}

void CBehaviorWorld::DispatchEvents(BEHAVIOR_ENTITY* entity) {
    if (entity == nullptr || entity->events.events == nullptr) return;
    BEHAVIOR_EVENT_LIST& list = entity->events;
    if (list.count > list.capacity) return;
    // The count is read again on every turn, so an event that a handler pushes onto this entity is
    // dispatched in the same pass if the list has room.
    for (uint32_t i = 0; i < list.count; ++i) {
        BEHAVIOR_EVENT& event = list.events[i];
        const BehaviorExecution* reactions = event.reactions;
        if (reactions == nullptr || reactions->events == nullptr) continue;
        for (uint32_t k = 0; k < reactions->eventCount; ++k) {
            const BehaviorReactionHandler handler = FindBehaviorReactionHandler(reactions->events[k]);
            if (handler == nullptr) continue;
            const int32_t result = handler(&event, &event.args);
            // Mode 0 stops at the first handler returning 1, mode 1 at the first returning 0. For
            // results 0, 1, 0, mode 0 runs two handlers and mode 1 runs one; any other mode runs
            // them all.
            if ((result == 1 && reactions->mode == 0) || (result == 0 && reactions->mode == 1)) break;
        }
    }
    list.count = 0;
}

// ---- the world among the game systems ----

namespace behavior_world_detail {

// A world that already exists counts as success and is left as it is.
bool MakeWorld() {
    if (g_world != nullptr) return true;
    void* block = varo::AllocateFromAllocator(sizeof(CBehaviorWorld), kGameSystemAreaId, {16});
    if (block == nullptr) return false;
    auto* world = ::new (block) CBehaviorWorld();
    // g_world is set only once both steps succeed, so GetBehaviorWorld does not return a half-made
    // world. On failure the destructor releases what was made, and the block is freed separately
    // because the object was built in place.
    if (!world->Init() || !world->AllocScratch()) {
        world->~CBehaviorWorld();
        varo::FreeToAllocator(block, kGameSystemAreaId);
        return false;
    }
    g_world = world;
    return true;
}

void ResetWorld() {
    if (g_world != nullptr) g_world->Reset();
}

void ReleaseWorld() {
    if (g_world == nullptr) return;
    CBehaviorWorld* world = g_world;
    // Cleared first, so code reached during the teardown gets null and not a world being
    // destroyed.
    g_world = nullptr;
    world->~CBehaviorWorld();
    varo::FreeToAllocator(world, kGameSystemAreaId);
}

constexpr uint16_t kGameSystemBehaviorWorld = 19;
const GAME_SYSTEM_HOOKS kBehaviorWorldHooks{kGameSystemBehaviorWorld, "behaviour world", &MakeWorld, &ResetWorld,
                                            &ReleaseWorld};
// Constructed during static initialisation, after the hooks defined above it in this file, which
// it refers to.
const CGameSystemRegistrar g_registrar(kBehaviorWorldHooks);

}  // namespace behavior_world_detail

uint16_t RandomVisitCategory(const BEHAVIOR_VISIT* visit) {
    if (visit == nullptr || visit->count == 0) return 1;
    // Limits the count to the length of the category array, so the random index stays inside it.
    const uint32_t count = visit->count < kVisitCategories ? visit->count : kVisitCategories;
    // A single category is returned without a random draw, which leaves the channel's sequence
    // untouched.
    if (count < 2) return visit->categories[0];
    return visit->categories[BehaviorRandom(static_cast<int32_t>(count))];
}

}  // namespace vesk
