// The field game world: the one object that holds the field's state while the game runs. The
// game systems make it once at start-up (memory area 7) and install it as the global world; the
// field scene's end resets what belongs to one visit of the field, and the teardown destroys it.
// It has no frame step of its own: the field scene drives its members (trigger runners, event
// requests, the state's step, heads-up, camera values) in a fixed order. Members whose behaviour
// lives elsewhere are laid out by their code and only held here, each in a block of its own. Main
// thread only.
#pragma once

#include <cstdint>

#include "engine/app/time_scale_fade.h"
#include "engine/script/lua_script_set.h"
#include "engine/script/res_script_kinds.h"
#include "game/model/model_controller.h"
#include "game/timer/timer_list.h"
#include "game/world/body_collision.h"
#include "game/world/map/check_areas.h"
#include "game/world/event_request_queue.h"
#include "game/world/field_env_effects.h"
#include "game/world/party/field_party.h"
#include "game/world/party/follower_control.h"
#include "game/world/info_queue.h"
#include "game/world/map/map_entry_table.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/map/map_zones.h"
#include "game/world/party/party_followers.h"
#include "game/world/party/player_control.h"
#include "game/world/objects/rpg_target_manager.h"
#include "game/world/trigger_scripts.h"
#include "game/world/tutorial_queue.h"
#include "game/world/world_scene_state.h"
#include "game/world/world_tables.h"

namespace vesk {

struct MAP_DATA_INFO;
struct MapObject;
struct MapEnvEntry;
struct MapLayoutSet;

// The world's camera flags: a production shot runs (pick-up, transformation) and the rail camera
// is off meanwhile; the rail camera placed the camera this frame; the foot-place camera's close
// mode; a rail start track the next rail set-up takes once (-1 none, 1 "cam_1", 2 "cam_2").
struct WORLD_CAMERA_FLAGS {
    bool production = false;
    bool railOff = false;
    bool railActive = false;
    // The next rail camera update jumps onto the rail (kept until the rail camera takes it).
    bool railRestart = false;
    bool footPlace = false;
    // A gimmick asked the camera to keep its height over the ground.
    bool adjustGround = false;
    int8_t railStartTrack = -1;
    // The world map's wrap moved the camera this frame, to this eye and target.
    bool warped = false;
    varo::TVector3 warpEye;
    varo::TVector3 warpRef;
};

// One entry of the field state request queue: a request kind (1 phase update, 2 map jump, 3 event,
// 4 menu, 5 game over) and the field state it asks for; {-1, 0} is empty.
struct FieldStateRequest {
    int32_t kind = -1;
    uint8_t state = 0;
};

// A map the map code marks as special while it is shown; 0 in the first word is a free record.
struct SPECIAL_MAP_RECORD {
    uint32_t mapId = 0;
    uint32_t values[3] = {};
};

// What a return from a battle restores: values the battle request gives, the map, and the
// controlled member's place (yaw in degrees).
struct BATTLE_RETURN_RECORD {
    uint32_t values[4] = {};
    uint32_t mapId = 0;
    float position[3] = {};
    float yawDegrees = 0.0f;
    uint32_t extra = 0;
};

// A character's hit flash: the character builder registers one per character; the game effects
// count its hold time down and show the flag bit in the character's effect state meanwhile.
struct CHARA_HIT_FLASH {
    uint32_t handle = 0;  // generation << 16 | index
    uint32_t objectId = 0;
    uint8_t flagBit = 255;  // 255: none
    float holdTime = -1.0f;
    uint8_t oneShot = 0;
};


// A camera parameter record: the camera block of a light data, or an override a script gives.
struct CAMERA_PARAM_RECORD {
    float first[3];
    uint32_t word3;
    float second[3];
    uint32_t word7;
    float lens;
    float interpolationAngle;  // degrees
    float angles[3];  // degrees
    uint32_t rest[3];
};
static_assert(sizeof(CAMERA_PARAM_RECORD) == 64);

// The world's camera blend: a value eased from its start to its end as the progress runs from 0
// to 65535 at its speed; a map jump to a battle map zooms the chase camera towards it.
struct WORLD_CAMERA_BLEND {
    float start = 0.0f;
    float end = 0.0f;
    uint16_t progress = 65535;
    float speed = 2.0f;

    float Value() const { return start + (end - start) * static_cast<float>(progress) / 65535.0f; }
    void Set(float value, float blendSpeed) {
        start = end = value;
        progress = 65535;
        speed = blendSpeed;
    }
};

// What a map change leaves in the world for the states around it and the field's steps: the map
// is being changed (set from the old map's release to the new map's set-up), the new map is
// ready (the world's and the field's global byte), the field-map byte of the maps that are not
// world, ship or kingdom maps, the two jump words, the four tutorial words, the airship lock,
// the battle-area clock, the camera the field starts the map with, the random dungeon's arrival
// mark and the autosave the next map entry owes.
struct WORLD_MAP_CHANGE {
    uint8_t mapChanging = 0;
    uint8_t mapReady = 0;
    uint8_t globalMapReady = 0;
    uint8_t fieldMap = 0;
    uint32_t jumpWords[2] = {};
    uint32_t tutorialWords[4] = {};
    uint8_t airshipLock = 0;
    float battleAreaClock = 0.0f;
    float startCamera[6] = {};  // eye, then target
};

// The world's battle-area camera: the field battle area it frames (centre and radius) while
// active.
struct WORLD_BATTLE_AREA_CAMERA {
    uint8_t active = 0;
    float centre[3] = {};
    float radius = 0.0f;
};

// The world's camera values. The scale group that scripts set together (two scales, the fade,
// its progress, its curve value and its delay) is the world's time-scale fade, held once as the
// world's TimeScaleFade record that the frame loop steps.
struct WORLD_CAMERA_VALUES {
    uint32_t controllerHash = 0;  // class name hash of the camera controller in use
    float panelTimer = 0.0f;  // the player status panel
    float panelDelay = 0.0f;
    uint16_t lightIndex = 0xFFFF;
    // The area light the field's light step blends towards since it last changed (0xFFFF: none).
    uint16_t lastLight = 0xFFFF;
    // The override lives until the next frame end; a copy, so it never outlives its giver.
    CAMERA_PARAM_RECORD override{};
    uint8_t overrideSet = 0;
    uint32_t overrideHash = 0;
    int32_t overrideFrames = 0;
    void ClearOverride() {
        overrideSet = 0;
        overrideHash = 0;
        overrideFrames = 0;
    }
    uint8_t changed = 0;
    float lookAt[3] = {};
    // The world's look target: -1 none (free movement clears it while no map is active).
    int32_t lookTarget = -1;
    // The camera is to be reset behind the party leader: set by free movement while no map is
    // active, by a map's set-up and by an event that asks for it; the character update that
    // places the leader reads it.
    uint8_t cameraReset = 0;
    // The mode the scene's camera reset is asked with (every asker of ours uses 0: placed at
    // once behind the leader); cleared with the reset.
    uint8_t cameraResetMode = 0;
    // The leader's warp put the chase camera behind it (set by that reset; 0 until one came).
    uint8_t cameraMoved = 0;
    uint8_t interpolation = 0;
    // The block point-light state (current and previous) is the field map's zone key pair.
    // The per-block camera settings: applied while `applyBlockCamera` is set, when the player's
    // block changes or a camera record changed; `blockApplied` says the last attempt applied one.
    uint8_t applyBlockCamera = 1;
    int32_t lastCameraBlock = -1;
    uint8_t blockApplied = 0;
    // The vertical follow: the ground height stored while the player stands, the camera height
    // last fed and the time left of the blend towards the player's height.
    float groundHeight = 0.0f;
    float lastCameraHeight = 0.0f;
    float heightBlendTimer = 0.0f;
    uint8_t groundStored = 0;
    // The chase camera's offset from the player (zero: none).
    float offset[3] = {};
    // The encounter the battle camera class was last chosen for, and that class's name hash.
    uint32_t lastEncounter = 0;
    uint32_t battleCameraClass = 0;
    WORLD_CAMERA_BLEND blend;
    WORLD_BATTLE_AREA_CAMERA battleArea;
};

// The five shared sequence slots of the world, in order.
enum WorldSequenceSlot : uint32_t {
    kWorldSeqCommon = 0,  // "SeqResCommon", loaded by the main scene for the whole run
    kWorldSeqCommonTrigger = 1,  // "SeqResCommonTrigger"
    kWorldSeqMapTrigger = 2,
    kWorldSeqPhaseTrigger = 3,
    kWorldSeqPhase = 4,
    kWorldSequenceSlotCount = 5,
};

// The world's encounter gauge: each free frame steps it with the frame time, and the field
// forces it off while nothing may start an encounter (aboard a ship, a gimmick's caption, an
// event, the ship switch, airship flight). Its delay counts down with the frame time to 0; the
// map change clears it, and a save load puts the whole gauge back to its constructed values.
struct WORLD_ENCOUNTER_GAUGE {
    float delay = 0.0f;
    uint8_t off = 0;  // the last step forced the gauge off

    void Step(float frameTime, bool forcedOff) {
        off = forcedOff ? 1 : 0;
        const float left = delay - frameTime;
        delay = left > 0.0f ? left : 0.0f;
    }
    void Reset() { *this = WORLD_ENCOUNTER_GAUGE{}; }
};

// The guardian battle the world is in: its id (0: none) and five further values (as the guardian
// battle start fills them: the encounter's character, the enemy placement, the level, the record's
// value and the map it started on), the guardians' level byte, where the leader stood when it
// started (facing in degrees) and the reward drawn for it (count 0 or 1).
struct GUARDIAN_BATTLE_INFO {
    uint32_t battleId = 0;
    uint32_t value1 = 0;
    int32_t value2 = 0;
    uint32_t value3 = 0;
    uint32_t value4 = 0;
    int32_t value5 = 0;
    uint8_t level = 0;  // the guardians' level, fixed when the battle starts
    float startPosition[3] = {};
    float startFacing = 0.0f;
    uint32_t rewardItem = 0;
    uint32_t rewardCount = 0;
};

class CScnGameWorld {
public:
    static constexpr uint32_t kStateRequestCount = 8;
    static constexpr uint32_t kPartySlotCount = kFieldPartySlotCount;
    static constexpr uint32_t kSpecialMapCount = 3;
    static constexpr uint32_t kQuestSequenceCount = 280;  // one per quest trigger table
    static constexpr uint32_t kInfoQueueCount = 3;
    static constexpr uint32_t kHitFlashCount = 128;
    static constexpr uint32_t kTimerCapacity = 16;
    static constexpr uint8_t kTimerAreaId = 36;
    static constexpr uint8_t kAreaId = 7;
    static constexpr uint8_t kSkyAllocator = 19;  // the memory area of the sky models
    static constexpr uint16_t kGeneralRunnerCapacity = 8;
    static constexpr uint16_t kQuestRunnerCapacity = 280;

    // The construction defaults; the objects needing memory are made by Create.
    CScnGameWorld();
    virtual ~CScnGameWorld();
    CScnGameWorld(const CScnGameWorld&) = delete;
    CScnGameWorld& operator=(const CScnGameWorld&) = delete;

    // Builds the body collision table and the model controller ("MDL_MNG_NUM" models,
    // "MDL_EVENT_NUM" requests, allocator 3), installed as the global controller, and binds the
    // info queues' handlers. False when one cannot be made.
    bool Create();
    // What belongs to one visit of the field back to the construction defaults (called when the
    // field scene ends): the world map still shown is released once and forgotten; the camera
    // controller becomes the battle camera's.
    void ResetGameWorld();

    // ---- Map queries: an index above 1023, or an entry without data id, is no map.
    uint32_t GetWorldMapIndex() const { return m_mapTables.activeMap; }
    // The data id of the world map's entry, or 0.
    uint32_t GetWorldMapId() const;
    // The world map's layout data; null without a valid world map.
    MapLayoutSet* GetSecondaryMapData() const;
    void SetWorldMapData(MapLayoutSet* data) { m_pWorldMapData = data; }
    const MAP_DATA_INFO* GetWorldMapConfig() const;
    // The first special record of the world map, or null.
    const SPECIAL_MAP_RECORD* FindSpecialMapRecord() const;
    SPECIAL_MAP_RECORD* GetSpecialMapRecords() { return m_specialMaps; }
    // Makes the index the world map (its layout data forgotten) and the map controller's current.
    void RequestWorldMap(uint32_t mapIndex);
    // With a valid world map: records the byte and sends "OnSetEnable" with it to the map.
    void SetMapEnable(bool enable, uint32_t argument);
    bool IsMapEnabled() const { return m_mapEnabled != 0; }
    // The current area's environment row: entry `area index` of the first environment group of
    // the world map's layout data; null without a valid world map, layout data or area.
    const MapEnvEntry* GetAreaRecord() const;
    void SetAreaIndex(int32_t index) { m_areaIndex = index; }

    // ---- Party (field_party.h): the field party slots, the controlled member, the followers
    FieldPartySlot* GetPartySlots() { return m_partySlots; }
    FieldPartySlot& GetFieldPartySlot(uint32_t slot) { return m_partySlots[slot % kPartySlotCount]; }
    const FieldPartySlot& GetFieldPartySlot(uint32_t slot) const { return m_partySlots[slot % kPartySlotCount]; }
    // The slot of the controlled member (slot 0 while none is controlled).
    FieldPartySlot& GetControlledPartySlot();
    uint32_t GetPlayerHandle() const { return m_playerHandle; }
    void SetPlayerHandle(uint32_t handle) { m_playerHandle = handle; }
    // The leader's placement option word a sequence leaves with a placement (low byte option A,
    // high byte option B); the world only keeps it.
    void SetLeaderPlaceOption(uint16_t option) { m_leaderPlaceOption = option; }
    // The player's behaviour entity: made when the field is ready, deleted at its end (0: none).
    uint32_t GetPlayerBehavior() const { return m_playerBehavior; }
    void SetPlayerBehavior(uint32_t handle) { m_playerBehavior = handle; }
    // Set when the field started again from the held save data; the field's end clears it.
    bool IsRestarted() const { return m_restarted != 0; }
    void SetRestarted(bool on) { m_restarted = on ? 1 : 0; }
    // The follower control block: the members following the controlled one.
    FollowerControl& GetFollowers() { return m_followers; }
    // The followers' control: formation, requests and teleports of the members (party_followers.h).
    FieldParty& GetFieldParty() { return m_fieldParty; }
    // The player's control of the controlled member (player_control.h).
    FieldPlayerCtrl& GetPlayerCtrl() { return m_playerCtrl; }
    // The field object handle of each field party slot (0: none).
    uint32_t GetPartyHandle(uint32_t slot) const { return slot < kPartySlotCount ? m_partySlots[slot].objectHandle : 0; }
    void SetPartyHandle(uint32_t slot, uint32_t handle) {
        if (slot < kPartySlotCount) m_partySlots[slot].objectHandle = handle;
    }
    // The party-defeat flag the field's defeat check reads.
    bool IsPartyDefeated() const { return m_partyDefeated; }
    void SetPartyDefeated(bool on) { m_partyDefeated = on; }
    uint8_t GetRestoreSavedPositions() const { return m_restoreSavedPositions; }
    void SetRestoreSavedPositions(uint8_t value) { m_restoreSavedPositions = value; }
    // Set by every party set-up (SetupFieldParty); its readers clear it.
    // A field object that travels with the party beyond its four slots (0 for none); a map jump
    // removes it and reselects the field party.
    uint32_t GetExtraPartyObject() const { return m_extraPartyObject; }
    void SetExtraPartyObject(uint32_t handle) { m_extraPartyObject = handle; }
    void SetPartyRebuilt(bool on) { m_partyRebuilt = on ? 1 : 0; }

    // ---- Trigger scripts: the five scopes' runner and the quests' runner, their sequences
    CTriggerScriptRunner& GetGeneralTriggerRunner() { return m_generalRunner; }
    CTriggerScriptRunner& GetQuestTriggerRunner() { return m_questRunner; }
    // True while either runner has work.
    bool IsTriggerScriptRunning() const { return m_generalRunner.HasWork() || m_questRunner.HasWork(); }
    varo::vrqCSequence_Res** GetSequenceSlot(uint32_t slot) {
        return slot < kWorldSequenceSlotCount ? &m_sequences[slot] : nullptr;
    }
    varo::vrqCSequence_Res** GetQuestSequenceSlot(uint32_t slot) {
        return slot < kQuestSequenceCount ? &m_questSequences[slot] : nullptr;
    }
    varo::LuaScriptSet& GetScriptSet() { return m_scriptSet; }
    // Set when a quest was taken up or cleared; the quest list rebuilds and clears it.
    void SetQuestListChanged(bool changed) { m_questListChanged = changed ? 1 : 0; }
    // The world timers: made by the field scene's start, released at its end.
    TimerList& GetTimers() { return m_timers; }

    // ---- Scene requests and events
    // The field state request queue, ordered by kind (see field_state_machine.h).
    FieldStateRequest* GetStateRequests() { return m_stateRequests; }
    EventRequestQueue& GetEventRequests() { return m_eventRequests; }
    // The map object an event hears the place from (a map object handle, 0: the leader's object).
    uint32_t GetEventListenerObject() const { return m_eventListenerObject; }
    void SetEventListenerObject(uint32_t handle) { m_eventListenerObject = handle; }
    BATTLE_RETURN_RECORD& GetBattleReturn() { return m_battleReturn; }

    // ---- Heads-up: the three info queues (general windows, captions, the announce log), the
    // tutorial queue and its shown notice, the player status panel and the leaf book notice.
    InfoQueue& GetInfoQueue(uint32_t index) { return m_infoQueues[index]; }
    uint32_t GetPendingAnnounce() const { return m_pendingAnnounce; }
    void SetPendingAnnounce(uint32_t handle) { m_pendingAnnounce = handle; }
    TutorialQueue& GetTutorialQueue() { return m_tutorials; }
    const TutorialQueue& GetTutorialQueue() const { return m_tutorials; }
    bool IsPanelCloseRequested() const { return m_panelCloseRequest != 0; }
    void SetPanelCloseRequest(bool on) { m_panelCloseRequest = on ? 1 : 0; }
    uint8_t GetPendingLeafbookNotice() const { return m_pendingLeafbookNotice; }
    void SetPendingLeafbookNotice(uint8_t notice) { m_pendingLeafbookNotice = notice <= 3 ? notice : 0; }

    // ---- Camera values
    WORLD_CAMERA_VALUES& GetCameraValues() { return m_camera; }
    const WORLD_CAMERA_VALUES& GetCameraValues() const { return m_camera; }
    WORLD_CAMERA_FLAGS& GetCameraFlags() { return m_cameraFlags; }
    // The party leader's head lets go of the field object `objectHandle`: a look-at of the
    // controlled member at that object, or at a point (the point the player step turns it to is
    // the current target's), ends at once, and the player control record's look weight drops by
    // `factor` (1.0: all of it). Looks a script keeps come back at the player step as before.
    // Nothing without a controlled member or for handle 0.
    void ReleaseLookAt(uint32_t objectHandle, float factor);
    // A world map is active: the active map entry is valid and has its data id.
    bool IsWorldMapActive() const { return GetWorldMapId() != 0; }
    // Both production-camera flags (the production shot and the rail camera's off switch).
    void SetProductionCameraFlags(bool on) {
        m_cameraFlags.production = on;
        m_cameraFlags.railOff = on;
    }
    // The world's time-scale fade (the camera values' scale group): both scales 1.0, finished,
    // curve value 2.0 and no delay at construction and after every reset. The frame loop steps
    // it (varo::UpdateWorldFadeDelay) while the world is installed.
    varo::TimeScaleFade& GetTimeScaleFade() { return m_timeScaleFade; }
    void ResetTimeScaleFade();

    // ---- Services: the preloaded battle map, character hit flashes
    uint32_t GetPreloadedBattleMap() const { return m_preloadedBattleMap; }
    void SetPreloadedBattleMap(uint32_t mapId) { m_preloadedBattleMap = mapId; }
    float& GetBattleMapRecheckTimer() { return m_battleMapTimer; }
    CHARA_HIT_FLASH* GetHitFlashes() { return m_hitFlashes; }

    // ---- Vehicles and modes
    uint8_t GetShipRequest() const { return m_shipRequest; }
    void SetShipRequest(uint8_t value) { m_shipRequest = value; }
    uint8_t GetAirshipRequest() const { return m_airshipRequest; }
    void SetAirshipRequest(uint8_t value) { m_airshipRequest = value; }
    // Set while the player rides the airship: the field then resumes into the airship state.
    bool IsAirshipRiding() const { return m_airshipRiding != 0; }
    void SetAirshipRiding(bool on) { m_airshipRiding = on ? 1 : 0; }
    // While set, the field's post-camera step does not look for an airship landing spot.
    bool IsAirshipProbeLocked() const { return m_airshipProbeLock != 0; }
    void SetAirshipProbeLocked(bool on) { m_airshipProbeLock = on ? 1 : 0; }
    // The airship scene's camera: the flight camera data it starts from, and the setting it hands
    // back each time it applies the camera (counted, so a caller can tell a fresh one).
    const AIRSHIP_CAMERA_DATA& GetAirshipCameraData() const { return m_sceneState.airshipCameraData; }
    void SetAirshipCamera(const AIRSHIP_CAMERA_SETTING& setting) {
        m_sceneState.airshipCamera = setting;
        ++m_sceneState.airshipCameraApplied;
    }
    uint8_t GetKingdomState() const { return m_kingdomState; }
    void SetKingdomState(uint8_t state) { m_kingdomState = state; }
    // Whether the kingdom's return puts the party back in the kingdom room: the jump byte of the
    // return request, so the request the program makes is the one the scripts and the kingdom
    // screen's end menu read.
    bool IsReturnKingdomRoomEnabled() const { return m_kingdomExitJump != 0; }
    // A sequence's request to leave the kingdom, and whether it leaves by a jump; kept for the
    // kingdom's scripts, which read and clear them.
    void SetKingdomExit(uint8_t request, uint8_t jump) {
        m_kingdomExitRequest = request;
        m_kingdomExitJump = jump;
    }
    // The request byte a sequence raises for the field's scripts; the world only keeps it.
    void SetSequenceRequestByte(uint8_t value) { m_sequenceRequestByte = value; }
    // Set while a field scene runs and is shown.
    void SetFieldActive(bool on) { m_fieldActive = on ? 1 : 0; }

    // ---- Objects the world holds for their own code
    CBodyColTable& GetBodyCollisions() { return m_bodyCollisions; }
    CModelController& GetModelController() { return m_models; }
    // The map entries, map actors and active-map list of the map controllers.
    MapTables& GetMapTables() { return m_mapTables; }
    const MapTables& GetMapTables() const { return m_mapTables; }
    // The collision step of one frame: every body collision object in use is refreshed, then
    // the world's collision list runs its hit tests with the step time.
    void StepCollision(float stepTime);

    // ---- Map objects: the field object table, the layout records and the ride records
    CMapObjectManager& GetMapObjects() { return m_mapObjects; }
    const CMapObjectManager& GetMapObjects() const { return m_mapObjects; }
    // The current field map: its zone keys, light-follow byte and block point lights.
    FieldMapState& GetFieldMap() { return m_fieldMap; }
    const FieldMapState& GetFieldMap() const { return m_fieldMap; }

    // ---- The encounter gauge (WORLD_ENCOUNTER_GAUGE)
    WORLD_ENCOUNTER_GAUGE& GetEncounterGauge() { return m_encounterGauge; }
    const WORLD_ENCOUNTER_GAUGE& GetEncounterGauge() const { return m_encounterGauge; }

    // ---- Targets and check areas (rpg_target_manager.h, check_areas.h)
    CRpgTargetManager& GetTargetManager() { return m_targets; }
    CheckAreaTracker& GetCheckAreas() { return m_checkAreas; }
    // Any byte set keeps the field from registering targets this frame: 0 a sequence's pause, 1
    // the menu's, 2 a map gimmick's (kept until the map's gimmicks end).
    static constexpr uint32_t kTargetHoldGimmick = 2;
    bool IsTargetHeld() const { return m_targetHold[0] != 0 || m_targetHold[1] != 0 || m_targetHold[2] != 0; }
    void SetTargetHold(uint32_t which, bool on) {
        if (which <= kTargetHoldGimmick) m_targetHold[which] = on ? 1 : 0;
    }
    // Whether an info window stack is running, asked of whoever shows them; unset (null) counts
    // as none running.
    using InfoWinStackQuery = bool (*)();
    void SetInfoWinStackQuery(InfoWinStackQuery query) { m_infoWinStackQuery = query; }
    bool IsInfoWinStackRunning() const { return m_infoWinStackQuery != nullptr && m_infoWinStackQuery(); }

    // ---- NPC and map object tables (world_tables.h)
    NpcPendingEncounter& GetPendingEncounter() { return m_pendingEncounter; }
    CObjectFlagPulseTable& GetObjectFlagPulses() { return m_objectFlagPulses; }
    CPartColRegistry& GetPartCollisions() { return m_partCollisions; }

    // ---- What the hand-over states and the scenes over the field share (world_scene_state.h)
    WORLD_SCENE_STATE& GetSceneState() { return m_sceneState; }
    const WORLD_SCENE_STATE& GetSceneState() const { return m_sceneState; }
    // The pending talk record: whether the world holds one, and its release (the record zeroed).
    bool HasPendingTalk() const { return m_sceneState.pendingTalk != 0; }
    void ReleasePendingTalk() { m_sceneState.pendingTalk = 0; }
    void ClearTalkFollowWords() {
        for (uint32_t& word : m_sceneState.talkFollow) word = 0;
    }
    // Every one of the world's event effects is marked for removal.
    void MarkEventEffectsForRemoval() {
        for (WORLD_EVENT_EFFECT& effect : m_sceneState.eventEffects) effect.removeMark = 1;
    }
    // ---- The map change (WORLD_MAP_CHANGE)
    WORLD_MAP_CHANGE& GetMapChange() { return m_mapChange; }
    const WORLD_MAP_CHANGE& GetMapChange() const { return m_mapChange; }
    // ---- The two field environment effect players (field_env_effects.h)
    static constexpr uint32_t kEnvEffectPlayers = 2;
    FieldEnvEffects& GetEnvEffects(uint32_t player) { return m_envEffects[player % kEnvEffectPlayers]; }
    // ---- Random dungeon (random_dungeon_floor.h): the Funya buff of the floor's happening
    uint32_t GetFunyaBuff() const { return m_funyaBuff; }
    void SetFunyaBuff(uint32_t buffId) { m_funyaBuff = buffId; }
    // ---- The guardian battle under way (its id and five values, cleared together)
    GUARDIAN_BATTLE_INFO& GetGuardianBattle() { return m_guardianBattle; }
    void ResetGuardianBattle() { m_guardianBattle = GUARDIAN_BATTLE_INFO{}; }
    // The guardian battle state filled for a battle that starts: the values given, the current map
    // and the controlled leader's place (facing in degrees; zeros without a live leader). The
    // reward is left as it was.
    void StartGuardianBattleState(uint32_t battleId, uint32_t encounterId, int32_t placementId, uint8_t level,
                                  uint32_t recordValue);
    // ---- The field scene's own bytes: the 16 message slots its end clears and the
    // character-display flags (bits 0 and 1: party and NPC characters drawn) its hide and show
    // switch.
    static constexpr uint32_t kMessageSlotCount = 16;
    uint32_t GetMessageSlot(uint32_t slot) const { return slot < kMessageSlotCount ? m_messageSlots[slot] : 0; }
    void SetMessageSlot(uint32_t slot, uint32_t value) {
        if (slot < kMessageSlotCount) m_messageSlots[slot] = value;
    }
    void ClearMessageSlots() {
        for (uint32_t& slot : m_messageSlots) slot = 0;
    }
    uint8_t& CharaDisplayFlags() { return m_charaDisplayFlags; }
    // The world's environment flag; a cutscene's cut start (not its final one) clears it.
    uint8_t& EnvironmentFlag() { return m_environmentFlag; }

    // The light slot the menus light their models with (0xFFFF: none), kept by SetFieldMenuLight.
    uint16_t m_menuLightSlot = 0xFFFF;
    // The field's three scene-cut flag bytes (the menu light sets bytes 1 and 2).
    uint8_t m_sceneCutFlags[3] = {};

private:
    void ResetVisitMembers();

    FieldStateRequest m_stateRequests[kStateRequestCount];
    FieldPartySlot m_partySlots[kPartySlotCount];
    int32_t m_areaIndex = -1;
    uint32_t m_playerHandle = 0;
    uint16_t m_leaderPlaceOption = 0;
    uint32_t m_playerBehavior = 0;
    uint8_t m_restarted = 0;
    MapLayoutSet* m_pWorldMapData = nullptr;
    uint32_t m_preloadedBattleMap = 0;
    float m_battleMapTimer = -1.0f;
    MapTables m_mapTables;  // its active map is the world map index
    SPECIAL_MAP_RECORD m_specialMaps[kSpecialMapCount];
    CTriggerScriptRunner m_generalRunner;
    CTriggerScriptRunner m_questRunner;
    varo::vrqCSequence_Res* m_sequences[kWorldSequenceSlotCount] = {};
    varo::vrqCSequence_Res* m_questSequences[kQuestSequenceCount] = {};
    varo::LuaScriptSet m_scriptSet;
    TutorialQueue m_tutorials;
    InfoQueue m_infoQueues[kInfoQueueCount];
    uint32_t m_pendingAnnounce = 0;
    uint32_t m_eventListenerObject = 0;
    BATTLE_RETURN_RECORD m_battleReturn;
    uint8_t m_panelCloseRequest = 0;
    FollowerControl m_followers;
    FieldParty m_fieldParty;
    FieldPlayerCtrl m_playerCtrl;
    EventRequestQueue m_eventRequests;
    FieldEnvEffects m_envEffects[kEnvEffectPlayers];
    CHARA_HIT_FLASH m_hitFlashes[kHitFlashCount];
    WORLD_CAMERA_VALUES m_camera;
    uint8_t m_pendingLeafbookNotice = 0;
    TimerList m_timers;
    uint8_t m_mapEnabled = 1;
    uint8_t m_shipRequest = 0;
    uint8_t m_airshipRequest = 0;
    uint8_t m_kingdomState = 0;
    uint8_t m_kingdomExitRequest = 0;
    uint8_t m_kingdomExitJump = 0;
    uint8_t m_sequenceRequestByte = 0;
    uint8_t m_restoreSavedPositions = 0;
    uint8_t m_partyRebuilt = 0;
    uint32_t m_extraPartyObject = 0;
    uint8_t m_questListChanged = 0;
    uint8_t m_airshipRiding = 0;
    uint8_t m_airshipProbeLock = 0;
    uint8_t m_fieldActive = 0;
    bool m_partyDefeated = false;

    // Held for their own code.
    CBodyColTable m_bodyCollisions;
    varo::TimeScaleFade m_timeScaleFade{};
    WORLD_CAMERA_FLAGS m_cameraFlags;
    CModelController m_models;
    CMapObjectManager m_mapObjects;
    FieldMapState m_fieldMap;
    CRpgTargetManager m_targets;
    CheckAreaTracker m_checkAreas;
    uint8_t m_targetHold[3] = {};
    InfoWinStackQuery m_infoWinStackQuery = nullptr;
    NpcPendingEncounter m_pendingEncounter;
    WORLD_ENCOUNTER_GAUGE m_encounterGauge;
    CObjectFlagPulseTable m_objectFlagPulses;
    CPartColRegistry m_partCollisions;
    WORLD_SCENE_STATE m_sceneState;
    WORLD_MAP_CHANGE m_mapChange;
    // Random dungeon.
    uint32_t m_funyaBuff = 0;
    // The guardian battle.
    GUARDIAN_BATTLE_INFO m_guardianBattle;
    // The field scene's own bytes.
    uint32_t m_messageSlots[kMessageSlotCount] = {};
    uint8_t m_charaDisplayFlags = 3;
    uint8_t m_environmentFlag = 0;
    friend struct ScnGameWorldPeek;  // read accessors only tests use
};

// What the world's own life leaves to the field above it: binding the info queues' handlers when
// the world is made, releasing the map a field visit made when the visit ends, and dropping the
// look-at of the leader's action parameters. The field answers through a seam
// (game/system/seam.h); without an answer the world does its own part only.
class IFieldWorldSteps {
public:
    virtual void InitInfoQueues(CScnGameWorld& world) const = 0;
    virtual void ReleaseActiveFieldMap(CScnGameWorld& world) const = 0;
    virtual void ClearLeaderLookAt(MapObject& leader) const = 0;

protected:
    ~IFieldWorldSteps() = default;
};

namespace game_world_detail {
extern CScnGameWorld* g_world;
}  // namespace game_world_detail
// The global world (null: none); inline, as per-request code asks for it at every step.
inline CScnGameWorld* GetScnGameWorld() {
    return game_world_detail::g_world;
}
// The new menu light slot recorded; the slot recorded before, when there was one, is marked for
// release in the light manager (a slot recorded again is kept).
void SetFieldMenuLight(CScnGameWorld& world, uint16_t slot);
// Installs the global world (null: none) and hands its time-scale fade record to the frame loop
// (or takes it back). Returns the previous world.
CScnGameWorld* SetScnGameWorld(CScnGameWorld* world);

// The game system that makes the world (memory area 7), resets it when a field scene ends and
// destroys it at teardown.
bool MakeScnGameWorld();
void DestroyScnGameWorld();

// The world's three info queues, in order.
enum WorldInfoQueue : uint32_t {
    kInfoQueueGeneralWindow = 0,
    kInfoQueueCaption = 1,
    kInfoQueueAnnounceLog = 2,
};

// Display time of the world's own messages.
inline constexpr float kWorldInfoMessageTime = 5.0f;

// Posts a message on the world's announce log (shown 5.0 s, never refused as a duplicate); its
// handle, or 0 when the queue refused it. `purge` marks it as dropped by a purge.
uint32_t PushWorldInfoMessage(CScnGameWorld& world, uint32_t kind, const uint32_t (&args)[4], uint8_t purge);
// The same on the installed world with two arguments; 0 without a world.
uint32_t PushWorldInfoMessage(uint32_t kind, uint32_t arg0, uint32_t arg1);

// The global field state flag word; it outlives any one world.
enum FieldStateFlag : uint32_t {
    kFieldStateNpcSearchOff = 0x1,  // the search for NPCs to talk to is held while set
};
uint32_t GetFieldStateFlags();
void SetFieldStateFlag(uint32_t flag, bool on);

// The collision manager's work: the world's collision step when the world exists; false
// without it.
bool WorldCollisionWork(uint32_t phase, float stepTime);

}  // namespace vesk
