// CEventPlayer: the one running-event object behind the event controller. It plays a story event
// as 1 to 4 parts chained from the field's event request queue: each part is loaded (its event
// data, sound bank, map and the menu "event_menu"), its command track played frame by frame, and
// the player switches to the next part in the frame the track ends. A skip fades the screen to
// black over 0.2 s, then skips the track. States: 0 idle, 1 loading, 2 loaded and held (the first
// cut waits for the hold to be released), 3 playing, 4 finished; End (the event scene's) gives the
// field back everything the event changed. Made once by the game systems (memory area 7; its
// lists from area 35) and reached through GetEventPlayer. Main thread only.
#pragma once

#include <cstdint>

#include "engine/file/class_path_resources.h"
#include "engine/foundation/hash.h"
#include "engine/script/lua_script_set.h"
#include "game/event/event_cuts.h"
#include "game/event/event_light_copies.h"
#include "game/event/event_host.h"
#include "game/event/event_light_set.h"
#include "game/event/event_moves.h"
#include "game/event/event_objects.h"
#include "game/event/event_talk_chara.h"
#include "game/event/event_track.h"

namespace varo {
class CObject;
class CResBase;
}

namespace vesk {

struct EventEnvRecord;
class GDSEventPlayConfig;
class GDSEventSubtitleConfig;

enum EventPlayerState : uint8_t {
    kEventPlayerIdle = 0,
    kEventPlayerLoading = 1,
    kEventPlayerHeld = 2,
    kEventPlayerPlaying = 3,
    kEventPlayerFinished = 4,
};

inline constexpr uint32_t kEventPartCount = 4;
inline constexpr uint32_t kEventSoundSlotCount = 8;
inline constexpr uint32_t kEventTalkerCapacity = 16;
// The characters the event camera keeps in view at most.
inline constexpr uint32_t kEventCameraGroupSize = 16;
inline constexpr uint32_t kEventFacialSyncCapacity = 16;
inline constexpr uint8_t kEventScriptArea = 36;
inline constexpr float kEventSkipFadeTime = 0.2f;
inline constexpr uint32_t kEventNameSize = 32;
inline constexpr uint32_t kEventBankPathSize = 64;

struct EVENT_TALKER {
    uint32_t talkerId = 0;
    uint32_t objectHandle = 0;  // field object handle
};

// The subtitle state: the entry shown (-1 none), the layer object in use (0 or 1) and each layer
// object's state (0 hidden, 1 fading in, 2 shown, 3 fading out).
struct EVENT_SUBTITLES {
    int32_t shown = -1;
    int32_t layer = 0;
    uint8_t layerState[2] = {};
};

// The event's roles of the environment record fields the player reads (see ReadEventPlayEnv).
struct EVENT_PLAY_ENV {
    uint8_t kind = 0;
    uint8_t noSkip = 0;
    uint8_t keepCamera = 0;
    uint8_t cameraReset = 0;
    uint8_t captureEffects = 0;  // bit 0 the first capture effect, bit 1 the second
    uint8_t partyWait = 0;  // a cut start waits (1.5 s at most) for party members still acting
    uint8_t fieldId = 0;
    uint8_t positionFlags = 0;
    uint32_t mapId = 0;
    float position[3] = {};
};
EVENT_PLAY_ENV ReadEventPlayEnv(const EventEnvRecord* record);
// Adds the tag "EVENT_FLD" = the event field table's name of the field id; false (nothing added)
// for field 0, a table that does not hold it or no table.
bool AddEventFieldTag(varo::TextTagArgs& tags, uint8_t fieldId);

// Where the part's camera preset stands: written when a preset is placed, read by the preset
// animation and by the characters placed at the preset's positions.
inline constexpr uint32_t kEventPresetCharaCount = 16;
struct EVENT_CAMERA_PLACEMENT {
    uint32_t presetKey = 0;  // 0: no preset placed
    float base[3] = {};
    float angle = 0.0f;  // radians about the vertical axis, wrapped
    uint8_t mirror = 0;
    uint8_t correction = 0;
    uint32_t characters[kEventPresetCharaCount] = {};  // event object handles
};

// One part of the event.
struct EVENT_PART {
    uint32_t eventId = 0;
    const EventEnvRecord* environment = nullptr;
    EVENT_PLAY_ENV env;
    char name[kEventNameSize] = {};
    EventTrack* track = nullptr;  // null until loaded (then the storage below)
    EventTrack trackStorage;
    EventObjectList objects;
    EventMotionList reservations;
    uint32_t trackedEffects[kEventTrackedEffectCount] = {};
    char bankPath[kEventBankPathSize] = {};  // the sound bank the part holds (empty: none)
    uint32_t bankHash = 0;
    EventSoundPlayer sound;
    EventCutTable cuts;
    EventLightSet lights;
    // Set once the part loads a light list of its own: its cuts light the scene with the event's
    // lights rather than the map's (the cut set-up resets the light fully). Cleared with the part.
    uint8_t lightsOn = 0;
    EventLightCopies lightCopies;  // the part's light objects (copies of the map lights it relit)
    varo::CObject* lightDataObject = nullptr;  // "LightDataObj<part>": the light objects' parent
    EVENT_CAMERA_PLACEMENT cameraPlacement;
};

class CEventPlayer {
public:
    CEventPlayer() = default;
    ~CEventPlayer() { Term(); }
    CEventPlayer(const CEventPlayer&) = delete;
    CEventPlayer& operator=(const CEventPlayer&) = delete;

    // The per-part lists (memory area 35) and the event script's set-up; false when a list cannot
    // be made (the player is unusable then).
    bool Init();
    // Everything given back; safe twice.
    void Term();

    // ---- The event (Algorithms of the player) ----
    // False unless idle or finished and the id is not 0; else the parts are found and requested
    // and the first part's map is set up (hold set). False when that fails.
    bool Start(uint32_t eventId);
    // One frame: dt seconds, s frames per second (track time counts frames: dt x s per frame).
    void Update(float dt, float fps);
    // Back to idle, the field given back everything the event changed.
    void End();
    // What the sequences leave for the end of the running event (applied and cleared by End).
    EVENT_END_REQUESTS& GetEndRequests() { return m_endRequests; }
    void RequestSkip() { m_skipRequested = 1; }
    // Whether a skip may be asked now, and whether the skip prompt shows.
    bool IsSkipAllowed(bool* showPrompt) const;
    void ResetPartState();
    bool SetupPartMap();
    void Load();
    void BeginPlay(bool continuation);
    bool NextPart();
    void SwitchPart(bool carryOver);
    // The event script set is ready to run its entries (started now when it was not).
    bool PrepareScript();
    // The script set's objects given back (at the game's end); the next PrepareScript sets it up
    // again.
    void ReleaseScript();
    // The current part's track jumps to its "CMND_EV_SET_JUMP_TAG" of the tag; false when none.
    bool JumpToTag(const char* tag);
    void SetTrackHold(bool on);
    void CountStep();

    // ---- State ----
    uint8_t GetState() const { return m_state; }
    bool IsRunning() const { return m_state >= kEventPlayerLoading && m_state <= kEventPlayerPlaying; }
    bool IsWaitingForCut() const { return m_cutStarted == 0; }
    void ReleaseHold() { m_hold = 0; }
    bool IsHeld() const { return m_hold != 0; }
    // The first cut of the part has begun (the cut-start command, or at once without one).
    void SetCutStarted() { m_cutStarted = 1; }
    bool IsSkipForbidden() const { return m_skipForbidden != 0; }
    bool IsOnEventMap() const { return m_eventMap != 0; }
    void SetStandOnPartEnd(bool on) { m_standFlag = on ? 1 : 0; }

    // ---- Parts ----
    uint32_t GetPartIndex() const { return m_part; }
    uint32_t GetPartCount() const { return m_partCount; }
    EVENT_PART& GetPart(uint32_t part) { return m_parts[part % kEventPartCount]; }
    const EVENT_PART& GetPart(uint32_t part) const { return m_parts[part % kEventPartCount]; }
    EVENT_PART& GetCurrentPart() { return GetPart(m_part); }
    const EVENT_PART& GetCurrentPart() const { return GetPart(m_part); }
    EventTrack* GetCurrentTrack() { return GetCurrentPart().track; }
    const EventTrack* GetCurrentTrack() const { return GetCurrentPart().track; }
    uint32_t GetRunningEvent() const { return m_state == kEventPlayerIdle ? 0 : GetCurrentPart().eventId; }
    // The environment kind of the current part (0 without a record).
    uint8_t GetEnvironmentKind() const { return GetCurrentPart().env.kind; }
    // Counts the parts that began since the last End (the event scene re-prepares at a rise).
    uint32_t GetStartedPartCount() const { return m_startedParts; }
    // The loaded event data and subtitles of event slot `slot` (0-3; negative: the current
    // part's), from the game data root's per-slot tables; null when not loaded or when
    // GetEventSlotEntry answers null.
    const GDSEventPlayConfig* GetEventData(int32_t slot) const;
    const GDSEventSubtitleConfig* GetSubtitleConfig(int32_t slot) const;

    // ---- What the commands share ----
    uint32_t m_soundSlots[kEventSoundSlotCount] = {};
    uint8_t m_captureOn = 0;
    uint8_t m_captureMode = 0;
    // The two render overrides of the captured screen (the first one's value carries the
    // environment's capture effects: 5, 0xA or 0xF).
    uint8_t m_captureOverride[2] = {};
    uint8_t m_moviePlayed = 0;
    // Set once the event hung the party leader on a map model (the NPC controller's event flag
    // went up with it); both come down at the event's end.
    uint8_t m_leaderOnMapModel = 0;
    float m_talkExtraValue = 2.0f;
    uint8_t m_talkExtraFlag = 0;
    uint8_t m_talkFront = 0;
    // While a menu of the event (a tutorial) stands over it: set, with the mode it was asked in.
    uint8_t m_menuMode = 0;
    uint8_t m_menuModeValue = 0;

    // The main camera's near and far planes as they were before the event first set each (the
    // animation camera's planes are the camera's own); End puts back each one that is marked.
    struct CUT_SETTINGS {
        float nearPlane = 0.0f;
        float farPlane = 0.0f;
        uint8_t nearSaved = 0;
        uint8_t farSaved = 0;
    };
    CUT_SETTINGS m_cutSettings;
    // Keeps the plane's value from before the event's first change of it.
    void SaveCameraPlane(bool farPlane, float value);

    // The cuts: set from a cut's set-up until the next cut starts; the field map hidden and the
    // event map made the current map at the first cut on the event map (both undone at End).
    uint8_t m_cutActive = 0;
    uint8_t m_fieldMapHidden = 0;
    uint8_t m_eventMapCurrent = 0;
    uint32_t m_mapBeforeCut = 0;  // the current map the event map took over from
    // Set when the event put lights of its own on the map; the depth-of-field edit then leaves
    // the light alone. Cleared at each cut's set-up.
    uint8_t m_lightsChanged = 0;

    // The part's camera flags, worked out from its environment at the part's map set-up: the
    // event keeps the camera the field left it (the record's keep-camera switch, or a kind-4
    // event: the field's own camera is not taken over), and the event camera is to drive the
    // picture (bit 2 of the event render flags, given when the event camera takes over; kinds 1
    // and 3 that do not keep the camera, and any camera switch of a part that keeps it).
    uint8_t m_keepEventCamera = 0;
    uint8_t m_cameraRenderFlag = 0;

    // The party-action wait of the cut start.
    float m_partyWaitTime = 0.0f;
    uint8_t m_partyWaitRunning = 0;

    // ---- Moves, talk characters, talkers and facial sync, subtitles ----
    EventMoveList& GetMoves() { return m_moves; }
    const EventMoveList& GetMoves() const { return m_moves; }
    EventTrack* GetMoveOwner() const { return m_moveOwner; }
    TalkCharaList& GetTalkCharas() { return m_talkCharas; }
    EVENT_SUBTITLES& GetSubtitles() { return m_subtitles; }

    EVENT_TALKER* FindTalker(uint32_t talkerId);
    bool AddTalker(const EVENT_TALKER& talker);
    // The field object handle of the talker: the cached one, else the first character object of
    // the current part, party member or field NPC whose name or character id is the talker's;
    // added to the table. 0 when none is found or the table is full.
    uint32_t RegisterTalker(uint32_t talkerId);
    void ResetTalkers();
    bool AddFacialSync(uint32_t handle);
    void ClearFacialSync();
    void ApplyFacialSync();

    // ---- Cameras (the player's part of them) ----
    // The event switches to a camera controller by name (only once the first cut has begun); the
    // chase camera takes `value` as its own enable (the fixed camera's player control is its
    // caller's to set, the camera classes being above the event code).
    void SwitchEventCamera(uint32_t controllerHash, uint32_t value, bool setRenderFlag);
    void ReleaseCameras();
    void RequestLeaderRestore(const float (&position)[4], bool warp);
    void RequestCameraRestore(float angle1, float angle2);
    // The captured still screen on (in `mode`: the second render override) or off.
    void SetCaptureScreen(bool on, uint8_t mode);
    // The cut start waits while a party member still finishes its action (1.5 s at most).
    bool WaitPartyActions();
    bool IsEventCameraInUse() const { return m_eventCameraInUse != 0; }
    // The camera animation the event loaded (one reference held; null gives it back).
    void SetCameraAnime(varo::CResBase* anime);
    // The event's camera animation resource is still loading.
    bool IsCameraAnimeLoading() const;

    // The event script set (its entries run with the general commands).
    varo::LuaScriptSet& GetScriptSet() { return m_scriptSet; }

private:
    // The field map current and shown again after cuts that played on the event map.
    void RestoreFieldMap();
    // What the event's cuts changed of the camera, the scene and the render set-up, put back.
    void RestoreCutSettings();
    // Start's finding of one part: its tags, environment, data, sound configuration and bank.
    void PreparePart(uint32_t part);
    void ReleasePart(uint32_t part);
    void SetupCameraControllers();
    // The current part's characters published as the group the event camera keeps in view.
    void PublishCameraGroup();
    void UpdatePlaying(float dt, float fps);
    void GoToNextPart(float dt, float fps);

    EVENT_PART m_parts[kEventPartCount];
    uint8_t m_state = kEventPlayerIdle;
    uint8_t m_hold = 0;
    uint8_t m_cutStarted = 0;
    uint8_t m_skipForbidden = 0;
    uint8_t m_skipRequested = 0;
    uint8_t m_eventMap = 0;
    uint8_t m_standFlag = 0;
    uint32_t m_part = 0;
    uint32_t m_partCount = 0;
    uint32_t m_actionPart = 0;
    uint32_t m_startedParts = 0;
    uint8_t m_listsMade = 0;
    uint8_t m_menuReported = 0;
    uint8_t m_traced = 0;  // the run's trace has the start of the event that runs
    EVENT_END_REQUESTS m_endRequests;

    EventMoveList m_moves;
    EventTrack* m_moveOwner = nullptr;
    TalkCharaList m_talkCharas;
    EVENT_SUBTITLES m_subtitles;
    EVENT_TALKER m_talkers[kEventTalkerCapacity];
    uint32_t m_talkerCount = 0;
    uint32_t m_facialSync[kEventFacialSyncCapacity] = {};
    uint32_t m_facialSyncCount = 0;

    // Cameras.
    uint8_t m_cameraSaved = 0;
    uint8_t m_savedChase = 0;
    uint8_t m_savedBattle = 0;
    uint8_t m_eventCameraInUse = 0;
    // The camera controllers the event added to the main camera (bit per kind): only those go
    // with it; one the field's camera already carried stays, switched off.
    uint8_t m_madeCameras = 0;
    // Switches the controller off, and destroys it when the event made it.
    void DropCamera(uint32_t classHash);
    // At a part switch: the event camera takes over where the chase camera stands (the values it
    // does not set itself), and the field's own cameras stop while the event's run.
    void TakeOverFieldCamera();
    uint8_t m_savedRenderBit = 0;
    float m_cameraRestore[2] = {};
    uint8_t m_cameraRestoreSet = 0;
    float m_leaderRestore[4] = {};
    uint8_t m_leaderRestoreWarp = 0;
    uint8_t m_leaderRestoreSet = 0;
    varo::CResBase* m_cameraAnime = nullptr;

    varo::LuaScriptSet m_scriptSet;
    friend struct EventPlayerPeek;  // read accessors only tests use
};

// The entry of event slot `slot` (0-3), or of the current part's slot when `slot` is negative,
// in one of the per-slot tables of four pointers: null while the player's current part index is
// 4 or more (no valid slot is current), and for a slot past the table.
template <class T>
T* GetEventSlotEntry(const CEventPlayer& player, T* const (&table)[kEventPartCount], int32_t slot) {
    const uint32_t current = player.GetPartIndex();
    if (current >= kEventPartCount) return nullptr;
    const uint32_t index = slot < 0 ? current : static_cast<uint32_t>(slot);
    return index < kEventPartCount ? table[index] : nullptr;
}

// The player the game systems made, or null.
CEventPlayer* GetEventPlayer();
void SetEventPlayer(CEventPlayer* player);

// The event render flags (bit 2: the event camera drives the picture); kept while an event plays.
uint32_t& EventRenderFlags();
inline constexpr uint32_t kEventRenderCameraBit = 0x4;

// The camera controllers an event's track may ask for by its attributes, in the order of their
// bits in CEventPlayer::m_madeCameras.
struct EVENT_CAMERA_USE {
    uint32_t attribute;
    uint32_t classHash;
};
inline constexpr EVENT_CAMERA_USE kEventCameraUses[] = {{kEventAttrEvCamUse, varo::ConstCrc32("CCameraCtrlEvent")},
                                                        {kEventAttrFixCamUse, varo::ConstCrc32("CCameraCtrlFixPos")},
                                                        {kEventAttrAnmCamUse, varo::ConstCrc32("CCameraAnimeCtrl")}};

}  // namespace vesk
