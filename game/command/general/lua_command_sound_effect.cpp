// The "funcLuaCommand" commands that play a sound with a life or through a fade, hold a play for a
// time, load, unload and run effects by id, give a running battle command another command effect
// definition (rebuilding its hit parameter block) and then land its hit on a whole side or play
// one of the definition's effects for it, play the heal glitter on the party, and play a motion
// on a command object.
#include <cstdint>

#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math_types.h"
#include "engine/model/anime/animation.h"
#include "engine/model/anime/play_anime.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/battle/commands/battle_cmd_eff_param.h"
#include "game/data/battle/cmd_eff_config.h"
#include "game/battle/battle_manager.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/battle/hits/btl_hit_info.h"
#include "game/battle/hits/btl_hit_param.h"
#include "game/battle/bullets/cmd_eff_place.h"
#include "game/battle/bullets/cmd_effect_seq.h"
#include "game/battle/hits/cmd_target_part.h"
#include "game/battle/fighters/party_hp_recovery.h"
#include "game/command/general/lua_command_general_handlers.h"
#include "game/sound/game_sound_manager.h"

namespace vesk::cmd_general {

// (cue id): a play that ends when its life runs out; CMND_SND_HOLD keeps it alive.
bool CMND_SND_PLAY_ENABLE_LIFE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    GAME_SOUND_PARAM params;
    params.timedStop = 1;
    return context->PushUnsigned(PlayGameSoundCue(GetGameSoundManager(), nullptr, context->GetNumber(0), &params));
}

// (cue id): a play that is heard while the screen is faded out.
bool CMND_SND_PLAY_ENABLE_FADE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    GAME_SOUND_PARAM params;
    params.playWhileFadedOut = 1;
    return context->PushUnsigned(PlayGameSoundCue(GetGameSoundManager(), nullptr, context->GetNumber(0), &params));
}

// (play handle, [seconds = 0]): the play stops once the time has run out. A play that has ended
// is no failure for the script.
bool CMND_SND_HOLD(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const uint32_t handle = context->GetNumber(0);
    if (handle == 0) return context->PushBool(false);
    if (IsGameSoundValid(handle)) SetGameSoundStopTimer(handle, argumentCount >= 2 ? context->GetFloat(1) : 0.0f);
    return context->PushBool(true);
}

bool CMND_LOAD_EFFECT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const uint32_t id = context->GetNumber(0);
    if (id != 0) varo::LoadEffectResource(id);
    return true;
}

bool CMND_UNLOAD_EFFECT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const uint32_t id = context->GetNumber(0);
    varo::ReleaseEffectResource(&id);
    return true;
}

// (effect id, [x, y, z], [rotation x, y, z as Euler angles]): the effect at the place, full size.
bool CMND_RUN_EFFECT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    varo::EFFECT_PLAY_PARAM request;
    varo::InitEffectPlayParam(&request);
    request.effectId = context->GetNumber();
    float values[6] = {};
    for (float& value : values) value = context->HasMore() ? context->GetFloat() : 0.0f;
    request.position = varo::TVector3(values[0], values[1], values[2]);
    request.rotation = varo::TVector4(values[3], values[4], values[5], varo::kEulerRotationMarker);
    request.scale = varo::TVector3(1.0f, 1.0f, 1.0f);
    request.startStage = 255;
    request.transformMode = 7;
    varo::CreateEffect(request);
    return true;
}

namespace sound_effect_detail {

// What a definition change answers the script: a command that took the definition, or the
// command's absence (the script is told false) or a definition that does not exist (false).
struct CmdDefineChange {
    BTL_CMD_INFO* cmd = nullptr;
    bool pushedFalse = false;
};

// (definition id, command handle) at `first`: the command takes the definition and its hit
// parameter block is built again from the defaults for that id.
CmdDefineChange ChangeCmdDefine(varo::LuaCommandContext* context, uint32_t first) {
    CmdDefineChange change;
    CBattleManager* battle = GetBattleManager();
    BTL_CMD_INFO* cmd = battle != nullptr ? battle->GetCmdInfo(context->GetNumber(first + 1)) : nullptr;
    if (cmd == nullptr) {
        change.pushedFalse = context->PushBool(false);
        return change;
    }
    const uint32_t defineId = context->GetNumber(first);
    const CmdEffDefineInfo* define = FindCmdEffectData(defineId);
    if (define == nullptr) return change;
    cmd->effectDefine = define;
    const BtlHitParam defaults;
    BuildBtlHitParam(defineId, defaults, cmd->hitParam);
    change.cmd = cmd;
    return change;
}

// The group a definition's target kind picks among the battle characters: kind 4 the party
// side's bits, kind 5 the enemy side's; 0 (no one) for any other kind.
uint32_t DefineTargetSides(const CmdEffDefineInfo& define) {
    constexpr int32_t kTargetPartySide = 4;
    constexpr int32_t kTargetEnemySide = 5;
    if (define.value4 == kTargetPartySide) return kBtlSidePartyMask;
    if (define.value4 == kTargetEnemySide) return kBtlSideEnemyMask;
    return 0;
}

}  // namespace sound_effect_detail

// (command effect definition id, battle command handle): the command takes the definition and
// its hit parameter block is built again from the defaults for that id.
bool CMND_CHANGE_CMD_EFF_DEF_INFO(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    const sound_effect_detail::CmdDefineChange change = sound_effect_detail::ChangeCmdDefine(context, 0);
    return change.cmd != nullptr || change.pushedFalse;
}

// (definition id, command handle): as a definition change, then the command's hit lands at once
// on every battle character of the side the definition's target kind names.
bool CMND_REGIST_HIT_INFO_EXEC(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    const sound_effect_detail::CmdDefineChange change = sound_effect_detail::ChangeCmdDefine(context, 0);
    if (change.cmd == nullptr) return change.pushedFalse;
    CBattleManager* battle = GetBattleManager();
    const BTL_CMD_INFO& cmd = *change.cmd;
    const uint32_t sides = sound_effect_detail::DefineTargetSides(*cmd.effectDefine);
    for (const BtlCharaWork& chara : battle->m_charas) {
        if (chara.inUse == 0 || (chara.sideFlags & sides) == 0) continue;
        BtlHitRequest hit;
        InitBtlHitReq(hit);
        hit.cmdId = cmd.cmdId;
        hit.cmdHandle = cmd.handle;
        hit.hitParam = cmd.hitParam;
        hit.attacker = cmd.owner;
        hit.targetId = chara.inUse;
        hit.targetKind = kHitTargetChara;
        battle->m_hitManager.RegisterBtlHit(hit);
    }
    return true;
}

// (effect number, definition id, command handle): as a definition change, then the definition's
// effect of that number plays for the command from its owner toward its main target (aimed at the
// collision part the target names); the effect carries the command's hit data, and a definition
// with an event-hit hook makes its hit objects at once.
bool CMND_BTL_CMD_OBJ_PLAY_EFFECT(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) return false;
    const sound_effect_detail::CmdDefineChange change = sound_effect_detail::ChangeCmdDefine(context, 1);
    if (change.cmd == nullptr) return change.pushedFalse;
    CBattleManager& battle = *GetBattleManager();
    BTL_CMD_INFO& cmd = *change.cmd;
    const uint32_t number = context->GetNumber(0);
    if (number >= 8) return true;  // a definition holds eight effects
    CMD_EFF_PHASE_PLAY record;
    record.cmdEffDef = cmd.effectDefine;
    record.phase = static_cast<uint8_t>(number);
    record.ownBattleChara = cmd.owner;
    record.playCmd = cmd.handle;
    if (const BtlCharaWork* owner = battle.GetChara(cmd.owner)) record.ownChara = owner->objectHandle;
    const BTL_CMD_TARGET& target = cmd.targets[0];
    if (const BtlCharaWork* chara = target.kind == kCmdTargetBattleChara ? battle.GetChara(target.handle) : nullptr) {
        record.targetBattleChara = chara->inUse;
        record.targetChara = chara->objectHandle;
    }
    if (target.kind == kCmdTargetEngineObject) record.targetObject = target.handle;
    record.targetPart = ResolveTargetPartIndex(target);
    varo::CEffectObjComponent* effect = PlayCmdEffectPhase(record);
    varo::CObject* object = effect != nullptr ? effect->GetObject() : nullptr;
    if (object == nullptr) return true;
    const uint32_t handle = cmd.handle;
    cmd.phaseEffect[4] = object->GetSearchHandle();
    if (!SetCmdObjHitFromCmd(object, cmd)) return true;
    CBattleCmdEffParam* param = FindOrAddCmdEffParam(object);
    param->cmdByte = cmd.byteValue;
    if (cmd.effectDefine->callbackId != 0) OnCmdEventHit(battle, battle.GetCmdInfo(handle), param, object);
    return true;
}

// The heal glitter on every party member standing in the field.
bool CMND_RUN_HEAL_EFFECT_TO_ALL_PARTY(varo::LuaCommandContext*, uint32_t) {
    RunPartyHealEffect();
    return true;
}

// (object handle, motion hash, play flags, track): the motion on the object's animation, any hold
// or ramp of the animation let go; the play handle, 0 when the play has already run to its end.
bool CMND_BTL_CMD_OBJ_PLAY_MOTION(varo::LuaCommandContext* context, uint32_t argumentCount) {
    using varo::operator""_h;
    if (argumentCount < 4) return false;
    varo::CObject* object = varo::FindObjectBySearchHandle(context->GetNumber(0));
    auto* animation =
        object != nullptr ? dynamic_cast<varo::gmdCAnimation*>(object->FindProperty("gmdCAnimation"_h, false)) : nullptr;
    if (animation == nullptr) return context->PushBool(false);
    const uint32_t motion = context->GetNumber(1);
    const uint32_t resource = 0;
    uint32_t handle = 0;
    animation->PlayAnime(&handle, motion, static_cast<uint32_t>(context->GetInt(2)),
                         static_cast<uint8_t>(context->GetInt(3)), 0, resource);
    animation->SetHoldAndRamp(0.0f, 0.0f);
    if (handle == 0) return context->PushBool(false);
    const varo::gmdCObjPlayAnime* player = animation->GetPlayer();
    const varo::PLAY_MANAGE_INFO* entry = player != nullptr ? player->GetEntry(handle) : nullptr;
    return context->PushUnsigned(entry != nullptr && entry->m_reachedEnd != 0 ? 0u : handle);
}

}  // namespace vesk::cmd_general
