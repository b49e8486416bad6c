// The menu camera: shot, save and restore, and the menu code's two operations.
#include "game/camera/camera_ctrl_menu.h"

#include "engine/camera/camera_list.h"
#include "engine/foundation/registration.h"
#include "engine/menu/menu_camera_data.h"

namespace vesk {

using namespace varo;

namespace camera_ctrl_menu_detail {

// Pins the main camera to a fixed eye, reference and lens for as long as the controller is active.
// SetMenuCamera reads a named setting, finds or makes the controller and calls Begin, which saves
// the camera once and marks the controller active. From then on Update writes the stored shot to
// the camera on each call, so replacing the stored shot is enough to change the picture.
// EndMenuCamera just removes the controller; putting the camera back is the work of Detach.
void Complete() {
    CompleteCameraCtrlMenuClass();
}

// Registration has to come first: SetMenuCamera makes the controller from its class name hash.
VARO_STARTUP_RECORD(kCameraCtrlMenuRecord, StartupKind::kClassRegistration, kStartupRankGame, &Complete, nullptr,
                    nullptr);

TVector3 PointOf(const TVector4& v) {
    return TVector3(v.x, v.y, v.z);
}

}  // namespace camera_ctrl_menu_detail

using namespace camera_ctrl_menu_detail;

bool CompleteCameraCtrlMenuClass() {
    return CompleteAndBindClass<CCameraCtrlMenu>("CCameraCtrlMenu"_h);
}

void CCameraCtrlMenu::SetShot(const TVector3& eye, const TVector3& ref, const MENU_CAMERA_PROJECTION& block) {
    m_shotEye = eye;
    m_shotRef = ref;
    m_shot = block;
}

// The shot is stored even without a camera, but m_active then stays false and Update writes
// nothing.
void CCameraCtrlMenu::Begin(const TVector3& eye, const TVector3& ref, const MENU_CAMERA_PROJECTION& block) {
    SetShot(eye, ref, block);
    CCamera* camera = GetCamera();
    if (camera == nullptr) return;
    // Guards the saved state: with shot A running, beginning shot B must not save A's lens as the
    // camera to return to.
    if (!m_active) {
        m_saved = MENU_CAMERA_PROJECTION{camera->GetAspect(), camera->GetFov(),  camera->GetNear(),
                                         camera->GetFar(),    camera->GetRoll(), camera->IsPerspective() ? uint8_t{1} : uint8_t{0}};
        m_savedEye = camera->GetEye();
        m_savedRef = camera->GetRef();
        // Read before the narrow mode is set on the next line, or the restore would bring back the
        // menu's own mode.
        m_savedStretch = static_cast<int32_t>(camera->GetScreenStretch());
        camera->SetScreenStretch(kScreenStretchNarrow);
    }
    m_active = true;
}

// The block's aspect is not written, so the camera keeps its own aspect through the shot and the
// restore.
void CCameraCtrlMenu::Apply(const TVector3& eye, const TVector3& ref, const MENU_CAMERA_PROJECTION& block) {
    CCamera* camera = GetCamera();
    if (camera == nullptr) return;
    camera->SetFov(block.fov);
    camera->SetNear(block.nearZ);
    camera->SetFar(block.farZ);
    camera->SetRoll(block.roll);
    camera->SetPerspective(block.perspective != 0);
    camera->SetEye(eye);
    camera->SetRef(ref);
}

// Leaves m_active set, so after a call on its own the next Update shows the shot again.
void CCameraCtrlMenu::Restore() {
    if (!m_active) return;
    Apply(m_savedEye, m_savedRef, m_saved);
    if (CCamera* camera = GetCamera()) camera->UpdateView();
}

void CCameraCtrlMenu::Update(CCamera&) {
    if (m_active) Apply(m_shotEye, m_shotRef, m_shot);
}

void CCameraCtrlMenu::Detach() {
    if (CCamera* camera = GetCamera()) {
        const bool wasActive = m_active;
        Restore();
        if (wasActive) camera->SetScreenStretch(static_cast<SCREEN_STRETCH>(m_savedStretch));
    }
    // Cleared after Restore, which does nothing once the flag is down, and before the base Detach,
    // which ends the tie to the camera.
    m_active = false;
    CCameraCtrl::Detach();
}

namespace camera_ctrl_menu_shot {
// The setting's eye, target and projection block read from the menu camera data; false when the
// data has no such setting.
bool ReadMenuCameraShot(uint32_t nameHash, TVector3& eyeOut, TVector3& refOut, MENU_CAMERA_PROJECTION& blockOut) {
    const CResMenuCameraData& data = CResMenuCameraData::GetInstance();
    const CAMERA_SETTING* setting = data.FindCamera(nameHash);
    if (setting == nullptr) return false;
    TVector4 eye, ref;
    // The setting holds indices into the data's vector table, not the positions themselves.
    data.GetVector(setting->eyeIndex, &eye);
    data.GetVector(setting->targetIndex, &ref);
    eyeOut = PointOf(eye);
    refOut = PointOf(ref);
    // Filled by position, so the order must follow the fields of MENU_CAMERA_PROJECTION; swapped
    // floats would still compile.
    blockOut = MENU_CAMERA_PROJECTION{setting->aspect,  setting->angle, setting->nearClip,
                                      setting->farClip, setting->roll,  setting->perspective};
    return true;
}
}  // namespace camera_ctrl_menu_shot

bool SetMenuCamera(uint32_t nameHash) {
    TVector3 eye, ref;
    MENU_CAMERA_PROJECTION block;
    // Checked before a controller is made, so an unknown setting leaves no idle controller on the
    // camera.
    if (!camera_ctrl_menu_shot::ReadMenuCameraShot(nameHash, eye, ref, block) || GetCamera(0) == nullptr) return false;
    auto* ctrl = dynamic_cast<CCameraCtrlMenu*>(FindCameraComponent("CCameraCtrlMenu"_h));
    if (ctrl == nullptr) ctrl = dynamic_cast<CCameraCtrlMenu*>(AddMainCameraComponent("CCameraCtrlMenu"_h));
    if (ctrl == nullptr) return false;
    ctrl->Begin(eye, ref, block);
    return true;
}

bool RefreshMenuCamera(uint32_t nameHash) {
    auto* ctrl = dynamic_cast<CCameraCtrlMenu*>(FindCameraComponent("CCameraCtrlMenu"_h));
    if (ctrl == nullptr) return SetMenuCamera(nameHash);
    // Only the shot is replaced: the camera saved when the controller started stays.
    TVector3 eye, ref;
    MENU_CAMERA_PROJECTION block;
    // An unknown setting leaves the current shot running.
    if (!camera_ctrl_menu_shot::ReadMenuCameraShot(nameHash, eye, ref, block)) return false;
    ctrl->SetShot(eye, ref, block);
    return true;
}

bool EndMenuCamera() {
    CCamera* camera = GetCamera(0);
    CComponent* ctrl = FindCameraComponent("CCameraCtrlMenu"_h);
    if (camera == nullptr || ctrl == nullptr) return false;
    camera->RemoveProperty(ctrl);
    return true;
}

}  // namespace vesk
