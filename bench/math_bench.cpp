// Math helper costs in ns per operation, each against the plain form a programmer would write:
// 3x4 and 3x3 products and the affine inverse against triple loops, quaternion/matrix
// conversions against the textbook formulas, slerp on both of its branches against acos/sin,
// and angle wrapping against std::remainder. Inputs cycle through a small table so that nothing
// folds to a constant.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/foundation/math.h"

namespace {

using varo::TMatrix34;
using varo::TVector4;

// Both tables hold this many entries and the benchmarks index them with i % kTableSize. A power of
// two keeps that modulo down to a bit mask, so it adds little to the timed operation.
constexpr size_t kTableSize = 256;

// Built once on first use and then shared by reference. Each benchmark fetches the table before
// its loop, so the building is not timed.
const std::vector<TMatrix34>& Matrices() {
    static const std::vector<TMatrix34> table = [] {
        // A fixed seed repeats the same generator sequence on each run, which keeps results
        // comparable between runs.
        std::mt19937 rng(1);
        std::uniform_real_distribution<float> d(-3.0f, 3.0f);
        std::vector<TMatrix34> t(kTableSize);
        for (TMatrix34& m : t) {
            m = varo::EulerToMatrix34(varo::TVector3(d(rng), d(rng), d(rng)));
            // Column 3 is the translation; the Euler rotation stays in the 3x3 part, so each
            // matrix is rigid and can be inverted.
            for (int r = 0; r < 3; ++r) m.m[r][3] = d(rng);
        }
        return t;
    }();
    return table;
}

// Entry k is converted from matrix k, so the quaternions stand for real rotations and both
// conversion directions work on the same set. The first call also builds Matrices() if nothing
// else has.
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
            // The implicit bottom row of b is 0 0 0 1, so only column 3 picks up a's translation;
            // the other columns start from zero.
            float s = (j == 3) ? a.m[i][3] : 0.0f;
            for (int k = 0; k < 3; ++k) s += a.m[i][k] * b.m[k][j];
            out[i][j] = s;
        }
    }
}

// Plain Gauss-Jordan on the 3x3 part, then the translation.
void PlainInverse34(float (&out)[3][4], const TMatrix34& m) {
    // The left half holds the matrix and the right half the identity. Row operations that turn the
    // left half into the identity turn the right half into the inverse.
    float w[3][6];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            w[r][c] = m.m[r][c];
            w[r][c + 3] = (r == c) ? 1.0f : 0.0f;
        }
    for (int i = 0; i < 3; ++i) {
        // Partial pivoting: of the rows from i down, the one with the largest magnitude in column
        // i is swapped up, so the division below uses the largest pivot left. If row i already has
        // it, the swap exchanges the row with itself.
        int p = i;
        for (int r = i + 1; r < 3; ++r)
            if (std::fabs(w[r][i]) > std::fabs(w[p][i])) p = r;
        for (int c = 0; c < 6; ++c) std::swap(w[i][c], w[p][c]);
        // Needs a non-zero pivot, which the rotations in the table provide; a singular matrix
        // would divide by zero here.
        const float inv = 1.0f / w[i][i];
        for (int c = 0; c < 6; ++c) w[i][c] *= inv;
        for (int r = 0; r < 3; ++r) {
            if (r == i) continue;
            // Copied out first because the inner loop overwrites w[r][i] when c reaches i, while
            // the later columns still need the old factor.
            const float f = w[r][i];
            for (int c = 0; c < 6; ++c) w[r][c] -= f * w[i][c];
        }
    }
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) out[r][c] = w[r][c + 3];
        // The inverse translation is minus the inverted 3x3 part times the old translation. With
        // an identity rotation and translation (1, 2, 3) it comes out as (-1, -2, -3).
        out[r][3] = -(w[r][3] * m.m[0][3] + w[r][4] * m.m[1][3] + w[r][5] * m.m[2][3]);
    }
}

// Multiplies the 3x3 parts only; the translation columns of a and b are not read.
void PlainMul33(float (&out)[3][3], const TMatrix34& a, const TMatrix34& b) {
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            float s = 0.0f;
            for (int k = 0; k < 3; ++k) s += a.m[i][k] * b.m[k][j];
            out[i][j] = s;
        }
    }
}

// Textbook unit quaternion (x, y, z, w) to rotation matrix.
void PlainQuatToMatrix(float (&out)[3][3], const TVector4& q) {
    // Holds for unit quaternions only, as nothing here normalises. For a quarter turn about z, (0,
    // 0, 0.7071, 0.7071), out[0][0] is 0, out[0][1] is -1 and out[1][0] is 1.
    const float x = q.x, y = q.y, z = q.z, w = q.w;
    out[0][0] = 1.0f - 2.0f * (y * y + z * z);
    out[0][1] = 2.0f * (x * y - z * w);
    out[0][2] = 2.0f * (x * z + y * w);
    out[1][0] = 2.0f * (x * y + z * w);
    out[1][1] = 1.0f - 2.0f * (x * x + z * z);
    out[1][2] = 2.0f * (y * z - x * w);
    out[2][0] = 2.0f * (x * z - y * w);
    out[2][1] = 2.0f * (y * z + x * w);
    out[2][2] = 1.0f - 2.0f * (x * x + y * y);
}

// Textbook rotation matrix to quaternion: the largest of trace and diagonal picks the branch.
TVector4 PlainMatrixToQuat(const TMatrix34& m) {
    // For a rotation the trace equals 4w² - 1, so a positive trace means |w| is above one half and
    // s, which is 4|w|, is above 2. Dividing by it is then well conditioned. The identity gives t
    // = 3, s = 4 and w = 1.
    const float t = m.m[0][0] + m.m[1][1] + m.m[2][2];
    TVector4 q;
    if (t > 0.0f) {
        const float s = std::sqrt(t + 1.0f) * 2.0f;
        q = TVector4((m.m[2][1] - m.m[1][2]) / s, (m.m[0][2] - m.m[2][0]) / s, (m.m[1][0] - m.m[0][1]) / s,
                     0.25f * s);
    } else if (m.m[0][0] > m.m[1][1] && m.m[0][0] > m.m[2][2]) {
        // Here s is 4|x|. A half turn about x has diagonal (1, -1, -1), so t = -1, s = 4, and the
        // result is x = 1, w = 0.
        const float s = std::sqrt(1.0f + m.m[0][0] - m.m[1][1] - m.m[2][2]) * 2.0f;
        q = TVector4(0.25f * s, (m.m[0][1] + m.m[1][0]) / s, (m.m[0][2] + m.m[2][0]) / s,
                     (m.m[2][1] - m.m[1][2]) / s);
    } else if (m.m[1][1] > m.m[2][2]) {
        const float s = std::sqrt(1.0f + m.m[1][1] - m.m[0][0] - m.m[2][2]) * 2.0f;
        q = TVector4((m.m[0][1] + m.m[1][0]) / s, 0.25f * s, (m.m[1][2] + m.m[2][1]) / s,
                     (m.m[0][2] - m.m[2][0]) / s);
    } else {
        // Also takes the ties that the strict comparisons above turn down.
        const float s = std::sqrt(1.0f + m.m[2][2] - m.m[0][0] - m.m[1][1]) * 2.0f;
        q = TVector4((m.m[0][2] + m.m[2][0]) / s, (m.m[1][2] + m.m[2][1]) / s, 0.25f * s,
                     (m.m[1][0] - m.m[0][1]) / s);
    }
    return q;
}

// Textbook slerp: acos of the dot product, sin weights, a linear blend when nearly equal.
TVector4 PlainSlerp(const TVector4& a, TVector4 b, float t) {
    float d = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    // q and -q are the same rotation, so negating b when the dot product is negative blends along
    // the shorter arc. It also leaves d at zero or above, which keeps the angle within a quarter
    // turn. b is taken by value so that it can be changed here.
    if (d < 0.0f) {
        d = -d;
        b = TVector4(-b.x, -b.y, -b.z, -b.w);
    }
    float wa = 1.0f - t, wb = t;
    // Close to d = 1 the sine nears zero and the division would lose its accuracy, so the linear
    // weights stand. The test also keeps a d rounded slightly above 1 away from acos. With d = 0
    // and t = 0.5 both weights become 0.7071.
    if (d < 0.9995f) {
        const float angle = std::acos(d);
        const float s = std::sin(angle);
        wa = std::sin(wa * angle) / s;
        wb = std::sin(wb * angle) / s;
    }
    return TVector4(wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w);
}

void BM_MulMatrix34(benchmark::State& state) {
    const auto& ms = Matrices();
    TMatrix34 out;
    size_t i = 0;
    for (auto _ : state) {
        // Each matrix is paired with its successor, and the second index wraps too: at i = 255 the
        // pair is entries 255 and 0.
        varo::MulMatrix34(out, ms[i % kTableSize], ms[(i + 1) % kTableSize]);
        // Makes the compiler treat the result as used; without it the whole product could be
        // removed as dead code.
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

void BM_PlainLoopMul33(benchmark::State& state) {
    const auto& ms = Matrices();
    float out[3][3];
    size_t i = 0;
    for (auto _ : state) {
        PlainMul33(out, ms[i % kTableSize], ms[(i + 1) % kTableSize]);
        benchmark::DoNotOptimize(out);
        ++i;
    }
}
BENCHMARK(BM_PlainLoopMul33);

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
        // The inverse is returned by value here, while the plain form writes into an array passed
        // by reference.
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

void BM_PlainQuatToMatrix(benchmark::State& state) {
    const auto& qs = Quats();
    float out[3][3];
    size_t i = 0;
    for (auto _ : state) {
        PlainQuatToMatrix(out, qs[i % kTableSize]);
        benchmark::DoNotOptimize(out);
        ++i;
    }
}
BENCHMARK(BM_PlainQuatToMatrix);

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

void BM_PlainMatrixToQuat(benchmark::State& state) {
    const auto& ms = Matrices();
    size_t i = 0;
    for (auto _ : state) {
        TVector4 q = PlainMatrixToQuat(ms[i % kTableSize]);
        benchmark::DoNotOptimize(q);
        ++i;
    }
}
BENCHMARK(BM_PlainMatrixToQuat);

// Arg 0: unrelated rotations (trigonometric path); arg 1: nearly equal ones (linear blend).
void BM_SlerpQuat(benchmark::State& state) {
    const auto& qs = Quats();
    const bool near = state.range(0) != 0;
    size_t i = 0;
    for (auto _ : state) {
        const TVector4& a = qs[i % kTableSize];
        // Seven entries ahead gives an unrelated rotation, wrapping at the end: i = 250 pairs with
        // entry 1. In the near case both inputs are the same quaternion, so their dot product is
        // about 1.
        const TVector4& b = near ? a : qs[(i + 7) % kTableSize];
        TVector4 r = varo::SlerpQuat(a, b, 0.37f);
        benchmark::DoNotOptimize(r);
        ++i;
    }
}
BENCHMARK(BM_SlerpQuat)->Arg(0)->Arg(1);

void BM_PlainSlerp(benchmark::State& state) {
    const auto& qs = Quats();
    const bool near = state.range(0) != 0;
    size_t i = 0;
    for (auto _ : state) {
        const TVector4& a = qs[i % kTableSize];
        const TVector4& b = near ? a : qs[(i + 7) % kTableSize];
        // t is fixed, so only the quaternions vary. On the linear path the weights are 0.63 and
        // 0.37.
        TVector4 r = PlainSlerp(a, b, 0.37f);
        benchmark::DoNotOptimize(r);
        ++i;
    }
}
BENCHMARK(BM_PlainSlerp)->Arg(0)->Arg(1);

void BM_WrapAnglePi(benchmark::State& state) {
    std::vector<float> angles(kTableSize);
    std::mt19937 rng(2);
    // The range spans almost eight turns either way, so many inputs lie more than one turn outside
    // the wrapped range.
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

void BM_PlainRemainderAngle(benchmark::State& state) {
    std::vector<float> angles(kTableSize);
    // Same seed and range as in BM_WrapAnglePi, so both benchmarks wrap the same angles.
    std::mt19937 rng(2);
    std::uniform_real_distribution<float> d(-50.0f, 50.0f);
    for (float& a : angles) a = d(rng);
    size_t i = 0;
    for (auto _ : state) {
        // std::remainder subtracts the nearest whole number of turns: 10 is 1.59 turns, so two are
        // taken off and about -2.566 is left.
        float r = std::remainder(angles[i % kTableSize], 6.2831853f);
        benchmark::DoNotOptimize(r);
        ++i;
    }
}
BENCHMARK(BM_PlainRemainderAngle);

}  // namespace
