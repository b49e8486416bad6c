// The battle command object readers (direct readers; record entries advance only when taken, the
// status list keeps a write position of its own) and the battle skill list readers (image readers
// whose records own a skill array, given back before the records on every release path).
#include "game/data/battle/battle_cmd_obj.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/memory/allocator.h"
#include "engine/foundation/hash.h"
#include "game/data/table_loader.h"
#include "game/data/table_query.h"
#include "game/data/tags/battle_cmd_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// The state one load of the command object table carries between readers. `statusNext` is kept
// apart from the inherited `current` because a status entry is followed by a second tag that has
// to find the same record again.
struct CmdObjContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "BattleCmdObjContext"_h;
    int32_t statusNext = 0;  // the status record the next "CMD_OBJ_STATUS_INFO" fills
};

// One test covers both pointers: `ObjTargetOf` takes `table` out of `context`, so a non-null table
// implies a non-null context, and callers may use either after testing the target.
struct ObjTarget {
    CmdObjContext* context;
    GDSBattleCmdObj* table;
    explicit operator bool() const { return table != nullptr; }
};

ObjTarget ObjTargetOf(varo::CParamCursor& cursor) {
    CmdObjContext* context = ImageOf<CmdObjContext>(cursor);
    return {context, context != nullptr ? static_cast<GDSBattleCmdObj*>(context->table) : nullptr};
}

// Fits the loader to the generic callback signature. The downcast is unchecked, so this may be
// registered only for `GDSBattleCmdObj` tables.
bool LoadCmdObjCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadBattleCmdObj(static_cast<GDSBattleCmdObj*>(table), areaId, data, size);
}

// Taking the list as a pointer to member lets one template serve the define, script, position and
// rotation lists, with the table itself looked up from the cursor on each call.
template <class T>
int32_t ObjOpen(varo::CParamCursor& cursor, TRecordList<T> GDSBattleCmdObj::*list) {
    ObjTarget t = ObjTargetOf(cursor);
    return t ? OpenList(*t.context, cursor, t.table->*list, kOpenUntestedCount) : 0;
}

// Advance-on-success: the record at the running index, which moves on only when it was taken.
template <class T, class Filler>
int32_t ObjFillNext(varo::CParamCursor& cursor, TRecordList<T> GDSBattleCmdObj::*list, Filler fill) {
    ObjTarget t = ObjTargetOf(cursor);
    // A missing target and a missing record both end in 0 before any value is read from the
    // cursor, and the index stays where it was.
    T* record = t ? RecordAt(t.context->current, t.table->*list) : nullptr;
    if (record == nullptr) return 0;
    *record = {};
    // The record was reset just above, so an optional value that `fill` doesn't find in the entry
    // stays zero instead of keeping older contents.
    fill(*record);
    // Four lists share this one index, so entries of two of them can't be interleaved. With
    // `current` at 2 an entry goes to the third record and leaves 3 for the next one.
    ++t.context->current;
    return 1;
}

template <class T>
int32_t ObjClose(varo::CParamCursor& cursor, TRecordList<T> GDSBattleCmdObj::*list) {
    ObjTarget t = ObjTargetOf(cursor);
    return t ? CloseUnguarded(t.table->*list) : 0;
}

uint32_t ObjNameHash(const char* name) {
    return name != nullptr && name[0] != '\0' ? static_cast<uint32_t>(varo::HashName(name)) : 0;
}

}  // namespace

int32_t ReadBattleCmdObj_CMD_OBJ_DEFINE_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return ObjOpen(cursor, &GDSBattleCmdObj::m_defines);
}

// Values are taken strictly in file order, which differs from the field order of the struct:
// `trailing1` is stored after `value2` but read near the end. Nine values are read unconditionally
// and up to thirteen more are optional.
int32_t ReadBattleCmdObj_CMD_OBJ_DEFINE_INFO(varo::CParamCursor& cursor) {
    return ObjFillNext(cursor, &GDSBattleCmdObj::m_defines, [&](CmdObjDefineRecord& r) {
        r.id = static_cast<uint32_t>(cursor.GetInt());
        r.value2 = cursor.GetInt();
        r.value3 = cursor.GetInt();
        r.value4 = cursor.GetInt();
        r.value5 = cursor.GetInt();
        for (int32_t& v : r.values6to9) v = cursor.GetInt();
        r.scriptId = 0;
        if (cursor.HasValue()) {
            // The optional values are positional, so each can be given only when all those before
            // it are. An entry of 12 values fills the nine fixed ones, `scriptId`, `value11` and
            // `floats[0]`, leaving the other floats zero.
            r.scriptId = cursor.GetInt();
            if (cursor.HasValue()) {
                r.value11 = cursor.GetInt();
                for (float& f : r.floats) {
                    if (!cursor.HasValue()) break;
                    f = cursor.GetFloat();
                }
            }
        }
        // The trailing values are reached only after all eight floats. In an entry of 21 values
        // the 20th lands here, the 21st in `trailing2`, and `trailingFlag` stays false.
        if (cursor.HasValue()) r.trailing1 = cursor.GetInt();
        if (cursor.HasValue()) r.trailing2 = cursor.GetInt();
        if (cursor.HasValue()) r.trailingFlag = cursor.GetInt() != 0;
    });
}

int32_t ReadBattleCmdObj_CMD_OBJ_DEFINE_INFO_LIST_END(varo::CParamCursor& cursor) {
    return ObjClose(cursor, &GDSBattleCmdObj::m_defines);
}

int32_t ReadBattleCmdObj_CMD_OBJ_STATUS_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    ObjTarget t = ObjTargetOf(cursor);
    if (!t) return 0;
    // Reset on every opening, so a repeated list fills from record 0 again rather than going on
    // after the earlier entries.
    t.context->statusNext = 0;
    return OpenList(*t.context, cursor, t.table->m_statuses, kOpenUntestedCount);
}

int32_t ReadBattleCmdObj_CMD_OBJ_STATUS_INFO(varo::CParamCursor& cursor) {
    ObjTarget t = ObjTargetOf(cursor);
    CmdObjStatusRecord* status = t ? t.table->m_statuses.At(t.context->statusNext) : nullptr;
    if (status == nullptr) return 0;
    *status = {};
    status->value = static_cast<uint32_t>(cursor.GetInt());
    // Moves on only after the record is filled. From here until the next status entry, `statusNext
    // - 1` names this record, which the reader of the status values depends on.
    ++t.context->statusNext;
    return 1;
}

int32_t ReadBattleCmdObj_CMD_OBJ_STATUS_INFO_STATUS(varo::CParamCursor& cursor) {
    ObjTarget t = ObjTargetOf(cursor);
    // Addresses the record filled last. If no status entry came first the position is -1, so this
    // relies on `At` answering null for a position outside the list.
    CmdObjStatusRecord* status = t ? t.table->m_statuses.At(t.context->statusNext - 1) : nullptr;
    if (status == nullptr) return 0;
    // The three values are cut to 16 bits, so 65537 would be stored as 1. Repeating the tag
    // overwrites the same record, because `statusNext` is not moved here.
    for (uint16_t& v : status->status) v = static_cast<uint16_t>(cursor.GetInt());
    return 1;
}

int32_t ReadBattleCmdObj_CMD_OBJ_SCRIPT_BASE_PATH(varo::CParamCursor& cursor) {
    ObjTarget t = ObjTargetOf(cursor);
    if (!t) return 0;
    // Only the pointer is kept, so the path lives no longer than the string table behind it. When
    // the tag occurs twice, the later path replaces the earlier one.
    t.table->m_pScriptBasePath = cursor.GetString();
    return 1;
}

int32_t ReadBattleCmdObj_CMD_OBJ_SCRIPT_DATA_LIST_BEG(varo::CParamCursor& cursor) {
    return ObjOpen(cursor, &GDSBattleCmdObj::m_scripts);
}

int32_t ReadBattleCmdObj_CMD_OBJ_SCRIPT_DATA(varo::CParamCursor& cursor) {
    return ObjFillNext(cursor, &GDSBattleCmdObj::m_scripts, [&](CmdObjScriptRecord& r) {
        r.scriptId = cursor.GetInt();
        r.name = cursor.GetString();
        // Derived from the name just stored, so the name has to be read first. The file supplies
        // no hash of its own for scripts.
        r.nameHash = ObjNameHash(r.name);
    });
}

int32_t ReadBattleCmdObj_CMD_OBJ_POS_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return ObjOpen(cursor, &GDSBattleCmdObj::m_positions);
}

int32_t ReadBattleCmdObj_CMD_OBJ_POS_INFO(varo::CParamCursor& cursor) {
    return ObjFillNext(cursor, &GDSBattleCmdObj::m_positions, [&](CmdObjPosRecord& r) {
        r.id = static_cast<uint32_t>(cursor.GetInt());
        r.name = cursor.GetString();
        r.value3 = static_cast<uint8_t>(cursor.GetInt());
        for (float& v : r.position) v = cursor.GetFloat();
        r.flag = cursor.GetInt() != 0;
        r.nameHash = 0;
        // Here the hash is an optional last value of the entry and is not computed from `name`. An
        // entry without it keeps 0 even when it has a name.
        if (cursor.HasValue()) r.nameHash = cursor.GetHash();
    });
}

int32_t ReadBattleCmdObj_CMD_OBJ_POS_INFO_LIST_END(varo::CParamCursor& cursor) {
    return ObjClose(cursor, &GDSBattleCmdObj::m_positions);
}

int32_t ReadBattleCmdObj_CMD_OBJ_ROT_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return ObjOpen(cursor, &GDSBattleCmdObj::m_rotations);
}

// All seven values are read unconditionally; unlike a position entry, this one has no optional
// tail.
int32_t ReadBattleCmdObj_CMD_OBJ_ROT_INFO(varo::CParamCursor& cursor) {
    return ObjFillNext(cursor, &GDSBattleCmdObj::m_rotations, [&](CmdObjRotRecord& r) {
        r.id = static_cast<uint32_t>(cursor.GetInt());
        r.name = cursor.GetString();
        r.value3 = static_cast<uint8_t>(cursor.GetInt());
        r.value4 = static_cast<uint8_t>(cursor.GetInt());
        for (float& v : r.rotation) v = cursor.GetFloat();
    });
}

int32_t ReadBattleCmdObj_CMD_OBJ_ROT_INFO_LIST_END(varo::CParamCursor& cursor) {
    return ObjClose(cursor, &GDSBattleCmdObj::m_rotations);
}

void GDSBattleCmdObj::ClearLists() {
    m_defines.Clear();
    m_statuses.Clear();
    m_scripts.Clear();
    m_positions.Clear();
    m_rotations.Clear();
    m_pScriptBasePath = nullptr;
}

bool GDSBattleCmdObj::BuildCmdObjScriptPath(char* out, uint32_t capacity, const uint32_t& id) const {
    const CmdObjDefineRecord* define = FindBattleCmdObjRecord(id);
    if (define == nullptr || define->scriptId == 0) return false;
    // The definition leads to the script through `scriptId`. The cast matches the one in the
    // script record's `GetKey`, so a negative id still compares equal: -1 becomes 4294967295 on
    // both sides.
    const CmdObjScriptRecord* script = FindCmdObjScript(static_cast<uint32_t>(define->scriptId));
    return script != nullptr && BuildTablePath(out, capacity, m_pScriptBasePath, script->name);
}

// The readers above write straight into `table` through the context, so there is no separate image
// to move over afterwards as there is for the skill lists.
bool LoadBattleCmdObj(GDSBattleCmdObj* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadInPlaceTable<CmdObjContext>(table, areaId, data, size, GetBattleCmdObjTagTable(), {true, false});
}

varo::ResDataLoadFn GDSBattleCmdObj::GetLoadCallback() {
    return &LoadCmdObjCallback;
}

// ---- Skill lists ----------------------------------------------------------------------------------

namespace {

// The limit on values read from one skill entry, whatever its `count` says.
constexpr uint32_t kObjSkillValuesRead = 8;

// Frees the arrays but leaves the records in place. Each pointer is nulled after its block is
// given back, so a later walk over the same records can't free that block twice.
void ObjFreeSkillArrays(TRecordList<SkillListRecord>& list, uint8_t areaId) {
    for (uint32_t i = 0; list.Data() != nullptr && i < list.GetCount(); ++i) {
        FreeTableBlock(list.Data()[i].skills, areaId);
        list.Data()[i].skills = nullptr;
    }
}

// Holds the skill lists while they are being read. The image owns the arrays through its records
// until `MoveInto` hands the list to the table.
struct SkillListImage : TableImage {
    static constexpr uint32_t kImageKind = "BattleSkillListImage"_h;
    TRecordList<SkillListRecord> skillLists;
    // Walked only to give back a failed load: the records' arrays go first.
    template <class F>
    void ForEachList(F f) {
        // This makes the walk destructive: every record has lost its skills before `f` sees the
        // list. The table's own `ForEachList` only visits, and leaves the arrays to
        // `FreeNestedBlocks`.
        ObjFreeSkillArrays(skillLists, allocatorId);
        f(skillLists);
    }
    void MoveInto(GDSBattleSkillList& table) {
        MoveRecordList(table.m_skillLists, skillLists);
        table.m_pStringTable = strings;
    }
};

bool LoadSkillListCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadBattleSkillList(static_cast<GDSBattleSkillList*>(table), areaId, data, size);
}

}  // namespace

int32_t ReadBattleSkillList_SKILL_LIST_CFG_LIST_BEG(varo::CParamCursor& cursor) {
    SkillListImage* image = ImageOf<SkillListImage>(cursor);
    if (image == nullptr) return 0;
    // A second opening gives back the arrays of the records it replaces.
    ObjFreeSkillArrays(image->skillLists, image->allocatorId);
    return OpenList(*image, cursor, image->skillLists, kOpenUntestedCount);
}

int32_t ReadBattleSkillList_SKILL_LIST_CFG(varo::CParamCursor& cursor) {
    SkillListImage* image = ImageOf<SkillListImage>(cursor);
    SkillListRecord* record = image != nullptr ? NextRecord(image->current, image->skillLists) : nullptr;
    if (record == nullptr) return 0;
    // Has to come before the reset below, which would drop the only pointer to an array this
    // record already holds.
    FreeTableBlock(record->skills, image->allocatorId);
    *record = {};
    record->id = static_cast<uint32_t>(cursor.GetInt());
    record->count = static_cast<uint8_t>(cursor.GetInt());
    // An entry with a count of 0 is still taken, with a null array and its remaining values
    // unread. The count is cut to 8 bits, so 256 also ends here.
    if (record->count == 0) return 1;
    // The array is not counted in the table's byte total.
    const uint32_t bytes = record->count * uint32_t{sizeof(uint32_t)};
    record->skills = static_cast<uint32_t*>(
        varo::AllocateZeroedFromAllocator(bytes, image->allocatorId & varo::kAreaIdMask, {16, 0}));
    // Running out of memory doesn't reject the entry. The record keeps its id and its non-zero
    // `count` with `skills` null, so users must test the pointer and not rely on the count.
    if (record->skills == nullptr) {
        varo::ReportBadEntry(cursor, "%s: skill list %u has no room for its %u skills", image->name, record->id,
                             record->count);
        return 1;
    }
    uint32_t stored = 0;
    // Zeros are skipped and the rest packed to the front. With a count of 3 and the values 5, 0,
    // 7, 0, 9, 4, the cells become 5, 7, 9 and the 4 is never read. With a count of 10 at most
    // eight values are read, and the unfilled cells keep the zeros from the allocation.
    for (uint32_t read = 0; read < kObjSkillValuesRead && stored < record->count; ++read) {
        const auto skill = static_cast<uint32_t>(cursor.GetInt());
        if (skill != 0) record->skills[stored++] = skill;
    }
    return 1;
}

int32_t ReadBattleSkillList_SKILL_LIST_CFG_LIST_END(varo::CParamCursor& cursor) {
    SkillListImage* image = ImageOf<SkillListImage>(cursor);
    return image != nullptr ? CloseUnguarded(image->skillLists) : 0;
}

// Must run while the records are still reachable, since `ClearLists` only clears the list and
// doesn't free the arrays its records point to.
void GDSBattleSkillList::FreeNestedBlocks(uint8_t areaId) {
    ObjFreeSkillArrays(m_skillLists, areaId);
}

// The readers above fill a `SkillListImage` rather than `table`, which receives the lists through
// `MoveInto`.
bool LoadBattleSkillList(GDSBattleSkillList* table, uint8_t areaId, const void* data, uint32_t size) {
    return LoadStagedTable<SkillListImage>(table, areaId, data, size, GetBattleSkillListTagTable(), false,
                                           &ReleaseStagedTable<GDSBattleSkillList>);
}

varo::ResDataLoadFn GDSBattleSkillList::GetLoadCallback() {
    return &LoadSkillListCallback;
}

}  // namespace vesk
