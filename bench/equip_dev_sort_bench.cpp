// The equipment development list's make tab at its largest: 2,510 designs re-sorted by a stat key
// (each entry builds its product's instance and stat block, then the exchange sort runs), against
// std::sort of the same 2,510 precomputed keys. Target: one re-sort within a 16.7 ms frame; the
// reference shows what the quadratic exchange costs over a library sort. The exchange sort stays:
// the order it leaves equal keys in is what the player sees.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/file/res_text.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "game/data/kingdom/equip_development_config.h"
#include "game/data/game_data_root.h"
#include "game/data/items/item_config.h"
#include "game/menu/kingdom/equip_dev_list_view.h"
#include "game/save/game_data_container.h"
#include "bench/support/heap_count.h"

namespace {

varo::bench::CountingAreaAllocator g_equipDevAllocator;

constexpr uint32_t kDesigns = 2510;

// 2,510 swords (category 60) with stat 2 from a short cycle so keys tie, and one design each.
struct Designs {
    std::vector<varo::NounInfoRecord> names;
    std::vector<vesk::ItemEquipmentRecord> equipment;
    std::vector<vesk::ItemIndexRecord> index;
    std::vector<vesk::MakeEquipRecord> designs;
    std::unique_ptr<vesk::CMenuEquipDevListView> view;
    bool ok = false;

    Designs() {
        varo::IAllocator* table[varo::kAreaCount] = {};
        for (varo::IAllocator*& e : table) e = &g_equipDevAllocator;
        varo::InstallAllocatorTable(table);
        if (varo::RunStartupRegistration().status != varo::StartupStatus::kOk) return;
        if (!vesk::SetupGameData()) return;
        names.resize(kDesigns);
        for (uint32_t i = 0; i < kDesigns; ++i) {
            names[i].number = static_cast<uint16_t>(i % 97);
            vesk::ItemEquipmentRecord r{};
            r.header.itemId = varo::CalcNameHash(("bench_dev" + std::to_string(i)).c_str());
            r.header.kind = vesk::kItemEquipment;
            r.header.category = 60;
            r.header.nameText = &names[i];
            r.stats[2] = static_cast<int32_t>((i * 37) % 211);
            equipment.push_back(r);
            index.push_back({r.header.itemId, static_cast<int16_t>(i), vesk::kItemEquipment});
            vesk::MakeEquipRecord d{};
            d.id = static_cast<int32_t>(r.header.itemId);
            d.value3 = 100;
            d.value6 = 1;
            designs.push_back(d);
        }
        vesk::GameDataRoot& root = *vesk::GetGameDataRoot();
        vesk::GDSItemConfig& items = *root.GetTable<vesk::GDSItemConfig>(vesk::GameDataSlot::ItemConfig);
        items.m_lists.equipment.Init(equipment.data(), kDesigns);
        items.m_lists.index.Init(index.data(), kDesigns);
        items.m_lists.index.SortOnce();
        items.MarkLoaded(nullptr, 0);
        auto& weapons = *root.GetTable<vesk::GDSEquipDevelopmentConfig>(vesk::GameDataSlot::WeaponDevelopConfig);
        weapons.m_makeEquips.Init(designs.data(), kDesigns);
        weapons.MarkLoaded(nullptr, 0);
        view = std::make_unique<vesk::CMenuEquipDevListView>();
        view->BuildMakeList();
        ok = view->GetTabEntryCount(0) == kDesigns;
    }
};

Designs& GetDesigns() {
    static Designs designs;
    return designs;
}

void BM_SortMakeTab2510(benchmark::State& state) {
    Designs& d = GetDesigns();
    if (!d.ok) {
        state.SkipWithError("the design table did not set up");
        return;
    }
    bool descending = false;
    for (auto _ : state) {
        // Alternate the direction so every run reorders the whole tab.
        descending = !descending;
        d.view->SortMakeTab(0, 9, !descending);
        benchmark::DoNotOptimize(d.view->GetTabOrder(0).data());
    }
    state.counters["entries"] = static_cast<double>(d.view->GetTabEntryCount(0));
}
BENCHMARK(BM_SortMakeTab2510)->Unit(benchmark::kMillisecond);

// The same keys, precomputed, through std::sort with the secondary key as tie-break.
void BM_StdSortSameKeys(benchmark::State& state) {
    Designs& d = GetDesigns();
    struct Row {
        int32_t key;
        uint16_t second;
        const vesk::EquipDevEntry* entry;
    };
    std::vector<Row> rows;
    for (uint32_t i = 0; i < kDesigns; ++i) {
        rows.push_back({d.equipment[i].stats[2], static_cast<uint16_t>(i), nullptr});
    }
    bool descending = false;
    for (auto _ : state) {
        descending = !descending;
        std::sort(rows.begin(), rows.end(), [descending](const Row& a, const Row& b) {
            if (a.key != b.key) return descending ? a.key > b.key : a.key < b.key;
            return a.second < b.second;
        });
        benchmark::DoNotOptimize(rows.data());
    }
}
BENCHMARK(BM_StdSortSameKeys)->Unit(benchmark::kMillisecond);

}  // namespace
