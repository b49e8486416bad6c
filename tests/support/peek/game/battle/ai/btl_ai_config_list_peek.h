// Readers of what game/battle/ai/btl_ai_config_list.h holds, for tests (the program has no use for them).
#pragma once

#include "game/battle/ai/btl_ai_config_list.h"

namespace vesk {

struct BtlAiConfigListPeek {
    static uint32_t GetMapAiNameCount(const BtlAiConfigList& o) { return o.m_mapKeyCount; }
};

}  // namespace vesk
