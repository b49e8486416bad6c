// The map gimmick commands that play and steer effects: plays at a point or on an object's model
// node, command effects on a character, stage and motion changes, fade-outs, deletion, resource
// loads and the wait list the field states wait on. The script names an effect by its object's
// search handle; a handle whose effect is gone changes nothing and gives the script true. The play
// and load commands given too few arguments push false and answer false.
#include "engine/effect/effect_manager.h"
#include "engine/effect/effect_obj_component.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/battle/bullets/cmd_effect_seq.h"
#include "game/command/lua_command_args.h"
#include "game/command/gimmick/lua_command_gimmick_handlers.h"
#include "game/effect/game_effect_manager.h"
#include "game/map/gimmicks/map_gimmick_ref.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"

namespace vesk::cmd_gimmick {
namespace gimmick_effect_commands_detail {

// The attachment modes a script may give; anything else keeps the request's "none".
constexpr uint32_t kEffectModeLimit = 4;
// The plain plays mark their request; the fade play leaves the mark clear.
constexpr uint8_t kPlainPlayFlag = 1;
// The mode word of a command effect a gimmick starts on its character: the phase that plays.
constexpr uint32_t kGimmickCmdEffectMode = 2;
// The load state the loading query asks about: any effect still loading.
constexpr uint32_t kAnyEffectLoading = 2;

varo::CObject* EffectSearchObject(uint32_t handle) {
    varo::IObjectSearch* search = varo::GetObjectSearch();
    return search != nullptr && handle != 0 ? search->Get(handle) : nullptr;
}

// The engine object at `position`, or the gimmick's own object when the argument is absent.
varo::CObject* EffectTargetObject(const varo::LuaCommandContext* context, uint32_t argc, uint32_t position) {
    const uint32_t handle = argc > position ? context->GetNumber(static_cast<int32_t>(position))
                                            : ReadLuaHandleGlobal(context, "thisObjHdl");
    return EffectSearchObject(handle);
}

varo::CEffectObjComponent* EffectOfArg(const varo::LuaCommandContext* context, int32_t position) {
    const uint32_t handle = context->GetNumber(position);
    return handle != 0 ? varo::GetEffectComponent(handle) : nullptr;
}

// Plays the request and gives the script the new effect's handle; a play that made nothing gives
// the script true alone.
bool PlayAndPush(varo::LuaCommandContext* context, varo::EFFECT_PLAY_PARAM& request, uint8_t playFlag) {
    request.flagA = playFlag;
    varo::CEffectObjComponent* effect = varo::CreateEffect(request);
    const varo::CObject* object = effect != nullptr ? effect->GetObject() : nullptr;
    if (object == nullptr || object->GetSearchHandle() == 0) return true;
    return context->PushUnsigned(object->GetSearchHandle());
}

}  // namespace gimmick_effect_commands_detail

using namespace gimmick_effect_commands_detail;

bool GimPlayEffect(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 4) {
        context->PushBool(false);
        return false;
    }
    varo::EFFECT_PLAY_PARAM request;
    varo::InitEffectPlayParam(&request);
    request.effectId = GetLuaHashArg(context, 0);
    request.position = varo::TVector3(context->GetFloat(1), context->GetFloat(2), context->GetFloat(3));
    // A rotation needs all four numbers: with three the identity stays.
    if (argc > 7) {
        request.rotation =
            varo::TVector4(context->GetFloat(4), context->GetFloat(5), context->GetFloat(6), context->GetFloat(7));
    }
    if (argc > 8) {
        const uint32_t mode = context->GetNumber(8);
        if (mode < kEffectModeLimit) request.startStage = static_cast<uint8_t>(mode);
    }
    for (uint32_t k = 0; k < 3; ++k) {
        if (argc > 9 + k) request.stages[k].motionHash = GetLuaHashArg(context, static_cast<int32_t>(9 + k));
    }
    return PlayAndPush(context, request, kPlainPlayFlag);
}

bool GimPlayFadeEffect(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) {
        context->PushBool(false);
        return false;
    }
    varo::EFFECT_PLAY_PARAM request;
    varo::InitEffectPlayParam(&request);
    request.effectId = GetLuaHashArg(context, 0);
    return PlayAndPush(context, request, 0);
}

// (effect, node name, [object]): one effect following the node of the object's model that has
// the name (a model's node names are unique); an object without such a node plays nothing.
// Nothing is pushed.
bool GimPlayEffectLocate(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 2) return false;
    varo::CObject* owner = EffectTargetObject(context, argc, 2);
    const uint32_t node = GetLuaHashArg(context, 1);
    const uint32_t found = owner != nullptr && node != 0 ? owner->FindNode(node) & 0xFFFFu : 0u;
    if (found == 0 || found == 0xFFFFu) return true;
    varo::EFFECT_PLAY_PARAM request;
    varo::InitEffectPlayParam(&request);
    request.effectId = GetLuaHashArg(context, 0);
    request.attachBone = node;
    request.attachTarget = owner->GetNameCrc();
    request.flagA = kPlainPlayFlag;
    varo::CreateEffect(request);
    return true;
}

bool GimPlayEffectAttach(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 2) return false;
    const varo::CObject* owner = EffectTargetObject(context, argc, 6);
    if (owner == nullptr) return true;
    varo::EFFECT_PLAY_PARAM request;
    varo::InitEffectPlayParam(&request);
    request.effectId = GetLuaHashArg(context, 0);
    request.attachBone = GetLuaHashArg(context, 1);
    request.attachTarget = owner->GetNameCrc();
    if (argc > 2) request.startStage = static_cast<uint8_t>(context->GetNumber(2));
    if (argc > 5) {
        // Only the names given as non-zero replace the stage motions.
        for (uint32_t k = 0; k < 3; ++k) {
            const uint32_t name = GetLuaHashArg(context, static_cast<int32_t>(3 + k));
            if (name != 0) request.stages[k].motionHash = name;
        }
    }
    return PlayAndPush(context, request, kPlainPlayFlag);
}

bool GimPlayCmdEffect(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr || !world->GetMapObjects().IsCreated()) return true;
    const MapObject* record = GetLuaCharaHandleArg(context, argc, world->GetMapObjects(), 1);
    const varo::CObject* chara = record != nullptr ? FindMapObjectCharaObject(*record) : nullptr;
    if (chara == nullptr) return true;
    CMD_EFFECT_START start;
    InitCmdBulletParam(&start);
    start.owner = record->handle;
    start.ownerObject = chara->GetSearchHandle();
    start.mode = kGimmickCmdEffectMode;
    start.effect = FindCmdEffectData(GetLuaHashArg(context, 0));
    const varo::CObject* effect = StartNextCmdEffect(start);
    return context->PushUnsigned(effect != nullptr ? effect->GetSearchHandle() : 0);
}

bool GimDeleteEffect(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    // Only a number names an effect: a handle given as text deletes nothing.
    if (!context->IsNumber(0)) return true;
    if (varo::CEffectObjComponent* effect = EffectOfArg(context, 0)) {
        if (varo::CObject* object = effect->GetObject()) object->RequestDelete();
    }
    return true;
}

bool GimChangeEffectState(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 2) return false;
    varo::CEffectObjComponent* effect = EffectOfArg(context, 0);
    const uint32_t state = context->GetNumber(1);
    if (effect == nullptr || state >= 3) return true;
    effect->SetCurrentStage(static_cast<uint8_t>(state));
    varo::PlayAnimeOnObject(effect);
    return true;
}

bool GimChangeEffectMotName(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 4) return false;
    varo::CEffectObjComponent* effect = EffectOfArg(context, 0);
    if (effect == nullptr) return true;
    for (uint32_t k = 0; k < 3; ++k)
        effect->SetStage(k, GetLuaHashArg(context, static_cast<int32_t>(1 + k)), effect->GetStage(k).kind);
    return true;
}

bool GimHoldEffect(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    const uint32_t handle = context->GetNumber(0);
    if (handle != 0) varo::SetEffectFadeOut(handle, argc > 1 ? context->GetFloat(1) : 0.0f);
    return true;
}

bool GimLoadEffect(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) {
        context->PushBool(false);
        return false;
    }
    const uint32_t id = GetLuaHashArg(context, 0);
    if (id != 0) varo::LoadEffectResource(id);
    return true;
}

bool GimIsLoadingEffect(varo::LuaCommandContext* context, uint32_t) {
    return context->PushBool(varo::QueryEffectLoadState(kAnyEffectLoading, 0));
}

bool GimUnloadEffect(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) {
        context->PushBool(false);
        return false;
    }
    const uint32_t id = GetLuaHashArg(context, 0);
    varo::ReleaseEffectResource(&id);
    return true;
}

bool GimGetEffectObjHdl(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    const uint32_t handle = context->GetNumber(0);
    const varo::CObject* object = handle != 0 ? varo::GetEffectObject(handle) : nullptr;
    if (object == nullptr) return true;
    return context->PushUnsigned(object->GetSearchHandle());
}

bool GimRegistWaitPlayEff(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    // A full wait list ignores the handle (the manager's rule).
    const uint32_t handle = context->GetNumber(0);
    if (handle != 0) GetEffectManager().RegisterWaitPlay(handle);
    return true;
}

}  // namespace vesk::cmd_gimmick
