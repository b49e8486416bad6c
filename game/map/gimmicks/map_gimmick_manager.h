// MapGimmickManager: the one manager of the current map's gimmicks, made at start-up and kept for
// the run. It lists the map's gimmicks (100, keyed by id, each with a copy of its type name from
// memory area 19), runs each gimmick's "Init", "Check", "Action" and "End" in the script pool
// (a gimmick keeps its slot from one function to the next while the slot is still its own), runs
// the map's init and leave scripts, and recomputes every frame whether a gimmick action is in
// progress (the busy flag free movement waits on). Main thread only.
#pragma once

#include <cstdint>

#include "engine/object/property/custom_param.h"
#include "engine/object/property/param_value.h"
#include "game/map/gimmicks/gimmick_script_pool.h"
#include "game/map/gimmicks/map_gimmick_funya.h"
#include "game/timer/timer_list.h"
#include "game/world/objects/map_object_lists.h"

namespace varo {
class CObject;
}

namespace vesk {

// The gimmick states (MAP_GIMMICK_INFO::activation).
inline constexpr uint32_t kGimmickIdle = 0;
inline constexpr uint32_t kGimmickCheckRequested = 1;
inline constexpr uint32_t kGimmickActionRequested = 2;
inline constexpr uint32_t kGimmickActionRunning = 3;
inline constexpr uint32_t kGimmickEndRunning = 4;
inline constexpr uint32_t kGimmickDone = 5;

struct MapGimmickManager {
    MapGimmickList gimmicks;
    MapGimmickIconList icons;  // the gimmicks' minimap icons (100, keyed by icon id)
    GimmickScriptPool scripts;
    CMapGimmickFunyaController funya;  // the funya acts the gimmick scripts play
    uint32_t mapInitSlot = 0;  // the map init script's slot while its "Init" runs
    char* mapInitName = nullptr;  // copy of the map init script's type name (area 19); null: none
    int32_t systemWindowResult = 0;
    // The busy flag: a gimmick action is in progress (recomputed each frame); free movement holds
    // the field's menus and the airship call back while it is set.
    uint8_t activated = 0;
    uint8_t initStarted = 0;  // the map init script has started for this map (or the map has none)
    uint8_t freeMovement = 0;  // touch start: set while the field is in free movement
    uint8_t refreshRequested = 0;  // a map entry asks the gimmicks to refresh
    uint8_t gimmickCameraOn = 0;
    uint8_t waitingForSystemWindow = 0;
    // The countdown the field info window shows under its text (id 0: none), the list that holds
    // it, the caption put before the time and the text put above it. The timer commands set them.
    TimerHandle infoTimer = kInvalidTimerHandle;
    const TimerList* infoTimerList = nullptr;
    uint32_t captionTextId = 0;
    uint32_t baseTextId = 0;
    // The window's text above the countdown, copied when the countdown is first shown (area 20);
    // null while none is shown.
    char* infoText = nullptr;
};
MapGimmickManager& GetMapGimmickManager();

// The gimmick list (keyed, sorted index, area 7) and the script pool; false when either cannot be
// made. Term clears the map's gimmicks and releases both.
bool InitMapGimmickManager();
void TermMapGimmickManager();

// The gimmick of `id`: the listed one, else the one whose configuration record carries `id` as
// its alias; null for 0 and when neither is listed.
MAP_GIMMICK_INFO* FindMapGimmick(uint32_t id);

// Lists a gimmick with its object and a copy of its type name, replacing one of the same id (whose
// slot is asked to be released: its function still runs to its end), with its global map gimmick
// flag (that of its configuration record's flag, else of its id). Once the map's init script has
// started, the gimmick's "Init" starts at once. The list position + 1; 0 for id 0, a failed copy
// or a full list.
uint32_t AddMapGimmick(uint32_t id, uint32_t objectHandle, const char* typeName);
// Asks for the release of the gimmick's script slot, frees the name copy and removes the gimmick;
// false when it is not listed. The At form takes a list position + 1.
bool RemoveMapGimmick(uint32_t id);
bool RemoveMapGimmickAt(uint32_t position);
// The listed gimmick at a list position + 1; null for 0, past the list or an empty position.
const MAP_GIMMICK_INFO* FindMapGimmickAt(uint32_t position);

// The gimmick's state; 0 when it is not listed.
uint32_t GetMapGimmickState(uint32_t id);
// Sets the state and raises the busy flag; nothing for id 0 or a gimmick not listed.
void SetMapGimmickState(uint32_t id, uint32_t state);
// Runs the gimmick's "Init" when it is idle (state 0 or 5); its state (0 when not listed).
uint32_t CallMapGimmickInit(uint32_t id);
// Names `function` on the gimmick's slot while the slot is still its own; otherwise asks for the
// old slot's release and starts the function in a new slot. The gimmick's slot number (0 when the
// start failed).
uint32_t RunMapGimmickFunction(MAP_GIMMICK_INFO& gimmick, const char* function);

// The typed value `index` (0-3) of the gimmick's configuration record; null for id 0, an index
// above 3 or no record.
const varo::ParamValue* GetMapGimmickConstArg(uint32_t id, uint32_t index);
// At most this many children of one gimmick are walked; the rest are left out.
inline constexpr uint32_t kGimmickChildCapacity = 16;
// The child ids of the gimmick's relation record (found by the id, else by the alias of its
// configuration record), at most kGimmickChildCapacity; 0 when it has none.
uint32_t GetChildGimmickIds(uint32_t id, uint32_t (&out)[kGimmickChildCapacity]);
// Every listed child asks for its check (state 1); the busy flag is raised.
void ActChildGimmicks(uint32_t id);
// Every listed child's global map gimmick flag (its record's flag id, else its own id) is set to
// `value`.
void SetChildGimmickFlags(uint32_t id, uint32_t value);

// The named custom parameter of a gimmick object (its CMapGimmick remembers the last eight it
// found): the object's gimmick property, its parameter set (named after the object) and the value
// are made when missing, and `outCreated` says whether the value was. Null when none can be had.
varo::ICustomParamCtrl::ParamData* FindGimmickCustomParam(varo::CObject* object, const char* name, bool* outCreated);
// The same by name hash, making no value and no gimmick property (the set is made when missing).
varo::ICustomParamCtrl::ParamData* FindGimmickCustomParamByHash(varo::CObject* object, uint32_t nameHash);
// A typed value under `name`: a new one takes the setter's type, an existing one of the same type
// takes the value and one of another type is left as it is (true either way). True with nothing
// stored outside the field; false for a null object or when no value can be had.
bool SetGimmickCustomParamInt(varo::CObject* object, const char* name, int32_t value);
bool SetGimmickCustomParamUInt(varo::CObject* object, const char* name, uint32_t value);
bool SetGimmickCustomParamFloat(varo::CObject* object, const char* name, float value);

// Only "startGimmick" is taken: `args[0]` names the gimmick, which asks for its check (the busy
// flag raised); at most four further values go into the gimmick object's "MessageArgs" (an
// unsigned value already keeps its count and storage, any other becomes that many unsigned
// values). False for another message, no values, no listed gimmick, or further values without
// the gimmick's object or its value.
bool SendGimmickMessage(uint32_t messageHash, const uint32_t* args, uint32_t count);

// Adds the icon, or replaces the fields of the listed icon of its id except its stored position;
// either way it is to be placed again and is shown. Nothing when the list is full.
void SetMapGimmickIcon(const MAP_GIMMICK_ICON& icon);
void HideMapGimmickIcon(uint32_t iconId);
void RemoveMapGimmickIcon(uint32_t iconId);
// The update's icon step: every icon not placed yet, or whose wait animation still plays, takes
// its locator's position (or its fixed base) and yaw plus its offset. An icon whose wait animation
// has ended keeps where it was last placed.
void UpdateMapGimmickIcons(MapGimmickManager& manager);

// Once per frame (the field's step "CSceneRpg020::MapGimic"): the script pool steps, then every
// gimmick moves on by its state: a check runs "Check"; a requested action runs "Action" once the
// slot is free, then "End", then the gimmick is done. Gimmicks from check to end keep the busy flag
// raised unless they carry the no-player-lock mark.
void UpdateMapGimmicks(float dt);
// The update's reference step: every gimmick reference, oldest first, takes its step; one that
// executes raises the busy flag, and one that stands within 0.5 on the floor of a gimmick with the
// touch mark (its touch and probing bytes set, touch start on) becomes that gimmick's touching
// character and requests its action when the gimmick is idle.
void StepMapGimmickRefs(MapGimmickManager& manager);
// The map's condition refresh: "Init" for every gimmick in state 0 or 5 (states unchanged).
void StartMapGimmickInits();
// Polled at map entry until true: starts the "Init" of the map's init script (the "Setting"
// record's first value, a type name) once, and answers true when it has finished, or at once for
// a map without one.
bool RunMapInitScript();
// True while a gimmick script of the map has been started and its source is not ready yet (a slot
// in use that has not begun to run its function): a map is not entered before its gimmicks'
// scripts can run.
bool IsMapGimmickLoading();
// Clears the started mark and starts the map init script's "Finalize" (its slot released as soon
// as it returns), then frees the name.
void RunMapLeaveScript();
// The update's info timer step: while an info timer is set and the field info window is open,
// the window's purpose line shows its text (the base text, else what the line showed when the
// countdown first appeared) over the countdown line ("caption mm:ss"), and the quest button is
// asked to refresh itself.
void UpdateGimmickInfoTimer(MapGimmickManager& manager);
// The info timer forgotten. When its text was shown: with `redraw` 1 the field's heads-up display
// and info window are refreshed and, unless a quest banner waits, the quest button is sent its
// layer update; the text copy is freed either way.
void DeleteGimmickInfoTimer(uint32_t redraw);

// The field's heads-up display and info window refreshed; the field answers through this seam
// (game/system/seam.h), without an answer nothing is refreshed.
class IGimmickInfoWindowLink {
public:
    virtual void RefreshFieldInfoWindow() const = 0;

protected:
    ~IGimmickInfoWindowLink() = default;
};

// Before a map is left: every script slot released and every gimmick idle, every reference
// finalized, the main camera's shake stopped, the funya acts removed and the gimmick camera mark
// cleared.
void ResetMapGimmicks();
// When a map is left: the gimmicks reset, touch start off, the map's leave script started, then
// the gimmicks cleared.
void LeaveMapGimmicks();
// After a map is left and when the field ends: every slot released, every gimmick's name freed and
// the list emptied.
void ClearMapGimmicks();

}  // namespace vesk
