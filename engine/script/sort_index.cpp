// The per-thread sort-index receiver stack and its hook-up to the configuration reader.
#include "engine/script/sort_index.h"

#include <cstdio>

#include "engine/config/config.h"
#include "engine/config/tag_dispatch.h"
#include "engine/config/tag_table_load.h"

namespace varo {
namespace sort_index_detail {

// Slots below top hold waiting receivers that are never null, and slots from top upwards are null.
// PushReceiver, OnEntry and PopTo each keep this, so top is both the count and the index of the
// next free slot.
struct ReceiverStack {
    ISortIndexReceiver* receivers[SortIndex::kCapacity] = {};
    uint32_t top = 0;
    uint32_t shortfalls = 0;
};
thread_local ReceiverStack t_sortIndexStack;

// The "__SORT_INDEX" reader answers 1 whether or not a receiver took the entry.
int32_t SortIndexSink(CParamCursor& cursor) {
    // The result is dropped on purpose: an entry that arrives with no receiver waiting is skipped,
    // not treated as a reader error.
    SortIndex::OnEntry(cursor);
    return 1;
}

const SortIndexStackHooks kSortIndexHooks{&SortIndex::GetDepth, &SortIndex::PopTo};

}  // namespace sort_index_detail

void SortIndex::Reset() {
    InitConfigReaderGlobals();
    SetSortIndexSink(&sort_index_detail::SortIndexSink);
    SetSortIndexStackHooks(&sort_index_detail::kSortIndexHooks);
    sort_index_detail::ReceiverStack& stack = sort_index_detail::t_sortIndexStack;
    // Only the calling thread's stack is emptied, because the stack is thread_local; other threads
    // keep theirs.
    for (ISortIndexReceiver*& receiver : stack.receivers) receiver = nullptr;
    stack.top = 0;
    stack.shortfalls = 0;
}

void SortIndex::Shutdown() {
    SetSortIndexSink(nullptr);
    SetSortIndexStackHooks(nullptr);
    sort_index_detail::ReceiverStack& stack = sort_index_detail::t_sortIndexStack;
    for (ISortIndexReceiver*& receiver : stack.receivers) receiver = nullptr;
    // The shortfall count is left alone, so it can still be read after Shutdown; Reset is what
    // clears it.
    stack.top = 0;
}

bool SortIndex::PushReceiver(ISortIndexReceiver* receiver) {
    sort_index_detail::ReceiverStack& stack = sort_index_detail::t_sortIndexStack;
    // With 8 receivers waiting, top is 8, one past the last slot, so the ninth push is refused
    // before it can write.
    if (receiver == nullptr || stack.top >= kCapacity) return false;
    stack.receivers[stack.top++] = receiver;
    return true;
}

bool SortIndex::OnEntry(CParamCursor& cursor) {
    sort_index_detail::ReceiverStack& stack = sort_index_detail::t_sortIndexStack;
    if (stack.top == 0) return false;
    // A reference to the slot itself, so a full receiver's slot is cleared before top drops. A
    // receiver that is not yet full stays on top for the next entry.
    ISortIndexReceiver*& top = stack.receivers[stack.top - 1];
    if (top->Receive(cursor)) {
        top = nullptr;
        --stack.top;
    }
    return true;
}

uint32_t SortIndex::GetDepth() {
    return sort_index_detail::t_sortIndexStack.top;
}

ISortIndexReceiver* SortIndex::GetTop() {
    const sort_index_detail::ReceiverStack& stack = sort_index_detail::t_sortIndexStack;
    return stack.top != 0 ? stack.receivers[stack.top - 1] : nullptr;
}

void SortIndex::PopTo(uint32_t depth) {
    sort_index_detail::ReceiverStack& stack = sort_index_detail::t_sortIndexStack;
    // Going from 3 to 1 visits slot 2 and then slot 1. A depth at or above top pops nothing.
    while (stack.top > depth) {
        ISortIndexReceiver*& receiver = stack.receivers[--stack.top];
        // The receiver is called here, so its owner must keep it alive until the pop. It needs no
        // null check because PushReceiver refuses null.
        const uint32_t missing = receiver->GetMissing();
        if (missing != 0) {
            // Counts receivers, not indices: one that is 12 indices short adds 1.
            ++stack.shortfalls;
            const char* source = GetConfigSourceName();
            std::fprintf(stderr, "sort index: %s ended %u \"__SORT_INDEX\" entries short; receiver dropped\n",
                         source != nullptr && source[0] != '\0' ? source : "a file without a name", missing);
        }
        receiver = nullptr;
    }
}

uint32_t SortIndex::GetShortfallCount() {
    return sort_index_detail::t_sortIndexStack.shortfalls;
}

}  // namespace varo
