// The screen pass of CDeviceUnitDX11: the strip, the draw of the final image into a swap
// chain's back buffer, the target copy, and the aspect fit.
#include "engine/render/screen_pass.h"

#include <cstring>

#include "engine/render/device/device_unit.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/device/gpu_timer.h"
#include "engine/render/render_target.h"
#include "engine/render/screen_layout.h"
#include "engine/render/shader_library.h"
#include "platform/gfx/gfx.h"

namespace varo {

// Corners run top left, bottom left, top right, bottom right, the order a triangle strip needs to
// cover the screen with two triangles. Texture v is 0 at y = 1, so the image's first row lands at
// the top. Each row is 12 floats, 48 bytes, and has to match kScreenStripStride.
const float kScreenStripVertices[kScreenStripVertexCount * 12] = {
    -1, 1,  0.5f, 1, 1, 1, 1, 1, 0, 0, 0, 0,  //
    -1, -1, 0.5f, 1, 1, 1, 1, 1, 0, 1, 0, 0,  //
    1,  1,  0.5f, 1, 1, 1, 1, 1, 1, 0, 0, 0,  //
    1,  -1, 0.5f, 1, 1, 1, 1, 1, 1, 1, 0, 0,  //
};

namespace {

// Null selects the shader library's resolver.
ScreenProgramResolver g_screenProgramResolver = nullptr;

// Render-state bytes the screen pass clears (blend and depth entries) and the sampler record
// it writes to pixel slot 0: address bytes 1-3 clamp, bytes 4 and 5 = 1.
constexpr uint32_t kScreenClearedStates[4] = {1, 4, 5, 16};

// Writes straight into the context and saves nothing; the callers push and pop the render state
// around it.
void PrepareScreenDraw(CDrawContext* context) {
    for (const uint32_t index : kScreenClearedStates) context->SetRenderState(index, 0);
    for (uint32_t index = 1; index <= 3; ++index) context->SetSamplerState(0, index, 3);
    context->SetSamplerState(0, 4, 1);
    context->SetSamplerState(0, 5, 1);
}

// The selector's (id, value) pairs are the strip's vertex declaration written as two words per
// element (position, colour and texture coordinate); the library builds the effect's program
// for it.
uint16_t ResolveScreenProgramFromLibrary(uint16_t effectId, const ScreenProgramSelector* selector,
                                         uint32_t count) {
    // A missing library, effect or an effect id of 0 gives kScreenProgramNone instead of an error.
    // Counts above 3 are refused because the local declaration holds three elements.
    CShaderLibrary* library = GetShaderLibrary();
    if (library == nullptr || effectId == 0 || count > 3) return kScreenProgramNone;
    const SHADER_EFFECT* effect = library->GetEffect(effectId);
    if (effect == nullptr) return kScreenProgramNone;
    VERTEX_DECL_ELEMENT declaration[3] = {};
    static_assert(sizeof(VERTEX_DECL_ELEMENT) == sizeof(ScreenProgramSelector));
    // The two types are unrelated, so the bytes are copied instead of casting the pointer; the
    // size check above keeps the copy in step if either type changes.
    std::memcpy(declaration, selector, sizeof(VERTEX_DECL_ELEMENT) * count);
    return library->GetProgramIndex(effect, declaration, count);
}

}  // namespace

// Read only by SetupScreenPass, so a resolver has to be installed before that call to have an
// effect. Null brings the library's resolver back.
void SetScreenProgramResolver(ScreenProgramResolver resolver) {
    g_screenProgramResolver = resolver;
}

bool FitScreenAspect(uint32_t sourceWidth, uint32_t sourceHeight, uint32_t backWidth, uint32_t backHeight,
                     ScreenRect* out) {
    if (out == nullptr || sourceWidth == 0 || sourceHeight == 0 || backWidth == 0 || backHeight == 0)
        return false;
    // Compare the aspect ratios exactly in integers: source w/h against back w/h.
    const uint64_t sourceCross = uint64_t{sourceWidth} * backHeight;
    const uint64_t backCross = uint64_t{backWidth} * sourceHeight;
    // Equal shapes need no bars, so the caller gets false and keeps its own full rectangle. The
    // 64-bit products make this test exact, where float ratios could differ by rounding.
    if (sourceCross == backCross) return false;
    // Source wider than the back buffer: 1920x1080 into 1920x1200 keeps the full width and a
    // height of 1080, with y = (1200 - 1080) / 2 = 60. In the other branch 1440x1080 into
    // 1920x1080 gets a width of 1440 and x = 240.
    if (sourceCross > backCross) {
        const float height = static_cast<float>(sourceHeight) * static_cast<float>(backWidth) /
                             static_cast<float>(sourceWidth);
        *out = {0.0f, (static_cast<float>(backHeight) - height) * 0.5f, static_cast<float>(backWidth),
                height};
    } else {
        const float width = static_cast<float>(sourceWidth) * static_cast<float>(backHeight) /
                            static_cast<float>(sourceHeight);
        *out = {(static_cast<float>(backWidth) - width) * 0.5f, 0.0f, width, static_cast<float>(backHeight)};
    }
    return true;
}

// Success means that the strip buffer exists. A program that doesn't resolve stays
// kScreenProgramNone and doesn't fail the setup.
bool CDeviceUnitDX11::SetupScreenPass(uint16_t effectId, uint16_t hdrEffectId) {
    if (m_pDevice == nullptr) return false;
    // Adopt overwrites the held pointer without releasing it, so a strip from an earlier setup has
    // to go first.
    if (m_screenPass.strip.GetDeviceBuffer() != nullptr) m_screenPass.strip.Release();
    plat::gfx::BufferDesc desc;
    desc.byteWidth = kScreenStripBytes;
    desc.usage = plat::gfx::Usage::kImmutable;
    desc.bindFlags = plat::gfx::bind::kVertexBuffer;
    desc.structureStride = kScreenStripStride;
    // An immutable buffer can't be written later, so its contents are passed at creation.
    const plat::gfx::SubresourceData initial{kScreenStripVertices, 0, 0};
    plat::gfx::Buffer* buffer = nullptr;
    if (plat::gfx::Failed(m_pDevice->CreateBuffer(desc, &initial, &buffer))) return false;
    m_screenPass.strip.Adopt(buffer);
    m_screenPass.vertexOffset = 0;
    m_screenPass.vertexStride = kScreenStripStride;
    m_screenPass.vertexCount = kScreenStripVertexCount;
    m_screenPass.effectId = effectId;
    m_screenPass.program = kScreenProgramNone;
    m_screenPass.hdrProgram = kScreenProgramNone;
    const ScreenProgramResolver resolve =
        g_screenProgramResolver != nullptr ? g_screenProgramResolver : &ResolveScreenProgramFromLibrary;
    m_screenPass.program = resolve(effectId, kScreenProgramSelector, 3);
    m_screenPass.hdrProgram = resolve(hdrEffectId, kScreenProgramSelector, 3);
    return true;
}

// Clearing effectId makes DrawToBackBuffer skip its drawing, though it still queues the swap chain
// for presentation.
void CDeviceUnitDX11::ReleaseScreenPass() {
    if (m_screenPass.strip.GetDeviceBuffer() != nullptr) m_screenPass.strip.Release();
    m_screenPass.effectId = 0;
    m_screenPass.program = kScreenProgramNone;
    m_screenPass.hdrProgram = kScreenProgramNone;
}

// Returns early only when there is no context, target or swap chain. The image comes from view or,
// when that is null, from a temporary view made on the target.
void CDeviceUnitDX11::DrawToBackBuffer(CDrawContext* context, RenderTarget* target, CTextureView* view) {
    if (context == nullptr || target == nullptr || target->swap == nullptr ||
        target->swap->swapChain == nullptr) {
        return;
    }
    SWAP_ENTRY* swap = target->swap;
    if (swap->backBufferView != nullptr && m_screenPass.effectId != 0 &&
        m_screenPass.strip.GetDeviceBuffer() != nullptr) {
        context->PushRenderTarget(target, 0, false);
        context->FlushRenderTargets();
        context->PushRenderState();
        // Falls back to the ordinary program when HDR output is on but its program didn't resolve.
        // The same flag decides whether the HDR constants are set, so program and constants always
        // go together.
        const bool hdr = m_display.hdrOn != 0 && m_screenPass.hdrProgram != kScreenProgramNone;
        context->SetVertexBufferObject(&m_screenPass.strip, 0,
                                       static_cast<uint16_t>(m_screenPass.vertexStride));
        context->SetShader(hdr ? m_screenPass.hdrProgram : m_screenPass.program);
        PrepareScreenDraw(context);

        const bool fit = GetScreenFitSwitch();
        m_screenFitAtLastPass = fit;
        static const float kBlack[4] = {0, 0, 0, 0};
        // The strip covers only the fitted viewport, so without this clear the bars beside the
        // image keep what the back buffer held before.
        if (m_display.clearBeforeScreenPass != 0)
            context->ClearRenderTargetView(swap->backBufferView, kBlack);

        CTextureView temporary;
        CTextureView* source = view;
        // If the view can't be created, source stays null: no texture is set, and with the switch
        // off the size stays 0 and the viewport is not changed.
        if (source == nullptr && temporary.CreateShaderView(target, 0, &temporary)) source = &temporary;
        if (source != nullptr) context->SetPixelTextureView(0, source);
        uint32_t sourceWidth = 0;
        uint32_t sourceHeight = 0;
        // With the switch on, the shape comes from the target and the view's size is ignored. The
        // reference size counts only when both its sides are set; a 1280x0 reference falls back to
        // the target's own size.
        if (fit) {
            const bool reference = target->referenceWidth != 0 && target->referenceHeight != 0;
            sourceWidth = reference ? target->referenceWidth : target->width;
            sourceHeight = reference ? target->referenceHeight : target->height;
        } else if (source != nullptr) {
            sourceWidth = source->GetWidth();
            sourceHeight = source->GetHeight();
        }
        if (sourceWidth != 0 && sourceHeight != 0) {
            context->SetViewportAspectFit(static_cast<int32_t>(sourceWidth),
                                          static_cast<int32_t>(sourceHeight), 10);
        }
        if (hdr) context->SetPixelConstants(0, m_hdrOutputParams, 1);
        context->DrawPrimitives(plat::gfx::Topology::kTriangleStrip, kScreenStripVertexCount);
        // Released only after the draw that samples it. A view passed in by the caller is left
        // alone.
        if (source == &temporary) temporary.Release();
        // The pops mirror the pushes in reverse order.
        context->PopRenderState();
        context->PopRenderTarget();
    }
    // Outside the block above, so a chain is queued even when the strip, the effect or the back
    // buffer view is missing.
    QueuePresent(swap->swapChain);
}

// Draws with the ordinary program whatever the HDR setting, and leaves nextTarget bound on return.
void CDeviceUnitDX11::CopyTarget(CDrawContext* context, RenderTarget* target, RenderTarget* nextTarget) {
    if (context == nullptr || target == nullptr) return;
    context->SetRenderTarget(target, 0xFFFF, false);
    // The save is skipped once four levels are in use; in that case the states set by
    // PrepareScreenDraw remain in the context after the call.
    const bool pushed = context->GetRenderStateDepth() < 4;
    if (pushed) context->PushRenderState();
    CTextureView temporary;
    const bool haveView = temporary.CreateShaderView(target, 0, &temporary);
    if (m_screenPass.strip.GetDeviceBuffer() != nullptr) {
        context->SetVertexBufferObject(&m_screenPass.strip, 0,
                                       static_cast<uint16_t>(m_screenPass.vertexStride));
    }
    context->SetShader(m_screenPass.program);
    PrepareScreenDraw(context);
    if (haveView) context->SetTexture(CDrawContext::kStagePixel, 0, &temporary, nullptr);
    context->DrawPrimitives(plat::gfx::Topology::kTriangleStrip, kScreenStripVertexCount);
    // Only a level this call saved is restored.
    if (pushed) context->PopRenderState();
    context->SetRenderTarget(nextTarget, 0xFFFF, false);
    temporary.Release();
}

// Only a userData of exactly 1 passes true to the timer mark; 0, 2 and the rest pass false. The
// last parameter is ignored.
void GpuTimerNode(CDrawContext* context, uint64_t userData, uint64_t) {
    if (context == nullptr) return;
    GpuTimerMark(GetFrameGpuTimer(), context->GetDeferredContext(), userData == 1);
}

}  // namespace varo
