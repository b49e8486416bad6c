// The map screen's marker frame: the shown floor's 200 area records (each at its layout point),
// a field world of 512 NPC objects of which the NPC controller's 256 records (its capacity) are
// the NPCs the field's walk hands the map (spread over the map, on the floor the HUD shows), and
// 256 markers of the info window's minimap, with known icon types, all inside the map, collected
// into the icon drawer until its cap of 128 stops them, against the same walks (condition,
// layout point, the field's NPC walk, revealed test, geometry, range test, type lookup) with the
// appends replaced by a counter that stops at the same cap. Target: within 1.5x.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/bench_world.h"
#include "bench/support/heap_count.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/menu/menu_icon_draw.h"
#include "game/data/events/event_condition.h"
#include "game/data/game_data_root.h"
#include "game/data/maps/map_config.h"
#include "game/data/menus/menu_tables.h"
#include "game/data/maps/oneplace_config.h"
#include "game/field/npc/npc_controller.h"
#include "game/menu/hud/field_hud_menus.h"
#include "game/menu/map/menu_map.h"
#include "game/save/access/area_path_queries.h"
#include "game/save/game_data_container.h"
#include "game/system/seam.h"
#include "game/world/objects/map_object.h"
#include "tools/cfgwriter/writer.h"

namespace {

using varo::operator""_h;

// Outlives the function-local static world, which is built later and therefore destroyed first.
varo::bench::CountingAreaAllocator g_mapMarkerBenchAllocator;

constexpr uint32_t kBenchAreaRecords = 200;
constexpr uint32_t kBenchFloor = 1;
constexpr uint32_t kBenchNpcObjects = 512;

// Holds the whole set-up and the storage behind it. The tables are given raw pointers into these
// vectors, so the vectors must not grow after Init. npcs is declared after world and is therefore
// destroyed before it.
struct MapMarkerBenchWorld {
    std::vector<uint8_t> image;
    std::vector<vesk::LayoutPoint> points;
    std::vector<vesk::OneplaceMinimapDataRecord> areas;
    std::vector<vesk::OneplaceMinimapInfoRecord> floors;
    vesk::GDSMinimapTypeConfig types;
    vesk::CMenuMap map;
    std::unique_ptr<vesk::CScnGameWorld> world;
    std::unique_ptr<vesk::CCharaNpcController> npcs;
    uint32_t npcRecords = 0;
    // Stays false on any early return from the constructor; both benchmarks test it before they
    // measure.
    bool ready = false;

    MapMarkerBenchWorld() {
        if (!varo::bench::SetUpBenchWorld(g_mapMarkerBenchAllocator, world)) return;
        // The loops below pick names with i % 4, so 200 areas use each icon 50 times.
        const char* icons[] = {"mm_quest_main", "mm_quest_sub", "mm_npc", "mm_quest_main_arrow"};
        cfgw::Writer t;
        t.Entry("MENU_MINIMAP_ICON_LIST_BEG").Int(4);
        for (const char* icon : icons) {
            // The writer takes signed integers, so the hash is stored by its bit pattern; lookups
            // with FindIcon cast the same way.
            const int32_t hash = static_cast<int32_t>(varo::CalcNameHash(icon));
            t.Entry("MENU_MINIMAP_ICON").Int(hash).Int(hash).Int(0).Int(0).Int(0).Int(0).Str("").Float(16)
                .Float(16).Int(0).Int(5);
        }
        t.Entry("MENU_MINIMAP_ICON_LIST_END");
        image = t.Build();
        // The image is a member, so the bytes handed to the loader live as long as the type table
        // filled from them.
        if (!vesk::GDSMinimapTypeConfig::GetLoadCallback()(12, &types, image.data(), static_cast<uint32_t>(image.size())))
            return;
        map.SetIconTypes(&types);
        // The shown floor's area records, each on its own layout point inside the map.
        for (uint32_t i = 0; i < kBenchAreaRecords; ++i) {
            // The same id goes into the layout point and the area record, and it is the link
            // FindLayoutGroup follows from one to the other.
            const uint32_t id = varo::CalcNameHash(("bench_area" + std::to_string(i)).c_str());
            // A grid of 20 columns and 10 rows: x runs from -300 to 270 in steps of 30, z from
            // -300 to 240 in steps of 60. Record 199 lands at 270, 240.
            points.push_back(vesk::LayoutPoint{0.0f, id, 0, static_cast<float>(i % 20) * 30.0f - 300.0f, 0.0f,
                                               static_cast<float>(i / 20) * 60.0f - 300.0f, 0.0f});
            // Value-initialised because kind, iconMinZoom and condition are not set here, yet the
            // walk's filters read them.
            vesk::OneplaceMinimapDataRecord area{};
            area.iconType = varo::CalcNameHash(icons[i % 4]);
            area.layoutPoint = id;
            areas.push_back(area);
        }
        // The floor names its areas as a range: start 0, length 200.
        floors.push_back({static_cast<int32_t>(kBenchFloor), 0, static_cast<uint16_t>(kBenchAreaRecords)});
        vesk::GameDataRoot& root = *vesk::GetGameDataRoot();
        auto& layouts = *root.GetTable<vesk::GDSLayoutConfig>(vesk::GameDataSlot::LayoutConfig);
        // The pointer is taken after the loop, since push_back may move the storage while the
        // vector grows.
        layouts.m_points.Init(points.data(), static_cast<uint32_t>(points.size()));
        // The ids are hashes and arrive in no useful order, so the list is sorted before lookups
        // by id.
        layouts.m_points.SortOnce();
        layouts.MarkLoaded(nullptr, 0);
        auto& oneplace = *root.GetTable<vesk::GDSOneplaceConfig>(vesk::GameDataSlot::OneplaceConfig);
        // Not sorted, unlike the floor list: the floor record refers to areas by position, and
        // moving them would break that range.
        oneplace.m_minimapData.Init(areas.data(), static_cast<uint32_t>(areas.size()));
        oneplace.m_minimapInfos.Init(floors.data(), static_cast<uint32_t>(floors.size()));
        oneplace.m_minimapInfos.SortOnce();
        oneplace.MarkLoaded(nullptr, 0);
        map.m_shownFloor = kBenchFloor;
        // Areas whose iconMinZoom is above this value are left out of the walk.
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
            // A grid 16 wide with a step of 40: x goes from -300 to 300, and mark 17 sits at -260,
            // -260.
            mark.position = varo::TVector4(static_cast<float>(i % 16) * 40.0f - 300.0f, 0.0f,
                                           static_cast<float>(i / 16) * 40.0f - 300.0f, 0.25f);
        }
        minimap->floor = static_cast<int32_t>(kBenchFloor);
        // The field's NPC objects over the map; the first 256 carry the controller's records (an
        // NPC with no map place stands on the floor the HUD shows).
        npcs = std::make_unique<vesk::CCharaNpcController>();
        if (!npcs->InitNpcController()) return;
        // The controller is registered by raw pointer; npcs keeps the ownership, and the
        // benchmarks swap this registration on and off.
        vesk::SetNpcController(npcs.get());
        for (uint32_t i = 0; i < kBenchNpcObjects; ++i) {
            vesk::MAP_OBJECT_DESC desc;
            desc.name = "npc";
            const uint32_t handle = world->GetMapObjects().CreateMapObject(desc);
            vesk::MapObject* object = world->GetMapObjects().FindMapObjectByHandle(handle);
            if (object == nullptr) return;
            // A grid 32 wide: x runs from -300 to 289 and z from -300 to 270. The first 256
            // objects, those with records, fill rows 0 to 7, where z ends at -34.
            object->position = varo::TVector3(static_cast<float>(i % 32) * 19.0f - 300.0f, 0.0f,
                                              static_cast<float>(i / 32) * 38.0f - 300.0f);
            // Not a break: the objects past the record capacity must still be created, so that the
            // world holds all 512.
            if (i >= vesk::kNpcListCapacity) continue;
            vesk::NpcCreateInfo info;
            info.npcId = 1000 + i;
            info.source.mode = vesk::kNpcSourcePlacement;
            vesk::CNpcData* npc = npcs->AddNpcData(info);
            if (npc == nullptr) return;
            // Ties the record to its map object, which is where the position was set.
            npc->mapObjectHandle = handle;
            ++npcRecords;
        }
        uint32_t count = 0;
        // Looks the data up again through the tables instead of trusting the set-up calls. The
        // order matters: GetMinimapData writes count, and && guarantees that this happens before
        // count is compared.
        ready = npcRecords == vesk::kNpcListCapacity && oneplace.GetMinimapData(oneplace.FindMinimapInfo(kBenchFloor), &count) != nullptr &&
                count == kBenchAreaRecords && vesk::FindLayoutGroup(points.back().id) != nullptr;
    }
};

// Built once on the first call and shared by both benchmarks and their arguments, so whatever one
// run changes is still changed in the next.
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
    // Argument 1: the field's NPCs are there; 0: no NPC controller, so the walk hands none.
    vesk::SetNpcController(state.range(0) != 0 ? world.npcs.get() : nullptr);
    varo::CMenuIconDraw drawer;
    for (auto _ : state) {
        // Without this the drawer would still be full from the round before, and later rounds
        // would measure rejected appends.
        drawer.ClearIcons();
        benchmark::DoNotOptimize(world.map.CollectMarkers(drawer));
    }
    // The drawer is cleared at the start of a round, so after the loop it still holds the last
    // round's icons.
    state.counters["icons"] = static_cast<double>(drawer.GetIconCount());
    // The NPCs the field's walk hands the shown floor, each one walked every frame.
    uint32_t walked = 0;
    // An extra walk outside the measured loop. The callback captures nothing, so the counter
    // travels through the context pointer.
    if (const vesk::IMenuMapFieldIcons* field = vesk::Seam<vesk::IMenuMapFieldIcons>::Get())
        field->ForEachNpcIcon(world.map.m_shownFloor, [](void* n, uint32_t, float, float) { ++*static_cast<uint32_t*>(n); },
                              &walked);
    state.counters["npcs_walked"] = static_cast<double>(walked);
}
BENCHMARK(BM_CollectMarkers)->Arg(1)->Arg(0);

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
    // Stands in for the append: the cap, the type lookup, the conversion to image coordinates and
    // the range test, ending in a counter instead of a stored icon.
    const auto count = [&world, &counted](uint32_t icon, float wx, float wz) {
        // The NPC walk's callback returns nothing and cannot end the walk, so the cap has to be
        // tested here as well as in the loops.
        if (counted >= kCap) return;
        if (world.types.FindIcon(static_cast<int32_t>(icon)) == nullptr) return;
        float x = 0.0f, y = 0.0f;
        world.map.WorldToImage(wx, wz, &x, &y);
        if (world.map.IsInsideDrawRange(x, y)) ++counted;
    };
    const vesk::IMenuMapFieldIcons* fieldIcons = vesk::Seam<vesk::IMenuMapFieldIcons>::Get();
    if (fieldIcons == nullptr) {
        state.SkipWithError("no field icons");
        return;
    }
    using Count = decltype(count);
    // Carries the map and the counting lambda through the walk's void pointer, since its callback
    // cannot capture. Both pointers refer to objects that outlive the loop.
    struct NpcVisit {
        const vesk::CMenuMap* map;
        const Count* count;
    } npcVisit{&world.map, &count};
    vesk::SetNpcController(state.range(0) != 0 ? world.npcs.get() : nullptr);
    for (auto _ : state) {
        // Declared outside the loop but cleared per round, so the last round's total can be
        // reported afterwards.
        counted = 0;
        uint32_t n = 0;
        const vesk::OneplaceMinimapDataRecord* areas =
            oneplace->GetMinimapData(oneplace->FindMinimapInfo(world.map.m_shownFloor), &n);
        // If the first 128 areas all pass, the loop stops there and areas 128 to 199 are not
        // visited. The NPC walk still runs in full, with its calls to count returning at once.
        for (uint32_t i = 0; i < n && counted < kCap; ++i) {
            const vesk::OneplaceMinimapDataRecord& area = areas[i];
            // With the zoom level at 3, an area asking for 3 is kept and one asking for 4 is
            // skipped.
            if (area.kind > 1 || area.iconMinZoom > world.map.m_targetZoomLevel) continue;
            // A null condition means the area is shown unconditionally, so the evaluator is not
            // called for it.
            if (area.condition != nullptr && !vesk::EvaluateCondition(area.condition)) continue;
            const vesk::LayoutPoint* point = vesk::FindLayoutGroup(area.layoutPoint);
            if (point != nullptr) count(area.iconType, point->x, point->z);
        }
        fieldIcons->ForEachNpcIcon(
            world.map.m_shownFloor,
            [](void* context, uint32_t icon, float x, float z) {
                auto* visit = static_cast<NpcVisit*>(context);
                // The revealed test comes first, so a hidden NPC costs neither a type lookup nor a
                // conversion.
                if (visit->map->IsMapCellRevealed(x, z)) (*visit->count)(icon, x, z);
            },
            &npcVisit);
        // Visits the slots in order and passes over unused ones; a full counter ends the loop at
        // its next step.
        for (const vesk::ARMY_MAP_MARK& mark : minimap->marks) {
            if (counted >= kCap) break;
            if (mark.used != 0) count(mark.iconHash, mark.position.x, mark.position.z);
        }
        benchmark::DoNotOptimize(counted);
    }
    state.counters["icons"] = static_cast<double>(counted);
}
BENCHMARK(BM_PlainMarkerCount)->Arg(1)->Arg(0);

}  // namespace
