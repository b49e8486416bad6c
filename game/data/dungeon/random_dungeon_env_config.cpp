// The random dungeon environment file's readers, its staged loader and its lookups. Openings
// refuse counts below 1. Index and type entries write the record at the running index without
// advancing; their "_REF_" entry fills the run and moves on (before its checks for the sorted
// index and type lists, only when taken for the orb box and map type rate indices), so an index
// entry without its "_REF_" is overwritten by the next one.
#include "game/data/dungeon/random_dungeon_env_config.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/table_query.h"
#include "game/data/tags/random_dungeon_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;
using RdeTable = GDSRandomDungeonEnvConfig;

// Builds the random dungeon environment table in a staging copy and answers lookups on the
// finished one. The readers reach the image through the cursor and share its running index
// `current`, so one list's entries have to follow their own opening and not mix with another's.
// Index records hold a dungeon id and a run, `first` and `count`, that addresses rows of another
// list by position; for enemies a type list sits in between. MoveInto hands everything over at
// once, and the lookups then walk from index to run to row, clipping each run to its list.
struct RdeEnvImage : TableImage {
    static constexpr uint32_t kImageKind = "RandomDungeonEnvConfigImage"_h;
    RdeTable staging;  // the lists and slots as the readers build them
    template <class F>
    void ForEachList(F f) {
        // Uses the table's own enumeration, so the image and the table cannot disagree about which
        // lists exist.
        staging.ForEachList(f);
    }
    void MoveInto(RdeTable& table) {
        // Each pointer to member picks the same list in the source and in the target, so a list
        // known to ForEachListMember is moved without a change here. The lambda is generic because
        // the record types differ.
        RdeTable::ForEachListMember([&](auto member) { MoveRecordList(table.*member, staging.*member); });
        // The slot blocks are plain arrays that the list enumeration does not cover, so they are
        // copied one by one. Slots that no entry named are copied too, which leaves nothing of the
        // table's earlier slot contents.
        for (uint32_t i = 0; i < RdeTable::kValueSlotCount; ++i) table.m_valueSlots[i] = staging.m_valueSlots[i];
        for (uint32_t i = 0; i < RdeTable::kTboxDangerSlotCount; ++i) table.m_tboxDangerSlots[i] = staging.m_tboxDangerSlots[i];
        for (uint32_t i = 0; i < RdeTable::kTopicSlotCount; ++i) table.m_topicSlots[i] = staging.m_topicSlots[i];
        // The orb box items carry conditions that ReadCondition made from this image, so the
        // string table goes to the table along with the lists.
        table.m_pStringTable = strings;
    }
};

RdeEnvImage* RdeImageOfCursor(varo::CParamCursor& cursor) {
    // The readers here go through this lookup first and return 0 on null, before they take a value
    // from the cursor.
    return ImageOf<RdeEnvImage>(cursor);
}

// The pointer to member selects the list inside `staging` and lets T be deduced, so one function
// opens lists of every record type. Without an image nothing is opened and the answer is 0.
template <class T>
int32_t RdeOpen(varo::CParamCursor& cursor, TRecordList<T> RdeTable::*member) {
    RdeEnvImage* image = RdeImageOfCursor(cursor);
    return image != nullptr ? OpenList(*image, cursor, image->staging.*member, kOpenRefusingCount) : 0;
}
// Advance-first record: cleared, or null outside the list.
template <class T>
T* RdeNext(RdeEnvImage& image, TRecordList<T> RdeTable::*member) {
    // Taking the record also moves the running index, so callers must not advance it again.
    // Compare RecordAt, which leaves the index where it is.
    T* record = NextRecord(image.current, image.staging.*member);
    if (record != nullptr) *record = T{};
    return record;
}
// Ends a list without touching its order. That matters for the data, type and floor lists: index
// and type records address their rows by position, so sorting them would make every stored `first`
// point at other rows.
int32_t RdeCloseNothing(varo::CParamCursor& cursor) {
    return RdeImageOfCursor(cursor) != nullptr ? 1 : 0;
}
// Ends a list that is looked up by key. Reordering the index lists does no harm to their runs,
// because `first` and `count` move with the record and no run in this code points at an index row.
template <class T>
int32_t RdeCloseSorting(varo::CParamCursor& cursor, TRecordList<T> RdeTable::*member) {
    RdeEnvImage* image = RdeImageOfCursor(cursor);
    return image != nullptr ? CloseUnguarded(image->staging.*member) : 0;
}

// Index entry: the record at the running index, cleared, with its dungeon id; no advance.
int32_t RdeReadIndex(varo::CParamCursor& cursor, TRecordList<RandomDungeonGroup> RdeTable::*member) {
    RdeEnvImage* image = RdeImageOfCursor(cursor);
    if (image == nullptr) return 0;
    // With the running index at 2 this fills record 2 and leaves the index at 2, so the "_REF_"
    // entry that follows finds the same record, adds its run and moves on to 3.
    RandomDungeonGroup* record = RecordAt(image->current, image->staging.*member);
    if (record == nullptr) return 0;
    *record = {};
    // The dungeon id is stored as a plain number and not as a hash, unlike the ids read with
    // GetHash.
    record->id = static_cast<uint32_t>(cursor.GetInt());
    return 1;
}
// The run of the record at the running index; `advanceFirst` moves on before the checks.
template <class T>
int32_t RdeReadRun(varo::CParamCursor& cursor, TRecordList<T> RdeTable::*member, bool advanceFirst) {
    RdeEnvImage* image = RdeImageOfCursor(cursor);
    if (image == nullptr) return 0;
    // Both forms yield the record at the current index and differ in what happens on failure:
    // NextRecord has moved the index even if it answers null, while RecordAt leaves it for the
    // increment below. The record must not be cleared here, since RdeReadIndex or RdeReadType has
    // already written its key.
    T* record = advanceFirst ? NextRecord(image->current, image->staging.*member)
                             : RecordAt(image->current, image->staging.*member);
    if (record == nullptr) return 0;
    // Runs are kept in 16 bits, so positions and lengths range from 0 to 65535. Whether the run
    // fits its target list is not checked here, as that list may not have been read yet;
    // RdeRunInside clips it at lookup.
    record->first = static_cast<uint16_t>(cursor.GetInt());
    record->count = static_cast<uint16_t>(cursor.GetInt());
    // Reached only when the record was taken, so a refused entry leaves the index unchanged in
    // this form.
    if (!advanceFirst) ++image->current;
    return 1;
}
int32_t RdeReadType(varo::CParamCursor& cursor, TRecordList<RandomDungeonEnemyType> RdeTable::*member) {
    RdeEnvImage* image = RdeImageOfCursor(cursor);
    if (image == nullptr) return 0;
    // Follows the same pattern as RdeReadIndex: the record is written in place, and the type's
    // "_REF_DATA" entry supplies the run of enemy rows and advances.
    RandomDungeonEnemyType* record = RecordAt(image->current, image->staging.*member);
    if (record == nullptr) return 0;
    *record = {};
    record->type = static_cast<uint8_t>(cursor.GetInt());
    return 1;
}
int32_t RdeReadEnemy(varo::CParamCursor& cursor, TRecordList<RandomDungeonEnemyRecord> RdeTable::*member) {
    RdeEnvImage* image = RdeImageOfCursor(cursor);
    if (image == nullptr) return 0;
    RandomDungeonEnemyRecord* record = RdeNext(*image, member);
    if (record == nullptr) return 0;
    // The first floor is the key that GetEnemy later hands to the stepped search, so it belongs to
    // the row and not to the run.
    record->firstFloor = static_cast<uint8_t>(cursor.GetInt());
    // Fills the array in file order; GetEnemy's `place` is the position in it, counted from 0.
    for (uint32_t& enemy : record->enemies) enemy = cursor.GetHash();
    return 1;
}
int32_t RdeReadFloor(varo::CParamCursor& cursor, TRecordList<uint8_t> RdeTable::*member) {
    RdeEnvImage* image = RdeImageOfCursor(cursor);
    if (image == nullptr) return 0;
    // Floor lists have no record struct. Each element is the floor number itself, and its position
    // is what the index runs refer to.
    uint8_t* record = RdeNext(*image, member);
    if (record == nullptr) return 0;
    *record = static_cast<uint8_t>(cursor.GetInt());
    return 1;
}

// The slot named by the entry's first value; null (reported) outside the block.
uint8_t RdeSlotIndex(varo::CParamCursor& cursor, const RdeEnvImage& image, uint32_t slots, bool* inside) {
    // The returned byte may be used as an index only when `*inside` is true, so callers test the
    // flag before touching the block. For a block of 8 slots, 7 is accepted, while 8 is reported
    // and the entry is dropped.
    const auto index = static_cast<uint8_t>(cursor.GetInt());
    *inside = index < slots;
    if (!*inside) varo::ReportBadEntry(cursor, "%s: slot %u past the %u of its block", image.name, index, slots);
    return index;
}

bool RdeLoadEnvCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    // The downcast is unchecked, so this callback has to be paired with an RdeTable.
    return LoadRandomDungeonEnvConfig(static_cast<RdeTable*>(table), areaId, data, size);
}

}  // namespace

// ---- Slot entries -------------------------------------------------------------------------------

int32_t ReadRandomDungeonEnvConfig_RD_VALUE_INFO(varo::CParamCursor& cursor) {
    RdeEnvImage* image = RdeImageOfCursor(cursor);
    if (image == nullptr) return 0;
    bool inside = false;
    const uint8_t index = RdeSlotIndex(cursor, *image, RdeTable::kValueSlotCount, &inside);
    if (!inside) return 0;
    // Slots are addressed by number and not by the running index, so entries may come in any order
    // and a later entry for the same slot replaces the earlier value.
    image->staging.m_valueSlots[index] = cursor.GetFloat();
    return 1;
}
int32_t ReadRandomDungeonEnvConfig_RD_TBOX_DANGER_INFO(varo::CParamCursor& cursor) {
    RdeEnvImage* image = RdeImageOfCursor(cursor);
    if (image == nullptr) return 0;
    bool inside = false;
    const uint8_t index = RdeSlotIndex(cursor, *image, RdeTable::kTboxDangerSlotCount, &inside);
    if (!inside) return 0;
    RandomDungeonTboxDangerSlot& slot = image->staging.m_tboxDangerSlots[index];
    // The slot keeps its own number, so code that holds just a pointer to it can still tell which
    // slot it is.
    slot.index = index;
    slot.value = static_cast<uint8_t>(cursor.GetInt());
    slot.hash = cursor.GetHash();
    return 1;
}
// A second entry for a slot overwrites its hashes and float and adds its flag bits.
int32_t ReadRandomDungeonEnvConfig_RD_FLOOR_TOPICS_INFO(varo::CParamCursor& cursor) {
    RdeEnvImage* image = RdeImageOfCursor(cursor);
    if (image == nullptr) return 0;
    bool inside = false;
    const uint8_t index = RdeSlotIndex(cursor, *image, RdeTable::kTopicSlotCount, &inside);
    if (!inside) return 0;
    RandomDungeonTopicSlot& slot = image->staging.m_topicSlots[index];
    slot.index = index;
    // These values are read without a presence test, in array order; the float after them depends
    // on every one being consumed.
    for (uint32_t& hash : slot.hashes) hash = cursor.GetHash();
    slot.value = cursor.GetFloat();
    // Reset for each entry, whereas `flags` is deliberately not cleared here and keeps the bits
    // set by earlier entries for the slot.
    slot.flag12Hash = 0;
    // Up to 13 flag values follow, for bits 0 to 12. The first absent value ends the loop and
    // leaves the remaining bits as they were.
    for (uint32_t flag = 0; flag < 13 && cursor.HasValue(); ++flag) {
        // Only exactly 1 sets a bit; 0, 2 or a negative number is consumed and skipped.
        if (cursor.GetInt() != 1) continue;
        // The values 1, 0, 1 set bits 0 and 2, which adds 5 to the flags. The cast is there
        // because the OR is computed in a wider type than the 16-bit field.
        slot.flags = static_cast<uint16_t>(slot.flags | (1u << flag));
        // The extra hash sits directly behind the last flag and is taken from the cursor only when
        // that flag is 1.
        if (flag == 12) slot.flag12Hash = cursor.GetHash();
    }
    return 1;
}

// ---- Data lists ---------------------------------------------------------------------------------

int32_t ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_BASE_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    return RdeOpen(cursor, &RdeTable::m_happenData);
}
// These rows are reached through runs of m_happenIndex. FindFloorBaseData narrows the run by
// `firstFloor`, so a row is chosen by floor within its group and not across the whole list.
int32_t ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_BASE_DATA(varo::CParamCursor& cursor) {
    RdeEnvImage* image = RdeImageOfCursor(cursor);
    if (image == nullptr) return 0;
    RandomDungeonHappenRecord* record = RdeNext(*image, &RdeTable::m_happenData);
    if (record == nullptr) return 0;
    record->firstFloor = static_cast<uint8_t>(cursor.GetInt());
    record->chance = static_cast<uint8_t>(cursor.GetInt());
    // One value per array element in file order, each kept as a single byte.
    for (uint8_t& weight : record->topicWeights) weight = static_cast<uint8_t>(cursor.GetInt());
    return 1;
}
int32_t ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_BASE_DATA_LIST_END(varo::CParamCursor& cursor) {
    return RdeCloseNothing(cursor);
}
int32_t ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_POW_ENEMY_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    return RdeOpen(cursor, &RdeTable::m_powEnemyData);
}
// Last stage of the powerful enemy chain: m_powEnemyIndex gives a run of types, and a type gives a
// run of these rows. GetPowEnemy walks all three lists.
int32_t ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_POW_ENEMY_DATA(varo::CParamCursor& cursor) {
    return RdeReadEnemy(cursor, &RdeTable::m_powEnemyData);
}
int32_t ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_POW_ENEMY_DATA_LIST_END(varo::CParamCursor& cursor) {
    return RdeCloseNothing(cursor);
}
int32_t ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_EXTRA_ENEMY_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    return RdeOpen(cursor, &RdeTable::m_extraEnemyData);
}
// Same row layout as the list before it, but filled into its own list, which GetExtraEnemy reads.
int32_t ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_EXTRA_ENEMY_DATA(varo::CParamCursor& cursor) {
    return RdeReadEnemy(cursor, &RdeTable::m_extraEnemyData);
}
int32_t ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_EXTRA_ENEMY_DATA_LIST_END(varo::CParamCursor& cursor) {
    return RdeCloseNothing(cursor);
}
int32_t ReadRandomDungeonEnvConfig_RD_REST_FLOOR_FLOOR_LIST_BEG(varo::CParamCursor& cursor) {
    return RdeOpen(cursor, &RdeTable::m_restFloors);
}
int32_t ReadRandomDungeonEnvConfig_RD_REST_FLOOR_FLOOR(varo::CParamCursor& cursor) {
    return RdeReadFloor(cursor, &RdeTable::m_restFloors);
}
// The floors stay in file order because the runs of m_restIndex count positions in this list.
int32_t ReadRandomDungeonEnvConfig_RD_REST_FLOOR_FLOOR_LIST_END(varo::CParamCursor& cursor) {
    return RdeCloseNothing(cursor);
}

// ---- Index and type lists -----------------------------------------------------------------------

int32_t ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_BASE_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return RdeOpen(cursor, &RdeTable::m_happenIndex);
}
int32_t ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_BASE_INFO(varo::CParamCursor& cursor) {
    return RdeReadIndex(cursor, &RdeTable::m_happenIndex);
}
// Completes the record that the preceding base info entry began; its run addresses rows of
// m_happenData.
int32_t ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_BASE_INFO_REF_DATA(varo::CParamCursor& cursor) {
    return RdeReadRun(cursor, &RdeTable::m_happenIndex, true);
}
// Sorting waits for the list end because index and "_REF_" entries find their record by position
// while the list is being filled.
int32_t ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_BASE_INFO_LIST_END(varo::CParamCursor& cursor) {
    return RdeCloseSorting(cursor, &RdeTable::m_happenIndex);
}
int32_t ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_POW_ENEMY_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return RdeOpen(cursor, &RdeTable::m_powEnemyIndex);
}
int32_t ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_POW_ENEMY_INFO(varo::CParamCursor& cursor) {
    return RdeReadIndex(cursor, &RdeTable::m_powEnemyIndex);
}
// This run addresses m_powEnemyTypes and not the enemy rows, so the chain has one step more than
// the floor lists have.
int32_t ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_POW_ENEMY_INFO_REF_TYPE(varo::CParamCursor& cursor) {
    return RdeReadRun(cursor, &RdeTable::m_powEnemyIndex, true);
}
int32_t ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_POW_ENEMY_INFO_LIST_END(varo::CParamCursor& cursor) {
    return RdeCloseSorting(cursor, &RdeTable::m_powEnemyIndex);
}
int32_t ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_POW_ENEMY_TYPE_LIST_BEG(varo::CParamCursor& cursor) {
    return RdeOpen(cursor, &RdeTable::m_powEnemyTypes);
}
int32_t ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_POW_ENEMY_TYPE(varo::CParamCursor& cursor) {
    return RdeReadType(cursor, &RdeTable::m_powEnemyTypes);
}
// Here the run does address the enemy rows, in m_powEnemyData.
int32_t ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_POW_ENEMY_TYPE_REF_DATA(varo::CParamCursor& cursor) {
    return RdeReadRun(cursor, &RdeTable::m_powEnemyTypes, true);
}
// Types must keep their file order, since the runs in m_powEnemyIndex point at them by position.
// GetEnemy therefore scans a run of types one by one.
int32_t ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_POW_ENEMY_TYPE_LIST_END(varo::CParamCursor& cursor) {
    return RdeCloseNothing(cursor);
}
int32_t ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_EXTRA_ENEMY_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return RdeOpen(cursor, &RdeTable::m_extraEnemyIndex);
}
int32_t ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_EXTRA_ENEMY_INFO(varo::CParamCursor& cursor) {
    return RdeReadIndex(cursor, &RdeTable::m_extraEnemyIndex);
}
// The extra enemy lists repeat the three stages of the powerful enemy lists; this run addresses
// m_extraEnemyTypes.
int32_t ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_EXTRA_ENEMY_INFO_REF_TYPE(varo::CParamCursor& cursor) {
    return RdeReadRun(cursor, &RdeTable::m_extraEnemyIndex, true);
}
int32_t ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_EXTRA_ENEMY_INFO_LIST_END(varo::CParamCursor& cursor) {
    return RdeCloseSorting(cursor, &RdeTable::m_extraEnemyIndex);
}
int32_t ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_EXTRA_ENEMY_TYPE_LIST_BEG(varo::CParamCursor& cursor) {
    return RdeOpen(cursor, &RdeTable::m_extraEnemyTypes);
}
int32_t ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_EXTRA_ENEMY_TYPE(varo::CParamCursor& cursor) {
    return RdeReadType(cursor, &RdeTable::m_extraEnemyTypes);
}
// The run addresses m_extraEnemyData, the list that GetExtraEnemy passes along with these types.
int32_t ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_EXTRA_ENEMY_TYPE_REF_DATA(varo::CParamCursor& cursor) {
    return RdeReadRun(cursor, &RdeTable::m_extraEnemyTypes, true);
}
int32_t ReadRandomDungeonEnvConfig_RD_HAPPEN_FLR_EXTRA_ENEMY_TYPE_LIST_END(varo::CParamCursor& cursor) {
    return RdeCloseNothing(cursor);
}
int32_t ReadRandomDungeonEnvConfig_RD_REST_FLOOR_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return RdeOpen(cursor, &RdeTable::m_restIndex);
}
int32_t ReadRandomDungeonEnvConfig_RD_REST_FLOOR_INFO(varo::CParamCursor& cursor) {
    return RdeReadIndex(cursor, &RdeTable::m_restIndex);
}
// The run addresses m_restFloors, whose elements are bare floor numbers.
int32_t ReadRandomDungeonEnvConfig_RD_REST_FLOOR_INFO_REF_FLOOR(varo::CParamCursor& cursor) {
    return RdeReadRun(cursor, &RdeTable::m_restIndex, true);
}
int32_t ReadRandomDungeonEnvConfig_RD_REST_FLOOR_INFO_LIST_END(varo::CParamCursor& cursor) {
    return RdeCloseSorting(cursor, &RdeTable::m_restIndex);
}

// ---- Single lists -------------------------------------------------------------------------------

int32_t ReadRandomDungeonEnvConfig_RD_CURE_ST_MOMO_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return RdeOpen(cursor, &RdeTable::m_cureSteps);
}
// These rows have no index in front of them: FindCureStatueRow searches the whole list by
// `firstFloor`.
int32_t ReadRandomDungeonEnvConfig_RD_CURE_ST_MOMO_INFO(varo::CParamCursor& cursor) {
    RdeEnvImage* image = RdeImageOfCursor(cursor);
    if (image == nullptr) return 0;
    RandomDungeonCureRecord* record = RdeNext(*image, &RdeTable::m_cureSteps);
    if (record == nullptr) return 0;
    record->firstFloor = static_cast<uint8_t>(cursor.GetInt());
    record->value = static_cast<uint16_t>(cursor.GetInt());
    return 1;
}
// No sort takes place, so FindCureStatueRow meets the rows in the order the file gave them.
int32_t ReadRandomDungeonEnvConfig_RD_CURE_ST_MOMO_INFO_LIST_END(varo::CParamCursor& cursor) {
    return RdeCloseNothing(cursor);
}
int32_t ReadRandomDungeonEnvConfig_RD_DANGER_LV_ENV_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return RdeOpen(cursor, &RdeTable::m_dangerLevels);
}
int32_t ReadRandomDungeonEnvConfig_RD_DANGER_LV_ENV_INFO(varo::CParamCursor& cursor) {
    RdeEnvImage* image = RdeImageOfCursor(cursor);
    if (image == nullptr) return 0;
    RandomDungeonDangerRecord* record = RdeNext(*image, &RdeTable::m_dangerLevels);
    if (record == nullptr) return 0;
    // The level is the key that GetDangerLevelValue looks up; a level with no row gets 1.0 there.
    record->level = static_cast<uint8_t>(cursor.GetInt());
    record->value = cursor.GetFloat();
    return 1;
}
int32_t ReadRandomDungeonEnvConfig_RD_DANGER_LV_ENV_INFO_LIST_END(varo::CParamCursor& cursor) {
    return RdeCloseSorting(cursor, &RdeTable::m_dangerLevels);
}
int32_t ReadRandomDungeonEnvConfig_RD_NPC_ORB_REQ_NUM_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return RdeOpen(cursor, &RdeTable::m_orbRequirements);
}
int32_t ReadRandomDungeonEnvConfig_RD_NPC_ORB_REQ_NUM_INFO(varo::CParamCursor& cursor) {
    RdeEnvImage* image = RdeImageOfCursor(cursor);
    if (image == nullptr) return 0;
    RandomDungeonOrbRequirement* record = RdeNext(*image, &RdeTable::m_orbRequirements);
    if (record == nullptr) return 0;
    record->id = cursor.GetHash();
    // Kept at the full width that GetInt delivers, unlike most counts in this file, which are
    // narrowed to 8 or 16 bits.
    record->count = cursor.GetInt();
    return 1;
}
int32_t ReadRandomDungeonEnvConfig_RD_NPC_ORB_REQ_NUM_INFO_LIST_END(varo::CParamCursor& cursor) {
    return RdeCloseSorting(cursor, &RdeTable::m_orbRequirements);
}

// ---- Orb treasure boxes and map type rates (advanced only when taken) ---------------------------

int32_t ReadRandomDungeonEnvConfig_RD_TOTAL_ORB_TBOX_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return RdeOpen(cursor, &RdeTable::m_orbBoxIndex);
}
int32_t ReadRandomDungeonEnvConfig_RD_TOTAL_ORB_TBOX_INFO(varo::CParamCursor& cursor) {
    RdeEnvImage* image = RdeImageOfCursor(cursor);
    if (image == nullptr) return 0;
    // Written in place without advancing. Several of these entries in a row, with no "_REF_ITEM"
    // between them, would all land on the same record.
    RandomDungeonOrbBoxIndex* record = RecordAt(image->current, image->staging.m_orbBoxIndex);
    if (record == nullptr) return 0;
    *record = {};
    record->value1 = static_cast<uint16_t>(cursor.GetInt());
    record->value2 = static_cast<uint16_t>(cursor.GetInt());
    record->hash3 = cursor.GetHash();
    record->value4 = static_cast<uint16_t>(cursor.GetInt());
    return 1;
}
int32_t ReadRandomDungeonEnvConfig_RD_TOTAL_ORB_TBOX_INFO_REF_ITEM(varo::CParamCursor& cursor) {
    // The index moves only after the run is stored. No list end reader belongs to this list here,
    // so its records stay in file order.
    return RdeReadRun(cursor, &RdeTable::m_orbBoxIndex, false);
}
int32_t ReadRandomDungeonEnvConfig_RD_TOTAL_ORB_TBOX_ITEM_LIST_BEG(varo::CParamCursor& cursor) {
    return RdeOpen(cursor, &RdeTable::m_orbBoxItems);
}
int32_t ReadRandomDungeonEnvConfig_RD_TOTAL_ORB_TBOX_ITEM(varo::CParamCursor& cursor) {
    RdeEnvImage* image = RdeImageOfCursor(cursor);
    if (image == nullptr) return 0;
    // An item has no "_REF_" entry to advance for it, so this reader moves the index itself once
    // the record is complete.
    RandomDungeonOrbBoxItem* record = RecordAt(image->current, image->staging.m_orbBoxItems);
    if (record == nullptr) return 0;
    *record = {};
    record->value1 = cursor.GetInt();
    record->value2 = static_cast<uint16_t>(cursor.GetInt());
    record->value3 = static_cast<uint8_t>(cursor.GetInt());
    record->value4 = static_cast<uint8_t>(cursor.GetInt());
    record->value5 = static_cast<uint16_t>(cursor.GetInt());
    // Held as a signed 32-bit number until its sign has been tested; narrowed first, -1 would turn
    // into 65535 and the fallback would never apply.
    const int32_t value6 = cursor.GetInt();
    // A negative value means "same as value5". With value5 = 10, a value of -1 stores 10, 4 stores
    // 4, and 0 stores 0 because it is not negative.
    record->value6 = value6 < 0 ? record->value5 : static_cast<uint16_t>(value6);
    record->condition = ReadCondition(*image, cursor);
    // Comes last so that an entry without a record returns earlier and does not skip a place.
    ++image->current;
    return 1;
}
int32_t ReadRandomDungeonEnvConfig_RD_MAP_TYPE_RND_RATE_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return RdeOpen(cursor, &RdeTable::m_mapTypeRateIndex);
}
int32_t ReadRandomDungeonEnvConfig_RD_MAP_TYPE_RND_RATE_INFO(varo::CParamCursor& cursor) {
    return RdeReadIndex(cursor, &RdeTable::m_mapTypeRateIndex);
}
int32_t ReadRandomDungeonEnvConfig_RD_MAP_TYPE_RND_RATE_INFO_REF_RATE(varo::CParamCursor& cursor) {
    // Advances only when the record was taken, as for the orb box index; the run's rows are in
    // m_mapTypeRates.
    return RdeReadRun(cursor, &RdeTable::m_mapTypeRateIndex, false);
}
int32_t ReadRandomDungeonEnvConfig_RD_MAP_TYPE_RND_RATE_RATE_LIST_BEG(varo::CParamCursor& cursor) {
    return RdeOpen(cursor, &RdeTable::m_mapTypeRates);
}
int32_t ReadRandomDungeonEnvConfig_RD_MAP_TYPE_RND_RATE_RATE(varo::CParamCursor& cursor) {
    RdeEnvImage* image = RdeImageOfCursor(cursor);
    if (image == nullptr) return 0;
    // Like the orb box items, each rate row stands alone: it is taken at the current index,
    // cleared, filled, and the index is moved at the end.
    RandomDungeonRateRecord* record = RecordAt(image->current, image->staging.m_mapTypeRates);
    if (record == nullptr) return 0;
    *record = {};
    record->value1 = static_cast<uint16_t>(cursor.GetInt());
    for (uint8_t& value : record->values) {
        // A missing value leaves the element as the clearing set it, so a short entry is accepted.
        if (cursor.HasValue()) value = static_cast<uint8_t>(cursor.GetInt());
    }
    // Groups are filled one after another, each completely before the next, so an entry that stops
    // early leaves the tail of the last groups untouched.
    for (auto& group : record->groups) {
        for (uint8_t& value : group) {
            if (cursor.HasValue()) value = static_cast<uint8_t>(cursor.GetInt());
        }
    }
    ++image->current;
    return 1;
}

// ---- Boss, tutorial and vudorari floors ---------------------------------------------------------

int32_t ReadRandomDungeonEnvConfig_RD_BOSS_FLOOR_FLOOR_LIST_BEG(varo::CParamCursor& cursor) {
    return RdeOpen(cursor, &RdeTable::m_bossFloors);
}
// Each entry adds one floor number; which dungeon it belongs to is known only through the runs of
// m_bossIndex.
int32_t ReadRandomDungeonEnvConfig_RD_BOSS_FLOOR_FLOOR(varo::CParamCursor& cursor) {
    return RdeReadFloor(cursor, &RdeTable::m_bossFloors);
}
int32_t ReadRandomDungeonEnvConfig_RD_BOSS_FLOOR_FLOOR_LIST_END(varo::CParamCursor& cursor) {
    return RdeCloseNothing(cursor);
}
int32_t ReadRandomDungeonEnvConfig_RD_BOSS_FLOOR_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return RdeOpen(cursor, &RdeTable::m_bossIndex);
}
int32_t ReadRandomDungeonEnvConfig_RD_BOSS_FLOOR_INFO(varo::CParamCursor& cursor) {
    return RdeReadIndex(cursor, &RdeTable::m_bossIndex);
}
// The run addresses m_bossFloors. The boss, tutorial and vudorari sets all use this pairing of a
// sorted index with an unsorted floor list, the shape that InFloorRun expects.
int32_t ReadRandomDungeonEnvConfig_RD_BOSS_FLOOR_INFO_REF_FLOOR(varo::CParamCursor& cursor) {
    return RdeReadRun(cursor, &RdeTable::m_bossIndex, true);
}
int32_t ReadRandomDungeonEnvConfig_RD_BOSS_FLOOR_INFO_LIST_END(varo::CParamCursor& cursor) {
    return RdeCloseSorting(cursor, &RdeTable::m_bossIndex);
}
int32_t ReadRandomDungeonEnvConfig_RD_TUTORIAL_FLOOR_FLOOR_LIST_BEG(varo::CParamCursor& cursor) {
    return RdeOpen(cursor, &RdeTable::m_tutorialFloors);
}
int32_t ReadRandomDungeonEnvConfig_RD_TUTORIAL_FLOOR_FLOOR(varo::CParamCursor& cursor) {
    return RdeReadFloor(cursor, &RdeTable::m_tutorialFloors);
}
// Left unsorted because the runs of m_tutorialIndex address these floors by position.
int32_t ReadRandomDungeonEnvConfig_RD_TUTORIAL_FLOOR_FLOOR_LIST_END(varo::CParamCursor& cursor) {
    return RdeCloseNothing(cursor);
}
int32_t ReadRandomDungeonEnvConfig_RD_TUTORIAL_FLOOR_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return RdeOpen(cursor, &RdeTable::m_tutorialIndex);
}
int32_t ReadRandomDungeonEnvConfig_RD_TUTORIAL_FLOOR_INFO(varo::CParamCursor& cursor) {
    return RdeReadIndex(cursor, &RdeTable::m_tutorialIndex);
}
// The run addresses m_tutorialFloors and completes the record begun by the tutorial info entry.
int32_t ReadRandomDungeonEnvConfig_RD_TUTORIAL_FLOOR_INFO_REF_FLOOR(varo::CParamCursor& cursor) {
    return RdeReadRun(cursor, &RdeTable::m_tutorialIndex, true);
}
int32_t ReadRandomDungeonEnvConfig_RD_TUTORIAL_FLOOR_INFO_LIST_END(varo::CParamCursor& cursor) {
    return RdeCloseSorting(cursor, &RdeTable::m_tutorialIndex);
}
int32_t ReadRandomDungeonEnvConfig_RD_VUDORARI_FLOOR_FLOOR_LIST_BEG(varo::CParamCursor& cursor) {
    return RdeOpen(cursor, &RdeTable::m_vudorariFloors);
}
int32_t ReadRandomDungeonEnvConfig_RD_VUDORARI_FLOOR_FLOOR(varo::CParamCursor& cursor) {
    return RdeReadFloor(cursor, &RdeTable::m_vudorariFloors);
}
int32_t ReadRandomDungeonEnvConfig_RD_VUDORARI_FLOOR_FLOOR_LIST_END(varo::CParamCursor& cursor) {
    return RdeCloseNothing(cursor);
}
int32_t ReadRandomDungeonEnvConfig_RD_VUDORARI_FLOOR_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return RdeOpen(cursor, &RdeTable::m_vudorariIndex);
}
int32_t ReadRandomDungeonEnvConfig_RD_VUDORARI_FLOOR_INFO(varo::CParamCursor& cursor) {
    return RdeReadIndex(cursor, &RdeTable::m_vudorariIndex);
}
// The run addresses m_vudorariFloors and completes the record begun by the vudorari info entry.
int32_t ReadRandomDungeonEnvConfig_RD_VUDORARI_FLOOR_INFO_REF_FLOOR(varo::CParamCursor& cursor) {
    return RdeReadRun(cursor, &RdeTable::m_vudorariIndex, true);
}
int32_t ReadRandomDungeonEnvConfig_RD_VUDORARI_FLOOR_INFO_LIST_END(varo::CParamCursor& cursor) {
    return RdeCloseSorting(cursor, &RdeTable::m_vudorariIndex);
}

// ---- Table --------------------------------------------------------------------------------------

void GDSRandomDungeonEnvConfig::ClearLists() {
    // Covers the lists alone; the three slot blocks are outside the enumeration and are reset one
    // by one below.
    ForEachList([](auto& list) { list.Clear(); });
    for (float& slot : m_valueSlots) slot = 0.0f;
    for (RandomDungeonTboxDangerSlot& slot : m_tboxDangerSlots) slot = {};
    for (RandomDungeonTopicSlot& slot : m_topicSlots) slot = {};
    // The pointer is dropped, not freed, here. The conditions that came with these strings went
    // away with the lists above.
    m_pStringTable = nullptr;
}

namespace {
// The run of `group` inside `list`: its first record and the count that lies inside (0 when the
// run starts outside).
template <class T>
uint32_t RdeRunInside(const TRecordList<T>& list, const RandomDungeonGroup& group) {
    const uint32_t count = list.GetCount();
    // A run that starts exactly at the end counts as outside: with 10 rows, `first` = 10 gives 0.
    // The test also keeps the subtraction below from wrapping.
    if (list.Data() == nullptr || group.first >= count) return 0;
    // With 10 rows, a run of first 8 and count 5 has 2 rows left and yields 2, while first 3 and
    // count 5 fits and yields 5.
    return group.count < count - group.first ? group.count : count - group.first;
}
}  // namespace

const RandomDungeonHappenRecord* GDSRandomDungeonEnvConfig::FindFloorBaseData(const uint32_t& groupId,
                                                                              uint8_t floor) const {
    const RandomDungeonGroup* group = FindFloorBaseGroup(groupId);
    if (group == nullptr) return nullptr;
    // Past the zero test below, `first` is known to lie inside the list, which is what makes the
    // pointer offset in the search valid.
    const uint32_t inside = RdeRunInside(m_happenData, *group);
    if (inside == 0) return nullptr;
    // The search is given the run as if it were a whole list, so it cannot pick a row that belongs
    // to another group. The returned pointer refers into the table's list and is of no use once
    // that list is cleared.
    return FindSteppedRow(m_happenData.Data() + group->first, inside, floor, SteppedForm::kClamped,
                          [](const RandomDungeonHappenRecord& r) { return r.firstFloor; });
}

const RandomDungeonCureRecord* GDSRandomDungeonEnvConfig::FindCureStatueRow(uint8_t floor) const {
    // The list is searched directly and not through an index, so the loaded state is tested here.
    if (!IsLoaded()) return nullptr;
    return FindSteppedRow(m_cureSteps.Data(), m_cureSteps.GetCount(), floor, SteppedForm::kClamped,
                          [](const RandomDungeonCureRecord& r) { return r.firstFloor; });
}

// Walks index, types and rows, and answers 0 at whatever stage nothing is found. For example, a
// dungeon run of first 4 and count 2 covers types 4 and 5; if type 5 matches and holds first 10
// and count 3, the floor is searched in rows 10 to 12 and `place` picks the enemy from the row
// found.
uint32_t GDSRandomDungeonEnvConfig::GetEnemy(const TRecordList<RandomDungeonGroup>& index,
                                             const TRecordList<RandomDungeonEnemyType>& types,
                                             const TRecordList<RandomDungeonEnemyRecord>& data, uint32_t dungeonId,
                                             uint8_t type, uint8_t floor, uint32_t place) const {
    const RandomDungeonGroup* group = FindTableRecord(*this, index, dungeonId);
    // `place` is limited to 0 to 4 before it is used as an array index at the end.
    if (group == nullptr || place >= 5) return 0;
    const uint32_t typeCount = RdeRunInside(types, *group);
    for (uint32_t i = 0; i < typeCount; ++i) {
        const RandomDungeonEnemyType& entry = types.Data()[group->first + i];
        // The first entry of the wanted type decides the result. If its run is empty the answer is
        // 0, and a second entry of the same type is not tried.
        if (entry.type != type) continue;
        // Repackages the type's run so that RdeRunInside can clip it; the id of 0 is a filler that
        // the clipping does not read.
        const RandomDungeonGroup run{0, entry.first, entry.count};
        const uint32_t inside = RdeRunInside(data, run);
        const RandomDungeonEnemyRecord* record =
            inside != 0 ? FindSteppedRow(data.Data() + entry.first, inside, floor, SteppedForm::kClamped,
                                         [](const RandomDungeonEnemyRecord& r) { return r.firstFloor; })
                        : nullptr;
        return record != nullptr ? record->enemies[place] : 0;
    }
    return 0;
}

// The three lists passed have to belong together, because the runs in one are positions in the
// next.
uint32_t GDSRandomDungeonEnvConfig::GetPowEnemy(uint32_t dungeonId, uint8_t type, uint8_t floor, uint32_t place) const {
    return GetEnemy(m_powEnemyIndex, m_powEnemyTypes, m_powEnemyData, dungeonId, type, floor, place);
}
uint32_t GDSRandomDungeonEnvConfig::GetExtraEnemy(uint32_t dungeonId, uint8_t type, uint8_t floor,
                                                  uint32_t place) const {
    return GetEnemy(m_extraEnemyIndex, m_extraEnemyTypes, m_extraEnemyData, dungeonId, type, floor, place);
}

bool GDSRandomDungeonEnvConfig::InFloorRun(const TRecordList<RandomDungeonGroup>& index,
                                           const TRecordList<uint8_t>& floors, uint32_t dungeonId,
                                           uint8_t floor) const {
    const RandomDungeonGroup* group = FindTableRecord(*this, index, dungeonId);
    if (group == nullptr) return false;
    const uint32_t inside = RdeRunInside(floors, *group);
    // A linear scan for an exact match, so the floors in a run may be in any order. An empty run,
    // or one that starts outside the list, gives false.
    for (uint32_t i = 0; i < inside; ++i) {
        if (floors.Data()[group->first + i] == floor) return true;
    }
    return false;
}

float GDSRandomDungeonEnvConfig::GetDangerLevelValue(uint8_t level) const {
    // An unloaded table is treated like an unknown level, so callers get a usable number in both
    // cases and cannot tell them apart.
    const RandomDungeonDangerRecord* record = IsLoaded() ? FindRecordById(m_dangerLevels, level) : nullptr;
    return record != nullptr ? record->value : 1.0f;
}

const RandomDungeonTopicSlot* GDSRandomDungeonEnvConfig::GetFixedEntry(uint32_t i) const {
    if (!IsLoaded()) return nullptr;
    // An index past the block answers slot 0 and not null, so with a loaded table the result is
    // never null. Null means just that the table is not loaded.
    return i < kTopicSlotCount ? &m_topicSlots[i] : &m_topicSlots[0];
}

bool GDSRandomDungeonEnvConfig::TestFixedEntryFlag(uint32_t i, uint32_t s) const {
    const RandomDungeonTopicSlot* slot = GetFixedEntry(i);
    // Inherits the fallback of GetFixedEntry: an `i` past the block tests the flags of slot 0. The
    // bound on `s` comes before the shift, since shifting by the width of the type or more is
    // undefined. With flags of 5, `s` = 2 is true and `s` = 1 is false.
    return slot != nullptr && s < 16 && (slot->flags & (1u << s)) != 0;
}

bool LoadRandomDungeonEnvConfig(GDSRandomDungeonEnvConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    // The readers request RdeEnvImage from the cursor, so the staged load has to be started with
    // that same image type.
    return LoadStagedTable<RdeEnvImage>(table, areaId, data, size, GetRandomDungeonEnvConfigTagTable(), true,
                                     &ReleaseStagedTable<GDSRandomDungeonEnvConfig>);
}

varo::ResDataLoadFn GDSRandomDungeonEnvConfig::GetLoadCallback() {
    // Hands out a plain function pointer; the table to fill is passed in when the callback runs.
    return &RdeLoadEnvCallback;
}

}  // namespace vesk
