// CMenuController: the game's menu controller, made once at start-up in its memory area and
// published (also to the engine as its menu controller). It owns the table of open screens (at
// most kMenuOpenCapacity; a full table opens nothing, a screen already open keeps its value), one
// screen object per open screen, of the class its name asks for (registered under the screen's
// name hash; a screen the menu table describes gets its input priority, its setting file's
// menu data and, for a menu with text, its text file in the current language; a closed screen's object is
// destroyed at the controller's next step, never while a call into it may still run), the controller slots,
// the queue of open and close requests, the menus' input (registrations by priority and the "MENU_CTRL"
// control) and the queue of menu event records (both queues of the sizes the start-up reads, from
// the work area; a full queue refuses a record), and the menu cache, as many entries as screens.
// Phase 0x1 applies the requests, steps every screen and translates the frame's input; phase 0x2 hands every
// queued record to its screen; phase 0x4 runs the frame's work of every screen's layers. The screens'
// countdown timers (kMenuTimerCapacity, from the controller's own area) count down in phase 0x2 before the
// records are handed out. Shutdown returns everything and is safe twice and on a controller never
// initialised. Main thread only.
#pragma once

#include <cstdint>

#include "engine/menu/menu_input.h"
#include "engine/menu/menu_object.h"
#include "game/menu/lua_menu_object.h"
#include "game/menu/menu_access.h"
#include "game/timer/timer_list.h"

namespace vesk {

enum class MenuEventKind : uint8_t { kOpen = 1, kClose = 2 };

// What a create request asks besides the menu id; a zeroed record asks for the defaults. The
// screens come from the controller's own areas (the two allocator bytes other than 0 are not
// honoured); the open parameter is kept as the screen's open value (its low byte).
struct MENU_CREATE_PARAM {
    uint8_t allocator = 0;
    uint8_t resourceAllocator = 0;
    uint32_t openParam = 0;
    uint8_t noInputRegistration = 0;  // the screen never registers for input
    uint8_t preload = 0;  // made, loaded and set up, but left unopened and hidden
};

// A posted request, applied to the screen table by the controller's next phase step.
struct MENU_CTRL_EVENT {
    uint32_t nameHash;
    MenuEventKind kind;
    uint8_t value;
};

class CMenuController final : public varo::IMenuController {
public:
    static constexpr uint32_t kPhaseMask = 0x4F;
    static constexpr uint32_t kDefaultControllerCount = 64;
    static constexpr uint32_t kDefaultEventCount = 512;
    static constexpr uint32_t kMenuTimerCapacity = 4;

    CMenuController() = default;
    ~CMenuController() override { Shutdown(); }
    CMenuController(const CMenuController&) = delete;
    CMenuController& operator=(const CMenuController&) = delete;

    // Keeps the object's area and takes the slot and event arrays from `workAreaId`. False (and
    // nothing kept) for a zero count or a failed allocation, or when already initialised.
    bool Init(uint8_t areaId, uint8_t workAreaId, uint32_t controllerCount, uint32_t eventCount);
    // Closes every screen, drops the queued events and frees both arrays; the timer list is
    // released (its running switch stays as it was).
    void Shutdown();
    bool IsInitialized() const { return m_pSlots != nullptr; }

    // The per-phase step: phase 0x1 applies the posted requests in their order and translates
    // the input into records; phase 0x2 counts the timers down, dispatches the queued records
    // and steps the screens; phase 0x4 steps the screens' layers (PostStep), 0x8 updates them
    // (UpdateLayers) and 0x40 runs the screens' late update.
    bool UpdatePhase(uint32_t phase, float stepTime);
    // The screen walks of those phases, in the controller's order. A screen closed by a call is
    // not destroyed before the walk ends; one opened meanwhile is reached when its place comes.
    void StepAllMenus();
    void PostStepAllMenus();
    void UpdateAllMenuLayers();
    void LateUpdateAllMenus();
    // The menu display switch: kept for the layers opened later (they follow it), and every open
    // screen's layers get their menus-off draw-off reason cleared while menus are shown, set while
    // they are hidden (a reason of its own, so the other reasons and the model's flags stay).
    void SetAllMenusVisible(bool visible);
    // Every open screen's control texts (on its layer models) rebuilt at their next update.
    void RefreshAllCtrlTexts();
    // The screen of the id closed and its object retired; false when none is open.
    bool RemoveMenu(uint32_t menuId);
    // What a screen's end undoes: the cache entries opened on its behalf closed, the screen
    // removed, and its input registration dropped (also for an id without a screen).
    void DestroyMenu(uint32_t menuId);
    // Hands the queued records to their screens, first in first out; records queued meanwhile
    // are handled in the same drain, at most a queue's capacity more of them.
    void DispatchEvents();
    // One record to its screen (the acceptance rules, then the operation the event names).
    void DispatchEvent(CLuaMenuObject& screen, const varo::MENU_EVENT_DATA& record);
    // Queues an open or close for the next phase step; false when the queue is full, the name
    // hash is 0 or the controller is not initialised.
    bool PostEvent(uint32_t nameHash, MenuEventKind kind, uint8_t value);
    uint32_t GetEventCount() const { return m_eventCount; }

    // The screens' countdown timers. Add makes a timer (or, for a handle that names a live one,
    // changes it) and starts it; the invalid handle when the list is full or not built. A handle
    // that does not name a live timer is ignored by the others. Stop and Restart clear and set
    // its running flag; EndNow finishes it at the next count-down without its end callback.
    TimerHandle AddTimer(const TIMER_PARAM& param);
    void StopTimer(const TimerHandle& handle);
    void RestartTimer(const TimerHandle& handle);
    void EndTimerNow(const TimerHandle& handle);
    const TimerList& GetTimers() const { return m_timers; }
    // While off, phase 0x2 does not count the timers down.
    void SetTimersRunning(bool running) { m_timersRunning = running; }

    // The screen of a menu the menu table describes: false without the table or its record, or
    // when no screen could be made. An existing screen is not made again: a request without
    // preload takes the open value and ends the screen's preload (its initial group opens); a
    // second preload changes nothing. True when the screen exists afterwards.
    bool CreateMenu(uint32_t menuId, const MENU_CREATE_PARAM& param);

    // Screens open at once. Each open screen holds one controller slot (the slots in use are the
    // open screens, in the order they opened); a screen without a free slot does not open.
    bool OpenScreen(uint32_t nameHash, uint8_t value);
    bool IsScreenOpen(uint32_t nameHash) const;
    bool CloseScreen(uint32_t nameHash);
    bool CloseMenu(uint32_t menuId) override { return CloseScreen(menuId); }
    // Closes every open screen; their objects are destroyed at the next step. Safe from a call
    // into one of them: that screen is reset once its call returns, as a screen closing itself.
    void RemoveAllMenus();
    // Every menu gone with what refers to it: the posted requests and queued records dropped,
    // the menu cache's entries closed, every screen removed, the input registrations and the
    // pointer's layer list emptied.
    void DestroyAllMenus();
    // Drops the open and close requests not applied yet.
    void DropPostedEvents() { m_eventCount = 0; }
    uint32_t GetOpenScreenCount() const { return m_openCount; }
    // Never null (an empty table when not initialised).
    const MENU_OPEN_REQUEST* GetOpenScreens() const;

    uint8_t GetAreaId() const { return m_areaId; }

    // The menu object of an open screen, or null.
    varo::CMenuObject* GetMenuObject(uint32_t menuId) override;
    // The open screens' objects in opening order (the category walks go through them).
    uint32_t GetMenuCount() const override;
    varo::CMenuObject* GetMenuAt(uint32_t index) override;
    CLuaMenuObject* FindScreen(uint32_t menuId);
    // A screen that can never work as made, past its data wait: its setting file could not be
    // read, or one of its group scripts did not start. True, with that file's path in `out`;
    // false for a screen that works, is still loading or does not exist.
    // Asking claims the screen: its caller names the file and decides what follows.
    bool FindBrokenScreenFile(uint32_t menuId, char* out, uint32_t capacity);
    // Broken screens no owner asked about within kBrokenScreenGrace steps: each named once a run
    // (`ReportBadDataStop`) and closed, so that a screen or scene waiting on it goes on as after a
    // close (a headless run stops with the error).
    static constexpr uint8_t kBrokenScreenGrace = 3;
    void CloseBrokenScreens();
    // The program turns the sweep on at start-up; the menu tests drive broken screens themselves.
    static void EnableBrokenScreenSweep(bool on);
    // A screen whose owner asks about a broken file itself (the title, which cannot go on without
    // its menu and skips its notes without their window) is left to it while watched, however
    // late the owner asks. At most four at once; false when the list is full.
    bool SetBrokenScreenWatched(uint32_t menuId, bool watched);
    // "<MENU_CFG folder><setting file>" of the menu in the menu table; false without the table or
    // the record.
    bool GetMenuSettingFile(uint32_t menuId, char* out, uint32_t capacity) override;
    // Entry `index` of text `textId` in the text file of the screen of `menuId` (read when the
    // screen was made, in the current language); null without the screen, its file or the entry.
    const char* GetMenuText(uint32_t menuId, uint32_t textId, uint32_t index) override;
    varo::CMenuInput* GetMenuInput() override { return &m_input; }
    // A menu layer's model object was set up from its model resource's entry list: it gets its
    // motion sounds, then its slice property.
    void OnSetupMenuObject(varo::CObject* object, const void* setupRecord) override;
    // For every motion ("Anime") entry of the list whose file name, without folder and extension,
    // the menus' motion-sound table knows: a motion sound component on the object bound to that
    // record (one per motion). Nothing without the object, the list or the table.
    static void AttachMotionSounds(varo::CObject* object, const void* entries);
    // Adds the slice property component to the object, made by class name through the class
    // registry (nothing while the registry cannot make the class); nothing for a null object.
    static void AttachSliceProperty(varo::CObject* object);

    // A command record for a menu (target: a focus group or layer of it) with its two values,
    // unless refused as not new or the queue is full.
    bool QueueCommand(uint32_t menuId, uint32_t target, uint32_t command, uint32_t value1 = 0, uint32_t value2 = 0);
    const varo::CMenuEventQueue& GetEventQueue() const { return m_queue; }
    void ClearEvents() { m_queue.Clear(); }
    // The screens' event sink: the event as a record for its screen.
    static void OnMenuEvent(uint32_t eventId, varo::CMenuObject* owner, uint32_t arg0, uint32_t a, uint32_t b);
    // The screens' pointer feedback: the highest kind told since the frame's input began (1 the
    // pointer is over an area that carries a command, 2 the button is held on one; 0 neither),
    // what a pointer cursor shows.
    static void OnMenuPointer(uint8_t kind);
    uint8_t GetPointerFeedback() const { return m_pointerFeedback; }

private:
    int32_t FindOpen(uint32_t nameHash) const;
    void MakeMenuObject(uint32_t nameHash);
    void ReleaseMenuObject(uint32_t nameHash);
    // The screen's reset now, or, while a call into it runs, once that call returns.
    void ResetOrDeferScreen(CLuaMenuObject& screen);
    // A closed screen's object waits here until no call into it can still be running.
    void RetireMenuObject(CLuaMenuObject* screen);
    void DestroyRetiredMenuObjects();
    template <class Call>
    void WalkScreens(Call call);
    // One call into a screen, as the running one; a close it made of itself is finished after.
    template <class Call>
    void CallInto(CLuaMenuObject& screen, Call call);

    // The controller slots; the first m_openCount are the open screens in opening order.
    MENU_OPEN_REQUEST* m_pSlots = nullptr;
    uint32_t m_openCount = 0;
    CLuaMenuObject** m_pMenus = nullptr;  // the open screens' objects (null: a free place)
    CLuaMenuObject** m_pRetired = nullptr;  // closed screens' objects not destroyed yet
    uint32_t m_retiredCount = 0;
    CLuaMenuObject* m_pRunning = nullptr;  // the screen the controller is calling into now
    // The broken screens named so far: one opened again (a queue that shows it anew) closes again
    // without another report.
    uint32_t m_namedBroken[16] = {};
    uint32_t m_namedBrokenCount = 0;
    uint32_t m_watchedBroken[4] = {};
    MENU_CTRL_EVENT* m_pEvents = nullptr;
    varo::CMenuInput m_input;
    varo::CMenuEventQueue m_queue;
    uint32_t m_controllerCount = 0;
    uint32_t m_eventCapacity = 0;
    uint8_t m_pointerFeedback = 0;
    uint32_t m_eventCount = 0;
    uint8_t m_areaId = 0;
    uint8_t m_workAreaId = 0;
    TimerList m_timers;
    bool m_timersRunning = false;
    friend struct MenuControllerPeek;  // read accessors only tests use
};

// The published controller's timers: the invalid handle, or nothing, without a controller.
TimerHandle AddMenuTimer(const TIMER_PARAM& param);
void StopMenuTimer(const TimerHandle& handle);
void RestartMenuTimer(const TimerHandle& handle);
void EndMenuTimerNow(const TimerHandle& handle);

// The input devices' activity of this frame, for the switch between mouse, keyboard and pad
// input modes. The mouse: false without one, and false once when the screen-fit switch changed
// since the last call (its new state remembered); else a held button, a motion of more than one
// unit on an axis or a wheel change. The keyboard: a key held. The pad (the first pad array): a
// button held or an axis outside -0.01..0.01. False without the device.
bool IsMouseActive();
bool IsKeyboardActive();
bool IsPadActive();

// The "CMenuController" component type's phase work: the published controller's UpdatePhase;
// false without a controller.
bool UpdateMenuController(uint32_t phase, float stepTime);

// The menu display switch (shown until switched off); it outlives the controller.
bool AreMenusDisplayed();

namespace menu_controller_detail {
extern CMenuController* g_menuController;
}  // namespace menu_controller_detail
// The published controller (null before the start-up made it and after the teardown).
inline CMenuController* GetMenuController() {
    return menu_controller_detail::g_menuController;
}
void SetMenuController(CMenuController* controller);
// The published controller's screen of that menu id, or null.
CLuaMenuObject* FindMenuScreen(uint32_t menuId);
// The screen's layer script function called with the arguments, when the screen has a script.
void CallMenuScreenFunction(uint32_t menuId, const char* name, const varo::ScriptValue* args, int32_t count);

// The start-up's creation: the controller in memory area `areaId`, initialised with the counts,
// published. True when one is published afterwards (an existing one is kept).
bool CreateMenuController(uint8_t areaId, uint8_t workAreaId, uint32_t controllerCount, uint32_t eventCount);
// The teardown's release: shuts the published controller down, destroys it and returns its
// memory to the area it came from. Safe with none and safe twice.
void DestroyMenuController();

}  // namespace vesk
