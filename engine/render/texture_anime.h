// Texture animations of texture packs: the compositing of a pack's current frame into its render
// targets (effect "2d_texture_animation"), the per-frame list of packs whose animations were
// advanced, and the render side's list of packs to composite. Every texture index and target page
// read from a pack is checked against the pack's counts; a quad that names neither is skipped.
// Main thread, except DrawTextureAnimation and DrawTextureAnimeList, which run in a draw context.
#pragma once

#include <cstdint>

namespace varo {

class CDrawContext;
class CResTexture;

// ---- compositing -------------------------------------------------------------------------------

// Stores the effect number and builds its program for the 32-byte vertex {position x, y, 0.5, 1
// (four floats), texture coordinates u, v (two floats at byte 16)}. Effect 0 or a missing library
// leaves compositing off.
void SetupTextureAnimation(uint16_t effectNumber);
uint16_t GetTextureAnimationEffect();
uint16_t GetTextureAnimationProgram();

// Composites the current frame of every animation of `texture` into its render targets: the
// keys from each animation's current key up to one whose duration is above 0 (or the last),
// each moved by its offset pair of `states` (a block of GetAnimStateSize bytes). Nothing without
// an effect, a loaded pack with render targets or a state block.
void DrawTextureAnimation(CDrawContext& context, const void* states, const CResTexture* texture);

// ---- the render side's list of packs to composite ----------------------------------------------

struct TEX_ANIME_DRAW_NODE {
    CResTexture* texture;
    const void* states;
    TEX_ANIME_DRAW_NODE* next;
};

struct TEX_ANIME_DRAW_LIST {
    uint8_t allocatorId;  // nodes come from this (per-frame) area and are never freed one by one
    TEX_ANIME_DRAW_NODE* first;
    TEX_ANIME_DRAW_NODE* last;
    uint32_t count;
};

// The list the submit step fills (null: none; texture animations are then only advanced).
TEX_ANIME_DRAW_LIST* GetTextureAnimeDrawList();
TEX_ANIME_DRAW_LIST* SetTextureAnimeDrawList(TEX_ANIME_DRAW_LIST* list);  // returns the previous one
// Appends (texture, states); false without a list or when no node can be had.
bool AddTextureAnimeDraw(CResTexture* texture, const void* states);
void ClearTextureAnimeDrawList(TEX_ANIME_DRAW_LIST* list);
// The process-wide list of packs to composite (nodes from the frame area 3). The main component
// makes it current at set-up, empties it at each frame set-up and asks for its draw command.
TEX_ANIME_DRAW_LIST& GetPendingTextureAnimeList();
// When `list` holds entries, appends to the current device unit's draw nodes the command that
// composites it (DrawTextureAnimeList, no filter); its counter word comes from the list's
// allocator and no command is added when that word cannot be had. False when nothing was added.
bool AppendTextureAnimeDrawNode(TEX_ANIME_DRAW_LIST& list);
// Asked before a pack is composited; false skips it this time.
using TextureAnimeDrawFilter = bool (*)(const CResTexture* texture, void* user);
// Composites every listed pack whose animation was updated (and that the filter lets through),
// then clears its updated byte.
void DrawTextureAnimeList(CDrawContext& context, const TEX_ANIME_DRAW_LIST* list,
                          TextureAnimeDrawFilter filter = nullptr, void* user = nullptr);

// ---- the per-frame list of advanced packs --------------------------------------------------------

struct TEX_ANIME_FRAME_NODE {
    CResTexture* texture;
    TEX_ANIME_FRAME_NODE* prev;
    TEX_ANIME_FRAME_NODE* next;
};

struct TEX_ANIME_FRAME_LIST {
    uint8_t allocatorId;  // the frame area (3); nodes are never freed one by one
    TEX_ANIME_FRAME_NODE* first;
    TEX_ANIME_FRAME_NODE* last;
    uint32_t count;
};

TEX_ANIME_FRAME_LIST& GetTexAnimeFrameList();
void SetTexAnimeFrameListAllocator(uint8_t allocatorId);
void ClearFrameList();
bool AppendFrameList(CResTexture* texture);
// For each pack of the current texture list, in list order, that is loaded, has animations, does
// not suppress them, has its own state block and was asked to animate: advance it by `frames`
// (frame time x 30), clear its request and list it.
void UpdateTextureAnimations(float frames);
// Hands every listed pack that is loaded and has animations to the render side's list.
void SubmitTextureAnimations();
// Zeroes the animation state of every listed pack.
void ResetTextureAnimations();
// The frame step's order: ClearFrameList, UpdateTextureAnimations(frame time x 30),
// SubmitTextureAnimations.
void StepTextureAnimations(float frameTimeSeconds);

}  // namespace varo
