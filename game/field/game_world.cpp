// The field world's start: construction, the global pointer and the per-frame collision step.
#include "game/field/game_world.h"

#include "engine/foundation/system_config_names.h"
#include "engine/physbody/bone_offset_manager.h"
#include "game/physics/bone_offset_property.h"

namespace vesk {
namespace game_world_detail {
CScnGameWorld* g_world = nullptr;
constexpr uint8_t kModelControllerAllocator = 3;
}  // namespace game_world_detail

CScnGameWorld::CScnGameWorld() {
    m_timeScaleFade.Init(1.0f);
    m_timeScaleFade.delay = 0.0f;
}

CScnGameWorld::~CScnGameWorld() {
    if (game_world_detail::g_world == this) SetScnGameWorld(nullptr);
    // The info queues are emptied while their handlers can still close what they show; the
    // trigger script runners go before the placed objects.
    for (InfoQueue& queue : m_infoQueues) ClearInfoQueue(queue);
    m_generalRunner.Term();
    m_questRunner.Term();
    m_bodyCollisions.Destroy();
    if (m_boneOffsets) varo::GetBoneOffsetManager().Term();
    if (vesk::GetModelController() == &m_models) SetModelController(nullptr);
    m_models.Term();
}

bool CScnGameWorld::Create() {
    // The bone offset manager lives with the world; its type updates it in phase 0x4.
    m_boneOffsets = varo::GetBoneOffsetManager().Init();
    GetBoneOffsetManagerType();
    const int32_t models = varo::GetFixedCapacity(varo::kCapMdlMngNum);
    const int32_t requests = varo::GetFixedCapacity(varo::kCapMdlEventNum);
    const bool controller = m_models.Init(game_world_detail::kModelControllerAllocator, static_cast<uint16_t>(models > 0 ? models : 0),
                                          static_cast<uint32_t>(requests > 0 ? requests : 0));
    if (controller) SetModelController(&m_models);
    CInfoQueueInterface* const handlers[kInfoQueueCount] = {&GetInfoQueueGeneralWin(), &GetInfoQueueCaption(),
                                                            &GetInfoQueueAnnounceLog()};
    for (uint32_t i = 0; i < kInfoQueueCount; ++i) BindInfoQueueHandler(m_infoQueues[i], handlers[i]);
    return m_bodyCollisions.Create() && m_boneOffsets && controller;
}

void CScnGameWorld::StepCollision(float stepTime) {
    m_bodyCollisions.RefreshAll();
    m_bodyCollisions.GetColList().UpdateHits(stepTime);
}

bool CScnGameWorld::PushInfoMessage(const WORLD_INFO_MESSAGE& message) {
    if (m_infoMessageCount >= kInfoMessageCapacity) return false;
    m_infoMessages[m_infoMessageCount++] = message;
    return true;
}

bool PushWorldInfoMessage(uint32_t kind, uint32_t arg0, uint32_t arg1) {
    CScnGameWorld* world = GetScnGameWorld();
    return world != nullptr && world->PushInfoMessage({kind, {arg0, arg1}});
}

uint32_t GetWorldMapId(const CScnGameWorld& world) {
    const MapTables& tables = world.GetMapTables();
    return tables.activeMap < kMapEntryCount ? tables.entries[tables.activeMap].dataId : 0u;
}

MapLayoutSet* GetSecondaryMapData(CScnGameWorld& world) {
    return GetWorldMapId(world) != 0 ? world.GetWorldMapData() : nullptr;
}

CScnGameWorld* GetScnGameWorld() {
    return game_world_detail::g_world;
}

CScnGameWorld* SetScnGameWorld(CScnGameWorld* world) {
    CScnGameWorld* const previous = game_world_detail::g_world;
    game_world_detail::g_world = world;
    // Only the record of a world this call replaces is taken back: another owner's stays.
    varo::TimeScaleFade* const installed = varo::GetTimeScaleFadeRecord();
    if (world != nullptr) {
        varo::SetTimeScaleFadeRecord(&world->GetTimeScaleFade());
    } else if (previous != nullptr && installed == &previous->GetTimeScaleFade()) {
        varo::SetTimeScaleFadeRecord(nullptr);
    }
    return previous;
}

bool WorldCollisionWork(uint32_t, float stepTime) {
    CScnGameWorld* const world = GetScnGameWorld();
    if (world == nullptr) return false;
    world->StepCollision(stepTime);
    return true;
}

}  // namespace vesk
