// GPU textures of a texture pack's DDS images: one image in memory is checked (magic, header and
// pixel-format sizes, the DX10 extension header when its four-character code says so) and handed
// to the DDS loader with fixed creation settings (no size cap, default usage, shader-resource
// binding, no CPU access, no flags, no forced sRGB). A refused image creates nothing.
#pragma once

#include <cstdint>

namespace varo {

class CTextureView;
struct TEXTURE_IMAGE_DESC;

// Where the pixel data of a DDS image of `size` bytes begin: 128, or 148 behind a DX10 header
// (four-character-code flag 0x4 with the code "DX10"). False for a null image, fewer than 128
// bytes, a bad magic, a header size other than 124, a pixel-format size other than 32, or a
// DX10 image shorter than 148 bytes.
bool LocateDdsPixelData(const void* image, uint64_t size, uint32_t* outOffset);

// Creates the texture and view of the DDS image at `image` (the descriptor's size bytes, which
// the caller has checked lie inside its file) into `entry`. The entry's view is cleared first; on
// failure its texture is left as it was. False without a render device.
bool CreateTextureFromDdsImage(const void* image, const TEXTURE_IMAGE_DESC& desc, CTextureView* entry);

}  // namespace varo
