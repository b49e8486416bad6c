// 512 characters through one frame of their action player: the hit intake, the decision from the
// movement request (stand, walk and run by turns, with a turn now and then and a hit every so
// often), the change into the decided action and the current action's update (movement,
// blending, lean). The characters hold one small action set and no animation, so no motion
// plays, and since no motion started every decision replaces the current action: each frame is
// the worst case of 512 changes (the "changes_per_frame" counter shows it). This is the player's
// own share of the frame, which should stay under 1 ms of the 16.67 ms budget in the optimised
// build. Allocations per frame are counted, from the memory areas and from the C++ heap (none are
// expected).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "engine/object/object_inline.h"
#include "game/chara/action/chara_act_param.h"
#include "game/chara/action/chara_action.h"
#include "game/chara/chara_param.h"
#include "game/data/battle/act_cfg.h"
#include "game/data/battle/act_condition.h"
#include "tools/cfgwriter/writer.h"
#include "bench/support/heap_count.h"

namespace {


}  // namespace

namespace {

using varo::operator""_h;

constexpr uint32_t kActionCharas = 512;
constexpr uint8_t kActionArea = 7;
constexpr float kActionDt = 1.0f / 60.0f;

// The set every character holds: the locomotion actions, a turn, a damage with its knock-back
// and an interpolation table.
std::vector<uint8_t> MakeActionSetImage() {
    cfgw::Writer w;
    w.Entry("SET_ACT_FLAG").Str("ENABLE_CIRCLE");
    w.Entry("ACT_LIST_BEGIN").Int(16);
    const struct {
        const char* name;
        const char* motion;
    } actions[] = {{"STAND", "idle"}, {"WALK", "walk"},   {"RUN_IN", "run_in"}, {"RUN", "run"},
                   {"RUN_OUT", "run_out"}, {"CIRCLE", "circle"}, {"DAMAGE", "dmg"}, {"TURN", "turn"}};
    for (const auto& a : actions) {
        w.Entry("SET_ACT_BEGIN").Str(a.name);
        w.Entry("MOT_NAME").Str(a.motion);
        w.Entry("SET_ACT_END");
    }
    w.Entry("ACT_LIST_END");
    w.Entry("ACT_INTERP_LIST_BEGIN").Int(2).Int(1);
    w.Entry("ACT_INTERP_ACT").Str("STAND").Str("WALK").Float(8.0f);
    w.Entry("ACT_INTERP_ACT").Str("WALK").Str("").Float(6.0f);
    w.Entry("ACT_INTERP_LIST_END");
    w.Entry("ACT_KNOCK_BACK_PARAM_BEGIN").Int(2);
    w.Entry("ACT_KNOCK_BACK_PARAM").Int(1).Float(0.5f).Float(0.2f);
    w.Entry("ACT_KNOCK_BACK_PARAM").Int(2).Float(1.0f).Float(0.25f);
    w.Entry("ACT_KNOCK_BACK_PARAM_END");
    return w.Build();
}

// One frame of one character's player, in the update's order; true when its action changed.
bool ActionFrame(vesk::CCharaAction& action, uint32_t index, uint32_t frame) {
    vesk::ActionFrameState& f = action.FrameState();
    const uint32_t phase = (frame + index * 7) / 45;
    f.condition.moveLv = static_cast<uint8_t>(1 + phase % 3);
    f.wantedRotation.y = (phase % 5 == 4) ? 2.5f : 0.0f;
    f.wantedRotationSet = 1;
    f.moveDir = varo::TVector3(0.0f, 0.0f, f.condition.moveLv > 1 ? 1.0f : 0.0f);
    f.motionLoopEnd = (frame & 31) == 0 ? 1 : 0;
    if ((frame + index) % 97 == 0) {
        vesk::HitReactionRequest hit;
        hit.reactionKind = 1;
        hit.damageLevel = 1 + static_cast<uint8_t>(index % 2);
        hit.directionMode = 2;
        hit.hitYawOrX = 1.0f;
        action.AddHitReaction(hit);
    }
    vesk::ActionPart& request = action.RequestPart();
    if (request.serial == 0 || request.actionId == 0) {
        vesk::InitActionPart(request);
        request.category = action.GetIncoming().category != 0 ? action.GetIncoming().category : vesk::kActCategoryMove;
    }
    action.TakeHitReactions();
    if (request.category != 0) action.DecideAction();
    const bool changed = request.actionId != 0 && action.ChangeAction();
    if (action.GetCurrentPart().actionId != 0) action.UpdateCurrentAction(kActionDt);
    return changed;
}

void RunActionFrames(benchmark::State& state) {
    varo::bench::InstallCountingAllocators();
    if (varo::RunStartupRegistration().status != varo::StartupStatus::kOk ||
        !varo::InitObjectSystem(4096, 64, 64)) {
        state.SkipWithError("no object system");
        return;
    }
    const std::vector<uint8_t> image = MakeActionSetImage();
    auto set = std::make_unique<vesk::CActCfg>("bench_act"_h);
    set->SetAreaId(kActionArea);
    std::vector<vesk::CCharaAction*> actions;
    bool made = vesk::LoadActCfg(set.get(), 0, image.data(), static_cast<uint32_t>(image.size()));
    set->m_loaded = 1;
    for (uint32_t i = 0; made && i < kActionCharas; ++i) {
        varo::CObject* owner = varo::CreateObjectInArea<varo::CObject>(kActionArea, "chara", nullptr, 0);
        made = owner != nullptr;
        if (!made) break;
        owner->SetLocalPos(varo::TVector3(static_cast<float>(i % 32) * 2.0f, 0.0f, static_cast<float>(i / 32) * 2.0f));
        made = varo::CreateRegisteredObject(owner, kActionArea, "CCharaParam"_h) != nullptr &&
               vesk::FindOrAddCharaActParam(owner) != nullptr;
        vesk::CCharaAction* action = made ? vesk::FindOrAddCharaAction(owner) : nullptr;
        made = action != nullptr;
        if (made) {
            action->Setup();
            made = action->SetActCfg(set.get());
            actions.push_back(action);
        }
    }
    if (!made) {
        state.SkipWithError("no characters");
    } else {
        uint32_t frame = 0;
        for (int i = 0; i < 8; ++i, ++frame)
            for (uint32_t c = 0; c < kActionCharas; ++c) ActionFrame(*actions[c], c, frame);
        const uint64_t areaBefore = varo::bench::g_areaAllocations.load();
        uint64_t changes = 0;
        varo::bench::HeapCountScope heap;
        for (auto _ : state) {
            for (uint32_t c = 0; c < kActionCharas; ++c) changes += ActionFrame(*actions[c], c, frame) ? 1 : 0;
            ++frame;
        }
        const uint64_t heapMade = heap.Stop();
        const double frames = static_cast<double>(state.iterations());
        state.counters["changes_per_frame"] = static_cast<double>(changes) / frames;
        state.counters["area_allocations_per_frame"] =
            static_cast<double>(varo::bench::g_areaAllocations.load() - areaBefore) / frames;
        state.counters["heap_allocations_per_frame"] =
            varo::bench::HeapPer(heapMade, frames);
    }
    if (varo::CObject* root = varo::GetRootObject()) varo::CObject::Delete(root);
    varo::FlushPendingDeletes();
    set->Release();
    set.reset();
    varo::TermObjectSystem();
    varo::ResetObjectRoots();
    varo::ResetAllAllocators();
}

void BM_ActionUpdate512(benchmark::State& state) {
    RunActionFrames(state);
}
BENCHMARK(BM_ActionUpdate512)->Unit(benchmark::kMicrosecond);

}  // namespace
