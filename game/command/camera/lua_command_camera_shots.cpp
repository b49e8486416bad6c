// The "funcLuaCameraCommand" commands that start and stop the pick-up shot, slow the world for a
// span, ask the battle to hold its characters while the super camera runs, and set the battle
// camera's elevation limits.
#include <cstdint>
#include <cstring>

#include "engine/app/time_scale_fade.h"
#include "engine/camera/camera_list.h"
#include "engine/foundation/hash.h"
#include "engine/object/object.h"
#include "engine/object/search_list.h"
#include "game/battle/battle_manager.h"
#include "game/camera/camera_ctrl_battle.h"
#include "game/command/camera/lua_command_camera_handlers.h"
#include "game/world/game_world.h"

namespace vesk::cmd_camera {

using varo::operator""_h;

namespace camera_shot_detail {

// An event value carrying a float: its bits in the low word, as the pick-up controller reads it.
uint64_t FloatWord(float value) {
    uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace camera_shot_detail

// (time, object handle, [flag, number, alt centre, height, distance, pitch]): the shot on the
// object's name; the optional settings go only as far as the script gave them.
bool CMND_PICKUP_CAM_PLAY(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 2) return false;
    const varo::CObject* object = varo::FindObjectBySearchHandle(static_cast<uint32_t>(context->GetInt(1)));
    if (object == nullptr) return false;
    uint64_t words[9] = {};
    words[0] = camera_shot_detail::FloatWord(context->GetFloat(0));
    words[1] = static_cast<uint32_t>(object->GetNameCrc());
    words[2] = argumentCount >= 3 && context->GetBool(2) ? 1u : 0u;
    words[3] = camera_shot_detail::FloatWord(argumentCount >= 4 ? context->GetFloat(3) : 0.0f);
    words[4] = "lua_command"_h;
    int32_t count = 5;
    if (argumentCount >= 5) words[count++] = static_cast<uint32_t>(context->GetInt(4));
    for (uint32_t k = 5; k < 8 && k < argumentCount; ++k) words[count++] = camera_shot_detail::FloatWord(context->GetFloat(k));
    varo::SendMainCameraEvent("PlayPickUpCamera"_h, words, count);
    return true;
}

bool CMND_PICKUP_CAM_STOP(varo::LuaCommandContext*, uint32_t) {
    varo::SendMainCameraEvent("StopPickUpCamera"_h, nullptr, 0);
    return true;
}

// Ends the shot a script started (the controller leaves a shot of another owner alone).
bool CMND_PICKUP_CAM_END(varo::LuaCommandContext*, uint32_t) {
    uint64_t owner = "lua_command"_h;
    varo::SendMainCameraEvent("EndPickUpCamera"_h, &owner, 1);
    return true;
}

// (scale, duration, delay): the world runs at `scale` at once, holds it for `delay` and comes back
// to normal speed over `duration`. Without a field there is no world clock to slow: false.
bool CMND_PLAY_SLOW(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 3) return false;
    CScnGameWorld* world = GetScnGameWorld();
    if (world == nullptr) return false;
    varo::TimeScaleFade& fade = world->GetTimeScaleFade();
    fade.Init(context->GetFloat(0));
    fade.delay = 0.0f;
    fade.StartFade(1.0f, context->GetFloat(1));
    fade.delay = context->GetFloat(2);
    return true;
}

// (lower, upper) in degrees: the battle camera's elevation limits, each turned into radians and
// wrapped into (-pi, pi]. Without the battle camera there is nothing to limit: false.
bool CMND_BATTLE_CAM_SET_LIMIT_ROT_X(varo::LuaCommandContext* context, uint32_t argumentCount) {
    constexpr float kDegToRad = 0.017453292f;
    if (argumentCount < 2) return false;
    auto* camera = dynamic_cast<CCameraCtrlBattle*>(varo::FindCameraComponent("CCameraCtrlBattle"_h));
    if (camera == nullptr) return false;
    camera->SetWrappedYawPitch(context->GetFloat(0) * kDegToRad, context->GetFloat(1) * kDegToRad);
    return true;
}

// ([side mask = 127, protect = true, hold = true]): what the battle does with its characters while
// the super camera runs; it takes the request when the shot plays.
bool CMND_SAIYA_CAM_BTL_CTRL_STOP(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CBattleManager* battle = GetBattleManager();
    if (battle == nullptr) return true;
    CBattleManager::SUPER_MODE_REQUEST& request = battle->m_superMode;
    request.sideMask = argumentCount >= 1 ? static_cast<uint32_t>(context->GetInt(0)) : 127u;
    request.protect = argumentCount >= 2 ? (context->GetBool(1) ? 1 : 0) : 1;
    request.hold = argumentCount >= 3 ? (context->GetBool(2) ? 1 : 0) : 1;
    request.pending = 1;
    return true;
}

}  // namespace vesk::cmd_camera
