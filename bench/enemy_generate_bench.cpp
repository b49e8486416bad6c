// The enemy generate manager's frame with both lists full (7168 groups, 7168 slots waiting to
// respawn) against a plain loop over as many slot records doing the same tests; the frame's heap
// allocations are counted (none are expected).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "game/battle/enemies/enemy_generate_manager.h"
#include "bench/support/heap_count.h"

namespace {

constexpr uint32_t kCount = vesk::EnemyGenerateManager::kListCapacity;

// Every group holds one slot, which waits for a respawn that its group's quota never allows.
std::unique_ptr<vesk::EnemyGenerateManager> FullManager() {
    auto manager = std::make_unique<vesk::EnemyGenerateManager>();
    manager->generationEnabled = 1;
    for (uint32_t i = 0; i < kCount; ++i) {
        vesk::GENERATE_GROUP_INFO* group = manager->AddGenerateGroup(i + 1, vesk::kGenerateGroupField);
        vesk::GENERATE_CHARA_INFO* slot = group != nullptr ? manager->AddGenerateChara(i + 1, i + 1) : nullptr;
        if (slot == nullptr) return nullptr;
        group->maxAlive = 1;
        group->quota = 1;
        group->spawned = 1;
        slot->state = vesk::kGenerateWaiting;
        slot->respawn = 1;
        slot->respawnTimer = 5.0f;
    }
    return manager;
}

void BM_EnemyGenerateUpdateFull(benchmark::State& state) {
    std::unique_ptr<vesk::EnemyGenerateManager> manager = FullManager();
    if (manager == nullptr) {
        state.SkipWithError("lists not filled");
        return;
    }
    manager->Update(1.0f / 60.0f);
    varo::bench::HeapCountScope heap;
    for (auto _ : state) {
        manager->Update(1.0f / 60.0f);
        benchmark::ClobberMemory();
    }
    const uint64_t made = heap.Stop();
    state.counters["heap_allocations_per_frame"] =
        varo::bench::kHeapCounted ? static_cast<double>(made) / static_cast<double>(state.iterations()) : -1.0;
    manager->Reset();
}
BENCHMARK(BM_EnemyGenerateUpdateFull);

// The floor: as many slot records, each looked at once with its group's spawn test.
void BM_PlainSlotPass(benchmark::State& state) {
    std::vector<vesk::GENERATE_GROUP_INFO> groups(kCount);
    std::vector<vesk::GENERATE_CHARA_INFO> slots(kCount);
    for (uint32_t i = 0; i < kCount; ++i) {
        groups[i].maxAlive = 1;
        groups[i].quota = 1;
        groups[i].spawned = 1;
        slots[i].group = &groups[i];
        slots[i].state = vesk::kGenerateWaiting;
        slots[i].respawn = 1;
    }
    for (auto _ : state) {
        uint32_t ready = 0;
        for (vesk::GENERATE_CHARA_INFO& slot : slots) {
            if (slot.state != vesk::kGenerateWaiting) continue;
            if (!vesk::EnemyGenerateManager::CanSpawn(slot, *slot.group)) continue;
            slot.respawnTimer -= 1.0f / 60.0f;
            ready += slot.respawnTimer <= 0.0f ? 1 : 0;
        }
        benchmark::DoNotOptimize(ready);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainSlotPass);

}  // namespace
