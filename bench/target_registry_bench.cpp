// The target registry as the battle uses it each frame: clear, 256 registrations built in the
// pool, 256 lookups by id; against the floor of the same work done plainly (a memset of the same
// bytes, a std::vector push of 256 ids into reserved storage and 256 binary searches). The
// registry allocates nothing on the heap per frame; the counter below checks it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "game/world/objects/target_manager.h"
#include "bench/support/heap_count.h"

namespace {

struct RegistryBenchTarget final : vesk::ITargetObject {
    varo::TVector3 position;
    uint8_t GetTargetKind() const override { return 0; }
    const varo::TVector3* GetTargetPosition() const override { return &position; }
    float GetTargetYaw() const override { return 0.0f; }
    bool DoTargetAction(uint8_t) override { return false; }
    bool IsTargetEnabled() const override { return true; }
};

void BM_TargetRegistryFrame(benchmark::State& state) {
    auto manager = std::make_unique<vesk::CTargetManager>();
    RegistryBenchTarget prototype;
    uint32_t ids[256] = {};
    varo::bench::HeapCountScope heap;
    for (auto _ : state) {
        manager->Clear();
        for (int i = 0; i < 256; ++i) {
            prototype.position = varo::TVector3(static_cast<float>(i), 0.0f, 0.0f);
            ids[i] = manager->Register(prototype);
        }
        for (int i = 0; i < 256; ++i) benchmark::DoNotOptimize(manager->Find(ids[255 - i]));
    }
    state.counters["heap_allocs_per_frame"] = varo::bench::HeapPer(heap.Stop(), static_cast<double>(state.iterations()));
}
BENCHMARK(BM_TargetRegistryFrame);

void BM_PlainMemsetVectorBisect(benchmark::State& state) {
    // The registry's bytes: 256 pool slots of 144 bytes and 256 proxies.
    constexpr size_t kBytes = 256 * 144 + 256 * sizeof(vesk::CTargetProxy);
    std::vector<unsigned char> bytes(kBytes);
    std::vector<uint32_t> ids;
    ids.reserve(256);
    uint32_t serial = 0;
    for (auto _ : state) {
        std::memset(bytes.data(), 0, bytes.size());
        benchmark::ClobberMemory();
        ids.clear();
        for (int i = 0; i < 256; ++i) ids.push_back(++serial);
        for (int i = 0; i < 256; ++i) {
            benchmark::DoNotOptimize(std::lower_bound(ids.begin(), ids.end(), ids[255 - i]));
        }
    }
}
BENCHMARK(BM_PlainMemsetVectorBisect);

}  // namespace

