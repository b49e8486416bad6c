// The enemy encounter and symbol encounter readers (in place). Each list has a record cursor of
// its own, set to the first record by its opening (a count below 1 refuses it); a record entry
// fills the record under the cursor, each value only while the entry holds it, and moves the
// cursor on. Entries past a list's count are refused: each list holds exactly what it announced.
#include "game/data/battle/symbol_encount_config.h"

#include <type_traits>

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/list_readers.h"
#include "game/data/table_loader.h"
#include "game/data/tags/battle_ai_tags.h"
#include "game/data/tags/field_enemy_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Reads two encounter tables through one set of templates, with the table class choosing the enemy
// record type and the context kind. A load creates the context, and the tag readers find it again
// through the cursor. Each named reader only selects a list and a slot in next, then hands over to
// SymOpenList, SymFill or SymClose. Opening comes first, then the entries, then the close that
// sorts the list for the table's Find methods. As the four positions are separate, entries of
// different lists do not disturb each other's place.
template <class Table>
struct EnemyEncountContext : TableLoadContext {
    // The two tables get different kinds, which lets ImageOf tell a context of one from a context
    // of the other before the table pointer is cast.
    static constexpr uint32_t kImageKind =
        std::is_same_v<Table, GDSEncountEnemyConfig> ? "EncountEnemyContext"_h : "SymbolEncountEnemyContext"_h;
    // The slot numbers 0 to 3 are fixed by the callers below. Nothing ties a slot to the list
    // chosen by pick, so the opening and the record reader of a list must pass the same number.
    int32_t next[4] = {};  // enemies, detect, speed and chase types
};

// A null table stands for a cursor without the right context. The callers test only table, since
// context is then null as well.
template <class Table>
struct SymTarget {
    EnemyEncountContext<Table>* context;
    Table* table;
};

template <class Table>
SymTarget<Table> SymTargetOf(varo::CParamCursor& cursor) {
    auto* context = ImageOf<EnemyEncountContext<Table>>(cursor);
    // The cast relies on the kind check in ImageOf: the context of this kind is created by the
    // load function that takes the same table class.
    return {context, context != nullptr ? static_cast<Table*>(context->table) : nullptr};
}

// Opens list `which` of the table.
template <class Table, class T>
int32_t SymOpenList(varo::CParamCursor& cursor, TRecordList<T>& (*pick)(Table&), uint32_t which) {
    SymTarget<Table> t = SymTargetOf<Table>(cursor);
    if (t.table == nullptr) return 0;
    // The opening leaves the context's common index alone, because these lists count in next
    // instead.
    if (OpenList(*t.context, cursor, pick(*t.table), kOpenRefusingCount | kOpenNoIndexReset) == 0) return 0;
    // Reached only after a successful opening, so a refused one leaves the list's position where
    // it was.
    t.context->next[which] = 0;
    return 1;
}

// Takes the next free record, clears it and lets fill write the values. The clearing gives short
// entries their defaults: a symbol enemy entry with three values sets enemyId, secondName and
// flag, and its detect, speed and chase types stay 0.
template <class Table, class T, class Filler>
int32_t SymFill(varo::CParamCursor& cursor, TRecordList<T>& (*pick)(Table&), uint32_t which, Filler fill) {
    SymTarget<Table> t = SymTargetOf<Table>(cursor);
    // The null table test must come first, as both the position and the list are reached through
    // the target. A missing context and a used-up list then end in the same refusal, with fill
    // never called.
    T* record = t.table != nullptr ? NextRecord(t.context->next[which], pick(*t.table)) : nullptr;
    if (record == nullptr) return 0;
    *record = {};
    fill(*record);
    return 1;
}

// Sorting moves the records, so a list is closed only after its last entry. FindEnemy and the type
// lookups depend on the resulting order.
template <class Table, class T>
int32_t SymClose(varo::CParamCursor& cursor, TRecordList<T>& (*pick)(Table&)) {
    SymTarget<Table> t = SymTargetOf<Table>(cursor);
    return t.table != nullptr ? CloseUnguarded(pick(*t.table)) : 0;
}

// The return type is taken from the member because the enemy record differs between the tables.
// The other three lists have the same record type in both, so their accessors can name it.
template <class Table>
decltype(Table::m_enemies)& Enemies(Table& t) {
    return t.m_enemies;
}
template <class Table>
TRecordList<DetectTypeRecord>& Detects(Table& t) {
    return t.m_detectTypes;
}
template <class Table>
TRecordList<SpeedTypeRecord>& Speeds(Table& t) {
    return t.m_speedTypes;
}
template <class Table>
TRecordList<ChaseTypeRecord>& Chases(Table& t) {
    return t.m_chaseTypes;
}

// The type records of both tables, read alike.
template <class Table>
int32_t ReadDetect(varo::CParamCursor& cursor) {
    // The lambda captures the cursor by reference, which is fine because SymFill calls it before
    // returning and does not keep it.
    return SymFill<Table>(cursor, &Detects<Table>, 1, [&](DetectTypeRecord& r) {
        if (cursor.HasValue()) r.id = cursor.GetHash();
        if (cursor.HasValue()) r.value1 = cursor.GetFloat();
        // The angle sits between value1 and value2 in the entry, as it does in the record, and
        // goes through ReadAngle for the change of unit.
        if (cursor.HasValue()) r.angle = ReadAngle(cursor);
        if (cursor.HasValue()) r.value2 = cursor.GetFloat();
        // Any nonzero number is stored as 1. A plain cast to the byte would turn 256 into 0.
        if (cursor.HasValue()) r.flag = cursor.GetInt() != 0 ? 1 : 0;
    });
}
template <class Table>
int32_t ReadSpeed(varo::CParamCursor& cursor) {
    return SymFill<Table>(cursor, &Speeds<Table>, 2, [&](SpeedTypeRecord& r) {
        if (cursor.HasValue()) r.id = cursor.GetHash();
        if (cursor.HasValue()) r.speed = cursor.GetFloat();
    });
}
template <class Table>
int32_t ReadChase(varo::CParamCursor& cursor) {
    // Slot 3 serves both tables, although only the symbol encounter enemies carry a chaseType that
    // refers to this list.
    return SymFill<Table>(cursor, &Chases<Table>, 3, [&](ChaseTypeRecord& r) {
        if (cursor.HasValue()) r.id = cursor.GetHash();
        if (cursor.HasValue()) r.value = cursor.PeekInt();
    });
}

// Adapts the generic loader signature to the typed one. The downcast holds only if the callback is
// used with the table class that handed it out through GetLoadCallback.
bool EncountEnemyCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadEncountEnemyConfig(static_cast<GDSEncountEnemyConfig*>(table), areaId, data, size);
}
bool SymbolEncountEnemyCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadSymbolEncountEnemyConfig(static_cast<GDSSymbolEncountEnemyConfig*>(table), areaId, data, size);
}

using Enc = GDSEncountEnemyConfig;
using Sym = GDSSymbolEncountEnemyConfig;

}  // namespace

// ---- Enemy encounter table ------------------------------------------------------------------------

int32_t ReadEncountEnemyConfig_ENCOUNT_ENEMY_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return SymOpenList<Enc>(cursor, &Enemies<Enc>, 0);
}
int32_t ReadEncountEnemyConfig_ENCOUNT_ENEMY_INFO(varo::CParamCursor& cursor) {
    // Four hashes in record order. The type hashes are stored unresolved, so a name absent from
    // the detect or speed list is not noticed here.
    return SymFill<Enc>(cursor, &Enemies<Enc>, 0, [&](EncountEnemyRecord& r) {
        if (cursor.HasValue()) r.enemyId = cursor.GetHash();
        if (cursor.HasValue()) r.secondName = cursor.GetHash();
        if (cursor.HasValue()) r.detectType = cursor.GetHash();
        if (cursor.HasValue()) r.speedType = cursor.GetHash();
    });
}
int32_t ReadEncountEnemyConfig_ENCOUNT_ENEMY_INFO_LIST_END(varo::CParamCursor& cursor) {
    return SymClose<Enc>(cursor, &Enemies<Enc>);
}
int32_t ReadEncountEnemyConfig_DETECT_TYPE_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return SymOpenList<Enc>(cursor, &Detects<Enc>, 1);
}
int32_t ReadEncountEnemyConfig_DETECT_TYPE_INFO(varo::CParamCursor& cursor) {
    return ReadDetect<Enc>(cursor);
}
int32_t ReadEncountEnemyConfig_DETECT_TYPE_INFO_LIST_END(varo::CParamCursor& cursor) {
    return SymClose<Enc>(cursor, &Detects<Enc>);
}
int32_t ReadEncountEnemyConfig_SPEED_TYPE_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return SymOpenList<Enc>(cursor, &Speeds<Enc>, 2);
}
int32_t ReadEncountEnemyConfig_SPEED_TYPE_INFO(varo::CParamCursor& cursor) {
    return ReadSpeed<Enc>(cursor);
}
int32_t ReadEncountEnemyConfig_SPEED_TYPE_INFO_LIST_END(varo::CParamCursor& cursor) {
    return SymClose<Enc>(cursor, &Speeds<Enc>);
}
int32_t ReadEncountEnemyConfig_CHASE_TYPE_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return SymOpenList<Enc>(cursor, &Chases<Enc>, 3);
}
int32_t ReadEncountEnemyConfig_CHASE_TYPE_INFO(varo::CParamCursor& cursor) {
    return ReadChase<Enc>(cursor);
}
int32_t ReadEncountEnemyConfig_CHASE_TYPE_INFO_LIST_END(varo::CParamCursor& cursor) {
    return SymClose<Enc>(cursor, &Chases<Enc>);
}

// ---- Symbol encounter table -----------------------------------------------------------------------

int32_t ReadSymbolEncountEnemyConfig_SYMBOL_ENCOUNT_ENEMY_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return SymOpenList<Sym>(cursor, &Enemies<Sym>, 0);
}
int32_t ReadSymbolEncountEnemyConfig_SYMBOL_ENCOUNT_ENEMY_INFO(varo::CParamCursor& cursor) {
    return SymFill<Sym>(cursor, &Enemies<Sym>, 0, [&](SymbolEncountEnemyRecord& r) {
        if (cursor.HasValue()) r.enemyId = cursor.GetHash();
        if (cursor.HasValue()) r.secondName = cursor.GetHash();
        // The flag is the third value of the entry but the last member of the record, so this
        // order must follow the file and not the struct.
        if (cursor.HasValue()) r.flag = cursor.GetInt() != 0 ? 1 : 0;
        if (cursor.HasValue()) r.detectType = cursor.GetHash();
        if (cursor.HasValue()) r.speedType = cursor.GetHash();
        if (cursor.HasValue()) r.chaseType = cursor.GetHash();
    });
}
int32_t ReadSymbolEncountEnemyConfig_SYMBOL_ENCOUNT_ENEMY_INFO_LIST_END(varo::CParamCursor& cursor) {
    return SymClose<Sym>(cursor, &Enemies<Sym>);
}
int32_t ReadSymbolEncountEnemyConfig_DETECT_TYPE_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return SymOpenList<Sym>(cursor, &Detects<Sym>, 1);
}
int32_t ReadSymbolEncountEnemyConfig_DETECT_TYPE_INFO(varo::CParamCursor& cursor) {
    return ReadDetect<Sym>(cursor);
}
int32_t ReadSymbolEncountEnemyConfig_DETECT_TYPE_INFO_LIST_END(varo::CParamCursor& cursor) {
    return SymClose<Sym>(cursor, &Detects<Sym>);
}
int32_t ReadSymbolEncountEnemyConfig_SPEED_TYPE_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return SymOpenList<Sym>(cursor, &Speeds<Sym>, 2);
}
int32_t ReadSymbolEncountEnemyConfig_SPEED_TYPE_INFO(varo::CParamCursor& cursor) {
    return ReadSpeed<Sym>(cursor);
}
int32_t ReadSymbolEncountEnemyConfig_SPEED_TYPE_INFO_LIST_END(varo::CParamCursor& cursor) {
    return SymClose<Sym>(cursor, &Speeds<Sym>);
}
int32_t ReadSymbolEncountEnemyConfig_CHASE_TYPE_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return SymOpenList<Sym>(cursor, &Chases<Sym>, 3);
}
int32_t ReadSymbolEncountEnemyConfig_CHASE_TYPE_INFO(varo::CParamCursor& cursor) {
    return ReadChase<Sym>(cursor);
}
int32_t ReadSymbolEncountEnemyConfig_CHASE_TYPE_INFO_LIST_END(varo::CParamCursor& cursor) {
    return SymClose<Sym>(cursor, &Chases<Sym>);
}

bool LoadEncountEnemyConfig(GDSEncountEnemyConfig* table, uint8_t areaId, const void* data, uint32_t size) {
    // The context type given here must be built on the same table class as the table argument,
    // since SymTargetOf casts the pointer back to it. The tag table must likewise list the readers
    // made for that class.
    return LoadInPlaceTable<EnemyEncountContext<Enc>>(table, areaId, data, size, GetEncountEnemyConfigTagTable(),
                                                      {false, false});
}

bool LoadSymbolEncountEnemyConfig(GDSSymbolEncountEnemyConfig* table, uint8_t areaId, const void* data,
                                  uint32_t size) {
    return LoadInPlaceTable<EnemyEncountContext<Sym>>(table, areaId, data, size,
                                                      GetSymbolEncountEnemyConfigTagTable(), {false, false});
}

varo::ResDataLoadFn GDSEncountEnemyConfig::GetLoadCallback() {
    return &EncountEnemyCallback;
}

varo::ResDataLoadFn GDSSymbolEncountEnemyConfig::GetLoadCallback() {
    return &SymbolEncountEnemyCallback;
}

}  // namespace vesk
