// Vector curve sampling in ns per call, with 11 and 64 keys, against std::upper_bound over the
// same key times plus a lerp of the two keys around t (the form a programmer would write).
// Sample times cycle through a table spread over the whole curve so that nothing folds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "engine/foundation/vector_curve.h"

namespace {

using varo::TVector4;
using varo::VectorCurve;

struct CurveBenchData {
    std::vector<float> times;
    std::vector<TVector4> values;
    std::vector<float> samples;
};

const CurveBenchData& BenchKeys(uint32_t n) {
    static CurveBenchData data11;
    static CurveBenchData data64;
    CurveBenchData& d = n == 11 ? data11 : data64;
    if (d.times.empty()) {
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> step(0.1f, 1.0f);
        float t = 0.0f;
        for (uint32_t i = 0; i < n; ++i) {
            d.times.push_back(t);
            d.values.push_back(TVector4(step(rng), step(rng), step(rng), 1.0f));
            t += step(rng);
        }
        std::uniform_real_distribution<float> at(-0.5f, t + 0.5f);
        for (int i = 0; i < 256; ++i) d.samples.push_back(at(rng));
    }
    return d;
}

void BM_EvaluateVectorCurve(benchmark::State& state) {
    const CurveBenchData& d = BenchKeys(static_cast<uint32_t>(state.range(0)));
    VectorCurve curve;
    curve.times = d.times.data();
    curve.values = d.values.data();
    curve.count = static_cast<uint32_t>(d.times.size());
    size_t k = 0;
    for (auto _ : state) {
        TVector4 v = varo::EvaluateVectorCurve(curve, d.samples[k++ & 255]);
        benchmark::DoNotOptimize(v);
    }
}

void BM_UpperBoundLerp(benchmark::State& state) {
    const CurveBenchData& d = BenchKeys(static_cast<uint32_t>(state.range(0)));
    size_t k = 0;
    for (auto _ : state) {
        const float t = d.samples[k++ & 255];
        const size_t i = static_cast<size_t>(std::upper_bound(d.times.begin(), d.times.end(), t) - d.times.begin());
        TVector4 v;
        if (i == 0) {
            v = d.values.front();
        } else if (i == d.times.size()) {
            v = d.values.back();
        } else {
            const TVector4& a = d.values[i - 1];
            const TVector4& b = d.values[i];
            const float span = d.times[i] - d.times[i - 1];
            const float f = span > 0.0f ? (t - d.times[i - 1]) / span : 0.0f;
            v = TVector4(a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f, a.z + (b.z - a.z) * f, a.w);
        }
        benchmark::DoNotOptimize(v);
    }
}

BENCHMARK(BM_EvaluateVectorCurve)->Arg(11)->Arg(64);
BENCHMARK(BM_UpperBoundLerp)->Arg(11)->Arg(64);

}  // namespace
