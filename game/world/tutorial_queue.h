// The tutorial queue of the field menus: 16 request slots addressed by slot handles and a chain
// of pending elements, one per slot, linked in the order requests were pushed. A slot holds a
// request while its stored handle is non-zero; a handle reaches its slot only while the stored
// handle equals it, so a handle outlives neither its request nor a reset.
#pragma once

#include <cstdint>

#include "game/world/slot_handle.h"

namespace vesk {

enum TutorialKind : uint8_t {
    kTutorialPage = 1,
    kTutorialRealtimeHint = 2,
};

class TutorialQueue {
public:
    static constexpr uint16_t kSlotCount = 16;

    struct Slot {
        SlotHandle handle;  // 0 when the slot is free
        uint32_t tutorialId = 0;
        uint8_t kind = 0;
        int32_t priority = 0;
    };
    struct PendingElement {
        PendingElement* next = nullptr;
        SlotHandle handle;
        uint32_t tutorialId = 0;
        uint8_t kind = 0;
        int32_t priority = 0;
    };

    // Queues a request in a free slot and appends its pending element; 0 when every slot is busy.
    SlotHandle Push(uint32_t tutorialId, uint8_t kind, int32_t priority);
    // Empties every slot and the pending chain. Generations go on, so old handles stay invalid.
    void Reset();

    // The slot of `handle`, or null for 0, a slot number of 16 or more, or a stale handle.
    Slot* FindSlot(SlotHandle handle);
    // Unlinks the pending element of `handle` and clears it (link, handle and values 0); null
    // when no pending element carries the handle.
    PendingElement* TakePending(SlotHandle handle);
    const PendingElement* GetPendingHead() const { return m_pendingHead; }

private:
    Slot m_slots[kSlotCount];
    PendingElement m_pending[kSlotCount];
    PendingElement* m_pendingHead = nullptr;
    uint16_t m_generation = 0;
};

// The game flag that records that a tutorial was seen: from the tutorial record for kind 1, the
// tutorial title record for kind 2; 0 for a missing record or table and for any other kind.
uint32_t GetTutorialSeenFlag(uint32_t tutorialId, uint8_t kind);

}  // namespace vesk
