// The army's lookups by slot handle (GetArmyUnit, GetArmySoldier) against reading the same
// records by index, over every slot of a full battle's tables in a scattered order. The handle
// lookup is a bounds test and one comparison more: it should stay within about 1.1x.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "engine/foundation/allocator.h"
#include "game/army/army_battle_manager.h"
#include "bench/support/heap_count.h"

namespace {

varo::bench::CountingAreaAllocator g_armyLookupAllocator;

vesk::CArmyBattleData* FullLookupTables() {
    varo::IAllocator* table[varo::kAreaCount] = {};
    for (varo::IAllocator*& e : table) e = &g_armyLookupAllocator;
    varo::InstallAllocatorTable(table);
    if (vesk::GetArmyBattleManager().m_pData == nullptr && !vesk::CreateArmyBattleData()) return nullptr;
    vesk::CArmyBattleData& data = *vesk::GetArmyBattleManager().m_pData;
    for (uint32_t u = 0; u < vesk::kArmyUnitSlots; ++u) {
        data.unitTable.units[u].handle = vesk::ArmySlotHandle::Make(3, u).value;
        data.unitTable.units[u].hp = static_cast<float>(u);
    }
    for (uint32_t s = 0; s < vesk::kArmySoldierSlots; ++s) {
        data.unitTable.soldiers[s].handle = vesk::ArmySlotHandle::Make(3, s).value;
        data.unitTable.soldiers[s].flags = s;
    }
    return &data;
}

// Every slot once, in a scattered order (stride 7 over the table).
std::vector<uint32_t> ScatteredSlots(uint32_t count) {
    std::vector<uint32_t> slots;
    for (uint32_t i = 0, s = 0; i < count; ++i, s = (s + 7) % count) slots.push_back(s);
    return slots;
}

void BM_GetArmyUnitByHandle(benchmark::State& state) {
    vesk::CArmyBattleData* data = FullLookupTables();
    if (data == nullptr) return state.SkipWithError("tables not made");
    std::vector<uint32_t> handles;
    for (const uint32_t s : ScatteredSlots(vesk::kArmyUnitSlots)) handles.push_back(data->unitTable.units[s].handle);
    for (auto _ : state) {
        float sum = 0.0f;
        for (const uint32_t h : handles) {
            if (const vesk::ARMY_BTL_UNIT* unit = vesk::GetArmyUnit(*data, h)) sum += unit->hp;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_GetArmyUnitByHandle);

void BM_ArmyUnitByIndex(benchmark::State& state) {
    vesk::CArmyBattleData* data = FullLookupTables();
    if (data == nullptr) return state.SkipWithError("tables not made");
    const std::vector<uint32_t> slots = ScatteredSlots(vesk::kArmyUnitSlots);
    for (auto _ : state) {
        float sum = 0.0f;
        for (const uint32_t s : slots) sum += data->unitTable.units[s].hp;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ArmyUnitByIndex);

void BM_GetArmySoldierByHandle(benchmark::State& state) {
    vesk::CArmyBattleData* data = FullLookupTables();
    if (data == nullptr) return state.SkipWithError("tables not made");
    std::vector<uint32_t> handles;
    for (const uint32_t s : ScatteredSlots(vesk::kArmySoldierSlots))
        handles.push_back(data->unitTable.soldiers[s].handle);
    for (auto _ : state) {
        uint32_t sum = 0;
        for (const uint32_t h : handles) {
            if (const vesk::ARMY_BTL_SOLDIER* soldier = vesk::GetArmySoldier(*data, h)) sum += soldier->flags;
        }
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_GetArmySoldierByHandle);

void BM_ArmySoldierByIndex(benchmark::State& state) {
    vesk::CArmyBattleData* data = FullLookupTables();
    if (data == nullptr) return state.SkipWithError("tables not made");
    const std::vector<uint32_t> slots = ScatteredSlots(vesk::kArmySoldierSlots);
    for (auto _ : state) {
        uint32_t sum = 0;
        for (const uint32_t s : slots) sum += data->unitTable.soldiers[s].flags;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_ArmySoldierByIndex);

}  // namespace
