// Our formats as Vulkan formats: the format a view or element of it uses, and the format a
// resource's image is made in (a typeless resource takes a typed member of its family, its views
// then cast; a typeless resource with a depth member that is bound for depth takes the depth
// format, its shader-resource views reading the depth or stencil aspect).
#pragma once

#include <vulkan/vulkan.h>

#include "platform/gfx/gfx_types.h"

namespace plat::gfx::vk {

// The Vulkan format of a typed format (VK_FORMAT_UNDEFINED for typeless and unusable ones).
VkFormat ToVkFormat(Format format);
// The format an image of this resource format is made in; `depth` when bound as depth-stencil.
VkFormat ImageFormat(Format format, bool depth);
// A view's format and aspect on an image of `imageFormat`.
VkFormat ViewFormat(Format viewFormat, VkFormat imageFormat, VkImageAspectFlags* aspect);
VkImageAspectFlags FormatAspects(VkFormat format);
bool IsDepthVkFormat(VkFormat format);

}  // namespace plat::gfx::vk
