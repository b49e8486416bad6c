// Particles stepped per second on one core: a 1,000-particle emitter kept full, by rate and by
// distance, against a plain structure-of-arrays loop doing the same per-particle arithmetic (age,
// colour and alpha curves, scale, movement with gravity, world position). The target: at least
// half the plain loop's rate, and no allocation per step.
#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/heap_count.h"
#include "engine/effect/effect_controller.h"
#include "engine/effect/particle_def.h"
#include "engine/effect/particle_emitter.h"
#include "engine/foundation/math.h"

namespace {

constexpr uint32_t kParticles = 1000;
constexpr float kStep = 1.0f / 60.0f;

varo::CParticleControllerBase g_controller;

void SetupNode(varo::PTL_NODE_DATA& node, int32_t mode) {
    node.emitMode = mode;
    node.maxParticles = kParticles;
    node.emitLoop = true;
    node.emitDuration = 1.0f;
    node.lifeTime = 1000.0f;  // nobody dies: the pool stays full while it is measured
    node.emitRate = mode == 0 ? 2.0f * kParticles : 200.0f;
    node.forceValue = 0.5f;
    const float alpha[2] = {0.0f, 1.0f};
    const float times[2] = {0.0f, 1.0f};
    node.alphaCurve.Set(alpha, times, 2, 1);
    node.alphaKeyCount = 2;
}

// Fills the pool, then steps it (the emitter moves in distance mode so the path keeps growing).
void RunEmitter(benchmark::State& state, int32_t mode, bool records = true) {
    varo::bench::InstallCountingAllocators();
    varo::SetParticleController(&g_controller);
    varo::PTL_NODE_DATA node;
    SetupNode(node, mode);
    varo::PTL_EMITTER_WORK work;
    if (!work.Create(1, node)) {
        state.SkipWithError("emitter not created");
        return;
    }
    varo::PTL_STEP_INPUT in;
    in.dt = kStep;
    in.emitterMatrix = varo::GetIdentityMatrix34();
    float x = 0.0f;
    for (int i = 0; i < 200 && work.liveCount < work.capacity; ++i) {
        x += 1.0f;
        in.emitterMatrix.m[0][3] = x;
        work.Update(node, in);
    }
    if (work.liveCount != work.capacity) {
        state.SkipWithError("pool not filled");
        return;
    }
    uint64_t stepped = 0;
    varo::bench::HeapCountScope heap;
    const uint64_t areaBefore = varo::bench::g_areaAllocations.load();
    for (auto _ : state) {
        x += 1.0f;
        in.emitterMatrix.m[0][3] = x;
        work.Update(node, in);
        if (records) varo::BuildDrawRecords(work, node, in.ownerScale);
        stepped += work.liveCount;
        benchmark::DoNotOptimize(work.drawRecords[0]);
    }
    const uint64_t heapMade = heap.Stop();
    state.counters["particles/s"] = benchmark::Counter(static_cast<double>(stepped), benchmark::Counter::kIsRate);
    state.counters["allocs/step"] =
        static_cast<double>(varo::bench::g_areaAllocations.load() - areaBefore) / static_cast<double>(state.iterations());
    state.counters["heap/step"] = varo::bench::HeapPer(heapMade, static_cast<double>(state.iterations()));
    work.Release();
    node.alphaCurve.Release();
    varo::SetParticleController(nullptr);
}

void BM_EmitterRate(benchmark::State& state) {
    RunEmitter(state, 0);
}
BENCHMARK(BM_EmitterRate);

// The step alone, without the draw records.
void BM_EmitterRateStepOnly(benchmark::State& state) {
    RunEmitter(state, 0, false);
}
BENCHMARK(BM_EmitterRateStepOnly);

void BM_EmitterDistance(benchmark::State& state) {
    RunEmitter(state, 1);
}
BENCHMARK(BM_EmitterDistance);

// The ceiling: the same arithmetic over plain arrays, no node, no curves' key search beyond two
// keys, no records.
void BM_PlainParticleLoop(benchmark::State& state) {
    struct Soa {
        std::vector<float> px, py, pz, vx, vy, vz, age, life, r, g, b, a, s, fall;
    } p;
    for (std::vector<float>* v : {&p.px, &p.py, &p.pz, &p.vx, &p.vy, &p.vz, &p.age, &p.life, &p.r, &p.g, &p.b, &p.a,
                                  &p.s, &p.fall})
        v->assign(kParticles, 0.0f);
    for (uint32_t i = 0; i < kParticles; ++i) {
        p.vx[i] = 0.3f;
        p.vy[i] = 1.0f;
        p.life[i] = 1000.0f;
    }
    uint64_t stepped = 0;
    for (auto _ : state) {
        for (uint32_t i = 0; i < kParticles; ++i) {
            p.age[i] += kStep;
            const float t = p.age[i] / p.life[i];
            p.r[i] = p.g[i] = p.b[i] = 1.0f;
            p.a[i] = 1.0f - t;  // a two-key alpha curve from 0 to 1
            p.s[i] = 1.0f;
            p.vy[i] -= 0.5f * kStep;
            p.px[i] += p.vx[i] * kStep;
            p.py[i] += p.vy[i] * kStep;
            p.pz[i] += p.vz[i] * kStep;
        }
        stepped += kParticles;
        benchmark::DoNotOptimize(p.px.data());
        benchmark::DoNotOptimize(p.a.data());
    }
    state.counters["particles/s"] = benchmark::Counter(static_cast<double>(stepped), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainParticleLoop);

}  // namespace

namespace {

// The plain loop's arithmetic over the emitter's own particle records instead of arrays, no
// draw records: what the record layout alone allows.
void BM_PlainLoopOverRecords(benchmark::State& state) {
    std::vector<varo::PTL_PARTICLE> pool(kParticles);
    for (varo::PTL_PARTICLE& p : pool) {
        varo::ResetParticle(p);
        p.velocity = varo::TVector3(0.3f, 1.0f, 0.0f);
        p.life = 1000.0f;
        p.alive = true;
    }
    uint64_t stepped = 0;
    for (auto _ : state) {
        for (varo::PTL_PARTICLE& p : pool) {
            p.age += kStep;
            const float t = p.age / p.life;
            p.colour = varo::TVector4(1.0f, 1.0f, 1.0f, 1.0f - t);
            p.scale = varo::TVector3(1.0f, 1.0f, 1.0f);
            p.velocity.y -= 0.5f * kStep;
            p.position.x += p.velocity.x * kStep;
            p.position.y += p.velocity.y * kStep;
            p.position.z += p.velocity.z * kStep;
        }
        stepped += kParticles;
        benchmark::DoNotOptimize(pool.data());
    }
    state.counters["particles/s"] = benchmark::Counter(static_cast<double>(stepped), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_PlainLoopOverRecords);

}  // namespace
