// The "funcLuaCommand" commands that play a sound with a life or through a fade, hold a play for a
// time, load, unload and run effects by id, give a running battle command another command effect
// definition (rebuilding its hit parameter block) and play a motion on a command object.
#include <cstdint>

#include "engine/effect/effect_manager.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math_types.h"
#include "engine/model/animation.h"
#include "engine/model/play_anime.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/battle/battle_manager.h"
#include "game/battle/btl_cmd_list.h"
#include "game/battle/btl_hit_param.h"
#include "game/battle/cmd_effect_seq.h"
#include "game/command/lua_command_general_handlers.h"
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

// (command effect definition id, battle command handle): the command takes the definition and
// its hit parameter block is built again from the defaults for that id.
bool CMND_CHANGE_CMD_EFF_DEF_INFO(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    CBattleManager* battle = GetBattleManager();
    BTL_CMD_INFO* cmd = battle != nullptr ? battle->GetCmdInfo(context->GetNumber(1)) : nullptr;
    if (cmd == nullptr) return context->PushBool(false);
    const uint32_t defineId = context->GetNumber(0);
    const CmdEffDefineInfo* define = FindCmdEffectData(defineId);
    if (define == nullptr) return false;
    cmd->effectDefine = define;
    const BtlHitParam defaults;
    BuildBtlHitParam(defineId, defaults, cmd->hitParam);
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
