// The field world: the one object that holds the field's state while the game runs, reached
// through one global pointer (null while it does not exist). This start of it holds what the
// frame loop needs of it: the body collision objects stepped by the collision manager every
// frame, the time-scale fade record the frame loop advances while the world is installed, the
// bone offset manager, made and ended with the world, the game's model controller, which the
// world installs as the global one while it exists, and the map tables.
#pragma once

#include <cstdint>

#include "engine/app/time_scale_fade.h"
#include "game/field/body_collision.h"
#include "game/field/map_zones.h"
#include "game/field/trigger_scripts.h"
#include "game/menu/info_queue.h"
#include "game/map/map_entry_table.h"
#include "game/map/map_object_manager.h"
#include "game/model/model_controller.h"

namespace vesk {

// The world's camera flags: a production shot runs (pick-up, transformation) and the rail camera
// is off meanwhile; the rail camera placed the camera this frame; the foot-place camera's close
// mode; a rail start track the next rail set-up takes once (-1 none, 1 "cam_1", 2 "cam_2").
struct WORLD_CAMERA_FLAGS {
    bool production = false;
    bool railOff = false;
    bool railActive = false;
    bool footPlace = false;
    int8_t railStartTrack = -1;
};

// A message for the field info window: what happened (the kind) and two values that say to whom.
struct WORLD_INFO_MESSAGE {
    uint32_t kind = 0;
    uint32_t args[2] = {};
};

// One entry of the field state request queue: a request kind (1 phase update, 2 map jump, 3 event,
// 4 menu, 5 game over) and the field state it asks for; {-1, 0} is empty.
struct FieldStateRequest {
    int32_t kind = -1;
    uint8_t state = 0;
};

class CScnGameWorld {
public:
    static constexpr uint32_t kInfoMessageCapacity = 32;

    // The time scale starts at 1 with no fade; the body collision table is made by Create.
    CScnGameWorld();
    virtual ~CScnGameWorld();
    CScnGameWorld(const CScnGameWorld&) = delete;
    CScnGameWorld& operator=(const CScnGameWorld&) = delete;

    // Builds the body collision table, the bone offset manager (lists on area 7) and the model
    // controller ("MDL_MNG_NUM" models, "MDL_EVENT_NUM" requests, allocator 3), installed as the
    // global controller. False when one cannot be made.
    bool Create();

    CBodyColTable& GetBodyCollisions() { return m_bodyCollisions; }
    varo::TimeScaleFade& GetTimeScaleFade() { return m_timeScaleFade; }
    WORLD_CAMERA_FLAGS& GetCameraFlags() { return m_cameraFlags; }
    // Both production-camera flags (the production shot and the rail camera's off switch).
    void SetProductionCameraFlags(bool on) {
        m_cameraFlags.production = on;
        m_cameraFlags.railOff = on;
    }
    CModelController& GetModelController() { return m_models; }
    // The map entries, map actors and active-map list of the map controllers.
    MapTables& GetMapTables() { return m_mapTables; }

    // Queues an info message; false (dropped) when the queue is full.
    bool PushInfoMessage(const WORLD_INFO_MESSAGE& message);
    uint32_t GetInfoMessageCount() const { return m_infoMessageCount; }
    const WORLD_INFO_MESSAGE* GetInfoMessages() const { return m_infoMessages; }
    // Hands the queued messages over: the queue is empty afterwards.
    void ClearInfoMessages() { m_infoMessageCount = 0; }

    // The party entry handle of each party slot (0: none).
    static constexpr uint32_t kPartySlotCount = 7;
    uint32_t GetPartyHandle(uint32_t slot) const { return slot < kPartySlotCount ? m_partyHandles[slot] : 0; }
    void SetPartyHandle(uint32_t slot, uint32_t handle) {
        if (slot < kPartySlotCount) m_partyHandles[slot] = handle;
    }

    // Set when a quest was taken up or cleared; the quest list rebuilds and clears it.
    void SetQuestListChanged(bool changed) { m_questListChanged = changed ? 1 : 0; }
    bool IsQuestListChanged() const { return m_questListChanged != 0; }
    // The two trigger script runners: the five scopes' and the quests'.
    CTriggerScriptRunner& GetGeneralTriggerRunner() { return m_generalRunner; }
    CTriggerScriptRunner& GetQuestTriggerRunner() { return m_questRunner; }
    // True while either runner has work.
    bool IsTriggerScriptRunning() const { return m_generalRunner.HasWork() || m_questRunner.HasWork(); }
    // The party-defeat flag the field's defeat check reads.
    bool IsPartyDefeated() const { return m_partyDefeated; }
    void SetPartyDefeated(bool on) { m_partyDefeated = on; }
    // The three info queues: general windows, captions, the announce log (handlers bound by
    // Create).
    static constexpr uint32_t kInfoQueueCount = 3;
    InfoQueue& GetInfoQueue(uint32_t index) { return m_infoQueues[index]; }

    // The field state request queue, ordered by kind (see field_state_machine.h).
    static constexpr uint32_t kStateRequestCount = 8;
    FieldStateRequest* GetStateRequests() { return m_stateRequests; }
    // Set while the player rides the airship: the field then resumes into the airship state.
    bool IsAirshipRiding() const { return m_airshipRiding != 0; }
    void SetAirshipRiding(bool on) { m_airshipRiding = on ? 1 : 0; }
    // Set while a field scene runs and is shown.
    bool IsFieldActive() const { return m_fieldActive != 0; }
    void SetFieldActive(bool on) { m_fieldActive = on ? 1 : 0; }

    // The collision step of one frame: every body collision object in use is refreshed, then
    // the world's collision list runs its hit tests with the step time.
    void StepCollision(float stepTime);

    // Map objects: the field object table, the layout records and the ride records.
    CMapObjectManager& GetMapObjects() { return m_mapObjects; }
    // The current field map: its map entry, data, trigger sequence, zone and block point lights.
    FieldMapState& GetFieldMap() { return m_fieldMap; }

private:
    CBodyColTable m_bodyCollisions;
    varo::TimeScaleFade m_timeScaleFade{};
    WORLD_CAMERA_FLAGS m_cameraFlags;
    bool m_boneOffsets = false;
    CModelController m_models;
    WORLD_INFO_MESSAGE m_infoMessages[kInfoMessageCapacity];
    uint32_t m_infoMessageCount = 0;
    uint8_t m_questListChanged = 0;
    uint32_t m_partyHandles[kPartySlotCount] = {};
    CTriggerScriptRunner m_generalRunner;
    CTriggerScriptRunner m_questRunner;
    bool m_partyDefeated = false;
    InfoQueue m_infoQueues[kInfoQueueCount];
    MapTables m_mapTables;
    FieldStateRequest m_stateRequests[kStateRequestCount];
    uint8_t m_airshipRiding = 0;
    uint8_t m_fieldActive = 0;
    // Map objects.
    CMapObjectManager m_mapObjects;
    // The current field map.
    FieldMapState m_fieldMap;
};

CScnGameWorld* GetScnGameWorld();
// Installs the global world (null: none) and hands its time-scale fade record to the frame loop
// (or takes it back). Returns the previous world.
CScnGameWorld* SetScnGameWorld(CScnGameWorld* world);

// Queues an info message on the world; dropped without a world or when its queue is full.
bool PushWorldInfoMessage(uint32_t kind, uint32_t arg0, uint32_t arg1);

// The collision manager's work: the world's collision step when the world exists; false
// without it.
bool WorldCollisionWork(uint32_t phase, float stepTime);

}  // namespace vesk
