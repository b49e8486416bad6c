// The kingdom mode file's readers, its in-place loader and the link pass. Every opening keeps the
// low 16 bits of its count and is refused when no block comes back (a count of 0 included), the
// list then staying as it was; every record is cleared before its values are read. The "_REF_"
// entries store a run on the last record read; the closing entries of buildings, abilities, icon
// presets and boxes turn runs into pointers over the linked list as it stands then.
#include "game/data/kingdom/kingdom_mode_config.h"

#include <cmath>

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/tags/kingdom_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// State one load of the mode file shares between its readers: the table, the running record index,
// and what ReadCondition and the final link pass need, such as the strings.
struct KmKingdomModeContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "KingdomModeConfigContext"_h;
};

using KmTable = GDSKingdomModeConfig;

// Chooses what KmOpen does once the list is open. kNone stops there and suits lists reached by
// position, by a run or after a sort. The other two also open an index block and differ in the
// flag passed to OpenIndexBlock. The lists that LinkKingdomMode searches by id all use one of
// these two.
enum class KmIndexForm : uint8_t { kNone, kMandatory, kOptional };

// May return null, so callers test the result before handing it to KmTableOf.
KmKingdomModeContext* KmContextOf(varo::CParamCursor& cursor) {
    return ImageOf<KmKingdomModeContext>(cursor);
}
// Unchecked cast, valid because this context type is used by LoadKingdomModeConfig, which takes a
// GDSKingdomModeConfig.
KmTable* KmTableOf(KmKingdomModeContext& context) {
    return static_cast<KmTable*>(context.table);
}

// Shared body of the LIST_BEG readers. The member pointer names the list to open, and a result of
// 0 means there was no context, the opening was refused or the index step failed.
template <class T>
int32_t KmOpen(varo::CParamCursor& cursor, TRecordList<T> KmTable::*member, KmIndexForm form) {
    KmKingdomModeContext* context = KmContextOf(cursor);
    if (context == nullptr) return 0;
    TRecordList<T>& list = KmTableOf(*context)->*member;
    if (OpenList(*context, cursor, list, kOpen16BitCount | kOpenRefusingRequest) == 0) return 0;
    if (form == KmIndexForm::kNone) return 1;
    // The index block comes after the list, because it is opened for that list. Its result becomes
    // the result of the whole entry.
    return OpenIndexBlock(*context, cursor, list, form == KmIndexForm::kOptional);
}

// The record at the running index (which advances), cleared; null outside the list.
template <class T>
T* KmNext(varo::CParamCursor& cursor, TRecordList<T> KmTable::*member, KmKingdomModeContext** out = nullptr) {
    KmKingdomModeContext* context = KmContextOf(cursor);
    // Set before the null test, so the caller's pointer is defined on each path. A non-null record
    // implies a non-null context, which is why callers test the record alone and then dereference
    // the context.
    if (out != nullptr) *out = context;
    if (context == nullptr) return nullptr;
    T* record = NextRecord(context->current, KmTableOf(*context)->*member);
    // Entries may leave out trailing values, and runs arrive in separate entries. Clearing here
    // lets both cases rely on defaults, for example a run count of 0 when no run entry follows.
    if (record != nullptr) *record = T{};
    return record;
}

// Used where a list needs no work at its end, either because nothing links from it or because
// LinkKingdomMode does the linking later.
int32_t KmCloseNothing(varo::CParamCursor& cursor) {
    return KmContextOf(cursor) != nullptr ? 1 : 0;
}

// A run (first position, count; low 16 bits each) on the last record read of the list.
template <class T, class Store>
int32_t KmStoreRun(varo::CParamCursor& cursor, TRecordList<T> KmTable::*member, Store store) {
    KmKingdomModeContext* context = KmContextOf(cursor);
    if (context == nullptr) return 0;
    // The running index is read here, not advanced, so several run entries can follow one record.
    // Each must come before the next record of that list is read.
    T* record = LastRecord(context->current, KmTableOf(*context)->*member);
    if (record == nullptr) return 0;
    // Two separate statements keep the order first, then count. The casts drop the high bits:
    // 65537 becomes 1, and -1 becomes 65535, which code that reads the field as signed sees as -1
    // again.
    const auto first = static_cast<uint16_t>(cursor.GetInt());
    const auto count = static_cast<uint16_t>(cursor.GetInt());
    // The callback names the fields, since the run members differ from record to record. It runs
    // after both values are read, so a missing record leaves nothing half stored.
    store(*record, first, count);
    return 1;
}

// At most two pointers per record into the linked list: first + j taken as signed 16 bits, null
// where that position lies outside the list.
template <class T, class L>
void KmResolveTwoLinks(TRecordList<T>& list, const TRecordList<L>& linked, uint16_t T::*first, uint16_t T::*count,
                     const L* (T::*links)[2]) {
    for (uint32_t i = 0; i < list.GetCount(); ++i) {
        T& record = list.Data()[i];
        // A run longer than two is cut, not refused: a count of 5 links two records, and a count
        // of 0 leaves both slots as clearing set them.
        const uint32_t n = record.*count < 2 ? record.*count : 2;
        for (uint32_t j = 0; j < n; ++j) {
            // A first of 65535 gives position -1 for j 0, hence null, and position 0 for j 1,
            // hence the first linked record.
            const auto position = static_cast<int16_t>(record.*first + j);
            (record.*links)[j] = linked.At(position);
        }
    }
}

// A value read only when the entry still has one.
uint32_t KmOptionalHash(varo::CParamCursor& cursor) {
    // Takes nothing from the cursor when the entry is used up, so calls can be chained over an
    // optional tail and the missing values each become 0.
    return cursor.HasValue() ? cursor.GetHash() : 0;
}
// Null stands for an entry that carries no condition. The context is needed because ReadCondition
// works with the load as well as the cursor.
const ConditionBuffer* KmOptionalCondition(const KmKingdomModeContext& context, varo::CParamCursor& cursor) {
    return cursor.HasValue() ? ReadCondition(context, cursor) : nullptr;
}

// Shared by the gold and the character rank-up rewards, whose entries differ in how the id before
// this block is read. The file order is a, f, b, so f is the second value. LinkKingdomMode later
// uses f as a direction position id to fill the direction values.
void KmReadRewardBlock(varo::CParamCursor& cursor, KingdomRewardBlock& reward) {
    reward.a = cursor.GetHash();
    reward.f = cursor.GetHash();
    reward.b = cursor.GetHash();
    // One test covers the rest of the block: either c, d, e and rate are all read, or all four
    // keep their cleared defaults.
    if (!cursor.HasValue()) return;
    reward.c = cursor.GetHash();
    reward.d = cursor.GetHash();
    reward.e = cursor.GetHash();
    reward.rate = cursor.GetFloat();
}

// One reader for the jump, safe and direction position lists, which share the record type. The
// values are read without testing for the end of the entry, so a position entry is expected to be
// complete.
int32_t KmReadPosition(varo::CParamCursor& cursor, TRecordList<KingdomPosRecord> KmTable::*member) {
    KingdomPosRecord* record = KmNext(cursor, member);
    if (record == nullptr) return 0;
    record->id = cursor.GetHash();
    for (float& value : record->values) value = cursor.GetFloat();
    return 1;
}

// Adapts the typed loader to the generic callback. The unchecked downcast requires that the
// callback be registered for this table class.
bool KmLoadKingdomModeCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadKingdomModeConfig(static_cast<KmTable*>(table), areaId, data, size);
}

}  // namespace

// ---- Buildings and their rank-ups ---------------------------------------------------------------

int32_t ReadKingdomModeConfig_KINGDOM_BUILDING_INFO_CFG_LIST_BEG(varo::CParamCursor& cursor) {
    // The index block serves LinkKingdomMode, which finds a citizen skill's building by id.
    return KmOpen(cursor, &KmTable::m_buildings, KmIndexForm::kMandatory);
}
// Reads the building's own values. Its rank-up run comes in a following entry, its rank-up
// pointers at the closing entry, and its configurations and citizen skill id in the link pass.
int32_t ReadKingdomModeConfig_KINGDOM_BUILDING_INFO_CFG(varo::CParamCursor& cursor) {
    KingdomBuildingRecord* record = KmNext(cursor, &KmTable::m_buildings);
    if (record == nullptr) return 0;
    record->id = cursor.GetHash();
    record->secondHash = cursor.GetHash();
    record->value3 = static_cast<uint8_t>(cursor.GetInt());
    record->kind = static_cast<uint8_t>(cursor.GetInt());
    record->castleLevel = static_cast<uint8_t>(cursor.GetInt());
    // Stored as cost and power pairs by level: LevelCost for level 3 reads element 4 and
    // LevelPower element 5. Changing the order here would change what those readers return.
    for (int32_t& value : record->values) value = cursor.GetInt();
    // Both hashes may be absent. An absent one becomes 0, which keeps older-style short entries
    // valid without shifting the values before them.
    for (uint32_t& hash : record->hashes) hash = KmOptionalHash(cursor);
    // A flag is set by the value 1 alone; 2 or -1 is stored as 0. Each flag has its own test, so
    // an entry may end after the first.
    if (cursor.HasValue()) record->flag18 = cursor.GetInt() == 1 ? 1 : 0;
    if (cursor.HasValue()) record->flag19 = cursor.GetInt() == 1 ? 1 : 0;
    return 1;
}
// The rank-up list must be complete here: links resolved now are not revisited.
int32_t ReadKingdomModeConfig_KINGDOM_BUILDING_INFO_CFG_LIST_END(varo::CParamCursor& cursor) {
    KmKingdomModeContext* context = KmContextOf(cursor);
    if (context == nullptr) return 0;
    KmTable* table = KmTableOf(*context);
    // A run of first 4 and count 2 makes the building's links point at rank-ups 4 and 5. The run
    // entries must have been read by now, since a building still holding count 0 gets no links.
    KmResolveTwoLinks(table->m_buildings, table->m_buildingRankUps, &KingdomBuildingRecord::rankUpFirst,
                    &KingdomBuildingRecord::rankUpCount, &KingdomBuildingRecord::rankUps);
    return 1;
}
int32_t ReadKingdomModeConfig_KINGDOM_BUILDING_INFO_RANKUP_LIST_BEG(varo::CParamCursor& cursor) {
    // Rank-ups have no lookup by id; buildings reach them by position.
    return KmOpen(cursor, &KmTable::m_buildingRankUps, KmIndexForm::kNone);
}
int32_t ReadKingdomModeConfig_KINGDOM_BUILDING_INFO_RANKUP(varo::CParamCursor& cursor) {
    KmKingdomModeContext* context = nullptr;
    // The context is fetched along with the record because the conditions below need it.
    KingdomBuildingRankUp* record = KmNext(cursor, &KmTable::m_buildingRankUps, &context);
    if (record == nullptr) return 0;
    for (uint32_t& hash : record->hashes) hash = cursor.GetHash();
    // An entry may end after its hashes and still counts as read; the conditions then stay as
    // clearing left them.
    if (!cursor.HasValue()) return 1;
    // Once one condition is present, all are read without further tests. The loop variable is a
    // reference to the pointer slot, so the assignment reaches the record.
    for (const ConditionBuffer*& condition : record->conditions) condition = ReadCondition(*context, cursor);
    return 1;
}
int32_t ReadKingdomModeConfig_KINGDOM_BUILDING_INFO_RANKUP_LIST_END(varo::CParamCursor& cursor) {
    return KmCloseNothing(cursor);
}

// ---- Abilities and their descriptions -----------------------------------------------------------

int32_t ReadKingdomModeConfig_KINGDOM_AVILITY_INFO_CFG_LIST_BEG(varo::CParamCursor& cursor) {
    // Indexed by id, which LinkKingdomMode needs to resolve the abilities that buildings have.
    return KmOpen(cursor, &KmTable::m_abilities, KmIndexForm::kMandatory);
}
int32_t ReadKingdomModeConfig_KINGDOM_AVILITY_INFO_CFG(varo::CParamCursor& cursor) {
    KmKingdomModeContext* context = nullptr;
    KingdomAbilityRecord* record = KmNext(cursor, &KmTable::m_abilities, &context);
    if (record == nullptr) return 0;
    record->id = cursor.GetHash();
    record->hash2 = cursor.GetHash();
    record->hash3 = cursor.GetHash();
    // Has to be read before value 10, which falls back on it: an entry that ends after value 9
    // with a value 4 of 7 gets a value 10 of 8.
    record->value4 = cursor.GetInt();
    record->value5 = cursor.GetInt();
    record->value6 = cursor.GetInt();
    record->value7 = cursor.GetInt();
    record->value8 = cursor.GetInt();
    record->value9 = cursor.GetInt();
    // Computed in unsigned arithmetic: a value 4 of INT32_MAX wraps instead of overflowing.
    record->value10 = cursor.HasValue() ? cursor.GetInt()
                                        : static_cast<int32_t>(static_cast<uint32_t>(record->value4) + 1u);
    // The tail is read strictly in file order, so an entry may stop at any point after value 9 but
    // cannot leave out a middle value and still give a later one.
    record->value11 = KmOptionalHash(cursor);
    record->condition = KmOptionalCondition(*context, cursor);
    record->value13 = KmOptionalHash(cursor);
    return 1;
}
int32_t ReadKingdomModeConfig_KINGDOM_AVILITY_INFO_CFG_LIST_END(varo::CParamCursor& cursor) {
    KmKingdomModeContext* context = KmContextOf(cursor);
    if (context == nullptr) return 0;
    KmTable* table = KmTableOf(*context);
    // The description list and the abilities' run entries must both precede this closing entry, as
    // the pointers are taken from the lists in their present state.
    KmResolveTwoLinks(table->m_abilities, table->m_abilityDescs, &KingdomAbilityRecord::descFirst,
                    &KingdomAbilityRecord::descCount, &KingdomAbilityRecord::descs);
    return 1;
}
int32_t ReadKingdomModeConfig_KINGDOM_AVILITY_INFO_DESC_LIST_BEG(varo::CParamCursor& cursor) {
    // Descriptions carry no id and are reached by position through an ability's run.
    return KmOpen(cursor, &KmTable::m_abilityDescs, KmIndexForm::kNone);
}
int32_t ReadKingdomModeConfig_KINGDOM_AVILITY_INFO_DESC(varo::CParamCursor& cursor) {
    KmKingdomModeContext* context = nullptr;
    KingdomAbilityDesc* record = KmNext(cursor, &KmTable::m_abilityDescs, &context);
    if (record == nullptr) return 0;
    record->hash = cursor.GetHash();
    // The description's text hash is required, its condition is not.
    record->condition = KmOptionalCondition(*context, cursor);
    return 1;
}
int32_t ReadKingdomModeConfig_KINGDOM_AVILITY_INFO_DESC_LIST_END(varo::CParamCursor& cursor) {
    return KmCloseNothing(cursor);
}

// ---- What buildings offer -----------------------------------------------------------------------

int32_t ReadKingdomModeConfig_KINGDOM_BUILDING_AVILITY_CFG_LIST_BEG(varo::CParamCursor& cursor) {
    // Keyed by building id, so the link pass can go from a building straight to its configuration.
    return KmOpen(cursor, &KmTable::m_buildingAbilityCfgs, KmIndexForm::kMandatory);
}
int32_t ReadKingdomModeConfig_KINGDOM_BUILDING_AVILITY_CFG(varo::CParamCursor& cursor) {
    KingdomBuildingAbilityCfg* record = KmNext(cursor, &KmTable::m_buildingAbilityCfgs);
    if (record == nullptr) return 0;
    // The run of abilities follows in the REF_HAVE entry; until then the count is the cleared
    // default.
    record->buildingId = cursor.GetHash();
    return 1;
}
int32_t ReadKingdomModeConfig_KINGDOM_BUILDING_AVILITY_CFG_LIST_END(varo::CParamCursor& cursor) {
    return KmCloseNothing(cursor);
}
int32_t ReadKingdomModeConfig_KINGDOM_BUILDING_AVILITY_HAVE_LIST_BEG(varo::CParamCursor& cursor) {
    // These items are found by position through a configuration's run, so no index is opened.
    return KmOpen(cursor, &KmTable::m_abilityHaves, KmIndexForm::kNone);
}
int32_t ReadKingdomModeConfig_KINGDOM_BUILDING_AVILITY_HAVE(varo::CParamCursor& cursor) {
    KingdomAbilityHave* record = KmNext(cursor, &KmTable::m_abilityHaves);
    if (record == nullptr) return 0;
    // Stores the id and leaves the ability pointer for LinkKingdomMode. That way the ability list
    // may stand before or after this one in the file.
    record->abilityId = cursor.GetHash();
    return 1;
}
int32_t ReadKingdomModeConfig_KINGDOM_BUILDING_AVILITY_HAVE_LIST_END(varo::CParamCursor& cursor) {
    return KmCloseNothing(cursor);
}
int32_t ReadKingdomModeConfig_KINGDOM_BUILDING_ITEM_CFG_LIST_BEG(varo::CParamCursor& cursor) {
    // Keyed by building id like the ability configurations, and attached to the buildings in the
    // same step of the link pass.
    return KmOpen(cursor, &KmTable::m_buildingItemCfgs, KmIndexForm::kMandatory);
}
int32_t ReadKingdomModeConfig_KINGDOM_BUILDING_ITEM_CFG(varo::CParamCursor& cursor) {
    KingdomBuildingItemCfg* record = KmNext(cursor, &KmTable::m_buildingItemCfgs);
    if (record == nullptr) return 0;
    record->buildingId = cursor.GetHash();
    return 1;
}
int32_t ReadKingdomModeConfig_KINGDOM_BUILDING_ITEM_CFG_LIST_END(varo::CParamCursor& cursor) {
    return KmCloseNothing(cursor);
}
int32_t ReadKingdomModeConfig_KINGDOM_BUILDING_ITEM_HAVE_LIST_BEG(varo::CParamCursor& cursor) {
    return KmOpen(cursor, &KmTable::m_buildingItemHaves, KmIndexForm::kNone);
}
int32_t ReadKingdomModeConfig_KINGDOM_BUILDING_ITEM_HAVE(varo::CParamCursor& cursor) {
    KmKingdomModeContext* context = nullptr;
    KingdomBuildingItemHave* record = KmNext(cursor, &KmTable::m_buildingItemHaves, &context);
    if (record == nullptr) return 0;
    record->itemId = cursor.GetHash();
    // The level and the weight keep their low 16 bits, so values are expected from 0 to 65535;
    // 65536 would be stored as 0.
    record->minLevel = static_cast<uint16_t>(cursor.GetInt());
    record->weight = static_cast<uint16_t>(cursor.GetInt());
    // Last in the entry and optional, so an item without a condition ends after its weight.
    record->condition = KmOptionalCondition(*context, cursor);
    return 1;
}
int32_t ReadKingdomModeConfig_KINGDOM_BUILDING_ITEM_HAVE_LIST_END(varo::CParamCursor& cursor) {
    return KmCloseNothing(cursor);
}

// ---- Citizens' skills ---------------------------------------------------------------------------

int32_t ReadKingdomModeConfig_KINGDOM_PEOPLE_SKILL_CFG_LIST_BEG(varo::CParamCursor& cursor) {
    // Up to three run entries can follow each skill, one each for functions, types and buildings.
    return KmOpen(cursor, &KmTable::m_peopleSkills, KmIndexForm::kMandatory);
}
int32_t ReadKingdomModeConfig_KINGDOM_PEOPLE_SKILL_CFG(varo::CParamCursor& cursor) {
    KingdomPeopleSkillRecord* record = KmNext(cursor, &KmTable::m_peopleSkills);
    if (record == nullptr) return 0;
    record->id = cursor.GetHash();
    // The skill id is required, while the two text hashes become 0 when the entry ends early.
    record->hash2 = KmOptionalHash(cursor);
    record->hash3 = KmOptionalHash(cursor);
    return 1;
}
int32_t ReadKingdomModeConfig_KINGDOM_PEOPLE_SKILL_CFG_LIST_END(varo::CParamCursor& cursor) {
    return KmCloseNothing(cursor);
}
int32_t ReadKingdomModeConfig_KINGDOM_PEOPLE_SKILL_TYPE_LIST_BEG(varo::CParamCursor& cursor) {
    return KmOpen(cursor, &KmTable::m_peopleSkillTypes, KmIndexForm::kNone);
}
int32_t ReadKingdomModeConfig_KINGDOM_PEOPLE_SKILL_TYPE(varo::CParamCursor& cursor) {
    // The list holds bare bytes instead of structs, so clearing sets the byte to 0 and the value
    // read keeps its low 8 bits: 257 becomes 1.
    uint8_t* record = KmNext(cursor, &KmTable::m_peopleSkillTypes);
    if (record == nullptr) return 0;
    *record = static_cast<uint8_t>(cursor.GetInt());
    return 1;
}
int32_t ReadKingdomModeConfig_KINGDOM_PEOPLE_SKILL_TYPE_LIST_END(varo::CParamCursor& cursor) {
    return KmCloseNothing(cursor);
}
int32_t ReadKingdomModeConfig_KINGDOM_PEOPLE_SKILL_FUNC_LIST_BEG(varo::CParamCursor& cursor) {
    return KmOpen(cursor, &KmTable::m_peopleSkillFuncs, KmIndexForm::kNone);
}
int32_t ReadKingdomModeConfig_KINGDOM_PEOPLE_SKILL_FUNC(varo::CParamCursor& cursor) {
    // Bare bytes again, in a list apart from the types, so the function and type runs of a skill
    // count positions independently.
    uint8_t* record = KmNext(cursor, &KmTable::m_peopleSkillFuncs);
    if (record == nullptr) return 0;
    *record = static_cast<uint8_t>(cursor.GetInt());
    return 1;
}
int32_t ReadKingdomModeConfig_KINGDOM_PEOPLE_SKILL_FUNC_LIST_END(varo::CParamCursor& cursor) {
    return KmCloseNothing(cursor);
}
int32_t ReadKingdomModeConfig_KINGDOM_PEOPLE_SKILL_BUILDING_LIST_BEG(varo::CParamCursor& cursor) {
    return KmOpen(cursor, &KmTable::m_peopleSkillTargets, KmIndexForm::kNone);
}
int32_t ReadKingdomModeConfig_KINGDOM_PEOPLE_SKILL_BUILDING(varo::CParamCursor& cursor) {
    KingdomPeopleSkillTarget* record = KmNext(cursor, &KmTable::m_peopleSkillTargets);
    if (record == nullptr) return 0;
    record->targetId = cursor.GetHash();
    // The kind decides how the target id is to be taken. The link pass treats it as a building id
    // when the kind is kBuilding and passes over the other targets.
    record->kind = cursor.GetInt();
    return 1;
}
int32_t ReadKingdomModeConfig_KINGDOM_PEOPLE_SKILL_BUILDING_LIST_END(varo::CParamCursor& cursor) {
    return KmCloseNothing(cursor);
}

// ---- Cameras, positions and presets -------------------------------------------------------------

int32_t ReadKingdomModeConfig_KINGDOM_CAMERA_INFO_CFG_LIST_BEG(varo::CParamCursor& cursor) {
    // Cameras are looked up by id, so an index block is opened with the list.
    return KmOpen(cursor, &KmTable::m_cameras, KmIndexForm::kMandatory);
}
int32_t ReadKingdomModeConfig_KINGDOM_CAMERA_INFO_CFG(varo::CParamCursor& cursor) {
    KingdomCameraRecord* record = KmNext(cursor, &KmTable::m_cameras);
    if (record == nullptr) return 0;
    record->id = cursor.GetHash();
    // The order of this list of addresses is the file's order of values, whatever the order of the
    // struct's members. The value for the unused member must still be read: without it the pitch
    // would receive the wrong value and each one after it would shift too.
    for (float* value : {&record->distance, &record->maxDistance, &record->minDistance, &record->unused,
                         &record->pitch, &record->yaw, &record->yawCentre, &record->yawHalfRange,
                         &record->panSpeed[0], &record->panSpeed[1]}) {
        *value = cursor.GetFloat();
    }
    return 1;
}
int32_t ReadKingdomModeConfig_KINGDOM_CAMERA_INFO_CFG_LIST_END(varo::CParamCursor& cursor) {
    return KmCloseNothing(cursor);
}
int32_t ReadKingdomModeConfig_KINGDOM_ICON_POS_PRESET_POS_LIST_BEG(varo::CParamCursor& cursor) {
    // Positions are reached through a preset's run. This list has to be read before the presets'
    // closing entry, which takes pointers into it.
    return KmOpen(cursor, &KmTable::m_iconPositions, KmIndexForm::kNone);
}
int32_t ReadKingdomModeConfig_KINGDOM_ICON_POS_PRESET_POS(varo::CParamCursor& cursor) {
    KingdomIconPos* record = KmNext(cursor, &KmTable::m_iconPositions);
    if (record == nullptr) return 0;
    // A byte comes before the coordinates, so the float loop must not be moved ahead of it.
    record->value = static_cast<uint8_t>(cursor.GetInt());
    for (float& value : record->position) value = cursor.GetFloat();
    return 1;
}
int32_t ReadKingdomModeConfig_KINGDOM_ICON_POS_PRESET_POS_LIST_END(varo::CParamCursor& cursor) {
    return KmCloseNothing(cursor);
}
int32_t ReadKingdomModeConfig_KINGDOM_ICON_POS_PRESET_CFG_LIST_BEG(varo::CParamCursor& cursor) {
    // Opened with the optional index form, unlike the buildings and abilities.
    return KmOpen(cursor, &KmTable::m_iconPresets, KmIndexForm::kOptional);
}
int32_t ReadKingdomModeConfig_KINGDOM_ICON_POS_PRESET_CFG(varo::CParamCursor& cursor) {
    KingdomIconPreset* record = KmNext(cursor, &KmTable::m_iconPresets);
    if (record == nullptr) return 0;
    record->id = cursor.GetHash();
    return 1;
}
// Each preset with a run above 0 points at its first position (null outside the position list).
int32_t ReadKingdomModeConfig_KINGDOM_ICON_POS_PRESET_CFG_LIST_END(varo::CParamCursor& cursor) {
    KmKingdomModeContext* context = KmContextOf(cursor);
    if (context == nullptr) return 0;
    KmTable* table = KmTableOf(*context);
    for (uint32_t i = 0; i < table->m_iconPresets.GetCount(); ++i) {
        KingdomIconPreset& preset = table->m_iconPresets.Data()[i];
        // The count is judged as signed 16 bits, so 0 is skipped and so is 65535, which reads as
        // -1. A skipped preset keeps the cleared pointer.
        if (static_cast<int16_t>(preset.posCount) <= 0) continue;
        // One pointer is kept for the whole run. The count stays as read, and this step does not
        // compare it with the number of positions in the list.
        preset.firstPos = table->m_iconPositions.At16(preset.posFirst);
    }
    return 1;
}
int32_t ReadKingdomModeConfig_KINGDOM_BUILDING_JUMP_POS_CFG_LIST_BEG(varo::CParamCursor& cursor) {
    return KmOpen(cursor, &KmTable::m_jumpPositions, KmIndexForm::kOptional);
}
int32_t ReadKingdomModeConfig_KINGDOM_BUILDING_JUMP_POS_CFG(varo::CParamCursor& cursor) {
    // The three position lists differ in their member pointer alone; the layout of their entries
    // is the same.
    return KmReadPosition(cursor, &KmTable::m_jumpPositions);
}
int32_t ReadKingdomModeConfig_KINGDOM_BUILDING_JUMP_POS_CFG_LIST_END(varo::CParamCursor& cursor) {
    return KmCloseNothing(cursor);
}
int32_t ReadKingdomModeConfig_KINGDOM_BUILDING_SAFE_POS_CFG_LIST_BEG(varo::CParamCursor& cursor) {
    return KmOpen(cursor, &KmTable::m_safePositions, KmIndexForm::kOptional);
}
int32_t ReadKingdomModeConfig_KINGDOM_BUILDING_SAFE_POS_CFG(varo::CParamCursor& cursor) {
    // Same layout as the jump positions, but kept in its own list, so one building id can appear
    // in both.
    return KmReadPosition(cursor, &KmTable::m_safePositions);
}
int32_t ReadKingdomModeConfig_KINGDOM_BUILDING_SAFE_POS_CFG_LIST_END(varo::CParamCursor& cursor) {
    return KmCloseNothing(cursor);
}

// ---- Recipes, text presets and selection effects ------------------------------------------------

int32_t ReadKingdomModeConfig_KINGDOM_AVILITY_RECIPE_CFG_LIST_BEG(varo::CParamCursor& cursor) {
    // Recipes have an id and an index, while their data items below are reached by position.
    return KmOpen(cursor, &KmTable::m_recipes, KmIndexForm::kOptional);
}
int32_t ReadKingdomModeConfig_KINGDOM_AVILITY_RECIPE_CFG(varo::CParamCursor& cursor) {
    KingdomRecipeRecord* record = KmNext(cursor, &KmTable::m_recipes);
    if (record == nullptr) return 0;
    record->id = cursor.GetHash();
    // Keeps the low 8 bits of the number read. The recipe's run arrives afterwards in its REF_DATA
    // entry.
    record->value = static_cast<uint8_t>(cursor.GetInt());
    return 1;
}
int32_t ReadKingdomModeConfig_KINGDOM_AVILITY_RECIPE_CFG_LIST_END(varo::CParamCursor& cursor) {
    return KmCloseNothing(cursor);
}
int32_t ReadKingdomModeConfig_KINGDOM_AVILITY_RECIPE_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    return KmOpen(cursor, &KmTable::m_recipeData, KmIndexForm::kNone);
}
int32_t ReadKingdomModeConfig_KINGDOM_AVILITY_RECIPE_DATA(varo::CParamCursor& cursor) {
    // Each element is a single 32-bit hash with no struct around it, so clearing just sets it to 0
    // before the value is read.
    uint32_t* record = KmNext(cursor, &KmTable::m_recipeData);
    if (record == nullptr) return 0;
    *record = cursor.GetHash();
    return 1;
}
int32_t ReadKingdomModeConfig_KINGDOM_AVILITY_RECIPE_DATA_LIST_END(varo::CParamCursor& cursor) {
    return KmCloseNothing(cursor);
}
int32_t ReadKingdomModeConfig_KINGDOM_TEXT_PRESET_CFG_LIST_BEG(varo::CParamCursor& cursor) {
    return KmOpen(cursor, &KmTable::m_textPresets, KmIndexForm::kMandatory);
}
int32_t ReadKingdomModeConfig_KINGDOM_TEXT_PRESET_CFG(varo::CParamCursor& cursor) {
    KingdomTextPreset* record = KmNext(cursor, &KmTable::m_textPresets);
    if (record == nullptr) return 0;
    record->id = cursor.GetHash();
    record->hash2 = cursor.GetHash();
    // The integers stand between the second hash and the last two, so this loop must stay in the
    // middle to keep the values aligned with the file.
    for (int32_t& value : record->values) value = cursor.GetInt();
    record->hash6 = cursor.GetHash();
    record->hash7 = cursor.GetHash();
    return 1;
}
int32_t ReadKingdomModeConfig_KINGDOM_TEXT_PRESET_CFG_LIST_END(varo::CParamCursor& cursor) {
    return KmCloseNothing(cursor);
}
int32_t ReadKingdomModeConfig_KINGDOM_SEL_EFFECT_CFG_LIST_BEG(varo::CParamCursor& cursor) {
    return KmOpen(cursor, &KmTable::m_selEffects, KmIndexForm::kMandatory);
}
int32_t ReadKingdomModeConfig_KINGDOM_SEL_EFFECT_CFG(varo::CParamCursor& cursor) {
    KingdomSelEffect* record = KmNext(cursor, &KmTable::m_selEffects);
    if (record == nullptr) return 0;
    record->id = cursor.GetHash();
    record->hash2 = cursor.GetHash();
    record->hash3 = cursor.GetHash();
    // Goes through ReadAngle instead of a plain GetFloat, so the stored value is whatever that
    // helper makes of the entry's angle.
    record->angle = ReadAngle(cursor);
    const float scale = cursor.GetFloat();
    // A scale of 0 is replaced by 1, so an effect does not shrink to nothing. NaN needs its own
    // test because it compares unequal to 0. Other values pass unchanged: 0.5 stays 0.5 and -2
    // stays -2.
    record->scale = scale == 0.0f || std::isnan(scale) ? 1.0f : scale;
    return 1;
}
int32_t ReadKingdomModeConfig_KINGDOM_SEL_EFFECT_CFG_LIST_END(varo::CParamCursor& cursor) {
    return KmCloseNothing(cursor);
}

// ---- Kingdom boxes ------------------------------------------------------------------------------

int32_t ReadKingdomModeConfig_KINGDOM_KG_BOX_CFG_LIST_BEG(varo::CParamCursor& cursor) {
    // No index block: the list is put in order by the sort at its closing entry.
    return KmOpen(cursor, &KmTable::m_boxes, KmIndexForm::kNone);
}
int32_t ReadKingdomModeConfig_KINGDOM_KG_BOX_CFG(varo::CParamCursor& cursor) {
    KingdomBoxRecord* record = KmNext(cursor, &KmTable::m_boxes);
    if (record == nullptr) return 0;
    // Element 0 is the box's sort key, and BoxCapacity and BoxCost read elements 1 and 2, so the
    // reading order must match those accessors.
    for (int32_t& value : record->values) value = cursor.GetInt();
    return 1;
}
// The sort comes first, so each box's pointers are those of its final place.
int32_t ReadKingdomModeConfig_KINGDOM_KG_BOX_CFG_LIST_END(varo::CParamCursor& cursor) {
    KmKingdomModeContext* context = KmContextOf(cursor);
    if (context == nullptr) return 0;
    KmTable* table = KmTableOf(*context);
    // Each box's run must be stored before this sort. Afterwards the running index may point at a
    // different box from the one read last.
    table->m_boxes.SortOnce();
    KmResolveTwoLinks(table->m_boxes, table->m_boxDescs, &KingdomBoxRecord::descFirst, &KingdomBoxRecord::descCount,
                    &KingdomBoxRecord::descs);
    return 1;
}
int32_t ReadKingdomModeConfig_KINGDOM_KG_BOX_DESC_LIST_BEG(varo::CParamCursor& cursor) {
    // Descriptions keep their file order, unlike the boxes, so the positions in the boxes' runs
    // stay right after the boxes are sorted.
    return KmOpen(cursor, &KmTable::m_boxDescs, KmIndexForm::kNone);
}
int32_t ReadKingdomModeConfig_KINGDOM_KG_BOX_DESC(varo::CParamCursor& cursor) {
    KmKingdomModeContext* context = nullptr;
    KingdomBoxDesc* record = KmNext(cursor, &KmTable::m_boxDescs, &context);
    if (record == nullptr) return 0;
    record->hash = cursor.GetHash();
    // Read like the ability descriptions: a missing condition leaves null.
    record->condition = KmOptionalCondition(*context, cursor);
    return 1;
}
int32_t ReadKingdomModeConfig_KINGDOM_KG_BOX_DESC_LIST_END(varo::CParamCursor& cursor) {
    return KmCloseNothing(cursor);
}

// ---- Rewards, character positions and event flags -----------------------------------------------

int32_t ReadKingdomModeConfig_KINGDOM_GET_GOLD_CFG_LIST_BEG(varo::CParamCursor& cursor) {
    return KmOpen(cursor, &KmTable::m_goldRewards, KmIndexForm::kNone);
}
int32_t ReadKingdomModeConfig_KINGDOM_GET_GOLD_CFG(varo::CParamCursor& cursor) {
    KingdomGoldReward* record = KmNext(cursor, &KmTable::m_goldRewards);
    if (record == nullptr) return 0;
    // The id is read as a plain integer, whereas the character rank-ups take a hash. The list has
    // no index block to match.
    record->id = cursor.GetInt();
    // Fills all of the reward except the direction values, which come from LinkKingdomMode.
    KmReadRewardBlock(cursor, record->reward);
    return 1;
}
int32_t ReadKingdomModeConfig_KINGDOM_GET_GOLD_CFG_LIST_END(varo::CParamCursor& cursor) {
    return KmCloseNothing(cursor);
}
int32_t ReadKingdomModeConfig_KINGDOM_CHARA_RANKUP_CFG_LIST_BEG(varo::CParamCursor& cursor) {
    // Optional index form; the records are keyed by the hash read first in each entry.
    return KmOpen(cursor, &KmTable::m_charaRankUps, KmIndexForm::kOptional);
}
int32_t ReadKingdomModeConfig_KINGDOM_CHARA_RANKUP_CFG(varo::CParamCursor& cursor) {
    KingdomCharaRankUp* record = KmNext(cursor, &KmTable::m_charaRankUps);
    if (record == nullptr) return 0;
    record->id = cursor.GetHash();
    KmReadRewardBlock(cursor, record->reward);
    return 1;
}
int32_t ReadKingdomModeConfig_KINGDOM_CHARA_RANKUP_CFG_LIST_END(varo::CParamCursor& cursor) {
    return KmCloseNothing(cursor);
}
int32_t ReadKingdomModeConfig_KINGDOM_DIRECTION_CHARA_POS_CFG_LIST_BEG(varo::CParamCursor& cursor) {
    // The index is what the link pass uses to find the position that a reward names. The list
    // itself may come before or after the rewards in the file, since they are joined at the end of
    // the load.
    return KmOpen(cursor, &KmTable::m_directionPositions, KmIndexForm::kOptional);
}
int32_t ReadKingdomModeConfig_KINGDOM_DIRECTION_CHARA_POS_CFG(varo::CParamCursor& cursor) {
    // The first four values of each record are what the link pass copies into a reward's
    // direction.
    return KmReadPosition(cursor, &KmTable::m_directionPositions);
}
int32_t ReadKingdomModeConfig_KINGDOM_DIRECTION_CHARA_POS_CFG_LIST_END(varo::CParamCursor& cursor) {
    return KmCloseNothing(cursor);
}
int32_t ReadKingdomModeConfig_KINGDOM_NPC_EVENT_FLAG_CFG_LIST_BEG(varo::CParamCursor& cursor) {
    return KmOpen(cursor, &KmTable::m_npcEventFlags, KmIndexForm::kNone);
}
int32_t ReadKingdomModeConfig_KINGDOM_NPC_EVENT_FLAG_CFG(varo::CParamCursor& cursor) {
    // A list of bare flag hashes, with no id apart from the hash itself.
    uint32_t* record = KmNext(cursor, &KmTable::m_npcEventFlags);
    if (record == nullptr) return 0;
    *record = cursor.GetHash();
    return 1;
}
int32_t ReadKingdomModeConfig_KINGDOM_NPC_EVENT_FLAG_CFG_LIST_END(varo::CParamCursor& cursor) {
    return KmCloseNothing(cursor);
}

// ---- Runs ---------------------------------------------------------------------------------------

int32_t ReadKingdomModeConfig_KINGDOM_BUILDING_INFO_CFG_REF_RANKUP(varo::CParamCursor& cursor) {
    // Must stand between its building and the closing entry of the building list, where the run is
    // turned into pointers.
    return KmStoreRun(cursor, &KmTable::m_buildings, [](KingdomBuildingRecord& r, uint16_t first, uint16_t count) {
        r.rankUpFirst = first;
        r.rankUpCount = count;
    });
}
int32_t ReadKingdomModeConfig_KINGDOM_AVILITY_INFO_CFG_REF_DESC(varo::CParamCursor& cursor) {
    // The same rule of order applies here: the closing entry of the abilities reads this run once.
    return KmStoreRun(cursor, &KmTable::m_abilities, [](KingdomAbilityRecord& r, uint16_t first, uint16_t count) {
        r.descFirst = first;
        r.descCount = count;
    });
}
int32_t ReadKingdomModeConfig_KINGDOM_BUILDING_AVILITY_CFG_REF_HAVE(varo::CParamCursor& cursor) {
    return KmStoreRun(cursor, &KmTable::m_buildingAbilityCfgs,
                    [](KingdomBuildingAbilityCfg& r, uint16_t first, uint16_t count) {
                        r.first = first;
                        // Held as signed, unlike the other runs. A count of 65535 becomes -1, and
                        // the link pass, which loops while j is below the count, then visits
                        // nothing.
                        r.count = static_cast<int16_t>(count);
                    });
}
int32_t ReadKingdomModeConfig_KINGDOM_BUILDING_ITEM_CFG_REF_HAVE(varo::CParamCursor& cursor) {
    // The count stays unsigned here, and the link pass does not walk this run: it attaches the
    // configuration as a whole to its building.
    return KmStoreRun(cursor, &KmTable::m_buildingItemCfgs, [](KingdomBuildingItemCfg& r, uint16_t first, uint16_t count) {
        r.first = first;
        r.count = count;
    });
}
int32_t ReadKingdomModeConfig_KINGDOM_PEOPLE_SKILL_CFG_REF_FUNC(varo::CParamCursor& cursor) {
    // The three run entries of a skill may come in any order, because each writes its own pair of
    // fields on the same last record.
    return KmStoreRun(cursor, &KmTable::m_peopleSkills, [](KingdomPeopleSkillRecord& r, uint16_t first, uint16_t count) {
        r.funcFirst = first;
        r.funcCount = count;
    });
}
int32_t ReadKingdomModeConfig_KINGDOM_PEOPLE_SKILL_CFG_REF_TYPE(varo::CParamCursor& cursor) {
    return KmStoreRun(cursor, &KmTable::m_peopleSkills, [](KingdomPeopleSkillRecord& r, uint16_t first, uint16_t count) {
        r.typeFirst = first;
        r.typeCount = count;
    });
}
int32_t ReadKingdomModeConfig_KINGDOM_PEOPLE_SKILL_CFG_REF_BUILDING(varo::CParamCursor& cursor) {
    // This is the one run of a skill that the link pass follows, to find the building the skill
    // belongs to.
    return KmStoreRun(cursor, &KmTable::m_peopleSkills, [](KingdomPeopleSkillRecord& r, uint16_t first, uint16_t count) {
        r.buildingFirst = first;
        r.buildingCount = count;
    });
}
int32_t ReadKingdomModeConfig_KINGDOM_ICON_POS_PRESET_CFG_REF_POS(varo::CParamCursor& cursor) {
    // Has to be stored before the presets' closing entry, which skips a preset whose count is
    // still 0.
    return KmStoreRun(cursor, &KmTable::m_iconPresets, [](KingdomIconPreset& r, uint16_t first, uint16_t count) {
        r.posFirst = first;
        r.posCount = count;
    });
}
int32_t ReadKingdomModeConfig_KINGDOM_AVILITY_RECIPE_CFG_REF_DATA(varo::CParamCursor& cursor) {
    // Stays a pair of numbers after the load; neither a closing entry nor the link pass turns it
    // into pointers.
    return KmStoreRun(cursor, &KmTable::m_recipes, [](KingdomRecipeRecord& r, uint16_t first, uint16_t count) {
        r.first = first;
        r.count = count;
    });
}
int32_t ReadKingdomModeConfig_KINGDOM_KG_BOX_CFG_REF_DESC(varo::CParamCursor& cursor) {
    // Belongs before the closing entry of the boxes, whose sort carries these fields along with
    // the rest of the record.
    return KmStoreRun(cursor, &KmTable::m_boxes, [](KingdomBoxRecord& r, uint16_t first, uint16_t count) {
        r.descFirst = first;
        r.descCount = count;
    });
}

// ---- Table --------------------------------------------------------------------------------------

void GDSKingdomModeConfig::ClearLists() {
    // The lists are dropped together because their records point into one another: buildings at
    // rank-ups and configurations, abilities at buildings and descriptions. A new list has to be
    // added here too, or its records would outlast the data they refer to.
    m_buildings.Clear();
    m_buildingRankUps.Clear();
    m_abilities.Clear();
    m_abilityDescs.Clear();
    m_buildingAbilityCfgs.Clear();
    m_abilityHaves.Clear();
    m_buildingItemCfgs.Clear();
    m_buildingItemHaves.Clear();
    m_peopleSkills.Clear();
    m_peopleSkillFuncs.Clear();
    m_peopleSkillTypes.Clear();
    m_peopleSkillTargets.Clear();
    m_cameras.Clear();
    m_iconPresets.Clear();
    m_iconPositions.Clear();
    m_jumpPositions.Clear();
    m_safePositions.Clear();
    m_recipes.Clear();
    m_recipeData.Clear();
    m_textPresets.Clear();
    m_selEffects.Clear();
    m_boxes.Clear();
    m_boxDescs.Clear();
    m_goldRewards.Clear();
    m_charaRankUps.Clear();
    m_directionPositions.Clear();
    m_npcEventFlags.Clear();
    // The pointer is forgotten, not freed. Nothing of an earlier load's strings can then be
    // reached through the cleared table.
    m_pStringTable = nullptr;
}

// Joins lists that may stand in any order in the file, so it must run after all of them are read.
// Step 1 has to come before step 2, which goes through the ability pointers set by step 1. Ids
// that match nothing leave a null or a default value and do not stop the pass.
void GDSKingdomModeConfig::LinkKingdomMode() {
    // 1. Each ability a building has points at its ability record.
    for (uint32_t i = 0; i < m_abilityHaves.GetCount(); ++i) {
        KingdomAbilityHave& have = m_abilityHaves.Data()[i];
        have.ability = Indexed(m_abilities, have.abilityId);
    }
    // 2. Buildings learn their configurations; the abilities of a building's run learn it.
    for (uint32_t i = 0; i < m_buildings.GetCount(); ++i) {
        KingdomBuildingRecord& building = m_buildings.Data()[i];
        // Null when the building has no configuration. Both pointers are set before the test
        // below, so a building without abilities still gets its items.
        building.abilityCfg = Indexed(m_buildingAbilityCfgs, building.id);
        building.itemCfg = Indexed(m_buildingItemCfgs, building.id);
        if (building.abilityCfg == nullptr) continue;
        // Taken as signed 16 bits: a first of 65534 means -2, so the first two positions of the
        // run find nothing and the third is item 0.
        const int32_t first = static_cast<int16_t>(building.abilityCfg->first);
        for (int32_t j = 0; j < building.abilityCfg->count; ++j) {
            const KingdomAbilityHave* have = m_abilityHaves.At(first + j);
            // A gap in the run is passed over and the rest is still linked. When two buildings
            // list the same ability, the later building in the list overwrites the earlier one.
            if (have == nullptr || have->ability == nullptr) continue;
            // The ability record is the table's own; the link pass is its one writer.
            const_cast<KingdomAbilityRecord*>(have->ability)->building = &building;
        }
    }
    // 3. A citizen skill names the first existing building of its run.
    for (uint32_t i = 0; i < m_peopleSkills.GetCount(); ++i) {
        const KingdomPeopleSkillRecord& skill = m_peopleSkills.Data()[i];
        const int32_t first = static_cast<int16_t>(skill.buildingFirst);
        for (uint32_t j = 0; j < skill.buildingCount; ++j) {
            const KingdomPeopleSkillTarget* target = m_peopleSkillTargets.At(first + static_cast<int32_t>(j));
            // Targets of another kind, with id 0 or outside the list do not end the search. With a
            // run of one such target followed by two buildings, the first of those two is chosen.
            if (target == nullptr || target->kind != KingdomPeopleSkillTarget::kBuilding || target->targetId == 0)
                continue;
            KingdomBuildingRecord* building = Indexed(m_buildings, target->targetId);
            // An id that names no known building is skipped as well, so a later target in the run
            // can still be used.
            if (building == nullptr) continue;
            // If several skills choose the same building, the last skill in the list leaves its id
            // there.
            building->peopleSkillId = skill.id;
            // Stops at the first building found; without it the skill's id would be written to
            // each building of the run.
            break;
        }
    }
    // 4. Rewards naming a direction position take its four values.
    const auto copyDirection = [this](KingdomRewardBlock& reward) {
        const KingdomPosRecord* position = Indexed(m_directionPositions, reward.f);
        // A reward whose f matches no position keeps the direction that clearing gave it.
        if (position == nullptr) return;
        // Copies the values instead of keeping a pointer, so the reward can be used without
        // looking at the position list again.
        for (uint32_t v = 0; v < 4; ++v) reward.direction[v] = position->values[v];
    };
    // Both reward lists go through the same helper, so their directions follow one rule.
    for (uint32_t i = 0; i < m_goldRewards.GetCount(); ++i) copyDirection(m_goldRewards.Data()[i].reward);
    for (uint32_t i = 0; i < m_charaRankUps.GetCount(); ++i) copyDirection(m_charaRankUps.Data()[i].reward);
}

bool LoadKingdomModeConfig(GDSKingdomModeConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    // The last argument is the finishing step. It stores the load's string pointer in the table
    // and then runs the link pass, which depends on filled lists and index blocks.
    return LoadInPlaceTable<KmKingdomModeContext>(table, areaId, data, size, GetKingdomModeConfigTagTable(),
                                                {true, false}, [](KmKingdomModeContext& context, bool) {
                                                    KmTable* loaded = KmTableOf(context);
                                                    loaded->m_pStringTable = context.strings;
                                                    loaded->LinkKingdomMode();
                                                });
}

// Hands out a plain function pointer without any state, so the table to fill is passed in with
// each call.
varo::ResDataLoadFn GDSKingdomModeConfig::GetLoadCallback() {
    return &KmLoadKingdomModeCallback;
}

}  // namespace vesk
