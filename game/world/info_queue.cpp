// The info queues' operations (see info_queue.h).
#include "game/world/info_queue.h"

#include <cassert>
#include <cstring>

#include "engine/foundation/hash.h"

namespace vesk {
using varo::operator""_h;

namespace info_queue_detail {
// Shared by every queue, so a handle's upper half keeps advancing whichever queue takes the
// message.
uint16_t g_generation = 1;

// Walks the links rather than the entries, so removing the head needs no special case. An entry
// that isn't in the list is left untouched.
void Unlink(InfoQueue& queue, INFO_QUEUE_ENTRY* entry) {
    for (INFO_QUEUE_ENTRY** link = &queue.pending; *link != nullptr; link = &(*link)->next) {
        if (*link == entry) {
            *link = entry->next;
            entry->next = nullptr;
            return;
        }
    }
}

// Unlinks, discards and clears every waiting entry the test picks.
template <class Pick>
void DropWaiting(InfoQueue& queue, Pick pick) {
    for (INFO_QUEUE_ENTRY* e = queue.pending; e != nullptr;) {
        // Read before the drop, because Unlink nulls the entry's next and the slot is then
        // cleared.
        INFO_QUEUE_ENTRY* next = e->next;
        if (pick(*e)) {
            Unlink(queue, e);
            if (queue.handler != nullptr) queue.handler->Release(*e);
            *e = INFO_QUEUE_ENTRY{};
        }
        e = next;
    }
}

}  // namespace info_queue_detail

InfoQueue::InfoQueue() = default;

InfoQueue::~InfoQueue() {
    ClearInfoQueue(*this);
}

// Returns the new message's handle, or 0 when there is no handler, no free slot, or the handler
// refuses the message. A slot is free when its handle is 0.
uint32_t PushInfoMessage(InfoQueue& queue, uint32_t kind, const void* message, uint8_t discardable) {
    using namespace info_queue_detail;
    if (queue.handler == nullptr) return 0;
    uint32_t index = 0;
    while (index < InfoQueue::kEntryCount && queue.entries[index].handle != 0) ++index;
    if (index >= InfoQueue::kEntryCount) return 0;
    INFO_QUEUE_ENTRY& entry = queue.entries[index];
    if (g_generation == 0) g_generation = 1;
    entry = INFO_QUEUE_ENTRY{};
    // Generation 3 in slot 2 gives 0x00030002. The generation is kept nonzero, since generation 0
    // in slot 0 would give 0, the mark of a free slot.
    entry.handle = static_cast<uint32_t>(g_generation) << 16 | index;
    entry.kind = kind;
    entry.data = queue.handler->GetEntry(index);
    entry.discardable = discardable;
    queue.handler->ResetEntry(index);
    // The new entry isn't linked yet, so both flags describe earlier messages only. The first
    // counts just entries in state 0, the second any state.
    bool anyWaiting = false, sameKindWaiting = false;
    for (const INFO_QUEUE_ENTRY* e = queue.pending; e != nullptr && !(anyWaiting && sameKindWaiting); e = e->next) {
        if (e->state == 0) anyWaiting = true;
        if (e->kind == kind) sameKindWaiting = true;
    }
    if (!queue.handler->Accept(message, entry, anyWaiting, sameKindWaiting)) {
        entry = INFO_QUEUE_ENTRY{};
        return 0;
    }
    // Advances only on acceptance; a refused push leaves the generation for the next one.
    if (++g_generation == 0) g_generation = 1;
    INFO_QUEUE_ENTRY** tail = &queue.pending;
    while (*tail != nullptr) tail = &(*tail)->next;
    *tail = &entry;
    return entry.handle;
}

// The low 16 bits pick the slot, and comparing the whole handle rejects one left over from an
// earlier use of that slot.
INFO_QUEUE_ENTRY* FindInfoMessage(InfoQueue& queue, uint32_t handle) {
    const uint32_t index = handle & 0xFFFFu;
    if (handle == 0 || index >= InfoQueue::kEntryCount || queue.entries[index].handle != handle) return nullptr;
    return &queue.entries[index];
}

// Unless the handler keeps the current message, shown is emptied first, even if the handle matches
// nothing or Show refuses. A refused message stays in the waiting list.
void ShowInfoMessage(InfoQueue& queue, uint32_t handle, bool force) {
    if (queue.handler == nullptr) return;
    if (queue.shown.data != nullptr && queue.handler->KeepShowing(queue.shown, force)) return;
    queue.shown = INFO_QUEUE_ENTRY{};
    INFO_QUEUE_ENTRY* entry = FindInfoMessage(queue, handle);
    if (entry == nullptr || !queue.handler->Show(*entry, force)) return;
    queue.shown = *entry;
    queue.shown.next = nullptr;
    // Must precede the clearing below, which would wipe the next pointer and cut off the entries
    // behind this one.
    info_queue_detail::Unlink(queue, entry);
    *entry = INFO_QUEUE_ENTRY{};  // the slot keeps the message until its index is used again
}

void ShowNextInfoMessage(InfoQueue& queue, bool force) {
    // With nothing waiting, handle 0 finds no entry, but the call still lets a finished message
    // leave shown.
    ShowInfoMessage(queue, queue.pending != nullptr ? queue.pending->handle : 0, force);
}

bool IsInfoMessageShowing(InfoQueue& queue) {
    return queue.handler != nullptr && queue.shown.data != nullptr && queue.handler->IsOpen(queue.shown);
}

void DismissShownInfoMessage(InfoQueue& queue) {
    if (queue.handler == nullptr || queue.shown.data == nullptr) return;
    // When Close returns false, the message stays in shown.
    if (queue.handler->Close(queue.shown)) queue.shown = INFO_QUEUE_ENTRY{};
}

void ClearInfoQueue(InfoQueue& queue) {
    for (INFO_QUEUE_ENTRY& entry : queue.entries) {
        if (queue.handler != nullptr && entry.handle != 0) queue.handler->Release(entry);
        entry = INFO_QUEUE_ENTRY{};
    }
    if (queue.handler != nullptr) queue.handler->Close(queue.shown);
    queue.shown = INFO_QUEUE_ENTRY{};
    queue.pending = nullptr;
}

void BindInfoQueueHandler(InfoQueue& queue, CInfoQueueInterface* handler) {
    // Clearing comes first so that the old handler releases the entries it filled.
    ClearInfoQueue(queue);
    queue.handler = handler;
}

void PurgeDiscardableInfoMessages(InfoQueue& queue) {
    // Only waiting entries are dropped; a discardable message already in shown stays.
    info_queue_detail::DropWaiting(queue, [](const INFO_QUEUE_ENTRY& e) { return e.discardable == 1; });
}

void DropInfoMessagesOfKind2(InfoQueue& queue) {
    info_queue_detail::DropWaiting(queue, [](const INFO_QUEUE_ENTRY& e) { return e.kind == 2; });
}

uint32_t GetWaitingInfoMessageCount(const InfoQueue& queue) {
    uint32_t count = 0;
    for (const INFO_QUEUE_ENTRY* e = queue.pending; e != nullptr; e = e->next) ++count;
    return count;
}

}  // namespace vesk
