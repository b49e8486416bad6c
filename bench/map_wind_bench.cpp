// The wind at 10,000 effect positions a frame over 64 live wind areas, against a plain loop making
// the same point-in-area tests over a flat array of the areas. The target: within 1.5 times.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/math_types.h"
#include "game/data/maps/map_config.h"
#include "game/map/map_wind_manager.h"
#include "bench/support/heap_count.h"

namespace {

// One allocator fills each entry of the table that Winds installs. It sits at namespace scope so
// that it outlives the constructor that hands out its address.
varo::bench::CountingAreaAllocator g_allocator;
constexpr uint32_t kPositions = 10000;

struct Winds {
    std::vector<varo::TVector3> points;
    bool ok = false;

    // Order matters: the allocator table goes in first, then the list is made and filled, and ok
    // is set last, so a failed InitWindList leaves it false and both benchmarks skip.
    Winds() {
        varo::IAllocator* entries[varo::kAreaCount] = {};
        for (varo::IAllocator*& e : entries) e = &g_allocator;
        varo::InstallAllocatorTable(entries);
        if (!vesk::CMapWindManager::InitWindList()) return;
        for (uint32_t i = 0; i < vesk::CMapWindManager::kCapacity; ++i) {
            vesk::CMapWindManager::WIND_SETTING s;
            s.direction[0] = 1.0f;
            s.extent[0] = 6.0f;
            s.extent[1] = 4.0f;
            s.extent[2] = 6.0f;
            s.strength = 2.0f;
            // Kinds alternate 1, 2, 1, 2, so the area tests get an even mix of the two.
            s.kind = static_cast<uint8_t>(1 + (i & 1));
            s.flags = static_cast<uint8_t>((i % 3 == 0) ? 1 : 3);
            // An 8-column grid at 10-unit spacing, with the integer division picking the row: area
            // 13 lands at x = 50, z = 10.
            const varo::TVector3 at(static_cast<float>(i % 8) * 10.0f, 0.0f, static_cast<float>(i / 8) * 10.0f);
            vesk::CMapWindManager::AddWind(s, i, at, 0.3f, -1.0f);
        }
        vesk::CMapWindManager::UpdateGusts(1.0f / 60.0f);
        points.reserve(kPositions);
        for (uint32_t i = 0; i < kPositions; ++i) {
            // Spreads the points without a random generator. Point 100 gives 3700 % 800 = 500, so
            // x = 50, and 9100 % 800 = 300, so z = 30. Both axes stay within 0 to 79.9, which
            // covers the grid's centres at 0 to 70.
            points.emplace_back(static_cast<float>((i * 37) % 800) * 0.1f, static_cast<float>(i % 5),
                                static_cast<float>((i * 91) % 800) * 0.1f);
        }
        ok = true;
    }
};

// The function-local static is built on the first call, so whichever benchmark runs first pays for
// it outside its timed loop and both measure the same areas and points.
Winds& GetWinds() {
    static Winds winds;
    return winds;
}

void BM_CalcWindAt(benchmark::State& state) {
    Winds& w = GetWinds();
    if (!w.ok) {
        state.SkipWithError("wind list not made");
        return;
    }
    for (auto _ : state) {
        float sum = 0.0f;
        for (const varo::TVector3& p : w.points) {
            varo::TVector3 out;
            vesk::CMapWindManager::CalcWindAt(out, p, nullptr);
            sum += out.x;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_CalcWindAt);

// The same area tests over a flat copy of the areas, with no direction or strength work.
void BM_PlainAreaLoop(benchmark::State& state) {
    Winds& w = GetWinds();
    if (!w.ok) {
        state.SkipWithError("wind list not made");
        return;
    }
    std::vector<vesk::AreaShape> shapes;
    std::vector<varo::TVector3> centres;
    std::vector<float> yaws;
    vesk::CMapWindManager::WindList& list = vesk::CMapWindManager::GetList();
    for (varo::ListNode* n = list.GetHeadNode(); n != nullptr; n = list.GetNextNode(n)) {
        const vesk::CMapWindManager::SETTING_WIND_INFO& wind = *list.GetElement(n);
        // Value-initialised, so a field not copied below is zero.
        vesk::AreaShape shape{};
        shape.kind = wind.kind;
        shape.a = wind.extent[0];
        shape.b = wind.extent[1];
        shape.c = wind.extent[2];
        shapes.push_back(shape);
        centres.emplace_back(wind.position[0], wind.position[1], wind.position[2]);
        yaws.push_back(wind.position[3]);
    }
    for (auto _ : state) {
        uint32_t inside = 0;
        for (const varo::TVector3& p : w.points) {
            // No early exit: each point is tested against each area, 640,000 tests a pass with 64
            // areas.
            for (size_t k = 0; k < shapes.size(); ++k)
                inside += vesk::AreaShape::Contains(shapes[k], centres[k], yaws[k], p, 0.0f) ? 1u : 0u;
        }
        benchmark::DoNotOptimize(inside);
    }
}
BENCHMARK(BM_PlainAreaLoop);

}  // namespace
