// The tutorial queue of the field menus: 16 request slots addressed by slot handles and a chain
// of pending elements, one per slot, kept in ascending priority (equal priorities in push order).
// A slot holds a request while its stored handle is non-zero; a handle reaches its slot only
// while the stored handle equals it, so a handle outlives neither its request nor a reset.
// Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/hash.h"
#include "game/system/slot_handle.h"

namespace vesk {

enum TutorialKind : uint8_t {
    kTutorialPage = 1,
    kTutorialRealtimeHint = 2,
    kTutorialNoticeHint = 3,
};

// The two tutorial menus: the paged window that stops play and the realtime hint screen.
inline constexpr uint32_t kTutorialWindowMenu = varo::ConstCrc32("tutorial_menu");
inline constexpr uint32_t kTutorialRealtimeMenu = varo::ConstCrc32("tutorial_menu_rt");

// What the queue needs of the tutorial screens and the talk, answered by the menu module
// (menu_tutorial.cpp). Without it no menu exists: nothing shows and nothing is running.
class ITutorialScreens {
public:
    virtual ~ITutorialScreens() = default;
    // The menus can be made at all (a menu controller runs).
    virtual bool IsAvailable() const = 0;
    virtual bool MenuExists(uint32_t menuId) const = 0;
    // The menu is open (its screen runs).
    virtual bool IsMenuOpen(uint32_t menuId) const = 0;
    // A layer of the menu's screen has opened since it was made.
    virtual bool HasMenuOpened(uint32_t menuId) const = 0;
    // Made with no start group, its layers waiting until they are opened.
    virtual void CreateWaitingMenu(uint32_t menuId) const = 0;
    virtual void DestroyMenu(uint32_t menuId) const = 0;
    virtual bool OpenTutorialWindow(uint32_t tutorialId, bool openNow, bool backCloses) const = 0;
    virtual bool ShowRealtimeTutorial(uint32_t tutorialId) const = 0;
    virtual void ShowRealtimeTutorialButtonInfo() const = 0;
    virtual void SetRealtimeTutorialIconType(uint8_t type) const = 0;
    virtual bool CloseRealtimeTutorial() const = 0;
    // A random talk of the table kind keyed by the id; true when one was queued.
    virtual bool PlayRandomTalk(uint32_t talkKind, uint32_t id) const = 0;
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
    // Drops the current request and closes the realtime hint; with `flush` every waiting request
    // is marked unlocked and dropped.
    void Reset(bool flush);

    // Shows the request of `handle` (through the menu scene for a window tutorial when asked):
    // false while the current tutorial still shows, or for a stale or invalid handle. A started
    // request becomes the current one and leaves the chain; its tutorial is marked unlocked.
    bool Start(SlotHandle handle, bool throughMenuScene);
    // True while the current tutorial's menu still runs; otherwise the finished request is
    // forgotten (with its action check) and, when the next waiting request is of another kind,
    // the tutorial menus it does not need are destroyed.
    bool UpdateCurrent();
    // The current request (or, for a non-zero handle, only that one) is still shown.
    bool IsRunning(SlotHandle handle) const;
    // The menu of the kind exists and is open, or has been made and not yet opened (unless its
    // menu-create record keeps it, when only open counts).
    static bool IsMenuRunning(uint8_t kind);
    // Destroys the tutorial menus the next kind does not use, unless their record keeps them.
    static void CloseOtherMenus(uint8_t nextKind);
    // Makes the menu of the kind when it does not exist.
    static void EnsureMenu(uint8_t kind);
    bool StartHeadWindow() { return StartHeadIfWindow(true); }
    bool StartHeadIfWindow(bool throughMenuScene);
    bool StartHead();

    // The slot of `handle`, or null for 0, a slot number of 16 or more, or a stale handle.
    Slot* FindSlot(SlotHandle handle);
    // Unlinks the pending element of `handle`, clears it (link, handle and values 0) and frees
    // its slot; null when no pending element carries the handle.
    PendingElement* Unlink(SlotHandle handle);
    const PendingElement* GetPendingHead() const { return m_pendingHead; }
    // True when the first waiting request is a window tutorial whose slot still holds it.
    bool IsHeadWindow() const;

    // One remembered window tutorial that is not yet a request: stored only when none is pending.
    bool SetPending(uint32_t tutorialId);
    // Queues the pending id as a window tutorial of priority 0. A full queue keeps the id pending
    // for a later try rather than losing it.
    bool PushPending();
    // Forgets the remembered window tutorial (one without a record would otherwise refuse every
    // later one).
    void DropPending() { m_pendingId = 0; }
    // Opens the pending window tutorial at once; false (the id kept) when none is pending or it
    // has no window record.
    bool ShowPendingNow();
    // What the tutorial input opens for the current request: the leaf book notice menu's name
    // hash for a notice hint, the window tutorial of a realtime hint's library entry, else 0.
    uint32_t GetKeyTarget() const;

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
    // The same with the screens looked up once by the caller (null: none).
    bool UpdateCurrentWith(const ITutorialScreens* screens);
    static bool IsMenuRunningWith(const ITutorialScreens* screens, uint8_t kind);
    static void CloseOtherMenusWith(const ITutorialScreens* screens, uint8_t nextKind);
    static void EnsureMenuWith(const ITutorialScreens* screens, uint8_t kind);

    Slot m_slots[kSlotCount];
    PendingElement m_pending[kSlotCount];
    PendingElement* m_pendingHead = nullptr;
    Slot m_current;
    ActionCheck m_check;
    uint32_t m_pendingId = 0;
    uint16_t m_generation = 0;
    // Bit i set while slot i holds a request, so a push finds the lowest free slot at once.
    uint16_t m_usedMask = 0;
    friend struct TutorialQueuePeek;  // read accessors only tests use
};

// The info id of a tutorial: the id of its library base record, taken from its window record for
// kind 1 and its realtime record for kind 2; 0 for a missing record or table and any other kind.
uint32_t GetInfoId(uint32_t tutorialId, uint8_t kind);
// Marks the library entry of `infoId` unlocked; the first unlock also marks the entry new.
void MarkTutorialUnlocked(uint32_t infoId);

}  // namespace vesk
