// Readers of the army mission enemy table (in place, string table copied). Each table list is
// walked by a cursor of its own. Generate entries and groups have no end to their nested lists:
// each stays current until the next entry of its list (or its list end); groupings are cleared
// by their data list end. Nested records are taken while their index lies below the parent's
// count (8 bits for generate groups and group data, whose records are there for the full count).
#include "game/data/army/army_mission_enemy.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/list_readers.h"
#include "game/data/table_loader.h"
#include "game/data/tags/army_battle_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Carries the state that must survive from one tag reader to the next, since every reader gets
// nothing but the cursor. Each parent pointer pairs with an index that counts the nested records
// already taken from it. A parent is set by its entry reader, gets its block from its nested
// list's begin reader, and is then filled row by row.
struct ArmyEnemyContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "ArmyBattleMissionEnemyContext"_h;
    int32_t generateCursor = 0;
    int32_t groupCursor = 0;
    int32_t groupingCursor = 0;
    int32_t potentialCursor = 0;
    int32_t routeCursor = 0;
    ArmyGenerateRecord* generate = nullptr;
    uint32_t generateGroupIndex = 0;
    ArmyGroupRecord* group = nullptr;
    uint32_t groupDataIndex = 0;
    ArmyGroupingRecord* grouping = nullptr;
    uint32_t groupingDataIndex = 0;
};

// Gives null both for a missing context and for a context without a table, so one test on the
// result covers both cases for the readers.
GDSArmyBattleMissionEnemyInfo* ArmyEnemyTableOf(ArmyEnemyContext* c) {
    return c != nullptr ? static_cast<GDSArmyBattleMissionEnemyInfo*>(c->table) : nullptr;
}

// The cast is unchecked: this callback may only be paired with a GDSArmyBattleMissionEnemyInfo,
// which is why that class hands it out itself.
bool ArmyEnemyCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadInPlaceTable<ArmyEnemyContext>(static_cast<GDSArmyBattleMissionEnemyInfo*>(table), areaId, data, size,
                                              GetArmyBattleMissionEnemyInfoTagTable(), {true, false});
}

// Opens one table list. The list and its cursor arrive as member pointers and must belong
// together, because the entry reader later advances that same cursor.
template <class T>
int32_t EnemyOpen(varo::CParamCursor& cursor, TRecordList<T> GDSArmyBattleMissionEnemyInfo::*list,
                  int32_t ArmyEnemyContext::*listCursor) {
    ArmyEnemyContext* c = ImageOf<ArmyEnemyContext>(cursor);
    GDSArmyBattleMissionEnemyInfo* table = ArmyEnemyTableOf(c);
    if (table == nullptr) return 0;
    // The walk position lives in this member rather than in a shared one, so it has to be rewound
    // here before the first entry is taken.
    c->*listCursor = 0;
    return OpenList(*c, cursor, table->*list, kOpenNoIndexReset);
}

// Takes the next record of a list. The context comes back through `c` even when no record does, so
// that callers can still drop their previous parent. A record returned implies that `c` is not
// null.
template <class T>
T* EnemyNext(varo::CParamCursor& cursor, ArmyEnemyContext*& c, TRecordList<T> GDSArmyBattleMissionEnemyInfo::*list,
             int32_t ArmyEnemyContext::*listCursor) {
    c = ImageOf<ArmyEnemyContext>(cursor);
    GDSArmyBattleMissionEnemyInfo* table = ArmyEnemyTableOf(c);
    T* r = table != nullptr ? NextRecord(c->*listCursor, table->*list) : nullptr;
    // Clearing first means values missing from the row read as zero or null, and that a generate
    // entry's weight total starts at 0.
    if (r != nullptr) *r = {};
    return r;
}

// Sorts the list once; the parents kept by the context are forgotten (their records move).
template <class T>
int32_t EnemySort(varo::CParamCursor& cursor, TRecordList<T> GDSArmyBattleMissionEnemyInfo::*list) {
    ArmyEnemyContext* c = ImageOf<ArmyEnemyContext>(cursor);
    GDSArmyBattleMissionEnemyInfo* table = ArmyEnemyTableOf(c);
    if (table == nullptr) return 0;
    // All three parents go, whichever list is being closed. Nested rows therefore have to come
    // after their entry and before any sorted list's end; later ones find no parent and return 0.
    c->generate = nullptr;
    c->group = nullptr;
    c->grouping = nullptr;
    return CloseUnguarded(table->*list);
}

// A zero-filled nested block of `n` records; null when refused.
template <class T>
T* TakeEnemyNested(ArmyEnemyContext& c, varo::CParamCursor& cursor, int32_t n) {
    // A count of zero or less gets no block, so the begin reader returns 0 and the nested rows
    // after it are refused.
    if (n < 1) return nullptr;
    // Tested before the size is worked out and the block is taken, so an oversized count is
    // reported by table name and costs no memory.
    if (!ListCountFits(n, sizeof(T))) {
        varo::ReportBadEntry(cursor, "%s: nested count %d refused: too large for a block", c.name, n);
        return nullptr;
    }
    // The count is widened to 64 bits before the multiplication, so the product cannot wrap at 32
    // bits. Three grouping values, for example, ask for 3 * 4 = 12 bytes.
    return static_cast<T*>(TakeTableBlock(c, uint64_t{static_cast<uint32_t>(n)} * sizeof(T)));
}

}  // namespace

// ---- Generate entries and their groups ----------------------------------------------------------

int32_t ReadArmyBattleMissionEnemyInfo_ARMY_BTL_MISSION_GENERATE_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return EnemyOpen(cursor, &GDSArmyBattleMissionEnemyInfo::m_generates, &ArmyEnemyContext::generateCursor);
}

// Takes values strictly in row order, which differs from the field order of the record; reordering
// these lines would shift values into the wrong fields. The 8-bit fields keep the low byte only.
int32_t ReadArmyBattleMissionEnemyInfo_ARMY_BTL_MISSION_GENERATE_INFO(varo::CParamCursor& cursor) {
    ArmyEnemyContext* c = nullptr;
    ArmyGenerateRecord* r =
        EnemyNext(cursor, c, &GDSArmyBattleMissionEnemyInfo::m_generates, &ArmyEnemyContext::generateCursor);
    // Stored even when the entry was refused. The null then makes the following group rows fail,
    // instead of landing in the previous entry.
    if (c != nullptr) c->generate = r;
    if (r == nullptr) return 0;
    r->id = static_cast<uint32_t>(cursor.GetInt());
    r->v2 = static_cast<uint8_t>(cursor.GetInt());
    r->v3 = static_cast<uint32_t>(cursor.GetInt());
    r->v4 = cursor.GetFloat();
    r->v5 = static_cast<uint8_t>(cursor.GetInt());
    r->v6 = static_cast<uint8_t>(cursor.GetInt());
    r->v7 = static_cast<uint8_t>(cursor.GetInt());
    return 1;
}

int32_t ReadArmyBattleMissionEnemyInfo_ARMY_BTL_MISSION_GENERATE_INFO_LIST_END(varo::CParamCursor& cursor) {
    return EnemySort(cursor, &GDSArmyBattleMissionEnemyInfo::m_generates);
}

// Gives the current generate entry its block of groups. A refused count leaves a null pointer with
// a count of 0, so the two fields agree on there being no groups.
int32_t ReadArmyBattleMissionEnemyInfo_ARMY_BTL_MISSION_GENERATE_INFO_GROUP_LIST_BEG(varo::CParamCursor& cursor) {
    ArmyEnemyContext* c = ImageOf<ArmyEnemyContext>(cursor);
    if (ArmyEnemyTableOf(c) == nullptr || c->generate == nullptr) return 0;
    c->generateGroupIndex = 0;
    const int32_t n = cursor.GetInt();
    c->generate->groups = TakeEnemyNested<ArmyGenerateGroup>(*c, cursor, n);
    // The narrowing decides how many rows are accepted: a count of 300 takes a block for 300
    // records but stores 300 - 256 = 44, and the 45th row returns 0.
    c->generate->groupCount = c->generate->groups != nullptr ? static_cast<uint8_t>(n) : 0;
    return c->generate->groups != nullptr ? 1 : 0;
}

// Fills the next group of the current entry. It depends on the group list's begin reader having
// run for that same entry, because a new entry starts with no block.
int32_t ReadArmyBattleMissionEnemyInfo_ARMY_BTL_MISSION_GENERATE_INFO_GROUP(varo::CParamCursor& cursor) {
    ArmyEnemyContext* c = ImageOf<ArmyEnemyContext>(cursor);
    ArmyGenerateRecord* parent = ArmyEnemyTableOf(c) != nullptr ? c->generate : nullptr;
    if (parent == nullptr || parent->groups == nullptr || c->generateGroupIndex >= parent->groupCount) return 0;
    // The index moves on before any value is read, so each accepted row uses up one record.
    ArmyGenerateGroup& g = parent->groups[c->generateGroupIndex++];
    g = {};
    g.troopId = static_cast<uint32_t>(cursor.GetInt());
    g.weight = static_cast<uint8_t>(cursor.GetInt());
    for (float& p : g.position) p = cursor.GetFloat();
    g.angle6 = ReadAngle(cursor);
    g.pathName = ReadCopiedString(*c, cursor);
    // The last value may be left out; v8 then stays 0.
    if (cursor.HasValue()) g.v8 = static_cast<uint8_t>(cursor.GetInt());
    // Adds the weight as stored, after the cut to 8 bits, so the total always matches the records.
    // Rows refused above never reach this line. Weights of 30, 50 and 20 give 100.
    parent->weightTotal += g.weight;
    return 1;
}

// ---- Groups and their data ----------------------------------------------------------------------

int32_t ReadArmyBattleMissionEnemyInfo_ARMY_BTL_MISSION_GROUP_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return EnemyOpen(cursor, &GDSArmyBattleMissionEnemyInfo::m_groups, &ArmyEnemyContext::groupCursor);
}

// Makes the new troop the parent for the member rows that follow, or clears the parent when the
// list has no record left.
int32_t ReadArmyBattleMissionEnemyInfo_ARMY_BTL_MISSION_GROUP_INFO(varo::CParamCursor& cursor) {
    ArmyEnemyContext* c = nullptr;
    ArmyGroupRecord* r = EnemyNext(cursor, c, &GDSArmyBattleMissionEnemyInfo::m_groups, &ArmyEnemyContext::groupCursor);
    if (c != nullptr) c->group = r;
    if (r == nullptr) return 0;
    r->id = static_cast<uint32_t>(cursor.GetInt());
    r->kind = static_cast<uint8_t>(cursor.GetInt());
    r->modelId = static_cast<uint32_t>(cursor.GetInt());
    r->v4 = static_cast<uint32_t>(cursor.GetInt());
    return 1;
}

int32_t ReadArmyBattleMissionEnemyInfo_ARMY_BTL_MISSION_GROUP_INFO_LIST_END(varo::CParamCursor& cursor) {
    return EnemySort(cursor, &GDSArmyBattleMissionEnemyInfo::m_groups);
}

// Works as the generate entries' group list does, with its own index, so filling a troop's members
// does not disturb a half-filled generate entry.
int32_t ReadArmyBattleMissionEnemyInfo_ARMY_BTL_MISSION_GROUP_INFO_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    ArmyEnemyContext* c = ImageOf<ArmyEnemyContext>(cursor);
    if (ArmyEnemyTableOf(c) == nullptr || c->group == nullptr) return 0;
    c->groupDataIndex = 0;
    const int32_t n = cursor.GetInt();
    c->group->data = TakeEnemyNested<ArmyGroupData>(*c, cursor, n);
    // The stored count is what the member reader checks against: 4 accepts four rows and refuses
    // the fifth.
    c->group->dataCount = c->group->data != nullptr ? static_cast<uint8_t>(n) : 0;
    return c->group->data != nullptr ? 1 : 0;
}

// Fills the next member of the current troop. If fewer rows arrive than were announced, the
// remaining members keep the zeros of the block.
int32_t ReadArmyBattleMissionEnemyInfo_ARMY_BTL_MISSION_GROUP_INFO_DATA(varo::CParamCursor& cursor) {
    ArmyEnemyContext* c = ImageOf<ArmyEnemyContext>(cursor);
    ArmyGroupRecord* parent = ArmyEnemyTableOf(c) != nullptr ? c->group : nullptr;
    if (parent == nullptr || parent->data == nullptr || c->groupDataIndex >= parent->dataCount) return 0;
    ArmyGroupData& d = parent->data[c->groupDataIndex++];
    d = {};
    d.charaParamId = static_cast<uint32_t>(cursor.GetInt());
    d.v2 = static_cast<uint32_t>(cursor.GetInt());
    d.v3 = static_cast<uint8_t>(cursor.GetInt());
    d.v4 = cursor.GetFloat();
    // v5 comes last in the row and is optional, although it stands before v4 in the record.
    if (cursor.HasValue()) d.v5 = cursor.GetFloat();
    return 1;
}

// ---- Groupings, war potentials and routes -------------------------------------------------------

int32_t ReadArmyBattleMissionEnemyInfo_ARMY_BTL_MISSION_GROUPING_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return EnemyOpen(cursor, &GDSArmyBattleMissionEnemyInfo::m_groupings, &ArmyEnemyContext::groupingCursor);
}

int32_t ReadArmyBattleMissionEnemyInfo_ARMY_BTL_MISSION_GROUPING_INFO(varo::CParamCursor& cursor) {
    ArmyEnemyContext* c = nullptr;
    ArmyGroupingRecord* r =
        EnemyNext(cursor, c, &GDSArmyBattleMissionEnemyInfo::m_groupings, &ArmyEnemyContext::groupingCursor);
    if (c != nullptr) c->grouping = r;
    if (r == nullptr) return 0;
    r->id = static_cast<uint32_t>(cursor.GetInt());
    // Any value other than zero, negative ones included, is stored as 1; a row without the value
    // leaves 0.
    if (cursor.HasValue()) r->f2 = cursor.GetInt() != 0 ? 1 : 0;
    return 1;
}

int32_t ReadArmyBattleMissionEnemyInfo_ARMY_BTL_MISSION_GROUPING_INFO_LIST_END(varo::CParamCursor& cursor) {
    return EnemySort(cursor, &GDSArmyBattleMissionEnemyInfo::m_groupings);
}

// The count keeps its full 32 bits here, so a list of 300 values accepts all 300 rows, unlike the
// lists with 8-bit counts.
int32_t ReadArmyBattleMissionEnemyInfo_ARMY_BTL_MISSION_GROUPING_INFO_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    ArmyEnemyContext* c = ImageOf<ArmyEnemyContext>(cursor);
    if (ArmyEnemyTableOf(c) == nullptr || c->grouping == nullptr) return 0;
    c->groupingDataIndex = 0;
    const int32_t n = cursor.GetInt();
    c->grouping->data = TakeEnemyNested<uint32_t>(*c, cursor, n);
    c->grouping->dataCount = c->grouping->data != nullptr ? static_cast<uint32_t>(n) : 0;
    return c->grouping->data != nullptr ? 1 : 0;
}

// The nested records are bare numbers, so a row is a single store with no clearing beforehand.
int32_t ReadArmyBattleMissionEnemyInfo_ARMY_BTL_MISSION_GROUPING_INFO_DATA(varo::CParamCursor& cursor) {
    ArmyEnemyContext* c = ImageOf<ArmyEnemyContext>(cursor);
    ArmyGroupingRecord* parent = ArmyEnemyTableOf(c) != nullptr ? c->grouping : nullptr;
    if (parent == nullptr || parent->data == nullptr || c->groupingDataIndex >= parent->dataCount) return 0;
    parent->data[c->groupingDataIndex++] = static_cast<uint32_t>(cursor.GetInt());
    return 1;
}

// Values that come after this are refused until another grouping entry is read. The result is 1
// even if no grouping was current, and the number of values received is not compared with the
// count.
int32_t ReadArmyBattleMissionEnemyInfo_ARMY_BTL_MISSION_GROUPING_INFO_DATA_LIST_END(varo::CParamCursor& cursor) {
    ArmyEnemyContext* c = ImageOf<ArmyEnemyContext>(cursor);
    if (ArmyEnemyTableOf(c) == nullptr) return 0;
    c->grouping = nullptr;
    return 1;
}

int32_t ReadArmyBattleMissionEnemyInfo_ARMY_BTL_MISSION_WAR_POTENTIAL_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return EnemyOpen(cursor, &GDSArmyBattleMissionEnemyInfo::m_warPotentials, &ArmyEnemyContext::potentialCursor);
}

// The only value of the row is also the record's key, so the list end orders the records by it and
// FindWarPotential looks them up by it.
int32_t ReadArmyBattleMissionEnemyInfo_ARMY_BTL_MISSION_WAR_POTENTIAL_INFO(varo::CParamCursor& cursor) {
    ArmyEnemyContext* c = nullptr;
    ArmyWarPotentialRecord* r =
        EnemyNext(cursor, c, &GDSArmyBattleMissionEnemyInfo::m_warPotentials, &ArmyEnemyContext::potentialCursor);
    if (r == nullptr) return 0;
    r->value = static_cast<uint32_t>(cursor.GetInt());
    return 1;
}

int32_t ReadArmyBattleMissionEnemyInfo_ARMY_BTL_MISSION_WAR_POTENTIAL_INFO_LIST_END(varo::CParamCursor& cursor) {
    return EnemySort(cursor, &GDSArmyBattleMissionEnemyInfo::m_warPotentials);
}

int32_t ReadArmyBattleMissionEnemyInfo_ARMY_BTL_MISSION_ROUTE_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return EnemyOpen(cursor, &GDSArmyBattleMissionEnemyInfo::m_routes, &ArmyEnemyContext::routeCursor);
}

// Routes have no nested rows, so no parent is kept; the context is needed only for the string. It
// can be used unchecked once a record has been returned.
int32_t ReadArmyBattleMissionEnemyInfo_ARMY_BTL_MISSION_ROUTE_INFO(varo::CParamCursor& cursor) {
    ArmyEnemyContext* c = nullptr;
    ArmyRouteRecord* r = EnemyNext(cursor, c, &GDSArmyBattleMissionEnemyInfo::m_routes, &ArmyEnemyContext::routeCursor);
    if (r == nullptr) return 0;
    r->name = ReadCopiedString(*c, cursor);
    return 1;
}

// GetRoute addresses routes by position, so sorting them would change which route a position
// means. The current parents are left alone too, as no records move.
int32_t ReadArmyBattleMissionEnemyInfo_ARMY_BTL_MISSION_ROUTE_INFO_LIST_END(varo::CParamCursor& cursor) {
    return ArmyEnemyTableOf(ImageOf<ArmyEnemyContext>(cursor)) != nullptr ? 1 : 0;  // routes stay in file order
}

varo::ResDataLoadFn GDSArmyBattleMissionEnemyInfo::GetLoadCallback() {
    return &ArmyEnemyCallback;
}

}  // namespace vesk
