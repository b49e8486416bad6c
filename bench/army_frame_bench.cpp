// The army battle's frame for a full battle: 48 groups heading for their posts, 44 units, 452
// soldiers and 492 army characters in their tables, both hit lists full (580 spheres each, the
// soldiers' bodies and attacks), the fight running. The AI jobs run inline
// (no job manager). The frame budget is 16.67 ms; the army frame should stay under a quarter of
// it. Allocations per frame are counted (none are expected).
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/math_types.h"
#include "game/army/army_battle_manager.h"
#include "game/army/army_battle_states.h"
#include "game/army/commands/army_hit_collisions.h"
#include "game/collision/col_info.h"
#include "bench/support/heap_count.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

varo::bench::CountingAreaAllocator g_armyBenchAllocator;

// A list filled with small spheres in rows over the field: bodies (group 1) looked for by the
// attacks (group 2) in a neighbouring row, so some pairs meet and most are turned away by mask.
bool FillArmyBenchHitList(vesk::CColInfoList& list, uint32_t group, uint32_t mask) {
    for (uint32_t i = 0; i < vesk::kArmyHitListCapacity; ++i) {
        vesk::HIT_COL_REGIST_INFO r;
        r.shapeKind = vesk::kColSphere;
        vesk::InitHitColRegistInfo(&r);
        r.enable = 1;
        r.group = group;
        r.mask = mask;
        r.params[0] = 0.6f;
        r.transform.m[0][3] = static_cast<float>(i % 40) * 1.5f;
        r.transform.m[2][3] = static_cast<float>(i / 40) * 1.5f + (group == 2 ? 0.5f : 0.0f);
        if (list.AddShapes(nullptr, &r, 1) == 0) return false;
    }
    return true;
}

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
    if (!FillArmyBenchHitList(data.hitListA, 1, 2) || !FillArmyBenchHitList(data.hitListB, 2, 1)) return nullptr;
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
