// Readers of what engine/input/pad_steam.h holds, for tests (the program has no use for them).
#pragma once

#include "engine/input/pad_steam.h"

namespace varo {

struct PadSteamPeek {
    static uint64_t GetControllerHandle(const CPadSteam& o) { return o.m_controller; }
};

}  // namespace varo
