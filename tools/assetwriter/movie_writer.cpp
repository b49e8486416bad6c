// The movie header, little endian.
#include "tools/assetwriter/movie_writer.h"

namespace varo::assetwriter {

// Appends eight words low byte first, whatever the host's byte order, then, if there is sound, its
// byte length and its unchanged bytes. Flag bit 1 announces that track; without it the file ends
// at byte 32.
std::vector<uint8_t> WriteMovie(const MovieSpec& spec) {
    std::vector<uint8_t> out;
    auto put = [&out](uint32_t v) {
        for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    };
    put(0x564F4D56u);  // "VMOV"
    put(1);
    put(spec.width);
    put(spec.height);
    put(spec.frameRate);
    put(spec.frameCount);
    put((spec.alpha ? 1u : 0u) | (spec.sound.empty() ? 0u : 2u));
    put(spec.failAtFrame);
    if (!spec.sound.empty()) {
        put(static_cast<uint32_t>(spec.sound.size()));
        out.insert(out.end(), spec.sound.begin(), spec.sound.end());
    }
    return out;
}

}  // namespace varo::assetwriter
