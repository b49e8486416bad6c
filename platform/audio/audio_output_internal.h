// Where the mixer's output goes (audio_output.cpp): the WAV file VARO_AUDIO_WAV names and, when
// asked for at start-up, the SDL audio device. Main thread only, but for the device's own thread.
#pragma once

#include <cstdint>

namespace plat::audio::output_detail {

// At the mixer's Start: opens the WAV file and readies the device when they are asked for.
void OpenOutputs();
// One step's output: `frames` frames of kOutputChannels interleaved floats in [-1, 1].
void WriteOutputs(const float* samples, uint32_t frames);
// Finishes and closes both: the WAV file's header holds its length, the device plays what it was
// given (for a bounded time) and closes. Also run as the process's exit finisher.
void CloseOutputs();
bool IsAnyOutputOpen();

}  // namespace plat::audio::output_detail
