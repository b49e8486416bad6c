// The field world: construction and reset defaults, teardown order, map queries, the global
// pointer, the world's game-system record and the per-frame collision step.
#include "game/world/game_world.h"
#include "game/world/objects/world_objects.h"

#include <cstdio>
#include <new>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/system_config_names.h"
#include "engine/light/light_manager.h"
#include "engine/object/map_controller.h"
#include "game/world/map/map_queries.h"
#include "game/save/game_data_container.h"
#include "game/world/party/field_party.h"
#include "game/world/info_queue.h"
#include "game/world/objects/map_object.h"
#include "game/world/map/map_events.h"
#include "game/world/map/map_layout_set.h"
#include "game/system/game_system_registry.h"
#include "game/system/seam.h"

namespace vesk {
using varo::operator""_h;

namespace game_world_detail {
// Written by SetScnGameWorld and read through the inline GetScnGameWorld, which is why it has
// external linkage. Installing a world here does not pass on the duty to destroy it.
CScnGameWorld* g_world = nullptr;
uint32_t g_fieldStateFlags = 0;
constexpr uint8_t kModelControllerAllocator = 3;

// The range test comes first, so an index past the table, such as the "no map" value, is never
// used to read an entry.
bool IsMapIndexValid(const MapTables& tables, uint32_t index) {
    return index < kMapEntryCount && tables.entries[index].dataId != 0;
}
}  // namespace game_world_detail

using namespace game_world_detail;

// The sequence slots and the quest trigger tables are paired by index, so the two counts must
// change together.
static_assert(CScnGameWorld::kQuestSequenceCount == kQuestTriggerCount);

CScnGameWorld::CScnGameWorld() {
    ResetTimeScaleFade();
    // Index 0 passes the range test of IsMapIndexValid, so "no map" needs a value of its own.
    m_mapTables.activeMap = varo::kInvalidMapIndex;
    m_fieldMap.sky.SetAllocatorId(kSkyAllocator);
}

// Resets the record in place. Its address stays the same, so the pointer SetScnGameWorld gave to
// the frame loop remains valid across resets.
void CScnGameWorld::ResetTimeScaleFade() {
    m_timeScaleFade.Init(1.0f);
    m_timeScaleFade.delay = 0.0f;
}

CScnGameWorld::~CScnGameWorld() {
    // Also takes back the time-scale fade record, which lies inside this object and would
    // otherwise dangle in the frame loop. DestroyScnGameWorld has already uninstalled the world by
    // now; this covers a world destroyed another way.
    if (g_world == this) SetScnGameWorld(nullptr);
    m_timers.Release();
    for (FieldEnvEffects& player : m_envEffects) player.ResetFieldEnvEffects();
    m_eventRequests.Clear();
    m_targets.Clear();
    // The info queues are emptied while their handlers can still close what they show.
    for (uint32_t i = kInfoQueueCount; i-- > 0;) ClearInfoQueue(m_infoQueues[i]);
    m_tutorials.Clear();
    m_scriptSet.Term();
    // The slot is taken by reference so that the release gets the address of the array element,
    // not of a loop copy.
    for (varo::vrqCSequence_Res*& slot : m_questSequences) {
        if (slot != nullptr) varo::ReleaseSequenceResource(&slot);
    }
    // Counts down from 4 to 0. The test compares before it decrements, so the unsigned index ends
    // the loop at 0 instead of wrapping into another pass.
    for (uint32_t i = kWorldSequenceSlotCount; i-- > 0;) {
        if (m_sequences[i] != nullptr) varo::ReleaseSequenceResource(&m_sequences[i]);
    }
    // The runners go before the placed objects their scripts act on.
    ResetTriggerScriptRunner(m_questRunner);
    ResetTriggerScriptRunner(m_generalRunner);
    m_bodyCollisions.Destroy();
    // The sky's models are the world controller's: released there before it goes.
    m_fieldMap.sky.ReleaseModels();
    // Uninstalled before Term, so nobody reaches a terminated controller through the global
    // pointer. A controller installed by someone else is left in place.
    if (vesk::GetModelController() == &m_models) SetModelController(nullptr);
    m_models.Term();
}

bool CScnGameWorld::Create() {
    const int32_t models = varo::GetFixedCapacity(varo::kCapMdlMngNum);
    const int32_t requests = varo::GetFixedCapacity(varo::kCapMdlEventNum);
    // Negative capacities become 0 before the casts; without that, -1 would turn into 65535
    // models.
    const bool controller = m_models.Init(kModelControllerAllocator, static_cast<uint16_t>(models > 0 ? models : 0),
                                          static_cast<uint32_t>(requests > 0 ? requests : 0));
    if (controller) SetModelController(&m_models);
    if (const IFieldWorldSteps* field = Seam<IFieldWorldSteps>::Get()) field->InitInfoQueues(*this);
    // The collision table's Create stands on the left of && on purpose: it runs even when the
    // controller failed, so one failure does not cost the world both members.
    return m_bodyCollisions.Create() && controller;
}

void CScnGameWorld::ResetVisitMembers() {
    m_stateRequests[0] = FieldStateRequest{};
    for (FieldPartySlot& slot : m_partySlots) slot = FieldPartySlot{};
    m_fieldParty.Clear();
    m_followers = FollowerControl{};
    m_playerCtrl.Reset();
    // The map the field made goes with it: a map left in the controller would stand beside the
    // next field's own "ActiveScnMap".
    if (const IFieldWorldSteps* field = Seam<IFieldWorldSteps>::Get()) field->ReleaseActiveFieldMap(*this);
    m_areaIndex = -1;
    m_playerBehavior = 0;
    m_restarted = 0;
    m_partyDefeated = false;  // a new visit starts with its party standing
    m_pWorldMapData = nullptr;
    m_preloadedBattleMap = 0;
    m_battleMapTimer = -1.0f;
    m_eventRequests.Clear();
    m_eventRequests.generation = 0;
    for (FieldEnvEffects& player : m_envEffects) player.ResetFieldEnvEffects();
    m_checkAreas.Reset();
    for (CHARA_HIT_FLASH& flash : m_hitFlashes) flash = CHARA_HIT_FLASH{};
    // The camera values are reset field by field, not as a whole: those not named here, such as
    // lookTarget, offset and applyBlockCamera, keep their values through this method.
    WORLD_CAMERA_VALUES& c = m_camera;
    c.panelTimer = 0.0f;
    c.panelDelay = 0.0f;
    ResetTimeScaleFade();
    c.lastLight = 0xFFFF;
    c.lastCameraBlock = -1;
    c.blockApplied = 0;
    c.groundStored = 0;
    c.heightBlendTimer = 0.0f;
    c.overrideSet = 0;
    c.changed = 0;
    m_pendingLeafbookNotice = 0;
    m_battleReturn = BATTLE_RETURN_RECORD{};
    m_sceneState = WORLD_SCENE_STATE{};
    m_mapChange = WORLD_MAP_CHANGE{};
    m_encounterGauge.Reset();
    // A fresh blend has start and end 0 and progress 65535, so Value() gives 0 and nothing is left
    // to run.
    c.blend = WORLD_CAMERA_BLEND{};
}

void CScnGameWorld::ResetGameWorld() {
    // The field's map goes with its visit: released here, once (the reset below forgets it).
    const uint32_t map = m_mapTables.activeMap;
    varo::IMapController* maps = varo::GetMapController();
    if (IsMapIndexValid(m_mapTables, map) && maps != nullptr) maps->ReleaseMap(map);
    ResetVisitMembers();
    m_mapObjects.Reset();
    m_targets.Clear();
    m_camera.controllerHash = "CCameraCtrlBattle"_h;
    m_tutorials.Clear();
    // This clears the general window queue; the caption and announce log queues are not touched
    // here.
    ClearInfoQueue(m_infoQueues[0]);
}

void CScnGameWorld::ReleaseLookAt(uint32_t objectHandle, float factor) {
    MapObject* leader = objectHandle != 0 ? FindControlledMember(*this) : nullptr;
    if (leader == nullptr) return;
    MAP_OBJECT_DRIVE& drive = leader->drive;
    // A look at a different object is not ended, though the look weight below drops in that case
    // too.
    const bool atObject = drive.lookAtMode == kCharaLookAtObject && drive.lookAtTarget == objectHandle;
    if (atObject || drive.lookAtMode == kCharaLookAtPoint) {
        drive.lookAtMode = kCharaLookAtNone;
        drive.lookAtOption = 0;
        if (const IFieldWorldSteps* field = Seam<IFieldWorldSteps>::Get()) field->ClearLeaderLookAt(*leader);
    }
    PlayerControl& control = GetPlayerControl();
    // The factor is clamped to 0..1 so the weight can neither grow nor change sign. A weight of
    // 0.8 with factor 0.25 becomes 0.6; a factor of 2 counts as 1 and gives 0.
    const float share = factor < 0.0f ? 0.0f : (factor > 1.0f ? 1.0f : factor);
    control.lookAtWeight *= 1.0f - share;
}

// ---- Map queries

uint32_t CScnGameWorld::GetWorldMapId() const {
    const uint32_t index = m_mapTables.activeMap;
    return IsMapIndexValid(m_mapTables, index) ? m_mapTables.entries[index].dataId : 0;
}

MapLayoutSet* CScnGameWorld::GetSecondaryMapData() const {
    // The stored pointer is hidden, not cleared, while the active index names no map.
    return IsMapIndexValid(m_mapTables, m_mapTables.activeMap) ? m_pWorldMapData : nullptr;
}

const MAP_DATA_INFO* CScnGameWorld::GetWorldMapConfig() const {
    const uint32_t mapId = GetWorldMapId();
    return mapId != 0 ? FindMapConfigData(mapId) : nullptr;
}

const SPECIAL_MAP_RECORD* CScnGameWorld::FindSpecialMapRecord() const {
    // Without a world map there is nothing to match: a free record (id 0) is no answer.
    const uint32_t mapId = GetWorldMapId();
    if (mapId == 0) return nullptr;
    for (const SPECIAL_MAP_RECORD& record : m_specialMaps) {
        if (record.mapId == mapId) return &record;
    }
    return nullptr;
}

const MapEnvEntry* CScnGameWorld::GetAreaRecord() const {
    const MapLayoutSet* data = GetSecondaryMapData();
    if (data == nullptr || data->config == nullptr || m_areaIndex < 0) return nullptr;
    // Both limits are needed: the count says how many entries the data has, kEnvPerGroup how many
    // the array can hold. The negative test above must come first, since -1 cast to unsigned is
    // 4294967295.
    if (static_cast<uint32_t>(m_areaIndex) >= data->envCount[0] ||
        static_cast<uint32_t>(m_areaIndex) >= MapLayoutSet::kEnvPerGroup)
        return nullptr;
    return data->env[0][m_areaIndex].row;
}

// The index is not checked here; the queries do that when they read it. The layout pointer is
// dropped even when the same index is requested again, so SetWorldMapData has to follow.
void CScnGameWorld::RequestWorldMap(uint32_t mapIndex) {
    m_mapTables.activeMap = mapIndex;
    m_pWorldMapData = nullptr;
    if (varo::IMapController* maps = varo::GetMapController()) maps->SetCurrentMap(mapIndex);
}

void CScnGameWorld::SetMapEnable(bool enable, uint32_t argument) {
    const uint32_t index = m_mapTables.activeMap;
    varo::IMapController* maps = varo::GetMapController();
    // Without a valid map or a controller, m_mapEnabled keeps its old value too.
    if (!IsMapIndexValid(m_mapTables, index) || maps == nullptr) return;
    m_mapEnabled = enable ? 1 : 0;
    // The value, then the argument (the enable bits the map applies it to).
    uint8_t value = m_mapEnabled;
    // These are addresses of locals, so the receiver may use them during the event but must not
    // keep them. `value` is a copy; writing through it would not alter m_mapEnabled.
    void* args[2] = {&value, &argument};
    maps->SendMapEvent(index, &map_event::kOnSetEnable, args, 2, 0);
}

void CScnGameWorld::StartGuardianBattleState(uint32_t battleId, uint32_t encounterId, int32_t placementId,
                                             uint8_t level, uint32_t recordValue) {
    constexpr float kRadiansToDegrees = 57.29578f;
    GUARDIAN_BATTLE_INFO& state = m_guardianBattle;
    state.battleId = battleId;
    state.value1 = encounterId;
    state.value2 = placementId;
    state.value3 = level;
    state.level = level;
    state.value4 = recordValue;
    state.value5 = static_cast<int32_t>(GetWorldMapId());
    // The result of GetMapObjectPlace is not tested, so these zeros are what gets stored when it
    // writes no place.
    float position[3] = {};
    float yaw = 0.0f;
    GetMapObjectPlace(GetControlledPartySlot().objectHandle, position, &yaw);
    for (int i = 0; i < 3; ++i) state.startPosition[i] = position[i];
    // The yaw arrives in radians: 1.5708 is stored as about 90.
    state.startFacing = yaw * kRadiansToDegrees;
}

FieldPartySlot& CScnGameWorld::GetControlledPartySlot() {
    GameDataTableSet* container = GetGameDataContainer();
    // Without save data the index is 255, which fails the range test below and selects slot 0, as
    // does any other index past the party slots.
    const uint8_t controlled = container != nullptr ? container->playData.GetControlledCharaIndex() : 255;
    return m_partySlots[controlled < kPartySlotCount ? controlled : 0];
}

void CScnGameWorld::StepCollision(float stepTime) {
    // The refresh must come first, or the hit tests would run on the shapes as the previous
    // refresh left them.
    m_bodyCollisions.RefreshAll();
    m_bodyCollisions.GetColList().UpdateHits(stepTime);
}

// ---- The global world

CScnGameWorld* SetScnGameWorld(CScnGameWorld* world) {
    CScnGameWorld* const previous = g_world;
    g_world = world;
    // Only the record of a world this call replaces is taken back: another owner's stays.
    varo::TimeScaleFade* const installed = varo::GetTimeScaleFadeRecord();
    if (world != nullptr) {
        varo::SetTimeScaleFadeRecord(&world->GetTimeScaleFade());
    } else if (previous != nullptr && installed == &previous->GetTimeScaleFade()) {
        varo::SetTimeScaleFadeRecord(nullptr);
    }
    return previous;
}

bool MakeScnGameWorld() {
    // Calling this again with a world installed is harmless: that world stays and the call
    // succeeds.
    if (g_world != nullptr) return true;
    void* block = varo::AllocateZeroedFromAllocator(sizeof(CScnGameWorld), CScnGameWorld::kAreaId, {16});
    if (block == nullptr) {
        std::fprintf(stderr, "field world: memory area %u has no room for the world (%zu bytes)\n",
                     CScnGameWorld::kAreaId, sizeof(CScnGameWorld));
        return false;
    }
    // Built in place in allocator memory, so it must end by an explicit destructor call and
    // FreeToAllocator with the same area, as DestroyScnGameWorld does, never by delete.
    CScnGameWorld* world = ::new (block) CScnGameWorld();
    // A member that could not be made stays absent; the world itself is there to reset and end.
    if (!world->Create()) std::fprintf(stderr, "field world: a member could not be made\n");
    // Installed after Create, so GetScnGameWorld still returns null while the members are made;
    // code called from there has to use the world passed to it.
    SetScnGameWorld(world);
    return true;
}

void SetFieldMenuLight(CScnGameWorld& world, uint16_t slot) {
    // Going from slot 5 to 7, or from 5 to 0xFFFF, releases 5; from 5 to 5, or from 0xFFFF to 7,
    // releases nothing.
    if (world.m_menuLightSlot != 0xFFFF && world.m_menuLightSlot != slot) varo::ReleaseLight(world.m_menuLightSlot);
    world.m_menuLightSlot = slot;
}

void DestroyScnGameWorld() {
    CScnGameWorld* world = g_world;
    if (world == nullptr) return;
    // Uninstalled first, so code that runs during the destructor finds no world instead of one
    // half torn down.
    SetScnGameWorld(nullptr);
    world->~CScnGameWorld();
    varo::FreeToAllocator(world, CScnGameWorld::kAreaId);
}

uint32_t GetFieldStateFlags() {
    return game_world_detail::g_fieldStateFlags;
}

void SetFieldStateFlag(uint32_t flag, bool on) {
    using game_world_detail::g_fieldStateFlags;
    // `flag` is a mask and other bits are kept: with flags 0x5, switching 0x1 off leaves 0x4.
    g_fieldStateFlags = on ? (g_fieldStateFlags | flag) : (g_fieldStateFlags & ~flag);
}

bool WorldCollisionWork(uint32_t, float stepTime) {
    CScnGameWorld* const world = GetScnGameWorld();
    if (world == nullptr) return false;
    world->StepCollision(stepTime);
    return true;
}

namespace game_world_detail {
// The reset hook takes no argument, so it looks up the installed world itself; with none installed
// it does nothing.
void ResetInstalledWorld() {
    if (g_world != nullptr) g_world->ResetGameWorld();
}
const GAME_SYSTEM_HOOKS kFieldWorld{kGameSystemFieldWorld, "field world", &MakeScnGameWorld, &ResetInstalledWorld,
                                    &DestroyScnGameWorld};
// Must stay below kFieldWorld: objects of one source file are initialized in order of definition,
// and the registrar is built from that record.
const CGameSystemRegistrar g_fieldWorld(kFieldWorld);
}  // namespace game_world_detail

// The array reference makes the compiler insist on exactly four arguments, matching the four
// values copied into the message.
uint32_t PushWorldInfoMessage(CScnGameWorld& world, uint32_t kind, const uint32_t (&args)[4], uint8_t purge) {
    ANNOUNCE_LOG_MESSAGE message;
    for (uint32_t i = 0; i < 4; ++i) message.values[i] = args[i];
    message.time = kWorldInfoMessageTime;
    message.force = 1;
    return PushInfoMessage(world.GetInfoQueue(kInfoQueueAnnounceLog), kind, &message, purge);
}

uint32_t PushWorldInfoMessage(uint32_t kind, uint32_t arg0, uint32_t arg1) {
    CScnGameWorld* world = GetScnGameWorld();
    // A missing world gives the same 0 as a refused message, so a caller cannot tell the two
    // apart.
    if (world == nullptr) return 0;
    const uint32_t args[4] = {arg0, arg1, 0, 0};
    return PushWorldInfoMessage(*world, kind, args, 0);
}

}  // namespace vesk
