// The army passive skill table. Filled in place; sorted by id at its list end. Queries answer
// null while the table is not loaded.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "engine/file/res_data_memory.h"
#include "game/data/config_table.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// "ARMY_BTL_PASSIVE_SKILL_INFO". #2 is the name's word id and #8 its description's text id (both
// in "ArmyBattleSkillText"), #3 the scope (0 the unit itself, 1 its side, 2 or more a
// skill that only says "yes"), #4 how the members' values combine (0 add, 1 multiply, 2 the
// larger), #5-#7 the three value columns.
struct ArmyPassiveSkillRecord {
    uint32_t id;
    uint32_t value2;
    uint32_t value8;
    uint8_t value3;
    uint8_t value4;
    float value5;
    float value6;
    float value7;
    static uint64_t GetKey(const ArmyPassiveSkillRecord& r) { return r.id; }
    uint8_t Scope() const { return value3; }
    uint8_t CombineMode() const { return value4; }
    float Value(uint32_t column) const { return column == 0 ? value5 : column == 1 ? value6 : value7; }
    uint32_t NameId() const { return value2; }
    uint32_t DescriptionId() const { return value8; }
};

class GDSArmyBattlePassiveSkillInfo final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSArmyBattlePassiveSkillInfo";

    ~GDSArmyBattlePassiveSkillInfo() override {
        Release();
        ClearLists();
    }
    void ClearLists() override { m_skills.Clear(); }
    const ArmyPassiveSkillRecord* FindArmyBattlePassiveSkillRecord(uint32_t id) const { return FindTableRecord(*this, m_skills, id); }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<ArmyPassiveSkillRecord> m_skills;  // "ARMY_BTL_PASSIVE_SKILL_INFO"
};

int32_t ReadArmyBattlePassiveSkillInfo_ARMY_BTL_PASSIVE_SKILL_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadArmyBattlePassiveSkillInfo_ARMY_BTL_PASSIVE_SKILL_INFO(varo::CParamCursor& cursor);
int32_t ReadArmyBattlePassiveSkillInfo_ARMY_BTL_PASSIVE_SKILL_INFO_LIST_END(varo::CParamCursor& cursor);

}  // namespace vesk
