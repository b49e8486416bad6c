// The battle task queue and its per-frame runner. A task that ends its third phase is unlinked
// from wherever it stands (not only the front), and the walk takes its successor before the task
// is freed, so an earlier task still running is never destroyed under it.
#include "game/battle/btl_task_queue.h"

#include "engine/foundation/memory/allocator.h"

namespace vesk {
namespace btl_task_queue_detail {

// Keeps the battle's tasks in one singly linked list and moves them through their phases, one step
// per task and call. PushBattleTask links at the tail, RunBattleTasks walks from the head, and
// RemoveBattleTask and ClearBattleTasks end in DestroyBattleTask, which gives memory back. A base
// task put in phase 1 with no delay needs three calls: 1 to 2, 2 to 3, then removal.
BATTLE_TASK_QUEUE g_battleTasks;

void DestroyBattleTask(CBattleTask* task) {
    // The id is copied first because the task's members may not be read after its destructor has
    // run.
    const uint8_t allocatorId = task->allocatorId;
    task->~CBattleTask();
    if ((allocatorId & varo::kAreaNotOwned) == 0) varo::FreeToAllocator(task, allocatorId);
}

// Unlinks `task` (whose predecessor is `previous`, null at the head) and destroys it.
void RemoveBattleTask(CBattleTask* previous, CBattleTask* task) {
    BATTLE_TASK_QUEUE& q = g_battleTasks;
    if (previous != nullptr) {
        previous->next = task->next;
    } else {
        q.head = task->next;
    }
    // When the only task goes, previous is null and the tail is cleared together with the head.
    if (q.tail == task) q.tail = previous;
    if (q.count > 0) --q.count;
    DestroyBattleTask(task);
}

}  // namespace btl_task_queue_detail

bool CBattleTask::Phase1(float) {
    return true;
}
bool CBattleTask::Phase2(float) {
    return true;
}
bool CBattleTask::Phase3(float) {
    return true;
}

BATTLE_TASK_QUEUE& GetBattleTaskQueue() {
    return btl_task_queue_detail::g_battleTasks;
}

uint32_t PushBattleTask(CBattleTask* task) {
    if (task == nullptr) return 0;
    BATTLE_TASK_QUEUE& q = btl_task_queue_detail::g_battleTasks;
    // The counter wraps to 0 after the largest id, and this turns that 0 into 1, since 0 is the
    // answer for a null task.
    if (q.idCounter == 0) q.idCounter = 1;
    task->taskId = q.idCounter;
    task->next = nullptr;
    if (q.tail != nullptr) {
        q.tail->next = task;
    } else {
        q.head = task;
    }
    q.tail = task;
    ++q.count;
    q.idCounter = task->taskId + 1;
    return task->taskId;
}

void PopBattleTask() {
    BATTLE_TASK_QUEUE& q = btl_task_queue_detail::g_battleTasks;
    if (q.head != nullptr) btl_task_queue_detail::RemoveBattleTask(nullptr, q.head);
}

void ClearBattleTasks() {
    BATTLE_TASK_QUEUE& q = btl_task_queue_detail::g_battleTasks;
    CBattleTask* task = q.head;
    // The queue is emptied before the first destructor runs, so a destructor that looks at it
    // finds no half-freed list.
    q.head = q.tail = nullptr;
    q.count = 0;
    while (task != nullptr) {
        CBattleTask* next = task->next;
        btl_task_queue_detail::DestroyBattleTask(task);
        task = next;
    }
}

bool StepPhase1(CBattleTask& task, float dt) {
    // The call that uses up the delay still ends here. With a delay of 0.05 and dt 0.03, two calls
    // count down and the third runs Phase1.
    if (task.phase1Delay > 0.0f) {
        task.phase1Delay -= dt;
        return false;
    }
    if (!task.Phase1(dt)) return false;
    task.phase = 2;
    return true;
}

bool StepPhase2(CBattleTask& task, float dt) {
    if (task.phase2Limit > 0.0f) {
        task.phase2Limit -= dt;
        // On expiry the phase ends without calling Phase2 in that call.
        if (task.phase2Limit <= 0.0f) {
            task.phase = 3;
            return true;
        }
    }
    if (!task.Phase2(dt)) return false;
    task.phase = 3;
    return true;
}

bool StepPhase3(CBattleTask& task, float dt) {
    if (!task.Phase3(dt)) return false;
    task.phase = 0;
    return true;
}

bool RunBattleTasks(float dt) {
    BATTLE_TASK_QUEUE& q = btl_task_queue_detail::g_battleTasks;
    bool finished = false;
    CBattleTask* previous = nullptr;
    CBattleTask* task = q.head;
    while (task != nullptr) {
        CBattleTask* next = task->next;
        switch (task->phase) {
        case 1:
            if (StepPhase1(*task, dt)) return finished;
            break;
        case 2:
            if (StepPhase2(*task, dt)) return finished;
            break;
        case 3:
            if (StepPhase3(*task, dt)) {
                btl_task_queue_detail::RemoveBattleTask(previous, task);
                // previous is left as it is, because the task just freed must not become the
                // predecessor of the next one.
                finished = true;
                task = next;
                continue;
            }
            break;
        default:
            break;
        }
        previous = task;
        task = next;
    }
    return finished;
}

}  // namespace vesk
