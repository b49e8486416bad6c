// The kingdom queries of residents, counts over buildings, the treasury box, the new-marks and
// the vacant-land and preset texts.
#include <algorithm>
#include <cstdio>

#include "engine/file/res_text.h"
#include "engine/foundation/hash.h"
#include "engine/foundation/text/text_format.h"
#include "engine/runtime/random_channels.h"
#include "game/data/events/event_condition.h"
#include "game/data/kingdom/kingdom_fields.h"
#include "game/save/access/kingdom_queries.h"
#include "game/save/access/kingdom_queries_internal.h"
#include "game/save/flags/flag_queries.h"
#include "game/save/kingdom/kingdom_global_param.h"
#include "game/save/kingdom/kingdom_menu_lists.h"

namespace vesk {
namespace kingdom_people_detail {

using namespace kingdom_queries_detail;

const CHARA_PARAM_INFO* QueryCharaParam(uint32_t paramId) {
    const auto* table = LoadedGameTable<GDSCharaParam>(GameDataSlot::CharaParam);
    return table != nullptr ? table->FindById(paramId) : nullptr;
}

// Takes a null parameter record and returns null for it, so a failed lookup can be passed straight
// in.
const CHARA_BASE_INFO* CharaBaseOf(const CHARA_PARAM_INFO* param) {
    const auto* table = LoadedGameTable<GDSCharaBase>(GameDataSlot::CharaBase);
    return table != nullptr && param != nullptr ? table->FindById(param->charaBaseId) : nullptr;
}

const KINGDOM_CHARA_DATA_P* Resident(KingdomHandle handle) {
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    return kingdom != nullptr ? kingdom->GetResident(handle) : nullptr;
}

const KINGDOM_CHARA_DATA_P* ResidentOfParam(uint32_t paramId) {
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    return kingdom != nullptr ? kingdom->FindResidentByParamId(paramId) : nullptr;
}

// The building a resident works in (its first record by id) and that building's config.
const KingdomBuildingRecord* WorkplaceConfig(const KINGDOM_CHARA_DATA_P& resident) {
    return CGDDKingdomStatus::FindBuildingConfigOf(FirstBuildingWithId(resident.buildingID));
}

// An entry alone is not enough: the NPC counts only while its present mark is non-zero.
bool IsNpcPresent(uint32_t characterId) {
    CGDDKingdomStatus* kingdom = GetKingdomStatus();
    const DATA_EXIST_KINGDOM_NPC* e = kingdom != nullptr ? kingdom->FindNpcEntry(characterId) : nullptr;
    return e != nullptr && e->present != 0;
}

// The buildings selected by type (when non-zero), else by function (when non-zero), else those
// whose function lies outside 1..5.
bool MatchesWorkerSelection(const KingdomBuildingRecord& c, uint8_t type, uint8_t function) {
    if (type != 0) return kingdom::Type(c) == type;
    if (function != 0) return kingdom::Function(c) == function;
    return kingdom::Function(c) < 1 || kingdom::Function(c) > 5;
}

// The current level serves as the zero-based index of the next level's row: at level 3, index 3 is
// read. At level 0 there is no next row, so the cost, text and condition queries built on this
// report nothing.
const KingdomBoxRecord* NextBoxRow() {
    const GDSKingdomModeConfig* mode = Mode();
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    if (mode == nullptr || kingdom == nullptr || kingdom->m_Parmanent.m_KGBoxLevel == 0) return nullptr;
    return mode->m_boxes.At(kingdom->m_Parmanent.m_KGBoxLevel);
}

}  // namespace kingdom_people_detail

using namespace kingdom_queries_detail;
using namespace kingdom_people_detail;

// ---- Residents ------------------------------------------------------------------------------

const CHARA_PARAM_INFO* GetResidentCharaParam(KingdomHandle resident) {
    const KINGDOM_CHARA_DATA_P* r = Resident(resident);
    if (r == nullptr || r->paramID == 0) return nullptr;
    const CHARA_PARAM_INFO* param = QueryCharaParam(r->paramID);
    // A parameter record without a people entry is treated as missing. The skill and character
    // base queries and CountPeople go through here, so such residents drop out of all three.
    return kingdom::PeopleEntry(param) != nullptr ? param : nullptr;
}

const KingdomPeopleSkillRecord* GetResidentSkillConfig(KingdomHandle resident) {
    const CraftParamRecord* entry = kingdom::PeopleEntry(GetResidentCharaParam(resident));
    const GDSKingdomModeConfig* mode = Mode();
    return entry != nullptr && mode != nullptr ? mode->FindPeopleSkill(kingdom::SkillId(*entry)) : nullptr;
}

// Reads the parameter id straight from the resident and not through GetResidentCharaParam, so no
// people entry is needed for a result.
const KingdomCharaRankUp* GetResidentRankUpConfig(KingdomHandle resident) {
    const KINGDOM_CHARA_DATA_P* r = Resident(resident);
    const GDSKingdomModeConfig* mode = Mode();
    return r != nullptr && mode != nullptr ? mode->FindCharaRankUp(r->paramID) : nullptr;
}

const CHARA_BASE_INFO* GetResidentCharaBase(KingdomHandle resident) {
    return CharaBaseOf(GetResidentCharaParam(resident));
}

// Experience is stored in hundredths and the remainder is dropped: 1250 is shown as 12.
uint32_t GetResidentShownExp(KingdomHandle resident) {
    const KINGDOM_CHARA_DATA_P* r = Resident(resident);
    return r != nullptr ? r->exp / 100 : 0;
}

uint32_t GetResidentShownExpByParamId(uint32_t paramId) {
    const KINGDOM_CHARA_DATA_P* r = ResidentOfParam(paramId);
    return r != nullptr ? r->exp / 100 : 0;
}

uint32_t GetRankUpExpByParamId(uint32_t paramId) {
    const KINGDOM_CHARA_DATA_P* r = ResidentOfParam(paramId);
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    // A found resident proves that the kingdom status exists, hence no second null test.
    return r != nullptr ? kingdom->GetRankUpExp(r->hdl) : 0;
}

// Compares whole shown points, not the stored hundredths. For a need of 12, a stored 1199 shows as
// 11 and fails, while 1200 passes. A need of 0 means that no rank-up is on offer and is refused;
// without that test it would pass for everyone.
bool CanRankUpResident(KingdomHandle resident) {
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    const uint32_t need = kingdom != nullptr ? kingdom->GetRankUpExp(resident) : 0;
    return need != 0 && GetResidentShownExp(resident) >= need;
}

float GetWorkerProgressByParamId(uint32_t paramId) {
    const KINGDOM_CHARA_DATA_P* r = ResidentOfParam(paramId);
    return r != nullptr ? GetKingdomStatus()->GetWorkerProgress(r->hdl) : 0.0f;
}

bool IsResidentAtBuilding(uint32_t paramId, uint32_t buildingId) {
    const KINGDOM_CHARA_DATA_P* r = ResidentOfParam(paramId);
    if (r == nullptr) return false;
    // Building id 0 asks whether the resident works anywhere at all.
    return buildingId == 0 ? r->buildingID != 0 : r->buildingID == buildingId;
}

bool IsResidentSkillMatch(uint32_t paramId, uint32_t buildingId) {
    const KINGDOM_CHARA_DATA_P* r = ResidentOfParam(paramId);
    return r != nullptr && GetKingdomStatus()->IsResidentSuited(r->hdl, buildingId, true);
}

// A filter of 0 is ignored, but with both at 0 the answer is false. The same id finds both the
// NPC's entry and the resident, so a present NPC who is not a resident fails too.
bool IsNpcAtBuildingOfKind(uint32_t characterId, uint8_t type, uint8_t function) {
    if ((type == 0 && function == 0) || !IsNpcPresent(characterId)) return false;
    const KINGDOM_CHARA_DATA_P* r = ResidentOfParam(characterId);
    const KingdomBuildingRecord* c = r != nullptr ? WorkplaceConfig(*r) : nullptr;
    if (c == nullptr) return false;
    return (type == 0 || kingdom::Type(*c) == type) && (function == 0 || kingdom::Function(*c) == function);
}

bool IsNpcAtBuilding(uint32_t characterId, uint32_t buildingId) {
    if (!IsNpcPresent(characterId)) return false;
    // With building id 0, presence alone is enough: the NPC need not be a resident or have a
    // workplace. This differs from IsResidentAtBuilding, where 0 still demands some workplace.
    if (buildingId == 0) return true;
    const KINGDOM_CHARA_DATA_P* r = ResidentOfParam(characterId);
    return r != nullptr && r->buildingID == buildingId;
}

uint32_t CountWorkingResidents() {
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    uint32_t n = 0;
    for (uint32_t i = 0; kingdom != nullptr && i < kKingdomResidentCount; ++i) {
        const KINGDOM_CHARA_DATA_P& r = kingdom->m_Parmanent.m_charaData[i];
        // Slots without a handle are free and are skipped, whatever their other fields hold.
        n += r.hdl && r.buildingID != 0 ? 1 : 0;
    }
    return n;
}

// Can be lower than the number of taken slots, since a resident whose parameter record is missing
// or has no people entry is not counted.
uint32_t CountPeople() {
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    uint32_t n = 0;
    for (uint32_t i = 0; kingdom != nullptr && i < kKingdomResidentCount; ++i) {
        const KINGDOM_CHARA_DATA_P& r = kingdom->m_Parmanent.m_charaData[i];
        n += r.hdl && GetResidentCharaParam(r.hdl) != nullptr ? 1 : 0;
    }
    return n;
}

// Kinds 1 and 2 select that army kind; any other value, such as 0, counts every resident with army
// data. The parameter record is looked up directly, so residents that CountPeople leaves out can
// still be counted here.
uint32_t CountResidentsOfArmy(uint8_t kind) {
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    uint32_t n = 0;
    for (uint32_t i = 0; kingdom != nullptr && i < kKingdomResidentCount; ++i) {
        const KINGDOM_CHARA_DATA_P& r = kingdom->m_Parmanent.m_charaData[i];
        if (!r.hdl) continue;
        const CHARA_PARAM_INFO* param = QueryCharaParam(r.paramID);
        if (!kingdom::HasArmyData(param)) continue;
        if (kind == 1 || kind == 2) {
            const CHARA_BASE_INFO* base = CharaBaseOf(param);
            if (base == nullptr || kingdom::ArmyKind(*base) != kind) continue;
        }
        ++n;
    }
    return n;
}

void RandomizeResidentTags() {
    CGDDKingdomStatus* kingdom = GetKingdomStatus();
    varo::IRand* random = varo::GetRandomChannel(0);
    // Without the random channel the old tags stay as they are.
    if (kingdom == nullptr || random == nullptr) return;
    for (KingdomCharaWork& work : kingdom->m_charaWork) work.randomTag = random->Rand(0);
}

// ---- Counts over buildings ------------------------------------------------------------------

namespace kingdom_queries_detail {
// Calls f(record, config) for every usable building: config present, castle level reached.
template <class F>
void ForEachUsableBuilding(F f) {
    // Buildings not yet built (level 0) are passed to f as well, so each caller must test the
    // level where it matters. A building that needs castle level 3 is skipped while the castle is
    // at 2. The walk cannot be stopped early: f has to ignore the remaining calls itself.
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    if (kingdom == nullptr) return;
    const uint8_t castle = GetCastleLevel();
    for (const KINGDOM_BUILDING_DATA_P& b : kingdom->m_Parmanent.m_buildingData) {
        if (!b.hdl) continue;
        const KingdomBuildingRecord* c = CGDDKingdomStatus::FindBuildingConfigOf(&b);
        if (c != nullptr && kingdom::CastleLevelNeeded(*c) <= castle) f(b, *c);
    }
}
}  // namespace kingdom_queries_detail

// A type or function of 0 is no filter, and when both are given both must match. With builtOnly
// false, unbuilt buildings count too.
uint32_t CountBuildingsOf(uint8_t type, uint8_t function, bool builtOnly) {
    uint32_t n = 0;
    ForEachUsableBuilding([&](const KINGDOM_BUILDING_DATA_P& b, const KingdomBuildingRecord& c) {
        if (builtOnly && b.level == 0) return;
        if (type != 0 && kingdom::Type(c) != type) return;
        if (function != 0 && kingdom::Function(c) != function) return;
        ++n;
    });
    return n;
}

// The two arguments are not combined as in CountBuildingsOf: MatchesWorkerSelection looks at the
// function only when the type is 0. Unbuilt buildings add nothing.
uint32_t CountWorkersOf(uint8_t type, uint8_t function) {
    uint32_t n = 0;
    ForEachUsableBuilding([&](const KINGDOM_BUILDING_DATA_P& b, const KingdomBuildingRecord& c) {
        if (b.level != 0 && MatchesWorkerSelection(c, type, function)) n += CountBuildingWorkers(b.hdl);
    });
    return n;
}

// Must select buildings exactly as CountWorkersOf does, otherwise the two numbers cannot be
// compared as workers out of places.
uint32_t CountWorkerPlacesOf(uint8_t type, uint8_t function) {
    uint32_t n = 0;
    ForEachUsableBuilding([&](const KINGDOM_BUILDING_DATA_P& b, const KingdomBuildingRecord& c) {
        if (b.level != 0 && MatchesWorkerSelection(c, type, function)) n += GetBuildingWorkerPlaces(b.hdl);
    });
    return n;
}

// ---- Treasury box ---------------------------------------------------------------------------

uint32_t GetKgStock() {
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    return kingdom != nullptr ? kingdom->m_Parmanent.m_kgStock : 0;
}

// Only zeroes the stock and neither returns nor credits the amount. A caller that pays it out must
// read GetKgStock first.
void EmptyKgBox() {
    if (CGDDKingdomStatus* kingdom = GetKingdomStatus()) kingdom->m_Parmanent.m_kgStock = 0;
}

uint16_t GetKgBoxLevel() {
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    return kingdom != nullptr ? kingdom->m_Parmanent.m_KGBoxLevel : 0;
}

// 0 when there is no next row, so 0 must not be taken for a free upgrade.
uint32_t GetKgBoxNextCost() {
    const KingdomBoxRecord* row = NextBoxRow();
    return row != nullptr ? kingdom::BoxCost(*row) : 0;
}

const char* GetKgBoxNextText(uint32_t index) {
    const KingdomBoxRecord* row = NextBoxRow();
    // A row has two description places, 0 and 1, and either may be empty.
    if (row == nullptr || index > 1 || row->descs[index] == nullptr) return nullptr;
    return TextOf(GetKingdomText(row->descs[index]->hash));
}

// Both outputs are optional and are left untouched when the result is false, so callers should
// test the result before reading them.
bool GetKgBoxNextCondition(uint32_t index, bool* met, uint32_t* textId) {
    const KingdomBoxRecord* row = NextBoxRow();
    const KingdomBoxDesc* desc = row != nullptr && index < 2 ? row->descs[index] : nullptr;
    if (desc == nullptr) return false;
    // A description without a condition counts as met.
    if (met != nullptr) *met = desc->condition == nullptr || EvaluateCondition(desc->condition);
    if (textId != nullptr) *textId = desc->hash;
    return true;
}

uint32_t GetKgPerHour() {
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    // 0.5 per second gives 1800 per hour. The result goes through SatU32 because a plain cast of a
    // float outside the integer's range is undefined in C++.
    return kingdom != nullptr ? SatU32(kingdom->GetKgPerSecond() * 3600.0f) : 0;
}

// The row ids are stock thresholds. With rows 0, 100 and 1000 and a stock of 500, the row 100 is
// returned; below the lowest threshold the result is null.
const KingdomGoldReward* GetGetGoldConfig() {
    const GDSKingdomModeConfig* mode = Mode();
    const uint32_t stock = GetKgStock();
    const KingdomGoldReward* last = nullptr;
    for (uint32_t i = 0; mode != nullptr && i < mode->m_goldRewards.GetCount(); ++i) {
        const KingdomGoldReward* row = mode->m_goldRewards.At(static_cast<int32_t>(i));
        // The last matching row in table order wins, which is the highest threshold reached only
        // while the rows are in ascending order.
        if (static_cast<uint32_t>(row->id) <= stock) last = row;
    }
    return last;
}

// ---- New-marks ------------------------------------------------------------------------------

bool HasNewAbility(uint32_t buildingId) {
    bool found = false;
    ForEachUsableBuilding([&](const KINGDOM_BUILDING_DATA_P& b, const KingdomBuildingRecord& c) {
        // Once something is found the remaining buildings are passed over, since the walk itself
        // goes on. Building id 0 searches all built ones.
        if (found || b.level == 0 || (buildingId != 0 && b.buildingID != buildingId)) return;
        ForEachBuildingAbility(c.abilityCfg, [&](uint32_t id) {
            // An ability that is not available yet does not raise the mark, even though its flag
            // is still unset.
            if (IsAbilityAvailable(id) && !GetGlobalNewFlag(&id)) found = true;
        });
    });
    return found;
}

// Walks the raw records and not the usable ones, so the needed castle level plays no part here.
// The flag belongs to the building id, so several buildings with one id share a single mark.
bool HasNewBuilding() {
    const CGDDKingdomStatus* kingdom = GetKingdomStatus();
    for (uint32_t i = 0; kingdom != nullptr && i < kKingdomBuildingCount; ++i) {
        const KINGDOM_BUILDING_DATA_P& b = kingdom->m_Parmanent.m_buildingData[i];
        const uint32_t id = b.buildingID;
        if (b.hdl && b.level != 0 && !GetGlobalNewFlag(&id)) return true;
    }
    return false;
}

bool HasNewPeople(uint32_t buildingId) {
    CGDDKingdomStatus* kingdom = GetKingdomStatus();
    const KingdomBuildingRecord* config = FindBuildingConfig(buildingId);
    if (kingdom == nullptr || config == nullptr) return false;
    // 31 is 1 + 2 + 4 + 8 + 16, the sum of the filters chosen below, and stays in force for
    // buildings that match none of the cases.
    uint8_t filter = 31;
    uint32_t skillOnly = 0;
    switch (kingdom::Function(*config)) {
        case 2: filter = 1; break;
        case 3: filter = 2; break;
        // The filter values do not follow the function numbers: function 4 takes 8 and function 5
        // takes 4.
        case 4: filter = 8; break;
        case 5: filter = 4; break;
        default:
            // Type is looked at only when the function is outside 2-5. For type 4 the list is
            // narrowed further in the loop below, to residents with the building's own skill.
            if (kingdom::Type(*config) == 4) {
                filter = 16;
                skillOnly = kingdom::SkillId(*config);
            }
            break;
    }
    KingdomCharaAggregate list;
    list.BuildResidentList(*kingdom, filter, false);
    for (uint32_t i = 0; i < list.GetCount(); ++i) {
        const VS_KINGDOM_CHARA_AGG_INFO& info = *list.At(i);
        if (filter == 16 && info.skillId != skillOnly) continue;
        const uint32_t id = info.paramId;
        if (!GetGlobalNewFlag(&id)) return true;
    }
    return false;
}

// ---- Vacant land and preset texts -----------------------------------------------------------

bool GetVacantLandText(char (&out)[kKingdomTextCapacity], const char* buildingName) {
    // Emptied first, so the buffer holds a valid empty string when the text is missing and false
    // is returned.
    out[0] = '\0';
    const char* text = TextOf(GetKingdomText(varo::ConstCrc32("building_vacant_land_msg_02")));
    if (text == nullptr) return false;
    // The tag table is built on this local array, so both must stay alive until the replacement is
    // done.
    const varo::NamedTagEntry entries[] = {{varo::ConstCrc32("BUILDING_NAME"), buildingName}};
    varo::NamedTagTable table{entries, 1};
    varo::ReplaceDelimitedText(out, sizeof out, text, varo::kNamedTagKeepDesc, &table);
    return true;
}

const char* GetVacantLandTitle() {
    return TextOrEmpty(GetKingdomText(varo::ConstCrc32("building_vacant_land_msg_01")));
}

// An id without a preset is tried as a plain text id and its text is copied with no tags replaced.
// With a preset, the text comes from its second hash and its name and values are filled in. On
// false the output is empty.
bool BuildKingdomPresetText(char (&out)[kKingdomTextCapacity], uint32_t presetId) {
    out[0] = '\0';
    const GDSKingdomModeConfig* mode = Mode();
    const KingdomTextPreset* preset = mode != nullptr ? mode->FindTextPreset(presetId) : nullptr;
    if (preset == nullptr) {
        const char* text = TextOf(GetTextAnyTable(presetId));
        if (text == nullptr) return false;
        // The text is passed as an argument and not as the format, so a percent sign in it is
        // harmless. Text longer than the buffer is cut off.
        std::snprintf(out, sizeof out, "%s", text);
        return true;
    }
    const char* text = TextOf(GetTextAnyTable(preset->hash2));
    if (text == nullptr) return false;
    // 16 characters hold any 32-bit value: the longest, -2147483648, takes 11 and the terminator.
    char values[3][16];
    for (int i = 0; i < 3; ++i) std::snprintf(values[i], sizeof values[i], "%d", preset->values[i]);
    const uint32_t tag = preset->hash7;
    // Only these three tags bring a name along. With any other tag the name hash is not looked up.
    const bool named = tag == varo::ConstCrc32("KSKILL_NAME") || tag == varo::ConstCrc32("ABILITY_NAME") ||
                       tag == varo::ConstCrc32("BUILDING_NAME");
    const char* name = named ? GetKingdomNounTextOrEmpty(preset->hash6) : nullptr;
    // The first entry is a mere placeholder when there is no name tag. The table below then starts
    // one entry later with a count of 3. With ABILITY_NAME, for example, all 4 entries are used;
    // the offset and the count must change together.
    const varo::NamedTagEntry entries[] = {{named ? tag : 0u, name != nullptr ? name : ""},
                                           {varo::ConstCrc32("VALUE1"), values[0]},
                                           {varo::ConstCrc32("VALUE2"), values[1]},
                                           {varo::ConstCrc32("VALUE3"), values[2]}};
    varo::NamedTagTable table{named ? entries : entries + 1, named ? 4u : 3u};
    varo::ReplaceDelimitedText(out, sizeof out, text, varo::kNamedTagKeepDesc, &table);
    return true;
}

}  // namespace vesk
