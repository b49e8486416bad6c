// Creating and releasing 10,000 objects: pooled plain objects against new/delete, and registered
// properties from their class pool against memory-area allocation.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "engine/foundation/memory/allocator.h"
#include "engine/object/class_registry.h"
#include "engine/object/object.h"
#include "bench/support/heap_count.h"

namespace {

constexpr int kCount = 10000;
constexpr uint8_t kArea = 15;

// A malloc-backed area for the benchmark.
varo::bench::CountingAreaAllocator g_allocator;

struct AreaScope {
    AreaScope() {
        varo::IAllocator* entries[varo::kAreaCount] = {};
        entries[kArea] = &g_allocator;
        varo::InstallAllocatorTable(entries);
        root = new varo::CObject(0, "root", nullptr);
    }
    ~AreaScope() {
        delete root;
        varo::ResetObjectRoots();
        varo::ResetAllAllocators();
    }
    varo::CObject* root = nullptr;
};

void BM_PooledObjects(benchmark::State& state) {
    AreaScope scope;
    varo::CreateObjectPool(kArea, kCount);
    std::vector<varo::CObject*> objects(kCount);
    for (auto _ : state) {
        for (auto& o : objects) o = varo::CreatePooledObject(kArea, "o", scope.root, 0);
        for (auto* o : objects) varo::CObject::Delete(o);
    }
    varo::ReleaseObjectPool();
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_PooledObjects);

void BM_NewDeleteObjects(benchmark::State& state) {
    AreaScope scope;
    std::vector<varo::CObject*> objects(kCount);
    for (auto _ : state) {
        for (auto& o : objects) o = new varo::CObject(0, "o", scope.root);
        for (auto* o : objects) delete o;
    }
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_NewDeleteObjects);

class CBenchRegistered : public varo::TAddPropertyCreator<CBenchRegistered, varo::CProperty> {
public:
    int32_t m_value = 0;
};

// Registered properties created on one owner and removed again; state.range(0) = 1: from the class
// pool, 0: from the memory area.
void BM_RegisteredProperties(benchmark::State& state) {
    AreaScope scope;
    varo::ClassRegistryList list;
    varo::ClassRegistration registration;
    varo::RegisterClassPool(list, &registration, "CBenchRegistered", &CBenchRegistered::Create,
                            sizeof(CBenchRegistered), 0);
    if (state.range(0) != 0) registration.m_pool.Create(kArea, kCount);
    varo::CObject owner(0, "owner", scope.root);
    std::vector<varo::CProperty*> links(kCount);
    for (auto _ : state) {
        for (auto& l : links) l = varo::CreateFromRegistration(&owner, kArea, &registration);
        // Newest first: each one is the front of the owner's list.
        for (auto it = links.rbegin(); it != links.rend(); ++it) owner.RemoveProperty(*it);
    }
    varo::ReleaseAllClassPools(list);
    state.SetItemsProcessed(state.iterations() * kCount);
}
BENCHMARK(BM_RegisteredProperties)->Arg(1)->Arg(0);

}  // namespace
