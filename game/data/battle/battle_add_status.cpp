// Readers of the added status table (in place). The status list is walked by a cursor that only
// the end of a status's parameter list moves, so every status entry is followed by its own
// parameter framing; parameters are stored while their index lies below the status's 8-bit
// count. The conversion and display lists share one running index. Every record entry past its
// list's count is refused.
#include "game/data/battle/battle_add_status.h"

#include <cstring>

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/list_readers.h"
#include "game/data/table_loader.h"
#include "game/data/tags/battle_cmd_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// State that one load carries between reader calls. The inherited cursor current points at the
// status being filled, and paramIndex is the next free slot in that status's parameter block, so
// it only has a meaning between a parameter list's opening and its end.
struct AddStatusContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "BattleAddStatusContext"_h;
    uint32_t paramIndex = 0;
};

GDSBattleAddStatus* AddStatusTableOf(AddStatusContext* c) {
    return c != nullptr ? static_cast<GDSBattleAddStatus*>(c->table) : nullptr;
}

// The table arrives as the base type and is cast down without a check, so this callback may only
// be registered for a GDSBattleAddStatus.
bool AddStatusCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadInPlaceTable<AddStatusContext>(static_cast<GDSBattleAddStatus*>(table), areaId, data, size,
                                              GetBattleAddStatusTagTable(), {false, false});
}

// Takes the list as a member pointer so that one body opens the status, conversion and display
// lists. When the cursor leads to no table the result is 0.
template <class T>
int32_t AddStatusOpen(varo::CParamCursor& cursor, TRecordList<T> GDSBattleAddStatus::*list) {
    AddStatusContext* c = ImageOf<AddStatusContext>(cursor);
    GDSBattleAddStatus* table = AddStatusTableOf(c);
    return table != nullptr ? OpenList(*c, cursor, table->*list) : 0;
}

template <class T>
int32_t AddStatusClose(varo::CParamCursor& cursor, TRecordList<T> GDSBattleAddStatus::*list) {
    GDSBattleAddStatus* table = AddStatusTableOf(ImageOf<AddStatusContext>(cursor));
    return table != nullptr ? CloseUnguarded(table->*list) : 0;
}

// Fills a function block from the entry: a name, then up to four typed values when the name is
// set, or four values skipped when it is not.
void ReadFunction(varo::CParamCursor& cursor, BTL_ADD_STATUS_HOOK& function) {
    function.nameHash = cursor.GetHash();
    if (function.nameHash == 0) {
        // An unnamed hook still takes up five values in the entry. Without the skip, the next
        // hook's name would be read from this hook's first argument.
        cursor.Skip(4);
        return;
    }
    // An entry that ends after two arguments leaves paramCount at 2 and slots 2 and 3 untouched.
    // The count is stepped up, not assigned, so the caller must pass a zeroed block.
    for (uint32_t slot = 0; slot < 4 && cursor.HasValue(); ++slot) {
        varo::ParamValue& value = function.params[slot];
        if (cursor.IsFloat()) {
            value = varo::ParamValue::Float(cursor.GetFloat());
        } else {
            value = varo::ParamValue::Int(cursor.GetInt());  // strings read as 0
        }
        ++function.paramCount;
    }
}

}  // namespace

// ---- Statuses -----------------------------------------------------------------------------------

int32_t ReadBattleAddStatus_BTL_ADD_STATUS_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return AddStatusOpen(cursor, &GDSBattleAddStatus::m_infos);
}

// Leaves the cursor on this status, because the parameter list that follows must find the same
// record. A second status entry before that list's end would overwrite this one. The params and
// paramCount fields are left to the list opening.
int32_t ReadBattleAddStatus_BTL_ADD_STATUS_INFO(varo::CParamCursor& cursor) {
    AddStatusContext* c = ImageOf<AddStatusContext>(cursor);
    GDSBattleAddStatus* table = AddStatusTableOf(c);
    AddStatusRecord* status = table != nullptr ? RecordAt(c->current, table->m_infos) : nullptr;
    if (status == nullptr) return 0;
    status->id = static_cast<uint32_t>(cursor.GetInt());
    uint32_t flags = 0;
    // Listed in entry order, not bit order: values 2 to 8 give 0x1 to 0x40, and value 9 gives
    // 0x100 because 0x80 belongs to value 10. An entry with only values 2 and 9 set ends up with
    // 0x101.
    constexpr uint32_t kBits[] = {kAddStatusFlag2, kAddStatusFlag3, kAddStatusFlag4, kAddStatusFlag5,
                                  kAddStatusFlag6, kAddStatusFlag7, kAddStatusFlag8, kAddStatusFlag9};
    for (uint32_t bit : kBits) {
        if (cursor.GetInt() != 0) flags |= bit;
    }
    // The value is read before flag 9 is tested. With the operands swapped, a set flag 9 would
    // leave value 10 unread and shift every value after it. When both 9 and 10 are set, only 0x100
    // is kept.
    if (cursor.GetInt() != 0 && (flags & kAddStatusFlag9) == 0) flags |= kAddStatusFlag10;
    // Values 11 to 13 may be missing from the entry, and a missing one leaves its bit clear.
    for (uint32_t bit : {kAddStatusFlag11, kAddStatusFlag12, kAddStatusFlag13}) {
        if (cursor.HasValue() && cursor.GetInt() != 0) flags |= bit;
    }
    status->flags = flags;
    return 1;
}

int32_t ReadBattleAddStatus_BTL_ADD_STATUS_INFO_LIST_END(varo::CParamCursor& cursor) {
    // Each record carries its own params pointer, so sorting the statuses by id does not disturb
    // the parameter blocks.
    return AddStatusClose(cursor, &GDSBattleAddStatus::m_infos);
}

// ---- Parameters ---------------------------------------------------------------------------------

int32_t ReadBattleAddStatus_BTL_ADD_STATUS_INFO_PARAM_LIST_BEG(varo::CParamCursor& cursor) {
    AddStatusContext* c = ImageOf<AddStatusContext>(cursor);
    GDSBattleAddStatus* table = AddStatusTableOf(c);
    AddStatusRecord* status = table != nullptr ? RecordAt(c->current, table->m_infos) : nullptr;
    if (status == nullptr) return 0;
    c->paramIndex = 0;
    const int32_t count = cursor.GetInt();
    // The status keeps the low 8 bits of the count while the block is sized by all of it: for 300
    // parameters the block has 300 places, paramCount is 44, and the parameter reader stops there.
    status->paramCount = static_cast<uint8_t>(count);
    // Cleared before the early returns below, so a status with an empty or refused list has a null
    // pointer together with a zero count.
    status->params = nullptr;
    if (count < 1) {
        status->paramCount = 0;
        return 0;
    }
    AddStatusParam* params = nullptr;
    if (ListCountFits(count, sizeof(AddStatusParam))) {
        params = static_cast<AddStatusParam*>(TakeTableBlock(*c, uint64_t{static_cast<uint32_t>(count)} *
                                                                     sizeof(AddStatusParam)));
    } else {
        varo::ReportBadEntry(cursor, "%s: parameter count %d refused: too large for a block", c->name, count);
    }
    if (params == nullptr) {
        status->paramCount = 0;
        return 0;
    }
    status->params = params;
    // This header moves to the new block with each opening. To reach the parameters of a given
    // status, go through its params and paramCount.
    table->m_params.Init(params, static_cast<uint32_t>(count));
    return 1;
}

int32_t ReadBattleAddStatus_BTL_ADD_STATUS_INFO_PARAM(varo::CParamCursor& cursor) {
    AddStatusContext* c = ImageOf<AddStatusContext>(cursor);
    GDSBattleAddStatus* table = AddStatusTableOf(c);
    AddStatusRecord* status = table != nullptr ? RecordAt(c->current, table->m_infos) : nullptr;
    if (status == nullptr || status->params == nullptr || c->paramIndex >= status->paramCount) return 0;
    AddStatusParam& param = status->params[c->paramIndex++];
    // Values 9 and 10, the hooks and the last value may be missing, and zero stands for each of
    // them. ReadFunction also counts on starting from a paramCount of 0.
    std::memset(static_cast<void*>(&param), 0, sizeof(param));
    param.value1 = static_cast<uint32_t>(cursor.GetInt());
    const int32_t kind = cursor.GetInt();
    param.value2 = static_cast<uint8_t>(kind);
    // One parameter of kind 4 takes the bit from the whole status, turning flags 0x81 into 0x1.
    // This relies on the status entry, which assigns flags outright, being read before its
    // parameters.
    if (kind == 4) status->flags &= ~uint32_t{kAddStatusFlag10};
    param.value3 = static_cast<uint8_t>(cursor.GetInt());
    param.value4 = cursor.GetFloat();
    param.value5 = cursor.GetFloat();
    param.value6 = cursor.GetFloat();
    param.passiveSkillId = static_cast<uint32_t>(cursor.GetInt());
    param.value8 = static_cast<uint32_t>(cursor.GetInt());
    if (cursor.HasValue()) param.value9 = static_cast<uint32_t>(cursor.GetInt());
    if (cursor.HasValue()) param.flag10 = cursor.GetInt() > 0 ? 1 : 0;
    for (BTL_ADD_STATUS_HOOK& function : param.functions) {
        if (!cursor.HasValue()) break;
        ReadFunction(cursor, function);
    }
    if (cursor.HasValue()) param.last = static_cast<uint8_t>(cursor.GetInt());
    return 1;
}

int32_t ReadBattleAddStatus_BTL_ADD_STATUS_INFO_PARAM_LIST_END(varo::CParamCursor& cursor) {
    AddStatusContext* c = ImageOf<AddStatusContext>(cursor);
    if (AddStatusTableOf(c) == nullptr) return 0;
    // The step is taken whether or not the opening got a block, so a status without parameters
    // needs its list end too; otherwise the next status entry would land on the same record.
    ++c->current;
    return 1;
}

// ---- Type conversions and display entries -------------------------------------------------------

int32_t ReadBattleAddStatus_BTL_ADD_STATUS_TYPE_CONV_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return AddStatusOpen(cursor, &GDSBattleAddStatus::m_typeConvs);
}

int32_t ReadBattleAddStatus_BTL_ADD_STATUS_TYPE_CONV_INFO(varo::CParamCursor& cursor) {
    AddStatusContext* c = ImageOf<AddStatusContext>(cursor);
    GDSBattleAddStatus* table = AddStatusTableOf(c);
    // Unlike the status reader, this one moves the cursor with the entry itself, since nothing
    // nested follows.
    AddStatusTypeConvRecord* r = table != nullptr ? NextRecord(c->current, table->m_typeConvs) : nullptr;
    if (r == nullptr) return 0;
    *r = {};
    r->key = static_cast<uint32_t>(cursor.GetInt());
    r->value = static_cast<uint8_t>(cursor.GetInt());
    // With only two values the target stays 0 from the reset above, so a search for target 0 finds
    // such a record.
    if (cursor.GetCount() > 2) r->target = static_cast<uint32_t>(cursor.GetInt());
    return 1;
}

int32_t ReadBattleAddStatus_BTL_ADD_STATUS_TYPE_CONV_INFO_LIST_END(varo::CParamCursor& cursor) {
    return AddStatusClose(cursor, &GDSBattleAddStatus::m_typeConvs);
}

int32_t ReadBattleAddStatus_BTL_ADD_STATUS_DISPLAY_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    return AddStatusOpen(cursor, &GDSBattleAddStatus::m_displays);
}

int32_t ReadBattleAddStatus_BTL_ADD_STATUS_DISPLAY_INFO(varo::CParamCursor& cursor) {
    AddStatusContext* c = ImageOf<AddStatusContext>(cursor);
    GDSBattleAddStatus* table = AddStatusTableOf(c);
    AddStatusDisplayRecord* r = table != nullptr ? NextRecord(c->current, table->m_displays) : nullptr;
    if (r == nullptr) return 0;
    *r = {};
    r->id = static_cast<uint32_t>(cursor.GetInt());
    r->value2 = static_cast<uint8_t>(cursor.GetInt());
    r->value3 = static_cast<uint32_t>(cursor.GetInt());
    r->value4 = static_cast<uint32_t>(cursor.GetInt());
    return 1;
}

int32_t ReadBattleAddStatus_BTL_ADD_STATUS_DISPLAY_INFO_LIST_END(varo::CParamCursor& cursor) {
    return AddStatusClose(cursor, &GDSBattleAddStatus::m_displays);
}

// ---- Queries ------------------------------------------------------------------------------------

const AddStatusTypeConvRecord* GDSBattleAddStatus::FindTypeConvByTarget(uint32_t target) const {
    if (!IsLoaded()) return nullptr;
    // The list is sorted by key, not by target, so a scan is needed, and the first match wins when
    // several keys share a target. Testing the data pointer in the loop condition lets an empty
    // list fall through to null.
    for (uint32_t i = 0; m_typeConvs.Data() != nullptr && i < m_typeConvs.GetCount(); ++i) {
        if (m_typeConvs.Data()[i].target == target) return &m_typeConvs.Data()[i];
    }
    return nullptr;
}

varo::ResDataLoadFn GDSBattleAddStatus::GetLoadCallback() {
    return &AddStatusCallback;
}

}  // namespace vesk
