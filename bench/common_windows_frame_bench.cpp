// One headless menu frame (phases 0x1 to 0x40) with the common windows open: the cursor screen,
// the common menu, a general message waiting for its player, the field info window with its
// banner chain running, the talk icons with a balloon and a mark, and the loading screen. The
// frame is expected within 6 % of a 16.7 ms frame (about 1.0 ms); "frame_budget_share" reports
// the measured share of that frame.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/runtime/frame_clock.h"
#include "game/menu/common_menu.h"
#include "game/menu/cursor_menu.h"
#include "game/menu/menu_access.h"
#include "game/menu/menu_controller.h"
#include "game/menu/windows/rpg_info_window.h"
#include "game/menu/windows/talk_icon_menu.h"
#include "bench/support/heap_count.h"

namespace {

using varo::operator""_h;

varo::bench::CountingAreaAllocator g_commonWindowsBenchAllocator;

constexpr uint32_t kCommonWindowsBenchPhases[] = {0x1, 0x2, 0x4, 0x8, 0x10, 0x20, 0x40};

void CommonWindowsBenchFrame() {
    vesk::CMenuController& menus = *vesk::GetMenuController();
    for (uint32_t phase : kCommonWindowsBenchPhases) menus.UpdatePhase(phase, 1.0f / 60.0f);
}

struct CommonWindowsBenchScene {
    bool Make() {
        varo::IAllocator* areas[varo::kAreaCount] = {};
        for (varo::IAllocator*& e : areas) e = &g_commonWindowsBenchAllocator;
        varo::InstallAllocatorTable(areas);
        varo::SetFrameTime(1.0f / 60.0f);
        if (!vesk::CreateMenuController(7, 7, 16, 64)) return false;
        const uint32_t screens[] = {vesk::kCursorMenuName,    varo::CalcNameHash(vesk::kCommonMenuName),
                                    "general_window_ctrl"_h,  vesk::kRpgInfoWindowName,
                                    "talk_icon"_h,            "loading_menu"_h};
        for (uint32_t screen : screens) {
            if (!vesk::OpenMenuScreen(screen, 0)) return false;
        }
        for (int i = 0; i < 10; ++i) CommonWindowsBenchFrame();
        vesk::OpenGeneralMessage(1);
        if (vesk::CMenuRpgInfo* info = vesk::GetRpgInfoMenu()) {
            for (uint32_t key = 1; key <= 4; ++key) info->RequestWeaponTelop(key, key);
        }
        if (vesk::CTalkIconCtrl* icons = vesk::GetTalkIconMenu()) {
            const varo::TVector3 at(0.0f, 0.0f, 2.0f);
            icons->RequestIcon(vesk::MakeTalkIconRequest(at, 0, 5, 8, 0, 1.0f));
            icons->RequestIcon(vesk::MakeTalkIconRequest(at, 0, 9, 16, 0, 1.0f));
        }
        for (int i = 0; i < 10; ++i) CommonWindowsBenchFrame();
        return vesk::GetRpgInfoMenu() != nullptr && vesk::GetTalkIconMenu() != nullptr;
    }
    ~CommonWindowsBenchScene() { vesk::DestroyMenuController(); }
};

void BM_CommonWindowsMenuFrame(benchmark::State& state) {
    CommonWindowsBenchScene scene;
    if (!scene.Make()) {
        state.SkipWithError("common windows not opened");
        return;
    }
    for (auto _ : state) {
        CommonWindowsBenchFrame();
        benchmark::ClobberMemory();
    }
    // A rate of 1/60 per iteration, inverted: the seconds of one iteration times 60.
    state.counters["frame_budget_share"] = benchmark::Counter(
        1.0 / 60.0, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_CommonWindowsMenuFrame);

}  // namespace
