// The 512-slot field object table: filling and emptying it (creation and deletion allocate
// nothing: the storage comes with the world), lookups by handle (constant time) and by id (a scan
// of the slots in order, the worst case being an id no slot holds).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "game/world/objects/map_object_manager.h"
#include "game/world/objects/map_object_tables.h"
#include "bench/support/heap_count.h"

namespace {

varo::bench::CountingAreaAllocator g_tableAllocator;
constexpr uint32_t kSlots = vesk::CMapObjectManager::kObjectCount;

// A world with an empty object table, built anew for each benchmark call. The allocators are
// installed before the world is made, and the world is held by pointer so that it can be created
// after them. `ok` stays false if registration fails or the world has no tables.
struct Table {
    std::unique_ptr<vesk::CScnGameWorld> world;
    vesk::CScnGameWorld* previousWorld = nullptr;
    char names[kSlots][32] = {};
    bool ok = false;

    Table() {
        varo::IAllocator* entries[varo::kAreaCount] = {};
        for (varo::IAllocator*& e : entries) e = &g_tableAllocator;
        varo::InstallAllocatorTable(entries);
        if (varo::RunStartupRegistration().status != varo::StartupStatus::kOk) return;
        world = std::make_unique<vesk::CScnGameWorld>();
        previousWorld = vesk::SetScnGameWorld(world.get());
        // One distinct name per slot, formatted here so that Fill spends no timed work on it.
        // "placed_" and 8 hex digits take 15 characters, well within the 32.
        for (uint32_t i = 0; i < kSlots; ++i) std::snprintf(names[i], sizeof names[i], "placed_%08x", i);
        ok = world->GetMapObjects().GetTables() != nullptr;
    }
    ~Table() {
        // The objects go while their world still exists and is still the current one. Then the
        // former world is put back, this one is destroyed, and the allocators are reset last, once
        // nothing here uses them.
        if (world != nullptr) world->GetMapObjects().Reset();
        vesk::SetScnGameWorld(previousWorld);
        world.reset();
        varo::ResetAllAllocators();
    }
    // Every slot taken; the handles into `out`.
    void Fill(uint32_t (&out)[kSlots]) {
        // Expects an empty table, since it creates as many objects as there are slots. The handles
        // are stored in creation order and are not checked.
        vesk::CMapObjectManager& objects = world->GetMapObjects();
        for (uint32_t i = 0; i < kSlots; ++i) {
            vesk::MAP_OBJECT_DESC desc;
            desc.name = names[i];
            out[i] = objects.CreateMapObject(desc);
        }
    }
};

void BM_MapObjectCreateDelete512(benchmark::State& state) {
    Table table;
    if (!table.ok) {
        state.SkipWithError("no table");
        return;
    }
    vesk::CMapObjectManager& objects = table.world->GetMapObjects();
    uint32_t handles[kSlots] = {};
    // Read after the table is built, so the world's own allocations stay out of the count.
    const uint64_t before = varo::bench::g_areaAllocations.load();
    for (auto _ : state) {
        table.Fill(handles);
        // Empties the table again, which the next round's Fill relies on.
        for (uint32_t handle : handles) objects.DeleteMapObject(handle);
        benchmark::ClobberMemory();
    }
    state.counters["allocations_per_round"] =
        static_cast<double>(varo::bench::g_areaAllocations.load() - before) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MapObjectCreateDelete512);

void BM_FindMapObjectByHandle(benchmark::State& state) {
    Table table;
    if (!table.ok) {
        state.SkipWithError("no table");
        return;
    }
    uint32_t handles[kSlots] = {};
    table.Fill(handles);
    vesk::CMapObjectManager& objects = table.world->GetMapObjects();
    for (auto _ : state) {
        for (uint32_t handle : handles) benchmark::DoNotOptimize(objects.FindMapObjectByHandle(handle));
    }
    // One iteration looks up each of the 512 handles once, so the reported rate is per lookup, not
    // per pass.
    state.SetItemsProcessed(state.iterations() * kSlots);
}
BENCHMARK(BM_FindMapObjectByHandle);

// An id no slot holds: the whole table is scanned.
void BM_FindMapObjectByIdMissing(benchmark::State& state) {
    Table table;
    if (!table.ok) {
        state.SkipWithError("no table");
        return;
    }
    uint32_t handles[kSlots] = {};
    table.Fill(handles);
    vesk::CMapObjectManager& objects = table.world->GetMapObjects();
    // The created names all end in 8 hex digits, so none of them equals this one. The miss also
    // relies on no created name sharing its hash.
    const uint32_t missing = varo::CalcNameHash("placed_missing");
    // One iteration is a single lookup here, so its time is directly the cost of one full scan.
    for (auto _ : state) benchmark::DoNotOptimize(objects.FindMapObjectById(missing));
}
BENCHMARK(BM_FindMapObjectByIdMissing);

}  // namespace
