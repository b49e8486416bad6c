// The current camera pointer.
#include "engine/camera/current_camera.h"

namespace varo {
namespace current_camera_detail {
// Keeps one plain pointer that the setter swaps and the getter reads, without locks or ownership.
CCamera* g_pCurrentCamera = nullptr;
}

CCamera* GetCurrentCamera() {
    return current_camera_detail::g_pCurrentCamera;
}

CCamera* SetCurrentCamera(CCamera* camera) {
    // Read before the store below overwrites it.
    CCamera* previous = current_camera_detail::g_pCurrentCamera;
    current_camera_detail::g_pCurrentCamera = camera;
    return previous;
}

}  // namespace varo
