// IEventHost: what the event player needs of the game modules above the event code (menus, the
// field's characters, NPCs and party, the game cameras). The event code declares it; the module
// that can answer every call links its one implementation with a static EventHostLink, so it is in
// place before the main code runs. Every call has a safe answer when no host is linked (nothing
// done, false, 0), which is what the event code's own tests run against; a test may link a
// recording host of its own for as long as it lives. Main thread only.
#pragma once

#include <cstdint>

#include "engine/script/obj_lua.h"

namespace varo {
class CObject;
}

namespace vesk {

class CEventPlayer;
struct MapObject;
struct EV_TALK_MOTION_REQUEST;
struct EvObjInfo;

// What sequences asked to happen once the running event is over; each part that is set is
// applied once when the event ends, then all is cleared.
struct EVENT_END_REQUESTS {
    float turn[2] = {};  // the main camera's turn (A, B), radians
    uint8_t turnSet = 0;
    float place[4] = {};  // the controlled leader's place (x, y, z) and yaw (radians)
    uint8_t placeParty = 0;  // the field camera from the map's settings, the party around the leader
    uint8_t placeSet = 0;
};

class IEventHost {
public:
    virtual ~IEventHost() = default;

    // ---- Menus
    // Opens the menu through the menu controller; false when it cannot be opened.
    virtual bool OpenMenu(uint32_t menuId) = 0;
    // Closes (destroys) the menu; false when it is not open.
    virtual bool CloseMenu(uint32_t menuId) = 0;
    // "event_menu" back to its start: its state reset, active, every layer closed at once.
    virtual void ResetEventMenu() = 0;
    // Ends the talk shown in each talk window (the windows' own close).
    virtual void CloseAllTalkWindows() = 0;
    // The field info window shown again for the captured still screen, and the work the capture
    // held (effects, the field's paused steps) resumed when it goes.
    virtual void RefreshFieldInfoWindow() = 0;
    virtual void ResumeAfterCapture() = 0;

    // ---- Characters (field objects)
    // The character's facial motion back to none over `blend` seconds.
    virtual void ResetFacialMotion(MapObject& object, float blend) = 0;
    // The time the facial component blends the character's expressions over; false without one.
    virtual bool SetFacialSync(MapObject& object, float value) = 0;
    // The character's action component is active and its action state above 1.
    virtual bool IsCharaActionBusy(MapObject& object) = 0;
    // The character's interest object follows it while the event controls that object: the
    // object takes the character's place, and the character's look turns along the object's
    // direction. Nothing for an id the field's interest lists do not hold.
    virtual void FollowInterestObject(MapObject& object, uint32_t interestId) = 0;
    // The character light and water-wet state of a character cut back to their start.
    virtual void ResetCharaForCut(MapObject& object, uint8_t environmentKind) = 0;
    // An assigned character gets its components back to their field state (look-at, action, the
    // model switches the entry saved, its cloth's reach, no shadow caster the event added) and is
    // no longer the event's.
    virtual void RestoreAssignedChara(MapObject& object, const EvObjInfo& info) = 0;
    // Sends "SetWind" with the vector to the character; false without a character light to take
    // the wind from when `fromLight` is set.
    virtual bool ApplyCharaWind(MapObject& object, bool fromLight) = 0;
    // The light animations advanced by dt while the event's track runs; while any plays, the
    // world's current light (the override light when one is set, else the current map's) is
    // blended wholly into the frame's light and post-effect values, so the animated values show.
    virtual void StepEventLightAnimations(float dt) = 0;

    // ---- Character motions (the talk layers and the reservations)
    // Plays the request's motion on the character's model (layer kind 4 or 5: face layer 1 or 2);
    // the play handle, 0 when nothing plays.
    virtual uint32_t PlayTalkMotion(MapObject& object, const EV_TALK_MOTION_REQUEST& request, uint8_t layerKind) = 0;
    virtual bool IsMotionLive(MapObject& object, uint32_t playHandle) = 0;
    virtual bool IsMotionAtEnd(MapObject& object, uint32_t playHandle) = 0;
    virtual void SetMotionWeight(MapObject& object, uint32_t playHandle, float weight) = 0;
    virtual void StopMotion(MapObject& object, uint32_t playHandle) = 0;
    // The character's motion on the animation track is live and neither ended nor stopping.
    virtual bool IsCharaMotionPlaying(MapObject& object, uint8_t track) = 0;

    // ---- Maps
    // The loaded sub-maps of the current map's arrangement (map-table index) become event maps of
    // the player's part, made active (their active marks kept for the event's end).
    virtual void RegisterFieldMapBlocks(CEventPlayer& player, uint32_t mapIndex) = 0;

    // ---- NPCs and the party
    // The map object handle of a field NPC whose character id is `charaId`, or 0.
    virtual uint32_t FindNpcByChara(uint32_t charaId) = 0;
    // Clears the NPCs' event marks and the NPC controller's event position.
    virtual void ClearNpcEventMarks() = 0;
    // The party leader placed at the position (and the party around it with `warp`).
    virtual void RestoreLeader(const float (&position)[4], bool warp) = 0;
    // The field's control flags worked out again.
    virtual void RefreshControlFlags() = 0;
    // The current map's type parameters (its shadow block) applied again over what the event's
    // cuts set.
    virtual void ReapplyMapTypeParams() = 0;
    // The event is over: the camera turn and the leader's place asked for it.
    virtual void ApplyEventEndRequests(const EVENT_END_REQUESTS& requests) = 0;

    // ---- Scripts
    // The registrar of the general script commands ("funcLuaCommand") for the event's scripts.
    virtual varo::LuaStateFunction GetGeneralCommandRegistrar() = 0;

    // ---- Cameras
    // The chase camera's values (position, reference, roll, field of view, near and far) given to
    // the event camera where it does not override them yet, each overridden at rate 1 from now.
    // True when the event camera overrode its position or reference already; false without
    // either camera.
    virtual bool HandChaseToEventCamera() = 0;
    // The chase camera switched on or off, with its restart: while set it takes its view from
    // the camera as it next runs, instead of going back to its own.
    virtual void SetChaseCamera(bool enable, bool restart) = 0;
    // The characters the event camera keeps in view (field object handles; count 0: none, as
    // while no event plays).
    virtual void PublishEventGroup(const uint32_t* handles, uint32_t count) = 0;
    // The field camera back to the current map's camera settings.
    virtual void RestoreFieldCamera() = 0;
    // The camera is cut: the field's next light step takes its lights at once, without a blend.
    virtual void MarkCameraCut() = 0;
    // A camera move of kind 3-6 (position, reference, field of view, roll) applied to the
    // camera controller of that class name hash, with the override bit of the channel.
    virtual void ApplyCameraMove(uint32_t kind, uint32_t controllerHash, const float (&value)[3]) = 0;
};

// The linked host, or null.
IEventHost* GetEventHost();

// Links a host for the life of the object (the game's one implementation is a static instance; a
// test's recording host is a local). The host linked before comes back when it goes.
class EventHostLink {
public:
    explicit EventHostLink(IEventHost& host);
    ~EventHostLink();
    EventHostLink(const EventHostLink&) = delete;
    EventHostLink& operator=(const EventHostLink&) = delete;

private:
    IEventHost* m_previous;
};

}  // namespace vesk
