// Checks of the sound a run wrote: the WAV file of its mix (VARO_AUDIO_WAV), the stream SDL's disk
// driver wrote for its device, what sox reads of a file, a cue's own wave as the mixer renders it
// alone, and where in a stream that wave begins.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace varo::test {

// The samples of a 16-bit PCM WAV file (interleaved); empty when it is not one. `frames` gets the
// frame count its header gives.
std::vector<int16_t> ReadWavSamples(const std::string& path, uint32_t* channels, uint32_t* rate, uint64_t* frames);
// A raw stream of 32-bit floats (the disk driver's file).
std::vector<float> ReadFloatStream(const std::string& path);
// `sox --i <flag> <path>` as sox prints it, trimmed; empty when sox fails.
std::string SoxInfo(const std::string& path, const char* flag);
// The cue `cue` of the cue sheet at `sheet` (its wave bank beside it) played alone by the mixer at
// volume 1 from its start: `frames` stereo frames at the mixer's rate; empty when it cannot play.
std::vector<float> RenderCueAlone(const std::string& sheet, const std::string& cue, uint32_t frames);
// The frame in [from, to) of `stream` (stereo) at which `wave` (stereo) matches best: the largest
// normalised cross-correlation of their left channels.
int64_t BestMatchFrame(const std::vector<float>& stream, const std::vector<float>& wave, int64_t from, int64_t to);
// The largest absolute sample.
float PeakOf(const std::vector<float>& samples);

}  // namespace varo::test
