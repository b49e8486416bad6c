// The menus' input: the queue of menu event records the screens are told of (input commands and
// menu events alike), and CMenuInput, which once a frame turns one input control, the keyboard,
// the first pad and the mouse into command records for the registered screens by their menu
// data's command tables. Only the screens at the highest registered priority get commands, in
// their order (higher first); a key or button one screen used is not used again by a later one
// in the same frame. Fixed capacities; nothing is allocated while translating. Main thread only.
#pragma once

#include <cstdint>

#include "engine/foundation/hash.h"
#include "engine/input/keyboard_types.h"

namespace varo {

class CInputCtrl;
class CMenuObject;
class CMenuLayerObject;

// The menu events by id; each is also known by the CRC-32 of its "MEV_SYS_" name.
enum MenuEventId : uint32_t {
    kMevSetupMenu = 0x10000,
    kMevEndMenu = 0x10001,
    kMevSuspendMenu = 0x10002,
    kMevResumeMenu = 0x10003,
    kMevOpenMenu = 0x10004,
    kMevCloseMenu = 0x10005,
    kMevInputCmnd = 0x10100,
    kMevInputFocus = 0x10101,
    kMevDecideFocus = 0x10102,
    kMevChangeFocus = 0x10103,
    kMevChangeCtrlFocus = 0x10104,
    kMevDecideSubFocus = 0x10105,
    kMevChangeLayerGroup = 0x10106,
    kMevFunction = 0x10107,
    kMevSetupLayer = 0x10200,
    kMevOpenLayer = 0x10201,
    kMevCloseLayer = 0x10202,
    kMevActiveLayer = 0x10203,
    kMevDeactiveLayer = 0x10204,
    kMevOpenEndLayer = 0x10205,
    kMevCloseEndLayer = 0x10206,
    kMevUpdateLayer = 0x10250,
    kMevListCtrlMenu = 0x10280,
    kMevPreloadCtrl = 0x10300,
    kMevPreloadFocus = 0x10301,
};

struct MENU_EVENT_NAME {
    uint32_t nameHash;
    uint32_t id;
};
// The 25 events in id order ({CRC-32 of the name, id}), fixed before any code runs.
const MENU_EVENT_NAME* GetMenuEventTable(uint32_t* count);
// The id of the event whose name has the hash; 0 when none does.
uint32_t FindMenuEventId(uint32_t nameHash);

// The commands the menu engine itself acts on.
inline constexpr uint32_t kCmdEnter = "CMD_ENTER"_h;
inline constexpr uint32_t kCmdBack = "CMD_BACK"_h;
inline constexpr uint32_t kCmdCancel = "CMD_CANCEL"_h;
inline constexpr uint32_t kCmdFunction = "CMD_FUNCTION"_h;
inline constexpr uint32_t kCmdSubEnter = "CMD_SUB_ENTER"_h;
inline constexpr uint32_t kCmdDecide = "CMD_DECIDE"_h;
inline constexpr uint32_t kCmdFcsNext = "CMD_FCS_NEXT"_h;
inline constexpr uint32_t kCmdFcsBack = "CMD_FCS_BACK"_h;
inline constexpr uint32_t kCmdFcsPageNext = "CMD_FCS_PAGE_NEXT"_h;
inline constexpr uint32_t kCmdFcsPageBack = "CMD_FCS_PAGE_BACK"_h;
inline constexpr uint32_t kCmdFcsChange = "CMD_FCS_CHANGE"_h;
inline constexpr uint32_t kCmdFcsCtrlChange = "CMD_FCS_CTRL_CHANGE"_h;
inline constexpr uint32_t kCmdMouseMove = "CMD_MOUSE_MOVE"_h;
inline constexpr uint32_t kCmdMouseLOn = "CMD_MOUSE_L_ON"_h;
inline constexpr uint32_t kCmdMouseLDown = "CMD_MOUSE_L_DOWN"_h;
inline constexpr uint32_t kCmdMouseLUp = "CMD_MOUSE_L_UP"_h;
inline constexpr uint32_t kCmdMouseWheelUp = "CMD_MOUSE_WHEEL_UP"_h;
inline constexpr uint32_t kCmdMouseWheelDown = "CMD_MOUSE_WHEEL_DOWN"_h;

// One queued record.
struct MENU_EVENT_DATA {
    uint32_t menu;  // menu id of the screen that receives it
    uint32_t target;  // a focus group, a layer, or what the sender gave
    uint32_t event;  // MenuEventId
    uint32_t command;  // hash of a "CMD_" name; 0 for events that are not input
    uint32_t value1;
    uint32_t value2;
    uint8_t flag;
};

// The queue of records, first in first out, in a ring of fixed capacity.
class CMenuEventQueue {
public:
    CMenuEventQueue() = default;
    ~CMenuEventQueue() { Term(); }
    CMenuEventQueue(const CMenuEventQueue&) = delete;
    CMenuEventQueue& operator=(const CMenuEventQueue&) = delete;

    // The ring from the allocator; false for capacity 0 or refused memory (nothing kept).
    bool Init(uint8_t heapId, uint32_t capacity);
    void Term();
    // Whether the record may join the queue: a screen gets at most one "CMD_ENTER" and one
    // "CMD_BACK" per drain, no enter with a decide or group change, and no copy of a queued record
    // (the flag is not compared).
    bool IsNew(const MENU_EVENT_DATA& record) const;
    // Appends a copy; false when the queue is full (or not made).
    bool Add(const MENU_EVENT_DATA& record);
    // Add when IsNew accepts it.
    bool AddIfNew(const MENU_EVENT_DATA& record);
    uint32_t GetCount() const { return m_count; }
    uint32_t GetCapacity() const { return m_capacity; }
    // The record at position i from the head; null at or past the count.
    const MENU_EVENT_DATA* At(uint32_t i) const;
    void PopFront();
    void Clear();

private:
    // What IsNew asks of the queued records of one screen, kept as they come and go, so a test
    // never walks the whole queue.
    struct MENU_COUNT {
        uint32_t menu;
        uint32_t records;
        uint32_t enters;
        uint32_t backs;
        int32_t next;  // the next count of its bucket, or of the free chain
    };
    uint32_t RecordBucket(const MENU_EVENT_DATA& record) const;
    uint32_t MenuBucket(uint32_t menu) const;
    MENU_COUNT* FindCount(uint32_t menu) const;
    bool IsNewIn(const MENU_EVENT_DATA& record, uint32_t bucket, const MENU_COUNT* count) const;
    void Insert(const MENU_EVENT_DATA& record, uint32_t bucket, MENU_COUNT* count);
    void Unindex(uint32_t slot);
    void ResetIndex();

    MENU_EVENT_DATA* m_pRing = nullptr;  // the one block; the index arrays follow the ring
    int32_t* m_pRecordHead = nullptr;  // per bucket: the last queued slot of equal key hash
    int32_t* m_pRecordNext = nullptr;  // per slot: the next slot of its bucket
    uint32_t* m_pSlotBucket = nullptr;  // per slot: its record's bucket
    int32_t* m_pSlotCount = nullptr;  // per slot: its screen's count
    int32_t* m_pCountHead = nullptr;  // per bucket: a screen's count
    MENU_COUNT* m_pCounts = nullptr;  // as many as slots (a screen has a record at least)
    int32_t m_freeCount = -1;
    uint32_t m_bucketMask = 0;
    uint32_t m_capacity = 0;
    uint32_t m_head = 0;
    uint32_t m_count = 0;
    uint8_t m_heapId = 0;
};

// Queues a command record: the focus commands as "MEV_SYS_INPUT_FOCUS", "CMD_FCS_CHANGE" as
// "MEV_SYS_CHANGE_FOCUS", "CMD_FCS_CTRL_CHANGE" as "MEV_SYS_CHANGE_CTRL_FOCUS", any other as
// "MEV_SYS_INPUT_CMND". False when refused as not new or the queue is full.
bool QueueInputEvent(CMenuEventQueue& queue, uint32_t target, uint32_t menu, uint32_t command, uint32_t value1,
                     uint32_t value2, uint8_t flag);

class CMenuInput {
public:
    struct MENU_INPUT_DATA {
        uint32_t menu;
        uint16_t priority;
        uint16_t order;  // higher first among equal priorities
        uint32_t key;
    };
    // Key and mapping of the menus' input control.
    static constexpr uint32_t kMenuCtrlKey = "MENU_CTRL"_h;

    CMenuInput() = default;
    ~CMenuInput() { Term(); }
    CMenuInput(const CMenuInput&) = delete;
    CMenuInput& operator=(const CMenuInput&) = delete;

    // The registration list (capacity from the allocator); an input control held is released.
    bool Init(uint8_t heapId, uint32_t capacity);
    void Term();
    // A control for the mapping under the key in the global input-control list, enabled; the
    // previous one released first. False when the mapping is missing or the list refuses it.
    bool SetInputCtrl(uint32_t key, uint32_t mappingHash);
    void ReleaseInputCtrl();
    CInputCtrl* GetInputCtrl() const;
    // A control is held and enabled and the lock is clear.
    bool IsInputEnabled() const;

    // True when the menu is registered afterwards (an existing registration stays as it is);
    // false when the list is full.
    bool Register(uint32_t menu, uint16_t priority, uint16_t order);
    // Removes the input control registered under the menu id and the registration.
    void Unregister(uint32_t menu);
    void UnregisterAll();
    bool IsRegistered(uint32_t menu) const;
    uint32_t GetRegistrationCount() const { return m_count; }

    // The frame's translation into the queue (see menu_input.cpp). `pointerOverLayer`: the
    // pointer is over a layer of the collision list.
    void Translate(CMenuEventQueue& queue, bool pointerOverLayer);
    // The highest registered priority (0 when none). Kept with the registrations, not by the
    // translation: while input is locked no translation runs, and a priority left from before
    // the lock would hold the screens under it back on the first frame after it.
    uint16_t GetTopPriority() const { return m_topPriority; }
    void SetInputLock(uint8_t lock) { m_lock = lock; }

    // Whether the action is on this frame by auto-repeat rather than by its first press.
    bool IsActionRepeat(uint32_t actionHash) const;
    // The same for the pad action of a menu command (enter, cancel, back, sub enter, function by
    // their own names, focus next and back as "CMD_DOWN" and "CMD_UP").
    bool IsCommandRepeat(uint32_t commandHash) const;

    // The layer's pointer command of this frame, 0 when none (see menu_input.cpp).
    static uint32_t GetLayerMouseCommand(const CMenuLayerObject& layer);

private:
    struct Masks {
        KEY_BITMAP keys;
        uint32_t pad;
    };
    bool KeyTest(uint32_t input);
    bool PadTest(uint32_t input);
    bool ClickTest(uint32_t input);
    bool AnyTest(uint32_t keyInput, uint32_t padInput);
    bool ActionOn(uint32_t actionHash) const;
    void TranslateScreen(CMenuEventQueue& queue, CMenuObject& screen, uint32_t menuId, bool pointerOverLayer);
    void RefreshTopPriority();

    MENU_INPUT_DATA* m_pRegistrations = nullptr;
    uint32_t m_capacity = 0;
    uint32_t m_count = 0;
    uint32_t m_ctrlKey = 0;  // key of the held input control, 0 when none
    Masks m_used{};
    Masks m_current{};
    uint8_t m_enterByClick = 0;
    uint8_t m_backByClick = 0;
    uint16_t m_topPriority = 0;
    uint8_t m_lock = 0;
    uint8_t m_heapId = 0;
    friend struct MenuInputPeek;  // read accessors only tests use
};

}  // namespace varo
