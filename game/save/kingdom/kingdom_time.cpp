// The kingdom's time-driven processes (treasury income, development, production, experience,
// event countdowns) and the operations that change what they work on. Every process keeps the
// clock value it was processed up to and a saved carry of seconds; a call computes how many
// ticks passed, never loops per second, and a tick length of 0 counts as 1.
#include <algorithm>
#include <limits>

#include "engine/foundation/hash.h"
#include "engine/runtime/random_channels.h"
#include "game/data/kingdom/kingdom_fields.h"
#include "game/data/loaded_table.h"
#include "game/save/access/item_queries.h"
#include "game/save/access/kingdom_queries.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/kingdom/kingdom_global_param.h"
#include "game/save/kingdom/kingdom_status.h"
#include "game/save/kingdom/kingdom_status_internal.h"
#include "game/save/play_data.h"

namespace vesk {
namespace kingdom_time_detail {

using namespace kingdom_status_detail;

// Turns elapsed clock time into whole ticks and applies them to the treasury, to each building's
// development and staff, and to the event counters. AdvanceKingdomTime drives the three passes,
// and AdvanceProcess does the tick arithmetic for all of them. Building state is split over two
// parallel arrays: the saved record holds points and carries, the work entry of the same slot
// holds clocks, the cached power and the completion mark. Operations that change staff or ranks
// mark that cache dirty, and GetDevPower rebuilds it on its next call. The paid variants check the
// balance, run the plain operation and charge only if it succeeded.
constexpr uint32_t kOpenAllFlag = varo::ConstCrc32("flg_kg_function_open_all");
constexpr uint16_t kCounterCap = 999;

bool KingdomOpen() {
    return GetGlobalBitFlag(&kOpenAllFlag);
}

// One process brought up to `now`: the number of whole ticks of length `tick` that passed since
// `last` plus the carry. A clock at or behind `last` changes nothing. The carry is kept below the
// tick length, so a carry loaded from a save can add at most one tick.
uint64_t AdvanceProcess(uint32_t& last, uint32_t& carry, uint32_t now, uint32_t tick) {
    if (last >= now) return 0;
    if (tick == 0) tick = 1;
    // The sum is 64-bit because carry plus elapsed time can pass UINT32_MAX. With last 100, carry
    // 7, now 125 and tick 10, elapsed is 32, which gives 3 ticks and leaves a carry of 2.
    uint64_t elapsed = uint64_t{std::min(carry, tick - 1)} + (now - last);
    uint64_t ticks = 0;
    if (elapsed >= tick) {
        ticks = elapsed / tick;
        elapsed -= ticks * tick;
    }
    carry = static_cast<uint32_t>(elapsed);
    last = now;
    return ticks;
}

uint32_t Min64(uint64_t value, uint32_t cap) {
    return value < cap ? static_cast<uint32_t>(value) : cap;
}

// Picks which of a resident's skill powers counts in a building. Functions without a skill of
// their own share index 0.
uint32_t SkillIndexOfFunction(uint8_t function) {
    switch (function) {
        case kKingdomFunctionTech: return 1;
        case kKingdomFunctionSpirit: return 2;
        case kKingdomFunctionMagic: return 3;
        default: return 0;
    }
}

const CraftParamRecord* CraftRecordOf(uint32_t paramId) {
    const auto* table = LoadedGameTable<GDSKingdomCharaParam>(GameDataSlot::KingdomCharaParam);
    return table != nullptr && paramId != 0 ? table->FindCraftParam(paramId) : nullptr;
}

// The resident's people skill record: CharaParam -> people entry -> skill id -> skill record.
const KingdomPeopleSkillRecord* PeopleSkillOf(const KINGDOM_CHARA_DATA_P& resident) {
    const GDSKingdomModeConfig* config = ModeConfig();
    const auto* params = LoadedGameTable<GDSCharaParam>(GameDataSlot::CharaParam);
    if (config == nullptr || params == nullptr || resident.paramID == 0) return nullptr;
    const CraftParamRecord* entry = kingdom::PeopleEntry(params->FindById(resident.paramID.value));
    return entry != nullptr ? config->FindPeopleSkill(kingdom::SkillId(*entry)) : nullptr;
}

// The material rows a producing building of `level` may make, walked with one draw.
void ProduceMaterials(CGDDKingdomStatus& kingdom, const KingdomBuildingRecord& config, uint8_t level, uint64_t ticks) {
    const GDSKingdomModeConfig* table = ModeConfig();
    const KingdomBuildingItemCfg* items = config.itemCfg;
    if (table == nullptr || items == nullptr || ticks == 0) return;
    // Both the weight sum and the walk below go through this filter. They have to see the same
    // rows, or a draw would be measured against the wrong total.
    auto eligible = [&](uint32_t i) -> const KingdomBuildingItemHave* {
        const KingdomBuildingItemHave* row = table->m_buildingItemHaves.At(static_cast<int32_t>(uint32_t{items->first} + i));
        return row != nullptr && row->minLevel <= level ? row : nullptr;
    };
    uint64_t weight = 0;
    for (uint32_t i = 0; i < items->count; ++i) {
        if (const KingdomBuildingItemHave* row = eligible(i)) weight += row->weight;
    }
    // No weight can never produce: the ticks are spent without draws.
    if (weight == 0) return;
    uint32_t stock = kingdom.GetMaterialStockTotal();
    const uint32_t max = kingdom.GetMaterialStockMax();
    if (stock >= max) return;
    // A draw of exactly the total weight adds nothing, so more draws than units of room may be
    // needed; a bound well above that keeps the work finite when no slot can take a material.
    const uint64_t bound = uint64_t{max - stock} * 4 + 16;
    // Without a random channel each draw is 0, which takes the first eligible row that has a
    // weight.
    varo::IRand* random = varo::GetRandomChannel(12);
    for (uint64_t d = 0; d < ticks && d < bound && stock < max; ++d) {
        uint64_t r = random != nullptr ? random->Rand(static_cast<uint32_t>(std::min<uint64_t>(weight + 1, UINT32_MAX)))
                                       : 0;
        for (uint32_t i = 0; i < items->count; ++i) {
            const KingdomBuildingItemHave* row = eligible(i);
            if (row == nullptr) continue;
            // With weights 30 and 70, a draw of 45 fails the first row, becomes 15 and takes the
            // second. A draw of 100 becomes 70, fails the second row too and makes nothing.
            if (r < row->weight) {
                // A refused material still uses up its draw, but the local stock count grows only
                // for what was really added.
                if (kingdom.AddMaterialStock(row->itemId)) ++stock;
                break;
            }
            r -= row->weight;
        }
    }
}

}  // namespace kingdom_time_detail

using namespace kingdom_time_detail;

void CGDDKingdomStatus::AdvanceKingdomTime(uint32_t now) {
    AdvanceKgStock(now);
    AdvanceBuildings(now);
    AdvanceNpcEvents(now);
}

void CGDDKingdomStatus::AdvanceKgStock(uint32_t now) {
    if (!KingdomOpen()) {
        // While the kingdom is closed the clock follows `now` and the carry is dropped, so closed
        // time pays nothing once it opens.
        m_Parmanent.m_kgStockTimeStart = 0;
        m_kgClock = now;
        return;
    }
    const CKingdomGlobalParam& g = GetKingdomGlobalParam();
    const uint32_t tick = g.checkKGSec == 0 ? 1 : g.checkKGSec;
    const uint64_t ticks = AdvanceProcess(m_kgClock, m_Parmanent.m_kgStockTimeStart, now, tick);
    if (ticks == 0) return;
    // The rate is per second, so the amount below multiplies by the tick length as well as the
    // tick count. Power 200 with parameters 0.5 and 10 gives 110 per second; 2 ticks of 60 seconds
    // add 13200.
    const float perSecond = static_cast<float>(m_Parmanent.m_kingdomPower) * g.stockKgParam1 + g.stockKgParam2;
    AddKgStock(SatI32(perSecond * static_cast<float>(tick) * static_cast<float>(ticks)));
}

void CGDDKingdomStatus::AdvanceBuildings(uint32_t now) {
    if (ModeConfig() == nullptr) return;
    const CKingdomGlobalParam& g = GetKingdomGlobalParam();
    static constexpr uint32_t kExpTechs[] = {varo::ConstCrc32("ktech1204_01"), varo::ConstCrc32("ktech1204_02")};
    // Resident experience is kept in hundredths, so the rank thresholds are scaled by 100 to serve
    // as caps. A rank2Exp of 50 stops a rank 0 resident at 5000.
    const uint32_t caps[2] = {Min64(uint64_t{g.rank2Exp} * 100, UINT32_MAX), Min64(uint64_t{g.rank3Exp} * 100, UINT32_MAX)};
    // The tech effects are percentages on top of 100: a sum of 20 with addExpPerSec 3 gives 360
    // hundredths per tick. A closed kingdom gives a gain of 0 while the experience clocks below
    // still advance, so that time is not made up later.
    int64_t gain = KingdomOpen() ? (100 + int64_t{SumKingdomTechEffects(kExpTechs)}) * g.addExpPerSec : 0;
    if (gain < 0) gain = 0;
    for (uint32_t slot = 0; slot < kKingdomBuildingCount; ++slot) {
        KINGDOM_BUILDING_DATA_P& b = m_Parmanent.m_buildingData[slot];
        if (!b.hdl) continue;
        const KingdomBuildingRecord* config = FindBuildingConfigOf(&b);
        if (config == nullptr) continue;
        KingdomBuildingWork& work = m_buildingWork[slot];
        if (b.devAbilityID != 0) {
            const uint64_t ticks = AdvanceProcess(work.devClock, b.start_time, now, g.checkDevSec);
            if (ticks != 0) {
                // Progress is taken on both sides of the update because the mark is set only when
                // this call crosses the goal. With goal 100, 90 points, no boost and power 15, one
                // tick goes from 90 to 100 and sets it.
                const uint32_t before = GetDevProgressPoints(b.hdl);
                // The ticks of one call are all valued at the power the staff has now, even if
                // they span a staff change.
                const uint64_t points = uint64_t{b.devPoint} + ticks * GetDevPower(b.hdl);
                b.devPoint = Min64(points, b.goalDevPower);
                const uint32_t after = GetDevProgressPoints(b.hdl);
                work.devCompleted = before < b.goalDevPower && b.goalDevPower <= after ? 1 : 0;
            }
        }
        const uint8_t type = kingdom::Type(*config);
        const uint8_t function = kingdom::Function(*config);
        // Staff of other buildings gain nothing here, and their clocks are left where they are.
        if (!(type == 2 || type == 3 || type == 4 || function == kKingdomFunctionTraining)) continue;
        for (uint32_t w = 0; w < kKingdomWorkerPlaces; ++w) {
            KINGDOM_BUILDING_WORKER_DATA& place = b.worker[w];
            KINGDOM_CHARA_DATA_P* resident = GetResident(place.hdl);
            if (resident == nullptr) continue;
            // Rank 2 is the highest, so such residents collect no more experience. The test also
            // keeps the index into the two caps in range.
            if (resident->rank < 2) {
                const uint64_t ticks =
                    AdvanceProcess(work.workerClock[w].experience, place.start_exp_time, now, g.checkExpSec);
                if (ticks != 0) {
                    uint64_t add = ticks * static_cast<uint64_t>(gain);
                    if (function == kKingdomFunctionTraining) {
                        add = SatU32(static_cast<float>(add) * g.addExpBuildingScale);
                    }
                    // The sum is 64-bit and clamped, so a long absence fills the resident up to
                    // the cap instead of wrapping. Surplus is lost; it does not carry into the
                    // next rank.
                    resident->exp = Min64(uint64_t{resident->exp} + add, caps[resident->rank]);
                }
            }
            if (type == kKingdomTypeProducer) {
                // The interval depends on the resident's rank and suitability, so each place has
                // its own tick length and its own clock.
                const uint32_t interval = GetProductionInterval(place.hdl, b.buildingID);
                const uint64_t ticks = AdvanceProcess(work.workerClock[w].production, place.start_time, now, interval);
                // The ticks are already spent at this point. Time that passes while the material
                // stock is full is therefore not saved up for later.
                ProduceMaterials(*this, *config, b.level, ticks);
            }
        }
    }
}

void CGDDKingdomStatus::AdvanceNpcEvents(uint32_t now) {
    if (!KingdomOpen()) {
        m_npcEventClock = now;
        m_Parmanent.m_npcEventTimeStart = 0;
        return;
    }
    const uint64_t ticks =
        AdvanceProcess(m_npcEventClock, m_Parmanent.m_npcEventTimeStart, now, GetKingdomGlobalParam().checkNpcEventSec);
    const GDSKingdomModeConfig* config = ModeConfig();
    if (ticks == 0 || config == nullptr) return;
    for (uint32_t i = 0; i < config->m_npcEventFlags.GetCount(); ++i) {
        const uint32_t* id = config->m_npcEventFlags.At(static_cast<int32_t>(i));
        const uint8_t v = GetGlobalByteFlag(id);
        // The counters run down by one per tick and stop at 0. A value of 5 becomes 2 after 3
        // ticks and 0 after 8; comparing first keeps the subtraction from wrapping.
        SetGlobalByteFlag(id, ticks < v ? static_cast<uint32_t>(v - ticks) : 0);
    }
}

bool CGDDKingdomStatus::IsNpcEventEnabled(uint32_t flagId) {
    const uint8_t v = GetGlobalByteFlag(&flagId);
    // Since the counters run downwards, the distance from 255 is what has to reach the limit. A
    // value of 250 counts as 5, and a value of 0 counts as 255.
    return uint32_t{255u - v} >= GetKingdomGlobalParam().checkNpcEventEnableCount;
}

// ---- Development power and suitability -----------------------------------------------------

uint32_t CGDDKingdomStatus::GetDevPower(varo::CHandle building) {
    KINGDOM_BUILDING_DATA_P* b = GetBuilding(building);
    KingdomBuildingWork* work = GetBuildingWork(building);
    if (b == nullptr || work == nullptr) return 0;
    // The cached sum is returned until something sets the dirty mark, so a change to staff or rank
    // that does not set it stays invisible here.
    if (work->devPowerDirty == 0) return work->devPowerCache;
    const KingdomBuildingRecord* config = FindBuildingConfigOf(b);
    // This exit leaves the dirty mark set, so the 0 is not cached and the next call tries again.
    if (config == nullptr) return 0;
    const uint32_t k = SkillIndexOfFunction(kingdom::Function(*config));
    uint32_t sum = 0;
    for (const KINGDOM_BUILDING_WORKER_DATA& place : b->worker) {
        if (place.hdl) sum = SatAdd(sum, GetResidentDevPower(place.hdl, k, b->buildingID));
    }
    work->devPowerCache = sum;
    work->devPowerDirty = 0;
    return sum;
}

// Works out the power the building would have with `resident` at `place`, without touching the
// cache or the saved data. A null resident shows the place empty, and a place out of range gives
// the sum for the present staff.
uint32_t CGDDKingdomStatus::GetDevPowerWithWorker(varo::CHandle building, uint32_t place, varo::CHandle resident) const {
    const KINGDOM_BUILDING_DATA_P* b = GetBuilding(building);
    const KingdomBuildingRecord* config = FindBuildingConfigOf(b);
    if (b == nullptr || config == nullptr) return 0;
    const uint32_t k = SkillIndexOfFunction(kingdom::Function(*config));
    uint32_t sum = 0;
    for (uint32_t i = 0; i < kKingdomWorkerPlaces; ++i) {
        const varo::CHandle worker = i == place ? resident : b->worker[i].hdl;
        if (worker) sum = SatAdd(sum, GetResidentDevPower(worker, k, b->buildingID));
    }
    return sum;
}

uint16_t CGDDKingdomStatus::GetResidentDevPower(varo::CHandle resident, uint32_t skillIndex, uint32_t buildingId,
                                                uint8_t rank) const {
    const KINGDOM_CHARA_DATA_P* r = GetResident(resident);
    const CraftParamRecord* record = r != nullptr ? CraftRecordOf(r->paramID) : nullptr;
    if (record == nullptr) return 0;
    // A rank of 255 means the resident's own rank. Another value asks for the power at that rank,
    // whatever the resident has reached.
    const uint16_t v = kingdom::SkillPower(record, skillIndex, rank == 255 ? r->rank : rank);
    // Passing false means that building id 0 gives the plain skill power and does not fall back to
    // the building the resident works in.
    if (!IsResidentSuited(resident, buildingId, false)) return v;
    const uint32_t scaled = SatU32(static_cast<float>(v) * GetKingdomGlobalParam().skillMatchDevScale);
    return static_cast<uint16_t>(scaled);
}

// A resident suits a building when the people skill names the building itself, its function or its
// type; one match is enough. With useOwnBuilding set, a building id of 0 is replaced by the
// resident's workplace, and a resident without one is not suited.
bool CGDDKingdomStatus::IsResidentSuited(varo::CHandle resident, uint32_t buildingId, bool useOwnBuilding) const {
    const KINGDOM_CHARA_DATA_P* r = GetResident(resident);
    if (r == nullptr) return false;
    if (buildingId == 0 && useOwnBuilding) buildingId = r->buildingID;
    if (buildingId == 0) return false;
    const KingdomPeopleSkillRecord* skill = PeopleSkillOf(*r);
    const GDSKingdomModeConfig* config = ModeConfig();
    if (skill == nullptr || config == nullptr) return false;
    for (uint32_t i = 0; i < skill->buildingCount; ++i) {
        const KingdomPeopleSkillTarget* t = config->m_peopleSkillTargets.At16(static_cast<uint16_t>(skill->buildingFirst + i));
        if (t != nullptr && t->targetId == buildingId) return true;
    }
    // The building record is needed only for the function and type tests, so a match by id above
    // holds even for an id without a record.
    const KingdomBuildingRecord* building = config->FindBuilding(buildingId);
    if (building == nullptr) return false;
    for (uint32_t i = 0; i < skill->funcCount; ++i) {
        const uint8_t* f = config->m_peopleSkillFuncs.At(static_cast<int32_t>(uint32_t{skill->funcFirst} + i));
        if (f != nullptr && *f == kingdom::Function(*building)) return true;
    }
    for (uint32_t i = 0; i < skill->typeCount; ++i) {
        const uint8_t* t = config->m_peopleSkillTypes.At(static_cast<int32_t>(uint32_t{skill->typeFirst} + i));
        if (t != nullptr && *t == kingdom::Type(*building)) return true;
    }
    return false;
}

uint32_t CGDDKingdomStatus::GetProductionInterval(varo::CHandle resident, uint32_t buildingId) const {
    const KINGDOM_CHARA_DATA_P* r = GetResident(resident);
    if (r == nullptr) return 1;
    const CKingdomGlobalParam& g = GetKingdomGlobalParam();
    static constexpr uint32_t kTechs[] = {varo::ConstCrc32("ktech2206_01"), varo::ConstCrc32("ktech2206_02")};
    // Tech effects shorten the interval by their percentage. With checkMatSec 600 and a sum of 25
    // the interval is 450, and a rank scale of 0.5 for a suited resident makes it 225. Effects
    // above 100 stop at 0 percent instead of going negative.
    const int64_t percent = std::max<int64_t>(0, 100 - int64_t{SumKingdomTechEffects(kTechs)});
    uint32_t t = Min64(uint64_t{g.checkMatSec} * static_cast<uint64_t>(percent) / 100, UINT32_MAX);
    if (IsResidentSuited(resident, buildingId, true)) {
        static constexpr float kNoScale = 1.0f;
        const float f = r->rank == 0 ? g.rank1MatCheckScale
                        : r->rank == 1 ? g.rank2MatCheckScale
                        : r->rank == 2 ? g.rank3MatCheckScale
                                       : kNoScale;
        t = SatU32(static_cast<float>(t) * f);
    }
    // GetWorkerProgress divides by this result, so it must not be 0.
    return t == 0 ? 1 : t;
}

float CGDDKingdomStatus::GetWorkerProgress(varo::CHandle resident) const {
    const KINGDOM_CHARA_DATA_P* r = GetResident(resident);
    if (r == nullptr) return 0.0f;
    const KINGDOM_BUILDING_DATA_P* b = FindBuildingById(r->buildingID);
    if (b == nullptr || GetBuilding(b->hdl) == nullptr) return 0.0f;
    const uint32_t now = GetKingdomClock();
    // The pointer difference is the slot number, which works because the building found is an
    // element of m_buildingData and m_buildingWork uses the same slots.
    const KingdomBuildingWork& work = m_buildingWork[b - m_Parmanent.m_buildingData];
    for (uint32_t w = 0; w < kKingdomWorkerPlaces; ++w) {
        if (b->worker[w].hdl != resident) continue;
        // The saved carry plus the time since the last processing gives the position within the
        // interval. A carry of 20, a clock of 1000, now 1040 and an interval of 240 give 0.25. The
        // result is not clamped and can pass 1 while finished ticks wait for AdvanceBuildings.
        const float elapsed = static_cast<float>(b->worker[w].start_time) +
                              (static_cast<float>(now) - static_cast<float>(work.workerClock[w].production));
        return elapsed / static_cast<float>(GetProductionInterval(resident, r->buildingID));
    }
    return 0.0f;
}

uint32_t CGDDKingdomStatus::GetDevProgressPoints(varo::CHandle building) const {
    const KINGDOM_BUILDING_DATA_P* b = GetBuilding(building);
    if (b == nullptr) return 0;
    // Worked and boosted points count together, capped at the goal: 80 plus 30 against a goal of
    // 100 gives 100. Adding in 64 bits keeps a saturated boost from wrapping.
    return Min64(uint64_t{b->devPoint} + b->boostPoint, b->goalDevPower);
}

bool CGDDKingdomStatus::IsDevCompleted(varo::CHandle building) const {
    const int32_t slot = BuildingSlotOf(building);
    return slot >= 0 && m_buildingWork[slot].devCompleted != 0;
}

// False means the building is unknown, not that the mark was already clear.
bool CGDDKingdomStatus::ClearDevCompleted(varo::CHandle building) {
    KingdomBuildingWork* work = GetBuildingWork(building);
    if (work == nullptr) return false;
    work->devCompleted = 0;
    return true;
}

// Needed after a change to staff or ranks that does not go through SetBuildingWorker or
// RankUpResident, which set the mark themselves.
bool CGDDKingdomStatus::MarkDevPowerDirty(varo::CHandle building) {
    KingdomBuildingWork* work = GetBuildingWork(building);
    if (work == nullptr) return false;
    work->devPowerDirty = 1;
    return true;
}

// ---- Workers and developments --------------------------------------------------------------

bool CGDDKingdomStatus::SetBuildingWorker(varo::CHandle building, uint32_t place, varo::CHandle resident) {
    KINGDOM_BUILDING_DATA_P* b = GetBuilding(building);
    KINGDOM_CHARA_DATA_P* incoming = resident ? GetResident(resident) : nullptr;
    // Everything that can be refused is checked before the first write, so a false result leaves
    // both buildings as they were. A null resident is valid and empties the place.
    if (place >= kKingdomWorkerPlaces || b == nullptr || (resident && incoming == nullptr)) return false;
    KINGDOM_BUILDING_WORKER_DATA& target = b->worker[place];
    // The old worker is released first. If the same resident is put back on the same place, this
    // clears the buildingID, the move below is skipped and the id is set again further down.
    if (KINGDOM_CHARA_DATA_P* old = GetResident(target.hdl)) old->buildingID = {};
    b->placement = true;
    if (incoming != nullptr && incoming->buildingID != 0) {
        if (KINGDOM_BUILDING_DATA_P* before = FindBuildingById(incoming->buildingID)) {
            // A resident holds one place at a time, so the former building gives up its reference.
            // That building may be this one, when the resident only changes places.
            for (KINGDOM_BUILDING_WORKER_DATA& w : before->worker) {
                if (w.hdl == resident) w.hdl = {};
            }
            m_buildingWork[before - m_Parmanent.m_buildingData].devPowerDirty = 1;
        }
    }
    if (incoming != nullptr) incoming->buildingID = b->buildingID;
    const uint32_t now = GetKingdomClock();
    KingdomBuildingWork& work = m_buildingWork[b - m_Parmanent.m_buildingData];
    // This must follow the clearing loop above, which would otherwise wipe the new entry when a
    // resident moves within the same building.
    target.hdl = resident;
    target.start_time = 0;
    target.start_exp_time = 0;
    // The place starts from zero with its clocks at the present time, so the newcomer earns
    // nothing for earlier seconds. Time not yet processed for the previous worker is dropped too;
    // AdvanceBuildings has to run first if it should count.
    work.workerClock[place] = {now, now};
    work.devPowerDirty = 1;
    m_placementChanged = 1;
    return true;
}

bool CGDDKingdomStatus::StartDevelopment(varo::CHandle building, uint32_t abilityId) {
    KINGDOM_BUILDING_DATA_P* b = GetBuilding(building);
    // A running development is not replaced; it has to be stopped or finished first.
    if (b == nullptr || b->devAbilityID != 0) return false;
    const uint32_t now = GetKingdomClock();
    KingdomBuildingWork& work = m_buildingWork[b - m_Parmanent.m_buildingData];
    b->devAbilityID = varo::hash32(abilityId);
    b->boostPoint = 0;
    b->devPoint = 0;
    // Production restarts at zero for each place, while the experience clocks and carries run on
    // undisturbed.
    for (uint32_t w = 0; w < kKingdomWorkerPlaces; ++w) {
        b->worker[w].start_time = 0;
        work.workerClock[w].production = now;
    }
    b->start_time = 0;
    b->goalDevPower = GetAbilityDevPower(abilityId);
    b->consumeKG = GetAbilityKgCost(abilityId);
    work.devClock = now;
    return true;
}

bool CGDDKingdomStatus::StartDevelopmentPaid(varo::CHandle building, uint32_t abilityId) {
    CGDDPlayData* play = KingdomPlayData();
    const uint32_t cost = GetAbilityKgCost(abilityId);
    // Comparing in 64-bit signed form keeps a cost above INT32_MAX from turning negative and
    // passing the check.
    if (play == nullptr || int64_t{play->m_Permanent.m_kingdom_point} < int64_t{cost}) return false;
    if (!StartDevelopment(building, abilityId)) return false;
    // The charge comes after the start has succeeded, so a refused start costs nothing. The clamp
    // keeps the negation within int32.
    play->AddKingdomPoint(-static_cast<int32_t>(std::min<uint32_t>(cost, INT32_MAX)));
    return true;
}

bool CGDDKingdomStatus::BoostDevelopment(varo::CHandle building) {
    KINGDOM_BUILDING_DATA_P* b = GetBuilding(building);
    const GDSKingdomModeConfig* config = ModeConfig();
    if (b == nullptr || b->devAbilityID == 0 || config == nullptr || config->FindAbility(b->devAbilityID) == nullptr) {
        return false;
    }
    // Boosts are kept apart from worked points and are not capped at the goal here;
    // GetDevProgressPoints applies the cap. The addition saturates, so repeated boosts cannot wrap
    // to a small value.
    b->boostPoint = SatAdd(b->boostPoint, GetBoostPoints(building));
    return true;
}

bool CGDDKingdomStatus::BoostDevelopmentPaid(varo::CHandle building) {
    CGDDPlayData* play = KingdomPlayData();
    // The price is read before the boost changes boostPoint.
    const uint32_t cost = GetBoostPrice(building);
    if (play == nullptr || int64_t{play->m_Permanent.m_kingdom_point} < int64_t{cost}) return false;
    if (!BoostDevelopment(building)) return false;
    play->AddKingdomPoint(-static_cast<int32_t>(std::min<uint32_t>(cost, INT32_MAX)));
    return true;
}

bool CGDDKingdomStatus::StopDevelopment(varo::CHandle building) {
    KINGDOM_BUILDING_DATA_P* b = GetBuilding(building);
    // Stopping throws away the worked and boosted points, and nothing is paid back here.
    if (b == nullptr || b->devAbilityID == 0) return false;
    KingdomBuildingWork& work = m_buildingWork[b - m_Parmanent.m_buildingData];
    b->devAbilityID = {};
    b->boostPoint = 0;
    b->devPoint = 0;
    for (uint32_t w = 0; w < kKingdomWorkerPlaces; ++w) {
        b->worker[w].start_time = 0;
        work.workerClock[w].production = 0;
    }
    b->start_time = 0;
    work.devClock = 0;
    return true;
}

bool CGDDKingdomStatus::FinishDevelopment(varo::CHandle building) {
    KINGDOM_BUILDING_DATA_P* b = GetBuilding(building);
    // Progress includes boosts, so a development can be finished as soon as a boost covers the
    // rest, without waiting for another tick.
    if (b == nullptr || b->devAbilityID == 0 || GetDevProgressPoints(building) < b->goalDevPower) return false;
    if (!DevelopKingdomAbility(b->devAbilityID)) return true;
    b->devAbilityID = {};
    b->boostPoint = 0;
    b->devPoint = 0;
    b->start_time = 0;
    b->goalDevPower = 0;
    b->consumeKG = 0;
    return true;
}

// ---- Levels and ranks ----------------------------------------------------------------------

bool CGDDKingdomStatus::LevelUpBuilding(varo::CHandle building) {
    KINGDOM_BUILDING_DATA_P* b = GetBuilding(building);
    const KingdomBuildingRecord* config = FindBuildingConfigOf(b);
    if (config == nullptr) return false;
    const uint8_t old = b->level;
    const uint32_t shownLevel = kingdom::Type(*config) == kKingdomTypeCastle ? GetCastleLevel() : old;
    // The power gain is that of the next level, so it is read before the level rises: a building
    // at level 2 adds the power listed for level 3. From level 4 on nothing is added.
    const uint32_t gain = shownLevel < 4 ? kingdom::LevelPower(*config, shownLevel + 1) : 0;
    if (b->level >= kingdom::MaxLevel(*config)) return false;
    ++b->level;
    AddKingdomPower(gain, kingdom::Function(*config));
    CGDDPlayData* play = KingdomPlayData();
    // Leaving level 0 counts as constructing the building and any later step as a rank-up, each
    // with its own capped counter. Only construction goes on to the trophy count.
    if (old != 0) {
        if (play != nullptr) IncCapped(play->m_Permanent.m_RankupBuildingCnt, kCounterCap);
        return true;
    }
    if (play != nullptr) IncCapped(play->m_Permanent.m_DevelopBuildingCnt, kCounterCap);
    const uint32_t castle = GetCastleLevel();
    uint32_t built = 0;
    // Counts constructed buildings whose required castle level has been reached. The level was
    // raised above, so the building just constructed can be part of the total.
    for (const KINGDOM_BUILDING_DATA_P& other : m_Parmanent.m_buildingData) {
        if (!other.hdl || other.level == 0) continue;
        const KingdomBuildingRecord* c = FindBuildingConfigOf(&other);
        if (c != nullptr && kingdom::CastleLevelNeeded(*c) <= castle) ++built;
    }
    RequestKingdomTrophies(23, built);
    return true;
}

bool CGDDKingdomStatus::LevelUpBuildingPaid(varo::CHandle building) {
    CGDDPlayData* play = KingdomPlayData();
    // The cost has to be read before LevelUpBuilding raises the level, so that it belongs to the
    // step being bought.
    const uint32_t cost = GetBuildingLevelCost(building);
    if (play == nullptr || int64_t{play->m_Permanent.m_kingdom_point} < int64_t{cost}) return false;
    if (!LevelUpBuilding(building)) return false;
    play->AddKingdomPoint(-static_cast<int32_t>(std::min<uint32_t>(cost, INT32_MAX)));
    return true;
}

void CGDDKingdomStatus::LevelUpCastle() {
    static constexpr uint32_t kCastleLevel = varo::ConstCrc32("kingdom_castle_level");
    const uint8_t value = GetGlobalByteFlag(&kCastleLevel);
    // The castle level stops at 4: a flag of 2 becomes 3, and a flag of 4 stays 4. Only the flag
    // changes here, not the level in the castle's building record.
    const uint32_t next = std::min<uint32_t>(static_cast<uint8_t>(value + 1), 4);
    SetGlobalByteFlag(&kCastleLevel, next);
    RequestKingdomTrophies(24, next);
}

void CGDDKingdomStatus::CreateKingdomBuildings() {
    const GDSKingdomModeConfig* config = ModeConfig();
    if (config == nullptr) return;
    for (uint32_t i = 0; i < config->m_buildings.GetCount(); ++i) {
        const KingdomBuildingRecord& c = *config->m_buildings.At(static_cast<int32_t>(i));
        const varo::CHandle h = CreateBuilding(c.id);
        if (!h || kingdom::Type(c) != kKingdomTypeCastle) continue;
        const uint32_t castle = GetCastleLevel();
        KINGDOM_BUILDING_DATA_P* b = GetBuilding(h);
        // Brings a newly created castle up to the level in the global flag one step at a time, so
        // that each step goes through LevelUpBuilding with its power and counters. The loop counts
        // on its own and ends even if a step is refused at the maximum level.
        for (uint32_t level = b->level; level < castle; ++level) LevelUpBuilding(h);
    }
}

bool CGDDKingdomStatus::RankUpResident(varo::CHandle resident) {
    KINGDOM_CHARA_DATA_P* r = GetResident(resident);
    // Experience is not checked here; a caller that wants the threshold kept has to compare it
    // before the call.
    if (r == nullptr || r->rank >= 2) return false;
    ++r->rank;
    r->exp = 0;
    if (CGDDPlayData* play = KingdomPlayData()) IncCapped(play->m_Permanent.m_RankupKingdomScout, kCounterCap);
    if (r->buildingID != 0) {
        if (KINGDOM_BUILDING_DATA_P* b = FindBuildingById(r->buildingID)) {
            // Skill power depends on rank, so the cached sum of the resident's building is out of
            // date.
            m_buildingWork[b - m_Parmanent.m_buildingData].devPowerDirty = 1;
        }
    }
    return true;
}

uint32_t CGDDKingdomStatus::GetRankUpExp(varo::CHandle resident) const {
    const KINGDOM_CHARA_DATA_P* r = GetResident(resident);
    if (r == nullptr) return 0;
    const CKingdomGlobalParam& g = GetKingdomGlobalParam();
    // These thresholds are in whole points while the resident's exp is in hundredths, so a result
    // of 50 corresponds to an exp of 5000. Rank 2 has no further step and gives 0.
    return r->rank == 0 ? g.rank2Exp : r->rank == 1 ? g.rank3Exp : 0;
}

}  // namespace vesk
