// The map screen's marker frame: the shown floor's 200 area records (each at its layout point)
// and 256 markers of the info window's minimap, with known icon types, all inside the map,
// collected into the icon drawer until its cap of 128 stops them, against the same walks
// (condition, layout point, geometry, range test, type lookup) with the appends replaced by a
// counter that stops at the same cap. Target: within 1.5x.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bench/support/heap_count.h"
#include "engine/foundation/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/menu/menu_icon_draw.h"
#include "game/data/event_condition.h"
#include "game/data/game_data_root.h"
#include "game/data/map_config.h"
#include "game/data/menu_tables.h"
#include "game/data/oneplace_config.h"
#include "game/menu/field_hud_menus.h"
#include "game/menu/menu_map.h"
#include "game/save/access/area_path_queries.h"
#include "game/save/game_data_container.h"
#include "tools/cfgwriter/writer.h"

namespace {

using varo::operator""_h;

varo::bench::CountingAreaAllocator g_mapMarkerBenchAllocator;

constexpr uint32_t kBenchAreaRecords = 200;
constexpr uint32_t kBenchFloor = 1;

struct MapMarkerBenchWorld {
    std::vector<uint8_t> image;
    std::vector<vesk::LayoutPoint> points;
    std::vector<vesk::OneplaceMinimapDataRecord> areas;
    std::vector<vesk::OneplaceMinimapInfoRecord> floors;
    vesk::GDSMinimapTypeConfig types;
    vesk::CMenuMap map;
    bool ready = false;

    MapMarkerBenchWorld() {
        varo::IAllocator* allocators[varo::kAreaCount] = {};
        for (varo::IAllocator*& e : allocators) e = &g_mapMarkerBenchAllocator;
        varo::InstallAllocatorTable(allocators);
        if (varo::RunStartupRegistration().status != varo::StartupStatus::kOk) return;
        if (!vesk::SetupGameData()) return;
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
        // The shown floor's area records, each on its own layout point inside the map.
        for (uint32_t i = 0; i < kBenchAreaRecords; ++i) {
            const uint32_t id = varo::CalcNameHash(("bench_area" + std::to_string(i)).c_str());
            points.push_back(vesk::LayoutPoint{0.0f, id, 0, static_cast<float>(i % 20) * 30.0f - 300.0f, 0.0f,
                                               static_cast<float>(i / 20) * 60.0f - 300.0f, 0.0f});
            vesk::OneplaceMinimapDataRecord area{};
            area.iconType = varo::CalcNameHash(icons[i % 4]);
            area.layoutPoint = id;
            areas.push_back(area);
        }
        floors.push_back({static_cast<int32_t>(kBenchFloor), 0, static_cast<uint16_t>(kBenchAreaRecords)});
        vesk::GameDataRoot& root = *vesk::GetGameDataRoot();
        auto& layouts = *root.GetTable<vesk::GDSLayoutConfig>(vesk::GameDataSlot::LayoutConfig);
        layouts.m_points.Init(points.data(), static_cast<uint32_t>(points.size()));
        layouts.m_points.SortOnce();
        layouts.MarkLoaded(nullptr, 0);
        auto& oneplace = *root.GetTable<vesk::GDSOneplaceConfig>(vesk::GameDataSlot::OneplaceConfig);
        oneplace.m_minimapData.Init(areas.data(), static_cast<uint32_t>(areas.size()));
        oneplace.m_minimapInfos.Init(floors.data(), static_cast<uint32_t>(floors.size()));
        oneplace.m_minimapInfos.SortOnce();
        oneplace.MarkLoaded(nullptr, 0);
        map.m_shownFloor = kBenchFloor;
        map.m_targetZoomLevel = 3;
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
        uint32_t count = 0;
        ready = oneplace.GetMinimapData(oneplace.FindMinimapInfo(kBenchFloor), &count) != nullptr &&
                count == kBenchAreaRecords && vesk::FindLayoutGroup(points.back().id) != nullptr;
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
    const vesk::GDSOneplaceConfig* oneplace =
        vesk::GetGameDataRoot()->GetTable<vesk::GDSOneplaceConfig>(vesk::GameDataSlot::OneplaceConfig);
    constexpr uint32_t kCap = varo::CMenuIconDraw::kIconCapacity;
    uint32_t counted = 0;
    const auto count = [&world, &counted](uint32_t icon, float wx, float wz) {
        if (world.types.FindIcon(static_cast<int32_t>(icon)) == nullptr) return;
        float x = 0.0f, y = 0.0f;
        world.map.WorldToImage(wx, wz, &x, &y);
        if (world.map.IsInsideDrawRange(x, y)) ++counted;
    };
    for (auto _ : state) {
        counted = 0;
        uint32_t n = 0;
        const vesk::OneplaceMinimapDataRecord* areas =
            oneplace->GetMinimapData(oneplace->FindMinimapInfo(world.map.m_shownFloor), &n);
        for (uint32_t i = 0; i < n && counted < kCap; ++i) {
            const vesk::OneplaceMinimapDataRecord& area = areas[i];
            if (area.kind > 1 || area.iconMinZoom > world.map.m_targetZoomLevel) continue;
            if (area.condition != nullptr && !vesk::EvaluateCondition(area.condition)) continue;
            const vesk::LayoutPoint* point = vesk::FindLayoutGroup(area.layoutPoint);
            if (point != nullptr) count(area.iconType, point->x, point->z);
        }
        for (const vesk::ARMY_MAP_MARK& mark : minimap->marks) {
            if (counted >= kCap) break;
            if (mark.used != 0) count(mark.iconHash, mark.position.x, mark.position.z);
        }
        benchmark::DoNotOptimize(counted);
    }
    state.counters["icons"] = static_cast<double>(counted);
}
BENCHMARK(BM_PlainMarkerCount);

}  // namespace
