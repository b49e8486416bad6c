// The cameras' answer to the map's gimmicks (IGimmickCameraLink, game/map/map_gimmick_camera.h).
#include "game/camera/camera_ctrl_shake.h"
#include "game/camera/field_cameras.h"
#include "game/map/map_gimmick_camera.h"
#include "game/system/seam.h"

namespace vesk {
namespace gimmick_camera_link_detail {

constexpr uint32_t kShakeControllerNumber = 5;

class CGimmickCameraLink final : public IGimmickCameraLink {
public:
    void StopMainCameraShake() const override {
        if (auto* shake = dynamic_cast<CCameraCtrlShake*>(FindCameraCtrlByNumber(kShakeControllerNumber))) shake->Stop();
    }
};

const CGimmickCameraLink g_gimmickCameraLink;
const SeamLink<IGimmickCameraLink> g_gimmickCameraLinkSeam(g_gimmickCameraLink);

}  // namespace gimmick_camera_link_detail
}  // namespace vesk
