// The tutorial queue of the field menus: 16 request slots addressed by slot handles and a chain
// of pending elements, one per slot, kept in ascending priority (equal priorities in push order).
// A slot holds a request while its stored handle is non-zero; a handle reaches its slot only
// while the stored handle equals it, so a handle outlives neither its request nor a reset.
// Main thread only.
#pragma once

#include <cstdint>

#include "game/world/slot_handle.h"

namespace vesk {

enum TutorialKind : uint8_t {
    kTutorialPage = 1,
    kTutorialRealtimeHint = 2,
    kTutorialNoticeHint = 3,
};

class TutorialQueue {
public:
    static constexpr uint16_t kSlotCount = 16;

    struct Slot {
        SlotHandle handle;  // 0 when the slot is free
        uint32_t tutorialId = 0;
        uint8_t kind = 0;
        uint16_t priority = 0;
        uint32_t infoId = 0;
    };
    struct PendingElement {
        PendingElement* next = nullptr;
        SlotHandle handle;
        uint32_t tutorialId = 0;
        uint8_t kind = 0;
        uint16_t priority = 0;
        uint32_t infoId = 0;
    };
    // What the current realtime hint waits for the player to do.
    struct ActionCheck {
        uint32_t commandA = 0;
        uint32_t commandB = 0;  // 0 = none
        uint32_t commandC = 0;  // 0 = none
        uint32_t doneCount = 0;
        bool talked = false;
    };

    // Queues a request in the lowest free slot, behind every waiting request of equal or smaller
    // priority, and marks the tutorial unlocked; 0 (and nothing recorded) when every slot is busy.
    SlotHandle Push(uint32_t tutorialId, uint8_t kind, uint16_t priority);
    // Empties every slot, the chain, the current request, the action check and the pending id.
    // Generations go on, so old handles stay invalid.
    void Clear();
    // Drops the current request; with `flush` every waiting request is marked unlocked and dropped.
    void Reset(bool flush);

    // The slot of `handle`, or null for 0, a slot number of 16 or more, or a stale handle.
    Slot* FindSlot(SlotHandle handle);
    // Unlinks the pending element of `handle` and clears it (link, handle and values 0); null
    // when no pending element carries the handle.
    PendingElement* TakePending(SlotHandle handle);
    const PendingElement* GetPendingHead() const { return m_pendingHead; }
    // True when the first waiting request is a window tutorial whose slot still holds it.
    bool IsHeadWindow() const;

    // One remembered window tutorial that is not yet a request: stored only when none is pending.
    bool SetPending(uint32_t tutorialId);
    // Queues the pending id as a window tutorial of priority 0. A full queue keeps the id pending
    // for a later try rather than losing it.
    bool PushPending();
    uint32_t GetPendingId() const { return m_pendingId; }

    // Counts a performed command against the current hint's action check: true when it is the
    // first command, or the second when one is set; the third only adds to the count.
    bool CountAction(uint32_t commandId);
    // Counts a command whose arguments must match the second and third ids where they are set.
    void CountActionWithArgs(uint32_t commandId, uint32_t argB, uint32_t argC);
    ActionCheck& GetActionCheck() { return m_check; }
    const ActionCheck& GetActionCheck() const { return m_check; }

    // The started request, tutorial id 0 when none.
    Slot& GetCurrent() { return m_current; }
    const Slot& GetCurrent() const { return m_current; }

private:
    Slot m_slots[kSlotCount];
    PendingElement m_pending[kSlotCount];
    PendingElement* m_pendingHead = nullptr;
    Slot m_current;
    ActionCheck m_check;
    uint32_t m_pendingId = 0;
    uint16_t m_generation = 0;
};

// The info id of a tutorial: the id of its library base record, taken from its window record for
// kind 1 and its realtime record for kind 2; 0 for a missing record or table and any other kind.
uint32_t GetInfoId(uint32_t tutorialId, uint8_t kind);
// Marks the library entry of `infoId` unlocked; the first unlock also marks the entry new.
void MarkTutorialUnlocked(uint32_t infoId);

}  // namespace vesk
