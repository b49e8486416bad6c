// Built sequence command handlers of the battle set-up family (enemy generation, funya squads and
// the battle's end). The family's other commands answer "not handled" until they are built here.
#include "engine/app/time_scale_fade.h"
#include "engine/foundation/seq/seq_context.h"
#include "engine/pipeline/screen_fade.h"
#include "engine/runtime/frame_clock.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_pickup_camera.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/command/sequence/seq_command_args.h"
#include "game/command/sequence/seq_command_handlers.h"
#include "game/field/party/field_party_dress.h"
#include "game/funya/funya_manager.h"
#include "game/save/game_data_container.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"

namespace vesk::seq_cmd {
namespace seq_funya_target_detail {

// The party squad slot (1-5) of the funya squad whose roster funya has that id; 0 when it is not
// in the party or holds no slot.
uint16_t PartySquadSlotOf(uint32_t squadId) {
    const GameDataTableSet* data = GetGameDataContainer();
    const CharaHandle handle = data != nullptr && squadId != 0 ? data->partyStatus.FindFunyaById(squadId) : CharaHandle{};
    return handle.value != 0 ? GetFunyaSquadSlotOf(handle.value) : 0;
}

// The leading unit of the squad in that slot, or null.
FUNYA_UNIT* SquadLeaderUnit(CFunyaManager& funya, uint16_t slot) {
    const FUNYA_SQUAD* squad = funya.GetSquad(slot);
    return squad != nullptr ? GetFunyaUnit(squad->members[0]) : nullptr;
}

// The battle character standing as the field object of that name hash, or null.
BtlCharaWork* FindBattleCharaByObjectName(CScnGameWorld& world, CBattleManager& battle, uint32_t nameHash) {
    MapObjectTables* tables = nameHash != 0 ? world.GetMapObjects().GetTables() : nullptr;
    if (tables == nullptr) return nullptr;
    for (const MapObject& object : tables->objects.records) {
        if (object.handle == 0 || object.nameHash != nameHash) continue;
        if (BtlCharaWork* chara = battle.FindCharaByObject(object.handle)) return chara;
    }
    return nullptr;
}

// The unit's target becomes `target` and its squad is given the order to go for it (taken by the
// funya manager's next order step).
void OrderSquadToTarget(CFunyaManager& funya, uint16_t slot, FUNYA_UNIT& unit, const FUNYA_TARGET& target) {
    constexpr int32_t kOrderGo = 2;
    unit.orderTarget = target;
    FUNYA_SQUAD_ORDER order;
    order.order = kOrderGo;
    order.first = target;
    funya.ForwardSquadTargets(order, slot);
}

}  // namespace seq_funya_target_detail

// 4016 (squad id, battle object name): the squad's leading unit goes for the battle character of
// that object. 1 when the character was found (also when the squad has no live unit), 0 when not
// or without the field world, the battle manager or the funya manager; not handled for a squad
// that is not in the party.
int32_t SetFunyaSquadTargetCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                               uint32_t count) {
    using namespace seq_funya_target_detail;
    CScnGameWorld* world = GetScnGameWorld();
    CBattleManager* battle = GetBattleManager();
    CFunyaManager* funya = GetFunyaManager();
    if (world == nullptr || battle == nullptr || funya == nullptr) return ResultInt(result, 0);
    const uint16_t slot = PartySquadSlotOf(ArgHash(args, count, 0, frame));
    if (slot == 0) return kSeqCommandNotHandled;
    const BtlCharaWork* chara = FindBattleCharaByObjectName(*world, *battle, ArgHash(args, count, 1, frame));
    if (chara == nullptr) return ResultInt(result, 0);
    if (FUNYA_UNIT* unit = SquadLeaderUnit(*funya, slot))
        OrderSquadToTarget(*funya, slot, *unit, FUNYA_TARGET{chara->inUse, kFunyaTargetBattleChara});
    return ResultInt(result, 1);
}

// 4017 (squad id): the squad's leading unit goes back to the default target, the controlled party
// member (nothing while there is none). 0 without the field world or the funya manager; not
// handled for a squad that is not in the party.
int32_t ResetFunyaSquadTargetCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                                 uint32_t count) {
    using namespace seq_funya_target_detail;
    CFunyaManager* funya = GetFunyaManager();
    if (GetScnGameWorld() == nullptr || funya == nullptr) return ResultInt(result, 0);
    const uint16_t slot = PartySquadSlotOf(ArgHash(args, count, 0, frame));
    if (slot == 0) return kSeqCommandNotHandled;
    const FUNYA_TARGET target = funya->GetPartyLeaderTarget();
    FUNYA_UNIT* unit = SquadLeaderUnit(*funya, slot);
    if (unit != nullptr && target.value != 0) OrderSquadToTarget(*funya, slot, *unit, target);
    return ResultInt(result, 1);
}

// 4010: the boss's finish ends: its pick-up shot and finish mark, the time scale back to 1 at
// once, and the white of the finish fading out on the draw slot over half a second.
int32_t EndBossFinishCmd(varo::ExprValue* result, varo::ExprContext&, const varo::ExprValue*, uint32_t) {
    if (CBattleManager* manager = GetBattleManager()) {
        EndPickUpCamera(manager, 0);
        manager->bossDeathCamera = 0;
    }
    varo::InitTimeScale(1.0f);
    varo::SetGlobalTimeScale(1.0f);
    static constexpr float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr float kClear[4] = {1.0f, 1.0f, 1.0f, 0.0f};
    varo::StartFade(varo::GetFadeSlotSet(), varo::kFadeSlotOnDraw, kWhite, kClear, 0.5f, true);
    return ResultInt(result, 1);
}

// 4013 (parameter id, level, x, y, z, facing in degrees, emergence = false): a temporary enemy at
// the place; it enters through its AI's emergence action when the flag is set, else it stands.
int32_t AddTemporaryEnemyCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                             uint32_t count) {
    CBattleManager* manager = GetBattleManager();
    if (manager == nullptr) return ResultInt(result, 0);
    BTL_TEMP_CHARA_REQUEST request;
    request.paramId = ArgHash(args, count, 0, frame);
    request.level = static_cast<uint8_t>(ArgInt(args, count, 1, frame) & 0xFF);
    for (uint32_t i = 0; i < 3; ++i) request.position[i] = ArgFloat(args, count, 2 + i, frame);
    request.yaw = ArgFloat(args, count, 5, frame) * 0.017453292f;
    request.reserveEmergence = ArgBool(args, count, 6, frame) ? 1 : 0;
    manager->AddTempChara(request);
    return ResultInt(result, 1);
}

// 4014 (parameter id): every temporary enemy of the parameter goes.
int32_t RemoveTemporaryEnemiesCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                                  uint32_t count) {
    CBattleManager* manager = GetBattleManager();
    if (manager == nullptr) return ResultInt(result, 0);
    manager->DeleteTempCharasOfParam(ArgHash(args, count, 0, frame));
    return ResultInt(result, 1);
}

// 4019 (squad id, appearance flag, count = 1, x, y, z, w): one summon calls the summoned
// squad's units at the position (given with four or more arguments) or where they stand; another
// count only grows the summoned squad that many times. The appearance flag is the appear
// requests' direct flag.
int32_t CallFunyaSquadCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                          uint32_t count) {
    CFunyaManager* funya = GetFunyaManager();
    if (funya != nullptr && count >= 1) {
        const uint32_t squad = ArgHash(args, count, 0, frame);
        const bool appear = ArgBool(args, count, 1, frame);
        const int32_t times = count > 2 ? ArgInt(args, count, 2, frame) : 1;
        float position[4] = {};
        for (uint32_t i = 0; i < 4; ++i) position[i] = ArgFloat(args, count, 3 + i, frame);
        const float* at = count >= 4 ? position : nullptr;
        if (times == 1) {
            funya->SummonFunyaSquad(appear, squad, appear ? 1 : 0, at);
        } else {
            for (int32_t i = 0; i < times; ++i) funya->AddSummonedFunyaSquad(appear, squad, at);
        }
    }
    return ResultInt(result, 1);
}

// 4020 (re-sync flag): the funya squads' members sent back; with the flag the party's squads are
// placed again.
int32_t DisbandFunyaSquadCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                             uint32_t count) {
    if (CFunyaManager* funya = GetFunyaManager()) {
        funya->DisbandFunyaSquadMembers();
        if (ArgBool(args, count, 0, frame)) funya->UpdatePartyFunyaSquads(false);
    }
    return ResultInt(result, 1);
}

// 4023: during an encounter the battle's end waits for the event: the outcome record's wait flag,
// and its wait time when the seconds are above 0 (a wait already set keeps its time otherwise).
int32_t HoldVictoryWaitCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                           uint32_t count) {
    if (result == nullptr) return kSeqCommandNotHandled;
    result->Clear();
    if (count == 0) {
        result->SetInt(0);
        return kSeqCommandDone;
    }
    GameDataTableSet* data = GetGameDataContainer();
    if (data != nullptr && data->partyStatus.work.battle.encounterId != 0) {
        BattleOutcomeRecord& outcome = data->battleOutcome;
        outcome.eventWait = 1;
        const float seconds = args[0].ToFloat(&frame);
        if (seconds > 0.0f) outcome.eventWaitTime = seconds;
    }
    result->SetInt(1);
    return kSeqCommandDone;
}

// ---- Enemy generation. Groups and generate characters are named by hash; every command changes
// nothing without the enemy generate manager and answers as its line says.

namespace {

bool ArgBoolOr(const varo::ExprValue* args, uint32_t count, uint32_t i, const varo::ExprContext& frame, bool fallback) {
    return i < count ? ArgBool(args, count, i, frame) : fallback;
}

}  // namespace

// 4000 (group, no damage = true, sub id = 0 all, hit effect = false).
int32_t SetGenerateNoDamageCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                               uint32_t count) {
    if (count == 0) return ResultInt(result, 0);
    if (EnemyGenerateManager* enemies = GetEnemyGenerateManager()) {
        enemies->SetGroupCharaNoDamage(ArgHash(args, count, 0, frame), ArgBoolOr(args, count, 1, frame, true),
                                       count > 2 ? ArgHash(args, count, 2, frame) : 0,
                                       count > 3 && ArgUInt(args, count, 3, frame) != 0);
    }
    return ResultInt(result, 1);
}

// 4001 (group, no target = true, sub id = 0 all).
int32_t SetGenerateNoTargetCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                               uint32_t count) {
    if (count == 0) return ResultInt(result, 0);
    if (EnemyGenerateManager* enemies = GetEnemyGenerateManager()) {
        enemies->SetGroupCharaFlag(ArgHash(args, count, 0, frame), ArgBoolOr(args, count, 1, frame, true),
                                   count > 2 ? ArgHash(args, count, 2, frame) : 0);
    }
    return ResultInt(result, 1);
}

// 4002 (active = false, group = 0 every group, mode = 0, spare byte = false): a group unlocked and
// taken into battle: its ready enemies stay while it is engaged (and with a mode above 1 spawn
// engaged, the party in battle mode), battle option A = (mode not 0) on all of them.
int32_t SetGenerateGroupActiveCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                                  uint32_t count) {
    if (EnemyGenerateManager* enemies = GetEnemyGenerateManager()) {
        const bool active = ArgBoolOr(args, count, 0, frame, false);
        const uint32_t groupId = count > 1 ? ArgHash(args, count, 1, frame) : 0;
        const uint8_t mode = count > 2 ? static_cast<uint8_t>(ArgInt(args, count, 2, frame)) : 0;
        GENERATE_GROUP_INFO* group = enemies->FindEncounter(groupId);
        if (group != nullptr) group->locked = 0;
        enemies->SetGroupIgnoreActive(groupId);
        if (mode > 1) enemies->SetGroupSpawnEngaged(groupId);
        enemies->SetGroupOptionA(groupId, mode != 0);
        if (group != nullptr) group->noStartTelop = ArgBoolOr(args, count, 3, frame, false) ? 1 : 0;
        if (mode > 1) {
            if (CScnGameWorld* world = GetScnGameWorld()) SetPartyBattleMode(*world, true, true, 1, 0);
        }
        if (groupId == 0) {
            enemies->SetAllGroupsActive(active);
        } else {
            enemies->SetGroupActive(groupId, active);
        }
    }
    return ResultInt(result, 1);
}

// 4003 (generate character, float): its battle float, mirrored.
int32_t SetGenerateCharaValueCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                                 uint32_t count) {
    if (count < 2) return ResultInt(result, 0);
    if (EnemyGenerateManager* enemies = GetEnemyGenerateManager()) {
        enemies->SetCharaBattleFloat(ArgHash(args, count, 0, frame), ArgFloat(args, count, 1, frame));
    }
    return ResultInt(result, 1);
}

// 4004 (generate character, no death = true).
int32_t SetGenerateNoDeathCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                              uint32_t count) {
    if (EnemyGenerateManager* enemies = GetEnemyGenerateManager()) {
        enemies->SetCharaNoDeath(ArgHash(args, count, 0, frame), ArgBoolOr(args, count, 1, frame, true));
    }
    return ResultInt(result, 1);
}

// 4005 (generate character, respawn = false): made ready unless spawned.
int32_t RequestGenerateCharaCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                                uint32_t count) {
    if (EnemyGenerateManager* enemies = GetEnemyGenerateManager()) {
        enemies->SetCharaReady(ArgHash(args, count, 0, frame), ArgBoolOr(args, count, 1, frame, false));
    }
    return ResultInt(result, 1);
}

// 4006 (generate character, no disappearing on death = true).
int32_t SetGenerateNoDisappearDeathCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                                       uint32_t count) {
    if (EnemyGenerateManager* enemies = GetEnemyGenerateManager()) {
        enemies->SetCharaValue(ArgHash(args, count, 0, frame), ArgBoolOr(args, count, 1, frame, true));
    }
    return ResultInt(result, 1);
}

// 4009 (group, respawn = false): every enemy of the group not spawned made ready.
int32_t RequestGenerateGroupCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                                uint32_t count) {
    if (EnemyGenerateManager* enemies = GetEnemyGenerateManager()) {
        enemies->ResetGroupCharasReady(ArgHash(args, count, 0, frame), ArgBoolOr(args, count, 1, frame, false), 0);
    }
    return ResultInt(result, 1);
}

// 4011 (generate character, flag): on its live battle character only.
int32_t SetGenerateNoDeathMotionCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                                    uint32_t count) {
    if (result == nullptr) return kSeqCommandNotHandled;
    if (count < 2) {
        result->Clear();
        result->SetBool(false);
        return kSeqCommandDone;
    }
    if (EnemyGenerateManager* enemies = GetEnemyGenerateManager()) {
        enemies->SetCharaNoDeathMotion(ArgHash(args, count, 0, frame), ArgBool(args, count, 1, frame));
    }
    return ResultInt(result, 1);
}

// 4008 (group, flag): the group's sequence option flag; 0 with fewer than 2 arguments.
int32_t SetGenerateGroupFlagCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                                uint32_t count) {
    if (count < 2) return ResultInt(result, 0);
    EnemyGenerateManager* enemies = GetEnemyGenerateManager();
    if (GENERATE_GROUP_INFO* group = enemies != nullptr ? enemies->FindEncounter(ArgHash(args, count, 0, frame)) : nullptr) {
        group->sequenceOption = ArgBool(args, count, 1, frame) ? 1 : 0;
    }
    return ResultInt(result, 1);
}

// 4012 (lock, group): the group's activation lock.
int32_t LockGenerateGroupCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                             uint32_t count) {
    if (result == nullptr) return kSeqCommandNotHandled;
    if (count < 2) {
        result->Clear();
        result->SetBool(false);
        return kSeqCommandDone;
    }
    EnemyGenerateManager* enemies = GetEnemyGenerateManager();
    if (GENERATE_GROUP_INFO* group = enemies != nullptr ? enemies->FindEncounter(ArgHash(args, count, 1, frame)) : nullptr) {
        group->locked = ArgBool(args, count, 0, frame) ? 1 : 0;
    }
    return ResultInt(result, 1);
}

// 4015 (group): the group made from its placement record when missing (ready, kept on refresh),
// then every enemy of it not spawned made ready; 0 without a record or room.
int32_t PrepareGenerateGroupCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                                uint32_t count) {
    EnemyGenerateManager* enemies = GetEnemyGenerateManager();
    if (enemies == nullptr) return ResultInt(result, 0);
    constexpr uint32_t kForceReadyKeep = 0x101;
    return ResultInt(result, enemies->EnsureGroupReady(ArgHash(args, count, 0, frame), kForceReadyKeep) ? 1 : 0);
}

// 4021 (generate character, seconds): the delay of its death's delayed trigger.
int32_t SetGenerateCharaValue2Cmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                                  uint32_t count) {
    if (count < 2) return ResultInt(result, 0);
    if (EnemyGenerateManager* enemies = GetEnemyGenerateManager()) {
        enemies->SetCharaDeathTriggerDelay(ArgHash(args, count, 0, frame), ArgFloat(args, count, 1, frame));
    }
    return ResultInt(result, 1);
}

// 4022 (generate character, no disappearing on death, option E flag, option D byte = 0).
int32_t SetGenerateCharaFlagsCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                                 uint32_t count) {
    if (count < 3) return ResultInt(result, 0);
    if (EnemyGenerateManager* enemies = GetEnemyGenerateManager()) {
        const uint32_t id = ArgHash(args, count, 0, frame);
        enemies->SetCharaValue(id, ArgBool(args, count, 1, frame));
        enemies->SetCharaOptionsDE(id, ArgBool(args, count, 2, frame) ? 1 : 0,
                                   count > 3 ? static_cast<uint8_t>(ArgUInt(args, count, 3, frame)) : 0);
    }
    return ResultInt(result, 1);
}

namespace seq_generate_warp_detail {

// The generate character's live field object given a pending warp that starts its action afresh:
// to `place` (x, y, z, yaw in radians) when given, else to where the character was generated.
// False without the record or a live field object.
bool WarpGenerateChara(CScnGameWorld& world, EnemyGenerateManager& enemies, uint32_t id, const float* place) {
    const GENERATE_CHARA_INFO* chara = id != 0 ? enemies.FindChara(id) : nullptr;
    MapObject* object = chara != nullptr && chara->fieldObject != 0
                            ? world.GetMapObjects().FindMapObjectByHandle(chara->fieldObject)
                            : nullptr;
    if (object == nullptr) return false;
    const float* to = place != nullptr ? place : chara->position;
    object->placed = 1;
    object->placedPosition = varo::TVector3(to[0], to[1], to[2]);
    object->placedYaw = to[3];
    object->warpKeepAction = 0;
    return true;
}

}  // namespace seq_generate_warp_detail

// 4018 (generate character, placement, [x, y, z, yaw in radians]): the character warped to the
// place given, or with fewer than 3 arguments to where it was generated; 1 when it was. With
// character 0 every character of the placement is warped in order, stopping at the first that
// cannot be, and 1 only when all were. False without the field world, the enemy generate manager
// or the battle manager.
int32_t WarpGenerateCharaCmd(varo::ExprValue* result, varo::ExprContext& frame, const varo::ExprValue* args,
                             uint32_t count) {
    using seq_generate_warp_detail::WarpGenerateChara;
    CScnGameWorld* world = GetScnGameWorld();
    EnemyGenerateManager* enemies = GetEnemyGenerateManager();
    if (world == nullptr || enemies == nullptr || GetBattleManager() == nullptr) return kSeqCommandNotHandled;
    float place[4] = {};
    for (uint32_t i = 0; i < 4; ++i) place[i] = ArgFloat(args, count, 2 + i, frame);
    const float* to = count >= 3 ? place : nullptr;
    const uint32_t id = ArgHash(args, count, 0, frame);
    if (id != 0) return ResultInt(result, WarpGenerateChara(*world, *enemies, id, to) ? 1 : 0);
    const EnemyPlacementRecord* record =
        count >= 2 ? EnemyGenerateManager::FindPlacementRecord(ArgHash(args, count, 1, frame)) : nullptr;
    if (record == nullptr) return ResultInt(result, 0);
    for (uint32_t i = 0; record->params != nullptr && i < record->count; ++i) {
        if (!WarpGenerateChara(*world, *enemies, static_cast<uint32_t>(record->params[i].id), to))
            return ResultInt(result, 0);
    }
    return ResultInt(result, 1);
}

}  // namespace vesk::seq_cmd
