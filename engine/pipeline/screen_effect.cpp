// Screen-effect starts, the per-frame advance and the draw callbacks. Tweens are EasedValues (the
// engine's eased timer); capture serials compare with the pipeline block's capture count.
#include "engine/pipeline/screen_effect.h"

#include <cmath>
#include <cstring>

#include "engine/foundation/hash.h"
#include "engine/pipeline/passes/pass_blur.h"
#include "engine/pipeline/passes/pass_callbacks.h"
#include "engine/pipeline/render_pipeline.h"
#include "engine/render/device/device_unit.h"
#include "engine/render/draw/draw_context.h"
#include "engine/render/render_target.h"
#include "engine/render/shader_library.h"
#include "engine/runtime/frame_clock.h"

namespace varo {
namespace screen_effect_detail {

// Borrowed pointer, null until one is set. The functions below take their controller as a
// parameter, so this serves callers that have to look it up.
CScreenEffectController* g_controller = nullptr;
// Borrowed too, and read again at each effect or transition start, so the float it points to must
// outlive its use here or be replaced with null.
const float* g_overRate = nullptr;
// The block whose views the callbacks read (a set-up object; the workers only read it).
CRenderPipeline* g_drawBlock = nullptr;

// The second number of each entry is a byte offset: 0, 16 and 32. These must agree with the member
// order of ScreenEffectVertex, which MakeQuad fills as position, colour, texture coordinates.
constexpr VERTEX_DECL_ELEMENT kScreenEffectLayout[3] = {
    {1, 0, 0, 2},  // position, four floats
    {8, 16, 0, 2},  // colour, four floats
    {10, 32, 0, 16},  // texture coordinates, two floats
};

// Returns 0 when the library or the effect is missing. InitScreenEffects stores the result once,
// so the shader library has to be ready before that call; a later one is not noticed.
uint16_t FindScreenEffectProgram(const char* name) {
    CShaderLibrary* library = GetShaderLibrary();
    if (library == nullptr) return 0;
    const uint32_t hash = CalcNameHash(name);
    const SHADER_EFFECT* effect = library->GetEffect(library->FindEffect(&hash));
    return effect != nullptr ? library->GetProgramIndex(effect, kScreenEffectLayout, 3) : 0;
}

// The rate is sampled when something starts and kept in the controller, so a change of the source
// reaches the drift at the next start. Without a source the rate is 0.5.
float TimeRate() {
    return g_overRate != nullptr ? *g_overRate : 0.5f;
}

// A negative or NaN duration fails the comparison and becomes 0.
void StartTween(EasedValue& tween, float from, float to, float duration, uint16_t kind) {
    tween.from = from;
    tween.to = to;
    tween.interp.kind = kind;
    tween.interp.InitDuration(duration > 0.0f ? duration : 0.0f);
}

// Setting both ends to the same value makes the tween rest there whatever its easing kind is.
void FinishTween(EasedValue& tween, float value) {
    tween.from = value;
    tween.to = value;
    tween.interp.Finish();
}

// The effect is only marked as pending here. UpdateScreenEffectsBy activates it once the block's
// capture count equals effectSerial, while the tween already advances during that wait.
void StartEffect(CScreenEffectController* c, uint8_t index, float to, float duration, uint16_t kind) {
    c->timeRate = TimeRate();
    StartTween(c->effectTween, 0.0f, to, duration, kind);
    c->pendingMode = 1;
    c->effectIndex = index;
}

// The tween runs from 1 down to 0, the strength of the captured old image, so the new scene
// appears as it falls. pendingMode and timeRate are shared with effects: a later start of either
// kind replaces a pending one and sets the rate for both.
void StartTransition(CScreenEffectController* c, uint8_t index, float duration, uint16_t kind) {
    c->timeRate = TimeRate();
    StartTween(c->transitionTween, 1.0f, 0.0f, duration, kind);
    c->pendingMode = 2;
    c->transitionIndex = index;
}

// A controller without its own block falls back to the global pipeline, so callers can use the
// reference without a test.
CRenderPipeline& BlockOf(const CScreenEffectController* c) {
    return c->block != nullptr ? *c->block : GetRenderPipeline();
}

// ---- drawing --------------------------------------------------------------------------------

const CTextureView* DrawView(uint32_t index) {
    // An index outside the view table, or a draw before initialisation, gives null, which the
    // callbacks bind as an empty slot.
    CRenderPipeline* block = g_drawBlock;
    return (block != nullptr && index < kPipelineViewCount) ? &block->m_views[index] : nullptr;
}

void MakeQuad(ScreenEffectVertex out[4], float alpha) {
    // The corners run top left, bottom left, top right, bottom right, the order a four-vertex
    // triangle strip needs. v is 0 at the top, where clip space y is 1.
    const float corners[4][4] = {{-1, 1, 0, 0}, {-1, -1, 0, 1}, {1, 1, 1, 0}, {1, -1, 1, 1}};
    for (int i = 0; i < 4; ++i)
        out[i] = {{corners[i][0], corners[i][1], 0.0f, 1.0f},
                  {1.0f, 1.0f, 1.0f, alpha},
                  {corners[i][2], corners[i][3]}};
}

// Changes the current render state without saving it, so it must run between a push and its pop,
// as it does in BeginEffectDraw.
void SetDefaultBlend(CDrawContext* context) {
    namespace rs = render_state;
    context->SetRenderState(rs::kBlendEnable, 1);
    context->SetRenderState(rs::kBlendOp, 1);
    context->SetRenderState(rs::kBlendOpAlpha, 1);
    context->SetRenderState(rs::kSrcBlend, 5);
    context->SetRenderState(rs::kDestBlend, 6);
    context->SetRenderState(rs::kSrcBlendAlpha, 5);
    context->SetRenderState(rs::kDestBlendAlpha, 6);
}

// Captured screen at slot 0, the program, a pushed render state with depth off and the blend.
void BeginEffectDraw(CDrawContext* context, uint16_t program) {
    context->SetPixelTextureView(0, DrawView(kCapturedScreenView));
    context->SetShader(program);
    context->PushRenderState();
    context->SetRenderState(render_state::kDepthEnable, 0);
    context->SetRenderState(render_state::kDepthWrite, 0);
    SetDefaultBlend(context);
}

// Must follow each BeginEffectDraw. The pop restores the render state, while the texture slot is
// not part of that and is emptied by hand.
void EndEffectDraw(CDrawContext* context) {
    context->PopRenderState();
    context->SetPixelTextureView(0, nullptr);
}

void DrawQuad(CDrawContext* context, const ScreenEffectVertex quad[4]) {
    context->SetVertexData(quad, 4 * sizeof(ScreenEffectVertex), sizeof(ScreenEffectVertex), 0);
    context->DrawPrimitives(plat::gfx::Topology::kTriangleStrip, 4);
}

// One full-screen quad with `program` and a pixel uniform block at slot 0.
void DrawFullScreenWithBlock(CDrawContext* context, uint16_t program, const float* block, uint32_t bytes) {
    BeginEffectDraw(context, program);
    context->SetPixelUniformBlock(0, bytes, block);
    ScreenEffectVertex quad[4];
    // Vertex alpha stays at 1 because the progress reaches these programs through the uniform
    // block.
    MakeQuad(quad, 1.0f);
    DrawQuad(context, quad);
    EndEffectDraw(context);
}

// Gives the radius around a point that reaches all four corners. For the centre (0.5, 0.5) and the
// corners of the unit square it is the square root of 0.5, about 0.707.
float MaxCornerDistance(float u, float v, const float corners[4][2]) {
    float best = 0.0f;
    for (int i = 0; i < 4; ++i) {
        const float dx = corners[i][0] - u;
        const float dy = corners[i][1] - v;
        const float d = std::sqrt(dx * dx + dy * dy);
        if (d > best) best = d;
    }
    return best;
}

}  // namespace screen_effect_detail

namespace sed = screen_effect_detail;

CScreenEffectController* GetScreenEffectController() {
    return sed::g_controller;
}

void SetScreenEffectController(CScreenEffectController* controller) {
    sed::g_controller = controller;
}

void SetScreenEffectRateSource(const float* overRate) {
    sed::g_overRate = overRate;
}

void InitScreenEffects(CScreenEffectController* c, CRenderPipeline* block) {
    if (c == nullptr) return;
    // Clears the whole controller, so everything set below has to come after it. Calling this on a
    // running controller drops its effect, its transition and its capture serials.
    std::memset(static_cast<void*>(c), 0, sizeof(*c));
    c->block = block;
    // The draw callbacks receive a record and no controller, so they find their views through this
    // global. The most recent initialisation decides which block they read.
    sed::g_drawBlock = &sed::BlockOf(c);
    const uint16_t direct = sed::FindScreenEffectProgram("2d_direct");
    c->posBlur.program = sed::FindScreenEffectProgram("PosBlur");
    c->posBlur.program2d = direct;
    c->posBlur.tint[0] = c->posBlur.tint[1] = c->posBlur.tint[2] = 1.0f;
    c->posBlur.rotation = 0.0f;
    c->gauss.program2d = direct;
    c->gauss.programGauss = sed::FindScreenEffectProgram("Gauss");
    c->gauss.iterationLimit = kGaussEffectIterationLimit;
    c->snn.program = sed::FindScreenEffectProgram("SNN");
    c->capture.program = direct;
    c->posAlpha.program = sed::FindScreenEffectProgram("PosAlpha");
    c->vecAlpha.program = sed::FindScreenEffectProgram("VecAlpha");
    // Each entry pairs a record with the callback that casts it back to that record's type, so the
    // two must be changed together. The pointers lead into the controller itself, which therefore
    // must not be copied or moved afterwards.
    c->effects[kEffectPosBlur] = {&c->posBlur, &DrawPosBlurCb};
    c->effects[kEffectGauss] = {&c->gauss, &DrawGaussBlurCb};
    c->effects[kEffectSnn] = {&c->snn, &DrawSnnCb};
    c->effects[kEffectCapture] = {&c->capture, &DrawCaptureCb};
    // The cross fade shares its record and callback with the capture effect, so both write the
    // same value field. Only one mode is active at a time, which keeps them apart.
    c->transitions[kTransitionCrossFade] = {&c->capture, &DrawCaptureCb};
    c->transitions[kTransitionPosAlpha] = {&c->posAlpha, &DrawPosAlphaCb};
    c->transitions[kTransitionVecAlpha] = {&c->vecAlpha, &DrawVecAlphaCb};
    c->timeRate = sed::TimeRate();
    ResetScreenEffects(c);
}

void ResetScreenEffects(CScreenEffectController* c) {
    if (c == nullptr) return;
    c->pendingMode = 0;
    c->activeMode = 0;
    // The effect tween rests at 0 and the transition tween at 1, the values from which each
    // starts. Capture serials and effect parameters are left as they are.
    sed::FinishTween(c->effectTween, 0.0f);
    sed::FinishTween(c->transitionTween, 1.0f);
    c->effectTime = 0.0f;
    c->transitionTime = 0.0f;
}

void UpdateScreenEffects(CScreenEffectController* c) {
    UpdateScreenEffectsBy(c, GetFrameTime());
}

void UpdateScreenEffectsBy(CScreenEffectController* c, float frameTime) {
    if (c == nullptr) return;
    // Long frames are cut to the maximum step so that a hitch does not skip most of an effect.
    // With a step of zero or less the function returns at once, so no mode change or new capture
    // request happens in such a frame.
    const float t = frameTime < kScreenEffectMaxStep ? frameTime : kScreenEffectMaxStep;
    if (!(t > 0.0f)) return;
    // The drift grows only in updates where Advance reports true. At the default rate of 0.5, a
    // step of t adds half of t.
    if (c->effectTween.interp.Advance(t)) c->effectTime += t * c->timeRate;
    if (c->transitionTween.interp.Advance(t)) c->transitionTime += t * c->timeRate;
    CRenderPipeline& block = sed::BlockOf(c);
    // Waits for the requested capture, since drawing earlier would show an older image. Only the
    // drift restarts here; the tween keeps the progress it made while waiting.
    if (c->pendingMode == 1 && block.m_screenCopyCount == c->effectSerial) {
        c->effectTime = 0.0f;
        c->pendingMode = 0;
        c->activeMode = 1;
    } else if (c->pendingMode == 2 && block.m_screenCopyCount == c->transitionSerial) {
        c->transitionTime = 0.0f;
        c->pendingMode = 0;
        c->activeMode = 2;
    }
    if (c->activeMode == 0) {
        c->effectTime = 0.0f;
        c->transitionTime = 0.0f;
    } else if (c->activeMode == 1) {
        // The blur effects add the drift to the eased value: 0.5 from the tween and 0.1 of drift
        // give 0.6. The sum can pass 1, so the code that builds their draws limits it where
        // needed. The capture effect uses its value as alpha and takes the tween alone.
        const float value = c->effectTween.GetValue();
        c->posBlur.value = value + c->effectTime;
        c->gauss.value = value + c->effectTime;
        c->snn.value = value + c->effectTime;
        c->capture.value = value;
        // This effect asks for a new capture at each update while active, so it blurs a current
        // picture. The capture count then moves past effectSerial, which DrawScreenEffects has to
        // allow for.
        if (c->effectIndex == kEffectPosBlur) block.m_screenCopyRequest = 1;
    } else if (c->activeMode == 2) {
        // The end is judged by raw progress, where 65535 maps to 1, and not by the eased value,
        // which may reach its target earlier. The mode drops to 0 in the same update, so the final
        // value is not drawn.
        const float p = static_cast<float>(c->transitionTween.interp.progress) * (1.0f / 65535.0f);
        const float d = c->transitionTween.GetValue();
        c->capture.value = d;
        c->posAlpha.value = d;
        c->vecAlpha.value = d;
        if (p >= 1.0f) c->activeMode = 0;
    }
}

void DrawScreenEffects(CScreenEffectController* c) {
    CDeviceUnit* unit = GetCurrentDeviceUnit();
    if (c == nullptr || unit == nullptr) return;
    const uint32_t count = sed::BlockOf(c).m_screenCopyCount;
    const SCREEN_EFFECT_ENTRY* entry = nullptr;
    // An effect accepts later captures because the position blur keeps requesting them. A
    // transition needs exactly its own capture: once another copy raises the count, the old
    // picture it was fading is no longer the captured one.
    if (c->activeMode == 1 && count >= c->effectSerial && c->effectIndex < kEffectCount) {
        entry = &c->effects[c->effectIndex];
    } else if (c->activeMode == 2 && count == c->transitionSerial && c->transitionIndex < kTransitionCount) {
        entry = &c->transitions[c->transitionIndex];
    }
    // The node carries the record's address, not a copy, so the callback sees the values present
    // when it runs. The controller must stay alive until the node has been drawn.
    if (entry != nullptr && entry->callback != nullptr)
        unit->AddDrawNode(entry->callback, reinterpret_cast<uint64_t>(entry->record), 0);
}

void RequestEffectCapture(CScreenEffectController* c) {
    // Stores the serial that the pending effect waits for. Make this call and the matching start
    // before the next update; otherwise the start is compared with the serial of an earlier
    // request.
    if (c != nullptr) c->effectSerial = sed::BlockOf(c).RequestScreenCopy(1);
}

void RequestTransitionCapture(CScreenEffectController* c) {
    if (c != nullptr) c->transitionSerial = sed::BlockOf(c).RequestScreenCopy(1);
}

void StartCaptureFade(CScreenEffectController* c, float duration) {
    if (c != nullptr) sed::StartEffect(c, kEffectCapture, 1.0f, duration, 0);
}

void StartGaussEffect(CScreenEffectController* c, float duration, float offsetX, float offsetY,
                      float dispersion, uint16_t easeKind) {
    if (c == nullptr) return;
    sed::StartEffect(c, kEffectGauss, 1.0f, duration, easeKind);
    // The parameters go straight into the record that is drawn. If this effect is already active,
    // they show at once, before the new start has become active.
    c->gauss.offsetX = offsetX;
    c->gauss.offsetY = offsetY;
    c->gauss.dispersion = dispersion;
    c->gauss.iterationLimit = kGaussEffectIterationLimit;
}

void StartSnnEffect(CScreenEffectController* c, float duration, float offsetX, float offsetY,
                    uint32_t widthCount, uint32_t heightCount, uint16_t easeKind) {
    if (c == nullptr) return;
    sed::StartEffect(c, kEffectSnn, 1.0f, duration, easeKind);
    c->snn.offsetX = offsetX;
    c->snn.offsetY = offsetY;
    c->snn.widthCount = widthCount;
    c->snn.heightCount = heightCount;
}

void StartPosBlurEffect(CScreenEffectController* c, const POS_BLUR_START& s) {
    if (c == nullptr) return;
    sed::StartEffect(c, kEffectPosBlur, s.endValue, s.duration, s.easeKind);
    POS_BLUR_RECORD& r = c->posBlur;
    // Maps a centre in clip space to texture coordinates and flips y: (0, 0) becomes (0.5, 0.5),
    // and a centerY of 1 becomes a v of 0, the top edge.
    r.centerU = s.centerX * 0.5f + 0.5f;
    r.centerV = -s.centerY * 0.5f + 0.5f;
    r.addColor = s.addColor;
    r.alpha = s.alpha;
    r.brightnessBaseRate = s.brightnessBaseRate;
    r.addAlphaDelay = s.addAlphaDelay;
    std::memcpy(r.tint, s.tint, sizeof(r.tint));
    r.rotation = s.rotation;
}

void StartCrossFadeTransition(CScreenEffectController* c, float duration, uint16_t easeKind) {
    if (c != nullptr) sed::StartTransition(c, kTransitionCrossFade, duration, easeKind);
}

void StartPosAlphaTransition(CScreenEffectController* c, float duration, float centerX, float centerY,
                             float edgePower, uint16_t easeKind) {
    if (c == nullptr) return;
    sed::StartTransition(c, kTransitionPosAlpha, duration, easeKind);
    // Same mapping from clip space to texture coordinates as in StartPosBlurEffect.
    c->posAlpha.centerU = centerX * 0.5f + 0.5f;
    c->posAlpha.centerV = -centerY * 0.5f + 0.5f;
    c->posAlpha.edgePower = edgePower;
}

void StartVecAlphaTransition(CScreenEffectController* c, float duration, float power, float roughness,
                             float width, uint16_t easeKind) {
    if (c == nullptr) return;
    sed::StartTransition(c, kTransitionVecAlpha, duration, easeKind);
    c->vecAlpha.power = power;
    // Negative input is raised to 0. A roughness of 0 is accepted here, but BuildVecAlphaBlock
    // then refuses it and the transition draws nothing while its tween still runs.
    c->vecAlpha.roughness = roughness < 0.0f ? 0.0f : roughness;
    c->vecAlpha.width = width < 0.0f ? 0.0f : width;
}

bool IsScreenEffectRunning(const CScreenEffectController* c) {
    // Reports the tween and not the mode: it is true while the effect still waits for its capture,
    // and false once the tween ends, although the effect stays active at its final value until a
    // reset or a transition takes over.
    return c != nullptr && c->effectTween.interp.IsBusy();
}

bool IsScreenTransitionRunning(const CScreenEffectController* c) {
    return c != nullptr && c->transitionTween.interp.IsBusy();
}

// ---- uniform blocks ------------------------------------------------------------------------------

void BuildPosAlphaBlock(const POS_ALPHA_RECORD& r, float out[8]) {
    const float corners[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    // The distance to the farthest corner scales the sweep, so it covers the screen from an
    // off-centre start too. It is above 0 because a point cannot lie on all four corners.
    const float e = sed::MaxCornerDistance(r.centerU, r.centerV, corners);
    // The fourth value moves from -e to +e as the record's value falls from 1 to 0. With a centred
    // start, e is about 0.707: a value of 1 gives -0.707, 0.5 gives 0 and 0 gives 0.707.
    const float block[8] = {r.centerU,   r.centerV, 1.0f / e, ((1.0f - r.value) * 2.0f - 1.0f) * e,
                            r.edgePower, 0,         0,        0};
    std::memcpy(out, block, sizeof(block));
}

bool BuildVecAlphaBlock(const VEC_ALPHA_RECORD& r, float capturedHeight, float out[8]) {
    // Written as a negated comparison so that NaN is refused along with 0 and negative numbers. On
    // false, out is untouched and the caller must not draw.
    if (!(r.roughness > 0.0f)) return false;
    const float rough = capturedHeight / r.roughness;
    // A tiny positive roughness can still overflow the division to infinity, which must not reach
    // the shader. A height of 1080 and a roughness of 4 give 270.
    if (!std::isfinite(rough)) return false;
    const float block[8] = {r.a, r.b, r.value, r.power, rough, r.width * 0.5f, 0, 0};
    std::memcpy(out, block, sizeof(block));
    return true;
}

bool BuildSnnBlock(const SNN_RECORD& r, float out[4]) {
    // Both counts are divisors below, so the test has to come first.
    if (r.widthCount == 0 || r.heightCount == 0) return false;
    out[0] = r.value * r.offsetX / static_cast<float>(r.widthCount);
    out[1] = r.value * r.offsetY / static_cast<float>(r.heightCount);
    // Half the count, rounded down: a count of 5 gives 2 and a count of 4 also gives 2.
    out[2] = std::floor(static_cast<float>(r.widthCount) * 0.5f);
    out[3] = std::floor(static_cast<float>(r.heightCount) * 0.5f);
    return true;
}

uint32_t GetGaussEffectIterations(const GAUSS_EFFECT_RECORD& r) {
    // The limit is unsigned, so subtracting 1 from 0 below would wrap to a huge count.
    if (r.iterationLimit == 0) return 0;
    // Goes from 1 round at value 0 to the full limit at value 1. With a limit of 8 and a value of
    // 0.5 it is 7 * 0.5 + 1 = 4.5, cut to 4 rounds.
    const float n = static_cast<float>(r.iterationLimit - 1) * r.value + 1.0f;
    if (!(n >= 0.0f)) return 0;  // negative or NaN
    // The drift can push the value past 1, so the result is capped. It also keeps the conversion
    // below within range, since converting a float that does not fit the integer is undefined.
    if (!(n < static_cast<float>(r.iterationLimit))) return r.iterationLimit;
    return static_cast<uint32_t>(n);
}

void BuildPosBlurBlock(const POS_BLUR_RECORD& r, float out[12]) {
    const float corners[4][2] = {{-1, 1}, {-1, -1}, {1, 1}, {1, -1}};
    const float d = sed::MaxCornerDistance(r.centerU, r.centerV, corners);
    const float c = r.value < 1.0f ? r.value : 1.0f;
    float ramp = 0.0f;
    // The added colour stays at 0 until the strength passes the delay, then rises linearly to 1.
    // With a delay of 0.25 and a strength of 0.625, the ramp is 0.375 / 0.75 = 0.5.
    if (c > r.addAlphaDelay) {
        const float span = 1.0f - r.addAlphaDelay;
        ramp = span > 0.0f ? (c - r.addAlphaDelay) / span : 1.0f;
        if (ramp > 1.0f) ramp = 1.0f;
    }
    // Any positive rotation selects the same fixed matrix, whose entries are the cosine and sine
    // of 0.008726646 radians, the angle BuildPosBlurRotatedQuad uses at full strength. Zero or
    // less selects the identity.
    const bool rotate = r.rotation > 0.0f;
    const float block[12] = {r.centerU,
                             r.centerV,
                             r.value,
                             d > 0.0f ? 1.0f / d : 0.0f,
                             ramp * r.addColor,
                             c * r.alpha,
                             r.brightnessBaseRate,
                             0.0f,
                             rotate ? 0.9999619f : 1.0f,
                             rotate ? -0.008726535f : 0.0f,
                             rotate ? 0.008726535f : 0.0f,
                             rotate ? 0.9999619f : 1.0f};
    std::memcpy(out, block, sizeof(block));
}

bool BuildPosBlurRotatedQuad(const POS_BLUR_RECORD& r, ScreenEffectVertex out[4]) {
    const float c = r.value < 1.0f ? r.value : 1.0f;
    // At zero strength the quad would be fully transparent, so the caller is told to skip it and
    // out stays unwritten.
    if (!(c > 0.0f)) return false;
    float a = r.rotation;
    if (!(r.rotation > 0.0f)) {
        a = 0.0f;
    } else if (c >= 1.0f) {
        a = 0.008726646f;
    }
    // The quad is slightly larger than the screen so that turning it exposes less of the edges. A
    // strength of 0.5 scales it by 1.05, and full strength by 1.01.
    const float s = c >= 1.0f ? 1.01f : 1.0f + 0.1f * c;
    const float ca = std::cos(a);
    const float sa = std::sin(a);
    // Dividing by the cosine cancels the factor that the rotation below applies to each axis, so a
    // corner's own axis contributes exactly s.
    const float h = s / ca;
    const float corners[4][4] = {{-h, h, 0, 0}, {-h, -h, 0, 1}, {h, h, 1, 0}, {h, -h, 1, 1}};
    for (int i = 0; i < 4; ++i) {
        const float x = corners[i][0];
        const float y = corners[i][1];
        out[i] = {{ca * x - sa * y, sa * x + ca * y, 0.0f, 1.0f},
                  {r.tint[0], r.tint[1], r.tint[2], c},
                  {corners[i][2], corners[i][3]}};
    }
    return true;
}

// ---- draw callbacks --------------------------------------------------------------------------------

void DrawCaptureCb(CDrawContext* context, uint64_t record, uint64_t) {
    const auto* r = reinterpret_cast<const CAPTURE_RECORD*>(record);
    if (context == nullptr || r == nullptr) return;
    sed::BeginEffectDraw(context, r->program);
    ScreenEffectVertex quad[4];
    // The record's value becomes the vertex alpha, so one callback serves the capture fade, rising
    // to 1, and the cross fade, falling to 0.
    sed::MakeQuad(quad, r->value);
    sed::DrawQuad(context, quad);
    sed::EndEffectDraw(context);
}

void DrawPosAlphaCb(CDrawContext* context, uint64_t record, uint64_t) {
    const auto* r = reinterpret_cast<const POS_ALPHA_RECORD*>(record);
    if (context == nullptr || r == nullptr) return;
    float block[8];
    BuildPosAlphaBlock(*r, block);
    sed::DrawFullScreenWithBlock(context, r->program, block, sizeof(block));
}

void DrawVecAlphaCb(CDrawContext* context, uint64_t record, uint64_t) {
    const auto* r = reinterpret_cast<const VEC_ALPHA_RECORD*>(record);
    if (context == nullptr || r == nullptr) return;
    const CTextureView* captured = sed::DrawView(kCapturedScreenView);
    // The height is taken from the captured image itself, so the roughness scales with the
    // capture's resolution. A missing view counts as height 0.
    const float height = captured != nullptr ? static_cast<float>(captured->GetHeight()) : 0.0f;
    float block[8];
    if (!BuildVecAlphaBlock(*r, height, block)) return;  // a roughness of 0 draws nothing
    sed::DrawFullScreenWithBlock(context, r->program, block, sizeof(block));
}

void DrawSnnCb(CDrawContext* context, uint64_t record, uint64_t) {
    const auto* r = reinterpret_cast<const SNN_RECORD*>(record);
    if (context == nullptr || r == nullptr) return;
    float block[4];
    if (!BuildSnnBlock(*r, block)) return;  // a count of 0 draws nothing
    sed::DrawFullScreenWithBlock(context, r->program, block, sizeof(block));
}

void DrawGaussBlurCb(CDrawContext* context, uint64_t record, uint64_t) {
    const auto* r = reinterpret_cast<const GAUSS_EFFECT_RECORD*>(record);
    CRenderPipeline* block = sed::g_drawBlock;
    if (context == nullptr || r == nullptr || block == nullptr) return;
    RenderTarget* work = GetPassTarget(kRT_Work);
    ScreenEffectVertex quad[4];
    sed::MakeQuad(quad, 1.0f);
    // 1: the captured screen into "RT_Work" colour 1.
    const bool pushed = context->PushRenderTarget(work, 1u << 1, false);
    context->SetPixelTextureView(0, sed::DrawView(kCapturedScreenView));
    context->SetShader(r->program2d);
    context->PushRenderState();
    context->SetRenderState(render_state::kDepthEnable, 0);
    context->SetRenderState(render_state::kDepthWrite, 0);
    sed::DrawQuad(context, quad);
    context->PopRenderState();
    // The target is popped only if it was pushed. From here the caller's target is current again,
    // and the last step relies on that.
    if (pushed) context->PopRenderTarget();
    context->SetPixelTextureView(0, nullptr);
    // 2-4: the blur rounds between colours 1 and 2 (none when the deviation gives no weights).
    float weights[8];
    // When no weights can be computed, the array must not be read. Zero rounds ensure this, and
    // the captured screen is then drawn unblurred.
    const uint32_t n = ComputeGaussWeights(weights, r->dispersion) ? GetGaussEffectIterations(*r) : 0;
    const CTextureView* color1 = sed::DrawView(kWorkColor1View);
    const CTextureView* color2 = sed::DrawView(kWorkColor2View);
    // A round reads colour 1 into colour 2 with the horizontal step, then colour 2 back into
    // colour 1 with the vertical one. The result is therefore in colour 1 after any number of
    // rounds, including none.
    for (uint32_t i = 0; i < n; ++i) {
        GAUSS_BLUR_BLOCK h = {};
        GAUSS_BLUR_BLOCK v = {};
        const float w1 = color1 != nullptr ? static_cast<float>(color1->GetWidth()) : 0.0f;
        const float h2 = color2 != nullptr ? static_cast<float>(color2->GetHeight()) : 0.0f;
        // Converts an offset in pixels to texture coordinates, scaled by the strength: an offset
        // of 2 at value 0.5 on a width of 1920 gives 1 / 1920. The other step component stays 0
        // from the initialiser.
        h.step[0] = w1 > 0.0f ? r->value * r->offsetX / w1 : 0.0f;
        v.step[1] = h2 > 0.0f ? r->value * r->offsetY / h2 : 0.0f;
        for (GAUSS_BLUR_BLOCK* b : {&h, &v}) {
            const float ones[4] = {1.01f, 1.01f, 1.01f, 1.0f};
            std::memcpy(b->ones, ones, sizeof(ones));
            std::memcpy(b->weights, weights, sizeof(weights));
        }
        const CUniformBlock* hBlock = context->AllocUniformBlock(sizeof(h), &h, 0);
        // Without a uniform block the whole draw is abandoned, final step included. This function
        // has no target or render state pushed at this point, so returning leaves both stacks
        // balanced.
        if (hBlock == nullptr) return;
        DrawGaussPass(context, block, work, 2, color1, hBlock);
        const CUniformBlock* vBlock = context->AllocUniformBlock(sizeof(v), &v, 0);
        if (vBlock == nullptr) return;
        DrawGaussPass(context, block, work, 1, color2, vBlock);
        // Colour 2 was just read and is the output of the next round, so its view must leave the
        // slot first.
        context->SetPixelTextureView(0, nullptr);
    }
    // 5: the blurred copy over the caller's target with the blend in force.
    context->SetPixelTextureView(0, color1);
    context->SetShader(r->program2d);
    context->PushRenderState();
    context->SetRenderState(render_state::kDepthEnable, 0);
    context->SetRenderState(render_state::kDepthWrite, 0);
    sed::DrawQuad(context, quad);
    context->PopRenderState();
    context->SetPixelTextureView(0, nullptr);
}

void DrawPosBlurCb(CDrawContext* context, uint64_t record, uint64_t) {
    const auto* r = reinterpret_cast<const POS_BLUR_RECORD*>(record);
    if (context == nullptr || r == nullptr) return;
    namespace rs = render_state;
    // Sets its own blend states in place of BeginEffectDraw, because the alpha factors differ. The
    // colour factors are not set here and stay as the context has them.
    context->SetPixelTextureView(0, sed::DrawView(kCapturedScreenView));
    context->PushRenderState();
    context->SetRenderState(rs::kDepthEnable, 0);
    context->SetRenderState(rs::kDepthWrite, 0);
    context->SetRenderState(rs::kBlendEnable, 1);
    context->SetRenderState(rs::kSrcBlendAlpha, 1);  // zero
    context->SetRenderState(rs::kDestBlendAlpha, 2);  // one: the destination alpha stays
    ScreenEffectVertex rotated[4];
    // The rotated, tinted copy goes down first and the blur is drawn over it, so swapping the two
    // draws changes the picture. Both sample the captured screen bound above.
    if (BuildPosBlurRotatedQuad(*r, rotated)) {
        context->SetShader(r->program2d);
        sed::DrawQuad(context, rotated);
    }
    context->SetShader(r->program);
    float block[12];
    BuildPosBlurBlock(*r, block);
    context->SetPixelUniformBlock(0, sizeof(block), block);
    ScreenEffectVertex quad[4];
    sed::MakeQuad(quad, 1.0f);
    sed::DrawQuad(context, quad);
    context->PopRenderState();
    context->SetPixelTextureView(0, nullptr);
}

}  // namespace varo
