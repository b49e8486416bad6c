// Reference-screen layout: the aspect factor of a target, the reference-screen mapping and the
// fitting of 2D layout transforms. The defaults and the screen-fit switch are atomics because
// every draw context's worker reads them while the main thread may set them.
#include "engine/render/screen_layout.h"

#include <atomic>
#include <cstdint>

namespace varo {

namespace {
// Relaxed ordering is enough for reading one value, but nothing ties the three together: a worker
// that reads while the main thread sets two of them can see one new and one old.
std::atomic<uint8_t> g_layoutDefaultAlignment{kDefaultScreenAlignment};
std::atomic<uint8_t> g_layoutDefaultFitMode{kDefaultScreenFitMode};
std::atomic<bool> g_layoutScreenFitSwitch{false};

struct LayoutSizes {
    float w, h;  // effective size W', H'
    float rw, rh;  // reference size
};

// A reference size of 0 falls back to the pixel size, not to the doubled size. A 960x1080 target
// in scale mode 1 without a reference therefore gives w = 1920 but rw = 960, and an aspect factor
// of 2.
LayoutSizes LayoutEffectiveSizes(const ScreenLayoutTarget& t) {
    LayoutSizes s;
    s.w = static_cast<float>(t.scaleMode == 1 || t.scaleMode == 2 ? 2 * t.width : t.width);
    s.h = static_cast<float>(t.scaleMode == 2 ? 2 * t.height : t.height);
    s.rw = static_cast<float>(t.referenceWidth != 0 ? t.referenceWidth : t.width);
    s.rh = static_cast<float>(t.referenceHeight != 0 ? t.referenceHeight : t.height);
    return s;
}

// The callers rely on this test before they divide: width and height must be above zero, while a
// reference of 0 passes because the pixel size replaces it.
bool LayoutHasSize(const ScreenLayoutTarget& t) {
    return t.width > 0 && t.height > 0 && t.referenceWidth >= 0 && t.referenceHeight >= 0;
}

// Half the offset for the centre code (2), all of it for the end code (3), none otherwise.
float LayoutCodeShare(uint32_t code) {
    return code == 2 ? 0.5f : (code == 3 ? 1.0f : 0.0f);
}
}  // namespace

uint8_t GetDefaultScreenAlignment() {
    return g_layoutDefaultAlignment.load(std::memory_order_relaxed);
}
void SetDefaultScreenAlignment(uint8_t alignment) {
    g_layoutDefaultAlignment.store(alignment, std::memory_order_relaxed);
}
uint8_t GetDefaultScreenFitMode() {
    return g_layoutDefaultFitMode.load(std::memory_order_relaxed);
}
void SetDefaultScreenFitMode(uint8_t mode) {
    g_layoutDefaultFitMode.store(mode, std::memory_order_relaxed);
}
bool GetScreenFitSwitch() {
    return g_layoutScreenFitSwitch.load(std::memory_order_relaxed);
}
void SetScreenFitSwitch(bool on) {
    g_layoutScreenFitSwitch.store(on, std::memory_order_relaxed);
}

// Above 1 the target is wider in shape than the reference, below 1 narrower. A 1920x1080 target
// with a 1280x960 reference gives (960 * 1920) / (1280 * 1080) = 1.333.
float CalcScreenAspect(const ScreenLayoutTarget& target) {
    if (!LayoutHasSize(target)) return 1.0f;
    const LayoutSizes s = LayoutEffectiveSizes(target);
    const float denominator = s.rw * s.h;
    // Written as a negated comparison so that a NaN also ends in the neutral factor 1.
    if (!(denominator > 0.0f)) return 1.0f;
    return (s.rh * s.w) / denominator;
}

// The scales are divisors: FitViewportToAspect divides by them, so a scaleX above 1 makes the
// image narrower. ScreenFitPosition and AdjustLayoutTransform repeat the same choice of alignment
// and mode, and a change to it has to be made in all three or positions and drawings no longer
// agree.
ScreenFit CalcScreenFit(const ScreenLayoutTarget& target, uint8_t alignment, uint8_t mode) {
    ScreenFit fit;
    if (GetScreenFitSwitch() || !LayoutHasSize(target)) return fit;
    // The default replaces the byte only when the whole of it is 0. An alignment of 4 keeps its
    // horizontal code of 0, which LayoutCodeShare treats like the start code.
    const uint8_t a = alignment != 0 ? alignment : GetDefaultScreenAlignment();
    uint8_t m = mode != 0 ? mode : GetDefaultScreenFitMode();
    const float k = CalcScreenAspect(target);
    // Mode 1 picks the axis that shrinks, so the whole reference screen stays visible; mode 4
    // picks the other axis, which enlarges the image past the target's edges. At k = 1 both give
    // the identity. The result is 2 or 3, so the second test can't change what the first one
    // chose.
    if (m == 1) m = k > 1.0f ? 3 : 2;
    if (m == 4) m = k > 1.0f ? 2 : 3;
    const LayoutSizes s = LayoutEffectiveSizes(target);
    const float shareX = LayoutCodeShare(a & 3u);
    const float shareY = LayoutCodeShare((a >> 2) & 3u);
    switch (m) {
        case 2:
            fit.scaleY = 1.0f / k;
            fit.offsetY = (s.h * s.rw / s.w - s.rh) * shareY;
            break;
        // With 1920x1080, a 1280x960 reference and centre alignment, scaleX is 1.333 and offsetX
        // is (1920 * 960 / 1080 - 1280) * 0.5 = 213.3, the width of the left margin in reference
        // units.
        case 3:
            fit.scaleX = k;
            fit.offsetX = (s.w * s.rh / s.h - s.rw) * shareX;
            break;
        case 5: {
            const float scale = s.rw / s.w;
            fit.scaleX = scale;
            fit.scaleY = scale;
            fit.offsetX = (s.w - s.rw) / scale * shareX;
            fit.offsetY = (s.h - s.rh) / scale * shareY;
            break;
        }
        default:
            break;
    }
    return fit;
}

// Only the margin is taken off; the position itself is never scaled. For 1920x1080 with a 1280x960
// reference, mode 1 and centre alignment, 1920 * 960 / 1080 is cut to 1706, the margin is (1706 -
// 1280) / 2 = 213, and x = 300 becomes 87.
void ScreenFitPosition(const ScreenLayoutTarget& target, int32_t* outX, int32_t* outY, int32_t inX, int32_t inY,
                       uint8_t alignment, uint8_t mode) {
    int64_t x = inX, y = inY;
    // A zero size in any divisor gives the identity, as the float fit does.
    if (!GetScreenFitSwitch() && LayoutHasSize(target)) {
        const uint8_t a = alignment != 0 ? alignment : GetDefaultScreenAlignment();
        uint8_t m = mode != 0 ? mode : GetDefaultScreenFitMode();
        const float k = CalcScreenAspect(target);
        if (m == 1) m = k > 1.0f ? 3 : 2;
        if (m == 4) m = k > 1.0f ? 2 : 3;
        // 64-bit sizes keep the products below from overflowing, even with a doubled size near the
        // 32-bit limit.
        const int64_t we = target.scaleMode == 1 || target.scaleMode == 2 ? int64_t{2} * target.width : target.width;
        const int64_t he = target.scaleMode == 2 ? int64_t{2} * target.height : target.height;
        const int64_t wd = target.referenceWidth != 0 ? target.referenceWidth : target.width;
        const int64_t hd = target.referenceHeight != 0 ? target.referenceHeight : target.height;
        const uint32_t hCode = a & 3u, vCode = (a >> 2) & 3u;
        // The move for a code: none for 0 and the start code, half for the centre code.
        const auto share = [](int64_t d, uint32_t code) { return code <= 1 ? 0 : code == 2 ? d / 2 : d; };
        if (m == 2) {
            y -= share(he * wd / we - hd, vCode);
        } else if (m == 3) {
            x -= share(we * hd / he - wd, hCode);
        } else if (m == 5) {
            y -= share(hd - he, vCode);
            x -= share(wd - we, hCode);
        }
    }
    // Saturates at the 32-bit limits, since a plain cast of a larger result would give an
    // unrelated position.
    const auto clamp = [](int64_t v) {
        return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
    };
    // Either output may be null. When no fit applies, the input comes back unchanged.
    if (outX != nullptr) *outX = clamp(x);
    if (outY != nullptr) *outY = clamp(y);
}

void CalcAlignSquares(float* outA, float* outB, float scale, uint8_t alignment) {
    float a = 0.0f, b = 0.0f;
    if (!GetScreenFitSwitch()) {
        // A scale of 1.25 gives a = (0.8 - 1)^2 = 0.04 and b = 0; a scale of 0.75 gives a = 0 and
        // b = 0.0625. The division runs only for scales of at least 1, so a scale of 0 never
        // reaches it.
        if (scale >= 1.0f) a = (1.0f / scale - 1.0f) * (1.0f / scale - 1.0f);
        else b = (scale - 1.0f) * (scale - 1.0f);
        const uint8_t code = alignment != 0 ? alignment : GetDefaultScreenAlignment();
        // Squaring loses the sign, so the alignment supplies it: an a of 0.04 becomes -0.04 for
        // the left code and 0 for the centre code, and stays 0.04 for the others.
        if ((code & 3u) == 1) a = -a;
        if ((code & 3u) == 2) a = 0.0f;
        if ((code & 12u) == 4) b = -b;
        if ((code & 12u) == 8) b = 0.0f;
    }
    if (outA != nullptr) *outA = a;
    if (outB != nullptr) *outB = b;
}

void CalcAlignOffset(const ScreenLayoutTarget& target, float* outX, float* outY, float scale, uint8_t alignment,
                     float factorX, float factorY) {
    float x = 0.0f, y = 0.0f;
    if (LayoutHasSize(target)) {
        const LayoutSizes s = LayoutEffectiveSizes(target);
        // Half of the space that the smaller layout leaves free: a reference width of 1280 at
        // scale 0.5 with factor 1 gives 320. At scale 1 nothing is free and the offset is 0.
        const float gx = s.rw * (1.0f - scale) * 0.5f * factorX;
        const float gy = s.rh * (1.0f - scale) * 0.5f * factorY;
        // The whole byte is matched, not its two codes separately, so centre/centre (10) and bytes
        // with a code of 0 fall to the default case and give no offset.
        switch (alignment != 0 ? alignment : GetDefaultScreenAlignment()) {
            case 5: x = gx, y = -gy; break;
            case 6: y = -gy; break;
            case 7: x = -gx, y = -gy; break;
            case 9: x = gx; break;
            case 11: x = -gx; break;
            case 13: x = gx, y = gy; break;
            case 14: y = gy; break;
            case 15: x = -gx, y = gy; break;
            default: break;
        }
    }
    if (outX != nullptr) *outX = x;
    if (outY != nullptr) *outY = y;
}

// Has no switch test of its own: with the switch on, CalcScreenFit returns scale 1 and offset 0,
// which makes cx and cy zero and leaves the matrix as it was.
void FitViewportToAspect(TMatrix44* projection, uint8_t alignment, uint8_t mode, const ScreenLayoutTarget& target) {
    if (projection == nullptr || !LayoutHasSize(target)) return;
    const ScreenFit fit = CalcScreenFit(target, alignment, mode);
    const LayoutSizes s = LayoutEffectiveSizes(target);
    // Both products are divisors below, so a zero scale leaves the projection alone.
    if (!(fit.scaleX * s.rw != 0.0f) || !(fit.scaleY * s.rh != 0.0f)) return;
    // Where the reference centre sits in device x (y points down in reference units, up here).
    const float cx = 1.0f / fit.scaleX + 2.0f * fit.offsetX / (s.rw * fit.scaleX) - 1.0f;
    const float cy = -(1.0f / fit.scaleY + 2.0f * fit.offsetY / (s.rh * fit.scaleY) - 1.0f);
    float(&m)[4][4] = projection->m;
    // Row 3 produces w, so adding cx times that row moves the image by cx after the perspective
    // divide, at every depth. With scaleX = 1.333 and offsetX = 213.3 on a 1280 reference, cx is
    // 0.75 + 0.25 - 1 = 0, which is centred; with offsetX = 0 it is -0.25, against the left edge.
    for (int c = 0; c < 4; ++c) {
        m[0][c] = m[0][c] / fit.scaleX + cx * m[3][c];
        m[1][c] = m[1][c] / fit.scaleY + cy * m[3][c];
    }
}

void AdjustLayoutTransform(TMatrix24* transform, uint8_t alignment, uint8_t mode,
                           const ScreenLayoutTarget& target) {
    if (transform == nullptr || GetScreenFitSwitch() || !LayoutHasSize(target)) return;
    const uint8_t a = alignment != 0 ? alignment : GetDefaultScreenAlignment();
    uint8_t m = mode != 0 ? mode : GetDefaultScreenFitMode();
    const float k = CalcScreenAspect(target);
    if (m == 1) m = k > 1.0f ? 3 : 2;
    if (m == 4) m = k > 1.0f ? 2 : 3;
    const int64_t w = target.width;
    const int64_t h = target.height;
    const int64_t rw = target.referenceWidth != 0 ? target.referenceWidth : w;
    const int64_t rh = target.referenceHeight != 0 ? target.referenceHeight : h;
    // Start, centre and end become -1, 0 and 1, so a centred layout gets a new scale but no added
    // offset.
    const int64_t hc = static_cast<int64_t>(a & 3u) - 2;
    const int64_t vc = static_cast<int64_t>((a >> 2) & 3u) - 2;
    float(&t)[2][4] = transform->m;
    switch (m) {
        case 2: {
            t[1][1] *= k;
            const int64_t fitted = rh * w / rw;  // integer division
            t[1][3] += static_cast<float>((fitted - h) * vc) * k / static_cast<float>(h);
            break;
        }
        case 3: {
            t[0][0] /= k;
            // For 1920x1080 and a 1280x960 reference this is 1280 * 1080 / 960 = 1440, the width
            // in target pixels that the reference screen fills.
            const int64_t fitted = rw * h / rh;  // integer division
            t[0][3] += static_cast<float>((w - fitted) * hc) / (static_cast<float>(w) * k);
            break;
        }
        case 5: {
            const float sx = static_cast<float>(rw) / static_cast<float>(w);
            const float sy = static_cast<float>(rh) / static_cast<float>(h);
            // Adding 0.5 and truncating rounds to the nearest integer because the values here are
            // positive: 1280 * 1280 / 1920 = 853.33 becomes 853.
            const auto round = [](float z) { return static_cast<int64_t>(z + 0.5f); };
            t[0][0] *= sx;
            t[1][1] *= sy;
            t[0][3] += static_cast<float>((w - round(static_cast<float>(rw) * sx)) * hc) * sx /
                       static_cast<float>(w);
            t[1][3] += static_cast<float>((round(static_cast<float>(rh) * sx) - h) * vc) * sy /
                       static_cast<float>(h);
            break;
        }
        default:
            break;
    }
}

}  // namespace varo
