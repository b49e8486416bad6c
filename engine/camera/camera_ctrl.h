// CCameraCtrl: the base of every camera controller, a component on a camera. All controllers
// share one component type, "CCameraCtrl" (phases 0x1, 0x4 and 0x8, walked on the main thread by
// priority). In phase 0x4 each enabled controller of an active camera runs Update, unless a
// controller earlier in the walk set the camera's m_bCtrlBreak; before each of the type's phases
// the type's hook refreshes every camera's saved state and clears the breaks. The camera messages
// "WarpCamera", "RecalcCamera" and "RotateCamera" arrive as OnWarpCamera, OnRecalcCamera and
// OnRotateCamera. Also the angle and blend helpers every controller uses.
#pragma once

#include <cstdint>

#include "engine/camera/camera.h"
#include "engine/foundation/math.h"
#include "engine/object/class_registry.h"
#include "engine/object/component.h"
#include "engine/object/component_type.h"
#include "engine/object/object_interface.h"

namespace varo {

class CCameraCtrl : public TObjectInterface<CCamera, TComponent<CCameraCtrl>> {
public:
    static constexpr uint32_t kPhaseMask = kPhase01 | kPhase04 | kPhase08;

    static CComponentType* StaticComponentType();

    // The three camera messages; any other hash is not handled (false).
    bool OnMessage(uint32_t hash, void* argument, int32_t count, const void* values) override;
    // Joins the type, receives the camera's messages and installs the type's pre-phase hook.
    void Register() override;
    // Phase 0x4: Update under the enable, activity and break gate.
    void UpdatePhase04() override;

    // What a controller class implements; `camera` is the owner.
    virtual void Update(CCamera& camera) { (void)camera; }
    virtual void OnWarpCamera(CCamera& camera, const TVector3& eye, const TVector3& ref, bool flag) {
        (void)camera, (void)eye, (void)ref, (void)flag;
    }
    virtual void OnRecalcCamera(CCamera& camera, bool a, bool b) { (void)camera, (void)a, (void)b; }
    virtual void OnRotateCamera(CCamera& camera, float x, float y, bool flag) {
        (void)camera, (void)x, (void)y, (void)flag;
    }

    CCamera* GetCamera() const { return GetOwnerObject(); }
};

// The controllers' priorities from the system configuration ("CAMERA_CTRL_BASE",
// "CAMERA_CTRL_INTERPOLATE", "CAMERA_CTRL_PRODUCTION", "CAMERA_CTRL_EVENT", "CAMERA_CTRL_SHECK"),
// taken by the start-up while the configuration is read (it is released afterwards); 0 when
// absent or not yet taken.
enum class CameraCtrlPriority : uint32_t { kBase, kInterpolate, kProduction, kEvent, kSheck, kCount };
void CaptureCameraCtrlPriorities();
int32_t GetCameraCtrlPriority(CameraCtrlPriority kind);

// The type's hook: while the type has components, every camera's state is saved (and its break
// cleared) before the walk; the walk always goes on.
bool CameraCtrlPrePhase(CComponentType* type, uint32_t phase);

// ---- Shared controller math (radians; "wrap" is WrapAnglePi) ----

// wrap(from + wrap(wrap(to - from)·t)).
float LerpCameraAngle(float from, float to, float t);
// a clamped into [min, max]. With min > max the allowed range crosses ±pi (min .. pi and
// -pi .. max); an angle outside it goes to the nearer end.
float ClampAngleRange(float a, float min, float max);
inline float AddAngle(float a, float b) {
    return WrapAnglePi(a + b);
}
inline float SubAngle(float a, float b) {
    return WrapAnglePi(a - b);
}
inline float ScaleAngle(float a, float k) {
    return WrapAnglePi(a * k);
}
// 1 - (1 - rate)^frames: a per-frame rate as a factor over `frames` frames.
float BlendFactor(float rate, float frames);
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * t;
}
TVector3 LerpVec3(const TVector3& a, const TVector3& b, float t);
inline float FramesFromSeconds(float seconds) {
    return seconds * 60.0f;
}
// The blend factor of a per-frame rate over a frame step of `step` seconds.
inline float BlendFactorForStep(float rate, float step) {
    return BlendFactor(rate, FramesFromSeconds(step));
}

}  // namespace varo
