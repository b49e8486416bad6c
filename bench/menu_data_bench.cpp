// The menu data resource: parsing a screen of 1,000 layers, 1,000 focus tables and 2,000 commands
// of 2,000 groups, every list in reverse key order (the worst order for the table sorts), and
// the table sort alone on the 2,000 command groups against std::stable_sort of the same keys.
// The sort results are checked against std::stable_sort before anything is measured.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "bench/support/heap_count.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/menu/menu_key_table.h"
#include "engine/menu/res_menu_data.h"
#include "tools/cfgwriter/writer.h"

namespace {

constexpr uint8_t kMenuBenchArea = 28;
constexpr int32_t kLayers = 1000;
constexpr int32_t kCommands = 2000;

// Lives at namespace scope so the allocator table can hold a plain pointer to it across benchmark
// runs.
varo::bench::CountingAreaAllocator g_menuBenchAllocator;

// Installs an allocator table for the lifetime of one benchmark and resets it on exit. A benchmark
// declares it before anything that allocates from kMenuBenchArea, so that it is destroyed last.
struct MenuBenchAreas {
    MenuBenchAreas() {
        // The empty braces null the whole table; area 28 is then the one slot with an allocator.
        varo::IAllocator* entries[varo::kAreaCount] = {};
        entries[kMenuBenchArea] = &g_menuBenchAllocator;
        varo::InstallAllocatorTable(entries);
    }
    ~MenuBenchAreas() { varo::ResetAllAllocators(); }
};

// Every key counts down: layer, focus and command group hashes from high to low.
std::vector<uint8_t> ReversedMenuImage() {
    cfgw::Writer w;
    w.Entry("MENU_LAYER_INFO_LIST_BEG").Int(kLayers);
    for (int32_t i = 0; i < kLayers; ++i) {
        // Keys run from 0x7FFF0000 down to 0x7FFEFC19 (i = 999). They stay positive in int32_t, so
        // signed and unsigned comparison give the same order.
        w.Entry("MENU_LAYER_INFO").Int(0x7FFF0000 - i).Str("layer_obj").Str("menu/layer.objb").Int(1).Int(1).Int(4);
    }
    w.Entry("MENU_LAYER_INFO_LIST_END");
    w.Entry("MENU_LAYER_GROUP_BASE_LIST_BEG").Int(kLayers);
    for (int32_t i = 0; i < kLayers; ++i) w.Entry("MENU_LAYER_GROUP_BASE").Int(0x7FFF0000 - i).Int(1).Int(1).Int(i);
    w.Entry("MENU_LAYER_GROUP_BASE_LIST_END");
    w.Entry("MENU_LAYER_GROUP_LIST_BEG").Int(2);
    w.Entry("MENU_LAYER_GROUP").Hash("common").Str("common").Int(0);
    w.Entry("MENU_LAYER_GROUP_REF_LAYER_GROUP_BASE").Int(0).Int(1);
    w.Entry("MENU_LAYER_GROUP").Hash("top").Str("top").Int(1);
    // The pairs 0, 1 and 1, kLayers - 1 tile the base records: record 0 for the first group, 1 to
    // 999 for the second. The second count follows kLayers, so resizing keeps the tiling.
    w.Entry("MENU_LAYER_GROUP_REF_LAYER_GROUP_BASE").Int(1).Int(kLayers - 1);
    w.Entry("MENU_LAYER_GROUP_LIST_END");
    w.Entry("MENU_FOCUS_BASE_INFO_LIST_BEG").Int(kLayers);
    for (int32_t i = 0; i < kLayers; ++i) w.Entry("MENU_FOCUS_BASE_INFO").Int(i + 1).Int(0).Int(0);
    w.Entry("MENU_FOCUS_BASE_INFO_LIST_END");
    w.Entry("MENU_FOCUS_GROUP_LIST_BEG").Int(kLayers);
    for (int32_t i = 0; i < kLayers; ++i) {
        // Group row i is followed at once by its single reference row, which names base row i by
        // position.
        w.Entry("MENU_FOCUS_GROUP").Int(0x7FFF0000 - i).Int(1);
        w.Entry("MENU_FOCUS_GROUP_REF_FOCUS_BASE_INFO").Int(i).Int(1);
    }
    w.Entry("MENU_FOCUS_GROUP_LIST_END");
    w.Entry("MENU_CMD_INFO_LIST_BEG").Int(kCommands);
    // No two commands share a first field, so each one forms a group of its own, matching the
    // records ReversedGroups builds by hand.
    for (int32_t i = 0; i < kCommands; ++i)
        w.Entry("MENU_CMD_INFO").Int(0x7FFF0000 - i).Int(39).Int(27).Str("CMD_ENTER").Int(0).Int(0);
    w.Entry("MENU_CMD_INFO_LIST_END");
    return w.Build();
}

std::vector<varo::MENU_CMD_GROUP> ReversedGroups() {
    std::vector<varo::MENU_CMD_GROUP> groups(kCommands);
    // The second field keeps the original position. Sorted ascending, the record with i = 1999
    // (hash 0x7FFEF831) comes first and the one with i = 0 last.
    for (int32_t i = 0; i < kCommands; ++i) groups[i] = {static_cast<uint32_t>(0x7FFF0000 - i), i, 1};
    return groups;
}

// Sorts the vector in place by lending its storage to a table for the length of the call.
void SortGroupsOfTheTable(std::vector<varo::MENU_CMD_GROUP>& groups) {
    varo::KeyTable<varo::MENU_CMD_GROUP> table;
    table.records = groups.data();
    table.count = static_cast<uint32_t>(groups.size());
    // The flag joined to the area number marks the records as not belonging to the table, since
    // the vector owns them.
    table.allocatorId = kMenuBenchArea | varo::kAreaNotOwned;
    varo::SortKeyTable(table, &varo::MENU_CMD_GROUP::groupHash);
    // Detaches the vector's storage before the table goes out of scope, so its destructor finds no
    // records.
    table.records = nullptr;
}

void StableSortGroups(std::vector<varo::MENU_CMD_GROUP>& groups) {
    // Compares the hash alone, the same key SortKeyTable is given.
    std::stable_sort(groups.begin(), groups.end(), [](const varo::MENU_CMD_GROUP& a, const varo::MENU_CMD_GROUP& b) {
        return a.groupHash < b.groupHash;
    });
}

void BM_MenuDataParse(benchmark::State& state) {
    MenuBenchAreas areas;
    const std::vector<uint8_t> image = ReversedMenuImage();
    for (auto _ : state) {
        // A fresh object per round, so construction, parsing, one lookup and the release are all
        // inside the measured time.
        varo::CResMenuData data;
        if (!varo::CResMenuData::Parse(&data, kMenuBenchArea, image.data(), static_cast<uint32_t>(image.size()))) {
            state.SkipWithError("the menu data did not parse");
            // The library requires leaving the loop after SkipWithError.
            break;
        }
        // This is the key of the layer written first, which is the largest, so ascending order
        // puts it last. Using the result keeps the parse from being optimised away.
        benchmark::DoNotOptimize(data.FindLayerInfo(0x7FFF0000u));
        data.Release();
    }
}
BENCHMARK(BM_MenuDataParse)->Unit(benchmark::kMicrosecond);

void BM_MenuDataSort(benchmark::State& state) {
    MenuBenchAreas areas;
    const std::vector<varo::MENU_CMD_GROUP> source = ReversedGroups();
    std::vector<varo::MENU_CMD_GROUP> sorted = source, expected = source;
    SortGroupsOfTheTable(sorted);
    StableSortGroups(expected);
    // Whole records are compared, not just keys. The keys are distinct, so there is one correct
    // order and equal keys play no part in the check.
    if (std::memcmp(sorted.data(), expected.data(), sorted.size() * sizeof(sorted[0])) != 0) {
        state.SkipWithError("the table sort and std::stable_sort disagree");
        return;
    }
    std::vector<varo::MENU_CMD_GROUP> work(source.size());
    for (auto _ : state) {
        // Restores the reversed order; without it every round after the first would sort sorted
        // data. The reference below makes the same copy, so the overhead is equal on both sides.
        std::copy(source.begin(), source.end(), work.begin());
        SortGroupsOfTheTable(work);
        benchmark::DoNotOptimize(work.data());
    }
}
BENCHMARK(BM_MenuDataSort)->Unit(benchmark::kMicrosecond);

// Needs no allocator table, because just standard containers and algorithms run here.
void BM_StdStableSortSameKeys(benchmark::State& state) {
    const std::vector<varo::MENU_CMD_GROUP> source = ReversedGroups();
    std::vector<varo::MENU_CMD_GROUP> work(source.size());
    for (auto _ : state) {
        std::copy(source.begin(), source.end(), work.begin());
        StableSortGroups(work);
        benchmark::DoNotOptimize(work.data());
    }
}
BENCHMARK(BM_StdStableSortSameKeys)->Unit(benchmark::kMicrosecond);

}  // namespace
