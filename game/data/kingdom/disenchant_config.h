// GDSDisenchantConfig (root slot "DisenchantConfig"): the disenchanting facility's base costs and
// cost rates, each list in file order and walked by the facility. Loaded in place.
#pragma once

#include <cstdint>

#include "engine/config/record_list.h"
#include "engine/file/res_data_memory.h"
#include "game/data/config_table.h"

namespace varo {
class CParamCursor;
}

namespace vesk {

// "DISENCHANT_COST_BASE".
struct DisenchantCostBase {
    int32_t cost;
    uint8_t value1;
};

// "DISENCHANT_COST_RATE".
struct DisenchantCostRate {
    uint16_t rate;
    uint8_t value1;
};

class GDSDisenchantConfig final : public varo::CResDataMemory {
public:
    static constexpr const char* kClassName = "vesk::GDSDisenchantConfig";

    ~GDSDisenchantConfig() override {
        Release();
        ClearLists();
    }
    void ClearLists() override {
        m_bases.Clear();
        m_rates.Clear();
    }
    // The record at the position of its list; null outside it or while not loaded.
    const DisenchantCostBase* GetCostBase(uint32_t position) const {
        return IsLoaded() && position < m_bases.GetCount() ? m_bases.Data() + position : nullptr;
    }
    const DisenchantCostRate* GetCostRate(uint32_t position) const {
        return IsLoaded() && position < m_rates.GetCount() ? m_rates.Data() + position : nullptr;
    }
    // What removing a curse of `curseLevel` costs on an item of `rarity`: base[rarity - 1] x
    // rate[curseLevel - 1] / 100, 0 when either lies outside its list. The product is taken in
    // 64 bits and held to the largest 32-bit price, so a large base and rate never wrap.
    uint32_t GetPrice(uint32_t rarity, uint32_t curseLevel) const;
    static varo::ResDataLoadFn GetLoadCallback();

    TRecordList<DisenchantCostBase> m_bases;
    TRecordList<DisenchantCostRate> m_rates;
};

bool LoadDisenchantConfig(GDSDisenchantConfig* table, uint8_t areaId, const void* data, uint32_t size);

int32_t ReadDisenchantConfig_DISENCHANT_COST_BASE_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadDisenchantConfig_DISENCHANT_COST_BASE(varo::CParamCursor& cursor);
int32_t ReadDisenchantConfig_DISENCHANT_COST_RATE_LIST_BEG(varo::CParamCursor& cursor);
int32_t ReadDisenchantConfig_DISENCHANT_COST_RATE(varo::CParamCursor& cursor);

}  // namespace vesk
