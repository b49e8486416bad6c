// The walking routines for a full battle: 195 AI-driven characters (97 enemies against 98 party
// members), each running one behaviour routine per frame against an opponent: the steered
// approach, the curve, the arc and the circling in turn, restarted whenever one ends. The scene
// has no physics record, so every probe answers at once: this measures the routines' own work
// (lookups, obstacle query over the command objects, steering and the move requests). The
// frame budget is 16.67 ms; the routines' share should stay well under 1 ms. Allocations per
// frame are counted (none are expected).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "bench/support/bench_world.h"
#include "bench/support/heap_count.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "engine/object/object_inline.h"
#include "engine/object/property/param_value.h"
#include "engine/runtime/random_channels.h"
#include "game/battle/battle_manager.h"
#include "game/battle/ai/btl_ai_move.h"
#include "game/battle/ai/btl_ai_records.h"
#include "game/battle/ai/btl_ai_routines.h"
#include "game/battle/commands/btl_cmd_list.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/action/chara_ctrl_action.h"
#include "game/data/game_data_root.h"
#include "game/save/game_data_container.h"
#include "game/world/game_world.h"
#include "game/world/objects/map_object.h"

namespace {

using varo::operator""_h;

// Builds one battle of walkers on a grid and times how long it takes to step every walker's
// routine once. The constructor of RoutineBattle makes the characters, gives each a model, a
// control action and a routine, then links the targets. Frame calls the routines, and each result
// decides whether that walker starts afresh on the next frame. Models reach the battle code
// through a file-level table indexed by character slot, which the constructor fills and the
// destructor clears. The benchmark runs one frame before it starts counting allocations.
constexpr uint32_t kRoutineCharas = 195;
constexpr float kRoutineDt = 1.0f / 60.0f;
constexpr uint32_t kRoutineTypes[] = {vesk::AI_MOVE_APPROACH, vesk::AI_MOVE_CURVE_APPROACH, vesk::AI_MOVE_ARC,
                                      vesk::AI_MOVE_CIRCLE_TARGET};

varo::bench::CountingAreaAllocator g_routineAllocator;
// Indexed by the low 16 bits of a character's inUse value. Gaps hold null, and the table does not
// own the models.
std::vector<varo::CObject*> g_routineModels;

// Installed as the command owner model source. A slot beyond the table, or one never filled, gives
// null.
varo::CObject* RoutineBenchModel(const vesk::BtlCharaWork& chara) {
    const uint32_t slot = chara.inUse & 0xFFFFu;
    return slot < g_routineModels.size() ? g_routineModels[slot] : nullptr;
}

struct Walker {
    uint32_t handle = 0;
    vesk::AiMoveRoutine routine = nullptr;
    vesk::BtlAiMove move;
    vesk::CCharaCtrlAction* control = nullptr;
    // 1 tells the routine to begin a new run, 0 to carry on. It starts at 1 so that the first
    // frame begins one.
    uint8_t started = 1;
};

struct RoutineBattle {
    std::unique_ptr<vesk::CScnGameWorld> world;
    std::unique_ptr<vesk::CBattleManager> battle;
    std::vector<Walker> walkers;
    // Shared by all walkers; only the first two get values, the rest stay value-initialised.
    varo::ParamValue params[4] = {};
    vesk::BtlCmdOwnerModelFn previousSource = nullptr;
    // Set only at the very end of the constructor. Each early return leaves it false, and since
    // the constructor still completes, the destructor runs and undoes the partial setup.
    bool ok = false;

    RoutineBattle() {
        if (!varo::bench::SetUpBenchWorld(g_routineAllocator, world)) return;
        vesk::CompleteCharaCtrlActionClass();  // already complete when the start-up ran
        battle = std::make_unique<vesk::CBattleManager>();
        vesk::SetBattleManager(battle.get());
        if (!battle->CreateLists(7)) return;
        previousSource = vesk::SetBtlCmdOwnerModelSource(&RoutineBenchModel);
        params[0] = varo::ParamValue::Float(1.0f);
        params[1] = varo::ParamValue::Float(3.0f);
        vesk::CMapObjectManager& objects = world->GetMapObjects();
        walkers.resize(kRoutineCharas);
        for (uint32_t i = 0; i < kRoutineCharas; ++i) {
            char name[32];
            std::snprintf(name, sizeof name, "bench_walk_%03u", i);
            vesk::MAP_OBJECT_DESC desc;
            desc.name = name;
            const uint32_t object = objects.CreateMapObject(desc);
            vesk::MapObject* record = objects.FindMapObjectByHandle(object);
            if (record == nullptr) return;
            // Fifteen to a row, 3 apart: character 17 stands at x = 6, z = 3.
            record->position =
                varo::TVector3(static_cast<float>(i % 15) * 3.0f, 0.0f, static_cast<float>(i / 15) * 3.0f);
            record->charaSize.valid = 1;
            record->charaSize.radius = 0.5f;
            record->charaSize.height = 2.0f;
            const uint32_t handle = battle->AddEnemyChara(object, 0);
            vesk::BtlCharaWork* chara = battle->GetChara(handle);
            if (chara == nullptr) return;
            chara->sideFlags = i % 2 == 0 ? vesk::kBtlSideStandard : vesk::kBtlSideParty;
            // Must be the same mask as in RoutineBenchModel, or the lookup would miss the model
            // stored here.
            const uint32_t slot = chara->inUse & 0xFFFFu;
            if (g_routineModels.size() <= slot) g_routineModels.resize(slot + 1, nullptr);
            varo::CObject* model = varo::CreateObjectInArea<varo::CObject>(7, name, nullptr, 0);
            if (model == nullptr) return;
            model->SetFlag(static_cast<uint16_t>(varo::kObjectEnabled | varo::kObjectEnable2), true);
            g_routineModels[slot] = model;
            Walker& w = walkers[i];
            w.handle = handle;
            // The cast gives null if creation failed or made another class, which the check below
            // catches.
            w.control = dynamic_cast<vesk::CCharaCtrlAction*>(
                varo::CreateRegisteredObject(model, 7, "CCharaCtrlAction"_h));
            if (w.control == nullptr || vesk::FindOrAddCharaAction(model) == nullptr) return;
            // Fixed for the walker's life: 0 approaches, 1 curves, 2 arcs, 3 circles, 4 approaches
            // again.
            w.routine = vesk::FindAiMoveRoutine(kRoutineTypes[i % 4]);
            w.move.Setup(0, handle);
        }
        // Each character aims at its neighbour of the other side.
        for (uint32_t i = 0; i < kRoutineCharas; ++i) {
            // Needs a second loop because an even walker targets the next one, whose handle did
            // not exist yet in the first. Walkers 0 and 1 target each other, as do 2 and 3.
            Walker& w = walkers[i];
            w.move.current.targetHandle = walkers[i % 2 == 0 ? (i + 1) % kRoutineCharas : i - 1].handle;
            w.move.current.targetKind = 1;
        }
        // A fixed seed gives every newly built battle the same starting random state.
        varo::SeedRandomChannels(11);
        ok = true;
    }
    ~RoutineBattle() {
        if (previousSource != nullptr) vesk::SetBtlCmdOwnerModelSource(previousSource);
        g_routineModels.clear();
        // Cleared before the battle is destroyed, so the global pointer never refers to a dead
        // manager.
        vesk::SetBattleManager(nullptr);
        battle.reset();
        varo::bench::TearDownBenchWorld(world);
    }

    void Frame() {
        for (Walker& w : walkers) {
            if (w.move.moveTimer > 0.0f) w.move.moveTimer -= kRoutineDt;
            vesk::BtlAiRoutineContext context{&w.move, w.handle, kRoutineDt, w.started};
            const int32_t result = w.routine(&context, params);
            // Any result other than running, whatever the reason, restarts the routine next frame.
            w.started = result == vesk::kAiMoveRunning ? 0 : 1;
            w.control->ClearRequests();  // what the control-action update does with them
        }
    }
};

void BM_BtlAiRoutines195(benchmark::State& state) {
    RoutineBattle b;
    if (!b.ok) {
        state.SkipWithError("the battle could not be set up");
        return;
    }
    // Every routine's first start happens here, so one-off allocations stay out of the counts.
    b.Frame();
    const uint64_t areaBefore = varo::bench::g_areaAllocations.load();
    varo::bench::HeapCountScope heap;
    for (auto _ : state) b.Frame();
    // Stopped before the counters are filled in, so that work on them is not counted as the
    // frames' own.
    const uint64_t heapMade = heap.Stop();
    const double frames = static_cast<double>(state.iterations());
    state.counters["heap_per_frame"] = varo::bench::HeapPer(heapMade, frames);
    state.counters["area_per_frame"] =
        static_cast<double>(varo::bench::g_areaAllocations.load() - areaBefore) / (frames > 0 ? frames : 1);
}
BENCHMARK(BM_BtlAiRoutines195)->Unit(benchmark::kMillisecond);

}  // namespace
