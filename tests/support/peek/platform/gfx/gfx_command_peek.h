// Readers of what platform/gfx/gfx_command.h holds, for tests (the program has no use for them).
#pragma once

#include "platform/gfx/gfx_command.h"

namespace plat::gfx {

struct CommandLogPeek {
    // Commands dropped because the log was at its limit.
    static uint64_t GetDropped(const CommandLog& o) { return o.m_dropped; }
};

}  // namespace plat::gfx
