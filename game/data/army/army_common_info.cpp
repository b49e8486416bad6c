// Readers and queries of the army battle common table (in place). Each table list is walked by
// a cursor of its own; a weighted parent (item table, reward item table, random sound) stays
// current from its entry to its data list end, and each stored data entry adds its weight to
// the parent's total. Entries past a count, and data without a current parent, are refused.
#include "game/data/army/army_common_info.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/list_readers.h"
#include "game/data/table_loader.h"
#include "game/data/tags/army_battle_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Positions into ArmyCommonContext::cursors, one for each record list of the table. A reader must
// pass the constant that belongs to its list: the item tables and reward item tables share a
// record type, so the compiler would accept a mix-up and both lists would then advance one cursor.
// kCommonListCount sizes the array and has to stay last.
enum CommonList : uint32_t {
    kCommonGimmicks,
    kCommonItems,
    kCommonItemTables,
    kCommonRanges,
    kCommonRewards,
    kCommonNumbers,
    kCommonRewardTables,
    kCommonVoices,
    kCommonSounds,
    kCommonListCount
};

// The weighted list of the parent read last.
struct WeightedParent {
    // These are addresses of three fields inside the current record, not copies, so the data
    // readers fill that record directly. Separate pointers let ArmyItemTableRecord and
    // ArmyRandomSoundRecord share one set of readers. The three are set and cleared together, so
    // testing entries alone tells whether a parent is current.
    ArmyWeightedEntry** entries = nullptr;
    uint32_t* count = nullptr;
    uint32_t* total = nullptr;
};

// State of one load, reached from each reader through the param cursor. Readers are separate
// calls, so whatever must last from a list opening to its entries is kept here.
struct ArmyCommonContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "ArmyBattleCommonInfoContext"_h;
    int32_t cursors[kCommonListCount] = {};
    WeightedParent parent;
    // Next free position in the current parent's data list. One is enough because one parent is
    // current at a time; OpenWeighted sets it back to 0.
    uint32_t entryIndex = 0;
};

// Accepts null, so a reader can pass the result of ImageOf straight in and test only the table: a
// table that is not null also proves that c is not null.
GDSArmyBattleCommonInfo* ArmyCommonTableOf(ArmyCommonContext* c) {
    return c != nullptr ? static_cast<GDSArmyBattleCommonInfo*>(c->table) : nullptr;
}

// Has the shape of varo::ResDataLoadFn and is handed out by GetLoadCallback. The cast is
// unchecked, so the callback must only be paired with a GDSArmyBattleCommonInfo. Both load options
// stay off; the mission flag loader sets the first to have its string table copied, while the
// records here keep no text.
bool ArmyCommonCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadInPlaceTable<ArmyCommonContext>(static_cast<GDSArmyBattleCommonInfo*>(table), areaId, data, size,
                                               GetArmyBattleCommonInfoTagTable(), {false, false});
}

// Common start of the table lists: rewinds the list's own cursor, then lets OpenList read the
// count and prepare the records. Without a context or table it answers 0 and reads nothing from
// the cursor.
template <class T>
int32_t CommonOpen(varo::CParamCursor& cursor, TRecordList<T> GDSArmyBattleCommonInfo::*list, CommonList which) {
    ArmyCommonContext* c = ImageOf<ArmyCommonContext>(cursor);
    GDSArmyBattleCommonInfo* table = ArmyCommonTableOf(c);
    if (table == nullptr) return 0;
    c->cursors[which] = 0;
    // The index in use is cursors[which], rewound just above, so OpenList is told to leave its own
    // index handling out.
    return OpenList(*c, cursor, table->*list, kOpenNoIndexReset);
}

// Hands out the next record of a list, or null when there is no table or the list is full. The
// context goes back through c because the weighted readers must set c->parent afterwards; when the
// result is not null, c is valid too.
template <class T>
T* CommonNext(varo::CParamCursor& cursor, ArmyCommonContext*& c, TRecordList<T> GDSArmyBattleCommonInfo::*list,
              CommonList which) {
    c = ImageOf<ArmyCommonContext>(cursor);
    GDSArmyBattleCommonInfo* table = ArmyCommonTableOf(c);
    T* r = table != nullptr ? NextRecord(c->cursors[which], table->*list) : nullptr;
    // Zeroing comes before any value is read. Optional values missing from the entry thus stay 0,
    // and a weighted record starts with null entries, count 0 and total 0.
    if (r != nullptr) *r = {};
    return r;
}

// End of the lists that are ordered by GetKey. A parent's data list has to come before this call:
// afterwards no parent is current and OpenWeighted and ReadWeighted refuse. The entry blocks
// themselves do not move, as each record carries the pointer to its block along.
template <class T>
int32_t CommonSort(varo::CParamCursor& cursor, TRecordList<T> GDSArmyBattleCommonInfo::*list) {
    ArmyCommonContext* c = ImageOf<ArmyCommonContext>(cursor);
    GDSArmyBattleCommonInfo* table = ArmyCommonTableOf(c);
    if (table == nullptr) return 0;
    c->parent = {};  // sorting moves the records
    return CloseUnguarded(table->*list);
}

// End of a list that keeps file order: nothing is left to do, so it only reports whether a table
// is being loaded.
int32_t CommonNothing(varo::CParamCursor& cursor) {
    return ArmyCommonTableOf(ImageOf<ArmyCommonContext>(cursor)) != nullptr ? 1 : 0;
}

// Opens the data list of the current parent. For a count of 3 it takes a block of 3 * 8 = 24 bytes
// and stores the block and the count in the parent record. It needs a preceding item table, reward
// item table or random sound entry.
int32_t OpenWeighted(varo::CParamCursor& cursor) {
    ArmyCommonContext* c = ImageOf<ArmyCommonContext>(cursor);
    if (ArmyCommonTableOf(c) == nullptr || c->parent.entries == nullptr) return 0;
    // The parent is emptied before the count is read, so every refusal below leaves null entries
    // and count 0, and ReadWeighted then turns down the data that follows.
    c->entryIndex = 0;
    *c->parent.entries = nullptr;
    *c->parent.count = 0;
    const int32_t n = cursor.GetInt();
    // An empty or negative count is refused without a report. The test also makes the later casts
    // to unsigned keep the value.
    if (n < 1) return 0;
    if (!ListCountFits(n, sizeof(ArmyWeightedEntry))) {
        varo::ReportBadEntry(cursor, "%s: weighted count %d refused: too large for a block", c->name, n);
        return 0;
    }
    // The size is worked out in 64 bits: in 32 bits, 0x20000000 entries of 8 bytes would wrap to
    // 0.
    auto* block = static_cast<ArmyWeightedEntry*>(
        TakeTableBlock(*c, uint64_t{static_cast<uint32_t>(n)} * sizeof(ArmyWeightedEntry)));
    // Entries and count are stored only once the block exists, so a count above 0 comes with a
    // block.
    if (block == nullptr) return 0;
    *c->parent.entries = block;
    *c->parent.count = static_cast<uint32_t>(n);
    return 1;
}

// Stores one value and weight pair in the current parent. With weights 10, 30 and 60 the parent's
// total goes 10, 40, 100 and entryIndex ends at 3; with a count of 3 a fourth entry is refused
// before anything is read from the cursor.
int32_t ReadWeighted(varo::CParamCursor& cursor) {
    ArmyCommonContext* c = ImageOf<ArmyCommonContext>(cursor);
    if (ArmyCommonTableOf(c) == nullptr || c->parent.entries == nullptr || *c->parent.entries == nullptr ||
        c->entryIndex >= *c->parent.count)
        return 0;
    // The index moves on as the slot is taken, so the next call gets the following slot.
    ArmyWeightedEntry& e = (*c->parent.entries)[c->entryIndex++];
    // The value stands before the weight in the entry, and each GetInt call takes the next one, so
    // these two lines cannot be swapped.
    e.value = static_cast<uint32_t>(cursor.GetInt());
    e.weight = static_cast<uint32_t>(cursor.GetInt());
    *c->parent.total += e.weight;
    return 1;
}

// Ends the parent's turn by dropping the pointers in the context; the entries, count and total
// stay in the record. It also answers 1 when no parent was current, for example after OpenWeighted
// refused an entry without one.
int32_t CloseWeighted(varo::CParamCursor& cursor) {
    ArmyCommonContext* c = ImageOf<ArmyCommonContext>(cursor);
    if (ArmyCommonTableOf(c) == nullptr) return 0;
    c->parent = {};
    return 1;
}

// Shared by the item tables and the reward item tables, which differ only in list and cursor. The
// new record replaces any earlier parent, so a data list always goes to the entry read last.
int32_t ReadItemTable(varo::CParamCursor& cursor, TRecordList<ArmyItemTableRecord> GDSArmyBattleCommonInfo::*list,
                      CommonList which) {
    ArmyCommonContext* c = nullptr;
    ArmyItemTableRecord* r = CommonNext(cursor, c, list, which);
    if (r == nullptr) return 0;
    r->id = static_cast<uint32_t>(cursor.GetInt());
    c->parent = {&r->entries, &r->count, &r->weightTotal};
    return 1;
}

// Turns any nonzero integer into 1. A plain cast to uint8_t would keep the low 8 bits and make 256
// a 0.
uint8_t ArmyCommonFlag(varo::CParamCursor& cursor) {
    return cursor.GetInt() != 0 ? 1 : 0;
}

}  // namespace

// ---- Gimmicks and items -------------------------------------------------------------------------

int32_t ReadArmyBattleCommonInfo_ARMY_BTL_GIMMIC_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return CommonOpen(cursor, &GDSArmyBattleCommonInfo::m_gimmicks, kCommonGimmicks);
}

// Values 1 to 8 are required, 9 to 14 optional. They are read in file order, which is not the
// order of the fields in the struct.
int32_t ReadArmyBattleCommonInfo_ARMY_BTL_GIMMIC_INFO(varo::CParamCursor& cursor) {
    ArmyCommonContext* c = nullptr;
    ArmyCommonGimmick* r = CommonNext(cursor, c, &GDSArmyBattleCommonInfo::m_gimmicks, kCommonGimmicks);
    if (r == nullptr) return 0;
    r->id = static_cast<uint32_t>(cursor.GetInt());
    // The cast keeps the low 8 bits: 300 in the file would be stored as 44.
    r->v2 = static_cast<uint8_t>(cursor.GetInt());
    r->v3 = static_cast<uint32_t>(cursor.GetInt());
    r->f4 = ArmyCommonFlag(cursor);
    r->v5 = cursor.GetFloat();
    r->v6 = cursor.GetFloat();
    r->v7 = static_cast<uint32_t>(cursor.GetInt());
    r->v8 = cursor.GetFloat();
    for (float* v : {&r->v9, &r->v10, &r->v11}) {
        // Each optional value is tested on its own. An entry that ends after value 10 sets v9 and
        // v10, and v11 to v14 keep the 0 from CommonNext.
        if (cursor.HasValue()) *v = cursor.GetFloat();
    }
    for (uint32_t* v : {&r->v12, &r->v13, &r->v14}) {
        if (cursor.HasValue()) *v = static_cast<uint32_t>(cursor.GetInt());
    }
    return 1;
}

int32_t ReadArmyBattleCommonInfo_ARMY_BTL_GIMMIC_INFO_LIST_END(varo::CParamCursor& cursor) {
    // Orders the gimmicks by id, the key FindArmyGimmick looks for.
    return CommonSort(cursor, &GDSArmyBattleCommonInfo::m_gimmicks);
}

int32_t ReadArmyBattleCommonInfo_ARMY_BTL_ITEM_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return CommonOpen(cursor, &GDSArmyBattleCommonInfo::m_items, kCommonItems);
}

// Values 1 to 6 are required; v7 and then v8 to v10 are optional and stay 0 when the entry ends
// before them.
int32_t ReadArmyBattleCommonInfo_ARMY_BTL_ITEM_INFO(varo::CParamCursor& cursor) {
    ArmyCommonContext* c = nullptr;
    ArmyCommonItem* r = CommonNext(cursor, c, &GDSArmyBattleCommonInfo::m_items, kCommonItems);
    if (r == nullptr) return 0;
    r->id = static_cast<uint32_t>(cursor.GetInt());
    r->v2 = static_cast<uint32_t>(cursor.GetInt());
    r->v3 = static_cast<uint32_t>(cursor.GetInt());
    r->f4 = ArmyCommonFlag(cursor);
    r->v5 = cursor.GetFloat();
    r->v6 = static_cast<uint32_t>(cursor.GetInt());
    if (cursor.HasValue()) r->v7 = static_cast<uint32_t>(cursor.GetInt());
    for (float* v : {&r->v8, &r->v9, &r->v10}) {
        if (cursor.HasValue()) *v = cursor.GetFloat();
    }
    return 1;
}

int32_t ReadArmyBattleCommonInfo_ARMY_BTL_ITEM_INFO_LIST_END(varo::CParamCursor& cursor) {
    return CommonSort(cursor, &GDSArmyBattleCommonInfo::m_items);
}

// ---- Item tables and reward item tables ---------------------------------------------------------

int32_t ReadArmyBattleCommonInfo_ARMY_BTL_ITEM_TABLE_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return CommonOpen(cursor, &GDSArmyBattleCommonInfo::m_itemTables, kCommonItemTables);
}

// Reads the id alone; the entries follow in the data list, whose readers find this record through
// the context's parent.
int32_t ReadArmyBattleCommonInfo_ARMY_BTL_ITEM_TABLE_INFO(varo::CParamCursor& cursor) {
    return ReadItemTable(cursor, &GDSArmyBattleCommonInfo::m_itemTables, kCommonItemTables);
}

// Comes after the data lists of all item tables, because it closes the outer list and clears the
// parent.
int32_t ReadArmyBattleCommonInfo_ARMY_BTL_ITEM_TABLE_INFO_LIST_END(varo::CParamCursor& cursor) {
    return CommonSort(cursor, &GDSArmyBattleCommonInfo::m_itemTables);
}

int32_t ReadArmyBattleCommonInfo_ARMY_BTL_ITEM_TABLE_INFO_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenWeighted(cursor);
}

int32_t ReadArmyBattleCommonInfo_ARMY_BTL_ITEM_TABLE_INFO_DATA(varo::CParamCursor& cursor) {
    return ReadWeighted(cursor);
}

int32_t ReadArmyBattleCommonInfo_ARMY_BTL_ITEM_TABLE_INFO_DATA_LIST_END(varo::CParamCursor& cursor) {
    return CloseWeighted(cursor);
}

int32_t ReadArmyBattleCommonInfo_ARMY_BTL_REWARD_ITEM_TABLE_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return CommonOpen(cursor, &GDSArmyBattleCommonInfo::m_rewardItemTables, kCommonRewardTables);
}

// Same steps as for an item table, with the reward list and its own cursor.
int32_t ReadArmyBattleCommonInfo_ARMY_BTL_REWARD_ITEM_TABLE_INFO(varo::CParamCursor& cursor) {
    return ReadItemTable(cursor, &GDSArmyBattleCommonInfo::m_rewardItemTables, kCommonRewardTables);
}

int32_t ReadArmyBattleCommonInfo_ARMY_BTL_REWARD_ITEM_TABLE_INFO_LIST_END(varo::CParamCursor& cursor) {
    return CommonSort(cursor, &GDSArmyBattleCommonInfo::m_rewardItemTables);
}

int32_t ReadArmyBattleCommonInfo_ARMY_BTL_REWARD_ITEM_TABLE_INFO_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenWeighted(cursor);
}

int32_t ReadArmyBattleCommonInfo_ARMY_BTL_REWARD_ITEM_TABLE_INFO_DATA(varo::CParamCursor& cursor) {
    return ReadWeighted(cursor);
}

int32_t ReadArmyBattleCommonInfo_ARMY_BTL_REWARD_ITEM_TABLE_INFO_DATA_LIST_END(varo::CParamCursor& cursor) {
    return CloseWeighted(cursor);
}

// ---- Ranges, rewards and reward numbers (file order) --------------------------------------------

int32_t ReadArmyBattleCommonInfo_ARMY_BTL_BATTLE_RANGE_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return CommonOpen(cursor, &GDSArmyBattleCommonInfo::m_ranges, kCommonRanges);
}

// Ranges have a key but are not sorted at their list end, so their positions remain those of the
// file.
int32_t ReadArmyBattleCommonInfo_ARMY_BTL_BATTLE_RANGE_INFO(varo::CParamCursor& cursor) {
    ArmyCommonContext* c = nullptr;
    ArmyBattleRangeRecord* r = CommonNext(cursor, c, &GDSArmyBattleCommonInfo::m_ranges, kCommonRanges);
    if (r == nullptr) return 0;
    r->id = static_cast<uint32_t>(cursor.GetInt());
    r->range = cursor.GetFloat();
    return 1;
}

int32_t ReadArmyBattleCommonInfo_ARMY_BTL_BATTLE_RANGE_INFO_LIST_END(varo::CParamCursor& cursor) {
    return CommonNothing(cursor);
}

int32_t ReadArmyBattleCommonInfo_ARMY_BTL_REWARD_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return CommonOpen(cursor, &GDSArmyBattleCommonInfo::m_rewards, kCommonRewards);
}

// The record has no id and no key; its position in the list is all that orders it.
int32_t ReadArmyBattleCommonInfo_ARMY_BTL_REWARD_INFO(varo::CParamCursor& cursor) {
    ArmyCommonContext* c = nullptr;
    ArmyRewardRecord* r = CommonNext(cursor, c, &GDSArmyBattleCommonInfo::m_rewards, kCommonRewards);
    if (r == nullptr) return 0;
    r->v1 = static_cast<uint8_t>(cursor.GetInt());
    r->v2 = static_cast<uint32_t>(cursor.GetInt());
    return 1;
}

int32_t ReadArmyBattleCommonInfo_ARMY_BTL_REWARD_INFO_LIST_END(varo::CParamCursor& cursor) {
    return CommonNothing(cursor);
}

int32_t ReadArmyBattleCommonInfo_ARMY_BTL_REWARD_NUMBER_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return CommonOpen(cursor, &GDSArmyBattleCommonInfo::m_rewardNumbers, kCommonNumbers);
}

// Three small numbers, each cut to its low 8 bits.
int32_t ReadArmyBattleCommonInfo_ARMY_BTL_REWARD_NUMBER_INFO(varo::CParamCursor& cursor) {
    ArmyCommonContext* c = nullptr;
    ArmyRewardNumberRecord* r = CommonNext(cursor, c, &GDSArmyBattleCommonInfo::m_rewardNumbers, kCommonNumbers);
    if (r == nullptr) return 0;
    r->v1 = static_cast<uint8_t>(cursor.GetInt());
    r->v2 = static_cast<uint8_t>(cursor.GetInt());
    r->v3 = static_cast<uint8_t>(cursor.GetInt());
    return 1;
}

int32_t ReadArmyBattleCommonInfo_ARMY_BTL_REWARD_NUMBER_INFO_LIST_END(varo::CParamCursor& cursor) {
    return CommonNothing(cursor);
}

// ---- Voices and random sounds -------------------------------------------------------------------

int32_t ReadArmyBattleCommonInfo_ARMY_BTL_CHARA_VOICE_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return CommonOpen(cursor, &GDSArmyBattleCommonInfo::m_voices, kCommonVoices);
}

int32_t ReadArmyBattleCommonInfo_ARMY_BTL_CHARA_VOICE_INFO(varo::CParamCursor& cursor) {
    ArmyCommonContext* c = nullptr;
    ArmyCharaVoiceRecord* r = CommonNext(cursor, c, &GDSArmyBattleCommonInfo::m_voices, kCommonVoices);
    if (r == nullptr) return 0;
    r->id = static_cast<uint32_t>(cursor.GetInt());
    r->v2 = static_cast<uint32_t>(cursor.GetInt());
    return 1;
}

int32_t ReadArmyBattleCommonInfo_ARMY_BTL_CHARA_VOICE_INFO_LIST_END(varo::CParamCursor& cursor) {
    return CommonSort(cursor, &GDSArmyBattleCommonInfo::m_voices);
}

int32_t ReadArmyBattleCommonInfo_ARMY_BTL_RANDOM_SOUND_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return CommonOpen(cursor, &GDSArmyBattleCommonInfo::m_sounds, kCommonSounds);
}

// Like an item table but with a second value of its own, read before the data list starts.
int32_t ReadArmyBattleCommonInfo_ARMY_BTL_RANDOM_SOUND_INFO(varo::CParamCursor& cursor) {
    ArmyCommonContext* c = nullptr;
    ArmyRandomSoundRecord* r = CommonNext(cursor, c, &GDSArmyBattleCommonInfo::m_sounds, kCommonSounds);
    if (r == nullptr) return 0;
    r->id = static_cast<uint32_t>(cursor.GetInt());
    r->v2 = static_cast<uint32_t>(cursor.GetInt());
    // Set only after the record was obtained; the addresses stay good until the list end sorts the
    // records.
    c->parent = {&r->entries, &r->count, &r->weightTotal};
    return 1;
}

int32_t ReadArmyBattleCommonInfo_ARMY_BTL_RANDOM_SOUND_INFO_LIST_END(varo::CParamCursor& cursor) {
    return CommonSort(cursor, &GDSArmyBattleCommonInfo::m_sounds);
}

int32_t ReadArmyBattleCommonInfo_ARMY_BTL_RANDOM_SOUND_INFO_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    return OpenWeighted(cursor);
}

int32_t ReadArmyBattleCommonInfo_ARMY_BTL_RANDOM_SOUND_INFO_DATA(varo::CParamCursor& cursor) {
    return ReadWeighted(cursor);
}

int32_t ReadArmyBattleCommonInfo_ARMY_BTL_RANDOM_SOUND_INFO_DATA_LIST_END(varo::CParamCursor& cursor) {
    return CloseWeighted(cursor);
}

// ---- Table --------------------------------------------------------------------------------------

void GDSArmyBattleCommonInfo::ClearLists() {
    m_gimmicks.Clear();
    m_items.Clear();
    m_itemTables.Clear();
    m_ranges.Clear();
    m_rewards.Clear();
    m_rewardNumbers.Clear();
    m_rewardItemTables.Clear();
    m_voices.Clear();
    m_sounds.Clear();
}

float GDSArmyBattleCommonInfo::GetBattleRange(uint32_t id) const {
    // The loaded state is tested here because FindRecordById is given only the list, unlike
    // FindTableRecord, which also receives the table.
    const ArmyBattleRangeRecord* record = IsLoaded() ? FindRecordById(m_ranges, id) : nullptr;
    return record != nullptr ? record->range : kDefaultRange;
}

// Gives access to the callback, which has internal linkage and cannot be named outside this source
// file.
varo::ResDataLoadFn GDSArmyBattleCommonInfo::GetLoadCallback() {
    return &ArmyCommonCallback;
}

}  // namespace vesk
