// Money drops, random dungeon treasure draws and key item counts.
#include "game/save/access/drop_queries.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/foundation/float_convert.h"
#include "engine/runtime/random_channels.h"
#include "game/data/loaded_table.h"
#include "game/save/game_data_container.h"
#include "game/data/events/event_condition.h"
#include "game/data/items/item_config.h"
#include "game/data/dungeon/random_dungeon_env_config.h"
#include "game/save/random_dungeon_view.h"
#include "game/save/items/inventory_status.h"

namespace vesk {
namespace drop_queries_detail {

// Rolls money amounts and random dungeon treasures, and counts key items from the loaded item
// table. The treasure draw finds the row whose range takes the orb total, turns that row's items
// into integer weights and walks them with one roll; the form for the running dungeon only
// supplies the id and floor. Both kinds of roll use the same random channel number as the item
// table draws. A table that is not loaded ends in false or 0.
constexpr uint16_t kDrawChannel = 0;

// Without a channel the roll is 0 instead of an error, which gives the callers their first
// outcome: the largest money amount, or the first treasure of positive weight.
uint32_t Draw(uint32_t n) {
    varo::IRand* rand = varo::GetRandomChannel(kDrawChannel);
    return rand != nullptr && n > 0 ? rand->Rand(n) : 0u;
}

}  // namespace drop_queries_detail

// With base 100 and level 10, f is 2: a roll of 0 gives 200 - 20 = 180 and a roll of 8 gives 200 -
// 180 = 20. Small amounts can truncate to 0: base 5 at level 0 with a roll of 8 is 0.5.
uint32_t CalcMoneyDropAmount(uint32_t base, uint16_t level) {
    const float f = 1.0f + 0.1f * static_cast<float>(level);
    const uint32_t r = drop_queries_detail::Draw(9);
    const float b = static_cast<float>(base);
    const float amount = b * f - static_cast<float>(r + 1) * f * 0.1f * b;
    return amount > 0.0f ? varo::TruncToU32(amount) : 0u;
}

bool DrawRandomDungeonTreasure(uint32_t orbTotal, RD_TREASURE_DRAW& out) {
    return DrawRandomDungeonTreasureAt(GetRunningRandomDungeonId(), GetRunningRandomDungeonFloor(), orbTotal, out);
}

bool DrawRandomDungeonTreasureAt(uint32_t dungeonId, uint8_t floor, uint32_t orbTotal, RD_TREASURE_DRAW& out) {
    const GDSRandomDungeonEnvConfig* env =
        LoadedGameTable<GDSRandomDungeonEnvConfig>(GameDataSlot::RandomDungeonEnvConfig);
    if (env == nullptr || env->m_orbBoxIndex.Data() == nullptr) return false;
    const uint32_t rows = env->m_orbBoxIndex.GetCount();
    const RandomDungeonOrbBoxIndex* row = nullptr;
    uint32_t lo = 0;
    uint32_t hi = 0;
    for (uint32_t i = 0; i < rows && row == nullptr; ++i) {
        const RandomDungeonOrbBoxIndex& r = env->m_orbBoxIndex.Data()[i];
        if (r.hash3 != dungeonId || r.value4 != floor) continue;
        lo = r.value1;
        hi = r.value2;
        // An upper bound of 0 leaves the range open up to the next row's lower bound, or 999 on
        // the last row. Both ends are inclusive and the first match wins, so with a row open from
        // 10 followed by one from 20, a total of 20 still takes the first.
        if (hi == 0) hi = i + 1 < rows ? env->m_orbBoxIndex.Data()[i + 1].value1 : 999u;
        if (lo <= orbTotal && orbTotal <= hi) row = &r;
    }
    if (row == nullptr || row->count == 0) return false;
    const RandomDungeonOrbBoxItem* items = env->m_orbBoxItems.Data();
    const uint32_t itemCount = items != nullptr ? env->m_orbBoxItems.GetCount() : 0;
    // One slot per entry of the row: entries skipped below keep weight 0, and k still points at
    // item first + k.
    std::vector<int64_t> weights(row->count, 0);
    int64_t total = 0;
    for (uint32_t k = 0; k < row->count; ++k) {
        const uint32_t j = uint32_t{row->first} + k;
        if (j >= itemCount) continue;
        const RandomDungeonOrbBoxItem& item = items[j];
        if (item.condition != nullptr && !EvaluateCondition(item.condition)) continue;
        float w = static_cast<float>(item.value5);
        // The weight slides linearly from value5 at lo to value6 at hi: 2 to 4 over the range
        // 10-20 gives 3 at a total of 15, stored as 300. Equal bounds would divide by zero, so
        // they keep value5.
        if (lo != hi) {
            const float w1 = static_cast<float>(item.value5);
            const float w2 = static_cast<float>(item.value6);
            w = w1 + (w2 - w1) / static_cast<float>(static_cast<int64_t>(hi) - lo) *
                         static_cast<float>(static_cast<int64_t>(orbTotal) - lo);
        }
        weights[k] = varo::TruncToI64(std::floor(static_cast<double>(w * 100.0f)));
        total += weights[k];
    }
    // A total that negative weights bring to 0 or below has nothing to give.
    if (total <= 0) return false;
    int64_t r = total < 2 ? 1 : int64_t{drop_queries_detail::Draw(static_cast<uint32_t>(std::min<int64_t>(total, UINT32_MAX)))} + 1;
    for (uint32_t k = 0; k < row->count; ++k) {
        // With weights 100, 0, 300 and r = 150, r goes to 50, 50, then -250, and the third entry
        // is taken. A weight of 0 cannot bring r down to 0, so an entry past the end of the item
        // list is never read here.
        r -= weights[k];
        if (r > 0) continue;
        const uint32_t j = uint32_t{row->first} + k;
        out.itemId = static_cast<uint32_t>(items[j].value1);
        out.count = items[j].value2;
        out.entry = j;
        return true;
    }
    return false;
}

// Goes through the extra parameter records, so an important item without one is not counted. The
// item's condition alone decides whether it is held; an item with no condition counts as held.
uint8_t CountHeldKeyItems() {
    const GDSItemConfig* items = LoadedGameTable<GDSItemConfig>(GameDataSlot::ItemConfig);
    if (items == nullptr || items->m_lists.exParam.Data() == nullptr) return 0;
    uint8_t count = 0;
    for (uint32_t i = 0; i < items->m_lists.exParam.GetCount(); ++i) {
        const auto id = static_cast<uint32_t>(items->m_lists.exParam.Data()[i].values[0]);
        const ItemImportantRecord* key = id != 0 ? items->FindImportantItem(id) : nullptr;
        if (key == nullptr || key->header.category != 42) continue;
        if (key->condition == nullptr || EvaluateCondition(key->condition)) ++count;
    }
    return count;
}

void ClearBattleItemList() {
    if (GameDataTableSet* container = GetGameDataContainer()) container->inventoryStatus.ClearBattleItems();
}

}  // namespace vesk
