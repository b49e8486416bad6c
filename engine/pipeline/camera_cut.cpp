// The camera-cut flag.
#include "engine/pipeline/camera_cut.h"

namespace varo {
namespace camera_cut_detail {
// Holds a one-shot flag: several sets before a take count as one cut, and the first taker clears
// it for everyone.
bool g_cut = false;
}  // namespace camera_cut_detail

void SetCameraCutFlag() {
    camera_cut_detail::g_cut = true;
}

bool TakeCameraCutFlag() {
    const bool cut = camera_cut_detail::g_cut;
    camera_cut_detail::g_cut = false;
    return cut;
}

bool IsCameraCutFlagged() {
    return camera_cut_detail::g_cut;
}

}  // namespace varo
