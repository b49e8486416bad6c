// Texture animation compositing and the two per-frame lists of animated packs. Vertices are
// built in the draw context's per-frame vertex area, so they stay valid until the context has
// sent them, whatever the technique does.
#include "engine/render/texture_anime.h"

#include <cstring>

#include "engine/file/res_list.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/render/device/device_unit.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/render_target.h"
#include "engine/render/res_texture.h"
#include "engine/render/shader_library.h"

namespace varo {

namespace texture_anime_detail {

// Draws animated texture packs into their own render targets as textured quads and keeps the two
// lists that decide which packs are drawn. A step advances the requested packs, notes them in the
// frame list and passes the loaded ones to the current draw list; a queued device command later
// walks a draw list inside a draw context. What is listed is the pointer to a pack's state block,
// not a copy of it. Setup must first find an effect and a program, or drawing returns at once.
// Nodes are never freed singly, so a list must be emptied before its area is reused.
uint16_t g_effect = 0;
uint16_t g_program = 0;
TEX_ANIME_DRAW_LIST* g_pDrawList = nullptr;
TEX_ANIME_FRAME_LIST g_frameList = {kAreaOneFrame, nullptr, nullptr, 0};

// The layout has to agree with the two elements declared in SetupTextureAnimation: the position
// fills bytes 0 to 15 and the texture coordinates start at byte 16. The padding rounds the 24 used
// bytes up to the 32-byte stride.
struct AnimeVertex {
    float x, y, z, w;
    float u, v;
    float pad[2];
};
static_assert(sizeof(AnimeVertex) == 32);

constexpr uint32_t kCornerVertexCount = 4;
constexpr uint32_t kCentredVertexCount = 16;
// A stored colour component of 128 is neutral: 64 becomes 0.5, 128 becomes 1.0, and larger values
// brighten.
constexpr float kColorScale = 1.0f / 128.0f;

AnimeVertex MakeVertex(float x, float y, float u, float v) {
    return AnimeVertex{x, y, 0.5f, 1.0f, u, v, {0.0f, 0.0f}};
}

// Mode 0: the rectangle from its top-left corner (X, Y).
uint32_t BuildCornerQuad(AnimeVertex* out, float x, float y, float w, float h, const float uv[4]) {
    // Strip order: top left, bottom left, top right, bottom right. Y points up in clip space while
    // v grows downwards, so h is subtracted from y where the v extent is added.
    out[0] = MakeVertex(x, y, uv[0], uv[1]);
    out[1] = MakeVertex(x, y - h, uv[0], uv[1] + uv[3]);
    out[2] = MakeVertex(x + w, y, uv[0] + uv[2], uv[1]);
    out[3] = MakeVertex(x + w, y - h, uv[0] + uv[2], uv[1] + uv[3]);
    return kCornerVertexCount;
}

// Mode 1: the rectangle centred on (X, Y) with its UV rectangle centred on (u, v), as a 3 x 3
// grid of points so the centre point carries the centre coordinates: two rows of cells joined
// by degenerate triangles (16 vertices).
uint32_t BuildCentredQuad(AnimeVertex* out, float x, float y, float w, float h, const float uv[4]) {
    const float xs[3] = {x - w * 0.5f, x, x + w * 0.5f};
    const float ys[3] = {y + h * 0.5f, y, y - h * 0.5f};
    const float us[3] = {uv[0] - uv[2] * 0.5f, uv[0], uv[0] + uv[2] * 0.5f};
    const float vs[3] = {uv[1] - uv[3] * 0.5f, uv[1], uv[1] + uv[3] * 0.5f};
    auto point = [&](uint32_t column, uint32_t row) {
        return MakeVertex(xs[column], ys[row], us[column], vs[row]);
    };
    uint32_t n = 0;
    // Each column gives an upper and a lower point, so three columns make six vertices and four
    // triangles for one row of cells.
    for (uint32_t c = 0; c < 3; ++c) {
        out[n++] = point(c, 0);
        out[n++] = point(c, 1);
    }
    // Repeating the last point of this row and the first of the next yields only zero-area
    // triangles. Two extra vertices, an even number, start the second row at index 8 and keep its
    // winding equal to that of the first.
    out[n++] = point(2, 1);  // degenerate join to the second row
    out[n++] = point(0, 1);
    for (uint32_t c = 0; c < 3; ++c) {
        out[n++] = point(c, 1);
        out[n++] = point(c, 2);
    }
    out[n++] = point(2, 2);  // two degenerate closers keep the strip at 16 vertices
    out[n++] = point(2, 2);
    return n;
}

// Kinds 1 to 3 turn blending on and differ only in the operation and the destination factor; kind
// 4 turns it off. Any other kind changes nothing, so such a quad is drawn with whatever blend
// state is already set, for instance by the quad before it.
void ApplyBlendKind(CDrawContext& context, uint8_t kind) {
    switch (kind) {
        case 1:
        case 2:
        case 3:
            context.SetRenderState(render_state::kBlendEnable, 1);
            context.SetRenderState(render_state::kBlendOp, kind == 3 ? 3 : 1);
            context.SetRenderState(render_state::kSrcBlend, 5);
            context.SetRenderState(render_state::kDestBlend, kind == 1 ? 6 : 2);
            break;
        case 4:
            if (context.GetRenderState(render_state::kBlendEnable) != 0)
                context.SetRenderState(render_state::kBlendEnable, 0);
            break;
        default:
            break;
    }
}

// Sets the states shared by all quads of a pack, once before the loop. Blend enable, the colour
// blend factors and the filters are left out because they are chosen per key.
void PrepareCompositeStates(CDrawContext& context) {
    context.SetRenderState(render_state::kDepthEnable, 0);
    context.SetRenderState(render_state::kDepthWrite, 0);
    context.SetRenderState(render_state::kStencilEnable, 0);
    context.SetRenderState(render_state::kColorWriteMask, 15);
    context.SetRenderState(render_state::kCullMode, 2);
    context.SetRenderState(render_state::kDepthBias, 0);
    context.SetRenderState(render_state::kBlendTrigger, 0);
    context.SetRenderState(render_state::kBlendOpAlpha, 1);
    context.SetRenderState(render_state::kSrcBlendAlpha, 2);
    context.SetRenderState(render_state::kDestBlendAlpha, 1);
    // The loop relies on the address states having consecutive indices from U to W.
    for (uint32_t index = sampler_state::kAddressU; index <= sampler_state::kAddressW; ++index)
        context.SetSamplerState(0, index, 1);
}

}  // namespace texture_anime_detail

// ---- compositing -------------------------------------------------------------------------------

void SetupTextureAnimation(uint16_t effectNumber) {
    using namespace texture_anime_detail;
    // Both numbers are cleared first, so a failed second setup also turns compositing off instead
    // of keeping the earlier effect.
    g_effect = 0;
    g_program = 0;
    CShaderLibrary* library = GetShaderLibrary();
    const SHADER_EFFECT* effect =
        library != nullptr && effectNumber != 0 ? library->GetEffect(effectNumber) : nullptr;
    if (effect == nullptr) return;
    const VERTEX_DECL_ELEMENT elements[2] = {
        {1, 0, 0, static_cast<uint32_t>(plat::gfx::Format::kR32G32B32A32Float)},
        {10, 16, 0, static_cast<uint32_t>(plat::gfx::Format::kR32G32Float)},
    };
    const uint16_t program = library->GetProgramIndex(effect, elements, 2);
    if (program == 0 || program == kShaderNone) return;
    // Effect and program are stored together and only on success, which is why
    // DrawTextureAnimation needs to test the effect alone.
    g_effect = effectNumber;
    g_program = program;
}

uint16_t GetTextureAnimationEffect() {
    return texture_anime_detail::g_effect;
}

uint16_t GetTextureAnimationProgram() {
    return texture_anime_detail::g_program;
}

void DrawTextureAnimation(CDrawContext& context, const void* states, const CResTexture* texture) {
    using namespace texture_anime_detail;
    if (g_effect == 0 || texture == nullptr || states == nullptr || !texture->IsLoaded()) return;
    RenderTarget* firstTarget = texture->GetRenderTarget(0);
    if (firstTarget == nullptr) return;
    const uint32_t animCount = texture->GetAnimCount();
    const auto* state = static_cast<const TEX_ANIME_STATE*>(states);
    // The state block holds one TEX_ANIME_STATE per animation, followed directly by the offsets.
    // Offsets are indexed by the pack-wide key index, not by the position inside an animation:
    // with firstKey 3 and j 1, key 4 uses offsets[4].
    const auto* offsets = reinterpret_cast<const TEX_ANIME_OFFSET*>(state + animCount);

    const bool pushed = context.PushRenderTarget(firstTarget, 1, false);
    context.PushSamplerStates();
    context.SetShader(g_program);
    PrepareCompositeStates(context);

    // Page 0 is the target just handed to PushRenderTarget, so keys on page 0 need no switch. The
    // tracked page and texture must change only together with the matching context call, or later
    // quads would skip a switch they need.
    uint32_t page = 0;
    uint32_t textureIndex = 0xFFFFFFFFu;
    bool colorWritten = false;
    float color[4] = {};
    for (uint32_t i = 0; i < animCount; ++i) {
        const TEXTURE_ANIME_DESC* anim = texture->GetAnimDesc(i);
        if (anim->keyCount == 0) continue;
        // One visible frame may consist of several keys. With durations 0, 0, 5, 3 and current key
        // 0, keys 0, 1 and 2 are drawn and the loop stops; key 3 waits until it is current. A
        // current key beyond the count restarts at 0.
        for (uint32_t j = state[i].currentKey < anim->keyCount ? state[i].currentKey : 0; j < anim->keyCount;
             ++j) {
            const uint32_t keyIndex = anim->firstKey + j;
            const TEXTURE_ANIME_KEY& key = *texture->GetAnimKey(keyIndex);
            // Read before the page and texture checks, so a skipped quad still ends the frame when
            // its duration says so.
            const bool ends = key.duration > 0;
            // A quad naming a page or texture the pack does not have is skipped.
            RenderTarget* target = texture->GetRenderTarget(key.page);
            CTextureView* source = texture->GetTexture(key.textureIndex);
            if (target != nullptr && source != nullptr) {
                if (key.page != page) {
                    context.SetRenderTarget(target, 1, false);
                    page = key.page;
                }
                if (key.textureIndex != textureIndex) {
                    context.SetPixelTextureView(0, source);
                    textureIndex = key.textureIndex;
                }
                const uint8_t filter = key.filter != 0 ? 1 : 0;
                context.SetSamplerState(0, sampler_state::kMinFilter, filter);
                context.SetSamplerState(0, sampler_state::kMagFilter, filter);
                ApplyBlendKind(context, key.blend);
                const float multiplier[4] = {key.color[0] * kColorScale, key.color[1] * kColorScale,
                                             key.color[2] * kColorScale, key.color[3] * kColorScale};
                // The constants are written only when the colour changes. The flag forces the
                // first write, because a first key with an all-zero colour would otherwise match
                // the zeroed array and never be sent.
                if (!colorWritten || std::memcmp(multiplier, color, sizeof color) != 0) {
                    std::memcpy(color, multiplier, sizeof color);
                    context.SetPixelConstants(0, color, 4);
                    colorWritten = true;
                }
                const TEX_ANIME_OFFSET& o = offsets[keyIndex];
                // Key rectangles are fractions of the target with the origin at the top left; clip
                // space runs from -1 to 1 with Y up. A position of (0.25, 0.25) becomes (-0.5,
                // 0.5), and a width of 0.5 becomes 1.0. The offsets are already in clip units,
                // with positive v moving the quad down.
                const float x = 2.0f * key.positionRect[0] - 1.0f + o.u;
                const float y = 1.0f - 2.0f * key.positionRect[1] - o.v;
                const float w = 2.0f * key.positionRect[2];
                const float h = 2.0f * key.positionRect[3];
                if (key.mode == 0 || key.mode == 1) {
                    const uint32_t capacity = key.mode == 0 ? kCornerVertexCount : kCentredVertexCount;
                    // Each quad gets its own vertices, since earlier ones may not have been sent
                    // yet. When the area has no room only this quad is lost and the loop goes on.
                    auto* vertices = static_cast<AnimeVertex*>(AllocateFromAllocator(
                        capacity * sizeof(AnimeVertex), context.GetFrameAreaB(), {16, 0}));
                    if (vertices != nullptr) {
                        const uint32_t count = key.mode == 0
                                                   ? BuildCornerQuad(vertices, x, y, w, h, key.uvRect)
                                                   : BuildCentredQuad(vertices, x, y, w, h, key.uvRect);
                        context.SetVertexData(vertices, count * sizeof(AnimeVertex), sizeof(AnimeVertex), 0);
                        context.DrawPrimitives(plat::gfx::Topology::kTriangleStrip, count);
                    }
                }
            }
            if (ends) break;
        }
    }

    // Undone in the reverse order of the pushes; the target is popped only if its push succeeded,
    // which keeps the stack balanced.
    context.PopSamplerStates();
    if (pushed) context.PopRenderTarget();
}

// ---- the render side's list ----------------------------------------------------------------------

TEX_ANIME_DRAW_LIST* GetTextureAnimeDrawList() {
    return texture_anime_detail::g_pDrawList;
}

TEX_ANIME_DRAW_LIST* SetTextureAnimeDrawList(TEX_ANIME_DRAW_LIST* list) {
    TEX_ANIME_DRAW_LIST* previous = texture_anime_detail::g_pDrawList;
    texture_anime_detail::g_pDrawList = list;
    return previous;
}

// Only the two pointers are stored, so the texture and its state block must stay alive until the
// list has been drawn. Duplicates are not looked for here.
bool AddTextureAnimeDraw(CResTexture* texture, const void* states) {
    TEX_ANIME_DRAW_LIST* list = texture_anime_detail::g_pDrawList;
    if (list == nullptr) return false;
    auto* node = static_cast<TEX_ANIME_DRAW_NODE*>(
        AllocateFromAllocator(sizeof(TEX_ANIME_DRAW_NODE), list->allocatorId, {16, 0}));
    if (node == nullptr) return false;
    *node = {texture, states, nullptr};
    if (list->last != nullptr) {
        list->last->next = node;
    } else {
        list->first = node;
    }
    list->last = node;
    ++list->count;
    return true;
}

// Forgets the nodes without freeing them; their memory goes back with the area they came from.
void ClearTextureAnimeDrawList(TEX_ANIME_DRAW_LIST* list) {
    if (list == nullptr) return;
    list->first = list->last = nullptr;
    list->count = 0;
}

void DrawTextureAnimeList(CDrawContext& context, const TEX_ANIME_DRAW_LIST* list,
                          TextureAnimeDrawFilter filter, void* user) {
    if (list == nullptr) return;
    // Bounding the walk by the count as well as by the null link makes it end even if the chain is
    // longer than the count says.
    uint32_t steps = 0;
    for (const TEX_ANIME_DRAW_NODE* node = list->first; node != nullptr && steps < list->count;
         node = node->next, ++steps) {
        CResTexture* texture = node->texture;
        if (texture == nullptr || !texture->IsAnimationUpdated()) continue;
        // A refused pack keeps its updated mark, so a later call with another filter can still
        // composite it.
        if (filter != nullptr && !filter(texture, user)) continue;
        DrawTextureAnimation(context, node->states, texture);
        // Clearing the mark here means that a pack listed twice is composited only once.
        texture->ClearAnimationUpdated();
    }
}

TEX_ANIME_DRAW_LIST& GetPendingTextureAnimeList() {
    static TEX_ANIME_DRAW_LIST list{kAreaOneFrame, nullptr, nullptr, 0};
    return list;
}

namespace texture_anime_detail {
// The draw node: composites the list as it stands when the node runs and counts the packs done.
void TextureAnimeDrawCb(CDrawContext* context, TEX_ANIME_DRAW_LIST* list, uint32_t* counter) {
    if (context == nullptr || list == nullptr) return;
    DrawTextureAnimeList(*context, list);
    // Rises by one for each run of the node, however many packs the list held.
    if (counter != nullptr) ++*counter;
}
}  // namespace texture_anime_detail

bool AppendTextureAnimeDrawNode(TEX_ANIME_DRAW_LIST& list) {
    CDeviceUnit* unit = GetCurrentDeviceUnit();
    if (unit == nullptr || list.count == 0) return false;
    // The counter lives in the list's area rather than on the stack because the node uses it after
    // this function has returned. The list is passed by address too and must neither move nor be
    // emptied before the node runs.
    auto* counter = static_cast<uint32_t*>(AllocateFromAllocator(sizeof(uint32_t), list.allocatorId, {4, 0}));
    if (counter == nullptr) return false;
    *counter = 0;
    unit->AddNode<&texture_anime_detail::TextureAnimeDrawCb>(&list, counter);
    return true;
}

// ---- the per-frame list of advanced packs --------------------------------------------------------

TEX_ANIME_FRAME_LIST& GetTexAnimeFrameList() {
    return texture_anime_detail::g_frameList;
}

void SetTexAnimeFrameListAllocator(uint8_t allocatorId) {
    texture_anime_detail::g_frameList.allocatorId = allocatorId;
}

void ClearFrameList() {
    TEX_ANIME_FRAME_LIST& list = texture_anime_detail::g_frameList;
    list.first = list.last = nullptr;
    list.count = 0;
}

// Appends at the tail, so packs are later submitted in the order in which they were advanced. On
// failure the list is unchanged.
bool AppendFrameList(CResTexture* texture) {
    TEX_ANIME_FRAME_LIST& list = texture_anime_detail::g_frameList;
    auto* node = static_cast<TEX_ANIME_FRAME_NODE*>(
        AllocateFromAllocator(sizeof(TEX_ANIME_FRAME_NODE), list.allocatorId, {16, 0}));
    if (node == nullptr) return false;
    *node = {texture, list.last, nullptr};
    if (list.last != nullptr) {
        list.last->next = node;
    } else {
        list.first = node;
    }
    list.last = node;
    ++list.count;
    return true;
}

void UpdateTextureAnimations(float frames) {
    TResList<CResTexture>* textures = TResListRegistry<CResTexture>::GetCurrentList();
    if (textures == nullptr) return;
    for (CResTexture& texture : *textures) {
        if (texture.GetAnimCount() == 0 || texture.GetHeader()->noAnimState != 0) continue;
        if (!texture.IsAnimationRequested() || !texture.IsLoaded() || texture.GetAnimState() == nullptr)
            continue;
        texture.UpdateAnimation(texture.GetAnimState(), frames);
        // A request is good for one step: unless the pack is asked for again, the next step leaves
        // it where it is.
        texture.ClearAnimationRequest();
        AppendFrameList(&texture);  // a node that cannot be had only leaves the pack unlisted
    }
}

void SubmitTextureAnimations() {
    if (GetTextureAnimeDrawList() == nullptr) return;
    const TEX_ANIME_FRAME_LIST& list = texture_anime_detail::g_frameList;
    for (const TEX_ANIME_FRAME_NODE* node = list.first; node != nullptr; node = node->next) {
        CResTexture* texture = node->texture;
        if (texture->IsLoaded() && texture->GetAnimCount() != 0)
            AddTextureAnimeDraw(texture, texture->GetAnimState());
    }
}

// Reaches only the packs in the frame list, which are those advanced since it was last cleared,
// not every loaded pack.
void ResetTextureAnimations() {
    const TEX_ANIME_FRAME_LIST& list = texture_anime_detail::g_frameList;
    for (const TEX_ANIME_FRAME_NODE* node = list.first; node != nullptr; node = node->next) {
        if (node->texture->GetAnimState() != nullptr)
            node->texture->ResetAllAnimations(node->texture->GetAnimState());
    }
}

// Animation time counts thirtieths of a second, so a frame of 1/60 s advances by 0.5. The list is
// cleared first because its nodes come from a per-frame area; it then stays filled until the next
// step.
void StepTextureAnimations(float frameTimeSeconds) {
    ClearFrameList();
    UpdateTextureAnimations(frameTimeSeconds * 30.0f);
    SubmitTextureAnimations();
}

}  // namespace varo
