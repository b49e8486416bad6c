// Objects and components: GetWorldMatrix on a cache hit against a recompute, a follower at the
// end of an attach chain four deep, one frame's walk of 10,000 components of 10 types over the
// nine phases (reported per component), and 1,000 to 16,000 components joining one type at once
// in reverse priority, sorted before the walk, against std::stable_sort of as many records.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/app/frame_loop.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/object/component.h"
#include "engine/object/component_type.h"
#include "engine/object/object.h"

namespace {

using namespace varo;

// Hands out 16-byte aligned blocks straight from the C heap and tracks nothing, so the size and
// count queries answer 0.
class MallocAllocator : public IAllocator {
public:
    void* Allocate(ALLOC_REQUEST& request) override {
        void* p = nullptr;
        // A zero-size request takes one byte, so a null result means that the allocation failed.
        return posix_memalign(&p, 16, request.size ? request.size : 1) == 0 ? p : nullptr;
    }
    uint32_t Free(void* pointer) override {
        std::free(pointer);
        return 0;
    }
    const char* GetName() const override { return "BENCH"; }
    uintptr_t GetBase() const override { return 0; }
    uint32_t GetSize() const override { return 0; }
    uint32_t GetUsedSize() const override { return 0; }
    uint32_t GetBlockCount() const override { return 0; }
    uint32_t GetLargestFree(uint32_t) const override { return 0; }
    uint32_t GetReserved1() const override { return 0; }
    uint32_t GetReserved2() const override { return 0; }
};

// ObjectWorld's destructor leaves the allocator table installed, so this object has to outlive
// each world; hence a global rather than a member.
MallocAllocator g_mallocAllocator;

// The object system on a malloc-backed area 7, torn down when the benchmark ends.
class ObjectWorld {
public:
    // The order matters: the area needs its allocator before the object system starts, and the
    // root object can be created only once that system runs.
    ObjectWorld() {
        IAllocator* entries[kAreaCount] = {};
        entries[kAreaConstant] = &g_mallocAllocator;
        InstallAllocatorTable(entries);
        InitObjectSystem(4096, 2560, 2560);
        m_root = CreateObjectInArea<CObject>(kAreaConstant, "rootObject", nullptr, 0);
    }
    // Teardown reverses the setup: the root is deleted while the object system is still up, and
    // the root records are reset last.
    ~ObjectWorld() {
        CObject::Delete(m_root);
        TermObjectSystem();
        ResetObjectRoots();
    }
    // Places the new object under the root. The benchmarks do not delete what they get from here;
    // they leave it to the world's teardown.
    CObject* Make(const char* name) { return CreateObjectInArea<CObject>(kAreaConstant, name, m_root, 0); }
    CObject* m_root;
};

void BM_WorldMatrixHit(benchmark::State& state) {
    ObjectWorld world;
    CObject* o = world.Make("hit");
    o->SetLocalPos(TVector3(1.0f, 2.0f, 3.0f));
    // This call pays for the first computation, so the timed loop finds the matrix already cached.
    o->GetWorldMatrix();
    for (auto _ : state) benchmark::DoNotOptimize(&o->GetWorldMatrix());
}
BENCHMARK(BM_WorldMatrixHit);

void BM_WorldMatrixMiss(benchmark::State& state) {
    ObjectWorld world;
    CObject* o = world.Make("miss");
    o->SetLocalRotXYZ(TVector3(0.1f, 0.2f, 0.3f));
    float x = 0.0f;
    for (auto _ : state) {
        x += 1.0f;
        // A new position each time makes the cached matrix stale. The cost of the setter is
        // therefore part of the measured time, together with the recompute.
        o->SetLocalPos(TVector3(x, 2.0f, 3.0f));
        benchmark::DoNotOptimize(&o->GetWorldMatrix());
    }
}
BENCHMARK(BM_WorldMatrixMiss);

// The head moves every iteration; the frame asks each link in order, head first.
void BM_AttachChain4(benchmark::State& state) {
    ObjectWorld world;
    const char* names[5] = {"head", "link1", "link2", "link3", "link4"};
    CObject* chain[5];
    for (int i = 0; i < 5; ++i) {
        chain[i] = world.Make(names[i]);
        // Each object hangs on the one before it, so five objects form four links and link4
        // depends on the head through all of them.
        if (i > 0) chain[i]->SetAttach(chain[i - 1], true, 0, false);
        chain[i]->SetLocalPos(TVector3(1.0f, 0.0f, 0.0f));
        chain[i]->GetWorldMatrix();
    }
    float x = 0.0f;
    for (auto _ : state) {
        x += 1.0f;
        chain[0]->SetLocalPos(TVector3(x, 0.0f, 0.0f));
        // Asking head first means that each object's parent is up to date when its own turn comes.
        // One iteration covers one move and five matrix queries.
        for (CObject* o : chain) benchmark::DoNotOptimize(&o->GetWorldMatrix());
    }
}
BENCHMARK(BM_AttachChain4);

// Each phase only bumps a counter, so what is timed is the walk and the dispatch rather than work
// in the components. The type is a borrowed pointer and must outlive the component.
class BenchComponent : public CComponent {
public:
    explicit BenchComponent(CComponentType* type) : m_type(type) {}
    CComponentType* GetComponentType() override { return m_type; }
    void UpdatePhase01() override { ++m_calls; }
    void UpdatePhase02() override { ++m_calls; }
    void UpdatePhase04() override { ++m_calls; }
    void UpdatePhase08() override { ++m_calls; }
    void UpdatePhase10() override { ++m_calls; }
    void UpdatePhase20() override { ++m_calls; }
    void UpdatePhase40() override { ++m_calls; }
    void UpdatePhase80() override { ++m_calls; }
    void UpdatePhase100() override { ++m_calls; }
    CComponentType* m_type;
    uint32_t m_calls = 0;
};

void BM_FrameWalk10kComponents(benchmark::State& state) {
    ObjectWorld world;
    constexpr int kTypes = 10;
    constexpr int kComponents = 10000;
    const char* typeNames[kTypes] = {"BenchT0", "BenchT1", "BenchT2", "BenchT3", "BenchT4",
                                     "BenchT5", "BenchT6", "BenchT7", "BenchT8", "BenchT9"};
    // Components keep raw pointers to their types, so each type is allocated separately and its
    // address survives the vector's growth.
    std::vector<std::unique_ptr<CComponentType>> types;
    for (const char* name : typeNames) types.push_back(std::make_unique<CComponentType>(name, kAllPhases));
    std::vector<CObject*> owners;
    for (int i = 0; i < 100; ++i) owners.push_back(world.Make("owner"));
    std::vector<std::unique_ptr<BenchComponent>> components;
    for (int i = 0; i < kComponents; ++i) {
        // The index modulo 10 deals 1,000 components to each type.
        auto c = std::make_unique<BenchComponent>(types[i % kTypes].get());
        // There are 100 owners, so each gets 100 components, all of one type because 10 divides
        // 100: owner 37 holds components 37, 137, 237 and so on, all of BenchT7.
        c->SetObject(owners[i % owners.size()]);
        c->Register();
        components.push_back(std::move(c));
    }
    RunFrame(1.0f / 60.0f);  // the first frame sorts and reports activity
    for (auto _ : state) RunFrame(1.0f / 60.0f);
    // The flags turn the count into time divided by iterations times components. A frame of 50
    // microseconds would show as 5 nanoseconds per component, covering all nine phases together.
    state.counters["time_per_component"] =
        benchmark::Counter(static_cast<double>(kComponents),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // Components leave their types and owners before they are destroyed, and the types go after
    // them because the components point at them. The world, declared first, is torn down last.
    for (auto& c : components) c->Detach();
    components.clear();
    types.clear();
}
BENCHMARK(BM_FrameWalk10kComponents)->Unit(benchmark::kMicrosecond);

// The anchor of the frame walk: the same components' nine phase calls made directly, one
// virtual call each, without types, activity or time factors.
void BM_PlainVirtualWalk10k(benchmark::State& state) {
    constexpr int kComponents = 10000;
    CComponentType type("BenchPlain", kAllPhases);
    std::vector<std::unique_ptr<BenchComponent>> components;
    // These components are never registered and have no owner, so no object world is needed; the
    // type only fills the constructor's argument.
    for (int i = 0; i < kComponents; ++i) components.push_back(std::make_unique<BenchComponent>(&type));
    for (auto _ : state) {
        // The outer loop runs over phases and the inner one over components, which makes 90,000
        // calls per iteration. Phase 20 comes before phase 10 in this list.
        for (ComponentPhaseCall call :
             {&CComponent::UpdatePhase01, &CComponent::UpdatePhase02, &CComponent::UpdatePhase04,
              &CComponent::UpdatePhase08, &CComponent::UpdatePhase20, &CComponent::UpdatePhase10,
              &CComponent::UpdatePhase40, &CComponent::UpdatePhase80, &CComponent::UpdatePhase100}) {
            // A call through a pointer to a virtual member still dispatches virtually, so it
            // reaches BenchComponent's override.
            for (auto& c : components) (c.get()->*call)();
        }
    }
    state.counters["time_per_component"] =
        benchmark::Counter(static_cast<double>(kComponents),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_PlainVirtualWalk10k)->Unit(benchmark::kMicrosecond);

// Shared by the join benchmark and its std::stable_sort anchor, so that their rows have the same
// counts and can be compared one to one.
void JoinArgs(benchmark::internal::Benchmark* b) {
    b->Arg(1000)->Arg(4000)->Arg(16000)->ArgName("components")->Unit(benchmark::kMicrosecond);
}

// Each round: every component joins (lowest priority first, so each belongs before all the
// others), the type sorts them once, and they leave again.
void BM_ComponentsJoinAtOnce(benchmark::State& state) {
    ObjectWorld world;
    const auto count = static_cast<int>(state.range(0));
    CComponentType type("BenchJoin", kPhase01);
    std::vector<CObject*> owners;
    for (int i = 0; i < 16; ++i) owners.push_back(world.Make("owner"));
    std::vector<std::unique_ptr<BenchComponent>> components;
    for (int i = 0; i < count; ++i) {
        auto c = std::make_unique<BenchComponent>(&type);
        c->SetObject(owners[static_cast<size_t>(i) % owners.size()]);
        // Priorities are distinct and fall with the index: with 1,000 components the first gets
        // 1000 and the last gets 1.
        c->SetPriority(count - i);
        components.push_back(std::move(c));
    }
    for (auto _ : state) {
        for (auto& c : components) c->Register();
        // Sorting is called explicitly, so its cost falls inside the timed part without running a
        // frame.
        type.SortComponents();
        // Leaving and taking an owner again only prepare the next round, so the clock stops for
        // them.
        state.PauseTiming();
        for (size_t i = 0; i < components.size(); ++i) {
            components[i]->Detach();  // lets go of its owner too
            // The same index rule as in the setup gives each component its former owner, so each
            // round starts from the same state.
            components[i]->SetObject(owners[i % owners.size()]);
        }
        state.ResumeTiming();
    }
    state.counters["time_per_component"] =
        benchmark::Counter(static_cast<double>(count),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ComponentsJoinAtOnce)->Apply(JoinArgs);

// The anchor: the same number of (priority, depth, pointer) records in reverse order, stably sorted.
void BM_StableSortJoinRecords(benchmark::State& state) {
    // Stands in for the sort key of a joined component; the pointer stays null and only adds its
    // size to what the sort has to move.
    struct Record {
        int32_t priority;
        int32_t depth;
        void* component;
    };
    const auto count = static_cast<int>(state.range(0));
    std::vector<Record> source;
    for (int i = 0; i < count; ++i) source.push_back({count - i, 1, nullptr});
    std::vector<Record> records;
    for (auto _ : state) {
        // Restores the reversed order, as later rounds would otherwise sort data already in order.
        // The copy is timed, but after the first round it reuses the vector's storage.
        records = source;
        std::stable_sort(records.begin(), records.end(), [](const Record& a, const Record& b) {
            // Depth decides only between equal priorities. Here the priorities are all distinct,
            // so the comparison ends at the first key.
            return a.priority != b.priority ? a.priority < b.priority : a.depth < b.depth;
        });
        benchmark::DoNotOptimize(records.data());
    }
    state.counters["time_per_component"] =
        benchmark::Counter(static_cast<double>(count),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_StableSortJoinRecords)->Apply(JoinArgs);

}  // namespace
