// The kingdom queries of castle, technologies, shops, buildings, developments and abilities.
#include "game/save/access/kingdom_queries.h"
#include "game/save/access/kingdom_queries_internal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <limits>

#include "engine/file/res_text.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/text/text_format.h"
#include "engine/runtime/random_channels.h"
#include "game/data/kingdom/kingdom_fields.h"
#include "game/data/loaded_table.h"
#include "game/data/text_queries.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/kingdom/kingdom_global_param.h"
#include "game/save/kingdom/kingdom_menu_lists.h"
#include "game/save/kingdom/kingdom_status.h"

namespace vesk {
namespace kingdom_queries_detail {

// The flag names are hashed at compile time. The flag readers take a pointer to the hash, so each
// one must be an object with an address, not a bare literal.
constexpr uint32_t kCastleLevelFlag = varo::ConstCrc32("kingdom_castle_level");
constexpr uint32_t kOpen02Flag = varo::ConstCrc32("flg_kg_function_open_02");
constexpr uint32_t kOpen03Flag = varo::ConstCrc32("flg_kg_function_open_03");
constexpr uint32_t kOpenAllFlag = varo::ConstCrc32("flg_kg_function_open_all");

// Gives null when the config table is not loaded, so callers must test the result before they look
// anything up in it.
const GDSKingdomModeConfig* Mode() {
    return LoadedGameTable<GDSKingdomModeConfig>(GameDataSlot::KingdomModeConfig);
}

// Uses only the first form of the word. A null entry and a null first form both give "", so the
// result can be printed directly.
const char* WordText(WordEntry word) {
    return word != nullptr && word->forms[0] != nullptr ? word->forms[0] : "";
}

const char* TextOrEmpty(TextEntry entry) {
    const char* text = TextOf(entry);
    return text != nullptr ? text : "";
}

bool Flag(uint32_t hash) {
    return GetGlobalBitFlag(&hash);
}

// A building record and its config, or null in both.
struct Building {
    KINGDOM_BUILDING_DATA_P* record = nullptr;
    const KingdomBuildingRecord* config = nullptr;
    explicit operator bool() const { return record != nullptr && config != nullptr; }
};

// Joins a building's saved record to its config row, so that callers need one test for both. The
// result holds pointers into the kingdom status and the config; it owns nothing.
Building Resolve(KingdomHandle handle) {
    CGDDKingdomStatus* kingdom = GetKingdomStatus();
    Building b;
    b.record = kingdom != nullptr ? kingdom->GetBuilding(handle) : nullptr;
    b.config = CGDDKingdomStatus::FindBuildingConfigOf(b.record);
    // A record whose id has no config row counts as unresolved. Without this step
    // GetBuildingRecord would hand out a record that GetBuildingConfig cannot match.
    if (b.config == nullptr) b.record = nullptr;
    return b;
}

// Id 0 gives null without a search. When several records share an id, the caller gets just the one
// that FindBuildingById picks, so this suits buildings looked up by kind rather than by instance.
const KINGDOM_BUILDING_DATA_P* FirstBuildingWithId(uint32_t buildingId) {
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    return kingdom != nullptr && buildingId != 0 ? kingdom->FindBuildingById(buildingId) : nullptr;
}

// Whether the record is in development; the development queries give 0 otherwise.
const KINGDOM_BUILDING_DATA_P* Developing(KingdomHandle handle) {
    // Unlike Resolve, this does not require a config row. A non-zero devAbilityID is the sole mark
    // of a running development, and a non-null result also proves that the kingdom status exists.
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    const KINGDOM_BUILDING_DATA_P* b = kingdom != nullptr ? kingdom->GetBuilding(handle) : nullptr;
    return b != nullptr && b->devAbilityID != 0 ? b : nullptr;
}

// Two separate answers: the return value says whether at least one technology of the family is
// active, and sum receives the family's summed effects. Callers that need only the first may pass
// null for sum.
bool TechFamily(const uint32_t* ids, uint32_t count, int32_t* sum) {
    bool any = false;
    // Once one active technology is found, the short circuit skips the remaining checks.
    for (uint32_t i = 0; i < count; ++i) any = any || IsKingdomTechActive(ids[i]);
    if (sum != nullptr) *sum = SumKingdomTechEffects(ids, count);
    return any;
}

// Takes the count from the array type, so adding an id to a family's list needs no second edit.
template <size_t N>
bool TechFamily(const uint32_t (&ids)[N], int32_t* sum) {
    return TechFamily(ids, static_cast<uint32_t>(N), sum);
}

// value x (100 - sum) / 100 in unsigned arithmetic; a sum above 100 leaves nothing.
uint32_t Discounted(uint32_t value, int32_t sum) {
    // Widened to 64 bits before subtracting, so an extreme negative sum cannot overflow. The clamp
    // keeps the percentage from going negative, which the unsigned cast below would turn into a
    // huge factor.
    const int64_t percent = std::max<int64_t>(0, 100 - int64_t{sum});
    // Multiplying before dividing keeps the precision, and the remainder is dropped: 250 with a
    // sum of 15 gives 250 x 85 / 100 = 212.
    const uint64_t result = uint64_t{value} * static_cast<uint64_t>(percent) / 100;
    // Reachable only with a negative sum, which raises the value: a sum of -50 means 150 percent
    // and can exceed 32 bits.
    return result > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(result);
}

// These functions have exactly one worker place, whatever the building's level.
bool IsSpecialFunction(uint8_t function) {
    return function == 13 || function == 14 || function == 16 || function == 17;
}

}  // namespace kingdom_queries_detail

using namespace kingdom_queries_detail;

// ---- Castle, rank and availability --------------------------------------------------------

uint8_t GetCastleLevel() {
    // The castle's level lives in a global flag, not in its building record. Stored values above 4
    // read as 4, so code that compares or indexes by castle level sees 0 to 4.
    return std::min<uint8_t>(GetGlobalByteFlag(&kCastleLevelFlag), 4);
}

// Builds the text name at run time and hashes it, so rank 3 looks up "kingdom_rank_3". The longest
// name has three digits and fits the buffer. A rank without text gives "".
const char* GetKingdomRankText(uint8_t rank) {
    char id[32];
    std::snprintf(id, sizeof id, "kingdom_rank_%d", rank);
    const uint32_t hash = varo::CalcNameHash(id);
    return WordText(GetKingdomNounText(hash));
}

// Id 0 stands for no item: it is never reported as seen, and MarkKingdomItemSeen ignores it as
// well.
bool IsKingdomItemSeen(uint32_t id) {
    return id != 0 && GetGlobalNewFlag(&id);
}

void MarkKingdomItemSeen(uint32_t id) {
    if (id != 0) SetGlobalNewFlag(&id);
}

// The checks run from general to specific: castle level, then the open_02 flag, then the upgrade
// rules. Passing forUpgrade as false stops after the first two. An id without a config row passes,
// so true does not prove that the building exists.
bool IsBuildingAvailable(uint32_t buildingId, bool forUpgrade) {
    const KingdomBuildingRecord* config = FindBuildingConfig(buildingId);
    if (config == nullptr) return true;
    if (kingdom::CastleLevelNeeded(*config) > GetCastleLevel()) return false;
    if (!kingdom::UsableWithoutOpen02(*config) && !Flag(kOpen02Flag)) return false;
    if (!forUpgrade) return true;
    // With open_03 set, an upgrade needs either a building exempt from the open_all flag or that
    // flag itself.
    if (Flag(kOpen03Flag)) return kingdom::UsableWithoutOpenAll(*config) || Flag(kOpenAllFlag);
    // Before open_03 is set, only the first construction is allowed. A missing record or one at
    // level 0 passes, while a building already at level 1 is refused.
    const KINGDOM_BUILDING_DATA_P* record = FirstBuildingWithId(buildingId);
    return !(record != nullptr && record->level != 0);
}

bool IsBuildingAvailableByHandle(KingdomHandle building) {
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    const KINGDOM_BUILDING_DATA_P* b = kingdom != nullptr ? kingdom->GetBuilding(building) : nullptr;
    // An unknown handle gives false, but a record whose id has no config row gives true, because
    // IsBuildingAvailable lets such ids through.
    return b != nullptr && IsBuildingAvailable(b->buildingID, false);
}

// The castle shows the level from the global flag and other buildings show the one in their
// record. Use this rather than record->level wherever the castle may turn up.
uint8_t GetBuildingDisplayLevel(KingdomHandle building) {
    const Building b = Resolve(building);
    if (!b) return 0;
    return kingdom::Type(*b.config) == kKingdomTypeCastle ? GetCastleLevel() : b.record->level;
}

// Goes through the record's handle so that the castle gets its flag level here too. No record
// gives 0, the same answer as an unbuilt building.
uint8_t CompareBuildingLevel(uint32_t buildingId) {
    const KINGDOM_BUILDING_DATA_P* record = FirstBuildingWithId(buildingId);
    return record != nullptr ? GetBuildingDisplayLevel(record->hdl) : 0;
}

const char* GetMinistyRankText(uint8_t function) {
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    if (kingdom == nullptr) return "";
    static constexpr uint32_t kTexts[5] = {
        varo::ConstCrc32("kingdom_building_rank_05"), varo::ConstCrc32("kingdom_building_rank_04"),
        varo::ConstCrc32("kingdom_building_rank_03"), varo::ConstCrc32("kingdom_building_rank_02"),
        varo::ConstCrc32("kingdom_building_rank_01")};
    const uint32_t rank = kingdom->GetMinistyRank(function);
    // Ranks count from 1 and the texts run backwards: rank 1 picks "kingdom_building_rank_05" and
    // rank 5 picks "kingdom_building_rank_01".
    return TextOrEmpty(GetTextAnyTable(kTexts[rank - 1]));
}

const char* GetKingdomName() {
    static constexpr uint32_t kName = varo::ConstCrc32("name_kingdom");
    return WordText(GetKingdomNounText(kName));
}

uint32_t GetKingdomPower() {
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    return kingdom != nullptr ? kingdom->m_Parmanent.m_kingdomPower : 0;
}

// A missing word gives null, while a word whose first form is null gives "". Callers can therefore
// tell the two apart, and must test for null before printing.
const char* GetKingdomNounTextOrEmpty(uint32_t textId) {
    WordEntry word = GetKingdomNounText(textId);
    return word != nullptr ? WordText(word) : nullptr;
}

// ---- Technologies -------------------------------------------------------------------------

#define VESK_TECH(name) varo::ConstCrc32(name)
// This getter and the six after it share one pattern: each lists the ids of one technology family
// and lets TechFamily report whether any is active and what the effects add up to. They only
// report the sum; applying it to a price or grade is left to the caller.
bool GetFunyaExpUpTech(int32_t* sum) {
    static constexpr uint32_t k[] = {VESK_TECH("ktech3003_01"), VESK_TECH("ktech3003_02"), VESK_TECH("ktech3003_03")};
    return TechFamily(k, sum);
}
bool GetArmorGradeUpTech(int32_t* sum) {
    static constexpr uint32_t k[] = {VESK_TECH("ktech2004_01"), VESK_TECH("ktech2004_02"), VESK_TECH("ktech2004_03")};
    return TechFamily(k, sum);
}
bool GetWeaponGradeUpTech(int32_t* sum) {
    static constexpr uint32_t k[] = {VESK_TECH("ktech1004_01"), VESK_TECH("ktech1004_02"), VESK_TECH("ktech1004_03")};
    return TechFamily(k, sum);
}
bool GetFunyaGoldDiscountTech(int32_t* sum) {
    static constexpr uint32_t k[] = {VESK_TECH("ktech3002_01"), VESK_TECH("ktech3002_02")};
    return TechFamily(k, sum);
}
bool GetMagicGoldDiscountTech(int32_t* sum) {
    static constexpr uint32_t k[] = {VESK_TECH("ktech4002_01"), VESK_TECH("ktech4002_02")};
    return TechFamily(k, sum);
}
bool GetArmorGoldDiscountTech(int32_t* sum) {
    static constexpr uint32_t k[] = {VESK_TECH("ktech2003_01"), VESK_TECH("ktech2003_02")};
    return TechFamily(k, sum);
}
bool GetWeaponGoldDiscountTech(int32_t* sum) {
    static constexpr uint32_t k[] = {VESK_TECH("ktech1003_01"), VESK_TECH("ktech1003_02")};
    return TechFamily(k, sum);
}

// Unlike Discounted, this clamps at both ends, so a negative discount cannot raise the price and
// the result always fits 32 bits. Fractions are dropped: 999 at 10 percent gives 90 x 999 / 100 =
// 899.
uint32_t ApplyDevelopDiscount(uint32_t price, int32_t discountPercent) {
    const int64_t discount = std::clamp<int64_t>(discountPercent, 0, 100);
    return static_cast<uint32_t>((100 - discount) * int64_t{price} / 100);
}

// The points an ability needs after the technology discount. An unknown ability gives 0, which
// looks the same as one discounted to nothing.
uint32_t GetAbilityDevPower(uint32_t abilityId) {
    static constexpr uint32_t k[] = {VESK_TECH("ktech2204_01"), VESK_TECH("ktech2204_02")};
    const KingdomAbilityRecord* ability = FindAbilityConfig(abilityId);
    return ability != nullptr ? Discounted(kingdom::DevPower(*ability), SumKingdomTechEffects(k)) : 0;
}

uint32_t GetAbilityKgCost(uint32_t abilityId) {
    static constexpr uint32_t k[] = {VESK_TECH("ktech2203_01"), VESK_TECH("ktech2203_02")};
    const KingdomAbilityRecord* ability = FindAbilityConfig(abilityId);
    return ability != nullptr ? Discounted(kingdom::KgCost(*ability), SumKingdomTechEffects(k)) : 0;
}

uint16_t GetBoostPercent() {
    static constexpr uint32_t k[] = {VESK_TECH("ktech2205_01"), VESK_TECH("ktech2205_02")};
    // The technologies add percentage points to the configured base, they do not scale it: a base
    // of 20 with effects of 10 gives 30.
    return static_cast<uint16_t>(GetKingdomGlobalParam().developBoostAddBase + static_cast<uint32_t>(SumKingdomTechEffects(k)));
}

uint32_t GetExpRatePercent() {
    static constexpr uint32_t k[] = {VESK_TECH("ktech1204_01"), VESK_TECH("ktech1204_02")};
    // The result is a full rate, not a bonus: no active effects give 100, and effects of 15 give
    // 115.
    return static_cast<uint32_t>(100 + SumKingdomTechEffects(k));
}

// ---- Shop levels ----------------------------------------------------------------------------

uint32_t GetBreakSpellLevel() {
    const KINGDOM_BUILDING_DATA_P* b = FirstBuildingWithId(varo::ConstCrc32("kb303_01"));
    if (b == nullptr) return 0;
    // The steps are uneven: building levels 0 and 1 give 3, level 2 gives 4, level 3 gives 5 and
    // anything higher gives 7. Only a missing record gives 0.
    return b->level > 3 ? 7 : b->level == 3 ? 5 : b->level == 2 ? 4 : 3;
}

uint32_t GetShopDiscountLevel() {
    const KINGDOM_BUILDING_DATA_P* b = FirstBuildingWithId(varo::ConstCrc32("kb301_01"));
    // One step behind the building level, so level 1 gives no discount and level 3 gives 2. The
    // test for level 0 is needed because the unsigned subtraction would wrap round.
    return b != nullptr && b->level != 0 ? b->level - 1u : 0;
}

uint32_t GetShopMaterialLevel() {
    const KINGDOM_BUILDING_DATA_P* b = FirstBuildingWithId(varo::ConstCrc32("kb301_01"));
    return b != nullptr ? b->level : 0;
}

uint32_t GetShopDragLevel() {
    if (FirstBuildingWithId(varo::ConstCrc32("kb301_01")) == nullptr) return 0;
    // Tested from the highest technology down, because the lower ones may be active as well. With
    // _01 and _02 both active the answer is 3. The building alone, with none of them, gives 1.
    if (IsKingdomTechActive(VESK_TECH("ktech4301_03"))) return 4;
    if (IsKingdomTechActive(VESK_TECH("ktech4301_02"))) return 3;
    if (IsKingdomTechActive(VESK_TECH("ktech4301_01"))) return 2;
    return 1;
}

// ---- Buildings by handle --------------------------------------------------------------------

const KingdomBuildingRecord* GetBuildingConfig(KingdomHandle building) {
    return Resolve(building).config;
}

const KINGDOM_BUILDING_DATA_P* GetBuildingRecord(KingdomHandle building) {
    return Resolve(building).record;
}

uint32_t GetBuildingPowerGain(KingdomHandle building) {
    const Building b = Resolve(building);
    if (!b) return 0;
    // The gain is that of the next level, so a building at level 1 reports the power of level 2.
    // At level 4 there is no next level and the gain is 0.
    const uint32_t index = GetBuildingDisplayLevel(building);
    return index < 4 ? kingdom::LevelPower(*b.config, index + 1) : 0;
}

uint32_t GetBuildingLevelCost(KingdomHandle building, uint8_t level) {
    const Building b = Resolve(building);
    if (!b) return 0;
    // 255 means the building's current display level. Other values let a caller ask for the cost
    // of leaving a level the building is not at.
    const uint32_t i = level != 255 ? level : GetBuildingDisplayLevel(building);
    // Costs are stored by the level reached: leaving level 2 costs the entry for level 3. From
    // level 4 on the base is 0.
    const uint32_t base = i < 4 ? kingdom::LevelCost(*b.config, i + 1) : 0;
    static constexpr uint32_t kFirst[] = {VESK_TECH("ktech2201_01"), VESK_TECH("ktech2201_02")};
    static constexpr uint32_t kUpgrade[] = {VESK_TECH("ktech2202_01"), VESK_TECH("ktech2202_02")};
    // Going from level 0 to 1 is construction and uses one technology family; later steps are
    // upgrades and use the other. The two discounts are never combined.
    return Discounted(base, i == 0 ? SumKingdomTechEffects(kFirst) : SumKingdomTechEffects(kUpgrade));
}

// The places open now, as against GetBuildingWorkerPlaceMax, which ignores the level. The fixed
// cases must come before the level formula, and must match those in GetBuildingWorkerPlaceMax and
// GetBuildingWorkerOpenText.
uint32_t GetBuildingWorkerPlaces(KingdomHandle building) {
    const Building b = Resolve(building);
    if (!b) return 0;
    const uint8_t function = kingdom::Function(*b.config);
    if (kingdom::Type(*b.config) == kKingdomTypeCastle) return 2;
    if (IsSpecialFunction(function)) return 1;
    if (function == 18) return 0;
    // A cost for level 4 marks a building with four levels, which starts one place lower. At level
    // 1 it has 1 + 2 = 3 places, and a building without that level has 1 + 3 = 4.
    const uint32_t places = b.record->level + (kingdom::LevelCost(*b.config, 4) != 0 ? 2u : 3u);
    return std::min<uint32_t>(places, kKingdomWorkerPlaces);
}

uint32_t GetBuildingWorkerPlaceMax(KingdomHandle building) {
    const Building b = Resolve(building);
    if (!b) return 0;
    const uint8_t function = kingdom::Function(*b.config);
    if (kingdom::Type(*b.config) == kKingdomTypeCastle) return 2;
    if (IsSpecialFunction(function)) return 1;
    return function == 18 ? 0 : kKingdomWorkerPlaces;
}

// Gives 0 for an empty place, an unknown building or a place out of range. The range test must
// stay ahead of the read of worker[place].
uint32_t GetWorkerParamId(KingdomHandle building, uint32_t place) {
    const Building b = Resolve(building);
    if (!b || place >= kKingdomWorkerPlaces) return 0;
    // The castle's first two places always hold its two fixed characters.
    if (b.record->buildingID == varo::ConstCrc32("kb001_01")) {
        if (place == 0) return varo::ConstCrc32("para_cp00010");
        if (place == 1) return varo::ConstCrc32("para_cp00020");
    }
    // The place stores a handle, not a character id, so a handle that no longer leads to a
    // resident reads as an empty place.
    const KINGDOM_CHARA_DATA_P* r = kingdom_people_detail::Resident(b.record->worker[place].hdl);
    return r != nullptr ? r->paramID.value : 0;
}

// Counts through GetWorkerParamId, so the castle's two fixed characters are included whatever its
// record holds.
uint32_t CountBuildingWorkers(KingdomHandle building) {
    uint32_t n = 0;
    for (uint32_t place = 0; place < kKingdomWorkerPlaces; ++place) n += GetWorkerParamId(building, place) != 0 ? 1 : 0;
    return n;
}

// The text for a place that is still closed. An open place, and a building whose places do not
// depend on its level, give "".
const char* GetBuildingWorkerOpenText(KingdomHandle building, uint32_t place) {
    const Building b = Resolve(building);
    if (!b || kingdom::Type(*b.config) == kKingdomTypeCastle) return "";
    const uint8_t function = kingdom::Function(*b.config);
    if (IsSpecialFunction(function) || function == 18 || place < 3) return "";
    const bool fourLevels = kingdom::LevelCost(*b.config, 4) != 0;
    // Must stay the same formula as in GetBuildingWorkerPlaces, or the text would disagree with
    // the places that are really open.
    const uint32_t open = b.record->level + (fourLevels ? 2u : 3u);
    if (place < open) return "";
    // Places count from 0, so a place opens at level n + 1. In a four-level building at level 1,
    // place 4 gives n = 2 and message 15; at level 3, open is 3 + 2 = 5 and the text disappears.
    const uint32_t n = place - (fourLevels ? 2u : 3u);
    const uint32_t id = n == 2   ? varo::ConstCrc32("building_topics_msg_15")
                        : n == 3 ? varo::ConstCrc32("building_topics_msg_16")
                                 : varo::ConstCrc32("building_topics_msg_14");
    return TextOrEmpty(GetTextAnyTable(id));
}

uint32_t GetBuildingIcon(KingdomHandle building) {
    const Building b = Resolve(building);
    if (!b) return 0;
    const uint8_t type = kingdom::Type(*b.config);
    const uint8_t function = kingdom::Function(*b.config);
    if (type == 3) return varo::ConstCrc32("kdm_ic05");
    // Type 4 with function 19 is let through on purpose of the switch below, where it gets its own
    // icon. The type tests take precedence over the function for types 1 and 3.
    if (type == 4 && function != 19) return varo::ConstCrc32("kdm_ic07");
    if (type == 1) return varo::ConstCrc32("kdm_ic08");
    switch (function) {
        case 2: return varo::ConstCrc32("kdm_ic01");
        case 3: return varo::ConstCrc32("kdm_ic03");
        case 4: return varo::ConstCrc32("kdm_ic04");
        case 5: return varo::ConstCrc32("kdm_ic02");
        case 18: return varo::ConstCrc32("kdm_ic09");
        case 19: return varo::ConstCrc32("kdm_ic06");
        case 20: return varo::ConstCrc32("kdm_ic01");
        default: return 0;
    }
}

uint32_t GetBuildingMapIcon(KingdomHandle building) {
    const Building b = Resolve(building);
    if (!b) return 0;
    const uint8_t type = kingdom::Type(*b.config);
    const uint8_t function = kingdom::Function(*b.config);
    switch (type) {
        case 1: return varo::ConstCrc32("kdm_bld_ic07");
        case 2:
            switch (function) {
                case 2: return varo::ConstCrc32("kdm_bld_ic00");
                case 3: return varo::ConstCrc32("kdm_bld_ic01");
                case 4: return varo::ConstCrc32("kdm_bld_ic02");
                case 5: return varo::ConstCrc32("kdm_bld_ic03");
                case 20: return varo::ConstCrc32("kdm_bld_ic00");
                default: break;
            }
            // A type 2 building with an unlisted function ends up at the final return, like an
            // unlisted type.
            break;
        case 3: return varo::ConstCrc32("kdm_bld_ic04");
        case 4: return function == 19 ? varo::ConstCrc32("kdm_bld_ic05") : varo::ConstCrc32("kdm_bld_ic06");
        case 5: return varo::ConstCrc32("kdm_bld_ic08");
        default: break;
    }
    // A resolved building without an icon gives this hash, while an unresolved handle gives 0.
    // GetBuildingIcon uses 0 for both.
    return varo::ConstCrc32("INVALID_HASH32");
}

// Gives null, not "", when the config, the word or its first form is missing, so callers must test
// it.
const char* GetBuildingName(uint32_t buildingId) {
    const KingdomBuildingRecord* config = FindBuildingConfig(buildingId);
    WordEntry word = config != nullptr ? GetKingdomNounText(kingdom::NameTextId(*config)) : nullptr;
    return word != nullptr ? word->forms[0] : nullptr;
}

bool GetBuildingIconPos(KingdomHandle building, float (&out)[3]) {
    // Cleared first, so every failing return leaves a zero position rather than old values.
    out[0] = out[1] = out[2] = 0.0f;
    const Building b = Resolve(building);
    const GDSKingdomModeConfig* mode = Mode();
    // Tests the level in the record, not the display level, so a castle whose record is at level 0
    // gets no position even if its flag level is higher.
    if (!b || mode == nullptr || b.record->level == 0) return false;
    const KingdomIconPreset* preset = mode->FindIconPreset(kingdom::IconPresetId(*b.config));
    if (preset == nullptr || preset->posCount == 0) return false;
    const KingdomIconPos* chosen = nullptr;
    // Picks the last row whose value does not exceed the level, and relies on the rows being in
    // ascending order because it stops at the first one above. With rows for 1 and 3, level 2
    // takes row 1; with rows for 2 and 4, level 1 takes row 2.
    for (uint32_t i = 0; i < preset->posCount; ++i) {
        const KingdomIconPos* row = mode->m_iconPositions.At(static_cast<int32_t>(uint32_t{preset->posFirst} + i));
        if (row == nullptr) break;
        if (row->value > b.record->level) {
            if (chosen == nullptr) chosen = row;  // the first row is above the level: it counts
            break;
        }
        chosen = row;
    }
    if (chosen == nullptr) return false;
    std::memcpy(out, chosen->position, sizeof out);
    return true;
}

namespace kingdom_queries_detail {
// Copies the position and leaves out untouched when there is no row, unlike GetBuildingIconPos, so
// the caller must check the result before using it.
bool PosOf(const KingdomPosRecord* row, float (&out)[4]) {
    if (row == nullptr) return false;
    out[0] = row->values[0];
    out[1] = row->values[1];
    out[2] = row->values[2];
    // The fourth value is an angle stored in degrees and returned in radians: 90 becomes about
    // 1.5708.
    out[3] = row->values[3] * 0.017453292f;
    return true;
}
}  // namespace kingdom_queries_detail

bool GetBuildingJumpPos(uint32_t buildingId, float (&out)[4]) {
    const GDSKingdomModeConfig* mode = Mode();
    return PosOf(mode != nullptr ? mode->FindBuildingJumpPos(buildingId) : nullptr, out);
}

bool GetBuildingSafePos(uint32_t buildingId, float (&out)[4]) {
    const GDSKingdomModeConfig* mode = Mode();
    return PosOf(mode != nullptr ? mode->FindBuildingSafePos(buildingId) : nullptr, out);
}

const KingdomPeopleSkillRecord* GetBuildingSkillConfig(KingdomHandle building) {
    const Building b = Resolve(building);
    const GDSKingdomModeConfig* mode = Mode();
    return b && mode != nullptr ? mode->FindPeopleSkill(kingdom::SkillId(*b.config)) : nullptr;
}

bool IsBuildingPlaced(KingdomHandle building) {
    const Building b = Resolve(building);
    return b && b.record->placement;
}

// Returns a writable pointer to a field inside the kingdom status. The caller does not own it, and
// writing through it changes the live state.
uint32_t* GetBuildingWorkRecord(KingdomHandle building) {
    CGDDKingdomStatus* kingdom = GetKingdomStatus();
    KingdomBuildingWork* work = kingdom != nullptr ? kingdom->GetBuildingWork(building) : nullptr;
    return work != nullptr ? &work->menuObjectHandle : nullptr;
}

// ---- Development ----------------------------------------------------------------------------

uint32_t GetDevProgressPoints(KingdomHandle building) {
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    // A non-null result from Developing means there is a kingdom status, so the call through the
    // pointer needs no test of its own.
    return Developing(building) != nullptr ? kingdom->GetDevProgressPoints(building) : 0;
}

uint32_t GetDevGoal(KingdomHandle building) {
    const KINGDOM_BUILDING_DATA_P* b = Developing(building);
    return b != nullptr ? b->goalDevPower : 0;
}

float GetDevProgressRate(KingdomHandle building) {
    const KINGDOM_BUILDING_DATA_P* b = Developing(building);
    // A goal of 0 would divide by zero. It counts as no progress, so such a development never
    // reads as complete.
    if (b == nullptr || b->goalDevPower == 0) return 0.0f;
    const float rate = static_cast<float>(GetDevProgressPoints(building)) / static_cast<float>(b->goalDevPower);
    // Points may pass the goal: 250 of 200 is capped at 1, while 50 of 200 gives 0.25.
    return std::min(1.0f, rate);
}

bool IsAnyDevelopmentComplete() {
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    if (kingdom == nullptr) return false;
    for (const KINGDOM_BUILDING_DATA_P& b : kingdom->m_Parmanent.m_buildingData) {
        // Records without a development have a rate of 0 and drop out by themselves. Comparing
        // with 1.0 works because the rate is capped at exactly that value.
        if (b.hdl && GetDevProgressRate(b.hdl) >= 1.0f) return true;
    }
    return false;
}

// The boost is a share of the whole goal, not of what remains: a goal of 1000 at 25 percent gives
// 250 points, however far the work has come. The product is taken in 64 bits because goal times
// percent can exceed 32.
uint32_t GetBoostPoints(KingdomHandle building) {
    const KINGDOM_BUILDING_DATA_P* b = Developing(building);
    return b != nullptr ? static_cast<uint32_t>(uint64_t{b->goalDevPower} * GetBoostPercent() / 100) : 0;
}

uint32_t GetBoostPrice(KingdomHandle building) {
    const KINGDOM_BUILDING_DATA_P* b = Developing(building);
    // Scales the amount stored in the building's record rather than working out the ability's cost
    // again with GetAbilityKgCost.
    return b != nullptr ? SatU32(static_cast<float>(b->consumeKG) * GetKingdomGlobalParam().developBoostKGScale) : 0;
}

namespace kingdom_queries_detail {
// points x "checkDevSec" / the building's power; 0 when the power is 0.
uint32_t SecondsFor(uint64_t points, KingdomHandle building) {
    CGDDKingdomStatus* kingdom = GetKingdomStatus();
    const uint32_t power = kingdom != nullptr ? kingdom->GetDevPower(building) : 0;
    if (power == 0) return 0;
    // Multiplies before dividing to keep whole seconds: with checkDevSec at 60, 300 points at a
    // power of 50 take 300 x 60 / 50 = 360 seconds.
    const uint64_t seconds = points * GetKingdomGlobalParam().checkDevSec / power;
    return seconds > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(seconds);
}
}  // namespace kingdom_queries_detail

uint32_t GetBoostSavedSeconds(KingdomHandle building) {
    return Developing(building) != nullptr ? SecondsFor(GetBoostPoints(building), building) : 0;
}

uint32_t GetDevRemainingSecondsAfterBoost(KingdomHandle building) {
    const KINGDOM_BUILDING_DATA_P* b = Developing(building);
    if (b == nullptr) return 0;
    // Signed 64-bit arithmetic, because the boost may overshoot: a goal of 1000 with 800 done and
    // a boost of 250 leaves -50, which the clamp below turns into 0 seconds.
    const int64_t left = int64_t{b->goalDevPower} - GetDevProgressPoints(building) - GetBoostPoints(building);
    return SecondsFor(static_cast<uint64_t>(std::max<int64_t>(0, left)), building);
}

uint32_t GetDevRemainingSeconds(KingdomHandle building) {
    const KINGDOM_BUILDING_DATA_P* b = Developing(building);
    if (b == nullptr) return 0;
    const int64_t left = int64_t{b->goalDevPower} - GetDevProgressPoints(building);
    // A result of 0 can mean finished, but SecondsFor also gives 0 when the building has no power,
    // so it is no proof of completion.
    return SecondsFor(static_cast<uint64_t>(std::max<int64_t>(0, left)), building);
}

// Needs no running development, so it can estimate an ability before work starts. It uses the
// discounted points and the building's present power.
uint32_t GetAbilityDevSeconds(uint32_t abilityId, KingdomHandle building) {
    return SecondsFor(GetAbilityDevPower(abilityId), building);
}

uint32_t GetDevAbilityDevParam(KingdomHandle building) {
    const KINGDOM_BUILDING_DATA_P* b = Developing(building);
    const KingdomAbilityRecord* ability = b != nullptr ? FindAbilityConfig(b->devAbilityID) : nullptr;
    return ability != nullptr ? kingdom::DevParam(*ability) : 0;
}

// ---- Abilities ------------------------------------------------------------------------------

const KingdomAbilityRecord* FindAbilityConfig(uint32_t abilityId) {
    const GDSKingdomModeConfig* mode = Mode();
    return mode != nullptr ? mode->FindAbility(abilityId) : nullptr;
}

const KingdomBuildingRecord* FindBuildingConfig(uint32_t buildingId) {
    const GDSKingdomModeConfig* mode = Mode();
    return mode != nullptr ? mode->FindBuilding(buildingId) : nullptr;
}

const char* GetAbilityName(uint32_t abilityId) {
    const KingdomAbilityRecord* ability = FindAbilityConfig(abilityId);
    return ability != nullptr ? WordText(GetKingdomNounText(kingdom::NameTextId(*ability))) : "";
}

uint32_t GetAbilityDevParam(uint32_t abilityId) {
    const KingdomAbilityRecord* ability = FindAbilityConfig(abilityId);
    return ability != nullptr ? kingdom::DevParam(*ability) : 0;
}

// An unknown ability is not available, whereas AreAbilityConditionsMet accepts one as long as the
// config is loaded.
bool IsAbilityAvailable(uint32_t abilityId) {
    const KingdomAbilityRecord* ability = FindAbilityConfig(abilityId);
    return ability != nullptr && EvaluateCondition(ability->condition);
}

// Missing things count as met: no ability, no description in the slot, or a slot other than 0 and
// 1. Only a missing config or a failed condition gives false.
bool IsAbilityConditionMet(const KingdomAbilityRecord* ability, uint32_t slot) {
    if (Mode() == nullptr) return false;
    if (ability == nullptr || slot > 1) return true;
    const KingdomAbilityDesc* desc = ability->descs[slot];
    return desc == nullptr || EvaluateCondition(desc->condition);
}

bool AreAbilityConditionsMet(uint32_t abilityId) {
    const KingdomAbilityRecord* ability = FindAbilityConfig(abilityId);
    return IsAbilityConditionMet(ability, 0) && IsAbilityConditionMet(ability, 1);
}

// Looks at the one building that the ability's config names and compares what that building is
// developing, so it does not search the other buildings.
bool IsAbilityInDevelopment(uint32_t abilityId) {
    const KINGDOM_BUILDING_DATA_P* b = GetAbilityBuildingRecord(abilityId);
    if (b == nullptr) return false;
    return abilityId == 0 ? b->devAbilityID != 0 : b->devAbilityID == abilityId;
}

const KingdomBuildingRecord* GetAbilityBuildingConfig(uint32_t abilityId) {
    const KingdomAbilityRecord* ability = FindAbilityConfig(abilityId);
    return ability != nullptr ? ability->building : nullptr;
}

const KINGDOM_BUILDING_DATA_P* GetAbilityBuildingRecord(uint32_t abilityId) {
    const KingdomBuildingRecord* config = GetAbilityBuildingConfig(abilityId);
    return config != nullptr ? FirstBuildingWithId(config->id) : nullptr;
}

uint32_t GetAbilityProgressPoints(uint32_t abilityId) {
    const KINGDOM_BUILDING_DATA_P* b = GetAbilityBuildingRecord(abilityId);
    return b != nullptr ? GetDevProgressPoints(b->hdl) : 0;
}

const KingdomAbilityHave* GetBuildingAbilityRow(uint32_t index) {
    const GDSKingdomModeConfig* mode = Mode();
    // The table takes a signed index, so larger values are refused before the cast could make them
    // negative.
    return mode != nullptr && index <= INT32_MAX ? mode->m_abilityHaves.At(static_cast<int32_t>(index)) : nullptr;
}

const KingdomBuildingAbilityCfg* GetBuildingAbilityRange(uint32_t buildingId) {
    const GDSKingdomModeConfig* mode = Mode();
    return mode != nullptr ? mode->FindBuildingAbilityCfg(buildingId) : nullptr;
}

uint32_t CountBuildingAbilities(uint32_t buildingId) {
    const KingdomBuildingAbilityCfg* range = GetBuildingAbilityRange(buildingId);
    // The stored count is signed; a negative one is read as none instead of becoming a huge
    // unsigned number.
    return range != nullptr && range->count > 0 ? static_cast<uint32_t>(range->count) : 0;
}


uint32_t CountLearnedBuildingAbilities(uint32_t buildingId) {
    uint32_t n = 0;
    // Ability ids double as technology ids, so an ability is learned when the technology of the
    // same id is active.
    ForEachBuildingAbility(GetBuildingAbilityRange(buildingId), [&](uint32_t id) { n += IsKingdomTechActive(id) ? 1 : 0; });
    return n;
}

// Tests only each ability's own condition. CountAbilitiesOfFunction also leaves out abilities
// whose building is unbuilt or needs a higher castle level.
uint32_t CountAvailableAbilities() {
    const GDSKingdomModeConfig* mode = Mode();
    uint32_t n = 0;
    for (uint32_t i = 0; mode != nullptr && i < mode->m_abilities.GetCount(); ++i) {
        n += IsAbilityAvailable(mode->m_abilities.At(static_cast<int32_t>(i))->id) ? 1 : 0;
    }
    return n;
}

// Function 0 counts over the whole ability table; other values go through the buildings of that
// function and their ability lists. In the second case an ability listed by two matching buildings
// counts twice.
uint32_t CountAbilitiesOfFunction(bool learnedOnly, uint8_t function) {
    const GDSKingdomModeConfig* mode = Mode();
    if (mode == nullptr) return 0;
    const uint8_t castle = GetCastleLevel();
    auto counts = [&](uint32_t id) { return IsAbilityAvailable(id) && (!learnedOnly || IsKingdomTechActive(id)); };
    auto unbuilt = [&](const KingdomBuildingRecord& c) {
        const KINGDOM_BUILDING_DATA_P* record = FirstBuildingWithId(c.id);
        // Only a record at level 0 counts as unbuilt. A building with no record at all is not
        // filtered out here.
        return record != nullptr && record->level == 0;
    };
    uint32_t n = 0;
    if (function != 0) {
        for (uint32_t i = 0; i < mode->m_buildings.GetCount(); ++i) {
            const KingdomBuildingRecord& c = *mode->m_buildings.At(static_cast<int32_t>(i));
            if (c.abilityCfg == nullptr || kingdom::Function(c) != function) continue;
            if (kingdom::CastleLevelNeeded(c) > castle || unbuilt(c)) continue;
            ForEachBuildingAbility(c.abilityCfg, [&](uint32_t id) { n += counts(id) ? 1 : 0; });
        }
        return n;
    }
    for (uint32_t i = 0; i < mode->m_abilities.GetCount(); ++i) {
        const KingdomAbilityRecord& a = *mode->m_abilities.At(static_cast<int32_t>(i));
        // Abilities tied to no building skip the castle and construction tests and depend on their
        // own condition alone.
        if (a.building != nullptr && (kingdom::CastleLevelNeeded(*a.building) > castle || unbuilt(*a.building))) {
            continue;
        }
        n += counts(a.id) ? 1 : 0;
    }
    return n;
}

const KingdomRecipeRecord* FindAbilityRecipe(uint32_t abilityId) {
    const GDSKingdomModeConfig* mode = Mode();
    for (uint32_t i = 0; mode != nullptr && i < mode->m_recipes.GetCount(); ++i) {
        const KingdomRecipeRecord* r = mode->m_recipes.At(static_cast<int32_t>(i));
        // Recipes share their id with the ability. The search is linear, and the first match wins
        // if an id is repeated.
        if (r->id == abilityId) return r;
    }
    return nullptr;
}

const KingdomSelEffect* GetBuildingSelEffect(uint32_t buildingId) {
    const KingdomBuildingRecord* config = FindBuildingConfig(buildingId);
    const GDSKingdomModeConfig* mode = Mode();
    return config != nullptr && mode != nullptr ? mode->FindSelEffect(kingdom::SelEffectId(*config)) : nullptr;
}

#undef VESK_TECH

}  // namespace vesk
