// The table of texture handles held by scripts (see the header).
#include "game/command/general/script_texture_handles.h"

#include <cstdint>

#include "engine/render/res_texture.h"

namespace vesk {
namespace script_texture_detail {

// Keeps script-held textures in a fixed table and names them by packed integers. Making a handle
// fills the first empty slot and takes a reference; resolving and releasing share one lookup that
// checks tag, slot range and generation. A slot counts as empty exactly when its texture pointer
// is null.
constexpr uintptr_t kScriptTextureTag = 0x7Bu;  // the top byte of a 32-bit handle

struct ScriptTextureSlot {
    varo::CResTexture* texture = nullptr;
    uint16_t generation = 0;
};
ScriptTextureSlot g_scriptTextures[kScriptTextureCapacity];

uintptr_t PackScriptTexture(uint32_t slot, uint16_t generation) {
    // Slot 3 with generation 2 packs to 0x7B000203. The slot must fit the low byte, which the
    // capacity of 64 ensures.
    return (kScriptTextureTag << 24) | (uintptr_t{generation} << 8) | slot;
}

ScriptTextureSlot* FindScriptTextureSlot(const void* handle) {
    const uintptr_t value = reinterpret_cast<uintptr_t>(handle);
    // The shift keeps all higher bits, so with 64-bit pointers a value beyond 32 bits fails here
    // too.
    if ((value >> 24) != kScriptTextureTag) return nullptr;
    const uint32_t slot = static_cast<uint32_t>(value & 0xFFu);
    const uint16_t generation = static_cast<uint16_t>((value >> 8) & 0xFFFFu);
    if (slot >= kScriptTextureCapacity) return nullptr;
    ScriptTextureSlot& entry = g_scriptTextures[slot];
    return entry.texture != nullptr && entry.generation == generation ? &entry : nullptr;
}

}  // namespace script_texture_detail

void* MakeScriptTextureHandle(varo::CResTexture* texture) {
    using namespace script_texture_detail;
    if (texture == nullptr) return nullptr;
    for (uint32_t i = 0; i < kScriptTextureCapacity; ++i) {
        ScriptTextureSlot& entry = g_scriptTextures[i];
        if (entry.texture != nullptr) continue;
        // Generation 0 is skipped, so a zeroed handle never names a slot.
        entry.generation = static_cast<uint16_t>(entry.generation + 1u);
        if (entry.generation == 0) entry.generation = 1;
        entry.texture = texture;
        texture->AddRef();
        return reinterpret_cast<void*>(PackScriptTexture(i, entry.generation));
    }
    return nullptr;
}

// The pointer is borrowed: no reference is added, so the handle's own reference covers it only
// until release.
varo::CResTexture* ResolveScriptTextureHandle(const void* handle) {
    script_texture_detail::ScriptTextureSlot* entry = script_texture_detail::FindScriptTextureSlot(handle);
    return entry != nullptr ? entry->texture : nullptr;
}

bool ReleaseScriptTextureHandle(const void* handle) {
    script_texture_detail::ScriptTextureSlot* entry = script_texture_detail::FindScriptTextureSlot(handle);
    if (entry == nullptr) return false;
    entry->texture->DecRef();
    // The generation stays in the slot, so the next handle made here differs from the one just
    // released.
    entry->texture = nullptr;
    return true;
}

uint32_t CountScriptTextureHandles() {
    uint32_t count = 0;
    for (const auto& entry : script_texture_detail::g_scriptTextures) count += entry.texture != nullptr ? 1u : 0u;
    return count;
}

}  // namespace vesk
