// The menu render list's pass over a full list of 512 entries (sort values with many equals, no
// depth entries), against std::stable_sort of the same keys into the same order of equals (later
// entries first). Target: the pass within 2x of the reference.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/menu/menu_render.h"
#include "engine/object/component.h"

namespace {

// A part whose draw only counts.
class CountedPart : public varo::CComponent {
public:
    void UpdatePhase80() override { ++drawn; }
    varo::CComponentType* GetComponentType() override { return nullptr; }
    uint64_t drawn = 0;
};

std::vector<uint32_t> MenuBenchKeys() {
    std::vector<uint32_t> keys(varo::CMenuRender::kEntryCount);
    uint32_t x = 12345;
    for (uint32_t& k : keys) {
        x = x * 1664525u + 1013904223u;
        k = (x >> 16) % 64;  // many runs of equal values
    }
    return keys;
}

void BM_MenuRenderDrawPass(benchmark::State& state) {
    const std::vector<uint32_t> keys = MenuBenchKeys();
    auto* render = new varo::CMenuRender();
    render->Setup(&varo::GetMenuRenderStartupSetup());
    CountedPart part;
    for (uint32_t key : keys) {
        varo::CMenuRender::RENDER_INIT_INFO info;
        info.m_pComponent = &part;
        info.m_sortValue = key;
        render->Append(info);
    }
    // A pass reads the list and leaves it as it was, so one filling serves every round.
    for (auto _ : state) benchmark::DoNotOptimize(render->DrawPass(2, false));
    delete render;
}
BENCHMARK(BM_MenuRenderDrawPass);

void BM_MenuRenderReferenceStableSort(benchmark::State& state) {
    const std::vector<uint32_t> keys = MenuBenchKeys();
    std::vector<uint16_t> order(keys.size());
    CountedPart part;
    for (auto _ : state) {
        for (uint32_t i = 0; i < keys.size(); ++i) order[i] = static_cast<uint16_t>(keys.size() - 1 - i);
        std::stable_sort(order.begin(), order.end(), [&](uint16_t a, uint16_t b) { return keys[a] < keys[b]; });
        for (uint16_t i : order) {
            benchmark::DoNotOptimize(i);
            part.UpdatePhase80();
        }
    }
}
BENCHMARK(BM_MenuRenderReferenceStableSort);

}  // namespace
