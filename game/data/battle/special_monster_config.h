// GDSSpecialMonsterConfig (root slot "SpecialMonsterConfig"): the special monsters keyed by name
// hash (sorted at their list end) with the conditions under which they appear, and the rewards
// given for a number of defeated ones (file order). Loaded in place with the string table copied.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data_memory.h"
#include "game/data/config_table.h"
#include "game/data/events/event_condition.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// "SP_MONSTER_INFO".
struct SpecialMonsterRecord {
    uint32_t id;
    uint8_t value2;
    uint8_t value3;
    uint8_t value4;
    uint8_t value8;
    uint32_t hash9;
    uint32_t flagNameHash;  // value 10: the global bit flag set when the monster is defeated
    uint32_t hash5;
    int32_t value6;
    uint32_t hash7;
    const ConditionBuffer* conditions[2];
    static uint64_t GetKey(const SpecialMonsterRecord& r) { return r.id; }
};
// "SP_MONSTER_REWARD_INFO".
struct SpecialMonsterReward {
    int32_t count;
    uint32_t hash;
    const ConditionBuffer* condition;
};

class GDSSpecialMonsterConfig final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSSpecialMonsterConfig";

    ~GDSSpecialMonsterConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_monsters.Clear();
        m_rewards.Clear();
        m_pStringTable = nullptr;
    }
    const SpecialMonsterRecord* FindSpecialMonster(const uint32_t& id) const {
        return FindTableRecord(*this, m_monsters, id);
    }
    // How many monsters have their flag set.
    uint32_t CountSetSpecialMonsterFlags() const;
    // The name hash of the first reward (file order) whose number is the count of monsters whose
    // flag is set; 0 when none.
    uint32_t GetSpecialMonsterReward() const;
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<SpecialMonsterRecord> m_monsters;  // "SP_MONSTER_INFO"
    TRecordList<SpecialMonsterReward> m_rewards;  // "SP_MONSTER_REWARD_INFO"
    const char* m_pStringTable = nullptr;
};

bool LoadSpecialMonsterConfig(GDSSpecialMonsterConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadSpecialMonsterConfig_SP_MONSTER_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadSpecialMonsterConfig_SP_MONSTER_INFO(varo::CParamCursor& cursor);
int32_t ReadSpecialMonsterConfig_SP_MONSTER_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadSpecialMonsterConfig_SP_MONSTER_REWARD_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadSpecialMonsterConfig_SP_MONSTER_REWARD_INFO(varo::CParamCursor& cursor);
int32_t ReadSpecialMonsterConfig_SP_MONSTER_REWARD_INFO_LIST_END(varo::CParamCursor& cursor);

}  // namespace vesk
