// Headless audio middleware: for now only its start and end. Start keeps the mixer description the
// sound manager asked for and reports success unless a test asks it to fail; End forgets it. It
// cannot open an output device, mix, load banks or play anything yet (playback comes behind the
// sound controller later). Main thread only; Start and End are safe to repeat.
#pragma once

#include <cstdint>

namespace plat::audio {

// What the sound manager asks of the mixer.
struct MixerDesc {
    uint32_t voiceCount = 0;  // voices mixed at once
    uint32_t streamCount = 0;  // streaming voices among them
    uint32_t categoryCount = 0;  // volume categories
    uint32_t busCount = 0;  // send buses
};

// False (nothing started) when the failure switch is on. A second Start while started answers
// true and keeps the first description.
bool Start(const MixerDesc& desc);
// Ends the mixer; nothing when it is not started.
void End();
bool IsStarted();
// The description of the running mixer ({} when not started).
MixerDesc GetMixerDesc();

// Test hooks: make the next starts fail; the number of starts that succeeded and of ends that
// stopped a running mixer since the process began.
void SetStartFailure(bool fail);
uint32_t GetStartCount();
uint32_t GetEndCount();

}  // namespace plat::audio
