// What a movie kit player holds, read by tests (the program has no use for it).
#pragma once

#include "platform/movie/video_decoder.h"

namespace plat::movie {

struct MoviePlayerPeek {
    // The mixer's voice of the sound track (0: none playing).
    static uint32_t GetSoundVoice(const Player& o) { return o.m_soundVoice; }
};

}  // namespace plat::movie
