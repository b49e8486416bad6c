// Readers of what platform/movie/video_decoder.h holds, for tests (the program has no use for them).
#pragma once

#include "platform/movie/video_decoder.h"

namespace plat::movie {

struct PlayerPeek {
    static uint64_t GetManualUnits(const Player& o) { return o.m_units; }
};

}  // namespace plat::movie
