// Command effect starts, the record lookup and the phase effects of running commands.
#include "game/battle/bullets/cmd_effect_seq.h"

#include "game/system/seam.h"

#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/hash.h"
#include "engine/model/anime/animation.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/battle/commands/battle_cmd_eff_param.h"
#include "game/battle/battle_manager.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/battle/hits/btl_hit_info.h"
#include "game/battle/hits/btl_hit_param.h"
#include "game/battle/bullets/cmd_bullet.h"
#include "game/battle/bullets/cmd_eff_place.h"
#include "game/battle/hits/hit_cmd_objs.h"
#include "game/data/battle/battle_config.h"
#include "game/data/battle/cmd_eff_config.h"
#include "game/effect/effect_hit_callback.h"
#include "game/save/game_data_container.h"

namespace vesk {
namespace cmd_effect_seq_detail {
using varo::operator""_h;

// The null buffer of size 0 asks just for the number of events. Motion 0 or a missing animation
// counts as none.
uint32_t CountCmdEventHits(varo::gmdCAnimation* animation, uint32_t motion) {
    return animation != nullptr && motion != 0 ? animation->GetMotionEvents(nullptr, 0, motion, "OnEventHit"_h) : 0;
}

// "OnEventHit" events of the effect's current motion, plus the further plays of a repeated one.
uint32_t CountEffectEventHits(varo::CObject* effect, const CBattleCmdEffParam& param) {
    // An object without an effect component has no events to count and ends up with the single
    // unpulsed hit object of OnCmdEventHitOfCount.
    if (varo::FindEffectObjComponent(effect) == nullptr) return 0;
    varo::gmdCAnimation* animation = varo::FindAnimation(effect);
    varo::gmdCObjPlayAnime* player = animation != nullptr ? animation->GetPlayer() : nullptr;
    const varo::gmdCObjPlayAnime::PLAY_MANAGE_INFO* entry =
        player != nullptr ? player->GetEntry(player->GetLowestEntry(nullptr)) : nullptr;
    uint32_t count = entry != nullptr ? CountCmdEventHits(animation, entry->m_motionHash) : 0;
    if (count > kEventHitObjMax) count = kEventHitObjMax;
    if (param.m_repeat != 0 && param.m_repeatCount >= 2) {
        // The current motion stands for the first play, so one play less is added. With 3 events
        // in it, a repeat count of 4 and 2 events in the repeat motion, the sum is 3 + 3 * 2 = 9,
        // before the cap.
        count += (param.m_repeatCount - 1u) * CountCmdEventHits(animation, param.m_repeatMotion);
        if (count > kEventHitObjMax) count = kEventHitObjMax;
    }
    return count;
}

// Without a command the object is made from the effect's own parameters and gets its share
// afterwards; with one, a request carries the share into the spawn. Either way the result can be
// null and the caller has to test it.
BTL_CMD_OBJ* SpawnCmdEventHitObj(CBattleManager& manager, BTL_CMD_INFO* cmd, CBattleCmdEffParam& param,
                                 varo::CObject* effect, uint32_t index, bool pulsed, const BTL_HIT_SHARE& share) {
    if (cmd == nullptr) {
        BTL_CMD_OBJ* object = SpawnCmdEffObj(manager, effect, param, index, pulsed);
        if (object != nullptr) object->hitParam.share = share;
        return object;
    }
    BTL_CMD_EVENT_OBJ_REQ request;
    request.cmdHandle = cmd->handle;
    request.model = effect;
    request.hitSetId = param.m_hitPart;
    request.guardSetId = param.m_guardSet;
    request.share = share;
    request.eventIndex = index;
    request.pulsed = pulsed ? 1 : 0;
    // The spawn answers with a handle, which the object list turns back into a pointer.
    return manager.m_cmdObjList.Get(SpawnCmdObjOfEvent(manager, request));
}

// An effect whose definition names a hit callback answers the hit checks of its open object:
// the callback, the attacker's field object as the callback id, and the definition's four values.
void AttachCmdHitCallback(CBattleManager& manager, const CBattleCmdEffParam& param, varo::CObject* effect) {
    const CmdEffDefineInfo* define = param.m_cmdDefine;
    if (define == nullptr || define->callbackId == 0) return;
    CEffectHitCallbackProperty* hook = FindOrAddEffectHitCallbackProperty(effect, true);
    if (hook == nullptr) return;
    // The definition keeps the callback as an untyped pointer, so it has to be cast to the
    // function type the property calls.
    hook->m_callback = reinterpret_cast<EffectHitCallback>(const_cast<void*>(define->callback));
    const BtlCharaWork* owner = param.m_owner != 0 ? manager.GetChara(param.m_owner) : nullptr;
    // An owner that is 0 or no longer found gives callback id 0; the callback itself stays set.
    hook->m_callbackId = owner != nullptr ? owner->objectHandle : 0;
    hook->SetUserValues(define->callbackParams);
}

// The effect's hit data from the running command.
void FillCmdEffParamOfCmd(CBattleCmdEffParam& param, const BTL_CMD_INFO& cmd) {
    // The hit values are taken over as they are now. A later change to the command's hitParam does
    // not reach the effect unless this runs again.
    param.m_hitParam = cmd.hitParam;
    param.m_cmdId = cmd.cmdId;
    param.m_cmdHandle = cmd.handle;
    param.m_owner = cmd.owner;
    param.m_cmdDefine = cmd.effectDefine;
    param.m_target = cmd.targets[0];
    param.m_funyaSquad = cmd.funyaSquad;
    // Hit part, guard set and data parameter are put back to their defaults, so values set earlier
    // on a reused object do not survive. A caller that wants others must set them after this.
    param.m_hitPart = "cmn_hit"_h;
    param.m_guardSet = 0;
    param.m_dataParam = 0;
}

// The record of a command's own bullet: definition, owner and main target.
void FillBulletParamOfCmd(CBattleManager& manager, CMD_BULLET_PARAM& param, const CmdEffDefineInfo* define,
                          const BTL_CMD_INFO& cmd) {
    // The reset comes first because several fields below are set only under a condition and
    // otherwise keep their initial values.
    InitCmdBulletParam(param);
    param.cmdEffDef = define;
    param.bulletDef = define != nullptr ? define->bullet : nullptr;
    param.ownBattleChara = cmd.owner;
    param.playCmd = cmd.handle;
    param.cmdId = cmd.cmdId;
    if (const BtlCharaWork* owner = manager.GetChara(cmd.owner)) param.ownChara = owner->objectHandle;
    const BTL_CMD_TARGET& target = cmd.targets[0];
    // Target kind 1 is looked up as a battle character and fills both character fields; if it is
    // gone they stay at their initial values. Kind 5 passes its handle on as targetObject without
    // a lookup.
    if (const BtlCharaWork* chara = target.kind == 1 ? manager.GetChara(target.handle) : nullptr) {
        param.targetBattleChara = chara->inUse;
        param.targetChara = chara->objectHandle;
    }
    if (target.kind == 5) param.targetObject = target.handle;
}

}  // namespace cmd_effect_seq_detail

bool SetCmdObjHitFromCmd(varo::CObject* object, const BTL_CMD_INFO& cmd) {
    CBattleCmdEffParam* param = FindOrAddCmdEffParam(object);
    if (param == nullptr) return false;
    cmd_effect_seq_detail::FillCmdEffParamOfCmd(*param, cmd);
    return true;
}

bool SetCmdObjHitFromDef(varo::CObject* object, const CmdEffDefineInfo* define, const BTL_CMD_INFO& cmd) {
    // The definition is tested first, so a null one leaves the object untouched.
    if (define == nullptr || !SetCmdObjHitFromCmd(object, cmd)) return false;
    // This has to follow the fill, which writes the command's own definition into the same field.
    FindOrAddCmdEffParam(object)->m_cmdDefine = define;
    return true;
}

// Null for id 0, for a missing table and for an id the table does not know, so callers test the
// result alone.
const CmdEffDefineInfo* FindCmdEffectData(uint32_t id) {
    GameDataRoot* root = GetGameDataRoot();
    if (root == nullptr || id == 0) return nullptr;
    const auto* table = root->GetTable<GDSCmdEffConfig>(GameDataSlot::CmdEffConfig);
    return table != nullptr ? table->FindCmdEffDefine(id) : nullptr;
}

// Only entries still null are looked up, so the call can be repeated until it returns true. With
// ids {5, 9} and only 5 found, the first call returns false and the next one searches for 9 alone.
// An id of 0 cannot be found and keeps its entry null.
bool ResolveCmdEffDefineList(const CmdEffDefineInfo** defines, const uint32_t* ids, uint32_t count) {
    if (defines == nullptr || ids == nullptr) return count == 0;
    bool complete = true;
    for (uint32_t i = 0; i < count; ++i) {
        if (defines[i] == nullptr) defines[i] = FindCmdEffectData(ids[i]);
        // The loop does not stop at a missing entry, so the ones after it are still filled.
        complete = complete && defines[i] != nullptr;
    }
    return complete;
}

void InitCmdBulletParam(CMD_EFFECT_START* start) {
    if (start != nullptr) *start = CMD_EFFECT_START{};
}

varo::CObject* StartNextCmdEffect(const CMD_EFFECT_START& start) {
    // The mode is used as the phase, of which there are eight, 0 to 7; past this test the
    // narrowing to uint8_t loses nothing.
    if (start.effect == nullptr || start.mode >= 8) return nullptr;
    CMD_EFF_PHASE_PLAY record;
    record.cmdEffDef = start.effect;
    record.phase = static_cast<uint8_t>(start.mode);
    record.ownChara = start.owner;
    // The owner character takes precedence: ownerObject is passed on only when there is none.
    record.ownObject = start.owner == 0 ? start.ownerObject : 0;
    record.ownBattleChara = start.ownBattleChara;
    if (start.atPosition != 0) {
        record.offset = start.position;
        record.placeAtOffset = 1;
    }
    varo::CEffectObjComponent* effect = PlayCmdEffectPhase(record);
    return effect != nullptr ? effect->GetObject() : nullptr;
}

varo::CObject* StartCmdEffectOfChara(uint32_t effectId, const BtlCharaWork& chara, uint32_t mode) {
    CMD_EFFECT_START start;
    InitCmdBulletParam(&start);
    // An unknown id leaves the effect null, which StartNextCmdEffect answers with null.
    start.effect = FindCmdEffectData(effectId);
    start.owner = chara.objectHandle;
    start.ownBattleChara = chara.inUse;
    start.mode = mode;
    return StartNextCmdEffect(start);
}

// Builds a hit request for an effect that has no running command behind it. The effect id doubles
// as the command id, both for the attacker's values and for the definition.
bool SetCmdEffectHitOfChara(varo::CObject* effect, uint32_t effectId, uint32_t battleChara, float firstValue) {
    if (effect == nullptr) return false;
    CmdEffRequest request;
    InitCmdEffReq(request);
    request.holder = battleChara;
    request.cmdId = effectId;
    request.firstValue = firstValue;
    request.count = 1;
    CalcAttackerParams(effectId, battleChara, request.hitParam);
    // Works in place on the attacker values just calculated, so the two calls cannot change
    // places.
    BuildBtlHitParam(effectId, request.hitParam, request.hitParam);
    // The record's one float is the scale its hits take.
    const CmdEffDefineInfo* define = FindCmdEffectData(effectId);
    request.hitScale = define != nullptr ? define->value9 : 0.0f;
    return SetCmdEffHitParam(effect, request);
}

namespace cmd_effect_seq_detail {
// The command's hit data on the effect object, then its event hit objects; the number made.
// With settle, binds end and tension points are earned (a phase effect; a sequence step's default
// hit part names no hit shape of its own and settles neither).
uint32_t AttachCmdHitData(CBattleManager& manager, BTL_CMD_INFO& cmd, varo::CObject* object, bool settle) {
    CBattleCmdEffParam* param = FindOrAddCmdEffParam(object);
    if (param == nullptr) return 0;
    FillCmdEffParamOfCmd(*param, cmd);
    if (param->m_hitPart == 0) return 0;
    // A hit that lets go of binds frees the owner before its objects strike.
    if (settle) EndBindOnCmd(cmd);
    // Kept because making the hit objects can end the command, after which the reference must not
    // be used. The lookup by handle below then gives null and no tension points are added.
    const uint32_t handle = cmd.handle;
    const uint32_t made = OnCmdEventHit(manager, &cmd, param, object);
    if (BTL_CMD_INFO* now = settle && made != 0 ? manager.GetCmdInfo(handle) : nullptr) AddCmdTensionPoints(*now);
    return made;
}
}  // namespace cmd_effect_seq_detail

uint32_t OnCmdEventHit(CBattleManager& manager, BTL_CMD_INFO* cmd, CBattleCmdEffParam* param,
                       varo::CObject* effect) {
    using namespace cmd_effect_seq_detail;
    // The same tests as in OnCmdEventHitOfCount, needed here too because counting the events
    // already reads the parameters.
    if (param == nullptr || param->m_hitPart == 0 || effect == nullptr) return 0;
    return OnCmdEventHitOfCount(manager, cmd, param, effect, CountEffectEventHits(effect, *param));
}

uint32_t CountCmdEffectEventHits(varo::CObject* effect, const CBattleCmdEffParam& param) {
    return cmd_effect_seq_detail::CountEffectEventHits(effect, param);
}

// One pulsed hit object is made per event, sharing the hit between them. Without events a single
// object is made that is open from the start. The return value counts the objects really made,
// which can be fewer than the events.
uint32_t OnCmdEventHitOfCount(CBattleManager& manager, BTL_CMD_INFO* cmd, CBattleCmdEffParam* param,
                              varo::CObject* effect, uint32_t count) {
    using namespace cmd_effect_seq_detail;
    if (param == nullptr || param->m_hitPart == 0 || effect == nullptr) return 0;
    // The cap keeps the index into m_eventObjs within bounds, whatever count the caller passes.
    if (count > kEventHitObjMax) count = kEventHitObjMax;
    const uint32_t handle = cmd != nullptr ? cmd->handle : 0;
    uint32_t made = 0;
    if (count >= 1) {
        const BTL_HIT_PROPERTY* property = param->m_hitParam.property;
        const float rate = property != nullptr ? property->shareRate : 0.0f;
        // The property's rate needs at least two hits to split; a single hit keeps the default
        // share.
        const bool byRate = rate > 0.0f && count > 1;
        for (uint32_t i = 0; i < count; ++i) {
            BTL_HIT_SHARE share;
            if (count > 1) {
                const bool last = i == count - 1;
                // With 4 hits and a rate of 0.4, the first three get (1 - 0.4) / 3 = 0.2 each and
                // the last 0.4; without a rate each gets 0.25. Both ways the shares add up to 1.
                share.share = byRate ? (last ? rate : (1.0f - rate) / float(count - 1)) : 1.0f / float(count);
                share.lastHit = last ? 1 : 0;
                share.lastHitRate = last && byRate ? 1 : 0;
                share.multiHit = 1;
            }
            // A spawn may run a command's end; the command is looked up again each time.
            BTL_CMD_INFO* now = cmd != nullptr ? manager.GetCmdInfo(handle) : nullptr;
            // Once the command is gone no further objects are made. An effect that had no command
            // from the start is not stopped here.
            if (cmd != nullptr && now == nullptr) break;
            BTL_CMD_OBJ* object = SpawnCmdEventHitObj(manager, now, *param, effect, i, true, share);
            // A failed spawn leaves 0 in its slot, so the slot index still matches the event
            // index.
            param->m_eventObjs[i] = object != nullptr ? object->handle : 0;
            if (object == nullptr) continue;
            object->deleted = 0;
            ++made;
        }
    } else {
        BTL_CMD_OBJ* object = SpawnCmdEventHitObj(manager, cmd, *param, effect, 0, false, BTL_HIT_SHARE{});
        param->m_eventObjs[0] = object != nullptr ? object->handle : 0;
        if (object != nullptr) {
            // No event will open this object, so it is set active with its motion window open
            // right away.
            object->active = 1;
            object->motionWindow = 1;
            made = 1;
        }
        // The callback is attached in this branch alone; effects with pulsed hit objects do not
        // get it here.
        AttachCmdHitCallback(manager, *param, effect);
    }
    // The count goes to the command only if it still exists. ShootCmdPhaseBullet compares it
    // before and after a shot to see whether any hit objects were made.
    if (BTL_CMD_INFO* now = cmd != nullptr ? manager.GetCmdInfo(handle) : nullptr) now->eventObjCount += made;
    return made;
}

// False means the phase is out of range or the filter names another command. True does not promise
// an effect: a command without a definition, or one whose effect does not play, returns true as
// well.
bool StartCmdPhaseEffect(CBattleManager& manager, BTL_CMD_INFO& cmd, uint8_t phase, uint32_t* idFilter,
                         uint32_t* outEffect, float rate) {
    using namespace cmd_effect_seq_detail;
    (void)rate;  // the rate scales bullets; a phase effect plays at its own speed
    if (phase < 1 || phase > 5) return false;
    if (idFilter != nullptr && *idFilter != 0 && *idFilter != cmd.cmdId) return false;
    // A phase already started is not played again, and outEffect is left as it was.
    if (cmd.phaseEffectStarted[phase] != 0) return true;
    const CmdEffDefineInfo* define = cmd.effectDefine;
    varo::CObject* object = nullptr;
    if (define != nullptr) {
        CMD_EFF_PHASE_PLAY record;
        record.cmdEffDef = define;
        record.phase = phase;
        record.ownBattleChara = cmd.owner;
        record.playCmd = cmd.handle;
        if (const BtlCharaWork* owner = manager.GetChara(cmd.owner)) record.ownChara = owner->objectHandle;
        if (const BtlCharaWork* target = manager.GetChara(cmd.targets[0].handle)) {
            record.targetBattleChara = target->inUse;
            record.targetChara = target->objectHandle;
        }
        varo::CEffectObjComponent* effect = PlayCmdEffectPhase(record);
        object = effect != nullptr ? effect->GetObject() : nullptr;
        if (object != nullptr) {
            cmd.phaseEffect[phase] = object->GetSearchHandle();
            // The burst interface is optional; without an implementation the effect plays
            // unmarked.
            if (const IFunyaCmdBursts* bursts = Seam<IFunyaCmdBursts>::Get()) bursts->MarkCmdEffect(object, cmd.handle);
        }
    }
    // Phase 4 is the one that carries the command's hits; the other phases just play their effect.
    if (phase == 4 && object != nullptr) {
        const uint32_t handle = cmd.handle;
        AttachCmdHitData(manager, cmd, object, true);
        // Making the hits can end the command, so cmd may be read below only if its handle still
        // resolves.
        if (manager.GetCmdInfo(handle) == nullptr) return true;
    }
    // A handle already in outEffect is kept, so a caller that passes the same variable for several
    // phases ends up with the first one stored.
    if (outEffect != nullptr && *outEffect == 0) *outEffect = cmd.phaseEffect[phase];
    return true;
}

CCmdBulletComponent* CreateCmdHitEffect(CBattleManager& manager, uint32_t defineId, BTL_CMD_INFO& cmd,
                                        const CMD_HIT_EFFECT_VALUES& values) {
    using namespace cmd_effect_seq_detail;
    const CmdEffDefineInfo* define = FindCmdEffectData(defineId);
    // The hit effect has to be a bullet; a definition without one creates nothing.
    if (define == nullptr || define->bullet == nullptr) return nullptr;
    CMD_BULLET_PARAM param;
    FillBulletParamOfCmd(manager, param, define, cmd);
    // The bullet is set up as phase 4, the same phase in which StartCmdPhaseEffect attaches hits.
    param.phase = 4;
    param.offset = values.position;
    param.placeAtOffset = values.placeAtPosition;
    param.effFlags = values.effFlags;
    param.effectVariant = values.variant;
    // The bullet's set-up gives its object the command's hit data and its event hits.
    CCmdBulletComponent* bullet = CreateCmdBullet(param);
    varo::CObject* object = bullet != nullptr ? bullet->GetObject() : nullptr;
    varo::CObject* carrier = values.attachTo != 0 ? varo::FindObjectBySearchHandle(values.attachTo) : nullptr;
    // An object is not attached to itself, and a carrier that is gone leaves the bullet where it
    // was placed.
    if (object != nullptr && carrier != nullptr && carrier != object) {
        object->SetAttach(carrier, true, 0, false);
        // Once attached, the position is relative to the carrier, so zero puts the bullet at the
        // carrier's origin in place of the offset given above.
        object->SetLocalPos(varo::TVector3(0.0f, 0.0f, 0.0f));
    }
    return bullet;
}

bool StartCmdEffectSeqStep(CBattleManager& manager, uint32_t defineId, BTL_CMD_INFO& cmd, bool force) {
    using namespace cmd_effect_seq_detail;
    const CmdEffDefineInfo* define = FindCmdEffectData(defineId);
    if (define == nullptr) return false;
    // Without force, a step does not play over a phase 4 effect that the command has already
    // started.
    if (cmd.phaseEffectStarted[4] != 0 && !force) return false;
    CMD_EFF_PHASE_PLAY record;
    // The step's definition decides what is played, while the hit data attached below still names
    // the command's own definition.
    record.cmdEffDef = define;
    record.phase = 4;
    record.ownBattleChara = cmd.owner;
    record.playCmd = cmd.handle;
    if (const BtlCharaWork* owner = manager.GetChara(cmd.owner)) record.ownChara = owner->objectHandle;
    if (const BtlCharaWork* target = manager.GetChara(cmd.targets[0].handle)) {
        record.targetBattleChara = target->inUse;
        record.targetChara = target->objectHandle;
    }
    varo::CEffectObjComponent* effect = PlayCmdEffectPhase(record);
    varo::CObject* object = effect != nullptr ? effect->GetObject() : nullptr;
    if (object == nullptr) return false;
    // Stored before the hits are made, because they can end the command; cmd is not touched after
    // that call.
    cmd.phaseEffect[4] = object->GetSearchHandle();
    AttachCmdHitData(manager, cmd, object, false);
    return true;
}

bool ShootCmdPhaseBullet(CBattleManager& manager, BTL_CMD_INFO& cmd, uint8_t phase, uint32_t idFilter,
                         uint32_t* outBullet, float value, const varo::TVector3* position,
                         const varo::TVector3* offsetRotation) {
    using namespace cmd_effect_seq_detail;
    if (phase < 1 || phase > 5) return false;
    // A filter of 0 lets any command through. Unlike in StartCmdPhaseEffect it is passed by value.
    if (idFilter != 0 && idFilter != cmd.cmdId) return false;
    const CmdEffDefineInfo* define = cmd.effectDefine;
    if (define == nullptr || define->bullet == nullptr) return true;  // a phase without bullet
    CMD_BULLET_PARAM param;
    FillBulletParamOfCmd(manager, param, define, cmd);
    param.phase = phase;
    // A position fills only the offset here; placeAtOffset keeps its initial value, unlike in
    // CreateCmdHitEffect.
    if (position != nullptr) param.offset = *position;
    if (offsetRotation != nullptr) param.offsetRotation = *offsetRotation;
    param.params[0] = varo::ParamValue::Float(value);
    param.drainFlag = cmd.byteValue;
    // The bullet's set-up attaches the command's hit data and makes its event objects.
    const uint32_t handle = cmd.handle;
    // Taken before the bullet exists, since its set-up raises the command's count. Going from 2 to
    // 5 means hit objects were made and tension points are due; staying at 2 means none.
    const uint32_t madeBefore = cmd.eventObjCount;
    CCmdBulletComponent* bullet = CreateCmdBullet(param);
    varo::CObject* object = bullet != nullptr ? bullet->GetObject() : nullptr;
    // As with the phase effects, a handle the caller already holds is not replaced.
    if (object != nullptr && outBullet != nullptr && *outBullet == 0) *outBullet = object->GetSearchHandle();
    // The set-up can end the command, so cmd is not used again and the handle decides. Points
    // depend on new hit objects, while binds are ended for any command still running, even if no
    // bullet was created.
    if (BTL_CMD_INFO* now = manager.GetCmdInfo(handle)) {
        if (now->eventObjCount > madeBefore) AddCmdTensionPoints(*now);
        EndBindOnCmd(*now);
    }
    return true;
}

}  // namespace vesk
