// A frame of 256 executed hits: each has its damage computed and applied to one of 64 enemies
// (HP, gauges, popups, hit effect choice, hit stop, reactions, triggers), by the party's leader.
// The hit effects play through a stand-in player that starts nothing, and no menu is open, so the
// figure is the battle code's own. The frame must stay under 5 % of a 60 Hz frame (833 us) and
// make no allocation per hit: the heap and area counts per frame are reported (both expected 0).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>

#include "bench/support/heap_count.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/runtime/random_channels.h"
#include "game/battle/fighters/battle_chara_data.h"
#include "game/battle/battle_manager.h"
#include "game/battle/hits/btl_damage.h"
#include "game/battle/hits/btl_hit_apply.h"
#include "game/battle/hits/btl_hit_effect.h"
#include "game/data/battle/battle_global_param.h"

namespace {

constexpr uint32_t kHitsPerFrame = 256;
constexpr uint16_t kTargets = 64;
constexpr uint32_t kTargetHp = 1000000;

varo::bench::CountingAreaAllocator g_hitBenchAllocator;

uint32_t StartNoEffect(uint32_t, const float (&)[3]) {
    return 0;
}
vesk::StatusEffectHook HitBenchLookup(uint32_t id) {
    return id == 1000 ? &vesk::BtlStEffHpDamage : nullptr;
}

struct HitBench {
    std::unique_ptr<vesk::CBattleManager> manager = std::make_unique<vesk::CBattleManager>();
    std::unique_ptr<vesk::CBtlCharaDataTable> table = std::make_unique<vesk::CBtlCharaDataTable>();
    vesk::BtlCmdSteffRecord entry{};
    vesk::BTL_HIT_INFO_EXE hits[kHitsPerFrame];
    uint32_t targets[kTargets] = {};

    uint32_t AddFighter(uint16_t slot, uint32_t side) {
        const uint32_t handle = manager->AddEnemyChara(0, 0);
        vesk::BtlCharaWork* work = manager->GetChara(handle);
        if (work == nullptr) return 0;
        work->sideFlags = side;
        work->dataHandle = slot;
        vesk::BtlCharaData& data = table->m_slots[slot];
        data.handle = vesk::SlotHandle{slot};
        data.level = 30;
        data.maxHp = kTargetHp;
        data.curHp = kTargetHp;
        data.maxMp = 100;
        data.curMp = 50.0f;
        return handle;
    }
    bool Build() {
        const uint32_t attacker = AddFighter(1, vesk::kBtlSideControlled);
        if (attacker == 0) return false;
        for (uint16_t i = 0; i < kTargets; ++i) {
            targets[i] = AddFighter(static_cast<uint16_t>(2 + i), vesk::kBtlSideStandard);
            if (targets[i] == 0) return false;
        }
        entry.steffId = 1000;
        entry.params[1].f = 1.0f;
        entry.params[1].type = 2;
        entry.byteValue = 3;
        for (uint32_t i = 0; i < kHitsPerFrame; ++i) {
            vesk::BTL_HIT_INFO_EXE& hit = hits[i];
            hit.hitParam.steffs = &entry;
            hit.hitParam.steffCount = 1;
            hit.hitParam.physPower = 10 + i % 7;
            hit.hitParam.level = 30;
            hit.attacker = attacker;
            hit.targetId = targets[i % kTargets];
            hit.targetKind = vesk::kHitTargetChara;
        }
        return true;
    }
    // Every enemy back to full health and out of its reactions, so each frame strikes the same.
    void Refresh() {
        for (uint16_t i = 0; i < kTargets; ++i) {
            table->m_slots[2 + i].curHp = kTargetHp;
            vesk::BtlCharaWork* work = manager->GetChara(targets[i]);
            work->reactionGauge = 0.0f;
            work->breakGauge = 0.0f;
        }
    }
};

void BM_ApplyHitsOfOneFrame(benchmark::State& state) {
    varo::IAllocator* areas[varo::kAreaCount] = {};
    for (varo::IAllocator*& e : areas) e = &g_hitBenchAllocator;
    varo::InstallAllocatorTable(areas);
    vesk::SetBattleGlobalParamDefaults();
    vesk::GetBattleGlobalParam().damageRandomPercent = 0;
    const vesk::BtlSteffLookupFn previousLookup = vesk::SetBtlSteffLookup(&HitBenchLookup);
    const vesk::BtlEffectPlayFn previousPlayer = vesk::SetBtlEffectPlayer(&StartNoEffect);
    vesk::CBtlCharaDataTable* previousTable = vesk::GetBtlCharaDataTable();
    varo::SeedRandomChannels(7);
    auto bench = std::make_unique<HitBench>();
    vesk::SetBtlCharaDataTable(bench->table.get());
    if (!bench->Build()) {
        state.SkipWithError("fighters not made");
    } else {
        const uint64_t areasBefore = varo::bench::g_areaAllocations.load();
        varo::bench::HeapCountScope heap;
        for (auto _ : state) {
            bench->Refresh();
            for (const vesk::BTL_HIT_INFO_EXE& hit : bench->hits) vesk::ApplyBtlHitEvent(hit, bench->manager.get());
            benchmark::ClobberMemory();
        }
        const uint64_t made = heap.Stop();
        const double frames = static_cast<double>(state.iterations());
        state.counters["heap_allocations_per_frame"] =
            varo::bench::kHeapCounted ? static_cast<double>(made) / frames : -1.0;
        state.counters["area_allocations_per_frame"] =
            static_cast<double>(varo::bench::g_areaAllocations.load() - areasBefore) / frames;
        state.counters["target_hp_lost_per_frame"] =
            static_cast<double>(kTargetHp - bench->table->m_slots[2].curHp) * kTargets;
    }
    bench.reset();
    vesk::SetBtlCharaDataTable(previousTable);
    vesk::SetBtlEffectPlayer(previousPlayer);
    vesk::SetBtlSteffLookup(previousLookup);
    vesk::SetBattleGlobalParamDefaults();
}
BENCHMARK(BM_ApplyHitsOfOneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
