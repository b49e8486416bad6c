// The battle command readers and queries. The file fills the table in place: the command list
// opens the base, STEFF and hit lists with it, and each base, STEFF or hit entry extends the last
// command read. The STEFF list is sized so that every STEFF entry of the file finds a record
// (commands may have several), never fewer than the command count plus a count the file declares
// before the list opens. Counts derived from an entry's value count are cut to the record's slots,
// and every run stored as a pointer carries how many records lie behind it in its list.
#include "game/data/battle/battle_cmd.h"

#include <algorithm>

#include "engine/config/cfg_format.h"
#include "engine/config/cfg_reader.h"
#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/tags/battle_cmd_tags.h"
#include "game/data/table_query.h"

namespace vesk {
namespace {
using varo::operator""_h;

// State carried from entry to entry while one file loads. Each index names the next free record of
// its list, so the record a follow-up entry extends lies one before it. The base index also
// addresses the hit attribute list, which runs parallel to the bases. Lists without an index of
// their own move through the shared one, so only one of them can be in progress at a time.
struct BattleCmdContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "BattleCmdContext"_h;
    // TableImage::current is the running index shared by the combo, charge, change-command and
    // level effect data lists.
    int32_t command = 0;
    // The combo that info entries attach to, as a position in the combo list. It is -1 from the
    // opening of the list until its first combo is read, so an info list that arrives before any
    // combo has no parent and is refused.
    int32_t comboParent = -1;
    int32_t comboInfo = 0;
    int32_t base = 0;
    int32_t steff = 0;
    int32_t hit = 0;
    int32_t funya = 0;
    int32_t trance = 0;
    int32_t levelInfo = 0;
    // Added to the command count when the STEFF list is sized. It takes effect only if the
    // declaring entry comes before the command list opens, as the size is worked out there once.
    int32_t declaredSteffs = 0;  // "BTL_CMD_DATA_STEFF_NUM"
};

// The context and its table together, so that a reader needs a single test. The table pointer is
// taken from the context, so a target that tests true has a valid context as well.
struct CmdTarget {
    BattleCmdContext* context;
    GDSBattleCmd* table;
    explicit operator bool() const { return table != nullptr; }
};

// Almost every reader starts here. If the cursor yields no context of this kind, both pointers are
// null and the reader returns 0 without reading a value.
CmdTarget CmdTargetOf(varo::CParamCursor& cursor) {
    BattleCmdContext* context = ImageOf<BattleCmdContext>(cursor);
    return {context, context != nullptr ? static_cast<GDSBattleCmd*>(context->table) : nullptr};
}

// Adapter with the signature the resource system calls. The downcast is unchecked, so the callback
// may be used only with resources that really are GDSBattleCmd objects.
bool LoadBattleCmdCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadBattleCmd(static_cast<GDSBattleCmd*>(table), areaId, data, size);
}

// A typed value: integers type 0, floats type 2; a string is passed over and leaves the slot 0.
BtlCmdParam CmdReadParam(varo::CParamCursor& cursor) {
    BtlCmdParam param{};
    if (cursor.IsFloat()) {
        param.f = cursor.GetFloat();
        param.type = 2;
    } else if (cursor.IsInt()) {
        param.i = cursor.GetInt();
    } else {
        cursor.Skip();
    }
    return param;
}

// The number of typed values after `fixed` leading ones, cut to `slots` (reported when cut).
uint32_t CmdParamCount(varo::CParamCursor& cursor, uint32_t fixed, uint32_t slots, const char* tag) {
    const uint32_t values = cursor.GetCount();
    // The subtraction is unsigned. Without the test an entry shorter than its fixed part, say 1
    // value against 2, would wrap to a huge count.
    const uint32_t count = values > fixed ? values - fixed : 0;
    if (count > slots) {
        varo::ReportBadEntry(cursor, "vesk::GDSBattleCmd: %s gives %u parameters, %u kept", tag, count, slots);
        return slots;
    }
    return count;
}

// A zero-filled list of `count` records taken with the command list (none for a count below 1).
template <class T>
void CmdOpenFixed(GDSBattleCmd& table, TRecordList<T>& list, int64_t count) {
    // The count is tested while still 64 bits wide and narrowed only after it passes. A refused
    // count gives no block, and the list then gets a count of 0, so block and count always agree.
    T* block =
        ListCountFits(count, sizeof(T)) ? AllocateRecords<T>(&table, static_cast<int32_t>(count)) : nullptr;
    list.Init(block, block != nullptr ? static_cast<uint32_t>(count) : 0);
}

// Records reachable from position `first` of a list of `listCount` for a run of `count`.
uint32_t CmdReachable(int32_t first, int32_t count, uint32_t listCount) {
    // The tests come first so that the subtraction below cannot wrap. A run of 5 from position 8
    // in a list of 10 gives min(5, 2) = 2 records; a run starting at 10 gives 0.
    if (first < 0 || count <= 0 || static_cast<uint32_t>(first) >= listCount) return 0;
    return std::min<uint32_t>(static_cast<uint32_t>(count), listCount - static_cast<uint32_t>(first));
}

// A "_REF_" entry that links the last record of `list` to a run of `target`.
template <class Record, class Linked>
int32_t CmdLinkRun(varo::CParamCursor& cursor, TRecordList<Record> GDSBattleCmd::*list,
                TRecordList<Linked> GDSBattleCmd::*target) {
    // The entry holds the first index, then the count. Pointer and reachable count are taken from
    // the target list as it stands now, so that list must already be open when the link is read.
    // Queries walk by the reachable count, while the count from the file is kept as written.
    CmdTarget t = CmdTargetOf(cursor);
    Record* record = t ? LastRecord(t.context->current, t.table->*list) : nullptr;
    if (record == nullptr) return 0;
    record->firstIndex = cursor.GetInt();
    record->count = cursor.GetInt();
    // The pointer goes straight into the target list's block, so it is valid only as long as that
    // block stays where it is.
    record->first = (t.table->*target).At(record->firstIndex);
    record->reachable = CmdReachable(record->firstIndex, record->count, (t.table->*target).GetCount());
    return 1;
}

// Opens a list that runs on the shared index. Entries that extend its last record must be read
// before another such list opens, because from then on the index belongs to the new list.
template <class T>
int32_t CmdOpenShared(varo::CParamCursor& cursor, TRecordList<T> GDSBattleCmd::*list, uint32_t form = 0) {
    CmdTarget t = CmdTargetOf(cursor);
    return t ? OpenList(*t.context, cursor, t.table->*list, form) : 0;
}

// Opens a list with an index of its own, which restarts at 0.
template <class T>
int32_t CmdOpenOwn(varo::CParamCursor& cursor, TRecordList<T> GDSBattleCmd::*list, int32_t BattleCmdContext::*index) {
    CmdTarget t = CmdTargetOf(cursor);
    if (!t) return 0;
    // The list's own index is reset here, and the flag passed below keeps the opening from
    // resetting the shared one, so a shared list's position is not disturbed.
    t.context->*index = 0;
    return OpenList(*t.context, cursor, t.table->*list, kOpenNoIndexReset);
}

// Advance-on-success: the record at the index, filled by `fill`, then the index moves on.
template <class T, class Filler>
int32_t CmdFillNext(varo::CParamCursor& cursor, TRecordList<T> GDSBattleCmd::*list, int32_t BattleCmdContext::*index,
                 Filler fill) {
    CmdTarget t = CmdTargetOf(cursor);
    if (!t) return 0;
    // A reference, so the increment at the end moves the index inside the context. A null index
    // pointer selects the shared one.
    int32_t& position = index != nullptr ? t.context->*index : t.context->current;
    T* record = RecordAt(position, t.table->*list);
    // A full or unopened list ends here: the filler does not run, nothing is read from the entry
    // and the index stays put.
    if (record == nullptr) return 0;
    *record = {};
    // The record was cleared just above, so a filler sets only what the entry provides and an
    // optional value that is absent keeps its initial state. The index moves after the filler,
    // which therefore still sees the position of the record it is filling.
    fill(*record);
    ++position;
    return 1;
}

// Values of a command whose entry stops early. The indices start at -1 because 0 is a real
// position; GetSteff, for one, takes a negative first index as no STEFF at all. It expects a
// freshly cleared record and touches only the fields whose default is not zero.
void CmdSetCommandDefaults(BtlCmdRecord& r) {
    r.baseIndex = r.firstSteffIndex = r.hitIndex = -1;
    r.attackDistance = -1.0f;
    r.value12 = -1.0f;
    r.value18 = 1.0f;
    r.value25 = 0.2f;
}

// The case number is the position of the value in the entry, counted from 1, so 7 is the first
// value after the command's fixed part and the optional effect id. Each case reads exactly one
// value; one that read none would shift all values after it.
void CmdReadCommandValue(varo::CParamCursor& cursor, BtlCmdRecord& r, int32_t value) {
    switch (value) {
        case 7: r.cmdType = static_cast<uint8_t>(cursor.GetInt()); break;
        case 8: r.category = static_cast<uint8_t>(cursor.GetInt()); break;
        case 9: r.attackDistance = cursor.GetFloat(); break;
        case 10: r.approachMoveId = cursor.GetInt(); break;
        case 11: r.value11 = cursor.GetFloat(); break;
        case 12: r.value12 = cursor.GetFloat(); break;
        case 13: r.value13 = static_cast<uint8_t>(cursor.GetInt()); break;
        case 14: r.value14 = cursor.GetInt(); break;
        case 15: r.value15 = cursor.GetInt(); break;
        case 16: r.value16 = cursor.GetInt(); break;
        case 17: r.value17 = static_cast<uint8_t>(cursor.GetInt()); break;
        case 18: r.value18 = cursor.GetFloat(); break;
        case 19: r.flag19 = cursor.GetInt() != 0; break;
        // One value spreads over two flags: 1 sets the first, 2 sets the second, and anything else
        // leaves both false. They are never true together.
        case 20: {
            const int32_t v = cursor.GetInt();
            r.value20Is1 = v == 1;
            r.value20Is2 = v == 2;
            break;
        }
        case 21: r.value21 = cursor.GetInt(); break;
        case 22: r.flag22 = cursor.GetInt() != 0; break;
        case 23: r.value23 = static_cast<uint16_t>(cursor.GetInt()); break;
        case 24: r.value24 = cursor.GetInt(); break;
        case 25: r.value25 = cursor.GetFloat(); break;
        case 26: r.followUpCmd = cursor.GetInt(); break;
        // Clamped to 0 to 3 before it is narrowed to a byte: -1 becomes 0 and 9 becomes 3.
        // Narrowing first would turn -1 into 255 and so into 3.
        case 27: {
            const int32_t index = cursor.GetInt();
            r.aimIndex = static_cast<uint8_t>(index < 0 ? 0 : index > 3 ? 3 : index);
            break;
        }
        case 28: r.releaseCmd = cursor.GetInt(); break;
        case 29: r.releaseHighlight = cursor.GetInt() != 0 ? 1 : 0; break;
        case 30: {
            const float delay = cursor.GetFloat();
            r.deathDelay = delay > 0.0f ? delay : 0.0f;  // a negative or NaN delay is none
            break;
        }
        default: break;
    }
}

// The trailing values of a base entry, each read while values remain: flag bits 2 to 17 and the
// named fields between them, in file order.
enum CmdBaseStep : uint8_t {
    // Named steps start at 100 to stay clear of the flag steps, whose number is also the bit they
    // set. A new named step needs a case in CmdReadBaseStep, or it would fall to the default there
    // and be used as a shift count.
    kCmdIntA = 100,
    kCmdIntB,
    kCmdCapped,
    kCmdByteC,
    kCmdFlagE,
    kCmdFlagF,
    kCmdFloatG,
    kCmdByteD,
    kCmdByteJ,
    kCmdFloatH,
    kCmdByteI,
};
// The order is the file format: moving or removing an item reassigns every value after it. There
// are 27 steps, 16 flag bits and 11 named fields. They follow 17 leading values, so value 18 goes
// to intA, 19 and 20 to flag bits 2 and 3, and 21 to intB.
constexpr uint8_t kCmdBaseSteps[] = {kCmdIntA, 2,  3,  kCmdIntB, 4,  5,      kCmdCapped, 6,      7,       8,      9,  kCmdByteC, 10, 11,
                                  kCmdFlagE, kCmdFlagF, kCmdFloatG, 12, 13, 14, kCmdByteD, 15, kCmdByteJ, kCmdFloatH, kCmdByteI, 16, 17};

// Reads one value for whichever step is given. Flag bits are only ever set, never cleared, so the
// record must have been zeroed before the first step.
void CmdReadBaseStep(varo::CParamCursor& cursor, BtlCmdBaseRecord& b, uint8_t step) {
    switch (step) {
        case kCmdIntA: b.intA = cursor.GetInt(); break;
        case kCmdIntB: b.intB = cursor.GetInt(); break;
        case kCmdCapped: {
            // Narrowed to a byte first, then everything above 5 becomes 6: 4 stays 4, while 6 and
            // 200 both give 6. ReadBtlHitAttr copies the result as it is and relies on this limit.
            const auto v = static_cast<uint8_t>(cursor.GetInt());
            b.cappedByte = v > 5 ? 6 : v;
            break;
        }
        case kCmdByteC: b.byteC = static_cast<uint8_t>(cursor.GetInt()); break;
        case kCmdFlagE: b.flagE = cursor.GetInt() != 0; break;
        case kCmdFlagF: b.flagF = cursor.GetInt() != 0; break;
        case kCmdFloatG: b.floatG = cursor.GetFloat(); break;
        case kCmdByteD: b.byteD = static_cast<uint8_t>(cursor.GetInt()); break;
        case kCmdByteJ: b.byteJ = static_cast<uint8_t>(cursor.GetInt()); break;
        case kCmdFloatH: b.floatH = cursor.GetFloat(); break;
        case kCmdByteI: b.byteI = static_cast<uint8_t>(cursor.GetInt()); break;
        default:
            // The step number is the bit: step 4 with a nonzero value sets 0x10. A zero value is
            // still consumed, so the next step reads the right one.
            if (cursor.GetInt() != 0) b.flags |= 1u << step;
            break;
    }
}

}  // namespace

// ---- Commands, bases, STEFFs and hits -----------------------------------------------------------

int32_t ReadBattleCmd_BTL_CMD_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    CmdTarget t = CmdTargetOf(cursor);
    if (!t) return 0;
    BattleCmdContext& c = *t.context;
    c.command = c.base = c.steff = c.hit = 0;
    // Peeked rather than read, since OpenList takes the count from the cursor itself and the sizes
    // below need the same number.
    const int64_t count = cursor.PeekInt();
    // If the command list cannot be opened, none of the dependent lists is opened either, and
    // later base, STEFF and hit entries find no command to extend.
    if (OpenList(c, cursor, t.table->m_commands, kOpenNoIndexReset | kOpenRefusingCount) == 0) return 0;
    OpenIndexBlock(c, cursor, t.table->m_commands);
    CmdOpenFixed(*t.table, t.table->m_bases, count);
    CmdOpenFixed(*t.table, t.table->m_hitAttrs, count);
    CmdOpenFixed(*t.table, t.table->m_hits, count);
    // The sum is made in 64 bits, so two large counts cannot overflow, and a negative declaration
    // counts as none. With 100 commands, 40 declared and 180 entries in the file, the list gets
    // max(140, 180) = 180 records.
    const int64_t declared = count + std::max(c.declaredSteffs, 0);
    CmdOpenFixed(*t.table, t.table->m_steffs, std::max<int64_t>(declared, t.table->m_steffEntriesInFile));
    c.steff = 0;
    return 1;
}

// The defaults go in before any value is read, so an entry may end anywhere after its fixed part.
int32_t ReadBattleCmd_BTL_CMD_DATA(varo::CParamCursor& cursor) {
    return CmdFillNext(cursor, &GDSBattleCmd::m_commands, &BattleCmdContext::command, [&](BtlCmdRecord& r) {
        CmdSetCommandDefaults(r);
        r.cmdId = cursor.GetInt();
        r.value2 = static_cast<uint8_t>(cursor.GetInt());
        r.value3 = static_cast<uint8_t>(cursor.GetInt());
        r.value4 = static_cast<uint8_t>(cursor.GetInt());
        const int32_t second = cursor.GetInt();
        // A second id of 0 means the command's own id, so the field is 0 only if the command id is
        // 0 too.
        r.secondId = second != 0 ? second : r.cmdId;
        // The sixth value is optional. Left out, the effect id stays 0, and the end of the Funya
        // effect list then gives the command the default effect.
        if (cursor.GetCount() > 5) r.funyaEffectId = cursor.GetInt();
        for (int32_t value = 7; value <= 30 && cursor.HasValue(); ++value) CmdReadCommandValue(cursor, r, value);
    });
}

int32_t ReadBattleCmd_BTL_CMD_DATA_LIST_END(varo::CParamCursor&) {
    return 1;  // the command list stays in file order; its index block is sorted by the file
}

int32_t ReadBattleCmd_BTL_CMD_DATA_STEFF_NUM(varo::CParamCursor& cursor) {
    CmdTarget t = CmdTargetOf(cursor);
    if (!t) return 0;
    // A count declared for the list still to open; the running STEFF position is left alone so
    // that a late declaration cannot make STEFF entries overwrite or skip records.
    t.context->declaredSteffs = cursor.GetInt();
    return 1;
}

// One entry fills three records: the base, the hit attributes at the same position, and the
// command's first STEFF. All of them are looked up before anything is written, so an entry that
// lacks one changes nothing.
int32_t ReadBattleCmd_BTL_CMD_DATA_BASE(varo::CParamCursor& cursor) {
    CmdTarget t = CmdTargetOf(cursor);
    if (!t) return 0;
    BattleCmdContext& c = *t.context;
    BtlCmdRecord* cmd = LastRecord(c.command, t.table->m_commands);
    BtlCmdBaseRecord* base = t.table->m_bases.At(c.base);
    // Needed even when the STEFF id turns out to be 0, as the values are read into it before that
    // is known. This is why the sizing pass counts every base entry.
    BtlCmdSteffRecord* steff = t.table->m_steffs.At(c.steff);
    BTL_HIT_ATTR* attr = t.table->m_hitAttrs.At(c.base);
    if (cmd == nullptr || base == nullptr || steff == nullptr || attr == nullptr) return 0;
    *base = {};
    *steff = {};
    steff->steffId = cursor.GetInt();
    base->value2 = steff->byteValue = static_cast<uint8_t>(cursor.GetInt());
    // These three are always read as integers, unlike the parameters of a STEFF entry, which keep
    // the type found in the file.
    for (uint32_t i = 0; i < 3; ++i) steff->params[i] = {{cursor.GetInt()}, 0};
    steff->paramCount = 3;
    base->value6 = static_cast<uint8_t>(cursor.GetInt());
    base->value7 = static_cast<uint16_t>(cursor.GetInt());
    base->value8 = cursor.GetInt() != 0;
    base->value9 = static_cast<uint16_t>(cursor.GetInt());
    base->value10 = static_cast<uint16_t>(cursor.GetInt());
    base->value11 = static_cast<uint16_t>(cursor.GetInt());
    base->value12 = cursor.GetFloat();
    base->value13 = static_cast<uint8_t>(cursor.GetInt());
    base->value14 = static_cast<uint8_t>(cursor.GetInt());
    // The fourteen values above are fixed, so more than 14 means that a fifteenth is present.
    // Otherwise value15 stays 0.
    if (cursor.GetCount() > 14) base->value15 = static_cast<uint16_t>(cursor.GetInt());
    // Flag bits 0 and 1 are read without asking whether values remain; only the steps in the table
    // are optional.
    CmdReadBaseStep(cursor, *base, 0);
    CmdReadBaseStep(cursor, *base, 1);
    for (uint8_t step : kCmdBaseSteps) {
        if (!cursor.HasValue()) break;
        CmdReadBaseStep(cursor, *base, step);
    }
    // Must come after the steps, because the attributes copy flags, intA, floatG and other fields
    // that the steps fill.
    ReadBtlHitAttr(*base, *cmd, *attr);
    cmd->baseIndex = static_cast<int16_t>(c.base);
    // With an id of 0 the STEFF position does not move, so the next base or STEFF entry overwrites
    // the record just written and the command's STEFF run stays empty.
    if (steff->steffId != 0) {
        cmd->firstSteffIndex = static_cast<int16_t>(c.steff);
        ++cmd->steffCount;
        ++c.steff;
    }
    ++c.base;
    return 1;
}

// Adds to the run of the last command. STEFF records are handed out in file order, so a command's
// run is unbroken: a base that took record 7 and two STEFF entries after it give first index 7 and
// count 3.
int32_t ReadBattleCmd_BTL_CMD_DATA_STEFF(varo::CParamCursor& cursor) {
    CmdTarget t = CmdTargetOf(cursor);
    if (!t) return 0;
    BattleCmdContext& c = *t.context;
    BtlCmdRecord* cmd = LastRecord(c.command, t.table->m_commands);
    BtlCmdSteffRecord* steff = t.table->m_steffs.At(c.steff);
    if (cmd == nullptr || steff == nullptr) return 0;
    *steff = {};
    const uint32_t count = CmdParamCount(cursor, 2, kBtlSteffParamSlots, "BTL_CMD_DATA_STEFF");
    // The byte comes first and the id second, the reverse of a base entry.
    steff->byteValue = static_cast<uint8_t>(cursor.GetInt());
    steff->steffId = cursor.GetInt();
    for (uint32_t i = 0; i < count; ++i) steff->params[i] = CmdReadParam(cursor);
    steff->paramCount = static_cast<uint8_t>(count);
    // Only the first STEFF of a command sets the start of the run. If the base entry already
    // supplied one, its index stands.
    if (cmd->steffCount == 0) cmd->firstSteffIndex = static_cast<int16_t>(c.steff);
    ++cmd->steffCount;
    ++c.steff;
    return 1;
}

int32_t ReadBattleCmd_BTL_CMD_DATA_HIT(varo::CParamCursor& cursor) {
    CmdTarget t = CmdTargetOf(cursor);
    if (!t) return 0;
    BattleCmdContext& c = *t.context;
    BtlCmdRecord* cmd = LastRecord(c.command, t.table->m_commands);
    BtlCmdHitRecord* hit = t.table->m_hits.At(c.hit);
    if (cmd == nullptr || hit == nullptr) return 0;
    *hit = {};
    hit->hitId = cursor.GetInt();
    // Pairs of kind and parameter, ended by a kind of 0 or by the last slot. The values 12, 3, 50,
    // 4, 1.5, 0 give hit id 12, kinds 3 and 4, an integer 50, a float 1.5 and a kind count of 2.
    for (uint32_t g = 0; g < kBtlHitKindSlots; ++g) {
        hit->kinds[g] = static_cast<uint8_t>(cursor.GetInt());
        if (hit->kinds[g] == 0) break;
        hit->params[g] = CmdReadParam(cursor);
        ++hit->kindCount;
    }
    // The command holds a single hit index, so a further hit entry for the same command takes its
    // place.
    cmd->hitIndex = static_cast<int16_t>(c.hit);
    ++c.hit;
    return 1;
}

// ---- Combos -------------------------------------------------------------------------------------

int32_t ReadBattleCmd_BTL_COMBO_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    CmdTarget t = CmdTargetOf(cursor);
    // Reset before the list opens, so infos cannot attach to a position left over from an earlier
    // combo list.
    if (t) t.context->comboParent = -1;
    return CmdOpenShared(cursor, &GDSBattleCmd::m_combos);
}

int32_t ReadBattleCmd_BTL_COMBO_DATA(varo::CParamCursor& cursor) {
    CmdTarget t = CmdTargetOf(cursor);
    if (!t) return 0;
    // Taken before NextRecord moves the shared index on. Info entries then find the combo by
    // position, without depending on where that index stands.
    t.context->comboParent = t.context->current;
    BtlComboRecord* combo = NextRecord(t.context->current, t.table->m_combos);
    if (combo == nullptr) return 0;
    *combo = {};
    combo->comboId = cursor.GetInt();
    return 1;
}

int32_t ReadBattleCmd_BTL_COMBO_DATA_LIST_END(varo::CParamCursor& cursor) {
    CmdTarget t = CmdTargetOf(cursor);
    return t ? CloseUnguarded(t.table->m_combos) : 0;
}

// Infos are not a table list: each combo gets an array of its own, sized by this entry. With a
// count of 0, a negative one or one that is refused, the array stays null and the info entries
// that follow return 0.
int32_t ReadBattleCmd_BTL_COMBO_DATA_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    CmdTarget t = CmdTargetOf(cursor);
    if (!t) return 0;
    const int32_t count = cursor.GetInt();
    BtlComboRecord* combo = t.table->m_combos.At(t.context->comboParent);
    if (combo == nullptr) return 0;
    combo->infos = nullptr;
    if (count > 0) {
        if (ListCountFits(count, sizeof(BtlComboInfo))) {
            combo->infos = AllocateRecords<BtlComboInfo>(t.table, count);
        } else {
            varo::ReportBadEntry(cursor, "vesk::GDSBattleCmd: combo info count %d refused", count);
        }
    }
    combo->infoCount = combo->infos != nullptr ? static_cast<uint8_t>(count) : 0;
    // The position counts within the current combo only, so it restarts with each combo's info
    // list.
    t.context->comboInfo = 0;
    return 1;
}

int32_t ReadBattleCmd_BTL_COMBO_DATA_INFO(varo::CParamCursor& cursor) {
    CmdTarget t = CmdTargetOf(cursor);
    BtlComboRecord* combo = t ? t.table->m_combos.At(t.context->comboParent) : nullptr;
    // Infos beyond the count the list announced are refused, which keeps writes inside the
    // allocated array.
    if (combo == nullptr || combo->infos == nullptr || t.context->comboInfo >= combo->infoCount) return 0;
    BtlComboInfo& info = combo->infos[t.context->comboInfo++];
    info = {};
    info.resultId = cursor.GetInt();
    info.condition = ReadCondition(*t.context, cursor);
    if (cursor.GetCount() > 2) info.matchValue = cursor.GetInt();
    return 1;
}

int32_t ReadBattleCmd_BTL_COMBO_DATA_INFO_CND_DATA(varo::CParamCursor& cursor) {
    CmdTarget t = CmdTargetOf(cursor);
    BtlComboRecord* combo = t ? t.table->m_combos.At(t.context->comboParent) : nullptr;
    // The info reader has already moved past its record, so the hook belongs to the one before. If
    // no info has been read yet the index is -1 and the entry is refused.
    const int32_t index = t ? t.context->comboInfo - 1 : -1;
    if (combo == nullptr || combo->infos == nullptr || index < 0 || index >= combo->infoCount) return 0;
    BtlComboInfo& info = combo->infos[index];
    const uint32_t count = CmdParamCount(cursor, 1, kBtlComboHookParamSlots, "BTL_COMBO_DATA_INFO_CND_DATA");
    // The first value is the hook's id, resolved to a bound hook once at load time.
    info.hook = BindBattleHook(static_cast<uint32_t>(cursor.GetInt()));
    for (uint32_t i = 0; i < kBtlComboHookParamSlots; ++i) info.params[i] = {};
    for (uint32_t i = 0; i < count; ++i) {
        // Asked before CmdReadParam, which consumes the value. A string leaves its slot cleared,
        // without the closing 1 that marks a number, yet it still counts in paramCount so that
        // later parameters keep their positions.
        const bool number = cursor.IsNumber();
        const BtlCmdParam param = CmdReadParam(cursor);
        if (number) info.params[i] = {{param.i}, param.type, 1};
    }
    info.paramCount = count;
    return 1;
}

int32_t ReadBattleCmd_BTL_COMBO_DATA_INFO_LIST_END(varo::CParamCursor&) {
    return 1;
}

// ---- Charges and Funya effects ------------------------------------------------------------------

int32_t ReadBattleCmd_BTL_CHARGE_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return CmdOpenShared(cursor, &GDSBattleCmd::m_chargeInfos);
}

int32_t ReadBattleCmd_BTL_CHARGE_INFO(varo::CParamCursor& cursor) {
    return CmdFillNext(cursor, &GDSBattleCmd::m_chargeInfos, nullptr, [&](BtlChargeInfo& r) {
        r.value1 = cursor.GetInt();
        r.value2 = cursor.GetFloat();
    });
}

int32_t ReadBattleCmd_BTL_CHARGE_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    return CmdOpenShared(cursor, &GDSBattleCmd::m_charges);
}

int32_t ReadBattleCmd_BTL_CHARGE_DATA(varo::CParamCursor& cursor) {
    return CmdFillNext(cursor, &GDSBattleCmd::m_charges, nullptr,
                    [&](BtlChargeRecord& r) {
                        r.chargeId = cursor.GetInt();
                        r.flag = cursor.HasValue() ? static_cast<uint8_t>(cursor.GetInt()) : 0;
                    });
}

// Stores only numbers, so the info list may be read before or after the charges. The range is
// checked at query time in GetChargeInfo.
int32_t ReadBattleCmd_BTL_CHARGE_DATA_REF_INFO(varo::CParamCursor& cursor) {
    CmdTarget t = CmdTargetOf(cursor);
    BtlChargeRecord* charge = t ? LastRecord(t.context->current, t.table->m_charges) : nullptr;
    if (charge == nullptr) return 0;
    charge->firstInfo = static_cast<uint16_t>(cursor.GetInt());
    charge->infoCount = static_cast<uint16_t>(cursor.GetInt());
    return 1;
}

int32_t ReadBattleCmd_BTL_FUNYA_EFF_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    return CmdOpenOwn(cursor, &GDSBattleCmd::m_funyaEffects, &BattleCmdContext::funya);
}

int32_t ReadBattleCmd_BTL_FUNYA_EFF_DATA(varo::CParamCursor& cursor) {
    return CmdFillNext(cursor, &GDSBattleCmd::m_funyaEffects, &BattleCmdContext::funya, [&](BtlFunyaEffRecord& r) {
        r.id = cursor.GetInt();
        r.value2 = static_cast<uint16_t>(cursor.GetInt());
        r.value3 = static_cast<uint8_t>(cursor.GetInt());
        r.value4 = static_cast<uint8_t>(cursor.GetInt());
    });
}

int32_t ReadBattleCmd_BTL_FUNYA_EFF_DATA_LIST_END(varo::CParamCursor& cursor) {
    CmdTarget t = CmdTargetOf(cursor);
    if (!t) return 0;
    // Every command to its Funya effect; a command that names none takes the "default" effect.
    const TRecordList<BtlCmdRecord>& commands = t.table->m_commands;
    // Runs over the commands present at this moment, so the command list has to be read before the
    // effect list ends. The result is a pointer into the effect list.
    for (uint32_t i = 0; commands.Data() != nullptr && i < commands.GetCount(); ++i) {
        BtlCmdRecord& cmd = commands.Data()[i];
        const uint32_t id = cmd.funyaEffectId != 0 ? static_cast<uint32_t>(cmd.funyaEffectId) : "default"_h;
        cmd.funyaEffect = FindRecordById(t.table->m_funyaEffects, id);
    }
    return 1;
}

// ---- Command changes ----------------------------------------------------------------------------

int32_t ReadBattleCmd_BTL_CHANGE_CMD_COND_LIST_BEG(varo::CParamCursor& cursor) {
    return CmdOpenShared(cursor, &GDSBattleCmd::m_changeConds);
}

int32_t ReadBattleCmd_BTL_CHANGE_CMD_COND(varo::CParamCursor& cursor) {
    return CmdFillNext(cursor, &GDSBattleCmd::m_changeConds, nullptr, [&](BtlChangeCmdCond& r) {
        r.value1 = static_cast<uint16_t>(cursor.GetInt());
        r.value2 = static_cast<uint16_t>(cursor.GetInt());
    });
}

int32_t ReadBattleCmd_BTL_CHANGE_CMD_COND2_LIST_BEG(varo::CParamCursor& cursor) {
    return CmdOpenShared(cursor, &GDSBattleCmd::m_changeConds2);
}

int32_t ReadBattleCmd_BTL_CHANGE_CMD_COND2(varo::CParamCursor& cursor) {
    return CmdFillNext(cursor, &GDSBattleCmd::m_changeConds2, nullptr,
                    [&](BtlChangeCmdCond2& r) { r.id = cursor.GetInt(); });
}

// The three change lists link upwards: a change command points to a run of second-level
// conditions, and each of those to a run of conditions. As CmdLinkRun needs its target open, the
// file gives the lowest level first.
int32_t ReadBattleCmd_BTL_CHANGE_CMD_COND2_REF_COND(varo::CParamCursor& cursor) {
    return CmdLinkRun(cursor, &GDSBattleCmd::m_changeConds2, &GDSBattleCmd::m_changeConds);
}

int32_t ReadBattleCmd_BTL_CHANGE_CMD_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    return CmdOpenShared(cursor, &GDSBattleCmd::m_changeCmds);
}

int32_t ReadBattleCmd_BTL_CHANGE_CMD_DATA(varo::CParamCursor& cursor) {
    return CmdFillNext(cursor, &GDSBattleCmd::m_changeCmds, nullptr,
                    [&](BtlChangeCmdRecord& r) { r.id = cursor.GetInt(); });
}

int32_t ReadBattleCmd_BTL_CHANGE_CMD_DATA_REF_COND2(varo::CParamCursor& cursor) {
    return CmdLinkRun(cursor, &GDSBattleCmd::m_changeCmds, &GDSBattleCmd::m_changeConds2);
}

int32_t ReadBattleCmd_BTL_CHANGE_CMD_DATA_LIST_END(varo::CParamCursor& cursor) {
    CmdTarget t = CmdTargetOf(cursor);
    return t ? CloseUnguarded(t.table->m_changeCmds) : 0;
}

// ---- Trance values and level effects ------------------------------------------------------------

int32_t ReadBattleCmd_BTL_TRANCE_VAL_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    return CmdOpenOwn(cursor, &GDSBattleCmd::m_tranceValues, &BattleCmdContext::trance);
}

// Writes to two lists: the value goes into the trance list, and its position into the command it
// names. A command id that is not found leaves the record in place with nothing pointing to it.
int32_t ReadBattleCmd_BTL_TRANCE_VAL_DATA(varo::CParamCursor& cursor) {
    CmdTarget t = CmdTargetOf(cursor);
    if (!t) return 0;
    // Read before the record is filled, so it is the position that record will occupy. CmdFillNext
    // moves the index only afterwards.
    const int32_t index = t.context->trance;
    return CmdFillNext(cursor, &GDSBattleCmd::m_tranceValues, &BattleCmdContext::trance, [&](BtlTranceValue& r) {
        const uint32_t cmdId = static_cast<uint32_t>(cursor.GetInt());
        r.value2 = cursor.GetFloat();
        r.value3 = cursor.GetFloat();
        // The command list is in file order: the lookup scans it.
        BtlCmdRecord* cmd = FindRecordById(t.table->m_commands, cmdId);
        if (cmd != nullptr) cmd->tranceIndex = static_cast<uint16_t>(index);
    });
}

int32_t ReadBattleCmd_BTL_TRANCE_VAL_DATA_LIST_END(varo::CParamCursor&) {
    return 1;
}

int32_t ReadBattleCmd_BTL_CMD_LEVEL_EFF_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return CmdOpenOwn(cursor, &GDSBattleCmd::m_levelEffectInfos, &BattleCmdContext::levelInfo);
}

int32_t ReadBattleCmd_BTL_CMD_LEVEL_EFF_INFO(varo::CParamCursor& cursor) {
    return CmdFillNext(cursor, &GDSBattleCmd::m_levelEffectInfos, &BattleCmdContext::levelInfo,
                    [&](BtlCmdLevelEffInfo& r) {
                        r.value1 = static_cast<uint8_t>(cursor.GetInt());
                        r.value2 = cursor.GetFloat();
                        // The third value is optional and stays 0 when absent.
                        if (cursor.HasValue()) r.value3 = cursor.GetFloat();
                    });
}

int32_t ReadBattleCmd_BTL_CMD_LEVEL_EFF_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    return CmdOpenShared(cursor, &GDSBattleCmd::m_levelEffects, kOpenUntestedCount);
}

int32_t ReadBattleCmd_BTL_CMD_LEVEL_EFF_DATA(varo::CParamCursor& cursor) {
    return CmdFillNext(cursor, &GDSBattleCmd::m_levelEffects, nullptr,
                    [&](BtlCmdLevelEffRecord& r) { r.id = cursor.GetInt(); });
}

int32_t ReadBattleCmd_BTL_CMD_LEVEL_EFF_DATA_REF_INFO(varo::CParamCursor& cursor) {
    return CmdLinkRun(cursor, &GDSBattleCmd::m_levelEffects, &GDSBattleCmd::m_levelEffectInfos);
}

int32_t ReadBattleCmd_BTL_CMD_LEVEL_EFF_DATA_LIST_END(varo::CParamCursor& cursor) {
    CmdTarget t = CmdTargetOf(cursor);
    return t ? CloseUnguarded(t.table->m_levelEffects) : 0;
}

// ---- Derived commands ---------------------------------------------------------------------------

int32_t ReadBattleCmd_BTL_DERIVED_CMD_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    return CmdOpenShared(cursor, &GDSBattleCmd::m_derivedCmds, kOpenUntestedCount);
}

// The command, then its derived commands in order (more than the record holds are reported and
// dropped; 0 entries are not kept).
int32_t ReadBattleCmd_BTL_DERIVED_CMD_DATA(varo::CParamCursor& cursor) {
    // Counted ahead of the fill, with the leading command id as the one fixed value, so entries
    // beyond the record's room are reported before anything is stored.
    const uint32_t count = CmdParamCount(cursor, 1, kBtlDerivedCmdEntries, "BTL_DERIVED_CMD_DATA");
    return CmdFillNext(cursor, &GDSBattleCmd::m_derivedCmds, nullptr, [&](BtlDerivedCmdRecord& r) {
        r.cmdId = cursor.GetInt();
        for (uint32_t i = 0; i < count; ++i) {
            const int32_t id = cursor.GetInt();
            // Zeros are skipped without leaving a gap: 5, 0, 9 is stored as 5, 9 with a count of
            // 2. The stored count can thus be lower than the number of values read.
            if (id != 0) r.cmdIds[r.count++] = id;
        }
    });
}

int32_t ReadBattleCmd_BTL_DERIVED_CMD_DATA_LIST_END(varo::CParamCursor& cursor) {
    CmdTarget t = CmdTargetOf(cursor);
    return t ? CloseUnguarded(t.table->m_derivedCmds) : 0;
}

// ---- Funya variants ------------------------------------------------------------------------------

int32_t ReadBattleCmd_BTL_FUNYA_COMBO_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    return CmdOpenShared(cursor, &GDSBattleCmd::m_funyaCombos, kOpenUntestedCount);
}

// The command and the skill a variant without a record of its own borrows, then per variant its
// command, whether it has an icon, the funya kind and the number of funya it needs. A variant
// left incomplete is reported and dropped, as are variants past what the record holds.
int32_t ReadBattleCmd_BTL_FUNYA_COMBO_DATA(varo::CParamCursor& cursor) {
    constexpr uint32_t kFixed = 2;
    constexpr uint32_t kPerVariant = 4;
    const uint32_t values = CmdParamCount(cursor, kFixed, kBtlFunyaComboEntries * kPerVariant, "BTL_FUNYA_COMBO_DATA");
    // An entry of 11 values has 9 after the fixed two: two whole variants and one value over,
    // which is reported. The division in the loop below then leaves the remainder unread.
    if (values % kPerVariant != 0)
        varo::ReportBadEntry(cursor, "vesk::GDSBattleCmd: BTL_FUNYA_COMBO_DATA ends inside a variant, %u values dropped",
                             values % kPerVariant);
    return CmdFillNext(cursor, &GDSBattleCmd::m_funyaCombos, nullptr, [&](BtlFunyaComboRecord& r) {
        r.cmdId = cursor.GetInt();
        r.baseSkillId = cursor.GetInt();
        for (uint32_t i = 0; i < values / kPerVariant; ++i) {
            BtlFunyaComboEntry& entry = r.entries[r.entryCount++];
            entry.cmdId = cursor.GetInt();
            entry.hasIcon = static_cast<uint8_t>(cursor.GetInt() != 0 ? 1 : 0);
            entry.funyaKind = static_cast<uint16_t>(cursor.GetInt());
            entry.funyaCount = static_cast<uint16_t>(cursor.GetInt());
        }
    });
}

int32_t ReadBattleCmd_BTL_FUNYA_COMBO_DATA_LIST_END(varo::CParamCursor& cursor) {
    CmdTarget t = CmdTargetOf(cursor);
    return t ? CloseUnguarded(t.table->m_funyaCombos) : 0;
}

// ---- Skill levels -------------------------------------------------------------------------------

int32_t ReadBattleCmd_BTL_CMD_LEVEL_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    return CmdOpenShared(cursor, &GDSBattleCmd::m_cmdLevels, kOpenUntestedCount);
}

// Stores the command id alone; the variants arrive as entries of their own and attach to the last
// record, so they must follow it before another shared list opens.
int32_t ReadBattleCmd_BTL_CMD_LEVEL_DATA(varo::CParamCursor& cursor) {
    return CmdFillNext(cursor, &GDSBattleCmd::m_cmdLevels, nullptr,
                       [&](BtlCmdLevelRecord& r) { r.cmdId = cursor.GetInt(); });
}

// A variant of the last level record: its command, unlock flag, flag byte and value, then its
// requirements as pairs of category and points. A variant past the record's room, a category
// above 5 or an unpaired value is refused or cut and reported.
int32_t ReadBattleCmd_BTL_CMD_LEVEL_DATA_VARIANT(varo::CParamCursor& cursor) {
    CmdTarget t = CmdTargetOf(cursor);
    BtlCmdLevelRecord* record = t ? LastRecord(t.context->current, t.table->m_cmdLevels) : nullptr;
    if (record == nullptr) return 0;
    // Tested before any value is read, so a refused variant leaves the record as it was.
    if (record->variantCount >= kBtlSkillVariantMax) {
        varo::ReportBadEntry(cursor, "vesk::GDSBattleCmd: BTL_CMD_LEVEL_DATA %d has more than %u variants",
                             record->cmdId, kBtlSkillVariantMax);
        return 0;
    }
    const uint32_t values = cursor.GetCount();
    BtlSkillVariant variant{};
    variant.cmdId = cursor.GetInt();
    variant.unlockFlag = static_cast<uint32_t>(cursor.GetInt());
    variant.flagByte = static_cast<uint8_t>(cursor.GetInt());
    variant.value = cursor.GetInt();
    // Four values are fixed and the rest are pairs: 9 values give (9 - 4) / 2 = 2 pairs and one
    // value over, which is reported below and not read.
    uint32_t pairs = values > 4 ? (values - 4) / 2 : 0;
    if (values > 4 && (values - 4) % 2 != 0) {
        varo::ReportBadEntry(cursor, "vesk::GDSBattleCmd: BTL_CMD_LEVEL_DATA_VARIANT %d has an unpaired value",
                             variant.cmdId);
    }
    if (pairs > kBtlSkillCategoryCount) pairs = kBtlSkillCategoryCount;
    for (uint32_t i = 0; i < pairs; ++i) {
        const int32_t category = cursor.GetInt();
        const int32_t points = cursor.GetInt();
        // Both values of the pair have been consumed by now, so dropping it leaves the next pair
        // aligned. The requirement count does not move, and the kept requirements stay packed.
        if (category < 0 || category >= static_cast<int32_t>(kBtlSkillCategoryCount)) {
            varo::ReportBadEntry(cursor, "vesk::GDSBattleCmd: skill category %d of variant %d dropped", category,
                                 variant.cmdId);
            continue;
        }
        // Points are limited to what a byte holds, so 300 is stored as 255 and -5 as 0 instead of
        // wrapping.
        variant.requirements[variant.requirementCount++] = {static_cast<uint8_t>(category),
                                                            static_cast<uint8_t>(std::clamp(points, 0, 255))};
    }
    // The variant is built aside and copied in whole at the end; the record's count grows only
    // with a complete variant.
    record->variants[record->variantCount++] = variant;
    return 1;
}

int32_t ReadBattleCmd_BTL_CMD_LEVEL_DATA_LIST_END(varo::CParamCursor& cursor) {
    CmdTarget t = CmdTargetOf(cursor);
    return t ? CloseUnguarded(t.table->m_cmdLevels) : 0;
}

// Regroups a base record, with one value of its command, into the attributes a hit carries. It
// overwrites the whole output and reads nothing from the file, so both inputs must be complete.
void ReadBtlHitAttr(const BtlCmdBaseRecord& base, const BtlCmdRecord& cmd, BTL_HIT_ATTR& out) {
    out = BTL_HIT_ATTR{};
    out.damageMultiplier = base.intA;
    out.reactionPowerBonus = base.value9;
    out.reactionValue = base.value15;
    out.flags = base.flags;
    out.mpCost = base.value11;
    out.element = base.cappedByte;  // already at most 6
    out.elementSub = base.byteD;
    out.gaugeGain = base.byteC;
    out.unguardable = base.value8 ? 1 : 0;
    // The reaction code indexes its margins by level; levels past the heaviest read as it.
    out.reactionLevel = base.value6 > 7 ? 7 : base.value6;
    out.hitStopLevel = base.value13;
    out.reactionGaugeAdd = base.floatG;
    out.reactionClass = base.byteI;
    out.costType = cmd.value4;
}

// ---- Table ----------------------------------------------------------------------------------------

void GDSBattleCmd::ClearLists() {
    m_commands.Clear();
    m_bases.Clear();
    m_hitAttrs.Clear();
    m_steffs.Clear();
    m_hits.Clear();
    m_combos.Clear();
    m_charges.Clear();
    m_chargeInfos.Clear();
    m_funyaEffects.Clear();
    m_changeConds.Clear();
    m_changeConds2.Clear();
    m_changeCmds.Clear();
    m_tranceValues.Clear();
    m_levelEffectInfos.Clear();
    m_levelEffects.Clear();
    m_funyaCombos.Clear();
    m_derivedCmds.Clear();
    m_cmdLevels.Clear();
}

// Id 0 means no command, and a table that is not loaded answers null for any id.
const BtlCmdRecord* GDSBattleCmd::FindBattleCmdRecord(const uint32_t& id) const {
    if (!IsLoaded() || id == 0) return nullptr;
    return FindIndexedOrListed(m_commands, id);
}

// Counts from 0 within the command's own run. The test against the command's count matters,
// because the list lookup alone would run on into the next command's records.
const BtlCmdSteffRecord* GDSBattleCmd::GetSteff(const BtlCmdRecord& cmd, uint32_t n) const {
    if (cmd.firstSteffIndex < 0 || n >= cmd.steffCount) return nullptr;
    return m_steffs.At(cmd.firstSteffIndex + static_cast<int32_t>(n));
}

// Two limits apply: the charge's count keeps the query inside its run, and the list lookup covers
// a run the file placed past the end of the info list.
const BtlChargeInfo* GDSBattleCmd::GetChargeInfo(const BtlChargeRecord& charge, uint32_t n) const {
    if (n >= charge.infoCount) return nullptr;
    return m_chargeInfos.At(int32_t{charge.firstInfo} + static_cast<int32_t>(n));
}

// Returns the combo that follows comboId for a match value, or 0 if there is none, and writes the
// same number to out when it is given. Only match values are compared; an info's condition and
// hook play no part here.
uint32_t GDSBattleCmd::GetComboNext(uint32_t* out, const uint32_t& match, const uint32_t& comboId) const {
    uint32_t next = 0;
    if (IsLoaded()) {
        // The "all" record is asked first, and a result from it wins over the combo's own infos.
        // Either pointer may be null.
        const BtlComboRecord* combos[2] = {FindRecordById(m_combos, "all"_h), FindRecordById(m_combos, comboId)};
        for (const BtlComboRecord* combo : combos) {
            for (uint32_t i = 0; combo != nullptr && combo->infos != nullptr && i < combo->infoCount; ++i) {
                const BtlComboInfo& info = combo->infos[i];
                if (static_cast<uint32_t>(info.matchValue) != match) continue;
                // Within a record the first info with the match value decides. A result id of 0
                // stands for staying on the same combo: comboId 40 with result 0 yields 40.
                next = info.resultId != 0 ? static_cast<uint32_t>(info.resultId) : comboId;
                break;
            }
            if (next != 0) break;
        }
    }
    if (out != nullptr) *out = next;
    return next;
}

// Scans the linked run for the first info whose level is equal; there is no fallback to a lower
// level. The limit is the reachable count, not the count from the file, which may reach past the
// list.
const BtlCmdLevelEffInfo* GDSBattleCmd::FindCmdLevelEffect(const uint32_t& id, uint8_t level) const {
    const BtlCmdLevelEffRecord* record = FindLevelEffect(id);
    if (record == nullptr || record->first == nullptr) return nullptr;
    for (uint32_t i = 0; i < record->reachable; ++i) {
        if (record->first[i].value1 == level) return &record->first[i];
    }
    return nullptr;
}

// One shared, constant record, built on the first call and kept until the program ends, so callers
// may hold the reference. Its indices are -1, and it therefore has no STEFFs.
const BtlCmdRecord& GDSBattleCmd::DefaultCommand() {
    static const BtlCmdRecord kDefault = [] {
        BtlCmdRecord record{};
        CmdSetCommandDefaults(record);
        return record;
    }();
    return kDefault;
}

namespace {

// Entries that take a STEFF record: every STEFF entry and every base entry (whose first STEFF
// takes one unless its id is 0).
uint32_t CmdCountSteffEntries(const void* data, uint32_t size) {
    varo::CfgBinReader reader;
    reader.Open(data, size);
    // Data in another form is not counted; the STEFF list then rests on the command count and the
    // declared number alone.
    if (!reader.IsBinary()) return 0;
    uint32_t count = 0;
    while (const uint8_t* entry = reader.ReadNext(false)) {
        const uint32_t tag = varo::LoadLe32(entry);
        if (tag == "BTL_CMD_DATA_STEFF"_h || tag == "BTL_CMD_DATA_BASE"_h) ++count;
    }
    return count;
}

}  // namespace

// A table is filled once: a null table or one already loaded is refused before anything in it
// changes.
bool LoadBattleCmd(GDSBattleCmd* table, uint8_t areaId, const void* data, uint32_t size) {
    if (table == nullptr || table->IsLoaded()) return false;
    // Has to be set before the load below, because the command list's opening entry reads it when
    // it sizes the STEFF list.
    table->m_steffEntriesInFile = data != nullptr ? CmdCountSteffEntries(data, size) : 0;
    return LoadInPlaceTable<BattleCmdContext>(table, areaId, data, size, GetBattleCmdTagTable(), {true, false});
}

varo::ResDataLoadFn GDSBattleCmd::GetLoadCallback() {
    return &LoadBattleCmdCallback;
}

}  // namespace vesk
