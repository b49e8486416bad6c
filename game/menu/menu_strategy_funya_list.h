// CMenuStrategyFunyaList: the strategy screen's list of funya (the party's companion creatures),
// from which the player places funya into the party's four squads. The placed squads' total
// cost is limited to 10. Main thread only.
#pragma once

#include <cstdint>

#include "engine/menu/menu_list_view.h"

namespace vesk {

class CMenuStrategyFunyaList : public varo::TAddPropertyCreator<CMenuStrategyFunyaList, varo::CMenuListView> {
public:
    static constexpr uint32_t kEntryCapacity = 64;
    static constexpr uint32_t kSquads = 4;
    static constexpr int32_t kCostLimit = 10;

    int32_t GetItemCount() override { return static_cast<int32_t>(m_entryCount); }
    bool AddEntry(uint32_t funyaHandle);
    // The CharaParam id of the funya under the cursor; 0 for an empty list or a funya without
    // a status entry.
    uint32_t GetSelectFunyaParamId() const;
    bool IsOverCost() const { return m_totalCost > kCostLimit; }

    int32_t m_selectedIndex = 0;
    int32_t m_infoPage = 0;
    int32_t m_totalCost = 0;  // of the placed squads
    uint32_t m_squadHandles[kSquads] = {};
    uint32_t m_entries[kEntryCapacity] = {};  // funya character handles
    uint32_t m_entryCount = 0;
};

}  // namespace vesk
