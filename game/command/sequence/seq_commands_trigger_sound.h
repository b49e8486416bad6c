// The texture references sequences keep through the texture load command: counted per sequence
// program and texture file name, so the release command gives back only what the same program
// kept and never drives a texture's count below the references others hold. Main thread only.
#pragma once

#include <cstdint>

namespace vesk {

inline constexpr uint32_t kSeqKeptTextureCapacity = 64;

// One more reference kept by `owner` on the texture of `key`; false (nothing counted) for key 0
// or when every entry is in use.
bool AddSeqKeptTexture(const void* owner, uint32_t key);
// One reference of `owner` on `key` given back; false when it kept none.
bool TakeSeqKeptTexture(const void* owner, uint32_t key);
uint32_t GetSeqKeptTextureCount(const void* owner, uint32_t key);
// Forgets every reference `owner` kept (its program is being released), so a program loaded later
// at the same address starts with none.
void ForgetSeqKeptTextures(const void* owner);
void ResetSeqKeptTextures();

}  // namespace vesk
