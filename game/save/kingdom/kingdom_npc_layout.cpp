// The kingdom map's characters: the list of the spot chosen for each, registering the map's own
// characters, dropping places that no longer hold, and the weighted distribution of workers over
// their buildings' spots and of everyone else over the areas. Every draw comes from random
// channel 0; a draw below m is 0 when m <= 1. The passes end: each either places a character
// (which uses up a free spot) or counts towards the stall limit.
#include <algorithm>
#include <vector>

#include "engine/foundation/hash.h"
#include "engine/runtime/random_channels.h"
#include "game/data/kingdom/kingdom_fields.h"
#include "game/data/loaded_table.h"
#include "game/data/table_query.h"
#include "game/save/access/kingdom_queries.h"
#include "game/save/kingdom/kingdom_status.h"

namespace vesk {
namespace kingdom_npc_detail {

// Decides where each kingdom character stands by keeping one list entry per character and binding
// it to a spot from the NPC configuration. Entries carry the state between steps: the hash of the
// spot, whether a place is assigned, whether the character is present, and whether the place has
// changed. Invalidation compares each resident's building with the one noted last time and clears
// places that no longer hold. Distribution then seats workers in their buildings and spreads the
// changed, unassigned rest over the areas. The list must be set up before entries can be added,
// and entries point into the configuration table without owning anything.
constexpr uint32_t kAreaSpotCapacity = 428;
// Caps the spots considered for one building. Spots whose condition holds beyond this number are
// ignored, so their order in the table matters.
constexpr uint32_t kBuildingSpotCapacity = 48;

// Without a random channel the result is 0 as well, which makes every weighted pick fall on the
// first candidate with a weight above 0.
uint32_t DrawBelow(uint32_t m) {
    varo::IRand* random = varo::GetRandomChannel(0);
    return m <= 1 || random == nullptr ? 0 : random->Rand(m);
}

// A spot without a file name hashes to 0, the same value an entry holds when it has no spot.
uint32_t SpotHash(const KingdomNpcActFile& spot) {
    return spot.fileName != nullptr ? varo::CalcNameHash(spot.fileName) : 0;
}

const GDSKingdomNpcConfig* NpcConfig() {
    return LoadedGameTable<GDSKingdomNpcConfig>(GameDataSlot::KingdomNpcConfig);
}

const CraftParamRecord* NpcCraftRecord(uint32_t id) {
    const auto* table = LoadedGameTable<GDSKingdomCharaParam>(GameDataSlot::KingdomCharaParam);
    return table != nullptr && id != 0 ? table->FindCraftParam(id) : nullptr;
}

// Row order is priority: the first row whose condition holds wins and later ones are not
// evaluated. A facility without rows gives null.
const KingdomFacilityData* FirstHoldingRow(const KingdomFacilityRecord& facility) {
    for (uint32_t i = 0; facility.data != nullptr && i < facility.dataCount; ++i) {
        if (EvaluateCondition(facility.data[i].condition)) return &facility.data[i];
    }
    return nullptr;
}

// Setting changed is what lets DistributeNpcs pick the entry up again for an area spot. The fixed
// mark and the area survive, so a dropped worker is still tied to the area of its building.
void DropPlace(DATA_EXIST_KINGDOM_NPC& e) {
    e.spotHash = 0;
    e.assigned = 0;
    e.present = 0;
    e.changed = 1;
}

void TakeSpot(DATA_EXIST_KINGDOM_NPC& e, const KingdomNpcActFile& spot) {
    const uint32_t hash = SpotHash(spot);
    // The comparison needs the old hash, so it must run before the next line overwrites it. Taking
    // the same spot again leaves changed at 0.
    e.changed = hash != e.spotHash ? 1 : 0;
    e.spotHash = hash;
    e.assigned = 1;
    // Points at the configuration record itself, so it is valid only while that table stays
    // loaded.
    e.spot = &spot;
}

// The weighted pick among the spots of `spots` that fit `mask`; -1 when none can be drawn.
int32_t PickFittingSpot(const std::vector<const KingdomNpcActFile*>& spots, uint32_t mask, bool drawBelowTotal) {
    // Weights 2, 0 and 3 that all fit give a total of 5: draws 0 and 1 pick index 0, draws 2 to 4
    // pick index 2, and the spot of weight 0 is never picked. The result indexes the whole vector,
    // including spots that do not fit, so callers can erase by it directly.
    uint32_t total = 0;
    for (const KingdomNpcActFile* s : spots) total += kingdom::Fits(*s, mask) ? kingdom::Weight(*s) : 0;
    if (drawBelowTotal && total == 0) return -1;
    const uint32_t r = DrawBelow(total);
    uint32_t running = 0;
    for (size_t i = 0; i < spots.size(); ++i) {
        if (!kingdom::Fits(*spots[i], mask)) continue;
        running += kingdom::Weight(*spots[i]);
        if (running > r) return static_cast<int32_t>(i);
    }
    return -1;
}

}  // namespace kingdom_npc_detail

using namespace kingdom_npc_detail;

bool CGDDKingdomStatus::SetUpNpcList() {
    // An existing list is emptied and kept, so calling this again does not create a second one.
    if (m_npcList.IsCreated()) {
        m_npcList.Clear();
        return true;
    }
    return m_npcList.Create(kKingdomNpcListAreaId, kKingdomResidentCount, true);
}

void CGDDKingdomStatus::TearDownNpcList() {
    m_npcList.Release();
}

DATA_EXIST_KINGDOM_NPC* CGDDKingdomStatus::FindNpcEntry(uint32_t id) {
    return m_npcList.IsCreated() ? m_npcList.FindByKey(id) : nullptr;
}

// Even with lookupOnly a missing entry is inserted, marked changed and unassigned; the flag only
// stops the remaining fields from being written. A null result means the list is not created or
// the insertion gave no element.
DATA_EXIST_KINGDOM_NPC* CGDDKingdomStatus::GetOrAddNpcEntry(uint32_t id, uint32_t spotHash, uint8_t fixed,
                                                            bool lookupOnly) {
    DATA_EXIST_KINGDOM_NPC* e = FindNpcEntry(id);
    if (e == nullptr) {
        if (!m_npcList.IsCreated()) return nullptr;
        e = m_npcList.GetElement(m_npcList.InsertKey(id));
        if (e == nullptr) return nullptr;
        e->changed = 1;
        e->assigned = 0;
    }
    if (lookupOnly) return e;
    e->id = id;
    e->fixed = fixed;
    e->spot = nullptr;
    // A hash of 0 means "no spot given" and leaves the stored hash and the assigned mark alone,
    // though the spot pointer has already been cleared.
    if (spotHash != 0) {
        // A fixed entry is never marked changed here, even when its hash differs, so a character
        // registered by the map does not count as moved.
        e->changed = spotHash != e->spotHash && fixed == 0 ? 1 : 0;
        e->assigned = 1;
        e->spotHash = spotHash;
    }
    return e;
}

bool CGDDKingdomStatus::SetNpcEntrySpot(const KingdomNpcActFile* spot, DATA_EXIST_KINGDOM_NPC* entry) {
    if (entry == nullptr || spot == nullptr) return false;
    TakeSpot(*entry, *spot);
    return true;
}

// The index is a position in list order, the same number GetNpcLayoutIndex returns. An index past
// the end changes nothing.
void CGDDKingdomStatus::ClearNpcEntry(uint32_t index) {
    uint32_t i = 0;
    for (DATA_EXIST_KINGDOM_NPC& e : m_npcList) {
        if (i++ != index) continue;
        e.spotHash = 0;
        e.changed = 0;
        e.assigned = 0;
        return;
    }
}

// Only residents can be registered: the id must match one of the first CountPeople() slots, and id
// 0 never matches. The entry is made fixed.
DATA_EXIST_KINGDOM_NPC* CGDDKingdomStatus::RegisterLayoutNpc(uint32_t id, uint32_t spotHash) {
    const uint32_t n = std::min<uint32_t>(CountPeople(), kKingdomResidentCount);
    for (uint32_t slot = 0; slot < n; ++slot) {
        if (id != 0 && m_Parmanent.m_charaData[slot].paramID == id) return GetOrAddNpcEntry(id, spotHash, 1, false);
    }
    return nullptr;
}

void CGDDKingdomStatus::EmptyNpcList() {
    if (m_npcList.IsCreated()) m_npcList.Clear();
}

// Gives -1 for an unassigned entry too, so a valid index always means the character has a place.
int32_t CGDDKingdomStatus::GetNpcLayoutIndex(uint32_t id) const {
    if (!m_npcList.IsCreated() || id == 0) return -1;
    int32_t index = 0;
    for (const DATA_EXIST_KINGDOM_NPC& e : m_npcList) {
        if (e.id == id) return e.assigned != 0 ? index : -1;
        ++index;
    }
    return -1;
}

bool CGDDKingdomStatus::IsNpcHeldByLayout(uint32_t id) {
    const DATA_EXIST_KINGDOM_NPC* e = FindNpcEntry(id);
    return e != nullptr && (e->changed != 0 || e->present != 0);
}

// Unlike DropPlace this also clears changed, so the area stage of DistributeNpcs passes the entry
// over until something marks it changed again.
void CGDDKingdomStatus::ReleaseNpcPlace(DATA_EXIST_KINGDOM_NPC& entry) {
    entry.spot = nullptr;
    entry.spotHash = 0;
    entry.assigned = 0;
    entry.present = 0;
    entry.changed = 0;
}

void CGDDKingdomStatus::ResetNpcMarks() {
    for (DATA_EXIST_KINGDOM_NPC& e : m_npcList) {
        // Has to read present before the line below clears it. Characters that were present thus
        // become candidates for a new place. Their spotHash is kept, so TakeSpot can tell whether
        // the new spot differs, and DistributeNpcs holds the old spot back from the areas.
        e.changed = e.present;
        e.spot = nullptr;
        e.fixed = e.assigned = e.present = 0;
    }
}

// The entry loop must run before the building loop, because the second one overwrites the
// lastBuilding values that the first compares against.
void CGDDKingdomStatus::InvalidateNpcPlaces() {
    for (DATA_EXIST_KINGDOM_NPC& e : m_npcList) {
        e.changed = 0;
        if (e.present == 0 || e.assigned == 0) continue;
        KINGDOM_CHARA_DATA_P* r = FindResidentByParamId(e.id);
        if (r == nullptr || !r->hdl) continue;
        // m_charaWork runs parallel to m_charaData, so the resident's offset in one array indexes
        // the other. This needs r to point into m_charaData.
        const uint32_t last = m_charaWork[r - m_Parmanent.m_charaData].lastBuilding;
        // Only a resident still working in the same building as last time keeps the place. Anyone
        // without a building loses it, even if there was none before either.
        if (r->buildingID != 0 && r->buildingID == last) continue;
        e.spot = nullptr;
        e.fixed = e.assigned = e.present = 0;
        e.changed = 1;
    }
    const GDSKingdomNpcConfig* npc = NpcConfig();
    for (KINGDOM_BUILDING_DATA_P& b : m_Parmanent.m_buildingData) {
        if (GetBuilding(b.hdl) == nullptr) continue;
        uint32_t seen = 0;
        uint32_t staying = 0;
        bool stays[kKingdomWorkerPlaces] = {};
        bool occupied[kKingdomWorkerPlaces] = {};
        for (uint32_t w = 0; w < kKingdomWorkerPlaces; ++w) {
            KINGDOM_CHARA_DATA_P* r = GetResident(b.worker[w].hdl);
            if (r == nullptr || r->buildingID == 0) continue;
            ++seen;
            occupied[w] = true;
            KingdomCharaWork& work = m_charaWork[r - m_Parmanent.m_charaData];
            const DATA_EXIST_KINGDOM_NPC* e = FindNpcEntry(r->paramID);
            // Evaluated before lastBuilding is updated two lines below; the other way round every
            // worker would look as if it had been here already.
            stays[w] = work.lastBuilding == b.buildingID && e != nullptr && e->present != 0 && e->assigned != 0;
            staying += stays[w] ? 1 : 0;
            work.lastBuilding = b.buildingID;
        }
        const KingdomFacilityRecord* facility = npc != nullptr ? npc->FindFacility(b.buildingID) : nullptr;
        const KingdomFacilityData* row = facility != nullptr ? FirstHoldingRow(*facility) : nullptr;
        const int64_t capacity = row != nullptr ? kingdom::Capacity(*row) : 0;
        // Signed arithmetic keeps an overfull building harmless: capacity 2 with 3 staying gives
        // -1 and no passes, where unsigned values would wrap to a huge count.
        for (int64_t repeat = 0; repeat < capacity - static_cast<int64_t>(staying); ++repeat) {
            const uint32_t r = DrawBelow(seen);
            uint32_t number = 0;
            for (uint32_t w = 0; w < kKingdomWorkerPlaces; ++w) {
                if (!occupied[w] || stays[w]) continue;
                if (++number <= r) continue;
                const KINGDOM_CHARA_DATA_P* resident = GetResident(b.worker[w].hdl);
                DATA_EXIST_KINGDOM_NPC* e = resident != nullptr ? FindNpcEntry(resident->paramID) : nullptr;
                if (e == nullptr) continue;
                e->spot = nullptr;
                e->assigned = e->present = 0;
                // The fixed mark puts these workers in the group that DistributeNpcs seats first
                // at their building.
                e->changed = e->fixed = 1;
            }
        }
    }
}

// Earlier elements choose first, and each spot leaves the pool once taken, so order in the array
// is priority. An element without a craft record, or for which no spot fits, is skipped and stays
// unassigned.
uint32_t CGDDKingdomStatus::AssignWorkerSpots(const KingdomFacilityData& row, DATA_EXIST_KINGDOM_NPC** elements,
                                              uint32_t count) {
    const GDSKingdomNpcConfig* npc = NpcConfig();
    const KingdomNpcActRecord* list = npc != nullptr ? npc->FindNpcAction(kingdom::SpotListId(row)) : nullptr;
    if (list == nullptr || list->files == nullptr || list->fileCount == 0) return 0;
    std::vector<const KingdomNpcActFile*> spots;
    for (uint32_t i = 0; i < list->fileCount && spots.size() < kBuildingSpotCapacity; ++i) {
        if (EvaluateCondition(list->files[i].condition)) spots.push_back(&list->files[i]);
    }
    uint32_t assigned = 0;
    for (uint32_t i = 0; i < count; ++i) {
        DATA_EXIST_KINGDOM_NPC* e = elements[i];
        if (e == nullptr) return 0;
        const CraftParamRecord* record = NpcCraftRecord(e->id);
        if (record == nullptr) continue;
        const int32_t pick = PickFittingSpot(spots, kingdom::AttributeMask(*record), false);
        if (pick < 0) continue;
        TakeSpot(*e, *spots[pick]);
        // Sets building workers apart from characters placed in an area, whose present mark is not
        // touched by distribution.
        e->present = 1;
        spots.erase(spots.begin() + pick);
        ++assigned;
    }
    return assigned;
}

// The stages build on each other. Seating workers sets assigned, which keeps them out of the
// pending list; their spots are then struck from the area pools before the passes draw from them.
// Nothing happens with an empty list or with fewer than two areas.
void CGDDKingdomStatus::DistributeNpcs() {
    const GDSKingdomNpcConfig* npc = NpcConfig();
    if (npc == nullptr || m_npcList.GetCount() == 0 || npc->m_areas.GetCount() < 2) return;
    const uint32_t areaCount = npc->m_areas.GetCount() - 1;  // the last area takes no part
    const uint32_t* areaIds = npc->m_areas.Data();

    // 1. Workers at their buildings' spots.
    const uint32_t buildingRefs = std::min<uint32_t>(CountBuildings(), kKingdomBuildingCount);
    for (uint32_t slot = 0; slot < buildingRefs; ++slot) {
        KINGDOM_BUILDING_DATA_P& b = m_Parmanent.m_buildingData[slot];
        const KingdomFacilityRecord* facility = b.buildingID != 0 ? npc->FindFacility(b.buildingID) : nullptr;
        if (facility == nullptr || facility->data == nullptr || facility->dataCount == 0) continue;
        std::vector<DATA_EXIST_KINGDOM_NPC*> fixed, free;
        int64_t presentCount = 0;
        DATA_EXIST_KINGDOM_NPC* byPlace[kKingdomWorkerPlaces] = {};
        for (uint32_t w = 0; w < kKingdomWorkerPlaces; ++w) {
            const KINGDOM_CHARA_DATA_P* r = GetResident(b.worker[w].hdl);
            if (r == nullptr || r->paramID == 0) continue;
            DATA_EXIST_KINGDOM_NPC* e = GetOrAddNpcEntry(r->paramID, 0, 0, true);
            byPlace[w] = e;
            if (e == nullptr) continue;
            // Set for every worker, seated or not, so that one left without a building spot is
            // later drawn towards the building's own area.
            e->area = kingdom::AreaId(*facility);
            presentCount += e->present != 0 ? 1 : 0;
            if (e->assigned == 0) (e->fixed != 0 ? fixed : free).push_back(e);
        }
        const KingdomFacilityData* row = FirstHoldingRow(*facility);
        if (row == nullptr) continue;
        // Places already held count against the row: capacity 3 with 2 present leaves 1. The floor
        // at 0 covers a row that now allows fewer than are present.
        const int64_t cap = std::max<int64_t>(0, int64_t{kingdom::Capacity(*row)} - presentCount);
        // Fixed workers come first, and random free ones only fill the gap up to the remaining
        // capacity. Being drawn does not set an entry's own fixed mark; it only moves between the
        // two vectors.
        while (static_cast<int64_t>(fixed.size()) < cap && !free.empty()) {
            const uint32_t r = DrawBelow(static_cast<uint32_t>(free.size()));
            fixed.push_back(free[r]);
            free.erase(free.begin() + r);
        }
        AssignWorkerSpots(*row, fixed.data(), static_cast<uint32_t>(fixed.size()));
        for (uint32_t a = 0; a + 1 < kKingdomWorkerPlaces; ++a) {
            for (uint32_t c = a + 1; c < kKingdomWorkerPlaces; ++c) {
                DATA_EXIST_KINGDOM_NPC* ea = byPlace[a];
                DATA_EXIST_KINGDOM_NPC* ec = byPlace[c];
                if (ea == nullptr || ec == nullptr || ea == ec || ea->spotHash != ec->spotHash) continue;
                // When two workers share a spot, one that is both fixed and present keeps it, then
                // one that is merely present. If both rank the same, the lower work place wins. If
                // neither is present nobody is dropped, which covers two unplaced workers that
                // both hold hash 0.
                DATA_EXIST_KINGDOM_NPC* drop = ea->fixed && ea->present ? ec
                                               : ec->fixed && ec->present ? ea
                                               : ea->present             ? ec
                                               : ec->present             ? ea
                                                                         : nullptr;
                if (drop != nullptr) DropPlace(*drop);
            }
        }
    }

    // 2. The spots of each area.
    std::vector<std::vector<const KingdomNpcActFile*>> spots(areaCount);
    // Three counts per area start out equal: choices is used up while fixed characters reserve
    // areas, freeCount follows the spots really left, and collected stays as it was to size each
    // area's share.
    std::vector<uint32_t> choices(areaCount), freeCount(areaCount), collected(areaCount);
    uint32_t totalChoices = 0;
    for (uint32_t k = 0; k < areaCount; ++k) {
        for (uint32_t i = 0; i < npc->m_npcActions.GetCount(); ++i) {
            const KingdomNpcActRecord& list = *npc->m_npcActions.At(static_cast<int32_t>(i));
            if (kingdom::AreaId(list) != areaIds[k] || list.files == nullptr || list.fileCount == 0 ||
                !EvaluateCondition(list.condition)) {
                continue;
            }
            // The capacity applies to the area as a whole, so lists that come later in the table
            // can find it already used up.
            for (uint32_t f = 0; f < list.fileCount && spots[k].size() < kAreaSpotCapacity; ++f) {
                if (EvaluateCondition(list.files[f].condition)) spots[k].push_back(&list.files[f]);
            }
        }
        collected[k] = choices[k] = static_cast<uint32_t>(spots[k].size());
        totalChoices += choices[k];
    }
    auto areaIndexOf = [&](uint32_t id) -> int32_t {
        for (uint32_t k = 0; k < areaCount; ++k) {
            if (areaIds[k] == id) return static_cast<int32_t>(k);
        }
        return -1;
    };
    // Areas are drawn in proportion to their counts: {2, 0, 3} with total 5 gives area 0 for draws
    // 0 and 1, and area 2 for draws 2 to 4. The total has to match the sum of the counts; a total
    // of 0 with empty counts gives -1.
    auto drawArea = [&](std::vector<uint32_t>& counts, uint32_t total) -> int32_t {
        const uint32_t r = DrawBelow(total);
        uint32_t running = 0;
        for (uint32_t k = 0; k < areaCount; ++k) {
            running += counts[k];
            if (running > r) return static_cast<int32_t>(k);
        }
        return -1;
    };

    // 3. The characters to place.
    std::vector<DATA_EXIST_KINGDOM_NPC*> pending;
    const uint32_t people = std::min<uint32_t>(CountPeople(), kKingdomResidentCount);
    for (uint32_t slot = 0; slot < people; ++slot) {
        const uint32_t id = m_Parmanent.m_charaData[slot].paramID;
        DATA_EXIST_KINGDOM_NPC* e = id != 0 ? GetOrAddNpcEntry(id, 0, 0, true) : nullptr;
        // An unchanged entry is left where it is even when it has no place, so only characters
        // marked by an earlier step are distributed.
        if (e == nullptr || e->assigned != 0 || e->changed == 0) continue;
        pending.push_back(e);
        // Only fixed characters reserve a spot in an area at this point. The others stay pending
        // with whatever area they have, possibly none, and compete by weight in the passes.
        if (e->fixed == 0 || totalChoices == 0) continue;
        if (e->area == 0) {
            const int32_t k = drawArea(choices, totalChoices);
            if (k >= 0) e->area = areaIds[k];
        }
        const int32_t k = areaIndexOf(e->area);
        if (k >= 0 && choices[k] != 0) {
            // Each reservation lowers the area's weight for the next draw, so fixed characters do
            // not crowd into one area beyond its spots.
            --choices[k];
            --totalChoices;
        }
    }

    // 4. Spots already taken.
    uint32_t freeTotal = 0;
    for (uint32_t k = 0; k < areaCount; ++k) freeCount[k] = collected[k];
    // Goes by hash alone, so a spot is withheld even if the entry naming it is currently
    // unassigned.
    for (const DATA_EXIST_KINGDOM_NPC& e : m_npcList) {
        for (uint32_t k = 0; k < areaCount; ++k) {
            auto& list = spots[k];
            for (size_t i = 0; i < list.size();) {
                if (SpotHash(*list[i]) != e.spotHash) {
                    ++i;
                    continue;
                }
                // The index does not advance after an erase, because the next spot has moved into
                // the same position.
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                if (freeCount[k] != 0) --freeCount[k];
            }
        }
    }
    for (uint32_t k = 0; k < areaCount; ++k) freeTotal += freeCount[k];
    // Divides the shares below. The loop runs only while freeTotal is not 0, and freeTotal never
    // grows, so this cannot be 0 there.
    const uint32_t firstFree = freeTotal;
    if (pending.empty()) return;

    // 5. The passes.
    const uint32_t toPlace = static_cast<uint32_t>(pending.size());
    uint32_t placed = 0;
    uint32_t stall = 0;
    uint32_t previousFree = 0;
    const uint32_t a = areaCount;
    while (placed < toPlace && freeTotal != 0) {
        for (uint32_t k = 0; k < areaCount; ++k) {
            // For area k, x counts its fixed characters, u its other ones, and z those that have
            // no area yet.
            uint32_t u = 0, x = 0, z = 0;
            for (const DATA_EXIST_KINGDOM_NPC* m : pending) {
                if (m->area == areaIds[k]) {
                    (m->fixed != 0 ? x : u) += 1;
                } else if (m->area == 0) {
                    ++z;
                }
            }
            // A character of this area weighs as much as there are areas, one without an area
            // weighs 1. With 4 areas, u = 2 and z = 3 the weight is 11.
            int64_t w = int64_t{a} * u + z;
            const float share = static_cast<float>(collected[k]) * (1.0f / static_cast<float>(firstFree)) *
                                static_cast<float>(toPlace);
            // An area gets tries in proportion to its spots: 10 collected of 25 free with 7 to
            // place gives 2.8, cut to 2, plus 1 makes 3. The added 1 gives even a tiny area a try.
            const uint32_t tries = static_cast<uint32_t>(static_cast<int32_t>(share)) + 1;
            uint32_t budget = collected[k];
            for (uint32_t t = 0; t < tries; ++t) {
                if (budget == 0 || (x == 0 && w == 0)) break;
                // While fixed characters of this area remain, no random number is used, since the
                // first one found is taken outright. This also affects how far channel 0 advances.
                const uint32_t r = x == 0 ? DrawBelow(static_cast<uint32_t>(std::min<int64_t>(w, UINT32_MAX))) : 0;
                int32_t taken = -1;
                uint64_t sum = 0;
                for (size_t i = 0; i < pending.size(); ++i) {
                    const DATA_EXIST_KINGDOM_NPC* m = pending[i];
                    if (m->fixed != 0 && m->area == areaIds[k]) {
                        taken = static_cast<int32_t>(i);
                        if (x != 0) --x;
                        break;
                    }
                    // These weights must match the ones used for w above, or the running sum would
                    // not line up with the draw.
                    sum += m->area == areaIds[k] ? a : (m->area == 0 ? 1u : 0u);
                    if (x == 0 && sum > r) {
                        taken = static_cast<int32_t>(i);
                        break;
                    }
                }
                if (taken < 0) continue;
                DATA_EXIST_KINGDOM_NPC* m = pending[taken];
                const CraftParamRecord* record = NpcCraftRecord(m->id);
                if (record == nullptr) continue;
                const int32_t spot = PickFittingSpot(spots[k], kingdom::AttributeMask(*record), true);
                if (spot < 0) continue;
                // Has to come before the erase, as the index is only good until then. The entry
                // keeps a pointer to the table record, not to the vector's slot, so erasing does
                // not disturb it.
                TakeSpot(*m, *spots[k][spot]);
                spots[k].erase(spots[k].begin() + spot);
                pending.erase(pending.begin() + taken);
                --budget;
                w = std::max<int64_t>(0, w - a);
                if (freeCount[k] != 0) --freeCount[k];
                if (freeTotal != 0) --freeTotal;
                ++placed;
            }
        }
        if (freeTotal == 0) break;
        // Works on a copy, so handing out areas does not alter the real free counts. With {2, 1}
        // left, a first draw of area 0 leaves {1, 1} for the next character.
        std::vector<uint32_t> draws(freeCount);
        uint32_t drawTotal = freeTotal;
        for (DATA_EXIST_KINGDOM_NPC* m : pending) {
            const int32_t k = drawArea(draws, drawTotal);
            if (k >= 0) {
                m->area = areaIds[k];
                if (draws[k] != 0) --draws[k];
                if (drawTotal != 0) --drawTotal;
            }
            // Whoever is still waiting is treated as fixed from now on, so the next pass tries it
            // in its drawn area ahead of any weighted choice.
            m->fixed = 1;
        }
        // Ends the search when nobody left fits a free spot. With 3 areas the loop stops at the
        // third pass in a row that frees no progress, and any pass that places someone resets the
        // count. The first pass never counts, since previousFree starts at 0 and freeTotal is
        // above 0 here.
        if (freeTotal == previousFree) {
            if (++stall >= a) break;
        } else {
            stall = 0;
        }
        previousFree = freeTotal;
    }
}

}  // namespace vesk
