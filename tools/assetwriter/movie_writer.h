// Writer of the movie kit's files (platform/movie): the 32-byte header that describes a movie
// whose frames the kit makes from their numbers, and the sound track that may follow it.
#pragma once

#include <cstdint>
#include <vector>

namespace varo::assetwriter {

struct MovieSpec {
    uint32_t width = 16;
    uint32_t height = 16;
    uint32_t frameRate = 30000;  // thousandths of frames per second
    uint32_t frameCount = 30;
    bool alpha = false;
    uint32_t failAtFrame = 0xFFFFFFFFu;  // none; 0 fails while preparing
    std::vector<uint8_t> sound;  // an Ogg Vorbis stream (EncodeVorbis); empty: no sound track
};

std::vector<uint8_t> WriteMovie(const MovieSpec& spec);

}  // namespace varo::assetwriter
