// The avoid counter's start, the counter stance of a contact, and the popup and drop services.
// The timer's fire ends the counter (EndAvoidCounterMode); its context is the character handle.
#include "game/battle/hits/btl_avoid_counter.h"

#include <cmath>

#include "engine/app/time_scale_fade.h"
#include "engine/foundation/hash.h"
#include "game/battle/commands/battle_cmd_obj.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/data/battle/battle_global_param.h"
#include "game/menu/battle/battle_hud_menus.h"
#include "game/menu/menu_access.h"
#include "game/battle/battle_manager.h"
#include "game/battle/enemies/btl_defeat.h"
#include "game/battle/hits/btl_hit_effect.h"
#include "game/battle/commands/cmd_obj_contact.h"
#include "game/battle/btl_orb_watch.h"
#include "game/camera/camera_ctrl_chase.h"
#include "game/camera/field_cameras.h"
#include "game/save/access/chara_skills.h"
#include "game/data/chara/chara_skill_learn.h"
#include "game/battle/enemies/drop_items.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/trigger_scripts.h"
#include "game/menu/battle/battle_popups.h"
#include "game/model/model_controller.h"
#include "game/sound/game_sound_manager.h"

namespace vesk {
namespace btl_avoid_counter_detail {

using varo::operator""_h;

constexpr uint32_t kAvoidCounterTimerId = "AvoidCounterTimer"_h;
constexpr uint8_t kTriggerKindBtl0008 = 169;
// ShowCharaPopup compares charaSize.height with this. A height of exactly 3.0 still counts as
// normal, and so does a size that is not marked valid.
constexpr float kLargeModelSize = 3.0f;

// The context carries a handle and not a pointer, so the character is looked up again when the
// timer fires. If the manager or the character is gone by then, nothing happens.
int32_t FireAvoidCounterTimer(uint32_t*, uintptr_t chara) {
    CBattleManager* manager = GetBattleManager();
    BtlCharaWork* work = manager != nullptr ? manager->GetChara(static_cast<uint32_t>(chara)) : nullptr;
    if (work != nullptr) EndAvoidCounterMode(*manager, *work);
    return 0;
}

// The leader's other commands of the counter command end; the running one stays.
}  // namespace btl_avoid_counter_detail

using namespace btl_avoid_counter_detail;

// Starts from the global slow time, takes off floats[1] of the shortening skill and adds floats[0]
// of each lengthening one. With a base of 3.0, a cut of 1.0 and two gains of 0.5 the result is
// 3.0. It can go below zero; StartAvoidCounter clamps it.
float GetAvoidCounterSlowTime(const BtlCharaWork& chara) {
    float t = GetBattleGlobalParam().dodiv01_SlowTime;
    static constexpr uint32_t kShorter = "hkh_024"_h;
    static constexpr uint32_t kLonger[2] = {"hkh_090"_h, "hkh_091"_h};
    if (const DodivLearnCfgRecord* skill = GetContentSkillOfChara(chara.charaHandle, kShorter, false)) {
        t -= skill->floats[1];
    }
    for (const uint32_t& id : kLonger) {
        if (const DodivLearnCfgRecord* skill = GetContentSkillOfChara(chara.charaHandle, id, false)) t += skill->floats[0];
    }
    return t;
}

// Returns the first live entry in the order of m_cmds, which need not be the command started last.
// A chara of 0 gives 0.
uint32_t GetBtlCharaRunningCmd(const CBattleManager& manager, uint32_t chara) {
    for (const BTL_CMD_INFO& cmd : manager.m_cmds) {
        if (chara != 0 && cmd.handle != 0 && cmd.owner == chara) return cmd.handle;
    }
    return 0;
}

// The timer comes first, since its fire is what ends the counter. Each refusal returns before
// immunity, slowdown or menu lock is applied, so a caller may take false as "not started". After
// that nothing fails: a missing world, model, camera or menu just skips its own part.
bool CBattleManager::StartAvoidCounter(uint32_t charaHandle, uint32_t target) {
    BtlCharaWork* chara = GetChara(charaHandle);
    if (chara == nullptr || IsAvoidCounterActive(*chara) || !m_timerList.IsCreated()) return false;
    const CBattleGlobalParam& g = GetBattleGlobalParam();
    const float w = g.dodiv01_SlowRateWorld;
    const float p = g.dodiv01_SlowRatePlayer;
    // Scaled by the world's rate, as menuCounterTime and cameraTime are below: a slow time of 3.0
    // at a rate of 0.2 gives 0.6.
    const float time = GetAvoidCounterSlowTime(*chara) * w;

    TIMER_PARAM param;
    param.handle.id = kAvoidCounterTimerId;
    param.duration = time > 0.0f ? time : 0.0f;
    param.fireCallback = &FireAvoidCounterTimer;
    // inUse serves as the character's handle: it is the value FireAvoidCounterTimer gives to
    // GetChara.
    param.userData = chara->inUse;
    const TimerHandle handle = m_timerList.Set(param, false);
    // Stored before the check, so a failed Set leaves the invalid handle here and not an older
    // one.
    chara->avoidCounterTimer = handle;
    if (handle == kInvalidTimerHandle) return false;
    chara->immune = 1;
    m_timerList.Start(handle);

    CScnGameWorld* world = GetScnGameWorld();
    if (world != nullptr) varo::SetTimeScaleFade(&world->GetTimeScaleFade(), w, w, 0.0f, 0.0f, 0);

    BTL_AVOID_COUNTER_STATE& state = avoidCounter;
    state.menuInputSuspended = 1;
    SetMenuInputLock(true);  // the open menus take no input until the counter ends
    state.menuCounter = 1;
    // A menu counter whose flag is already up keeps the time it has; only a fresh one gets half
    // the world's rate.
    if (state.menuCounterFlag == 0) {
        state.menuCounterFlag = 1;
        state.menuCounterTime = w * 0.5f;
    }
    state.elapsed = 0.0f;
    chara->avoidCounter = 0;

    // The world runs at w, the counter's own character at p: its model and effect play p / w.
    const float speed = w > 0.0f ? p / w : 1.0f;
    if (const MapObject* object = GetBtlCharaMapObject(*chara)) {
        state.modelSpeed = speed;
        varo::CObject* model = object->HasModel() ? GetModelObject(object->model) : nullptr;
        // With a world rate of 0.2 and a player rate of 0.6 the step scale is 3, and 0.2 * 3
        // brings the model back to 0.6. A world rate of 0 gives 1 instead of a division by zero.
        if (model != nullptr) model->SetStepScale(speed);
        // Every other sound steps back while the counter's own plays where she stands.
        state.otherSoundVolume = g.dodiv01_SeOtherVolume;
        slowModeWord = 1;
        CGameSoundManager* sounds = GetGameSoundManager();
        if (sounds != nullptr) sounds->SetSlowMode(true, state.otherSoundVolume);
        varo::SOUND_POINT point{};
        point.position = varo::TVector4(object->position.x, object->position.y, object->position.z, 0.0f);
        GAME_SOUND_PARAM params;
        // Only the address is kept in params, so point has to stay in scope until the cue has been
        // started.
        params.points = &point;
        params.pointCount = 1;
        params.keepSlowModeVolume = 1;
        state.sound = PlayGameSoundCue(sounds, nullptr, "es66000"_h, &params);
        state.effect = PlayBtlEffectOnBone("es66000"_h, model, "c_c3"_h, "stand"_h, speed);
    }
    // The chase camera keeps its own pace while the world is slowed.
    state.cameraSpeed = w > 0.0f ? 1.0f / w : 1.0f;
    // At a world rate of 0.2 the camera speed is 5, which cancels the slowdown.
    if (CCameraCtrlChase* chase = FindChaseCamera()) chase->SetSpeed(state.cameraSpeed);

    if (target != 0) {
        // Another target in hand is searched again; with none left the camera attends to this one.
        const uint32_t current = GetCurrentTargetId();
        if (current != 0 && current != target) m_targetManager.Update(0.0f);
        // Read again because the update above may have changed it. If the current target already
        // is this one, no search is made and the camera fields stay as they are.
        if (GetCurrentTargetId() == 0) {
            state.target = target;
            state.cameraTime = g.dodiv01_CameraAttentionTime * w;
        }
        // Set for every nonzero target, whether or not the camera attends to it.
        chara->counterTarget = BTL_CHARA_TARGET{target, 0, 1};
    }
    // The screen takes the style's tint over half its slow time.
    if (CMenuBattle* menu = GetBattleMenu()) {
        // Uses the global slow time without the skills' changes or the world's rate: 3.0 gives
        // 1.5.
        menu->RequestDodivEffectOn(0.5f * g.dodiv01_SlowTime);
        menu->ShowDodivHeadIcon();
    }
    return true;
}

// The result tells whether the target is in a stance at all, not whether a counter began: past the
// first check every path returns true. Only a controlled character of the maid style, touched by
// an enemy's attack with a positive counterValue, can get the counter or the spark.
bool ApplyBtlCounterStance(CBattleManager& manager, BtlCharaWork& target, const BTL_CMD_OBJ& attacking) {
    if (target.dodivStance == 0) return false;
    if ((target.sideFlags & kBtlSideControlled) == 0 || GetCharaDodivStyle(target.charaHandle) != "dodiv_01_maid"_h) {
        return true;
    }
    BtlCharaWork* attacker = manager.GetChara(attacking.owner);
    if (attacker == nullptr || (attacker->sideFlags & kBtlSideEnemyMask) == 0 ||
        attacking.hitParam.kinds.counterValue <= 0) {
        return true;
    }
    const uint32_t running = GetBtlCharaRunningCmd(manager, target.inUse);
    const BTL_CMD_INFO* cmd = running != 0 ? manager.GetCmdInfo(running) : nullptr;
    const bool reachable = GetBtlCharaMapObject(target) != nullptr && GetBtlCharaMapObject(*attacker) != nullptr &&
                           !CheckCharaReach(manager, target, *attacker, target.counterDistance);
    // StartAvoidCounter stands last in the chain because it changes state, so it runs only when
    // all other conditions hold. counteredCmd lets one attacking command start one counter, not
    // one per contact; it is written only after success, so a refused start can be tried again on
    // the next contact.
    if (cmd != nullptr && target.counterCmdId != 0 && cmd->cmdId == target.counterCmdId &&
        target.counteredCmd != attacking.cmdHandle && !manager.IsAvoidCounterActive(target) && reachable &&
        manager.StartAvoidCounter(target.inUse, attacker->inUse)) {
        target.counteredCmd = attacking.cmdHandle;
        manager.m_cmdList.EndCmdsOfCharaExcept(target.inUse, target.counterCmdId, running);
        target.combo.counterFlag = 1;
        return true;
    }
    // Reached when no counter began. The spark plays at the attacker's place and leaves the
    // target's counter fields alone.
    if (target.counterReady != 0 && cmd != nullptr) {
        if (const MapObject* object = GetBtlCharaMapObject(*attacker)) {
            const float at[3] = {object->position.x, object->position.y, object->position.z};
            PlayBtlEffect("eb02500"_h, at);
            WatchOrbCounterSpark();
        }
    }
    return true;
}

bool CBattleManager::ShowCharaPopup(uint32_t handle, int32_t value) {
    const BtlCharaWork* chara = GetChara(handle);
    const MapObject* object = chara != nullptr ? GetBtlCharaMapObject(*chara) : nullptr;
    if (object == nullptr) return false;
    BattlePopupRequest request;
    request.target = object->handle;
    request.value = value;
    // A large model shows the popup lower and without its number.
    if (object->charaSize.valid != 0 && object->charaSize.height > kLargeModelSize) {
        request.heightFactor = 0.7f;
        request.value = 0;
    }
    return AddBattlePopup(kPopupNice, request).value != 0;
}

bool CBattleManager::DropBtl0008(uint32_t handle, const float (&position)[3], int32_t value, const float (&goal)[3]) {
    const BtlCharaWork* chara = GetChara(handle);
    const MapObject* object = chara != nullptr ? GetBtlCharaMapObject(*chara) : nullptr;
    CScnGameWorld* world = GetScnGameWorld();
    CDropItemManager* drops = GetDropItemManager();
    // A non-null object implies a non-null chara, which is why chara is used below without its own
    // check.
    if (object == nullptr || world == nullptr) return false;
    // Queued before the drop manager is checked, so the trigger goes out even if no item can be
    // dropped.
    QueueTriggerCommand(*world, kTriggerKindBtl0008, chara->charaId, 0);
    if (drops == nullptr) return false;
    DROP_ITEM_SPAWN_INFO request;
    ClassifyDropItem(&request.kind, &request.itemId, &request.value, "btl0008"_h, 1);
    // Has to follow ClassifyDropItem, which writes request.value too and would overwrite the
    // caller's amount.
    request.value = value;
    request.ignoreOwner = 1;
    request.position = varo::TVector3(position[0], position[1], position[2]);
    request.lifetime = GetBattleGlobalParam().niceBallLifeTime;
    // The drop flies towards its goal.
    const float d[3] = {goal[0] - position[0], goal[1] - position[1], goal[2] - position[2]};
    const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    // From (1, 0, 1) to (4, 0, 5) the length is 5 and the direction (0.6, 0, 0.8). When goal and
    // position coincide, direction and weights keep their defaults, which avoids dividing by zero.
    if (length > 1e-6f) {
        request.direction = varo::TVector3(d[0] / length, d[1] / length, d[2] / length);
        request.horizontalWeight = 1.0f;
        request.verticalWeight = 1.0f;
    }
    return drops->SpawnDropItem(request);
}

// Unlike DropBtl0008, this needs the drop manager before it queues the trigger, names the
// character's object as owner, and keeps the value ClassifyDropItem gives for a count of 1.
bool CBattleManager::DropTranceModeItemAt(uint32_t handle, const varo::TVector3& position, bool fromShape,
                                          const varo::TVector3& direction) {
    const BtlCharaWork* chara = GetChara(handle);
    const MapObject* object = chara != nullptr ? GetBtlCharaMapObject(*chara) : nullptr;
    CScnGameWorld* world = GetScnGameWorld();
    CDropItemManager* drops = GetDropItemManager();
    if (object == nullptr || world == nullptr || drops == nullptr) return false;
    QueueTriggerCommand(*world, kTriggerKindBtl0008, chara->charaId, 0);
    DROP_ITEM_SPAWN_INFO request;
    ClassifyDropItem(&request.kind, &request.itemId, &request.value, "btl0008"_h, 1);
    request.owner = object->handle;
    request.position = position;
    request.ignoreOwner = fromShape ? 1 : 0;
    request.lifetime = GetBattleGlobalParam().niceBallLifeTime;
    // The direction is passed on as given, without normalising. A zero vector means no direction
    // and leaves the weights at their defaults.
    if (direction.x != 0.0f || direction.y != 0.0f || direction.z != 0.0f) {
        request.direction = direction;
        request.horizontalWeight = 1.0f;
        request.verticalWeight = 1.0f;
    }
    return drops->SpawnDropItem(request);
}

}  // namespace vesk
