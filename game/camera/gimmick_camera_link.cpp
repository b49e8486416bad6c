// The cameras' answer to the map's gimmicks (IGimmickCameraLink, game/map/gimmicks/map_gimmick_camera.h).
#include "engine/camera/camera_list.h"
#include "game/camera/camera_ctrl_table.h"
#include "game/camera/camera_ctrl_chase.h"
#include "game/camera/camera_ctrl_gimmick.h"
#include "game/camera/camera_ctrl_interpolate.h"
#include "game/camera/camera_ctrl_shake.h"
#include "game/camera/field_cameras.h"
#include "game/map/gimmicks/map_gimmick_camera.h"
#include "game/system/seam.h"

namespace vesk {
namespace gimmick_camera_link_detail {

// An index into CameraCtrlTable, so it must follow any reordering of that table.
constexpr uint32_t kShakeControllerNumber = 5;

class CGimmickCameraLink final : public IGimmickCameraLink {
public:
    void StopMainCameraShake() const override {
        // The cast also guards the index: if the entry found is not a shake controller, nothing
        // happens.
        if (auto* shake = dynamic_cast<CCameraCtrlShake*>(FindCameraCtrl(kShakeControllerNumber))) shake->Stop();
    }
    void EndGimmickCamera() const override {
        using varo::operator""_h;
        auto* gimmick = dynamic_cast<CCameraCtrlGimmick*>(varo::FindCameraComponent("CCameraCtrlGimmick"_h));
        if (gimmick == nullptr) return;
        // Both values are read before the controller is switched off below, because they decide
        // what is handed back. A field of view of 0 stands for "not locked".
        const bool ran = gimmick->GetEnable();
        const float fov = gimmick->IsLocked(CCameraCtrlGimmick::kLockCamFov) ? gimmick->GetFovAtReset() : 0.0f;
        gimmick->SetEnable(false);
        gimmick->SetUserControl(false);
        // A controller that was off and held no field of view changed nothing that needs undoing;
        // one that was off but still holds a locked field of view goes on.
        if (!ran && fov == 0.0f) return;
        if (CCameraCtrlChase* chase = FindChaseCamera()) chase->SetEnable(true);
        if (fov == 0.0f) return;
        // The interpolation controller takes the field of view back to the value held at the
        // gimmick's reset; its option timer is reset before it is enabled.
        if (auto* blend = dynamic_cast<CCameraCtrlInterPolate*>(varo::FindCameraComponent("CCameraCtrlInterPolate"_h))) {
            blend->SetFov(fov);
            blend->ResetOptionTimer();
            blend->SetEnable(true);
        }
    }
};

const CGimmickCameraLink g_gimmickCameraLink;
// Defined after the link object it refers to, since globals in one source file are constructed in
// order of definition.
const SeamLink<IGimmickCameraLink> g_gimmickCameraLinkSeam(g_gimmickCameraLink);

}  // namespace gimmick_camera_link_detail
}  // namespace vesk
