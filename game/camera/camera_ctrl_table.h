// The camera controller table of the script commands: nine controller classes named by a small
// index (0 chase ... 8 foot-place), so a script never holds a controller. Every operation acts on
// camera 0; an index outside 0..8 (negative ones included) names no controller. Main thread.
#pragma once

#include <array>
#include <cstdint>

#include "game/data/menus/name_lists.h"

namespace varo {
class CComponent;
}

namespace vesk {

// The class-name hashes by index.
inline constexpr const std::array<varo::hash32, 9>& CameraCtrlTable = name_lists::kCameraCtrlClasses;
inline constexpr int32_t kCameraCtrlTableSize = static_cast<int32_t>(CameraCtrlTable.size());

// The first component of camera 0 whose class is entry `index`, or null (no camera, a bad index).
varo::CComponent* FindCameraCtrl(int32_t index);
// A new controller of entry `index` on camera 0 through the class registry, in the camera's
// allocator; null for a bad index, no camera or a failed creation.
varo::CComponent* RegisterCameraCtrl(int32_t index);
// The controller of entry `index` switched off and removed from camera 0 (which deletes it);
// nothing when there is none.
void UnregisterCameraCtrl(int32_t index);

}  // namespace vesk
