// The map gimmick commands that take over the field camera: the gimmick camera switched on where
// the camera stands and steered by the script (its base, orbit, look-at point, field of view and
// turn axis), a shake, and the hand-back to the chase camera through the interpolating camera.
// Each controller is found on the main camera by its class; a missing one changes nothing and the
// script gets true with nothing pushed.
#include "engine/camera/camera.h"
#include "engine/camera/camera_list.h"
#include "engine/foundation/euler.h"
#include "game/camera/camera_ctrl_chase.h"
#include "game/camera/camera_ctrl_gimmick.h"
#include "game/camera/camera_ctrl_interpolate.h"
#include "game/camera/camera_ctrl_shake.h"
#include "game/command/gimmick/lua_command_gimmick_handlers.h"
#include "game/map/gimmicks/map_gimmick_manager.h"
#include "game/world/game_world.h"

namespace vesk::cmd_gimmick {
namespace gimmick_camera_commands_detail {

using varo::operator""_h;

// The shake's falloff: linear over the shake.
constexpr int32_t kGimmickShakeCurve = 1;

// Null comes back both when the main camera has no component of that class hash and when the
// component found is not a T, since dynamic_cast passes null through. The hash and T therefore
// have to name the same class. A mismatch compiles, and the command then behaves as if the
// controller were missing.
template <class T>
T* MainCameraCtrl(uint32_t classHash) {
    return dynamic_cast<T*>(varo::FindCameraComponent(classHash));
}

// Looked up afresh on each call and not cached, so no command here holds a pointer to the
// controller from one script call to the next.
CCameraCtrlGimmick* GimmickCamera() {
    return MainCameraCtrl<CCameraCtrlGimmick>("CCameraCtrlGimmick"_h);
}

// Reads arguments first to first + 2 without looking at the count. The caller has to check argc
// beforehand: first = 3 needs at least six arguments.
varo::TVector3 CameraVectorArgs(const varo::LuaCommandContext* context, int32_t first) {
    return varo::TVector3(context->GetFloat(first), context->GetFloat(first + 1), context->GetFloat(first + 2));
}

// The script receives three separate numbers, x first.
bool PushCameraVector(varo::LuaCommandContext* context, const varo::TVector3& v) {
    context->PushFloat(v.x);
    context->PushFloat(v.y);
    return context->PushFloat(v.z);
}

}  // namespace gimmick_camera_commands_detail

using namespace gimmick_camera_commands_detail;

// (x, y, z, [user control]): hands the view from the chase camera to the gimmick camera. Without a
// gimmick controller it returns before the chase camera is touched, so the view keeps a controller
// to steer it.
bool GimEnableGimmickCam(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 3) return false;
    CCameraCtrlGimmick* camera = GimmickCamera();
    if (camera == nullptr) return true;
    camera->SetEnable(true);
    // Read only when exactly four arguments came; with any other count the user control setting
    // stays as it was.
    if (argc == 4) camera->SetUserControl(context->GetBool(3));
    // It starts exactly where the camera is, then moves its orbit centre.
    camera->ResetFromCamera();
    camera->SetBasePos(context->GetFloat(0), context->GetFloat(1), context->GetFloat(2));
    if (CCameraCtrlChase* chase = MainCameraCtrl<CCameraCtrlChase>("CCameraCtrlChase"_h)) chase->SetEnable(false);
    // Stays set until GimResetCamera clears it.
    GetMapGimmickManager().gimmickCameraOn = 1;
    return true;
}

// Changes user control alone: neither the gimmick camera's enable state nor the chase camera is
// touched.
bool GimEnableGimmickCamCtrl(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    if (CCameraCtrlGimmick* camera = GimmickCamera()) camera->SetUserControl(context->GetBool(0));
    return true;
}

// Like the other setters here, this does not ask whether the gimmick camera is enabled: the value
// goes to the controller even while the chase camera has the view.
bool GimSetGimmickCamBasePos(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 3) return false;
    if (CCameraCtrlGimmick* camera = GimmickCamera())
        camera->SetBasePos(context->GetFloat(0), context->GetFloat(1), context->GetFloat(2));
    return true;
}

bool GimSetGimmickCamSpc(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 3) return false;
    if (CCameraCtrlGimmick* camera = GimmickCamera())
        camera->SetEyeSpherical(context->GetFloat(0), context->GetFloat(1), context->GetFloat(2));
    return true;
}

bool GimSetGimmickCamDist(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    if (CCameraCtrlGimmick* camera = GimmickCamera()) camera->SetEyeDistance(context->GetFloat(0));
    return true;
}

bool GimSetGimmickCamRef(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 3) return false;
    if (CCameraCtrlGimmick* camera = GimmickCamera()) camera->SetReferencePoint(CameraVectorArgs(context, 0));
    return true;
}

bool GimSetGimmickCamFov(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    if (CCameraCtrlGimmick* camera = GimmickCamera()) camera->SetFov(context->GetFloat(0));
    return true;
}

bool GimSetGimmickCamRotateAxis(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 4) return false;
    if (CCameraCtrlGimmick* camera = GimmickCamera())
        camera->SetRotateAxis(context->GetFloat(0), context->GetFloat(1), context->GetFloat(2), context->GetFloat(3));
    return true;
}

bool GimGetGimmickCamBasePos(varo::LuaCommandContext* context, uint32_t) {
    const CCameraCtrlGimmick* camera = GimmickCamera();
    return camera != nullptr ? PushCameraVector(context, camera->GetBasePos()) : true;
}

// The orbit as it is set: distance, yaw, pitch.
bool GimGetGimmickCamSpc(varo::LuaCommandContext* context, uint32_t) {
    const CCameraCtrlGimmick* camera = GimmickCamera();
    if (camera == nullptr) return true;
    const varo::SphericalCoord orbit = camera->GetEyeTarget();
    context->PushFloat(orbit.distance);
    context->PushFloat(orbit.yaw);
    return context->PushFloat(orbit.pitch);
}

bool GimGetGimmickCamRef(varo::LuaCommandContext* context, uint32_t) {
    const CCameraCtrlGimmick* camera = GimmickCamera();
    return camera != nullptr ? PushCameraVector(context, camera->GetReferencePoint()) : true;
}

bool GimGetGimmickCamFov(varo::LuaCommandContext* context, uint32_t) {
    const CCameraCtrlGimmick* camera = GimmickCamera();
    return camera != nullptr ? context->PushFloat(camera->GetCamFov()) : true;
}

// The eye of the camera itself, not the base or orbit held by the gimmick controller. The
// controller is only the way to reach that camera and need not be enabled.
bool GimGetCamPos(varo::LuaCommandContext* context, uint32_t) {
    const CCameraCtrlGimmick* gimmick = GimmickCamera();
    const varo::CCamera* camera = gimmick != nullptr ? gimmick->GetCamera() : nullptr;
    return camera != nullptr ? PushCameraVector(context, camera->GetEye()) : true;
}

bool GimGetCamRef(varo::LuaCommandContext* context, uint32_t) {
    const CCameraCtrlGimmick* gimmick = GimmickCamera();
    const varo::CCamera* camera = gimmick != nullptr ? gimmick->GetCamera() : nullptr;
    return camera != nullptr ? PushCameraVector(context, camera->GetRef()) : true;
}

// A running shake is replaced unless its falloff so far times the new amplitude would pass the
// amplitude it started with.
bool GimSetShakeCamera(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 3) return false;
    const float duration = context->GetFloat(0);
    const float amplitude = context->GetFloat(1);
    const float cycles = context->GetFloat(2);
    CCameraCtrlShake* shake = MainCameraCtrl<CCameraCtrlShake>("CCameraCtrlShake"_h);
    // Written as negated comparisons so that a NaN is turned away along with zero and negative
    // values. Both numbers take part in the division for the wave below.
    if (shake == nullptr || !(duration > 0.0f) || !(cycles > 0.0f)) return true;
    // The duration test keeps the elapsed fraction below from dividing by zero.
    if (shake->IsPlaying() && shake->GetDuration() > 0.0f) {
        const SHAKE_WAVE& running = shake->GetVerticalWave();
        const float f = CCameraCtrlShake::Envelope(running.kind, shake->GetElapsed() / shake->GetDuration());
        if (f * amplitude > running.amplitude) return true;
    }
    shake->Stop();
    // The second value is the time of one cycle: a duration of 2 with 8 cycles gives 0.25.
    const SHAKE_WAVE wave{amplitude, duration / cycles, kGimmickShakeCurve};
    // Both waves are the same, so for a shake started here the vertical wave read above stands for
    // the other one too.
    shake->Start(duration, wave, wave);
    return true;
}

// ([eye x, y, z, [look-at x, y, z]]): the count picks the way back. With 0 to 2 arguments the
// chase camera takes over from the present view, with 3 to 5 the eye is given, and from 6 on the
// look-at point as well.
bool GimResetCamera(varo::LuaCommandContext* context, uint32_t argc) {
    CCameraCtrlShake* shake = MainCameraCtrl<CCameraCtrlShake>("CCameraCtrlShake"_h);
    if (shake != nullptr && shake->IsPlaying()) {
        shake->Stop();
        shake->SetEnable(false);
    }
    // The field of view to ease back to: the camera's own when the gimmick changed it.
    float fov = 0.0f;
    if (CCameraCtrlGimmick* gimmick = GimmickCamera()) {
        // Read before the reset and the switch-off below, while the controller still holds the
        // gimmick's state. Without the lock fov stays 0.
        if (gimmick->IsLocked(CCameraCtrlGimmick::kLockCamFov)) fov = gimmick->GetFovAtReset();
        gimmick->ResetFromCamera();
        gimmick->SetEnable(false);
        gimmick->SetUserControl(false);
    }
    if (CCameraCtrlChase* chase = MainCameraCtrl<CCameraCtrlChase>("CCameraCtrlChase"_h)) {
        chase->SetEnable(true);
        // Skipped when the script gives an eye, because the camera is then placed from the
        // arguments instead.
        if (argc <= 2) chase->SyncToCamera();
        if (varo::CCamera* camera = chase->GetCamera()) {
            if (argc > 2) {
                const varo::TVector3 eye = CameraVectorArgs(context, 0);
                const varo::TVector3& now = camera->GetEye();
                // An eye equal in all three coordinates leaves the camera untouched.
                if (eye.x != now.x || eye.y != now.y || eye.z != now.z) camera->SetEye(eye);
            }
            if (argc >= 6) camera->SetRef(CameraVectorArgs(context, 3));
        }
    }
    if (auto* blend = MainCameraCtrl<CCameraCtrlInterPolate>("CCameraCtrlInterPolate"_h)) {
        if (argc > 2) blend->SetEyeTargetFromNow(CameraVectorArgs(context, 0));
        if (argc > 5) blend->SetReferenceTargetFromNow(CameraVectorArgs(context, 3));
        // A field of view of 0 is none: the blend never eases the lens to it.
        if (fov != 0.0f) blend->SetFov(fov);
        // The blend runs only with something to ease. No arguments and fov 0 leave it as it was;
        // no arguments and a changed lens ease the field of view alone.
        if (fov != 0.0f || argc > 2) {
            blend->ResetOptionTimer();
            blend->SetEnable(true);
        }
    }
    // Cleared whichever controllers were found.
    GetMapGimmickManager().gimmickCameraOn = 0;
    return true;
}

// Sets a flag of the world, not of a controller. GimResetCamera does not restore it, so a script
// that changes it has to set it back itself.
bool GimSetCameraAdjustGround(varo::LuaCommandContext* context, uint32_t argc) {
    if (argc < 1) return false;
    if (CScnGameWorld* world = GetScnGameWorld()) world->GetCameraFlags().adjustGround = context->GetBool(0);
    return true;
}

}  // namespace vesk::cmd_gimmick
