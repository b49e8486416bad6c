// Weighted item draws over the item tables.
#include "game/save/access/item_draws.h"

#include <algorithm>
#include <vector>

#include "engine/foundation/float_convert.h"
#include "engine/foundation/hash.h"
#include "engine/runtime/random_channels.h"
#include "game/data/loaded_table.h"
#include "game/save/game_data_container.h"
#include "game/data/events/event_condition.h"
#include "game/data/items/item_config.h"
#include "game/data/game_system_global_param.h"
#include "game/save/flags/funya_ctrl_flags.h"

namespace vesk {
namespace item_draws_detail {

// Picks items by weight from the common and map item tables. The public drop functions fill a
// request with table ids, a required kind, factors and boosts; DrawFromItemTables tries those
// tables in a fixed order and stops at the first that gives an item. Each try reaches
// DrawFromList, which filters the entries, works out their weights and rolls once among those
// left. The drop functions then adjust the count, mostly cutting it to 1. Request fields a drop
// function does not set keep their defaults.
constexpr uint16_t kDrawChannel = 0;
// Not an item: an entry with this id can end the draw of its whole list.
constexpr uint32_t kLoseId = varo::ConstCrc32("lose");
// The one id whose count DrawHitableDrop leaves uncut.
constexpr uint32_t kMoneyId = varo::ConstCrc32("money");

// An entry that passed the filters, with its final weight. That weight may be 0, and then the
// entry is never picked.
struct Candidate {
    uint32_t itemId;
    uint32_t count;
    uint32_t weight;
};

const GDSItemTableConfig* Common() {
    return LoadedGameTable<GDSItemTableConfig>(GameDataSlot::CommonItemTableConfig);
}
const GDSItemTableConfig* Map() {
    return LoadedGameTable<GDSItemTableConfig>(GameDataSlot::MapItemTableConfig);
}

// The weight of a scaled entry after a factor: its 8-bit truncation.
uint32_t Scale(uint32_t weight, float factor) {
    // A factor of 0, a negative one or NaN leaves the weight as it is, so a factor of 0 does not
    // remove an entry.
    if (!(factor > 0.0f)) return weight;
    // The result wraps at 256: 200 x 1.5 = 300 becomes 44.
    return varo::TruncToU32(static_cast<float>(weight) * factor) & 0xFFu;
}

// Whether the entry's item may be drawn, and whether its weight may be boosted.
bool KindAllows(const ItemHeader* item, int32_t requiredKind, uint8_t firstTable, uint8_t weight, bool& boost) {
    // An id without an item record, or a draw with no required kind, is accepted without a boost.
    // The control flag tests below therefore apply only when a kind is required.
    boost = false;
    if (item == nullptr || requiredKind == 0) return true;
    switch (item->kind) {
        case kItemConsume:
        case kItemImportant:
        case kItemEquipment:
        case kItemBattle: {
            if (item->kind != requiredKind) return false;
            // Two control bits each shut out one category of item: 0x4 stops category 121 and 0x40
            // stops category 122.
            const uint32_t ctrl = GetFunyaCtrlFlagWord();
            if (item->category == 121 && (ctrl & 0x4u) != 0) return false;
            if (item->category == 122 && (ctrl & 0x40u) != 0) return false;
            // In the first common table only equipment with a rate of 0 may be boosted, so the
            // rates written there hold; in the later tables all equipment may be.
            boost = item->kind == kItemEquipment && (firstTable == 0 || weight == 0);
            return true;
        }
        case kItemUnique:
            // Unique items are accepted in draws for kind 30 as well as kind 40, so they can turn
            // up among ordinary equipment.
            if (requiredKind != 30 && requiredKind != 40) return false;
            boost = firstTable == 0 || weight == 0;
            return true;
        default: return true;
    }
}

// An id of 0 or a table that is not loaded counts as a failed try, so the caller simply goes on to
// its next table.
bool TryTable(const GDSItemTableConfig* config, uint32_t id, const ITEM_LOT_PARAM& param, ITEM_DRAW_RESULT& out) {
    return id != 0 && config != nullptr && DrawFromTable(*config, id, param, out);
}

// A drawn count above 1 becomes 1.
void CutCount(ITEM_DRAW_RESULT& out) {
    // A count of 0 passes unchanged.
    if (out.count > 1) out.count = 1;
}

}  // namespace item_draws_detail

// Works in two passes: the first gathers the entries that may be drawn with their weights, the
// second rolls once over the sum. `out` is written only on success.
bool DrawFromList(const ItemTableRow* entries, uint32_t count, const ITEM_LOT_PARAM& param, ITEM_DRAW_RESULT& out) {
    using namespace item_draws_detail;
    if (entries == nullptr || count == 0) return false;
    const GDSItemConfig* items = LoadedGameTable<GDSItemConfig>(GameDataSlot::ItemConfig);
    const GDSRareDropRateConfig* rates = LoadedGameTable<GDSRareDropRateConfig>(GameDataSlot::RareDropRateConfig);
    varo::IRand* rand = varo::GetRandomChannel(kDrawChannel);
    std::vector<Candidate> candidates;
    candidates.reserve(count);
    uint64_t total = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const ItemTableRow& entry = entries[i];
        const auto id = static_cast<uint32_t>(entry.itemId);
        // An entry with rate 0 is kept when a rank boost is given, because the boost may replace
        // that rate further down.
        if (id == 0 || (entry.rate == 0 && param.rankBoost == 0)) continue;
        if (id == kLoseId) {
            if (param.ignoreLose != 0) continue;
            const float f = rand != nullptr ? rand->RandFloat() : 0.0f;
            // The roll is a truncated percentage and the comparison includes the rate: with rate
            // 30, a roll of 0.305 becomes 30 and the draw ends, discarding the candidates gathered
            // so far. Without a random channel the roll is 0 and always ends it.
            if (varo::TruncToU32(f * 100.0f) <= entry.rate) return false;
            continue;
        }
        if (entry.condition != nullptr) {
            // The lot value is the draw's boost while this entry's condition runs, and is put back
            // afterwards whatever the outcome, so it never leaks into unrelated evaluations.
            const uint32_t saved = GetConditionLotValue();
            SetConditionLotValue(param.rankBoost);
            const bool holds = EvaluateCondition(entry.condition);
            SetConditionLotValue(holds ? 0 : saved);
            if (!holds) continue;
        }
        const ItemHeader* item = items != nullptr ? items->FindItem(id) : nullptr;
        bool boost = false;
        if (!KindAllows(item, param.requiredKind, param.firstTable, entry.rate, boost)) continue;
        uint32_t weight = entry.rate;
        if (boost && param.rankBoost != 0) {
            // The boosted weight replaces the entry's own rate and comes from the item's headByte
            // and a level capped at 255, so 250 + 10 gives 255. Without the rate table it is 0 and
            // the item cannot be drawn.
            const uint32_t level = std::min<uint32_t>(param.rankBoost + param.rankBoostAdd, 255);
            weight = rates != nullptr ? rates->GetRareDropRate(item->headByte, static_cast<int32_t>(level)) : 0u;
        }
        // Only flagged entries are scaled, after any boost and with a truncation at each step:
        // weight 10 with factors 1.5 and 0.5 goes to 15 and then 7.
        if (entry.flag != 0) {
            weight = Scale(weight, param.factor1);
            weight = Scale(weight, param.factor2);
        }
        candidates.push_back({id, static_cast<uint32_t>(entry.count), weight});
        total += weight;
    }
    if (total == 0) return false;
    // r runs from 1 to total. A total of 1 uses no random number, and a missing channel gives r =
    // 1, the first candidate with a weight.
    const uint64_t r =
        total == 1 ? 1 : uint64_t{rand != nullptr ? rand->Rand(static_cast<uint32_t>(std::min<uint64_t>(total, UINT32_MAX))) : 0} + 1;
    uint64_t running = 0;
    for (const Candidate& c : candidates) {
        running += c.weight;
        // With weights 5, 0 and 15, r = 5 takes the first and r = 6 the third; the middle one adds
        // nothing to the sum, so it cannot be the first to reach r.
        if (running >= r) {
            out.itemId = c.itemId;
            out.count = c.count;
            return true;
        }
    }
    return false;
}

bool DrawFromTable(const GDSItemTableConfig& config, uint32_t tableId, const ITEM_LOT_PARAM& param,
                   ITEM_DRAW_RESULT& out) {
    if (tableId == 0 || !config.IsLoaded()) return false;
    const ItemTableRecord* table = config.FindItemTable(tableId);
    if (table == nullptr || table->items == nullptr) return false;
    // The run is read only as far as the entry list holds it.
    const uint32_t rows = config.m_rows.GetCount();
    // With 100 rows, a table that starts at 95 and claims 10 entries is read for 5. A start past
    // the end gives 0, which DrawFromList refuses.
    const uint32_t count = table->first < rows ? std::min<uint32_t>(table->count, rows - table->first) : 0;
    return DrawFromList(table->items, count, param, out);
}

bool DrawFromItemTables(const ITEM_TABLE_DRAW& request, ITEM_DRAW_RESULT& out) {
    using namespace item_draws_detail;
    ITEM_LOT_PARAM param;
    param.requiredKind = request.requiredKind;
    param.factor1 = request.factor1;
    param.factor2 = request.factor2;
    param.rankBoost = request.rankBoost;
    param.rankBoostAdd = request.rankBoostAdd;
    param.ignoreLose = request.ignoreLose;
    param.firstTable = 1;
    if (request.commonTable1 != 0) {
        // A "lose" result looks the same as an empty table here, so the draw moves on to the next
        // table instead of ending.
        if (TryTable(Common(), request.commonTable1, param, out)) return true;
        // For equipment, a first table that gives nothing ends the draw: the tables below are
        // reached only when commonTable1 is 0.
        if (request.requiredKind == kItemEquipment) return false;
    }
    // From here on, equipment and unique items may be boosted even when their entry has a rate of
    // its own.
    param.firstTable = 0;
    // The short-circuit fixes the priority: a later table is not rolled once an earlier one has
    // given an item.
    return TryTable(Map(), request.mapTable1, param, out) || TryTable(Common(), request.commonTable2, param, out) ||
           TryTable(Map(), request.mapTable2, param, out) || TryTable(Common(), request.commonTable3, param, out);
}

bool DrawHitableDrop(uint32_t mapTable, uint8_t ignoreLose, ITEM_DRAW_RESULT& out) {
    ITEM_TABLE_DRAW request;
    request.mapTable2 = mapTable;
    request.commonTable3 = varo::ConstCrc32("common_hitable");
    request.ignoreLose = ignoreLose;
    if (!DrawFromItemTables(request, out)) return false;
    if (out.itemId != item_draws_detail::kMoneyId) item_draws_detail::CutCount(out);
    return out.itemId != 0;
}

// The factor reaches only the flagged entries of "common_btl"; the others keep their weight.
bool DrawBattleDrop(ITEM_DRAW_RESULT& out, float factor) {
    ITEM_TABLE_DRAW request;
    request.commonTable3 = varo::ConstCrc32("common_btl");
    request.requiredKind = kItemBattle;
    request.factor1 = factor;
    if (!DrawFromItemTables(request, out)) return false;
    item_draws_detail::CutCount(out);
    return out.itemId != 0;
}

namespace item_draws_detail {

// Repeats one request drawCount times, so `out` needs that many elements. A draw that gives
// nothing leaves its element untouched, and the result is true even then or with a null `out`, so
// callers should clear the array first and look at the elements.
bool DrawSeveral(const ITEM_DROP_SOURCE& source, uint32_t common3, int32_t kind, bool factors, ITEM_DRAW_RESULT* out) {
    ITEM_TABLE_DRAW request;
    request.commonTable1 = source.commonTable1;
    request.commonTable2 = source.commonTable2;
    request.mapTable2 = source.mapTable2;
    request.commonTable3 = common3;
    request.requiredKind = kind;
    if (factors) {
        request.factor1 = source.factor1;
        request.factor2 = source.factor2;
    }
    request.rankBoost = source.rankBoost;
    for (uint32_t i = 0; i < source.drawCount && out != nullptr; ++i) {
        if (DrawFromItemTables(request, out[i])) CutCount(out[i]);
    }
    return true;
}

}  // namespace item_draws_detail

bool DrawMaterialDrops(const ITEM_DROP_SOURCE& source, ITEM_DRAW_RESULT* out) {
    return item_draws_detail::DrawSeveral(source, varo::ConstCrc32("common_material"), kItemConsume, true, out);
}

// Unlike the material draw, this one does not pass on the source's two factors.
bool DrawZozozDrops(const ITEM_DROP_SOURCE& source, ITEM_DRAW_RESULT* out) {
    return item_draws_detail::DrawSeveral(source, varo::ConstCrc32("common_zozoz"), kItemBattle, false, out);
}

// When the source has a commonTable1, the equipment rule of DrawFromItemTables means its other two
// tables are never tried.
bool DrawEquipmentDrop(const ITEM_DROP_SOURCE& source, ITEM_DRAW_RESULT& out) {
    ITEM_TABLE_DRAW request;
    request.commonTable1 = source.commonTable1;
    request.commonTable2 = source.commonTable2;
    request.mapTable2 = source.mapTable2;
    request.requiredKind = kItemEquipment;
    request.factor1 = source.factor1;
    request.factor2 = source.factor2;
    request.rankBoost = source.rankBoost;
    request.rankBoostAdd = source.rankBoostAdd;
    if (!DrawFromItemTables(request, out)) return false;
    item_draws_detail::CutCount(out);
    return true;
}

// Uses only the source's commonTable2, and the required kind comes from the source instead of
// being fixed.
bool DrawSourceDrop(const ITEM_DROP_SOURCE& source, ITEM_DRAW_RESULT& out) {
    ITEM_TABLE_DRAW request;
    request.commonTable2 = source.commonTable2;
    request.requiredKind = static_cast<int32_t>(source.requiredKind);
    request.factor1 = source.factor1;
    request.rankBoost = source.rankBoost;
    request.ignoreLose = source.ignoreLose;
    if (!DrawFromItemTables(request, out)) return false;
    item_draws_detail::CutCount(out);
    return true;
}

bool DrawMapDrop(uint32_t mapTable, uint32_t mode, ITEM_DRAW_RESULT& out) {
    ITEM_TABLE_DRAW request;
    request.mapTable2 = mapTable;
    if (mode == 4) {
        const GameDataTableSet* container = GetGameDataContainer();
        const uint32_t difficulty = container != nullptr ? container->playData.m_Permanent.m_GameDifficulty : 0;
        // The difficulty is the array index. Values of 3 or more, and a missing container, use
        // entry 0.
        request.factor2 = GetGameSystemGlobalParam().dropFactor[difficulty < 3 ? difficulty : 0];
    }
    // The count is returned as drawn, without the cut to 1 the other drops make.
    return DrawFromItemTables(request, out);
}

// Copies only the table ids: any kind, factors or boost in the caller's request are dropped, and
// "lose" entries are skipped whatever the request says. The count is kept, with 0 raised to 1.
bool DrawAllTables(const ITEM_TABLE_DRAW& request, ITEM_DRAW_RESULT& out) {
    ITEM_TABLE_DRAW all;
    all.commonTable1 = request.commonTable1;
    all.mapTable1 = request.mapTable1;
    all.commonTable2 = request.commonTable2;
    all.mapTable2 = request.mapTable2;
    all.commonTable3 = request.commonTable3;
    all.ignoreLose = 1;
    if (!DrawFromItemTables(all, out)) return false;
    if (out.count == 0) out.count = 1;
    return true;
}

}  // namespace vesk
