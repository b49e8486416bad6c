// Loading property data files whose groups nest deep or stand side by side by the thousand (the
// shapes a damaged or hostile file can take): the cost per group must stay flat as the count
// grows (each group head finds its element number without walking the list back).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/foundation/memory/allocator.h"
#include "engine/object/property/property_file.h"
#include "tools/cfgwriter/writer.h"
#include "bench/support/heap_count.h"

namespace {

using namespace varo;

constexpr uint8_t kArea = 37;

// One class of `groups` group heads: nested each inside the one before, or side by side with
// names of their own.
std::vector<uint8_t> GroupFile(uint32_t groups, bool nested) {
    cfgw::Writer w;
    w.Entry("PROP_INFO_BGN").Str("CDeep");
    for (uint32_t i = 0; i < groups; ++i) {
        w.Entry("PROP_PARAM_BGN").Str(nested ? std::string("g") : "g" + std::to_string(i));
        if (!nested) w.Entry("PROP_PARAM_END");
    }
    if (nested) {
        for (uint32_t i = 0; i < groups; ++i) w.Entry("PROP_PARAM_END");
    }
    w.Entry("PROP_INFO_END");
    return w.Build();
}

void LoadGroups(benchmark::State& state, bool nested) {
    varo::bench::CountingAreaAllocator alloc;
    IAllocator* entries[kAreaCount] = {};
    entries[kArea] = &alloc;
    InstallAllocatorTable(entries);
    const uint32_t groups = static_cast<uint32_t>(state.range(0));
    const std::vector<uint8_t> image = GroupFile(groups, nested);
    for (auto _ : state) {
        PropertyDataSet set;
        set.Load(kArea, image.data(), static_cast<uint32_t>(image.size()));
        if (set.GetClassCount() != 1 || set.GetClass(0)->m_values.m_count != groups) {
            state.SkipWithError("the groups were not all read");
            break;
        }
    }
    ResetAllAllocators();
    state.SetItemsProcessed(state.iterations() * groups);
}

void BM_PropertyFileNestedGroups(benchmark::State& state) {
    LoadGroups(state, true);
}
void BM_PropertyFileSideBySideGroups(benchmark::State& state) {
    LoadGroups(state, false);
}
BENCHMARK(BM_PropertyFileNestedGroups)->Arg(1000)->Arg(8000)->Arg(32000);
BENCHMARK(BM_PropertyFileSideBySideGroups)->Arg(1000)->Arg(8000)->Arg(32000);

}  // namespace
