// The movie layer's set-up, fit computation and draw callback.

#include "engine/pipeline/movie_layer.h"

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/movie/video_decoder.h"
#include "engine/render/device/device_unit.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/render_target.h"
#include "engine/render/shader_library.h"
#include "platform/gfx/gfx.h"

namespace varo {

using varo::operator""_h;

namespace movie_layer_detail {

// Draws a movie picture made of up to four textures, scaled on the CPU to one of several fits,
// with an optional full-target fill behind it. SetupMovieLayer must run first, since it finds the
// two programs and creates the quad. For each frame, AppendMovieLayerNode turns the handed-over
// holders into planes and then queues a node whose callback, MovieLayerCb, reads them. Binding and
// drawing share the single layer from GetMovieLayer, and the textures in it stay owned by their
// holders.
constexpr VERTEX_DECL_ELEMENT kMovieLayout[3] = {{1, 0x00, 0, 6}, {8, 0x0C, 0, 2}, {10, 0x1C, 0, 16}};

// Strip order is top left, bottom left, top right, bottom right, with v = 0 at the top edge.
// MovieLayerCb overwrites the positions by index, so a new order here must be repeated there.
constexpr TRAIL_VERTEX kMovieQuad[4] = {
    {{-1.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 0.0f}},
    {{-1.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, {0.0f, 1.0f}},
    {{1.0f, 1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 0.0f}},
    {{1.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f}},
};

// The effect index is written to outEffect even when no effect is found for it; the returned
// program index is then 0.
uint16_t FindMovieProgram(CShaderLibrary* library, uint32_t hash, uint16_t* outEffect) {
    const uint16_t index = library->FindEffect(&hash);
    if (outEffect != nullptr) *outEffect = index;
    const SHADER_EFFECT* effect = library->GetEffect(index);
    return effect != nullptr ? library->GetProgramIndex(effect, kMovieLayout, 3) : 0;
}

}  // namespace movie_layer_detail

namespace mld = movie_layer_detail;

MovieLayer& GetMovieLayer() {
    static MovieLayer layer;
    return layer;
}

bool SetupMovieLayer(MovieLayer* layer, uint8_t allocatorId) {
    if (layer == nullptr) return false;
    // Without a shader library the program indices keep their former values and set-up goes on;
    // the result reports only on the vertex buffer.
    if (CShaderLibrary* library = GetShaderLibrary(); library != nullptr) {
        layer->programYcbcr = mld::FindMovieProgram(library, "ycbcr"_h, &layer->effectIndex);
        layer->programFill = mld::FindMovieProgram(library, "2d_direct_nt"_h, nullptr);
    }
    layer->vertexCount = 4;
    layer->stride = sizeof(TRAIL_VERTEX);
    SetMoviePassFrame(layer);
    return layer->quad.Create(allocatorId, mld::kMovieQuad, sizeof(TRAIL_VERTEX), 4);
}

void ReleaseMovieLayer(MovieLayer* layer) {
    if (layer == nullptr) return;
    // The pass frame is cleared only if it is still this layer, so another layer registered since
    // then stays in place.
    if (GetMoviePassFrame() == layer) SetMoviePassFrame(nullptr);
    layer->quad.Release();
    layer->ClearFrame();
    for (CTextureView& view : layer->bindViews) {
        view.m_pTexture = nullptr;  // borrowed: the holders release them
        view.m_pShaderView = nullptr;
    }
}

void BindMovieHolders(MovieLayer* layer) {
    // A component hands its holders over only in a frame it shows; the enable flag (a non-zero
    // display value) only chooses a fit: value 0 is the whole-target quad, so event movies,
    // which play with 0, are drawn too.
    if (layer == nullptr || layer->holders == nullptr) return;
    // planes[i] points into this layer's bindPlanes, which in turn points into its bindViews. A
    // copied MovieLayer would therefore still refer to the arrays of its source.
    for (uint32_t i = 0; i < kMoviePlaneCount; ++i) {
        const VIDEO_TEXTURE_HOLDER& holder = layer->holders[i];
        CTextureView& view = layer->bindViews[i];
        view.m_pTexture = holder.texture;
        view.m_pShaderView = holder.view;
        // A plane counts only with both texture and view; otherwise its entry becomes null and the
        // draw callback skips that slot.
        const bool bound = holder.texture != nullptr && holder.view != nullptr;
        layer->bindPlanes[i] = {holder.texture, &view, bound ? holder.texture->GetDesc().width : 0,
                                bound ? holder.texture->GetDesc().height : 0};
        layer->planes[i] = bound ? &layer->bindPlanes[i] : nullptr;
    }
    layer->fitMode = layer->displayValue;
    layer->fill = layer->fitMode != 0 ? 1 : 0;
}

// The results scale a quad that spans -1 to 1, so 1 fills an axis, less leaves bars and more runs
// past the edge. For a 1920x1080 picture (a = 1.778) on a 1600x1200 target (t = 1.333), modes 1
// and 2 give (1, 0.75), modes 3 and 4 give (1.333, 1) and mode 5 gives (1.2, 0.9).
void ComputeMovieFitScale(uint32_t fitMode, float w, float h, float targetW, float targetH, float* outX,
                          float* outY) {
    float x = 1.0f, y = 1.0f;
    // This keeps the divisions below from a zero divisor; a missing size leaves the scale at (1,
    // 1), the whole target.
    if (w > 0.0f && h > 0.0f && targetW > 0.0f && targetH > 0.0f) {
        const float a = w / h;
        const float t = targetW / targetH;
        switch (fitMode) {
            // Mode 1 shrinks one axis so that the whole picture shows; equal ratios leave both at
            // 1.
            case 1:
                if (t < a) {
                    y = t / a;
                } else if (t > a) {
                    x = a / t;
                }
                break;
            case 2:
                y = t / a;
                break;
            case 3:
                x = a / t;
                break;
            // Mode 4 is the reverse of mode 1: it enlarges one axis until the target is covered,
            // and the excess falls outside clip space.
            case 4:
                if (t < a) {
                    x = a / t;
                } else if (t > a) {
                    y = t / a;
                }
                break;
            // Mode 5 ignores the aspect ratio and maps one texel to one target pixel.
            case 5:
                x = w / targetW;
                y = h / targetH;
                break;
            default:
                break;
        }
    }
    *outX = x;
    *outY = y;
}

void MovieLayerCb(CDrawContext* context, const MovieLayer* layer) {
    if (context == nullptr || layer == nullptr) return;
    const MOVIE_PLANE* picture = nullptr;
    for (uint32_t i = 0; i < kMoviePlaneCount; ++i) {
        const MOVIE_PLANE* plane = layer->planes[i];
        if (plane == nullptr || plane->texture == nullptr || plane->view == nullptr) continue;
        context->SetPixelTexture(i, plane->view, plane->texture);
        // The first complete plane supplies the picture size for the fit, so it decides the aspect
        // ratio for all planes.
        if (picture == nullptr) picture = plane;
    }
    // The fill comes before the picture because a fitted picture may leave part of the target
    // uncovered.
    if (layer->fill != 0 && layer->fitMode != 0) {
        context->SetShader(layer->programFill);
        context->SetVertexBuffer(&layer->quad, 0);
        context->DrawPrimitives(plat::gfx::Topology::kTriangleStrip, layer->vertexCount);
    }
    context->SetShader(layer->programYcbcr);
    context->SetTechnique("2d"_h, 1);
    if (layer->fitMode != 0 && picture != nullptr) {
        float targetW = 0.0f, targetH = 0.0f;
        if (const RenderTarget* target = context->GetRenderTarget(); target != nullptr) {
            targetW = target->width;
            targetH = target->height;
            if (target->tag == 1) targetW *= 2.0f;  // multisampled targets of kind 1 are twice as wide
        }
        float x = 1.0f, y = 1.0f;
        ComputeMovieFitScale(layer->fitMode, static_cast<float>(picture->width),
                             static_cast<float>(picture->height), targetW, targetH, &x, &y);
        // The scaled corners go into frame memory, so the shared quad stays unchanged. If the
        // allocation fails, the picture is not drawn but the technique is still set back below.
        TRAIL_VERTEX* strip = static_cast<TRAIL_VERTEX*>(
            AllocateFromAllocator(sizeof(TRAIL_VERTEX) * 4, context->GetFrameAreaB(), {16, 0}));
        if (strip != nullptr) {
            // Copying the whole vertices first keeps z, colour and texture coordinates; only x and
            // y are replaced afterwards.
            for (uint32_t i = 0; i < 4; ++i) strip[i] = mld::kMovieQuad[i];
            strip[0].position[0] = -x;
            strip[0].position[1] = y;
            strip[1].position[0] = -x;
            strip[1].position[1] = -y;
            strip[2].position[0] = x;
            strip[2].position[1] = y;
            strip[3].position[0] = x;
            strip[3].position[1] = -y;
            context->SetVertexData(strip, sizeof(TRAIL_VERTEX) * 4, sizeof(TRAIL_VERTEX), 0);
            context->DrawPrimitives(plat::gfx::Topology::kTriangleStrip, 4);
        }
    } else {
        // Fit 0, or a frame without a complete plane, uses the stored quad over the whole target.
        context->SetVertexBuffer(&layer->quad, 0);
        context->DrawPrimitives(plat::gfx::Topology::kTriangleStrip, layer->vertexCount);
    }
    // Both branches end here, so draws that follow on this context start from "main" again, not
    // from "2d".
    context->SetTechnique("main"_h, 1);
}

void MovieLayerNode(CDrawContext* context, const MovieLayer* layer, uint64_t /*parameter*/) {
    MovieLayerCb(context, layer);
}

void AppendMovieLayerNode() {
    // Planes are bound before the node is added, and the node refers to the layer itself, so its
    // contents must stay valid until the callback has run.
    BindMovieHolders(&GetMovieLayer());
    if (CDeviceUnit* unit = GetCurrentDeviceUnit()) {
        unit->AddNode<&MovieLayerNode>(&GetMovieLayer());
    }
}

}  // namespace varo
