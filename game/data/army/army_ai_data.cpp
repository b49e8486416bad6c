// Readers and queries of the army AI table (in place). The four table lists are walked by
// cursors; nested data, set values, presets and preset data are taken while their index lies
// below their parent's count and only while their parent is current (a nested list end clears
// it). Counts too large for a block are refused.
#include "game/data/army/army_ai_data.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/list_readers.h"
#include "game/data/table_loader.h"
#include "game/data/tags/army_battle_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Holds two kinds of state: a cursor for each of the four table lists, and pointers to the parent
// that nested readers write through. Those pointers are borrowed from the table's records and
// blocks, so they have to be dropped before the records they point at move.
struct ArmyAiContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "ArmyBattleAiDataContext"_h;
    int32_t aiCursor = 0;
    ArmyAiRecord* ai = nullptr;
    uint32_t aiDataIndex = 0;
    int32_t setCursor = 0;
    ArmyBossAiSetRecord* set = nullptr;
    uint32_t setDataIndex = 0;
    int32_t bossCursor = 0;
    ArmyBossAiRecord* boss = nullptr;
    // Points into the current boss's preset block, not into the boss list. It is set by the preset
    // reader and cleared when a new boss, a new preset list or the end of the preset's data is
    // read.
    BossPresetRecord* preset = nullptr;
    uint32_t presetIndex = 0;
    uint32_t presetDataIndex = 0;
    int32_t condCursor = 0;
};

// Null for a missing context as well as a missing table, so a non-null answer also proves that c
// may be dereferenced.
GDSArmyBattleAiData* ArmyAiTableOf(ArmyAiContext* c) {
    return c != nullptr ? static_cast<GDSArmyBattleAiData*>(c->table) : nullptr;
}

bool ArmyAiCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadInPlaceTable<ArmyAiContext>(static_cast<GDSArmyBattleAiData*>(table), areaId, data, size,
                                           GetArmyBattleAiDataTagTable(), {false, false});
}

// The two member pointers choose the list and the cursor that walks it. The open and next calls
// for one list must name the same cursor, because the reset done here is what makes the first
// entry land in the first record.
template <class T>
int32_t ArmyAiOpen(varo::CParamCursor& cursor, TRecordList<T> GDSArmyBattleAiData::*list,
                   int32_t ArmyAiContext::*listCursor) {
    ArmyAiContext* c = ImageOf<ArmyAiContext>(cursor);
    GDSArmyBattleAiData* table = ArmyAiTableOf(c);
    if (table == nullptr) return 0;
    c->*listCursor = 0;
    return OpenList(*c, cursor, table->*list, kOpenNoIndexReset);
}

// Hands back the context through c along with the record. A non-null record implies a non-null c,
// which is why the callers set their current pointer without testing c again.
template <class T>
T* ArmyAiNext(varo::CParamCursor& cursor, ArmyAiContext*& c, TRecordList<T> GDSArmyBattleAiData::*list,
              int32_t ArmyAiContext::*listCursor) {
    c = ImageOf<ArmyAiContext>(cursor);
    GDSArmyBattleAiData* table = ArmyAiTableOf(c);
    return table != nullptr ? NextRecord(c->*listCursor, table->*list) : nullptr;
}

// Sorts the list by id on closing, so a current pointer into that list must already be cleared by
// the caller.
template <class T>
int32_t ArmyAiClose(varo::CParamCursor& cursor, TRecordList<T> GDSArmyBattleAiData::*list) {
    GDSArmyBattleAiData* table = ArmyAiTableOf(ImageOf<ArmyAiContext>(cursor));
    return table != nullptr ? CloseUnguarded(table->*list) : 0;
}

// A zero-filled nested block of `count` records, its count stored; 0 when refused.
template <class T, class Count>
int32_t OpenNested(ArmyAiContext& c, varo::CParamCursor& cursor, T*& records, Count& count) {
    // Both outputs are emptied first, so each early return leaves the parent with null records and
    // a count of 0, which the nested entry readers take as nothing to fill.
    records = nullptr;
    count = 0;
    const int32_t n = cursor.GetInt();
    if (n < 1) return 0;
    if (!ListCountFits(n, sizeof(T))) {
        varo::ReportBadEntry(cursor, "%s: nested count %d refused: too large for a block", c.name, n);
        return 0;
    }
    // Multiplied in 64 bits so that the size cannot wrap; four int32_t set values, for example,
    // ask for 16 bytes.
    records = static_cast<T*>(TakeTableBlock(c, uint64_t{static_cast<uint32_t>(n)} * sizeof(T)));
    if (records == nullptr) return 0;
    // Stored last, once the block is there, so a count above 0 always comes with non-null records.
    count = static_cast<Count>(n);
    return 1;
}

// Tests the whole integer before narrowing: 256 gives 1, where a plain cast to uint8_t would give
// 0.
uint8_t ArmyAiFlag(varo::CParamCursor& cursor) {
    return cursor.GetInt() != 0 ? 1 : 0;
}

}  // namespace

// ---- AI entries ---------------------------------------------------------------------------------

int32_t ReadArmyBattleAiData_ARMY_BATTLE_AI_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return ArmyAiOpen(cursor, &GDSArmyBattleAiData::m_ais, &ArmyAiContext::aiCursor);
}

int32_t ReadArmyBattleAiData_ARMY_BATTLE_AI_INFO(varo::CParamCursor& cursor) {
    ArmyAiContext* c = nullptr;
    ArmyAiRecord* r = ArmyAiNext(cursor, c, &GDSArmyBattleAiData::m_ais, &ArmyAiContext::aiCursor);
    if (r == nullptr) return 0;
    *r = {};
    r->id = static_cast<uint32_t>(cursor.GetInt());
    // The data list that follows belongs to this entry. As the record was just cleared, an entry
    // without such a list keeps null data and a count of 0.
    c->ai = r;
    return 1;
}

int32_t ReadArmyBattleAiData_ARMY_BATTLE_AI_INFO_LIST_END(varo::CParamCursor& cursor) {
    ArmyAiContext* c = ImageOf<ArmyAiContext>(cursor);
    if (c != nullptr) c->ai = nullptr;  // sorting moves the records
    return ArmyAiClose(cursor, &GDSArmyBattleAiData::m_ais);
}

// Needs a current AI entry. The index restarts here, so the first data entry goes to place 0 of
// the new block.
int32_t ReadArmyBattleAiData_ARMY_BATTLE_AI_INFO_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    ArmyAiContext* c = ImageOf<ArmyAiContext>(cursor);
    if (ArmyAiTableOf(c) == nullptr || c->ai == nullptr) return 0;
    c->aiDataIndex = 0;
    return OpenNested(*c, cursor, c->ai->data, c->ai->dataCount);
}

int32_t ReadArmyBattleAiData_ARMY_BATTLE_AI_INFO_DATA(varo::CParamCursor& cursor) {
    ArmyAiContext* c = ImageOf<ArmyAiContext>(cursor);
    // The order of the tests matters: each pointer is checked before the next test reads through
    // it, and the index comes last because it needs the parent's count.
    if (ArmyAiTableOf(c) == nullptr || c->ai == nullptr || c->ai->data == nullptr ||
        c->aiDataIndex >= c->ai->dataCount)
        return 0;
    ArmyAiData& d = c->ai->data[c->aiDataIndex++];
    d = {};
    d.value1 = static_cast<uint32_t>(cursor.GetInt());
    d.value2 = cursor.GetFloat();
    d.value3 = static_cast<uint8_t>(cursor.GetInt());
    d.value4 = static_cast<uint8_t>(cursor.GetInt());
    d.value5 = static_cast<uint8_t>(cursor.GetInt());
    d.value6 = static_cast<uint8_t>(cursor.GetInt());
    d.flag7 = ArmyAiFlag(cursor);
    // An optional last parameter; when it is absent the flag stays 0 from the clearing above.
    if (cursor.HasValue()) d.flag8 = ArmyAiFlag(cursor);
    return 1;
}

int32_t ReadArmyBattleAiData_ARMY_BATTLE_AI_INFO_DATA_LIST_END(varo::CParamCursor& cursor) {
    ArmyAiContext* c = ImageOf<ArmyAiContext>(cursor);
    if (ArmyAiTableOf(c) == nullptr) return 0;
    // With no current entry, a further data list is refused until the next AI entry is read, so it
    // cannot replace the block just filled.
    c->ai = nullptr;
    return 1;
}

// ---- Boss AI sets -------------------------------------------------------------------------------

int32_t ReadArmyBattleAiData_ARMY_BATTLE_BOSS_AI_SET_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return ArmyAiOpen(cursor, &GDSArmyBattleAiData::m_bossAiSets, &ArmyAiContext::setCursor);
}

int32_t ReadArmyBattleAiData_ARMY_BATTLE_BOSS_AI_SET_INFO(varo::CParamCursor& cursor) {
    ArmyAiContext* c = nullptr;
    ArmyBossAiSetRecord* r = ArmyAiNext(cursor, c, &GDSArmyBattleAiData::m_bossAiSets, &ArmyAiContext::setCursor);
    if (r == nullptr) return 0;
    *r = {};
    r->id = static_cast<uint32_t>(cursor.GetInt());
    // Makes this set the parent of the integers that follow, until its data list or the whole set
    // list ends.
    c->set = r;
    return 1;
}

int32_t ReadArmyBattleAiData_ARMY_BATTLE_BOSS_AI_SET_INFO_LIST_END(varo::CParamCursor& cursor) {
    ArmyAiContext* c = ImageOf<ArmyAiContext>(cursor);
    // Cleared before the close sorts the list; afterwards the same address could hold a different
    // set.
    if (c != nullptr) c->set = nullptr;
    return ArmyAiClose(cursor, &GDSArmyBattleAiData::m_bossAiSets);
}

int32_t ReadArmyBattleAiData_ARMY_BATTLE_BOSS_AI_SET_INFO_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    ArmyAiContext* c = ImageOf<ArmyAiContext>(cursor);
    if (ArmyAiTableOf(c) == nullptr || c->set == nullptr) return 0;
    c->setDataIndex = 0;
    // The element type is taken from the set's data pointer, so this block is a plain array of
    // int32_t and not of records.
    return OpenNested(*c, cursor, c->set->data, c->set->dataCount);
}

int32_t ReadArmyBattleAiData_ARMY_BATTLE_BOSS_AI_SET_INFO_DATA(varo::CParamCursor& cursor) {
    ArmyAiContext* c = ImageOf<ArmyAiContext>(cursor);
    if (ArmyAiTableOf(c) == nullptr || c->set == nullptr || c->set->data == nullptr ||
        c->setDataIndex >= c->set->dataCount)
        return 0;
    // Stored with its sign and full width, unlike the narrowed values of the AI entries.
    c->set->data[c->setDataIndex++] = cursor.GetInt();
    return 1;
}

int32_t ReadArmyBattleAiData_ARMY_BATTLE_BOSS_AI_SET_INFO_DATA_LIST_END(varo::CParamCursor& cursor) {
    ArmyAiContext* c = ImageOf<ArmyAiContext>(cursor);
    if (ArmyAiTableOf(c) == nullptr) return 0;
    c->set = nullptr;
    return 1;
}

// ---- Boss AI entries and their presets ----------------------------------------------------------

int32_t ReadArmyBattleAiData_ARMY_BATTLE_BOSS_AI_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return ArmyAiOpen(cursor, &GDSArmyBattleAiData::m_bossAis, &ArmyAiContext::bossCursor);
}

int32_t ReadArmyBattleAiData_ARMY_BATTLE_BOSS_AI_INFO(varo::CParamCursor& cursor) {
    ArmyAiContext* c = nullptr;
    ArmyBossAiRecord* r = ArmyAiNext(cursor, c, &GDSArmyBattleAiData::m_bossAis, &ArmyAiContext::bossCursor);
    if (r == nullptr) return 0;
    *r = {};
    r->id = static_cast<uint32_t>(cursor.GetInt());
    c->boss = r;
    // A preset of the previous boss may still be current if its data list was not ended; dropping
    // it keeps this boss's data from being written there.
    c->preset = nullptr;
    return 1;
}

int32_t ReadArmyBattleAiData_ARMY_BATTLE_BOSS_AI_INFO_LIST_END(varo::CParamCursor& cursor) {
    ArmyAiContext* c = ImageOf<ArmyAiContext>(cursor);
    // The sort moves the boss records but not the preset blocks they point to, so the boss pointer
    // is the one that would go stale.
    if (c != nullptr) c->boss = nullptr;
    return ArmyAiClose(cursor, &GDSArmyBattleAiData::m_bossAis);
}

int32_t ReadArmyBattleAiData_ARMY_BATTLE_BOSS_AI_INFO_PRISET_LIST_BEG(varo::CParamCursor& cursor) {
    ArmyAiContext* c = ImageOf<ArmyAiContext>(cursor);
    if (ArmyAiTableOf(c) == nullptr || c->boss == nullptr) return 0;
    c->presetIndex = 0;
    // The block about to be taken replaces the boss's presets, so no earlier preset may stay
    // current while the new list is read.
    c->preset = nullptr;
    return OpenNested(*c, cursor, c->boss->presets, c->boss->presetCount);
}

int32_t ReadArmyBattleAiData_ARMY_BATTLE_BOSS_AI_INFO_PRISET(varo::CParamCursor& cursor) {
    ArmyAiContext* c = ImageOf<ArmyAiContext>(cursor);
    if (ArmyAiTableOf(c) == nullptr || c->boss == nullptr || c->boss->presets == nullptr ||
        c->presetIndex >= c->boss->presetCount)
        return 0;
    BossPresetRecord& preset = c->boss->presets[c->presetIndex++];
    preset = {};
    preset.id = static_cast<uint8_t>(cursor.GetInt());
    // The address stays good while later presets are read, because the block was taken at its full
    // size when the list began and does not grow.
    c->preset = &preset;
    return 1;
}

int32_t ReadArmyBattleAiData_ARMY_BATTLE_BOSS_AI_INFO_PRISET_LIST_END(varo::CParamCursor& cursor) {
    ArmyAiContext* c = ImageOf<ArmyAiContext>(cursor);
    if (ArmyAiTableOf(c) == nullptr) return 0;
    // Ends the boss's presets: further preset entries are refused until another boss entry is
    // read.
    c->boss = nullptr;
    return 1;
}

int32_t ReadArmyBattleAiData_ARMY_BATTLE_BOSS_AI_INFO_PRISET_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    ArmyAiContext* c = ImageOf<ArmyAiContext>(cursor);
    GDSArmyBattleAiData* table = ArmyAiTableOf(c);
    if (table == nullptr || c->preset == nullptr) return 0;
    c->presetDataIndex = 0;
    const int32_t taken = OpenNested(*c, cursor, c->preset->entries, c->preset->count);
    // Uses the count announced at the list's start, not the number of entries read later. A
    // refused list has a count of 0 and changes nothing; lists of 3, 7 and 5 leave 7.
    if (c->preset->count > table->m_largestPresetDataCount) table->m_largestPresetDataCount = c->preset->count;
    return taken;
}

int32_t ReadArmyBattleAiData_ARMY_BATTLE_BOSS_AI_INFO_PRISET_DATA(varo::CParamCursor& cursor) {
    ArmyAiContext* c = ImageOf<ArmyAiContext>(cursor);
    BossPresetRecord* preset = ArmyAiTableOf(c) != nullptr ? c->preset : nullptr;
    if (preset == nullptr || preset->entries == nullptr || c->presetDataIndex >= preset->count) return 0;
    // Kept in a local because the context's index has already moved on when the position is stored
    // in the entry below.
    const uint32_t position = c->presetDataIndex++;
    BossPresetEntry& d = preset->entries[position];
    d = {};
    d.value1 = static_cast<uint32_t>(cursor.GetInt());
    d.value2 = static_cast<uint8_t>(cursor.GetInt());
    d.value3 = static_cast<uint8_t>(cursor.GetInt());
    d.value4 = static_cast<uint8_t>(cursor.GetInt());
    d.flag5 = ArmyAiFlag(cursor);
    d.value6 = static_cast<uint32_t>(cursor.GetInt());
    d.flag7 = ArmyAiFlag(cursor);
    if (cursor.HasValue()) d.value8 = cursor.GetFloat();
    // Has to follow the clearing of the entry, which would otherwise set it back to 0.
    d.position = position;
    // A running maximum that starts from the 0 set when the preset was cleared: third values of 2,
    // 9 and 4 leave 9.
    if (d.value3 > preset->largestValue3) preset->largestValue3 = d.value3;
    return 1;
}

int32_t ReadArmyBattleAiData_ARMY_BATTLE_BOSS_AI_INFO_PRISET_DATA_LIST_END(varo::CParamCursor& cursor) {
    ArmyAiContext* c = ImageOf<ArmyAiContext>(cursor);
    if (ArmyAiTableOf(c) == nullptr) return 0;
    // Leaves the boss current, so the next preset of the same boss can follow; data entries
    // without a new preset are refused.
    c->preset = nullptr;
    return 1;
}

// ---- AI conditions ------------------------------------------------------------------------------

int32_t ReadArmyBattleAiData_ARMY_BATTLE_AI_COND_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return ArmyAiOpen(cursor, &GDSArmyBattleAiData::m_conditions, &ArmyAiContext::condCursor);
}

// Conditions have no nested lists, so no current pointer is kept for them and the whole record is
// read in this one call.
int32_t ReadArmyBattleAiData_ARMY_BATTLE_AI_COND_INFO(varo::CParamCursor& cursor) {
    ArmyAiContext* c = nullptr;
    ArmyAiCondRecord* r = ArmyAiNext(cursor, c, &GDSArmyBattleAiData::m_conditions, &ArmyAiContext::condCursor);
    if (r == nullptr) return 0;
    *r = {};
    r->id = static_cast<uint32_t>(cursor.GetInt());
    r->flag2 = ArmyAiFlag(cursor);
    r->flag3 = ArmyAiFlag(cursor);
    r->flag4 = ArmyAiFlag(cursor);
    r->value5 = static_cast<uint8_t>(cursor.GetInt());
    r->value6 = cursor.GetFloat();
    r->value7 = cursor.GetFloat();
    r->value8 = static_cast<uint8_t>(cursor.GetInt());
    r->value9 = cursor.GetFloat();
    r->angle10 = ReadAngle(cursor);
    // One test covers four values, so they are expected together: an entry either stops after
    // angle10 or gives all four. The two angles after them are tested one by one. Whatever is
    // absent stays 0 from the cleared record.
    if (cursor.HasValue()) {
        r->value11 = cursor.GetFloat();
        r->value12 = cursor.GetFloat();
        r->value13 = static_cast<uint32_t>(cursor.GetInt());
        r->flag14 = ArmyAiFlag(cursor);
    }
    if (cursor.HasValue()) r->angle15 = ReadAngle(cursor);
    if (cursor.HasValue()) r->angle16 = ReadAngle(cursor);
    return 1;
}

int32_t ReadArmyBattleAiData_ARMY_BATTLE_AI_COND_INFO_LIST_END(varo::CParamCursor& cursor) {
    return ArmyAiClose(cursor, &GDSArmyBattleAiData::m_conditions);
}

// ---- Table --------------------------------------------------------------------------------------

void GDSArmyBattleAiData::ClearLists() {
    m_ais.Clear();
    m_bossAis.Clear();
    m_bossAiSets.Clear();
    m_conditions.Clear();
    // Loading can only raise this maximum, so without the reset a later load with shorter lists
    // would still report the earlier, larger count.
    m_largestPresetDataCount = 0;
    m_pStringTable = nullptr;
}

const BossPresetEntry* GDSArmyBattleAiData::FindBossPresetData(const BossPresetRecord* preset, uint8_t key) {
    // Keys from 0 to 127 are looked up; 128 and above answer null without touching the entries.
    if (preset == nullptr || preset->entries == nullptr || (key & 0x80) != 0) return nullptr;
    const uint32_t count = preset->count < 255 ? preset->count : 255;
    // A plain scan, since preset data is not sorted when its list ends. With duplicate keys, the
    // entry that was read first wins.
    for (uint32_t i = 0; i < count; ++i) {
        // Compares the low byte alone, so a first value of 0x0105 answers to key 5.
        if (static_cast<uint8_t>(preset->entries[i].value1) == key) return &preset->entries[i];
    }
    return nullptr;
}

// The callback is local to this file, so this is how other code gets hold of it.
varo::ResDataLoadFn GDSArmyBattleAiData::GetLoadCallback() {
    return &ArmyAiCallback;
}

}  // namespace vesk
