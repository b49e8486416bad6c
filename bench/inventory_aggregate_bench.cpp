// The item list of a full inventory: gathering 2,510 rows by category mask and sorting them by
// each of the view's sort keys, against the same gathering and the same keys ordered by
// std::stable_sort (equal keys keep their order, the same tie rule). Target: within 3x of that
// reference for every key. A second reference, std::stable_sort of 2,510 pointers by keys computed
// beforehand, shows what the gathering and the keys themselves cost. The counters report the heap
// allocations of one rebuild (0 expected).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/file/res_text.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/registration.h"
#include "game/data/game_data_root.h"
#include "game/data/items/item_config.h"
#include "game/save/game_data_container.h"
#include "game/save/items/inventory_menu_list.h"
#include "game/save/items/inventory_status.h"
#include "bench/support/heap_count.h"

namespace {

varo::bench::CountingAreaAllocator g_aggregateAllocator;

constexpr uint32_t kEquipKinds = 8;
constexpr uint32_t kKeyItems = 200;

// An item table of eight weapons (sub-kinds 60 to 65, stat 4 from a short cycle so keys tie), one
// consumable and 200 key items; an inventory of 1,810 pieces and 500 stacks.
struct Inventory {
    std::vector<varo::NounInfoRecord> names;
    std::vector<vesk::ItemEquipmentRecord> equipment;
    std::vector<vesk::ItemConsumeRecord> consume;
    std::vector<vesk::ItemImportantRecord> keys;
    std::vector<vesk::ItemIndexRecord> index;
    std::unique_ptr<vesk::InventoryAggregate> list;
    bool ok = false;

    // Name n; the index entry points at position `at` of the item's kind list.
    vesk::ItemHeader Header(const std::string& id, uint8_t kind, uint8_t subKind, uint32_t n, uint32_t at) {
        vesk::ItemHeader h{};
        h.itemId = varo::CalcNameHash(id.c_str());
        h.kind = kind;
        h.category = subKind;
        h.nameText = &names[n];
        index.push_back({h.itemId, static_cast<int16_t>(at), kind});
        return h;
    }

    Inventory() {
        varo::IAllocator* table[varo::kAreaCount] = {};
        for (varo::IAllocator*& e : table) e = &g_aggregateAllocator;
        varo::InstallAllocatorTable(table);
        if (varo::RunStartupRegistration().status != varo::StartupStatus::kOk) return;
        if (!vesk::SetupGameData()) return;
        names.resize(kEquipKinds + 1 + kKeyItems);
        for (uint32_t i = 0; i < names.size(); ++i) names[i].number = static_cast<uint16_t>(i + 1);
        for (uint32_t i = 0; i < kEquipKinds; ++i) {
            vesk::ItemEquipmentRecord r{};
            r.header = Header("bench_w" + std::to_string(i), vesk::kItemEquipment, static_cast<uint8_t>(60 + i % 6), i, i);
            r.stats[4] = static_cast<int32_t>(10 * (i % 3));
            equipment.push_back(r);
        }
        consume.resize(1);
        consume[0].header = Header("bench_herb", vesk::kItemConsume, 7, kEquipKinds, 0);
        for (uint32_t i = 0; i < kKeyItems; ++i) {
            vesk::ItemImportantRecord r{};
            r.header = Header("bench_k" + std::to_string(i), vesk::kItemImportant, 0, kEquipKinds + 1 + i, i);
            r.header.headWord2 = static_cast<uint16_t>(3000 + i);
            keys.push_back(r);
        }
        vesk::GDSItemConfig& items = *vesk::GetGameDataRoot()->GetTable<vesk::GDSItemConfig>(vesk::GameDataSlot::ItemConfig);
        items.m_lists.equipment.Init(equipment.data(), static_cast<uint32_t>(equipment.size()));
        items.m_lists.consume.Init(consume.data(), 1);
        items.m_lists.important.Init(keys.data(), kKeyItems);
        items.m_lists.index.Init(index.data(), static_cast<uint32_t>(index.size()));
        items.m_lists.index.SortOnce();
        items.MarkLoaded(nullptr, 0);
        vesk::CGDDInventoryStatus& inv = vesk::GetGameDataContainer()->inventoryStatus;
        for (uint32_t i = 0; i < 1810; ++i) {
            inv.invEquip[i].handle = vesk::ItemHandle::Make(i, 1);
            inv.invEquip[i].item_id_crc = equipment[(i * 7) % kEquipKinds].header.itemId;
            inv.invEquip[i].status.itemId = inv.invEquip[i].item_id_crc;
            inv.invEquip[i].status.quality[1] = i % 5;
            inv.invEquip[i].status.rarity = 1;
        }
        for (uint32_t i = 0; i < 500; ++i) {
            inv.invCosume[i].handle = vesk::ItemHandle::Make(i, 0);
            inv.invCosume[i].item_id_crc = consume[0].header.itemId;
        }
        list = std::make_unique<vesk::InventoryAggregate>(&inv);
        ok = list->Collect(0x70 | 0x380 | 0x8 | 0x2, nullptr) != 0 && list->GetCount() == 2510;
    }
    ~Inventory() {
        if (vesk::GetGameDataRoot() != nullptr) {
            vesk::GetGameDataRoot()->GetTable<vesk::GDSItemConfig>(vesk::GameDataSlot::ItemConfig)->ClearLists();
        }
        list.reset();
        vesk::ShutdownGameData();
    }
};

Inventory& GetInventory() {
    static Inventory inventory;
    return inventory;
}

// The view's direction for a key: the table order and name keys ascending, the values descending.
bool Descending(uint32_t key) {
    return !(key == 1 || key == 2 || key == 3 || key == 5 || key == 7 || key == 19 || key == 22);
}

// The keys the view sorts by (with the kind and sub-kind keys of the other lists).
void SortKeys(benchmark::internal::Benchmark* b) {
    for (int64_t key : {1, 2, 3, 5, 8, 9, 10, 11, 12, 13, 14, 19, 20, 21, 22}) b->Arg(key);
}

void BM_InventoryCollectAndSort(benchmark::State& state) {
    Inventory& inv = GetInventory();
    if (!inv.ok) {
        state.SkipWithError("the inventory could not be set up");
        return;
    }
    const auto key = static_cast<uint32_t>(state.range(0));
    uint64_t heap = 0;
    for (auto _ : state) {
        varo::bench::HeapCountScope count;
        inv.list->ClearCount();
        inv.list->Collect(0x70 | 0x380 | 0x8 | 0x2, nullptr);
        inv.list->Sort(key, Descending(key));
        heap += count.Stop();
        benchmark::DoNotOptimize(inv.list->At(0));
    }
    state.counters["rows"] = inv.list->GetCount();
    state.counters["heap_allocs_per_rebuild"] =
        benchmark::Counter(static_cast<double>(heap), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_InventoryCollectAndSort)->Apply(SortKeys);

// The reference: the same gathering and the same keys, ordered by std::stable_sort.
void BM_InventoryCollectAndStdStableSort(benchmark::State& state) {
    Inventory& inv = GetInventory();
    if (!inv.ok) {
        state.SkipWithError("the inventory could not be set up");
        return;
    }
    using Row = vesk::InventoryAggregate::SORT_ROW;
    const auto key = static_cast<uint32_t>(state.range(0));
    for (auto _ : state) {
        inv.list->ClearCount();
        inv.list->Collect(0x70 | 0x380 | 0x8 | 0x2, nullptr);
        inv.list->SortBy(key, Descending(key), [](Row* first, Row* last) {
            std::stable_sort(first, last, [](const Row& a, const Row& b) { return a.key < b.key; });
        });
        benchmark::DoNotOptimize(inv.list->At(0));
    }
}
BENCHMARK(BM_InventoryCollectAndStdStableSort)->Apply(SortKeys);

// The sort alone over the gathered rows (their keys read from the item table and the pieces), for
// a key with no value (0), the item kind (3), a stat (11) and the table order (19). From the
// second run on the rows are already in the key's order.
void BM_InventorySortOnly(benchmark::State& state) {
    Inventory& inv = GetInventory();
    if (!inv.ok) {
        state.SkipWithError("the inventory could not be set up");
        return;
    }
    for (auto _ : state) {
        inv.list->Sort(static_cast<uint32_t>(state.range(0)), true);
        benchmark::DoNotOptimize(inv.list->At(0));
    }
}
BENCHMARK(BM_InventorySortOnly)->Arg(0)->Arg(3)->Arg(11)->Arg(19);

// The bare reference: the same number of pointers sorted by keys computed beforehand.
void BM_StableSortOfPointers(benchmark::State& state) {
    struct Row {
        uint32_t key;
        uint32_t second;
    };
    std::vector<Row> rows(2510);
    for (uint32_t i = 0; i < rows.size(); ++i) rows[i] = {10u * ((i * 7) % 3), i};
    std::vector<const Row*> order(rows.size());
    for (auto _ : state) {
        for (uint32_t i = 0; i < rows.size(); ++i) order[i] = &rows[i];
        std::stable_sort(order.begin(), order.end(), [](const Row* a, const Row* b) {
            return a->key != b->key ? a->key > b->key : a->second < b->second;
        });
        benchmark::DoNotOptimize(order.front());
    }
}
BENCHMARK(BM_StableSortOfPointers);

}  // namespace
