// The four behaviour handler tables, written in their listed order and sorted by signed id at
// compile time with the dispatch tables' exchange sort.
#include "game/field/behavior/behavior_handlers.h"

#include <array>

namespace vesk {
namespace behavior_handlers_detail {

using varo::DispatchKeyOrder;
using varo::DispatchRow;

// Binds each command, message, task and reaction id to the function that handles it, with all the
// work done at compile time. Each list is sorted into a constant array, checked by a static_assert
// and wrapped in a pointer-and-count table. The getters hand out those tables, and
// FindBehaviorHandler in the header bisects them.
constexpr auto kCommandRows = varo::MakeSortedDispatchRows<DispatchKeyOrder::kSigned>(
    std::array<DispatchRow<BehaviorCommandHandler>, 6>{{
        {10, &OnResumeCommand},
        {11, &OnSightingCommand},
        {12, &IgnoreBehaviorCommand},
        {13, &IgnoreBehaviorCommand},
        {14, &IgnoreBehaviorCommand},
        {20, &IgnoreBehaviorCommand},
    }});
// Rows may be written in any order, but the array size must be kept in step by hand: too many rows
// fail to compile, while too few leave empty rows that are sorted in with the rest.
constexpr auto kMessageRows = varo::MakeSortedDispatchRows<DispatchKeyOrder::kSigned>(
    std::array<DispatchRow<BehaviorMessageHandler>, 6>{{
        {kMsgGiveWayRequest, &OnGiveWayRequest},
        {kMsgGiveWayRefused, &OnGiveWayRefused},
        {kMsgGiveWayAgreed, &OnGiveWayAgreed},
        {kMsgTalkRequest, &OnTalkRequest},
        {kMsgTalkRefused, &OnTalkRefused},
        {kMsgTalkAccepted, &OnTalkAccepted},
    }});
// The id also settles what `user` must point to, since the task casts it unchecked: GiveWayTask
// takes it as a BEHAVIOR_AVOID.
constexpr auto kTaskRows = varo::MakeSortedDispatchRows<DispatchKeyOrder::kSigned>(
    std::array<DispatchRow<BehaviorTaskHandler>, 6>{{
        {kTaskWalk, &WalkTask},
        {kTaskConverse, &ConverseTask},
        {kTaskGiveWay, &GiveWayTask},
        {kTaskVisit, &VisitTask},
        {kTaskWander, &WanderTask},
        {kTaskPursue, &PursueTask},
    }});
// Ids mean something only within their own table: 11 is ReactGiveWay here but OnSightingCommand
// among the commands.
constexpr auto kReactionRows = varo::MakeSortedDispatchRows<DispatchKeyOrder::kSigned>(
    std::array<DispatchRow<BehaviorReactionHandler>, 5>{{
        {10, &ReactStartConversation},
        {11, &ReactGiveWay},
        {12, &ReactConsiderInterest},
        {13, &ReactStartRoutine},
        {14, &ReactStartPursuit},
    }});
// Bisecting unsorted rows would miss ids without any error, so a wrong order stops the build.
// Check and lookup must both use kSigned, under which an id with its top bit set sorts before 0.
static_assert(varo::DispatchRowsSorted<DispatchKeyOrder::kSigned>(kCommandRows.data(), kCommandRows.size()));
static_assert(varo::DispatchRowsSorted<DispatchKeyOrder::kSigned>(kMessageRows.data(), kMessageRows.size()));
static_assert(varo::DispatchRowsSorted<DispatchKeyOrder::kSigned>(kTaskRows.data(), kTaskRows.size()));
static_assert(varo::DispatchRowsSorted<DispatchKeyOrder::kSigned>(kReactionRows.data(), kReactionRows.size()));

// These point into the arrays above, which have static storage, so the pointers hold for the whole
// run.
constexpr BehaviorHandlerTable<BehaviorCommandHandler> kCommands{kCommandRows.data(), kCommandRows.size()};
constexpr BehaviorHandlerTable<BehaviorMessageHandler> kMessages{kMessageRows.data(), kMessageRows.size()};
constexpr BehaviorHandlerTable<BehaviorTaskHandler> kTasks{kTaskRows.data(), kTaskRows.size()};
constexpr BehaviorHandlerTable<BehaviorReactionHandler> kReactions{kReactionRows.data(), kReactionRows.size()};

}  // namespace behavior_handlers_detail

// Returns a reference to a constant with static lifetime, so callers may keep its address.
const BehaviorHandlerTable<BehaviorCommandHandler>& GetBehaviorCommandTable() {
    return behavior_handlers_detail::kCommands;
}
const BehaviorHandlerTable<BehaviorMessageHandler>& GetBehaviorMessageTable() {
    return behavior_handlers_detail::kMessages;
}
const BehaviorHandlerTable<BehaviorTaskHandler>& GetBehaviorTaskTable() {
    return behavior_handlers_detail::kTasks;
}
const BehaviorHandlerTable<BehaviorReactionHandler>& GetBehaviorReactionTable() {
    return behavior_handlers_detail::kReactions;
}

}  // namespace vesk
