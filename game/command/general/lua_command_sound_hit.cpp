// The "funcLuaCommand" sound play-handle commands and the two geometric hit tests scripts ask for:
// two spheres against each other and a ray cast into the physics scene.
#include <cmath>

#include "engine/foundation/math_types.h"
#include "engine/physics/ray_query.h"
#include "game/command/general/lua_command_general_handlers.h"
#include "game/sound/game_sound_manager.h"

namespace vesk::cmd_general {

// (cue id, x, y, z optional as a group) → the play handle, 0 when nothing plays. With a position
// the cue plays as one source there; absent y and z read as 0.
bool CMND_SND_PLAY(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const uint32_t cue = context->GetNumber(0);
    CGameSoundManager* manager = GetGameSoundManager();
    if (argumentCount == 1) return context->PushUnsigned(PlayGameSoundCue(manager, nullptr, cue, nullptr));
    varo::SOUND_POINT point{};
    point.position = varo::TVector4(context->GetFloat(1), argumentCount >= 3 ? context->GetFloat(2) : 0.0f,
                                    argumentCount >= 4 ? context->GetFloat(3) : 0.0f, 0.0f);
    GAME_SOUND_PARAM params;
    params.points = &point;
    params.pointCount = 1;
    return context->PushUnsigned(PlayGameSoundCue(manager, nullptr, cue, &params));
}

bool CMND_SND_STOP(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const uint32_t handle = context->GetNumber(0);
    if (handle == 0) return context->PushBool(false);
    StopGameSound(handle, 0.0f);
    return context->PushBool(true);
}

// Pause and resume queue their request only for a play the sound manager still knows; a stale
// handle is no failure for the script (the sound has simply ended).
bool CMND_SND_PAUSE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const uint32_t handle = context->GetNumber(0);
    if (handle == 0) return context->PushBool(false);
    PauseGameSound(handle);
    return context->PushBool(true);
}

bool CMND_SND_RESUME(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    const uint32_t handle = context->GetNumber(0);
    if (handle == 0) return context->PushBool(false);
    ResumeGameSound(handle);
    return context->PushBool(true);
}

bool CMND_SND_IS_PLAYING(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1) return false;
    return context->PushBool(IsGameSoundValid(context->GetNumber(0)));
}

// The current music stops (with the given fade, else none) and is forgotten.
bool CMND_SND_BGM_CLOSE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CGameSoundManager* manager = GetGameSoundManager();
    if (manager == nullptr) return true;
    const float fade = argumentCount >= 1 ? context->GetFloat(0) : 0.0f;
    const uint32_t handle = manager->GetBgmHandle();
    if (handle != 0) StopGameSound(handle, fade);
    manager->StopBgm(fade);
    return true;
}

bool CMND_SND_BGM_UPDATE(varo::LuaCommandContext*, uint32_t) {
    if (CGameSoundManager* manager = GetGameSoundManager()) manager->UpdateBgm(true, false);
    return true;
}

// (centre a, radius a, centre b, radius b) → whether the spheres overlap; touching is no hit.
bool CMND_IS_HIT_CHECK_SPHERE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 8) return false;
    const float dx = context->GetFloat(0) - context->GetFloat(4);
    const float dy = context->GetFloat(1) - context->GetFloat(5);
    const float dz = context->GetFloat(2) - context->GetFloat(6);
    const float reach = context->GetFloat(3) + context->GetFloat(7);
    return context->PushBool(reach * reach > dx * dx + dy * dy + dz * dz);
}

// (origin, vector, filter flags) → hit, x, y, z: the first hit along the vector, else its end.
// A zero vector casts nothing and answers the origin.
bool CMND_GET_RAYCAST_HIT_POS(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 7) return false;
    const float origin[3] = {context->GetFloat(0), context->GetFloat(1), context->GetFloat(2)};
    const float vector[3] = {context->GetFloat(3), context->GetFloat(4), context->GetFloat(5)};
    const float length = std::sqrt(vector[0] * vector[0] + vector[1] * vector[1] + vector[2] * vector[2]);
    auto push = [context](bool hit, float x, float y, float z) {
        return context->PushBool(hit) && context->PushFloat(x) && context->PushFloat(y) && context->PushFloat(z);
    };
    if (!(length > 0.0f) || !std::isfinite(length)) return push(false, origin[0], origin[1], origin[2]);
    const uint32_t filter[4] = {static_cast<uint32_t>(context->GetInt(6)), 0, 0, 0};
    varo::RAY_QUERY_INFO query;
    varo::InitRaycastQuery(query, varo::TVector4(origin[0], origin[1], origin[2], 1.0f),
                           varo::TVector4(vector[0] / length, vector[1] / length, vector[2] / length, 0.0f), length,
                           filter, varo::kRayOutPosition, 0.0f);
    varo::RAY_HIT_RESULT result;
    varo::ClearHitResult(result);
    if (varo::RaycastQuery(query, &result, 1) != 0)
        return push(true, result.position.x, result.position.y, result.position.z);
    return push(false, origin[0] + vector[0], origin[1] + vector[1], origin[2] + vector[2]);
}

}  // namespace vesk::cmd_general
