// The "funcLuaCameraCommand" commands on camera 0 itself: the player's control of it, warps and
// recalculation, its eye, look-at point, field of view and roll, and the field's rail-camera
// switch. Every command that needs the camera answers false without one.
#include <cstdint>

#include "engine/camera/camera_list.h"
#include "engine/foundation/hash.h"
#include "game/command/camera/lua_command_camera_handlers.h"
#include "game/world/game_world.h"

namespace vesk::cmd_camera {

using varo::operator""_h;

namespace camera_view_detail {

varo::TVector3 ReadCameraPoint(varo::LuaCommandContext* context, int32_t first) {
    return varo::TVector3(context->GetFloat(first), context->GetFloat(first + 1), context->GetFloat(first + 2));
}

bool PushCameraPoint(varo::LuaCommandContext* context, const varo::TVector3& point) {
    context->ReserveResults(3);
    context->PushFloat(point.x);
    context->PushFloat(point.y);
    return context->PushFloat(point.z);
}

}  // namespace camera_view_detail

using namespace camera_view_detail;

// (on): whether the player may turn the camera, to every controller that listens.
bool CMND_CAM_USER_ENABLE(varo::LuaCommandContext* context, uint32_t argumentCount) {
    if (argumentCount < 1 || varo::GetCamera(0) == nullptr) return false;
    uint64_t on = context->GetBool(0) ? 1u : 0u;
    varo::SendMainCameraEvent("EnableUserControl"_h, &on, 1);
    return true;
}

// (eye x, y, z, look-at x, y, z, [flag]).
bool CMND_CAM_WARP(varo::LuaCommandContext* context, uint32_t argumentCount) {
    varo::CCamera* camera = varo::GetCamera(0);
    if (argumentCount < 6 || camera == nullptr) return false;
    camera->SendWarpCamera(ReadCameraPoint(context, 0), ReadCameraPoint(context, 3),
                           argumentCount >= 7 && context->GetBool(6));
    return true;
}

// ([flag]).
bool CMND_CAM_RECALC(varo::LuaCommandContext* context, uint32_t argumentCount) {
    varo::CCamera* camera = varo::GetCamera(0);
    if (camera == nullptr) return false;
    camera->SendRecalcCamera(argumentCount >= 1 && context->GetBool(0), false);
    return true;
}

bool CMND_CAM_GET_CAM_POS(varo::LuaCommandContext* context, uint32_t) {
    const varo::CCamera* camera = varo::GetCamera(0);
    return camera != nullptr && PushCameraPoint(context, camera->GetGlobalPos());
}

bool CMND_CAM_GET_CAM_REF(varo::LuaCommandContext* context, uint32_t) {
    const varo::CCamera* camera = varo::GetCamera(0);
    return camera != nullptr && PushCameraPoint(context, camera->GetGlobalRef());
}

bool CMND_CAM_GET_CAM_FOV(varo::LuaCommandContext* context, uint32_t) {
    const varo::CCamera* camera = varo::GetCamera(0);
    return camera != nullptr && context->PushFloat(camera->GetFov());
}

bool CMND_CAM_GET_CAM_ROLL(varo::LuaCommandContext* context, uint32_t) {
    const varo::CCamera* camera = varo::GetCamera(0);
    return camera != nullptr && context->PushFloat(camera->GetRoll());
}

// (x, y, z): the eye. The same eye again leaves the change counters alone, so nothing downstream
// rebuilds for a script that sets the camera every frame.
bool CMND_CAM_SET_CAM_POS(varo::LuaCommandContext* context, uint32_t argumentCount) {
    varo::CCamera* camera = varo::GetCamera(0);
    if (argumentCount < 3 || camera == nullptr) return false;
    const varo::TVector3 eye = ReadCameraPoint(context, 0);
    const varo::TVector3& now = camera->GetEye();
    if (eye.x != now.x || eye.y != now.y || eye.z != now.z) camera->SetEye(eye);
    return true;
}

bool CMND_CAM_SET_CAM_REF(varo::LuaCommandContext* context, uint32_t argumentCount) {
    varo::CCamera* camera = varo::GetCamera(0);
    if (argumentCount < 3 || camera == nullptr) return false;
    camera->SetRef(ReadCameraPoint(context, 0));
    return true;
}

// (radians).
bool CMND_CAM_SET_CAM_FOV(varo::LuaCommandContext* context, uint32_t argumentCount) {
    varo::CCamera* camera = varo::GetCamera(0);
    if (argumentCount < 1 || camera == nullptr) return false;
    camera->SetFov(context->GetFloat(0));
    return true;
}

// (radians).
bool CMND_CAM_SET_CAM_ROLL(varo::LuaCommandContext* context, uint32_t argumentCount) {
    varo::CCamera* camera = varo::GetCamera(0);
    if (argumentCount < 1 || camera == nullptr) return false;
    camera->SetRoll(context->GetFloat(0));
    return true;
}

// (off): while set the field runs no rail camera. Without a field there is no switch: false.
bool CMND_CAM_RAIL_CAMERA_SETTING(varo::LuaCommandContext* context, uint32_t argumentCount) {
    CScnGameWorld* world = GetScnGameWorld();
    if (argumentCount < 1 || world == nullptr) return false;
    world->GetCameraFlags().railOff = context->GetBool(0);
    return true;
}

bool CMND_CAM_RAIL_CAMERA_DISABLE_FLAG(varo::LuaCommandContext*, uint32_t) {
    CScnGameWorld* world = GetScnGameWorld();
    return world != nullptr && world->GetCameraFlags().railOff;
}

}  // namespace vesk::cmd_camera
