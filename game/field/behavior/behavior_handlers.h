// The behaviour world's four id-keyed handler tables: commands (ids 10 to 14 and 20), messages
// (0x100 to 0x102, 0x200 to 0x202), tasks (10 to 15) and reactions (10 to 14). Constant rows
// sorted by signed id at compile time and bisected; an id that is not in its table has no
// handler (null). The handlers live with the Parts that run them: the reactions and handshakes
// in behavior_reactions.cpp, the walk task in behavior_walk.cpp, the other tasks in
// behavior_tasks.cpp and behavior_give_way.cpp.
#pragma once

#include <cstdint>

#include "engine/object/dispatch_sort.h"
#include "game/world/behavior_types.h"

namespace vesk {

// True keeps the command for the next frame.
using BehaviorCommandHandler = bool (*)(BEHAVIOR_COMMAND* command);
// kMessageConsumed (2) frees the record; 0 leaves it in its queue.
using BehaviorMessageHandler = int32_t (*)(BEHAVIOR_MESSAGE* message);
// 0 or 1, read against the reaction list's mode.
using BehaviorReactionHandler = int32_t (*)(BEHAVIOR_EVENT* event, const BehaviorTriggerArgs* args);

template <typename Handler>
struct BehaviorHandlerTable {
    const varo::DispatchRow<Handler>* rows = nullptr;
    uint32_t count = 0;
};

const BehaviorHandlerTable<BehaviorCommandHandler>& GetBehaviorCommandTable();
const BehaviorHandlerTable<BehaviorMessageHandler>& GetBehaviorMessageTable();
const BehaviorHandlerTable<BehaviorTaskHandler>& GetBehaviorTaskTable();
const BehaviorHandlerTable<BehaviorReactionHandler>& GetBehaviorReactionTable();

// The handler of an id in a table, or null.
template <typename Handler>
Handler FindBehaviorHandler(const BehaviorHandlerTable<Handler>* table, uint32_t id) {
    if (table == nullptr) return nullptr;
    const varo::DispatchRow<Handler>* row =
        varo::FindDispatchRow<varo::DispatchKeyOrder::kSigned>(table->rows, table->count, id);
    return row != nullptr ? row->handler : nullptr;
}
inline BehaviorTaskHandler FindBehaviorTaskHandler(uint32_t id) {
    return FindBehaviorHandler(&GetBehaviorTaskTable(), id);
}
inline BehaviorReactionHandler FindBehaviorReactionHandler(uint32_t id) {
    return FindBehaviorHandler(&GetBehaviorReactionTable(), id);
}

// ---- the handlers ----

// Commands.
bool OnResumeCommand(BEHAVIOR_COMMAND* command);
bool OnSightingCommand(BEHAVIOR_COMMAND* command);
bool IgnoreBehaviorCommand(BEHAVIOR_COMMAND* command);  // kinds 12, 13, 14 and 20

// Messages.
int32_t OnGiveWayRequest(BEHAVIOR_MESSAGE* message);
int32_t OnGiveWayRefused(BEHAVIOR_MESSAGE* message);
int32_t OnGiveWayAgreed(BEHAVIOR_MESSAGE* message);
int32_t OnTalkRequest(BEHAVIOR_MESSAGE* message);
int32_t OnTalkRefused(BEHAVIOR_MESSAGE* message);
int32_t OnTalkAccepted(BEHAVIOR_MESSAGE* message);

// Tasks.
int32_t WalkTask(const uint32_t* handle, void* user, float elapsed);
int32_t ConverseTask(const uint32_t* handle, void* user, float elapsed);
int32_t GiveWayTask(const uint32_t* handle, void* user, float elapsed);
int32_t VisitTask(const uint32_t* handle, void* user, float elapsed);
int32_t WanderTask(const uint32_t* handle, void* user, float elapsed);
int32_t PursueTask(const uint32_t* handle, void* user, float elapsed);

// Reactions.
int32_t ReactStartConversation(BEHAVIOR_EVENT* event, const BehaviorTriggerArgs* args);
int32_t ReactGiveWay(BEHAVIOR_EVENT* event, const BehaviorTriggerArgs* args);
int32_t ReactConsiderInterest(BEHAVIOR_EVENT* event, const BehaviorTriggerArgs* args);
int32_t ReactStartRoutine(BEHAVIOR_EVENT* event, const BehaviorTriggerArgs* args);
int32_t ReactStartPursuit(BEHAVIOR_EVENT* event, const BehaviorTriggerArgs* args);

}  // namespace vesk
