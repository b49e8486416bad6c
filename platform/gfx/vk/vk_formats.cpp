/*
 * Turns the engine's Format values into Vulkan ones through plain switches that hold no state, so
 * calls need no set order and no lock. ImageFormat picks what an image is created in: it settles
 * the typeless families itself and hands the rest to ToVkFormat. ViewFormat then takes that image
 * format together with a view's own Format and gives the format and aspect of the view.
 * VK_FORMAT_UNDEFINED is the shared sign for no match: ViewFormat falls back to the image's format
 * on it, while ToVkFormat and ImageFormat pass it on to their caller.
 */
#include "platform/gfx/vk/vk_formats.h"

#include "platform/gfx/gfx_format.h"

namespace plat::gfx::vk {

// The mapping goes by bit layout, not by name. Vulkan names without a PACK suffix list channels in
// memory order and mostly carry over as they are, but PACK16 and PACK32 names start from the
// highest bit, so a value named from the lowest bit up appears reversed. Results are not unique,
// so the mapping cannot be inverted: kR8Unorm and kA8Unorm both give VK_FORMAT_R8_UNORM.
VkFormat ToVkFormat(Format format) {
    switch (format) {
        case Format::kR32G32B32A32Float:
            return VK_FORMAT_R32G32B32A32_SFLOAT;
        case Format::kR32G32B32A32Uint:
            return VK_FORMAT_R32G32B32A32_UINT;
        case Format::kR32G32B32A32Sint:
            return VK_FORMAT_R32G32B32A32_SINT;
        case Format::kR32G32B32Float:
            return VK_FORMAT_R32G32B32_SFLOAT;
        case Format::kR32G32B32Uint:
            return VK_FORMAT_R32G32B32_UINT;
        case Format::kR32G32B32Sint:
            return VK_FORMAT_R32G32B32_SINT;
        case Format::kR16G16B16A16Float:
            return VK_FORMAT_R16G16B16A16_SFLOAT;
        case Format::kR16G16B16A16Unorm:
            return VK_FORMAT_R16G16B16A16_UNORM;
        case Format::kR16G16B16A16Uint:
            return VK_FORMAT_R16G16B16A16_UINT;
        case Format::kR16G16B16A16Snorm:
            return VK_FORMAT_R16G16B16A16_SNORM;
        case Format::kR16G16B16A16Sint:
            return VK_FORMAT_R16G16B16A16_SINT;
        case Format::kR32G32Float:
            return VK_FORMAT_R32G32_SFLOAT;
        case Format::kR32G32Uint:
            return VK_FORMAT_R32G32_UINT;
        case Format::kR32G32Sint:
            return VK_FORMAT_R32G32_SINT;
        case Format::kD32FloatS8X24Uint:
            return VK_FORMAT_D32_SFLOAT_S8_UINT;
        // Same bits, opposite naming order: red sits in bits 0 to 9, green in 10 to 19, blue in 20
        // to 29 and alpha in 30 to 31, which Vulkan spells from the top down.
        case Format::kR10G10B10A2Unorm:
            return VK_FORMAT_A2B10G10R10_UNORM_PACK32;
        case Format::kR10G10B10A2Uint:
            return VK_FORMAT_A2B10G10R10_UINT_PACK32;
        // Red takes bits 0 to 10, green 11 to 21 and blue 22 to 31. The channels are unsigned
        // floats, so a negative value cannot be stored.
        case Format::kR11G11B10Float:
            return VK_FORMAT_B10G11R11_UFLOAT_PACK32;
        case Format::kR8G8B8A8Unorm:
            return VK_FORMAT_R8G8B8A8_UNORM;
        case Format::kR8G8B8A8UnormSrgb:
            return VK_FORMAT_R8G8B8A8_SRGB;
        case Format::kR8G8B8A8Uint:
            return VK_FORMAT_R8G8B8A8_UINT;
        case Format::kR8G8B8A8Snorm:
            return VK_FORMAT_R8G8B8A8_SNORM;
        case Format::kR8G8B8A8Sint:
            return VK_FORMAT_R8G8B8A8_SINT;
        case Format::kR16G16Float:
            return VK_FORMAT_R16G16_SFLOAT;
        case Format::kR16G16Unorm:
            return VK_FORMAT_R16G16_UNORM;
        case Format::kR16G16Uint:
            return VK_FORMAT_R16G16_UINT;
        case Format::kR16G16Snorm:
            return VK_FORMAT_R16G16_SNORM;
        case Format::kR16G16Sint:
            return VK_FORMAT_R16G16_SINT;
        case Format::kD32Float:
            return VK_FORMAT_D32_SFLOAT;
        case Format::kR32Float:
            return VK_FORMAT_R32_SFLOAT;
        case Format::kR32Uint:
            return VK_FORMAT_R32_UINT;
        case Format::kR32Sint:
            return VK_FORMAT_R32_SINT;
        case Format::kD24UnormS8Uint:
            return VK_FORMAT_D24_UNORM_S8_UINT;
        case Format::kR8G8Unorm:
            return VK_FORMAT_R8G8_UNORM;
        case Format::kR8G8Uint:
            return VK_FORMAT_R8G8_UINT;
        case Format::kR8G8Snorm:
            return VK_FORMAT_R8G8_SNORM;
        case Format::kR8G8Sint:
            return VK_FORMAT_R8G8_SINT;
        case Format::kR16Float:
            return VK_FORMAT_R16_SFLOAT;
        case Format::kD16Unorm:
            return VK_FORMAT_D16_UNORM;
        case Format::kR16Unorm:
            return VK_FORMAT_R16_UNORM;
        case Format::kR16Uint:
            return VK_FORMAT_R16_UINT;
        case Format::kR16Snorm:
            return VK_FORMAT_R16_SNORM;
        case Format::kR16Sint:
            return VK_FORMAT_R16_SINT;
        case Format::kR8Unorm:
            return VK_FORMAT_R8_UNORM;
        case Format::kR8Uint:
            return VK_FORMAT_R8_UINT;
        case Format::kR8Snorm:
            return VK_FORMAT_R8_SNORM;
        case Format::kR8Sint:
            return VK_FORMAT_R8_SINT;
        // Alpha lands in the red channel: without the swizzle a shader would find it in red and
        // read 1 as alpha.
        case Format::kA8Unorm:
            return VK_FORMAT_R8_UNORM;  // read through a swizzle
        // The shared exponent fills the top five bits, 27 to 31, and red the lowest nine.
        case Format::kR9G9B9E5SharedExp:
            return VK_FORMAT_E5B9G9R9_UFLOAT_PACK32;
        case Format::kR8G8B8G8Unorm:
            return VK_FORMAT_B8G8R8G8_422_UNORM;
        case Format::kG8R8G8B8Unorm:
            return VK_FORMAT_G8B8G8R8_422_UNORM;
        // The RGBA variant keeps BC1's one-bit alpha; the RGB variant would read those texels as
        // opaque.
        case Format::kBc1Unorm:
            return VK_FORMAT_BC1_RGBA_UNORM_BLOCK;
        case Format::kBc1UnormSrgb:
            return VK_FORMAT_BC1_RGBA_SRGB_BLOCK;
        case Format::kBc2Unorm:
            return VK_FORMAT_BC2_UNORM_BLOCK;
        case Format::kBc2UnormSrgb:
            return VK_FORMAT_BC2_SRGB_BLOCK;
        case Format::kBc3Unorm:
            return VK_FORMAT_BC3_UNORM_BLOCK;
        case Format::kBc3UnormSrgb:
            return VK_FORMAT_BC3_SRGB_BLOCK;
        case Format::kBc4Unorm:
            return VK_FORMAT_BC4_UNORM_BLOCK;
        case Format::kBc4Snorm:
            return VK_FORMAT_BC4_SNORM_BLOCK;
        case Format::kBc5Unorm:
            return VK_FORMAT_BC5_UNORM_BLOCK;
        case Format::kBc5Snorm:
            return VK_FORMAT_BC5_SNORM_BLOCK;
        // Blue is in bits 0 to 4, green in 5 to 10 and red in 11 to 15, so the packed name begins
        // with red.
        case Format::kB5G6R5Unorm:
            return VK_FORMAT_R5G6B5_UNORM_PACK16;
        case Format::kB5G5R5A1Unorm:
            return VK_FORMAT_A1R5G5B5_UNORM_PACK16;
        case Format::kB8G8R8A8Unorm:
            return VK_FORMAT_B8G8R8A8_UNORM;
        // The result no longer tells X8 from A8; code that cares about the difference has to look
        // at the Format.
        case Format::kB8G8R8X8Unorm:
            return VK_FORMAT_B8G8R8A8_UNORM;
        case Format::kB8G8R8A8UnormSrgb:
            return VK_FORMAT_B8G8R8A8_SRGB;
        case Format::kB8G8R8X8UnormSrgb:
            return VK_FORMAT_B8G8R8A8_SRGB;
        case Format::kBc6hUf16:
            return VK_FORMAT_BC6H_UFLOAT_BLOCK;
        case Format::kBc6hSf16:
            return VK_FORMAT_BC6H_SFLOAT_BLOCK;
        case Format::kBc7Unorm:
            return VK_FORMAT_BC7_UNORM_BLOCK;
        case Format::kBc7UnormSrgb:
            return VK_FORMAT_BC7_SRGB_BLOCK;
        case Format::kB4G4R4A4Unorm:
            return VK_FORMAT_A4R4G4B4_UNORM_PACK16;
        // Typeless values end here too. Because of this default, a compiler will not warn about a
        // Format that has no case; it simply yields VK_FORMAT_UNDEFINED at run time.
        default:
            return VK_FORMAT_UNDEFINED;
    }
}

// `depth` matters only for the 32-bit and 16-bit single-channel families, where a colour and a
// depth format of the same size both exist.
VkFormat ImageFormat(Format format, bool depth) {
    switch (format) {
        // The 32-bit families take UINT because Vulkan has no UNORM format with 32 bits a channel;
        // the 16-bit and 8-bit ones take UNORM.
        case Format::kR32G32B32A32Typeless:
            return VK_FORMAT_R32G32B32A32_UINT;
        case Format::kR32G32B32Typeless:
            return VK_FORMAT_R32G32B32_UINT;
        case Format::kR16G16B16A16Typeless:
            return VK_FORMAT_R16G16B16A16_UNORM;
        case Format::kR32G32Typeless:
            return VK_FORMAT_R32G32_UINT;
        // Depth and stencil together have no colour twin here, so this family and kR24G8Typeless
        // become depth-stencil images even when `depth` is false.
        case Format::kR32G8X24Typeless:
            return VK_FORMAT_D32_SFLOAT_S8_UINT;
        case Format::kR10G10B10A2Typeless:
            return VK_FORMAT_A2B10G10R10_UNORM_PACK32;
        case Format::kR8G8B8A8Typeless:
            return VK_FORMAT_R8G8B8A8_UNORM;
        case Format::kR16G16Typeless:
            return VK_FORMAT_R16G16_UNORM;
        // Bound for depth this gives D32_SFLOAT, which ViewFormat later treats as a depth image;
        // otherwise R32_UINT, whose views may take another format.
        case Format::kR32Typeless:
            return depth ? VK_FORMAT_D32_SFLOAT : VK_FORMAT_R32_UINT;
        case Format::kR24G8Typeless:
            return VK_FORMAT_D24_UNORM_S8_UINT;
        case Format::kR8G8Typeless:
            return VK_FORMAT_R8G8_UNORM;
        case Format::kR16Typeless:
            return depth ? VK_FORMAT_D16_UNORM : VK_FORMAT_R16_UNORM;
        case Format::kR8Typeless:
            return VK_FORMAT_R8_UNORM;
        case Format::kBc1Typeless:
            return VK_FORMAT_BC1_RGBA_UNORM_BLOCK;
        case Format::kBc2Typeless:
            return VK_FORMAT_BC2_UNORM_BLOCK;
        case Format::kBc3Typeless:
            return VK_FORMAT_BC3_UNORM_BLOCK;
        case Format::kBc4Typeless:
            return VK_FORMAT_BC4_UNORM_BLOCK;
        case Format::kBc5Typeless:
            return VK_FORMAT_BC5_UNORM_BLOCK;
        case Format::kB8G8R8A8Typeless:
            return VK_FORMAT_B8G8R8A8_UNORM;
        case Format::kB8G8R8X8Typeless:
            return VK_FORMAT_B8G8R8A8_UNORM;
        case Format::kBc6hTypeless:
            return VK_FORMAT_BC6H_UFLOAT_BLOCK;
        case Format::kBc7Typeless:
            return VK_FORMAT_BC7_UNORM_BLOCK;
        default:
            return ToVkFormat(format);
    }
}

// Must list the same formats as the depth cases of FormatAspects. ViewFormat uses both, and a
// format known to only one of them would get a colour aspect on a depth image or the reverse.
bool IsDepthVkFormat(VkFormat format) {
    return format == VK_FORMAT_D16_UNORM || format == VK_FORMAT_D32_SFLOAT ||
           format == VK_FORMAT_D24_UNORM_S8_UINT || format == VK_FORMAT_D32_SFLOAT_S8_UINT ||
           format == VK_FORMAT_X8_D24_UNORM_PACK32;
}

VkImageAspectFlags FormatAspects(VkFormat format) {
    switch (format) {
        case VK_FORMAT_D16_UNORM:
        case VK_FORMAT_D32_SFLOAT:
        case VK_FORMAT_X8_D24_UNORM_PACK32:
            return VK_IMAGE_ASPECT_DEPTH_BIT;
        case VK_FORMAT_D24_UNORM_S8_UINT:
        case VK_FORMAT_D32_SFLOAT_S8_UINT:
            return VK_IMAGE_ASPECT_DEPTH_BIT | VK_IMAGE_ASPECT_STENCIL_BIT;
        // Whatever is not listed counts as colour, VK_FORMAT_UNDEFINED included.
        default:
            return VK_IMAGE_ASPECT_COLOR_BIT;
    }
}

// `aspect` must not be null: it is written on every path, first with all the aspects of the image
// and then narrowed for the shader-read formats of a depth image.
VkFormat ViewFormat(Format viewFormat, VkFormat imageFormat, VkImageAspectFlags* aspect) {
    *aspect = FormatAspects(imageFormat);
    if (IsDepthVkFormat(imageFormat)) {
        // Depth images are viewed in their own format, one aspect for shader reads.
        switch (viewFormat) {
            // These name the stencil half: kX24TypelessG8Uint on a D24_UNORM_S8_UINT image returns
            // that same format with the stencil aspect alone.
            case Format::kX24TypelessG8Uint:
            case Format::kX32TypelessG8X24Uint:
                *aspect = VK_IMAGE_ASPECT_STENCIL_BIT;
                break;
            case Format::kR24UnormX8Typeless:
            case Format::kR32FloatX8X24Typeless:
            case Format::kR32Float:
            case Format::kR16Unorm:
                *aspect = VK_IMAGE_ASPECT_DEPTH_BIT;
                break;
            // Other formats, such as kD24UnormS8Uint for a depth-stencil view, keep the full set,
            // depth and stencil both where the image has both.
            default:
                break;
        }
        return imageFormat;
    }
    // A colour view may reinterpret the image: kR8G8B8A8UnormSrgb over an R8G8B8A8_UNORM image
    // gives the SRGB format. A typeless view has no typed match and takes the image's format.
    const VkFormat typed = ToVkFormat(viewFormat);
    return typed != VK_FORMAT_UNDEFINED ? typed : imageFormat;
}

}  // namespace plat::gfx::vk
