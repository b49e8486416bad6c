// The action update of 512 characters with their action parameters and an action set of standing,
// walking and running, without animation or physics: each frame every character's decision,
// change and current action (multi-motion weights, movement and turning, run lean) run on a
// goal that swings round it, walking and running in turn. The frame budget is 16.67 ms and the
// characters' share should stay under 1 ms. Allocations per frame are counted, from the memory
// areas and from the C++ heap (none are expected).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "engine/foundation/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/math.h"
#include "engine/foundation/registration.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "engine/object/object_inline.h"
#include "game/chara/chara_act_param.h"
#include "game/chara/chara_action.h"
#include "game/chara/chara_param.h"
#include "game/data/act_cfg.h"
#include "tools/cfgwriter/writer.h"

namespace {

std::atomic<uint64_t> g_areaAllocations{0};
std::atomic<uint64_t> g_heapAllocations{0};
std::atomic<bool> g_countHeap{false};

}  // namespace

// The heap is counted by replacing the global operator new, which the address sanitizer's own
// replacement does not allow: a sanitized build reports -1 heap allocations.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kHeapCounted = false;
#else
constexpr bool kHeapCounted = true;
void* operator new(std::size_t size) {
    if (g_countHeap.load(std::memory_order_relaxed)) ++g_heapAllocations;
    if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
    std::abort();
}
void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
#endif

namespace {

using varo::operator""_h;

class BenchAllocator : public varo::IAllocator {
public:
    void* Allocate(varo::ALLOC_REQUEST& r) override {
        ++g_areaAllocations;
        return std::aligned_alloc(16, (r.size + 15) & ~uint64_t{15});
    }
    uint32_t Free(void* p) override {
        std::free(p);
        return 1;
    }
    const char* GetName() const override { return "BENCH"; }
    uintptr_t GetBase() const override { return 0; }
    uint32_t GetSize() const override { return 0xFFFFFFFFu; }
    uint32_t GetUsedSize() const override { return 0; }
    uint32_t GetBlockCount() const override { return 0; }
    uint32_t GetLargestFree(uint32_t) const override { return 0xFFFFFFFFu; }
    uint32_t GetReserved1() const override { return 0; }
    uint32_t GetReserved2() const override { return 0; }
};

BenchAllocator g_allocator;
constexpr uint32_t kActionCharas = 512;
constexpr uint8_t kActionArea = 7;
constexpr float kActionDt = 1.0f / 60.0f;

std::vector<uint8_t> MakeActionSetImage() {
    cfgw::Writer w;
    w.Entry("ACT_LIST_BEGIN").Int(8);
    for (const char* name : {"STAND", "WALK", "RUN_IN", "RUN", "RUN_OUT"}) {
        w.Entry("SET_ACT_BEGIN").Str(name);
        w.Entry("MOT_NAME").Str(name);
        w.Entry("SET_ACT_END");
    }
    w.Entry("ACT_LIST_END");
    return w.Build();
}

void ActionFrame(std::vector<vesk::CCharaAction*>& actions, uint32_t frame) {
    const float swing = static_cast<float>(frame) * 0.02f;
    const uint8_t level = (frame & 128) != 0 ? 3 : 2;
    for (uint32_t i = 0; i < actions.size(); ++i) {
        vesk::CCharaAction* a = actions[i];
        vesk::ActionFrameState& f = a->FrameState();
        const float yaw = swing + static_cast<float>(i) * 0.1f;
        f.condition.moveLv = level;
        f.goalPosition = varo::AddVec3(f.position, varo::TVector3(std::sin(yaw) * 5.0f, 0.0f, std::cos(yaw) * 5.0f));
        f.wantedRotation.y = yaw;
        f.rotation = a->m_CurrentRot;
        vesk::InitActionPart(a->RequestPart());
        a->RequestPart().category = a->GetIncoming().category;
        a->TakeHitReactions();
        if (a->DecideAction()) a->ChangeAction();
        if (a->GetCurrentPart().actionId != 0) a->UpdateCurrentAction(kActionDt);
    }
}

void BM_ActionUpdate(benchmark::State& state) {
    varo::IAllocator* entries[varo::kAreaCount] = {};
    for (varo::IAllocator*& e : entries) e = &g_allocator;
    varo::InstallAllocatorTable(entries);
    if (varo::RunStartupRegistration().status != varo::StartupStatus::kOk ||
        !varo::InitObjectSystem(4096, 64, 64)) {
        state.SkipWithError("no object system");
        return;
    }
    const std::vector<uint8_t> image = MakeActionSetImage();
    auto set = std::make_unique<vesk::CActCfg>("bench_act"_h);
    set->SetAreaId(kActionArea);
    std::vector<vesk::CCharaAction*> actions;
    bool ready = vesk::LoadActCfg(set.get(), 0, image.data(), static_cast<uint32_t>(image.size()));
    set->m_loaded = 1;
    for (uint32_t i = 0; ready && i < kActionCharas; ++i) {
        varo::CObject* owner = varo::CreateObjectInArea<varo::CObject>(kActionArea, "chara", nullptr, 0);
        if (owner == nullptr) {
            ready = false;
            break;
        }
        owner->SetLocalPos(varo::TVector3(static_cast<float>(i % 32) * 2.0f, 0.0f, static_cast<float>(i / 32) * 2.0f));
        auto* param = dynamic_cast<vesk::CCharaParam*>(varo::CreateRegisteredObject(owner, kActionArea, "CCharaParam"_h));
        vesk::CCharaAction* action = vesk::FindOrAddCharaAction(owner);
        if (param == nullptr || vesk::FindOrAddCharaActParam(owner) == nullptr || action == nullptr) {
            ready = false;
            break;
        }
        action->Setup();
        action->SetActCfg(set.get());
        action->FrameState().position = owner->GetLocalPos();
        actions.push_back(action);
    }
    if (!ready) {
        state.SkipWithError("no characters");
    } else {
        uint32_t frame = 0;
        for (int i = 0; i < 8; ++i) ActionFrame(actions, frame++);
        const uint64_t areaBefore = g_areaAllocations.load();
        const uint64_t heapBefore = g_heapAllocations.load();
        g_countHeap = true;
        for (auto _ : state) ActionFrame(actions, frame++);
        g_countHeap = false;
        const double frames = static_cast<double>(state.iterations());
        state.counters["area_allocations_per_frame"] = static_cast<double>(g_areaAllocations.load() - areaBefore) / frames;
        state.counters["heap_allocations_per_frame"] =
            kHeapCounted ? static_cast<double>(g_heapAllocations.load() - heapBefore) / frames : -1.0;
    }
    if (varo::CObject* root = varo::GetRootObject()) varo::CObject::Delete(root);
    varo::FlushPendingDeletes();
    set->Release();
    set.reset();
    varo::TermObjectSystem();
    varo::ResetObjectRoots();
    varo::ResetAllAllocators();
}
BENCHMARK(BM_ActionUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
