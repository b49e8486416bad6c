// Readers of what game/battle/enemies/drop_items.h holds, for tests (the program has no use for them).
#pragma once

#include "game/battle/enemies/drop_items.h"

namespace vesk {

struct DropItemManagerPeek {
    static const DROP_ITEM_STASH_ENTRY* GetStash(const CDropItemManager& o) { return o.m_stash; }
    static int32_t GetNonGoldenCount(const CDropItemManager& o) { return o.m_nonGoldenCount; }
    static uint32_t GetSerialCounter(const CDropItemManager& o) { return o.m_serialCounter; }
};

}  // namespace vesk
