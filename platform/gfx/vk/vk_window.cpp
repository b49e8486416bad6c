// Presenting into an SDL window: a surface made from the window, a Vulkan swap chain sized to
// it, and at each Present the back buffer (an ordinary texture the engine drew into) blitted
// into the image the swap chain hands out. Vsync on (a sync interval of 1 or more) waits for the
// display (FIFO); off takes the first of mailbox and immediate the surface has. A minimised
// window (a surface of no size) presents nothing and ends the frame; a resized or out-of-date
// surface gets its swap chain made again.
#include <SDL2/SDL.h>
#include <SDL2/SDL_vulkan.h>

#include <algorithm>
#include <atomic>
#include <cstdio>

#include "platform/gfx/vk/vk_device_internal.h"
#include "platform/gfx/vk/vk_formats.h"
#include "platform/os/native_window.h"

namespace plat::gfx {

namespace {
// Null until a resolver is set; CreateSwapNative then asks plat::os::GetNativeWindow. Atomic, so
// that setting it and creating a swap chain may happen on different threads.
std::atomic<NativeWindowResolver> g_windowResolver{nullptr};
}  // namespace

// Affects only swap chains created afterwards, since the window is looked up once, in
// CreateSwapNative. Passing null brings the default lookup back.
void SetNativeWindowResolver(NativeWindowResolver resolver) {
    g_windowResolver.store(resolver);
}

}  // namespace plat::gfx

namespace plat::gfx::vk {

// What a swap chain on a window owns. The surface and the `acquired` semaphores live as long as
// this object; the swap chain, its images and the `rendered` semaphores are replaced together by
// MakeWindowChain.
struct SwapNative {
    VkSurfaceKHR surface = VK_NULL_HANDLE;
    VkSwapchainKHR swapchain = VK_NULL_HANDLE;
    std::vector<VkImage> images;
    std::vector<VkSemaphore> rendered;  // one per image: signalled by the frame, waited by the present
    // One per frame in flight, picked by m_frameIndex, because the image index is not known until
    // the acquire that signals it returns.
    VkSemaphore acquired[kFramesInFlight] = {};
    VkFormat format = VK_FORMAT_UNDEFINED;
    VkExtent2D extent{};
    VkPresentModeKHR mode = VK_PRESENT_MODE_FIFO_KHR;
    bool vsync = true;
    bool stale = true;  // made again before the next present
};

namespace {

// Leaves the surface and the `acquired` semaphores alone, since a rebuilt chain goes on using
// them. The images belong to the swap chain and go with it, so they are only forgotten here. The
// caller must first make sure that the queue has finished with them.
void DestroyChain(VkDevice vk, SwapNative* swap) {
    for (VkSemaphore s : swap->rendered) vkDestroySemaphore(vk, s, nullptr);
    swap->rendered.clear();
    swap->images.clear();
    if (swap->swapchain != VK_NULL_HANDLE) vkDestroySwapchainKHR(vk, swap->swapchain, nullptr);
    swap->swapchain = VK_NULL_HANDLE;
}

}  // namespace

// Ties the chain to its window but makes no Vulkan swap chain yet: `stale` starts out true, so the
// first PresentToWindow builds it with the window size and sync interval of that moment. A handle
// without a window is not an error and leaves no native object behind.
Result VulkanBackend::CreateSwapNative(SwapChain* chain) {
    const NativeWindowResolver resolver = g_windowResolver.load();
    const uint64_t handle = chain->GetDescription().window;
    void* window = resolver != nullptr ? resolver(handle) : plat::os::GetNativeWindow(handle);
    if (window == nullptr) return Result::kOk;  // no window-system window: off-screen
    if (!m_swapchainExtension) {
        std::fprintf(stderr, "gfx: vulkan: the driver cannot present to a window (no VK_KHR_swapchain)\n");
        return Result::kNotSupported;
    }
    auto* swap = new SwapNative;
    if (SDL_Vulkan_CreateSurface(static_cast<SDL_Window*>(window), m_instance, &swap->surface) != SDL_TRUE) {
        std::fprintf(stderr, "gfx: vulkan: no surface for the window: %s\n", SDL_GetError());
        delete swap;
        return Result::kNotSupported;
    }
    VkBool32 supported = VK_FALSE;
    // Support depends on both the queue family and the surface, so it can only be asked once the
    // surface exists.
    vkGetPhysicalDeviceSurfaceSupportKHR(m_physical, m_queueFamily, swap->surface, &supported);
    if (!supported) {
        std::fprintf(stderr, "gfx: vulkan: the graphics queue cannot present to the window\n");
        vkDestroySurfaceKHR(m_instance, swap->surface, nullptr);
        delete swap;
        return Result::kNotSupported;
    }
    VkSemaphoreCreateInfo info{VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO};
    for (VkSemaphore& s : swap->acquired) vkCreateSemaphore(m_vk, &info, nullptr, &s);
    // Attached only after the checks above have passed. Their failure paths delete `swap`, and the
    // chain must not be left pointing at it.
    chain->SetNative(swap);
    return Result::kOk;
}

// The handles are copied into the lambda, so the deferred work does not depend on this backend
// object's members. From here on `swap` belongs to the lambda, which destroys the surface after
// the swap chain made from it, as Vulkan requires.
void VulkanBackend::DestroySwapNative(SwapChain*, void* native) {
    auto* swap = static_cast<SwapNative*>(native);
    VkDevice vk = m_vk;
    VkInstance instance = m_instance;
    VkQueue queue = m_queue;
    // The swap chain's images may be in a frame in flight or waiting to be shown.
    Retire([vk, instance, queue, swap] {
        vkQueueWaitIdle(queue);
        DestroyChain(vk, swap);
        for (VkSemaphore s : swap->acquired) vkDestroySemaphore(vk, s, nullptr);
        vkDestroySurfaceKHR(instance, swap->surface, nullptr);
        delete swap;
    });
}

// Only marks the chain: several resizes between two presents cost one rebuild, done by the next
// PresentToWindow that has a visible window.
Result VulkanBackend::ResizeWindowChain(SwapChain*, SwapNative* swap) {
    swap->stale = true;
    return Result::kOk;
}

// Builds a chain for the surface's present size and puts it in place of the old one. The fields of
// `swap` change only once vkCreateSwapchainKHR has succeeded, so after a false return `stale`
// still stands as it was.
bool VulkanBackend::MakeWindowChain(SwapNative* swap, bool vsync) {
    VkSurfaceCapabilitiesKHR caps;
    if (vkGetPhysicalDeviceSurfaceCapabilitiesKHR(m_physical, swap->surface, &caps) != VK_SUCCESS)
        return false;
    if (caps.currentExtent.width == 0 || caps.currentExtent.height == 0) return false;  // minimised
    uint32_t count = 0;
    vkGetPhysicalDeviceSurfaceFormatsKHR(m_physical, swap->surface, &count, nullptr);
    std::vector<VkSurfaceFormatKHR> formats(count);
    vkGetPhysicalDeviceSurfaceFormatsKHR(m_physical, swap->surface, &count, formats.data());
    if (formats.empty()) return false;
    // The first 8-bit UNORM format in the driver's order is taken, else whatever comes first.
    // UNORM makes the blit store values as they are, where an SRGB format would encode them again.
    VkSurfaceFormatKHR chosen = formats[0];
    for (const VkSurfaceFormatKHR& f : formats) {
        if (f.format == VK_FORMAT_B8G8R8A8_UNORM || f.format == VK_FORMAT_R8G8B8A8_UNORM) {
            chosen = f;
            break;
        }
    }
    vkGetPhysicalDeviceSurfacePresentModesKHR(m_physical, swap->surface, &count, nullptr);
    std::vector<VkPresentModeKHR> modes(count);
    vkGetPhysicalDeviceSurfacePresentModesKHR(m_physical, swap->surface, &count, modes.data());
    // FIFO needs no lookup, since Vulkan requires it of surfaces that can be presented to. It also
    // remains the choice when vsync is off but neither faster mode is offered.
    VkPresentModeKHR mode = VK_PRESENT_MODE_FIFO_KHR;
    if (!vsync) {
        for (VkPresentModeKHR wanted : {VK_PRESENT_MODE_MAILBOX_KHR, VK_PRESENT_MODE_IMMEDIATE_KHR}) {
            if (std::find(modes.begin(), modes.end(), wanted) != modes.end()) {
                mode = wanted;
                break;
            }
        }
    }
    VkExtent2D extent = caps.currentExtent;
    if (extent.width == UINT32_MAX) extent = {1, 1};
    VkSwapchainCreateInfoKHR info{VK_STRUCTURE_TYPE_SWAPCHAIN_CREATE_INFO_KHR};
    info.surface = swap->surface;
    // At least two images, within the surface's limits, where a maximum of 0 means no limit.
    // Minimum 1 with maximum 0 gives 2, minimum 3 gives 3, and minimum 1 with maximum 1 gives 1.
    info.minImageCount = std::max(caps.minImageCount, 2u);
    if (caps.maxImageCount != 0) info.minImageCount = std::min(info.minImageCount, caps.maxImageCount);
    info.imageFormat = chosen.format;
    info.imageColorSpace = chosen.colorSpace;
    info.imageExtent = extent;
    info.imageArrayLayers = 1;
    // The images are written by a blit alone and never rendered to, so transfer destination is the
    // only usage needed.
    info.imageUsage = VK_IMAGE_USAGE_TRANSFER_DST_BIT;
    info.imageSharingMode = VK_SHARING_MODE_EXCLUSIVE;
    info.preTransform = caps.currentTransform;
    // Opaque if offered, otherwise the lowest supported bit, as exactly one must be passed: for
    // 0b0110, x & -x gives 0b0010.
    info.compositeAlpha = (caps.supportedCompositeAlpha & VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR) != 0
                              ? VK_COMPOSITE_ALPHA_OPAQUE_BIT_KHR
                              : static_cast<VkCompositeAlphaFlagBitsKHR>(caps.supportedCompositeAlpha &
                                                                         -caps.supportedCompositeAlpha);
    info.presentMode = mode;
    info.clipped = VK_TRUE;
    // Null the first time. On a rebuild the old chain has to be named, because a surface cannot
    // have two live swap chains.
    info.oldSwapchain = swap->swapchain;
    VkSwapchainKHR made = VK_NULL_HANDLE;
    if (vkCreateSwapchainKHR(m_vk, &info, nullptr, &made) != VK_SUCCESS) return false;
    // The old chain's images may still be shown: the device finishes with them first.
    vkQueueWaitIdle(m_queue);
    DestroyChain(m_vk, swap);
    swap->swapchain = made;
    // The driver may make more images than asked for, so the arrays are sized from the count it
    // reports.
    vkGetSwapchainImagesKHR(m_vk, made, &count, nullptr);
    swap->images.resize(count);
    vkGetSwapchainImagesKHR(m_vk, made, &count, swap->images.data());
    VkSemaphoreCreateInfo semaphore{VK_STRUCTURE_TYPE_SEMAPHORE_CREATE_INFO};
    swap->rendered.resize(count);
    for (VkSemaphore& s : swap->rendered) vkCreateSemaphore(m_vk, &semaphore, nullptr, &s);
    swap->format = chosen.format;
    swap->extent = extent;
    swap->mode = mode;
    swap->vsync = vsync;
    swap->stale = false;
    ++m_windowChainsMade;
    return true;
}

// Ends the frame whether or not anything can be shown: paths that skip the window still call
// Flush, so the recorded work is submitted. A skipped image counts as kOk; only a lost device or a
// failed Flush is reported as kDeviceLost.
Result VulkanBackend::PresentToWindow(SwapChain* chain, SwapNative* swap, uint32_t syncInterval) {
    const bool vsync = syncInterval != 0;
    // The window's size now: a resized window gets a chain of its size, a minimised one (no size)
    // shows nothing until it comes back.
    VkSurfaceCapabilitiesKHR caps;
    if (vkGetPhysicalDeviceSurfaceCapabilitiesKHR(m_physical, swap->surface, &caps) == VK_SUCCESS) {
        if (caps.currentExtent.width == 0 || caps.currentExtent.height == 0)
            return Flush() ? Result::kOk : Result::kDeviceLost;
        // A width of UINT32_MAX means that the surface takes its size from the swap chain, so
        // there is no window size to compare with.
        if (caps.currentExtent.width != UINT32_MAX && (caps.currentExtent.width != swap->extent.width ||
                                                       caps.currentExtent.height != swap->extent.height))
            swap->stale = true;
    }
    if (swap->stale || swap->vsync != vsync) {
        if (!MakeWindowChain(swap, vsync)) return Flush() ? Result::kOk : Result::kDeviceLost;  // minimised
    }
    VkSemaphore acquired = swap->acquired[m_frameIndex];
    uint32_t index = 0;
    // Waits without a time limit for an image. The returned index may come before the image is
    // free to write, which is what the `acquired` semaphore tells the GPU.
    VkResult r = vkAcquireNextImageKHR(m_vk, swap->swapchain, UINT64_MAX, acquired, VK_NULL_HANDLE, &index);
    // No image was acquired and the semaphore will not be signalled, so this Flush must not wait
    // on it.
    if (r == VK_ERROR_OUT_OF_DATE_KHR) {
        swap->stale = true;
        return Flush() ? Result::kOk : Result::kDeviceLost;
    }
    if (r == VK_ERROR_DEVICE_LOST) {
        m_lost = true;
        return Result::kDeviceLost;
    }
    // A suboptimal image was still acquired and has to be used, so that case goes on and the frame
    // is shown.
    if (r != VK_SUCCESS && r != VK_SUBOPTIMAL_KHR) return Flush() ? Result::kOk : Result::kDeviceLost;
    // The back buffer into the swap chain's image, scaled to the window when their sizes differ.
    EndRendering();
    BarrierIfNeeded();
    VkCommandBuffer cmd = m_frames[m_frameIndex].cmd;
    VkImage target = swap->images[index];
    VkImageMemoryBarrier barrier{VK_STRUCTURE_TYPE_IMAGE_MEMORY_BARRIER};
    barrier.dstAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
    // UNDEFINED drops the image's old contents, which is fine as the blit covers all of it, and
    // works for an image never used before as well as one already shown.
    barrier.oldLayout = VK_IMAGE_LAYOUT_UNDEFINED;
    barrier.newLayout = VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL;
    barrier.srcQueueFamilyIndex = barrier.dstQueueFamilyIndex = VK_QUEUE_FAMILY_IGNORED;
    barrier.image = target;
    barrier.subresourceRange = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 1, 0, 1};
    vkCmdPipelineBarrier(cmd, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_TRANSFER_BIT, 0, 0, nullptr,
                         0, nullptr, 1, &barrier);
    Texture* back = chain->GetBackBufferTexture();
    TextureNative* t = NativeOf<TextureNative>(back);
    if (t != nullptr && t->image != VK_NULL_HANDLE) {
        const TextureDesc& desc = back->GetDesc();
        VkImageBlit blit{};
        blit.srcSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
        // Offsets 0 stay at the origin from the zeroed struct, so these are the far corners. A
        // 1280x720 back buffer on a 1920x1080 window is stretched by 1.5 each way, with no bars if
        // the proportions differ.
        blit.srcOffsets[1] = {static_cast<int32_t>(desc.width), static_cast<int32_t>(desc.height), 1};
        blit.dstSubresource = {VK_IMAGE_ASPECT_COLOR_BIT, 0, 0, 1};
        blit.dstOffsets[1] = {static_cast<int32_t>(swap->extent.width),
                              static_cast<int32_t>(swap->extent.height), 1};
        vkCmdBlitImage(cmd, t->image, VK_IMAGE_LAYOUT_GENERAL, target, VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL,
                       1, &blit, VK_FILTER_LINEAR);
        t->lastGpuUse = m_serial;
    }
    // Makes the blit's writes available before the image changes to the layout presenting needs.
    // No destination access is named, since the present waits on a semaphore.
    barrier.srcAccessMask = VK_ACCESS_TRANSFER_WRITE_BIT;
    barrier.dstAccessMask = 0;
    barrier.oldLayout = VK_IMAGE_LAYOUT_TRANSFER_DST_OPTIMAL;
    barrier.newLayout = VK_IMAGE_LAYOUT_PRESENT_SRC_KHR;
    vkCmdPipelineBarrier(cmd, VK_PIPELINE_STAGE_TRANSFER_BIT, VK_PIPELINE_STAGE_BOTTOM_OF_PIPE_BIT, 0, 0,
                         nullptr, 0, nullptr, 1, &barrier);
    // Chosen by image, not by frame: the present may hold this semaphore after the frame's own
    // work is done, and getting the same image again shows that the earlier present has let go of
    // it.
    VkSemaphore rendered = swap->rendered[index];
    // The submit that signals `rendered` has to be queued before the present that waits on it.
    if (!Flush(acquired, rendered)) return Result::kDeviceLost;
    VkPresentInfoKHR present{VK_STRUCTURE_TYPE_PRESENT_INFO_KHR};
    present.waitSemaphoreCount = 1;
    present.pWaitSemaphores = &rendered;
    present.swapchainCount = 1;
    present.pSwapchains = &swap->swapchain;
    present.pImageIndices = &index;
    r = vkQueuePresentKHR(m_queue, &present);
    // Counts only frames that were accepted for display. A suboptimal one counts and also marks
    // the chain for a rebuild; an out-of-date one is dropped, yet the call still returns kOk.
    if (r == VK_SUCCESS || r == VK_SUBOPTIMAL_KHR) ++m_windowPresents;
    if (r == VK_ERROR_OUT_OF_DATE_KHR || r == VK_SUBOPTIMAL_KHR) swap->stale = true;
    if (r == VK_ERROR_DEVICE_LOST) {
        m_lost = true;
        return Result::kDeviceLost;
    }
    return Result::kOk;
}

}  // namespace plat::gfx::vk
