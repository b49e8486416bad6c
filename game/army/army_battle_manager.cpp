// The process's army battle manager and the army battle data block (see army_battle_manager.h).
#include "game/army/army_battle_manager.h"

#include <cstring>
#include <new>

#include "engine/foundation/allocator.h"
#include "engine/foundation/hash.h"
#include "game/army/army_battle_states.h"
#include "game/army/army_charas.h"
#include "game/data/army_mission_enemy.h"
#include "game/data/data_groups.h"
#include "game/data/game_data_root.h"
#include "game/save/game_system_registry.h"

namespace vesk {
using varo::operator""_h;

namespace {
constexpr uint8_t kArmyDataAreaId = 36;
constexpr uint32_t kArmyGroupLatchBytes = 3;

void ReleaseArmyHudData(CArmyBattleData& data) {
    if (data.hudData != nullptr) varo::FreeToAllocator(data.hudData, kArmyDataAreaId);
    data.hudData = nullptr;
    data.hudEntryCount = 0;
}
}  // namespace

bool CArmyBattleManager::IsArmyMission9600() const {
    return m_missionId == "mi9600"_h;
}

CArmyBattleManager& GetArmyBattleManager() {
    static CArmyBattleManager manager;
    return manager;
}

bool IsArmyMissionCleared(uint32_t missionId) {
    GameDataTableSet* data = GetGameDataContainer();
    return missionId != 0 && data != nullptr && data->armyMissionFlagStatus.FindArmyIntervalMission(missionId) != nullptr;
}

uint32_t GetArmyPlayerChara() {
    const CArmyBattleData* data = GetArmyBattleManager().m_pData;
    return data != nullptr ? data->playerObjectHandle : 0;
}

bool CreateArmyBattleData() {
    CArmyBattleManager& manager = GetArmyBattleManager();
    ReleaseArmyBattleData();
    for (uint32_t& word : manager.m_stateWords) word = 0;
    manager.m_won = 0;
    void* memory = varo::AllocateFromAllocator(sizeof(CArmyBattleData), kArmyDataAreaId, {16, 0});
    if (memory == nullptr) return false;
    manager.m_pData = ::new (memory) CArmyBattleData();
    CArmyBattleData& data = *manager.m_pData;
    data.routes.InitEaRouteManager({kArmyRouteCapacity, kArmyRouteCapacity, kArmyRouteMinimumRadius});
    InitArmyCharaTable(data);
    StartArmyAiJobs(data.ai);
    return true;
}

void ReleaseArmyBattleData() {
    CArmyBattleManager& manager = GetArmyBattleManager();
    if (manager.m_pData == nullptr) return;
    ReleaseArmyHudData(*manager.m_pData);
    ReleaseAllArmyCharas(*manager.m_pData);
    StopArmyAiJobs(manager.m_pData->ai);
    manager.m_pData->routes.TermEaRouteManager();
    manager.m_pData->~CArmyBattleData();
    varo::FreeToAllocator(manager.m_pData, kArmyDataAreaId);
    manager.m_pData = nullptr;
}

namespace army_battle_detail {
// Game system 29: the holder; a field scene's end gives a block still held back.
bool Made() {
    ReleaseArmyBattleData();
    return true;
}
const GAME_SYSTEM_HOOKS kArmyHolder{29, "army battle holder", &Made, &ReleaseArmyBattleData, &ReleaseArmyBattleData};
const CGameSystemRegistrar g_registrar(kArmyHolder);
}  // namespace army_battle_detail

void SummarizeArmyParty(CArmyBattleData& data) {
    const GameDataTableSet* container = GetGameDataContainer();
    data.partySummary = container != nullptr ? container->partyStatus.CountPartyMembers() : 0;
}

void ApplyArmyBriefingSetting(CArmyBattleData& data, uint8_t option) {
    data.briefingOption = option;
}

void StartArmyMissionLoad(CArmyBattleData& data, uint32_t missionId) {
    data.missionId = missionId;
    TextTagArgs tags;
    RequestGameDataArmyBattle(&InitTextTagArgs(tags));
}

bool IsArmyMissionLoading() {
    return IsGameDataArmyBattleLoading();
}

void SetupArmyAi(CArmyBattleData& data) {
    data.aiReady = 1;
}

void PlaceArmyUnits(CArmyBattleData& data, uint32_t) {
    data.unitsPlaced = 1;
}

void UpdateArmyCharacters(CArmyBattleData&, uint32_t) {}

void CreateArmyHudData(CArmyBattleData& data) {
    ReleaseArmyHudData(data);
    data.hudCreated = 1;
    GameDataRoot* root = GetGameDataRoot();
    const auto* enemies =
        root != nullptr ? root->GetTable<GDSArmyBattleMissionEnemyInfo>(GameDataSlot::ArmyBattleMissionEnemyConfig)
                        : nullptr;
    const uint32_t count = enemies != nullptr && enemies->IsLoaded() ? enemies->m_groupings.GetCount() : 0;
    if (count == 0) return;
    void* memory = varo::AllocateFromAllocator(uint64_t{count} * kArmyGroupLatchBytes, kArmyDataAreaId);
    if (memory == nullptr) return;
    std::memset(memory, 0, count * kArmyGroupLatchBytes);
    data.hudData = static_cast<uint8_t*>(memory);
    data.hudEntryCount = count;
}

void UpdateArmyBattle(CArmyBattleData& data, float dt) {
    data.paused = dt == 0.0f ? 1 : 0;
    StepArmyBattleStates(data, dt);
    if (data.paused == 0) {
        RunArmyAiFrame(data.ai, dt, data.playerCmd);
        UpdateArmyCharas(data, dt);
    }
    data.battleTime += dt;
}

void ApplyArmyMissionResult(CArmyBattleData& data) {
    data.SetResult(4);
}

void ReleaseArmyCharacters(CArmyBattleData& data) {
    data.charactersReleased = 1;
    data.playerObjectHandle = 0;
}

}  // namespace vesk
