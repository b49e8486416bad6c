// The process's army battle manager and the army battle data block (see army_battle_manager.h).
#include "game/army/army_battle_manager.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "engine/file/preload_manager.h"
#include "engine/foundation/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/script/res_script_kinds.h"
#include "engine/script/sequence_runner.h"
#include "game/army/army_battle_states.h"
#include "game/army/army_charas.h"
#include "game/data/army_mission_enemy.h"
#include "game/data/army_mission_info.h"
#include "game/data/chara_tables.h"
#include "game/data/data_groups.h"
#include "game/save/game_data_container.h"
#include "game/data/record_lookups.h"
#include "game/system/seam.h"
#include "game/world/army_battle_view.h"
#include "game/world/game_world.h"
#include "game/world/trigger_scripts.h"
#include "game/system/game_system_registry.h"

namespace vesk {
using varo::operator""_h;

namespace {
constexpr uint8_t kArmyDataAreaId = 36;
constexpr uint32_t kArmyGroupLatchBytes = 3;
constexpr uint32_t kArmyPreloadCategory = 5;

const GDSArmyBattleMissionEnemyInfo* LoadedArmyEnemies() {
    GameDataRoot* root = GetGameDataRoot();
    const auto* table =
        root != nullptr ? root->GetTable<GDSArmyBattleMissionEnemyInfo>(GameDataSlot::ArmyBattleMissionEnemyConfig)
                        : nullptr;
    return table != nullptr && table->IsLoaded() ? table : nullptr;
}

void ChangeArmyPreload(uint32_t id, bool release) {
    if (id == 0) return;
    if (release) {
        varo::GetPreLoadManager().Remove(id, kArmyPreloadCategory);
    } else {
        varo::GetPreLoadManager().Add(id, kArmyPreloadCategory);
    }
}

// The mission's trigger sequence leaves the world's general runner and its reference goes.
void ReleaseArmyTriggerSequence(CArmyBattleData& data) {
    if (data.m_pTriggerSequence == nullptr) return;
    if (CScnGameWorld* world = GetScnGameWorld())
        UnbindTriggerSequence(world->GetGeneralTriggerRunner(), data.m_pTriggerSequence->GetNameHash());
    varo::ReleaseSequenceResource(&data.m_pTriggerSequence);
}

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
    InitArmyGimmickArea(data.gimmicks);
    StartArmyAiJobs(data.ai);
    return true;
}

void ReleaseArmyBattleData() {
    CArmyBattleManager& manager = GetArmyBattleManager();
    if (manager.m_pData == nullptr) return;
    CArmyBattleData& data = *manager.m_pData;
    ReleaseArmyHudData(data);
    ReleaseAllArmyCharas(data);
    StopArmyAiJobs(data.ai);
    ReleaseArmyGimmickArea(data.gimmicks);
    data.routes.TermEaRouteManager();
    ReleaseArmyTriggerSequence(data);
    // The troops' preload entries go while the mission's tables still name them.
    SetArmyPreload(data, true);
    if (data.dataGroupRequested != 0) ReleaseGameDataArmyBattle();
    data.dataGroupRequested = 0;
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

bool GetArmyMissionNumber(uint32_t missionId, uint32_t* number) {
    *number = 0;
    GameDataRoot* root = GetGameDataRoot();
    const auto* missions =
        root != nullptr && missionId != 0 ? root->GetTable<GDSArmyBattleMissionInfo>(GameDataSlot::ArmyBattleMissionConfig)
                                          : nullptr;
    const ArmyBattleMissionRecord* record = missions != nullptr ? missions->FindArmyBattleMissionRecord(missionId) : nullptr;
    if (record == nullptr) return false;
    *number = record->number;
    return true;
}

void LoadArmyBattleResources(CArmyBattleData& data, uint32_t missionId) {
    data.missionId = missionId;
    uint32_t number = 0;
    if (!GetArmyMissionNumber(missionId, &number)) return;
    char mission[16];
    std::snprintf(mission, sizeof(mission), "%04u", number);
    TextTagArgs tags;
    InitTextTagArgs(tags).Add("MISSION"_h, mission);
    if (data.dataGroupRequested == 0) {
        RequestGameDataArmyBattle(&tags);
        data.dataGroupRequested = 1;
    }
    if (data.m_pTriggerSequence == nullptr)
        LoadNamedScript(&data.m_pTriggerSequence, "ArmyBattleMissionTriggerSequence"_h, &tags);
    LoadArmyGimmickActConfig(data.gimmicks);
}

bool IsArmyBattleLoading(const CArmyBattleData& data) {
    if (IsGameDataArmyBattleLoading()) return true;
    if (data.m_pTriggerSequence != nullptr && !data.m_pTriggerSequence->IsLoaded() &&
        data.m_pTriggerSequence->IsLoadPending())
        return true;
    return IsArmyGimmickActLoading(data.gimmicks);
}

uint32_t GetArmyTriggerSequenceId(const CArmyBattleData& data) {
    const varo::vrqCSequence_Res* sequence = data.m_pTriggerSequence;
    return sequence != nullptr && sequence->IsLoaded() ? sequence->GetNameHash() : 0;
}

void SetArmyPreload(CArmyBattleData& data, bool release) {
    if (data.preloadsAdded == (release ? 0 : 1)) return;
    data.preloadsAdded = release ? 0 : 1;
    const GDSArmyBattleMissionEnemyInfo* enemies = LoadedArmyEnemies();
    if (enemies == nullptr) return;
    for (uint32_t r = 0; r < enemies->m_generates.GetCount(); ++r) {
        const ArmyGenerateRecord& row = *enemies->m_generates.At(static_cast<int32_t>(r));
        if (row.groups == nullptr) continue;
        for (uint32_t i = 0; i < row.groupCount; ++i) {
            const ArmyGroupRecord* troop = enemies->FindMissionGroup(row.groups[i].troopId);
            if (troop == nullptr) continue;
            ChangeArmyPreload(troop->modelId, release);
            for (uint32_t m = 0; troop->data != nullptr && m < troop->dataCount; ++m) {
                const CHARA_PARAM_INFO* param = GetCharaParam(troop->data[m].charaParamId);
                const CHARA_BASE_INFO* base = param != nullptr ? GetCharaBase(param->charaBaseId) : nullptr;
                if (base == nullptr) continue;
                ChangeArmyPreload(param->charaBaseId, release);
                ChangeArmyPreload(static_cast<uint32_t>(base->partIds[1]), release);
            }
        }
    }
}

bool IsArmyPreloadBusy() {
    return varo::GetPreLoadManager().IsLoading(kArmyPreloadCategory);
}

void SetupArmyAi(CArmyBattleData& data) {
    data.aiReady = 1;
}

void LoadArmyMissionPaths(CArmyBattleData& data) {
    uint32_t number = 0;
    const GDSArmyBattleMissionEnemyInfo* enemies = LoadedArmyEnemies();
    if (enemies == nullptr || !GetArmyMissionNumber(data.missionId, &number)) return;
    auto registerPath = [&](const char* name) {
        if (name == nullptr || name[0] == '\0') return;
        char path[255];
        std::snprintf(path, sizeof(path), "common/army_battle/mission/mi%04u/path/%s.path.bin", number, name);
        data.routes.RegisterEaRouteData(varo::CalcNameHash(name), path);
    };
    for (uint32_t r = 0; r < enemies->m_generates.GetCount(); ++r) {
        const ArmyGenerateRecord& row = *enemies->m_generates.At(static_cast<int32_t>(r));
        for (uint32_t i = 0; row.groups != nullptr && i < row.groupCount; ++i) registerPath(row.groups[i].pathName);
    }
    for (uint32_t r = 0; r < enemies->m_routes.GetCount(); ++r) registerPath(enemies->m_routes.At(static_cast<int32_t>(r))->name);
}

bool IsArmyPathLoading(const CArmyBattleData& data) {
    return data.routes.IsAnyEaRoutePending();
}

void ResetArmyMarkers(CArmyBattleData& data) {
    for (ARMY_BTL_MARKER& marker : data.m_markers) marker = ARMY_BTL_MARKER{};
}

void PlaceArmyUnits(CArmyBattleData& data, uint32_t) {
    data.unitsPlaced = 1;
}

void LockArmyUnitCreation(CArmyBattleData& data) {
    if (data.unitCreationLock != 0xFF) ++data.unitCreationLock;
}

void UnlockArmyUnitCreation(CArmyBattleData& data) {
    if (data.unitCreationLock != 0) --data.unitCreationLock;
}

void UpdateArmyCharacters(CArmyBattleData&, uint32_t) {}

bool IsAnyArmyCharaLoading(const CArmyBattleData& data) {
    return data.charaActions.IsAnyEaActDataPending();
}

void FinishArmySquadSetup(CArmyBattleData& data) {
    data.squadsSetUp = 1;
}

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

namespace army_battle_view_detail {

// The field world reads the running army battle through this view.
class CArmyBattleView final : public IArmyBattleView {
public:
    bool IsBattleRunning(uint8_t* result) const override {
        const CArmyBattleData* data = GetArmyBattleManager().m_pData;
        if (data == nullptr) return false;
        if (result != nullptr) *result = data->m_result;
        return true;
    }
    uint32_t GetPlayerChara() const override { return GetArmyPlayerChara(); }
};

const CArmyBattleView g_armyBattleView;
const SeamLink<IArmyBattleView> g_armyBattleViewLink(g_armyBattleView);

}  // namespace army_battle_view_detail

}  // namespace vesk
