// The announce log screen's step with a full log: five entries shown, time credited every frame
// so the display timer runs (the entries are long-lived so none leaves during the run). The step
// makes no allocation; the heap and area counts per frame are reported (both expected 0).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/foundation/memory/allocator.h"
#include "engine/runtime/frame_clock.h"
#include "game/menu/windows/announce_log.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "bench/support/heap_count.h"

namespace {

varo::bench::CountingAreaAllocator g_announceBenchAllocator;

void MenuFrame() {
    vesk::CMenuController& menus = *vesk::GetMenuController();
    menus.UpdatePhase(0x3, 1.0f / 60.0f);
    menus.UpdatePhase(0x2, 1.0f / 60.0f);
    menus.UpdatePhase(0x4, 1.0f / 60.0f);
}

// The log with five entries; null when the screen cannot be made.
vesk::CMenuAnnounceLog* FullLog() {
    varo::IAllocator* table[varo::kAreaCount] = {};
    for (varo::IAllocator*& e : table) e = &g_announceBenchAllocator;
    varo::InstallAllocatorTable(table);
    varo::SetFrameTime(1.0f / 60.0f);
    if (!vesk::CreateMenuController(7, 7, 8, 16) || !vesk::OpenMenuScreen(vesk::kAnnounceLogMenuName, 0)) return nullptr;
    vesk::CMenuAnnounceLog* log = nullptr;
    for (int i = 0; i < 60 && (log == nullptr || !log->IsReady()); ++i) {
        MenuFrame();
        log = vesk::GetAnnounceLog();
    }
    if (log == nullptr) return nullptr;
    vesk::ANNOUNCE_LOG_INFO info;
    info.time = 1.0e6f;
    for (uint32_t added = 0; added < 5;) {
        info.kind = added + 1;
        if (log->AddLog(info)) ++added;
        MenuFrame();
    }
    for (int i = 0; i < 30; ++i) MenuFrame();
    return log;
}

void BM_AnnounceLogStep(benchmark::State& state) {
    vesk::CMenuAnnounceLog* log = FullLog();
    if (log == nullptr) {
        state.SkipWithError("log not made");
        return;
    }
    const uint64_t areasBefore = varo::bench::g_areaAllocations.load();
    varo::bench::HeapCountScope heap;
    for (auto _ : state) {
        log->CreditTime(1.0f / 60.0f);
        log->Step();
        benchmark::ClobberMemory();
    }
    const uint64_t made = heap.Stop();
    const double frames = static_cast<double>(state.iterations());
    state.counters["heap_allocations_per_frame"] = varo::bench::kHeapCounted ? static_cast<double>(made) / frames : -1.0;
    state.counters["area_allocations_per_frame"] =
        static_cast<double>(varo::bench::g_areaAllocations.load() - areasBefore) / frames;
    vesk::DestroyMenuController();
}
BENCHMARK(BM_AnnounceLogStep);

}  // namespace
