// The army AI's share of a full battle frame: 48 groups (eleven of four units, the rest of one),
// 44 units of ten soldiers each, every soldier shown by an army character, the fight running.
// Run once with the jobs inline (no job manager) and once on three workers; the workers should
// never be slower and should gain on a machine with two cores or more.
#include <benchmark/benchmark.h>

#include <cstdint>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/math_types.h"
#include "engine/runtime/job_manager.h"
#include "engine/runtime/thread_utility.h"
#include "game/army/ai/army_ai_jobs.h"
#include "game/army/army_battle_manager.h"
#include "game/army/army_battle_states.h"
#include "bench/support/heap_count.h"

namespace {

constexpr float kAiBenchDt = 1.0f / 60.0f;

varo::bench::CountingAreaAllocator g_armyAiBenchAllocator;

vesk::CArmyBattleData* FullAiBattle() {
    varo::IAllocator* table[varo::kAreaCount] = {};
    for (varo::IAllocator*& e : table) e = &g_armyAiBenchAllocator;
    varo::InstallAllocatorTable(table);
    if (!vesk::CreateArmyBattleData()) return nullptr;
    vesk::CArmyBattleData& data = *vesk::GetArmyBattleManager().m_pData;
    uint32_t unitSlot = 0;
    uint32_t soldierSlot = 0;
    for (uint32_t g = 0; g < vesk::kArmyGroupSlots; ++g) {
        const uint32_t handle = vesk::AddArmyGroup(data, g + 1, varo::TVector3(static_cast<float>(g) * 4.0f, 0.0f, 0.0f), 0.0f);
        if (handle == 0) return nullptr;
        vesk::ARMY_BTL_GROUP& group = data.groups[g];
        group.kind = g < 11 ? 2 : 1;
        group.side = g % 2 == 0 ? 0x02 : 0x04;
        for (uint32_t k = 0; k < (group.kind == 2 ? 4u : 1u) && unitSlot < vesk::kArmyUnitSlots; ++k) {
            vesk::ARMY_BTL_UNIT& unit = data.unitTable.units[unitSlot];
            unit.handle = vesk::ArmySlotHandle::Make(1, unitSlot).value;
            unit.group = handle;
            unit.soldierSteps = vesk::kArmyUnitSoldiers;
            group.members[k] = unit.handle;
            for (uint32_t l = 0; l < vesk::kArmyUnitSoldiers && soldierSlot < vesk::kArmySoldierSlots; ++l) {
                vesk::ARMY_BTL_SOLDIER& soldier = data.unitTable.soldiers[soldierSlot];
                soldier.handle = vesk::ArmySlotHandle::Make(1, soldierSlot).value;
                soldier.unit = unit.handle;
                soldier.chara = vesk::ArmySlotHandle::Make(1, soldierSlot).value;
                data.charas[soldierSlot].handle = soldier.chara;
                unit.soldiers[l] = soldier.handle;
                ++soldierSlot;
            }
            ++unitSlot;
        }
    }
    data.m_playerUnit[0] = data.unitTable.units[0].handle;
    data.currentState = vesk::kArmyStateMain;
    data.m_pState = vesk::GetArmyBattleState(vesk::kArmyStateMain);
    data.m_pState->Enter(data);
    data.m_battleRunning = 1;
    data.ai.enabled = 1;  // as the fight's first update leaves it
    return &data;
}

// range(0): worker threads (0: the jobs run inline).
void BM_ArmyAiFrame(benchmark::State& state) {
    const auto workers = static_cast<uint32_t>(state.range(0));
    if (workers != 0 && (!varo::InitThreadSystem() || !varo::CreateGlobalJobManager(64, workers, 64))) {
        state.SkipWithError("no job manager");
        return;
    }
    vesk::CArmyBattleData* data = FullAiBattle();
    if (data == nullptr) {
        state.SkipWithError("battle not made");
    } else {
        vesk::RunArmyAiFrame(data->ai, kAiBenchDt, data->playerCmd);
        for (auto _ : state) {
            vesk::RunArmyAiFrame(data->ai, kAiBenchDt, data->playerCmd);
            benchmark::ClobberMemory();
        }
        vesk::ReleaseArmyBattleData();
    }
    if (workers != 0) {
        varo::DestroyGlobalJobManager();
        varo::TermThreadSystem();
    }
}
BENCHMARK(BM_ArmyAiFrame)->Arg(0)->Arg(3)->UseRealTime();

}  // namespace
