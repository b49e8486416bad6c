// The army mission enemy table: generate entries with their weighted groups, groups with their
// data, groupings with their values, war potentials and routes. Filled in place with the string
// table copied for the group and route strings; every list but the routes is sorted at its list
// end. Queries answer null while the table is not loaded.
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

// "ARMY_BTL_MISSION_GENERATE_INFO_GROUP": one variant of a generate entry, value 2 its weight.
struct ArmyGenerateGroup {
    uint32_t troopId;  // value 1: the troop ("ARMY_BTL_MISSION_GROUP_INFO") it sends
    float position[3];  // values 3 to 5
    float angle6;  // radians
    const char* pathName;  // value 7: the path it follows; in the table's string copy, null when absent
    uint8_t v8;
    uint8_t weight;
};
// "ARMY_BTL_MISSION_GENERATE_INFO".
struct ArmyGenerateRecord {
    uint32_t id;
    uint8_t v7, v2, v5, v6;
    uint32_t v3;
    float v4;
    uint32_t weightTotal;  // the sum of its groups' weights
    ArmyGenerateGroup* groups;
    uint8_t groupCount;  // 8 bits of the count; the records are there for the full count
    static uint64_t GetKey(const ArmyGenerateRecord& r) { return r.id; }
};
// "ARMY_BTL_MISSION_GROUP_INFO_DATA": one member of a troop.
struct ArmyGroupData {
    uint32_t charaParamId;  // value 1: the member's character parameter record
    uint32_t v2;
    float v5;
    float v4;
    uint8_t v3;
};
// "ARMY_BTL_MISSION_GROUP_INFO": a troop and its members.
struct ArmyGroupRecord {
    uint32_t id;
    uint32_t modelId;  // value 3; 0 none
    uint32_t v4;
    uint8_t kind;  // value 2: 2 a character-led troop of four units, 1 a single unit
    ArmyGroupData* data;
    uint8_t dataCount;  // 8 bits of the count
    static uint64_t GetKey(const ArmyGroupRecord& r) { return r.id; }
};
// "ARMY_BTL_MISSION_GROUPING_INFO".
struct ArmyGroupingRecord {
    uint32_t id;
    uint32_t* data;
    uint32_t dataCount;
    uint8_t f2;
    static uint64_t GetKey(const ArmyGroupingRecord& r) { return r.id; }
};
// "ARMY_BTL_MISSION_WAR_POTENTIAL_INFO".
struct ArmyWarPotentialRecord {
    uint32_t value;
    static uint64_t GetKey(const ArmyWarPotentialRecord& r) { return r.value; }
};
// "ARMY_BTL_MISSION_ROUTE_INFO".
struct ArmyRouteRecord {
    const char* name;  // null when absent
};

class GDSArmyBattleMissionEnemyInfo final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSArmyBattleMissionEnemyInfo";

    ~GDSArmyBattleMissionEnemyInfo() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_generates.Clear();
        m_groups.Clear();
        m_groupings.Clear();
        m_warPotentials.Clear();
        m_routes.Clear();
    }
    const ArmyGenerateRecord* FindMissionGenerate(const uint32_t& id) const {
        return FindTableRecord(*this, m_generates, id);
    }
    const ArmyGroupRecord* FindMissionGroup(const uint32_t& id) const { return FindTableRecord(*this, m_groups, id); }
    const ArmyGroupingRecord* FindMissionGrouping(const uint32_t& id) const {
        return FindTableRecord(*this, m_groupings, id);
    }
    const ArmyWarPotentialRecord* FindWarPotential(const uint32_t& value) const {
        return FindTableRecord(*this, m_warPotentials, value);
    }
    // The route at a list position; null outside the list or when not loaded.
    const ArmyRouteRecord* GetRoute(int32_t position) const { return IsLoaded() ? m_routes.At(position) : nullptr; }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<ArmyGenerateRecord> m_generates;  // "ARMY_BTL_MISSION_GENERATE_INFO"
    TRecordList<ArmyGroupRecord> m_groups;  // "ARMY_BTL_MISSION_GROUP_INFO"
    TRecordList<ArmyGroupingRecord> m_groupings;  // "ARMY_BTL_MISSION_GROUPING_INFO"
    TRecordList<ArmyWarPotentialRecord> m_warPotentials;  // "ARMY_BTL_MISSION_WAR_POTENTIAL_INFO"
    TRecordList<ArmyRouteRecord> m_routes;  // "ARMY_BTL_MISSION_ROUTE_INFO"
};

#define VESK_ARMY_MISSION_ENEMY_READERS(X)                                                              \
    X(ARMY_BTL_MISSION_GENERATE_INFO_LIST_BEG) X(ARMY_BTL_MISSION_GENERATE_INFO)                        \
    X(ARMY_BTL_MISSION_GENERATE_INFO_LIST_END) X(ARMY_BTL_MISSION_GENERATE_INFO_GROUP_LIST_BEG)         \
    X(ARMY_BTL_MISSION_GENERATE_INFO_GROUP) X(ARMY_BTL_MISSION_GROUP_INFO_LIST_BEG)                     \
    X(ARMY_BTL_MISSION_GROUP_INFO) X(ARMY_BTL_MISSION_GROUP_INFO_LIST_END)                              \
    X(ARMY_BTL_MISSION_GROUP_INFO_DATA_LIST_BEG) X(ARMY_BTL_MISSION_GROUP_INFO_DATA)                    \
    X(ARMY_BTL_MISSION_GROUPING_INFO_LIST_BEG) X(ARMY_BTL_MISSION_GROUPING_INFO)                        \
    X(ARMY_BTL_MISSION_GROUPING_INFO_LIST_END) X(ARMY_BTL_MISSION_GROUPING_INFO_DATA_LIST_BEG)          \
    X(ARMY_BTL_MISSION_GROUPING_INFO_DATA) X(ARMY_BTL_MISSION_GROUPING_INFO_DATA_LIST_END)              \
    X(ARMY_BTL_MISSION_WAR_POTENTIAL_INFO_LIST_BEG) X(ARMY_BTL_MISSION_WAR_POTENTIAL_INFO)              \
    X(ARMY_BTL_MISSION_WAR_POTENTIAL_INFO_LIST_END) X(ARMY_BTL_MISSION_ROUTE_INFO_LIST_BEG)             \
    X(ARMY_BTL_MISSION_ROUTE_INFO) X(ARMY_BTL_MISSION_ROUTE_INFO_LIST_END)
#define VESK_DECLARE_ARMY_MISSION_ENEMY_READER(TAG) \
    int32_t ReadArmyBattleMissionEnemyInfo_##TAG(varo::CParamCursor& cursor);
VESK_ARMY_MISSION_ENEMY_READERS(VESK_DECLARE_ARMY_MISSION_ENEMY_READER)
#undef VESK_DECLARE_ARMY_MISSION_ENEMY_READER

}  // namespace vesk
