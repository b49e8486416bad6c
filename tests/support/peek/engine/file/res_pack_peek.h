// Readers of what engine/file/res_pack.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/file/res_pack.h"

namespace varo {

struct ResPackPeek {
    static bool IsPrivateCopy(const CResPack& o) { return o.m_pPrivateCopy != nullptr; }
};

}  // namespace varo
