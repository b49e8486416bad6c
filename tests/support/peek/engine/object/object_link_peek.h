// Readers of what engine/object/object_link.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/object/object_link.h"

namespace varo {

struct ObjectLinkPeek {
    static bool IsDetached(const CObjectLink& o) { return o.m_pObject == nullptr; }
    static const char* GetTypeName(const CObjectLink& o) { return o.m_pTypeName; }
};

}  // namespace varo
