// The one-place step of the field's frame over full placed-object arrays (1,024 boxes, 32
// teleport spots, 128 breakable props, 32 army flags, 3 x 256 function points and 256 sound
// areas) with the leader walking a circle through them, against a plain loop over the same
// positions with the same horizontal squared-distance test. The effect controller and the sound
// are the do-nothing ones, so the figure is the step's own walk; the frame's allocations are
// counted (none are expected). Target: well under 1 % of a 16.7 ms frame, within 3x the loop.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <memory>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/registration.h"
#include "game/map/dungeon/oneplace_step.h"
#include "game/world/game_world.h"
#include "game/world/map/layout_records.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"
#include "bench/support/heap_count.h"

namespace {

varo::bench::CountingAreaAllocator g_stepAllocator;

// A spread of places over a 400 x 400 square.
varo::TVector3 PlaceOf(uint32_t i, uint32_t salt) {
    const uint32_t h = (i + 1) * 2654435761u ^ salt * 40503u;
    return varo::TVector3(static_cast<float>(h % 400u) - 200.0f, 0.0f, static_cast<float>((h >> 9) % 400u) - 200.0f);
}

struct OnePlaceField {
    std::unique_ptr<vesk::CScnGameWorld> world;
    vesk::CScnGameWorld* previousWorld = nullptr;
    vesk::MapObject* leader = nullptr;
    vesk::SoundAreaPoint soundPoints[vesk::SoundAreaTable::kCapacity];
    bool ok = false;

    OnePlaceField() {
        varo::IAllocator* entries[varo::kAreaCount] = {};
        for (varo::IAllocator*& e : entries) e = &g_stepAllocator;
        varo::InstallAllocatorTable(entries);
        if (varo::RunStartupRegistration().status != varo::StartupStatus::kOk) return;
        world = std::make_unique<vesk::CScnGameWorld>();
        previousWorld = vesk::SetScnGameWorld(world.get());
        vesk::CMapObjectManager& objects = world->GetMapObjects();
        vesk::MapObjectTables* tables = objects.GetTables();
        if (tables == nullptr) return;
        vesk::MAP_OBJECT_DESC desc;
        desc.name = "bench_leader";
        const uint32_t handle = objects.CreateMapObject(desc);
        leader = objects.FindMapObjectByHandle(handle);
        if (leader == nullptr) return;
        world->GetFieldPartySlot(0).objectHandle = handle;
        for (uint32_t i = 0; i < vesk::TBoxTable::kCapacity; ++i) {
            vesk::TBoxInfo& box = tables->tboxes.records[i];
            box.id = i + 1;
            box.position = PlaceOf(i, 1);
            box.boxType = static_cast<uint8_t>(i % 2 == 0 ? 1 : 4);
            box.opened = 1;  // spots that show nothing
        }
        for (uint32_t i = 0; i < vesk::TeleSpotTable::kCapacity; ++i) {
            tables->teleSpots.records[i].id = i + 1;
            tables->teleSpots.records[i].position = PlaceOf(i, 2);
        }
        for (uint32_t i = 0; i < vesk::HitableObjTable::kCapacity; ++i) {
            tables->hitables.records[i].id = i + 1;
            tables->hitables.records[i].position = PlaceOf(i, 3);
        }
        for (uint32_t i = 0; i < vesk::ArmyMissionFlagTable::kCapacity; ++i) {
            tables->armyFlags.records[i].id = i + 1;
            tables->armyFlags.records[i].position = PlaceOf(i, 4);
        }
        for (uint32_t list = 0; list < 3; ++list) {
            for (uint32_t i = 0; i < vesk::FuncPointTable::kCapacity; ++i) {
                vesk::FuncPointInfo& point = tables->funcPoints[list].records[i];
                point.id = i + 1;
                point.position = PlaceOf(i, 5 + list);
                point.effectHandle = 0x10000u + i;
                point.effectFlag = 1;
            }
        }
        for (uint32_t i = 0; i < vesk::SoundAreaTable::kCapacity; ++i) {
            vesk::SoundAreaInfo& area = tables->soundAreas.records[i];
            soundPoints[i].position = PlaceOf(i, 8);
            area.id = i + 1;
            area.points = &soundPoints[i];
            area.pointCount = 1;
            area.maxDistance = 20.0f;
        }
        ok = true;
    }
    ~OnePlaceField() {
        if (world != nullptr) world->GetMapObjects().Reset();
        vesk::SetScnGameWorld(previousWorld);
        world.reset();
        varo::ResetAllAllocators();
    }
    // The leader's place on its circle at frame `n`.
    void Walk(uint32_t n) {
        const float a = static_cast<float>(n % 3600u) * 0.001745329f;
        leader->position = varo::TVector3(150.0f * std::cos(a), 0.0f, 150.0f * std::sin(a));
    }
};

void BM_OnePlaceStepFullArrays(benchmark::State& state) {
    OnePlaceField field;
    if (!field.ok) {
        state.SkipWithError("no field");
        return;
    }
    uint32_t frame = 0;
    field.Walk(frame);
    vesk::UpdateOnePlaceObjects(*field.world, 1.0f / 60.0f);
    const uint64_t before = varo::bench::g_areaAllocations.load();
    for (auto _ : state) {
        field.Walk(++frame);
        vesk::UpdateOnePlaceObjects(*field.world, 1.0f / 60.0f);
        benchmark::ClobberMemory();
    }
    state.counters["allocations_per_frame"] =
        static_cast<double>(varo::bench::g_areaAllocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_OnePlaceStepFullArrays);

// The floor: every position of the same arrays tested against the leader, the near ones counted.
void BM_PlainRangeLoopSamePositions(benchmark::State& state) {
    OnePlaceField field;
    if (!field.ok) {
        state.SkipWithError("no field");
        return;
    }
    const vesk::MapObjectTables& tables = *field.world->GetMapObjects().GetTables();
    uint32_t frame = 0;
    auto near = [&](const varo::TVector3& p) {
        const float dx = p.x - field.leader->position.x;
        const float dz = p.z - field.leader->position.z;
        return dx * dx + dz * dz < vesk::kOnePlaceNearSq ? 1u : 0u;
    };
    for (auto _ : state) {
        field.Walk(++frame);
        uint32_t count = 0;
        for (const vesk::TBoxInfo& r : tables.tboxes.records) count += near(r.position);
        for (const vesk::TeleSpotInfo& r : tables.teleSpots.records) count += near(r.position);
        for (const vesk::HitableObjInfo& r : tables.hitables.records) count += near(r.position);
        for (const vesk::ArmyMissionFlagInfo& r : tables.armyFlags.records) count += near(r.position);
        for (const vesk::FuncPointTable& points : tables.funcPoints) {
            for (const vesk::FuncPointInfo& r : points.records) count += near(r.position);
        }
        for (uint32_t i = 0; i < vesk::SoundAreaTable::kCapacity; ++i) count += near(field.soundPoints[i].position);
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_PlainRangeLoopSamePositions);

}  // namespace
