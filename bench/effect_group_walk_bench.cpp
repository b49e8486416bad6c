// The effect manager's flag change by tag: the walk of the whole object tree from the top root,
// over trees of 1,000 and 10,000 objects (every fourth one tagged), against a scan of a flat array
// of the same objects doing the same test and flag change.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/foundation/memory/allocator.h"
#include "engine/object/object.h"
#include "engine/object/object_flags.h"
#include "bench/support/heap_count.h"
#include "game/effect/game_effect_manager.h"

namespace {

constexpr uint8_t kArea = 15;
constexpr uint32_t kTag = 0x8;

varo::bench::CountingAreaAllocator g_groupWalkAllocator;

// A root with one branch per 16 objects, each branch holding 15 leaves.
struct GroupWalkTree {
    explicit GroupWalkTree(int count) {
        varo::IAllocator* entries[varo::kAreaCount] = {};
        entries[kArea] = &g_groupWalkAllocator;
        varo::InstallAllocatorTable(entries);
        root = new varo::CObject(0, "root", nullptr);
        for (int made = 0; made < count;) {
            auto* branch = new varo::CObject(0, "branch", root);
            all.push_back(branch);
            ++made;
            for (int leaf = 0; leaf < 15 && made < count; ++leaf, ++made) all.push_back(new varo::CObject(0, "leaf", branch));
        }
        for (size_t i = 0; i < all.size(); ++i) all[i]->SetTag(i % 4 == 0 ? kTag : 0x10);
    }
    ~GroupWalkTree() {
        delete root;
        varo::ResetObjectRoots();
        varo::ResetAllAllocators();
    }
    varo::CObject* root = nullptr;
    std::vector<varo::CObject*> all;
};

void BM_SetObjectFlagsByGroup(benchmark::State& state) {
    GroupWalkTree tree(static_cast<int>(state.range(0)));
    bool set = false;
    for (auto _ : state) {
        vesk::GetEffectManager().SetObjectFlagsByGroup({varo::kObjectEnable2, static_cast<uint8_t>(set ? 1 : 0), kTag});
        set = !set;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SetObjectFlagsByGroup)->Arg(1000)->Arg(10000);

void BM_FlatArrayFlagScan(benchmark::State& state) {
    GroupWalkTree tree(static_cast<int>(state.range(0)));
    bool set = false;
    for (auto _ : state) {
        for (varo::CObject* o : tree.all) {
            if ((o->GetTag() & (kTag | 1u)) != 0) o->SetFlag(varo::kObjectEnable2, set);
        }
        set = !set;
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_FlatArrayFlagScan)->Arg(1000)->Arg(10000);

}  // namespace
