// The motion events that switch a battle command's hit volumes on: "OnEventHit" keeps the owner's
// hit object of a slot alive (a character running a command) or pulses the effect's event object
// of the slot (a command effect object), and "OnEventCreateHitCmdObj" spawns a named hit volume
// for the command's character; the command-effect events play a command's phase effect and its
// bullet, a keyword-chosen effect or a command object model. Missing commands, characters or
// slots change nothing.
#include "engine/foundation/hash.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/play_anime.h"
#include "engine/object/object.h"
#include "engine/object/property/param_value.h"
#include "engine/object/search_list.h"
#include "game/battle/commands/battle_cmd_eff_param.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/commands/battle_cmd_obj.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_add_status_table.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/commands/btl_cmd_queries.h"
#include "game/battle/hits/btl_hit_param.h"
#include "game/battle/bullets/cmd_effect_seq.h"
#include "game/battle/commands/cmd_obj_model.h"
#include "game/battle/hits/hit_cmd_objs.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/action/chara_action.h"
#include "game/field/motion/chara_mot_event_handlers.h"
#include "game/funya/funya_manager.h"
#include "game/funya/funya_units.h"
#include "game/world/objects/map_object.h"

namespace vesk {

using varo::operator""_h;

namespace chara_mot_event_hit_detail {

constexpr uint32_t kCharaHitSlots = 4;
constexpr uint32_t kDefaultHitCollision = "cmd_hit"_h;

CBattleCmdEffParam* CmdEffParamOf(varo::CObject* owner) {
    if (owner == nullptr) return nullptr;
    return dynamic_cast<CBattleCmdEffParam*>(owner->FindProperty("CBattleCmdEffParam"_h, false));
}

// The command effect object's event object of slot m: switched on for the next battle update,
// spawned from the effect's own hit shapes when it has none yet.
bool SwitchEffectHit(CBattleManager& battle, varo::CObject* owner, CBattleCmdEffParam& param, uint32_t m) {
    if (m >= CBattleCmdEffParam::kEventObjCount) return false;
    BTL_CMD_OBJ* object = battle.m_cmdObjList.Get(param.m_eventObjs[m]);
    if (object != nullptr) {
        object->pulse = 1;
        return true;
    }
    // Built from what the effect keeps: its command, character, target, block and hit shapes.
    if (param.m_hitPart == 0) return true;
    object = SpawnCmdEffObj(battle, owner, param, m, true);
    if (object == nullptr) return true;
    param.m_eventObjs[m] = object->handle;
    object->pulse = 1;
    // A target of kind 4 spreads: one more volume, in the following slots, for every other
    // battle character that is active, each aimed at that character.
    constexpr uint8_t kSpreadTargetKind = 4;
    if (param.m_target.kind != kSpreadTargetKind) return true;
    uint32_t next = m + 1;
    for (const BtlCharaWork& other : battle.m_charas) {
        if (next >= CBattleCmdEffParam::kEventObjCount) break;
        if (other.inUse == 0 || other.active == 0 || other.inUse == param.m_target.handle || other.inUse == param.m_owner)
            continue;
        const BTL_CMD_TARGET stored = param.m_target;
        param.m_target = BTL_CMD_TARGET{other.inUse, 0, 1};
        BTL_CMD_OBJ* extra = SpawnCmdEffObj(battle, owner, param, next, true);
        param.m_target = stored;
        if (extra == nullptr) break;
        extra->pulse = 1;
        param.m_eventObjs[next++] = extra->handle;
    }
    return true;
}

// The command's camera shake where the owner stands; a hit of the party leader's counts as the
// player's.
void StartMotEventHitShake(varo::CObject* owner, uint32_t cmdId, bool player) {
    const varo::TMatrix34& m = owner->GetWorldMatrix();
    const float position[3] = {m.m[0][3], m.m[1][3], m.m[2][3]};
    StartCmdCameraShake(cmdId, 0, player, false, position, false);
}

bool IsMotEventLeaderChara(CBattleManager& battle, uint32_t charaHandle) {
    const BtlCharaWork* chara = battle.GetChara(charaHandle);
    return chara != nullptr && IsMotEventPartyLeader(GetBtlCharaMapObject(*chara));
}

// Whether the key begins in this step (a point key always does): no timing, a previous ratio
// before the key's start, or a looped motion that came round again.
bool MotEventKeyBeginsThisStep(const MotEventCall& call) {
    if (!call.HasTiming()) return true;
    return call.Previous() < call.KeyStart() || call.Current() < call.Previous();
}

// The command of the Funya unit whose character the owner's field object is (a field object of
// the Funya kinds); `funya` tells whether the owner is a Funya at all. Null without the unit or
// its command.
constexpr uint32_t kFunyaObjectKinds = 0x60;
constexpr uint8_t kFunyaCmdSlot = 4;
BTL_CMD_INFO* MotEventFunyaCommand(CBattleManager& battle, varo::CObject* owner, bool& funya) {
    funya = false;
    const MapObject* object = FindMotEventFieldObject(owner);
    if (object == nullptr || (object->kind & kFunyaObjectKinds) == 0) return nullptr;
    funya = true;
    CFunyaManager* manager = GetFunyaManager();
    const FUNYA_UNIT* unit = manager != nullptr ? manager->FindFunyaUnitByWorldChara(object->handle) : nullptr;
    return unit != nullptr && unit->pendingCmdHandle != 0 ? battle.GetCmdInfo(unit->pendingCmdHandle) : nullptr;
}

constexpr float kMotEventDegToRad = 3.14159265358979f / 180.0f;

// The running command of the owner: its action parameters' command, else the command of the
// model command object it is; null for none (a stale handle counts as none).
BTL_CMD_INFO* MotEventOwnerCommand(CBattleManager& battle, varo::CObject* owner, bool* funya = nullptr) {
    if (funya != nullptr) *funya = false;
    if (owner == nullptr) return nullptr;
    if (FindCharaActParam(owner) != nullptr) return FindMotEventCommand(owner);
    auto* model = dynamic_cast<CBattleCmdObjModelParam*>(owner->FindProperty("CBattleCmdObjModelParam"_h, false));
    if (model != nullptr) return model->m_cmdHandle != 0 ? battle.GetCmdInfo(model->m_cmdHandle) : nullptr;
    // A Funya: the command its unit holds.
    bool isFunya = false;
    BTL_CMD_INFO* command = MotEventFunyaCommand(battle, owner, isFunya);
    if (funya != nullptr) *funya = isFunya;
    return command;
}

// The command's phase effect (when `effect`) and then its bullet, in the command's current
// phase, the effect id (0: any) filtering by command id. The phase effect may end the command
// (its hit data can finish it at once): the bullet is then not fired.
bool PlayMotEventCmdPhase(const MotEventCall& call, uint32_t effectId, bool effect,
                          const varo::TVector3* offsetRotation = nullptr) {
    CBattleManager* battle = GetBattleManager();
    bool funya = false;
    BTL_CMD_INFO* command = battle != nullptr ? MotEventOwnerCommand(*battle, call.owner, &funya) : nullptr;
    if (command == nullptr) return false;
    const uint32_t handle = command->handle;
    const uint8_t phase = funya ? kFunyaCmdSlot : command->phase;
    const float fraction = MotEventSubFrameFraction(call);
    if (effect) {
        uint32_t filter = effectId;
        uint32_t played = 0;
        StartCmdPhaseEffect(*battle, *command, phase, &filter, &played, fraction);
        command = battle->GetCmdInfo(handle);
        if (command == nullptr) return true;
    }
    ShootCmdPhaseBullet(*battle, *command, phase, effectId, nullptr, fraction, nullptr, offsetRotation);
    return true;
}

// Whether the battle character carries the battle status (0-74) now.
bool MotEventCharaHasStatus(const BtlCharaWork& chara, int32_t statusId) {
    const CBtlCharaDataTable* data = GetBtlCharaDataTable();
    const BtlCharaData* slot = data != nullptr ? data->GetBtlCharaData(chara.dataHandle) : nullptr;
    const BtlAddStatusTable* statuses = GetBtlAddStatusTable();
    return slot != nullptr && slot->addStatusSlot != 0 && statuses != nullptr &&
           statuses->HasStatus(slot->addStatusSlot, statusId);
}

}  // namespace chara_mot_event_hit_detail

MotEventCmdEffKeywords ParseMotEventCmdEffKeywords(const MotEventCall& call) {
    MotEventCmdEffKeywords out;
    uint32_t i = 0;
    while (i < call.paramCount) {
        const uint32_t keyword = call.Hash(i);
        const bool hasValue = i + 1 < call.paramCount;
        switch (keyword) {
            case "CMD_ID"_h:
                if (!hasValue) return out;
                out.effectId = call.Hash(i + 1);
                i += 2;
                break;
            case "OFFSET_ROT"_h:
                if (i + 3 >= call.paramCount) {
                    ++i;  // too few values: the bare keyword
                    break;
                }
                for (uint32_t k = 0; k < 3; ++k) out.offsetRotation[k] = call.Float(i + 1 + k) * chara_mot_event_hit_detail::kMotEventDegToRad;
                i += 4;
                break;
            case "IS_TRANCE"_h:
                if (!hasValue) return out;
                out.trance = call.Int(i + 1) != 0;
                i += 2;
                break;
            case "CHOICE_CMD_ID"_h:
                if (!hasValue) return out;
                out.choiceCmdId = call.Hash(i + 1);
                i += 2;
                break;
            case "IS_REISSUE"_h: out.reissue = true; ++i; break;
            case "IS_ANGRY"_h: out.angry = true; ++i; break;
            default: ++i; break;
        }
    }
    return out;
}

using namespace chara_mot_event_hit_detail;

bool OnMotEventHit(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    CBattleManager* battle = GetBattleManager();
    if (owner == nullptr || battle == nullptr) return false;
    uint32_t m = static_cast<uint32_t>(call.Int(0, 0));
    // A multi-hit command effect object: while the play entry that carried the key still plays
    // the key's motion, each hit key takes the next of its objects, up to the hit count's plays.
    if (CBattleCmdEffParam* multi = CmdEffParamOf(owner);
        multi != nullptr && multi->m_repeat != 0 && multi->m_repeatCount >= 2 && call.argCount >= 4) {
        const varo::gmdCAnimation* animation = varo::FindAnimation(owner);
        const varo::gmdCObjPlayAnime* player = animation != nullptr ? animation->GetPlayer() : nullptr;
        const varo::gmdCObjPlayAnime::PLAY_MANAGE_INFO* entry =
            player != nullptr ? player->GetEntry(static_cast<uint32_t>(call.unpacked.integerB)) : nullptr;
        if (entry != nullptr && entry->m_motionHash == static_cast<uint32_t>(call.unpacked.integerA)) {
            if (multi->m_repeatCount < uint32_t{entry->m_loopCount} + 1u) return true;
            m = multi->m_repeatHitCounter++;
        }
    }
    if (FindCharaActParam(owner) != nullptr) {
        BTL_CMD_INFO* command = FindMotEventCommand(owner);
        if (command == nullptr || m >= kCharaHitSlots) return false;
        BtlCharaWork* chara = battle->GetChara(command->owner);
        if (chara == nullptr) return false;
        // A manually placed object in the command's slot m is switched on by the slot's key.
        if (BTL_CMD_OBJ* placed = battle->m_cmdObjList.Get(command->objects[m]); placed != nullptr && placed->manual != 0) {
            placed->pulse = 1;
        }
        // A character running an action counts the hit keys of the motion that carried the key,
        // so that the last of them can be told apart.
        CCharaAction* action = FindCharaAction(owner);
        const uint32_t motion = call.unpacked.integerA != 0 ? static_cast<uint32_t>(call.unpacked.integerA) : 0u;
        const varo::gmdCAnimation* animation = action != nullptr ? varo::FindAnimation(owner) : nullptr;
        const uint32_t keys = animation != nullptr && motion != 0 ? animation->GetMotionEvents(nullptr, 0, motion, "OnEventHit"_h) : 0u;
        const bool made = battle->m_cmdObjList.Get(chara->cmdObjSlots[m]) == nullptr;
        // Kept alive on every frame the key is crossed, so the volume hits while the key lasts.
        if (!EnsureCharaHitCmdObj(*battle, command->owner, command->cmdId, kDefaultHitCollision, m)) return false;
        BTL_CMD_OBJ* object = battle->m_cmdObjList.Get(chara->cmdObjSlots[m]);
        if (made && object != nullptr) {
            ++command->hitObjectCount;
            if (action != nullptr) action->CurrentPart().hitEvent = 1;
        }
        // Each key counts once, on the step it begins; the key that brings the count to the
        // motion's number of hit keys is its last hit.
        if (object != nullptr && MotEventKeyBeginsThisStep(call)) {
            ++command->hitKeyCount;
            if (keys != 0 && command->hitKeyCount >= keys) object->hitParam.share.lastHit = 1;
        }
        StartMotEventHitShake(owner, command->cmdId, IsMotEventPartyLeader(FindMotEventFieldObject(owner)));
        return true;
    }
    if (FindCmdObjModelParam(owner) == nullptr && CmdEffParamOf(owner) == nullptr) {
        bool funya = false;
        BTL_CMD_INFO* command = MotEventFunyaCommand(*battle, owner, funya);
        if (funya) {
            // A Funya's hit key switches on its command's hit object of the slot (made from the
            // Funya's own "cmd_hit" shapes when missing), starting its time over.
            if (command == nullptr || m >= kCharaHitSlots) return false;
            BTL_CMD_OBJ* object = battle->m_cmdObjList.Get(command->objects[m]);
            if (object == nullptr) {
                BtlHitParam block;
                BuildCmdHitBlock(block, command->owner, command->cmdId);
                object = SpawnHitCmdObj(*battle, battle->GetChara(command->owner), block, owner, kDefaultHitCollision,
                                        false, m);
                if (object != nullptr) {
                    object->cmdHandle = command->handle;
                    command->objects[m] = object->handle;
                    ++command->hitObjectCount;
                }
            }
            if (object != nullptr) {
                object->active = 1;
                object->activeTime = 0.0f;
            }
            ++command->hitKeyCount;
            StartMotEventHitShake(owner, command->cmdId, false);
            return true;
        }
    }
    if (CBattleCmdEffParam* param = CmdEffParamOf(owner)) {
        if (!SwitchEffectHit(*battle, owner, *param, m)) return false;
        StartMotEventHitShake(owner, param->m_cmdId, IsMotEventLeaderChara(*battle, param->m_owner));
        return true;
    }
    if (CBattleCmdObjModelParam* model = FindCmdObjModelParam(owner)) {
        model->m_hitStarted = 1;
        model->m_hitEnable = 1;
        const BTL_CMD_INFO* command = battle->GetCmdInfo(model->m_cmdHandle);
        StartMotEventHitShake(owner, model->m_cmdId, command != nullptr && IsMotEventLeaderChara(*battle, command->owner));
        return true;
    }
    return false;
}

bool OnMotEventCreateHitCmdObj(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    CBattleManager* battle = GetBattleManager();
    if (battle == nullptr || owner == nullptr) return false;
    // A command effect object spawns for its command; a character for its running one.
    CBattleCmdEffParam* effect = CmdEffParamOf(owner);
    BTL_CMD_INFO* command = effect != nullptr ? battle->GetCmdInfo(effect->m_cmdHandle) : FindMotEventCommand(owner);
    if (command == nullptr) return false;
    uint32_t collision = kDefaultHitCollision;
    uint32_t cmdId = command->cmdId;
    uint32_t index = 0;
    float life = -1.0f;
    bool alwaysHit = false;
    uint32_t objectName = 0;
    // Name and value pairs; a name of none of the keywords is skipped with its value, and a
    // name without a value ends the list.
    for (uint32_t i = 0; i + 1 < call.paramCount; i += 2) {
        switch (call.Hash(i)) {
            case "COL_NAME"_h: collision = call.Hash(i + 1); break;
            case "CMD_ID"_h: cmdId = call.Hash(i + 1); break;
            case "OBJ_IDX"_h: index = call.Hash(i + 1); break;
            case "LIFE_TIME"_h: life = call.Float(i + 1); break;
            case "ALWAYS_HIT"_h: alwaysHit = call.Int(i + 1) != 0; break;
            case "SET_OBJ_NAME"_h: objectName = call.Hash(i + 1); break;
            default: break;
        }
    }
    BtlCharaWork* chara = battle->GetChara(command->owner);
    if (chara == nullptr) return false;
    BtlHitParam block;
    BuildBtlHitParam(command->owner, command->hitTemplate, block);
    SetBtlHitParamCommand(block, cmdId);
    BTL_CMD_OBJ* object = nullptr;
    uint32_t* slot = nullptr;
    if (effect != nullptr) {
        // The volume takes its collision from the model of the effect's object slot, or from the
        // object the key names.
        if (index >= CBattleCmdEffParam::kEventObjCount) return false;
        const BTL_CMD_OBJ* source = battle->m_cmdObjList.Get(effect->m_eventObjs[index]);
        varo::CObject* model = source != nullptr ? varo::FindObjectBySearchHandle(source->model) : nullptr;
        if (model == nullptr) return false;
        if (objectName != 0 && objectName != static_cast<uint32_t>(model->GetNameCrc())) {
            model = varo::FindObjectByNameHash(objectName);
            if (model == nullptr) return true;
        }
        for (uint32_t& entry : effect->m_eventObjs) {
            if (battle->m_cmdObjList.Get(entry) == nullptr) {
                slot = &entry;
                break;
            }
        }
        if (slot == nullptr) return true;  // every slot holds a live object: nothing changes
        const uint32_t key = MakeCmdObjKey("cmdCHR_%08x_%08x_%02u", command->owner, model->GetSearchHandle(),
                                           static_cast<uint32_t>(slot - effect->m_eventObjs));
        object = SpawnCmdObjForChara(*battle, key, command->owner, block, model, collision);
    } else {
        for (uint32_t i = 0; i < kCharaHitSlots && i < kBtlCmdObjMax; ++i) {
            if (battle->m_cmdObjList.Get(command->objects[i]) == nullptr) {
                slot = &command->objects[i];
                break;
            }
        }
        if (slot == nullptr) return true;  // the command's hit slots are full: nothing changes
        object = SpawnHitCmdObj(*battle, chara, block, owner, collision, false, index);
    }
    if (object == nullptr) return true;  // nothing could be spawned: nothing changes
    object->cmdId = cmdId;
    object->cmdHandle = command->handle;
    object->life = life;
    object->noRehit = alwaysHit ? 0 : 1;  // an always-hitting volume strikes on every frame
    object->active = 1;
    *slot = object->handle;
    return true;
}

bool OnMotEventCreateManualCmdObj(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    if (FindCharaActParam(owner) == nullptr) return true;
    CBattleManager* battle = GetBattleManager();
    BtlCharaWork* chara = FindMotEventBattleChara(owner);
    if (battle == nullptr || chara == nullptr) return false;
    // The kind and both values are read together or not at all.
    const bool given = call.paramCount >= 3;
    const uint8_t kind = given ? static_cast<uint8_t>(call.Int(0)) : 0u;
    const int32_t first = given ? call.Int(1) : 0;
    const int32_t second = given ? call.Int(2) : 0;
    SpawnManualCmdObj(*battle, *chara, &first, &second, kind);
    return true;
}

bool OnMotEventPlayCmdEffect(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    return PlayMotEventCmdPhase(call, call.Hash(0, 0), true);
}

bool OnMotEventPlayCmdBulletEffect(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    return PlayMotEventCmdPhase(call, call.Hash(0, 0), false);
}

bool OnMotEventPlayCmdEffectOffsetRot(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    if (call.paramCount < 3) return false;  // no settled rotation
    // The bullet is turned by the key's rotation; the phase effect keeps the command's own.
    const varo::TVector3 rotation(call.Float(0) * chara_mot_event_hit_detail::kMotEventDegToRad,
                                  call.Float(1) * chara_mot_event_hit_detail::kMotEventDegToRad,
                                  call.Float(2) * chara_mot_event_hit_detail::kMotEventDegToRad);
    return PlayMotEventCmdPhase(call, call.Hash(3, 0), true, &rotation);
}

bool OnMotEventPlayCmdEffectBulletByCmdId(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    CBattleManager* battle = GetBattleManager();
    BTL_CMD_INFO* command = battle != nullptr ? MotEventOwnerCommand(*battle, owner) : nullptr;
    if (command == nullptr) return false;
    const MotEventCmdEffKeywords keys = ParseMotEventCmdEffKeywords(call);
    if (keys.trance) {
        // A trance-only effect plays only while the command's character is in trance (battle
        // status 31, which is the trance mark of its status record).
        constexpr int32_t kTranceStatus = 31;
        const BtlCharaWork* chara = battle->GetChara(command->owner);
        if (chara == nullptr) return false;
        if (!chara_mot_event_hit_detail::MotEventCharaHasStatus(*chara, kTranceStatus)) return true;
    }
    if (keys.choiceCmdId != 0 && keys.choiceCmdId != command->cmdId) return true;
    CMD_EFFECT_START start;
    InitCmdBulletParam(&start);
    start.effect = FindCmdEffectData(keys.effectId);
    start.ownerObject = owner->GetSearchHandle();
    start.ownBattleChara = command->owner;
    StartNextCmdEffect(start);
    // A command model's key fires its bullet from where the model stands.
    CMD_HIT_EFFECT_VALUES values;
    if (FindCmdObjModelParam(owner) != nullptr) {
        const varo::TMatrix34& world = owner->GetWorldMatrix();
        values.position = varo::TVector3(world.m[0][3], world.m[1][3], world.m[2][3]);
        values.placeAtPosition = 1;
    }
    CreateCmdHitEffect(*battle, keys.effectId, *command, values);
    return true;
}

bool OnMotEventPlayCmdEffExecution(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    const MotEventCmdEffKeywords keys = ParseMotEventCmdEffKeywords(call);
    const BtlCharaWork* chara = FindMotEventBattleChara(owner);
    if (chara == nullptr || keys.effectId == 0) return false;
    // An angry-only effect starts only while the character is angry (battle status 30).
    constexpr int32_t kAngryStatus = 30;
    if (keys.angry && !chara_mot_event_hit_detail::MotEventCharaHasStatus(*chara, kAngryStatus)) return true;
    CMD_EFFECT_START start;
    InitCmdBulletParam(&start);
    start.effect = FindCmdEffectData(keys.effectId);
    start.ownerObject = owner->GetSearchHandle();
    start.ownBattleChara = chara->inUse;
    if (start.effect == nullptr) return false;
    // The effect strikes for the character with its attacker values for the effect id.
    SetCmdEffectHitOfChara(StartNextCmdEffect(start), keys.effectId, chara->inUse, 0.0f);
    return true;
}

namespace chara_mot_event_hit_detail {

// A bullet request of the owner's running command (from its action parameters): false without
// them; true otherwise, also when the list is full and the request is dropped.
bool PostMotEventBulletRequest(varo::CObject* owner, CmdBulletRequest request) {
    CBattleManager* battle = GetBattleManager();
    const BTL_CMD_INFO* command = FindCharaActParam(owner) != nullptr ? FindMotEventCommand(owner) : nullptr;
    if (battle == nullptr || command == nullptr) return false;
    request.effect = command->effectDefine;
    const BtlCharaWork* chara = battle->GetChara(command->owner);
    request.charaId = chara != nullptr ? chara->charaId : 0u;
    const BTL_CMD_TARGET& target = command->targets[0];
    const BtlCharaWork* targetChara = target.kind == 1 ? battle->GetChara(target.handle) : nullptr;
    request.targetCharaId = targetChara != nullptr ? targetChara->charaId : 0u;
    request.slot = command->phase;
    request.cmdHandle = command->handle;
    battle->m_bulletRequests.Post(request);
    return true;
}

}  // namespace chara_mot_event_hit_detail

bool OnMotEventBulletPreShotAttach(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    CmdBulletRequest request;
    request.kind = kCmdBulletRequestPreShotAttach;
    request.valueCount = static_cast<uint8_t>(call.paramCount < 3 ? call.paramCount : 3);
    for (uint32_t i = 0; i < request.valueCount; ++i) request.values[i] = call.Int(i);
    return chara_mot_event_hit_detail::PostMotEventBulletRequest(owner, request);
}

bool OnMotEventBulletInertia(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    CmdBulletRequest request;
    request.kind = kCmdBulletRequestInertia;
    if (call.paramCount >= 2) {
        request.factors[0] = call.Float(0);
        request.factors[1] = call.Float(1);
    }
    return chara_mot_event_hit_detail::PostMotEventBulletRequest(owner, request);
}

bool OnMotEventBulletInertiaVec(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    CmdBulletRequest request;
    request.kind = kCmdBulletRequestInertia;
    if (call.paramCount >= 3) {
        for (uint32_t i = 0; i < 3; ++i) request.vector[i] = call.Float(i);
        request.vectorGiven = 1;
    }
    return chara_mot_event_hit_detail::PostMotEventBulletRequest(owner, request);
}

bool OnMotEventPlayCmdObjModel(varo::CObject* owner, const varo::ParamValue* args, uint32_t count) {
    const MotEventCall call = MakeMotEventCall(owner, args, count);
    CBattleManager* battle = GetBattleManager();
    if (battle == nullptr) return false;
    // A character's running command in its phase; a Funya's unit command in the Funya slot.
    BTL_CMD_INFO* command = nullptr;
    uint8_t slot = 0;
    if (FindCharaActParam(owner) != nullptr) {
        command = FindMotEventCommand(owner);
        slot = command != nullptr ? command->phase : 0;
    } else {
        bool funya = false;
        command = MotEventFunyaCommand(*battle, owner, funya);
        slot = chara_mot_event_hit_detail::kFunyaCmdSlot;
    }
    if (command == nullptr) return false;
    if (SpawnBtlCmdObjModelOfCmd(*battle, *command, slot, call.Hash(0, 0)) == 0) return false;
    ++command->eventObjCount;  // the next model of the command takes the next name
    return true;
}

}  // namespace vesk
