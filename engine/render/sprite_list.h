// The process-wide 2D sprite list: screen-space quads copied into a fixed array (memory area 7)
// and appended as draw nodes to a draw interface that the shell replays on a draw context. The
// default node callback draws the quad as two triangles in clip space with the "2d" effect
// (textured) or "2d_nt" (untextured). Invariant: count <= capacity, and every counted element
// has exactly one node in the draw interface it was added to.
#pragma once

#include <cstdint>

#include "engine/render/draw/draw_node.h"

namespace varo {

class CDrawIF;
class CTextureView;

// One sprite; the caller's record and the array element share this layout.
struct SPRITE {
    float x, y;  // top-left corner, reference-screen pixels
    float width, height;
    float uLeft, uRight;
    float vTop, vBottom;
    uint16_t effectId;  // 0 = default ("2d" or "2d_nt")
    uint16_t program;  // program index in the shader library; 0 = default
    DrawNodeCallback callback;  // null = the default sprite callback
    const CTextureView* texture;  // bound to pixel slot 0; null = untextured
    float color[4];  // red, green, blue, alpha
    uint8_t alignment;  // bits 0-1 horizontal, 2-3 vertical; 0 = the default alignment
    uint32_t fitMode;  // screen fit mode for CalcScreenFit; 0 = the default fit mode
};
static_assert(sizeof(SPRITE) == 80);

inline constexpr uint8_t kSpriteListAreaId = 7;
inline constexpr uint32_t kSpriteVertexStride = 40;  // position xyzw, colour rgba, uv

// The effect settings resolved at Init: effect index and program index of each effect.
struct SpriteEffectSettings {
    uint16_t plainEffect, plainProgram;  // "2d_nt"
    uint16_t texturedEffect, texturedProgram;  // "2d"
};

// Takes capacity elements from memory area 7, count 0, keeps the draw interface and resolves
// the effect settings. False when the array cannot be taken (the list then holds nothing).
bool SpriteListInit(uint32_t capacity, uint32_t unused, CDrawIF* drawIF);
// Returns the array to its area (unless the area id has bit 7 set), count 0, forgets the draw interface.
void SpriteListTerm();
// Count 0; the draw interface is reset by its holder.
void SpriteListClear();
// Copies the sprite, fills its defaults and appends its node; false when the list is full.
bool SpriteListAdd(const SPRITE& sprite);
// The element at `index` (added or not) while below the capacity; null otherwise or without array.
SPRITE* SpriteListGet(uint32_t index);
uint32_t SpriteListGetCount();
uint32_t SpriteListGetCapacity();
const SpriteEffectSettings& SpriteListGetEffectSettings();
// Looks the "2d_nt" and "2d" effects up again (a missing "2d" takes the "2d_nt" settings);
// true when either was found.
bool SpriteListResolveEffects();

// Forward a node to the list's draw interface, or to the current device unit.
void SpriteListAddCallback(DrawNodeCallback callback, uint64_t userData, uint64_t parameter);
void SpriteListAddDeviceNode(DrawNodeCallback callback, uint64_t userData, uint64_t parameter);

// The default sprite callback: user data is the element.
void DrawSpriteCallback(CDrawContext* context, uint64_t userData, uint64_t parameter);

// The six vertices the default callback wrote last (40-byte records, 240 bytes).
const float* GetSpriteVertexBlock();

}  // namespace varo
