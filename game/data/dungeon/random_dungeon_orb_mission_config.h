// GDSRandomDungeonOrbMission (root slot "RandomDungeonOrbMissionConfig"): the orb missions and a
// list of three-byte rate rows, both in file order. Staged load; the records keep no strings and
// the table keeps no string-table copy.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data_memory.h"
#include "game/data/config_table.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// "RD_ORB_MISSION_INFO".
struct RandomDungeonOrbMissionRecord {
    uint32_t id;
    uint32_t hash2;
    uint8_t values[7];
    static uint64_t GetKey(const RandomDungeonOrbMissionRecord& r) { return r.id; }
};
// "RD_ORB_MISSION_RATE_INFO".
struct RandomDungeonOrbMissionRate {
    uint8_t values[3];
};

class GDSRandomDungeonOrbMission final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSRandomDungeonOrbMission";
    ~GDSRandomDungeonOrbMission() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_missions.Clear();
        m_rates.Clear();
    }
    template <class F>
    void ForEachList(F f) {
        f(m_missions);
        f(m_rates);
    }
    // The first mission of the name in file order; null for 0 or a table not loaded.
    const RandomDungeonOrbMissionRecord* FindMission(uint32_t id) const { return FindTableRecord(*this, m_missions, id); }
    // Rate row i, or null.
    const RandomDungeonOrbMissionRate* GetRate(uint32_t i) const {
        return IsLoaded() ? m_rates.At(static_cast<int32_t>(i < 0x7FFFFFFFu ? i : 0x7FFFFFFFu)) : nullptr;
    }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<RandomDungeonOrbMissionRecord> m_missions;
    TRecordList<RandomDungeonOrbMissionRate> m_rates;
    const char* m_pStringTable = nullptr;  // never set: the records keep no strings
};

bool LoadRandomDungeonOrbMission(GDSRandomDungeonOrbMission* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadRandomDungeonOrbMission_RD_ORB_MISSION_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadRandomDungeonOrbMission_RD_ORB_MISSION_INFO(varo::CParamCursor& cursor);
int32_t ReadRandomDungeonOrbMission_RD_ORB_MISSION_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadRandomDungeonOrbMission_RD_ORB_MISSION_RATE_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadRandomDungeonOrbMission_RD_ORB_MISSION_RATE_INFO(varo::CParamCursor& cursor);
int32_t ReadRandomDungeonOrbMission_RD_ORB_MISSION_RATE_INFO_LIST_END(varo::CParamCursor& cursor);

}  // namespace vesk
