// The field world's bytes and points that the hand-over states and the scenes over the field share
// (event, battle, kingdom, airship and ship switching): whether the player has free control this
// frame, the two camera control bytes, the listener override, the pending talk record, the
// talk-follow words, the event-light request and the event effects, the world's airship and ship
// points and words, the party slot saved across an army battle and the stored return map. Plain
// data: each owner writes its own fields; the field scene's end clears everything. Main thread
// only.
#pragma once

#include <cstdint>

#include "game/world/party/field_party.h"

namespace vesk {

// Landing states of the airship: flying, the landing view, descending.
enum AirshipLandingState : uint8_t {
    kAirshipFlying = 1,
    kAirshipLandingView = 2,
    kAirshipDescending = 3,
};

// The airship's ride controller as the airship scene drives it: whether it follows the player's
// flight, its speed against its maximum, the dash and boost tests, the landing mode and the
// boarding height of a take-off.
// Bit of AIRSHIP_RIDE_CONTROL::flags: the airship flies in landing mode.
inline constexpr uint8_t kAirshipControlLandingMode = 0x4;

struct AIRSHIP_RIDE_CONTROL {
    uint8_t present = 0;
    uint8_t follow = 1;
    uint8_t takeOff = 0;
    uint8_t dash = 0;  // the dash is accepted
    uint8_t boost = 0;
    uint8_t cameraLocked = 0;
    uint8_t flags = 0;  // bit 2: the landing mode
    uint8_t mode = 0;
    float speed = 0.0f;
    float maxSpeed = 0.0f;
    float speedFactors[2] = {1.0f, 1.0f};
    uint32_t boardingMember = 0;
    float boardingHeight = 0.0f;
    // Where the airship sets down (the ground of its end point).
    float target[3] = {};
};

// The flight camera's setting the airship scene hands the world, and the world's own flight
// camera data it starts from (height, distance, field of view, three angles in degrees).
struct AIRSHIP_CAMERA_SETTING {
    float offset[3] = {};
    float distance = 0.0f;
    float fieldOfView = 45.0f;
    float angles[3] = {};
};
struct AIRSHIP_CAMERA_DATA {
    float height = 2.0f;
    float distance = 11.0f;
    float fieldOfView = 45.0f;
    float angles[3] = {10.0f, 10.0f, 60.0f};
};

// One of the world's event effects: its effect handle (0: none) and whether it is marked for
// removal.
struct WORLD_EVENT_EFFECT {
    uint32_t handle = 0;
    uint8_t removeMark = 0;
};
inline constexpr uint32_t kWorldEventEffectCount = 48;

// A named point of the field at which an event plays an effect: its position, its name hash (0:
// a free entry) and the handle of the effect last played there (0: none playing).
struct FIELD_POINT_EFFECT {
    float position[3] = {};
    uint32_t nameHash = 0;
    uint32_t active = 0;
};
inline constexpr uint32_t kFieldPointEffectTables = 2;
inline constexpr uint32_t kFieldPointEffectCount = 256;

// The map effect draw masks: bit 0 lets the field's point effects draw, bit 1 its chase effects.
inline constexpr uint8_t kMapEffectDrawPoint = 0x01;
inline constexpr uint8_t kMapEffectDrawChase = 0x02;
inline constexpr uint32_t kMapEffectDrawMaskCount = 2;

// One word of the view-mask block: what the field's view leaves out, and whether it changed since
// the view last read it.
struct VIEW_MASK_WORD {
    uint8_t changed = 0;
    uint32_t mask = 0;
};
inline constexpr uint32_t kViewMaskWordCount = 3;
inline constexpr uint32_t kViewMaskOnePlaceOff = 0x10;  // word 1: the one-place objects are hidden

// The world's screen tint: an alpha eased from `fromAlpha` to `toAlpha` as `progress` runs from 0
// to 1 at `rate` per second, drawn in fade slot `slot` (0xFF: none). Idle is both alphas 1.0, no
// progress, no slot, rate 2.0.
struct WORLD_SCREEN_TINT {
    float fromAlpha = 1.0f;
    float toAlpha = 1.0f;
    float progress = 0.0f;
    uint8_t slot = 0xFF;
    float rate = 2.0f;

    void Reset() { *this = WORLD_SCREEN_TINT{}; }
    bool IsIdle() const { return slot == 0xFF && progress == 0.0f && fromAlpha == 1.0f && toAlpha == 1.0f; }
};

// An info-window request that waits in the world for its window (no owner: none). Before an event
// drops it the owner is asked; it may refuse when its window already shows the request.
struct WORLD_INFO_WINDOW_REQUEST {
    using CancelFn = bool (*)(void* owner, uint32_t id);
    CancelFn cancel = nullptr;
    void* owner = nullptr;
    uint32_t id = 0;

    bool IsPending() const { return owner != nullptr; }
    // Dropped when its owner lets it go; false (kept) when the owner refuses.
    bool TryCancel() {
        if (owner == nullptr) return false;
        if (cancel != nullptr && !cancel(owner, id)) return false;
        *this = WORLD_INFO_WINDOW_REQUEST{};
        return true;
    }
};

// Process-wide display bytes the army battle leaves for the screens: the start display stands from
// the battle's set-up until the player is placed; an event that plays in the field with the player
// as its listener sets the event display (its companion word cleared) until its scripts are done.
struct GLOBAL_DISPLAY_FLAGS {
    uint8_t startDisplay = 0;
    uint8_t eventDisplay = 0;
    uint32_t eventDisplayWord = 0;
};
inline GLOBAL_DISPLAY_FLAGS& GetGlobalDisplayFlags() {
    static GLOBAL_DISPLAY_FLAGS flags;
    return flags;
}

struct WORLD_SCENE_STATE {
    // ---- Control
    uint8_t freeControl = 0;  // the player moves freely this frame (the funya step reads it)
    // The event lock: while set the player's control step does nothing at all (no look-at, no
    // move, no battle input).
    uint8_t eventLock = 0;
    uint8_t passingDoor = 0;  // the leader is passing through a door (the door controller's passage)
    uint8_t cameraControl[2] = {};  // the chase and the battle camera take the player's input
    uint8_t actionStarted[2] = {};  // the two action-started bytes free movement clears on entry
    float actionTime = 0.0f;  // the float that follows them
    uint8_t listenerOverride = 0;  // the listener sits at the camera target (battle production)
    uint8_t pickUpCamera = 0;  // the battle's pick-up camera runs
    uint8_t navigationActive = 0;  // free movement runs; its end for a map jump resets the routes
    uint8_t mapObjectHold = 0;  // the map objects and the battle core hold the map objects
    uint8_t menuBackdropMark = 0;  // a menu scene froze the field behind its 3D backdrop
    // The player's body in the behaviour world takes layer 2 instead of layer 1 while set.
    uint8_t layerSelect = 0;
    // The event-camera mark: an army event clears it while it takes the camera and sets it as it
    // ends; the event player clears it as it releases its cameras.
    uint8_t eventCameraMark = 0;
    WORLD_SCREEN_TINT screenTint;
    WORLD_INFO_WINDOW_REQUEST pendingInfoWindow;

    // ---- Map entry: what the set-up of the next visit (free movement's first free frame) does
    // An autosave is due: scripts, quest records finishing, the phase update, menus and scenes
    // ask for it.
    uint8_t autosaveMark = 0;
    // The destination of an ordinary map link (not a jump within the map, not to a map of kind
    // 4, 6 or 8): arriving there autosaves.
    uint32_t autosaveMap = 0;
    uint8_t continueSnapshotMark = 0;  // a script asked for a deferred play-data snapshot
    uint8_t encounterResetMark = 0;  // the battle core's encounter starts anew
    uint8_t dungeonArrival = 0;  // the random dungeon's floor start has ended
    uint8_t airshipCallMap = 0;  // the airship may be called on this map
    uint32_t pendingTutorialPage = 0;  // a tutorial page free movement queues and shows

    // ---- Events
    // The talk record the world holds for a talk still to come (0: none).
    uint32_t pendingTalk = 0;
    // The words a talk leaves for what follows it.
    uint32_t talkFollow[2] = {};
    // While set, the field scene's frame updates the event lights.
    uint8_t eventLightRequest = 0;
    WORLD_EVENT_EFFECT eventEffects[kWorldEventEffectCount];
    // The character-control switch an event sets (1: the characters are under control).
    uint8_t charaControl = 0;
    // The field object whose light an event's depth-of-field edit changes (0: none).
    uint32_t lightCharaHandle = 0;
    // The field's effect points, searched by name in the first table, then in the second.
    FIELD_POINT_EFFECT pointEffects[kFieldPointEffectTables][kFieldPointEffectCount];
    // Both start with point and chase effects drawn.
    uint8_t mapEffectDrawMasks[kMapEffectDrawMaskCount] = {kMapEffectDrawPoint | kMapEffectDrawChase,
                                                           kMapEffectDrawPoint | kMapEffectDrawChase};
    VIEW_MASK_WORD viewMask[kViewMaskWordCount];

    // ---- Battles
    uint8_t battleRunning = 0;
    uint8_t specialRewardShown = 0;
    // The scale the weapon gauge is drawn at: back to full once a weapon switch's display ends.
    float weaponGaugeScale = 1.0f;
    float postBattleCooldown = 0.0f;  // counted down by free movement
    float postBattleCooldownTime = 3.0f;  // what a battle's end sets it to
    uint32_t returnMap = 0;  // the map a battle map's jump came from
    // Field party slot 0 as it stood before an army battle put its own player in it.
    FieldPartySlot savedPartySlot;

    // ---- Kingdom
    uint8_t kingdomShown = 0;
    uint8_t enterKingdom = 0;  // the kingdom command was given on a kingdom map (kind 7)
    uint8_t enterKingdomHold = 0;  // the byte the command clears beside it

    // ---- Airship
    uint32_t airshipObject = 0;  // the airship's field object (0: none)
    AIRSHIP_RIDE_CONTROL airshipRide;
    AIRSHIP_CAMERA_DATA airshipCameraData;
    AIRSHIP_CAMERA_SETTING airshipCamera;  // as the airship scene last applied it
    uint32_t airshipCameraApplied = 0;
    uint8_t airshipHud = 0;
    uint8_t airshipOption = 0;  // 1: the system menu can be opened in flight
    uint8_t landingState = kAirshipFlying;
    uint8_t landingView = 0;
    uint8_t landingStarted = 0;
    uint8_t landable = 0;  // the landing probe found a spot that can be landed on
    uint8_t cameraOverride = 0;
    uint32_t landingWords[2] = {};  // the trigger words of a landing (kinds 113 and 114)
    uint32_t airshipInput[5] = {};
    float airshipYaw = 0.0f;
    float landingProbePoint[3] = {};
    float landingPoint[3] = {};

    // ---- Ship
    uint8_t shipRiding = 0;  // the party is aboard the ship
    uint32_t shipSwitchWords[2] = {};  // the trigger words of a ship switch (kind 116)
    float shipDeckPoint[3] = {};
    float disembarkPoint[3] = {};
    float disembarkYaw = 0.0f;
};

// The effect point of the name (first table first); null for 0 or an unknown name.
inline FIELD_POINT_EFFECT* FindFieldPointEffect(WORLD_SCENE_STATE& state, uint32_t nameHash) {
    if (nameHash == 0) return nullptr;
    for (auto& table : state.pointEffects) {
        for (FIELD_POINT_EFFECT& point : table) {
            if (point.nameHash == nameHash) return &point;
        }
    }
    return nullptr;
}

}  // namespace vesk
