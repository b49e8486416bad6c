// The rare drop rate and party placement readers (in place). Rare drop rows stay in file order
// (ascending thresholds). Party placement data fill the record under their cursor, which moves on
// only with a complete entry; placement infos are completed by their data link, which moves the
// info cursor on. A data link past the data list leaves the info without entries, and an entry
// count is cut to the data records that lie behind the linked one.
#include <algorithm>

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/items/item_config.h"
#include "game/data/list_readers.h"
#include "game/data/items/quest_tables.h"
#include "game/data/table_loader.h"
#include "game/data/tags/field_enemy_tags.h"
#include "game/data/tags/item_shop_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Needs no counter of its own, as the rows are the table's single list and advance the inherited
// running index.
struct RareDropContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "RareDropRateContext"_h;
};

// Two counters are kept because the two lists advance under different rules: `current` moves with
// a complete data entry, `nextInfo` with a completed data link.
struct PartyPlacementContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "PartyPlacementContext"_h;
    int32_t nextInfo = 0;  // TableImage::current: the next placement data record
};

// Passes a null context on as a null table, so a reader can make one test for both. The cast
// relies on RareDropCallback having started the load with a table of this type.
GDSRareDropRateConfig* RareDropTable(RareDropContext* c) {
    return c != nullptr ? static_cast<GDSRareDropRateConfig*>(c->table) : nullptr;
}
GDSPartyPlacementConfig* PartyTable(PartyPlacementContext* c) {
    return c != nullptr ? static_cast<GDSPartyPlacementConfig*>(c->table) : nullptr;
}

// The readers write straight into the table's own lists; there is no image to move over at the
// end.
bool RareDropCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    auto* t = static_cast<GDSRareDropRateConfig*>(table);
    return LoadInPlaceTable<RareDropContext>(t, areaId, data, size, GetRareDropRateConfigTagTable(), {false, false});
}

bool PartyPlacementCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    auto* t = static_cast<GDSPartyPlacementConfig*>(table);
    return LoadInPlaceTable<PartyPlacementContext>(t, areaId, data, size, GetPartyPlacementConfigTagTable(),
                                                   {false, false});
}

// Any value other than 0 counts as a member, negative ones included: 3, 0 and 7 add two.
void CountPlacement(PartyPlacementEntry& entry, int32_t value) {
    if (value != 0) ++entry.memberCount;
}

}  // namespace

// ---- Rare drop rates --------------------------------------------------------------------------------

int32_t ReadRareDropRateConfig_RARE_DROP_RATE_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    RareDropContext* c = ImageOf<RareDropContext>(cursor);
    GDSRareDropRateConfig* table = RareDropTable(c);
    return table != nullptr ? OpenList(*c, cursor, table->m_rows, kOpenRefusingCount) : 0;
}

int32_t ReadRareDropRateConfig_RARE_DROP_RATE_INFO(varo::CParamCursor& cursor) {
    RareDropContext* c = ImageOf<RareDropContext>(cursor);
    GDSRareDropRateConfig* table = RareDropTable(c);
    // NextRecord also moves the running index on, so a row takes its place even when its entry is
    // short. The party readers use RecordAt, which leaves the index alone.
    RareDropRateRow* row = table != nullptr ? NextRecord(c->current, table->m_rows) : nullptr;
    if (row == nullptr) return 0;
    *row = {};
    row->threshold = static_cast<uint8_t>(cursor.GetInt());
    for (uint8_t& rate : row->rates) {
        // A short entry is accepted. The row was cleared above, so rates the file leaves out stay
        // 0: an entry of 10, 5, 3 gives threshold 10, the first two rates 5 and 3, and 0 for the
        // rest.
        if (!cursor.HasValue()) break;
        rate = static_cast<uint8_t>(cursor.GetInt());
    }
    return 1;
}

int32_t ReadRareDropRateConfig_RARE_DROP_RATE_INFO_LIST_END(varo::CParamCursor& cursor) {
    // Nothing is sorted here, so the order of the thresholds rests on the file alone.
    return RareDropTable(ImageOf<RareDropContext>(cursor)) != nullptr ? 1 : 0;
}

varo::ResDataLoadFn GDSRareDropRateConfig::GetLoadCallback() {
    return &RareDropCallback;
}

// ---- Party placements -------------------------------------------------------------------------------

int32_t ReadPartyPlacementConfig_PARTY_PLACEMENT_CFG_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    PartyPlacementContext* c = ImageOf<PartyPlacementContext>(cursor);
    GDSPartyPlacementConfig* table = PartyTable(c);
    return table != nullptr ? OpenList(*c, cursor, table->m_entries, kOpenRefusingCount) : 0;
}

int32_t ReadPartyPlacementConfig_PARTY_PLACEMENT_CFG_DATA(varo::CParamCursor& cursor) {
    PartyPlacementContext* c = ImageOf<PartyPlacementContext>(cursor);
    GDSPartyPlacementConfig* table = PartyTable(c);
    // Looks at the record without taking it; the index moves on only at the end of a complete
    // entry.
    PartyPlacementEntry* entry = table != nullptr ? RecordAt(c->current, table->m_entries) : nullptr;
    if (entry == nullptr) return 0;
    // An empty entry is accepted and uses up no record.
    if (!cursor.HasValue()) return 1;
    for (uint32_t& placement : entry->placements) {
        if (!cursor.HasValue()) break;
        const int32_t value = cursor.GetInt();
        placement = static_cast<uint32_t>(value);
        CountPlacement(*entry, value);
    }
    // The value after the placements is what completes an entry. Without it the index stays, and
    // the next entry is read into the same record. Positions in data links therefore count
    // complete entries only.
    if (cursor.HasValue()) {
        entry->value4 = static_cast<uint32_t>(cursor.GetInt());
        ++c->current;
    }
    return 1;
}

int32_t ReadPartyPlacementConfig_PARTY_PLACEMENT_CFG_DATA_LIST_END(varo::CParamCursor& cursor) {
    // The data list must keep its file order, because data links name its records by position.
    return PartyTable(ImageOf<PartyPlacementContext>(cursor)) != nullptr ? 1 : 0;
}

int32_t ReadPartyPlacementConfig_PARTY_PLACEMENT_CFG_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    PartyPlacementContext* c = ImageOf<PartyPlacementContext>(cursor);
    GDSPartyPlacementConfig* table = PartyTable(c);
    if (table == nullptr) return 0;
    // The shared index is left as it is, since this list is walked by `nextInfo`, which is set to
    // 0 separately below.
    if (OpenList(*c, cursor, table->m_placements, kOpenRefusingCount | kOpenNoIndexReset) == 0) return 0;
    c->nextInfo = 0;
    // The default points into the placement list that has just been opened anew, so the old
    // pointer is dropped until the closing entry finds it again.
    table->m_default = nullptr;
    return 1;
}

int32_t ReadPartyPlacementConfig_PARTY_PLACEMENT_CFG_INFO(varo::CParamCursor& cursor) {
    PartyPlacementContext* c = ImageOf<PartyPlacementContext>(cursor);
    GDSPartyPlacementConfig* table = PartyTable(c);
    // The record is not taken here: the data link that follows fills the same one and then moves
    // on. Two infos in a row without a link between them write to the same record.
    PartyPlacementRecord* info = table != nullptr ? RecordAt(c->nextInfo, table->m_placements) : nullptr;
    if (info == nullptr) return 0;
    if (!cursor.HasValue()) return 1;
    info->value1 = cursor.GetInt();
    // The id is optional; when it is left out, the record keeps the id it had.
    if (cursor.HasValue()) info->id = static_cast<uint32_t>(cursor.GetInt());
    return 1;
}

int32_t ReadPartyPlacementConfig_PARTY_PLACEMENT_CFG_INFO_REF_DATA(varo::CParamCursor& cursor) {
    PartyPlacementContext* c = ImageOf<PartyPlacementContext>(cursor);
    GDSPartyPlacementConfig* table = PartyTable(c);
    PartyPlacementRecord* info = table != nullptr ? RecordAt(c->nextInfo, table->m_placements) : nullptr;
    if (info == nullptr) return 0;
    if (!cursor.HasValue()) return 1;
    // A negative position turns into a very large unsigned one, -1 into 4294967295, and so fails
    // the range test below like any other position past the list.
    const auto index = static_cast<uint32_t>(cursor.GetInt());
    // A link without its count is accepted but does not complete the placement, so `nextInfo`
    // stays.
    if (!cursor.HasValue()) return 1;
    info->value = static_cast<uint8_t>(cursor.GetInt());
    const uint32_t entries = table->m_entries.GetCount();
    // The link is a pointer into the data list, so that list has to be opened before the
    // placements and must not be reopened or reordered afterwards.
    info->entries = index < entries ? table->m_entries.At(static_cast<int32_t>(index)) : nullptr;
    // The value is kept as read; the query walks no further than the entry list.
    const uint32_t inside = info->entries != nullptr ? entries - index : 0;
    // With 10 data records, a link to 5 entries from position 8 has 2 inside and is reported. The
    // report does not fail the entry: the placement is still completed and the load goes on.
    if (info->value > inside) {
        varo::ReportBadEntry(cursor, "%s: placement %u links %u entries from %u, %u of them in the list",
                             c->name, info->id, info->value, index, inside);
    }
    ++c->nextInfo;
    return 1;
}

int32_t ReadPartyPlacementConfig_PARTY_PLACEMENT_CFG_INFO_LIST_END(varo::CParamCursor& cursor) {
    PartyPlacementContext* c = ImageOf<PartyPlacementContext>(cursor);
    GDSPartyPlacementConfig* table = PartyTable(c);
    if (table == nullptr) return 0;
    // The sort moves whole records, so a pointer to a placement may be taken only after it. The
    // links into the data list are not affected, as that list stays where it is.
    CloseUnguarded(table->m_placements);
    // The default is the placement of order value 0 where the sort left it.
    table->m_default = FindRecordById(table->m_placements, 0u);
    return 1;
}

varo::ResDataLoadFn GDSPartyPlacementConfig::GetLoadCallback() {
    return &PartyPlacementCallback;
}

}  // namespace vesk
