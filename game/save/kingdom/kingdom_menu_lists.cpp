// The kingdom menus' resident and material lists.
#include "game/save/kingdom/kingdom_menu_lists.h"

#include <utility>

#include "game/data/kingdom/kingdom_fields.h"
#include "game/data/loaded_table.h"
#include "game/save/access/item_checks.h"
#include "game/save/items/item_fields_internal.h"
#include "game/save/kingdom/kingdom_status.h"

namespace vesk {
namespace kingdom_menu_lists_detail {

// Fills and orders the records a kingdom menu shows, taking them from the saved kingdom and the
// loaded game tables. Building and gathering append snapshots of residents or stocks to a
// fixed-size aggregate. Sorting then looks each record up again, works out a primary and a
// secondary key per list position, and hands both arrays to one shared exchange sort. Lists are
// not emptied here before filling, so a caller that wants a fresh list calls Clear first. A
// missing table makes a sort return with the list as it was.
const CHARA_PARAM_INFO* MenuCharaParam(uint32_t id) {
    const auto* table = LoadedGameTable<GDSCharaParam>(GameDataSlot::CharaParam);
    return table != nullptr ? table->FindById(id) : nullptr;
}

// Id 0 stands for "no record" and is answered with null without a table lookup, the same result as
// an unloaded table.
const CraftParamRecord* MenuCraftRecord(uint32_t id) {
    const auto* table = LoadedGameTable<GDSKingdomCharaParam>(GameDataSlot::KingdomCharaParam);
    return table != nullptr && id != 0 ? table->FindCraftParam(id) : nullptr;
}

// Gives 0 when no building is selected. Residents without a building also carry 0, so with
// freeOrSelected the list then holds only the unemployed.
uint32_t SelectedBuildingId(const CGDDKingdomStatus& kingdom) {
    const KINGDOM_BUILDING_DATA_P* b = kingdom.GetBuilding(kingdom.GetSelectedBuilding());
    return b != nullptr ? b->buildingID.value : 0;
}

// The exchange sort of the kingdom lists: i before j stays unless j's primary value is lower
// (ascending) or higher (descending), or the primaries tie and j's secondary value is lower.
// `pinned(i)` marks records that never move forward and give way to any later unpinned one.
template <class T, class Pinned>
void ExchangeSort(T** order, uint32_t* primary, uint32_t* secondary, uint32_t count, bool ascending, Pinned pinned) {
    // Writing the bound as i + 1 < count keeps a count of 0 from wrapping. Ascending primaries {3,
    // 1, 2} become {1, 3, 2} and then {1, 2, 3}. The sort is not stable: with 2a, 2b, 1 the 1
    // trades places with 2a, which leaves 1, 2b, 2a when the secondaries tie too.
    for (uint32_t i = 0; i + 1 < count; ++i) {
        for (uint32_t j = i + 1; j < count; ++j) {
            bool swap;
            // Testing j first means two pinned records never trade places, and a pinned i gives
            // way whatever its keys are. All pinned records therefore end up in one block at the
            // tail.
            if (pinned(order[j])) {
                swap = false;
            } else if (pinned(order[i])) {
                swap = true;
            } else {
                const bool lower = ascending ? primary[j] < primary[i] : primary[j] > primary[i];
                swap = lower || (primary[j] == primary[i] && secondary[j] < secondary[i]);
            }
            if (!swap) continue;
            // Keys are stored by list position, so all three arrays must move together or later
            // comparisons would use another record's keys.
            std::swap(order[i], order[j]);
            std::swap(primary[i], primary[j]);
            std::swap(secondary[i], secondary[j]);
        }
    }
}

}  // namespace kingdom_menu_lists_detail

using namespace kingdom_menu_lists_detail;

void KingdomCharaAggregate::BuildResidentList(CGDDKingdomStatus& kingdom, uint8_t filter, bool freeOrSelected) {
    // A filter that selects nothing, or tables not there, leave the list and its mark as they
    // were (a caller may read the mark of its last list).
    if ((filter & 0x1Fu) == 0 || LoadedGameTable<GDSKingdomCharaParam>(GameDataSlot::KingdomCharaParam) == nullptr ||
        LoadedGameTable<GDSCharaParam>(GameDataSlot::CharaParam) == nullptr) {
        return;
    }
    suitedElsewhere = 0;
    const uint32_t selected = SelectedBuildingId(kingdom);
    GameDataTableSet* container = GetGameDataContainer();
    for (uint32_t slot = 0; slot < kKingdomResidentCount && !IsFull(); ++slot) {
        const KINGDOM_CHARA_DATA_P& r = kingdom.m_Parmanent.m_charaData[slot];
        if (kingdom.GetResident(r.hdl) == nullptr) continue;
        // Residents busy in another building are not listed, but they can still raise the mark.
        // This test has to come before the filter, which they never reach.
        if (freeOrSelected && r.buildingID != 0 && r.buildingID != selected) {
            if (kingdom.IsResidentSuited(r.hdl, selected, true)) suitedElsewhere = 1;
            continue;
        }
        const VS_CHARA_STATUS_P* status = container != nullptr ? container->charaStatus.GetCharaStatus(r.charaHdl) : nullptr;
        const CHARA_PARAM_INFO* param = status != nullptr ? MenuCharaParam(status->param_id_crc) : nullptr;
        const CraftParamRecord* entry = kingdom::PeopleEntry(param);
        // The order of these tests matters: param is read only once entry is known to be non-null,
        // so PeopleEntry must give null for a null param.
        if (entry == nullptr || param->paramId == 0 || MenuCraftRecord(param->paramId) == nullptr) continue;
        VS_KINGDOM_CHARA_AGG_INFO info;
        info.handle = r.hdl;
        info.paramId = param->paramId;
        info.skillId = kingdom::SkillId(*entry);
        info.secondValue = kingdom::SecondValue(*entry);
        info.order = kingdom::Order(*MenuCraftRecord(param->paramId));
        info.exp = r.exp;
        info.rank = r.rank;
        for (uint32_t k = 0; k < 4; ++k) info.powers[k] = kingdom::SkillPower(MenuCraftRecord(param->paramId), k, r.rank);
        info.suited = kingdom.IsResidentSuited(r.hdl, selected, true) ? 1 : 0;
        bool accept = false;
        // Only the exact values 31 and 16 have a meaning of their own. Anything else is tested by
        // its low four bits, and one match is enough: 5 accepts a resident with skill 0 or skill
        // 2, and 17 acts like 1.
        if (filter == 31) {
            accept = true;
        } else if (filter == 16) {
            accept = info.suited != 0;
        } else {
            for (uint32_t k = 0; k < 4 && !accept; ++k) {
                accept = (filter & (1u << k)) != 0 && kingdom::HasSkill(*entry, r.rank, k);
            }
        }
        if (accept) Append(info);
    }
}

void KingdomCharaAggregate::SortResidentList(CGDDKingdomStatus& kingdom, uint32_t kind, bool ascending) {
    const auto* bases = LoadedGameTable<GDSCharaBase>(GameDataSlot::CharaBase);
    if (LoadedGameTable<GDSKingdomCharaParam>(GameDataSlot::KingdomCharaParam) == nullptr ||
        LoadedGameTable<GDSCharaParam>(GameDataSlot::CharaParam) == nullptr || bases == nullptr) {
        return;
    }
    GameDataTableSet* container = GetGameDataContainer();
    const uint32_t selected = SelectedBuildingId(kingdom);
    // Keys start at 0 and stay there for any record whose lookups fail below. Such records gather
    // at the front when ascending and at the back when descending.
    uint32_t primary[kCapacity] = {};
    uint32_t secondary[kCapacity] = {};
    for (uint32_t i = 0; i < m_count; ++i) {
        const VS_KINGDOM_CHARA_AGG_INFO& info = *m_order[i];
        const KINGDOM_CHARA_DATA_P* r = kingdom.FindResidentByParamId(info.paramId);
        if (r == nullptr || (r->buildingID != 0 && r->buildingID != selected)) continue;
        const VS_CHARA_STATUS_P* status = container != nullptr ? container->charaStatus.GetCharaStatus(r->charaHdl) : nullptr;
        const CHARA_PARAM_INFO* param = status != nullptr ? MenuCharaParam(status->param_id_crc) : nullptr;
        const CHARA_BASE_INFO* base = param != nullptr ? bases->FindById(param->charaBaseId) : nullptr;
        if (base == nullptr) continue;
        const uint32_t suited = info.suited;
        switch (kind) {
            case 1: primary[i] = PackSortKey({kingdom::OrderValue(*base), 9}, {}, {}, {}); break;
            case 2: primary[i] = PackSortKey({suited, 1}, {info.powers[0], 14}, {}, {}); break;
            case 3: primary[i] = PackSortKey({suited, 1}, {info.powers[1], 14}, {}, {}); break;
            // The menu kinds put magic before spirit while powers stores spirit before magic, so
            // kinds 4 and 5 read indexes 3 and 2.
            case 4: primary[i] = PackSortKey({suited, 1}, {info.powers[3], 14}, {}, {}); break;
            case 5: primary[i] = PackSortKey({suited, 1}, {info.powers[2], 14}, {}, {}); break;
            case 6: primary[i] = PackSortKey({suited, 1}, {}, {}, {}); break;
            case 7: primary[i] = PackSortKey({info.rank, 8}, {info.exp, 27}, {}, {}); break;
            default: break;
        }
        // Set for every kind, so an unknown kind, whose primaries are all 0, orders the list by
        // this value alone.
        secondary[i] = info.order;
    }
    ExchangeSort(m_order, primary, secondary, m_count, ascending, [](const VS_KINGDOM_CHARA_AGG_INFO*) { return false; });
}

void KingdomMatStockAggregate::Gather(const CGDDKingdomStatus& kingdom) {
    // Stocks with a count of 0 are taken in as well and use up room; Sort is what removes them.
    // Once the list is full the remaining stocks are passed over.
    for (const KINGDOM_MAT_STOCK_P& m : kingdom.m_Parmanent.m_materialStock) {
        if (!m.handle || IsFull()) continue;
        VS_KINGDOM_MAT_STOCK_AGG_INFO info;
        info.handle = m.handle;
        info.itemId = m.itemId;
        info.count = m.stockNum;
        Append(info);
    }
}

void KingdomMatStockAggregate::Sort(CGDDKingdomStatus& kingdom, uint32_t kind, bool ascending) {
    const GDSItemConfig* items = LoadedGameTable<GDSItemConfig>(GameDataSlot::ItemConfig);
    if (items == nullptr) return;
    uint32_t primary[kCapacity] = {};
    uint32_t secondary[kCapacity] = {};
    uint32_t empty = 0;
    for (uint32_t i = 0; i < m_count; ++i) {
        const VS_KINGDOM_MAT_STOCK_AGG_INFO& info = *m_order[i];
        // Counted ahead of the lookups that may skip the record, so that the total matches exactly
        // the records the sort pins.
        if (info.count == 0) ++empty;
        if (kingdom.GetMaterialStock(info.handle) == nullptr) continue;
        const ItemHeader* item = items->FindItem(info.itemId);
        const ItemIndexRecord* index = item != nullptr ? items->FindItemIndex(item->itemId) : nullptr;
        const varo::NounInfoRecord* name = item != nullptr ? GDSItemConfig::GetItemName(*item) : nullptr;
        if (index == nullptr || name == nullptr) continue;
        // Only the low 16 bits count, so a position of -1 would become 65535 and sort last when
        // ascending.
        const uint32_t order = static_cast<uint16_t>(index->position);
        switch (kind) {
            case 1: primary[i] = order; break;
            case 2: primary[i] = name->number; break;
            case 3:
                // Rank alone is the primary, which leaves items of equal rank in ascending item
                // order even when the ranks run downwards.
                primary[i] = PackSortKey({item_fields::Rank(*item), 5}, {}, {}, {});
                secondary[i] = order & 0xFFFFu;
                break;
            default: break;
        }
    }
    ExchangeSort(m_order, primary, secondary, m_count, ascending,
                 [](const VS_KINGDOM_MAT_STOCK_AGG_INFO* info) { return info->count == 0; });
    // Shortening the list is correct only after the sort has moved every empty stock to the tail.
    // With 5 records of which 2 are empty, positions 0 to 2 remain.
    m_count -= empty;
}

}  // namespace vesk
