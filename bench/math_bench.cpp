// Math helper costs in ns per operation: 3x4 products and the affine inverse against a plain
// triple loop, quaternion/matrix conversions, slerp on both of its branches, and angle wrapping.
// Inputs cycle through a small table so that nothing folds to a constant.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/foundation/math.h"

namespace {

using varo::TMatrix34;
using varo::TVector4;

constexpr size_t kTableSize = 256;

const std::vector<TMatrix34>& Matrices() {
    static const std::vector<TMatrix34> table = [] {
        std::mt19937 rng(1);
        std::uniform_real_distribution<float> d(-3.0f, 3.0f);
        std::vector<TMatrix34> t(kTableSize);
        for (TMatrix34& m : t) {
            m = varo::EulerToMatrix34(varo::TVector3(d(rng), d(rng), d(rng)));
            for (int r = 0; r < 3; ++r) m.m[r][3] = d(rng);
        }
        return t;
    }();
    return table;
}

const std::vector<TVector4>& Quats() {
    static const std::vector<TVector4> table = [] {
        std::vector<TVector4> t;
        for (const TMatrix34& m : Matrices()) t.push_back(varo::MatrixToQuat(m));
        return t;
    }();
    return table;
}

// The reference a plain implementation would write: a triple loop over the implicit 4x4.
void PlainMul34(float (&out)[3][4], const TMatrix34& a, const TMatrix34& b) {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) {
            float s = (j == 3) ? a.m[i][3] : 0.0f;
            for (int k = 0; k < 3; ++k) s += a.m[i][k] * b.m[k][j];
            out[i][j] = s;
        }
    }
}

// Plain Gauss-Jordan on the 3x3 part, then the translation.
void PlainInverse34(float (&out)[3][4], const TMatrix34& m) {
    float w[3][6];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            w[r][c] = m.m[r][c];
            w[r][c + 3] = (r == c) ? 1.0f : 0.0f;
        }
    for (int i = 0; i < 3; ++i) {
        int p = i;
        for (int r = i + 1; r < 3; ++r)
            if (std::fabs(w[r][i]) > std::fabs(w[p][i])) p = r;
        for (int c = 0; c < 6; ++c) std::swap(w[i][c], w[p][c]);
        const float inv = 1.0f / w[i][i];
        for (int c = 0; c < 6; ++c) w[i][c] *= inv;
        for (int r = 0; r < 3; ++r) {
            if (r == i) continue;
            const float f = w[r][i];
            for (int c = 0; c < 6; ++c) w[r][c] -= f * w[i][c];
        }
    }
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) out[r][c] = w[r][c + 3];
        out[r][3] = -(w[r][3] * m.m[0][3] + w[r][4] * m.m[1][3] + w[r][5] * m.m[2][3]);
    }
}

void BM_MulMatrix34(benchmark::State& state) {
    const auto& ms = Matrices();
    TMatrix34 out;
    size_t i = 0;
    for (auto _ : state) {
        varo::MulMatrix34(out, ms[i % kTableSize], ms[(i + 1) % kTableSize]);
        benchmark::DoNotOptimize(out);
        ++i;
    }
}
BENCHMARK(BM_MulMatrix34);

void BM_MulMatrix33(benchmark::State& state) {
    const auto& ms = Matrices();
    TMatrix34 out;
    size_t i = 0;
    for (auto _ : state) {
        varo::MulMatrix33(out, ms[i % kTableSize], ms[(i + 1) % kTableSize]);
        benchmark::DoNotOptimize(out);
        ++i;
    }
}
BENCHMARK(BM_MulMatrix33);

void BM_PlainLoopMul34(benchmark::State& state) {
    const auto& ms = Matrices();
    float out[3][4];
    size_t i = 0;
    for (auto _ : state) {
        PlainMul34(out, ms[i % kTableSize], ms[(i + 1) % kTableSize]);
        benchmark::DoNotOptimize(out);
        ++i;
    }
}
BENCHMARK(BM_PlainLoopMul34);

void BM_InverseMatrix34(benchmark::State& state) {
    const auto& ms = Matrices();
    size_t i = 0;
    for (auto _ : state) {
        TMatrix34 inv = varo::InverseMatrix34(ms[i % kTableSize]);
        benchmark::DoNotOptimize(inv);
        ++i;
    }
}
BENCHMARK(BM_InverseMatrix34);

void BM_PlainLoopInverse34(benchmark::State& state) {
    const auto& ms = Matrices();
    float out[3][4];
    size_t i = 0;
    for (auto _ : state) {
        PlainInverse34(out, ms[i % kTableSize]);
        benchmark::DoNotOptimize(out);
        ++i;
    }
}
BENCHMARK(BM_PlainLoopInverse34);

void BM_QuatToMatrix34(benchmark::State& state) {
    const auto& qs = Quats();
    TMatrix34 out;
    size_t i = 0;
    for (auto _ : state) {
        varo::QuatToMatrix34(out, qs[i % kTableSize]);
        benchmark::DoNotOptimize(out);
        ++i;
    }
}
BENCHMARK(BM_QuatToMatrix34);

void BM_MatrixToQuat(benchmark::State& state) {
    const auto& ms = Matrices();
    size_t i = 0;
    for (auto _ : state) {
        TVector4 q = varo::MatrixToQuat(ms[i % kTableSize]);
        benchmark::DoNotOptimize(q);
        ++i;
    }
}
BENCHMARK(BM_MatrixToQuat);

// Arg 0: unrelated rotations (trigonometric path); arg 1: nearly equal ones (linear blend).
void BM_SlerpQuat(benchmark::State& state) {
    const auto& qs = Quats();
    const bool near = state.range(0) != 0;
    size_t i = 0;
    for (auto _ : state) {
        const TVector4& a = qs[i % kTableSize];
        const TVector4& b = near ? a : qs[(i + 7) % kTableSize];
        TVector4 r = varo::SlerpQuat(a, b, 0.37f);
        benchmark::DoNotOptimize(r);
        ++i;
    }
}
BENCHMARK(BM_SlerpQuat)->Arg(0)->Arg(1);

void BM_WrapAnglePi(benchmark::State& state) {
    std::vector<float> angles(kTableSize);
    std::mt19937 rng(2);
    std::uniform_real_distribution<float> d(-50.0f, 50.0f);
    for (float& a : angles) a = d(rng);
    size_t i = 0;
    for (auto _ : state) {
        float r = varo::WrapAnglePi(angles[i % kTableSize]);
        benchmark::DoNotOptimize(r);
        ++i;
    }
}
BENCHMARK(BM_WrapAnglePi);

}  // namespace
