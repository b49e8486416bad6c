// Readers of the army added status table (in place). The status cursor moves only at the end of
// a status's parameter list, so every status entry is followed by its own parameter framing (a
// status without it is overwritten by the next). Parameters are stored while their index lies
// below the status's 8-bit count; entries past a count are refused.
#include "game/data/army/army_add_status.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/list_readers.h"
#include "game/data/table_loader.h"
#include "game/data/tags/army_battle_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Carries the reading position between the readers, which are separate functions with no other
// shared state: the inherited current names the status being filled, paramIndex the next free
// place in that status's parameter block.
struct ArmyAddStatusContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "ArmyBattleAddStatusContext"_h;
    uint32_t paramIndex = 0;
};

// Passes a null context through as a null table, so a reader needs one test for both. The downcast
// relies on ArmyAddStatusCallback, which pairs this context type with this table type.
GDSArmyBattleAddStatus* ArmyAddStatusTableOf(ArmyAddStatusContext* c) {
    return c != nullptr ? static_cast<GDSArmyBattleAddStatus*>(c->table) : nullptr;
}

// Sets c even when the answer is null, and c itself may then be null; a non-null record proves
// that c is usable. The cursor is not moved, so a status and its parameters all reach the same
// record.
ArmyAddStatusRecord* StatusUnderCursor(varo::CParamCursor& cursor, ArmyAddStatusContext*& c) {
    c = ImageOf<ArmyAddStatusContext>(cursor);
    GDSArmyBattleAddStatus* table = ArmyAddStatusTableOf(c);
    return table != nullptr ? RecordAt(c->current, table->m_statuses) : nullptr;
}

bool ArmyAddStatusCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadInPlaceTable<ArmyAddStatusContext>(static_cast<GDSArmyBattleAddStatus*>(table), areaId, data, size,
                                                  GetArmyBattleAddStatusTagTable(), {false, false});
}

}  // namespace

int32_t ReadArmyBattleAddStatus_ARMY_BTL_ADD_STATUS_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    ArmyAddStatusContext* c = ImageOf<ArmyAddStatusContext>(cursor);
    GDSArmyBattleAddStatus* table = ArmyAddStatusTableOf(c);
    return table != nullptr ? OpenList(*c, cursor, table->m_statuses) : 0;
}

// Fills the record at the cursor without moving on. The order of the reads decides which parameter
// lands in which field, and it differs from the order of the struct's members.
int32_t ReadArmyBattleAddStatus_ARMY_BTL_ADD_STATUS_INFO(varo::CParamCursor& cursor) {
    ArmyAddStatusContext* c = nullptr;
    ArmyAddStatusRecord* r = StatusUnderCursor(cursor, c);
    if (r == nullptr) return 0;
    r->id = static_cast<uint32_t>(cursor.GetInt());
    r->flag2 = cursor.GetInt() != 0 ? 1 : 0;
    r->flag3 = cursor.GetInt() != 0 ? 1 : 0;
    r->flag4 = cursor.GetInt() != 0 ? 1 : 0;
    r->value5 = static_cast<uint32_t>(cursor.GetInt());
    r->value6 = static_cast<uint32_t>(cursor.GetInt());
    r->value7 = static_cast<uint32_t>(cursor.GetInt());
    r->value8 = static_cast<uint32_t>(cursor.GetInt());
    // The record is not cleared beforehand, so an absent ninth value has to be written as 0;
    // otherwise a value read earlier into the same record would stay.
    r->value9 = cursor.HasValue() ? static_cast<uint32_t>(cursor.GetInt()) : 0;
    return 1;
}

// Closing sorts the statuses by id, while the parameter readers find their status by position, so
// this has to come after the last parameter list.
int32_t ReadArmyBattleAddStatus_ARMY_BTL_ADD_STATUS_INFO_LIST_END(varo::CParamCursor& cursor) {
    GDSArmyBattleAddStatus* table = ArmyAddStatusTableOf(ImageOf<ArmyAddStatusContext>(cursor));
    return table != nullptr ? CloseUnguarded(table->m_statuses) : 0;
}

int32_t ReadArmyBattleAddStatus_ARMY_BTL_ADD_STATUS_INFO_PARAM_LIST_BEG(varo::CParamCursor& cursor) {
    ArmyAddStatusContext* c = nullptr;
    ArmyAddStatusRecord* status = StatusUnderCursor(cursor, c);
    if (status == nullptr) return 0;
    c->paramIndex = 0;
    const int32_t count = cursor.GetInt();
    // Emptied before the count is judged: a count below 1, a refused count or a failed block all
    // leave a status with no parameters, and the parameter reader then stores nothing.
    status->params = nullptr;
    status->paramCount = 0;
    if (count < 1) return 0;
    if (!ListCountFits(count, sizeof(ArmyAddStatusParam))) {
        varo::ReportBadEntry(cursor, "%s: parameter count %d refused: too large for a block", c->name, count);
        return 0;
    }
    // The count is widened to 64 bits before the multiplication, so the byte size cannot wrap.
    // Three parameters of 24 bytes ask for 72 bytes.
    status->params = static_cast<ArmyAddStatusParam*>(
        TakeTableBlock(*c, uint64_t{static_cast<uint32_t>(count)} * sizeof(ArmyAddStatusParam)));
    if (status->params == nullptr) return 0;
    status->paramCount = static_cast<uint8_t>(count);  // the records are there for the full count
    return 1;
}

int32_t ReadArmyBattleAddStatus_ARMY_BTL_ADD_STATUS_INFO_PARAM(varo::CParamCursor& cursor) {
    ArmyAddStatusContext* c = nullptr;
    ArmyAddStatusRecord* status = StatusUnderCursor(cursor, c);
    // The limit is the stored 8-bit count, which is never above the number of records in the
    // block, so the index stays inside it.
    if (status == nullptr || status->params == nullptr || c->paramIndex >= status->paramCount) return 0;
    ArmyAddStatusParam& p = status->params[c->paramIndex++];
    p = {};
    p.value1 = static_cast<uint32_t>(cursor.GetInt());
    p.value2 = static_cast<uint8_t>(cursor.GetInt());
    p.value3 = static_cast<uint8_t>(cursor.GetInt());
    p.value4 = cursor.GetFloat();
    p.value5 = cursor.GetFloat();
    p.value6 = cursor.GetFloat();
    p.value7 = static_cast<uint32_t>(cursor.GetInt());
    return 1;
}

int32_t ReadArmyBattleAddStatus_ARMY_BTL_ADD_STATUS_INFO_PARAM_LIST_END(varo::CParamCursor& cursor) {
    ArmyAddStatusContext* c = ImageOf<ArmyAddStatusContext>(cursor);
    if (ArmyAddStatusTableOf(c) == nullptr) return 0;
    // Moves on whether or not a parameter block was taken, so a status framed with a count of 0 is
    // finished too and the next one gets its own record.
    ++c->current;
    return 1;
}

varo::ResDataLoadFn GDSArmyBattleAddStatus::GetLoadCallback() {
    return &ArmyAddStatusCallback;
}

}  // namespace vesk
