// The battle AI's think cycle for a full battle: 195 AI-driven characters (97 enemies against 98
// party members), each with a think set of 96 commands whose condition records scan every
// opponent (target type 1, a distance limit) and run a short condition. Every frame every record
// is free to choose again, the worst case. The frame budget is 16.67 ms; the AI's share should
// stay under 1 ms. Allocations per frame are counted (none are expected), and the commands the
// frames issue are folded into a digest: a faster think pass must leave it unchanged.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/registration.h"
#include "engine/object/object.h"
#include "engine/object/object_inline.h"
#include "engine/runtime/random_channels.h"
#include "game/battle/battle_manager.h"
#include "game/battle/ai/btl_ai_records.h"
#include "game/data/battle/battle_ai_table.h"
#include "game/data/game_data_root.h"
#include "game/save/game_data_container.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"
#include "bench/support/bench_world.h"
#include "bench/support/heap_count.h"

namespace {

constexpr uint32_t kCharas = 195;
constexpr uint32_t kSlots = 96;
constexpr uint32_t kThinkSet = 77;
constexpr float kDt = 1.0f / 60.0f;

varo::bench::CountingAreaAllocator g_benchAllocator;
uint32_t g_issued = 0;
uint64_t g_digest = 0;

bool BenchCanAct(uint32_t) { return true; }
uint32_t BenchIssue(const vesk::BtlAiCmdRequestBlock* block) {
    ++g_issued;
    // FNV-1a over who does what to whom (by slot: handles carry serials that differ per run).
    for (uint32_t word : {block->charaHandle & 0xFFFFu, block->cmdId, block->targetHandle & 0xFFFFu, block->targetKind}) {
        for (int i = 0; i < 4; ++i) g_digest = (g_digest ^ ((word >> (8 * i)) & 0xFFu)) * 0x100000001B3ull;
    }
    return 0;
}
bool BenchLookup(uint32_t id, vesk::BtlAiCmdFacts* out) {
    if (id < 0x1000 || id >= 0x1000 + kSlots) return false;
    out->found = 1;
    out->targetClass = 3;  // the opponents
    return true;
}

// {kind 0, length, block}: one literal of two units, true.
const uint8_t kTrueCode[] = {0, 8, 0, 0, 6, 2, 50, 0, 0, 0, 1};

struct Battle {
    std::unique_ptr<vesk::CScnGameWorld> world;
    std::unique_ptr<vesk::CBattleManager> battle;
    std::vector<vesk::BattleAiCondition> conditions;
    std::vector<vesk::BattleAiCmdData> entries;
    vesk::BattleAiCmdInfo thinkSet{};
    bool ok = false;

    Battle() {
        if (!varo::bench::SetUpBenchWorld(g_benchAllocator, world)) return;
        conditions.resize(kSlots);
        entries.resize(kSlots);
        for (uint32_t i = 0; i < kSlots; ++i) {
            vesk::BattleAiCondition& c = conditions[i];
            c = vesk::BattleAiCondition{};
            for (float& f : c.floats) f = -1.0f;
            c.floats[4] = 40.0f + static_cast<float>(i % 8);  // maximum distance
            c.flag10 = 1;  // repeats allowed
            c.flag9 = 1;  // no cool-down
            c.value14 = 1;  // every candidate
            c.condition = reinterpret_cast<const vesk::ConditionBuffer*>(kTrueCode);
            vesk::BattleAiCmdData& e = entries[i];
            e = vesk::BattleAiCmdData{};
            e.value1 = 0x1000 + i;
            e.value5 = static_cast<uint16_t>(1 + i % 5);
            e.condition = &c;
        }
        thinkSet = vesk::BattleAiCmdInfo{kThinkSet, entries.data(), static_cast<uint8_t>(kSlots)};
        vesk::GDSBattleAI* common = vesk::GetGameDataRoot()->GetTable<vesk::GDSBattleAI>(vesk::GameDataSlot::BattleAI);
        common->m_cmdInfos.Init(&thinkSet, 1);
        common->MarkLoaded(nullptr, 0);
        battle = std::make_unique<vesk::CBattleManager>();
        vesk::SetBattleManager(battle.get());
        if (!battle->m_aiTable.Init()) return;
        battle->m_aiTable.SetCallbacks(&BenchCanAct, &BenchIssue);
        battle->m_aiTable.SetCmdLookup(&BenchLookup);
        vesk::CMapObjectManager& objects = world->GetMapObjects();
        for (uint32_t i = 0; i < kCharas; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "bench_ai_%03u", i);
            vesk::MAP_OBJECT_DESC desc;
            desc.name = name;
            const uint32_t object = objects.CreateMapObject(desc);
            vesk::MapObject* record = objects.FindMapObjectByHandle(object);
            if (record == nullptr) return;
            record->position = varo::TVector3(static_cast<float>(i % 15) * 2.0f, 0.0f, static_cast<float>(i / 15) * 2.0f);
            const uint32_t handle = battle->AddEnemyChara(object, 0);
            vesk::BtlCharaWork* chara = battle->GetChara(handle);
            if (chara == nullptr) return;
            chara->sideFlags = i % 2 == 0 ? vesk::kBtlSideStandard : vesk::kBtlSideParty;
            chara->active = 1;
            chara->aiHandle = battle->m_aiTable.Create(vesk::BtlAiCreateRequest{object, handle, 0, 0});
            vesk::BtlAiChara* ai = battle->m_aiTable.Get(chara->aiHandle);
            if (ai == nullptr) return;
            ai->thinkSetIds[0] = kThinkSet;
            ai->SelectThinkSet();
            if (ai->think.slotCount != kSlots) return;
        }
        varo::SeedRandomChannels(11);
        ok = true;
    }
    ~Battle() {
        if (battle != nullptr) battle->m_aiTable.Clear();
        vesk::SetBattleManager(nullptr);
        battle.reset();
        if (vesk::GDSBattleAI* common =
                vesk::GetGameDataRoot() != nullptr
                    ? vesk::GetGameDataRoot()->GetTable<vesk::GDSBattleAI>(vesk::GameDataSlot::BattleAI)
                    : nullptr) {
            common->m_cmdInfos.Init(nullptr, 0);
            common->ClearLoaded();
        }
        varo::bench::TearDownBenchWorld(world);
    }
};

void BM_BtlAiThink195(benchmark::State& state) {
    // The digest of a fixed number of frames from a fresh battle, comparable between builds.
    double digest = 0.0;
    {
        Battle replay;
        if (replay.ok) {
            vesk::UpdateBtlAiPass(*replay.battle, kDt);
            g_digest = 0xCBF29CE484222325ull;
            for (int frame = 0; frame < 100; ++frame) vesk::UpdateBtlAiPass(*replay.battle, kDt);
            digest = static_cast<double>(g_digest >> 12);
        }
    }
    Battle b;
    if (!b.ok) {
        state.SkipWithError("the battle could not be set up");
        return;
    }
    vesk::UpdateBtlAiPass(*b.battle, kDt);  // first frame: activation
    const uint64_t areaBefore = varo::bench::g_areaAllocations.load();
    varo::bench::HeapCountScope heap;
    g_issued = 0;
    g_digest = 0xCBF29CE484222325ull;
    for (auto _ : state) vesk::UpdateBtlAiPass(*b.battle, kDt);
    const uint64_t heapMade = heap.Stop();
    const double frames = static_cast<double>(state.iterations());
    state.counters["heap_per_frame"] = varo::bench::HeapPer(heapMade, frames);
    state.counters["area_per_frame"] =
        static_cast<double>(varo::bench::g_areaAllocations.load() - areaBefore) / (frames > 0 ? frames : 1);
    state.counters["commands_per_frame"] = static_cast<double>(g_issued) / (frames > 0 ? frames : 1);
    state.counters["digest_100_frames"] = digest;
}
BENCHMARK(BM_BtlAiThink195)->Unit(benchmark::kMillisecond);

}  // namespace
