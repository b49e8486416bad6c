// The battle frame's hate pass over a full battle: 195 fighters (98 enemies against 97 party
// members, every one engaged and in its stance) on a grid of field objects, against a plain
// nested loop over a 195 x 195 float array that does the same arithmetic per pair (the squared
// distance for the nearest opponent, the decay clamped at 1 and the best pick). The hate pass
// should stay within 1.5 times the plain loop. The nearest opponents of the last frame are folded
// into a digest: a faster pass must leave it unchanged.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/registration.h"
#include "engine/object/object.h"
#include "engine/object/object_inline.h"
#include "game/battle/battle_manager.h"
#include "game/battle/fighters/btl_hate.h"
#include "game/data/battle/battle_global_param.h"
#include "game/save/game_data_container.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "bench/support/bench_world.h"
#include "bench/support/heap_count.h"

namespace {

constexpr uint32_t kFighters = 195;
constexpr float kDt = 1.0f / 60.0f;

varo::bench::CountingAreaAllocator g_benchAllocator;

float GridX(uint32_t i) { return static_cast<float>(i % 15) * 2.0f; }
float GridZ(uint32_t i) { return static_cast<float>(i / 15) * 2.0f; }

struct Battle {
    std::unique_ptr<vesk::CScnGameWorld> world;
    std::unique_ptr<vesk::CBattleManager> battle;
    bool ok = false;

    Battle() {
        if (!varo::bench::SetUpBenchWorld(g_benchAllocator, world)) return;
        battle = std::make_unique<vesk::CBattleManager>();
        vesk::SetBattleManager(battle.get());
        vesk::CMapObjectManager& objects = world->GetMapObjects();
        for (uint32_t i = 0; i < kFighters; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "bench_hate_%03u", i);
            vesk::MAP_OBJECT_DESC desc;
            desc.name = name;
            const uint32_t object = objects.CreateMapObject(desc);
            vesk::MapObject* record = objects.FindMapObjectByHandle(object);
            if (record == nullptr) return;
            record->position = varo::TVector3(GridX(i), 0.0f, GridZ(i));
            vesk::BtlCharaWork* chara = battle->GetChara(battle->AddEnemyChara(object, 0));
            if (chara == nullptr) return;
            chara->sideFlags = i % 2 == 0 ? vesk::kBtlSideStandard : vesk::kBtlSideParty;
            chara->active = 1;
            chara->battleMode = 1;
        }
        ok = true;
    }
    ~Battle() {
        vesk::SetBattleManager(nullptr);
        battle.reset();
        varo::bench::TearDownBenchWorld(world);
    }
};

void BM_BtlHatePass195(benchmark::State& state) {
    Battle b;
    if (!b.ok) {
        state.SkipWithError("the battle could not be set up");
        return;
    }
    vesk::UpdateBtlHatePass(*b.battle, kDt);  // first frame: everyone spots everyone
    varo::bench::HeapCountScope heap;
    for (auto _ : state) vesk::UpdateBtlHatePass(*b.battle, kDt);
    const uint64_t heapMade = heap.Stop();
    uint64_t digest = 0xCBF29CE484222325ull;
    for (const vesk::BtlCharaWork& chara : b.battle->m_charas) {
        if (chara.inUse == 0) continue;
        digest = (digest ^ (chara.nearestOpponent & 0xFFFFu)) * 0x100000001B3ull;
    }
    state.counters["heap_per_frame"] = varo::bench::HeapPer(heapMade, static_cast<double>(state.iterations()));
    state.counters["nearest_digest"] = static_cast<double>(digest >> 12);
}
BENCHMARK(BM_BtlHatePass195)->Unit(benchmark::kMicrosecond);

// The same arithmetic over plain arrays: positions, sides and a 195 x 195 hate table.
void BM_PlainHateLoop195(benchmark::State& state) {
    std::vector<float> x(kFighters), y(kFighters, 0.0f), z(kFighters);
    std::vector<uint8_t> enemy(kFighters);
    std::vector<float> hate(kFighters * kFighters, 2.0f);
    std::vector<int32_t> target(kFighters), nearest(kFighters);
    for (uint32_t i = 0; i < kFighters; ++i) {
        x[i] = GridX(i);
        z[i] = GridZ(i);
        enemy[i] = i % 2 == 0 ? 1 : 0;
    }
    const float decay = vesk::GetBattleGlobalParam().decHate * kDt;
    for (auto _ : state) {
        for (uint32_t c = 0; c < kFighters; ++c) {
            int32_t best = -1;
            float bestHate = -1.0f;
            int32_t near = -1;
            float nearDistance = 0.0f;
            for (uint32_t r = 0; r < kFighters; ++r) {
                if (r == c || enemy[r] == enemy[c]) continue;
                const float dx = x[c] - x[r];
                const float dy = y[c] - y[r];
                const float dz = z[c] - z[r];
                const float d = dx * dx + dy * dy + dz * dz;
                if (near < 0 || d < nearDistance) {
                    near = static_cast<int32_t>(r);
                    nearDistance = d;
                }
                float& h = hate[c * kFighters + r];
                if (h > 0.0f) {
                    h -= decay;
                    if (h < 1.0f) h = 1.0f;
                }
                if (h > 0.0f && (best < 0 || h > bestHate)) {
                    best = static_cast<int32_t>(r);
                    bestHate = h;
                }
            }
            target[c] = best;
            nearest[c] = near;
        }
        benchmark::DoNotOptimize(target.data());
        benchmark::DoNotOptimize(nearest.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_PlainHateLoop195)->Unit(benchmark::kMicrosecond);

}  // namespace
