// Texture resources handed to scripts. A script never holds a texture's address: it gets a tagged
// handle (a type tag, a slot and the slot's generation packed into the light user data), and every
// command that takes one back checks it against the table. Each live handle holds one reference
// of its texture; giving the handle back (ReleaseScriptTextureHandle) drops that reference once, so a
// script that unloads twice, or keeps a handle after the unload, finds nothing and can never push
// a count below what other holders keep. Main thread only.
#pragma once

#include <cstdint>

namespace varo {
class CResTexture;
}

namespace vesk {

inline constexpr uint32_t kScriptTextureCapacity = 64;

// A new handle for the texture (one reference taken); null for a null texture or a full table.
void* MakeScriptTextureHandle(varo::CResTexture* texture);
// The texture of a live handle, else null (a null, stale, foreign or forged value).
varo::CResTexture* ResolveScriptTextureHandle(const void* handle);
// The handle's reference given back and the handle forgotten; false for a handle that is not live.
bool ReleaseScriptTextureHandle(const void* handle);
uint32_t CountScriptTextureHandles();

}  // namespace vesk
