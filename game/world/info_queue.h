// The info queues: short messages shown one at a time on a screen (general windows, captions, the
// announce log). A queue holds 32 entries linked in push order and a copy of the entry being
// shown; the message data lives in its handler's 32 slots (slot i belongs to entry i). A handle is
// generation << 16 | index, 0 when free; the generation is one process-wide 16-bit counter that
// starts at 1, advances only on a successful push and skips 0. A full queue or a queue without
// handler takes nothing (0); a stale handle shows nothing. Each handler puts its messages on its
// screen (game/menu/windows/info_queue_windows.h). Main thread only.
#pragma once

#include <cassert>
#include <cstdint>

namespace vesk {

struct INFO_QUEUE_ENTRY {
    uint32_t state = 0;  // 0 when pushed
    uint32_t kind = 0;
    void* data = nullptr;  // the handler's slot of the same index
    uint8_t discardable = 0;  // 1: dropped by PurgeDiscardableInfoMessages
    uint32_t handle = 0;
    INFO_QUEUE_ENTRY* next = nullptr;
};

class CInfoQueueInterface {
public:
    static constexpr uint32_t kSlotCount = 32;
    virtual ~CInfoQueueInterface() = default;
    // The handler's screen shows a message now.
    virtual bool IsOpen(INFO_QUEUE_ENTRY& shown) = 0;
    // Asked before the shown message gives way: true keeps it on screen (it cannot be closed
    // now); false, or a forced close, ends it.
    virtual bool KeepShowing(INFO_QUEUE_ENTRY& shown, bool force) = 0;
    virtual bool Show(INFO_QUEUE_ENTRY& entry, bool force) = 0;
    // Removes the shown message from the screen; true lets the queue forget it.
    virtual bool Close(INFO_QUEUE_ENTRY& shown) = 0;
    // An entry thrown away without having been shown (dropped, purged or cleared).
    virtual void Release(INFO_QUEUE_ENTRY& entry) = 0;
    // Copies the pusher's message into the entry's slot; false refuses it.
    virtual bool Accept(const void* message, INFO_QUEUE_ENTRY& entry, bool anyWaiting, bool sameKindWaiting) = 0;
    // The handler's message entry of a queue index (0-31); null beyond.
    virtual void* GetEntry(uint32_t index) = 0;
    // Empties that entry (its initial values).
    virtual void ResetEntry(uint32_t index) = 0;
};

struct InfoQueue {
    static constexpr uint32_t kEntryCount = 32;
    InfoQueue();
    // Cleared as ClearInfoQueue clears it.
    ~InfoQueue();
    InfoQueue(const InfoQueue&) = delete;
    InfoQueue& operator=(const InfoQueue&) = delete;

    INFO_QUEUE_ENTRY entries[kEntryCount];
    INFO_QUEUE_ENTRY shown;  // nothing shown while its data is null
    INFO_QUEUE_ENTRY* pending = nullptr;
    CInfoQueueInterface* handler = nullptr;
};

// Queues a message: its handle, or 0 when refused, full or without handler.
uint32_t PushInfoMessage(InfoQueue& queue, uint32_t kind, const void* message, uint8_t discardable);
INFO_QUEUE_ENTRY* FindInfoMessage(InfoQueue& queue, uint32_t handle);
// Closes the shown message (unless the handler answers busy) and shows the waiting entry of the
// handle; the shown entry leaves the list.
void ShowInfoMessage(InfoQueue& queue, uint32_t handle, bool force);
// ShowInfoMessage with the first waiting entry.
void ShowNextInfoMessage(InfoQueue& queue, bool force);
bool IsInfoMessageShowing(InfoQueue& queue);
void DismissShownInfoMessage(InfoQueue& queue);
// Discards every entry, dismisses the shown one (also when nothing is shown) and empties the list;
// the handler stays bound.
void ClearInfoQueue(InfoQueue& queue);
void BindInfoQueueHandler(InfoQueue& queue, CInfoQueueInterface* handler);
void PurgeDiscardableInfoMessages(InfoQueue& queue);
void DropInfoMessagesOfKind2(InfoQueue& queue);
// The number of waiting entries.
uint32_t GetWaitingInfoMessageCount(const InfoQueue& queue);

// ---- The three handlers and their message slots.

struct GENERAL_WIN_MESSAGE {
    const char* name = nullptr;  // the script function set's name; its CRC-32 is used
    uint32_t values[4] = {};
    float time = 2.0f;  // 0 or less: "general_window_ctrl", waiting for the player
    uint8_t extra = 0;
    uint8_t force = 0;  // never refused as a duplicate
};
static_assert(sizeof(GENERAL_WIN_MESSAGE) == 32);

struct ANNOUNCE_LOG_MESSAGE {
    const char* name = nullptr;
    uint32_t values[4] = {};
    float time = 2.0f;
    uint8_t force = 0;
};
static_assert(sizeof(ANNOUNCE_LOG_MESSAGE) == 32);

struct CAPTION_MESSAGE {
    uint32_t valueA = 0;
    uint32_t valueB = 0;
    float time = 0.0f;
    uint16_t flags = 0;  // bit 0: the caption belongs to the field info window's quest button
    char title[32] = {};
    char body[255] = {};
    uint8_t optionA = 0;
    uint8_t optionB = 0;
    uint8_t shown = 0;
};
static_assert(sizeof(CAPTION_MESSAGE) == 304);

// Helpers for the handlers' Accept and slot access.
// Kinds 0 and 12 without the force byte are refused while one of the same kind waits.
inline bool IsInfoMessageRefusedAsDuplicate(uint32_t kind, uint8_t force, bool anyWaiting, bool sameKindWaiting) {
    return force == 0 && (kind == 0 || kind == 12) && anyWaiting && sameKindWaiting;
}
// Slot `index` of a handler's slots; null past the last.
template <class Slot>
Slot* InfoQueueSlotAt(Slot (&slots)[CInfoQueueInterface::kSlotCount], uint32_t index) {
    assert(index < CInfoQueueInterface::kSlotCount);
    return index < CInfoQueueInterface::kSlotCount ? &slots[index] : nullptr;
}

// The three handlers (general windows, captions, the announce log) are menu screens, above the
// world: the menu module defines them (game/menu/windows/info_queue_windows.h) and answers this seam
// (game/system/seam.h) with the handler of each of the world's three queues. Without an answer a
// queue has no handler and takes nothing.
class IInfoQueueHandlers {
public:
    virtual CInfoQueueInterface* GetHandler(uint32_t queue) const = 0;

protected:
    ~IInfoQueueHandlers() = default;
};


}  // namespace vesk
