// The kingdom part: field tables, handles, slots, the material stock, the treasury box and the
// kingdom power with its ranks.
#include "game/save/kingdom/kingdom_status.h"

#include <cstdio>
#include <cstring>
#include <limits>

#include "game/data/kingdom/kingdom_fields.h"
#include "game/data/loaded_table.h"
#include "game/save/access/money_queries.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/game_data_container.h"
#include "game/save/kingdom/kingdom_global_param.h"
#include "game/save/kingdom/kingdom_status_internal.h"
#include "game/save/play_notices.h"

namespace vesk {
namespace kingdom_status_detail {

// The three generation counters: process-wide, from 0 with the program, never saved.
varo::CHandleGeneration g_buildingGeneration;
// Building, resident and material handles come from separate counters, so handles of two kinds can
// hold the same bits. A handle must only go to the lookup of its own kind, because the slot
// comparison cannot tell the kinds apart.
varo::CHandleGeneration g_residentGeneration;
varo::CHandleGeneration g_materialGeneration;

// Adds in 64 bits and cuts the result at the 32-bit maximum, so a counter near its end stays there
// instead of wrapping to a small value: 4,294,967,290 plus 10 gives 4,294,967,295.
uint32_t SatAdd(uint32_t a, uint64_t b) {
    const uint64_t sum = uint64_t{a} + b;
    return sum > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                      : static_cast<uint32_t>(sum);
}

// Converts towards zero within the range of the result, since casting a float that does not fit
// the integer type is undefined. 2.9 gives 2.
uint32_t SatU32(float value) {
    if (!(value > 0.0f)) return 0;  // negatives and NaN
    // The bound is 2^32 because 4,294,967,295 has no exact float. Every float below the bound fits
    // the cast.
    if (value >= 4294967296.0f) return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(value);
}

int32_t SatI32(float value) {
    // Only NaN differs from itself. It has to be caught first, as both range tests below are false
    // for it and it would reach the cast.
    if (value != value) return 0;
    if (value <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    if (value >= 2147483648.0f) return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(value);
}

const GDSKingdomModeConfig* ModeConfig() {
    return LoadedGameTable<GDSKingdomModeConfig>(GameDataSlot::KingdomModeConfig);
}

// Gives null without a container, so callers must test the result before they touch the play data.
CGDDPlayData* KingdomPlayData() {
    GameDataTableSet* c = GetGameDataContainer();
    return c != nullptr ? &c->playData : nullptr;
}

// A counter that already stands at or above the cap is left as it is, not pulled down to it. With
// a cap of 65,535 the test also keeps the 16-bit value from wrapping.
void IncCapped(uint16_t& counter, uint16_t cap) {
    if (counter < cap) ++counter;
}

void FireKingdomTrigger(uint8_t kind, uint32_t id) {
    QueuePlayTrigger(kind, id, 0);
}

void RequestKingdomTrophies(uint8_t kind, uint32_t value) {
    // Kingdom trophies are never explicit-only and have no second threshold.
    CheckTrophyConditions(kind, false, value, 0, false);
}

}  // namespace kingdom_status_detail

using namespace kingdom_status_detail;

// clang-format off
VARO_PROPERTY_TABLE(KINGDOM_BUILDING_WORKER_DATA, nullptr){
    VARO_PROP(hdl),
    VARO_PROP(start_time),
    VARO_PROP(start_exp_time),
} VARO_PROPERTY_TABLE_END;

// The entries are not in struct order: hdl comes first here, while buildingID is the first member
// of the struct. The padding bytes have no entry.
VARO_PROPERTY_TABLE(KINGDOM_BUILDING_DATA_P, nullptr){
    VARO_PROP(hdl),
    VARO_PROP(buildingID),
    VARO_PROP(worker),
    VARO_PROP(devAbilityID),
    VARO_PROP(boostPoint),
    VARO_PROP(devPoint),
    VARO_PROP(level),
    VARO_PROP(placement),
    VARO_PROP(start_time),
    VARO_PROP(goalDevPower),
    VARO_PROP(consumeKG),
} VARO_PROPERTY_TABLE_END;

VARO_PROPERTY_TABLE(KINGDOM_CHARA_DATA_P, nullptr){
    VARO_PROP(hdl),
    VARO_PROP(charaHdl),
    VARO_PROP(paramID),
    VARO_PROP(buildingID),
    VARO_PROP(exp),
    VARO_PROP(rank),
} VARO_PROPERTY_TABLE_END;

VARO_PROPERTY_TABLE(KINGDOM_MAT_STOCK_P, nullptr){
    VARO_PROP(itemId),
    VARO_PROP(handle),
    VARO_PROP(stockNum),
    VARO_PROP(isNew),
} VARO_PROPERTY_TABLE_END;

VARO_PROPERTY_TABLE(KINGDOM_ST_PARMANENT, nullptr){
    VARO_PROP(m_buildingData),
    VARO_PROP(m_charaData),
    VARO_PROP(m_materialStock),
    VARO_PROP(m_kingdomPower),
    VARO_PROP(m_kingdomPowerMinisty),
    VARO_PROP(m_kingdomPowerTech),
    VARO_PROP(m_kingdomPowerSpilit),
    VARO_PROP(m_kingdomPowerMagic),
    VARO_PROP(m_kgStock),
    VARO_PROP(m_kgStockTimeStart),
    VARO_PROP(m_materialStockNum),
    VARO_PROP(m_KGBoxLevel),
    VARO_PROP(m_npcEventTimeStart),
} VARO_PROPERTY_TABLE_END;

// Only the permanent record is listed. The work records, clocks, selected building and cached
// material total are run-time state and have to be rebuilt or reset apart from it.
VARO_PROPERTY_TABLE(CGDDKingdomStatus, nullptr){
    VARO_PROP(m_Parmanent),
} VARO_PROPERTY_TABLE_END;
// clang-format on

CGDDKingdomStatus::CGDDKingdomStatus() {
    // All bytes zero means every slot is free, as handles and ids of 0 mark an empty record. The
    // box level is 0 too, which gives a capacity of 0, so a treasury gain is cut to 0 until Clear
    // or a load sets a level.
    std::memset(static_cast<void*>(&m_Parmanent), 0, sizeof m_Parmanent);
    for (KingdomBuildingWork& work : m_buildingWork) {
        work = {};
        // The cached development power starts at 0 without having been computed, so it is marked
        // stale from the beginning.
        work.devPowerDirty = 1;
    }
    for (KingdomCharaWork& work : m_charaWork) work = {};
}

CGDDKingdomStatus::~CGDDKingdomStatus() {
    TearDownNpcList();
}

bool CGDDKingdomStatus::LoadPayload(const void* source, uint32_t length, uint32_t version, uint32_t& used) {
    if (!CGDDSerialize::LoadPayload(source, length, version, used)) return false;
    // The total is otherwise carried forward by adding and subtracting single changes. Without
    // this reset it would go on from the stock that was there before the load.
    m_materialTotalValid = 0;
    return true;
}

bool CGDDKingdomStatus::CopyIn(const void* source, uint32_t length, uint32_t& read) {
    if (!CGDDSerialize::CopyIn(source, length, read)) return false;
    // This is the second way in for a whole record, so it has to drop the cached total just as
    // LoadPayload does.
    m_materialTotalValid = 0;
    return true;
}

// Zeroes the whole record, worker places and development included, which also frees the slot. The
// caller checks the slot range, and the work record beside it is not touched.
void CGDDKingdomStatus::ClearBuildingRecord(uint32_t slot) {
    std::memset(static_cast<void*>(&m_Parmanent.m_buildingData[slot]), 0, sizeof(KINGDOM_BUILDING_DATA_P));
}

// Resets the records in place and then sets the few values that do not start at 0. No handle given
// out before resolves afterwards, because every slot now stores 0.
void CGDDKingdomStatus::Clear() {
    for (uint32_t i = 0; i < kKingdomResidentCount; ++i) {
        KINGDOM_CHARA_DATA_P& r = m_Parmanent.m_charaData[i];
        r.hdl = {};
        r.charaHdl = {};
        r.paramID = {};
        r.buildingID = {};
        r.exp = 0;
        r.rank = 0;
        // Only the tag is reset, not the whole work record, because lastBuilding has to outlive a
        // Clear.
        m_charaWork[i].randomTag = 0;
    }
    for (uint32_t i = 0; i < kKingdomBuildingCount; ++i) {
        ClearBuildingRecord(i);
        m_buildingWork[i] = {};
        m_buildingWork[i].devPowerDirty = 1;
    }
    for (KINGDOM_MAT_STOCK_P& m : m_Parmanent.m_materialStock) {
        m.itemId = {};
        m.handle = {};
        m.stockNum = 0;
        m.isNew = false;
    }
    m_materialTotal = 0;
    m_materialTotalValid = 0;
    // The list has memory only while a kingdom map is set up, so an uncreated list is skipped.
    // Clearing empties it and does not tear it down.
    if (m_npcList.IsCreated()) m_npcList.Clear();
    KINGDOM_ST_PARMANENT& p = m_Parmanent;
    p.m_kingdomPower = GetKingdomGlobalParam().kingdomPowerInit;
    // Level 1 is the lowest level with a box row. At level 0 the capacity is 0 and AddKgStock
    // would throw every gain away.
    p.m_KGBoxLevel = 1;
    p.m_kingdomPowerMinisty = p.m_kingdomPowerTech = p.m_kingdomPowerSpilit = p.m_kingdomPowerMagic = 0;
    p.m_kgStock = p.m_kgStockTimeStart = p.m_materialStockNum = p.m_npcEventTimeStart = 0;
    m_selectedBuilding = {};
    m_kgClock = 0;
    m_npcEventClock = 0;
    m_placementChanged = 0;
}

// ---- Buildings -----------------------------------------------------------------------------

int32_t CGDDKingdomStatus::BuildingSlotOf(varo::CHandle handle) const {
    // The null test comes first, and the slot range is checked before the array is indexed, since
    // the handle may be stale or come from elsewhere.
    if (!handle || handle.Slot() >= kKingdomBuildingCount) return -1;
    const uint32_t slot = handle.Slot();
    // The stored handle must match in full, generation included. A handle to a removed building
    // therefore fails even when a new building has taken the same slot.
    return m_Parmanent.m_buildingData[slot].hdl == handle ? static_cast<int32_t>(slot) : -1;
}

varo::CHandle CGDDKingdomStatus::CreateBuilding(uint32_t buildingId) {
    if (buildingId == 0) return {};
    // The duplicate search covers all slots before a free one is looked for. Free slots can lie in
    // front of the existing building, so joining both loops could create it twice.
    for (const KINGDOM_BUILDING_DATA_P& b : m_Parmanent.m_buildingData) {
        if (b.buildingID == buildingId) return {};
    }
    for (uint32_t slot = 0; slot < kKingdomBuildingCount; ++slot) {
        KINGDOM_BUILDING_DATA_P& b = m_Parmanent.m_buildingData[slot];
        if (b.hdl) continue;
        // Clearing comes before the handle and id are written, as it zeroes both. It also removes
        // anything left in a slot whose handle is 0.
        ClearBuildingRecord(slot);
        b.hdl = g_buildingGeneration.Issue(slot);
        b.buildingID = varo::hash32(buildingId);
        const KingdomBuildingRecord* config = FindBuildingConfigOf(&b);
        // A castle starts out built at level 1, while other buildings start at level 0. Without a
        // config the building is still created and stays at level 0.
        if (config != nullptr && kingdom::Type(*config) == kKingdomTypeCastle && b.level == 0) b.level = 1;
        return b.hdl;
    }
    return {};
}

// An index out of range or a free slot is ignored. Only the saved record is cleared: the slot's
// work record keeps its values, and residents keep their buildingID.
void CGDDKingdomStatus::RemoveBuildingAt(uint32_t slot) {
    if (slot < kKingdomBuildingCount && m_Parmanent.m_buildingData[slot].hdl) ClearBuildingRecord(slot);
}

KINGDOM_BUILDING_DATA_P* CGDDKingdomStatus::GetBuilding(varo::CHandle handle) {
    const int32_t slot = BuildingSlotOf(handle);
    return slot >= 0 ? &m_Parmanent.m_buildingData[slot] : nullptr;
}

const KINGDOM_BUILDING_DATA_P* CGDDKingdomStatus::GetBuilding(varo::CHandle handle) const {
    const int32_t slot = BuildingSlotOf(handle);
    return slot >= 0 ? &m_Parmanent.m_buildingData[slot] : nullptr;
}

// Work records share the slot index of the saved records, so a handle that resolves for one also
// resolves for the other.
KingdomBuildingWork* CGDDKingdomStatus::GetBuildingWork(varo::CHandle handle) {
    const int32_t slot = BuildingSlotOf(handle);
    return slot >= 0 ? &m_buildingWork[slot] : nullptr;
}

KINGDOM_BUILDING_DATA_P* CGDDKingdomStatus::FindBuildingById(uint32_t buildingId) {
    return const_cast<KINGDOM_BUILDING_DATA_P*>(static_cast<const CGDDKingdomStatus*>(this)->FindBuildingById(buildingId));
}

const KINGDOM_BUILDING_DATA_P* CGDDKingdomStatus::FindBuildingById(uint32_t buildingId) const {
    for (const KINGDOM_BUILDING_DATA_P& b : m_Parmanent.m_buildingData) {
        if (b.buildingID == buildingId) return &b;
    }
    return nullptr;
}

// A slot counts as used by its handle, not by its building id.
uint32_t CGDDKingdomStatus::CountBuildings() const {
    uint32_t n = 0;
    for (const KINGDOM_BUILDING_DATA_P& b : m_Parmanent.m_buildingData) n += b.hdl ? 1 : 0;
    return n;
}

const KingdomBuildingRecord* CGDDKingdomStatus::FindBuildingConfigOf(const KINGDOM_BUILDING_DATA_P* building) {
    const GDSKingdomModeConfig* config = ModeConfig();
    return building != nullptr && config != nullptr ? config->FindBuilding(building->buildingID) : nullptr;
}

// ---- Residents -----------------------------------------------------------------------------

int32_t CGDDKingdomStatus::ResidentSlotOf(varo::CHandle handle) const {
    if (!handle || handle.Slot() >= kKingdomResidentCount) return -1;
    const uint32_t slot = handle.Slot();
    return m_Parmanent.m_charaData[slot].hdl == handle ? static_cast<int32_t>(slot) : -1;
}

bool CGDDKingdomStatus::AddResident(CharaHandle chara, uint8_t rank) {
    if (!chara) return false;
    KINGDOM_CHARA_DATA_P* record = nullptr;
    // A resident that is found again keeps its slot and handle, and only the fields below the loop
    // are reset. A new one gets a zeroed slot and a fresh handle. With all 107 slots taken by
    // others, record stays null and the call fails.
    for (uint32_t slot = 0; slot < kKingdomResidentCount && record == nullptr; ++slot) {
        KINGDOM_CHARA_DATA_P& r = m_Parmanent.m_charaData[slot];
        if (r.charaHdl == chara) {
            record = &r;
        } else if (!r.charaHdl) {
            // The search ends at the first empty slot: the character takes it.
            std::memset(static_cast<void*>(&r), 0, sizeof r);
            r.hdl = g_residentGeneration.Issue(slot);
            r.charaHdl = chara;
            record = &r;
        }
    }
    if (record == nullptr) return false;
    record->paramID = {};
    record->buildingID = {};
    record->exp = 0;
    record->rank = rank;
    GameDataTableSet* c = GetGameDataContainer();
    // Without a status the character still becomes a resident, but its parameter id stays 0 and
    // FindResidentByParamId cannot find it.
    if (const VS_CHARA_STATUS_P* status = c != nullptr ? c->charaStatus.GetCharaStatus(chara) : nullptr) {
        record->paramID = status->param_id_crc;
    }
    return true;
}

KINGDOM_CHARA_DATA_P* CGDDKingdomStatus::GetResident(varo::CHandle handle) {
    const int32_t slot = ResidentSlotOf(handle);
    return slot >= 0 ? &m_Parmanent.m_charaData[slot] : nullptr;
}

const KINGDOM_CHARA_DATA_P* CGDDKingdomStatus::GetResident(varo::CHandle handle) const {
    const int32_t slot = ResidentSlotOf(handle);
    return slot >= 0 ? &m_Parmanent.m_charaData[slot] : nullptr;
}

KINGDOM_CHARA_DATA_P* CGDDKingdomStatus::FindResidentByParamId(uint32_t paramId) {
    return const_cast<KINGDOM_CHARA_DATA_P*>(static_cast<const CGDDKingdomStatus*>(this)->FindResidentByParamId(paramId));
}

const KINGDOM_CHARA_DATA_P* CGDDKingdomStatus::FindResidentByParamId(uint32_t paramId) const {
    // Free slots, and residents added without a status, hold a parameter id of 0. Without this
    // test a search for 0 would return one of them.
    if (paramId == 0) return nullptr;
    for (const KINGDOM_CHARA_DATA_P& r : m_Parmanent.m_charaData) {
        if (r.paramID == paramId) return &r;
    }
    return nullptr;
}

KINGDOM_CHARA_DATA_P* CGDDKingdomStatus::FindResidentByChara(CharaHandle chara) {
    // A null character handle would otherwise match the first free slot, whose charaHdl is null as
    // well.
    if (!chara) return nullptr;
    for (KINGDOM_CHARA_DATA_P& r : m_Parmanent.m_charaData) {
        if (r.charaHdl == chara) return &r;
    }
    return nullptr;
}

KingdomCharaWork* CGDDKingdomStatus::GetResidentWork(varo::CHandle handle) {
    const int32_t slot = ResidentSlotOf(handle);
    return slot >= 0 ? &m_charaWork[slot] : nullptr;
}

KingdomCharaWork* CGDDKingdomStatus::GetResidentWorkByParamId(uint32_t paramId) {
    const KINGDOM_CHARA_DATA_P* r = FindResidentByParamId(paramId);
    // The two resident arrays run in parallel, so the record's distance from the start of its
    // array is also the index of its work record.
    return r != nullptr ? &m_charaWork[r - m_Parmanent.m_charaData] : nullptr;
}

KingdomCharaWork* CGDDKingdomStatus::GetResidentWorkByChara(CharaHandle chara) {
    const KINGDOM_CHARA_DATA_P* r = FindResidentByChara(chara);
    return r != nullptr ? &m_charaWork[r - m_Parmanent.m_charaData] : nullptr;
}

// ---- Material stock ------------------------------------------------------------------------

uint32_t CGDDKingdomStatus::ValidMaterialTotal() {
    // Recounts only while the cache is invalid. AddMaterialStock and ConsumeMaterialStock call
    // this before they change a stack, since they adjust the cached total by the difference and
    // need it to be right beforehand.
    if (m_materialTotalValid == 0) {
        uint32_t total = 0;
        for (const KINGDOM_MAT_STOCK_P& m : m_Parmanent.m_materialStock) {
            if (m.itemId != 0) total = SatAdd(total, m.stockNum);
        }
        m_materialTotal = total;
        m_materialTotalValid = 1;
    }
    return m_materialTotal;
}

uint32_t CGDDKingdomStatus::GetMaterialStockTotal() {
    return ValidMaterialTotal();
}

uint32_t CGDDKingdomStatus::GetMaterialStockMax() const {
    static constexpr uint32_t kTechs[] = {varo::ConstCrc32("ktech3401_01"), varo::ConstCrc32("ktech3401_02"),
                                          varo::ConstCrc32("ktech3401_03"), varo::ConstCrc32("ktech3401_04")};
    // Base and technology effects are added in 64 bits, because the effects can be negative and
    // the sum can leave the 32-bit range. A base of 100 with effects of -150 gives 0, not a huge
    // unsigned value.
    const int64_t max = int64_t{GetKingdomGlobalParam().stockMatMaxBase} + SumKingdomTechEffects(kTechs);
    if (max <= 0) return 0;
    return max > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                       : static_cast<uint32_t>(max);
}

varo::CHandle CGDDKingdomStatus::AddMaterialStock(uint32_t itemId) {
    if (itemId == 0) return {};
    const uint32_t total = ValidMaterialTotal();
    const uint32_t capacity = GetGameDataRoot() != nullptr ? GetMaterialStockMax() : 0;
    // The capacity limits the units of all stacks together, not the number of stacks. Without a
    // game-data root it is 0 and nothing can be added. As total is below capacity here, the
    // increments of the total further down cannot wrap.
    if (total >= capacity) return {};
    int32_t freeSlot = -1;
    for (uint32_t slot = 0; slot < kKingdomMaterialCount; ++slot) {
        KINGDOM_MAT_STOCK_P& m = m_Parmanent.m_materialStock[slot];
        if (m.itemId == itemId) {
            if (m.stockNum == std::numeric_limits<uint16_t>::max()) return {};  // the count is 16-bit
            ++m.stockNum;
            ++m_materialTotal;
            return m.handle;
        }
        // The first free slot is only remembered and the scan goes on, because a stack of this
        // item may lie further back. With slot 2 free and the item in slot 7, the unit goes to
        // slot 7.
        if (freeSlot < 0 && !m.handle) freeSlot = static_cast<int32_t>(slot);
    }
    if (freeSlot < 0) return {};
    KINGDOM_MAT_STOCK_P& m = m_Parmanent.m_materialStock[freeSlot];
    m.itemId = varo::hash32(itemId);
    m.stockNum = 1;
    // Set only when a stack is created. Adding to an existing stack leaves the flag as it is.
    m.isNew = true;
    m.handle = g_materialGeneration.Issue(static_cast<uint32_t>(freeSlot));
    ++m_materialTotal;
    return m.handle;
}

bool CGDDKingdomStatus::ConsumeMaterialStock(varo::CHandle handle, uint32_t amount) {
    KINGDOM_MAT_STOCK_P* m = GetMaterialStock(handle);
    if (m == nullptr) return false;
    const uint32_t total = ValidMaterialTotal();
    // Asking for more than the stack holds is no failure: 5 units with an amount of 8 takes 5 and
    // returns true. Only a handle that does not resolve gives false, so callers that need the full
    // amount must check stockNum first.
    const uint32_t n = m->stockNum < amount ? m->stockNum : amount;
    m_materialTotal = total > n ? total - n : 0;
    m->stockNum = static_cast<uint16_t>(m->stockNum - n);
    // Resetting the whole record clears id and handle together. The slot becomes free for
    // AddMaterialStock, and handles to the emptied stack stop resolving.
    if (m->stockNum == 0) *m = {};
    return true;
}

KINGDOM_MAT_STOCK_P* CGDDKingdomStatus::GetMaterialStock(varo::CHandle handle) {
    const int32_t slot = GetMaterialSlot(handle);
    return slot >= 0 ? &m_Parmanent.m_materialStock[slot] : nullptr;
}

int32_t CGDDKingdomStatus::GetMaterialSlot(varo::CHandle handle) const {
    if (!handle || handle.Slot() >= kKingdomMaterialCount) return -1;
    const uint32_t slot = handle.Slot();
    return m_Parmanent.m_materialStock[slot].handle == handle ? static_cast<int32_t>(slot) : -1;
}

// ---- Treasury box --------------------------------------------------------------------------

uint32_t CGDDKingdomStatus::GetKgBoxCapacity(uint16_t level) {
    const GDSKingdomModeConfig* config = ModeConfig();
    if (level == 0 || config == nullptr) return 0;
    // Levels count from 1 and rows from 0, so level 1 reads row 0. Level 0 is refused above,
    // before it could become row -1.
    const KingdomBoxRecord* row = config->m_boxes.At(level - 1);
    return row != nullptr ? kingdom::BoxCapacity(*row) : 0;
}

void CGDDKingdomStatus::AddKgStock(int32_t amount) {
    uint32_t& stock = m_Parmanent.m_kgStock;
    if (amount >= 0) {
        stock = SatAdd(stock, static_cast<uint32_t>(amount));
        // The cap applies to the whole stock and not just to the gain. With a capacity of 1,000, a
        // stock of 950 and a gain of 100 ends at 1,000. If the config or the row is missing the
        // capacity is 0, and any gain, even 0, empties the stock.
        const uint32_t capacity = GetKgBoxCapacity(m_Parmanent.m_KGBoxLevel);
        if (stock > capacity) stock = capacity;
    } else {
        // The amount is widened before it is negated, because the lowest 32-bit value has no
        // positive counterpart in 32 bits.
        const uint64_t loss = static_cast<uint64_t>(-int64_t{amount});
        stock = stock > loss ? static_cast<uint32_t>(stock - loss) : 0;
    }
}

bool CGDDKingdomStatus::LevelUpKgBox() {
    const GDSKingdomModeConfig* config = ModeConfig();
    CGDDPlayData* play = KingdomPlayData();
    const uint16_t level = m_Parmanent.m_KGBoxLevel;
    // The row at index level belongs to level + 1, as rows count from 0: at level 1 this reads row
    // 1, the price of level 2. At the top level there is no such row and the purchase fails.
    const KingdomBoxRecord* next = config != nullptr ? config->m_boxes.At(level) : nullptr;
    if (next == nullptr || play == nullptr || level == std::numeric_limits<uint16_t>::max()) return false;
    const uint32_t cost = kingdom::BoxCost(*next);
    // Both sides are compared as signed 64-bit values, so a large unsigned cost and a negative
    // point balance keep their meaning. Having exactly the cost is enough. The level and points
    // change only after this last check.
    if (int64_t{cost} > int64_t{play->m_Permanent.m_kingdom_point}) return false;
    m_Parmanent.m_KGBoxLevel = static_cast<uint16_t>(level + 1);
    play->AddKingdomPoint(-static_cast<int32_t>(cost));
    return true;
}

// A straight line over the total power: power times the first parameter, plus the second as the
// income at power 0. The treasury stock and its cap play no part.
float CGDDKingdomStatus::GetKgPerSecond() const {
    const CKingdomGlobalParam& g = GetKingdomGlobalParam();
    return static_cast<float>(m_Parmanent.m_kingdomPower) * g.stockKgParam1 + g.stockKgParam2;
}

// ---- Power and ranks -----------------------------------------------------------------------

namespace kingdom_status_detail {

// Returns a pointer into the given record, so the same lookup serves reading and adding. Null
// marks a function without a power of its own, such as 0 or 19.
uint32_t* FunctionPower(KINGDOM_ST_PARMANENT& p, uint8_t function) {
    switch (function) {
        case kKingdomFunctionMinistry: return &p.m_kingdomPowerMinisty;
        case kKingdomFunctionTech: return &p.m_kingdomPowerTech;
        case kKingdomFunctionSpirit: return &p.m_kingdomPowerSpilit;
        case kKingdomFunctionMagic: return &p.m_kingdomPowerMagic;
        default: return nullptr;
    }
}

}  // namespace kingdom_status_detail

void CGDDKingdomStatus::AddKingdomPower(uint32_t amount, uint8_t function) {
    KINGDOM_ST_PARMANENT& p = m_Parmanent;
    p.m_kingdomPower = SatAdd(p.m_kingdomPower, amount);
    // The trophy check gets the new total, not the amount added, so it has to follow the addition.
    // It runs for every function, also those that return below.
    RequestKingdomTrophies(25, p.m_kingdomPower);
    uint32_t* power = FunctionPower(p, function);
    if (power == nullptr) return;
    *power = SatAdd(*power, amount);
    char text[16];
    // The rank is read after the function's power has grown, so it is the new rank. The trigger id
    // is the name hash of that number as text, for example of "3".
    std::snprintf(text, sizeof text, "%u", GetMinistyRank(function));
    // Ministry 146, technology 147, spirit 149, magic 148.
    static constexpr uint8_t kTriggerKinds[4] = {146, 147, 149, 148};
    // The null test above leaves only functions 2 to 5, which keeps the index within 0 to 3.
    // Magic, function 5, reads index 3 and gives 148. The trigger fires on each addition, whether
    // or not the rank changed.
    FireKingdomTrigger(kTriggerKinds[function - kKingdomFunctionMinistry], varo::CalcNameHash(text));
}

// Rebuilds all five fields from nothing, so it can be repeated without counting anything twice.
// Sums run in 64 bits and are cut to 32 at the end. Unlike AddKingdomPower it requests no trophies
// and fires no triggers.
void CGDDKingdomStatus::RecomputeKingdomPower() {
    uint64_t total = GetKingdomGlobalParam().kingdomPowerInit;
    uint64_t sums[4] = {};
    auto add = [&](uint64_t p, uint8_t function) {
        total += p;
        // Power of any other function still counts in the total, so the four function sums need
        // not add up to it.
        if (function >= kKingdomFunctionMinistry && function <= kKingdomFunctionMagic) {
            sums[function - kKingdomFunctionMinistry] += p;
        }
    };
    for (const KINGDOM_BUILDING_DATA_P& b : m_Parmanent.m_buildingData) {
        if (b.buildingID == 0) continue;
        const KingdomBuildingRecord* config = FindBuildingConfigOf(&b);
        if (config == nullptr) continue;
        uint64_t p = 0;
        // Each level reached adds its own power on top of the lower ones: a building at level 3
        // gives the powers of levels 1, 2 and 3. Level 0 gives nothing, and levels above 4 add no
        // more.
        for (uint32_t level = 1; level <= b.level && level <= 4; ++level) p += kingdom::LevelPower(*config, level);
        add(p, kingdom::Function(*config));
    }
    if (const GDSKingdomModeConfig* config = ModeConfig()) {
        for (uint32_t i = 0; i < config->m_abilities.GetCount(); ++i) {
            const KingdomAbilityRecord& a = *config->m_abilities.At(static_cast<int32_t>(i));
            const uint32_t flag = kingdom::LearnedFlag(a);
            if (a.building == nullptr || !GetGlobalBitFlag(&flag)) continue;
            add(kingdom::KingdomPower(a), kingdom::Function(*a.building));
        }
    }
    auto clamp = [](uint64_t v) {
        return v > std::numeric_limits<uint32_t>::max() ? std::numeric_limits<uint32_t>::max()
                                                        : static_cast<uint32_t>(v);
    };
    KINGDOM_ST_PARMANENT& p = m_Parmanent;
    p.m_kingdomPower = clamp(total);
    p.m_kingdomPowerMinisty = clamp(sums[0]);
    p.m_kingdomPowerTech = clamp(sums[1]);
    p.m_kingdomPowerSpilit = clamp(sums[2]);
    p.m_kingdomPowerMagic = clamp(sums[3]);
}

uint32_t CGDDKingdomStatus::GetMinistyRank(uint8_t function) const {
    // The cast only lets the shared lookup take a const record. The power is read here and never
    // written.
    const uint32_t* power = FunctionPower(const_cast<KINGDOM_ST_PARMANENT&>(m_Parmanent), function);
    if (power == nullptr) return 1;
    const CKingdomGlobalParam& g = GetKingdomGlobalParam();
    // Thresholds are tested from the highest down and the first one reached decides, so they must
    // fall from S to C. Reaching a threshold exactly is enough: with C at 100 and B at 300, powers
    // from 100 to 299 give rank 2.
    if (*power >= g.rankMinistySParam) return 5;
    if (*power >= g.rankMinistyAParam) return 4;
    if (*power >= g.rankMinistyBParam) return 3;
    if (*power < g.rankMinistyCParam) return 1;
    return 2;
}

void CGDDKingdomStatus::AddDevelopedAbilityPower(const KingdomAbilityRecord& ability) {
    // An ability without a building passes function 0, which has no power field, so it raises only
    // the total.
    AddKingdomPower(kingdom::KingdomPower(ability), ability.building != nullptr ? kingdom::Function(*ability.building) : 0);
}

// ---- Free helpers --------------------------------------------------------------------------

CGDDKingdomStatus* GetKingdomStatus() {
    GameDataTableSet* c = GetGameDataContainer();
    return c != nullptr ? &c->kingdomStatus : nullptr;
}

bool IsKingdomTechActive(uint32_t abilityId) {
    const GDSKingdomModeConfig* config = ModeConfig();
    const KingdomAbilityRecord* ability = config != nullptr ? config->FindAbility(abilityId) : nullptr;
    if (ability == nullptr) return false;
    const uint32_t flag = kingdom::LearnedFlag(*ability);
    return GetGlobalBitFlag(&flag);
}

// Unknown ids and technologies not yet learned add nothing, while an id listed twice counts twice.
// The sum runs in 64 bits and is cut only at the end, so large effects of opposite sign can still
// cancel out.
int32_t SumKingdomTechEffects(const uint32_t* ids, uint32_t count) {
    const GDSKingdomModeConfig* config = ModeConfig();
    if (config == nullptr || ids == nullptr) return 0;
    int64_t sum = 0;
    for (uint32_t i = 0; i < count; ++i) {
        const KingdomAbilityRecord* ability = config->FindAbility(ids[i]);
        if (ability == nullptr) continue;
        const uint32_t flag = kingdom::LearnedFlag(*ability);
        if (GetGlobalBitFlag(&flag)) sum += kingdom::EffectValue(*ability);
    }
    if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(sum);
}

uint32_t GetKingdomClock() {
    CGDDPlayData* play = KingdomPlayData();
    return play != nullptr ? play->GetKingdomSeconds() : 0;
}

}  // namespace vesk
