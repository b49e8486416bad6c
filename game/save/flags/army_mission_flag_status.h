// The army mission flags of the field: the flags standing on the map (each offering a mission),
// the repeatable missions cleared recently with their clear time, and the play time of the last
// drawing of the flags (0 = never drawn). Times are play-time stamps in seconds.
#pragma once

#include <cstdint>

#include "engine/foundation/hash.h"
#include "game/save/save_block.h"

namespace vesk {

struct VS_ARMY_MISSION_FLAG_INST_DATA {
    static constexpr bool kPropertyRecord = true;
    static const varo::PropertyDescTable* PropertyTable();
    varo::hash32 flagId;  // the map flag object
    varo::hash32 missionId;  // free only when both are 0
};

struct VS_ARMY_INTERVAL_MISSION_DATA {
    static constexpr bool kPropertyRecord = true;
    static const varo::PropertyDescTable* PropertyTable();
    varo::hash32 missionId;  // 0 = free
    uint32_t clearTiming;
};

struct VS_ARMY_MISSION_FLAG_STATUS_P {
    static constexpr bool kPropertyRecord = true;
    static const varo::PropertyDescTable* PropertyTable();
    VS_ARMY_MISSION_FLAG_INST_DATA pop_flags[32];
    VS_ARMY_INTERVAL_MISSION_DATA clearMissions[32];
    uint32_t lotteryFlagTiming;
};
static_assert(sizeof(VS_ARMY_MISSION_FLAG_STATUS_P) == 516);

class CGDDArmyMissionFlagStatus : public CGDDSerialize {
public:
    static constexpr uint32_t kTypeId = 10;
    static constexpr uint32_t kEntryCount = 32;

    static const varo::PropertyDescTable* PropertyTable();

    CGDDArmyMissionFlagStatus() { ResetArmyMissionFlagStatus(); }

    uint32_t GetTypeId() const override { return kTypeId; }
    const SaveFieldTable* GetFieldTable() const override { return PropertyTable(); }
    uint32_t GetVersion() const override { return 1; }
    uint32_t GetDataSize() const override { return sizeof(VS_ARMY_MISSION_FLAG_STATUS_P); }
    void* GetData() override { return &m_Permanent; }

    void ResetArmyMissionFlagStatus();
    void ClearArmyMissionPops();
    VS_ARMY_MISSION_FLAG_INST_DATA* GetArmyMissionPop(uint32_t index);
    void SetArmyMissionPop(uint32_t index, const VS_ARMY_MISSION_FLAG_INST_DATA& entry);
    VS_ARMY_MISSION_FLAG_INST_DATA* FindArmyMissionPop(uint32_t flagId);
    // Into the first entry whose two words are 0; false when all 32 are used.
    bool AddArmyMissionPop(const VS_ARMY_MISSION_FLAG_INST_DATA& entry);
    VS_ARMY_INTERVAL_MISSION_DATA* GetArmyIntervalMission(uint32_t index);
    void ClearArmyIntervalMission(uint32_t index);
    VS_ARMY_INTERVAL_MISSION_DATA* FindArmyIntervalMission(uint32_t missionId);
    // Into the first entry with mission id 0 when the id is non-zero; a full table is ignored.
    void AddArmyIntervalMission(const VS_ARMY_INTERVAL_MISSION_DATA& entry);

    VS_ARMY_MISSION_FLAG_STATUS_P m_Permanent;
};

}  // namespace vesk
