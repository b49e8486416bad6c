// The script commands' camera controller table: lookup, creation and removal by index.
#include "game/camera/camera_ctrl_table.h"

#include "engine/camera/camera_list.h"
#include "engine/object/component.h"

namespace vesk {

namespace camera_ctrl_table_detail {

// Turns a script index into a class-name hash, with 0 meaning no controller, so the callers test
// the hash instead of the range: 8 is the last index that can name a class, while -1 and 9 both
// give 0.
uint32_t CameraCtrlClassAt(int32_t index) {
    return index >= 0 && index < kCameraCtrlTableSize ? CameraCtrlTable[static_cast<uint32_t>(index)] : 0u;
}

}  // namespace camera_ctrl_table_detail

varo::CComponent* FindCameraCtrl(int32_t index) {
    const uint32_t hash = camera_ctrl_table_detail::CameraCtrlClassAt(index);
    return hash != 0 ? varo::FindCameraComponent(hash) : nullptr;
}

varo::CComponent* RegisterCameraCtrl(int32_t index) {
    const uint32_t hash = camera_ctrl_table_detail::CameraCtrlClassAt(index);
    if (hash == 0) return nullptr;
    varo::CProperty* made = varo::AddMainCameraComponent(hash);
    return made != nullptr ? dynamic_cast<varo::CComponent*>(made) : nullptr;
}

void UnregisterCameraCtrl(int32_t index) {
    varo::CComponent* ctrl = FindCameraCtrl(index);
    varo::CCamera* camera = varo::GetCamera(0);
    // Removal goes through the camera, so it needs both the controller and camera 0.
    if (ctrl == nullptr || camera == nullptr) return;
    ctrl->SetEnable(false);
    // The pointer is dead after this call, so the switch-off has to come first.
    camera->RemoveProperty(ctrl);
}

}  // namespace vesk
