// Building a sword trail's curves: a trail of 32 points (31 samples stored, the 32nd would end it)
// with 4 subdivisions, the frame's curve building of both edges into 121 points each (tangents,
// arc-length steps) and its draw record, against a plain Hermite evaluation of the same two edges
// at 128 points (their tangents, then evenly in the parameter). The target: within 1.5x of the
// plain evaluation.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "bench/support/heap_count.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/curve.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "engine/object/object_inline.h"
#include "game/effect/locus_effect.h"

namespace {

using varo::operator""_h;

constexpr uint32_t kLocusBenchPoints = 32;
constexpr uint16_t kLocusBenchSubdivisions = 4;

varo::bench::CountingAreaAllocator g_locusBenchAllocator;

// The point of an arc swung by a blade: sample i of edge A (radius 1) or B (radius 2).
varo::TVector3 LocusBenchPoint(uint32_t i, float radius) {
    // The angle grows by 0.15 rad and the height by 0.5 per sample. The last one used, i = 30, is
    // at 4.5 rad and height 15, a little under three quarters of a turn.
    const float angle = 0.15f * static_cast<float>(i);
    return {radius * std::cos(angle), 0.5f * static_cast<float>(i), radius * std::sin(angle)};
}

// Sets up the engine and a filled trail once. Before each stage, `failure` is set to that stage's
// message, so an early return leaves the right reason behind, and `ok` can turn true only at the
// very end.
struct LocusBenchTrail {
    vesk::CLocusEffectComponent* locus = nullptr;
    const char* failure = "the start-up registration failed";
    bool ok = false;

    LocusBenchTrail() {
        varo::IAllocator* entries[varo::kAreaCount] = {};
        // Every area shares the one counting allocator, so whichever area number is used below has
        // an allocator behind it.
        for (varo::IAllocator*& e : entries) e = &g_locusBenchAllocator;
        varo::InstallAllocatorTable(entries);
        if (varo::RunStartupRegistration().status != varo::StartupStatus::kOk) return;
        failure = "no object system";
        if (!varo::InitObjectSystem(64, 16, 16)) return;
        failure = "no trail objects";
        varo::CObject* holder = varo::CreateObjectInArea<varo::CObject>(7, "bench_locus", nullptr, 0);
        varo::CObject* tip = varo::CreateObjectInArea<varo::CObject>(7, "bench_locus_tip", nullptr, 0);
        varo::CObject* base = varo::CreateObjectInArea<varo::CObject>(7, "bench_locus_base", nullptr, 0);
        if (holder == nullptr || tip == nullptr || base == nullptr) return;
        // The cast gives null both when nothing was created and when the object is of another
        // type, so one check covers both.
        locus = dynamic_cast<vesk::CLocusEffectComponent*>(
            varo::CreateRegisteredObject(holder, 7, "CLocusEffectComponent"_h));
        if (locus == nullptr) return;
        failure = "the trail refused its buffers";
        vesk::LOCUS_INFO info;
        info.max_len = 1000.0f;
        if (!locus->Init(7, kLocusBenchPoints, kLocusBenchSubdivisions, tip->GetSearchHandle(), 0,
                         base->GetSearchHandle(), 0, info, {}))
            return;
        failure = "the trail did not take its samples";
        // Stops one short of the trail's 32 points, at i = 30, so 31 samples go in and the trail
        // is not brought to its end.
        for (uint32_t i = 0; i + 1 < kLocusBenchPoints; ++i) {
            // Both ends of the blade are moved before the update, so that one sample pairs the two
            // edges at the same i.
            tip->SetLocalPos(LocusBenchPoint(i, 1.0f));
            base->SetLocalPos(LocusBenchPoint(i, 2.0f));
            locus->Resume({});
            locus->SetTimes(1.0f / 60.0f, 1.0f);
            locus->UpdatePhase04();
        }
        ok = locus->GetSampleCount() == kLocusBenchPoints - 1;
    }
};

void BM_LocusCurveBuilding(benchmark::State& state) {
    // Static, so the process-wide setup in the constructor runs once even if the library calls
    // this function several times. It is built on the first call, not at program start.
    static LocusBenchTrail trail;
    if (!trail.ok) {
        state.SkipWithError(trail.failure);
        return;
    }
    for (auto _ : state) {
        // The renderer is reset before each build, inside the timed part, so its small cost is
        // included. UpdatePhase04 is not called here, which keeps the taking of samples out of the
        // figure.
        vesk::LocusRenderer::Get().Reset();
        trail.locus->UpdatePhase08();
        benchmark::DoNotOptimize(trail.locus->GetCurveB());
    }
    // 31 samples span 30 segments; with 4 subdivisions each and the closing point, that makes 30 *
    // 4 + 1 = 121.
    state.counters["points"] = trail.locus->GetCurvePointCount();
}
BENCHMARK(BM_LocusCurveBuilding);

void BM_PlainHermiteTwoEdges(benchmark::State& state) {
    constexpr uint32_t kOut = 128;
    std::vector<varo::TVector3> points[2];
    std::vector<varo::TVector3> tangents[2];
    for (uint32_t edge = 0; edge < 2; ++edge) {
        // The same 31 points per edge as the trail gets, with radius 1 for edge 0 and radius 2 for
        // edge 1.
        for (uint32_t i = 0; i + 1 < kLocusBenchPoints; ++i) points[edge].push_back(LocusBenchPoint(i, 1.0f + edge));
        tangents[edge].resize(points[edge].size());
    }
    std::vector<varo::TVector3> out(kOut);
    const uint32_t segments = static_cast<uint32_t>(points[0].size()) - 1;
    for (auto _ : state) {
        for (uint32_t edge = 0; edge < 2; ++edge) {
            varo::CalcCurveTangents(tangents[edge].data(), points[edge].data(),
                                    static_cast<int32_t>(points[edge].size()));
            for (uint32_t j = 0; j < kOut; ++j) {
                // Spreads 128 outputs over 30 segments: j = 64 gives 15.0, the start of segment
                // 15, and j = 127 gives about 29.77. The value stays below 30, so s + 1 is at most
                // 30, the last valid index.
                const float at = static_cast<float>(j) * segments / kOut;
                const uint32_t s = static_cast<uint32_t>(at);
                out[j] = varo::CalcHermite(points[edge][s], points[edge][s + 1], tangents[edge][s],
                                           tangents[edge][s + 1], at - static_cast<float>(s));
            }
            // Both edges write into the same buffer, so it is marked as used after each one;
            // otherwise the compiler could drop the first edge's work.
            benchmark::DoNotOptimize(out.data());
        }
    }
}
BENCHMARK(BM_PlainHermiteTwoEdges);

}  // namespace
