// The screen-effect controller: effects drawn from a captured copy of the screen. Mode 1 holds an
// effect (radial blur, Gaussian blur, symmetric-nearest-neighbour filter, frozen-picture fade-in)
// until another start replaces it; mode 2 plays a transition that fades the frozen picture away
// (cross-fade, circular wipe, vector wipe) and ends with its tween. A start waits for the capture
// whose serial it was given before it becomes active. Main thread only; the draw callbacks run on
// a draw worker and read the records written before the frame was handed over.
#pragma once

#include <cstdint>

#include "engine/input/ease_timer.h"
#include "engine/render/draw/draw_node.h"

namespace varo {

class CRenderPipeline;
class CDrawContext;

inline constexpr float kScreenEffectMaxStep = 0.016666668f;  // 1/60 s
inline constexpr uint32_t kGaussEffectIterationLimit = 12;
inline constexpr uint32_t kCapturedScreenView = 19;  // "RT_Work" colour 6
inline constexpr uint32_t kWorkColor1View = 14;
inline constexpr uint32_t kWorkColor2View = 15;

struct POS_BLUR_RECORD {
    uint16_t program;  // "PosBlur"
    uint16_t program2d;  // "2d_direct"
    float value;
    float centerU;
    float centerV;
    float addColor;
    float alpha;
    float brightnessBaseRate;
    float addAlphaDelay;
    float rotation;  // radians
    float tint[3];
};
struct GAUSS_EFFECT_RECORD {
    uint16_t program2d;  // "2d_direct"
    uint16_t programGauss;  // "Gauss"
    float value;
    float offsetX;
    float offsetY;
    float dispersion;
    uint32_t iterationLimit;
};
struct SNN_RECORD {
    uint16_t program;  // "SNN"
    float value;
    float offsetX;
    float offsetY;
    uint32_t widthCount;
    uint32_t heightCount;
};
struct CAPTURE_RECORD {
    uint16_t program;  // "2d_direct"
    float value;
};
struct POS_ALPHA_RECORD {
    uint16_t program;  // "PosAlpha"
    float value;
    float centerU;
    float centerV;
    float edgePower;
};
struct VEC_ALPHA_RECORD {
    uint16_t program;  // "VecAlpha"
    float value;
    float a;
    float b;
    float power;
    float roughness;
    float width;
};

struct SCREEN_EFFECT_ENTRY {
    void* record;
    DrawNodeCallback callback;
};

// The screen-effect quad vertex: position x, y, z, w; colour r, g, b, a; texture u, v.
struct ScreenEffectVertex {
    float position[4];
    float color[4];
    float uv[2];
};
static_assert(sizeof(ScreenEffectVertex) == 40);

enum ScreenEffectIndex : uint8_t { kEffectPosBlur, kEffectGauss, kEffectSnn, kEffectCapture, kEffectCount };
enum ScreenTransitionIndex : uint8_t {
    kTransitionCrossFade,
    kTransitionPosAlpha,
    kTransitionVecAlpha,
    kTransitionCount
};

struct CScreenEffectController {
    EasedValue effectTween;
    EasedValue transitionTween;
    uint8_t pendingMode;  // 0 none, 1 / 2 waiting for the capture of that mode
    uint8_t activeMode;  // 0 off, 1 effect, 2 transition
    float effectTime;
    float transitionTime;
    float timeRate;
    POS_BLUR_RECORD posBlur;
    GAUSS_EFFECT_RECORD gauss;
    SNN_RECORD snn;
    SCREEN_EFFECT_ENTRY effects[kEffectCount];
    uint8_t effectIndex;
    uint32_t effectSerial;
    CAPTURE_RECORD capture;
    POS_ALPHA_RECORD posAlpha;
    VEC_ALPHA_RECORD vecAlpha;
    SCREEN_EFFECT_ENTRY transitions[kTransitionCount];
    uint8_t transitionIndex;
    uint32_t transitionSerial;
    CRenderPipeline* block;  // whose capture request and count are used (the global one by default)
};

// The global controller (null before the game systems make it).
CScreenEffectController* GetScreenEffectController();
void SetScreenEffectController(CScreenEffectController* controller);

// Where every start reads the time rate ("overRate" of the game's system parameters); null or
// never set: 0.5.
void SetScreenEffectRateSource(const float* overRate);

// Program ids and tables; effect tween finished at 0, transition tween finished at 1; tint 1,
// rotation 0. `block` null: the global pipeline block.
void InitScreenEffects(CScreenEffectController* c, CRenderPipeline* block = nullptr);
// The initial state of the game-data reset: modes 0, tweens finished (0 -> 0 and 1 -> 1), times 0.
void ResetScreenEffects(CScreenEffectController* c);
// One frame: the frame time (of the frame loop) limited to 1/60 s.
void UpdateScreenEffects(CScreenEffectController* c);
void UpdateScreenEffectsBy(CScreenEffectController* c, float frameTime);
// Appends the active effect's or transition's draw node for this frame.
void DrawScreenEffects(CScreenEffectController* c);
// Request a plain capture; the mode waits for the capture with serial count + 1.
void RequestEffectCapture(CScreenEffectController* c);
void RequestTransitionCapture(CScreenEffectController* c);

void StartCaptureFade(CScreenEffectController* c, float duration);
void StartGaussEffect(CScreenEffectController* c, float duration, float offsetX, float offsetY,
                      float dispersion, uint16_t easeKind);
void StartSnnEffect(CScreenEffectController* c, float duration, float offsetX, float offsetY,
                    uint32_t widthCount, uint32_t heightCount, uint16_t easeKind);
struct POS_BLUR_START {
    float duration;
    float centerX;
    float centerY;
    float endValue;
    float addColor;
    uint16_t easeKind;
    float alpha;
    float brightnessBaseRate;
    float addAlphaDelay;
    float tint[3];
    float rotation;
};
void StartPosBlurEffect(CScreenEffectController* c, const POS_BLUR_START& start);
void StartCrossFadeTransition(CScreenEffectController* c, float duration, uint16_t easeKind);
void StartPosAlphaTransition(CScreenEffectController* c, float duration, float centerX, float centerY,
                             float edgePower, uint16_t easeKind);
void StartVecAlphaTransition(CScreenEffectController* c, float duration, float power, float roughness,
                             float width, uint16_t easeKind);

// Whether the effect or transition tween still runs (elapsed differs from duration).
bool IsScreenEffectRunning(const CScreenEffectController* c);
bool IsScreenTransitionRunning(const CScreenEffectController* c);

// ---- the draw callbacks (user data: the record; parameter 0) and their uniform blocks ----------
void DrawPosBlurCb(CDrawContext* context, uint64_t record, uint64_t);
void DrawGaussBlurCb(CDrawContext* context, uint64_t record, uint64_t);
void DrawSnnCb(CDrawContext* context, uint64_t record, uint64_t);
void DrawCaptureCb(CDrawContext* context, uint64_t record, uint64_t);
void DrawPosAlphaCb(CDrawContext* context, uint64_t record, uint64_t);
void DrawVecAlphaCb(CDrawContext* context, uint64_t record, uint64_t);

// {u, v, 1 / e, ((1 - value) x 2 - 1) x e, edge power, 0, 0, 0}.
void BuildPosAlphaBlock(const POS_ALPHA_RECORD& r, float out[8]);
// {A, B, value, power, H / roughness, width x 0.5, 0, 0}; false (nothing drawn) for a roughness of
// 0 or less or a non-finite result.
bool BuildVecAlphaBlock(const VEC_ALPHA_RECORD& r, float capturedHeight, float out[8]);
// {value x offset x / width count, value x offset y / height count, floor(w / 2), floor(h / 2)};
// false (nothing drawn) when a count is 0.
bool BuildSnnBlock(const SNN_RECORD& r, float out[4]);
// The blur rounds: (limit - 1) x value + 1 truncated, never above the limit (the value keeps
// growing after the tween ends) and never below 0.
uint32_t GetGaussEffectIterations(const GAUSS_EFFECT_RECORD& r);
// The 48-byte block of the radial blur pass.
void BuildPosBlurBlock(const POS_BLUR_RECORD& r, float out[12]);
// The rotated copy drawn before the radial blur; false when c = min(value, 1) is not above 0.
bool BuildPosBlurRotatedQuad(const POS_BLUR_RECORD& r, ScreenEffectVertex out[4]);

}  // namespace varo
