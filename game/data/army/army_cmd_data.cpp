// Readers and queries of the army command table (in place). Commands, link commands, unit type
// commands and reactions are walked by cursors; added effects and link data are taken while
// their index lies below their parent's count and only while the parent is current (their list
// end clears it). The added-effect count keeps 8 bits while its records are there for the full
// count, so at most 255 of them are reachable. Area shapes always take a kind and four values.
#include "game/data/army/army_cmd_data.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/battle/battle_config.h"
#include "game/data/list_readers.h"
#include "game/data/table_loader.h"
#include "game/data/table_query.h"
#include "game/data/tags/army_battle_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Fills the command table straight from its tagged entries, joins its lists by key and answers
// lookups by unit type. During a load this context carries what must survive from one reader call
// to the next: a cursor for each top-level list and the parent record that nested entries belong
// to. A list begin resets its cursor, each entry takes the next record, and the list end closes
// the list. LinkArmyCommands has to run after that, because it stores pointers to records and
// closing a list can move them.
struct ArmyCmdContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "ArmyBattleCmdDataContext"_h;
    int32_t cmdCursor = 0;
    // Borrowed pointer into m_commands, set by each command entry that is read. While it is null,
    // added-effect entries are refused.
    ArmyCmdRecord* cmd = nullptr;
    uint32_t addEffectIndex = 0;
    int32_t linkCursor = 0;
    // Plays the same part for link data as cmd does for added effects, pointing into m_links.
    ArmyLinkCmdRecord* link = nullptr;
    uint32_t linkDataIndex = 0;
    int32_t unitCursor = 0;
    int32_t reactionCursor = 0;
};

// One null test on the result covers both a missing context and a missing table, so a caller that
// gets a table may use c without testing it again.
GDSArmyBattleCmdData* ArmyCmdTableOf(ArmyCmdContext* c) {
    return c != nullptr ? static_cast<GDSArmyBattleCmdData*>(c->table) : nullptr;
}

bool ArmyCmdCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadInPlaceTable<ArmyCmdContext>(static_cast<GDSArmyBattleCmdData*>(table), areaId, data, size,
                                            GetArmyBattleCmdDataTagTable(), {false, false});
}

// The two member pointers tie a list to its cursor, and the entry reader has to pass the same
// pair. The cursor is set to 0 here because OpenList is not handed it.
template <class T>
int32_t ArmyCmdOpen(varo::CParamCursor& cursor, TRecordList<T> GDSArmyBattleCmdData::*list,
                    int32_t ArmyCmdContext::*listCursor) {
    ArmyCmdContext* c = ImageOf<ArmyCmdContext>(cursor);
    GDSArmyBattleCmdData* table = ArmyCmdTableOf(c);
    if (table == nullptr) return 0;
    c->*listCursor = 0;
    return OpenList(*c, cursor, table->*list, kOpenNoIndexReset);
}

// c is an output and is written even when no record comes back, so it can be null then. A non-null
// record implies a valid context, which is why callers test the record alone.
template <class T>
T* ArmyCmdNext(varo::CParamCursor& cursor, ArmyCmdContext*& c, TRecordList<T> GDSArmyBattleCmdData::*list,
               int32_t ArmyCmdContext::*listCursor) {
    c = ImageOf<ArmyCmdContext>(cursor);
    GDSArmyBattleCmdData* table = ArmyCmdTableOf(c);
    return table != nullptr ? NextRecord(c->*listCursor, table->*list) : nullptr;
}

// Closing can move records, so a reader that keeps a pointer into the list drops it before calling
// this.
template <class T>
int32_t ArmyCmdClose(varo::CParamCursor& cursor, TRecordList<T> GDSArmyBattleCmdData::*list) {
    GDSArmyBattleCmdData* table = ArmyCmdTableOf(ImageOf<ArmyCmdContext>(cursor));
    return table != nullptr ? CloseUnguarded(table->*list) : 0;
}

// A zero-filled nested block of `n` records; null when refused.
template <class T>
T* TakeArmyNested(ArmyCmdContext& c, varo::CParamCursor& cursor, int32_t n) {
    // A count of zero or less is turned away without a report; only an oversized one is reported.
    if (n < 1) return nullptr;
    if (!ListCountFits(n, sizeof(T))) {
        varo::ReportBadEntry(cursor, "%s: nested count %d refused: too large for a block", c.name, n);
        return nullptr;
    }
    // The count is widened before the multiplication so that the size is computed in 64 bits: 300
    // added effects of 16 bytes ask for 4800 bytes.
    return static_cast<T*>(TakeTableBlock(c, uint64_t{static_cast<uint32_t>(n)} * sizeof(T)));
}

// An area shape: the kind, then always four values, stored by kind (kind 7 only where allowed).
ArmyAreaShape ReadArea(varo::CParamCursor& cursor, bool kindSeven) {
    ArmyAreaShape area{};
    area.kind = static_cast<uint8_t>(cursor.GetInt());
    float* p = area.params;
    // Every branch has to consume exactly four values, or all later values of the entry would
    // shift. Slots that a kind does not fill stay 0: kind 2 followed by 10, 8, 5, 8 gives params
    // 10, 0, 5, 0.
    switch (area.kind) {
        case 1:
            p[0] = cursor.GetFloat();
            cursor.Skip(3);
            break;
        case 2:
            p[0] = cursor.GetFloat();
            cursor.Skip(1);
            p[2] = cursor.GetFloat();
            cursor.Skip(1);
            break;
        case 3:
            p[0] = cursor.GetFloat();
            p[1] = cursor.GetFloat();
            p[2] = cursor.GetFloat();
            cursor.Skip(1);
            break;
        case 5:
            p[0] = cursor.GetFloat();
            cursor.Skip(1);
            p[2] = cursor.GetFloat();
            // The angle is the last value in the file but goes to the second slot, the one
            // GetUnitTypeCmdShape scales for this kind.
            p[1] = ReadAngle(cursor);
            break;
        case 6:
            // This kind uses all four values, yet not in slot order: the file gives slots 0, 2, 3
            // and then the angle for slot 1.
            p[0] = cursor.GetFloat();
            p[2] = cursor.GetFloat();
            p[3] = cursor.GetFloat();
            p[1] = ReadAngle(cursor);
            break;
        case 7:
            // Where kind 7 is not allowed its four values are skipped like those of an unknown
            // kind. The shape still reports kind 7, with all params 0.
            if (kindSeven) {
                for (float& v : area.params) v = cursor.GetFloat();
                break;
            }
            [[fallthrough]];
        default:
            cursor.Skip(4);
            break;
    }
    return area;
}

// Compares before narrowing, so any nonzero value gives 1. A plain cast to 8 bits would turn 256
// into 0.
uint8_t ArmyCmdFlag(varo::CParamCursor& cursor) {
    return cursor.GetInt() != 0 ? 1 : 0;
}

}  // namespace

// ---- Commands -----------------------------------------------------------------------------------

int32_t ReadArmyBattleCmdData_ARMY_BATTLE_CMD_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return ArmyCmdOpen(cursor, &GDSArmyBattleCmdData::m_commands, &ArmyCmdContext::cmdCursor);
}

int32_t ReadArmyBattleCmdData_ARMY_BATTLE_CMD_INFO(varo::CParamCursor& cursor) {
    ArmyCmdContext* c = nullptr;
    ArmyCmdRecord* r = ArmyCmdNext(cursor, c, &GDSArmyBattleCmdData::m_commands, &ArmyCmdContext::cmdCursor);
    if (r == nullptr) return 0;
    *r = {};
    ArmyCmdValues& v = r->values;
    // Values are taken purely by position, and the first 39 are read without a test, so an entry
    // has to hold at least those. Adding or dropping a read here shifts everything after it.
    v.v1 = static_cast<uint32_t>(cursor.GetInt());
    v.v2 = static_cast<uint8_t>(cursor.GetInt());
    v.v3 = static_cast<uint8_t>(cursor.GetInt());
    v.v4 = cursor.GetFloat();
    v.v5 = static_cast<uint8_t>(cursor.GetInt());
    v.v6 = static_cast<uint8_t>(cursor.GetInt());
    v.v7 = static_cast<uint8_t>(cursor.GetInt());
    v.v8 = static_cast<uint8_t>(cursor.GetInt());
    v.v9 = cursor.GetFloat();
    // Each area takes five values whatever its kind, so the two cover values 10 to 19 and the next
    // read is always value 20.
    v.areaA = ReadArea(cursor, true);
    v.areaB = ReadArea(cursor, true);
    v.f20 = ArmyCmdFlag(cursor);
    v.v21 = cursor.GetFloat();
    v.v22 = static_cast<uint32_t>(cursor.GetInt());
    v.v23 = static_cast<uint32_t>(cursor.GetInt());
    v.v24 = cursor.GetFloat();
    v.v25 = static_cast<uint8_t>(cursor.GetInt());
    v.v26 = cursor.GetFloat();
    v.v27 = static_cast<uint8_t>(cursor.GetInt());
    v.v28 = cursor.GetFloat();
    // The middle component is not next to these two: it arrives as value 54 and stays 0 in an
    // entry that ends before it. posB is split in the same way.
    v.posA[0] = cursor.GetFloat();  // 29
    v.posA[2] = cursor.GetFloat();  // 30
    v.v31 = cursor.GetFloat();
    v.v32 = cursor.GetFloat();
    v.v33 = cursor.GetFloat();
    v.v34 = cursor.GetFloat();
    v.v35 = static_cast<uint8_t>(cursor.GetInt());
    v.v36 = static_cast<uint32_t>(cursor.GetInt());
    v.v37 = static_cast<uint8_t>(cursor.GetInt());
    v.f38 = ArmyCmdFlag(cursor);
    // The integer is converted to float, which is exact up to 16777216; larger values may be
    // rounded.
    v.v39 = static_cast<float>(cursor.GetInt());
    // Each of the rest only while the entry holds values.
    for (uint8_t* flag : {&v.f40, &v.f41, &v.f42, &v.f43, &v.f44}) {
        if (cursor.HasValue()) *flag = ArmyCmdFlag(cursor);
    }
    if (cursor.HasValue()) v.v45 = static_cast<uint32_t>(cursor.GetInt());
    if (cursor.HasValue()) v.v46 = static_cast<uint32_t>(cursor.GetInt());
    if (cursor.HasValue()) v.v47 = static_cast<uint8_t>(cursor.GetInt());
    if (cursor.HasValue()) v.v48 = static_cast<uint32_t>(cursor.GetInt());
    if (cursor.HasValue()) v.v49 = static_cast<uint8_t>(cursor.GetInt());
    if (cursor.HasValue()) v.posB[0] = cursor.GetFloat();  // 50
    if (cursor.HasValue()) v.posB[2] = cursor.GetFloat();  // 51
    if (cursor.HasValue()) v.f52 = ArmyCmdFlag(cursor);
    if (cursor.HasValue()) v.f53 = ArmyCmdFlag(cursor);
    if (cursor.HasValue()) v.posA[1] = cursor.GetFloat();  // 54
    if (cursor.HasValue()) v.posB[1] = cursor.GetFloat();  // 55
    for (uint8_t* flag : {&v.f56, &v.f57, &v.f58}) {
        if (cursor.HasValue()) *flag = ArmyCmdFlag(cursor);
    }
    if (cursor.HasValue()) v.v59 = static_cast<uint8_t>(cursor.GetInt());
    if (cursor.HasValue()) v.v60 = cursor.GetFloat();
    if (cursor.HasValue()) v.v61 = static_cast<uint8_t>(cursor.GetInt());
    if (cursor.HasValue()) v.f62 = ArmyCmdFlag(cursor);
    if (cursor.HasValue()) v.v63 = static_cast<uint8_t>(cursor.GetInt());
    if (cursor.HasValue()) v.v64 = static_cast<uint8_t>(cursor.GetInt());
    if (cursor.HasValue()) v.f65 = ArmyCmdFlag(cursor);
    // Both keys start from the same value. cmdId is what the list is looked up by, while effectKey
    // is what LinkArmyCommands uses to find the effect and the link record.
    r->cmdId = v.v1;
    r->effectKey = v.v1;
    r->reactionKey = v.v2;
    // Set last, once the record is complete. Added-effect entries that follow go to this command
    // until the next one replaces it.
    c->cmd = r;
    return 1;
}

int32_t ReadArmyBattleCmdData_ARMY_BATTLE_CMD_INFO_LIST_END(varo::CParamCursor& cursor) {
    ArmyCmdContext* c = ImageOf<ArmyCmdContext>(cursor);
    if (c != nullptr) c->cmd = nullptr;  // sorting moves the records
    return ArmyCmdClose(cursor, &GDSArmyBattleCmdData::m_commands);
}

int32_t ReadArmyBattleCmdData_ARMY_BATTLE_CMD_INFO_ADD_EFF_LIST_BEG(varo::CParamCursor& cursor) {
    ArmyCmdContext* c = ImageOf<ArmyCmdContext>(cursor);
    if (ArmyCmdTableOf(c) == nullptr || c->cmd == nullptr) return 0;
    c->addEffectIndex = 0;
    const int32_t n = cursor.GetInt();
    ArmyCmdValues& v = c->cmd->values;
    // The block is taken whole at the list begin and the entries only fill it, so the record's
    // pointer stays put while they are read.
    v.addEffects = TakeArmyNested<ArmyCmdAddEffect>(*c, cursor, n);
    // A refused block stores a count of 0, so count and pointer agree. For a count of 300 the
    // stored value is 44, and the entry reader takes 44 effects.
    v.addEffectCount = v.addEffects != nullptr ? static_cast<uint8_t>(n) : 0;
    // A list that announces zero effects also answers 0, just like a refused one.
    return v.addEffects != nullptr ? 1 : 0;
}

int32_t ReadArmyBattleCmdData_ARMY_BATTLE_CMD_INFO_ADD_EFF(varo::CParamCursor& cursor) {
    ArmyCmdContext* c = ImageOf<ArmyCmdContext>(cursor);
    if (ArmyCmdTableOf(c) == nullptr || c->cmd == nullptr) return 0;
    ArmyCmdValues& v = c->cmd->values;
    // An entry beyond the stored count returns 0 before the index moves or a value is read.
    if (v.addEffects == nullptr || c->addEffectIndex >= v.addEffectCount) return 0;
    ArmyCmdAddEffect& e = v.addEffects[c->addEffectIndex++];
    for (uint32_t& value : e.values) value = static_cast<uint32_t>(cursor.GetInt());
    return 1;
}

int32_t ReadArmyBattleCmdData_ARMY_BATTLE_CMD_INFO_ADD_EFF_LIST_END(varo::CParamCursor& cursor) {
    ArmyCmdContext* c = ImageOf<ArmyCmdContext>(cursor);
    if (ArmyCmdTableOf(c) == nullptr) return 0;
    // With the parent gone, a second added-effect list before the next command entry is refused
    // and cannot replace the block just filled.
    c->cmd = nullptr;
    return 1;
}

// ---- Link commands ------------------------------------------------------------------------------

int32_t ReadArmyBattleCmdData_ARMY_BATTLE_LINK_CMD_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return ArmyCmdOpen(cursor, &GDSArmyBattleCmdData::m_links, &ArmyCmdContext::linkCursor);
}

int32_t ReadArmyBattleCmdData_ARMY_BATTLE_LINK_CMD_INFO(varo::CParamCursor& cursor) {
    ArmyCmdContext* c = nullptr;
    ArmyLinkCmdRecord* r = ArmyCmdNext(cursor, c, &GDSArmyBattleCmdData::m_links, &ArmyCmdContext::linkCursor);
    if (r == nullptr) return 0;
    *r = {};
    r->id = static_cast<uint32_t>(cursor.GetInt());
    r->value2 = static_cast<uint8_t>(cursor.GetInt());
    // From here on link data goes to this record. Its own data pointer is still null, so data
    // entries are refused until a data list begin has taken a block.
    c->link = r;
    return 1;
}

int32_t ReadArmyBattleCmdData_ARMY_BATTLE_LINK_CMD_INFO_LIST_END(varo::CParamCursor& cursor) {
    ArmyCmdContext* c = ImageOf<ArmyCmdContext>(cursor);
    // Cleared before the close for the same reason as the command pointer: the record it points to
    // may be moved.
    if (c != nullptr) c->link = nullptr;
    return ArmyCmdClose(cursor, &GDSArmyBattleCmdData::m_links);
}

int32_t ReadArmyBattleCmdData_ARMY_BATTLE_LINK_CMD_INFO_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    ArmyCmdContext* c = ImageOf<ArmyCmdContext>(cursor);
    if (ArmyCmdTableOf(c) == nullptr || c->link == nullptr) return 0;
    // The index belongs to the context and not to the link record, so it has to restart for every
    // data list.
    c->linkDataIndex = 0;
    const int32_t n = cursor.GetInt();
    c->link->data = TakeArmyNested<ArmyLinkCmdData>(*c, cursor, n);
    // Unlike the added-effect count, this one is kept in 32 bits, so every record of the block can
    // be reached.
    c->link->dataCount = c->link->data != nullptr ? static_cast<uint32_t>(n) : 0;
    return c->link->data != nullptr ? 1 : 0;
}

int32_t ReadArmyBattleCmdData_ARMY_BATTLE_LINK_CMD_INFO_DATA(varo::CParamCursor& cursor) {
    ArmyCmdContext* c = ImageOf<ArmyCmdContext>(cursor);
    ArmyLinkCmdRecord* link = ArmyCmdTableOf(c) != nullptr ? c->link : nullptr;
    if (link == nullptr || link->data == nullptr || c->linkDataIndex >= link->dataCount) return 0;
    ArmyLinkCmdData& d = link->data[c->linkDataIndex++];
    d = {};
    d.v1 = static_cast<uint32_t>(cursor.GetInt());
    d.v2 = static_cast<uint32_t>(cursor.GetInt());
    d.v3 = static_cast<uint8_t>(cursor.GetInt());
    d.v4 = cursor.GetFloat();
    // The first four values are required. From here each value is tested by itself, so an entry
    // may end after any of them and the rest stay 0.
    if (cursor.HasValue()) d.f5 = ArmyCmdFlag(cursor);
    if (cursor.HasValue()) d.v6 = static_cast<uint32_t>(cursor.GetInt());
    if (cursor.HasValue()) d.posA[0] = cursor.GetFloat();  // 7
    if (cursor.HasValue()) d.posA[2] = cursor.GetFloat();  // 8
    if (cursor.HasValue()) d.v9 = static_cast<uint32_t>(cursor.GetInt());
    if (cursor.HasValue()) d.posB[0] = cursor.GetFloat();  // 10
    if (cursor.HasValue()) d.posB[2] = cursor.GetFloat();  // 11
    // The middle components come after both outer pairs. An entry that ends at value 8 therefore
    // has posA[1] at 0 and posB all 0.
    if (cursor.HasValue()) d.posA[1] = cursor.GetFloat();  // 12
    if (cursor.HasValue()) d.posB[1] = cursor.GetFloat();  // 13
    if (cursor.HasValue()) d.v14 = static_cast<uint8_t>(cursor.GetInt());
    if (cursor.HasValue()) d.v15 = static_cast<uint8_t>(cursor.GetInt());
    if (cursor.HasValue()) d.v16 = static_cast<uint8_t>(cursor.GetInt());
    return 1;
}

int32_t ReadArmyBattleCmdData_ARMY_BATTLE_LINK_CMD_INFO_DATA_LIST_END(varo::CParamCursor& cursor) {
    ArmyCmdContext* c = ImageOf<ArmyCmdContext>(cursor);
    if (ArmyCmdTableOf(c) == nullptr) return 0;
    c->link = nullptr;
    return 1;
}

// ---- Unit type commands and reactions -----------------------------------------------------------

int32_t ReadArmyBattleCmdData_ARMY_BATTLE_UNIT_TYPE_CMD_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    return ArmyCmdOpen(cursor, &GDSArmyBattleCmdData::m_unitTypes, &ArmyCmdContext::unitCursor);
}

int32_t ReadArmyBattleCmdData_ARMY_BATTLE_UNIT_TYPE_CMD_DATA(varo::CParamCursor& cursor) {
    ArmyCmdContext* c = nullptr;
    UnitTypeCmdRecord* r = ArmyCmdNext(cursor, c, &GDSArmyBattleCmdData::m_unitTypes, &ArmyCmdContext::unitCursor);
    if (r == nullptr) return 0;
    *r = {};
    r->unitType = static_cast<uint8_t>(cursor.GetInt());
    r->words[0] = static_cast<uint32_t>(cursor.GetInt());
    r->words[1] = static_cast<uint32_t>(cursor.GetInt());
    // Kind 7 is not allowed here, so a unit type record of that kind keeps the kind but gets a
    // shape of zeros.
    const ArmyAreaShape area = ReadArea(cursor, false);
    r->kind = area.kind;
    for (uint32_t i = 0; i < 4; ++i) r->shape[i] = area.params[i];
    // Index 0 stands for the unscaled shape, so it needs no value in the file and no special case
    // in GetUnitTypeCmdShape.
    r->scales[0] = 1.0f;
    // Values 9 to 12 are read untested.
    for (uint32_t i = 1; i < 5; ++i) r->scales[i] = cursor.GetFloat();
    if (cursor.HasValue()) r->words[2] = static_cast<uint32_t>(cursor.GetInt());
    return 1;
}

int32_t ReadArmyBattleCmdData_ARMY_BATTLE_UNIT_TYPE_CMD_DATA_LIST_END(varo::CParamCursor& cursor) {
    return ArmyCmdClose(cursor, &GDSArmyBattleCmdData::m_unitTypes);
}

int32_t ReadArmyBattleCmdData_ARMY_BATTLE_REACTION_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    return ArmyCmdOpen(cursor, &GDSArmyBattleCmdData::m_reactions, &ArmyCmdContext::reactionCursor);
}

int32_t ReadArmyBattleCmdData_ARMY_BATTLE_REACTION_DATA(varo::CParamCursor& cursor) {
    ArmyCmdContext* c = nullptr;
    ArmyReactionRecord* r =
        ArmyCmdNext(cursor, c, &GDSArmyBattleCmdData::m_reactions, &ArmyCmdContext::reactionCursor);
    if (r == nullptr) return 0;
    *r = {};
    r->key = static_cast<uint8_t>(cursor.GetInt());
    // Copies the key after it was cut to 8 bits, so a file value of 300 gives 44 in both places.
    // values[1] keeps its full width.
    r->values[0] = r->key;
    r->values[1] = static_cast<uint32_t>(cursor.GetInt());
    return 1;
}

int32_t ReadArmyBattleCmdData_ARMY_BATTLE_REACTION_DATA_LIST_END(varo::CParamCursor& cursor) {
    return ArmyCmdClose(cursor, &GDSArmyBattleCmdData::m_reactions);
}

// ---- Queries ------------------------------------------------------------------------------------

void GDSArmyBattleCmdData::LinkArmyCommands(const GDSCmdEffConfig* effects) {
    for (uint32_t i = 0; m_commands.Data() != nullptr && i < m_commands.GetCount(); ++i) {
        ArmyCmdRecord& cmd = m_commands.Data()[i];
        cmd.effect = effects != nullptr ? effects->FindArmyEffectDefine(cmd.effectKey) : nullptr;
        // A bullet id of 0 means that there is no bullet. effects needs no second null test here,
        // as a non-null effect can only have come from it.
        if (cmd.effect != nullptr && cmd.effect->bulletId != 0) {
            cmd.bullet = effects->FindCmdEffBulletInfo(static_cast<uint32_t>(cmd.effect->bulletId));
            if (cmd.bullet != nullptr) {
                // The bullet's first callback parameter names the army command it creates.
                const int64_t linked = cmd.bullet->callback1.params[0].GetInt64(0);
                // The result points into m_commands itself, so these links hold only while that
                // list is neither cleared nor reordered. A parameter of 0 means no linked command
                // and skips the search.
                cmd.linkedCmd = linked != 0 ? FindRecordById(m_commands, static_cast<uint64_t>(linked)) : nullptr;
            }
        }
        // effectKey equals the command's own id, so a command is joined to the link record that
        // carries the same id.
        cmd.link = FindById(m_links, cmd.effectKey);
        const ArmyReactionRecord* reaction = FindByByteKey(m_reactions, cmd.reactionKey, false);
        // With no matching reaction the value is left alone, which after a load means the 0 set by
        // the entry reader.
        if (reaction != nullptr) cmd.reactionValue = reaction->values[1];
    }
}

// word is not range checked and has to be 0 to 2, as the three public getters pass it. A result of
// 0 can mean a missing record or a stored 0.
uint32_t GDSArmyBattleCmdData::GetWord(uint8_t unitType, uint32_t word) const {
    const UnitTypeCmdRecord* record = IsLoaded() ? FindByByteKey(m_unitTypes, unitType, false) : nullptr;
    return record != nullptr ? record->words[word] : 0;
}

bool GDSArmyBattleCmdData::GetUnitTypeCmdShape(uint8_t unitType, uint8_t index, uint8_t* kind, float (&shape)[4]) const {
    const UnitTypeCmdRecord* record = IsLoaded() ? FindByByteKey(m_unitTypes, unitType, false) : nullptr;
    if (record == nullptr) return false;
    if (kind != nullptr) *kind = record->kind;
    // Works on the caller's copy, so the scaling below never changes the record and repeated calls
    // do not add up.
    for (uint32_t i = 0; i < 4; ++i) shape[i] = record->shape[i];
    // With a second float of 2.0 and scales[2] at 1.5, index 2 gives 3.0, while index 5 is past
    // the five scales and gives 2.0. Other kinds ignore the index.
    if (record->kind == 5 && index < sizeof(record->scales) / sizeof(record->scales[0])) shape[1] *= record->scales[index];
    return true;
}

// Gives out the callback that casts to this class, so it must not be used to load another kind of
// table.
varo::ResDataLoadFn GDSArmyBattleCmdData::GetLoadCallback() {
    return &ArmyCmdCallback;
}

}  // namespace vesk
