// Tiled gradient noise and the shared wind noise table.
#include "engine/model/tiled_noise.h"

#include <cmath>

#include "engine/foundation/random.h"

namespace varo {

// The curve maps 0 to 0, 0.5 to 0.5 and 1 to 1, and its first and second derivatives are 0 at both
// ends, so neighbouring noise cells join without a visible crease. `t` is not clamped; callers
// keep it within 0 to 1.
float QuinticFade(float t) {
    return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f);
}

float QuinticLerp(float a, float b, float t) {
    const float f = QuinticFade(t);
    return (1.0f - f) * a + f * b;
}

void FillNoiseGradientTable(RandomVector* table, uint32_t seed) {
    if (table == nullptr) return;
    CPseudoRand rng;
    if (seed != 0) rng.Seed(seed);
    constexpr float kScale = 1.0f / 16777216.0f;
    for (uint32_t i = 0; i < kRandomVectorCount; ++i) {
        // Two separate statements fix the order of the draws, so a seed gives the same table each
        // time.
        const uint32_t a = rng.Rand(0);
        const uint32_t b = rng.Rand(0);
        // The low 24 bits fit a float exactly: 0 gives -1, 0x800000 gives 0, and 0xFFFFFF gives
        // just under 1.
        table[i].x = static_cast<float>(a & 0xFFFFFFu) * kScale * 2.0f - 1.0f;
        table[i].y = static_cast<float>(b & 0xFFFFFFu) * kScale * 2.0f - 1.0f;
    }
}

namespace tiled_noise_detail {
float WrapNoiseCoord(float v, float period) {
    // With period 64, 10 becomes 40, 70 becomes 24 and -1 becomes 252.
    float c = std::fmod(v * (256.0f / period), 256.0f);
    if (c < 0.0f) c += 256.0f;
    if (!(c < 256.0f) || !(c >= 0.0f)) c = 0.0f;  // a negative input that lands on 256, or NaN
    return c;
}
}  // namespace tiled_noise_detail

float SampleTiledNoise2D(float x, float y, const RandomVector* table, float period) {
    if (table == nullptr || !(period > 0.0f)) return 0.0f;
    const float cx = tiled_noise_detail::WrapNoiseCoord(x, period);
    const float cy = tiled_noise_detail::WrapNoiseCoord(y, period);
    const uint32_t i = static_cast<uint32_t>(cx) & 255u;
    const uint32_t j = static_cast<uint32_t>(cy) & 255u;
    const float fx = cx - static_cast<float>(i);
    const float fy = cy - static_cast<float>(j);
    // Wrapping the neighbour index makes column 255 blend into column 0, which closes the tile
    // without a seam.
    const uint32_t i1 = (i + 1) & 255u;
    const uint32_t j1 = (j + 1) & 255u;
    const RandomVector& g00 = table[j * 256 + i];
    const RandomVector& g10 = table[j * 256 + i1];
    const RandomVector& g01 = table[j1 * 256 + i];
    const RandomVector& g11 = table[j1 * 256 + i1];
    // Each corner's gradient is dotted with the offset from that corner, so the noise is 0 at
    // every grid point.
    const float d00 = g00.x * fx + g00.y * fy;
    const float d10 = g10.x * (fx - 1.0f) + g10.y * fy;
    const float d01 = g01.x * fx + g01.y * (fy - 1.0f);
    const float d11 = g11.x * (fx - 1.0f) + g11.y * (fy - 1.0f);
    const float a = QuinticLerp(d00, d10, fx);
    const float b = QuinticLerp(d01, d11, fx);
    return QuinticLerp(a, b, fy);
}

const RandomVector* GetWindNoiseTable() {
    return GetRandomVectorTable();
}

}  // namespace varo
