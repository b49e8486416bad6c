// The behaviour world: the field's simulation of autonomous walkers (townspeople, companion
// creatures, the player's body). A fixed table of entities, each with its typed parts, its
// event list (one frame long) and its task list (running behaviours in groups); a command list;
// two message queues (requests, replies); the map's interest objects; scratch for the frame
// update. Every capacity is fixed at creation and nothing is allocated per frame; full tables
// answer 0 or null and stale handles find nothing. One world for the whole run, made with the
// game systems. Main thread only.
#pragma once

#include <cstdint>

#include "game/field/behavior/behavior_handlers.h"
#include "game/field/behavior/behavior_messages.h"
#include "game/field/interest_objects.h"
#include "game/world/behavior_types.h"

namespace vesk {

struct BehaviorWorldDesc {
    uint8_t areaId = 36;  // the tables' memory area
    uint8_t allocatorId = 8;  // short-lived blocks of the world's own operations
    uint32_t entities = 256;
    uint32_t commands = 1024;
    uint32_t interestObjects = 128;
    uint32_t interestLayouts = 32;  // and configurations
    uint32_t requestQueue = 512;
    uint32_t replyQueue = 512;
};

inline constexpr uint32_t kBehaviorEventCapacity = 16;
inline constexpr uint32_t kBehaviorTaskCapacity = 32;

// One entry of the frame update's scratch (per gathered entity).
struct BEHAVIOR_SCRATCH {
    BEHAVIOR_ENTITY* entity = nullptr;
    uint32_t handle = 0;  // the entity's handle when gathered
    BEHAVIOR_BODY* body = nullptr;
    BEHAVIOR_AVOID* avoid = nullptr;
    BEHAVIOR_STEER* steer = nullptr;
    BEHAVIOR_TALK* talk = nullptr;
    BEHAVIOR_SIGHT* sight = nullptr;
    BEHAVIOR_VISIT* visit = nullptr;
    BEHAVIOR_HOME* home = nullptr;
};
// The frame update's prediction of one gathered entity.
struct BEHAVIOR_PREDICTION {
    varo::TVector3 position;
    float moveLengthSq = 0.0f;
    uint8_t busy = 0;  // the conversation state is above 6
};

// The frame's pair grids (sight over the bodies, separation over the predictions): each hashes
// its cells into this many buckets (a power of two) and holds a start per bucket and the gathered
// walkers sorted by bucket; one list of candidates and a bitmap of walkers beside them.
inline constexpr uint32_t kPairGridMaxCells = 4096;
static_assert((kPairGridMaxCells & (kPairGridMaxCells - 1)) == 0);
inline constexpr uint64_t PairGridWords(uint32_t walkers) {
    return 2 * (uint64_t{kPairGridMaxCells} + 1 + walkers) + walkers + (walkers + 31) / 32;
}

// A small list of task ids: a fresh list has room for one id and holds one zero word.
struct BehaviorTaskIdList {
    const uint32_t* items = nullptr;
    uint32_t count = 0;
    uint8_t reversed = 0;
};

class CBehaviorWorld {
public:
    CBehaviorWorld() = default;
    ~CBehaviorWorld() { Release(); }
    CBehaviorWorld(const CBehaviorWorld&) = delete;
    CBehaviorWorld& operator=(const CBehaviorWorld&) = delete;

    // Every container, zero-filled, and the handler tables; false (with what was made released)
    // when memory is short.
    bool Init(const BehaviorWorldDesc& desc = {});
    bool IsCreated() const { return m_entities != nullptr; }
    // Empties the interest lists and the commands, destroys every entity and empties both queues.
    void Reset();
    void Release();
    bool AllocScratch();
    void FreeScratch();

    // ---- entities ----
    // The new handle, or 0 when every slot is in use.
    uint32_t AddWorldObject(uint32_t ownerType);
    // An entity whose tasks are running (a task handler gives up its own walker) is destroyed
    // right after the walk over its tasks, which stops at once.
    void DestroyEntity(uint32_t handle);
    BEHAVIOR_ENTITY* FindEntity(uint32_t handle) const;
    void SetOwnerType(uint32_t handle, uint32_t value);
    uint32_t GetOwnerType(uint32_t handle) const;
    bool HasTask(uint32_t handle, uint32_t taskId) const;
    uint32_t GetEntityCapacity() const { return m_entityCapacity; }
    BEHAVIOR_ENTITY* GetEntityAt(uint32_t slot) const { return slot < m_entityCapacity ? &m_entities[slot] : nullptr; }

    // ---- parts ----
    // The entity's part of the type, added (zero-filled) when the entity has none; null when the
    // block cannot be had.
    void* GetOrAddObjectPart(BEHAVIOR_ENTITY* entity, uint32_t type);
    void* FindPart(uint32_t handle, uint32_t type) const;
    template <class T>
    T* GetOrAdd(uint32_t handle, uint32_t type) {
        return static_cast<T*>(GetOrAddObjectPart(FindEntity(handle), type));
    }
    BEHAVIOR_BODY* FindBody(uint32_t handle) const { return static_cast<BEHAVIOR_BODY*>(FindPart(handle, kBehaviorBody)); }
    BEHAVIOR_STEER* FindSteer(uint32_t handle) const { return static_cast<BEHAVIOR_STEER*>(FindPart(handle, kBehaviorSteer)); }
    BEHAVIOR_SIGHT* FindSight(uint32_t handle) const { return static_cast<BEHAVIOR_SIGHT*>(FindPart(handle, kBehaviorSight)); }
    BEHAVIOR_TALK* FindTalk(uint32_t handle) const { return static_cast<BEHAVIOR_TALK*>(FindPart(handle, kBehaviorTalk)); }
    BEHAVIOR_VISIT* FindVisit(uint32_t handle) const { return static_cast<BEHAVIOR_VISIT*>(FindPart(handle, kBehaviorVisit)); }
    BEHAVIOR_WATCH* FindWatch(uint32_t handle) const { return static_cast<BEHAVIOR_WATCH*>(FindPart(handle, kBehaviorWatch)); }
    BEHAVIOR_ROUTE* FindRoute(uint32_t handle) const { return static_cast<BEHAVIOR_ROUTE*>(FindPart(handle, kBehaviorRoute)); }
    BEHAVIOR_AVOID* FindAvoid(uint32_t handle) const { return static_cast<BEHAVIOR_AVOID*>(FindPart(handle, kBehaviorAvoid)); }
    BEHAVIOR_HOME* FindHome(uint32_t handle) const { return static_cast<BEHAVIOR_HOME*>(FindPart(handle, kBehaviorHome)); }

    // ---- commands ----
    // The next record with the kind set; null when the list is full. The caller fills the rest.
    BEHAVIOR_COMMAND* AddCommand(int32_t kind);
    void DispatchCommands();
    uint32_t GetCommandCount() const { return m_commandCount; }
    const BEHAVIOR_COMMAND* GetCommandAt(uint32_t i) const { return i < m_commandCapacity ? &m_commands[i] : nullptr; }

    // ---- messages ----
    // queue 0: requests, 1: replies. Null when full.
    BEHAVIOR_MESSAGE* PostMessage(uint32_t queue, uint32_t id);
    void DeliverRequests(uint32_t entityHandle);
    void DeliverReplies(uint32_t entityHandle, uint32_t mask);
    void AgeQueue(uint32_t queue);
    CBehaviorMessageQueue& GetQueue(uint32_t queue) { return queue == 0 ? m_requests : m_replies; }

    // ---- tasks ----
    // Adds the ids as one task group under a new serial; true when every add succeeded (with
    // the reversed flag, last to first, each becoming the current task).
    bool PushTasks(BEHAVIOR_ENTITY* entity, const BehaviorTaskIdList& ids, void* user);
    bool PushTask(uint32_t handle, uint32_t taskId, void* user);
    // Fails for a null handler or a full list; serial 0 takes a new one.
    bool AddTask(BEHAVIOR_ENTITY* entity, uint32_t id, BehaviorTaskHandler handler, void* user, uint32_t serial);
    // Single-task adds that make the task the current one.
    bool AddCurrentTask(BEHAVIOR_ENTITY* entity, uint32_t id, void* user);
    bool AddCurrentTask(BEHAVIOR_ENTITY* entity, uint32_t id, BehaviorTaskHandler handler, void* user);
    void RunTasks(BEHAVIOR_ENTITY* entity, float dt);
    BEHAVIOR_TASK* GetCurrentTask(BEHAVIOR_ENTITY* entity) const;
    BEHAVIOR_TASK* GetHeadTask(BEHAVIOR_ENTITY* entity) const;
    BEHAVIOR_TASK* GetTailTask(BEHAVIOR_ENTITY* entity) const;

    // ---- events ----
    // Asks the trigger table for the reaction list; appends the event when one is found and the
    // list has room.
    bool PushEvent(BEHAVIOR_ENTITY* entity, int32_t triggerKind, const BEHAVIOR_COMMAND* command,
                   const BehaviorTriggerArgs& args);
    void DispatchEvents(BEHAVIOR_ENTITY* entity);

    // ---- interest objects and the frame ----
    CInterestLists& GetInterests() { return m_interests; }
    // One simulation tick (behavior_update.cpp).
    void Update(float dt);
    bool HasScratch() const { return m_scratch != nullptr; }
    // From how many gathered walkers on the frame finds the sight and separation pairs through a
    // grid of cells instead of trying every pair (the same pairs in the same order either way).
    // Returns the previous figure.
    static uint32_t SetPairGridThreshold(uint32_t walkers);

private:
    bool AddTaskAt(BEHAVIOR_ENTITY* entity, uint32_t id, BehaviorTaskHandler handler, void* user, uint32_t serial,
                   bool makeCurrent);
    void RemoveTask(BEHAVIOR_ENTITY* entity, int32_t index);
    void ReleaseObjectParts(BEHAVIOR_ENTITY& entity);
    void UpdateTail(float dt, uint32_t gathered);

    uint8_t m_allocatorId = 8;
    uint8_t m_areaId = 36;
    BEHAVIOR_ENTITY* m_entities = nullptr;
    uint32_t m_entityCapacity = 0;
    BEHAVIOR_COMMAND* m_commands = nullptr;
    uint32_t m_commandCapacity = 0;
    uint32_t m_commandCount = 0;
    const BehaviorHandlerTable<BehaviorCommandHandler>* m_commandHandlers = nullptr;
    CInterestLists m_interests;
    CBehaviorMessageQueue m_requests;
    CBehaviorMessageQueue m_replies;
    const BehaviorHandlerTable<BehaviorMessageHandler>* m_messageHandlers = nullptr;
    BEHAVIOR_SCRATCH* m_scratch = nullptr;
    BEHAVIOR_PREDICTION* m_predictions = nullptr;  // made with the scratch, one per entity
    uint32_t* m_pairGrid = nullptr;  // made with the scratch: the pair grids' cells and lists
    uint32_t m_scratchCapacity = 0;
    uint32_t m_runningEntity = 0;  // the entity whose tasks run now
    uint8_t m_destroyRunning = 0;  // its end was asked for during the walk
};

// The world of the run (null before the game systems make it and after they release it).
CBehaviorWorld* GetBehaviorWorld();
// Installs the world (null: none) and returns the previous one; the game systems' owner of the
// world does this at creation and release.
CBehaviorWorld* SetBehaviorWorld(CBehaviorWorld* world);
// The generation counter that entity handles share.
uint16_t GetBehaviorGeneration();
void SetBehaviorGeneration(uint16_t generation);

// The random integer of the behaviour code: [0, n - 1] from random channel 0 (0 for n <= 1).
int32_t BehaviorRandom(int32_t n);
// The first category when fewer than two are listed, a random one otherwise (1 when none).
uint16_t RandomVisitCategory(const BEHAVIOR_VISIT* visit);

}  // namespace vesk
