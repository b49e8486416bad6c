// The behaviour world's frame with 256 walkers (body, steering, sight, home and visit parts, at
// random places in a 50 x 50 area) against a plain struct-of-arrays loop over the same 32,640
// pairs; the frame's allocations are counted (none are expected).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

#include "engine/foundation/memory/allocator.h"
#include "game/field/behavior/behavior_world.h"
#include "bench/support/heap_count.h"

namespace {


// Times whole behaviour frames, Update followed by DispatchCommands, for a crowd built once before
// the loop, and compares them with a bare pair loop over arrays. Both use the same walker count,
// random seed and area. The world run changes process-wide settings (allocator table, current
// world, grid threshold), so it puts the world and threshold back and resets the allocators at the
// end.
varo::bench::CountingAreaAllocator g_allocator;
// Pairs grow with the square of this: 256 * 255 / 2 = 32,640, while 512 would give 130,816.
constexpr uint32_t kWalkers = 256;

void BM_BehaviorWorldUpdate(benchmark::State& state) {
    varo::IAllocator* entries[varo::kAreaCount] = {};
    for (varo::IAllocator*& e : entries) e = &g_allocator;
    varo::InstallAllocatorTable(entries);
    vesk::CBehaviorWorld world;
    if (!world.Init() || !world.AllocScratch()) {
        state.SkipWithError("no world");
        return;
    }
    // The earlier world is kept so it can be put back before this local one goes away.
    vesk::CBehaviorWorld* previous = vesk::SetBehaviorWorld(&world);
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> place(0.0f, 50.0f);
    for (uint32_t i = 0; i < kWalkers; ++i) {
        const uint32_t h = world.AddWorldObject(1);
        auto* body = world.GetOrAdd<vesk::BEHAVIOR_BODY>(h, vesk::kBehaviorBody);
        // Both positions start equal, so the first frame sees no movement from a stale place.
        body->position = body->previousPosition = varo::TVector3(place(rng), 0.0f, place(rng));
        body->radius = 0.3f;
        body->spacing = 0.6f;
        body->yieldWeight = 1.0f;
        body->layerBits = 1;
        auto* steer = world.GetOrAdd<vesk::BEHAVIOR_STEER>(h, vesk::kBehaviorSteer);
        steer->wantedDirection = varo::TVector3(1.0f, 0.0f, 0.0f);
        auto* sight = world.GetOrAdd<vesk::BEHAVIOR_SIGHT>(h, vesk::kBehaviorSight);
        sight->range = 0.5f;
        sight->coneCos = 0.5f;
        sight->noticeTime = -1.0f;
        world.GetOrAdd<vesk::BEHAVIOR_HOME>(h, vesk::kBehaviorHome);
        world.GetOrAdd<vesk::BEHAVIOR_VISIT>(h, vesk::kBehaviorVisit);
    }
    // grid:0 tries every pair (the crowd's grid off), grid:1 the frame as the field runs it.
    const uint32_t threshold = vesk::CBehaviorWorld::SetPairGridThreshold(state.range(0) != 0 ? 48 : UINT32_MAX);
    // Taken after the crowd is built, which leaves setup allocations out of the count.
    const uint64_t before = varo::bench::g_areaAllocations.load();
    for (auto _ : state) {
        world.Update(1.0f / 60.0f);
        world.DispatchCommands();
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(varo::bench::g_areaAllocations.load() - before) / static_cast<double>(state.iterations());
    // The threshold is static, so leaving it changed would carry over into the next run.
    vesk::CBehaviorWorld::SetPairGridThreshold(threshold);
    vesk::SetBehaviorWorld(previous);
    // Released after it stops being the current world and before the allocators behind it are
    // reset.
    world.Release();
    varo::ResetAllAllocators();
}
BENCHMARK(BM_BehaviorWorldUpdate)->ArgName("grid")->Arg(1)->Arg(0);

// The physical floor: every pair's squared distance and overlap push over plain arrays.
void BM_PairLoopReference(benchmark::State& state) {
    std::mt19937 rng(3);
    std::uniform_real_distribution<float> place(0.0f, 50.0f);
    // The vectors start at zero. Pushes add up in px and pz while x and z stay fixed, so each
    // iteration does the same work.
    std::vector<float> x(kWalkers), z(kWalkers), px(kWalkers), pz(kWalkers);
    for (uint32_t i = 0; i < kWalkers; ++i) {
        x[i] = place(rng);
        z[i] = place(rng);
    }
    for (auto _ : state) {
        for (uint32_t a = 0; a < kWalkers; ++a) {
            // Starting at a + 1 visits each pair once and never pairs a walker with itself.
            for (uint32_t b = a + 1; b < kWalkers; ++b) {
                const float dx = x[b] - x[a];
                const float dz = z[b] - z[a];
                const float d2 = dx * dx + dz * dz;
                // 1.44 is 1.2 squared, so distant pairs skip the square root. The second test
                // keeps coinciding points from dividing by zero.
                if (d2 < 1.44f && d2 > 0.0f) {
                    const float u = std::sqrt(d2);
                    // Half the overlap goes to each side: at distance 0.8 along x, s is 0.4 / 0.8
                    // * 0.5 = 0.25, so each is pushed 0.2 and the gap becomes 1.2.
                    const float s = (1.2f - u) / u * 0.5f;
                    px[a] -= dx * s;
                    pz[a] -= dz * s;
                    px[b] += dx * s;
                    pz[b] += dz * s;
                }
            }
        }
        benchmark::DoNotOptimize(px.data());
    }
}
BENCHMARK(BM_PairLoopReference);

}  // namespace
