// The map screen's marker frame: 256 markers of the info window's minimap with known icon types,
// all inside the map, collected into the icon drawer until its cap of 128 stops them, against the
// same walk (geometry, range test, type lookup) with the appends replaced by a counter. Target:
// within 1.5x.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "bench/support/heap_count.h"
#include "engine/foundation/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/menu/menu_icon_draw.h"
#include "game/data/menu_tables.h"
#include "game/menu/field_hud_menus.h"
#include "game/menu/menu_map.h"
#include "tools/cfgwriter/writer.h"

namespace {

using varo::operator""_h;

varo::bench::CountingAreaAllocator g_mapMarkerBenchAllocator;

struct MapMarkerBenchWorld {
    std::vector<uint8_t> image;
    vesk::GDSMinimapTypeConfig types;
    vesk::CMenuMap map;
    bool ready = false;

    MapMarkerBenchWorld() {
        varo::IAllocator* areas[varo::kAreaCount] = {};
        for (varo::IAllocator*& e : areas) e = &g_mapMarkerBenchAllocator;
        varo::InstallAllocatorTable(areas);
        const char* icons[] = {"mm_quest_main", "mm_quest_sub", "mm_npc", "mm_quest_main_arrow"};
        cfgw::Writer t;
        t.Entry("MENU_MINIMAP_ICON_LIST_BEG").Int(4);
        for (const char* icon : icons) {
            const int32_t hash = static_cast<int32_t>(varo::CalcNameHash(icon));
            t.Entry("MENU_MINIMAP_ICON").Int(hash).Int(hash).Int(0).Int(0).Int(0).Int(0).Str("").Float(16)
                .Float(16).Int(0).Int(5);
        }
        t.Entry("MENU_MINIMAP_ICON_LIST_END");
        image = t.Build();
        if (!vesk::GDSMinimapTypeConfig::GetLoadCallback()(12, &types, image.data(), static_cast<uint32_t>(image.size())))
            return;
        map.SetIconTypes(&types);
        map.SetGroup("map_main"_h);
        map.UpdateAspect();
        vesk::SetRpgInfoWindowOpen(true);
        vesk::MinimapMarkTable* minimap = vesk::GetFieldMinimap();
        if (minimap == nullptr) return;
        for (uint32_t i = 0; i < vesk::MinimapMarkTable::kCapacity; ++i) {
            vesk::ARMY_MAP_MARK& mark = minimap->marks[i];
            mark.used = 1;
            mark.iconHash = varo::CalcNameHash(icons[i % 4]);
            mark.position = varo::TVector4(static_cast<float>(i % 16) * 40.0f - 300.0f, 0.0f,
                                           static_cast<float>(i / 16) * 40.0f - 300.0f, 0.25f);
        }
        ready = true;
    }
};

MapMarkerBenchWorld& MapMarkerBench() {
    static MapMarkerBenchWorld s_world;
    return s_world;
}

void BM_CollectMarkers(benchmark::State& state) {
    MapMarkerBenchWorld& world = MapMarkerBench();
    if (!world.ready) {
        state.SkipWithError("set-up failed");
        return;
    }
    varo::CMenuIconDraw drawer;
    for (auto _ : state) {
        drawer.ClearIcons();
        benchmark::DoNotOptimize(world.map.CollectMarkers(drawer));
    }
    state.counters["icons"] = static_cast<double>(drawer.GetIconCount());
}
BENCHMARK(BM_CollectMarkers);

void BM_PlainMarkerCount(benchmark::State& state) {
    MapMarkerBenchWorld& world = MapMarkerBench();
    const vesk::MinimapMarkTable* minimap = vesk::GetFieldMinimap();
    if (!world.ready || minimap == nullptr) {
        state.SkipWithError("set-up failed");
        return;
    }
    uint32_t counted = 0;
    for (auto _ : state) {
        counted = 0;
        for (const vesk::ARMY_MAP_MARK& mark : minimap->marks) {
            if (mark.used == 0) continue;
            if (world.types.FindIcon(static_cast<int32_t>(mark.iconHash)) == nullptr) continue;
            float x = 0.0f, y = 0.0f;
            world.map.WorldToImage(mark.position.x, mark.position.z, &x, &y);
            if (!world.map.IsInsideDrawRange(x, y)) continue;
            if (counted < varo::CMenuIconDraw::kIconCapacity) ++counted;
        }
        benchmark::DoNotOptimize(counted);
    }
    state.counters["icons"] = static_cast<double>(counted);
}
BENCHMARK(BM_PlainMarkerCount);

}  // namespace
