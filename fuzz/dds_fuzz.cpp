// DDS images, as the texture loaders create them on the graphics device: the full loader (with
// an immediate context, so missing mips may be generated, and a size cap) and the capped form
// without a context; whatever was created is released and nothing stays on the device.
#include "engine/render/dds_loader.h"
#include "fuzz/fuzz_target.h"
#include "fuzz/support/fuzz_env.h"
#include "platform/gfx/gfx.h"

namespace fuzz_dds {

VARO_FUZZ_TARGET(dds) {
    using namespace varo;
    fuzz::SetUpEnvironment();
    plat::gfx::DeviceSetting setting;
    setting.memoryBudget = fuzz::kDeviceMemoryBytes;
    plat::gfx::Device device(setting);
    for (int form = 0; form < 2; ++form) {
        plat::gfx::Texture* texture = nullptr;
        plat::gfx::ShaderResourceView* view = nullptr;
        DdsAlphaMode alpha{};
        if (form == 0) {
            DdsLoadParams params;
            params.maxSize = 4096;
            params.forceSrgb = size != 0 && (data[size - 1] & 1) != 0;
            LoadDdsTexture(&device, device.GetImmediateContext(), data, size, params, &texture, &view, &alpha);
        } else {
            LoadDdsTexture(&device, data, size, &texture, &view, 0, &alpha);
        }
        if (view != nullptr) view->Release();
        if (texture != nullptr) texture->Release();
    }
    if (device.GetLiveCount() != 0) __builtin_trap();  // every object created was released
    return 0;
}

}  // namespace fuzz_dds
