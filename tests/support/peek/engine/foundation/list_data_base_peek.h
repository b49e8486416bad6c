// Readers of what engine/foundation/list_data_base.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/foundation/list_data_base.h"

namespace varo {

struct ListDataBasePeek {
    static uint16_t GetUsedTail(const CListDataBase& o) { return o.m_usedTail; }
    static uint16_t GetFreeTail(const CListDataBase& o) { return o.m_freeTail; }
    static bool AreKeyPositionsExact(const CListDataBase& o) { return o.m_exactKeyPositions; }
};

}  // namespace varo
