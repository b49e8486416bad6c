// The battle screen's step with nothing changing: the heads-up shown, ten target-cursor copies
// with one cursor held on a still target, the escape gauge up with a steady value and a boss
// shown on its panel. Beside it, a loop that only reads the same battle values the step reads;
// the step is expected within about twice that loop. The heap and area allocations per frame are
// reported (both expected 0).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "bench/support/heap_count.h"
#include "engine/camera/camera.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/runtime/frame_clock.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/btl_hud_bridge.h"
#include "game/menu/battle/battle_hud_link.h"
#include "game/menu/battle/battle_hud_menus.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/system/seam.h"

namespace {

// Times CMenuBattle::Step on a battle screen that has settled, and separately the plain reads
// through the HUD link. The scene first installs the allocators, battle, character table and
// camera as globals, then creates the menu controller and pumps frames until the screen and its
// layers are up, and last adds the boss and the cursor. Both benchmarks depend on that order and
// skip with an error when any stage fails. The destructor undoes the globals, also after a setup
// that stopped halfway.
varo::bench::CountingAreaAllocator g_battleHudBenchAllocator;

// Uses the controller without a null check, so it may run only once CreateMenuController has
// succeeded.
void BattleHudBenchFrame() {
    vesk::CMenuController& menus = *vesk::GetMenuController();
    menus.UpdatePhase(0x3, 1.0f / 60.0f);
    menus.UpdatePhase(0x4, 1.0f / 60.0f);
}

// The battle, its data table and camera the bench runs against.
struct BattleHudBenchScene {
    // The scene owns the battle and the table; the global setters receive plain pointers that must
    // be cleared before these are freed.
    std::unique_ptr<vesk::CBattleManager> battle = std::make_unique<vesk::CBattleManager>();
    std::unique_ptr<vesk::CBtlCharaDataTable> table = std::make_unique<vesk::CBtlCharaDataTable>();
    varo::CCamera camera;
    uint32_t boss = 0;
    vesk::CMenuBattle* menu = nullptr;

    bool Make() {
        // All areas share one counting allocator, so an allocation from any of them reaches the
        // same counter. It is installed before the controller and screen are created.
        varo::IAllocator* areas[varo::kAreaCount] = {};
        for (varo::IAllocator*& e : areas) e = &g_battleHudBenchAllocator;
        varo::InstallAllocatorTable(areas);
        varo::SetFrameTime(1.0f / 60.0f);
        vesk::SetBattleManager(battle.get());
        vesk::SetBtlCharaDataTable(table.get());
        camera.UpdateView();
        varo::SetCurrentCamera(&camera);
        if (!vesk::CreateMenuController(7, 7, 8, 16) || !vesk::OpenMenuScreen(vesk::kBattleMenuName, 0)) return false;
        // Waits at most 10 frames for the screen to exist and run, so a screen that never opens
        // ends in a failed setup, not an endless loop.
        for (int i = 0; i < 10 && (vesk::GetBattleMenu() == nullptr || !vesk::GetBattleMenu()->IsRunning()); ++i)
            BattleHudBenchFrame();
        menu = vesk::GetBattleMenu();
        if (menu == nullptr) return false;
        // Each copy carries its own index in m_instance, which tells apart layers made from the
        // same name.
        for (uint16_t i = 0; i < vesk::CMenuBattle::kMarkerCount; ++i) {
            if (varo::CMenuLayerObject* layer = menu->AddLayerObject(vesk::CMenuBattle::kTargetMarkerLayer))
                layer->m_instance = i;
        }
        menu->AddLayerObject(vesk::CMenuBattle::kEscapeGaugeLayer);
        menu->AddLayerObject(vesk::CMenuBattle::kBossStatusLayer);
        for (int i = 0; i < 10 && menu->IsAnyLayerLoading(); ++i) BattleHudBenchFrame();
        battle->m_hudBridge.state = vesk::BTL_HUD_BRIDGE::kShown;
        boss = battle->AddEnemyChara(0, 0);
        vesk::BtlCharaWork* work = battle->GetChara(boss);
        if (work == nullptr) return false;
        work->sideFlags = vesk::kBtlSideMidRank;
        // The same 0x77 is passed to the cursor call and to ReadTargetInfo, which ties the
        // cursor's target to this boss.
        work->objectHandle = 0x77;
        work->active = 1;
        // Must match the table slot filled below: index 9, holding handle 9.
        work->dataHandle = 9;
        vesk::BtlCharaData& data = table->m_slots[9];
        data.handle = vesk::SlotHandle{9};
        data.maxHp = 1000;
        // 600 of 1000 leaves the boss at 60 percent, and nothing here changes it later.
        data.curHp = 600;
        battle->escapeGauge = 1.0f;
        vesk::ShowBossTrance(boss);
        // The cursor is requested again before each frame, as in the timed loop, so the measured
        // steps continue the same situation.
        for (int i = 0; i < 20; ++i) {
            vesk::ShowBtlTargetCursor(varo::TVector3(0.0f, 0.0f, 2.0f), 1.0f, 0, 1, 0x77);
            BattleHudBenchFrame();
        }
        // The boss panel has to reach this state within the 20 frames, or the scene counts as not
        // made.
        return menu->bossState == 5;
    }
    ~BattleHudBenchScene() {
        // The menus go first, while the battle, table and camera they were set up with still
        // exist.
        vesk::DestroyMenuController();
        varo::SetCurrentCamera(nullptr);
        vesk::SetBtlCharaDataTable(nullptr);
        vesk::SetBattleManager(nullptr);
    }
};

void BM_BattleHudStepUnchanged(benchmark::State& state) {
    BattleHudBenchScene scene;
    if (!scene.Make()) {
        state.SkipWithError("battle screen not made");
        return;
    }
    // The counter keeps running across setups, so only the difference from here on belongs to the
    // timed loop.
    const uint64_t areasBefore = varo::bench::g_areaAllocations.load();
    varo::bench::HeapCountScope heap;
    for (auto _ : state) {
        vesk::ShowBtlTargetCursor(varo::TVector3(0.0f, 0.0f, 2.0f), 1.0f, 0, 1, 0x77);
        // Called on the screen itself, leaving the controller's phase updates out of the time.
        scene.menu->Step();
        benchmark::ClobberMemory();
    }
    // Stopped before the counters are filled in, since adding a named counter allocates on the
    // heap.
    const uint64_t made = heap.Stop();
    const double frames = static_cast<double>(state.iterations());
    // -1 marks a build that does not count heap calls, so it cannot be mistaken for a measured 0.
    state.counters["heap_allocations_per_frame"] = varo::bench::kHeapCounted ? static_cast<double>(made) / frames : -1.0;
    state.counters["area_allocations_per_frame"] =
        static_cast<double>(varo::bench::g_areaAllocations.load() - areasBefore) / frames;
}
BENCHMARK(BM_BattleHudStepUnchanged);

// The same source values read and nothing else: the floor the step is measured against.
void BM_BattleHudReadSourcesOnly(benchmark::State& state) {
    BattleHudBenchScene scene;
    if (!scene.Make()) {
        state.SkipWithError("battle screen not made");
        return;
    }
    // Fetched once outside the loop, so the seam lookup is not timed.
    const vesk::IBattleHudLink* link = vesk::Seam<vesk::IBattleHudLink>::Get();
    for (auto _ : state) {
        vesk::BTL_HUD_PINCH_SOURCE pinch;
        vesk::BTL_HUD_ESCAPE_SOURCE escape;
        vesk::BTL_HUD_BOSS_INFO boss;
        vesk::BTL_HUD_TARGET_INFO target;
        link->ReadPinchSource(pinch);
        link->ReadTargetInfo(0x77, target);
        link->ReadEscapeSource(escape);
        link->ReadBossInfo(scene.boss, boss);
        // Each result is handed over separately, so the compiler cannot drop a read whose value is
        // unused.
        benchmark::DoNotOptimize(pinch);
        benchmark::DoNotOptimize(escape);
        benchmark::DoNotOptimize(boss);
        benchmark::DoNotOptimize(target);
        benchmark::DoNotOptimize(link->IsTargetLocked());
        benchmark::DoNotOptimize(link->GetLeaderLevel());
        benchmark::DoNotOptimize(link->IsLeaderOutsideBattleArea());
    }
}
BENCHMARK(BM_BattleHudReadSourcesOnly);

}  // namespace
