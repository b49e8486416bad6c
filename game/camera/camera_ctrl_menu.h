// CCameraCtrlMenu: pins the main camera to a fixed shot (eye, reference, lens) while a menu shows
// 3D content, rewriting it every frame, and puts the camera back exactly as it found it when it
// goes. SetMenuCamera / EndMenuCamera are the menu code's two operations on it. Main thread.
#pragma once

#include <cstdint>

#include "engine/camera/camera_ctrl.h"

namespace vesk {

// The lens part of a menu camera setting.
struct MENU_CAMERA_PROJECTION {
    float aspect = 0.0f;
    float fov = 0.0f;  // radians
    float nearZ = 0.0f;
    float farZ = 0.0f;
    float roll = 0.0f;
    uint8_t perspective = 1;
};

class CCameraCtrlMenu : public varo::TAddPropertyCreator<CCameraCtrlMenu, varo::CCameraCtrl> {
public:
    CCameraCtrlMenu() = default;

    // Restores the camera and its stretch mode, then leaves it.
    void Detach() override;
    void Update(varo::CCamera& camera) override;

    // Shows a shot. The camera's state is saved only by the first shot, so a second shot before
    // the end still restores the camera as it was before the menu.
    void Begin(const varo::TVector3& eye, const varo::TVector3& ref, const MENU_CAMERA_PROJECTION& block);
    void SetShot(const varo::TVector3& eye, const varo::TVector3& ref, const MENU_CAMERA_PROJECTION& block);
    void Apply(const varo::TVector3& eye, const varo::TVector3& ref, const MENU_CAMERA_PROJECTION& block);
    void Restore();
    bool IsActive() const { return m_active; }

private:
    MENU_CAMERA_PROJECTION m_shot;
    varo::TVector3 m_shotEye;
    varo::TVector3 m_shotRef;
    MENU_CAMERA_PROJECTION m_saved;
    varo::TVector3 m_savedEye;
    varo::TVector3 m_savedRef;
    bool m_active = false;
    int32_t m_savedStretch = 0;
};

// The named setting of the menu camera data on the main camera (the controller made by class
// name when there is none); false when the setting or the camera is missing.
bool SetMenuCamera(uint32_t nameHash);
// The named setting's shot written into the controller in place (its saved camera kept), or
// SetMenuCamera when there is no controller yet; false when the setting or the camera is missing.
bool RefreshMenuCamera(uint32_t nameHash);
// Restores the main camera and removes the controller; false when there was none.
bool EndMenuCamera();

bool CompleteCameraCtrlMenuClass();

}  // namespace vesk
