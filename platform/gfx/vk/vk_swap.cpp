// Swap chains on the Vulkan back end. A swap chain whose window has no window-system object
// (a recording window, a headless run) presents off-screen: its back buffer is an ordinary
// texture, and Present ends the frame. One on an SDL window presents into it (see
// vk_window.cpp).
#include "platform/gfx/vk/vk_device_internal.h"

namespace plat::gfx::vk {

Result VulkanBackend::OnSwapChainResized(SwapChain* chain) {
    SwapNative* swap = NativeOf<SwapNative>(chain);
    if (swap == nullptr) return Result::kOk;  // off-screen: the new back buffer is all there is
    return ResizeWindowChain(chain, swap);
}

}  // namespace plat::gfx::vk
