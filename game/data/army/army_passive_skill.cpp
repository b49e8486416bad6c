// Readers of the army passive skill table (in place); entries past the list's count are refused.
#include "game/data/army/army_passive_skill.h"

#include "engine/config/param_cursor.h"
#include "engine/foundation/bad_data.h"
#include "engine/foundation/hash.h"
#include "game/data/list_readers.h"
#include "game/data/table_loader.h"
#include "game/data/tags/army_battle_tags.h"

namespace vesk {
namespace {
using varo::operator""_h;

// Loads the army passive skill table by handing the typed table and its tag table to the shared
// in-place loader. Each reader gets the load context from the cursor and the destination table
// from that context. The opening reader must run first because it prepares the list; entry readers
// then take one slot each through the context's running position, and the closing reader ends the
// list. A reader that finds no context or table answers 0 and stores nothing.
struct ArmyPassiveContext : TableLoadContext {
    static constexpr uint32_t kImageKind = "ArmyBattlePassiveSkillContext"_h;
};

// Passes null through, so a reader's single test of the table also covers a missing context.
GDSArmyBattlePassiveSkillInfo* ArmyPassiveTableOf(ArmyPassiveContext* c) {
    return c != nullptr ? static_cast<GDSArmyBattlePassiveSkillInfo*>(c->table) : nullptr;
}

bool ArmyPassiveCallback(uint8_t areaId, varo::CResData* table, void* data, uint32_t size) {
    return LoadInPlaceTable<ArmyPassiveContext>(static_cast<GDSArmyBattlePassiveSkillInfo*>(table), areaId, data,
                                                size, GetArmyBattlePassiveSkillInfoTagTable(), {false, false});
}

}  // namespace

int32_t ReadArmyBattlePassiveSkillInfo_ARMY_BTL_PASSIVE_SKILL_INFO_LIST_BEG(varo::CParamCursor& cursor) {
    ArmyPassiveContext* c = ImageOf<ArmyPassiveContext>(cursor);
    GDSArmyBattlePassiveSkillInfo* table = ArmyPassiveTableOf(c);
    return table != nullptr ? OpenList(*c, cursor, table->m_skills) : 0;
}

int32_t ReadArmyBattlePassiveSkillInfo_ARMY_BTL_PASSIVE_SKILL_INFO(varo::CParamCursor& cursor) {
    ArmyPassiveContext* c = ImageOf<ArmyPassiveContext>(cursor);
    GDSArmyBattlePassiveSkillInfo* table = ArmyPassiveTableOf(c);
    ArmyPassiveSkillRecord* r = table != nullptr ? NextRecord(c->current, table->m_skills) : nullptr;
    if (r == nullptr) return 0;
    *r = {};
    // Values are taken by position, so these reads must stay in the file's column order, which is
    // not the struct's order: value8 is declared third but read last.
    r->id = static_cast<uint32_t>(cursor.GetInt());
    r->value2 = static_cast<uint32_t>(cursor.GetInt());
    r->value3 = static_cast<uint8_t>(cursor.GetInt());
    r->value4 = static_cast<uint8_t>(cursor.GetInt());
    r->value5 = cursor.GetFloat();
    r->value6 = cursor.GetFloat();
    r->value7 = cursor.GetFloat();
    // An entry may end after value 7; value8 then keeps the 0 from the reset above.
    if (cursor.HasValue()) r->value8 = static_cast<uint32_t>(cursor.GetInt());
    // A side-wide skill that multiplies starts from 0 and so always gives 0: kept as read, but
    // the data's authors are told.
    if (r->Scope() == 1 && r->CombineMode() == 1)
        varo::ReportBadData({"ArmyBattlePassiveSkillConfig", varo::kNoDataOffset, "ARMY_BTL_PASSIVE_SKILL_INFO"},
                            "passive skill 0x%08x multiplies over its side, which always gives 0", r->id);
    return 1;
}

int32_t ReadArmyBattlePassiveSkillInfo_ARMY_BTL_PASSIVE_SKILL_INFO_LIST_END(varo::CParamCursor& cursor) {
    GDSArmyBattlePassiveSkillInfo* table = ArmyPassiveTableOf(ImageOf<ArmyPassiveContext>(cursor));
    return table != nullptr ? CloseUnguarded(table->m_skills) : 0;
}

varo::ResDataLoadFn GDSArmyBattlePassiveSkillInfo::GetLoadCallback() {
    return &ArmyPassiveCallback;
}

}  // namespace vesk
