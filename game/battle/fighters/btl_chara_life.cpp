// The life-cycle pass and the trance support's pay-out.
#include "game/battle/fighters/btl_chara_life.h"

#include <cmath>
#include <cstring>

#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "game/data/battle/battle_global_param.h"
#include "game/battle/battle_manager.h"
#include "game/battle/ai/battle_ai_types.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_pickup_camera.h"
#include "game/battle/commands/battle_player_orders.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/fighters/btl_chara_slots.h"
#include "game/battle/fighters/btl_chara_upkeep.h"
#include "game/battle/btl_events.h"
#include "game/battle/btl_hud_bridge.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/hits/btl_hit_effect.h"
#include "game/battle/btl_services.h"
#include "game/battle/commands/cmd_obj_model.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/battle/enemies/enemy_groups.h"
#include "game/battle/hits/hit_cmd_objs.h"
#include "game/chara/action/action_weapon.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/chara_param.h"
#include "game/model/model_controller.h"
#include "game/save/access/item_grants.h"
#include "game/save/game_data_container.h"
#include "game/system/seam.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_model.h"

namespace vesk {
namespace btl_chara_life_detail {

using varo::operator""_h;

constexpr uint32_t kLifeDeathEraserEffect = "eb01000"_h;
constexpr uint8_t kLifeConditionYes = 2;
constexpr uint32_t kLifeBurstBuilding = 1;  // a model command object's build step
constexpr uint32_t kLifeTranceStatus = "status_trance_support"_h;
constexpr int32_t kLifeSurfingStatusId = 45;
constexpr float kLifeSupportNear = 4.0f;  // how near the leader stands to a support command
constexpr float kLifeTimerMoment = 1e-6f;
constexpr uint32_t kLifeAngryMotion = "状態怒り1L"_h;
constexpr uint32_t kLifeBossPanelSides = kBtlSideBoss | kBtlSideMidRank;  // shown on the boss panel
constexpr uint32_t kLifeDefeatNotice = 3;  // the field log's notice of a defeated enemy

MapObject* LifeObjectOf(uint32_t handle) {
    CScnGameWorld* world = GetScnGameWorld();
    return world != nullptr && handle != 0 ? world->GetMapObjects().FindMapObjectByHandle(handle) : nullptr;
}

// A temporary summon is deleted; anything else goes back to its enemy generator (which removes
// its field object and counts the defeat) and is no longer walked.
void HandBackLifeChara(CBattleManager& manager, BtlCharaWork& work) {
    if (work.sideFlags == kBtlSideTemp) {
        manager.DeleteChara(work.inUse);
        return;
    }
    if (EnemyGenerateManager* generator = GetEnemyGenerateManager()) {
        if (work.generateId != 0) generator->RequestCharaRemove(work.generateId);
    }
    work.objectHandle = 0;
}

// An enemy's death reaches its generator once, when its death sequence has run: the death
// triggers fire now and after the enemy's delay.
void ReportLifeDeath(const BtlCharaWork& work) {
    if ((work.sideFlags & (kBtlSideEnemyMask | kBtlSideTemp)) == 0) return;
    if (EnemyGenerateManager* generator = GetEnemyGenerateManager()) generator->StartCharaDeathDelay(work.generateId, work.charaId);
}

// Characters bound to one whose death has ended end their own death with it (their finish byte).
void FinishBoundDeaths(CBattleManager& manager, uint32_t handle) {
    for (BtlCharaWork& other : manager.m_charas) {
        if (other.inUse != 0 && other.inUse != handle && other.bound != 0 && other.trackedChara == handle)
            other.deathFinish = 1;
    }
}

// The end of a death: the pick-up shot let go, the hate cleared, an enemy handed back unless it
// stays in the world.
void EndLifeDeath(CBattleManager& manager, BtlCharaWork& work) {
    if ((work.sideFlags & (kBtlSideBoss | kBtlSideMidRank)) != 0) {
        EndPickUpCamera(&manager, 0);
    } else if (work.pickUp != 0) {
        StopPickUpCamera(0);
    }
    for (float& hate : work.hate) hate = 0.0f;
    work.deathHandled = 1;
    if ((work.sideFlags & kBtlSideEnemyMask) != 0) {
        // A boss that stood for another hands the boss panel to it; the quests that count this
        // enemy's kind count one more, and the field's log tells of it.
        if ((work.sideFlags & kLifeBossPanelSides) != 0 && work.tracking != 0 && work.trackedChara != 0)
            ShowBossTrance(work.trackedChara);
        UpdateQuestItemProgress(kQuestConditionDefeat, work.charaId, 1);
        PushWorldInfoMessage(kLifeDefeatNotice, work.charaId, 0);
    }
    ReportLifeDeath(work);
    // The funya squad an enemy carried joins the party where the enemy fell.
    if ((work.sideFlags & kBtlSideEnemyMask) != 0 && work.deathSummonFunya != 0) {
        const MapObject* object = LifeObjectOf(work.objectHandle);
        const IFunyaSquadLeaders* funya = Seam<IFunyaSquadLeaders>::Get();
        if (object != nullptr && funya != nullptr) {
            const float at[4] = {object->position.x, object->position.y, object->position.z, object->rotation.y};
            funya->JoinSummonedSquadAt(work.deathSummonFunya, at);
        }
    }
    if ((work.sideFlags & kBtlSideEnemyMask) != 0 && work.noDisappear == 0) HandBackLifeChara(manager, work);
}

bool IsLifeBattleGroupCurrent() {
    const GameDataTableSet* data = GetGameDataContainer();
    return data != nullptr && data->partyStatus.work.battle.encounterId != 0;
}

bool IsLifeCharaGone(CBattleManager& manager, uint32_t handle) {
    const BtlCharaWork* tracked = manager.GetChara(handle);
    return tracked == nullptr || tracked->dead != 0 || tracked->dying != 0;
}

// A delayed command request counts its delay down on its character and is then issued as if
// asked for now; the waiting status (23) that held the character ends with it.
void IssueReservedRequest(CBattleManager& manager, BtlCharaWork& work, float dt) {
    if (work.reservedPending == 0) return;
    work.reservedRequest.delay -= dt;
    if (work.reservedRequest.delay > 0.0f) return;
    BtlCmdRequest request = work.reservedRequest;
    request.delay = 0.0f;
    work.reservedPending = 0;
    InitBtlCmdRequest(work.reservedRequest);
    manager.CheckCmdRequest(nullptr, request);
    const BtlCharaData* data = GetBtlCharaDataOf(work);
    BtlAddStatusTable* statuses = GetBtlAddStatusTable();
    if (data != nullptr && statuses != nullptr && data->addStatusSlot != 0)
        statuses->RemoveStatusIdByHandle(data->addStatusSlot, 23, false);
}

// A death that ends with its own command object: it asks for its burst every frame until one
// is made and then lasts while that object is still being built. A burst that cannot be made
// (no record, a full object list) ends the death after the guard, reported once.
bool StepLifeDeathBurst(CBattleManager& manager, BtlCharaWork& work, const MapObject& object, float dt) {
    work.deathTime += dt;
    if (work.deathCmdObj != 0) {
        const BTL_CMD_OBJ* burst = manager.m_cmdObjList.Get(work.deathCmdObj);
        return burst == nullptr || burst->modelObj.state != kLifeBurstBuilding;
    }
    BTL_DEATH_BURST_REQ death;
    death.owner = &work;
    death.target = work.trackedChara;
    death.position[0] = object.position.x;
    death.position[1] = object.position.y;
    death.position[2] = object.position.z;
    // The object's turn follows its place; its fourth word stands at 10.
    const float turn[4] = {object.rotation.x, object.rotation.y, object.rotation.z, 10.0f};
    std::memcpy(death.block, turn, sizeof(death.block));
    death.hasPosition = 1;
    death.hasBlock = 1;
    if (const BTL_CMD_OBJ* burst = SpawnDeathBurstCmdObj(manager, death)) {
        work.deathCmdObj = burst->handle;
        return burst->handle == 0;
    }
    work.deathBurstWait += dt;
    if (work.deathBurstWait <= kBtlDeathWaitLimit) return false;
    if (work.deathBurstReported == 0) {
        work.deathBurstReported = 1;
        varo::ReportBadData(varo::DataPlace{"battle death burst"},
                            "no burst for character %08x (param %08x) after %.0f s; its death ends without it",
                            work.inUse, work.charaId, static_cast<double>(kBtlDeathWaitLimit));
    }
    return true;
}

// An enemy that spotted the party this frame turns on it: one of a group that does not fight
// on the field, or one told always to, plays its find action; one of a field group that chased
// the party there turns to face it; one told to play none does nothing. The action aims at the
// controlled character, else at what the enemy targets; its battle time starts again.
void RunLifeFinder(CBattleManager& manager, BtlCharaWork& work) {
    if (work.found == 0 || work.target.kind != kBtlAiTargetChara || (work.sideFlags & kBtlSideControlled) != 0) return;
    const EnemyGenerateManager* generator = GetEnemyGenerateManager();
    if (generator == nullptr || work.generateId == 0 || generator->FindChara(work.generateId) == nullptr) return;
    if (work.noFindAct != 0) return;
    const bool plays = GetEnemyGroupState(work.generateId) != kGenerateGroupField || work.forceFindAct != 0;
    if (!plays && work.chasing == 0) return;
    BtlAiActionRequest request;
    request.action.id = plays ? "common_find_target"_h : "ai_cmd_find_and_turn"_h;
    request.forced = plays ? 1 : 0;
    request.action.slotIndex = -1;
    if (const BtlCharaWork* leader = FindLeaderBattleActor()) {
        request.action.targetHandle = leader->inUse;
        request.action.targetKind = kBtlAiTargetChara;
    } else {
        request.action.targetHandle = work.target.handle;
        request.action.targetPart = work.target.part;
        request.action.targetKind = work.target.kind;
        request.action.targetFlag = work.targetByte;
    }
    manager.ReserveCharaAction(work.inUse, request);
    if ((work.sideFlags & kBtlSideEnemyMask) != 0) work.battleTime = 0.0f;
}

// The character's command that has not begun to end, or null.
BTL_CMD_INFO* LifeLiveCmdOf(CBattleManager& manager, const BtlCharaWork& work) {
    BTL_CMD_INFO* cmd = manager.m_cmdList.FindCmdOfChara(work.inUse);
    return cmd != nullptr && cmd->state != kBtlCmdEnding ? cmd : nullptr;
}

BTL_ADD_STATUS_CHARA* LifeStatusesOf(const BtlCharaWork& work) {
    const BtlCharaData* data = GetBtlCharaDataOf(work);
    BtlAddStatusTable* statuses = GetBtlAddStatusTable();
    return data != nullptr && statuses != nullptr && data->addStatusSlot != 0 ? statuses->GetChara(data->addStatusSlot)
                                                                                : nullptr;
}

bool IsLifeLeaderNearChara(const CBattleManager& manager, const BtlCharaWork& work, float distance) {
    const MapObject* object = LifeObjectOf(work.objectHandle);
    if (object == nullptr) return false;
    const float at[3] = {object->position.x, object->position.y, object->position.z};
    return manager.IsLeaderNear(at, distance);
}

// A dodiv turret summon near the end of its time turns angry, once: the flash time before its
// timer runs out.
void RunLifeSummonExpiry(CBattleManager& manager, BtlCharaWork& work) {
    if (work.sideFlags != kBtlSideTemp || work.angryDone != 0) return;
    const BTL_SUMMON_QUEUE<8>& queue = manager.m_summonQueues[0];
    for (uint32_t i = 0; i < queue.kCount; ++i) {
        if (queue.handles[i] != work.inUse) continue;
        const TIMER_INFO* timer = manager.GetTimers().IsCreated() ? manager.GetTimers().Get(queue.timers[i]) : nullptr;
        if (timer == nullptr || timer->remaining > GetBattleGlobalParam().dodiv02_NapalmLv2_FlashTime) return;
        const MapObject* object = LifeObjectOf(work.objectHandle);
        CModelController* models = GetModelController();
        if (object != nullptr && models != nullptr) models->PlayAnime(object->model, kLifeAngryMotion, 0, 0.0f, 0, 0);
        work.angryDone = 1;
        return;
    }
}

// A dodiv's avoid-counter window closes with the command that opened it: the timer is left a
// moment so that it ends at its next update.
void EndLifeAvoidCounter(CBattleManager& manager, const BtlCharaWork& work) {
    if (work.avoidCounter == 0 || !manager.IsAvoidCounterActive(work)) return;
    if (LifeLiveCmdOf(manager, work) == nullptr) manager.GetTimers().SetRemaining(work.avoidCounterTimer, kLifeTimerMoment);
}

// The controlled character's trance support: the support commands keep the range and last-battle
// flags and the support status; a full charge pays out the golden ball; the surfing support
// names the character as the surfing partner while the leader stands by.
void RunLifeTranceSupport(CBattleManager& manager, BtlCharaWork& work) {
    BTL_ADD_STATUS_CHARA* statuses = LifeStatusesOf(work);
    const bool present = statuses != nullptr && BtlAddStatusTable::HasActiveEntryOfKey(*statuses, kLifeTranceStatus);
    BTL_CMD_INFO* cmd = LifeLiveCmdOf(manager, work);
    const uint32_t cmdId = cmd != nullptr ? cmd->cmdId : 0;
    const bool support = cmdId == "c39001000_support_trance"_h || cmdId == "c39001000_support_trance_last"_h;
    if (support) {
        manager.tranceLast = cmdId == "c39001000_support_trance_last"_h ? 1 : 0;
        if (IsLifeLeaderNearChara(manager, work, kLifeSupportNear)) manager.tranceRange = 1;
        if (manager.tranceLast != 0 && !present) manager.tranceCharge = 0.0f;
    }
    if (GetTranceChargeRate(manager) >= 1.0f) {
        if (manager.goldenBallHolder != 0) {
            const uint32_t command = manager.tranceLast != 0 ? "golden_ball_last_battle"_h : "golden_ball"_h;
            PostBtlEventGoldenBall(manager, manager.goldenBallHolder, command);
        }
        manager.tranceRange = 0;
        manager.tranceCharge = 0.0f;
        manager.goldenBallHolder = 0;
        if (support) {
            ResetBattleCmdPallets();
            manager.EndCmd(cmd->handle, 0);
        }
    } else if (support && statuses != nullptr &&
               BtlAddStatusTable::HasActiveEntryOfKey(*statuses, "status_trance_last_battle"_h)) {
        manager.EndCmd(cmd->handle, 0);
    }
    BtlAddStatusTable* table = GetBtlAddStatusTable();
    if (statuses != nullptr && table != nullptr) {
        if (present && (!support || manager.tranceSupport == 0)) {
            table->RemoveStatusByKeyByHandle(statuses->handle, kLifeTranceStatus, true);
        } else if (support && (manager.tranceSupport != 0) != present) {
            BTL_ADD_STATUS_REQ request;
            request.addStatusId = kLifeTranceStatus;
            table->AddStatus(statuses->handle, request, true);
        }
    }
    if (cmdId == "c39001000_surfing_support"_h && IsLifeLeaderNearChara(manager, work, kLifeSupportNear)) {
        manager.surfingPartnerOn = 1;
        manager.surfingPartner = work.inUse;
    }
}

// A character carrying the surfing status is the surfing partner while the leader stands within
// the status's value of it.
void RunLifeSurfingPartner(CBattleManager& manager, const BtlCharaWork& work) {
    const BTL_ADD_STATUS_CHARA* statuses = LifeStatusesOf(work);
    if (statuses == nullptr) return;
    for (const BTL_ADD_STATUS_ENTRY& entry : statuses->entries) {
        if (entry.handle == 0 || entry.ending != 0 || entry.statusId != kLifeSurfingStatusId) continue;
        if (IsLifeLeaderNearChara(manager, work, entry.power)) {
            manager.surfingPartnerOn = 1;
            manager.surfingPartner = work.inUse;
        }
        return;
    }
}

// An enemy's stance follows the fight: out of it, a serious character that stands idle (or only
// starts an attack) counts its leave time down, half as fast while idle, and turns back to normal
// when it runs out; anything else (the field holding its stance too) holds the count full. The party's members are left to the
// field party, which turns their battle mode on and off with the battle.
constexpr float kLifeStanceLeaveTime = 2.5f;
bool IsLifeStanceOwn(const BtlCharaWork& work) {
    return (work.sideFlags & kBtlSidePartyMask) == 0;
}
void SetLifeStance(const MapObject& object, bool serious) {
    if (const IPartyWeaponStance* stance = Seam<IPartyWeaponStance>::Get()) stance->SetSeriousStance(object.handle, serious);
}
void RunLifeStanceLeave(BtlCharaWork& work, const MapObject& object, const CCharaAction& action, float dt) {
    const uint8_t phase = action.GetAttackPhaseClass();
    // A victory pose keeps the stance it is played in: leaving the pose turns it back.
    const bool winning = action.GetCurrentPart().actionId == kActIdWin;
    if (work.active == 0 && object.battle.stance != 0 && phase < 2 && !winning &&
        !(object.battle.stanceHoldTime > 0.0f)) {
        work.stanceLeaveTimer -= phase == 0 ? 0.5f * dt : dt;
        if (work.stanceLeaveTimer < 0.0f) SetLifeStance(object, false);
        return;
    }
    work.stanceLeaveTimer = kLifeStanceLeaveTime;
}

// The model looks at what the character aims at (its body, at the part aimed at), and stops
// looking once it aims at nothing; only when that changes from what the battle last asked (the
// block's look-at flag), and not while the object is hidden.
void RunLifeLookAt(CBattleManager& manager, const BtlCharaWork& work, MapObject& object) {
    if ((object.flags0 & kMapObjectVisible) == 0) return;
    const BtlCharaWork* target = work.target.kind == 1 ? manager.GetChara(work.target.handle) : nullptr;
    const MapObject* body = target != nullptr ? LifeObjectOf(target->objectHandle) : nullptr;
    if ((body != nullptr) == (object.battle.lookAt != 0)) return;
    object.battle.lookAt = body != nullptr ? 1 : 0;
    object.lookAt = MAP_OBJECT_LOOK_AT_REQUEST{};
    object.lookAtEnabled = body != nullptr ? 1 : 0;
    if (body == nullptr) return;
    object.lookAt.mode = 1;
    object.lookAt.object = body->handle;
    object.lookAt.point = work.target.part;
}

// Into the fight the serious stance; out of it, with no leave count running, back to normal.
void RunLifeStanceSwitch(const BtlCharaWork& work, const MapObject& object) {
    if (work.active != 0 && object.battle.stance == 0) {
        SetLifeStance(object, true);
    } else if (work.active == 0 && object.battle.stance != 0 && work.stanceLeaveTimer < 0.0f) {
        SetLifeStance(object, false);
    }
}

// A character asked to appear (or to come back) plays its appear action at its target once its
// model is ready, and joins the fight when a battle group is current (unless its group fights on
// the field, which engages it itself). Without a request, a tracking character that stands idle
// in view for 5 seconds is hidden.
constexpr float kLifeIdleHideTime = 5.0f;
constexpr uint32_t kLifeAppearEffect = "e3001100021"_h;
bool HasLifeAppearEffect(uint32_t paramId) {
    return paramId == "para_ce00900"_h || paramId == "para_ce00910"_h;
}
// The entrance effect of the characters that have one, played once at the object for the
// pending request; true while it still plays (an effect that cannot start is not waited for).
bool RunLifeAppearEffect(BtlCharaWork& work, const MapObject& object) {
    if (!HasLifeAppearEffect(work.charaId) || work.appearEffectDone != 0) return false;
    if (work.appearEffect == 0) {
        varo::EFFECT_PLAY_PARAM param;
        varo::InitEffectPlayParam(&param);
        param.effectId = kLifeAppearEffect;
        param.position = object.position;
        param.stages[0] = {"in"_h, 0};
        param.stages[1] = {"loop"_h, 1};
        param.stages[2] = {"out"_h, 2};
        const varo::CEffectObjComponent* effect = varo::CreateEffect(param);
        work.appearEffect = effect != nullptr ? effect->GetPlayHandle() : 0;
        if (work.appearEffect != 0) return true;
    } else if (varo::GetEffectComponent(work.appearEffect) != nullptr) {
        return true;
    }
    work.appearEffect = 0;
    work.appearEffectDone = 1;
    return false;
}
void RunLifeAppear(CBattleManager& manager, BtlCharaWork& work, MapObject& object, float dt) {
    if (IsMapObjectLoading(object)) return;
    if (work.appearRequest != 0 || work.returnRequest != 0) {
        if (RunLifeAppearEffect(work, object)) return;
        const CModelController* models = GetModelController();
        if (models == nullptr || !models->IsModelReady(object.model) || FindMapObjectAction(object) == nullptr) return;
        BtlAiActionRequest request;
        request.action.id = work.appearCmd != 0 ? work.appearCmd : "ai_emergence_summon"_h;
        request.action.slotIndex = -1;
        request.action.targetHandle = work.target.handle;
        request.action.targetPart = work.target.part;
        request.action.targetKind = work.target.kind;
        request.action.targetFlag = work.targetByte;
        request.forced = 1;
        manager.ReserveCharaAction(work.inUse, request);
        if (IsLifeBattleGroupCurrent()) {
            if (EnemyGenerateManager* generator = GetEnemyGenerateManager()) generator->SetCharaActive(work.generateId, true);
            if (work.generateId == 0 || GetEnemyGroupState(work.generateId) != kGenerateGroupField) work.active = 1;
        }
        if ((work.sideFlags & kLifeBossPanelSides) != 0) ShowBossTrance(work.inUse);
        work.appearRequest = 0;
        work.returnRequest = 0;
        work.appearEffectDone = 0;
        work.idleHideTimer = 0.0f;
        return;
    }
    if (work.tracking == 0 || (object.flags0 & kMapObjectShown) == 0 || work.cmdRunMarker != 0) return;
    work.idleHideTimer += dt;
    if (work.idleHideTimer < kLifeIdleHideTime) return;
    object.flags0 = static_cast<uint8_t>(object.flags0 & ~kMapObjectShown);
    object.battle.deleteMark = object.battle.present;
    work.idleHideTimer = 0.0f;
}

// A parked enemy whose park time is over comes back as it was before the fight; true in that
// frame (its stance and look-at wait for the next one).
bool RunLifeParkReset(CBattleManager& manager, BtlCharaWork& work, MapObject* object, float dt) {
    if (work.parked == 0) return false;
    work.parkTime -= dt;
    if (work.parkTime > 0.0f) return false;
    if (BtlCharaData* data = GetBtlCharaDataOf(work)) {
        const uint32_t healed = data->maxHp > data->curHp ? data->maxHp - data->curHp : 0u;
        SetBtlCharaHpValue(work, data->maxHp);
        NotifyHpGaugeChange(-static_cast<int32_t>(healed), data->maxHp, data->maxHp, work.inUse);
    }
    if (BTL_ADD_STATUS_CHARA* statuses = LifeStatusesOf(work)) {
        for (const BTL_ADD_STATUS_ENTRY& entry : statuses->entries) {
            if (entry.handle != 0 && entry.ending == 0) GetBtlAddStatusTable()->MarkEntryEnding(*statuses, entry);
        }
    }
    for (float& hate : work.hate) hate = 0.0f;
    EnemyGenerateManager* generator = GetEnemyGenerateManager();
    const GENERATE_CHARA_INFO* slot = generator != nullptr && work.generateId != 0 ? generator->FindChara(work.generateId) : nullptr;
    if (object != nullptr && slot != nullptr) {
        object->position = varo::TVector3(slot->position[0], slot->position[1], slot->position[2]);
        object->rotation.y = slot->position[3];
        object->applyPosition = 1;
    }
    if (BTL_CMD_INFO* command = LifeLiveCmdOf(manager, work)) manager.m_cmdList.EndCmd(command->handle, 0);
    if (CCharaAction* action = object != nullptr ? FindMapObjectAction(*object) : nullptr) action->ResetCharaActionState();
    if (generator != nullptr && work.generateId != 0) generator->SetCharaActive(work.generateId, false);
    work.battleTime = 0.0f;
    work.parked = 0;
    work.parkTime = 0.0f;
    return true;
}

void UpdateLivingChara(CBattleManager& manager, BtlCharaWork& work, float dt) {
    if (work.perSecondCounter > 0.0f) {
        work.perSecondAccum += dt;
        if (work.perSecondAccum >= 1.0f) {
            work.perSecondAccum = 0.0f;
            work.perSecondCounter = work.perSecondCounter > 1.0f ? work.perSecondCounter - 1.0f : 0.0f;
        }
    }
    work.lifeCountdown = work.lifeCountdown > dt ? work.lifeCountdown - dt : 0.0f;
    const bool lostTracked = work.bound != 0 && work.trackedChara != 0 && IsLifeCharaGone(manager, work.trackedChara);
    if (lostTracked || (work.battleBound != 0 && !IsLifeBattleGroupCurrent())) {
        work.dead = 1;
        // It falls as a fatal blow would fell it (a full queue drops the reaction).
        const MapObject* object = LifeObjectOf(work.objectHandle);
        if (CCharaAction* action = object != nullptr ? FindMapObjectAction(*object) : nullptr) {
            HitReactionRequest fall;
            fall.reactionKind = 1;
            fall.fatal = 1;
            action->AddHitReaction(fall);
        }
        return;
    }
    const bool reset = RunLifeParkReset(manager, work, LifeObjectOf(work.objectHandle), dt);
    // The stance, the look-at and the field's requests need the object's action and its block.
    MapObject* own = LifeObjectOf(work.objectHandle);
    const bool blocked = own != nullptr && own->battle.present != 0 && FindMapObjectAction(*own) != nullptr;
    MapObject* object = IsLifeStanceOwn(work) ? own : nullptr;
    if (!reset && object != nullptr && blocked) {
        RunLifeStanceLeave(work, *object, *FindMapObjectAction(*object), dt);
        RunLifeLookAt(manager, work, *object);
    }
    if (!reset && blocked) TakeBtlCharaObjectRequests(work, *own);
    RunLifeSummonExpiry(manager, work);
    EndLifeAvoidCounter(manager, work);
    RunLifeFinder(manager, work);
    if (object != nullptr) RunLifeStanceSwitch(work, *object);
    if (MapObject* own = LifeObjectOf(work.objectHandle)) RunLifeAppear(manager, work, *own, dt);
    if ((work.sideFlags & kBtlSideControlled) != 0) {
        RunLifeTranceSupport(manager, work);
    } else {
        RunLifeSurfingPartner(manager, work);
    }
    IssueReservedRequest(manager, work, dt);
}

}  // namespace btl_chara_life_detail

using namespace btl_chara_life_detail;

bool ParkBtlChara(CBattleManager& manager, uint32_t handle, float seconds) {
    BtlCharaWork* work = manager.GetChara(handle);
    if (work == nullptr || (work->sideFlags & kBtlSideEnemyMask) == 0) return false;
    work->parked = 1;
    work->parkTime = seconds;
    return true;
}

bool CBattleManager::IsLeaderNear(const float (&point)[3], float distance) const {
    CScnGameWorld* world = GetScnGameWorld();
    const MapObject* leader = world != nullptr ? LifeObjectOf(world->GetPlayerHandle()) : nullptr;
    if (leader == nullptr) return false;
    if (!(std::fabs(leader->position.y - point[1]) < 0.6f)) return false;
    const float dx = leader->position.x - point[0];
    const float dz = leader->position.z - point[2];
    return std::sqrt(dx * dx + dz * dz) < distance;
}

float GetTranceChargeRate(const CBattleManager& manager) {
    const float time = GetBattleGlobalParam().tranceChargeTime;
    return time > 0.0f ? manager.tranceCharge / time : 0.0f;
}

bool StepBtlDeathSequence(CBattleManager& manager, BtlCharaWork& work, float dt) {
    MapObject* object = LifeObjectOf(work.objectHandle);
    if (object == nullptr) return true;
    // A character whose action plays its death (the action's condition says dead) goes on with
    // the sequence at once and ends it with that action; one without waits out the guard
    // before its model fades, and ends as soon as it has faded in.
    CCharaAction* action = FindMapObjectAction(*object);
    const bool deathAction =
        action != nullptr && action->GetCurrentPart().condition.flags[kActFlagDeath] == kLifeConditionYes;
    if (work.dying == 0 && work.cmdRunMarker == 0 && !deathAction && work.deathTime <= kBtlDeathWaitLimit) {
        work.deathTime += dt;
        return false;
    }
    // A character bound to another ends with it once its finish byte is set.
    if (work.trackedChara != 0 && work.deathFinish != 0) return true;
    if (work.noDisappear == 0 && work.waitDeathCmd == 0 && work.keepModel == 0 && work.deathFading == 0) {
        work.deathFading = 1;
        FadeMapObject(*object, 0.0f, GetBattleGlobalParam().deathEraserTime);
        // The eraser's burst, as large as the body it takes.
        varo::CObject* model = GetModelObject(object->model);
        const CCharaParam* body = model != nullptr ? FindCharaParam(model) : nullptr;
        const float scale = body != nullptr ? std::fmax(1.0f, std::fmax(body->m_height, body->m_width)) : 1.0f;
        const float at[3] = {object->position.x, object->position.y, object->position.z};
        PlayBtlEffect(kLifeDeathEraserEffect, at, scale);
        work.deathTime += dt;
        return false;
    }
    if (work.waitDeathCmd != 0) return StepLifeDeathBurst(manager, work, *object, dt);
    // A death action that never ends (a looped motion) lets go after a second guard.
    if (deathAction && !action->IsMainMotionOver() && work.deathTime <= 2.0f * kBtlDeathWaitLimit) {
        work.deathTime += dt;
        return false;
    }
    return true;
}

namespace btl_chara_life_detail {
// A dying character stays dying until its body's death moves on a stage (its object's battle
// block shows another than the one it died in) or the death delay its felling command gave runs
// out; without a delay, a body that never moves on lets go after the guard.
bool IsLifeDyingStageHeld(BtlCharaWork& work, const MapObject& object, float dt) {
    if (work.dying == 0 || work.dead != 0) return false;
    if (object.battle.present != 0 && object.battle.deathState != work.deathState) return false;
    if (work.dyingDelay > 0.0f) {
        work.dyingDelay = std::fmax(work.dyingDelay - dt, 0.0f);
        return work.dyingDelay > 0.0f;
    }
    if (object.battle.present == 0 || work.deathStageWait > kBtlDeathWaitLimit) return false;
    work.deathStageWait += dt;
    return true;
}
}  // namespace btl_chara_life_detail

void UpdateBtlCharaLifePass(CBattleManager& manager, float dt) {
    manager.tranceRange = 0;
    manager.surfingPartnerOn = 0;
    for (BtlCharaWork& work : manager.m_charas) {
        const MapObject* object = work.inUse != 0 ? LifeObjectOf(work.objectHandle) : nullptr;
        if (object == nullptr) continue;
        const bool stageHeld = IsLifeDyingStageHeld(work, *object, dt);
        if (work.dying != 0 && work.dead == 0 && !stageHeld) {
            work.dead = 1;
            if (work.deleteAtDeathEnd != 0) work.deleteRequest = 1;
        }
        if (work.cmdRunMarker != 0 && manager.m_cmdList.FindCmdOfChara(work.inUse) == nullptr) {
            work.deleteRequest = 1;
            work.dead = 1;
        }
        if (work.deleteRequest != 0) {
            work.deleteRequest = 0;
            HandBackLifeChara(manager, work);
            continue;
        }
        if (work.dead != 0 || work.dying != 0) {
            if (stageHeld) continue;
            if (work.deathHandled != 0) {
                if (work.sideFlags == kBtlSideTemp) manager.DeleteChara(work.inUse);
                continue;
            }
            if (!StepBtlDeathSequence(manager, work, dt)) continue;
            FinishBoundDeaths(manager, work.inUse);
            if (work.deleteAtDeathEnd != 0 || work.sideFlags == kBtlSideTemp) {
                work.deathHandled = 1;
                ReportLifeDeath(work);
                HandBackLifeChara(manager, work);
                continue;
            }
            EndLifeDeath(manager, work);
            continue;
        }
        UpdateLivingChara(manager, work, dt);
    }
}

void UpdateBtlTrackedDistance(CBattleManager& manager, BtlCharaWork& work) {
    using namespace btl_chara_life_detail;
    if ((work.sideFlags & kBtlSideEnemyMask) == 0 || work.tracking == 0) return;
    const BtlCharaWork* tracked = manager.GetChara(work.trackedChara);
    if (tracked == nullptr) return;
    const MapObject* own = LifeObjectOf(work.objectHandle);
    const MapObject* other = LifeObjectOf(tracked->objectHandle);
    if (own == nullptr || other == nullptr) return;
    const float dx = own->position.x - other->position.x;
    const float dz = own->position.z - other->position.z;
    work.trackedDistance = std::sqrt(dx * dx + dz * dz);
}

}  // namespace vesk
