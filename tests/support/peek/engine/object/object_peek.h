// Readers of what engine/object/object.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/object/object.h"

namespace varo {

struct ObjectPeek {
    static uint32_t GetAttachHandle(const CObject& o) { return o.m_attachHandle; }
    static uint32_t GetGroupValue(const CObject& o) { return o.m_groupValue; }
    static CObject* GetNextPendingDelete(const CObject& o) { return o.m_pNextPending; }
    static void* GetGroupAnchor(const CObject& o) { return o.m_pGroupAnchor; }
};

}  // namespace varo
