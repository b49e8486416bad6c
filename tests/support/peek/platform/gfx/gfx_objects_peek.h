// Readers of what platform/gfx/gfx_objects.h holds, for tests (the program has no use for them).
#pragma once

#include "platform/gfx/gfx_objects.h"

namespace plat::gfx {

struct QueryPeek {
    static bool IsIssued(const Query& o) { return o.m_issued; }
};

}  // namespace plat::gfx
