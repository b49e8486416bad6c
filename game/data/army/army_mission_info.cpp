// Readers of the army mission table (in place). Missions are walked by a cursor; entries past
// the count are refused. Optional groups of values are read only while the entry holds values.
#include "game/data/army/army_mission_info.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/hash.h"
#include "game/data/list_readers.h"
#include "game/data/table_loader.h"
#include "game/data/tags/army_battle_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Adds no state of its own: the table has one flat list, so the inherited walk position is enough
// and there is no parent record to remember.
struct ArmyMissionContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "ArmyBattleMissionInfoContext"_h;
};

GDSArmyBattleMissionInfo* ArmyMissionTableOf(ArmyMissionContext* c) {
    return c != nullptr ? static_cast<GDSArmyBattleMissionInfo*>(c->table) : nullptr;
}

// The readers take numbers only, so no mission record points into string data. The cast needs the
// table to be a GDSArmyBattleMissionInfo.
bool ArmyMissionCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadInPlaceTable<ArmyMissionContext>(static_cast<GDSArmyBattleMissionInfo*>(table), areaId, data, size,
                                                GetArmyBattleMissionInfoTagTable(), {false, false});
}

}  // namespace

int32_t ReadArmyBattleMissionInfo_ARMY_BTL_MISSION_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    ArmyMissionContext* c = ImageOf<ArmyMissionContext>(cursor);
    GDSArmyBattleMissionInfo* table = ArmyMissionTableOf(c);
    return table != nullptr ? OpenList(*c, cursor, table->m_missions) : 0;
}

// Reads one mission strictly by position in the row: every read moves the cursor on, so a field
// added or moved here shifts all that follow.
int32_t ReadArmyBattleMissionInfo_ARMY_BTL_MISSION_INFO(varo::CParamCursor& cursor) {
    ArmyMissionContext* c = ImageOf<ArmyMissionContext>(cursor);
    GDSArmyBattleMissionInfo* table = ArmyMissionTableOf(c);
    ArmyBattleMissionRecord* r = table != nullptr ? NextRecord(c->current, table->m_missions) : nullptr;
    if (r == nullptr) return 0;
    *r = {};
    r->v1 = static_cast<uint32_t>(cursor.GetInt());
    r->number = static_cast<uint32_t>(cursor.GetInt());
    r->v3 = static_cast<uint32_t>(cursor.GetInt());
    r->v4 = static_cast<uint32_t>(cursor.GetInt());
    for (float& p : r->position) p = cursor.GetFloat();
    r->angle8 = ReadAngle(cursor);
    // Whole numbers in the row, kept as floats; they stay exact up to 16,777,216.
    for (float* v : {&r->v9, &r->v10, &r->v11, &r->v12}) *v = static_cast<float>(cursor.GetInt());
    // From here on values may be missing. A row that stops after v14 leaves v15 and everything
    // later at the zero set when the record was cleared.
    if (cursor.HasValue()) r->v13 = static_cast<uint8_t>(cursor.GetInt());
    if (cursor.HasValue()) r->v14 = static_cast<uint8_t>(cursor.GetInt());
    if (cursor.HasValue()) r->v15 = static_cast<uint32_t>(cursor.GetInt());
    if (cursor.HasValue()) r->v16 = static_cast<uint32_t>(cursor.GetInt());
    for (uint16_t* v : {&r->v17, &r->v18, &r->v19}) {
        if (cursor.HasValue()) *v = static_cast<uint16_t>(cursor.GetInt());
    }
    // One check covers both flags and the whole float array, so they form a unit that a row gives
    // completely or not at all.
    if (cursor.HasValue()) {
        // Only positive values set these two flags: -1 gives 0 here, while the flags at the end of
        // the row turn -1 into 1.
        r->f20 = cursor.GetInt() > 0 ? 1 : 0;
        r->f21 = cursor.GetInt() > 0 ? 1 : 0;
        for (float& v : r->v22to28) v = cursor.GetFloat();
    }
    for (uint32_t* v : {&r->v29, &r->v30, &r->v31}) {
        if (cursor.HasValue()) *v = static_cast<uint32_t>(cursor.GetInt());
    }
    for (uint8_t* f : {&r->f32, &r->f33, &r->f34}) {
        if (cursor.HasValue()) *f = cursor.GetInt() != 0 ? 1 : 0;
    }
    return 1;
}

// The context holds no pointer to a mission, so nothing has to be forgotten when the list is
// closed.
int32_t ReadArmyBattleMissionInfo_ARMY_BTL_MISSION_INFO_LIST_END(varo::CParamCursor& cursor) {
    GDSArmyBattleMissionInfo* table = ArmyMissionTableOf(ImageOf<ArmyMissionContext>(cursor));
    return table != nullptr ? CloseUnguarded(table->m_missions) : 0;
}

// Writes to the table itself and uses no walk position, so this row may stand before or after the
// missions; a second one overwrites the first. Each value keeps its low 16 bits, so 65,537 is
// stored as 1.
int32_t ReadArmyBattleMissionInfo_ARMY_BTL_MISSION_COMMON_INFO(varo::CParamCursor& cursor) {
    GDSArmyBattleMissionInfo* table = ArmyMissionTableOf(ImageOf<ArmyMissionContext>(cursor));
    if (table == nullptr) return 0;
    for (uint16_t& value : table->m_commonValues) value = static_cast<uint16_t>(cursor.GetInt());
    return 1;
}

varo::ResDataLoadFn GDSArmyBattleMissionInfo::GetLoadCallback() {
    return &ArmyMissionCallback;
}

}  // namespace vesk
