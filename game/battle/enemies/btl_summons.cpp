// Temporary summons and their registry. A summon's timer carries {battle handle, erase command}
// so that its end finds the character again by handle (a stale handle erases nothing); the
// registry queues hold handles, and deleting a character takes it out of them.
#include "game/battle/enemies/btl_summons.h"

#include <cmath>
#include <cstdio>

#include "engine/foundation/hash.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/object/property/param_value.h"
#include "engine/runtime/random_channels.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/commands/battle_player_orders.h"
#include "game/battle/ai/btl_ai_records.h"
#include "game/battle/fighters/btl_chara_setup.h"
#include "game/battle/fighters/btl_chara_upkeep.h"
#include "game/battle/hits/btl_spawn_on_hit.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/data/battle/battle_cmd.h"
#include "game/data/battle/battle_cmd_expansion.h"
#include "game/data/loaded_table.h"
#include "game/data/record_lookups.h"
#include "game/model/model_controller.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_model.h"

namespace vesk {
using varo::operator""_h;
namespace btl_summons_detail {

constexpr uint32_t kSummonTimerId = "SummonTemporaryTimer"_h;
constexpr uint32_t kEraseCmd = "temporary_erase"_h;

template <uint32_t N>
bool TakeOutOfTempSummonQueue(BTL_SUMMON_QUEUE<N>& queue, uint32_t handle) {
    if (handle == 0) return false;
    uint32_t i = 0;
    while (i < N && queue.handles[i] != handle) ++i;
    if (i == N) return false;
    for (; i + 1 < N; ++i) {
        queue.handles[i] = queue.handles[i + 1];
        queue.timers[i] = queue.timers[i + 1];
    }
    queue.handles[N - 1] = 0;
    queue.timers[N - 1] = TimerHandle{0, 0xFFFF, 0xFFFF};
    return true;
}

// The checks every routine makes: a record, a live summoner with its map object and a manager.
CBattleManager* CheckTempSummoner(const SummonInfoRecord* record, const BtlCharaWork* summoner,
                                  const MapObject* object) {
    if (record == nullptr || summoner == nullptr || object == nullptr) return nullptr;
    if (summoner->dead != 0 || summoner->dying != 0) return nullptr;
    return GetBattleManager();
}

// The summoner's level under the record's level rule (its values 4 and 5).
uint8_t SummonerLevel(const BtlCharaWork& summoner, const SummonInfoRecord& record) {
    const CBtlCharaDataTable* table = GetBtlCharaDataTable();
    const BtlCharaData* data = table != nullptr ? table->GetBtlCharaData(summoner.dataHandle) : nullptr;
    return GetSpawnLevel(summoner, SpawnEntryOfSummonRecord(record).level, data != nullptr ? data->level : 1);
}

// The request for a temporary character `ahead` units in front of the summoner, facing its way.
BTL_TEMP_CHARA_REQUEST MakeTempSummonRequest(const SummonInfoRecord& record, const BtlCharaWork& summoner,
                                             const MapObject& object, uint32_t paramId, float ahead, uint8_t third) {
    BTL_TEMP_CHARA_REQUEST request;
    request.level = SummonerLevel(summoner, record);
    request.paramId = paramId;
    request.reserveEmergence = 0;  // the summon stands in its idle motion
    request.flags[0] = 1;
    request.flags[1] = 0;
    request.flags[2] = third;
    request.yaw = object.rotation.y;
    request.position[0] = object.position.x + ahead * std::sin(request.yaw);
    request.position[1] = object.position.y;
    request.position[2] = object.position.z + ahead * std::cos(request.yaw);
    return request;
}

float DurationOrDefault(const varo::ParamValue* values, uint32_t count, uint32_t index) {
    return count > index ? values[index].GetFloat() : kTempSummonDefaultTime;
}

// A turret-like summon: values {param id, distance ahead, duration, erase command}.
uint32_t SummonTimedTurret(CBattleManager& manager, const SummonInfoRecord& record, const BtlCharaWork& summoner,
                           const MapObject& object, const varo::ParamValue* values, uint32_t count, TimerHandle& timer, bool readEraseCmd) {
    const BTL_TEMP_CHARA_REQUEST request = MakeTempSummonRequest(
        record, summoner, object, static_cast<uint32_t>(values[0].GetInt()), values[1].GetFloat(), 1);
    const uint32_t handle = manager.AddTempChara(request);
    timer = kInvalidTimerHandle;
    if (handle == 0) return 0;
    const uint32_t eraseCmd = readEraseCmd && count >= 4 ? static_cast<uint32_t>(values[3].GetInt()) : 0;
    timer = StartTempSummonTimer(manager, handle, DurationOrDefault(values, count, 2), eraseCmd);
    return handle;
}

bool SummonDodivTurret(const SummonInfoRecord* record, BtlCharaWork* summoner, MapObject* object,
                       const varo::ParamValue* values, uint32_t count, uint8_t level, bool secondQueue) {
    CBattleManager* manager = CheckTempSummoner(record, summoner, object);
    if (manager == nullptr || values == nullptr || count < 2) return false;
    TimerHandle timer;
    const uint32_t handle = SummonTimedTurret(*manager, *record, *summoner, *object, values, count, timer, true);
    if (handle == 0) return true;
    manager->GetChara(handle)->dodivTurretLevel = level;
    if (timer == kInvalidTimerHandle) return true;
    if (secondQueue) {
        AddDodivTurret040(*manager, handle, timer);
    } else {
        AddDodivTurret030(*manager, handle, timer);
    }
    return true;
}

// The summon's body: its map object "en_temp_<param>_<handle>" at the request's place (while a
// field world stands), its stats and battle data slot, its AI record and collision. Without a
// parameter record (a summon of no known character) the battle record stands alone. False when
// the record exists but its data slot or its map object cannot be made.
bool BuildTempSummonBody(CBattleManager& manager, uint32_t handle, const BTL_TEMP_CHARA_REQUEST& request) {
    const CHARA_PARAM_INFO* param = GetCharaParam(request.paramId);
    if (param == nullptr) return true;
    if (SetupEnemyBattleData(manager, handle, request.paramId, request.level) == 0) return false;
    CScnGameWorld* world = GetScnGameWorld();
    if (world != nullptr) {
        CMapObjectManager& objects = world->GetMapObjects();
        char name[40];
        std::snprintf(name, sizeof name, "en_temp_%08x_%08x", static_cast<unsigned>(request.paramId),
                      static_cast<unsigned>(handle));
        MAP_OBJECT_DESC desc;
        desc.name = name;
        desc.charaId = param->charaBaseId;
        desc.kind = kMapObjectKindZozoz;
        desc.group = kMapObjectWalkerGroup;
        if (request.reserveEmergence != 0) desc.flags0 = kMapObjectVisible;  // shown at once
        const uint32_t objectHandle = objects.CreateMapObject(desc);
        MapObject* object = objects.FindMapObjectByHandle(objectHandle);
        if (object == nullptr) return false;
        object->position = varo::TVector3(request.position[0], request.position[1], request.position[2]);
        object->rotation.y = request.yaw;
        // Its model is asked for at once: nothing else builds a summon's body, and without one it
        // would never be seen nor take up its appearance.
        UnloadMapObject(*object);
        manager.GetChara(handle)->objectHandle = objectHandle;
        AttachBtlCharaObject(*manager.GetChara(handle));
        // Without an emergence it may move at once and stands in its battle idle.
        if (request.reserveEmergence == 0) {
            manager.GetChara(handle)->colMovable = 1;
            CMapObjectManager::MotionRequest idle;
            idle.motion = "戦1立ち1L"_h;
            objects.SetMapObjectEntry(objectHandle, idle);
        }
    }
    SetupBtlCharaCollision(manager, handle);  // its AI record and its body in the collision list
    // With one, it enters through its AI's emergence action, reserved before its first choice.
    BtlAiChara* ai = request.reserveEmergence != 0 ? manager.m_aiTable.GetRecord(handle) : nullptr;
    if (ai != nullptr) {
        const BtlCharaWork& chara = *manager.GetChara(handle);
        BtlAiActionRequest emerge;
        emerge.action.id = "ai_emergence_summon"_h;
        emerge.action.targetHandle = chara.target.handle;
        emerge.action.targetPart = chara.target.part;
        emerge.action.targetKind = chara.target.kind;
        emerge.action.force = 1;
        emerge.forced = 1;
        ai->ReserveAction(emerge);
    }
    return true;
}

// The summoner's generate group, found through its slot's generate id; null for a summoner the
// generator did not make.
GENERATE_GROUP_INFO* SummonerGenerateGroup(EnemyGenerateManager& generator, const BtlCharaWork& summoner) {
    const GENERATE_CHARA_INFO* slot = summoner.generateId != 0 ? generator.FindChara(summoner.generateId) : nullptr;
    return slot != nullptr ? generator.FindEncounter(slot->groupId) : nullptr;
}

// A group a boss may call: it exists and no parent holds it yet.
bool IsFreeBossSpawnGroup(EnemyGenerateManager& generator, uint32_t groupId) {
    const GENERATE_GROUP_INFO* group = groupId != 0 ? generator.FindEncounter(groupId) : nullptr;
    return group != nullptr && group->parentGroupId == 0;
}

// Brings the group `childId` into the battle as a wave of `parent`: the generator links the child
// to the parent (the parent's extra counts grow by the child's members, whose defeats count
// there), then the child is unlocked and engaged and its members enter engaged, targetable and
// damageable. False without either group or the child's placement record.
bool ActivateBossSpawnGroup(EnemyGenerateManager& generator, GENERATE_GROUP_INFO& parent, uint32_t childId) {
    const uint32_t parentId = parent.id;
    if (childId == 0 || childId == parentId || !generator.LinkChildPlacement(childId, parentId)) return false;
    GENERATE_GROUP_INFO* child = generator.FindEncounter(childId);
    child->locked = 0;  // a locked group refuses activation
    generator.SetGroupActive(childId, true);
    generator.SetGroupCharaNoDamage(childId, false, 0, false);
    generator.SetGroupCharaFlag(childId, false, 0);
    for (uint32_t i = 0; i < generator.GetGenerateCharaCount(); ++i) {
        GENERATE_CHARA_INFO& slot = generator.GetGenerateChara(i);
        if (slot.groupId == childId) slot.spawnEngaged = 1;
    }
    return true;
}

}  // namespace btl_summons_detail



uint32_t CBattleManager::AddTempChara(const BTL_TEMP_CHARA_REQUEST& request) {
    if (request.paramId == 0) return 0;
    // A cleared record with a fresh handle, as every add makes it; then counted as a summon.
    const uint32_t handle = AddEnemyChara(0, 0);
    BtlCharaWork* chara = GetChara(handle);
    if (chara == nullptr) return 0;
    if (m_enemyCount > 0) --m_enemyCount;
    chara->charaId = request.paramId;
    chara->sideFlags = kBtlSideTemp;
    chara->active = 1;
    chara->summonLevel = request.level;
    for (uint32_t i = 0; i < 3; ++i) chara->summonFlags[i] = request.flags[i];
    SetSummonStateBytes(*chara, request.flags);
    chara->tracking = request.reserveEmergence != 0 ? 1 : 0;
    chara->appearRequest = chara->tracking;  // it enters through its emergence action
    CopyCharaBaseBytes(*chara, GetCharaParam(request.paramId), false);
    SetupBtlCharaWeapons(*chara, GetCharaParam(request.paramId));
    ++m_partyCount;
    if (!btl_summons_detail::BuildTempSummonBody(*this, handle, request)) {
        DeleteChara(handle);
        return 0;
    }
    return handle;
}

void AddTurretSummon(CBattleManager& manager, uint32_t handle, const TimerHandle& timer) {
    manager.PushSummon(manager.m_summonQueue, handle, timer);
}
void AddDodivTurret030(CBattleManager& manager, uint32_t handle, const TimerHandle& timer) {
    manager.PushSummon(manager.m_summonQueues[0], handle, timer);
}
void AddDodivTurret040(CBattleManager& manager, uint32_t handle, const TimerHandle& timer) {
    manager.PushSummon(manager.m_summonQueues[1], handle, timer);
}

// Every entry of the handle goes (a queue given the same summon twice keeps no stale copy).
void RemoveTurretSummon(CBattleManager& manager, uint32_t handle) {
    while (btl_summons_detail::TakeOutOfTempSummonQueue(manager.m_summonQueue, handle)) {
    }
    while (btl_summons_detail::TakeOutOfTempSummonQueue(manager.m_singleSummon, handle)) {
    }
}
void RemoveDodivTurret030(CBattleManager& manager, uint32_t handle) {
    while (btl_summons_detail::TakeOutOfTempSummonQueue(manager.m_summonQueues[0], handle)) {
    }
}
void RemoveDodivTurret040(CBattleManager& manager, uint32_t handle) {
    while (btl_summons_detail::TakeOutOfTempSummonQueue(manager.m_summonQueues[1], handle)) {
    }
}

TimerHandle StartTempSummonTimer(CBattleManager& manager, uint32_t handle, float duration, uint32_t eraseCmd) {
    TimerList& timers = manager.GetTimers();
    if (!timers.IsCreated() || manager.GetChara(handle) == nullptr) return kInvalidTimerHandle;
    TIMER_PARAM param;
    param.handle.id = btl_summons_detail::kSummonTimerId;
    param.duration = duration;
    param.args[0] = handle;
    param.args[1] = eraseCmd;
    param.endCallback = &EraseTemporarySummon;
    const TimerHandle timer = timers.Set(param, false);
    if (timer == kInvalidTimerHandle) return timer;
    timers.Start(timer);
    return timer;
}

int32_t EraseTemporarySummon(uint32_t* args, uintptr_t) {
    CBattleManager* manager = GetBattleManager();
    if (manager == nullptr || args == nullptr) return kTimerEndRemove;
    const uint32_t handle = args[0];
    const uint32_t cmdId = args[1];
    BtlCharaWork* chara = manager->GetChara(handle);
    if (chara == nullptr) return kTimerEndRemove;
    if (cmdId != 0) {
        // Its own erase command: the summon stops thinking and moving (its AI record goes back,
        // path requests and all) and drops what it was doing before the command starts.
        if (manager->m_aiTable.GetRecord(handle) != nullptr) manager->m_aiTable.ReleaseRecord(handle);
        manager->m_cmdList.EndCmdsOfChara(handle, 0);
    }
    BtlCmdRequest request;
    InitBtlCmdRequest(request);
    request.actor = handle;
    request.cmdId = cmdId != 0 ? cmdId : btl_summons_detail::kEraseCmd;
    request.target = BtlCmdTarget{1, handle, 0, 0};
    request.guardCancel = 1;
    request.standalone = 1;
    // An erase command the command table does not hold would never end the summon (its command
    // would run nothing): the summon goes at once, as it does when the request is refused.
    const GDSBattleCmd* commands = LoadedGameTable<GDSBattleCmd>(GameDataSlot::BattleCmd);
    uint32_t cmd = 0;
    if (commands == nullptr || commands->FindBattleCmdRecord(request.cmdId) == nullptr ||
        !manager->CheckCmdRequest(&cmd, request) || cmd == 0) {
        manager->DeleteChara(handle);
        return kTimerEndRemove;
    }
    if (cmdId != 0) {
        // The summon lasts as long as its commands: once none is left the life pass deletes it.
        // Until then it is hidden (shown bit and drawn bit of its model off) under its command.
        chara->cmdRunMarker = 1;
        CScnGameWorld* world = GetScnGameWorld();
        if (MapObject* object = world != nullptr ? world->GetMapObjects().FindMapObjectByHandle(chara->objectHandle) : nullptr) {
            object->flags0 = static_cast<uint8_t>(object->flags0 & ~kMapObjectShown);
            object->applyFlags &= ~static_cast<uint32_t>(varo::kObjectDisplay);
        }
    }
    return kTimerEndRemove;
}

bool SummonGuestSpawn(const SummonInfoRecord* record, BtlCharaWork* summoner, MapObject* object,
                      const varo::ParamValue* values, uint32_t count, uint32_t, uint32_t) {
    CBattleManager* manager = btl_summons_detail::CheckTempSummoner(record, summoner, object);
    if (manager == nullptr || values == nullptr || count < 1) return false;
    BTL_TEMP_CHARA_REQUEST request = btl_summons_detail::MakeTempSummonRequest(
        *record, *summoner, *object, static_cast<uint32_t>(values[0].GetInt()), 0.0f, 0);
    const uint32_t handle = manager->AddTempChara(request);
    if (handle != 0) {
        StartTempSummonTimer(*manager, handle, btl_summons_detail::DurationOrDefault(values, count, 1), 0);
    }
    return true;
}

bool SummonGuestFromParty(const SummonInfoRecord* record, BtlCharaWork* summoner, MapObject* object,
                          const varo::ParamValue* values, uint32_t count, uint32_t, uint32_t) {
    CBattleManager* manager = btl_summons_detail::CheckTempSummoner(record, summoner, object);
    if (manager == nullptr || values == nullptr || count < 2) return false;
    manager->AddTempChara(btl_summons_detail::MakeTempSummonRequest(
        *record, *summoner, *object, static_cast<uint32_t>(values[0].GetInt()), values[1].GetFloat(), 1));
    return true;
}

bool SummonCp00050Turret(const SummonInfoRecord* record, BtlCharaWork* summoner, MapObject* object,
                         const varo::ParamValue* values, uint32_t count, uint32_t, uint32_t) {
    CBattleManager* manager = btl_summons_detail::CheckTempSummoner(record, summoner, object);
    if (manager == nullptr || values == nullptr || count < 2) return false;
    TimerHandle timer;
    const uint32_t handle = btl_summons_detail::SummonTimedTurret(*manager, *record, *summoner, *object, values, count, timer, false);
    if (handle != 0 && !(timer == kInvalidTimerHandle)) AddTurretSummon(*manager, handle, timer);
    return true;
}

bool SummonCp00050RepairKit(const SummonInfoRecord* record, BtlCharaWork* summoner, MapObject* object,
                            const varo::ParamValue* values, uint32_t count, uint32_t, uint32_t) {
    CBattleManager* manager = btl_summons_detail::CheckTempSummoner(record, summoner, object);
    if (manager == nullptr || values == nullptr || count < 2) return false;
    TimerHandle timer;
    const uint32_t handle = btl_summons_detail::SummonTimedTurret(*manager, *record, *summoner, *object, values, count, timer, false);
    if (handle != 0 && !(timer == kInvalidTimerHandle)) manager->SetSingleSummon(handle, timer);
    return true;
}

bool SummonDodiv030Turret(const SummonInfoRecord* record, BtlCharaWork* summoner, MapObject* object,
                          const varo::ParamValue* values, uint32_t count, uint32_t, uint32_t) {
    return btl_summons_detail::SummonDodivTurret(record, summoner, object, values, count, 0, false);
}

bool TurretSummonLv2Hook(const SummonInfoRecord* record, BtlCharaWork* summoner, MapObject* object,
                             const varo::ParamValue* values, uint32_t count, uint32_t, uint32_t) {
    return btl_summons_detail::SummonDodivTurret(record, summoner, object, values, count, 1, false);
}

bool SummonCe00200BossFirst(const SummonInfoRecord* record, BtlCharaWork* summoner, MapObject* object,
                            const varo::ParamValue* values, uint32_t count, uint32_t, uint32_t) {
    CBattleManager* manager = btl_summons_detail::CheckTempSummoner(record, summoner, object);
    EnemyGenerateManager* generator = GetEnemyGenerateManager();
    if (manager == nullptr || generator == nullptr || values == nullptr || count < 1) return false;
    GENERATE_GROUP_INFO* parent = btl_summons_detail::SummonerGenerateGroup(*generator, *summoner);
    if (parent == nullptr) return false;
    return btl_summons_detail::ActivateBossSpawnGroup(*generator, *parent, static_cast<uint32_t>(values[0].GetInt()));
}

bool SummonCe00200Boss(const SummonInfoRecord* record, BtlCharaWork* summoner, MapObject* object,
                       const varo::ParamValue* values, uint32_t count, uint32_t, uint32_t) {
    CBattleManager* manager = btl_summons_detail::CheckTempSummoner(record, summoner, object);
    EnemyGenerateManager* generator = GetEnemyGenerateManager();
    if (manager == nullptr || generator == nullptr || values == nullptr || count < 1) return false;
    GENERATE_GROUP_INFO* parent = btl_summons_detail::SummonerGenerateGroup(*generator, *summoner);
    if (parent == nullptr) return false;
    // A random pick, passed over for the first other free group when it is missing or taken.
    const uint32_t pick = static_cast<uint32_t>(varo::GetRandomIntRange(1, 0, static_cast<int32_t>(count) - 1));
    uint32_t groupId = static_cast<uint32_t>(values[pick].GetInt());
    if (!btl_summons_detail::IsFreeBossSpawnGroup(*generator, groupId)) {
        groupId = 0;
        for (uint32_t i = 0; i < count && groupId == 0; ++i) {
            const uint32_t other = static_cast<uint32_t>(values[i].GetInt());
            if (i != pick && btl_summons_detail::IsFreeBossSpawnGroup(*generator, other)) groupId = other;
        }
        if (groupId == 0) return false;
    }
    return btl_summons_detail::ActivateBossSpawnGroup(*generator, *parent, groupId);
}

namespace btl_summons_detail {

// One monster of the summoner's own generate group at `angle` (world yaw) and distance `ahead`,
// `height` above the summoner, made from the record's spawn rules; its generate slot id, or 0.
uint32_t SummonGroupMonster(const SummonInfoRecord& record, const BtlCharaWork& summoner, const MapObject& object,
                            float angle, float height, float ahead, uint32_t index) {
    EnemyGenerateManager* generator = GetEnemyGenerateManager();
    GENERATE_CHARA_INFO* slot =
        generator != nullptr && summoner.generateId != 0 ? generator->FindChara(summoner.generateId) : nullptr;
    if (slot == nullptr || generator->FindEncounter(slot->groupId) == nullptr) return 0;
    if (!std::isfinite(angle) || !std::isfinite(height) || !std::isfinite(ahead)) return 0;
    const float point[3] = {object.position.x + ahead * std::sin(angle), object.position.y + height,
                            object.position.z + ahead * std::cos(angle)};
    GENERATE_SPAWN_REQ request;
    // The record's kind word (its value 11) goes in the request's group byte.
    if (!MakeSpawnRequest(SpawnEntryOfSummonRecord(record), summoner, *slot, point, object.rotation.y,
                          static_cast<uint8_t>(record.nameHash), static_cast<uint8_t>(index), request)) {
        return 0;
    }
    return SubmitSpawnRequest(*generator, *slot, request);
}

}  // namespace btl_summons_detail

bool SummonCb00020(const SummonInfoRecord* record, BtlCharaWork* summoner, MapObject* object,
                   const varo::ParamValue* values, uint32_t count, uint32_t index, uint32_t) {
    CBattleManager* manager = btl_summons_detail::CheckTempSummoner(record, summoner, object);
    if (manager == nullptr || values == nullptr || count < 3) return false;
    // The second and third of a request stand 30 degrees to either side.
    constexpr float kSideTurn = 0.5235988f;
    const float angle = object->rotation.y + (index == 1 ? kSideTurn : index == 2 ? -kSideTurn : 0.0f);
    const uint32_t made = btl_summons_detail::SummonGroupMonster(*record, *summoner, *object, angle,
                                                                 values[1].GetFloat(), values[2].GetFloat(), index);
    if (made != 0) {
        if (EnemyGenerateManager* generator = GetEnemyGenerateManager()) generator->SetCharaActive(made, true);
    }
    if (varo::CObject* model = object->HasModel() ? GetModelObject(object->model) : nullptr) {
        uint8_t meshGroup = record->nameHash == 1 ? 1 : 2;
        model->SendEvent("Update_meshGroup"_h, &meshGroup, 1);
    }
    return true;
}

bool SummonCb00430(const SummonInfoRecord* record, BtlCharaWork* summoner, MapObject* object,
                   const varo::ParamValue* values, uint32_t count, uint32_t index, uint32_t total) {
    CBattleManager* manager = btl_summons_detail::CheckTempSummoner(record, summoner, object);
    if (manager == nullptr || values == nullptr || count < 3) return false;
    // The summons of one request spread evenly around the summoner; without a total, ahead of it.
    constexpr float kTurn = 6.2831853f;
    const float spread = total != 0 ? kTurn * static_cast<float>(index) / static_cast<float>(total) : 0.0f;
    btl_summons_detail::SummonGroupMonster(*record, *summoner, *object, object->rotation.y + spread,
                                           values[1].GetFloat(), values[2].GetFloat(), index);
    return true;
}

void ReleaseTempSummonObject(BtlCharaWork& chara) {
    if (chara.sideFlags != kBtlSideTemp || chara.objectHandle == 0) return;
    if (CScnGameWorld* world = GetScnGameWorld()) world->GetMapObjects().DeleteMapObject(chara.objectHandle);
    chara.objectHandle = 0;
}

bool TimedTurretSummonHook(const SummonInfoRecord* record, BtlCharaWork* summoner, MapObject* object,
                          const varo::ParamValue* values, uint32_t count, uint32_t, uint32_t) {
    return btl_summons_detail::SummonDodivTurret(record, summoner, object, values, count, 0, true);
}

bool RunSummonInfo(const SummonInfoRecord& record, BtlCharaWork* summoner, MapObject* object, uint32_t index,
                   uint32_t total) {
    if (record.hook == nullptr) return false;
    varo::ParamValue values[kSummonHookParamSlots];
    const uint32_t count = record.hookParamCount < kSummonHookParamSlots ? record.hookParamCount
                                                                         : kSummonHookParamSlots;
    for (uint32_t i = 0; i < count; ++i) {
        const BtlHookParam& param = record.hookParams[i];
        if (param.type == 2) {
            values[i] = varo::ParamValue::Float(param.f);
        } else if (param.type == 1) {
            values[i] = varo::ParamValue::UInt(static_cast<uint32_t>(param.i));
        } else {
            values[i] = varo::ParamValue::Int(param.i);
        }
    }
    return record.hook(&record, summoner, object, values, count, index, total);
}

}  // namespace vesk
