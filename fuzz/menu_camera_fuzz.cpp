// The menu camera file, as start-up reads it into the camera data: every camera is looked up by
// its name and its two vectors read, and the tables released.
#include "engine/menu/menu_camera_data.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_env.h"

namespace fuzz_menu_camera {

VARO_FUZZ_TARGET(menu_camera) {
    using namespace varo;
    fuzz::SetUpEnvironment();
    const uint64_t before = fuzz::LiveBlocks();
    {
        CResMenuCameraData cameras;
        CResMenuCameraData::Parse(&cameras, kAreaConstant, data, static_cast<uint32_t>(size));
        for (uint16_t v = 0; v < cameras.GetVectorCount() + 2 && v < 0xFFFF; ++v) {
            TVector4 vector;
            cameras.GetVector(v, &vector);
        }
        (void)cameras.FindCamera(0);
        (void)cameras.FindCamera(0x12345678u);
        cameras.Release();
    }
    fuzz::ExpectLiveBlocks(before, "menu camera file");
    return 0;
}

}  // namespace fuzz_menu_camera
