// Defeat handling, the death camera and the end of the avoid counter's slow mode.
#include "game/battle/enemies/btl_defeat.h"

#include <algorithm>
#include <cmath>

#include "engine/app/time_scale_fade.h"
#include "engine/camera/camera_list.h"
#include "engine/foundation/hash.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/battle_pickup_camera.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/hits/btl_damage.h"
#include "game/battle/btl_events.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/battle/commands/cmd_obj_model.h"
#include "game/battle/enemies/enemy_generate_manager.h"
#include "game/camera/camera_ctrl_battle.h"
#include "game/camera/camera_ctrl_chase.h"
#include "game/camera/field_cameras.h"
#include "game/data/battle/battle_global_param.h"
#include "game/data/chara/chara_tables.h"
#include "game/data/record_lookups.h"
#include "game/menu/battle/battle_hud_menus.h"
#include "game/menu/menu_access.h"
#include "game/map/dungeon/random_dungeon_state.h"
#include "game/map/world_services.h"
#include "game/model/model_controller.h"
#include "game/save/access/money_queries.h"
#include "game/save/access/party_bonuses.h"
#include "game/save/access/play_counters.h"
#include "game/save/play_data.h"
#include "game/sound/game_sound_manager.h"
#include "game/system/run_trace.h"
#include "game/system/seam.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"

namespace vesk {
namespace btl_defeat_detail {

using varo::operator""_h;

constexpr uint8_t kTrophyKindDefeatCount = 11;
constexpr float kBossDeathShotTime = 30.0f;
constexpr float kEndPickUpShotTime = 8.0f;

BtlCharaData* DefeatDataOf(const BtlCharaWork& chara) {
    CBtlCharaDataTable* table = GetBtlCharaDataTable();
    return table != nullptr ? table->GetBtlCharaData(chara.dataHandle) : nullptr;
}

bool IsDownInBattle(const BtlCharaWork& chara) {
    return chara.dead != 0 || chara.dying != 0;
}

// Enemies still to beat. With the target's generate group: its members alive by the generator's
// books (own and extra), less those already dead or dying here or handed back (the generator books
// a defeat only as it removes the body), plus its slots waiting to spawn. Without a group record: the
// enemy characters neither dead nor dying, plus the slots waiting to spawn in the groups engaged
// in battle.
uint32_t CountRemainingEnemies(CBattleManager& manager, const BtlCharaWork& target) {
    EnemyGenerateManager* generator = GetEnemyGenerateManager();
    const uint32_t groupId = generator != nullptr && target.generateId != 0 ? generator->GetCharaGroupId(target.generateId) : 0;
    const GENERATE_GROUP_INFO* group = groupId != 0 ? generator->FindEncounter(groupId) : nullptr;
    if (group != nullptr) {
        int32_t live = int32_t{group->alive} + int32_t{group->extraAlive};
        for (uint32_t i = 0; i < generator->GetGenerateCharaCount(); ++i) {
            const GENERATE_CHARA_INFO& slot = generator->GetGenerateChara(i);
            if (slot.groupId != groupId) continue;
            if (slot.state == kGenerateRemove) {
                if (slot.fieldObject != 0) --live;  // handed back: booked at the generator's next update
                continue;
            }
            if (slot.state != kGenerateSpawned || slot.battleChara == 0) continue;
            const BtlCharaWork* chara = manager.GetChara(slot.battleChara);
            if (chara != nullptr && IsDownInBattle(*chara)) --live;
        }
        return static_cast<uint32_t>(std::max(live, 0)) + generator->CountReadyCharas(groupId);
    }
    uint32_t count = 0;
    for (const BtlCharaWork& chara : manager.m_charas) {
        if (chara.inUse != 0 && (chara.sideFlags & kBtlSideEnemyMask) != 0 && !IsDownInBattle(chara)) ++count;
    }
    for (uint32_t i = 0; generator != nullptr && i < generator->GetGenerateGroupCount(); ++i) {
        const GENERATE_GROUP_INFO& engaged = generator->GetGenerateGroup(i);
        if (engaged.groupActive != 0) count += generator->CountReadyCharas(engaged.id);
    }
    return count;
}

// A field object of the world (what carries a character's model), by handle; 0 when none.
uint32_t ExistingFieldObject(uint32_t handle) {
    CScnGameWorld* world = handle != 0 ? GetScnGameWorld() : nullptr;
    return world != nullptr && world->GetMapObjects().FindMapObjectByHandle(handle) != nullptr ? handle : 0;
}

// The model the end camera frames: for a funya squad's attack the squad leader's, else the
// attacker's, else the controlled character's; 0 when none of them has one.
uint32_t EndCameraFocus(CBattleManager& manager, const BtlCharaWork* attacker, uint32_t cmdHandle) {
    const BTL_CMD_INFO* cmd = cmdHandle != 0 ? manager.GetCmdInfo(cmdHandle) : nullptr;
    const IFunyaSquadLeaders* funya = cmd != nullptr && cmd->funyaSquad != 0 ? Seam<IFunyaSquadLeaders>::Get() : nullptr;
    uint32_t leader = 0;
    if (funya != nullptr && funya->GetLeaderObject(cmd->funyaSquad, leader)) {
        if (const uint32_t focus = ExistingFieldObject(leader)) return focus;
    }
    if (attacker != nullptr) {
        if (const uint32_t focus = ExistingFieldObject(attacker->objectHandle)) return focus;
    }
    const BtlCharaWork* controlled = manager.FindCharaBySide(kBtlSideControlled);
    return controlled != nullptr ? ExistingFieldObject(controlled->objectHandle) : 0;
}

// The model id a pick-up shot follows: the name hash of the character's field object, 0 none.
uint32_t DefeatModelId(const BtlCharaWork& chara) {
    const MapObject* object = GetBtlCharaMapObject(chara);
    return object != nullptr ? object->nameHash : 0;
}

bool DefeatCharaPosition(const BtlCharaWork& chara, float (&out)[3]) {
    const MapObject* object = GetBtlCharaMapObject(chara);
    if (object == nullptr) return false;
    out[0] = object->position.x;
    out[1] = object->position.y;
    out[2] = object->position.z;
    return true;
}

// The experience times a rate, truncated and held within 32 bits; a rate that is not a finite
// number of at least 0 (bad floor data) leaves it as it was.
uint32_t ScaleDefeatExp(uint32_t exp, float rate) {
    if (!std::isfinite(rate) || rate < 0.0f) return exp;
    const double scaled = static_cast<double>(exp) * static_cast<double>(rate);
    return scaled >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(scaled);
}

// A defeated enemy's experience reward as the labyrinth scales it: by the floor's experience rate
// when its happening carries the experience bit, then by the experience booster while it is on.
uint32_t DefeatExperience(uint32_t reward) {
    float rate = 1.0f;
    if (GetFloorExpRate(rate)) reward = ScaleDefeatExp(reward, rate);
    if (GetLabyrinthExpBooster(rate)) reward = ScaleDefeatExp(reward, rate);
    return reward;
}

}  // namespace btl_defeat_detail

bool& BtlDebugNoDefeatExp() {
    static bool noExp = false;
    return noExp;
}

using namespace btl_defeat_detail;

void OnBtlCharaDefeated(CBattleManager& manager, BtlCharaWork& work, const BTL_DAMAGE_RESULT& result) {
    BtlCharaData* data = DefeatDataOf(work);
    BtlAddStatusTable* statuses = GetBtlAddStatusTable();
    if (data != nullptr && statuses != nullptr && data->addStatusSlot != 0) statuses->RemoveAll(data->addStatusSlot, true);

    if ((work.sideFlags & kBtlSideEnemyMask) == 0 || result.selfDestruct != 0 || work.selfDestroyed != 0) return;
    if (work.linkChara != 0 && work.linkActive != 0) return;
    if (CGDDPlayData* play = GetPlayData()) {
        IncrementPlayCounter(play->m_Permanent.m_killEnemyNum);
        CheckTrophyConditions(kTrophyKindDefeatCount, false, play->m_Permanent.m_killEnemyNum, 0, false);
    }
    const uint32_t exp = data != nullptr ? DefeatExperience(data->expReward) : 0;
    if (exp != 0 && !BtlDebugNoDefeatExp()) DistributePartyExp(exp, true);
    PostBtlEventDefeat(manager, work.inUse);
}

BTL_LAST_BOSS_TARGET& LastBossTarget() {
    static BTL_LAST_BOSS_TARGET target;
    return target;
}

bool StartBtlDeathCamera(CBattleManager& manager, BtlCharaWork& work, const BtlCharaWork* attacker, uint32_t cmdHandle) {
    if ((work.sideFlags & kBtlSideEnemyMask) == 0) return false;
    if ((work.sideFlags & kBtlSideMidRank) != 0) {
        const CHARA_PARAM_INFO* param = GetCharaParam(work.charaId);
        if (param != nullptr && param->battleParams != nullptr && param->battleParams->recordKind == kBattleRecordLastBoss)
            LastBossTarget() = {work.inUse, work.objectHandle};
    }
    const CBattleGlobalParam& params = GetBattleGlobalParam();
    if ((work.sideFlags & (kBtlSideBoss | kBtlSideMidRank)) != 0 && work.noDeathCamera == 0) {
        BTL_PICKUP_CAMERA_BLOCK block;
        block.hold = 1.0f;
        block.duration = 2.0f;
        block.rate = 0.1f;
        block.camera[0] = 0.7f;
        block.camera[5] = params.bossDeathCameraOffsetLength;
        PlayPickUpCamera(kBossDeathShotTime, DefeatModelId(work), block);
        manager.bossDeathCamera = 1;
        TraceRun("battle: boss 0x%08X falls: death camera on 0x%08X", work.charaId, DefeatModelId(work));
        StartBtlDefeatPulse(manager);
        return true;
    }
    if (manager.endCameraAllowed == 0 || CountRemainingEnemies(manager, work) != 0) return false;
    switch (params.endCameraEventType) {
        case 0: {
            BTL_PICKUP_CAMERA_BLOCK block;
            block.hold = 0.1f;
            block.duration = 0.4f;
            PlayPickUpCamera(kEndPickUpShotTime, DefeatModelId(work), block);
            return true;
        }
        case 1: {
            const uint32_t focus = EndCameraFocus(manager, attacker, cmdHandle);
            if (focus == 0) return false;
            manager.endCamera.active = 1;
            manager.endCamera.focusModel = focus;
            manager.endCamera.defeated = work.inUse;
            // The battle camera eases slowly onto the shot (undone as the battle ends).
            using varo::operator""_h;
            if (auto* camera = dynamic_cast<CCameraCtrlBattle*>(varo::FindCameraComponent("CCameraCtrlBattle"_h)))
                camera->SetInterpRateOverride(kEndCameraFollowRate);
            StartPlaySlowTimer(manager, 0.4f, 0.2f, 0.2f, 0.5f);
            return false;
        }
        case 2: {
            manager.endCamera.active = 1;
            manager.endCamera.defeated = work.inUse;
            DefeatCharaPosition(work, manager.endCamera.position);
            StartPlaySlowTimer(manager, 0.3f, 0.6f, 0.5f, 0.2f);
            uint64_t enable = 0;
            varo::SendMainCameraEvent("EnableUserControl"_h, &enable, 1);
            return false;
        }
        default:
            return false;
    }
}

void HandleBtlCharaDeath(CBattleManager& manager, BtlCharaWork& work, const BtlCharaWork* attacker,
                         const BTL_DAMAGE_RESULT& result, uint32_t cmdHandle) {
    OnBtlCharaDefeated(manager, work, result);
    // The fall of a boss of the finale group ends the player's avoid counter at once.
    const CHARA_PARAM_INFO* param = GetCharaParam(work.charaId);
    if (param != nullptr && param->bossGroupKind == kBossGroupFinale) {
        BtlCharaWork* controlled = manager.FindCharaBySide(kBtlSideControlled);
        if (controlled != nullptr && manager.IsAvoidCounterActive(*controlled)) EndAvoidCounterMode(manager, *controlled);
    }
    RunBtlDeathCamera(manager, work, attacker, cmdHandle);
}

void RunBtlDeathCamera(CBattleManager& manager, BtlCharaWork& work, const BtlCharaWork* attacker, uint32_t cmdHandle) {
    if (StartBtlDeathCamera(manager, work, attacker, cmdHandle) && manager.markDeathCameraTargets != 0)
        work.deathCameraMarked = 1;
}

void EndAvoidCounterMode(CBattleManager& manager, BtlCharaWork& work) {
    if (CScnGameWorld* world = GetScnGameWorld()) {
        varo::SetTimeScaleFade(&world->GetTimeScaleFade(), 1.0f, 1.0f, 0.0f, 0.0f, 0);
    }
    work.immune = 0;
    manager.slowModeWord = 0;
    // What the counter's start asked of the menu, sounds, camera and model goes back.
    BTL_AVOID_COUNTER_STATE& state = manager.avoidCounter;
    if (state.menuInputSuspended != 0) SetMenuInputLock(false);
    if (state.modelSpeed != 1.0f) {
        const MapObject* object = GetBtlCharaMapObject(work);
        if (varo::CObject* model = object != nullptr && object->HasModel() ? GetModelObject(object->model) : nullptr)
            model->SetStepScale(1.0f);
    }
    if (state.cameraSpeed != 1.0f) {
        if (CCameraCtrlChase* chase = FindChaseCamera()) chase->SetSpeed(1.0f);
    }
    if (CGameSoundManager* sounds = GetGameSoundManager()) sounds->SetSlowMode(false, 1.0f);
    if (state.sound != 0) StopGameSound(state.sound, 0.5f);
    // An effect still showing goes on at the world's pace.
    if (varo::CObject* effect = state.effect != 0 ? varo::FindObjectBySearchHandle(state.effect) : nullptr)
        effect->SetStepScale(1.0f);
    if (const MapObject* object = GetBtlCharaMapObject(work)) {
        // The counter's closing sound where the character stands.
        varo::SOUND_POINT point{};
        point.position = varo::TVector4(object->position.x, object->position.y, object->position.z, 0.0f);
        GAME_SOUND_PARAM params;
        params.points = &point;
        params.pointCount = 1;
        PlayGameSoundCue(GetGameSoundManager(), nullptr, "es66000_out"_h, &params);
    }
    const float elapsed = state.elapsed;
    state = BTL_AVOID_COUNTER_STATE{};
    state.elapsed = elapsed;
    TimerList& timers = manager.GetTimers();
    if (timers.IsCreated()) timers.Stop(work.avoidCounterTimer);
    if (CMenuBattle* menu = GetBattleMenu()) {
        menu->RequestDodivEffectOff();
        menu->HideDodivHeadIcon();
    }
}

}  // namespace vesk
