// GDSRandomDungeonEntrancePlacementConfig (root slot "RandomDungeonEntrancePlacementConfig"):
// where and under which conditions a random dungeon's entrances are placed (sorted by key at the
// list end), and the conditions that forbid them (file order). Staged load with the string table
// copied (conditions are decoded in the copy).
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data.h"
#include "game/data/config_table.h"
#include "game/data/events/event_condition.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// "RD_ENTRANCE_INFO".
struct RandomDungeonEntrance {
    uint32_t id;
    uint32_t hash2;
    uint32_t hash3;
    uint32_t hash4;
    uint32_t hash7;
    uint8_t kinds[3];  // values 5, 11 and 12; 11 and 12 take value 5 when absent or 0
    uint8_t value6;
    uint8_t value9;
    uint8_t value10;
    const ConditionBuffer* condition;
    uint8_t value13;
    uint32_t hash14;
    static uint64_t GetKey(const RandomDungeonEntrance& r) { return r.id; }
};
// "RD_ENTRANCE_PROHIBIT_DATA".
struct RandomDungeonEntranceProhibit {
    uint32_t id;
    const ConditionBuffer* condition;
    static uint64_t GetKey(const RandomDungeonEntranceProhibit& r) { return r.id; }
};

class GDSRandomDungeonEntrancePlacementConfig final : public varo::CResData {
public:
    static constexpr const char* kClassName = "vesk::GDSRandomDungeonEntrancePlacementConfig";
    ~GDSRandomDungeonEntrancePlacementConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_entrances.Clear();
        m_prohibits.Clear();
        m_pStringTable = nullptr;
    }
    template <class F>
    void ForEachList(F f) {
        f(m_entrances);
        f(m_prohibits);
    }
    const RandomDungeonEntrance* FindEntrance(uint32_t id) const { return FindTableRecord(*this, m_entrances, id); }
    // The first prohibition of the key in file order.
    const RandomDungeonEntranceProhibit* FindProhibit(uint32_t id) const {
        return FindTableRecord(*this, m_prohibits, id);
    }
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<RandomDungeonEntrance> m_entrances;
    TRecordList<RandomDungeonEntranceProhibit> m_prohibits;
    const char* m_pStringTable = nullptr;
};

bool LoadRandomDungeonEntrancePlacementConfig(GDSRandomDungeonEntrancePlacementConfig* table, uint8_t areaId,
                                              const void* data, uint32_t size);

int32_t ReadRandomDungeonEntrancePlacementConfig_RD_ENTRANCE_INFO_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadRandomDungeonEntrancePlacementConfig_RD_ENTRANCE_INFO(varo::CParamCursor& cursor);
int32_t ReadRandomDungeonEntrancePlacementConfig_RD_ENTRANCE_INFO_LIST_END(varo::CParamCursor& cursor);
int32_t ReadRandomDungeonEntrancePlacementConfig_RD_ENTRANCE_PROHIBIT_DATA_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadRandomDungeonEntrancePlacementConfig_RD_ENTRANCE_PROHIBIT_DATA(varo::CParamCursor& cursor);

}  // namespace vesk
