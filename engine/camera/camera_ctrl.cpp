// The camera controller base: its component type, message dispatch and phase gate, and the
// shared angle and blend helpers.
#include "engine/camera/camera_ctrl.h"

#include <cmath>
#include <iterator>

#include "engine/camera/camera_list.h"
#include "engine/foundation/system_config_names.h"
#include "engine/runtime/system_config.h"

namespace varo {

namespace camera_ctrl_detail {
// Drives the component type that camera controllers share: a hook saves the camera states before a
// phase, UpdatePhase04 passes the camera to Update when its gate is open, and OnMessage unpacks
// raw message words for the virtual handlers. The priorities are copied out of the system
// configuration into g_priorities, so they can still be read after it is released. The angle
// helpers work on wrapped differences, which makes them take the short way across ±pi.
int32_t g_priorities[static_cast<uint32_t>(CameraCtrlPriority::kCount)] = {};
}

void CaptureCameraCtrlPriorities() {
    // The order must match CameraCtrlPriority, since one index serves both; the assertion below
    // checks the number of entries but not their order.
    static constexpr int32_t kSlots[] = {kCapCameraCtrlBase, kCapCameraCtrlInterpolate, kCapCameraCtrlProduction,
                                         kCapCameraCtrlEvent, kCapCameraCtrlSheck};
    static_assert(std::size(kSlots) == static_cast<size_t>(CameraCtrlPriority::kCount));
    const int32_t* values = GetSystemConfigFixedValues();
    for (size_t i = 0; i < std::size(kSlots); ++i)
        camera_ctrl_detail::g_priorities[i] = values != nullptr ? values[kSlots[i]] : 0;
}

int32_t GetCameraCtrlPriority(CameraCtrlPriority kind) {
    const auto i = static_cast<uint32_t>(kind);
    return i < static_cast<uint32_t>(CameraCtrlPriority::kCount) ? camera_ctrl_detail::g_priorities[i] : 0;
}

CComponentType* CCameraCtrl::StaticComponentType() {
    static CComponentType s_type("CCameraCtrl", kPhaseMask);
    return &s_type;
}

bool CameraCtrlPrePhase(CComponentType* type, uint32_t) {
    if (type != nullptr && type->GetCount() != 0) SaveAllCameraStates();
    return true;
}

bool CCameraCtrl::OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) {
    (void)values;
    CCamera* camera = GetCamera();
    const auto* words = static_cast<const uint64_t*>(argument);
    if (camera == nullptr || words == nullptr) return false;
    // The argument is an array of 64-bit words: two pointers and a flag here. A warp answers true
    // even when a null pointer keeps the handler from running, while the other two messages answer
    // false whether or not theirs ran.
    if (hash == "WarpCamera"_h && count >= 3) {
        const auto* eye = reinterpret_cast<const TVector3*>(static_cast<uintptr_t>(words[0]));
        const auto* ref = reinterpret_cast<const TVector3*>(static_cast<uintptr_t>(words[1]));
        if (eye != nullptr && ref != nullptr) OnWarpCamera(*camera, *eye, *ref, words[2] != 0);
        return true;
    }
    if (hash == "RecalcCamera"_h && count >= 2) {
        OnRecalcCamera(*camera, words[0] != 0, words[1] != 0);
        return false;
    }
    if (hash == "RotateCamera"_h && count >= 3) {
        const auto* x = reinterpret_cast<const float*>(static_cast<uintptr_t>(words[0]));
        const auto* y = reinterpret_cast<const float*>(static_cast<uintptr_t>(words[1]));
        if (x != nullptr && y != nullptr) OnRotateCamera(*camera, *x, *y, words[2] != 0);
        return false;
    }
    return false;
}

void CCameraCtrl::Register() {
    CComponent::Register();
    m_receivesMessages = 1;
    StaticComponentType()->SetPreUpdate(&CameraCtrlPrePhase);
}

void CCameraCtrl::UpdatePhase04() {
    if (m_enable == 0) return;
    CCamera* camera = GetCamera();
    if (camera == nullptr || !camera->IsActiveInHierarchy() || camera->GetCtrlBreak()) return;
    Update(*camera);
}

float LerpCameraAngle(float from, float to, float t) {
    return WrapAnglePi(from + WrapAnglePi(WrapAnglePi(to - from) * t));
}

float ClampAngleRange(float a, float min, float max) {
    if (min <= max) return a < min ? min : a > max ? max : a;
    // The range crosses ±pi: inside when at or above min or at or below max.
    if (a >= min || a <= max) return a;
    // With min 3.0 and max -3.0, the angle 2.0 is 1.0 from min and about 1.28 from max across pi,
    // so it goes to min. A tie also goes to min.
    return std::fabs(WrapAnglePi(a - min)) <= std::fabs(WrapAnglePi(a - max)) ? min : max;
}

// Makes blending independent of the frame step: rate 0.5 over 2 frames gives 0.75, the same as two
// single steps of 0.5. `rate` must not exceed 1, or the power of a negative base with a fractional
// exponent is not a number.
float BlendFactor(float rate, float frames) {
    return 1.0f - std::pow(1.0f - rate, frames);
}

TVector3 LerpVec3(const TVector3& a, const TVector3& b, float t) {
    return TVector3(Lerp(a.x, b.x, t), Lerp(a.y, b.y, t), Lerp(a.z, b.z, t));
}

}  // namespace varo
