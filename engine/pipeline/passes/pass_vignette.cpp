// Vignette, dying effect and sun shafts. The frame stages decide whether each runs (switches,
// sun visibility, fade rate, textures); the passes only skip draws whose texture is missing.
#include "engine/pipeline/passes/pass_vignette.h"

#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/pipeline/passes/pass_blur.h"
#include "engine/pipeline/passes/pass_kit.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/render/device/device_unit.h"
#include "engine/render/draw/draw_context.h"

namespace varo {

using varo::operator""_h;

namespace vignette_pass_detail {

// The texture of a pack slot at its stored index (null without pack, texture or device texture).
const CTextureView* PackTexture(const CRenderPipeline& block, CRenderPipeline::PackSlot pack,
                                CRenderPipeline::TextureIndexSlot index) {
    const CTextureView* view = block.GetPackTexture(pack, index);
    // Tests the view and the device texture behind it, so a caller needs only one null check
    // before drawing.
    return view != nullptr && view->m_pTexture != nullptr ? view : nullptr;
}

void BindPixelTexture(CDrawContext& ctx, uint32_t slot, const CTextureView* view) {
    // The null test guards the member read: a null view is passed on as a null texture, not
    // followed.
    ctx.SetPixelTexture(slot, view, view != nullptr ? view->m_pTexture : nullptr);
}

}  // namespace vignette_pass_detail

using namespace vignette_pass_detail;

void BuildDyingFringeBlock(const PipelineFrameValues& frame, DyingFringeBlock* out) {
    float* v = out->values;
    // Sixteen bytes are four floats, so the rates take values 0 to 3 and the lens centre starts at
    // 4.
    std::memcpy(v, frame.m_dyingEffectFringeRate, 16);
    v[4] = frame.m_dyingEffectLensCenter[0];
    v[5] = frame.m_dyingEffectLensCenter[1];
    v[6] = PassReciprocal(frame.m_dyingEffectLensRadius);
    // Nothing clears this block beforehand, so the unused last value is set explicitly; the
    // caller's variable starts uninitialised.
    v[7] = 0.0f;
}

void BuildDyingLensBlock(const PipelineFrameValues& frame, DyingLensBlock* out) {
    float* v = out->values;
    const float* e = frame.m_dyingEffectExtra;  // E1 to E10
    // Values 7 and 11 are not assigned below and rely on this clear, since the whole block is
    // uploaded.
    std::memset(v, 0, sizeof(out->values));
    std::memcpy(v, frame.m_dyingEffectColor, 16);
    v[4] = frame.m_dyingEffectLensCenter[0];
    v[5] = frame.m_dyingEffectLensCenter[1];
    v[6] = PassReciprocal(frame.m_dyingEffectLensRadius);
    v[8] = frame.m_dyingEffectWaveAmiplitude;
    const float frequency = static_cast<float>(frame.m_dyingEffectWaveFrequency);
    // Works out as frequency divided by radius: radius 0.5 and frequency 4 give 0.5 / 4 = 0.125,
    // whose reciprocal is 8. A frequency of 0 yields 0 and skips the division by zero.
    v[9] = frequency != 0.0f ? PassReciprocal(frame.m_dyingEffectLensRadius / frequency) : 0.0f;
    v[10] = e[0];
    v[12] = frame.m_dyingEffectFadeRate;
    v[13] = frame.m_dyingEffectChromaRate;
    v[14] = e[2];
    v[15] = e[5];
    // The array counts from 0, so e[2] is E3 and e[5] is E6. Both appear twice in the block, here
    // in 14 and 15 and again in 17 and 18, and a change to one pair must be made in the other.
    v[16] = e[1];
    v[17] = e[2];
    v[18] = e[5];
    v[19] = frame.m_dyingEffectNoiseSpeed + 1.0f;
    v[20] = e[3];
    // Shifted by one, so a speed of 0 sends 1 to the shader.
    v[21] = e[4];
    v[22] = e[6];
    v[23] = e[7];
}

uint32_t GetSunShaftBlurPasses(int32_t blurCount) {
    // Zero and negative counts are caught before the cast; cast directly, -1 would become
    // 4294967295 and end up as the upper limit instead of 0.
    const uint32_t n = blurCount <= 0 ? 0u : static_cast<uint32_t>(blurCount);
    return n < kSunShaftBlurLimit ? n : kSunShaftBlurLimit;
}

uint32_t GetSunShaftResultColor(int32_t blurCount) {
    // The mask starts in colour 0 and each pass writes to the colour it did not read: 0 passes
    // leave the result in 0, 1 pass in 1, 2 passes in 0 again. The limited count is used, as in
    // the draw loop, so both agree for counts above the limit.
    return GetSunShaftBlurPasses(blurCount) % 2;
}

// Sets no target of its own: the vignette is blended over whatever target is bound when the pass
// is called.
void DrawVignetteCb(CDrawContext* context, uint64_t userData, uint64_t) {
    const PassFrameScope pass(context, userData);
    CRenderPipeline* const block = pass.Block();
    const PipelineFrameValues* const frame = pass.Frame();
    if (!pass) return;
    const CTextureView* texture =
        PackTexture(*block, CRenderPipeline::kPackVignette, CRenderPipeline::kTexVignette);
    // Returns before the push, so a missing texture leaves the state stack as it was.
    if (texture == nullptr) return;
    CDrawContext& ctx = *context;
    ctx.PushRenderState();
    ctx.SetRenderState(render_state::kBlendEnable, 1);
    ctx.SetRenderState(render_state::kSrcBlend, 5);
    ctx.SetRenderState(render_state::kDestBlend, 6);
    ctx.SetRenderState(render_state::kSrcBlendAlpha, 2);
    ctx.SetRenderState(render_state::kDestBlendAlpha, 1);
    SelectPassProgram(&ctx, block, kTechVignette);
    const float values[2] = {frame->m_vignetteRate, frame->m_bloomSubLumMap[3]};
    SetPassPixelBlock(&ctx, 0, values, sizeof(values));
    BindPixelTexture(ctx, 0, texture);
    DrawPassQuad(&ctx, block);
    ctx.PopRenderState();
}

// Draws twice: first a fringed copy of the scene into the half-size target, then the lens, which
// samples that copy and is blended over the target bound on entry.
void DrawDyingEffectCb(CDrawContext* context, uint64_t userData, uint64_t) {
    const PassFrameScope pass(context, userData);
    CRenderPipeline* const block = pass.Block();
    const PipelineFrameValues* const frame = pass.Frame();
    if (!pass) return;
    const CTextureView* noise = PackTexture(*block, CRenderPipeline::kPackNoise, CRenderPipeline::kTexNoise0);
    // Only the lens uses the noise, but the fringed copy serves nothing else here, so both draws
    // are dropped without it.
    if (noise == nullptr) return;
    CDrawContext& ctx = *context;

    // 1: the fringed image at half size.
    PassTargetScope fringe = ColorPassTarget(&ctx, kRT_Work, 0);
    SelectPassProgram(&ctx, block, kTechFringe);
    BindPassView(&ctx, block, 0, kViewMainColor0);
    DyingFringeBlock fringeValues;
    BuildDyingFringeBlock(*frame, &fringeValues);
    SetPassPixelBlock(&ctx, 0, fringeValues.values, sizeof(fringeValues.values));
    DrawPassQuad(&ctx, block);
    // Brings the entry target back for the lens and frees the half-size colour, which the lens
    // samples in slot 0.
    fringe.Pop();

    // 2-4: the lens over the current target.
    ctx.PushRenderState();
    // Sampler states have their own stack; the render-state push does not cover the addressing
    // changed for slot 1 below.
    ctx.PushSamplerStates();
    ctx.SetRenderState(render_state::kBlendEnable, 1);
    ctx.SetRenderState(render_state::kBlendOp, 1);
    ctx.SetRenderState(render_state::kSrcBlend, 5);
    ctx.SetRenderState(render_state::kDestBlend, 6);
    ctx.SetRenderState(render_state::kBlendTrigger, 0);
    ctx.SetRenderState(render_state::kDepthEnable, 0);
    ctx.SetRenderState(render_state::kDepthWrite, 0);
    ctx.SetRenderState(render_state::kMultisample, 0);
    SelectPassProgram(&ctx, block, kTechDyingEffect);
    DyingLensBlock lens;
    BuildDyingLensBlock(*frame, &lens);
    SetPassPixelBlock(&ctx, 0, lens.values, sizeof(lens.values));
    BindPassView(&ctx, block, 0, kViewWorkColor0);
    // Only the noise slot gets this addressing; the scene copy in slot 0 keeps the mode it had.
    ctx.SetSamplerState(1, sampler_state::kAddressU, 2);
    ctx.SetSamplerState(1, sampler_state::kAddressV, 2);
    BindPixelTexture(ctx, 1, noise);
    DrawPassQuad(&ctx, block);
    ctx.PopSamplerStates();
    ctx.PopRenderState();
}

// Draws a sun mask into the quarter-size target, blurs it outwards between that target's two
// colours and adds the result to the scene. One target scope spans the whole pass, while the later
// targets are merely switched inside it.
void DrawSunShaftCb(CDrawContext* context, uint64_t userData, uint64_t) {
    const PassFrameScope pass(context, userData);
    CRenderPipeline* const block = pass.Block();
    const PipelineFrameValues* const frame = pass.Frame();
    if (frame == nullptr) return;
    CDrawContext& ctx = *context;

    // 1-2: the sun mask at quarter size.
    PassTargetScope quarter = ColorPassTarget(&ctx, kRT_Quarter, 0);
    ctx.PushRenderState();
    ctx.SetRenderState(render_state::kMultisample, 0);
    SelectPassProgram(&ctx, block, kTechSunShaft);
    const float sun[4] = {frame->m_sunScreenPos[0], frame->m_sunScreenPos[1], frame->m_sunShaftAtten, 0.0f};
    ctx.SetVertexConstants(0, sun, 4);
    BindPassView(&ctx, block, 0, kViewMainDepth);
    DrawPassQuad(&ctx, block);
    // The sun constants concern the mask draw alone, so the count is reset before the other
    // programs run.
    ctx.ResetVertexConstantCount();

    // 3: radial blur, ping-ponging between the two colours.
    const uint32_t passes = GetSunShaftBlurPasses(frame->m_sunShaftBlurCount);
    // Every blur pass uses the same eight constants, so they are built once, ahead of the loop.
    const float radial[8] = {frame->m_sunScreenPos[0],
                             frame->m_sunScreenPos[1],
                             frame->m_sunShaftBlurScale[0],
                             frame->m_sunShaftBlurScale[1],
                             1.0f,
                             1.0f,
                             1.0f,
                             1.0f};
    for (uint32_t i = 0; i < passes; ++i) {
        // The first pass reads colour 0 and writes with mask 1 << 1 = 2, which is colour 1; the
        // second reads colour 1 and writes with mask 1 << 0 = 1, which is colour 0.
        const uint32_t source = i % 2;
        SelectPassProgram(&ctx, block, kTechRadialBlur);
        // Replaces the current target without pushing another, so the number of passes does not
        // affect how many pops are due.
        SetPassTarget(&ctx, kRT_Quarter, static_cast<uint16_t>(1u << (1 - source)), false);
        BindPassView(&ctx, block, 0, kViewQuarterColor0 + source);
        ctx.SetPixelConstants(0, radial, 8);
        DrawPassQuad(&ctx, block);
    }
    // Names the colour the last pass wrote. With no blur passes it is 0, and the unblurred mask
    // itself is added to the scene.
    const uint32_t s = GetSunShaftResultColor(frame->m_sunShaftBlurCount);

    // 4: add the streaks to the scene.
    SetPassTarget(&ctx, kRT_Main, 1, false);
    SelectPassProgram(&ctx, block, kTech2dMulti5);
    const float w = PassViewWidth(block, kViewQuarterColor0 + s);
    const float h = PassViewHeight(block, kViewQuarterColor0 + s);
    // Holds the texel size of the chosen quarter-size colour, two unused zeros and the shaft
    // colour at one fifth strength: a component of 1.0 is sent as 0.2.
    const float composite[8] = {PassReciprocal(w),
                                PassReciprocal(h),
                                0.0f,
                                0.0f,
                                frame->m_sunShaftColor[0] * 0.2f,
                                frame->m_sunShaftColor[1] * 0.2f,
                                frame->m_sunShaftColor[2] * 0.2f,
                                frame->m_sunShaftColor[3] * 0.2f};
    ctx.SetPixelConstants(0, composite, 8);
    BindPassView(&ctx, block, 0, kViewQuarterColor0 + s);
    ctx.SetRenderState(render_state::kBlendEnable, 1);
    ctx.SetRenderState(render_state::kSrcBlend, 2);
    ctx.SetRenderState(render_state::kDestBlend, 2);
    DrawPassQuad(&ctx, block);

    // 5.
    ctx.ResetPixelConstantCount();
    // The render state was pushed after the target scope opened, so it is popped first.
    ctx.PopRenderState();
    // Only this pop restores the target found on entry; until here the main target set for the
    // last draw is still bound.
    quarter.Pop();
}

}  // namespace varo
