// The funya separation's pair tests over 105 bodies (every ordered pair, 10,920 tests) against a
// plain loop of the same overlap test over 105 points in a std::vector<float>: the body records
// and the push writes should cost no more than twice the bare arithmetic.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "game/funya/funya_separation.h"

namespace {

constexpr int kBodies = 105;

// Bodies sit at radii from 0.2 to 1.7 in steps of 0.25, repeating every seven; body 8 gets 0.2 + 1
// * 0.25 = 0.45. Both benchmarks call this, so they test the same layout.
void Place(int i, float& x, float& z) {
    const float a = static_cast<float>(i) * 0.618f;
    const float r = 0.2f + static_cast<float>(i % 7) * 0.25f;
    x = std::sin(a) * r;
    z = std::cos(a) * r;
}

void BM_FunyaBodyPairs105(benchmark::State& state) {
    std::vector<vesk::FUNYA_BODY> bodies(kBodies);
    for (int i = 0; i < kBodies; ++i) {
        Place(i, bodies[i].position[0], bodies[i].position[2]);
        bodies[i].spacingRadius = 0.3f;
        bodies[i].bodyRadius = 0.15f;
        bodies[i].active = 1;
    }
    for (auto _ : state) {
        float total = 0.0f;
        for (int i = 0; i < kBodies; ++i) {
            for (int j = 0; j < kBodies; ++j) {
                if (i == j) continue;
                // A fresh copy for each pair, so anything the call writes to its first argument is
                // dropped before the next j; the copying is part of the measured time.
                vesk::FUNYA_BODY a = bodies[i];
                if (vesk::PushFunyaBodiesApart(a, bodies[j])) total += bodies[j].push[0];
            }
        }
        benchmark::DoNotOptimize(total);
    }
    // Items are ordered pairs, overlapping or not, which makes the two rates directly comparable.
    state.SetItemsProcessed(state.iterations() * kBodies * (kBodies - 1));
}
BENCHMARK(BM_FunyaBodyPairs105);

void BM_PlainPointPairs105(benchmark::State& state) {
    // Flat layout: x of point i at i * 2, z right after it.
    std::vector<float> points(static_cast<size_t>(kBodies) * 2);
    for (int i = 0; i < kBodies; ++i) Place(i, points[i * 2], points[i * 2 + 1]);
    for (auto _ : state) {
        float total = 0.0f;
        for (int i = 0; i < kBodies; ++i) {
            for (int j = 0; j < kBodies; ++j) {
                if (i == j) continue;
                const float dx = points[j * 2] - points[i * 2];
                const float dz = points[j * 2 + 1] - points[i * 2 + 1];
                const float distance = std::sqrt(dx * dx + dz * dz);
                // 0.6 equals two of the 0.3 spacing radii set on the bodies above.
                const float overlap = 0.6f - distance;
                // The distance test keeps coinciding points from dividing by zero. With dx 0.3 and
                // dz 0.4, distance is 0.5, overlap 0.1, and 0.06 is added.
                if (overlap >= 0.0f && distance > 0.0f) total += dx / distance * overlap;
            }
        }
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * kBodies * (kBodies - 1));
}
BENCHMARK(BM_PlainPointPairs105);

}  // namespace
