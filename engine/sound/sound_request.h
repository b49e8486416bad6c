// The kinds of the sound manager's request records.
#pragma once

#include <cstdint>

namespace varo {

enum SoundRequestKind : uint32_t {
    kSoundRequestPlay = 1,
    kSoundRequestStop = 2,
    kSoundRequestPause = 3,
    kSoundRequestResume = 4,
    kSoundRequestListener = 5,
    kSoundRequestVolume = 6,
    kSoundRequestSendLevel = 7,
    kSoundRequestPoint = 8,
};

}  // namespace varo
