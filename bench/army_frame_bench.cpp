// The army battle's frame for a full battle: 48 groups heading for their posts, 44 units, 452
// soldiers and 492 army characters in their tables, the fight running. The AI jobs run inline
// (no job manager). The frame budget is 16.67 ms; the army frame should stay under a quarter of
// it. Allocations per frame are counted (none are expected).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/foundation/allocator.h"
#include "engine/foundation/math_types.h"
#include "game/army/army_battle_manager.h"
#include "game/army/army_battle_states.h"
#include "bench/support/heap_count.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

varo::bench::CountingAreaAllocator g_armyBenchAllocator;

// A full battle's tables; null when the block cannot be made.
vesk::CArmyBattleData* FullBattle() {
    varo::IAllocator* table[varo::kAreaCount] = {};
    for (varo::IAllocator*& e : table) e = &g_armyBenchAllocator;
    varo::InstallAllocatorTable(table);
    if (!vesk::CreateArmyBattleData()) return nullptr;
    vesk::CArmyBattleData& data = *vesk::GetArmyBattleManager().m_pData;
    for (uint32_t g = 0; g < vesk::kArmyGroupSlots; ++g) {
        const float x = static_cast<float>(g) * 4.0f;
        if (vesk::AddArmyGroup(data, g + 1, varo::TVector3(x, 0.0f, 0.0f), 0.0f) == 0) return nullptr;
        data.groups[g].position = varo::TVector3(x, 0.0f, 30.0f);  // away from its post
    }
    for (uint32_t u = 0; u < vesk::kArmyUnitSlots; ++u) {
        vesk::ARMY_BTL_UNIT& unit = data.unitTable.units[u];
        unit.handle = vesk::ArmySlotHandle::Make(1, u).value;
        unit.group = data.groups[u].handle;
    }
    for (uint32_t s = 0; s < vesk::kArmySoldierSlots; ++s) {
        vesk::ARMY_BTL_SOLDIER& soldier = data.unitTable.soldiers[s];
        soldier.handle = vesk::ArmySlotHandle::Make(1, s).value;
        soldier.chara = vesk::ArmySlotHandle::Make(1, s).value;
        vesk::ARMY_BTL_UNIT& unit = data.unitTable.units[s % vesk::kArmyUnitSlots];
        unit.soldiers[(s / vesk::kArmyUnitSlots) % vesk::kArmyUnitSoldiers] = soldier.handle;
    }
    for (uint32_t c = 0; c < vesk::kArmyCharaSlots; ++c) data.charas[c].handle = vesk::ArmySlotHandle::Make(1, c).value;
    data.m_playerUnit[0] = data.unitTable.units[0].handle;
    data.currentState = vesk::kArmyStateMain;
    data.m_pState = vesk::GetArmyBattleState(vesk::kArmyStateMain);
    data.m_pState->Enter(data);
    return &data;
}

void BM_ArmyBattleFrame(benchmark::State& state) {
    vesk::CArmyBattleData* data = FullBattle();
    if (data == nullptr) {
        state.SkipWithError("battle not made");
        return;
    }
    vesk::StepArmyBattleData(*data, kDt);
    varo::bench::HeapCountScope heap;
    for (auto _ : state) {
        vesk::StepArmyBattleData(*data, kDt);
        benchmark::ClobberMemory();
    }
    const uint64_t made = heap.Stop();
    state.counters["heap_allocations_per_frame"] =
        varo::bench::kHeapCounted ? static_cast<double>(made) / static_cast<double>(state.iterations()) : -1.0;
    vesk::ReleaseArmyBattleData();
}
BENCHMARK(BM_ArmyBattleFrame);

}  // namespace
