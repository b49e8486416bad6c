// The battle's one first-in queue of battle tasks: small objects that run three phases, one step
// per frame (a delay then phase 1, phase 2 with an optional time limit, phase 3), each phase over
// when its operation answers true. A pushed task waits in phase 0 until its owner sets phase 1.
// The queue owns its tasks: popping or clearing destroys them and gives their memory back to the
// area recorded in them (never when bit 7 of that id says the memory is not owned). Main thread.
#pragma once

#include <cstdint>

namespace vesk {

class CBattleTask {
public:
    CBattleTask() = default;
    virtual ~CBattleTask() = default;
    CBattleTask(const CBattleTask&) = delete;
    CBattleTask& operator=(const CBattleTask&) = delete;

    // True ends the phase (phase 3: the task).
    virtual bool Phase1(float dt);
    virtual bool Phase2(float dt);
    virtual bool Phase3(float dt);

    uint8_t allocatorId = 0x80;  // the memory area it came from; bit 7: not owned
    uint32_t taskId = 0;
    uint32_t phase = 0;  // 0 not started, 1, 2, 3
    float phase1Delay = -1.0f;  // -1 none
    float phase2Limit = -1.0f;  // -1 none
    CBattleTask* next = nullptr;
};

struct BATTLE_TASK_QUEUE {
    CBattleTask* head = nullptr;
    CBattleTask* tail = nullptr;
    uint32_t count = 0;
    uint32_t idCounter = 0;
};
// The global queue.
BATTLE_TASK_QUEUE& GetBattleTaskQueue();

// Links the task at the tail with the next id (never 0) and returns that id; 0 for null.
uint32_t PushBattleTask(CBattleTask* task);
// Unlinks, destroys and frees the first task (nothing on an empty queue).
void PopBattleTask();
// Destroys and frees every task in order; the queue is empty afterwards.
void ClearBattleTasks();
// One frame of every queued task by its phase. At most one phase-1 or phase-2 ending happens per
// call (the walk stops after it); a task whose phase 3 ends leaves the queue and the walk goes
// on. True when a task finished in this call.
bool RunBattleTasks(float dt);
// The runner's rules for one task and one phase; true when the phase ended in this step.
bool StepPhase1(CBattleTask& task, float dt);
bool StepPhase2(CBattleTask& task, float dt);
bool StepPhase3(CBattleTask& task, float dt);

}  // namespace vesk
