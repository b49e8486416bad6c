// The 2D sprite list: the fixed element array, its draw nodes, the effect settings and the
// default sprite callback that turns an element into six clip-space vertices.
#include "engine/render/sprite_list.h"

#include <cstring>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/render/device/device_unit.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/draw/draw_context_states.h"
#include "engine/render/draw/draw_interface.h"
#include "engine/render/render_target.h"
#include "engine/render/screen_layout.h"
#include "engine/render/screen_pass.h"
#include "engine/render/shader_library.h"

namespace varo {

namespace sprite_list_detail {

// One state object serves the whole list. Nodes handed to the draw interface keep raw addresses
// into `elements` and of `count`, so the array must stay in place until those nodes have been
// replayed or dropped.
struct SpriteListState {
    SPRITE* elements = nullptr;
    uint8_t allocatorId = kSpriteListAreaId;
    uint32_t count = 0;
    uint32_t capacity = 0;
    CDrawIF* drawIF = nullptr;
    SpriteEffectSettings effects{};
};

SpriteListState g_spriteList;
// Written by the callback and read at once by its draw; only one draw context replays sprites.
float g_spriteVertices[6 * kSpriteVertexStride / sizeof(float)];

// The effect index and its program for the sprite vertex declaration; false when the library has
// no effect of that exact name (its lookup would answer the default effect instead).
bool ResolveSpriteEffect(uint32_t nameHash, uint16_t* outEffect, uint16_t* outProgram) {
    CShaderLibrary* library = GetShaderLibrary();
    if (library == nullptr) return false;
    const uint16_t index = library->FindEffect(&nameHash);
    const SHADER_EFFECT* effect = library->GetEffect(index);
    if (effect == nullptr || effect->nameHash != nameHash) return false;
    VERTEX_DECL_ELEMENT declaration[3];
    static_assert(sizeof(declaration) == sizeof(kScreenProgramSelector));
    // The selector's raw bytes are read as three 8-byte declaration elements, 24 bytes in all; the
    // assert above stops the build if either side changes size.
    std::memcpy(declaration, kScreenProgramSelector, sizeof(declaration));
    *outEffect = index;
    *outProgram = library->GetProgramIndex(effect, declaration, 3);
    return true;
}

}  // namespace sprite_list_detail

using sprite_list_detail::g_spriteList;

bool SpriteListResolveEffects() {
    SpriteEffectSettings& e = g_spriteList.effects;
    // Zeroing first matters because a failed lookup leaves its outputs untouched, so indices from
    // an earlier resolve cannot survive. Sprites already added keep the indices copied into them.
    e = {};
    const bool plain = sprite_list_detail::ResolveSpriteEffect("2d_nt"_h, &e.plainEffect, &e.plainProgram);
    const bool textured =
        sprite_list_detail::ResolveSpriteEffect("2d"_h, &e.texturedEffect, &e.texturedProgram);
    // The fallback goes one way: without "2d" textured sprites use the plain settings, but without
    // "2d_nt" the plain settings stay 0.
    if (!textured) {
        e.texturedEffect = e.plainEffect;
        e.texturedProgram = e.plainProgram;
    }
    return plain || textured;
}

bool SpriteListInit(uint32_t capacity, uint32_t unused, CDrawIF* drawIF) {
    (void)unused;
    // Dropping the old array first makes a repeated call legal and means a failed allocation below
    // leaves an empty list. Nodes still pointing into the old array must not be replayed after
    // this.
    SpriteListTerm();
    g_spriteList.allocatorId = kSpriteListAreaId;
    if (capacity > 0) {
        // The size is computed in 64 bits because 80-byte elements could wrap 32 bits: 60,000,000
        // sprites need 4,800,000,000 bytes. A capacity of 0 skips the block and still succeeds,
        // after which every add is refused.
        void* block = AllocateFromAllocator(uint64_t{capacity} * sizeof(SPRITE), kSpriteListAreaId, {16});
        if (block == nullptr) return false;
        std::memset(block, 0, uint64_t{capacity} * sizeof(SPRITE));
        g_spriteList.elements = static_cast<SPRITE*>(block);
    }
    g_spriteList.count = 0;
    g_spriteList.capacity = capacity;
    g_spriteList.drawIF = drawIF;
    // The result is ignored, so the list starts even when neither effect is found; resolving again
    // later fills the settings for sprites added from then on.
    SpriteListResolveEffects();
    return true;
}

void SpriteListTerm() {
    if (g_spriteList.elements != nullptr && (g_spriteList.allocatorId & 0x80) == 0) {
        FreeToAllocator(g_spriteList.elements, g_spriteList.allocatorId);
    }
    g_spriteList.elements = nullptr;
    g_spriteList.count = 0;
    g_spriteList.capacity = 0;
    g_spriteList.drawIF = nullptr;
}

void SpriteListClear() {
    // The elements stay as they are and the next add reuses slot 0. An old node left in the draw
    // interface would then draw the new sprite's data.
    g_spriteList.count = 0;
}

bool SpriteListAdd(const SPRITE& sprite) {
    if (g_spriteList.elements == nullptr || g_spriteList.count >= g_spriteList.capacity) return false;
    SPRITE& e = g_spriteList.elements[g_spriteList.count];
    e = sprite;
    // The three fields are replaced as a set when any one is unset. A sprite with its own callback
    // but program 0 therefore gets the default callback too, so custom drawing needs all three
    // filled in.
    if (e.effectId == 0 || e.program == 0 || e.callback == nullptr) {
        const SpriteEffectSettings& s = g_spriteList.effects;
        e.effectId = e.texture != nullptr ? s.texturedEffect : s.plainEffect;
        e.program = e.texture != nullptr ? s.texturedProgram : s.plainProgram;
        e.callback = &DrawSpriteCallback;
    }
    if (g_spriteList.drawIF != nullptr) {
        // The node carries the address of the array element, not of the caller's record, so the
        // caller's sprite may go out of scope after this call.
        g_spriteList.drawIF->AddCallback(e.callback, reinterpret_cast<uint64_t>(&e),
                                         reinterpret_cast<uint64_t>(&g_spriteList.count));
    }
    ++g_spriteList.count;
    return true;
}

SPRITE* SpriteListGet(uint32_t index) {
    // The bound is the capacity, not the count: with capacity 8 and 2 sprites added, index 5 still
    // yields an element, zeroed or left from before a clear.
    if (g_spriteList.elements == nullptr || index >= g_spriteList.capacity) return nullptr;
    return &g_spriteList.elements[index];
}

uint32_t SpriteListGetCount() {
    return g_spriteList.count;
}
uint32_t SpriteListGetCapacity() {
    return g_spriteList.capacity;
}
const SpriteEffectSettings& SpriteListGetEffectSettings() {
    return g_spriteList.effects;
}

void SpriteListAddCallback(DrawNodeCallback callback, uint64_t userData, uint64_t parameter) {
    if (g_spriteList.drawIF != nullptr) g_spriteList.drawIF->AddCallback(callback, userData, parameter);
}

void SpriteListAddDeviceNode(DrawNodeCallback callback, uint64_t userData, uint64_t parameter) {
    // Without a current device unit the node is silently dropped.
    if (CDeviceUnit* unit = GetCurrentDeviceUnit()) unit->AddDrawNode(callback, userData, parameter);
}

const float* GetSpriteVertexBlock() {
    return sprite_list_detail::g_spriteVertices;
}

void DrawSpriteCallback(CDrawContext* context, uint64_t userData, uint64_t parameter) {
    (void)parameter;
    const SPRITE* e = reinterpret_cast<const SPRITE*>(userData);
    if (context == nullptr || e == nullptr) return;
    CShaderLibrary* library = GetShaderLibrary();
    // The program index is resolved at replay, not when the sprite was added.
    context->SetProgram(library != nullptr ? library->GetProgram(e->program) : nullptr);

    // These states are set for every sprite and not restored here, and they are already changed
    // when one of the early returns below skips the draw.
    context->SetRenderState(render_state::kBlendTrigger, 0);
    context->SetRenderState(render_state::kBlendEnable, 1);
    context->SetRenderState(render_state::kSrcBlend, 5);  // source alpha
    context->SetRenderState(render_state::kDestBlend, 6);  // inverse source alpha
    context->SetRenderState(render_state::kDepthEnable, 0);
    context->SetRenderState(render_state::kDepthWrite, 0);
    context->SetRenderState(render_state::kCullMode, 1);  // none
    context->SetTexture(CDrawContext::kStagePixel, 0, e->texture,
                        e->texture != nullptr ? e->texture->m_pTexture : nullptr);

    const ScreenLayoutTarget target = GetScreenLayoutTarget(context->GetRenderTarget());
    if (target.width <= 0 || target.height <= 0) return;  // nothing to map onto
    const ScreenFit fit = CalcScreenFit(target, e->alignment, static_cast<uint8_t>(e->fitMode));
    const float rw = static_cast<float>(target.referenceWidth != 0 ? target.referenceWidth : target.width);
    const float rh = static_cast<float>(target.referenceHeight != 0 ? target.referenceHeight : target.height);
    // Both products are divisors just below, so a zero scale skips the sprite.
    if (!(rw * fit.scaleX != 0.0f) || !(rh * fit.scaleY != 0.0f)) return;
    // Scales reference pixels to the two-unit clip range. With width 1920, scale 1 and no offset
    // or correction, x = 960 gives 960 * 2 / 1920 - 1 = 0, the centre. The vertical factor is
    // negative because pixel y grows downwards and clip y upwards.
    const float ex = 2.0f / (rw * fit.scaleX);
    const float ey = -2.0f / (rh * fit.scaleY);

    // Aspect correction: pulls the quad towards the side the alignment names when the target's
    // aspect differs from the reference screen's.
    float a = 0.0f;
    float b = 0.0f;
    if (!GetScreenFitSwitch()) {
        // Only one axis is corrected. An aspect of 1.25 gives d = 0.8 - 1 = -0.2 and b = 0.04; an
        // aspect of 0.8 gives a = 0.04; exactly 1 gives no shift.
        const float r = CalcScreenAspect(target);
        if (r >= 1.0f) {
            const float d = 1.0f / r - 1.0f;
            b = d * d;
        } else {
            const float d = r - 1.0f;
            a = d * d;
        }
        // The default replaces the alignment only when the whole byte is 0. Horizontal bits 1
        // shift right, 2 not at all, otherwise left; vertical bits 4 shift down, 8 not at all,
        // otherwise up. With b = 0.04, value 1 makes the left edge start from -0.96 instead of
        // -1.04.
        const uint8_t m = e->alignment != 0 ? e->alignment : GetDefaultScreenAlignment();
        if ((m & 3) == 1) b = -b;
        if ((m & 3) == 2) b = 0.0f;
        if ((m & 12) == 4) a = -a;
        if ((m & 12) == 8) a = 0.0f;
    }
    const float x0 = (e->x + fit.offsetX) * ex - (b + 1.0f);
    const float x1 = (e->x + e->width + fit.offsetX) * ex - (b + 1.0f);
    const float y0 = (e->y + fit.offsetY) * ey + (a + 1.0f);
    const float y1 = (e->y + e->height + fit.offsetY) * ey + (a + 1.0f);

    struct Corner {
        float x, y, u, v;
    };
    // Two triangles share the diagonal from top right to bottom left, both with the same winding.
    const Corner corners[6] = {
        {x0, y0, e->uLeft, e->vTop},     {x1, y0, e->uRight, e->vTop},   {x0, y1, e->uLeft, e->vBottom},
        {x1, y1, e->uRight, e->vBottom}, {x0, y1, e->uLeft, e->vBottom}, {x1, y0, e->uRight, e->vTop},
    };
    float* v = sprite_list_detail::g_spriteVertices;
    for (const Corner& c : corners) {
        // Ten floats make one 40-byte vertex, matching the stride; six of them fill the 60-float
        // block exactly.
        const float vertex[10] = {c.x,         c.y,         0.0f,        1.0f, e->color[0],
                                  e->color[1], e->color[2], e->color[3], c.u,  c.v};
        std::memcpy(v, vertex, sizeof(vertex));
        v += 10;
    }
    context->SetVertexData(sprite_list_detail::g_spriteVertices, sizeof(sprite_list_detail::g_spriteVertices),
                           kSpriteVertexStride, 0);
    context->DrawPrimitives(plat::gfx::Topology::kTriangleList, 6);
}

}  // namespace varo
