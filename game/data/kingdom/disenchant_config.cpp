// The disenchant file's readers and its in-place loader: 16-bit list counts, an opening that
// gets no block refused with the list left as it was, records cleared before they are read.
#include "game/data/kingdom/disenchant_config.h"

#include <cstdint>

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/tags/funya_facility_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Reads the two disenchanting cost lists and works out a price from them. Each opening reader
// sizes its list, and the record readers then fill it one entry at a time. Both lists share the
// context's running position, so the records of one must all be read before the other is opened.
// GetPrice picks records by their place in the file, not by value1, so the order of the entries is
// part of the data.
struct DisenchantContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "DisenchantConfigContext"_h;
};

template <class T>
int32_t OpenDisenchantList(varo::CParamCursor& cursor, TRecordList<T> GDSDisenchantConfig::*list) {
    DisenchantContext* context = ImageOf<DisenchantContext>(cursor);
    if (context == nullptr) return 0;
    auto* table = static_cast<GDSDisenchantConfig*>(context->table);
    return OpenList(*context, cursor, table->*list, kOpen16BitCount | kOpenRefusingRequest);
}

// Steps the shared position and clears the record before handing it out; null tells the reader to
// answer 0 without reading.
template <class T>
T* NextDisenchantRecord(varo::CParamCursor& cursor, TRecordList<T> GDSDisenchantConfig::*list) {
    DisenchantContext* context = ImageOf<DisenchantContext>(cursor);
    if (context == nullptr) return nullptr;
    T* record = NextRecord(context->current, static_cast<GDSDisenchantConfig*>(context->table)->*list);
    if (record != nullptr) *record = {};
    return record;
}

bool LoadDisenchantCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadDisenchantConfig(static_cast<GDSDisenchantConfig*>(table), areaId, data, size);
}

}  // namespace

int32_t ReadDisenchantConfig_DISENCHANT_COST_BASE_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenDisenchantList(cursor, &GDSDisenchantConfig::m_bases);
}

int32_t ReadDisenchantConfig_DISENCHANT_COST_BASE(varo::CParamCursor& cursor) {
    DisenchantCostBase* record = NextDisenchantRecord(cursor, &GDSDisenchantConfig::m_bases);
    if (record == nullptr) return 0;
    record->value1 = static_cast<uint8_t>(cursor.GetInt());
    // Stored as signed, but GetPrice takes the same 32 bits as unsigned.
    record->cost = cursor.GetInt();
    return 1;
}

int32_t ReadDisenchantConfig_DISENCHANT_COST_RATE_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenDisenchantList(cursor, &GDSDisenchantConfig::m_rates);
}

int32_t ReadDisenchantConfig_DISENCHANT_COST_RATE(varo::CParamCursor& cursor) {
    DisenchantCostRate* record = NextDisenchantRecord(cursor, &GDSDisenchantConfig::m_rates);
    if (record == nullptr) return 0;
    record->value1 = static_cast<uint8_t>(cursor.GetInt());
    // Kept to 16 bits, so the highest rate is 65535, in hundredths of the base cost.
    record->rate = static_cast<uint16_t>(cursor.GetInt());
    return 1;
}

bool LoadDisenchantConfig(GDSDisenchantConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadInPlaceTable<DisenchantContext>(table, areaId, data, size, GetDisenchantConfigTagTable(),
                                               {false, false});
}

uint32_t GDSDisenchantConfig::GetPrice(uint32_t rarity, uint32_t curseLevel) const {
    // Rarity and curse level count from 1, the lists from 0: rarity 3 and curse level 2 use base 2
    // and rate 1. With a cost of 1500 and a rate of 150 the price is 225000 / 100 = 2250. The
    // division drops the fraction.
    const DisenchantCostBase* base = rarity != 0 ? GetCostBase(rarity - 1) : nullptr;
    const DisenchantCostRate* rate = curseLevel != 0 ? GetCostRate(curseLevel - 1) : nullptr;
    if (base == nullptr || rate == nullptr) return 0;
    // The base is a u32 value in the file.
    const uint64_t price = uint64_t{static_cast<uint32_t>(base->cost)} * rate->rate / 100;
    // A cost of 4000000000 at rate 200 comes to 8000000000 and is held to 4294967295.
    return price > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(price);
}

varo::ResDataLoadFn GDSDisenchantConfig::GetLoadCallback() {
    return &LoadDisenchantCallback;
}

}  // namespace vesk
