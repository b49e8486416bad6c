// Readers of what platform/gfx/gfx_factory.h holds, for tests (the program has no use for them).
#pragma once

#include "platform/gfx/gfx_factory.h"

namespace plat::gfx {

struct FactoryPeek {
    static uint64_t GetAssociatedWindow(const Factory& o) { return o.m_window; }
};

}  // namespace plat::gfx
