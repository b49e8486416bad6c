// The battle popups' frame with a full table of 128 live popups: as many as the popup screen has
// layer objects are shown on layout instances (placed, scattered and counting their display
// time, which never runs out), the rest wait out a start delay that never ends. The frame's step
// must stay under 1 % of a 60 Hz frame (167 us) and makes no allocation: the heap and area counts
// per frame are reported (both expected 0).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "bench/support/heap_count.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/menu/menu_object.h"
#include "engine/runtime/frame_clock.h"
#include "game/menu/battle/battle_popups.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/menu/windows/menu_popup.h"

namespace {

using varo::operator""_h;

varo::bench::CountingAreaAllocator g_popupBenchAllocator;

// The table full: the shown popups first (one per layer object of the screen), then the waiting
// ones. False when the screen cannot be made.
bool FillPopupTable(vesk::BattlePopupTable& table) {
    varo::IAllocator* areas[varo::kAreaCount] = {};
    for (varo::IAllocator*& e : areas) e = &g_popupBenchAllocator;
    varo::InstallAllocatorTable(areas);
    varo::SetFrameTime(1.0f / 60.0f);
    if (!vesk::CreateMenuController(7, 7, 8, 16) || !vesk::OpenMenuScreen("popup_menu"_h, 0)) return false;
    varo::CMenuObject* screen = varo::GetMenuObject("popup_menu"_h);
    if (screen == nullptr) return false;
    uint32_t shown = 0;
    while (shown < varo::CMenuObject::kLayerCapacity) {
        varo::CMenuLayerObject* layer = screen->AddLayerObject("battle_damage"_h);
        if (layer == nullptr) break;
        layer->m_setupPending = 0;
        ++shown;
    }
    vesk::CMenuPopup* pool = vesk::GetMenuPopup();
    if (pool == nullptr) return false;
    const vesk::CMenuPopup::LAYER_DEF defs[] = {{"battle_damage"_h, shown}};
    pool->OpenInitialGroup(defs, 1);

    vesk::ResetBattlePopups(table);
    vesk::BattlePopupRequest request;
    request.displayTime = 1.0e9f;
    for (uint32_t i = 0; i < vesk::BattlePopupTable::kCapacity; ++i) {
        request.value = static_cast<int32_t>(i * 37);
        request.position = varo::TVector3(static_cast<float>(i % 8), 1.0f, static_cast<float>(i / 8));
        request.startDelay = i < shown ? 0.0f : 1.0e9f;
        if (!vesk::AddBattlePopup(table, vesk::kPopupDamage, request)) return false;
    }
    for (int i = 0; i < 4; ++i) vesk::UpdateBattlePopups(table, 1.0f / 60.0f);  // the shown ones open
    return table.usedCount == vesk::BattlePopupTable::kCapacity;
}

void BM_UpdateBattlePopupsFullTable(benchmark::State& state) {
    static vesk::BattlePopupTable table;
    if (!FillPopupTable(table)) {
        state.SkipWithError("popup table not filled");
        vesk::DestroyMenuController();
        return;
    }
    const uint64_t areasBefore = varo::bench::g_areaAllocations.load();
    varo::bench::HeapCountScope heap;
    for (auto _ : state) {
        vesk::UpdateBattlePopups(table, 1.0f / 60.0f);
        benchmark::ClobberMemory();
    }
    const uint64_t made = heap.Stop();
    const double frames = static_cast<double>(state.iterations());
    state.counters["heap_allocations_per_frame"] = varo::bench::kHeapCounted ? static_cast<double>(made) / frames : -1.0;
    state.counters["area_allocations_per_frame"] =
        static_cast<double>(varo::bench::g_areaAllocations.load() - areasBefore) / frames;
    state.counters["live_popups"] = static_cast<double>(table.usedCount);
    vesk::ClearBattlePopups(table);
    vesk::ResetMenuPopup();
    vesk::DestroyMenuController();
}
BENCHMARK(BM_UpdateBattlePopupsFullTable);

}  // namespace
