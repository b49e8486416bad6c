// The battle command expansion readers and queries. One running index serves every list: each
// opening resets it, record entries take the record at it and move it on whether or not they are
// taken, and link entries extend the record before it. Closings sort their list once by key.
#include "game/data/battle/battle_cmd_expansion.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/tags/battle_cmd_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Turns the tagged entries of a battle command expansion file into seven record lists of one
// table, then answers lookups by position on them. The load hands this context to every reader
// through the cursor; it carries the table being filled and the running index. The readers go
// through four shared templates that open, fill, link or close whichever list they are given.
// Because the index is shared, one list's entries must all come before the next list opens, and a
// link entry must directly follow its record. Runs between lists are stored as read and checked
// only when a query walks them.
struct ExpansionContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "BattleCmdExpansionContext"_h;
};

// Context and table travel together because the helpers need the index from one and the list from
// the other. Testing the table alone is enough: ExpTargetOf leaves it null whenever the context is
// null, so a true result covers both pointers.
struct ExpTarget {
    ExpansionContext* context;
    GDSBattleCmdExpansion* table;
    explicit operator bool() const { return table != nullptr; }
};

ExpTarget ExpTargetOf(varo::CParamCursor& cursor) {
    ExpansionContext* context = ImageOf<ExpansionContext>(cursor);
    return {context, context != nullptr ? static_cast<GDSBattleCmdExpansion*>(context->table) : nullptr};
}

// The cast down is unchecked, so this callback must be registered only for tables that really are
// GDSBattleCmdExpansion.
bool ExpLoadCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadBattleCmdExpansion(static_cast<GDSBattleCmdExpansion*>(table), areaId, data, size);
}

// The list arrives as a pointer to member, so it can be named before the table is known; it is
// applied only once the target has been tested.
template <class T>
int32_t ExpOpen(varo::CParamCursor& cursor, TRecordList<T> GDSBattleCmdExpansion::*list) {
    ExpTarget t = ExpTargetOf(cursor);
    return t ? OpenList(*t.context, cursor, t.table->*list, kOpenUntestedCount) : 0;
}

// The filler runs only when a record was had. Otherwise the result is 0 and the entry's values
// stay unread. The filler's reads advance the cursor, so the order of its statements is the order
// of the values in the file.
template <class T, class Filler>
int32_t ExpFill(varo::CParamCursor& cursor, TRecordList<T> GDSBattleCmdExpansion::*list, Filler fill) {
    ExpTarget t = ExpTargetOf(cursor);
    T* record = t ? NextRecord(t.context->current, t.table->*list) : nullptr;
    if (record == nullptr) return 0;
    fill(*record);
    return 1;
}

// Differs from ExpFill in taking the last record without moving the index, so several link entries
// in a row extend the same record. With no record before it, the entry is dropped and 0 returned.
template <class T, class Filler>
int32_t ExpLink(varo::CParamCursor& cursor, TRecordList<T> GDSBattleCmdExpansion::*list, Filler fill) {
    ExpTarget t = ExpTargetOf(cursor);
    T* record = t ? LastRecord(t.context->current, t.table->*list) : nullptr;
    if (record == nullptr) return 0;
    fill(*record);
    return 1;
}

// Closing reorders the list, so any link entry for it has to be read before this point.
template <class T>
int32_t ExpClose(varo::CParamCursor& cursor, TRecordList<T> GDSBattleCmdExpansion::*list) {
    ExpTarget t = ExpTargetOf(cursor);
    return t ? CloseUnguarded(t.table->*list) : 0;
}

// Integers type 0, floats type 2, strings type 1 as their CRC-32 (0 for an empty one).
BtlHookParam ExpReadTypedParam(varo::CParamCursor& cursor) {
    // The zeroed start supplies type 0 for the integer case, which sets no type of its own. The
    // integer and the float share storage, so a user must look at the type before picking a
    // member.
    BtlHookParam param{};
    param.present = 1;
    if (cursor.IsFloat()) {
        param.f = cursor.GetFloat();
        param.type = 2;
    } else if (cursor.IsStringValue()) {
        param.i = static_cast<int32_t>(cursor.GetHash());
        param.type = 1;
    } else {
        param.i = cursor.GetInt();
    }
    return param;
}

// The parameters after `fixed` leading values, at most `slots` of them (a longer entry is
// reported and its surplus left unread).
template <uint32_t Slots>
uint8_t ExpReadTypedParams(varo::CParamCursor& cursor, uint32_t fixed, BtlHookParam (&params)[Slots], const char* tag) {
    // The count covers the whole entry, so the caller must already have read exactly `fixed`
    // values. With 2 fixed values and 3 slots, an entry of 4 values gives 2 parameters, one of 6
    // gives 4 and is cut to 3, and one of only 1 gives 0, where a plain unsigned subtraction would
    // wrap round.
    const uint32_t values = cursor.GetCount();
    uint32_t count = values > fixed ? values - fixed : 0;
    if (count > Slots) {
        varo::ReportBadEntry(cursor, "vesk::GDSBattleCmdExpansion: %s gives %u parameters, %u kept", tag, count, Slots);
        count = Slots;
    }
    // Every slot is emptied first, so a second link entry with fewer parameters leaves none of the
    // first one's behind, and unused slots read as not present.
    for (BtlHookParam& param : params) param = {};
    for (uint32_t i = 0; i < count; ++i) params[i] = ExpReadTypedParam(cursor);
    return static_cast<uint8_t>(count);
}

}  // namespace

// ---- Summons ------------------------------------------------------------------------------------

int32_t ReadBattleCmdExpansion_SUMMON_INFO_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    return ExpOpen(cursor, &GDSBattleCmdExpansion::m_summonInfos);
}

int32_t ReadBattleCmdExpansion_SUMMON_INFO_DATA(varo::CParamCursor& cursor) {
    return ExpFill(cursor, &GDSBattleCmdExpansion::m_summonInfos, [&](SummonInfoRecord& r) {
        // Seven values are read unconditionally; the first is the key the closing sorts by and
        // FindSummonInfo searches.
        for (int32_t& value : r.values) value = cursor.GetInt();
        // Values 8 to 11 are optional but positional: a name in value 11 can be given only when
        // the three flags before it are given too. A field whose value is missing is not written.
        if (cursor.HasValue()) r.flag8 = cursor.GetInt() != 0;
        if (cursor.HasValue()) r.flag9 = cursor.GetInt() != 0;
        if (cursor.HasValue()) r.flag10 = cursor.GetInt() != 0;
        if (cursor.HasValue()) r.nameHash = cursor.GetHash();
    });
}

int32_t ReadBattleCmdExpansion_SUMMON_INFO_DATA_SPOT(varo::CParamCursor& cursor) {
    return ExpLink(cursor, &GDSBattleCmdExpansion::m_summonInfos, [&](SummonInfoRecord& r) {
        // These two reads are the 2 fixed values passed to ExpReadTypedParams below; adding or
        // removing one means changing that number as well.
        r.spotByte = static_cast<uint8_t>(cursor.GetInt());
        r.spotFlag = cursor.GetInt() != 0;
        r.spotParamCount = ExpReadTypedParams(cursor, 2, r.spotParams, "SUMMON_INFO_DATA_SPOT");
    });
}

int32_t ReadBattleCmdExpansion_SUMMON_INFO_DATA_UNIQUE(varo::CParamCursor& cursor) {
    return ExpLink(cursor, &GDSBattleCmdExpansion::m_summonInfos, [&](SummonInfoRecord& r) {
        // The hook is bound while loading, so the record holds a function pointer and the name's
        // hash is not kept. That name is the 1 fixed value before the parameters.
        r.hook = BindSummonHook(cursor.GetHash());
        r.hookParamCount = ExpReadTypedParams(cursor, 1, r.hookParams, "SUMMON_INFO_DATA_UNIQUE");
    });
}

int32_t ReadBattleCmdExpansion_SUMMON_INFO_DATA_LIST_END(varo::CParamCursor& cursor) {
    return ExpClose(cursor, &GDSBattleCmdExpansion::m_summonInfos);
}

// This list has no closing reader, so it keeps the file's order. Summon tables point into it by
// position, and sorting it would make their runs name other entries.
int32_t ReadBattleCmdExpansion_SUMMON_TABLE_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    return ExpOpen(cursor, &GDSBattleCmdExpansion::m_summonTableData);
}

int32_t ReadBattleCmdExpansion_SUMMON_TABLE_DATA(varo::CParamCursor& cursor) {
    return ExpFill(cursor, &GDSBattleCmdExpansion::m_summonTableData, [&](SummonTableEntry& r) {
        r.hash1 = cursor.GetHash();
        r.hash2 = cursor.GetHash();
    });
}

int32_t ReadBattleCmdExpansion_SUMMON_TABLE_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return ExpOpen(cursor, &GDSBattleCmdExpansion::m_summonTables);
}

int32_t ReadBattleCmdExpansion_SUMMON_TABLE_INFO(varo::CParamCursor& cursor) {
    return ExpFill(cursor, &GDSBattleCmdExpansion::m_summonTables,
                [&](SummonTableRecord& r) { r.id = cursor.GetInt(); });
}

int32_t ReadBattleCmdExpansion_SUMMON_TABLE_INFO_REF_DATA(varo::CParamCursor& cursor) {
    return ExpLink(cursor, &GDSBattleCmdExpansion::m_summonTables, [&](SummonTableRecord& r) {
        // The run is stored without a check, negative numbers included; GetSummonTableEntry tests
        // it on each access.
        r.firstEntry = cursor.GetInt();
        r.entryCount = cursor.GetInt();
    });
}

int32_t ReadBattleCmdExpansion_SUMMON_TABLE_INFO_LIST_END(varo::CParamCursor& cursor) {
    return ExpClose(cursor, &GDSBattleCmdExpansion::m_summonTables);
}

// ---- Input conditions ---------------------------------------------------------------------------

int32_t ReadBattleCmdExpansion_BTL_CMD_INPUT_COND_COND_LIST_BEG(varo::CParamCursor& cursor) {
    // Like the summon table entries, these conditions stay in file order, since the input
    // condition sets reach them by position.
    return ExpOpen(cursor, &GDSBattleCmdExpansion::m_inputCondConds);
}

int32_t ReadBattleCmdExpansion_BTL_CMD_INPUT_COND_COND(varo::CParamCursor& cursor) {
    return ExpFill(cursor, &GDSBattleCmdExpansion::m_inputCondConds, [&](InputCondCondRecord& r) {
        r.value1 = cursor.GetInt();
        r.value2 = cursor.GetInt();
        // Numbers only: a string ends the parameters without being read.
        for (BtlHookParam& param : r.params) {
            // The first missing or non-numeric value ends the loop, so filled slots are contiguous
            // from slot 0. No count is stored; a filled slot is told by its present flag.
            if (!cursor.HasValue() || !cursor.IsNumber()) break;
            // The inner braces set the union's integer member, followed by type 0 and the present
            // flag.
            param = {{cursor.GetInt()}, 0, 1};
        }
    });
}

int32_t ReadBattleCmdExpansion_BTL_CMD_INPUT_COND_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    return ExpOpen(cursor, &GDSBattleCmdExpansion::m_inputConds);
}

int32_t ReadBattleCmdExpansion_BTL_CMD_INPUT_COND_DATA(varo::CParamCursor& cursor) {
    return ExpFill(cursor, &GDSBattleCmdExpansion::m_inputConds, [&](InputCondRecord& r) { r.id = cursor.GetInt(); });
}

int32_t ReadBattleCmdExpansion_BTL_CMD_INPUT_COND_DATA_REF_COND(varo::CParamCursor& cursor) {
    return ExpLink(cursor, &GDSBattleCmdExpansion::m_inputConds, [&](InputCondRecord& r) {
        // Both numbers are kept in 16 bits, so a run can start no further than position 65535 and
        // hold no more than 65535 conditions.
        r.firstCond = static_cast<uint16_t>(cursor.GetInt());
        r.condCount = static_cast<uint16_t>(cursor.GetInt());
    });
}

int32_t ReadBattleCmdExpansion_BTL_CMD_INPUT_COND_DATA_LIST_END(varo::CParamCursor& cursor) {
    return ExpClose(cursor, &GDSBattleCmdExpansion::m_inputConds);
}

// ---- Reaction levels and avoid areas ------------------------------------------------------------

int32_t ReadBattleCmdExpansion_BTL_CMD_REACT_LV_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return ExpOpen(cursor, &GDSBattleCmdExpansion::m_reactLevels);
}

int32_t ReadBattleCmdExpansion_BTL_CMD_REACT_LV_INFO(varo::CParamCursor& cursor) {
    return ExpFill(cursor, &GDSBattleCmdExpansion::m_reactLevels, [&](ReactLevelRow& r) {
        r.key = static_cast<uint8_t>(cursor.GetInt());
        // The six levels follow the key in column order: column 1 lands in levels[0] and column 6
        // in levels[5].
        for (uint8_t& level : r.levels) level = static_cast<uint8_t>(cursor.GetInt());
    });
}

int32_t ReadBattleCmdExpansion_BTL_CMD_REACT_LV_INFO_LIST_END(varo::CParamCursor& cursor) {
    return ExpClose(cursor, &GDSBattleCmdExpansion::m_reactLevels);
}

int32_t ReadBattleCmdExpansion_BTL_CMD_AVOID_AREA_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return ExpOpen(cursor, &GDSBattleCmdExpansion::m_avoidAreas);
}

int32_t ReadBattleCmdExpansion_BTL_CMD_AVOID_AREA_INFO(varo::CParamCursor& cursor) {
    return ExpFill(cursor, &GDSBattleCmdExpansion::m_avoidAreas, [&](AvoidAreaRecord& r) {
        r.nameHash = cursor.GetHash();
        r.value2 = static_cast<uint8_t>(cursor.GetInt());
        r.value3 = cursor.GetFloat();
        r.value4 = static_cast<uint8_t>(cursor.GetInt());
        for (float& v : r.values5to7) v = cursor.GetFloat();
        for (float& v : r.values8to10) v = cursor.GetFloat();
        r.flag11 = cursor.GetInt() != 0;
        r.flag12 = cursor.GetInt() != 0;
        r.flag13 = cursor.GetInt() != 0;
        r.value14 = cursor.GetFloat();
        // Only this last value may be left out, which reads as false; the fourteen before it are
        // read without asking whether they are there.
        r.flag15 = cursor.HasValue() && cursor.GetInt() != 0;
    });
}

int32_t ReadBattleCmdExpansion_BTL_CMD_AVOID_AREA_INFO_LIST_END(varo::CParamCursor& cursor) {
    return ExpClose(cursor, &GDSBattleCmdExpansion::m_avoidAreas);
}

// ---- Table --------------------------------------------------------------------------------------

void GDSBattleCmdExpansion::ClearLists() {
    // All seven lists of the class are cleared here; a list added to the class needs its own line,
    // or it would outlast the clearing.
    m_summonInfos.Clear();
    m_summonTableData.Clear();
    m_summonTables.Clear();
    m_inputCondConds.Clear();
    m_inputConds.Clear();
    m_reactLevels.Clear();
    m_avoidAreas.Clear();
}

const SummonTableEntry* GDSBattleCmdExpansion::GetSummonTableEntry(const SummonTableRecord& table, uint32_t n) const {
    // A negative count is refused first, because cast to unsigned it would become a huge limit and
    // let almost any n through.
    if (table.entryCount < 0 || n >= static_cast<uint32_t>(table.entryCount)) return nullptr;
    // The sum is made in 64 bits, as a first entry near INT32_MAX plus n would overflow 32. For a
    // run starting at 10 with 3 entries, n of 0 to 2 gives positions 10 to 12, and n of 3 was
    // already turned away.
    const int64_t position = int64_t{table.firstEntry} + n;
    return position >= 0 && position <= INT32_MAX ? m_summonTableData.At(static_cast<int32_t>(position)) : nullptr;
}

const InputCondCondRecord* GDSBattleCmdExpansion::GetInputCondCond(const InputCondRecord& set, uint32_t n) const {
    if (n >= set.condCount) return nullptr;
    // No wider type is needed here: the start is at most 65535 and n at most 65534, so the sum
    // stays far below the 32-bit limit.
    return m_inputCondConds.At(int32_t{set.firstCond} + static_cast<int32_t>(n));
}

uint8_t GDSBattleCmdExpansion::GetReactLevel(uint32_t row, uint32_t column) const {
    if (!IsLoaded() || row == 0 || column == 0 || column > 6) return 0;
    // The row is a position in the key-sorted list, not a key, unlike in FindReactLevel. With keys
    // 0, 1 and 3, row 2 gives the record of key 3. Rows from 0x80000000 up would turn negative in
    // the cast, so they are replaced by the largest position, which lies past the list.
    const ReactLevelRow* record = m_reactLevels.At(static_cast<int32_t>(row < 0x80000000u ? row : 0x7FFFFFFF));
    return record != nullptr ? record->levels[column - 1] : 0;
}

bool LoadBattleCmdExpansion(GDSBattleCmdExpansion* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadInPlaceTable<ExpansionContext>(table, areaId, data, size, GetBattleCmdExpansionTagTable(),
                                              {false, false});
}

// The callback has internal linkage, so code outside this source file gets its address through
// here.
varo::ResDataLoadFn GDSBattleCmdExpansion::GetLoadCallback() {
    return &ExpLoadCallback;
}

}  // namespace vesk
